// Text tables in the Word report: the caption and table as the saved document shows them, where
// the insertion point is left, when nothing is written, and ragged input.

#include "exhibits/text_tables.h"

#include "ooxml_probe.h"
#include "output/report_output.h"
#include "output/word_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace {

// Settings under which BeginDocument gives the writer a document to fill. The inert case below
// starts from this same set and clears only Word, so a change here reaches every test in the file.
TWordWriterSettings wordSuite()
{
    TWordWriterSettings settings;
    settings.Soft = QStringLiteral("word");
    settings.Word = QStringLiteral("word.application");
    return settings;
}

// Fills every font name and size slot with the same value, so no test depends on which slot the
// writer picks for a caption or a cell.
TTextStyles songti()
{
    TTextStyles styles;
    styles.FontNames.fill(QStringLiteral("宋体"));
    styles.FontSizes.fill(QStringLiteral("10.5"));
    styles.BodyLineSpacing = QStringLiteral("1");
    return styles;
}

// Reads the document back from its serialized parts, so the checks see what a saved file would
// hold rather than the in-memory model.
DocxProbe probe(const office::DocxDocument &Doc)
{
    QMap<QString, QByteArray> parts;
    for (const auto &[name, bytes] : Doc.toParts())
        parts.insert(name, bytes);
    return ReadDocx(parts);
}

// Block index of the last table of the document model.
int lastTableIndex(const office::DocxDocument &Doc)
{
    // Scans backwards because a test may write several tables into one document and wants the
    // newest. The result is -1 when there is none.
    for (int i = Doc.blockCount() - 1; i >= 0; --i)
        if (std::holds_alternative<office::Table>(Doc.block(i)))
            return i;
    return -1;
}

// Index must be the block index of a table: std::get throws std::bad_variant_access for any other
// kind of block.
const office::Table &tableAt(const office::DocxDocument &Doc, int Index)
{
    return std::get<office::Table>(Doc.block(Index));
}

// Starts each test with an open document that already holds one paragraph, so a table is written
// after existing text and not into an empty document.
class WordTextTable : public ::testing::Test {
protected:
    WordTextTable()
        : writer(wordSuite(), songti(), state)
    {
        writer.BeginDocument(QStringLiteral("报告"), QString());
        writer.AddParagraph(QStringLiteral("前文"));
    }

    office::DocxDocument &doc() { return *writer.GetDocument(); }

    // Must stay declared before writer: members are built in declaration order, and the writer's
    // constructor is handed this object.
    TReportOutput state;
    TOutputWord writer;
};

TEST_F(WordTextTable, CaptionTableAndInsertionPointInTheSavedDocument)
{
    const QStringList heads{QString(), QStringLiteral("本期"), QStringLiteral("上期"), QStringLiteral("增减")};
    TDbData body;
    // Row 3, for example, is "项目3", "30", "", "N/A": an empty cell in the middle must not shift
    // the text after it.
    for (int i = 0; i < 12; ++i)
        body << QStringList{QStringLiteral("项目%1").arg(i), QString::number(i * 10), QString(), QStringLiteral("N/A")};

    ASSERT_TRUE(WriteWordTable(writer, QStringLiteral("主要会计数据"), heads, body));
    // The insertion point is at the end of the document, aligned left again, so what follows
    // stands after the table.
    EXPECT_EQ(doc().selection().paragraphIndex(), doc().blockCount() - 1);
    // The caption is centred, so without a reset the following text would be centred too.
    EXPECT_EQ(doc().selection().paragraphFormat().align, office::Align::Left);
    EXPECT_EQ(doc().blockCount() - lastTableIndex(doc()) - 1, 2);
    writer.AddParagraph(QStringLiteral("后文"));

    const DocxProbe d = probe(doc());
    const int caption = d.indexOf(QStringLiteral("主要会计数据"));
    // Stops here if the caption is missing, since its index is used to reach into body below.
    ASSERT_GE(caption, 0);
    EXPECT_LT(d.indexOf(QStringLiteral("前文")), caption);
    EXPECT_EQ(d.body[caption].paragraph.align, "center");
    EXPECT_TRUE(d.body[caption].paragraph.allBold());

    ASSERT_TRUE(d.body[caption + 1].isTable);
    const ProbeTable &t = d.body[caption + 1].table;
    // One row of heads and twelve of body.
    ASSERT_EQ(t.rows.size(), 13);
    EXPECT_EQ(t.gridColumns.size(), 4);
    EXPECT_EQ(t.align, "center");
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(t.textAt(1, c), heads[c - 1]) << c;
    // The probe counts rows and columns from 1 and the heads take row 1, so body[0][0] is read at
    // (2, 1).
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(t.textAt(r + 2, c), body[r][c - 1]) << r << "," << c;
    // Cells are typed in plain text: only the caption is bold.
    EXPECT_FALSE(t.at(2, 1)->paragraphs[0].allBold());
    EXPECT_GT(d.indexOf(QStringLiteral("后文")), caption + 1);
}

TEST_F(WordTextTable, RaggedInputFillsMissingCellsWithNothing)
{
    // Columns follow the first row; short heads and rows leave cells empty, long ones are cut.
    WriteWordTable(doc(), QString(), {QStringLiteral("甲")},
                   {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                    {QStringLiteral("d")},
                    {QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h")}});
    const office::Table &t = tableAt(doc(), lastTableIndex(doc()));
    // One row of heads plus three of body; the three columns come from the first body row, not
    // from the single head or the four cells of the last row.
    ASSERT_EQ(t.rowCount(), 4);
    ASSERT_EQ(t.columnCount(), 3);
    EXPECT_EQ(t.cell(1, 1).text(), "甲");
    EXPECT_EQ(t.cell(1, 3).text(), "");
    EXPECT_EQ(t.cell(3, 2).text(), "");
    EXPECT_EQ(t.cell(4, 3).text(), "g");

    // No body: the heads alone. No columns at all: nothing, not even the caption.
    WriteWordTable(doc(), QString(), {QStringLiteral("x"), QStringLiteral("y")}, {});
    const office::Table &heads = tableAt(doc(), lastTableIndex(doc()));
    EXPECT_EQ(heads.rowCount(), 1);
    EXPECT_EQ(heads.columnCount(), 2);
    const int blocks = doc().blockCount();
    WriteWordTable(doc(), QStringLiteral("无列"), {}, {});
    EXPECT_EQ(doc().blockCount(), blocks);
}

// Three writers that cannot take a table: one without a Word program set, one whose document was
// never begun, and one switched to slides after its document was begun. Each must report false.
TEST(WordTextTableWithoutDocument, WritesNothingAndRaisesNothing)
{
    const TDbData body{{QStringLiteral("a"), QStringLiteral("b")}};
    const QStringList heads{QString(), QStringLiteral("本期")};

    TReportOutput state;
    TWordWriterSettings none = wordSuite();
    none.Word.clear();
    none.ShowMessage = [](const QString &, const QString &) {};
    TOutputWord inert(none, songti(), state);
    inert.BeginDocument(QStringLiteral("报告"), QString());
    EXPECT_FALSE(WriteWordTable(inert, QString(), heads, body));

    TOutputWord notBegun(wordSuite(), songti(), state);
    EXPECT_FALSE(WriteWordTable(notBegun, QString(), heads, body));

    TOutputWord slides(wordSuite(), songti(), state);
    slides.BeginDocument(QStringLiteral("报告"), QString());
    // Counted before the switch to slides, so the comparison below shows that the refused call
    // left the open document untouched.
    const int blocks = slides.GetDocument()->blockCount();
    slides.SetPptMode(true);
    EXPECT_FALSE(WriteWordTable(slides, QString(), heads, body));
    EXPECT_EQ(slides.GetDocument()->blockCount(), blocks);
}

TEST(WordTextTableInReport, GoesToTheReportsWordDocumentWithOneMoreParagraph)
{
    TReportOutput state;
    const TTextTable table{QString(), {QString(), QStringLiteral("本期")},
                           {{QStringLiteral("净利润"), QStringLiteral("1.00")}}};
    EXPECT_FALSE(WriteTextTableToReport(table, state)); // no writer

    state.WordWriter = std::make_unique<TOutputWord>(wordSuite(), songti(), state);
    state.WordWriter->BeginDocument(QStringLiteral("报告"), QString());
    office::DocxDocument &doc = *state.WordWriter->GetDocument();

    state.ReportToHtml = true; // an HTML report leaves a Word writer of an earlier export alone
    EXPECT_FALSE(WriteTextTableToReport(table, state));
    EXPECT_EQ(lastTableIndex(doc), -1);

    state.ReportToHtml = false;
    ASSERT_TRUE(WriteTextTableToReport(table, state));
    const int index = lastTableIndex(doc);
    ASSERT_GE(index, 0);
    EXPECT_EQ(tableAt(doc, index).cell(2, 1).text(), "净利润");
    // A direct WriteWordTable leaves two blocks after the table; the report path adds one more,
    // hence three.
    EXPECT_EQ(doc.blockCount() - index - 1, 3);
    EXPECT_EQ(doc.selection().paragraphIndex(), doc.blockCount() - 1);
}

} // namespace
