/*
 * Gives one test a throwaway PostgreSQL server by running initdb, postgres and pg_ctl as child
 * processes. The constructor fills a data folder, copied from the build's template or made on the
 * spot, and then starts the server on a socket in the same temporary folder. One runner starts the
 * server's programs and switches to the postgres user when the test is root, so a folder has to be
 * handed to that user before such a program writes there. stop() and start() work on the same data
 * folder, and m_running tells the destructor whether a server is left to end.
 */
#include "private_pg_server.h"

#include "test_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

namespace {

// Only the server's socket listens, in the server's own folder: any port will do.
constexpr int kPort = 5432;

// The programs of the newest server version installed; empty when there is none.
QString serverPrograms()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would come before "16"; a name that is no whole
    // number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    // A version folder without pg_ctl is passed over: with 17 lacking it and 16 having it, the
    // result is /usr/lib/postgresql/16/bin.
    for (const QString &v : versions)
        if (QFile::exists(root.filePath(v + QStringLiteral("/bin/pg_ctl"))))
            return root.filePath(v + QStringLiteral("/bin"));
    return {};
}

bool asRoot()
{
    return ::geteuid() == 0;
}

// Runs a program of the server as the server's own user (the server refuses to run as root).
bool runServerProgram(const QString &Program, const QStringList &Arguments, QString *Output,
                      const QByteArray &Input = {})
{
    const QString program = serverPrograms() + u'/' + Program;
    QProcess p;
    // Errors go into Output along with the normal text, so a failed test can show why.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot())
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + Arguments);
    else
        p.start(program, Arguments);
    if (!p.waitForStarted(30000))
        return false;
    // The end of input matters as much as the input: postgres --single reads statements until then
    // and would otherwise sit there until the time limit below.
    p.write(Input);
    p.closeWriteChannel();
    const bool done = p.waitForFinished(120000);
    if (!done) {
        // The second wait collects the killed process, so that its last output can still be read
        // and no child is left behind.
        p.kill();
        p.waitForFinished();
    }
    *Output += QString::fromLocal8Bit(p.readAll());
    // The exit code means something only after a normal exit, so a crash or a kill is ruled out
    // first.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Does nothing unless root, because the server's programs then run as the user who made the
// folder. The colon after the name also sets the group, to that user's login group.
void giveToServerUser(const QString &Path)
{
    if (asRoot())
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:"), Path});
}

// A new data folder: the superuser trusted on the socket, every other user asked for a password,
// and one user that has a password.
bool makeDataFolder(const QString &Data, QString *Output)
{
    // -N skips the flush to disk, which a folder for tests can do without.
    if (!runServerProgram(QStringLiteral("initdb"),
                          {QStringLiteral("-N"), QStringLiteral("-D"), Data, QStringLiteral("-U"), QStringLiteral("postgres"),
                           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                           QStringLiteral("-A"), QStringLiteral("trust")},
                          Output))
        return false;
    QFile hba(Data + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The server takes the first line that matches, so the superuser's line has to stand before
    // the one for all users.
    hba.write("local all postgres trust\nlocal all all scram-sha-256\n");
    hba.close();
    giveToServerUser(hba.fileName());
    // Single-user mode runs the statement with no server listening, so the role is there before
    // the first start and comes along in each copy of the folder. The newline ends the statement
    // in this mode.
    return runServerProgram(QStringLiteral("postgres"), {QStringLiteral("--single"), QStringLiteral("-D"), Data, QStringLiteral("postgres")},
                            Output,
                            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2';\n")
                                .arg(PrivatePgServer::PasswordUser(), PrivatePgServer::Password())
                                .toUtf8());
}

// The data folder every private server of this build starts from, or empty outside ctest.
QString templateData(QString *Output)
{
    const QString folder = TestTemplateFolder();
    if (folder.isEmpty())
        return {};
    // The version is part of the name because a data folder belongs to one major version:
    // /usr/lib/postgresql/16/bin/.. resolves to /usr/lib/postgresql/16, which gives pgdata-16.
    const QString data = folder + QStringLiteral("/pgdata-") + QDir(serverPrograms() + QStringLiteral("/..")).canonicalPath().section(u'/', -1);
    const bool ready = MakeOnceForBuild(folder, data + QStringLiteral(".done"), [&] {
        // Made where the server's user may write, then copied with its owner kept.
        QTemporaryDir work;
        // A temporary folder is open to its owner only, so as root the server's user could not
        // even enter it without this.
        giveToServerUser(work.path());
        if (!makeDataFolder(work.filePath(QStringLiteral("data")), Output))
            throw std::runtime_error("cannot make a PostgreSQL data folder: " + Output->toStdString());
        // A run cut off before its marker was written may have left a folder here, and cp would
        // then put the new copy inside it instead of in its place.
        QDir(data).removeRecursively();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), work.filePath(QStringLiteral("data")), data}) != 0)
            throw std::runtime_error("cannot copy the PostgreSQL data folder to " + data.toStdString());
    });
    return ready ? data : QString();
}

} // namespace

bool PrivatePgServer::available()
{
    return !qEnvironmentVariable("MORVEX_TEST_PG").isEmpty() && !serverPrograms().isEmpty();
}

PrivatePgServer::PrivatePgServer()
{
    // Done before the data folder exists: the server's user needs this folder for initdb, for the
    // log and for the socket.
    giveToServerUser(m_folder.path());
    const QString data = m_folder.filePath(QStringLiteral("data"));
    QString output;
    const QString made = templateData(&output);
    // Without a template the folder is made in place, at the full cost of initdb. With one, cp -a
    // keeps the owner and the access rights, which the server checks when it starts.
    const bool ready = made.isEmpty()
                           ? makeDataFolder(data, &output)
                           : QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), made, data}) == 0;
    if (!ready) {
        ADD_FAILURE() << "no data folder for a private PostgreSQL server: " << output.toStdString();
        return;
    }
    start();
}

// Runs before m_folder is destroyed, so the server is gone before its files are. The immediate
// mode skips the orderly shutdown, as nobody reads the data again.
PrivatePgServer::~PrivatePgServer()
{
    if (!m_running)
        return;
    QString output;
    runServerProgram(QStringLiteral("pg_ctl"),
                     {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                      QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                     &output);
}

// Returns only when the server has ended or 60 seconds have passed, so a test can count on the
// sessions being gone after a stop that succeeded.
void PrivatePgServer::stop()
{
    QString output;
    if (!runServerProgram(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                           QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                           QStringLiteral("stop")},
                          &output))
        ADD_FAILURE() << "the private PostgreSQL server did not stop: " << output.toStdString();
    m_running = false;
}

void PrivatePgServer::start()
{
    QString output;
    // An empty listen_addresses turns TCP off, and the port then only names the socket file in
    // this folder; that is why servers of parallel tests can share one number. With -w the call
    // returns once the server accepts connections.
    m_running = runServerProgram(
        QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-l"),
         m_folder.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
         QStringLiteral("-o"),
         QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(m_folder.path()).arg(kPort),
         QStringLiteral("start")},
        &output);
    // pg_ctl itself says little about a failed start; the reason is in the server's log, so that
    // is added to the message.
    if (!m_running) {
        QFile log(m_folder.filePath(QStringLiteral("server.log")));
        if (log.open(QIODevice::ReadOnly))
            output += QString::fromLocal8Bit(log.readAll());
        ADD_FAILURE() << "the private PostgreSQL server did not start: " << output.toStdString();
    }
}

// libpq takes a host that begins with a slash as the folder of a socket. No password is filled in
// here, so a caller who passes PasswordUser() has to add it.
appserver::ConnectionSettings PrivatePgServer::settings(const QString &Database, const QString &User) const
{
    appserver::ConnectionSettings s;
    s.engine = appserver::Engine::PostgreSQL;
    s.host = m_folder.path();
    s.port = kPort;
    s.database = Database;
    s.user = User;
    return s;
}
