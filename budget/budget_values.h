#pragma once

// The eight budget figures of one item (BudgetValueKind) and the two readers of them: TYs for the
// items of the three main statements, TYsMX for an item of any statement or detail table named by
// its base table. Beside them the ranking of a balance-sheet group by its change against the
// opening balance (GetChangedItems) and the pick of the largest values (PickLargest).
//
// Figures are read through FormulaValue / GetItemValue, that is from the snapshots of the run:
// DBAll for the actual main statements, DBYSAll for the period budgets, DBMXAll (by table) for the
// cumulative and cumulative-budget tables and the detail tables. A missing row reads 0; whether a
// figure is there at all is asked of the database, one statement for all the items of a table's
// period during a report run.

#include "analysis/analysis_context.h"
#include "analysis/item_values.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

enum class BudgetValueKind {
    Actual = 0,             // Y, P, actual table
    Cumulative = 1,         // Y, P, cumulative table
    LastYear = 2,           // Y - 1, P, actual table
    LastYearCumulative = 3, // Y - 1, P, cumulative table
    Budget = 4,             // Y, P, budget table
    CumulativeBudget = 5,   // Y, P, cumulative budget table
    AnnualBudget = 6,       // Y, fd_year, budget table
    LastYearAnnual = 7      // Y - 1, fd_year, actual table (a balance-sheet item's opening balance)
};

// The value-kind rule of a table named in a coded formula token: for the ten base tables
// (Db_CaiWuFY, Db_chengben, Db_common, Db_lirf, Db_lir, Db_GuanLiFY, Db_shouru, Db_YingYeFY,
// db_zich, db_xianj, any case) kinds 0, 2, 7 keep the name, 1 and 3 append "c", 4 and 6 append
// "y", 5 appends "yc" (not to a name written exactly "db_xianj"). The balance sheet (db_zich, any
// case) has no running totals: kinds 1 and 3 keep its name, 5 appends "y" (its budget, as TYs and
// TYsMX read it). Any other table is kept for every kind.
QString TableForValueKind(const QString &Table, BudgetValueKind Kind);

// The items a code names ("401003-401504": 401003 and 401504), its operators left out.
QStringList BudgetFormulaItems(const QString &Code);

// The year text one year back; EConvertError for a year that is no integer.
QString YearBefore(const QString &Year);

class TYs {
public:
    // StatementKind from the first character of Code: 1, 2, 3 balance sheet (1); 4 income (2);
    // 6 cash flow (3); any other digit none (0). EConvertError when it is no digit.
    TYs(const QString &Year, const QString &Company, const QString &Code, const QString &PeriodColumn,
        bool Cumulative, TAnalysisContext &Context = analysisContext());

    // Another code of the same statement; StatementKind stays.
    void SetCode(const QString &Code) { m_code = Code; }

    long double GetActual();
    long double GetLastYearActual();
    long double GetBudget();
    long double GetBudgetValue() { return GetBudget(); }
    long double GetAnnualBudget();
    long double GetPriorYearValue();
    // The cumulative figure of one item code (no formula): db_lirc / db_xianjc of Y; 0 for a
    // balance-sheet item.
    long double GetCumulative();
    long double GetLastYearCumulative();
    // Figure by kind.
    long double Value(BudgetValueKind Kind);

    // Whether the statement the last-year figure comes from holds any figure of the company in the
    // same period of the year before, and whether the balance sheet holds one at the year-end
    // before (the opening balance): a comparison with a period without data has nothing to tell.
    bool HasLastYearFigures() const;
    bool HasPriorYearFigures() const;
    // Whether the table GetBudget reads holds a figure of the item (of every item of a code such as
    // "401003-401504") for the period, a stored 0 included: without one there is no budget.
    bool HasBudgetFigure() const;
    // Whether the table the figure of Kind is read from holds one of the item (of every item of a
    // code) for its year and period, a stored 0 included: without one the 0 read is no figure, and a
    // sum lacking one of its items is no figure of the whole either.
    bool HasFigure(BudgetValueKind Kind) const;
    // The items of the code whose figure of Kind is not stored, in the code's order; every item
    // where the statement has no table of that kind.
    QStringList ItemsWithoutFigure(BudgetValueKind Kind) const;

    // Field of the first row of Table for the code, company and year, read from the database; 0
    // without a row or value.
    static long double ReadValue(const QString &Table, const QString &Year, const QString &Company,
                                 const QString &Code, const QString &Field);

    int StatementKind() const { return m_statementKind; }
    const QString &Code() const { return m_code; }

private:
    long double Read(const QString &Table, const QString &Year, const QString &Column);
    // Where the figure of Kind is read: table, year and column (no table for none).
    struct TFigureSource {
        QString Table, Year, Column;
    };
    TFigureSource Source(BudgetValueKind Kind) const;
    // The actual table of the statement kind: db_zich, db_lir or db_xianj, their running totals.
    QString ActualTable(bool Cumulative) const;
    // The budget table of the statement kind, or its running totals.
    QString BudgetTable(bool Cumulative) const;
    // The running totals of the actual figures: db_lirc or db_xianjc, none of the balance sheet.
    QString RunningTotalTable() const;

    QString m_year, m_company, m_code, m_column;
    bool m_cumulative;
    int m_statementKind = 0;
    TAnalysisContext &m_context;
};

// A TYs of the context's analysis period (PeriodYears[0], PeriodColumns[0]) and company.
TYs AnalysisPeriodYs(const QString &Code, bool Cumulative, TAnalysisContext &Context);

class TYsMX {
public:
    TYsMX(const QString &Year, const QString &Company, const QString &Code, const QString &PeriodColumn,
          const QString &BaseTable, bool Cumulative, TAnalysisContext &Context = analysisContext());

    void SetCode(const QString &Code) { m_code = Code; }

    long double GetActual();
    long double GetLastYearActual();
    long double GetBudget();
    long double GetAnnualBudget();
    long double GetCumulative();
    long double Value(BudgetValueKind Kind);

    // Whether the table GetLastYearActual reads holds a figure of the item (of every item of a
    // formula) for the period of the year before, a stored 0 included: where it holds none (no row,
    // or an empty cell), the 0 read is no figure to compare with.
    bool HasLastYearFigure() const;
    // The same for the table GetBudget reads, of the analysis year.
    bool HasBudgetFigure() const;
    // The same for the figure of Kind.
    bool HasFigure(BudgetValueKind Kind) const;

    QString ActualTable, CumulativeTable, BudgetTable, CumulativeBudgetTable;

private:
    long double Read(const QString &Table, const QString &Year, const QString &Column);
    // Where the figure of Kind is read: table, year and column (no table for none).
    struct TFigureSource {
        QString Table, Year, Column;
    };
    TFigureSource Source(BudgetValueKind Kind) const;

    QString m_year, m_company, m_code, m_column;
    bool m_cumulative;
    TAnalysisContext &m_context;
};

// An item of the main statements as the budget report names it.
struct TBudgetItem {
    QString Name;
    QString Code;
};

// The items 成本费用总额 sums, in the order of its table.
const QList<TBudgetItem> &CostTotalItems();
// The sum of CostTotalItems as a code ("401504+401505+…").
QString CostTotalCode();
// The name the budget report gives an item of its sums ("414593" 财务费用); the code itself for
// an item it does not name.
QString BudgetItemName(const QString &Code);

// The marker of an empty slot of a ranking.
inline constexpr double EmptySlot = -1E100;

// The items of a group by their change between two periods; slot i holds one item.
struct TGetChildItem {
    static constexpr int Slots = 31;
    std::array<QString, Slots> Names;
    std::array<double, Slots> SecondValues;
    std::array<double, Slots> FirstValues;
    // Whether the first period holds a figure of the item (a line without a number reads 0 but is none).
    std::array<bool, Slots> HasFirstValues{};
    // Whether the second period holds a figure of the item (an empty cell reads 0 but is none).
    std::array<bool, Slots> HasSecondValues{};
    std::array<double, Slots> Differences;
    std::array<QString, Slots> Codes;
    int Count = 0;

    TGetChildItem();
};

// The rows of Table for Company and Years[0] whose code matches a pattern, joined by code to those
// of Years[1]: names (cleaned), first value (Fields[0] of Years[0]), second value (Fields[1] of
// Years[1], and whether it is stored) and their difference, ordered by the second value (largest
// first when Descending).
// At most 31 slots are filled; Count is the number of items, at most 30. std::invalid_argument
// without a pattern.
TGetChildItem GetChangedItems(const QString &Table, const QString &Company, const std::array<QString, 2> &Years,
                              const std::array<QString, 2> &Fields, const QStringList &Patterns, bool Descending);

// The ranking every budget exhibit and sentence uses: db_zich of the context's company, the
// analysis period against the year-end of the year before, largest opening balance first.
TGetChildItem RankGroupAgainstYearStart(const QStringList &Patterns, const TAnalysisContext &Context);

// Indices of the N largest Values (by absolute value when ByAbsolute), largest first, the lower
// index first on a tie; at most as many as there are values.
std::vector<int> PickLargest(const std::vector<double> &Values, int N, bool ByAbsolute);

// Whether the company has budget rows of the year: of the balance sheet (db_zichy), or of any of
// the three main statements.
bool HasBalanceSheetBudget(const QString &Company, const QString &Year);
bool HasMainStatementBudget(const QString &Company, const QString &Year);

// Whether the statement format of the context's company has every item that Code names ("412001",
// "401003-401504"): an item its format lacks has no sentence, chart or table row of its own. The
// format of each statement is the one 写数据 opens it in (statements::companyStatementFormat: the
// template CorpTable records for the year, else the one its stored items are written in).
bool StatementFormatHasItems(const QString &Code, const TAnalysisContext &Context);

// While one lives (a report run), StatementFormatHasItems reads each statement's format and
// template once: a report asks about many items and writes no statement meanwhile. For the thread
// that reports.
class TStatementFormatMemo {
public:
    TStatementFormatMemo();
    ~TStatementFormatMemo();
    TStatementFormatMemo(const TStatementFormatMemo &) = delete;
    TStatementFormatMemo &operator=(const TStatementFormatMemo &) = delete;

    // The item codes of each company's, year's and statement's template, as read.
    QHash<QString, QSet<QString>> Templates;

private:
    TStatementFormatMemo *m_previous;
};

// The snapshots a budget report reads, for the companies: DBYSAll (period budgets) and DBMXAll
// with, beside the detail tables, the running totals and cumulative budgets of the income
// statement and the cash flow, each read from its own rows. Not in cumulative mode (the budget
// reports refuse it): nothing is written then. LaterCodes join when first read (CacheSnapshot).
void CacheBudgetSnapshots(const QStringList &CompanyCodes, bool Cumulative, const QStringList &LaterCodes = {});
