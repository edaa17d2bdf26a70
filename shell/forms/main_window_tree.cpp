// The company tree of the main window and the current company.
#include "main_window.h"

#include "company_tree_view.h"
#include "guarded_call.h"
#include "start_page.h"

#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "analysis/report_periods.h"
#include "analysis/statement_snapshot.h"

#include <QComboBox>
#include <QEvent>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include <utility>

void MainWindow::BuildCompanyTreeAndUser()
{
    LoadOrgTree(TreeView1, [this] {
        if (m_shown)
            RunGuarded(this, [this] { treeFirstShown(); });
    });
    const QString user = platform::IniFile(platform::morvexIniPath()).readString(QStringLiteral("LUser"), QStringLiteral("User"));
    setStatusPanelText(3, QStringLiteral("当前操作人员:") + user);
}

QTreeWidgetItem *MainWindow::selectedCompanyNode() const
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    return IsCompanyNode(node) ? node : nullptr;
}

void MainWindow::treeSelectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    const std::optional<TNodeInfo> info = CompanyNodeInfo(IsCompanyNode(current) ? current : nullptr);
    if (!info)
        return;
    try {
        chooseCompany(*info, true);
        m_treeChoice = TreeChoice::Made;
    } catch (...) {
        // The tree goes back to the node it had: it names the company everything still works on.
        m_treeChoice = TreeChoice::Refused;
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(previous);
        throw;
    }
}

void MainWindow::treeSelectionChanged()
{
    if (const std::optional<TNodeInfo> info = CompanyNodeInfo(selectedCompanyNode()))
        chooseCompany(*info, false);
}

void MainWindow::chooseCompany(const TNodeInfo &info, bool wholeWindow)
{
    // Everything the change needs from the server is read before anything changes: a failure
    // leaves the window on the company it had.
    auto company = std::make_unique<TGroupCom>(QString::number(info.id), info.CorpName, info.Corpcode);
    LoadGroupChildren(*company);
    ::EnsureCostDefaults(company->Code);
    const QStringList reportYears = QueryReportYears(company->Code, ComboBox1->currentText());
    const QString creator = wholeWindow ? UserNameById(info.userid) : QString();

    TAnalysisContext &ctx = analysisContext();
    const QString codeBefore = ctx.CurCorpCode;
    const QString nameBefore = ctx.CurCorpName;
    std::unique_ptr<TGroupCom> before = std::exchange(CurGroupCom(), std::move(company));
    ctx.CurCorpCode = CurGroupCom()->Code;
    ctx.CurCorpName = CurGroupCom()->Name;
    try {
        // The statement view reads the years of the context's company; failing, it keeps its own.
        if (wholeWindow)
            LoadGridYears();
    } catch (...) {
        CurGroupCom() = std::move(before);
        ctx.CurCorpCode = codeBefore;
        ctx.CurCorpName = nameBefore;
        throw;
    }
    showReportYears(reportYears);
    if (!wholeWindow)
        return;
    // The page shown is the report of the company it was written for: another company starts blank.
    if (codeBefore != ctx.CurCorpCode)
        mainBrower->setSource(QUrl::fromLocalFile(EnsureStartPage()));
    FillReportPeriodLists();
    setStatusPanelText(0, currentCompanyText(CurGroupCom()->Name, creator));
    // The grid empties itself before it reads: a failure here leaves no figures of another company.
    if (!toolBarWidgetVisible(CoolBar2) && Panel2->isHidden() && Panel5->isHidden())
        data();
}

void MainWindow::treeNodeClicked()
{
    // What the selection change of this click did; a click that changed nothing reads again.
    const TreeChoice choice = std::exchange(m_treeChoice, TreeChoice::None);
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || choice == TreeChoice::Refused)
        return;
    const std::optional<TNodeInfo> info = CompanyNodeInfo(selectedCompanyNode());
    if (!info) {
        showSelectedNodeInStatusBar();
        return;
    }
    if (choice == TreeChoice::None)
        chooseCompany(*info, true);
}

void MainWindow::treeNodePressed(QTreeWidgetItem *node)
{
    // A refused change put the current node back, but the press selects the node under the mouse
    // after its change: the selection follows the current node again.
    if (node != TreeView1->currentItem() && TreeView1->currentItem()) {
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(TreeView1->currentItem());
    }
}

void MainWindow::chooseNode(QTreeWidgetItem *node)
{
    m_treeChoice = TreeChoice::None;
    TreeView1->setCurrentItem(node);
    treeNodeClicked();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Each press on the tree starts anew: a change by the keys before it is no change of its own.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_treeChoice = TreeChoice::None;
    return QMainWindow::eventFilter(watched, event);
}

QString MainWindow::currentCompanyText(const QString &name, const QString &creator)
{
    return QStringLiteral("当前公司<") + name + QStringLiteral(">，创建人<") + creator + u'>';
}

void MainWindow::followCurrentCompanyRecord()
{
    const std::unique_ptr<TGroupCom> &current = CurGroupCom();
    if (!current)
        return;
    const std::optional<TNodeInfo> info = CompanyNodeInfo(FindNodeById(current->Id.toInt(), TreeView1));
    if (!info || info->CorpName == current->Name)
        return;
    // Renamed: every place that names the current company takes the new name.
    current->Name = info->CorpName;
    analysisContext().CurCorpName = current->Name;
    setStatusPanelText(0, currentCompanyText(current->Name, UserNameById(info->userid)));
    LoadGridYears();
}

void MainWindow::showSelectedNodeInStatusBar()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    const std::optional<TNodeInfo> info = CompanyNodeInfo(selectedCompanyNode());
    if (!info) {
        setStatusPanelText(0, QStringLiteral("当前机构<") + node->text(0) + u'>');
        return;
    }
    const QString creator = UserNameById(info->userid);
    setStatusPanelText(0, currentCompanyText(CurGroupCom() ? CurGroupCom()->Name : info->CorpName, creator));
}

void MainWindow::EnsureCostDefaults()
{
    ::EnsureCostDefaults(analysisContext().CurCorpCode);
}

QString MainWindow::UserNameById(const QString &userId) const
{
    return ::UserNameById(userId);
}

bool MainWindow::CacheGroupStatements()
{
    if (!selectedCompanyNode()) {
        platform::showMessage(QStringLiteral("请选择公司。"), QStringLiteral("Zelmont软件"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return false;
    }
    const QString code = CurGroupCom() ? CurGroupCom()->Code : analysisContext().CurCorpCode;
    ::CacheGroupStatements({code}, cj_cbbox->currentText() == u"月份累计");
    return true;
}
