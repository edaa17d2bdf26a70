/*
 * Builds spreadsheets in memory and saves them as .xlsx packages through libxlsxwriter. A sheet
 * keeps cells, widths, heights and merges in containers keyed by positions counted from 1, and its
 * setters reject bad values at once by throwing XlsxError. Nothing reaches the library until
 * save(), which replays each sheet into a fresh library workbook, lets that write into a private
 * buffer and then puts the finished bytes at the target path. Saving does not change the model, so
 * a workbook can be edited and saved again.
 */
#include "office/xlsx_workbook.h"

#include "platform/system_errors.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace office {
namespace {

// Worksheet limits of the xlsx format, for positions counted from 1. The setters check them, so a
// bad position is reported by the call that gave it and not first by save().
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// Compared with QString::size(), so it counts UTF-16 units: a character outside the basic plane
// uses two of them.
constexpr int MaxTextLength = 32767;
constexpr int MaxSheetNameLength = 31;

// "A", "Z", "AA" ... "XFD".
QString ColumnName(int column)
{
    QString name;
    // Letters work as base 26 without a zero digit, hence the minus 1 in both steps, and come out
    // last letter first. For 28, 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A, so the name is
    // "AB". A column below 1 gives an empty name.
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString CellRef(int row, int column)
{
    return ColumnName(column) + QString::number(row);
}

// libxlsxwriter's failure in words for the user, its own text after them. Error: the system's
// error number after the library gave up, 0 when it set none.
QString LibraryErrorReason(lxw_error Code, int Error)
{
    QString words;
    switch (Code) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: words = QStringLiteral("内存不足"); break;
    case LXW_ERROR_CREATING_XLSX_FILE: words = QStringLiteral("无法建立文件"); break;
    case LXW_ERROR_CREATING_TMPFILE: words = QStringLiteral("无法建立临时文件"); break;
    case LXW_ERROR_READING_TMPFILE: words = QStringLiteral("无法读取临时文件"); break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: words = QStringLiteral("写入文件出错"); break;
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR: words = QStringLiteral("压缩文件出错"); break;
    default: words = QStringLiteral("工作簿的内容不能写入"); break;
    }
    // A range test over the library's enum, so it depends on the file and zip codes standing
    // together there. For other codes the system's error number would have nothing to do with the
    // failure and is left out.
    const bool file = Code >= LXW_ERROR_CREATING_XLSX_FILE && Code <= LXW_ERROR_ZIP_CLOSE;
    // Where the system said why (a full disk), that is the reason.
    if (file && Error != 0)
        words += QStringLiteral("，") + platform::FileErrorReason(Error);
    return platform::WithOwnText(words, QString::fromUtf8(lxw_strerror(Code)));
}

// Where libxlsxwriter writes the package: a file of the program's memory, named through /proc, or
// where that is not to be had, a temporary file of the system's temporary folder that goes with
// this object. The bytes then go to their place as a whole file.
class PackageBuffer {
public:
    // Leaves m_name as the path to hand to the library, or empty when neither kind of file could
    // be made; save() tests for that.
    PackageBuffer()
    {
        // The descriptor is closed on exec, so a program started meanwhile does not inherit it and
        // keep the memory alive.
        m_fd = ::memfd_create("morvex-xlsx", MFD_CLOEXEC);
        if (m_fd >= 0) {
            m_name = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
            // The library takes a file name and not a descriptor, so the memory file is of use
            // only where /proc gives it a path. Returning here leaves m_file unopened, and no file
            // is made on disk.
            if (QFileInfo::exists(m_name))
                return;
            ::close(m_fd);
            m_fd = -1;
        }
        m_file.setFileTemplate(QDir::temp().filePath(QStringLiteral("morvex-xlsx-XXXXXX")));
        m_name = m_file.open() ? m_file.fileName() : QString();
    }
    // The memory file exists only while something holds it open, so this object must outlive both
    // the library's writing and bytes(). A temporary file on disk is removed by m_file.
    ~PackageBuffer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    PackageBuffer(const PackageBuffer &) = delete;
    PackageBuffer &operator=(const PackageBuffer &) = delete;

    QString name() const { return m_name; }

    // What the library wrote; false with the reason when it cannot be read back.
    bool bytes(QByteArray &Bytes, QString &Reason) const
    {
        // Opening by name gives a new file position at the start, independent of m_fd and of where
        // the library stopped writing.
        QFile file(m_name);
        // Cleared first so that a number left by some earlier call is not reported as the reason.
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            Reason = platform::FileErrorReason(errno);
            return false;
        }
        Bytes = file.readAll();
        return true;
    }

private:
    int m_fd = -1;
    QTemporaryFile m_file;
    QString m_name;
};

QString Position(int row, int column)
{
    return QStringLiteral("第%1行第%2列").arg(row).arg(column);
}

// Throws unless both numbers lie in the sheet, counted from 1. The subtraction of 1 in save()
// relies on it: row 0 would turn into a huge unsigned row there.
void CheckPosition(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw XlsxError(QStringLiteral("单元格位置超出范围：") + Position(row, column));
}

void CheckColumn(int column)
{
    if (column < 1 || column > MaxColumns)
        throw XlsxError(QStringLiteral("列号超出范围：%1").arg(column));
}

// Both ends of a range belong to it. Rows 1 to 3 and rows 3 to 5 in the same column overlap in row
// 3, while rows 1 to 2 and 3 to 4 only touch and do not.
bool Overlaps(const XlsxSheet::Range &a, const XlsxSheet::Range &b)
{
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn
        && b.firstColumn <= a.lastColumn;
}

// Formats of one workbook being written, one per distinct style.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook *wb) : m_wb(wb) {}

    // Returns null for a style with nothing set, which the library takes as its default format.
    // The returned format belongs to the workbook and is gone after workbook_close, so the cache
    // must not be used beyond that.
    lxw_format *get(const CellStyle &style, const QString &defaultNumberFormat = {})
    {
        CellStyle s = style;
        // Filled in before the lookup, so a date without a format of its own shares one entry with
        // a date that asks for the default format by name.
        if (s.numberFormat.isEmpty())
            s.numberFormat = defaultNumberFormat;
        if (s == CellStyle())
            return nullptr;
        // A linear search, cheap while a workbook has few distinct styles. It matters because
        // formats are made per workbook, and one for each cell would swell the file.
        for (const auto &[known, format] : m_formats)
            if (known == s)
                return format;
        lxw_format *f = workbook_add_format(m_wb);
        if (!f)
            throw XlsxError(QStringLiteral("无法创建单元格格式"));
        if (s.bold)
            format_set_bold(f);
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        switch (s.align) {
        case HAlign::General: break;
        case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            // Centred cells are centred vertically too, unlike left and right aligned ones.
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
        if (s.border)
            format_set_border(f, LXW_BORDER_THIN);
        if (s.wrap)
            format_set_text_wrap(f);
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        m_formats.emplace_back(s, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    std::vector<std::pair<CellStyle, lxw_format *>> m_formats;
};

const QString DefaultDateFormat = QStringLiteral("yyyy/m/d");

} // namespace

// what() carries the joined message as UTF-8, and m_message keeps it as a QString, which save()
// uses to pass on a failure from inside the build. The bare reason is kept apart.
XlsxError::XlsxError(const QString &message, const QString &reason)
    : std::runtime_error(platform::Because(message, reason).toStdString())
    , m_message(platform::Because(message, reason))
    , m_reason(reason)
{
}

CellStyle CellStyle::boldStyle()
{
    CellStyle s;
    s.bold = true;
    return s;
}

CellStyle CellStyle::number(const QString &format)
{
    CellStyle s;
    s.numberFormat = format;
    return s;
}

// ---- XlsxSheet ----

XlsxSheet::XlsxSheet(const QString &name)
    : m_name(name)
{
}

// The one way into m_cells. A later cell at the same position replaces the earlier one with its
// style, which mergeCells() relies on.
void XlsxSheet::put(int row, int column, Cell cell)
{
    CheckPosition(row, column);
    m_cells.insert({row, column}, std::move(cell));
}

void XlsxSheet::setText(int row, int column, const QString &text, const CellStyle &style)
{
    // put() checks the position again; checking here first means a wrong position is reported
    // before a fault in the value.
    CheckPosition(row, column);
    if (text.size() > MaxTextLength)
        throw XlsxError(QStringLiteral("单元格文字超过32767个字符：") + Position(row, column));
    Cell c;
    // Empty text becomes an Empty cell that still keeps its style, so save() can write it as a
    // formatted blank instead of an empty string.
    c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
    c.text = text;
    c.style = style;
    put(row, column, std::move(c));
}

void XlsxSheet::setNumber(int row, int column, double value, const CellStyle &style)
{
    CheckPosition(row, column);
    // A worksheet number cell cannot hold NaN or infinity.
    if (!std::isfinite(value))
        throw XlsxError(QStringLiteral("数值无效：") + Position(row, column));
    Cell c;
    c.kind = Kind::Number;
    c.number = value;
    c.style = style;
    put(row, column, std::move(c));
}

void XlsxSheet::setDate(int row, int column, const QDate &date, const CellStyle &style)
{
    CheckPosition(row, column);
    // The range of dates that spreadsheet programs count in their 1900 date system.
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        throw XlsxError(QStringLiteral("日期超出范围：") + Position(row, column));
    Cell c;
    c.kind = Kind::Date;
    c.date = date;
    c.style = style;
    put(row, column, std::move(c));
}

void XlsxSheet::setEmpty(int row, int column, const CellStyle &style)
{
    Cell c;
    c.style = style;
    put(row, column, std::move(c));
}

void XlsxSheet::setEnteredText(int row, int column, const QString &text, const CellStyle &style)
{
    // Sign, digits with or without thousands separators, decimals, an optional per cent sign.
    static const QRegularExpression number(
        QStringLiteral(R"(^([+-]?)(\d{1,3}(?:,\d{3})+|\d*)(?:\.(\d+))?(%?)$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = number.match(trimmed);
    // Separators must stand in groups of three and a point needs digits after it, so "1,23" and
    // "12." end up as text here.
    if (!m.hasMatch()) {
        setText(row, column, text, style);
        return;
    }
    const QString integer = m.captured(2);
    const QString decimals = m.captured(3);
    const bool grouped = integer.contains(QLatin1Char(','));
    const bool percent = !m.captured(4).isEmpty();
    QString digits = integer + decimals;
    digits.remove(QLatin1Char(','));
    // No digits at all, a code with leading zeros, or more digits than a double keeps exactly.
    const bool leadingZero = !grouped && integer.size() > 1 && integer.startsWith(QLatin1Char('0'));
    // Zeros in front do not use up precision, so they are not counted; zeros at the end are. An
    // 18-digit identity number therefore stays text, where a double would alter its last digits.
    QString significant = digits;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (digits.isEmpty() || leadingZero || significant.size() > 15) {
        setText(row, column, text, style);
        return;
    }

    QString plain = trimmed;
    plain.remove(QLatin1Char(','));
    plain.remove(QLatin1Char('%'));
    double value = plain.toDouble();
    if (percent)
        value /= 100.0;

    CellStyle s = style;
    // A format given by the caller wins. Otherwise one is built to show as many decimals as were
    // typed; a plain number gets none, and a percentage with separators is shown without them.
    if (s.numberFormat.isEmpty()) {
        const QString fraction = decimals.isEmpty() ? QString() : QLatin1Char('.') + QString(decimals.size(), u'0');
        if (percent)
            s.numberFormat = QLatin1Char('0') + fraction + QLatin1Char('%');
        else if (grouped)
            s.numberFormat = QStringLiteral("#,##0") + fraction;
    }
    setNumber(row, column, value, s);
}

void XlsxSheet::setRowTexts(int row, int firstColumn, const QStringList &texts, const CellStyle &style)
{
    for (int i = 0; i < texts.size(); ++i)
        setText(row, firstColumn + i, texts.at(i), style);
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    setColumnWidth(column, column, width);
}

void XlsxSheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    CheckColumn(firstColumn);
    CheckColumn(lastColumn);
    // Written as a negated comparison so that NaN, which fails every comparison, is refused as
    // well.
    if (!(width >= 0) || width > 255)
        throw XlsxError(QStringLiteral("列宽无效：%1").arg(width));
    for (int c = firstColumn; c <= lastColumn; ++c)
        m_columnWidths.insert(c, width);
}

void XlsxSheet::setRowHeight(int row, double points)
{
    // Column 1 is valid in any row, so this tests the row alone.
    CheckPosition(row, 1);
    if (!(points >= 0) || points > 409)
        throw XlsxError(QStringLiteral("行高无效：%1").arg(points));
    m_rowHeights.insert(row, points);
}

// All checks come before the first change, so a refused merge leaves the sheet as it was. A range
// of one cell is refused, as are reversed corners. Whatever the range held before is replaced.
void XlsxSheet::mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                           const CellStyle &style)
{
    CheckPosition(firstRow, firstColumn);
    CheckPosition(lastRow, lastColumn);
    const Range range{firstRow, firstColumn, lastRow, lastColumn};
    const QString ref = CellRef(firstRow, firstColumn) + QLatin1Char(':') + CellRef(lastRow, lastColumn);
    if (lastRow < firstRow || lastColumn < firstColumn || (lastRow == firstRow && lastColumn == firstColumn))
        throw XlsxError(QStringLiteral("合并区域无效：") + ref);
    for (const Range &other : std::as_const(m_merges))
        if (Overlaps(range, other))
            throw XlsxError(QStringLiteral("合并区域重叠：") + ref);
    if (text.size() > MaxTextLength)
        throw XlsxError(QStringLiteral("单元格文字超过32767个字符：") + Position(firstRow, firstColumn));

    m_merges.append(range);
    // Every covered cell gets the style, so that a border is drawn around the whole merged area
    // and not just at its first cell. The text then replaces the blank in the top left corner.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            setEmpty(r, c, style);
    setText(firstRow, firstColumn, text, style);
}

void XlsxSheet::setTitleRow(int row, int firstColumn, int lastColumn, const QString &text, double fontSize)
{
    CellStyle s;
    s.bold = true;
    s.align = HAlign::Center;
    s.fontSize = fontSize;
    // mergeCells() refuses a single cell, so a title one column wide is written as ordinary text.
    if (lastColumn > firstColumn)
        mergeCells(row, firstColumn, row, lastColumn, text, s);
    else
        setText(row, firstColumn, text, s);
}

// Null where nothing was set. The pointer leads into the sheet's own map, so do not keep it across
// changes to the sheet.
const XlsxSheet::Cell *XlsxSheet::cell(int row, int column) const
{
    const auto it = m_cells.constFind({row, column});
    return it == m_cells.cend() ? nullptr : &*it;
}

// Gives the stored value and ignores the number format: a cell entered as "12.5%" reads "0.125".
// Fifteen significant digits hide binary rounding, so 0.1 reads "0.1". Dates have the same look as
// the default date format.
QString XlsxSheet::cellText(int row, int column) const
{
    const Cell *c = cell(row, column);
    if (!c)
        return {};
    switch (c->kind) {
    case Kind::Empty: return {};
    case Kind::Text: return c->text;
    case Kind::Number: return QString::number(c->number, 'g', 15);
    case Kind::Date: return c->date.toString(QStringLiteral("yyyy/M/d"));
    }
    return {};
}

int XlsxSheet::lastRow() const
{
    // Keys are ordered by row first, so the last key holds the greatest row. Blank styled cells
    // count too.
    return m_cells.isEmpty() ? 0 : m_cells.lastKey().first;
}

int XlsxSheet::lastColumn() const
{
    int last = 0;
    // Every key has to be looked at, because the last one is only last by row: with cells at (1,
    // 5) and (3, 2) the last key says 2, but the answer is 5.
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        last = qMax(last, it->second);
    return last;
}

double XlsxSheet::columnWidth(int column) const
{
    // -1 stands for a width never set, since 0 is a valid width.
    return m_columnWidths.value(column, -1);
}

// ---- XlsxWorkbook ----

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;

// The returned reference stays good when more sheets are added, because the vector holds pointers
// and the sheets themselves do not move.
XlsxSheet &XlsxWorkbook::addSheet(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // Counted in code points, so a character made of two UTF-16 units counts once towards the
    // limit of 31.
    const qsizetype length = name.toUcs4().size();
    bool valid = length >= 1 && length <= MaxSheetNameLength && !name.startsWith(QLatin1Char('\''))
        && !name.endsWith(QLatin1Char('\''));
    for (const QChar c : name)
        valid = valid && !forbidden.contains(c);
    if (!valid)
        throw XlsxError(QStringLiteral("工作表名称无效：") + name);
    if (findSheet(name))
        throw XlsxError(QStringLiteral("工作表名称重复：") + name);
    m_sheets.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(name)));
    return *m_sheets.back();
}

// Counts from 0, unlike rows and columns, and throws std::out_of_range, which a handler for
// XlsxError alone does not catch.
XlsxSheet &XlsxWorkbook::sheet(int index)
{
    if (index < 0 || index >= sheetCount())
        throw std::out_of_range("no sheet " + std::to_string(index));
    return *m_sheets[size_t(index)];
}

const XlsxSheet &XlsxWorkbook::sheet(int index) const
{
    // Casting const away is sound because the other overload changes nothing, and the result is
    // const again.
    return const_cast<XlsxWorkbook *>(this)->sheet(index);
}

XlsxSheet *XlsxWorkbook::findSheet(const QString &name)
{
    // Spreadsheet programs treat "Data" and "data" as the same sheet name, so addSheet() must see
    // them as duplicates.
    for (const auto &s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

// Runs in a fixed order: check the path, build in the library, close it, read the package back,
// write the target. The target is not written before the last step, so a failure earlier leaves an
// existing file there as it was.
void XlsxWorkbook::save(const QString &path) const
{
    const QString failed = QStringLiteral("无法保存文件：") + path;
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty())
        throw XlsxError(failed, QStringLiteral("没有文件名"));
    if (!info.absoluteDir().exists())
        throw XlsxError(failed, QStringLiteral("文件夹不存在"));
    if (info.isDir())
        throw XlsxError(failed, QStringLiteral("已有同名的文件夹"));

    // Made in memory and written as a whole file, so that a failure never leaves half a workbook
    // and a full disk says why.
    const PackageBuffer buffer;
    if (buffer.name().isEmpty())
        throw XlsxError(failed, QStringLiteral("无法建立临时文件"));
    const QByteArray tempName = QFile::encodeName(buffer.name());

    lxw_workbook *wb = workbook_new(tempName.constData());
    if (!wb)
        throw XlsxError(failed, QStringLiteral("内存不足"));

    // Not const, as the properties take a plain char pointer; it must live until
    // workbook_set_properties has run.
    QByteArray title = m_title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = title.data();

    QString buildError;
    // The library workbook is a C object that no destructor frees. An XlsxError is therefore held
    // back in buildError until workbook_close has run, instead of leaving the function here.
    try {
        if (!m_title.isEmpty())
            workbook_set_properties(wb, &properties);
        FormatCache formats(wb);
        const auto check = [](lxw_error err, const QString &what) {
            if (err != LXW_NO_ERROR)
                throw XlsxError(what, LibraryErrorReason(err, 0));
        };

        std::vector<const XlsxSheet *> sheets;
        for (const auto &s : m_sheets)
            sheets.push_back(s.get());
        // A workbook file must contain at least one sheet, so one without any is saved with a
        // single blank sheet.
        const XlsxSheet fallback(QStringLiteral("Sheet1"));
        if (sheets.empty())
            sheets.push_back(&fallback);

        for (const XlsxSheet *s : sheets) {
            lxw_worksheet *ws = workbook_add_worksheet(wb, s->name().toUtf8().constData());
            if (!ws)
                throw XlsxError(QStringLiteral("工作表名称无效：") + s->name());
            // The library counts rows and columns from 0, the model from 1, hence the minus 1 here
            // and below.
            for (auto it = s->m_columnWidths.cbegin(); it != s->m_columnWidths.cend(); ++it)
                check(worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr),
                      QStringLiteral("列宽无效"));
            for (auto it = s->m_rowHeights.cbegin(); it != s->m_rowHeights.cend(); ++it)
                check(worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value(), nullptr), QStringLiteral("行高无效"));
            // Merges must come before the cells: the library fills the merged range with an empty
            // first cell and blanks, and the loop over the cells then puts the real text over
            // them. The other way round the text would be lost.
            for (const XlsxSheet::Range &r : s->m_merges) {
                const XlsxSheet::Cell *first = s->cell(r.firstRow, r.firstColumn);
                check(worksheet_merge_range(ws, lxw_row_t(r.firstRow - 1), lxw_col_t(r.firstColumn - 1),
                                            lxw_row_t(r.lastRow - 1), lxw_col_t(r.lastColumn - 1), "",
                                            first ? formats.get(first->style) : nullptr),
                      QStringLiteral("合并区域无效"));
            }
            for (auto it = s->m_cells.cbegin(); it != s->m_cells.cend(); ++it) {
                const lxw_row_t row = lxw_row_t(it.key().first - 1);
                const lxw_col_t col = lxw_col_t(it.key().second - 1);
                const XlsxSheet::Cell &c = it.value();
                const QString where = Position(it.key().first, it.key().second);
                switch (c.kind) {
                case XlsxSheet::Kind::Empty:
                    // A blank without a format has nothing to record and is left out.
                    if (lxw_format *f = formats.get(c.style))
                        check(worksheet_write_blank(ws, row, col, f), QStringLiteral("无法写入单元格：") + where);
                    break;
                case XlsxSheet::Kind::Text:
                    check(worksheet_write_string(ws, row, col, c.text.toUtf8().constData(), formats.get(c.style)),
                          QStringLiteral("无法写入单元格：") + where);
                    break;
                case XlsxSheet::Kind::Number:
                    check(worksheet_write_number(ws, row, col, c.number, formats.get(c.style)),
                          QStringLiteral("无法写入单元格：") + where);
                    break;
                case XlsxSheet::Kind::Date: {
                    lxw_datetime dt{c.date.year(), c.date.month(), c.date.day(), 0, 0, 0.0};
                    // A date is stored as a day number, so without a date format 2024-01-01 would
                    // show as 45292. A style that names no format gets the default one.
                    check(worksheet_write_datetime(ws, row, col, &dt, formats.get(c.style, DefaultDateFormat)),
                          QStringLiteral("无法写入单元格：") + where);
                    break;
                }
                }
            }
        }
    } catch (const XlsxError &e) {
        buildError = e.message();
    }

    // Cleared so that closeError can only come from closing, and copied right after it, before
    // another call can change it.
    errno = 0;
    const lxw_error closed = workbook_close(wb); // frees wb, writes the package
    const int closeError = errno;
    // A build error comes first, as it is the cause; the package that closing wrote anyway is
    // dropped with the buffer.
    if (!buildError.isEmpty())
        throw XlsxError(failed, buildError);
    if (closed != LXW_NO_ERROR)
        throw XlsxError(failed, LibraryErrorReason(closed, closeError));
    QByteArray package;
    QString reason;
    if (!buffer.bytes(package, reason) || !platform::SaveWholeFile(path, package, &reason))
        throw XlsxError(failed, reason);
}

} // namespace office
