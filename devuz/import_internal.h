#pragma once

// What the steps of DevUz's import share: reading the sheet and the year's rows, pairing, writing
// and following totals, planning a repeat, 撤消. Not the import's API: statement_import.h is.

#include "devuz/statement_import.h"

#include "statements/following_totals.h"
#include "statements/line_items.h"
#include "statements/statement_tables.h"
#include "statements/statement_write.h"

#include <QPair>
#include <QSet>

namespace devuz::detail {

struct TStatementTables {
    const char *table;
    const char *newTemplate;
    const char *oldTemplate;
};

// By position in StatementTypes(). The cumulative budget statement has one template for both
// formats.
inline constexpr TStatementTables kImportTables[] = {
    {"db_zich", "db_zich_list1", "db_zich_list2"},   {"db_lir", "db_lir_list1", "db_lir_list2"},
    {"db_xianj", "db_xianj_list1", "db_xianj_list2"}, {"db_lirc", "db_lir_list1", "db_lir_list2"},
    {"db_xianjc", "db_xianj_list1", "db_xianj_list2"}, {"db_liry", "db_lir_list1", "db_lir_list2"},
    {"db_zichy", "db_zich_list1", "db_zich_list2"},  {"db_liryc", "db_lir_list1", "db_lir_list1"},
};

// Reading: the tables, the sheet's numbers and the year as stored.
bool knownType(int Type);
appserver::Database &importDb();
QString periodColumnList();
double toTenThousands(double Amount, int Unit);
QList<QPair<QString, QString>> templateItems(appserver::Database &Db, const QString &Template);
QString templateCode(const QList<QPair<QString, QString>> &Items, const QString &Name);
QStringList templateCaptions(appserver::Database &Db, const QString &Template);
bool hasImportedRows(appserver::Database &Db, const TImportTarget &Target, bool OfYear);

// A remembered pair: the template item, the sheet's row name paired with it (empty: none) and which
// row of that name it is (from 1; 0: not known, a pair the previous version stored).
struct TPair {
    QString item;
    QString row;
    int line = 1;
    friend bool operator==(const TPair &, const TPair &) = default;
};

// What decides a first or a repeated import and the question about the items.
struct TYearState {
    bool repeated = false;      // the year has rows
    bool earlierYears = false;  // some year has rows
    QList<TPair> pairs;

    // Asked on a first import of a company that has other years and remembered pairs.
    bool asks() const { return !repeated && earlierYears && !pairs.isEmpty(); }
    // Whether the import decided on Seen would do another thing now.
    bool differsFrom(const TYearState &Seen) const
    {
        return repeated != Seen.repeated || asks() != Seen.asks() || (asks() && pairs != Seen.pairs);
    }
};

TYearState yearState(appserver::Database &Db, const TImportTarget &Target);
std::optional<QString> formatTag(appserver::Database &Db, const TImportTarget &Target);
void putFormatTag(appserver::Database &Db, const TImportTarget &Target, const std::optional<QString> &Tag);
QString formatTagOf(int Format);
bool isSupplementary(const TYearRow &Row);
QList<TYearRow> yearRows(appserver::Database &Db, const TImportTarget &Target, QList<int> Columns = {});
std::optional<TYearRow> rowNamed(appserver::Database &Db, const TImportTarget &Target, const QString &Name, int Line);
qsizetype nthRowNamed(const QStringList &Names, const QString &Name, int Line, qsizetype From);
bool sameFigure(double A, double B);
bool sameCell(const QVariant &A, const QVariant &B);
bool samePlan(const QList<TReplacedFigure> &A, const QList<TReplacedFigure> &B);
bool sameRow(const TYearRow &A, const TYearRow &B);
QList<TYearRow> importedRows(const QList<TYearRow> &Before, const QList<TYearRow> &Now, const QList<TYearRow> &Ours);
TItemPairs storedPairs(appserver::Database &Db, const TImportTarget &Target);
QList<std::optional<double>> sheetNumbers(const QStringList &Row, int Count);
QVariantList storedFigures(const QList<std::optional<double>> &Numbers, int Unit, bool Unscaled);
// Whether a row can hold a figure as it stores it (in 万元, or as given): within statements::Amount.
bool storable(double Figure);
// The grid's name of the column of value position Position (from 1): Columns' (the job's), else
// its letters.
QString gridColumnName(const QStringList &Columns, int Position);
// The refusal of an import for a figure no row can hold: Where names it ("表格第5行C列（管理费用）的
// 数值“1e300”"), and Correct says where to correct it.
ImportRefused figureRefused(const QString &Where,
                            const QString &Correct = QStringLiteral("请在工作簿中改正这个数值，重新打开后再导入。"));
// Why a step that would make a total beyond what a row can hold wrote nothing; Step: "本次导入".
QString totalsBeyondRangeText(const QString &Step);
QList<TImportErrorCell> errorCellsOf(const QList<QStringList> &Grid, int Count, qsizetype FirstRow);

// Pairing.

// What a step stores the sheet's figures as: the rule of per-share and ratio rows (their name, or
// the item their code stands for), and the sheet's own numbers of the rows the import wrote.
struct TRowUnits {
    const statements::UnscaledRows &rule;
    const TSheetFigures &sheet;

    // Row's figures once it stands for the item Code under Name: as they are, or, where that makes
    // an amount of a per-share or ratio row or the other way round, the sheet's numbers in the
    // row's new unit. A row the import did not write from the sheet keeps its figures. A number that
    // the row cannot hold so refuses the pair of Item (PairRefused).
    std::array<std::optional<double>, 19> figuresAs(const TYearRow &Row, const QString &Name, const QString &Code,
                                                    const QString &Item) const;
};

QList<int> ruleItemsOfRows(const statements::LineItemRule &Rule, const QStringList &RowNames);
QStringList passCodes(const QStringList &Names, const QList<int> &GridRows, const TMatchPass &Pass, const QSet<QString> &Held);
bool applyPair(appserver::Database &Db, const TImportTarget &Target, const TRowUnits &Units, const QString &Item,
               const QString &Code, const QString &Row, int Line);
void insertPair(appserver::Database &Db, const TImportTarget &Target, const QString &Item, const QString &Row, int Line);
QSet<QString> itemsWithRows(appserver::Database &Db, const TImportTarget &Target);

// Writing and following totals.
bool sellingExpenseStep(const TImportTarget &Target);
void moveSellingExpense(appserver::Database &Db, const TImportTarget &Target, int Sign);

// Says the percentage of the whole import when it changes; a phase spans From to To of it.
class TProgressMeter {
public:
    explicit TProgressMeter(const TImportProgress &Progress) : m_progress(Progress) {}
    void at(int From, int To, qsizetype Done, qsizetype Total)
    {
        const int percent = From + int(Total > 0 ? (To - From) * std::min(Done, Total) / Total : To - From);
        if (m_progress && percent != m_said)
            m_progress(m_said = percent);
    }

private:
    const TImportProgress &m_progress;
    int m_said = -1;
};

void writeFigures(appserver::Database &Db, const TImportTarget &Target, const QList<TReplacedFigure> &Figures,
                  bool Before, const std::function<void(qsizetype Done)> &Written = {});
statements::StatementOwner ownerOf(const TImportTarget &Target);
void beginWrite(std::optional<statements::StatementWrite> &Write, appserver::Database &Db, const TImportTarget &Target);
statements::YearFigures figuresOf(const QList<TYearRow> &Rows, const QSet<qint64> &Leave = {});
void recordFollowed(QList<TReplacedFigure> &Recorded, const QList<TReplacedFigure> &Followed, const QList<TYearRow> &Rows,
                    const QList<TYearRow> &Ours = {});
const QString &interestCode();

// One import as its steps see it.
struct TImportRun {
    const TImportJob &job;
    TImportTarget &target;
    QStringList columns;            // the ticked periods' columns, in order
    QList<int> positions;           // their positions in periodColumns()
    QStringList names;              // the grid rows' imported names
    std::optional<double> interest; // the 利息支出 field's figure in 万元, for the first ticked period
    QVariantList interestRow;       // the figures of a row written for it: the field's, none in the other periods

    statements::UnscaledRows unscaled; // the rule of per-share and ratio rows for the table
    // By name, the item whose rows of that name (from the start row on) give different figures,
    // among them or with rows of other names the item is read from: no row of them stands for it,
    // and the totals over it are not computed (readSameItemRows).
    QHash<QString, QString> conflicting;
    // By name, the item whose figures its rows give again, as another row of the sheet (named
    // otherwise) gives them: they give the item nothing more, nor are they rows no item took.
    QHash<QString, QString> repeated;

    bool incomeStatement() const { return IsIncomeType(job.Type); }
    // The first grid row (from 0) the import reads: a first import and a repeat alike.
    qsizetype firstRow() const { return std::max(0, job.StartRow - 1); }
    // The names the matcher reads: a row above the start row is not imported, so it takes no item.
    QStringList namesRead() const { return names.mid(firstRow()); }
    int valueCount() const { return int(columns.size()); }
    // A grid row's numbers by ticked period (sheetNumbers): every cell of the grid is read once for
    // the whole import, its question and its write alike.
    const QList<std::optional<double>> &numbersOf(qsizetype GridRow) const;
    // A grid row's figures as the row Name (coded Code) that takes them stores them. A figure the row
    // cannot hold so refuses the import (figureRefused).
    QVariantList valuesOf(qsizetype GridRow, const QString &Name, const QString &Code) const;
    // The same for a plan that does not store them: what a row of the sheet's name without a code
    // would hold, none refused (the row written takes its code first, and its figures by it).
    QVariantList plannedValuesOf(qsizetype GridRow) const
    {
        return storedFigures(numbersOf(GridRow), job.Unit, unscaled.contains(names[GridRow], QString()));
    }
    // "表格第5行C列（管理费用）的数值“1e300”": a figure of the grid (row from 0, value position from 1), its
    // cell named as DevUz names cells.
    QString figureAt(qsizetype GridRow, int Position) const;

    mutable QList<QList<std::optional<double>>> numbersRead; // by grid row, once asked for
    // The items the rule gives the rows read (ruleItemsOfRows) by the template ruleTemplate, read
    // once for the matching pass too.
    QList<int> ruleItems;
    QString ruleTemplate;
};

// The matching pass of a run over the rows it reads, with the template's captions.
TMatchPass matchRun(appserver::Database &Db, const TImportRun &Run, const QList<QPair<QString, QString>> &Items,
                    const TImportProgress &Progress = {});

// The rows from the start row on that give one item, by the rule both imports share
// (statements::FindSameItemLines), into Run.conflicting and Run.repeated: the rows of a name the
// sheet has more than once, with the item the matcher gives the name (a name whose line the matcher
// chose, or that no item takes, is none), and rows of several names the rule reads as one item.
void readSameItemRows(appserver::Database &Db, TImportRun &Run);
// The items of Conflicting: a step gives no row their codes.
QSet<QString> conflictingItems(const QHash<QString, QString> &Conflicting);

// The remembered pairs whose line is known, a pair stored without one taking the only row of its
// name from the start row on; a pair whose name has several rows there is never guessed: it goes to
// Unsure.
QList<TPair> surePairs(const TImportRun &Run, const QList<TPair> &Pairs, QList<TPair> *Unsure = nullptr);

TSheetFigures insertGridRows(appserver::Database &Db, const TImportRun &Run, const QList<int> &GridRows,
                             const QStringList &Codes, const std::function<void(qsizetype Done)> &Inserted,
                             QList<qint64> *Ids = nullptr);
int interestRowOf(const QList<TYearRow> &Rows);

// By row name or item code: the period positions in which a figure is given.
using TGivenColumns = QHash<QString, QSet<int>>;
// The sheet's rows by name: the ticked periods in which they give a number and those in which they
// give none (empty, a text, an error value); and the same of the row each paired item took, by item.
// Read from the grid (Run set), numbers and without stay empty: they are made from the run's rows
// from FirstRow on for the names a step asks about (sheetSources), not for every row of the sheet.
struct TRowsRead {
    TGivenColumns numbers;
    TGivenColumns without;
    TGivenColumns pairedNumbers;
    TGivenColumns pairedWithout;
    const TImportRun *Run = nullptr;
    qsizetype FirstRow = 0;
    QSet<qsizetype> Elsewhere; // grid rows read only under another row's name (TReadAs::only)
    QHash<QString, QString> Conflicting; // TImportRun::conflicting
    QHash<QString, QString> Repeated;    // TImportRun::repeated
};
// A grid row read under the name of a stored row it gives its figures to, as well as under its own
// or (Only) instead of it: a row an item's line stands for that is named otherwise now.
struct TReadAs {
    qsizetype gridRow = 0;
    QString name;
    bool only = false;
};
TRowsRead sheetRowsByName(const TImportRun &Run, const QList<TPair> &Pairs, qsizetype FirstRow,
                          const QList<TReadAs> &As = {});
TGivenColumns interestGiven(const TImportRun &Run);
// What a step read of the sheet, by item code of the year's coded rows (Coded: name and code): the
// periods each item's line gives a number in (ByName, and ByCode by item) and those its line gives
// none in.
struct TSheetSources {
    TGivenColumns given;
    TGivenColumns without;
    // The items whose rows give different figures: they give no total its figure.
    QSet<QString> refused;
    // Refers to this object, which must outlive it.
    statements::SheetReading reading() const;
};
TSheetSources sheetSources(const QList<QPair<QString, QString>> &Coded, const TRowsRead &ByName,
                           const TGivenColumns &ByCode);
statements::FollowOutcome followTotals(statements::StatementWrite &Write, const TImportTarget &Target,
                                       const statements::YearFigures &Before, const TRowsRead &ByName,
                                       const TGivenColumns &ByCode = {});
// A note's line for each total left uncomputed: "流动资产合计（应收账款没有数值）"; with Cleared,
// for each whose stored figure went, else for the others.
QStringList uncomputedNotes(const QList<statements::UncomputedTotal> &Uncomputed, bool Cleared = false);
QList<TReplacedFigure> followedFigures(const QList<statements::FollowedTotal> &Followed);
// As the closing message names them: each item's rows whose figures differ, with their sheet rows;
// for an item of Kept (by code: the grid rows paired with its own row of the year, which keeps its
// figures), that it keeps them and which of its rows are not written.
QStringList differentLinesNotes(const TImportRun &Run, const QHash<QString, QList<int>> &Kept = {});
QStringList rowsWithoutNumber(const TImportRun &Run, qsizetype FirstRow, const QList<TYearRow> &Rows);
void insertInterestRow(appserver::Database &Db, const TImportRun &Run);
void putInterest(appserver::Database &Db, const TImportRun &Run);
QStringList settleNamingMade(statements::StatementWrite &Write, const TImportTarget &Target,
                             const QList<statements::FollowedTotal> &Followed);
ImportRefused changedMeanwhile(const TImportTarget &Target);

// A repeated import.

// The sheet's rows a repeated import finds the year without: the grid rows from the start row on
// whose name no row of the year has (supplementary ones aside), and the interest row when the field
// gives a figure and the year has no row of its item.
struct TMissing {
    QList<int> gridRows;
    bool interest = false;
    // The year's rows of an item whose lines gave different figures, kept without its code, that the
    // sheet now gives as one line: they give way to it, written under its item (among gridRows).
    QList<qint64> superseded;
    qsizetype count() const { return gridRows.size() + (interest ? 1 : 0); }
    bool isEmpty() const { return count() == 0; }
    friend bool operator==(const TMissing &, const TMissing &) = default;
};

// By item code, the grid row that stands for the item beyond the rows of its name: the row the
// matcher gives it, as a first import codes the rows, or the line of a remembered pair.
struct TItemLines {
    QHash<QString, int> matched;
    QHash<QString, int> paired;
};

// The year's own row of an item whose lines give different figures: it takes none of them and keeps
// its figures; the grid rows (from 0) paired with it are not written.
struct TKeptItem {
    qint64 rowId = 0;
    QList<int> gridRows;
};

// What a repeated import does: the rows it writes first, then the figures it changes.
struct TRepeatPlan {
    TMissing missing;
    QList<TReplacedFigure> changes;
    QStringList unpaired;
    QHash<QString, TKeptItem> keptItems; // by item code
    TItemLines itemLines;
    QStringList unsurePairs; // remembered pairs without their line whose items the repeat leaves
    bool takeBackSellingExpense = false; // an earlier import of the year moved it into 销售费用
    // The changes of the rows the year has: what is asked about.
    QList<TReplacedFigure> changesOfRowsThere() const
    {
        QList<TReplacedFigure> out;
        for (const TReplacedFigure &f : changes)
            if (f.RowId > 0)
                out << f;
        return out;
    }
};

// What a step did to the year's rows: the cells of the rows it found that changed (in row order;
// emptied: those it left without a figure), the rows it wrote and the rows that went.
struct TYearChange {
    QList<TReplacedFigure> cells;
    QList<TReplacedFigure> emptied;
    QList<TYearRow> added;
    QList<TYearRow> removed;
};

TRepeatPlan planRepeatOf(appserver::Database &Db, const TImportRun &Run, const TYearState &State, QList<TYearRow> Rows);
bool askBeforeRepeat(appserver::Database &Db, const TImportRun &Run, const TYearState &State, const QList<TYearRow> &Rows,
                     const TRepeatPlan &Plan, const TReplaceQuestion &Ask, std::optional<TYearChange> &Asked);
TImportResult repeatImport(statements::StatementWrite &Write, const TImportRun &Run, const TYearState &State,
                           const QList<TYearRow> &RowsBefore, const TRepeatPlan &Plan,
                           const std::optional<TYearChange> &Asked, TProgressMeter &Meter);

} // namespace devuz::detail
