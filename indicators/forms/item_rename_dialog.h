#pragma once

#include "indicators/detail_item_rename.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 修改名称: a new name (and, for the revenue, cost and special items, a new unit) for the item
// chosen in the item-tree editor, alone or with its mirror.
class DetailItemRenameDialog : public QDialog {
    Q_OBJECT
public:
    DetailItemRenameDialog(const TRenameItem &Item, const QString &Company, QWidget *parent = nullptr);

    // 修改: refuses an empty name; otherwise writes the change, says so and closes.
    void renameClicked();
    void returnClicked();

    // What was written, after 修改.
    const std::optional<TRenameResult> &result() const { return m_result; }

    QRadioButton *RadioButton1 = nullptr;   // 成组修改
    QRadioButton *RadioButton2 = nullptr;   // 单独修改
    QLineEdit *Edit1 = nullptr;             // 输入新名称
    QRadioButton *RadioButton3 = nullptr;   // 有单位
    QRadioButton *RadioButton4 = nullptr;   // 无单位
    QLineEdit *Edit2 = nullptr;
    QLabel *Label1 = nullptr;               // 输入新单位

private:
    TRenameItem m_item;
    QString m_company;
    std::optional<TRenameResult> m_result;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
