/*
 * Checks how a table's text layout is parsed, walked through and composed. The text is a title
 * line, a unit line, a header line and then data lines, with semicolons between parts and a
 * group's sub-columns in parentheses. Parsing comes first in each test, and the counts, names and
 * iteration are read from the parsed object afterwards. The last test composes a text from columns
 * and rows and parses it again, so the two directions are held to the same format.
 */
#include "output/table_layout.h"

#include <gtest/gtest.h>

namespace {

// Puts the fixed title and unit lines in front, so that a case states only its header and data.
QStringList Layout(const QString &Header, const QStringList &DataLines)
{
    return QStringList{QStringLiteral("Title=增长表"), QStringLiteral("Unit=万元"), Header} + DataLines;
}

} // namespace

TEST(TableLayout, ParsesHeadersAndCountsRowsAndColumns)
{
    // colCount counts leaf columns, and rowCount counts header rows as well as data: one header
    // row without groups, two as soon as any column has one. The first case has 1 + 2 + 2 = 5
    // columns and 2 + 2 = 4 rows. A group of one still needs the second header row, so "X(a)" with
    // one data line gives 1 column and 3 rows.
    const struct {
        const char *name;
        QStringList lines;
        QStringList columns;
        QList<QPair<QString, QString>> groups;
        int colCount;
        int rowCount;
        int lineCount;
    } cases[] = {
        {"groups of two",
         Layout(QStringLiteral("项目名称;2008年(数值;增长率);2009年(数值;增长率)"),
                {QStringLiteral("营业收入;1,234.56;12.50%;1,300.00;5.30%"), QStringLiteral("营业成本;800.00;3.00%;820.00;2.50%")}),
         {QStringLiteral("项目名称"), QStringLiteral("2008年"), QStringLiteral("2009年")},
         {{QStringLiteral("2008年"), QStringLiteral("数值;增长率")}, {QStringLiteral("2009年"), QStringLiteral("数值;增长率")}},
         5, 4, 2},
        {"no groups", Layout(QStringLiteral("A;B;C"), {QStringLiteral("x;1;2")}),
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {}, 3, 2, 1},
        {"no data line, plain", Layout(QStringLiteral("A;B"), {}), {QStringLiteral("A"), QStringLiteral("B")}, {}, 2, 1, 0},
        {"no data line, grouped", Layout(QStringLiteral("A;G(x;y)"), {}),
         {QStringLiteral("A"), QStringLiteral("G")}, {{QStringLiteral("G"), QStringLiteral("x;y")}}, 3, 2, 0},
        {"a group of one", Layout(QStringLiteral("X(a)"), {QStringLiteral("1")}),
         {QStringLiteral("X")}, {{QStringLiteral("X"), QStringLiteral("a")}}, 1, 3, 1},
        {"group of three between plain columns", Layout(QStringLiteral("名称;Y(a;b;c);Z"), {}),
         {QStringLiteral("名称"), QStringLiteral("Y"), QStringLiteral("Z")}, {{QStringLiteral("Y"), QStringLiteral("a;b;c")}}, 5, 2, 0},
        // An empty part between separators is a column; a trailing separator adds none.
        {"empty and trailing parts", Layout(QStringLiteral("A;;B;"), {}),
         {QStringLiteral("A"), QString(), QStringLiteral("B")}, {}, 3, 1, 0},
        // Only the title: nothing else is parsed.
        {"title only", {QStringLiteral("Title=T")}, {}, {}, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTableParams p;
        p.SetLines(c.lines);
        EXPECT_EQ(p.Columns(), c.columns);
        EXPECT_EQ(p.SubColumns(), c.groups);
        EXPECT_EQ(p.ColCount(), c.colCount);
        EXPECT_EQ(p.RowCount(), c.rowCount);
        EXPECT_EQ(p.LineCount(), c.lineCount);
        // ColumnCount counts the top-level names, not the leaves: 3 in the first case, where
        // ColCount is 5.
        EXPECT_EQ(p.ColumnCount(), c.columns.size());
    }
}

TEST(TableLayout, TitleUnitAndDataLines)
{
    TTableParams p;
    p.SetLines(Layout(QStringLiteral("项目名称;2008年(数值;增长率)"), {QStringLiteral("营业收入;1.00;2.00%")}));
    EXPECT_EQ(p.Title(), QStringLiteral("增长表"));
    EXPECT_EQ(p.UnitText(), QStringLiteral("万元"));
    // Data lines are kept whole; splitting them into cells is left to the caller.
    EXPECT_EQ(p.Lines(), QStringList{QStringLiteral("营业收入;1.00;2.00%")});
    EXPECT_EQ(p.SubColumnsOf(QStringLiteral("2008年")), QStringLiteral("数值;增长率"));
    // A plain column and an unknown name both give an empty string, so the result cannot tell them
    // apart.
    EXPECT_EQ(p.SubColumnsOf(QStringLiteral("项目名称")), QString());
    EXPECT_EQ(p.SubColumnsOf(QStringLiteral("不存在")), QString());
}

TEST(TableLayout, DeletionsTakeTheFirstLineWhereverTheNamedLineIs)
{
    // An empty title deletes nothing, so the unit's deletion takes the "Title=" line and the unit
    // line is left to be read as the header.
    TTableParams p;
    p.SetLines({QStringLiteral("Title="), QStringLiteral("Unit=万元"), QStringLiteral("A;B"), QStringLiteral("1;2")});
    EXPECT_EQ(p.Title(), QString());
    EXPECT_EQ(p.UnitText(), QStringLiteral("万元"));
    EXPECT_EQ(p.Columns(), QStringList{QStringLiteral("Unit=万元")});
    // "Unit=万元", "A;B" and "1;2" remain after the deletion. The first serves as the header, which
    // leaves two lines counted as data.
    EXPECT_EQ(p.LineCount(), 2);
}

TEST(TableLayout, IterationOverLinesAndColumns)
{
    TTableParams p;
    p.SetLines(Layout(QStringLiteral("A;G(x;y);B"), {QStringLiteral("r1;1;2;3"), QStringLiteral("r2;4;5;6")}));

    QStringList lines;
    QString line;
    p.FirstLine(line);
    lines << line;
    for (int i = 1; i < p.LineCount(); ++i) {
        p.NextLine(line);
        lines << line;
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("r1;1;2;3"), QStringLiteral("r2;4;5;6")}));
    // The position now stands on the last line, and a step beyond it throws instead of wrapping
    // round or repeating.
    EXPECT_THROW(p.NextLine(line), std::out_of_range);

    QStringList columns;
    QString column;
    p.FirstColumn(column);
    columns << column;
    for (int i = 1; i < p.ColumnCount(); ++i) {
        p.NextColumn(column);
        columns << column;
    }
    EXPECT_EQ(columns, (QStringList{QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("B")}));
    EXPECT_THROW(p.NextColumn(column), std::out_of_range);

    // Without a header there are no columns, and both column calls return without touching the
    // argument or throwing. FirstLine differs: with no data line it throws, so callers must check
    // LineCount first.
    TTableParams empty;
    empty.SetLines({QStringLiteral("Title=T")});
    QString untouched = QStringLiteral("keep");
    empty.FirstColumn(untouched);
    empty.NextColumn(untouched);
    EXPECT_EQ(untouched, QStringLiteral("keep"));
    EXPECT_THROW(empty.FirstLine(untouched), std::out_of_range);
}

TEST(TableLayout, ComposedTextParsesBackToTheSameTable)
{
    // The columns cover a plain one, a group of two and a group of one. Their leaves add up to 1 +
    // 2 + 1 + 1 = 5, the number of cells in each row below.
    const QList<TLayoutColumn> columns = {
        {QStringLiteral("项目名称"), {}},
        {QStringLiteral("2008年"), {QStringLiteral("数值"), QStringLiteral("增长率")}},
        {QStringLiteral("单列"), {QStringLiteral("值")}},
        {QStringLiteral("合计"), {}},
    };
    const QString header = ComposeHeaderLine(columns);
    // The group of one keeps its parentheses; without them it would be read back as a plain column
    // and its sub-column name would be lost.
    EXPECT_EQ(header, QStringLiteral("项目名称;2008年(数值;增长率);单列(值);合计"));

    const QList<QStringList> rows = {
        {QStringLiteral("营业收入"), QStringLiteral("1,234.56"), QStringLiteral("12.50%"), QStringLiteral("7"), QStringLiteral("N/A")},
        {QStringLiteral("利润总额"), QStringLiteral("0.00"), QStringLiteral("0.00%"), QStringLiteral("0"), QStringLiteral("9")},
    };
    const QStringList text = ComposeTableLayout(QStringLiteral("利润表"), QStringLiteral("万元"), header, rows);
    EXPECT_EQ(text.first(), QStringLiteral("Title=利润表"));
    EXPECT_EQ(text.at(1), QStringLiteral("Unit=万元"));

    TTableParams p;
    p.SetLines(text);
    EXPECT_EQ(p.Title(), QStringLiteral("利润表"));
    EXPECT_EQ(p.UnitText(), QStringLiteral("万元"));
    // Stops the test on a mismatch, because the loop below indexes the parsed columns by the
    // position of the source columns.
    ASSERT_EQ(p.ColumnCount(), columns.size());
    int leaves = 0;
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(p.Columns().at(i), columns.at(i).Name);
        // For a plain column the join of an empty list is an empty string, which is also what the
        // lookup returns.
        EXPECT_EQ(p.SubColumnsOf(columns.at(i).Name), columns.at(i).SubColumns.join(QLatin1Char(';')));
        // A plain column has no sub-columns but still takes up one leaf, hence the minimum of 1.
        leaves += qMax<int>(1, columns.at(i).SubColumns.size());
    }
    EXPECT_EQ(p.ColCount(), leaves);
    // The 2 stands for the two header rows that the groups call for; a header of plain columns
    // would add 1.
    EXPECT_EQ(p.RowCount(), rows.size() + 2);
    ASSERT_EQ(p.LineCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(p.Lines().at(i).split(QLatin1Char(';')), rows.at(i));
}
