#pragma once

// Statement pre-processing of a report run: the summary rows the analyses need but imported
// statements often lack (net short-term investments, receivables, inventory and fixed assets,
// long-term investments, net profit, operating revenue, and selling expenses that take in the old
// operating-expense line).
//
// The rules run on a copy of the company's rows in memory, period after period, exactly as they
// would on the tables; the result goes into the run's statement snapshot only. The user's stored
// figures are never changed, so every run starts from the same figures and derives the same rows
// (also in cumulative mode, where the selling-expense rule has no marker of its own).

#include "dataset/dataset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One statement row as the rules see it.
struct TDerivedRow {
    QString Table;   // db_zich, db_lir or db_lirc
    QString Code;
    QString Name;
    QString Year;
    QString Company;
    QString Flag;
    bool Inserted = false;                        // derived for the run, not stored
    QHash<QString, std::optional<double>> Stored; // period column -> stored value (empty cell = none)
    QHash<QString, std::optional<double>> Values; // the same after the rules
};

class TStatementDerivation {
public:
    // Reads the rows the rules use (bound values only) for the company and the periods (year,
    // period column) and applies the rules for each period in order. Income rules use db_lirc in
    // cumulative mode, db_lir otherwise. Replaces what an earlier call prepared. EUnknownName for a
    // period column that is none of the system's; database errors propagate.
    void Prepare(const QString &Company, const QList<std::pair<QString, QString>> &Periods, bool Cumulative);

    // The rows the rules inserted or changed, in the order the tables would hold them.
    QList<const TDerivedRow *> ChangedRows() const;
    bool IsEmpty() const { return ChangedRows().isEmpty(); }

    // Writes the derived figures into a statement snapshot: changed cells on every row of the
    // item, company and year; inserted rows as auxiliary rows (fd_flag "A").
    void ApplyTo(dataset::DataSet &Snapshot) const;

    // What the derived figures add to a sum of Column over the rows of Table for the company and
    // year whose code is like one of the first Count patterns ("_" one character, "%" any run).
    double SumAdjustment(const QString &Table, const QString &Year, const QString &Company, const QString &Column,
                         const QStringList &Patterns, int Count) const;

    void Clear();

private:
    QList<TDerivedRow> m_rows;
};

// The derivation of the report being run (empty outside a run); the item frame reads it.
TStatementDerivation &runDerivation();

// SQL LIKE on item codes with "_" and "%", case-sensitive.
bool CodeMatchesPattern(const QString &Code, const QString &Pattern);
