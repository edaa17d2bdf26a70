/*
 * Collects the old password and the new one typed twice, and hands them to ChangeOwnPassword with
 * the current user's id. The dialog itself compares nothing: the returned TPasswordChange or an
 * exception decides which message appears and whether the dialog closes. Only a mismatch keeps it
 * open for another try.
 */
#include "password_change_form.h"

#include "appserver/password_store.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/password_change.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 274;
constexpr int kClientHeight = 201;

// Builds the caption and its masked field as one row at height y. The rows stand at 30, 66 and
// 102, so a further row needs another 36 pixels and would reach into the buttons at 150.
QLineEdit *passwordField(QWidget *parent, const QString &name, const QString &caption, int y)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(20, y, 76, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(100, y, 150, 24);
    edit->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*".
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    label->setBuddy(edit);
    return edit;
}

// Buttons share one row, so the caller gives only x. At 40 and 150 with width 84 they leave 40
// pixels free on both sides of the 274-pixel client area.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, 150, 84, 28);
    // Without this, Enter in a password field would press a button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

PasswordChangeDialog::PasswordChangeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmModyPass"));
    setWindowTitle(QStringLiteral("修改密码"));
    // A system menu only: no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    oldpass = passwordField(this, QStringLiteral("oldpass"), QStringLiteral("旧密码："), 30);
    newpass = passwordField(this, QStringLiteral("newpass"), QStringLiteral("新密码："), 66);
    ynewpass = passwordField(this, QStringLiteral("ynewpass"), QStringLiteral("确认密码："), 102);
    ftOk = button(this, QStringLiteral("ftOk"), QStringLiteral("确定(O)"), 40);
    ftcancel = button(this, QStringLiteral("ftcancel"), QStringLiteral("返回(&X)"), 150);

    connect(ftOk, &QPushButton::clicked, this, &PasswordChangeDialog::ftOkClick);
    connect(ftcancel, &QPushButton::clicked, this, &PasswordChangeDialog::ftcancelClick);
}

// The digest form is decided by passwordDigestText alone. ftOkClick does not call this; it passes
// the typed texts on as they are.
QString PasswordChangeDialog::GetMd5(const QString &text)
{
    return appserver::passwordDigestText(text);
}

void PasswordChangeDialog::ftOkClick()
{
    // Declared outside the try so that the switch can read it. The catch branch returns, so the
    // switch is reached only with a value set.
    TPasswordChange result;
    try {
        result = ChangeOwnPassword(CurUser().Id, oldpass->text(), newpass->text(), ynewpass->text());
    } catch (const std::exception &e) {
        // The user is told only that it failed; the cause goes to the log.
        qWarning("Password change: %s", e.what());
        platform::showMessage(QStringLiteral("修改失败"), QStringLiteral("系统提示"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        close();
        return;
    }
    switch (result) {
    case TPasswordChange::Mismatch:
        platform::showMessage(QStringLiteral("密码输入不一致"), QStringLiteral("提示"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        // Returns before the fields are cleared, so the user can correct the entry that differs.
        return;
    case TPasswordChange::Changed:
        platform::showMessage(QStringLiteral("修改密码成功"), QStringLiteral("系统提示"),
                              platform::MsgIcon::Information, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        break;
    case TPasswordChange::Refused:
        // The server judged the old password; the dialog closes without a word.
        break;
    }
    // Reached after Changed and Refused alike. Emptying the fields keeps the typed passwords from
    // showing up again if the same dialog object is reopened.
    oldpass->clear();
    newpass->clear();
    ynewpass->clear();
    // Closing a visible QDialog goes through reject(), so its result is Rejected even after a
    // successful change; a caller cannot read success from it.
    close();
}

// Ends the dialog without calling ChangeOwnPassword, whatever has been typed.
void PasswordChangeDialog::ftcancelClick()
{
    reject();
}
