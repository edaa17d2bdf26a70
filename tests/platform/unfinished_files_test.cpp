// A save that is killed, fails or ends leaves nothing of its own: the temporary of a killed save
// goes at the next start, that of a save still at work stays, and so does a user's file that only
// looks like a temporary.
#include "platform/unfinished_files.h"
#include "platform/whole_file.h"

#include "test_home.h"
#include "write_limit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace platform;

namespace {

// Hidden entries are included because temporary names start with a dot and would otherwise go
// unnoticed. Sorting by name lets callers compare with a fixed list.
QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that can't be opened gives a text no test writes, so it is not confused with an empty
// file.
QByteArray Bytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Replaces whatever the file held. A failed ASSERT here leaves only this helper; the calling test
// goes on.
void Put(const QString &Path, const QByteArray &Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

QString Records(const ScopedTestHome &Home)
{
    return Home.filePath(UnfinishedFolderName);
}

} // namespace

TEST(UnfinishedFiles, AKilledSaveLeavesATemporaryTheNextStartRemoves)
{
    ScopedTestHome home;
    // A folder the user chose, outside the home folder.
    QTemporaryDir saved;
    const QString name = QStringLiteral("华兴公司财务分析报告.docx");
    const QString target = saved.filePath(name);
    Put(target, "old report");
    // Has the form of a temporary of this very target, as IsTemporaryName confirms, yet must
    // survive: a clean-up that went by the name alone would delete it.
    const QString lookalike = QStringLiteral(".华兴公司财务分析报告.docx.0123abcd.part");
    Put(saved.filePath(lookalike), "the user's own");
    ASSERT_TRUE(IsTemporaryName(lookalike));

    // The save runs in a process of its own so that it can be killed halfway, with no destructor
    // getting a chance to tidy up.
    QProcess writer;
    writer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/platform_file_writer"), {target});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // Output may arrive in pieces, so this waits for a full line; ten seconds without any output
    // end the loop and the next check fails.
    while (!writer.canReadLine() && writer.waitForReadyRead(10000)) {
    }
    ASSERT_EQ(writer.readLine().trimmed(), "writing");
    // With the two known names taken out, what remains is the writer's temporary.
    QStringList temporaries = Entries(saved.path());
    temporaries.removeAll(name);
    temporaries.removeAll(lookalike);
    ASSERT_EQ(temporaries.size(), 1);
    EXPECT_TRUE(IsTemporaryName(temporaries[0])) << temporaries[0].toStdString();

    // A start while the save is at work leaves it alone.
    EXPECT_EQ(RemoveUnfinishedFiles(), 0);
    EXPECT_TRUE(QFile::exists(saved.filePath(temporaries[0])));

    writer.kill();
    // The process must be gone before the next clean-up, or its save could still count as being at
    // work.
    ASSERT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(RemoveUnfinishedFiles(), 1);
    EXPECT_EQ(Entries(saved.path()), QStringList({lookalike, name}));
    // The save never reached its commit, so the target still has its former content.
    EXPECT_EQ(Bytes(target), "old report");
    EXPECT_EQ(Bytes(saved.filePath(lookalike)), "the user's own");
    EXPECT_FALSE(QFileInfo::exists(Records(home))) << "the home folder keeps no trace";
    EXPECT_EQ(RemoveUnfinishedFiles(), 0);
}

TEST(UnfinishedFiles, ASaveThatEndsLeavesNoTemporaryAndNoRecord)
{
    ScopedTestHome home;
    QTemporaryDir saved;
    const QString target = saved.filePath(QStringLiteral("Corps.cds"));
    const QByteArray data(200 * 1024, 'n');
    // Each end finishes the save in its own way and returns whether it succeeded; saved is both
    // the result expected and the choice between new and old content afterwards.
    const struct {
        const char *name;
        bool saved;
        std::function<bool(WholeFile &)> end;
    } cases[] = {
        {"committed", true, [&](WholeFile &f) { return f.write(data) && f.commit(); }},
        {"cancelled", false,
         [&](WholeFile &f) {
             f.write(data);
             f.cancel();
             return false;
         }},
        {"dropped without a commit", false,
         [&](WholeFile &f) {
             // Neither commit nor cancel is called: the destructor of the WholeFile has to clear
             // up.
             f.write(data);
             return false;
         }},
        {"on a full disk", false,
         [&](WholeFile &f) {
             // The 200 KiB of data can't fit under a limit of 16 KiB, whether the failure shows in
             // write or in commit. The limit ends with the lambda, so the later cases and checks
             // can write again.
             WriteLimit fullDisk(16 * 1024);
             const bool written = f.write(data) && f.commit();
             EXPECT_TRUE(f.errorString().startsWith(QStringLiteral("磁盘空间不足："))) << f.errorString().toStdString();
             return written;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same content, whatever the one before left in the target.
        Put(target, "old");
        // The new file keeps the old one's rights.
        ::chmod(QFile::encodeName(target).constData(), 0640);
        {
            // The block ends the WholeFile before the folder is examined, which the dropped case
            // depends on.
            WholeFile file(target);
            ASSERT_TRUE(file.open());
            EXPECT_EQ(c.end(file), c.saved);
        }
        EXPECT_EQ(Entries(saved.path()), QStringList{QStringLiteral("Corps.cds")});
        EXPECT_EQ(Bytes(target), c.saved ? data : QByteArray("old"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mask leaves only the permission bits, without the file type that st_mode also holds.
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_FALSE(QFileInfo::exists(Records(home))) << "the home folder keeps no trace";
    }
}
