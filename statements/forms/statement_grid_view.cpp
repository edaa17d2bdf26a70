/*
 * Runs the statement grid inside the main window: it finds the window's controls by name, adds
 * year, period and table filters, and fills the grid for the current company. User actions arrive
 * through the connections made in wire() and mostly end in data(), which reads the filters, builds
 * a GridRequest and hands the result to show(). The table and money unit live in the shared
 * analysis context, so code that depends on them writes them again from the controls first.
 * Editing, deletion and export work on what the grid shows, located by GridRow and GridCol, which
 * count the headers as row 0 and column 0.
 */
#include "statement_grid_view.h"

#include "modification_form.h"

#include "statements/data_deletion.h"
#include "statements/data_modification.h"
#include "statements/periods.h"

#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/forms/company_tree_view.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/main_window.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <limits>

using namespace statements;

namespace {

// The item code travels on the row's header item under this role: show() stores it and
// RowItemCode() reads it back, so the visible name and the code stay separate.
constexpr int CodeRole = Qt::UserRole;
// A lower bound, not a fixed width: show() widens a column when one of its texts needs more.
constexpr int kDefaultColumnWidth = 90;
// The period boxes in the order the view shows them.
constexpr int kPeriodBoxOrder[] = {19, 17, 18, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The search covers the whole widget tree and matches both type and object name. A control of
// another type under the same name therefore yields null, just like a missing one.
template <class T>
T *windowChild(MainWindow *form, const char *name)
{
    return form->findChild<T *>(QLatin1String(name));
}

} // namespace

// Relies on two things the constructor does: it makes the window the direct parent and sets the
// object name "StatementGrid". A null window gives null.
StatementGridView *StatementGridView::find(const MainWindow *form)
{
    return form ? form->findChild<StatementGridView *>(QStringLiteral("StatementGrid"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

// Keeps one view per window. The output counts only on the call that creates the view; later calls
// get the existing view with the output it was created with.
StatementGridView *StatementGridView::of(MainWindow *form, const stmtforms::WorkbookOutput &output)
{
    if (StatementGridView *grid = find(form))
        return grid;
    return new StatementGridView(form, output);
}

// The window owns the view through the QObject parent. The three steps must keep this order:
// buildControls() dereferences the panels that findWindowControls() looked up, and wire() connects
// the controls that buildControls() creates.
StatementGridView::StatementGridView(MainWindow *form, stmtforms::WorkbookOutput output)
    : QObject(form), m_form(form), m_output(std::move(output))
{
    setObjectName(QStringLiteral("StatementGrid"));
    findWindowControls();
    buildControls();
    wire();
}

// Throws std::logic_error when a required control is missing, before anything dereferences it.
// Only mainBrower may be absent; code that uses it tests for null.
void StatementGridView::findWindowControls()
{
    Sjk_dbgrid = windowChild<QTableWidget>(m_form, "Sjk_dbgrid");
    ComboBox1 = windowChild<QComboBox>(m_form, "ComboBox1");
    ComboBox3 = windowChild<QComboBox>(m_form, "ComboBox3");
    Panel2 = windowChild<QWidget>(m_form, "Panel2");
    Panel8 = windowChild<QWidget>(m_form, "Panel8");
    pnl1 = windowChild<QWidget>(m_form, "pnl1");
    TreeView1 = windowChild<QTreeWidget>(m_form, "TreeView1");
    if (auto *browser = windowChild<QAbstractScrollArea>(m_form, "mainBrower")) {
        mainBrower = browser;
        // Mouse and context menu events of a scroll area arrive at its viewport, so the event
        // filter has to be installed there and not on the browser itself.
        mainBrowerView = browser->viewport();
    }
    RadioButton1 = windowChild<QRadioButton>(m_form, "RadioButton1");
    RadioButton2 = windowChild<QRadioButton>(m_form, "RadioButton2");
    RadioButton3 = windowChild<QRadioButton>(m_form, "RadioButton3");
    RadioButton4 = windowChild<QRadioButton>(m_form, "RadioButton4");
    for (QObject *o : std::initializer_list<QObject *>{Sjk_dbgrid, ComboBox1, ComboBox3, Panel2, Panel8, pnl1, TreeView1,
                                                       RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        if (!o)
            throw std::logic_error("the main window lacks a control of the statement view");
}

void StatementGridView::buildControls()
{
    auto *filters = qobject_cast<QBoxLayout *>(Panel8->layout());
    // In front of the stretch that ends the filter line.
    const int at = filters ? std::max(0, filters->count() - 1) : 0;

    yearGroup = new QGroupBox(QStringLiteral("年份"), Panel8);
    yearGroup->setObjectName(QStringLiteral("gbYears"));
    auto *yearLayout = new QVBoxLayout(yearGroup);
    yearLayout->setContentsMargins(4, 2, 4, 2);
    chklst1 = new QListWidget(yearGroup);
    chklst1->setObjectName(QStringLiteral("chklst1"));
    // Two columns of years.
    chklst1->setFlow(QListView::TopToBottom);
    chklst1->setWrapping(true);
    chklst1->setResizeMode(QListView::Adjust);
    chklst1->setGridSize(QSize(68, 20));
    chklst1->setFixedSize(150, 66);
    yearLayout->addWidget(chklst1);

    se1 = new QSpinBox(Panel8);
    se1->setObjectName(QStringLiteral("se1"));
    // LoadGridYears() raises the maximum when the stored years go beyond it. The minimum also
    // serves there as the test for "no usable year".
    se1->setRange(1950, std::max(2020, QDate::currentDate().year()));
    se1->setValue(QDate::currentDate().year());
    se1->setFixedWidth(70);

    periodGroup = new QGroupBox(Panel8);
    periodGroup->setObjectName(QStringLiteral("gbPeriods"));
    auto *periods = new QGridLayout(periodGroup);
    periods->setContentsMargins(4, 2, 4, 2);
    periods->setHorizontalSpacing(6);
    periods->setVerticalSpacing(0);
    int slot = 0;
    // The first seven boxes fill row 0, the twelve months rows 1 and 2. Box 1 has slot 7 and lands
    // in row 1, column 0; box 7 has slot 13, so 1 + 6 / 6 gives row 2 and 6 % 6 column 0; box 12
    // has slot 18 and ends in row 2, column 5.
    for (int n : kPeriodBoxOrder) {
        auto *box = new QCheckBox(periodBoxCaption(n), periodGroup);
        // These names are the only link from a period number to its box. wire(),
        // tickedPeriodBoxes() and LoadGridYears() look them up and use the result unchecked, so
        // each number from 1 to 19 needs its box.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        // First line the year end, halves and quarters; then the months six a line.
        const int row = slot < 7 ? 0 : 1 + (slot - 7) / 6;
        const int column = slot < 7 ? slot : (slot - 7) % 6;
        periods->addWidget(box, row, column);
        ++slot;
    }

    // The caption doubles as state: switchTableClicked() compares it to decide which table comes
    // next, so a changed text must be changed there too.
    SpeedButton24 = new QPushButton(QStringLiteral("匹配表"), Panel8);
    SpeedButton24->setObjectName(QStringLiteral("SpeedButton24"));
    SpeedButton24->setAutoDefault(false);

    // Without a box layout on Panel8 the controls still exist as its children and can be read and
    // wired, but nothing positions them.
    if (filters) {
        filters->insertWidget(at, yearGroup);
        filters->insertWidget(at + 1, se1);
        filters->insertWidget(at + 2, periodGroup);
        filters->insertWidget(at + 3, SpeedButton24);
    }

    auto *buttons = qobject_cast<QBoxLayout *>(pnl1->layout());
    btn3 = new QPushButton(QStringLiteral("报表输出"), pnl1);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn2 = new QPushButton(QStringLiteral("原始表"), pnl1);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn1 = new QPushButton(QStringLiteral("匹配表"), pnl1);
    btn1->setObjectName(QStringLiteral("btn1"));
    if (buttons) {
        buttons->addStretch(1);
        for (QPushButton *b : {btn3, btn2, btn1})
            buttons->addWidget(b);
    }

    Sjk_dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sjk_dbgrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Sjk_dbgrid->horizontalHeader()->setSectionsMovable(true);
    Sjk_dbgrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Sjk_dbgrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    Sjk_dbgrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Sjk_dbgrid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Makes the grid emit customContextMenuRequested, which wire() answers with PopupMenu2.
    Sjk_dbgrid->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu2 = new QMenu(Sjk_dbgrid);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto item = [this](const char *name, const QString &caption) {
        QAction *a = PopupMenu2->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    N78 = item("N78", QStringLiteral("删除当前行(&L)"));
    Execl1 = item("Execl1", QStringLiteral("报表输出到   Excel"));
    Ns1 = item("Ns1", QStringLiteral("原始表"));
    Ns2 = item("Ns2", QStringLiteral("匹配表"));
}

template <class Handler>
void StatementGridView::guarded(Handler &&handler)
{
    RunGuarded(m_form, std::forward<Handler>(handler));
}

// The choice of signal matters. QComboBox::activated and the clicked signals come from user
// action, so setting those controls in code starts no refill. QListWidget::itemChanged and
// QSpinBox::valueChanged also fire on changes made in code, which is why LoadGridYears() blocks
// them.
void StatementGridView::wire()
{
    connect(ComboBox1, &QComboBox::activated, this, [this] { guarded([this] { tableChanged(); }); });
    connect(chklst1, &QListWidget::itemChanged, this, [this] { guarded([this] { yearBoxClicked(); }); });
    for (int n = 1; n <= 19; ++n)
        connect(periodGroup->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n)), &QCheckBox::clicked, this,
                [this] { guarded([this] { yearBoxClicked(); }); });
    connect(se1, &QSpinBox::valueChanged, this, [this] { guarded([this] { yearChanged(); }); });
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(r, &QRadioButton::clicked, this, [this, r] { guarded([this, r] { RadioButtonClick(r); }); });
    connect(SpeedButton24, &QPushButton::clicked, this, [this] { guarded([this] { switchTableClicked(); }); });
    connect(Ns1, &QAction::triggered, this, [this] { guarded([this] { rawTableClicked(); }); });
    connect(Ns2, &QAction::triggered, this, [this] { guarded([this] { matchedTableClicked(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { guarded([this] { rawTableClicked(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { guarded([this] { matchedTableClicked(); }); });
    connect(N78, &QAction::triggered, this, [this] { guarded([this] { deleteRowClicked(); }); });
    connect(Execl1, &QAction::triggered, this, [this] { guarded([this] { exportToExcelClicked(); }); });
    connect(btn3, &QPushButton::clicked, this, [this] { guarded([this] { exportToExcelClicked(); }); });
    // Qt counts cells from 0 without headers, GridRow and GridCol from 1 with them: Qt's row 0,
    // column 2 becomes GridRow 1, GridCol 3. Qt reports -1 when no cell is current, as after
    // clearing; the last position is then kept.
    connect(Sjk_dbgrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column >= 0)
            Sjk_dbgridSelectCell(column + 1, row + 1);
    });
    connect(Sjk_dbgrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Store the position first, because Sjk_dbgridDblClick() takes no cell and reads GridRow
        // and GridCol.
        Sjk_dbgridSelectCell(column + 1, row + 1);
        guarded([this] { Sjk_dbgridDblClick(); });
    });
    // For a scroll area the position is in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid would shift the menu by the headers.
    connect(Sjk_dbgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Sjk_dbgrid->viewport()->mapToGlobal(pos)); });
    if (mainBrowerView)
        mainBrowerView->installEventFilter(this);
    Sjk_dbgrid->installEventFilter(this);
}

bool StatementGridView::eventFilter(QObject *watched, QEvent *event)
{
    // Grid and browser take turns: showing one hides the other. The ToParent events follow
    // explicit show() and hide() calls even while a parent is invisible, so the swap also works
    // before the window appears. The event itself still goes on to the grid.
    if (watched == Sjk_dbgrid && mainBrower) {
        if (event->type() == QEvent::ShowToParent)
            mainBrower->hide();
        else if (event->type() == QEvent::HideToParent)
            mainBrower->show();
    }
    if (watched == mainBrowerView) {
        switch (event->type()) {
        // Returning true swallows the event, so the browser neither opens its own context menu nor
        // sees the right button. Other buttons pass through.
        case QEvent::ContextMenu:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- the grid as a string grid ---------------------------------------------------------------

QString StatementGridView::Cells(int ACol, int ARow) const
{
    // Column comes first, then row, both counting the headers. Cells(3, 2) reads item(1, 2),
    // Cells(3, 0) the third column's header and Cells(0, 2) the second row's name. The corner
    // Cells(0, 0) is empty, and callers use that to recognise that no data row is selected.
    const QTableWidgetItem *item = nullptr;
    if (ARow == 0)
        item = ACol > 0 ? Sjk_dbgrid->horizontalHeaderItem(ACol - 1) : nullptr;
    else if (ACol == 0)
        item = Sjk_dbgrid->verticalHeaderItem(ARow - 1);
    else
        item = Sjk_dbgrid->item(ARow - 1, ACol - 1);
    return item ? item->text() : QString();
}

// Counts the header row, so an empty grid has 1 row and not 0; exportToExcelClicked() depends on
// this.
int StatementGridView::RowCount() const
{
    return Sjk_dbgrid->rowCount() + 1;
}

int StatementGridView::ColCount() const
{
    return Sjk_dbgrid->columnCount() + 1;
}

// Empty for the header row and for a row that no longer exists, for instance when the grid shrank
// after GridRow was stored.
QString StatementGridView::RowItemCode(int ARow) const
{
    const QTableWidgetItem *head = ARow > 0 ? Sjk_dbgrid->verticalHeaderItem(ARow - 1) : nullptr;
    return head ? head->data(CodeRole).toString() : QString();
}

QStringList StatementGridView::yearList() const
{
    QStringList years;
    for (int i = 0; i < chklst1->count(); ++i)
        years << chklst1->item(i)->text();
    return years;
}

QStringList StatementGridView::checkedYears() const
{
    QStringList years;
    for (int i = 0; i < chklst1->count(); ++i)
        if (chklst1->item(i)->checkState() == Qt::Checked)
            years << chklst1->item(i)->text();
    return years;
}

// --- view changes, table and years --------------------------------------------------------------

void StatementGridView::mmclick()
{
    if (m_form->MainViewMode != u"1")
        return;
    // The statement view always starts on the matched income statement.
    GridMatchedMode = true;
    SpeedButton24->show();
    // GridCaption is company name, years text and statement title joined. It also becomes the
    // heading passed to the export and the name of the exported file.
    GridCaption = analysisContext().CurCorpName + SelectedYearsText + QStringLiteral("利润表");
}

void StatementGridView::SelectGridTable()
{
    TAnalysisContext &ctx = analysisContext();
    ComboBox3->setCurrentIndex(-1);
    // A caption that findGridTable() does not know leaves both the table and the grid caption as
    // they were.
    if (const GridTable *t = findGridTable(ComboBox1->currentText())) {
        ctx.CurTableName = t->table;
        GridCaption = ctx.CurCorpName + SelectedYearsText + t->title;
    }
    // setChecked() emits no clicked signal, so this starts no refill. Callers inherit the reset:
    // changing the table or ticking a year or period puts the unit back to 万元.
    RadioButton2->setChecked(true);
    ctx.SetMoneyUnit(QStringLiteral("万元"));
}

void StatementGridView::LoadGridYears()
{
    // Must be read before the list is cleared below, or the user's ticks would be lost.
    const QStringList before = checkedYears();
    // The qualifier is needed, since the member function of the same name hides the one in the
    // namespace.
    const QStringList years = statements::LoadGridYears(ComboBox1->currentText(), analysisContext().CurCorpCode);
    // The view opens on figures: the years ticked before that this statement has, else its latest
    // year, and the year end when no period is ticked.
    QStringList ticked;
    for (const QString &year : years)
        if (before.contains(year))
            ticked << year;
    // With 2019 and 2021 ticked and the statement holding 2020 to 2022, 2021 stays ticked; with
    // only 2019 ticked before, 2022 is chosen. The maximum compares text, which orders years
    // correctly as long as they have equal length.
    if (ticked.isEmpty() && !years.isEmpty())
        ticked << *std::max_element(years.begin(), years.end());
    {
        // Without the blocker, setting up the items would emit itemChanged and run
        // yearBoxClicked(), refilling the grid from a half-built list.
        const QSignalBlocker quiet(chklst1);
        chklst1->clear();
        for (const QString &year : years) {
            auto *item = new QListWidgetItem(year, chklst1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(ticked.contains(year) ? Qt::Checked : Qt::Unchecked);
        }
    }
    {
        // The year box shows the latest year the view opens on, the current year without any.
        int shown = 0;
        for (const QString &year : std::as_const(ticked))
            shown = std::max(shown, year.toInt());
        // No ticked year, or only texts that are not numbers, leaves shown at 0, which is below
        // the minimum.
        if (shown < se1->minimum())
            shown = QDate::currentDate().year();
        const QSignalBlocker quiet(se1);
        // The maximum goes first because setValue() clamps to the range. It is only ever raised,
        // so later years stay selectable.
        se1->setMaximum(std::max(se1->maximum(), shown));
        se1->setValue(shown);
    }
    if (tickedPeriodBoxes().isEmpty()) {
        auto *yearEnd = periodGroup->findChild<QCheckBox *>(QStringLiteral("CheckBox19"));
        const QSignalBlocker quiet(yearEnd);
        yearEnd->setChecked(true);
    }
    // yearBoxClicked() was kept silent above, so the years text and the caption built from it must
    // be refreshed here.
    SelectedYearsText = selectedYearsText(checkedYears());
    if (const GridTable *t = findGridTable(ComboBox1->currentText()))
        GridCaption = analysisContext().CurCorpName + SelectedYearsText + t->title;
}

QSet<int> StatementGridView::tickedPeriodBoxes() const
{
    QSet<int> ticked;
    for (int n = 1; n <= 19; ++n)
        if (periodGroup->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n))->isChecked())
            ticked.insert(n);
    return ticked;
}

void StatementGridView::priselect()
{
    const GridColumnChoice choice = gridColumnChoice(tickedPeriodBoxes());
    GridColumns = choice.columnsText();
    GridColumnCount = choice.count();
    GridColumnCaptions = choice.captions;
}

// Writes the same three fields as priselect(), so these values last until the next fill computes
// them again from the ticked boxes.
void StatementGridView::setGridColumns(const QString &columns, const QStringList &captions, int count)
{
    GridColumns = columns;
    GridColumnCaptions = captions;
    GridColumnCount = count;
}

// --- the fill -----------------------------------------------------------------------------------

QString StatementGridView::shownTable() const
{
    // The combo box wins over the shared context, whose table serves only when the box's caption
    // is unknown.
    const GridTable *t = findGridTable(ComboBox1->currentText());
    return t ? t->table : analysisContext().CurTableName;
}

QString StatementGridView::shownUnit() const
{
    for (const QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        if (r->isChecked())
            return r->text();
    return RadioButton2->text();
}

// Refills the grid from the current filters. Clearing comes before the early returns, so a fill
// that stops early leaves an empty grid and not figures that no longer match the filters.
void StatementGridView::data()
{
    TAnalysisContext &ctx = analysisContext();
    // The table its box names and the unit its buttons name: another part of the program may have
    // left its own in the shared context since (a report reads the balance sheet, 加减分析 its unit).
    ctx.CurTableName = shownTable();
    ctx.SetMoneyUnit(shownUnit());
    const QStringList years = checkedYears();
    Sjk_dbgrid->clear();
    Sjk_dbgrid->setRowCount(0);

    if (TreeView1->topLevelItemCount() == 0)
        Panel2->show();
    // This flip decides what is visible. If Panel2 was hidden, the flip reveals it, and the branch
    // below shows the grid and hides Panel2 again. If Panel2 was visible, the flip hides it and
    // the branch below hides the grid as well.
    Panel2->setHidden(!Panel2->isHidden());
    if (!TreeView1->currentItem()) {
        if (TreeView1->topLevelItemCount() == 0) {
            Sjk_dbgrid->setColumnCount(4);
            Sjk_dbgrid->show();
            return;
        }
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    }
    if (ctx.CurTableName.isEmpty())
        ctx.CurTableName = QStringLiteral("db_lir");
    if (!Panel2->isHidden()) {
        Sjk_dbgrid->show();
        Panel2->hide();
    } else {
        Sjk_dbgrid->hide();
    }

    priselect();
    // The grid stays cleared here, and GridSql keeps the text of the previous fill.
    if (GridColumnCount <= 1)
        return;
    GridRequest request;
    request.table = ctx.CurTableName;
    request.companyCode = ctx.CurCorpCode;
    request.checkedYears = years;
    request.columns = gridColumnChoice(tickedPeriodBoxes());
    request.matchedMode = GridMatchedMode;
    // Depends on SetMoneyUnit() having run above; otherwise the factor could belong to a unit that
    // another part of the program left in the context.
    request.moneyFactor = ctx.MoneyUnitFactor();
    request.numberFormat = ctx.NumberFormat;
    const GridContent content = BuildStatementGrid(request);
    GridSql = content.lastSql;
    show(content);
    m_form->treeSelectionChanged();
}

void StatementGridView::show(const GridContent &content)
{
    // The content counts the name column, which the table widget shows as its vertical header. A
    // columnCount of 4 therefore gives 3 widget columns, and mid(1) below drops the name column's
    // title to match.
    const int values = content.columnCount - 1;
    Sjk_dbgrid->setColumnCount(values);
    Sjk_dbgrid->setRowCount(int(content.rows.size()));
    Sjk_dbgrid->setHorizontalHeaderLabels(content.headers.mid(1));

    int nameWidth = content.nameColumnWidth;
    QList<int> widths(values, kDefaultColumnWidth);
    for (int r = 0; r < content.rows.size(); ++r) {
        const GridLine &row = content.rows[r];
        auto *head = new QTableWidgetItem(row.name);
        head->setData(CodeRole, row.code);
        Sjk_dbgrid->setVerticalHeaderItem(r, head);
        nameWidth = std::max(nameWidth, gridColumnWidthFor(row.name, true));
        for (int c = 0; c < values; ++c) {
            // value() returns an empty text when a row has fewer cells than there are columns, so
            // short rows show blanks instead of reading past the end.
            const QString text = row.cells.value(c);
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Sjk_dbgrid->setItem(r, c, item);
            widths[c] = std::max(widths[c], gridColumnWidthFor(text, false));
        }
    }
    Sjk_dbgrid->verticalHeader()->setFixedWidth(nameWidth);
    for (int c = 0; c < values; ++c)
        Sjk_dbgrid->setColumnWidth(c, widths[c]);
}

// --- handlers that refill -----------------------------------------------------------------------

void StatementGridView::tableChanged()
{
    // The order matters: SelectGridTable() still builds the caption with the old years text,
    // LoadGridYears() then replaces ticks, text and caption, and data() reads the new ticks last.
    SelectGridTable();
    LoadGridYears();
    data();
}

void StatementGridView::yearBoxClicked()
{
    // Comes first because SelectGridTable() builds the caption from this text.
    SelectedYearsText = selectedYearsText(checkedYears());
    SelectGridTable();
    data();
}

void StatementGridView::yearChanged()
{
    // data() can make the grid visible, so a change of year must not call it while another view
    // has taken the grid's place.
    if (Sjk_dbgrid->isHidden())
        return;
    const QString caption = ComboBox1->currentText();
    if (caption == u"资产负债表" || caption == u"利润表" || caption == u"现金流量表") {
        // The result is used without a test, so the three captions above must remain known to
        // findGridTable().
        const GridTable *t = findGridTable(caption);
        analysisContext().CurTableName = t->table;
        GridCaption = analysisContext().CurCorpName + SelectedYearsText + t->title;
    }
    data();
}

// The button's text is the unit name. The unit is stored even when another view is showing; only
// the refill depends on the statement view.
void StatementGridView::RadioButtonClick(QRadioButton *button)
{
    button->setChecked(true);
    analysisContext().SetMoneyUnit(button->text());
    if (m_form->statementViewShowing())
        data();
}

void StatementGridView::rawTableClicked()
{
    GridMatchedMode = false;
    data();
}

void StatementGridView::matchedTableClicked()
{
    GridMatchedMode = true;
    data();
}

void StatementGridView::switchTableClicked()
{
    // The caption names the table the next click brings. 匹配表 switches to the matched table and
    // then offers 原始表, and the other way round.
    if (SpeedButton24->text() == u"匹配表") {
        GridMatchedMode = true;
        SpeedButton24->setText(QStringLiteral("原始表"));
    } else {
        GridMatchedMode = false;
        SpeedButton24->setText(QStringLiteral("匹配表"));
    }
    data();
}

void StatementGridView::Sjk_dbgridSelectCell(int ACol, int ARow)
{
    GridRow = ARow;
    GridCol = ACol;
}

// Called through the dialog's signal while the dialog is still open, so the grid behind it follows
// the changes.
void StatementGridView::refreshAfterModification(const RefreshAction &action)
{
    if (action.kind != RefreshAction::Kind::None)
        data();
}

// --- editing, deletion and export ---------------------------------------------------------------

std::optional<int> StatementGridView::selectedCreator() const
{
    const std::optional<TNodeInfo> info = CompanyNodeInfo(m_form->selectedCompanyNode());
    // ok stays false without a selected node and turns true only for a whole number. " 7 " gives 7
    // and "0" is a valid creator, while an empty or other text gives no creator.
    bool ok = false;
    const int creator = info ? info->userid.trimmed().toInt(&ok) : 0;
    return ok ? std::optional<int>(creator) : std::nullopt;
}

// With a known creator the company rule decides; without one only a user whose ManageStatus is not
// 0 may change data.
bool StatementGridView::userMayChange(std::optional<int> creator) const
{
    return creator ? MayChangeCompanyData(*creator) : CurUser().ManageStatus != 0;
}

void StatementGridView::Sjk_dbgridDblClick()
{
    // The modification dialog is the command 数据修改; the grid shows to users without it too.
    if (!m_form->commandAllowed(QStringLiteral("N64")))
        return;
    const std::optional<TNodeInfo> info = CompanyNodeInfo(m_form->selectedCompanyNode());
    const std::optional<int> creator = selectedCreator();
    if (!userMayChange(creator)) {
        platform::showMessage(modificationRefusedText(), QStringLiteral("修改数据"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, m_form);
        return;
    }
    const QString name = Cells(0, GridRow).trimmed();
    // The column header begins with the year, so its first four characters are enough. An unset
    // GridRow or GridCol of 0 gives an empty text and ends the handler.
    const QString year = Cells(GridCol, 0).trimmed().left(4);
    if (name.isEmpty() || year.isEmpty())
        return;
    const QString code = RowItemCode(GridRow);

    TAnalysisContext &ctx = analysisContext();
    // The row is of the table the grid shows, its figures in the unit the grid shows.
    ctx.CurTableName = shownTable();
    ctx.SetMoneyUnit(shownUnit());
    QString propertyCode;
    if (isPropertyDetailTable(ctx.CurTableName)) {
        const QList<GridProperty> properties = LoadGridProperties(ctx.CurTableName, ctx.CurCorpCode);
        if (properties.isEmpty() || GridCol < 1)
            return;
        // In a property table the value columns repeat the properties in order, so the remainder
        // picks the property whatever the period. With 3 properties, GridCol 5 gives (5 - 1) % 3 =
        // 1, the second one.
        propertyCode = properties[(GridCol - 1) % properties.size()].code;
    }

    TStatementCompany company;
    if (info) {
        company = TStatementCompany{info->Corpcode, QString::number(info->id), info->CorpName, creator.value_or(0)};
    }
    DataModificationDialog dialog(company, ctx, m_form);
    connect(&dialog, &DataModificationDialog::refreshTable, this,
            [this](const RefreshAction &action) { guarded([this, &action] { refreshAfterModification(action); }); });
    // The dialog opens only when the row could be loaded. The connection above needs no cleanup,
    // as it ends with the local dialog.
    if (!dialog.LoadRow(code, propertyCode, name, year))
        return;
    dialog.exec();
}

void StatementGridView::deleteRowClicked()
{
    const QString name = Cells(0, GridRow).trimmed();
    // The header row carries no name: nothing to delete.
    if (name.isEmpty())
        return;
    if (!m_form->commandAllowed(QStringLiteral("mnuDeleteData")))
        return;
    const std::optional<int> creator = selectedCreator();
    if (!userMayChange(creator)) {
        platform::showMessage(deletionRefusedText(), QStringLiteral("数据删除"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, m_form);
        return;
    }
    const platform::MsgButton answer =
        platform::showMessage(rowDeletionQuestion(name), QStringLiteral("提示窗"), platform::MsgIcon::Question,
                              platform::MsgButton::Ok | platform::MsgButton::Cancel, platform::MsgButton::Cancel, m_form);
    if (answer != platform::MsgButton::Ok)
        return;
    const TAnalysisContext &ctx = analysisContext();
    ItemRowsDeletion request;
    // Taken from the grid's own combo box, because the context may name a table that another view
    // has set since.
    request.table = shownTable();
    request.companyCode = ctx.CurCorpCode;
    request.companyName = CurGroupCom() ? CurGroupCom()->Name : ctx.CurCorpName;
    // The current group's id is used only when its code matches the company being changed;
    // otherwise the request keeps its default id.
    if (CurGroupCom() && CurGroupCom()->Code == ctx.CurCorpCode)
        request.companyId = CurGroupCom()->Id;
    // Without a company node only a manager passes, whoever created the company.
    request.companyCreator = creator.value_or(std::numeric_limits<int>::min());
    request.name = name;
    // After a failed deletion the grid is left as it is; only success leads to the refill below.
    if (!stmtforms::runHandler(m_form, QStringLiteral("数据删除"), [&request] { DeleteItemRows(request); }))
        return;
    yearBoxClicked();
}

void StatementGridView::exportToExcelClicked()
{
    // One row means the header alone, so there is nothing to export.
    if (RowCount() <= 1)
        return;
    if (!m_form->commandAllowed(QStringLiteral("mnuExportData")))
        return;
    QList<QStringList> cells;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < ColCount(); ++c)
            line << Cells(c, r);
        cells << line;
    }
    stmtforms::runHandler(m_form, QStringLiteral("提示窗"), [this, &cells] {
        const auto book = BuildGridExport(GridCaption, shownUnit(), cells);
        // BuildGridExport() may return nothing, in which case no file is written.
        if (book)
            stmtforms::saveAndOpenWorkbook(*book, GridCaption + QStringLiteral(".xlsx"), m_output, m_form);
    });
}
