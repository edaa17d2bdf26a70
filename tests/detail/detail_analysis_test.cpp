// The detail-table analysis: the item choice by rule, the walk with its numbering, the item
// sections on the sample company, the composition sentence and table, and the gross margins.
#include "detail_fixture.h"

#include "detail/composition_builder.h"
#include "detail/detail_analysis.h"
#include "shell/data_module.h"
#include "statement_rows.h"

namespace {

// A node of a test company's item tree.
void TreeRow(const char *Table, int Self, int Parent, const char *Code, const char *Name, const char *Checked = "a")
{
    Tdm::ExecSQL(QStringLiteral("insert into %1 (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, fd_comcode, "
                                "Fd_checked) values (?, ?, ?, ?, '1', 'T100', ?)")
                     .arg(QLatin1String(Table)),
                 {Self, Parent, QString::fromUtf8(Code), QString::fromUtf8(Name), QString::fromLatin1(Checked)});
}

// Year-end values of 2012 (current) and 2011 (comparison) of a test company's item.
void Values(const char *Table, const char *Code, double Current, double Previous)
{
    insertStatementRow({Table, "T100", "2012", Code, Code, {{"fd_year", Current}}});
    insertStatementRow({Table, "T100", "2011", Code, Code, {{"fd_year", Previous}}});
}

void Rule(int Code, const char *Setting, int Flag)
{
    Tdm::ExecSQL(QStringLiteral("insert into db_BaoGaoSheZhi (Fd_Code, Fd_name, Fd_SheZhi, Fd_MoRen, fd_comcode, Flag) "
                                "values (?, ?, ?, '0', 'T100', ?)"),
                 {QString::number(Code), QStringLiteral("规则%1").arg(Code), QString::fromLatin1(Setting), Flag});
}

// The first data row of a chart request (long doubles compare badly inside Qt's lists).
QList<double> FirstRow(const TChartRequest &Request)
{
    QList<double> row;
    for (long double v : Request.Data.value(0))
        row << double(v);
    return row;
}

class DetailAnalysisTest : public DetailDbTest {
protected:
    // A test company T100, year ends 2012 against 2011.
    void TestCompany()
    {
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = QStringLiteral("T100");
        ctx.CurCorpName = QStringLiteral("测试公司");
        ctx.FillPeriods(QStringLiteral("年终"), QStringLiteral("2012年"), {QStringLiteral("2011年")});
        CacheGroupStatements({QStringLiteral("T100")}, false);
    }
    TDetailRun Run(const QString &Level = QStringLiteral("3"), bool Gross = false)
    {
        return TDetailRun{m_writer, analysisContext(), Level, Gross};
    }
    RecordingWriter m_writer;
};

TEST_P(DetailAnalysisTest, EachRuleKindChoosesItsChildren)
{
    // Shares of the parent (100): .5, .3, .15, .05; growths .25, 0, none (no previous value), −.5.
    Values("Db_GuanLiFY", "414502", 100, 80);
    Values("Db_GuanLiFY", "a", 50, 40);
    Values("Db_GuanLiFY", "b", 30, 30);
    Values("Db_GuanLiFY", "c", 15, 0);
    Values("Db_GuanLiFY", "d", 5, 10);
    Values("Db_GuanLiFY", "e", 15, 10);
    Values("Db_GuanLiFY", "f", 11, 10);
    Values("Db_GuanLiFY", "g", 8, 10);
    TestCompany();
    const QStringList children{"a", "b", "c", "d"};
    const struct {
        QString parent;
        int kind;
        double setting;
        QStringList codes;
        QStringList chosen;
    } cases[] = {
        {"414502", 0, 2, children, {"a", "b"}},
        {"414502", 0, 2.5, children, {"a", "b"}}, // halves to even
        {"414502", 1, 20, children, {"a", "b"}},  // more than 20% of the total item
        {"414502", 2, 2, children, {"a", "b"}},
        {"414502", 3, 2, children, {"c", "d"}},   // the slowest, from the smallest up
        {"414502", 4, 10, children, {"a"}},
        {"414502", 5, 0, children, {"d"}},        // no previous value is never chosen
        {"414502", 6, 20, children, {"a", "b"}},
        {"414502", 7, 20, children, {"d", "c"}},
        {"414502", 9, 20, children, {}},
        {"414502", 3, 2, {"e", "f", "g"}, {"g", "f"}},
        // At the top a share rule has no parent value and keeps every child.
        {"", 0, 1, children, children},
        {"", 1, 90, children, children},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.kind).arg(c.setting).toStdString());
        EXPECT_EQ(SelectDetailItems(c.codes, c.parent, c.setting, c.kind, "db_guanlify_list", Run()), c.chosen);
    }
}

TEST_P(DetailAnalysisTest, TheWalkMergesTheRulesAndNumbersPerParent)
{
    TreeRow("Db_common_list", 10, 0, "X1", "甲类");
    TreeRow("Db_common_list", 11, 10, "X11", "甲一");
    TreeRow("Db_common_list", 12, 10, "X12", "甲二");
    TreeRow("Db_common_list", 13, 10, "X13", "甲三");
    TreeRow("Db_common_list", 14, 10, "X14", "甲四", "");
    TreeRow("Db_common_list", 20, 0, "X2", "乙类");
    TreeRow("Db_common_list", 21, 11, "X111", "甲一一");
    Values("Db_common", "X1", 100, 90);
    Values("Db_common", "X11", 60, 40);
    Values("Db_common", "X12", 30, 30);
    Values("Db_common", "X13", 10, 20);
    Values("Db_common", "X2", 5, 10);
    TestCompany();

    // No rule: every ticked child down to level 2, numbered under its own parent.
    TDetailChoice all = CollectDetailItems("db_common_list", Run());
    EXPECT_EQ(all.ItemCodes, QStringList({"X1", "X11", "X12", "X13", "X2"}));
    EXPECT_EQ(all.ItemNumbers, QStringList({"    1.", "    （1）", "    （2）", "    （3）", "    2."}));
    EXPECT_EQ(CollectDetailItems("db_common_list", Run("2")).ItemCodes, QStringList({"X1", "X2"}));
    EXPECT_EQ(CollectDetailItems("db_common_list", Run("4")).ItemCodes.size(), 6);
    EXPECT_TRUE(CollectDetailItems("db_common_list", Run("高")).ItemCodes.isEmpty());

    // The fastest-growing one and those below 20: the union, first rule's codes first.
    Rule(2, "1", 1);
    Rule(7, "20", 1);
    Rule(0, "1", 0); // switched off
    TDetailChoice ruled = CollectDetailItems("db_common_list", Run());
    EXPECT_EQ(ruled.ItemCodes, QStringList({"X1", "X11", "X13", "X2"}));
    EXPECT_EQ(ruled.ItemNumbers, QStringList({"    1.", "    （1）", "    （2）", "    2."}));

    // The full-report mark switches every rule off.
    Tdm::ExecSQL("update db_BaoGaoSheZhi set Fd_checked = 'a' where fd_comcode = 'T100' and Fd_Code = '0'");
    EXPECT_EQ(CollectDetailItems("db_common_list", Run()).ItemCodes.size(), 5);

    // A rule whose setting is no number stops the analysis.
    Tdm::ExecSQL("update db_BaoGaoSheZhi set Fd_checked = '', Fd_SheZhi = 'x' where fd_comcode = 'T100' and Fd_Code = '2'");
    EXPECT_ANY_THROW(AnalyseDetailTable("db_common_list", Run()));
}

TEST(DetailHeadings, NumbersByLevel)
{
    EXPECT_EQ(DetailHeadingNumber(1, 3), "    3.");
    EXPECT_EQ(DetailHeadingNumber(2, 1), "    （1）");
    EXPECT_EQ(DetailHeadingNumber(3, 12), "      12）");
    EXPECT_EQ(DetailHeadingNumber(4, 2), "    〈2〉");
    EXPECT_EQ(DetailHeadingNumber(5, 2), "      2〉");
    EXPECT_EQ(DetailHeadingNumber(6, 2), "2  ");
}

TEST_P(DetailAnalysisTest, ItemSectionsOfTheSampleWriteChangeCompositionChartsAndTable)
{
    Periods("年终", "2012年", {"2011年", "2010年"});
    AnalyseDetailItem("p01", "db_lirf_list", "    1.", Run());
    ASSERT_EQ(m_writer.Calls.size(), 8) << m_writer.Calls.join('\n').toStdString();
    EXPECT_EQ(m_writer.Calls[0], "H3:    1.数控机床收入分析");
    EXPECT_EQ(m_writer.Calls[1], "L:数控机床收入变化分析");
    EXPECT_TRUE(m_writer.Calls[2].startsWith("P:华信机械有限公司")) << m_writer.Calls[2].toStdString();
    EXPECT_TRUE(m_writer.Calls[2].contains("数控机床收入"));
    EXPECT_EQ(m_writer.Calls[3], "C:数控机床收入增减变化图");
    EXPECT_EQ(m_writer.Calls[4], "L:数控机床收入构成分析");
    EXPECT_EQ(m_writer.Calls[5],
              "P:在数控机床收入中，数控机床国内收入为9,800.00万元，占数控机床收入的比例为71.01%，占比下降1.16个百分点；"
              "数控机床出口收入为4,000.00万元，占数控机床收入的比例为28.99%，占比上升1.16个百分点。");
    EXPECT_EQ(m_writer.Calls[6], "C:数控机床收入构成图");
    EXPECT_EQ(m_writer.Calls[7], "W:数控机床收入明细构成表---单位(万元)");
    ASSERT_EQ(Charts.size(), 2);
    EXPECT_EQ(Charts[0].Labels, QStringList({"2010年", "2011年", "2012年"}));
    EXPECT_EQ(FirstRow(Charts[0]), QList<double>({10000, 11500, 13800}));
    EXPECT_EQ(Charts[0].SeriesNames, QStringList({"数控机床收入"}));
    EXPECT_EQ(Charts[0].Kind, 0);
    EXPECT_EQ(Charts[1].Labels, QStringList({"数控机床国内收入", "数控机床出口收入"}));
    EXPECT_EQ(FirstRow(Charts[1]), QList<double>({9800, 4000}));
    EXPECT_EQ(Charts[1].Kind, 5);
    EXPECT_TRUE(Charts[1].View3D);
    const RecordingWriter::WideTable &table = m_writer.Tables.at(0);
    EXPECT_EQ(table.Headers, QStringList({"项目", "2012年", "2011年", "差额", "增减率"}));
    EXPECT_EQ(table.SubHeaders, QStringList({"实际数", "占合计", "实际数", "占合计"}));
    EXPECT_EQ(table.GroupWidth, 2);
    ASSERT_EQ(table.Data.rowCount(), 3);
    EXPECT_EQ(table.Row(0), QStringList({"数控机床国内收入", "9,800.00", "71.01%", "8,300.00", "72.17%", "1,500.00", "18.07%"}));
    EXPECT_EQ(table.Row(1), QStringList({"数控机床出口收入", "4,000.00", "28.99%", "3,200.00", "27.83%", "800.00", "25.00%"}));
    EXPECT_EQ(table.Row(2), QStringList({"合计", "13,800.00", "100.00%", "11,500.00", "100.00%", "2,300.00", "20.00%"}));

    // A period-expense total has no heading and change of its own: its composition heading
    // carries the number.
    m_writer.Calls.clear();
    AnalyseDetailItem("414502", "db_lirf_list", "    5.", Run());
    EXPECT_EQ(m_writer.Calls.value(0), "H3:    5.管理费用构成分析");
    EXPECT_TRUE(m_writer.Calls.value(1).startsWith("P:在管理费用中，管理人员工资为820.00万元"));
    EXPECT_EQ(m_writer.Calls.mid(2), QStringList({"C:管理费用构成图", "W:管理费用明细构成表---单位(万元)"}));

    // An item without a row, or without values, gets its heading alone; without the switches no
    // chart and no table.
    m_writer.Calls.clear();
    AnalyseDetailItem("p99", "db_lirf_list", "    9.", Run());
    EXPECT_EQ(m_writer.Calls, QStringList({"H3:    9.分析"}));
    m_writer.Calls.clear();
    for (int k : {96, 97})
        analysisContext().ChartEnabled[k].clear();
    analysisContext().TableEnabled[48].clear();
    AnalyseDetailItem("p02", "db_lirf_list", "    2.", Run());
    EXPECT_EQ(m_writer.Calls.size(), 2);
    EXPECT_EQ(m_writer.Calls.value(0), "H3:    2.通用机械收入分析");
}

TEST_P(DetailAnalysisTest, CompositionTableLeavesOutTheTotalChildAndTellsNA)
{
    Values("Db_common", "Y", 50, 0);
    TestCompany();
    DetailCompositionTable(m_writer, "其他费用", "Y", "db_common", {30, 20, 50}, {0, 10, 10}, {"1、甲费", "乙费(含税)", "合计"},
                           analysisContext());
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    const RecordingWriter::WideTable &t = m_writer.Tables[0];
    EXPECT_EQ(t.Title, "其他费用明细构成表---单位(万元)");
    ASSERT_EQ(t.Data.rowCount(), 3);
    EXPECT_EQ(t.Row(0), QStringList({"甲费", "30.00", "60.00%", "0.00", "N/A", "30.00", "N/A"}));
    EXPECT_EQ(t.Row(1), QStringList({"乙费", "20.00", "40.00%", "10.00", "N/A", "10.00", "100.00%"}));
    EXPECT_EQ(t.Row(2), QStringList({"合计", "50.00", "100.00%", "0.00", "N/A", "50.00", "N/A"}));
}

TEST(CompositionBuilder, TellsSharesLargestFirstAndHowTheyMoved)
{
    NumberSettings numbers;
    TGouChen builder(numbers);
    builder.SetWholeName("管理费用");
    builder.SetNames({"折旧", "工资"});
    builder.SetCurrentValues({80, 120});
    builder.SetPreviousValues({90, 110});
    builder.SetCurrentTotal(200);
    builder.SetPreviousTotal(200);
    QString text;
    builder.Generate(text);
    EXPECT_EQ(text, "在管理费用中，工资为120.00万元，占管理费用的比例为60.00%，占比上升5.00个百分点；"
                    "折旧为80.00万元，占管理费用的比例为40.00%，占比下降5.00个百分点。");

    // A falling share of a negative amount keeps its sign; an unchanged share says nothing more.
    builder.SetNames({"收益"});
    builder.SetCurrentValues({-20});
    builder.SetPreviousValues({-10});
    builder.SetCurrentTotal(100);
    builder.SetPreviousTotal(100);
    builder.Generate(text);
    EXPECT_EQ(text, "在管理费用中，收益为-20.00万元，占管理费用的比例为-20.00%，占比下降10.00个百分点。");
    builder.SetPreviousValues({-20});
    builder.Generate(text);
    EXPECT_EQ(text, "在管理费用中，收益为-20.00万元，占管理费用的比例为20.00%。");

    builder.SetPreviousTotal(0);
    builder.Generate(text);
    EXPECT_EQ(text, "");
    text = "原文";
    builder.SetCurrentTotal(0);
    builder.Generate(text);
    EXPECT_EQ(text, "原文");
}

TEST_P(DetailAnalysisTest, GrossMarginOfTheProductLinesWithItsChartSwitches)
{
    Periods("年终", "2012年", {"2011年", "2010年"});
    // The group's margin tables by member (b027, b028) have tests of their own.
    analysisContext().TableEnabled[27].clear();
    analysisContext().TableEnabled[28].clear();
    const TDetailRun gross = Run("3", true);
    // Only the revenue items whose cost item exists are product lines.
    const TDetailChoice lines = CollectDetailItems("db_lirf_list", gross);
    EXPECT_EQ(lines.ItemCodes, QStringList({"p01", "p02"}));

    AnalyseGrossMargin({"p01"}, {"    1."}, "db_lirf_list", gross);
    ASSERT_EQ(m_writer.Calls.size(), 5) << m_writer.Calls.join('\n').toStdString();
    EXPECT_EQ(m_writer.Calls[0], "H2:    1.数控机床毛利分析");
    EXPECT_TRUE(m_writer.Calls[1].startsWith("P:    华信机械有限公司")) << m_writer.Calls[1].toStdString();
    EXPECT_TRUE(m_writer.Calls[1].contains("数控机床毛利"));
    EXPECT_TRUE(m_writer.Calls[2].contains("数控机床毛利率"));
    EXPECT_EQ(m_writer.Calls[3], "C:数控机床毛利变化图(万元)");
    EXPECT_EQ(m_writer.Calls[4], "C:数控机床毛利率变化图(%)");
    ASSERT_EQ(Charts.size(), 2);
    EXPECT_EQ(FirstRow(Charts[0]), QList<double>({3000, 3400, 4200}));
    EXPECT_EQ(Charts[0].SeriesNames, QStringList({"数控机床毛利变化图(万元)"}));
    EXPECT_EQ(Charts[0].Kind, 1);
    EXPECT_NEAR(double(Charts[1].Data[0][1]), 3400.0 / 11500 * 100, 1e-9);
    EXPECT_EQ(Charts[1].SeriesNames, QStringList({"数控机床毛利率变化图"}));

    // Each switch on its own.
    for (const auto &[margin, rate, charts] : {std::tuple{false, true, QStringList{"C:通用机械毛利率变化图(%)"}},
                                               std::tuple{true, false, QStringList{"C:通用机械毛利变化图(万元)"}},
                                               std::tuple{false, false, QStringList{}}}) {
        m_writer.Calls.clear();
        analysisContext().ChartEnabled[78] = margin ? "A" : "";
        analysisContext().ChartEnabled[79] = rate ? "A" : "";
        AnalyseGrossMargin({"p02"}, {"    2."}, "db_lirf_list", gross);
        EXPECT_EQ(m_writer.Calls.mid(3), charts);
    }
    // In the money unit 元 the margins are ten thousand times larger.
    analysisContext().SetMoneyUnit("元");
    EXPECT_EQ(GrossMarginChangeChart("s", "t", false, "db_lirf_list", {"p01", "", "c01", ""}, gross).isNull(), false);
    EXPECT_EQ(FirstRow(Charts.last()), QList<double>({30000000, 34000000, 42000000}));
}

// The sample's revenue details by product, ticked as the item editor makes them: 主营产品 with
// 数控车床, 加工中心 and 铸件, their amounts (property 000000) read from db_shouru, by year and, in the
// running-total mode, from db_shouruc.
TEST_P(DetailAnalysisTest, RevenueDetailsOfTheSampleTellTheProductsFigures)
{
    Periods("年终", "2012年", {"2011年"});
    ASSERT_EQ(AnalyseDetailTable("db_shouru_list", Run()), TDetailOutcome::Analysed);
    const QStringList &calls = m_writer.Calls;
    for (const char *heading : {"H3:    1.主营产品分析", "H3:    （1）数控车床分析", "H3:    （2）加工中心分析", "H3:    （3）铸件分析"})
        EXPECT_TRUE(calls.contains(QString::fromUtf8(heading))) << heading << '\n' << calls.join('\n').toStdString();
    // 2012 against 2011: 13,796 = 8,330 + 5,130 + 336 against 11,500 = 7,500 + 4,000.
    EXPECT_TRUE(calls.contains("P:在主营产品中，数控车床为8,330.00万元，占主营产品的比例为60.38%，占比下降4.84个百分点；"
                               "加工中心为5,130.00万元，占主营产品的比例为37.18%，占比上升2.40个百分点；"
                               "铸件为336.00万元，占主营产品的比例为2.44%，占比上升2.44个百分点。"))
        << calls.join('\n').toStdString();
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    EXPECT_EQ(m_writer.Tables[0].Title, "主营产品明细构成表---单位(万元)");
    // Largest increase first, the total last.
    EXPECT_EQ(m_writer.Tables[0].Rows(),
              (QList<QStringList>{{"加工中心", "5,130.00", "37.18%", "4,000.00", "34.78%", "1,130.00", "28.25%"},
                                  {"数控车床", "8,330.00", "60.38%", "7,500.00", "65.22%", "830.00", "11.07%"},
                                  {"铸件", "336.00", "2.44%", "0.00", "0.00%", "336.00", "N/A"},
                                  {"合计", "13,796.00", "100.00%", "11,500.00", "100.00%", "2,296.00", "19.97%"}}));
    // The products' change sentences and charts.
    const qsizetype lathe = calls.indexOf("H3:    （1）数控车床分析");
    ASSERT_GE(lathe, 0);
    EXPECT_TRUE(calls.value(lathe + 1).contains("8,330.00万元")) << calls.value(lathe + 1).toStdString();
    EXPECT_TRUE(calls.value(lathe + 1).contains("7,500.00万元")) << calls.value(lathe + 1).toStdString();
    EXPECT_EQ(calls.value(lathe + 2), "C:数控车床增减变化图");
    QList<QList<double>> lines;
    for (const TChartRequest &chart : Charts)
        if (chart.Kind == 0)
            lines << FirstRow(chart);
    EXPECT_EQ(lines, (QList<QList<double>>{{11500, 13796}, {7500, 8330}, {4000, 5130}, {0, 336}}));

    // January to June against January to March of 2012, the running totals.
    m_writer.Calls.clear();
    m_writer.Tables.clear();
    Charts.clear();
    Periods("月份累计", "2012年06月", {"2012年03月"});
    ASSERT_EQ(AnalyseDetailTable("db_shouru_list", Run()), TDetailOutcome::Analysed);
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    EXPECT_EQ(m_writer.Tables[0].Headers, QStringList({"项目", "2012年1-6月", "2012年1-3月", "差额", "增减率"}));
    EXPECT_EQ(m_writer.Tables[0].Rows(),
              (QList<QStringList>{{"数控车床", "4,165.00", "60.38%", "2,082.50", "60.38%", "2,082.50", "100.00%"},
                                  {"加工中心", "2,565.00", "37.18%", "1,282.50", "37.18%", "1,282.50", "100.00%"},
                                  {"铸件", "168.00", "2.44%", "84.00", "2.44%", "84.00", "100.00%"},
                                  {"合计", "6,898.00", "100.00%", "3,449.00", "100.00%", "3,449.00", "100.00%"}}));
}

// The gross margins of the sample's products: revenue from db_shouru less cost from db_chengben
// (db_shouruc and db_chengbenc in the running-total mode), for every product whose cost item exists.
TEST_P(DetailAnalysisTest, GrossMarginsOfTheSampleProductsFromTheirRevenueAndCost)
{
    Periods("年终", "2012年", {"2011年"});
    const TDetailRun gross = Run("3", true);
    EXPECT_EQ(CollectDetailItems("db_shouru_list", gross).ItemCodes, QStringList({"p10000", "p10001", "p10002", "p10003"}));
    ASSERT_EQ(AnalyseDetailTable("db_shouru_list", gross), TDetailOutcome::Analysed);
    const QStringList &calls = m_writer.Calls;
    const qsizetype lathe = calls.indexOf("H2:    （1）数控车床毛利分析");
    ASSERT_GE(lathe, 0) << calls.join('\n').toStdString();
    EXPECT_EQ(calls.value(0), "H2:    1.主营产品毛利分析");
    // 数控车床: 8,330 − 5,850 = 2,480 against 7,500 − 5,300 = 2,200; rates 29.77% and 29.33%.
    EXPECT_TRUE(calls.value(lathe + 1).contains("2,480.00万元")) << calls.value(lathe + 1).toStdString();
    EXPECT_TRUE(calls.value(lathe + 1).contains("2,200.00万元")) << calls.value(lathe + 1).toStdString();
    EXPECT_TRUE(calls.value(lathe + 2).contains("29.77%")) << calls.value(lathe + 2).toStdString();
    EXPECT_TRUE(calls.value(lathe + 2).contains("29.33%")) << calls.value(lathe + 2).toStdString();
    QList<QList<double>> margins;
    QList<QList<double>> rates;
    for (const TChartRequest &chart : Charts)
        (chart.Title.endsWith("(%)") ? rates : margins) << FirstRow(chart);
    // 主营产品 3,400 → 4,196, 数控车床 2,200 → 2,480, 加工中心 1,200 → 1,630, 铸件 0 → 86.
    EXPECT_EQ(margins, (QList<QList<double>>{{3400, 4196}, {2200, 2480}, {1200, 1630}, {0, 86}}));
    // 铸件 had no revenue in 2011: no rate and no rate chart.
    ASSERT_EQ(rates.size(), 3);
    EXPECT_NEAR(rates[0][0], 3400.0 / 11500 * 100, 1e-9);
    EXPECT_NEAR(rates[0][1], 4196.0 / 13796 * 100, 1e-9);
    EXPECT_NEAR(rates[2][1], 1630.0 / 5130 * 100, 1e-9);

    // January to June against January to March of 2012.
    Charts.clear();
    m_writer.Calls.clear();
    Periods("月份累计", "2012年06月", {"2012年03月"});
    ASSERT_EQ(AnalyseDetailTable("db_shouru_list", Run("3", true)), TDetailOutcome::Analysed);
    margins.clear();
    for (const TChartRequest &chart : Charts)
        if (!chart.Title.endsWith("(%)"))
            margins << FirstRow(chart);
    // 6,898 − 4,800; 4,165 − 2,925; 2,565 − 1,750; 168 − 125, against the first quarter's halves.
    EXPECT_EQ(margins, (QList<QList<double>>{{1049, 2098}, {620, 1240}, {407.5, 815}, {21.5, 43}}));
}

// The sample holds no revenue or cost details of 2010: the change and margin charts draw 2011 and
// 2012 alone, not a 2010 at 0; the breakdown of 2010 has rows and keeps its point.
TEST_P(DetailAnalysisTest, AYearWithoutDetailRowsDrawsNoPoint)
{
    Periods("年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(AnalyseDetailTable("db_shouru_list", Run()), TDetailOutcome::Analysed);
    ASSERT_EQ(AnalyseDetailTable("db_shouru_list", Run("3", true)), TDetailOutcome::Analysed);
    QList<QList<double>> lines, margins, rates;
    for (const TChartRequest &chart : Charts) {
        if (chart.Kind == 5)
            continue;
        EXPECT_EQ(chart.Labels, QStringList({"2011年", "2012年"})) << chart.Title.toStdString();
        (chart.Kind == 0 ? lines : chart.Title.endsWith("(%)") ? rates : margins) << FirstRow(chart);
    }
    EXPECT_EQ(lines, (QList<QList<double>>{{11500, 13796}, {7500, 8330}, {4000, 5130}, {0, 336}}));
    EXPECT_EQ(margins, (QList<QList<double>>{{3400, 4196}, {2200, 2480}, {1200, 1630}, {0, 86}}));
    EXPECT_EQ(rates.size(), 3);

    Charts.clear();
    AnalyseDetailItem("p01", "db_lirf_list", "    1.", Run());
    ASSERT_FALSE(Charts.isEmpty());
    EXPECT_EQ(Charts[0].Labels, QStringList({"2010年", "2011年", "2012年"}));
}

// Chosen items without a figure in either period are not written about: the analysis says so
// instead of leaving bare headings, also when the rules chose none of the ticked items.
TEST_P(DetailAnalysisTest, ChosenItemsWithoutFiguresWriteNothing)
{
    TreeRow("Db_common_list", 1, 0, "402501", "自定义费用合计");
    TreeRow("Db_common_list", 2, 1, "40250101", "研发支出");
    TestCompany();
    EXPECT_EQ(AnalyseDetailTable("db_common_list", Run()), TDetailOutcome::NoFigures);
    Rule(6, "100", 1);
    EXPECT_EQ(AnalyseDetailTable("db_common_list", Run()), TDetailOutcome::NoFigures);
    EXPECT_TRUE(m_writer.Calls.isEmpty()) << m_writer.Calls.join('\n').toStdString();

    // With a figure the rule chooses the item; without a tick nothing is chosen.
    Values("Db_common", "402501", 120, 0);
    TestCompany();
    EXPECT_EQ(AnalyseDetailTable("db_common_list", Run()), TDetailOutcome::Analysed);
    EXPECT_EQ(m_writer.Calls.value(0), "H3:    1.自定义费用合计分析");
    Tdm::ExecSQL("update Db_common_list set Fd_checked = '' where fd_comcode = 'T100'");
    EXPECT_EQ(AnalyseDetailTable("db_common_list", Run()), TDetailOutcome::NothingChosen);
}

INSTANTIATE_TEST_SUITE_P(Engines, DetailAnalysisTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
