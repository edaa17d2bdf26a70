#pragma once

// A part of a report (a template entry, a module of a whole report, a step of a fixed outline) that
// reads a figure the database does not hold is left out, with a line saying what is missing; the
// rest of the report is written.

#include "report/report_run.h"
#include "analysis/item_values.h"

#include <QString>

#include <functional>

// The line that stands for a part left out for Gap: "2011年现金流量表没有数据。",
// "2012年资产负债表的应收账款净额没有数据（减：坏账准备没有数值）。".
QString MissingFiguresLine(const TStatementGap &Gap);
// The lines of Gaps, each once, in one paragraph's text; empty without gaps.
QString MissingFiguresLines(const QList<TStatementGap> &Gaps);

// Runs Write with the run's writer held back. When a read in it meets a gap of the run's guard (a
// gap thrown, or one a reader's own handler took), what it wrote is dropped but for its leading
// headings, and MissingFiguresLine of the gap follows them. Without an active guard it simply
// writes. Returns the gap it left the part out for, if any. With LastLine, parts in a row left out
// for one reason without a heading between them say it once: the line written last is kept there.
std::optional<TStatementGap> WriteLeavingOutGaps(TReportRun &Run, const std::function<void(TReportRun &Run)> &Write,
                                                 QString *LastLine = nullptr);

// Runs Read (a text prepared ahead of the part that states it) and returns the gap it met, if any,
// as taken: the part that states the text throws it then (and is left out for it), a part that
// does not is written. Read without a gap counts as a part stated.
std::optional<TStatementGap> ReadLeavingOutGaps(const std::function<void()> &Read);
// The same for a sentence's reads (TSentenceReads): an item whose own line holds no number is a gap
// there too.
std::optional<TStatementGap> ReadSentenceLeavingOutGaps(const std::function<void()> &Read);

// How many parts on this thread stated something (more than headings) so far: a run whose parts
// were all left out has nothing to give and is refused.
int PartsStated();

// How many gaps met on this thread the parts took so far; a run compares it with its guard's count
// to find a gap met outside every part.
int GapsTakenByParts();
