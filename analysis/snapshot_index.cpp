/*
 * Finds rows of a data set by item code, company, year and optional table, and marks rows that
 * repeat an earlier one. The constructor and CheckStatementRows fill their slots the same way:
 * keyOf reads a row's key, hashOf hashes it, and slotOf gives the slot to read or fill. A slot
 * holds only a row number and part of the hash, so a match is confirmed by reading the key back
 * from the data set. Moving or changing rows therefore makes an index useless.
 */
#include "analysis/snapshot_index.h"

#include <QHashFunctions>
#include <QVariant>

#include <unordered_map>

namespace {

bool isTextColumn(const dataset::DataSet &Data, int Column)
{
    return Column < 0 || Data.field(Column).type == dataset::FieldType::String;
}

// Open addressing: at most two thirds full.
size_t tableSizeFor(size_t Rows)
{
    // A power of two, so that slotOf can use a mask: 100 rows ask for 150 slots and get 256.
    // Having more slots than rows leaves an empty one to end every search.
    size_t size = 16;
    while (size < Rows + Rows / 2)
        size *= 2;
    return size;
}

bool sameRow(const dataset::DataSet &Data, int A, int B)
{
    for (int c = 0; c < Data.fieldCount(); ++c) {
        // NULL equals NULL here, but not an empty text or a zero.
        const bool nullA = Data.isNull(A, c);
        if (nullA != Data.isNull(B, c) || (!nullA && Data.value(A, c) != Data.value(B, c)))
            return false;
    }
    return true;
}

} // namespace

TSnapshotIndex::Columns TSnapshotIndex::columnsOf(const dataset::DataSet &Data, int Code, int Company, int Year, int Table)
{
    return {Code, Company, Year, Table,
            isTextColumn(Data, Code) && isTextColumn(Data, Company) && isTextColumn(Data, Year) && isTextColumn(Data, Table)};
}

TSnapshotIndex::TSnapshotIndex(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn, int YearColumn,
                               int TableColumn, int FlagColumn)
    : m_columns(columnsOf(Data, CodeColumn, CompanyColumn, YearColumn, TableColumn))
{
    const auto auxiliary = [&](int Row) {
        return FlagColumn >= 0 && !Data.isNull(Row, FlagColumn) && Data.asString(Row, FlagColumn) == u"A";
    };
    m_slots.assign(tableSizeFor(size_t(Data.rowCount())), 0);
    std::vector<QString> scratch;
    for (int row = 0; row < Data.rowCount(); ++row) {
        // Rows without a code, company or year are never asked for by item.
        if (Data.isNull(row, CodeColumn) || Data.isNull(row, CompanyColumn) || Data.isNull(row, YearColumn))
            continue;
        const Key key = keyOf(Data, m_columns, row, scratch);
        const size_t hash = hashOf(key);
        Slot &held = m_slots[slotOf(m_slots, Data, m_columns, key, hash)];
        // A NULL flag or no flag column counts as a system row. For a key with rows flagged A, 1,
        // 1 the second takes the slot from the first and the third changes nothing.
        if (held == 0 || (auxiliary(rowIn(held)) && !auxiliary(row)))
            held = slotFor(row, hash);
    }
}

TSnapshotIndex::Key TSnapshotIndex::keyOf(const dataset::DataSet &Data, const Columns &C, int Row,
                                          std::vector<QString> &Scratch)
{
    if (C.TextKeys)
        return {Data.textView(Row, C.Code), Data.textView(Row, C.Company), Data.textView(Row, C.Year),
                C.Table < 0 ? QStringView() : Data.textView(Row, C.Table)};
    // The key's views point into Scratch, so the next call with the same vector ends the use of
    // this key.
    Scratch = {Data.asString(Row, C.Code), Data.asString(Row, C.Company), Data.asString(Row, C.Year),
               C.Table < 0 ? QString() : Data.asString(Row, C.Table)};
    return {Scratch[0], Scratch[1], Scratch[2], Scratch[3]};
}

size_t TSnapshotIndex::hashOf(const Key &K)
{
    return qHashMulti(0, K.Code, K.Company, K.Year, K.Table);
}

bool TSnapshotIndex::sameKey(const dataset::DataSet &Data, const Columns &C, int Row, const Key &K)
{
    // A vector of its own, since K may consist of views into the caller's scratch.
    std::vector<QString> scratch;
    const Key held = keyOf(Data, C, Row, scratch);
    return held.Code == K.Code && held.Company == K.Company && held.Year == K.Year && held.Table == K.Table;
}

size_t TSnapshotIndex::slotOf(const std::vector<Slot> &Slots, const dataset::DataSet &Data, const Columns &C, const Key &K,
                              size_t Hash)
{
    const size_t mask = Slots.size() - 1;
    const Slot tag = Slot(Hash >> 32) << 32;
    size_t slot = Hash & mask;
    // Steps on slot by slot and wraps round, from 15 to 0 in a table of 16. Slots are never
    // emptied, so the first 0 met means the key is absent.
    for (; Slots[slot] != 0; slot = (slot + 1) & mask)
        if ((Slots[slot] & ~Slot(0xffffffffu)) == tag && sameKey(Data, C, rowIn(Slots[slot]), K))
            break;
    return slot;
}

int TSnapshotIndex::Find(const dataset::DataSet &Data, QStringView Code, QStringView Company, QStringView Year,
                         QStringView Table) const
{
    // A default-made index has no slots for slotOf to read. Below, a missing key ends at an empty
    // slot, 0, which rowIn turns into -1.
    if (m_slots.empty())
        return -1;
    const Key key{Code, Company, Year, Table};
    return rowIn(m_slots[slotOf(m_slots, Data, m_columns, key, hashOf(key))]);
}

TStatementRowsCheck CheckStatementRows(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn, int YearColumn)
{
    const TSnapshotIndex::Columns columns = TSnapshotIndex::columnsOf(Data, CodeColumn, CompanyColumn, YearColumn, -1);
    TStatementRowsCheck check;
    check.Repeated.assign(size_t(Data.rowCount()), 0);
    // The first row of each key; the other rows kept of a key that has several.
    std::vector<TSnapshotIndex::Slot> slots(tableSizeFor(size_t(Data.rowCount())), 0);
    // Keyed by the first row's number. If rows 0 and 1 share a key but differ, 1 is stored under
    // 0; row 2 of that key is then compared with 0 and, if need be, with 1.
    std::unordered_multimap<int, int> others;
    bool keyShared = false, keyMissing = false;
    std::vector<QString> scratch;
    for (int row = 0; row < Data.rowCount(); ++row) {
        // A row with a NULL in its key still takes a slot, since it too can be repeated.
        keyMissing = keyMissing || Data.isNull(row, CodeColumn) || Data.isNull(row, CompanyColumn)
                     || Data.isNull(row, YearColumn);
        const TSnapshotIndex::Key key = TSnapshotIndex::keyOf(Data, columns, row, scratch);
        const size_t hash = TSnapshotIndex::hashOf(key);
        TSnapshotIndex::Slot &held = slots[TSnapshotIndex::slotOf(slots, Data, columns, key, hash)];
        if (held == 0) {
            held = TSnapshotIndex::slotFor(row, hash);
            continue;
        }
        keyShared = true;
        const int first = TSnapshotIndex::rowIn(held);
        bool same = sameRow(Data, first, row);
        for (auto [at, end] = others.equal_range(first); !same && at != end; ++at)
            same = sameRow(Data, at->second, row);
        if (same) {
            check.Repeated[size_t(row)] = 1;
            check.AnyRepeated = true;
        } else {
            others.emplace(first, row);
        }
    }
    // The constructor leaves out rows with a NULL in the key and prefers a system row among
    // several, which this pass does not. Only when neither case arises do its slots serve as the
    // index.
    if (!keyShared && !keyMissing) {
        TSnapshotIndex index;
        index.m_columns = columns;
        index.m_slots = std::move(slots);
        check.Index = std::move(index);
    }
    return check;
}
