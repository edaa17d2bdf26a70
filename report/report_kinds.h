#pragma once

// The report kinds of the toolbar, the output targets of the report panel, and what each kind
// puts into titles and file names.

#include <QString>

enum class TReportKind {
    None,               // no report-kind button down
    Conclusion,         // 结论报告
    Diagnosis,          // 问题诊断
    Management,         // 管理水平
    FinancialCondition, // 财务状况
    FourAbilities,      // 四大能力
    OperatingResults,   // 经营成果
    OperatingRisk,      // 经营风险
    CashFlow,           // 现金流量
    Free,               // 图文报告 (任意组合报告)
    MainBudget,         // 主表预算
};

enum class TReportTarget {
    Html, // 分析预览: the page shown in the main window
    Word, // 导出Word
    Ppt,  // 导出PPT
};

// The kind of a report-kind button by its object name ("SpeedButton1", "btnWenTiZhenDuan", "btnGuanLi",
// "BtnCaiWuZhuangKuang", "btnCaiWuZhiBiao", "btnJingYingCG", "btnJingYingFX", "btnXianJinLL",
// "btnZiDingY", "SpeedButton14"); None for any other name, the empty one included.
TReportKind ReportKindFromButton(const QString &ObjectName);

// The target of the run by the button that started it: "BitBtn6" the page, "BitBtn5" PowerPoint,
// anything else Word.
TReportTarget ReportTargetFromButton(const QString &ObjectName);

// The report's title word: "财务分析报告" unless the kind has its own ("管理水平分析" ...).
QString ReportKindTitle(TReportKind Kind);
// The second title on the Word title page and in file names: "结论性报告" for 结论报告,
// "预算同期比报告" for 主表预算, empty otherwise.
QString ReportKindText(TReportKind Kind);
// The built-in template of a template-walk kind ("GuanLiSP" ...), "System" for 图文报告, empty
// for the kinds written by a whole-report writer.
QString ReportKindTemplate(TReportKind Kind);
// The kinds that open with the preface: 管理水平, 财务状况 and 图文报告.
bool ReportKindHasPreface(TReportKind Kind);

// The title of a single-module report by its topic code ("1" "实现利润分析" ... "14" "杜邦分析分析");
// empty for any other code.
QString ModuleReportTitle(const QString &TopicCode);
