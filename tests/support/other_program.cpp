/*
 * Runs a helper program on an SQLite file, so that tests can see how the application's own
 * connection gets on with one from another process. The helper either runs its statements and
 * ends, or stays open until its standard input is closed. The sharing check builds on the first
 * kind: separate processes write and read around the application's session, and /proc shows
 * whether that session still holds files already deleted.
 */
#include "other_program.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString OtherProgram()
{
    return qEnvironmentVariable("MORVEX_TEST_BINARY_DIR") + QStringLiteral("/tests/support/morvex_other_program");
}

// The folder SQLite keeps File's journal files in: that of the file a link leads to.
QString JournalFolder(const QString &File)
{
    // canonicalFilePath is empty for a file that does not exist; the path is then used as given.
    const QString resolved = QFileInfo(File).canonicalFilePath();
    return QFileInfo(resolved.isEmpty() ? File : resolved).absolutePath();
}

QStringList Lines(const QByteArray &Output)
{
    QStringList lines = QString::fromUtf8(Output).split(u'\n');
    // Drops only the piece after the final line break. A last row with an empty value survives:
    // "a\n\n" gives "a" and "".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QStringList RunOtherProgram(const QString &File, const QStringList &Statements)
{
    QProcess other;
    other.start(OtherProgram(), QStringList{File} + Statements);
    const bool ended = other.waitForFinished(60000);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failure the caller still gets the lines printed so far.
    EXPECT_TRUE(ended && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0)
        << "the other program: " << other.readAllStandardError().toStdString();
    return Lines(other.readAllStandardOutput());
}

OtherProgramHolding::OtherProgramHolding(const QString &File) : m_process(std::make_unique<QProcess>())
{
    m_process->start(OtherProgram(), {File, QStringLiteral("PRAGMA journal_mode=WAL"),
                                      QStringLiteral("select count(*) from sqlite_master"), QStringLiteral("--hold")});
    // Ends when the helper prints "holding", or when 30 seconds pass without output or the helper
    // ends first.
    while (!m_holding && m_process->waitForReadyRead(30000))
        m_holding = Lines(m_process->readAllStandardOutput()).contains(QStringLiteral("holding"));
    EXPECT_TRUE(m_holding) << "the other program: " << m_process->readAllStandardError().toStdString();
}

OtherProgramHolding::~OtherProgramHolding()
{
    end();
}

qint64 OtherProgramHolding::pid() const
{
    return m_process->processId();
}

void OtherProgramHolding::end()
{
    // Makes a second call harmless, as when a test calls end() and the destructor follows.
    if (m_process->state() == QProcess::NotRunning)
        return;
    // The helper sees the end of its input and can close its connection in the normal way; killing
    // it is the last resort and fails the test.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(30000)) {
        ADD_FAILURE() << "the other program did not end";
        m_process->kill();
        m_process->waitForFinished();
    }
    m_holding = false;
}

QStringList DeletedFilesHeld(qint64 Pid, const QString &Folder)
{
    static const QString deleted = QStringLiteral(" (deleted)");
    // The slash keeps out sibling folders: /tmp/a/ does not match /tmp/ab/x. The path is canonical
    // because the links in /proc show resolved paths.
    const QString under = QFileInfo(Folder).canonicalFilePath() + u'/';
    const QString fds = QStringLiteral("/proc/%1/fd").arg(Pid);
    QStringList found;
    // QDir::System is needed: a link to a deleted file is a broken link, which QDir leaves out
    // otherwise.
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds + u'/' + fd);
        if (target.startsWith(under) && target.endsWith(deleted))
            found << target;
    }
    return found;
}

void ExpectDatabaseStillShared(const QString &File)
{
    // Gives each call its own marks, so rows left by an earlier call in this process cannot
    // satisfy the checks.
    static int round = 0;
    const QString theirs = QStringLiteral("other-%1").arg(++round);
    const QString mine = QStringLiteral("mine-%1").arg(round);
    RunOtherProgram(File, {QStringLiteral("create table if not exists other_program_marks (v text)"),
                           QStringLiteral("insert into other_program_marks (v) values ('%1')").arg(theirs)});

    const QString folder = JournalFolder(File);
    EXPECT_EQ(DeletedFilesHeld(::getpid(), folder), QStringList()) << "journal files deleted under the program";
    // SQLite removes these two files when the last connection closes. If they are gone after the
    // helper ended, this program's connection was not counted as open.
    const QString resolved = QFileInfo(File).canonicalFilePath();
    for (const char *suffix : {"-wal", "-shm"})
        EXPECT_TRUE(QFileInfo::exists(resolved + QLatin1String(suffix))) << suffix << " gone while the program has it open";

    const QString read = QStringLiteral("select v from other_program_marks order by rowid");
    EXPECT_TRUE(RunOtherProgram(File, {read}).contains(theirs)) << "a third connection misses the other program's write";
    appserver::Database &db = appserver::AppServer::database();
    const dataset::DataSet seen = db.query(read);
    QStringList ours;
    for (int r = 0; r < seen.rowCount(); ++r)
        ours << seen.value(r, 0).toString();
    EXPECT_TRUE(ours.contains(theirs)) << "the program misses the other program's write";

    // The other direction: written through the program's own session, then read by a newly started
    // process.
    db.execute(QStringLiteral("insert into other_program_marks (v) values (?)"), {mine});
    EXPECT_TRUE(RunOtherProgram(File, {read}).contains(mine)) << "another program misses the program's write";
}
