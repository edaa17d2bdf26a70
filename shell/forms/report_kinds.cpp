// The report-kind buttons, the module buttons, 返回 and the report entries of the main menu: they
// record the choice in the report run state and show the report panel; the run itself reads it.
#include "main_menu_entries.h"

#include "hand_overs.h"
#include "start_page.h"

#include "analysis/analysis_context.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

QToolButton *MainWindow::reportKindButton(const QString &name) const
{
    for (QToolButton *b : m_reportKindButtons) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

QToolButton *MainWindow::downReportKindButton() const
{
    for (QToolButton *b : m_reportKindButtons) {
        if (b->isChecked())
            return b;
    }
    return nullptr;
}

QToolButton *MainWindow::moduleButton(int module) const
{
    for (QToolButton *b : m_moduleButtons) {
        if (b->property("module").toInt() == module)
            return b;
    }
    return nullptr;
}

void MainWindow::setReportModes(bool problemDiagnosis, bool fourAbilities)
{
    m_problemDiagnosisMode = problemDiagnosis;
    m_fourAbilitiesMode = fourAbilities;
    NotifyReportModes(problemDiagnosis, fourAbilities);
}

void MainWindow::setBudgetReportKind(const QString &kind)
{
    reportRunState().BudgetReportKind = kind;
    // A budget-detail report compares with last year only; the comparison list is usable again
    // once no budget-detail report is chosen.
    if (kind.isEmpty()) {
        ck_button->setEnabled(true);
        BitBtn1->setEnabled(true);
    }
}

void MainWindow::showReportPanels()
{
    Panel2->show();
    Panel5->show();
}

void MainWindow::reportKindClicked(QToolButton *sender)
{
    // A kind that is down stays down when pressed again: the panel and its periods stay.
    if (!sender->isChecked()) {
        sender->setChecked(true);
        showReportPanels();
        return;
    }
    m_viewReportState = false;
    m_indicatorReportState = false;
    mainBrower->setSource(QUrl::fromLocalFile(EnsureStartPage()));
    setReportModes(sender->objectName() == u"btnWenTiZhenDuan", sender->objectName() == u"btnCaiWuZhiBiao");
    m_reportCommand = commandOf(sender);
    showReportPanels();
    ReleaseModuleButtons();
    TReportRunState &run = reportRunState();
    run.ActiveModule = 0;
    run.ReportTopicCode.clear();
    // A new kind starts from its periods anew: both lists are emptied (and for 年终 filled again).
    LoadReportYears();
    FillReportPeriodLists();
    setBudgetReportKind(QString());
}

void MainWindow::reportKindStateClick()
{
    // The hidden 图文报告 state button is always down.
    m_viewReportState = false;
    m_indicatorReportState = false;
    mainBrower->setSource(QUrl::fromLocalFile(EnsureStartPage()));
    setReportModes(false, false);
    showReportPanels();
    ReleaseModuleButtons();
    TReportRunState &run = reportRunState();
    run.ActiveModule = 0;
    run.ReportTopicCode.clear();
    LoadReportYears();
    FillReportPeriodLists();
    setBudgetReportKind(QString());
}

void MainWindow::moduleButtonClicked(QToolButton *)
{
    m_viewReportState = false;
    m_indicatorReportState = false;
    TReportRunState &run = reportRunState();
    run.ReportTopicCode.clear();
    for (QToolButton *b : m_moduleButtons) {
        const int number = b->property("module").toInt();
        if (run.ActiveModule == number) {
            b->setChecked(false);
            run.ActiveModule = 0;
        }
        if (b->isChecked()) {
            run.ReportTopicCode = QString::number(number);
            run.ActiveModule = number;
        }
    }
    for (QToolButton *b : m_reportKindButtons)
        b->setChecked(false);
    setReportModes(false, false);
    // A module writes its own chapter, not the budget-detail report chosen before it.
    setBudgetReportKind(QString());
    const QToolButton *active = moduleButton(run.ActiveModule);
    m_reportCommand = run.ActiveModule != 0 && active ? commandOf(active) : QString();
    if (run.ActiveModule == 0) {
        backToReportsClicked();
    } else {
        // The periods chosen stay: a module only narrows what the next output writes, and an
        // emptied list would leave the next 分析预览 without its comparison periods.
        showReportPanels();
    }
}

void MainWindow::ReleaseModuleButtons()
{
    for (QToolButton *b : m_moduleButtons)
        b->setChecked(false);
}

void MainWindow::backToReportsClicked()
{
    MainViewMode = QStringLiteral("0");
    mmclick();
    setToolBarWidgetVisible(CoolBar2, true);
    Panel5->show();
    cj_cbbox->setCurrentIndex(0);
    clbox->setEnabled(false);
    setToolBarWidgetVisible(GroupBox7, true);
    cj_cbboxChange();
    setBudgetReportKind(QString());
    if (!Panel9->isHidden())
        showPeriodSettingsClicked();
}

void MainWindow::ResetReportTopic()
{
    reportRunState().ReportTopicCode.clear();
    if (statementViewShowing())
        ToggleDataView();
}

void MainWindow::reportMenuClicked(QAction *sender)
{
    QToolButton *button = reportKindButton(sender->property("variant").toString());
    if (!button)
        return;
    if (statementViewShowing())
        ToggleDataView();
    button->setChecked(true);
    reportKindClicked(button);
}

void MainWindow::reportPeriodMenuClicked(QAction *sender)
{
    const QString kind = sender->property("variant").toString();
    ResetReportTopic();
    cj_cbbox->setCurrentText(kind);
    cj_cbboxChange();
    if (kind == u"月份累计") {
        // The panel offers no cumulative-month report kind: the entry returns to the start state.
        backToReportsClicked();
        return;
    }
    reportKindStateClick();
    m_reportCommand = commandOf(sender);
    FillReportPeriodLists();
}

void MainWindow::detailModuleMenuClicked(QAction *sender)
{
    const int number = sender->property("mode").toInt();
    ResetReportTopic();
    reportRunState().ReportTopicCode = QString::number(number);
    QToolButton *button = moduleButton(number);
    for (QToolButton *b : m_moduleButtons)
        b->setChecked(b == button);
    moduleButtonClicked(button);
}

void MainWindow::detailTopicClick(QAction *sender)
{
    // 收入分析, 毛利分析, 期间费用, 自定义费用: the topic is cleared again by the report-kind
    // step, so the entries only show the panel.
    ResetReportTopic();
    reportRunState().ReportTopicCode = sender->property("variant").toString();
    reportKindStateClick();
    m_reportCommand = commandOf(sender);
}

void MainWindow::budgetReportMenuClicked()
{
    m_viewReportState = false;
    m_indicatorReportState = false;
    ResetReportTopic();
    setBudgetReportKind(QString());
    SpeedButton14->setChecked(true);
    m_reportCommand = commandOf(SpeedButton14);
    showReportPanels();
    reportRunState().ReportTopicCode = QStringLiteral("19");
}

void MainWindow::budgetDetailMenuClicked(QAction *sender)
{
    m_viewReportState = false;
    m_indicatorReportState = false;
    ResetReportTopic();
    // The budget-detail report is the kind written now: no kind or module button stays down to say
    // otherwise, and pressing one afterwards chooses that kind again.
    releaseReportChoiceButtons();
    setBudgetReportKind(sender->property("variant").toString());
    ck_button->setEnabled(false);
    BitBtn1->setEnabled(false);
    m_reportCommand = commandOf(sender);
    showReportPanels();
    reportRunState().ReportTopicCode = QStringLiteral("19");
}

void MainWindow::budgetDetailItemsMenuClicked() {}

void MainWindow::budgetDetailContentMenuClicked(QAction *sender)
{
    THandOverCall call;
    call.Entry = sender->objectName();
    handOver(QStringLiteral("TFrm_neirong"), call);
}

void MainWindow::releaseReportChoiceButtons()
{
    for (QToolButton *b : m_reportKindButtons)
        b->setChecked(false);
    ReleaseModuleButtons();
    reportRunState().ActiveModule = 0;
    setReportModes(false, false);
}

void MainWindow::showIndicatorOutputPanel()
{
    ResetReportTopic();
    mainBrower->setSource(QUrl::fromLocalFile(EnsureStartPage()));
    releaseReportChoiceButtons();
    setBudgetReportKind(QString());
    showReportPanels();
    LoadReportYears();
    FillReportPeriodLists();
}

void MainWindow::viewReportClick()
{
    showIndicatorOutputPanel();
    m_reportCommand = QStringLiteral("N55");
    m_indicatorReportState = false;
    m_viewReportState = true;
}

void MainWindow::indicatorReportClick(QAction *sender)
{
    showIndicatorOutputPanel();
    reportRunState().IndicatorReportMode = sender->property("variant").toInt();
    m_reportCommand = commandOf(sender);
    m_viewReportState = false;
    m_indicatorReportState = true;
}
