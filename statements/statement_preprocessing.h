#pragma once

// Statement pre-processing: the summary rows the analyses need but imported statements often lack
// (net short-term investments, receivables, inventory and fixed assets, long-term investments, net
// profit, operating revenue, and selling expenses that take in the old operating-expense line).
//
// The rules run on a copy of the company's rows in memory, period after period, exactly as they
// would on the tables; Store writes what they inserted or changed into the statement tables, the
// inserted rows as auxiliary rows (fd_flag 'A'), so every later reader sees the same figures as the
// report. A second run changes nothing: a derived row holds its value, and the selling-expense
// merge leaves a marker row (x00001) in the table it changed, in cumulative mode as well.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace appserver {
class Database;
}

// One statement row as the rules see it.
struct TDerivedRow {
    QString Table;   // db_zich, db_lir or db_lirc
    QString Code;
    QString Name;
    QString Year;
    QString Company;
    QString Flag;
    bool Inserted = false;                        // derived, not yet in the table
    QHash<QString, std::optional<double>> Stored; // period column -> stored value (empty cell = none)
    QHash<QString, std::optional<double>> Values; // the same after the rules
};

class TStatementDerivation {
public:
    // Reads the rows the rules use (bound values only) for the company and the periods (year,
    // period column) and applies the rules for each period in order. Income rules use db_lirc in
    // cumulative mode, db_lir otherwise. A summary row whose derived value is 0 is not inserted: a
    // missing row reads 0 as well, and a row would make an empty year look filled. Replaces what an
    // earlier call prepared. EUnknownName for a period column that is none of the system's; database
    // errors propagate.
    void Prepare(const QString &Company, const QList<std::pair<QString, QString>> &Periods, bool Cumulative);

    // The rows the rules inserted or changed, in the order the tables would hold them.
    QList<const TDerivedRow *> ChangedRows() const;
    bool IsEmpty() const { return ChangedRows().isEmpty(); }

    // The same on Db; in FollowOnly mode only the rows that are all auxiliary take the figures
    // their items make now: nothing is inserted, and the selling-expense merge is left to the
    // report run.
    void Prepare(appserver::Database &Db, const QString &Company, const QList<std::pair<QString, QString>> &Periods,
                 bool Cumulative, bool FollowOnly);

    // Writes the changed rows into the tables: inserted rows with fd_flag 'A' and their derived
    // cells, changed cells on every row of the item, company and year.
    void Store() const;
    // The same on Db, into OnlyTable alone when given.
    void Store(appserver::Database &Db, const QString &OnlyTable = {}) const;

    void Clear();

private:
    QList<TDerivedRow> m_rows;
};

// Derives and stores the rows for the company and periods in one transaction that holds the tables
// it reads against other writers, so two runs at once derive each row once. Returns how many rows
// were inserted or changed.
int DeriveStatementRows(const QString &Company, const QList<std::pair<QString, QString>> &Periods, bool Cumulative);

// After a write of the company's years in Table (db_zich, db_lir or db_lirc; any other table has no
// derived rows): the auxiliary rows that stand alone for their item take the figures their items
// make now, in every period. Nothing is inserted and no other row changes. On Db, inside the
// writer's unit of work, which holds Table. Returns how many rows changed.
int FollowDerivedRows(appserver::Database &Db, const QString &Company, const QString &Table, const QStringList &Years);

// The same on rows held in memory: Rows, the company's rows of Table for the years in table order
// (the codes of DerivationCodes(Table) at least), take the figures FollowDerivedRows would store.
void FollowDerivedRows(QList<TDerivedRow> &Rows, const QString &Table, const QStringList &Years);

// The item codes whose auxiliary rows FollowDerivedRows makes follow their items in Table; none for
// a table without derived rows.
QStringList FollowedDerivedCodes(const QString &Table);
// The item codes the rules of Table read and write; none for a table without derived rows.
QStringList DerivationCodes(const QString &Table);

// Every period the company's statements hold figures in: for each year of db_zich, db_lir or db_lirc,
// the period columns with a figure in one of them. Cumulative lists the columns of db_lirc, the
// other the columns of db_zich and db_lir.
QList<std::pair<QString, QString>> StatementPeriodsOf(const QString &Company, bool Cumulative);

// Derives and stores the rows of every period the company's statements hold, in both modes: what a
// report run would derive for any period, so a company loaded or imported whole reads the same in
// every module from the start. Returns how many rows were inserted or changed.
int DeriveAllStatementRows(const QString &Company);
