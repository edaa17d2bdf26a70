/*
 * Compares the HTML report writer's output with literal markup. Calls on the writer append to two
 * lists, the contents part and the body, which the first tests read directly; ShowInBrowser then
 * joins both into one file and hands its path to a viewer. The report state is shared with the
 * writer and read at each call: in diagnosis mode tables and pictures are held back until
 * AddProblemExhibits puts them into a hidden block. The later tests work on the disk, where page
 * and pictures must change together: a run that does not finish leaves those of the run before
 * untouched.
 */
#include "word_test_support.h"
#include "write_limit.h"
#include "output/html_writer.h"

#include "output/report_output.h"
#include "platform/codepage.h"
#include "platform/system_errors.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBrowser>

#include <cerrno>

namespace {

// The line end of the written page; the lists of the writer hold their lines without it.
const QString Crlf = QStringLiteral("\r\n");

// The body line of a table's title. These helpers repeat the writer's markup to the last blank,
// since whole lines are compared as texts.
QString TitleRow(const QString &Title)
{
    return QStringLiteral("<tr><td colspan = 2 align = center>&nbsp;&nbsp;<font face =宋体 size=3.00 color=#010000>")
        + Title + QStringLiteral("</font><br></td></tr>");
}

// A whole table is one body line: T holds its header and data rows, and the row around it belongs
// to the page's outer table.
QString TableRow(const QString &T)
{
    return QStringLiteral("<tr><td colspan = 2 align = center ><table  border = 1 cellspacing=0  cellpadding=0 >") + T
        + QStringLiteral("</table><br></td></tr>");
}

// The same table as in TableRow without the outer row, because a held table is later set into a
// block that brings its own row.
QString PendingTableText(const QString &T)
{
    return QStringLiteral("<table  border = 1 cellspacing=0  cellpadding=0 >") + T + QStringLiteral("</table><br>");
}

QString Tr(const QString &Cells)
{
    return QStringLiteral("<tr align = center>") + Cells + QStringLiteral("</tr>");
}

// The values go in as they are, so a caller who expects escaped text has to pass it escaped.
QString Td(const QStringList &Values)
{
    QString out;
    for (const QString &v : Values)
        out += QStringLiteral("<td >") + v + QStringLiteral("</td>");
    return out;
}

// A header that stands over both header rows, for columns without sub-headers.
QString RowSpan(const QString &V)
{
    return QStringLiteral("<td rowspan = 2 align = center>") + V + QStringLiteral("</td>");
}

// The number is filled in before V is appended, so a percent sign in V cannot be taken for a
// placeholder.
QString ColSpan(int N, const QString &V)
{
    return QStringLiteral("<td colspan = %1 align = center>").arg(N) + V + QStringLiteral("</td>");
}

// One plain colour, so that after reading a saved picture back a single pixel tells which chart it
// is.
QImage Chart(int W, int H, QColor Color)
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Color);
    return image;
}

// Stands in for the browser and only notes the paths. An empty list shows that no page was handed
// over.
class FakeViewer : public ReportViewer {
public:
    void showFile(const QString &path) override { shown << path; }
    QStringList shown;
};

// The writer keeps a reference to state, so a test can switch the mode in the middle and the next
// call follows it.
class HtmlWriterTest : public ::testing::Test {
protected:
    // The writer's new lines since construction (the page head and the spacer rows left out).
    QStringList NewBody() const { return writer.BodyLines().mid(3); }
    // The 15 lines of the page head, counted in PageHeadAndTitle, are left out. Should the head
    // change, this number has to change with it.
    QStringList NewToc() const { return writer.TocLines().mid(15); }

    // The order of the members matters: the home must exist before the writer, whose file name
    // lies in it, and on the way out the writer goes first.
    ScopedTestHome home;
    TReportOutput state;
    TOut2Html writer{state};
};

// Fixes the lines a new writer starts with. The two helpers of the fixture cut off exactly these,
// so the other tests rest on this one.
TEST_F(HtmlWriterTest, PageHeadAndTitle)
{
    EXPECT_EQ(writer.FileName(), home.path() + QStringLiteral("/html/report.html"));
    // The script shows or hides a block by its id and is what the buttons of diagnosis mode call.
    // The misspelt variable is part of the compared text.
    const QStringList head = {
        QStringLiteral(R"(<script type="text/javascript">)"),
        QStringLiteral("function display(id){"),
        QStringLiteral("var traget=document.getElementById(id);"),
        QStringLiteral(R"(if(traget.style.display=="none"){)"),
        QStringLiteral(R"(traget.style.display="";)"),
        QStringLiteral(R"(}else{traget.style.display="none";}}</script>)"),
        QStringLiteral("<head>"),
        QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html;charset=gb2312" />)"),
        QStringLiteral(R"(<style type="text/css"><!--)"),
        QStringLiteral("td{font-size: 14px;}"),
        QStringLiteral("body{font-size: 14px;}"),
        QStringLiteral("a { text-decoration:none;}"),
        QStringLiteral("--></style></head>"),
        QStringLiteral("<a name='top'></a>"),
        QStringLiteral("<table>"),
    };
    // The head ends with an open table tag, into which both the contents rows and the body rows
    // go; ShowInBrowser closes it.
    EXPECT_EQ(writer.TocLines(), head);
    EXPECT_EQ(writer.BodyLines(), (QStringList{QStringLiteral("<tr><td>&nbsp;<br>&nbsp;<br></td></tr>"),
                                               QStringLiteral("<tr><td colspan = 2><hr></hr><br></td></tr>"),
                                               QStringLiteral("<tr><td>&nbsp;<br></td></tr>")}));

    writer.BeginDocument(QStringLiteral("华兴公司2024年财务分析报告"));
    // The report's title belongs to the contents part, between two blank rows, and adds nothing to
    // the body.
    EXPECT_EQ(NewToc(), (QStringList{
                            QStringLiteral("<tr><td>&nbsp;<br></td></tr>"),
                            QStringLiteral("<tr><td colspan = 2 align = center><font face =宋体 size=6.00 color=#000000>华兴公司2024年财务分析报告</font><br></td></tr>"),
                            QStringLiteral("<tr><td>&nbsp;<br>&nbsp;<br></td></tr>"),
                        }));
}

// Each heading writes an entry into the contents and an anchor into the body under the same
// number. Numbers run on over both levels: 2 for the first chapter, 3 to 5 for its sections and 6
// for the second chapter.
TEST_F(HtmlWriterTest, HeadingsGetAnchorsFromTwoAndContentsTwoPerRow)
{
    writer.AddHeading1(QStringLiteral("一、总体评价"));
    EXPECT_EQ(NewToc(), (QStringList{
                            QStringLiteral("<tr><td><br></td></tr>"),
                            QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;&nbsp;&nbsp;<a href='#Int2'>一、总体评价</a><br></td></tr>"),
                        }));
    // The anchor carries the number of the entry above, and the link behind the heading leads back
    // to the anchor named top in the page head.
    EXPECT_EQ(NewBody(), QStringList{QStringLiteral(
                             "<tr><td colspan = 2><a name='Int2'><font face =宋体 size=5.00 color=#010000>一、总体评价</font>"
                             "<a href=#top><font size = 2>(返回)</font></a><br></a><br></td></tr>")});

    writer.AddHeading2(QStringLiteral("1.偿债能力"));
    writer.AddHeading2(QStringLiteral("2.营运能力"));
    writer.AddHeading2(QStringLiteral("3.盈利能力"));
    // Section entries are single cells without a row, since two of them share one.
    const auto entry = [](int N, const QString &Text) {
        return QStringLiteral("<td>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href='#Int%1'>%2</a><br></td>").arg(N).arg(Text);
    };
    // One full row and one open row.
    EXPECT_EQ(NewToc().mid(2), (QStringList{QStringLiteral("<tr>"), entry(3, QStringLiteral("1.偿债能力")),
                                            entry(4, QStringLiteral("2.营运能力")), QStringLiteral("</tr>"),
                                            QStringLiteral("<tr>"), entry(5, QStringLiteral("3.盈利能力"))}));
    // A section heading differs from a chapter's only in its smaller font size.
    EXPECT_EQ(NewBody().last(), QStringLiteral("<tr><td colspan = 2><a name='Int5'><font face =宋体 size=4.00 color=#010000>3.盈利能力</font>"
                                               "<a href=#top><font size = 2>(返回)</font></a><br></a><br></td></tr>"));

    // A chapter heading first closes the open row.
    writer.AddHeading1(QStringLiteral("二、结论"));
    // Eight lines stand before: two of the first chapter, four of the full row and two of the open
    // one. The closing tag therefore comes first, and without it the new rows would lie inside the
    // open row.
    EXPECT_EQ(NewToc().mid(8), (QStringList{QStringLiteral("</tr>"), QStringLiteral("<tr><td><br></td></tr>"),
                                            QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;&nbsp;&nbsp;<a href='#Int6'>二、结论</a><br></td></tr>")}));
    // The index is the last number given out, not the next one.
    EXPECT_EQ(writer.AnchorIndex(), 6);
}

// A chapter's contents entries are set off from those before by one blank row; a section's heading
// written at the chapter's level (主表预算's 2.流动负债结构分析, quoted with its leading blanks) stays
// among its chapter's entries, with no blank row before it.
TEST_F(HtmlWriterTest, ASectionHeadingAtTheChapterLevelOpensNoBlankContentsRow)
{
    // Both levels are needed before the odd heading, so that there are entries which a blank row
    // could wrongly split.
    writer.AddHeading1(QStringLiteral("五、负债分析"));
    writer.AddHeading2(QStringLiteral("    1.负债变化情况"));
    // The same call as for a real chapter; only the text differs, so the writer has to tell the
    // two apart by it.
    writer.AddHeading1(QStringLiteral("    2.流动负债结构分析"));
    writer.AddHeading2(QStringLiteral("    3.应付账款分析"));
    writer.AddHeading1(QStringLiteral("六、所有者权益分析"));
    const QString blank = QStringLiteral("<tr><td><br></td></tr>");
    QStringList entries; // the entries, a blank row as an empty text
    // Reduces the contents to their texts. In an entry the link's text starts two characters after
    // the first '> and ends at the closing tag; trimming takes off the leading blanks. Lines such
    // as the row tags match neither test and are left out.
    for (const QString &line : NewToc()) {
        if (line == blank)
            entries << QString();
        else if (const qsizetype at = line.indexOf(QStringLiteral("'>")); at >= 0)
            entries << line.mid(at + 2, line.indexOf(QStringLiteral("</a>")) - at - 2).trimmed();
    }
    // One blank before each real chapter, and none around 2.流动负债结构分析.
    EXPECT_EQ(entries, (QStringList{QString(), QStringLiteral("五、负债分析"), QStringLiteral("1.负债变化情况"),
                                    QStringLiteral("2.流动负债结构分析"), QStringLiteral("3.应付账款分析"), QString(),
                                    QStringLiteral("六、所有者权益分析")}));
}

// The same call gives one line in normal mode and two in diagnosis mode, the text and a button.
TEST_F(HtmlWriterTest, ParagraphIsWrittenUnchangedAndGetsAButtonInDiagnosisMode)
{
    writer.AddParagraph(QStringLiteral("2024年年终资产总额为100万元。"));
    EXPECT_EQ(NewBody(), QStringList{QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;&nbsp;&nbsp;<font face =宋体 size=3.00 color=#010000>"
                                                    "2024年年终资产总额为100万元。</font><br><br></td></tr>")});

    // Switched after the writer was made, so the mode must be read at each paragraph.
    state.ProblemDiagnosisMode = true;
    writer.AddParagraph(QStringLiteral("流动比率偏低。"));
    // Wenti0 is the id which the next block written by AddProblemExhibits will have, so the button
    // points at something that comes later in the page.
    EXPECT_EQ(NewBody().last(), QStringLiteral(R"(<td colspan = 2 align = right><input type="button" value="原因解释"  onclick=display('Wenti0')></td>)"));
    // One line of the first paragraph and two of the second.
    EXPECT_EQ(NewBody().size(), 3);
}

// Each table operation is called once in normal mode and once in diagnosis mode with the same
// data, and compared with the markup its layout asks for.
TEST_F(HtmlWriterTest, TableOperationsWriteTheirHeaderLayouts)
{
    // Runs one operation on the given writer. The numbers are the positions in the cases table
    // below, so both must be kept in the same order.
    const auto write = [](TOut2Html &W, int Op) {
        switch (Op) {
        // Three rows of which the middle one has only 0.00 and 0 and is dropped; the last stays,
        // because 5.00 beside its N/A is a value.
        case 0:
            W.AddTable(QStringLiteral("主要指标表"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
                       Packet({"a", "b", "c"}, {{QStringLiteral("营业收入"), QStringLiteral("100.00"), QStringLiteral("120.00")},
                                                {QStringLiteral("营业成本"), QStringLiteral("0.00"), QStringLiteral("0")},
                                                {QStringLiteral("利润"), QStringLiteral("N/A"), QStringLiteral("5.00")}}),
                       QStringLiteral("1"));
            break;
        // Two headers stand alone and the third spans the sub-headers. There are four of these for
        // three remaining fields, so the header comes out one column wider than the rows. The
        // second row is empty and dropped.
        case 1:
            W.AddChangeTable(QStringLiteral("资产变化表"), {QStringLiteral("项目"), QStringLiteral("上年"), QStringLiteral("本年变化")},
                             {QStringLiteral("增减额"), QStringLiteral("增减率"), QStringLiteral("说明"), QStringLiteral("多余")},
                             Packet({"a", "b", "c", "d", "e"},
                                    {{QStringLiteral("货币资金"), QStringLiteral("100.00"), QStringLiteral("20.00"), QStringLiteral("20.00%"), QStringLiteral("增长")},
                                     {QStringLiteral("存货"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00%"), QStringLiteral("0")}}),
                             99);
            break;
        // Three headers stand alone and the fourth spans three sub-headers, which makes six
        // columns out of the eight fields.
        case 2:
            W.AddBudgetTable(QStringLiteral("预算执行表"),
                             {QStringLiteral("项目"), QStringLiteral("预算"), QStringLiteral("实际"), QStringLiteral("完成情况")},
                             {QStringLiteral("差额"), QStringLiteral("完成率"), QStringLiteral("评价")},
                             // A year's table passes two fields more than it heads; they are not shown.
                             Packet({"a", "b", "c", "d", "e", "f", "g", "h"},
                                    {{QStringLiteral("营业收入"), QStringLiteral("100.00"), QStringLiteral("90.00"), QStringLiteral("-10.00"),
                                      QStringLiteral("90.00%"), QStringLiteral("未完成"), QStringLiteral("120.00"), QStringLiteral("75.00%")}}),
                             1);
            break;
        // The divisor is the number of sub-headers, the 1 taken off is the name column. The sixth
        // field is still written in the rows, although the header covers only 1 + 2 × 2 = 5
        // columns.
        case 3: // (6 − 1) / 2 = 2.5 gives two groups: the third header is not read.
            W.AddGroupedTable(QStringLiteral("增长表"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年"), QStringLiteral("2025年")},
                              {QStringLiteral("数值"), QStringLiteral("增长率")},
                              Packet({"a", "b", "c", "d", "e", "f"},
                                     {{QStringLiteral("营业收入"), QStringLiteral("1.00"), QStringLiteral("2.00%"), QStringLiteral("3.00"), QStringLiteral("4.00%"), QStringLiteral("x")}}),
                              QStringLiteral("1"));
            break;
        // Together with the case before, this fixes how halves are rounded: to the even number,
        // 2.5 down to 2 and 3.5 up to 4. Ordinary rounding would give 3 there and ask for a
        // different header.
        case 4: // (8 − 1) / 2 = 3.5 gives four groups.
            W.AddGroupedTable(QStringLiteral("增长表"),
                              {QStringLiteral("项目"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                              {QStringLiteral("数值"), QStringLiteral("增长率")},
                              Packet({"a", "b", "c", "d", "e", "f", "g", "h"},
                                     {{QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                       QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}}),
                              QStringLiteral("1"));
            break;
        // Three fields are taken off here, the name and the two keys, before dividing by the two
        // sub-headers.
        case 5: // (7 − 3) / 2 = 2 groups; the last two fields are keys, not shown.
            W.AddGroupedKeyTable(QStringLiteral("现金流出表"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
                                 {QStringLiteral("金额"), QStringLiteral("比重")},
                                 Packet({"a", "b", "c", "d", "e", "k1", "k2"},
                                        {{QStringLiteral("购买商品"), QStringLiteral("10.00"), QStringLiteral("50.00%"), QStringLiteral("12.00"),
                                          QStringLiteral("60.00%"), QStringLiteral("620101"), QStringLiteral("X")}}),
                                 QStringLiteral("1"));
            break;
        // Here the sub-headers are given for all groups in full rather than repeated for each. The
        // row of zeros and N/A is dropped, the total after it stays.
        case 6: // the first and the last two headers span both rows; rows keep their order.
            W.AddWideGroupedTable(QStringLiteral("管理费用明细构成表"),
                                  {QStringLiteral("项目"), QStringLiteral("2012年"), QStringLiteral("2011年"),
                                   QStringLiteral("差额"), QStringLiteral("增减率")},
                                  {QStringLiteral("实际数"), QStringLiteral("占合计"), QStringLiteral("实际数"), QStringLiteral("占合计")}, 2,
                                  Packet({"A", "B", "C", "D", "E", "F", "G"},
                                         {{QStringLiteral("工资"), QStringLiteral("1.00"), QStringLiteral("10.00%"), QStringLiteral("2.00"),
                                           QStringLiteral("20.00%"), QStringLiteral("-1.00"), QStringLiteral("-50.00%")},
                                          {QStringLiteral("空"), QStringLiteral("0.00"), QStringLiteral("N/A"), QStringLiteral("0.00"),
                                           QStringLiteral("N/A"), QStringLiteral("0.00"), QStringLiteral("N/A")},
                                          {QStringLiteral("合计"), QStringLiteral("9.00"), QStringLiteral("100.00%"), QStringLiteral("3.00"),
                                           QStringLiteral("100.00%"), QStringLiteral("6.00"), QStringLiteral("200.00%")}}));
            break;
        }
    };

    const struct {
        const char *name;
        QString title;
        // The rows inside the table tag only. TableRow or PendingTableText puts the frame around
        // them, depending on the mode.
        QString table;
    } cases[] = {
        {"AddTable", QStringLiteral("主要指标表"),
         Tr(Td({QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")}))
             + Tr(Td({QStringLiteral("营业收入"), QStringLiteral("100.00"), QStringLiteral("120.00")}))
             + Tr(Td({QStringLiteral("利润"), QStringLiteral("N/A"), QStringLiteral("5.00")}))},
        // The group spans its sub-headers.
        {"AddChangeTable", QStringLiteral("资产变化表"),
         Tr(RowSpan(QStringLiteral("项目")) + RowSpan(QStringLiteral("上年")) + ColSpan(4, QStringLiteral("本年变化")))
             + Tr(Td({QStringLiteral("增减额"), QStringLiteral("增减率"), QStringLiteral("说明"), QStringLiteral("多余")}))
             + Tr(Td({QStringLiteral("货币资金"), QStringLiteral("100.00"), QStringLiteral("20.00"), QStringLiteral("20.00%"), QStringLiteral("增长")}))},
        {"AddBudgetTable", QStringLiteral("预算执行表"),
         Tr(RowSpan(QStringLiteral("项目")) + RowSpan(QStringLiteral("预算")) + RowSpan(QStringLiteral("实际")) + ColSpan(3, QStringLiteral("完成情况")))
             + Tr(Td({QStringLiteral("差额"), QStringLiteral("完成率"), QStringLiteral("评价")}))
             + Tr(Td({QStringLiteral("营业收入"), QStringLiteral("100.00"), QStringLiteral("90.00"), QStringLiteral("-10.00"), QStringLiteral("90.00%"), QStringLiteral("未完成")}))},
        {"AddGroupedTable, 2.5 groups", QStringLiteral("增长表"),
         Tr(RowSpan(QStringLiteral("项目")) + ColSpan(2, QStringLiteral("2023年")) + ColSpan(2, QStringLiteral("2024年")))
             + Tr(Td({QStringLiteral("数值"), QStringLiteral("增长率"), QStringLiteral("数值"), QStringLiteral("增长率")}))
             + Tr(Td({QStringLiteral("营业收入"), QStringLiteral("1.00"), QStringLiteral("2.00%"), QStringLiteral("3.00"), QStringLiteral("4.00%"), QStringLiteral("x")}))},
        {"AddGroupedTable, 3.5 groups", QStringLiteral("增长表"),
         Tr(RowSpan(QStringLiteral("项目")) + ColSpan(2, QStringLiteral("A")) + ColSpan(2, QStringLiteral("B")) + ColSpan(2, QStringLiteral("C"))
            + ColSpan(2, QStringLiteral("D")))
             + Tr(Td(QStringList{QStringLiteral("数值"), QStringLiteral("增长率"), QStringLiteral("数值"), QStringLiteral("增长率"),
                                 QStringLiteral("数值"), QStringLiteral("增长率"), QStringLiteral("数值"), QStringLiteral("增长率")}))
             + Tr(Td({QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                      QStringLiteral("6"), QStringLiteral("7")}))},
        {"AddGroupedKeyTable", QStringLiteral("现金流出表"),
         Tr(RowSpan(QStringLiteral("项目")) + ColSpan(2, QStringLiteral("2023年")) + ColSpan(2, QStringLiteral("2024年")))
             + Tr(Td({QStringLiteral("金额"), QStringLiteral("比重"), QStringLiteral("金额"), QStringLiteral("比重")}))
             + Tr(Td({QStringLiteral("购买商品"), QStringLiteral("10.00"), QStringLiteral("50.00%"), QStringLiteral("12.00"), QStringLiteral("60.00%")}))},
        {"AddWideGroupedTable", QStringLiteral("管理费用明细构成表"),
         Tr(RowSpan(QStringLiteral("项目")) + ColSpan(2, QStringLiteral("2012年")) + ColSpan(2, QStringLiteral("2011年"))
            + RowSpan(QStringLiteral("差额")) + RowSpan(QStringLiteral("增减率")))
             + Tr(Td({QStringLiteral("实际数"), QStringLiteral("占合计"), QStringLiteral("实际数"), QStringLiteral("占合计")}))
             + Tr(Td({QStringLiteral("工资"), QStringLiteral("1.00"), QStringLiteral("10.00%"), QStringLiteral("2.00"), QStringLiteral("20.00%"),
                      QStringLiteral("-1.00"), QStringLiteral("-50.00%")}))
             + Tr(Td({QStringLiteral("合计"), QStringLiteral("9.00"), QStringLiteral("100.00%"), QStringLiteral("3.00"), QStringLiteral("100.00%"),
                      QStringLiteral("6.00"), QStringLiteral("200.00%")}))},
    };

    // The bound comes from the table itself, so a new case is run as soon as it is added there and
    // in the lambda.
    for (int op = 0; op < int(std::size(cases)); ++op) {
        SCOPED_TRACE(cases[op].name);
        {
            // A fresh state and writer for each run, so no held table or mode carries over.
            TReportOutput s;
            TOut2Html w(s);
            write(w, op);
            // Exactly two lines are added, the title and the table.
            EXPECT_EQ(w.BodyLines().mid(3), (QStringList{TitleRow(cases[op].title), TableRow(cases[op].table)}));
        }
        {
            // Diagnosis mode: no title row, the table held back (empty rows of AddTable kept).
            TReportOutput s;
            s.ProblemDiagnosisMode = true;
            TOut2Html w(s);
            write(w, op);
            // Just the three lines from construction: in diagnosis mode nothing of the table
            // reaches the body.
            EXPECT_EQ(w.BodyLines().size(), 3);
            QString held = cases[op].table;
            // Only AddTable differs between the modes: held back, it keeps the row 营业成本 with its
            // zeros. The other operations drop empty rows in both.
            if (op == 0)
                held = Tr(Td({QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")}))
                    + Tr(Td({QStringLiteral("营业收入"), QStringLiteral("100.00"), QStringLiteral("120.00")}))
                    + Tr(Td({QStringLiteral("营业成本"), QStringLiteral("0.00"), QStringLiteral("0")}))
                    + Tr(Td({QStringLiteral("利润"), QStringLiteral("N/A"), QStringLiteral("5.00")}));
            EXPECT_EQ(w.PendingTable(), PendingTableText(held));
        }
    }
}

// A row goes when every field after the first is one of the four empty texts. The first field is
// the row's name and never counts as a value.
TEST(HtmlWriterRows, DropEmptyRowsRemovesRowsWithoutValues)
{
    const struct {
        const char *name;
        QStringList fields;
        // A single other text is enough to keep a row, as 0.01 does among three empty ones.
        QList<QStringList> rows;
        QStringList kept; // names of the rows that stay
    } cases[] = {
        {"every empty form", {"n", "a", "b", "c", "d"},
         {{"全空", "0.00", "0.00%", "N/A", "0"}, {"有值", "0.00", "0.01", "N/A", "0"}, {"全零", "0", "0", "0", "0"}},
         {"有值"}},
        {"consecutive empty rows", {"n", "a"}, {{"x", "0.00"}, {"y", "0"}, {"z", "N/A"}, {"w", "1"}}, {"w"}},
        // Only these four texts are empty: blanks, "-0.00" or "0.0" are values.
        {"near misses stay", {"n", "a"}, {{"空白", ""}, {"负零", "-0.00"}, {"一位", "0.0"}, {"百分", "0%"}},
         {"空白", "负零", "一位", "百分"}},
        {"a name-only row is always removed", {"n"}, {{"a"}, {"b"}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dataset::DataSet ds = Packet(c.fields, c.rows);
        // Changes the packet in place. With consecutive empty rows the next one moves up into the
        // index just freed, so it must be looked at again there; going on to the next index would
        // leave y standing.
        TOut2Html::DropEmptyRows(ds);
        // The rows left are told by their names, in their order.
        QStringList names;
        for (int r = 0; r < ds.rowCount(); ++r)
            names << ds.asString(r, 0);
        // In the case with names only there are no value fields at all, so nothing speaks for a
        // row and all of them go.
        EXPECT_EQ(names, c.kept);
    }
}

// A table whose rows are all dropped and a table that never had any must look the same: title and
// header, no rows.
TEST_F(HtmlWriterTest, AllEmptyTableShowsItsHeaderOnly)
{
    const QStringList headers = {QStringLiteral("项目"), QStringLiteral("值")};
    writer.AddTable(QStringLiteral("表"), headers, Packet({"n", "v"}, {{"a", "0.00"}, {"b", "N/A"}}), QStringLiteral("1"));
    writer.AddTable(QStringLiteral("表"), headers, Packet({"n", "v"}, {}), QStringLiteral("1"));
    // The header rows alone inside the usual frame.
    const QString only = TableRow(Tr(Td(headers)));
    EXPECT_EQ(NewBody(), (QStringList{TitleRow(QStringLiteral("表")), only, TitleRow(QStringLiteral("表")), only}));
}

// The last argument names the field to sort by, in descending order; the text 1 stands for no
// sorting. All three operations that take it are tried.
TEST_F(HtmlWriterTest, SortFieldOrdersRowsDescendingAndOneKeepsThem)
{
    // The keys are out of order in both directions, so neither an unsorted nor an ascending result
    // can pass for the descending one D, C, B, A.
    const dataset::DataSet data = Packet({"name", "key"}, {{"乙", "B"}, {"丙", "C"}, {"甲", "A"}, {"丁", "D"}});
    const QStringList headers = {QStringLiteral("项目"), QStringLiteral("代码")};
    // Collects the first plain cell of each row. The first match is always a header and is cut
    // off: in a simple table the header row, in a grouped one the row of sub-headers, since the
    // cells of the row above have a rowspan and do not match.
    const auto rowsOf = [](const QString &Line) {
        static const QRegularExpression name(QStringLiteral("<tr align = center><td >([^<]*)</td>"));
        QStringList names;
        for (auto it = name.globalMatch(Line); it.hasNext();)
            names << it.next().captured(1);
        return names.mid(1);
    };

    writer.AddTable(QStringLiteral("t"), headers, data, QStringLiteral("1"));
    writer.AddTable(QStringLiteral("t"), headers, data, QStringLiteral("key"));
    writer.AddGroupedTable(QStringLiteral("t"), headers, {QStringLiteral("s")}, data, QStringLiteral("key"));
    // The key is a field that is not shown, so the rows must be sorted before the key columns are
    // left out.
    writer.AddGroupedKeyTable(QStringLiteral("t"), {QStringLiteral("项目"), QStringLiteral("年")}, {QStringLiteral("s")},
                              Packet({"name", "v", "k1", "k2"}, {{"乙", "1", "B", "x"}, {"丙", "1", "C", "x"}}), QStringLiteral("k1"));
    // Each table adds a title line and a table line, so the tables are at the odd positions.
    EXPECT_EQ(rowsOf(NewBody().at(1)), (QStringList{"乙", "丙", "甲", "丁"}));
    EXPECT_EQ(rowsOf(NewBody().at(3)), (QStringList{"丁", "丙", "乙", "甲"}));
    EXPECT_EQ(rowsOf(NewBody().at(5)), (QStringList{"丁", "丙", "乙", "甲"}));
    EXPECT_EQ(rowsOf(NewBody().at(7)), (QStringList{"丙", "乙"}));
    // The caller's packet is left as it was.
    EXPECT_EQ(data.asString(0, 0), QStringLiteral("乙"));
}

// Arguments that do not fit together end in an exception, and the check must come before the first
// line is added, so that no title is left without its table.
TEST_F(HtmlWriterTest, BadArgumentsWriteNothing)
{
    const dataset::DataSet three = Packet({"a", "b", "c"}, {{"x", "1", "2"}});
    // Two headers for three fields.
    EXPECT_THROW(writer.AddTable(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, three, QStringLiteral("1")), std::out_of_range);
    EXPECT_THROW(writer.AddTable(QStringLiteral("t"), {"a", "b", "c"}, three, QStringLiteral("无此字段")), std::out_of_range);
    // (3 − 1) / 1 gives two groups, which need a header each besides the one for the name.
    EXPECT_THROW(writer.AddGroupedTable(QStringLiteral("t"), {"a", "b"}, {"s"}, three, QStringLiteral("1")), std::out_of_range);
    // Without sub-headers there is nothing to divide the fields by, which is a different exception
    // from a header that is missing.
    EXPECT_THROW(writer.AddGroupedTable(QStringLiteral("t"), {"a", "b", "c"}, {}, three, QStringLiteral("1")), std::invalid_argument);
    // A change table reads three headers and a budget table four; each call here gives one fewer.
    EXPECT_THROW(writer.AddChangeTable(QStringLiteral("t"), {"a", "b"}, {"s1", "s2"}, three, 0), std::out_of_range);
    EXPECT_THROW(writer.AddBudgetTable(QStringLiteral("t"), {"a", "b", "c"}, {"s1", "s2", "s3"}, three, 0), std::out_of_range);
    EXPECT_TRUE(NewBody().isEmpty());
}

// Sends one text with all kinds of markup through each place a caller's text can reach, then
// counts the escaped form.
TEST_F(HtmlWriterTest, EveryTextIsEscaped)
{
    // The apostrophe is included because links and pictures in the page put their addresses in
    // single quotes.
    const QString evil = QStringLiteral("<script>x('&')</script>");
    const QString safe = QStringLiteral("&lt;script&gt;x(&#39;&amp;&#39;)&lt;/script&gt;");
    writer.BeginDocument(evil);
    writer.AddHeading1(evil);
    writer.AddHeading2(evil);
    writer.AddParagraph(evil);
    writer.AddTable(evil, {evil, evil}, Packet({"n", "v"}, {{evil, evil}}), QStringLiteral("1"));
    writer.AddGroupedTable(evil, {evil, evil}, {evil}, Packet({"n", "v"}, {{evil, evil}}), QStringLiteral("1"));
    writer.AddChangeTable(evil, {evil, evil, evil}, {evil, evil, evil}, Packet({"n", "v"}, {{evil, evil}}), 0);

    // Titles and entries are in one list, headings and tables in the other, so both are searched
    // together.
    const QString page = writer.TocLines().join(QLatin1Char('\n')) + writer.BodyLines().join(QLatin1Char('\n'));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>x")));
    EXPECT_FALSE(page.contains(QStringLiteral("x('")));
    // Title, contents entry and heading twice, paragraph, 3 table titles, 4 + 5 + 8 header and cell texts.
    EXPECT_EQ(page.count(safe), 1 + 2 + 2 + 1 + 3 + 4 + 5 + 8);
}

// Each run gets a picture folder of its own beside the page, so its charts cannot overwrite those
// that an earlier page still shows.
TEST_F(HtmlWriterTest, PictureIsSavedInTheRunsFolderAndNamedFromThePage)
{
    // An empty image is passed over without an error, and not even the folder is made for it.
    writer.AddPicture(QImage(), QStringLiteral("tu1.bmp"));
    EXPECT_TRUE(NewBody().isEmpty());
    EXPECT_TRUE(writer.PictureFolder().isEmpty());

    const QImage chart = Chart(120, 80, Qt::darkCyan);
    writer.AddPicture(chart, QStringLiteral("tu1.bmp"));
    const QFileInfo folder(writer.PictureFolder());
    EXPECT_EQ(folder.absolutePath(), home.path() + QStringLiteral("/html"));
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("report-")));
    // The file must not lie directly beside the page, where runs would share the name tu1.bmp.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("html/tu1.bmp"))));
    QImage saved(writer.PictureFolder() + QStringLiteral("/tu1.bmp"), "BMP");
    // Stops here if nothing can be read, since the size and the pixel would say nothing.
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), chart.size());
    // BMP loses no colour, so the pixel can be compared exactly.
    EXPECT_EQ(saved.pixelColor(5, 5), QColor(Qt::darkCyan));
    // Relative to the page: a copy of the page with its folder shows its own pictures.
    EXPECT_EQ(NewBody(), QStringList{QStringLiteral("<tr><td colspan = 2 align = center ><img src='") + folder.fileName()
                                     + QStringLiteral("/tu1.bmp'></img><br></td></tr>")});

    // A name with a path in it is refused, because the picture would land outside the run's
    // folder.
    EXPECT_THROW(writer.AddPicture(chart, QStringLiteral("../tu2.bmp")), std::invalid_argument);

    // A picture that cannot be written stops the run with the path and the reason in the message.
    QDir(writer.PictureFolder()).mkpath(QStringLiteral("tu3.bmp"));
    // A folder already has the name of this picture, so opening it as a file fails with EISDIR,
    // whose text the message must carry.
    try {
        writer.AddPicture(chart, QStringLiteral("tu3.bmp"));
        FAIL() << "no error";
    } catch (const HtmlWriteError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法保存图片：") + writer.PictureFolder() + QStringLiteral("/tu3.bmp（")
                                   + platform::FileErrorReason(EISDIR) + QStringLiteral("）"));
    }
    // Still only the line of the first picture: neither the refused name nor the failed write
    // added an image tag.
    EXPECT_EQ(NewBody().size(), 1);
}

// Follows one problem from its heading to the hidden block: the paragraph starts it, tables and
// pictures are held, AddProblemExhibits writes them, and the next paragraph clears them.
TEST_F(HtmlWriterTest, DiagnosisHoldsExhibitsBackForTheHiddenBlock)
{
    state.ProblemDiagnosisMode = true;
    const QStringList headers = {QStringLiteral("指标"), QStringLiteral("值")};
    // The id ends in the block's number, which must match that of the button written by the
    // paragraph before it.
    const auto block = [](int K, const QString &Content) -> QString {
        return QStringLiteral(R"(<tr><td colspan = 2 align = center><span id = 'Wenti%1' style="display:none">)").arg(K) + Content
            + QStringLiteral("</span><br></td></tr>");
    };

    writer.AddHeading2(QStringLiteral("偿债能力"));
    writer.AddParagraph(QStringLiteral("流动比率偏低。"));
    // Replaced by the table that follows, since only one table is held at a time.
    writer.AddTable(QStringLiteral("旧表"), headers, Packet({"n", "v"}, {{"旧", "1"}}), QStringLiteral("1"));
    writer.AddTable(QStringLiteral("指标表"), headers, Packet({"n", "v"}, {{"流动比率", "0.80"}}), QStringLiteral("1"));
    writer.AddPicture(Chart(40, 30, Qt::red), QStringLiteral("tu1.bmp"));
    // The held form has no table row around it, unlike the line AddPicture writes in normal mode.
    const QString img =
        QStringLiteral("<img src='") + QFileInfo(writer.PictureFolder()).fileName() + QStringLiteral("/tu1.bmp'></img><br>");
    // The heading and the paragraph have written lines already, so the blocks are looked for after
    // this position.
    const int before = int(NewBody().size());
    const QString table = PendingTableText(Tr(Td(headers)) + Tr(Td({QStringLiteral("流动比率"), QStringLiteral("0.80")})));
    EXPECT_EQ(writer.PendingTable(), table); // only the later table
    EXPECT_EQ(writer.PendingPicture(), img);

    writer.AddProblemExhibits();
    // Writing the block does not clear what is held; only the next paragraph does.
    writer.AddProblemExhibits(); // twice: the same exhibits again, under the next number
    EXPECT_EQ(NewBody().mid(before), (QStringList{block(0, table + img), block(1, table + img)}));
    // The number the next block will get, so 2 after the blocks 0 and 1.
    EXPECT_EQ(writer.ProblemIndex(), 2);

    // The next paragraph clears what was held and its button points at the next block.
    writer.AddParagraph(QStringLiteral("速动比率偏低。"));
    // Cleared so that the exhibits of one problem cannot appear under the next.
    EXPECT_TRUE(writer.PendingTable().isEmpty());
    EXPECT_TRUE(writer.PendingPicture().isEmpty());
    EXPECT_TRUE(NewBody().last().contains(QStringLiteral("onclick=display('Wenti2')")));
    writer.AddProblemExhibits();
    // A block is written even with nothing held, so that the paragraph's button has an element to
    // open.
    EXPECT_EQ(NewBody().last(), block(2, QString()));
}

// Checks the written file byte by byte against the writer's two lists.
TEST_F(HtmlWriterTest, ShowInBrowserWritesThePageInCodePage936AndShowsIt)
{
    writer.BeginDocument(QStringLiteral("华兴公司财务分析报告"));
    writer.AddHeading1(QStringLiteral("一、总体评价"));
    // The Hangul character has no code in 936, so the page must carry it as a numeric reference.
    writer.AddParagraph(QStringLiteral("营业收入增长한。"));
    FakeViewer viewer;
    writer.ShowInBrowser(viewer);

    EXPECT_EQ(viewer.shown, QStringList{writer.FileName()});
    // ShowInBrowser itself adds this line, which closes the table opened in the page head. It is
    // part of BodyLines() when the expected text is put together below.
    EXPECT_EQ(writer.BodyLines().last(), QStringLiteral("</table>"));
    QFile file(writer.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // The contents come first and then the body, each line with its line end, and each part
    // followed by an empty line.
    QString expected;
    for (const QString &line : writer.TocLines())
        expected += line + Crlf;
    expected += Crlf;
    for (const QString &line : writer.BodyLines())
        expected += line + Crlf;
    expected += Crlf;
    // Done before encoding, since the character could not be converted afterwards.
    expected.replace(QStringLiteral("한"), QStringLiteral("&#54620;"));
    EXPECT_EQ(bytes, platform::toCp936(expected));
    EXPECT_TRUE(bytes.contains(platform::toCp936(QStringLiteral("华兴公司财务分析报告"))));
    // The same name as UTF-8 must not be found: the page declares gb2312, and a browser would show
    // such bytes as wrong characters.
    EXPECT_FALSE(bytes.contains(QStringLiteral("华兴").toUtf8()));
}

// A full disk: the page of the earlier report stays whole, and the run is told.
TEST_F(HtmlWriterTest, APageCutOffByAFullDiskKeepsTheOldPage)
{
    // The folder is made here so that an earlier page can be put in place by hand.
    QDir(home.path()).mkpath(QStringLiteral("html"));
    QFile old(writer.FileName());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<html>earlier report</html>");
    // Closed so that the old bytes are on disk before the failing write; the same object is opened
    // again for the comparison.
    old.close();
    // Makes the page far longer than the 2048 bytes allowed below, so the write is cut off in the
    // middle.
    for (int i = 0; i < 200; ++i)
        writer.AddParagraph(QStringLiteral("第%1段：营业收入增长较快。").arg(i));
    FakeViewer viewer;
    {
        // The limit ends with this block, before the old page is read again.
        WriteLimit fullDisk(2048);
        EXPECT_THROW(writer.ShowInBrowser(viewer), HtmlWriteError);
    }
    // The viewer must not be called: it would show the earlier report as if it were the new one.
    EXPECT_TRUE(viewer.shown.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("<html>earlier report</html>"));
}

// The other way a page can fail: the target cannot be replaced at all, because a folder has its
// name.
TEST_F(HtmlWriterTest, PageThatCannotBeWrittenIsNotShown)
{
    QDir(home.path()).mkpath(QStringLiteral("html/report.html"));
    FakeViewer viewer;
    try {
        writer.ShowInBrowser(viewer);
        FAIL() << "no error";
    } catch (const HtmlWriteError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法保存文件：") + writer.FileName() + QStringLiteral("（")
                                   + platform::FileErrorReason(EISDIR) + QStringLiteral("）"));
        // The path is also given on its own, so a caller need not take it out of the message.
        EXPECT_EQ(e.path(), writer.FileName());
    }
    EXPECT_TRUE(viewer.shown.isEmpty());
}

namespace {

// Every file under Folder with its bytes, by path relative to Folder.
QMap<QString, QByteArray> FilesUnder(const QString &Folder)
{
    // The map sorts by path, so two states of the folder can be compared with a single ==, and
    // keys() has a fixed order.
    QMap<QString, QByteArray> files;
    const QDir root(Folder);
    // Lists files at any depth but no folders, so a folder left empty does not show in the result.
    for (QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(root.relativeFilePath(f.fileName()), f.readAll());
    }
    return files;
}

} // namespace

// A run that fails, wherever it fails, leaves the earlier page and every picture it shows byte
// for byte, and nothing of its own; the next run that succeeds replaces page and pictures.
TEST(HtmlWriterRuns, AFailedRunLeavesTheEarlierPageAndItsPictures)
{
    // The same state and viewer serve all the runs here, while each run has a writer of its own.
    ScopedTestHome home;
    TReportOutput state;
    FakeViewer viewer;
    // Makes a small report with the given number of pictures. They are named tu1.bmp, tu2.bmp and
    // so on in every run, so the colour is what tells whose picture a file holds.
    const auto run = [&](TOut2Html &Writer, int Pictures, Qt::GlobalColor Colour) {
        Writer.BeginDocument(QStringLiteral("华兴公司财务分析报告"));
        for (int i = 1; i <= Pictures; ++i) {
            Writer.AddParagraph(QStringLiteral("第%1段").arg(i));
            Writer.AddPicture(Chart(200, 150, Colour), QStringLiteral("tu%1.bmp").arg(i));
        }
    };
    {
        // The finished run: three blue pictures and the page. The block ends the writer, as at the
        // end of a real run, and its files must outlast it.
        TOut2Html first(state);
        run(first, 3, Qt::blue);
        first.ShowInBrowser(viewer);
    }
    // A page of an earlier version, with its pictures beside it, goes too.
    QFile legacy(home.filePath(QStringLiteral("html/tu9.bmp")));
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.close();
    const QMap<QString, QByteArray> before = FilesUnder(home.filePath(QStringLiteral("html")));
    // The page, its three pictures and tu9.bmp. The failing runs are measured against this state,
    // so it has to be complete first.
    ASSERT_EQ(before.size(), 5);

    const struct {
        const char *name;
        // Takes a writer that has just been made and must leave by an exception.
        std::function<void(TOut2Html &)> fail;
    } cases[] = {
        {"a picture on a full disk",
         [&](TOut2Html &w) {
             // Two red pictures are on disk before the limit starts, so the run has something of
             // its own to take away when the third fails.
             run(w, 2, Qt::red);
             // The chart has 200 × 150 = 30,000 pixels, so its file is far larger than the 1024
             // bytes allowed.
             WriteLimit fullDisk(1024);
             w.AddPicture(Chart(200, 150, Qt::red), QStringLiteral("tu3.bmp"));
         }},
        {"the page on a full disk",
         [&](TOut2Html &w) {
             run(w, 3, Qt::red);
             // These paragraphs bring the page well over the 4096 bytes allowed, while the
             // pictures were saved without a limit.
             for (int i = 0; i < 200; ++i)
                 w.AddParagraph(QStringLiteral("第%1段：营业收入增长较快。").arg(i));
             WriteLimit fullDisk(4096);
             w.ShowInBrowser(viewer);
         }},
        {"a chapter that fails",
         [&](TOut2Html &w) {
             run(w, 3, Qt::red);
             // Here the error comes from outside and no call on the writer fails. Only its
             // destruction during the unwinding can remove the red pictures.
             throw std::runtime_error("chapter");
         }},
    };
    for (const auto &c : cases) {
        try {
            // Made inside the try block, so it is destroyed before the folder is compared.
            TOut2Html failing(state);
            c.fail(failing);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception &) {
        }
        // Names and bytes must both match: a blue picture replaced by a red one of the same name
        // would be noticed.
        EXPECT_EQ(FilesUnder(home.filePath(QStringLiteral("html"))), before) << c.name;
        // Counts the folders as well, since an empty one left by the failed run would not appear
        // among the files. The one allowed belongs to the first run.
        EXPECT_EQ(QDir(home.filePath(QStringLiteral("html"))).entryList({QStringLiteral("report-*")}, QDir::Dirs).size(), 1)
            << c.name;
    }

    TOut2Html next(state);
    // Fewer pictures than the first run, so a leftover tu3.bmp would show that the old folder was
    // not removed.
    run(next, 2, Qt::green);
    next.ShowInBrowser(viewer);
    const QMap<QString, QByteArray> after = FilesUnder(home.filePath(QStringLiteral("html")));
    const QString folder = QFileInfo(next.PictureFolder()).fileName();
    // The earlier folder and tu9.bmp are gone. The hyphen sorts before the full stop, so the
    // pictures come before report.html.
    EXPECT_EQ(after.keys(), QStringList({folder + QStringLiteral("/tu1.bmp"), folder + QStringLiteral("/tu2.bmp"),
                                         QStringLiteral("report.html")}));
    EXPECT_EQ(QImage(next.PictureFolder() + QStringLiteral("/tu2.bmp")).pixelColor(5, 5), QColor(Qt::green));
}

// The folder of a run that was killed, which no page shows, goes at the next start; the page's own
// stays with its pictures.
TEST(HtmlWriterRuns, TheStartRemovesPictureFoldersNoPageShows)
{
    // First a page with its folder, then a stray folder beside it, then no page at all; the number
    // returned is that of the folders removed.
    ScopedTestHome home;
    TReportOutput state;
    FakeViewer viewer;
    // Keeps the folder's path after the writer is gone.
    QString shown;
    {
        TOut2Html page(state);
        page.AddPicture(Chart(40, 30, Qt::blue), QStringLiteral("tu1.bmp"));
        page.ShowInBrowser(viewer);
        shown = page.PictureFolder();
    }
    // The only folder there is the one the page shows, so nothing may go.
    EXPECT_EQ(TOut2Html::RemoveUnshownPictureFolders(), 0);
    // Named like the folder of a run, but not mentioned in the page.
    const QString killed = home.filePath(QStringLiteral("html/report-20991231235959999"));
    ASSERT_TRUE(QDir().mkpath(killed));
    ASSERT_TRUE(Chart(40, 30, Qt::red).save(killed + QStringLiteral("/tu1.bmp"), "BMP"));

    EXPECT_EQ(TOut2Html::RemoveUnshownPictureFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(killed));
    // The page's picture must still be readable and not only the folder present.
    EXPECT_EQ(QImage(shown + QStringLiteral("/tu1.bmp")).pixelColor(5, 5), QColor(Qt::blue));
    // Without a page no folder is shown.
    QFile::remove(home.filePath(QStringLiteral("html/report.html")));
    // The same folder that was kept twice now goes, because there is no page left that refers to
    // it.
    EXPECT_EQ(TOut2Html::RemoveUnshownPictureFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(shown));
}

// The main window shows the page in a QTextBrowser: it must read the declared code page and find
// the pictures beside the page, also in a home folder whose path needs encoding.
TEST(HtmlWriterInBrowser, TextBrowserShowsTextAndFindsPictures)
{
    ScopedTestHome outer;
    // The name has non-ASCII characters, a blank and a #. In an address that is not encoded, the #
    // would cut off the rest of the path as a fragment.
    const QString homePath = outer.filePath(QStringLiteral("报告 home#1"));
    // Set before the writer is made, so that page and pictures go into this home and not into the
    // outer one.
    qputenv("MORVEX_HOME", homePath.toUtf8());

    TReportOutput state;
    TOut2Html writer(state);
    writer.BeginDocument(QStringLiteral("华兴公司财务分析报告"));
    writer.AddHeading1(QStringLiteral("一、总体评价"));
    writer.AddParagraph(QStringLiteral("资产总额增长5.00%。"));
    writer.AddPicture(Chart(64, 48, Qt::blue), QStringLiteral("tu1.bmp"));
    writer.AddTable(QStringLiteral("主要指标"), {QStringLiteral("项目"), QStringLiteral("值")},
                    Packet({"n", "v"}, {{"营业收入", "1,234.56"}}), QStringLiteral("1"));

    QTextBrowser browser;
    // Passes the page on to the browser as a local file address, with the special characters of
    // the path encoded by fromLocalFile.
    struct BrowserViewer : ReportViewer {
        QTextBrowser *b;
        void showFile(const QString &path) override { b->setSource(QUrl::fromLocalFile(path)); }
    } viewer;
    // Must be set before the page is shown, since showFile uses the pointer.
    viewer.b = &browser;
    writer.ShowInBrowser(viewer);

    // The text has passed through the file and its declared character set, so a wrong declaration
    // would show here as garbled characters.
    const QString text = browser.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("华兴公司财务分析报告"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("资产总额增长5.00%。")));
    EXPECT_TRUE(text.contains(QStringLiteral("营业收入")));
    EXPECT_TRUE(text.contains(QStringLiteral("(返回)")));

    // Takes the address from the page itself rather than building it again, so the test follows
    // the link a browser would.
    static const QRegularExpression src(QStringLiteral("<img src='([^']*)'>"));
    const QRegularExpressionMatch m = src.match(writer.BodyLines().join(QString()));
    ASSERT_TRUE(m.hasMatch());
    // The home folder's name has home in it, so this shows that the address is relative to the
    // page.
    EXPECT_FALSE(m.captured(1).contains(QStringLiteral("home")));
    // The browser resolves the relative address against the page it shows and returns the file's
    // bytes, which are then decoded to compare the size.
    const QVariant picture = browser.loadResource(QTextDocument::ImageResource, QUrl(m.captured(1)));
    const QImage image = QImage::fromData(picture.toByteArray());
    EXPECT_EQ(image.size(), QSize(64, 48));
}

// Works on the program's one report state, which outlives the test, so whatever is changed here is
// put back before the end.
TEST(ReportOutputState, ChartFileNamesCountFromTheLastPicture)
{
    TReportOutput &global = reportOutput();
    EXPECT_EQ(&global, &reportOutput());
    // The count may have been moved by something that ran before, so it is set to a known start.
    global.ChartFileNo = 0;
    EXPECT_EQ(global.NextChartFileName(), QStringLiteral("tu1.bmp"));
    EXPECT_EQ(global.NextChartFileName(), QStringLiteral("tu2.bmp"));
    // The count is raised before the name is made, so it is the number of the last name given out,
    // and 0 means none yet.
    EXPECT_EQ(global.ChartFileNo, 2);
    global.ChartFileNo = 0;

    // A writer made without arguments follows the program's report state.
    ScopedTestHome home;
    // Owned by the global state from here on, and made after the test home so that it works inside
    // it.
    global.HtmlWriter = std::make_unique<TOut2Html>();
    global.ProblemDiagnosisMode = true;
    global.HtmlWriter->AddParagraph(QStringLiteral("问题"));
    // The same writer gets one paragraph in each mode, so a button under the first alone shows
    // that it looks at the global state each time.
    global.ProblemDiagnosisMode = false;
    global.HtmlWriter->AddParagraph(QStringLiteral("正常"));
    EXPECT_EQ(global.HtmlWriter->BodyLines().filter(QStringLiteral("原因解释")).size(), 1);
    // Released while the test home still exists; otherwise the writer would stay in the global
    // state after its folder was gone.
    global.HtmlWriter.reset();
}

} // namespace
