#include "report/diagnosis_report.h"

#include "exhibits/table_frame.h"
#include "exhibits/tables_diagnosis.h"
#include "exhibits/tables_ratio.h"
#include "output/html_writer.h"
#include "report/chapter_frame.h"
#include "report/item_frame.h"
#include "report/items_asset_structure.h"
#include "report/items_cash_flow.h"
#include "report/items_cost.h"
#include "report/items_development_risk.h"
#include "report/items_profit.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"
#include "report/items_turnover.h"
#include "report/missing_figures.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// The figures shown behind an evaluation on the page.
enum class TDiagnosisExhibit {
    Growth,     // the items run again; the growth table of the codes the last one named
    Indicators, // a collector fills the exhibit buffer; its indicator table
    Amounts,    // the cash-payment item run again; its amounts in the money unit
};

using TIndicatorCollector = void (*)(TAnalysisContext &, TExhibitBuffer &);

struct TDiagnosisEvaluation {
    QString Title; // after "(" and the numeral; starts with ")"
    QList<TItemText> Items;
    TDiagnosisExhibit Exhibit = TDiagnosisExhibit::Growth;
    TIndicatorCollector Collect = nullptr;
    // The paragraph is what the items give when run again (the cash-flow lead-in).
    bool RunsAgain = false;
};

struct TDiagnosisArea {
    QString Progress;
    QString Title;
    QList<TDiagnosisEvaluation> Evaluations;
};

TItemText DiagnosisDebtRisk(bool Mode)
{
    return [Mode](QString &Text, TAnalysisContext &Context) { GetDebtRiskText(Mode, Text, Context); };
}

// The funding-balance paragraph the cash-flow lead-in leaves for its chapter.
void FundingBalanceText(QString &Text, TAnalysisContext &Context)
{
    GetActivityFundingBalanceText(Context);
    Text = cashFlowState().CashFlowText2;
}

const QList<TDiagnosisArea> &DiagnosisAreas()
{
    using E = TDiagnosisExhibit;
    static const QList<TDiagnosisArea> areas{
        {QStringLiteral("正在生成资产结构诊断..."),
         QStringLiteral("资产结构"),
         {{QStringLiteral(")资产结构的合理性评价"), {GetAssetStructureVerdictText}, E::Growth}}},
        {QStringLiteral("正在生成偿债能力诊断..."),
         QStringLiteral("偿债能力"),
         {{QStringLiteral(")偿债能力分析"),
           {GetPaymentAbilityText, GetShortTermSolvencyChangeText, GetShortTermInterestText, DiagnosisDebtRisk(true)},
           E::Indicators,
           CollectSolvencyIndicators}}},
        {QStringLiteral("正在生成盈利能力诊断..."),
         QStringLiteral("盈利能力"),
         {{QStringLiteral(")盈利能力分析"),
           {GetInvestmentReturnChangeText, GetInvestmentVsOperatingReturnText},
           E::Indicators,
           CollectProfitabilityIndicators},
          {QStringLiteral(")销售费用合理性评价"), {GetSellingExpenseEfficiencyText}, E::Growth},
          {QStringLiteral(")管理费用合理性评价"), {GetAdminExpenseEfficiencyText}, E::Growth}}},
        {QStringLiteral("正在生成营运能力诊断..."),
         QStringLiteral("营运能力"),
         {{QStringLiteral(")营运能力分析"), {GetOperatingCycleVerdictText}, E::Indicators,
           CollectOperatingCapabilityIndicators},
          {QStringLiteral(")经营业务情况评价"), {GetProfitAuthenticityText}, E::Growth},
          {QStringLiteral(")存货"), {GetInventoryTurnoverDriversText}, E::Growth},
          {QStringLiteral(")应收账款"), {GetReceivableTurnoverDriversText}, E::Growth},
          {QStringLiteral(")资产周转"), {GetTotalAssetTurnoverText}, E::Indicators, CollectAssetTurnoverIndicators}}},
        {QStringLiteral("正在生成经营协调性诊断..."),
         QStringLiteral("经营协调性"),
         {{QStringLiteral(")整体协调性"), {GetCashPaymentAbilityText, GetOverallCoordinationText}, E::Amounts}}},
        {QStringLiteral("正在生成经营风险诊断..."),
         QStringLiteral("经营风险"),
         {{QStringLiteral(")经营风险分析"), {GetOperatingRiskText, DiagnosisDebtRisk(false)}, E::Growth}}},
        {QStringLiteral("正在生成现金状况诊断..."),
         QStringLiteral("现金状况"),
         {{QStringLiteral(")现金流动的协调性"), {FundingBalanceText}, E::Growth, nullptr, true}}},
    };
    return areas;
}

// The hidden exhibit of an evaluation on the page. A cell over a figure the database does not hold
// reads N/A, as in the report's own tables, and what it lacks is said after the exhibit unless the
// report said it (Said: its texts so far, which the lines said join).
void WriteProblemExhibit(TReportRun &Run, TOut2Html &Page, const TDiagnosisEvaluation &Evaluation, QStringList &Said)
{
    const TMissingFiguresAsNA missingAsNA;
    const int cellsBefore = MissingFigureGapCount();
    const auto taken = qScopeGuard([cellsBefore] { TakeMissingFigureGaps(cellsBefore); });
    switch (Evaluation.Exhibit) {
    case TDiagnosisExhibit::Growth: {
        // Every item of the slot runs again; the codes the last one names make the table.
        const int textsBefore = MissingFigureGapCount();
        JoinItemTexts(Evaluation.Items, Run.Context);
        TakeMissingFigureGaps(textsBefore);
        BuildItemGrowthTable(exhibitBuffer().ExhibitItemCodes);
        break;
    }
    case TDiagnosisExhibit::Indicators:
        Evaluation.Collect(Run.Context, exhibitBuffer());
        BuildDiagnosisIndicatorTable();
        break;
    case TDiagnosisExhibit::Amounts: {
        QString ignored;
        GetCashPaymentAbilityText(ignored, Run.Context);
        BuildDiagnosisIndicatorTable(TDiagnosisValues::Amounts);
        break;
    }
    }
    Page.AddProblemExhibits();
    const QList<TStatementGap> gaps = TakeMissingFigureGaps(cellsBefore);
    QStringList lines;
    for (const TStatementGap &gap : gaps) {
        const QString line = MissingFiguresLine(gap);
        const bool said = std::any_of(Said.cbegin(), Said.cend(), [&line](const QString &s) { return s.contains(line); });
        if (!said && !lines.contains(line) && !NamedByAnother(gap, gaps))
            lines << line;
    }
    for (const QString &line : std::as_const(lines))
        Run.Writer.AddParagraph(line);
    Said << lines;
}

} // namespace

void WriteDiagnosisReport(TReportRun &Run)
{
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    int chapter = 1;
    // What the report said so far: its paragraphs, and the lines of areas whose evaluations were all
    // left out. A missing figure opens no chapter of its own: its line stands where the chapter would
    // have been, once.
    QStringList said;
    bool anyLine = false;
    const auto saidAlready = [&said](const QString &Line) {
        return std::any_of(said.cbegin(), said.cend(), [&Line](const QString &s) { return s.contains(Line); });
    };
    for (const TDiagnosisArea &area : DiagnosisAreas()) {
        SweepProgress(Run.Progress, area.Progress, 100);
        // What each evaluation finds, and the lines of its texts that read a figure the database
        // does not hold. One that finds nothing but what is missing (its other texts see no
        // problem) is an evaluation it cannot make: left out as one whose texts all are.
        QStringList texts;
        QList<QStringList> lines;
        for (const TDiagnosisEvaluation &evaluation : area.Evaluations) {
            QString text;
            QStringList missing;
            // The periods a text reads for its exhibit alone are the exhibit's to say.
            const int comparedBefore = MissingFigureGapCount();
            if (const std::optional<TStatementGap> gap = ReadSentenceLeavingOutGaps(
                    [&] { text = JoinItemTexts(evaluation.Items, Run.Context, &missing); })) {
                text.clear();
                missing = QStringList{MissingFiguresLine(*gap)};
            }
            TakeMissingFigureGaps(comparedBefore);
            texts << text;
            lines << missing;
        }
        const auto stated = [&](qsizetype i) { return !texts[i].isEmpty(); };
        // A stated evaluation's paragraph says its own lines after its texts.
        const auto paragraph = [&](qsizetype i) { return QString(texts[i] + lines[i].join(QString())); };
        bool any = false;
        for (qsizetype i = 0; i < texts.size(); ++i)
            any = any || stated(i);
        if (!any) {
            for (const QStringList &missing : std::as_const(lines))
                for (const QString &line : missing)
                    if (!saidAlready(line)) {
                        Run.Writer.AddParagraph(line);
                        said << line;
                        anyLine = true;
                    }
            continue;
        }
        Run.Writer.AddHeading1(NumberToChineseNumeral(chapter) + QStringLiteral("、") + area.Title);
        // Nor does it open a section: the lines of the evaluations left out stand once under the
        // area's heading, unless an evaluation stated says them.
        QStringList top;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (stated(i))
                continue;
            for (const QString &line : std::as_const(lines[i])) {
                bool saidHere = false;
                for (qsizetype k = 0; k < texts.size() && !saidHere; ++k)
                    saidHere = stated(k) && paragraph(k).contains(line);
                if (!saidHere && !top.contains(line) && !saidAlready(line))
                    top << line;
            }
        }
        for (const QString &line : std::as_const(top)) {
            Run.Writer.AddParagraph(line);
            said << line;
        }
        int number = 1;
        for (qsizetype i = 0; i < area.Evaluations.size(); ++i) {
            if (!stated(i))
                continue;
            const TDiagnosisEvaluation &evaluation = area.Evaluations[i];
            Run.Writer.AddHeading2(u'(' + NumberToChineseNumeral(number) + evaluation.Title);
            ++number;
            const QString text = evaluation.RunsAgain ? JoinItemTexts(evaluation.Items, Run.Context) : paragraph(i);
            Run.Writer.AddParagraph(text);
            said << text;
            // Its exhibit reads figures of its own; one it cannot state is left off.
            if (TOut2Html *page = Run.Writer.Html())
                ReadLeavingOutGaps([&] { WriteProblemExhibit(Run, *page, evaluation, said); });
        }
        ++chapter;
    }
    if (!anyLine && chapter == 1)
        Run.Notice = QStringLiteral("未发现问题。");
}

void RegisterDiagnosisReport()
{
    reportParts().WholeReports[TReportKind::Diagnosis] = WriteDiagnosisReport;
}
