/*
 * Turns the object names of pressed buttons into a report kind and an output target, and the kind
 * into the titles, template name and preface choice that the report pipeline works with. The
 * functions are plain lookups that keep no state beyond constant tables. An unknown input is no
 * error: it falls to a default, and callers read an empty string as "this kind has none".
 */
#include "report/report_kinds.h"

#include <QHash>

TReportKind ReportKindFromButton(const QString &ObjectName)
{
    // Built once, on the first call. The match is exact and case-sensitive: BtnCaiWuZhuangKuang
    // needs its capital B, and a renamed button silently becomes None, which RequestStop may
    // refuse as no report type chosen.
    static const QHash<QString, TReportKind> kinds{
        {QStringLiteral("SpeedButton1"), TReportKind::Conclusion},
        {QStringLiteral("btnWenTiZhenDuan"), TReportKind::Diagnosis},
        {QStringLiteral("btnGuanLi"), TReportKind::Management},
        {QStringLiteral("BtnCaiWuZhuangKuang"), TReportKind::FinancialCondition},
        {QStringLiteral("btnCaiWuZhiBiao"), TReportKind::FourAbilities},
        {QStringLiteral("btnJingYingCG"), TReportKind::OperatingResults},
        {QStringLiteral("btnJingYingFX"), TReportKind::OperatingRisk},
        {QStringLiteral("btnXianJinLL"), TReportKind::CashFlow},
        {QStringLiteral("btnZiDingY"), TReportKind::Free},
        {QStringLiteral("SpeedButton14"), TReportKind::MainBudget},
    };
    return kinds.value(ObjectName, TReportKind::None);
}

TReportTarget ReportTargetFromButton(const QString &ObjectName)
{
    if (ObjectName == u"BitBtn6")
        return TReportTarget::Html;
    if (ObjectName == u"BitBtn5")
        return TReportTarget::Ppt;
    // An unknown or empty name also ends here, so Word is the fallback and not a checked choice.
    return TReportTarget::Word;
}

QString ReportKindTitle(TReportKind Kind)
{
    switch (Kind) {
    case TReportKind::Diagnosis:
        return QStringLiteral("问题诊断报告");
    case TReportKind::FourAbilities:
        return QStringLiteral("四大能力分析");
    case TReportKind::MainBudget:
        return QStringLiteral("预算执行情况分析");
    case TReportKind::Management:
        return QStringLiteral("管理水平分析");
    case TReportKind::FinancialCondition:
        return QStringLiteral("财务状况分析");
    case TReportKind::OperatingResults:
        return QStringLiteral("经营成果分析");
    case TReportKind::OperatingRisk:
        return QStringLiteral("经营风险分析");
    case TReportKind::CashFlow:
        return QStringLiteral("现金流量分析");
    // Conclusion, Free and None share this title. The pipeline passes None on purpose to get it
    // for module and budget-detail reports, so a change here reaches those too.
    default:
        return QStringLiteral("财务分析报告");
    }
}

QString ReportKindText(TReportKind Kind)
{
    switch (Kind) {
    case TReportKind::Conclusion:
        return QStringLiteral("结论性报告");
    case TReportKind::MainBudget:
        return QStringLiteral("预算同期比报告");
    default:
        return QString();
    }
}

QString ReportKindTemplate(TReportKind Kind)
{
    // WriteReportBody passes on a name from here only if it is neither empty nor "System"; for
    // Free the run state already holds "System" from RequestStop. The names are keys of their own,
    // not derived from the buttons: JingYinFX belongs to btnJingYingFX.
    switch (Kind) {
    case TReportKind::Management:
        return QStringLiteral("GuanLiSP");
    case TReportKind::FinancialCondition:
        return QStringLiteral("CaiWuZK");
    case TReportKind::OperatingResults:
        return QStringLiteral("JingYingCG");
    case TReportKind::OperatingRisk:
        return QStringLiteral("JingYinFX");
    case TReportKind::CashFlow:
        return QStringLiteral("XianJinLL");
    case TReportKind::Free:
        return QStringLiteral("System");
    // The four kinds IsWholeReport accepts end here, as does None.
    default:
        return QString();
    }
}

bool ReportKindHasPreface(TReportKind Kind)
{
    // True is not enough for a preface: the pipeline also requires that no module or topic is
    // chosen.
    return Kind == TReportKind::Management || Kind == TReportKind::FinancialCondition || Kind == TReportKind::Free;
}

QString ModuleReportTitle(const QString &TopicCode)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("1"), QStringLiteral("实现利润分析")}, {QStringLiteral("3"), QStringLiteral("成本分析")},
        {QStringLiteral("5"), QStringLiteral("资产结构分析")}, {QStringLiteral("6"), QStringLiteral("资本结构分析")},
        {QStringLiteral("7"), QStringLiteral("偿债能力分析")}, {QStringLiteral("8"), QStringLiteral("盈利能力分析")},
        {QStringLiteral("9"), QStringLiteral("营运能力分析")}, {QStringLiteral("10"), QStringLiteral("发展能力分析")},
        {QStringLiteral("11"), QStringLiteral("经营协调分析")}, {QStringLiteral("12"), QStringLiteral("经营风险分析")},
        {QStringLiteral("13"), QStringLiteral("现金流量分析")}, {QStringLiteral("14"), QStringLiteral("杜邦分析")},
    };
    // Codes are compared as text, so "01" or the unlisted "2" gives an empty string, and
    // NameReport then keeps the title of the report kind.
    return titles.value(TopicCode);
}
