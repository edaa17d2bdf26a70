// The main menu MainMenu2, the tree's popup menu PopupMenu4 and the tool buttons: construction,
// menu rights and the state of entries whose forms are not registered yet.
#include "main_menu_entries.h"

#include "app_globals.h"
#include "guarded_call.h"
#include "hand_overs.h"

#include "shell/current_user.h"
#include "platform/message_box.h"
#include "shell/menu_rights.h"

#include <QAbstractButton>
#include <QAction>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <optional>

namespace {

using Command = MainWindow::MenuEntry::Command;

// These are plain functions rather than lambdas because a Command is a function pointer that can
// be compared. wireToolButtons finds the report and module rows by testing e.command against
// cmdReport and cmdModule; a row using a lambda around the same handler would work when clicked,
// but its tool button would get no command to follow.
void cmdOpenForm(MainWindow *w, QAction *a) { w->openForm(a); }
void cmdReport(MainWindow *w, QAction *a) { w->reportMenuClicked(a); }
void cmdModule(MainWindow *w, QAction *a) { w->detailModuleMenuClicked(a); }
void cmdDetailTopic(MainWindow *w, QAction *a) { w->detailTopicClick(a); }
void cmdPeriodReport(MainWindow *w, QAction *a) { w->reportPeriodMenuClicked(a); }
void cmdBudgetDetail(MainWindow *w, QAction *a) { w->budgetDetailMenuClicked(a); }
void cmdIndicatorReport(MainWindow *w, QAction *a) { w->indicatorReportClick(a); }
void cmdThresholds(MainWindow *w, QAction *a) { w->companyThresholdsClick(a); }
void cmdImportProgram(MainWindow *w, QAction *a) { w->startImportProgram(a); }
void cmdDataView(MainWindow *w, QAction *a) { w->dataViewClick(a); }

// Turns a table row into the properties of its action, which the handlers and the rights code read
// back later. A null handOver, variant or formCaption leaves its property unset, and callFor then
// reads it as an empty text; mode and flags are set for every row, 0 by default.
void setUp(QAction *action, const MainWindow::MenuEntry &e)
{
    action->setObjectName(QString::fromLatin1(e.name));
    // A hidden row becomes visible when AllEditionsShown is set, and is then marked with
    // EditionShownProperty. The mark is what grantEditionEntries collects for the rights and what
    // ApplyMenuRights checks to grey entries without a command.
    action->setVisible(e.visible || AllEditionsShown);
    if (!e.visible && AllEditionsShown)
        action->setProperty(EditionShownProperty, true);
    // The only row with this flag is 经营协调 of the third level. The pass over granted rights in
    // ApplyMenuRights stops at the second level, and applyHandOverState does not enable an entry
    // without a CommandProperty, so neither of them undoes this.
    if (e.flags & DisabledAtDesign)
        action->setEnabled(false);
    if (e.handOver)
        action->setProperty(HandOverProperty, QString::fromLatin1(e.handOver));
    if (e.variant)
        action->setProperty(VariantProperty, QString::fromUtf8(e.variant));
    if (e.formCaption)
        action->setProperty(FormCaptionProperty, QString::fromUtf8(e.formCaption));
    action->setProperty(ModeProperty, e.mode);
    action->setProperty(FlagsProperty, e.flags);
}

} // namespace

// The menu bar as a flat table in display order. Nesting comes from level alone: a row followed by
// a deeper one becomes a menu, the others become plain entries. Moving a row can therefore change
// its parent, or turn a neighbour from an entry into a menu. The names are keys for rights, tool
// buttons and popup entries, so renaming one needs the same change wherever it is looked up.
QList<MainWindow::MenuEntry> MainWindow::mainMenuEntries()
{
    QList<MenuEntry> e;
    // The defaults describe a visible row without a command, which suits a menu heading such as
    // 公司管理. Arguments are positional, so a row that needs only a mode still spells out the
    // hand-over, flags, variant and caption before it.
    const auto add = [&e](int level, const char *name, const char *caption, bool visible = true, Command command = nullptr,
                          const char *handOver = nullptr, int flags = 0, const char *variant = nullptr,
                          const char *formCaption = nullptr, int mode = 0) {
        e.append(MenuEntry{level, name, caption, visible, command, handOver, flags, variant, formCaption, mode});
    };
    // Lambdas without captures convert to the function pointer type Command. Those whose handler
    // needs no sender drop the action; the others pass it on, because the handler reads the row's
    // properties or its object name.
    const Command buildItems = [](MainWindow *w, QAction *a) { w->buildItemsClick(a); };
    const Command importData = [](MainWindow *w, QAction *) { w->importDataClick(); };
    const Command writeData = [](MainWindow *w, QAction *a) { w->writeDataClick(a); };
    const Command deleteData = [](MainWindow *w, QAction *a) { w->deleteDataClick(a); };
    const Command exportData = [](MainWindow *w, QAction *a) { w->exportDataClick(a); };
    const Command duPont = [](MainWindow *w, QAction *a) { w->duPontClick(a); };
    const Command viewReport = [](MainWindow *w, QAction *) { w->viewReportClick(); };
    const Command budgetReport = [](MainWindow *w, QAction *) { w->budgetReportMenuClicked(); };
    const Command nothing = [](MainWindow *w, QAction *) { w->budgetDetailItemsMenuClicked(); };
    const Command budgetContent = [](MainWindow *w, QAction *a) { w->budgetDetailContentMenuClicked(a); };
    const Command about = [](MainWindow *w, QAction *) { w->aboutClick(); };
    const Command help = [](MainWindow *w, QAction *) { w->helpClick(); };
    const Command logViewer = [](MainWindow *w, QAction *a) { w->logViewerClick(a); };
    const Command connection = [](MainWindow *w, QAction *) { w->connectionClick(); };
    const Command calculator = [](MainWindow *w, QAction *) { w->calculatorClick(); };
    const Command exitProgram = [](MainWindow *w, QAction *) { w->exitClick(); };
    const Command office = [](MainWindow *w, QAction *) { w->officeSettingsClick(); };
    const Command convert = [](MainWindow *w, QAction *) { w->switchViewClicked(); };
    constexpr int Snap = NeedsSnapshot;

    add(0, "mnuCompany", "公司管理");
    // RebuildsTree makes openForm bring the company tree up to date afterwards, but only when the
    // form reports a change in call.Changed.
    add(1, "N95", "新建公司", true, cmdOpenForm, "NewCompany", RebuildsTree);
    add(1, "mnuNewChildCompany", "建下属单位", false, cmdOpenForm, "NewChildCompany", RebuildsTree);
    add(1, "N97", "修改公司", true, cmdOpenForm, "ChangeCompany", RebuildsTree);
    add(1, "N99", "删除公司", true, cmdOpenForm, "DeleteCompany", RebuildsTree);
    add(1, "mnuChangeIndustry", "更改行业", false, cmdOpenForm, "ChangeIndustry", RebuildsTree);
    add(1, "mnuAddIndustry", "增加行业", false);

    add(0, "mnuData", "数据管理(&V)");
    add(1, "mnuBuildItems", "建立项目", true, buildItems, "TfrmItems");
    add(1, "mnuImportData", "导入数据", true, importData);
    add(1, "mnuDataImport", "数据导入", false);
    // For these three rows the variant is the name startImportProgram gives to
    // LocateOutsideProgram. There is no hand-over name, so applyHandOverState regards them as
    // wired whether or not the program is found; a missing program is reported on the click.
    add(2, "mnuImportMain", "主表导入", true, cmdImportProgram, nullptr, 0, "DevUz");
    add(2, "mnuImportDetail", "明细表导入", true, cmdImportProgram, nullptr, 0, "Import");
    add(2, "mnuImportCustom", "自定义导入", true, cmdImportProgram, nullptr, 0, "Tovrain");
    add(1, "mnuWriteData", "数据写入", true, writeData, "TForm_wirteto");
    add(1, "mnuMergeData", "数据合并", false, cmdOpenForm, "TFrm_sum_data");
    add(1, "mnuMakeCashFlow", "生成现金流量表", false);
    // 数据查看 and 数据修改 share command and hand-over name. dataViewClick tells them apart by the object
    // name N64, for which it also asks for the right of N66. The name TForm1.data serves here only
    // to decide whether the entry is enabled; the click itself toggles the view.
    add(1, "N66", "数据查看", true, cmdDataView, "TForm1.data");
    add(1, "N64", "数据修改", true, cmdDataView, "TForm1.data");
    add(1, "mnuDeleteData", "数据删除", true, deleteData, "TForm15");
    add(1, "mnuExportData", "数据输出", true, exportData, "TForm18");
    add(1, "mnuBackup", "备份还原", true, cmdOpenForm, "Tfrm_beif");
    add(1, "mnuValidateData", "数据验证", true, cmdOpenForm, "TForm23");

    add(0, "mnuAdvisoryReport", "顾问报告(&R)");
    // The variant of a report row also names its tool button: wireToolButtons passes it to
    // reportKindButton and gives the button found this row's name as its command. Thus btnGuanLi
    // follows the right of mnuRptManagement, and 问题诊断报告 below is tied to its button in the same
    // way.
    add(1, "mnuRptManagement", "管理水平报告(&U)", true, cmdReport, nullptr, 0, "btnGuanLi");
    add(1, "mnuRptFinancialPosition", "财务状况报告(&V)", true, cmdReport, nullptr, 0, "BtnCaiWuZhuangKuang");
    add(1, "mnuRptFourAbilities", "四大能力报告(&W)", true, cmdReport, nullptr, 0, "btnCaiWuZhiBiao");
    add(1, "mnuRptOperatingResults", "经营成果报告(&X)", true, cmdReport, nullptr, 0, "btnJingYingCG");
    add(1, "mnuRptOperatingRisk", "经营风险报告(&Y)", true, cmdReport, nullptr, 0, "btnJingYingFX");
    add(1, "mnuRptCashFlow", "现金流量报告(&Z)", true, cmdReport, nullptr, 0, "btnXianJinLL");
    add(1, "mnuRptFreeCombination", "任意组合报告", true, cmdReport, nullptr, 0, "btnZiDingY");
    add(0, "mnuDiagnosis", "问题诊断(&T)");
    add(1, "mnuRptDiagnosis", "问题诊断报告(&Z)", true, cmdReport, nullptr, 0, "btnWenTiZhenDuan");

    add(0, "mnuIndicatorAnalysis", "指标分析(&O)");
    // One form serves all three rows, told apart by variant and caption; 图表展现 passes both empty.
    // Snap makes openForm call CacheGroupStatements first and give up without opening the form
    // when that returns false.
    add(1, "mnuChartView", "图  展  现", true, cmdOpenForm, "TFrm_look", Snap, "图展现", "图展现");
    add(1, "mnuTableView", "表  展  现", true, cmdOpenForm, "TFrm_look", Snap, "表展现", "表展现");
    add(1, "mnuChartTableView", "图表展现", true, cmdOpenForm, "TFrm_look", Snap);
    add(1, "mnuIndicatorReport", "指标报告", false);
    add(1, "mnuViewReport", "视图报告", false);
    add(1, "mnuDuPont", "杜邦分析", true, duPont, "TForm19", Snap);
    add(1, "mnuCompanyCompare", "企业间比较", true, cmdOpenForm, "TForm24");
    add(1, "mnuPerformance", "效绩评价", false, cmdOpenForm, "TForm21");
    add(1, "mnuTrend", "趋势分析", true, cmdOpenForm, "TForm5", Snap);
    add(1, "mnuStructure", "结构分析", true, cmdOpenForm, "TForm60", Snap);

    add(0, "mnuWriteReport", "撰写报告");
    add(1, "mnuDefineIndicator", "定义指标");
    add(2, "mnuWriteIndicator", "编写指标", true, cmdOpenForm, "TgongShi");
    add(2, "mnuOutputIndicator", "输出指标", true, cmdOpenForm, "Tform17", Snap, "Tbst_zidy", "输出指标");
    add(1, "mnuDefineChart", "定义图", true, cmdOpenForm, "Tfrm_zidingyitu", Snap);
    add(1, "mnuDefineTable", "定义表", true, cmdOpenForm, "TForm28", Snap);
    add(1, "mnuTextDefinition", "文字设置");
    // The mode is what separates the rows sharing a form: 1 for 加减, 2 for 相乘 and 3 for 相除. The
    // analysis rows under 文字应用 use the same three numbers with Tfrm_yinsu, so both groups must be
    // kept in step.
    add(2, "adddefine", "加减定义", true, cmdOpenForm, "Tfrm_jiajian", 0, nullptr, "加减定义", 1);
    add(2, "muldefine", "相乘定义", true, cmdOpenForm, "Tfrm_jiajian", Snap, nullptr, "相乘定义", 2);
    add(2, "chudefine", "相除定义", true, cmdOpenForm, "Tfrm_jiajian", 0, nullptr, "相除定义", 3);
    add(1, "mnuBuildTemplate", "建立模板", false);
    add(1, "mnuTextApplication", "文字应用");
    add(2, "addanalyse", "加减分析", true, cmdOpenForm, "Tfrm_yinsu", Snap, nullptr, "加减分析", 1);
    add(2, "mulanalyse", "相乘分析", true, cmdOpenForm, "Tfrm_yinsu", Snap, nullptr, "相乘分析", 2);
    add(2, "chuanalyse", "相除分析", true, cmdOpenForm, "Tfrm_yinsu", Snap, nullptr, "相除分析", 3);
    add(2, "addmul", "加乘关系", false, cmdOpenForm, "Tfrm_addmul", 0, nullptr, "加乘关系");
    add(1, "yuduandiyi", "预算文字", false, cmdOpenForm, "Tfrm_zdyys", Snap);
    add(1, "mnuDefineChartTable", "定义图表", true, cmdOpenForm, "TFrm_", Snap, "定义图表");
    add(1, "mnuDefineReport", "定义报告", true, cmdOpenForm, "TFrm_", Snap, "定义报告", "自定义分析报告");

    add(0, "N81", "明细分析");
    // Two kinds of rows are mixed in this menu. Topic rows carry their key as text in the variant,
    // module rows as a number in the mode.
    add(1, "N1041", "收入分析", false, cmdDetailTopic, nullptr, 0, "2");
    // The mode is the key wireToolButtons hands to moduleButton, not the position in the menu:
    // 成本分析 has 3 and stands before 实现利润 with 1. Rows may be reordered freely, but a changed number
    // ties the row to another button or to none.
    add(1, "N84", "成本分析", true, cmdModule, nullptr, 0, nullptr, nullptr, 3);
    add(1, "N1042", "毛利分析", false, cmdDetailTopic, nullptr, 0, "4");
    add(1, "N_qijian", "期间费用", false, cmdDetailTopic, nullptr, 0, "15");
    add(1, "N_ZDY", "自定义费用", false, cmdDetailTopic, nullptr, 0, "16");
    add(1, "N83", "实现利润", true, cmdModule, nullptr, 0, nullptr, nullptr, 1);
    add(1, "N85", "资产结构", true, cmdModule, nullptr, 0, nullptr, nullptr, 5);
    add(1, "N86", "资本结构", true, cmdModule, nullptr, 0, nullptr, nullptr, 6);
    add(1, "N87", "偿债能力", true, cmdModule, nullptr, 0, nullptr, nullptr, 7);
    add(1, "N88", "盈利能力", true, cmdModule, nullptr, 0, nullptr, nullptr, 8);
    add(1, "N89", "发展能力", true, cmdModule, nullptr, 0, nullptr, nullptr, 10);
    add(1, "N90", "营运能力", true, cmdModule, nullptr, 0, nullptr, nullptr, 9);
    add(1, "N91", "经营协调", true, cmdModule, nullptr, 0, nullptr, nullptr, 11);
    add(1, "N92", "经营风险", true, cmdModule, nullptr, 0, nullptr, nullptr, 12);
    add(1, "N93", "现金流量", true, cmdModule, nullptr, 0, nullptr, nullptr, 13);
    add(1, "N_db", "杜邦分析", true, cmdModule, nullptr, 0, nullptr, nullptr, 14);

    add(0, "mnuIndustryCompare", "行业比较");
    add(1, "mnuListedCompare", "上市企业比较", true, cmdOpenForm, "TFrmVocation");
    add(1, "mnuSasacCompare", "国资委行业标准值比较", true, cmdOpenForm, "TFrmgzwVocationValue");
    add(1, "mnuListedImport", "上市企业行业标准值导入", false);
    add(1, "mnuSasacImport", "国资委行业标准值导入", false);
    add(1, "mnuItemChoice", "分析项目优选", false);
    // The parent menu is hidden, so these rows stay out of reach although they are marked visible
    // themselves. When AllEditionsShown reveals the parent, buildMainMenu passes the parent's mark
    // on to them.
    add(2, "mnuItemByValue", "按绝对值", true, cmdOpenForm, "TForm29", 0, "CheckBox7");
    add(2, "mnuItemByGrowth", "按增长率", true, cmdOpenForm, "TForm29", 0, "CheckBox3");
    add(2, "mnuItemByShare", "按占比", true, cmdOpenForm, "TForm29", 0, "CheckBox1");

    add(0, "mnuReportSettings", "报告设置");
    add(1, "mnuChartSettings", "图表设置", true, cmdOpenForm, "TForm6");
    add(1, "mnuModelSettings", "模型设置", true, cmdOpenForm, "Form10");
    add(1, "mnuChartStyles", "视图样式", true, cmdOpenForm, "Tfr_shituSz");
    add(1, "mnuDefaultSettings", "默认设置", false);
    add(1, "mnuReportBrowser", "报告浏览", true, cmdOpenForm, "Tfilevew");
    add(1, "mnuFontSettings", "字体设置", true, cmdOpenForm, "TFontFrm");
    add(1, "mnuOfficeSettings", "办公软件设置", true, office);
    add(1, "mnuSavePath", "保存路径设置", true, cmdOpenForm, "TFrm_SavePath");
    add(1, "mnuCompanyParams", "企业参数设置");
    // 全部 and 实现利润 both have mode 0 and differ only in the variant. From there the modes count on
    // to 9 and skip 经营协调, which has no command: 营运能力 is 6 and 经营风险 is 7. companyThresholdsClick
    // opens Tform7 by its literal name, so the name in these rows only decides whether they are
    // enabled.
    add(2, "mnuParamsAll", "全部(参数&P)", true, cmdThresholds, "Tform7", 0, "全部", nullptr, 0);
    add(2, "mnuParamsProfit", "实现利润", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 0);
    add(2, "mnuParamsCost", "成本分析", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 1);
    add(2, "mnuParamsAssets", "资产结构", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 2);
    add(2, "mnuParamsCapital", "资本结构", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 3);
    add(2, "mnuParamsSolvency", "偿债能力", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 4);
    add(2, "mnuParamsProfitability", "盈利能力", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 5);
    add(2, "mnuParamsTurnover", "营运能力", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 6);
    add(2, "mnuParamsCoordination", "经营协调", false, nullptr, nullptr, DisabledAtDesign);
    add(2, "mnuParamsRisk", "经营风险", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 7);
    add(2, "mnuParamsGrowth", "发展潜力", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 8);
    add(2, "mnuParamsCash", "现金流量", true, cmdThresholds, "Tform7", 0, nullptr, nullptr, 9);
    add(2, "mnuCostSettings", "成本设置", true, cmdOpenForm, "TFrmCost");

    add(0, "mnuGenerateReport", "生成报告(&C)", false);
    // The variant is the period the report is for. 月报分析 and 月度累计 differ only by 月份 and 月份累计, so
    // the whole text matters and not just its beginning.
    add(1, "N58", "年报分析", true, cmdPeriodReport, nullptr, 0, "年终");
    add(1, "N59", "中报分析", true, cmdPeriodReport, nullptr, 0, "中期");
    add(1, "N60", "季报分析", true, cmdPeriodReport, nullptr, 0, "季度");
    add(1, "N61", "月报分析", true, cmdPeriodReport, nullptr, 0, "月份");
    add(1, "N62", "月度累计", true, cmdPeriodReport, nullptr, 0, "月份累计");

    add(0, "mnuCustomAnalysis", "自定义分析", false);
    add(1, "mnuNotesChoice", "附注内容选择", true, cmdOpenForm, "Tfrm_beizhu");
    add(1, "mnuItemChoiceAll", "分析项目优选", true, cmdOpenForm, "TForm29");
    add(1, "mnuCashFlowDefine", "现金流量定义", true);

    add(0, "mnuBudget", "预算分析");
    add(1, "N129", "分析报告", true, budgetReport);
    add(1, "N130", "明细表预算", false);
    // The variants 1 to 6 follow the order of the rows, while 明细合计 breaks the sequence with 100.
    add(2, "N131", "收入分析", true, cmdBudgetDetail, nullptr, 0, "1");
    add(2, "N132", "成本分析", true, cmdBudgetDetail, nullptr, 0, "2");
    add(2, "N133", "营业费用", true, cmdBudgetDetail, nullptr, 0, "3");
    add(2, "N134", "管理费用", true, cmdBudgetDetail, nullptr, 0, "4");
    add(2, "N135", "财务费用", true, cmdBudgetDetail, nullptr, 0, "5");
    add(2, "N136", "自定义费用", true, cmdBudgetDetail, nullptr, 0, "6");
    add(2, "N138", "明细合计", true, cmdBudgetDetail, nullptr, 0, "100");
    add(1, "N137", "明细预算项目优选", false, nothing);
    add(1, "N139", "明细预算内容优选", false, budgetContent, "TFrm_neirong");

    // Shown for the view report (指标图); the other entries are not offered yet.
    // 指标图 is the view report; 指标表, 上市企业分析 and 国资委分析 the indicator report in their variant.
    add(0, "mnuIndicatorOutput", "指标输出(&A)", true);
    add(1, "N55", "指标图", true, viewReport);
    add(1, "N56", "指标表", true, cmdIndicatorReport, nullptr, 0, "100");
    add(1, "N_ShangShiFX", "上市企业分析", true, cmdIndicatorReport, nullptr, 0, "0");
    add(1, "N_GuoZiWeiFX", "国资委分析", true, cmdIndicatorReport, nullptr, 0, "1");
    // Both rows open the same form; mode 0 stands for the listed companies and 1 for 国资委.
    add(1, "mnuListedDataEntry", "上市企业数据写入", false, cmdOpenForm, "Tfrm_ShangShiAdd", 0, nullptr, nullptr, 0);
    add(1, "mnuSasacDataEntry", "国资委数据写入", false, cmdOpenForm, "Tfrm_ShangShiAdd", 0, nullptr, nullptr, 1);
    add(1, "mnuStatementIndicators", "三张报表指标", false, cmdOpenForm, "Tform17", 0, "Tbst_lir", "常用指标");
    add(1, "mnuCommonIndicators", "常用指标", false, cmdOpenForm, "Tform17", 0, "Tbst_YunSuan", "常用指标");

    add(0, "mnuPerformanceEvaluation", "企业 效绩评价", false);
    add(1, "mnuPerformanceBasic", "效绩基本指标表", true);
    add(1, "mnuPerformanceTable", "效绩指标表", true);

    add(0, "N14", "系统维护(&S)");
    add(1, "N823", "关于", true, about);
    add(1, "N822", "帮助", true, help);
    add(1, "N52", "组织机构及用户管理", true, cmdOpenForm, "TFrmOrgManage", RebuildsTree);
    add(1, "mnuChangePassword", "修改密码", true, cmdOpenForm, "TFrmModyPass");
    add(1, "N46", "日志管理", true, logViewer, "TFrmLog");
    add(1, "mnuDbConnection", "配置数据库", true, connection);
    add(1, "N15", "计 算 器", true, calculator);
    add(1, "close1", "退出系统", true, exitProgram);

    // This row has to stay last. ApplyMenuRights leaves the last top-level item out of its pass
    // over the granted names, and a row added behind it would take over that exemption. Nothing
    // deeper follows, so buildMainMenu puts it on the bar as a plain action instead of a menu.
    add(0, "N79", "转换", true, convert, "TForm1.data");
    return e;
}

// Popup entries have object names of their own, since rights are kept under the names of the menu
// bar. Each name needs a line in the map of buildTreePopup. The levels are all 0 and are not read
// there: the popup is flat.
QList<MainWindow::MenuEntry> MainWindow::treePopupEntries()
{
    QList<MenuEntry> e;
    const Command calculate = [](MainWindow *w, QAction *a) { w->dataCalculationClick(a); };
    e.append(MenuEntry{0, "N17", "新建公司(&A)", true, cmdOpenForm, "NewCompany", RebuildsTree});
    e.append(MenuEntry{0, "mnuPopupNewChild", "建下属单位", false, cmdOpenForm, "NewChildCompany", RebuildsTree});
    e.append(MenuEntry{0, "N70", "修改公司(&M)", true, cmdOpenForm, "ChangeCompany", RebuildsTree});
    e.append(MenuEntry{0, "N21", "删除公司(&D)", true, cmdOpenForm, "DeleteCompany", RebuildsTree});
    e.append(MenuEntry{0, "mnuPopupChangeIndustry", "更改行业", false, cmdOpenForm, "ChangeIndustry", RebuildsTree});
    e.append(MenuEntry{0, "N98", "导出公司列表", true, cmdOpenForm, "ExportCompanyList"});
    e.append(MenuEntry{0, "N76", "数据计算", false, calculate, "TCalculateFrm"});
    return e;
}

// Builds the bar in one pass over the flat table. It has to run before wireToolButtons and
// ApplyMenuRights, which look the entries up by object name.
void MainWindow::buildMainMenu()
{
    const QList<MenuEntry> entries = mainMenuEntries();
    // Holds the chain of menus above the current row, indexed by level. At 主表导入 (level 2) it is
    // 数据管理, 数据导入; the next level 1 row, 数据写入, cuts it to 数据管理 alone and is added there.
    QList<QMenu *> open;   // the menu of each level being filled
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const MenuEntry &entry = entries[i];
        // Only the next row has to be checked, because items follow their menu directly. The last
        // row has no successor and so is never a menu.
        const bool hasItems = i + 1 < entries.size() && entries[i + 1].level > entry.level;
        QWidget *parent = entry.level == 0 ? static_cast<QWidget *>(MainMenu2) : open.value(entry.level - 1);
        // Drops the menus of this level and deeper before a new one may be appended, so that an
        // appended menu lands exactly at index entry.level. The parent sits one index lower and
        // survives the cut. A row may go at most one level deeper than the row before it, or its
        // parent would be missing here.
        open.resize(entry.level);
        QAction *action = nullptr;
        if (hasItems) {
            QMenu *menu = entry.level == 0 ? MainMenu2->addMenu(QString::fromUtf8(entry.caption))
                                           : static_cast<QMenu *>(parent)->addMenu(QString::fromUtf8(entry.caption));
            // Menu and menu action end up with the same object name, the second one through setUp.
            // Lookups ask for a QAction by type, so they get the action and not the menu.
            menu->setObjectName(QString::fromLatin1(entry.name));
            open.append(menu);
            action = menu->menuAction();
        } else {
            action = entry.level == 0 ? MainMenu2->addAction(QString::fromUtf8(entry.caption))
                                      : static_cast<QMenu *>(parent)->addAction(QString::fromUtf8(entry.caption));
        }
        // Has to come before the inheritance below, which reads the mark setUp left on the parent.
        // Since parents precede their items in the table, the mark reaches any depth: 生成报告 is
        // hidden in the table, so with AllEditionsShown 年报分析 under it is marked too, although its
        // own row is visible.
        setUp(action, entry);
        // An entry under a menu that only [edition] all = 1 shows is shown by it as well.
        if (entry.level > 0 && open.value(entry.level - 1)->menuAction()->property(EditionShownProperty).toBool())
            action->setProperty(EditionShownProperty, true);
        if (const Command command = entry.command) {
            // Records the entries that do something when clicked. ApplyMenuRights and
            // menuCommandEntries rely on this set, so an entry connected elsewhere without being
            // added here would count as having no command.
            m_commandActions.insert(action);
            // The lambda copies the action and the function pointer. It must not hold on to entry,
            // which refers into a list that is gone once this method returns.
            connect(action, &QAction::triggered, this, [this, action, command] {
                runCommand(action, [&] { command(this, action); });
            });
        }
    }
}

// The popup entries run through runCommand like those of the bar, but are not added to
// m_commandActions: menuCommandEntries reports the entries of the menu bar only.
void MainWindow::buildTreePopup()
{
    PopupMenu4 = new QMenu(TreeView1);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    // The main-menu command each entry is; 导出公司列表 and 数据计算 have no entry of their own
    // there and go with 公司管理 and with 数据写入 (they write the company's statement rows).
    static const std::map<QString, QString> commands{
        {QStringLiteral("N17"), QStringLiteral("N95")},
        {QStringLiteral("mnuPopupNewChild"), QStringLiteral("mnuNewChildCompany")},
        {QStringLiteral("N70"), QStringLiteral("N97")},
        {QStringLiteral("N21"), QStringLiteral("N99")},
        {QStringLiteral("mnuPopupChangeIndustry"), QStringLiteral("mnuChangeIndustry")},
        {QStringLiteral("N98"), QStringLiteral("mnuCompany")},
        {QStringLiteral("N76"), QStringLiteral("mnuWriteData")},
    };
    for (const MenuEntry &entry : treePopupEntries()) {
        QAction *action = PopupMenu4->addAction(QString::fromUtf8(entry.caption));
        setUp(action, entry);
        // at() throws for a name that is not in the map, so a popup entry added without its
        // command fails at construction instead of appearing without a right to follow.
        action->setProperty(CommandProperty, commands.at(action->objectName()));
        const Command command = entry.command;
        connect(action, &QAction::triggered, this, [this, action, command] {
            runCommand(action, [&] { command(this, action); });
        });
    }
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // In a scroll area such as the tree, the position arrives in viewport coordinates. Mapping it
    // from the tree itself would shift the popup by the header and frame.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu4->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
}

// Gives the buttons the same properties as the menu actions and connects them with the tree's
// signals. The menu bar and the report and module buttons must exist by now, because they are
// looked up here; the popup entry N17 is looked up only at the click.
void MainWindow::wireToolButtons()
{
    SpeedButton5->setProperty(HandOverProperty, QStringLiteral("NewCompany"));
    // The order of the choice matches writeDataClick, where BankBatchEdition also wins over
    // ZP3ImportEdition. If the two differed, the button would be enabled for one form and open
    // another.
    SpeedButton161->setProperty(HandOverProperty, BankBatchEdition   ? QStringLiteral("TTarvelBatForm")
                                                  : ZP3ImportEdition ? QStringLiteral("TBatImportFrm")
                                                                     : QStringLiteral("TForm_wirteto"));
    SpeedButton9->setProperty(HandOverProperty, QStringLiteral("TForm1.data"));
    // The search button gets a hand-over name but no command, so no right is checked: it is
    // disabled only when SearchCompany is not registered, and its click goes through RunGuarded
    // instead of runCommand.
    FlatButton1->setProperty(HandOverProperty, QStringLiteral("SearchCompany"));

    // The commands the buttons run, whose rights they follow.
    SpeedButton160->setProperty(CommandProperty, QStringLiteral("mnuImportData"));
    SpeedButton5->setProperty(CommandProperty, QStringLiteral("N95"));
    SpeedButton161->setProperty(CommandProperty, QStringLiteral("mnuWriteData"));
    SpeedButton9->setProperty(CommandProperty, QStringLiteral("N66"));
    // 转换 enters the statement view as 数据查看 does, and goes with its right.
    if (QAction *convert = MainMenu2->findChild<QAction *>(QStringLiteral("N79")))
        convert->setProperty(CommandProperty, QStringLiteral("N66"));
    // A report-kind button goes with its entry of 顾问报告, 问题诊断 or 预算分析; 结论报告 has no
    // entry of its own and goes with the menu 顾问报告.
    SpeedButton1->setProperty(CommandProperty, QStringLiteral("mnuAdvisoryReport"));
    SpeedButton14->setProperty(CommandProperty, QStringLiteral("N129"));
    // Derives the rights of the report and module buttons from the table, so a new row of these
    // kinds reaches its button without a change here. A row without a button gives a null pointer
    // and is passed over.
    const QList<MenuEntry> entries = mainMenuEntries();
    for (const MenuEntry &e : entries) {
        if (e.command == cmdReport) {
            if (QToolButton *b = reportKindButton(QString::fromLatin1(e.variant)))
                b->setProperty(CommandProperty, QString::fromLatin1(e.name));
        } else if (e.command == cmdModule) {
            if (QToolButton *b = moduleButton(e.mode))
                b->setProperty(CommandProperty, QString::fromLatin1(e.name));
        }
    }

    connect(SpeedButton160, &QToolButton::clicked, this, [this] { runCommand(SpeedButton160, [this] { importDataClick(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        // The tool button runs the menu command 新建公司.
        if (QAction *n17 = PopupMenu4->findChild<QAction *>(QStringLiteral("N17")))
            runCommand(SpeedButton5, [this, n17] { openForm(n17); });
    });
    connect(SpeedButton161, &QToolButton::clicked, this,
            [this] { runCommand(SpeedButton161, [this] { writeDataClick(SpeedButton161); }); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { runCommand(SpeedButton9, [this] { viewDataClicked(); }); });
    connect(FlatButton1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { advancedSearchClicked(); }); });
    for (QToolButton *b : m_reportKindButtons)
        connect(b, &QToolButton::clicked, this, [this, b] { runCommand(b, [this, b] { reportKindClicked(b); }); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        RunGuarded(this, [this, current, previous] { treeSelectionChanged(current, previous); });
    });
    // Mouse events of an item view go to its viewport, so a filter on the tree itself would not
    // see them.
    TreeView1->viewport()->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *node) { treeNodePressed(node); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { RunGuarded(this, [this] { treeNodeClicked(); }); });
}

// Settles what can be used from two facts: whether the form behind a name is registered, and
// whether the right is held. It reads the marks ApplyMenuRights leaves on the entries, so those
// must be current.
void MainWindow::applyHandOverState()
{
    // A missing hand-over name counts as wired, because the path then does not depend on a
    // registered form.
    const auto wired = [](const QObject *o) {
        const QString name = o->property(HandOverProperty).toString();
        return name.isEmpty() || HasHandOver(name);
    };
    // A path of a command is enabled exactly when it is wired and the command's right is held.
    const auto usable = [this, wired](const QObject *o) {
        // Three outcomes: without a CommandProperty there is no answer, otherwise yes or no. Most
        // entries of the menu bar give no answer, as their state was already set from their right;
        // for them a missing form can only take the state away, never turn it on.
        const QString command = o->property(CommandProperty).toString();
        return command.isEmpty() ? std::optional<bool>() : std::optional<bool>(wired(o) && commandRightHeld(command));
    };
    // The search covers the whole window, so the popup's actions are settled here too. N17, for
    // example, is enabled when NewCompany is registered and the right of N95 is held.
    for (QAction *a : findChildren<QAction *>()) {
        if (const std::optional<bool> on = usable(a))
            a->setEnabled(*on);
        else if (!wired(a))
            a->setEnabled(false);
    }
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        if (const std::optional<bool> on = usable(b))
            b->setEnabled(*on);
        else if (!wired(b))
            b->setEnabled(false);
    }
}

// Searches the menu bar only, at any depth, and returns null for an unknown name. The popup's
// entries are not found by their own names; they reach an entry here through their
// CommandProperty.
QAction *MainWindow::commandEntry(const QString &component) const
{
    return MainMenu2->findChild<QAction *>(component);
}

bool MainWindow::rightHeld(const QAction *entry) const
{
    // The entry's own right and those of the menus above it: a disabled menu cannot be opened.
    while (entry) {
        // A missing mark does not refuse. Third-level entries depend on this: the pass over the
        // granted rights does not mark them, so 主表导入 is judged by 数据导入 and 数据管理 above it.
        const QVariant held = entry->property(RightHeldProperty);
        if (held.isValid() && !held.toBool())
            return false;
        // A menu's own action is a child of that very menu, so going by its parent would never
        // leave the menu. The step up is therefore taken from the menu's parent. At the top that
        // parent is the menu bar, the cast gives null and the walk ends.
        QObject *holder = entry->menu() ? entry->menu()->parent() : entry->parent();
        auto *menu = qobject_cast<QMenu *>(holder);
        entry = menu ? menu->menuAction() : nullptr;
    }
    return true;
}

// An unknown name counts as not held, so a misspelt command disables its path instead of opening
// it.
bool MainWindow::commandRightHeld(const QString &component) const
{
    const QAction *entry = commandEntry(component);
    return entry && rightHeld(entry);
}

// Finds the name whose right a button or action follows. A CommandProperty takes precedence, which
// is why 转换 answers N66 and not its own N79. An action without one answers its own name only if it
// really is the entry of that name in the menu bar; anything else gives an empty text.
QString MainWindow::commandOf(const QObject *path) const
{
    const QString named = path->property(CommandProperty).toString();
    if (!named.isEmpty())
        return named;
    const auto *action = qobject_cast<const QAction *>(path);
    return action && commandEntry(action->objectName()) == action ? action->objectName() : QString();
}

// The variant of commandRightHeld for use at a click: it tells the user when the right is missing,
// so the caller only has to return.
bool MainWindow::commandAllowed(const QString &component)
{
    if (commandRightHeld(component))
        return true;
    // Strips the mnemonic and all blanks so the caption reads as a name in the message: 数据管理(&V)
    // becomes 数据管理 and 计 算 器 becomes 计算器. The bracketed form comes first in the pattern so that
    // its brackets and letter go as well.
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)|&|\\s"));
    const QAction *entry = commandEntry(component);
    const QString name = entry ? QString(entry->text()).remove(accelerator) : component;
    platform::showMessage(QStringLiteral("您没有%1权限。").arg(name), QStringLiteral("系统提示"), platform::MsgIcon::Error,
                          platform::MsgButton::Ok, platform::MsgButton::Ok, this);
    return false;
}

// Applies the user's rights to the menu bar in layers, each able to override the one before: the
// granted names, the entries that are enabled regardless, then missing forms, and last the entries
// without a command. In another order hold would switch on again what a later step had greyed.
void MainWindow::ApplyMenuRights()
{
    // Runs before the granted names are read, so that rights it adds for the revealed entries can
    // count in this same pass.
    if (AllEditionsShown)
        grantEditionEntries();
    const QSet<QString> granted = GrantedMenuItems(CurUser().Bianma);
    // The mark is kept apart from the enabled state because an entry can be disabled for other
    // reasons, such as a form that is not registered. rightHeld reads only the mark, so such an
    // entry does not pass for one without the right.
    const auto hold = [](QAction *entry, bool held) {
        entry->setProperty(RightHeldProperty, held);
        entry->setEnabled(held);
    };
    const QList<QAction *> top = MainMenu2->actions();
    // The last top-level item (转换) keeps its state.
    for (qsizetype i = 0; i + 1 < top.size(); ++i) {
        QAction *item = top[i];
        // A hidden entry is passed over and keeps whatever mark it has; without one, rightHeld
        // judges it by the menus above.
        if (!item->isVisible())
            continue;
        hold(item, granted.contains(item->objectName()));
        if (QMenu *menu = item->menu()) {
            for (QAction *sub : menu->actions()) {
                if (!sub->isSeparator() && sub->isVisible())
                    hold(sub, granted.contains(sub->objectName()));
            }
        }
    }
    // Overrides a refusal from the pass above, in the mark as well as in the state, so buttons and
    // popup entries following these commands see the right as held too.
    for (const QString &name : AlwaysEnabledMenuItems()) {
        if (QAction *a = MainMenu2->findChild<QAction *>(name))
            hold(a, true);
    }
    // The items are enabled here, the menu itself is not. The constant must name an entry that was
    // built as a menu, since its menu() is used directly.
    if (QAction *detail = MainMenu2->findChild<QAction *>(QLatin1String(AlwaysEnabledMenuWithItems))) {
        for (QAction *sub : detail->menu()->actions())
            hold(sub, true);
    }
    applyHandOverState();
    // An entry shown only by [edition] all = 1 that nothing stands behind stays greyed.
    for (QAction *a : MainMenu2->findChildren<QAction *>()) {
        // Has to follow the steps above: an entry without a hand-over name counts as wired, so
        // applyHandOverState would leave it enabled once its right is granted. Menus are exempt
        // because they have no command of their own by design.
        if (a->property(EditionShownProperty).toBool() && !a->menu() && !m_commandActions.contains(a))
            a->setEnabled(false);
    }
}

// Hands the entries revealed by AllEditionsShown to EnsureAdministratorMenuRights, each as its
// object name and its path of captions.
void MainWindow::grantEditionEntries()
{
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)|&"));
    QList<MenuRight> rights;
    // Every entry that [edition] all = 1 shows, at any depth, named by its menu path.
    const std::function<void(QAction *, const QString &)> walk = [&](QAction *item, const QString &above) {
        // The path joins the captions without their mnemonics. Under 生成报告(&C), the entry 年报分析
        // becomes 生成报告-年报分析. Unlike in commandAllowed, blanks are kept. Entries that are not
        // marked are walked through as well, because a marked one may stand below them, as 建下属单位
        // does below 公司管理.
        const QString path = (above.isEmpty() ? QString() : above + QLatin1Char('-')) + QString(item->text()).remove(accelerator);
        if (item->property(EditionShownProperty).toBool())
            rights << MenuRight{item->objectName(), path};
        if (QMenu *menu = item->menu())
            for (QAction *sub : menu->actions())
                if (!sub->isSeparator())
                    walk(sub, path);
    };
    for (QAction *item : MainMenu2->actions())
        walk(item, QString());
    EnsureAdministratorMenuRights(rights);
}

// Lists the entries with a command in the order of the menus, parents before their items. The walk
// supplies this order; m_commandActions is only asked whether an entry belongs.
QList<QAction *> MainWindow::menuCommandEntries() const
{
    QList<QAction *> out;
    const std::function<void(QAction *)> walk = [&](QAction *item) {
        if (m_commandActions.contains(item))
            out << item;
        if (QMenu *menu = item->menu())
            for (QAction *sub : menu->actions())
                walk(sub);
    };
    for (QAction *item : MainMenu2->actions())
        walk(item);
    return out;
}
