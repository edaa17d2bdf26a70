#include "dataset/column.h"
#include "platform/mechanisms.h"

#include <QStringDecoder>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <mutex>

namespace dataset::detail {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMappedBlock = std::size_t(256) << 10;
constexpr std::size_t kHugePagedBlock = 16 * kHugePage;

void checkCharsRoom(const Column &c, qsizetype more)
{
    if (qint64(c.chars.size()) + more > qint64(std::numeric_limits<quint32>::max()))
        throw std::length_error("too much text in one data set column");
}

// The text just put at the end of the buffer: when it repeats the row before or a text written
// lately, the cell points at those characters and the end is given back.
void shareIfRepeated(Column &c, Column::Text &t)
{
    if (t.size == 0 || !platform::mechanisms().shared)
        return;
    const char16_t *chars = c.chars.data();
    const auto same = [chars, &t](const Column::Text &o) {
        return o.size == t.size && std::memcmp(chars + o.start, chars + t.start, t.size * sizeof(char16_t)) == 0;
    };
    const auto share = [&c, &t](const Column::Text &o) {
        c.chars.resize(t.start);
        t = o;
    };
    // Rows of one company, year or item mostly follow each other.
    const size_t n = c.text.size();
    if (n >= 2 && same(c.text[n - 2]))
        return share(c.text[n - 2]);
    if (!c.recent.slots) {
        if (n < 64) // small data sets go without
            return;
        c.recent.slots = std::make_unique<Column::Text[]>(Column::RecentTexts::kSlots);
    }
    Column::Text &slot =
        c.recent.slots[qHash(QStringView(chars + t.start, t.size)) & (Column::RecentTexts::kSlots - 1)];
    if (same(slot))
        return share(slot);
    slot = t;
}

void appendText(Column &c, QStringView s)
{
    checkCharsRoom(c, s.size());
    const quint32 start = quint32(c.chars.size());
    // resize and copy: insert() would construct the characters one by one through the allocator
    c.chars.resize(size_t(start) + size_t(s.size()));
    if (!s.isEmpty())
        std::memcpy(c.chars.data() + start, s.utf16(), size_t(s.size()) * sizeof(char16_t));
    c.text.push_back({start, quint32(s.size())});
    shareIfRepeated(c, c.text.back());
}

// Rewritten or removed texts leave holes; once they are most of the buffer, close them. Texts
// shared by several cells stay shared.
void compactIfWasteful(Column &c)
{
    if (c.unusedChars < 4096 || c.unusedChars * 2 < qint64(c.chars.size()))
        return;
    decltype(c.chars) chars;
    chars.reserve(size_t(std::max<qint64>(0, qint64(c.chars.size()) - c.unusedChars)));
    std::unordered_map<quint64, quint32> moved; // old start and size -> new start
    for (Column::Text &t : c.text) {
        if (t.size == 0) {
            t.start = quint32(chars.size());
            continue;
        }
        const auto [at, added] = moved.try_emplace((quint64(t.start) << 32) | t.size, quint32(chars.size()));
        if (added)
            chars.insert(chars.end(), c.chars.begin() + t.start, c.chars.begin() + t.start + t.size);
        t.start = at->second;
    }
    c.chars.swap(chars);
    c.unusedChars = 0;
    c.recent.slots.reset(); // they pointed into the old buffer
}

int compareReals(double a, double b)
{
    // NaN above every number, so that sorting sees a strict weak order.
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb)
        return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

template <class T>
int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

void checkTextSize(qsizetype n)
{
    if (n > std::numeric_limits<qint32>::max())
        throw std::length_error("text too long for a data set cell");
}

} // namespace

namespace {

// How a block of this many bytes is held: from the heap, mapped on its own, or mapped in whole
// huge pages (the kernel backs only aligned 2 MB ranges by huge pages).
enum class BlockKind { Heap, Mapped, HugePaged };

BlockKind blockKind(std::size_t bytes)
{
    if (bytes >= platform::mechanisms().hugeFrom && platform::mechanisms().huge)
        return BlockKind::HugePaged;
    if (bytes < kMappedBlock || !platform::mechanisms().mapped)
        return BlockKind::Heap;
    return BlockKind::Mapped;
}

std::size_t roundedUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

} // namespace

// Blocks from 256 KB on are mapped on their own and given back to the system when freed: from
// the heap, the blocks of one snapshot (its readers' among them) stayed held after it was freed
// and the next one came on top. Huge pages only for the large blocks: a huge page is taken whole
// at its first touch, and the many smaller blocks of a snapshot's readers would each hold a partly
// used one.
namespace {
std::mutex s_kindsLock;
std::unordered_map<void *, BlockKind> s_kinds; // blocks as allocated, while the switches change
void *allocateColumnBlock2(std::size_t bytes);
}
void *allocateColumnBlock(std::size_t bytes)
{
    void *p = allocateColumnBlock2(bytes);
    if (bytes >= kMappedBlock) {
        std::lock_guard<std::mutex> g(s_kindsLock);
        s_kinds[p] = blockKind(bytes);
    }
    return p;
}
namespace {
void *allocateColumnBlock2(std::size_t bytes)
{
    const BlockKind kind = blockKind(bytes);
    if (kind == BlockKind::Heap)
        return ::operator new(bytes);
    if (kind == BlockKind::Mapped) {
        void *p = ::mmap(nullptr, roundedUp(bytes, kPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    const std::size_t rounded = roundedUp(bytes, kHugePage);
    void *mapped = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundedUp(at, kHugePage);
    if (aligned > at)
        ::munmap(mapped, aligned - at);
    if (const std::size_t tail = at + kHugePage - aligned)
        ::munmap(reinterpret_cast<void *>(aligned + rounded), tail);
    void *p = reinterpret_cast<void *>(aligned);
    ::madvise(p, rounded, MADV_HUGEPAGE); // advice only: without it the block still works
    return p;
}
}

void freeColumnBlock(void *p, std::size_t bytes) noexcept
{
    BlockKind kind = blockKind(bytes);
    if (bytes >= kMappedBlock) {
        std::lock_guard<std::mutex> g(s_kindsLock);
        auto it = s_kinds.find(p);
        if (it != s_kinds.end()) { kind = it->second; s_kinds.erase(it); }
    }
    switch (kind) {
    case BlockKind::Heap: ::operator delete(p); break;
    case BlockKind::Mapped: ::munmap(p, roundedUp(bytes, kPage)); break;
    case BlockKind::HugePaged: ::munmap(p, roundedUp(bytes, kHugePage)); break;
    }
}

void pushText(Column &c, QStringView text)
{
    checkTextSize(text.size());
    appendText(c, text);
    c.nulls.push_back(false);
}

void pushUtf8(Column &c, const char *text, qsizetype bytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    char16_t *out = beginText(c, bytes);
    qsizetype ascii = 0;
    while (ascii < bytes && static_cast<unsigned char>(text[ascii]) < 0x80) {
        out[ascii] = char16_t(text[ascii]);
        ++ascii;
    }
    char16_t *end = out + ascii;
    if (ascii < bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        end = reinterpret_cast<char16_t *>(
            decoder.appendToBuffer(reinterpret_cast<QChar *>(end), QByteArrayView(text + ascii, bytes - ascii)));
    }
    finishText(c, end);
    c.nulls.push_back(false);
}

void pushNull(Column &c, FieldType type)
{
    c.nulls.push_back(true);
    switch (type) {
    case FieldType::String: c.text.push_back({quint32(c.chars.size()), 0}); break;
    case FieldType::Blob: c.bytes.emplace_back(); break;
    case FieldType::Float: c.reals.push_back(0); break;
    default: c.ints.push_back(0); break;
    }
}

void pushCell(Column &c, FieldType type, Cell &&cell)
{
    if (type == FieldType::String)
        checkTextSize(cell.s.size());
    c.nulls.push_back(cell.null);
    switch (type) {
    case FieldType::String:
        appendText(c, cell.s);
        break;
    case FieldType::Blob: c.bytes.push_back(std::move(cell.b)); break;
    case FieldType::Float: c.reals.push_back(cell.d); break;
    default: c.ints.push_back(cell.i); break;
    }
}

void storeCell(Column &c, FieldType type, int row, Cell &&cell)
{
    switch (type) {
    case FieldType::String: {
        checkTextSize(cell.s.size());
        // Never over the old characters: other cells may share them.
        c.unusedChars += c.text[row].size;
        const qsizetype n = cell.s.size();
        checkCharsRoom(c, n);
        const quint32 start = quint32(c.chars.size());
        if (n > 0) {
            c.chars.resize(size_t(start) + size_t(n));
            std::memcpy(c.chars.data() + start, cell.s.utf16(), size_t(n) * sizeof(char16_t));
        }
        c.text[row] = {start, quint32(n)};
        compactIfWasteful(c);
        break;
    }
    case FieldType::Blob: c.bytes[row] = std::move(cell.b); break;
    case FieldType::Float: c.reals[row] = cell.d; break;
    default: c.ints[row] = cell.i; break;
    }
    c.nulls[row] = cell.null;
}

void appendColumn(Column &to, FieldType type, Column &&from)
{
    to.nulls.insert(to.nulls.end(), from.nulls.begin(), from.nulls.end());
    switch (type) {
    case FieldType::String: {
        checkCharsRoom(to, qsizetype(from.chars.size()));
        const quint32 shift = quint32(to.chars.size());
        to.chars.resize(to.chars.size() + from.chars.size());
        if (!from.chars.empty())
            std::memcpy(to.chars.data() + shift, from.chars.data(), from.chars.size() * sizeof(char16_t));
        to.text.reserve(to.text.size() + from.text.size());
        for (const Column::Text &t : from.text)
            to.text.push_back({t.start + shift, t.size});
        to.unusedChars += from.unusedChars;
        break;
    }
    case FieldType::Blob:
        to.bytes.insert(to.bytes.end(), std::make_move_iterator(from.bytes.begin()),
                        std::make_move_iterator(from.bytes.end()));
        break;
    default:
        withRowStorage(type, [](auto &a, const auto &b) { a.insert(a.end(), b.begin(), b.end()); }, to, from);
    }
    from = Column{};
}

Cell cellAt(const Column &c, FieldType type, int row)
{
    Cell cell;
    if (c.nulls[row])
        return cell;
    cell.null = false;
    switch (type) {
    case FieldType::String: cell.s = textAt(c, row).toString(); break;
    case FieldType::Blob: cell.b = c.bytes[row]; break;
    case FieldType::Float: cell.d = c.reals[row]; break;
    default: cell.i = c.ints[row]; break;
    }
    return cell;
}

void eraseRow(Column &c, FieldType type, int row)
{
    if (type == FieldType::String)
        c.unusedChars += c.text[row].size;
    c.nulls.erase(c.nulls.begin() + row);
    withRowStorage(type, [row](auto &v) { v.erase(v.begin() + row); }, c);
    if (type == FieldType::String)
        compactIfWasteful(c);
}

void moveRow(Column &c, FieldType type, int from, int to)
{
    // A text cell moves as its slot; its characters stay where they are.
    const auto move = [from, to](auto &v) {
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else if (to < from)
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    move(c.nulls);
    withRowStorage(type, move, c);
}

char16_t *beginText(Column &c, qsizetype maxChars)
{
    checkTextSize(maxChars);
    checkCharsRoom(c, maxChars);
    const quint32 start = quint32(c.chars.size());
    c.chars.resize(size_t(start) + size_t(maxChars));
    c.text.push_back({start, 0});
    return c.chars.data() + start;
}

void finishText(Column &c, const char16_t *end)
{
    Column::Text &t = c.text.back();
    t.size = quint32(end - (c.chars.data() + t.start));
    c.chars.resize(size_t(t.start) + t.size);
    shareIfRepeated(c, t);
}

Column selectRows(const Column &src, FieldType type, const QList<int> &rows)
{
    Column out;
    out.nulls.reserve(rows.size());
    for (int row : rows)
        out.nulls.push_back(src.nulls[row]);
    if (type == FieldType::String) {
        out.text.reserve(rows.size());
        for (int row : rows)
            appendText(out, textAt(src, row));
        return out;
    }
    withRowStorage(type, [&rows](const auto &from, auto &to) {
        to.reserve(rows.size());
        for (int row : rows)
            to.push_back(from[row]);
    }, src, out);
    return out;
}

int compareCells(const Column &c, FieldType type, int a, int b)
{
    const bool na = c.nulls[a], nb = c.nulls[b];
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (type) {
    case FieldType::String: return compareCodePoints(textAt(c, a), textAt(c, b));
    case FieldType::Blob: return compareValues(c.bytes[a], c.bytes[b]);
    case FieldType::Float: return compareReals(c.reals[a], c.reals[b]);
    default: return compareValues(c.ints[a], c.ints[b]);
    }
}

bool sameCell(const Column &x, const Column &y, FieldType type, int row)
{
    if (x.nulls[row] != y.nulls[row])
        return false;
    if (x.nulls[row])
        return true;
    switch (type) {
    case FieldType::String: return textAt(x, row) == textAt(y, row);
    case FieldType::Blob: return x.bytes[row] == y.bytes[row];
    case FieldType::Float: return compareReals(x.reals[row], y.reals[row]) == 0;
    default: return x.ints[row] == y.ints[row];
    }
}

} // namespace dataset::detail
