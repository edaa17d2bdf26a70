#pragma once

// A part of a report (a template entry, a module of a whole report, a step of a fixed outline) that
// reads a figure the database does not hold is left out, with a line saying what is missing; the
// rest of the report is written.

#include "report/report_run.h"
#include "analysis/item_values.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// The line that stands for a part left out for Gap: "2011年现金流量表没有数据。",
// "2012年资产负债表的应收账款净额没有数据（减：坏账准备没有数值）。".
QString MissingFiguresLine(const TStatementGap &Gap);
// Whether Gap is of items without a number alone that Others name already, as a total's gap of the
// same period does ("流动负债合计没有数据（应付账款没有数值）").
bool NamedByAnother(const TStatementGap &Gap, const QList<TStatementGap> &Others);
// The lines of Gaps, each once, in one paragraph's text; empty without gaps.
QString MissingFiguresLines(const QList<TStatementGap> &Gaps);

// Runs Write with the run's writer held back. When a read in it meets a gap of the run's guard (a
// gap thrown, or one a reader's own handler took), what it wrote is dropped but for its leading
// headings, and MissingFiguresLine of the gap follows them. Without an active guard it simply
// writes. Returns the gap it left the part out for, if any. With LastLine, parts in a row left out
// for one reason without a heading between them say it once: the line written last is kept there (a
// caller may give the paragraph just written, whose lines are then not said again).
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

// A chapter of a report (the entries of one chapter code in a row of a template's walk), the part
// a user reads as one: what its sections write is held until it ends, and what is missing is said
// once in it. A section keeps its heading whatever it leaves out; a part without a heading that
// says nothing but what is missing (a table of 指标报告 left out) is dropped, its lines standing once
// under the chapter's heading, unless the chapter says them elsewhere. A line the chapter said
// already is not said again, also where it ends a paragraph of texts or stands alone under a
// heading, but under the heading of a section that keeps its tables or charts and no text. Lines
// are those MissingFiguresLine makes while the chapter lives.
class TChapterLines {
public:
    // Holds what is written through Run() until Finish (or the end of its life).
    explicit TChapterLines(TReportRun &Run);
    ~TChapterLines();
    TChapterLines(const TChapterLines &) = delete;
    TChapterLines &operator=(const TChapterLines &) = delete;

    // The run the sections write through; its LeftOutSections counts the sections dropped.
    TReportRun &Run();
    // Writes one section; false when, without a heading, it said nothing but what is missing and was
    // dropped.
    bool Section(const std::function<void(TReportRun &Run)> &Write);
    // The chapter to the writer underneath; the run's notice goes back to the run it came from.
    void Finish();

private:
    class Hold;
    // The lines among Text's, in the order it says them.
    QStringList linesIn(const QString &Text) const;
    // What is held to the writer underneath, said once.
    void release();

    TReportRun &m_outer;
    std::unique_ptr<Hold> m_hold;
    std::unique_ptr<TReportRun> m_run;
    QHash<QString, TStatementGap> m_lines; // the lines made while it lives, and their gaps
    QHash<QString, TStatementGap> *m_outerLines;
    QStringList m_unopened; // the lines of the sections dropped, in order
    QSet<QString> m_said;   // the lines written out
    bool m_finished = false;
};
