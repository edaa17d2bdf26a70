// The save folder setting and the report-file browser's listing, filters and file operations.

#include "output/report_browser.h"

#include "platform/home_folder.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Fills the file with Bytes copies of 'x', so a file's size alone tells later which source it came
// from. WriteOnly truncates a file that is already there. The ASSERT leaves only this helper:
// after a failed open the calling test goes on.
void WriteFile(const QString &Path, qint64 Bytes)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
    file.write(QByteArray(Bytes, 'x'));
}

// Returns an empty array when the file cannot be opened, so a missing file reads like an empty
// one. The callers compare against non-empty contents, where the two cannot be confused.
QByteArray ReadFile(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs its tests once per database engine. SetUp builds a new TestDatabase for the engine under
// test and starts it before the test body calls StoreSavePath or Tdm.
class SaveFolder : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(GetParam());
        db->start();
    }
    void TearDown() override { db.reset(); }
    // Held by pointer so that SetUp can build it from GetParam() and TearDown can end it before
    // the fixture itself is destroyed.
    std::unique_ptr<TestDatabase> db;
};

// Needs no database. GoogleTest builds a new fixture object for each test, so each starts with an
// empty temporary folder, which QTemporaryDir removes with its contents at the end.
class BrowserFiles : public ::testing::Test {
protected:
    QString Path(const QString &Name) const { return dir.filePath(Name); }
    QTemporaryDir dir;
};

// Keeps the order of the list, so a comparison with the result checks the sorting as well as the
// selection.
QStringList Names(const QList<TReportFileEntry> &Files)
{
    QStringList names;
    for (const TReportFileEntry &f : Files)
        names << f.FileName;
    return names;
}

// Walks one user through three states: no row, a folder of his own, and back to the default
// folder. The first lookup must also leave the default folder existing on disk.
TEST_P(SaveFolder, StoredFolderReplacesTheUsersRowAndIsWhatTheBrowserLists)
{
    const QString files = platform::homePath(QStringLiteral("Files"));
    EXPECT_EQ(BrowserReportFolder(7), files); // no row
    EXPECT_TRUE(QDir(files).exists());

    QTemporaryDir mine;
    // Storing twice for the same user is what tests the replacement: a plain insert would leave
    // two rows and fail the row count below.
    ASSERT_TRUE(StoreSavePath(7, QStringLiteral("/elsewhere")));
    ASSERT_TRUE(StoreSavePath(7, mine.path()));
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select path from savepath where userid = '7'"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asString(0, 0), mine.path());
    EXPECT_EQ(BrowserReportFolder(7), mine.path());

    // Both values lead back to the default folder. The first pass starts from the user's own
    // folder, so it shows that the earlier setting is really given up.
    for (const QString &defaultPath : {QStringLiteral("morvex"), QString()}) {
        StoreSavePath(7, defaultPath);
        EXPECT_EQ(BrowserReportFolder(7), files) << defaultPath.toStdString();
    }
}

// User id 0 is refused, and the row he already has in the test database must keep its value. The
// row count is asserted first because the cell is read from row 0.
TEST_P(SaveFolder, AdministratorsFolderIsNotChanged)
{
    EXPECT_FALSE(StoreSavePath(0, QStringLiteral("/tmp")));
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select path from savepath where userid = '0'"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asString(0, 0), QStringLiteral("morvex"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaveFolder, ::testing::ValuesIn(testEngines()), EngineParamName());

// The files are written in mixed order, with the workbook first, so the expected order can only
// come from the listing itself: documents, then the presentation, then the workbook.
TEST_F(BrowserFiles, ListsWordDocumentsThenWorkbooksWithExactExtensionsOnly)
{
    for (const char *name : {"b报告.xlsx", "a报告.docx", "c.docx", "大写.DOCX", "旧.doc", "旧.xls", "说明.txt",
                             "c.docx.bak", "演示.pptx"})
        WriteFile(Path(QString::fromUtf8(name)), 10);
    // A folder whose name ends in .docx must not be listed, so the extension alone does not
    // decide.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("文件夹.docx")));
    // The link points to a document that is itself listed; the link is left out all the same.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("c.docx")), Path(QStringLiteral("链接.docx"))));

    const QList<TReportFileEntry> files = ListReportFiles(dir.path());
    EXPECT_EQ(Names(files), (QStringList{"a报告.docx", "c.docx", "演示.pptx", "b报告.xlsx"}));
    // Stops the test here if the count is off, because the lines below index the list directly.
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[0].Kind, TReportFileKind::Word);
    EXPECT_EQ(files[2].Kind, TReportFileKind::PowerPoint);
    EXPECT_EQ(files[3].Kind, TReportFileKind::Excel);
    EXPECT_EQ(files[0].Size, 10);
    // The creation time comes from the file system, so it is compared with a minute's tolerance.
    EXPECT_LE(qAbs(files[0].Created.secsTo(QDateTime::currentDateTime())), 60);

    // A missing folder gives an empty list. So does an empty path, which QDir by itself would take
    // as the current directory.
    EXPECT_TRUE(ListReportFiles(Path(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(ListReportFiles(QString()).isEmpty());
}

TEST_F(BrowserFiles, RowTexts)
{
    // Sizes round up to whole kilobytes: 1 byte gives 1KB, 1024 still 1KB, 1025 already 2KB, while
    // 0 stays 0KB. Large files keep the unit, so 10 MB reads 10240KB.
    const struct {
        qint64 bytes;
        const char *text;
    } sizes[] = {{0, "0KB"}, {1, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {10 * 1024 * 1024, "10240KB"}};
    for (const auto &s : sizes)
        EXPECT_EQ(ReportFileSizeText(s.bytes), QString::fromUtf8(s.text)) << s.bytes;

    // The texts are compared character for character. The flag changes the Word text only; the
    // presentation and workbook texts are the same for both values.
    EXPECT_EQ(ReportFileTypeText(TReportFileKind::Word, false), QStringLiteral("Micrsoft Word文档"));
    EXPECT_EQ(ReportFileTypeText(TReportFileKind::Word, true), QStringLiteral("Microsoft Word 文档"));
    EXPECT_EQ(ReportFileTypeText(TReportFileKind::PowerPoint, false), QStringLiteral("Microsoft PowerPoint 文档"));
    EXPECT_EQ(ReportFileTypeText(TReportFileKind::PowerPoint, true), QStringLiteral("Microsoft PowerPoint 文档"));
    EXPECT_EQ(ReportFileTypeText(TReportFileKind::Excel, false), QStringLiteral("Micrsoft Excel文档"));
    EXPECT_EQ(ReportFileTypeText(TReportFileKind::Excel, true), QStringLiteral("Micrsoft Excel文档"));
    // Single digits are padded to two places, and a slash and a hyphen stand between date and
    // time.
    EXPECT_EQ(ReportFileTimeText(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QStringLiteral("2024/03/05/-07:08:09"));
}

TEST_F(BrowserFiles, FilterAsksEveryBoxToOccurInTheNameAndTheMonthToMatch)
{
    // The filter's date is the last day of the month while the files date from the 1st and the
    // 15th, so only year and month can be what matches.
    const QDate march(2024, 3, 31);
    // Dated 1 March at 23:59 unless a case passes another day, as the two month cases do.
    const auto word = [&](const char *name, QDate created = QDate(2024, 3, 1)) {
        return TReportFileEntry{QString::fromUtf8(name), TReportFileKind::Word, 1, QDateTime(created, QTime(23, 59))};
    };
    const auto excel = [&](const char *name) {
        return TReportFileEntry{QString::fromUtf8(name), TReportFileKind::Excel, 1,
                                QDateTime(QDate(2024, 3, 15), QTime(0, 0))};
    };
    const auto slides = [&](const char *name) {
        return TReportFileEntry{QString::fromUtf8(name), TReportFileKind::PowerPoint, 1,
                                QDateTime(QDate(2024, 3, 15), QTime(0, 0))};
    };
    // Fills the filter in field order: company, type text, type index, kind, date. Index -1 stands
    // for no list entry, so the typed text decides the type.
    const auto filter = [&](const char *company, const char *type, int typeIndex, const char *kind) {
        return TReportFileFilter{QString::fromUtf8(company), QString::fromUtf8(type), typeIndex, QString::fromUtf8(kind),
                                 march};
    };
    // Documents and presentations need only the first two characters of the kind, workbooks the
    // whole of it. For the kind 利润表, 华兴利润分析.docx passes because it contains 利润, while 华兴利润分析.xlsx
    // fails because 利润表 does not occur in it.
    const struct {
        const char *what;
        TReportFileEntry file;
        TReportFileFilter filter;
        bool passes;
    } cases[] = {
        {"all empty, same month", word("华兴2024年报.docx"), filter("", "", -1, ""), true},
        {"other month", word("华兴.docx", QDate(2024, 2, 29)), filter("", "", -1, ""), false},
        {"same month a year before", word("华兴.docx", QDate(2023, 3, 1)), filter("", "", -1, ""), false},
        {"company in name", word("华兴公司财务分析报告.docx"), filter("华兴公司", "", -1, ""), true},
        {"company not in name", word("东方公司.docx"), filter("华兴公司", "", -1, ""), false},
        {"index 0 is the workbooks", excel("利润表.xlsx"), filter("", "EXCEL文件*.xlsx", 0, ""), true},
        {"index 0 refuses documents", word("利润表.docx"), filter("", "EXCEL文件*.xlsx", 0, ""), false},
        {"the Word entry is the documents", word("报告.docx"), filter("", "WORD文件*.docx", 2, ""), true},
        {"the Word entry refuses presentations", slides("报告.pptx"), filter("", "WORD文件*.docx", 2, ""), false},
        {"the PPT entry is the presentations", slides("报告.pptx"), filter("", "PPT文件*.pptx", 1, ""), true},
        {"the PPT entry refuses documents", word("报告.docx"), filter("", "PPT文件*.pptx", 1, ""), false},
        {"presentation: first two characters of the kind", slides("华兴结论性报告.pptx"), filter("", "", -1, "结论报告"),
         true},
        {"typed type text counts as documents", word("报告.docx"), filter("", "word", -1, ""), true},
        {"typed type text refuses workbooks", excel("表.xlsx"), filter("", "word", -1, ""), false},
        {"document: first two characters of the kind", word("华兴利润分析.docx"), filter("", "", -1, "利润表"), true},
        {"workbook: the whole kind", excel("华兴利润分析.xlsx"), filter("", "", -1, "利润表"), false},
        {"workbook: the whole kind present", excel("华兴利润表.xlsx"), filter("", "", -1, "利润表"), true},
        {"file without a dot never passes", word("无扩展名"), filter("", "", -1, ""), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassesReportFilter(c.file, c.filter), c.passes) << c.what;
}

// Name resolution is tested first, then the delete, rename and copy operations with the same kinds
// of name.
TEST_F(BrowserFiles, OperationsStayDirectlyInsideTheFolder)
{
    WriteFile(Path(QStringLiteral("报告.docx")), 5);
    QTemporaryDir outside;
    WriteFile(outside.filePath(QStringLiteral("秘密.docx")), 3);
    // The link lies inside the folder but its target lies outside, so a check of the name alone
    // would let it through.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("秘密.docx")), Path(QStringLiteral("链接.docx"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    WriteFile(Path(QStringLiteral("sub/内.docx")), 1);

    EXPECT_EQ(BrowserFilePath(dir.path(), QStringLiteral("报告.docx")), QDir(dir.path()).absoluteFilePath("报告.docx"));
    // Both temporary folders are created side by side, so this relative path leads to a file that
    // exists. Its refusal therefore cannot come from a missing file.
    const QString escapes = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/秘密.docx");
    for (const QString &name : {escapes, QStringLiteral("sub/内.docx"), QStringLiteral("链接.docx"), QStringLiteral("sub"),
                                QStringLiteral(".."), QStringLiteral("无.docx"), QString()})
        EXPECT_TRUE(BrowserFilePath(dir.path(), name).isEmpty()) << name.toStdString();

    // Refused for a link, and the file behind it must still be there afterwards.
    EXPECT_FALSE(DeleteReportFile(dir.path(), QStringLiteral("链接.docx")));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("秘密.docx"))));
    // The new name is checked like the old one: neither the parent folder nor an existing
    // subfolder can be the destination of a rename.
    EXPECT_FALSE(RenameReportFile(dir.path(), QStringLiteral("报告.docx"), QStringLiteral("../逃.docx")));
    EXPECT_FALSE(RenameReportFile(dir.path(), QStringLiteral("报告.docx"), QStringLiteral("sub/逃.docx")));
    EXPECT_FALSE(RenameReportFile(dir.path(), QStringLiteral("链接.docx"), QStringLiteral("改.docx")));
    EXPECT_FALSE(CopyReportFile(dir.path(), QStringLiteral("链接.docx"), Path(QStringLiteral("副本.docx"))));
    // After all the refusals the document still has its old name and no copy has appeared.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("报告.docx"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("副本.docx"))));
}

TEST_F(BrowserFiles, RenameCopyAndDelete)
{
    WriteFile(Path(QStringLiteral("报告.docx")), 5);
    WriteFile(Path(QStringLiteral("已有.docx")), 2);

    // Renaming onto an existing file is refused. The sizes 5 and 2 tell the files apart, so the
    // next check proves the target was not overwritten.
    EXPECT_FALSE(RenameReportFile(dir.path(), QStringLiteral("报告.docx"), QStringLiteral("已有.docx")));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("已有.docx"))).size(), 2);
    EXPECT_TRUE(RenameReportFile(dir.path(), QStringLiteral("报告.docx"), QStringLiteral("新报告.docx")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("报告.docx"))));

    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("副本.docx"));
    // The file to be replaced is longer than the source: 100 bytes against 5. Leftover bytes would
    // show in the comparison.
    WriteFile(copy, 100);
    EXPECT_TRUE(CopyReportFile(dir.path(), QStringLiteral("新报告.docx"), copy)); // replaces
    EXPECT_EQ(ReadFile(copy), QByteArray(5, 'x'));
    // Copying a file onto itself is refused. Were the target removed first to make room, the
    // source would be lost, hence the check of its contents.
    EXPECT_FALSE(CopyReportFile(dir.path(), QStringLiteral("新报告.docx"), Path(QStringLiteral("新报告.docx"))));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("新报告.docx"))), QByteArray(5, 'x'));
    // The destination's folder does not exist, and the copy fails.
    EXPECT_FALSE(CopyReportFile(dir.path(), QStringLiteral("新报告.docx"), target.filePath(QStringLiteral("无/副本.docx"))));

    EXPECT_TRUE(DeleteReportFile(dir.path(), QStringLiteral("新报告.docx")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("新报告.docx"))));
    // A second delete finds no file and reports false.
    EXPECT_FALSE(DeleteReportFile(dir.path(), QStringLiteral("新报告.docx")));
}

} // namespace
