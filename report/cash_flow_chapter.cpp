/*
 * Writes the cash-flow chapter one template entry at a time. An entry builds a preamble, which
 * loads the cash totals, may narrow the comparison periods and prepares three lead texts in shared
 * state; the section's steps then read those texts and run in order. The preamble therefore has to
 * come before the steps and live until they are done. A lead text that met a gap is remembered
 * beside the texts, and the gap is thrown again by the step that needs it, so the other sections
 * are not affected.
 */
#include "report/cash_flow_chapter.h"

#include "exhibits/report_charts.h"
#include "exhibits/tables_cash.h"
#include "report/advisory_chapters.h"
#include "report/chapter_frame.h"
#include "report/chapter_sections.h"
#include "report/item_frame.h"
#include "report/items_cash_flow.h"
#include "report/items_liquidity.h"
#include "report/missing_figures.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {

// The gap each lead text met when the preamble prepared it; the section that states the text is
// left out for it, the others are written.
std::array<std::optional<TStatementGap>, 3> &leadTextGaps()
{
    // Shared by the entries of the run and overwritten by a preamble that finds cash flow. One
    // that finds none leaves the old gaps in place, which does no harm as the chapter then returns
    // before any text is read.
    static std::array<std::optional<TStatementGap>, 3> gaps;
    return gaps;
}

// Number runs from 1 to 3, and the gap list is indexed with Number - 1. The stored gap is thrown
// before the text is looked at, because the text in the state need not belong to this entry when
// its preparation failed.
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

// Text is evaluated before AddParagraph is called, so a gap thrown while it is composed leaves no
// empty paragraph behind.
TReportStep Paragraph(std::function<QString(TReportRun &Run)> Text)
{
    return [Text = std::move(Text)](TReportRun &Run) { Run.Writer.AddParagraph(Text(Run)); };
}

TReportStep Chart(TReportChart Chart)
{
    return [Chart](TReportRun &Run) { CashChart(Run, Chart); };
}

// Two overloads let the section table name a builder directly: the compiler picks this one for
// functions without parameters and the next for those that take the context.
TReportStep Step(void (*Build)())
{
    return [Build](TReportRun &) { Build(); };
}

TReportStep Step(void (*Write)(TAnalysisContext &Context))
{
    return [Write](TReportRun &Run) { Write(Run.Context); };
}

// What each section writes after its heading, in order: each step on its own, so a figure the
// database does not hold leaves out the paragraph, table or chart that states it and no more.
const QHash<int, QList<TReportStep>> &CashFlowSections()
{
    static const QHash<int, QList<TReportStep>> sections{
        {1,
         {Paragraph([](TReportRun &Run) -> QString {
              // The change of the inflow compares with the period before; its sources are the
              // period's own.
              return JoinItemTexts({GetCashInflowStructureText, [](QString &Text, TAnalysisContext &) { Text = LeadText(1); }},
                                   Run.Context);
          }),
          Step(BuildCashInflowStructureTable), Chart(TReportChart::CashInflowStructure)}},
        {2,
         {Paragraph([](TReportRun &Run) -> QString {
              return JoinItemTexts({GetCashOutflowStructureText, GetLargestCashOutflowText}, Run.Context);
          }),
          Step(WriteCashOutflowTable), Chart(TReportChart::CashOutflowStructure)}},
        {3,
         {[](TReportRun &Run) {
              // The two change texts can both come back empty, and the test below then keeps a
              // blank paragraph out of the section.
              const QString stability =
                  JoinItemTexts({GetSalesCashReceiptsChangeText, GetWagePaymentsChangeText}, Run.Context);
              if (!stability.isEmpty())
                  Run.Writer.AddParagraph(stability);
          },
          Paragraph([](TReportRun &Run) -> QString { return ItemText(GetLargestCashItemsText, Run.Context); }),
          Step(WriteCashInOutComparisonTable)}},
        {4,
         {Paragraph([](TReportRun &) -> QString { return LeadText(2); }), Chart(TReportChart::CashFlowComparison),
          Step(BuildNetCashFlowChangeTable)}},
        {5, {Paragraph([](TReportRun &) -> QString { return LeadText(3); })}},
        {6,
         {Paragraph([](TReportRun &) -> QString { return QStringLiteral("    "); }), Step(BuildCashSolvencyTable),
          Paragraph([](TReportRun &Run) -> QString { return ItemText(GetCashSufficiencyText, Run.Context); }),
          [](TReportRun &Run) {
              // Called only when t058 is on, so only then does it take a picture number.
              if (Run.Context.ChartEnabled[58] == u"A")
                  CashChart(Run, TReportChart::CashPaymentAbility);
          }}},
        {7,
         {Paragraph([](TReportRun &Run) -> QString {
              return JoinItemTexts({GetCashGenerationText, GetAssetCashReturnText}, Run.Context);
          }),
          Step(BuildCashProfitabilityTable),
          Paragraph([](TReportRun &Run) -> QString { return ItemText(GetSalesCashCollectionText, Run.Context); }),
          Paragraph([](TReportRun &Run) -> QString { return ItemText(GetOperatingCashRecoveryText, Run.Context); }),
          Step(BuildCashManagementTable)}},
        {8,
         {Paragraph([](TReportRun &Run) -> QString {
             // Three outcomes: a text is returned as it is; an empty text, or a gap made up of
             // reconciliation lines alone, gives the fixed notice; a gap with any other code in it
             // is thrown on. With one reconciliation code and one other code, unfiled is false and
             // the gap is thrown. The isEmpty test is needed because all_of is true for an empty
             // list, which would pass a gap without codes off as an unfiled reconciliation.
             QString freeCashFlow;
             const std::optional<TStatementGap> gap =
                 ReadLeavingOutGaps([&Run, &freeCashFlow] { GetFreeCashFlowText(freeCashFlow, Run.Context); });
             // The free cash flow is made of the reconciliation: a period that never filed it has
             // the section's own words for that; any other figure missing leaves the text out.
             const bool unfiled = gap && !gap->TotalCodes.isEmpty()
                                  && std::all_of(gap->TotalCodes.cbegin(), gap->TotalCodes.cend(),
                                                 [](const QString &Code) { return IsReconciliationLine(Code); });
             if (gap && !unfiled)
                 throw *gap;
             return unfiled || freeCashFlow.isEmpty() ? QStringLiteral("    *******没有现金流量附表*******") : freeCashFlow;
         })}},
    };
    return sections;
}

} // namespace

// The comparison count is copied in the initializer list, before the body can narrow it; the
// destructor relies on that copy.
TCashFlowPreamble::TCashFlowPreamble(TAnalysisContext &Context)
    : m_context(Context), m_comparePeriodCount(Context.ComparePeriodCount)
{
    LoadCashFlowTotals(Context);
    // A reference into the shared state, read after LoadCashFlowTotals has filled it. Index 0 is
    // the analysis period and index 2 the second comparison period.
    const auto &totals = cashFlowState().CashChangeTotals;
    m_hasCashFlow = totals[0] != 0;
    if (!m_hasCashFlow)
        return;
    // Has to stand before the lead texts, which are given the same context and so meet the
    // narrowed count.
    if (totals[2] == 0)
        Context.ComparePeriodCount = 1;
    // Each text is read on its own, so a gap in one still lets the other two be prepared. An entry
    // without a gap resets its slot to empty, which clears what an earlier entry left there.
    leadTextGaps()[0] = ReadSentenceLeavingOutGaps([&Context] { GetCashInflowSourcesText(Context); });
    leadTextGaps()[1] = ReadSentenceLeavingOutGaps([&Context] { GetActivityFundingBalanceText(Context); });
    leadTextGaps()[2] = ReadSentenceLeavingOutGaps([&Context] { GetNetCashFlowChangesText(Context); });
}

TCashFlowPreamble::~TCashFlowPreamble()
{
    // Runs on early returns and when a step throws as well, so the chapters after this one get the
    // full number of comparison periods back.
    m_context.ComparePeriodCount = m_comparePeriodCount;
}

void WriteCashFlowChapter(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    // Sections left out so far do not use up a number: with SectionNo 4 and one section left out,
    // the heading is numbered 3.
    const int sectionNumber = Run.State.SectionNo - Run.LeftOutSections;
    const TCashFlowPreamble preamble(Run.Context);
    // Entry 0 is tested so that the message does not come up again for later entries, nor in a
    // report where other chapters stand before this one.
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
    // A section number without steps ends here, before the heading, so no bare heading is written.
    if (writer == CashFlowSections().constEnd())
        return;
    WriteSectionHeading(Run, sectionNumber, Run.State.ChapterOrder.Titles.value(EntryIndex));
    RunSteps(Run, *writer);
}

void RegisterCashFlowChapter()
{
    // The key 13 is the chapter code that WriteChapterEntry looks up; a writer found there is used
    // in place of the standard frame.
    reportParts().Chapters[13] = WriteCashFlowChapter;
}
