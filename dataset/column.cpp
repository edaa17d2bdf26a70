#include "dataset/column.h"

#include <QStringDecoder>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace dataset::detail {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

void appendText(Column &c, QStringView s)
{
    const qint64 start = qint64(c.chars.size());
    // resize and copy: insert() would construct the characters one by one through the allocator
    c.chars.resize(size_t(start + s.size()));
    if (!s.isEmpty())
        std::memcpy(c.chars.data() + start, s.utf16(), size_t(s.size()) * sizeof(char16_t));
    c.text.push_back({start, qint32(s.size())});
}

// Rewritten or removed texts leave holes; once they are most of the buffer, close them.
void compactIfWasteful(Column &c)
{
    if (c.unusedChars < 4096 || c.unusedChars * 2 < qint64(c.chars.size()))
        return;
    decltype(c.chars) chars;
    chars.reserve(c.chars.size() - size_t(c.unusedChars));
    for (Column::Text &t : c.text) {
        const qint64 start = qint64(chars.size());
        chars.insert(chars.end(), c.chars.begin() + t.start, c.chars.begin() + t.start + t.size);
        t.start = start;
    }
    c.chars.swap(chars);
    c.unusedChars = 0;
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

void *allocateColumnBlock(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(bytes);
    // Whole huge pages, aligned to them: the kernel backs only aligned 2 MB ranges by huge pages.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *p = std::aligned_alloc(kHugePage, rounded);
    if (!p)
        throw std::bad_alloc();
    ::madvise(p, rounded, MADV_HUGEPAGE); // advice only: without it the block still works
    return p;
}

void freeColumnBlock(void *p, std::size_t bytes) noexcept
{
    if (bytes < kHugePage)
        ::operator delete(p);
    else
        std::free(p);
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
    case FieldType::String: c.text.push_back({qint64(c.chars.size()), 0}); break;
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
        Column::Text &t = c.text[row];
        const qint32 n = qint32(cell.s.size());
        if (n <= t.size) {
            // Fits where the old text was.
            if (n > 0) // an empty buffer has no address to copy to
                std::memcpy(c.chars.data() + t.start, cell.s.utf16(), size_t(n) * sizeof(char16_t));
            c.unusedChars += t.size - n;
            t.size = n;
        } else {
            c.unusedChars += t.size;
            const qint64 start = qint64(c.chars.size());
            c.chars.insert(c.chars.end(), cell.s.utf16(), cell.s.utf16() + n);
            c.text[row] = {start, n};
        }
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
        const qint64 shift = qint64(to.chars.size());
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
    const qint64 start = qint64(c.chars.size());
    c.chars.resize(size_t(start + maxChars));
    c.text.push_back({start, 0});
    return c.chars.data() + start;
}

void finishText(Column &c, const char16_t *end)
{
    Column::Text &t = c.text.back();
    t.size = qint32(end - (c.chars.data() + t.start));
    c.chars.resize(size_t(t.start + t.size));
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
