#include "devuz/sheet_copy.h"

#include "test_home.h"

#include <gtest/gtest.h>

using namespace devuz;

namespace {

office::WorkbookSheet devuzSheet(const QString &file, const QString &name)
{
    const office::Workbook book = office::ReadWorkbook(TestFixturesDir() + QStringLiteral("/workbooks/devuz/") + file);
    for (const office::WorkbookSheet &s : book.sheets)
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no sheet " << name.toStdString();
    return {};
}

} // namespace

// The same sheet made by LibreOffice as .xlsx and as .xls reads alike.
class SheetCopyTest : public ::testing::TestWithParam<const char *> {
protected:
    QString file() const { return QStringLiteral("sheet.") + QString::fromLatin1(GetParam()); }
};

TEST_P(SheetCopyTest, NamesSubtotalsRemovesQuotesAndKeepsNumbersAsTheirValues)
{
    const TSheetRows copy = CopySheetRows(devuzSheet(file(), QStringLiteral("现金流量")));
    ASSERT_EQ(copy.Rows.size(), 10);
    for (const QStringList &row : copy.Rows)
        EXPECT_EQ(row.size(), kScratchColumns);
    QStringList names;
    for (const QStringList &row : copy.Rows)
        names << row[0];
    EXPECT_EQ(names.mid(1, 5), (QStringList{QStringLiteral("经营现金流入小计"), QStringLiteral("经营现金流出小计"),
                                            QStringLiteral("投资现金流入小计"), QStringLiteral("筹资现金流入小计"),
                                            QStringLiteral("筹资现金流入小计")}));
    // “应收账款” loses its quotes; a value cell keeps O'Brien whole; 1234.5 shown as 1,234.50.
    EXPECT_EQ(copy.Rows[6][0], QStringLiteral("应收账款"));
    EXPECT_EQ(copy.Rows[6][1], QStringLiteral("1234.5"));
    EXPECT_EQ(copy.Rows[6][2], QStringLiteral("O'Brien"));
    EXPECT_EQ(copy.Rows[7][0], QStringLiteral("其他"));
    EXPECT_EQ(copy.Rows[7][1], QStringLiteral("12345678"));
    EXPECT_EQ(copy.Rows[7][2], QStringLiteral("两边空格"));
    // Column R (position 17) of a row that has nothing else; the empty-row step removes it later.
    EXPECT_EQ(copy.Rows[8][17], QStringLiteral("只有R列"));
    // Small numbers in plain notation; column AD is the last one read, AE is not.
    EXPECT_EQ(copy.Rows[9][1], QStringLiteral("0.000012345"));
    EXPECT_EQ(copy.Rows[9][29], QStringLiteral("第三十列"));
    EXPECT_TRUE(copy.TableType.isEmpty());
}

TEST_P(SheetCopyTest, GuessesTheTypeFromTheLastRowThatSuggestsOne)
{
    EXPECT_EQ(CopySheetRows(devuzSheet(file(), QStringLiteral("类型"))).TableType, QStringLiteral("利润表"));
}

TEST_P(SheetCopyTest, ReadsEveryRowUpToTheLastUsedOneWhenTheUsedRangeStartsLower)
{
    const TSheetRows copy = CopySheetRows(devuzSheet(file(), QStringLiteral("第三行起")));
    ASSERT_EQ(copy.Rows.size(), 5);
    EXPECT_TRUE(copy.Rows[0][0].isEmpty());
    EXPECT_EQ(copy.Rows[4][0], QStringLiteral("资产总计"));
    EXPECT_EQ(copy.Rows[4][1], QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetCopyTest, ::testing::Values("xlsx", "xls"));

TEST(GuessTableType, LaterTestsWinAndOtherTextsKeepTheCurrentType)
{
    const struct {
        const char *text;
        const char *current;
        const char *expected;
    } cases[] = {
        {"  资产合计 ", "", "资产负债表"},
        {"一、营业收入", "资产负债表", "利润表"},
        {"二、营业利润", "", "利润表"},
        {"主营业务收入", "", "利润表"},
        {"经营活动产生的现金流量净额", "利润表", "现金流量表"},
        {"销售商品、提供劳务收到的现金", "", "现金流量表"},
        // Two tests hold: the later one decides.
        {"资产合计与营业收入", "", "利润表"},
        {"货币资金", "利润表", "利润表"},
        {"", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GuessTableType(QString::fromUtf8(c.text), QString::fromUtf8(c.current)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(SubtotalNamer, CountsInflowsAndOutflowsApart)
{
    TSubtotalNamer namer;
    EXPECT_EQ(namer.name(QStringLiteral("现金流出小计")), QStringLiteral("经营现金流出小计"));
    EXPECT_EQ(namer.name(QStringLiteral("现金流入小计")), QStringLiteral("经营现金流入小计"));
    EXPECT_EQ(namer.name(QStringLiteral("现金流出小计")), QStringLiteral("投资现金流出小计"));
    EXPECT_EQ(namer.name(QStringLiteral("货币资金")), QStringLiteral("货币资金"));
    EXPECT_EQ(namer.name(QStringLiteral("现金流出小计")), QStringLiteral("筹资现金流出小计"));
    EXPECT_EQ(namer.name(QStringLiteral("现金流出小计")), QStringLiteral("筹资现金流出小计"));
    EXPECT_EQ(RemoveQuoteCharacters(QStringLiteral("?\"“A’‘'”")), QStringLiteral("A"));
}

// A cell holding an error value is copied as its text, and the copy keeps where it stood.
TEST(SheetCopy, ErrorValuesAreCopiedAsTheirTextAndRemembered)
{
    const office::WorkbookSheet sheet = devuzSheet(QStringLiteral("errors.xls"), QStringLiteral("资产负债表"));
    TSheetCopier copier(sheet);
    const QList<QStringList> rows = copier.next();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].mid(0, 3), (QStringList{QStringLiteral("货币资金"), QStringLiteral("1000000"), QStringLiteral("#DIV/0!")}));
    EXPECT_EQ(rows[2][1], QStringLiteral("#N/A"));
    EXPECT_EQ(rows[4][1], QStringLiteral("#DIV/0!")) << "a formula whose result is an error";
    const QList<TSheetErrorCell> &errors = copier.errorCells();
    ASSERT_EQ(errors.size(), 3);
    const QList<std::tuple<int, int, QString, QString>> expected{
        {2, 3, QStringLiteral("#DIV/0!"), QStringLiteral("货币资金")},
        {3, 2, QStringLiteral("#N/A"), QStringLiteral("应收账款")},
        {5, 2, QStringLiteral("#DIV/0!"), QStringLiteral("资产合计")}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::tuple(errors[i].Row, errors[i].Column, errors[i].Text, errors[i].RowName), expected[i]) << i;
}

// A text with half a character (a lone surrogate, which an .xls can hold) or a NUL would be stored
// otherwise by each engine (the server refuses a NUL, SQLite keeps it and readers cut the text at
// it): the copy stops at it alike on both, naming its cell, in the name column or in another (a split
// can make any column the names).
TEST(SheetCopy, ATextNoEngineStoresAsItStandsStopsTheCopyNamingItsCell)
{
    const QString broken = QStringLiteral("存货") + QChar(0xD83D);
    const QString nul = QStringLiteral("存") + QChar(0) + QStringLiteral("货");
    for (const auto &[row, column, text, told] :
         {std::tuple{3, 1, broken, "第3行A列的文字“存货?”中有残缺的字符"}, std::tuple{2, 4, broken, "第2行D列的文字“存货?”中有残缺的字符"},
          std::tuple{3, 1, nul, "第3行A列的文字“存\\0货”中有空字符（\\0）"}}) {
        SCOPED_TRACE(told);
        office::WorkbookSheet sheet;
        sheet.name = QStringLiteral("资产负债表");
        sheet.setCell(1, 1, {office::CellKind::Text, QStringLiteral("货币资金"), 0, {}});
        sheet.setCell(1, 2, {office::CellKind::Number, QString(), 100, {}});
        sheet.setCell(2, 1, {office::CellKind::Text, QStringLiteral("应收账款"), 0, {}});
        sheet.setCell(3, 1, {office::CellKind::Text, QStringLiteral("固定资产"), 0, {}});
        sheet.setCell(row, column, {office::CellKind::Text, text, 0, {}});
        QString refused;
        try {
            CopySheetRows(sheet);
        } catch (const std::runtime_error &e) {
            refused = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(refused, QStringLiteral("文件页“资产负债表”") + QString::fromUtf8(told)
                               + QStringLiteral("，无法按原样保存，文件页没有复制。请在工作簿中改正这个单元格，重新打开后再复制。"));
    }
}
