/*
 * Lets the user tick companies, years, periods and indicators and shows them side by side in a
 * grid and a chart. Most changes of the ticks end in LoadCompanyData, which turns them into period
 * labels, writes a data snapshot when the last one does not cover the companies, and then presses
 * two hidden buttons: one computes the grid, the next draws the chart. That order matters, because
 * the grid reads the snapshot and the chart reuses the cells the grid computed. Sorting, filtering
 * and the document export work on the grid kept in m_grid. What was read from a snapshot is kept
 * beside it and dropped as soon as a new snapshot is written.
 */
#include "comparison_dialog.h"

#include "comparison_chart_window.h"

#include "analysis/indicator_formula.h"
#include "analysis/statement_snapshot.h"
#include "comparison/comparison_export.h"
#include "dataset/dataset.h"
#include "indicators/forms/form_controls.h"
#include "indicators/forms/indicator_exports.h"
#include "indicators/forms/indicator_pages.h"
#include "indicators/indicator_values.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "platform/home_folder.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/work_progress.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

using platform::MsgButton;
using platform::MsgIcon;

// The period boxes chk1 .. chk19 with their captions (the designer's numbering), in calendar
// order: the order they are shown and read in.
const struct {
    // Becomes part of the object name and has no bearing on the position: {6, "02月"} stands at
    // index 4 and is named chk6. The constructor places the boxes by index, so moving an entry can
    // put it into another group.
    int Number;
    const char *Caption;
} kPeriodBoxes[19] = {{1, "年终"},   {2, "上半年"},  {3, "下半年"},  {4, "01月"},    {6, "02月"},
                      {5, "03月"},   {14, "04月"},   {7, "05月"},    {8, "06月"},    {12, "07月"},
                      {13, "08月"},  {9, "09月"},    {10, "10月"},   {11, "11月"},   {15, "12月"},
                      {16, "01季度"}, {18, "02季度"}, {17, "03季度"}, {19, "04季度"}};

// Where sorting and filtering act; kept between computations and uses of the form.
TSortTarget &comparisonSortTarget()
{
    // A static local is one object for the whole process, not one per dialog. cellSelected writes
    // it; sortClicked and filterClicked read it.
    static TSortTarget target;
    return target;
}

// The strip starts at x = 640, so the chart panel runs from 654 to 1199 and stays inside the fixed
// width of 1240.
constexpr int kChartAreaWidth = 545;
constexpr int kChartStripWidth = 14;

} // namespace

ComparisonDialog::ComparisonDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form24"));
    setWindowTitle(QStringLiteral("企业间比较"));
    setFixedSize(1240, 720);

    // Companies, years and periods.
    auto *companies = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("公司"), 8, 8, 200, 200);
    ListBox1 = new QListWidget(companies);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(6, 18, 188, 176);
    auto *years = MakeControl<QGroupBox>(this, "GroupBox2", QStringLiteral("年份"), 8, 212, 200, 108);
    cybox = new QListWidget(years);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->setGeometry(6, 18, 188, 84);
    // Icon mode with wrapping lays the years out in cells of 88 by 20, several to a row, instead
    // of one per line.
    cybox->setViewMode(QListView::IconMode);
    cybox->setFlow(QListView::LeftToRight);
    cybox->setWrapping(true);
    cybox->setGridSize(QSize(88, 20));

    auto *yearGroup = MakeControl<QGroupBox>(this, "GroupBox3", QStringLiteral("年度"), 8, 324, 64, 44);
    auto *halfGroup = MakeControl<QGroupBox>(this, "GroupBox4", QStringLiteral("中期"), 76, 324, 132, 44);
    auto *monthGroup = MakeControl<QGroupBox>(this, "GroupBox5", QStringLiteral("月份"), 8, 372, 200, 108);
    auto *quarterGroup = MakeControl<QGroupBox>(this, "GroupBox6", QStringLiteral("季度"), 8, 484, 200, 68);
    // The index picks the group: 0 the year, 1 to 2 the halves, 3 to 14 the months, 15 to 18 the
    // quarters. i is the place within the group. For at = 7 (05月), i is 4; with three columns of
    // 64 that is column 1, row 1, so x = 4 + 64 = 68 and y = 18 + 22 = 40.
    for (int at = 0; at < 19; ++at) {
        QWidget *group = at == 0 ? yearGroup : at <= 2 ? halfGroup : at <= 14 ? monthGroup : quarterGroup;
        const int i = at == 0 ? 0 : at <= 2 ? at - 1 : at <= 14 ? at - 3 : at - 15;
        const int columns = at <= 2 ? 2 : at <= 14 ? 3 : 2; // months: four rows of three, uncut
        const int width = at == 0 ? 56 : at <= 2 ? 62 : at <= 14 ? 64 : 90;
        // The Latin-1 bytes of the name live only until the end of this statement, so the pointer
        // is good during the call and not after it.
        auto *box = MakeControl<QCheckBox>(group, QStringLiteral("chk%1").arg(kPeriodBoxes[at].Number).toLatin1().constData(),
                                           QString::fromUtf8(kPeriodBoxes[at].Caption), 4 + (i % columns) * width,
                                           18 + (i / columns) * 22, width, 20);
        // Appended in table order, which is why tickedCaptions returns the captions in calendar
        // order without sorting.
        periodBoxes << box;
        // clicked, unlike toggled, is not emitted by setChecked. periodBoxClicked can therefore
        // take a tick back without being called again.
        connect(box, &QCheckBox::clicked, this, [this, box] { periodBoxClicked(box); });
    }
    // One period is ticked from the start, so the user need not pick one before the first
    // comparison.
    periodBoxes[0]->setChecked(true);

    // Catalogues and the chosen indicators.
    pgc_choose = new QTabWidget(this);
    pgc_choose->setObjectName(QStringLiteral("pgc_choose"));
    pgc_choose->setGeometry(214, 8, 230, 330);
    // The order of the pages matters: pageChanged treats the first two as formula pages and the
    // later ones as statement pages.
    tw_yunsuan = AddIndicatorPage(pgc_choose, "TabSheet1", QStringLiteral("常用指标"), "tw_yunsuan",
                                  QStringLiteral("yunsuan"), IndicatorRows(QStringLiteral("yunsuan")));
    tw_zidingy = AddIndicatorPage(pgc_choose, "TabSheet2", QStringLiteral("自定义指标"), "tw_zidingy",
                                  QStringLiteral("ZiDingY"), IndicatorRows(QStringLiteral("ZiDingY")));
    Tw_lir = AddIndicatorPage(pgc_choose, "TabSheet3", QStringLiteral("利润表"), "Tw_lir", QStringLiteral("lir"),
                              StatementRows(QStringLiteral("lir")));
    tw_zich = AddIndicatorPage(pgc_choose, "TabSheet4", QStringLiteral("资产表"), "tw_zich", QStringLiteral("zich"),
                               StatementRows(QStringLiteral("zich")));
    tw_xianj = AddIndicatorPage(pgc_choose, "TabSheet5", QStringLiteral("现金流量表"), "tw_xianj",
                                QStringLiteral("xianj"), StatementRows(QStringLiteral("xianj")));
    // A single action serves several widgets. It needs no sender, because addAllClicked looks up
    // the tree of the current page itself.
    auto *addAll = new QAction(QStringLiteral("增加全部"), this);
    addAll->setObjectName(QStringLiteral("N1"));
    connect(addAll, &QAction::triggered, this, &ComparisonDialog::addAllClicked);
    for (QWidget *w : {static_cast<QWidget *>(pgc_choose), static_cast<QWidget *>(tw_yunsuan),
                       static_cast<QWidget *>(Tw_lir), static_cast<QWidget *>(tw_zich), static_cast<QWidget *>(tw_xianj)}) {
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
        w->addAction(addAll);
    }
    for (QTreeWidget *tree : {tw_yunsuan, tw_zidingy, Tw_lir, tw_zich, tw_xianj})
        connect(tree, &QTreeWidget::itemDoubleClicked, this,
                [this, tree](QTreeWidgetItem *node) { catalogueDoubleClicked(tree, node); });
    // Only the trees of formula indicators show a formula as a hint; rows of the statements have
    // none.
    for (QTreeWidget *tree : {tw_yunsuan, tw_zidingy})
        connect(tree, &QTreeWidget::itemPressed, this,
                [this, tree](QTreeWidgetItem *node) { formulaNodePressed(tree, node); });
    connect(pgc_choose, &QTabWidget::currentChanged, this, &ComparisonDialog::pageChanged);

    auto *selectAll = MakeControl<QPushButton>(this, "btnButton1", QStringLiteral("全选"), 214, 342, 70, 26);
    auto *clear = MakeControl<QPushButton>(this, "btnButton2", QStringLiteral("清除"), 290, 342, 70, 26);
    connect(selectAll, &QPushButton::clicked, this, &ComparisonDialog::addAllClicked);
    connect(clear, &QPushButton::clicked, this, &ComparisonDialog::clearClicked);
    chk_flag = MakeControl<QCheckBox>(this, "chk_flag", QStringLiteral("显示公式提示"), 214, 372, 120, 22);
    chk_flag->setChecked(true);
    // The two mode buttons need a parent of their own: radio buttons with the same parent exclude
    // one another, and the sort buttons further down must stay independent of them. The widget
    // covers the same place as chk_flag, and pageChanged shows one of the two.
    auto *modes = new QWidget(this);
    modes->setGeometry(214, 372, 230, 24);
    radiobutton3 = MakeControl<QRadioButton>(modes, "radiobutton3", QStringLiteral("百分比"), 0, 2, 80, 20);
    radiobutton4 = MakeControl<QRadioButton>(modes, "radiobutton4", QStringLiteral("增长率"), 90, 2, 80, 20);
    radiobutton3->setChecked(true);
    modes->hide();
    connect(radiobutton3, &QRadioButton::clicked, this, [this] { modeClicked(radiobutton3); });
    connect(radiobutton4, &QRadioButton::clicked, this, [this] { modeClicked(radiobutton4); });

    Tw_source = new QTreeWidget(this);
    Tw_source->setObjectName(QStringLiteral("Tw_source"));
    Tw_source->setHeaderHidden(true);
    Tw_source->setGeometry(214, 400, 230, 150);
    connect(Tw_source, &QTreeWidget::itemDoubleClicked, this, &ComparisonDialog::sourceDoubleClicked);

    // Schemes.
    MakeControl<QLabel>(this, "txt3", QStringLiteral("模板名称"), 450, 8, 60, 22);
    edit3 = MakeControl<QLineEdit>(this, "edit3", QString(), 512, 8, 120, 22);
    SpeedButton1 = MakeControl<QPushButton>(this, "SpeedButton1", QStringLiteral("添加"), 450, 34, 88, 24);
    SpeedButton2 = MakeControl<QPushButton>(this, "SpeedButton2", QStringLiteral("删除"), 544, 34, 88, 24);
    RadioGroup2 = MakeControl<QGroupBox>(this, "RadioGroup2", QStringLiteral("模板列表"), 450, 62, 182, 130);
    new QGridLayout(RadioGroup2);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { saveSchemeClicked(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { deleteSchemeClicked(); }); });

    // The grid and its sorting and filter bar.
    label1 = MakeControl<QLabel>(this, "label1", QStringLiteral("指标排序:"), 450, 198, 180, 22);
    auto *sortButtons = new QWidget(this);
    sortButtons->setGeometry(450, 222, 182, 24);
    // Neither direction is ticked at first, so a click on a cell only picks the sort target until
    // the user has chosen a direction.
    radiobutton1 = MakeControl<QRadioButton>(sortButtons, "radiobutton1", QStringLiteral("升序"), 0, 2, 60, 20);
    radiobutton2 = MakeControl<QRadioButton>(sortButtons, "radiobutton2", QStringLiteral("降序"), 70, 2, 60, 20);
    connect(radiobutton1, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { sortClicked(false); }); });
    connect(radiobutton2, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { sortClicked(true); }); });
    MakeControl<QLabel>(this, "lbl2", QStringLiteral("按条件："), 450, 250, 60, 22);
    combobox1 = new QComboBox(this);
    combobox1->setObjectName(QStringLiteral("combobox1"));
    combobox1->setGeometry(512, 250, 50, 22);
    combobox1->addItems({QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<")});
    // No condition is preselected; the user has to choose one before filtering.
    combobox1->setCurrentIndex(-1);
    edit1 = MakeControl<QLineEdit>(this, "edit1", QString(), 566, 250, 66, 22);
    edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), edit1));
    btnButton10 = MakeControl<QPushButton>(this, "btnButton10", QStringLiteral("过滤"), 450, 276, 70, 26);
    connect(btnButton10, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { filterClicked(); }); });

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 558, 624, 150);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid brings its own headings in row 0 and column 0, so those of the widget would only
    // repeat numbers.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *up = new QAction(QStringLiteral("升序"), StringGrid1);
    up->setObjectName(QStringLiteral("N2"));
    auto *down = new QAction(QStringLiteral("降序"), StringGrid1);
    down->setObjectName(QStringLiteral("N3"));
    StringGrid1->addActions({up, down});
    connect(up, &QAction::triggered, this, [this] { RunGuarded(this, [this] { sortClicked(false); }); });
    connect(down, &QAction::triggered, this, [this] { RunGuarded(this, [this] { sortClicked(true); }); });
    // Guarded like the buttons, since a click on a cell may sort and redraw the whole grid.
    connect(StringGrid1, &QTableWidget::cellClicked, this,
            [this](int r, int c) { RunGuarded(this, [this, r, c] { cellSelected(r, c); }); });

    btn3 = MakeControl<QPushButton>(this, "btn3", QStringLiteral("查看图表"), 450, 320, 88, 28);
    btn2 = MakeControl<QPushButton>(this, "btn2", QStringLiteral("导出图表"), 544, 320, 88, 28);
    Button5 = MakeControl<QPushButton>(this, "Button5", QStringLiteral("返    回"), 544, 520, 88, 28);
    connect(btn3, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { LoadCompanyData(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { exportClicked(); }); });
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);

    // The chart area on the right.
    btn1 = MakeControl<QPushButton>(this, "btn1", QStringLiteral(">"), 640, 8, kChartStripWidth, 700);
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setGeometry(640 + kChartStripWidth, 8, kChartAreaWidth, 700);
    connect(btn1, &QPushButton::clicked, this, &ComparisonDialog::chartAreaClicked);

    // Hidden state.
    lsbox = new QListWidget(this);
    lsbox->setObjectName(QStringLiteral("lsbox"));
    lsbox->hide();
    // Not shown to the user; computeGrid finds its two buttons by object name, so the names must
    // not change.
    RadioGroup1 = MakeControl<QGroupBox>(this, "RadioGroup1", QStringLiteral("比较类型"), 0, 0, 10, 10);
    auto *single = MakeControl<QRadioButton>(RadioGroup1, "RadioGroup1_0", QStringLiteral("企业间单期多指标比较"), 0, 0, 10, 10);
    MakeControl<QRadioButton>(RadioGroup1, "RadioGroup1_1", QStringLiteral("企业间多期多指标比较"), 0, 10, 10, 10);
    single->setChecked(true);
    RadioGroup1->hide();
    // These two stay hidden and are pressed from code. click() works on a hidden button as long as
    // it is enabled, and it returns only when the connected handler has run, so a press of Button6
    // followed by one of Button7 keeps the grid before the chart.
    Button6 = MakeControl<QPushButton>(this, "Button6", QStringLiteral("查看指标"), 0, 0, 10, 10);
    Button7 = MakeControl<QPushButton>(this, "Button7", QStringLiteral("查看视图"), 0, 0, 10, 10);
    Button6->hide();
    Button7->hide();
    connect(Button6, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { computeGrid(); }); });
    connect(Button7, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { showChartClicked(); }); });

    // The companies of the company cache.
    const QString corps = CorpsCachePath();
    if (QFileInfo::exists(corps)) {
        const dataset::DataSet d = dataset::DataSet::loadFromFile(corps);
        for (int r = 0; r < d.rowCount(); ++r) {
            auto *item = new QListWidgetItem(d.asString(r, QStringLiteral("CorpName")), ListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // CompanyCodes runs parallel to the rows of ListBox1: row i of the list has code i.
            // Other methods rely on this, so the list must not be sorted or changed without its
            // codes.
            CompanyCodes << d.asString(r, QStringLiteral("corpcode"));
        }
    }
    // Connected after the list is filled, because setting flags and check states emits itemChanged
    // as well and would start a load for each company.
    connect(ListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { RunGuarded(this, [this, item] { companyClicked(item); }); });
    connect(cybox, &QListWidget::itemChanged, this, [this] { RunGuarded(this, [this] { LoadCompanyData(); }); });
    pgc_choose->setCurrentIndex(0);
    // Page 0 is already current, so setCurrentIndex emits nothing and the visibility of the
    // controls has to be set by hand.
    pageChanged();
}

ComparisonDialog::~ComparisonDialog() = default;

void ComparisonDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read at every show, not just once in the constructor, so that a scheme file changed in the
    // meantime is picked up. The buttons are rebuilt, so no scheme is ticked afterwards.
    LoadSchemes();
}

// Returns the companies in the order of the list, not in the order they were ticked. The number of
// entries is also what splits a grid of several periods into blocks.
QList<TComparisonCompany> ComparisonDialog::tickedCompanies() const
{
    QList<TComparisonCompany> out;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->checkState() == Qt::Checked)
            out << TComparisonCompany{CompanyCodes.value(i), ListBox1->item(i)->text()};
    return out;
}

// Reads the labels left by the last load instead of the ticks, so callers see the periods that the
// load accepted.
QStringList ComparisonDialog::periodLabels() const
{
    QStringList labels;
    for (int i = 0; i < lsbox->count(); ++i)
        labels << lsbox->item(i)->text();
    return labels;
}

// Takes the chosen list from top to bottom; that order is the order of the indicators in the
// comparison.
QList<TComparisonIndicator> ComparisonDialog::chosenIndicators() const
{
    QList<TComparisonIndicator> out;
    for (int i = 0; i < Tw_source->topLevelItemCount(); ++i) {
        const TIndicatorRow row = IndicatorRowOf(Tw_source->topLevelItem(i));
        out << TComparisonIndicator{row.Name, row.Code, row.Tag};
    }
    return out;
}

// Asks for a period and an indicator but not for a company; computeGrid handles an empty list of
// companies on its own.
bool ComparisonDialog::validate() const
{
    return lsbox->count() > 0 && Tw_source->topLevelItemCount() > 0;
}

// Collects the state of the controls into a value of its own, so that a chart window built from it
// does not depend on later clicks.
TComparisonChoice ComparisonDialog::choice() const
{
    TComparisonChoice c;
    c.Companies = tickedCompanies();
    for (const QString &label : periodLabels())
        c.Periods << ComparisonPeriodOf(label);
    c.Indicators = chosenIndicators();
    c.PercentChosen = radiobutton3->isChecked();
    return c;
}

// Updates the common years after a tick and reloads. With an item it adjusts by that one company;
// with null it counts the ticked companies afresh. The list of years is rebuilt in both cases.
void ComparisonDialog::companyClicked(QListWidgetItem *Item)
{
    if (Item) {
        // One tick changes one company: the years follow it without a pass over the whole list.
        const QString code = CompanyCodes.value(ListBox1->row(Item));
        const bool ticked = Item->checkState() == Qt::Checked;
        // itemChanged reports more than ticks, so the new state is compared with the remembered
        // one. Without this a company could join or leave the common years twice.
        if (ticked != m_tickedItems.contains(Item)) {
            if (ticked) {
                if (!m_yearsReadAhead) {
                    // Ticking many companies then costs one query, not one each.
                    m_commonYears.ReadAhead(CompanyCodes);
                    // Set after the call, so a read that throws is tried again with the next tick.
                    m_yearsReadAhead = true;
                }
                m_tickedItems.insert(Item);
                m_commonYears.Join(code);
            } else {
                m_tickedItems.remove(Item);
                m_commonYears.Leave(code);
            }
        }
    } else {
        syncTickedCompanies();
    }
    {
        // The years still common keep their ticks, so that the comparison follows the companies.
        QSet<QString> ticked;
        // The texts compared carry the suffix on both sides, "2023年" with "2023年", so a year keeps
        // its tick if it comes back under the same text.
        for (int i = 0; i < cybox->count(); ++i)
            if (cybox->item(i)->checkState() == Qt::Checked)
                ticked.insert(cybox->item(i)->text());
        // Setting flags and check states below would emit itemChanged and start a load for every
        // year added. The block ends with the scope, and one load follows it.
        const QSignalBlocker blocker(cybox);
        cybox->clear();
        for (const QString &year : m_commonYears.Years()) {
            auto *item = new QListWidgetItem(year + QStringLiteral("年"), cybox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(ticked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    LoadCompanyData();
}

// Rebuilds the remembered ticks and the common years from the list itself. It is needed whenever
// ticks were changed with signals blocked, as filterClicked does, because companyClicked has not
// seen those changes.
void ComparisonDialog::syncTickedCompanies()
{
    m_tickedItems.clear();
    QStringList codes;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->checkState() == Qt::Checked) {
            m_tickedItems.insert(ListBox1->item(i));
            codes << CompanyCodes.value(i);
        }
    m_commonYears.SetCompanies(codes);
}

QStringList ComparisonDialog::tickedCaptions() const
{
    QStringList captions;
    for (QCheckBox *box : periodBoxes)
        if (box->isChecked())
            captions << box->text();
    return captions;
}

// Checks the limit before any work starts. The box has already changed when this runs, so the
// labels are counted with its new state; unticking skips the check, as it cannot add a period.
void ComparisonDialog::periodBoxClicked(QCheckBox *Box)
{
    QStringList years;
    for (int i = 0; i < cybox->count(); ++i)
        if (cybox->item(i)->checkState() == Qt::Checked)
            years << cybox->item(i)->text();
    if (Box->isChecked() && ComparisonPeriodLabels(years, tickedCaptions()).size() > MaxComparisonPeriods) {
        Box->setChecked(false);
        platform::showMessage(QStringLiteral("一次最多比较16个时期，请减少年份或期间。"), QStringLiteral("提示窗"),
                              MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    RunGuarded(this, [this] { LoadCompanyData(); });
}

// The central step behind most controls: it settles the periods, makes sure the snapshot covers
// the companies, then has the grid and the chart made. It may be called at any time; with no year
// or no company it clears what is shown instead.
void ComparisonDialog::LoadCompanyData()
{
    QStringList years;
    QListWidgetItem *lastTicked = nullptr;
    for (int i = 0; i < cybox->count(); ++i)
        if (cybox->item(i)->checkState() == Qt::Checked)
            years << cybox->item(i)->text();
    const QStringList labels = ComparisonPeriodLabels(years, tickedCaptions());
    if (labels.size() > MaxComparisonPeriods) {
        // The year just ticked is taken back.
        for (int i = cybox->count() - 1; i >= 0 && !lastTicked; --i)
            if (cybox->item(i)->checkState() == Qt::Checked && cybox->item(i) == cybox->currentItem())
                lastTicked = cybox->item(i);
        // Taking a tick back would otherwise emit itemChanged and run this method again from
        // within itself.
        const QSignalBlocker blocker(cybox);
        // The current item is normally the year just clicked. If it is not ticked, the last ticked
        // year in the list gives way instead.
        if (lastTicked)
            lastTicked->setCheckState(Qt::Unchecked);
        else
            for (int i = cybox->count() - 1; i >= 0; --i)
                if (cybox->item(i)->checkState() == Qt::Checked) {
                    cybox->item(i)->setCheckState(Qt::Unchecked);
                    break;
                }
        platform::showMessage(QStringLiteral("一次最多比较16个时期，请减少年份或期间。"), QStringLiteral("提示窗"),
                              MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        // Starts over with one year less. If there are still too many periods, the next pass takes
        // back another, so the message can appear more than once.
        LoadCompanyData();
        return;
    }
    // Must come before validate and computeGrid, which take the periods from this list.
    lsbox->clear();
    lsbox->addItems(labels);
    QStringList codes;
    if (!years.isEmpty()) // without a year the companies are not read: ticking many stays cheap
        for (const TComparisonCompany &c : tickedCompanies())
            codes << c.Code;
    if (years.isEmpty() || codes.isEmpty()) {
        // Nothing left to compare: no figures of companies or years no longer ticked stay shown.
        if (m_grid.RowCount() > 0 || m_chart) {
            // Only the results are dropped. The snapshot and what was read from it stay, so
            // ticking the same year again needs no new query.
            m_grid = TComparisonGrid{};
            m_cells.reset();
            showGrid();
            delete m_chart;
        }
        return;
    }
    // A thousand companies take seconds: the wait cursor and the progress window from the first on.
    WorkProgress progress(QStringLiteral("正在计算企业间比较，请稍候..."));
    // Points to a local object, so it must be cleared before that object goes. The guard does this
    // on every way out, exceptions included, as it is declared later and hence destroyed first.
    m_progress = &progress;
    const auto done = qScopeGuard([this] { m_progress = nullptr; });
    // The snapshot written here holds every year of its companies: a year or a period ticked, or a
    // company left out, needs no new one.
    QStringList companies = codes;
    // std::includes needs both ranges sorted, and m_snapshotCompanies is stored from this sorted
    // copy. With a snapshot of A, B and C, choosing A and C needs nothing new; choosing A and D
    // writes one for these two.
    companies.sort();
    if (!std::includes(m_snapshotCompanies.cbegin(), m_snapshotCompanies.cend(), companies.cbegin(), companies.cend())) {
        // Cleared before the write and set again after it: if CacheSnapshot throws, the next load
        // does not take the snapshot for complete. The gaps and formula items belong to the old
        // snapshot and go with it.
        m_snapshotCompanies.clear();
        m_gaps.reset();
        m_items.reset();
        CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, false), codes);
        m_snapshotCompanies = companies;
        // Which periods hold figures is learnt from the rows just read, not read again per year.
        m_gaps = std::make_shared<statements::TPeriodGaps>();
        m_gaps->TakeFromSnapshot(codes);
    }
    // Checked only now, so that the snapshot is ready when an indicator is added later.
    if (!validate())
        return;
    // Runs computeGrid to its end before going on; the chart made below takes its values from
    // m_cells, which is filled there.
    Button6->click();
    progress.Step(1, 1); // the chart, the last step
    Button7->click();
    // A chart drawn while the panel is folded away would go unseen, so the panel is opened.
    if (btn1->text() == u"<")
        chartAreaClicked();
}

void ComparisonDialog::computeGrid()
{
    // Tells exportClicked that a computation has been asked for, so that it does not start one
    // itself.
    ComparisonViewed = true;
    RadioGroup1->findChild<QRadioButton *>(lsbox->count() == 1 ? QStringLiteral("RadioGroup1_0")
                                                                : QStringLiteral("RadioGroup1_1"))
        ->setChecked(true);
    if (!validate())
        return;
    const TComparisonChoice c = choice();
    // validate lets this case pass, so the grid is emptied here instead of being computed for
    // nobody.
    if (c.Companies.isEmpty()) {
        m_grid = TComparisonGrid{};
        showGrid();
        return;
    }
    // A grid of the same snapshot reads only the periods the ones before it did not.
    if (!m_gaps)
        m_gaps = std::make_shared<statements::TPeriodGaps>();
    // Made anew for each computation, as it is tied to the periods chosen; the gaps and items
    // given along outlive it. It is shared because the chart keeps a reference to it too.
    m_cells = std::make_shared<TComparisonCells>(c.Periods, analysisContext(), m_gaps);
    // And the items of its formulas, read by the grids before of the same companies.
    if (!m_items)
        m_items = std::make_shared<TFormulaItemsRead>();
    // The snapshot before, the chart after: two steps more than the grid's rows.
    m_grid = ComputeComparisonGrid(
        c, analysisContext(), m_cells.get(),
        [this](int Done, int Total) {
            // With a total of 10 rows, 4 done is shown as step 5 of 12. There is no window when
            // the grid is computed outside a load, for example by the filter or the export.
            if (m_progress)
                m_progress->Step(Done + 1, Total + 2);
        },
        m_items);
    showGrid();
}

// Builds the table afresh from m_grid after each computation, sort or reset. The table owns its
// items, so clearing it deletes those of the grid before.
void ComparisonDialog::showGrid()
{
    StringGrid1->clearContents();
    StringGrid1->setRowCount(m_grid.RowCount());
    StringGrid1->setColumnCount(m_grid.ColumnCount());
    for (int r = 0; r < m_grid.RowCount(); ++r)
        for (int c = 0; c < m_grid.ColumnCount(); ++c) {
            auto *item = new QTableWidgetItem(m_grid.Cell(r, c));
            // Row 0 and column 0 hold headings and keep the default alignment; the rest is aligned
            // right.
            if (r > 0 && c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StringGrid1->setItem(r, c, item);
        }
    StringGrid1->resizeColumnToContents(0);
}

void ComparisonDialog::showChartClicked()
{
    if (!validate())
        return;
    // Each view replaces the chart window of the one before.
    delete m_chart;
    m_chart = new ComparisonChartWindow(choice(), pnl1);
    // The lambda holds its own shared pointer, so the cells live as long as the chart needs them,
    // even after m_cells has been replaced or reset.
    if (m_cells)
        // The chart shows the cells the grid has just computed.
        m_chart->charts().SetCellText([cells = m_cells](const TComparisonIndicator &I, const QString &Co,
                                                        const QList<TComparisonPeriod> &P, int K, TComparisonMode M) {
            return cells->Text(I, Co, P, K, M);
        });
    m_chart->setGeometry(0, 0, kChartAreaWidth, pnl1->height());
    m_chart->show();
    // Comes last, because drawing needs the source of the values to be in place.
    m_chart->Rebuild();
}

// Appends an indicator to the chosen list and stores its code and kind on the node, where
// chosenIndicators reads them back. The duplicate check goes by caption alone: an entry with the
// same caption but another code is left out as well.
void ComparisonDialog::addSourceNode(const QString &Caption, const QString &Code, const QString &Kind, bool CheckDuplicate)
{
    if (CheckDuplicate)
        for (int i = 0; i < Tw_source->topLevelItemCount(); ++i)
            if (Tw_source->topLevelItem(i)->text(0) == Caption)
                return;
    auto *node = new QTreeWidgetItem(Tw_source, {Caption});
    node->setData(0, IndicatorCodeRole, Code);
    node->setData(0, IndicatorTagRole, Kind);
}

void ComparisonDialog::catalogueDoubleClicked(QTreeWidget *Tree, QTreeWidgetItem *Node)
{
    Q_UNUSED(Tree);
    const TIndicatorRow row = IndicatorRowOf(Node);
    addSourceNode(row.Name, row.Code, row.Tag, true);
}

// Relies on each page holding one tree, as findChild returns the first it meets. Null if there is
// no current page.
QTreeWidget *ComparisonDialog::activeTree() const
{
    const QWidget *page = pgc_choose->currentWidget();
    return page ? page->findChild<QTreeWidget *>() : nullptr;
}

void ComparisonDialog::addAllClicked()
{
    QTreeWidget *tree = activeTree();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        const TIndicatorRow row = IndicatorRowOf(tree->topLevelItem(i));
        // Added without the duplicate check, so rows that are already chosen are appended again.
        addSourceNode(row.Name, row.Code, row.Tag, false);
    }
}

void ComparisonDialog::clearClicked()
{
    Tw_source->clear();
}

void ComparisonDialog::sourceDoubleClicked(QTreeWidgetItem *Node)
{
    // Deleting an item also takes it out of its tree, so no further call is needed.
    delete Node;
}

void ComparisonDialog::pageChanged()
{
    const int page = pgc_choose->currentIndex();
    // Pages 0 and 1 hold formula indicators, which offer the hint; the statement pages offer
    // percent or growth in the same place.
    const bool formulas = page <= 1;
    radiobutton3->parentWidget()->setVisible(!formulas);
    chk_flag->setVisible(formulas);
}

void ComparisonDialog::formulaNodePressed(QTreeWidget *Tree, QTreeWidgetItem *Node)
{
    if (!chk_flag->isChecked()) {
        // Removes the hint of an earlier press, which would otherwise go on showing.
        Tree->setToolTip(QString());
        return;
    }
    const TIndicatorRow row = IndicatorRowOf(Node);
    try {
        // The hint belongs to the whole tree, not to the node, so each press replaces it. If the
        // formula cannot be put into words, the hint is emptied rather than left showing another
        // indicator's formula.
        Tree->setToolTip(IndicatorHint(row.Tag, row.Code));
    } catch (const std::exception &) {
        Tree->setToolTip(QString());
    }
    Tree->setCurrentItem(Node);
}

// Reloads because choice reads the mode from radiobutton3 and the figures depend on it. setChecked
// emits no clicked, so this does not call itself.
void ComparisonDialog::modeClicked(QRadioButton *Button)
{
    (Button == radiobutton3 ? radiobutton4 : radiobutton3)->setChecked(false);
    Button->setChecked(true);
    RunGuarded(this, [this] { LoadCompanyData(); });
}

// Makes the clicked cell the target of sorting and filtering, names it in the label and sorts at
// once if a direction is already ticked.
void ComparisonDialog::cellSelected(int Row, int Column)
{
    const int C = int(tickedCompanies().size());
    const int layout = lsbox->count() == 1 ? 0 : 1;
    TSortTarget &target = comparisonSortTarget();
    target = SortTargetOf(layout, Row, Column, C);
    if (layout == 1) {
        // Below the heading row each indicator takes C rows, one per company. With C = 3, rows 1
        // to 3 give (3 + 2) / 3 = 1 at most, and row 4 gives 6 / 3 = 2. The heading row counts as
        // row 1, and without companies the block is 1.
        const int block = C > 0 ? (std::max(Row, 1) + C - 1) / C : 1;
        label1->setText(chosenIndicators().value(block - 1).Name);
    } else {
        label1->setText(m_grid.Cell(0, target.Column));
    }
    if (radiobutton1->isChecked())
        sortClicked(false);
    else if (radiobutton2->isChecked())
        sortClicked(true);
}

// The menu and cellSelected call this as well as the radio buttons, so it ticks the direction
// itself; the next click on a cell then sorts the same way.
void ComparisonDialog::sortClicked(bool Descending)
{
    (Descending ? radiobutton2 : radiobutton1)->setChecked(true);
    if (m_grid.RowCount() == 0)
        return;
    // Reorders m_grid itself, not just the view, so an export afterwards has the sorted order. The
    // chart is not redrawn.
    SortComparisonGrid(m_grid, comparisonSortTarget(), int(tickedCompanies().size()), Descending);
    showGrid();
}

void ComparisonDialog::filterClicked()
{
    const auto refuse = [this] {
        platform::showMessage(QStringLiteral("请选择要比较的指标,并输入过滤的条件！"), QStringLiteral("提示窗"),
                              MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
    };
    // An empty or malformed limit leaves ok false and is refused together with an empty grid.
    bool ok = false;
    const double x = edit1->text().toDouble(&ok);
    if (!ok || m_grid.RowCount() == 0) {
        refuse();
        return;
    }
    // A copy, so that moving the column for the filter leaves the target of the sorting as it was.
    // With several periods a target in column 0 or 1 becomes 2; with one period, column 0 becomes
    // 1.
    TSortTarget target = comparisonSortTarget();
    if (m_grid.Layout == 1 && target.Column < 2)
        target.Column = 2;
    if (m_grid.Layout == 0 && target.Column < 1)
        target.Column = 1;
    const std::optional<QStringList> names =
        FilteredOutNames(m_grid, target, int(tickedCompanies().size()), combobox1->currentText(), x);
    // No value means that the filter could not be applied. An empty list is a valid result: nobody
    // is filtered out.
    if (!names) {
        refuse();
        return;
    }
    {
        // Otherwise each company unticked here would run companyClicked and with it a full load.
        const QSignalBlocker blocker(ListBox1);
        // An empty name is skipped because every text contains it, which would untick the whole
        // list.
        for (const QString &name : *names)
            for (int i = 0; i < ListBox1->count(); ++i)
                if (!name.isEmpty() && ListBox1->item(i)->text().contains(name))
                    ListBox1->item(i)->setCheckState(Qt::Unchecked);
    }
    // Catches up on the ticks changed while signals were blocked, before anything is computed. The
    // filter only takes companies away, so the snapshot still covers them and no load is needed.
    syncTickedCompanies();
    Button6->click();
    // The chart shows the companies the filter left, as the grid does.
    Button7->click();
}

void ComparisonDialog::LoadSchemes()
{
    for (QRadioButton *b : RadioGroup2->findChildren<QRadioButton *>())
        delete b;
    // The :: is required: inside the class, the plain name means this method and not the function
    // that reads the file. A missing file gives an empty list.
    m_schemes = QFileInfo::exists(platform::setupFilePath()) ? ::LoadSchemes(platform::setupFilePath()) : QList<TComparisonScheme>{};
    auto *grid = static_cast<QGridLayout *>(RadioGroup2->layout());
    const int columns = m_schemes.size() < 6 ? 1 : 2;
    // Rounded up, and filled column by column. Seven schemes give 2 columns and (7 + 1) / 2 = 4
    // rows, so entry 5 lands in row 1 of column 1. Up to five schemes stay in one column.
    const int rows = (int(m_schemes.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < m_schemes.size(); ++i) {
        auto *entry = new QRadioButton(m_schemes[i].Name, RadioGroup2);
        entry->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        // Carried by the button itself, so schemeChosen needs no look into m_schemes.
        entry->setProperty("schemeValue", m_schemes[i].Value);
        grid->addWidget(entry, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
        connect(entry, &QRadioButton::clicked, this, [this, entry] { RunGuarded(this, [this, entry] { schemeChosen(entry); }); });
    }
}

void ComparisonDialog::saveSchemeClicked()
{
    QStringList existing;
    for (const TComparisonScheme &s : std::as_const(m_schemes))
        existing << s.Name;
    // An empty text means that the scheme can be saved; otherwise it is the message for the user,
    // and the name stays in the box to be corrected.
    const QString problem = SchemeSaveProblem(edit3->text(), existing, Tw_source->topLevelItemCount());
    if (!problem.isEmpty()) {
        platform::showMessage(problem, QString(), MsgIcon::None, MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    SaveScheme(platform::setupFilePath(), existing, edit3->text(), chosenIndicators());
    edit3->clear();
    // Reads the file again, so the list shows what was really stored.
    LoadSchemes();
}

void ComparisonDialog::deleteSchemeClicked()
{
    {
        // Unticking the years must not start a load for each of them.
        const QSignalBlocker blocker(cybox);
        for (int i = 0; i < cybox->count(); ++i)
            cybox->item(i)->setCheckState(Qt::Unchecked);
    }
    const MsgButton answer =
        platform::showMessage(QStringLiteral("确定要删除选中的模板吗？"), QStringLiteral("信息"), MsgIcon::Question,
                              MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok, this);
    if (answer == MsgButton::Ok) {
        QStringList existing;
        for (const TComparisonScheme &s : std::as_const(m_schemes))
            existing << s.Name;
        // Radio buttons of one parent exclude one another, so at most one is ticked and the loop
        // can stop there.
        for (QRadioButton *entry : RadioGroup2->findChildren<QRadioButton *>()) {
            if (!entry->isChecked())
                continue;
            DeleteScheme(platform::setupFilePath(), existing, entry->text());
            // The scheme deleted was the last one, so the chosen indicators are emptied too.
            if (existing.size() == 1)
                Tw_source->clear();
            break;
        }
    }
    LoadSchemes();
}

// Replaces the chosen indicators by those of the scheme instead of adding to them, then recomputes
// with the companies and periods already ticked.
void ComparisonDialog::schemeChosen(QRadioButton *Entry)
{
    Tw_source->clear();
    for (const TComparisonIndicator &i : SchemeIndicators(Entry->property("schemeValue").toString()))
        addSourceNode(i.Name, i.Code, i.Kind, true);
    LoadCompanyData();
}

void ComparisonDialog::exportClicked()
{
    if (ListBox1->count() == 0) {
        platform::showMessage(QStringLiteral("请新建公司!"), QStringLiteral("信息窗"), MsgIcon::Error, MsgButton::Ok,
                              MsgButton::Ok, this);
        return;
    }
    // Gives the export a grid if none has been asked for yet. It stays empty when periods or
    // indicators are missing, which the check below catches.
    if (!ComparisonViewed)
        computeGrid();
    const QList<TComparisonCompany> companies = tickedCompanies();
    const QList<TComparisonIndicator> indicators = chosenIndicators();
    const QStringList labels = periodLabels();
    const bool several = lsbox->count() > 1;
    if ((!several && labels.isEmpty()) || m_grid.RowCount() == 0) {
        platform::showMessage(QStringLiteral("导出指标前请先查看指标"), QStringLiteral("提示窗"), MsgIcon::Error,
                              MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    TComparisonExport ex;
    ex.Grid = m_grid;
    // value(0) and the tests for empty lists supply an empty text where there is no first label,
    // company or indicator.
    ex.Titles = ComparisonTitles(several, int(companies.size()), int(indicators.size()),
                                 companies.isEmpty() ? QString() : companies[0].Name,
                                 indicators.isEmpty() ? QString() : indicators[0].Name, labels.value(0));
    ex.FormulaCount = FormulaIndicatorCount(indicators);
    if (m_chart) {
        // A three-way comparison exports one picture per part of its split, so the title of the
        // chart on screen would fit just one of them; a general heading is used instead.
        ex.ChartHeading = m_chart->threeWay() ? QStringLiteral("不同企业多时期多指标对比图") : m_chart->title();
        ex.Pictures = m_chart->exportPictures();
    }
    const std::unique_ptr<TOutputWord> writer = MakeIndicatorWriter(this);
    // Without an application to write with, the export ends here, before any document is begun.
    if (!writer->HasApplication())
        return;
    WriteComparisonDocument(*writer, ex);
    // Named after the companies compared, not after the one the tree has selected.
    QStringList names;
    for (const TComparisonCompany &c : companies)
        names << c.Name;
    SaveAndOpenIndicatorDocument(
        *writer, ComparisonDocumentName(ComparedCompaniesText(names), labels.value(0), QDateTime::currentDateTime()), this);
}

// Folds the panel away or opens it again, going by the caption of the strip. The chart window is
// only hidden with its panel and keeps its content; the form keeps its size.
void ComparisonDialog::chartAreaClicked()
{
    if (btn1->text() != u"<") {
        pnl1->hide();
        btn1->setText(QStringLiteral("<"));
    } else {
        pnl1->show();
        btn1->setText(QStringLiteral(">"));
    }
}
