/*
 * Converts QVariant values to typed cells and back, renders cells as text, and supplies a code
 * point comparison and a CRC-32. toCell chooses by field type first and by the value's own type
 * second; text goes through the lenient parsers, and a value that does not fit ends in a
 * ConversionError. Date-times travel as wall-clock milliseconds, made by encodeDateTime and undone
 * by decodeDateTime for fromCell and for the text form. The format functions serve both toCell,
 * for String fields, and cellText, so a number stored as text reads like a number cell shown as
 * text.
 */
#include "dataset/values.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>

#include <array>
#include <cmath>
#include <limits>

namespace dataset {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Blob: return QStringLiteral("Blob");
    }
    // Reached for a value outside the enumeration: 99 gives "type 99", so an error message can
    // still name it.
    return QStringLiteral("type %1").arg(int(type));
}

} // namespace dataset

namespace dataset::detail {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// Julian day number of 1970-01-01, which makes that date day 0 of the stored form.
constexpr qint64 kUnixEpochJulianDay = 2440588;
// Keeps days * kMsPerDay inside qint64 (about 270 million years either way).
constexpr qint64 kMaxDays = 100000000000LL;

// Never returns, so callers need no return or fallback value after it.
[[noreturn]] void cannotConvert(const QVariant &v, FieldType type)
{
    // Long values are cut to 40 characters plus "..." to keep the message readable.
    QString shown = v.toString();
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("...");
    throw ConversionError(QStringLiteral("cannot store %1 value '%2' in a %3 field")
                              .arg(QString::fromLatin1(v.metaType().name()), shown,
                                   fieldTypeName(type))
                              .toStdString());
}

bool isText(int id) { return id == QMetaType::QString || id == QMetaType::QByteArray; }

bool isIntegral(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

QString textOf(const QVariant &v)
{
    // Bytes are decoded as UTF-8, matching the Blob branch of toCell, which encodes strings as
    // UTF-8.
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                      : v.toString();
}

// Integral QVariant (any width) to qint64; false for an unsigned value above the range.
bool integralValue(const QVariant &v, qint64 &out)
{
    const int id = v.metaType().id();
    // Only the unsigned 64-bit kinds can exceed qint64, so they are compared as unsigned before
    // the cast. The caller must have checked isIntegral first.
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        out = qint64(u);
        return true;
    }
    out = v.toLongLong();
    return true;
}

bool parseDateTime(const QString &text, QDateTime &out)
{
    // 2024-01-31, 2024/1/31, 2024-01-31 08:05, 2024-01-31 08:05:09, 2024-01-31T08:05:09.123
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        int ms = 0;
        if (m.capturedLength(7) > 0) {
            ms = m.captured(7).toInt();
            // The fraction is scaled to milliseconds by its digit count: ".5" gives 5, then 50,
            // then 500; ".12" gives 120.
            for (qsizetype n = m.capturedLength(7); n < 3; ++n)
                ms *= 10;
        }
        // Without a time part the result is midnight; with hours and minutes only, the empty
        // seconds group reads as 0.
        const QTime time = m.capturedLength(4) > 0
            ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms)
            : QTime(0, 0);
        // The pattern checks digits, not the calendar: 2024-02-30 matches it and is refused here,
        // without trying the ISO reader.
        if (!date.isValid() || !time.isValid())
            return false;
        out = QDateTime(date, time);
        return out.isValid();
    }
    // ISO text with a zone ("Z", "+08:00") names an instant.
    out = QDateTime::fromString(text, Qt::ISODateWithMs);
    return out.isValid();
}

} // namespace

bool roundToInteger(double d, qint64 &out)
{
    if (!std::isfinite(d))
        return false;
    const double r = std::round(d);
    // Both bounds are exact doubles, -2^63 and 2^63. The upper one is excluded because the largest
    // qint64, 2^63 - 1, has no double of its own, and casting a double outside the range is
    // undefined behaviour.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        return false;
    out = qint64(r);
    return true;
}

bool parseInteger(const QString &text, qint64 &out)
{
    const QString t = text.trimmed();
    bool ok = false;
    out = t.toLongLong(&ok);
    if (ok)
        return true;
    // Takes forms such as "1e3" or "2.5" (stored as 3). The integer reading goes first because a
    // double holds 53 bits: 9007199254740993 would come back as 9007199254740992.
    const double d = t.toDouble(&ok);
    return ok && roundToInteger(d, out);
}

bool parseFloat(const QString &text, double &out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    if (!ok)
        out = 0;
    return ok;
}

// Accepts just these spellings, in any case and with surrounding blanks. Other text, "2" included,
// is refused and leaves out untouched, although toCell takes the integer 2 as true.
bool parseBool(const QString &text, bool &out)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1") {
        out = true;
        return true;
    }
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0") {
        out = false;
        return true;
    }
    return false;
}

qint64 encodeDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        throw ConversionError("cannot store an invalid date-time");
    // Date-times in UTC or another zone are first moved to local time, since the stored number is
    // a clock reading and carries no zone.
    const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    const qint64 days = local.date().toJulianDay() - kUnixEpochJulianDay;
    // Must come before the multiplication, which could otherwise overflow.
    if (days > kMaxDays || days < -kMaxDays)
        throw ConversionError("date-time out of range");
    // Days before 1970 are negative while the time of day stays positive: 1969-12-31 23:00 is
    // -86400000 + 82800000 = -3600000.
    return days * kMsPerDay + local.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 wallMs)
{
    qint64 days = wallMs / kMsPerDay;
    qint64 ms = wallMs % kMsPerDay;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. For
    // -3600000 the quotient is 0 and the remainder -3600000; borrowing a day gives day -1 and
    // 82800000 ms, which is 23:00 again.
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(days + kUnixEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString formatFloat(double d)
{
    if (d == 0)
        return QStringLiteral("0"); // also for -0
    if (!std::isfinite(d))
        return QString::number(d);
    // Plain digits for the amounts that occur, the shortest text that reads back the same.
    const double a = std::fabs(d);
    // Very small or very large values switch to exponent form, so 1e21 becomes "1e+21" rather than
    // a long run of digits.
    const char form = (a >= 1e-6 && a < 1e21) ? 'f' : 'g';
    return QString::number(d, form, QLocale::FloatingPointShortest);
}

QString formatBool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString formatDateTime(qint64 wallMs)
{
    const QDateTime dt = decodeDateTime(wallMs);
    // Milliseconds are shown only when present, so they are not lost from the text and whole
    // seconds stay short.
    return dt.toString(dt.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                             : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

Cell toCell(FieldType type, const QVariant &v)
{
    Cell c;
    // A default Cell is NULL. The branches below also return a fresh one for blank text in
    // Integer, Float, Boolean and DateTime fields, while String and Blob fields keep empty text as
    // a non-null value.
    if (!v.isValid() || v.isNull())
        return c;
    const int id = v.metaType().id();
    c.null = false;
    switch (type) {
    case FieldType::String:
        if (isText(id))
            c.s = textOf(v);
        else if (id == QMetaType::Bool)
            c.s = formatBool(v.toBool());
        else if (isFloating(id))
            c.s = formatFloat(v.toDouble());
        else if (id == QMetaType::QDate) {
            if (!v.toDate().isValid())
                return Cell{};
            c.s = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        } else if (id == QMetaType::QDateTime) {
            if (!v.toDateTime().isValid())
                return Cell{};
            // Going through the encoded form gives the same local-time text that a DateTime cell
            // would show.
            c.s = formatDateTime(encodeDateTime(v.toDateTime()));
        } else if (v.canConvert<QString>())
            c.s = v.toString();
        else
            cannotConvert(v, type);
        return c;
    case FieldType::Integer:
        if (isText(id)) {
            const QString t = textOf(v).trimmed();
            if (t.isEmpty())
                return Cell{};
            if (!parseInteger(t, c.i))
                cannotConvert(v, type);
        } else if (id == QMetaType::Bool)
            c.i = v.toBool() ? 1 : 0;
        else if (isFloating(id)) {
            if (!roundToInteger(v.toDouble(), c.i))
                cannotConvert(v, type);
        } else if (!isIntegral(id) || !integralValue(v, c.i))
            cannotConvert(v, type);
        return c;
    case FieldType::Boolean: {
        bool b = false;
        if (isText(id)) {
            const QString t = textOf(v).trimmed();
            if (t.isEmpty())
                return Cell{};
            if (!parseBool(t, b))
                cannotConvert(v, type);
        } else if (id == QMetaType::Bool)
            b = v.toBool();
        else if (isFloating(id)) {
            // NaN compares unequal to 0 and would otherwise be stored as true.
            if (std::isnan(v.toDouble()))
                cannotConvert(v, type);
            b = v.toDouble() != 0;
        } else if (isIntegral(id))
            b = v.toLongLong() != 0 || v.toULongLong() != 0;
        else
            cannotConvert(v, type);
        c.i = b ? 1 : 0;
        return c;
    }
    case FieldType::Float:
        if (isText(id)) {
            const QString t = textOf(v).trimmed();
            if (t.isEmpty())
                return Cell{};
            if (!parseFloat(t, c.d))
                cannotConvert(v, type);
        } else if (id == QMetaType::Bool)
            c.d = v.toBool() ? 1 : 0;
        else if (isFloating(id) || isIntegral(id))
            c.d = v.toDouble();
        else
            cannotConvert(v, type);
        return c;
    case FieldType::DateTime: {
        QDateTime dt;
        if (id == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (id == QMetaType::QDate)
            dt = v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
        else if (isText(id)) {
            const QString t = textOf(v).trimmed();
            if (t.isEmpty())
                return Cell{};
            if (!parseDateTime(t, dt))
                cannotConvert(v, type);
        } else
            cannotConvert(v, type);
        // An invalid date or date-time becomes NULL; passed on, it would make encodeDateTime
        // throw. Text that cannot be read has already thrown above.
        if (!dt.isValid())
            return Cell{};
        c.i = encodeDateTime(dt);
        return c;
    }
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            c.b = v.toByteArray();
        else if (id == QMetaType::QString)
            c.b = v.toString().toUtf8();
        else
            cannotConvert(v, type);
        return c;
    }
    // Reached when type is none of the enumerators.
    cannotConvert(v, type);
}

QVariant fromCell(FieldType type, const Cell &cell)
{
    // The null flag decides alone; the value members of a NULL cell are not looked at.
    if (cell.null)
        return {};
    switch (type) {
    case FieldType::String: return cell.s;
    case FieldType::Integer: return cell.i;
    case FieldType::Float: return cell.d;
    case FieldType::Boolean: return cell.i != 0;
    case FieldType::DateTime: return decodeDateTime(cell.i);
    case FieldType::Blob: return cell.b;
    }
    return {};
}

QString cellText(FieldType type, const Cell &cell)
{
    if (cell.null)
        return QString();
    switch (type) {
    case FieldType::String: return cell.s;
    case FieldType::Integer: return QString::number(cell.i);
    case FieldType::Float: return formatFloat(cell.d);
    case FieldType::Boolean: return formatBool(cell.i != 0);
    case FieldType::DateTime: return formatDateTime(cell.i);
    case FieldType::Blob: return QString::fromUtf8(cell.b);
    }
    return QString();
}

// UTF-16 order can differ from code point order only when both units are D800 or higher. Comparing
// U+FF5E with U+1F600, the units FF5E and D83D become F75E and F83D, so the first rightly sorts
// lower.
int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = pa[i];
        char16_t y = pb[i];
        if (x == y)
            continue;
        // Surrogates (D800-DFFF) stand for code points above FFFF: move them above E000-FFFF.
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    // With a common prefix the shorter text comes first.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

struct CrcTables {
    std::array<std::array<quint32, 256>, 8> t{};
};

constexpr CrcTables makeCrcTables()
{
    CrcTables c;
    for (quint32 i = 0; i < 256; ++i) {
        quint32 r = i;
        for (int k = 0; k < 8; ++k)
            r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        // Table 0 holds the remainder of a single byte: 128 is shifted down to 1 in seven rounds,
        // and the eighth yields 0xEDB88320.
        c.t[0][i] = r;
    }
    // Table s gives the effect of a byte followed by s zero bytes, built by pushing one more zero
    // byte through table s - 1.
    for (int s = 1; s < 8; ++s)
        for (int i = 0; i < 256; ++i)
            c.t[s][i] = (c.t[s - 1][i] >> 8) ^ c.t[0][c.t[s - 1][i] & 0xFF];
    return c;
}

constexpr CrcTables kCrc = makeCrcTables();

} // namespace

quint32 crc32(const char *data, qsizetype size, quint32 previous)
{
    // Eight bytes a step: the snapshots run to tens of megabytes.
    const auto &t = kCrc.t;
    const uchar *p = reinterpret_cast<const uchar *>(data);
    // Undoes the inversion of the previous result, so pieces chain as if they were one block; the
    // default 0 becomes the usual all-ones start.
    quint32 c = ~previous;
    for (; size >= 8; size -= 8, p += 8) {
        const quint32 lo = c ^ qFromLittleEndian<quint32>(p);
        const quint32 hi = qFromLittleEndian<quint32>(p + 4);
        // The first byte has seven more after it in the step and so uses table 7, the last uses
        // table 0. Reading as little-endian keeps the byte order the same on every platform.
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    // The remaining 0 to 7 bytes go one at a time.
    for (; size > 0; --size, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

} // namespace dataset::detail
