// The two faces of the main window: the report view and the statement view. The statement grid
// itself (its years, its fill, its state on a view change) is supplied by the grid part through
// hand-overs.
#include "main_window.h"

#include "hand_overs.h"

#include "analysis/analysis_context.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>

void MainWindow::setToolBarWidgetVisible(QWidget *widget, bool visible)
{
    // A widget in a tool bar is shown and hidden through its action.
    for (QAction *a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == widget)
            a->setVisible(visible);
    }
}

bool MainWindow::toolBarWidgetVisible(QWidget *widget) const
{
    for (QAction *a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == widget)
            return a->isVisible();
    }
    return false;
}

bool MainWindow::statementViewShowing() const
{
    return !toolBarWidgetVisible(CoolBar2);
}

void MainWindow::refreshStatementView()
{
    if (!statementViewShowing())
        return;
    LoadGridYears();
    data();
}

void MainWindow::mmclick()
{
    if (MainViewMode == u"0" || MainViewMode == u"1")
        LastViewMode = MainViewMode;
    Panel2->hide();
    Sjk_dbgrid->hide();
    THandOverCall call;
    handOver(QStringLiteral("TForm1.mmclick"), call);
}

void MainWindow::ToggleDataView()
{
    TAnalysisContext &ctx = analysisContext();
    if (!statementViewShowing()) {
        MainViewMode = QStringLiteral("1");
        mmclick();
        setToolBarWidgetVisible(CoolBar2, false);
        Panel8->show();
        setToolBarWidgetVisible(GroupBox7, true);
        Panel5->hide();
        ComboBox3->setCurrentIndex(-1);
        ComboBox1->setCurrentText(QStringLiteral("利润表"));
        ctx.CurTableName = QStringLiteral("db_lir");
        RadioButton2->setChecked(true);
        ctx.SetMoneyUnit(QStringLiteral("万元"));
        cj_cbbox->setCurrentIndex(0);
        pnl1->show();
        // The years first: the grid shows the figures of the years the list ticks.
        LoadGridYears();
        data();
    } else {
        MainViewMode = QStringLiteral("0");
        mmclick();
        setToolBarWidgetVisible(CoolBar2, true);
        setToolBarWidgetVisible(GroupBox7, true);
        Panel8->hide();
        Panel5->show();
        cj_cbbox->setCurrentIndex(0);
        clbox->setEnabled(false);
        pnl1->hide();
        LoadGridYears();
    }
    ComboBox1->view()->setMinimumWidth(110);
    ComboBox3->view()->setMinimumWidth(150);
}

void MainWindow::LoadGridYears()
{
    THandOverCall call;
    handOver(QStringLiteral("TForm1.LoadGridYears"), call);
}

void MainWindow::data()
{
    THandOverCall call;
    handOver(QStringLiteral("TForm1.data"), call);
}
