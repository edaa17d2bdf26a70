#pragma once

// How a data set keeps the cells of one field. Internal to the library.

#include "dataset/dataset.h"
#include "dataset/values.h"
#include "platform/memory.h"

#include <QStringView>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace dataset {

namespace detail {
// The blocks of a column, taken as platform/memory.h says.
template <class T>
struct ColumnAllocator {
    using value_type = T;
    ColumnAllocator() = default;
    template <class U>
    ColumnAllocator(const ColumnAllocator<U> &) noexcept {}
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(platform::TakeBlock(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { platform::GiveBlockBack(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ColumnAllocator<U> &) const noexcept { return true; }
};

// Leaves new elements uninitialised on resize: text is decoded over them right away, and the cells
// of rows filled in runs are written once, by the runs.
template <class T>
struct UninitAllocator : ColumnAllocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U> &) noexcept {}
    template <class U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using ColumnVector = std::vector<T, UninitAllocator<T>>;
} // namespace detail

// Only the members of the field's kind are used. Strings live one after another in one buffer
// per column rather than as a QString each: a snapshot of a quarter of a million rows then loads
// without millions of small allocations.
//
// Cells of one text share its characters: a snapshot repeats a few hundred item codes and names
// over millions of rows. Characters once written are never overwritten in place (a rewritten cell
// points at new ones), so a shared text stays valid until the buffer is compacted.
struct DataSet::Column {
    // Left unset when made without values: the cells of rows filled in runs are written once.
    struct Text {
        quint32 start;
        quint32 size;
    };
    // Texts written lately, by a hash of their characters: a repeat points at the same ones. Only
    // a hint; a copied column starts without it.
    class RecentTexts {
    public:
        static constexpr std::size_t kSlots = 1024;
        RecentTexts() = default;
        RecentTexts(const RecentTexts &) {}
        RecentTexts &operator=(const RecentTexts &)
        {
            slots.reset();
            return *this;
        }
        RecentTexts(RecentTexts &&) noexcept = default;
        RecentTexts &operator=(RecentTexts &&) noexcept = default;
        std::unique_ptr<Text[]> slots; // made once the column has a few rows
    };
    detail::ColumnVector<Text> text; // String: where each cell's text lies in `chars`
    std::vector<char16_t, detail::UninitAllocator<char16_t>> chars; // String
    qint64 unusedChars = 0;        // String: chars of texts rewritten or removed (shared ones too)
    RecentTexts recent;            // String
    detail::ColumnVector<QByteArray> bytes; // Blob
    detail::ColumnVector<qint64> ints;      // Integer, Boolean (0/1), DateTime (wall-clock ms)
    detail::ColumnVector<double> reals;     // Float
    detail::ColumnVector<bool> nulls;
};

namespace detail {

using Column = DataSet::Column;

inline QStringView textAt(const Column &c, int row)
{
    const Column::Text &t = c.text[row];
    return QStringView(c.chars.data() + t.start, t.size);
}

// Calls f with the per-row vector of a column of this type, of each column given.
template <class F, class... Cols>
void withRowStorage(FieldType type, F &&f, Cols &...c)
{
    switch (type) {
    case FieldType::String: f(c.text...); break;
    case FieldType::Blob: f(c.bytes...); break;
    case FieldType::Float: f(c.reals...); break;
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::DateTime: f(c.ints...); break;
    }
}

void pushCell(Column &c, FieldType type, Cell &&cell);
void pushText(Column &c, QStringView text); // a non-null cell of a String column
// A non-null cell of a String column from UTF-8; bad sequences read as U+FFFD.
void pushUtf8(Column &c, const char *text, qsizetype bytes);
// A non-null text cell written in place, its characters kept in Chars's buffer (a run's own):
// Above is the cell above it in its run (null for a run's first), Rows the run's cells so far.
void writeText(Column &Chars, Column::Text &Cell, const Column::Text *Above, size_t Rows, QStringView Text);
void writeUtf8(Column &Chars, Column::Text &Cell, const Column::Text *Above, size_t Rows, const char *Text,
               qsizetype Bytes);
void pushNull(Column &c, FieldType type);
void storeCell(Column &c, FieldType type, int row, Cell &&cell);
// from's cells after to's; from is left empty.
void appendColumn(Column &to, FieldType type, Column &&from);
Cell cellAt(const Column &c, FieldType type, int row);
void eraseRow(Column &c, FieldType type, int row);
void moveRow(Column &c, FieldType type, int from, int to);
// Appends an empty text slot of up to maxChars and returns where to write it; finishText sets
// the length actually written.
char16_t *beginText(Column &c, qsizetype maxChars);
void finishText(Column &c, const char16_t *end);
// Column of the given rows of src, in that order.
Column selectRows(const Column &src, FieldType type, const QList<int> &rows);
int compareCells(const Column &c, FieldType type, int a, int b);
bool sameCell(const Column &x, const Column &y, FieldType type, int row);

} // namespace detail

} // namespace dataset
