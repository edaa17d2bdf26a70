#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The in-memory table behind query results, data packets and the cache files (Corps.cds, Org.cds,
// user.cds, the statement snapshots DBAll/DBYSAll). Cells are kept per column in typed vectors with
// a null flag, so a large snapshot stays compact and loads fast; QVariant is only the API's currency.
namespace dataset {

namespace detail {
class PacketWriter;
struct Cell;
}

enum class FieldType : quint8 { String = 1, Integer = 2, Float = 3, Boolean = 4, DateTime = 5, Blob = 6 };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // declared width of a string field; informative, values are not cut to it
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A packet or file that is not a data set, of an unknown version, corrupt or truncated.
class FormatError : public Error {
public:
    using Error::Error;
};
// A file that cannot be opened, read or written.
class FileError : public Error {
public:
    using Error::Error;
};
// A value that cannot be stored in a field of the given type ("abc" into an Integer field).
class ConversionError : public Error {
public:
    using Error::Error;
};

// "String", "Integer" ... for messages and logs.
QString fieldTypeName(FieldType type);

class DataSet {
public:
    struct Column; // storage of one field's cells, see column.h

    DataSet();
    explicit DataSet(const QList<FieldDef> &fields);
    DataSet(const DataSet &);
    DataSet(DataSet &&) noexcept;
    DataSet &operator=(const DataSet &);
    DataSet &operator=(DataSet &&) noexcept;
    ~DataSet();

    // structure
    // Only while there are no rows (std::logic_error otherwise). Names are unique regardless of case
    // and not empty (std::invalid_argument).
    void addField(const QString &name, FieldType type, int size = 0);
    int fieldCount() const { return int(m_fields.size()); }
    const QList<FieldDef> &fields() const { return m_fields; }
    const FieldDef &field(int col) const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // rows
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    void reserve(int rows);
    int appendRow(); // all NULL; returns its index
    // Values in field order, converted to the field types; missing trailing values are NULL. Either
    // the whole row is added or, on a ConversionError / std::invalid_argument, nothing.
    int appendRow(const QVariantList &values);
    void removeRow(int row);
    // Takes the row out and puts it back at index `to` (0 .. rowCount() - 1), the rows between
    // moving up or down by one; the cursor stays at its index.
    void moveRow(int from, int to);
    void clearRows();
    // Room for this many rows in all, texts as long on average as those so far.
    void reserveAsSoFar(int rows);
    // Moves the rows of each of others after these, in order; the fields must be of the same types
    // (std::invalid_argument otherwise, and nothing moves). The others are left without rows; so is
    // this data set when memory runs out on the way.
    void appendRows(std::vector<DataSet> &&others);
    void appendRows(DataSet &&other);

    // Fills rows cell by cell in field order; readers of whole result sets use it. A value that
    // already has its field's kind is stored without a QVariant; any other value is converted as
    // setValue() does. A row left unfinished (an exception while filling it) is taken back.
    class RowAppender {
    public:
        explicit RowAppender(DataSet &data) : m_data(data) {}
        ~RowAppender();
        RowAppender(const RowAppender &) = delete;
        RowAppender &operator=(const RowAppender &) = delete;

        void addNull();
        void addText(QStringView text);
        void addUtf8(const char *text, qsizetype bytes);
        void addReal(double value);
        void addInteger(qint64 value);
        void addValue(const QVariant &value);
        // std::logic_error unless every field has its cell; returns the new row's index.
        int endRow();

    private:
        FieldType nextType() const; // std::logic_error when the row is already full
        void pushed() { ++m_col; }

        DataSet &m_data;
        int m_col = 0; // cells of the open row
    };

    // Rows filled by several writers at once, one run of rows each, the runs in the data set's
    // order: the data set (its fields, no rows) is sized for all the runs first, each run is then
    // filled on a thread of its own cell by cell as a RowAppender fills rows, each cell straight
    // into its place, and join() puts the runs' null flags and characters of texts together. Each
    // run must get exactly its rows (std::logic_error otherwise). A data set whose filling failed
    // is left half made: throw it away.
    class RunFiller {
    public:
        class Run {
        public:
            Run(DataSet &data, int first, int rows);
            ~Run();
            Run(const Run &) = delete;
            Run &operator=(const Run &) = delete;

            void addNull();
            void addText(QStringView text);
            void addUtf8(const char *text, qsizetype bytes);
            void addReal(double value);
            void addInteger(qint64 value);
            void addValue(const QVariant &value);
            int endRow();

        private:
            friend class RunFiller;
            FieldType nextType() const;
            Column &own();
            void put(FieldType type, detail::Cell &&cell);

            DataSet &m_data;
            const int m_first;
            int m_row; // the next row to fill
            const int m_end;
            int m_col = 0;
            std::vector<Column> m_own; // each field's null flags, and its texts' characters
        };

        RunFiller(DataSet &data, const std::vector<int> &runRows);
        Run &run(int i) { return *m_runs[size_t(i)]; }
        void join();

    private:
        DataSet &m_data;
        std::vector<std::unique_ptr<Run>> m_runs;
    };

    // Cells. NULL reads as an invalid QVariant; otherwise QString, qint64, double, bool, QDateTime
    // (local time) or QByteArray. An unknown row, column or field name throws std::out_of_range.
    QVariant value(int row, int col) const;
    QVariant value(int row, const QString &field) const;
    // A null or invalid value, or an empty string into a non-string field, stores NULL; a value that
    // does not convert throws ConversionError and leaves the cell as it was.
    void setValue(int row, int col, const QVariant &v);
    void setValue(int row, const QString &field, const QVariant &v);
    bool isNull(int row, int col) const;
    bool isNull(int row, const QString &field) const;

    // Typed readers: NULL or unconvertible reads as "" / 0 / 0.0 / false / invalid QDateTime.
    QString asString(int row, int col) const;
    QString asString(int row, const QString &field) const;
    // The text of a string field's cell without a copy (empty for NULL); valid until the data set
    // changes. Other field types throw std::invalid_argument: read them with asString.
    QStringView textView(int row, int col) const;
    qint64 asInteger(int row, int col) const;
    qint64 asInteger(int row, const QString &field) const;
    double asFloat(int row, int col) const;
    double asFloat(int row, const QString &field) const;
    bool asBool(int row, int col) const;
    bool asBool(int row, const QString &field) const;
    QDateTime asDateTime(int row, int col) const;
    QDateTime asDateTime(int row, const QString &field) const;

    // Cursor (a row index from 0) for code written record-at-a-time: starts on the first row; eof()
    // once past the last row, or at once when there are none. Sorting, loading and clearing go
    // back to the first row; appending leaves it where it is.
    int recNo() const { return m_recNo; }
    void setRecNo(int row); // 0 .. rowCount() (rowCount() means eof); std::out_of_range otherwise
    void first() { m_recNo = 0; }
    void next();
    bool eof() const { return m_recNo >= m_rowCount; }
    // Of the current row; NULL / "" / 0 ... when there is no current row.
    QVariant fieldValue(const QString &field) const;
    QString fieldAsString(const QString &field) const;
    qint64 fieldAsInteger(const QString &field) const;
    double fieldAsFloat(const QString &field) const;
    bool fieldAsBool(const QString &field) const;

    // First row whose fields equal the values, or -1. Each value is converted to its field's type
    // and compared as that type; a null value matches NULL cells only. Strings compare exactly
    // unless caseInsensitive; partialKey lets a string cell match when it starts with the value.
    int find(const QStringList &fields, const QVariantList &values, bool caseInsensitive = false,
             bool partialKey = false) const;
    // find() and, when found, move the cursor there (it stays put otherwise).
    bool locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    using RowPredicate = std::function<bool(const DataSet &, int row)>;
    QList<int> rowsWhere(const RowPredicate &pred) const;
    DataSet filtered(const RowPredicate &pred) const; // same fields, the matching rows in order
    DataSet selectRows(const QList<int> &rows) const;  // same fields, the given rows in that order

    // Stable. NULL is the lowest value (first ascending, last descending); strings by Unicode code
    // point, booleans false < true, date-times by time.
    void sortBy(const QStringList &fields, bool descending = false);

    // Hash index over key fields for repeated exact look-ups. Keys are compared as text: a cell's
    // text is asString(); a string key value is taken as it is ("001" never finds "1"), any other
    // key value is first converted to the field's type. A null key value finds NULL cells, "" finds
    // empty strings. The index holds row numbers: rebuild it after the rows change.
    class KeyIndex {
    public:
        KeyIndex() = default;
        const QStringList &fields() const { return m_fieldNames; }
        QList<int> rows(const QVariantList &key) const; // matching rows in row order
        int first(const QVariantList &key) const;       // -1 when none
        int count(const QVariantList &key) const;
        bool contains(const QVariantList &key) const { return first(key) >= 0; }
        int keyCount() const { return int(m_spans.size()); } // distinct keys, NULL included

    private:
        friend class DataSet;
        struct Span {
            int begin = 0;
            int count = 0;
        };
        Span lookup(const QVariantList &key) const;
        QString keyText(const QVariantList &key) const;

        QStringList m_fieldNames;
        QList<FieldType> m_types;
        QHash<QString, int> m_groups; // key text -> span index
        std::vector<Span> m_spans;
        std::vector<int> m_rows;      // rows of all groups, group after group
        int m_nullSpan = -1;          // one-field index: the NULL cells, apart from ""
    };
    KeyIndex buildIndex(const QStringList &fields) const;

    // File and packet form (see docs/dataset-format.md).
    QByteArray toBytes() const;
    static DataSet fromBytes(const QByteArray &bytes); // FormatError when bad, corrupt or truncated
    void saveToFile(const QString &path) const;        // atomic; FileError on failure
    // As saveToFile, but the file written takes the old one's place only when keep, called once
    // every row is written, says so; false when it did not (the old file stays).
    bool saveToFile(const QString &path, const std::function<bool()> &keep) const;
    static DataSet loadFromFile(const QString &path);  // FileError / FormatError

    // Same fields (names, types, sizes) and the same cells; the cursor does not count.
    friend bool operator==(const DataSet &a, const DataSet &b);

private:
    using ByteSink = std::function<void(const char *data, qsizetype size)>;
    void writePacket(const ByteSink &sink) const;
    void writeRows(detail::PacketWriter &w) const;
    static DataSet readPacket(const char *data, qsizetype size);

    int colOf(const QString &field) const; // std::out_of_range when absent
    void checkCell(int row, int col) const;
    void checkRow(int row) const;

    QList<FieldDef> m_fields;
    std::vector<Column> m_columns;
    QHash<QString, int> m_exactNames;  // as given, to spare the case fold on the common path
    QHash<QString, int> m_foldedNames; // case-folded
    int m_rowCount = 0;
    int m_recNo = 0;
};

} // namespace dataset
