// Chapter 7 (偿债能力) and chapter 8 (盈利能力) of the advisory reports.
#include "report/advisory_chapters.h"

#include "exhibits/tables_ratio.h"
#include "report/chapter_sections.h"
#include "report/items_liquidity.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"

namespace {

// Mode true: the feasibility of taking on more debt; false: the financial risk.
TItemText DebtRiskText(bool Mode)
{
    return [Mode](QString &Text, TAnalysisContext &Context) { GetDebtRiskText(Mode, Text, Context); };
}

// No return-on-equity chart where the text says the ratio means nothing (net profit and equity
// both negative); the chart is then not called at all, so it takes no picture number.
TSectionExhibit ReturnOnEquityChart()
{
    const TSectionExhibit chart = SectionChart(TReportChart::ReturnOnEquity);
    return [chart](TReportRun &Run, const QString &Paragraph) {
        if (!Paragraph.contains(QStringLiteral("计算和比较净资产收益率无意义")))
            chart(Run, Paragraph);
    };
}

} // namespace

void RegisterSolvencyChapter()
{
    using C = TReportChart;
    RegisterStandardSections(
        7, {
               {1, {GetPaymentAbilityText}, {}},
               {2,
                {LeadInText(QStringLiteral("从变化情况来看，")), GetCurrentRatioChangeText, GetCurrentRatioDriversText,
                 GetCurrentRatioLevelText},
                {SectionChart(C::CurrentRatio)}},
               {3,
                {GetQuickRatioChangeText, GetQuickRatioDriversText, GetQuickRatioLevelText},
                {SectionChart(C::QuickRatio)}},
               {4, {GetShortTermSolvencyChangeText}, {}},
               {5, {GetShortTermInterestText}, {SectionChart(C::DebtRatio), SectionTable(BuildSolvencyTable)}},
               {6, {GetInterestCoverageText}, {}},
               {7, {DebtRiskText(true)}, {SectionChart(C::InterestBearingDebt)}},
           });
}

void RegisterProfitabilityChapter()
{
    using C = TReportChart;
    RegisterStandardSections(
        8, {
               {1,
                {GetProfitabilitySummaryText},
                {SectionChart(C::OperatingMargin), SectionTable(BuildProfitabilityTable)}},
               {2, {GetOperatingAndInvestmentReturnText}, {}},
               {3, {GetInvestmentReturnChangeText}, {SectionChart(C::InvestmentReturn)}},
               {4, {GetInvestmentVsOperatingReturnText}, {}},
               {5, {GetReturnOnEquityText}, {ReturnOnEquityChart()}},
               {6, {GetReturnOnEquityDriversText}, {}},
               {7, {GetReturnOnAssetsText}, {SectionChart(C::ReturnOnAssets)}},
               {8, {GetReturnOnAssetsDriversText}, {}},
               {9, {GetCostProfitRatioText}, {}},
               {10, {GetCostProfitRatioDriversText}, {}},
           });
}
