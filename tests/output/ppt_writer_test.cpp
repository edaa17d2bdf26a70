// The presentation writer: which element starts a slide, the estimate of body lines, the slide
// state after charts and tables, slide tables and their limits, and the table picture of WPS.

#include "output/ppt_writer.h"

#include "output/table_layout.h"
#include "office/ooxml_common.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using office::Slide;

namespace {

QString Chars(int Count)
{
    return QString(Count, QChar(u'字'));
}

QStringList Layout(const QString &Header, int DataLines)
{
    QList<QStringList> rows;
    for (int i = 1; i <= DataLines; ++i)
        rows << QStringList{QStringLiteral("项目%1").arg(i), QStringLiteral("%1.00").arg(i), QStringLiteral("%1%").arg(i)};
    return ComposeTableLayout(QStringLiteral("表"), QStringLiteral("万元"), Header, rows);
}

QImage Chart()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

class PptWriter : public ::testing::Test {
protected:
    PptWriter() { ppt.NewPresentation(QStringLiteral("华兴公司"), QStringLiteral("2024年")); }
    const Slide &SlideAt(int Number) { return ppt.Presentation().slide(Number - 1); }
    int Slides() { return ppt.Presentation().slideCount(); }

    TReportOutput state;
    toutppt ppt{QStringLiteral("word"), state};
};

TEST_F(PptWriter, TitleSlideAndHeadingsThatShareATitleBox)
{
    ASSERT_EQ(Slides(), 1);
    const Slide &title = SlideAt(1);
    EXPECT_EQ(title.layout, office::SlideLayout::Title);
    EXPECT_FALSE(title.body); // the subtitle placeholder is removed
    EXPECT_EQ(title.title->paragraphs, (QStringList{QStringLiteral("华兴公司"), QStringLiteral("2024年")}));
    EXPECT_EQ(title.title->eastAsianFont, QStringLiteral("隶书"));
    EXPECT_EQ(title.title->size, 46);
    EXPECT_EQ(title.title->schemeColor, QStringLiteral("accent1"));
    EXPECT_TRUE(title.title->shadow);

    ppt.AddText(QStringLiteral("一、财务状况"), QString());
    ppt.AddText(QStringLiteral("1.资产"), QString());
    ASSERT_EQ(Slides(), 2);
    const Slide &s = SlideAt(2);
    EXPECT_EQ(s.layout, office::SlideLayout::TitleAndContent);
    EXPECT_EQ(s.title->paragraphs, (QStringList{QString(), QStringLiteral("一、财务状况"), QStringLiteral("1.资产")}));
    EXPECT_EQ(s.title->eastAsianFont, QStringLiteral("宋体"));
    EXPECT_EQ(s.title->size, 25);
    EXPECT_EQ(s.title->offsetY, 48); // moved down 18 + 6 for each heading
    EXPECT_EQ(s.title->firstParagraphAlign, office::Align::Left);
    EXPECT_TRUE(ppt.HeadingOpen());
    EXPECT_EQ(ppt.SlideIndex(), 2);
}

TEST_F(PptWriter, ParagraphsFillASlideUntilTheEstimateReachesFifteen)
{
    ppt.AddText(QStringLiteral("一、财务状况"), QString());
    ppt.AddText(QString(), Chars(200)); // under its heading, however long: ⌈200 / 56⌉ = 4
    EXPECT_EQ(Slides(), 2);
    EXPECT_EQ(ppt.LineEstimate(), 4);
    EXPECT_EQ(SlideAt(2).body->paragraphs, (QStringList{QString(), Chars(200)}));
    EXPECT_EQ(SlideAt(2).body->eastAsianFont, QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(SlideAt(2).body->size, 20);

    ppt.AddText(QString(), Chars(100)); // ⌈100 / 56 × 2⌉ = 4, 4 + 4 < 15: same slide, estimate + 2
    EXPECT_EQ(Slides(), 2);
    EXPECT_EQ(ppt.LineEstimate(), 6);
    ppt.AddText(QString(), Chars(300)); // ⌈300 / 56 × 2⌉ = 11, 11 + 6 ≥ 15: a continuation slide
    ASSERT_EQ(Slides(), 3);
    EXPECT_EQ(SlideAt(3).title->paragraphs, QStringList{QStringLiteral("一、财务状况")}) << "under its heading";
    EXPECT_EQ(SlideAt(3).body->paragraphs, QStringList{Chars(300)});
    EXPECT_EQ(ppt.LineEstimate(), 12); // ⌈300 / 56⌉ × 2
    EXPECT_FALSE(ppt.HeadingOpen());
}

// A chapter's long paragraph: as much as the body box holds (31 characters a line, 13 lines with
// the empty line under the heading) stays, cut after a sentence; the rest goes on over slides
// titled with the heading, at the same size, and nothing is lost or repeated.
TEST_F(PptWriter, TextThatDoesNotFitGoesOnUnderTheSameTitle)
{
    QString text;
    while (text.size() < 1000)
        text += QStringLiteral("营业收入比上年增长百分之十二，利润总额有所增加。");
    ppt.AddText(QStringLiteral("一、实现利润分析"), QString());
    ppt.AddText(QString(), text);
    ASSERT_GE(Slides(), 4);
    QString shown;
    for (int n = 2; n <= Slides(); ++n) {
        SCOPED_TRACE(n);
        const Slide &slide = SlideAt(n);
        ASSERT_TRUE(slide.body);
        int lines = 0;
        for (const QString &p : slide.body->paragraphs)
            lines += std::max<int>(1, int((p.size() + 30) / 31));
        EXPECT_LE(lines, 13);
        EXPECT_EQ(slide.body->size, 20);
        EXPECT_EQ(slide.title->paragraphs.last(), QStringLiteral("一、实现利润分析"));
        EXPECT_TRUE(slide.body->text().endsWith(u'。') || n == Slides()) << "cut after a sentence";
        shown += slide.body->paragraphs.join(QString());
    }
    EXPECT_EQ(shown, text);

    // The next paragraph goes on where the last piece left room.
    ppt.AddText(QString(), QStringLiteral("短段落"));
    EXPECT_EQ(SlideAt(Slides()).title->paragraphs.last(), QStringLiteral("一、实现利润分析"));
}

TEST_F(PptWriter, AnEmptyParagraphIsAnEmptyLineWhereverItFalls)
{
    ppt.AddText(QStringLiteral("一、实现利润分析"), QString());
    ppt.AddText(QString(), QString());   // on the heading's slide
    ppt.AddPictureSlide(QString(), Chart());
    ppt.AddText(QString(), QString());   // where no body is: a slide of its own
    ASSERT_EQ(Slides(), 4);
    ASSERT_TRUE(SlideAt(4).body);
    EXPECT_TRUE(SlideAt(4).body->text().isEmpty());
}

TEST_F(PptWriter, AfterAChartOrATableTheNextParagraphStartsASlide)
{
    ppt.AddText(QStringLiteral("一、财务状况"), QString());
    ppt.AddPictureSlide(QString(), Chart());
    ASSERT_EQ(Slides(), 3);
    EXPECT_TRUE(SlideAt(3).picture);
    EXPECT_FALSE(SlideAt(3).body);
    EXPECT_TRUE(ppt.SlideFilled());
    EXPECT_FALSE(ppt.HeadingOpen());
    ppt.AddText(QString(), QStringLiteral("短段落"));
    ASSERT_EQ(Slides(), 4);
    EXPECT_EQ(SlideAt(4).body->paragraphs, QStringList{QStringLiteral("短段落")});
    EXPECT_FALSE(ppt.SlideFilled());

    ppt.AddTable(QStringLiteral("资产表"), Layout(QStringLiteral("项目;2023年;2024年"), 3));
    EXPECT_TRUE(ppt.TableSlideDone());
    ppt.AddText(QString(), QStringLiteral("又一段"));
    EXPECT_EQ(Slides(), 6);
    EXPECT_FALSE(ppt.TableSlideDone());
}

TEST_F(PptWriter, HeadingAfterATableSlide)
{
    // Outside the four-abilities report a heading right after heading + table joins the table's title box.
    ppt.AddText(QStringLiteral("一、财务状况"), QString());
    ppt.AddTable(QStringLiteral("资产表"), Layout(QStringLiteral("项目;2023年;2024年"), 2));
    ppt.AddText(QStringLiteral("二、经营成果"), QString());
    ASSERT_EQ(Slides(), 3);
    EXPECT_EQ(SlideAt(3).title->paragraphs, (QStringList{QStringLiteral("资产表"), QStringLiteral("二、经营成果")}));
    // The table slide has no body: the paragraph under that heading starts a slide of its own.
    ppt.AddText(QString(), QStringLiteral("段落"));
    ASSERT_EQ(Slides(), 4);
    EXPECT_FALSE(SlideAt(3).body);
    EXPECT_EQ(SlideAt(4).body->paragraphs, QStringList{QStringLiteral("段落")});

    // In the four-abilities report a heading after paragraph + table adds two slides, the first left empty.
    TReportOutput fourAbilities;
    fourAbilities.FourAbilitiesMode = true;
    toutppt p(QStringLiteral("word"), fourAbilities);
    p.NewPresentation(QStringLiteral("报告"), QString());
    p.AddText(QStringLiteral("一、偿债能力"), QString());
    p.AddText(QString(), QStringLiteral("段落"));
    p.AddTable(QStringLiteral("偿债表"), Layout(QStringLiteral("项目;2023年;2024年"), 2));
    p.AddText(QStringLiteral("二、营运能力"), QString());
    ASSERT_EQ(p.Presentation().slideCount(), 5);
    const Slide &empty = p.Presentation().slide(3);
    EXPECT_EQ(empty.layout, office::SlideLayout::Title);
    EXPECT_TRUE(empty.title->paragraphs.isEmpty());
    EXPECT_TRUE(empty.body->paragraphs.isEmpty());
    EXPECT_EQ(p.Presentation().slide(4).title->paragraphs, (QStringList{QString(), QStringLiteral("二、营运能力")}));
}

TEST_F(PptWriter, SlideTablesOfAnyLengthWithGroupedHeaders)
{
    // A table taller than a slide goes on over slides under the same title, the header row
    // repeated, every data line once; one of more than 25 rows too.
    for (const int lines : {24, 60}) {
        const QString title = QStringLiteral("%1行").arg(lines);
        const int before = Slides();
        ppt.AddTable(title, Layout(QStringLiteral("项目;2023年;2024年"), lines));
        EXPECT_GT(Slides(), before + 1) << lines;
        int dataRows = 0;
        for (int n = before + 1; n <= Slides(); ++n) {
            const Slide &s = SlideAt(n);
            ASSERT_TRUE(s.table) << n;
            EXPECT_EQ(s.title->text(), title);
            EXPECT_FALSE(s.body);
            EXPECT_EQ(s.table->cell(1, 1).text, QStringLiteral("项目"));
            EXPECT_TRUE(s.table->cell(1, 1).bold);
            EXPECT_EQ(s.table->frame.topLeft(), QPointF(30, 120));
            dataRows += s.table->rowCount() - 1;
        }
        EXPECT_EQ(dataRows, lines);
    }
    const int afterTall = Slides();
    ppt.AddTable(QStringLiteral("无数据"), Layout(QStringLiteral("项目;2023年"), 0));
    EXPECT_EQ(Slides(), afterTall);

    ppt.AddTable(QStringLiteral("增长表"),
                 ComposeTableLayout(QStringLiteral("增长表"), QStringLiteral("万元"),
                                    QStringLiteral("项目名称;2008年(数值;增长率);合计;2009年(数值;增长率)"),
                                    {{QStringLiteral("营业收入"), QStringLiteral("1,234.56"), QStringLiteral("12.50%"),
                                      QStringLiteral("9"), QStringLiteral("2,000.00"), QStringLiteral("8.00%")}}));
    const office::SlideTable &t = *SlideAt(Slides()).table;
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.columnCount(), 6);
    EXPECT_EQ(t.cell(1, 1).rowSpan, 2);   // plain columns span both header rows
    EXPECT_EQ(t.cell(1, 4).rowSpan, 2);
    EXPECT_EQ(t.cell(1, 2).columnSpan, 2); // groups span their sub-columns
    EXPECT_EQ(t.cell(1, 5).columnSpan, 2);
    EXPECT_EQ(t.cell(1, 5).text, QStringLiteral("2009年"));
    EXPECT_EQ(t.cell(2, 6).text, QStringLiteral("增长率"));
    EXPECT_EQ(t.cell(3, 1).align, office::Align::Center);
    EXPECT_TRUE(t.cell(3, 1).bold);
    EXPECT_EQ(t.cell(3, 6).align, office::Align::Right);
    EXPECT_EQ(t.cell(3, 6).text, QStringLiteral("8.00%"));
}

TEST(PptWriterWps, TablesBecomeTitledPicturesThatWrapLongCells)
{
    TReportOutput state;
    toutppt ppt(QStringLiteral("wps"), state);
    ppt.NewPresentation(QStringLiteral("报告"), QString());
    ppt.AddTable(QStringLiteral("资产表"), Layout(QStringLiteral("项目;2023年;2024年"), 30)); // no row limit here
    ASSERT_EQ(ppt.Presentation().slideCount(), 2);
    const Slide &s = ppt.Presentation().slide(1);
    EXPECT_EQ(s.title->text(), QStringLiteral("资产表"));
    ASSERT_TRUE(s.picture);
    EXPECT_FALSE(s.table);
    // A chart after it gets no title.
    ppt.AddPictureSlide(QString(), Chart());
    EXPECT_TRUE(ppt.Presentation().slide(2).title->paragraphs.isEmpty());

    // 26 pixels a row; a cell too long for its column adds 20 pixels a line.
    const QImage plain = ppt.RenderTableImage(Layout(QStringLiteral("项目;2023年;2024年"), 2));
    EXPECT_EQ(plain.height(), 3 * 26 + 1);
    EXPECT_EQ(plain.width(), 300 * 3 + 16);
    QStringList wrapped = Layout(QStringLiteral("项目;2023年;2024年"), 2);
    wrapped[3] = QStringLiteral("一个非常非常长的项目名称一个非常非常长的项目名称一个非常非常长的项目名称;1;2");
    const QImage tall = ppt.RenderTableImage(wrapped);
    EXPECT_GE(tall.height(), plain.height() + 20);
    EXPECT_EQ((tall.height() - plain.height()) % 20, 0);
}

TEST(PptWriterText, ByteCutsAndSubColumns)
{
    EXPECT_EQ(toutppt::LeftStrDbcs(QStringLiteral("ab中文"), 3), QStringLiteral("ab")); // no half character
    EXPECT_EQ(toutppt::LeftStrDbcs(QStringLiteral("ab中文"), 4), QStringLiteral("ab中"));
    EXPECT_EQ(toutppt::LeftStrDbcs(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    EXPECT_EQ(toutppt::LeftStrDbcs(QStringLiteral("中"), 1), QString());
    EXPECT_EQ(toutppt::SplitSubColumns(QStringLiteral("数值;增长率")), (QStringList{QStringLiteral("数值"), QStringLiteral("增长率")}));
    EXPECT_EQ(toutppt::SplitSubColumns(QString()), QStringList{QString()});
}

namespace {

// The slide XML's table: column widths in points, and each shown cell's text, font size and span.
struct XmlTable {
    struct Cell {
        QString Text;
        double Size = 0;
        int Column = 0; // from 0
        int Span = 1;
    };
    QList<double> Widths;
    QList<QList<Cell>> Rows;
};

XmlTable SlideXmlTable(const office::PptxPresentation &Presentation, int Number)
{
    QByteArray xml;
    for (const auto &[name, bytes] : Presentation.toParts())
        if (name == QStringLiteral("ppt/slides/slide%1.xml").arg(Number))
            xml = bytes;
    XmlTable table;
    QXmlStreamReader r(xml);
    XmlTable::Cell *cell = nullptr;
    int column = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.qualifiedName() == u"a:gridCol") {
            table.Widths << a.value("w").toDouble() / 12700;
        } else if (r.qualifiedName() == u"a:tr") {
            table.Rows << QList<XmlTable::Cell>{};
            column = 0;
        } else if (r.qualifiedName() == u"a:tc") {
            cell = nullptr;
            if (!a.hasAttribute("hMerge") && !a.hasAttribute("vMerge")) {
                table.Rows.last() << XmlTable::Cell{QString(), 0, column, a.hasAttribute("gridSpan") ? a.value("gridSpan").toInt() : 1};
                cell = &table.Rows.last().last();
            }
            ++column;
        } else if (cell && r.qualifiedName() == u"a:rPr" && a.hasAttribute("sz")) {
            cell->Size = a.value("sz").toDouble() / 100;
        } else if (cell && r.qualifiedName() == u"a:t") {
            cell->Text += r.readElementText();
        }
    }
    return table;
}

} // namespace

// A growth table of three years as 财务状况 writes them, with figures of up to nine digits: in the
// written slide every figure fits its cell on one line at the cell's font size, the table stays on
// the slide, and its twelve rows on one slide.
TEST_F(PptWriter, FiguresOfWideSlideTablesStayWholeOnOneLine)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 12; ++i)
        rows << QStringList{QStringLiteral("固定资产原价%1").arg(i), QStringLiteral("129,400.00"), QStringLiteral("-12.50"),
                            QStringLiteral("29,400.00"), QStringLiteral("1,250.75"), QStringLiteral("3,400,000.00"),
                            QStringLiteral("-100.00")};
    const int before = Slides();
    ppt.AddTable(QStringLiteral("资产构成表"),
                 ComposeTableLayout(QStringLiteral("资产构成表"), QStringLiteral("万元"),
                                    QStringLiteral("项目名称;2012年(数值;增长率);2011年(数值;增长率);2010年(数值;增长率)"),
                                    rows));
    EXPECT_EQ(Slides(), before + 1);

    int figures = 0;
    for (int n = before + 1; n <= Slides(); ++n) {
        const XmlTable t = SlideXmlTable(ppt.Presentation(), n);
        ASSERT_EQ(t.Widths.size(), 7);
        double total = 0;
        for (double w : t.Widths)
            total += w;
        EXPECT_LE(30 + total, office::PptxPresentation::Width);
        for (const QList<XmlTable::Cell> &row : t.Rows)
            for (const XmlTable::Cell &c : row) {
                if (!office::IsFigureText(c.Text))
                    continue;
                ++figures;
                double width = 0;
                for (int k = 0; k < c.Span; ++k)
                    width += t.Widths.at(c.Column + k);
                ASSERT_GT(c.Size, 0) << c.Text.toStdString();
                EXPECT_GE(width - 2 * 7.2, office::FigureWidth(c.Text, c.Size)) << c.Text.toStdString() << " at " << c.Size;
                EXPECT_GE(c.Size, 10);
            }
    }
    EXPECT_EQ(figures, 12 * 6);
}

} // namespace
