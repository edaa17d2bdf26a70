// The table picture of the WPS path: the table layout text drawn as a ruled table, 26 pixels a
// row, cell texts wrapped over lines 20 pixels apart where they are wider than their column.

#include "output/ppt_writer.h"

#include "output/table_layout.h"
#include "platform/codepage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The picture's columns share 900 pixels, and 15 more go to the first one. With 7 columns each is
// 128 wide and the picture 912, so rules drawn to 915 are clipped at its edge.
constexpr int RuleEnd = 915;
constexpr int RowHeight = 26;
constexpr int LineHeight = 20;

// Wrapping is measured with this font and the painter is set to it, so a change here alters both
// the line breaks and the row heights.
QFont PictureFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(14);
    font.setBold(false);
    return font;
}

// Counts one character at a time, as LeftStrDbcs does; a surrogate pair is encoded as one unit,
// since half of it is no character.
int Cp936Length(const QString &Text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i).unicode() < 0x80) {
            ++bytes;
            continue;
        }
        const int n = Text.at(i).isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
        bytes += int(platform::toCp936(Text.mid(i, n)).size());
        i += n - 1;
    }
    return bytes;
}

// A null Painter draws nothing, which lets DrawTable run as a pure measuring pass.
void Line(QPainter *Painter, int X1, int Y1, int X2, int Y2)
{
    if (Painter)
        Painter->drawLine(X1, Y1, X2, Y2);
}

// Y is the top of the text; drawText expects the baseline, hence the added ascent.
void Text(QPainter *Painter, int X, int Y, const QString &Value)
{
    if (Painter)
        Painter->drawText(X, Y + Painter->fontMetrics().ascent(), Value);
}

} // namespace

// Longest prefix of at most Count code page 936 bytes that splits no character: "中A文" with Count 4
// gives "中A" (3 bytes), as the next character would make 5.
QString toutppt::LeftStrDbcs(const QString &S, int Count)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < S.size()) {
        const int n = S.at(i).isHighSurrogate() && i + 1 < S.size() ? 2 : 1;
        const int width = Cp936Length(S.mid(i, n));
        if (bytes + width > Count)
            break;
        bytes += width;
        i += n;
    }
    return S.left(i);
}

// Returns the zero-based index of the last line used, which DrawRowRule needs for the row height.
// It sets m_cellWrapped but never clears it, so one wrapped cell marks the whole row.
int toutppt::DrawWrappedCell(QPainter *Painter, const QString &Text, int Width, int Column, int Line)
{
    if (Text.isEmpty())
        return Line;
    const QFontMetrics metrics(PictureFont());
    const int x = Column == 1 ? 2 : (Column - 1) * Width + 17;
    // Either way the text ends 3 pixels before the column's right rule at Column * Width + 15.
    const int usable = Column == 1 ? Width + 10 : Width - 5;
    QString rest = Text;
    for (;;) {
        const int y = m_rowTop + 2 + Line * LineHeight;
        const int textWidth = metrics.horizontalAdvance(rest);
        if (textWidth <= usable) {
            ::Text(Painter, x, y, rest);
            return Line;
        }
        // Turns the pixel width into a byte budget: 400 pixels over 40 bytes average 10, so 145
        // usable pixels take 14 bytes, seven Chinese characters.
        const int average = std::max(1, textWidth / std::max(1, Cp936Length(rest)));
        QString part = LeftStrDbcs(rest, usable / average);
        if (part.isEmpty()) // a column narrower than one character still takes one per line
            part = rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);
        ::Text(Painter, x, y, part);
        m_cellWrapped = true;
        rest.remove(0, part.size());
        if (rest.isEmpty())
            return Line;
        ++Line;
    }
}

// Moves m_rowTop to the rule just drawn, where the next row starts. Lines is an index: a row of
// two lines passes 1 and is 20 + 26 = 46 pixels high.
void toutppt::DrawRowRule(QPainter *Painter, bool Wrapped, int Lines)
{
    if (Wrapped) {
        const int y = m_rowTop + Lines * LineHeight + RowHeight;
        Line(Painter, 0, y, RuleEnd, y);
        m_rowTop = y;
        m_cellWrapped = false;
    } else {
        Line(Painter, 0, m_rowTop + RowHeight, RuleEnd, m_rowTop + RowHeight);
        m_rowTop += RowHeight;
    }
}

void toutppt::DrawTable(QPainter *Painter, TTableParams &Params, int Width)
{
    m_rowTop = 0;
    m_cellWrapped = false;
    Line(Painter, 0, 0, RuleEnd, 0);

    if (!Params.SubColumns().isEmpty()) {
        // Laid out for a first plain column followed by groups of two.
        qsizetype nextGroup = 0;
        // The plain first column moves m_rowTop to 26, so the groups after it put sub-headers at
        // 28 and their name at 2, in the upper header row.
        for (int j = 0; j < Params.ColumnCount(); ++j) {
            const QString &name = Params.Columns().at(j);
            QStringList subs;
            // Groups are matched in column order; nextGroup advances only on a matching name.
            if (nextGroup < Params.SubColumns().size() && Params.SubColumns().at(nextGroup).first == name)
                subs = SplitSubColumns(Params.SubColumns().at(nextGroup++).second);
            if (subs.isEmpty()) {
                DrawWrappedCell(Painter, name, Width, j + 1, 0);
                Line(Painter, Width + 15, m_rowTop + RowHeight, RuleEnd, m_rowTop + RowHeight);
                m_rowTop += RowHeight;
            } else {
                const int k = int(subs.size());
                for (int s = 0; s < k; ++s)
                    Text(Painter, (2 * j + s - 1) * Width + 17, m_rowTop + 2, subs.at(s));
                Text(Painter, j * k * Width + 5, m_rowTop - 24, name);
            }
            // With groups of two, the rules fall at Width + 15, 3 * Width + 15 and so on, and stop
            // at the upper header row so that the name spans both columns.
            const int x = 2 * j * Width + Width + 15;
            Line(Painter, x, 0, x, RowHeight);
        }
        Line(Painter, 0, 0, 0, RowHeight);
        Line(Painter, 0, m_rowTop + RowHeight, RuleEnd, m_rowTop + RowHeight);
        m_rowTop += RowHeight;
    } else {
        m_cellWrapped = false;
        Line(Painter, 0, 0, 0, RowHeight);
        int lines = 0;
        for (int c = 1; c <= Params.ColumnCount(); ++c) {
            Line(Painter, c * Width + 15, 0, c * Width + 15, RowHeight);
            lines = std::max(lines, DrawWrappedCell(Painter, Params.Columns().at(c - 1), Width, c, 0));
        }
        DrawRowRule(Painter, m_cellWrapped, lines);
    }

    for (const QString &dataLine : Params.Lines()) {
        // An empty line still splits into one empty value, so it takes a blank row of 26 pixels.
        const QStringList values = dataLine.split(QLatin1Char(';'));
        int lines = 0;
        for (qsizetype c = 0; c < values.size(); ++c)
            lines = std::max(lines, DrawWrappedCell(Painter, values.at(c), Width, int(c) + 1, 0));
        DrawRowRule(Painter, m_cellWrapped, lines);
    }
}

QImage toutppt::RenderTableImage(const QStringList &Spec)
{
    TTableParams params;
    params.SetLines(Spec);
    // At least one column, so that the division below is defined for an empty table.
    const int columns = std::max(1, params.ColCount());
    const int width = 900 / columns;

    // A first pass finds how tall the drawn table is, so the picture ends at its last rule.
    DrawTable(nullptr, params, width);
    // m_rowTop is now the y of the last rule; one more pixel row makes it visible.
    const int height = m_rowTop + 1;

    QImage picture(width * columns + 16, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(PictureFont());
    DrawTable(&painter, params, width);
    // The header drew its own verticals down to RowHeight; these continue them to the bottom,
    // which also divides the sub-headers of a grouped header.
    for (int c = 0; c <= params.ColCount(); ++c) {
        const int x = c == 0 ? 0 : c * width + 15;
        painter.drawLine(x, RowHeight, x, height);
    }
    painter.end();
    return picture;
}
