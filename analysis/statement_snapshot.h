#pragma once

// The statement snapshots DBAll (actual values) and DBYSAll (budget values): a company's main
// statements copied into a data-set file in the home folder before an analysis, so the thousands of
// single cells a report reads come from memory, not from one query each. DBAll and DBYSAll hold
// rows of several tables merged and are read by item code alone; DBMXAll holds the other statement
// tables an analysis reads (the detail tables), each row under its own table's name.
//
// Writers: CacheGroupStatements / CacheGroupBudgets / CacheTableStatements build a snapshot from
// the database;
// SaveSnapshot stores one that a form assembled itself (the inter-company comparison does). A
// snapshot is read through an index that is kept in memory and reloaded when the file changes; a
// snapshot saved here is kept as it was written, with its index made at once.

#include "analysis/snapshot_index.h"
#include "dataset/dataset.h"

#include <QString>
#include <QStringList>

#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class TSnapshotKind {
    Actual, // DBAll
    Budget, // DBYSAll
    ByTable // DBMXAll
};

// "DBAll" / "DBYSAll" / "DBMXAll" in the home folder.
QString SnapshotFilePath(TSnapshotKind Kind);

// The statement tables a snapshot is built from: db_zich, db_lir, db_xianj (db_lirc and db_xianjc
// in cumulative mode) for the actual one, db_zichy, db_liry, db_xianjy for the budget one, and the
// detail tables db_lirf, Db_YingYeFY, Db_GuanLiFY, Db_CaiWuFY, Db_common (each with "c" in
// cumulative mode) for the one by table.
QStringList SnapshotTables(TSnapshotKind Kind, bool Cumulative);

// The field of DBMXAll that names a row's table (the schema's name in lower case).
inline const QString SnapshotTableField = QStringLiteral("fd_table");

// All rows of the tables for the companies whose fd_code is not NULL, every fd_flag and every
// year, merged as a set: a row equal in every column to another appears once. Every column but the
// row id is kept. Company codes are compared as text. Tables must be statement tables of the
// schema (std::invalid_argument otherwise).
dataset::DataSet QueryStatementSnapshot(const QStringList &Tables, const QStringList &CompanyCodes);

// Queries the snapshot of Kind from Tables for the companies and saves it (SaveSnapshot), the
// earlier copy of that kind freed first; returns the number of rows. The rows of LaterCodes (the
// members of a group, whose figures only some chapters read) are left out of the file and join the
// loaded copy when a look-up first asks for one of those companies (TSnapshotCache).
int CacheSnapshot(TSnapshotKind Kind, const QStringList &Tables, const QStringList &CompanyCodes,
                  const QStringList &LaterCodes = {});

// Writes DBAll for the companies (the report driver passes the selected company alone), and
// DBMXAll beside it (CacheTableStatements), and returns the number of rows of DBAll. A server
// error or an unwritable file propagates; the earlier file then stays.
int CacheGroupStatements(const QStringList &CompanyCodes, bool Cumulative);

// Writes DBMXAll: the rows of the by-table snapshot's tables, and of ExtraTables (statement tables
// a report reads besides, such as the cumulative and budget tables of the budget reports), for the
// companies, each table's rows merged as a set and marked with the table's name in
// SnapshotTableField. Returns the number of rows. LaterCodes as in CacheSnapshot; their rows join
// table by table, each at the first look-up of one of them in that table.
int CacheTableStatements(const QStringList &CompanyCodes, bool Cumulative, const QStringList &ExtraTables = {},
                         const QStringList &LaterCodes = {});

// Writes DBYSAll likewise; in cumulative mode nothing is written (the earlier DBYSAll stays) and
// std::nullopt is returned.
std::optional<int> CacheGroupBudgets(const QStringList &CompanyCodes, bool Cumulative,
                                     const QStringList &LaterCodes = {});

// Stores Data as the snapshot file, replacing the earlier one. It needs the fields fd_code,
// fd_comcode and fd_date to be read by item. Given to keep, the rows are read from memory from
// then on (their index made at once), not loaded again from the file.
void SaveSnapshot(TSnapshotKind Kind, const dataset::DataSet &Data);
void SaveSnapshot(TSnapshotKind Kind, dataset::DataSet &&Data);

// The in-memory copy of the snapshot files. Look-ups are hash look-ups on (fd_code, fd_comcode,
// fd_date), and the table for DBMXAll, compared as text; of several rows of one key the first is
// read, a system row before an auxiliary ("A") one. The copy is reloaded at once after CacheGroup*/SaveSnapshot, and within 50 ms
// when the file was replaced by other means (its inode, size or time changed); write snapshots
// through SaveSnapshot. A look-up that finds no row for a company given to the snapshot for later
// (CacheSnapshot's LaterCodes) first adds the rows of all those companies to the loaded copy (of
// the table asked for, in DBMXAll), then looks again; the file keeps the rows written. A newer
// snapshot of the kind, or its file replaced by other means, forgets them. Not thread-safe: the GUI
// thread alone reads snapshots.
class TSnapshotCache {
    struct Entry;

public:
    TSnapshotCache();
    ~TSnapshotCache();
    TSnapshotCache(const TSnapshotCache &) = delete;
    TSnapshotCache &operator=(const TSnapshotCache &) = delete;

    // Field Column of the first row of the item, company and year, as a number: 0 when there is
    // no such row or the cell is empty or no number. A missing or unreadable file throws
    // dataset::FileError / FormatError; a column the snapshot lacks throws std::out_of_range.
    double Value(TSnapshotKind Kind, const QString &ItemCode, const QString &CompanyCode, const QString &Year,
                 const QString &Column);
    // The same, none where Value reads 0 for no row or an empty cell: the snapshot holds no figure.
    std::optional<double> Figure(TSnapshotKind Kind, const QString &ItemCode, const QString &CompanyCode,
                                 const QString &Year, const QString &Column);
    // Whether the snapshot of Kind has a row of the item, company and year, whatever its cells hold.
    bool HasRow(TSnapshotKind Kind, const QString &ItemCode, const QString &CompanyCode, const QString &Year);
    // Look-ups of many items of one company's year in a row (HasRow, and Figure's has_value in
    // Column), the loaded snapshot found once for all of them. Valid until the cache is next used
    // otherwise; same errors as Figure when made.
    class YearReader {
    public:
        bool HasRow(const QString &ItemCode) const;
        bool HasFigure(const QString &ItemCode) const;

    private:
        friend class TSnapshotCache;
        YearReader(const Entry &E, const QString &CompanyCode, const QString &Year, int Column);
        const Entry &m_entry;
        QString m_company, m_year;
        int m_column;
    };
    YearReader ReadYear(TSnapshotKind Kind, const QString &CompanyCode, const QString &Year, const QString &Column);
    // The same from DBMXAll, for the rows of Table (a statement table, any case): 0 also for a
    // table the snapshot does not hold.
    double TableValue(const QString &Table, const QString &ItemCode, const QString &CompanyCode, const QString &Year,
                      const QString &Column);

    // Whether the actual snapshot holds a figure other than 0 of the main statement Statement (its
    // place by MainStatementIndexOfCode: 0 the balance sheet, 1 the income statement, 2 the cash
    // flows) for the company in the period: whether that statement exists there, whatever figure
    // of it is missing. Learnt for every company and year of the loaded snapshot in one pass over
    // its rows when a period column is first asked for.
    bool StatementHolds(int Statement, const QString &CompanyCode, const QString &Year, const QString &Column);

    // Whether the snapshot of Kind holds the company's rows: it has a row of it, or the company's
    // rows join it when first asked for (same errors as Value). A snapshot is written with every
    // year of each company it names, so a company it holds is held whole.
    bool HoldsCompany(TSnapshotKind Kind, const QString &CompanyCode);

    // A number of the loaded copy of Kind, new whenever its rows change (loaded, adopted, or later
    // companies' rows joined): what is worked out of its rows alone holds while it stays the same.
    quint64 Serial(TSnapshotKind Kind);

    // The whole snapshot as loaded (same errors as Value): the rows written and those of later
    // companies joined so far.
    const dataset::DataSet &Data(TSnapshotKind Kind);

    // Companies whose rows in Tables join the snapshot of Kind, as now loaded, when first asked for.
    void AddLater(TSnapshotKind Kind, const QStringList &Tables, const QStringList &CompanyCodes);

    // Forget what is loaded; the next look-up reads the files again.
    void Invalidate();

    // Rows just written as the snapshot file of Kind (SaveSnapshot), kept as its loaded copy with
    // their index (IndexOf).
    void Adopt(TSnapshotKind Kind, dataset::DataSet &&Data, std::optional<TSnapshotIndex> &&Index);
    // The look-up index of a snapshot of Kind; none when Data cannot be read by item.
    static std::optional<TSnapshotIndex> IndexOf(TSnapshotKind Kind, const dataset::DataSet &Data);

    // Frees the loaded copy of Kind (a next look-up reads the file again), so that a new snapshot of
    // that kind is queried without the earlier one still held.
    void Release(TSnapshotKind Kind);

    // Number of file loads so far (for tests and measurements).
    quint64 LoadCount() const { return m_loads; }

private:
    struct Impl;
    Entry &entry(TSnapshotKind Kind);
    // Data indexed as the snapshot of Kind into E (FormatError when it cannot be read by item).
    void take(TSnapshotKind Kind, Entry &E, dataset::DataSet &&Data, std::optional<TSnapshotIndex> &&Index);
    // Adds the later companies' rows (of Table in DBMXAll) to E when Company is one of them and
    // they are not there yet; true when rows were looked for.
    bool joinLater(TSnapshotKind Kind, Entry &E, const QString &Company, const QString &Table);

    std::unique_ptr<Impl> d;
    quint64 m_loads = 0;
};

TSnapshotCache &snapshotCache();

// A row of an item of a company's year: its code (ItemCodeNumberOf), the period columns (bits in
// PeriodColumnNames' order) where it holds a value, 0 included, and its place in the snapshot's rows.
struct TSnapshotItemRow {
    int Code = -1;
    quint32 Values = 0;
    int Row = -1;
};

// What the actual snapshot's rows of a company's year hold, by main statement (the place
// MainStatementIndexOfCode gives an item code): the period columns (bits in PeriodColumnNames'
// order) with a figure other than 0, those with a row without one, and the marks (bits MarkOf
// gives) of the item codes it has a row of; with the items asked for, each row of an item code of
// six digits, in the order met.
struct TSnapshotPeriodMasks {
    std::array<quint32, 3> Figures{}, Blanks{};
    std::array<quint64, 3> Marks{};
    std::array<std::vector<TSnapshotItemRow>, 3> Items;
};

// One pass over the actual snapshot's rows for the period columns of Columns (bits): each row of a
// main statement counts in the masks Slot gives for its company and year (none: the row is passed
// over). Slot is asked again only when the company or the year changes from one row to the next.
// MarkOf, when given, names the bit (0..63, or -1 for none) a row's item code (its number,
// ItemCodeNumberOf) sets in Marks; WithItems notes each row in Items. False when the snapshot lacks
// a field the pass reads.
bool ScanSnapshotPeriods(quint32 Columns,
                         const std::function<TSnapshotPeriodMasks *(QStringView Company, QStringView Year)> &Slot,
                         int (*MarkOf)(int CodeNumber) = nullptr, bool WithItems = false);
