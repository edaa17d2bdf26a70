// The nine table layouts of the Word writer: size, merged header cells, where headers and rows
// land, dropping and sorting, rounding of group counts, and how the insertion point leaves.

#include "output/word_writer.h"

#include "output/report_writer.h"

#include "ooxml_probe.h"
#include "analysis/analysis_context.h"
#include "word_test_support.h"

#include <gtest/gtest.h>

namespace {

class WordTables : public ::testing::Test {
protected:
    WordTables()
        : w(Suite(), SystemStyles(), state)
    {
        w.BeginDocument(QStringLiteral("报告"), QString());
    }

    const office::Table &Last(int *Index = nullptr) { return LastTable(*w.GetDocument(), Index); }

    // Paragraphs after the last table: the paragraph typed after it, if any, and the one at the
    // insertion point.
    int ParagraphsAfterLastTable()
    {
        int index = 0;
        Last(&index);
        return w.GetDocument()->blockCount() - index - 1;
    }

    TReportOutput state;
    TOutputWord w;
};

TEST_F(WordTables, PlainTableDropsEmptyRowsSortsAndBoldsHeaderAndNames)
{
    const dataset::DataSet data = Packet(L({"name", "v1", "v2"}), {L({"甲", "0.00", "N/A"}), L({"乙", "5", "x"}),
                                                                  L({"丙", "0.00", ""}), L({"丁", "9", "y"})});
    w.AddTable(QStringLiteral("资产表"), L({"项目", "2023年", "2024年"}), data, QStringLiteral("v1"));
    const office::Table &t = Last();
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(RowText(t, 1), L({"项目", "2023年", "2024年"}));
    // Descending on v1 as text; 甲 (only empty values) dropped, 丙 (an empty cell) kept.
    EXPECT_EQ(RowText(t, 2), L({"丁", "9", "y"}));
    EXPECT_EQ(RowText(t, 3), L({"乙", "5", "x"}));
    EXPECT_EQ(RowText(t, 4), L({"丙", "0.00", ""}));
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(CellBold(t, 1, c)) << c;
    EXPECT_TRUE(CellBold(t, 2, 1));
    EXPECT_FALSE(CellBold(t, 2, 2));
    EXPECT_TRUE(t.centered);
    EXPECT_EQ(t.columnWidths().size(), 3);
    EXPECT_EQ(ParagraphsAfterLastTable(), 2);
    EXPECT_EQ(state.StyleFontNames[3], QStringLiteral("宋体"));

    // The title: centred, bold, in style D.
    // Kept alive: the paragraph found points into it.
    const auto titleProbe = ReadDocx(PartsOf(*w.GetDocument()));
    const ProbeParagraph *title = titleProbe.find(QStringLiteral("资产表"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->align, QStringLiteral("center"));
    EXPECT_EQ(title->runs.first().style, QStringLiteral("TextStyleD"));
    EXPECT_EQ(title->runs.first().size, 10.5);
    EXPECT_TRUE(title->allBold());

    // "1" keeps the packet's order.
    w.AddTable(QStringLiteral("原序"), L({"项目", "a", "b"}), data, QStringLiteral("1"));
    EXPECT_EQ(RowText(Last(), 2).first(), QStringLiteral("乙"));
    EXPECT_THROW(w.AddTable(QStringLiteral("短表头"), L({"项目"}), data, QStringLiteral("1")), std::out_of_range);
}

TEST_F(WordTables, GroupedTablesMergeOneGroupPerHeaderWithCountsRoundedHalfToEven)
{
    // 7 fields, 3 sub-headers: (7 − 1) / 3 = 2 groups over columns 2-4 and 5-7.
    w.AddGroupedTable(QStringLiteral("增长表"), L({"项目", "2023年", "2024年"}), L({"数值", "增长额", "增长率"}),
                      Packet(7, {L({"收入", "1", "2", "3", "4", "5", "6"})}), QStringLiteral("1"));
    const office::Table &t = Last();
    EXPECT_EQ(Merges(t), L({"1,1:1x2", "1,2:3x1", "1,5:3x1"}));
    EXPECT_EQ(RowText(t, 1), L({"项目", "2023年", "", "", "2024年", "", ""}));
    EXPECT_EQ(RowText(t, 2), L({"", "数值", "增长额", "增长率", "数值", "增长额", "增长率"}));
    EXPECT_EQ(RowText(t, 3), L({"收入", "1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(CellBold(t, 2, 2));
    EXPECT_EQ(ParagraphsAfterLastTable(), 2);

    // 5 value fields, 2 sub-headers: 2.5 groups round to 2; the last column stays single.
    w.AddGroupedTable(QStringLiteral("半数"), L({"项目", "甲", "乙"}), L({"a", "b"}),
                      Packet(6, {L({"x", "1", "2", "3", "4", "5"})}), QStringLiteral("1"));
    EXPECT_EQ(Merges(Last()), L({"1,1:1x2", "1,2:2x1", "1,4:2x1"}));
    // 3.5 groups round to 4: more groups than headers is an error.
    EXPECT_THROW(w.AddGroupedTable(QStringLiteral("不够"), L({"项目", "甲", "乙"}), L({"a", "b"}),
                                   Packet(8, {L({"x", "1", "2", "3", "4", "5", "6", "7"})}), QStringLiteral("1")),
                 std::out_of_range);

    // The key variant: the last two fields are keys, (9 − 3) / 2 = 3 groups over 7 shown columns.
    w.AddGroupedKeyTable(QStringLiteral("现金流出"), L({"项目", "2022年", "2023年", "2024年"}), L({"金额", "比重"}),
                         Packet(9, {L({"购买商品", "1", "2", "3", "4", "5", "6", "620101", "A"})}), QStringLiteral("1"));
    const office::Table &k = Last();
    EXPECT_EQ(k.columnCount(), 7);
    EXPECT_EQ(Merges(k), L({"1,1:1x2", "1,2:2x1", "1,4:2x1", "1,6:2x1"}));
    EXPECT_EQ(RowText(k, 3), L({"购买商品", "1", "2", "3", "4", "5", "6"}));
}

// A row whose N/A says a figure is missing stays in every layout the run's writer hands on; a row
// of zeros, or one not kept, goes as ever.
TEST_F(WordTables, KeptRowsStayInEveryLayoutTheRunsWriterHandsOn)
{
    const auto writer = MakeWordReportWriter(w);
    using Form = TReportWriter::TTableForm;
    const struct {
        Form Layout;
        int Fields;
        int HeaderRows;
    } layouts[] = {{Form::Plain, 3, 1}, {Form::Grouped, 5, 2}, {Form::GroupedKey, 7, 2}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(int(l.Layout));
        const auto row = [&](const char *Name, const char *Cell) {
            QStringList cells{QString::fromUtf8(Name)};
            for (int f = 1; f < l.Fields; ++f)
                cells << QString::fromUtf8(Cell);
            return cells;
        };
        writer->AddTableKeeping(l.Layout, QStringLiteral("表"), L({"项目", "2023年", "2022年"}), L({"数值", "比例"}),
                                Packet(l.Fields, {row("缺", "N/A"), row("零", "0.00"), row("也缺", "N/A"), row("有", "1.00")}),
                                QStringLiteral("1"), {0});
        const office::Table &t = Last();
        ASSERT_EQ(t.rowCount(), l.HeaderRows + 2);
        EXPECT_EQ(RowText(t, l.HeaderRows + 1).first(), QStringLiteral("缺"));
        EXPECT_EQ(RowText(t, l.HeaderRows + 1).value(1), QStringLiteral("N/A"));
        EXPECT_EQ(RowText(t, l.HeaderRows + 2).first(), QStringLiteral("有"));
    }
}

TEST_F(WordTables, WideGroupedTableSpansFirstAndLastTwoColumnsOverBothRows)
{
    // 7 fields, groups of 2: (7 − 2) / 2 = 2.5, rounded 2.
    w.AddWideGroupedTable(QStringLiteral("宽表"), L({"项目", "2023年", "2024年", "合计", "备注"}),
                          L({"上半年", "下半年", "上半年", "下半年"}), 2,
                          Packet(7, {L({"收入", "1", "2", "3", "4", "10", "无"}), L({"空", "0", "0.00", "N/A", "0", "0", "0"})}));
    const office::Table &t = Last();
    ASSERT_EQ(t.rowCount(), 3); // the empty row is dropped
    EXPECT_EQ(Merges(t), L({"1,1:1x2", "1,2:2x1", "1,4:2x1", "1,6:1x2", "1,7:1x2"}));
    EXPECT_EQ(RowText(t, 1), L({"项目", "2023年", "", "2024年", "", "合计", "备注"}));
    EXPECT_EQ(RowText(t, 2), L({"", "上半年", "下半年", "上半年", "下半年", "", ""}));
    EXPECT_FALSE(CellBold(t, 1, 1));
}

// Sized by the rows the page shows, whatever RowCount says: a row without a figure is left out.
TEST_F(WordTables, ChangeAndBudgetTablesHoldThePagesRowsAndLeaveNoParagraph)
{
    w.AddChangeTable(QStringLiteral("变化表"), L({"项目", "2023年", "2024年比2023年"}), L({"增减额", "增减率", "说明"}),
                     Packet(5, {L({"货币资金", "1,200.00", "180.00", "15.00%", "增长"}),
                                L({"其他业务利润", "0.00", "-", "-", "N/A"})}),
                     2);
    const office::Table &c = Last();
    EXPECT_EQ(c.rowCount(), 3);
    EXPECT_EQ(c.columnCount(), 5);
    EXPECT_EQ(Merges(c), L({"1,1:1x2", "1,2:1x2", "1,3:3x1"}));
    EXPECT_EQ(RowText(c, 1), L({"项目", "2023年", "2024年比2023年", "", ""}));
    EXPECT_EQ(RowText(c, 2), L({"", "", "增减额", "增减率", "说明"})); // the first sub-header in cell 3
    EXPECT_EQ(RowText(c, 3), L({"货币资金", "1,200.00", "180.00", "15.00%", "增长"}));
    EXPECT_EQ(ParagraphsAfterLastTable(), 1);

    w.AddBudgetTable(QStringLiteral("预算表"), L({"项目", "年度预算", "实际", "执行"}), L({"差额", "完成率", "评价"}),
                     Packet(6, {L({"收入", "9,500.00", "9,020.00", "-480.00", "94.95%", "基本完成"})}), 1);
    const office::Table &b = Last();
    EXPECT_EQ(Merges(b), L({"1,1:1x2", "1,2:1x2", "1,3:1x2", "1,4:3x1"}));
    EXPECT_EQ(RowText(b, 1), L({"项目", "年度预算", "实际", "执行", "", ""}));
    EXPECT_EQ(RowText(b, 2), L({"", "", "", "差额", "完成率", "评价"}));

    // More records than RowCount: every one is written.
    w.AddChangeTable(QStringLiteral("多行"), L({"项目", "a", "b"}), L({"x"}), Packet(3, {L({"第一", "1", "2"}), L({"第二", "3", "4"})}),
                     1);
    EXPECT_EQ(Last().rowCount(), 4);
    EXPECT_EQ(RowText(Last(), 4), L({"第二", "3", "4"}));
}

TEST_F(WordTables, CustomTablesLeaveOutTheLastRecordOrFillRowCountRows)
{
    // The table forms append a blank record; the table is sized by the records and has no row for it.
    w.AddCustomTable(QStringLiteral("自定义表"), L({"指标", "2023年", "2024年"}),
                     Packet(3, {L({"甲", "1", "2"}), L({"乙", "3", "4"}), L({"丙", "0.00", "0"}), L({"丁", "5", "6"}),
                                L({"戊", "7", "8"}), L({"", "", ""})}));
    const office::Table &t = Last();
    EXPECT_EQ(t.rowCount(), 5); // 丙 dropped; header + 甲 乙 丁 戊
    EXPECT_EQ(RowText(t, 1), L({"指标", "2023年", "2024年"}));
    EXPECT_EQ(RowText(t, 5), L({"戊", "7", "8"}));
    EXPECT_EQ(ParagraphsAfterLastTable(), 2);
    // Kept alive: the paragraph found points into it.
    const auto titleProbe = ReadDocx(PartsOf(*w.GetDocument()));
    const ProbeParagraph *title = titleProbe.find(QStringLiteral("自定义表"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->runs.first().size, 9);
    EXPECT_TRUE(title->runs.first().style.isEmpty());

    // 5 sub-headers under 2 groups: the group ends 2.5 + 1 and 2.5 + 2 round to cells 4 and 4,
    // so the groups cover columns 2-4 and 5-6.
    w.AddCustomGroupedTable(QStringLiteral("分组表"), L({"项目", "2023年", "2024年"}), L({"a", "b", "c", "d", "e"}),
                            Packet(6, {L({"甲", "1", "2", "3", "4", "5"}), L({"乙", "6", "7", "8", "9", "10"}),
                                       L({"丙", "0", "0", "0", "0", "0"})}),
                            2);
    const office::Table &g = Last();
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(Merges(g), L({"1,1:1x2", "1,2:3x1", "1,5:2x1"}));
    EXPECT_EQ(RowText(g, 1), L({"项目", "2023年", "", "", "2024年", ""}));
    EXPECT_EQ(RowText(g, 2), L({"", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(RowText(g, 4), L({"乙", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(ParagraphsAfterLastTable(), 1);
}

TEST_F(WordTables, FactorTableFormatsNumbersAndMergesGroupsByWidth)
{
    analysisContext().FloatPattern = QStringLiteral("##,#0.00");
    w.AddFactorTable(QStringLiteral("因素分析表"), QStringLiteral("单位：万元"), L({"收入", "成本", "利润"}),
                     L({"", "上期", "差额", ""}), // the factor analysis leaves a single column's sub-header empty
                     {L({" 营业收入 ", "1234.5", "N/A", " abc ", "12"}), L({"营业成本", "-7", "0", "1e3", "x"})},
                     QStringLiteral("1,2,1"));
    const office::Table &t = Last();
    ASSERT_EQ(t.rowCount(), 4);
    ASSERT_EQ(t.columnCount(), 6);
    // Columns 1 and 2 merged in every row, the name cell down over both header rows; a group of
    // width 1 spans both header rows, the group of 2 two columns.
    EXPECT_EQ(Merges(t), L({"1,1:2x2", "1,3:1x2", "1,4:2x1", "1,6:1x2", "3,1:2x1", "4,1:2x1"}));
    EXPECT_EQ(RowText(t, 1), L({"项目名称", "", "收入", "成本", "", "利润"}));
    EXPECT_EQ(RowText(t, 2).mid(3), L({"上期", "差额", ""}));
    EXPECT_EQ(RowText(t, 3), L({"营业收入", "", "1,234.50", "N/A", "abc", "12.00"}));
    EXPECT_EQ(RowText(t, 4), L({"营业成本", "", "-7.00", "0.00", "1,000.00", "x"}));
    EXPECT_EQ(t.cell(1, 3).verticalAlign, office::VAlign::Center);

    const DocxProbe doc = ReadDocx(PartsOf(*w.GetDocument()));
    const ProbeParagraph *subtitle = doc.find(QStringLiteral("单位：万元"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->runs.first().size, 10);
    EXPECT_EQ(doc.find(QStringLiteral("因素分析表"))->runs.first().size, 16);
    EXPECT_EQ(ParagraphsAfterLastTable(), 3);
}

TEST_F(WordTables, MergedHeadersComeOutAsSpansInTheDocumentXml)
{
    w.AddChangeTable(QStringLiteral("变化表"), L({"项目", "2023年", "变化"}), L({"增减额", "增减率"}),
                     Packet(4, {L({"货币资金", "1,200.00", "180.00", "15.00%"})}), 1);
    const DocxProbe doc = ReadDocx(PartsOf(*w.GetDocument()));
    ASSERT_EQ(doc.tables().size(), 1);
    const ProbeTable t = doc.tables().first(); // a copy: tables() returns a new list
    EXPECT_EQ(t.merges(), L({"1,1:1x2", "1,2:1x2", "1,3:2x1"}));
    EXPECT_EQ(t.textAt(2, 1), QStringLiteral("项目"));
    EXPECT_EQ(t.textAt(3, 4), QStringLiteral("15.00%"));
    EXPECT_EQ(t.align, QStringLiteral("center"));
    // Fitted widths: the name column is the widest, the total stays within the text width.
    ASSERT_EQ(t.gridColumns.size(), 4);
    int total = 0;
    for (int w : t.gridColumns)
        total += w;
    EXPECT_LE(total, int(595.3 - 2 * 89.85) * 20 + 4);
    EXPECT_GT(t.gridColumns[0], t.gridColumns[3]);
}

} // namespace
