/*
 * Writes a short report of up to ten numbered chapters, each a heading and the joined texts of a
 * few analysis items. WriteConclusionReport walks the module table, passes over modules the user
 * has no right to, sets the period labels in the context and only then asks
 * ConclusionModuleParagraphs for the texts, which are built from that context. A missing figure
 * travels as a TStatementGap and ends as a line on the page. Module 10 has its own branch, because
 * its texts come through the shared cash-flow state and may be absent.
 */
#include "report/conclusion_report.h"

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
#include "shell/current_user.h"

#include <algorithm>
#include <functional>

const QList<TConclusionModule> &ConclusionModules()
{
    // A row's first value is also the index into the user's Rights and the case in
    // ConclusionModuleParagraphs, so renumbering a row means changing both with it.
    static const QList<TConclusionModule> modules{
        {1, QStringLiteral("实现利润分析"), QStringLiteral("正在生成实现利润分析..."), 100, true},
        {2, QStringLiteral("成本分析"), QStringLiteral("正在生成成本分析..."), 100, true},
        {3, QStringLiteral("资产结构"), QStringLiteral("正在生成资产结构分析..."), 100, false},
        {4, QStringLiteral("偿债能力"), QStringLiteral("正在生成偿债能力分析..."), 100, false},
        {5, QStringLiteral("盈利能力"), QStringLiteral("正在生成盈利能力分析..."), 1000, true},
        {6, QStringLiteral("营运能力"), QStringLiteral("正在生成营运能力分析..."), 1000, true},
        {7, QStringLiteral("经营协调性"), QStringLiteral("正在生成经营协调性分析..."), 100, false},
        {8, QStringLiteral("发展潜力"), QStringLiteral("正在生成发展能力分析..."), 100, true},
        {9, QStringLiteral("经营风险"), QStringLiteral("正在生成经营风险分析..."), 100, true},
        {10, QStringLiteral("现金流量分析"), QStringLiteral("正在生成现金流量分析..."), 1000, true},
    };
    return modules;
}

QStringList ConclusionModuleParagraphs(int Number, TAnalysisContext &Context)
{
    // Fits GetDebtRiskText, which needs a mode, to the two-argument form of an item text; module 4
    // binds true and module 9 false.
    const auto debtRisk = [](bool Mode) {
        return [Mode](QString &Text, TAnalysisContext &C) { GetDebtRiskText(Mode, Text, C); };
    };
    switch (Number) {
    case 1:
        return {JoinItemTexts({GetTotalProfitText, GetProfitAuthenticityText}, Context)};
    case 2:
        return {JoinItemTexts({GetOperatingCostChangeText, GetSellingExpenseChangeText, GetSellingExpenseEfficiencyText,
                           GetAdminExpenseChangeText, GetAdminExpenseEfficiencyText, GetFinancialExpenseChangeText},
                          Context)};
    case 3:
        return {JoinItemTexts({GetAssetStructureVerdictText, GetAssetStructureChangeText}, Context)};
    case 4:
        return {JoinItemTexts({GetPaymentAbilityText, debtRisk(true)}, Context)};
    case 5:
        return {JoinItemTexts({GetProfitabilitySummaryText, GetInvestmentVsOperatingReturnText,
                           GetInvestmentReturnChangeText},
                          Context)};
    case 6: {
        // Each paragraph on its own: one that reads a figure the database does not hold gives its
        // line in its place, unless the other says it; the module goes only with both.
        QStringList paragraphs;
        QList<std::optional<TStatementGap>> gaps;
        for (const QList<TItemText> &items :
             {QList<TItemText>{GetTotalAssetTurnoverText},
              QList<TItemText>{GetFixedAssetTurnoverDaysText, GetInventoryTurnoverDaysText, GetReceivableTurnoverDaysText,
                               GetOperatingCycleVerdictText}}) {
            QString paragraph;
            // The assignment happens only once the join has succeeded, so a gap leaves the
            // paragraph empty. It is appended all the same, which keeps paragraphs[i] and gaps[i]
            // about the same text.
            gaps << ReadLeavingOutGaps([&] { paragraph = JoinItemTexts(items, Context); });
            paragraphs << paragraph;
        }
        // With both paragraphs gone there is nothing to show, so the first gap is passed on to the
        // caller.
        if (std::all_of(gaps.cbegin(), gaps.cend(), [](const auto &gap) { return gap.has_value(); }))
            throw *gaps.first();
        QStringList out;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (!gaps[i]) {
                out << paragraphs[i];
                continue;
            }
            const QString line = MissingFiguresLine(*gaps[i]);
            // The other paragraph may carry this line in the middle of its text, hence the
            // substring search; if it does, only that one paragraph comes back.
            if (std::none_of(paragraphs.cbegin(), paragraphs.cend(), [&line](const QString &p) { return p.contains(line); })
                && !out.contains(line))
                out << line;
        }
        return out;
    }
    case 7:
        return {JoinItemTexts({GetLongTermFundingCoordinationText, GetOperatingFundingCoordinationText,
                           GetOverallCoordinationText},
                          Context)};
    case 8:
        return {JoinItemTexts({GetSelfDevelopmentText, GetTurnoverSavingsText}, Context)};
    case 9:
        return {JoinItemTexts({GetOperatingRiskText, debtRisk(false)}, Context)};
    case 10: {
        // Texts and the zero flag of an earlier company or run must not show here.
        ResetCashFlowState();
        // Both calls leave their results in the shared state instead of returning them, so they
        // must run before the flag and the two texts are read.
        GetCashInflowSourcesText(Context);
        GetActivityFundingBalanceText(Context);
        const TCashFlowState &cash = cashFlowState();
        if (cash.CashFlowZeroFlag == u"0")
            return {};
        return {cash.CashFlowText1 + cash.CashFlowText2};
    }
    default:
        return {};
    }
}

void WriteConclusionReport(TReportRun &Run, const QString &Code)
{
    bool ok = false;
    // Code "7" selects module 7 alone. "100" lies outside 1..10 and a text that is no number fails
    // the conversion, so both mean all modules.
    const int only = Code.toInt(&ok);
    const bool single = ok && only >= 1 && only <= 10;
    int &chapterNo = Run.State.ChapterNo;
    // The page has its chapters at the first level, the document at the second.
    const auto writeHeading = [&](const TConclusionModule &Module, TReportWriter &Writer) {
        const QString heading = NumberToChineseNumeral(chapterNo) + QStringLiteral("、") + Module.Title;
        if (Writer.IsHtml())
            Writer.AddHeading1(heading);
        else
            Writer.AddHeading2(heading);
    };
    for (const TConclusionModule &module : ConclusionModules()) {
        // A module passed over here does not reach the increment at the end of the loop, so the
        // numerals have no holes: without right 2, module 3 becomes "二" if the count began at 1.
        if ((single && module.Number != only) || !CurUser().Rights[size_t(module.Number)])
            continue;
        RefreshPeriodLabels(module.FlowLabels ? TLabelForm::Flow : TLabelForm::Plain, Run.AnalysisEntry,
                            Run.CompareEntries, Run.Context);
        if (module.Number == 10) {
            // The cash-flow lead-ins are prepared before the progress shows; all-zero flows write
            // nothing, yet the number is used up. Flows the database does not hold are said under
            // the heading.
            QStringList paragraphs;
            // A gap gives the heading and the missing line, an empty list gives nothing, and
            // otherwise the single paragraph is written. The gap has to be tested first, because
            // the list is empty in that case too.
            const std::optional<TStatementGap> gap =
                ReadSentenceLeavingOutGaps([&] { paragraphs = ConclusionModuleParagraphs(10, Run.Context); });
            SweepProgress(Run.Progress, module.ProgressText, module.ProgressRange);
            if (gap) {
                writeHeading(module, Run.Writer);
                Run.Writer.AddParagraph(MissingFiguresLine(*gap));
            } else if (!paragraphs.isEmpty()) {
                writeHeading(module, Run.Writer);
                Run.Writer.AddParagraph(paragraphs.first());
            }
        } else {
            SweepProgress(Run.Progress, module.ProgressText, module.ProgressRange);
            // A module that reads a figure the database does not hold says so under its heading.
            WriteLeavingOutGaps(Run, [&](TReportRun &R) {
                writeHeading(module, R.Writer);
                // The whole list is made before the first AddParagraph, so a gap thrown while
                // reading leaves the heading without any of the module's paragraphs.
                for (const QString &paragraph : ConclusionModuleParagraphs(module.Number, R.Context))
                    R.Writer.AddParagraph(paragraph);
            });
        }
        ++chapterNo;
    }
}

void RegisterConclusionReport()
{
    // The lambda supplies the default Code "100"; a function pointer would not carry the default
    // argument.
    reportParts().WholeReports[TReportKind::Conclusion] = [](TReportRun &Run) { WriteConclusionReport(Run); };
}
