/*
 * Builds the window that lists the current user's saved tables and charts, collects periods in
 * lsbox, and shows or exports the chosen entry for those periods. A click in T_Table runs through
 * tableClicked and showTable to StringGrid1; a click in T_Chart runs through chartClicked and
 * showChart to a picture in Chart1. Entries that IsFactorNode accepts branch off to showFactor,
 * which feeds the same grids and picture. m_chartShown remembers which tree was clicked last and
 * decides what applyLook redraws and exportClicked writes. prepareTablePeriods has to run before
 * the analysis context is read, because the periods live in the list until then.
 */
#include "viewer_dialog.h"

#include "designer_common.h"
#include "form_controls.h"

#include "exhibits/chart_request.h"
#include "factor/factor_analysis.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Each tree row carries its key and code in two data roles of column 0, so nodeOf can rebuild a
// node from the row alone, without a parallel list that would have to be kept in step.
constexpr int kViewerKeyRole = Qt::UserRole;
constexpr int kViewerCodeRole = Qt::UserRole + 1;

void viewerHint(const QString &Text, QWidget *Parent)
{
    platform::showMessage(Text, QStringLiteral("指示窗"), platform::MsgIcon::Error, platform::MsgButton::Ok,
                          platform::MsgButton::Ok, Parent);
}

// Replaces the whole content, so ticks made earlier are lost and each refill starts with nothing
// ticked.
void viewerChecks(QListWidget *List, const QStringList &Entries)
{
    List->clear();
    for (const QString &e : Entries) {
        // Passing the list as parent both appends the item and hands its ownership to the list; no
        // addItem call is needed.
        auto *item = new QListWidgetItem(e, List);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws the check box only once a check state is set; the checkable flag by itself
        // leaves a plain text row.
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the texts in list order, whatever order the user ticked them in, and an empty list when
// nothing is ticked.
QStringList viewerTicked(const QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            out << List->item(i)->text();
    return out;
}

QTreeWidget *viewerTree(QWidget *Parent, const char *Name, int X, int Y, int W, int H)
{
    auto *tree = new QTreeWidget(Parent);
    tree->setObjectName(QLatin1String(Name));
    tree->setHeaderHidden(true);
    tree->setGeometry(X, Y, W, H);
    return tree;
}

} // namespace

// Creates the widgets for all three modes and then hides what the mode does not use, so the
// handlers can touch both trees and both grids without asking which mode is active. Any Mode other
// than 图展现 and 表展现 gets the combined layout and the title 图表展现.
ViewerDialog::ViewerDialog(const QString &Mode, const QStringList &Years, QWidget *parent) : QDialog(parent), m_mode(Mode)
{
    setObjectName(QStringLiteral("Frm_look"));
    const bool chartsOnly = Mode == u"图展现";
    const bool tablesOnly = Mode == u"表展现";
    setWindowTitle(chartsOnly || tablesOnly ? Mode : QStringLiteral("图表展现"));
    setFixedSize(980, 640);

    auto *kinds = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("时间区间"), 5, 5, 110, 56);
    cj_cbbox = new QComboBox(kinds);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->setGeometry(8, 22, 94, 24);
    // Adding to an empty combo box selects its first entry, 年终. The signal is connected further
    // down, so kindChanged does not run for this; clbox is therefore left empty and disabled by
    // hand to match 年终.
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    auto *years = MakeControl<QGroupBox>(this, "GroupBox2", QStringLiteral("年份"), 129, 5, 110, 130);
    cybox = new QListWidget(years);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->setGeometry(6, 18, 98, 106);
    viewerChecks(cybox, Years);
    auto *subs = MakeControl<QGroupBox>(this, "GroupBox3", QStringLiteral("月份"), 253, 5, 110, 130);
    clbox = new QListWidget(subs);
    clbox->setObjectName(QStringLiteral("clbox"));
    clbox->setGeometry(6, 18, 98, 106);
    clbox->setEnabled(false);
    auto *add = MakeControl<QPushButton>(this, "ck_button", QStringLiteral(">>"), 377, 30, 40, 28);
    auto *remove = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("<<"), 377, 70, 40, 28);
    auto *listed = MakeControl<QGroupBox>(this, "GroupBox4", QStringLiteral("比较时间"), 431, 5, 150, 130);
    lsbox = new QListWidget(listed);
    lsbox->setObjectName(QStringLiteral("lsbox"));
    // Several periods can be selected together, which lets removePeriodsClicked drop them in one
    // go.
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsbox->setGeometry(6, 18, 138, 106);
    auto *exportButton = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("导出"), 595, 30, 80, 28);
    auto *back = MakeControl<QPushButton>(this, "BitBtn4", QStringLiteral("返回"), 595, 70, 80, 28);
    auto *look = MakeControl<QGroupBox>(this, "GroupBox8", QString(), 689, 5, 110, 70);
    RadioButton1 = MakeControl<QRadioButton>(look, "RadioButton1", QStringLiteral("2D 预览图"), 6, 10, 100, 22);
    RadioButton2 = MakeControl<QRadioButton>(look, "RadioButton2", QStringLiteral("3D 预览图"), 6, 38, 100, 22);
    RadioButton1->setChecked(true);
    CheckBox1 = MakeControl<QCheckBox>(this, "CheckBox1", QStringLiteral("导出附属表"), 813, 30, 120, 22);

    MakeControl<QLabel>(this, nullptr, QStringLiteral("自定义模板"), 5, 145, 100, 20);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(5, 166, 200, 24);
    MakeControl<QLabel>(this, nullptr, QStringLiteral("图"), 5, 196, 100, 20);
    // Both trees share the left column. Combined, the charts take 216 to 416 and the tables 440 to
    // 626; in a single mode the remaining tree starts at 216 and is 410 high, ending at the same
    // 626.
    T_Chart = viewerTree(this, "T_Chart", 5, 216, 200, tablesOnly ? 0 : (chartsOnly ? 410 : 200));
    MakeControl<QLabel>(this, nullptr, QStringLiteral("表"), 5, 420, 100, 20)->setVisible(!chartsOnly);
    T_Table = viewerTree(this, "T_Table", 5, tablesOnly ? 216 : 440, 200, tablesOnly ? 410 : 186);
    T_Chart->setVisible(!tablesOnly);
    T_Table->setVisible(!chartsOnly);
    auto *attached = new QAction(QStringLiteral("附属表"), T_Chart);
    attached->setObjectName(QStringLiteral("N2"));
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action is all the menu needs.
    T_Chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    T_Chart->addAction(attached);

    P_Chart = new QWidget(this);
    P_Chart->setObjectName(QStringLiteral("P_Chart"));
    P_Chart->setGeometry(215, 145, 760, 490);
    Chart1 = MakeControl<QLabel>(P_Chart, "Chart1", QString(), 0, 0, DesignerChartSize().width(), DesignerChartSize().height());
    auto *rename = new QAction(QStringLiteral("修改名称"), Chart1);
    rename->setObjectName(QStringLiteral("N1"));
    auto *threeD = new QAction(QStringLiteral("3D预览图"), Chart1);
    threeD->setObjectName(QStringLiteral("N3D1"));
    auto *twoD = new QAction(QStringLiteral("2D预览图"), Chart1);
    twoD->setObjectName(QStringLiteral("N2D1"));
    Chart1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Chart1->addActions({rename, threeD, twoD});
    Panel5 = new QWidget(P_Chart);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(0, DesignerChartSize().height() + 4, 760, 150);
    StringGrid2 = new QTableWidget(Panel5);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setGeometry(0, 0, 760, 150);
    Panel5->setVisible(false);
    // Covers exactly the same rectangle as P_Chart. The code that shows one of the two panels must
    // hide the other, as tableClicked and chartClicked do.
    P_SGrid = new QWidget(this);
    P_SGrid->setObjectName(QStringLiteral("P_SGrid"));
    P_SGrid->setGeometry(215, 145, 760, 490);
    StringGrid1 = new QTableWidget(P_SGrid);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 760, 490);
    for (QTableWidget *grid : {StringGrid1, StringGrid2}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setVisible(false);
        grid->verticalHeader()->setVisible(false);
    }
    P_SGrid->setVisible(tablesOnly);
    P_Chart->setVisible(!tablesOnly);
    CheckBox1->setVisible(!tablesOnly);
    look->setVisible(!tablesOnly);

    // Wraps a handler so that it runs inside RunGuarded with this dialog. The handlers that read
    // saved data, draw or export go through it; the plain period buttons and the kind change are
    // connected directly.
    const auto guard = [this](auto Handler) { return [this, Handler] { RunGuarded(this, Handler); }; };
    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, [this](int) { kindChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { addPeriodsClicked(); });
    connect(remove, &QPushButton::clicked, this, [this] { removePeriodsClicked(); });
    connect(exportButton, &QPushButton::clicked, this, guard([this] { exportClicked(); }));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(T_Table, &QTreeWidget::itemClicked, this, guard([this] { tableClicked(); }));
    connect(T_Chart, &QTreeWidget::itemClicked, this, guard([this] { chartClicked(); }));
    connect(attached, &QAction::triggered, this, guard([this] { attachedClicked(); }));
    connect(rename, &QAction::triggered, this, guard([this] { renameClicked(); }));
    // Uses activated, which Qt emits only for a choice by the user. showEvent clears and refills
    // this box from code, and with currentIndexChanged each refill would reload the trees and lose
    // their current rows.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { RunGuarded(this, [&] { templateChanged(index); }); });
    for (QRadioButton *b : {RadioButton1, RadioButton2})
        connect(b, &QRadioButton::clicked, this, guard([this] { applyLook(); }));
    // setChecked does not emit clicked, so the radio button's own connection stays silent and
    // applyLook has to be called here. The button is checked first because look3D reads it.
    connect(threeD, &QAction::triggered, this, guard([this] {
                RadioButton2->setChecked(true);
                applyLook();
            }));
    connect(twoD, &QAction::triggered, this, guard([this] {
                RadioButton1->setChecked(true);
                applyLook();
            }));

    // The trees are filled here, with no template, rather than in showEvent, so they are usable
    // before the dialog is shown.
    loadLists();
    showPicture(EmptyChartPicture());
}

// Refills the template box on each show, so templates saved since the last one appear.
// m_templateIds runs parallel to the box: row 0 is the "all" entry with an empty id, and row n
// holds the key of the n-th template. Both must be cleared and extended together, since
// templateChanged looks the id up by row.
void ViewerDialog::showEvent(QShowEvent *event)
{
    RunGuarded(this, [this] {
        ComboBox1->clear();
        m_templateIds.clear();
        ComboBox1->addItem(m_mode == u"表展现"   ? QStringLiteral("全部表")
                           : m_mode == u"图展现" ? QStringLiteral("全部图")
                                                 : QStringLiteral("全部图表"));
        m_templateIds << QString();
        for (const TSavedEntry &t : ReportTemplates(CurUser().Id)) {
            ComboBox1->addItem(t.Text);
            m_templateIds << t.Key;
        }
        ComboBox1->setCurrentIndex(0);
    });
    QDialog::showEvent(event);
}

// Rebuilds both trees for one template, or for the empty id that stands for the "all" entry.
// Clearing a tree also removes its current row, so nothing can be shown or exported until the user
// clicks an entry again.
void ViewerDialog::loadLists(const QString &TemplateItemId)
{
    T_Table->clear();
    T_Chart->clear();
    const TViewerLists lists = LoadViewerLists(CurUser().Id, TemplateItemId);
    for (auto [tree, nodes] : {std::pair{T_Table, lists.Tables}, std::pair{T_Chart, lists.Charts}})
        for (const TViewerNode &n : nodes) {
            auto *item = new QTreeWidgetItem(tree, {n.Caption});
            item->setData(0, kViewerKeyRole, n.Key);
            item->setData(0, kViewerCodeRole, n.Code);
        }
}

// Reverses what loadLists stored. The braces fill the node in the order caption, key, code, so a
// change to that field order has to be followed here. Item must not be null; callers test
// currentItem first.
TViewerNode ViewerDialog::nodeOf(const QTreeWidgetItem *Item)
{
    return {Item->text(0), Item->data(0, kViewerKeyRole).toString(), Item->data(0, kViewerCodeRole).toString()};
}

void ViewerDialog::templateChanged(int Index)
{
    // Guards the lookup against -1, which Qt uses for no selection, and against a row without an
    // id.
    if (Index < 0 || Index >= m_templateIds.size())
        return;
    loadLists(m_templateIds[Index]);
}

// Empties the chosen periods because the list is always read together with the one current kind:
// leftovers of the former kind would be interpreted as the new one. The frame takes the kind as
// its title, for example 季度 over the quarters; for 年终 the title stays as it was and the list is
// only disabled.
void ViewerDialog::kindChanged()
{
    lsbox->clear();
    const QString k = cj_cbbox->currentText();
    viewerChecks(clbox, DesignerSubPeriods(k));
    clbox->setEnabled(k != u"年终");
    if (k != u"年终")
        static_cast<QGroupBox *>(clbox->parentWidget())->setTitle(k);
}

// Hands the present list, the ticked years and the ticked sub-periods to AddComposerPeriods and
// puts its result in place of the whole list. For 年终 no sub-periods are passed, since a full year
// has none.
void ViewerDialog::addPeriodsClicked()
{
    const QString k = cj_cbbox->currentText();
    const QStringList list =
        AddComposerPeriods(k, periods(), viewerTicked(cybox), k == u"年终" ? QStringList() : viewerTicked(clbox));
    lsbox->clear();
    lsbox->addItems(list);
}

void ViewerDialog::removePeriodsClicked()
{
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate
    // list of pointers, so the loop is not disturbed as the rows vanish.
    qDeleteAll(lsbox->selectedItems());
}

QStringList ViewerDialog::periods() const
{
    QStringList out;
    for (int i = 0; i < lsbox->count(); ++i)
        out << lsbox->item(i)->text();
    return out;
}

// Carries the kind and the listed periods over to the export context. It is called anew before
// each use, because the user may have changed the list since the last table or chart.
void ViewerDialog::prepareTablePeriods()
{
    FillTableExportContext(cj_cbbox->currentText(), periods());
}

// Lays a table out with one header row, or two when it is grouped by period. Example: headers
// item, P1, P2 with four sub-headers give 5 columns and 2 sub-columns per period; P1 sits in
// column 1 spanning 1 to 2, P2 in column 3 spanning 3 to 4, and the data begins in row 2.
void ViewerDialog::fillGrid(QTableWidget *Grid, const TViewerTable &Table)
{
    Grid->clear();
    const int headerRows = Table.Grouped ? 2 : 1;
    const int columns = Table.Grouped ? int(Table.SubHeaders.size()) + 1 : int(Table.Headers.size());
    Grid->setColumnCount(columns);
    Grid->setRowCount(int(Table.Cells.size()) + headerRows);
    const auto put = [Grid](int Row, int Column, const QString &Text) {
        Grid->setItem(Row, Column, new QTableWidgetItem(Text.trimmed()));
    };
    if (Table.Grouped) {
        // value(0) yields an empty text when there are no headers, where an index would be out of
        // range.
        put(0, 0, Table.Headers.value(0));
        const int periodsShown = int(Table.Headers.size()) - 1;
        // The test keeps a grouped table without periods from dividing by zero. The division
        // assumes that each period has the same number of sub-headers.
        const int per = periodsShown > 0 ? int(Table.SubHeaders.size()) / periodsShown : 0;
        for (int k = 0; k < periodsShown; ++k) {
            put(0, per * k + 1, Table.Headers[k + 1]);
            // A span is needed only when the period covers more than one column; a single cell is
            // already its own span.
            if (per > 1)
                Grid->setSpan(0, per * k + 1, 1, per);
        }
        for (int j = 0; j < Table.SubHeaders.size(); ++j)
            put(1, j + 1, Table.SubHeaders[j]);
    } else {
        for (int j = 0; j < Table.Headers.size(); ++j)
            put(0, j, Table.Headers[j]);
    }
    // Cells beyond the header's column count are dropped, and rows shorter than it leave their
    // last cells empty.
    for (int r = 0; r < Table.Cells.size(); ++r)
        for (int c = 0; c < Table.Cells[r].size() && c < columns; ++c)
            put(r + headerRows, c, Table.Cells[r][c]);
    for (int c = 0; c < columns; ++c)
        Grid->setColumnWidth(c, 130);
}

// Shows the current table in StringGrid1, or with Attached the data behind the current chart in
// StringGrid2. It returns quietly when no period is listed or no row is current; telling the user
// is left to the callers.
void ViewerDialog::showTable(bool Attached)
{
    if (lsbox->count() == 0)
        return;
    prepareTablePeriods();
    const QTreeWidgetItem *item = (Attached ? T_Chart : T_Table)->currentItem();
    if (!item)
        return;
    const TViewerNode node = nodeOf(item);
    if (IsFactorNode(node)) {
        showFactor(node, false);
        return;
    }
    const TViewerTable table = ViewerTable(node, Attached);
    // The warning is given for a table only, not for the data attached to a chart. The grid is
    // filled in either case, so the item rows and headers there are still appear.
    if (table.NoColumns && !Attached)
        platform::showMessage(QStringLiteral("没有可分析的列值，请重新定义此表!"), QStringLiteral("提示窗"),
                              platform::MsgIcon::Warning, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
    fillGrid(Attached ? StringGrid2 : StringGrid1, table);
}

// Switches to the table side before any check, so even a click that ends in a message leaves the
// grid panel visible. With m_chartShown false, the 2D/3D buttons redraw nothing and the export
// writes the table.
void ViewerDialog::tableClicked()
{
    P_SGrid->setVisible(true);
    P_Chart->setVisible(false);
    m_chartShown = false;
    if (T_Table->topLevelItemCount() == 0)
        return;
    if (lsbox->count() == 0) {
        viewerHint(QStringLiteral("分析年份不足！"), this);
        return;
    }
    showTable(false);
}

void ViewerDialog::showPicture(const QImage &Picture)
{
    // The image is kept beside the pixmap because exportClicked puts this same picture into the
    // document; what is exported is what was shown last.
    m_picture = Picture;
    Chart1->setPixmap(QPixmap::fromImage(Picture));
}

void ViewerDialog::showChart()
{
    const QTreeWidgetItem *item = T_Chart->currentItem();
    if (!item)
        return;
    const TViewerNode node = nodeOf(item);
    // Forget the former factor chart first, otherwise applyLook would bring it back in place of
    // the ordinary chart drawn below. showFactor sets it again for a factor entry.
    m_factorChart.reset();
    if (IsFactorNode(node)) {
        showFactor(node, true);
        return;
    }
    const QString itemId = KeyCode(node.Key);
    const TChartDefinition definition = SavedChart(itemId);
    TChartData &data = chartData();
    FillChartData(data, SavedDefinitionItems(itemId, QStringLiteral("0")), ViewerChartPeriods(periods()));
    TChartOptions options;
    // Chart type 1 is a bar chart, 0 a line chart, and anything else, an empty value included,
    // falls through to a pie.
    options.Kind = definition.ChartType == u"1"   ? TChartKindButton::Bar
                   : definition.ChartType == u"0" ? TChartKindButton::Line
                                                  : TChartKindButton::Pie;
    options.ByTime = definition.Bottom == u"0";
    // An error while the values are read is shown, and nothing half drawn stays.
    m_chart = TDesignerChart{};
    m_drawn = TChartDescription{};
    showPicture(EmptyChartPicture());
    TDesignerChart arranged = ArrangeChart(data, options);
    // Over several periods the chart is titled with its saved name.
    if (data.PeriodCount() > 1)
        arranged.Title = node.Caption;
    m_chart = arranged;
    showPicture(RenderDesignerChart(m_chart, &m_drawn, look3D()));
}

bool ViewerDialog::look3D() const
{
    return RadioButton2->isChecked();
}

// Redraws after a change of look. An ordinary chart is rendered again from m_chart without reading
// its values anew, while a factor chart goes through showFactor and is evaluated again. An empty
// title marks that no ordinary chart is held, as after chartClicked without periods, and then the
// picture stays.
void ViewerDialog::applyLook()
{
    if (!m_chartShown)
        return;
    if (m_factorChart)
        showFactor(*m_factorChart, true);
    else if (!m_chart.Title.isEmpty())
        showPicture(RenderDesignerChart(m_chart, &m_drawn, look3D()));
}

// Hides the attached table and unticks its export box on each click, so the choice made for one
// chart does not carry over to the next. Without periods the held charts are dropped too; a later
// change of look then finds nothing to redraw.
void ViewerDialog::chartClicked()
{
    P_SGrid->setVisible(false);
    Panel5->setVisible(false);
    P_Chart->setVisible(true);
    CheckBox1->setChecked(false);
    m_chartShown = true;
    if (T_Chart->topLevelItemCount() == 0)
        return;
    if (lsbox->count() == 0) {
        m_chart = TDesignerChart{};
        m_factorChart.reset();
        showPicture(EmptyChartPicture());
        viewerHint(QStringLiteral("分析年份不足！"), this);
        return;
    }
    showChart();
}

void ViewerDialog::attachedClicked()
{
    // Has to come first: it draws the chart but also hides Panel5, which is shown again below once
    // the grid is filled. It has also told the user about missing periods, so the return that
    // follows needs no message.
    chartClicked();
    if (lsbox->count() == 0 || !T_Chart->currentItem())
        return;
    showTable(true);
    Panel5->setVisible(true);
    CheckBox1->setEnabled(true);
    CheckBox1->setChecked(false);
}

// Evaluates with the part of the key that KeyRest returns. Only EFactorStatementGap becomes an
// empty result, after its message; other exceptions pass on to the caller. An empty result
// therefore means that the user has been told.
std::optional<TFactorAnalysis> ViewerDialog::factorAnalysisOf(const QString &Code, const TViewerNode &Node, int Mode,
                                                            TAnalysisContext &Context)
{
    try {
        return EvaluateFactorAnalysis(Code, Node.Caption, KeyRest(Node.Key), Mode, Context);
    } catch (const EFactorStatementGap &gap) {
        // A period whose statement holds nothing is said, as the factor window says it.
        platform::showMessage(gap.Message, QStringLiteral("提示窗"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        return std::nullopt;
    }
}

// Shows a factor analysis as a chart, or as a table when ChartForm is false. The periods go into
// the context first, then the money unit, and only then is the analysis evaluated with both.
// Node.Code must hold exactly five comma-separated fields, otherwise nothing happens.
void ViewerDialog::showFactor(const TViewerNode &Node, bool ChartForm)
{
    TAnalysisContext &ctx = analysisContext();
    prepareTablePeriods();
    const QStringList params = Node.Code.split(u',');
    if (params.size() != 5)
        return;
    static const QStringList units{QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元"), QStringLiteral("亿元")};
    bool ok = false;
    const int unit = params[0].toInt(&ok);
    // The first field is an index into units: 2 selects 万元. A field that is not a number or is out
    // of range leaves the context's unit as it is.
    if (ok && unit >= 0 && unit < units.size())
        ctx.SetMoneyUnit(units[unit]);
    if (ctx.ComparePeriodCount < 2) {
        platform::showMessage(QStringLiteral("至少选择两期时间"), QStringLiteral("提示窗"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, nullptr);
        return;
    }
    // The code is the six characters that follow the first one of the key.
    const QString code = Node.Key.mid(1, 6);
    const QString type = Tdm::OpenSQL(QStringLiteral("select type from db_ZiDingYiZT where fd_code = ?"), {code}).asString(0, 0);
    // Only the first character of the type counts. An empty or non-numeric type converts to 0 and
    // is turned away by the range check below.
    const int mode = type.left(1).toInt();
    if (mode < 1 || mode > 3)
        return;
    const std::optional<TFactorAnalysis> evaluated = factorAnalysisOf(code, Node, mode, ctx);
    if (!evaluated)
        return;
    const TFactorAnalysis &analysis = *evaluated;
    // With three factors in mode 2 the page is 2, the last one counting from 0; with no factors
    // max keeps it at 0 instead of -1.
    if (ChartForm) {
        // A multiplicative object shows the chart of its last factor.
        const int page = mode == 2 ? std::max(0, analysis.FactorCount() - 1) : 0;
        m_factorChart = Node;
        // Must stay a named object that lives across FactorPartView: the look applies for its
        // scope, and a temporary would end before the picture is drawn.
        const TChartLookScope look(look3D());
        const TFactorView view = FactorPartView(analysis, TFactorPart::Chart, page, ctx);
        // The ordinary chart is emptied so that chart() and drawn() do not go on describing one
        // that is no longer on screen.
        m_chart = TDesignerChart{};
        m_drawn = TChartDescription{};
        showPicture(view.Shown ? view.Picture : EmptyChartPicture());
        return;
    }
    const TFactorView view = FactorPartView(analysis, TFactorPart::Table, 0, ctx);
    // Fills both grids, since the same path serves a click in the table tree, seen in StringGrid1,
    // and the attached table, seen in StringGrid2.
    for (QTableWidget *grid : {StringGrid1, StringGrid2}) {
        grid->clear();
        grid->setRowCount(int(view.Grid.size()));
        grid->setColumnCount(view.Grid.isEmpty() ? 0 : int(view.Grid.first().size()));
        for (int r = 0; r < view.Grid.size(); ++r)
            for (int c = 0; c < view.Grid[r].size(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(view.Grid[r][c]));
    }
}

// Changes the title of the held chart only and draws it again. The new picture also replaces
// m_picture, so an export that follows carries the new name. A cancelled question changes nothing.
void ViewerDialog::renameClicked()
{
    QString name;
    if (!AskDesignerName(this, m_chart.Title, name))
        return;
    m_chart.Title = name;
    showPicture(RenderDesignerChart(m_chart, &m_drawn, look3D()));
}

// Computes the table afresh instead of reading the grid, so the export follows the periods listed
// now even if the grid was filled earlier. An attached table gets a suffix to tell it from the
// chart's own caption.
void ViewerDialog::writeTable(TOutputWord &Writer, const TViewerNode &Node, bool Attached)
{
    prepareTablePeriods();
    TAnalysisContext &ctx = analysisContext();
    const TViewerTable table = ViewerTable(Node, Attached, ctx);
    WriteCustomTable(Writer, Attached ? Node.Caption + QStringLiteral(" - 附属表") : Node.Caption, ctx.ComparePeriodCount,
                     table.Kinds, table.Rows, ctx);
}

// Writes the side clicked last into a new Word document and saves it. All that can be refused
// early, such as no periods or no current row, is checked before the writer is created.
void ViewerDialog::exportClicked()
{
    if (lsbox->count() == 0)
        return;
    const QTreeWidgetItem *chartItem = T_Chart->currentItem();
    const QTreeWidgetItem *tableItem = T_Table->currentItem();
    // Nothing to write begins no document.
    if (m_chartShown ? !chartItem : !tableItem)
        return;
    // Named for the newest chosen period.
    prepareTablePeriods();
    TAnalysisContext &ctx = analysisContext();
    // PeriodLabels is read only after prepareTablePeriods, and the check on lsbox above means that
    // at least one period was handed over.
    const QString head = ctx.CurCorpName + ctx.PeriodLabels[0];
    TReportOutput &output = reportOutput();
    output.WordWriter = DesignerWriterFactory(this)();
    // The writer belongs to the shared report output; this reference holds only as long as
    // WordWriter is not replaced.
    TOutputWord &writer = *output.WordWriter;
    if (!writer.HasApplication())
        return;
    writer.BeginDocument(head + QStringLiteral("财务分析报告"), windowTitle());
    if (m_chartShown) {
        const TViewerNode node = nodeOf(chartItem);
        if (IsFactorNode(node) && CheckBox1->isChecked()) {
            // A factor content writes its chart picture, or with 导出附属表 its table.
            const QStringList params = node.Code.split(u',');
            const int mode = Tdm::OpenSQL(QStringLiteral("select type from db_ZiDingYiZT where fd_code = ?"), {node.Key.mid(1, 6)})
                                 .asString(0, 0).left(1).toInt();
            if (params.size() == 5 && mode >= 1 && mode <= 3 && ctx.ComparePeriodCount >= 2) {
                const std::optional<TFactorAnalysis> analysis = factorAnalysisOf(node.Key.mid(1, 6), node, mode, ctx);
                if (!analysis)
                    return;
                TFactorReport report;
                WriteFactorParts(*analysis, {false, true, true}, writer, report, {}, ctx);
            }
        } else {
            // Adds the picture as it stands, with its present look and title. For an ordinary
            // chart with the box ticked, the attached table follows below it.
            writer.AddPicture(m_picture);
            if (CheckBox1->isChecked() && !IsFactorNode(node))
                writeTable(writer, node, true);
        }
    } else {
        const TViewerNode node = nodeOf(tableItem);
        if (IsFactorNode(node)) {
            const int mode = Tdm::OpenSQL(QStringLiteral("select type from db_ZiDingYiZT where fd_code = ?"), {node.Key.mid(1, 6)})
                                 .asString(0, 0).left(1).toInt();
            if (mode >= 1 && mode <= 3 && ctx.ComparePeriodCount >= 2) {
                const std::optional<TFactorAnalysis> analysis = factorAnalysisOf(node.Key.mid(1, 6), node, mode, ctx);
                if (!analysis)
                    return;
                TFactorReport report;
                WriteFactorParts(*analysis, {false, false, true}, writer, report, {}, ctx);
            }
        } else {
            writeTable(writer, node, false);
        }
    }
    writer.FinishDocument();
    const QString path = writer.SaveDocument(head + windowTitle() + DesignerExportTime());
    ShowSavedDesignerDocument(path, this);
}
