/*
 * Compares ticked companies over ticked periods with the standard values of one industry and one
 * company size. Lists and standard values are loaded when the window is first shown; from then on
 * the tick handlers keep the chosen companies and the chosen industry up to date as members.
 * viewClicked() combines these with the periods, data year and size into a request, fills the grid
 * from it and keeps the request in m_compared. The Word export takes its names from that kept
 * request, so later ticks do not alter them.
 */
#include "comparison/forms/sasac_comparison_dialog.h"

#include "comparison/forms/benchmark_grid_view.h"
#include "analysis/statement_snapshot.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/forms/dataset_tree.h"
#include "shell/forms/guarded_call.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Names a widget and returns it with its own type, so that creating, naming and storing it fit in
// one expression.
template <class W>
W *sasacNamed(W *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// Adds the nodes and, by recursion, all their descendants, in the given order. A null Parent puts
// them at the top level of Tree. Callers should block the tree's signals, because setting texts
// and ticks raises itemChanged.
void addSasacNodes(QTreeWidgetItem *Parent, QTreeWidget *Tree, const QList<TSasacIndustryNode> &Nodes)
{
    for (const TSasacIndustryNode &n : Nodes) {
        auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
        node->setText(0, n.Industry.Caption.trimmed());
        // The industry id is kept as text behind the caption; industryToggled() reads it back from
        // this role.
        node->setData(0, Qt::UserRole, QString::number(n.Industry.Id));
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        addSasacNodes(node, Tree, n.Children);
    }
}

// Collects the codes of ticked nodes below Node in tree order, parent before children. Node itself
// is not looked at, which suits the invisible root.
void checkedCompanyCodes(QTreeWidgetItem *Node, QStringList &Codes)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem *child = Node->child(i);
        // A ticked node without a code is passed over, but its children are still searched.
        if (child->checkState(0) == Qt::Checked && !dataset_tree::NodeText(child, 0).isEmpty())
            Codes << dataset_tree::NodeText(child, 0);
        // Outside the test on purpose: a ticked company below an unticked one counts as well.
        checkedCompanyCodes(child, Codes);
    }
}

// The explicit unticked state is what makes the box appear; the flag alone only permits ticking.
void addTimeItem(QListWidget *List, const QString &Text)
{
    auto *item = new QListWidgetItem(Text, List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

} // namespace

// Builds and connects the empty window; nothing is read from disk until showEvent().
SasacComparisonDialog::SasacComparisonDialog(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmgzwVocationValue"));
    setWindowTitle(QStringLiteral("国资委行业标准值比较"));
    resize(1000, 680);
    auto *layout = new QGridLayout(this);
    auto *trees = new QHBoxLayout;
    auto *industry = new QVBoxLayout;
    industry->addWidget(new QLabel(QStringLiteral("行业"), this));
    Fhangyelist = sasacNamed(new QTreeWidget(this), "Fhangyelist");
    Fhangyelist->setHeaderHidden(true);
    industry->addWidget(Fhangyelist);
    trees->addLayout(industry);
    auto *companies = new QVBoxLayout;
    companies->addWidget(new QLabel(QStringLiteral("公司列表"), this));
    Fcorplist = sasacNamed(new QTreeWidget(this), "Fcorplist");
    Fcorplist->setHeaderHidden(true);
    Fcorplist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    companies->addWidget(Fcorplist);
    trees->addLayout(companies);
    auto *periods = new QVBoxLayout;
    CombType = sasacNamed(new QComboBox(this), "CombType");
    // The position of an entry is cast to TPeriodType, so this order must stay in step with that
    // enumeration.
    CombType->addItems({QStringLiteral("年终"), QStringLiteral("月份"), QStringLiteral("季度"), QStringLiteral("半年")});
    CheckListYear = sasacNamed(new QListWidget(this), "CheckListYear");
    CheckListTime = sasacNamed(new QListWidget(this), "CheckListTime");
    periods->addWidget(CombType);
    periods->addWidget(CheckListYear);
    periods->addWidget(CheckListTime);
    periods->addWidget(new QLabel(QStringLiteral("选择行业数据时间"), this));
    cbDate = sasacNamed(new QComboBox(this), "cbDate");
    periods->addWidget(cbDate);
    rbAll = sasacNamed(new QRadioButton(QStringLiteral("全行业"), this), "RadioButton1");
    rbLarge = sasacNamed(new QRadioButton(QStringLiteral("大型企业"), this), "RadioButton2");
    rbMedium = sasacNamed(new QRadioButton(QStringLiteral("中型企业"), this), "RadioButton3");
    rbSmall = sasacNamed(new QRadioButton(QStringLiteral("小型企业"), this), "RadioButton4");
    // Radio buttons with the same parent exclude each other, so from here on exactly one size is
    // selected.
    rbAll->setChecked(true);
    for (QRadioButton *b : {rbAll, rbLarge, rbMedium, rbSmall})
        periods->addWidget(b);
    trees->addLayout(periods);
    layout->addLayout(trees, 0, 0);
    StringGrid1 = sasacNamed(new QTableWidget(1, 1, this), "StringGrid1");
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(StringGrid1, 1, 0);
    auto *buttons = new QHBoxLayout;
    auto *view = sasacNamed(new QPushButton(QStringLiteral("查看"), this), "BtnView");
    auto *word = sasacNamed(new QPushButton(QStringLiteral("导出WORD"), this), "BtnWord");
    auto *excel = sasacNamed(new QPushButton(QStringLiteral("导出EXCEL"), this), "Button2");
    auto *exit = sasacNamed(new QPushButton(QStringLiteral("退出"), this), "BtnExit");
    buttons->addStretch();
    for (QPushButton *b : {view, word, excel, exit}) {
        // Otherwise Enter in the dialog could trigger one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons, 2, 0);

    connect(Fcorplist, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Node) { companyToggled(Node); });
    connect(Fhangyelist, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Node) { industryToggled(Node); });
    // Replaces the time entries whenever the period type changes, dropping earlier ticks. The
    // order of the captions matters, as viewClicked() turns a row's position into its time number.
    connect(CombType, &QComboBox::currentIndexChanged, this, [this] {
        CheckListTime->clear();
        for (const QString &t : PeriodTimeCaptions(TPeriodType(CombType->currentIndex())))
            addTimeItem(CheckListTime, t);
    });
    connect(view, &QPushButton::clicked, this, &SasacComparisonDialog::viewClicked);
    connect(word, &QPushButton::clicked, this, [this] {
        ExportBenchmarkGridWord(StringGrid1,
                                BenchmarkExportNames(m_compared.Companies, m_compared.Periods,
                                                     QStringLiteral("国资委行业标准值比较")),
                                this);
    });
    // Reads the grid itself and uses a fixed file name, so it does not need the kept request.
    connect(excel, &QPushButton::clicked, this, [this] {
        ExportBenchmarkGridWorkbook(StringGrid1, QStringLiteral("Zelmont－Ardentis－数据输出"),
                                    QStringLiteral("国资委行业标准值比较.xlsx"), m_workbookOutput, this);
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the window's data once, on first showing. Hiding and showing it again keeps all ticks and
// the grid.
void SasacComparisonDialog::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (m_shown)
        return;
    // Set before loading, so a load that fails is not tried again at the next showing.
    m_shown = true;
    {
        // Without the block each added node would run industryToggled() while the tree is still
        // being built.
        const QSignalBlocker block(Fhangyelist);
        addSasacNodes(nullptr, Fhangyelist, SasacIndustryTree());
    }
    RunGuarded(this, [this] {
        // This return leaves only the guarded function: without the company file the tree stays
        // empty and loading goes on below.
        if (!QFileInfo(CorpsCachePath()).isFile())
            return;
        dataset::DataSet corps = dataset::DataSet::loadFromFile(CorpsCachePath());
        // Has to last until the ticks are set further down; otherwise every node would run
        // companyToggled() and rebuild the year list.
        const QSignalBlocker block(Fcorplist);
        dataset_tree::FillTreeFromDataSet(corps, Fcorplist, QStringLiteral("id"), QStringLiteral("ParentCorpId"),
                                          QStringLiteral("CorpName"), 4);
        // The recursive search gathers the nodes of every depth in one flat list, so no walk
        // through the tree is needed to make them tickable.
        QList<QTreeWidgetItem *> all = Fcorplist->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive);
        for (QTreeWidgetItem *n : all) {
            n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
            n->setCheckState(0, Qt::Unchecked);
        }
    });
    // Without its data the window says which file it cannot read, and the rest of the start (the
    // data years, the standard values) is skipped.
    if (!QFileInfo(SasacDatesPath()).isFile()) {
        platform::showMessage(QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(SasacDatesPath())
                                  + QStringLiteral("（文件不存在）"),
                              QStringLiteral("提示窗"), platform::MsgIcon::Question, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        return;
    }
    RunGuarded(this, [this] {
        const QStringList years = SasacDataYears(dataset::DataSet::loadFromFile(SasacDatesPath()));
        cbDate->addItems(years);
        // Selects the last year in the list: with three years that is index 2. An empty list gives
        // -1, which means no selection.
        cbDate->setCurrentIndex(int(years.size()) - 1);
    });
    // Guarded separately from the years, so one failure does not prevent the other load. If it
    // fails, m_standards stays unset and viewClicked() works without standard values.
    RunGuarded(this, [this] { m_standards = dataset::DataSet::loadFromFile(SasacStandardsPath()); });
}

// Brings m_companies in line with the changed node and reloads the years on offer. Companies stand
// in the order of ticking: ticking A and B, then unticking and reticking A, gives B, A.
void SasacComparisonDialog::companyToggled(QTreeWidgetItem *Node)
{
    const QString code = dataset_tree::NodeText(Node, 0);
    // Every tick counts, also the first one of a row that is not the current row.
    const TListedCompany company{Node->text(0), code};
    // Stays -1 if the code is not in the list yet.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_companies.size(); ++i)
        if (m_companies[i].Code == code)
            at = i;
    // Adding only when absent keeps each code single, even if itemChanged arrives again for a node
    // already ticked. Nodes without a code never get in.
    if (Node->checkState(0) == Qt::Checked && at < 0 && !code.isEmpty())
        m_companies << company;
    else if (Node->checkState(0) != Qt::Checked && at >= 0)
        m_companies.removeAt(at);
    // The codes for the year query come from the tree itself, so they are in tree order, unlike
    // m_companies.
    QStringList codes;
    checkedCompanyCodes(Fcorplist->invisibleRootItem(), codes);
    // Year ticks are lost with every change of companies, because the years on offer depend on the
    // whole selection.
    CheckListYear->clear();
    RunGuarded(this, [&] {
        for (const QString &y : SasacCompanyYears(codes))
            addTimeItem(CheckListYear, y);
    });
}

// Allows one ticked industry at a time. Ticking B while A is ticked unticks A, remembers B and
// takes over its id; unticking B leaves no industry and an empty id.
void SasacComparisonDialog::industryToggled(QTreeWidgetItem *Node)
{
    m_industryId.clear();
    if (Node->checkState(0) == Qt::Checked) {
        if (m_checkedIndustry && m_checkedIndustry != Node) {
            // Unticking the old node would otherwise call this handler again in the middle of the
            // change.
            const QSignalBlocker block(Fhangyelist);
            m_checkedIndustry->setCheckState(0, Qt::Unchecked);
        }
        m_checkedIndustry = Node;
        // viewClicked() takes the industry name for its note from the current row, so the ticked
        // node is made current.
        Fhangyelist->setCurrentItem(Node);
        m_industryId = Node->data(0, Qt::UserRole).toString();
    } else if (Node == m_checkedIndustry) {
        m_checkedIndustry = nullptr;
    }
}

// Checks the selection, computes the comparison and shows it. A company and a period are required,
// and only the first one missing is reported; an industry is not demanded.
void SasacComparisonDialog::viewClicked()
{
    QStringList years;
    for (int i = 0; i < CheckListYear->count(); ++i)
        if (CheckListYear->item(i)->checkState() == Qt::Checked)
            years << CheckListYear->item(i)->text();
    QList<int> times;
    // Times are numbered from 1 by their row: ticking the first and third entries gives 1 and 3.
    for (int i = 0; i < CheckListTime->count(); ++i)
        if (CheckListTime->item(i)->checkState() == Qt::Checked)
            times << i + 1;
    TSasacRequest request;
    request.Companies = m_companies;
    request.Periods = BuildPeriodList(years, times, TPeriodType(CombType->currentIndex()));
    const auto warn = [this](const QString &Text) {
        platform::showMessage(Text, QStringLiteral("系统提示"), platform::MsgIcon::None, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
    };
    if (request.Companies.isEmpty())
        return warn(QStringLiteral("请选择公司"));
    if (request.Periods.isEmpty())
        return warn(QStringLiteral("请选择时间"));
    // The size goes into the request as a code from 1 to 4, in the order of the buttons; 全行业 is
    // the fallback.
    request.SizeCode = rbLarge->isChecked() ? QStringLiteral("2")
        : rbMedium->isChecked()             ? QStringLiteral("3")
        : rbSmall->isChecked()              ? QStringLiteral("4")
                                            : QStringLiteral("1");
    // Empty if no industry is ticked.
    request.IndustryId = m_industryId;
    request.DataYear = cbDate->currentText();
    RunGuarded(this, [&] {
        QStringList codes;
        for (const TListedCompany &c : request.Companies)
            codes << c.Code;
        // Caches the statements of the requested companies only, before the grid is computed.
        CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, false), codes);
        // A null pointer tells the grid function that no standard values were loaded.
        const QList<QStringList> grid = SasacComparisonGrid(request, m_standards ? &*m_standards : nullptr);
        ShowBenchmarkGrid(StringGrid1, grid, 1);
        // Stored only once the new grid is shown: if an earlier step throws, the old request
        // stays.
        m_compared = request;
        StringGrid1->setColumnWidth(0, 100);
        StringGrid1->setColumnWidth(1, 150);
        // Empty standard-value columns are said, with what to do about them.
        const QTreeWidgetItem *highlighted = Fhangyelist->currentItem();
        // The note is shown after the grid is filled, and only if standard values were loaded at
        // all.
        if (const QString note = SasacStandardsNote(request, grid, highlighted ? highlighted->text(0) : QString());
            !note.isEmpty() && m_standards)
            platform::showMessage(note, QStringLiteral("系统提示"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
    });
}
