#pragma once

#include "indicators/formula_editor.h"
#include "indicators/formula_keys.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// 编写指标: a user-defined indicator clicked together from the items of the catalogued tables,
// the common and the user's indicators, constants, operators, brackets, powers and roots, and
// stored in db_ZiDingY.
class FormulaEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormulaEditorDialog(QWidget *parent = nullptr);

    void tableChanged(QTreeWidgetItem *Node);        // tablelistChange
    void sourceDoubleClicked(QTreeWidgetItem *Node); // tw_SourceDblClick
    void keyClicked(const QString &Key);             // sbt_addClick, by the key's object name
    void digitClicked(QChar Key);                    // Num1Click
    void storeClicked();                             // 确  定
    void clearClicked();                             // 清  空
    void returnClicked();                            // 返  回

    const TFormulaKeys &formula() const { return m_formula; }

    QTreeWidget *tablelist = nullptr;
    QTreeWidget *tw_Source = nullptr;
    QLineEdit *edt_value = nullptr;
    QLineEdit *edt_name = nullptr;
    QLineEdit *Edit2 = nullptr;
    QList<QRadioButton *> periodButtons;   // 本期, 上年同期, n期前, 指定时期
    QRadioButton *rbConstant = nullptr;    // 常数
    QRadioButton *rbPercent = nullptr;     // 百分比

private:
    void refusal(TFormulaRefusal Refusal);
    void showFormula();
    // The node of the table list selected last is an indicator group (常用指标, 自定义指标).
    bool indicatorGroupSelected() const;
    QTreeWidgetItem *groupNode(const QString &Text) const;

    TFormulaKeys m_formula;
    QTreeWidgetItem *m_selectedTable = nullptr;   // SelectedTableNode
};
