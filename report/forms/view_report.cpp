/*
 * Writes the report made up of chart modules and a closing DuPont module, leaving out those the
 * current user holds no right to. RegisterViewReport hands WriteViewReport to the report parts;
 * when called, it walks a fixed table of modules and writes a heading and charts for each one
 * allowed. A chart passes through the chart host's one picture slot, so charts are drawn and taken
 * one after another. The chapter number is kept in Run.State, shared with the rest of the run.
 */
#include "view_report.h"

#include "detail/dupont.h"
#include "report/missing_figures.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/comparison_charts.h"
#include "exhibits/charts/coordination_charts.h"
#include "exhibits/charts/pie_charts.h"
#include "exhibits/charts/ratio_charts.h"
#include "exhibits/charts/trend_charts.h"
#include "report/chapter_frame.h"
#include "shell/current_user.h"

#include <functional>

namespace {

using Chart = std::function<void()>;

struct ViewModule {
    int Right; // content right of the user
    TLabelForm Labels;
    const char *Title;
    QList<Chart> Charts;
};

// The table's order is the order of the chapters. It is built on the first call and kept, so the
// returned reference stays valid.
const QList<ViewModule> &viewModules()
{
    using F = TLabelForm;
    static const QList<ViewModule> modules{
        {1, F::Flow, "实现利润分析",
         {DrawProfitChart, DrawOperatingProfitChart, DrawInvestmentIncomeChart,
          DrawBusinessProfitChart, DrawSalesRevenueChart}},
        {2, F::Flow, "成本分析",
         {DrawCostStructureChart, DrawCostItemComparisonChart, DrawTotalCostChart,
          DrawOperatingCostChart, DrawSellingExpenseChart, DrawAdminExpenseChart,
          DrawFinanceExpenseChart}},
        {3, F::Plain, "资产结构分析",
         {DrawAssetStructureChart, DrawAssetItemComparisonChart, DrawAssetItemIncrementChart,
          DrawCurrentAssetStructureChart, DrawCurrentAssetChart,
          DrawCurrentAssetItemComparisonChart, DrawCurrentAssetItemIncrementChart,
          DrawTotalAssetChart, DrawFixedAssetChart, DrawInventoryToRevenueChart,
          DrawReceivablesToRevenueChart, DrawOtherReceivablesToRevenueChart}},
        {4, F::Plain, "资本结构分析",
         {DrawLiabilityEquityStructureChart, DrawCurrentLiabilityChart,
          DrawLongTermLiabilityChart, DrawShortTermLoanChart,
          DrawCurrentLiabilityItemComparisonChart, DrawCurrentLiabilityItemIncrementChart,
          DrawAccountsPayableChart, DrawOtherPayablesChart, DrawEquityChart,
          DrawUndistributedProfitChart}},
        {5, F::Plain, "偿债能力分析",
         {DrawCurrentRatioChart, DrawQuickRatioChart, DrawDebtRatioChart,
          DrawInterestBearingDebtChart}},
        {6, F::Flow, "盈利能力分析",
         {DrawOperatingMarginChart, DrawInvestmentReturnChart, DrawReturnOnEquityChart,
          DrawReturnOnAssetsChart}},
        {7, F::Flow, "营运能力",
         {DrawInventoryTurnoverDaysChart, DrawReceivablesTurnoverDaysChart,
          DrawPayablesTurnoverDaysChart, DrawOperatingCycleChart, DrawAssetTurnoverDaysChart}},
        {8, F::Flow, "发展能力分析", {DrawNetProfitChart, DrawAvailableFundsChart}},
        {9, F::Plain, "经营协调性分析",
         {DrawWorkingCapitalChart, DrawWorkingCapitalNeedChart, DrawCashPaymentAbilityChart,
          DrawOperatingCoordinationChart, [] { DrawFundsStructureChart(0); }}},
        {10, F::Flow, "经营风险分析", {DrawBreakEvenChart}},
        {11, F::Flow, "现金流量分析",
         {DrawCashInflowStructureChart, DrawCashOutflowStructureChart,
          DrawCashFlowComparisonChart}},
    };
    return modules;
}

// The cash-flow module (right 11) adds the payment-ability chart only when its switch is on; the
// DuPont module comes last.
constexpr int DuPontRight = 12;

// A rights list too short for Right counts as not held: right 12 needs at least 13 entries, since
// entry 0 is never asked for.
bool holdsRight(int Right)
{
    return Right >= 1 && Right < int(CurUser().Rights.size()) && CurUser().Rights[size_t(Right)];
}

void heading(TReportRun &Run, const QString &Title)
{
    Run.Writer.AddHeading2(NumberToChineseNumeral(Run.State.ChapterNo) + QStringLiteral("、") + Title);
}

// The slot is cleared first, so that a chart that draws nothing cannot pass on a picture left
// there earlier.
void addChart(TReportRun &Run, const std::function<void()> &Draw)
{
    ClearChartPicture();
    Draw();
    AddSectionChart(Run, TakeChartPicture());
}

} // namespace

void WriteViewReport(TReportRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    for (const ViewModule &module : viewModules()) {
        if (!holdsRight(module.Right))
            continue;
        // The label form differs between modules (Flow for right 2, Plain for right 3), so the
        // labels are set before this module's charts are drawn.
        RefreshPeriodLabels(module.Labels, Run.AnalysisEntry, Run.CompareEntries, ctx);
        heading(Run, QString::fromUtf8(module.Title));
        for (const Chart &chart : module.Charts)
            addChart(Run, chart);
        // Module 9 draws this chart too, without asking the switch, so a user with both rights can
        // get it twice.
        if (module.Right == 11 && ctx.ChartEnabled[58] == u"A")
            addChart(Run, DrawCashPaymentAbilityChart);
        // Counted after writing, so skipped modules leave no gap: with rights 1 and 3 alone,
        // starting from 1, the headings are numbered 1 and 2.
        ++Run.State.ChapterNo;
    }
    if (!holdsRight(DuPontRight))
        return;
    TDuPontAnalysis dupont(ctx);
    // Loads the first period's column and year; the ratios are computed from these, and the values
    // shown before the diagram is taken.
    dupont.LoadDuPontData({ctx.PeriodColumns[0], QString()}, 1, Run.State.ReportCorpCode, ctx.PeriodYears[0]);
    dupont.ComputeDuPontRatios(0);
    dupont.ShowDuPontValues(1);
    heading(Run, QStringLiteral("杜邦分析"));
    // With the switch off the heading still stands and the chapter still counts, without a
    // diagram.
    if (ctx.ChartEnabled[88] == u"A") {
        AddSectionChart(Run, dupont.DiagramPicture());
        // Its N/A boxes say what is missing.
        if (const QString lines = MissingFiguresLines(dupont.DiagramGaps.value(0)); !lines.isEmpty())
            Run.Writer.AddParagraph(lines);
    }
    ++Run.State.ChapterNo;
}

void RegisterViewReport()
{
    reportParts().ViewReport = WriteViewReport;
}
