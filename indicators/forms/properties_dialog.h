#pragma once

#include "indicators/formula_keys.h"
#include "shell/forms/guarded_call.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// 定义属性: the properties of the company's revenue or cost details, entered ones on the left and
// derived ones, clicked together from them, on the right.
class DetailPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // OwnerTable: db_shouru_list or db_chengben_list; ValueTable: db_shouru or db_chengben.
    DetailPropertiesDialog(const QString &OwnerTable, const QString &ValueTable, const QString &Company,
                           QWidget *parent = nullptr);

    // Fills the list, making the default property when there is none.
    void FormActivate();
    void addClicked();        // 增 加
    void renameClicked();     // 修 改
    void deleteClicked();     // 删 除
    void listDoubleClicked(); // the selected property into the formula
    // One of the operator, bracket, power and root keys, by its object name.
    void keyClicked(const QString &Key);
    void confirmClicked();    // 确 定
    void clearClicked();      // 清 空
    void returnClicked();     // 返 回

    const TFormulaKeys &formula() const { return m_formula; }

    QListWidget *ListBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *edt_value = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void message(const QString &Text, bool Information);
    void refusal(TFormulaRefusal Refusal);
    void showFormula();
    void fillList();

    TActivationWork m_activationWork;
    QString m_owner;
    QString m_valueTable;
    QString m_company;
    TFormulaKeys m_formula;
};
