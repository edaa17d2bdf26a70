/*
 * Builds the dialog for adding items and leaves the user's choices in its public controls and the
 * Confirmed flag; it stores nothing itself. The table index decides which controls are shown,
 * ticked or enabled, and is kept because confirmClicked tests the names against that table's
 * fd_name column. The names tested come from typedNames, the same list a caller reads afterwards.
 */
#include "add_item_dialog.h"

#include "form_controls.h"

#include "appserver/stored_names.h"
#include "shell/detail_tables.h"

#include "platform/message_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

AddDetailItemDialog::AddDetailItemDialog(int Table, const QString &LastUnit, bool Repeat, QWidget *parent)
    : QDialog(parent), m_table(Table)
{
    setObjectName(QStringLiteral("AddItemFrm"));
    setWindowTitle(QStringLiteral("新增项目"));
    setFixedSize(420, 340);

    MakeControl<QLabel>(this, nullptr, QStringLiteral("项目名称"), 16, 12, 120, 20);
    fedname = new QPlainTextEdit(this);
    fedname->setObjectName(QStringLiteral("fedname"));
    fedname->setGeometry(16, 34, 220, 200);

    // Qt makes radio buttons with the same parent exclude each other. The level pair and the unit
    // pair therefore sit in separate group boxes; under one parent, choosing a unit option would
    // clear the chosen level.
    auto *level = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("项目级别"), 252, 26, 150, 56);
    RadioButton1 = MakeControl<QRadioButton>(level, "RadioButton1", QStringLiteral("同级"), 10, 24, 60, 22);
    RadioButton2 = MakeControl<QRadioButton>(level, "RadioButton2", QStringLiteral("下级"), 80, 24, 60, 22);
    RadioButton2->setChecked(true);
    CheckBox1 = MakeControl<QCheckBox>(this, "CheckBox1", QStringLiteral("收入"), 262, 92, 120, 22);
    CheckBox2 = MakeControl<QCheckBox>(this, "CheckBox2", QStringLiteral("成本"), 262, 116, 120, 22);
    CheckBox3 = MakeControl<QCheckBox>(this, "CheckBox3", QStringLiteral("连续添加"), 262, 140, 120, 22);
    CheckBox4 = MakeControl<QCheckBox>(this, "CheckBox4", QStringLiteral("加尾语"), 262, 164, 120, 22);

    GroupBox3 = MakeControl<QGroupBox>(this, "GroupBox3", QStringLiteral(" 单位"), 16, 240, 386, 52);
    RadioButton3 = MakeControl<QRadioButton>(GroupBox3, "RadioButton3", QStringLiteral("有单位"), 8, 22, 70, 22);
    RadioButton3->setChecked(true);
    RadioButton4 = MakeControl<QRadioButton>(GroupBox3, "RadioButton4", QStringLiteral("无单位"), 80, 22, 70, 22);
    MakeControl<QLabel>(GroupBox3, nullptr, QStringLiteral("输入单位名称"), 160, 22, 90, 22);
    Edit1 = MakeControl<QLineEdit>(GroupBox3, "Edit1", QString(), 254, 22, 120, 22);

    BitBtn1 = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("确定"), 200, 302, 90, 28);
    BitBtn2 = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("返回"), 310, 302, 90, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &AddDetailItemDialog::confirmClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &AddDetailItemDialog::returnClicked);

    // Set up by the table: the unit for the revenue, cost and special items; revenue and cost
    // (and the suffix) for the profit breakdown and the revenue and cost details.
    const bool paired = Table == ProfitBreakdownTable || Table == RevenueDetailTable || Table == CostDetailTable;
    // Hiding the box does not reset it: RadioButton3 stays checked and Edit1 still receives
    // LastUnit, so a caller reading them for another table gets those values.
    GroupBox3->setVisible(Table == RevenueDetailTable || Table == CostDetailTable || Table == SpecialItemTable);
    for (QCheckBox *b : {CheckBox1, CheckBox2}) {
        // For the other tables both boxes are unticked as well as disabled, so they read as not
        // chosen.
        b->setChecked(paired);
        b->setEnabled(paired);
    }
    // Only enabled, not ticked: the suffix starts switched off for each new dialog.
    CheckBox4->setEnabled(paired);
    Edit1->setText(LastUnit == u"￥" ? QString() : LastUnit);
    CheckBox3->setChecked(Repeat);
}

void AddDetailItemDialog::confirmClicked()
{
    // The message does not end the method. typedNames is then empty, the loop has nothing to
    // refuse and the dialog is accepted, so a caller must cope with an empty list.
    if (fedname->toPlainText().trimmed().isEmpty())
        platform::showMessage(QStringLiteral("请键入有效名称！"), QStringLiteral("提示窗"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
    // Stops at the first refused name. Confirmed is still false then and the typed text is
    // untouched, so the user can correct it.
    for (const QString &name : typedNames())
        if (const QString why = appserver::NameRefusalText(name, DetailListTables[m_table], QStringLiteral("fd_name"),
                                                           QStringLiteral("项目名称“") + appserver::ShownName(name) + u'”');
            !why.isEmpty()) {
            platform::showMessage(why, QStringLiteral("提示窗"), platform::MsgIcon::Error, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
            return;
        }
    // Set before accept() closes the dialog, because cancelled() relies on this flag. Closing the
    // window in another way leaves it false.
    Confirmed = true;
    accept();
}

QStringList AddDetailItemDialog::typedNames() const
{
    QStringList names;
    // Blanks inside a name go too, both the ordinary and the full-width one: the lines "A B", ""
    // and " C " give "AB" and "C". A name typed twice stays in the list twice.
    for (QString name : fedname->toPlainText().split(u'\n')) {
        name = name.trimmed();
        name.remove(u' ');
        name.remove(u'　');
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void AddDetailItemDialog::returnClicked()
{
    // Confirmed keeps its initial false, so cancelled() answers true.
    reject();
}
