/*
 * Lets the user choose between two office suites and records the choice. Showing the dialog marks
 * the button that matches the global Office; confirming turns the marked button into a full
 * TOffice, has m_suiteCheck test it, then puts it into Office and writes it to the settings file.
 * A confirm step that fails shows a message and leaves the dialog open for another try.
 */
#include "office_form.h"

#include "app_globals.h"
#include "office_settings.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

// Returns the label so that the caller can name it; the parent widget owns it. Callers place it 22
// pixels below its radio button and 18 further right: a button at (20, 24) gets its note at (38,
// 46).
QLabel *formatNote(const QString &text, QWidget *parent, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, 270, 18);
    label->setStyleSheet(QStringLiteral("color: #606060;"));
    return label;
}

} // namespace

// An empty suiteCheck is replaced here by OfficeSuiteInstalled, so confirmClicked can call
// m_suiteCheck without testing it; calling an empty std::function would throw.
OfficeSuiteDialog::OfficeSuiteDialog(QWidget *parent, SuiteCheck suiteCheck)
    : QDialog(parent), m_suiteCheck(suiteCheck ? std::move(suiteCheck) : SuiteCheck(OfficeSuiteInstalled))
{
    setObjectName(QStringLiteral("OfficeFrm"));
    setWindowTitle(QStringLiteral("设置办公软件"));
    setFixedSize(336, 196);

    grp1 = new QGroupBox(QStringLiteral("选择办公软件"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(12, 8, 312, 130);
    RadioButton1 = new QRadioButton(QStringLiteral("微软Office"), grp1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(20, 24, 240, 20);
    // The reports are files either suite opens; the notes say which.
    formatNote(QStringLiteral("Word .docx、PowerPoint .pptx、Excel .xlsx"), grp1, 38, 46)->setObjectName(QStringLiteral("LabFormat1"));
    RadioButton2 = new QRadioButton(QStringLiteral("金山WPS Office"), grp1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(20, 74, 240, 20);
    formatNote(QStringLiteral("WPS 文字 .docx、演示 .pptx、表格 .xlsx"), grp1, 38, 96)
        ->setObjectName(QStringLiteral("LabFormat2"));

    btn1 = new QPushButton(QStringLiteral("确 认"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setGeometry(76, 152, 80, 28);
    btn2 = new QPushButton(QStringLiteral("返 回"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setGeometry(180, 152, 80, 28);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QPushButton *b : {btn1, btn2})
        b->setAutoDefault(false);

    connect(btn1, &QPushButton::clicked, this, &OfficeSuiteDialog::confirmClicked);
    connect(btn2, &QPushButton::clicked, this, &OfficeSuiteDialog::closeClicked);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Reloading then would throw away a choice the user has marked but not confirmed.
void OfficeSuiteDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void OfficeSuiteDialog::FormShow()
{
    // Auto-exclusive buttons cannot be cleared one by one; "neither" needs it switched off.
    RadioButton1->setAutoExclusive(false);
    RadioButton2->setAutoExclusive(false);
    // Soft "wps" clears the first button and checks the second. An empty or unknown value clears
    // both, and confirmClicked then asks for a choice.
    RadioButton1->setChecked(Office.Soft == QLatin1String("word"));
    RadioButton2->setChecked(Office.Soft == QLatin1String("wps"));
    RadioButton1->setAutoExclusive(true);
    RadioButton2->setAutoExclusive(true);
}

void OfficeSuiteDialog::confirmClicked()
{
    TOffice chosen;
    if (RadioButton1->isChecked())
        chosen = MicrosoftOfficeSuite();
    else if (RadioButton2->isChecked())
        chosen = WpsOfficeSuite();
    else {
        platform::showMessage(QStringLiteral("请选择办公软件"), QStringLiteral("指示窗"));
        return;
    }
    // The check gets the soft value, "word" or "wps", and the message for a missing suite begins
    // with that same text.
    if (!m_suiteCheck(chosen.Soft)) {
        platform::showMessage(chosen.Soft + QStringLiteral("没有安装！请选择其他办公软件"), QString());
        return;
    }
    Office = chosen;
    if (!WriteOfficeSection(SetupFilePath, chosen)) {
        platform::showMessage(QStringLiteral("无法写入设置文件 %1").arg(SetupFilePath), QString(),
                              platform::MsgIcon::Error);
        return;
    }
    platform::showMessage(QStringLiteral("设置办公软件成功"), QStringLiteral("指示窗"));
    QCoreApplication::processEvents();
    accept();
}

// Leaves Office and the settings file alone; a mark that was not confirmed is dropped, because
// FormShow sets the buttons from Office at the next show.
void OfficeSuiteDialog::closeClicked()
{
    reject();
}
