#pragma once

// The look-up of a statement snapshot's rows by item code, company and year (and, for the
// snapshot by table, the table): open hash tables of row numbers over the data set's own texts, a
// few bytes a row. A large snapshot is indexed on several threads, its keys split by hash into
// parts that are built side by side. Keys compare as text.

#include "dataset/dataset.h"

#include <QStringView>

#include <cstdint>
#include <vector>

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
    struct Part {
        std::vector<std::int32_t> Slots; // row + 1, 0 for an empty slot; size a power of two
    };
    static Key keyOf(const dataset::DataSet &Data, const Columns &C, int Row, std::vector<QString> &Scratch);
    // Never 0: that marks a row left out.
    static size_t hashOf(const Key &K);
    static bool sameKey(const dataset::DataSet &Data, const Columns &C, int Row, const Key &K);

    friend std::vector<std::uint8_t> RepeatedStatementRows(const dataset::DataSet &, int, int, int);
    // Calls Build(part, rows) for each part, on several threads for a large data set, with the
    // rows of the part's keys in row order; Hashes holds each row's key hash (0 for a row left
    // out: SkipNullKeys and a key column NULL).
    template <class F>
    static void forEachPart(const dataset::DataSet &Data, const Columns &C, bool SkipNullKeys, int PartBits,
                            std::vector<size_t> &Hashes, F &&Build);
    static int partBitsFor(int Rows);

    Columns m_columns;
    int m_partBits = 0; // the parts are told apart by this many of the hash's top bits
    std::vector<Part> m_parts;
};

// For each row of a statement snapshot, 1 when it equals in every column an earlier row of the
// same code, company and year (all of them may be NULL), else 0.
std::vector<std::uint8_t> RepeatedStatementRows(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn,
                                                int YearColumn);
