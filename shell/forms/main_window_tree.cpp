// The company tree of the main window and the current company.
#include "main_window.h"

#include "company_tree_view.h"
#include "guarded_call.h"

#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "analysis/statement_snapshot.h"

#include <QComboBox>
#include <QTreeWidget>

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

void MainWindow::treeSelectionChanged()
{
    const std::optional<TNodeInfo> info = CompanyNodeInfo(selectedCompanyNode());
    if (!info)
        return;
    CurGroupCom() = std::make_unique<TGroupCom>(QString::number(info->id), info->CorpName, info->Corpcode);
    LoadGroupChildren(*CurGroupCom());
    TAnalysisContext &ctx = analysisContext();
    ctx.CurCorpCode = CurGroupCom()->Code;
    ctx.CurCorpName = CurGroupCom()->Name;
    EnsureCostDefaults();
    LoadReportYears();
}

void MainWindow::treeNodeClicked()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    if (!selectedCompanyNode()) {
        showSelectedNodeInStatusBar();
        return;
    }
    LoadGridYears();
    LoadReportYears();
    FillReportPeriodLists();
    if (!toolBarWidgetVisible(CoolBar2) && Panel2->isHidden() && Panel5->isHidden())
        data();
    TAnalysisContext &ctx = analysisContext();
    if (CurGroupCom()) {
        ctx.CurCorpCode = CurGroupCom()->Code;
        ctx.CurCorpName = CurGroupCom()->Name;
    }
    showSelectedNodeInStatusBar();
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
    setStatusPanelText(0, QStringLiteral("当前公司<") + (CurGroupCom() ? CurGroupCom()->Name : info->CorpName)
                              + QStringLiteral(">，创建人<") + creator + u'>');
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
