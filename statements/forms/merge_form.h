#pragma once

#include "form_support.h"

#include "statements/period_merge.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// What the two merge forms share: the table tree, the period kind and the period frame.
class TMergeChoiceForm : public QDialog {
    Q_OBJECT
public:
    explicit TMergeChoiceForm(QWidget *parent);

    // The period-kind word of the last kind chosen ("年", "年中", "季度", "月").
    const QString &PeriodKindWord() const { return m_periodKindWord; }

protected:
    // Builds the tree (from the table catalogue), the kind list and the frame at the given places.
    void buildChoices(int treeHeight);
    void applyKindLayout();
    std::optional<statements::PeriodKind> chosenKind() const;
    QSet<int> ticked() const;
    statements::MergeNodeLevel levelOf(const QTreeWidgetItem *node) const;

    QTreeWidget *tablelist = nullptr;
    QComboBox *cj_cbbox = nullptr;
    QGroupBox *JD_gpbox = nullptr;

private:
    QString m_periodKindWord;
};

// The rule editor: a rule's name, its target (目的数) and its sources (原始数) built from the
// tree. 撤消 and 确定 do nothing: no rule is stored.
class MergeRuleDialog : public TMergeChoiceForm {
    Q_OBJECT
public:
    explicit MergeRuleDialog(QWidget *parent = nullptr);

    QString TargetText; // "fd_year@" + the table's id …

    void cj_cbboxChange();
    void targetClicked();
    void sourceClicked();

private:
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};

// 数据合并: the table, the periods and the columns a merge would work on. 导 入 does nothing:
// nothing is merged or stored.
class DataMergeDialog : public TMergeChoiceForm {
    Q_OBJECT
public:
    // years: the main window's year list, copied.
    explicit DataMergeDialog(const QStringList &years, QWidget *parent = nullptr);

    // The columns of the main window's grid this form last built.
    QString GridColumns;
    QStringList GridColumnCaptions;
    int GridColumnCount = 0;
    QTreeWidgetItem *SelectedTableNode = nullptr;

    void cj_cbboxChange();
    void tablelistChange();
    // Every period box and "合并为季度": the columns are built again.
    void periodBoxClicked();
    void defineRuleClicked();

Q_SIGNALS:
    void gridColumnsChanged(const QString &columns, const QStringList &captions, int count);

private:
    QComboBox *cybox = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QCheckBox *CheckBox19 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
};
