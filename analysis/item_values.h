#pragma once

// The read side of the statement data for every analysis: one item's value in one period (from the
// snapshot), sums and the largest items of a family (from the database), previous periods,
// average balances, and the per-company thresholds that decide how a change is told.
//
// Readers never fail on missing data: an absent row, an empty field or a NULL sum reads as 0. A
// module that must not state such a 0 for a period whose statement holds nothing guards its reads
// (TStatementGapGuard).
// Database and file errors, and table or column names that are none of the system's, reach the
// caller. Every value is bound; table and column names come from the schema's fixed lists.

#include "analysis/analysis_context.h"
#include "analysis/number_format.h"

#include "dataset/dataset.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <any>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

// A table or column name that is none of the system's (it is never pasted into SQL).
class EUnknownName : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A period of a main statement (db_zich, db_lir, db_xianj and the running db_lirc, db_xianjc) of a
// company that an analysis cannot read figures from: the statement holds no figure in the period,
// or totals of it have none while items under them do (an import left them uncomputed). Thrown by
// a guard of the readers (TStatementGapGuard); no std::exception, so that no handler meant for a
// failing read takes it for one.
struct TStatementGap {
    QString Table; // as the schema spells it
    QString Company, Year, Column;
    // The totals without a figure ("流动资产合计") and their codes, in the statement's order; empty:
    // the statement holds no figure in the period.
    QStringList Totals;
    QStringList TotalCodes;
    // The items under them that the statement holds without a figure ("应收账款"), if any.
    QStringList Unfilled;
    // Totals never stored over items all given, and their codes, when the finder was asked for them
    // (after pre-processing derived what it could): a read of one meets a gap of that total alone.
    QStringList Unstored;
    QStringList UnstoredCodes;
    // Items (and totals over them) without a row in the year, where the statement's stored totals over
    // them are not made up by the other items, and their codes: a read of one meets a gap of it alone.
    QStringList Absent;
    QStringList AbsentCodes;
    // Items whose own row holds no figure, where the finder looks for them (their names among
    // Unfilled): a read of one meets the gap as a read of a total without a figure does.
    QStringList BlankCodes;
    // Items whose own row holds no figure, and their names, when the finder was asked for them (a
    // report): a sentence's read of one (TSentenceReads) meets a gap of that item alone, while a
    // table or chart that shows N/A in its cell reads on.
    QStringList SentenceBlanks;
    QStringList SentenceBlankCodes;
    bool Empty() const
    {
        return Totals.isEmpty() && Unstored.isEmpty() && AbsentCodes.isEmpty() && BlankCodes.isEmpty()
               && SentenceBlankCodes.isEmpty();
    }
};

// While one lives on its thread, the reads are a sentence's: an item whose own row holds no figure
// is not stated, as 0 or otherwise (see TStatementGap::SentenceBlankCodes).
class TSentenceReads {
public:
    TSentenceReads();
    ~TSentenceReads();
    TSentenceReads(const TSentenceReads &) = delete;
    TSentenceReads &operator=(const TSentenceReads &) = delete;
};

// The main statement an item code of DBAll belongs to: db_zich for 1xxxxx to 3xxxxx, the income
// statement for 4xxxxx and the cash-flow statement for 6xxxxx and 7xxxxx (the running ones in
// cumulative mode); empty for any other code.
QString MainStatementOfCode(const QString &Code, bool Cumulative);
// The same as a place: 0 the balance sheet, 1 the income statement, 2 the cash flows, -1 none.
int MainStatementIndexOfCode(QStringView Code);

// A finder that also tells at once, without finding the period's gap, that a read of an item meets
// none: PeriodReads gives, once for a period, a test of an item code bound to what the finder knows of
// the period (none where it cannot tell); a guard given one as its Finder asks that first.
struct TQuickGapFinder {
    std::function<std::optional<TStatementGap>(const QString &Table, const QString &Company, const QString &Year,
                                                const QString &Column)>
        Find;
    std::function<std::function<bool(const QString &Code)>(const QString &Table, const QString &Company,
                                                           const QString &Year, const QString &Column)>
        PeriodReads;
    std::optional<TStatementGap> operator()(const QString &Table, const QString &Company, const QString &Year,
                                            const QString &Column) const
    {
        return Find(Table, Company, Year, Column);
    }
};

// While one lives on its thread (the innermost of nested ones), the readers of the statements tell
// it of every period of a main statement they read (the item readers, the sums and families, the
// formula tokens), and it asks Finder once per statement, company and period whether that period
// has a gap. An average balance tells it of the ends it is made of only: it has its own rule for an
// end without a balance sheet, and its opening period is found unwatched. A read meets the gap of its period when the statement
// holds nothing there (whatever it reads), or when the item it reads is one of the totals the
// statement lacks, or one of the items without a figure the finder names (a total nobody reads
// stops nothing), or one it never stored (Unstored, Absent): that one is met as a gap of it alone. Throw
// mode (a report) throws the gap at the
// read that meets it, and at every later one; Record mode (a cell of a table) keeps it and lets the
// read go on. A period outside Periods (when given) or of a table outside Tables (when given) is
// not asked for.
class TStatementGapGuard {
public:
    using Finder = std::function<std::optional<TStatementGap>(const QString &Table, const QString &Company,
                                                                const QString &Year, const QString &Column)>;
    enum class Mode { Throw, Record };
    struct Period {
        QString Company, Year, Column;
        friend bool operator==(const Period &, const Period &) = default;
    };

    TStatementGapGuard(Finder Find, Mode How, QList<Period> Periods = {}, QStringList Tables = {});
    // A guard that asks what Like asks, of the same periods and tables, and knows what it found;
    // what it finds itself Like knows after it.
    TStatementGapGuard(TStatementGapGuard &Like, Mode How);
    ~TStatementGapGuard();
    TStatementGapGuard(const TStatementGapGuard &) = delete;
    TStatementGapGuard &operator=(const TStatementGapGuard &) = delete;

    // The guard of this thread's readers, or null.
    static TStatementGapGuard *Active();

    // A read of Table's figures for the period, of the item Code (empty: a family of items); throws
    // the gap in Throw mode.
    void Reading(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                 const QString &Code);
    // A read of the sum of the items whose codes match Patterns (SQL "like"): in a sentence
    // (TSentenceReads), an item among them whose own row holds no figure, or one without a row the
    // stored totals say is no 0 (Absent), is read as Reading reads it.
    void ReadingFamily(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                       const QStringList &Patterns);
    Mode How() const { return m_mode; }
    // What it watches: the periods (none: any) and the tables, lower case (none: the main ones).
    const QList<Period> &Periods() const { return m_periods; }
    const QStringList &Tables() const { return m_tables; }
    // What the period of Table lacks, as the finder says (asked once), whether or not the guard
    // watches it; no read meets it.
    std::optional<TStatementGap> Lacks(const QString &Table, const QString &Company, const QString &Year,
                                       const QString &Column);
    // The first and the last gap met so far, and how many reads met one.
    const std::optional<TStatementGap> &FirstGap() const { return m_first; }
    const std::optional<TStatementGap> &LastGap() const { return m_last; }
    int GapsMet() const { return m_met; }

private:
    Finder m_find;
    Mode m_mode;
    QList<Period> m_periods;
    QStringList m_tables;
    QHash<QString, std::optional<TStatementGap>> m_known; // by table, company, year and column
    QHash<QString, std::function<bool(const QString &)>> m_quick; // the same: TQuickGapFinder::PeriodReads
    QHash<QString, QSet<QString>> m_knownCodes; // the same: the codes a gap known names, asked at every read
    QString m_keyScratch; // a read's period key, put together in place
    std::optional<TStatementGap> m_first, m_last;
    int m_met = 0;
    TStatementGapGuard *m_outer;
    TStatementGapGuard *m_like = nullptr;
};

// While one lives on its thread, every gap a read meets under the active guard is kept as met (its
// item alone, as a cell reads it), each once: a figure made of several reads says all it lacks.
class TGapsMet {
public:
    TGapsMet();
    ~TGapsMet();
    TGapsMet(const TGapsMet &) = delete;
    TGapsMet &operator=(const TGapsMet &) = delete;
    const QList<TStatementGap> &Gaps() const { return m_gaps; }
    // Kept by the guard that met it.
    void Add(const TStatementGap &Gap);

private:
    QList<TStatementGap> m_gaps;
    TGapsMet *m_outer;
};

// Runs Read under the active guard (a table's that records, asking once per period for all its
// cells, or a report's that throws), else under a recording guard of its own asking Find; returns
// the gap Read met, if any.
std::optional<TStatementGap> ReadGuarded(const std::function<void()> &Read, const TStatementGapGuard::Finder &Find);

// While one lives, the readers of its thread tell no guard of what they read.
class TUnguardedReads {
public:
    TUnguardedReads();
    ~TUnguardedReads();
    TUnguardedReads(const TUnguardedReads &) = delete;
    TUnguardedReads &operator=(const TUnguardedReads &) = delete;
};

// The panel's entry of a period: "2012年", "2012年上半年", "2012年02季度", "2012年03月"; the year alone
// for a column that is none of the period columns.
QString PeriodEntryOf(const QString &Year, const QString &Column);

// The names of a list as a line of what is missing names them: all of three at most, else the first
// three and "等" ("少数股东损益、计提的资产减值准备、固定资产折旧等").
QString SomeNamesOf(const QStringList &Names);

// Why a figure read through a gap has no value, for a cell's note: "本期没有报表数据" (Year and
// Column being the period the figure is of), "2011年没有报表数据" for another period, or
// "流动资产合计没有数据（应收账款没有数值）" for totals without a figure, "应收账款没有数值" for items
// alone; a long list names three of them (SomeNamesOf).
QString StatementGapReason(const TStatementGap &Gap, const QString &Year, const QString &Column);

// StatementGapReason of every gap a figure met, in the order met, each missing item named once: the
// totals and items without a figure of one period in one clause ("销售费用、管理费用没有数据"), the lines
// without a number in another, a gap of another kind beside them ("管理费用没有数据；财务费用没有数值").
QString StatementGapsReason(const QList<TStatementGap> &Gaps, const QString &Year, const QString &Column);

// Tells the active guard, if any, of a read of Table (any statement table; the guard keeps to the
// main ones).
void GuardStatementRead(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                        const QString &Code = {});

// While one lives (a report run, on its thread), a company's thresholds and parameters and the
// figures of the statements (items, sums, whether a period has any) are each read once: a report
// asks for the same ones many times over (a round trip to a server each) and writes none of them.
class TReportReadMemo {
public:
    TReportReadMemo();
    ~TReportReadMemo();
    TReportReadMemo(const TReportReadMemo &) = delete;
    TReportReadMemo &operator=(const TReportReadMemo &) = delete;

private:
    friend dataset::DataSet ReadOncePerRun(const QString &Sql, const QVariantList &Params);
    friend void ForgetReadsOfThisRun();
    friend const std::any *KeptThisRun(const QString &Key);
    friend void KeepThisRun(const QString &Key, std::any Value, bool PastWrites);
    QHash<QString, dataset::DataSet> m_rows; // by statement and values
    QHash<QString, std::any> m_kept;                     // by what the caller names
    QSet<QString> m_pastWrites;                          // the keys of m_kept the run's writes leave
    TReportReadMemo *m_previous;
};

// Whether a TReportReadMemo lives on this thread.
bool InReportRun();
// What a report run worked out under Key (see OncePerRun); null when nothing is, or no run memo lives.
const std::any *KeptThisRun(const QString &Key);
// Keeps Value under Key while the run memo of this thread lives (none: nothing is kept); PastWrites:
// ForgetReadsOfThisRun keeps it too.
void KeepThisRun(const QString &Key, std::any Value, bool PastWrites = false);

// Make() worked out once while a TReportReadMemo lives on this thread, else each time: for what a
// report run asks again and again of what it does not write (what a statement's period lacks, the
// templates of a company's years, a template's names). Key names what is made and of what.
template <class MakeFn> auto OncePerRun(const QString &Key, MakeFn &&Make) -> decltype(Make())
{
    using T = decltype(Make());
    if (const std::any *kept = KeptThisRun(Key))
        return std::any_cast<const T &>(*kept);
    T made = Make();
    KeepThisRun(Key, made);
    return made;
}

// OncePerRun of what the run's own writes (its derived rows) never change, as the templates a
// company's years are tagged with: kept past ForgetReadsOfThisRun.
template <class MakeFn> auto OncePerRunPastWrites(const QString &Key, MakeFn &&Make) -> decltype(Make())
{
    using T = decltype(Make());
    if (const std::any *kept = KeptThisRun(Key))
        return std::any_cast<const T &>(*kept);
    T made = Make();
    KeepThisRun(Key, made, true);
    return made;
}

// A read of figures or thresholds that a report run makes again and again: made once while a
// TReportReadMemo lives on this thread, else each time.
dataset::DataSet ReadOncePerRun(const QString &Sql, const QVariantList &Params);

// After the run itself writes figures (its derived rows), what it had read before is read again.
void ForgetReadsOfThisRun();

// Thresholds and band values, slots 0..4.
using TParamValues = std::array<double, 5>;

struct Str_DateAndField {
    QString Date;  // four-digit year
    QString Field; // period column
    friend bool operator==(const Str_DateAndField &, const Str_DateAndField &) = default;
};

struct Str_ItemName {
    std::array<QString, 11> Names;
};

struct Str_ItemNameAndValue {
    std::array<QString, 31> Names;
    std::array<double, 31> Values{};
    std::array<QString, 31> Codes;
    int Count = 0;
};

// Cash-flow items as rows of [item name, value with NumberFormat] (万元, not converted).
struct XianJinNameOrder {
    TDbItem Inflows;
    TDbItem Outflows;
};

// Periods in a year and index within the year of a period column.
struct TPeriodPosition {
    int PerYear = 0;
    int Index = 0;
};

// The period columns: fd_month1..12, fd_quarter1..4, fd_demi1..2, fd_year.
const QStringList &PeriodColumnNames();
bool IsPeriodColumn(const QString &Column);

// "fd_year" (1, 1); "fd_demi1/2" (2, 1/2); "fd_quarterN" (4, N); "fd_monthN" (12, N). Any other
// text leaves Pos as it was and returns false.
bool PeriodColumnPosition(TPeriodPosition &Pos, const QString &Column);

// Value of an item for a table, year, company and period column, from the snapshots, by table:
// - the main budget tables (db_zichy, db_liry, db_xianjy) from DBYSAll, matched by code alone;
// - db_zich, db_lir, db_xianj, an empty name or a name that is no statement table, and, in
//   cumulative mode, db_lirc and db_xianjc, from DBAll, matched by code alone;
// - the revenue and cost detail tables (db_shouru*, db_chengben*): 0, without a file (their
//   amounts are read by DetailAmountValue);
// - every other statement table (the detail tables db_lirf, Db_GuanLiFY ..., the cumulative
//   budgets db_liryc and db_xianjyc, db_lirc and db_xianjc outside cumulative mode) from its own
//   rows in DBMXAll; 0 for a table DBMXAll does not hold.
// An item code holding "&" is an indicator formula (EvaluateIndicatorFormula with the context's
// PeriodKindWord).
double GetItemValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                    const QString &Column, TAnalysisContext &Context = analysisContext());

// The period before (Year, Column) for a period kind ("年", "年中", "季", "月"); in cumulative mode
// every month goes back to December of the year before. Both strings empty for any other kind or
// a column the kind does not know. A year that is no integer throws EConvertError.
Str_DateAndField PriorPeriod(const QString &Kind, const QString &Year, const QString &Column,
                             const TAnalysisContext &Context = analysisContext());

// The period whose closing balances open (Year, Column): PriorPeriod's. The balances at the end of a
// year are one figure, which the balance sheet keeps in its year-end column and, where filled, in
// its last month, quarter and half: where the period before is one of these without a balance sheet
// (HasBalanceSheet false), it is the first of the others (the year end first) that has one, provided
// the period itself has a balance sheet. Both strings empty as PriorPeriod.
Str_DateAndField OpeningBalancePeriod(const QString &Kind, const QString &Year, const QString &Column,
                                      const std::function<bool(const Str_DateAndField &)> &HasBalanceSheet,
                                      const TAnalysisContext &Context = analysisContext());
// Whether the company has a balance sheet in the period: its total assets (100100) read other than 0,
// or, without them, the statement holds another figure (a balance sheet whose 资产总计 is missing is
// one still, and its missing total no 0).
bool HasBalanceSheet(const QString &CompanyCode, const QString &Year, const QString &Column,
                     TAnalysisContext &Context = analysisContext());
// The same, HasBalanceSheet of CompanyCode.
Str_DateAndField OpeningBalancePeriod(const QString &Kind, const QString &Year, const QString &Column,
                                      const QString &CompanyCode, TAnalysisContext &Context = analysisContext());

// The columns that hold the balances at the end of a year, the year end first.
const QStringList &YearEndBalanceColumns();

// Average balance of a balance-sheet item over one period: the mean of its balance at the end of
// the period and at its start (OpeningBalancePeriod), or the one of them whose balance sheet exists
// (HasBalanceSheet). An end read is guarded as any read: a figure it lacks there is none in the
// average either. Sets CurTableName to "db_zich".
double AverageBalance(const QString &CompanyCode, const QString &Year, const QString &Column, const QString &ItemCode,
                      TAnalysisContext &Context = analysisContext());

// AverageBalance of Companies[0] for periods 0..LastIndex (at most 10) of Years and Columns;
// later entries 0.
std::array<double, 11> AverageBalancePerPeriod(const QStringList &Companies, const QStringList &Years,
                                               const QStringList &Columns, const QString &ItemCode, int LastIndex,
                                               TAnalysisContext &Context = analysisContext());

// Sub-periods from comparison period 1 to the analysis period.
int PeriodsBetween(const TAnalysisContext &Context = analysisContext());

// " and <condition>" that leaves out an auxiliary row (fd_flag 'A') of an item the year has a
// row of its own for: a reader that lists a family of rows counts each item once, as a look-up by
// code does. Table is the (checked) table the select reads, unaliased.
QString OneRowPerItem(const QString &Table);

// Sum of Column over the rows whose fd_code is like one of Patterns[0..Count-1] ("_" one
// character; Patterns[0] is always used), every fd_flag, each item once (OneRowPerItem). 0 when no
// row matches.
double SumItemValues(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &Column,
                     const QStringList &Patterns, int Count);


// The supplementary figures entered beside the statements, none unless entered, by code, with their
// names: 补充数据 (股票总数, 国有资本 …: a balance sheet's 3900xx and the income statement's 490001).
const QList<std::pair<QString, QString>> &SupplementaryFigures();

// The adjustment lines of the cash-flow statement's reconciliation of net profit to the operating
// cash flow (its 附表: 720101 to 720116, 净利润 720100 aside). A period files them or not as one: where
// any of them holds a figure, a line without a number or a row holds 0, as the filer means; where
// none does, none of them is a figure (statements::AddReconciliation).
constexpr int kFirstReconciliationLine = 720101;
constexpr int kLastReconciliationLine = 720116;
bool IsReconciliationLine(QStringView Code);

// The item codes whose figures alone make no statement of their period: the cash balances at the
// start and the end of a period (期初/期末现金, 600101 and 600102), which the cash-flow statement
// carries beside its flows (a period whose flows are all absent has none), the adjustment lines of
// its reconciliation, which explain the flows, and the supplementary figures.
bool IsBesideStatementCode(QStringView Code);
// The same of a code's number (ItemCodeNumberOf).
bool IsBesideStatementCodeNumber(int Number);
const QStringList &BesideStatementCodes();

// Whether a value a statement's column holds is a figure at all: finite, and within the amounts the
// statements are summed in (statements::Amount, whole fen below 9.2e18). A value beyond them (a
// database from elsewhere may hold one) is read as a cell without a number, by the reports and the
// windows alike.
bool IsAmountInRange(double WanYuan);
// The bound of that range in 万元 (9.2e18 fen), for a statement that asks the database the same.
constexpr double kAmountBoundWanYuan = 9.2e12;

// An item code of six digits as a number (asked for every row of a snapshot: no text made); -1 for
// any other code.
int ItemCodeNumberOf(QStringView Code);

// Whether the company's statement in Table holds a figure for the period: a row of the year with
// a value other than 0 in Column, the codes beside the statement aside. A period without one has no
// data to analyse or compare with.
bool PeriodHasFigures(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &Column);

// Whether the company's statement in Table holds a figure of the item for the period: a row of the
// item in the year with a value in Column, a stored 0 included (no row, or an empty cell, is no
// figure). A twelve-character code is an item code followed by a property code.
bool ItemHasFigure(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                   const QString &Column);

// Whether the company's statement in Table of the year has a row of the item, derived rows
// (fd_flag 'A') aside: the two statement formats differ in the items they have.
bool StatementHasItem(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode);

// Value as read, or NaN where it is 0 and the statement holds the item as a line without a number in
// the period (a row of its own with no figure in Column): what is built over it then has no value
// either. Only a 0 is asked about. Under a guard, its finder decides (a line the company does not
// use, under a total its other items make up, holds 0).
double UnlessLineWithoutNumber(double Value, const QString &Table, const QString &Year, const QString &CompanyCode,
                               const QString &ItemCode, const QString &Column);

// Cleaned names of the items of a family by OrderColumn, largest first: Names[0..5]; with fewer
// than six rows the slot after the last row repeats its name.
Str_ItemName TopItemNames(const QString &Table, const QString &Year, const QString &CompanyCode,
                          const QString &OrderColumn, const QStringList &Patterns, int Count);

// The three largest items of a family with their OrderColumn values; missing slots repeat the
// last row (empty and 0 when there is none). Count stays 0.
Str_ItemNameAndValue TopItemsWithValues(const QString &Table, const QString &Year, const QString &CompanyCode,
                                        const QString &OrderColumn, const QStringList &Patterns, int Count);

// Replaces the rows of the scratch table DestTable (db_public or db_public_two) by the family's
// rows of SourceTable for the company and year; empty period values become 0. With no source row
// nothing changes. Returns the number of rows copied. Column is not used.
int CopyPeriodRows(const QString &DestTable, const QString &SourceTable, const QString &Column, const QString &Year,
                   const QString &CompanyCode, const QStringList &Patterns, int Count);

// Items of db_public joined to db_public_two by code, ordered by the prior value (Columns[1]),
// at most 30: names, codes and current minus prior.
Str_ItemNameAndValue RankItemChanges(const QStringList &Columns, bool Descending);

// Inflow and outflow items of the cash-flow statement (db_xianjc in cumulative mode) of Years[0],
// largest Columns[0] first.
XianJinNameOrder CashFlowItemsByValue(const QString &CompanyCode, const QStringList &Columns, const QStringList &Years,
                                      const TAnalysisContext &Context = analysisContext());

// ValueOne of corpParameters for the analysis code and the company (by corpcode); 0 when the
// company, the row or a number is missing.
long double GetCorpParam(const QString &ParamCode, const QString &CorpCode);

// ValueOne..ValueFour into slots 0..3; each missing or non-numeric value 0. Slot 4 stays 0.
TParamValues GetCorpThresholds(const QString &ParamCode, const QString &CorpCode);

// db_XiaoJiPara band values of an evaluation indicator: slot 4 fd_ValueOne ... slot 0 fd_ValueFive.
TParamValues GetSubtotalParams(const QString &Code, const QString &Year, const QString &Industry);

// Name cleaning of the item-list readers: trimmed, then the text after the first "：", ":" and "、"
// in turn when it does not stand first.
QString CleanListItemName(const QString &Name);

// The statement table as the schema spells it; EUnknownName when it is none.
QString CheckedStatementTable(const QString &Table);
// Column when it is a period column; EUnknownName otherwise.
QString CheckedPeriodColumn(const QString &Column);

// Values of the analysis context's periods, as the analysis items and the exhibits read them.

// db_lirc in cumulative mode, else db_lir.
QString IncomeTable(const TAnalysisContext &Context = analysisContext());
// db_xianjc in cumulative mode, else db_xianj.
QString CashFlowTable(const TAnalysisContext &Context = analysisContext());

// The amount of an item of the revenue or cost details (db_shouru, db_chengben and their cumulative
// and budget forms), which no snapshot holds, from the database: its row of the amount property
// 000000 (a row without property is an amount too); 0 without a row or a number.
double DetailAmountValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                         const QString &Column);

// Whether Table holds any row of the company in period k (0..15) with a number in the period's
// column: a detail table without one has no figure of any item in the period, where an item without
// a row beside the rows of others is 0.
bool DetailPeriodHasRows(const QString &Table, int K, const TAnalysisContext &Context = analysisContext(),
                         const QString &Company = QString());

// Value of an item in period k (0..15) of Table for Company (CurCorpCode when empty), from the
// snapshot, or by DetailAmountValue for the revenue and cost details; CurTableName becomes Table.
double PeriodValue(const QString &Table, int K, const QString &Code, TAnalysisContext &Context = analysisContext(),
                   const QString &Company = QString());

// Average balance of a balance-sheet item for periods 0..ComparePeriodCount (CurCorpCode,
// CompareCorpCode, the period years and columns).
std::array<double, 11> AverageBalances(const QString &Code, TAnalysisContext &Context = analysisContext());
