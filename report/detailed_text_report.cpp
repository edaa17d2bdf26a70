/*
 * Writes a whole text report of eleven chapters with a fixed outline, or one chapter of it. The
 * outline is data: TextChapters holds a title and a list of steps per chapter, and
 * WriteTextChapter writes the heading and plays the steps through RunSteps.
 * WriteDetailedTextReport chooses the chapters by code and user right and advances the chapter
 * number. Steps keep no run of their own; they work on the TReportRun handed in, and the cash-flow
 * steps also read texts from the shared cashFlowState(), so that state has to be filled before
 * they run.
 */
#include "report/detailed_text_report.h"

#include "exhibits/tables_balance.h"
#include "exhibits/tables_cash.h"
#include "exhibits/tables_development.h"
#include "exhibits/tables_income.h"
#include "exhibits/tables_operating.h"
#include "exhibits/tables_ratio.h"
#include "report/cash_flow_chapter.h"
#include "report/chapter_frame.h"
#include "report/chapter_sections.h"
#include "report/items_asset_structure.h"
#include "report/items_capital_structure.h"
#include "report/items_cash_flow.h"
#include "report/items_cost.h"
#include "report/items_development_risk.h"
#include "report/items_liquidity.h"
#include "report/items_profit.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"
#include "report/items_turnover.h"
#include "shell/current_user.h"

#include <stdexcept>

namespace {

using C = TReportChart;

TItemText TextDebtRisk(bool Mode)
{
    // An item text takes only the output string and the context, so the mode is bound here: true
    // in the solvency chapter, false in the chapter on operating risk.
    return [Mode](QString &Text, TAnalysisContext &Context) { GetDebtRiskText(Mode, Text, Context); };
}

TItemText SharedText(QString TCashFlowState::*Field)
{
    // Takes a pointer to member and reads the field when the paragraph is joined, not when the
    // outline is built. Nothing here computes the text: whatever the shared state holds at that
    // moment is printed, so the step must run after the cash-flow texts have been prepared.
    return [Field](QString &Text, TAnalysisContext &) { Text = cashFlowState().*Field; };
}

// Only a year-end analysis period judges whether the profit is genuine.
TReportStep ProfitAuthenticitySteps()
{
    const QList<TReportStep> steps{
        StepHeading3(QStringLiteral("    5.利润真实性判断")),
        StepParagraph({[](QString &Text, TAnalysisContext &) { Text = StatedProfitQualityText(); }}),
        StepChart(C::SalesRevenue),
        StepParagraph({GetProfitAuthenticityText}),
    };
    // The period is tested inside the step and not while the list is built, because the outline is
    // built once and then serves runs with other periods. When PeriodColumns[0] is not fd_year,
    // heading 5 disappears together with its two paragraphs and its chart. The nested RunSteps
    // treats each of the inner steps separately, so a missing figure in one does not take the
    // others along.
    return [steps](TReportRun &Run) {
        if (Run.Context.PeriodColumns[0] == u"fd_year")
            RunSteps(Run, steps);
    };
}

// One chapter of the outline: Title follows the numeral and "、" in the heading, and Steps run in
// list order, which is the order on the page.
struct TTextChapter {
    QString Title;
    QList<TReportStep> Steps;
};

// The place in this list is the chapter's number less one, and that number is also the index of
// the content right and the code a caller passes. Moving or inserting a chapter therefore shifts
// rights and codes, and the test for chapter 11 in WriteTextChapter has to follow the cash-flow
// chapter. The list is built at the first call and kept, so a step must not capture anything that
// belongs to one run. StepTable chooses its overload by the function given: builders without
// parameters, or writers that take the context.
const QList<TTextChapter> &TextChapters()
{
    static const QList<TTextChapter> chapters{
        {QStringLiteral("实现利润分析"),
         {StepHeading3(QStringLiteral("  1.利润总额")), StepParagraph({GetTotalProfitText, GetProfitSourcesText}),
          StepChart(C::Profit), StepChart(C::ProfitItemGrowth), StepHeading3(QStringLiteral("    2.营业利润")),
          StepParagraph({GetOperatingProfitText, GetOperatingProfitDriversText}), StepChart(C::OperatingProfit),
          StepHeading3(QStringLiteral("    3.投资收益及营业外利润")), StepParagraph({GetInvestmentIncomeText}),
          StepParagraph({GetNonOperatingProfitText}), StepChart(C::InvestmentIncome),
          StepHeading3(QStringLiteral("    4.经营业务的盈利能力")), StepParagraph({GetRevenueCostChangeText}),
          StepChart(C::BusinessProfit), StepTable(BuildProfitChangeTable), ProfitAuthenticitySteps()}},
        {QStringLiteral("成本费用分析"),
         {StepHeading3(QStringLiteral("    1.成本构成情况")), StepParagraph({GetCostCompositionText}),
          StepChart(C::CostStructure), StepTable(BuildCostStructureTable), StepChart(C::CostItemComparison),
          StepHeading3(QStringLiteral("    2.总成本变化情况及原因分析")), StepParagraph({GetTotalCostChangeText}),
          StepChart(C::TotalCost), StepTable(BuildCostToRevenueTable),
          StepHeading3(QStringLiteral("    3.营业成本控制情况")),
          StepParagraph({GetOperatingCostChangeText, GetOperatingCostLevelText}), StepChart(C::OperatingCost),
          StepHeading3(QStringLiteral("    4.销售费用的合理性评价")),
          StepParagraph({GetSellingExpenseChangeText, GetSellingExpenseEfficiencyText}), StepChart(C::SellingExpense),
          StepHeading3(QStringLiteral("    5.管理费用变化及合理性评价")), StepParagraph({GetAdminExpenseChangeText}),
          StepParagraph({GetAdminExpenseEfficiencyText}), StepChart(C::AdminExpense),
          StepHeading3(QStringLiteral("    6.财务费用变化情况")), StepParagraph({GetFinancialExpenseChangeText}),
          StepChart(C::FinanceExpense)}},
        {QStringLiteral("资产结构分析"),
         {StepHeading3(QStringLiteral("    1.资产构成")), StepParagraph({GetAssetCompositionText}),
          StepChart(C::AssetStructure), StepChart(C::AssetItemComparison), StepTable(BuildAssetStructureTable),
          StepParagraph({GetCurrentAssetMixText}), StepParagraph({GetAssetTypeText}),
          StepChart(C::CurrentAssetStructure), StepChart(C::CurrentAsset), StepTable(BuildCurrentAssetStructureTable),
          StepChart(C::CurrentAssetItemComparison), StepHeading3(QStringLiteral("    2.资产的增减变化")),
          StepParagraph({GetTotalAssetsChangeText, GetTotalAssetsDriversText}), StepChart(C::TotalAsset),
          StepChart(C::FixedAsset), StepHeading3(QStringLiteral("    3.资产结构的合理性评价")),
          StepParagraph({GetAssetToSalesRatiosText, GetAssetStructureVerdictText}), StepChart(C::InventoryItem),
          StepChart(C::ReceivablesItem), StepChart(C::OtherReceivablesItem),
          StepParagraph({GetAssetStructureChangeText}), StepTable(BuildMainAssetChangeTable)}},
        {QStringLiteral("资本结构分析"),
         {StepHeading3(QStringLiteral("    1.资本构成")), StepParagraph({GetLiabilityEquitySummaryText}),
          StepParagraph({GetCurrentLiabilityMixText}), StepChart(C::LiabilityEquityStructure),
          StepTable(BuildLiabilityEquityStructureTable), StepHeading3(QStringLiteral("    2.负债的增减变化")),
          StepParagraph({GetTotalLiabilitiesChangeText, GetTotalLiabilitiesDriversText, GetLiabilityScaleChangeText}),
          StepChart(C::LiabilityItems), StepChart(C::CurrentLiability), StepChart(C::LongTermLiability),
          StepTable(BuildLiabilityChangeTable), StepChart(C::ShortTermLoan), StepChart(C::CurrentLiabilityItemComparison),
          StepChart(C::AccountsPayable), StepChart(C::OtherPayables),
          StepHeading3(QStringLiteral("    3.权益的增减变化")),
          StepParagraph({GetOwnersEquityChangeText, GetOwnersEquityDriversText}), StepChart(C::Equity),
          StepChart(C::UndistributedProfit), StepTable(BuildEquityChangeTable)}},
        {QStringLiteral("偿债能力分析"),
         {StepHeading3(QStringLiteral("    1.短期偿债能力")),
          StepParagraph({GetPaymentAbilityText, LeadInText(QStringLiteral("从变化情况来看，")), GetCurrentRatioChangeText,
                         GetQuickRatioChangeText}),
          StepChart(C::CurrentRatio), StepChart(C::QuickRatio), StepParagraph({GetShortTermSolvencyChangeText}),
          StepHeading3(QStringLiteral("    2.还本付息能力")),
          StepParagraph({GetShortTermInterestText, GetInterestCoverageText}), StepChart(C::DebtRatio),
          StepTable(BuildSolvencyTable), StepHeading3(QStringLiteral("    3.增加负债的可行性")),
          StepParagraph({TextDebtRisk(true)}), StepChart(C::InterestBearingDebt)}},
        {QStringLiteral("盈利能力分析"),
         {StepHeading3(QStringLiteral("    1.经营业务的盈利能力")), StepParagraph({GetProfitabilitySummaryText}),
          StepChart(C::OperatingMargin), StepHeading3(QStringLiteral("    2.内部经营资产和对外长期投资的盈利能力")),
          StepParagraph({GetOperatingAndInvestmentReturnText, GetOperatingAssetReturnDriversText,
                         GetInvestmentReturnChangeText}),
          StepChart(C::InvestmentReturn), StepParagraph({GetInvestmentVsOperatingReturnText}),
          StepHeading3(QStringLiteral("    3.净资产收益率")),
          StepParagraph({GetReturnOnEquityText, GetReturnOnEquityDriversText}), StepChart(C::ReturnOnEquity),
          StepHeading3(QStringLiteral("    4.总资产报酬率")),
          StepParagraph({GetReturnOnAssetsText, GetReturnOnAssetsDriversText}), StepChart(C::ReturnOnAssets),
          StepHeading3(QStringLiteral("    5.成本费用利润率")),
          StepParagraph({GetCostProfitRatioText, GetCostProfitRatioDriversText}), StepTable(BuildProfitabilityTable)}},
        {QStringLiteral("营运能力"),
         {StepParagraph({GetInventoryTurnoverDriversText}), StepChart(C::InventoryTurnoverDays),
          StepParagraph({GetReceivableTurnoverDaysText, GetReceivableTurnoverDriversText}),
          StepChart(C::ReceivablesTurnoverDays), StepParagraph({GetPayableTurnoverDaysText, GetPayableTurnoverDriversText}),
          StepChart(C::PayablesTurnoverDays), StepParagraph({GetCashCycleText}),
          StepParagraph({GetOperatingCycleText, GetOperatingCycleVerdictText}), StepChart(C::OperatingCycle),
          StepTable(BuildOperatingCapabilityTable), StepParagraph({GetCurrentAssetTurnoverDriversText}),
          StepParagraph({GetTotalAssetTurnoverText, GetTotalAssetTurnoverDriversText}),
          StepParagraph({FixedText(QStringLiteral("    "))}), StepChart(C::AssetTurnoverDays),
          StepTable(BuildAssetTurnoverTable)}},
        {QStringLiteral("发展能力分析"),
         {StepHeading3(QStringLiteral("    1.增长性分析")), StepParagraph({GetSalesGrowthTrendText}),
          StepChart(C::NetProfit), StepTable(BuildDevelopmentTrendTable),
          StepHeading3(QStringLiteral("    2.自我发展能力")), StepParagraph({GetSelfDevelopmentText, GetTurnoverSavingsText}),
          StepChart(C::AvailableFunds)}},
        {QStringLiteral("经营协调性分析"),
         {StepHeading3(QStringLiteral("    1.投融资活动的协调情况")), StepParagraph({GetLongTermFundingCoordinationText}),
          StepTable(BuildWorkingCapitalChangeTable), StepHeading3(QStringLiteral("    2.营运资本变化情况")),
          StepParagraph({GetWorkingCapitalChangeText, GetInvestmentStructureChangeText}), StepChart(C::WorkingCapital),
          StepHeading3(QStringLiteral("    3.经营协调性及现金支付能力")),
          StepParagraph({GetOperatingFundingCoordinationText}), StepTable(BuildOperatingAssetTable),
          StepTable(BuildOperatingLiabilityTable),
          StepHeading3(QStringLiteral("    4.营运资金需求的变化")),
          StepParagraph({GetWorkingCapitalNeedChangeText, GetWorkingCapitalNeedVsSalesText}),
          StepChart(C::WorkingCapitalNeed), StepHeading3(QStringLiteral("    5.现金支付情况")),
          StepParagraph({GetCashPaymentAbilityText}), StepChart(C::CashPaymentAbility),
          StepHeading3(QStringLiteral("    6.整体协调情况")), StepParagraph({GetOverallCoordinationText}),
          StepChart(C::OperatingCoordination), StepChart(C::FundsStructure)}},
        {QStringLiteral("经营风险分析"),
         {StepParagraph({GetOperatingRiskText}), StepChart(C::BreakEven), StepParagraph({TextDebtRisk(false)}),
          StepTable(BuildOperatingRiskTable)}},
        {QStringLiteral("现金流量分析"),
         {StepHeading3(QStringLiteral("    1.现金流入结构分析")),
          StepParagraph({GetCashInflowStructureText, SharedText(&TCashFlowState::CashFlowText1)}),
          StepTable(BuildCashInflowStructureTable), StepChart(C::CashInflowStructure),
          StepHeading3(QStringLiteral("    2.现金流出结构分析")),
          StepParagraph({GetCashOutflowStructureText, GetLargestCashOutflowText}), StepTable(WriteCashOutflowTable),
          StepChart(C::CashOutflowStructure), StepHeading3(QStringLiteral("    3.现金流动的稳定性分析")),
          StepParagraph({GetLargestCashItemsText}), StepTable(WriteCashInOutComparisonTable),
          StepParagraph({GetSalesCashReceiptsChangeText, GetWagePaymentsChangeText}),
          StepHeading3(QStringLiteral("    4.现金流动的协调性评价")),
          StepParagraph({SharedText(&TCashFlowState::CashFlowText2)}), StepChart(C::CashFlowComparison),
          StepTable(BuildNetCashFlowChangeTable), StepHeading3(QStringLiteral("    5.现金流量的变化")),
          StepParagraph({SharedText(&TCashFlowState::CashFlowText3)}),
          StepHeading3(QStringLiteral("    6.现金流动的充足性评价")), StepTable(BuildCashSolvencyTable),
          StepParagraph({GetCashSufficiencyText}), StepChart(C::CashPaymentAbility),
          StepHeading3(QStringLiteral("    7.现金流动的有效性评价")),
          StepParagraph({GetCashGenerationText, GetAssetCashReturnText}), StepTable(BuildCashProfitabilityTable),
          StepParagraph({GetSalesCashCollectionText}), StepParagraph({GetOperatingCashRecoveryText}),
          StepTable(BuildCashManagementTable), [](TReportRun &Run) {
              // Written as a lambda because the heading depends on the text: the item is asked
              // first, and an empty answer leaves out heading 8 as well. A plain heading step
              // followed by a paragraph step would leave the heading standing alone. A gap thrown
              // by the item also comes before the heading is written.
              QString freeCashFlow;
              GetFreeCashFlowText(freeCashFlow, Run.Context);
              if (freeCashFlow.isEmpty())
                  return;
              Run.Writer.AddHeading3(QStringLiteral("    8.自由现金流量分析"));
              Run.Writer.AddParagraph(freeCashFlow);
          }}},
    };
    return chapters;
}

// The heading and content of chapter Number (1..11); false when nothing was written.
bool WriteTextChapter(TReportRun &Run, int Number)
{
    // Number must lie in 1..11, since it indexes the list without a check; the loop in
    // WriteDetailedTextReport keeps to that range.
    const TTextChapter &chapter = TextChapters()[Number - 1];
    // The numeral comes from the running ChapterNo and not from Number: if chapter 5 is the third
    // one written in a count from 1, its heading reads "三、偿债能力分析".
    const QString heading = NumberToChineseNumeral(Run.State.ChapterNo) + QStringLiteral("、") + chapter.Title;
    if (Number != 11) {
        Run.Writer.AddHeading2(heading);
        // The heading is written outside RunSteps, so it stands whatever the single steps leave
        // out, and the chapter counts as written.
        RunSteps(Run, chapter.Steps);
        return true;
    }
    // Built before the heading, because its answer decides whether the chapter appears at all. The
    // object is a named local and so lives until the function returns, after the last step has
    // run; a temporary would be gone before the steps that print the cash-flow texts.
    const TCashFlowPreamble preamble(Run.Context);
    // Without cash flow the chapter ends before its heading, so the page shows no trace of it. The
    // message is shown only where a MessageBox handler has been set, so a run without one skips it
    // quietly and still returns false.
    if (!preamble.HasCashFlow()) {
        if (reportParts().MessageBox)
            reportParts().MessageBox(QStringLiteral("现金流量表数据不足"), QStringLiteral("提示窗"),
                                     platform::MsgIcon::Error);
        return false;
    }
    Run.Writer.AddHeading2(heading);
    RunSteps(Run, chapter.Steps);
    return true;
}

} // namespace

void WriteDetailedTextReport(TReportRun &Run, const QString &Code)
{
    bool ok = false;
    const int code = Code.toInt(&ok);
    // A code that is no number is refused before anything is written or ChapterNo changes. Numbers
    // outside the outline are not refused; they select the whole report in the loop below.
    if (!ok)
        throw std::invalid_argument("not a chapter code: " + Code.toStdString());
    const int last = int(TextChapters().size());
    // Code 5 starts at 5 and ends after that chapter. Code 1 fails the test for 2 or more but
    // starts at 1 anyway, and the return below stops it there. Code 100, like 0 or a negative
    // number, starts at 1 and never equals the counter, so the loop runs through all eleven
    // chapters.
    for (int number = code >= 2 && code <= last ? code : 1; number <= last; ++number) {
        // The right is looked at first, and without it WriteTextChapter is not called at all, so a
        // cash-flow chapter the user may not see raises no message either. A single chapter asked
        // for by its code needs its right just the same.
        const bool written = CurUser().Rights[size_t(number)] && WriteTextChapter(Run, number);
        // Stands before the increment, so a report of one chapter leaves ChapterNo as it found it.
        // It also returns when the chapter was not written, instead of going on to the next one.
        if (code == number)
            return;
        // Only a chapter that was written uses up a number: without right 2, chapter 3 takes the
        // numeral after chapter 1. The last chapter does not advance the count, so after a full
        // report that started at 1, with every chapter written, ChapterNo is 11 and not 12.
        if (written && number < last)
            ++Run.State.ChapterNo;
    }
}
