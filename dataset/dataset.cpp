/*
 * Implements an in-memory table of typed fields with a cursor. Cells are kept column by column,
 * and m_rowCount says how many of them count as rows: RowAppender and RunFiller write cells beyond
 * it and raise it only when the row, or all the runs, are complete. Values that need converting
 * pass through detail::toCell before the column functions store them; the typed readers check row
 * and column, then convert to the type asked for. Field names are resolved by colOf, which throws
 * for an unknown one. The cursor m_recNo may equal m_rowCount, which means that no record is
 * current.
 */
#include "dataset/dataset.h"

#include "dataset/column.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace dataset {

using detail::Cell;
using detail::Column;

namespace {

// Outside this range withRowStorage would touch no vector while other switches fall into their
// integer branch, so a column's vectors would get out of step. addField refuses such a type.
bool validType(FieldType type) { return quint8(type) >= 1 && quint8(type) <= 6; }

} // namespace

DataSet::DataSet() = default;
DataSet::DataSet(const DataSet &) = default;
DataSet::DataSet(DataSet &&) noexcept = default;
DataSet &DataSet::operator=(const DataSet &) = default;
DataSet &DataSet::operator=(DataSet &&) noexcept = default;
DataSet::~DataSet() = default;

DataSet::DataSet(const QList<FieldDef> &fields)
{
    for (const FieldDef &f : fields)
        addField(f.name, f.type, f.size);
}

// The new column starts without cells, which fits only a set without rows. The checks come before
// the first change, so a refused field leaves the set as it was.
void DataSet::addField(const QString &name, FieldType type, int size)
{
    if (m_rowCount > 0)
        throw std::logic_error("fields can only be added while a data set has no rows");
    if (name.isEmpty())
        throw std::invalid_argument("a field needs a name");
    if (!validType(type))
        throw std::invalid_argument("unknown field type " + std::to_string(int(type)));
    if (size < 0)
        throw std::invalid_argument("negative field size");
    if (hasField(name))
        throw std::invalid_argument("duplicate field name '" + name.toStdString() + "'");
    const int col = fieldCount();
    m_fields.append(FieldDef{name, type, size});
    m_columns.emplace_back();
    m_exactNames.insert(name, col);
    m_foldedNames.insert(name.toCaseFolded(), col);
}

const FieldDef &DataSet::field(int col) const
{
    if (col < 0 || col >= fieldCount())
        throw std::out_of_range("no column " + std::to_string(col));
    return m_fields[col];
}

// The exact spelling is tried first; only then is the name folded, so "CODE" also finds a field
// named "Code". An unknown name gives -1 here and an exception in colOf.
int DataSet::fieldIndex(const QString &name) const
{
    const auto exact = m_exactNames.constFind(name);
    if (exact != m_exactNames.cend())
        return *exact;
    return m_foldedNames.value(name.toCaseFolded(), -1);
}

int DataSet::colOf(const QString &field) const
{
    const int col = fieldIndex(field);
    if (col < 0)
        throw std::out_of_range("no field named '" + field.toStdString() + "'");
    return col;
}

void DataSet::checkRow(int row) const
{
    if (row < 0 || row >= m_rowCount)
        throw std::out_of_range("row " + std::to_string(row) + " out of range (" +
                                std::to_string(m_rowCount) + " rows)");
}

void DataSet::checkCell(int row, int col) const
{
    checkRow(row);
    if (col < 0 || col >= fieldCount())
        throw std::out_of_range("no column " + std::to_string(col));
}

void DataSet::reserve(int rows)
{
    if (rows <= 0)
        return;
    for (int col = 0; col < fieldCount(); ++col) {
        m_columns[col].nulls.reserve(rows);
        detail::withRowStorage(m_fields[col].type, [rows](auto &v) { v.reserve(rows); }, m_columns[col]);
    }
}

// A default Cell is null, so the whole new row is null until set. The count rises after the
// columns have their cells, and the old count is the new row's number.
int DataSet::appendRow()
{
    if (m_rowCount == std::numeric_limits<int>::max())
        throw std::length_error("too many rows");
    for (int col = 0; col < fieldCount(); ++col)
        detail::pushCell(m_columns[col], m_fields[col].type, Cell{});
    return m_rowCount++;
}

// Fewer values than fields are allowed; the rest become null. If a value cannot be converted, the
// exception destroys row, whose destructor takes back the cells already added.
int DataSet::appendRow(const QVariantList &values)
{
    if (values.size() > fieldCount())
        throw std::invalid_argument(std::to_string(values.size()) + " values for " +
                                    std::to_string(fieldCount()) + " fields");
    RowAppender row(*this);
    for (const QVariant &v : values)
        row.addValue(v);
    for (qsizetype col = values.size(); col < fieldCount(); ++col)
        row.addNull();
    return row.endRow();
}

// Takes back a row that was begun but not ended. Its cells lie at index m_rowCount in the first
// m_col columns, while the other columns end one earlier. endRow sets m_col to 0, so nothing is
// erased after a finished row.
DataSet::RowAppender::~RowAppender()
{
    const int row = m_data.m_rowCount;
    for (int col = 0; col < m_col; ++col)
        detail::eraseRow(m_data.m_columns[col], m_data.m_fields[col].type, row);
}

FieldType DataSet::RowAppender::nextType() const
{
    if (m_col >= m_data.fieldCount())
        throw std::logic_error("more cells than fields in a row");
    return m_data.m_fields[m_col].type;
}

void DataSet::RowAppender::addNull()
{
    detail::pushNull(m_data.m_columns[m_col], nextType());
    pushed();
}

void DataSet::RowAppender::addText(QStringView text)
{
    if (nextType() != FieldType::String)
        return addValue(text.toString());
    detail::pushText(m_data.m_columns[m_col], text);
    pushed();
}

void DataSet::RowAppender::addUtf8(const char *text, qsizetype bytes)
{
    if (nextType() != FieldType::String)
        return addValue(QString::fromUtf8(text, bytes));
    detail::pushUtf8(m_data.m_columns[m_col], text, bytes);
    pushed();
}

void DataSet::RowAppender::addReal(double value)
{
    if (nextType() != FieldType::Float)
        return addValue(value);
    Column &c = m_data.m_columns[m_col];
    c.nulls.push_back(false);
    c.reals.push_back(value);
    pushed();
}

// Integer and Float fields take the number directly; in a Float field magnitudes above 2^53 may be
// rounded. The other types go through toCell.
void DataSet::RowAppender::addInteger(qint64 value)
{
    const FieldType type = nextType();
    if (type != FieldType::Integer && type != FieldType::Float)
        return addValue(value);
    Column &c = m_data.m_columns[m_col];
    c.nulls.push_back(false);
    if (type == FieldType::Float)
        c.reals.push_back(double(value));
    else
        c.ints.push_back(value);
    pushed();
}

// toCell runs before the column is touched, so a value it rejects leaves nothing to undo in this
// field.
void DataSet::RowAppender::addValue(const QVariant &value)
{
    const FieldType type = nextType();
    detail::pushCell(m_data.m_columns[m_col], type, detail::toCell(type, value));
    pushed();
}

// Until the count goes up, the row's cells are out of reach for the checked readers. With m_col
// back at 0 the same RowAppender can fill the next row.
int DataSet::RowAppender::endRow()
{
    if (m_col != m_data.fieldCount())
        throw std::logic_error("a row needs a cell for every field");
    if (m_data.m_rowCount == std::numeric_limits<int>::max())
        throw std::length_error("too many rows");
    m_col = 0;
    return m_data.m_rowCount++;
}

namespace {

// The text cell above a run's row in its column, none for the run's first row.
const DataSet::Column::Text *cellAbove(const DataSet::Column &c, int row, int first)
{
    // The row before a run's first belongs to another run, whose text starts count from that run's
    // own buffer; read against this run's characters they would point at the wrong place.
    return row > first ? &c.text[size_t(row) - 1] : nullptr;
}

} // namespace

// Splits the rows to come among runs that each fill their own stretch. {3, 0, 2} makes five cells
// per column and runs starting at rows 0, 3 and 3. Since the vectors get their full size here,
// they do not move while the runs write into them.
DataSet::RunFiller::RunFiller(DataSet &data, const std::vector<int> &runRows) : m_data(data)
{
    if (data.m_rowCount != 0)
        throw std::logic_error("runs fill a data set without rows");
    qint64 total = 0;
    for (const int rows : runRows) {
        if (rows < 0)
            throw std::invalid_argument("a run of fewer than no rows");
        total += rows;
    }
    if (total > std::numeric_limits<int>::max())
        throw std::length_error("too many rows");
    // Room for every cell at once: the runs write each where it belongs. Their texts' characters
    // and their null flags come together in join().
    for (int col = 0; col < data.fieldCount(); ++col) {
        Column &c = data.m_columns[col];
        detail::withRowStorage(data.m_fields[col].type, [total](auto &v) { v.resize(size_t(total)); }, c);
        // Room only, as join() appends the flags. vector<bool> may pack flags into bits, so the
        // last row of one run and the first of the next could share a byte if the runs wrote them
        // here directly.
        c.nulls.reserve(size_t(total));
    }
    int first = 0;
    for (const int rows : runRows) {
        m_runs.push_back(std::make_unique<Run>(data, first, rows));
        first += rows;
    }
}

// Each run must have filled all its rows and stand between two rows, because a cell left out may
// hold an indeterminate value and has no null flag. All runs are checked before the first change.
void DataSet::RunFiller::join()
{
    for (const std::unique_ptr<Run> &run : m_runs)
        if (run->m_row != run->m_end || run->m_col != 0)
            throw std::logic_error("a run of rows was not filled to its end");
    for (int col = 0; col < m_data.fieldCount(); ++col) {
        Column &c = m_data.m_columns[col];
        // The runs are taken in row order, so the appended flags line up with the rows they belong
        // to.
        for (const std::unique_ptr<Run> &run : m_runs) {
            Column &own = run->m_own[size_t(col)];
            c.nulls.insert(c.nulls.end(), own.nulls.begin(), own.nulls.end());
            if (m_data.m_fields[col].type == FieldType::String && !own.chars.empty()) {
                if (qint64(c.chars.size()) + qint64(own.chars.size()) > qint64(std::numeric_limits<quint32>::max()))
                    throw std::length_error("too much text in one data set column");
                // The run's text starts count from its own buffer. If earlier runs left 300
                // characters here, a cell {12, 4} becomes {312, 4}. Null cells are shifted too,
                // which keeps their starts within the buffer.
                const quint32 shift = quint32(c.chars.size());
                c.chars.insert(c.chars.end(), own.chars.begin(), own.chars.end());
                if (shift > 0)
                    for (int row = run->m_first; row < run->m_end; ++row)
                        c.text[size_t(row)].start += shift;
            }
            c.unusedChars += own.unusedChars;
            own = Column{};
        }
    }
    // Only now do the cells count as rows. The last run's m_end is the total, even if that run has
    // no rows.
    m_data.m_rowCount = m_runs.empty() ? 0 : m_runs.back()->m_end;
}

DataSet::RunFiller::Run::Run(DataSet &data, int first, int rows)
    : m_data(data), m_first(first), m_row(first), m_end(first + rows), m_own(size_t(data.fieldCount()))
{
    for (Column &c : m_own)
        c.nulls.reserve(size_t(rows));
}

DataSet::RunFiller::Run::~Run() = default;

// Holds the run's null flags, text characters and hints for repeats; the cells themselves go into
// the data set's vectors.
DataSet::Column &DataSet::RunFiller::Run::own()
{
    return m_own[size_t(m_col)];
}

// The end is checked as well as the field: a row past m_end would overwrite the first row of the
// next run.
FieldType DataSet::RunFiller::Run::nextType() const
{
    if (m_col >= m_data.fieldCount())
        throw std::logic_error("more cells than fields in a row");
    if (m_row >= m_end)
        throw std::logic_error("more rows than the run was given");
    return m_data.m_fields[m_col].type;
}

// The cell already exists in the data set's column, so it is assigned by row number, while its
// null flag is appended to the run's own. Unlike RowAppender, a run takes nothing back: a
// half-filled row makes join() throw.
void DataSet::RunFiller::Run::put(FieldType type, detail::Cell &&cell)
{
    Column &c = m_data.m_columns[m_col];
    const size_t row = size_t(m_row);
    own().nulls.push_back(cell.null);
    switch (type) {
    case FieldType::String:
        if (cell.null)
            c.text[row] = {quint32(own().chars.size()), 0};
        else
            detail::writeText(own(), c.text[row], cellAbove(m_data.m_columns[m_col], m_row, m_first), size_t(m_row - m_first + 1), cell.s);
        break;
    case FieldType::Blob: c.bytes[row] = std::move(cell.b); break;
    case FieldType::Float: c.reals[row] = cell.d; break;
    default: c.ints[row] = cell.i; break;
    }
    ++m_col;
}

void DataSet::RunFiller::Run::addNull()
{
    put(nextType(), detail::Cell{});
}

void DataSet::RunFiller::Run::addText(QStringView text)
{
    if (nextType() != FieldType::String)
        return addValue(text.toString());
    own().nulls.push_back(false);
    detail::writeText(own(), m_data.m_columns[m_col].text[size_t(m_row)], cellAbove(m_data.m_columns[m_col], m_row, m_first), size_t(m_row - m_first + 1), text);
    ++m_col;
}

void DataSet::RunFiller::Run::addUtf8(const char *text, qsizetype bytes)
{
    if (nextType() != FieldType::String)
        return addValue(QString::fromUtf8(text, bytes));
    own().nulls.push_back(false);
    detail::writeUtf8(own(), m_data.m_columns[m_col].text[size_t(m_row)], cellAbove(m_data.m_columns[m_col], m_row, m_first), size_t(m_row - m_first + 1),
                      text, bytes);
    ++m_col;
}

void DataSet::RunFiller::Run::addReal(double value)
{
    if (nextType() != FieldType::Float)
        return addValue(value);
    own().nulls.push_back(false);
    m_data.m_columns[m_col].reals[size_t(m_row)] = value;
    ++m_col;
}

void DataSet::RunFiller::Run::addInteger(qint64 value)
{
    const FieldType type = nextType();
    if (type != FieldType::Integer && type != FieldType::Float)
        return addValue(value);
    own().nulls.push_back(false);
    if (type == FieldType::Float)
        m_data.m_columns[m_col].reals[size_t(m_row)] = double(value);
    else
        m_data.m_columns[m_col].ints[size_t(m_row)] = value;
    ++m_col;
}

void DataSet::RunFiller::Run::addValue(const QVariant &value)
{
    const FieldType type = nextType();
    put(type, detail::toCell(type, value));
}

// m_row starts at the run's first row, so the number returned is the row's place in the whole data
// set.
int DataSet::RunFiller::Run::endRow()
{
    if (m_col != m_data.fieldCount())
        throw std::logic_error("a row needs a cell for every field");
    m_col = 0;
    return m_row++;
}

void DataSet::removeRow(int row)
{
    checkRow(row);
    for (int col = 0; col < fieldCount(); ++col)
        detail::eraseRow(m_columns[col], m_fields[col].type, row);
    --m_rowCount;
    // Stay on the same record; removing the current one leaves the cursor on the next.
    if (row < m_recNo)
        --m_recNo;
    // With five rows and the cursor on 3, removing row 1 moves the cursor to 2, the same record;
    // removing row 3 leaves it on 3, now the next record. If the last row was current, the cursor
    // ends up at the new count, past the end.
    m_recNo = std::min(m_recNo, m_rowCount);
}

void DataSet::moveRow(int from, int to)
{
    checkRow(from);
    checkRow(to);
    for (int col = 0; col < fieldCount(); ++col)
        detail::moveRow(m_columns[col], m_fields[col].type, from, to);
}

void DataSet::reserveAsSoFar(int rows)
{
    reserve(rows);
    // Without rows there is no average text length to go by, and the division below would be by
    // zero.
    if (m_rowCount == 0 || rows <= m_rowCount)
        return;
    for (int col = 0; col < fieldCount(); ++col)
        if (m_fields[col].type == FieldType::String) {
            auto &chars = m_columns[col].chars;
            // Scales the text so far to the new row count and adds a quarter: 8000 characters in
            // 1000 rows, asked for 10000 rows, give 80000 and then 100000.
            chars.reserve(size_t(qint64(chars.size()) * rows / m_rowCount * 5 / 4));
        }
}

// Wraps the set in a vector for the other overload and hands it back on both paths. After a
// success it keeps its fields but has no rows; if its fields did not fit, it gets its rows back
// unchanged.
void DataSet::appendRows(DataSet &&other)
{
    std::vector<DataSet> others;
    others.push_back(std::move(other));
    try {
        appendRows(std::move(others));
    } catch (...) {
        other = std::move(others.front());
        throw;
    }
    other = std::move(others.front());
}

// All checks come before any cell moves, so a different field count or type, or too many rows,
// changes nothing. Names and sizes are not compared: fields match by position.
void DataSet::appendRows(std::vector<DataSet> &&others)
{
    qint64 rows = m_rowCount;
    for (const DataSet &other : others) {
        if (other.fieldCount() != fieldCount())
            throw std::invalid_argument(std::to_string(other.fieldCount()) + " fields appended to " +
                                        std::to_string(fieldCount()));
        for (int col = 0; col < fieldCount(); ++col)
            if (other.m_fields[col].type != m_fields[col].type)
                throw std::invalid_argument("field " + std::to_string(col) + " differs in type");
        rows += other.m_rowCount;
    }
    if (rows > std::numeric_limits<int>::max())
        throw std::length_error("too many rows");
    try {
        for (int col = 0; col < fieldCount(); ++col)
            for (DataSet &other : others)
                detail::appendColumn(m_columns[col], m_fields[col].type, std::move(other.m_columns[col]));
    } catch (...) {
        // A failure midway leaves columns of different lengths, some already moved out of their
        // sets. This set and the others therefore lose all their rows, including those that were
        // here before the call.
        for (DataSet &other : others)
            other.clearRows();
        clearRows();
        throw;
    }
    for (DataSet &other : others)
        other.clearRows();
    m_rowCount = int(rows);
}

// The fields stay. Assigning a new Column also releases the memory, which clear() on the vectors
// would keep.
void DataSet::clearRows()
{
    for (Column &c : m_columns)
        c = Column{};
    m_rowCount = 0;
    m_recNo = 0;
}

QVariant DataSet::value(int row, int col) const
{
    checkCell(row, col);
    return detail::fromCell(m_fields[col].type, detail::cellAt(m_columns[col], m_fields[col].type, row));
}

QVariant DataSet::value(int row, const QString &field) const { return value(row, colOf(field)); }

void DataSet::setValue(int row, int col, const QVariant &v)
{
    checkCell(row, col);
    detail::storeCell(m_columns[col], m_fields[col].type, row, detail::toCell(m_fields[col].type, v));
}

void DataSet::setValue(int row, const QString &field, const QVariant &v)
{
    setValue(row, colOf(field), v);
}

bool DataSet::isNull(int row, int col) const
{
    checkCell(row, col);
    return m_columns[col].nulls[row];
}

bool DataSet::isNull(int row, const QString &field) const { return isNull(row, colOf(field)); }

QString DataSet::asString(int row, int col) const
{
    checkCell(row, col);
    const FieldType type = m_fields[col].type;
    return detail::cellText(type, detail::cellAt(m_columns[col], type, row));
}

// No copy is made: the view points into the column's buffer and is void once a later change makes
// that buffer grow or be compacted.
QStringView DataSet::textView(int row, int col) const
{
    checkCell(row, col);
    if (m_fields[col].type != FieldType::String)
        throw std::invalid_argument("textView of a field that is not a string: " + m_fields[col].name.toStdString());
    const Column &c = m_columns[col];
    return c.nulls[row] ? QStringView() : detail::textAt(c, row);
}

// Null, text that does not parse and reals that roundToInteger rejects give 0, as do DateTime and
// Blob fields. isNull tells a missing value from a real 0.
qint64 DataSet::asInteger(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return 0;
    qint64 out = 0;
    switch (m_fields[col].type) {
    case FieldType::String: return detail::parseInteger(detail::textAt(c, row).toString(), out) ? out : 0;
    case FieldType::Float: return detail::roundToInteger(c.reals[row], out) ? out : 0;
    case FieldType::Integer:
    case FieldType::Boolean: return c.ints[row];
    case FieldType::DateTime:
    case FieldType::Blob: return 0;
    }
    return 0;
}

double DataSet::asFloat(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return 0;
    double out = 0;
    switch (m_fields[col].type) {
    case FieldType::String: return detail::parseFloat(detail::textAt(c, row).toString(), out) ? out : 0;
    case FieldType::Float: return c.reals[row];
    case FieldType::Integer:
    case FieldType::Boolean: return double(c.ints[row]);
    case FieldType::DateTime:
    case FieldType::Blob: return 0;
    }
    return 0;
}

bool DataSet::asBool(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return false;
    bool out = false;
    switch (m_fields[col].type) {
    case FieldType::String: return detail::parseBool(detail::textAt(c, row).toString(), out) && out;
    // NaN != 0 is true, so NaN has to be excluded separately to read as false.
    case FieldType::Float: return c.reals[row] != 0 && !std::isnan(c.reals[row]);
    case FieldType::Integer:
    case FieldType::Boolean: return c.ints[row] != 0;
    case FieldType::DateTime:
    case FieldType::Blob: return false;
    }
    return false;
}

QDateTime DataSet::asDateTime(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return {};
    switch (m_fields[col].type) {
    case FieldType::DateTime: return detail::decodeDateTime(c.ints[row]);
    case FieldType::String:
        try {
            // Text goes through the same toCell that setValue uses for a DateTime field, so both
            // accept the same spellings; here a rejected one gives an invalid QDateTime instead of
            // an exception.
            const Cell cell = detail::toCell(FieldType::DateTime, detail::textAt(c, row).toString());
            return cell.null ? QDateTime() : detail::decodeDateTime(cell.i);
        } catch (const ConversionError &) {
            return {};
        }
    default: return {};
    }
}

QString DataSet::asString(int row, const QString &field) const { return asString(row, colOf(field)); }
qint64 DataSet::asInteger(int row, const QString &field) const { return asInteger(row, colOf(field)); }
double DataSet::asFloat(int row, const QString &field) const { return asFloat(row, colOf(field)); }
bool DataSet::asBool(int row, const QString &field) const { return asBool(row, colOf(field)); }
QDateTime DataSet::asDateTime(int row, const QString &field) const
{
    return asDateTime(row, colOf(field));
}

// m_rowCount itself is accepted: it is the place past the last record, where next() stops too.
void DataSet::setRecNo(int row)
{
    if (row < 0 || row > m_rowCount)
        throw std::out_of_range("record " + std::to_string(row) + " out of range");
    m_recNo = row;
}

void DataSet::next()
{
    if (m_recNo < m_rowCount)
        ++m_recNo;
}

// The name is looked up before eof() is asked, so an unknown field throws even in an empty data
// set.
QVariant DataSet::fieldValue(const QString &field) const
{
    const int col = colOf(field);
    return eof() ? QVariant() : value(m_recNo, col);
}

QString DataSet::fieldAsString(const QString &field) const
{
    const int col = colOf(field);
    return eof() ? QString() : asString(m_recNo, col);
}

qint64 DataSet::fieldAsInteger(const QString &field) const
{
    const int col = colOf(field);
    return eof() ? 0 : asInteger(m_recNo, col);
}

double DataSet::fieldAsFloat(const QString &field) const
{
    const int col = colOf(field);
    return eof() ? 0.0 : asFloat(m_recNo, col);
}

bool DataSet::fieldAsBool(const QString &field) const
{
    const int col = colOf(field);
    return eof() ? false : asBool(m_recNo, col);
}

// Returns the first row on which all criteria hold, or -1. Each key is converted once to its
// field's type, so the scan compares stored values directly.
int DataSet::find(const QStringList &fields, const QVariantList &values, bool caseInsensitive,
                  bool partialKey) const
{
    if (fields.size() != values.size())
        throw std::invalid_argument(std::to_string(fields.size()) + " fields but " +
                                    std::to_string(values.size()) + " values");
    if (fields.isEmpty())
        throw std::invalid_argument("no fields to search on");
    struct Criterion {
        int col;
        FieldType type;
        Cell key;
    };
    std::vector<Criterion> crit;
    crit.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Outside the try on purpose of its effect: an unknown field throws, while a value that
        // cannot be converted just means that no row matches.
        const int col = colOf(fields[i]);
        const FieldType type = m_fields[col].type;
        try {
            crit.push_back({col, type, detail::toCell(type, values[i])});
        } catch (const ConversionError &) {
            return -1; // "abc" can be in no Integer field
        }
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](const Criterion &k, int row) {
        const Column &c = m_columns[k.col];
        // A null key finds null cells only, and a null cell matches no other key.
        if (c.nulls[row] || k.key.null)
            return c.nulls[row] && k.key.null;
        switch (k.type) {
        case FieldType::String: {
            const QStringView text = detail::textAt(c, row);
            // With partialKey the cell must begin with the key: "AB" finds "ABC" but not "XAB".
            // Neither option affects the other field types.
            return partialKey ? text.startsWith(k.key.s, cs) : text.compare(k.key.s, cs) == 0;
        }
        case FieldType::Blob: return c.bytes[row] == k.key.b;
        case FieldType::Float: return c.reals[row] == k.key.d;
        default: return c.ints[row] == k.key.i;
        }
    };
    for (int row = 0; row < m_rowCount; ++row) {
        if (std::all_of(crit.begin(), crit.end(), [&](const Criterion &k) { return matches(k, row); }))
            return row;
    }
    return -1;
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive,
                     bool partialKey)
{
    const int row = find(fields, values, caseInsensitive, partialKey);
    if (row >= 0)
        m_recNo = row;
    return row >= 0;
}

QList<int> DataSet::rowsWhere(const RowPredicate &pred) const
{
    QList<int> rows;
    for (int row = 0; row < m_rowCount; ++row) {
        if (pred(*this, row))
            rows.append(row);
    }
    return rows;
}

DataSet DataSet::filtered(const RowPredicate &pred) const { return selectRows(rowsWhere(pred)); }

// Rows may repeat and come in any order; the result follows the list. They are checked up front
// because the column functions index without checking.
DataSet DataSet::selectRows(const QList<int> &rows) const
{
    for (int row : rows)
        checkRow(row);
    DataSet out;
    out.m_fields = m_fields;
    out.m_exactNames = m_exactNames;
    out.m_foldedNames = m_foldedNames;
    out.m_columns.reserve(m_columns.size());
    for (int col = 0; col < fieldCount(); ++col)
        out.m_columns.push_back(detail::selectRows(m_columns[col], m_fields[col].type, rows));
    out.m_rowCount = int(rows.size());
    return out;
}

void DataSet::sortBy(const QStringList &fields, bool descending)
{
    std::vector<int> cols;
    for (const QString &f : fields)
        cols.push_back(colOf(f));
    // The names are resolved by now, so an unknown one has changed nothing. The cursor goes to the
    // first row even when there is nothing to sort.
    m_recNo = 0;
    if (cols.empty() || m_rowCount < 2)
        return;
    // Sorts row numbers, then rearranges each column by them: order {2, 0, 1} puts old row 2
    // first. Later fields only decide ties of earlier ones, descending applies to all of them, and
    // equal rows keep their order either way.
    std::vector<int> order(m_rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int col : cols) {
            const int r = detail::compareCells(m_columns[col], m_fields[col].type, a, b);
            if (r != 0)
                return descending ? r > 0 : r < 0;
        }
        return false;
    });
    for (int col = 0; col < fieldCount(); ++col) {
        Column &c = m_columns[col];
        detail::ColumnVector<bool> nulls(m_rowCount);
        for (int i = 0; i < m_rowCount; ++i)
            nulls[i] = c.nulls[order[i]];
        c.nulls.swap(nulls);
        // Moving cells out of v works because order names each row exactly once. Of a text only
        // the slot moves; the characters stay, so starts and shared texts remain valid.
        detail::withRowStorage(m_fields[col].type, [&](auto &v) {
            std::remove_reference_t<decltype(v)> sorted;
            sorted.reserve(v.size());
            for (int i : order)
                sorted.push_back(std::move(v[i]));
            v.swap(sorted);
        }, c);
    }
}

// The cursor takes no part, and texts are compared by content, however they are stored. The row
// counts must be equal before sameCell runs, because it reads the same row number in both columns.
bool operator==(const DataSet &a, const DataSet &b)
{
    if (a.m_fields != b.m_fields || a.m_rowCount != b.m_rowCount)
        return false;
    for (int col = 0; col < a.fieldCount(); ++col) {
        for (int row = 0; row < a.m_rowCount; ++row) {
            if (!detail::sameCell(a.m_columns[col], b.m_columns[col], a.m_fields[col].type, row))
                return false;
        }
    }
    return true;
}

} // namespace dataset
