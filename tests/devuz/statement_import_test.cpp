#include "devuz/statement_import.h"
#include "devuz/sheet_copy.h"

#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/company_admin.h"
#include "statements/data_modification.h"
#include "statements/periods.h"
#include "statements/statement_entry.h"
#include "statements/statement_preprocessing.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <latch>
#include <chrono>
#include <cmath>
#include <thread>

using namespace devuz;

namespace {

appserver::Database &db()
{
    return appserver::AppServer::database();
}

// Set once a writer on another connection waits for a table this one holds, or when that writer
// is done without having waited.
class WaitingWriter {
public:
    // On the waiting writer's own connection, before it writes. On SQLite its busy handler says so
    // at the first refusal and then waits as the connection's busy timeout would.
    void watch(appserver::Database &Own)
    {
        const QVariant handle = Own.connection().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
        sqlite3_busy_handler(sqlite, [](void *Self, int Tries) {
            static_cast<WaitingWriter *>(Self)->say();
            sqlite3_sleep(1);
            return Tries < 10000 ? 1 : 0;
        }, this);
    }
    void say()
    {
        m_waiting = true;
        m_waiting.notify_all();
    }
    // On the holding connection. PostgreSQL shows the wait as a lock not granted: on the company
    // record the holder has (a writer takes it first) or on the table.
    void awaitOn(appserver::Database &Holder)
    {
        if (Holder.settings().engine != appserver::Engine::PostgreSQL) {
            m_waiting.wait(false);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_waiting && std::chrono::steady_clock::now() < deadline) {
            if (LockWaits(Holder) > 0)
                return;
            std::this_thread::yield();
        }
    }

private:
    std::atomic<bool> m_waiting{false};
};

void tickAt(std::initializer_list<int> Boxes, std::array<bool, 19> &Periods)
{
    Periods.fill(false);
    for (int b : Boxes)
        Periods[b] = true;
}

} // namespace

TEST(StatementImportRules, TablesUnitsNamesAndAmounts)
{
    EXPECT_EQ(StatementTableOf(7), QStringLiteral("db_liryc"));
    EXPECT_EQ(TemplateTableOf(7, 1), QStringLiteral("db_lir_list1"));
    EXPECT_EQ(TemplateTableOf(3, 1), QStringLiteral("db_lir_list2"));
    EXPECT_EQ(TemplateTableOf(6, 0), QStringLiteral("db_zich_list1"));
    EXPECT_TRUE(TemplateTableOf(1, -1).isEmpty());
    EXPECT_EQ(UnitFactor(0), 0.0001);
    EXPECT_EQ(UnitFactor(3), 10000);
    EXPECT_EQ(SheetAmount(QStringLiteral(" 1,234.50 ")), 1234.5);
    EXPECT_EQ(SheetAmount(QStringLiteral("-12")), -12);
    EXPECT_EQ(SheetAmount(QStringLiteral("合计")), 0);
    EXPECT_EQ(SheetAmount(QString()), 0);

    // The cash-flow naming: subtotals by order, the supplement's net operating cash flow.
    const QList<QStringList> grid{{QStringLiteral(" 现金流入小计 ")}, {QStringLiteral("经营活动产生的现金流量净额")},
                                  {QStringLiteral("现金流入小计")}, {QStringLiteral("现金流出小计")},
                                  {QStringLiteral("经营活动产生的现金流量净额")}};
    EXPECT_EQ(ImportedRowNames(grid, 2),
              (QStringList{QStringLiteral("经营现金流入小计"), QStringLiteral("经营活动产生的现金流量净额"),
                           QStringLiteral("投资现金流入小计"), QStringLiteral("经营现金流出小计"),
                           QStringLiteral("补充资料：经营活动产生的现金流量净额")}));
    EXPECT_EQ(ImportedRowNames(grid, 1).first(), QStringLiteral("现金流入小计"));

}

// What the workbook readers give for a cell holding an error value is no figure; the lines that
// name those left out point at the sheet's cell while the copy saw it, else at the grid's.
TEST(StatementImportRules, ErrorValuesAndTheLinesNamingThem)
{
    for (const char *text : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", " #N/A ", "#ERR", "#SPILL!"})
        EXPECT_TRUE(IsErrorValueText(QString::fromLatin1(text))) << text;
    for (const char *text : {"", "0", "-12", "1,234.50", "#", "# 12", "#1", "合计", "N/A"})
        EXPECT_FALSE(IsErrorValueText(QString::fromUtf8(text))) << text;

    // The copy saw #DIV/0! in C5 and #N/A in B7 and D7 of the sheet; the grid has lost a column and
    // a row since, and a #REF! was typed into it.
    const QList<TSheetErrorCell> copied{{5, 3, QStringLiteral("#DIV/0!"), QStringLiteral("货币资金")},
                                        {7, 2, QStringLiteral("#N/A"), QStringLiteral("存货")},
                                        {7, 4, QStringLiteral("#N/A"), QStringLiteral("存货")}};
    const QList<QStringList> grid{{QStringLiteral("货币资金"), QStringLiteral("#DIV/0!")},
                                  {QStringLiteral("存货 "), QStringLiteral("#N/A"), QStringLiteral("#N/A")},
                                  {QStringLiteral("短期借款"), QStringLiteral("#REF!")}};
    const QList<TImportErrorCell> left{{0, 1, QStringLiteral("#DIV/0!")}, {1, 1, QStringLiteral("#N/A")},
                                       {1, 2, QStringLiteral("#N/A")}, {2, 1, QStringLiteral("#REF!")}};
    EXPECT_EQ(DescribeErrorCells(QStringLiteral("资产负债表"), copied, left, grid,
                                 {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}),
              (QStringList{QStringLiteral("文件页“资产负债表”第5行C列（货币资金）：#DIV/0!"),
                           QStringLiteral("文件页“资产负债表”第7行B列（存货）：#N/A"),
                           QStringLiteral("文件页“资产负债表”第7行D列（存货）：#N/A"),
                           QStringLiteral("表格第3行C列（短期借款）：#REF!")}));
}

TEST(StatementImportRules, MatchingPassTakesTheFirstRowAndTheLastItemWins)
{
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("100"), QStringLiteral("流动资产：")},  {QStringLiteral("101"), QStringLiteral("货币资金")},
        {QStringLiteral("102"), QStringLiteral("股东权益：")},  {QStringLiteral("103"), QStringLiteral("资产总计")},
        {QStringLiteral("104"), QStringLiteral("资产合计")},   {QStringLiteral("105"), QStringLiteral("应收账款")},
        {QStringLiteral("106"), QStringLiteral("存货")}};
    const QStringList rows{QStringLiteral("流动资产："), QStringLiteral("货币资金"), QStringLiteral("货币资金"),
                           QStringLiteral("资产合计"), QStringLiteral("其他应收款"), QStringLiteral("应收账款净额")};
    const TMatchPass pass = MatchItems(items, rows, QStringLiteral("资产负债表"));
    // 资产总计 and 资产合计 both take the row 资产合计: it keeps the later item's code.
    EXPECT_EQ(pass.CodesByName, (QList<QPair<QString, QString>>{{QStringLiteral("货币资金"), QStringLiteral("101")},
                                                                {QStringLiteral("资产合计"), QStringLiteral("104")}}));
    // Headings are neither matched nor listed.
    EXPECT_EQ(pass.UnmatchedItems, (QStringList{QStringLiteral("应收账款"), QStringLiteral("存货")}));
    EXPECT_EQ(pass.UnmatchedRowNames, (QStringList{QString(), QStringLiteral("流动资产："), QStringLiteral("货币资金"),
                                                   QStringLiteral("其他应收款"), QStringLiteral("应收账款净额")}));
    // No rows at all: every item is listed, headings too.
    EXPECT_EQ(MatchItems(items, {}, QStringLiteral("资产负债表")).UnmatchedItems.size(), items.size());
    EXPECT_TRUE(IsHeadingItem(QStringLiteral(" 长期投资：")));
    EXPECT_TRUE(IsHeadingItem(QStringLiteral("无形资产及其它资产：")));
    EXPECT_FALSE(IsHeadingItem(QStringLiteral("其中：利息支出")));
}

class StatementImportTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The company Morvex hands over.
        InsertCompanyRecord(9, QStringLiteral("100001"), QStringLiteral("华信机械有限公司"));
    }
    void TearDown() override { m_db.reset(); }

    // An income statement in 元: 3月 in column B, 年终 in column C.
    static TImportJob incomeJob(const QString &Year)
    {
        TImportJob job;
        job.CorpId = QStringLiteral("9");
        job.CorpCode = QStringLiteral("100001");
        job.CorpName = QStringLiteral("华信机械有限公司");
        job.Year = Year;
        job.Type = 1;
        job.Format = 0;
        job.Unit = 0;
        tickAt({2, 18}, job.Periods);
        job.Interest = QStringLiteral("50000"); // 元: 5 万元
        job.Grid = {
            {QStringLiteral("一、营业收入"), QStringLiteral("3000000"), QStringLiteral("12345678")},
            {QStringLiteral("减：营业成本"), QStringLiteral("2000000"), QStringLiteral("8000000")},
            {QStringLiteral("销售费用"), QStringLiteral("100000"), QStringLiteral("1000000")},
            {SellingExpenseRowName(), QStringLiteral("10000"), QStringLiteral("50000")},
            {QStringLiteral("管理费用"), QStringLiteral("200000"), QStringLiteral("900000")},
            {QStringLiteral("财务费用"), QString(), QStringLiteral("300000")},
            {QStringLiteral("二、营业利润"), QStringLiteral("690000"), QStringLiteral("2095678")},
            {QStringLiteral("其他项目"), QStringLiteral("7000"), QStringLiteral("70000")},
            {QStringLiteral("三、利润总额"), QStringLiteral("690000"), QStringLiteral("2095678")},
            {QStringLiteral("减：所得税"), QStringLiteral("172500"), QStringLiteral("523919.5")},
            {QStringLiteral("四、净利润"), QStringLiteral("1,234.50"), QStringLiteral("1571758.5")},
        };
        return job;
    }
    static TImportResult run(const TImportJob &Job, bool Answer = false, QStringList *Asked = nullptr)
    {
        return RunImport(Job, [&](const QString &Question) {
            if (Asked)
                *Asked << Question;
            return Answer;
        });
    }
    // The matching window's 导入 of a first import with every item left without a row.
    static TImportTarget matchNone(const TImportResult &First)
    {
        QList<QPair<QString, QString>> window;
        for (const QString &item : First.UnmatchedItems)
            window.append({item, QString()});
        return ApplyManualMatches(First.target, window);
    }
    static dataset::DataSet rows(const QString &Table, const QString &Year)
    {
        return db().query(QStringLiteral("select fd_name, fd_code, fd_flag, fd_month3, fd_year from ") + Table
                              + QStringLiteral(" where fd_comcode = '100001' and fd_date = ? order by fd_name, fd_flag"),
                          {Year});
    }
    // The row named Name: code, flag, 3月, 年终 (values rounded to the 万元's sixth decimal).
    static QStringList row(const QString &Table, const QString &Year, const QString &Name)
    {
        const dataset::DataSet r = db().query(
            QStringLiteral("select fd_code, fd_flag, fd_month3, fd_year from ") + Table
                + QStringLiteral(" where fd_comcode = '100001' and fd_date = ? and fd_name = ? order by id"),
            {Year, Name});
        if (r.rowCount() == 0)
            return {};
        const auto number = [&](int c) {
            return r.isNull(0, c) ? QStringLiteral("null")
                                  : QString::number(std::round(r.asFloat(0, c) * 1e6) / 1e6, 'g', 15);
        };
        return {r.asString(0, 0).trimmed(), r.asString(0, 1), number(2), number(3)};
    }
    static QString dump(const QString &Table, const QString &Year)
    {
        const dataset::DataSet r = rows(Table, Year);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.asString(i, 0) + u'|' + r.asString(i, 1) + u'|' + r.asString(i, 2) + u'|'
                       + QString::number(std::round(r.asFloat(i, 3) * 1e6) / 1e6) + u'|'
                       + QString::number(std::round(r.asFloat(i, 4) * 1e6) / 1e6);
        return out.join(u'\n');
    }
    static int count(const QString &Sql, const QVariantList &Params = {})
    {
        return int(db().query(Sql, Params).asInteger(0, 0));
    }
    // The 年终 of the income statement's rows of a name in row order (nullopt: none).
    static QList<std::optional<double>> FiguresOf(const QString &Year, const QString &Name)
    {
        const dataset::DataSet r = db().query(QStringLiteral("select fd_year from db_lir where fd_comcode = '100001' and "
                                                             "fd_date = ? and fd_name = ? order by id"),
                                              {Year, Name});
        QList<std::optional<double>> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << (r.isNull(i, 0) ? std::nullopt : std::optional<double>(std::round(r.asFloat(i, 0) * 1e6) / 1e6));
        return out;
    }
    // Items of the year with more than one row: by code, and by name among the rows without one.
    static int doubledItems(const QString &Year)
    {
        return count(QStringLiteral("select count(*) from (select fd_code from db_lir where fd_comcode = '100001' and "
                                    "fd_date = ? and coalesce(fd_code, '') <> '' group by fd_code having count(*) > 1) d"),
                     {Year})
               + count(QStringLiteral("select count(*) from (select fd_name from db_lir where fd_comcode = '100001' and "
                                      "fd_date = ? and coalesce(fd_code, '') = '' group by fd_name having count(*) > 1) d"),
                       {Year});
    }
    // 写数据 of the income statement's 年终 for the year: every item of the new template.
    static statements::EntryRequest entry(const QString &Year)
    {
        using namespace statements;
        EntryRequest r;
        r.companyCode = QStringLiteral("100001");
        r.year = Year;
        r.statementCaption = QStringLiteral("利润表");
        r.periods = entryPeriodChoices(PeriodKind::YearEnd, {19});
        r.unit = MoneyUnit::WanYuan;
        // The totals are left to the entry, which computes them.
        const QSet<QString> totals = entryComputedItems(r.statementCaption, StatementFormat::New);
        for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, StatementFormat::New).items)
            r.rows << EntryRow{i.code, i.name,
                               {isSectionHeading(i.code) || totals.contains(i.code) ? QString() : QStringLiteral("8")},
                               {}};
        return r;
    }
    // 写数据 of one item's 年终 for the year, in 万元: the totals follow, nothing else is typed.
    static statements::EntryRequest entryOfOne(const QString &Year, const QString &Code, const QString &Figure)
    {
        statements::EntryRequest r = entry(Year);
        for (statements::EntryRow &row : r.rows) {
            const bool typed = row.code == Code;
            row.texts = {typed ? Figure : QString()};
            row.changed = {typed};
        }
        return r;
    }
    // The same with 基本每股收益 typed too, a line the sheet does not have: the entry adds its row.
    static statements::EntryRequest entryOfOneAndAnAddedLine(const QString &Year, const QString &Code,
                                                            const QString &Figure)
    {
        statements::EntryRequest r = entryOfOne(Year, Code, Figure);
        for (statements::EntryRow &row : r.rows)
            if (row.code == u"460101") {
                row.texts = {QStringLiteral("0.5")};
                row.changed = {true};
            }
        return r;
    }
    // A balance sheet of the new format in 万元, 年终 only: a name and a figure a line.
    static TImportJob balanceJob(const QString &Year, const QList<QStringList> &Grid)
    {
        TImportJob job = incomeJob(Year);
        job.Type = 0;
        job.Unit = 2;
        job.Interest.clear();
        tickAt({18}, job.Periods);
        job.Grid = Grid;
        return job;
    }
    // The same without the ids: 撤消 of a repeat that wrote a row above the year's others gives the
    // rows below it back in their order and with their figures, under new ids.
    static QString rowsInOrder(const QString &Table, const QString &Year)
    {
        QStringList rows = exactRows(Table, Year).split(u'\n');
        for (QString &row : rows)
            row = row.section(u'|', 1);
        return rows.join(u'\n');
    }
    // Every row of the company's year, every column as stored, in id order: what 撤消 must give back.
    static QString exactRows(const QString &Table, const QString &Year, const QString &Where = QString())
    {
        const dataset::DataSet r =
            db().query(QStringLiteral("select id, fd_name, fd_code, fd_flag, ") + statements::periodColumns().join(u',')
                           + QStringLiteral(" from ") + Table + QStringLiteral(" where fd_comcode = '100001' and fd_date = ?")
                           + Where + QStringLiteral(" order by id"),
                       {Year});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << r.asString(i, c);
            for (int c = 4; c < 4 + 19; ++c)
                cells << (r.isNull(i, c) ? QStringLiteral("null") : QString::number(r.asFloat(i, c), 'g', 17));
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }
    // The 年终 of the year's one row of an item code (rounded to the sixth decimal); "none" without
    // a row, "twice" when the item has more than one.
    static QString yearEnd(const QString &Table, const QString &Year, const QString &Code)
    {
        const dataset::DataSet r = db().query(QStringLiteral("select fd_year from ") + Table
                                                  + QStringLiteral(" where fd_comcode = '100001' and fd_date = ? and fd_code = ?"),
                                              {Year, Code});
        if (r.rowCount() != 1)
            return r.rowCount() == 0 ? QStringLiteral("none") : QStringLiteral("twice");
        return r.isNull(0, 0) ? QStringLiteral("null") : QString::number(std::round(r.asFloat(0, 0) * 1e6) / 1e6, 'g', 15);
    }
    // The company's remembered pairs of the income statement: "item=row", sorted.
    static QStringList pairs()
    {
        const dataset::DataSet r = db().query(QStringLiteral(
            "select InternalItem, ExternalItem from Match where Id = '100001' and TableName = 'db_lir'"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.asString(i, 0) + u'=' + r.asString(i, 1);
        out.sort();
        return out;
    }
    // Another program's connection to the same database.
    // The sample company loaded with its derived rows, and a balance sheet of its 2012 in its old
    // format, 年终 in 万元, its grid still empty.
    static TImportJob sampleBalanceSheet2012()
    {
        LoadFixtureFolder(ReportFixtureFolder());
        DeriveAllStatementRows(FixtureCode);
        TImportJob job;
        job.CorpId = db().query(QStringLiteral("select min(id) from corp where CorpName = ?"), {FixtureName}).asString(0, 0);
        job.CorpCode = FixtureCode;
        job.CorpName = FixtureName;
        job.Year = QStringLiteral("2012");
        job.Type = 0;
        job.Format = 1;
        job.Unit = 2;
        tickAt({18}, job.Periods);
        return job;
    }

    std::unique_ptr<appserver::Database> otherProgram() const
    {
        appserver::OpenOptions existing;
        existing.createIfMissing = false;
        return appserver::Database::open(m_db->settings(), existing);
    }

    std::unique_ptr<TestDatabase> m_db;
};

// A company's first import of 2009, its pairing in the matching window, 2010 replaying the pairs,
// 2010 again, and 撤消 of a year that holds supplementary rows.
TEST_P(StatementImportTest, FirstImportMatchingRememberedRepeatedAndUndone)
{
    const TImportJob job2009 = incomeJob(QStringLiteral("2009"));
    QStringList asked;
    const TImportResult first = run(job2009, true, &asked);
    EXPECT_TRUE(asked.isEmpty()); // nothing remembered yet
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(first.target.Table, QStringLiteral("db_lir"));
    EXPECT_EQ(first.target.Template, QStringLiteral("db_lir_list1"));

    // 12345678 元 is 1234.5678 万元; 3月 from column B, 年终 from C; separators read as numbers.
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("一、营业收入")),
              (QStringList{"401003", "1", "300", "1234.5678"}));
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("四、净利润")), (QStringList{"440100", "1", "0.12345", "157.17585"}));
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("减：所得税")).value(0), QStringLiteral("431501"));
    // An empty cell is no figure.
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("财务费用")), (QStringList{"414593", "1", "null", "30"}));
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("其他项目")).value(0), QString());
    // The interest row: the typed number in the import's unit for the first ticked period, no figure
    // in the others.
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("利息支出")), (QStringList{"450000", "1", "5", "null"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir")), 12);
    // 销售费用 waits for the window's 导入 before it takes the selling-expense row.
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("销售费用")).value(3), QStringLiteral("100"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and idate = '2009' and TableType = 'New'")), 1);

    const QStringList unmatched{QStringLiteral("营业税金及附加"), QStringLiteral("其中：利息支出"),
                                QStringLiteral("资产减值损失"), QStringLiteral("公允价值变动收益"),
                                QStringLiteral("投资收益"), QStringLiteral("其中：对联营企业和合营企业的投资收益"),
                                QStringLiteral("营业外收入"), QStringLiteral("营业外支出"),
                                QStringLiteral("其中：非流动资产处置损失"), QStringLiteral("少数股东损益"),
                                QStringLiteral("每股收益"), QStringLiteral("基本每股收益"),
                                QStringLiteral("稀释每股收益")};
    EXPECT_EQ(first.UnmatchedItems, unmatched);
    EXPECT_EQ(ReadUnmatchedItems(), unmatched);
    EXPECT_EQ(first.UnmatchedRowNames, (QStringList{QString(), SellingExpenseRowName(), QStringLiteral("其他项目")}));

    // The window: 其他项目 for 营业税金及附加 (a row without code), 销售费用 for 资产减值损失 (a coded row:
    // copied), the rest left empty (empty rows).
    QList<QPair<QString, QString>> pairs;
    for (const QString &item : unmatched)
        pairs.append({item, QString()});
    pairs[0].second = QStringLiteral(" 其他项目 ");
    pairs[2].second = QStringLiteral("销售费用");
    ApplyManualMatches(first.target, pairs);
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("其他项目")).value(0), QStringLiteral("401505"));
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("资产减值损失")), (QStringList{"412502", "A", "10", "100"}));
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("投资收益")), (QStringList{"425001", "A", "null", "null"}));
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("销售费用")), (QStringList{"414506", "1", "11", "105"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match where Id = '100001' and TableName = 'db_lir'")), 13);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match where InternalItem = ? and ExternalItem = ?"),
                    {QStringLiteral("营业税金及附加"), QStringLiteral("其他项目")}),
              1);
    const int rows2009 = count(QStringLiteral("select count(*) from db_lir where fd_date = '2009'"));
    // 其中：利息支出 left empty keeps the one row the import gave it (利息支出, 450000): no empty twin.
    EXPECT_EQ(rows2009, 12 + 11);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2009' and fd_code = '450000'")), 1);

    // 2010 with the same sheet, answered Yes: the pairs replayed, no window.
    const TImportResult second = run(incomeJob(QStringLiteral("2010")), true, &asked);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("没有“华信机械有限公司”2010年的数据，\r本期表与已有表项目是否一致？"));
    EXPECT_EQ(second.kind, TImportResult::Kind::Remembered);
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("其他项目")).value(0), QStringLiteral("401505"));
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("资产减值损失")), (QStringList{"412502", "A", "10", "100"}));
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("销售费用")), (QStringList{"414506", "1", "11", "105"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2010'")), rows2009);
    const QString after2010 = dump("db_lir", "2010");

    // 2010 again, same sheet: every figure as before, no question, no new row.
    EXPECT_EQ(run(incomeJob(QStringLiteral("2010")), true, &asked).kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(dump("db_lir", "2010"), after2010);
    // Changed amounts update the rows by name, the copy under its item and 销售费用 once.
    TImportJob changed = incomeJob(QStringLiteral("2010"));
    changed.Grid[0][2] = QStringLiteral("22,222,222");
    changed.Grid[2][2] = QStringLiteral("2000000");
    changed.Interest = QStringLiteral("75000");
    EXPECT_EQ(run(changed).kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("一、营业收入")).value(3), QStringLiteral("2222.2222"));
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("销售费用")).value(3), QStringLiteral("205"));
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("资产减值损失")).value(3), QStringLiteral("200"));
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("利息支出")), (QStringList{"450000", "1", "7.5", "null"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2010'")), rows2009);

    // 2011 holds a supplementary row of 数据输入: the import is a first one all the same (answered No:
    // the pairs are forgotten), and 撤消 keeps that row.
    db().execute(QStringLiteral("insert into db_lir (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) "
                                "values ('490001', '非经常性损益项目合计（元）', '2011', '100001', 'A', 3)"));
    TImportJob job2011 = incomeJob(QStringLiteral("2011"));
    job2011.Grid.append({QStringLiteral("非经常性损益项目合计（元）"), QStringLiteral("1"), QStringLiteral("90000")});
    const TImportResult third = run(job2011, false, &asked);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(third.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match")), 0);
    EXPECT_FALSE(UndoImport(third.target).keptAnything());
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2011'")), 1);
    EXPECT_EQ(row("db_lir", "2011", QStringLiteral("非经常性损益项目合计（元）")).value(0), QStringLiteral("490001"));
    // The year is gone: so is its format.
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and idate = '2011'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2010'")), rows2009);
    // A repeat updates the sheet's row of that name, never the supplementary one.
    EXPECT_EQ(run(job2011).kind, TImportResult::Kind::Matching);
    EXPECT_EQ(run(job2011).kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2011' and fd_year = 9")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2011' and fd_year = 3 and fd_flag = 'A'")), 1);
}

TEST_P(StatementImportTest, StartRowOldFormatAndTheCumulativeBudgetTemplate)
{
    // 利润累计表 in the old format from record 3: records 1 and 2 are not stored, and take no item
    // (主营业务收入 is left for the window); the window offers neither (no row of theirs to pair).
    TImportJob job = incomeJob(QStringLiteral("2012"));
    job.Type = 3;
    job.Format = 1;
    job.StartRow = 3;
    job.Unit = 2;
    job.Grid = {{QStringLiteral("项目"), QStringLiteral("本月"), QStringLiteral("本年")},
                {QStringLiteral("一、主营业务收入"), QStringLiteral("1"), QStringLiteral("2")},
                {QStringLiteral("营业费用"), QStringLiteral("3"), QStringLiteral("4")},
                {QStringLiteral("减：所得税"), QStringLiteral("5"), QStringLiteral("6")}};
    const TImportResult result = run(job);
    EXPECT_EQ(result.target.Table, QStringLiteral("db_lirc"));
    EXPECT_EQ(result.target.Template, QStringLiteral("db_lir_list2"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lirc where fd_name <> '利息支出'")), 2);
    EXPECT_EQ(row("db_lirc", "2012", QStringLiteral("营业费用")), (QStringList{"414506", "1", "3", "4"}));
    EXPECT_EQ(row("db_lirc", "2012", QStringLiteral("减：所得税")).value(0), QStringLiteral("431501"));
    EXPECT_TRUE(result.UnmatchedItems.contains(QStringLiteral("主营业务收入")));
    EXPECT_EQ(result.UnmatchedRowNames, QStringList{QString()});
    // The old format tags CorpTable "Old" and leaves 营业费用 alone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and TableType = 'Old'")), 1);

    // 利润预算累计表 in the old format still takes the new template: 资产减值损失 is only there.
    job = incomeJob(QStringLiteral("2012"));
    job.Type = 7;
    job.Format = 1;
    job.Grid = {{QStringLiteral("资产减值损失"), QStringLiteral("1"), QStringLiteral("2")}};
    const TImportResult budget = run(job);
    EXPECT_EQ(budget.target.Template, QStringLiteral("db_lir_list1"));
    EXPECT_EQ(row("db_liryc", "2012", QStringLiteral("资产减值损失")).value(0), QStringLiteral("412502"));
}

// A repeat reads the rows a first import reads, from the start row on: the title and caption rows
// above it (an error value, the caption's 2019) neither block a total nor are named; the matching
// window offers neither them nor a heading.
TEST_P(StatementImportTest, ARepeatReadsTheRowsAFirstImportReads)
{
    TImportJob job = balanceJob(QStringLiteral("2019"), {{QStringLiteral("编制单位：华信机械有限公司"), QStringLiteral("#N/A")},
                                                         {QStringLiteral("项目"), QStringLiteral("2019")},
                                                         {QStringLiteral("流动资产："), QString()},
                                                         {QStringLiteral("货币资金"), QStringLiteral("100")},
                                                         {QStringLiteral("存货"), QStringLiteral("300")}});
    job.StartRow = 3;
    const TImportResult first = run(job);
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(first.UnmatchedRowNames, QStringList{QString()});
    EXPECT_TRUE(first.ErrorCells.isEmpty());
    matchNone(first);
    ASSERT_EQ(yearEnd("db_zich", "2019", "110100"), QStringLiteral("400"));
    const int rows = count(QStringLiteral("select count(*) from db_zich where fd_date = '2019'"));

    job.Grid[3][1] = QStringLiteral("200");
    const TImportResult again = RunImport(job, {}, {}, [](const QString &) { return true; });
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_zich", "2019", "111001"), QStringLiteral("200"));
    EXPECT_EQ(yearEnd("db_zich", "2019", "110100"), QStringLiteral("500"));
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), again.target.Notes),
              QStringLiteral("数据成功导入！！\n以下项目表中没有给出，已由系统按相关项目算出：资产总计、流动资产合计。"));
    EXPECT_TRUE(again.ErrorCells.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_zich where fd_date = '2019'")), rows);
}

// A row above the start row takes no item, though its name is the item's bare of a remark: the
// sheet's own 资产总计 below it is the item's row, and the total it leaves out follows its items.
TEST_P(StatementImportTest, ARowAboveTheStartRowTakesNoItem)
{
    TImportJob job = balanceJob(QStringLiteral("2019"), {{QStringLiteral("资产负债表"), QString()},
                                                         {QStringLiteral("资产总计（上年审定数）"), QStringLiteral("6000")},
                                                         {QStringLiteral("项目"), QStringLiteral("2019")},
                                                         {QStringLiteral("货币资金"), QStringLiteral("100")},
                                                         {QStringLiteral("应收账款"), QStringLiteral("50")},
                                                         {QStringLiteral("流动资产合计"), QString()},
                                                         {QStringLiteral("资产总计"), QStringLiteral("6784")}});
    job.StartRow = 4;
    const TImportResult first = run(job);
    EXPECT_FALSE(first.UnmatchedItems.contains(QStringLiteral("资产总计")));
    const TImportTarget done = matchNone(first);
    EXPECT_EQ(row("db_zich", "2019", QStringLiteral("资产总计")), (QStringList{"100100", "1", "null", "6784"}));
    EXPECT_EQ(yearEnd("db_zich", "2019", "110100"), QStringLiteral("150"));
    EXPECT_TRUE(done.Notes.UncomputedTotals.isEmpty()) << done.Notes.UncomputedTotals.join(u'、').toStdString();
}

// A name with half a character (a lone surrogate, which an .xls can hold), or longer than a statement
// row's name holds (the server refuses it, SQLite keeps it), cannot be stored as it reads, and a
// repeat would no longer find its row: the import is refused alike on both engines, naming the grid's
// row, and writes nothing. Above the start row it is not read.
TEST_P(StatementImportTest, ANameThatCannotBeStoredIsRefused)
{
    const QString broken = QStringLiteral("存货") + QChar(0xD83D);
    const QString tail = QStringLiteral("，无法按原样保存，本次导入没有写入任何数据。请在工作簿中改正这个名称，重新打开后再导入。");
    const QList<std::pair<QString, QString>> cases{
        {broken, QStringLiteral("表格第2行的项目名称“存货?”中有残缺的字符") + tail},
        {QString(201, u'长'), QStringLiteral("表格第2行的项目名称“") + QString(30, u'长') + QStringLiteral("…”超过200个字") + tail}};
    for (const auto &[name, told] : cases) {
        SCOPED_TRACE(told.toStdString());
        TImportJob job = balanceJob(QStringLiteral("2012"), {{QStringLiteral("货币资金"), QStringLiteral("100")}, {name, QStringLiteral("300")}});
        QString refused;
        try {
            run(job);
        } catch (const ImportRefused &e) {
            refused = e.text();
            EXPECT_EQ(e.kind, ImportRefused::Box::Warning);
        }
        EXPECT_EQ(refused, told);
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_zich")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable")), 0);
    }

    TImportJob job = balanceJob(QStringLiteral("2012"), {});
    job.Grid = {{broken, QStringLiteral("1")}, {QStringLiteral("货币资金"), QStringLiteral("100")}};
    job.StartRow = 2;
    EXPECT_NO_THROW(run(job));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_zich where fd_date = '2012' and fd_name <> '货币资金' and fd_flag = '1'")), 0);
}

// A figure whose cell holds an error value is left out: no figure on a first import (NULL, not 0),
// the stored one kept on a repeated import; the result names the grid cells.
TEST_P(StatementImportTest, ErrorValuesAreLeftOut)
{
    TImportJob job = incomeJob(QStringLiteral("2012"));
    job.Grid[0][1] = QStringLiteral("#DIV/0!");
    job.Grid[1][2] = QStringLiteral("#N/A");
    const TImportResult first = run(job);
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("一、营业收入")), (QStringList{"401003", "1", "null", "1234.5678"}));
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("减：营业成本")), (QStringList{"401504", "1", "200", "null"}));
    ASSERT_EQ(first.ErrorCells.size(), 2);
    EXPECT_EQ(first.ErrorCells[0].GridRow, 0);
    EXPECT_EQ(first.ErrorCells[0].Position, 1);
    EXPECT_EQ(first.ErrorCells[0].Text, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(first.ErrorCells[1].GridRow, 1);
    EXPECT_EQ(first.ErrorCells[1].Position, 2);

    // Again with figures where the errors were and errors where figures were.
    job = incomeJob(QStringLiteral("2012"));
    job.Grid[0][2] = QStringLiteral("#REF!");
    const TImportResult again = run(job);
    EXPECT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("一、营业收入")), (QStringList{"401003", "1", "300", "1234.5678"}));
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("减：营业成本")), (QStringList{"401504", "1", "200", "800"}));
    ASSERT_EQ(again.ErrorCells.size(), 1);
    EXPECT_EQ(again.ErrorCells[0].Position, 2);
}

TEST_P(StatementImportTest, RefusalsWriteNothing)
{
    const struct {
        const char *what;
        std::function<void(TImportJob &)> change;
        const char *message;
        ImportRefused::Box box;
    } cases[] = {
        {"no statement type", [](TImportJob &j) { j.Type = -1; }, "公司、年分或表名不能为空！！", ImportRefused::Box::Warning},
        {"no format", [](TImportJob &j) { j.Format = -1; }, "公司、年分或表名不能为空！！", ImportRefused::Box::Warning},
        {"more periods than columns", [](TImportJob &j) { j.Periods[0] = true; }, "所选择的月份超出了总列数！",
         ImportRefused::Box::Error},
        {"interest no number", [](TImportJob &j) { j.Interest = QStringLiteral("1.2.3"); }, "“1.2.3”不是有效的数值！",
         ImportRefused::Box::Error},
    };
    for (const auto &c : cases) {
        TImportJob job = incomeJob(QStringLiteral("2009"));
        c.change(job);
        try {
            run(job);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const ImportRefused &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.what;
            EXPECT_EQ(e.kind, c.box) << c.what;
        }
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where idate = '2009'")), 0);

    // A database error half-way (the template gone) leaves nothing either.
    db().execute(QStringLiteral("drop table db_lir_list1"));
    EXPECT_ANY_THROW(run(incomeJob(QStringLiteral("2009"))));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where idate = '2009'")), 0);
}

// A figure no row can hold (1e300, or 9.2e12 万元 and more as the row stores it) is refused before
// anything is written, naming the sheet's line and cell, in a first import and in a repeat alike: one
// no row can hold in any unit before any question, one its row's item decides on where the row is
// read. The year then imports as before. A figure beyond the range an older version stored reads as
// none: a repeat goes on and replaces it.
TEST_P(StatementImportTest, AFigureBeyondTheRangeIsRefusedNamingItsCell)
{
    const QString tail = QStringLiteral("超出了可以保存的范围，本次导入没有写入任何数据。请在工作簿中改正这个数值，重新打开后再导入。");
    // 2010 is there, and its pairs remembered: a first import of 2009 asks whether its items are those.
    matchNone(run(incomeJob(QStringLiteral("2010"))));
    const struct {
        const char *what;
        const char *year;
        int unit;
        int gridRow;
        int position;
        const char *text;
        QStringList columns;
        const char *told;
        bool asked; // the question about the items came first
    } cases[] = {
        {"first import, an item's row", "2009", 0, 4, 2, "1e300", {}, "表格第5行C列（管理费用）的数值“1e300”", false},
        {"a row no item takes", "2009", 0, 7, 1, "-1e300", {}, "表格第8行B列（其他项目）的数值“-1e300”", false},
        {"9.2e12 万元", "2009", 2, 4, 2, "9200000000000", {}, "表格第5行C列（管理费用）的数值“9200000000000”", false},
        // In 亿 an amount of 9.2e8 is 9.2e12 万元, which a per-share row would hold; the grid shows
        // columns A, C and D.
        {"in 亿", "2009", 3, 0, 1, "920000000", {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")},
         "表格第1行C列（一、营业收入）的数值“920000000”", true},
        {"a repeat", "2010", 0, 4, 2, "1e300", {}, "表格第5行C列（管理费用）的数值“1e300”", false},
        {"a repeat in 亿", "2010", 3, 0, 1, "920000000", {}, "表格第1行B列（一、营业收入）的数值“920000000”", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString year = QString::fromLatin1(c.year);
        TImportJob job = incomeJob(year);
        job.Unit = c.unit;
        job.Interest.clear();
        job.Columns = c.columns;
        job.Grid[c.gridRow][c.position] = QString::fromLatin1(c.text);
        const QString before = exactRows("db_lir", year);
        const QStringList pairsBefore = pairs();
        QStringList asked;
        const auto ask = [&asked](const QString &Question) {
            asked << Question;
            return true;
        };
        QString refused;
        try {
            RunImport(job, ask, {}, ask, ask);
        } catch (const ImportRefused &e) {
            refused = e.text();
            EXPECT_EQ(e.kind, ImportRefused::Box::Warning);
        } catch (const std::exception &e) {
            refused = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(refused, QString::fromUtf8(c.told) + tail);
        EXPECT_EQ(asked.size(), c.asked ? 1 : 0);
        EXPECT_EQ(exactRows("db_lir", year), before);
        EXPECT_EQ(pairs(), pairsBefore);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where idate = ?"), {year}), year == u"2010" ? 1 : 0);
    }
    // The interest field likewise.
    TImportJob interest = incomeJob(QStringLiteral("2009"));
    interest.Interest = QStringLiteral("1e300");
    try {
        run(interest);
        ADD_FAILURE() << "not refused";
    } catch (const ImportRefused &e) {
        EXPECT_EQ(e.text(), QStringLiteral("“利息支出”栏的数值“1e300”超出了可以保存的范围，本次导入没有写入任何数据。请改正后再导入。"));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2009'")), 0);

    // The sheet corrected: both years import.
    EXPECT_EQ(run(incomeJob(QStringLiteral("2009")), true).kind, TImportResult::Kind::Remembered);
    TImportJob changed = incomeJob(QStringLiteral("2010"));
    changed.Grid[4][2] = QStringLiteral("950000");
    EXPECT_EQ(RunImport(changed, {}, {}, [](const QString &) { return true; }).kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_lir", "2010", "414502"), QStringLiteral("95"));

    // What an older version stored beyond the range (an item's row, a total, a row no item takes) reads
    // as no figure: a repeat replaces it, and leaves it where the sheet gives none (June).
    db().execute(QStringLiteral("update db_lir set fd_year = 9500000000000, fd_month6 = -9500000000000 "
                                "where fd_date = '2010' and fd_name in ('管理费用', '其他项目', '二、营业利润')"));
    const TImportResult again = RunImport(incomeJob(QStringLiteral("2010")), {}, {}, [](const QString &) { return true; });
    EXPECT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_lir", "2010", "414502"), QStringLiteral("90"));
    EXPECT_EQ(row("db_lir", "2010", QStringLiteral("其他项目")).value(3), QStringLiteral("7"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2010' and fd_month6 = -9500000000000")), 3);

    // Figures that fit and make a total that does not (流动资产合计 of two 5e12 万元) are refused where
    // the total would follow them: by a repeat before its question, by the matching window's 导入.
    const auto balance = [this](const QString &Year, const char *Figure) {
        return balanceJob(Year, {{QStringLiteral("货币资金"), QString::fromLatin1(Figure)},
                                 {QStringLiteral("应收账款"), QString::fromLatin1(Figure)}});
    };
    const QString totals = QStringLiteral("按表中的数值算出的合计数超出了可以保存的范围，%1没有写入任何数据。请检查表中过大的数值。");
    matchNone(run(balance(QStringLiteral("2012"), "100")));
    const QString stored = exactRows("db_zich", "2012");
    QStringList asked;
    try {
        RunImport(balance(QStringLiteral("2012"), "5000000000000"), {}, {}, [&asked](const QString &Question) {
            asked << Question;
            return true;
        });
        ADD_FAILURE() << "not refused";
    } catch (const ImportRefused &e) {
        EXPECT_EQ(e.text(), totals.arg(QStringLiteral("本次导入")));
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(exactRows("db_zich", "2012"), stored);
    const TImportResult big = run(balance(QStringLiteral("2013"), "5000000000000"));
    ASSERT_EQ(big.kind, TImportResult::Kind::Matching);
    const QString written = exactRows("db_zich", "2013");
    try {
        matchNone(big);
        ADD_FAILURE() << "not refused";
    } catch (const PairRefused &e) {
        EXPECT_EQ(e.text(), totals.arg(QStringLiteral("本次")));
    }
    EXPECT_EQ(exactRows("db_zich", "2013"), written);
}

// A pair that would store a figure of the sheet beyond what a row can hold in its item's unit (a
// per-share item takes the number as the sheet gives it) is refused, naming the item and the cell:
// by a replay with the whole import, by the matching window with nothing written and the window's
// pairs still to be made.
TEST_P(StatementImportTest, APairThatWouldStoreAFigureBeyondTheRangeIsRefused)
{
    // 基本 gives 1e13 元: 1e9 万元 as the amount the row is written with, beyond the range per share.
    const auto sheet = [](const QString &Year, const char *Basic) {
        TImportJob job = incomeJob(Year);
        job.Interest.clear();
        job.Grid = {{QStringLiteral("一、营业收入"), QStringLiteral("3000000"), QStringLiteral("12345678")},
                    {QStringLiteral("四、净利润"), QStringLiteral("525000"), QStringLiteral("2100000")},
                    {QStringLiteral("基本"), QStringLiteral("0.13"), QString::fromLatin1(Basic)}};
        return job;
    };
    const auto window = [](const TImportResult &First, const QString &Basic) {
        QList<QPair<QString, QString>> pairs;
        for (const QString &item : First.UnmatchedItems)
            pairs.append({item, item == u"基本每股收益" ? Basic : QString()});
        return pairs;
    };
    const QString told = QStringLiteral("“基本每股收益”与表格第3行（基本）对应后，C列的数值“10000000000000”"
                                        "作为该项目的数值超出了可以保存的范围，本次没有写入任何数据。");
    // 2011 pairs 基本每股收益 with 基本.
    const TImportResult year2011 = run(sheet(QStringLiteral("2011"), "5300"));
    ASSERT_EQ(year2011.kind, TImportResult::Kind::Matching);
    ApplyManualMatches(year2011.target, window(year2011, QStringLiteral("基本")));
    EXPECT_EQ(row("db_lir", "2011", QStringLiteral("基本")).value(3), QStringLiteral("5300"));
    const QStringList remembered = pairs();

    // 2012 replays it: refused, nothing written.
    QString refused;
    try {
        run(sheet(QStringLiteral("2012"), "10000000000000"), true);
    } catch (const PairRefused &e) {
        refused = e.text();
    } catch (const std::exception &e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refused, told);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2012'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where idate = '2012'")), 0);
    EXPECT_EQ(pairs(), remembered);

    // Its items paired anew in the window: the pair is refused and nothing changes; another goes in.
    const TImportResult first = run(sheet(QStringLiteral("2012"), "10000000000000"));
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("基本")).value(3), QStringLiteral("1000000000"));
    const QString written = exactRows("db_lir", "2012");
    const QStringList pairsThen = pairs();
    refused.clear();
    try {
        ApplyManualMatches(first.target, window(first, QStringLiteral("基本")));
    } catch (const PairRefused &e) {
        refused = e.text();
    } catch (const std::exception &e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refused, told);
    EXPECT_EQ(exactRows("db_lir", "2012"), written);
    EXPECT_EQ(pairs(), pairsThen);
    EXPECT_NO_THROW(ApplyManualMatches(first.target, window(first, QString())));
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("基本")), (QStringList{QString(), "1", "1.3e-05", "1000000000"}));
}

TEST_P(StatementImportTest, RecordFileIsCreatedWhenMissingAndTheMatchTableComesWithTheUpgrade)
{
    QFile::remove(UnmatchedItemsFile());
    TImportJob job = incomeJob(QStringLiteral("2009"));
    job.Grid = {{QStringLiteral("营业收入"), QStringLiteral("1"), QStringLiteral("2")}};
    run(job);
    EXPECT_TRUE(QFile::exists(UnmatchedItemsFile()));
    EXPECT_TRUE(ReadUnmatchedItems().contains(QStringLiteral("营业成本")));

    m_db->rewindAndRestart(9);
    db().execute(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName) values (?, ?, ?, ?)"),
                 {QStringLiteral("100001"), QStringLiteral("营业收入"), QString(), QStringLiteral("db_lir")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match where Id = '100001'")), 1);
}

// A sheet that names an item twice with the same figures: the first of its rows stands for the
// item, the other stays a row of its own, so the item keeps one row in the year. With different
// figures neither row stands for it: the item gets none, and the closing message names both rows.
TEST_P(StatementImportTest, AnItemNamedTwiceInTheSheetTakesOneRowOrNoneWhenItsFiguresDiffer)
{
    const struct {
        const char *year, *march, *yearEnd;
        const char *coded; // the item's 年终 ("none": no row of it)
        QStringList named;
    } cases[] = {
        {"2009", "200000", "900000", "90", {}},
        {"2010", "1", "2", "none", {QStringLiteral("管理费用（表中第5行、第12行）")}},
        // Differing in one ticked period is enough.
        {"2011", "200000", "900001", "none", {QStringLiteral("管理费用（表中第5行、第12行）")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const QString year = QString::fromLatin1(c.year);
        TImportJob job = incomeJob(year);
        job.Grid.append({QStringLiteral("管理费用"), QString::fromLatin1(c.march), QString::fromLatin1(c.yearEnd)});
        TImportResult result;
        ASSERT_NO_THROW(result = run(job));
        EXPECT_EQ(yearEnd("db_lir", year, "414502"), QString::fromLatin1(c.coded));
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_name = '管理费用' and fd_date = ?"), {year}), 2);
        EXPECT_EQ(result.target.Notes.DifferentLines, c.named);
    }
    const QString said = ClosingMessage(QStringLiteral("数据成功导入！！"), {{}, {}, {}, {}, {}, {}, {QStringLiteral("管理费用（表中第5行、第12行）")}});
    EXPECT_EQ(said, QStringLiteral("部分数据没有导入，表中其余的数据已成功导入。\n以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入不属于任何项目的同名行："
                                   "管理费用（表中第5行、第12行）。"));
}

// A total the sheet gives twice with different figures gets none, nor does the total over it, in
// the first import through the matching window and in a repeat: both are named as the batch import
// names them, and the closing box says the rest went in, not a whole success. The same figure twice
// is one figure.
TEST_P(StatementImportTest, ATotalGivenTwiceWithDifferentFiguresIsNotComputed)
{
    const auto cashFlow = [](const QString &Year, const char *First, const char *Second, const char *Operating = "100") {
        TImportJob job = balanceJob(Year, {{QStringLiteral("经营活动产生的现金流量净额"), QString::fromLatin1(Operating)},
                                           {QStringLiteral("投资活动产生的现金流量净额"), QStringLiteral("100")},
                                           {QStringLiteral("筹资活动产生的现金流量净额"), QStringLiteral("103")},
                                           {QStringLiteral("现金及现金等价物净增加额"), QString::fromLatin1(First)},
                                           {QStringLiteral("期初现金及现金等价物余额"), QStringLiteral("100")},
                                           {QStringLiteral("现金及现金等价物净增加额"), QString::fromLatin1(Second)}});
        job.Type = 2;
        return job;
    };
    const QStringList refused{QStringLiteral("现金及现金等价物净增加额（表中各行数值不同）"),
                              QStringLiteral("期末现金及现金等价物余额（现金及现金等价物净增加额没有计算）")};

    // The same figure twice: 净增加额 is 301, 期末 401 follows.
    TImportResult first = run(cashFlow(QStringLiteral("2016"), "301", "301"), true);
    TImportTarget imported = first.kind == TImportResult::Kind::Matching ? matchNone(first) : first.target;
    EXPECT_EQ(yearEnd("db_xianj", "2016", "600100"), QStringLiteral("301"));
    EXPECT_EQ(yearEnd("db_xianj", "2016", "600102"), QStringLiteral("401"));
    EXPECT_TRUE(imported.Notes.UncomputedTotals.isEmpty()) << imported.Notes.UncomputedTotals.join(u',').toStdString();

    // 301 and 302: neither, and not 303 of the items either.
    first = run(cashFlow(QStringLiteral("2017"), "301", "302"));
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    imported = matchNone(first);
    EXPECT_EQ(yearEnd("db_xianj", "2017", "600100"), QStringLiteral("none"));
    EXPECT_EQ(yearEnd("db_xianj", "2017", "600102"), QStringLiteral("null"));
    EXPECT_EQ(imported.Notes.UncomputedTotals, refused);
    EXPECT_EQ(imported.Notes.DifferentLines, QStringList{QStringLiteral("现金及现金等价物净增加额（表中第4行、第6行）")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_xianj where fd_date = '2017' and fd_name = '现金及现金等价物净增加额' "
                                   "and coalesce(fd_code, '') = ''")),
              2);

    // A repeat with other figures that still differ, and an item of them changed: the sheet's rows
    // take them, the totals none.
    QString asked;
    const TImportResult again = RunImport(cashFlow(QStringLiteral("2017"), "311", "312", "110"), {}, {}, [&asked](const QString &Q) {
        asked = Q;
        return true;
    });
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(asked, QStringLiteral("“华信机械有限公司”2017年的现金流量表已有数据，本次导入将替换其中3个不同的数值"
                                    "（经营活动产生的现金流量净额、现金及现金等价物净增加额）。以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入该年不属于任何项目的同名行："
                                    "现金及现金等价物净增加额（表中第4行、第6行）。\r是否替换？"));
    EXPECT_EQ(yearEnd("db_xianj", "2017", "600100"), QStringLiteral("none"));
    EXPECT_EQ(yearEnd("db_xianj", "2017", "600102"), QStringLiteral("null"));
    EXPECT_EQ(again.target.Notes.UncomputedTotals, refused);

    // A repeat of 311 and 302 over the year of the same figure twice: the item's row takes neither
    // line's figure (with its items as they were it keeps what it had), and the closing message
    // names both lines, says that it keeps it and which line is not written.
    const TImportResult over = RunImport(cashFlow(QStringLiteral("2016"), "311", "302"), {}, {}, [](const QString &) { return true; });
    ASSERT_EQ(over.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_xianj", "2016", "600100"), QStringLiteral("301"));
    EXPECT_EQ(yearEnd("db_xianj", "2016", "600102"), QStringLiteral("401"));
    EXPECT_EQ(over.target.Notes.DifferentLines,
              QStringList{QStringLiteral("现金及现金等价物净增加额（表中第4行、第6行；该项目保留原有的数值，第4行没有写入）")});
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), over.target.Notes),
              QStringLiteral("部分数据没有导入，表中其余的数据已成功导入。\n以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入不属于任何项目的同名行："
                             "现金及现金等价物净增加额（表中第4行、第6行；该项目保留原有的数值，第4行没有写入）。"));

    // With an item of it changed too, the figure it kept no longer agrees with its items: it goes,
    // and so does 期末 over it, as the question says; 撤消 gives them back.
    const QString kept = exactRows("db_xianj", "2016");
    QString asked2;
    const TImportResult changed = RunImport(cashFlow(QStringLiteral("2016"), "311", "302", "110"), {}, {}, [&asked2](const QString &Q) {
        asked2 = Q;
        return true;
    });
    ASSERT_EQ(changed.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_xianj", "2016", "600100"), QStringLiteral("null"));
    EXPECT_EQ(yearEnd("db_xianj", "2016", "600102"), QStringLiteral("null"));
    EXPECT_EQ(asked2, QStringLiteral("“华信机械有限公司”2016年的现金流量表已有数据，本次导入将替换其中1个不同的数值（经营活动产生的现金流量净额）。"
                                     "另有2个数值无法随其项目重新计算，将被删除（现金及现金等价物净增加额、期末现金及现金等价物余额）。"
                                     "以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入该年不属于任何项目的同名行：现金及现金等价物净增加额（表中第4行、第6行）。\r是否替换？"));
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), changed.target.Notes),
              QStringLiteral("部分数据没有导入，表中其余的数据已成功导入。\n以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入不属于任何项目的同名行："
                             "现金及现金等价物净增加额（表中第4行、第6行）。"
                             "\n以下合计数的项目已改变，但无法重新计算，原有数值已删除：现金及现金等价物净增加额（表中各行数值不同）、"
                             "期末现金及现金等价物余额（现金及现金等价物净增加额没有计算）。"));
    EXPECT_TRUE(RestoreReplacedFigures(changed.target, changed.Replaced).ChangedRows.isEmpty());
    EXPECT_EQ(exactRows("db_xianj", "2016"), kept);
}

// A repeat of a sheet that gives an item twice with different figures writes each line into the
// year's row of it that no item takes, as a first import stores them, and the item takes neither;
// where the year holds the item's own row, that row keeps its figures and the line paired with it is
// not written. The question and the closing box say just that.
TEST_P(StatementImportTest, ARepeatSaysWhatItDoesWithAnItemGivenTwice)
{
    const auto sheet = [](const QString &Year, const char *First, const char *Second) {
        TImportJob job = incomeJob(Year);
        job.Unit = 2;
        job.Interest.clear();
        job.Grid[4] = {QStringLiteral("管理费用"), QString::fromLatin1(First), QString::fromLatin1(First)};
        if (Second)
            job.Grid.append({QStringLiteral("管理费用"), QString::fromLatin1(Second), QString::fromLatin1(Second)});
        return job;
    };
    const QString sentence = QStringLiteral("以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入%1不属于任何项目的同名行：");
    const struct {
        const char *year;
        const char *first; // the second line's figure in the first import (the first line's: 1,100)
        const char *asked; // what the question says of the rows whose figures it replaces; null: none
        const char *item;  // what the sentence says of the item
        QList<std::optional<double>> stored; // the 年终 of the rows of 管理费用 after the repeat
        const char *code;                    // the first row's code after the repeat
    } cases[] = {
        // The first import stored two rows no item takes: both take the sheet's figures.
        {"2010", "200", "4个不同的数值（管理费用）", "管理费用（表中第5行、第12行）", {1110, 225}, ""},
        // The first import gave the item the first row and kept the same figure beside it.
        {"2011", "1,100", "2个不同的数值（管理费用）", "管理费用（表中第5行、第12行；该项目保留原有的数值，第5行没有写入）",
         {1100, 225}, "414502"},
        // The item had one line: the two lines pair with no row, and nothing changes.
        {"2012", nullptr, nullptr, "管理费用（表中第5行、第12行；该项目保留原有的数值）", {1100}, "414502"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const QString year = QString::fromLatin1(c.year);
        const TImportResult first = run(sheet(year, "1,100", c.first));
        if (first.kind == TImportResult::Kind::Matching)
            matchNone(first);
        QString asked;
        const TImportResult again = RunImport(sheet(year, "1,110", "225"), {}, {}, [&asked](const QString &Question) {
            asked = Question;
            return true;
        });
        ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
        if (c.asked) {
            EXPECT_TRUE(asked.contains(QStringLiteral("本次导入将替换其中") + QString::fromUtf8(c.asked))) << asked.toStdString();
            EXPECT_TRUE(asked.contains(sentence.arg(QStringLiteral("该年")) + QString::fromUtf8(c.item) + u'。'))
                << asked.toStdString();
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
        }
        const QString box = ClosingMessage(QStringLiteral("数据成功导入！！"), again.target.Notes);
        EXPECT_TRUE(box.contains(u'\n' + sentence.arg(QString()) + QString::fromUtf8(c.item) + u'。')) << box.toStdString();
        EXPECT_EQ(FiguresOf(year, QStringLiteral("管理费用")), c.stored);
        EXPECT_EQ(row("db_lir", year, QStringLiteral("管理费用")).value(0), QString::fromLatin1(c.code));
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = ? and fd_code = '414502'"), {year}),
                  c.code[0] ? 1 : 0);
    }
}

// Another program writes the year while the user reads the question about the items: the import
// that asked stops and says so, and the other program's rows stay one per item.
TEST_P(StatementImportTest, AYearWrittenWhileTheQuestionIsOpenStopsTheImport)
{
    run(incomeJob(QStringLiteral("2009")));
    db().execute(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName) values (?, ?, ?, ?)"),
                 {QStringLiteral("100001"), QStringLiteral("营业税金及附加"), QStringLiteral("其他项目"),
                  QStringLiteral("db_lir")});
    std::unique_ptr<appserver::Database> other = otherProgram();
    const struct {
        const char *year;
        const char *writer;
        std::function<void(const QString &Year)> write;
    } cases[] = {
        {"2010", "DevUz", [&](const QString &Year) { RunImport(*other, incomeJob(Year), [](const QString &) { return true; }); }},
        {"2011", "写数据", [&](const QString &Year) { statements::WriteStatementEntry(entry(Year), *other); }},
    };
    for (const auto &c : cases) {
        const QString year = QString::fromLatin1(c.year);
        int written = -1;
        QString told;
        try {
            RunImport(incomeJob(year), [&](const QString &) {
                c.write(year);
                written = count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year});
                return true;
            });
        } catch (const ImportRefused &e) {
            told = e.text();
        }
        EXPECT_EQ(told, QStringLiteral("在本次导入期间，另一程序更改了“华信机械有限公司”") + year
                            + QStringLiteral("年的利润表，本次导入没有写入任何数据。请查看后重新导入。"))
            << c.writer;
        EXPECT_GT(written, 0) << c.writer;
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year}), written) << c.writer;
        EXPECT_EQ(doubledItems(year), 0) << c.writer;
    }
}

// Two first imports of a year, or an import and 写数据, on two connections at once: the later one
// waits for the table and then either stops (an import that found the year written) or writes over
// the same rows (写数据, by item). One row per item in every order.
TEST_P(StatementImportTest, FirstImportsRacingAnotherWriterLeaveOneRowPerItem)
{
    enum class Writer { DevUz, Entry };
    const struct {
        const char *year;
        Writer first;
        Writer second;
    } cases[] = {
        {"2009", Writer::DevUz, Writer::DevUz},
        {"2010", Writer::Entry, Writer::DevUz},
        {"2011", Writer::DevUz, Writer::Entry},
    };
    const appserver::ConnectionSettings settings = m_db->settings();
    for (const auto &c : cases) {
        const QString year = QString::fromLatin1(c.year);
        const statements::EntryRequest typed = entry(year);
        const auto write = [&](appserver::Database &Db, Writer Who) {
            if (Who == Writer::DevUz)
                RunImport(Db, incomeJob(year), [](const QString &) { return true; });
            else
                statements::WriteStatementEntry(typed, Db);
        };
        QString secondTold;
        std::jthread second;
        WaitingWriter waiting;
        {
            // The first writer holds the company and the table while the second one starts, decides
            // and waits.
            statements::StatementWrite held(db(), {QStringLiteral("9"), QStringLiteral("100001"), QString()},
                                            {QStringLiteral("db_lir")});
            second = std::jthread([&] {
                try {
                    appserver::OpenOptions existing;
                    existing.createIfMissing = false;
                    std::unique_ptr<appserver::Database> own = appserver::Database::open(settings, existing);
                    waiting.watch(*own);
                    write(*own, c.second);
                    secondTold = QStringLiteral("written");
                } catch (const ImportRefused &e) {
                    secondTold = e.text();
                } catch (const std::exception &e) {
                    secondTold = QString::fromUtf8(e.what());
                }
                waiting.say(); // a writer that never waited must not leave the first one waiting
            });
            waiting.awaitOn(db());
            write(db(), c.first);
            held.commit();
        }
        second.join();
        if (c.second == Writer::DevUz)
            EXPECT_TRUE(secondTold.startsWith(QStringLiteral("在本次导入期间，另一程序更改了"))) << year.toStdString() << ": "
                                                                                          << secondTold.toStdString();
        else
            EXPECT_EQ(secondTold, QStringLiteral("written")) << year.toStdString();
        EXPECT_EQ(doubledItems(year), 0) << year.toStdString();
    }
}

// A user who may not see the stored figures is asked before every repeat, the same question
// whatever the year holds (the sheet's figures those stored, or others), naming the sheet's rows as
// 写数据 names what was typed; neither the closing notes nor 撤消 count or name what the year held.
TEST_P(StatementImportTest, ARepeatAsksAUserWhoMayNotViewTheFiguresAlike)
{
    TImportJob job = incomeJob(QStringLiteral("2012"));
    job.Unit = 2;
    tickAt({18}, job.Periods);
    job.Interest.clear();
    job.Grid = {{QStringLiteral("营业收入"), QStringLiteral("52000")},
                {QStringLiteral("销售费用"), QStringLiteral("2932.1")},
                {QStringLiteral("管理费用"), QStringLiteral("3518.52")},
                {QStringLiteral("预算调整"), QString()}};
    const TImportResult first = run(job);
    if (first.kind == TImportResult::Kind::Matching)
        matchNone(first);
    QStringList asked;
    const auto ask = [&asked](const QString &Question) {
        asked << Question;
        return true;
    };
    // With the right, the sheet as stored asks nothing.
    EXPECT_EQ(RunImport(job, {}, {}, ask).kind, TImportResult::Kind::Repeated);
    EXPECT_TRUE(asked.isEmpty());

    job.ShowStored = false;
    const TImportResult same = RunImport(job, {}, {}, ask);
    TImportJob other = job;
    other.Grid[1][1] = QStringLiteral("3000");
    const TImportResult changed = RunImport(other, {}, {}, ask);
    ASSERT_EQ(changed.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("“华信机械有限公司”2012年的利润表已有数据，本次导入的数据（营业收入、销售费用、管理费用）"
                                                   "将替换同一项目、同一期间已存的数据。确定要导入吗？")));
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("销售费用")).value(3), QStringLiteral("3000"));
    for (const TImportResult *result : {&same, &changed}) {
        const TImportNotes &notes = result->target.Notes;
        EXPECT_TRUE(notes.ComputedTotals.isEmpty() && notes.UncomputedTotals.isEmpty() && notes.ClearedTotals.isEmpty())
            << ClosingMessage(QString(), notes).toStdString();
        EXPECT_EQ(RepeatUndoQuestion(result->target, result->Replaced),
                  QStringLiteral("撤消最近一次导入：把“华信机械有限公司”2012年的利润表恢复为导入前的数据？"));
    }
}

// A budget sheet imported by a slip into a year that holds the income statement: the import says
// how many figures of which year and table it would replace and which rows it writes (the sheet's;
// no total, for a row of it no item took could belong to any), and writes nothing unless told Yes; 撤消 puts back exactly what
// was replaced. Chosen in the new format, the year keeps its old one.
TEST_P(StatementImportTest, ReplacingAYearsFiguresIsAskedAndUndoPutsThemBack)
{
    // 2012 as it stands: 销售费用 2,932.1, 管理费用 3,518.52, 利息支出 945 (万元, 年终), old format.
    TImportJob entered = incomeJob(QStringLiteral("2012"));
    entered.Unit = 2;
    entered.Format = 1;
    tickAt({18}, entered.Periods);
    entered.Interest = QStringLiteral("945");
    entered.Grid = {{QStringLiteral("一、主营业务收入"), QStringLiteral("52000")},
                    {QStringLiteral("销售费用"), QStringLiteral("2932.1")},
                    {QStringLiteral("管理费用"), QStringLiteral("3518.52")},
                    {QStringLiteral("财务费用"), QStringLiteral("1200")}};
    run(entered);
    const QString before = dump("db_lir", "2012");
    const auto figure = [](const char *Name) { return row("db_lir", "2012", QString::fromUtf8(Name)).value(3); };
    ASSERT_EQ(figure("利息支出"), QStringLiteral("945"));

    // The budget: 销售费用 3,000, 管理费用 3,400, 利息支出 900, the revenue as before and a row the
    // year has not; the interest field left at 0.00, in the new format.
    TImportJob budget = entered;
    budget.Format = 0;
    budget.Interest = QStringLiteral("0.00");
    budget.Grid = {{QStringLiteral("一、主营业务收入"), QStringLiteral("52000")},
                   {QStringLiteral("销售费用"), QStringLiteral("3000")},
                   {QStringLiteral("管理费用"), QStringLiteral("3400")},
                   {QStringLiteral("利息支出"), QStringLiteral("900")},
                   {QStringLiteral("预算调整"), QStringLiteral("10")}};
    QStringList asked;
    const auto answer = [&](bool Yes) {
        return [&asked, Yes](const QString &Question) {
            asked << Question;
            return Yes;
        };
    };
    const QString question = QStringLiteral("“华信机械有限公司”2012年的利润表已有数据，本次导入将替换其中3个不同的数值"
                                            "（销售费用、管理费用、利息支出）。表中另有1行该年还没有，将一并写入。\r是否替换？");

    // No: nothing written, not even the format.
    EXPECT_EQ(RunImport(budget, {}, {}, answer(false)).kind, TImportResult::Kind::Declined);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(dump("db_lir", "2012"), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and idate = '2012' and TableType = 'Old'")), 1);

    // Yes: the three replaced by name and the row the year lacked written; the same sheet again asks
    // nothing.
    const TImportResult replaced = RunImport(budget, {}, {}, answer(true));
    EXPECT_EQ(replaced.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(ChangedFigureCount(replaced.Replaced), 3);
    EXPECT_EQ(figure("销售费用"), QStringLiteral("3000"));
    EXPECT_EQ(figure("管理费用"), QStringLiteral("3400"));
    EXPECT_EQ(figure("利息支出"), QStringLiteral("900"));
    EXPECT_EQ(figure("预算调整"), QStringLiteral("10"));
    // 预算调整, which no item took, could belong to any total: none is computed, and the notes say why.
    EXPECT_EQ(replaced.target.Notes.UncomputedTotals,
              QStringList{QStringLiteral("营业利润、利润总额、净利润（表中“预算调整”没有对应的项目）")});
    EXPECT_EQ(row("db_lir", "2012", QStringLiteral("营业利润")), QStringList());
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and idate = '2012' and TableType = 'Old'")), 1);
    asked.clear();
    EXPECT_EQ(RunImport(budget, {}, {}, answer(false)).kind, TImportResult::Kind::Repeated);
    EXPECT_TRUE(asked.isEmpty());

    // 撤消: every figure, row and the format as before.
    RestoreReplacedFigures(replaced.target, replaced.Replaced);
    EXPECT_EQ(dump("db_lir", "2012"), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and idate = '2012' and TableType = 'Old'")), 1);

    // Another program changes a figure: while the question is open, the import stops; after the
    // import, 撤消 refuses. Either way nothing is written.
    std::unique_ptr<appserver::Database> other = otherProgram();
    const auto otherWrites = [&](const char *Value) {
        other->execute(QStringLiteral("update db_lir set fd_year = ? where fd_date = '2012' and fd_name = '管理费用'"),
                       {QString::fromLatin1(Value)});
    };
    try {
        RunImport(budget, {}, {}, [&](const QString &) {
            otherWrites("3500");
            return true;
        });
        ADD_FAILURE() << "an import over figures changed meanwhile went on";
    } catch (const ImportRefused &e) {
        EXPECT_EQ(e.text(), QStringLiteral("在本次导入期间，另一程序更改了“华信机械有限公司”2012年的利润表，本次导入没有写入任何数据。"
                                           "请查看后重新导入。"));
    }
    EXPECT_EQ(figure("销售费用"), QStringLiteral("2932.1"));
    otherWrites("3518.52");
    const TImportResult again = RunImport(budget, {}, {}, answer(true));
    otherWrites("3333");
    try {
        RestoreReplacedFigures(again.target, again.Replaced);
        ADD_FAILURE() << "撤消 put back figures another program changed since";
    } catch (const ImportRefused &e) {
        EXPECT_EQ(e.text(), QStringLiteral("在本次导入之后，另一程序更改了“华信机械有限公司”2012年的利润表，撤消没有改变任何数据。"
                                           "请查看后再处理。"));
    }
    EXPECT_EQ(figure("销售费用"), QStringLiteral("3000"));
    EXPECT_EQ(figure("管理费用"), QStringLiteral("3333"));
}

// 撤消 of a first import removes the year and its CorpTable row, unless another statement of the
// year still holds rows: then the row keeps the format it had before. An income statement chosen in
// the new format for a year whose balance sheet is kept in the old one goes in the old one.
TEST_P(StatementImportTest, UndoingAFirstImportLeavesNoFormatForARemovedYear)
{
    TImportJob balance = incomeJob(QStringLiteral("2013"));
    balance.Type = 0;
    balance.Format = 1;
    balance.Grid = {{QStringLiteral("货币资金"), QStringLiteral("1"), QStringLiteral("2")}};
    const TImportResult balanceImport = run(balance);
    const TImportResult incomeImport = run(incomeJob(QStringLiteral("2013")));
    EXPECT_EQ(incomeImport.target.PriorFormatTag, std::optional<QString>(QStringLiteral("Old")));
    EXPECT_EQ(incomeImport.target.Format, 1);
    EXPECT_EQ(incomeImport.target.Template, QStringLiteral("db_lir_list2"));
    const auto tags = [] {
        const dataset::DataSet r =
            db().query(QStringLiteral("select TableType from CorpTable where CorpID = 9 and idate = '2013'"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.asString(i, 0).trimmed();
        return out;
    };
    EXPECT_EQ(tags(), QStringList{QStringLiteral("Old")});

    UndoImport(incomeImport.target);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2013'")), 0);
    EXPECT_EQ(tags(), QStringList{QStringLiteral("Old")});
    UndoImport(balanceImport.target);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_zich where fd_date = '2013'")), 0);
    EXPECT_TRUE(tags().isEmpty());
}

// 写数据 of 管理费用 and a January figure of 财务费用 on another desktop after a first import, done
// before 撤消 or while 撤消 waits for the table: 撤消 removes the rows nobody changed, leaves the
// changed ones and the rows the other program added, and names the changed ones; the year keeps
// its format.
TEST_P(StatementImportTest, UndoingAFirstImportLeavesWhatAnotherProgramWroteSince)
{
    const appserver::ConnectionSettings settings = m_db->settings();
    for (const bool racing : {false, true}) {
        const QString year = racing ? QStringLiteral("2010") : QStringLiteral("2009");
        SCOPED_TRACE(year.toStdString());
        const TImportResult imported = run(incomeJob(year));
        const statements::EntryRequest typed = entryOfOneAndAnAddedLine(year, QStringLiteral("414502"), QStringLiteral("96"));
        // Also a month the import did not write.
        const auto writeJanuary = [&](appserver::Database &Db) {
            Db.execute(QStringLiteral("update db_lir set fd_month1 = 1 where fd_date = ? and fd_name = '财务费用'"), {year});
        };
        TUndoResult undone;
        if (!racing) {
            std::unique_ptr<appserver::Database> other = otherProgram();
            statements::WriteStatementEntry(typed, *other);
            writeJanuary(*other);
            undone = UndoImport(imported.target);
        } else {
            // 撤消 starts while the other program holds the company and the table and waits for its
            // write.
            std::jthread undo;
            WaitingWriter waiting;
            {
                statements::StatementWrite held(db(), {QStringLiteral("9"), QStringLiteral("100001"), QString()},
                                                {QStringLiteral("db_lir")});
                undo = std::jthread([&] {
                    appserver::OpenOptions existing;
                    existing.createIfMissing = false;
                    std::unique_ptr<appserver::Database> own = appserver::Database::open(settings, existing);
                    waiting.watch(*own);
                    undone = UndoImport(*own, imported.target);
                    waiting.say();
                });
                waiting.awaitOn(db());
                statements::WriteStatementEntry(typed, db());
                writeJanuary(db());
                held.commit();
            }
            undo.join();
        }
        // The other program's figure stays; the import's other rows go.
        EXPECT_EQ(row("db_lir", year, QStringLiteral("管理费用")).value(3), QStringLiteral("96"));
        // The totals that followed 管理费用 in 写数据 are changed rows too: beside 其他项目, a line no item
        // took, they moved by the 6 typed.
        EXPECT_EQ(undone.ChangedRows, (QStringList{QStringLiteral("管理费用"), QStringLiteral("财务费用"),
                                                   QStringLiteral("二、营业利润"), QStringLiteral("三、利润总额"),
                                                   QStringLiteral("四、净利润")}));
        EXPECT_EQ(row("db_lir", year, QStringLiteral("二、营业利润")).value(3), QStringLiteral("203.5678"));
        EXPECT_TRUE(row("db_lir", year, QStringLiteral("一、营业收入")).isEmpty());
        EXPECT_TRUE(row("db_lir", year, QStringLiteral("其他项目")).isEmpty());
        EXPECT_TRUE(row("db_lir", year, QStringLiteral("利息支出")).isEmpty());
        EXPECT_GT(undone.AddedRows, 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year}),
                  undone.ChangedRows.size() + undone.AddedRows);
        EXPECT_EQ(doubledItems(year), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9 and idate = ? and TableType = 'New'"),
                        {year}),
                  1);
        EXPECT_EQ(UndoneText(imported.target, undone),
                  QStringLiteral("已撤消：“华信机械有限公司”") + year
                      + QStringLiteral("年的利润表的导入数据已删除，只保留导入之后被另一程序更改过的5行：“管理费用”、“财务费用”、"
                                       "“二、营业利润”、“三、利润总额”、“四、净利润”。另一程序在导入之后写入的%1行也已保留。")
                            .arg(undone.AddedRows));
    }
}

// A first import answered No forgets the company's pairs and its matching window remembers others:
// 撤消 puts the pairs back as they were, but for one another program changed since, which it names.
TEST_P(StatementImportTest, UndoingAFirstImportPutsTheRememberedPairsBack)
{
    const TImportResult first = run(incomeJob(QStringLiteral("2009")));
    QList<QPair<QString, QString>> window;
    for (const QString &item : first.UnmatchedItems)
        window.append({item, QString()});
    window[0].second = QStringLiteral("其他项目");
    ApplyManualMatches(first.target, window);
    const QStringList remembered = pairs();
    ASSERT_EQ(remembered.size(), first.UnmatchedItems.size());

    const TImportResult second = run(incomeJob(QStringLiteral("2010")), false);
    ASSERT_EQ(second.kind, TImportResult::Kind::Matching);
    EXPECT_TRUE(pairs().isEmpty());
    window[0].second.clear();
    window[4].second = QStringLiteral("其他项目");
    const TImportTarget matched = ApplyManualMatches(second.target, window);
    ASSERT_NE(pairs(), remembered);
    otherProgram()->execute(QStringLiteral("update Match set ExternalItem = '营业外收入合计' where InternalItem = ?"),
                            {window[4].first});

    const TUndoResult undone = UndoImport(matched);
    // The window's rows went with the import's: nothing of 2010 is left.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2010'")), 0);
    EXPECT_TRUE(undone.ChangedRows.isEmpty());
    EXPECT_EQ(undone.AddedRows, 0);
    EXPECT_EQ(undone.ChangedPairs, QStringList{window[4].first});
    QStringList expected = remembered;
    expected.replace(expected.indexOf(window[4].first + u'='), window[4].first + QStringLiteral("=营业外收入合计"));
    EXPECT_EQ(pairs(), expected);
    EXPECT_EQ(UndoneText(matched, undone),
              QStringLiteral("已撤消：“华信机械有限公司”2010年的利润表的导入数据已删除。记住的项目对应中，“") + window[4].first
                  + QStringLiteral("”在导入之后被另一程序更改过，没有恢复。"));
}

// Another desktop deletes the handed-over company after an import: DevUz's next 导入, its matching
// window's 导入 and its 撤消 write nothing and say that the company is gone.
TEST_P(StatementImportTest, ACompanyDeletedAfterTheHandOverGetsNothingWritten)
{
    const TImportResult first = run(incomeJob(QStringLiteral("2009")));
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    DeleteCompany({QStringLiteral("华信机械有限公司"), QStringLiteral("100001"), QStringLiteral("9")}, *otherProgram());
    ASSERT_EQ(count(QStringLiteral("select count(*) from db_lir")), 0);

    const struct {
        const char *step;
        std::function<void()> run;
    } steps[] = {
        {"导入", [] { run(incomeJob(QStringLiteral("2010"))); }},
        {"匹配", [&] { ApplyManualMatches(first.target, {{QStringLiteral("营业税金及附加"), QStringLiteral("其他项目")}}); }},
        {"撤消", [&] { UndoImport(first.target); }},
    };
    for (const auto &step : steps) {
        QString told;
        try {
            step.run();
        } catch (const ImportRefused &e) {
            told = e.text();
        }
        EXPECT_EQ(told, QStringLiteral("“华信机械有限公司”已被删除，本次没有写入任何数据。")) << step.step;
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir")), 0) << step.step;
        EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable")), 0) << step.step;
        EXPECT_EQ(count(QStringLiteral("select count(*) from Match")), 0) << step.step;
    }
}

// A delete of the company on another desktop while DevUz's 导入 or 撤消 is under way (held up, by a
// third program, inside its work): the later of the two waits for the earlier, both finish, and
// nothing of the company is left. Taken in opposite orders, the two met in a deadlock, or the
// delete left the import's CorpTable row behind.
TEST_P(StatementImportTest, ADeleteAtTheSameMomentAsAnImportOrAnUndoBothFinish)
{
    if (GetParam() != appserver::Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine lets one writer in at a time";
    const appserver::ConnectionSettings settings = m_db->settings();
    const auto open = [&] {
        appserver::OpenOptions existing;
        existing.createIfMissing = false;
        return appserver::Database::open(settings, existing);
    };
    const QString year = QStringLiteral("2012");
    TImportTarget imported;
    const struct {
        const char *step;
        const char *heldUp; // the table a third program holds, which the step reads inside its work
        std::function<void()> before;
        std::function<void(appserver::Database &Db)> run;
    } steps[] = {
        {"导入", "db_lir_list1", [] {},
         [&](appserver::Database &Db) { RunImport(Db, incomeJob(year), [](const QString &) { return false; }); }},
        {"撤消", "Match", [&] { imported = run(incomeJob(year)).target; },
         [&](appserver::Database &Db) { UndoImport(Db, imported); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        if (count(QStringLiteral("select count(*) from corp where id = 9")) == 0)
            InsertCompanyRecord(9, QStringLiteral("100001"), QStringLiteral("华信机械有限公司"));
        step.before();
        std::unique_ptr<appserver::Database> third = otherProgram();
        third->beginTransaction();
        third->execute(QStringLiteral("lock table ") + QString::fromLatin1(step.heldUp) + QStringLiteral(" in access exclusive mode"));
        QString writerTold, deleteTold;
        std::jthread writer([&] {
            try {
                step.run(*open());
                writerTold = QStringLiteral("done");
            } catch (const ImportRefused &e) {
                writerTold = e.text();
            } catch (const std::exception &e) {
                writerTold = QString::fromUtf8(e.what());
            }
        });
        const bool writerWaits = LockWaitsReach(db(), 1);
        std::jthread remover([&] {
            try {
                DeleteCompany({QStringLiteral("华信机械有限公司"), QStringLiteral("100001"), QStringLiteral("9")}, *open());
                deleteTold = QStringLiteral("done");
            } catch (const std::exception &e) {
                deleteTold = QString::fromUtf8(e.what());
            }
        });
        const bool bothWait = writerWaits && LockWaitsReach(db(), 2);
        third->commitTransaction();
        writer.join();
        remover.join();
        EXPECT_TRUE(bothWait) << "the delete never met the " << step.step << " under way";
        EXPECT_EQ(writerTold, QStringLiteral("done"));
        EXPECT_EQ(deleteTold, QStringLiteral("done"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_comcode = '100001'")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CorpTable where CorpID = 9")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from corp where id = 9")), 0);
    }
}

// 撤消 of a first import keeps the rows another program changed or added since and says so when it
// asks; the same sheet imported again then writes the rows the year lacks, not only the two values
// it finds, and its 撤消 takes those rows back.
TEST_P(StatementImportTest, ARepeatAfterAPartialUndoWritesTheRowsTheYearLacks)
{
    const QString year = QStringLiteral("2009");
    const TImportJob job = incomeJob(year);
    const TImportResult first = run(job);
    std::unique_ptr<appserver::Database> other = otherProgram();
    statements::WriteStatementEntry(entryOfOneAndAnAddedLine(year, QStringLiteral("414502"), QStringLiteral("96")), *other);
    const TUndoResult preview = PreviewUndo(first.target);
    // The totals that followed 管理费用 in 写数据 are changed rows too.
    ASSERT_EQ(preview.ChangedRows, (QStringList{QStringLiteral("管理费用"), QStringLiteral("二、营业利润"),
                                                QStringLiteral("三、利润总额"), QStringLiteral("四、净利润")}));
    ASSERT_GT(preview.AddedRows, 0);
    EXPECT_EQ(UndoQuestion(QStringLiteral("撤消最近一次导入："), first.target, preview),
              QStringLiteral("撤消最近一次导入：删除“华信机械有限公司”2009年的利润表的导入数据，保留导入之后被另一程序更改过的4行"
                             "（“管理费用”、“二、营业利润”、“三、利润总额”、“四、净利润”）和另一程序在导入之后写入的%1行？")
                  .arg(preview.AddedRows));
    EXPECT_EQ(UndoQuestion(QStringLiteral("撤消最近一次导入："), first.target, TUndoResult{}),
              QStringLiteral("撤消最近一次导入：删除“华信机械有限公司”2009年的利润表的全部导入数据？"));
    const TUndoResult undone = UndoImport(first.target);
    EXPECT_EQ(undone.ChangedRows, preview.ChangedRows);
    const int kept = count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year});
    ASSERT_EQ(kept, 4 + preview.AddedRows);

    const TImportResult again = run(job);
    EXPECT_EQ(again.kind, TImportResult::Kind::Repeated);
    // Every row of the sheet with its figure (销售费用 with the selling-expense row taken in).
    const QStringList names = ImportedRowNames(job.Grid, job.Type);
    for (qsizetype r = 0; r < names.size(); ++r) {
        const QStringList stored = row("db_lir", year, names[r]);
        ASSERT_FALSE(stored.isEmpty()) << names[r].toStdString();
        const double figure = SheetAmount(job.Grid[r][2]) / 10000 + (names[r] == u"销售费用" ? 5 : 0);
        EXPECT_EQ(stored.value(3), QString::number(std::round(figure * 1e6) / 1e6, 'g', 15)) << names[r].toStdString();
    }
    EXPECT_EQ(row("db_lir", year, QStringLiteral("一、营业收入")).value(0), QStringLiteral("401003"));
    EXPECT_EQ(row("db_lir", year, QStringLiteral("利息支出")), (QStringList{"450000", "1", "5", "null"}));
    EXPECT_EQ(doubledItems(year), 0);
    EXPECT_EQ(again.target.ImportedRows.size(),
              count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year}) - kept);
    EXPECT_GT(ChangedFigureCount(again.Replaced), 0); // 管理费用 back to the sheet's 90

    // Its 撤消: the written rows go, 管理费用 has the other program's figure again.
    EXPECT_TRUE(RestoreReplacedFigures(again.target, again.Replaced).ChangedRows.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year}), kept);
    EXPECT_EQ(row("db_lir", year, QStringLiteral("管理费用")).value(3), QStringLiteral("96"));
}

// A repeated import into the sample's 2012 changes 短期投资: the auxiliary 短期投资净额 the loader
// derived from it follows in the same import, so no later writer or report meets the old figure.
TEST_P(StatementImportTest, ARepeatedImportKeepsTheDerivedRowsOfItsItemsTrue)
{
    TImportJob job = sampleBalanceSheet2012();
    const auto shortTermNet = [] {
        return count(QStringLiteral("select count(*) from db_zich where fd_comcode = ? and fd_date = '2012' and "
                                    "fd_code = '111002' and fd_flag = 'A' and fd_year = ?"),
                     {FixtureCode, 470.0});
    };
    job.Grid = {{QStringLiteral("短期投资"), QStringLiteral("500")}};
    ASSERT_EQ(shortTermNet(), 0);
    EXPECT_EQ(run(job).kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(shortTermNet(), 1);
}

// The question before a repeat of the sample's 2012 balance sheet is worked out without writing:
// what it sends before asking does not grow with the rows the sheet changes, and it counts exactly
// the figures the import then changes (the totals and the derived net rows that follow among
// them): asked otherwise, the import would stop as if another program had written the year.
TEST_P(StatementImportTest, TheQuestionBeforeARepeatWritesNothingAndCountsWhatChanges)
{
    TImportJob job = sampleBalanceSheet2012();
    // The year's rows of a name of their own, each a figure higher than it holds.
    const dataset::DataSet named = db().query(
        QStringLiteral("select fd_name, max(coalesce(fd_year, 0)) from db_zich where fd_comcode = ? and fd_date = '2012' "
                       "and coalesce(fd_flag, '') <> 'A' group by fd_name having count(*) = 1 order by min(id)"),
        {FixtureCode});
    ASSERT_GT(named.rowCount(), 20);
    const QString before = exactRows("db_zich", "2012");
    QList<qint64> sent;
    for (const int rows : {2, named.rowCount()}) {
        SCOPED_TRACE(rows);
        job.Grid.clear();
        for (int r = 0; r < rows; ++r)
            job.Grid << QStringList{named.asString(r, 0), QString::number(named.asFloat(r, 1) + 7, 'f', 2)};
        // Another program writing the company holds its record until a second after the import
        // began: asking waits for no writer, writing does.
        std::atomic<bool> held{true};
        std::latch holding(1);
        const appserver::ConnectionSettings settings = m_db->settings();
        std::thread writer([&] {
            appserver::OpenOptions existing;
            existing.createIfMissing = false;
            const std::unique_ptr<appserver::Database> other = appserver::Database::open(settings, existing);
            other->beginTransaction();
            other->execute(QStringLiteral("update corp set CorpCode = CorpCode where id = ?"), {job.CorpId.toLongLong()});
            holding.count_down();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            held = false;
            other->commitTransaction();
        });
        holding.wait();
        const quint64 start = db().statementsSent();
        QString asked;
        bool askedWhileHeld = false;
        const TImportResult again = RunImport(job, {}, {}, [&](const QString &Question) {
            sent << qint64(db().statementsSent() - start);
            askedWhileHeld = held;
            asked = Question;
            return true;
        });
        writer.join();
        EXPECT_TRUE(askedWhileHeld);
        ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
        int counted = 0;
        for (const char *said : {"替换其中(\\d+)个", "另有(\\d+)个数值随之重新计算"})
            counted += QRegularExpression(QString::fromUtf8(said)).match(asked).captured(1).toInt();
        EXPECT_EQ(counted, ChangedFigureCount(again.Replaced)) << asked.toStdString();
        if (rows < named.rowCount()) {
            EXPECT_GT(counted, rows) << "the totals the sheet leaves out follow";
        }
        RestoreReplacedFigures(again.target, again.Replaced);
        ASSERT_EQ(exactRows("db_zich", "2012"), before);
    }
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], sent[1]);
}

// A balance sheet that gives 货币资金 and 存货 but not 流动资产合计: the totals follow its items in the
// step that writes them (the matching window's 导入, a first import replaying remembered pairs), a
// total the sheet gives keeps its figure, and 撤消 gives the year back as it was to the byte, also a
// total row another program wrote meanwhile, which the window's 导入 made follow.
TEST_P(StatementImportTest, TotalsTheSheetLeavesOutFollowItsItemsInAFirstImportAndUndoPutsThemBack)
{
    const auto sheet = [](const char *Stock, const char *Current = nullptr) {
        QList<QStringList> grid{{QStringLiteral("货币资金"), QStringLiteral("100")}, {QStringLiteral("存货"), QString::fromLatin1(Stock)}};
        if (Current)
            grid << QStringList{QStringLiteral("流动资产合计"), QString::fromLatin1(Current)};
        return grid;
    };
    const auto emptyPairs = [](const TImportResult &Import) {
        QList<QPair<QString, QString>> pairs;
        for (const QString &item : Import.UnmatchedItems)
            pairs.append({item, QString()});
        return pairs;
    };

    // 2012: the window pairs every item left with no row. Meanwhile another program wrote 资产总计.
    const TImportResult first = run(balanceJob(QStringLiteral("2012"), sheet("730")));
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(yearEnd("db_zich", "2012", "110100"), QStringLiteral("none")); // the window's 导入 comes first
    db().execute(QStringLiteral("insert into db_zich (fd_name, fd_date, fd_comcode, fd_code, fd_flag, fd_year) "
                                "values ('资产总计', '2012', '100001', '100100', '1', 500)"));
    const QString others = exactRows("db_zich", "2012", QStringLiteral(" and fd_code = '100100'"));
    const TImportTarget matched = ApplyManualMatches(first.target, emptyPairs(first));
    EXPECT_EQ(yearEnd("db_zich", "2012", "110100"), QStringLiteral("830"));
    EXPECT_EQ(yearEnd("db_zich", "2012", "100100"), QStringLiteral("830"));
    EXPECT_EQ(yearEnd("db_zich", "2012", "115001"), QStringLiteral("730"));
    const TUndoResult undone = UndoImport(matched);
    EXPECT_EQ(undone.AddedRows, 1);
    EXPECT_EQ(exactRows("db_zich", "2012"), others);

    // 2013: the sheet gives 流动资产合计 itself; it stays, 资产总计 follows it.
    const TImportResult given = run(balanceJob(QStringLiteral("2013"), sheet("730", "900")));
    ApplyManualMatches(given.target, emptyPairs(given));
    EXPECT_EQ(yearEnd("db_zich", "2013", "110100"), QStringLiteral("900"));
    EXPECT_EQ(yearEnd("db_zich", "2013", "100100"), QStringLiteral("900"));

    // 2014 replays the pairs remembered: the totals follow in the import itself; 撤消 leaves no row.
    const TImportResult replayed = run(balanceJob(QStringLiteral("2014"), sheet("650")), true);
    ASSERT_EQ(replayed.kind, TImportResult::Kind::Remembered);
    EXPECT_EQ(yearEnd("db_zich", "2014", "110100"), QStringLiteral("750"));
    EXPECT_EQ(yearEnd("db_zich", "2014", "100100"), QStringLiteral("750"));
    EXPECT_FALSE(UndoImport(replayed.target).keptAnything());
    EXPECT_EQ(exactRows("db_zich", "2014"), QString());
}

// A repeat that changes 存货 of a year whose 流动资产合计 the sheet does not give: the total and 资产总计
// follow, and 撤消 gives the year back to the byte, the totals' rows among them. So does the repeat
// after a partial 撤消 that kept a row another program changed, which writes the rows the year lacks.
TEST_P(StatementImportTest, TotalsTheSheetLeavesOutFollowARepeatAndUndoPutsThemBack)
{
    const QList<QStringList> full{{QStringLiteral("货币资金"), QStringLiteral("100")},
                                  {QStringLiteral("存货"), QStringLiteral("730")},
                                  {QStringLiteral("流动资产合计"), QStringLiteral("830")},
                                  {QStringLiteral("资产总计"), QStringLiteral("830")}};
    const TImportJob job = balanceJob(QStringLiteral("2013"), full);
    const TImportResult first = run(job);
    ApplyManualMatches(first.target, {});
    const QString before = exactRows("db_zich", "2013");

    TImportJob stock = balanceJob(QStringLiteral("2013"), full.mid(0, 2));
    stock.Grid[1][1] = QStringLiteral("850");
    const TImportResult repeat = RunImport(stock, {}, {}, [](const QString &) { return true; });
    ASSERT_EQ(repeat.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_zich", "2013", "115001"), QStringLiteral("850"));
    EXPECT_EQ(yearEnd("db_zich", "2013", "110100"), QStringLiteral("950"));
    EXPECT_EQ(yearEnd("db_zich", "2013", "100100"), QStringLiteral("950"));
    EXPECT_TRUE(RestoreReplacedFigures(repeat.target, repeat.Replaced).ChangedRows.isEmpty());
    EXPECT_EQ(exactRows("db_zich", "2013"), before);

    // Another program changes 存货 to 800 with its totals; 撤消 keeps those rows; the repeat of the
    // sheet without its totals writes the rows the year lacks and the kept totals follow.
    const TImportResult year2014 = run(balanceJob(QStringLiteral("2014"), full));
    const TImportTarget target2014 = ApplyManualMatches(year2014.target, {});
    std::unique_ptr<appserver::Database> other = otherProgram();
    for (const auto &[code, figure] : {std::pair{"115001", 800}, std::pair{"110100", 900}, std::pair{"100100", 900}})
        other->execute(QStringLiteral("update db_zich set fd_year = ? where fd_date = '2014' and fd_code = ?"),
                       {figure, QString::fromLatin1(code)});
    EXPECT_EQ(UndoImport(target2014).ChangedRows.size(), 3);
    const QString kept = rowsInOrder("db_zich", "2014");
    const TImportResult again =
        RunImport(balanceJob(QStringLiteral("2014"), full.mid(0, 2)), {}, {}, [](const QString &) { return true; });
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_zich", "2014", "111001"), QStringLiteral("100"));
    EXPECT_EQ(yearEnd("db_zich", "2014", "115001"), QStringLiteral("730"));
    EXPECT_EQ(yearEnd("db_zich", "2014", "110100"), QStringLiteral("830"));
    EXPECT_EQ(yearEnd("db_zich", "2014", "100100"), QStringLiteral("830"));
    // 货币资金 went above the kept rows, as the sheet prints it.
    EXPECT_EQ(db().query(QStringLiteral("select fd_name from db_zich where fd_comcode = '100001' and fd_date = '2014' "
                                        "order by id"))
                  .asString(0, 0),
              QStringLiteral("货币资金"));
    RestoreReplacedFigures(again.target, again.Replaced);
    EXPECT_EQ(rowsInOrder("db_zich", "2014"), kept);
}

// A total the sheet leaves out is computed only from complete rows: never over an item read without
// a number (error values, a text), over an opening cash balance the year does not hold, or beside a
// row with a number that no item took; a row with the item's own name is that item. The notes name
// each total left so. A repeat that changes 货币资金 beside an 应收账款 read without a number (which
// keeps its 50) makes the totals up of the figures the items hold, 550, as the question says: the
// item and its totals agree; 撤消 gives the year back to the byte.
TEST_P(StatementImportTest, ATotalIsComputedOnlyFromCompleteRows)
{
    // The first import, through the matching window with every item left to an empty row.
    const auto import = [this](const QString &Year, int Type, const QList<QStringList> &Grid) {
        TImportJob job = balanceJob(Year, Grid);
        job.Type = Type;
        const TImportResult first = run(job, true);
        return first.kind == TImportResult::Kind::Matching ? matchNone(first) : first.target;
    };
    const auto cell = [](const char *Name, const char *Figure) {
        return QStringList{QString::fromUtf8(Name), QString::fromUtf8(Figure)};
    };
    const struct {
        const char *year;
        int type;
        QList<QStringList> grid;
        QList<std::pair<const char *, const char *>> yearEnds; // item code, figure ("null": none)
        QStringList uncomputed;
    } cases[] = {
        {"2013", 0, {cell("货币资金", "#DIV/0!"), cell("应收账款", "#N/A"), cell("存货", "30")},
         {{"115001", "30"}, {"110100", "null"}, {"100100", "null"}},
         {QStringLiteral("流动资产合计（货币资金、应收账款没有数值）"), QStringLiteral("资产总计（流动资产合计没有计算）")}},
        {"2014", 0, {cell("货币资金", "100"), cell("存货", "1200"), cell("其他", "15")},
         {{"110100", "null"}, {"100100", "null"}},
         {QStringLiteral("流动资产合计、资产总计（表中“其他”没有对应的项目）")}},
        {"2015", 0, {cell("货币资金", "1000"), cell("存货", "3515"), cell("资产总计", "4530")},
         {{"100100", "4530"}, {"110100", "4515"}},
         {}},
        {"2016", 2, {cell("经营活动产生的现金流量净额", "50")},
         {{"600100", "50"}, {"600102", "null"}},
         {QStringLiteral("期末现金及现金等价物余额（期初现金及现金等价物余额表中没有给出）")}},
        {"2017", 2, {cell("经营活动产生的现金流量净额", "50"), cell("期初现金及现金等价物余额", "1150")},
         {{"600100", "50"}, {"600102", "1200"}},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const QString year = QString::fromLatin1(c.year);
        const TImportTarget imported = import(year, c.type, c.grid);
        for (const auto &[code, figure] : c.yearEnds)
            EXPECT_EQ(yearEnd(StatementTableOf(c.type), year, QString::fromLatin1(code)), QString::fromUtf8(figure)) << code;
        EXPECT_EQ(imported.Notes.UncomputedTotals, c.uncomputed);
    }

    import(QStringLiteral("2018"), 0, {cell("货币资金", "100"), cell("应收账款", "50"), cell("存货", "300")});
    ASSERT_EQ(yearEnd("db_zich", "2018", "110100"), QStringLiteral("450"));
    const QString before = exactRows("db_zich", "2018");
    QString asked;
    const TImportResult repeat =
        RunImport(balanceJob(QStringLiteral("2018"), {cell("货币资金", "200"), cell("应收账款", "见附注"), cell("存货", "300")}),
                  {}, {}, [&asked](const QString &Question) {
                      asked = Question;
                      return true;
                  });
    ASSERT_EQ(repeat.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_zich", "2018", "111001"), QStringLiteral("200"));
    EXPECT_EQ(yearEnd("db_zich", "2018", "113001"), QStringLiteral("50"));
    EXPECT_EQ(yearEnd("db_zich", "2018", "110100"), QStringLiteral("550"));
    EXPECT_EQ(yearEnd("db_zich", "2018", "100100"), QStringLiteral("550"));
    EXPECT_EQ(asked, QStringLiteral("“华信机械有限公司”2018年的资产负债表已有数据，本次导入将替换其中1个不同的数值（货币资金）。"
                                    "另有2个数值随之重新计算（流动资产合计、资产总计）。\r是否替换？"));
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), repeat.target.Notes),
              QStringLiteral("数据成功导入！！\n以下行的单元格没有数字，没有作为数据导入：应收账款（年终）。"
                             "\n以下项目表中没有给出，已由系统按相关项目算出：资产总计、流动资产合计。"));
    EXPECT_EQ(ChangedFigureCount(repeat.Replaced), 3);
    EXPECT_TRUE(RestoreReplacedFigures(repeat.target, repeat.Replaced).ChangedRows.isEmpty());
    EXPECT_EQ(exactRows("db_zich", "2018"), before);
}

// A total is made only of totals that have a figure: a repeat that changes 固定资产 makes 资产总计 of
// 流动资产合计 as well, which the first import left without one (a row no item took stood in a sheet
// printing no total, which the user deleted since), and writes that too, rather than store 700 beside a
// 流动资产合计 of none. The question counts it.
TEST_P(StatementImportTest, ATotalIsMadeOnlyOfTotalsThatHaveAFigure)
{
    QList<QStringList> grid{{QStringLiteral("货币资金"), QStringLiteral("100")},
                            {QStringLiteral("固定资产"), QStringLiteral("500")},
                            {QStringLiteral("其他"), QStringLiteral("15")}};
    matchNone(run(balanceJob(QStringLiteral("2019"), grid)));
    ASSERT_EQ(yearEnd("db_zich", "2019", "110100"), QStringLiteral("null"));
    ASSERT_EQ(yearEnd("db_zich", "2019", "100100"), QStringLiteral("null"));

    db().execute(QStringLiteral("delete from db_zich where fd_date = '2019' and fd_name = '其他'"));
    grid.removeLast();
    grid[1][1] = QStringLiteral("600");
    QString asked;
    const TImportResult again = RunImport(balanceJob(QStringLiteral("2019"), grid), {}, {}, [&asked](const QString &Question) {
        asked = Question;
        return true;
    });
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_zich", "2019", "110100"), QStringLiteral("100"));
    EXPECT_EQ(yearEnd("db_zich", "2019", "120100"), QStringLiteral("600"));
    EXPECT_EQ(yearEnd("db_zich", "2019", "100100"), QStringLiteral("700"));
    EXPECT_TRUE(asked.contains(QStringLiteral("另有3个数值随之重新计算（流动资产合计、非流动资产合计、资产总计）"))) << asked.toStdString();
}

// A first import makes a total the sheet leaves empty of its items and the company's own lines standing
// in it: 加：其他收益（自编） 11 above an empty 营业利润 makes it 420, not the items' 409, as the sheet's
// 利润总额 423 needs (423 − 5 + 2). A report then reads 营业利润率 21.00 %.
TEST_P(StatementImportTest, AFirstImportMakesAnEmptyTotalOfItsItemsAndTheLinesStandingInIt)
{
    TImportJob job = balanceJob(QStringLiteral("2025"),
                                {{QStringLiteral("一、营业收入"), QStringLiteral("2000")},
                                 {QStringLiteral("减：营业成本"), QStringLiteral("1591")},
                                 {QStringLiteral("加：其他收益（自编）"), QStringLiteral("11")},
                                 {QStringLiteral("二、营业利润"), QString()},
                                 {QStringLiteral("加：营业外收入"), QStringLiteral("5")},
                                 {QStringLiteral("减：营业外支出"), QStringLiteral("2")},
                                 {QStringLiteral("三、利润总额"), QStringLiteral("423")},
                                 {QStringLiteral("减：所得税费用"), QStringLiteral("105")},
                                 {QStringLiteral("四、净利润"), QStringLiteral("318")}});
    job.Type = 1;
    const TImportResult first = run(job);
    if (first.kind == TImportResult::Kind::Matching)
        matchNone(first);
    EXPECT_EQ(yearEnd(QStringLiteral("db_lir"), QStringLiteral("2025"), QStringLiteral("420100")), QStringLiteral("420"));
    EXPECT_EQ(yearEnd(QStringLiteral("db_lir"), QStringLiteral("2025"), QStringLiteral("430100")), QStringLiteral("423"));
    EXPECT_EQ(yearEnd(QStringLiteral("db_lir"), QStringLiteral("2025"), QStringLiteral("440100")), QStringLiteral("318"));
}

// An income statement with a company's own line 自编收益 5 inside the totals it gives: a repeat that
// gives 销售费用 10 more and leaves the totals out moves each by exactly that (305 → 295), neither made
// of the coded items alone nor left without a figure, and the question counts them. A repeat that
// gives the own line another figure (5 → 6) moves the totals that hold it by that too (296), and says
// they were moved, not made of their items.
TEST_P(StatementImportTest, BesideALineNoItemTakesARepeatMovesTheTotalsByTheChange)
{
    const auto grid = [](const char *Selling, const char *Own, bool Totals) {
        QList<QStringList> lines{{QStringLiteral("一、营业收入"), QStringLiteral("1000")},
                                 {QStringLiteral("减：营业成本"), QStringLiteral("600")},
                                 {QStringLiteral("销售费用"), QString::fromLatin1(Selling)},
                                 {QStringLiteral("自编收益"), QString::fromLatin1(Own)}};
        if (Totals)
            for (const char *total : {"二、营业利润", "三、利润总额", "四、净利润"})
                lines.append({QString::fromUtf8(total), QStringLiteral("305")});
        return lines;
    };
    const auto totals = [] {
        QStringList out;
        for (const char *code : {"420100", "430100", "440100"})
            out << yearEnd(QStringLiteral("db_lir"), QStringLiteral("2020"), QString::fromLatin1(code));
        return out;
    };
    TImportJob job = balanceJob(QStringLiteral("2020"), grid("100", "5", true));
    job.Type = 1;
    const TImportResult first = run(job);
    if (first.kind == TImportResult::Kind::Matching)
        matchNone(first);
    ASSERT_EQ(totals(), QStringList(3, QStringLiteral("305")));

    QString asked;
    const auto answer = [&asked](const QString &Question) {
        asked = Question;
        return true;
    };
    job.Grid = grid("110", "5", false);
    const TImportResult again = RunImport(job, {}, {}, answer);
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(totals(), QStringList(3, QStringLiteral("295")));
    EXPECT_TRUE(asked.contains(QStringLiteral("另有3个数值随之重新计算（二、营业利润、三、利润总额、四、净利润）"))) << asked.toStdString();

    job.Grid = grid("110", "6", false);
    const TImportResult changed = RunImport(job, {}, {}, answer);
    ASSERT_EQ(changed.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(totals(), QStringList(3, QStringLiteral("296")));
    EXPECT_EQ(changed.target.Notes.ClearedTotals, QStringList{});
    EXPECT_EQ(changed.target.Notes.CarriedTotals,
              (QStringList{QStringLiteral("营业利润"), QStringLiteral("利润总额"), QStringLiteral("净利润")}));
    EXPECT_TRUE(changed.target.Notes.ComputedTotals.isEmpty()) << changed.target.Notes.ComputedTotals.join(u',').toStdString();
    EXPECT_TRUE(ClosingMessage(QStringLiteral("数据成功导入！！"), changed.target.Notes)
                    .contains(QStringLiteral("以下合计数表中没有给出，已按其项目的变动调整：营业利润、利润总额、净利润。")));
}

// A sheet naming a row twice, imported and then again with every figure 1,000 higher: the k-th row
// of the name takes the k-th row of the year, the question counts every figure, and 撤消 gives the
// year back to the byte. A small sheet (rows 10 and 11 both 重复项) and a large one (every name twice,
// updated by the server many rows to a statement).
TEST_P(StatementImportTest, RowsOfOneNameArePairedInTheirOrder)
{
    const struct {
        const char *year;
        int rows;
        std::function<QString(int Row)> name;
    } sheets[] = {
        // The repeated name holds what a chained .arg would take for its own markers.
        {"2013", 20, [](int Row) { return Row == 10 || Row == 11 ? QStringLiteral("卯%s%n%x%1%2") : QStringLiteral("项目%1").arg(Row); }},
        {"2014", 600, [](int Row) { return QStringLiteral("项目%1").arg((Row + 1) / 2); }},
    };
    for (const auto &sheet : sheets) {
        const QString year = QString::fromLatin1(sheet.year);
        SCOPED_TRACE(year.toStdString());
        QList<QStringList> grid;
        for (int r = 1; r <= sheet.rows; ++r)
            grid << QStringList{sheet.name(r), QString::number(1000 + r)};
        ASSERT_NE(run(balanceJob(year, grid)).kind, TImportResult::Kind::Repeated);
        const QString before = exactRows("db_zich", year);
        QList<QStringList> higher = grid;
        for (QStringList &row : higher)
            row[1] = QString::number(row[1].toInt() + 1000);
        QStringList asked;
        const TImportResult again = RunImport(balanceJob(year, higher), {}, {}, [&](const QString &Question) {
            asked << Question;
            return true;
        });
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(QStringLiteral("“华信机械有限公司”") + year
                                        + QStringLiteral("年的资产负债表已有数据，本次导入将替换其中%1个不同的数值（").arg(sheet.rows)))
            << asked[0].toStdString();
        const dataset::DataSet stored = db().query(
            QStringLiteral("select fd_year from db_zich where fd_comcode = '100001' and fd_date = ? order by id"), {year});
        QList<double> figures, expected;
        for (int r = 0; r < stored.rowCount(); ++r)
            figures << stored.asFloat(r, 0);
        for (int r = 0; r < sheet.rows; ++r)
            expected << 2001 + r;
        EXPECT_EQ(figures, expected);
        EXPECT_TRUE(again.target.Notes.UnpairedRows.isEmpty());
        RestoreReplacedFigures(again.target, again.Replaced);
        EXPECT_EQ(exactRows("db_zich", year), before);
    }

    // A third row of that name in the sheet: its rows cannot be paired with the year's two; the
    // question names them and none is written, the others are.
    QList<QStringList> three;
    for (int r = 1; r <= 20; ++r)
        three << QStringList{sheets[0].name(r), QString::number(3000 + r)};
    three << QStringList{QStringLiteral("卯%s%n%x%1%2"), QStringLiteral("9999")};
    QStringList asked;
    const TImportResult unpaired = RunImport(balanceJob(QStringLiteral("2013"), three), {}, {}, [&](const QString &Question) {
        asked << Question;
        return true;
    });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("“华信机械有限公司”2013年的资产负债表已有数据，本次导入将替换其中18个不同的数值（项目1、项目2、"
                                       "项目3、项目4、项目5等18项）。以下名称在表中与该年的行数不同，无法逐行对应，这些行都不写入："
                                       "卯%s%n%x%1%2（表中3行，该年2行）。\r是否替换？"));
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), unpaired.target.Notes),
              QStringLiteral("部分数据没有导入，表中其余的数据已成功导入。\n以下名称在表中与该年的行数不同，无法逐行对应，"
                             "这些行都没有导入：卯%s%n%x%1%2（表中3行，该年2行）。"));
    const dataset::DataSet stored = db().query(
        QStringLiteral("select fd_name, fd_year from db_zich where fd_comcode = '100001' and fd_date = '2013' order by id"));
    ASSERT_EQ(stored.rowCount(), 20);
    for (int r = 0; r < 20; ++r)
        EXPECT_DOUBLE_EQ(stored.asFloat(r, 1), stored.asString(r, 0) == u"卯%s%n%x%1%2" ? 1001 + r : 3001 + r) << "row " << r + 1;
}

// A repeat of a sheet with many rows no item takes: every total over them is left for one reason,
// said once, which names the first few rows and how many there are; a row is named once however
// many totals and periods it leaves without a figure.
TEST_P(StatementImportTest, ARepeatOfManyRowsNoItemTakesNamesEachRowOnce)
{
    QList<QStringList> grid{{QStringLiteral("货币资金"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
                            {QStringLiteral("短期借款"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}};
    for (int r = 0; r < 40; ++r)
        grid.append({QStringLiteral("自编项目%1").arg(r, 2, 10, QLatin1Char('0')), QStringLiteral("5"), QStringLiteral("5"),
                     QStringLiteral("5")});
    TImportJob job = balanceJob(QStringLiteral("2012"), grid);
    tickAt({0, 1, 18}, job.Periods);
    const TImportResult first = run(job);
    if (first.kind == TImportResult::Kind::Matching)
        matchNone(first);
    for (QStringList &row : job.Grid)
        row[1] = QStringLiteral("7");
    const TImportResult again = RunImport(job, {}, {}, [](const QString &) { return true; });
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    const QString said = ClosingMessage(QStringLiteral("数据成功导入！！"), again.target.Notes);
    ASSERT_EQ(again.target.Notes.UncomputedTotals.size(), 1) << said.toStdString();
    EXPECT_TRUE(again.target.Notes.UncomputedTotals.first().endsWith(
        QStringLiteral("（表中“自编项目00”、“自编项目01”、“自编项目02”、“自编项目03”、“自编项目04”等40项没有对应的项目）")))
        << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("自编项目00")), 1) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("自编项目05")));
}

// A sheet with two rows named 其他: the matching window lists both, the row chosen is the row paired
// (其他非流动资产 takes the second one's 25 / 24 / 23, not the first one's 15 / 16 / 17), Match keeps
// which row it was, and a replay, a repeat and a copy under a second item follow that row. A replay
// whose sheet lacks the row refuses the pair and says so; a pair stored without its row (an older
// one) takes the first.
TEST_P(StatementImportTest, TheRowOfANameChosenIsTheRowPairedRememberedAndReplayed)
{
    const auto job = [](const QString &Year, const QStringList &Second) {
        QList<QStringList> grid{{QStringLiteral("货币资金"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")},
                                {QStringLiteral("其他"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17")},
                                {QStringLiteral("固定资产"), QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200")}};
        if (!Second.isEmpty())
            grid << QStringList{QStringLiteral("其他")} + Second;
        TImportJob out = balanceJob(Year, grid);
        tickAt({2, 5, 18}, out.Periods);
        return out;
    };
    // 3月, 6月 and 年终 of the year's row of an item, or "none".
    const auto figures = [](const QString &Year, const QString &Code) {
        const dataset::DataSet r = db().query(QStringLiteral("select fd_month3, fd_month6, fd_year from db_zich where "
                                                             "fd_comcode = '100001' and fd_date = ? and fd_code = ?"),
                                              {Year, Code});
        if (r.rowCount() != 1)
            return QStringLiteral("%1 rows").arg(r.rowCount());
        QStringList out;
        for (int c = 0; c < 3; ++c)
            out << QString::number(r.asFloat(0, c));
        return out.join(u'/');
    };
    const QString first = QStringLiteral("15/16/17");
    const QString second = QStringLiteral("25/24/23");
    const QStringList secondRow{QStringLiteral("25"), QStringLiteral("24"), QStringLiteral("23")};

    const TImportResult imported = run(job(QStringLiteral("2012"), secondRow));
    ASSERT_EQ(imported.kind, TImportResult::Kind::Matching);
    ASSERT_EQ(imported.UnmatchedRowNames, (QStringList{QString(), QStringLiteral("其他"), QStringLiteral("其他")}));
    EXPECT_EQ(imported.UnmatchedRowLines, (QList<int>{0, 1, 2}));
    // 长期待摊费用 on the second row too, which stands for 其他非流动资产 by then: a copy of it.
    ApplyManualMatches(imported.target,
                       {{QStringLiteral("其他流动资产"), QStringLiteral("其他")},
                        {QStringLiteral("其他非流动资产"), QStringLiteral("其他")},
                        {QStringLiteral("长期待摊费用"), QStringLiteral("其他")}},
                       {1, 2, 2});
    EXPECT_EQ(figures("2012", "118001"), first);
    EXPECT_EQ(figures("2012", "148001"), second);
    EXPECT_EQ(figures("2012", "146003"), second);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match where ExternalItem = '其他' and ExternalLine = 2")), 2);

    // Replayed on another year, and a repeat of it with new figures in the second row.
    EXPECT_EQ(run(job(QStringLiteral("2013"), secondRow), true).kind, TImportResult::Kind::Remembered);
    EXPECT_EQ(figures("2013", "118001"), first);
    EXPECT_EQ(figures("2013", "148001"), second);
    EXPECT_EQ(figures("2013", "146003"), second);
    const TImportResult repeated =
        RunImport(job(QStringLiteral("2013"), {QStringLiteral("35"), QStringLiteral("34"), QStringLiteral("33")}), {}, {},
                  [](const QString &) { return true; });
    EXPECT_EQ(repeated.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(figures("2013", "118001"), first);
    EXPECT_EQ(figures("2013", "148001"), QStringLiteral("35/34/33"));
    EXPECT_EQ(figures("2013", "146003"), QStringLiteral("35/34/33"));

    // A sheet with one 其他: the pairs of the second row are refused, not given the first row.
    const TImportResult one = run(job(QStringLiteral("2014"), {}), true);
    EXPECT_EQ(figures("2014", "118001"), first);
    EXPECT_EQ(figures("2014", "148001"), QStringLiteral("0 rows"));
    EXPECT_EQ(figures("2014", "146003"), QStringLiteral("0 rows"));
    QStringList refused = one.target.Notes.RefusedPairs;
    refused.sort();
    EXPECT_EQ(refused, (QStringList{QStringLiteral("其他非流动资产（其他，第2行）"), QStringLiteral("长期待摊费用（其他，第2行）")}));
    EXPECT_TRUE(ClosingMessage(QStringLiteral("数据成功导入！！"), one.target.Notes)
                    .contains(QStringLiteral("\n以下记住的项目对应在表中找不到所对应的行，这些项目没有导入：")));

    // The database upgraded from the previous version, whose pairs do not say which row of a name
    // they were: none is guessed where the sheet has two rows of its name. A repeat updates the rows
    // it pairs by name and leaves the copy under 长期待摊费用, naming it.
    m_db->rewindAndRestart(19);
    ASSERT_EQ(count(QStringLiteral("select count(*) from Match where ExternalLine is null")), 3);
    const TImportResult upgraded =
        RunImport(job(QStringLiteral("2013"), {QStringLiteral("45"), QStringLiteral("44"), QStringLiteral("43")}), {}, {},
                  [](const QString &) { return true; });
    EXPECT_EQ(figures("2013", "118001"), first);
    EXPECT_EQ(figures("2013", "148001"), QStringLiteral("45/44/43"));
    EXPECT_EQ(figures("2013", "146003"), QStringLiteral("35/34/33"));
    EXPECT_EQ(upgraded.target.Notes.RefusedPairs,
              QStringList{QStringLiteral("长期待摊费用（其他：表中有2行，没有记下是其中哪一行）")});

    // A first import lists their items in the matching window with both rows, and stores nothing
    // under them until the window pairs them.
    const TImportResult unsure = run(job(QStringLiteral("2015"), secondRow), true);
    ASSERT_EQ(unsure.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(unsure.UnmatchedItems, (QStringList{QStringLiteral("其他流动资产"), QStringLiteral("长期待摊费用"),
                                                  QStringLiteral("其他非流动资产")}));
    EXPECT_EQ(unsure.UnmatchedRowNames, (QStringList{QString(), QStringLiteral("其他"), QStringLiteral("其他")}));
    EXPECT_EQ(unsure.UnmatchedRowLines, (QList<int>{0, 1, 2}));
    for (const char *code : {"118001", "148001", "146003"})
        EXPECT_EQ(figures("2015", QString::fromLatin1(code)), QStringLiteral("0 rows")) << code;
    const TImportTarget paired = ApplyManualMatches(unsure.target,
                                                    {{QStringLiteral("其他流动资产"), QStringLiteral("其他")},
                                                     {QStringLiteral("长期待摊费用"), QStringLiteral("其他")},
                                                     {QStringLiteral("其他非流动资产"), QStringLiteral("其他")}},
                                                    {1, 2, 2});
    EXPECT_EQ(figures("2015", "118001"), first);
    EXPECT_EQ(figures("2015", "148001"), second);
    EXPECT_EQ(figures("2015", "146003"), second);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match where ExternalLine is null")), 0);
    // 撤消 puts the pairs back as they were, still without their rows.
    UndoImport(paired);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Match where ExternalLine is null")), 3);

    // With one row of the name in the sheet, that row is the pairs'.
    EXPECT_EQ(run(job(QStringLiteral("2016"), {}), true).kind, TImportResult::Kind::Remembered);
    for (const char *code : {"118001", "148001", "146003"})
        EXPECT_EQ(figures("2016", QString::fromLatin1(code)), first) << code;
}

// 数据修改 gives a coded row the template's name (in every year); a repeat of the same sheet still
// pairs the sheet's row with the item's row: the coded rows get the new figures (which the reports
// read), and no uncoded row is added beside them.
TEST_P(StatementImportTest, ARowRenamedByDataModificationIsStillItsItem)
{
    TImportJob job = incomeJob(QStringLiteral("2012"));
    job.Unit = 2;
    job.Interest.clear();
    tickAt({18}, job.Periods);
    job.Grid = {{QStringLiteral("一、营业收入"), QStringLiteral("3000")},
                {QStringLiteral("减：营业成本"), QStringLiteral("655")},
                {QStringLiteral("三、利润总额"), QStringLiteral("2345.04")},
                {QStringLiteral("减：所得税费用（税率25%）"), QStringLiteral("586.26")},
                {QStringLiteral("四、净利润"), QStringLiteral("1758.78")},
                {QStringLiteral("五、每股收益"), QStringLiteral("0.89")}};
    const TImportResult first = run(job);
    if (first.kind == TImportResult::Kind::Matching)
        matchNone(first);
    ASSERT_EQ(yearEnd("db_lir", "2012", "431501"), QStringLiteral("586.26"));
    ASSERT_EQ(yearEnd("db_lir", "2012", "460100"), QStringLiteral("0.89"));
    for (const auto &[code, was, name] : {std::tuple{"431501", "减：所得税费用（税率25%）", "所得税费用"},
                                          std::tuple{"460100", "五、每股收益", "每股收益"}}) {
        const statements::ModificationKey key{QStringLiteral("db_lir"), QStringLiteral("100001"), QString::fromLatin1(code),
                                              QString(), QString::fromUtf8(was), QStringLiteral("2012"),
                                              QStringLiteral("9"), QStringLiteral("华信机械有限公司")};
        const statements::ModificationRow loaded = statements::LoadModificationRow(key, key.companyCode, QStringLiteral("万元"));
        statements::ModificationKey renamed = key;
        renamed.name = QString::fromUtf8(name);
        EXPECT_TRUE(statements::SaveModification(renamed, key.companyCode, loaded, loaded.texts, QStringLiteral("万元")).renamed);
    }
    const int rows = count(QStringLiteral("select count(*) from db_lir where fd_date = '2012'"));

    job.Grid[3][1] = QStringLiteral("586.25");
    job.Grid[5][1] = QStringLiteral("0.88");
    QStringList asked;
    const TImportResult again = RunImport(job, {}, {}, [&](const QString &Question) {
        asked << Question;
        return true;
    });
    ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("替换其中2个不同的数值（所得税费用、每股收益）"))) << asked[0].toStdString();
    EXPECT_EQ(yearEnd("db_lir", "2012", "431501"), QStringLiteral("586.25"));
    EXPECT_EQ(yearEnd("db_lir", "2012", "460100"), QStringLiteral("0.88"));
    EXPECT_TRUE(again.target.ImportedRows.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2012' and fd_name in (?, ?)"),
                    {job.Grid[3][0], job.Grid[5][0]}),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2012'")), rows);
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), again.target.Notes), QStringLiteral("数据成功导入！！"));
}

// A total whose cell holds no number (营业利润 a formula saved without its value) is no figure: it
// follows its items as an absent total does, with 利润总额 and 净利润 after it, on a first import
// (its matching window, or the pairs replayed) and on a repeat; the closing message names the row
// read without a number and the totals the system made.
TEST_P(StatementImportTest, ATotalWithoutANumberFollowsItsItems)
{
    const auto sheet = [](const char *Year, const char *Revenue, const char *Profit) {
        TImportJob job = incomeJob(QString::fromLatin1(Year));
        job.Unit = 2;
        job.Interest.clear();
        tickAt({18}, job.Periods);
        job.Grid = {{QStringLiteral("一、营业收入"), QString::fromLatin1(Revenue)},
                    {QStringLiteral("减：营业成本"), QStringLiteral("60")},
                    {QStringLiteral("二、营业利润"), QString::fromLatin1(Profit)}};
        return job;
    };
    const auto profits = [](const char *Year) {
        return QStringList{yearEnd("db_lir", Year, "420100"), yearEnd("db_lir", Year, "430100"),
                           yearEnd("db_lir", Year, "440100")};
    };
    const QStringList withoutNumber{QStringLiteral("二、营业利润（年终）")};

    // 2012 through the matching window, every item left without a row.
    const TImportResult first = run(sheet("2012", "100", ""));
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    EXPECT_EQ(first.target.Notes.RowsWithoutNumber, withoutNumber);
    const TImportTarget matched = matchNone(first);
    EXPECT_EQ(profits("2012"), (QStringList{"40", "40", "40"}));
    for (const char *total : {"营业利润", "利润总额", "净利润"})
        EXPECT_TRUE(matched.Notes.ComputedTotals.contains(QString::fromUtf8(total))) << total;
    EXPECT_EQ(ClosingMessage(QStringLiteral("数据成功导入！！"), matched.Notes),
              QStringLiteral("数据成功导入！！\n以下行的单元格没有数字，没有作为数据导入：二、营业利润（年终）。\n"
                             "以下项目表中没有给出，已由系统按相关项目算出：")
                  + matched.Notes.ComputedTotals.join(u'、') + u'。');

    // 2013 replays the pairs: the totals follow in the import itself; an empty cell reads the same.
    const TImportResult replayed = run(sheet("2013", "100", "  "), true);
    ASSERT_EQ(replayed.kind, TImportResult::Kind::Remembered);
    EXPECT_EQ(profits("2013"), (QStringList{"40", "40", "40"}));
    EXPECT_EQ(replayed.target.Notes.RowsWithoutNumber, withoutNumber);
    EXPECT_TRUE(replayed.target.Notes.ComputedTotals.contains(QStringLiteral("营业利润")));

    // 2013 again with 营业收入 120: the stored 营业利润 is no figure the sheet gives, it follows.
    const auto yes = [](const QString &) { return true; };
    const TImportResult repeated = RunImport(sheet("2013", "120", ""), {}, {}, yes);
    ASSERT_EQ(repeated.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(profits("2013"), (QStringList{"60", "60", "60"}));
    EXPECT_EQ(repeated.target.Notes.RowsWithoutNumber, withoutNumber);
    EXPECT_TRUE(repeated.target.Notes.ComputedTotals.contains(QStringLiteral("利润总额")));
    // A number given keeps its figure.
    RunImport(sheet("2013", "120", "55"), {}, {}, yes);
    EXPECT_EQ(profits("2013"), (QStringList{"55", "55", "55"}));
}

// A repeat chosen in the old format for a year kept in the new one asks first, naming both: No
// writes nothing, Yes (and a caller that asks nothing) imports in the year's format, whose tag
// stays and whose totals follow by its own rules; no total of the old format is made.
TEST_P(StatementImportTest, AYearKeptInTheOtherFormatIsImportedInItsOwn)
{
    matchNone(run(incomeJob(QStringLiteral("2012"))));
    const QString before = exactRows("db_lir", "2012");
    const auto tag = [] {
        return db().query(QStringLiteral("select TableType from CorpTable where CorpID = 9 and idate = '2012'")).asString(0, 0).trimmed();
    };
    ASSERT_EQ(tag(), QStringLiteral("New"));

    TImportJob old = incomeJob(QStringLiteral("2012"));
    old.Format = 1;
    old.Grid[0][2] = QStringLiteral("22,222,222");
    QStringList asked;
    const auto answer = [&](bool Yes) {
        return [&asked, Yes](const QString &Question) {
            asked << Question;
            return Yes;
        };
    };
    EXPECT_EQ(RunImport(old, {}, {}, {}, answer(false)).kind, TImportResult::Kind::Declined);
    EXPECT_EQ(asked, QStringList{QStringLiteral("“华信机械有限公司”2012年的报表是按新表格式存放的，本次选择的格式是旧表格式。\r"
                                                "是否按该年的新表格式导入？选“否”不导入。")});
    EXPECT_EQ(exactRows("db_lir", "2012"), before);

    for (const bool asking : {true, false}) {
        const TImportResult imported = asking ? RunImport(old, {}, {}, {}, answer(true)) : run(old);
        ASSERT_EQ(imported.kind, TImportResult::Kind::Repeated);
        EXPECT_EQ(imported.target.Format, 0);
        EXPECT_EQ(tag(), QStringLiteral("New"));
        EXPECT_EQ(yearEnd("db_lir", "2012", "401003"), QStringLiteral("2222.2222"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2012' and fd_name = '主营业务利润'")), 0);
        // 营业利润 by the new format's rules from the new items.
        EXPECT_EQ(yearEnd("db_lir", "2012", "420100"), yearEnd("db_lir", "2012", "430100"));
    }
}

// The 利息支出 field's figure goes, in the import's unit, to the year's own row of item 450000 (其中：
// 利息支出, from the sheet of the first import), on a repeat as on a first import; no row 利息支出 is
// written beside it, a field left at 0.00 changes nothing, and 撤消 puts the figure back.
TEST_P(StatementImportTest, TheInterestFieldGoesToTheYearsInterestRowInTheImportsUnit)
{
    TImportJob job = incomeJob(QStringLiteral("2012"));
    tickAt({18}, job.Periods);
    job.Interest = QStringLiteral("0.00");
    job.Grid = {{QStringLiteral("一、营业收入"), QStringLiteral("10000000")},
                {QStringLiteral("其中：利息支出"), QStringLiteral("1100000")}};
    run(job);
    const auto interestRows = [] {
        return count(QStringLiteral("select count(*) from db_lir where fd_date = '2012' and (fd_code = '450000' or fd_name = '利息支出')"));
    };
    EXPECT_EQ(yearEnd("db_lir", "2012", "450000"), QStringLiteral("110"));
    EXPECT_EQ(interestRows(), 1);

    // The repeat's sheet has no interest row; 2,200,000 元 typed.
    job.Grid.removeLast();
    job.Interest = QStringLiteral("2200000");
    QStringList asked;
    const TImportResult typed = RunImport(job, {}, {}, [&](const QString &Question) {
        asked << Question;
        return true;
    });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("替换其中1个不同的数值（其中：利息支出）"))) << asked[0].toStdString();
    EXPECT_EQ(yearEnd("db_lir", "2012", "450000"), QStringLiteral("220"));
    EXPECT_EQ(interestRows(), 1);

    RestoreReplacedFigures(typed.target, typed.Replaced);
    EXPECT_EQ(yearEnd("db_lir", "2012", "450000"), QStringLiteral("110"));
    job.Interest = QStringLiteral("0.00");
    EXPECT_EQ(run(job).kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(yearEnd("db_lir", "2012", "450000"), QStringLiteral("110"));
    EXPECT_EQ(interestRows(), 1);

    // A first import whose sheet gives the row too: the typed figure is the row's.
    job.Year = QStringLiteral("2013");
    job.Grid << QStringList{QStringLiteral("其中：利息支出"), QStringLiteral("1100000")};
    job.Interest = QStringLiteral("3300000");
    run(job);
    EXPECT_EQ(yearEnd("db_lir", "2013", "450000"), QStringLiteral("330"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2013' and fd_name = '利息支出'")), 0);

    // A field left at 0.00 (or emptied) gives the year no row of the item, first import or repeat.
    job.Grid.removeLast();
    for (const char *left : {"0.00", ""}) {
        SCOPED_TRACE(left);
        job.Year = QStringLiteral("2014");
        job.Interest = QString::fromLatin1(left);
        EXPECT_NE(run(job).kind, TImportResult::Kind::Repeated);
        EXPECT_EQ(run(job).kind, TImportResult::Kind::Repeated);
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2014' and (fd_code = '450000' or "
                                       "fd_name = '利息支出')")),
                  0);
        db().execute(QStringLiteral("delete from db_lir where fd_date = '2014'"));
    }
}

// A repeat after a partial 撤消 of a first import that replayed pairs leaving every item without a
// row: the question counts the sheet's rows the year lacks and names apart the rows it writes for
// the items and totals beside them; its 撤消 removes exactly the rows the question counted.
TEST_P(StatementImportTest, ARepeatCountsEveryRowItWrites)
{
    matchNone(run(incomeJob(QStringLiteral("2008"))));
    const QString year = QStringLiteral("2009");
    const TImportJob job = incomeJob(year);
    const TImportResult first = run(job, true);
    ASSERT_EQ(first.kind, TImportResult::Kind::Remembered);
    otherProgram()->execute(QStringLiteral("update db_lir set fd_year = 95 where fd_date = ? and fd_name = '管理费用'"), {year});
    UndoImport(first.target);
    const int kept = count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year});
    ASSERT_EQ(kept, 1);

    QStringList asked;
    const TImportResult again = RunImport(job, {}, {}, [&](const QString &Question) {
        asked << Question;
        return true;
    });
    const int written = count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year}) - kept;
    const int sheetRows = int(job.Grid.size()) - 1 + 1; // all but 管理费用, and the interest row
    ASSERT_GT(written, sheetRows);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("“华信机械有限公司”2009年的利润表已有数据，本次导入将替换其中1个不同的数值（管理费用）。")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("表中另有%1行该年还没有，将一并写入。另将为表中没有对应行的项目和合计写入%2行（")
                                      .arg(sheetRows)
                                      .arg(written - sheetRows)))
        << asked[0].toStdString();
    EXPECT_EQ(again.target.ImportedRows.size(), written);
    RestoreReplacedFigures(again.target, again.Replaced);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {year}), kept);
}

// A repeat whose sheet gains a row of an item its matching window left without one: the row written
// takes the place of the item's empty row, the question says so, and 撤消 puts that row back where it stood.
TEST_P(StatementImportTest, ARowTheRepeatReplacesComesBackWithUndo)
{
    const TImportJob job = incomeJob(QStringLiteral("2009"));
    matchNone(run(job));
    // Every row but its id, which a row put back does not keep, in their order.
    const auto rowsOf2009 = [] { return rowsInOrder("db_lir", "2009"); };
    const QString before = rowsOf2009();
    TImportJob more = job;
    more.Grid.append({QStringLiteral("减：营业税金及附加"), QStringLiteral("30000"), QStringLiteral("300000")});
    QStringList asked;
    const TImportResult again = RunImport(more, {}, {}, [&](const QString &Question) {
        asked << Question;
        return true;
    });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("表中另有1行该年还没有，将一并写入。该年原有的1行将由写入的行取代（营业税金及附加）。")))
        << asked[0].toStdString();
    EXPECT_TRUE(row("db_lir", "2009", QStringLiteral("营业税金及附加")).isEmpty());
    EXPECT_EQ(row("db_lir", "2009", QStringLiteral("减：营业税金及附加")), (QStringList{"401505", "1", "3", "30"}));
    ASSERT_EQ(again.target.RemovedRows.size(), 1);
    // The sheet gives its totals: only the rows change.
    EXPECT_EQ(RepeatUndoQuestion(again.target, again.Replaced),
              QStringLiteral("撤消最近一次导入：删除导入时为“华信机械有限公司”2009年的利润表新写入的1行，并恢复导入时被取代的1行？"));
    RestoreReplacedFigures(again.target, again.Replaced);
    EXPECT_EQ(rowsOf2009(), before);
}

// A sheet in 元 whose per-share lines say so only by the heading above them (基本 and 稀释, paired
// with the per-share items; a figure finer than a cent), a ratio line the matcher gives a ratio item
// the template was given, and a rate in a line's name: the per-share and ratio rows keep the sheet's
// figures on every path (the matching window, the remembered pairs, a repeat, the rows a repeat
// writes after a partial 撤消), the rate line is an amount, and each 撤消 gives back exactly what
// was there.
TEST_P(StatementImportTest, PerShareAndRatioRowsKeepTheSheetsFiguresByTheItemTheyStandFor)
{
    db().execute(QStringLiteral("insert into db_lir_list1 (itemid, itemname) values ('469001', '净资产收益率')"));
    const auto sheet = [](const QString &Year) {
        TImportJob job = incomeJob(Year);
        job.Interest.clear();
        job.Grid = {
            {QStringLiteral("一、营业收入"), QStringLiteral("3000000"), QStringLiteral("12345678")},
            {QStringLiteral("减：所得税费用（税率25%）"), QStringLiteral("175000"), QStringLiteral("700000")},
            {QStringLiteral("四、净利润"), QStringLiteral("525000"), QStringLiteral("2100000")},
            {QStringLiteral("五、每股收益："), QString(), QString()},
            {QStringLiteral("基本"), QStringLiteral("0.13"), QStringLiteral("0.53")},
            {QStringLiteral("稀释"), QStringLiteral("0.12"), QStringLiteral("0.5312")},
            {QStringLiteral("净资产收益率（加权平均）"), QStringLiteral("3.25"), QStringLiteral("12.5")},
        };
        return job;
    };
    const auto expectFigures = [](const QString &Year) {
        SCOPED_TRACE(Year.toStdString());
        EXPECT_EQ(row("db_lir", Year, QStringLiteral("基本")), (QStringList{"460101", "1", "0.13", "0.53"}));
        EXPECT_EQ(row("db_lir", Year, QStringLiteral("稀释")), (QStringList{"460102", "1", "0.12", "0.5312"}));
        EXPECT_EQ(row("db_lir", Year, QStringLiteral("净资产收益率（加权平均）")), (QStringList{"469001", "1", "3.25", "12.5"}));
        EXPECT_EQ(row("db_lir", Year, QStringLiteral("减：所得税费用（税率25%）")), (QStringList{"431501", "1", "17.5", "70"}));
        EXPECT_EQ(row("db_lir", Year, QStringLiteral("一、营业收入")), (QStringList{"401003", "1", "300", "1234.5678"}));
    };

    // The matching window pairs the two lines.
    const TImportResult first = run(sheet(QStringLiteral("2012")));
    ASSERT_EQ(first.kind, TImportResult::Kind::Matching);
    QList<QPair<QString, QString>> window;
    for (const QString &item : first.UnmatchedItems)
        window.append({item, item == u"基本每股收益" ? QStringLiteral("基本")
                             : item == u"稀释每股收益" ? QStringLiteral("稀释")
                                                       : QString()});
    const TImportTarget matched = ApplyManualMatches(first.target, window);
    expectFigures(QStringLiteral("2012"));

    // The next year replays the pairs.
    const TImportResult second = run(sheet(QStringLiteral("2013")), true);
    ASSERT_EQ(second.kind, TImportResult::Kind::Remembered);
    expectFigures(QStringLiteral("2013"));

    // A repeat with another figure per share, and its 撤消.
    const QString stored2013 = exactRows("db_lir", "2013");
    TImportJob changed = sheet(QStringLiteral("2013"));
    changed.Grid[4][2] = QStringLiteral("0.55");
    QStringList asked;
    const TImportResult again = RunImport(changed, {}, {}, [&](const QString &Question) {
        asked << Question;
        return true;
    });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("“华信机械有限公司”2013年的利润表已有数据，本次导入将替换其中1个不同的数值（基本）。")))
        << asked[0].toStdString();
    EXPECT_EQ(row("db_lir", "2013", QStringLiteral("基本")), (QStringList{"460101", "1", "0.13", "0.55"}));
    RestoreReplacedFigures(again.target, again.Replaced);
    EXPECT_EQ(exactRows("db_lir", "2013"), stored2013);

    // 撤消 keeps a row another program changed; a repeat writes the rest again, the pairs with them.
    otherProgram()->execute(QStringLiteral("update db_lir set fd_month3 = 301 where fd_date = '2013' and fd_name = '一、营业收入'"));
    UndoImport(second.target);
    ASSERT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2013'")), 1);
    const TImportResult rewritten = RunImport(sheet(QStringLiteral("2013")), {}, {}, [](const QString &) { return true; });
    expectFigures(QStringLiteral("2013"));
    RestoreReplacedFigures(rewritten.target, rewritten.Replaced);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_date = '2013'")), 1);

    const TUndoResult undone = UndoImport(matched);
    EXPECT_FALSE(undone.keptAnything());
    EXPECT_EQ(exactRows("db_lir", "2012"), QString());
}

// A budget of a few items: an item the sheet does not budget is no budget, so 营业利润, 利润总额 and
// 净利润 are left without a figure and named with those items, a line of the sheet no item takes
// beside them too; the same lines as a statement read the items it does not have as nothing.
TEST_P(StatementImportTest, ABudgetTotalNeedsABudgetForEachOfItsItems)
{
    const struct {
        const char *what;
        int type;
        const char *table;
        QString profit; // 营业利润, 利润总额, 净利润 at the year end
        bool named;
        bool ownLine; // the sheet holds a line no item takes
        const char *year;
    } cases[] = {
        {"利润预算表", 5, "db_liry", QStringLiteral("null"), true, false, "2012"},
        {"利润表", 1, "db_lir", QStringLiteral("1210"), false, false, "2012"},
        // A line no item takes beside them is no reason of its own: the items without a budget are.
        {"利润预算表 beside a line of its own", 5, "db_liry", QStringLiteral("null"), true, true, "2013"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString year = QString::fromLatin1(c.year);
        TImportJob job = incomeJob(year);
        job.Type = c.type;
        job.Unit = 2;
        job.Interest.clear();
        tickAt({18}, job.Periods);
        job.Grid = {{QStringLiteral("营业收入"), QStringLiteral("6200")},
                    {QStringLiteral("营业成本"), QStringLiteral("4600")},
                    {QStringLiteral("管理费用"), QStringLiteral("390")}};
        if (c.ownLine)
            job.Grid << QStringList{QStringLiteral("预算调整"), QStringLiteral("10")};
        const TImportResult first = run(job);
        // The items the sheet lacks are left without a row in the matching window.
        const TImportTarget target = first.kind == TImportResult::Kind::Matching ? matchNone(first) : first.target;
        const QString table = QString::fromLatin1(c.table);
        for (const char *name : {"营业利润", "利润总额", "净利润"}) {
            const QStringList r = row(table, year, QString::fromUtf8(name));
            EXPECT_EQ(r.isEmpty() ? QStringLiteral("null") : r.value(3), c.profit) << name;
        }
        ASSERT_EQ(target.Notes.UncomputedTotals.isEmpty(), !c.named);
        if (c.named) {
            EXPECT_TRUE(target.Notes.UncomputedTotals.first().startsWith(
                QStringLiteral("营业利润（营业税金及附加、销售费用、财务费用")))
                << target.Notes.UncomputedTotals.first().toStdString();
            EXPECT_FALSE(target.Notes.UncomputedTotals.join(u'|').contains(QStringLiteral("没有对应的项目")))
                << target.Notes.UncomputedTotals.join(u'|').toStdString();
        }
        // So too on a repeat that changes an item and adds another such line.
        if (c.ownLine) {
            job.Grid[0][1] = QStringLiteral("6300");
            job.Grid << QStringList{QStringLiteral("另一调整"), QStringLiteral("5")};
            const TImportResult again = run(job, true);
            ASSERT_EQ(again.kind, TImportResult::Kind::Repeated);
            const QString notes = again.target.Notes.UncomputedTotals.join(u'|');
            EXPECT_TRUE(notes.startsWith(QStringLiteral("营业利润（营业税金及附加、销售费用、财务费用"))) << notes.toStdString();
            EXPECT_FALSE(notes.contains(QStringLiteral("没有对应的项目"))) << notes.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementImportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
