// The sample company's pages, every report kind in every period kind, against
// tests/fixtures/report_golden on both engines.
#include "golden_pages.h"

// Each test picks its report from kGoldenReports by position, 0 to 21, so a test's name must match
// the entry at its index. An entry inserted at 10 would make Module01Profit check the new report
// and leave the old last one, now at 22, without a test.
class SampleReportsGoldenTest : public GoldenPagesTest {
protected:
    // Write runs first, as an argument, and its result goes to Compare with the entry's own name;
    // the test's name takes no part.
    void Check(const GoldenReport &Report) { Compare(QStringLiteral("report_golden"), Report.Name, Write(Report)); }
};

TEST_P(SampleReportsGoldenTest, Conclusion) { Check(kGoldenReports[0]); }
TEST_P(SampleReportsGoldenTest, Diagnosis) { Check(kGoldenReports[1]); }
TEST_P(SampleReportsGoldenTest, Management) { Check(kGoldenReports[2]); }
TEST_P(SampleReportsGoldenTest, FinancialCondition) { Check(kGoldenReports[3]); }
TEST_P(SampleReportsGoldenTest, FourAbilities) { Check(kGoldenReports[4]); }
TEST_P(SampleReportsGoldenTest, OperatingResults) { Check(kGoldenReports[5]); }
TEST_P(SampleReportsGoldenTest, OperatingRisk) { Check(kGoldenReports[6]); }
TEST_P(SampleReportsGoldenTest, CashFlow) { Check(kGoldenReports[7]); }
TEST_P(SampleReportsGoldenTest, Free) { Check(kGoldenReports[8]); }
TEST_P(SampleReportsGoldenTest, MainBudget) { Check(kGoldenReports[9]); }
// No test has module number 2 or 4; from module 5 on the index is the number plus 7, as 5 gives 12
// and 14 gives 21.
TEST_P(SampleReportsGoldenTest, Module01Profit) { Check(kGoldenReports[10]); }
TEST_P(SampleReportsGoldenTest, Module03Cost) { Check(kGoldenReports[11]); }
TEST_P(SampleReportsGoldenTest, Module05AssetStructure) { Check(kGoldenReports[12]); }
TEST_P(SampleReportsGoldenTest, Module06CapitalStructure) { Check(kGoldenReports[13]); }
TEST_P(SampleReportsGoldenTest, Module07Solvency) { Check(kGoldenReports[14]); }
TEST_P(SampleReportsGoldenTest, Module08Profitability) { Check(kGoldenReports[15]); }
TEST_P(SampleReportsGoldenTest, Module09Turnover) { Check(kGoldenReports[16]); }
TEST_P(SampleReportsGoldenTest, Module10Growth) { Check(kGoldenReports[17]); }
TEST_P(SampleReportsGoldenTest, Module11Coordination) { Check(kGoldenReports[18]); }
TEST_P(SampleReportsGoldenTest, Module12Risk) { Check(kGoldenReports[19]); }
TEST_P(SampleReportsGoldenTest, Module13CashFlow) { Check(kGoldenReports[20]); }
TEST_P(SampleReportsGoldenTest, Module14DuPont) { Check(kGoldenReports[21]); }

// Runs the 22 tests once for each engine testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, SampleReportsGoldenTest, ::testing::ValuesIn(testEngines()), EngineParamName());
