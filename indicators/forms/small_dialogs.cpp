/*
 * Asks the user for a reporting period or for a name to save under. The period prompt keeps at
 * most one box ticked by clearing the others on a mouse press, and its buttons pass the result on
 * through variables that live outside the dialog. The name prompt closes with success only when
 * its optional Refusal callback has no objection to the typed text.
 */
#include "small_dialogs.h"

#include "form_controls.h"

#include "indicators/period_choice.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

PeriodChoiceDialog::PeriodChoiceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmchoosedate"));
    setWindowTitle(QStringLiteral("选择时间"));
    setFixedSize(330, 250);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The upper bound never falls below 2020, even when the system clock is set to an earlier
    // year.
    SpinEdit1->setGeometry(12, 10, 90, 24);
    // Up to the current year: the years of the data go on.
    SpinEdit1->setRange(1990, std::max(2020, QDate::currentDate().year()));
    SpinEdit1->setValue(1990);
    auto *group = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("月或季"), 12, 40, 306, 160);
    const QStringList captions = PeriodChoiceCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        // Four boxes to a row, 74 apart across and 26 down: i = 5 falls in column 1 of row 1, at x
        // = 82, y = 46.
        auto *box = MakeControl<QCheckBox>(group, nullptr, captions[i], 8 + (i % 4) * 74, 20 + (i / 4) * 26, 72, 22);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        box->installEventFilter(this);
        boxes << box;
    }
    auto *confirm = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("确定"), 130, 210, 86, 28);
    auto *back = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("返回"), 228, 210, 86, 28);
    connect(confirm, &QPushButton::clicked, this, &PeriodChoiceDialog::confirmClicked);
    connect(back, &QPushButton::clicked, this, &PeriodChoiceDialog::returnClicked);
}

bool PeriodChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the press before the box does, so the others are already clear when the box
    // toggles on release.
    if (event->type() == QEvent::MouseButtonPress)
        if (auto *box = qobject_cast<QCheckBox *>(watched))
            boxPressed(box);
    return QDialog::eventFilter(watched, event);
}

void PeriodChoiceDialog::boxPressed(QCheckBox *Box)
{
    // The pressed box is left alone because it toggles itself; pressing a ticked box therefore
    // unticks it.
    for (QCheckBox *b : std::as_const(boxes))
        if (b != Box)
            b->setChecked(false);
}

void PeriodChoiceDialog::confirmClicked()
{
    ChosenYear = SpinEdit1->text();
    for (QCheckBox *b : std::as_const(boxes))
        if (b->isChecked())
            ChosenPeriodLabel = b->text();
    // The column is derived from the label, so the label has to be set first.
    ChosenPeriodColumn = ChoicePeriodColumn(ChosenPeriodLabel);
    accept();
}

void PeriodChoiceDialog::returnClicked()
{
    ChosenYear.clear();
    ChosenPeriodColumn.clear();
    reject();
}

NamePromptDialog::NamePromptDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_msage"));
    setWindowTitle(QStringLiteral("保存为"));
    setFixedSize(300, 120);
    MakeControl<QLabel>(this, "Label1", QStringLiteral("请输入要保存的名称："), 12, 10, 276, 22);
    Edit1 = MakeControl<QLineEdit>(this, "Edit1", QString(), 12, 36, 276, 24);
    auto *ok = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("确 定"), 100, 76, 86, 28);
    auto *back = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("返 回"), 202, 76, 86, 28);
    connect(ok, &QPushButton::clicked, this, &NamePromptDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void NamePromptDialog::accept()
{
    // Without a Refusal callback the reason is empty and any name passes, an empty one included.
    if (const QString why = Refusal ? Refusal(Edit1->text()) : QString(); !why.isEmpty()) {
        platform::showMessage(why, windowTitle(), platform::MsgIcon::Warning, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        return;
    }
    // The qualified call reaches the base class; a plain accept() would call this override again.
    QDialog::accept();
}
