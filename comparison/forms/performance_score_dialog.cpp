/*
 * Builds the score-table dialog for one company: ticked years and sub-periods are moved into a
 * list of chosen times, the evaluation runs over that list, and the scores are laid out in a grid
 * of 22 rows. Evaluation and display are separate steps that share the global evaluationState():
 * evaluate() fills it and showGrid() only reads it, so results may be drawn only after an
 * evaluation that succeeded. evaluate() also writes the chosen times into the shared analysis
 * context. The export takes the texts from the grid and the notes label, so it writes what is on
 * screen and computes nothing.
 */
#include "comparison/forms/performance_score_dialog.h"

#include "comparison/performance_score.h"
#include "analysis/analysis_context.h"
#include "platform/message_box.h"
#include "shell/data_module.h"
#include "shell/forms/guarded_call.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Appends an unticked entry; passing the list to the item's constructor both inserts it and hands
// over ownership.
void addScoreCheckable(QListWidget *List, const QString &Text)
{
    auto *item = new QListWidgetItem(Text, List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The state must be set even though it is unticked: an item without a check state shows no
    // box, whatever its flags.
    item->setCheckState(Qt::Unchecked);
}

// Returns the ticked texts in list order, not in the order of ticking; with nothing ticked the
// result is empty.
QStringList checkedScoreTexts(const QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            out << List->item(i)->text();
    return out;
}

// What the grid leaves unsaid: why indicators have no value, what the total leaves out, and that
// the basic scores are not computed.
QStringList scoreNotes(const TEvaluationState &State)
{
    // The order here is the order below the grid and in the workbook: indicators first, then the
    // total, then the basic scores, whose note is present in every result.
    QStringList notes = NotEvaluableNotes(State);
    if (const QString leftOut = LeftOutOfTotalNote(State); !leftOut.isEmpty())
        notes << leftOut;
    notes << BasicScoresNote();
    return notes;
}

} // namespace

// Takes the company code for good; every query and evaluation of this window uses it. The widgets
// are built and connected first, then the year list is filled, and last the two handlers at the
// end bring the month list and the grid to their starting state.
PerformanceScoreDialog::PerformanceScoreDialog(const QString &CompanyCode, QWidget *Parent)
    : QDialog(Parent), m_company(CompanyCode)
{
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("企业效绩基本评价计分表"));
    resize(1100, 700);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *kind = new QVBoxLayout;
    kind->addWidget(new QLabel(QStringLiteral("时间区间"), this));
    cj_cbbox = new QComboBox(this);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    kind->addWidget(cj_cbbox);
    kind->addWidget(new QLabel(QStringLiteral("保留位数"), this));
    edtDecimals = new QLineEdit(QStringLiteral("2"), this);
    edtDecimals->setObjectName(QStringLiteral("edtDecimals"));
    kind->addWidget(edtDecimals);
    top->addLayout(kind);
    auto *years = new QGroupBox(QStringLiteral("年份"), this);
    CheckListYear = new QListWidget(years);
    CheckListYear->setObjectName(QStringLiteral("CheckListYear"));
    (new QVBoxLayout(years))->addWidget(CheckListYear);
    top->addWidget(years);
    MonthBox = new QGroupBox(QStringLiteral("月份"), this);
    CheckListMonth = new QListWidget(MonthBox);
    CheckListMonth->setObjectName(QStringLiteral("CheckListMonth"));
    (new QVBoxLayout(MonthBox))->addWidget(CheckListMonth);
    top->addWidget(MonthBox);
    auto *moves = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral(">"), this);
    add->setObjectName(QStringLiteral("ck_button"));
    auto *remove = new QPushButton(QStringLiteral("<"), this);
    remove->setObjectName(QStringLiteral("BitBtn4"));
    moves->addWidget(add);
    moves->addWidget(remove);
    top->addLayout(moves);
    auto *chosen = new QGroupBox(QStringLiteral("比较时间"), this);
    ListChosen = new QListWidget(chosen);
    ListChosen->setObjectName(QStringLiteral("ListChosen"));
    ListChosen->setSelectionMode(QAbstractItemView::MultiSelection);
    (new QVBoxLayout(chosen))->addWidget(ListChosen);
    top->addWidget(chosen);
    layout->addLayout(top);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    layout->addWidget(StringGrid1);
    lblNotes = new QLabel(this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true);
    layout->addWidget(lblNotes);
    auto *buttons = new QHBoxLayout;
    auto *analyse = new QPushButton(QStringLiteral("分析"), this);
    analyse->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("简易"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *output = new QPushButton(QStringLiteral("输出"), this);
    output->setObjectName(QStringLiteral("BitBtn3"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn5"));
    buttons->addStretch();
    for (QPushButton *b : {analyse, BitBtn1, output, back}) {
        // Keeps Enter in the decimals field from pressing one of these buttons, which a dialog
        // does by default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, &PerformanceScoreDialog::timeTypeChanged);
    connect(add, &QPushButton::clicked, this, &PerformanceScoreDialog::addTimesClicked);
    connect(remove, &QPushButton::clicked, this, &PerformanceScoreDialog::removeTimesClicked);
    connect(analyse, &QPushButton::clicked, this, &PerformanceScoreDialog::analyseClicked);
    connect(BitBtn1, &QPushButton::clicked, this, &PerformanceScoreDialog::simpleViewClicked);
    connect(output, &QPushButton::clicked, this, &PerformanceScoreDialog::exportClicked);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    // A failing query is reported by the guard and leaves the year list empty; the window still
    // opens.
    RunGuarded(this, [this] {
        // Only dates present in both tables are offered, newest first. The company code is bound
        // twice, once for each placeholder.
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select distinct fd_date from db_lir where fd_comcode = ? and fd_date in "
                           "(select fd_date from db_zich where fd_comcode = ?) order by fd_date desc"),
            {m_company, m_company});
        for (int r = 0; r < rows.rowCount(); ++r)
            addScoreCheckable(CheckListYear, rows.asString(r, 0).trimmed() + QStringLiteral("年"));
    });
    // The combo box got its entries before its signal was connected, so the month list has to be
    // set up by hand once.
    timeTypeChanged();
    // No time is chosen yet, so this draws the empty table without running an evaluation.
    simpleViewClicked();
}

// Refills the sub-period list for the selected kind. The chosen times are dropped too, so that
// times of different kinds never stand in one comparison.
void PerformanceScoreDialog::timeTypeChanged()
{
    ListChosen->clear();
    CheckListMonth->clear();
    const QString kind = cj_cbbox->currentText();
    QStringList entries;
    // Numbers are padded to two digits, giving 01季度 to 04季度 and 01月 to 12月. 年终 matches no branch
    // and leaves the list empty.
    if (kind == u"中期")
        entries << QStringLiteral("上半年") << QStringLiteral("下半年");
    else if (kind == u"季度")
        for (int q = 1; q <= 4; ++q)
            entries << QStringLiteral("%1季度").arg(q, 2, 10, QLatin1Char('0'));
    else if (kind == u"月份")
        for (int m = 1; m <= 12; ++m)
            entries << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    for (const QString &e : entries)
        addScoreCheckable(CheckListMonth, e);
    MonthBox->setTitle(kind == u"年终" ? QStringLiteral("月份") : kind);
    // A year-end time consists of the year alone, so there is nothing to tick here.
    CheckListMonth->setEnabled(kind != u"年终");
}

// Combines the ticked years and sub-periods with the times already chosen and shows the list that
// AddEvaluationTimes returns.
void PerformanceScoreDialog::addTimesClicked()
{
    // The count before the click decides: with 21 entries the ticked times are still handed on,
    // with 22 the click does nothing.
    if (ListChosen->count() > 21)
        return;
    QStringList chosen;
    for (int i = 0; i < ListChosen->count(); ++i)
        chosen << ListChosen->item(i)->text();
    chosen = AddEvaluationTimes(chosen, checkedScoreTexts(CheckListYear), checkedScoreTexts(CheckListMonth),
                                cj_cbbox->currentText() == u"年终");
    // The list is rebuilt from texts, so a selection made in it is lost.
    ListChosen->clear();
    ListChosen->addItems(chosen);
}

void PerformanceScoreDialog::removeTimesClicked()
{
    // Deleting a list item also takes it out of its list. selectedItems() returns a separate list
    // of pointers, so the loop is not disturbed by the removals.
    qDeleteAll(ListChosen->selectedItems());
}

// Runs the evaluation for the chosen times and leaves the result in evaluationState(). Returns
// false only after an exception, which has then already been shown; callers must not redraw in
// that case.
bool PerformanceScoreDialog::evaluate()
{
    TEvaluationRequest request;
    request.CompanyCode = m_company;
    // The decimals travel as text: blank input counts as 2, anything else is passed on trimmed but
    // otherwise as typed.
    request.Decimals = edtDecimals->text().trimmed().isEmpty() ? QStringLiteral("2") : edtDecimals->text().trimmed();
    for (int i = 0; i < ListChosen->count(); ++i)
        request.Times << ListChosen->item(i)->text();
    TAnalysisContext &context = analysisContext();
    // The context receives at most the first 16 times, while the request carries them all. With 20
    // chosen times, indexes 0 to 15 are written.
    for (int i = 0; i < std::min<int>(16, int(request.Times.size())); ++i) {
        context.PeriodYears[i] = request.Times[i];
        context.PeriodLabels[i] = request.Times[i] + QStringLiteral("年");
    }
    // Caught here and not by RunGuarded, because the callers need to know whether there is a
    // result.
    try {
        RunEvaluation(request);
        // A result made of no bands at all is said at once, not left to read as 0 points.
        if (const QString missing = MissingStandardsMessage(evaluationState(), request.Times.value(0).left(4));
            !missing.isEmpty())
            platform::showMessage(missing, QStringLiteral("提示窗"), platform::MsgIcon::Warning, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
        // Missing standards are only a warning: the evaluation counts as done and the grid is
        // still drawn.
        return true;
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
    return false;
}

// Draws the table from the last evaluation, or just its frame without results. It expects
// ScoreGrid to deliver at least 22 rows, since they are indexed without a check.
void PerformanceScoreDialog::showGrid(bool Detailed, bool WithResults)
{
    const QList<QStringList> grid = ScoreGrid(evaluationState(), Detailed, WithResults);
    StringGrid1->clear();
    StringGrid1->setRowCount(22);
    // The first row sets the width. A shorter row leaves cells without an item, which is why
    // readers of the grid test for null.
    StringGrid1->setColumnCount(int(grid[0].size()));
    for (int r = 0; r < 22; ++r) {
        StringGrid1->setRowHeight(r, 20);
        for (int c = 0; c < grid[r].size(); ++c) {
            auto *item = new QTableWidgetItem(grid[r][c]);
            // Column 0 keeps the default left alignment, column 1 and the heading row are centred,
            // and everything else is right-aligned.
            if (c >= 1)
                item->setTextAlignment((c == 1 || r == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
            StringGrid1->setItem(r, c, item);
        }
    }
    // An indicator without a value says why where its value would stand, and below the table.
    const TEvaluationState &state = evaluationState();
    // Without results the loop ends at once. A reason from NotEvaluable takes precedence over one
    // from NoStandards, so a cell shows one of them at most.
    for (int s = 0; WithResults && s < 16; ++s) {
        const QString why = !state.NotEvaluable[s].isEmpty() ? state.NotEvaluable[s] : state.NoStandards[s];
        if (QTableWidgetItem *cell = StringGrid1->item(ScoreRowOfIndicator(s), 3); cell && !why.isEmpty())
            cell->setToolTip(why);
    }
    // Clearing the label matters for the export too, which takes its notes from here.
    lblNotes->setText(WithResults ? scoreNotes(state).join(u'\n') : QString());
    if (Detailed) {
        for (int c = 0; c < 4; ++c)
            StringGrid1->setColumnWidth(c, 100);
        for (int c = 4; c < 16; ++c)
            StringGrid1->setColumnWidth(c, 100);
    } else {
        // The eight widths add up to 820 pixels, which fits the 1100 pixel window without
        // scrolling.
        const int widths[8] = {120, 140, 70, 90, 100, 100, 100, 100};
        for (int c = 0; c < 8; ++c)
            StringGrid1->setColumnWidth(c, widths[c]);
    }
}

// Evaluates afresh on every click, then switches the view: the first click shows the detailed
// table, the second the simple one, the third the detailed one again.
void PerformanceScoreDialog::analyseClicked()
{
    if (ListChosen->count() < 1) {
        platform::showMessage(QStringLiteral("请选择时间！"), QStringLiteral("提示窗"), platform::MsgIcon::None,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    // A failed evaluation leaves the grid as it was.
    if (!evaluate())
        return;
    // Each 分析 alternates between the detailed view (first) and the simple one.
    const bool detailed = !m_detailedShowing;
    // Changed only after a successful evaluation, so a failure does not use up a turn of the
    // alternation.
    m_detailedShowing = detailed;
    BitBtn1->setText(detailed ? QStringLiteral("简易") : QStringLiteral("明细"));
    showGrid(detailed, true);
}

// Shows the simple table, with results if times are chosen and as an empty frame if not.
void PerformanceScoreDialog::simpleViewClicked()
{
    const bool results = ListChosen->count() > 0;
    if (results && !evaluate())
        return;
    // Resets the alternation, so the next 分析 starts with the detailed view.
    m_detailedShowing = false;
    showGrid(false, results);
}

// Writes the grid and its notes to a workbook and opens it; errors on the way are reported by the
// guard.
void PerformanceScoreDialog::exportClicked()
{
    if (StringGrid1->rowCount() <= 1)
        return;
    RunGuarded(this, [this] {
        office::XlsxWorkbook book;
        book.setTitle(QStringLiteral("Zelmont－Ardentis－效绩评价指标表"));
        office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
        // Sheet rows and columns count from 1 and the table starts in row 4, so grid cell (0, 0)
        // goes to row 4, column 1, and grid row 21 to row 25.
        for (int r = 0; r < StringGrid1->rowCount(); ++r)
            for (int c = 0; c < StringGrid1->columnCount(); ++c)
                if (const QTableWidgetItem *item = StringGrid1->item(r, c); item && !item->text().isEmpty())
                    sheet.setEnteredText(r + 4, c + 1, item->text());
        // The notes go with the table: what the total leaves out is read beside it.
        const QStringList notes = lblNotes->text().isEmpty() ? QStringList() : lblNotes->text().split(u'\n');
        // With 22 grid rows the first note lands in row 27, leaving row 26 blank. An empty label
        // was handled above because splitting an empty text would yield one empty note.
        for (int i = 0; i < notes.size(); ++i)
            sheet.setText(StringGrid1->rowCount() + 5 + i, 1, notes[i]);
        sheet.setDate(3, 4, QDate::currentDate());
        sheet.setColumnWidth(1, 30);
        // The range from column 2 to the last one exists only if there is a second column.
        if (StringGrid1->columnCount() > 1)
            sheet.setColumnWidth(2, StringGrid1->columnCount(), 12);
        stmtforms::saveAndOpenWorkbook(book, analysisContext().CurCorpName + QStringLiteral("效绩评价指标表.xlsx"),
                                       m_workbookOutput, this);
    });
}
