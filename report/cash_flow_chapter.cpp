#include "report/cash_flow_chapter.h"

#include "exhibits/report_charts.h"
#include "exhibits/tables_cash.h"
#include "report/advisory_chapters.h"
#include "report/chapter_frame.h"
#include "report/item_frame.h"
#include "report/items_cash_flow.h"
#include "report/items_liquidity.h"
#include "report/missing_figures.h"

#include <QHash>

#include <array>
#include <functional>
#include <optional>

namespace {

using TCashFlowSection = std::function<void(TReportRun &Run)>;

// The gap each lead text met when the preamble prepared it; the section that states the text is
// left out for it, the others are written.
std::array<std::optional<TStatementGap>, 3> &leadTextGaps()
{
    static std::array<std::optional<TStatementGap>, 3> gaps;
    return gaps;
}

const QString &LeadText(int Number)
{
    if (const std::optional<TStatementGap> &gap = leadTextGaps()[size_t(Number - 1)])
        throw *gap;
    const TCashFlowState &state = cashFlowState();
    return Number == 1 ? state.CashFlowText1 : Number == 2 ? state.CashFlowText2 : state.CashFlowText3;
}

QString ItemText(void (*Item)(QString &, TAnalysisContext &), TAnalysisContext &Context)
{
    QString text;
    Item(text, Context);
    return text;
}

void CashChart(TReportRun &Run, TReportChart Chart)
{
    AddSectionChart(Run, DrawReportChart(Chart));
}

// What each section writes after its heading, in order.
const QHash<int, TCashFlowSection> &CashFlowSections()
{
    static const QHash<int, TCashFlowSection> sections{
        {1,
         [](TReportRun &Run) {
             Run.Writer.AddParagraph(ItemText(GetCashInflowStructureText, Run.Context)
                                     + LeadText(1));
             BuildCashInflowStructureTable();
             CashChart(Run, TReportChart::CashInflowStructure);
         }},
        {2,
         [](TReportRun &Run) {
             Run.Writer.AddParagraph(JoinItemTexts({GetCashOutflowStructureText, GetLargestCashOutflowText}, Run.Context));
             WriteCashOutflowTable(Run.Context);
             CashChart(Run, TReportChart::CashOutflowStructure);
         }},
        {3,
         [](TReportRun &Run) {
             const QString stability =
                 JoinItemTexts({GetSalesCashReceiptsChangeText, GetWagePaymentsChangeText}, Run.Context);
             if (!stability.isEmpty())
                 Run.Writer.AddParagraph(stability);
             Run.Writer.AddParagraph(ItemText(GetLargestCashItemsText, Run.Context));
             WriteCashInOutComparisonTable(Run.Context);
         }},
        {4,
         [](TReportRun &Run) {
             Run.Writer.AddParagraph(LeadText(2));
             CashChart(Run, TReportChart::CashFlowComparison);
             BuildNetCashFlowChangeTable();
         }},
        {5, [](TReportRun &Run) { Run.Writer.AddParagraph(LeadText(3)); }},
        {6,
         [](TReportRun &Run) {
             Run.Writer.AddParagraph(QStringLiteral("    "));
             BuildCashSolvencyTable();
             Run.Writer.AddParagraph(ItemText(GetCashSufficiencyText, Run.Context));
             // Called only when t058 is on, so only then does it take a picture number.
             if (Run.Context.ChartEnabled[58] == u"A")
                 CashChart(Run, TReportChart::CashPaymentAbility);
         }},
        {7,
         [](TReportRun &Run) {
             Run.Writer.AddParagraph(JoinItemTexts({GetCashGenerationText, GetAssetCashReturnText}, Run.Context));
             BuildCashProfitabilityTable();
             Run.Writer.AddParagraph(ItemText(GetSalesCashCollectionText, Run.Context));
             Run.Writer.AddParagraph(ItemText(GetOperatingCashRecoveryText, Run.Context));
             BuildCashManagementTable();
         }},
        {8,
         [](TReportRun &Run) {
             const QString freeCashFlow = ItemText(GetFreeCashFlowText, Run.Context);
             Run.Writer.AddParagraph(freeCashFlow.isEmpty() ? QStringLiteral("    *******没有现金流量附表*******")
                                                            : freeCashFlow);
         }},
    };
    return sections;
}

} // namespace

TCashFlowPreamble::TCashFlowPreamble(TAnalysisContext &Context)
    : m_context(Context), m_comparePeriodCount(Context.ComparePeriodCount)
{
    LoadCashFlowTotals(Context);
    const auto &totals = cashFlowState().CashChangeTotals;
    m_hasCashFlow = totals[0] != 0;
    if (!m_hasCashFlow)
        return;
    if (totals[2] == 0)
        Context.ComparePeriodCount = 1;
    leadTextGaps()[0] = ReadLeavingOutGaps([&Context] { GetCashInflowSourcesText(Context); });
    leadTextGaps()[1] = ReadLeavingOutGaps([&Context] { GetActivityFundingBalanceText(Context); });
    leadTextGaps()[2] = ReadLeavingOutGaps([&Context] { GetNetCashFlowChangesText(Context); });
}

TCashFlowPreamble::~TCashFlowPreamble()
{
    m_context.ComparePeriodCount = m_comparePeriodCount;
}

void WriteCashFlowChapter(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    const int sectionNumber = Run.State.SectionNo;
    const TCashFlowPreamble preamble(Run.Context);
    if (!preamble.HasCashFlow()) {
        if (EntryIndex == 0 && reportParts().MessageBox)
            reportParts().MessageBox(QStringLiteral("现金流量表数据不足"), QStringLiteral("提示窗"),
                                     platform::MsgIcon::Error);
        return;
    }
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    const int section = Run.State.ChapterOrder.Sections.value(EntryIndex);
    if (section == 0) {
        WriteChapterHeading(Run, ChapterNo, EntryIndex);
        return;
    }
    const auto writer = CashFlowSections().constFind(section);
    if (writer == CashFlowSections().constEnd())
        return;
    WriteSectionHeading(Run, sectionNumber, Run.State.ChapterOrder.Titles.value(EntryIndex));
    (*writer)(Run);
}

void RegisterCashFlowChapter()
{
    reportParts().Chapters[13] = WriteCashFlowChapter;
}
