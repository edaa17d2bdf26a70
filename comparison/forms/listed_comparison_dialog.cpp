/*
 * Compares the user's own companies with listed companies by chosen indicators and periods. The
 * first showing fills the own companies from the cache file, then opens the listed store for the
 * report dates, the search rows and the listed companies. The selection lives in the widgets
 * themselves: ticks in the lists and entries in the second tree. Viewing collects it into a
 * request, writes the snapshot for the own companies and then computes the grid, in that order.
 * The exports work from the grid widget, and the Word export takes its names from the last request
 * that was shown.
 */
#include "comparison/forms/listed_comparison_dialog.h"

#include "comparison/forms/benchmark_grid_view.h"
#include "analysis/statement_snapshot.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/forms/guarded_call.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *listedButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    // Push buttons inside a QDialog are auto-default, so Enter in a search field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

// Hands the widget back with its own type, so it can be created, named and assigned in one
// expression.
template <class W>
W *listedNamed(W *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// The item joins the list as it is constructed, so the flag and tick changes after it already emit
// itemChanged. Lists with a handler on that signal must be blocked by the caller while they are
// filled.
void addCheckable(QListWidget *List, const QString &Text)
{
    auto *item = new QListWidgetItem(Text, List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

// The items carry no data besides their text, so each company is parsed back from its entry. The
// result follows the list's order from top to bottom, not the order of ticking.
QList<TListedCompany> checkedCompanies(const QListWidget *List)
{
    QList<TListedCompany> out;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            out << ParseCompanyListEntry(List->item(i)->text());
    return out;
}

constexpr int kIndicatorRole = Qt::UserRole + 1;

// Name, code and table are stored as one string list in this order; indicatorOf reads them back by
// position, so both must change together.
void setIndicator(QTreeWidgetItem *Node, const TBenchmarkIndicator &I)
{
    Node->setText(0, I.Name);
    Node->setData(0, kIndicatorRole, QStringList{I.Name, I.Code, I.Table});
}

// A node without stored data gives an empty list, and value() then returns empty strings instead
// of reading out of range.
TBenchmarkIndicator indicatorOf(const QTreeWidgetItem *Node)
{
    const QStringList d = Node->data(0, kIndicatorRole).toStringList();
    return {d.value(0), d.value(1), d.value(2)};
}

// Returns nothing, which lets viewClicked show a message and leave in a single return statement.
void plainMessage(const QString &Text, QWidget *Parent)
{
    platform::showMessage(Text, QApplication::applicationDisplayName(), platform::MsgIcon::None, platform::MsgButton::Ok,
                          platform::MsgButton::Ok, Parent);
}

} // namespace

// The signals are connected before the tree is filled. A null store is accepted: the tree stays
// empty, and OK then falls back to the fixed choice in okClicked.
IndustryPickerDialog::IndustryPickerDialog(const TListedStore *Store, QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("VocationForm"));
    setWindowTitle(QStringLiteral("行业"));
    auto *layout = new QVBoxLayout(this);
    TreeView1 = listedNamed(new QTreeWidget(this), "TreeView1");
    TreeView1->setHeaderHidden(true);
    layout->addWidget(TreeView1);
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = listedButton("BitBtn1", QStringLiteral("确定"), this);
    QPushButton *cancel = listedButton("BitBtn2", QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &IndustryPickerDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts the dialog on a leaf only; on a branch it is left to the tree for
    // opening and closing.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Node) {
        if (Node->childCount() == 0)
            okClicked();
    });
    // The signal passes null when no current item is left, hence the test.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem *Node) {
        if (Node)
            Node->setExpanded(true);
    });
    if (!Store)
        return;
    RunGuarded(this, [&] {
        const dataset::DataSet rows = Store->query(QStringLiteral("select selfid, ParentID, vocationname from vocation order by selfid"));
        // Maps ids to nodes already built. A row whose parent id is not found here becomes a
        // top-level node, so parents have to be read before their children; the query's order by
        // selfid provides this when parent ids sort first, as 4 does before 402.
        QHash<QString, QTreeWidgetItem *> nodes;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString id = rows.asString(r, 0).trimmed();
            QTreeWidgetItem *parent = nodes.value(rows.asString(r, 1).trimmed());
            auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
            node->setText(0, rows.asString(r, 2).trimmed());
            node->setData(0, Qt::UserRole, id);
            nodes.insert(id, node);
        }
    });
}

// OK accepts even when no node is current, and then returns the fixed id 402 with its name.
// Otherwise the id comes from the node's user data and the name from its text.
void IndustryPickerDialog::okClicked()
{
    if (const QTreeWidgetItem *node = TreeView1->currentItem()) {
        SelectedId = node->data(0, Qt::UserRole).toString();
        SelectedName = node->text(0);
    } else {
        SelectedId = QStringLiteral("402");
        SelectedName = QStringLiteral("综合类");
    }
    accept();
}

ListedSearchFrame::ListedSearchFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("vocationList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The four columns stand in the same order as those of the search query, because searchClicked
    // copies them across by index.
    DBGrid1 = listedNamed(new QTableWidget(0, 4, this), "DBGrid1");
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("股票代码"), QStringLiteral("股票名称"), QStringLiteral("行业"),
                                        QStringLiteral("行业代码")});
    const int widths[4] = {95, 125, 150, 146};
    for (int c = 0; c < 4; ++c)
        DBGrid1->setColumnWidth(c, widths[c]);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #87CEEB; }"));
    layout->addWidget(DBGrid1);
}

// Builds the widgets and connects them, but reads no data; loading waits for showEvent.
ListedComparisonDialog::ListedComparisonDialog(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmVocation"));
    setWindowTitle(QStringLiteral("上市企业比较"));
    resize(1000, 680);
    auto *layout = new QGridLayout(this);

    auto *left = new QVBoxLayout;
    cbTableR = listedNamed(new QComboBox(this), "cbTableR");
    cbTableR->addItems({QStringLiteral("利润表"), QStringLiteral("资产负债表"), QStringLiteral("现金流量表"), QStringLiteral("常用指标表")});
    // Set before the signal is connected further down, so it does not load the tree here;
    // showEvent loads it for this choice.
    cbTableR->setCurrentIndex(3);
    TreeView3 = listedNamed(new QTreeWidget(this), "TreeView3");
    TreeView2 = listedNamed(new QTreeWidget(this), "TreeView2");
    TreeView3->setHeaderLabel(QStringLiteral("指标"));
    TreeView2->setHeaderLabel(QStringLiteral("对比指标"));
    left->addWidget(cbTableR);
    left->addWidget(TreeView3);
    left->addWidget(TreeView2);
    left->addWidget(listedButton("Button4", QStringLiteral("清空"), this));
    layout->addLayout(left, 0, 0, 2, 1);

    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("系统企业"), this));
    lbCorp = listedNamed(new QListWidget(this), "lbCorp");
    middle->addWidget(lbCorp);
    middle->addWidget(new QLabel(QStringLiteral("年份"), this));
    CombType = listedNamed(new QComboBox(this), "CombType");
    // The index is cast directly to TPeriodType, so these captions must stay in the order of that
    // enum's values.
    CombType->addItems({QStringLiteral("年终"), QStringLiteral("月份"), QStringLiteral("季度"), QStringLiteral("半年")});
    middle->addWidget(CombType);
    CheckListYear = listedNamed(new QListWidget(this), "CheckListYear");
    CheckListTime = listedNamed(new QListWidget(this), "CheckListTime");
    // The box starts at its first entry, year end, for which periodTypeChanged keeps the time list
    // hidden too.
    CheckListTime->hide();
    middle->addWidget(CheckListYear);
    middle->addWidget(CheckListTime);
    layout->addLayout(middle, 0, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("上市企业"), this));
    lbVocationCorp = listedNamed(new QListWidget(this), "lbVocationCorp");
    right->addWidget(lbVocationCorp);
    right->addWidget(new QLabel(QStringLiteral("选择报表时间"), this));
    cbDate = listedNamed(new QComboBox(this), "cbDate");
    right->addWidget(cbDate);
    auto *search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("股票代码"), this), 0, 0);
    edtVocationCode = listedNamed(new QLineEdit(this), "edtVocationCode");
    search->addWidget(edtVocationCode, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("名称"), this), 1, 0);
    edtVocationName = listedNamed(new QLineEdit(this), "edtVocationName");
    search->addWidget(edtVocationName, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("行业"), this), 2, 0);
    edtVocation = listedNamed(new QLineEdit(this), "edtVocation");
    // The text is for display. Filtering uses m_vocationFilterId, so typing here would have no
    // effect on the search.
    edtVocation->setReadOnly(true);
    search->addWidget(edtVocation, 2, 1);
    QPushButton *picker = listedButton("BitBtn1", QStringLiteral("..."), this);
    search->addWidget(picker, 2, 2);
    QPushButton *find = listedButton("Button11", QStringLiteral("查询"), this);
    QPushButton *clear = listedButton("Button2", QStringLiteral("清空"), this);
    search->addWidget(find, 3, 1);
    search->addWidget(clear, 3, 2);
    right->addLayout(search);
    layout->addLayout(right, 0, 2);

    vocationList = new ListedSearchFrame(this);
    vocationList->hide();
    layout->addWidget(vocationList, 1, 1, 1, 2);
    StringGrid1 = listedNamed(new QTableWidget(1, 1, this), "StringGrid1");
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(StringGrid1, 2, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    QPushButton *view = listedButton("BtnView", QStringLiteral("查看"), this);
    QPushButton *word = listedButton("BtnWord", QStringLiteral("导出WORD"), this);
    QPushButton *excel = listedButton("Button5", QStringLiteral("导出EXCEL"), this);
    QPushButton *exit = listedButton("BtnExit", QStringLiteral("退出"), this);
    buttons->addStretch();
    for (QPushButton *b : {view, word, excel, exit})
        buttons->addWidget(b);
    layout->addLayout(buttons, 3, 0, 1, 3);

    connect(cbTableR, &QComboBox::currentIndexChanged, this, [this] { RunGuarded(this, [this] { loadIndicatorTree(); }); });
    // Copies the indicator into the chosen tree, unless an entry with the same caption is there.
    // Only the caption is compared, so a name can be chosen once even if two tables contain it.
    connect(TreeView3, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Node) {
        if (!TreeView2->findItems(Node->text(0), Qt::MatchExactly).isEmpty())
            return;
        setIndicator(new QTreeWidgetItem(TreeView2), indicatorOf(Node));
    });
    // Deleting a tree item also removes it from its tree.
    connect(TreeView2, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *Node) { delete Node; });
    // This button was not kept in a variable, so it is found by its object name. Renaming it above
    // without changing this line would leave the connection unmade.
    connect(findChild<QPushButton *>(QStringLiteral("Button4")), &QPushButton::clicked, TreeView2, &QTreeWidget::clear);
    connect(lbCorp, &QListWidget::itemChanged, this, [this] { RunGuarded(this, [this] { ownCompanyClicked(); }); });
    connect(CombType, &QComboBox::currentIndexChanged, this, &ListedComparisonDialog::periodTypeChanged);
    connect(lbVocationCorp, &QListWidget::itemChanged, this, &ListedComparisonDialog::listedCompanyChecked);
    connect(find, &QPushButton::clicked, this, &ListedComparisonDialog::searchClicked);
    connect(clear, &QPushButton::clicked, this, &ListedComparisonDialog::clearSearchClicked);
    connect(picker, &QPushButton::clicked, this, &ListedComparisonDialog::pickIndustry);
    // textEdited reports typing by the user, not changes made in code. With textChanged, the
    // clear() calls in clearSearchClicked would start searches that show the result list again.
    connect(edtVocationCode, &QLineEdit::textEdited, this, &ListedComparisonDialog::searchClicked);
    connect(edtVocationName, &QLineEdit::textEdited, this, &ListedComparisonDialog::searchClicked);
    connect(vocationList->DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int Row, int) { searchResultChosen(Row); });
    connect(view, &QPushButton::clicked, this, &ListedComparisonDialog::viewClicked);
    // The names come from m_compared, the request behind the grid, so ticks changed since the last
    // viewing do not alter them.
    connect(word, &QPushButton::clicked, this, [this] {
        ExportBenchmarkGridWord(StringGrid1, BenchmarkExportNames(m_compared.Own, m_compared.Periods, QStringLiteral("行业比较")),
                                this);
    });
    connect(excel, &QPushButton::clicked, this, [this] {
        ExportBenchmarkGridWorkbook(StringGrid1, QStringLiteral("Zelmont－ArdentisR7－数据输出"),
                                    QStringLiteral("行业比较.xlsx"), m_workbookOutput, this);
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

ListedComparisonDialog::~ListedComparisonDialog() = default;

// Runs on every showing, but m_shown lets the loading happen once. It is set before the loading
// starts, so a failed load is not tried again when the dialog is shown later.
void ListedComparisonDialog::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(this, [this] { loadIndicatorTree(); });
    // Own companies from the company cache.
    RunGuarded(this, [this] {
        // Without the cache file the list of own companies simply stays empty, with no message.
        if (!QFileInfo(CorpsCachePath()).isFile())
            return;
        const dataset::DataSet corps = dataset::DataSet::loadFromFile(CorpsCachePath());
        // Without the blocker each added row would run ownCompanyClicked while the list is still
        // being filled.
        const QSignalBlocker block(lbCorp);
        for (int r = 0; r < corps.rowCount(); ++r)
            addCheckable(lbCorp, CompanyListEntry(corps.asString(r, QStringLiteral("corpname")).trimmed(),
                                                  corps.asString(r, QStringLiteral("corpcode")).trimmed()));
    });
    // If the store cannot be opened, m_store stays null and the rest of the loading is skipped,
    // while the indicators and own companies are already in place. The picker accepts the null
    // store, and a search then runs over an empty m_search.
    try {
        m_store = std::make_unique<TListedStore>();
    } catch (const EListedStoreMissing &e) {
        platform::showMessage(e.message(), QStringLiteral("提示窗"), platform::MsgIcon::Warning, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        return;
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
        return;
    }
    RunGuarded(this, [this] {
        const dataset::DataSet years = m_store->query(QStringLiteral("select distinct fd_date from db_lir order by fd_date desc"));
        for (int r = 0; r < years.rowCount(); ++r)
            cbDate->addItem(years.asString(r, 0).trimmed());
        // The dates are read in descending order, so index 0 preselects the latest; an empty box
        // gets -1.
        cbDate->setCurrentIndex(cbDate->count() > 0 ? 0 : -1);
        // Kept in memory so that each keystroke filters these rows without a query. The join drops
        // companies whose csrc matches no industry; the list below is read without it, so such a
        // company can still be ticked there.
        m_search = m_store->query(QStringLiteral(
            "select distinct a.vocationcode as fd_code, a.vocationname as fd_name, b.vocationname as vocationname, a.csrc as csrc "
            "from VocationCorp a, vocation b where a.csrc = b.selfid order by a.vocationcode"));
        const dataset::DataSet listed = m_store->query(QStringLiteral(
            "select distinct vocationcode as fd_code, vocationname as fd_name, csrc from VocationCorp order by vocationcode"));
        // addCheckable changes items already in the list, which would call listedCompanyChecked
        // and reorder the rows during the fill.
        const QSignalBlocker block(lbVocationCorp);
        for (int r = 0; r < listed.rowCount(); ++r)
            addCheckable(lbVocationCorp, CompanyListEntry(listed.asString(r, 1).trimmed(), listed.asString(r, 0).trimmed()));
    });
}

// Replaces the offered indicators only. Those already chosen in TreeView2 stay, so one comparison
// can mix indicators from several tables.
void ListedComparisonDialog::loadIndicatorTree()
{
    TreeView3->clear();
    for (const TBenchmarkIndicator &i : BenchmarkIndicatorTree(cbTableR->currentText()))
        setIndicator(new QTreeWidgetItem(TreeView3), i);
}

// Reads the years again for all ticked companies together. The rebuilt list starts unticked, so
// year ticks are lost with each change; with no company ticked, the list stays as it was.
void ListedComparisonDialog::ownCompanyClicked()
{
    QStringList codes;
    for (const TListedCompany &c : checkedCompanies(lbCorp))
        codes << c.Code;
    if (codes.isEmpty())
        return;
    CheckListYear->clear();
    for (const QString &y : OwnCompanyYears(codes))
        addCheckable(CheckListYear, y);
}

// The times depend on the period type, so the list is rebuilt unticked, and it is shown for types
// other than year end.
void ListedComparisonDialog::periodTypeChanged()
{
    CheckListTime->clear();
    const auto type = TPeriodType(CombType->currentIndex());
    for (const QString &t : PeriodTimeCaptions(type))
        addCheckable(CheckListTime, t);
    CheckListTime->setVisible(type != TPeriodType::YearEnd);
}

// Moves a ticked company to the top and an unticked one to the end. With A, B, C, D, ticking C
// gives C, A, B, D, and unticking it gives A, B, D, C. The company ticked last therefore comes
// first in the request.
void ListedComparisonDialog::listedCompanyChecked(QListWidgetItem *Item)
{
    const QSignalBlocker block(lbVocationCorp);
    const int row = lbVocationCorp->row(Item);
    // takeItem hands ownership to the caller, so the item must go back into the list in either
    // branch.
    QListWidgetItem *taken = lbVocationCorp->takeItem(row);
    if (taken->checkState() == Qt::Checked)
        lbVocationCorp->insertItem(0, taken);
    else
        lbVocationCorp->addItem(taken);
    lbVocationCorp->setCurrentRow(0);
}

QList<TPeriodEntry> ListedComparisonDialog::periodList() const
{
    QStringList years;
    for (int i = 0; i < CheckListYear->count(); ++i)
        if (CheckListYear->item(i)->checkState() == Qt::Checked)
            years << CheckListYear->item(i)->text();
    // Times are passed as positions counted from 1: a tick on the third row gives 3.
    QList<int> times;
    for (int i = 0; i < CheckListTime->count(); ++i)
        if (CheckListTime->item(i)->checkState() == Qt::Checked)
            times << i + 1;
    return BuildPeriodList(years, times, TPeriodType(CombType->currentIndex()));
}

void ListedComparisonDialog::pickIndustry()
{
    IndustryPickerDialog picker(m_store.get(), this);
    // Presetting the current filter id makes the test below cover two cases: cancelling, and
    // confirming the industry already in use. Neither starts a new search.
    picker.SelectedId = m_vocationFilterId;
    if (picker.exec() != QDialog::Accepted || picker.SelectedId == m_vocationFilterId)
        return;
    m_vocationFilterId = picker.SelectedId;
    edtVocation->setText(picker.SelectedName);
    searchClicked();
}

// Rebuilds the result list from m_search. The three conditions must all hold, and an empty one
// does not restrict, so a search without input lists every row. Code and name are matched from
// their beginning and with regard to case.
void ListedComparisonDialog::searchClicked()
{
    const QString code = edtVocationCode->text().trimmed();
    const QString name = edtVocationName->text().trimmed();
    QTableWidget *grid = vocationList->DBGrid1;
    grid->setRowCount(0);
    for (int r = 0; r < m_search.rowCount(); ++r) {
        if (!code.isEmpty() && !m_search.asString(r, 0).startsWith(code))
            continue;
        if (!name.isEmpty() && !m_search.asString(r, 1).startsWith(name))
            continue;
        // The industry is matched by prefix as well, so a filter of 4 keeps companies with the
        // codes 4 and 402. Choosing a branch thus includes the industries whose ids begin with its
        // own.
        if (!m_vocationFilterId.isEmpty() && !m_search.asString(r, 3).startsWith(m_vocationFilterId))
            continue;
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int c = 0; c < 4; ++c)
            grid->setItem(row, c, new QTableWidgetItem(m_search.asString(r, c)));
    }
    vocationList->show();
    vocationList->raise();
}

// The industry text and the filter id have to be cleared together; an id left behind would go on
// filtering with nothing shown in the field.
void ListedComparisonDialog::clearSearchClicked()
{
    edtVocationCode->clear();
    edtVocationName->clear();
    edtVocation->clear();
    m_vocationFilterId.clear();
    vocationList->hide();
}

// Ticks the double-clicked company in the list of listed companies. The entry is rebuilt with the
// same function and trimming that filled the list, which is what makes the exact match work.
// Without a match the search fields keep their contents, but the result list is hidden all the
// same.
void ListedComparisonDialog::searchResultChosen(int Row)
{
    QTableWidget *grid = vocationList->DBGrid1;
    if (Row >= 0 && Row < grid->rowCount()) {
        const QString entry = CompanyListEntry(grid->item(Row, 1)->text().trimmed(), grid->item(Row, 0)->text().trimmed());
        const QList<QListWidgetItem *> found = lbVocationCorp->findItems(entry, Qt::MatchExactly);
        if (!found.isEmpty()) {
            found[0]->setCheckState(Qt::Checked); // moves it to the top
            clearSearchClicked();
        }
    }
    vocationList->hide();
}

void ListedComparisonDialog::viewClicked()
{
    // The grid and m_compared are emptied before the checks, so a refused or failed viewing leaves
    // neither old figures nor old export names behind.
    ShowBenchmarkGrid(StringGrid1, {{QString()}}, 0);
    m_compared = {};
    TListedComparisonRequest request;
    request.Own = checkedCompanies(lbCorp);
    request.Listed = checkedCompanies(lbVocationCorp);
    for (int i = 0; i < TreeView2->topLevelItemCount(); ++i)
        request.Indicators << indicatorOf(TreeView2->topLevelItem(i));
    if (request.Own.isEmpty())
        return plainMessage(QStringLiteral("请选择比较的系统企业"), this);
    if (request.Listed.isEmpty())
        return plainMessage(QStringLiteral("请选择比较的上市企业"), this);
    if (request.Indicators.isEmpty())
        return plainMessage(QStringLiteral("请选择对比指标"), this);
    request.Periods = periodList();
    // This date applies to the listed companies alone; the years and times ticked in the other
    // lists go into Periods.
    request.ListedYear = cbDate->currentText();
    RunGuarded(this, [&] {
        QStringList codes;
        for (const TListedCompany &c : request.Own)
            codes << c.Code;
        // Average balances of the own companies read the snapshot.
        CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, false), codes);
        ShowBenchmarkGrid(StringGrid1, ListedComparisonGrid(request, m_store.get()), 2);
        // Stored after the grid has been computed and shown; if an earlier step throws, m_compared
        // stays empty.
        m_compared = request;
        // The first column is set wider than the others, and the widths are applied anew after
        // each viewing.
        StringGrid1->setColumnWidth(0, 110);
        for (int c = 1; c < StringGrid1->columnCount(); ++c)
            StringGrid1->setColumnWidth(c, 90);
        ShowCutTextsAsToolTips(StringGrid1);
    });
}
