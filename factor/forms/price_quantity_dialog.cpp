/*
 * Turns the selections on one form into the arguments of a TEAnalyse run. The constructor builds
 * and connects the widgets, then FormCreate fills them from the company's data, and a change of
 * detail table reloads years, items and properties together. Products wait in a list with their
 * code in the item data, periods in a list kept newest first, and the price and quantity formulas
 * in two hidden edits. The names and the money unit picked last sit in one static record shared by
 * every instance of the dialog. analyse checks the lists and formulas, then passes all of this to
 * the analysis and hands the written document to ShowExportedFile.
 */
#include "factor/forms/price_quantity_dialog.h"

#include "factor/factor_periods.h"
#include "factor/price_quantity_analysis.h"
#include "output/word_writer.h"
#include "platform/message_box.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/check_list.h"
#include "shell/forms/dataset_tree.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/office_settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

const QString kPqNoticeCaption = QStringLiteral("提示窗");
// The position of a label is also the id of its radio button in m_units, so unitChanged can look
// the text up by id. Reordering the list changes which unit FormCreate preselects with button(2).
const QStringList kPqUnitLabels{QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元"),
                                QStringLiteral("亿元")};
// The period list is sorted as it grows; a press is refused beyond this many entries.
constexpr int kPqMaxListedPeriods = 21;

// The property names and unit picked last. They are kept apart from the edits on the form because
// the user may retype those as labels, while the analysis also needs the name of the property
// itself.
struct TPqChoices {
    QString Total;
    QString Quantity;
    QString Price;
    QString Unit;
};

// One record for the whole program run, created at the first call. Callers write through the
// returned reference, so a choice outlives the dialog in which it was made.
TPqChoices &pqChoices()
{
    static TPqChoices choices;
    return choices;
}

void pqNotice(const QString &Text, QWidget *Parent)
{
    platform::showMessage(Text, kPqNoticeCaption, MsgIcon::Error, MsgButton::Ok, MsgButton::Ok, Parent);
}

QPushButton *pqButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    // A push button in a QDialog is auto-default unless told otherwise, and pressing Enter in one
    // of the line edits would then trigger a button.
    b->setAutoDefault(false);
    return b;
}

QListWidget *pqList(const char *Name, QWidget *Parent)
{
    auto *list = new QListWidget(Parent);
    list->setObjectName(QString::fromLatin1(Name));
    return list;
}

QLineEdit *pqEdit(const char *Name, QWidget *Parent)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    return edit;
}

// The content is created with the dialog as its parent; adding it to the box's layout moves it
// under the box, which then owns it.
QGroupBox *pqBox(const char *Name, const QString &Title, QWidget *Content, QWidget *Parent)
{
    auto *box = new QGroupBox(Title, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    (new QVBoxLayout(box))->addWidget(Content);
    return box;
}

// The sort key of a period entry: the year, then the half (1, 2), quarter or month.
long long periodKey(const QString &Entry, const QString &Kind)
{
    // Entries are built as a four-digit year, 年 and the sub-period, so the year is the first four
    // characters and the rest starts at index 5, after 年.
    const long long year = Entry.left(4).toLongLong();
    const QString rest = Entry.mid(5);
    if (Kind == u"年终")
        return year;
    // 2023年 followed by a text starting with 上 gives 2023 * 10 + 1 = 20231, any other half 20232,
    // so the second half ranks as the later one.
    if (Kind == u"中期")
        return year * 10 + (rest.startsWith(u'上') ? 1 : 2);
    // Two digits are reserved for the sub-period: 2023年 followed by 03 gives 202300 + 3 = 202303.
    // Keys of different kinds have different magnitudes and must not be compared, which holds
    // because the period list is emptied when the kind changes.
    return year * 100 + rest.left(2).toLongLong();
}

// Property list entries carry name, code and owning list table.
constexpr int PropertyCodeRole = Qt::UserRole;
// The table is stored with each entry because the formula query in selectedProperty needs it next
// to the code to find the right property row.
constexpr int PropertyTableRole = Qt::UserRole + 1;
constexpr int ProductCodeRole = Qt::UserRole;

} // namespace

// The name of the property as picked, not the label typed in the edit beside the button; empty
// until the matching button has been used in this run.
QString PriceQuantityDialog::ChosenTotalItemName() { return pqChoices().Total; }
QString PriceQuantityDialog::ChosenQuantityItemName() { return pqChoices().Quantity; }
QString PriceQuantityDialog::ChosenPriceItemName() { return pqChoices().Price; }
// Filled without a click as well: FormCreate calls unitChanged after it preselects a unit.
QString PriceQuantityDialog::ChosenUnitText() { return pqChoices().Unit; }

PriceQuantityDialog::PriceQuantityDialog(const QTreeWidget *CompanyTree, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_addmul"));
    setWindowTitle(QStringLiteral("加乘关系因素分析"));
    resize(960, 640);

    cj_cbbox = new QComboBox(this);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    auto *GroupBox1 = pqBox("GroupBox1", QStringLiteral("时间区间"), cj_cbbox, this);
    cybox = pqList("cybox", this);
    auto *GroupBox2 = pqBox("GroupBox2", QStringLiteral("年份"), cybox, this);
    clbox = pqList("clbox", this);
    // Matches the first period kind, 年终, which has no sub-periods. periodKindChanged does not run
    // while the form is being filled, so the state has to be set here.
    clbox->setEnabled(false);
    GroupBox3 = pqBox("GroupBox3", QStringLiteral("月份"), clbox, this);
    auto *ck_button = pqButton("ck_button", QStringLiteral("添加 >>"), this);
    auto *BitBtn2 = pqButton("BitBtn2", QStringLiteral("<< 删除"), this);
    lsbox = pqList("lsbox", this);
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *GroupBox4 = pqBox("GroupBox4", QStringLiteral("比较时间"), lsbox, this);

    auto *RadioGroup1 = new QGroupBox(QStringLiteral("单位"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_units = new QButtonGroup(this);
    auto *unitGrid = new QGridLayout(RadioGroup1);
    for (int i = 0; i < kPqUnitLabels.size(); ++i) {
        auto *radio = new QRadioButton(kPqUnitLabels.at(i), RadioGroup1);
        radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_units->addButton(radio, i);
        // Two buttons a row: id 3 lands in row 1, column 1.
        unitGrid->addWidget(radio, i / 2, i % 2);
    }

    auto *Label1 = new QLabel(QStringLiteral("报表名称"), this);
    Cbb_Name = new QComboBox(this);
    Cbb_Name->setObjectName(QStringLiteral("Cbb_Name"));
    tvwItem = new QTreeWidget(this);
    tvwItem->setObjectName(QStringLiteral("tvwItem"));
    tvwItem->setHeaderHidden(true);
    // Without this policy customContextMenuRequested is not emitted and itemMenu would not be
    // reached.
    tvwItem->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *PopupMenu1 = new QMenu(tvwItem);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *N1 = PopupMenu1->addAction(QStringLiteral("增加选中的科目"));
    N1->setObjectName(QStringLiteral("N1"));
    QAction *zjchild = PopupMenu1->addAction(QStringLiteral("增加全部下属科目"));
    zjchild->setObjectName(QStringLiteral("zjchild"));
    auto *Label5 = new QLabel(QStringLiteral("说明：可以对某一科目点击右键，选择该科目下属所有产品进行因素分析；"
                                             "也可以对某一产品双击进行选择。"),
                              this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);

    ListBox2 = pqList("ListBox2", this);
    auto *indicators = pqBox("GroupBox5", QStringLiteral("指标"), ListBox2, this);
    auto *Button4 = pqButton("Button4", QStringLiteral("总量指标"), this);
    auto *Button2 = pqButton("Button2", QStringLiteral("单价指标"), this);
    auto *Button3 = pqButton("Button3", QStringLiteral("数量指标"), this);
    Edit3 = pqEdit("Edit3", this);
    Edit4 = pqEdit("Edit4", this);
    Edit5 = pqEdit("Edit5", this);
    Edit1 = pqEdit("Edit1", this);
    Edit2 = pqEdit("Edit2", this);
    // These two edits are storage, not input: Edit1 holds the price formula and Edit2 the quantity
    // formula, written by choosePrice and chooseQuantity and read by analyse. The visible Edit3,
    // Edit4 and Edit5 hold the labels for total, price and quantity.
    Edit1->hide();
    Edit2->hide();
    auto *Label3 = new QLabel(QStringLiteral("总称名"), this);
    Label3->setToolTip(QStringLiteral("可以对所选项目命名"));
    Edit3->setToolTip(QStringLiteral("可以对所选项目命名"));

    ListBox1 = pqList("ListBox1", this);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *PopupMenu2 = new QMenu(ListBox1);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *clear = PopupMenu2->addAction(QStringLiteral("清空"));
    clear->setObjectName(QStringLiteral("clear"));

    auto *RadioGroup2 = new QGroupBox(this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    m_additivity = new QButtonGroup(this);
    auto *additivityLayout = new QVBoxLayout(RadioGroup2);
    for (int i = 0; i < 2; ++i) {
        auto *radio = new QRadioButton(i == 0 ? QStringLiteral("数量项可加总") : QStringLiteral("数量项不可加总"),
                                       RadioGroup2);
        radio->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        // Id 0 means that the quantities can be summed; analyse tests for exactly this id.
        m_additivity->addButton(radio, i);
        additivityLayout->addWidget(radio);
    }
    m_additivity->button(0)->setChecked(true);

    auto *Button1 = pqButton("Button1", QStringLiteral("分 析"), this);
    auto *Button5 = pqButton("Button5", QStringLiteral("返 回"), this);

    // Left: table, item tree and note; middle: properties and products; right: periods and unit.
    auto *left = new QVBoxLayout;
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(Label1);
    tableRow->addWidget(Cbb_Name, 1);
    left->addLayout(tableRow);
    left->addWidget(tvwItem, 1);
    left->addWidget(Label5);

    auto *middle = new QVBoxLayout;
    middle->addWidget(indicators, 1);
    auto *properties = new QGridLayout;
    properties->addWidget(Button4, 0, 0);
    properties->addWidget(Label3, 0, 1);
    properties->addWidget(Edit3, 0, 2);
    properties->addWidget(Button2, 1, 0);
    properties->addWidget(Edit4, 1, 2);
    properties->addWidget(Button3, 2, 0);
    properties->addWidget(Edit5, 2, 2);
    middle->addLayout(properties);
    middle->addWidget(ListBox1, 1);
    middle->addWidget(RadioGroup2);

    auto *periods = new QGridLayout;
    periods->addWidget(GroupBox1, 0, 0, 1, 2);
    periods->addWidget(GroupBox2, 1, 0);
    periods->addWidget(GroupBox3, 1, 1);
    auto *moves = new QHBoxLayout;
    moves->addWidget(ck_button);
    moves->addWidget(BitBtn2);
    periods->addLayout(moves, 2, 0, 1, 2);
    periods->addWidget(GroupBox4, 3, 0, 1, 2);
    periods->addWidget(RadioGroup1, 4, 0, 1, 2);
    auto *right = new QVBoxLayout;
    right->addLayout(periods, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button5);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(middle, 2);
    layout->addLayout(right, 2);

    // The connections are made before FormCreate runs, so filling the combo boxes there would
    // already trigger the slots. FormCreate blocks their signals for that reason.
    connect(Cbb_Name, &QComboBox::currentIndexChanged, this, [this] { RunGuarded(this, [this] { detailTableChanged(); }); });
    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, &PriceQuantityDialog::periodKindChanged);
    connect(ck_button, &QPushButton::clicked, this, &PriceQuantityDialog::addPeriods);
    connect(BitBtn2, &QPushButton::clicked, this, &PriceQuantityDialog::removePeriods);
    connect(m_units, &QButtonGroup::idClicked, this, &PriceQuantityDialog::unitChanged);
    connect(Button4, &QPushButton::clicked, this, &PriceQuantityDialog::chooseTotal);
    connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { choosePrice(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { chooseQuantity(); }); });
    connect(N1, &QAction::triggered, this, &PriceQuantityDialog::addSelectedItem);
    connect(zjchild, &QAction::triggered, this, &PriceQuantityDialog::addChildItems);
    connect(tvwItem, &QTreeWidget::customContextMenuRequested, this, &PriceQuantityDialog::itemMenu);
    // The signal also carries the column, which the lambda drops because the tree is used by node.
    connect(tvwItem, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *Node) { itemDoubleClicked(Node); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &PriceQuantityDialog::removeProduct);
    connect(ListBox1, &QListWidget::customContextMenuRequested, this,
            [PopupMenu2, this](const QPoint &Pos) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(Pos)); });
    connect(clear, &QAction::triggered, this, &PriceQuantityDialog::clearProducts);
    connect(Button1, &QPushButton::clicked, this, &PriceQuantityDialog::analyse);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    // The menu belongs to the tree widget; the member is just a pointer that lets itemMenu open
    // it.
    m_itemMenu = PopupMenu1;

    RunGuarded(this, [&] { FormCreate(CompanyTree); });
}

// Fills the form in a fixed order: item templates first, then the table names, then the data of
// the first table, then period kind and unit. Without a tree, or with an empty one, it returns at
// once and the lists stay empty.
void PriceQuantityDialog::FormCreate(const QTreeWidget *CompanyTree)
{
    if (!CompanyTree || CompanyTree->topLevelItemCount() == 0)
        return;
    const QString company = analysisContext().CurCorpCode;
    const QTreeWidgetItem *selected = CompanyTree->currentItem();
    // No selection counts as top level, the same as a selected node without a parent.
    const bool topLevel = !selected || !selected->parent();
    // The system item tree for a company without one, marked as the item editor marks what it makes.
    for (const TPriceQuantitySource &source : PriceQuantitySources)
        CopyDetailTemplate(QString::fromLatin1(source.ListTable), company, topLevel);
    // Adding the first entry to an empty combo box makes it current and would load the table data
    // early. The signals stay blocked to the end of the function and detailTableChanged is called
    // once by hand below.
    const QSignalBlocker blockTables(Cbb_Name);
    for (const TPriceQuantitySource &source : PriceQuantitySources)
        Cbb_Name->addItem(QString::fromUtf8(source.Caption));
    Cbb_Name->setCurrentIndex(0);
    detailTableChanged();
    {
        const QSignalBlocker blockKinds(cj_cbbox);
        cj_cbbox->setCurrentIndex(0);
    }
    // Checking a button from code does not emit idClicked, so the unit has to be stored by an
    // explicit call to unitChanged.
    m_units->button(2)->setChecked(true);
    unitChanged();
}

// An empty combo box has the index -1, which becomes 0, so the result can index
// PriceQuantitySources without a further check.
int PriceQuantityDialog::tableIndex() const
{
    return std::clamp(Cbb_Name->currentIndex(), 0, 1);
}

// Reloads the three lists that depend on the table: years from the value table, items from the
// list table and properties registered for that list table. Table names cannot be bound as query
// parameters, so they are joined into the text from PriceQuantitySources, while the company code
// is bound.
void PriceQuantityDialog::detailTableChanged()
{
    const TPriceQuantitySource &source = PriceQuantitySources[tableIndex()];
    const QString company = analysisContext().CurCorpCode;
    const QString table = QString::fromLatin1(source.ValueTable);
    const QString list = QString::fromLatin1(source.ListTable);

    QStringList years;
    const dataset::DataSet dates = Tdm::OpenSQL(
        QStringLiteral("select distinct fd_date from ") + table + QStringLiteral(" where fd_comcode = ? order by fd_date"),
        {company});
    for (int r = 0; r < dates.rowCount(); ++r)
        years << dates.asString(r, 0).trimmed() + u'年';
    FillCheckList(cybox, years);

    tvwItem->clear();
    dataset::DataSet items = Tdm::OpenSQL(
        QStringLiteral("select * from ") + list + QStringLiteral(" where fd_comcode = ? order by id"), {company});
    dataset_tree::FillTreeFromDataSet(items, tvwItem, QStringLiteral("fd_selfID"), QStringLiteral("fd_paraentID"),
                                      QStringLiteral("fd_name"), 0);

    ListBox2->clear();
    // OwerTable is compared in lower case on both sides, so the spelling stored with a property
    // need not match the case used in PriceQuantitySources.
    const dataset::DataSet properties = Tdm::OpenSQL(
        QStringLiteral("select PropertyName, PropertyCode from property where lower(OwerTable) = ? and Comcode = ? "
                       "order by PropertyCode"),
        {list.toLower(), company});
    for (int r = 0; r < properties.rowCount(); ++r) {
        auto *entry = new QListWidgetItem(properties.asString(r, 0), ListBox2);
        entry->setData(PropertyCodeRole, properties.asString(r, 1));
        entry->setData(PropertyTableRole, list);
    }
    // Preselects the first property so that the three property buttons work without a click in the
    // list.
    if (ListBox2->count() > 0)
        ListBox2->setCurrentRow(0);
}

// Empties the chosen periods because all of them must be of one kind: the sort key is computed
// with the current kind for every entry. The box title keeps its last text for 年终, where the list
// is disabled.
void PriceQuantityDialog::periodKindChanged()
{
    const QString kind = cj_cbbox->currentText();
    lsbox->clear();
    FillCheckList(clbox, FactorSubPeriods(kind));
    clbox->setEnabled(kind != u"年终");
    if (kind != u"年终")
        GroupBox3->setTitle(kind);
}

// Combines each ticked year with each ticked sub-period, so two years and three months give six
// candidates. For 年终 the year alone is the entry; for the other kinds nothing is added while no
// sub-period is ticked.
void PriceQuantityDialog::addPeriods()
{
    // The count is tested before the new entries are known: with 21 entries a press still adds its
    // candidates, with 22 it does nothing.
    if (lsbox->count() > kPqMaxListedPeriods)
        return;
    const QString kind = cj_cbbox->currentText();
    // Starts from what is already listed, so that old and new entries are sorted together and a
    // candidate listed before is not added a second time.
    QStringList entries = ListTexts(lsbox);
    const QStringList subPeriods = TickedTexts(clbox);
    for (const QString &year : TickedTexts(cybox)) {
        QStringList candidates;
        if (kind == u"年终")
            candidates << year;
        else
            for (const QString &sub : subPeriods)
                candidates << year + sub;
        for (const QString &candidate : std::as_const(candidates))
            if (!entries.contains(candidate))
                entries << candidate;
    }
    // Newest first. analyse depends on this order: it takes entry 0 as the period analysed and
    // entry 1 as the one it is compared with.
    std::stable_sort(entries.begin(), entries.end(), [&kind](const QString &a, const QString &b) {
        return periodKey(a, kind) > periodKey(b, kind);
    });
    lsbox->clear();
    lsbox->addItems(entries);
}

void PriceQuantityDialog::removePeriods()
{
    // Deleting a list item also takes it out of its widget. The loop runs over the list of
    // pointers that selectedItems returned, so removal does not disturb it.
    for (QListWidgetItem *item : lsbox->selectedItems())
        delete item;
}

void PriceQuantityDialog::unitChanged()
{
    // With no button checked the id is -1, which is raised to 0 and gives the first label.
    pqChoices().Unit = kPqUnitLabels.value(std::max(0, m_units->checkedId()));
}

// Gives the name of the current property and, on request, its formula read fresh from the
// database. False means that the list is empty and the user has been told; callers must then leave
// their stores alone. Formula is not touched when WithFormula is false.
bool PriceQuantityDialog::selectedProperty(QString &Name, QString &Formula, bool WithFormula)
{
    if (ListBox2->count() == 0) {
        pqNotice(QStringLiteral("请先建立属性"), this);
        return false;
    }
    const QListWidgetItem *entry = ListBox2->currentItem() ? ListBox2->currentItem() : ListBox2->item(0);
    Name = entry->text();
    if (WithFormula) {
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select InhertProperty from property where PropertyCode = ? and lower(OwerTable) = ? "
                           "and Comcode = ?"),
            {entry->data(PropertyCodeRole).toString(), entry->data(PropertyTableRole).toString().toLower(),
             analysisContext().CurCorpCode});
        // A property without a row gives an empty formula, which analyse later reports as a
        // missing price or quantity.
        Formula = rows.isEmpty() ? QString() : rows.asString(0, 0);
    }
    return true;
}

// The total needs a name but no formula, so none is read and analyse has no formula check for it.
void PriceQuantityDialog::chooseTotal()
{
    QString name;
    QString formula;
    if (!selectedProperty(name, formula, false))
        return;
    pqChoices().Total = name;
    Edit3->setText(name);
}

// Stores the pick in three places: the formula in the hidden Edit1, the property name in the
// shared record and the same name in Edit4 as a label the user may change.
void PriceQuantityDialog::choosePrice()
{
    QString name;
    QString formula;
    if (!selectedProperty(name, formula, true))
        return;
    Edit1->setText(formula);
    pqChoices().Price = name;
    Edit4->setText(name);
}

// The counterpart of choosePrice for the quantity, with the formula in Edit2 and the label in
// Edit5.
void PriceQuantityDialog::chooseQuantity()
{
    QString name;
    QString formula;
    if (!selectedProperty(name, formula, true))
        return;
    Edit2->setText(formula);
    pqChoices().Quantity = name;
    Edit5->setText(name);
}

// Copies caption and key of a tree node into the product list. The entry keeps no link to the
// node, so it survives the clearing of the tree when the table changes. A node without a record
// gets an empty code.
void PriceQuantityDialog::addProductNode(const QTreeWidgetItem *Node)
{
    const auto record = dataset_tree::NodeRecord(Node);
    auto *entry = new QListWidgetItem(Node->text(0), ListBox1);
    entry->setData(ProductCodeRole, record ? record->Key : QString());
}

void PriceQuantityDialog::addSelectedItem()
{
    if (const QTreeWidgetItem *node = tvwItem->currentItem())
        addProductNode(node);
}

void PriceQuantityDialog::addChildItems()
{
    const QTreeWidgetItem *node = tvwItem->currentItem();
    if (!node) {
        pqNotice(QStringLiteral("请先建立科目"), this);
        return;
    }
    // Takes the direct children, one entry each; it does not descend into their own children.
    for (int i = 0; i < node->childCount(); ++i)
        addProductNode(node->child(i));
}

void PriceQuantityDialog::itemDoubleClicked(QTreeWidgetItem *Node)
{
    // A product (a node without children) is chosen as the note under the tree says; a heading
    // only opens or closes.
    if (Node && Node->childCount() == 0)
        addProductNode(Node);
}

void PriceQuantityDialog::itemMenu(const QPoint &Pos)
{
    // A right click makes the node under the pointer current, because both menu actions work on
    // the current item. A click on an empty part of the tree leaves the current item as it was.
    if (QTreeWidgetItem *node = tvwItem->itemAt(Pos))
        tvwItem->setCurrentItem(node);
    m_itemMenu->popup(tvwItem->viewport()->mapToGlobal(Pos));
}

void PriceQuantityDialog::removeProduct()
{
    // With no current item the pointer is null, and deleting it does nothing.
    delete ListBox1->currentItem();
}

void PriceQuantityDialog::clearProducts()
{
    ListBox1->clear();
}

// Checks for two periods, one product, a price formula and a quantity formula, and stops with a
// notice at the first that is missing. The arguments are then collected, and the report is written
// under RunGuarded.
void PriceQuantityDialog::analyse()
{
    if (lsbox->count() < 2) {
        pqNotice(QStringLiteral("请选择两期以上分析时间"), this);
        return;
    }
    if (ListBox1->count() == 0) {
        pqNotice(QStringLiteral("请选择要分析的产品"), this);
        return;
    }
    // Tests the formula, not the visible label: a label typed into Edit4 by hand does not count as
    // a chosen price.
    if (Edit1->text().trimmed().isEmpty()) {
        pqNotice(QStringLiteral("请选择价格项"), this);
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        pqNotice(QStringLiteral("请选择数量项"), this);
        return;
    }
    QStringList products;
    for (int i = 0; i < ListBox1->count(); ++i)
        products << ListBox1->item(i)->data(ProductCodeRole).toString();
    // The list is newest first and is walked from its end, so the analysis gets the periods oldest
    // first: 2024年, 2023年, 2022年 on the form become 2022年, 2023年, 2024年.
    TEproj periods;
    for (int i = lsbox->count() - 1; i >= 0; --i)
        periods << lsbox->item(i)->text();

    RunGuarded(this, [&] {
        TAnalysisContext &ctx = analysisContext();
        // The report's file name names the period analysed.
        ctx.PeriodLabels[0] = lsbox->item(0)->text();
        const TPriceQuantitySource &source = PriceQuantitySources[tableIndex()];
        const TPqChoices &chosen = pqChoices();
        // The earlier period (entry 1) goes before the later one (entry 0), and the quantity
        // formula (Edit2) before the price formula (Edit1). Each pair has one type, so the
        // compiler would not notice a swap.
        TEAnalyse analysis(ctx.CurCorpCode, lsbox->item(1)->text(), lsbox->item(0)->text(),
                           QString::fromLatin1(source.ValueTable), products, Edit2->text(), Edit1->text(), chosen.Unit,
                           ctx);
        analysis.SetTotalItemName(chosen.Total);
        analysis.SetQuantityItemName(chosen.Quantity);
        analysis.SetPriceItemName(chosen.Price);
        // The labels come from the visible edits and may differ from the property names set just
        // above.
        analysis.SetTotalLabel(Edit3->text().trimmed());
        analysis.SetQuantityLabel(Edit5->text().trimmed());
        analysis.SetPriceLabel(Edit4->text().trimmed());
        analysis.SetUnitText(chosen.Unit);
        analysis.SetCompanyName(ctx.CurCorpName);
        analysis.SetCompanyCode(ctx.CurCorpCode);
        analysis.SetQuantitiesAdditive(m_additivity->checkedId() == 0);
        analysis.SetPeriods(periods);

        TWordWriterSettings settings;
        settings.Soft = Office.Soft;
        settings.Word = Office.Word;
        settings.ShowMessage = [this](const QString &Text, const QString &Caption) {
            platform::showMessage(Text, Caption, MsgIcon::Question, MsgButton::Ok, MsgButton::Ok, this);
        };
        TOutputWord word(settings);
        // Without an office suite the writer has said so and writes nothing.
        if (!word.HasApplication())
            return;
        // The report is written while word is still in scope; the result of WriteReport is what
        // gets shown.
        ShowExportedFile(analysis.WriteReport(word), this);
    });
}
