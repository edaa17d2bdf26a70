#include "comparison_fixture.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

#include "comparison/comparison_charts.h"
#include "comparison/comparison_grid.h"
#include "comparison/ranking_narrative.h"
#include "indicators/indicator_values.h"

#include <cmath>

TEST(IndustryLevels, SpreadOfTheColumn)
{
    struct Case {
        QList<double> numbers;
        std::array<double, 5> levels;
    } cases[] = {
        {{5, 10, 20}, {5, 7.5, 35.0 / 3, 20, 20}},
        {{-4, 2, 8}, {-4, -4, 2, 8, 8}},
        {{3}, {3, 3, 3, 3, 3}},
        {{4.5, 4.5}, {4.5, 4.5, 4.5, 4.5, 4.5}},
    };
    for (const Case &c : cases) {
        const std::array<double, 5> got = IndustryLevels(c.numbers);
        for (int l = 0; l < 5; ++l)
            EXPECT_NEAR(got[l], c.levels[l], 1e-12) << l;
    }
}

// Each company is named once: of three, the third from the top is the lowest, and only a fourth
// one between them is "然后".
TEST(RankingNarrative, FirstPeriodSentenceToTheCharacter)
{
    const QStringList dates{QStringLiteral("2008年年终")};
    const QString ind = QStringLiteral("流动比率");
    TsingerSQ records{{QStringLiteral("甲"), dates, ind, {10}, 0, {}},
                      {QStringLiteral("乙"), dates, ind, {30}, 0, {}},
                      {QStringLiteral("丙"), dates, ind, {20}, 0, {}}};
    QString text;
    WriteRankingNarrative({records}, text);
    EXPECT_EQ(text, QStringLiteral("     从流动比率来看,2008年年终最高的是乙,其流动比率为30；其次为丙，其流动比率为20；"
                                   "其中最低的是甲，其流动比率为10。!"));
    EXPECT_EQ(RankingParagraphs(text, false).size(), 1);

    records << TCorp{QStringLiteral("丁"), dates, ind, {15}, 0, {}};
    QString four;
    WriteRankingNarrative({records}, four);
    EXPECT_EQ(four, QStringLiteral("     从流动比率来看,2008年年终最高的是乙,其流动比率为30；其次为丙，其流动比率为20；"
                                   "然后为丁，其流动比率为15；其中最低的是甲，其流动比率为10。!"));

    // Two companies say nothing.
    records.remove(2, 2);
    QString none;
    WriteRankingNarrative({records}, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(RankingNarrative, SeveralPeriodsAddTheAverageSentence)
{
    const QStringList dates{QStringLiteral("2012年年终"), QStringLiteral("2011年年终")};
    const QString ind = QStringLiteral("营业收入");
    const QString unit = QStringLiteral("万元");
    TsingerSQ records{{QStringLiteral("甲"), dates, ind, {1, 9}, 5, unit},
                      {QStringLiteral("乙"), dates, ind, {3, 1}, 2, unit},
                      {QStringLiteral("丙"), dates, ind, {2, 3}, 2.5, unit}};
    QString text;
    WriteRankingNarrative({records, records}, text);
    const QString average = QStringLiteral("从2012年年终、2011年年终营业收入的平均值来看，平均值最高的是甲，其营业收入的平均值为5万元；"
                                           "其次为丙，其营业收入的平均值为2.5万元；"
                                           "其中最低的是乙，其营业收入的平均值为2万元。#");
    EXPECT_TRUE(text.contains(QStringLiteral("最高的是乙,其营业收入为3万元")));
    EXPECT_TRUE(text.contains(average)) << text.toStdString();
    const QStringList paragraphs = RankingParagraphs(text, true);
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_TRUE(paragraphs[0].endsWith(average.chopped(1)));
    EXPECT_FALSE(paragraphs[0].contains(u'!'));
}

// A company without a value is ranked with none, not as 0: it is named with N/A after the ranked.
// Nor is one period's value an average of the periods: the company is named with that period's.
TEST(RankingNarrative, CompaniesWithoutAValueAreNamedWithNA)
{
    const QStringList dates{QStringLiteral("2012年03月"), QStringLiteral("2012年年终")};
    const QString ind = QStringLiteral("流动比率");
    const std::nullopt_t none = std::nullopt;
    // The values of the two periods, the average those that are there make.
    const auto corp = [&](const char *Name, std::optional<double> First, std::optional<double> Second) {
        std::optional<double> average;
        if (First || Second)
            average = (First.value_or(0) + Second.value_or(0)) / ((First ? 1 : 0) + (Second ? 1 : 0));
        return TCorp{QString::fromUtf8(Name), dates, ind, {First, Second}, average, {}};
    };
    struct Case {
        TsingerSQ records;
        const char *first;
        const char *average;
    } cases[] = {
        {{corp("甲", 1.5, 1.7), corp("乙", none, 2.3), corp("丙", 0.5, 1.1), corp("丁", 1, 1.4)},
         "2012年03月最高的是甲,其流动比率为1.5；其次为丁，其流动比率为1；其中最低的是丙，其流动比率为0.5；"
         "乙的流动比率为N/A。!",
         "平均值最高的是甲，其流动比率的平均值为1.6；其次为丁，其流动比率的平均值为1.2；其中最低的是丙，"
         "其流动比率的平均值为0.8；乙只有2012年年终有数值，其流动比率为2.3。#"},
        {{corp("甲", 1.5, 1.7), corp("乙", none, 2.3), corp("丙", -0.5, 2.1)},
         "2012年03月最高的是甲,其流动比率为1.5；其中最低的是丙，其流动比率为-0.5；乙的流动比率为N/A。!",
         "平均值最高的是甲，其流动比率的平均值为1.6；其中最低的是丙，其流动比率的平均值为0.8；"
         "乙只有2012年年终有数值，其流动比率为2.3。#"},
        {{corp("甲", 1.5, 1.7), corp("乙", none, 2.3), corp("丙", none, none)},
         "2012年03月只有甲有数值,其流动比率为1.5；乙、丙的流动比率为N/A。!",
         "来看，只有甲有平均值，其流动比率的平均值为1.6；乙只有2012年年终有数值，其流动比率为2.3；"
         "丙的流动比率的平均值为N/A。#"},
        {{corp("甲", none, 1.7), corp("乙", 2.3, none), corp("丙", none, none)},
         "2012年03月只有乙有数值,其流动比率为2.3；甲、丙的流动比率为N/A。!",
         "来看，甲只有2012年年终有数值，其流动比率为1.7；乙只有2012年03月有数值，其流动比率为2.3；"
         "丙的流动比率的平均值为N/A。#"},
        {{corp("甲", none, none), corp("乙", none, none), corp("丙", none, none)}, "2012年03月甲、乙、丙的流动比率均为N/A。!",
         "来看，甲、乙、丙的流动比率的平均值均为N/A。#"},
    };
    for (const Case &c : cases) {
        QString text;
        WriteRankingNarrative({c.records}, text);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.first))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.average))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("的平均值为2.3"))) << text.toStdString();
    }
}

class ComparisonGridTest : public ComparisonDbTest {
protected:
    static int StoredLevelRows()
    {
        return int(Tdm::OpenSQL(QStringLiteral("select count(*) from db_hangyezhibiao")).asInteger(0, 0));
    }
};

TEST_P(ComparisonGridTest, SeveralPeriodsGiveABlockPerIndicator)
{
    TComparisonChoice c{Companies(), Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}),
                        {CurrentRatio(), Revenue()}, true};
    const TComparisonGrid g = ComputeComparisonGrid(c);
    ASSERT_EQ(g.RowCount(), 7);
    ASSERT_EQ(g.ColumnCount(), 5);
    EXPECT_EQ(g.Cells[0], QStringList({QStringLiteral("指标"), QStringLiteral("企业名称"), QStringLiteral("2012年年终"),
                                       QStringLiteral("2011年年终"), QStringLiteral("平均值")}));
    EXPECT_EQ(g.Cells[2], QStringList({QString(), QStringLiteral("宏达精密制造有限公司"), QStringLiteral("2.31"),
                                       QStringLiteral("2.23"), QStringLiteral("2.270")}));
    EXPECT_EQ(g.Cell(4, 0), QStringLiteral("营业收入"));
    EXPECT_EQ(g.Cell(6, 2), QStringLiteral("37094.40"));
    // The sample's 2011 revenue, kept as 主营业务收入 and stored as 营业收入 by the loader.
    EXPECT_EQ(g.Cell(4, 3), QStringLiteral("20000.00"));
    EXPECT_EQ(analysisContext().ComparePeriodCount, 2);
    EXPECT_EQ(analysisContext().PeriodKindWord, QStringLiteral("年"));
    // A formula indicator is chosen: the ranking text covers both indicators with both sentences.
    EXPECT_EQ(g.RankingText.count(u'!'), 2);
    EXPECT_EQ(g.RankingText.count(u'#'), 2);
    EXPECT_TRUE(g.RankingText.startsWith(QStringLiteral("     从流动比率来看,2012年年终最高的是宏达精密制造有限公司,其流动比率为2.31")))
        << g.RankingText.toStdString();
    EXPECT_EQ(StoredLevelRows(), 0);

    // Ascending by the first period in the second block: rows 4 to 6 only.
    TComparisonGrid sorted = g;
    const TSortTarget t = SortTargetOf(1, 5, 2, 3);
    EXPECT_EQ(t.BlockRow, 4);
    ASSERT_TRUE(SortComparisonGrid(sorted, t, 3, false));
    EXPECT_EQ(sorted.Cells.mid(0, 4), g.Cells.mid(0, 4));
    EXPECT_EQ(sorted.Cell(4, 0), QStringLiteral("营业收入"));
    EXPECT_EQ(sorted.Cell(4, 1), QStringLiteral("宏达精密制造有限公司"));
    EXPECT_EQ(sorted.Cell(6, 1), QStringLiteral("东方重工股份有限公司"));
}

TEST_P(ComparisonGridTest, GrowthModeLeavesPeriodsWithoutAnEarlierYearOut)
{
    TComparisonChoice c{Companies(), Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}), {Revenue()},
                        false};
    const TComparisonGrid g = ComputeComparisonGrid(c);
    EXPECT_EQ(g.Cells[2], QStringList({QString(), QStringLiteral("宏达精密制造有限公司"), QStringLiteral("30.41"),
                                       QStringLiteral("N/A"), QStringLiteral("30.410")}));
    EXPECT_TRUE(g.RankingText.isEmpty());
}

TEST_P(ComparisonGridTest, OnePeriodShowsAndStoresTheIndustryLevels)
{
    TComparisonChoice c{Companies(), Periods({QStringLiteral("2012年年终")}), {CurrentRatio(), Revenue()}, true};
    const TComparisonGrid g = ComputeComparisonGrid(c);
    ASSERT_EQ(g.RowCount(), 9);
    ASSERT_EQ(g.ColumnCount(), 3);
    EXPECT_EQ(g.Cell(4, 0), QStringLiteral("较差"));
    EXPECT_EQ(g.Cell(8, 0), QStringLiteral("优秀"));
    // 1.61, 2.31, 1.09: mean 1.67; below 1.35 and 1.09; above 2.31.
    QStringList column;
    for (int r = 4; r <= 8; ++r)
        column << g.Cell(r, 1);
    EXPECT_EQ(column, QStringList({QStringLiteral("1.090"), QStringLiteral("1.350"), QStringLiteral("1.670"),
                                   QStringLiteral("2.310"), QStringLiteral("2.310")}));
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select Fd_code, Fd_date, Fd_comcode, Fd_name, Fd_month3 from db_hangyezhibiao order by Fd_code"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.asString(0, 0), QStringLiteral("401003"));
    EXPECT_EQ(rows.asString(1, 0), QStringLiteral("600002"));
    EXPECT_EQ(rows.asString(1, 1), QStringLiteral("2012"));
    EXPECT_EQ(rows.asString(1, 2), QString());
    EXPECT_EQ(rows.asString(1, 3), QStringLiteral("流动比率"));
    EXPECT_NEAR(rows.asFloat(1, 4), (1.61 + 2.31 + 1.09) / 3, 1e-9);
    // Every single-period computation appends.
    ComputeComparisonGrid(c);
    EXPECT_EQ(StoredLevelRows(), 4);

    // Descending: the company rows and 较差 .. 良好 move, 优秀 stays last; "N/A" sorts last.
    TComparisonGrid sorted = g;
    sorted.Cells[1][1] = QStringLiteral("N/A");
    ASSERT_TRUE(SortComparisonGrid(sorted, SortTargetOf(0, 1, 0, 3), 3, true));
    QStringList names;
    for (int r = 1; r < sorted.RowCount(); ++r)
        names << sorted.Cell(r, 0);
    EXPECT_EQ(names, QStringList({QStringLiteral("宏达精密制造有限公司"), QStringLiteral("良好"), QStringLiteral("平均"),
                                  QStringLiteral("较低"), QStringLiteral("较差"), QStringLiteral("东方重工股份有限公司"),
                                  QStringLiteral("华信机械有限公司"), QStringLiteral("优秀")}));
    ASSERT_TRUE(SortComparisonGrid(sorted, SortTargetOf(0, 1, 0, 3), 3, false));
    EXPECT_EQ(sorted.Cell(7, 0), QStringLiteral("华信机械有限公司"));
    EXPECT_EQ(sorted.Cell(8, 0), QStringLiteral("优秀"));

    // The filter: "> 1.5" drops the companies at or below it and the "N/A" row.
    const std::optional<QStringList> dropped = FilteredOutNames(sorted, SortTargetOf(0, 1, 1, 3), 3, QStringLiteral(">"), 1.5);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->contains(QStringLiteral("东方重工股份有限公司")));
    EXPECT_TRUE(dropped->contains(QStringLiteral("华信机械有限公司")));
    EXPECT_FALSE(dropped->contains(QStringLiteral("宏达精密制造有限公司")));
    // A name column is no number: refused.
    TSortTarget names0{0, 0};
    EXPECT_FALSE(FilteredOutNames(sorted, names0, 3, QStringLiteral(">"), 1.5));
}

// The peers keep year ends only: in March they have no statements, so no ratio, amount or
// difference of theirs is 0 (a divisor of 0, an item not there). Their cells read N/A, the levels
// and the ranking are those of the one company with figures, an average over several periods is
// that of the periods with figures, and the charts draw no point for them.
TEST_P(ComparisonGridTest, PeersWithoutStatementsInAPeriodHaveNoFigures)
{
    const TComparisonIndicator debtRatio{QStringLiteral("资产负债率"), QStringLiteral("600004"), QStringLiteral("yunsuan")};
    const TComparisonIndicator margin{QStringLiteral("营业利润率"), QStringLiteral("600008"), QStringLiteral("yunsuan")};
    const TComparisonIndicator workingCapital{QStringLiteral("营运资本"), QStringLiteral("600014"), QStringLiteral("yunsuan")};
    const QList<TComparisonIndicator> indicators{CurrentRatio(), debtRatio, margin, workingCapital, Revenue()};
    const TComparisonChoice march{Companies(), Periods({QStringLiteral("2012年03月")}), indicators, true};
    TComparisonCells cells(march.Periods);
    const TComparisonGrid g = ComputeComparisonGrid(march, analysisContext(), &cells);
    ASSERT_EQ(g.RowCount(), 3 + 1 + 5);
    for (int i = 1; i <= indicators.size(); ++i) {
        const QString own = g.Cell(1, i);
        ASSERT_TRUE(CellNumber(own)) << own.toStdString();
        EXPECT_NE(*CellNumber(own), 0) << i;
        EXPECT_EQ(g.Cell(2, i), QStringLiteral("N/A")) << i;
        EXPECT_EQ(g.Cell(3, i), QStringLiteral("N/A")) << i;
        for (int level = 4; level <= 8; ++level)
            EXPECT_EQ(g.Cell(level, i), FormatFloat(QStringLiteral("0.000"), *CellNumber(own))) << i << " " << level;
    }
    const dataset::DataSet stored = Tdm::OpenSQL(
        QStringLiteral("select Fd_month3 from db_hangyezhibiao where Fd_code = ?"), {CurrentRatio().Code});
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_NEAR(stored.asFloat(0, 0), *CellNumber(g.Cell(1, 1)), 1e-9);
    EXPECT_TRUE(g.RankingText.contains(QStringLiteral("2012年03月只有华信机械有限公司有数值,其流动比率为") + g.Cell(1, 1)
                                       + QStringLiteral("；宏达精密制造有限公司、东方重工股份有限公司的流动比率为N/A。!")))
        << g.RankingText.toStdString();

    // The charts of the same cells, and of cells read anew, have no point for the peers.
    for (bool shared : {true, false}) {
        TComparisonCharts charts(march);
        if (shared)
            charts.SetCellText([&cells](const TComparisonIndicator &I, const QString &Co, const QList<TComparisonPeriod> &P,
                                        int K, TComparisonMode M) { return cells.Text(I, Co, P, K, M); });
        for (const TComparisonChartData &d : charts.Rebuild()) {
            ASSERT_EQ(d.Data.size(), 3) << "a series per company";
            for (int peer : {1, 2})
                for (double v : d.Data[peer])
                    EXPECT_TRUE(std::isnan(v)) << d.Title.toStdString();
            for (double v : d.Data[0])
                EXPECT_FALSE(std::isnan(v)) << d.Title.toStdString();
        }
    }

    // With the year end beside March, a peer has the year end's figure alone: named with it, not as
    // an average of the two periods.
    const TComparisonChoice both{Companies(), Periods({QStringLiteral("2012年年终"), QStringLiteral("2012年03月")}),
                                 {CurrentRatio()}, true};
    const TComparisonGrid b = ComputeComparisonGrid(both);
    EXPECT_EQ(b.Cells[2], QStringList({QString(), QStringLiteral("宏达精密制造有限公司"), QStringLiteral("2.31"),
                                       QStringLiteral("N/A"), QStringLiteral("2.310")}));
    EXPECT_TRUE(b.RankingText.contains(QStringLiteral("宏达精密制造有限公司只有2012年年终有数值，其流动比率为2.31")))
        << b.RankingText.toStdString();
    EXPECT_FALSE(b.RankingText.contains(QStringLiteral("其流动比率的平均值为2.31"))) << b.RankingText.toStdString();
}

// 华信's 2012 应收账款 came without a number while its 流动资产合计 was typed: the item, the days
// averaged over it and the days summed from those are N/A for 华信 alone, on the cells the window
// keeps and on cells read anew (the item as its per cent of total assets); the levels, the stored
// row and the ranking are the peers'.
TEST_P(ComparisonGridTest, AnItemWithoutANumberIsLeftOutOfTheLevelsAndTheRanking)
{
    const TComparisonIndicator receivable{QStringLiteral("应收账款"), QStringLiteral("113904"), QStringLiteral("zich")};
    const TComparisonIndicator days{QStringLiteral("试算690012"),
                                    Indicator(QStringLiteral("690012"), QStringLiteral("N*113904@db_zich<basep>P/(M*401003@db_lir<basep>)")),
                                    QStringLiteral("yunsuan")};
    const TComparisonIndicator cycle{
        QStringLiteral("试算690013"),
        Indicator(QStringLiteral("690013"), QStringLiteral("N*115001@db_zich<basep>P/(M*401504@db_lir<basep>)"
                                                           "+N*113904@db_zich<basep>P/(M*401003@db_lir<basep>)")),
        QStringLiteral("yunsuan")};
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100001' and fd_date = '2012' and fd_code = '113904'");
    SaveSnapshot(TSnapshotKind::Actual, QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), Codes()));
    const QList<TComparisonPeriod> year = Periods({QStringLiteral("2012年年终")});
    for (const QList<TComparisonIndicator> &chosen : {QList<TComparisonIndicator>{days, cycle, CurrentRatio()},
                                                       QList<TComparisonIndicator>{receivable}}) {
        for (const bool kept : {true, false}) {
            Tdm::ExecSQL(QStringLiteral("delete from db_hangyezhibiao"));
            TComparisonCells cells(year);
            const TComparisonGrid g = ComputeComparisonGrid({Companies(), year, chosen, true}, analysisContext(),
                                                            kept ? &cells : nullptr);
            ASSERT_EQ(g.RowCount(), 3 + 1 + 5);
            for (int i = 1; i <= chosen.size(); ++i) {
                const TComparisonIndicator &indicator = chosen[i - 1];
                SCOPED_TRACE(indicator.Name.toStdString() + (kept ? " kept" : " anew"));
                const std::optional<double> peer2 = CellNumber(g.Cell(2, i)), peer3 = CellNumber(g.Cell(3, i));
                ASSERT_TRUE(peer2 && peer3);
                if (indicator.Code == CurrentRatio().Code) {
                    EXPECT_NE(g.Cell(1, i), QStringLiteral("N/A"));
                    continue;
                }
                EXPECT_EQ(g.Cell(1, i), QStringLiteral("N/A"));
                EXPECT_EQ(g.Cell(8, i), FormatFloat(QStringLiteral("0.000"), std::max(*peer2, *peer3)));
                EXPECT_EQ(g.Cell(6, i), FormatFloat(QStringLiteral("0.000"), (*peer2 + *peer3) / 2));
                const dataset::DataSet stored = Tdm::OpenSQL(
                    QStringLiteral("select Fd_month3 from db_hangyezhibiao where Fd_code = ?"), {indicator.Code});
                ASSERT_EQ(stored.rowCount(), 1);
                EXPECT_NEAR(stored.asFloat(0, 0), (*peer2 + *peer3) / 2, 1e-6);
                // The ranking is told of formula indicators.
                if (IsFormulaKind(indicator.Kind)) {
                    EXPECT_TRUE(g.RankingText.contains(QStringLiteral("华信机械有限公司的") + indicator.Name + QStringLiteral("为N/A")))
                        << g.RankingText.toStdString();
                }
            }
        }
    }
    // Growth and per cent of the item have no figure either.
    for (const TComparisonMode mode : {TComparisonMode::Percent, TComparisonMode::Growth})
        EXPECT_EQ(ComparisonCellText(receivable, QStringLiteral("100001"),
                                     Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}), 0, mode),
                  QStringLiteral("N/A"));
}

// A total 华信 never stored in 2012 over items all given (流动资产合计, or 资产总计 beside its stored
// 负债合计 and 所有者权益) gives no figure, nor does what is built on it: a ratio over it, an average
// balance whose end it is. Those cells read N/A for 华信 alone; the average of several periods is
// that of the other year, and the levels, the stored row and the ranking are the peers'. The control
// states every figure.
TEST_P(ComparisonGridTest, ATotalNeverStoredIsLeftOutOfTheAveragesLevelsAndRanking)
{
    const TComparisonIndicator workingCapital{QStringLiteral("营运资本"), QStringLiteral("600014"), QStringLiteral("yunsuan")};
    const TComparisonIndicator assetTurnover{QStringLiteral("总资产周转率"), QStringLiteral("600015"), QStringLiteral("yunsuan")};
    const TComparisonIndicator receivableDays{QStringLiteral("试算690014"), QStringLiteral("690014"), QStringLiteral("yunsuan")};
    const QList<TComparisonIndicator> chosen{CurrentRatio(), workingCapital, assetTurnover, receivableDays};
    const struct {
        const char *Name;
        const char *Total; // deleted from 华信's 2012 balance sheet, or none
        QList<bool> Absent; // by indicator, for 华信 in 2012
    } cases[] = {
        {"control", nullptr, {false, false, false, false}},
        {"流动资产合计", "110100", {true, true, false, false}},
        // A balance sheet without its 资产总计 still ends the average of its receivables.
        {"资产总计", "100100", {false, false, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Total) {
            // Each case on the sample as loaded: the total deleted before is back.
            TearDown();
            SetUp();
            Tdm::ExecSQL("delete from db_zich where fd_comcode = '100001' and fd_date = '2012' and fd_code = ?",
                         {QString::fromLatin1(c.Total)});
            SaveSnapshot(TSnapshotKind::Actual, QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), Codes()));
        }
        Indicator(receivableDays.Code, QStringLiteral("N*113904@db_zich<basep>P/(M*401003@db_lir<basep>)"));
        Tdm::ExecSQL(QStringLiteral("delete from db_hangyezhibiao"));
        const QList<TComparisonPeriod> year = Periods({QStringLiteral("2012年年终")});
        TComparisonCells cells(year);
        const TComparisonGrid one = ComputeComparisonGrid({Companies(), year, chosen, true}, analysisContext(), &cells);
        const TComparisonGrid two = ComputeComparisonGrid(
            {Companies(), Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}), chosen, true});
        ASSERT_EQ(one.RowCount(), 3 + 1 + 5);
        ASSERT_EQ(two.RowCount(), 3 * 4 + 1);
        for (int i = 1; i <= chosen.size(); ++i) {
            const TComparisonIndicator &indicator = chosen[i - 1];
            SCOPED_TRACE(indicator.Name.toStdString());
            const bool absent = c.Absent[i - 1];
            const std::optional<double> own = CellNumber(one.Cell(1, i));
            const std::optional<double> peer2 = CellNumber(one.Cell(2, i)), peer3 = CellNumber(one.Cell(3, i));
            ASSERT_TRUE(peer2 && peer3);
            EXPECT_EQ(one.Cell(1, i) == QStringLiteral("N/A"), absent) << one.Cell(1, i).toStdString();
            EXPECT_EQ(!own, absent);
            // The levels and the row stored of them are of the figures there are.
            const double mean = absent ? (*peer2 + *peer3) / 2 : (own.value_or(0) + *peer2 + *peer3) / 3;
            EXPECT_EQ(one.Cell(6, i), FormatFloat(QStringLiteral("0.000"), mean));
            const dataset::DataSet stored =
                Tdm::OpenSQL(QStringLiteral("select Fd_month3 from db_hangyezhibiao where Fd_code = ?"), {indicator.Code});
            ASSERT_EQ(stored.rowCount(), 1);
            EXPECT_NEAR(stored.asFloat(0, 0), mean, 1e-6);
            EXPECT_EQ(one.RankingText.contains(QStringLiteral("华信机械有限公司的") + indicator.Name + QStringLiteral("为N/A")),
                      absent)
                << one.RankingText.toStdString();
            // Over two years 华信's average is its 2011 figure alone.
            const QStringList &row = two.Cells[(i - 1) * 3 + 1];
            EXPECT_EQ(row[2] == QStringLiteral("N/A"), absent) << row[2].toStdString();
            const std::optional<double> y2011 = CellNumber(row[3]);
            ASSERT_TRUE(y2011);
            if (absent) {
                EXPECT_EQ(row[4], FormatFloat(QStringLiteral("0.000"), *y2011));
            }
        }
    }
}

// A formula indicator's items are read for all the companies at once: a thousand companies on a
// server cost a round trip per item and period, not per company.
TEST_P(ComparisonGridTest, TheGridsStatementsDoNotGrowWithItsCompanies)
{
    appserver::Database &db = appserver::AppServer::database();
    const auto statementsFor = [&](const QList<TComparisonCompany> &Companies) {
        TComparisonChoice c{Companies, Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}),
                            {CurrentRatio(), Revenue()}, true};
        // As the window computes it: the cells kept for its charts.
        TComparisonCells cells(c.Periods);
        const quint64 before = db.statementsSent();
        const TComparisonGrid g = ComputeComparisonGrid(c, analysisContext(), &cells);
        EXPECT_EQ(g.RowCount(), 2 * Companies.size() + 1);
        return db.statementsSent() - before;
    };
    EXPECT_EQ(statementsFor(Companies()), statementsFor(Companies().mid(0, 2)));
}

// The items a grid's formulas read are read in one statement before its cells: formula indicators
// of more items cost no statement more; each cell is the one computed alone.
TEST_P(ComparisonGridTest, TheGridsStatementsDoNotGrowWithItsFormulasItems)
{
    appserver::Database &db = appserver::AppServer::database();
    const QList<TComparisonPeriod> periods = Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")});
    const QList<TComparisonIndicator> more{
        CurrentRatio(),
        {QStringLiteral("资产负债率"), QStringLiteral("600004"), QStringLiteral("yunsuan")},
        {QStringLiteral("营业毛利率"), QStringLiteral("600007"), QStringLiteral("yunsuan")},
        {QStringLiteral("营业利润率"), QStringLiteral("600008"), QStringLiteral("yunsuan")}};
    const auto grid = [&](const QList<TComparisonIndicator> &Indicators, quint64 &Sent) {
        TComparisonChoice c{Companies(), periods, Indicators, true};
        TComparisonCells cells(c.Periods);
        const quint64 before = db.statementsSent();
        const TComparisonGrid g = ComputeComparisonGrid(c, analysisContext(), &cells);
        Sent = db.statementsSent() - before;
        return g;
    };
    // Two indicators, one on each statement table, then four of more items on the same two; the first
    // grid also reads what is read once a database (the statements' templates).
    quint64 two = 0, four = 0;
    grid({more[0], more[3]}, two);
    grid({more[0], more[3]}, two);
    const TComparisonGrid g = grid(more, four);
    EXPECT_EQ(four, two);
    const int C = int(Companies().size());
    for (int i = 0; i < more.size(); ++i)
        for (int j = 0; j < C; ++j)
            for (int k = 0; k < periods.size(); ++k)
                EXPECT_EQ(g.Cell(i * C + j + 1, k + 2),
                          ComparisonCellText(more[i], Companies()[j].Code, periods, k, TComparisonMode::Plain))
                    << i << " " << j << " " << k;
    EXPECT_NE(g.Cell(2 * C + 1, 2), QStringLiteral("N/A"));
}

// The formulas of a grid's formula indicators are read in one statement before its cells: the
// cells read as they do when each formula is read alone, a code without a formula included.
TEST_P(ComparisonGridTest, TheFormulasOfAGridAreReadAtOnce)
{
    appserver::Database &db = appserver::AppServer::database();
    const QList<TComparisonIndicator> indicators{
        CurrentRatio(),
        {QStringLiteral("资产负债率"), QStringLiteral("600004"), QStringLiteral("yunsuan")},
        {QStringLiteral("营运资本"), QStringLiteral("600014"), QStringLiteral("yunsuan")},
        {QStringLiteral("无此指标"), QStringLiteral("699999"), QStringLiteral("yunsuan")}};
    const QList<TComparisonPeriod> periods = Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")});
    const auto texts = [&](bool Ahead, quint64 &Sent) {
        TComparisonCells cells(periods);
        cells.ReadAhead({QStringLiteral("100001")});
        if (Ahead)
            cells.ReadFormulasAhead(indicators);
        const quint64 before = db.statementsSent();
        QStringList out;
        for (const TComparisonIndicator &i : indicators)
            for (int k = 0; k < periods.size(); ++k)
                out << cells.Text(i, QStringLiteral("100001"), periods, k, TComparisonMode::Plain);
        Sent = db.statementsSent() - before;
        return out;
    };
    quint64 alone = 0, ahead = 0;
    const QStringList one = texts(false, alone);
    EXPECT_EQ(texts(true, ahead), one);
    EXPECT_NE(one[0], QStringLiteral("N/A"));
    // The three formulas found are not read again; the missing one is asked for alone.
    EXPECT_EQ(alone - ahead, 3u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ComparisonGridTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// A database of the version before the industry levels gets their table on upgrade.
TEST_P(ComparisonGridTest, AnOlderDatabaseGetsTheLevelTable)
{
    m_db->rewindAndRestart(11);
    TComparisonChoice c{Companies(), Periods({QStringLiteral("2012年年终")}), {CurrentRatio()}, true};
    ComputeComparisonGrid(c);
    EXPECT_EQ(StoredLevelRows(), 1);
}
