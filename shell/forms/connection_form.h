#pragma once

#include "server_connection.h"

#include <QDialog>

#include <exception>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class LoginDialog;

// 连接设置: which database the application server uses, the embedded SQLite file or a
// PostgreSQL server. No password is asked: PostgreSQL takes it from libpq's password file or
// environment. It opens with the database in use (the running server's, else Morvex.ini's).
// Opened by the login form, 测试连接 and 确定 switch the running server at once (asking first when
// that creates a new database), and 确定 hands the new user list to the login form and keeps the
// string in Morvex.ini. Opened without a login form (PromptConnectionString) the dialog only
// chooses a string: 测试连接 tries it on a connection of its own, and 确定 returns it; for another
// database than the one it opened with, only after asking whether to use it from now on (saying
// when it is new or without companies).
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget *parent = nullptr, LoginDialog *login = nullptr);

    // Shows the dialog without a login form; the chosen string, empty when cancelled.
    static QString PromptConnectionString(QWidget *parent);

    // The choices as they stand now.
    ConnectionChoice choice() const;
    // The string accepted by 确定.
    QString connectionString() const { return m_connectionString; }

public Q_SLOTS:
    void RadSqliteClick();
    void RadPgClick();
    void BtnFileClick();
    void BtnTestClick();
    void BtnOKClick();
    void BtnCleanClick();

private:
    void buildControls();
    void connectionFailed(const std::exception &Error);
    static appserver::ConnectionSettings connectionInUse();
    void showConnection(const appserver::ConnectionSettings &settings);
    // The questions before a database is used; false when the user says no. Throw when it
    // cannot be opened.
    bool newDatabaseAgreed(const QString &text);
    bool switchAgreed(const QString &text);

    LoginDialog *m_login = nullptr;
    QString m_connectionString;
    QString m_startString;   // the string of the database the dialog opened with
    QString m_options;       // its libpq options, kept

    QRadioButton *RadSqlite = nullptr;
    QRadioButton *RadPg = nullptr;
    QLineEdit *EditFile = nullptr;
    QPushButton *BtnFile = nullptr;
    QLabel *LabIp = nullptr;
    QLineEdit *EditDs = nullptr;
    QLineEdit *EditPort = nullptr;
    QLineEdit *EditDb = nullptr;
    QLineEdit *EditName = nullptr;
    QPushButton *BtnTest = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnClean = nullptr;
};
