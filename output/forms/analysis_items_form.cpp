/*
 * Two dialogs that choose the detail content of a report and store the choice under the dialog's
 * code. In the first, each toggle of a box, by the user or from code, runs CheckBoxClick, which
 * zeroes and closes the edits outside that box's set. Its stored rules are read on construction
 * and again on each show, when the boxes already ticked, for instance through Preset, decide which
 * rules are loaded. The second is plain: its constructor loads the ticks and its OK button saves
 * them.
 */
#include "analysis_items_form.h"
#include "output/forms/form_buttons.h"

#include "output/report_models.h"
#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

const QString kHintCaption = QStringLiteral("提示窗");

QLabel *makeLabel(QWidget *parent, const QString &text, int x, int y, int w = 40)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

// The edits a box's handler leaves enabled; every other edit is set to "0" and disabled.
std::pair<int, int> enabledEdits(int k)
{
    // Boxes 1 and 2 open just their own edit, the others open their pair: 3 or 4 gives {3, 4}, and
    // 7 and 8 fall to the default {7, 8}.
    switch (k) {
    case 1: return {1, 1};
    case 2: return {2, 2};
    case 3:
    case 4: return {3, 4};
    case 5:
    case 6: return {5, 6};
    default: return {7, 8};
    }
}

void tell(QWidget *parent, const QString &text, platform::MsgIcon icon)
{
    platform::showMessage(text, kHintCaption, icon, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// AnalysisItemsDialog

AnalysisItemsDialog::AnalysisItemsDialog(const QString &CorpCode, QWidget *parent) : QDialog(parent), m_code(CorpCode)
{
    // The controls have to exist first, because FormCreate writes into the edits and the spin box.
    buildControls();
    FormCreate();
}

void AnalysisItemsDialog::buildControls()
{
    setObjectName(QStringLiteral("Form29"));
    setWindowTitle(QStringLiteral("分析项目优选"));
    setFixedSize(440, 420);

    struct Rule {
        const char *caption;
        const char *unit;
    };
    // Entry 0 is a filler so that the box number k indexes the captions directly; m_boxes and
    // m_edits are used from 1 in the same way.
    const Rule rules[9] = {{"", ""},
                           {"占比最大的前", "个"},     {"占比超过", "%"},          {"增长率最快的", "个"},
                           {"增长率最慢的", "个"},     {"增长率高于", "%"},        {"增长率低于", "%"},
                           {"绝对值高于", "万元"},     {"绝对值低于", "万元"}};
    // Groups from the top: {7, 8}, {3, 4}, {5, 6}, {1}, {2}; a pair shares its group with a "+".
    const QList<QList<int>> groups{{7, 8}, {3, 4}, {5, 6}, {1}, {2}};
    // y runs down the dialog: three groups of height 60 and two of 36, each followed by a gap of
    // 8, take it from 10 to 302, which puts the level row at 306 and the buttons at 352.
    int y = 10;
    int n = 1;
    for (const QList<int> &group : groups) {
        auto *box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(n++));
        box->setGeometry(10, y, 420, group.size() == 2 ? 60 : 36);
        int x = 10;
        for (int i = 0; i < group.size(); ++i) {
            const int k = group[i];
            if (i == 1) {
                makeLabel(box, QStringLiteral("+"), x, 8, 14);
                x += 18;
            }
            auto *check = new QCheckBox(QString::fromUtf8(rules[k].caption), box);
            // Preset finds a box by this object name, so renaming it breaks callers that pass the
            // name.
            check->setObjectName(QStringLiteral("CheckBox%1").arg(k));
            check->setGeometry(x, 8, 100, 22);
            auto *edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("Edit%1").arg(k));
            edit->setGeometry(x + 102, 8, 54, 22);
            makeLabel(box, QString::fromUtf8(rules[k].unit), x + 160, 8);
            m_boxes[size_t(k)] = check;
            m_edits[size_t(k)] = edit;
            // toggled also fires for setChecked from code and for unticking, and Preset and
            // loadRule are written around that. k is captured by value because it changes with
            // each pass.
            connect(check, &QCheckBox::toggled, this, [this, k] { CheckBoxClick(k); });
            x += 196;
        }
        // A pair sits on one line; the group keeps its height for the "+" between them.
        y += box->height() + 8;
    }

    auto *levelLabel = makeLabel(this, QStringLiteral("输入分析级别"), 20, y + 4, 100);
    levelLabel->setObjectName(QStringLiteral("Label1"));
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 10);
    SpinEdit2->setValue(1);
    SpinEdit2->setGeometry(124, y + 4, 60, 22);

    const int buttons = y + 50;
    auto *ok = makeButton(this, "BitBtn2", QStringLiteral("确        定"), 10, buttons, 100);
    auto *defaults = makeButton(this, "BitBtn1", QStringLiteral("恢复默认"), 116, buttons, 100);
    auto *whole = makeButton(this, "BitBtn4", QStringLiteral("完整报告"), 222, buttons, 100);
    auto *back = makeButton(this, "BitBtn3", QStringLiteral("返        回"), 328, buttons, 100);
    connect(ok, &QPushButton::clicked, this, &AnalysisItemsDialog::okClicked);
    connect(defaults, &QPushButton::clicked, this, &AnalysisItemsDialog::restoreDefaultsClicked);
    connect(whole, &QPushButton::clicked, this, &AnalysisItemsDialog::wholeReportClicked);
    connect(back, &QPushButton::clicked, this, &AnalysisItemsDialog::closeClicked);
}

void AnalysisItemsDialog::FormCreate()
{
    if (m_code.isEmpty())
        return;
    QList<TSelectionRow> rows = LoadSelectionRows(m_code);
    // A code without stored rows gets them seeded and read again; the edits then show the default
    // column MoRen instead of the stored SheZhi.
    const bool seeded = rows.isEmpty();
    if (seeded) {
        SeedSelectionRows(m_code);
        rows = LoadSelectionRows(m_code);
    }
    // Rows are matched by position here, row 0 to edit 1, and both limits guard against a list
    // shorter or longer than the rules. The edits stay closed until a box is ticked.
    for (int k = 1; k <= kSelectionRuleCount && k <= rows.size(); ++k) {
        m_edits[size_t(k)]->setText(seeded ? rows[k - 1].MoRen : rows[k - 1].SheZhi);
        m_edits[size_t(k)]->setEnabled(false);
    }
    loadAnalysisLevel();
}

void AnalysisItemsDialog::loadAnalysisLevel()
{
    const int level = LoadAnalysisLevel(m_code);
    // The spin box is built with 1, so only another level needs setting. QSpinBox clamps to its
    // range 1..10, so a stored 12 would show as 10.
    if (level != 1)
        SpinEdit2->setValue(level);
}

// Call this before the dialog is shown, since FormShow loads only the groups whose first box is
// ticked. A name that matches no box changes nothing.
void AnalysisItemsDialog::Preset(const QString &BoxName)
{
    for (int k = 1; k <= kSelectionRuleCount; ++k)
        if (m_boxes[size_t(k)]->objectName() == BoxName) {
            // If this changes the box, CheckBoxClick runs at once: "CheckBox3" leaves edits 3 and
            // 4 open and sets the others to "0".
            m_boxes[size_t(k)]->setChecked(true);
            m_edits[size_t(k)]->setEnabled(true);
        }
}

void AnalysisItemsDialog::CheckBoxClick(int k)
{
    // Only edits are touched; boxes of other groups keep their ticks. With box 1 ticked and then
    // box 3, edit 1 is "0" and closed while box 1 remains ticked, a state okClicked has to sort
    // out.
    const auto [first, last] = enabledEdits(k);
    for (int e = 1; e <= kSelectionRuleCount; ++e) {
        const bool on = e >= first && e <= last;
        if (!on)
            m_edits[size_t(e)]->setText(QStringLiteral("0"));
        m_edits[size_t(e)]->setEnabled(on);
    }
}

void AnalysisItemsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded(this, [this] { FormShow(); });
}

void AnalysisItemsDialog::loadRule(int k, const QString &value)
{
    m_edits[size_t(k)]->setText(value);
    m_edits[size_t(k)]->setEnabled(false);
    // Just the exact text "0" means a rule that is not set: its edit stays closed and its box is
    // left as it was.
    if (value == u"0")
        return;
    m_boxes[size_t(k)]->setChecked(true);
    // Group 1 holds one rule at a time: a stored share above a limit wins over the count.
    if (k == 2)
        m_boxes[1]->setChecked(false);
    // The value is written a second time because the toggles above can wipe it. For k = 2 and
    // "30", ticking box 2 zeroes edit 1, then unticking box 1 runs CheckBoxClick(1), which sets
    // edit 2 to "0" and closes it; these two lines bring "30" back.
    m_edits[size_t(k)]->setText(value);
    m_edits[size_t(k)]->setEnabled(true);
}

void AnalysisItemsDialog::FormShow()
{
    if (m_code.isEmpty())
        return;
    const QList<TSelectionRow> rows = LoadSelectionRows(m_code);
    for (int i = 0; i < rows.size() && i < kSelectionRuleCount; ++i) {
        // Unlike FormCreate, this goes by the row's Code, which counts from 0: code 4 belongs to
        // box 5.
        const int r = rows[i].Code;
        // The ticks are tested anew for each row, as loadRule may change them. Box 1 stands for
        // rules 1 and 2, box 3 for rules 3 to 6, and box 7 for 7 and 8; with none of them ticked
        // no rule is loaded.
        if (m_boxes[1]->isChecked() && (r == 0 || r == 1))
            loadRule(r + 1, rows[i].SheZhi);
        else if (m_boxes[3]->isChecked() && r >= 2 && r <= 5)
            loadRule(r + 1, rows[i].SheZhi);
        else if (m_boxes[7]->isChecked() && (r == 6 || r == 7))
            loadRule(r + 1, rows[i].SheZhi);
    }
    loadAnalysisLevel();
}

void AnalysisItemsDialog::okClicked()
{
    // Saving, the message and closing share one guarded call, so an exception from SaveSelection
    // skips the success message and leaves the dialog open.
    RunGuarded(this, [this] {
        std::array<TRuleSetting, kSelectionRuleCount> rules;
        bool anyTicked = false;
        for (int k = 1; k <= kSelectionRuleCount; ++k) {
            const bool ticked = m_boxes[size_t(k)]->isChecked();
            anyTicked = anyTicked || ticked;
            // A tick counts only while its edit is open, because a later toggle may have closed
            // it. With box 1 ticked before box 3, rule 1 goes out as "0" and false, rule 3 with
            // its text and true. isEnabledTo(this) looks at the edit and its group but not at the
            // dialog's own state.
            rules[size_t(k - 1)] = {m_edits[size_t(k)]->text(), ticked && m_edits[size_t(k)]->isEnabledTo(this)};
        }
        // anyTicked covers ticks whose edit is closed as well, so it can be true when no rule is
        // passed as active.
        SaveSelection(m_code, rules, QString::number(SpinEdit2->value()), anyTicked);
        tell(this, QStringLiteral("报告内容明细部分设置成功！"), platform::MsgIcon::Question);
        close();
    });
}

void AnalysisItemsDialog::restoreDefaultsClicked()
{
    RunGuarded(this, [this] {
        const auto defaults = RestoreSelectionDefaults(m_code);
        // Only the texts change; ticks and open or closed edits stay as they are.
        for (int k = 1; k <= kSelectionRuleCount; ++k)
            m_edits[size_t(k)]->setText(defaults[size_t(k - 1)]);
        bool ok = false;
        // The element after the last rule is the analysis level. If it is not a number, the spin
        // box keeps its value.
        const int level = defaults[kSelectionRuleCount].toInt(&ok);
        if (ok)
            SpinEdit2->setValue(level);
        tell(this, QStringLiteral("恢复默认成功！"), platform::MsgIcon::Question);
    });
}

void AnalysisItemsDialog::wholeReportClicked()
{
    // The question comes before the guarded call, so any answer but OK returns with nothing
    // stored.
    if (platform::showMessage(QStringLiteral("您确定报告内容明细部分不做任何约束吗！"), kHintCaption,
                              platform::MsgIcon::Question, platform::MsgButton::Ok | platform::MsgButton::Cancel,
                              platform::MsgButton::Ok, this)
        != platform::MsgButton::Ok)
        return;
    RunGuarded(this, [this] {
        // The edits and ticks on screen are not read here.
        SelectAllItems(m_code);
        close();
    });
}

// ---------------------------------------------------------------------------------------------
// BudgetDetailContentDialog

BudgetDetailContentDialog::BudgetDetailContentDialog(const QString &CorpCode, QWidget *parent) : QDialog(parent), m_code(CorpCode)
{
    setObjectName(QStringLiteral("Frm_neirong"));
    setWindowTitle(QStringLiteral("明细预算内容优选"));
    setFixedSize(360, 200);
    const char *captions[6] = {"实际完成年预算", "实际完成预算", "实际与同期比",
                               "累计完成年预算", "累计完成预算", "累计与同期比"};
    const char *groups[2] = {"实际数", "累计数"};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QString::fromUtf8(groups[g]), this);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(g + 1));
        box->setGeometry(10 + g * 172, 10, 164, 120);
        for (int i = 0; i < 3; ++i) {
            // k numbers the boxes across both groups: the second box of the second group is 1 * 3
            // + 1 = 4, named CheckBox5. The same k is the tick's place in the arrays loaded and
            // saved, so the captions must keep that order.
            const int k = g * 3 + i;
            auto *check = new QCheckBox(QString::fromUtf8(captions[k]), box);
            check->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
            check->setGeometry(12, 22 + i * 30, 140, 22);
            m_boxes[size_t(k)] = check;
        }
    }
    auto *ok = makeButton(this, "BitBtn1", QStringLiteral("确定"), 80, 150, 100);
    auto *back = makeButton(this, "BitBtn2", QStringLiteral("返回"), 190, 150, 100);
    connect(ok, &QPushButton::clicked, this, &BudgetDetailContentDialog::okClicked);
    connect(back, &QPushButton::clicked, this, &BudgetDetailContentDialog::closeClicked);

    // Without a code nothing is loaded and the boxes stay unticked.
    if (m_code.isEmpty())
        return;
    const std::array<bool, kBudgetContentCount> ticks = LoadBudgetContent(m_code);
    for (int k = 0; k < kBudgetContentCount; ++k)
        m_boxes[size_t(k)]->setChecked(ticks[size_t(k)]);
}

void BudgetDetailContentDialog::okClicked()
{
    std::array<bool, kBudgetContentCount> ticks{};
    for (int k = 0; k < kBudgetContentCount; ++k)
        ticks[size_t(k)] = m_boxes[size_t(k)]->isChecked();
    // A failed save is caught here and told to the user without its reason; the dialog closes in
    // both cases.
    try {
        SaveBudgetContent(m_code, ticks);
        tell(this, QStringLiteral("设置已保存成功！"), platform::MsgIcon::None);
    } catch (const std::exception &) {
        tell(this, QStringLiteral("设置保存失败！"), platform::MsgIcon::None);
    }
    close();
}
