// The word-processor document model and its .docx: cell numbering and merges, fitted widths,
// typing through the selection, and what the package holds when written and read back.

#include "office/docx_document.h"
#include "office/ooxml_common.h"

#include "ooxml_probe.h"
#include "refused_threads.h"
#include "test_home.h"
#include "write_limit.h"
#include "platform/system_errors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <QDir>

#include <algorithm>
#include <cerrno>

using namespace office;

TEST(DocxTable, CellsAreNumberedAsTheWordProcessorDoesAfterMerges)
{
    // Row 1: [1] [2-4 merged] [5]; column 1 merged down over rows 1-2.
    Table t(3, 5);
    t.merge(1, 2, 1, 4);
    t.merge(1, 1, 2, 1);
    const struct {
        int row, index, column;
    } cases[] = {
        {1, 1, 1}, {1, 2, 2}, {1, 3, 5}, // the merged area counts once
        {2, 1, 1}, {2, 2, 2}, {2, 5, 5}, // the cell covered from above still counts in row 2
        {3, 4, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.columnOfCell(c.row, c.index), c.column) << c.row << "," << c.index;
    EXPECT_EQ(t.cellCount(1), 3);
    EXPECT_EQ(t.cellCount(2), 5);
    EXPECT_THROW(t.columnOfCell(1, 4), std::out_of_range);
}

TEST(DocxTable, MergingKeepsTheTextOfEveryCellAndRefusesToCutAnArea)
{
    Table t(2, 3);
    t.insertText(1, 1, QStringLiteral("甲"));
    t.insertText(1, 3, QStringLiteral("丙"));
    t.merge(1, 1, 1, 3);
    EXPECT_EQ(t.cell(1, 1).text(), QStringLiteral("甲\n丙")); // empty cells leave nothing
    EXPECT_EQ(t.cell(1, 1).columnSpan, 3);
    EXPECT_TRUE(t.isCovered(1, 2));

    // Text written into a covered cell lands in the merged cell.
    t.insertText(1, 2, QStringLiteral("乙"));
    EXPECT_EQ(t.cell(1, 1).text(), QStringLiteral("甲\n丙乙"));

    // (2,2)-(1,2) would take one column of the three-wide area: the rectangle grows to hold it.
    Table u(2, 3);
    u.merge(1, 2, 1, 3);
    u.merge(2, 2, 1, 2);
    EXPECT_EQ(u.cell(1, 2).rowSpan, 2);
    EXPECT_EQ(u.cell(1, 2).columnSpan, 2);
    // A merge that would cut through an area is refused: row 2 against column 2 merged down.
    Table v(3, 3);
    v.merge(1, 2, 2, 2);
    EXPECT_THROW(v.merge(2, 1, 2, 3), std::invalid_argument);
}

TEST(DocxTable, FittedWidthsFollowTheContentsAndStayWithinTheLimit)
{
    Table t(2, 3, RunFormat{{}, {}, 10, false});
    t.insertText(1, 1, QStringLiteral("一个很长的项目名称在这里"));
    t.insertText(1, 2, QStringLiteral("1.0"));
    t.insertText(2, 3, QStringLiteral("12,345.67"));
    t.fitToContents(1000);
    const QList<double> w = t.columnWidths();
    ASSERT_EQ(w.size(), 3);
    EXPECT_GT(w[0], w[2]);
    EXPECT_GT(w[2], w[1]);

    // A merged cell that needs more than its columns widens them.
    Table m(2, 2, RunFormat{{}, {}, 10, false});
    m.insertText(1, 1, QStringLiteral("跨两列的很长很长很长的标题文字"));
    m.merge(1, 1, 1, 2);
    m.insertText(2, 1, QStringLiteral("a"));
    m.insertText(2, 2, QStringLiteral("b"));
    m.fitToContents(1000);
    EXPECT_GE(m.columnWidths()[0] + m.columnWidths()[1], 15 * 10.0);

    // Narrower than the contents: the text column gives up room, the figures keep theirs.
    const auto total = [](const QList<double> &Widths) {
        double sum = 0;
        for (double x : Widths)
            sum += x;
        return sum;
    };
    t.fitToContents(160);
    EXPECT_NEAR(total(t.columnWidths()), 160, 0.01);
    EXPECT_DOUBLE_EQ(t.columnWidths()[1], w[1]);
    EXPECT_DOUBLE_EQ(t.columnWidths()[2], w[2]);
    EXPECT_LT(t.columnWidths()[0], w[0]);
    // Too narrow even for the figures: they still stand whole, the table is as narrow as it gets.
    t.fitToContents(100);
    EXPECT_DOUBLE_EQ(t.columnWidths()[1], w[1]);
    EXPECT_DOUBLE_EQ(t.columnWidths()[2], w[2]);
    EXPECT_GT(total(t.columnWidths()), 100);
}

// A wide table of figures as the revenue detail, price × quantity and budget chapters write
// them: no figure column is made narrower than its widest figure, and the figure cells are marked
// not to wrap.
TEST(DocxTable, FiguresAreNeverBrokenAcrossLines)
{
    DocxDocument doc;
    Table &t = doc.selection().addTable(3, 9);
    t.insertText(1, 1, QStringLiteral("项目"));
    for (int c = 2; c <= 9; ++c) {
        t.insertText(1, c, QStringLiteral("2012年预算执行数"));
        t.insertText(2, c, QStringLiteral("13,800.00"));
        t.insertText(3, c, QStringLiteral("-115.25%"));
    }
    t.insertText(2, 1, QStringLiteral("数控机床收入"));
    t.insertText(3, 1, QStringLiteral("完成率"));
    const double figure = EstimateTextWidth(QStringLiteral("13,800.00"), t.font().size > 0 ? t.font().size : 10.5);
    t.fitToContents(doc.page().textWidth());
    for (int c = 2; c <= 9; ++c)
        EXPECT_GT(t.columnWidths()[c - 1], figure) << c;
    // The names give way too, but not down to a character a line.
    EXPECT_GE(t.columnWidths()[0], 4 * 10.5);
    EXPECT_TRUE(t.cell(2, 2).holdsFigure());
    EXPECT_TRUE(t.cell(3, 2).holdsFigure());
    EXPECT_FALSE(t.cell(1, 2).holdsFigure());
    EXPECT_FALSE(t.cell(2, 1).holdsFigure());

    QString body;
    for (const auto &[name, bytes] : doc.toParts())
        if (name == u"word/document.xml")
            body = QString::fromUtf8(bytes);
    EXPECT_EQ(body.count(QStringLiteral("<w:noWrap/>")), 16);
}

TEST(DocxSelection, FormattingCarriesOnAndHeadingsAreFollowedByNormalParagraphs)
{
    DocxDocument doc;
    DocxSelection &s = doc.selection();
    s.setStyle(QStringLiteral("Heading2"));
    s.setLineSpacingRule(LineSpacing::Rule::Double);
    s.font() = {{}, QStringLiteral("黑体"), 14, true};
    s.typeText(QStringLiteral("标题"));
    s.typeParagraph();
    s.typeText(QStringLiteral("正文"));
    s.typeParagraph();

    const auto &heading = std::get<Paragraph>(doc.block(0));
    const auto &body = std::get<Paragraph>(doc.block(1));
    EXPECT_EQ(heading.format.styleId, QStringLiteral("Heading2"));
    EXPECT_TRUE(body.format.styleId.isEmpty());
    ASSERT_TRUE(body.format.lineSpacing);
    EXPECT_EQ(body.format.lineSpacing->rule, LineSpacing::Rule::Double); // direct formatting stays
    EXPECT_TRUE(body.runs.first().format.bold);

    // A height for a fixed rule makes it a multiple; exactly keeps its rule.
    s.setLineSpacing(12);
    EXPECT_EQ(s.paragraphFormat().lineSpacing->rule, LineSpacing::Rule::Multiple);
    s.setLineSpacingRule(LineSpacing::Rule::Exactly);
    s.setLineSpacing(25);
    EXPECT_EQ(*s.paragraphFormat().lineSpacing, (LineSpacing{LineSpacing::Rule::Exactly, 25}));
}

TEST(DocxSelection, HomeKeyTypesInFrontAndTablesSplitAParagraphWithText)
{
    DocxDocument doc;
    DocxSelection &s = doc.selection();
    s.typeText(QStringLiteral("正文一"));
    s.typeParagraph();
    s.typeText(QStringLiteral("表前文字"));
    Table &t = s.addTable(1, 1);
    t.insertText(1, 1, QStringLiteral("格"));
    s.typeText(QStringLiteral("表后"));

    s.homeKey();
    s.typeText(QStringLiteral("封面"));
    s.insertPageBreak();
    s.endKey();
    s.typeText(QStringLiteral("末尾"));

    QStringList order;
    for (int i = 0; i < doc.blockCount(); ++i) {
        if (const auto *p = std::get_if<Paragraph>(&doc.block(i)))
            order << (std::any_of(p->runs.begin(), p->runs.end(), [](const office::Run &r) { return r.kind == office::Run::Kind::PageBreak; })
                          ? QStringLiteral("|") + p->text()
                          : p->text());
        else
            order << QStringLiteral("[table]");
    }
    // The empty paragraph left after the page break is not kept in front of the old first one.
    EXPECT_EQ(order, (QStringList{QStringLiteral("|封面"), QStringLiteral("正文一"), QStringLiteral("表前文字"),
                                  QStringLiteral("[table]"), QStringLiteral("表后末尾")}));
}

TEST(DocxPackage, TheWrittenDocumentHoldsStylesTablesPicturesHeaderFooterAndContents)
{
    ScopedTestHome home;
    DocxDocument doc;
    doc.title = QStringLiteral("华兴公司报告");
    doc.setTextStyle({QStringLiteral("TextStyleA"), QStringLiteral("文字样式A 大标题"), QStringLiteral("黑体"), 16, false});
    DocxSelection &s = doc.selection();
    s.addTableOfContents();
    s.setStyle(QStringLiteral("Heading1"));
    s.font() = {QStringLiteral("TextStyleA"), QStringLiteral("黑体"), 16, true};
    s.typeText(QStringLiteral("一、财务状况"));
    s.typeParagraph();
    s.setAlignment(Align::Justify);
    s.font() = {{}, QStringLiteral("Times New Roman"), 10.5, false};
    s.typeText(QStringLiteral("Revenue\t收入"));
    s.typeParagraph();

    Table &t = s.addTable(3, 3);
    t.merge(1, 1, 2, 1);
    t.merge(1, 2, 1, 3);
    t.insertText(1, 1, QStringLiteral("项目"));
    t.insertText(1, 2, QStringLiteral("2024年"));
    t.insertText(3, 3, QStringLiteral("9.50%"), RunFormat{{}, {}, 9, true});
    t.setShading(1, 2, QStringLiteral("D9D9D9"));
    t.setColumnWidths({100, 60, 60});
    t.centered = true;

    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    s.setAlignment(Align::Center);
    s.insertPicture(picture);
    s.insertPageBreak();

    Paragraph header;
    header.format.align = Align::Right;
    header.runs << office::Run{office::Run::Kind::Text, QStringLiteral("页眉"), {}, -1, {}};
    doc.header() = {header};
    Paragraph footer;
    footer.runs << office::Run{office::Run::Kind::Text, QStringLiteral("第"), {}, -1, {}} << office::Run{office::Run::Kind::PageNumber, {}, {}, -1, {}}
                << office::Run{office::Run::Kind::Text, QStringLiteral("页 共"), {}, -1, {}} << office::Run{office::Run::Kind::PageCount, {}, {}, -1, {}};
    doc.footer() = {footer};
    doc.page().startPageNumber = 0;
    doc.page().differentFirstPage = true;

    const QString path = home.filePath(QStringLiteral("报告.docx"));
    doc.save(path);
    const DocxProbe probe = ReadDocxFile(path);
    EXPECT_EQ(MalformedParts(probe.parts), QStringList());
    EXPECT_EQ(DanglingRelationships(probe.parts), QStringList());
    EXPECT_TRUE(probe.parts.contains(QStringLiteral("word/media/image1.png")));
    EXPECT_TRUE(probe.parts.value(QStringLiteral("[Content_Types].xml")).contains(R"(Extension="png")"));
    EXPECT_TRUE(probe.parts.value(QStringLiteral("word/styles.xml")).contains(R"(w:styleId="TextStyleA")"));

    // The contents field, with the heading as its entry and refreshed when opened.
    const ProbeParagraph *entry = probe.find(QStringLiteral("一、财务状况"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->style, QStringLiteral("TOC1"));
    EXPECT_TRUE(probe.parts.value(QStringLiteral("word/document.xml")).contains(R"(w:dirty="true")"));
    EXPECT_TRUE(probe.settingsXml.contains(R"(<w:updateFields w:val="true"/>)"));
    // A justified line before a line break is not spread over the whole width (Word and LibreOffice).
    EXPECT_TRUE(probe.settingsXml.contains(R"(<w:compat><w:doNotExpandShiftReturn/>)"));

    const QList<ProbeParagraph> paragraphs = probe.paragraphs();
    const auto heading = std::find_if(paragraphs.begin(), paragraphs.end(),
                                      [](const ProbeParagraph &p) { return p.style == QLatin1String("Heading1"); });
    ASSERT_NE(heading, paragraphs.end());
    EXPECT_EQ(heading->runs.first().style, QStringLiteral("TextStyleA"));
    EXPECT_EQ(heading->runs.first().eastAsia, QStringLiteral("黑体"));
    EXPECT_EQ(heading->runs.first().size, 16);
    EXPECT_TRUE(heading->allBold());
    const ProbeParagraph *latin = probe.find(QStringLiteral("Revenue"));
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->align, QStringLiteral("both"));
    EXPECT_EQ(latin->runs.first().ascii, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(latin->runs.first().eastAsia.isEmpty()); // Chinese text keeps the East Asian default
    EXPECT_EQ(latin->text(), QStringLiteral("Revenue\t收入"));

    ASSERT_EQ(probe.tables().size(), 1);
    const ProbeTable table = probe.tables().first();
    EXPECT_EQ(table.merges(), (QStringList{QStringLiteral("1,1:1x2"), QStringLiteral("1,2:2x1")}));
    EXPECT_EQ(table.gridColumns, (QList<int>{2000, 1200, 1200}));
    EXPECT_EQ(table.at(1, 2)->width, 2400);
    EXPECT_EQ(table.at(1, 2)->shading, QStringLiteral("D9D9D9"));
    EXPECT_EQ(table.textAt(2, 1), QStringLiteral("项目"));
    EXPECT_EQ(table.align, QStringLiteral("center"));
    EXPECT_TRUE(table.borders);
    EXPECT_TRUE(table.at(3, 3)->paragraphs.first().allBold());

    const auto drawing = std::find_if(paragraphs.begin(), paragraphs.end(), [](const ProbeParagraph &p) { return p.hasDrawing(); });
    ASSERT_NE(drawing, paragraphs.end());
    EXPECT_EQ(drawing->align, QStringLiteral("center"));
    EXPECT_TRUE(drawing->hasPageBreak());

    ASSERT_EQ(probe.header.size(), 1);
    EXPECT_EQ(probe.header.first().text(), QStringLiteral("页眉"));
    EXPECT_EQ(probe.header.first().align, QStringLiteral("right"));
    ASSERT_EQ(probe.footer.size(), 1);
    EXPECT_EQ(probe.footer.first().text(), QStringLiteral("第{PAGE}页 共{NUMPAGES}"));
    EXPECT_TRUE(probe.sectionXml.contains(R"(<w:pgNumType w:start="0"/>)"));
    EXPECT_TRUE(probe.sectionXml.contains(QStringLiteral("<w:titlePg/>")));
    EXPECT_TRUE(probe.sectionXml.contains(R"(w:type="first")"));
}

// The pictures are encoded side by side; when the system refuses new threads they are still all
// written, each as drawn, and the save does not wait for threads that never start.
TEST(DocxPackage, EveryPictureIsWrittenWhenTheSystemRefusesThreads)
{
    ScopedTestHome home;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::gray, Qt::black};
    DocxDocument doc;
    for (const QColor &colour : colours) {
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(colour);
        doc.selection().insertPicture(picture);
        doc.selection().typeParagraph();
    }
    for (const int allowed : {0, 1}) {
        const RefusedThreads refused(allowed);
        const QString path = home.filePath(QStringLiteral("图%1.docx").arg(allowed));
        doc.save(path);
        const DocxProbe probe = ReadDocxFile(path);
        for (int i = 0; i < colours.size(); ++i) {
            const QImage back = QImage::fromData(probe.parts.value(QStringLiteral("word/media/image%1.png").arg(i + 1)));
            ASSERT_FALSE(back.isNull()) << "picture " << i + 1 << ", " << allowed << " threads allowed";
            EXPECT_EQ(back.pixelColor(10, 10), colours[i]) << "picture " << i + 1 << ", " << allowed << " threads allowed";
        }
    }
}

TEST(DocxPackage, SettingsAskForNoRefreshWithoutContentsAndAFailedSaveSaysWhere)
{
    ScopedTestHome home;
    DocxDocument doc;
    doc.selection().typeText(QStringLiteral("x"));
    const DocxProbe probe = ReadDocx([&] {
        QMap<QString, QByteArray> parts;
        for (const auto &[name, bytes] : doc.toParts())
            parts.insert(name, bytes);
        return parts;
    }());
    EXPECT_FALSE(probe.settingsXml.contains(QStringLiteral("updateFields")));
    EXPECT_TRUE(probe.header.isEmpty());

    const QString missing = home.filePath(QStringLiteral("无此文件夹/a.docx"));
    try {
        doc.save(missing);
        FAIL() << "saved into a missing folder";
    } catch (const OfficeFileError &e) {
        EXPECT_EQ(e.path(), missing);
        EXPECT_EQ(e.message(), QStringLiteral("无法保存文件：") + missing + QStringLiteral("（文件夹不存在）"));
    }
    // A full disk: why, and nothing of the document stays.
    const QString full = home.filePath(QStringLiteral("a.docx"));
    try {
        WriteLimit fullDisk(1024);
        doc.save(full);
        FAIL() << "saved on a full disk";
    } catch (const OfficeFileError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法保存文件：") + full + QStringLiteral("（") + platform::FileErrorReason(EFBIG)
                                   + QStringLiteral("）"));
    }
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.docx*"), QStringLiteral(".a.docx*")}, QDir::Files | QDir::Hidden).isEmpty());
}
