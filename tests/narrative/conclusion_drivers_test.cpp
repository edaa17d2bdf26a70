/*
 * Runs the conclusion drivers against a test database, once for each engine that testEngines()
 * returns. The fixture inserts statement rows, a company and its parameters, then caches the
 * statements; a driver takes company, period and mode from the analysis context and writes its
 * paragraph into the text. Rows have to be in place before cache() is called, so tests that add
 * rows call it again. Drivers also write to the context, where the tests check the table name and
 * item codes left behind.
 */
#include "narrative/conclusion_drivers.h"
#include "narrative_test_util.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>

using appserver::Engine;
using namespace narrative_test;

namespace {

// The amount goes into fd_year and the year itself into fd_date, despite the column names. The
// table name is formatted into the statement because SQL placeholders can only stand for values.
void insertRow(const char *table, const char *company, const char *year, const char *code, const char *name,
               double value)
{
    Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) "
                                "values (?, ?, ?, ?, ?, ?)")
                     .arg(QString::fromLatin1(table)),
                 {u(code), u(name), u(year), u(company), u("1"), value});
}

// Stores the code as the item name too, so rows whose name has to appear in a sentence go through
// insertRow instead.
void insertRows(const char *table, const char *company, const char *year,
                std::initializer_list<std::pair<const char *, double>> values)
{
    for (const auto &[code, value] : values)
        insertRow(table, company, year, code, code, value);
}

// A small company: one year of income statement (plain and cumulative) and two year ends.
class ConclusionDriversTest : public ::testing::TestWithParam<Engine> {
protected:
    // The order matters: the snapshot cache outlives a single test, so it is invalidated before
    // new rows go in, and cache() comes last because it needs the rows and the company code of the
    // context.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        snapshotCache().Invalidate();

        insertRows("db_lir", "001", "2010",
                   {{"430100", 100}, {"420100", 80}, {"425001", 20}, {"427001", 10}, {"427501", 10}, {"401003", 1000},
                    {"410100", 400}, {"411505", 50}});
        // The cost rows the patterns "40_5__" and "4145__" pick up, with names as statements write them.
        insertRow("db_lir", "001", "2010", "401504", "减：营业成本", 600);
        // Together with the operating cost of 600, this row and the next three make up the total
        // of 840 that the cost paragraph reports.
        insertRow("db_lir", "001", "2010", "402501", "营业税金及附加", 40);
        insertRow("db_lir", "001", "2010", "414506", "销售费用", 100);
        insertRow("db_lir", "001", "2010", "414502", "管理费用", 80);
        insertRow("db_lir", "001", "2010", "414593", "财务费用", 20);
        // The cumulative table holds different amounts for the same codes, so a driver that read
        // the wrong table would give a visibly different sentence.
        insertRows("db_lirc", "001", "2010", {{"401003", 500}, {"401504", 400}, {"410100", 100}, {"420100", 50}});

        // Liabilities of 600 and equity of 400 match total assets of 1000, so shares of either sum
        // agree.
        insertRows("db_zich", "001", "2010",
                   {{"100100", 1000}, {"200100", 600}, {"321001", 300}, {"320100", 400}, {"110100", 500},
                    {"131903", 300}, {"121100", 100}, {"210100", 350}, {"211001", 100}, {"220100", 200},
                    {"223001", 20}, {"223002", 30}, {"213001", 10}, {"111001", 200}, {"111002", 50}, {"113001", 100},
                    {"113002", 20}, {"115001", 100}, {"116001", 10}, {"211002", 30}, {"111005", 20}, {"212001", 50}});
        // The prior year end exists for the turnover test, which averages two balances: total
        // assets (1000 + 800) / 2 = 900.
        insertRows("db_zich", "001", "2009", {{"100100", 800}, {"115001", 80}, {"113001", 60}});

        Tdm::ExecSQL(u("insert into corp (CorpCode, CorpName) values (?, ?)"), {u("001"), u("甲")});
        // The parameter rows refer to the company by its database id, not its code, so the id is
        // read back after the insert.
        const QString id = Tdm::OpenSQL(u("select id from corp where corpcode = ?"), {u("001")}).asString(0, 0);
        for (const auto &[code, one, two] : {std::tuple{"1010", 0.9, 0.0}, std::tuple{"1011", 0.5, 0.0},
                                             std::tuple{"1001", 0.25, 0.0}, std::tuple{"1002", 0.6, 0.0},
                                             std::tuple{"1003", 0.2, 0.0}, std::tuple{"2005", 0.5, 0.3}})
            Tdm::ExecSQL(u("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                           "values (?, ?, ?, ?, ?, ?)"),
                         {id, u(code), one, two, 0, 0});

        m_context.CurCorpCode = u("001");
        m_context.CompareCorpCode = u("001");
        m_context.CurCorpName = u("甲");
        m_context.PeriodYears[0] = u("2010");
        // This has to name the column into which insertRow puts the amounts.
        m_context.PeriodColumns[0] = u("fd_year");
        m_context.PeriodLabels[0] = u("2010年");
        m_context.PeriodKindWord = u("年");
        cache(false);
    }
    // Snapshots are dropped before the database goes away, so the next test cannot pick up
    // statements of this one.
    void TearDown() override
    {
        snapshotCache().Invalidate();
        m_db.reset();
    }
    // Sets the mode in the context and loads the statements with the same flag, which keeps the
    // two in step. Call it after every change of mode or added row. Companies 002 and 003 are
    // loaded as well, though the fixture gives them no rows.
    void cache(bool cumulative)
    {
        m_context.CumulativeMode = cumulative;
        CacheGroupStatements({u("001"), u("002"), u("003")}, cumulative);
    }

    std::unique_ptr<TestDatabase> m_db;
    TAnalysisContext m_context;
    const NarrativeSettings m_settings = settingsIn();
};

TEST_P(ConclusionDriversTest, OperatingResultsFromTheIncomeTableOfTheMode)
{
    QString text = u("前文");
    ConclusionProfitSources(m_settings, text, m_context);
    EXPECT_EQ(text, u("甲公司2010年的实现利润为100.00万元，营业利润为80.00万元，投资收益为20.00万元，"
                      "实现利润主要来自于内部经营业务盈利，公司盈利基础比较可靠。"));
    // Revenue of 1000 against cost of 600 leaves a margin of 40.00%, and the operating profit of
    // 80 is 8.00% of revenue.
    ConclusionOperatingResults(m_settings, text, m_context);
    EXPECT_EQ(text, u("甲2010年的营业收入为1,000.00万元，营业成本为600.00万元，营业毛利率为40.00%，营业利润为8.00%。"));
    EXPECT_EQ(m_context.CurTableName, u("db_lir"));
    EXPECT_EQ(m_context.IncomeCodes[0], u("401003"));

    cache(true);
    // The same text is passed again: the new sentence replaces the old one and is not appended to
    // it.
    ConclusionOperatingResults(m_settings, text, m_context);
    EXPECT_EQ(text, u("甲2010年的营业收入为500.00万元，营业成本为400.00万元，营业毛利率为20.00%，营业利润为10.00%。"));
    EXPECT_EQ(m_context.CurTableName, u("db_lirc"));

    // No revenue: no sentence, whatever came in.
    m_context.CurCorpCode = u("002");
    text = u("前文");
    ConclusionOperatingResults(m_settings, text, m_context);
    // The driver empties the text here, unlike WriteConclusionProfitSources, which leaves its text
    // alone when the total is 0.
    EXPECT_EQ(text, QString());
    text = u("前文");
    ConclusionProfitSources(m_settings, text, m_context);
    EXPECT_EQ(text, QString());
}

TEST_P(ConclusionDriversTest, CostStructureParagraph)
{
    QString text;
    // The 840 includes the 40 of 营业税金及附加, which gets no clause of its own. The stored name 减：营业成本
    // appears without its prefix, and the closing list takes the three largest rows: 600, 100 and
    // 80.
    ConclusionCostStructure(m_settings, text, m_context);
    EXPECT_EQ(text, u("    2010年公司的成本费用总额为840.00万元，占营业收入的84.00%。"
                      "从成本构成来看，营业成本为600.00万元，占营业收入的60.00%；销售费用为100.00万元，占营业收入的10.00%；"
                      "管理费用为80.00万元，占营业收入的8.00%；财务费用为20.00万元，占营业收入的2.00%。"
                      "在公司成本中，所占比例最高的项目依次是：营业成本；销售费用；管理费用；"));

    // In cumulative mode the cost rows come from db_lirc, where 401504 is the only one: all of the
    // cost is rigid.
    cache(true);
    ConclusionCostStructure(m_settings, text, m_context);
    EXPECT_EQ(text, u("    2010年公司的成本费用总额为400.00万元，占营业收入的80.00%。"
                      "从成本构成来看，营业成本为400.00万元，占营业收入的80.00%；"
                      "公司的成本绝大多数是难以压缩的，经营业务的盈利空间较小。"));
}

TEST_P(ConclusionDriversTest, CostStructureWithFewOrNoCostRows)
{
    // Neither 401003 nor 411505 matches the cost patterns "40_5__" and "4145__", so company 002
    // has revenue but no cost rows.
    insertRows("db_lir", "002", "2010", {{"401003", 1000}, {"411505", 50}});
    insertRow("db_lir", "003", "2010", "401003", "营业收入", 1000);
    insertRow("db_lir", "003", "2010", "401504", "营业成本", 600);
    insertRow("db_lir", "003", "2010", "414506", "销售费用", 100);
    Tdm::ExecSQL(u("insert into corp (CorpCode, CorpName) values (?, ?)"), {u("003"), u("丙")});
    const QString id = Tdm::OpenSQL(u("select id from corp where corpcode = ?"), {u("003")}).asString(0, 0);
    // The flexibility sentence needs bounds for company 003 too. Operating cost is 600 of 700,
    // about 0.86, which lies between 0.5 and 0.9, so the names are listed.
    for (const auto &[code, value] : {std::pair{"1010", 0.9}, std::pair{"1011", 0.5}})
        Tdm::ExecSQL(u("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                       "values (?, ?, ?, ?, ?, ?)"),
                     {id, u(code), value, 0, 0, 0});
    // Reloads the statements, as the rows above were inserted after SetUp had cached them.
    cache(false);

    // No cost rows: the composition sentence alone (with nothing to list).
    m_context.CurCorpCode = u("002");
    QString text;
    ConclusionCostStructure(m_settings, text, m_context);
    EXPECT_EQ(text, u("    从成本构成来看，"));

    // Two cost rows: the third name is empty.
    m_context.CurCorpCode = u("003");
    ConclusionCostStructure(m_settings, text, m_context);
    EXPECT_TRUE(text.endsWith(u("在公司成本中，所占比例最高的项目依次是：营业成本；销售费用；；"))) << text.toStdString();
}

TEST_P(ConclusionDriversTest, BalanceSheetChapterParagraphs)
{
    QString text;
    // Long-term debt is 200 + 10 - 20 - 30 = 160, from codes 220100, 213001, 223001 and 223002.
    // With short-term loans of 100 this makes 260, or 26.00% of 1000.
    ConclusionBalanceSheet(m_settings, text, m_context);
    EXPECT_EQ(text, u("资产总额为1000.00万元，负债总额为600.00万元，资本金为300.00万元，所有者权益为400.00万元，资产负债率为60.00%。"
                      "在资产总额中，流动资产为500.00万元,占资产总额的50.00%；固定资产为300.00万元，占资产总额的30.00%；"
                      "长期投资为100.00万元，占资产总额的10.00%，在负债总额中，流动负债为350.00万元，占负债和权益总额的35.00%；"
                      "短期借款为100.00万元，长期负债为160.00万元，付息负债合计占资金来源总额的26.00%。  "));
    EXPECT_EQ(m_context.CurTableName, u("db_zich"));
    EXPECT_EQ(m_context.BalanceCodes[12], u("213001"));

    ConclusionAssetType(m_settings, text, m_context);
    EXPECT_EQ(text, u("从资产构成来看，公司流动资产所占比例较低，公司属于资本密集型企业。"));
    ConclusionCapitalStructure(m_settings, text, m_context);
    EXPECT_EQ(text, u("在企业所使用的资金中，债权人资金所占比例较大，公司负债经营压力较大。"));
    // Monetary assets are 200 + 50 + 20 = 270 and receivables 100 + 20 = 120, which is 54.00% and
    // 24.00% of current assets of 500.
    ConclusionCurrentAssetItems(m_settings, text, m_context);
    EXPECT_EQ(text, u("公司持有的货币性资产数额较大，约占流动资产的54.00%，表明公司的支付能力和应变能力较强。"
                      "但应当关注货币性资产的投向。"
                      "公司流动资产中被别人占用的、应当收回的资产数额较大，约占公司流动资产的24.00%，应当加强应收款项管理，关注应收款项的质量。"));

    // The interest-bearing long-term debt keeps its sign.
    insertRows("db_zich", "002", "2010", {{"100100", 100}, {"200100", 50}, {"320100", 50}, {"220100", 10}, {"223001", 30}});
    cache(false);
    m_context.CurCorpCode = u("002");
    // Here 220100 holds 10 and 223001 holds 30, so the difference is -20 and is printed with its
    // sign.
    ConclusionBalanceSheet(m_settings, text, m_context);
    EXPECT_TRUE(text.contains(u("长期负债为-20.00万元，"))) << text.toStdString();
}

TEST_P(ConclusionDriversTest, TurnoverWithAverageBalances)
{
    QString text;
    // Turnover is 1000 / 900 = 1.11, inventory 90 / 600 × 360 = 54 days and receivables 80 / 1000
    // × 360 = 28.8 days.
    ConclusionTurnover(m_settings, text, m_context);
    // Averages: total assets 900, inventory 90, receivables 80.
    EXPECT_EQ(text, u("甲2010年年总资产的周转次数为1.11，存货周转天数为54.00天，应收账款的回收天数为28.80天，营业周期为82.80天"));
    // The balance table is the one left in the context, although revenue and cost are income
    // statement figures.
    EXPECT_EQ(m_context.CurTableName, u("db_zich"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConclusionDriversTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
