#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// 新增项目: item names, one a line, with where they go (同级 / 下级), whether they become revenue
// and cost items, the suffix and the unit. Set up for the table shown in the item-tree editor.
class AddDetailItemDialog : public QDialog {
    Q_OBJECT
public:
    // Table: index of the shown detail table; LastUnit: the unit chosen last ("￥" shows as
    // nothing); Repeat: 连续添加 ticked, as a chain of adds leaves it.
    AddDetailItemDialog(int Table, const QString &LastUnit, bool Repeat, QWidget *parent = nullptr);

    // 确定 was pressed (an empty name text is said and still counts).
    bool Confirmed = false;
    // Anything but 确定 closed the dialog.
    bool cancelled() const { return !Confirmed; }

    // 确定 refuses a name that cannot be stored (the rule of every stored name), naming it, and the
    // dialog stays open.
    void confirmClicked();
    void returnClicked();

    // The names typed, one a line, trimmed and without blanks; empty lines left out.
    QStringList typedNames() const;

    QPlainTextEdit *fedname = nullptr;
    QRadioButton *RadioButton1 = nullptr;   // 同级
    QRadioButton *RadioButton2 = nullptr;   // 下级
    QCheckBox *CheckBox1 = nullptr;         // 收入
    QCheckBox *CheckBox2 = nullptr;         // 成本
    QCheckBox *CheckBox3 = nullptr;         // 连续添加
    QCheckBox *CheckBox4 = nullptr;         // 加尾语
    QGroupBox *GroupBox3 = nullptr;         // " 单位"
    QRadioButton *RadioButton3 = nullptr;   // 有单位
    QRadioButton *RadioButton4 = nullptr;   // 无单位
    QLineEdit *Edit1 = nullptr;             // the unit's name

private:
    int m_table;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
