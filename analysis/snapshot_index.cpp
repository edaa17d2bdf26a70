#include "analysis/snapshot_index.h"

#include "platform/parallel.h"

#include <QHashFunctions>
#include <QVariant>

#include <span>
#include <unordered_map>

static_assert(sizeof(size_t) == 8, "the parts are told apart by the top bits of a 64-bit hash");

namespace {

// From this many rows on, an index is built in parts on several threads.
constexpr int kPartedRows = 100000;
constexpr int kPartBits = 6;
// Rows are hashed in this many slices, each on one thread at a time.
constexpr int kSlices = 64;

bool isTextColumn(const dataset::DataSet &Data, int Column)
{
    return Column < 0 || Data.field(Column).type == dataset::FieldType::String;
}

// Open addressing: at most two thirds full.
size_t tableSizeFor(size_t Rows)
{
    size_t size = 16;
    while (size < Rows + Rows / 2)
        size *= 2;
    return size;
}

bool sameRow(const dataset::DataSet &Data, int A, int B)
{
    for (int c = 0; c < Data.fieldCount(); ++c) {
        const bool nullA = Data.isNull(A, c);
        if (nullA != Data.isNull(B, c) || (!nullA && Data.value(A, c) != Data.value(B, c)))
            return false;
    }
    return true;
}

} // namespace

int TSnapshotIndex::partBitsFor(int Rows)
{
    return Rows >= kPartedRows ? kPartBits : 0;
}

template <class F>
void TSnapshotIndex::forEachPart(const dataset::DataSet &Data, const Columns &C, bool SkipNullKeys, int PartBits,
                                 std::vector<size_t> &Hashes, F &&Build)
{
    const int rows = Data.rowCount();
    const int parts = 1 << PartBits;
    const int slices = PartBits == 0 ? 1 : kSlices;
    const auto sliceBegin = [rows, slices](int Slice) { return int(qint64(rows) * Slice / slices); };
    const auto partOf = [PartBits](size_t Hash) { return PartBits == 0 ? 0 : int(Hash >> (64 - PartBits)); };

    Hashes.assign(size_t(rows), 0);
    // counts[slice][part]: rows of the slice in the part, then where the slice's rows of the part go
    std::vector<std::vector<int>> counts(size_t(slices), std::vector<int>(size_t(parts), 0));
    platform::ForEachSideBySide(slices, [&](int Slice) {
        std::vector<QString> scratch;
        std::vector<int> &count = counts[size_t(Slice)];
        for (int row = sliceBegin(Slice); row < sliceBegin(Slice + 1); ++row) {
            if (SkipNullKeys && (Data.isNull(row, C.Code) || Data.isNull(row, C.Company) || Data.isNull(row, C.Year)))
                continue;
            const size_t hash = hashOf(keyOf(Data, C, row, scratch));
            Hashes[size_t(row)] = hash;
            ++count[size_t(partOf(hash))];
        }
    });
    // Each part's rows together and in row order: slice after slice.
    std::vector<int> begin(size_t(parts) + 1, 0);
    for (int p = 0; p < parts; ++p) {
        int at = begin[size_t(p)];
        for (std::vector<int> &count : counts) {
            const int n = count[size_t(p)];
            count[size_t(p)] = at;
            at += n;
        }
        begin[size_t(p) + 1] = at;
    }
    std::vector<int> ordered(size_t(begin.back()));
    platform::ForEachSideBySide(slices, [&](int Slice) {
        std::vector<int> &at = counts[size_t(Slice)];
        for (int row = sliceBegin(Slice); row < sliceBegin(Slice + 1); ++row)
            if (const size_t hash = Hashes[size_t(row)])
                ordered[size_t(at[size_t(partOf(hash))]++)] = row;
    });
    platform::ForEachSideBySide(parts, [&](int p) {
        Build(p, std::span<const int>(ordered.data() + begin[size_t(p)], size_t(begin[size_t(p) + 1] - begin[size_t(p)])));
    });
}

TSnapshotIndex::TSnapshotIndex(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn, int YearColumn,
                               int TableColumn, int FlagColumn)
    : m_columns{CodeColumn, CompanyColumn, YearColumn, TableColumn,
                isTextColumn(Data, CodeColumn) && isTextColumn(Data, CompanyColumn) && isTextColumn(Data, YearColumn)
                    && isTextColumn(Data, TableColumn)}
    , m_partBits(partBitsFor(Data.rowCount()))
{
    m_parts.resize(size_t(1) << m_partBits);
    const auto auxiliary = [&](int Row) {
        return FlagColumn >= 0 && !Data.isNull(Row, FlagColumn) && Data.asString(Row, FlagColumn) == u"A";
    };
    std::vector<size_t> hashes;
    // Rows without a code, company or year are never asked for by item.
    forEachPart(Data, m_columns, true, m_partBits, hashes, [&](int Part, std::span<const int> Rows) {
        std::vector<std::int32_t> &slots = m_parts[size_t(Part)].Slots;
        slots.assign(tableSizeFor(Rows.size()), 0);
        const size_t mask = slots.size() - 1;
        std::vector<QString> scratch;
        for (const int row : Rows) {
            const Key key = keyOf(Data, m_columns, row, scratch);
            for (size_t slot = hashes[size_t(row)] & mask;; slot = (slot + 1) & mask) {
                std::int32_t &held = slots[slot];
                if (held == 0) {
                    held = row + 1;
                    break;
                }
                if (sameKey(Data, m_columns, held - 1, key)) {
                    if (auxiliary(held - 1) && !auxiliary(row))
                        held = row + 1;
                    break;
                }
            }
        }
    });
}

TSnapshotIndex::Key TSnapshotIndex::keyOf(const dataset::DataSet &Data, const Columns &C, int Row,
                                          std::vector<QString> &Scratch)
{
    if (C.TextKeys)
        return {Data.textView(Row, C.Code), Data.textView(Row, C.Company), Data.textView(Row, C.Year),
                C.Table < 0 ? QStringView() : Data.textView(Row, C.Table)};
    Scratch = {Data.asString(Row, C.Code), Data.asString(Row, C.Company), Data.asString(Row, C.Year),
               C.Table < 0 ? QString() : Data.asString(Row, C.Table)};
    return {Scratch[0], Scratch[1], Scratch[2], Scratch[3]};
}

size_t TSnapshotIndex::hashOf(const Key &K)
{
    const size_t hash = qHashMulti(0, K.Code, K.Company, K.Year, K.Table);
    return hash == 0 ? 1 : hash;
}

bool TSnapshotIndex::sameKey(const dataset::DataSet &Data, const Columns &C, int Row, const Key &K)
{
    std::vector<QString> scratch;
    const Key held = keyOf(Data, C, Row, scratch);
    return held.Code == K.Code && held.Company == K.Company && held.Year == K.Year && held.Table == K.Table;
}

int TSnapshotIndex::Find(const dataset::DataSet &Data, QStringView Code, QStringView Company, QStringView Year,
                         QStringView Table) const
{
    if (m_parts.empty())
        return -1;
    const Key key{Code, Company, Year, Table};
    const size_t hash = hashOf(key);
    const std::vector<std::int32_t> &slots = m_parts[m_partBits == 0 ? 0 : hash >> (64 - m_partBits)].Slots;
    const size_t mask = slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::int32_t held = slots[slot];
        if (held == 0)
            return -1;
        if (sameKey(Data, m_columns, held - 1, key))
            return held - 1;
    }
}

std::vector<std::uint8_t> RepeatedStatementRows(const dataset::DataSet &Data, int CodeColumn, int CompanyColumn,
                                                int YearColumn)
{
    const TSnapshotIndex::Columns columns{
        CodeColumn, CompanyColumn, YearColumn, -1,
        isTextColumn(Data, CodeColumn) && isTextColumn(Data, CompanyColumn) && isTextColumn(Data, YearColumn)};
    std::vector<std::uint8_t> repeated(size_t(Data.rowCount()), 0);
    std::vector<size_t> hashes;
    TSnapshotIndex::forEachPart(Data, columns, false, TSnapshotIndex::partBitsFor(Data.rowCount()), hashes,
                                [&](int, std::span<const int> Rows) {
        // The first row of each key; the other rows kept of a key that has several.
        std::vector<std::int32_t> slots(tableSizeFor(Rows.size()), 0);
        std::unordered_multimap<int, int> others;
        const size_t mask = slots.size() - 1;
        std::vector<QString> scratch;
        for (const int row : Rows) {
            const TSnapshotIndex::Key key = TSnapshotIndex::keyOf(Data, columns, row, scratch);
            for (size_t slot = hashes[size_t(row)] & mask;; slot = (slot + 1) & mask) {
                const std::int32_t held = slots[slot];
                if (held == 0) {
                    slots[slot] = row + 1;
                    break;
                }
                const int first = held - 1;
                if (!TSnapshotIndex::sameKey(Data, columns, first, key))
                    continue;
                bool same = sameRow(Data, first, row);
                for (auto [at, end] = others.equal_range(first); !same && at != end; ++at)
                    same = sameRow(Data, at->second, row);
                if (same)
                    repeated[size_t(row)] = 1;
                else
                    others.emplace(first, row);
                break;
            }
        }
    });
    return repeated;
}
