/*
 * Builds statement and validation workbooks and checks them twice over: as the text grid behind
 * the export, and as cells read back from the saved xlsx. A fixture puts a small income statement
 * for two years into the database, and a request plus an analysis context then go through
 * BuildStatementExportGrid or BuildStatementExport. The tests pin which rows and periods come out,
 * how the money unit scales and rounds figures, and what an empty or incomplete request gives. The
 * fixture's tests run once per database engine, while the validation workbook is built from plain
 * lines without that fixture.
 */
#include "statements/statement_export.h"
#include "statements/statement_grid.h"
#include "statements/statement_tables.h"

#include "statements_fixture.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "xlsx_probe.h"

#include <gtest/gtest.h>

#include <zip.h>

using namespace statements;

namespace {


} // namespace

class ExportTest : public StatementsDbTest {
protected:
    // The rows are chosen so that each exercises one rule of the export, and the expected figures
    // in the tests are worked out from them. Changing a value or adding a row here moves the row
    // counts and cell positions checked further down.
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        m_context.CurCorpCode = QStringLiteral("000001");
        m_context.CurCorpName = QStringLiteral("当前公司");
        m_context.ApplyShownDefaults();
        // Set after the defaults, so 千元 is the unit in force. Stored figures are then multiplied
        // by 10: 1.5 comes out as 15.00.
        m_context.SetMoneyUnit(QStringLiteral("千元"));
        const QStringList cols{QStringLiteral("fd_month1"), QStringLiteral("fd_quarter1"), QStringLiteral("fd_year")};
        // The three figures cover plain scaling, rounding to two decimals, and a tiny negative
        // that must not print as -0.00.
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("401003"),
                  QStringLiteral("一、营业收入"), QStringLiteral("1"), cols, {1.5, 1234.567891, -0.000001});
        // The null QVariant leaves the quarter without a figure, which has to stay distinct from a
        // stored zero.
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("401504"),
                  QStringLiteral("减：营业成本"), QStringLiteral("1"), cols, {0.1, QVariant(), 2.0});
        // Carries "A" where the exported rows carry "1", and must stay out of the grid.
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("X1"), QStringLiteral("辅助行"),
                  QStringLiteral("A"), cols, {9.0, 9.0, 9.0});
        // Has no item code: the plain export keeps it, the matched one drops it.
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QString(), QStringLiteral("无代码行"),
                  QStringLiteral("1"), cols, {3.0, 3.0, 3.0});
        // Same item in another year. Its 7.0 would show up as an extra row if the year were not
        // filtered.
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QStringLiteral("401003"),
                  QStringLiteral("一、营业收入"), QStringLiteral("1"), cols, {7.0, 7.0, 7.0});
    }
    // A complete, valid request that tests copy and then spoil in one place. Its company name
    // differs from the context's current company, so a test can tell which of the two reached the
    // output.
    StatementExportRequest Request()
    {
        StatementExportRequest r;
        r.companyCode = kCompany;
        r.companyName = QStringLiteral("华兴公司");
        r.year = QStringLiteral("2009");
        r.statement = 1; // 利润表
        // Given from the highest box to the lowest, yet the columns come out as 1月, 1季度, 年终: their
        // order does not follow the order of this list.
        r.periodBoxes = {19, 13, 1};
        return r;
    }
    // Passed to the builders and checked after a build too, so it carries state between calls
    // within a test. GoogleTest makes a new fixture object for each test, so nothing carries over
    // to the next one.
    TAnalysisContext m_context;
};

TEST_P(ExportTest, GridHoldsTheYearsRowsInTheMoneyUnit)
{
    const ExportGrid grid = BuildStatementExportGrid(Request(), m_context);
    // The heading plus three rows of 2009; the "A" row and the 2010 row are left out.
    ASSERT_EQ(grid.size(), 4);
    EXPECT_EQ(grid[0], (QStringList{QString(), QStringLiteral("1月"), QStringLiteral("1季度"), QStringLiteral("年终")}));
    // 1234.567891 × 10 = 12345.67891, rounded to 12345.68. -0.000001 × 10 rounds to zero and loses
    // its sign.
    EXPECT_EQ(grid[1], (QStringList{QStringLiteral("一、营业收入"), QStringLiteral("15.00"), QStringLiteral("12345.68"),
                                    QStringLiteral("0.00")}));
    // A cell without a number is left empty, not written as 0.00; a stored figure that rounds to 0
    // (营业收入's year) is one.
    EXPECT_EQ(grid[2], (QStringList{QStringLiteral("减：营业成本"), QStringLiteral("1.00"), QString(),
                                    QStringLiteral("20.00")}));
    EXPECT_EQ(grid[3].first(), QStringLiteral("无代码行"));
    // After the build the context holds the requested company's code but the current company's
    // name, not the request's 华兴公司, along with the table behind statement 1.
    EXPECT_EQ(m_context.CompareCorpCode, kCompany);
    EXPECT_EQ(m_context.CompareCorpName, QStringLiteral("当前公司"));
    EXPECT_EQ(m_context.CurTableName, QStringLiteral("db_lir"));

    // The matched table leaves out the rows without code.
    StatementExportRequest matched = Request();
    matched.matchedMode = true;
    EXPECT_EQ(BuildStatementExportGrid(matched, m_context).size(), 3);
}

// The statement view's year list runs from the oldest year, on both engines, whatever order the
// years came in.
TEST_P(ExportTest, GridYearsRunFromTheOldest)
{
    // Rows enough that a server gathers the years by their hash.
    for (const char *year : {"2013", "2011", "2012"})
        for (int item = 0; item < 40; ++item)
            InsertRow(QStringLiteral("db_lir"), kCompany, QString::fromLatin1(year), QString::number(401100 + item),
                      QStringLiteral("项目") + QString::number(item), QStringLiteral("1"), {QStringLiteral("fd_year")}, {1.0});
    // A live server knows its tables' statistics: with them it gathers the years by their hash.
    if (GetParam() == appserver::Engine::PostgreSQL)
        Tdm::ExecSQL(QStringLiteral("analyze db_lir"));
    // 2009 and 2010 come from the fixture's own rows, the other three from the loop above.
    EXPECT_EQ(LoadGridYears(QStringLiteral("利润表"), kCompany),
              QStringList({"2009", "2010", "2011", "2012", "2013"}));
}

// A per-share row is no amount: the export and the main window's grid give it as stored in every
// unit, the amounts in the unit. So is a row of a per-share template item, whatever it is called; a
// row whose name quotes a rate is an amount.
TEST_P(ExportTest, PerShareFiguresAreGivenAsStoredInEveryUnit)
{
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("460101"),
              QStringLiteral("(一)基本每股收益"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {0.53});
    // Nothing in this name says per share, so the item code has to decide it.
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("460102"), QStringLiteral("稀释收益"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {0.21});
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QString(), QStringLiteral("减：所得税费用（税率25%）"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {70.0});
    const ExportGrid grid = BuildStatementExportGrid(Request(), m_context);
    // The four lines of the basic grid plus the three rows added here.
    ASSERT_EQ(grid.size(), 7);
    EXPECT_EQ(grid[4], (QStringList{QStringLiteral("(一)基本每股收益"), QString(), QString(), QStringLiteral("0.53")}));
    EXPECT_EQ(grid[5].last(), QStringLiteral("0.21"));
    // 70.0 × 10: the 25% in the name does not stop the scaling.
    EXPECT_EQ(grid[6].last(), QStringLiteral("700.00")) << "千元";

    GridRequest request;
    request.table = QStringLiteral("db_lir");
    request.companyCode = kCompany;
    request.checkedYears = {QStringLiteral("2009")};
    // Box 19 is the year-end column, and being the only one chosen it is cell 0 of every line.
    request.columns = gridColumnChoice({19});
    request.moneyFactor = 10000; // 元
    QHash<QString, QString> shown;
    for (const GridLine &line : BuildStatementGrid(request).rows)
        shown.insert(line.code, line.cells.value(0));
    EXPECT_EQ(shown.value(QStringLiteral("460101")), QStringLiteral("0.53"));
    EXPECT_EQ(shown.value(QStringLiteral("460102")), QStringLiteral("0.21"));
    // -0.000001 × 10000 = -0.01, so the figure that vanished in 千元 is visible in 元 and keeps its
    // sign.
    EXPECT_EQ(shown.value(QStringLiteral("401003")), QStringLiteral("-0.01"));
    // The tax row has no code, so it is looked for by name with matched mode off; 70.0 × 10000
    // gives 700000.00.
    request.matchedMode = false;
    for (const GridLine &line : BuildStatementGrid(request).rows)
        if (line.name == u"减：所得税费用（税率25%）") {
            EXPECT_EQ(line.cells.value(0), QStringLiteral("700000.00"));
        }
}

TEST_P(ExportTest, WorkbookFileHoldsTheStatement)
{
    // The date is passed in so that the date cell can be compared with a fixed value.
    const auto book = BuildStatementExport(Request(), m_context, QDate(2024, 1, 5));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->title(), QStringLiteral("Zelmont－Ardentis－数据输出"));
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("数据输出.xlsx"));
    book->save(saved);
    const QMap<QString, QString> cells = SheetCells(saved);
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("华兴公司2009利润表"));
    // Dates are stored as spreadsheet serial day numbers: 2024-01-01 is 45292, so January 5 is
    // 45296.
    EXPECT_EQ(cells.value(QStringLiteral("D3")), QStringLiteral("45296"));
    // The grid starts at sheet row 4, so grid row n lands on row n + 4 and the three statement
    // rows fill rows 5 to 7.
    EXPECT_EQ(cells.value(QStringLiteral("B4")), QStringLiteral("1月"));
    EXPECT_EQ(cells.value(QStringLiteral("D4")), QStringLiteral("年终"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")), QStringLiteral("一、营业收入"));
    EXPECT_EQ(cells.value(QStringLiteral("B5")).toDouble(), 15.0);
    // The cell holds the figure already rounded to two decimals, not the full 12345.67891.
    EXPECT_EQ(cells.value(QStringLiteral("C5")).toDouble(), 12345.68);
    EXPECT_EQ(cells.value(QStringLiteral("D6")).toDouble(), 20.0);
    EXPECT_FALSE(cells.contains(QStringLiteral("C6"))) << "营业成本 has no figure in the first quarter";
    EXPECT_EQ(cells.value(QStringLiteral("A7")), QStringLiteral("无代码行"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A8")));
    // Reads the raw sheet XML as well as the workbook object, to prove that the width reached the
    // saved file.
    const QString sheetXml = QString::fromUtf8(ZipEntry(saved, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("width=\"30")));
    EXPECT_EQ(book->sheet(0).columnWidth(1), 30);
    EXPECT_EQ(book->sheet(0).columnWidth(4), 12);
}

// Two kinds of refusal: a request that yields no data returns null, while a missing statement type
// or company throws a StatementError with a message for the user. Each case starts again from a
// complete request, so only one thing is wrong at a time.
TEST_P(ExportTest, NothingToExportAndMissingChoices)
{
    StatementExportRequest r = Request();
    r.year = QStringLiteral("2011");
    EXPECT_EQ(BuildStatementExport(r, m_context), nullptr);
    r = Request();
    r.periodBoxes.clear();
    EXPECT_EQ(BuildStatementExport(r, m_context), nullptr);
    r = Request();
    r.statement = -1;
    try {
        BuildStatementExport(r, m_context);
        // Reached only if the call returns without throwing.
        ADD_FAILURE();
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("请选择表类型"));
    }
    r = Request();
    // The company name is still set, so the code alone decides whether a company was chosen.
    r.companyCode.clear();
    try {
        BuildStatementExport(r, m_context);
        ADD_FAILURE();
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("请选择公司名"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportTest, ::testing::ValuesIn(testEngines()), EngineParamName());

TEST(ValidationExport, FailedChecksFillRowsFourToSeven)
{
    ScopedTestHome home;
    const QList<ValidationLine> lines{
        {QStringLiteral("资产总额为1000.0000万元"), QStringLiteral("负债及权益总额为990.0000万元"), QStringLiteral("一月份：甲")},
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
        {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}};
    // Row 4 takes the headings and the three lines follow in rows 5 to 7, in the order given.
    const auto book = BuildValidationExport(lines, QDate(2024, 1, 5));
    ASSERT_TRUE(book);
    const QString path = home.filePath(QStringLiteral("验证.xlsx"));
    book->save(path);
    const QMap<QString, QString> cells = SheetCells(path);
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("Zelmont－Ardentis－数据验证信息"));
    EXPECT_EQ(cells.value(QStringLiteral("D3")), QStringLiteral("45296"));
    EXPECT_EQ(cells.value(QStringLiteral("A4")), QStringLiteral("实际数表"));
    EXPECT_EQ(cells.value(QStringLiteral("C4")), QStringLiteral("错误信息描述"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")), QStringLiteral("资产总额为1000.0000万元"));
    EXPECT_EQ(cells.value(QStringLiteral("C7")), QStringLiteral("f"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A8")));
    EXPECT_EQ(book->sheet(0).columnWidth(3), 40);
    // With no failed checks there is no workbook at all, rather than one with headings only.
    EXPECT_EQ(BuildValidationExport({}), nullptr);
}
