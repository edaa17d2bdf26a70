/*
 * Lets the user put together a budget analysis of one subject, preview it as text, chart and
 * table, store the choice or write it to Word. Choosing a node in the left tree fills the subject
 * tree, and the period boxes are combined into the comparison list. Preview and Word output both
 * go through analyse, which loads unit and periods into the shared analysis context and leaves its
 * result in m_analysis for the drawing code. Saving skips that step and stores only the choice.
 * The constructor connects the signals before FormCreate fills the trees, so the first selection
 * already runs through tableChosen.
 */
#include "budget/forms/budget_analysis_dialog.h"

#include "appserver/stored_names.h"
#include "factor/analysis_objects.h"
#include "factor/factor_periods.h"
#include "output/forms/word_settings.h"
#include "platform/message_box.h"
#include "shell/data_module.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/analysis_form_parts.h"
#include "shell/forms/check_list.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/text_grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

const QString kBudgetNotice = QStringLiteral("提示窗");

// What a node of 可选表 stands for: a subject group, or a data table under 实际数表.
constexpr int DataTableNode = 100;
// This role holds either a subject kind or the number 100 for a data table, so readers test for
// DataTableNode before casting to TBudgetSubjectKind.
constexpr int GroupRole = Qt::UserRole;        // TBudgetSubjectKind of a group, DataTableNode
constexpr int TableNameRole = Qt::UserRole + 1; // fd_TableName
constexpr int TableRole = Qt::UserRole + 2;     // fd_Table
constexpr int ListRole = Qt::UserRole + 3;      // fd_TableID
// These two share their numbers with GroupRole and TableNameRole. They do not clash because they
// are set on items of tw_Source, the others on nodes of tablelist.
constexpr int CodeRole = Qt::UserRole;          // a subject's code text
constexpr int SecondRole = Qt::UserRole + 1;    // an object's code

// The box belongs to Parent, and the layout makes the content a child of the box, so neither needs
// deleting by hand.
QGroupBox *budgetGroup(const char *Name, const QString &Caption, QWidget *Content, QWidget *Parent)
{
    auto *box = new QGroupBox(Caption, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    (new QVBoxLayout(box))->addWidget(Content);
    return box;
}

// The widget is created without a parent. It has to end up in a box, tab or layout of the dialog,
// which then owns it.
template <class T>
T *named(const char *Name)
{
    auto *w = new T;
    w->setObjectName(QString::fromLatin1(Name));
    return w;
}

// The result is not limited: Previous on page 0 gives -1. The caller clamps it to the pages that
// exist.
int stepped(int Page, BudgetAnalysisDialog::PreviewStep Step)
{
    switch (Step) {
    case BudgetAnalysisDialog::PreviewStep::First:
        return 0;
    case BudgetAnalysisDialog::PreviewStep::Previous:
        return Page - 1;
    case BudgetAnalysisDialog::PreviewStep::Next:
        return Page + 1;
    }
    return Page;
}

} // namespace

// Only the widgets that other methods need are kept as members; the remaining boxes, labels and
// buttons stay local and live on through their Qt parent.
BudgetAnalysisDialog::BudgetAnalysisDialog(const QStringList &Years, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_zdyys"));
    setWindowTitle(QStringLiteral("自定义预算"));
    resize(960, 640);

    tablelist = named<QTreeWidget>("tablelist");
    tablelist->setHeaderHidden(true);
    tw_Source = named<QTreeWidget>("tw_Source");
    tw_Source->setHeaderHidden(true);
    auto *GroupBox1 = budgetGroup("GroupBox1", QStringLiteral("可选表"), tablelist, this);
    auto *GroupBox2 = budgetGroup("GroupBox2", QStringLiteral("可选影响因素"), tw_Source, this);

    auto *Label1 = new QLabel(QStringLiteral("分析模块名"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit2 = named<QLineEdit>("Edit2");

    cj_cbbox = named<QComboBox>("cj_cbbox");
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    GroupBox3 = budgetGroup("GroupBox3", QStringLiteral("时间区间"), cj_cbbox, this);
    // The pointer over the period-kind box puts the keyboard on its list.
    GroupBox3->setMouseTracking(true);
    // The filter sees plain pointer moves only because tracking is on; otherwise Qt reports moves
    // just while a mouse button is held.
    GroupBox3->installEventFilter(this);
    cybox = named<QListWidget>("cybox");
    auto *GroupBox4 = budgetGroup("GroupBox4", QStringLiteral("年份"), cybox, this);
    clbox = named<QListWidget>("clbox");
    // Matches the first period kind, 年终, which has no sub-periods to tick. periodKindChanged
    // enables the list for the other kinds.
    clbox->setEnabled(false);
    GroupBox5 = budgetGroup("GroupBox5", QStringLiteral("月份"), clbox, this);
    auto *ck_button = AnalysisFormButton("ck_button", QStringLiteral("添加 >>"), this);
    auto *BitBtn2 = AnalysisFormButton("BitBtn2", QStringLiteral("<< 删除"), this);
    lsbox = named<QListWidget>("lsbox");
    // Allows several entries to be marked, which removePeriods then deletes together.
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *GroupBox6 = budgetGroup("GroupBox6", QStringLiteral("比较时间"), lsbox, this);

    m_units = new QButtonGroup(this);
    QGroupBox *RadioGroup1 = MoneyUnitGroup(this, m_units);

    PageControl1 = named<QTabWidget>("PageControl1");
    Memo1 = named<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    Panel1 = named<QLabel>("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    // A chart is fitted into the tab; it never widens the form.
    Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The label's size changes with the layout, so its resize events are what trigger fitting the
    // chart again.
    Panel1->installEventFilter(this);
    StringGrid1 = named<QTableWidget>("StringGrid1");
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CheckBox1 = named<QCheckBox>("CheckBox1");
    CheckBox2 = named<QCheckBox>("CheckBox2");
    CheckBox3 = named<QCheckBox>("CheckBox3");
    // The order of the tabs is fixed by code elsewhere: updatePaging and preview take index 1 for
    // the chart and 2 for the table. Each check box decides whether its part goes into the saved
    // choice and the Word report.
    AddOutputTab(PageControl1, Memo1, CheckBox1, "TabSheet1", QStringLiteral("分析文字"));
    AddOutputTab(PageControl1, Panel1, CheckBox2, "TabSheet2", QStringLiteral("分析图"));
    AddOutputTab(PageControl1, StringGrid1, CheckBox3, "TabSheet3", QStringLiteral("分析表"));

    auto *BitBtn4 = AnalysisFormButton("BitBtn4", QStringLiteral("预览"), this);
    BitBtn5 = AnalysisFormButton("BitBtn5", QStringLiteral("上一个"), this);
    BitBtn6 = AnalysisFormButton("BitBtn6", QStringLiteral("下一个"), this);
    // There is nothing to page through until a preview has been made; updatePaging switches the
    // buttons on.
    BitBtn5->setEnabled(false);
    BitBtn6->setEnabled(false);
    auto *BitBtn7 = AnalysisFormButton("BitBtn7", QStringLiteral("保存"), this);
    auto *BitBtn8 = AnalysisFormButton("BitBtn8", QStringLiteral("输出word"), this);
    auto *BitBtn9 = AnalysisFormButton("BitBtn9", QStringLiteral("返回"), this);

    auto *periods = new QGridLayout;
    periods->addWidget(Label1, 0, 0);
    periods->addWidget(Edit2, 0, 1, 1, 2);
    periods->addWidget(GroupBox3, 1, 0, 1, 2);
    periods->addWidget(RadioGroup1, 1, 2, 1, 2);
    periods->addWidget(GroupBox4, 2, 0);
    periods->addWidget(GroupBox5, 2, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(ck_button);
    moves->addWidget(BitBtn2);
    moves->addStretch();
    periods->addLayout(moves, 2, 2);
    periods->addWidget(GroupBox6, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8, BitBtn9})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addLayout(periods);
    right->addWidget(PageControl1, 1);
    right->addLayout(buttons);
    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    // The selection signal also covers the keyboard, so the subject tree follows the arrow keys.
    // Clearing the previews is tied to the click below.
    connect(tablelist, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { RunGuarded(this, [&] { tableChosen(current); }); });
    connect(tablelist, &QTreeWidget::itemClicked, this, &BudgetAnalysisDialog::clearPreviews);
    connect(tw_Source, &QTreeWidget::itemClicked, this, &BudgetAnalysisDialog::subjectClicked);
    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, &BudgetAnalysisDialog::periodKindChanged);
    connect(ck_button, &QPushButton::clicked, this, &BudgetAnalysisDialog::addPeriods);
    connect(BitBtn2, &QPushButton::clicked, this, &BudgetAnalysisDialog::removePeriods);
    // The three buttons share one slot and differ only in the step they pass.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { preview(PreviewStep::First); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { preview(PreviewStep::Previous); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { preview(PreviewStep::Next); });
    connect(BitBtn7, &QPushButton::clicked, this, &BudgetAnalysisDialog::save);
    connect(BitBtn8, &QPushButton::clicked, this, &BudgetAnalysisDialog::writeWordReport);
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl1, &QTabWidget::currentChanged, this, &BudgetAnalysisDialog::tabChanged);

    // Comes after the connections on purpose: selecting the first node in there has to reach
    // tableChosen.
    RunGuarded(this, [&] { FormCreate(Years); });
}

// Creates the four group nodes and hangs the data tables under the item group, which becomes the
// starting selection.
void BudgetAnalysisDialog::FormCreate(const QStringList &Years)
{
    const auto group = [this](const QString &Caption, int Kind) {
        auto *node = new QTreeWidgetItem(tablelist, {Caption});
        node->setData(0, GroupRole, Kind);
        return node;
    };
    QTreeWidgetItem *actual = group(BudgetSubjectGroupCaption(TBudgetSubjectKind::Item), int(TBudgetSubjectKind::Item));
    for (const auto kind : {TBudgetSubjectKind::CommonIndicator, TBudgetSubjectKind::UserIndicator,
                            TBudgetSubjectKind::Object})
        group(BudgetSubjectGroupCaption(kind), int(kind));
    AddTableNodes(actual, QStringLiteral("0"));
    // Fires currentItemChanged. The item group itself offers no subjects, so the subject tree
    // starts empty until a table or another group is chosen.
    tablelist->setCurrentItem(actual);
    SelectedGroupNode = actual;
    FillCheckList(cybox, Years);
    cj_cbbox->setCurrentIndex(0);
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
}

// Each node carries the table's name, value table and list table, from which chosenSubject later
// rebuilds the table without another query.
void BudgetAnalysisDialog::AddTableNodes(QTreeWidgetItem *ParentNode, const QString &Type)
{
    Q_UNUSED(Type); // the tables of actual values are the only ones offered
    for (const TTableInfo &t : ActualDataTables()) {
        auto *node = new QTreeWidgetItem(ParentNode, {t.fd_TableName});
        node->setData(0, GroupRole, DataTableNode);
        node->setData(0, TableNameRole, t.fd_TableName);
        node->setData(0, TableRole, t.fd_Table);
        node->setData(0, ListRole, t.fd_TableID);
    }
}

// Both cases only react and then pass the event on, so the widgets still handle it normally.
// Fitting during a resize does not cause further resizes, because the label's size policy ignores
// its picture.
bool BudgetAnalysisDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == GroupBox3 && Event->type() == QEvent::MouseMove)
        cj_cbbox->setFocus();
    // The chart is fitted again whenever its place changes size (its tab shown the first time).
    if (Watched == Panel1 && Event->type() == QEvent::Resize)
        fitChart();
    return QDialog::eventFilter(Watched, Event);
}

// Sets the paging buttons to the current state before the window appears.
void BudgetAnalysisDialog::showEvent(QShowEvent *event)
{
    updatePaging();
    QDialog::showEvent(event);
}

// On the text tab, or without a chart or table, both values stay 0 and both buttons go off. With
// three pages, page 0 allows only forward, page 1 both ways and page 2 only back.
void BudgetAnalysisDialog::updatePaging()
{
    // 上一个 and 下一个 page through the charts or the tables, whichever tab is shown.
    int page = 0, last = 0;
    if (PageControl1->currentIndex() == 1 && !Panel1->pixmap().isNull()) {
        page = m_chartPage;
        last = BudgetChartPageCount(m_analysis) - 1;
    } else if (PageControl1->currentIndex() == 2 && StringGrid1->rowCount() > 0) {
        page = m_tablePage;
        last = int(BudgetGridColumnLists.size()) - 1;
    }
    BitBtn5->setEnabled(page > 0);
    BitBtn6->setEnabled(page < last);
}

void BudgetAnalysisDialog::tabChanged()
{
    updatePaging();
}

// Scales down but does not enlarge: a chart of 800 by 400 in a space of 400 by 400 becomes 400 by
// 200. It starts from the full-size m_chart each time, so repeated resizing does not blur the
// picture.
void BudgetAnalysisDialog::fitChart()
{
    if (m_chart.isNull()) {
        Panel1->clear();
        return;
    }
    // A label without area gets the chart unscaled. Scaling to an empty size would give a null
    // picture, which updatePaging takes for no chart.
    const QSize room = Panel1->size();
    const bool fits = room.width() >= m_chart.width() && room.height() >= m_chart.height();
    Panel1->setPixmap(QPixmap::fromImage(fits || room.isEmpty() ? m_chart
                                                                : m_chart.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Qt passes a null node when the tree loses its current item; the subject list is then left as it
// is.
void BudgetAnalysisDialog::tableChosen(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    tw_Source->clear();
    // Remembered because a subject item does not know its group; chosenSubject needs this node to
    // interpret the code.
    SelectedGroupNode = Node;
    const auto add = [this](const QString &Caption, const QString &Code, const QString &Second = QString()) {
        auto *item = new QTreeWidgetItem(tw_Source, {Caption});
        item->setData(0, CodeRole, Code);
        item->setData(0, SecondRole, Second);
    };
    const int kind = Node->data(0, GroupRole).toInt();
    if (kind == DataTableNode) {
        // Items are read for the current company, while the indicator and object queries below
        // have no company condition.
        for (const TTableItem &t : DataTableItems(Node->data(0, TableNameRole).toString(),
                                                  Node->data(0, ListRole).toString(), analysisContext().CurCorpCode))
            add(t.Name, t.Code);
        return;
    }
    dataset::DataSet rows;
    switch (TBudgetSubjectKind(kind)) {
    case TBudgetSubjectKind::Object:
        rows = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code, fd_namec from db_ZiDingYiZT order by fd_code"));
        // Object rows pack two values into the code text, code and fd_namec with a bar between,
        // and chosenSubject takes them apart again. This is why they do not use the common loop at
        // the end.
        for (int r = 0; r < rows.rowCount(); ++r)
            add(rows.asString(r, 0), rows.asString(r, 1) + u'|' + rows.asString(r, 2), rows.asString(r, 1));
        return;
    case TBudgetSubjectKind::CommonIndicator:
        rows = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from db_YunSuan order by fd_code"));
        break;
    case TBudgetSubjectKind::UserIndicator:
        rows = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from db_ZiDingY order by fd_code"));
        break;
    case TBudgetSubjectKind::Item:
        return;
    }
    // Reached by the two indicator kinds, whose queries return the same two columns.
    for (int r = 0; r < rows.rowCount(); ++r)
        add(rows.asString(r, 0), rows.asString(r, 1));
}

// Empties all three outputs, so that results of the previous table do not stand beside a new
// subject list.
void BudgetAnalysisDialog::clearPreviews()
{
    Memo1->clear();
    // The stored image has to go as well as the label's picture; otherwise the next resize would
    // paint the old chart again.
    m_chart = QImage();
    Panel1->clear();
    StringGrid1->clear();
    // QTableWidget::clear removes the contents but keeps the dimensions, so the counts are reset
    // separately. updatePaging also reads the row count to tell whether a table is shown.
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
}

// Choosing a subject previews it at once from the first page. The text is cleared beforehand, so
// it stays empty if analyse refuses.
void BudgetAnalysisDialog::subjectClicked()
{
    Memo1->clear();
    preview(PreviewStep::First);
}

// Refills the sub-period list for the new kind. The box title is changed only for kinds that have
// sub-periods, so under 年终 the previous title remains on the disabled list.
void BudgetAnalysisDialog::periodKindChanged()
{
    const QString kind = cj_cbbox->currentText();
    FillCheckList(clbox, FactorSubPeriods(kind));
    clbox->setEnabled(kind != u"年终");
    if (kind != u"年终")
        GroupBox5->setTitle(kind);
    // The collected entries belong to the old kind. analyse hands the list over together with the
    // current kind, so the two must agree.
    lsbox->clear();
}

// Builds the list anew from the ticks instead of appending. Pressing twice makes no duplicates,
// but entries removed by hand return while their ticks are still set.
void BudgetAnalysisDialog::addPeriods()
{
    lsbox->clear();
    lsbox->addItems(FactorPeriodEntries(cj_cbbox->currentText(), TickedTexts(cybox), TickedTexts(clbox)));
}

void BudgetAnalysisDialog::removePeriods()
{
    // Deleting an item takes it out of the list widget. The loop runs over the list of pointers
    // that selectedItems returned, so the deletions do not disturb it.
    for (QListWidgetItem *item : lsbox->selectedItems())
        delete item;
}

int BudgetAnalysisDialog::unitIndex() const
{
    // Qt returns -1 when no button is checked; that becomes 0, the first unit. The result indexes
    // MoneyUnitLabels, so button ids and labels must keep the same order.
    return std::max(0, m_units->checkedId());
}

// Combines the current item on the right with the remembered node on the left, and is empty if
// either is missing. A data table node yields an item with its table; a group node supplies the
// kind directly.
std::optional<TBudgetSubject> BudgetAnalysisDialog::chosenSubject() const
{
    const QTreeWidgetItem *node = tw_Source->currentItem();
    if (!node || !SelectedGroupNode)
        return std::nullopt;
    TBudgetSubject s;
    s.Name = node->text(0);
    const QString code = node->data(0, CodeRole).toString();
    const int kind = SelectedGroupNode->data(0, GroupRole).toInt();
    if (kind == DataTableNode) {
        s.Kind = TBudgetSubjectKind::Item;
        s.Code = code;
        s.Table = {SelectedGroupNode->data(0, TableNameRole).toString(),
                   SelectedGroupNode->data(0, TableRole).toString(), SelectedGroupNode->data(0, ListRole).toString()};
        return s;
    }
    s.Kind = TBudgetSubjectKind(kind);
    if (s.Kind == TBudgetSubjectKind::Object) {
        // Splits at the first bar: "A1|x/y" gives code A1 and formula x/y. Later bars stay in the
        // formula, but a code containing one would be cut short.
        const qsizetype bar = code.indexOf(u'|');
        s.Code = code.left(bar);
        s.DisplayFormula = code.mid(bar + 1);
    } else {
        s.Code = code;
    }
    return s;
}

// Checks the choice, loads the context and evaluates the subject into m_analysis. False means the
// caller must not draw or write; the user has been told only about a missing subject or period.
bool BudgetAnalysisDialog::analyse()
{
    TAnalysisContext &ctx = analysisContext();
    const std::optional<TBudgetSubject> subject = chosenSubject();
    if (!subject) {
        platform::showMessage(QStringLiteral("请选择分析对象"), kBudgetNotice, MsgIcon::Error, MsgButton::Ok,
                              MsgButton::Ok, this);
        return false;
    }
    if (lsbox->count() == 0) {
        platform::showMessage(QStringLiteral("请选择分析时间"), kBudgetNotice, MsgIcon::Error, MsgButton::Ok,
                              MsgButton::Ok, this);
        return false;
    }
    // A refused analysis leaves the shared context as it found it.
    ctx.SetMoneyUnit(MoneyUnitLabels().at(unitIndex()));
    // From here on the shared context is changed, even if the evaluation afterwards fails.
    LoadFactorPeriods(ListTexts(lsbox), cj_cbbox->currentText(), ctx);
    try {
        // If evaluation throws, the assignment does not take place and m_analysis keeps the
        // previous result, in line with the tabs.
        m_analysis = EvaluateBudgetSubject(*subject, ctx);
    } catch (const std::exception &) {
        // A subject that cannot be evaluated leaves the tabs as they are.
        return false;
    }
    // Switches every output option on, since this dialog offers no such choice. It overwrites the
    // shared options; DetailBudgetReport reads its own again at the start of a run.
    budgetReportState().BudgetReportOptions.fill(QStringLiteral("1"));
    return true;
}

// Evaluates again on every page turn, so changes to subject, unit or periods made since the last
// preview take effect then too.
void BudgetAnalysisDialog::preview(PreviewStep Step)
{
    RunGuarded(this, [&] {
        if (!analyse())
            return;
        // Every tab shows the subject: the text, a chart and a table; 上一个 and 下一个 turn the
        // page of the tab that is shown.
        Memo1->setPlainText(BudgetAnalysisText(m_analysis, budgetReportState().BudgetReportOptions));
        // Only the page of the visible tab moves; the other keeps its place, cut back if there are
        // now fewer pages. With four charts, Next on page 3 gives 4 and is clamped to 3. Count
        // must be at least 1, because std::clamp needs an upper bound not below the lower.
        const auto turn = [&](int Page, int Tab, int Count) {
            if (Step == PreviewStep::First)
                return 0;
            return std::clamp(PageControl1->currentIndex() == Tab ? stepped(Page, Step) : Page, 0, Count - 1);
        };
        m_chartPage = turn(m_chartPage, 1, BudgetChartPageCount(m_analysis));
        m_tablePage = turn(m_tablePage, 2, int(BudgetGridColumnLists.size()));
        m_chart = BudgetAnalysisChart(m_analysis, m_chartPage);
        fitChart();
        ShowTextGrid(StringGrid1, BudgetAnalysisGrid(m_analysis, m_tablePage));
        // Comes last because it reads the pages, the picture and the row count set above.
        updatePaging();
    });
}

// Needs no periods and runs no analysis: what is stored is the subject, name, unit and the three
// output ticks. Without a chosen subject it returns silently.
void BudgetAnalysisDialog::save()
{
    const std::optional<TBudgetSubject> subject = tw_Source->topLevelItemCount() > 0 ? chosenSubject() : std::nullopt;
    if (!subject)
        return;
    bool saved = true;
    try {
        // The ticks are passed as table, chart, text, the reverse of the tab order. All three are
        // plain booleans, so a swap would compile unnoticed.
        SaveBudgetAnalysis(BudgetAnalysisChoice(*subject, Edit2->text(), unitIndex(), CheckBox3->isChecked(),
                                                CheckBox2->isChecked(), CheckBox1->isChecked()));
    } catch (const appserver::NameRefused &e) {
        // Said why: the name is to be corrected, and the window stays as it is.
        platform::showMessage(e.message(), kBudgetNotice, MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        return;
    } catch (const std::exception &) {
        saved = false;
    }
    // Reached after success or a general failure; a refused name has already shown its own message
    // and returned.
    platform::showMessage(saved ? QStringLiteral("保存成功！") : QStringLiteral("保存失败！"), kBudgetNotice,
                          MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
}

// Runs the analysis afresh, so the document follows the current choices and not the last preview.
// The preview tabs are not redrawn.
void BudgetAnalysisDialog::writeWordReport()
{
    RunGuarded(this, [&] {
        if (!analyse())
            return;
        TOutputWord word(FormWordSettings(this));
        // Without an office suite the writer has said so and writes nothing.
        if (!word.HasApplication())
            return;
        // The ticks on the tabs select which parts are written.
        TBudgetReportChoice choice;
        choice.Text = CheckBox1->isChecked();
        choice.Chart = CheckBox2->isChecked();
        choice.Table = CheckBox3->isChecked();
        ShowExportedFile(WriteBudgetAnalysisReport(m_analysis, choice, word, QDateTime::currentDateTime()), this);
    });
}
