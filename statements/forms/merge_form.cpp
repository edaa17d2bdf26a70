/*
 * Lets the user pick a table, a kind of period and single periods, and turns that choice into grid
 * columns or into the text of a rule. The base form owns the tree, the kind list and the period
 * frame; a derived constructor must call buildChoices before it connects or lays out these
 * controls, and applyKindLayout refits the frame when the kind changes. DataMergeDialog computes
 * its columns from the kind and the ticks and passes them on by signal. MergeRuleDialog, opened
 * from it, fills its target and source fields from the current tree node.
 */
#include "merge_form.h"

#include "statements/periods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace statements;

namespace {

constexpr int TableRole = Qt::UserRole;        // fd_Table, the node's string data
constexpr int TableIdRole = Qt::UserRole + 1;  // fd_TableID
// Same number as TableRole without a clash: this one is used on list items, the other on tree
// items.
constexpr int MonthSumRole = Qt::UserRole;     // the text of the entry "月累加"

} // namespace

TMergeChoiceForm::TMergeChoiceForm(QWidget *parent) : QDialog(parent)
{
}

void TMergeChoiceForm::buildChoices(int treeHeight)
{
    tablelist = new QTreeWidget(this);
    tablelist->setObjectName(QStringLiteral("tablelist"));
    tablelist->setHeaderHidden(true);
    tablelist->setGeometry(12, 12, 220, treeHeight);
    // A failed load shows its message and the constructor goes on, so the dialog still opens, with
    // an empty tree.
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        for (const MergeTreeNode &node : LoadMergeTableTree()) {
            auto *top = new QTreeWidgetItem(tablelist, {node.caption});
            for (const MergeTableInfo &t : node.tables) {
                auto *child = new QTreeWidgetItem(top, {t.tableName});
                // Only the child nodes carry the table data; reading these roles from a top node
                // gives an empty string.
                child->setData(0, TableRole, t.table);
                child->setData(0, TableIdRole, t.tableId);
            }
        }
    });

    cj_cbbox = new QComboBox(this);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    cj_cbbox->setGeometry(244, 12, 100, 24);
    cj_cbbox->setCurrentIndex(0);

    // applyKindLayout and the connections of DataMergeDialog use boxes 1 … 18 without a null
    // check, so none may be dropped from this list.
    JD_gpbox = stmtforms::makePeriodFrame(this, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    // The width is provisional, since applyKindLayout sets it for each kind; the height stays.
    JD_gpbox->setGeometry(244, 44, 145, 94);
}

std::optional<PeriodKind> TMergeChoiceForm::chosenKind() const
{
    // The kind is read from the visible caption, so the four texts put into cj_cbbox must remain
    // ones that periodKindFromCaption knows; for another text the result is empty.
    return periodKindFromCaption(cj_cbbox->currentText());
}

QSet<int> TMergeChoiceForm::ticked() const
{
    return stmtforms::tickedBoxes(JD_gpbox, 18);
}

MergeNodeLevel TMergeChoiceForm::levelOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return MergeNodeLevel::None;
    // The tree is two levels deep, so a node with a parent is a table.
    return node->parent() ? MergeNodeLevel::Table : MergeNodeLevel::Top;
}

void TMergeChoiceForm::applyKindLayout()
{
    const auto kind = chosenKind();
    // Without a known kind the frame and the period word keep their last state.
    if (!kind)
        return;
    const MergeKindLayout layout = mergeKindLayout(*kind);
    m_periodKindWord = layout.periodKindWord;
    JD_gpbox->setEnabled(true);
    JD_gpbox->setTitle(layout.frameCaption);
    JD_gpbox->resize(layout.frameWidth, JD_gpbox->height());
    // Only visibility and enabling change here. A tick survives the switch, so ticked() still
    // reports a month ticked before the kind became quarters.
    for (int n = 1; n <= 18; ++n) {
        QCheckBox *box = stmtforms::periodBox(JD_gpbox, n);
        box->setVisible(layout.shownBoxes.contains(n));
        box->setEnabled(layout.boxesEnabled);
    }
    // Has to follow the loop above, as it places only the boxes left visible. Twelve months in
    // four columns take three rows.
    stmtforms::arrangeVisibleBoxes(JD_gpbox, *kind == PeriodKind::Month ? 4 : 2);
}

// ---------------------------------------------------------------------------------------------

MergeRuleDialog::MergeRuleDialog(QWidget *parent) : TMergeChoiceForm(parent)
{
    setObjectName(QStringLiteral("Frm_samgongshi"));
    setFixedSize(520, 330);
    buildChoices(300);

    stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("规则名："), 244, 148, 60);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(304, 146, 200, 24);
    Button1 = stmtforms::makeButton(this, QStringLiteral("Button1"), QStringLiteral("目的数"), 244, 180, 60, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(304, 180, 200, 24);
    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("原始数"), 244, 212, 60, 24);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(304, 212, 200, 70);

    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("撤消"), 264, 292, 70);
    BitBtn3 = stmtforms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("确定"), 344, 292, 70);
    BitBtn4 = stmtforms::makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"), 424, 292, 70);

    connect(cj_cbbox, &QComboBox::activated, this, &MergeRuleDialog::cj_cbboxChange);
    connect(Button1, &QPushButton::clicked, this, &MergeRuleDialog::targetClicked);
    connect(BitBtn1, &QPushButton::clicked, this, &MergeRuleDialog::sourceClicked);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::close);
    // activated fires only when the user picks an entry, so the layout of the preselected kind has
    // to be applied by hand.
    cj_cbboxChange();
}

void MergeRuleDialog::cj_cbboxChange()
{
    applyKindLayout();
}

void MergeRuleDialog::targetClicked()
{
    const QTreeWidgetItem *node = tablelist->currentItem();
    if (!node)
        return;
    // The node's caption is shown whatever its level; TargetText is replaced only when a kind is
    // known and mergeTargetText yields a text, and otherwise keeps its former value.
    Edit1->setText(node->text(0));
    if (const auto kind = chosenKind())
        if (const auto target = mergeTargetText(*kind, ticked(), node->data(0, TableIdRole).toString()))
            TargetText = *target;
}

void MergeRuleDialog::sourceClicked()
{
    const QTreeWidgetItem *node = tablelist->currentItem();
    if (!node)
        return;
    // The whole present text goes in and the new whole text comes back, so repeated clicks build
    // on what the field holds, typed changes included.
    Memo1->setPlainText(appendMergeSource(Memo1->toPlainText(), node->text(0)));
}

// ---------------------------------------------------------------------------------------------

DataMergeDialog::DataMergeDialog(const QStringList &years, QWidget *parent) : TMergeChoiceForm(parent)
{
    setObjectName(QStringLiteral("Frm_sum_data"));
    setWindowTitle(QStringLiteral("数据合并"));
    resize(640, 440);
    buildChoices(300);

    cybox = new QComboBox(this);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->addItems(years);
    cybox->setGeometry(356, 12, 90, 24);

    // A child of the dialog, not of the frame: layout changes neither hide nor move it, and
    // ticked(), which ends at 18, leaves it out.
    CheckBox19 = new QCheckBox(QStringLiteral("合并为季度"), this);
    CheckBox19->setObjectName(QStringLiteral("CheckBox19"));
    CheckBox19->setGeometry(456, 12, 100, 22);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(244, 146, 180, 166);

    StringGrid1 = new QTableWidget(0, 0, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(12, 320, 616, 70);

    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("定义公式"), 440, 146, 90);
    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("导 入"), 440, 180, 90);
    BitBtn3 = stmtforms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("返 回"), 440, 214, 90);

    connect(cj_cbbox, &QComboBox::activated, this, &DataMergeDialog::cj_cbboxChange);
    connect(tablelist, &QTreeWidget::currentItemChanged, this, &DataMergeDialog::tablelistChange);
    // clicked, unlike toggled, stays silent when code changes a tick, so the columns are rebuilt
    // for user actions only.
    for (int n = 1; n <= 18; ++n)
        connect(stmtforms::periodBox(JD_gpbox, n), &QCheckBox::clicked, this, &DataMergeDialog::periodBoxClicked);
    connect(CheckBox19, &QCheckBox::clicked, this, &DataMergeDialog::periodBoxClicked);
    connect(BitBtn1, &QPushButton::clicked, this, &DataMergeDialog::defineRuleClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);
    // Calls the layout alone. cj_cbboxChange would also emit gridColumnsChanged for the
    // preselected year end, before an opener could have connected to it; the column members
    // therefore start out empty.
    applyKindLayout();
}

void DataMergeDialog::cj_cbboxChange()
{
    applyKindLayout();
    CheckListBox1->clear();
    // Year end gets its columns at once; for the other kinds they follow with the next click on a
    // box. An empty kind compares unequal and is skipped too.
    if (chosenKind() == PeriodKind::YearEnd)
        periodBoxClicked();
}

void DataMergeDialog::tablelistChange()
{
    // Points to an item owned by the tree and is null while there is no current item. The list
    // entry is not rebuilt here; the new table counts from the next box click on.
    SelectedTableNode = tablelist->currentItem();
}

void DataMergeDialog::periodBoxClicked()
{
    // Cleared before the early return below, so an entry for an earlier choice cannot stay behind.
    CheckListBox1->clear();
    const auto kind = chosenKind();
    const MergeColumns columns = mergeColumns(kind, ticked());
    GridColumns = columns.columns;
    GridColumnCaptions = columns.captions;
    GridColumnCount = columns.count;
    // Emitted before the count is tested, so listeners also hear of a choice that leaves a single
    // column.
    Q_EMIT gridColumnsChanged(GridColumns, GridColumnCaptions, GridColumnCount);
    if (columns.count == 1)
        return;
    StringGrid1->setColumnCount(columns.count);
    // The first column has no title, so captions start at column 1: two captions give three
    // labels, for columns 0 to 2.
    StringGrid1->setHorizontalHeaderLabels(QStringList{QString()} + columns.captions);

    const MergeNodeLevel level = levelOf(SelectedTableNode);
    // With no node, or with a top node, this is empty; levelOf tells monthSumEntry which of the
    // two it was.
    const QString stringData = SelectedTableNode ? SelectedTableNode->data(0, TableRole).toString() : QString();
    if (const auto entry = monthSumEntry(kind, ticked(), level, stringData)) {
        auto *item = new QListWidgetItem(entry->caption, CheckListBox1);
        // The list shows the caption, while the text behind it travels as item data.
        item->setData(MonthSumRole, entry->text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check box is drawn only once a check state has been set.
        item->setCheckState(Qt::Unchecked);
    }
}

void DataMergeDialog::defineRuleClicked()
{
    // exec() blocks until the editor is closed; the editor and its fields are gone when this
    // function returns.
    MergeRuleDialog editor(this);
    editor.exec();
}
