#pragma once

// The gaps of many periods looked at once for a run of readers (a grid, a table, an export), with
// the items whose own row holds no figure: a run that reads such an item states no figure for it,
// nor for what is built on it, as it states none for a total without a figure.

#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "statements/amount.h"
#include "statements/statement_tables.h"
#include "statements/held_year.h"
#include "statements/total_holdings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace statements {

// The snapshot's pass over its periods, for the windows that tell which periods hold figures.
using ::ScanSnapshotPeriods;
using ::TSnapshotPeriodMasks;

class TPeriodGaps {
public:
    // Which periods (year, column) of the companies' statements in Tables hold a figure and which
    // hold a row without one: one plain statement per table (and per 200 companies), made when a
    // period of the table is first asked for. A period not read ahead is read alone.
    void ReadAhead(const QStringList &Tables, const QStringList &Companies,
                   const QList<std::pair<QString, QString>> &Periods);

    // Companies whose rows of the main statements (db_zich, db_lir, db_xianj) of every year the
    // actual snapshot holds as it was written for them, and which their cells read: which of their
    // periods hold a figure and which a row without one is learnt from those rows (a row counting for
    // the statement its item code names), all years and the three statements in one pass over them
    // when a column is first asked for, not read from the database. The snapshot must stay the one
    // written for them while this object is used.
    void TakeFromSnapshot(const QStringList &Companies);

    // Whether the statement holds a figure other than 0 in the period.
    bool HasFigures(const QString &Table, const QString &Company, const QString &Year, const QString &Column);

    // FindStatementGap of the period, asked only where the period holds a row without a figure, and
    // with the items of the statement's own rows that hold none (BlankCodes, their names among
    // Unfilled). Each period is looked at once.
    std::optional<TStatementGap> Find(const QString &Table, const QString &Company, const QString &Year,
                                      const QString &Column);

    // Whether the statement holds a figure of the item (its code, no property code) in the period: a row
    // of it with a value, a stored 0 included. The rows of a company's year are read once.
    bool ItemHasFigure(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                       const QString &Code);

    // Which items of the companies' statements in Tables have a figure in which period column, for
    // ItemHasFigure, read for all the years at once: one statement per table.
    void ReadFiguresAhead(const QStringList &Tables, const QStringList &Companies, const QStringList &Years);

    // Find, for a guard; the object must outlive it. The guard learns at once that a read of an item
    // meets no gap where it holds a figure (PeriodReads).
    TStatementGapGuard::Finder Finder();

private:
    // What tells at once, for a read of an item in the period, that it meets no gap there: a test of
    // the item's code, made once for the period; none where the period's gap must be found. Given for a
    // period of the snapshot, or one whose year's rows were read already, whose statement holds figures
    // and no row without one: there a read meets none where the item holds a figure or is none the
    // total rules sum or make up and no supplementary figure (only a total never stored, an item its
    // stored totals say is no 0, or a figure never entered could be a gap there).
    std::function<bool(const QString &Code)> PeriodReads(const QString &Table, const QString &Company,
                                                         const QString &Year, const QString &Column);
    std::function<bool(const QString &Code)> periodReads(const QString &Table, const QString &Company,
                                                         const QString &Year, const QString &Column);
    QHash<QString, std::function<bool(const QString &)>> m_periodReads; // by period: PeriodReads made
    // The numbers of the net lines (DerivedRowRules) of the statement (0 the balance sheet, 1 the
    // income statement) that a period holds only as derived while a member of their rule has no row
    // of its own: such a figure took the member as 0, and the reading says whether it is one, so no
    // read of it is told at once that it meets no gap.
    static QList<int> derivedOverRowless(int Statement, const std::function<bool(const QString &)> &HasRow,
                                         const std::function<bool(const QString &)> &OwnRow);

    struct Look {
        bool Figures = false;
        bool Blanks = false;
        // A total of either format has no row in the year: one of its own may never have been
        // stored over items all given.
        bool MaybeUnstored = false;
        bool TotalsKnown = false; // whether MaybeUnstored was learnt
    };
    struct Plan {
        QSet<QString> Companies, Years, Columns;
    };
    Look look(const QString &Table, const QString &Company, const QString &Year, const QString &Column);
    void read(const QString &Table, const QStringList &Companies, const QStringList &Years, const QStringList &Columns);
    // The rows of the years a grouped read learnt the company's year with, read whole at once.
    void readTotalsOf(const QString &Table, const QString &Company, const QString &Year, const QString &Column);
    // The rows of the companies' years, their Columns, whole: the periods' looks, the items'
    // figures and the totals each year has rows of.
    void readYears(const QString &Table, const QStringList &Companies, const QStringList &Years,
                   const QStringList &Columns);
    struct SnapshotYear;
    // The look of a period of a company TakeFromSnapshot named (none for another, or for a table or
    // column the snapshot does not hold), with its year's rows there (null: none).
    std::optional<Look> snapshotLook(const QString &Table, const QString &Company, const QString &Year,
                                     const QString &Column, SnapshotYear **Rows = nullptr);
    void learnFromSnapshot(quint32 Columns);
    // Whether the company's year (its rows there: Rows, null for none) holds a row of the item code
    // (RowAlone) or a value of it in Column, from the notes of the snapshot's pass; a code not of
    // six digits, or one of several rows, is looked up in the snapshot.
    static bool snapshotHolds(SnapshotYear *Rows, const QString &Company, const QString &Year, const QString &Column,
                              const QString &Code, bool RowAlone = false);
    // Gap with the supplementary figures of the period's statement never entered and the lines of
    // a reconciliation never filed (its year in Format; Figure: whether the period holds one of an
    // item code); none when it has nothing missing.
    static void withUnentered(std::optional<TStatementGap> &Gap, const QString &Table, const QString &Company,
                              const QString &Year, const QString &Column, StatementFormat Format,
                              const std::function<bool(const QString &)> &Figure);
    // The gap of a period without a row lacking a figure: its totals never stored over items all
    // given (looked for where MaybeUnstored) and the items without a row its stored totals say are no
    // 0, its items' rows and figures read from the snapshot's rows of its year (SnapshotRows) or else
    // from the database.
    std::optional<TStatementGap> storedRowsGap(const QString &Table, const QString &Company, const QString &Year,
                                               const QString &Column, SnapshotYear *SnapshotRows, bool MaybeUnstored);
    // The note of an item code in the snapshot's rows of a year (Statement: its main statement), null
    // for none; the notes are put in code order when first looked at.
    static const TSnapshotItemRow *snapshotItem(SnapshotYear *Rows, int Statement, int Number);
    // Whether the snapshot's rows of the year hold a row of the item of its own, not a derived one.
    static bool snapshotOwnRow(SnapshotYear *Rows, const QString &Company, const QString &Year, const QString &Column,
                               const QString &Code);
    // The companies met (and those of the snapshot), with Company, whose rows Read does not hold.
    QStringList unreadCompanies(const QSet<QString> &Read, const QString &Company) const;
    // The lines no item takes of the company's year of Table kept in Format (LinesNoItemTakes) with a
    // figure in the period column at Column, the rows without a code of every company met read at once.
    QList<TOwnLine> ownLines(const QString &Table, StatementKind Kind, StatementFormat Format, const QString &Company,
                             const QString &Year, qsizetype Column);
    // The year's own coded rows in printed order (ReadPrintedCodes), read at once with those of the
    // years of the companies whose rows without a code were read.
    PrintedCodes printed(const QString &Table, const QString &Company, const QString &Year);
    // The item codes the company has a row of in some year of Table, read at once for every company met.
    const QSet<QString> &reported(const QString &Table, const QString &Company);
    QHash<QString, QSet<QString>> m_uncodedRead;                // by table: the companies whose rows are read
    QHash<QString, UncodedRows> m_uncoded;                      // by table, company and year
    QHash<QString, PrintedCodes> m_printed;                     // the same (the year trimmed): the coded rows in printed order
    QHash<int, QHash<QString, bool>> m_noItem;                  // by kind and format: whether no item takes a name
    QHash<QString, QHash<QString, QSet<QString>>> m_reported;   // by table and company
    // The figure of an item in a period of the snapshot, read from the row its note names.
    static std::optional<Amount> snapshotFigure(SnapshotYear *Rows, const QString &Company, const QString &Year,
                                                const QString &Column, const QString &Code);
    const dataset::DataSet &yearRows(const QString &Table, const QString &Company, const QString &Year);

    QHash<QString, QList<Plan>> m_plans;                 // by table: what is read ahead when first asked
    QHash<QString, Look> m_looks;                        // by table, company, year and column
    QHash<QString, QList<int>> m_derivedOverRowless;     // by table, company and year: of its rows read
    QHash<QString, std::shared_ptr<const dataset::DataSet>> m_rows; // by table, company and year
    QHash<QString, QHash<QString, quint32>> m_figures;   // the same: by item, the period columns with a value
    QHash<QString, std::optional<TStatementGap>> m_gaps; // the same
    struct GroupedRead {
        QStringList Companies, Years, Columns;
    };
    QHash<QString, QList<GroupedRead>> m_grouped;        // by table: what a grouped read learnt
    QHash<QString, quint32> m_figuresRead;               // by table, company and year: the columns m_figures holds
    // The rows a year's figures were read from, for the values of its items.
    struct YearData {
        std::shared_ptr<const dataset::DataSet> Data;
        QList<int> Rows;         // the year's rows among Data's
        std::array<int, 19> Fields; // by period column: its field, -1 for one not read
        int Code = -1, Flag = -1;   // the fields of the item code and the flag
        QHash<int, int> RowOf;      // by item code's number, made when a value is first asked for
        bool Indexed = false;
        // The row an item's figure is read of (its own before a derived one), -1 for none.
        int rowOf(const QString &Item);
        // Its figure in the period column at ColumnAt.
        std::optional<Amount> figure(const QString &Item, qsizetype ColumnAt);
        // Whether its own line holds no number there.
        bool lineWithoutNumber(const QString &Item, qsizetype ColumnAt);
    };
    QHash<QString, YearData> m_yearData; // by table, company and year
    // The figure a report's pre-processing would derive of Code where the year has no row of it
    // (DerivedFigure), as the snapshot carries it.
    std::optional<Amount> derivedFigure(const QString &Table, const QString &YearKey, const QString &Code,
                                        qsizetype ColumnAt);
    QHash<QString, QList<QList<TemplateItem>>> m_templates; // by table: its formats' items, new first
    QHash<QString, QList<std::pair<QString, int>>> m_telling; // by table: the codes telling its formats apart
    QHash<QString, QHash<QString, StatementFormat>> m_tags; // by company and year: the format tagged
    QHash<QString, StatementFormat> m_formats;              // by table, company and year: the format read in
    QSet<QString> m_seen, m_tagged; // companies met, and those whose tags are read

    // What the snapshot's rows of a year of a company hold: for each main statement, the period
    // columns (bits in PeriodColumnNames' order) with a figure other than 0 and those with a row
    // without one, of the columns learnt so far.
    struct SnapshotYear {
        QString Year;
        TSnapshotPeriodMasks Masks;
        // Whether each statement's Items are in code order, a code of several rows once.
        std::array<bool, 3> Ordered{};
        // MayLackStoredTotal of each statement's Marks, once known (-1: not yet).
        std::array<signed char, 3> MaybeUnstored{-1, -1, -1};
        // derivedOverRowless of each statement, once known.
        std::array<std::optional<QList<int>>, 3> DerivedOverRowless;
    };
    // What the snapshot's pass noted of the companies' years in Columns, and the gaps found of their
    // periods: made of the loaded rows (Serial) alone, with the templates and the tags, so shared by
    // the finders over the same rows: a window shown again learns nothing afresh.
    struct SnapshotNotes {
        quint64 Serial = 0;
        quint32 Columns = 0;
        QSet<QString> Companies;
        QHash<QString, QList<SnapshotYear>> Years;              // by company
        QHash<QString, std::optional<TStatementGap>> Gaps;      // by table, company, year and column
    };
    static std::shared_ptr<SnapshotNotes> &lastNotes();
    QSet<QString> m_snapshotCompanies; // every one TakeFromSnapshot names
    std::shared_ptr<SnapshotNotes> m_notes;
};

// A finder that looks at one period as TPeriodGaps does, for a reader without a run's finder.
TStatementGapGuard::Finder BlankItemGapFinder();

} // namespace statements
