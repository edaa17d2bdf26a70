// The listed-company key-data tables and the state-capital assessment: cells worked out by hand
// on small statements, the periods each table reads, "N/A" for zero divisors, and the builders'
// hand-over to the running report's Word document.

#include "exhibit_fixture.h"

#include "exhibits/tables_key_data.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "analysis/statement_snapshot.h"

#include <memory>
#include <variant>

namespace {

// The analysis period alone (the key-data tables find their own comparison periods).
TAnalysisContext &usePeriod(const QString &Company, const QString &KindText, const QString &Label)
{
    // The function hands back a reference to the shared context, not a copy, so a setting a test
    // changes afterwards acts on the same object.
    TAnalysisContext &ctx = analysisContext();
    ctx.CurCorpCode = Company;
    ctx.SetPeriodKind(KindText);
    // The empty list leaves the analysis period without comparison periods. Any earlier figure
    // that shows up in a key-data table was therefore found by the table's own period logic.
    ctx.FillPeriods(KindText, Label, {});
    ctx.SetMoneyUnit(QStringLiteral("万元"));
    ctx.ApplyDecimalPlaces(2);
    // Runs last because it takes CumulativeMode, which the period set-up above must have settled
    // by then. The tests store their cells before calling this helper, so that the cached
    // statements include them.
    CacheGroupStatements({Company}, ctx.CumulativeMode);
    return ctx;
}

// Decodes the literals as UTF-8, which the Chinese captions need, so that an expected row compares
// directly with a QStringList of the table.
QStringList row(std::initializer_list<const char *> Cells)
{
    QStringList texts;
    for (const char *cell : Cells)
        texts << QString::fromUtf8(cell);
    return texts;
}

void expectBody(const TTextTable &Table, const QList<QStringList> &Expected)
{
    // ASSERT_EQ returns from this helper when the row counts differ, which keeps the loop from
    // indexing past the end of the body. It ends the helper alone: the calling test carries on
    // with its next statement.
    ASSERT_EQ(Table.Body.size(), Expected.size());
    for (qsizetype i = 0; i < Expected.size(); ++i)
        EXPECT_EQ(Table.Body[i], Expected[i]) << "row " << i;
}

// One call of GetPreviousPeriod with its expected result. Kind, Year, Column and Cumulative go in;
// PrevYear and PrevColumn are what must come out, with "in" standing for an output that was not
// touched.
struct PeriodCase {
    const char *Kind;
    const char *Year;
    const char *Column;
    bool Cumulative;
    const char *PrevYear;
    const char *PrevColumn;
};

} // namespace

TEST(PreviousPeriod, FollowsThePeriodKindAndLeavesUnknownPeriodsAlone)
{
    // Without accumulation the step goes to the neighbouring period and crosses the year at the
    // first one: month 1 of 2024 gives month 12 of 2023, month 5 gives month 4. With accumulation
    // a month is measured against the last December instead, so month 5 of 2024 gives month 12 of
    // 2023, and month 12 of 2023 gives month 12 of 2022.
    const PeriodCase cases[] = {
        {"年", "2024", "fd_year", false, "2023", "fd_year"},
        {"年中", "2024", "fd_demi1", false, "2023", "fd_demi2"},
        {"年中", "2023", "fd_demi2", false, "2023", "fd_demi1"},
        {"季", "2024", "fd_quarter1", false, "2023", "fd_quarter4"},
        {"季", "2023", "fd_quarter4", false, "2023", "fd_quarter3"},
        {"月", "2024", "fd_month1", false, "2023", "fd_month12"},
        {"月", "2024", "fd_month5", false, "2024", "fd_month4"},
        {"月", "2024", "fd_month10", false, "2024", "fd_month9"},
        {"月", "2024", "fd_month12", false, "2024", "fd_month11"},
        {"月", "2024", "fd_month5", true, "2023", "fd_month12"},
        {"月", "2023", "fd_month12", true, "2022", "fd_month12"},
        // Left as they came in: a column the kind does not know, another kind, no year.
        {"季", "2024", "fd_year", false, "in", "in"},
        {"月", "2024", "fd_month13", false, "in", "in"},
        {"月", "2024", "fd_year", true, "in", "in"},
        {"周", "2024", "fd_quarter2", false, "in", "in"},
        {"年", "二〇二四", "fd_year", false, "in", "in"},
    };
    for (const PeriodCase &c : cases) {
        // A fresh context for each case keeps the cumulative flag of one case out of the next.
        TAnalysisContext ctx;
        ctx.CumulativeMode = c.Cumulative;
        // Both outputs start with a marker that is neither a year nor a column name. If the call
        // rejects its input, the marker is still there; an empty start value could not be told
        // from a cleared one.
        QString year = QStringLiteral("in");
        QString column = QStringLiteral("in");
        GetPreviousPeriod(QString::fromUtf8(c.Year), year, QString::fromUtf8(c.Column), column,
                          QString::fromUtf8(c.Kind), ctx);
        EXPECT_EQ(year, QString::fromUtf8(c.PrevYear)) << c.Kind << " " << c.Column;
        EXPECT_EQ(column, QString::fromUtf8(c.PrevColumn)) << c.Kind << " " << c.Column;
    }
}

TEST_P(ExhibitTest, AnnualKeyDataOfThreeYearsInYuanWhateverTheUnit)
{
    // Amounts are stored in 万元 and shown in 元, so 1000 becomes 10,000,000.00. The per-share figure
    // 0.0004 is scaled by the same 10 000 and reads 4.00.
    Cells("db_zich", "2012", {{"100100", 1000}, {"320100", 600}, {"390001", 200}, {"390003", 0.0004}});
    Cells("db_zich", "2011", {{"100100", 800}, {"320100", 300}, {"390001", 200}, {"390003", 0.0002}});
    Cells("db_zich", "2010", {{"100100", 500}, {"320100", 300}, {"390001", 400}, {"390003", 0.0001}});
    // 2009 has no column of its own in the table. Its equity of 200 is needed as the opening
    // balance for the 2010 average, which gives the return 40 / 250 = 16.00%.
    Cells("db_zich", "2009", {{"100100", 400}, {"320100", 200}});
    Cells("db_lir", "2012", {{"401003", 5000}, {"430100", 120}, {"440100", 100}, {"490001", 20}});
    // The deduction of 60 equals the net profit of 60, so the adjusted profit of 2011 is a real
    // 0.00. As the base of the change it is a zero divisor, hence "N/A" beside 800,000.00.
    Cells("db_lir", "2011", {{"401003", 4000}, {"430100", 90}, {"440100", 60}, {"490001", 60}});
    Cells("db_lir", "2010", {{"440100", 40}, {"490001", 10}});
    Cells("db_xianj", "2012", {{"610100", 150}});
    Cells("db_xianj", "2010", {{"610100", 80}});
    // One comparison year is chosen, yet the table also shows 2010 and averages with 2009: the
    // years come from the analysis period, not from the list given here.
    TAnalysisContext &ctx = Use(QStringLiteral("2012年"), {QStringLiteral("2011年")});
    ctx.SetMoneyUnit(QStringLiteral("千元"));

    // The change column is relative even for rows that are percentages themselves. The return on
    // equity goes from 20.00% to 22.22% and shows 11.11%, not the 2.22 points between them.
    const TTextTable t = MakeAnnualKeyDataTable(ctx);
    EXPECT_EQ(t.Heads, row({"", "本期", "上期", "本期比上期增减(%)", "上上期"}));
    // Average equity: 2012 (600 + 300) / 2 = 450, 2011 300, 2010 (300 + 200) / 2 = 250.
    expectBody(t, {
        row({"主要会计数据", "", "", "", ""}),
        // 2010 stores 净利润 alone: its 营业收入 and 利润总额 have no row, and no figure beside it.
        row({"营业收入", "50,000,000.00", "40,000,000.00", "25.00%", "N/A"}),
        row({"利润总额", "1,200,000.00", "900,000.00", "33.33%", "N/A"}),
        row({"净利润", "1,000,000.00", "600,000.00", "66.67%", "400,000.00"}),
        row({"扣除非经常性损益的净利润", "800,000.00", "0.00", "N/A", "300,000.00"}),
        row({"总资产（元）", "10,000,000.00", "8,000,000.00", "25.00%", "5,000,000.00"}),
        row({"股东权益", "6,000,000.00", "3,000,000.00", "100.00%", "3,000,000.00"}),
        // No cash-flow statement of 2011: no figure, and none per share.
        row({"经营活动产生的现金流量净额（元）", "1,500,000.00", "N/A", "N/A", "800,000.00"}),
        row({"主要财务指标", "", "", "", ""}),
        row({"每股收益（元）", "0.50", "0.30", "66.67%", "0.10"}),
        row({"净资产收益率（%）", "22.22%", "20.00%", "11.11%", "16.00%"}),
        row({"扣除非经常性损益的净利润的净资产收益率(%)", "17.78%", "0.00%", "N/A", "12.00%"}),
        // One scale in every year: 150 / 200 × 10 000 and 80 / 400 × 10 000.
        row({"每股经营活动产生的现金净流量", "7,500.00", "N/A", "N/A", "2,000.00"}),
        row({"每股净资产", "3.00", "1.50", "100.00%", "0.75"}),
        row({"调整后的每股净资产（元）", "4.00", "2.00", "100.00%", "1.00"}),
    });
}

TEST_P(ExhibitTest, QuarterlyKeyDataAgainstYearEndAndSameQuarterWithYearToDateFigures)
{
    const QString q1 = QStringLiteral("fd_quarter1");
    const QString q2 = QStringLiteral("fd_quarter2");
    // Shares at the quarter's end divide both profit columns: 60 / 200 = 0.30 for the quarter and
    // 150 / 200 = 0.75 for the year to date.
    Cells("db_zich", "2012", {{"100100", 1200}, {"320100", 700}, {"390001", 200}, {"390003", 0.0004}}, q2);
    // The first quarter serves as the opening balance of the average equity. Its total assets of
    // 1100 must not appear: the upper block compares with the year end, 1200 against 1000 giving
    // 20.00%.
    Cells("db_zich", "2012", {{"100100", 1100}, {"320100", 500}}, q1);
    Cells("db_zich", "2011", {{"100100", 1000}, {"320100", 500}, {"390001", 250}, {"390003", 0.0002}});
    // The same quarter a year before has its own share count. Its earnings per share are 30 / 150
    // = 0.20, so 0.30 is a rise of 50.00%; the year-end count of 250 would give another rate.
    Cells("db_zich", "2011", {{"100100", 900}, {"320100", 450}, {"390001", 150}}, q2);
    Cells("db_zich", "2011", {{"100100", 800}, {"320100", 350}}, q1);
    Cells("db_lir", "2012", {{"440100", 60}, {"490001", 12}}, q2);
    // The year-to-date column comes from the cumulative tables db_lirc and db_xianjc, the
    // quarter's own column from db_lir and db_xianj. The values differ on purpose, 150 against 60
    // and 200 against 90, so that a mix-up shows.
    Cells("db_lirc", "2012", {{"440100", 150}, {"490001", 30}}, q2);
    Cells("db_lir", "2011", {{"440100", 30}, {"490001", 10}}, q2);
    Cells("db_xianj", "2012", {{"610100", 90}}, q2);
    Cells("db_xianjc", "2012", {{"610100", 200}}, q2);
    Cells("db_xianj", "2011", {{"610100", 60}}, q2);
    TAnalysisContext &ctx = usePeriod(Co, QStringLiteral("季度"), QStringLiteral("2012年02季度"));

    const TTextTable t = MakeQuarterlyKeyDataTable(ctx);
    EXPECT_EQ(t.Heads, row({"", "本报告期末", "上年度期末", "本报告期比上年度期末增减（%）"}));
    // Average equity of the quarter (700 + 500) / 2 = 600, of the same quarter a year before 400.
    expectBody(t, {
        row({"总资产（元）", "12,000,000.00", "10,000,000.00", "20.00%"}),
        row({"股东权益（不含少数股东）（元）", "7,000,000.00", "5,000,000.00", "40.00%"}),
        row({"每股净资产（元）", "3.50", "2.00", "75.00%"}),
        row({"调整后的每股净资产（元）", "4.00", "2.00", "100.00%"}),
        row({"", "报告期", "年初至报告期期末", "本报告期比上年同期增减（%）"}),
        row({"经营活动产生的现金流量净额（元）", "900,000.00", "2,000,000.00", "50.00%"}),
        row({"每股收益（元）", "0.30", "0.75", "50.00%"}),
        row({"净资产收益率（%）", "10.00%", "25.00%", "33.33%"}),
        row({"扣除非经常性损益后的净资产收益率（%）", "8.00%", "20.00%", "60.00%"}),
    });
}

TEST_P(ExhibitTest, QuarterlyKeyDataOfACompanyWithoutAPreviousYearShowsNoChanges)
{
    const QString q2 = QStringLiteral("fd_quarter2");
    Cells("db_zich", "2012", {{"100100", 1200}, {"320100", 700}, {"390001", 200}, {"390003", 0.0004}}, q2);
    Cells("db_lir", "2012", {{"440100", 60}, {"490001", 12}}, q2);
    Cells("db_xianj", "2012", {{"610100", 90}}, q2);
    TAnalysisContext &ctx = usePeriod(Co, QStringLiteral("季度"), QStringLiteral("2012年02季度"));

    const TTextTable t = MakeQuarterlyKeyDataTable(ctx);
    // The size is asserted first because the checks below index rows up to 8 directly.
    ASSERT_EQ(t.Body.size(), 9);
    // The first four rows hold the year-end balances in column 2, and 2011 has no statements to
    // fill them.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(t.Body[r][2], "N/A") << r;
    for (int r = 0; r < 9; ++r) {
        // Row 4 is the second heading line. Its last cell holds a caption, not a change.
        if (r == 4)
            continue;
        EXPECT_EQ(t.Body[r][3], "N/A") << r;
    }
    // Without the quarter before, the average equity is the quarter's own balance.
    EXPECT_EQ(t.Body[7][1], "8.57%");
}

TEST_P(ExhibitTest, HalfYearKeyDataAgainstYearEndAndSameHalf)
{
    const QString h1 = QStringLiteral("fd_demi1");
    const QString h2 = QStringLiteral("fd_demi2");
    Cells("db_zich", "2012",
          {{"110100", 300}, {"210100", 200}, {"100100", 1000}, {"320100", 600}, {"390001", 300}, {"390003", 0.0002}},
          h1);
    // The year-end row holds no 210100. In this table the gap in a stored statement reads 0.00,
    // and the change over it "N/A".
    Cells("db_zich", "2011",
          {{"110100", 250}, {"100100", 800}, {"320100", 400}, {"390001", 200}, {"390003", 0.0001}});
    // The second half of 2011 supplies the opening equity for the first half of 2012, (600 + 400)
    // / 2 = 500, while the upper block takes its comparison from the year row above.
    Cells("db_zich", "2011", {{"100100", 800}, {"320100", 400}}, h2);
    Cells("db_zich", "2011", {{"100100", 700}, {"320100", 350}, {"390001", 175}}, h1);
    Cells("db_zich", "2010", {{"100100", 600}, {"320100", 250}}, h2);
    Cells("db_lir", "2012", {{"440100", 90}, {"490001", 15}}, h1);
    // Earnings per share fall from 60 / 175 = 0.342857 to 0.30, which is -12.50%. Working from the
    // displayed 0.34 would give -11.76%, so the rate has to use unrounded values.
    Cells("db_lir", "2011", {{"440100", 60}, {"490001", 10}}, h1);
    Cells("db_xianj", "2012", {{"610100", 120}}, h1);
    Cells("db_xianj", "2011", {{"610100", 100}}, h1);
    TAnalysisContext &ctx = usePeriod(Co, QStringLiteral("中期"), QStringLiteral("2012年上半年"));

    const TTextTable t = MakeHalfYearKeyDataTable(ctx);
    EXPECT_EQ(t.Heads, row({"", "本报告期末", "上年度期末", "本报告期比上年度期末增减（%）"}));
    expectBody(t, {
        row({"流动资产（元）", "3,000,000.00", "2,500,000.00", "20.00%"}),
        row({"流动负债", "2,000,000.00", "0.00", "N/A"}),
        row({"总资产（元）", "10,000,000.00", "8,000,000.00", "25.00%"}),
        row({"股东权益（不含少数股东）（元）", "6,000,000.00", "4,000,000.00", "50.00%"}),
        row({"每股净资产（元）", "2.00", "2.00", "0.00%"}),
        row({"调整后的每股净资产（元）", "2.00", "1.00", "100.00%"}),
        row({"", "报告期", "上年同期", "本报告期比上年同期增减（%）"}),
        row({"净利润", "900,000.00", "600,000.00", "50.00%"}),
        row({"扣除非经常性损益后的净利润", "750,000.00", "500,000.00", "50.00%"}),
        // 90 / 300 against 60 / 175 (the shares at the end of the same half).
        row({"每股收益（元）", "0.30", "0.34", "-12.50%"}),
        // 90 / 500 against 60 / 300.
        row({"净资产收益率（%）", "18.00%", "20.00%", "-10.00%"}),
        row({"经营活动产生的现金流量净额（元）", "1,200,000.00", "1,000,000.00", "20.00%"}),
    });
}

TEST_P(ExhibitTest, StateCapitalOfAFirstQuarterReadsTheTwoQuartersBefore)
{
    const QString q1 = QStringLiteral("fd_quarter1");
    const QString q4 = QStringLiteral("fd_quarter4");
    const QString q3 = QStringLiteral("fd_quarter3");
    // The bad assets are the sum of four cells, 70 + 30 + 15 + 5 = 120, and their ratio is 120 /
    // 1000 = 12.00%.
    Cells("db_zich", "2024",
          {{"100100", 1000}, {"200100", 600}, {"320100", 400}, {"390007", 550}, {"390008", 20}, {"390009", 480},
           {"116002", 70}, {"136002", 30}, {"390005", 15}, {"390006", 5}},
          q1);
    // No 390009 at the end of 2023: the 2024 preservation rates have no base.
    Cells("db_zich", "2023",
          {{"100100", 800}, {"200100", 440}, {"320100", 350}, {"390007", 500}, {"390008", 10}, {"116002", 60},
           {"136002", 40}, {"390005", 0}, {"390006", 0}},
          q4);
    // The third quarter is not shown but is the base for the column of the fourth. The rate there
    // is 500 / 400 = 125.00%. The two corrected rates take 50 and 10 off the 500 first, giving 450
    // / 400 = 112.50% and 490 / 400 = 122.50%; the 50 matches the rise of the bad assets from 50
    // to 100.
    Cells("db_zich", "2023",
          {{"100100", 700}, {"320100", 300}, {"390009", 400}, {"116002", 50}, {"136002", 0}, {"390005", 0},
           {"390006", 0}},
          q3);
    Cells("db_lir", "2024", {{"440100", 30}, {"430100", 100}}, q1);
    Cells("db_lir", "2023", {{"440100", 39}, {"430100", 80}}, q4);
    Cells("db_lir", "2023", {{"430100", 50}}, q3);
    // Cash flow is divided by net profit: 45 / 30 = 150.00% now and 13 / 39 = 33.33% before, a
    // difference of 116.67 points.
    Cells("db_xianj", "2024", {{"610100", 45}}, q1);
    Cells("db_xianj", "2023", {{"610100", 13}}, q4);
    TAnalysisContext &ctx = usePeriod(Co, QStringLiteral("季度"), QStringLiteral("2024年01季度"));

    const TTextTable t = MakeStateCapitalTable(ctx);
    // Building the table sets the context's current table, and db_zich is what must be left there
    // afterwards.
    EXPECT_EQ(ctx.CurTableName, "db_zich");
    EXPECT_EQ(t.Heads, row({"考核指标", "本期", "上期", "本期比上期增减（%）"}));
    // Average equity (400 + 350) / 2 = 375 and (350 + 300) / 2 = 325. Percentage rows change by
    // points, amount rows relatively.
    expectBody(t, {
        row({"国有资本保值增值率", "N/A", "125.00%", "N/A"}),
        row({"扣除客观因素后的期末国有资本", "5,500,000.00", "5,000,000.00", "10.00%"}),
        row({"修正指标", "", "", ""}),
        row({"不良资产比率", "12.00%", "12.50%", "-0.50%"}),
        row({"不良资产", "1,200,000.00", "1,000,000.00", "20.00%"}),
        row({"修正后国有资本保值增值率(未执行)", "N/A", "112.50%", "N/A"}),
        row({"修正后国有资本保值增值率(已执行)", "N/A", "122.50%", "N/A"}),
        row({"有问题资产预计损失额", "200,000.00", "100,000.00", "100.00%"}),
        row({"参考指标", "", "", ""}),
        row({"净资产收益率（%）", "8.00%", "12.00%", "-4.00%"}),
        row({"利润增长率", "25.00%", "60.00%", "-35.00%"}),
        row({"盈余现金保障倍数", "150.00%", "33.33%", "116.67%"}),
        row({"资产负债率", "60.00%", "55.00%", "5.00%"}),
    });
}

// A supplementary figure never entered (no row, or a row without a number in the period) is none,
// as 数据输入 shows it and 效绩评价 reads it; a stored 0 is a figure. Neither it nor a rate or sum
// over it reads 0, and a line after the table names what to enter.
TEST_P(ExhibitTest, StateCapitalFiguresNeverEnteredReadNA)
{
    const QString q1 = QStringLiteral("fd_quarter1");
    const QString q4 = QStringLiteral("fd_quarter4");
    const QString q3 = QStringLiteral("fd_quarter3");
    // 2024/1: no 390008 and no 390006 row; 390009 only at the year end, which the table does not read.
    Cells("db_zich", "2024", {{"100100", 1000}, {"200100", 600}, {"390007", 550}, {"116002", 70}, {"390005", 0}}, q1);
    Cells("db_zich", "2024", {{"390009", 480}});
    // The stored 0 under 390008 shows as 0.00 here, whereas the absent one of 2024/1 shows "N/A".
    // 390009 is 500, so the current rate can be formed as 550 / 500 = 110.00%.
    Cells("db_zich", "2023",
          {{"100100", 800}, {"200100", 440}, {"390007", 500}, {"390008", 0}, {"390009", 500}, {"116002", 60},
           {"136002", 40}, {"390005", 0}, {"390006", 0}},
          q4);
    // Without 390009 in this quarter the rates in the previous column have no base. That is why
    // the note names a quarter the table does not display.
    Cells("db_zich", "2023", {{"100100", 700}, {"116002", 50}, {"390005", 5}, {"390006", 5}}, q3);
    Cells("db_lir", "2024", {{"440100", 30}, {"430100", 100}}, q1);
    Cells("db_lir", "2023", {{"440100", 39}, {"430100", 80}}, q4);
    Cells("db_lir", "2023", {{"430100", 50}}, q3);
    TAnalysisContext &ctx = usePeriod(Co, QStringLiteral("季度"), QStringLiteral("2024年01季度"));

    const TTextTable t = MakeStateCapitalTable(ctx);
    expectBody(t, {
        row({"国有资本保值增值率", "110.00%", "N/A", "N/A"}),
        row({"扣除客观因素后的期末国有资本", "5,500,000.00", "5,000,000.00", "10.00%"}),
        row({"修正指标", "", "", ""}),
        row({"不良资产比率", "N/A", "12.50%", "N/A"}),
        row({"不良资产", "N/A", "1,000,000.00", "N/A"}),
        row({"修正后国有资本保值增值率(未执行)", "N/A", "N/A", "N/A"}),
        row({"修正后国有资本保值增值率(已执行)", "N/A", "N/A", "N/A"}),
        row({"有问题资产预计损失额", "N/A", "0.00", "N/A"}),
        row({"参考指标", "", "", ""}),
        row({"净资产收益率（%）", "N/A", "N/A", "N/A"}),
        row({"利润增长率", "25.00%", "60.00%", "-35.00%"}),
        row({"盈余现金保障倍数", "N/A", "N/A", "N/A"}),
        row({"资产负债率", "60.00%", "55.00%", "5.00%"}),
    });
    // The note lists supplementary figures that a row needed and did not find. 390009 of 2024/1 is
    // absent from it because that figure would be the base of the following period. The missing
    // equity and cash flow turn rows into "N/A" too, but they belong to the statements and are not
    // named.
    EXPECT_EQ(t.Note, "补充数据中没有2024年01季度有问题资产预计损失额、2024年01季度应提未提金额、2023年03季度国有资本。");
}

// The same for the listed-company figures: 调整后的每股净资产 and what is built on the share count or
// on 非经常性损益项目合计; a year without statements has none of its figures either.
TEST_P(ExhibitTest, ListedKeyDataNeverEnteredReadNA)
{
    Cells("db_zich", "2012", {{"100100", 1000}, {"320100", 600}, {"390001", 200}});
    // 2011 is the mirror image of 2012: it lacks the share count but stores 0 for the two figures
    // missing there. So 60 - 0 gives 600,000.00 and the adjusted net assets read 0.00, while
    // earnings per share read "N/A".
    Cells("db_zich", "2011", {{"100100", 800}, {"320100", 300}, {"390003", 0}});
    Cells("db_lir", "2012", {{"401003", 5000}, {"440100", 100}});
    Cells("db_lir", "2012", {{"490001", 1}}, QStringLiteral("fd_month1")); // a row, but none for the year
    Cells("db_lir", "2011", {{"401003", 4000}, {"440100", 60}, {"490001", 0}});
    Cells("db_xianj", "2012", {{"610100", 150}});
    Cells("db_xianj", "2011", {{"610100", 90}});
    TAnalysisContext &ctx = Use(QStringLiteral("2012年"), {QStringLiteral("2011年")});

    const TTextTable t = MakeAnnualKeyDataTable(ctx);
    ASSERT_EQ(t.Body.size(), 15);
    EXPECT_EQ(t.Body[4], row({"扣除非经常性损益的净利润", "N/A", "600,000.00", "N/A", "N/A"}));
    EXPECT_EQ(t.Body[5], row({"总资产（元）", "10,000,000.00", "8,000,000.00", "25.00%", "N/A"}));
    EXPECT_EQ(t.Body[9], row({"每股收益（元）", "0.50", "N/A", "N/A", "N/A"}));
    // 2010 has no equity to average with, so the 2011 return is taken on its own balance: 60 / 300
    // = 20.00%.
    EXPECT_EQ(t.Body[11], row({"扣除非经常性损益的净利润的净资产收益率(%)", "N/A", "20.00%", "N/A", "N/A"}));
    EXPECT_EQ(t.Body[14], row({"调整后的每股净资产（元）", "N/A", "0.00", "N/A", "N/A"}));
    // The names run from the latest year to the earliest. 2010 has no data whatever and
    // contributes three entries; 2009, used for averaging alone, is not named.
    EXPECT_EQ(t.Note, "补充数据中没有2012年非经常性损益项目合计、2012年调整后的每股净资产、2011年当期股票总数、"
                      "2010年当期股票总数、2010年非经常性损益项目合计、2010年调整后的每股净资产。");
}

TEST_P(ExhibitTest, StateCapitalOfACumulativeMonthReadsMonthlyProfitOfDecembers)
{
    const QString may = QStringLiteral("fd_month5");
    const QString dec = QStringLiteral("fd_month12");
    Cells("db_zich", "2024", {{"100100", 1000}, {"116002", 12}, {"136002", 0}, {"390005", 0}, {"390006", 0}}, may);
    Cells("db_zich", "2023", {{"100100", 1000}, {"116002", 10}, {"136002", 0}, {"390005", 0}, {"390006", 0}}, dec);
    Cells("db_lir", "2024", {{"430100", 110}}, may);
    // The cumulative profits are decoys. The growth rate must come from the monthly db_lir, 110
    // against 100 = 10.00%; from db_lirc it would be 500 against 900, a fall.
    Cells("db_lirc", "2024", {{"430100", 500}}, may);
    Cells("db_lir", "2023", {{"430100", 100}}, dec);
    Cells("db_lirc", "2023", {{"430100", 900}}, dec);
    // December 2022 is the base for the previous column: 100 against 80 = 25.00%. The change
    // between the two rates is in points, 10 - 25 = -15.
    Cells("db_lir", "2022", {{"430100", 80}}, dec);
    TAnalysisContext &ctx = usePeriod(Co, QStringLiteral("月份累计"), QStringLiteral("2024年05月"));
    // Without the cumulative flag the table would step back to April 2024 rather than December
    // 2023, and the expectations below would test the wrong periods.
    ASSERT_TRUE(ctx.CumulativeMode);

    const TTextTable t = MakeStateCapitalTable(ctx);
    EXPECT_EQ(t.Body[4], row({"不良资产", "120,000.00", "100,000.00", "20.00%"}));
    EXPECT_EQ(t.Body[10], row({"利润增长率", "10.00%", "25.00%", "-15.00%"}));
}

TEST_P(ExhibitTest, KeyDataBuildersWriteIntoTheReportsWordDocumentOnly)
{
    Cells("db_zich", "2012", {{"100100", 1000}, {"320100", 600}, {"390001", 200}});
    Cells("db_lir", "2012", {{"440100", 100}});
    Use(QStringLiteral("2012年"), {QStringLiteral("2011年")});

    TReportOutput &out = reportOutput();
    TWordWriterSettings suite;
    suite.Soft = QStringLiteral("word");
    suite.Word = QStringLiteral("word.application");
    TTextStyles styles;
    // The builders take no arguments and find the writer in the shared report output, so it has to
    // be installed there, with its document begun, before one of them runs.
    out.WordWriter = std::make_unique<TOutputWord>(suite, styles, out);
    out.WordWriter->BeginDocument(QStringLiteral("报告"), QString());
    // A reference to the live document, so the counts below see blocks that are added later.
    const office::DocxDocument &doc = *out.WordWriter->GetDocument();
    const auto tableCount = [&] {
        int n = 0;
        for (int i = 0; i < doc.blockCount(); ++i)
            n += std::holds_alternative<office::Table>(doc.block(i));
        return n;
    };

    // With the report directed to HTML the Word document must stay without tables, although a Word
    // writer is installed.
    out.ReportToHtml = true;
    BuildAnnualKeyDataTables();
    BuildStateCapitalTables();
    out.ReportToHtml = false;
    EXPECT_EQ(tableCount(), 0);

    // Rows is the body plus one heading line, for example 15 + 1 = 16 for the annual table.
    // FirstName is the first cell below the heading.
    const struct {
        void (*Build)();
        int Rows;
        int Columns;
        const char *FirstName;
    } builders[] = {
        {&BuildAnnualKeyDataTables, 16, 5, "主要会计数据"},
        {&BuildQuarterlyKeyDataTable, 10, 4, "总资产（元）"},
        {&BuildHalfYearKeyDataTable, 13, 4, "流动资产（元）"},
        {&BuildStateCapitalTables, 14, 4, "国有资本保值增值率"},
    };
    for (const auto &b : builders) {
        const int blocks = doc.blockCount();
        b.Build();
        // The table is the fourth block from the end, so each builder has to leave exactly three
        // blocks after it. std::get throws if another kind of block stands there.
        const auto &t = std::get<office::Table>(doc.block(doc.blockCount() - 4));
        EXPECT_GT(doc.blockCount(), blocks) << b.FirstName;
        EXPECT_EQ(t.rowCount(), b.Rows) << b.FirstName;
        EXPECT_EQ(t.columnCount(), b.Columns) << b.FirstName;
        // Cells are counted from 1: row 2, column 1 is the first body row's name, since the
        // heading occupies row 1.
        EXPECT_EQ(t.cell(2, 1).text(), QString::fromUtf8(b.FirstName));
    }
    // One table per builder call in the loop; the two calls made in HTML mode have added none.
    EXPECT_EQ(tableCount(), 4);
}
