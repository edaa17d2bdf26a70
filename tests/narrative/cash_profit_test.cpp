/*
 * Runs the gap sentence between operating cash and profit from stored statements to finished text,
 * on each engine that testEngines() returns. A test inserts rows, loads them with
 * CacheGroupStatements and then asks for the text, in that order. The context names the company,
 * the two periods and the annual or cumulative mode. The last test feeds the result into the net
 * cash flow paragraph to check where it lands.
 */
#include "narrative/cash_change.h"
#include "narrative/cash_profit.h"
#include "narrative/phrase_library.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"
#include "test_database.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace narrative_test;
using appserver::Engine;

namespace {

// The figures of one period: item code and value (fd_year).
using Figures = std::initializer_list<std::pair<int, double>>;

class OperatingCashVsProfit : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The snapshot cache is reached through a function and not owned by the fixture, so it is
        // emptied here and in TearDown to keep one test's figures out of the next.
        snapshotCache().Invalidate();
        Tdm::ExecSQL(u("insert into corp (CorpCode, CorpName) values (?, ?)"), {u("001"), u("甲公司")});
        // The parameter row refers to the company by its database id, which is known only after
        // the insert.
        const QString id = Tdm::OpenSQL(u("select id from corp where corpcode = ?"), {u("001")}).asString(0, 0);
        Tdm::ExecSQL(u("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                       "values (?, ?, ?, ?, ?, ?)"),
                     {id, u("2000"), u("0.1"), u("0.2"), u("-0.1"), u("-0.2")});
        m_context.CurCorpCode = u("001");
        m_context.PeriodYears[0] = u("2009");
        m_context.PeriodYears[1] = u("2008");
        // Both periods read the same column, the one rows() fills, so only the year tells current
        // from previous.
        m_context.PeriodColumns[0] = u("fd_year");
        m_context.PeriodColumns[1] = u("fd_year");
        m_context.PeriodKindWord = u("年");
        m_settings.periodLabels = Labels;
    }
    void TearDown() override
    {
        snapshotCache().Invalidate();
        m_db.reset();
    }
    void rows(const char *table, const char *year, Figures figures)
    {
        // Only the table name is put into the statement as text, because an identifier cannot be
        // bound; all values are bound.
        for (const auto &[code, value] : figures)
            Tdm::ExecSQL(u("insert into %1 (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) values (?, ?, ?, ?, ?, ?)")
                             .arg(u(table)),
                         {QString::number(code), u("项目"), u(year), u("001"), u("1"), value});
    }
    // Both periods of the annual tables: the reconciliation example of the gap sentence.
    void annualRows()
    {
        // 610100 is the net operating cash flow and 420100 the operating profit, as the expected
        // sentence shows. 720100 and 720111 add up to 70 + 10 = 80, and 720112 to 720114 are
        // inventory, receivables and payables.
        rows("db_xianj", "2009", {{720100, 70}, {720111, 10}, {720112, 5}, {720113, -3}, {720114, -2}, {610100, 60}});
        rows("db_xianj", "2008", {{720112, 1}, {720113, 1}, {720114, 1}, {610100, 100}});
        rows("db_lir", "2009", {{420100, 100}});
        rows("db_lir", "2008", {{420100, 80}});
    }
    QString gapText()
    {
        // The seed text tells two outcomes apart: it survives when no sentence can be formed and
        // is replaced when one is.
        QString text = u("前文");
        GetOperatingCashVsProfitText(m_settings, text, m_context);
        return text;
    }

    std::unique_ptr<TestDatabase> m_db;
    TAnalysisContext m_context;
    NarrativeSettings m_settings = settingsIn();
};

TEST_P(OperatingCashVsProfit, ReadsBothPeriodsAndExplainsTheGap)
{
    annualRows();
    CacheGroupStatements({u("001")}, false);
    // Profit +25 %, cash -40 %; cash 60 against profit 100; S = 80 above the cash flow.
    EXPECT_EQ(gapText(), u("2009年经营活动现金净流量的变化与营业利润的变化不同步，经营活动现金净流量为60.00万元，营业利润为100.00万元。"
                           "主要是因为应付项目减少2.00万元、应收项目增加3.00万元，给经营活动现金流量的变化产生消极影响，"
                           "但存货减少5.00万元，这在一定程度上增加了经营活动现金净流量。"));
}

TEST_P(OperatingCashVsProfit, CumulativeModeReadsTheCumulativeTables)
{
    annualRows();
    // The annual rows stay in place with other figures, so reading the wrong tables would report
    // 60 and 100. Here cash falls by 10% and profit grows by 10%, which is out of step, but 90
    // against 88 differs by only about 2%.
    rows("db_xianjc", "2009", {{720112, 5}, {720113, -3}, {720114, -2}, {610100, 90}});
    rows("db_xianjc", "2008", {{720112, 1}, {720113, 1}, {720114, 1}, {610100, 100}});
    rows("db_lirc", "2009", {{420100, 88}});
    rows("db_lirc", "2008", {{420100, 80}});
    CacheGroupStatements({u("001")}, true);
    // The mode is given twice, to the loader above and in the context, and the two have to agree.
    m_context.CumulativeMode = true;
    EXPECT_EQ(gapText(), u("2009年经营活动现金净流量的变化与营业利润的变化不同步，经营活动现金净流量为90.00万元，营业利润为88.00万元。"
                           "经营活动现金净流量与当年营业利润相比，差异不大。"));
}

TEST_P(OperatingCashVsProfit, AZeroPreviousFigureGivesNoText)
{
    // Profit is present for both years, so it is the cash flow, 60 against a missing previous
    // figure, that has no base for a rate.
    rows("db_xianj", "2009", {{720112, 5}, {720113, -3}, {720114, -2}, {610100, 60}});
    rows("db_lir", "2009", {{420100, 100}});
    rows("db_lir", "2008", {{420100, 80}});
    // Previous net operating cash flow 0 (and items 720112..720114 missing).
    rows("db_xianj", "2008", {{720112, 1}, {720113, 1}, {720114, 1}});
    CacheGroupStatements({u("001")}, false);
    EXPECT_EQ(gapText(), u("前文"));
}

TEST_P(OperatingCashVsProfit, NetCashFlowParagraphPlacesTheGapText)
{
    const TParam t = {0.1, 0.3, -0.1, -0.3};
    const auto line = [&](const char *name, const TParam &values, int kind) {
        QString s;
        DescribeCashFlowChange(m_settings, u(name), Labels, values, t, kind, s);
        return s;
    };
    const QString net = line("现金及现金等价物净额", {50, 40}, 0);
    const QString operating = line("经营活动产生的现金流量净额", {60, 100}, 1);
    const QString investing = line("投资活动产生的现金流量净额", {-30, -20}, 2);
    const QString financing = line("筹资活动产生的现金流量净额", {-40, -40}, 3);
    // The gap text has to be produced first, since the paragraph takes it as an input. It starts
    // empty here, because the seed text of gapText() would count as content.
    const auto paragraph = [&] {
        QString gap, text;
        GetOperatingCashVsProfitText(m_settings, gap, m_context);
        WriteNetCashFlowChanges(m_settings, Labels, {}, {50, 40}, {-30, -20}, {60, 100}, {-40, -40}, t, t, t, t, gap, text);
        return text;
    };

    // No figures stored: no gap text, so still four lines and no empty indented one.
    CacheGroupStatements({u("001")}, false);
    EXPECT_EQ(paragraph(), QString(net + u("\r    ") + operating + u("\r    ") + investing + u("\r    ") + financing));

    annualRows();
    // The first load ran before the rows existed, so the figures are loaded again.
    CacheGroupStatements({u("001")}, false);
    QString gap;
    GetOperatingCashVsProfitText(m_settings, gap, m_context);
    // An empty gap would make the expected text below contain two separators in a row, so the test
    // stops here instead.
    ASSERT_FALSE(gap.isEmpty());
    // The gap text follows the operating line it explains and comes before the investing line.
    EXPECT_EQ(paragraph(), QString(net + u("\r    ") + operating + u("\r    ") + gap + u("\r    ") + investing + u("\r    ")
                                   + financing));
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatingCashVsProfit, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
