/*
 * Writes a comparison as a Word report: tables, ranking paragraphs, then chart pictures.
 * WriteComparisonDocument drives the writer from BeginDocument to FinishDocument and cuts a wide
 * grid into several tables through ComparisonTableSlices. The helpers for titles and names work
 * from their arguments alone and touch no document, so their results can be prepared before the
 * export starts.
 */
#include "comparison/comparison_export.h"

#include "office/docx_document.h"
#include "office/docx_table.h"
#include "output/report_output.h"

namespace {

using office::Align;

// The heading above a table or the charts: centred 仿宋_GB2312 16 bold, then style D, centred.
void typeHeading(office::DocxSelection &S, const QString &Text)
{
    S.setAlignment(Align::Center);
    S.font().fontName = QStringLiteral("仿宋_GB2312");
    S.font().size = 16;
    S.font().bold = true;
    S.typeText(Text);
    S.typeParagraph();
    S.setAlignment(Align::Center);
    S.font().bold = false;
    const TReportOutput &out = reportOutput();
    bool ok = false;
    // The configured size is text: unless it reads as a number above 0, the size of 16 set above
    // is not changed. An empty font name likewise leaves the heading's font.
    const double size = out.StyleFontSizes[3].toDouble(&ok);
    if (ok && size > 0)
        S.font().size = size;
    if (!out.StyleFontNames[3].isEmpty())
        S.font().fontName = out.StyleFontNames[3];
    S.setAlignment(Align::Center);
}

// Row 0 holds the column headings and gets no sign. In a percent table 12.5 in row 1 becomes
// 12.5%, while N/A and blank cells stay as they are.
QString exportedCell(const QString &Text, int Row, bool Percent)
{
    if (Percent && Row > 0 && Text != u"N/A" && !Text.isEmpty())
        return Text + u'%';
    return Text;
}

} // namespace

// Without a company, a single period still gives L as both titles, while several periods give
// empty ones. The C == 1 && I > 1 tests must precede the plain C == 1 ones, which would otherwise
// take their cases.
TComparisonTitles ComparisonTitles(bool SeveralPeriods, int C, int I, const QString &N, const QString &K,
                                   const QString &L)
{
    if (C <= 0)
        return SeveralPeriods ? TComparisonTitles{} : TComparisonTitles{L, L};
    if (SeveralPeriods) {
        if (C == 1 && I > 1)
            return {N + QStringLiteral("不同时期多指标比较图表"), N + QStringLiteral("不同时期多指标比较表")};
        if (C == 1)
            return {N + K + QStringLiteral("不同时期比较图表"), N + K + QStringLiteral("不同时期比较表")};
        if (I == 1)
            return {QStringLiteral("不同时期不同企业间") + K + QStringLiteral("比较图表"),
                    QStringLiteral("不同时期不同企业间") + K + QStringLiteral("比较表")};
        return {QStringLiteral("不同企业间多时期多指标比较图表"), QStringLiteral("不同企业间多时期多指标比较表")};
    }
    if (C == 1 && I > 1)
        return {L + N + QStringLiteral("指标图表"), L + N + QStringLiteral("指标表")};
    if (C == 1)
        return {L + N + K, L + N + K};
    if (I == 1) {
        const QString t = L + QStringLiteral("不同企业间") + K + QStringLiteral("比较表");
        return {t, t};
    }
    const QString t = L + QStringLiteral("不同企业间的指标比较表");
    return {t, t};
}

// Returns the value columns of each table; the name columns are left out because the writer
// repeats them in each. A table has at most 6 columns, so 5 value columns follow one name column,
// or 4 follow two. Layout 1 with 10 columns gives {2, 3, 4, 5} and {6, 7, 8, 9}.
QList<QList<int>> ComparisonTableSlices(int Layout, int ColumnCount)
{
    const int names = Layout == 1 ? 2 : 1;
    const int step = Layout == 1 ? 4 : 5;
    QList<QList<int>> slices;
    // w is the width still to place, name columns included. With one name column and 8 columns in
    // all, c = 1 and w = 8 give columns 1 to 5, then c = 6 and w = 3 give 6 and 7.
    for (int c = names, w = ColumnCount; c <= ColumnCount - 1; c += step, w -= step) {
        const int n = w > 5 ? 6 : w;
        QList<int> slice;
        for (int g = c; g <= c + n - 1 - names && g < ColumnCount; ++g)
            slice << g;
        slices << slice;
    }
    return slices;
}

void WriteComparisonDocument(TOutputWord &Writer, const TComparisonExport &Export)
{
    Writer.BeginDocument(Export.Titles.Document, QStringLiteral("指标分析报告"));
    office::DocxDocument *doc = Writer.GetDocument();
    const TComparisonGrid &grid = Export.Grid;
    const bool several = grid.Layout == 1;
    const int names = several ? 2 : 1;
    const bool percent = Export.FormulaCount == 0;
    // Without a document object the tables, the chart heading and the pictures are left out, but
    // the ranking paragraphs still go to the writer.
    if (doc) {
        office::DocxSelection &s = doc->selection();
        for (const QList<int> &slice : ComparisonTableSlices(grid.Layout, grid.ColumnCount())) {
            typeHeading(s, Export.Titles.Table);
            office::Table &table = s.addTable(grid.RowCount(), names + int(slice.size()));
            for (int r = 0; r < grid.RowCount(); ++r) {
                // The table counts rows and columns from 1, the grid from 0.
                for (int c = 0; c < names; ++c)
                    table.insertText(r + 1, c + 1, grid.Cell(r, c));
                for (int v = 0; v < slice.size(); ++v)
                    table.insertText(r + 1, names + v + 1, exportedCell(grid.Cell(r, slice[v]), r, percent));
            }
            table.fitToContents(doc->page().textWidth());
            table.centered = true;
        }
    }
    for (const QString &p : RankingParagraphs(grid.RankingText, several))
        Writer.AddParagraph(p);
    if (doc) {
        typeHeading(doc->selection(), Export.ChartHeading);
        for (const QImage &picture : Export.Pictures)
            Writer.AddPicture(picture);
    }
    Writer.FinishDocument();
}

// The number includes the company named: A, B and C give A等3家企业. An empty list gives an empty
// text.
QString ComparedCompaniesText(const QStringList &Names)
{
    if (Names.size() <= 1)
        return Names.value(0);
    return Names.first() + QStringLiteral("等%1家企业").arg(Names.size());
}

// The time stops at the minute, so two calls within one minute for the same company and period
// give the same name.
QString ComparisonDocumentName(const QString &CorpName, const QString &FirstPeriod, const QDateTime &Time)
{
    return CorpName + FirstPeriod + QStringLiteral("财务分析报告（企业间比较-指标图表）")
           + Time.toString(QStringLiteral("yyyy年MM月dd日hh时mm分"));
}
