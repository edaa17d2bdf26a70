/*
 * Turns a table's layout text into title, unit, columns and data lines, and writes such a text
 * from its parts. SetLines starts a parse that takes the leading lines off one by one, so that
 * m_lines ends up holding the data; the header is split character by character into plain columns
 * and groups. Callers then walk lines and columns with the First and Next calls, whose positions
 * are kept in the object. The Compose functions use no parser state.
 */
#include "output/table_layout.h"

#include <stdexcept>

namespace {

// The value of the first line named Name (text before the first "="), compared without regard
// to case; empty when there is none.
QString ValueOf(const QStringList &Lines, const QString &Name)
{
    for (const QString &line : Lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" splits, so a value may hold more of them: "Title=a=b" gives "a=b".
        if (eq >= 0 && line.left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

} // namespace

void TTableParams::SetLines(const QStringList &Value)
{
    m_lines = Value;
    Parse();
}

// Uses up m_lines as it goes, so it needs a fresh text from SetLines each time. The old results
// are cleared first because ParseHeader appends to the lists and adds to the count.
void TTableParams::Parse()
{
    m_title.clear();
    m_unitText.clear();
    m_columns.clear();
    m_subColumns.clear();
    m_rowCount = 0;
    m_colCount = 0;

    // The title and unit lines are looked up by name but expected first and second: it is always
    // the first line that is deleted.
    m_title = ValueOf(m_lines, QStringLiteral("Title"));
    if (!m_title.isEmpty() && !m_lines.isEmpty())
        m_lines.removeFirst();
    m_unitText = ValueOf(m_lines, QStringLiteral("Unit"));
    // A text with nothing after its title ends here, with no columns and both counts 0.
    if (m_lines.isEmpty())
        return;
    if (!m_unitText.isEmpty())
        m_lines.removeFirst();

    const QString header = m_lines.isEmpty() ? QString() : m_lines.first();
    if (!header.isEmpty())
        m_lines.removeFirst();
    ParseHeader(header);

    // With 3 data lines this gives 4 rows without groups and 5 with one, as the sub-column names
    // take a second header row.
    m_rowCount = int(m_lines.size()) + 1 + (m_subColumns.isEmpty() ? 0 : 1);
}

// Cuts the header at each ";" outside a group. "A;2008年(数值;增长率);B" gives the columns A, 2008年 and
// B, one group with "数值;增长率", and a leaf count of 1 + 2 + 1 = 4.
void TTableParams::ParseHeader(const QString &Header)
{
    QString part;
    bool open = false;
    bool closed = false;

    const auto addPlain = [this](const QString &Part) {
        m_columns << Part;
        ++m_colCount;
    };
    const auto addGroup = [this](const QString &Part) {
        const qsizetype paren = Part.indexOf(QLatin1Char('('));
        const QString name = paren < 0 ? QString() : Part.left(paren);
        QString subs = Part.mid(paren + 1);
        const qsizetype close = subs.indexOf(QLatin1Char(')'));
        if (close >= 0)
            subs.remove(close, 1);
        m_columns << name;
        m_subColumns.append({name, subs});
        m_colCount += int(subs.count(QLatin1Char(';'))) + 1;
    };

    for (const QChar c : Header) {
        if (c != QLatin1Char(';')) {
            part += c;
            if (c == QLatin1Char('('))
                open = true;
            else if (c == QLatin1Char(')'))
                closed = true;
            continue;
        }
        if (closed) {
            addGroup(part);
            open = closed = false;
        } else if (open) {
            // Inside a group that is still open the ";" separates sub-columns, so it stays in the
            // part for addGroup to count.
            part += c;
            continue;
        } else {
            addPlain(part);
        }
        part.clear();
    }
    // The last part has no ";" after it to end it in the loop. An empty rest is dropped, so a
    // trailing ";" adds no column, while ";;" further in adds one with an empty name.
    if (!part.isEmpty()) {
        if (open && closed)
            addGroup(part);
        else
            addPlain(part);
    }
}

void TTableParams::FirstLine(QString &Line)
{
    if (m_lines.isEmpty())
        throw std::out_of_range("table layout has no data line");
    m_lineIndex = 0;
    Line = m_lines.at(0);
}

void TTableParams::NextLine(QString &Line)
{
    // Moves before it checks, so the position has changed even when this throws; FirstLine sets it
    // back to 0.
    ++m_lineIndex;
    if (m_lineIndex >= m_lines.size())
        throw std::out_of_range("table layout has no further data line");
    Line = m_lines.at(m_lineIndex);
}

void TTableParams::FirstColumn(QString &Column)
{
    if (m_columns.isEmpty())
        return;
    m_columnIndex = 0;
    Column = m_columns.at(0);
}

void TTableParams::NextColumn(QString &Column)
{
    if (m_columns.isEmpty())
        return;
    ++m_columnIndex;
    if (m_columnIndex >= m_columns.size())
        throw std::out_of_range("table layout has no further column");
    Column = m_columns.at(m_columnIndex);
}

QString TTableParams::SubColumnsOf(const QString &Name) const
{
    for (const auto &group : m_subColumns)
        if (group.first.compare(Name, Qt::CaseInsensitive) == 0)
            return group.second;
    return {};
}

QString ComposeHeaderLine(const QList<TLayoutColumn> &Columns)
{
    QStringList parts;
    for (const TLayoutColumn &column : Columns) {
        if (column.SubColumns.isEmpty())
            parts << column.Name;
        else
            parts << column.Name + QLatin1Char('(') + column.SubColumns.join(QLatin1Char(';')) + QLatin1Char(')');
    }
    return parts.join(QLatin1Char(';'));
}

QStringList ComposeTableLayout(const QString &Title, const QString &Unit, const QString &HeaderLine,
                               const QList<QStringList> &Rows)
{
    QStringList lines;
    lines << QStringLiteral("Title=") + Title << QStringLiteral("Unit=") + Unit << HeaderLine;
    for (const QStringList &row : Rows)
        lines << row.join(QLatin1Char(';'));
    return lines;
}
