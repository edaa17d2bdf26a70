// One table of sheet lines through both imports, DevUz's and the batch import's bank layout, which
// read the template of the new format: each line is coded alike by both, and a ratio line that no
// item takes leaves the totals to follow their items in both.

#include "devuz/statement_import.h"

#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "office/xlsx_workbook.h"
#include "shell/current_user.h"
#include "statements/batch_import.h"
#include "statements/line_items.h"
#include "statements/periods.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

TEST(LineItemNames, BareOfNumberingSignAndRemarks)
{
    const struct {
        const char *name, *bare;
    } cases[] = {
        {"五、每股收益", "每股收益"},
        {"（一）基本每股收益", "基本每股收益"},
        {"(二)稀释每股收益", "稀释每股收益"},
        {"1.货币资金", "货币资金"},
        {"12、存货", "存货"},
        {"减：所得税费用（税率25%）", "所得税费用"},
        {"加:营业外收入", "营业外收入"},
        {"实收资本（或股本）（每股1元）", "实收资本"},
        {"四、现金及现金等价物净增加额", "现金及现金等价物净增加额"},
        // Neither a name that begins with a numeral nor a name that is a remark alone loses it.
        {"一年内到期的非流动资产", "一年内到期的非流动资产"},
        {"所有者权益（或股东权益）合计", "所有者权益（或股东权益）合计"},
        {"（税率25%）", "（税率25%）"},
        {"一、", "一、"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statements::BareLineName(QString::fromUtf8(c.name)), QString::fromUtf8(c.bare)) << c.name;
}

// A line's sign is the 减 or 加 its name starts with, after one numbering at most.
TEST(LineItemNames, SignOfALineFromItsName)
{
    const struct {
        const char *name;
        int sign;
    } cases[] = {
        {"减：所得税费用", -1},  {"加:营业外收入", 1},     {"  减 ： 自编费用", -1}, {"（一）加：其他收益", 1},
        {"三、减：营业外支出", -1}, {"1、加：投资收益", 1},   {"营业利润", 0},          {"减少的存货", 0},
        {"加工费收入", 0},        {"其中：减：折扣", 0},    {"一、二、减：费用", 0},   {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statements::LineNameSign(QString::fromUtf8(c.name)), c.sign) << c.name;
}

// The name read bare by hand as the expressions of its rule read it: every way of numbering, sign,
// white space and remark put together, some of them nearly such (a decimal, a bracket left open, a
// digit of another script).
TEST(LineItemNames, BareAsTheExpressionsReadIt)
{
    const auto byExpressions = [](const QString &Name) {
        static const QRegularExpression prefix(QStringLiteral(
            "^\\s*(?:[（(]\\s*[一二三四五六七八九十百零〇\\d]+\\s*[）)]|[一二三四五六七八九十百零〇]+\\s*[、.．]|\\d+\\s*[、．]|\\d+\\.(?!\\d)"
            "|[减加]\\s*[：:])\\s*"));
        static const QRegularExpression remark(QStringLiteral("\\s*[（(][^（）()]*[）)]\\s*$"));
        QString out = Name.trimmed();
        while (!out.isEmpty()) {
            const QRegularExpressionMatch m = prefix.match(out);
            if (!m.hasMatch() || m.capturedLength() >= out.size())
                break;
            out.remove(0, m.capturedLength());
        }
        while (!out.isEmpty()) {
            const QRegularExpressionMatch m = remark.match(out);
            if (!m.hasMatch() || m.capturedStart() <= 0)
                break;
            out.truncate(m.capturedStart());
        }
        return out;
    };
    const QStringList lead{QString(), QStringLiteral(" "), QStringLiteral("\t")};
    const QStringList numbering{QString(), QStringLiteral("一、"), QStringLiteral("十二."), QStringLiteral("三 ．"),
                                QStringLiteral("（一）"), QStringLiteral("(2)"), QStringLiteral("（ 3 ）"),
                                QStringLiteral("( 十\t)"), QStringLiteral("1、"), QStringLiteral("12 ．"),
                                QStringLiteral("3."), QStringLiteral("4.5"), QStringLiteral("6.."), QStringLiteral("减："),
                                QStringLiteral("加:"), QStringLiteral("减 ："), QStringLiteral("加"), QStringLiteral("一"),
                                QStringLiteral("1"), QStringLiteral("（一"), QStringLiteral("()"), QStringLiteral("(a)"),
                                QStringLiteral("１、"), QStringLiteral("7、 8."), QStringLiteral("\u3000一、")};
    const QStringList second{QString(), QStringLiteral("减："), QStringLiteral("1.")};
    const QStringList body{QString(), QStringLiteral("货币资金"), QStringLiteral("一年内到期的"), QStringLiteral("1.5倍"),
                           QStringLiteral(" 存 货 "), QStringLiteral("实收资本（或股本）合计")};
    const QStringList remarks{QString(), QStringLiteral("（税率25%）"), QStringLiteral(" (每股1元)"),
                              QStringLiteral("（或股本）（每股1元）"), QStringLiteral("（a)"), QStringLiteral("（未完"),
                              QStringLiteral("）"), QStringLiteral("（x（y））"), QStringLiteral("\t( )"),
                              QStringLiteral("（注）\u3000")};
    const QStringList trail{QString(), QStringLiteral(" ")};
    int names = 0;
    for (const QString &l : lead)
        for (const QString &n : numbering)
            for (const QString &n2 : second)
                for (const QString &b : body)
                    for (const QString &r : remarks)
                        for (const QString &t : trail) {
                            const QString name = l + n + n2 + b + r + t;
                            ASSERT_EQ(statements::BareLineName(name), byExpressions(name)) << name.toStdString();
                            ++names;
                        }
    EXPECT_GT(names, 10000);
}

class BothImportsTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        InsertCompanyRecord(9, QStringLiteral("100001"), QStringLiteral("华信机械有限公司"));
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        CurUser().OrgId = 1;
    }
    void TearDown() override
    {
        CurUser() = FuserInf{};
        m_db.reset();
    }

    struct Line {
        const char *name;
        std::optional<double> figure; // 元
        const char *code;             // the item both code the line with; "": none
    };
    struct Sheet {
        const char *title; // of the bank workbook, which names the statement
        int type;          // DevUz's statement type
        const char *table; // the table a December workbook's month goes to
        QList<Line> lines;
    };

    // DevUz's first import of the sheet for the year's 年终, in 元, and its matching window; a
    // repeat when the year has rows, its question answered 是. What its closing message names.
    static devuz::TImportNotes importInDevUz(const Sheet &sheet, const QString &year)
    {
        devuz::TImportJob job;
        job.CorpId = QStringLiteral("9");
        job.CorpCode = QStringLiteral("100001");
        job.CorpName = QStringLiteral("华信机械有限公司");
        job.Year = year;
        job.Type = sheet.type;
        job.Format = 0;
        job.Unit = 0;
        job.Periods[18] = true;
        for (const Line &line : sheet.lines)
            job.Grid << QStringList{QString::fromUtf8(line.name),
                                    line.figure ? QString::number(*line.figure, 'f', 2) : QString()};
        const devuz::TImportResult first =
            devuz::RunImport(job, [](const QString &) { return false; }, {}, [](const QString &) { return true; });
        if (first.kind != devuz::TImportResult::Kind::Matching)
            return first.target.Notes;
        // The matching window's 导入, every item it lists left without a row.
        QList<QPair<QString, QString>> window;
        for (const QString &item : first.UnmatchedItems)
            window.append({item, QString()});
        return devuz::ApplyManualMatches(first.target, window).Notes;
    }

    // The bank layout's workbook of the sheet for December, imported for a company of its own.
    static QString importInBatch(const Sheet &sheet, const QString &company, statements::ImportRunResult *Result = nullptr)
    {
        QTemporaryDir dir;
        office::XlsxWorkbook book;
        office::XlsxSheet &s = book.addSheet(QStringLiteral("Sheet1"));
        s.setText(1, 1, company + QStringLiteral(",2012-12,") + QString::fromUtf8(sheet.title));
        int row = 2;
        for (const Line &line : sheet.lines) {
            s.setText(row, 1, QString::fromUtf8(line.name));
            if (line.figure)
                s.setNumber(row, 3, *line.figure);
            ++row;
        }
        book.save(dir.filePath(QStringLiteral("book.xlsx")));
        const statements::ImportRunResult result =
            statements::BatchImport(statements::ImportLayout::Tarvel, {}).run(statements::ListImportWorkbooks(dir.path(), false));
        if (Result)
            *Result = result;
        return database().query(QStringLiteral("select CorpCode from corp where CorpName = ?"), {company}).asString(0, 0);
    }

    // The code of the company's row of the name; nullopt when there is not one such row.
    static std::optional<QString> codeOf(const QString &table, const QString &company, const QString &year,
                                         const QString &name)
    {
        const dataset::DataSet rows = database().query(QStringLiteral("select fd_code from ") + table
                                                     + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_name = ?"),
                                                 {company, year, name});
        return rows.rowCount() == 1 ? std::optional<QString>(rows.asString(0, 0).trimmed()) : std::nullopt;
    }
    static std::optional<double> figureOf(const QString &table, const QString &company, const QString &year,
                                          const QString &code, const QString &column)
    {
        const dataset::DataSet rows = database().query(QStringLiteral("select ") + column + QStringLiteral(" from ") + table
                                                     + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = ?"),
                                                 {company, year, code});
        return rows.rowCount() == 1 && !rows.isNull(0, 0) ? std::optional<double>(rows.asFloat(0, 0)) : std::nullopt;
    }

    static appserver::Database &database() { return appserver::AppServer::database(); }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(BothImportsTest, ASheetLineIsCodedAlikeByBoth)
{
    const std::optional<double> none;
    // Lines of one item go to sheets of their own: a sheet gives an item one line.
    const Sheet sheets[] = {
        {"资产负债表", 0, "db_zich",
         {{"流动资产：", none, ""},
          {"货币资金", 1000000, "111001"},
          {"待处理固定资产净损失", 300000, "136002"},
          {"实收资本（或股本）（每股1元）", 8000000, "321001"}}},
        {"资产负债表", 0, "db_zich", {{"（一）货币资金", 500000, "111001"}, {"实收资本（每股面值1元）", 8000000, "321001"}}},
        // An item's caption (320100's 所有者权益合计), and a name without the remark inside the item's.
        {"资产负债表", 0, "db_zich",
         {{"实收资本", 8000000, "321001"},
          {"所有者权益合计", 8000000, "320100"},
          {"负债和所有者权益总计", 9000000, "330100"}}},
        {"利润表", 1, "db_lirc",
         {{"一、营业收入", 1000000, "401003"},
          {"减：营业成本", 600000, "401504"},
          {"其中：利息支出", 50000, "450000"},
          {"毛利率%", 40, ""},
          {"加：营业外收入", 100000, "427001"},
          {"减：所得税费用（税率25%）", 125000, "431501"},
          {"少数股东损益", 20000, "431582"},
          {"五、每股收益", 0.5, "460100"},
          {"（一）基本每股收益", 0.5, "460101"}}},
        {"现金流量表", 2, "db_xianjc",
         {{"一、经营活动产生的现金流量：", none, ""},
          {"经营活动产生的现金流量净额", 100000, "610100"},
          {"四、现金及现金等价物净增加额", 100000, "600100"},
          {"加：期初现金及现金等价物余额", 1000000, "600101"},
          {"期末现金及现金等价物余额", 1100000, "600102"}}},
    };
    int number = 0;
    for (const Sheet &sheet : sheets) {
        ++number;
        const QString year = QString::number(2000 + number);
        const QString company = QStringLiteral("批量%1公司").arg(number);
        SCOPED_TRACE(company.toStdString());
        importInDevUz(sheet, year);
        const QString batchCode = importInBatch(sheet, company);
        ASSERT_FALSE(batchCode.isEmpty());
        const QString devuzTable = devuz::StatementTableOf(sheet.type);
        for (const Line &line : sheet.lines) {
            const QString name = QString::fromUtf8(line.name);
            EXPECT_EQ(codeOf(devuzTable, QStringLiteral("100001"), year, name), QString::fromLatin1(line.code))
                << "DevUz: " << line.name;
            EXPECT_EQ(codeOf(QString::fromLatin1(sheet.table), batchCode, QStringLiteral("2012"), name),
                      QString::fromLatin1(line.code))
                << "batch: " << line.name;
        }
    }
    // Beside 毛利率%, a ratio, the income statement's totals follow their items in both: 营业利润 40,
    // 利润总额 50.
    for (const auto &[code, figure] : {std::pair{"420100", 40.0}, {"430100", 50.0}}) {
        EXPECT_EQ(figureOf(QStringLiteral("db_lir"), QStringLiteral("100001"), QStringLiteral("2004"), QLatin1String(code),
                           QStringLiteral("fd_year")),
                  figure)
            << "DevUz " << code;
        EXPECT_EQ(figureOf(QStringLiteral("db_lirc"),
                           database().query(QStringLiteral("select CorpCode from corp where CorpName = '批量4公司'")).asString(0, 0),
                           QStringLiteral("2012"), QLatin1String(code), QStringLiteral("fd_year")),
                  figure)
            << "batch " << code;
    }
}

// A total a sheet gives twice under two names that both read as its item: with different figures
// neither line gives it one, in either import, and both name the lines; the total over it is not
// computed. With the same figure it is given once and the total over it follows.
TEST_P(BothImportsTest, AnItemGivenTwiceUnderTwoNamesTakesNeitherFigureWhenTheyDiffer)
{
    const auto cashFlow = [](double second) {
        return Sheet{"现金流量表", 2, "db_xianjc",
                     {{"经营活动产生的现金流量净额", 1000000, ""},
                      {"投资活动产生的现金流量净额", 1000000, ""},
                      {"筹资活动产生的现金流量净额", -130000, ""},
                      {"五、现金及现金等价物净增加额", 1870000, ""},
                      {"期初现金及现金等价物余额", 1000000, ""},
                      {"现金及现金等价物净增加额", second, ""}}};
    };
    const QString net = QStringLiteral("600100");
    const QString closing = QStringLiteral("600102");
    const QString yearEnd = QStringLiteral("fd_year");

    statements::ImportRunResult batch;
    const devuz::TImportNotes differing = importInDevUz(cashFlow(1875000), QStringLiteral("2012"));
    const QString differingCode = importInBatch(cashFlow(1875000), QStringLiteral("批量甲公司"), &batch);
    EXPECT_EQ(figureOf(QStringLiteral("db_xianj"), QStringLiteral("100001"), QStringLiteral("2012"), net, yearEnd), std::nullopt);
    EXPECT_EQ(figureOf(QStringLiteral("db_xianj"), QStringLiteral("100001"), QStringLiteral("2012"), closing, yearEnd),
              std::nullopt);
    EXPECT_EQ(differing.DifferentLines,
              QStringList{QStringLiteral("五、现金及现金等价物净增加额（表中第4行、第6行“现金及现金等价物净增加额”）")});
    EXPECT_TRUE(devuz::ClosingMessage(QStringLiteral("数据成功导入！！"), differing)
                    .contains(QStringLiteral("以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入不属于任何项目的同名行：")));
    EXPECT_EQ(figureOf(QStringLiteral("db_xianjc"), differingCode, QStringLiteral("2012"), net, yearEnd), std::nullopt);
    ASSERT_EQ(batch.notes.size(), 1);
    EXPECT_EQ(batch.notes.first().sameItem.size(), 2);

    // A repeat with other figures that still differ gives it none either.
    importInDevUz(cashFlow(1876000), QStringLiteral("2012"));
    EXPECT_EQ(figureOf(QStringLiteral("db_xianj"), QStringLiteral("100001"), QStringLiteral("2012"), net, yearEnd), std::nullopt);

    const devuz::TImportNotes agreeing = importInDevUz(cashFlow(1870000), QStringLiteral("2013"));
    const QString agreeingCode = importInBatch(cashFlow(1870000), QStringLiteral("批量乙公司"));
    EXPECT_TRUE(agreeing.DifferentLines.isEmpty());
    EXPECT_TRUE(agreeing.UncomputedTotals.isEmpty()) << agreeing.UncomputedTotals.join(u',').toStdString();
    for (const auto &[table, company, year] :
         {std::tuple{QStringLiteral("db_xianj"), QStringLiteral("100001"), QStringLiteral("2013")},
          std::tuple{QStringLiteral("db_xianjc"), agreeingCode, QStringLiteral("2012")}}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(figureOf(table, company, year, net, yearEnd), 187);
        EXPECT_EQ(figureOf(table, company, year, closing, yearEnd), 287);
    }
}

// Two lines "其中：利息支出", one under 营业成本 and one under 财务费用: both imports give the item the
// one under 财务费用 and keep the other as a line of no item.
TEST_P(BothImportsTest, TheInterestLineUnderFinanceCostsIsTheItem)
{
    const Sheet sheet{"利润表", 1, "db_lirc",
                      {{"一、营业收入", 1000000, ""},
                       {"减：营业成本", 600000, ""},
                       {"其中：利息支出", 120000, ""},
                       {"财务费用", 80000, ""},
                       {"其中：利息支出", 540000, ""}}};
    importInDevUz(sheet, QStringLiteral("2012"));
    const QString batchCode = importInBatch(sheet, QStringLiteral("批量公司"));
    for (const auto &[table, company, year] :
         {std::tuple{QStringLiteral("db_lir"), QStringLiteral("100001"), QStringLiteral("2012")},
          std::tuple{QStringLiteral("db_lirc"), batchCode, QStringLiteral("2012")}}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(figureOf(table, company, year, QStringLiteral("450000"), QStringLiteral("fd_year")), 54);
        const dataset::DataSet other =
            database().query(QStringLiteral("select fd_year from ") + table
                                 + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_name = '其中：利息支出'"
                                                  " and coalesce(fd_code, '') = ''"),
                             {company, year});
        ASSERT_EQ(other.rowCount(), 1);
        EXPECT_EQ(other.asFloat(0, 0), 12);
    }
}

// A name is read once, alike by both imports, and stored as it is compared on both engines: a mark
// U+FEFF in front of it (which SQLite drops) is no part of it, and a repeat finds the row it stored
// rather than add it again. A name with half a character is stored by neither.
TEST_P(BothImportsTest, ANameIsStoredAsReadAndARepeatAddsNoRow)
{
    const Sheet sheet{"资产负债表", 0, "db_zich",
                      // After a blank, as fromUtf8 drops a mark at the start of its bytes.
                      {{" \xEF\xBB\xBF自编项目", 1000000, ""}, {" \xEF\xBB\xBF货币资金", 500000, "111001"}}};
    const auto rowsOf = [](const QString &table, const QString &company, const QString &year) {
        const dataset::DataSet rows = database().query(QStringLiteral("select fd_name from ") + table
                                                           + QStringLiteral(" where fd_comcode = ? and fd_date = ? order by id"),
                                                       {company, year});
        QStringList names;
        for (int r = 0; r < rows.rowCount(); ++r)
            names << rows.asString(r, 0);
        return names;
    };
    QString batchCode;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        importInDevUz(sheet, QStringLiteral("2012"));
        batchCode = importInBatch(sheet, QStringLiteral("批量公司"));
        const QStringList devuzRows = rowsOf(QStringLiteral("db_zich"), QStringLiteral("100001"), QStringLiteral("2012"));
        EXPECT_EQ(devuzRows.count(QStringLiteral("自编项目")), 1) << devuzRows.join(u',').toStdString();
        EXPECT_EQ(devuzRows.count(QStringLiteral("货币资金")), 1);
        EXPECT_EQ(rowsOf(QStringLiteral("db_zich"), batchCode, QStringLiteral("2012")),
                  (QStringList{QStringLiteral("自编项目"), QStringLiteral("货币资金")}));
    }
    EXPECT_EQ(codeOf(QStringLiteral("db_zich"), batchCode, QStringLiteral("2012"), QStringLiteral("货币资金")),
              QStringLiteral("111001"));

    // Half a character: the workbook is left out and named, as DevUz refuses the sheet.
    QTemporaryDir dir;
    office::XlsxWorkbook book;
    office::XlsxSheet &s = book.addSheet(QStringLiteral("Sheet1"));
    s.setText(1, 1, QStringLiteral("残缺公司,2012-12,资产负债表"));
    s.setText(2, 1, QStringLiteral("货币资金"));
    s.setNumber(2, 3, 500000);
    // Written as the format escapes a character, read as half of one.
    s.setText(3, 1, QStringLiteral("自编_xD83D_目"));
    s.setNumber(3, 3, 1000000);
    book.save(dir.filePath(QStringLiteral("book.xlsx")));
    const statements::ImportRunResult result =
        statements::BatchImport(statements::ImportLayout::Tarvel, {}).run(statements::ListImportWorkbooks(dir.path(), false));
    EXPECT_EQ(result.refused, QStringList{QStringLiteral("book.xlsx：第3行A列的项目名称“自编?目”中有残缺的字符，无法按原样保存，"
                                                         "本文件没有导入。请在工作簿中改正这个名称后重新导入。")});
    EXPECT_EQ(database().query(QStringLiteral("select count(*) from corp where CorpName = '残缺公司'")).asInteger(0, 0), 0);
}

// A row the previous version stored under a name with a mark (PostgreSQL kept a leading U+FEFF, both
// engines one inside a name) is the row of the bare name to a repeat of either import: it takes the
// sheet's figure, its name is stored bare, and no second row of the name is added.
TEST_P(BothImportsTest, ARepeatFindsARowStoredWithAMarkInItsName)
{
    const Sheet first{"资产负债表", 0, "db_zich", {{"自编项目", 1000000, ""}, {"货币资金", 500000, "111001"}}};
    const Sheet again{"资产负债表", 0, "db_zich", {{"自编项目", 2000000, ""}, {"货币资金", 700000, "111001"}}};
    const QString column = statements::periodColumns()[18];
    // SQLite reads a stored U+FFFE back as U+FFFD: such a name is no longer known there.
    const bool server = GetParam() == appserver::Engine::PostgreSQL;
    const struct {
        const char *year;
        qsizetype at; // where the mark goes into each stored name
        QChar mark;
    } cases[] = {{"2012", 0, QChar(0xFEFF)}, {"2013", 2, QChar(0xFEFF)}, {"2014", 1, QChar(server ? 0xFFFE : 0xFEFF)}};
    int number = 0;
    for (const auto &c : cases) {
        const QString year = QString::fromLatin1(c.year);
        SCOPED_TRACE(c.year);
        const QString batchCompany = QStringLiteral("批量%1公司").arg(++number);
        importInDevUz(first, year);
        const QString batchCode = importInBatch(first, batchCompany);
        const QString batchYear = QStringLiteral("2012");
        for (const auto &[company, y] : {std::pair{QStringLiteral("100001"), year}, std::pair{batchCode, batchYear}}) {
            const dataset::DataSet rows = database().query(
                QStringLiteral("select id, fd_name from db_zich where fd_comcode = ? and fd_date = ?"), {company, y});
            for (int r = 0; r < rows.rowCount(); ++r)
                database().execute(QStringLiteral("update db_zich set fd_name = ? where id = ?"),
                                   {QVariant(rows.asString(r, 1).insert(c.at, c.mark)), rows.asInteger(r, 0)});
        }
        importInDevUz(again, year);
        importInBatch(again, batchCompany);
        for (const auto &[company, y] : {std::pair{QStringLiteral("100001"), year}, std::pair{batchCode, batchYear}}) {
            SCOPED_TRACE(company.toStdString());
            const dataset::DataSet rows = database().query(QStringLiteral("select fd_name, ") + column
                                                               + QStringLiteral(" from db_zich where fd_comcode = ? and fd_date = ? and ")
                                                               + column + QStringLiteral(" is not null order by id"),
                                                           {company, y});
            QStringList stored;
            for (int r = 0; r < rows.rowCount(); ++r)
                stored << rows.asString(r, 0) + u'=' + QString::number(rows.asFloat(r, 1));
            EXPECT_EQ(stored, (QStringList{QStringLiteral("自编项目=200"), QStringLiteral("货币资金=70")}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BothImportsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
