// What the Word writers read from and write beside the database: the text styles of db_font,
// the save folder of savepath with the file-name rules, the factor report's name, and the
// comparison exports' document.

#include "output/word_export.h"
#include "output/word_writer.h"

#include "appserver/connection_string.h"
#include "ooxml_probe.h"
#include "output/report_files.h"
#include "platform/home_folder.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"
#include "word_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Gives each test a new database on each engine, with user 7 logged in. The user and the analysis
// context are global and outlive a test, so SetUp writes them again each time; one test below
// changes the period label.
class WordSave : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(GetParam());
        db->start();
        CurUser().Id = 7;
        TAnalysisContext &context = analysisContext();
        context.CurCorpName = QStringLiteral("华兴公司");
        context.PeriodLabels[0] = QStringLiteral("2024年");
    }
    void TearDown() override { db.reset(); }

    // Inserts a single letter's row. This allows incomplete sets, which AddStyleSet does not
    // write, and so shows the fallback for one letter at a time.
    void AddFontRow(const QString &Set, const QString &Letter, const QString &Name, const QString &Size, int IsDefault,
                    int User, const QString &Hang = QString())
    {
        Tdm::ExecSQL(QStringLiteral("insert into db_font(ysName, fd_flag, fd_name, fd_size, fd_hang, isdefault, userid) "
                                    "values(?, ?, ?, ?, ?, ?, ?)"),
                     {Set, Letter, Name, Size, Hang, IsDefault, User});
    }

    std::unique_ptr<TestDatabase> db;
};

TEST_P(WordSave, StylesComeFromTheUsersDefaultSetElseTheSystemsSet)
{
    AddFontRow(QStringLiteral("我的"), QStringLiteral("B"), QStringLiteral("楷体"), QStringLiteral("小四"), 1, 7);
    AddFontRow(QStringLiteral("我的"), QStringLiteral("C"), QStringLiteral("仿宋"), QStringLiteral("13"), 1, 7, QStringLiteral("2"));
    // This row and the next must have no effect: one belongs to a set that is not the default, the
    // other to user 8.
    AddFontRow(QStringLiteral("不用的"), QStringLiteral("D"), QStringLiteral("隶书"), QStringLiteral("9"), 0, 7);
    AddFontRow(QStringLiteral("别人的"), QStringLiteral("A"), QStringLiteral("幼圆"), QStringLiteral("9"), 1, 8);

    // The fallback works letter by letter. B and C come from the user's default set, while A, D
    // and the rest come from the system's rows.
    const TTextStyles styles = LoadTextStyles(7);
    EXPECT_EQ(styles.FontNames[0], QStringLiteral("黑体")); // another user's default does not count
    EXPECT_EQ(styles.FontSizes[0], QStringLiteral("16"));  // 三号
    EXPECT_EQ(styles.FontNames[1], QStringLiteral("楷体"));
    EXPECT_EQ(styles.FontSizes[1], QStringLiteral("12"));
    EXPECT_EQ(styles.FontNames[2], QStringLiteral("仿宋"));
    EXPECT_EQ(styles.FontSizes[2], QStringLiteral("13"));
    // Taken from fd_hang of row C, the body text's row.
    EXPECT_EQ(styles.BodyLineSpacing, QStringLiteral("2"));
    EXPECT_EQ(styles.FontNames[3], QStringLiteral("宋体")); // the non-default row is not taken
    EXPECT_EQ(styles.FontSizes[5], QStringLiteral("9"));   // 小五

    // The writer puts them into the report-output state; ReportFileTag is style D's font.
    TReportOutput state;
    // Constructing the writer is enough to fill the state; no document has been started.
    TOutputWord w(Suite(), state);
    EXPECT_EQ(state.StyleFontNames[1], QStringLiteral("楷体"));
    EXPECT_EQ(state.StyleFontSizes[1], QStringLiteral("12"));
    EXPECT_EQ(state.BodyLineSpacing, QStringLiteral("2"));
    EXPECT_EQ(state.ReportFileTag, QStringLiteral("宋体"));

    // The exports' rule takes a default row of the user or of the system.
    Tdm::ExecSQL(QStringLiteral("delete from db_font where userid=7"));
    // Only the system's row A is flagged, and its font is renamed to one not seeded, so that the
    // value read back can only come from this row.
    Tdm::ExecSQL(QStringLiteral("update db_font set isdefault=1 where userid=0 and fd_flag='A'"));
    Tdm::ExecSQL(QStringLiteral("update db_font set fd_name='魏碑' where userid=0 and fd_flag='A'"));
    EXPECT_EQ(LoadDefaultTextStyles(7).FontNames[0], QStringLiteral("魏碑"));
    EXPECT_TRUE(LoadDefaultTextStyles(7).FontNames[4].isEmpty()); // only A to D
}

TEST_P(WordSave, ReportsGoToTheDefaultFolderOrTheUsersFolder)
{
    TReportOutput state;
    TOutputWord w(Suite(QStringLiteral("wps")), SystemStyles(), state);
    w.BeginDocument(QStringLiteral("华兴公司2024年财务分析报告"), QString());
    w.AddParagraph(QStringLiteral("正文"));

    // No row for the user (the seed has one for user 0 only): the home folder's Files, made here.
    const QString files = platform::homePath(QStringLiteral("Files"));
    // Must be missing at first, so that finding the file later proves SaveDocument made the
    // folder.
    ASSERT_FALSE(QDir(files).exists());
    const QString first = w.SaveDocument(QStringLiteral("华兴公司2024年财务分析报告(综合)"));
    // Without a row of the user the state holds this word instead of a path. The folder really
    // used shows only in the returned path.
    EXPECT_EQ(state.ReportSavePath, QStringLiteral("morvex"));
    EXPECT_EQ(first, files + QStringLiteral("/华兴公司2024年财务分析报告(综合).docx"));
    EXPECT_NE(ReadDocxFile(first).find(QStringLiteral("正文")), nullptr);

    // The user's folder; ".doc" names are saved as ".docx"; separators and ".." cannot lead out.
    QTemporaryDir mine;
    Tdm::ExecSQL(QStringLiteral("insert into savepath(userid, path) values(?, ?)"), {QStringLiteral("7"), mine.path()});
    // The order matters, because each case meets the files the earlier ones left. The fourth and
    // fifth both reduce to 报告, which the first has taken, and so get (2) and (3). 报告.DOCX keeps
    // its capitals and counts as a different file from 报告.docx, which relies on a case-sensitive
    // file system.
    const struct {
        const char *name, *saved;
    } cases[] = {
        {"报告.doc", "报告.docx"},
        {"报告.DOCX", "报告.DOCX"},
        {"../../etc/公司/报告", "etc公司报告.docx"},
        {"..\\..\\报告..", "报告(2).docx"}, // the name is taken: a new file beside it
        {" 报告\t ", "报告(3).docx"},
    };
    for (const auto &c : cases) {
        const QString path = w.SaveDocument(QString::fromUtf8(c.name));
        EXPECT_EQ(path, mine.path() + QLatin1Char('/') + QString::fromUtf8(c.saved)) << c.name;
        EXPECT_TRUE(QFile::exists(path)) << c.name;
    }
    EXPECT_EQ(state.ReportSavePath, mine.path());
    // Nothing is left of the first three names once dots and separators are gone. The others are
    // device names on Windows, refused in either case and also with an extension.
    for (const char *bad : {"", "..", "/", "CON", "nul.docx", "Com1"})
        EXPECT_THROW(w.SaveDocument(QString::fromUtf8(bad)), ReportFileError) << bad;

    // A user folder that does not exist is not made.
    Tdm::ExecSQL(QStringLiteral("update savepath set path=? where userid=?"), {mine.filePath(QStringLiteral("无")), QStringLiteral("7")});
    EXPECT_THROW(w.SaveDocument(QStringLiteral("报告")), ReportFileError);
}

TEST_P(WordSave, PresentationsAreSavedAsPptxAndAWriterWithoutSuiteCannotSave)
{
    TReportOutput state;
    TOutputWord ppt(Suite(), SystemStyles(), state);
    // Switched before BeginDocument, so that the title already goes onto a slide.
    ppt.SetPptMode(true);
    ppt.BeginDocument(QStringLiteral("华兴公司"), QString());
    ppt.AddHeading1(QStringLiteral("一、财务状况"));
    // Lead text normally waits for the paragraph that follows it. Here none comes, so saving has
    // to write it out by itself.
    ppt.AddLeadText(QStringLiteral("未完的引导语"));
    const QString path = ppt.SaveDocument(QStringLiteral("华兴公司报告.ppt"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Files/华兴公司报告.pptx")));
    const PptxProbe deck = ReadPptxFile(path);
    // One slide for the title and one for the heading. The assertion also guards the access to the
    // second slide below.
    ASSERT_EQ(deck.slides.size(), 2);
    EXPECT_EQ(deck.slides.at(1).body.last(), QStringLiteral("未完的引导语"));

    // Default settings name no suite, so this writer has nothing to save.
    TOutputWord inert(TWordWriterSettings{}, SystemStyles(), state);
    // The save above left its value in the shared state. Clearing it shows that the failing call
    // sets it anew before it throws.
    state.ReportSavePath.clear();
    EXPECT_THROW(inert.SaveDocument(QStringLiteral("报告")), ReportFileError);
    EXPECT_EQ(state.ReportSavePath, QStringLiteral("morvex")); // the folder was read first
    // A different kind of error from SaveDocument's: not a file problem but a call that this
    // writer does not allow.
    EXPECT_THROW(inert.SaveFactorReport(), std::logic_error);
}

TEST_P(WordSave, TheFactorReportIsNamedByCompanyPeriodAndTimeInTheExistingFilesFolder)
{
    TReportOutput state;
    TOutputWord w(Suite(), SystemStyles(), state);
    // A fixed time makes the file name predictable and lets two reports fall into the same minute.
    w.SetClock([] { return QDateTime(QDate(2008, 3, 5), QTime(9, 7)); });
    w.BeginDocument(QStringLiteral("因素分析"), QString());
    // Unlike SaveDocument, which makes the Files folder when needed, this call fails without it.
    EXPECT_THROW(w.SaveFactorReport(), ReportFileError); // the folder is not made here
    ASSERT_TRUE(QDir().mkpath(platform::homePath(QStringLiteral("Files"))));
    // Month and day have two digits here, 03月05日, while the completion line of a report writes
    // 3月5日.
    EXPECT_EQ(w.SaveFactorReport(),
              platform::homePath(QStringLiteral("Files/华兴公司2024年因素分析报告2008年03月05日09时07分.docx")));
    // A second report of the same minute is saved beside the first.
    EXPECT_EQ(w.SaveFactorReport(),
              platform::homePath(QStringLiteral("Files/华兴公司2024年因素分析报告2008年03月05日09时07分(2).docx")));
    // The user has no savepath row, so SaveDocument writes to the same folder and continues the
    // numbering with (3).
    EXPECT_EQ(w.SaveDocument(QStringLiteral("华兴公司2024年因素分析报告2008年03月05日09时07分")),
              platform::homePath(QStringLiteral("Files/华兴公司2024年因素分析报告2008年03月05日09时07分(3).docx")));
}

TEST_P(WordSave, TheComparisonExportStartsItsDocumentWithHeaderFooterTitleAndSubject)
{
    TReportOutput state;
    // The blank at the end tells the two uses of the label apart: the header keeps it, the title
    // drops it.
    analysisContext().PeriodLabels[0] = QStringLiteral("2008年 ");
    // An empty second argument makes the header from company, period and a fixed ending.
    ASSERT_TRUE(BeginWordExport(QStringLiteral("行业间比较"), QString(), state));
    EXPECT_EQ(state.StyleFontNames[0], QStringLiteral("黑体"));
    EXPECT_EQ(state.StyleFontSizes[3], QStringLiteral("10.5"));
    // Typed at the selection as BeginWordExport left it, so the text shows which formatting the
    // body starts with.
    state.WordDocument->selection().typeText(QStringLiteral("比较正文"));
    const QString path = SaveWordExport(QStringLiteral("比较"), state);

    const DocxProbe doc = ReadDocxFile(path);
    ASSERT_EQ(doc.header.size(), 1);
    EXPECT_EQ(doc.header.first().text(), QStringLiteral("华兴公司2008年 财务分析报告")); // not trimmed
    ASSERT_EQ(doc.footer.size(), 1);
    // 58 blanks separate the notice from the page numbers. PAGE and NUMPAGES in braces are fields,
    // which Word fills in.
    EXPECT_EQ(doc.footer.first().text(),
              QStringLiteral("内部资料，注意保密") + QString(58, QLatin1Char(' ')) + QStringLiteral("第{PAGE}页  共{NUMPAGES}页"));
    const QList<ProbeParagraph> p = doc.paragraphs();
    // Title, subject and body make at least three paragraphs; the check comes before they are read
    // by index.
    ASSERT_GE(p.size(), 3);
    EXPECT_EQ(p[0].text(), QStringLiteral("华兴公司2008年财务分析报告")); // trimmed
    EXPECT_EQ(p[0].runs.first().eastAsia, QStringLiteral("仿宋_GB2312"));
    EXPECT_EQ(p[0].runs.first().size, 22);
    EXPECT_EQ(p[1].text(), QStringLiteral("------行业间比较"));
    EXPECT_EQ(p[1].align, QStringLiteral("right"));
    // The body starts justified in style A, bold.
    const ProbeParagraph *body = doc.find(QStringLiteral("比较正文"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->align, QStringLiteral("both"));
    EXPECT_EQ(body->runs.first().eastAsia, QStringLiteral("黑体"));
    EXPECT_EQ(body->runs.first().size, 16);
    EXPECT_TRUE(body->allBold());

    // A fresh state, so the first export's document is not reused. A header passed in replaces the
    // composed one entirely, and it can be read from the document before saving.
    TReportOutput named;
    BeginWordExport(QStringLiteral("行业间比较"), QStringLiteral("自定页眉"), named);
    EXPECT_EQ(named.WordDocument->header().first().text(), QStringLiteral("自定页眉"));
}

// Repeats the whole group for each engine that testEngines returns.
INSTANTIATE_TEST_SUITE_P(Engines, WordSave, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
