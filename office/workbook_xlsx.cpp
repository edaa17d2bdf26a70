// The .xlsx reader: the package's relationships lead to the workbook, its sheets, shared strings
// and styles; each is read with QXmlStreamReader. Only what a cell holds is read: its value, the
// cached result of a formula, and whether its number format shows a date.

#include "office/workbook_reader.h"
#include "office/workbook_formats.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>
#include <optional>

namespace office {

namespace {

// The most rows and columns a sheet can have.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;

// Never returns, so callers may rely on the checked condition afterwards: ReadSheet dereferences
// its optional right after calling this for a missing part.
[[noreturn]] void Damaged(const QString &detail)
{
    throw WorkbookError(WorkbookRefusal::Damaged, detail);
}

// A truth value as the format writes it: "1", "true" or "on" (Excel writes "1", LibreOffice
// "true"), with blanks around it allowed.
bool OnOff(QStringView value)
{
    // A missing attribute arrives as an empty view and so counts as false; any other unlisted text
    // does too.
    const QStringView v = value.trimmed();
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0 || v.compare(u"on", Qt::CaseInsensitive) == 0;
}

// The spreadsheet's own elements, transitional or strict. Extensions reuse the local names in
// other namespaces (Excel writes x15:workbookPr after the workbook's own workbookPr).
bool InMainNamespace(const QXmlStreamReader &xml)
{
    const QStringView uri = xml.namespaceUri();
    return uri == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"
        || uri == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// Owns the open archive and hands out whole parts by name, keeping a running size total across
// reads. One instance serves a whole workbook read, so the total covers all the parts that read
// asks for.
class XlsxPackage {
public:
    // The archive reads straight from the caller's buffer without copying it, so bytes must stay
    // alive and unchanged as long as this object. When the constructor throws, the destructor does
    // not run, so each failure path releases what it holds by hand.
    XlsxPackage(const QByteArray &bytes, const WorkbookLimits &limits) : m_limits(limits)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (!source) {
            zip_error_fini(&error);
            Damaged(QStringLiteral("zip source"));
        }
        // On success the archive takes over the source and frees it later; on failure the source
        // still belongs to the caller, hence the zip_source_free below.
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip) {
            zip_source_free(source);
            // The message is copied out before zip_error_fini, which may free the text it points
            // to.
            const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            Damaged(text);
        }
        zip_error_fini(&error);
    }
    // Discarding closes the archive without trying to write anything back, and also frees the
    // source.
    ~XlsxPackage() { zip_discard(m_zip); }
    // A copy would hold the same handle, and both destructors would discard it.
    XlsxPackage(const XlsxPackage &) = delete;
    XlsxPackage &operator=(const XlsxPackage &) = delete;

    bool has(const QString &name) const { return locate(name) >= 0; }

    // The part's bytes; nullopt when there is no such part. A part that does not unpack whole
    // is damage; one beyond the limit is too large.
    std::optional<QByteArray> read(const QString &name)
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Only the fields flagged in stat.valid carry a meaning, so each one is tested for its
        // flag before use.
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
            Damaged(name);
        // Tested before the part is opened: without a password the open would fail, and the part
        // would be reported as damaged instead of encrypted.
        if (stat.valid & ZIP_STAT_ENCRYPTION_METHOD && stat.encryption_method != ZIP_EM_NONE)
            throw WorkbookError(WorkbookRefusal::Encrypted, name);
        // Refuses on the stated size alone, before any unpacking is done.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_limits.maxPartBytes))
            throw WorkbookError(WorkbookRefusal::TooLarge, name);
        // Counts every read, so asking for the same part twice adds its size twice.
        m_unpacked += (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        // All reads together may state up to four times the limit of one part: with a limit of 100
        // bytes, a total of 400 passes and 401 is refused.
        if (m_unpacked > 4 * m_limits.maxPartBytes)
            throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("parts together"));
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            Damaged(name);
        QByteArray out;
        char buffer[64 * 1024];
        // From here until the loop ends the file handle is open, and nothing closes it
        // automatically: every throw inside must be preceded by zip_fclose.
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                Damaged(name);
            }
            if (n == 0)
                break;
            // The stated size may lie: the limit holds for what actually comes out.
            if (out.size() + n > m_limits.maxPartBytes) {
                zip_fclose(file);
                throw WorkbookError(WorkbookRefusal::TooLarge, name);
            }
            out.append(buffer, qsizetype(n));
        }
        // An error reported at closing makes the part damaged even though all its bytes were
        // delivered.
        if (zip_fclose(file) != 0)
            Damaged(name);
        return out;
    }

private:
    // Returns a negative index when neither lookup finds the name. The exact spelling is tried
    // first, so it wins when the archive holds two names that differ only in case.
    zip_int64_t locate(const QString &name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t index = zip_name_locate(m_zip, utf8.constData(), 0);
        if (index < 0) // names in a package are compared without regard to case
            index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_NOCASE);
        return index;
    }

    // Not null once the constructor has finished, so the methods use it without a check.
    zip_t *m_zip = nullptr;
    WorkbookLimits m_limits;
    // Sum of the stated sizes of the parts read so far; it only grows.
    qint64 m_unpacked = 0;
};

// Relationship targets are relative to the folder of the part that names them, or absolute
// from the package root.
QString ResolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    // With "xl/workbook.xml" as source, "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml"
    // and "../a.xml" becomes "a.xml". An empty source splits into one empty string, so removeLast
    // has something to remove and targets then resolve from the package root.
    QStringList path = sourcePart.split(u'/');
    path.removeLast();
    for (const QString &step : target.split(u'/')) {
        if (step == u"..") {
            // A ".." that would climb above the root is dropped, so the result stays a name within
            // the package.
            if (!path.isEmpty())
                path.removeLast();
        } else if (!step.isEmpty() && step != u".") {
            path << step;
        }
    }
    return path.join(u'/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash lastIndexOf returns -1, so
// the folder is empty and the whole name is kept: "a.xml" gives "_rels/a.xml.rels".
QString RelationshipsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    // The full type as written. Callers compare only its ending, because the part before it
    // differs between the transitional and strict forms.
    QString type;
    QString target;
};

// Id -> relationship, targets resolved against the part they belong to.
QHash<QString, Relationship> ReadRelationships(XlsxPackage &package, const QString &part)
{
    QHash<QString, Relationship> out;
    // An empty part name stands for the package itself, whose relationships lead to the workbook.
    const QString relsName = part.isEmpty() ? QStringLiteral("_rels/.rels") : RelationshipsOf(part);
    const std::optional<QByteArray> bytes = package.read(relsName);
    // A part need not have relationships, so a missing file yields an empty map and the caller
    // decides whether that matters.
    if (!bytes)
        return out;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const auto attrs = xml.attributes();
        // External targets point outside the package and must not be resolved as part names. An id
        // that belongs to one is therefore absent from the map.
        if (attrs.value(QLatin1String("TargetMode")) == u"External")
            continue;
        // When an id occurs twice, the later entry replaces the earlier one.
        out.insert(attrs.value(QLatin1String("Id")).toString(),
                   {attrs.value(QLatin1String("Type")).toString(), ResolveTarget(part, attrs.value(QLatin1String("Target")).toString())});
    }
    // atEnd is also true after a parse error, so the loop ends the same way for whole and for
    // broken XML. Without this check a truncated part would pass as a shorter one; the other
    // readers here end with the same test.
    if (xml.hasError())
        Damaged(relsName + QStringLiteral(": ") + xml.errorString());
    return out;
}

// Decodes the _xHHHH_ escapes of the format (a carriage return is written _x000D_).
QString DecodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, and the size test keeps the look-ahead to i + 6 inside
        // the text. In "a_x0041_b" the match is at i = 1, the digits 0041 give "A", and i moves to
        // 7, the closing underscore, which the loop then steps over.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            // If the four characters are no hex number, the underscore is copied as it stands and
            // the scan goes on with the next character.
            if (ok) {
                // Each escape gives one UTF-16 unit, and the output is not scanned again:
                // "_x005F_x0041_" becomes the literal text "_x0041_", since 005F is the underscore
                // itself.
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of an <si> or <is> element: its <t>, or the <t> of its runs; phonetic runs left out.
// The reader stands on the start element; it ends on the matching end element.
QString ReadStringItem(QXmlStreamReader &xml)
{
    QString text;
    int phonetic = 0;
    // A copy, because the view returned by name() does not stay valid once the reader moves on.
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // readElementText consumes the end of <t> as well, so the end elements seen below are
            // those of the surrounding elements. The counter must rise and fall in step, or text
            // after a phonetic run would be lost.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return DecodeEscapes(text);
}

// The position in the list is the index that cells refer to, so empty items must be kept: dropping
// one would shift every later string. A missing part gives an empty list, and ReadCell then
// refuses any cell that refers to it.
QStringList ReadSharedStrings(XlsxPackage &package, const QString &part)
{
    QStringList strings;
    const std::optional<QByteArray> bytes = package.read(part);
    if (!bytes)
        return strings;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings << ReadStringItem(xml);
    }
    if (xml.hasError())
        Damaged(part + QStringLiteral(": ") + xml.errorString());
    return strings;
}

// Per cell style index: does it show a date.
QList<bool> ReadDateStyles(XlsxPackage &package, const QString &part)
{
    QList<bool> styles;
    const std::optional<QByteArray> bytes = package.read(part);
    if (!bytes)
        return styles;
    // Format id -> whether its code shows a date. In the format's element order the number formats
    // come before cellXfs, so the map is filled by the time the styles look ids up.
    QHash<int, bool> custom;
    QXmlStreamReader xml(*bytes);
    // Elements named xf also occur in cellStyleXfs. Only those in cellXfs are numbered by the
    // cells' style index, so counting the others would shift every style.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"numFmt") {
                const auto attrs = xml.attributes();
                custom.insert(attrs.value(QLatin1String("numFmtId")).toInt(), IsDateFormatCode(attrs.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // A format defined in the file takes precedence over the built-in meaning of the
                // same id. An xf without numFmtId gets id 0.
                styles << (custom.contains(id) ? custom.value(id) : IsBuiltInDateFormat(id));
                // 65536 styles are accepted; the next one is refused.
                if (styles.size() > 65536)
                    Damaged(part + QStringLiteral(": too many styles"));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        Damaged(part + QStringLiteral(": ") + xml.errorString());
    return styles;
}

// "B12" -> row 12, column 2; false when it is no cell reference within the sheet's bounds.
bool ParseCellReference(QStringView ref, int &row, int &column)
{
    // The outputs are written only on success, so a failed call leaves the caller's row and column
    // as they were.
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Letters are digits in base 26 that run from 1 to 26, with no zero: "AA" is 1 * 26 + 1 =
        // 27. The last column, "XFD", goes 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 = 16384.
        // Testing the bound after each letter also keeps a long run of letters from overflowing
        // col.
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > kXlsxMaxColumns)
            return false;
        ++i;
    }
    // Letters alone or digits alone are no reference.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // toInt accepts a leading plus sign, so the first character after the letters must itself be a
    // digit; "B+5" is refused.
    if (!ok || r < 1 || r > kXlsxMaxRows || !ref[i].isDigit())
        return false;
    row = r;
    column = col;
    return true;
}

// What ReadSheet and ReadCell share across all sheets of one workbook. The reference members refer
// to locals of ReadXlsxWorkbook, so the context must not outlive that call.
struct SheetContext {
    const QStringList &sharedStrings;
    const QList<bool> &dateStyles;
    bool date1904 = false;
    // A reference, so that the count goes down through a const context and carries over from one
    // sheet to the next.
    qint64 &cellBudget;
    // Null when the caller gave no way to cancel.
    const std::atomic<bool> *cancel = nullptr;
};

// One <c> element into a cell; the reader stands on it and ends on its end element.
WorkbookCell ReadCell(QXmlStreamReader &xml, const SheetContext &context)
{
    const auto attrs = xml.attributes();
    const QString type = attrs.value(QLatin1String("t")).toString();
    // A cell without a style attribute uses style 0, which may itself be a date style.
    const int style = attrs.hasAttribute(QLatin1String("s")) ? attrs.value(QLatin1String("s")).toInt() : 0;
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    // Each child element is consumed up to its own end by the call that handles it, so the end of
    // <c> is what stops this loop. Value and type are combined only afterwards.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (xml.name() == u"is") {
                inlineText = ReadStringItem(xml);
                hasInline = true;
            } else {
                xml.skipCurrentElement(); // <f> and the rest
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"c") {
            break;
        }
    }

    WorkbookCell cell;
    if (type == u"inlineStr") {
        if (hasInline) {
            cell.kind = CellKind::Text;
            cell.text = inlineText;
        }
    } else if (!hasValue || value.trimmed().isEmpty()) {
        // A formula some libraries write without its result (<v></v>): nothing to read.
        return cell;
    } else if (type == u"s") {
        bool ok = false;
        // The value is a position in the shared strings. Anything outside the list is damage,
        // since there is no text to show in its place.
        const int index = value.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= context.sharedStrings.size())
            Damaged(QStringLiteral("shared string %1").arg(value));
        cell.kind = CellKind::Text;
        cell.text = context.sharedStrings.at(index);
    } else if (type == u"str") {
        cell.kind = CellKind::Text;
        cell.text = DecodeEscapes(value);
    } else if (type == u"b") {
        cell.kind = CellKind::Boolean;
        cell.number = OnOff(value) ? 1 : 0;
    } else if (type == u"e") {
        cell.kind = CellKind::Error;
        cell.text = value.trimmed();
    } else if (type == u"d") {
        // A date with a time is tried first; text that is only a date falls back to midnight of
        // that day.
        QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
        if (!moment.isValid())
            Damaged(QStringLiteral("date ") + value);
        cell.kind = CellKind::Date;
        // Built again from date and time alone, which drops any zone or offset without converting:
        // "2024-01-01T10:00:00Z" stays ten o'clock.
        cell.dateTime = QDateTime(moment.date(), moment.time());
        cell.number = SpreadsheetSerial(cell.dateTime);
    } else {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            Damaged(QStringLiteral("number ") + value.left(40));
        // The cell starts as a plain number and becomes a date only if its style says so and the
        // serial converts. A style index outside the list, or a serial with no valid date, leaves
        // it a number.
        cell.number = v;
        cell.kind = CellKind::Number;
        if (style >= 0 && style < context.dateStyles.size() && context.dateStyles.at(style)) {
            const QDateTime moment = SpreadsheetDateTime(v, context.date1904);
            if (moment.isValid()) {
                cell.kind = CellKind::Date;
                cell.dateTime = moment;
                // Days counted from 1904 are moved to the 1900 count, so that the number means the
                // same whichever system the file uses: 1904-01-01 is 0 in the first and 1462 in
                // the second.
                cell.number = context.date1904 ? v + 1462 : v;
            }
        }
    }
    // Empty text counts as no cell, so ReadSheet neither stores it nor charges it to the budget.
    if (cell.kind == CellKind::Text && cell.text.isEmpty())
        cell.kind = CellKind::Empty;
    return cell;
}

void ReadSheet(XlsxPackage &package, const QString &part, const SheetContext &context, WorkbookSheet &sheet)
{
    const std::optional<QByteArray> bytes = package.read(part);
    // Unlike missing shared strings or styles, a listed sheet without its part is refused, as its
    // cells would otherwise vanish silently.
    if (!bytes)
        Damaged(QStringLiteral("missing sheet ") + part);
    QXmlStreamReader xml(*bytes);
    int row = 0;
    int column = 0;
    // Rows and cells count only inside sheetData; elements elsewhere in the part are passed over
    // whatever their names.
    bool inData = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData")
            inData = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"sheetData") {
            inData = true;
        } else if (!inData) {
            continue;
        } else if (xml.name() == u"row") {
            // Checked once per row, so cancelling takes effect at the next row. Relaxed order is
            // enough because the flag guards no other data.
            if (context.cancel && context.cancel->load(std::memory_order_relaxed))
                throw WorkbookError(WorkbookRefusal::Cancelled);
            const auto r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok);
                if (!ok || row < 1 || row > kXlsxMaxRows)
                    Damaged(QStringLiteral("row ") + r.toString());
            }
            // The first cell without a reference in this row then lands in column 1.
            column = 0;
        } else if (xml.name() == u"c") {
            // A reference sets both row and column, and so overrides the number given by the row
            // element. A cell without one after "C5" goes to column 4 of row 5.
            const auto ref = xml.attributes().value(QLatin1String("r"));
            if (ref.isEmpty()) {
                ++column; // cells without a reference follow the previous one
                if (row < 1)
                    row = 1;
                if (column > kXlsxMaxColumns)
                    Damaged(QStringLiteral("column beyond the sheet"));
            } else if (!ParseCellReference(ref, row, column)) {
                Damaged(QStringLiteral("cell ") + ref.toString());
            }
            // Moves the reader past the cell, so the cell's position must be settled before this
            // call.
            WorkbookCell cell = ReadCell(xml, context);
            if (cell.kind != CellKind::Empty) {
                // With a budget of 10 the tenth filled cell brings it to 0 and is kept; the
                // eleventh brings it to -1 and is refused.
                if (--context.cellBudget < 0)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("cells"));
                sheet.setCell(row, column, std::move(cell));
            }
        }
    }
    if (xml.hasError())
        Damaged(part + QStringLiteral(": ") + xml.errorString());
}

} // namespace

// Works in a fixed order: package relationships, workbook part, then shared strings and styles,
// and last the sheets, whose cells need all of these to be decoded. Failures leave as
// WorkbookError, and no partly filled workbook is returned.
Workbook ReadXlsxWorkbook(const QByteArray &bytes, const WorkbookLimits &limits)
{
    if (bytes.size() > limits.maxFileBytes)
        throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("%1 bytes").arg(bytes.size()));
    XlsxPackage package(bytes, limits);

    // The package's main part, else where it usually is.
    QString workbookPart;
    // The map has no fixed order, so if several entries had this type, which one is used would be
    // unspecified.
    for (const Relationship &rel : ReadRelationships(package, QString()))
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = rel.target;
    if (workbookPart.isEmpty() || !package.has(workbookPart))
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookPart)) {
        // An encrypted package is no zip; a zip without a workbook is another kind of document.
        throw WorkbookError(WorkbookRefusal::NoWorkbook, QStringLiteral("no workbook part"));
    }

    const QHash<QString, Relationship> rels = ReadRelationships(package, workbookPart);
    QString sharedPart;
    QString stylesPart;
    for (const Relationship &rel : rels) {
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = rel.target;
        else if (rel.type.endsWith(QLatin1String("/styles")))
            stylesPart = rel.target;
    }

    struct SheetEntry {
        QString name;
        QString part;
    };
    QList<SheetEntry> entries;
    bool date1904 = false;
    {
        const std::optional<QByteArray> xmlBytes = package.read(workbookPart);
        // Dereferenced without a test because package.has() found this same name above.
        QXmlStreamReader xml(*xmlBytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto attrs = xml.attributes();
            if (xml.name() == u"workbookPr" && InMainNamespace(xml)) {
                // Applies to the whole workbook, so it must be known before any sheet is read;
                // this is why sheets are only listed here and read later.
                date1904 = OnOff(attrs.value(QLatin1String("date1904")));
            } else if (xml.name() == u"sheet") {
                // The relationship id is namespaced; its prefix varies.
                QString id;
                // Compared by local name, which does not match the separate sheetId attribute.
                for (const QXmlStreamAttribute &a : attrs)
                    if (a.name() == u"id")
                        id = a.value().toString();
                const auto it = rels.constFind(id);
                if (it == rels.cend())
                    Damaged(QStringLiteral("sheet without a part"));
                // Chart sheets and dialog sheets hold no cells.
                if (!it->type.endsWith(QLatin1String("/worksheet")))
                    continue;
                // Entries keep the order of the workbook's own list, and the sheets of the result
                // follow it.
                entries << SheetEntry{attrs.value(QLatin1String("name")).toString(), it->target};
                if (entries.size() > limits.maxSheets)
                    throw WorkbookError(WorkbookRefusal::TooLarge, QStringLiteral("sheets"));
            }
        }
        if (xml.hasError())
            Damaged(workbookPart + QStringLiteral(": ") + xml.errorString());
    }

    const QStringList shared = sharedPart.isEmpty() ? QStringList() : ReadSharedStrings(package, sharedPart);
    const QList<bool> dateStyles = stylesPart.isEmpty() ? QList<bool>() : ReadDateStyles(package, stylesPart);
    // One budget for the whole workbook, not one per sheet.
    qint64 cellBudget = limits.maxCells;
    const SheetContext context{shared, dateStyles, date1904, cellBudget, limits.cancel};

    Workbook book;
    for (const SheetEntry &entry : entries) {
        WorkbookSheet sheet;
        sheet.name = entry.name;
        ReadSheet(package, entry.part, context, sheet);
        book.sheets << std::move(sheet);
    }
    return book;
}

} // namespace office
