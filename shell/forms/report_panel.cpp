// The report panel: period kind, years, sub-periods, the analysis period and the comparison
// periods, and the analysis context a report run starts from.
#include "main_window.h"

#include "check_list.h"
#include "hand_overs.h"

#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "analysis/report_periods.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

QStringList MainWindow::tickedEntries(QListWidget *list) const
{
    return TickedTexts(list);
}

// The text comes from the hidden combo box, not from the radio buttons; periodKindClicked keeps
// the two in step.
QString MainWindow::periodKindText() const
{
    return cj_cbbox->currentText();
}

QString MainWindow::reportYearText() const
{
    return ComboBox5->currentText();
}

// LsBox1 holds at most one entry, because setAnalysisPeriodClicked clears it before adding. An
// empty string means that no analysis period is chosen yet.
QString MainWindow::analysisPeriodEntry() const
{
    return LsBox1->count() > 0 ? LsBox1->item(0)->text() : QString();
}

QStringList MainWindow::comparisonPeriodEntries() const
{
    return ListTexts(lsbox);
}

// Returns the caption of the pressed button, such as 万元, so the captions set in
// buildMoneyUnitGroup double as values. Empty when none is checked.
QString MainWindow::moneyUnitChoice() const
{
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        if (r->isChecked())
            return r->text();
    }
    return QString();
}

// A button's index serves as the combo box index, which holds because both are filled from
// ReportPeriodKinds() in the same order. setCurrentIndex does not emit activated, so the change
// handler is called by hand.
void MainWindow::periodKindClicked()
{
    for (qsizetype i = 0; i < m_periodKindButtons.size(); ++i) {
        if (m_periodKindButtons[i]->isChecked())
            cj_cbbox->setCurrentIndex(int(i));
    }
    cj_cbboxChange();
}

// The years are loaded first because FillReportPeriodLists, called last, ticks the entries of
// cybox for 年终.
void MainWindow::cj_cbboxChange()
{
    LoadReportYears();
    TAnalysisContext &ctx = analysisContext();
    ctx.SetPeriodKind(cj_cbbox->currentText());
    if (statementViewShowing()) {
        const QString statement = ComboBox1->currentText();
        // A statement other than these three leaves CurTableName as it was.
        if (statement == u"资产负债表")
            ctx.CurTableName = QStringLiteral("db_zich");
        else if (statement == u"利润表")
            ctx.CurTableName = QStringLiteral("db_lir");
        else if (statement == u"现金流量表")
            ctx.CurTableName = QStringLiteral("db_xianj");
        // Button and context get the same unit before data() runs; otherwise the panel could show
        // one unit while the context holds another.
        RadioButton2->setChecked(true);
        ctx.SetMoneyUnit(QStringLiteral("万元"));
        data();
    }
    FillReportPeriodLists();
}

void MainWindow::LoadReportYears()
{
    showReportYears(QueryReportYears(analysisContext().CurCorpCode, ComboBox1->currentText()));
}

// Fills the visible year list and the hidden combo box alike and selects the last year. With no
// years the index becomes -1, which is no selection.
void MainWindow::showReportYears(const QStringList &years)
{
    FillCheckList(cybox, years);
    ComboBox5->clear();
    ComboBox5->addItems(years);
    ComboBox5->setCurrentIndex(ComboBox5->count() - 1);
}

// An unchanged list, order included, ends the call here, so ticks and chosen periods survive. A
// changed one is queried again by LoadReportYears, and both period lists start over.
void MainWindow::refreshReportYears()
{
    if (QueryReportYears(analysisContext().CurCorpCode, ComboBox1->currentText()) == ListTexts(cybox))
        return;
    LoadReportYears();
    FillReportPeriodLists();
}

void MainWindow::FillReportPeriodLists()
{
    LsBox1->clear();
    lsbox->clear();
    const QString kind = cj_cbbox->currentText();
    if (kind == u"年终") {
        clbox->setEnabled(false);
        // With two or more years, all are ticked and both button handlers run as if clicked. The
        // analysis period must come first, since ck_buttonClick only warns while LsBox1 is empty.
        // With one year or none, both lists stay empty.
        if (cybox->count() > 1) {
            for (int i = 0; i < cybox->count(); ++i)
                cybox->item(i)->setCheckState(Qt::Checked);
            setAnalysisPeriodClicked();
            ck_buttonClick();
        }
        return;
    }
    FillCheckList(clbox, SubPeriodEntries(kind));
    clbox->setEnabled(true);
    GroupBox3->setTitle(SubPeriodGroupCaption(kind));
}

// Without a usable pick both lists stay untouched. Outside budget mode the comparison entries
// remain, except one equal to the new analysis period; deleting a QListWidgetItem also takes it
// out of its list.
void MainWindow::setAnalysisPeriodClicked()
{
    const QString kind = cj_cbbox->currentText();
    const bool budgetMode = SpeedButton14->isChecked() || !reportRunState().BudgetReportKind.isEmpty();
    const std::optional<TAnalysisPick> pick =
        AnalysisPeriodFromTicks(kind, tickedEntries(cybox), tickedEntries(clbox), budgetMode);
    if (!pick)
        return;
    LsBox1->clear();
    LsBox1->addItem(pick->Analysis);
    // In budget mode the comparison list is replaced by the single period that belongs to the
    // pick, whatever stood there before.
    if (budgetMode) {
        lsbox->clear();
        lsbox->addItem(pick->BudgetCompare);
        return;
    }
    // A period is never compared with itself: the new analysis period leaves the comparison list.
    for (QListWidgetItem *item : lsbox->findItems(pick->Analysis, Qt::MatchExactly))
        delete item;
}

void MainWindow::ck_buttonClick()
{
    if (LsBox1->count() == 0) {
        platform::showMessage(QStringLiteral("请先选择比较年份！"), QStringLiteral("提示窗"), platform::MsgIcon::Warning,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    const QString kind = cj_cbbox->currentText();
    // The present entries are passed in along with the new candidates, so repeated clicks build on
    // the list; the widget is then rewritten from the result.
    const QStringList candidates = ComparisonCandidates(kind, tickedEntries(cybox), tickedEntries(clbox));
    const QStringList list = AddComparisonPeriods(kind, ListTexts(lsbox), analysisPeriodEntry(), candidates);
    lsbox->clear();
    lsbox->addItems(list);
}

// selectedItems() returns its own list of pointers, so deleting the items, which removes them from
// lsbox, does not disturb the walk. With nothing selected nothing happens.
void MainWindow::removeComparisonPeriodsClicked()
{
    qDeleteAll(lsbox->selectedItems());
}

// Both chosen-period lists start empty here, while the ticks in cybox and clbox stay.
void MainWindow::showPeriodSettingsClicked()
{
    Panel9->show();
    Panel6->hide();
    Panel2->setFixedHeight(182);
    LsBox1->clear();
    lsbox->clear();
}

bool MainWindow::reportChoiceAllowed()
{
    // The report the panel shows is run only while the right of the command that chose it holds.
    return m_reportCommand.isEmpty() || commandAllowed(m_reportCommand);
}

// Preview, Word and PowerPoint hand over to the same entry, TForm1.BitBtn2Click; call.Entry alone
// tells them apart. Without the right the click ends silently.
void MainWindow::previewClicked()
{
    if (!reportChoiceAllowed())
        return;
    THandOverCall call;
    call.Entry = QStringLiteral("BitBtn6");   // the on-screen target
    handOver(QStringLiteral("TForm1.BitBtn2Click"), call);
}

void MainWindow::exportWordClicked()
{
    if (!reportChoiceAllowed())
        return;
    THandOverCall call;
    call.Entry = QStringLiteral("BitBtn2");   // Word
    handOver(QStringLiteral("TForm1.BitBtn2Click"), call);
}

void MainWindow::exportPptClicked()
{
    if (!reportChoiceAllowed())
        return;
    THandOverCall call;
    call.Entry = QStringLiteral("BitBtn5");   // PowerPoint
    handOver(QStringLiteral("TForm1.BitBtn2Click"), call);
}

// The enabled lists are cleared before LoadEnabledExhibits runs; in the other order the loaded
// choices would be cleared again. With no analysis period chosen, FillPeriods receives an empty
// string.
void MainWindow::SetAnalysisContext()
{
    TAnalysisContext &ctx = analysisContext();
    ctx.ClearEnabledLists();
    ctx.FillPeriods(cj_cbbox->currentText(), analysisPeriodEntry(), comparisonPeriodEntries());
    // The panel reads the company's chart and table choices for the picture-and-text kind, the
    // one kind it offers.
    ctx.LoadEnabledExhibits();
}
