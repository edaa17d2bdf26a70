#pragma once

// Table layout text: the text form in which a report table travels from the Word writer to the
// presentation writer. Lines, in order: "Title=" + title, "Unit=" + unit, the header line, then
// one line per table row with the values separated by ";". In the header line a top-level column
// is a plain name or a group Name(a;b;c); parts are separated by ";". Names and values hold no
// ";", "(" or ")".
//
// TTableParams parses such a text; ComposeHeaderLine / ComposeTableLayout write one.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TTableParams {
public:
    TTableParams() = default;

    // Takes Value as the layout text and parses it. After parsing only the data lines remain.
    void SetLines(const QStringList &Value);
    void Parse();
    // Splits a header line into columns and sub-columns and counts the leaf columns.
    void ParseHeader(const QString &Header);

    int LineCount() const { return int(m_lines.size()); }
    int ColumnCount() const { return int(m_columns.size()); }

    // Iteration: FirstLine then LineCount() − 1 times NextLine. Reading past the data lines
    // throws std::out_of_range.
    void FirstLine(QString &Line);
    void NextLine(QString &Line);
    // FirstColumn then ColumnCount() − 1 times NextColumn; both leave Column as it was when there
    // are no columns, and NextColumn past the last throws std::out_of_range.
    void FirstColumn(QString &Column);
    void NextColumn(QString &Column);

    // The group's sub-column names separated by ";", or empty for a plain column. Names compare
    // without regard to case; the first group of that name answers.
    QString SubColumnsOf(const QString &Name) const;

    const QStringList &Lines() const { return m_lines; }
    const QString &Title() const { return m_title; }
    const QString &UnitText() const { return m_unitText; }
    const QStringList &Columns() const { return m_columns; }
    // Group name = its sub-column names separated by ";", in header order.
    const QList<QPair<QString, QString>> &SubColumns() const { return m_subColumns; }
    // Rows of the finished table: data lines + 1 header row + 1 more when any group exists.
    int RowCount() const { return m_rowCount; }
    // Leaf columns: 1 per plain column plus the sub-columns of each group.
    int ColCount() const { return m_colCount; }

private:
    QStringList m_lines;
    QString m_title;
    QString m_unitText;
    QStringList m_columns;
    QList<QPair<QString, QString>> m_subColumns;
    int m_rowCount = 0;
    int m_colCount = 0;
    int m_columnIndex = 0;
    int m_lineIndex = 0;
};

// One top-level column of a header line: a plain column when SubColumns is empty.
struct TLayoutColumn {
    QString Name;
    QStringList SubColumns;
};

// "A;2008年(数值;增长率);B" from the columns in order.
QString ComposeHeaderLine(const QList<TLayoutColumn> &Columns);

// The whole layout text: "Title=" + Title, "Unit=" + Unit, HeaderLine, then each row's values
// joined by ";".
QStringList ComposeTableLayout(const QString &Title, const QString &Unit, const QString &HeaderLine,
                               const QList<QStringList> &Rows);
