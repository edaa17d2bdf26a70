#include "postgres_statement.h"

#include "postgres_link.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace appserver {

namespace {

// The server's type numbers the driver tells apart.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kRegProc = 24,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kAbsTime = 702,
    kRelTime = 703,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
    kBit = 1560,
    kVarBit = 1562,
    kOidType = 2278,
};

// How a column's values are read, by its type as the driver decodes it.
enum class Kind { Int, BigInt, Real, Bool, Text, Date, Time, DateTime, Bytes };

Kind kindOf(Oid type)
{
    switch (type) {
    case kBool: return Kind::Bool;
    case kInt8: return Kind::BigInt;
    case kInt2:
    case kInt4:
    case kOidType:
    case kRegProc:
    case kXid:
    case kCid: return Kind::Int;
    case kNumeric:
    case kFloat4:
    case kFloat8: return Kind::Real;
    case kAbsTime:
    case kRelTime:
    case kDate: return Kind::Date;
    case kTime:
    case kTimeTz: return Kind::Time;
    case kTimestamp:
    case kTimestampTz: return Kind::DateTime;
    case kBytea: return Kind::Bytes;
    default: return Kind::Text;
    }
}

QMetaType metaTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Int: return QMetaType(QMetaType::Int);
    case Kind::BigInt: return QMetaType(QMetaType::LongLong);
    case Kind::Real: return QMetaType(QMetaType::Double);
    case Kind::Bool: return QMetaType(QMetaType::Bool);
    case Kind::Date: return QMetaType(QMetaType::QDate);
    case Kind::Time: return QMetaType(QMetaType::QTime);
    case Kind::DateTime: return QMetaType(QMetaType::QDateTime);
    case Kind::Bytes: return QMetaType(QMetaType::QByteArray);
    case Kind::Text: break;
    }
    return QMetaType(QMetaType::QString);
}

// A number as the server's text gives it; NaN, infinities and text that is no number as the
// driver reads them (no number: null).
std::optional<double> realOf(const char *Text, int Length)
{
    double value = 0;
    const char *end = Text + Length;
    const auto [stop, error] = std::from_chars(Text, end, value);
    if (error == std::errc() && stop == end)
        return value;
    if (qstricmp(Text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(Text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(Text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    if (error == std::errc::result_out_of_range)
        if (const double near = std::strtod(Text, nullptr); std::isfinite(near))
            return near;
    return std::nullopt;
}

// A value the driver would read as a date, time or timestamp.
QVariant timeValueOf(Kind kind, const char *Text)
{
    const QString text = QString::fromLatin1(Text);
    switch (kind) {
    case Kind::Date: return QDate::fromString(text, Qt::ISODate);
    case Kind::Time: return QTime::fromString(text, Qt::ISODate);
    default: break;
    }
    // A timestamp without a zone is taken as UTC, as the session's time zone is.
    const QStringView time = QStringView(text).mid(11);
    if (time.contains(u'-') || time.contains(u'+') || time.endsWith(u'Z'))
        return QDateTime::fromString(text, Qt::ISODate);
    return QDateTime::fromString(text + u'Z', Qt::ISODate);
}

// A double as the driver writes it into a statement (the shortest text that reads back the same),
// with its exponent written out: the server reads that literal as an exact decimal, and so it
// reads this text in any type.
QByteArray realText(double Value)
{
    if (std::isnan(Value))
        return "NaN";
    if (std::isinf(Value))
        return Value < 0 ? "-Infinity" : "Infinity";
    const QByteArray shortest = QString::number(Value, 'g', QLocale::FloatingPointShortest).toLatin1();
    const qsizetype e = shortest.indexOf('e');
    if (e < 0)
        return shortest;
    QByteArray mantissa = shortest.left(e);
    const bool negative = mantissa.startsWith('-');
    if (negative)
        mantissa.remove(0, 1);
    qsizetype point = mantissa.indexOf('.');
    if (point < 0)
        point = mantissa.size();
    else
        mantissa.remove(point, 1);
    const qsizetype shifted = point + shortest.mid(e + 1).toInt();
    QByteArray out = negative ? "-" : "";
    if (shifted <= 0)
        out += "0." + QByteArray(-shifted, '0') + mantissa;
    else if (shifted >= mantissa.size())
        out += mantissa + QByteArray(shifted - mantissa.size(), '0');
    else
        out += mantissa.left(shifted) + '.' + mantissa.mid(shifted);
    return out;
}

// A bound value as text of no stated type, so the server gives it the type the statement
// expects there, as it does with the driver's literal; a date-time keeps its zone's type.
struct BoundValue {
    QByteArray text;
    bool null = false;
    Oid type = 0;
};

BoundValue boundValueOf(const QVariant &v)
{
    const int id = v.metaType().id();
    if (!v.isValid() || v.isNull())
        return {{}, true};
    switch (id) {
    case QMetaType::QString: {
        const QString text = v.toString();
        return text.isNull() ? BoundValue{{}, true} : BoundValue{text.toUtf8()};
    }
    case QMetaType::Double:
    case QMetaType::Float: return {realText(v.toDouble())};
    case QMetaType::Bool: return {v.toBool() ? "true" : "false"};
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return bytes.isNull() ? BoundValue{{}, true} : BoundValue{"\\x" + bytes.toHex()};
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? BoundValue{d.toString(Qt::ISODate).toLatin1()} : BoundValue{{}, true};
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? BoundValue{QLocale::c().toString(t, u"hh:mm:ss.zzz").toLatin1()} : BoundValue{{}, true};
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return {{}, true};
        return {dt.toOffsetFromUtc(dt.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1(), false, kTimestampTz};
    }
    default: return {v.toString().toUtf8()};
    }
}

// Whether every value is bound without a stated type (none is a date-time).
bool noneOfAStatedType(const QVariantList &Values)
{
    return std::none_of(Values.cbegin(), Values.cend(), [](const QVariant &v) { return boundValueOf(v).type != 0; });
}

} // namespace

QString NumberedPlaceholders(const QString &Sql, int &Count)
{
    QString out;
    out.reserve(Sql.size() + Sql.size() / 8);
    Count = 0;
    QChar closing;
    for (const QChar ch : Sql) {
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
            out += ch;
        } else if (ch == u'?') {
            out += u'$' + QString::number(++Count);
        } else {
            if (ch == u'\'' || ch == u'"' || ch == u'`')
                closing = ch;
            out += ch;
        }
    }
    return out;
}

PostgresStatement::PostgresStatement(const QSqlDatabase &Db) : m_conn(PostgresConnection(Db)) {}

PostgresStatement::~PostgresStatement()
{
    finish();
}

void PostgresStatement::fail(const QString &What, pg_result *Result)
{
    // Worded as the driver words it, the server's state as the native code.
    QString message = QString::fromUtf8(PQerrorMessage(m_conn));
    QString state;
    if (Result) {
        state = QString::fromLatin1(PQresultErrorField(Result, PG_DIAG_SQLSTATE));
        message += u'(' + state + u')';
    }
    m_error = QSqlError(QStringLiteral("QPSQL: ") + What, message, QSqlError::StatementError, state);
}

// Reads what is left of the statement's results, so the connection is free for the next one;
// false when one of them is a failure.
bool PostgresStatement::finish()
{
    bool ok = true;
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    if (!m_conn)
        return ok;
    while (PGresult *next = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(next);
        if (ok && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE) {
            fail(QStringLiteral("Unable to create query"), next);
            ok = false;
        }
        PQclear(next);
    }
    return ok;
}

namespace {

// Values bound as text, the pointers and types the client library takes.
struct BoundValues {
    std::vector<BoundValue> bound;
    std::vector<const char *> values;
    std::vector<Oid> types;

    explicit BoundValues(const QVariantList &Params)
    {
        bound.reserve(size_t(Params.size()));
        for (const QVariant &v : Params)
            bound.push_back(boundValueOf(v));
        for (const BoundValue &b : bound) {
            values.push_back(b.null ? nullptr : b.text.constData());
            types.push_back(b.type);
        }
    }
    int count() const { return int(bound.size()); }
};

} // namespace

bool PostgresStatement::usable()
{
    m_error = QSqlError();
    m_affected = 0;
    // The driver sends nothing on a connection that is not open, and says no more.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return false;
    finish();
    return true;
}

QByteArray PostgresStatement::numbered(const QString &Sql, qsizetype Values)
{
    int count = 0;
    const QByteArray text = NumberedPlaceholders(Sql, count).toUtf8();
    if (count == Values)
        return text;
    // The server would take a wrong count for a broken protocol and end the connection.
    m_error = QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                        QStringLiteral("ERROR:  the statement has %1 placeholders for %2 values\n(42601)")
                            .arg(count)
                            .arg(Values),
                        QSqlError::StatementError, QStringLiteral("42601"));
    return {};
}

bool PostgresStatement::exec(const QString &Sql, const QVariantList &Params, bool Rows)
{
    m_prepared = -1; // the unnamed statement is this one now
    if (!usable())
        return false;
    int sent = 0;
    if (Params.isEmpty()) {
        sent = PQsendQuery(m_conn, Sql.toUtf8().constData());
    } else {
        const QByteArray text = numbered(Sql, Params.size());
        if (text.isEmpty())
            return false;
        const BoundValues bound(Params);
        sent = PQsendQueryParams(m_conn, text.constData(), bound.count(), bound.types.data(), bound.values.data(),
                                 nullptr, nullptr, 0);
    }
    return received(sent, Rows);
}

bool PostgresStatement::prepare(const QString &Sql, int Values)
{
    if (!usable())
        return false;
    const QByteArray text = numbered(Sql, Values);
    if (text.isEmpty())
        return false;
    if (!PQsendPrepare(m_conn, "", text.constData(), Values, nullptr))
        return received(0, false);
    m_prepared = Values;
    if (received(1, false))
        return true;
    m_prepared = -1;
    return false;
}

bool PostgresStatement::fitsPrepared(const QVariantList &Params) const
{
    // A value of a stated type (a date-time) needs the statement parsed with it.
    return m_prepared == Params.size() && noneOfAStatedType(Params);
}

bool PostgresStatement::execPrepared(const QVariantList &Params)
{
    if (!usable())
        return false;
    const BoundValues bound(Params);
    return received(PQsendQueryPrepared(m_conn, "", bound.count(), bound.values.data(), nullptr, nullptr, 0), false);
}

bool PostgresStatement::fitsCopy(const QVariantList &Values)
{
    return noneOfAStatedType(Values);
}

namespace {

// A value in the copy's text format: what exec would bind, its backslashes and line and field
// ends escaped; a text ends at a NUL, as a bound one does.
void appendCopyValue(QByteArray &Out, const BoundValue &Value)
{
    if (Value.null) {
        Out += "\\N";
        return;
    }
    for (const char c : Value.text) {
        switch (c) {
        case '\0': return;
        case '\\': Out += "\\\\"; break;
        case '\t': Out += "\\t"; break;
        case '\n': Out += "\\n"; break;
        case '\r': Out += "\\r"; break;
        default: Out += c;
        }
    }
}

} // namespace

bool PostgresStatement::copyIn(const QString &Sql, const QVariantList &Values, int Columns)
{
    m_prepared = -1;
    if (!usable())
        return false;
    if (!PQsendQuery(m_conn, Sql.toUtf8().constData()))
        return received(0, false);
    m_result = PQgetResult(m_conn);
    if (!m_result || PQresultStatus(m_result) != PGRES_COPY_IN) {
        fail(QStringLiteral("Unable to create query"), m_result);
        finish();
        return false;
    }
    PQclear(m_result);
    m_result = nullptr;
    // Sent in pieces of about a quarter of a megabyte.
    constexpr qsizetype piece = 256 * 1024;
    QByteArray data;
    data.reserve(piece + 4096);
    bool sent = true;
    for (qsizetype i = 0; i < Values.size() && sent; ++i) {
        appendCopyValue(data, boundValueOf(Values.at(i)));
        data += (i + 1) % Columns == 0 ? '\n' : '\t';
        if (data.size() >= piece || i + 1 == Values.size()) {
            sent = PQputCopyData(m_conn, data.constData(), int(data.size())) == 1;
            data.clear();
        }
    }
    if (!sent) {
        // Ends the copy, so that the connection is free for the next statement.
        fail(QStringLiteral("Unable to send query"), nullptr);
        PQputCopyEnd(m_conn, "the rows were not all sent");
        const QSqlError why = m_error;
        finish();
        m_error = why;
        return false;
    }
    if (received(PQputCopyEnd(m_conn, nullptr) == 1, false))
        return true;
    // Said as an insert's refusal is, without the copy's line.
    QString text = m_error.databaseText();
    text.remove(QRegularExpression(QStringLiteral("\\nCONTEXT:  COPY [^\\n]*")));
    m_error = QSqlError(m_error.driverText(), text, m_error.type(), m_error.nativeErrorCode());
    return false;
}

bool PostgresStatement::received(int Sent, bool Rows)
{
    if (!Sent) {
        fail(QStringLiteral("Unable to send query"), nullptr);
        return false;
    }
    if (Rows)
        PQsetSingleRowMode(m_conn);
    m_result = PQgetResult(m_conn);
    const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE) {
        fail(QStringLiteral("Unable to create query"), m_result);
        finish();
        return false;
    }
    const char *tuples = PQcmdTuples(m_result);
    m_affected = QByteArray::fromRawData(tuples, qstrlen(tuples)).toInt();
    if (Rows && status == PGRES_SINGLE_TUPLE)
        return true;
    // The rest of a simple query's statements: a failure among them undid the others.
    PGresult *first = m_result;
    m_result = nullptr;
    const bool ok = finish();
    m_result = first;
    return ok;
}

QSqlRecord PostgresStatement::record() const
{
    QSqlRecord out;
    if (!m_result)
        return out;
    const ExecStatusType status = PQresultStatus(m_result);
    if (status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE)
        return out;
    for (int i = 0, n = PQnfields(m_result); i < n; ++i) {
        const Oid type = PQftype(m_result, i);
        QSqlField f(QString::fromUtf8(PQfname(m_result, i)), metaTypeOf(kindOf(type)));
        // Lengths as the driver states them: a numeric's precision, a text's declared width.
        int length = PQfsize(m_result, i);
        const int modifier = PQfmod(m_result, i);
        if (type == kNumeric) {
            if (modifier != -1)
                length = modifier >> 16;
        } else if (type == kBit || type == kVarBit) {
            length = modifier;
        } else if (type != kTimestamp && type != kTimestampTz && length == -1 && modifier >= 4) {
            length = modifier - 4;
        }
        f.setLength(length);
        out.append(f);
    }
    return out;
}

bool PostgresStatement::readRows(dataset::DataSet &Data, int ExpectedRows)
{
    if (!m_result)
        return true;
    const int columns = std::min(PQnfields(m_result), Data.fieldCount());
    std::vector<Kind> kinds(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        kinds[size_t(i)] = kindOf(PQftype(m_result, i));
    dataset::DataSet::RowAppender out(Data);
    // Once the first rows show how long the texts are, room for all of them.
    constexpr int kSampleRows = 1024;
    int read = 0;
    for (;;) {
        const ExecStatusType status = PQresultStatus(m_result);
        if (status == PGRES_COMMAND_OK)
            return finish();
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
            fail(QStringLiteral("Unable to get result"), m_result);
            finish();
            return false;
        }
        for (int row = 0, rows = PQntuples(m_result); row < rows; ++row) {
            if (++read == kSampleRows && ExpectedRows > 2 * kSampleRows)
                Data.reserveAsSoFar(ExpectedRows);
            for (int i = 0; i < columns; ++i) {
                if (PQgetisnull(m_result, row, i)) {
                    out.addNull();
                    continue;
                }
                const char *text = PQgetvalue(m_result, row, i);
                const int length = PQgetlength(m_result, row, i);
                switch (kinds[size_t(i)]) {
                case Kind::Text: out.addUtf8(text, length); break;
                case Kind::Int: out.addInteger(std::atoi(text)); break;
                case Kind::BigInt: out.addInteger(std::strtoll(text, nullptr, 10)); break;
                case Kind::Real:
                    if (const std::optional<double> value = realOf(text, length))
                        out.addReal(*value);
                    else
                        out.addNull();
                    break;
                case Kind::Bool: out.addValue(QVariant(text[0] == 't')); break;
                case Kind::Bytes: {
                    size_t size = 0;
                    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
                    out.addValue(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)));
                    PQfreemem(bytes);
                    break;
                }
                default: out.addValue(timeValueOf(kinds[size_t(i)], text)); break;
                }
            }
            out.endRow();
        }
        if (status == PGRES_TUPLES_OK)
            return finish();
        PQclear(m_result);
        m_result = PQgetResult(m_conn);
        if (!m_result)
            return true;
    }
}

int PostgresStatement::rowsAffected() const
{
    return m_affected;
}

} // namespace appserver
