// The presentation model and its .pptx: long tables over several slides, and what the package
// holds when written and read back.

#include "office/pptx_presentation.h"

#include "ooxml_probe.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

using namespace office;

namespace {

// Builds a three-column table whose cells name their own place, so a row can be recognised after
// the table is split. Body numbering starts at 1 below the headers: with two header rows, 行1 is in
// row 3. The frame is only 2 high, far less than the rows need, so the tests add up row heights
// from its top at 120 instead of using its bottom.
SlideTable NumberedTable(int BodyRows, int HeaderRows = 1)
{
    SlideTable t(HeaderRows + BodyRows, 3, QRectF(30, 120, 660, 2));
    t.headerRows = HeaderRows;
    for (int r = 1; r <= HeaderRows; ++r)
        for (int c = 1; c <= 3; ++c)
            t.cell(r, c).text = QStringLiteral("表头%1-%2").arg(r).arg(c);
    for (int r = 1; r <= BodyRows; ++r)
        for (int c = 1; c <= 3; ++c) {
            t.cell(HeaderRows + r, c).text = QStringLiteral("行%1").arg(r);
            t.cell(HeaderRows + r, c).size = 18;
        }
    return t;
}

// The height of a line in an installed font, in ems: its ascent and descent, as office programs
// lay lines out. 0 when the font is not installed.
double InstalledLineEm(const QString &Family)
{
    if (!QFontDatabase::families().contains(Family))
        return 0;
    QFont font(Family);
    // At 1000 pixels to the em the metrics come out in thousandths of an em, hence the division
    // below.
    font.setPixelSize(1000);
    // Qt quietly substitutes another font when it can't supply the family, and the result would
    // then be the substitute's line height.
    if (QFontInfo(font).family() != Family)
        return 0;
    const QFontMetricsF metrics(font);
    return (metrics.ascent() + metrics.descent()) / 1000;
}

} // namespace

TEST(PptxTable, LongTablesAreSplitUnderRepeatedHeadersAndShortOnesKept)
{
    const SlideTable shortTable = NumberedTable(5);
    ASSERT_EQ(PaginateTable(shortTable, 505).size(), 1);

    SlideTable longTable = NumberedTable(30, 2);
    // The arguments are first row, first column, last row, last column: this joins columns 2 and 3
    // of the first header row.
    longTable.merge(1, 2, 1, 3);
    const QList<SlideTable> pages = PaginateTable(longTable, 505);
    ASSERT_GT(pages.size(), 1);
    int bodyRows = 0;
    // Runs on across the pages without a reset, so a body row lost, repeated or out of order at a
    // page break shows as a mismatch.
    int expected = 1;
    for (const SlideTable &page : pages) {
        double height = 0;
        for (int r = 1; r <= page.rowCount(); ++r)
            height += page.estimatedRowHeight(r);
        EXPECT_LE(page.frame.top() + height, 505);
        EXPECT_EQ(page.cell(1, 1).text, QStringLiteral("表头1-1"));
        EXPECT_EQ(page.cell(1, 2).columnSpan, 2); // the header's merge comes along
        for (int r = page.headerRows + 1; r <= page.rowCount(); ++r, ++expected)
            EXPECT_EQ(page.cell(r, 1).text, QStringLiteral("行%1").arg(expected));
        bodyRows += page.rowCount() - page.headerRows;
    }
    EXPECT_EQ(bodyRows, 30);

    // A row taller than the slide still gets a page of its own.
    SlideTable tall = NumberedTable(2);
    // Row 2 is the first body row, just below the single header row.
    tall.cell(2, 1).text = QString(400, QChar(u'长'));
    const QList<SlideTable> tallPages = PaginateTable(tall, 505);
    ASSERT_EQ(tallPages.size(), 2);
    // The header and the tall row share the first page, so no page is left with a header alone;
    // the short second row moves to the next page.
    EXPECT_EQ(tallPages.at(0).rowCount(), 2);
}

TEST(PptxTable, PagesFitTheSlideInEveryUsualChineseFont)
{
    // A program without 宋体 shows the cells in one of these; each page's one-line rows, as tall as
    // that font makes them, stay above the slide's foot.
    SlideTable table = NumberedTable(40);
    for (int r = 1; r <= table.rowCount(); ++r)
        for (int c = 1; c <= table.columnCount(); ++c)
            table.cell(r, c).fontName = QStringLiteral("宋体");
    // The table is split once, under the name 宋体, and these same pages are then measured with each
    // installed font.
    const QList<SlideTable> pages = PaginateTable(table, 505);
    bool tried = false;
    for (const char *family : {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC", "Droid Sans Fallback"}) {
        const double em = InstalledLineEm(QString::fromLatin1(family));
        if (em == 0)
            continue;
        tried = true;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            double height = 0;
            // Header rows are counted at 18 points as well. In a font with lines of 1.2 em a row
            // takes 21.6 + 7.2 = 28.8 points, so from a top of 120 there is room for 13 rows
            // (494.4) but not 14 (523.2).
            for (int r = 1; r <= pages.at(i).rowCount(); ++r)
                height += 18 * em + 2 * 3.6; // cell margins of 0.05 inch above and below
            EXPECT_LE(pages.at(i).frame.top() + height, 505) << family << ", page " << i + 1;
        }
    }
    // Without a font to measure with, the loop checks nothing, and the test would pass without
    // having shown anything.
    if (!tried)
        GTEST_SKIP() << "no usual Chinese font installed (fonts-wqy-zenhei, fonts-noto-cjk, fonts-droid-fallback)";
}

TEST(PptxPackage, SlidesComeOutInOrderWithTextsTablesAndPictures)
{
    ScopedTestHome home;
    PptxPresentation deck;
    deck.title = QStringLiteral("演示");
    Slide &first = deck.insertSlide(0, SlideLayout::Title);
    first.body.reset();
    // A carriage return separates paragraphs just as the line feeds further down do: the title is
    // read back as two.
    first.title->setText(QStringLiteral("华兴公司\r2024年报告"));
    first.title->eastAsianFont = QStringLiteral("隶书");
    first.title->size = 46;
    first.title->shadow = true;

    Slide &third = deck.insertSlide(1, SlideLayout::TitleAndContent);
    // The leading line feed makes an empty first paragraph, which has to survive the round trip.
    third.title->setText(QStringLiteral("\n一、财务状况"));
    third.title->offsetY = 24;
    third.body->setText(QStringLiteral("正文第一段\n正文第二段"));

    // Inserted before the slide above: slides keep the positions they were put at.
    Slide &second = deck.insertSlide(1, SlideLayout::TitleAndContent);
    // The third slide is complete by now, so nothing here relies on its reference staying valid
    // after the insertion.
    second.body.reset();
    SlideTable table(3, 3, QRectF(30, 120, 660, 2));
    // Joins rows 1 and 2 of the first column; the next call joins columns 2 and 3 of the first
    // row.
    table.merge(1, 1, 2, 1);
    table.merge(1, 2, 1, 3);
    table.cell(1, 1).text = QStringLiteral("项目");
    table.cell(1, 2).text = QStringLiteral("2024年");
    table.cell(2, 2).text = QStringLiteral("数值");
    table.cell(3, 1).text = QStringLiteral("营业收入");
    table.cell(3, 1).bold = true;
    second.table = table;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The 150 by 75 frame keeps the picture's ratio of 2 to 1.
    second.picture = SlidePicture{picture, QRectF(100, 200, 150, 75)};

    const QString path = home.filePath(QStringLiteral("演示.pptx"));
    deck.save(path);
    const PptxProbe probe = ReadPptxFile(path);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // parts concerned.
    EXPECT_EQ(MalformedParts(probe.parts), QStringList());
    EXPECT_EQ(DanglingRelationships(probe.parts), QStringList());
    for (const char *part : {"ppt/slideMasters/slideMaster1.xml", "ppt/slideLayouts/slideLayout1.xml",
                             "ppt/slideLayouts/slideLayout2.xml", "ppt/theme/theme1.xml", "ppt/media/image1.png"})
        EXPECT_TRUE(probe.parts.contains(QLatin1String(part))) << part;
    // The content type appears once for each slide; those of layouts and masters don't contain
    // this exact string.
    EXPECT_EQ(probe.parts.value(QStringLiteral("[Content_Types].xml")).count("presentationml.slide+xml"), 3);

    ASSERT_EQ(probe.slides.size(), 3);
    const ProbeSlide &s1 = probe.slides.at(0);
    EXPECT_EQ(s1.layout, QStringLiteral("slideLayout1.xml"));
    EXPECT_EQ(s1.title, (QStringList{QStringLiteral("华兴公司"), QStringLiteral("2024年报告")}));
    EXPECT_FALSE(s1.hasBody);
    EXPECT_EQ(s1.titleEastAsia, QStringLiteral("隶书"));
    EXPECT_EQ(s1.titleSize, 46);

    const ProbeSlide &s2 = probe.slides.at(1);
    EXPECT_EQ(s2.pictures, 1);
    ASSERT_EQ(s2.table.size(), 3);
    // The probe counts rows and columns from 0, so this is cell(1, 1) of the model.
    EXPECT_EQ(s2.table[0][0].text, QStringLiteral("项目"));
    EXPECT_EQ(s2.table[0][0].rowSpan, 2);
    EXPECT_EQ(s2.table[0][1].gridSpan, 2);
    // Cells covered by a merge stay in the grid, marked as continuations, so later columns and
    // rows keep their indexes.
    EXPECT_TRUE(s2.table[0][2].hMerge);
    EXPECT_TRUE(s2.table[1][0].vMerge);
    EXPECT_EQ(s2.table[1][1].text, QStringLiteral("数值"));
    EXPECT_TRUE(s2.table[2][0].bold);

    const ProbeSlide &s3 = probe.slides.at(2);
    EXPECT_EQ(s3.layout, QStringLiteral("slideLayout2.xml"));
    EXPECT_EQ(s3.title, (QStringList{QString(), QStringLiteral("一、财务状况")}));
    EXPECT_EQ(s3.body, (QStringList{QStringLiteral("正文第一段"), QStringLiteral("正文第二段")}));
    // Moved down from the layout's title position (20 pt) by 24 pt.
    EXPECT_EQ(s3.titleOffsetEmu, 44 * 12700);
}
