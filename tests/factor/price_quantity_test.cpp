// The price-times-quantity analysis: product data of a period, the decomposition into quantity,
// price and structure effects, the sentences and section texts, and the report tables and
// charts, on the sample company's revenue products and on small made-up product sets.
#include "factor_fixture.h"
#include "recording_drawer.h"

#include "analysis/delphi_format.h"
#include "factor/price_quantity_analysis.h"
#include "factor/price_quantity_texts.h"

#include <cmath>

namespace {

// X stands where a product code goes, and the six digits after it select the property: 000001 is
// the quantity and 000002 the price, the same split that insertPqProducts writes.
const QString PqQuantityFormula = QStringLiteral("X000001@db_shouru<basep>");
const QString PqPriceFormula = QStringLiteral("X000002@db_shouru<basep>");
const QStringList PqSampleProducts{QStringLiteral("p10001"), QStringLiteral("p10002"), QStringLiteral("p10003")};

// Default settings, so that the expected sentences depend on the formatting code and not on
// choices made by a user.
NumberSettings pqNumbers()
{
    return NumberSettings{};
}

// A product of company C1 with its quantity and price in 2011 and 2012 (no rows where both are 0).
struct PqProduct {
    // A letter followed by digits. The list and the figures use the whole code, the item master
    // only the digits.
    QString Code;
    QString Name;
    QString Unit;
    // Q0 and P0 are the figures of 2011, Q1 and P1 those of 2012, with prices in 万元 per unit.
    int Q0;
    double P0;
    int Q1;
    double P1;
};

// Writes each product to three places: the list, which gives the order and the name, the item
// master, which gives the unit, and the figures, with one row per property and year.
void insertPqProducts(const QList<PqProduct> &Products)
{
    // Ids start at 1 in every call, so a test should insert all its products in one call; a second
    // call on the same database would repeat them.
    int id = 0;
    for (const PqProduct &p : Products) {
        Tdm::ExecSQL(QStringLiteral("insert into db_shouru_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, "
                                    "fd_comcode) values (?, 0, ?, ?, '1', ?)"),
                     {++id, p.Code, p.Name, FactorCompany});
        // The master is keyed by the code without its letter, "a00001" becoming "00001", and
        // fd_comcode holds the table name here, not the company.
        Tdm::ExecSQL(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values "
                                    "(?, ?, 'db_shouru', ?)"),
                     {p.Name, p.Code.mid(1), p.Unit});
        const auto put = [&](const char *Year, int Q, double P) {
            // Skips a year only if quantity and price are both 0. A price without a quantity is
            // still written, which the test of a zero total quantity relies on.
            if (Q == 0 && P == 0)
                return;
            // Quantities are stored in ten thousands, so 1080 becomes 0.108. Dividing by 10000.0
            // and not by 10000 keeps the fraction, since Q is an int.
            for (const auto &[property, value] : {std::pair{"000001", Q / 10000.0}, std::pair{"000002", P}})
                Tdm::ExecSQL(QStringLiteral("insert into db_shouru (fd_code, fd_name, fd_date, fd_comcode, fd_flag, "
                                            "PropertyCode, fd_year) values (?, ?, ?, ?, '1', ?, ?)"),
                             {p.Code, p.Name, QString::fromLatin1(Year), FactorCompany, QString::fromLatin1(property),
                              value});
        };
        put("2011", p.Q0, p.P0);
        put("2012", p.Q1, p.P1);
    }
}

// Keeps the order of the list, which decides the slot of each product in the analysis.
QStringList codesOf(const QList<PqProduct> &Products)
{
    QStringList codes;
    for (const PqProduct &p : Products)
        codes << p.Code;
    return codes;
}

// Item names and labels differ on purpose: clauses about one product say 数量, closing sentences say
// 销量, and titles say 销售收入 where a chart series says 收入. An expected text therefore shows which of
// the two was used.
void labelAsInTheExamples(TEAnalyse &A)
{
    A.SetTotalItemName(QStringLiteral("收入"));
    A.SetQuantityItemName(QStringLiteral("数量"));
    A.SetPriceItemName(QStringLiteral("单价"));
    A.SetTotalLabel(QStringLiteral("销售收入"));
    A.SetQuantityLabel(QStringLiteral("销量"));
    A.SetPriceLabel(QStringLiteral("单价"));
    A.SetUnitText(QStringLiteral("万元"));
    // Periods run from the oldest to the newest, while the tables show the newest first.
    A.SetPeriods({QStringLiteral("2011年"), QStringLiteral("2012年")});
}

// 甲 and 乙 of the wording examples: 甲 sells 120 吨 more at 0.02 万元 less, 乙 80 吨 more at
// the same price.
const QList<PqProduct> PqExampleProducts{
    {QStringLiteral("a00001"), QStringLiteral("2、甲产品"), QStringLiteral("吨"), 1080, 0.30, 1200, 0.28},
    {QStringLiteral("a00002"), QStringLiteral("乙产品"), QStringLiteral("吨"), 920, 0.50, 1000, 0.50},
};

// Element by element: QList compares long doubles bytewise, padding included.
std::vector<long double> valuesOf(const TEdata &Values)
{
    // Copies into a vector so that == compares numbers and not the unused bytes of a long double.
    return {Values.begin(), Values.end()};
}

// Adds the slots From to To, both included. Products start at slot 1 and the total is in the last
// slot, so 1 to 3 covers three products without counting the total twice.
long double sumOf(const TEdata &Values, qsizetype From, qsizetype To)
{
    long double s = 0;
    for (qsizetype i = From; i <= To; ++i)
        s += Values.at(i);
    return s;
}

} // namespace

// ---- without a database

TEST(PriceQuantityPeriods, LabelsSplitIntoYearAndPeriodColumn)
{
    const struct {
        const char *Label;
        const char *Column;
    } cases[] = {{"2008年", "fd_year"},           {"2008年上半年", "fd_demi1"},  {"2008年下半年", "fd_demi2"},
                 {"2008年04季度", "fd_quarter4"}, {"2008年10月", "fd_month10"}, {"2008年09月", "fd_month9"},
                 {"2008年01月", "fd_month1"}};
    // The label pads quarters and months to two digits and the column names do not: 04季度 is
    // fd_quarter4, 09月 is fd_month9. 10月 must keep its zero.
    for (const auto &c : cases) {
        QString year, column;
        SplitPeriodText(QString::fromUtf8(c.Label), year, column);
        EXPECT_EQ(year, QStringLiteral("2008")) << c.Label;
        EXPECT_EQ(column, QString::fromLatin1(c.Column)) << c.Label;
    }
}

TEST(PriceQuantityTableData, ColumnsFromSlotOneWithZeroAndNotAvailable)
{
    TTableDataClass t;
    // Slot 0 of every column is dropped, so three rows remain from four entries.
    t.AddTextColumn({QString(), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("总计")});
    // The marker value turns into "N/A", while a plain 0 stays "0"; the two must remain
    // distinguishable in the report.
    t.AddValueColumn({0, 0, NotAvailableValue, 2.5});
    t.AddValueColumn({0, 1234567.125, -3}); // shorter: the last row gets an empty cell
    EXPECT_EQ(t.Table, (TtableData{{QStringLiteral("甲"), QStringLiteral("0"), QStringLiteral("1234567.125")},
                                   {QStringLiteral("乙"), QStringLiteral("N/A"), QStringLiteral("-3")},
                                   {QStringLiteral("总计"), QStringLiteral("2.5"), QString()}}));
}

TEST(PriceQuantitySentences, GrowthBandsAndTheirBoundaries)
{
    // The thresholds in order: small growth, large growth, small decline, large decline. With
    // these, up to 25 % counts as hardly changed and more than 50 % as large.
    const TParam t{0.25, 0.5, -0.25, -0.5};
    const QStringList labels{QStringLiteral("2012年"), QStringLiteral("2011年")};
    // The comparison value is 100, so each current value less 100 is the change in per cent. A
    // value exactly on a threshold belongs to the milder band: 150 is growth of 0.5 and still
    // 有所增长.
    const struct {
        long double Current;
        const char *Tail;
    } cases[] = {
        {350, "成倍增长,增长250.00%。"},       {200, "有较大增长，增长100.00%。"}, // 1 itself is not 成倍
        {175, "有较大增长，增长75.00%。"},     {150, "有所增长，增长50.00%。"},    // on T2
        {125, "变化不大,变化幅度为25.00%。"},  {100, "变化不大,变化幅度为0.00%。"},
        {75, "变化不大,变化幅度为25.00%。"},   {50, "有所下降，下降50.00%。"},    // on T4
        {40, "有较大幅度下降，下降60.00%。"},  {0, "有较大幅度下降，下降100.00%。"}, // on -1
        {-50, "成倍下降，下降150.00%。"},
    };
    for (const auto &c : cases) {
        QString text;
        GrowthSentence(QStringLiteral("收入"), labels, {c.Current, 100}, QStringLiteral("万元"), QStringLiteral("￥"), t,
                       text, pqNumbers());
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.Tail))) << double(c.Current) << " " << text.toStdString();
    }

    QString text;
    // The same decline of 60 % with narrower thresholds, this time checking the whole sentence and
    // not just its ending.
    GrowthSentence(QStringLiteral("收入"), labels, {40, 100}, QStringLiteral("万元"), QStringLiteral("￥"),
                   {0.05, 0.2, -0.05, -0.2}, text, pqNumbers());
    EXPECT_EQ(text, QStringLiteral("2012年收入为40.00万元，与2011年的100.00万元相比有较大幅度下降，下降60.00%。"));
    // An empty unit kind marks a quantity, which is written in general form as 35吨, where money
    // under ￥ gets two decimals.
    GrowthSentence(QStringLiteral("销量"), labels, {35, 10}, QStringLiteral("吨"), QString(), t, text, pqNumbers());
    EXPECT_EQ(text, QStringLiteral("2012年销量为35吨，与2011年的10吨相比成倍增长,增长250.00%。"));
    // Negative totals without their sign; the direction is in the band.
    GrowthSentence(QStringLiteral("成本"), labels, {-1500, -1000}, QStringLiteral("万元"), QStringLiteral("￥"), t,
                   text, pqNumbers());
    // From -1000 to -1500 the change is -500, and divided by the absolute comparison value it is
    // -0.5, a decline, although the printed amounts grow.
    EXPECT_EQ(text, QStringLiteral("2012年成本为1,500.00万元，与2011年的1,000.00万元相比有所下降，下降50.00%。"));

    // With a comparison value of 0 there is no rate, and both functions leave the text as it was.
    // A caller that reuses a variable keeps the earlier sentence.
    QString untouched = QStringLiteral("前文");
    GrowthSentence(QStringLiteral("收入"), labels, {40, 0}, QStringLiteral("万元"), QStringLiteral("￥"), t, untouched,
                   pqNumbers());
    GrowthWithItemsText(QStringLiteral("收入"), labels, {40, 0}, {40}, {QStringLiteral("甲")}, QStringLiteral("万元"),
                        QStringLiteral("￥"), t, untouched, pqNumbers());
    EXPECT_EQ(untouched, QStringLiteral("前文"));
}

TEST(PriceQuantitySentences, ItemsThatRaisedAndLoweredTheFigure)
{
    const TParam t{0.05, 0.2, -0.05, -0.2};
    const QStringList labels{QStringLiteral("2012年"), QStringLiteral("2011年")};
    QString text;
    // 丙 has no change and the last item has no name, so neither is listed. The nameless 7 is also
    // left out of the sum, which is 10 + 5 = 15 and not 22.
    GrowthWithItemsText(QStringLiteral("收入"), labels, {115, 100}, {10, 5, 0, 7},
                        {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QString()},
                        QStringLiteral("万元"), QStringLiteral("￥"), t, text, pqNumbers());
    EXPECT_EQ(text, QStringLiteral("2012年收入为115.00万元，与2011年的100.00万元相比有所增长，增长15.00%。"
                                   "具体来说，以下项目的变动使收入增加：甲增加10.00万元，乙增加5.00万元，共计增加15.00万元。"));

    // A quantity with both lists: the lowered total in the general form.
    GrowthWithItemsText(QStringLiteral("销量"), labels, {90, 100}, {5, -15.5}, {QStringLiteral("甲"), QStringLiteral("乙")},
                        QStringLiteral("吨"), QString(), t, text, pqNumbers());
    EXPECT_EQ(text, QStringLiteral("2012年销量为90吨，与2011年的100吨相比有所下降，下降10.00%。"
                                   "具体来说，以下项目的变动使销量增加：甲增加5.00吨，共计增加5.00吨；"
                                   "以下项目的变动使销量减少：乙减少15.50吨，共计减少15.5吨。"
                                   "增加项与减少项相抵，使销量下降10.50吨。"));

    // Equal totals whose items cancel out end after the first sentence. The mild wording alone is
    // not the reason, since a change of 6.63 % in the clause test gets the same wording and still
    // lists its items.
    GrowthWithItemsText(QStringLiteral("收入"), labels, {100, 100}, {10, -10}, {QStringLiteral("甲"), QStringLiteral("乙")},
                        QStringLiteral("万元"), QStringLiteral("￥"), t, text, pqNumbers());
    EXPECT_EQ(text, QStringLiteral("2012年收入为100.00万元，与2011年的100.00万元相比变化不大,变化幅度为0.00%。"));
}

TEST(PriceQuantitySentences, PercentChangeAndSort)
{
    const NumberSettings n = pqNumbers();
    // The label of the current period comes before that of the comparison period, but the values
    // come the other way round: 0.25 is the old price and 0.3 the new one, hence (0.3 - 0.25) /
    // 0.25 = 20 %.
    EXPECT_EQ(PercentChangeText(QStringLiteral("单价"), QStringLiteral("2012年"), QStringLiteral("2011年"), 0.25, 0.3,
                                QStringLiteral("吨"), QStringLiteral("万元"), n),
              QStringLiteral("2012年单价为0.30万元/吨，与2011年的0.25万元/吨相比增加了20.00%"));
    EXPECT_EQ(PercentChangeText(QStringLiteral("单价"), QStringLiteral("2012年"), QStringLiteral("2011年"), 0.5, 0.25,
                                QStringLiteral("吨"), QStringLiteral("元"), n),
              QStringLiteral("2012年单价为0.25元/吨，与2011年的0.50元/吨相比减少了50.00%"));
    EXPECT_EQ(PercentChangeText(QStringLiteral("单价"), QStringLiteral("2012年"), QStringLiteral("2011年"), 2, 2,
                                QStringLiteral("吨"), QStringLiteral("万元"), n),
              QStringLiteral("单价没有变化"));
    // A comparison value of 0 gives no percentage, so the result is empty and the caller has to do
    // without the sentence.
    EXPECT_TRUE(PercentChangeText(QStringLiteral("单价"), QStringLiteral("2012年"), QStringLiteral("2011年"), 0, 2,
                                  QStringLiteral("吨"), QStringLiteral("万元"), n)
                    .isEmpty());

    QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Sorts in descending order and rearranges the names along with the values. The two 3s keep
    // their order, b before d, so equal values give the same text on every run.
    EXPECT_EQ(valuesOf(SortValuesWithNames({1, 3, -2, 3}, names)), (std::vector<long double>{3, 3, 1, -2}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c")}));
}

// ---- on the sample company

class PriceQuantitySampleTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    // The database has to run before the fixture can be loaded. The context is shared by all tests
    // in the process, so it is reset before the defaults and the company of the sample are set.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        LoadFixtureFolder(ReportFixtureFolder());
        analysisContext() = TAnalysisContext{};
        analysisContext().ApplyShownDefaults();
        analysisContext().CurCorpCode = QStringLiteral("100001");
    }
    void TearDown() override
    {
        // Clears the shared context again, so that a test of another suite does not inherit the
        // sample company.
        analysisContext() = TAnalysisContext{};
        m_db.reset();
    }

    // Builds the analysis of the sample company from Base to Current with the labels of the
    // examples, by default over all three products.
    static std::unique_ptr<TEAnalyse> analysis(const QString &Base, const QString &Current,
                                               const QStringList &Products = PqSampleProducts)
    {
        auto a = std::make_unique<TEAnalyse>(QStringLiteral("100001"), Base, Current, QStringLiteral("db_shouru"),
                                             Products, PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
        labelAsInTheExamples(*a);
        // Replaces the periods set by the helper just before, which are fixed at 2011 and 2012 and
        // would be wrong for an analysis run backwards.
        a->SetPeriods({Base, Current});
        return a;
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(PriceQuantitySampleTest, ProductDataOfAPeriod)
{
    const TGetData y2012(QStringLiteral("100001"), QStringLiteral("2012年"), QStringLiteral("db_shouru"),
                         PqSampleProducts, PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
    EXPECT_EQ(y2012.Year, QStringLiteral("2012"));
    EXPECT_EQ(y2012.PeriodColumn, QStringLiteral("fd_year"));
    // Slot 0 is empty, the products follow in the order given, and the total is last. The
    // numbering is still part of the names here; TEAnalyse removes it.
    EXPECT_EQ(y2012.Names, (TEproj{QString(), QStringLiteral("1、数控车床"), QStringLiteral("2、加工中心"),
                                   QStringLiteral("3、铸件"), QStringLiteral("总计")}));
    EXPECT_EQ(y2012.Units, (TEproj{QString(), QStringLiteral("台"), QStringLiteral("台"), QStringLiteral("吨"), QString()}));
    // The total adds pieces and tons alike: 340 + 76 + 1200 = 1616.
    const TEdata expectedQ{0, 340, 76, 1200, 1616};
    // Quantity times price: 24.5 * 340 = 8330, 67.5 * 76 = 5130, 0.28 * 1200 = 336, together
    // 13796.
    const TEdata expectedA{0, 8330, 5130, 336, 13796};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(double(y2012.Quantities.at(i)), double(expectedQ.at(i)), 1e-9) << i;
        EXPECT_NEAR(double(y2012.Amounts.at(i)), double(expectedA.at(i)), 1e-6) << i;
    }
    EXPECT_NEAR(double(y2012.Shares.at(4)), 1, 1e-12);
    // The total's price is the average weighted by quantity shares, which equals 13796 / 1616, not
    // the sum or the mean of the three prices.
    EXPECT_NEAR(double(y2012.Prices.at(4)), double(24.5L * 340 / 1616 + 67.5L * 76 / 1616 + 0.28L * 1200 / 1616), 1e-9);

    // In 元 the prices (and so the amounts) are ten thousand times larger; the product without
    // figures in 2011 counts 0 but keeps its name and unit.
    const TGetData y2011(QStringLiteral("100001"), QStringLiteral("2011年"), QStringLiteral("db_shouru"),
                         PqSampleProducts, PqQuantityFormula, PqPriceFormula, QStringLiteral("元"));
    // The price of 25 万元 becomes 250000 元. The total amount of 2011 is 25 * 300 + 50 * 80 = 11500
    // 万元, or 115000000 元.
    EXPECT_NEAR(double(y2011.Prices.at(1)), 250000, 1e-6);
    EXPECT_NEAR(double(y2011.Amounts.at(4)), 115000000, 1e-3);
    EXPECT_EQ(y2011.Quantities.at(3), 0);
    EXPECT_EQ(y2011.Shares.at(3), 0);
    EXPECT_EQ(y2011.Names.at(3), QStringLiteral("3、铸件"));
    EXPECT_EQ(y2011.Units.at(3), QStringLiteral("吨"));

    // Any other unit text values every price at 0.
    const TGetData odd(QStringLiteral("100001"), QStringLiteral("2011年"), QStringLiteral("db_shouru"), PqSampleProducts,
                       PqQuantityFormula, PqPriceFormula, QStringLiteral("美元"));
    EXPECT_EQ(odd.Amounts.at(4), 0);
    // Quantities do not depend on the money unit: 300 + 80 = 380 stays.
    EXPECT_NEAR(double(odd.Quantities.at(4)), 380, 1e-9);

    // The cost table names its products in its own list; units come from the master under db_shouru.
    Tdm::ExecSQL(QStringLiteral("update db_chengben_list set fd_name = '数控车床成本' where fd_code = 'c10001' "
                                "and fd_comcode = '100001'"));
    const TGetData cost(QStringLiteral("100001"), QStringLiteral("2012年"), QStringLiteral("db_chengben"),
                        {QStringLiteral("c10001")}, PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
    EXPECT_EQ(cost.Names.at(1), QStringLiteral("数控车床成本"));
    // The unit is found through the digits 10001, which the cost product c10001 shares with the
    // revenue product p10001.
    EXPECT_EQ(cost.Units.at(1), QStringLiteral("台"));
}

TEST_P(PriceQuantitySampleTest, EffectsAddUpToTheChangeBothWays)
{
    // Both directions are run because 铸件 has no figures in 2011: forwards it is a new product,
    // backwards one that disappears.
    for (const auto &[base, current] : {std::pair{"2011年", "2012年"}, std::pair{"2012年", "2011年"}}) {
        const auto a = analysis(QString::fromUtf8(base), QString::fromUtf8(current));
        // Three products, the empty slot 0 and the total.
        ASSERT_EQ(a->SlotCount, 5);
        const qsizetype last = 4;
        const TGetData &b = *a->BaseData;
        const TGetData &c = *a->CurrentData;
        const TEdata qe = a->QuantityEffects();
        const TEdata pe = a->ProductPriceEffects();
        // Quantity effects use the old price and price effects the new quantity, so nothing is
        // left over. Forwards: 800 for quantity, and -0.5 * 340 + 17.5 * 76 + 0.28 * 1200 = 1496
        // for price, together 2296 = 13796 - 11500.
        EXPECT_NEAR(double(sumOf(qe, 1, 3) + sumOf(pe, 1, 3)), double(c.Amounts.at(last) - b.Amounts.at(last)), 1e-6)
            << base;
        EXPECT_NEAR(double(qe.at(last) + pe.at(last)), double(c.Amounts.at(last) - b.Amounts.at(last)), 1e-6);
        // The second split explains the average price instead of the amount: the products' own
        // price changes and the shift in their shares add up to its difference.
        EXPECT_NEAR(double(a->PriceEffects.at(last) + a->StructureEffects.at(last)),
                    double(c.Prices.at(last) - b.Prices.at(last)), 1e-6)
            << base;
        EXPECT_NEAR(double(a->PriceDiffs.at(last)), double(c.Prices.at(last) - b.Prices.at(last)), 1e-12);
        // The structure effect is the part of the quantity effect that the product mix makes.
        EXPECT_NEAR(double(qe.at(last)),
                    double(b.Prices.at(last) * (c.Quantities.at(last) - b.Quantities.at(last))
                           + a->StructureAmountEffects.at(last)),
                    1e-6);
        EXPECT_NEAR(double(a->PriceAmountEffects.at(last)), double(pe.at(last)), 1e-6);
        // The shares add up to 1 in both periods, so their total cannot change.
        EXPECT_EQ(a->ShareDiffs.at(last), 0);
    }
    const auto a = analysis(QStringLiteral("2011年"), QStringLiteral("2012年"));
    // Unlike the names in TGetData, these have lost the numbering, as sentences and tables need
    // them.
    EXPECT_EQ(a->ProductNames, (TEproj{QString(), QStringLiteral("数控车床"), QStringLiteral("加工中心"),
                                       QStringLiteral("铸件"), QStringLiteral("总计")}));
    EXPECT_EQ(a->ProductUnits.at(3), QStringLiteral("吨"));
    // The new product: its price difference is its whole price.
    EXPECT_NEAR(double(a->PriceDiffs.at(3)), 0.28, 1e-12);
}

// A single product has share 1 in both periods, so the whole change of the average price is its
// own price change, 24.5 - 25 = -0.5.
TEST_P(PriceQuantitySampleTest, OneProductHasNoStructureEffect)
{
    const auto a = analysis(QStringLiteral("2011年"), QStringLiteral("2012年"), {QStringLiteral("p10001")});
    ASSERT_EQ(a->SlotCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(double(a->ShareDiffs.at(i)), 0, 1e-15) << i;
        EXPECT_NEAR(double(a->StructureEffects.at(i)), 0, 1e-15) << i;
    }
    EXPECT_NEAR(double(a->PriceEffects.at(1)), -0.5, 1e-12);
    EXPECT_NEAR(double(a->PriceEffects.at(1)), double(a->PriceDiffs.at(1)), 1e-15);
}

TEST_P(PriceQuantitySampleTest, TablesOfTheReport)
{
    auto a = analysis(QStringLiteral("2011年"), QStringLiteral("2012年"));

    // Two periods give one group, since each group compares a period with the one before it.
    const TPriceQuantityTable total = a->TotalDetailTable();
    EXPECT_EQ(total.Title, QStringLiteral("销售收入变化明细表"));
    EXPECT_EQ(total.GroupHeaders, QStringList{QStringLiteral("2012年")});
    EXPECT_EQ(total.SubHeaders, (QStringList{QStringLiteral("实际数(万元)"), QStringLiteral("增长率(%)")}));
    // GroupSpec lists how many columns each group header spans, here one group over two columns.
    EXPECT_EQ(total.GroupSpec, QStringLiteral("2"));
    ASSERT_EQ(total.Cells.size(), 4);
    // The product had no revenue in 2011, so there is no growth rate to show.
    EXPECT_EQ(total.Cells[2], (QStringList{QStringLiteral("铸件"), QStringLiteral("336"), QStringLiteral("N/A")}));
    EXPECT_EQ(total.Cells[3].value(0), QStringLiteral("总计"));
    EXPECT_EQ(total.Cells[3].value(1), QStringLiteral("13796"));
    EXPECT_EQ(total.Cells[3].value(2).left(6), QStringLiteral("19.965")); // (13796 - 11500) / 11500

    // Three periods: two groups, the oldest without columns of its own.
    a->SetPeriods({QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")});
    const TPriceQuantityTable quantities = a->QuantityDetailTable();
    EXPECT_EQ(quantities.GroupHeaders, (QStringList{QStringLiteral("2012年"), QStringLiteral("2011年")}));
    EXPECT_EQ(quantities.GroupSpec, QStringLiteral("2,2"));
    EXPECT_EQ(quantities.SubHeaders.value(0), QStringLiteral("实际数(台)"));
    // Each group holds the quantity and its difference from the period before: 340 and 340 - 300 =
    // 40, then 300 and 300, because 2010 counts as 0.
    EXPECT_EQ(quantities.Cells[0],
              (QStringList{QStringLiteral("数控车床"), QStringLiteral("340"), QStringLiteral("40"), QStringLiteral("300"),
                           QStringLiteral("300")}));

    const TPriceQuantityTable effect = a->QuantityEffectTable();
    EXPECT_EQ(effect.Title, QStringLiteral("销量差对销售收入影响表"));
    EXPECT_EQ(effect.SubHeaders.last(), QStringLiteral("销量差对销售收入的影响(万元)"));
    EXPECT_EQ(effect.GroupHeaders.value(1), QStringLiteral("单价(万元/台)"));
    const QStringList effectTotal = effect.Cells.last();
    // The unit prices belong to single products, so the total row has N/A there.
    EXPECT_EQ(effectTotal.mid(4, 2), (QStringList{QStringLiteral("N/A"), QStringLiteral("N/A")}));
    // 25 × 40 + 50 × (76 - 80) + 0 × 1200
    EXPECT_EQ(effectTotal.value(6), QStringLiteral("800"));

    const TPriceQuantityTable prices = a->PriceDetailTable();
    const QStringList priceTotal = prices.Cells.last();
    EXPECT_FALSE(priceTotal.contains(QStringLiteral("N/A")));
    // The same conversion as in the table, so the comparison is between texts with the same number
    // of digits.
    EXPECT_EQ(priceTotal.value(5), FloatToStrGeneral(a->CurrentData->Prices.at(4)));
    EXPECT_EQ(priceTotal.value(6), FloatToStrGeneral(a->BaseData->Prices.at(4)));
    EXPECT_EQ(priceTotal.value(3), QStringLiteral("100")); // shares in per cent
    EXPECT_EQ(prices.GroupSpec, QStringLiteral("2,2,3"));

    // The remaining tables are checked for shape only: the widths in the group specification must
    // add up to the number of sub-headers, and every row has the name as one more cell in front.
    for (const TPriceQuantityTable &t :
         {a->QuantityStructureTable(), a->PriceEffectTable(), a->PriceStructureTable(), a->StructureOnPriceTable(),
          a->ItemOnPriceTable()}) {
        int width = 0;
        for (const QString &w : t.GroupSpec.split(u','))
            width += w.toInt();
        EXPECT_EQ(width, t.SubHeaders.size()) << t.Title.toStdString();
        EXPECT_EQ(t.Cells.first().size(), t.SubHeaders.size() + 1) << t.Title.toStdString();
        // Three products and the total.
        EXPECT_EQ(t.Cells.size(), 4);
    }
}

TEST_P(PriceQuantitySampleTest, FactorSummaryRatesAlsoForADecline)
{
    for (const auto &[base, current] : {std::pair{"2011年", "2012年"}, std::pair{"2012年", "2011年"}}) {
        const auto a = analysis(QString::fromUtf8(base), QString::fromUtf8(current));
        const TPriceQuantityTable t = a->FactorSummaryTable();
        // A quantity row and a price row for each of the three products, and the total.
        ASSERT_EQ(t.Cells.size(), 7);
        EXPECT_EQ(t.Cells[0].value(0), QStringLiteral("数控车床数量"));
        EXPECT_EQ(t.Cells[1].value(0), QStringLiteral("数控车床单价"));
        const QStringList total = t.Cells.last();
        EXPECT_EQ(total.value(0), QStringLiteral("合计"));
        EXPECT_EQ(total.value(5), QStringLiteral("1"));
        // Column 4 holds the effect of a row and column 5 its share of the total change. In a
        // decline both the effects and the total change are mostly negative, so the shares must
        // still add up to 1 and not to -1.
        long double rates = 0;
        long double effects = 0;
        for (int r = 0; r < 6; ++r) {
            rates += StrToFloatDelphi(t.Cells[r].value(5));
            effects += StrToFloatDelphi(t.Cells[r].value(4));
        }
        EXPECT_NEAR(double(rates), 1, 1e-9) << base;
        // Column 3 of the last row is the change of the total amount, which the six effects have
        // to explain completely.
        EXPECT_NEAR(double(effects), double(StrToFloatDelphi(total.value(3))), 1e-6) << base;
    }
}

TEST_P(PriceQuantitySampleTest, ChartsOfTheReport)
{
    const auto a = analysis(QStringLiteral("2011年"), QStringLiteral("2012年"));
    const TChartRequest q = a->QuantityEffectChart();
    EXPECT_EQ(q.Title, QStringLiteral("销量差对销售收入影响图"));
    EXPECT_EQ(q.Kind, 6);
    // The total is left out of the labels, because its bar would dwarf those of the products.
    EXPECT_EQ(q.Labels, (QStringList{QStringLiteral("数控车床"), QStringLiteral("加工中心"), QStringLiteral("铸件")}));
    EXPECT_EQ(q.SeriesNames, (QStringList{QStringLiteral("销量差"), QStringLiteral("收入(万元)")}));
    ASSERT_EQ(q.Data.size(), 2);
    // The first series holds the quantity differences, 1200 - 0 for 铸件, and the second their
    // effect on revenue, 25 * 40 = 1000 for 数控车床.
    EXPECT_NEAR(double(q.Data[0][2]), 1200, 1e-9);
    EXPECT_NEAR(double(q.Data[1][0]), 1000, 1e-9);

    const TChartRequest s = a->QuantityStructureChart();
    EXPECT_NEAR(double(s.Data[0][2]), double(1200.0L / 1616 * 100), 1e-9); // shares in per cent

    // A trend chart needs data for every period, so it is given the company, products and formulas
    // and not the two periods already loaded.
    const TChartRequest trend = BuildTrendChart(TTrendFigure::Price, QStringLiteral("单价变化情况图"),
                                                QStringLiteral("单价(万元/台)"), QStringLiteral("100001"),
                                                QStringLiteral("万元"), a->Periods, a->Products, a->PriceFormula,
                                                a->QuantityFormula, a->DetailTable);
    EXPECT_EQ(trend.Labels, (QStringList{QStringLiteral("2011年"), QStringLiteral("2012年")}));
    EXPECT_EQ(trend.Kind, 0);
    ASSERT_EQ(trend.Data.size(), 1);
    // The series follows the total over the products, so a price trend shows the average price.
    EXPECT_NEAR(double(trend.Data[0][0]), double(a->BaseData->Prices.at(4)), 1e-12);

    const TChartRequest pie = DrawAmountCompositionChart(QStringLiteral("销售收入构成图"), a->ProductNames,
                                                         QStringLiteral("销售收入构成图"), a->CurrentData->Amounts);
    EXPECT_EQ(pie.Kind, 5);
    ASSERT_EQ(pie.Data.size(), 1);
    // The amounts have five slots, but the empty slot and the total are no slices of the pie.
    EXPECT_EQ(pie.Data[0].size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, PriceQuantitySampleTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// ---- on made-up products of company C1

using PriceQuantityTextTest = FactorDbTest;

TEST_P(PriceQuantityTextTest, ClausesAsTheExamplesWord)
{
    insertPqProducts(PqExampleProducts);
    TEAnalyse a(FactorCompany, QStringLiteral("2011年"), QStringLiteral("2012年"), QStringLiteral("db_shouru"),
                codesOf(PqExampleProducts), PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
    labelAsInTheExamples(a);
    // The list has "2、甲产品"; the numbering must be gone before the name enters a sentence.
    EXPECT_EQ(a.ProductNames.at(1), QStringLiteral("甲产品"));

    // The last argument selects the kind of clause: empty is a quantity in the product's unit, ￥ a
    // price in 万元 per unit. The sign appears as 上升 or 下降, and the number is printed without it.
    EXPECT_EQ(a.ItemEffectClause(QStringLiteral("甲产品"), QStringLiteral("吨"), 120, 36, QString()),
              QStringLiteral("甲产品数量上升120.00吨，使销售收入增加36.00万元；"));
    EXPECT_EQ(a.ItemEffectClause(QStringLiteral("甲产品"), QStringLiteral("吨"), -0.02, -24, QStringLiteral("￥")),
              QStringLiteral("甲产品单价下降0.02万元/吨，使销售收入减少24.00万元；"));
    // Shares are fractions, so 0.05 is written as 5.00 percentage points.
    EXPECT_EQ(a.ShareEffectClause(QStringLiteral("乙产品"), 0.05, 3.5),
              QStringLiteral("乙产品数量占比上升5.00个百分点，使销售收入增加3.50万元；"));
    EXPECT_EQ(a.ShareChangeClause(QStringLiteral("乙产品"), QStringLiteral("吨"), 0.05, 0.01),
              QStringLiteral("乙产品比重上升5.00%，使单价上升0.01万元/吨；"));
    // A change whose effect is 0 drops the whole clause; a share change keeps its share part.
    EXPECT_TRUE(a.ItemEffectClause(QStringLiteral("甲产品"), QStringLiteral("吨"), 120, 0, QString()).isEmpty());
    EXPECT_EQ(a.ShareEffectClause(QStringLiteral("乙产品"), -0.05, 0), QStringLiteral("乙产品数量占比下降5.00个百分点，"));
    EXPECT_EQ(a.ItemEffectClause(QStringLiteral("甲产品"), QStringLiteral("￥"), 3, 6, QString()),
              QStringLiteral("甲产品数量上升3.00万元，使销售收入增加6.00万元；"));

    // The sections built from them: 乙's price did not change, so it has no price clause.
    EXPECT_EQ(a.QuantityEffectText(),
              QStringLiteral("甲产品数量上升120.00吨，使销售收入增加36.00万元；乙产品数量上升80.00吨，使销售收入增加40.00万元。"
                             "总的来说:销量增加了200吨使销售收入增加了76.00万元。"));
    // The price difference is taken at the new quantity: -0.02 * 1200 = -24.
    EXPECT_EQ(a.PriceEffectText(), QStringLiteral("甲产品单价下降0.02万元/吨，使销售收入减少24.00万元。"
                                                  "总的来说：单价变化使销售收入减少了24.00万元。"));
    // 1200 * 0.28 + 1000 * 0.50 = 836 against 1080 * 0.30 + 920 * 0.50 = 784, a rise of 52 or 6.63
    // %. Items are listed with the largest first: 乙 with 40, then 甲 with 36 - 24 = 12.
    EXPECT_EQ(a.TotalChangeText(),
              QStringLiteral("2012年销售收入为836.00万元，与2011年的784.00万元相比变化不大,变化幅度为6.63%。"
                             "具体来说，以下项目的变动使销售收入增加：乙产品增加40.00万元，甲产品增加12.00万元，"
                             "共计增加52.00万元。"));
    // The same clauses as in the two sections above, quantity before price, without their closing
    // sentences.
    EXPECT_TRUE(a.NonAdditiveChangeText().endsWith(
        QStringLiteral("具体来说：甲产品数量上升120.00吨，使销售收入增加36.00万元；乙产品数量上升80.00吨，使销售收入增加40.00万元。"
                       "甲产品单价下降0.02万元/吨，使销售收入减少24.00万元。")));
    EXPECT_TRUE(a.PriceChangeText().contains(QStringLiteral("乙产品单价没有变化。")));
    // From here on only the lead phrase or the closing phrase is checked, which shows the subject
    // and, where it is part of the phrase, the direction of the effect.
    EXPECT_TRUE(a.ItemOnPriceText().startsWith(QStringLiteral("单价的变化使单价下降")));
    EXPECT_TRUE(a.StructureOnPriceText().startsWith(QStringLiteral("销量结构变化使单价")));
    EXPECT_TRUE(a.QuantityStructureEffectText().contains(QStringLiteral("总的来说：结构的变化使销售收入")));
    EXPECT_TRUE(a.PriceStructureEffectText().contains(QStringLiteral("总的来说：单价的变化使销售收入下降")));
}

// Equal figures in both years: the product clauses disappear because their effects are 0, and the
// closing sentences have to read well without them.
TEST_P(PriceQuantityTextTest, NoChangeAndEqualTotals)
{
    insertPqProducts({{QStringLiteral("a00001"), QStringLiteral("甲产品"), QStringLiteral("吨"), 100, 2, 100, 2}});
    TEAnalyse a(FactorCompany, QStringLiteral("2011年"), QStringLiteral("2012年"), QStringLiteral("db_shouru"),
                {QStringLiteral("a00001")}, PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
    labelAsInTheExamples(a);
    EXPECT_EQ(a.QuantityEffectText(), QStringLiteral("总的来说:销量减少了0吨但销售收入没有变。"));
    EXPECT_EQ(a.PriceEffectText(), QStringLiteral("总的来说：单价变化未带来销售收入的变化。"));
    EXPECT_EQ(a.ItemOnPriceText(), QStringLiteral("单价的变化使单价上升0.00万元/吨。"));
    EXPECT_EQ(a.PriceChangeText(), QStringLiteral("单价没有变化。甲产品单价没有变化。"));
    // No product has an effect, so nothing is left to list and the text is empty.
    EXPECT_EQ(a.NonAdditiveItemsText(), QString());
}

TEST_P(PriceQuantityTextTest, ATotalQuantityOfZero)
{
    // Prices without quantities in 2011: no shares and no average price then.
    insertPqProducts({{QStringLiteral("a00001"), QStringLiteral("A"), QStringLiteral("件"), 0, 2, 10, 3},
                      {QStringLiteral("a00002"), QStringLiteral("B"), QStringLiteral("件"), 0, 4, 30, 4}});
    const QStringList products{QStringLiteral("a00001"), QStringLiteral("a00002")};
    TEAnalyse a(FactorCompany, QStringLiteral("2011年"), QStringLiteral("2012年"), QStringLiteral("db_shouru"), products,
                PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
    labelAsInTheExamples(a);
    // Shares are 0 when the total quantity is 0, as there is nothing to divide by. The four slots
    // are the empty one, A, B and the total.
    EXPECT_EQ(valuesOf(a.BaseData->Shares), (std::vector<long double>{0, 0, 0, 0}));
    EXPECT_EQ(a.BaseData->Prices.at(3), 0);
    // A has 10 of 40 units in 2012 and no share in 2011, so the difference is its whole share of
    // 0.25.
    EXPECT_NEAR(double(a.ShareDiffs.at(1)), 0.25, 1e-12);
    EXPECT_NEAR(double(a.StructureEffects.at(1)), 2 * 0.25, 1e-12); // P0 × S1
    EXPECT_NEAR(double(a.StructureEffects.at(2)), 4 * 0.75, 1e-12);
    // Without a comparison average price the paragraph is the products' sentences.
    EXPECT_EQ(a.PriceChangeText(), QStringLiteral("2012年A单价为3.00万元/件，与2011年的2.00万元/件相比增加了50.00%；"
                                                  "B单价没有变化。"));

    // The other way round the analysis period has no quantity: no price effect of any kind.
    TEAnalyse back(FactorCompany, QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("db_shouru"),
                   products, PqQuantityFormula, PqPriceFormula, QStringLiteral("万元"));
    // Covers both products and the total. The effects are weighted by quantities or shares of the
    // analysis period, which are all 0 here.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(back.PriceEffects.at(i), 0) << i;
        EXPECT_EQ(back.StructureAmountEffects.at(i), 0) << i;
        EXPECT_EQ(back.PriceAmountEffects.at(i), 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PriceQuantityTextTest, ::testing::ValuesIn(testEngines()), EngineParamName());
