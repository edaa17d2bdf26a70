/*
 * Writes small comparison grids to Word documents, reads the saved documents back and checks their
 * table slices, per cent signs, ranking paragraphs, pictures and headings. The cells spell their
 * own row and column, so a value that lands in the wrong slice shows in the comparison. The
 * document tests build their grids in memory, yet run on the database fixture once per engine. The
 * tests of titles and file names run without the fixture.
 */
#include "comparison_fixture.h"
#include "ooxml_probe.h"

#include "comparison/comparison_export.h"

#include <QImage>

class ComparisonExportTest : public ComparisonDbTest {
protected:
    // The grid written to a saved document, read back.
    static DocxProbe Written(const TComparisonExport &Export)
    {
        TWordWriterSettings settings;
        settings.Soft = QStringLiteral("word");
        settings.Word = QStringLiteral("word.application");
        settings.ShowContents = false;
        TOutputWord writer(settings);
        // What is checked is the saved file, not the state of the writer, so saving is under test
        // as well.
        WriteComparisonDocument(writer, Export);
        return ReadDocxFile(writer.SaveDocument(QStringLiteral("比较")));
    }
    // Row 0 holds the headings H0, H1 and so on; Grid(1, 3, 7) ends with the row 2.0 to 2.6.
    static TComparisonGrid Grid(int Layout, int Rows, int Columns)
    {
        TComparisonGrid g;
        g.Layout = Layout;
        for (int r = 0; r < Rows; ++r) {
            QStringList row;
            for (int c = 0; c < Columns; ++c)
                row << (r == 0 ? QStringLiteral("H%1").arg(c) : QStringLiteral("%1.%2").arg(r).arg(c));
            g.Cells << row;
        }
        return g;
    }
    static QStringList Row(const ProbeTable &T, int R)
    {
        QStringList out;
        for (const ProbeCell &c : T.rows.value(R))
            out << c.text();
        return out;
    }
};

TEST_P(ComparisonExportTest, TablesAreSlicedAtSixColumns)
{
    // A slice holds at most six columns, and a later one repeats the name columns: two in layout
    // 1, one in layout 0. Seven columns in layout 1 are 2 names and 5 values, cut as 2 + 4 and 2 +
    // 1, hence 6 and 3; nine in layout 0 give 1 + 5 and 1 + 3, hence 6 and 4.
    struct Case {
        int layout, columns;
        QList<int> widths;
    } cases[] = {{1, 6, {6}}, {1, 7, {6, 3}}, {1, 5, {5}}, {0, 9, {6, 4}}, {0, 6, {6}}};
    for (const Case &c : cases) {
        TComparisonExport ex;
        ex.Grid = Grid(c.layout, 4, c.columns);
        ex.FormulaCount = 1;
        ex.Titles = {QStringLiteral("图表"), QStringLiteral("表")};
        const QList<ProbeTable> tables = Written(ex).tables();
        // An assertion, since the widths below are indexed by table number.
        ASSERT_EQ(tables.size(), c.widths.size()) << c.layout << " " << c.columns;
        for (int t = 0; t < tables.size(); ++t)
            EXPECT_EQ(tables[t].rows[0].size(), c.widths[t]) << c.layout << " " << c.columns << " " << t;
    }
    // The second slice of seven columns repeats the names and carries the last one.
    TComparisonExport ex;
    ex.Grid = Grid(1, 3, 7);
    ex.FormulaCount = 1;
    // The loop has already asserted two tables for seven columns in layout 1, so tables[1] can be
    // read.
    const QList<ProbeTable> tables = Written(ex).tables();
    EXPECT_EQ(Row(tables[1], 0), QStringList({QStringLiteral("H0"), QStringLiteral("H1"), QStringLiteral("H6")}));
    EXPECT_EQ(Row(tables[1], 2), QStringList({QStringLiteral("2.0"), QStringLiteral("2.1"), QStringLiteral("2.6")}));
    // Nine one-period columns: names with five values, then with three.
    ex.Grid = Grid(0, 3, 9);
    const QList<ProbeTable> one = Written(ex).tables();
    EXPECT_EQ(Row(one[0], 0), QStringList({QStringLiteral("H0"), QStringLiteral("H1"), QStringLiteral("H2"),
                                           QStringLiteral("H3"), QStringLiteral("H4"), QStringLiteral("H5")}));
    EXPECT_EQ(Row(one[1], 1), QStringList({QStringLiteral("1.0"), QStringLiteral("1.6"), QStringLiteral("1.7"),
                                           QStringLiteral("1.8")}));
}

TEST_P(ComparisonExportTest, SharesGetPercentRankingAndPictures)
{
    TComparisonExport ex;
    ex.Grid = Grid(0, 3, 2);
    ex.Grid.Cells[2][1] = QStringLiteral("N/A");
    // Each '!' ends a paragraph; 尾巴 has none after it and must not reach the document.
    ex.Grid.RankingText = QStringLiteral("第一段。!第二段。!尾巴");
    // With no formula indicator counted the values get a per cent sign, 1.1 becoming 1.1%, while
    // the names and N/A stay as they are.
    ex.FormulaCount = 0;
    ex.Titles = ComparisonTitles(false, 2, 1, QStringLiteral("甲"), QStringLiteral("流动比率"), QStringLiteral("2008年年终"));
    ex.ChartHeading = QStringLiteral("图一");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ex.Pictures = {picture, picture};
    const DocxProbe doc = Written(ex);
    const QList<ProbeTable> tables = doc.tables();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(Row(tables[0], 0), QStringList({QStringLiteral("H0"), QStringLiteral("H1")}));
    EXPECT_EQ(Row(tables[0], 1), QStringList({QStringLiteral("1.0"), QStringLiteral("1.1%")}));
    EXPECT_EQ(Row(tables[0], 2), QStringList({QStringLiteral("2.0"), QStringLiteral("N/A")}));
    EXPECT_NE(doc.find(QStringLiteral("2008年年终不同企业间流动比率比较表")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("第一段。")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("第二段。")), nullptr);
    EXPECT_EQ(doc.find(QStringLiteral("尾巴")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("图一")), nullptr);
    // Paragraphs are counted, not drawings: the two pictures must stand in separate paragraphs to
    // give 2.
    int pictures = 0;
    for (const ProbeParagraph &p : doc.paragraphs())
        pictures += p.hasDrawing() ? 1 : 0;
    EXPECT_EQ(pictures, 2);
    EXPECT_NE(doc.find(QStringLiteral("分析报告完成")), nullptr);
}

TEST(ComparisonExportNames, TitlesAndFileName)
{
    const QString n = QStringLiteral("甲"), k = QStringLiteral("K"), l = QStringLiteral("2008年年终");
    // The flag chooses between several periods and one; the numbers count companies and
    // indicators. A name enters the title only when it is the single one: two indicators turn K
    // into 多指标 or 指标, three companies turn 甲 into 不同企业间.
    EXPECT_EQ(ComparisonTitles(true, 1, 2, n, k, l).Table, QStringLiteral("甲不同时期多指标比较表"));
    EXPECT_EQ(ComparisonTitles(true, 1, 1, n, k, l).Document, QStringLiteral("甲K不同时期比较图表"));
    EXPECT_EQ(ComparisonTitles(true, 3, 1, n, k, l).Table, QStringLiteral("不同时期不同企业间K比较表"));
    EXPECT_EQ(ComparisonTitles(true, 3, 2, n, k, l).Document, QStringLiteral("不同企业间多时期多指标比较图表"));
    EXPECT_EQ(ComparisonTitles(false, 1, 2, n, k, l).Document, QStringLiteral("2008年年终甲指标图表"));
    EXPECT_EQ(ComparisonTitles(false, 1, 1, n, k, l).Table, QStringLiteral("2008年年终甲K"));
    EXPECT_EQ(ComparisonTitles(false, 3, 2, n, k, l).Table, QStringLiteral("2008年年终不同企业间的指标比较表"));
    EXPECT_EQ(ComparisonTitles(false, 0, 2, n, k, l).Table, l);
    // Month, day, hour and minute are padded to two digits: 9:07 becomes 09时07分.
    EXPECT_EQ(ComparisonDocumentName(QStringLiteral("华信"), l, QDateTime(QDate(2010, 3, 5), QTime(9, 7))),
              QStringLiteral("华信2008年年终财务分析报告（企业间比较-指标图表）2010年03月05日09时07分"));
    EXPECT_EQ(ComparedCompaniesText({QStringLiteral("华信")}), QStringLiteral("华信"));
    // The count includes the company named: 华信 and two others make 3家.
    EXPECT_EQ(ComparedCompaniesText({QStringLiteral("华信"), QStringLiteral("宏达"), QStringLiteral("东方")}),
              QStringLiteral("华信等3家企业"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ComparisonExportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
