// What the menu entries and tool buttons do before they hand over to a form or a program: the
// checks, their messages and the hand-overs to the forms and programs.
#include "main_menu_entries.h"

#include "about_box.h"
#include "app_globals.h"
#include "company_tree_view.h"
#include "connection_form.h"
#include "hand_overs.h"
#include "office_form.h"
#include "outside_programs.h"

#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "platform/whole_file.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/connection_config.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using platform::MsgIcon;

namespace {

// A box without caption and icon, as a plain message shows.
void plainMessage(const QString &text, QWidget *parent)
{
    platform::showMessage(text, QString(), MsgIcon::None, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

void errorMessage(const QString &text, const QString &caption, QWidget *parent)
{
    platform::showMessage(text, caption, MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

// The call a menu action's properties describe.
THandOverCall callFor(const QObject *sender)
{
    // Properties that were never set read as an empty text or 0, so this works for a tool button
    // too: SpeedButton161 has neither variant nor mode and gives a call with just its name.
    THandOverCall call;
    call.Entry = sender->objectName();
    call.Caption = sender->property(FormCaptionProperty).toString();
    call.Variant = sender->property(VariantProperty).toString();
    call.Mode = sender->property(ModeProperty).toInt();
    return call;
}

// The creator of a company node compared with the logged-in user.
bool createdByUser(const TNodeInfo &info)
{
    // toInt gives 0 for a blank or non-numeric creator. Without the check of ok, such a node would
    // belong to a user whose Id is 0; with it, the node belongs to nobody.
    bool ok = false;
    const int creator = info.userid.trimmed().toInt(&ok);
    return ok && creator == CurUser().Id;
}

} // namespace

// Completes the call and runs it. Company code and id are filled in only where the caller left
// them empty, so a handler can name another company than the current one. The call is passed by
// reference because the form's answers, such as Changed or SelectedCorpId, come back in it.
bool MainWindow::handOver(const QString &name, THandOverCall &call)
{
    call.Owner = this;
    if (call.CorpCode.isEmpty())
        call.CorpCode = analysisContext().CurCorpCode;
    if (call.CorpId.isEmpty() && CurGroupCom())
        call.CorpId = CurGroupCom()->Id;
    return RunHandOver(name, call);
}

void MainWindow::openForm(QAction *sender)
{
    const int flags = sender->property(FlagsProperty).toInt();
    // A failed snapshot ends the command before the form is created, so a form with this flag can
    // count on the statements being cached.
    if ((flags & NeedsSnapshot) && !CacheGroupStatements())
        return;
    THandOverCall call = callFor(sender);
    handOver(sender->property(HandOverProperty).toString(), call);
    // Both conditions are needed: the flag says that the form can alter companies, Changed that it
    // did. A ChangedCorpId of 0 names no single company, and then the whole tree is built again.
    if ((flags & RebuildsTree) && call.Changed) {
        // One company changed: its node alone follows, not the whole tree.
        if (call.ChangedCorpId != 0)
            UpdateCompanyNode(TreeView1, call.ChangedCorpId);
        else
            BuildOrgTree(TreeView1);
        followCurrentCompanyRecord();
    }
}

// The checks run from the cheapest to the one with an effect: selection, creator, program, and
// only then the write to the setup file. A refused import therefore leaves that file as it was.
void MainWindow::importDataClick()
{
    Panel2->hide();
    QTreeWidgetItem *node = selectedCompanyNode();
    if (!node) {
        plainMessage(QStringLiteral("请选择要导入数据的公司！"), this);
        return;
    }
    const TNodeInfo info = *CompanyNodeInfo(node);
    // Only the creator imports; a manager is no exception here.
    if (!createdByUser(info)) {
        errorMessage(QStringLiteral("您无权操作他人数据。"), QStringLiteral("导入数据"), this);
        return;
    }
    const QString program = LocateOutsideProgram(QStringLiteral("DevUz"));
    if (program.isEmpty()) {
        platform::showMessage(QStringLiteral("没有找到数据导入程序 DevUz，它应与本程序在同一文件夹中。"),
                              QStringLiteral("导入数据"), MsgIcon::Warning, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        return;
    }
    // The current company goes before the selected node, whose id is used only while no company is
    // loaded. The id goes to the program through the setup file, the company code as its argument.
    const QString corpId = CurGroupCom() ? CurGroupCom()->Id : QString::number(info.id);
    // DevUz takes the company from setup.scf: unwritten, it would import into the last one handed over.
    platform::IniFile setup(SetupFilePath);
    // With the company, whether its user may see the stored figures (数据查看): DevUz's questions
    // tell nothing of them to one who may not.
    if (!setup.writeString(QStringLiteral("devuz"), QStringLiteral("devuz"), corpId)
        || !setup.writeString(QStringLiteral("devuz"), QStringLiteral("view"),
                              commandRightHeld(QStringLiteral("N66")) ? QStringLiteral("1") : QStringLiteral("0"))) {
        errorMessage(platform::SaveFailedText(SetupFilePath, setup.errorString())
                         + QStringLiteral("，无法把公司交给数据导入程序，数据导入程序没有启动。"),
                     QStringLiteral("导入数据"), this);
        return;
    }
    if (!StartOutsideProgram(program, {analysisContext().CurCorpCode})) {
        errorMessage(QStringLiteral("数据导入程序 DevUz 无法启动。"), QStringLiteral("导入数据"), this);
        return;
    }
    // Reached only when the program was started, so the log holds no refused or failed attempts.
    Tdm::WriteLog(QStringLiteral("普通报表导入数据"), QStringLiteral("4"));
}

// The entry's variant is the program's name, and the current company code its single argument.
void MainWindow::startImportProgram(QAction *sender)
{
    const QString name = sender->property(VariantProperty).toString();
    const QString program = LocateOutsideProgram(name);
    if (program.isEmpty()) {
        platform::showMessage(QStringLiteral("没有找到导入程序 %1。").arg(name), QStringLiteral("导入数据"), MsgIcon::Warning,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    StartOutsideProgram(program, {analysisContext().CurCorpCode});
}

// Serves both the menu entry and SpeedButton161. Only the button in a batch edition takes the
// first branch; the menu entry opens the ordinary form in every edition.
void MainWindow::writeDataClick(QObject *sender)
{
    if (sender == SpeedButton161 && (BankBatchEdition || ZP3ImportEdition)) {
        THandOverCall call = callFor(sender);
        handOver(BankBatchEdition ? QStringLiteral("TTarvelBatForm") : QStringLiteral("TBatImportFrm"), call);
        if (call.Changed) {
            // The rebuild comes before the search for the node, since items found earlier would
            // not outlive it. Without a current company the tree stays as it was rebuilt.
            BuildCompanyTreeAndUser();
            Tdm::WriteLog(BankBatchEdition ? QStringLiteral("批量导入数据") : QStringLiteral("ZP3报表导入数据"),
                          QStringLiteral("4"));
            // The rebuilt tree starts at its root while the window stays on its company: the tree
            // goes back to it, and the company is chosen again with what the import gave it.
            if (CurGroupCom())
                if (QTreeWidgetItem *current = FindNodeById(CurGroupCom()->Id.toInt(), TreeView1))
                    chooseNode(current);
        }
        return;
    }
    QTreeWidgetItem *node = selectedCompanyNode();
    if (!node) {
        plainMessage(QStringLiteral("请选择要写入数据的公司！"), this);
        return;
    }
    if (!createdByUser(*CompanyNodeInfo(node))) {
        errorMessage(QStringLiteral("您无权修改他人数据。"), QStringLiteral("修改数据"), this);
        return;
    }
    THandOverCall call = callFor(sender);
    // The form is named here and not read from the sender. Statement view and report years are
    // refreshed afterwards without asking call.Changed.
    handOver(QStringLiteral("TForm_wirteto"), call);
    refreshStatementView();
    refreshReportYears();
}

void MainWindow::buildItemsClick(QAction *sender)
{
    if (analysisContext().CurCorpCode.isEmpty()) {
        errorMessage(QStringLiteral("请您新建公司！"), QStringLiteral("提示窗"), this);
        return;
    }
    openForm(sender);
}

void MainWindow::deleteDataClick(QAction *sender)
{
    QTreeWidgetItem *node = selectedCompanyNode();
    if (!node) {
        plainMessage(QStringLiteral("请选择要删除数据的公司！"), this);
        return;
    }
    // Here a manager may act on another user's company: the refusal needs both a foreign creator
    // and a ManageStatus of 0. Import and writing insist on the creator.
    if (!createdByUser(*CompanyNodeInfo(node)) && CurUser().ManageStatus == 0) {
        errorMessage(QStringLiteral("您不能删除别人的数据。"), QStringLiteral("数据删除"), this);
        return;
    }
    openForm(sender);
    refreshStatementView();
    refreshReportYears();
}

void MainWindow::exportDataClick(QAction *sender)
{
    if (analysisContext().CurCorpCode.isEmpty()) {
        errorMessage(QStringLiteral("请您新建公司！"), QStringLiteral("提示窗"), this);
        return;
    }
    openForm(sender);
}

// Without a current company the click does nothing and shows no message.
void MainWindow::duPontClick(QAction *sender)
{
    if (!analysisContext().CurCorpCode.isEmpty())
        openForm(sender);
}

void MainWindow::companyThresholdsClick(QAction *sender)
{
    QTreeWidgetItem *node = selectedCompanyNode();
    if (!node) {
        errorMessage(QStringLiteral("请选择公司。"), QStringLiteral("Zelmont软件"), this);
        return;
    }
    THandOverCall call = callFor(sender);
    // Set before handOver, which would otherwise fill in the id of the current company. The
    // thresholds belong to the company selected in the tree.
    call.CorpId = QString::number(CompanyNodeInfo(node)->id);
    handOver(QStringLiteral("Tform7"), call);
}

void MainWindow::dataViewClick(QAction *sender)
{
    // 数据查看 and 数据修改 always enter the statement view, which shows every figure: through
    // 数据修改 too only with the right 数据查看.
    if (sender && sender->objectName() == u"N64" && !commandAllowed(QStringLiteral("N66")))
        return;
    // Only this way in brings up CoolBar2; 转换 and the tool button toggle the view without it.
    setToolBarWidgetVisible(CoolBar2, true);
    ToggleDataView();
}

void MainWindow::switchViewClicked()
{
    ToggleDataView();
}

void MainWindow::viewDataClicked()
{
    // The caption flips with each click: 查看数据 becomes 顾问报告, and any other text becomes 查看数据. It
    // follows the clicks on this button, not the view's actual state.
    SpeedButton9->setText(SpeedButton9->text() != u"查看数据" ? QStringLiteral("查看数据") : QStringLiteral("顾问报告"));
    ToggleDataView();
}

void MainWindow::logViewerClick(QAction *sender)
{
    // Jibie is a text, so only exactly "1" passes. Other users get no message.
    if (CurUser().Jibie != u"1")
        return;
    openForm(sender);
}

void MainWindow::helpClick()
{
    const QString file = platform::homePath(QStringLiteral("help.chm"));
    if (!QFile::exists(file)) {
        platform::showMessage(QStringLiteral("没有找到帮助文件 help.chm。"), QStringLiteral("系统提示"), MsgIcon::Warning,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    const QString opener = LocateOutsideProgram(QStringLiteral("open"));
    if (opener.isEmpty()) {
        platform::showMessage(QStringLiteral("没有找到打开帮助文件的程序（xdg-open）。"), QStringLiteral("系统提示"),
                              MsgIcon::Warning, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    StartOutsideProgram(opener, {file});
}

void MainWindow::calculatorClick()
{
    const QString calculator = LocateOutsideProgram(QStringLiteral("calc"));
    // Choosing the message also starts the program: the second condition is evaluated only when a
    // calculator was found, and an empty text means that it was started.
    const QString problem =
        calculator.isEmpty()
            ? QStringLiteral("没有找到能显示中文的计算器。请安装 gnome-calculator、mate-calc、kcalc、galculator 或 "
                             "qalculate-gtk 中的一个后再试（xcalc 只有英文界面，不予使用）。")
        : !StartOutsideProgram(calculator, {}, TProgramLocale::Chinese)
            ? QStringLiteral("计算器程序%1无法启动。").arg(calculator)
            : QString();
    if (!problem.isEmpty())
        platform::showMessage(problem, QStringLiteral("系统提示"), MsgIcon::Warning, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
}

void MainWindow::connectionClick()
{
    // An empty text or the connection already in use ends the command, so neither the file is
    // written nor the program restarted without a real change.
    const QString connection = ConnectionDialog::PromptConnectionString(this);
    if (connection.isEmpty() || connection == appserver::AppServer::connectionString())
        return;
    if (!WriteIniFile(platform::morvexIniPath(), connection)) {
        platform::showMessage(platform::SaveFailedText(platform::morvexIniPath()), QStringLiteral("系统提示"),
                              platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    // The user, the rights and the tree belong to the database they were read from: the program
    // starts again on the new one, from the login (a new database is created there).
    m_restartRequested = true;
    // close() handles the close event before it returns, so the restart request has to be set
    // first to be seen during closing.
    close();
}

void MainWindow::aboutClick()
{
    AboutBox about(this);
    about.exec();
}

void MainWindow::officeSettingsClick()
{
    OfficeSuiteDialog dialog(this);
    dialog.exec();
}

void MainWindow::exitClick()
{
    close();
}

void MainWindow::dataCalculationClick(QAction *sender)
{
    THandOverCall call = callFor(sender);
    // The popup entry works on the company of the analysis context, and handOver keeps this code
    // unless it is empty.
    call.CorpCode = analysisContext().CurCorpCode;
    handOver(QStringLiteral("TCalculateFrm"), call);
}

void MainWindow::advancedSearchClicked()
{
    THandOverCall call;
    call.Entry = FlatButton1->objectName();
    handOver(QStringLiteral("SearchCompany"), call);
    // 0 means that no company was chosen in the search. A chosen company that has no node in the
    // tree leaves the selection unchanged.
    if (call.SelectedCorpId == 0)
        return;
    if (QTreeWidgetItem *node = FindNodeById(call.SelectedCorpId, TreeView1))
        chooseNode(node);
}
