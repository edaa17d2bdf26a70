/*
 * Chooses a workbook reader from the first bytes of a file and holds what the readers share: the
 * sparse cell store, date conversion, number format tests and refusal texts. ReadWorkbook checks
 * that the file opens and fits the size limit before it looks at the signature, then passes the
 * work on or throws a WorkbookError. Cells are kept in a hash under one key made of row and
 * column, so gaps in a sheet take no room. The error carries a reason from which the user's
 * sentence is built, apart from the technical detail meant for the log.
 */
#include "office/workbook_reader.h"
#include "office/workbook_formats.h"
#include "platform/system_errors.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace office {

namespace {

quint64 CellKey(int row, int column)
{
    // The row fills the upper 32 bits and the column the lower ones, so no two cells share a key:
    // row 2, column 3 gives 0x0000000200000003.
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// With this day zero, serial 61 is 1900-03-01, and every later serial is a plain count of days.
const QDate kSerialBase(1899, 12, 30);

// Excel 2.x to 4.0 saved a sheet as its bare record stream, without a compound file around it: it
// starts with the BOF record of BIFF2, BIFF3 or BIFF4, whose second word names the kind of sheet
// (worksheet, chart, macro sheet, or an Excel 4.0 workbook).
bool IsOldExcelSheet(const QByteArray &head)
{
    // The last word read below takes bytes 6 and 7, so a shorter head must be turned away first.
    if (head.size() < 8)
        return false;
    const auto word = [&head](int at) { return quint16(uchar(head[at]) | uchar(head[at + 1]) << 8); };
    const quint16 record = word(0), size = word(2), kind = word(6);
    return (record == 0x0009 || record == 0x0209 || record == 0x0409) && size >= 4 && size <= 16
           && (kind == 0x0010 || kind == 0x0020 || kind == 0x0040 || kind == 0x0100);
}

// The system refused the reader's process: nothing is known of the file.
QString notStartedText(const QString &cause)
{
    return platform::Because(QStringLiteral("系统无法启动读取程序"), cause) + QStringLiteral("，文件没有读取");
}

// A text of the file holds half a character: no format it could be saved in keeps it, so the text
// itself is to be corrected, where it stands when that is known.
QString brokenTextText(const QString &where)
{
    return (where.isEmpty() ? QStringLiteral("文件中的文字") : where)
           + QStringLiteral("中有残缺的字符（半个字符），文件无法读取。请在表格程序中改正后重新导入");
}

} // namespace

QString WorkbookCell::plainText() const
{
    switch (kind) {
    case CellKind::Empty: return {};
    case CellKind::Text:
    case CellKind::Error: return text;
    // The 'f' form keeps exponents out, and the shortest precision gives just the digits that read
    // back as the same double.
    case CellKind::Number: return QString::number(number, 'f', QLocale::FloatingPointShortest);
    case CellKind::Boolean: return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Date:
        return dateTime.time() == QTime(0, 0) ? dateTime.date().toString(QStringLiteral("yyyy-MM-dd"))
                                              : dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

const WorkbookCell &WorkbookSheet::cell(int row, int column) const
{
    // The result is a reference, so the empty cell has to outlive the call; one static cell serves
    // all misses.
    static const WorkbookCell empty;
    if (row < 1 || column < 1)
        return empty;
    const auto it = m_cells.constFind(CellKey(row, column));
    return it == m_cells.cend() ? empty : *it;
}

void WorkbookSheet::setCell(int row, int column, WorkbookCell cell)
{
    if (row < 1 || column < 1)
        return;
    if (cell.kind == CellKind::Empty) {
        m_cells.remove(CellKey(row, column));
        return;
    }
    // A second call for the same cell replaces the first value. The .xls reader relies on this
    // when it lays its own reading over FreeXL's.
    m_cells.insert(CellKey(row, column), std::move(cell));
    m_rows = std::max(m_rows, row);
    m_columns = std::max(m_columns, column);
}

QString WorkbookRefusalText(WorkbookRefusal reason)
{
    switch (reason) {
    case WorkbookRefusal::Encrypted: return QStringLiteral("文件有密码保护");
    case WorkbookRefusal::NoWorkbook: return QStringLiteral("文件中没有Excel工作簿");
    case WorkbookRefusal::Damaged: return QStringLiteral("文件已损坏");
    case WorkbookRefusal::Unsupported: return QStringLiteral("不支持此工作簿的格式，请在表格程序中另存为.xlsx");
    case WorkbookRefusal::OldExcel: return QStringLiteral("Excel 4.0及更早版本的旧格式文件不能读取，请在表格程序中另存为.xlsx");
    case WorkbookRefusal::BrokenText: return brokenTextText({});
    case WorkbookRefusal::TooLarge: return QStringLiteral("文件太大");
    case WorkbookRefusal::Unknown: return QStringLiteral("不是Excel表格文件");
    case WorkbookRefusal::Cancelled: return QStringLiteral("已取消读取");
    case WorkbookRefusal::NotStarted: return notStartedText({});
    case WorkbookRefusal::TimedOut:
        return QStringLiteral("读取超过了%1秒的时间限制，已停止读取，文件没有读取").arg(kXlsReaderSeconds);
    case WorkbookRefusal::Killed: return QStringLiteral("读取程序被终止，文件没有读取");
    }
    return {};
}

// The text for what() holds the reason and the detail but not the cause, which is kept for
// message().
WorkbookError::WorkbookError(WorkbookRefusal reason, const QString &detail, const QString &cause)
    : std::runtime_error(QString(WorkbookRefusalText(reason) + (detail.isEmpty() ? QString() : QString(QStringLiteral(": ") + detail)))
                             .toStdString())
    , m_reason(reason)
    , m_detail(detail)
    , m_cause(cause)
{
}

QString WorkbookError::message() const
{
    switch (m_reason) {
    case WorkbookRefusal::NotStarted: return notStartedText(m_cause);
    case WorkbookRefusal::BrokenText: return brokenTextText(m_cause);
    default: return WorkbookRefusalText(m_reason);
    }
}

bool WorkbookRefusalOfFile(WorkbookRefusal reason)
{
    // A reason not named here counts as the file's, so a new one that lies with the system must be
    // added.
    return reason != WorkbookRefusal::NotStarted && reason != WorkbookRefusal::TimedOut && reason != WorkbookRefusal::Killed;
}

QString WorkbookRefusalText(const WorkbookError &error, const QString &path)
{
    const bool saysHow = error.reason() == WorkbookRefusal::Unsupported || error.reason() == WorkbookRefusal::OldExcel
                         || error.reason() == WorkbookRefusal::BrokenText || !WorkbookRefusalOfFile(error.reason());
    if (path.endsWith(QStringLiteral(".et"), Qt::CaseInsensitive) && !saysHow)
        return error.message() + QStringLiteral("，请在WPS中另存为.xls或.xlsx");
    return error.message();
}

QString ColumnLetters(int column)
{
    QString letters;
    // There is no digit for zero, hence the minus one in both steps: 28 gives B and leaves 1,
    // which gives A, so AB; 26 gives Z and leaves 0. Zero or a negative column gives an empty
    // text.
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

QDateTime SpreadsheetDateTime(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // up to 9999-12-31
        return {};
    // 1904-01-01 lies 1462 days after day zero. The sum is then past 61, so the correction for
    // early serials does not touch these dates.
    if (date1904)
        serial += 1462;
    double days = std::floor(serial);
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    // Serials 1 to 59 are counted with the phantom 1900-02-29 in between.
    if (days < 61)
        days += 1;
    // Serial 1 has become 2 days, which is 1900-01-01. The phantom day, serial 60, falls on
    // 1900-03-01 just as 61 does.
    QDateTime moment(kSerialBase.addDays(qint64(days)), QTime(0, 0));
    // A fraction just below 1 may round to a full 86400000 ms; adding it to midnight carries into
    // the next day.
    return moment.addMSecs(msecs);
}

double SpreadsheetSerial(const QDateTime &moment)
{
    double days = double(kSerialBase.daysTo(moment.date()));
    // Undoes the shift of SpreadsheetDateTime: 1900-02-28 is 60 days on and gives 59, while
    // 1900-03-01 stays 61.
    if (days < 61)
        days -= 1;
    return days + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

// A date or time letter outside quoted text, escapes and bracketed colours or conditions decides
// ([h], [mm], [ss] are elapsed time).
bool IsDateFormatCode(const QString &code)
{
    // Only the first section (positive numbers) decides.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"': quoted = true; break;
        case u'\\':
        case u'_':
        // The character after any of these three is literal, a width or a fill, so it is stepped
        // over: the d in 0\d makes no date.
        case u'*': ++i; break;
        case u';': return false;
        case u'[': {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return false;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            // One letter repeated is elapsed time: [mm] passes, [Red] does not.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size()
                && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                return true;
            // Goes on behind the bracket, or the d of [Red] would count as a day.
            i = close;
            break;
        }
        default:
            switch (c.toLower().unicode()) {
            case u'y':
            case u'm':
            case u'd':
            case u'h':
            case u's':
                return true;
            default: break;
            }
        }
    }
    return false;
}

bool IsBuiltInDateFormat(int id)
{
    // The .xls reader asks this only for numbers the workbook gives no format code for.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

Workbook ReadWorkbook(const QString &path, const WorkbookLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(WorkbookRefusal::Unknown, QStringLiteral("cannot open ") + path);
    // Checked before any content is read, so readAll below is bounded by the limit.
    if (file.size() > limits.maxFileBytes)
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("%1 bytes").arg(file.size()));
    const QByteArray head = file.read(8);
    static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == compound) {
        // The .xls reader opens the path again itself.
        file.close();
        return ReadXlsWorkbook(path, limits);
    }
    // The second signature is that of a zip archive without entries.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        // The signature test has used up eight bytes; the zip must be read from its start.
        file.seek(0);
        return ReadXlsxWorkbook(file.readAll(), limits);
    }
    if (IsOldExcelSheet(head))
        throw WorkbookError(WorkbookRefusal::OldExcel, QStringLiteral("BIFF record %1").arg(QString::fromLatin1(head.left(2).toHex())));
    throw WorkbookError(WorkbookRefusal::Unknown, QStringLiteral("first bytes ") + QString::fromLatin1(head.toHex()));
}

} // namespace office
