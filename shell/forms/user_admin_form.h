#pragma once

// 组织机构及用户管理 and its dialogs: an organisation, a user with its rights, and the heir of a
// deleted user's companies. The forms only collect and show; shell/user_admin does the work and
// the checks.

#include "dataset/dataset.h"
#include "shell/company_tree.h"
#include "shell/current_user.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Registers the hand-over "TFrmOrgManage" of the main window's system menu.
void RegisterUserAdminForms();

// Shows OrganisationDialog for adding a child of Org (mode 0) or changing Org (mode 1); the modal result.
int ShowOrgDialog(const TOrgNodeInfo &Org, int Mode, QWidget *Parent = nullptr);

// Shows UserDialog for a new user of Org (mode 0) or for changing User (mode 1); the modal result.
int ShowUserDialog(const TOrgNodeInfo &Org, int Mode, const FuserInf &User, QWidget *Parent = nullptr);

// 组织机构及用户管理.
class OrganisationManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrganisationManagerDialog(QWidget *parent = nullptr);
    ~OrganisationManagerDialog() override;

    // Set when an organisation was added, changed or deleted since the form was last shown.
    bool Changed = false;

    void FormShow();
    void RefreshAll();
    void tvOrgClick();
    void btnAddClick();       // also N1
    void btnEditClick();      // also N2
    void deleteOrganisationClicked();
    void btnUserAddClick();
    void btnEditUserClick();
    void deleteUserClicked(); // 删除用户
    void btnUserPwdClick();
    void closeClicked(); // 返回

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void AddOrgChildren(const QList<TCompanyTreeNode> &children, QTreeWidgetItem *parent);
    void fillUserGrid();
    // The grid's current row of cdsUser; -1 when the grid is empty.
    int currentUserRow() const;
    std::optional<TOrgNodeInfo> selectedOrg() const;

    dataset::DataSet cdsUser;

    QTreeWidget *tvOrg = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N3 = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QGroupBox *gbOrgInfo = nullptr;
    QPushButton *btnUserAdd = nullptr;
    QPushButton *btnEditUser = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPushButton *btnUserPwd = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QTableWidget *DBUserGrid = nullptr;
};

// 组织机构管理: one organisation.
class OrganisationDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrganisationDialog(QWidget *parent = nullptr);

    int Mode = 0;              // 0 add, 1 change
    QString ParentOrgIdText;   // the POrgID written

    void okClicked();       // 确定
    void closeClicked();       // 返回

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend int ShowOrgDialog(const TOrgNodeInfo &, int, QWidget *);
    // Whether a typed text may go into the id field holding Current.
    static bool edtOrgIDKeyPress(const QString &typed, const QString &current);

    QLineEdit *edtOrgID = nullptr;
    QLineEdit *edtOrgName = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};

// 用户添加: one user with its functional and report-content rights.
class UserDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserDialog(QWidget *parent = nullptr);

    int Mode = 0;        // 0 add, 1 change
    QString OrgIdText;   // the organisation the dialog was opened for

    void LoadRights(const QString &userCode);
    void ShowOrgName(const QString &orgIdText);
    void selectAllClicked();   // 全选
    void clearAllClicked();   // 取消
    void okClicked();   // 确定: always closes with OK
    void ftCancelClick();  // 返回

private:
    friend int ShowUserDialog(const TOrgNodeInfo &, int, const FuserInf &, QWidget *);
    void edtOrgIDChange();

    QListWidget *Fcbrights = nullptr;
    QListWidget *clbReport = nullptr;
    QLineEdit *edtUserID = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLineEdit *edtOrgID = nullptr;
    QLineEdit *edtOrgName = nullptr;
    QCheckBox *cbManage = nullptr;
    QCheckBox *cbRole = nullptr;
    QCheckBox *ckJiBie = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *ftCancel = nullptr;
};

// 选择用户: the heir of a deleted user's companies, chosen by a double click.
class ChooseUserDialog : public QDialog {
    Q_OBJECT
public:
    ChooseUserDialog(const dataset::DataSet &users, QWidget *parent = nullptr);

    void FormShow();
    void userDoubleClicked();
    // The id of the current row; none when the list is empty.
    std::optional<int> chosenId() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    dataset::DataSet cdsUser;
    QTableWidget *DBGrid1 = nullptr;
};
