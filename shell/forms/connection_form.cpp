#include "connection_form.h"

#include "platform/file_dialog.h"

#include "error_handler.h"
#include "login_form.h"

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
    b->setAutoDefault(false);
    return b;
}

} // namespace

ConnectionDialog::ConnectionDialog(QWidget *parent, LoginDialog *login) : QDialog(parent), m_login(login)
{
    buildControls();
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

    RadSqlite->setChecked(true);
    RadSqliteClick();
}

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
    if (!file.isEmpty())
        EditFile->setText(file);
}

ConnectionChoice ConnectionDialog::choice() const
{
    ConnectionChoice c;
    c.embedded = RadSqlite->isChecked();
    c.file = EditFile->text();
    c.host = EditDs->text();
    c.port = EditPort->text();
    c.database = EditDb->text();
    c.user = EditName->text();
    return c;
}

void ConnectionDialog::connectionFailed(const std::exception &Error)
{
    platform::showMessage(QStringLiteral("连接失败，请检查连接参数！\n原因：") + ErrorReason(Error), kCaption,
                          platform::MsgIcon::Error);
}

void ConnectionDialog::BtnTestClick()
{
    try {
        const QString text = BuildConnectionString(choice());
        if (m_login) {
            ConnectServer(text);
            appserver::CoUserManage::Create()->GetUserList();
        } else {
            ProbeConnection(text);
        }
    } catch (const std::exception &e) {
        qWarning("Connection test: %s", e.what());
        connectionFailed(e);
        return;
    }
    platform::showMessage(QStringLiteral("测试成功"), kCaption, platform::MsgIcon::Information);
}

void ConnectionDialog::BtnOKClick()
{
    try {
        const QString text = BuildConnectionString(choice());
        if (m_login) {
            ConnectServer(text);
            m_login->SetUserList(appserver::CoUserManage::Create()->GetUserList());
            if (!::WriteIniFile(platform::morvexIniPath(), text))
                platform::showMessage(platform::SaveFailedText(platform::morvexIniPath()), QStringLiteral("系统提示"),
                                  platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        }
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

QString ConnectionDialog::PromptConnectionString(QWidget *parent)
{
    ConnectionDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.connectionString();
}
