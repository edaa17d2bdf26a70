/*
 * Stores, moves and compares the cells of a single data set field. Each row has a null flag and a
 * cell in the vector for the field's type; a text cell is only a start and a size into the
 * character buffer `chars`. New text goes to the end of that buffer and is given back if it
 * repeats a text found nearby. Rewriting or erasing a cell just counts its characters as unused,
 * until compactIfWasteful rebuilds the buffer. Row numbers are not checked here, so callers must
 * do that first.
 */
#include "dataset/column.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace dataset::detail {

namespace {

// Cell starts are 32-bit, so the buffer may hold at most 4294967295 code units. The whole new text
// is counted, even if sharing gives it back afterwards.
void checkCharsRoom(const Column &c, qsizetype more)
{
    if (qint64(c.chars.size()) + more > qint64(std::numeric_limits<quint32>::max()))
        throw std::length_error("too much text in one data set column");
}

// The text just put at the end of the buffer, cell t pointing at it: when it repeats the cell
// above (Above) or a text written lately, t points at those characters and the end is given back.
// Rows: the cells of the column so far, t's among them.
void shareIfRepeated(Column &c, Column::Text &t, const Column::Text *Above, size_t Rows)
{
    if (t.size == 0)
        return;
    const char16_t *chars = c.chars.data();
    const auto same = [chars, &t](const Column::Text &o) {
        return o.size == t.size && std::memcmp(chars + o.start, chars + t.start, t.size * sizeof(char16_t)) == 0;
    };
    // Cutting the buffer at t.start is right only while t's text is the last thing in it; anything
    // stored behind it would be lost.
    const auto share = [&c, &t](const Column::Text &o) {
        c.chars.resize(t.start);
        t = o;
    };
    // Rows of one company, year or item mostly follow each other.
    if (Above && same(*Above))
        return share(*Above);
    if (!c.recent.slots) {
        if (Rows < 64) // small data sets go without
            return;
        c.recent.slots = std::make_unique<Column::Text[]>(Column::RecentTexts::kSlots);
    }
    // The mask works because kSlots is a power of two. When another text holds the slot, the
    // comparison fails and the newer text takes its place; the only cost is that a later repeat of
    // the older one may be stored again.
    Column::Text &slot =
        c.recent.slots[qHash(QStringView(chars + t.start, t.size)) & (Column::RecentTexts::kSlots - 1)];
    // Fresh slots are zeroed by make_unique, so their size 0 cannot match the non-empty t.
    if (same(slot))
        return share(slot);
    slot = t;
}

// The last cell of c and the one above it.
void shareLastIfRepeated(Column &c)
{
    const size_t n = c.text.size();
    shareIfRepeated(c, c.text.back(), n >= 2 ? &c.text[n - 2] : nullptr, n);
}

// Leaves c.nulls to the caller. s must not point into c.chars, since the resize may move that
// buffer before the copy reads s.
void appendText(Column &c, QStringView s)
{
    checkCharsRoom(c, s.size());
    const quint32 start = quint32(c.chars.size());
    // resize and copy: insert() would construct the characters one by one through the allocator
    c.chars.resize(size_t(start) + size_t(s.size()));
    if (!s.isEmpty())
        std::memcpy(c.chars.data() + start, s.utf16(), size_t(s.size()) * sizeof(char16_t));
    c.text.push_back({start, quint32(s.size())});
    shareLastIfRepeated(c);
}

// UTF-8 decoded into out, which has room for as many code units as the text has bytes (UTF-8
// never takes fewer bytes than UTF-16 takes code units); bad sequences read as U+FFFD. Returns
// the end of what was written.
char16_t *decodeUtf8(char16_t *out, const char *text, qsizetype bytes)
{
    // Bytes below 0x80 have the same value in UTF-16, so plain ASCII needs no decoder. The cast
    // matters where char is signed: a lead byte such as 0xE4 would be negative there and pass as
    // ASCII.
    qsizetype ascii = 0;
    while (ascii < bytes && static_cast<unsigned char>(text[ascii]) < 0x80) {
        out[ascii] = char16_t(text[ascii]);
        ++ascii;
    }
    char16_t *end = out + ascii;
    if (ascii < bytes) {
        // Stateless turns a sequence cut off at the end into U+FFFD instead of holding it back for
        // more input. ConvertInitialBom keeps a leading U+FEFF as a character: the decoder starts
        // behind the ASCII run, so its first character may lie in the middle of the text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        end = reinterpret_cast<char16_t *>(
            decoder.appendToBuffer(reinterpret_cast<QChar *>(end), QByteArrayView(text + ascii, bytes - ascii)));
    }
    return end;
}

// Rewritten or removed texts leave holes; once they are most of the buffer, close them. Texts
// shared by several cells stay shared.
void compactIfWasteful(Column &c)
{
    // With 12000 characters in the buffer, 5000 unused ones are left alone (10000 < 12000), while
    // 6000 start a rebuild.
    if (c.unusedChars < 4096 || c.unusedChars * 2 < qint64(c.chars.size()))
        return;
    decltype(c.chars) chars;
    // A shared text is counted as unused by each cell that drops it, so unusedChars can exceed the
    // buffer size; hence the floor at 0.
    chars.reserve(size_t(std::max<qint64>(0, qint64(c.chars.size()) - c.unusedChars)));
    std::unordered_map<quint64, quint32> moved; // old start and size -> new start
    for (Column::Text &t : c.text) {
        if (t.size == 0) {
            t.start = quint32(chars.size());
            continue;
        }
        // Start and size fill the 64-bit key without overlap. Of two cells at {500, 4}, the first
        // copies the four characters and the second only takes over the new start.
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

void pushText(Column &c, QStringView text)
{
    checkTextSize(text.size());
    appendText(c, text);
    c.nulls.push_back(false);
}

// The slot is opened with room for one code unit per byte and then cut to length: the three bytes
// of 中 get room for three and keep one. The null flag comes last, so a text refused by the size
// checks adds no cell.
void pushUtf8(Column &c, const char *text, qsizetype bytes)
{
    finishText(c, decodeUtf8(beginText(c, bytes), text, bytes));
    c.nulls.push_back(false);
}

// Same steps as appendText, but the cell lies in the data set's column while its characters and
// the hints are in Chars. Above must therefore be a cell whose start counts from Chars's buffer.
void writeText(Column &Chars, Column::Text &Cell, const Column::Text *Above, size_t Rows, QStringView Text)
{
    checkTextSize(Text.size());
    checkCharsRoom(Chars, Text.size());
    const quint32 start = quint32(Chars.chars.size());
    Chars.chars.resize(size_t(start) + size_t(Text.size()));
    if (!Text.isEmpty())
        std::memcpy(Chars.chars.data() + start, Text.utf16(), size_t(Text.size()) * sizeof(char16_t));
    Cell = {start, quint32(Text.size())};
    shareIfRepeated(Chars, Cell, Above, Rows);
}

void writeUtf8(Column &Chars, Column::Text &Cell, const Column::Text *Above, size_t Rows, const char *Text,
               qsizetype Bytes)
{
    checkTextSize(Bytes);
    checkCharsRoom(Chars, Bytes);
    const quint32 start = quint32(Chars.chars.size());
    Chars.chars.resize(size_t(start) + size_t(Bytes));
    const char16_t *end = decodeUtf8(Chars.chars.data() + start, Text, Bytes);
    Cell = {start, quint32(end - (Chars.chars.data() + start))};
    Chars.chars.resize(size_t(start) + Cell.size);
    shareIfRepeated(Chars, Cell, Above, Rows);
}

// The type's vector gets a placeholder too, so that it stays as long as nulls and one row number
// fits both.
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
        // Only once the cell points at its new text, because the rebuild keeps just what the cells
        // point at.
        compactIfWasteful(c);
        break;
    }
    case FieldType::Blob: c.bytes[row] = std::move(cell.b); break;
    case FieldType::Float: c.reals[row] = cell.d; break;
    default: c.ints[row] = cell.i; break;
    }
    c.nulls[row] = cell.null;
}

// Text starts count from the front of their own buffer, so they move by the length that to had
// before: with 100 characters in to, from's cell {20, 5} becomes {120, 5}. Texts found in both
// columns are not merged.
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

// The size is read while the slot still exists, and the rebuild waits until it is gone, so that
// the erased text is not carried over.
void eraseRow(Column &c, FieldType type, int row)
{
    if (type == FieldType::String)
        c.unusedChars += c.text[row].size;
    c.nulls.erase(c.nulls.begin() + row);
    withRowStorage(type, [row](auto &v) { v.erase(v.begin() + row); }, c);
    if (type == FieldType::String)
        compactIfWasteful(c);
}

// Rotating the stretch between the two rows shifts the rest of it by one. With A B C D, from 1 to
// 3 gives A C D B, and from 3 to 1 gives A D B C.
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

// The returned pointer holds until c.chars next grows, so finishText must follow before any other
// text goes into this column.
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
    shareLastIfRepeated(c);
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

// Nulls sort below every value and equal each other.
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

// Two nulls are the same whatever placeholder lies under them. Floats go through compareReals so
// that NaN equals NaN, which == would deny.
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
