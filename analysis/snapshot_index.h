#pragma once

// The look-up of a statement snapshot's rows by item code, company and year (and, for the
// snapshot by table, the table): an open hash table of row numbers over the data set's own texts,
// a few bytes a row. Keys compare as text.

#include "dataset/dataset.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

struct TStatementRowsCheck;

class TSnapshotIndex {
public:
    TSnapshotIndex() = default;
    // Columns: code, company, year and (-1 when there is none) table. Of several rows of one
    // key the first is kept, a system row before an auxiliary one (fd_flag "A", FlagColumn).
    TSnapshotIndex(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn, int YearColumn, int TableColumn,
                   int FlagColumn);

    // The row of the key, -1 when there is none. Data must be the data set indexed, unchanged.
    int Find(const dataset::DataSet &Data, QStringView Code, QStringView Company, QStringView Year,
             QStringView Table = {}) const;

private:
    struct Key {
        QStringView Code, Company, Year, Table;
    };
    struct Columns {
        int Code = -1, Company = -1, Year = -1, Table = -1;
        bool TextKeys = true; // every key column a string column: read without copies
    };
    static Columns columnsOf(const dataset::DataSet &Data, int Code, int Company, int Year, int Table);
    static Key keyOf(const dataset::DataSet &Data, const Columns &C, int Row, std::vector<QString> &Scratch);
    static bool sameKey(const dataset::DataSet &Data, const Columns &C, int Row, const Key &K);
    // A slot holds a row + 1 in its low half and the top half of its key's hash in its high half
    // (0: empty). Rows of other keys are passed over by the hash, mostly without reading them.
    using Slot = std::uint64_t;
    static int rowIn(Slot S) { return int(std::uint32_t(S)) - 1; }
    static Slot slotFor(int Row, size_t Hash) { return (Slot(Hash >> 32) << 32) | Slot(std::uint32_t(Row + 1)); }
    // The slot of the key: the one holding a row of it, else the empty one where it would go.
    static size_t slotOf(const std::vector<Slot> &Slots, const dataset::DataSet &Data, const Columns &C, const Key &K,
                         size_t Hash);
    static size_t hashOf(const Key &K);

    friend TStatementRowsCheck CheckStatementRows(const dataset::DataSet &, int, int, int);

    Columns m_columns;
    std::vector<Slot> m_slots; // size a power of two
};

struct TStatementRowsCheck {
    // For each row, 1 when it equals in every column an earlier row of the same code, company
    // and year (all of them may be NULL), else 0.
    std::vector<std::uint8_t> Repeated;
    bool AnyRepeated = false;
    // When every row has its code, company and year and no two rows share them: the index of
    // the rows (no table column), as TSnapshotIndex builds it. Else none.
    std::optional<TSnapshotIndex> Index;
};

// Both from one pass over the rows: a large snapshot then reads its keys once.
TStatementRowsCheck CheckStatementRows(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn, int YearColumn);
