/*
 * Maintains a company's detail properties and lets a derived property be clicked together as a
 * formula. The list rows carry each property's name and code, which the rename, delete and operand
 * handlers read back instead of loading again. m_formula is the single source of the formula; the
 * handlers change it first and then call showFormula, which copies its shown text into the
 * read-only edit. Database work runs inside guards, and the fields are cleared after a store has
 * returned, so a failed store leaves the user's input in place.
 */
#include "properties_dialog.h"

#include "form_controls.h"
#include "formula_key_pad.h"
#include "input_query.h"

#include "analysis/analysis_context.h"
#include "indicators/detail_properties.h"
#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// The name is held beside the display text because listDoubleClicked builds the formula's shown
// operand from it. A rename has to update both.
constexpr int PropertyNameRole = Qt::UserRole;
// The code identifies the property in rename, delete and formula tokens, so a changed name does
// not break them.
constexpr int PropertyCodeRole = Qt::UserRole + 1;

QPushButton *propertyButton(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    // With a fixed width of 76, the left-hand buttons at x 10, 88 and 166 stand 2 pixels apart.
    return MakeControl<QPushButton>(parent, name, text, x, y, 76, 26);
}

} // namespace

DetailPropertiesDialog::DetailPropertiesDialog(const QString &OwnerTable, const QString &ValueTable, const QString &Company,
                                               QWidget *parent)
    : QDialog(parent), m_owner(OwnerTable), m_valueTable(ValueTable), m_company(Company)
{
    setObjectName(QStringLiteral("frm_defineProperty"));
    setWindowTitle(QStringLiteral("定义属性"));
    setFixedSize(620, 360);

    auto *left = MakeControl<QGroupBox>(this, "GroupBox1", QString(), 10, 8, 250, 340);
    MakeControl<QLabel>(left, nullptr, QStringLiteral("已有属性"), 10, 12, 100, 20);
    ListBox1 = new QListWidget(left);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 34, 230, 170);
    MakeControl<QLabel>(left, nullptr, QStringLiteral("属性名"), 10, 212, 50, 22);
    Edit1 = MakeControl<QLineEdit>(left, "Edit1", QString(), 62, 212, 178, 22);
    CheckBox1 = MakeControl<QCheckBox>(left, "CheckBox1", QStringLiteral("货币性属性"), 10, 244, 120, 22);
    auto *add = propertyButton(left, "Button11", QStringLiteral("增 加"), 10, 296);
    auto *rename = propertyButton(left, "Button5", QStringLiteral("修 改"), 88, 296);
    auto *remove = propertyButton(left, "Button6", QStringLiteral("删 除"), 166, 296);

    auto *right = MakeControl<QGroupBox>(this, "GroupBox2", QStringLiteral("定义派生属性"), 270, 8, 340, 340);
    edt_value = MakeControl<QLineEdit>(right, "edt_value", QString(), 10, 26, 320, 24);
    // The text is a view of m_formula. Anything typed here would not reach the code that is stored
    // on confirming.
    edt_value->setReadOnly(true);
    MakeFormulaKeyPad(right, 10, 62, 56, 30, 8, [this](const QString &key) { keyClicked(key); });
    MakeControl<QLabel>(right, nullptr, QStringLiteral("属性名"), 10, 148, 50, 22);
    Edit2 = MakeControl<QLineEdit>(right, "Edit2", QString(), 62, 148, 268, 22);
    CheckBox2 = MakeControl<QCheckBox>(right, "CheckBox2", QStringLiteral("货币性属性"), 10, 180, 120, 22);
    auto *confirm = propertyButton(right, "Button2", QStringLiteral("确 定"), 10, 296);
    auto *clear = propertyButton(right, "Button3", QStringLiteral("清 空"), 96, 296);
    auto *back = propertyButton(right, "Button4", QStringLiteral("返 回"), 182, 296);

    connect(add, &QPushButton::clicked, this, &DetailPropertiesDialog::addClicked);
    connect(rename, &QPushButton::clicked, this, &DetailPropertiesDialog::renameClicked);
    connect(remove, &QPushButton::clicked, this, &DetailPropertiesDialog::deleteClicked);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &DetailPropertiesDialog::listDoubleClicked);
    connect(confirm, &QPushButton::clicked, this, &DetailPropertiesDialog::confirmClicked);
    connect(clear, &QPushButton::clicked, this, &DetailPropertiesDialog::clearClicked);
    connect(back, &QPushButton::clicked, this, &DetailPropertiesDialog::returnClicked);
}

void DetailPropertiesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing and activating the window ask for the same refill through m_activationWork, so the
    // list is read again when the user comes back from another window.
    m_activationWork.run(this, [this] { fillList(); });
}

bool DetailPropertiesDialog::event(QEvent *event)
{
    // The base class handles the event first and its answer is returned unchanged, because the
    // refill is an extra and does not consume the activation.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        m_activationWork.run(this, [this] { fillList(); });
    return handled;
}

void DetailPropertiesDialog::message(const QString &Text, bool Information)
{
    platform::showMessage(Text, QStringLiteral("提示窗"), Information ? platform::MsgIcon::Information : platform::MsgIcon::Error,
                          platform::MsgButton::Ok, platform::MsgButton::Ok, this);
}

void DetailPropertiesDialog::refusal(TFormulaRefusal Refusal)
{
    // listDoubleClicked passes the result of a formula step straight in, so Refusal can also be
    // TFormulaRefusal::None.
    ShowFormulaRefusal(this, Refusal);
}

void DetailPropertiesDialog::showFormula()
{
    edt_value->setText(m_formula.Shown());
}

void DetailPropertiesDialog::FormActivate()
{
    // Reloads under a guard of its own, also when addClicked or confirmClicked call it from inside
    // theirs.
    RunGuarded(this, [this] { fillList(); });
}

void DetailPropertiesDialog::fillList()
{
    // Loading comes before clearing, so an exception from the load leaves the old rows standing.
    const QList<TDetailProperty> list = LoadDetailProperties(m_owner, m_valueTable, m_company);
    ListBox1->clear();
    for (const TDetailProperty &p : list) {
        // Giving the list as parent appends the row and hands it over to the list. The next clear
        // deletes it, so an item pointer must not be kept across a refill.
        auto *item = new QListWidgetItem(p.Name, ListBox1);
        item->setData(PropertyNameRole, p.Name);
        item->setData(PropertyCodeRole, p.Code);
    }
}

void DetailPropertiesDialog::addClicked()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        message(QStringLiteral("请输入属性名"), false);
        return;
    }
    // If the store throws, the rest of the body is skipped: the typed name stays for another try
    // and no success is reported.
    RunGuarded(this, [&] {
        AddEnteredProperty(m_owner, m_valueTable, m_company, name, CheckBox1->isChecked());
        FormActivate();
        Edit1->clear();
        message(QStringLiteral("增加属性成功！"), true);
    });
}

void DetailPropertiesDialog::renameClicked()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item) {
        message(QStringLiteral("请选择要改名的属性"), false);
        return;
    }
    if (Edit1->text().trimmed().isEmpty()) {
        message(QStringLiteral("请输入属性的新名字"), false);
        return;
    }
    RunGuarded(this, [&] {
        RenameDetailProperty(m_owner, m_company, item->data(PropertyCodeRole).toString(), Edit1->text(),
                             CheckBox1->isChecked());
        // The row is changed in place instead of reloading the list, which keeps it selected.
        item->setText(Edit1->text().trimmed());
        item->setData(PropertyNameRole, Edit1->text().trimmed());
        Edit1->clear();
        message(QStringLiteral("修改属性成功！"), true);
    });
}

void DetailPropertiesDialog::deleteClicked()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item) {
        message(QStringLiteral("请选择要删除的属性"), false);
        return;
    }
    const QString code = item->data(PropertyCodeRole).toString();
    // Compared by code, so the default property stays protected after it has been renamed.
    if (code == DefaultPropertyCode) {
        message(QStringLiteral("默认属性不能删除"), false);
        return;
    }
    RunGuarded(this, [&] {
        DeleteDetailProperty(m_owner, m_company, code);
        // Reached once the stored property is gone. Deleting a list item also takes it out of its
        // list widget.
        delete item;
        message(QStringLiteral("删除属性成功！"), true);
    });
}

void DetailPropertiesDialog::listDoubleClicked()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item)
        return;
    // An operand has two forms: the text the user sees and the token that goes into the code. A
    // property named 单价 is shown as 单价<当期>, while its token is made from its code and the value
    // table.
    refusal(m_formula.addOperand(item->data(PropertyNameRole).toString() + QStringLiteral("<当期>"),
                                 PropertyToken(item->data(PropertyCodeRole).toString(), m_valueTable)));
    showFormula();
}

void DetailPropertiesDialog::keyClicked(const QString &Key)
{
    // The count is asked for when ApplyFormulaKey returned false and the key is the power or the
    // root key. powerAllowed is tested before the question, so the user is not asked for a number
    // the formula could not take.
    if (!ApplyFormulaKey(m_formula, Key, false, this) && (Key == u"Sbbn_LF" || Key == u"Sbbn_KLF")
        && m_formula.powerAllowed()) {
        // Cancelling the question takes its default.
        QString count = QStringLiteral("2");
        InputQuery(this, QStringLiteral("输入窗"), QStringLiteral("请输入乘方或开方的次数"), count);
        refusal(Key == u"Sbbn_LF" ? m_formula.power(count)
                                  : m_formula.root(count, analysisContext().NumberFormat));
    }
    showFormula();
}

void DetailPropertiesDialog::confirmClicked()
{
    const QString name = Edit2->text().trimmed();
    if (name.isEmpty()) {
        message(QStringLiteral("请输入属性名"), false);
        return;
    }
    // Tested before storing, so an unfinished formula is refused with its reason and stays in
    // place to be completed.
    if (const TFormulaRefusal r = m_formula.completeness(); r != TFormulaRefusal::None) {
        refusal(r);
        return;
    }
    RunGuarded(this, [&] {
        // The code and the shown text are stored together. The name and the formula are cleared
        // after this call has returned, so a failure does not cost the user the formula.
        AddDerivedProperty(m_owner, m_company, name, m_formula.Code(), m_formula.Shown().trimmed(), CheckBox2->isChecked());
        FormActivate();
        Edit2->clear();
        m_formula.clear();
        showFormula();
        message(QStringLiteral("增加属性成功！"), true);
    });
}

void DetailPropertiesDialog::clearClicked()
{
    // The edit does not follow m_formula by itself, so a clear needs the redraw after it.
    m_formula.clear();
    showFormula();
}

void DetailPropertiesDialog::returnClicked()
{
    // There is nothing to save here, since the other buttons store their change at once.
    reject();
}
