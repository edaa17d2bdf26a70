#pragma once

// The grid of the comparison between companies, as cells: with one period the companies in rows
// and the indicators in columns with the five industry levels below; with several periods a block
// of rows per indicator, one row per company, one column per period and the average. Its sorting
// and filtering, and the industry levels it stores in db_hangyezhibiao.

#include "comparison/comparison_values.h"
#include "comparison/ranking_narrative.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct TComparisonCompany {
    QString Code;
    QString Name;
};

// What a comparison is made of: the ticked companies in list order, the periods in list order, the
// chosen indicators, and 百分比 (true) or 增长率.
struct TComparisonChoice {
    QList<TComparisonCompany> Companies;
    QList<TComparisonPeriod> Periods;
    QList<TComparisonIndicator> Indicators;
    bool PercentChosen = true;

    TComparisonMode Mode() const { return ComparisonModeOf(Indicators, PercentChosen); }
};

// A comparison holds at most this many periods (the analysis context's period slots).
inline constexpr int MaxComparisonPeriods = 16;

// The level rows' names, 较差 to 优秀.
const QStringList &IndustryLevelNames();

// The five levels of the numbers of one column: 较差, 较低, 平均, 良好, 优秀. 平均 is the mean; 较低 and
// 良好 the means of the numbers below and above it (平均 when there are none); 较差 and 优秀 those
// below 较低 and above 良好 (较低, 良好 when there are none). Numbers equal to a threshold count on
// neither side. Numbers must not be empty.
std::array<double, 5> IndustryLevels(const QList<double> &Numbers);

// Appends one row to db_hangyezhibiao: the code, the year, an empty industry, the name and the
// five levels in Fd_month1 .. Fd_month5.
void StoreIndustryLevels(const QString &Code, const QString &Year, const QString &Name, const std::array<double, 5> &Levels);

struct TComparisonGrid {
    int Layout = 0;               // 0 one period, 1 several
    QList<QStringList> Cells;     // [row][column]
    TMulSQMulZB Results;          // what the ranking text was made from
    QString RankingText;          // empty without a formula indicator

    int RowCount() const { return int(Cells.size()); }
    int ColumnCount() const { return Cells.isEmpty() ? 0 : int(Cells[0].size()); }
    QString Cell(int Row, int Column) const { return Cells.value(Row).value(Column); }
};

struct TFormulaItemsRead;

// Computes the grid (and with one period stores the levels of every column that has numbers).
// Fills the context: ComparePeriodCount, PeriodYears, PeriodColumns, PeriodLabels, and
// PeriodKindWord (that of the last period). The choice needs companies, periods and indicators.
// Cells, when given, holds the cells computed, for the charts of the same refresh. Step, when
// given, hears of the rows done (one per company and indicator) of all of them. Items, when given,
// holds the formulas' items read by grids before of the same companies and statements, and keeps
// those this one reads (TFormulaItemsReadAhead).
TComparisonGrid ComputeComparisonGrid(const TComparisonChoice &Choice, TAnalysisContext &Context = analysisContext(),
                                      TComparisonCells *Cells = nullptr,
                                      const std::function<void(int Done, int Total)> &Step = {},
                                      std::shared_ptr<TFormulaItemsRead> Items = {});

// The number a cell sorts by: "N/A" after every number (1E15 ascending, −1E15 descending); none for
// text that is no number.
std::optional<double> SortKey(const QString &Cell, bool Descending);

// Where sorting and filtering act: the column (a name column moves to the first value column) and,
// with several periods, the first row of the indicator block holding Row.
struct TSortTarget {
    int Column = 0;
    int BlockRow = 0;
};
TSortTarget SortTargetOf(int Layout, int Row, int Column, int CompanyCount);

// Sorts by selection: several periods the rows of the block (column 0 keeps the indicator name),
// one period rows 1 to the next-to-last (优秀 stays last). False when a cell is no number.
bool SortComparisonGrid(TComparisonGrid &Grid, const TSortTarget &Target, int CompanyCount, bool Descending);

// The names of the rows the filter drops (">", "=", "<" against X; an empty condition drops none
// but the "N/A" rows); none when a cell of the column is text that is no number.
std::optional<QStringList> FilteredOutNames(const TComparisonGrid &Grid, const TSortTarget &Target, int CompanyCount,
                                            const QString &Condition, double X);
