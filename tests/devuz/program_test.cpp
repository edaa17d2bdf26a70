// The settings DevUz reads, its automation object on a private session bus, and the built program
// started as the main program and the bus start it.

#include "devuz/automation.h"
#include "devuz/devuz_settings.h"
#include "devuz/start_locks.h"

#include "small_disk.h"
#include "test_database.h"
#include "test_home.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "platform/instance_lock.h"
#include "platform/system_errors.h"
#include "statements/data_backup.h"
#include "statements/statement_tables.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

using namespace devuz;

// One setup file is built up step by step, and each check relies on the keys written before it, so
// the order of the steps matters.
TEST(DevUzSettings, DefaultsAndTheHandedOverCompany)
{
    ScopedTestHome home;
    const QString setup = home.filePath(QStringLiteral("setup.scf"));
    // The settings are read from the path into a plain struct. Later writes do not reach it, so
    // the test reads again after each change.
    TDevUzSettings s = ReadDevUzSettings(setup);
    EXPECT_FALSE(s.SetupExists);
    EXPECT_EQ(s.FormatSetting, QStringLiteral("0"));
    // "0" stands for no company handed over, and looking it up further down finds no company.
    EXPECT_EQ(s.HandOverCorpId, QStringLiteral("0"));

    platform::IniFile ini(setup);
    ini.writeString(QStringLiteral("office"), QStringLiteral("soft"), QString());
    ini.writeString(QStringLiteral("office"), QStringLiteral("type"), QStringLiteral("旧表格式"));
    ini.writeString(QStringLiteral("devuz"), QStringLiteral("devuz"), QStringLiteral("12"));
    s = ReadDevUzSettings(setup);
    // An empty soft puts the office keys back to their defaults.
    EXPECT_EQ(s.OfficeSoft, QStringLiteral("word"));
    // The stored type is 旧表格式, yet "0" comes back because soft is empty. The devuz key lies
    // outside the office keys and is still read as 12.
    EXPECT_EQ(s.FormatSetting, QStringLiteral("0"));
    EXPECT_EQ(s.HandOverCorpId, QStringLiteral("12"));
    // Just soft changes here. The type written earlier was in the file all along and now counts:
    // the format goes from "0" to 旧表格式.
    ini.writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("wps"));
    EXPECT_EQ(ReadDevUzSettings(setup).FormatSetting, QStringLiteral("旧表格式"));
    ASSERT_TRUE(WriteFormatSetting(setup, QStringLiteral("新表格式")));
    EXPECT_EQ(ReadDevUzSettings(setup).FormatSetting, QStringLiteral("新表格式"));

    // With no company file in the folder the result is empty and nothing is thrown, unlike the
    // damaged file at the end.
    EXPECT_FALSE(FindHandedCompany(home.path(), QStringLiteral("12")));
    dataset::DataSet corps;
    corps.addField(QStringLiteral("id"), dataset::FieldType::Integer);
    corps.addField(QStringLiteral("corpcode"), dataset::FieldType::String);
    corps.addField(QStringLiteral("CorpName"), dataset::FieldType::String);
    // Both rows carry the code 100001, so a search by code or one that took the first row would
    // give 甲公司. The id 12 alone leads to 华信机械有限公司.
    corps.appendRow({7, QStringLiteral("100001"), QStringLiteral("甲公司")});
    corps.appendRow({12, QStringLiteral("100001"), QStringLiteral("华信机械有限公司")});
    // Found whatever the case of the file's name.
    corps.saveToFile(home.filePath(QStringLiteral("CORPS.cds")));
    const auto company = FindHandedCompany(home.path(), QStringLiteral("12"));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->Code, QStringLiteral("100001"));
    EXPECT_EQ(company->Name, QStringLiteral("华信机械有限公司"));
    EXPECT_FALSE(FindHandedCompany(home.path(), QStringLiteral("0")));
    // Cutting the file to 20 bytes leaves one that exists but cannot be loaded. That must surface
    // as an error, so that a damaged list is not taken for a company that is not there.
    QFile(home.filePath(QStringLiteral("CORPS.cds"))).resize(20);
    EXPECT_THROW(FindHandedCompany(home.path(), QStringLiteral("12")), dataset::Error);
}

TEST(DevUzStartSwitch, SlashOrMinusInAnyCase)
{
    // The first argument is the program's own name. A company code, or a switch word without slash
    // or minus, must leave the start a normal one.
    const struct {
        QStringList args;
        TStartSwitch expected;
    } cases[] = {
        {{"DevUz"}, TStartSwitch::Normal},
        {{"DevUz", "100001"}, TStartSwitch::Normal},
        {{"DevUz", "/RegServer"}, TStartSwitch::RegServer},
        {{"DevUz", "-REGSERVER"}, TStartSwitch::RegServer},
        {{"DevUz", "/unregserver"}, TStartSwitch::UnregServer},
        {{"DevUz", "-Automation"}, TStartSwitch::Automation},
        {{"DevUz", "/embedding"}, TStartSwitch::Automation},
        {{"DevUz", "regserver"}, TStartSwitch::Normal},
    };
    // The arguments are printed on a failure, because the line number alone would not tell which
    // row of the table went wrong.
    for (const auto &c : cases)
        EXPECT_EQ(ParseStartSwitch(c.args), c.expected) << c.args.join(u' ').toStdString();
}

namespace {

// A session bus of the test's own.
class PrivateBus {
public:
    // The daemon prints its address on standard output, and the first line of it is kept. If the
    // program is not found, does not start or stays silent for ten seconds, the address stays
    // empty, so a test must check it before connecting. With --nofork the daemon remains this
    // process's child, which lets the destructor end it.
    PrivateBus()
    {
        m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Waiting after the kill lets the process be gone before its QProcess is destroyed.
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// A call answered by an object of this very thread: wait in an event loop, not blocked.
QDBusMessage busCall(const QDBusConnection &Connection, const QDBusMessage &Message)
{
    // After 10000 ms without an answer the call finishes with an error reply, so the loop below
    // ends even if the object does not respond.
    QDBusPendingCallWatcher watcher(Connection.asyncCall(Message, 10000));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return watcher.reply();
}

// Each call goes to the DevUz service name, so it reaches whichever connection owns that name on
// the bus the message is sent over.
QDBusMessage method(const QString &Path, const QString &Interface, const QString &Name, const QVariantList &Args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kDevUzService), Path, Interface, Name);
    m.setArguments(Args);
    return m;
}

// The standard D-Bus interface for properties: Get takes the interface and the property name, Set
// takes these and the value wrapped in a variant.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectInterface = QStringLiteral("org.morvex.DevUz.IMorvexDevUz");

} // namespace

TEST(DevUzAutomation, ObjectsKeepTheirOwnCompanyIdAndCompanyList)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // One process plays both sides, so it needs two connections to the daemon. The names given
    // here are the handles by which they are closed at the end.
    QDBusConnection server = QDBusConnection::connectToBus(bus.address(), QStringLiteral("devuz-server"));
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("devuz-client"));
    {
        // The inner scope destroys the automation objects while both connections are still open.
        TDevUzAutomation automation;
        ASSERT_TRUE(automation.serveOn(server));
        // A second DevUz does not get the name.
        TDevUzAutomation second;
        // The second object asks over the client connection, since the server connection already
        // owns the name.
        EXPECT_FALSE(second.serveOn(client));
        // A counter rather than a flag, so the checks below can show that the signal did not come
        // early and that it came exactly once.
        int lastReleased = 0;
        QObject::connect(&automation, &TDevUzAutomation::lastReleased, [&] { ++lastReleased; });

        // Returns the path of the new object. An error reply carries no object path, so the result
        // is then empty and the caller's check on the first path stops the test.
        const auto create = [&] {
            const QDBusMessage r = busCall(client, method(QString::fromLatin1(kDevUzFactoryPath),
                                                          QStringLiteral("org.morvex.DevUz.MorvexDevUz"),
                                                          QStringLiteral("Create")));
            EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
            return r.arguments().value(0).value<QDBusObjectPath>().path();
        };
        // The value arrives wrapped in a D-Bus variant and is unwrapped here. A failed call would
        // yield an invalid value that reads as 0 or as empty bytes, so the check on the reply type
        // is what tells an error from a real 0.
        const auto get = [&](const QString &path, const char *name) {
            const QDBusMessage r = busCall(
                client, method(path, kProperties, QStringLiteral("Get"), {kObjectInterface, QString::fromLatin1(name)}));
            EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
            return r.arguments().value(0).value<QDBusVariant>().variant();
        };
        // The reply goes back unchecked, because one caller expects success and another expects an
        // error.
        const auto set = [&](const QString &path, const char *name, const QVariant &value) {
            return busCall(client, method(path, kProperties, QStringLiteral("Set"),
                                          {kObjectInterface, QString::fromLatin1(name),
                                           QVariant::fromValue(QDBusVariant(value))}));
        };

        const QString first = create();
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(set(first, "SetCorpId", 12).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(get(first, "SetCorpId").toInt(), 12);
        // Created after the first object was given 12, so the 0 read below shows that a new object
        // does not take over the id of an earlier one.
        const QString second2 = create();
        EXPECT_NE(second2, first);
        EXPECT_EQ(get(second2, "SetCorpId").toInt(), 0);

        // The company list as a data packet, back with the same records.
        EXPECT_TRUE(get(first, "SetCorps").toByteArray().isEmpty());
        dataset::DataSet corps;
        corps.addField(QStringLiteral("id"), dataset::FieldType::Integer);
        corps.addField(QStringLiteral("corpname"), dataset::FieldType::String);
        corps.appendRow({12, QStringLiteral("华信机械有限公司")});
        // The apostrophe and the mix of Latin and Chinese letters must come through the packet
        // unchanged.
        corps.appendRow({13, QStringLiteral("O'Brien 贸易")});
        EXPECT_EQ(set(first, "SetCorps", corps.toBytes()).type(), QDBusMessage::ReplyMessage);
        // The bytes are decoded before comparing: what counts is equal fields and records, not an
        // identical packet.
        EXPECT_EQ(dataset::DataSet::fromBytes(get(first, "SetCorps").toByteArray()), corps);
        // Bytes that are no packet are refused and the list stays.
        const QDBusMessage refused = set(first, "SetCorps", QByteArray("no packet"));
        EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(dataset::DataSet::fromBytes(get(first, "SetCorps").toByteArray()), corps);

        busCall(client, method(first, kObjectInterface, QStringLiteral("Release")));
        // The second object is still alive, so releasing the first must not report the last
        // release.
        EXPECT_EQ(lastReleased, 0);
        busCall(client, method(second2, kObjectInterface, QStringLiteral("Release")));
        // Lets work still queued in this thread run before the counter is read, as the reply to
        // Release may arrive ahead of it.
        QCoreApplication::processEvents();
        EXPECT_EQ(lastReleased, 1);
        EXPECT_EQ(automation.objectCount(), 0);
    }
    // QtDBus keeps connections in a table for the whole process, so they are closed by name, after
    // the objects that used them are gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("devuz-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("devuz-client"));
}

namespace {

// The folder of the built program comes from the environment. Without that variable the path is
// just "/DevUz" and the program will not be found.
QString devUzProgram()
{
    return qEnvironmentVariable("MORVEX_TEST_BINARY_DIR") + QStringLiteral("/DevUz");
}

// Check finished before trusting exitCode: a run that did not start or was killed for taking too
// long has no meaningful exit code.
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QByteArray output;
};

// Runs DevUz to its end, for 30 seconds at most, and kills it after that, so a start that opens a
// window and waits for a user cannot hang the tests.
ProgramRun runDevUz(const QStringList &Args, const QProcessEnvironment &Env)
{
    QProcess p;
    p.setProcessEnvironment(Env);
    // Error output is merged in, so a test for silence covers both channels.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(devUzProgram(), Args);
    ProgramRun run;
    run.finished = p.waitForFinished(30000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitCode();
    run.output = p.readAll();
    return run;
}

} // namespace

TEST(DevUzProgram, SwitchesWriteAndRemoveTheServiceFileWithoutAWindow)
{
    ScopedTestHome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sends the service file into the test's folder instead of the user's own data folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    // Qt's offscreen platform lets the program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The session bus looks in dbus-1/services below the data folder for the files that tell it
    // how to start a service.
    const QString file = home.path() + QStringLiteral("/dbus-1/services/org.morvex.DevUz.service");

    ProgramRun run = runDevUz({QStringLiteral("/RegServer")}, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    QFile service(file);
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(service.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Name=org.morvex.DevUz"))) << text.toStdString();
    // The bus starts the program from this line, so the path must be absolute. The -automation
    // switch is what makes ParseStartSwitch choose the automation start.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + QFileInfo(devUzProgram()).absoluteFilePath() + QStringLiteral(" -automation")))
        << text.toStdString();
    service.close();

    // The other sign and other letter case than in the first run, so the built program is tried
    // with both spellings.
    run = runDevUz({QStringLiteral("-UNREGSERVER")}, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(DevUzProgram, ASecondStartEndsSilently)
{
    ScopedTestHome home;
    QTemporaryDir locks;
    const QByteArray previous = qgetenv("MORVEX_LOCK_DIR");
    // Set before the lock is created and before the environment is copied for the child. Otherwise
    // this test and the started DevUz would look for the lock in different folders and not meet.
    qputenv("MORVEX_LOCK_DIR", locks.path().toUtf8());
    {
        // This test plays the DevUz that is already running by holding its lock. The inner scope
        // releases it before the lock folder's variable is put back.
        platform::InstanceLock running(QStringLiteral("devuz"));
        ASSERT_TRUE(running.tryAcquire());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        // Qt itself warns without a runtime folder; what DevUz says is what counts.
        QTemporaryDir runtime;
        // Qt expects the runtime folder to be open to its owner alone and warns about other
        // permissions, which would spoil the check for empty output.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const ProgramRun run = runDevUz({QStringLiteral("100001")}, env);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toHex().toStdString();
        // Ended before it wrote anything.
        EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/dbus-1/services/org.morvex.DevUz.service")));
    }
    // qgetenv gives the same empty result for an unset and an empty variable, and both are put
    // back as unset.
    if (previous.isEmpty())
        qunsetenv("MORVEX_LOCK_DIR");
    else
        qputenv("MORVEX_LOCK_DIR", previous);
}

// No room for DevUz's lock files, or a disk it may not write: its start says so, with the file and
// the system's reason, not that Morvex backs up or restores, nor nothing at all. A lock another holds
// stays what it was: another DevUz ends the start without a word, a backup at work is said as such.
TEST(DevUzProgram, ALockFileThatCannotBeWrittenIsSaidAtStart)
{
    ScopedTestHome home;
    const QString folder = statements::DataFolder();
    const QByteArray previous = qgetenv("MORVEX_LOCK_DIR");
    // The start that both refusals share. The lock file's path follows, then the system's reason
    // and the closing bracket.
    const QString refused = QStringLiteral("数据导入程序无法启动（无法写入锁文件");
    for (const int error : {ENOSPC, EROFS}) {
        SCOPED_TRACE(error == ENOSPC ? "a full disk" : "a read-only disk");
        // A fresh disk for each error, so the second round does not inherit the state of the
        // first.
        SmallDisk disk(64 * 1024);
        // Where such a disk cannot be mounted, the test is skipped with the reason instead of
        // failing.
        if (!disk.mounted())
            GTEST_SKIP() << disk.problem().toStdString();
        // An empty text means that the disk now refuses writes with this error.
        ASSERT_EQ(disk.refuseWrites(error), QString());
        qputenv("MORVEX_LOCK_DIR", QFile::encodeName(disk.path()));
        const QString reason = QStringLiteral("：") + platform::FileErrorReason(error) + QStringLiteral("）");
        platform::InstanceLock instance(QStringLiteral("devuz"));
        QString refusal;
        // The result is false here and also when another DevUz holds the lock. The refusal text is
        // what tells the two apart: a full message here, an empty one there.
        EXPECT_FALSE(TakeInstanceLock(instance, refusal));
        EXPECT_EQ(refusal, refused + platform::InstanceLock::lockFilePath(QStringLiteral("devuz")) + reason);

        EXPECT_EQ(TakeDataFolderAtStart(folder, std::chrono::milliseconds(300), refusal), nullptr);
        // The name of the data folder's lock file is not spelled out here, so just the start of
        // the message up to the disk's folder and the reason at its end are compared.
        EXPECT_TRUE(refusal.startsWith(refused + disk.path() + u'/')) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(reason)) << refusal.toStdString();
    }
    QTemporaryDir locks;
    // An ordinary writable folder from here on, so a refusal now comes from a lock that is held
    // and not from the disk.
    qputenv("MORVEX_LOCK_DIR", locks.path().toUtf8());
    {
        platform::InstanceLock running(QStringLiteral("devuz"));
        ASSERT_TRUE(running.tryAcquire());
        platform::InstanceLock second(QStringLiteral("devuz"));
        // Starts with a mark, so the check for an empty text fails unless TakeInstanceLock really
        // clears what was there.
        QString refusal = QStringLiteral("?");
        EXPECT_FALSE(TakeInstanceLock(second, refusal));
        EXPECT_EQ(refusal, QString());

        // Stands for a backup at work. The lock shuts out another taker in the same process too,
        // so no second program is needed.
        const statements::DataFolderLock backingUp(folder);
        ASSERT_TRUE(backingUp.held());
        EXPECT_EQ(TakeDataFolderAtStart(folder, std::chrono::milliseconds(300), refusal), nullptr);
        EXPECT_EQ(refusal, statements::backup_text::DataFolderBusy);
    }
    if (previous.isEmpty())
        qunsetenv("MORVEX_LOCK_DIR");
    else
        qputenv("MORVEX_LOCK_DIR", previous);
}

// A restore while DevUz has the database open would move the file DevUz goes on writing into: it
// is refused, naming DevUz, and changes nothing; once DevUz is gone it runs. A DevUz that starts
// while a restore runs does not get the folder.
TEST(DevUzProgram, ARestoreIsRefusedWhileDevUzHasTheDatabaseOpen)
{
    QTemporaryDir locks;
    const QByteArray previous = qgetenv("MORVEX_LOCK_DIR");
    // DevUz inherits this folder through its environment, so its locks and those of the restore in
    // this process are the same files.
    qputenv("MORVEX_LOCK_DIR", locks.path().toUtf8());
    {
        TestDatabase database(appserver::Engine::SQLite);
        database.start();
        const QString folder = statements::DataFolder();
        // Tells which state the database is in: 99 means it was left alone, 1.5 means the archive
        // was restored. The database is asked for anew on each call, so a value from before a
        // restore is not reused.
        const auto figure = [] {
            return appserver::AppServer::database()
                .query(QStringLiteral("select fd_year from db_zich where fd_comcode = '000777' and fd_code = '111001'"))
                .asFloat(0, 0);
        };
        // The whole file as bytes, so any change to it shows, not just one in the soft key.
        const auto setup = [&] {
            QFile f(folder + QStringLiteral("/setup.scf"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        SetStatementCells(QStringLiteral("db_zich"), QStringLiteral("000777"), QStringLiteral("2012"), {{"111001", 1.5}});
        platform::IniFile(folder + QStringLiteral("/setup.scf")).writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("word"));
        QTemporaryDir out;
        // Kept outside the data folder, as is what DevUz writes below XDG_DATA_HOME, so neither
        // mixes with the folder being restored.
        const QString archive = out.filePath(QStringLiteral("home.qvk"));
        statements::BackupDataFolder(folder, archive, QStringLiteral("pw"));
        // After the backup both the figure and the setup file are changed. Without that, a
        // restored folder and an untouched one would look the same.
        SetStatementCells(QStringLiteral("db_zich"), QStringLiteral("000777"), QStringLiteral("2012"), {{"111001", 99}});
        platform::IniFile(folder + QStringLiteral("/setup.scf")).writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("wps"));
        const QByteArray setupBefore = setup();

        QProcess devuz;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), out.path());
        devuz.setProcessEnvironment(env);
        devuz.start(devUzProgram(), {QStringLiteral("100001")});
        ASSERT_TRUE(devuz.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        // A started process has not necessarily taken its lock yet. The test polls every 50 ms,
        // for up to 30 seconds, until DevUz is seen using the folder.
        while (!statements::DataFolderLock::isHeld(folder, statements::DataFolderLock::Kind::Use) && waited.elapsed() < 30000)
            QThread::msleep(50);
        // The loop also ends when the time runs out, so the lock is checked once more before
        // anything is built on it.
        ASSERT_TRUE(statements::DataFolderLock::isHeld(folder, statements::DataFolderLock::Kind::Use));

        try {
            statements::RestoreDataFolder(folder, archive, QStringLiteral("pw"));
            // Reached if the restore throws nothing, which would otherwise pass unnoticed.
            ADD_FAILURE() << "restored beside DevUz";
        } catch (const statements::StatementError &e) {
            EXPECT_EQ(e.message(), statements::backup_text::CloseDevUz);
        }
        EXPECT_DOUBLE_EQ(figure(), 99);
        EXPECT_EQ(setup(), setupBefore);
        // No subfolder, hidden ones included, may remain: a refused restore must not leave a
        // half-unpacked copy behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        devuz.kill();
        // The lock goes with the process, so the restore has to wait until DevUz has really ended
        // and not just been told to.
        devuz.waitForFinished();
        const statements::RestoreResult restored = statements::RestoreDataFolder(folder, archive, QStringLiteral("pw"));
        EXPECT_TRUE(restored.restored) << restored.problem.toStdString();
        // The figure went from 1.5 to 99 after the backup, so reading 1.5 again shows that the
        // archive's database is the one now in use.
        EXPECT_DOUBLE_EQ(figure(), 1.5);

        // A restore (or backup) at work: DevUz waits, then does not get the folder.
        const statements::DataFolderLock restoring(folder);
        ASSERT_TRUE(restoring.held());
        // A short wait is enough, because the lock is held by this very test and will not be given
        // up meanwhile.
        EXPECT_EQ(statements::TakeDataFolderUse(folder, std::chrono::milliseconds(300)), nullptr);
    }
    if (previous.isEmpty())
        qunsetenv("MORVEX_LOCK_DIR");
    else
        qputenv("MORVEX_LOCK_DIR", previous);
}
