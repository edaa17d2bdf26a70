// The cost and expense items on a small company of their own.
#include "items_rows.h"

#include "narrative/cost_structure.h"
#include "narrative/expense_efficiency.h"
#include "narrative/ratio_phrases.h"
#include "report/item_frame.h"
#include "report/items_cost.h"

#include <functional>

// Checks the cost and expense getters against the narrative writers, which receive figures derived
// by hand from two years of income-statement rows. Most change items compare 2012 with 2011 of
// whichever company the context names for comparison, but total costs stay with the analysed
// company. Where the comparison period has no expense to divide by, the getters are expected to
// leave both their text argument and the shared exhibit buffer untouched.
class CostItemsTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        // The six cost rows add up to 860 here and to 700 in 2011; sales (401003) and profit
        // (420100) are not costs.
        Rows("db_lir", "2012",
             {{"401504:营业成本", 600}, {"414506:销售费用", 80}, {"414502:管理费用", 100}, {"414593:财务费用", 20},
              {"401505:营业税金及附加", 50}, {"401501:其他业务支出", 10}, {"401003", 1000}, {"420100", 150}});
        // The zero for 财务费用 is deliberate input: it makes the item silent when the company is
        // compared with itself.
        Rows("db_lir", "2011",
             {{"401504:营业成本", 500}, {"414506:销售费用", 60}, {"414502:管理费用", 90}, {"414593:财务费用", 0},
              {"401505:营业税金及附加", 40}, {"401501:其他业务支出", 10}, {"401003", 800}, {"420100", 70}});
        // Admin expenses are 0 while the other three are not, so exactly one of the guarded items
        // below must produce no text.
        Rows("db_lir", "2011", {{"401504", 550}, {"414506", 70}, {"414502", 0}, {"414593", 15}}, Other);
        for (const char *code : {"2009", "2010", "2011", "2012", "2013", "2055", "2000", "2056"})
            Threshold(code, 0.1, 0.3, -0.1, -0.3);
    }

    static TParam Thr() { return {0.1, 0.3, -0.1, -0.3}; }
};

TEST_P(CostItemsTest, CompositionCountsOtherBusinessCostAsSelling)
{
    UseCompany();
    QString expected, text;
    // Selling expenses are passed as 80 + 10 = 90. The 10 of 其他业务支出 also goes along as the last
    // value, while the total remains 860.
    WriteCostComposition(Settings(), "乙公司", Labels(), 860, {600, 90, 100, 20, 50, 10}, expected);
    GetCostCompositionText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
}

TEST_P(CostItemsTest, ChangeItemsAndTheirGuards)
{
    UseCompany();
    analysisContext().CompareCorpCode = Other;
    using Writer = std::function<void(const NarrativeSettings &, const QString &, const QStringList &, const TParam &,
                                      const TParam &, QString &)>;
    const struct {
        // The getters are called through a pointer with the context given explicitly, since a
        // default argument does not apply through a function pointer.
        void (*item)(QString &, TAnalysisContext &);
        Writer writer;
        TParam values; // empty: no text
        const char *what;
    } cases[] = {
        // Total costs: both periods of the analysed company.
        {GetTotalCostChangeText, WriteTotalCostChange, {860, 700}, "total"},
        {GetOperatingCostChangeText, WriteOperatingCostChange, {600, 550}, "operating"},
        {GetSellingExpenseChangeText, WriteSellingExpenseChange, {80, 70}, "selling"},
        {GetAdminExpenseChangeText, WriteAdminExpenseChange, {}, "admin"},
        {GetFinancialExpenseChangeText, WriteFinancialExpenseChange, {20, 15}, "financial"},
    };
    for (const auto &c : cases) {
        QString text = "kept";
        // Starting from a marker shows both outcomes: it survives where no text is due and is gone
        // where one is.
        c.item(text, analysisContext());
        if (c.values.isEmpty()) {
            EXPECT_EQ(text, "kept") << c.what;
            continue;
        }
        // Starts with the same marker as the getter's text, so the two stay comparable whether a
        // writer appends or replaces; the check that it changed rules out a writer that did
        // nothing.
        QString expected = "kept";
        c.writer(Settings(), "乙公司", Labels(), c.values, Thr(), expected);
        EXPECT_NE(expected, "kept") << c.what;
        EXPECT_EQ(text, expected) << c.what;
    }

    // The analysed company's own comparison period has no financial expenses.
    analysisContext().CompareCorpCode = Co;
    QString text;
    GetFinancialExpenseChangeText(text);
    EXPECT_EQ(text, "");
}

TEST_P(CostItemsTest, DriversTextLosesBlanksButNoCharacter)
{
    // "保" ends in the byte A3 and "營" starts with A0 in GBK: only whole blanks may go.
    Rows("db_lir", "2012", {{"414599:保營　费 用", 30}});
    // The additional item raises the totals to 860 + 30 = 890 and 700 + 5 = 705, the pair passed
    // to the contribution writer below.
    Rows("db_lir", "2011", {{"414599:保營　费 用", 5}});
    UseCompany();
    QString text;
    GetTotalCostDriversText(text);

    TParam changes(ContributionSlots, 0.0L);
    QStringList names(ContributionSlots, QString());
    // By the 2011 value, largest first.
    const std::pair<const char *, double> rows[] = {{"营业成本", 100}, {"管理费用", 10}, {"销售费用", 20},
                                                   {"营业税金及附加", 10}, {"其他业务支出", 0}, {"保營　费 用", 25},
                                                   {"财务费用", 20}};
    for (int i = 0; i < 7; ++i) {
        names[i] = QString::fromUtf8(rows[i].first);
        changes[i] = rows[i].second;
    }
    QString raw;
    DescribeItemContributions(Settings(), "总成本", Labels(), Subjects(), {890, 705}, changes,
                              TParam(ContributionSlots, 0.0L), names, QStringList(ContributionSlots, QString()), raw);
    // Both kinds of blank, full-width and ASCII, must occur in the raw text, or the comparison
    // would say nothing about their removal.
    ASSERT_TRUE(raw.contains(u'　') && raw.contains(u' '));
    QString expected = raw;
    expected.remove(u'　').remove(u' ');
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(text.contains("保營费用")) << text.toStdString();
}

TEST_P(CostItemsTest, EfficiencyItemsNeedTheExpenseOfTheComparisonPeriod)
{
    UseCompany();
    QString expected, text;
    // This writer takes the expense before the sales; the selling counterpart below takes sales
    // first. Swapping the two pairs would still compile, as they have the same type.
    WriteAdminExpenseEfficiency(Settings(), "乙公司", Labels(), {100, 90}, {1000, 800}, {150, 70}, Thr(), Thr(), Thr(),
                                expected);
    GetAdminExpenseEfficiencyText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"401003", "414502", "420100"}));
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 3);

    expected.clear(), text.clear();
    WriteSellingExpenseEfficiency(Settings(), "乙公司", Labels(), {1000, 800}, {80, 60}, {150, 70}, Thr(), Thr(), Thr(),
                                  expected);
    GetSellingExpenseEfficiencyText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    // The list is replaced as a whole: nothing of the codes from the admin item above is left in
    // it.
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"401003", "414506", "420100"}));

    // Without selling expenses in 2011: no text and the buffer left as it was.
    Tdm::ExecSQL("update db_lir set fd_year = 0 where fd_code in ('414506', '414502') and fd_date = '2011'");
    UseCompany();
    // A marker code reveals a getter that fills the buffer before it finds that the expense is 0.
    exhibitBuffer().ExhibitItemCodes = QStringList{"x"};
    text.clear();
    GetSellingExpenseEfficiencyText(text);
    GetAdminExpenseEfficiencyText(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList{"x"});
}

TEST_P(CostItemsTest, CumulativeModeSumsTheCumulativeTable)
{
    Rows("db_lirc", "2012", {{"401504", 300}, {"414502", 20}});
    Rows("db_lirc", "2011", {{"401504", 200}, {"414502", 20}});
    UseCompany(false, true);
    analysisContext().CumulativeMode = true;
    // 300 + 20 from db_lirc; the ordinary table would give 860. The 2011 sum passed below is 200 +
    // 20 = 220.
    EXPECT_EQ(TotalCosts(0), 320);
    QString expected, text;
    WriteTotalCostChange(Settings(), "乙公司", Labels(), {320, 220}, Thr(), expected);
    GetTotalCostChangeText(text);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(analysisContext().CurTableName, "db_lirc");
}

INSTANTIATE_TEST_SUITE_P(Engines, CostItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
