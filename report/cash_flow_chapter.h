#pragma once

// Chapter 13 (现金流量) of the advisory reports: the standard frame with a preamble of its own
// at every entry. Without cash flows in the analysis period the chapter writes nothing; without
// them in the second comparison period it compares the analysis period with the first one only.

#include "analysis/analysis_context.h"
#include "report/report_run.h"

// The preamble: loads the net cash-flow totals of the periods (CashChangeTotals); when the
// analysis period has a total, narrows ComparePeriodCount to 1 if the second comparison period
// has none and prepares the three lead texts (CashFlowText1..3). ComparePeriodCount has its
// earlier value again when the object goes, however the entry ends.
class TCashFlowPreamble {
public:
    explicit TCashFlowPreamble(TAnalysisContext &Context);
    ~TCashFlowPreamble();
    TCashFlowPreamble(const TCashFlowPreamble &) = delete;
    TCashFlowPreamble &operator=(const TCashFlowPreamble &) = delete;

    // The analysis period has cash flows (its total is not exactly 0).
    bool HasCashFlow() const { return m_hasCashFlow; }

private:
    TAnalysisContext &m_context;
    int m_comparePeriodCount;
    bool m_hasCashFlow = false;
};

// The chapter writer of code 13. Without cash flows in the analysis period it writes nothing and,
// when the entry is the template's first (a report of this chapter alone), shows
// "现金流量表数据不足" (提示窗, error icon) through reportParts().MessageBox.
void WriteCashFlowChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);
