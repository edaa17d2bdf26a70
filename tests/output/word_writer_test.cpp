// The Word writer's document start, headings, paragraphs, lead texts, pictures and header and
// footer, checked in the document XML it writes; the writer without an office suite; and what
// PowerPoint mode hands to the presentation writer.

#include "output/word_writer.h"

#include "ooxml_probe.h"
#include "test_home.h"
#include "word_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Builds the expected footer text: the given words, exactly 58 spaces, then the page wording with
// its two fields shown as names in braces. The comparison in the footer test is exact, so a change
// in the width of the gap fails it too.
QString FooterText(const QString &Words)
{
    return Words + QString(58, QLatin1Char(' ')) + QStringLiteral("第{PAGE}页  共{NUMPAGES}页");
}

} // namespace

TEST(WordStyles, ChineseSizeNamesBecomePointsAndOtherSizesStay)
{
    // The last three pairs are the pass-through cases: a size that is already a number, a Chinese
    // name that has no conversion, and an empty text. Each must come back unchanged rather than as
    // a default or an error.
    const QList<QPair<const char *, const char *>> cases = {
        {"一号", "26"}, {"小一", "24"}, {"二号", "22"}, {"小二", "18"}, {"三号", "16"}, {"小三", "15"},
        {"四号", "14"}, {"小四", "12"}, {"五号", "10.5"}, {"小五", "9"}, {"13", "13"}, {"六号", "六号"}, {"", ""},
    };
    for (const auto &[name, points] : cases)
        EXPECT_EQ(FontSizeToPoints(QString::fromUtf8(name)), QString::fromUtf8(points)) << name;
}

TEST(WordText, HeadingsParagraphsAndLeadTextsTakeTheirStylesAndSpacing)
{
    TReportOutput state;
    // Spacing code "1" gives one and a half lines under the Word suite, which is where the 360
    // expected below for the second and third headings comes from; line heights with the auto rule
    // count 240 to a line.
    TOutputWord w(Suite(), SystemStyles(QStringLiteral("1")), state);
    w.BeginDocument(QStringLiteral("华兴公司\r2024年财务分析报告"), QString());
    w.AddHeading1(QStringLiteral("一、财务状况"));
    w.AddHeading2(QStringLiteral("1.资产"));
    w.AddHeading3(QStringLiteral("(1)流动资产"));
    // The lead text leaves its line open, so the next AddParagraph continues on it, and the one
    // after that starts a paragraph of its own. The order of these three calls therefore decides
    // what p[5] and p[6] hold.
    w.AddLeadText(QStringLiteral("总体：2008年终"));
    w.AddParagraph(QStringLiteral("2008年终资产增长"));
    w.AddParagraph(QStringLiteral("第二段"));

    EXPECT_EQ(w.DocumentTitle(), QStringLiteral("华兴公司2024年财务分析报告"));
    const DocxProbe doc = ReadDocx(PartsOf(*w.GetDocument()));
    EXPECT_EQ(MalformedParts(doc.parts), QStringList());
    const QList<ProbeParagraph> p = doc.paragraphs();
    // Title, subtitle, three headings, the shared lead line and the second paragraph make seven.
    // The check stops the test before p[6] could be read out of range.
    ASSERT_GE(p.size(), 7);

    // The title keeps its line break; the header carries it joined.
    EXPECT_EQ(p[0].text(), QStringLiteral("华兴公司\n2024年财务分析报告"));
    EXPECT_EQ(p[0].align, QStringLiteral("center"));
    EXPECT_EQ(p[0].runs.first().eastAsia, QStringLiteral("宋体"));
    EXPECT_EQ(p[0].runs.first().size, 20);
    EXPECT_TRUE(p[0].allBold());
    // No subtitle: no "------" line, but its right-aligned paragraph is there.
    EXPECT_EQ(p[1].text(), QString());
    EXPECT_EQ(p[1].align, QStringLiteral("right"));
    ASSERT_EQ(doc.header.size(), 1);
    EXPECT_EQ(doc.header.first().text(), QStringLiteral("华兴公司2024年财务分析报告"));

    // Indexes start at 2 because the title and the subtitle paragraph take 0 and 1. The
    // second-level heading is the one expected with four spaces in front of its text; the other
    // two come out exactly as passed in.
    const struct {
        int index;
        const char *style, *text, *font;
        double size;
        const char *line;
    } headings[] = {
        {2, "Heading1", "一、财务状况", "黑体", 16, "240"},
        {3, "Heading2", "    1.资产", "黑体", 14, "360"},
        {4, "Heading3", "(1)流动资产", "黑体", 14, "360"},
    };
    for (const auto &h : headings) {
        const ProbeParagraph &x = p[h.index];
        EXPECT_EQ(x.style, QLatin1String(h.style));
        EXPECT_EQ(x.text(), QString::fromUtf8(h.text));
        EXPECT_EQ(x.align, QStringLiteral("left"));
        EXPECT_EQ(x.runs.first().eastAsia, QString::fromUtf8(h.font));
        EXPECT_EQ(x.runs.first().size, h.size);
        EXPECT_TRUE(x.allBold()) << h.style;
        EXPECT_EQ(x.line, QLatin1String(h.line)) << h.style;
    }
    // The zeros are expected as written values: a paragraph with no spacing set at all would read
    // differently from "0", so the heading has to state them.
    EXPECT_EQ(p[2].before, QStringLiteral("0"));
    EXPECT_EQ(p[2].after, QStringLiteral("0"));
    EXPECT_EQ(p[2].runs.first().style, QStringLiteral("TextStyleA"));

    // The lead text and the paragraph share one justified line; "年终" is gone from both.
    const ProbeParagraph &lead = p[5];
    // Both parts bring their own four-space indent, so the paragraph's indent ends up in the
    // middle of the line, between the two occurrences of 2008.
    EXPECT_EQ(lead.text(), QStringLiteral("    总体：2008    2008资产增长"));
    // An empty style name shows that the style of the heading written just before does not carry
    // over into body text.
    EXPECT_TRUE(lead.style.isEmpty());
    EXPECT_EQ(lead.align, QStringLiteral("both"));
    // Two runs in one paragraph are what lets the lead stay bold in its own font while the body
    // text after it is plain. The assertion also guards the access to runs[1].
    ASSERT_EQ(lead.runs.size(), 2);
    EXPECT_TRUE(lead.runs[0].bold);
    EXPECT_EQ(lead.runs[0].eastAsia, QStringLiteral("黑体"));
    EXPECT_FALSE(lead.runs[1].bold);
    EXPECT_EQ(lead.runs[1].eastAsia, QStringLiteral("宋体"));
    EXPECT_EQ(lead.runs[1].size, 12);
    // A body paragraph sets no spacing of its own: the lead text's stays.
    EXPECT_EQ(p[6].text(), QStringLiteral("    第二段"));
    EXPECT_EQ(p[6].line, QStringLiteral("360"));
}

TEST(WordText, LineSpacingOfStyleCFollowsTheSuite)
{
    // The unit of line depends on rule: with auto, 240 is one line, so 360 is one and a half and
    // 480 is two; with exact, it is twentieths of a point, so 240 is 12 points. That is why the
    // two exact rows share a number with single spacing yet mean something else.
    const struct {
        const char *soft, *hang, *line, *rule;
    } cases[] = {
        {"word", "0", "240", "auto"}, {"word", "1", "360", "auto"}, {"word", "2", "480", "auto"},
        // WPS takes multiple (5) or exactly (4) of the height in force, here one line.
        {"wps", "0", "240", "auto"},  {"wps", "1", "240", "exact"}, {"wps", "2", "240", "exact"},
        {"word", "3", "", ""}, // any other value leaves the spacing alone
    };
    // A new state and a new writer for every case keep the spacing of one row from reaching the
    // next, which matters most for the row that expects no spacing to be set.
    for (const auto &c : cases) {
        TReportOutput state;
        TOutputWord w(Suite(QLatin1String(c.soft)), SystemStyles(QLatin1String(c.hang)), state);
        w.BeginDocument(QStringLiteral("标题"), QString());
        w.AddHeading2(QStringLiteral("小节"));
        // Kept alive: the paragraph found points into it.
        const auto hProbe = ReadDocx(PartsOf(*w.GetDocument()));
        const ProbeParagraph *h = hProbe.find(QStringLiteral("小节"));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->line, QLatin1String(c.line)) << c.soft << " " << c.hang;
        EXPECT_EQ(h->lineRule, QLatin1String(c.rule)) << c.soft << " " << c.hang;
    }
}

TEST(WordText, SubtitleLineAndHeaderAndFooterByTheSuite)
{
    TReportOutput state;
    TOutputWord word(Suite(QStringLiteral("word")), SystemStyles(), state);
    word.BeginDocument(QStringLiteral("华兴公司报告"), QStringLiteral("2024年"));
    DocxProbe doc = ReadDocx(PartsOf(*word.GetDocument()));
    // The dashes are added by the writer, as the subtitle was passed in without them. The pointer
    // found here points into doc and must not be used once doc is assigned again in the loop
    // below.
    const ProbeParagraph *subtitle = doc.find(QStringLiteral("------2024年"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->align, QStringLiteral("right"));
    EXPECT_EQ(subtitle->runs.first().size, 16);
    EXPECT_FALSE(subtitle->runs.first().bold);
    ASSERT_EQ(doc.header.size(), 1);
    EXPECT_EQ(doc.header.first().align, QStringLiteral("right"));
    EXPECT_EQ(doc.header.first().runs.first().ascii, QStringLiteral("Times New Roman"));
    EXPECT_EQ(doc.header.first().runs.first().size, 12);
    EXPECT_TRUE(doc.header.first().allBold());
    ASSERT_EQ(doc.footer.size(), 1);
    EXPECT_EQ(doc.footer.first().text(), FooterText(QStringLiteral("内部资料，妥善保管")));
    // Numbered from 1 like the page count, so the last page reads 第N页 共N页.
    EXPECT_FALSE(doc.sectionXml.contains(QStringLiteral("pgNumType")));

    // WPS: no header or footer until the contents are written, and none at all without them.
    for (const bool contents : {true, false}) {
        // This writer is looked at right after BeginDocument, to show the header is still empty at
        // that point. The second writer, with ShowContents set, runs through FinishReport to show
        // the final result.
        TOutputWord wps(Suite(QStringLiteral("wps")), SystemStyles(), state);
        wps.BeginDocument(QStringLiteral("华兴公司报告"), QString());
        EXPECT_TRUE(wps.GetDocument()->header().isEmpty());
        TWordWriterSettings settings = Suite(QStringLiteral("wps"));
        settings.ShowContents = contents;
        TOutputWord finished(settings, SystemStyles(), state);
        finished.BeginDocument(QStringLiteral("华兴公司报告"), QString());
        finished.FinishReport();
        doc = ReadDocx(PartsOf(*finished.GetDocument()));
        // With contents the footer must exist, without them it must be empty, so one comparison
        // covers both passes.
        EXPECT_EQ(doc.footer.isEmpty(), !contents);
        if (contents) {
            EXPECT_EQ(doc.header.first().text(), QStringLiteral("华兴公司报告"));
            EXPECT_FALSE(doc.sectionXml.contains(QStringLiteral("pgNumType")));
        }
    }
}

TEST(WordText, PicturesAreCentredParagraphsAndAMissingPictureLeavesNothing)
{
    TReportOutput state;
    TOutputWord w(Suite(), SystemStyles(), state);
    w.BeginDocument(QStringLiteral("报告"), QString());
    // Counted after BeginDocument, so that the blocks of the title page do not enter into the two
    // comparisons below.
    const int before = w.GetDocument()->blockCount();
    w.AddPicture(QImage());
    EXPECT_EQ(w.GetDocument()->blockCount(), before);

    QImage chart(420, 240, QImage::Format_RGB32);
    // A QImage made from a size and a format has undefined pixels until it is filled.
    chart.fill(Qt::darkGreen);
    w.AddPicture(chart, QStringLiteral("tu1.bmp"));
    const DocxProbe doc = ReadDocx(PartsOf(*w.GetDocument()));
    // The list is held in a variable so that begin() and end() belong to the same list and the
    // iterator stays valid for the checks after the search.
    const QList<ProbeParagraph> p = doc.paragraphs();
    const auto picture = std::find_if(p.begin(), p.end(), [](const ProbeParagraph &x) { return x.hasDrawing(); });
    ASSERT_NE(picture, p.end());
    EXPECT_EQ(picture->align, QStringLiteral("center"));
    EXPECT_EQ(w.GetDocument()->blockCount(), before + 1); // the picture's paragraph, then the next one
    // Equal pixel sizes show that the stored picture is not scaled down, whatever size it is
    // displayed at.
    EXPECT_EQ(w.GetDocument()->picture(0).size(), chart.size());
}

TEST(WordText, WithoutAnOfficeSuiteTheWriterSaysSoAndWritesNothing)
{
    TReportOutput state;
    // A marker value: if the constructor loaded the styles despite having no suite, it would be
    // overwritten and the check below would fail.
    state.StyleFontNames[0] = QStringLiteral("之前");
    QStringList shown;
    TWordWriterSettings settings;
    // Text and caption go into one list, so the comparison with exactly two entries also proves
    // that the message came up once.
    settings.ShowMessage = [&](const QString &Text, const QString &Caption) { shown << Text << Caption; };
    TOutputWord w(settings, SystemStyles(), state);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("请先设置办公软件!"), QStringLiteral("提示窗")}));
    EXPECT_FALSE(w.HasApplication());
    EXPECT_EQ(state.StyleFontNames[0], QStringLiteral("之前")); // styles are not loaded

    // Without a suite these calls return quietly and no document is created. AddFactorTable and
    // SetPptMode, tested after them, throw instead, so a caller cannot count on the same behaviour
    // throughout.
    w.BeginDocument(QStringLiteral("报告"), QString());
    w.AddHeading1(QStringLiteral("一"));
    w.AddParagraph(QStringLiteral("正文"));
    w.AddTable(QStringLiteral("表"), {QStringLiteral("项目")}, Packet(1, {{"甲"}}), QStringLiteral("1"));
    w.FinishReport();
    EXPECT_EQ(w.GetDocument(), nullptr);
    EXPECT_THROW(w.AddFactorTable(QStringLiteral("表"), QString(), {}, {}, {{"a", "1"}}, QStringLiteral("1")), std::logic_error);
    // A try block rather than EXPECT_THROW because the message text is checked as well; FAIL is
    // reached if nothing is thrown.
    try {
        w.SetPptMode(true);
        FAIL() << "PowerPoint mode without an office suite";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("系统没有安装办公软件，无法导出数据。"));
    }
}

TEST(WordPptMode, ElementsGoToSlidesAndLeadTextsOpenTheirParagraph)
{
    TReportOutput state;
    TOutputWord w(Suite(), SystemStyles(), state);
    w.SetPptMode(true);
    // A fixed clock makes the completion line predictable. The single-digit values show the
    // format: the hour and minute are padded to 09 and 07, the month and day stay 3 and 5.
    w.SetClock([] { return QDateTime(QDate(2008, 3, 5), QTime(9, 7)); });
    w.BeginDocument(QStringLiteral("华兴公司"), QStringLiteral("2024年"));
    w.AddHeading1(QStringLiteral("一、财务状况"));
    w.AddLeadText(QStringLiteral("总体："));
    w.AddParagraph(QStringLiteral("2008年终资产增长"));
    // Five fields under two sub-headers give (5 − 1) / 2 = 2 groups, one for each year. The second
    // record holds nothing but zeros and N/A, so it must not reach the slide.
    w.AddGroupedTable(QStringLiteral("增长表"), {QStringLiteral("项目(万元)"), QStringLiteral("2023年(末)"), QStringLiteral("2024年")},
                      {QStringLiteral("数值"), QStringLiteral("增长率(%)")},
                      Packet(5, {{"营业收入", "8,200.00", "6.10%", "9,020.00", "10.00%"}, {"空行", "0.00", "0", "N/A", "0.00%"}}),
                      QStringLiteral("1"));
    // Here the last two of the five fields are keys: (5 − 3) / 2 = 1 group, which leaves three
    // columns to show.
    w.AddGroupedKeyTable(QStringLiteral("构成表"), {QStringLiteral("项目"), QStringLiteral("2024年")},
                         {QStringLiteral("金额"), QStringLiteral("比重")}, Packet(5, {{"存货", "1.00", "10.00%", "k", "A"}}),
                         QStringLiteral("1"));
    w.FinishDocument();
    EXPECT_EQ(w.GetDocument(), nullptr);
    EXPECT_THROW(w.AddCustomTable(QStringLiteral("表"), {QStringLiteral("a")}, Packet(1, {{"x"}})), std::logic_error);

    const office::PptxPresentation &deck = w.PptWriter()->Presentation();
    // Title, heading with its text, two tables and the closing slide with the completion time make
    // five. The heading and the paragraph after it share a slide.
    ASSERT_EQ(deck.slideCount(), 5);
    EXPECT_EQ(deck.slide(0).title->paragraphs, (QStringList{QStringLiteral("华兴公司"), QStringLiteral("2024年")}));
    // On a slide "年终" stays.
    EXPECT_EQ(deck.slide(1).body->paragraphs, (QStringList{QString(), QStringLiteral("总体：2008年终资产增长")}));
    // The table: the other headers without their bracketed parts, empty rows dropped. The first
    // header goes as given, so its bracket reads as a group of one column.
    const office::SlideTable &table = *deck.slide(2).table;
    EXPECT_EQ(deck.slide(2).title->text(), QStringLiteral("增长表"));
    // Two header rows plus the one record that is kept.
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cell(1, 1).text, QStringLiteral("项目"));
    EXPECT_EQ(table.cell(2, 1).text, QStringLiteral("万元"));
    EXPECT_EQ(table.cell(1, 2).text, QStringLiteral("2023年"));
    EXPECT_EQ(table.cell(1, 2).columnSpan, 2);
    EXPECT_EQ(table.cell(2, 3).text, QStringLiteral("增长率"));
    EXPECT_EQ(table.cell(3, 1).text, QStringLiteral("营业收入"));
    // A structure table reaches its slide as the document shows it: the key fields stay off.
    const office::SlideTable &structure = *deck.slide(3).table;
    EXPECT_EQ(deck.slide(3).title->text(), QStringLiteral("构成表"));
    // Again two header rows and one record; the three columns are the name and the two
    // sub-headers.
    EXPECT_EQ(structure.rowCount(), 3);
    EXPECT_EQ(structure.columnCount(), 3);
    EXPECT_EQ(structure.cell(1, 2).text, QStringLiteral("2024年"));
    EXPECT_EQ(structure.cell(2, 3).text, QStringLiteral("比重"));
    EXPECT_EQ(structure.cell(3, 3).text, QStringLiteral("10.00%"));
    EXPECT_EQ(deck.slide(4).body->text(), QString(23, QLatin1Char(' ')) + QStringLiteral("完成时间：2008年3月5日09时07分"));
}
