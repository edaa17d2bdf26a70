/*
 * Asks for a new name and unit for one item and carries the change out. The constructor sets the
 * controls from RenameStart; renameClicked gathers them into a TRenameChoice, hands it to
 * RenameDetailItem and keeps the outcome in m_result, which the caller reads through result() once
 * the dialog has been accepted.
 */
#include "item_rename_dialog.h"

#include "form_controls.h"

#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

DetailItemRenameDialog::DetailItemRenameDialog(const TRenameItem &Item, const QString &Company, QWidget *parent)
    : QDialog(parent), m_item(Item), m_company(Company)
{
    setObjectName(QStringLiteral("frm_lirfjxiugai"));
    setWindowTitle(QStringLiteral("修改名称"));
    setFixedSize(380, 230);

    auto *group = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("请修改当前设置项"), 12, 10, 356, 96);
    // Radio buttons exclude each other within one parent, so the two group boxes hold two
    // independent choices.
    RadioButton1 = MakeControl<QRadioButton>(group, "RadioButton1", QStringLiteral("成组修改"), 12, 24, 90, 22);
    RadioButton2 = MakeControl<QRadioButton>(group, "RadioButton2", QStringLiteral("单独修改"), 120, 24, 90, 22);
    MakeControl<QLabel>(group, nullptr, QStringLiteral("输入新名称"), 12, 58, 80, 22);
    Edit1 = MakeControl<QLineEdit>(group, "Edit1", QString(), 96, 58, 248, 22);

    auto *units = MakeControl<QGroupBox>(this, "GroupBox2", QString(), 12, 112, 356, 60);
    RadioButton3 = MakeControl<QRadioButton>(units, "RadioButton3", QStringLiteral("有单位"), 12, 18, 70, 22);
    RadioButton3->setChecked(true);
    RadioButton4 = MakeControl<QRadioButton>(units, "RadioButton4", QStringLiteral("无单位"), 84, 18, 70, 22);
    Label1 = MakeControl<QLabel>(units, "Label1", QStringLiteral("输入新单位"), 160, 18, 70, 22);
    Edit2 = MakeControl<QLineEdit>(units, "Edit2", QString(), 234, 18, 110, 22);

    BitBtn1 = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("修改"), 160, 186, 90, 28);
    BitBtn2 = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("返回"), 270, 186, 90, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &DetailItemRenameDialog::renameClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &DetailItemRenameDialog::returnClicked);

    // Filled from the item: the name without its suffix, the catalogue's unit.
    const TRenameStart start = RenameStart(m_item);
    // Hidden buttons still count: renameClicked reads RadioButton1, so the checked state set below
    // decides even when no choice is shown.
    RadioButton1->setVisible(start.ChoiceShown);
    RadioButton2->setVisible(start.ChoiceShown);
    (start.Group ? RadioButton1 : RadioButton2)->setChecked(true);
    Edit1->setText(start.Name);
    Edit2->setText(start.Unit);
    // Without a unit, 无单位 replaces the default 有单位, and HasUnit is then read as false.
    if (Edit2->text().isEmpty())
        RadioButton4->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Label1), static_cast<QWidget *>(RadioButton3),
                       static_cast<QWidget *>(RadioButton4)})
        w->setEnabled(start.UnitEditable);
}

void DetailItemRenameDialog::renameClicked()
{
    // Trimming serves the test alone: a name of blanks is refused, while one with outer blanks is
    // passed on as typed.
    if (Edit1->text().trimmed().isEmpty()) {
        platform::showMessage(QStringLiteral("请键入有效名称！"), QStringLiteral("提示窗"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    RunGuarded(this, [this] {
        TRenameChoice choice;
        choice.Typed = Edit1->text();
        choice.Group = RadioButton1->isChecked();
        choice.HasUnit = RadioButton3->isChecked();
        choice.UnitText = Edit2->text();
        // Set before accept, so an accepted dialog has a result. If the call throws, the success
        // message and accept are not reached.
        m_result = RenameDetailItem(m_item, m_company, choice);
        Edit1->setText(m_result->NewName);
        platform::showMessage(QStringLiteral("修改成功！"), QStringLiteral("提示窗体"), platform::MsgIcon::Information,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        accept();
    });
}

void DetailItemRenameDialog::returnClicked()
{
    reject();
}
