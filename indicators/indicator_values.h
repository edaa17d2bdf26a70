#pragma once

// Values of indicators and statement items for the indicator output and the trend and structure
// analyses: an indicator of db_YunSuan or db_ZiDingY evaluated from its coded formula and written
// by its output kind, a statement item read from the snapshot, and the changes and shares the
// analyses show.

#include "analysis/analysis_context.h"
#include "analysis/item_values.h"
#include "statements/period_gaps.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One indicator or item chosen for output or analysed: its name, code and where it comes from:
// "yunsuan" (db_YunSuan), "ZiDingY"/"zidingy" (db_ZiDingY), "lir", "zich", "xianj" (db_lir,
// db_zich, db_xianj).
struct TIndicatorRow {
    QString Name;
    QString Code;
    QString Tag;
};

// The indicator table of a tag ("db_yunSuan", "db_ZiDingY"), empty for a statement item.
QString IndicatorTableOfTag(const QString &Tag);
// The statement table of a tag ("db_lir", "db_zich", "db_xianj"), empty for an indicator.
QString StatementTableOfTag(const QString &Tag);

// The value of indicator Code of IndicatorTable ("db_yunSuan" or "db_ZiDingY", any case) for one
// company, year and period column, as text written by UnitFlag: "1" NumberFormat of the value ×
// 100, a number below 3 NumberFormat, another number that many decimals. "N/A" when there is no
// value, Reason saying why: no such indicator or no formula, a zero divisor ("除数为零"), a text
// the evaluator refuses (its message), a flag that is no number. Errors reading the formula's
// items reach the caller.
struct TIndicatorValue {
    QString Text;
    QString Reason; // empty when Text is a value
};
TIndicatorValue IndicatorValueOf(const QString &Code, const QString &CompanyCode, const QString &Year,
                                 const QString &IndicatorTable, const QString &PeriodColumn, const QString &PeriodKind,
                                 const QString &UnitFlag, TAnalysisContext &Context = analysisContext());
// Its text alone.
QString GetIndicatorValue(const QString &Code, const QString &CompanyCode, const QString &Year,
                          const QString &IndicatorTable, const QString &PeriodColumn, const QString &PeriodKind,
                          const QString &UnitFlag, TAnalysisContext &Context = analysisContext());

// The indicator's own output kind (fd_flag), empty when there is none.
QString IndicatorFlag(const QString &IndicatorTable, const QString &Code);

// While one lives, the rows valued for the context's company in its periods ask what those periods
// lack (a statement without figures, a total or an item without one) of what was read at once for
// all of them, one statement per table, not of the database cell by cell. A grid, a table or an
// export makes one before its rows.
class TIndicatorGapScope {
public:
    explicit TIndicatorGapScope(const TAnalysisContext &Context = analysisContext());
    // The same for Company in Periods (year, period column), by the context's period kind and mode.
    TIndicatorGapScope(const QString &Company, const QList<std::pair<QString, QString>> &Periods,
                       const TAnalysisContext &Context = analysisContext());
    TIndicatorGapScope(const TIndicatorGapScope &) = delete;
    TIndicatorGapScope &operator=(const TIndicatorGapScope &) = delete;

private:
    statements::TPeriodGaps m_gaps;
    TStatementGapGuard m_guard;
};

// The text of a chosen row for period K of the context (CurCorpCode): a statement item with
// NumberFormat, an indicator by its own flag ("N/A" and why when it has no value).
TIndicatorValue IndicatorRowValue(const TIndicatorRow &Row, int K, TAnalysisContext &Context = analysisContext());
QString IndicatorRowText(const TIndicatorRow &Row, int K, TAnalysisContext &Context = analysisContext());

// The notes of an export on the cells that show "N/A": one line per row and reason, naming the
// periods ("营业收入÷0（2012年、2011年）：除数为零"), in the order first met.
class TNotAvailableNotes {
public:
    void Add(const QString &RowName, const QString &Period, const QString &Reason);
    bool IsEmpty() const { return m_notes.isEmpty(); }
    QStringList Lines() const;

private:
    struct Note {
        QString Row;
        QString Reason;
        QStringList Periods;
    };
    QList<Note> m_notes;
};

// The number of a row for period K as the analyses read it: a statement item from the snapshot,
// an indicator with six decimals, not scaled; none when the indicator's text is no number.
std::optional<double> AnalysisRowValue(const TIndicatorRow &Row, int K, TAnalysisContext &Context = analysisContext());

// The change from Previous to Current in per cent of |Previous|, NumberFormat and "%"; "N/A"
// when either is missing or Previous is 0.
QString ChangeCellText(std::optional<double> Current, std::optional<double> Previous,
                       const TAnalysisContext &Context = analysisContext());

// Header row and change cells of the trend analysis over the context's periods: 环比 compares
// each period with the next older one (n − 1 columns), 基期比 each of periods 1..n with period 0.
QStringList TrendHeaders(bool BaseMode, const TAnalysisContext &Context = analysisContext());
QStringList TrendCells(const TIndicatorRow &Row, bool BaseMode, TAnalysisContext &Context = analysisContext());

// Header row and share cells of the structure analysis: the row's value in per cent of its base
// (revenue, total assets, total cash in- or outflows) in each period; "N/A" for a base of 0.
QStringList StructureHeaders(const TAnalysisContext &Context = analysisContext());
QStringList StructureCells(const TIndicatorRow &Row, TAnalysisContext &Context = analysisContext());

// The rows a page of the analyses and the output offers: the items of a statement list table or
// the indicators of a table, in the order read. UserId: for db_ZiDingY the user's own and the
// shared ones ("0"); empty lists every user's.
QList<TIndicatorRow> StatementRows(const QString &Tag);
QList<TIndicatorRow> IndicatorRows(const QString &Tag, const QString &UserId = {});
// The visible formulas (fd_namec) of the indicators by code, for the hints.
QString IndicatorHint(const QString &Tag, const QString &Code);

// The number of a cell text ("12.34%", "1,234.50"), none for "N/A" and text that is no number.
std::optional<double> CellNumber(const QString &Text);
