#pragma once

// The look-up of a statement snapshot's rows by item code, company and year (and, for the
// snapshot by table, the table): an open hash table of row numbers over the data set's own
// texts, a few bytes a row, built in one pass. Keys compare as text.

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
    Key keyOf(const dataset::DataSet &Data, int Row, std::vector<QString> &Scratch) const;
    static size_t hashOf(const Key &K);
    bool sameKey(const dataset::DataSet &Data, int Row, const Key &K) const;

    int m_code = -1, m_company = -1, m_year = -1, m_table = -1;
    bool m_textKeys = true;          // every key column a string column: read without copies
    std::vector<std::int32_t> m_slots; // row + 1, 0 for an empty slot; size a power of two
};
