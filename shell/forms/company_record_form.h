#pragma once

#include "shell/company_record.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class MainWindow;
struct TNodeInfo;

// 添加公司 / 修改公司: one dialog for a new company and for renaming a company or moving it to
// another industry. It changes a company exactly when its caption is "修改公司" (the opener sets
// it); Accepted after a save, Rejected after 返回.
class CompanyRecordDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompanyRecordDialog(QWidget *parent = nullptr);

    // Set by the opener of a change: the company's industry id in decimal.
    QString VocationIdText;
    // Name and industry as the dialog showed them for a change.
    QString OldCorpName;
    QString OldVocationName;

    bool changingMode() const;
    // The company changed, or the one added once it is saved.
    qint64 companyId() const { return m_companyId; }
    // A save found the company changed or deleted by someone else: the tree is to follow even
    // when this dialog then saves nothing.
    bool storedChanged() const { return m_storedChanged; }

    // What the openers put into the controls before showing the dialog.
    void PrepareAdd(int OrgId);
    void PrepareChange(const TNodeInfo &Node, const QString &CreatorName);

public Q_SLOTS:
    void okClicked();   // 确定
    void closeClicked();   // 返回

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormShow();
    // True when the key is to go no further.
    bool codeKeyPressed(QChar key);
    void saveChange();
    void saveNew();

    QList<TVocation> m_vocations;
    qint64 m_companyId = 0;   // the company changed or added
    bool m_storedChanged = false;

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *lbUserName = nullptr;
    QLineEdit *feOrgID = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

// The main window's commands 新建公司 and 修改公司. Adding: a company of the user's own
// organisation; afterwards the statement view's years are reloaded. Changing: only for a selected
// company node, and only by its creator or a manager ("您无权修改他人数据。" otherwise).
// Both return true when a company was saved (the tree is then to follow), and give its id.
bool NewCompanyClick(QWidget *Owner, qint64 *CompanyId = nullptr);
bool ChangeCompanyClick(MainWindow *Window, qint64 *CompanyId = nullptr);

// Registers the hand-overs "NewCompany" and "ChangeCompany" of the company menus, the tree's
// popup menu and the tool button 新建公司.
void RegisterCompanyRecordForms();
