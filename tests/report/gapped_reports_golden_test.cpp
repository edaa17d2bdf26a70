// The gapped companies' pages (tests/support/gapped_company.h), every report kind in every period
// kind, against tests/fixtures/report_golden_gaps (first with its gaps, then with no cash-flow
// statement at all) and report_golden_gaps_kinds on both engines. What a report says of an absent figure, or a refusal and its
// message, shows in the reference's diff.
#include "golden_pages.h"

#include "analysis/statement_snapshot.h"
#include "gapped_company.h"

// Writes the golden reports for a company whose figures have gaps and compares the lines with
// stored references. Two fixtures share Write and Compare from their base: SetUp turns the sample
// into a gapped company, and Check collects the lines under a marker and compares them by folder
// and report name. Each test hands Check one table entry, so a failure points to one report.
// Whenever the data are changed, the snapshot cache must be emptied before the next Write, or
// pages could be made from statements read earlier.
class GappedReportsGoldenTest : public GoldenPagesTest {
protected:
    void SetUp() override
    {
        GoldenPagesTest::SetUp();
        MakeGappedCompany(FixtureCode);
        // Comes after the gaps are made, so that no snapshot of the complete sample is used for
        // the pages.
        snapshotCache().Invalidate();
    }

    void Check(const GoldenReport &Report)
    {
        // The marker line separates the two passes within the one reference, so a difference shows
        // which state of the company it belongs to.
        QStringList lines{QStringLiteral("#### 缺数的公司")};
        // Must run before the removal below: both passes use the same company, and nothing here
        // puts the cash-flow statements back.
        lines << Write(Report);
        RemoveCashFlowStatements(FixtureCode);
        // The first Write may have filled the cache again; without this the second pass could
        // still show the removed statements.
        snapshotCache().Invalidate();
        lines << QStringLiteral("#### 另无现金流量表") << Write(Report);
        // Both passes are compared in one go. The engine is not part of the name, so each engine
        // has to produce the same lines.
        Compare(QStringLiteral("report_golden_gaps"), Report.Name, lines);
    }
};

// The tests pick reports by position, so inserting or moving an entry in kGoldenReports changes
// what the test names below stand for.
TEST_P(GappedReportsGoldenTest, Conclusion) { Check(kGoldenReports[0]); }
TEST_P(GappedReportsGoldenTest, Diagnosis) { Check(kGoldenReports[1]); }
TEST_P(GappedReportsGoldenTest, Management) { Check(kGoldenReports[2]); }
TEST_P(GappedReportsGoldenTest, FinancialCondition) { Check(kGoldenReports[3]); }
TEST_P(GappedReportsGoldenTest, FourAbilities) { Check(kGoldenReports[4]); }
TEST_P(GappedReportsGoldenTest, OperatingResults) { Check(kGoldenReports[5]); }
TEST_P(GappedReportsGoldenTest, OperatingRisk) { Check(kGoldenReports[6]); }
TEST_P(GappedReportsGoldenTest, CashFlow) { Check(kGoldenReports[7]); }
TEST_P(GappedReportsGoldenTest, Free) { Check(kGoldenReports[8]); }
TEST_P(GappedReportsGoldenTest, MainBudget) { Check(kGoldenReports[9]); }
// The number in the name is not the position: the names skip 02 and 04, so Module01 is entry 10,
// Module03 is 11 and Module14 is 21.
TEST_P(GappedReportsGoldenTest, Module01Profit) { Check(kGoldenReports[10]); }
TEST_P(GappedReportsGoldenTest, Module03Cost) { Check(kGoldenReports[11]); }
TEST_P(GappedReportsGoldenTest, Module05AssetStructure) { Check(kGoldenReports[12]); }
TEST_P(GappedReportsGoldenTest, Module06CapitalStructure) { Check(kGoldenReports[13]); }
TEST_P(GappedReportsGoldenTest, Module07Solvency) { Check(kGoldenReports[14]); }
TEST_P(GappedReportsGoldenTest, Module08Profitability) { Check(kGoldenReports[15]); }
TEST_P(GappedReportsGoldenTest, Module09Turnover) { Check(kGoldenReports[16]); }
TEST_P(GappedReportsGoldenTest, Module10Growth) { Check(kGoldenReports[17]); }
TEST_P(GappedReportsGoldenTest, Module11Coordination) { Check(kGoldenReports[18]); }
TEST_P(GappedReportsGoldenTest, Module12Risk) { Check(kGoldenReports[19]); }
TEST_P(GappedReportsGoldenTest, Module13CashFlow) { Check(kGoldenReports[20]); }
TEST_P(GappedReportsGoldenTest, Module14DuPont) { Check(kGoldenReports[21]); }

INSTANTIATE_TEST_SUITE_P(Engines, GappedReportsGoldenTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The sample made into a company with the other kinds of absence (MakeSecondGappedCompany: a compared
// year without 资产总计, unused lines stored without a number, a month of cash balances without flows,
// a supplementary figure never entered), into tests/fixtures/report_golden_gaps_kinds.
class SecondGappedReportsGoldenTest : public GoldenPagesTest {
protected:
    void SetUp() override
    {
        GoldenPagesTest::SetUp();
        MakeSecondGappedCompany(FixtureCode);
        // Same order as in the first fixture: change the data, then empty the cache, then write.
        snapshotCache().Invalidate();
    }

    // One pass only, since this company's data are not changed again after SetUp().
    void Check(const GoldenReport &Report)
    {
        QStringList lines{QStringLiteral("#### 另一家缺数的公司")};
        lines << Write(Report);
        // The report names are the same as in the first suite; the separate folder keeps the two
        // sets of references apart.
        Compare(QStringLiteral("report_golden_gaps_kinds"), Report.Name, lines);
    }
};

TEST_P(SecondGappedReportsGoldenTest, Conclusion) { Check(kGoldenReports[0]); }
TEST_P(SecondGappedReportsGoldenTest, Diagnosis) { Check(kGoldenReports[1]); }
TEST_P(SecondGappedReportsGoldenTest, Management) { Check(kGoldenReports[2]); }
TEST_P(SecondGappedReportsGoldenTest, FinancialCondition) { Check(kGoldenReports[3]); }
TEST_P(SecondGappedReportsGoldenTest, FourAbilities) { Check(kGoldenReports[4]); }
TEST_P(SecondGappedReportsGoldenTest, OperatingResults) { Check(kGoldenReports[5]); }
TEST_P(SecondGappedReportsGoldenTest, OperatingRisk) { Check(kGoldenReports[6]); }
TEST_P(SecondGappedReportsGoldenTest, CashFlow) { Check(kGoldenReports[7]); }
TEST_P(SecondGappedReportsGoldenTest, Free) { Check(kGoldenReports[8]); }
TEST_P(SecondGappedReportsGoldenTest, MainBudget) { Check(kGoldenReports[9]); }
TEST_P(SecondGappedReportsGoldenTest, Module01Profit) { Check(kGoldenReports[10]); }
TEST_P(SecondGappedReportsGoldenTest, Module03Cost) { Check(kGoldenReports[11]); }
TEST_P(SecondGappedReportsGoldenTest, Module05AssetStructure) { Check(kGoldenReports[12]); }
TEST_P(SecondGappedReportsGoldenTest, Module06CapitalStructure) { Check(kGoldenReports[13]); }
TEST_P(SecondGappedReportsGoldenTest, Module07Solvency) { Check(kGoldenReports[14]); }
TEST_P(SecondGappedReportsGoldenTest, Module08Profitability) { Check(kGoldenReports[15]); }
TEST_P(SecondGappedReportsGoldenTest, Module09Turnover) { Check(kGoldenReports[16]); }
TEST_P(SecondGappedReportsGoldenTest, Module10Growth) { Check(kGoldenReports[17]); }
TEST_P(SecondGappedReportsGoldenTest, Module11Coordination) { Check(kGoldenReports[18]); }
TEST_P(SecondGappedReportsGoldenTest, Module12Risk) { Check(kGoldenReports[19]); }
TEST_P(SecondGappedReportsGoldenTest, Module13CashFlow) { Check(kGoldenReports[20]); }
TEST_P(SecondGappedReportsGoldenTest, Module14DuPont) { Check(kGoldenReports[21]); }
// These two come from a table of their own, counted from 0 again, and the first suite does not run
// them.
TEST_P(SecondGappedReportsGoldenTest, KeyDataListed) { Check(kKeyDataReports[0]); }
TEST_P(SecondGappedReportsGoldenTest, KeyDataStateCapital) { Check(kKeyDataReports[1]); }

// Entries 0 to 21 and the two key-data reports make 24 tests for each engine, against 22 in the
// first suite.
INSTANTIATE_TEST_SUITE_P(Engines, SecondGappedReportsGoldenTest, ::testing::ValuesIn(testEngines()), EngineParamName());
