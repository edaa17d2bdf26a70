// The end of a Word report: closing lines with the completion time, and the front matter the
// model settings ask for, in its order before the report.

#include "output/word_writer.h"

#include "ooxml_probe.h"
#include "analysis/analysis_context.h"
#include "word_test_support.h"

#include <gtest/gtest.h>

namespace {

// Month, day, hour and minute all have one digit, which shows where the texts pad with zeros and
// where they do not.
const QDateTime Moment(QDate(2008, 3, 5), QTime(9, 7));

// Index in body of each text's paragraph (the first holding it; a text starting with "=" must
// be the whole paragraph), -1 when missing.
QList<int> Positions(const DocxProbe &Doc, const QStringList &Texts)
{
    // The result keeps the order and length of Texts, so a test can address each text by its place
    // in its own list.
    QList<int> found;
    for (const QString &t : Texts) {
        int index = -1;
        // Whole-paragraph matching is needed where a text is also part of an earlier one: plain
        // 致客户的函 would stop at the letter's title 《致客户的函》 and not reach its entry in the contents.
        if (t.startsWith(QLatin1Char('='))) {
            for (int i = 0; i < Doc.body.size() && index < 0; ++i)
                if (!Doc.body.at(i).isTable && Doc.body.at(i).paragraph.text() == t.mid(1))
                    index = i;
        } else {
            index = Doc.indexOf(t);
        }
        found << index;
    }
    return found;
}

// Counts paragraphs that hold a page break, not the breaks themselves. The paragraph at Index is
// left out, so a break inside it does not count.
int PageBreaksBefore(const DocxProbe &Doc, int Index)
{
    int count = 0;
    for (int i = 0; i < Index; ++i)
        if (!Doc.body.at(i).isTable && Doc.body.at(i).paragraph.hasPageBreak())
            ++count;
    return count;
}

// Writes a short report with a fixed clock and reads it back from memory, without saving a file.
// The styles are passed in, as no test here starts a database. FinishReport comes last because it
// puts the front matter before a body that is already written.
DocxProbe FinishedReport(bool Contents, bool Cover)
{
    TReportOutput state;
    TWordWriterSettings settings = Suite();
    settings.ShowContents = Contents;
    settings.ShowCover = Cover;
    TOutputWord w(settings, SystemStyles(), state);
    w.SetClock([] { return Moment; });
    w.BeginDocument(QStringLiteral("华兴公司2024年财务分析报告"), QString());
    w.AddHeading1(QStringLiteral("一、财务状况"));
    w.AddHeading2(QStringLiteral("1.资产规模"));
    w.AddParagraph(QStringLiteral("资产增长。"));
    w.FinishReport();
    return ReadDocx(PartsOf(*w.GetDocument()));
}

} // namespace

TEST(WordFinish, CompletionTimeAndClosingLines)
{
    // Month and day stay unpadded while hour and minute get two digits: 3月5日 but 09时07分.
    EXPECT_EQ(TOutputWord::CompletionTimeText(Moment), QStringLiteral("完成时间：2008年3月5日09时07分"));
    EXPECT_EQ(TOutputWord::CompletionTimeText(QDateTime(QDate(2024, 11, 30), QTime(23, 59))),
              QStringLiteral("完成时间：2024年11月30日23时59分"));
    // The dashes are uneven, 31 before the words and 30 after them.
    EXPECT_EQ(TOutputWord::ClosingLine, QString(31, QLatin1Char('-')) + QStringLiteral("分析报告完成") + QString(30, QLatin1Char('-')));

    TReportOutput state;
    TOutputWord w(Suite(), SystemStyles(), state);
    w.SetClock([] { return Moment; });
    w.BeginDocument(QStringLiteral("报告"), QString());
    w.AddParagraph(QStringLiteral("最后一段"));
    w.FinishDocument();
    const DocxProbe doc = ReadDocx(PartsOf(*w.GetDocument()));
    const int closing = doc.indexOf(QStringLiteral("分析报告完成"));
    // Keeps closing - 4 from being negative. With closing at 3, a missing last paragraph, found at
    // -1, would pass the next check.
    ASSERT_GT(closing, 3);
    EXPECT_EQ(doc.indexOf(QStringLiteral("最后一段")), closing - 4); // three empty paragraphs between
    const ProbeParagraph &line = doc.body.at(closing).paragraph;
    EXPECT_EQ(line.text(), TOutputWord::ClosingLine);
    EXPECT_EQ(line.align, QStringLiteral("center"));
    EXPECT_TRUE(line.allBold());
    EXPECT_EQ(line.runs.first().eastAsia, QStringLiteral("宋体"));
    EXPECT_EQ(line.runs.first().size, 11);
    EXPECT_EQ(doc.body.at(closing + 1).paragraph.text(), QStringLiteral("完成时间：2008年3月5日09时07分"));
    EXPECT_FALSE(w.GetDocument()->hasTableOfContents()); // FinishDocument writes no front matter
}

TEST(WordFinish, CoverLetterAndContentsStandInFrontInTheirOrder)
{
    // Has to be set before the report is built, since the cover's title starts with this name.
    analysisContext().CurCorpName = QStringLiteral("华兴公司");
    const DocxProbe doc = FinishedReport(true, true);
    // Listed in the order expected in the document. The checks below use the places 0 cover title,
    // 2 letter title, 4 letter text, 6 contents heading, 8 contents entry of the first heading and
    // 9 report title. The cover title has no year, so the report title cannot be taken for it.
    const QList<int> at = Positions(doc, {QStringLiteral("华兴公司财务分析报告"), QStringLiteral("________分行______________"),
                                          QStringLiteral("《致客户的函》"), QStringLiteral("____________________公司："),
                                          QStringLiteral("贵公司与我行经过友好协商"), QStringLiteral("（盖章）"),
                                          QStringLiteral("=目录"), QStringLiteral("=致客户的函"), QStringLiteral("一、财务状况"),
                                          QStringLiteral("华兴公司2024年财务分析报告")});
    // Checked before the order, because a missing text has index -1 and would count as standing
    // before the next one.
    for (int i = 0; i < at.size(); ++i)
        ASSERT_GE(at[i], 0) << i;
    for (int i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
    // Cover | letter | contents | report: one page break between each.
    EXPECT_EQ(PageBreaksBefore(doc, at[2]), 1);
    EXPECT_EQ(PageBreaksBefore(doc, at[6]), 2);
    EXPECT_EQ(PageBreaksBefore(doc, at[9]), 3);

    // The contents entry is a TOC1 paragraph; the heading itself comes after the title.
    EXPECT_EQ(doc.body.at(at[8]).paragraph.style, QStringLiteral("TOC1"));
    // The heading's text occurs twice, and find returns the first, which is the entry in the
    // contents.
    const ProbeParagraph *entry2 = doc.find(QStringLiteral("1.资产规模"));
    ASSERT_NE(entry2, nullptr);
    EXPECT_EQ(entry2->style, QStringLiteral("TOC2"));
    // Asks Word to refresh the fields when the document is opened, which brings the contents up to
    // date.
    EXPECT_TRUE(doc.settingsXml.contains(QStringLiteral(R"(<w:updateFields w:val="true"/>)")));
    // Gives the first page a header and footer of its own.
    EXPECT_TRUE(doc.sectionXml.contains(QStringLiteral("<w:titlePg/>")));

    const ProbeParagraph &contents = doc.body.at(at[6]).paragraph;
    EXPECT_EQ(contents.align, QStringLiteral("center"));
    EXPECT_EQ(contents.runs.first().eastAsia, QStringLiteral("仿宋_GB2312"));
    EXPECT_EQ(contents.runs.first().size, 22);
    const ProbeParagraph &letter = doc.body.at(at[4]).paragraph;
    EXPECT_TRUE(letter.text().startsWith(QStringLiteral("   贵公司")));
    EXPECT_EQ(letter.lineRule, QStringLiteral("exact"));
    // With the exact rule the unit is a twentieth of a point, so 500 means lines of 25 points.
    EXPECT_EQ(letter.line, QStringLiteral("500"));
    EXPECT_EQ(doc.indexOf(QStringLiteral("Grenmark股份有限公司")), at[0] + 4);
    EXPECT_EQ(doc.find(QStringLiteral("_____年_____月"))->align, QStringLiteral("center"));
}

TEST(WordFinish, ContentsAloneOrNothingAsTheSettingsSay)
{
    const DocxProbe contents = FinishedReport(true, false);
    const int toc = contents.indexOf(QStringLiteral("目录"));
    const int title = contents.indexOf(QStringLiteral("华兴公司2024年财务分析报告"));
    ASSERT_GE(toc, 0);
    EXPECT_LT(toc, title);
    // Neither the letter nor its entry in the contents is there when the cover is off.
    EXPECT_EQ(contents.indexOf(QStringLiteral("致客户的函")), -1);
    EXPECT_EQ(contents.indexOf(QStringLiteral("Grenmark")), -1);
    // Only the break between contents and report remains, against three with cover and letter.
    EXPECT_EQ(PageBreaksBefore(contents, title), 1);
    EXPECT_TRUE(contents.sectionXml.contains(QStringLiteral("<w:titlePg/>")));

    // Without contents the cover setting does nothing: the report starts the document.
    const DocxProbe none = FinishedReport(false, true);
    // Index 0 means that not even an empty paragraph stands before the title.
    EXPECT_EQ(none.indexOf(QStringLiteral("华兴公司2024年财务分析报告")), 0);
    EXPECT_EQ(none.indexOf(QStringLiteral("目录")), -1);
    EXPECT_EQ(none.indexOf(QStringLiteral("《致客户的函》")), -1);
    EXPECT_FALSE(none.sectionXml.contains(QStringLiteral("titlePg")));
    // The closing lines do not depend on either setting.
    EXPECT_GE(none.indexOf(QStringLiteral("分析报告完成")), 0);
}
