#include "office/xlsx_workbook.h"
#include "statements/batch_import.h"
#include "statements/statement_tables.h"
#include "shell/company_admin.h"

#include "statements_fixture.h"
#include "workbook_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <latch>
#include <thread>

#include <gtest/gtest.h>

using namespace statements;

namespace {

// A folder holding copies of fixture workbooks, under the names given (fixture name -> name).
class WorkbookFolder {
public:
    explicit WorkbookFolder(const QList<std::pair<QString, QString>> &files)
    {
        for (const auto &[fixture, name] : files) {
            EXPECT_TRUE(QFile::copy(WorkbookFixture(fixture), m_dir.filePath(name))) << fixture.toStdString();
        }
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

WorkbookFolder SameNames(const QStringList &fixtures)
{
    QList<std::pair<QString, QString>> files;
    for (const QString &f : fixtures)
        files.append({f, f});
    return WorkbookFolder(files);
}

} // namespace

TEST(BatchImportText, WorkbooksOfAFolderInRunOrder)
{
    QTemporaryDir dir;
    for (const char *name : {"b.xlsx", "a.XLS", "c.xls", ".hidden.xls", "d.et", "e.csv", "f.xlsm", "g.ET"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    const auto names = [&](bool wps) {
        QStringList out;
        for (const QString &path : ListImportWorkbooks(dir.path(), wps))
            out << QFileInfo(path).fileName();
        return out;
    };
    EXPECT_EQ(names(false), (QStringList{"a.XLS", "c.xls", "b.xlsx"}));
    EXPECT_EQ(names(true), (QStringList{"a.XLS", "c.xls", "b.xlsx", "d.et", "g.ET"}));
    EXPECT_EQ(ListImportWorkbooks(dir.path(), false).first(), dir.filePath(QStringLiteral("a.XLS")));
}

TEST(BatchImportText, ProgressLines)
{
    const QDateTime at(QDate(2012, 12, 31), QTime(9, 5, 30));
    // Padded to 90 bytes of the code-page text: a Chinese character takes two.
    const QString line = QStringLiteral("获取数据成功！");
    EXPECT_EQ(ImportLogLine(ImportLayout::ZP3, line, at), line + QString(76, u' ') + QStringLiteral("-->2012-12-31 09:05"));
    EXPECT_EQ(ImportLogLine(ImportLayout::ZP3, QString(89, u'='), at), QString(89, u'='));
    const QString longLine(95, u'x');
    EXPECT_EQ(ImportLogLine(ImportLayout::ZP3, longLine, at), longLine + QStringLiteral("-->2012-12-31 09:05"));
    EXPECT_EQ(ImportLogLine(ImportLayout::Tarvel, line, at), line + QStringLiteral("-->2012-12-31 09:05"));
    EXPECT_EQ(ImportLogLine(ImportLayout::Tarvel, QString(63, u'='), at), QString(63, u'=') + QStringLiteral("-->2012-12-31 09:05"));
}

TEST(BatchImportText, CommaText)
{
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("新星公司,2012-12,资产负债表"), {"新星公司", "2012-12", "资产负债表"}},
        {QStringLiteral("新星公司 2012-12  利润表"), {"新星公司", "2012-12", "利润表"}},
        {QStringLiteral("\"新星, 公司\" 2012-12,利润表"), {"新星, 公司", "2012-12", "利润表"}},
        {QStringLiteral("\"a\"\"b\",c"), {"a\"b", "c"}},
        {QStringLiteral(",2012-12,利润表"), {"", "2012-12", "利润表"}},
        {QStringLiteral("a,"), {"a", ""}},
        {QStringLiteral("a,,b"), {"a", "", "b"}},
        {QString(), {}},
    };
    for (const auto &[text, items] : cases)
        EXPECT_EQ(SplitCommaText(text), items) << text.toStdString();
}

class BatchImportTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        CurUser().OrgId = 1;
    }

    static appserver::Database &db() { return appserver::AppServer::database(); }

    ImportRunResult run(ImportLayout layout, const QString &folder, bool wps = false)
    {
        ImportSink sink;
        sink.log = [this](const QString &line) { m_log << line; };
        sink.unmatched = [this](const QString &line) { m_unmatched << line; };
        return BatchImport(layout, sink).run(ListImportWorkbooks(folder, wps));
    }

    static QString CompanyCode(const QString &name)
    {
        const auto rows = db().query(QStringLiteral("select CorpCode from corp where CorpName = ?"), {name});
        return rows.rowCount() == 1 ? rows.asString(0, 0) : QString();
    }

    // The value of a period column of a statement row, or nullopt when there is no such row.
    static std::optional<double> Imported(const QString &table, const QString &company, const QString &name,
                                       const QString &code, const QString &column, const QString &year = QStringLiteral("2012"))
    {
        const auto rows = db().query(QStringLiteral("select %1, fd_flag from %2 where fd_comcode = ? and fd_date = ? "
                                                    "and fd_name = ? and fd_code = ?")
                                         .arg(column, table),
                                     {company, year, name, code});
        if (rows.rowCount() != 1)
            return std::nullopt;
        EXPECT_EQ(rows.asString(0, 1), QStringLiteral("1"));
        return rows.isNull(0, 0) ? std::optional<double>(-1e300) : rows.asFloat(0, 0);
    }

    // A written row: its table, name and code, a period column and the value there.
    struct ExpectedRow {
        const char *table;
        const char *name;
        const char *code;
        const char *column;
        double value;
    };
    static void ExpectRows(const QString &company, const QList<ExpectedRow> &rows)
    {
        for (const ExpectedRow &r : rows) {
            SCOPED_TRACE(std::string(r.table) + " " + r.name + " " + r.column);
            const auto value = Imported(QString::fromLatin1(r.table), company, QString::fromUtf8(r.name),
                                        QString::fromLatin1(r.code), QString::fromLatin1(r.column));
            ASSERT_TRUE(value.has_value());
            EXPECT_NEAR(*value, r.value, 1e-9);
        }
    }

    // A line of a ZP3 workbook: its name and the figure of its value cell (none: the cell is empty,
    // as a formula saved without its value reads, or holds the text given).
    struct Line {
        QString name;
        std::optional<double> figure;
        QString text = {};
    };
    // A ZP3 workbook of a company (新华五金有限公司 unless told) for a month of 2012 (December unless
    // told) in the template D3 names (the 2007 one unless told): an income statement (the
    // year-to-date figure in C), a balance sheet (期末余额 in C) or a cash-flow statement (金额 in B),
    // its lines from row 8.
    static void SaveZp3(const QString &path, StatementKind kind, const QList<Line> &lines, int month = 12,
                        const QString &company = QStringLiteral("新华五金有限公司"),
                        const QString &templateTitle = QStringLiteral("企业类新准则2007版"))
    {
        const bool income = kind == StatementKind::IncomeStatement;
        const bool cash = kind == StatementKind::CashFlow;
        office::XlsxWorkbook book;
        office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
        sheet.setRowTexts(1, 1, {income ? QStringLiteral("利润表") : cash ? QStringLiteral("现金流量表") : QStringLiteral("资产负债表")});
        sheet.setRowTexts(2, 1, {QStringLiteral("单位名称"), company});
        sheet.setRowTexts(3, 1, {QStringLiteral("报表期间"), QStringLiteral("2012%1").arg(month, 2, 10, QChar(u'0')), QString(),
                                   templateTitle});
        sheet.setRowTexts(7, 1, income ? QStringList{QStringLiteral("项目"), QStringLiteral("本期数"), QStringLiteral("本年累计数")}
                                : cash ? QStringList{QStringLiteral("项目"), QStringLiteral("金额")}
                                       : QStringList{QStringLiteral("资产"), QString(), QStringLiteral("期末余额")});
        const int column = cash ? 2 : 3;
        int row = 8;
        for (const Line &line : lines) {
            sheet.setText(row, 1, line.name);
            if (line.figure)
                sheet.setNumber(row, column, *line.figure);
            else if (!line.text.isEmpty())
                sheet.setText(row, column, line.text);
            else
                sheet.setEmpty(row, column);
            ++row;
        }
        book.save(path);
    }

    // A bank workbook of December 2012: A1 names company, period and statement; its lines from row 2,
    // the figure in C.
    static void SaveTarvel(const QString &path, const QString &company, const QString &title, const QList<Line> &lines)
    {
        office::XlsxWorkbook book;
        office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
        sheet.setText(1, 1, company + QStringLiteral(",2012-12,") + title);
        int row = 2;
        for (const Line &line : lines) {
            sheet.setText(row, 1, line.name);
            if (line.figure)
                sheet.setNumber(row, 3, *line.figure);
            ++row;
        }
        book.save(path);
    }

    // The figures of a statement's rows of a name in row order (a figure nullopt: none).
    static QList<std::optional<double>> FiguresOf(const QString &table, const QString &company, const QString &name,
                                                  const QString &column)
    {
        const auto rows = db().query(QStringLiteral("select %1 from %2 where fd_comcode = ? and fd_date = '2012' "
                                                    "and fd_name = ? order by id")
                                         .arg(column, table),
                                     {company, name});
        QList<std::optional<double>> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << (rows.isNull(r, 0) ? std::nullopt : std::optional<double>(rows.asFloat(r, 0)));
        return out;
    }

    // The figure of an item's row, by its code.
    static std::optional<double> ItemFigure(const QString &table, const QString &company, const char *code,
                                            const QString &column)
    {
        const auto rows = db().query(QStringLiteral("select %1 from %2 where fd_comcode = ? and fd_date = '2012' "
                                                    "and fd_code = ? and fd_flag = '1'")
                                         .arg(column, table),
                                     {company, QString::fromLatin1(code)});
        return rows.rowCount() == 1 && !rows.isNull(0, 0) ? std::optional<double>(rows.asFloat(0, 0)) : std::nullopt;
    }

    static int RowsOf(const QString &table, const QString &company)
    {
        return int(db().query(QStringLiteral("select count(*) from %1 where fd_comcode = ?").arg(table), {company})
                       .asInteger(0, 0));
    }

    QStringList m_log;
    QStringList m_unmatched;
};

// A folder of ZP3 workbooks for a company new to the database: balance sheet, December income
// statement, cash flow, a half-year income statement without its first row, a workbook without
// company name and one of an unknown template.
TEST_P(BatchImportTest, Zp3FolderWritesEveryStatement)
{
    db().execute(QStringLiteral("insert into corp (OrgID, CorpName, CorpCode, VocationID, Virtual, userid) values "
                                "(1, '甲', '000123', 3, 1, 7), (1, '乙', 'X9', 3, 1, 7), (1, '丙', '000125', 3, 1, 8)"));
    const WorkbookFolder folder = SameNames({"zp3_1_zichan.xls", "zp3_2_lirun.xlsx", "zp3_3_xianjin.xlsx",
                                             "zp3_4_shifted.xlsx", "zp3_5_noname.xlsx", "zp3_6_unknown.xlsx"});
    const ImportRunResult result = run(ImportLayout::ZP3, folder.path());
    EXPECT_EQ(result.workbooks, 6);
    EXPECT_EQ(result.notRecognised, 2);

    // The new company: the next six-digit code, industry 15 and its thresholds, the default charts.
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_EQ(code, QStringLiteral("000126"));
    const auto corp = db().query(QStringLiteral("select id, VocationID, Virtual, userid, OrgID from corp where CorpCode = ?"), {code});
    EXPECT_EQ(corp.asInteger(0, 1), 15);
    EXPECT_EQ(corp.asInteger(0, 2), 1);
    EXPECT_EQ(corp.asInteger(0, 3), 7);
    EXPECT_EQ(corp.asInteger(0, 4), 1);
    const QString id = corp.asString(0, 0);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corpParameters where CorpID = ?"), {id}).asInteger(0, 0),
              db().query(QStringLiteral("select count(*) from Parameters where VocationID = 15")).asInteger(0, 0));
    EXPECT_GT(db().query(QStringLiteral("select count(*) from db_shitu where fd_comcode = ?"), {code}).asInteger(0, 0), 0);
    EXPECT_GT(db().query(QStringLiteral("select count(*) from db_zhibiao where fd_comcode = ?"), {code}).asInteger(0, 0), 0);
    EXPECT_TRUE(m_log.contains(QStringLiteral("新华五金有限公司公司添加成功！")));

    const QList<ExpectedRow> rows{
        // 1,234,567 shown with separators, as a number and as a text.
        {"db_zich", "货币资金", "111001", "fd_month12", 123.4567},
        {"db_zich", "货币资金", "111001", "fd_year", 123.4567},
        {"db_zich", "短期借款", "211001", "fd_year", 250},
        // 帐 in the workbook matches 账 in the template.
        {"db_zich", "应收帐款", "113001", "fd_year", 30.00005},
        {"db_zich", "应付帐款", "212001", "fd_year", 8},
        // A line of no template item is written with an empty code.
        {"db_zich", "自编项目", "", "fd_year", 0.0999},
        {"db_zich", "负债合计", "200100", "fd_year", 258},
        {"db_zich", "流动资产合计", "110100", "fd_year", 153.45675},
        {"db_zich", "流动负债合计", "210100", "fd_year", 258},
        // December: the year-to-date value in the month and the year column of the cumulative
        // table, and as the year's value of the period table.
        {"db_lirc", "一、营业收入", "401003", "fd_month12", 500},
        {"db_lirc", "一、营业收入", "401003", "fd_year", 500},
        {"db_lir", "一、营业收入", "401003", "fd_year", 500},
        {"db_lirc", "减：营业成本", "401504", "fd_year", 360},
        // Three inflow and outflow subtotals of one name: the three activities'.
        {"db_xianjc", "经营现金流入小计", "611100", "fd_month12", 90},
        {"db_xianjc", "投资现金流入小计", "621100", "fd_month12", 5},
        {"db_xianjc", "筹资现金流入小计", "631100", "fd_month12", 10},
        {"db_xianjc", "经营现金流出小计", "612100", "fd_month12", 70},
        {"db_xianjc", "投资现金流出小计", "622100", "fd_month12", 8},
        {"db_xianj", "筹资现金流出小计", "632100", "fd_year", 6},
        {"db_xianj", "经营活动产生的现金流量净额", "610100", "fd_year", 20},
        // June, read one row lower: the half-year columns.
        {"db_lirc", "一、营业收入", "401003", "fd_month6", 240},
        {"db_lirc", "一、营业收入", "401003", "Fd_demi1", 240},
        {"db_lir", "一、营业收入", "401003", "Fd_demi1", 240},
    };
    ExpectRows(code, rows);
    // The second net operating cash flow line is not written; the period table takes no month.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from db_xianjc where fd_comcode = ? and fd_name = ?"),
                         {code, QStringLiteral("经营活动产生的现金流量净额")})
                  .asInteger(0, 0),
              1);
    EXPECT_EQ(Imported(QStringLiteral("db_lir"), code, QStringLiteral("一、营业收入"), QStringLiteral("401003"),
                    QStringLiteral("fd_month12")),
              std::optional<double>(-1e300));
    // The lines, and the totals the workbook does not give that follow them (利润总额 and 净利润). The
    // balance sheet's line 自编项目, which no item took, is printed above 资产合计, the total it stands in
    // and which its items make up without it: the totals the workbook leaves out are made of their items
    // (流动资产合计, 流动负债合计, and 负债和所有者权益总计 of the liabilities alone).
    EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "330100", QStringLiteral("fd_year")),
              std::optional<double>(258));
    EXPECT_EQ(RowsOf(QStringLiteral("db_zich"), code), 10);
    EXPECT_EQ(RowsOf(QStringLiteral("db_lir"), code), 3 + 2); // December's three lines, June's one updated

    // CorpTable: the company's id, the template, the year.
    const auto corpTable = db().query(QStringLiteral("select TableType from CorpTable where CorpID = ? and idate = '2012'"), {corp.asInteger(0, 0)});
    ASSERT_EQ(corpTable.rowCount(), 1);
    EXPECT_EQ(corpTable.asString(0, 0), QStringLiteral("2007"));

    EXPECT_TRUE(m_log.contains(folder.file(QStringLiteral("zp3_5_noname.xlsx")) + QStringLiteral("缺少公司名称!")));
    EXPECT_TRUE(m_log.contains(folder.file(QStringLiteral("zp3_6_unknown.xlsx")) + QStringLiteral("未知的报告类型!")));
    for (const char *line : {"开始导入第1个文件！", "开始导入第6个文件！", "获取数据成功！", "分列成功！", "指标名称设置成功！",
                             "Code设置成功！", "导入成功！"})
        EXPECT_TRUE(m_log.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(m_log.first(), QString(89, u'='));
    // Template items no line carries, each workbook's path once before them.
    EXPECT_TRUE(result.anyUnmatched);
    EXPECT_EQ(m_unmatched.count(folder.file(QStringLiteral("zp3_1_zichan.xls"))), 1);
    EXPECT_TRUE(m_unmatched.contains(QStringLiteral("交易性金融资产")));
    EXPECT_FALSE(m_unmatched.contains(QStringLiteral("货币资金")));
}

// Re-importing updates what the first import wrote and inserts a line added since.
TEST_P(BatchImportTest, ReimportUpdatesRowsAndInsertsAnAddedLine)
{
    const WorkbookFolder first = SameNames({"zp3_1_zichan.xls"});
    run(ImportLayout::ZP3, first.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty());
    db().execute(QStringLiteral("update db_zich set fd_year = 1 where fd_comcode = ?"), {code});

    const WorkbookFolder second({{QStringLiteral("zp3_1_zichan_more.xls"), QStringLiteral("zp3_1_zichan.xls")}});
    run(ImportLayout::ZP3, second.path());
    EXPECT_EQ(CompanyCode(QStringLiteral("新华五金有限公司")), code) << "no second company";
    EXPECT_NEAR(Imported("db_zich", code, "货币资金", "111001", "fd_year").value_or(0), 123.4567, 1e-9);
    EXPECT_NEAR(Imported("db_zich", code, "存货", "115001", "fd_year").value_or(0), 0.6, 1e-9);
    EXPECT_EQ(RowsOf(QStringLiteral("db_zich"), code), 11); // the first import's rows, and 存货's
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from CorpTable")).asInteger(0, 0), 1);
}

// A per-share line is no amount: stored as the workbook gives it, where amounts go from 元 to 万元.
// It carries the item's own name (its caption is "(一)基本每股收益"), so it is that item.
TEST_P(BatchImportTest, PerShareFiguresAreStoredAsRead)
{
    QTemporaryDir dir;
    SaveZp3(dir.filePath(QStringLiteral("zp3_lirun.xlsx")), StatementKind::IncomeStatement,
            {{QStringLiteral("一、营业收入"), 5000000}, {QStringLiteral("基本每股收益"), 0.53}});

    run(ImportLayout::ZP3, dir.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    ExpectRows(code, {{"db_lirc", "一、营业收入", "401003", "fd_month12", 500},
                      {"db_lir", "一、营业收入", "401003", "fd_year", 500},
                      {"db_lirc", "基本每股收益", "460101", "fd_month12", 0.53},
                      {"db_lir", "基本每股收益", "460101", "fd_year", 0.53}});
}

// A rate the line's name quotes makes it no ratio row, nor does 每股 in a remark make it a per-share
// row: its figure is an amount, 元 to 万元 (减：所得税费用（税率25%） is 所得税费用 and
// 实收资本(每股面值人民币1元) is 实收资本（或股本）: sign and remark are no part of a name).
TEST_P(BatchImportTest, ALineNamingARateOrAShareInARemarkIsAnAmount)
{
    QTemporaryDir dir;
    SaveZp3(dir.filePath(QStringLiteral("zp3_lirun.xlsx")), StatementKind::IncomeStatement,
            {{QStringLiteral("一、营业收入"), 5000000},
             {QStringLiteral("减：所得税费用（税率25%）"), 700000},
             {QStringLiteral("利息收入（年利率3%）"), 30000},
             {QStringLiteral("毛利率(%)"), 28.5}});
    SaveZp3(dir.filePath(QStringLiteral("zp3_zichan.xlsx")), StatementKind::BalanceSheet,
            {{QStringLiteral("货币资金"), 10000000}, {QStringLiteral("股本（每股面值1元）"), 10000000},
             {QStringLiteral("实收资本(每股面值人民币1元)"), 20000000}});
    run(ImportLayout::ZP3, dir.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    ExpectRows(code, {{"db_lirc", "减：所得税费用（税率25%）", "431501", "fd_month12", 70},
                      {"db_lir", "减：所得税费用（税率25%）", "431501", "fd_year", 70},
                      {"db_lirc", "利息收入（年利率3%）", "", "fd_month12", 3},
                      {"db_lirc", "毛利率(%)", "", "fd_month12", 28.5},
                      {"db_zich", "股本（每股面值1元）", "", "fd_month12", 1000},
                      {"db_zich", "实收资本(每股面值人民币1元)", "321001", "fd_month12", 2000}});
}

// A balance at a month's end closes every period that ends with the month: March's the first
// quarter, June's the second and the first half, September's the third, December's the fourth, the
// second half and the year; the totals that follow the items follow there too. A flow statement's
// running figure is only the figure of a period that starts the year.
TEST_P(BatchImportTest, ABalanceClosesEveryPeriodEndingWithItsMonth)
{
    QTemporaryDir dir;
    for (int month : {3, 6, 9, 12}) {
        SaveZp3(dir.filePath(QStringLiteral("zichan%1.xlsx").arg(month)), StatementKind::BalanceSheet,
                {{QStringLiteral("货币资金"), month * 10000.0}, {QStringLiteral("存货"), 50000}}, month);
        SaveZp3(dir.filePath(QStringLiteral("lirun%1.xlsx").arg(month)), StatementKind::IncomeStatement,
                {{QStringLiteral("一、营业收入"), month * 10000.0}}, month);
    }
    run(ImportLayout::ZP3, dir.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();

    const std::optional<double> none;
    const struct {
        const char *column;
        std::optional<double> balance, runningRevenue, revenue;
    } cases[] = {
        {"fd_quarter1", 3, 3, 3}, {"fd_quarter2", 6, none, none}, {"fd_quarter3", 9, none, none},
        {"fd_quarter4", 12, none, none}, {"fd_demi1", 6, 6, 6}, {"fd_demi2", 12, none, none},
        {"fd_year", 12, 12, 12},
    };
    for (const auto &c : cases) {
        const QString column = QLatin1String(c.column);
        EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "111001", column), c.balance) << c.column;
        EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "100100", column), c.balance.value_or(0) + 5) << c.column;
        EXPECT_EQ(ItemFigure(QStringLiteral("db_lirc"), code, "401003", column), c.runningRevenue) << c.column;
        EXPECT_EQ(ItemFigure(QStringLiteral("db_lir"), code, "401003", column), c.revenue) << c.column;
    }
}

// A ZP3 balance sheet that gives items but not their totals: 流动资产合计 and 资产总计 follow them in the
// workbook's unit of work; a later workbook that gives 资产合计 (资产总计) itself keeps its figure, while
// 流动资产合计, which it leaves out, follows the changed 存货.
TEST_P(BatchImportTest, TotalsTheWorkbookLeavesOutFollowItsLines)
{
    const auto yearEnd = [](const QString &Company, const char *Code) {
        return ItemFigure(QStringLiteral("db_zich"), Company, Code, QStringLiteral("fd_year"));
    };

    QTemporaryDir first;
    SaveZp3(first.filePath(QStringLiteral("zichan.xlsx")), StatementKind::BalanceSheet,
            {{QStringLiteral("货币资金"), 1000000}, {QStringLiteral("存货"), 7300000}});
    run(ImportLayout::ZP3, first.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(yearEnd(code, "115001"), std::optional<double>(730));
    EXPECT_EQ(yearEnd(code, "110100"), std::optional<double>(830));
    EXPECT_EQ(yearEnd(code, "100100"), std::optional<double>(830));

    QTemporaryDir second;
    SaveZp3(second.filePath(QStringLiteral("zichan.xlsx")), StatementKind::BalanceSheet,
            {{QStringLiteral("存货"), 8500000}, {QStringLiteral("资产合计"), 9990000}});
    run(ImportLayout::ZP3, second.path());
    EXPECT_EQ(yearEnd(code, "115001"), std::optional<double>(850));
    EXPECT_EQ(yearEnd(code, "110100"), std::optional<double>(950));
    EXPECT_EQ(yearEnd(code, "100100"), std::optional<double>(999));
}

// A total the workbook leaves out is computed only from complete sources: never over an item whose
// line holds no number, over an opening balance the year does not have, or beside a line with a
// figure that no item took; the log names each total left so with why. A line that carries an
// item's own name, or its caption bare of sign and remark, is that item.
TEST_P(BatchImportTest, ATotalIsComputedOnlyFromCompleteLines)
{
    using Kind = StatementKind;
    const std::optional<double> none;
    struct Figure {
        const char *table;
        const char *code;
        std::optional<double> year;
    };
    const struct {
        const char *company;
        Kind kind;
        QList<Line> lines;
        QList<Figure> figures;
        const char *uncomputed; // "": none
    } cases[] = {
        {"无数值公司", Kind::BalanceSheet,
         {{"货币资金", 1000000}, {"应收账款", {}, "见附注"}, {"存货", 300000}},
         {{"db_zich", "111001", 100}, {"db_zich", "110100", none}, {"db_zich", "100100", none}},
         "流动资产合计（应收账款没有数值）、资产总计（流动资产合计没有计算）"},
        {"未匹配公司", Kind::BalanceSheet,
         {{"货币资金", 10000000}, {"存货", 12200000}, {"其他", 150000}},
         {{"db_zich", "110100", none}, {"db_zich", "100100", none}},
         "流动资产合计（表中“其他”没有对应的项目）、资产总计（表中“其他”没有对应的项目）"},
        {"总计公司", Kind::BalanceSheet,
         {{"货币资金", 10000000}, {"存货", 35150000}, {"资产总计", 45300000}},
         {{"db_zich", "100100", 4530}, {"db_zich", "110100", 4515}},
         ""},
        {"税率公司", Kind::IncomeStatement,
         {{"一、营业收入", 10000000}, {"减：营业成本", 3970000}, {"减：所得税费用（税率25%）", 1520000}},
         {{"db_lirc", "431501", 152}, {"db_lirc", "430100", 603}, {"db_lirc", "440100", 451}},
         ""},
        {"期初公司", Kind::CashFlow,
         {{"经营活动产生的现金流量净额", 500000}},
         {{"db_xianjc", "600100", 50}, {"db_xianjc", "600102", none}},
         "期末现金及现金等价物余额（期初现金及现金等价物余额表中没有给出）"},
        // The company's own line above an empty 营业利润 lies in it: 营业利润 is made of its items and the
        // line (420), as the given 利润总额 needs.
        {"自编收益公司", Kind::IncomeStatement,
         {{"一、营业收入", 10000000}, {"减：营业成本", 5910000}, {"加：其他收益（自编）", 110000}, {"二、营业利润", {}},
          {"加：营业外收入", 50000}, {"减：营业外支出", 20000}, {"三、利润总额", 4230000}},
         {{"db_lirc", "420100", 420}, {"db_lirc", "430100", 423}},
         ""},
        {"有期初公司", Kind::CashFlow,
         {{"经营活动产生的现金流量净额", 500000}, {"加：期初现金及现金等价物余额", 11500000}},
         {{"db_xianjc", "600100", 50}, {"db_xianjc", "600102", 1200}},
         ""},
    };
    for (const auto &c : cases) {
        const QString company = QString::fromUtf8(c.company);
        SCOPED_TRACE(c.company);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        SaveZp3(path, c.kind, c.lines, 12, company);
        m_log.clear();
        run(ImportLayout::ZP3, dir.path());
        const QString code = CompanyCode(company);
        ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
        for (const Figure &f : c.figures)
            EXPECT_EQ(ItemFigure(QLatin1String(f.table), code, f.code, QStringLiteral("fd_year")), f.year) << f.code;
        const QString said = path + QStringLiteral("：以下合计数没有计算：") + QString::fromUtf8(c.uncomputed);
        EXPECT_EQ(m_log.contains(said), *c.uncomputed != 0) << m_log.join(u'\n').toStdString();
        EXPECT_EQ(m_log.filter(QStringLiteral("以下合计数没有计算")).size(), *c.uncomputed != 0 ? 1 : 0);
    }
}

// A cell without a number (empty, or a formula saved without its value) is no figure: never a 0.
// The total 营业利润 left so follows its items as one the workbook leaves out, and so do 利润总额 and
// 净利润 below it; on a repeat, an item left so keeps what it had, and the totals over it are made up
// of the figures the items hold (营业利润 50 of 营业收入 110 and 营业成本 60, never the 40 that no
// longer agrees with them). The log and the run's notes name the lines read without a number and the
// totals the import computed.
TEST_P(BatchImportTest, ACellWithoutANumberIsNoFigure)
{
    QTemporaryDir first;
    SaveZp3(first.filePath(QStringLiteral("lirun.xlsx")), StatementKind::IncomeStatement,
            {{QStringLiteral("一、营业收入"), 1000000}, {QStringLiteral("减：营业成本"), 600000}, {QStringLiteral("二、营业利润"), {}}});
    const ImportRunResult imported = run(ImportLayout::ZP3, first.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    for (const auto &[table, column] : {std::pair{"db_lirc", "fd_month12"}, {"db_lir", "fd_year"}})
        for (const char *total : {"420100", "430100", "440100"})
            EXPECT_EQ(ItemFigure(QLatin1String(table), code, total, QLatin1String(column)), std::optional<double>(40))
                << table << " " << total;
    const QString path = first.filePath(QStringLiteral("lirun.xlsx"));
    for (const QString line : {path + QStringLiteral("：工作表“Sheet1”第10行C列（二、营业利润）没有数值，没有导入！"),
                                path + QStringLiteral("：以下合计数表中没有给出，由各项自动计算：营业利润、利润总额、净利润")})
        EXPECT_TRUE(m_log.contains(line)) << line.toStdString() << "\n" << m_log.join(u'\n').toStdString();
    EXPECT_EQ(ImportNotesText(imported.notes),
              QStringLiteral("\n\n以下各行没有数值，没有导入：\nlirun.xlsx：第10行C列（二、营业利润）"
                             "\n\n以下合计数表中没有给出，由各项自动计算：\nlirun.xlsx：营业利润、利润总额、净利润"));

    QTemporaryDir second;
    SaveZp3(second.filePath(QStringLiteral("lirun.xlsx")), StatementKind::IncomeStatement,
            {{QStringLiteral("一、营业收入"), 1100000}, {QStringLiteral("减：营业成本"), {}}, {QStringLiteral("二、营业利润"), {}}});
    const ImportRunResult repeated = run(ImportLayout::ZP3, second.path());
    EXPECT_EQ(ItemFigure(QStringLiteral("db_lirc"), code, "401003", QStringLiteral("fd_month12")), std::optional<double>(110));
    EXPECT_EQ(ItemFigure(QStringLiteral("db_lirc"), code, "401504", QStringLiteral("fd_month12")), std::optional<double>(60));
    for (const auto &[table, column] : {std::pair{"db_lirc", "fd_month12"}, {"db_lir", "fd_year"}})
        for (const char *total : {"420100", "430100", "440100"})
            EXPECT_EQ(ItemFigure(QLatin1String(table), code, total, QLatin1String(column)), std::optional<double>(50))
                << table << " " << total;
    EXPECT_EQ(ImportNotesText(repeated.notes),
              QStringLiteral("\n\n以下各行没有数值，没有导入：\nlirun.xlsx：第9行C列（减：营业成本）、第10行C列（二、营业利润）"
                             "\n\n以下合计数表中没有给出，由各项自动计算：\nlirun.xlsx：营业利润、利润总额、净利润"));
}

// Two lines of one name that no template item carries keep two rows: the k-th line goes to the
// k-th row of the name, on the first import and on a repeat. Two lines of one item with different
// figures cannot share its one row: both are named and neither is written.
TEST_P(BatchImportTest, LinesOfOneNameKeepTheirOwnRows)
{
    const auto save = [](const QTemporaryDir &Dir, double Plus) {
        SaveZp3(Dir.filePath(QStringLiteral("zichan.xlsx")), StatementKind::BalanceSheet,
                {{QStringLiteral("货币资金"), 1000000 + Plus},
                 {QStringLiteral("重复项"), 10000000 + Plus},
                 {QStringLiteral("重复项"), 10100000 + Plus},
                 {QStringLiteral("存货"), 500000 + Plus},
                 {QStringLiteral("存货"), 600000}});
    };
    QTemporaryDir first;
    save(first, 0);
    run(ImportLayout::ZP3, first.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QStringLiteral("重复项"), QStringLiteral("fd_year")),
              (QList<std::optional<double>>{1000, 1010}));
    EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "115001", QStringLiteral("fd_year")), std::nullopt);
    const QString path = first.filePath(QStringLiteral("zichan.xlsx"));
    for (const char *row : {"11", "12"})
        EXPECT_TRUE(m_log.contains(path + QStringLiteral("：工作表“Sheet1”第") + QLatin1String(row)
                                   + QStringLiteral("行C列（存货）与同一项目的另一行数值不同，没有导入！")))
            << m_log.join(u'\n').toStdString();

    QTemporaryDir second;
    save(second, 10000000);
    run(ImportLayout::ZP3, second.path());
    EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QStringLiteral("重复项"), QStringLiteral("fd_year")),
              (QList<std::optional<double>>{2000, 2010}));
    EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QStringLiteral("重复项"), QStringLiteral("fd_month12")),
              (QList<std::optional<double>>{2000, 2010}));
    EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "111001", QStringLiteral("fd_year")), std::optional<double>(1100));
}

// A total the workbook gives twice with different figures is given, not left out: neither line is
// written, and in both layouts the total is not made up of its items either (303 where the lines say
// 301 and 302) but named, and so is the total above it.
TEST_P(BatchImportTest, ATotalGivenTwiceWithDifferentFiguresIsNotMadeUp)
{
    const QList<Line> lines{{QStringLiteral("经营活动产生的现金流量净额"), 1000000},
                            {QStringLiteral("投资活动产生的现金流量净额"), 1000000},
                            {QStringLiteral("筹资活动产生的现金流量净额"), 1030000},
                            {QStringLiteral("现金及现金等价物净增加额"), 3010000},
                            {QStringLiteral("期初现金及现金等价物余额"), 1000000},
                            {QStringLiteral("现金及现金等价物净增加额"), 3020000}};
    for (const ImportLayout layout : {ImportLayout::ZP3, ImportLayout::Tarvel}) {
        const bool zp3 = layout == ImportLayout::ZP3;
        SCOPED_TRACE(zp3 ? "ZP3" : "bank");
        const QString company = zp3 ? QStringLiteral("新华五金有限公司") : QStringLiteral("银行甲");
        QTemporaryDir dir;
        if (zp3)
            SaveZp3(dir.filePath(QStringLiteral("xianjin.xlsx")), StatementKind::CashFlow, lines);
        else
            SaveTarvel(dir.filePath(QStringLiteral("xianjin.xlsx")), company, QStringLiteral("现金流量表"), lines);
        m_log.clear();
        run(layout, dir.path());
        const QString code = CompanyCode(company);
        ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
        EXPECT_EQ(ItemFigure(QStringLiteral("db_xianjc"), code, "600100", QStringLiteral("fd_month12")), std::nullopt);
        EXPECT_EQ(ItemFigure(QStringLiteral("db_xianjc"), code, "600102", QStringLiteral("fd_month12")), std::nullopt);
        EXPECT_TRUE(m_log.filter(QStringLiteral("由各项自动计算")).isEmpty()) << m_log.join(u'\n').toStdString();
        EXPECT_TRUE(m_log.contains(dir.filePath(QStringLiteral("xianjin.xlsx"))
                                   + QStringLiteral("：以下合计数没有计算：现金及现金等价物净增加额（表中各行数值不同）、"
                                                    "期末现金及现金等价物余额（现金及现金等价物净增加额没有计算）")))
            << m_log.join(u'\n').toStdString();
    }
}

// Every line a template item takes is stored under that item's own code, an item without a caption
// too (the bank template has such items in each statement); a heading is no line's item, in every
// template either layout reads. The totals follow the lines so coded.
TEST_P(BatchImportTest, EveryLineIsStoredUnderItsOwnItem)
{
    const std::optional<double> none;
    QTemporaryDir bank;
    SaveTarvel(bank.filePath(QStringLiteral("a.xlsx")), QStringLiteral("银行甲"), QStringLiteral("资产负债表"),
               {{QStringLiteral("流动资产："), none}, {QStringLiteral("货币资金"), 100000}, {QStringLiteral("非流动资产："), none},
                {QStringLiteral("待处理固定资产净损失"), 30000}});
    SaveTarvel(bank.filePath(QStringLiteral("b.xlsx")), QStringLiteral("银行甲"), QStringLiteral("利润表"),
               {{QStringLiteral("一、营业收入"), 1000000}, {QStringLiteral("减：营业成本"), 600000},
                {QStringLiteral("其中：利息支出"), 50000}, {QStringLiteral("少数股东损益"), 200000}});
    SaveTarvel(bank.filePath(QStringLiteral("c.xlsx")), QStringLiteral("银行甲"), QStringLiteral("现金流量表"),
               {{QStringLiteral("经营活动产生的现金流量净额"), 100000}, {QStringLiteral("现金及现金等价物净增加额"), 100000},
                {QStringLiteral("期初现金及现金等价物余额"), 1000000}, {QStringLiteral("期末现金及现金等价物余额"), 1100000}});
    run(ImportLayout::Tarvel, bank.path());
    const QString code = CompanyCode(QStringLiteral("银行甲"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    const struct {
        const char *table, *code;
        std::optional<double> figure;
    } figures[] = {
        {"db_zich", "111001", 10}, {"db_zich", "136002", 3}, {"db_zich", "120100", 3}, {"db_zich", "100100", 13},
        {"db_lirc", "450000", 5},  {"db_lirc", "431582", 20}, {"db_lirc", "420100", 40},
        {"db_xianjc", "600101", 100}, {"db_xianjc", "600102", 110},
    };
    for (const auto &f : figures)
        EXPECT_EQ(ItemFigure(QLatin1String(f.table), code, f.code, QStringLiteral("fd_month12")), f.figure)
            << f.table << " " << f.code;
    for (const char *table : {"db_zich", "db_lirc", "db_xianjc"})
        EXPECT_EQ(db().query(QStringLiteral("select count(*) from %1 where fd_comcode = ? and length(fd_code) = 2").arg(QLatin1String(table)),
                             {code})
                      .asInteger(0, 0),
                  0)
            << table << ": a heading's code";
    EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QStringLiteral("非流动资产："), QStringLiteral("fd_month12")),
              QList<std::optional<double>>{none});
    EXPECT_TRUE(m_log.filter(QStringLiteral("另一行数值不同")).isEmpty()) << m_log.join(u'\n').toStdString();
    EXPECT_TRUE(m_log.filter(QStringLiteral("以下合计数没有计算")).isEmpty()) << m_log.join(u'\n').toStdString();
    // The unmatched list names items by caption, else by their own name; no heading, no empty line.
    EXPECT_FALSE(m_unmatched.contains(QString()));
    EXPECT_FALSE(m_unmatched.contains(QStringLiteral("非流动资产：")));
    EXPECT_TRUE(m_unmatched.contains(QStringLiteral("其中：非流动资产处置净损失")));
    EXPECT_TRUE(m_unmatched.contains(QStringLiteral("递延所得税资产减少")));
    EXPECT_FALSE(m_unmatched.contains(QStringLiteral("少数股东损益")));

    // The customer layout's templates: a heading line stays without a code.
    for (const auto &[title, heading] : {std::pair{"企业类旧准则2005版", "流动资产："}, {"企业类新准则2007版", "非流动资产："},
                                         {"企业类旧准则QLT4版", "流动资产："}}) {
        SCOPED_TRACE(title);
        QTemporaryDir dir;
        const QString company = QString::fromUtf8(title) + QStringLiteral("公司");
        SaveZp3(dir.filePath(QStringLiteral("zichan.xlsx")), StatementKind::BalanceSheet,
                {{QString::fromUtf8(heading), none}, {QStringLiteral("货币资金"), 100000}}, 12, company, QString::fromUtf8(title));
        m_unmatched.clear();
        run(ImportLayout::ZP3, dir.path());
        const QString zp3 = CompanyCode(company);
        ASSERT_FALSE(zp3.isEmpty()) << m_log.join(u'\n').toStdString();
        EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), zp3, "111001", QStringLiteral("fd_month12")), std::optional<double>(10));
        EXPECT_EQ(db().query(QStringLiteral("select fd_code from db_zich where fd_comcode = ? and fd_name = ?"),
                             {zp3, QString::fromUtf8(heading)})
                      .asString(0, 0),
                  QString());
        EXPECT_FALSE(m_unmatched.contains(QString()));
    }
}

// Another desktop deletes the company while the batch import reaches its workbook: the import waits
// for the delete, then writes nothing (no rows, no CorpTable row for the deleted record), says why
// in its log and in the box, and stops.
TEST_P(BatchImportTest, AWorkbookOfACompanyDeletedMeanwhileWritesNothing)
{
    if (GetParam() != appserver::Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine lets one writer in at a time";
    const WorkbookFolder first = SameNames({"zp3_1_zichan.xls"});
    run(ImportLayout::ZP3, first.path());
    const QString name = QStringLiteral("新华五金有限公司");
    const QString code = CompanyCode(name);
    ASSERT_FALSE(code.isEmpty());
    const QString id = db().query(QStringLiteral("select id from corp where CorpCode = ?"), {code}).asString(0, 0);

    // The delete is done but not yet committed when the import asks for the company; it commits
    // once the import is seen waiting.
    std::latch deleted(1);
    bool importWaited = false;
    std::jthread desktop([&] {
        std::unique_ptr<appserver::Database> other = OtherProgram();
        appserver::Transaction open(*other);
        DeleteCompany({name, code, id}, *other);
        deleted.count_down();
        importWaited = LockWaitsReach(*other, 1);
        open.commit();
    });
    deleted.wait();
    const WorkbookFolder second({{QStringLiteral("zp3_1_zichan_more.xls"), QStringLiteral("zp3_1_zichan.xls")}});
    QString told;
    try {
        run(ImportLayout::ZP3, second.path());
    } catch (const StatementError &e) {
        told = e.message();
    }
    desktop.join();
    EXPECT_TRUE(importWaited);
    const QString gone = QStringLiteral("“新华五金有限公司”已被删除，本次没有写入任何数据。");
    EXPECT_EQ(told, QStringLiteral("第1个文件“zp3_1_zichan.xls”没有导入：") + gone
                        + QStringLiteral("\n已导入的文件（0个）：无\n没有导入的文件（1个）：zp3_1_zichan.xls"));
    EXPECT_TRUE(m_log.contains(second.file(QStringLiteral("zp3_1_zichan.xls")) + QStringLiteral("：") + gone))
        << m_log.join(u'\n').toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("db_zich"), code), 0);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from CorpTable")).asInteger(0, 0), 0);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 0);
}

// Another desktop adds a company (新建公司 holds the company table while it does) at the moment the
// batch import adds one: the import picks its code once the other company is in, and the two never
// share a code.
TEST_P(BatchImportTest, TwoDesktopsAddingCompaniesAtOneMomentGiveThemTwoCodes)
{
    if (GetParam() != appserver::Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine lets one writer in at a time";
    std::latch added(1);
    bool importWaited = false;
    std::jthread desktop([&] {
        std::unique_ptr<appserver::Database> other = OtherProgram();
        appserver::Transaction open(*other);
        other->lockTables({QStringLiteral("corp")});
        other->execute(QStringLiteral("insert into corp (OrgID, CorpName, CorpCode, VocationID, Virtual, userid) "
                                      "values (1, '另一台公司', '000001', 15, 1, 8)"));
        added.count_down();
        importWaited = LockWaitsReach(*other, 1);
        open.commit();
    });
    added.wait();
    const WorkbookFolder folder = SameNames({"zp3_1_zichan.xls"});
    run(ImportLayout::ZP3, folder.path());
    desktop.join();
    EXPECT_TRUE(importWaited);
    EXPECT_EQ(CompanyCode(QStringLiteral("另一台公司")), QStringLiteral("000001"));
    EXPECT_EQ(CompanyCode(QStringLiteral("新华五金有限公司")), QStringLiteral("000002"));
}

// A company the import makes takes a code no table holds: a deleted company's budget or detail
// rows stay under its code, and a new company given that code would show them as its own.
TEST_P(BatchImportTest, ANewCompanyTakesNoCodeADeletedCompanyLeftRowsUnder)
{
    InsertRow(QStringLiteral("db_zichy"), QStringLiteral("000001"), QStringLiteral("2012"), QStringLiteral("111001"),
              QStringLiteral("货币资金"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {16000});
    db().execute(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values (?, ?, ?, ?)"),
                 {QStringLiteral("原材料"), QStringLiteral("01"), QStringLiteral("000002"), QStringLiteral("吨")});
    const WorkbookFolder folder = SameNames({"zp3_1_zichan.xls"});
    run(ImportLayout::ZP3, folder.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    EXPECT_EQ(code, QStringLiteral("000003"));
    EXPECT_EQ(RowsOf(QStringLiteral("db_zichy"), code), 0);
    EXPECT_EQ(RowsOf(QStringLiteral("db_zichy"), QStringLiteral("000001")), 1);

    // Past 999999 the codes grow a digit, and rows under the next one count as well.
    db().execute(QStringLiteral("insert into corp (OrgID, CorpName, CorpCode, VocationID, Virtual, userid) "
                                "values (1, '大号公司', '999999', 15, 1, 8)"));
    InsertRow(QStringLiteral("db_zichy"), QStringLiteral("1000000"), QStringLiteral("2012"), QStringLiteral("111001"),
              QStringLiteral("货币资金"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {16000});
    const WorkbookFolder next({{QStringLiteral("tarvel_1_zichan.xls"), QStringLiteral("a.xls")}});
    run(ImportLayout::Tarvel, next.path());
    EXPECT_EQ(CompanyCode(QStringLiteral("新星贸易公司")), QStringLiteral("1000001"));
}

// Between two workbooks of a run, another desktop adds a company under the next code, stores a budget
// under it and deletes the company again: the budget stays under the code, and the run's next new
// company does not take it.
TEST_P(BatchImportTest, ACodeAnotherDesktopLeftRowsUnderDuringTheRunIsNotTaken)
{
    QTemporaryDir dir;
    SaveZp3(dir.filePath(QStringLiteral("a.xlsx")), StatementKind::BalanceSheet, {{QStringLiteral("货币资金"), 100000}}, 12,
            QStringLiteral("甲公司"));
    SaveZp3(dir.filePath(QStringLiteral("b.xlsx")), StatementKind::BalanceSheet, {{QStringLiteral("货币资金"), 200000}}, 12,
            QStringLiteral("乙公司"));
    int done = 0;
    ImportSink sink;
    sink.log = [&](const QString &line) {
        m_log << line;
        if (line != u"导入成功！" || ++done != 1)
            return;
        const std::unique_ptr<appserver::Database> other = OtherProgram();
        other->execute(QStringLiteral("insert into corp (OrgID, CorpName, CorpCode, VocationID, Virtual, userid) "
                                      "values (1, '来去公司', '000002', 15, 1, 8)"));
        other->execute(QStringLiteral("insert into db_zichy (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                      "values ('000002', '2012', '111001', '货币资金', '1', 16000)"));
        other->execute(QStringLiteral("delete from corp where CorpCode = '000002'"));
    };
    BatchImport(ImportLayout::ZP3, sink).run(ListImportWorkbooks(dir.path(), false));
    EXPECT_EQ(done, 2) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(CompanyCode(QStringLiteral("甲公司")), QStringLiteral("000001"));
    EXPECT_EQ(CompanyCode(QStringLiteral("乙公司")), QStringLiteral("000003"));
    EXPECT_EQ(RowsOf(QStringLiteral("db_zichy"), QStringLiteral("000002")), 1);
}

// An item renamed since the first import (数据修改) keeps its one row: the line's figure goes there.
TEST_P(BatchImportTest, ReimportOfARenamedItemWritesItsRow)
{
    const WorkbookFolder folder = SameNames({"zp3_1_zichan.xls"});
    run(ImportLayout::ZP3, folder.path());
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty());
    db().execute(QStringLiteral("update db_zich set fd_name = '现金', fd_year = 1 where fd_comcode = ? and fd_code = '111001'"),
                 {code});

    m_log.clear();
    run(ImportLayout::ZP3, folder.path());
    EXPECT_TRUE(m_log.contains(QStringLiteral("导入成功！")));
    EXPECT_NEAR(Imported("db_zich", code, "现金", "111001", "fd_year").value_or(0), 123.4567, 1e-9);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from db_zich where fd_comcode = ? and fd_code = '111001'"), {code})
                  .asInteger(0, 0),
              1);
}

// A workbook that fails leaves nothing of itself; the ones before it stay whole, and the error and
// the log say which are in and which are not.
TEST_P(BatchImportTest, FailingThirdWorkbookLeavesNothingAndTheFirstTwoStay)
{
    const WorkbookFolder folder = SameNames({"zp3_1_zichan.xls", "zp3_2_lirun.xlsx", "zp3_7_badperiod.xlsx"});
    const QString told = QStringLiteral("第3个文件“zp3_7_badperiod.xlsx”没有导入：报表期间不正确：2012ab（%1）\n"
                                        "已导入的文件（2个）：zp3_1_zichan.xls、zp3_2_lirun.xlsx\n"
                                        "没有导入的文件（1个）：zp3_7_badperiod.xlsx")
                             .arg(folder.file(QStringLiteral("zp3_7_badperiod.xlsx")));
    try {
        run(ImportLayout::ZP3, folder.path());
        FAIL() << "no error";
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), told);
    }
    EXPECT_EQ(m_log.mid(m_log.size() - 3), told.split(u'\n'));
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    EXPECT_EQ(RowsOf(QStringLiteral("db_zich"), code), 10);
    EXPECT_EQ(RowsOf(QStringLiteral("db_lirc"), code), 3 + 2);
    EXPECT_EQ(CompanyCode(QStringLiteral("坏期间公司")), QString());
    // The log says only what stands: the company the failed workbook added went with it.
    EXPECT_FALSE(m_log.contains(QStringLiteral("坏期间公司公司添加成功！"))) << m_log.join(u'\n').toStdString();
    EXPECT_TRUE(m_log.contains(QStringLiteral("新华五金有限公司公司添加成功！")));
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 1);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from CorpTable")).asInteger(0, 0), 1);
}

// The database ends the run in the second workbook: refusing a row, or (on the server) ending the
// connection in the middle, as a restart does. The error is the database's, with its words and its
// connection end, and names the workbook written before and those not written.
TEST_P(BatchImportTest, ARunTheDatabaseEndsSaysWhatItWrote)
{
    const WorkbookFolder folder = SameNames({"zp3_1_zichan.xls", "zp3_2_lirun.xlsx", "zp3_7_badperiod.xlsx"});
    const QString lists = QStringLiteral("\n已导入的文件（1个）：zp3_1_zichan.xls\n"
                                         "没有导入的文件（2个）：zp3_2_lirun.xlsx、zp3_7_badperiod.xlsx");
    const QString failed = QStringLiteral("第2个文件“zp3_2_lirun.xlsx”没有导入：");
    const bool server = GetParam() == appserver::Engine::PostgreSQL;
    for (const bool connectionEnds : {false, true}) {
        if (connectionEnds && !server)
            continue;
        SCOPED_TRACE(connectionEnds ? "connection ended" : "row refused");
        db().execute(QStringLiteral("delete from corp; delete from CorpTable; delete from db_zich; delete from db_lirc"));
        if (!connectionEnds)
            FailOn(QStringLiteral("db_lirc"), QStringLiteral("insert"));
        const qint64 pid = server ? db().query(QStringLiteral("select pg_backend_pid()")).asInteger(0, 0) : 0;
        int read = 0;
        ImportSink sink;
        sink.log = [&](const QString &line) {
            m_log << line;
            // In the second workbook's unit of work, which holds its company and tables by now.
            if (connectionEnds && line == u"获取数据成功！" && ++read == 2) {
                const std::unique_ptr<appserver::Database> other = OtherProgram();
                ASSERT_TRUE(other->query(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).asBool(0, 0));
            }
        };
        m_log.clear();
        try {
            BatchImport(ImportLayout::ZP3, sink).run(ListImportWorkbooks(folder.path(), false));
            ADD_FAILURE() << "no error";
        } catch (const appserver::ServerError &e) {
            EXPECT_TRUE(e.message().startsWith(failed)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(connectionEnds ? QStringLiteral("与数据库服务器的连接已中断")
                                                            : QStringLiteral("refused by test")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(lists)) << e.message().toStdString();
            EXPECT_EQ(e.connectionEnd() != 0, connectionEnds);
            const QStringList lines = e.message().split(u'\n');
            EXPECT_EQ(m_log.mid(m_log.size() - lines.size()), lines);
        }
        if (!connectionEnds)
            db().execute(QStringLiteral("drop trigger morvex_fail") + (server ? QStringLiteral(" on db_lirc") : QString()));
        const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
        EXPECT_GT(RowsOf(QStringLiteral("db_zich"), code), 0);
        EXPECT_EQ(RowsOf(QStringLiteral("db_lirc"), code), 0);
    }
}

// The bank layout: company, period and title in A1; blanks of full width and renamed cash-flow lines.
TEST_P(BatchImportTest, TarvelFolderWritesBalanceSheetAndCashFlow)
{
    const WorkbookFolder folder = SameNames({"tarvel_1_zichan.xls", "tarvel_2_xianjin.xlsx"});
    const ImportRunResult result = run(ImportLayout::Tarvel, folder.path());
    EXPECT_EQ(result.workbooks, 2);
    EXPECT_FALSE(result.stopped);
    const QString code = CompanyCode(QStringLiteral("新星贸易公司"));
    ASSERT_EQ(code, QStringLiteral("000001"));
    const QList<ExpectedRow> rows{
        {"db_zich", "货币资金", "111001", "fd_year", 10},
        {"db_zich", "应收账款", "113001", "fd_month12", 1.2345},
        {"db_zich", "短期借款", "211001", "fd_year", 5},
        {"db_xianjc", "销售商品、提供劳务收到的现金", "611001", "fd_month6", 80},
        {"db_xianjc", "取得借款收到的现金", "631003", "Fd_demi1", 30},
        {"db_xianj", "汇率变动对现金及现金等价物的影响", "640100", "Fd_demi1", 0.1},
        {"db_xianj", "现金及现金等价物增加额", "600100", "Fd_demi1", 16},
        {"db_xianjc", "其他收入", "", "fd_month6", 0.0005},
    };
    ExpectRows(code, rows);
    EXPECT_EQ(RowsOf(QStringLiteral("db_zich"), code), 4 + 5); // with the five totals that follow
    EXPECT_EQ(db().query(QStringLiteral("select TableType from CorpTable")).asString(0, 0), QStringLiteral("TR"));
    EXPECT_EQ(m_log.first(), QString(63, u'='));
}

// The bank layout's first 其中：利息支出 (under 营业成本) is part of the line above, stored without an item
// code: no line of its own, it keeps no total the workbook leaves out from following its items.
TEST_P(BatchImportTest, ASubLineOfTheLineAboveKeepsNoTotalFromFollowingItsItems)
{
    QTemporaryDir dir;
    SaveTarvel(dir.filePath(QStringLiteral("lirun.xlsx")), QStringLiteral("新星贸易公司"), QStringLiteral("利润表"),
               {{QStringLiteral("一、营业收入"), 20000000}, {QStringLiteral("减：营业成本"), 12000000},
                {QStringLiteral("其中：利息支出"), 200000}, {QStringLiteral("营业税金及附加"), 300000},
                {QStringLiteral("销售费用"), 1000000}, {QStringLiteral("管理费用"), 1500000}, {QStringLiteral("财务费用"), 380000},
                {QStringLiteral("其中：利息支出"), 300000}, {QStringLiteral("加：营业外收入"), 100000},
                {QStringLiteral("减：营业外支出"), 20000}, {QStringLiteral("减：所得税费用"), 1225000}});
    run(ImportLayout::Tarvel, dir.path());
    const QString code = CompanyCode(QStringLiteral("新星贸易公司"));
    ASSERT_FALSE(code.isEmpty()) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from db_lir where fd_comcode = ? and fd_name = '其中：利息支出' "
                                        "and coalesce(fd_code, '') = ''"),
                         {code})
                  .asInteger(0, 0),
              1);
    for (const auto &[total, figure] : {std::pair{"420100", 482.0}, {"430100", 490.0}, {"440100", 367.5}})
        EXPECT_EQ(ItemFigure(QStringLiteral("db_lir"), code, total, QStringLiteral("fd_year")), figure) << total;
    EXPECT_TRUE(m_log.filter(QStringLiteral("以下合计数没有计算")).isEmpty()) << m_log.join(u'\n').toStdString();
}

// A bank workbook without company name ends the run; a ZP3 one is skipped and counted.
TEST_P(BatchImportTest, MissingCompanyName)
{
    const WorkbookFolder tarvel({{QStringLiteral("tarvel_1_zichan.xls"), QStringLiteral("a.xls")},
                                 {QStringLiteral("tarvel_3_noname.xlsx"), QStringLiteral("b.xlsx")},
                                 {QStringLiteral("tarvel_2_xianjin.xlsx"), QStringLiteral("c.xlsx")}});
    const ImportRunResult result = run(ImportLayout::Tarvel, tarvel.path());
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.workbooks, 2);
    const QString code = CompanyCode(QStringLiteral("新星贸易公司"));
    EXPECT_GT(RowsOf(QStringLiteral("db_zich"), code), 0);
    EXPECT_EQ(RowsOf(QStringLiteral("db_xianjc"), code), 0) << "a workbook after the stop was read";

    m_log.clear();
    const WorkbookFolder zp3({{QStringLiteral("zp3_5_noname.xlsx"), QStringLiteral("a.xlsx")},
                              {QStringLiteral("zp3_2_lirun.xlsx"), QStringLiteral("b.xlsx")}});
    const ImportRunResult second = run(ImportLayout::ZP3, zp3.path());
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.notRecognised, 1);
    EXPECT_TRUE(m_log.contains(zp3.file(QStringLiteral("a.xlsx")) + QStringLiteral("缺少公司名称!")));
    EXPECT_EQ(RowsOf(QStringLiteral("db_lirc"), CompanyCode(QStringLiteral("新华五金有限公司"))), 3 + 2);
    EXPECT_EQ(RowsOf(QStringLiteral("db_zich"), CompanyCode(QStringLiteral("新华五金有限公司"))), 0);
}

// An Excel 5.0/95 workbook (strings in GBK) is read; a figure whose cell holds an error value is
// no figure: its line is not written and the log names the cell.
TEST_P(BatchImportTest, ErrorValuesAreLeftOutAndNamed)
{
    const WorkbookFolder folder = SameNames({"zp3_10_excel95.xls"});
    const ImportRunResult result = run(ImportLayout::ZP3, folder.path());
    EXPECT_EQ(result.notRecognised, 0);
    const QString code = CompanyCode(QStringLiteral("新华五金有限公司"));
    ASSERT_FALSE(code.isEmpty());
    ExpectRows(code, {{"db_zich", "货币资金", "111001", "fd_year", 123.4567},
                      {"db_zich", "应付帐款", "212001", "fd_year", 8}});
    for (const QString &name : {QStringLiteral("应收帐款"), QStringLiteral("短期借款")})
        EXPECT_EQ(db().query(QStringLiteral("select count(*) from db_zich where fd_name = ?"), {name}).asInteger(0, 0), 0)
            << name.toStdString();
    const QString path = folder.file(QStringLiteral("zp3_10_excel95.xls"));
    for (const QString &line : {QStringLiteral("：工作表“Sheet1”第9行C列（应收帐款）是错误值#DIV/0!，没有导入！"),
                                QStringLiteral("：工作表“Sheet1”第8行F列（短期借款）是错误值#N/A，没有导入！")})
        EXPECT_TRUE(m_log.contains(path + line)) << line.toStdString() << "\n" << m_log.join(u'\n').toStdString();
    EXPECT_TRUE(m_log.contains(QStringLiteral("导入成功！")));
    // The totals over them stay without a figure; 资产合计 and 负债合计 are the workbook's own.
    EXPECT_TRUE(m_log.contains(path + QStringLiteral("：以下合计数没有计算：流动资产合计（应收账款没有数值）、"
                                                     "流动负债合计（短期借款没有数值）")))
        << m_log.join(u'\n').toStdString();
    EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "110100", QStringLiteral("fd_year")), std::nullopt);
    EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "100100", QStringLiteral("fd_year")), std::optional<double>(153.4567));
    // Over the workbook's 负债合计 the total above is sound.
    EXPECT_EQ(ItemFigure(QStringLiteral("db_zich"), code, "330100", QStringLiteral("fd_year")), std::optional<double>(258));
}

// A company's name is read as a line's: a mark U+FEFF/U+FFFE is no part of it (SQLite would swap
// the bytes of every character after a leading U+FFFE), so both engines store one name, and a company
// the previous version stored with a mark in its name is found; a name holding half a character is
// refused naming its cell, in either layout, and adds no company.
TEST_P(BatchImportTest, ACompanyNameIsReadAsALineName)
{
    QTemporaryDir dir;
    const QList<Line> lines{{QStringLiteral("货币资金"), 1000000}};
    // Written as the format escapes a character: read as the mark, or as half a character.
    SaveTarvel(dir.filePath(QStringLiteral("a.xlsx")), QStringLiteral("_xFFFE_自编公司乙"), QStringLiteral("资产负债表"), lines);
    SaveTarvel(dir.filePath(QStringLiteral("b.xlsx")), QStringLiteral("自编_xFEFF_公司丙"), QStringLiteral("资产负债表"), lines);
    SaveTarvel(dir.filePath(QStringLiteral("c.xlsx")), QStringLiteral("自编_xD800_目公司甲"), QStringLiteral("资产负债表"), lines);
    // Stored by the previous version with a mark inside its name.
    InsertCompanyRecord(50, QStringLiteral("000050"), QStringLiteral("自编") + QChar(0xFEFF) + QStringLiteral("公司丙"));
    db().execute(QStringLiteral("update corp set userid = ? where id = 50"), {CurUser().Id});
    const ImportRunResult tarvel = run(ImportLayout::Tarvel, dir.path());
    EXPECT_FALSE(CompanyCode(QStringLiteral("自编公司乙")).isEmpty());
    EXPECT_GT(RowsOf(QStringLiteral("db_zich"), QStringLiteral("000050")), 0) << "the company stored with a mark was not found";
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 2);
    EXPECT_EQ(tarvel.refused, QStringList{QStringLiteral("c.xlsx：第1行A列的单位名称“自编?目公司甲”中有残缺的字符，无法按原样保存，"
                                                         "本文件没有导入。请在工作簿中改正这个名称后重新导入。")});

    QTemporaryDir zp3;
    SaveZp3(zp3.filePath(QStringLiteral("d.xlsx")), StatementKind::BalanceSheet, lines, 12, QStringLiteral("自编_xD800_目公司甲"));
    const ImportRunResult broken = run(ImportLayout::ZP3, zp3.path());
    EXPECT_EQ(broken.refused, QStringList{QStringLiteral("d.xlsx：第2行B列的单位名称“自编?目公司甲”中有残缺的字符，无法按原样保存，"
                                                         "本文件没有导入。请在工作簿中改正这个名称后重新导入。")});
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 2);
}

// A workbook whose company's or line's name cannot be stored as it stands (a line longer than a
// statement row's name holds: the server refuses it, SQLite keeps it; a NUL: the server refuses it,
// SQLite cuts every reading at it) is left out alike on both engines, named with its cell and why,
// and the run goes on with the next workbook. A line as long as the column holds is stored whole.
TEST_P(BatchImportTest, AWorkbookWhoseNameCannotBeStoredIsLeftOutAndTheRunGoesOn)
{
    QTemporaryDir dir;
    const QList<Line> lines{{QStringLiteral("货币资金"), 1000000}};
    SaveTarvel(dir.filePath(QStringLiteral("b.xlsx")), QStringLiteral("辛公司"), QStringLiteral("资产负债表"),
               {{QStringLiteral("货币资金"), 1000000}, {QString(201, u'长'), 50000}});
    SaveTarvel(dir.filePath(QStringLiteral("c.xlsx")), QStringLiteral("壬公司"), QStringLiteral("资产负债表"),
               {{QStringLiteral("货币资金"), 1000000}, {QString(200, u'长'), 50000}});
    const ImportRunResult tarvel = run(ImportLayout::Tarvel, dir.path());
    const QString tail = QStringLiteral("，无法按原样保存，本文件没有导入。请在工作簿中改正这个名称后重新导入。");
    EXPECT_EQ(tarvel.refused, QStringList{QStringLiteral("b.xlsx：第3行A列的项目名称“") + QString(30, u'长')
                                          + QStringLiteral("…”超过200个字") + tail});
    EXPECT_FALSE(tarvel.stopped);
    const QString code = CompanyCode(QStringLiteral("壬公司"));
    ASSERT_FALSE(code.isEmpty()) << "the workbook after the refused one was not imported";
    EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QString(200, u'长'), QStringLiteral("fd_year")),
              QList<std::optional<double>>{5});
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 1);

    // The bank layout's A1 takes a NUL for a blank between its parts: a company's name holds one in
    // ZP3's B2.
    QTemporaryDir zp3Dir;
    SaveZp3(zp3Dir.filePath(QStringLiteral("d.xlsx")), StatementKind::BalanceSheet, lines, 12, QStringLiteral("癸_x0000_公司"));
    SaveZp3(zp3Dir.filePath(QStringLiteral("e.xlsx")), StatementKind::BalanceSheet, lines, 12, QStringLiteral("子公司"));
    const ImportRunResult zp3 = run(ImportLayout::ZP3, zp3Dir.path());
    EXPECT_EQ(zp3.refused, QStringList{QStringLiteral("d.xlsx：第2行B列的单位名称“癸\\0公司”中有空字符（\\0）") + tail});
    EXPECT_FALSE(CompanyCode(QStringLiteral("子公司")).isEmpty());
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 2);
}

// A figure no row can hold (1e300; 9.2e16 元, which is 9.2e12 万元), or a total its figures make
// beyond it, keeps its workbook out, in either layout: nothing of it is written, not even the company
// it would add; the box names it (with the line's cell) and why, and the run goes on with the next
// workbook. A figure beyond the range a year holds from before reads as none: the year imports again.
TEST_P(BatchImportTest, AFigureBeyondTheRangeKeepsItsWorkbookOutAndTheRunGoesOn)
{
    const auto lines = [](double Cash, double Receivable) {
        return QList<Line>{{QStringLiteral("货币资金"), Cash}, {QStringLiteral("应收账款"), Receivable}};
    };
    const QString tail = QStringLiteral("超出了可以保存的范围，本文件没有导入。请在工作簿中改正这个数值后重新导入。");
    const struct {
        ImportLayout layout;
        double cash;
        double receivable;
        QString told;
    } cases[] = {
        {ImportLayout::ZP3, 1000000, 1e300, QStringLiteral("b.xlsx：第9行C列（应收账款）的数值“1e+300”") + tail},
        {ImportLayout::Tarvel, 1000000, -9.2e16, QStringLiteral("b.xlsx：第3行C列（应收账款）的数值“-9.2e+16”") + tail},
        // 流动资产合计 of two 5e12 万元.
        {ImportLayout::ZP3, 5e16, 5e16,
         QStringLiteral("b.xlsx：按本文件的数值算出的合计数超出了可以保存的范围，本文件没有导入。请检查工作簿中过大的数值后重新导入。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        db().execute(QStringLiteral("delete from corp; delete from CorpTable; delete from db_zich"));
        QTemporaryDir dir;
        const QStringList companies{QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙公司")};
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("abc").mid(i, 1) + QStringLiteral(".xlsx"));
            const QList<Line> sheet = i == 1 ? lines(c.cash, c.receivable) : lines(1000000, 50000);
            if (c.layout == ImportLayout::ZP3)
                SaveZp3(path, StatementKind::BalanceSheet, sheet, 12, companies[i]);
            else
                SaveTarvel(path, companies[i], QStringLiteral("资产负债表"), sheet);
        }
        m_log.clear();
        const ImportRunResult result = run(c.layout, dir.path());
        const QString &told = c.told;
        EXPECT_EQ(result.refused, QStringList{told});
        EXPECT_TRUE(ImportRefusedText(result.refused).endsWith(QStringLiteral("以下文件没有导入：\n") + told));
        EXPECT_TRUE(m_log.contains(dir.filePath(QStringLiteral("b.xlsx：")) + told.mid(7))) << m_log.join(u'\n').toStdString();
        EXPECT_FALSE(result.stopped);
        for (const QString &company : {companies[0], companies[2]}) {
            const QString code = CompanyCode(company);
            ASSERT_FALSE(code.isEmpty()) << company.toStdString();
            EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QStringLiteral("应收账款"), QStringLiteral("fd_year")),
                      QList<std::optional<double>>{5});
        }
        EXPECT_EQ(CompanyCode(companies[1]), QString());
        EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 2);
        EXPECT_FALSE(m_log.contains(QStringLiteral("乙公司公司添加成功！")));
    }

    // What an older version stored beyond the range: the workbook imports again, over and beside it.
    const QString code = CompanyCode(QStringLiteral("甲公司"));
    db().execute(QStringLiteral("update db_zich set fd_year = 9500000000000, fd_month6 = 9500000000000 where fd_comcode = ?"),
                 {code});
    QTemporaryDir again;
    SaveTarvel(again.filePath(QStringLiteral("a.xlsx")), QStringLiteral("甲公司"), QStringLiteral("资产负债表"), lines(1000000, 60000));
    const ImportRunResult result = run(ImportLayout::Tarvel, again.path());
    EXPECT_TRUE(result.refused.isEmpty());
    EXPECT_EQ(FiguresOf(QStringLiteral("db_zich"), code, QStringLiteral("应收账款"), QStringLiteral("fd_year")),
              QList<std::optional<double>>{6});
}

// An .xls with half a character in a text, which cannot be read: either layout names the file and
// the cell in the closing box, not only in the log.
TEST_P(BatchImportTest, AnXlsWithHalfACharacterIsNamedWithItsCell)
{
    for (const auto &[layout, fixture, row] : {std::tuple{ImportLayout::ZP3, "zp3_1_zichan.xls", 8},
                                              std::tuple{ImportLayout::Tarvel, "tarvel_1_zichan.xls", 2}}) {
        SCOPED_TRACE(fixture);
        QTemporaryDir dir;
        SaveWithHalfCharacter(QString::fromLatin1(fixture), QStringLiteral("货币资金"), 1, dir.filePath(QStringLiteral("a.xls")));
        const ImportRunResult result = run(layout, dir.path());
        EXPECT_EQ(result.notRecognised, 0);
        EXPECT_EQ(ImportRefusedText(result.refused),
                  QStringLiteral("\n\n以下文件没有导入：\na.xls：工作表“Sheet1”第%1行A列的文字“货?资金”中有残缺的字符（半个字符），"
                                 "文件无法读取。请在表格程序中改正后重新导入")
                      .arg(row));
    }
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 0);
}

// Files the readers refuse are logged with why; an .et also with what to do.
TEST_P(BatchImportTest, UnreadableWorkbooksAreLoggedWithTheirReason)
{
    const WorkbookFolder folder({{QStringLiteral("encrypted.xlsx"), QStringLiteral("a.xlsx")},
                                 {QStringLiteral("zip.et"), QStringLiteral("b.et")},
                                 {QStringLiteral("truncated.xls"), QStringLiteral("c.xls")},
                                 {QStringLiteral("unsupported.xls"), QStringLiteral("d.et")}});
    const ImportRunResult result = run(ImportLayout::ZP3, folder.path(), true);
    EXPECT_EQ(result.notRecognised, 4);
    EXPECT_TRUE(m_log.contains(QStringLiteral("无法读取表格文件：") + folder.file(QStringLiteral("a.xlsx")) + QStringLiteral("，文件有密码保护")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("无法读取表格文件：") + folder.file(QStringLiteral("c.xls")) + QStringLiteral("，文件已损坏")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("无法读取表格文件：") + folder.file(QStringLiteral("b.et"))
                               + QStringLiteral("，文件中没有Excel工作簿，请在WPS中另存为.xls或.xlsx")));
    // Sound, but of a kind FreeXL cannot read: said so, not called damaged.
    EXPECT_TRUE(m_log.contains(QStringLiteral("无法读取表格文件：") + folder.file(QStringLiteral("d.et"))
                               + QStringLiteral("，不支持此工作簿的格式，请在表格程序中另存为.xlsx")));
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchImportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
