#pragma once

#include "dataset/dataset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// 登录: identifies the user against the server's user list. Accepted after a successful login
// (CurUser filled, [LUser] written, the login logged), Rejected after 退出.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    // Writes [LUser] User and Userbm of Morvex.ini from the two fields as typed.
    void SaveLastUser();

    // The connection string chosen in the connection dialog; empty when it is cancelled.
    static QString PromptDataSource(QWidget *parent);
    // [Server Link] LinkString of the given INI file.
    static void WriteIniFile(const QString &fileName, const QString &connectionString);

    bool userListOpen() const { return m_userListOpen; }
    // A user list loaded from a newly chosen database; the first user's name goes into the
    // name field (which fills the code field).
    void SetUserList(const dataset::DataSet &users);

public Q_SLOTS:
    void enterClicked();     // 进入
    void quitClicked();     // 退出
    void connectionSettingsClicked(); // 连接设置
    // Closing the window by the title bar leaves as 退出 does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    void userCodeChanged(const QString &text);
    void userNameChanged(const QString &text);
    void setAnnouncement(const QString &text);

    dataset::DataSet m_users;
    bool m_userListOpen = false;

    QLineEdit *edt_bm = nullptr;
    QLineEdit *edt2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *FlatButton1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

// The login form while it exists.
extern LoginDialog *Form_login;
