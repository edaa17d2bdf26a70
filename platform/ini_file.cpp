/*
 * Edits INI text as a list of lines, so that a change to one of them leaves the others to be
 * written back as they were read. Each reading or writing call loads the file into a Document and
 * finds its lines through findSection() and findKey(); a writing call then alters the list and
 * hands it to save(). An IniFile keeps no content between calls, only the path and the error text
 * that save() last set.
 */
#include "platform/ini_file.h"

#include "platform/whole_file.h"

#include <QFile>

namespace platform {
namespace {

// Only raw is written back; kind, name and value serve look-ups. An entry is therefore changed by
// parsing a new raw text, not by setting value.
struct Line {
    enum Kind { Other, Section, Entry };
    QString raw;     // exactly as in the file, without the line break
    Kind kind = Other;
    QString name;    // section or key name, trimmed
    QString value;   // entry value, trimmed
};

struct Document {
    QList<Line> lines;
    // Used as it stands for a new file; load() replaces it when the file has CRLF breaks.
    QString eol = QStringLiteral("\n");
    bool bom = false;
};

const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

Line parseLine(const QString &raw)
{
    Line line;
    line.raw = raw;
    const QString t = raw.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        // "[ Main ] x" has its ']' at 7, so the six characters after '[' are taken and trimmed to
        // "Main". Without a ']' the rest of the line is the name.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (!t.startsWith(QLatin1Char(';'))) {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // The first '=' divides the line: "a=b=c" is key "a" with value "b=c". A line that starts
        // with '=' has no key and stays Other, as does one with no '=' at all.
        if (eq > 0) {
            line.kind = Line::Entry;
            line.name = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
    }
    return line;
}

Document load(const QString &path)
{
    Document doc;
    QFile file(path);
    // For a missing file the document stays empty: reads give their defaults, and a write builds
    // the file from nothing.
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    QByteArray data = file.readAll();
    if (data.startsWith(utf8Bom)) {
        doc.bom = true;
        data.remove(0, utf8Bom.size());
    }
    const QString text = QString::fromUtf8(data);
    // One break style serves the whole document: a single CRLF is enough for save() to end every
    // line with CRLF.
    if (text.contains(QLatin1String("\r\n")))
        doc.eol = QStringLiteral("\r\n");
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped below. An empty file is
    // one empty piece and so ends up with no lines.
    QStringList raws = text.split(QLatin1Char('\n'));
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast();   // the break after the last line
    for (QString &raw : raws) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        doc.lines.append(parseLine(raw));
    }
    return doc;
}

bool save(const QString &path, const Document &doc, QString &error)
{
    QString text;
    // Every line gets a break, the last one too, even if the file was read without it.
    for (const Line &line : doc.lines)
        text += line.raw + doc.eol;
    QByteArray data = text.toUtf8();
    if (doc.bom)
        data.prepend(utf8Bom);
    error.clear();
    if (!SaveWholeFile(path, data, &error)) {
        qWarning("Cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value on one line: the file holds one line per value.
QString oneLine(QString text)
{
    // The pair is replaced first, so that a CRLF becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A section or key name as the file can hold it: writes store names this way, so every look-up
// asks for them this way too (" A " finds what writeString(" A ") wrote).
QString storedName(const QString &name)
{
    return oneLine(name).trimmed();
}

// Gives the header's index at or after `from`, or -1. Starting later than 0 lets eraseSection() go
// on from where it removed a block.
qsizetype findSection(const Document &doc, const QString &section, qsizetype from = 0)
{
    const QString name = storedName(section);
    for (qsizetype i = from; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::Section && sameName(doc.lines[i].name, name))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype sectionEnd(const Document &doc, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section)
        ++i;
    return i;
}

// Looks only in the first section of that name. The result is an index into doc.lines and holds
// only until lines are inserted or removed before it.
qsizetype findKey(const Document &doc, const QString &section, const QString &key)
{
    const qsizetype header = findSection(doc, section);
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(doc, header);
    const QString name = storedName(key);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == Line::Entry && sameName(doc.lines[i].name, name))
            return i;
    }
    return -1;
}

// Leaves *result untouched when it returns false.
bool parseInteger(const QString &text, int *result)
{
    QString hex;
    if (text.size() > 2 && text[0] == QLatin1Char('0')
        && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
        hex = text.mid(2);
    else if (text.size() > 1 && text[0] == QLatin1Char('$'))
        hex = text.mid(1);
    bool ok = false;
    // Null means no hexadecimal prefix was found. "$" or "0x" with nothing after it also comes
    // this way and fails as a decimal.
    if (!hex.isNull()) {
        // Hexadecimal is read as the 32 bits of the number, so "$FFFFFFFF" is -1.
        const uint bits = hex.size() <= 8 ? hex.toUInt(&ok, 16) : 0;
        // More than eight digits leave ok false. A sign after the prefix is refused here, since
        // toUInt would accept "+1F".
        if (ok && !hex.startsWith(QLatin1Char('+')) && !hex.startsWith(QLatin1Char('-')))
            *result = int(bits);
        else
            ok = false;
        return ok;
    }
    // A number outside the range of int fails too: "2147483648" is refused.
    const int value = text.toInt(&ok, 10);
    if (ok)
        *result = value;
    return ok;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Document doc = load(m_path);
    const qsizetype i = findKey(doc, section, key);
    return i < 0 ? defaultValue : doc.lines[i].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    // A missing key reads as empty text, which is no integer, so it takes the same path to the
    // default as a malformed value.
    if (!parseInteger(readString(section, key), &value))
        return defaultValue;
    return value;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = storedName(section);
    const QString keyName = storedName(key);
    const QString text = oneLine(value);
    Document doc = load(m_path);

    const qsizetype existing = findKey(doc, sectionName, keyName);
    if (existing >= 0) {
        // The new line is built from the trimmed name, so " Key = old" becomes "Key=new" and the
        // blanks around the old '=' are lost.
        Line &line = doc.lines[existing];
        // Keep the key's spelling from the file, only the value changes.
        line = parseLine(line.name + QLatin1Char('=') + text);
        return save(m_path, doc, m_error);
    }

    const Line entry = parseLine(keyName + QLatin1Char('=') + text);
    const qsizetype header = findSection(doc, sectionName);
    if (header >= 0) {
        // After the section's last entry, so trailing blank lines and comments stay where they were.
        qsizetype at = header + 1;
        // With the header at 3, entries at 4 and 5 and a blank line at 6, the new entry goes in at
        // 6 and pushes the blank line down. A section without entries gets it right under its
        // header.
        const qsizetype end = sectionEnd(doc, header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (doc.lines[i].kind == Line::Entry)
                at = i + 1;
        }
        doc.lines.insert(at, entry);
    } else {
        // A new section is set off by one blank line, unless the file is empty or already ends
        // with one.
        if (!doc.lines.isEmpty() && !doc.lines.last().raw.trimmed().isEmpty())
            doc.lines.append(parseLine(QString()));
        doc.lines.append(parseLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        doc.lines.append(entry);
    }
    return save(m_path, doc, m_error);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return !keys(section).isEmpty();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(load(m_path), section, key) >= 0;
}

QStringList IniFile::sections() const
{
    const Document doc = load(m_path);
    QStringList result;
    for (const Line &line : doc.lines) {
        // A repeated section is listed once, in the spelling of its first header.
        if (line.kind == Line::Section && !result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    const Document doc = load(m_path);
    QStringList result;
    const qsizetype header = findSection(doc, section);
    if (header < 0)
        return result;
    const qsizetype end = sectionEnd(doc, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = doc.lines[i];
        if (line.kind == Line::Entry && !result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    }
    return result;
}

bool IniFile::eraseSection(const QString &section)
{
    Document doc = load(m_path);
    bool changed = false;
    // After the removal, the line that followed the section sits at `header`, so the search
    // resumes there and not one further; a duplicate directly behind would otherwise be missed.
    for (qsizetype header = findSection(doc, section); header >= 0; header = findSection(doc, section, header)) {
        doc.lines.remove(header, sectionEnd(doc, header) - header);
        changed = true;
    }
    // With no such section there is nothing to write: the file is not touched and the call
    // succeeds.
    return !changed || save(m_path, doc, m_error);
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    Document doc = load(m_path);
    const qsizetype i = findKey(doc, section, key);
    if (i < 0)
        return true;
    doc.lines.remove(i);
    return save(m_path, doc, m_error);
}

} // namespace platform
