/*
 * Carries the main window through its life: construction, first showing, activation, closing and
 * teardown. The constructor puts up the widgets and menus before FormCreate fills them with the
 * company tree, the years and the office settings. The first showing then applies the user's
 * rights and selects a starting node, and later activations only top up what is missing and read
 * the grid years again. Two flags outlive these steps: one asks the program to end after a
 * cancelled suite dialog, the other lets a restart close without a question.
 */
#include "main_window.h"

#include "app_globals.h"
#include "company_tree_view.h"
#include "error_handler.h"
#include "main_window_rules.h"
#include "office_form.h"
#include "office_settings.h"
#include "start_page.h"

#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "appserver/password_store.h"
#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/current_user.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

MainWindow *Form1 = nullptr;

namespace {

// Set down and pressed, as a click on an up speed button of a group does.
void pressDown(QToolButton *button)
{
    // click() toggles a checkable button, so one that is already down would come up again without
    // this line.
    button->setChecked(false);
    button->click();
}

void setActionVisible(QObject *form, const char *name, bool visible)
{
    // The lookup goes by object name, and a name that no action bears is passed over silently.
    if (auto *action = form->findChild<QAction *>(QString::fromLatin1(name)))
        action->setVisible(visible);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    Form1 = this;
    setWindowTitle(ProductTitle());
    buildLayout();
    buildMainMenu();
    buildTreePopup();
    wireToolButtons();
    applyHandOverState();
    try {
        // A failure here is reported but does not leave the constructor: the window exists, with
        // the steps of FormCreate after the failing one not done.
        FormCreate();
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
}

MainWindow::~MainWindow()
{
    // Runs in the destructor body because the child widgets, the tree among them, are deleted only
    // later by the base class.
    FormDestroy();
    if (Form1 == this)
        Form1 = nullptr;
}

QString MainWindow::PasswordDigestText(const QString &text)
{
    return appserver::passwordDigestText(text);
}

QString MainWindow::statusPanelText(int index) const
{
    // value() gives a null pointer for an index out of range, so an unknown panel reads as empty
    // text.
    return m_statusPanels.value(index) ? m_statusPanels[index]->text() : QString();
}

void MainWindow::setStatusPanelText(int index, const QString &text)
{
    if (QLabel *p = m_statusPanels.value(index))
        p->setText(text);
}

void MainWindow::FormCreate()
{
    ComboBox3->view()->setMinimumWidth(150);
    analysisContext().PeriodsPerYear = 1.0;
    setStatusPanelText(4, QStringLiteral("当前用户：") + CurUser().Name);
    mainBrower->setSource(QUrl::fromLocalFile(EnsureStartPage()));
    cj_cbbox->setCurrentIndex(0);
    BuildCompanyTreeAndUser();
    LoadGridYears();
    LoadOfficeSettings();
    if (ZP3ImportEdition)
        SpeedButton161->setText(QStringLiteral("ZP3数据导入"));
}

void MainWindow::LoadOfficeSettings()
{
    if (QFile::exists(SetupFilePath))
        Office = ReadOfficeSection(SetupFilePath);
    // With a suite already named no dialog appears; a missing setup file leaves Office as it was
    // and this test decides alone.
    if (!Office.Soft.isEmpty())
        return;
    OfficeSuiteDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        m_terminateRequested = true;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow, so a failure in it or a later show event does not run the first showing
    // again.
    m_shown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
}

void MainWindow::FormShow()
{
    Panel5->show();
    analysisContext().ApplyShownDefaults();
    ToggleDataView();
    ToggleDataView();
    showPeriodSettingsClicked();
    ApplyMenuRights();
    // The two tests are independent: a user with Jibie "1" and ManageStatus 0 keeps N46 but loses
    // N52 and N98.
    if (CurUser().Jibie != QLatin1String("1"))
        setActionVisible(MainMenu2, "N46", false);   // 日志管理
    if (CurUser().ManageStatus != 1) {
        setActionVisible(MainMenu2, "N52", false);   // 组织机构及用户管理
        setActionVisible(PopupMenu4, "N98", false);  // 导出公司列表
    }
    setActionVisible(PopupMenu4, "N76", true);   // 数据计算
    // A tree still loading does this when its first nodes have come.
    if (!CompanyTreeFilling(TreeView1) || TreeView1->topLevelItemCount() > 0)
        treeFirstShown();
}

void MainWindow::treeFirstShown()
{
    // Needs at least three nodes with the second one directly below the root. A root with a single
    // child counts 2, so nothing is pressed and the fallback below selects the root.
    if (TreeNodeCount(TreeView1) > 2) {
        QTreeWidgetItem *second = TreeNodeAt(TreeView1, 1);
        if (TreeNodeLevel(second) == 1) {
            TreeView1->setCurrentItem(second);
            pressDown(SpeedButton1);
        }
    }
    // The company selected above, or the organisation the activation selects, is named at once.
    if (!TreeView1->currentItem() && TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    showSelectedNodeInStatusBar();
    fitNavigatorToTree();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange also arrives when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_activationWork.run(this, [this] { FormActivate(); });
    } else if (event->type() == QEvent::WindowStateChange) {
        FormCanResize();
    }
}

void MainWindow::FormActivate()
{
    if (TreeView1->topLevelItemCount() == 0)
        return;
    if (!TreeView1->currentItem())
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    LoadGridYears();
    // Every box that closes over the window activates it again: the periods the user chose stay;
    // only empty lists are filled (the year end fills its own).
    if (LsBox1->count() == 0)
        FillReportPeriodLists();
}

void MainWindow::FormCanResize()
{
    // The window keeps its maximised size: a restore is turned back.
    const Qt::WindowStates state = windowState();
    // The zero timer puts the call off until the current state change has been handled. Before the
    // window has first been maximised the flag is false and a normal size is left alone;
    // minimising is never turned back.
    if (isVisible() && !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        && m_keepMaximised)
        QTimer::singleShot(0, this, &QWidget::showMaximized);
    if (state & Qt::WindowMaximized)
        m_keepMaximised = true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::FormCloseQuery()
{
    // A restart was agreed to already.
    if (!m_restartRequested
        && platform::showMessage(QStringLiteral("您确定要退出吗？"), QStringLiteral("系统提示"), platform::MsgIcon::Question,
                                 platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::Yes, this)
               != platform::MsgButton::Yes)
        return false;
    // Reached only once closing is agreed, so answering No leaves the server running.
    if (appserver::AppServer::isRunning())
        appserver::CoApp::Create()->ShutdownServer();
    return true;
}

void MainWindow::FormDestroy()
{
    // Loading stops before the tree is emptied, so no nodes arrive in between. Signals are blocked
    // because clear() would otherwise report selection changes to handlers during teardown.
    StopCompanyTreeLoad(TreeView1);
    TreeView1->blockSignals(true);
    // The nodes go with their records.
    TreeView1->clear();
    CurGroupCom().reset();
}

void MainWindow::Timer1Timer()
{
    setStatusPanelText(6, ClockText(QDateTime::currentDateTime()));
}

void MainWindow::fitNavigatorToTree()
{
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() < 2)
        return;
    // Around the column: the tree's frame, a vertical scroll bar and the margins of its panel.
    const QMargins margins = PnlUserManage->layout() ? PnlUserManage->layout()->contentsMargins() : QMargins();
    const int around = TreeView1->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                       + margins.left() + margins.right();
    // QTreeView makes its override of sizeHintForColumn protected; through the base pointer the
    // call is allowed and still reaches that override.
    const QAbstractItemView *view = TreeView1;   // the tree's own hint: names with their indentation
    const int needed = view->sizeHintForColumn(0) + around;
    if (needed <= sizes[0])
        return;
    const int wanted = NavigatorWidthAfterMove(needed);
    // Taken from the old sizes[0], so it must precede the next line. With 200 and 800 and a wanted
    // width of 260, the centre becomes 740 and the total stays 1000.
    sizes[1] -= wanted - sizes[0];
    sizes[0] = wanted;
    Splitter1->setSizes(sizes);
}

void MainWindow::Splitter1Moved()
{
    QList<int> sizes = Splitter1->sizes();
    const int wanted = NavigatorWidthAfterMove(sizes.value(0));
    // The size test comes first, as sizes[0] must not be read from an empty list. A width already
    // within bounds needs no correction.
    if (sizes.size() < 2 || wanted == sizes[0])
        return;
    // The centre takes up the difference: 150 and 850 with a wanted width of 200 become 200 and
    // 800.
    sizes[1] += sizes[0] - wanted;
    sizes[0] = wanted;
    Splitter1->setSizes(sizes);
}
