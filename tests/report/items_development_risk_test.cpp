// The coordination, development and operating-risk items on a small company of their own.
#include "ratio_items_fixture.h"

#include "narrative/breakeven_risk.h"
#include "narrative/development_funds.h"
#include "narrative/fund_coordination.h"
#include "report/items_development_risk.h"

// Checks the coordination, self-development and operating-risk getters. The tests store
// balance-sheet and income cells, select periods with Use, and compare each result with a writer
// call on figures derived by hand, such as working capital, funding need, new disposable funds or
// the split into fixed and variable costs. The derivations are the point here: they cover
// averages, the spreading over several periods, scaling by months and the pairing of cost shares
// by order.
class DevelopmentRiskItemsTest : public RatioItemsTest {
protected:
    // Year-end working-capital figures: current assets, current liabilities, cash items, loans.
    static void Funds(const char *Year, double Current, double Liabilities, double Cash, double Loans)
    {
        // Cash and loans are spread over several codes so that a getter has to add them up: cash
        // of 120 becomes 60 + 30 + 30, loans of 200 become 100 + 100. Total assets are three times
        // current assets, which leaves twice the current amount as non-current.
        Cells("db_zich", Year, {{"100100", Current * 3}, {"110100", Current}, {"210100", Liabilities},
                                {"111001", Cash / 2}, {"111002", Cash / 4}, {"111005", Cash / 4}, {"211001", Loans / 2},
                                {"211002", Loans / 2}});
    }
};

TEST_P(DevelopmentRiskItemsTest, CoordinationItemsPassWorkingCapitalFigures)
{
    Funds("2012", 800, 500, 120, 200);
    Funds("2011", 700, 600, 100, 100);
    Funds("2010", 600, 300, 80, 50);
    Cells("db_zich", "2012", {{"220100", 400}});
    Cells("db_zich", "2011", {{"220100", 350}});
    Cells("db_lir", "2012", {{"401003", 1500}, {"430100", 90}});
    Cells("db_lir", "2011", {{"401003", 1200}, {"430100", 60}});
    Param("1021", {0.5});
    Use("2012年", {"2011年", "2010年"});
    // WC 300, 100, 300; Need (800 - 120) - (500 - 200) = 380, 100, 270; Ability = Cash - Loans.
    const double wc[3] = {300, 100, 300}, need[3] = {380, 100, 270}, ability[3] = {-80, 0, 30};

    QString text, expected;
    // A marker: this item fills names and values but leaves the count as it finds it, so 9 must
    // still be there afterwards.
    exhibitBuffer().ExhibitItemCount = 9;
    GetCashPaymentAbilityText(text);
    WriteCashPaymentAbility(Settings(), expected, -80, 380, 300);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    const TExhibitBuffer &buffer = exhibitBuffer();
    // The blanks inside these names belong to the expected strings and must match exactly.
    EXPECT_EQ(buffer.ExhibitItemNames, QStringList({"现金支付能力 ", "营运资金需求 ", " 营运资本 "}));
    EXPECT_EQ(buffer.ExhibitItemCount, 9);
    for (int k = 0; k < 3; ++k) {
        // The first index is the period, with 0 for 2012, and the second the series in the order
        // of the names.
        EXPECT_EQ(buffer.ExhibitValues[size_t(k)][0], ability[k]) << k;
        EXPECT_EQ(buffer.ExhibitValues[size_t(k)][1], need[k]) << k;
        EXPECT_EQ(buffer.ExhibitValues[size_t(k)][2], wc[k]) << k;
    }

    text.clear();
    GetLongTermFundingCoordinationText(text);
    EXPECT_TRUE(text.startsWith("从长期投资和融资情况来看，公司长期投融资活动能为企业提供")) << text.toStdString();
    EXPECT_EQ(buffer.ExhibitItemCodes, QStringList({"110100", "210100"}));

    text.clear();
    expected.clear();
    GetOperatingFundingCoordinationText(text);
    WriteOperatingFundingCoordination(Settings(), expected, 380, 300);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(buffer.ExhibitItemCount, 7);
    EXPECT_EQ(buffer.ExhibitItemCodes,
              QStringList({"110100", "111002", "111005", "111001", "210100", "211001", "211002"}));

    text.clear();
    expected.clear();
    GetOverallCoordinationText(text);
    // Only two of the three periods are passed. 1600 and 1400 are the non-current assets, 2400 -
    // 800 and 2100 - 700.
    WriteFundCoordinationComparison(Settings(), Name, Labels(), {-80.0L, 0.0L}, {380.0L, 100.0L}, {300.0L, 100.0L},
                                    {1500.0L, 1200.0L}, {1600.0L, 1400.0L}, {400.0L, 350.0L}, {90.0L, 60.0L},
                                    expected);
    EXPECT_EQ(text, expected);

    text.clear();
    expected.clear();
    GetTurnoverSavingsText(text);
    // 750 is the average of current assets at both year ends, (800 + 700) / 2; 1500 is sales and
    // 0.5 the parameter stored under 1021.
    WriteTurnoverSavings(Settings(), "年", expected, 750, 1500, 0.5);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
}

TEST_P(DevelopmentRiskItemsTest, SelfDevelopmentSpreadsNewFundsOverThePeriodsBetween)
{
    // Allowances are the sum of 113502 and 115502: 40, 25 and 15 from 2012 back to 2010. Fixed
    // assets (131904) are above 2011 but below 2010, which selects the two ways of counting
    // depreciation (131502).
    Cells("db_zich", "2012", {{"100100", 3000}, {"113502", 30}, {"115502", 10}, {"131904", 1000}, {"131502", 400}});
    Cells("db_zich", "2011", {{"100100", 2800}, {"113502", 20}, {"115502", 5}, {"131904", 900}, {"131502", 300}});
    Cells("db_zich", "2010", {{"100100", 2500}, {"113502", 10}, {"115502", 5}, {"131904", 1100}, {"131502", 250}});
    Cells("db_lir", "2012", {{"440100", 200}});
    Cells("db_lir", "2011", {{"440100", 150}});
    const struct {
        const char *analysis, *compare;
        double funds;
    } cases[] = {
        // Allowances up 15; fixed assets grew, so all of the depreciation rise counts.
        {"2012年", "2011年", 15 + 100},
        // Fixed assets shrank: depreciation on what is left, spread over two years.
        {"2012年", "2010年", ((40 - 15) + (400 - 1000 * (250.0 / 1100))) / 2},
    };
    for (const auto &c : cases) {
        Use(c.analysis, {c.compare});
        QString text, expected;
        GetSelfDevelopmentText(text);
        WriteNewDisposableFunds(Settings(), c.analysis, expected, 200, c.funds);
        EXPECT_EQ(text, expected) << c.compare;
    }

    // A comparison period that is the analysis period or a later one: no text, nothing divided.
    for (const char *compare : {"2012年", "2013年"}) {
        Use("2012年", {compare});
        // The text must come back unchanged, not emptied.
        QString text = "left over";
        GetSelfDevelopmentText(text);
        EXPECT_EQ(text, "left over") << compare;
    }
}

TEST_P(DevelopmentRiskItemsTest, SelfDevelopmentInCumulativeModeScalesByMonths)
{
    Cells("db_zich", "2012", {{"100100", 3000}, {"113502", 40}, {"131904", 1000}, {"131502", 400}}, "fd_month6");
    // The same year is stored in two month columns. Allowances rise by 40 - 31 = 9 and
    // depreciation by 400 - 391 = 9, with fixed assets level at 1000.
    Cells("db_zich", "2012", {{"100100", 2900}, {"113502", 31}, {"131904", 1000}, {"131502", 391}}, "fd_month3");
    Cells("db_lirc", "2012", {{"440100", 120}}, "fd_month6");
    Use("2012年06月", {"2012年03月"}, "月份累计");
    QString text, expected;
    GetSelfDevelopmentText(text);
    // (9 + 9) × 6 months / 3 periods between.
    WriteNewDisposableFunds(Settings(), "2012年1-6月", expected, 120, 36);
    EXPECT_EQ(text, expected);
}

TEST_P(DevelopmentRiskItemsTest, OperatingRiskSplitsCostsByTheCompanysRows)
{
    Cells("db_zich", "2012", {{"100100", 3000}});
    Cells("db_lir", "2012", {{"401003", 2000}, {"401504", 1000}, {"401505", 50}, {"414502", 200}, {"414593", 30},
                             {"414506", 120}});
    Param("2047", {0.3, 0.2, 0.1, 0.05});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});

    TCostSplit split = CostSplit();
    // Without rows in Db_Cost nothing is split: both parts are 0 although the costs themselves are
    // stored.
    EXPECT_EQ(split.Fixed, 0.0);
    EXPECT_EQ(split.Variable, 0.0);

    // Rows pair with 401504, 401505, 414502, 414593, 414506 by order; the third is part fixed.
    const double shares[5][2] = {{0, 100}, {0, 100}, {60, 40}, {100, 0}, {100, 0}};
    for (const auto &s : shares)
        Tdm::ExecSQL("insert into Db_Cost (CorpID, itemcode, itemname, gcost, bcost) values (?, 'x', 'x', ?, ?)",
                     {Co, s[0], s[1]});
    split = CostSplit();
    EXPECT_DOUBLE_EQ(split.Fixed, 120 + 30 + 120);
    // Fixed 270 and variable 1130 add up to the full 1400 of the five costs.
    EXPECT_DOUBLE_EQ(split.Variable, 1000 + 50 + 80);

    const TParam thr{0.3L, 0.2L, 0.1L, 0.05L};
    QString text, full, brief;
    WriteBreakEvenAnalysis(Settings(), Name, "2012年", split.Variable, 2000, 2000, split.Fixed, 0, thr, full);
    WriteBreakEvenBrief(Settings(), Name, "2012年", split.Variable, 2000, 2000, split.Fixed, 0, thr, brief);
    // The two wordings must differ, otherwise the checks below could not tell which of them the
    // getter chose.
    EXPECT_NE(full, brief);
    GetOperatingRiskText(text);
    EXPECT_EQ(text, full);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes,
              QStringList({"401003", "401504", "401505", "414506", "414502", "414593"}));
    EXPECT_EQ(ctx.CurTableName, "db_lir");
    {
        // While this object exists the getter gives the brief wording. text still holds the full
        // version at the call, so equality also shows that the getter replaces it rather than
        // appending.
        ConclusionRun run;
        GetOperatingRiskText(text);
        EXPECT_EQ(text, brief);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DevelopmentRiskItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
