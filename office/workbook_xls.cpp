// The .xls/.et reader: BIFF8 workbooks in a compound file. FreeXL reads the cells that hold a
// value of their own (numbers, texts, dates). What it leaves out is read here from the workbook
// stream's records: the cached results of formulas (statement totals are mostly formulas) and
// boolean and error cells. The same walk through the records looks at the file before FreeXL
// does: an encrypted or oversized workbook never reaches it.

#include "office/compound_file.h"
#include "office/workbook_formats.h"
#include "office/workbook_reader.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <freexl.h>

#include <cmath>
#include <cstring>

namespace office {

namespace {

enum BiffRecord : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kXf = 0x00E0,
    kDimensions = 0x0200,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kFormat = 0x041E,
    kBof = 0x0809,
};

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
    QList<BiffPlacedCell> extraCells;
};

struct BiffScan {
    bool encrypted = false;
    bool date1904 = false;
    QList<BiffSheet> sheets;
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

// count characters from data at offset, one byte each (compressed) or two; appended to out.
// Returns the bytes used.
qsizetype AppendChars(QString &out, QByteArrayView data, qsizetype at, int count, bool wide)
{
    const qsizetype width = wide ? 2 : 1;
    const qsizetype available = std::max<qsizetype>(0, (data.size() - at) / width);
    const qsizetype take = std::min<qsizetype>(count, available);
    for (qsizetype i = 0; i < take; ++i)
        out += wide ? QChar(qFromLittleEndian<quint16>(data.data() + at + 2 * i)) : QChar(uchar(data[at + i]));
    return take * width;
}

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
QString ReadFormulaString(RecordReader &records)
{
    QString text;
    const int count = U16At(records.data, 0);
    if (records.data.size() < 3)
        return text;
    bool wide = records.data[2] & 0x01;
    AppendChars(text, records.data, 3, count, wide);
    while (text.size() < count && records.peekType() == kContinue && records.next()) {
        if (records.data.isEmpty())
            break;
        wide = records.data[0] & 0x01;
        const qsizetype before = text.size();
        AppendChars(text, records.data, 1, count - int(text.size()), wide);
        if (text.size() == before)
            break;
    }
    return text;
}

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
        return m_scan;
    }

private:
    void readGlobals()
    {
        RecordReader records(m_stream);
        if (!records.next() || records.type != kBof)
            BiffDamaged(QStringLiteral("no BOF"));
        while (records.next()) {
            switch (records.type) {
            case kEof: return;
            case kFilePass: m_scan.encrypted = true; return; // what follows is enciphered
            case kDateMode: m_scan.date1904 = U16At(records.data, 0) == 1; break;
            case kFormat: {
                const int id = U16At(records.data, 0);
                const int count = U16At(records.data, 2);
                QString code;
                if (records.data.size() >= 5)
                    AppendChars(code, records.data, 5, count, records.data[4] & 0x01);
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
                if (records.data.size() >= 8)
                    AppendChars(sheet.name, records.data, 8, uchar(records.data[6]), records.data[7] & 0x01);
                m_scan.sheets << sheet;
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

    void add(BiffSheet &sheet, int row, int column, WorkbookCell cell)
    {
        if (++m_cells > m_limits.maxCells)
            throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
        sheet.extraCells << BiffPlacedCell{row + 1, column + 1, std::move(cell)};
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
                if (depth == 1 && d.size() >= 12) {
                    sheet.rows = U32At(d, 4);
                    sheet.columns = U16At(d, 10);
                    if (sheet.rows > 65536 || sheet.columns > 256)
                        BiffDamaged(QStringLiteral("dimensions"));
                    if (sheet.rows * sheet.columns > m_limits.maxCells)
                        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("dimensions"));
                }
                break;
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
                            cell.text = ReadFormulaString(records);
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
                    double value = 0;
                    std::memcpy(&value, d.data() + 6, sizeof value);
                    value = qFromLittleEndian(value);
                    if (!std::isfinite(value))
                        break;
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
                }
                if (cell.kind != CellKind::Empty)
                    add(sheet, row, column, std::move(cell));
                break;
            }
            case kBoolErr: {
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
    QList<int> m_xfFormats;
    QHash<int, bool> m_formatIsDate;
    qint64 m_cells = 0;
};

QDateTime FreeXLMoment(unsigned char type, const char *text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    switch (type) {
    case FREEXL_CELL_DATE: return QDateTime(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    case FREEXL_CELL_DATETIME: return QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME: return QDateTime(QDate(1899, 12, 30), QTime::fromString(value, QStringLiteral("HH:mm:ss")));
    default: return {};
    }
}

WorkbookCell FreeXLCell(const FreeXL_CellValue &value)
{
    WorkbookCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.kind = CellKind::Number;
        cell.number = value.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = CellKind::Number;
        cell.number = value.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
        cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        cell.dateTime = FreeXLMoment(value.type, value.value.text_value);
        if (cell.dateTime.isValid()) {
            cell.kind = CellKind::Date;
            cell.number = SpreadsheetSerial(cell.dateTime);
        }
        break;
    default: break;
    }
    return cell;
}

struct FreeXLHandle {
    const void *handle = nullptr;
    ~FreeXLHandle()
    {
        if (handle)
            freexl_close(handle);
    }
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

    FreeXLHandle xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("FreeXL memory"));
    if (opened != FREEXL_OK)
        throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("FreeXL %1").arg(opened));
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("sheet count"));
    if (sheets > unsigned(limits.maxSheets))
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("sheets"));

    QHash<QString, const BiffSheet *> scanned;
    for (const BiffSheet &sheet : scan.sheets)
        if (sheet.type == 0)
            scanned.insert(sheet.name, &sheet);

    qint64 cellBudget = limits.maxCells;
    Workbook book;
    for (unsigned short s = 0; s < sheets; ++s) {
        WorkbookSheet sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, s, &name) != FREEXL_OK)
            throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("sheet name"));
        sheet.name = QString::fromUtf8(name ? name : "");
        if (freexl_select_active_worksheet(xls.handle, s) != FREEXL_OK)
            throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("sheet %1").arg(s));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
            throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("dimensions"));
        if (qint64(rows) * columns > limits.maxCells)
            throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("%1 x %2 cells").arg(rows).arg(columns));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                    throw WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("cell %1,%2").arg(r).arg(c));
                WorkbookCell cell = FreeXLCell(value);
                if (cell.kind == CellKind::Empty)
                    continue;
                if (--cellBudget < 0)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
                sheet.setCell(int(r) + 1, int(c) + 1, std::move(cell));
            }
        }
        if (const BiffSheet *extra = scanned.value(sheet.name)) {
            for (const BiffPlacedCell &placed : extra->extraCells) {
                if (sheet.cell(placed.row, placed.column).kind != CellKind::Empty)
                    continue;
                if (--cellBudget < 0)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
                sheet.setCell(placed.row, placed.column, placed.cell);
            }
        }
        book.sheets << std::move(sheet);
    }
    return book;
}

} // namespace office
