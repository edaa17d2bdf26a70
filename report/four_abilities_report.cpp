/*
 * Writes a report of five fixed chapters from a constant table of steps. WriteFourAbilitiesReport
 * refreshes the period labels, then walks the table: each chapter reports progress, writes its
 * numbered heading and leading steps, and then its numbered sections. Headings and steps pass
 * through the chapter's own TChapterLines, which is finished before the next chapter begins.
 * Registration puts the writer into the report parts under its report kind.
 */
#include "report/four_abilities_report.h"

#include "exhibits/tables_development.h"
#include "exhibits/tables_income.h"
#include "exhibits/tables_ratio.h"
#include "report/chapter_frame.h"
#include "report/chapter_sections.h"
#include "report/item_frame.h"
#include "report/items_liquidity.h"
#include "report/items_profit.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"
#include "report/items_turnover.h"
#include "report/missing_figures.h"

namespace {

struct TAbilitiesSection {
    QString Title;
    QList<TReportStep> Steps;
};

struct TAbilitiesChapter {
    QString Progress;
    QString Title;
    QList<TReportStep> Steps; // under the chapter's heading, before its sections
    QList<TAbilitiesSection> Sections;
};

// The order of this list is both the printing order and the numbering, since no number is stored
// with a title. It is built on the first call and shared afterwards, so the steps must hold
// nothing that belongs to one run; they get the run when RunSteps executes them.
const QList<TAbilitiesChapter> &AbilitiesChapters()
{
    static const QList<TAbilitiesChapter> chapters{
        {QStringLiteral("正在生成实现利润指标..."),
         QStringLiteral("实现利润指标"),
         {StepTable(BuildProfitChangeTable), StepParagraph({GetTotalProfitText, GetProfitAuthenticityText}),
          StepTable(BuildCostToRevenueTable)},
         {}},
        {QStringLiteral("正在生成盈利能力指标..."),
         QStringLiteral("盈利能力指标"),
         {StepTable(BuildProfitabilityTable), StepParagraph({GetProfitabilitySummaryText}),
          StepChart(TReportChart::OperatingProfit), StepParagraph({GetOperatingProfitText, GetOperatingProfitDriversText})},
         {}},
        {QStringLiteral("正在生成偿债能力指标..."),
         QStringLiteral("偿债能力指标"),
         {StepTable(BuildSolvencyTable)},
         {{QStringLiteral("流动比率"),
           {StepParagraph({LeadInText(QStringLiteral("从变化情况来看，")), GetCurrentRatioChangeText,
                           GetCurrentRatioDriversText, GetCurrentRatioLevelText})}},
          {QStringLiteral("付息能力"), {StepParagraph({GetInterestCoverageText})}}}},
        {QStringLiteral("正在生成营运能力指标..."),
         QStringLiteral("营运能力指标"),
         {StepTable(BuildAssetTurnoverTable)},
         {{QStringLiteral("总资产周转天数"),
           {StepParagraph({GetTotalAssetTurnoverText}), StepTable(BuildOperatingCapabilityTable)}},
          {QStringLiteral("营业周期"), {StepParagraph({GetOperatingCycleVerdictText})}}}},
        {QStringLiteral("正在生成发展能力指标..."),
         QStringLiteral("发展能力指标"),
         {StepTable(BuildDevelopmentCapabilityTable)},
         {{QStringLiteral("销售收入增长率"), {StepParagraph({GetSalesGrowthTrendText})}},
          {QStringLiteral("净利润增长率"),
           {StepParagraph({GetNetProfitGrowthTrendText}), StepChart(TReportChart::NetProfit)}},
          {QStringLiteral("资本增长性"), {StepParagraph({GetEquityGrowthTrendText})}}}},
    };
    return chapters;
}

} // namespace

void WriteFourAbilitiesReport(TReportRun &Run)
{
    // Comes ahead of the chapters because one set of Flow labels serves all five; the loop itself
    // does not set them again.
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    int number = 1;
    for (const TAbilitiesChapter &chapter : AbilitiesChapters()) {
        SweepProgress(Run.Progress, chapter.Progress, 100);
        // A chapter says what is missing once; each section keeps its heading.
        TChapterLines lines(Run);
        lines.Section([&](TReportRun &R) {
            R.Writer.AddHeading1(NumberToChineseNumeral(number++) + QStringLiteral("、") + chapter.Title);
            RunSteps(R, chapter.Steps);
        });
        // Starts again at 1 in every chapter: 偿债能力指标 gets (一)流动比率 and (二)付息能力, and the next
        // chapter begins at (一) once more.
        int section = 1;
        for (const TAbilitiesSection &s : chapter.Sections) {
            const QString heading = u'(' + NumberToChineseNumeral(section++) + u')' + s.Title;
            // The heading goes in front as a step of the same list, so heading and content form
            // one section for TChapterLines.
            lines.Section([&](TReportRun &R) { RunSteps(R, QList<TReportStep>{StepHeading2(heading)} + s.Steps); });
        }
        lines.Finish();
    }
}

void RegisterFourAbilitiesReport()
{
    reportParts().WholeReports[TReportKind::FourAbilities] = WriteFourAbilitiesReport;
}
