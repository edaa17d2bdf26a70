/*
 * Builds and queries a hash index from key text to row numbers. buildIndex() gives each distinct
 * key a group number, counts the groups, then lays their rows out in one array, so a group is just
 * a begin and a count. lookup() turns the caller's key into text and finds its group; rows(),
 * first() and count() all read the span it returns. Both sides must form the text alike: plain
 * text for one field, with NULL kept in a span of its own, and length-prefixed parts for several.
 */
#include "dataset/dataset.h"

#include "dataset/column.h"

namespace dataset {

namespace {

// Several fields make one hash key: each part is its length (two UTF-16 units) and its text, so
// no choice of texts can run into another; NULL is a length no text has.
void appendPart(QString &key, bool null, QStringView text)
{
    if (null) {
        key.append(QChar(0xFFFF)).append(QChar(0xFFFF));
        return;
    }
    // The low half of the length goes first. ("ab", "c") becomes 2 0 a b 1 0 c and ("a", "bc")
    // becomes 1 0 a 2 0 b c, so the two stay distinct although their texts join to the same "abc".
    const quint64 n = quint64(text.size());
    key.append(QChar(char16_t(n & 0xFFFF))).append(QChar(char16_t((n >> 16) & 0xFFFF)));
    key.append(text);
}

// A cell's text as the index compares it, without a copy for text fields.
QStringView cellText(const DataSet &ds, const DataSet::Column &c, FieldType type, int row, int col,
                     QString &buffer)
{
    if (type == FieldType::String)
        return detail::textAt(c, row);
    // The returned view points into buffer here, so it holds only until the buffer is filled
    // again.
    buffer = ds.asString(row, col);
    return buffer;
}

// The text a key value is compared as; false for a null value.
bool keyPartText(FieldType type, const QVariant &v, QString &out)
{
    if (!v.isValid() || v.isNull())
        return false;
    const int id = v.metaType().id();
    if (id == QMetaType::QString) {
        out = v.toString();
        return true;
    }
    // Bytes are read as UTF-8 and, like a string, skip the conversion to the field's type.
    if (id == QMetaType::QByteArray) {
        out = QString::fromUtf8(v.toByteArray());
        return true;
    }
    try {
        const detail::Cell cell = detail::toCell(type, v);
        if (cell.null)
            return false;
        out = detail::cellText(type, cell);
    } catch (const ConversionError &) {
        // A value that does not convert is looked up by its own text instead of making the look-up
        // throw.
        out = v.toString();
    }
    return true;
}

} // namespace

QString DataSet::KeyIndex::keyText(const QVariantList &key) const
{
    QString text;
    QString part;
    for (qsizetype i = 0; i < key.size(); ++i) {
        // For a null value, part may still hold the previous field's text; appendPart() ignores
        // the text in that case.
        const bool null = !keyPartText(m_types[i], key[i], part);
        appendPart(text, null, part);
    }
    return text;
}

DataSet::KeyIndex::Span DataSet::KeyIndex::lookup(const QVariantList &key) const
{
    // Checked first because keyText() indexes m_types by the position in the key.
    if (key.size() != m_types.size())
        throw std::invalid_argument(std::to_string(key.size()) + " key values for an index on " +
                                    std::to_string(m_types.size()) + " fields");
    int span = -1;
    if (m_types.size() == 1) {
        QString text;
        span = keyPartText(m_types[0], key[0], text) ? m_groups.value(text, -1) : m_nullSpan;
    } else {
        span = m_groups.value(keyText(key), -1);
    }
    // An unknown key gives the span {0, 0}: rows() returns an empty list and first() returns -1.
    return span < 0 ? Span{} : m_spans[span];
}

QList<int> DataSet::KeyIndex::rows(const QVariantList &key) const
{
    const Span s = lookup(key);
    return QList<int>(m_rows.begin() + s.begin, m_rows.begin() + s.begin + s.count);
}

int DataSet::KeyIndex::first(const QVariantList &key) const
{
    const Span s = lookup(key);
    return s.count > 0 ? m_rows[s.begin] : -1;
}

int DataSet::KeyIndex::count(const QVariantList &key) const { return lookup(key).count; }

DataSet::KeyIndex DataSet::buildIndex(const QStringList &fields) const
{
    if (fields.isEmpty())
        throw std::invalid_argument("an index needs at least one field");
    KeyIndex ix;
    std::vector<int> cols;
    for (const QString &f : fields) {
        const int col = colOf(f);
        cols.push_back(col);
        // The name is kept as the field definition spells it, which may differ in case from what
        // the caller passed.
        ix.m_fieldNames.append(m_fields[col].name);
        ix.m_types.append(m_fields[col].type);
    }
    const bool single = cols.size() == 1;

    // Group the rows by key, then lay the groups out one after another (row order kept).
    std::vector<int> groupOfRow(m_rowCount);
    std::vector<int> counts;
    ix.m_groups.reserve(m_rowCount);
    QString key;
    QString part;
    for (int row = 0; row < m_rowCount; ++row) {
        int group = -1;
        if (single && m_columns[cols[0]].nulls[row]) {
            if (ix.m_nullSpan < 0) {
                // NULL cells take a number from the same sequence as the text groups, so the
                // layout below needs no special case for them.
                ix.m_nullSpan = int(counts.size());
                counts.push_back(0);
            }
            group = ix.m_nullSpan;
        } else {
            if (single) {
                key = cellText(*this, m_columns[cols[0]], m_fields[cols[0]].type, row, cols[0], part)
                          .toString();
            } else {
                key.clear();
                for (int col : cols) {
                    const Column &c = m_columns[col];
                    const bool null = c.nulls[row];
                    appendPart(key, null,
                               null ? QStringView() : cellText(*this, c, m_fields[col].type, row, col, part));
                }
            }
            const auto it = ix.m_groups.constFind(key);
            if (it != ix.m_groups.cend()) {
                group = *it;
            } else {
                group = int(counts.size());
                ix.m_groups.insert(key, group);
                counts.push_back(0);
            }
        }
        groupOfRow[row] = group;
        ++counts[group];
    }

    ix.m_spans.resize(counts.size());
    int begin = 0;
    for (size_t g = 0; g < counts.size(); ++g) {
        // The count restarts at 0 because the next loop uses it as the fill position. Keys A, B, A
        // give counts 2 and 1, spans beginning at 0 and 2, and finally m_rows = 0, 2, 1.
        ix.m_spans[g] = {begin, 0};
        begin += counts[g];
    }
    ix.m_rows.resize(m_rowCount);
    // Rows are visited in ascending order, so each group is sorted and first() returns its lowest
    // row.
    for (int row = 0; row < m_rowCount; ++row) {
        KeyIndex::Span &s = ix.m_spans[groupOfRow[row]];
        ix.m_rows[s.begin + s.count++] = row;
    }
    return ix;
}

} // namespace dataset
