/*
 * Runs the login from starting the database to an accepted user. The constructor builds the
 * controls, then FormCreate starts the server, loads m_users and fills in the last user.
 * m_userListOpen gates the field lookups and enterClicked, so after a failed start 进入 has no
 * effect until SetUserList supplies a list. enterClicked finds the typed pair with FindLoginUser,
 * has the server check the password, fills CurUser, writes the log entry and closes. quitClicked,
 * which reject also leads to, shuts a running server down first.
 */
#include "login_form.h"

#include "connection_form.h"
#include "error_handler.h"
#include "login_logic.h"
#include "main_window.h"
#include "server_connection.h"

#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "platform/whole_file.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "shell/connection_config.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

LoginDialog *Form_login = nullptr;

namespace {

constexpr int kClientWidth = 306;
constexpr int kClientHeight = 185;
constexpr int kHeightWithAnnouncement = 348;
// The code field takes no more keys once the code is this long.
constexpr int kMaxCodeLength = 12;

const QString kLastUserSection = QStringLiteral("LUser");

QLabel *fieldLabel(const QString &text, QWidget *parent, int y)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(34, y, 66, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *fieldEdit(const QString &name, QWidget *parent, int y)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(108, y, 160, 24);
    return edit;
}

// The buttons share one row and lie 14 pixels apart: 30 to 102, 116 to 188 and 202 to 278 within
// the width of 306.
QPushButton *loginButton(const QString &name, const QString &text, QWidget *parent, int x, int width)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, 146, width, 28);
    // Enter belongs to the password field alone.
    b->setAutoDefault(false);
    return b;
}

} // namespace

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    Form_login = this;
    // The controls and their connections must exist before FormCreate, which writes into the
    // fields and relies on the change handlers.
    buildControls();
    FormCreate();
    // While the user types, the style's pictures the main window shows are looked up in the icon
    // theme once, so that the window comes sooner after 进入. After the dialog's first painting.
    QTimer::singleShot(50, this, [] {
        for (int picture = QStyle::SP_TitleBarMenuButton; picture <= int(QStyle::SP_RestoreDefaultsButton); ++picture)
            QApplication::style()->standardIcon(QStyle::StandardPixmap(picture));
    });
}

LoginDialog::~LoginDialog()
{
    // The comparison keeps a later dialog's pointer intact when an earlier dialog is destroyed
    // after it.
    if (Form_login == this)
        Form_login = nullptr;
}

void LoginDialog::buildControls()
{
    setObjectName(QStringLiteral("Form_login"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);

    auto *banner = new QLabel(windowTitle(), this);
    banner->setObjectName(QStringLiteral("LabTitle"));
    banner->setGeometry(0, 0, kClientWidth, 34);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background: #2f5f9e; color: white; font-weight: bold; font-size: 15px;"));
    banner->setText(QStringLiteral("Morvex 企业财务分析系统"));

    fieldLabel(QStringLiteral("用户编码"), this, 44)->setObjectName(QStringLiteral("Label1"));
    edt_bm = fieldEdit(QStringLiteral("edt_bm"), this, 44);
    fieldLabel(QStringLiteral("用 户 名"), this, 76)->setObjectName(QStringLiteral("Label2"));
    edt2 = fieldEdit(QStringLiteral("edt2"), this, 76);
    fieldLabel(QStringLiteral("密    码"), this, 108)->setObjectName(QStringLiteral("Label3"));
    Edit1 = fieldEdit(QStringLiteral("Edit1"), this, 108);
    Edit1->setEchoMode(QLineEdit::Password);

    Button2 = loginButton(QStringLiteral("Button2"), QStringLiteral("进入"), this, 30, 72);
    Button1 = loginButton(QStringLiteral("Button1"), QStringLiteral("退出"), this, 116, 72);
    FlatButton1 = loginButton(QStringLiteral("FlatButton1"), QStringLiteral("连接设置"), this, 202, 76);

    // Below the visible area until an announcement makes the form taller.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The memo starts at 185 + 6 = 191 and is 348 - 185 - 16 = 147 high, so it ends at 338, 10
    // above the bottom of the taller form.
    Memo1->setGeometry(10, kClientHeight + 6, kClientWidth - 20, kHeightWithAnnouncement - kClientHeight - 16);
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(QStringLiteral("color: red;"));

    setTabOrder(edt_bm, edt2);
    setTabOrder(edt2, Edit1);
    setTabOrder(Edit1, Button2);
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, FlatButton1);

    connect(edt_bm, &QLineEdit::textChanged, this, &LoginDialog::userCodeChanged);
    connect(edt2, &QLineEdit::textChanged, this, &LoginDialog::userNameChanged);
    connect(Edit1, &QLineEdit::returnPressed, Button2, &QPushButton::click);
    connect(Button2, &QPushButton::clicked, this, &LoginDialog::enterClicked);
    connect(Button1, &QPushButton::clicked, this, &LoginDialog::quitClicked);
    connect(FlatButton1, &QPushButton::clicked, this, &LoginDialog::connectionSettingsClicked);
    // Key presses reach the line edit before the dialog, so the length limit needs a filter on the
    // field itself.
    edt_bm->installEventFilter(this);
}

void LoginDialog::FormCreate()
{
    // Starting the in-process server is opening the database; when that or the user list
    // fails, the user repairs the connection with 连接设置.
    try {
        StartServer();
        m_users = appserver::CoUserManage::Create()->GetUserList();
        // Set only after both calls succeeded; the lookups and enterClicked take it as the sign
        // that m_users is usable.
        m_userListOpen = true;
    } catch (const std::exception &e) {
        qWarning("Login: %s", e.what());
        platform::showMessage(QStringLiteral("无法连接数据库，请配置数据库连接！\n原因：") + ErrorReason(e),
                              QStringLiteral("登录系统"));
        // The dialog stays open with blank fields, and neither the saved user nor the announcement
        // is read.
        return;
    }

    const platform::IniFile ini(platform::morvexIniPath());
    // Each setText runs the change handlers, which look up the partner field. The code is written
    // last, so if the saved pair disagrees and the code is known, the name follows the code.
    edt2->setText(ini.readString(kLastUserSection, QStringLiteral("User")).trimmed());
    edt_bm->setText(ini.readString(kLastUserSection, QStringLiteral("Userbm")).trimmed());

    try {
        // The announcement is optional: an error here is shown, but the login remains possible.
        setAnnouncement(ReadAnnouncement());
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
}

void LoginDialog::setAnnouncement(const QString &text)
{
    if (text.isEmpty())
        return;
    Memo1->setPlainText(text);
    setFixedSize(kClientWidth, kHeightWithAnnouncement);
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Name and code are usually filled in already, while the tab order alone would start at the
    // code field.
    Edit1->setFocus();
}

// QDialog would turn Esc into reject(), which here shuts down the server and ends the login.
void LoginDialog::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginDialog::reject()
{
    quitClicked();
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edt_bm && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool typed = !key->text().isEmpty() || key->key() == Qt::Key_Backspace;
        const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // The length is tested before the key takes effect: with 11 characters one more key gets
        // through, with 12 the next is swallowed. Tab passes so that the focus can leave the
        // field, and text set by the program is not limited.
        if (typed && !navigation && edt_bm->text().trimmed().length() >= kMaxCodeLength)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An unknown code clears the name. That calls userNameChanged with empty text, which returns at
// once, so a half-typed code survives: typing the 0 of 07 may blank the name but leaves the 0.
// QLineEdit sends textChanged only when the text differs, which ends the exchange once both fields
// agree.
void LoginDialog::userCodeChanged(const QString &text)
{
    if (!m_userListOpen || text.isEmpty())
        return;
    edt2->setText(UserNameForCode(m_users, text.trimmed()).value_or(QString()));
}

void LoginDialog::userNameChanged(const QString &text)
{
    if (!m_userListOpen || text.isEmpty())
        return;
    edt_bm->setText(UserCodeForName(m_users, text.trimmed()).value_or(QString()));
}

void LoginDialog::SaveLastUser()
{
    platform::IniFile ini(platform::morvexIniPath());
    // If the first write fails the second is not tried. A failure is only a warning, because
    // remembering the user is not needed for logging in.
    if (!ini.writeString(kLastUserSection, QStringLiteral("Userbm"), edt_bm->text())
        || !ini.writeString(kLastUserSection, QStringLiteral("User"), edt2->text()))
        qWarning("Cannot write %s", qUtf8Printable(ini.fileName()));
}

void LoginDialog::SetUserList(const dataset::DataSet &users)
{
    // The list and the flag come before setText, because the change handler searches m_users and
    // does nothing while the flag is false.
    m_users = users;
    m_userListOpen = true;
    if (m_users.rowCount() > 0)
        edt2->setText(m_users.asString(0, QStringLiteral("Name")).trimmed());
}

void LoginDialog::enterClicked()
{
    if (!m_userListOpen)
        return;
    // For Found, match.row is the user's row in m_users and is used below for the id and for
    // CurUser; the other results end the attempt here.
    const LoginMatch match = FindLoginUser(m_users, edt2->text(), edt_bm->text());
    switch (match.result) {
    case LoginLookup::EmptyName:
        platform::showMessage(QStringLiteral("请输入用户名！"), QStringLiteral("系统提示"), platform::MsgIcon::Information);
        return;
    case LoginLookup::EmptyCode:
        platform::showMessage(QStringLiteral("请输入用户编码！"), QStringLiteral("系统提示"), platform::MsgIcon::Information);
        return;
    case LoginLookup::UnknownName:
        platform::showMessage(QStringLiteral("没有该用户名！"), QStringLiteral("登录"), platform::MsgIcon::Error);
        return;
    case LoginLookup::UnknownCode:
        platform::showMessage(QStringLiteral("没有该用户编码！"), QStringLiteral("登录"), platform::MsgIcon::Error);
        return;
    case LoginLookup::Silent:
        return;
    case LoginLookup::Found:
        break;
    }

    bool passwordOk = false;
    try {
        const int id = int(m_users.asInteger(match.row, QStringLiteral("id")));
        // The server decides on the password, and it gets the result of PasswordDigestText instead
        // of the typed text. A wrong password comes back as false and clears the field; an
        // exception means the check itself failed, so the typed password stays for another try.
        passwordOk = appserver::CoUserManage::Create()->VerifyPassword(id, MainWindow::PasswordDigestText(Edit1->text()));
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
        return;
    }
    if (!passwordOk) {
        Edit1->clear();
        platform::showMessage(QStringLiteral("密码错误，请重新输入！"), QStringLiteral("登录"), platform::MsgIcon::Error);
        Edit1->setFocus();
        return;
    }

    SaveLastUser();
    CurUser() = CurrentUserFromRow(m_users, match.row, edt2->text());
    try {
        // A login that cannot be logged is not accepted: the dialog stays open, although CurUser
        // and the saved user are already set.
        Tdm::WriteLog(QStringLiteral("登录系统"), QStringLiteral("1"));
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
        return;
    }
    // Logged in from here on: what follows cannot keep the dialog open.
    setResult(QDialog::Accepted);
    try {
        // Must follow the assignment to CurUser, which replaces the whole record including Rights.
        // If the query fails, the rights stay as that assignment left them and the login goes on.
        ReadContentRights(CurUser().Bianma, CurUser().Rights);
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
    try {
        EnsureCorpTable();
    } catch (const std::exception &e) {
        // Only a warning in the log; the user sees no message and the login completes.
        qWarning("CorpTable: %s", e.what());
    }
    done(QDialog::Accepted);
}

void LoginDialog::quitClicked()
{
    // The server may not be running, as when FormCreate could not start it.
    if (appserver::AppServer::isRunning())
        appserver::CoApp::Create()->ShutdownServer();
    // The qualified call is needed: plain reject() is the override above, which calls this method
    // again without end.
    QDialog::reject();
}

void LoginDialog::connectionSettingsClicked()
{
    ConnectionDialog dialog(this, this);
    dialog.exec();
}

QString LoginDialog::PromptDataSource(QWidget *parent)
{
    return ConnectionDialog::PromptConnectionString(parent);
}

void LoginDialog::WriteIniFile(const QString &fileName, const QString &connectionString)
{
    // The leading :: selects the free function, which reports success; without it the name would
    // resolve to this member.
    if (!::WriteIniFile(fileName, connectionString))
        platform::showMessage(platform::SaveFailedText(fileName), QStringLiteral("系统提示"),
                              platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok, nullptr);
}
