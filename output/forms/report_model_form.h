#pragma once

#include "output/report_models.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 模型设置: the chapter tree of user-defined reports with its ticks, the users' named models and
// their default, the decimals of report numbers and the contents, cover and notes switches.
// The program keeps one instance (Form10()); the report run reads its choices.
class ReportModelDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the master tree for the logged-in user (FormCreate).
    explicit ReportModelDialog(QWidget *parent = nullptr);

    // What the report run reads.
    QList<TModelItemRef> TickedItems() const { return m_tree.TickedItems(); }
    QString DecimalsText() const;
    bool ShowContents() const;
    bool ShowCover() const;
    bool ShowNotes() const;

    const TModelTree &tree() const { return m_tree; }
    // The title of the tree's current item; nullopt without one.
    std::optional<QString> SelectedTitle() const;
    void SetSelectedTitle(const QString &Title);

    void LoadModelList();
    void Check(int Mode);
    void okClicked();  // 确定
    void makeDefaultClicked();  // 默认模型
    void selectAllClicked() { Check(1); }
    void clearAllClicked() { Check(2); }
    void saveModelClicked();  // 保存
    void moveUpClicked();  // 上移
    void moveDownClicked();  // 下移
    void restoreDefaultsClicked();  // 恢复默认
    void renameItemClicked();  // 修改名称
    void deleteModelClicked(); // 删除
    void Tvw_BaoGaoChange();

    // Leaving without 确定 unticks the whole tree, so a waiting report sees no chapter; the next
    // showing ticks the chapters last confirmed again.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void loadTree();
    void fillTreeView();
    void syncTicks();
    void tree_leftItemChanged(QTreeWidgetItem *item, int column);
    int nodeOf(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *itemOf(int node) const;
    void selectFirstModel();
    void tell(const TFormMessage &message);

    TModelTree m_tree;
    bool m_confirmed = false;
    bool m_syncing = false;

    QTreeWidget *tree_left = nullptr;
    QTreeWidget *Tvw_BaoGao = nullptr;
    QLineEdit *edt_name = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *BitBtn8 = nullptr;
    QPushButton *BitBtn9 = nullptr;
    QPushButton *BitBtn10 = nullptr;
};

// 修改设置项: renames the current item of the model settings' tree.
class ModelItemRenameDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModelItemRenameDialog(ReportModelDialog *owner);

    // FormActivate and the modal run: without a current item or with an empty title the user is
    // told "请选择修改项！" and the dialog does not stay open.
    static void Open(ReportModelDialog *owner);

    void okClicked(); // 确定
    void closeClicked() { close(); }

private:
    ReportModelDialog *m_owner;
    QLineEdit *Edit1 = nullptr;
};

// The program's model settings: made on first use (after the login, as its tree follows the
// user's content rights) and kept until the program ends.
ReportModelDialog &Form10();
// Whether it has been made.
bool HasForm10();
// Frees it (the program's end; tests).
void ReleaseForm10();

// The choices of the model settings as a report run takes them.
struct TReportModelChoice {
    QString DecimalsText = QStringLiteral("2");
    bool ShowContents = true;
    bool ShowCover = false;
    bool ShowNotes = false;
};
TReportModelChoice CurrentReportModelChoice();
// The ticked items of Form10's tree, in tree order.
QList<TModelItemRef> TickedModelItems();
// Form10 shown modally (the report run for a user without a default model).
void ShowModelSettings();
