// The table operations of the Word writer. Each types a centred bold title line, adds a table at
// the insertion point and fills it; merges and cell positions are stated in the word
// processor's numbering of the cells of a row, where a merged area counts once and a cell
// covered from above still counts (Table::columnOfCell). Group counts that come from a division
// are rounded half to even, as the automation interface rounds a real cell index.
//
// In PowerPoint mode every table of a report goes to the presentation writer as table layout
// text instead.

#include "output/word_writer.h"

#include "output/html_writer.h"
#include "output/table_layout.h"
#include "analysis/analysis_context.h"
#include "analysis/delphi_format.h"
#include "analysis/number_format.h"

#include <cmath>
#include <stdexcept>
#include <string>

using office::Align;
using office::RunFormat;
using office::Table;
using office::VAlign;

namespace {

// Checked access, counted from 0: a header list that is too short ends in std::out_of_range naming
// the list and the index, so the caller can be found. The result refers into List and must not
// outlive it.
const QString &At(const QStringList &List, qsizetype Index, const char *What)
{
    if (Index < 0 || Index >= List.size())
        throw std::out_of_range(std::string(What) + " has no entry " + std::to_string(Index));
    return List.at(Index);
}

// nearbyint follows the current floating-point rounding mode, which is half to even unless the
// program changes it: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double Value)
{
    return int(std::nearbyint(Value));
}

// Groups of a grouped table: Columns / Width, rounded half to even.
int GroupCount(int Columns, qsizetype Width)
{
    // Empty sub-headers would mean a division by zero below, so they are refused first.
    if (Width <= 0)
        throw std::invalid_argument("a grouped table needs sub-headers");
    // Seven columns in groups of two are 3.5 and give 4 groups, five columns are 2.5 and give 2.
    // Too few fields can make Columns negative, which ends as 0 groups.
    return std::max(0, RoundHalfEven(double(Columns) / double(Width)));
}

RunFormat Bolded(RunFormat Format, bool Bold)
{
    Format.bold = Bold;
    return Format;
}

// Merges the cells From .. To of a row, both in the word processor's numbering.
void MergeRowCells(Table &T, int Row, int From, int To)
{
    // A group with a single sub-header covers one cell, and there is nothing to merge.
    if (To <= From)
        return;
    // Both ends are translated to grid columns before the merge, because the merge itself
    // renumbers the cells to its right.
    T.merge(Row, T.columnOfCell(Row, From), Row, T.columnOfCell(Row, To));
}

// Cell is counted in the row as it is merged at this moment, so a text has to be placed after the
// merges its number assumes. Bold is set on a copy of the table's font and does not carry over to
// other cells.
void PutText(Table &T, int Row, int Cell, const QString &Text, bool Bold = false)
{
    T.insertText(Row, T.columnOfCell(Row, Cell), Text, Bolded(T.font(), Bold));
}

void FitAndCentre(Table &T, double TextWidth)
{
    T.fitToContents(TextWidth);
    T.centered = true;
}

QStringList RowTexts(const dataset::DataSet &Rows, int Row)
{
    QStringList values;
    for (int c = 0; c < Rows.fieldCount(); ++c)
        values << Rows.asString(Row, c);
    return values;
}

// "Name(a;b;c);" for a group of the layout header, names without their bracketed parts.
QString GroupPart(const QString &Name, const QStringList &SubHeaders)
{
    QStringList subs;
    for (const QString &s : SubHeaders)
        subs << StripBracketedText(s);
    // Brackets and semicolons separate the parts of the layout line, so a bracket left in a name
    // would be taken for the start of a group.
    return StripBracketedText(Name) + QLatin1Char('(') + subs.join(QLatin1Char(';')) + QStringLiteral(");");
}

// The header line of a table whose first Fixed headers stand alone and whose further headers
// each head all SubHeaders; the last character is dropped.
QString FixedAndGroupsHeader(const QStringList &Headers, const QStringList &SubHeaders, int Fixed)
{
    // With Fixed 1, headers P and Q and sub-headers a and b the line becomes "P;Q(a;b)". The fixed
    // headers go in as given, while the group names lose their bracketed parts.
    QString line;
    for (int i = 0; i < Fixed; ++i)
        line += At(Headers, i, "Headers") + QLatin1Char(';');
    for (qsizetype i = Fixed; i < Headers.size(); ++i)
        line += GroupPart(Headers.at(i), SubHeaders);
    // Both kinds of part end in a semicolon, so the character dropped is the one after the last
    // part.
    line.chop(1);
    return line;
}

} // namespace

// Sets up the selection for the table that follows: bold is off again afterwards, but the centring
// and the font size stay in force. With StyleD the font comes from style index 3, letter D.
// Otherwise the style id is cleared and the size is 9, while the font name stays what it was.
void TOutputWord::TableTitle(const QString &Title, bool StyleD)
{
    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Center);
    if (StyleD) {
        ApplyStyle(3);
    } else {
        s.font().styleId.clear();
        s.font().size = 9;
    }
    s.font().bold = true;
    s.typeText(Title);
    s.typeParagraph();
    s.font().bold = false;
}

void TOutputWord::SendLayoutToPpt(const QString &Title, const QString &HeaderLine, const dataset::DataSet &Rows)
{
    QList<QStringList> lines;
    for (int r = 0; r < Rows.rowCount(); ++r)
        lines << RowTexts(Rows, r);
    SendLayoutToPpt(Title, HeaderLine, lines);
}

void TOutputWord::SendLayoutToPpt(const QString &Title, const QString &HeaderLine, const QList<QStringList> &Lines)
{
    FlushLead();
    // The unit "万元" goes with every table sent this way, whatever its columns hold.
    m_pptWriter->AddTable(Title, ComposeTableLayout(Title, QStringLiteral("万元"), HeaderLine, Lines));
}

void TOutputWord::AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body)
{
    if (m_pptMode) {
        // The layout text keeps its own brackets and semicolons: a cell's become full-width.
        const auto clean = [](QString Text) {
            return Text.replace(u'(', u'（').replace(u')', u'）').replace(u';', u'；');
        };
        QStringList names;
        for (const QString &head : Heads)
            names << clean(head);
        QList<QStringList> lines;
        for (const QStringList &row : Body) {
            QStringList cells;
            for (const QString &cell : row)
                cells << clean(cell);
            lines << cells;
        }
        // The layout needs a title; a table without a caption takes the document's.
        SendLayoutToPpt(Caption.isEmpty() ? m_documentTitle : Caption, names.join(QLatin1Char(';')), lines);
        return;
    }
    // Without an application or a document the table is left out silently; the caller gets no
    // error.
    if (!m_hasApplication || !m_document)
        return;
    TypeTextTable(*m_document, Caption, Heads, Body);
    Selection().typeParagraph();
}

void TypeTextTable(office::DocxDocument &Document, const QString &Caption, const QStringList &Heads,
                   const QList<QStringList> &Body)
{
    // The first body row sets the width, and the headings do so only when there is no body. Three
    // headings over rows of two cells give two columns, and the third heading is not shown.
    const int columns = int(Body.isEmpty() ? Heads.size() : Body.first().size());
    if (columns <= 0)
        return;
    // QStringList::value gives an empty text past the end, so a short row leaves empty cells
    // instead of failing; cells beyond the width are not read.
    const auto textAt = [](const QStringList &Texts, int Index) { return Texts.value(Index); };

    office::DocxSelection &s = Document.selection();
    s.setAlignment(Align::Center);
    s.font().bold = true;
    s.typeText(Caption);
    s.typeParagraph();
    s.font().bold = false;

    // Table rows count from 1 and row 1 holds the headings, so body row i lands in row i + 2.
    Table &t = s.addTable(int(Body.size()) + 1, columns);
    for (int c = 0; c < columns; ++c)
        t.insertText(1, c + 1, textAt(Heads, c));
    for (int i = 0; i < Body.size(); ++i)
        for (int j = 0; j < columns; ++j)
            t.insertText(i + 2, j + 1, textAt(Body.at(i), j));
    t.fitToContents(Document.page().textWidth());
    t.centered = true;

    // The insertion point has to leave the table before the next paragraph is typed. The alignment
    // is then put back to left, because the caption set it to centred.
    s.endKey();
    s.typeParagraph();
    s.setAlignment(Align::Left);
}

void TOutputWord::AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                           const QString &SortField, const QList<int> &Kept)
{
    // Works on a copy, since dropping and sorting rows must not change the caller's data.
    dataset::DataSet rows = Data;
    TOut2Html::DropEmptyRows(rows, Kept);
    if (m_pptMode) {
        QStringList names;
        // Headers needs an entry for each field of the data; a shorter list throws here and in the
        // document branch below.
        for (int i = 0; i < rows.fieldCount(); ++i)
            names << StripBracketedText(At(Headers, i, "Headers"));
        SendLayoutToPpt(Title, names.join(QLatin1Char(';')), rows);
        return;
    }
    if (!m_hasApplication)
        return;
    // "1" is the mark for keeping the order of the data. The sort comes after the PowerPoint
    // branch has returned, so slides show the rows in their given order.
    if (SortField != QLatin1String("1"))
        rows.sortBy({SortField}, true);
    const int fields = rows.fieldCount();
    TableTitle(Title, true);
    Table &t = Selection().addTable(rows.rowCount() + 1, fields);
    for (int i = 0; i < fields; ++i)
        PutText(t, 1, i + 1, At(Headers, i, "Headers"), true);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < fields; ++c)
            PutText(t, r + 2, c + 1, rows.asString(r, c), c == 0);
    FitAndCentre(t, m_document->page().textWidth());
    Selection().endKey();
    Selection().typeParagraph();
}

void TOutputWord::AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                  const dataset::DataSet &Data, const QString &SortField, const QList<int> &Kept)
{
    dataset::DataSet rows = Data;
    TOut2Html::DropEmptyRows(rows, Kept);
    if (m_pptMode) {
        SendLayoutToPpt(Title, FixedAndGroupsHeader(Headers, SubHeaders, 1), rows);
        return;
    }
    if (!m_hasApplication)
        return;
    if (SortField != QLatin1String("1"))
        rows.sortBy({SortField}, true);
    const int fields = rows.fieldCount();
    const int s = int(SubHeaders.size());
    // The first column stands outside the groups: 7 fields with two sub-headers leave 6 columns
    // and make 3 groups.
    const int groups = GroupCount(fields - 1, s);
    TableTitle(Title, true);
    Table &t = Selection().addTable(rows.rowCount() + 2, fields);
    // Must run from left to right, because each merge shortens the numbering. With two sub-headers
    // the first pass joins cells 2 and 3; the next group then starts at cell 3, and the second
    // pass joins 3 and 4.
    for (int k = 1; k <= groups; ++k)
        MergeRowCells(t, 1, k + 1, s + k);
    // A merged group now counts as one cell, so header i belongs in cell i + 1 whatever the group
    // width.
    for (int i = 0; i <= groups; ++i)
        PutText(t, 1, i + 1, At(Headers, i, "Headers"), true);
    // Row 2 has no merges across columns, so its numbers run on: with two sub-headers the second
    // group starts at cell 1 * 2 + 0 + 2 = 4.
    for (int g = 0; g < groups; ++g)
        for (int j = 0; j < s; ++j)
            PutText(t, 2, g * s + j + 2, SubHeaders.at(j), true);
    t.merge(1, 1, 2, 1);
    // The paragraph below the table is typed before the body is filled. The body is written
    // through t and not at the selection, so t has to stay valid while the document grows.
    Selection().endKey();
    Selection().typeParagraph();
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < fields; ++c)
            PutText(t, r + 3, c + 1, rows.asString(r, c), c == 0);
    FitAndCentre(t, m_document->page().textWidth());
}

void TOutputWord::AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                     const dataset::DataSet &Data, const QString &SortField, const QList<int> &Kept)
{
    if (!m_pptMode && !m_hasApplication)
        return;
    dataset::DataSet rows = Data;
    TOut2Html::DropEmptyRows(rows, Kept);
    // Sorted before the key fields are cut off, so a key that is not shown can still set the
    // order. Both modes get the sorted rows here.
    if (SortField != QLatin1String("1"))
        rows.sortBy({SortField}, true);
    const int fields = rows.fieldCount();
    const int shown = fields - 2; // the last two fields are keys
    const int s = int(SubHeaders.size());
    // Takes off the first column and the two keys: 9 fields with three sub-headers give 6 / 3 = 2
    // groups over 7 shown columns.
    const int groups = GroupCount(fields - 3, s);
    if (m_pptMode) {
        // The slide shows what the document shows: the key fields stay off.
        QList<QStringList> lines;
        for (int r = 0; r < rows.rowCount(); ++r)
            lines << RowTexts(rows, r).mid(0, shown);
        // FixedAndGroupsHeader makes a group of each header after the first, so the list is cut to
        // the groups in use; headers for the key fields would otherwise add groups without data.
        SendLayoutToPpt(Title, FixedAndGroupsHeader(Headers.mid(0, groups + 1), SubHeaders, 1), lines);
        return;
    }
    TableTitle(Title, true);
    Table &t = Selection().addTable(rows.rowCount() + 2, shown);
    for (int k = 1; k <= groups; ++k)
        MergeRowCells(t, 1, k + 1, s + k);
    for (int i = 0; i <= groups; ++i)
        PutText(t, 1, i + 1, At(Headers, i, "Headers"), true);
    for (int g = 0; g < groups; ++g)
        for (int j = 0; j < s; ++j)
            PutText(t, 2, g * s + j + 2, SubHeaders.at(j), true);
    t.merge(1, 1, 2, 1);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < shown; ++c)
            PutText(t, r + 3, c + 1, rows.asString(r, c), c == 0);
    FitAndCentre(t, m_document->page().textWidth());
    Selection().endKey();
    Selection().typeParagraph();
}

void TOutputWord::AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                      int GroupWidth, const dataset::DataSet &Data)
{
    dataset::DataSet rows = Data;
    TOut2Html::DropEmptyRows(rows);
    if (m_pptMode) {
        // Sub-headers the caller did not give stay empty, as they do in the document.
        QString line = Headers.value(0) + QLatin1Char(';');
        // The sub-headers form one running list across the groups: with GroupWidth 2 the first
        // group takes entries 0 and 1, the second 2 and 3.
        qsizetype next = 0;
        // Stops before the last header, which stands alone without sub-headers and is added after
        // the loop.
        for (qsizetype i = 1; i + 1 < Headers.size(); ++i) {
            QStringList subs;
            for (int k = 0; k < GroupWidth; ++k)
                subs << SubHeaders.value(next++);
            line += GroupPart(Headers.at(i), subs);
        }
        line += StripBracketedText(Headers.value(Headers.size() - 1));
        SendLayoutToPpt(Title, line, rows);
        return;
    }
    if (!m_hasApplication)
        return;
    const int fields = rows.fieldCount();
    TableTitle(Title, true);
    Table &t = Selection().addTable(rows.rowCount() + 2, fields);
    t.merge(1, fields, 2, fields);
    t.merge(1, fields - 1, 2, fields - 1);
    t.merge(1, 1, 2, 1);
    const int groups = GroupCount(fields - 2, GroupWidth);
    for (int k = 1; k <= groups; ++k)
        MergeRowCells(t, 1, k + 1, GroupWidth + k);
    for (qsizetype i = 0; i < Headers.size(); ++i)
        PutText(t, 1, int(i) + 1, Headers.at(i));
    // Cell 1 of row 2 is covered by the first header but still counts, so the sub-headers start at
    // cell 2.
    for (qsizetype j = 0; j < SubHeaders.size(); ++j)
        PutText(t, 2, int(j) + 2, SubHeaders.at(j));
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < fields; ++c)
            PutText(t, r + 3, c + 1, rows.asString(r, c));
    FitAndCentre(t, m_document->page().textWidth());
    Selection().endKey();
    Selection().typeParagraph();
}

void TOutputWord::AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                 const dataset::DataSet &Data, int RowCount)
{
    // Two columns stand alone and the third header spans the sub-headers, so the document needs at
    // least three headers.
    AddFixedColumnsTable(Title, Headers, SubHeaders, Data, RowCount, 2);
}

void TOutputWord::AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                 const dataset::DataSet &Data, int RowCount)
{
    // Three columns stand alone here and the fourth header spans the sub-headers, so the document
    // needs at least four headers.
    AddFixedColumnsTable(Title, Headers, SubHeaders, Data, RowCount, 3);
}

// Fixed columns spanning both header rows, then one group headed by Headers[Fixed] over all
// SubHeaders. Fields beyond the headed columns (the cost budget table of a year passes eight fields
// under three sub-headers) are not shown. The rows are the page's: a row without a figure is left
// out here as there (DropEmptyRows), so RowCount, the caller's count of the records, is not read.
void TOutputWord::AddFixedColumnsTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                       const dataset::DataSet &Input, int, int Fixed)
{
    // With Fixed 3 and three sub-headers this is 6, so a record of eight fields loses its last
    // two.
    const int columns = Fixed + int(SubHeaders.size());
    dataset::DataSet Data;
    if (Input.fieldCount() <= columns) {
        Data = Input;
    } else {
        for (int c = 0; c < columns; ++c)
            Data.addField(Input.field(c).name, Input.field(c).type, Input.field(c).size);
        for (int r = 0; r < Input.rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << Input.value(r, c);
            Data.appendRow(row);
        }
    }
    // Runs after the surplus fields are cut, so a row whose figures all lie in fields that are not
    // shown counts as empty and is dropped.
    TOut2Html::DropEmptyRows(Data);
    if (m_pptMode) {
        SendLayoutToPpt(Title, FixedAndGroupsHeader(Headers, SubHeaders, Fixed), Data);
        return;
    }
    if (!m_hasApplication)
        return;
    const int s = int(SubHeaders.size());
    TableTitle(Title, false);
    Table &t = Selection().addTable(Data.rowCount() + 2, s + Fixed);
    // With Fixed 2 and three sub-headers this joins cells 3 to 5 of the first row. The columns
    // before them are joined downwards next, one at a time.
    MergeRowCells(t, 1, Fixed + 1, s + Fixed);
    for (int c = 1; c <= Fixed; ++c)
        t.merge(1, c, 2, c);
    for (int j = 0; j < s; ++j)
        PutText(t, 2, j + Fixed + 1, SubHeaders.at(j));
    for (int i = 0; i <= Fixed; ++i)
        PutText(t, 1, i + 1, At(Headers, i, "Headers"));
    // The data may have fewer fields than the table has columns; the cells to the right then stay
    // empty.
    for (int r = 0; r < Data.rowCount(); ++r)
        for (int c = 0; c < Data.fieldCount(); ++c)
            PutText(t, r + 3, c + 1, Data.asString(r, c));
    FitAndCentre(t, m_document->page().textWidth());
}

void TOutputWord::AddCustomTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                                 const QList<int> &Kept)
{
    if (!m_pptMode && !m_hasApplication)
        return;
    // There is no layout branch in this method: the table goes into the Word document in either
    // mode, so one must exist.
    RequireDocument("AddCustomTable");
    dataset::DataSet rows = Data;
    TOut2Html::DropEmptyRows(rows, Kept);
    const int records = rows.rowCount();
    const int fields = rows.fieldCount();
    TableTitle(Title, false);
    // Sized by the record count: the packet's last record, a blank one from the table forms,
    // gets no row.
    Table &t = Selection().addTable(records, fields);
    Selection().endKey();
    Selection().typeParagraph();
    for (int i = 0; i < fields; ++i)
        PutText(t, 1, i + 1, At(Headers, i, "Headers"));
    // Five records make a table of five rows: the headers in row 1 and records 0 to 3 in rows 2 to
    // 5.
    for (int r = 0; r + 2 <= records; ++r)
        for (int c = 0; c < fields; ++c)
            PutText(t, r + 2, c + 1, rows.asString(r, c));
    FitAndCentre(t, m_document->page().textWidth());
}

void TOutputWord::AddCustomGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                        const dataset::DataSet &Data, int RowCount)
{
    if (!m_pptMode && !m_hasApplication)
        return;
    RequireDocument("AddCustomGroupedTable");
    const int s = int(SubHeaders.size());
    const int h = int(Headers.size());
    TableTitle(Title, false);
    // The caller's RowCount sets the size here, not the data. Missing records leave empty rows at
    // the end, and surplus records are not shown.
    Table &t = Selection().addTable(RowCount + 2, s + 1);
    // Each of the H − 1 groups spans S / (H − 1) cells; the real end cell is rounded half to even.
    for (int k = 1; k <= h - 1; ++k)
        MergeRowCells(t, 1, k + 1, RoundHalfEven(double(s) / double(h - 1) + k));
    t.merge(1, 1, 2, 1);
    for (int j = 0; j < s; ++j)
        PutText(t, 2, j + 2, SubHeaders.at(j));
    for (int i = 0; i < h; ++i)
        PutText(t, 1, i + 1, Headers.at(i));
    for (int r = 0; r < RowCount && r < Data.rowCount(); ++r)
        for (int c = 0; c <= s; ++c) {
            // A record that is too short stops the export with an error, not with blank cells; the
            // title and the rows before it are already in the document by then.
            if (c >= Data.fieldCount())
                throw std::out_of_range("custom grouped table: a record has fewer fields than columns");
            PutText(t, r + 3, c + 1, Data.asString(r, c));
        }
    FitAndCentre(t, m_document->page().textWidth());
}

void TOutputWord::AddFactorTable(const QString &Title, const QString &Subtitle, const QStringList &GroupHeaders,
                                 const QStringList &SubHeaders, const QList<QStringList> &Cells, const QString &GroupSpec)
{
    RequireDocument("AddFactorTable");
    // GroupSpec lists the group widths in sub-header columns, separated by commas; "1,3,2" means
    // three groups over six columns.
    QList<int> widths;
    for (const QString &w : GroupSpec.split(QLatin1Char(',')))
        widths << StrToIntDelphi(w);
    // The first row supplies the column count below, so an empty list has to be refused before it
    // is read.
    if (Cells.isEmpty())
        throw std::out_of_range("factor table without rows");
    const int rows = int(Cells.size()) + 2;
    // One grid column more than a row has texts, because the first two are joined in each row to
    // make a wide name column. Six texts give 7 grid columns and again 6 cells to fill.
    const int columns = int(Cells.first().size()) + 1;

    office::DocxSelection &s = Selection();
    s.typeParagraph();
    s.setAlignment(Align::Center);
    s.font().styleId.clear();
    s.font().bold = true;
    s.font().size = 16;
    s.typeText(Title);
    s.typeParagraph();
    s.font().size = 10;
    s.typeText(Subtitle);
    s.font().bold = false;

    Table &t = s.addTable(rows, columns);
    for (int r = 1; r <= rows; ++r)
        t.merge(r, 1, r, 2);
    PutText(t, 2, 1, QStringLiteral("项目名称"));
    // Cell 1 is the name column, so cell k takes sub-header k - 2; rows of six texts need five
    // sub-headers.
    for (int k = 2; k <= columns - 1; ++k)
        PutText(t, 2, k, At(SubHeaders, k - 2, "SubHeaders"));

    const QString pattern = analysisContext().FloatPattern;
    for (int p = 1; p <= rows - 2; ++p)
        for (int r = 1; r <= columns - 1; ++r) {
            const QString raw = At(Cells.at(p - 1), r - 1, "Cells");
            QString shown;
            long double number = 0;
            // The first cell is the row's name and stays text even when it reads as a number. In
            // the other cells "N/A" stays as it is, a number gets the analysis pattern, and
            // anything else is shown trimmed.
            if (r == 1)
                shown = raw.trimmed();
            else if (raw == QLatin1String("N/A"))
                shown = raw;
            else if (TryStrToFloatDelphi(raw, number))
                shown = FormatFloat(pattern, number);
            else
                shown = raw.trimmed();
            PutText(t, p + 2, r, shown);
        }
    t.merge(1, 1, 2, 1);
    t.setVerticalAlignment(1, 1, VAlign::Center);

    // a numbers the cells of row 1, where a finished group counts once, and b those of row 2,
    // where each sub-header counts. For widths 1, 3, 2 the pair goes from (2, 2) to (3, 3) to (4,
    // 6), and row 1 joins cells 3 to 5 and then 4 to 5.
    int a = 2;
    int b = 2;
    for (int w : std::as_const(widths)) {
        if (w == 1) {
            // The grid column is looked up before the merge and kept, because the alignment below
            // needs the same top-left position. A group of width 1 has its header spanning both
            // header rows.
            const int column = t.columnOfCell(1, a);
            t.merge(1, column, 2, t.columnOfCell(2, b));
            t.setVerticalAlignment(1, column, VAlign::Center);
        } else if (w > 1) {
            MergeRowCells(t, 1, a, a + w - 1);
        }
        ++a;
        b += w;
    }
    // Placed after the merges, when group i is cell i + 2 of the first row. There must be a group
    // header for each width, or the lookup throws.
    for (qsizetype i = 0; i < widths.size(); ++i)
        PutText(t, 1, int(i) + 2, At(GroupHeaders, i, "GroupHeaders"));
    // Walks the grid positions and not the numbered cells, so it needs no translation and also
    // covers positions inside merged areas.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            t.setAlignment(r, c, Align::Center);
    FitAndCentre(t, m_document->page().textWidth());

    s.endKey();
    // Undoes the centring of the title, so that the text after the table starts at the left again.
    s.setAlignment(Align::Left);
    s.typeParagraph();
    s.typeParagraph();
}
