// The .xls/.et reader: BIFF8 (Excel 97 and later) and BIFF5 (Excel 5.0/95) workbooks in a compound
// file. FreeXL reads the cells that hold a value of their own (numbers, texts). What it leaves out
// or gets wrong is read here from the workbook stream's records: the cached results of formulas
// (statement totals are mostly formulas), boolean and error cells, and numbers shown as dates. The
// same walk through the records looks at the file before FreeXL does: an encrypted or oversized
// workbook never reaches it. FreeXL itself runs in a child process: a crafted file can make it
// read beyond its buffers, and such a file must not take the program down with it.

#include "office/compound_file.h"
#include "office/workbook_formats.h"
#include "office/workbook_reader.h"
#include "platform/codepage.h"
#include "platform/system_errors.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>

#include <freexl.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(MORVEX_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#include <spawn.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace office {

namespace {

enum BiffRecord : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kXf = 0x00E0,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kBoolErr = 0x0205,
    kLabel = 0x0204,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The BOF record's version: Excel 5.0/95 writes 0x0500, Excel 97 and later 0x0600.
constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kBiff8 = 0x0600;

[[noreturn]] void BiffDamaged(const QString &detail)
{
    throw WorkbookError(WorkbookRefusal::Damaged, detail);
}

struct BiffPlacedCell {
    int row = 0;
    int column = 0;
    WorkbookCell cell;
};

struct BiffSheet {
    QString name;
    int type = 0;          // 0 worksheet; charts and macro sheets hold no cells
    quint32 offset = 0;    // of its BOF record in the stream
    qint64 rows = 0;       // as its DIMENSIONS record gives them
    qint64 columns = 0;
    // Cells read here, which stand in for what FreeXL makes of the same cells.
    QList<BiffPlacedCell> cells;
};

// A text of the workbook holding half a character (a lone surrogate), and where it stands: a cell
// (row 0: no cell shows it, or the sheet's name is the text).
struct BiffBrokenText {
    QString text;
    QString sheet;
    int row = 0;
    int column = 0;
    bool sheetName = false;
};

struct BiffScan {
    bool encrypted = false;
    bool date1904 = false;
    QList<BiffSheet> sheets;
    std::optional<BiffBrokenText> broken; // the first one met
};

class RecordReader {
public:
    explicit RecordReader(const QByteArray &stream, qint64 at = 0) : m_stream(stream), m_next(at) {}

    // The next record; false at the end of the stream.
    bool next()
    {
        if (m_next + 4 > m_stream.size())
            return false;
        const char *p = m_stream.constData() + m_next;
        type = qFromLittleEndian<quint16>(p);
        const quint16 length = qFromLittleEndian<quint16>(p + 2);
        if (m_next + 4 + length > m_stream.size())
            BiffDamaged(QStringLiteral("record beyond the stream"));
        data = QByteArrayView(p + 4, length);
        m_next += 4 + length;
        return true;
    }
    // The type of the record after this one, 0 when there is none.
    quint16 peekType() const
    {
        return m_next + 4 <= m_stream.size() ? qFromLittleEndian<quint16>(m_stream.constData() + m_next) : 0;
    }

    quint16 type = 0;
    QByteArrayView data;

private:
    const QByteArray &m_stream;
    qint64 m_next;
};

quint16 U16At(QByteArrayView data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.data() + at) : 0;
}

quint32 U32At(QByteArrayView data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.data() + at) : 0;
}

double DoubleAt(QByteArrayView data, qsizetype at)
{
    double value = 0;
    if (at + 8 <= data.size()) {
        std::memcpy(&value, data.data() + at, sizeof value);
        value = qFromLittleEndian(value);
    }
    return value;
}

// An RK number: 30 bits of an integer or of the top of a double, maybe a hundredth of it.
double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// The workbook's strings: Excel 97 writes them as UTF-16 (or its low bytes alone), Excel 5.0/95 as
// bytes in the code page the workbook states.
class BiffText {
public:
    bool biff8 = true;
    int codePage = 1252;

    // count characters (bytes for a byte string) from data at offset, appended to out; wide only
    // counts in Excel 97 strings. Returns the bytes used.
    qsizetype append(QString &out, QByteArrayView data, qsizetype at, int count, bool wide) const
    {
        if (!biff8) {
            const qsizetype take = std::clamp<qsizetype>(data.size() - at, 0, count);
            out += platform::fromWindowsCodePage(QByteArray(data.data() + at, take), codePage);
            return take;
        }
        const qsizetype width = wide ? 2 : 1;
        const qsizetype available = std::max<qsizetype>(0, (data.size() - at) / width);
        const qsizetype take = std::min<qsizetype>(count, available);
        for (qsizetype i = 0; i < take; ++i)
            out += wide ? QChar(qFromLittleEndian<quint16>(data.data() + at + 2 * i)) : QChar(uchar(data[at + i]));
        return take * width;
    }
    // Where the characters of a string with a flags byte at `flags` begin: Excel 97 strings have
    // the byte, Excel 5.0/95 strings start right there.
    qsizetype charsAt(qsizetype flags) const { return biff8 ? flags + 1 : flags; }
    bool wideAt(QByteArrayView data, qsizetype flags) const
    {
        return biff8 && data.size() > flags && (data[flags] & 0x01);
    }
};

QString ErrorCodeText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERR");
    }
}

// The text of the STRING record that follows a formula with a text result, with the CONTINUE
// records it runs on into.
QString ReadFormulaString(RecordReader &records, const BiffText &strings)
{
    QString text;
    const int count = U16At(records.data, 0);
    if (records.data.size() < 3)
        return text;
    qsizetype used = strings.append(text, records.data, strings.charsAt(2), count, strings.wideAt(records.data, 2));
    // Excel 97 counts characters, Excel 5.0/95 bytes.
    const auto done = [&] { return strings.biff8 ? text.size() >= count : used >= count; };
    while (!done() && records.peekType() == kContinue && records.next()) {
        if (records.data.isEmpty())
            break;
        const qsizetype n = strings.append(text, records.data, strings.charsAt(0),
                                           strings.biff8 ? count - int(text.size()) : count - int(used),
                                           strings.wideAt(records.data, 0));
        if (n == 0)
            break;
        used += n;
    }
    return text;
}

// The shared string table (SST) of an Excel 97 workbook with the CONTINUE records it runs on into:
// the strings that hold half a character, by their index. A string's characters may run on into the
// next record, which then starts with a flags byte of its own; its formatting runs and extra data
// may too, without one.
class SstReader {
public:
    explicit SstReader(QList<QByteArrayView> Records) : m_records(std::move(Records)) {}

    QHash<quint32, QString> brokenStrings()
    {
        QHash<quint32, QString> broken;
        const quint32 count = U32At(m_records.value(0), 4);
        m_at = 8;
        for (quint32 i = 0; i < count; ++i) {
            if (!nextRecordIfDone())
                break;
            const int chars = readU16();
            const quint8 flags = readU8();
            const int runs = (flags & 0x08) ? readU16() : 0;
            const qint64 extra = (flags & 0x04) ? qint64(readU32()) : 0;
            if (m_failed)
                break;
            QString text;
            bool wide = flags & 0x01;
            while (int(text.size()) < chars) {
                if (m_at >= record().size()) {
                    // The characters run on: the next record says their width again.
                    if (++m_record >= m_records.size() || record().isEmpty()) {
                        m_failed = true;
                        break;
                    }
                    wide = record()[0] & 0x01;
                    m_at = 1;
                }
                const qsizetype width = wide ? 2 : 1;
                const qsizetype take = std::min<qsizetype>(chars - text.size(), (record().size() - m_at) / width);
                if (take <= 0) {
                    m_failed = true;
                    break;
                }
                for (qsizetype k = 0; k < take; ++k)
                    text += wide ? QChar(qFromLittleEndian<quint16>(record().data() + m_at + 2 * k)) : QChar(uchar(record()[m_at + k]));
                m_at += take * width;
            }
            if (m_failed)
                break;
            if (!text.isValidUtf16())
                broken.insert(i, text);
            skip(qint64(runs) * 4 + std::max<qint64>(0, extra));
            if (m_failed)
                break;
        }
        return broken;
    }

private:
    QByteArrayView record() const { return m_records.value(m_record); }
    // At the end of a record between two strings: the next one begins the next string.
    bool nextRecordIfDone()
    {
        while (m_at >= record().size()) {
            if (++m_record >= m_records.size())
                return false;
            m_at = 0;
        }
        return true;
    }
    quint64 read(int Bytes)
    {
        quint64 value = 0;
        for (int b = 0; b < Bytes; ++b) {
            if (!nextRecordIfDone()) {
                m_failed = true;
                return 0;
            }
            value |= quint64(uchar(record()[m_at++])) << (8 * b);
        }
        return value;
    }
    int readU16() { return int(read(2)); }
    quint8 readU8() { return quint8(read(1)); }
    quint32 readU32() { return quint32(read(4)); }
    void skip(qint64 Bytes)
    {
        while (Bytes > 0) {
            if (!nextRecordIfDone()) {
                m_failed = Bytes > 0;
                return;
            }
            const qint64 take = std::min<qint64>(Bytes, record().size() - m_at);
            m_at += take;
            Bytes -= take;
        }
    }

    QList<QByteArrayView> m_records;
    qsizetype m_record = 0;
    qsizetype m_at = 0;
    bool m_failed = false;
};

class BiffScanner {
public:
    BiffScanner(const QByteArray &stream, const WorkbookLimits &limits) : m_stream(stream), m_limits(limits) {}

    BiffScan scan()
    {
        readGlobals();
        if (!m_scan.encrypted)
            for (BiffSheet &sheet : m_scan.sheets)
                if (sheet.type == 0)
                    readSheet(sheet);
        // A broken string no cell shows still keeps the workbook from being read.
        if (!m_scan.broken && !m_brokenStrings.isEmpty()) {
            quint32 first = m_brokenStrings.constBegin().key();
            for (auto it = m_brokenStrings.cbegin(); it != m_brokenStrings.cend(); ++it)
                first = std::min(first, it.key());
            m_scan.broken = BiffBrokenText{m_brokenStrings.value(first), {}, 0, 0, false};
        }
        return m_scan;
    }

private:
    void readGlobals()
    {
        RecordReader records(m_stream);
        if (!records.next() || records.type != kBof)
            BiffDamaged(QStringLiteral("no BOF"));
        // The layout of the records below follows the version.
        const quint16 version = U16At(records.data, 0);
        if (version != kBiff5 && version != kBiff8)
            throw WorkbookError(WorkbookRefusal::Unsupported, QStringLiteral("BIFF version %1").arg(version, 0, 16));
        m_text.biff8 = version == kBiff8;
        while (records.next()) {
            switch (records.type) {
            case kEof: return;
            case kFilePass: m_scan.encrypted = true; return; // what follows is enciphered
            case kDateMode: m_scan.date1904 = U16At(records.data, 0) == 1; break;
            case kCodePage: m_text.codePage = U16At(records.data, 0); break;
            case kFormat: {
                const int id = U16At(records.data, 0);
                // Excel 97: a 16-bit length and the flags; Excel 5.0/95: an 8-bit length.
                const int count = m_text.biff8 ? U16At(records.data, 2) : (records.data.size() > 2 ? uchar(records.data[2]) : 0);
                const qsizetype flags = m_text.biff8 ? 4 : 3;
                const bool wide = m_text.wideAt(records.data, flags);
                // FreeXL copies the string as long as it says it is.
                if (m_text.charsAt(flags) + qsizetype(count) * (wide ? 2 : 1) > records.data.size())
                    BiffDamaged(QStringLiteral("format string beyond its record"));
                QString code;
                m_text.append(code, records.data, m_text.charsAt(flags), count, wide);
                m_formatIsDate.insert(id, IsDateFormatCode(code));
                break;
            }
            case kXf:
                if (m_xfFormats.size() < 65536)
                    m_xfFormats << U16At(records.data, 2);
                break;
            case kBoundSheet: {
                if (m_scan.sheets.size() >= m_limits.maxSheets)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("sheets"));
                BiffSheet sheet;
                sheet.offset = U32At(records.data, 0);
                sheet.type = records.data.size() > 5 ? uchar(records.data[5]) : 0;
                const int count = records.data.size() > 6 ? uchar(records.data[6]) : 0;
                const bool wide = m_text.wideAt(records.data, 7);
                if (m_text.charsAt(7) + qsizetype(count) * (wide ? 2 : 1) > records.data.size())
                    BiffDamaged(QStringLiteral("sheet name beyond its record"));
                m_text.append(sheet.name, records.data, m_text.charsAt(7), count, wide);
                if (!m_scan.broken && !sheet.name.isValidUtf16())
                    m_scan.broken = BiffBrokenText{sheet.name, sheet.name, 0, 0, true};
                m_scan.sheets << sheet;
                break;
            }
            case kSst: {
                if (!m_text.biff8)
                    break;
                QList<QByteArrayView> parts{records.data};
                while (records.peekType() == kContinue && records.next())
                    parts << records.data;
                m_brokenStrings = SstReader(parts).brokenStrings();
                break;
            }
            default: break;
            }
        }
    }

    bool showsDate(int xf) const
    {
        if (xf < 0 || xf >= m_xfFormats.size())
            return false;
        const int format = m_xfFormats.at(xf);
        return m_formatIsDate.contains(format) ? m_formatIsDate.value(format) : IsBuiltInDateFormat(format);
    }

    // A cell's text holding half a character: the first one met is where the workbook is refused.
    void brokenCell(const BiffSheet &sheet, int row, int column, const QString &text)
    {
        if (!m_scan.broken)
            m_scan.broken = BiffBrokenText{text, sheet.name, row + 1, column + 1, false};
    }

    void add(BiffSheet &sheet, int row, int column, WorkbookCell cell)
    {
        if (++m_cells > m_limits.maxCells)
            throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
        sheet.cells << BiffPlacedCell{row + 1, column + 1, std::move(cell)};
    }

    // A number: a date when its format shows one. The day number is kept whole, time of day and
    // all, and counted from 1899-12-30 whatever the workbook's date system.
    WorkbookCell numberCell(double value, int xf) const
    {
        WorkbookCell cell;
        if (!std::isfinite(value))
            return cell;
        cell.kind = CellKind::Number;
        cell.number = value;
        if (showsDate(xf)) {
            const QDateTime moment = SpreadsheetDateTime(value, m_scan.date1904);
            if (moment.isValid()) {
                cell.kind = CellKind::Date;
                cell.dateTime = moment;
                cell.number = m_scan.date1904 ? value + 1462 : value;
            }
        }
        return cell;
    }

    // Numbers shown as dates: FreeXL gives them as texts that lose the time of day or the day, and
    // counts days of the 1904 system from the wrong start. Read here from the stored number.
    void addDate(BiffSheet &sheet, int row, int column, double value, int xf)
    {
        if (!showsDate(xf))
            return;
        WorkbookCell cell = numberCell(value, xf);
        if (cell.kind != CellKind::Empty)
            add(sheet, row, column, std::move(cell));
    }

    void readSheet(BiffSheet &sheet)
    {
        if (sheet.offset >= quint32(m_stream.size()))
            BiffDamaged(QStringLiteral("sheet beyond the stream"));
        RecordReader records(m_stream, sheet.offset);
        if (!records.next() || records.type != kBof)
            BiffDamaged(QStringLiteral("sheet without BOF"));
        int depth = 1; // charts embedded in a sheet bring their own BOF ... EOF
        while (depth > 0 && records.next()) {
            const QByteArrayView d = records.data;
            switch (records.type) {
            case kBof: ++depth; break;
            case kEof: --depth; break;
            case kDimensions:
                if (depth != 1)
                    break;
                if (m_text.biff8 && d.size() >= 12) {
                    sheet.rows = U32At(d, 4);
                    sheet.columns = U16At(d, 10);
                } else if (!m_text.biff8 && d.size() >= 8) {
                    sheet.rows = U16At(d, 2);
                    sheet.columns = U16At(d, 6);
                }
                if (sheet.rows > 65536 || sheet.columns > 256)
                    BiffDamaged(QStringLiteral("dimensions"));
                if (sheet.rows * sheet.columns > m_limits.maxCells)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("dimensions"));
                break;
            case kNumber:
                if (depth == 1 && d.size() >= 14)
                    addDate(sheet, U16At(d, 0), U16At(d, 2), DoubleAt(d, 6), U16At(d, 4));
                break;
            case kRk:
                if (depth == 1 && d.size() >= 10)
                    addDate(sheet, U16At(d, 0), U16At(d, 2), RkValue(U32At(d, 6)), U16At(d, 4));
                break;
            case kMulRk: {
                if (depth != 1 || d.size() < 12)
                    break;
                const int row = U16At(d, 0);
                const int first = U16At(d, 2);
                const qsizetype count = (d.size() - 6) / 6;
                for (qsizetype i = 0; i < count; ++i)
                    addDate(sheet, row, first + int(i), RkValue(U32At(d, 4 + 6 * i + 2)), U16At(d, 4 + 6 * i));
                break;
            }
            case kFormula: {
                if (depth != 1 || d.size() < 20)
                    break;
                const int row = U16At(d, 0);
                const int column = U16At(d, 2);
                const int xf = U16At(d, 4);
                WorkbookCell cell;
                if (U16At(d, 12) == 0xFFFF) {
                    switch (uchar(d[6])) {
                    case 0: // the text follows in a STRING record
                        if (records.peekType() == kString && records.next()) {
                            cell.text = ReadFormulaString(records, m_text);
                            cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
                        }
                        break;
                    case 1:
                        cell.kind = CellKind::Boolean;
                        cell.number = d[8] ? 1 : 0;
                        break;
                    case 2:
                        cell.kind = CellKind::Error;
                        cell.text = ErrorCodeText(uchar(d[8]));
                        break;
                    default: break;
                    }
                } else {
                    cell = numberCell(DoubleAt(d, 6), xf);
                }
                if (cell.kind != CellKind::Empty)
                    add(sheet, row, column, std::move(cell));
                break;
            }
            case kLabelSst:
                if (depth == 1 && d.size() >= 10 && !m_brokenStrings.isEmpty())
                    if (const auto it = m_brokenStrings.constFind(U32At(d, 6)); it != m_brokenStrings.cend())
                        brokenCell(sheet, U16At(d, 0), U16At(d, 2), *it);
                break;
            case kLabel: {
                // Excel 97 writes its strings to the table; another program may write them here.
                if (depth != 1 || !m_text.biff8 || d.size() < 9)
                    break;
                QString text;
                m_text.append(text, d, 9, U16At(d, 6), m_text.wideAt(d, 8));
                if (!text.isValidUtf16())
                    brokenCell(sheet, U16At(d, 0), U16At(d, 2), text);
                break;
            }
            case kBoolErr: {
                // FreeXL reads an error value as the number of its code's truth: it is read here.
                if (depth != 1 || d.size() < 8)
                    break;
                WorkbookCell cell;
                if (d[7]) {
                    cell.kind = CellKind::Error;
                    cell.text = ErrorCodeText(uchar(d[6]));
                } else {
                    cell.kind = CellKind::Boolean;
                    cell.number = d[6] ? 1 : 0;
                }
                add(sheet, U16At(d, 0), U16At(d, 2), std::move(cell));
                break;
            }
            default: break;
            }
        }
    }

    const QByteArray &m_stream;
    WorkbookLimits m_limits;
    BiffScan m_scan;
    BiffText m_text;
    QList<int> m_xfFormats;
    QHash<int, bool> m_formatIsDate;
    qint64 m_cells = 0;
    QHash<quint32, QString> m_brokenStrings; // of the string table, by index
};

QDateTime FreeXLMoment(unsigned char type, const QString &value)
{
    switch (type) {
    case FREEXL_CELL_DATE: return QDateTime(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    case FREEXL_CELL_DATETIME: return QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME: return QDateTime(QDate(1899, 12, 30), QTime::fromString(value, QStringLiteral("HH:mm:ss")));
    default: return {};
    }
}

// What the child process hands back, record by record:
//   'S' name                          a sheet begins
//   'C' row column type value          a cell (row and column from 0): an int, a double or a text
//   'X' code                           FreeXL failed with that code
//   'L'                                beyond the limits
//   'E'                                the end
// Texts are a length and UTF-8 bytes; numbers in the machine's own order.
class ChildWriter {
public:
    explicit ChildWriter(int fd) : m_fd(fd) {}
    ~ChildWriter() { flush(); }
    template <class T>
    void put(T value)
    {
        m_buffer.append(reinterpret_cast<const char *>(&value), sizeof value);
        if (m_buffer.size() > 60000)
            flush();
    }
    void text(const char *value)
    {
        const quint32 length = value ? quint32(std::strlen(value)) : 0;
        put(length);
        m_buffer.append(value ? value : "", length);
        if (m_buffer.size() > 60000)
            flush();
    }
    void flush()
    {
        const char *p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            p += n;
            left -= size_t(n);
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::string m_buffer;
};

struct FreeXLHandle {
    const void *handle = nullptr;
    ~FreeXLHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

// The child's work: every sheet and cell FreeXL gives, written to fd. Nothing of Qt is used here.
void FreeXLChild(const char *path, int fd, qint64 maxCells, int maxSheets)
{
    ChildWriter out(fd);
    FreeXLHandle xls;
    int code = freexl_open(path, &xls.handle);
    unsigned int sheets = 0;
    if (code == FREEXL_OK)
        code = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (code != FREEXL_OK) {
        out.put('X');
        out.put(qint32(code));
        return;
    }
    if (sheets > unsigned(maxSheets)) {
        out.put('L');
        return;
    }
    qint64 cells = 0;
    for (unsigned short s = 0; s < sheets; ++s) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        code = freexl_get_worksheet_name(xls.handle, s, &name);
        if (code == FREEXL_OK)
            code = freexl_select_active_worksheet(xls.handle, s);
        if (code == FREEXL_OK)
            code = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
        if (code != FREEXL_OK) {
            out.put('X');
            out.put(qint32(code));
            return;
        }
        if (qint64(rows) * columns > maxCells) {
            out.put('L');
            return;
        }
        out.put('S');
        out.text(name);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                code = freexl_get_cell_value(xls.handle, r, c, &value);
                if (code != FREEXL_OK) {
                    out.put('X');
                    out.put(qint32(code));
                    return;
                }
                if (value.type == FREEXL_CELL_NULL)
                    continue;
                if (++cells > maxCells) {
                    out.put('L');
                    return;
                }
                out.put('C');
                out.put(quint32(r));
                out.put(quint16(c));
                out.put(quint8(value.type));
                if (value.type == FREEXL_CELL_INT)
                    out.put(qint32(value.value.int_value));
                else if (value.type == FREEXL_CELL_DOUBLE)
                    out.put(value.value.double_value);
                else
                    out.text(value.value.text_value);
            }
        }
    }
    out.put('E');
}

#if defined(MORVEX_SANITIZED)
// The checker's allocator (that of g++ 12 and clang 14) does not hold its locks across fork(): a
// copy of a program made while another of its threads takes memory may find a lock held for ever,
// wait on it at its first allocation and end at its alarm, the file taken for damaged. With other
// threads running, the child is this program started afresh instead, told by its environment to
// read the file with FreeXL before anything else and end (runAsFreeXLChild).
constexpr char kChildJob[] = "MORVEX_FREEXL_CHILD";
constexpr int kChildFd = 3; // where a started child writes

bool otherThreadsRun()
{
    int threads = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Threads: %d", &threads) == 1)
                break;
        std::fclose(status);
    }
    return threads != 1;
}

// The child for File started afresh, writing to Fd; its id.
pid_t startFreeXLProgram(const QByteArray &File, int Fd, const WorkbookLimits &Limits)
{
    std::string job = std::string(kChildJob) + '=' + std::to_string(Limits.maxCells) + ' '
                      + std::to_string(Limits.maxSheets) + ' ' + File.toStdString();
    std::vector<char *> environment;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, kChildJob, sizeof kChildJob - 1) != 0)
            environment.push_back(*e);
    environment.push_back(job.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, Fd, kChildFd);
    char name[] = "freexl";
    char *arguments[] = {name, nullptr};
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        errno = failed;
    return failed ? -1 : child;
}

// Before anything else of a program started as a child: the job, "cells sheets path", read.
__attribute__((constructor(101))) void runAsFreeXLChild()
{
    const char *job = std::getenv(kChildJob);
    if (!job)
        return;
    char *at = nullptr;
    const qint64 maxCells = std::strtoll(job, &at, 10);
    const int maxSheets = int(std::strtol(at, &at, 10));
    if (*at != ' ')
        _exit(2);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(kXlsReaderSeconds);
    FreeXLChild(at + 1, kChildFd, maxCells, maxSheets);
    _exit(0);
}
#endif

// A copy of this program that runs FreeXL on File and writes to Fds[1], with a time limit and
// (unsanitized) room for the workbook beyond what the program has mapped already; its id, or -1
// (errno: why) when the system gave no process.
pid_t startFreeXLChild(const QByteArray &File, const int Fds[2], const WorkbookLimits &Limits)
{
#if defined(MORVEX_SANITIZED)
    if (otherThreadsRun())
        return startFreeXLProgram(File, Fds[1], Limits);
#endif
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::close(Fds[0]);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(kXlsReaderSeconds);
#if defined(MORVEX_SANITIZED)
    // A fault found in the child is the child's end, not a finding of the process it came from.
    __sanitizer_set_death_callback(nullptr);
#else
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0) {
        long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
        if (limit.rlim_max == RLIM_INFINITY || room < limit.rlim_max) {
            limit.rlim_cur = room;
            ::setrlimit(RLIMIT_AS, &limit);
        }
    }
#endif
    FreeXLChild(File.constData(), Fds[1], Limits.maxCells, Limits.maxSheets);
    _exit(0);
}

// Why a reader's process that a signal ended read no workbook: its time limit (the alarm it set
// itself), a crash of FreeXL on the file, which is then taken for damaged, or any other signal,
// which came from outside.
WorkbookRefusal ChildEndRefusal(int Signal)
{
    switch (Signal) {
    case SIGALRM: return WorkbookRefusal::TimedOut;
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP: return WorkbookRefusal::Damaged;
    default: return WorkbookRefusal::Killed;
    }
}

// Runs FreeXL on path in a child process and returns what it wrote; a child that dies says why:
// a crash in FreeXL or its memory limit leaves the file refused as damaged, its time limit or a
// kill from outside say so.
QByteArray RunFreeXL(const QString &path, const WorkbookLimits &limits)
{
    const QByteArray file = QFile::encodeName(path);
    int fds[2];
    // A refusal of the system says nothing of the file: it is not called damaged.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw WorkbookError(WorkbookRefusal::NotStarted, QStringLiteral("pipe"), platform::ProcessErrorReason(errno));
    const pid_t child = startFreeXLChild(file, fds, limits);
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw WorkbookError(WorkbookRefusal::NotStarted, QStringLiteral("fork"), platform::ProcessErrorReason(error));
    }
    ::close(fds[1]);
    QByteArray out;
    bool tooMuch = false;
    char buffer[65536];
    bool cancelled = false;
    for (;;) {
        if (limits.cancel && limits.cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (out.size() + n > limits.maxPartBytes) {
            tooMuch = true;
            ::kill(child, SIGKILL);
            break;
        }
        out.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (cancelled)
        throw WorkbookError(WorkbookRefusal::Cancelled);
    if (tooMuch)
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("FreeXL output"));
    if (WIFSIGNALED(status))
        throw WorkbookError(ChildEndRefusal(WTERMSIG(status)), QStringLiteral("FreeXL ended by signal %1").arg(WTERMSIG(status)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("FreeXL exit %1").arg(WEXITSTATUS(status)));
    return out;
}

// FreeXL's answers for a compound file that does not hold together: its header, sectors, sector
// chains, mini stream, or a file it calls crafted.
bool BrokenCompoundFile(int code)
{
    switch (code) {
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
    case FREEXL_CRAFTED_FILE: return true;
    default: return false;
    }
}

class ChildReader {
public:
    explicit ChildReader(const QByteArray &bytes) : m_bytes(bytes) {}
    template <class T>
    T get()
    {
        T value{};
        if (m_at + qsizetype(sizeof value) > m_bytes.size())
            throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("FreeXL output cut short"));
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    QString text()
    {
        const quint32 length = get<quint32>();
        if (m_at + qsizetype(length) > m_bytes.size())
            throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("FreeXL output cut short"));
        const QString out = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(length));
        m_at += length;
        return out;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

} // namespace

Workbook ReadXlsWorkbook(const QString &path, const WorkbookLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(WorkbookRefusal::Unknown, QStringLiteral("cannot open ") + path);
    if (file.size() > limits.maxFileBytes)
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("file size"));
    const std::optional<CompoundFile> compound = CompoundFile::parse(file.readAll());
    file.close();
    if (!compound)
        throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("compound file"));
    // An encrypted Office Open XML package is kept in a compound file of its own.
    if (compound->hasStream(QStringLiteral("EncryptedPackage")))
        throw WorkbookError(WorkbookRefusal::Encrypted, QStringLiteral("encrypted package"));
    std::optional<QByteArray> stream = compound->stream(QStringLiteral("Workbook"));
    if (!stream && !compound->hasStream(QStringLiteral("Workbook")))
        stream = compound->stream(QStringLiteral("Book"));
    if (!stream) {
        if (compound->hasStream(QStringLiteral("Workbook")) || compound->hasStream(QStringLiteral("Book")))
            throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("workbook stream"));
        throw WorkbookError(WorkbookRefusal::NoWorkbook, QStringLiteral("no BIFF workbook stream"));
    }
    const BiffScan scan = BiffScanner(*stream, limits).scan();
    if (scan.encrypted)
        throw WorkbookError(WorkbookRefusal::Encrypted, QStringLiteral("BIFF FILEPASS"));
    // FreeXL reads no workbook with half a character in a text (it answers with none at all): said
    // here, with the text and its cell.
    if (scan.broken) {
        const BiffBrokenText &b = *scan.broken;
        // Shown as the system shows such a text: the half character as "?".
        const QString text = QString::fromUtf8(b.text.toUtf8());
        const QString sheet = QString::fromUtf8(b.sheet.toUtf8());
        QString where;
        if (b.sheetName)
            where = QStringLiteral("工作表名称“") + sheet + QStringLiteral("”");
        else if (b.row > 0)
            where = QStringLiteral("工作表“") + sheet + QStringLiteral("”第") + QString::number(b.row) + QStringLiteral("行")
                    + ColumnLetters(b.column) + QStringLiteral("列的文字“") + text + QStringLiteral("”");
        else
            where = QStringLiteral("文件中的文字“") + text + QStringLiteral("”");
        throw WorkbookError(WorkbookRefusal::BrokenText, QStringLiteral("lone surrogate"), where);
    }

    const QByteArray cells = RunFreeXL(path, limits);

    QHash<QString, const BiffSheet *> scanned;
    for (const BiffSheet &sheet : scan.sheets)
        if (sheet.type == 0)
            scanned.insert(sheet.name, &sheet);

    Workbook book;
    ChildReader in(cells);
    for (bool done = false; !done;) {
        switch (in.get<char>()) {
        case 'S': {
            book.sheets << WorkbookSheet();
            book.sheets.last().name = in.text();
            break;
        }
        case 'C': {
            if (book.sheets.isEmpty())
                throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("FreeXL cell without a sheet"));
            const quint32 row = in.get<quint32>();
            const quint16 column = in.get<quint16>();
            const quint8 type = in.get<quint8>();
            WorkbookCell cell;
            switch (type) {
            case FREEXL_CELL_INT:
                cell.kind = CellKind::Number;
                cell.number = in.get<qint32>();
                break;
            case FREEXL_CELL_DOUBLE:
                cell.number = in.get<double>();
                cell.kind = std::isfinite(cell.number) ? CellKind::Number : CellKind::Empty;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.text = in.text();
                cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
                break;
            default:
                cell.dateTime = FreeXLMoment(type, in.text());
                if (cell.dateTime.isValid()) {
                    cell.kind = CellKind::Date;
                    cell.number = SpreadsheetSerial(cell.dateTime);
                }
                break;
            }
            if (row < 65536 && column < 256)
                book.sheets.last().setCell(int(row) + 1, int(column) + 1, std::move(cell));
            break;
        }
        // The workbook passed the walk through its records above: what FreeXL cannot read then is a
        // kind of workbook it does not know (written by another program, with pivot tables...), not
        // damage. FreeXL answers such a file with an error or with no workbook at all (-2). Only
        // where it finds the compound file broken (which it reads further than the walk did) is
        // the file damaged.
        case 'X': {
            const qint32 code = in.get<qint32>();
            throw WorkbookError(BrokenCompoundFile(code) ? WorkbookRefusal::Damaged : WorkbookRefusal::Unsupported,
                                QStringLiteral("FreeXL %1").arg(code));
        }
        case 'L': throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("FreeXL cells"));
        case 'E': done = true; break;
        default: throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("FreeXL output"));
        }
    }

    qint64 cellBudget = limits.maxCells;
    for (WorkbookSheet &sheet : book.sheets) {
        cellBudget -= sheet.storedCells();
        if (const BiffSheet *extra = scanned.value(sheet.name)) {
            // What was read here stands: FreeXL's reading of the same cell is what it replaces.
            for (const BiffPlacedCell &placed : extra->cells) {
                if (sheet.cell(placed.row, placed.column).kind == CellKind::Empty && --cellBudget < 0)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
                sheet.setCell(placed.row, placed.column, placed.cell);
            }
        }
    }
    if (cellBudget < 0)
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
    return book;
}

} // namespace office
