#pragma once

// Conversions between QVariant and the stored cell forms, and the text form of cells. Internal to
// the library; tests include it for the checksum.

#include "dataset/dataset.h"

namespace dataset::detail {

// One converted value, ready to be stored in a column of a known type.
struct Cell {
    bool null = true;
    qint64 i = 0;  // Integer, Boolean (0/1), DateTime (wall-clock ms)
    double d = 0;  // Float
    QString s;     // String
    QByteArray b;  // Blob
};

// Throws ConversionError when v does not fit the type.
Cell toCell(FieldType type, const QVariant &v);
// Cell to QVariant of the type's own kind (invalid QVariant for NULL).
QVariant fromCell(FieldType type, const Cell &cell);

QString formatFloat(double d);
QString formatBool(bool b);
QString formatDateTime(qint64 wallMs);

// Wall-clock milliseconds since 1970-01-01 00:00 of the date-time in local time.
qint64 encodeDateTime(const QDateTime &dt); // ConversionError when out of range or invalid
QDateTime decodeDateTime(qint64 wallMs);    // local time

// Lenient readers of text, for the typed readers: false when the text is not a number / flag.
bool parseInteger(const QString &text, qint64 &out);
bool parseFloat(const QString &text, double &out);
bool parseBool(const QString &text, bool &out);
// Nearest integer, halves away from zero; false when not finite or outside qint64.
bool roundToInteger(double d, qint64 &out);

// The text of a converted value, the same as DataSet::asString() gives for such a cell.
QString cellText(FieldType type, const Cell &cell);

// <0, 0, >0 by Unicode code point (UTF-16 order differs above U+FFFF).
int compareCodePoints(QStringView a, QStringView b);

// CRC-32 as in zlib / PNG (reflected polynomial 0xEDB88320). Pass the previous result to go on
// over data that comes in pieces.
quint32 crc32(const char *data, qsizetype size, quint32 previous = 0);

} // namespace dataset::detail
