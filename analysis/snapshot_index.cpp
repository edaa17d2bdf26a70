#include "analysis/snapshot_index.h"

#include <QHashFunctions>

namespace {

bool isTextColumn(const dataset::DataSet &Data, int Column)
{
    return Column < 0 || Data.field(Column).type == dataset::FieldType::String;
}

} // namespace

TSnapshotIndex::TSnapshotIndex(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn, int YearColumn,
                               int TableColumn, int FlagColumn)
    : m_code(CodeColumn)
    , m_company(CompanyColumn)
    , m_year(YearColumn)
    , m_table(TableColumn)
    , m_textKeys(isTextColumn(Data, CodeColumn) && isTextColumn(Data, CompanyColumn) && isTextColumn(Data, YearColumn)
                 && isTextColumn(Data, TableColumn))
{
    const int rows = Data.rowCount();
    size_t size = 16;
    while (size < size_t(rows) + size_t(rows) / 2)
        size *= 2;
    m_slots.assign(size, 0);
    const size_t mask = size - 1;
    const auto auxiliary = [&](int Row) {
        return FlagColumn >= 0 && !Data.isNull(Row, FlagColumn) && Data.asString(Row, FlagColumn) == u"A";
    };
    std::vector<QString> scratch;
    for (int row = 0; row < rows; ++row) {
        // Rows without a code, company or year are never asked for by item.
        if (Data.isNull(row, m_code) || Data.isNull(row, m_company) || Data.isNull(row, m_year))
            continue;
        const Key key = keyOf(Data, row, scratch);
        for (size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
            std::int32_t &held = m_slots[slot];
            if (held == 0) {
                held = row + 1;
                break;
            }
            if (sameKey(Data, held - 1, key)) {
                if (auxiliary(held - 1) && !auxiliary(row))
                    held = row + 1;
                break;
            }
        }
    }
}

TSnapshotIndex::Key TSnapshotIndex::keyOf(const dataset::DataSet &Data, int Row, std::vector<QString> &Scratch) const
{
    if (m_textKeys)
        return {Data.textView(Row, m_code), Data.textView(Row, m_company), Data.textView(Row, m_year),
                m_table < 0 ? QStringView() : Data.textView(Row, m_table)};
    Scratch = {Data.asString(Row, m_code), Data.asString(Row, m_company), Data.asString(Row, m_year),
               m_table < 0 ? QString() : Data.asString(Row, m_table)};
    return {Scratch[0], Scratch[1], Scratch[2], Scratch[3]};
}

size_t TSnapshotIndex::hashOf(const Key &K)
{
    return qHashMulti(0, K.Code, K.Company, K.Year, K.Table);
}

bool TSnapshotIndex::sameKey(const dataset::DataSet &Data, int Row, const Key &K) const
{
    std::vector<QString> scratch;
    const Key held = keyOf(Data, Row, scratch);
    return held.Code == K.Code && held.Company == K.Company && held.Year == K.Year && held.Table == K.Table;
}

int TSnapshotIndex::Find(const dataset::DataSet &Data, QStringView Code, QStringView Company, QStringView Year,
                         QStringView Table) const
{
    if (m_slots.empty())
        return -1;
    const Key key{Code, Company, Year, Table};
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
        const std::int32_t held = m_slots[slot];
        if (held == 0)
            return -1;
        if (sameKey(Data, held - 1, key))
            return held - 1;
    }
}
