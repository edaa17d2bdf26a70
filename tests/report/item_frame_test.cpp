// The analysis-item frame and the summary paragraph on a small company of their own.
#include "report_fixture.h"

#include "report/item_frame.h"
#include "report/summary_paragraph.h"
#include "analysis/analysis_context.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"

#include <initializer_list>
#include <utility>

namespace {

const QString Co = QStringLiteral("S001");

// Adds one row per code, with the code doubling as the name. The table name is put into the SQL
// text because a placeholder can stand only for a value. Nothing is deleted first, so repeated
// calls add to what is there.
void Rows(const QString &Table, const QString &Year, std::initializer_list<std::pair<const char *, double>> Values)
{
    for (const auto &[code, value] : Values)
        Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                    "values (?, ?, ?, ?, '1', ?)")
                         .arg(Table),
                     {Co, Year, QString::fromLatin1(code), QString::fromLatin1(code), value});
}

} // namespace

class ItemFrameTest : public ReportDbTest {
protected:
    // Called after the rows are inserted, since it caches the company's statements. Index 0 of the
    // periods is then 2012 and index 1 is 2011.
    void UseCompany()
    {
        CacheGroupStatements({Co}, false);
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = Co;
        ctx.CurCorpName = QStringLiteral("乙公司");
        ctx.FillPeriods("年终", "2012年", {"2011年"});
        ctx.SetMoneyUnit("万元");
    }
};

TEST_P(ItemFrameTest, SummaryParagraphDropsWhatItCannotTell)
{
    // No revenue, no investment income, a loss, negative equity.
    Rows("db_lir", "2012", {{"401003", 0}, {"420100", -50}, {"425001", 0}, {"427001", 10}, {"427501", 5},
                            {"430100", -45}, {"401504", 30}, {"401505", 0}, {"414506", 5}, {"414502", 10},
                            {"414593", 2}, {"440100", -45}});
    // Total assets are 100 in both years, so the expected -45.00% is -45 / 100 whether closing or
    // average assets are used; the debt ratio is 120 / 100.
    Rows("db_zich", "2012", {{"100100", 100}, {"200100", 120}, {"320100", -20}});
    Rows("db_zich", "2011", {{"100100", 100}, {"200100", 90}, {"320100", 10}});
    UseCompany();
    // The old content shows that the paragraph replaces the text and does not append to it.
    QString text = "left over";
    SummaryParagraph(text);
    // The figures follow from the rows: non-operating net 10 - 5 = 5, profit -50 + 5 = -45, and
    // total costs 30 + 0 + 5 + 10 + 2 = 47. The loss is told without its minus sign, as the
    // wording already says it.
    EXPECT_EQ(text, "乙公司2012年营业收入为0.00万元，营业利润为-50.00万元，公司无投资收益，营业外收支净额为5.00万元，"
                    "实现利润亏损45.00万元。乙公司2012年的成本费用总额为47.00万元，营业成本为30.00万元。"
                    "乙公司2012年资产总额为100.00万元，负债总额为120.00万元，所有者权益为-20.00万元,"
                    "资产负债率为120.00%，资产净利率为-45.00%。");
    EXPECT_EQ(analysisContext().IncomeCodes[12], "440100");
    EXPECT_EQ(analysisContext().BalanceCodes[2], "320100");

    // With three decimals the zero investment income is told as an amount.
    analysisContext().ApplyDecimalPlaces(3);
    SummaryParagraph(text);
    EXPECT_TRUE(text.contains("营业利润为-50.000万元，投资收益为0.000万元，")) << text.toStdString();
}

TEST_P(ItemFrameTest, InterestFallsBackToFinancialExpenses)
{
    // A missing, zero or negative interest figure gives way to the 7 of 414593, and so does 1e-10,
    // which is positive but counts as zero. Only 5 is used as it stands.
    const struct {
        std::optional<double> interest;
        double expected;
    } cases[] = {{std::nullopt, 7}, {0, 7}, {-3, 7}, {1e-10, 7}, {5, 5}};
    for (const auto &c : cases) {
        // Clears the previous case's rows; a leftover 450000 would spoil the case that has no
        // interest row at all.
        Tdm::ExecSQL("delete from db_lir");
        Rows("db_lir", "2012", {{"414593", 7}});
        if (c.interest)
            Rows("db_lir", "2012", {{"450000", *c.interest}});
        UseCompany();
        EXPECT_EQ(InterestValue(0), c.expected) << (c.interest ? *c.interest : -1);
    }
    EXPECT_EQ(analysisContext().CurTableName, "db_lir");
    // Cumulative mode switches both statements to their tables ending in "c".
    analysisContext().CumulativeMode = true;
    EXPECT_EQ(IncomeTable(), "db_lirc");
    EXPECT_EQ(CashFlowTable(), "db_xianjc");
}

TEST_P(ItemFrameTest, AveragesThresholdsAndSubjects)
{
    Rows("db_zich", "2012", {{"100100", 300}, {"113001", 40}});
    Rows("db_zich", "2011", {{"100100", 200}, {"113001", 20}});
    Tdm::ExecSQL("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, ParentCorpID) "
                 "values ('S001', '乙公司', 0, -1, 3, 1, 0)");
    // The database assigns the id, so it is read back to tie the parameter row to this company.
    const QString corpId = Tdm::OpenSQL("select id from corp where CorpCode = 'S001'").asString(0, 0);
    Tdm::ExecSQL("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                 "values (?, '2001', '0.1', '0.3', '-0.1', 'x')",
                 {corpId});
    UseCompany();
    analysisContext().CompareCorpName = "甲";
    // The average for 2012 takes the closing balances of both years: (40 + 20) / 2 = 30.
    const std::array<double, 11> avg = AverageBalances("113001");
    EXPECT_EQ(avg[0], 30.0);
    // The fourth value is stored as 'x', which is not a number and reads as 0.
    EXPECT_EQ(Thresholds("2001"), (std::array<double, 4>{0.1, 0.3, -0.1, 0}));
    EXPECT_EQ(CorpParamValue("2001"), 0.1);
    EXPECT_EQ(Subjects(), QStringList({"乙公司", "甲"}));
    EXPECT_FALSE(ConclusionReportChosen());

    SetExhibitItemCodes({"100100", "113001"});
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 2);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"100100", "113001"}));
}

// A lead-in ("从变化情况来看，") stands before the text right after it only where that text is
// stated: one left out for a figure the database does not hold leaves no lead-in dangling.
TEST_P(ItemFrameTest, ALeadInGoesWithTheTextItLeadsInto)
{
    // Simulates a database that lacks 2011 only: nullopt means the figure is there. In Throw mode
    // a guarded read of 2011 leaves the item text at once, so the guard has to live until the
    // cases below have run.
    const TStatementGapGuard guard(
        [](const QString &Table, const QString &Company, const QString &Year, const QString &Column)
            -> std::optional<TStatementGap> {
            if (Year != u"2011")
                return std::nullopt;
            return TStatementGap{Table, Company, Year, Column, {}, {}, {}};
        },
        TStatementGapGuard::Mode::Throw);
    const auto reading = [](const char *Year, const char *Said) -> TItemText {
        return [=](QString &Text, TAnalysisContext &) {
            // The read comes before the assignment, so an item with a gap never gets to set its
            // text.
            GuardStatementRead(QStringLiteral("db_lir"), Co, QString::fromLatin1(Year), QStringLiteral("fd_year"),
                               QStringLiteral("401003"));
            Text = QString::fromUtf8(Said);
        };
    };
    const TItemText lead = LeadInText(QStringLiteral("从变化情况来看，"));
    struct Case {
        const char *Name;
        QList<TItemText> Items;
        // In the second case the item after the lead-in reads 2011 and drops out, taking the
        // lead-in with it. The 2012 item still stands, and the line about the gap closes the text.
        const char *Joined;
    } cases[] = {
        {"stated", {lead, reading("2012", "甲。"), reading("2012", "乙。")}, "从变化情况来看，甲。乙。"},
        {"left out", {lead, reading("2011", "甲。"), reading("2012", "乙。")}, "乙。2011年利润表没有数据。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(JoinItemTexts(c.Items), QString::fromUtf8(c.Joined));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemFrameTest, ::testing::ValuesIn(testEngines()), EngineParamName());
