#include "formula_editor_dialog.h"

#include "form_controls.h"
#include "formula_key_pad.h"
#include "input_query.h"
#include "small_dialogs.h"

#include "analysis/analysis_context.h"
#include "indicators/period_choice.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int TableNameRole = Qt::UserRole;
constexpr int TableRole = Qt::UserRole + 1;
constexpr int ListTableRole = Qt::UserRole + 2;
constexpr int HiddenRole = Qt::UserRole;

const QString kActualTables = QStringLiteral("实际数表");
const QString kCumulativeTables = QStringLiteral("累计数表");
const QString kCommonIndicators = QStringLiteral("常用指标");
const QString kUserIndicators = QStringLiteral("自定义指标");

bool isGroup(const QTreeWidgetItem *Node)
{
    return Node && !Node->parent() && (Node->text(0) == kActualTables || Node->text(0) == kCumulativeTables);
}

bool isIndicatorGroup(const QTreeWidgetItem *Node)
{
    return Node && !Node->parent() && (Node->text(0) == kCommonIndicators || Node->text(0) == kUserIndicators);
}

} // namespace

FormulaEditorDialog::FormulaEditorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gongShi"));
    setWindowTitle(QStringLiteral("编写指标"));
    setFixedSize(700, 470);

    tablelist = new QTreeWidget(this);
    tablelist->setObjectName(QStringLiteral("tablelist"));
    tablelist->setHeaderHidden(true);
    tablelist->setGeometry(10, 10, 180, 300);
    tw_Source = new QTreeWidget(this);
    tw_Source->setObjectName(QStringLiteral("tw_Source"));
    tw_Source->setHeaderHidden(true);
    tw_Source->setGeometry(200, 10, 230, 300);

    auto *periods = MakeControl<QGroupBox>(this, "RadioGroup1", QStringLiteral("时期"), 440, 10, 250, 80);
    const QStringList periodTexts{QStringLiteral("本期"), QStringLiteral("上年同期"), QStringLiteral("n期前"),
                                  QStringLiteral("指定时期")};
    for (int i = 0; i < periodTexts.size(); ++i) {
        auto *b = MakeControl<QRadioButton>(periods, nullptr, periodTexts[i], 10 + (i % 2) * 110, 22 + (i / 2) * 26, 100, 22);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        periodButtons << b;
    }
    periodButtons.first()->setChecked(true);

    MakeControl<QLabel>(this, nullptr, QStringLiteral("指标名称"), 440, 100, 60, 22);
    edt_name = MakeControl<QLineEdit>(this, "edt_name", QStringLiteral("缺省"), 504, 100, 186, 22);
    MakeControl<QLabel>(this, nullptr, QStringLiteral("单位"), 440, 128, 60, 22);
    Edit2 = MakeControl<QLineEdit>(this, "Edit2", QStringLiteral("￥"), 504, 128, 186, 22);
    auto *kind = MakeControl<QGroupBox>(this, "RadioGroup2", QString(), 440, 156, 250, 40);
    rbConstant = MakeControl<QRadioButton>(kind, "RadioGroup2_0", QStringLiteral("常数"), 10, 10, 100, 22);
    rbPercent = MakeControl<QRadioButton>(kind, "RadioGroup2_1", QStringLiteral("百分比"), 120, 10, 100, 22);
    rbConstant->setChecked(true);

    MakeFormulaKeyPad(this, 440, 204, 44, 30, 6, [this](const QString &key) { keyClicked(key); });
    const QString digits = QStringLiteral("0123456789.");
    for (int d = 0; d < digits.size(); ++d) {
        auto *b = new QToolButton(this);
        b->setObjectName(d < 10 ? QStringLiteral("Num%1").arg(d) : QStringLiteral("Numdot"));
        b->setText(digits.mid(d, 1));
        b->setGeometry(440 + (d % 6) * 42, 278 + (d / 6) * 32, 38, 28);
        const QChar key = digits.at(d);
        connect(b, &QToolButton::clicked, this, [this, key] { digitClicked(key); });
    }

    // Below the second row of digit keys (278 + 32 + 28).
    edt_value = MakeControl<QLineEdit>(this, "edt_value", QString(), 10, 350, 680, 26);
    edt_value->setReadOnly(true);
    auto *store = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("确  定"), 400, 420, 90, 30);
    auto *clear = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("清  空"), 500, 420, 90, 30);
    auto *back = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("返  回"), 600, 420, 90, 30);
    connect(store, &QPushButton::clicked, this, &FormulaEditorDialog::storeClicked);
    connect(clear, &QPushButton::clicked, this, &FormulaEditorDialog::clearClicked);
    connect(back, &QPushButton::clicked, this, &FormulaEditorDialog::returnClicked);
    connect(tablelist, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { RunGuarded(this, [&] { tableChanged(node); }); });
    connect(tw_Source, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { RunGuarded(this, [&] { sourceDoubleClicked(node); }); });

    // The table list: the actual-value and cumulative tables of the catalogue, then the indicators.
    for (const auto &[group, type] : {std::pair{kActualTables, "0"}, std::pair{kCumulativeTables, "2"}}) {
        auto *node = new QTreeWidgetItem(tablelist, {group});
        for (const TFormulaTable &t : FormulaTables(QString::fromLatin1(type))) {
            auto *child = new QTreeWidgetItem(node, {t.Name});
            child->setData(0, TableNameRole, t.Name);
            child->setData(0, TableRole, t.Table);
            child->setData(0, ListTableRole, t.ListTable);
        }
    }
    new QTreeWidgetItem(tablelist, {kCommonIndicators});
    new QTreeWidgetItem(tablelist, {kUserIndicators});
    tablelist->expandAll();
}

QTreeWidgetItem *FormulaEditorDialog::groupNode(const QString &Text) const
{
    for (int i = 0; i < tablelist->topLevelItemCount(); ++i)
        if (tablelist->topLevelItem(i)->text(0) == Text)
            return tablelist->topLevelItem(i);
    return nullptr;
}

bool FormulaEditorDialog::indicatorGroupSelected() const
{
    return isIndicatorGroup(m_selectedTable);
}

void FormulaEditorDialog::tableChanged(QTreeWidgetItem *Node)
{
    m_selectedTable = Node;
    if (!Node || isGroup(Node))
        return;
    QList<TFormulaSource> sources;
    if (isIndicatorGroup(Node))
        sources = FormulaIndicators(Node->text(0) == kUserIndicators, QString::number(CurUser().Id));
    else
        sources = FormulaTableItems(TFormulaTable{Node->data(0, TableNameRole).toString(), Node->data(0, TableRole).toString(),
                                                  Node->data(0, ListTableRole).toString()},
                                    analysisContext().CurCorpCode);
    tw_Source->clear();
    for (const TFormulaSource &s : sources) {
        auto *item = new QTreeWidgetItem(tw_Source, {s.Text});
        item->setData(0, HiddenRole, s.Hidden);
    }
}

void FormulaEditorDialog::refusal(TFormulaRefusal Refusal)
{
    ShowFormulaRefusal(this, Refusal);
}

void FormulaEditorDialog::showFormula()
{
    edt_value->setText(m_formula.Shown());
}

void FormulaEditorDialog::sourceDoubleClicked(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    if (!m_formula.operandAllowed()) {
        refusal(TFormulaRefusal::MissingOperator);
        return;
    }
    if (!m_selectedTable || isGroup(m_selectedTable))
        return;
    const bool indicator = isIndicatorGroup(m_selectedTable);
    TOperandPeriod period;
    if (periodButtons[1]->isChecked()) {
        period.Kind = TOperandPeriod::Kind::PriorYear;
    } else if (periodButtons[2]->isChecked()) {
        QString n = QStringLiteral("1");
        if (!InputQuery(this, QStringLiteral("输入窗"), QStringLiteral("请输入n的值"), n) || n.isEmpty())
            return;
        for (QChar c : n)
            if (c < u'0' || c > u'9') {
                platform::showMessage(QStringLiteral("在你输入的数据中出显了非法字符，请重输！"), QStringLiteral("提示窗"),
                                      platform::MsgIcon::Warning, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
                return;
            }
        period.Kind = TOperandPeriod::Kind::PeriodsBack;
        period.Count = n;
    } else if (periodButtons[3]->isChecked()) {
        // Only a period chosen with 确定 counts; a dialog closed otherwise leaves nothing behind.
        ChosenYear.clear();
        ChosenPeriodColumn.clear();
        PeriodChoiceDialog choice(this);
        choice.exec();
        if (ChosenYear.isEmpty() || ChosenPeriodColumn.isEmpty())
            return;
        period.Kind = TOperandPeriod::Kind::Fixed;
        period.Year = ChosenYear;
        period.Column = ChosenPeriodColumn;
        period.ColumnLabel = ChosenPeriodLabel;
    }
    const QString hidden = Node->data(0, HiddenRole).toString();
    QString shown = Node->text(0).trimmed();
    QString coded;
    if (indicator) {
        coded = u'(' + hidden + u')';
    } else {
        coded = hidden + u'@' + m_selectedTable->data(0, TableRole).toString() + CodedPeriodMarker(period);
        shown += u'<' + m_selectedTable->text(0) + u'>' + ShownPeriodMarker(period);
    }
    refusal(m_formula.addOperand(shown, coded));
    showFormula();
}

void FormulaEditorDialog::keyClicked(const QString &Key)
{
    const bool enclose = indicatorGroupSelected();
    if (!ApplyFormulaKey(m_formula, Key, enclose, this) && (Key == u"Sbbn_LF" || Key == u"Sbbn_KLF")
        && m_formula.powerAllowed()) {
        QString count = QStringLiteral("2");
        if (!InputQuery(this, QStringLiteral("输入窗"), QStringLiteral("请输入乘方或开方的次数"), count))
            return;
        refusal(Key == u"Sbbn_LF" ? m_formula.power(count, enclose)
                                  : m_formula.root(count, QStringLiteral("%18.2f"), enclose));
    }
    showFormula();
}

void FormulaEditorDialog::digitClicked(QChar Key)
{
    m_formula.digit(Key);
    showFormula();
}

void FormulaEditorDialog::storeClicked()
{
    if (const TFormulaRefusal r = m_formula.completeness(true); r != TFormulaRefusal::None) {
        refusal(r);
        return;
    }
    RunGuarded(this, [this] {
        StoreUserIndicator(m_formula.Code(), m_formula.Shown(), Edit2->text(), edt_name->text(), rbPercent->isChecked(),
                           CurUser().Id);
        // The user's indicators with the new one, the new one chosen.
        QTreeWidgetItem *users = groupNode(kUserIndicators);
        if (tablelist->currentItem() == users)
            tableChanged(users);
        else
            tablelist->setCurrentItem(users);
        if (tw_Source->topLevelItemCount() > 0)
            tw_Source->setCurrentItem(tw_Source->topLevelItem(tw_Source->topLevelItemCount() - 1));
        m_formula.clear();
        showFormula();
        edt_name->setText(QStringLiteral("缺省"));
        Edit2->setText(QStringLiteral("￥"));
    });
}

void FormulaEditorDialog::clearClicked()
{
    m_formula.clear();
    showFormula();
    Edit2->setText(QStringLiteral("￥"));
}

void FormulaEditorDialog::returnClicked()
{
    close();
}
