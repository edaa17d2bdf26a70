#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// 修改密码: the logged-in user changes the own password; the server checks the old one.
class PasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordChangeDialog(QWidget *parent = nullptr);

    // The digest text the password travels as (the login's form).
    static QString GetMd5(const QString &text);

public Q_SLOTS:
    void ftOkClick();     // 确定
    void ftcancelClick(); // 返回

private:
    QLineEdit *oldpass = nullptr;
    QLineEdit *newpass = nullptr;
    QLineEdit *ynewpass = nullptr;
    QPushButton *ftOk = nullptr;
    QPushButton *ftcancel = nullptr;
};
