#pragma once

// The frame every standard report table follows: the gate of the company's table selection, the
// periods read and shown, value reading, the three kinds of table (growth, structure, indicator)
// with their header arrays and packet fields, the cell formats, and the hand-over to the writer of
// the running report. A table is computed into a TExhibitTable first and written separately, so
// that its texts can be checked without a writer.

#include "dataset/dataset.h"
#include "analysis/analysis_context.h"
#include "analysis/item_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

struct TReportOutput;

enum class TExhibitTableKind {
    Growth,    // amount and growth rate per shown period (AddGroupedTable)
    Structure, // amount and share per shown period, then change amount and rate (AddGroupedKeyTable)
    Indicator, // one value per shown period (AddTable)
};

// One computed table, ready for a writer: every field of Data is text.
struct TExhibitTable {
    TExhibitTableKind Kind = TExhibitTableKind::Indicator;
    QString Title;
    QStringList Headers;
    QStringList SubHeaders; // grouped kinds only
    dataset::DataSet Data;
};

// A row of a table: its name and its value in each period read (index = period index).
struct TTableRow {
    QString Name;
    QList<double> Values;
};

// Whether table b<Code> is switched on for the company (TableEnabled[Code] is "A").
bool TableSwitchedOn(int Code, const TAnalysisContext &Context = analysisContext());
// Switched on, and there is a comparison period: without one the period columns the table
// reads are empty and the reads fail.
bool TableWithComparison(int Code, const TAnalysisContext &Context);
// The value of period P, 0 outside the list.
double ValueAt(const QList<double> &Values, qsizetype P);
// The balance sheet's table.
inline const QString kBalanceSheet = QStringLiteral("db_zich");

// Periods 0..n−1 that a table of the kind reads: every period 0..ComparePeriodCount for growth and
// indicator tables, 0..min(ComparePeriodCount, 2) for structure tables.
int PeriodsRead(TExhibitTableKind Kind, const TAnalysisContext &Context = analysisContext());
// Periods shown: 0..min(ComparePeriodCount, 2), at least 0 and 1.
int PeriodsShown(const TAnalysisContext &Context = analysisContext());

// While one lives on its thread (a report's table being computed), a read through ReadItem,
// ReadItemLeavingBlanks, ReadPatternSum or ReadTableFigure that meets a figure the database does
// not hold, in the analysis period as in a compared one, gives NaN instead of leaving the table
// out: the cell, and every total, share, change or rate over it, reads N/A beside the figures the
// table has, and the part that wrote it says once what is missing. Outside a report it changes
// nothing.
class TMissingFiguresAsNA {
public:
    TMissingFiguresAsNA();
    ~TMissingFiguresAsNA();
    TMissingFiguresAsNA(const TMissingFiguresAsNA &) = delete;
    TMissingFiguresAsNA &operator=(const TMissingFiguresAsNA &) = delete;
};

// Read, a read of one period's figures for a table, under the rule of TMissingFiguresAsNA.
double ReadTableFigure(const std::function<double()> &Read);

// Read, a read of one cell's figures by a table that finds its own periods (the key-data tables),
// under a recording guard of its own that asks Find of every period it reads: NaN where it meets a
// figure the database does not hold. Inside a report the gap is the cell's alone, and the part that
// wrote the table says what it lacks after it, as under TMissingFiguresAsNA.
double ReadCellFigure(const std::function<double()> &Read, const TStatementGapGuard::Finder &Find);

// AverageBalances (slots 0..ComparePeriodCount) under the rule of TMissingFiguresAsNA: a period
// whose average needs a figure the database does not hold, at its end or at its opening, reads NaN.
std::array<double, 11> AverageBalancesOfPeriods(const QString &Code, TAnalysisContext &Context);

// The gaps that gave a table's cell N/A on this thread so far: their count, and those from index
// From on, which are dropped then (the part that wrote the cells says what they lack).
int MissingFigureGapCount();
QList<TStatementGap> TakeMissingFigureGaps(int From);

// The value of an item in periods 0..Periods−1 of Table for Company (CurCorpCode when empty).
QList<double> ReadItem(const QString &Table, const QString &Code, int Periods,
                       TAnalysisContext &Context = analysisContext(), const QString &Company = QString());
// ReadItem, with NaN for a period whose statement holds the item as a line without a number: such
// a cell, and a total, share, remainder or rate over it, reads N/A in the table instead of 0.
QList<double> ReadItemLeavingBlanks(const QString &Table, const QString &Code, int Periods,
                                   TAnalysisContext &Context = analysisContext(), const QString &Company = QString());
// The sum over the first Count code patterns ("4015__") in periods 0..Periods−1 for CurCorpCode.
QList<double> ReadPatternSum(const QString &Table, const QStringList &Patterns, int Count, int Periods,
                             TAnalysisContext &Context = analysisContext());
// Total minus Parts, rounded to the nearest 0.01 (ties to even), period by period: the "其他" row.
QList<double> Remainder(const QList<double> &Total, const QList<QList<double>> &Parts);
// A − B, period by period.
QList<double> Difference(const QList<double> &A, const QList<double> &B);
// The sum of the lists, period by period.
QList<double> Sum(const QList<QList<double>> &Lists);

// Cells, trimmed of blanks.
// Amount in 万元 in the context's money unit with FloatPattern; "N/A" when it cannot be formatted.
QString AmountCell(double Value, const TAnalysisContext &Context = analysisContext());
// A value already in per cent, with FloatPattern and "%".
QString PercentCell(double Value, const TAnalysisContext &Context = analysisContext());
// (Current − Previous) / |Previous| × 100 in Pattern; 0 when Previous is exactly 0.
double GrowthRate(double Current, double Previous);
QString RateCell(double Rate, const QString &Pattern);
// What a growth cell shows when there is no rate: the period before was not read (the first
// period shown) or has no figure.
inline const QString NoRateMark = QStringLiteral("-");
// NumberFormat applied with Format.
QString IndicatorCell(double Value, const TAnalysisContext &Context = analysisContext());
// A fraction shown in per cent (PercentCell of Value × 100) when Percent, else IndicatorCell: one
// figure in one form in every table that shows it.
QString IndicatorOrPercentCell(double Value, bool Percent, const TAnalysisContext &Context = analysisContext());

// Names of the packet fields: "a", "b", "c" ...
QString TableFieldName(int Index);

// The growth table of the rows: per shown period the amount and the growth rate against the next
// period (0 for the last shown one when the next was not read). RatePattern is "#0.00" or the
// context's FloatPattern, as the table says.
TExhibitTable GrowthTable(const QString &Title, const QList<TTableRow> &Rows, const QString &RatePattern,
                          const TAnalysisContext &Context = analysisContext());
// The structure table of the rows; row 0 is the total or base row of the shares.
TExhibitTable StructureTable(const QString &Title, const QList<TTableRow> &Rows,
                             const TAnalysisContext &Context = analysisContext());
// An indicator table of values formatted with NumberFormat; the fractions of PercentRows (row
// indexes) in per cent, as the texts beside the table tell them.
TExhibitTable IndicatorTable(const QString &Title, const QList<TTableRow> &Rows,
                             const TAnalysisContext &Context = analysisContext(), const QList<int> &PercentRows = {});
// An indicator table of cells already formatted (row name, then one text per shown period).
TExhibitTable IndicatorTextTable(const QString &Title, const QList<QStringList> &Rows,
                                 const TAnalysisContext &Context = analysisContext());

// Hands the table to Output's writer: the page's when ReportToHtml, else the Word writer's; rows
// keep their order (SortField "1"), and a row with a cell over a missing figure (N/A) stays. Nothing
// without a writer, nor for a table none of whose cells holds a figure (all N/A or "-").
void WriteExhibitTable(const TExhibitTable &Table, TReportOutput &Output);
// The same to the writer of the running report (activeReportWriter), so the table takes its place
// among the headings, paragraphs and pictures the run writes; outside a run to reportOutput()'s.
void WriteExhibitTable(const TExhibitTable &Table);
void WriteExhibitTable(const std::optional<TExhibitTable> &Table);

// Leaves indicators in the exhibit buffer for the diagnosis report: ExhibitItemCount := the number
// of rows, their names, and ExhibitValues[p][k] for p = 0..2 (0 beyond ComparePeriodCount);
// ExhibitPercentRows := PercentRows, the rows IndicatorTable shows in per cent.
// ExhibitItemCodes is not touched.
void CollectIndicators(const QList<TTableRow> &Rows, const TAnalysisContext &Context = analysisContext(),
                       TExhibitBuffer &Buffer = exhibitBuffer(), const QList<int> &PercentRows = {});

// Fixed and variable shares (fractions) of the cost items 401504, 401505, 414502, 414593, 414506
// from the company's cost settings. The settings enter a company's rows in the order of the cost
// items, so the rows pair with the items by position; rows past the fifth have no item, missing
// rows count as 0.
struct TCostShares {
    std::array<double, 5> Fixed{};
    std::array<double, 5> Variable{};
};
TCostShares ReadCostShares(const QString &Company);
