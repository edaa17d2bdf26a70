/*
 * Lets the user choose between a local SQLite file and a PostgreSQL server and turns the choice
 * into a connection string. The constructor builds the controls and then fills them from the
 * database in use; choice() reads them back, and both the test and the confirm button pass the
 * result to BuildConnectionString. From there the path splits on m_login: with a login form the
 * running server is switched at once, without one the string is merely probed or handed back.
 * Failures thrown on either path are caught in the button's handler and shown in a box, so the
 * dialog stays open for another try.
 */
#include "connection_form.h"

#include "platform/file_dialog.h"

#include "error_handler.h"
#include "login_form.h"

#include "appserver/app_server.h"
#include "appserver/connection_string.h"
#include "appserver/interfaces.h"
#include "platform/whole_file.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/connection_config.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("系统提示");

QLabel *label(const QString &name, const QString &text, QWidget *parent, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(36, y, 116, 24);
    return l;
}

// The default x of 152 is where a label ends (36 + 116), and 152 + 214 = 366 stays inside the
// dialog's width of 384. The file row passes its own numbers, 122 + 150 = 272, to leave room for
// the browse button at 278.
QLineEdit *edit(const QString &name, QWidget *parent, int y, int width = 214, int x = 152)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, width, 24);
    return e;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent, int x, int y, int width = 90)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, width, 28);
    // Inside a QDialog push buttons are auto-default, so Enter in a line edit would otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ConnectionDialog::ConnectionDialog(QWidget *parent, LoginDialog *login) : QDialog(parent), m_login(login)
{
    buildControls();
    showConnection(connectionInUse());
}

// The running server is asked before the configuration because its string is the one in effect.
// Reading either can throw, so both stand inside the try.
appserver::ConnectionSettings ConnectionDialog::connectionInUse()
{
    try {
        if (appserver::AppServer::isRunning())
            return appserver::ConnectionSettings::parse(appserver::AppServer::connectionString());
        return ConfiguredConnection();
    } catch (const std::exception &) {
        // Morvex.ini names nothing readable: the choices start from the embedded file.
        return appserver::ConnectionSettings::embeddedDefault();
    }
}

// Needs the controls of buildControls. Only the fields of the kind in use are overwritten; the
// other kind keeps the defaults set there, so changing the radio button offers usable starting
// values.
void ConnectionDialog::showConnection(const appserver::ConnectionSettings &settings)
{
    const ConnectionChoice c = ChoiceOf(settings);
    if (c.embedded) {
        EditFile->setText(c.file);
        // A long path would otherwise be scrolled to its end in the narrow field.
        EditFile->setCursorPosition(0);
        RadSqlite->setChecked(true);
        // setChecked does not emit clicked, the signal the slots are connected to, so the slot is
        // called by hand to enable the right fields. The server branch does the same.
        RadSqliteClick();
    } else {
        EditDs->setText(c.host);
        EditPort->setText(c.port);
        EditDb->setText(c.database);
        EditName->setText(c.user);
        // No control shows these options, so they are kept aside for choice() to put back; without
        // this, confirming an unchanged server would lose them.
        m_options = c.options;
        RadPg->setChecked(true);
        RadPgClick();
    }
    // BtnOKClick compares its new string with this one to tell whether the user chose another
    // database.
    m_startString = settings.toString();
}

void ConnectionDialog::buildControls()
{
    setObjectName(QStringLiteral("FrmSetCon"));
    setWindowTitle(QStringLiteral("连接设置"));
    setFixedSize(384, 322);

    RadSqlite = new QRadioButton(QStringLiteral("本机数据库文件（SQLite）"), this);
    RadSqlite->setObjectName(QStringLiteral("RadSqlite"));
    RadSqlite->setGeometry(16, 10, 340, 24);
    label(QStringLiteral("LabFile"), QStringLiteral("数据库文件："), this, 38);
    EditFile = edit(QStringLiteral("EditFile"), this, 38, 150, 122);
    EditFile->setText(appserver::ConnectionSettings::embeddedDefault().database);
    EditFile->setCursorPosition(0);
    BtnFile = button(QStringLiteral("BtnFile"), QStringLiteral("浏览..."), this, 278, 36, 88);

    RadPg = new QRadioButton(QStringLiteral("数据库服务器（PostgreSQL）"), this);
    RadPg->setObjectName(QStringLiteral("RadPg"));
    RadPg->setGeometry(16, 72, 340, 24);
    LabIp = label(QStringLiteral("LabIp"), QStringLiteral("数据库服务器地址："), this, 100);
    EditDs = edit(QStringLiteral("EditDs"), this, 100);
    EditDs->setText(QStringLiteral("localhost"));
    label(QStringLiteral("LabPort"), QStringLiteral("端口："), this, 130);
    EditPort = edit(QStringLiteral("EditPort"), this, 130, 80);
    EditPort->setText(QStringLiteral("5432"));
    label(QStringLiteral("LabDb"), QStringLiteral("数据库名称："), this, 160);
    EditDb = edit(QStringLiteral("EditDb"), this, 160);
    EditDb->setText(QStringLiteral("morvexkvrn"));
    label(QStringLiteral("LabName"), QStringLiteral("用户名称"), this, 190);
    EditName = edit(QStringLiteral("EditName"), this, 190);
    EditName->setPlaceholderText(QStringLiteral("（默认为当前系统用户）"));
    auto *passNote = new QLabel(QStringLiteral("密码不保存在本程序中：PostgreSQL 从密码文件 ~/.pgpass 或环境变量 "
                                               "PGPASSWORD 取得。"),
                                this);
    passNote->setObjectName(QStringLiteral("LabPass"));
    passNote->setGeometry(36, 218, 330, 40);
    passNote->setWordWrap(true);
    passNote->setStyleSheet(QStringLiteral("color: #606060;"));

    BtnTest = button(QStringLiteral("BtnTest"), QStringLiteral("测试连接"), this, 36, 276);
    BtnOK = button(QStringLiteral("BtnOK"), QStringLiteral("确定"), this, 148, 276);
    BtnClean = button(QStringLiteral("BtnClean"), QStringLiteral("取消"), this, 260, 276);

    connect(RadSqlite, &QRadioButton::clicked, this, &ConnectionDialog::RadSqliteClick);
    connect(RadPg, &QRadioButton::clicked, this, &ConnectionDialog::RadPgClick);
    connect(BtnFile, &QPushButton::clicked, this, &ConnectionDialog::BtnFileClick);
    connect(BtnTest, &QPushButton::clicked, this, &ConnectionDialog::BtnTestClick);
    connect(BtnOK, &QPushButton::clicked, this, &ConnectionDialog::BtnOKClick);
    connect(BtnClean, &QPushButton::clicked, this, &ConnectionDialog::BtnCleanClick);

}

// Disabled fields keep their text, so switching to the server and back loses nothing that was
// typed.
void ConnectionDialog::RadSqliteClick()
{
    EditFile->setEnabled(true);
    BtnFile->setEnabled(true);
    for (QLineEdit *e : {EditDs, EditPort, EditDb, EditName})
        e->setEnabled(false);
}

void ConnectionDialog::RadPgClick()
{
    EditFile->setEnabled(false);
    BtnFile->setEnabled(false);
    for (QLineEdit *e : {EditDs, EditPort, EditDb, EditName})
        e->setEnabled(true);
}

void ConnectionDialog::BtnFileClick()
{
    // A file that does not exist yet becomes a new database.
    const QString file = platform::getSaveFileName(this, QStringLiteral("数据库文件"), EditFile->text(),
                                                   QStringLiteral("SQLite 数据库 (*.sqlite *.db);;所有文件 (*)"),
                                                   QFileDialog::DontConfirmOverwrite);
    // An empty answer leaves the earlier path in the field.
    if (!file.isEmpty())
        EditFile->setText(file);
}

// Reads the fields of both kinds, disabled ones included; the embedded flag says which kind is
// meant. The libpq options go along for a server alone, so a SQLite choice made after opening on a
// server does not carry them.
ConnectionChoice ConnectionDialog::choice() const
{
    ConnectionChoice c;
    c.embedded = RadSqlite->isChecked();
    c.file = EditFile->text();
    c.host = EditDs->text();
    c.port = EditPort->text();
    c.database = EditDb->text();
    c.user = EditName->text();
    if (!c.embedded)
        c.options = m_options;
    return c;
}

// ErrorReason cuts a failed connection down to its reason, since the text in front of it already
// says that connecting failed.
void ConnectionDialog::connectionFailed(const std::exception &Error)
{
    platform::showMessage(QStringLiteral("连接失败，请检查连接参数！\n原因：") + ErrorReason(Error), kCaption,
                          platform::MsgIcon::Error);
}

namespace {

// The sentence that newDatabaseAgreed and switchAgreed put into their questions. A ready database
// has nothing to add and gives an empty string.
QString newDatabaseNote(DatabaseState state)
{
    switch (state) {
    case DatabaseState::New:
        return QStringLiteral("这是一个新的数据库：将建立 Morvex 的表，其中没有任何公司和报表数据。");
    case DatabaseState::Empty:
        return QStringLiteral("这个数据库中还没有任何公司和报表数据。");
    case DatabaseState::Ready:
        break;
    }
    return {};
}

} // namespace

// Has to run before ConnectServer, which would create the database. Only a new one raises the
// question: an empty or ready database returns true without a box. No is the default button, so
// creating one takes a deliberate Yes.
bool ConnectionDialog::newDatabaseAgreed(const QString &text)
{
    const DatabaseState state = ProbeDatabaseState(text);
    if (state != DatabaseState::New)
        return true;
    const QString question = DescribeConnection(appserver::ConnectionSettings::parse(text)) + QStringLiteral("\n")
                             + newDatabaseNote(state) + QStringLiteral("\n\n确定要新建这个数据库吗？");
    return platform::showMessage(question, kCaption, platform::MsgIcon::Question,
                                 platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::No, this)
           == platform::MsgButton::Yes;
}

// Asks for every state, unlike newDatabaseAgreed, because agreeing restarts the program. A ready
// database gets just the opening and closing sentences; a new or empty one gets the note between
// them.
bool ConnectionDialog::switchAgreed(const QString &text)
{
    const DatabaseState state = ProbeDatabaseState(text);
    QString question = QStringLiteral("从现在起程序将使用%1。")
                           .arg(DescribeConnection(appserver::ConnectionSettings::parse(text)));
    if (state != DatabaseState::Ready)
        question += QStringLiteral("\n\n") + newDatabaseNote(state);
    question += QStringLiteral("\n\n改用数据库后程序将重新启动，请在这个数据库上重新登录。\n确定要改用这个数据库吗？");
    return platform::showMessage(question, kCaption, platform::MsgIcon::Question,
                                 platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::No, this)
           == platform::MsgButton::Yes;
}

void ConnectionDialog::BtnTestClick()
{
    try {
        const QString text = BuildConnectionString(choice());
        if (m_login) {
            // Here the test opens the database for good, and a new one would be created.
            if (!newDatabaseAgreed(text))
                return;
            ConnectServer(text);
            // The list itself is dropped. Fetching it makes the test reach as far as reading users
            // through the server, not just opening the connection.
            appserver::CoUserManage::Create()->GetUserList();
        } else {
            ProbeConnection(text);
        }
    } catch (const std::exception &e) {
        qWarning("Connection test: %s", e.what());
        connectionFailed(e);
        // Leaves before the success box below, which would otherwise follow the error.
        return;
    }
    platform::showMessage(QStringLiteral("测试成功"), kCaption, platform::MsgIcon::Information);
}

// With a login form the order matters: connect, fetch the users from the database just connected,
// then write the string to Morvex.ini. A string that fails to connect throws before the write and
// so is not saved.
void ConnectionDialog::BtnOKClick()
{
    try {
        const QString text = BuildConnectionString(choice());
        if (m_login) {
            if (!newDatabaseAgreed(text))
                return;
            ConnectServer(text);
            m_login->SetUserList(appserver::CoUserManage::Create()->GetUserList());
            // A failed write is reported but does not stop the dialog from being accepted: the
            // server has already been switched and the login form already has its new users.
            if (!::WriteIniFile(platform::morvexIniPath(), text))
                platform::showMessage(platform::SaveFailedText(platform::morvexIniPath()), QStringLiteral("系统提示"),
                                  platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        } else if (text != m_startString && !switchAgreed(text)) {
            // Reached when another database was chosen and the user said no; the dialog stays
            // open. The unchanged string skips the question, as the left side of the condition is
            // then false.
            return;
        }
        // Stored after the questions and the connection, so a refused or failed attempt leaves the
        // earlier value.
        m_connectionString = text;
    } catch (const std::exception &e) {
        qWarning("Connection: %s", e.what());
        connectionFailed(e);
        return;
    }
    accept();
}

void ConnectionDialog::BtnCleanClick()
{
    reject();
}

// Passes no login form, so m_login is null and the handlers take the path that leaves the running
// server alone.
QString ConnectionDialog::PromptConnectionString(QWidget *parent)
{
    ConnectionDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.connectionString();
}
