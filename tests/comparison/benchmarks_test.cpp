// The benchmarks: indicator evaluation on the own and the listed store, the listed-company and
// SASAC grids, the supplementary figures and the performance-evaluation score.

#include "comparison_fixture.h"
#include "test_home.h"

#include "comparison/benchmark_evaluation.h"
#include "comparison/benchmark_sample.h"
#include "comparison/listed_comparison.h"
#include "comparison/performance_score.h"
#include "comparison/sasac_comparison.h"
#include "comparison/supplementary_data.h"
#include "analysis/delphi_format.h"
#include "comparison/supplementary_data.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QString BenchmarkFixtureFolder()
{
    return TestFixturesDir() + QStringLiteral("/benchmarks");
}

// Whether a cell is a number.
bool CellNumberOf(const QString &Cell)
{
    bool number = false;
    Cell.toDouble(&number);
    return number;
}

class BenchmarksTest : public ComparisonDbTest {
protected:
    void SetUp() override
    {
        ComparisonDbTest::SetUp();
        InstallBenchmarkSample(BenchmarkFixtureFolder());
    }
    // Rows written into the industry database beside the sample's.
    static void WriteStore(const QString &Sql, const QVariantList &Values)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-writer"));
            db.setDatabaseName(TListedStore::FilePath());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(Sql);
            for (const QVariant &v : Values)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-writer"));
    }
    static void Formula(const QString &Code, const QString &Text)
    {
        WriteStore(QStringLiteral("insert into db_YunSuan2 (fd_code, fd_GongShi) values (?, ?)"), {Code, Text});
        Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan2 (fd_code, fd_name, fd_gongShi) values (?, ?, ?)"),
                     {Code, Code, Text});
    }
    static QString Listed(const QString &Code, const TListedStore &Store, const QString &Company = QStringLiteral("600901"))
    {
        QString r;
        EvaluateComparisonIndicator(Code, Company, QStringLiteral("2012"), QStringLiteral("db_YunSuan2"),
                                    QStringLiteral("fd_year"), QStringLiteral("年"), QStringLiteral("6"),
                                    TBenchmarkStore::Listed, r, &Store);
        return r;
    }
    static QString Own(const QString &Code)
    {
        QString r;
        EvaluateSasacIndicator(Code, FixtureCode, QStringLiteral("2012"), QStringLiteral("db_YunSuan2"),
                               QStringLiteral("fd_year"), QStringLiteral("年"), QStringLiteral("6"), r);
        return r;
    }
};

TEST_P(BenchmarksTest, FormulasOnBothStores)
{
    Formula(QStringLiteral("T1"), QStringLiteral("A-B"));
    Formula(QStringLiteral("T2"), QStringLiteral("B"));
    Formula(QStringLiteral("T3"), QStringLiteral("450000@db_lir<basep>"));
    Formula(QStringLiteral("T4"), QStringLiteral("5/0"));
    Formula(QStringLiteral("T5"), QStringLiteral("4/0.5"));
    Formula(QStringLiteral("T6"), QStringLiteral("05"));
    const TListedStore store;
    // A sums 40_5__ and 41_5__, B 41_5__ alone; in 元 on the listed store, 万元 on the own one.
    EXPECT_EQ(Listed(QStringLiteral("T1"), store), QStringLiteral("709000000.000000"));
    EXPECT_EQ(Listed(QStringLiteral("T2"), store), QStringLiteral("108000000.000000"));
    EXPECT_EQ(Own(QStringLiteral("T1")), QStringLiteral("16680.000000"));
    // No 450000 in the sample: 414593 (财务费用) stands in.
    EXPECT_EQ(Own(QStringLiteral("T3")), QStringLiteral("280.000000"));
    EXPECT_EQ(Listed(QStringLiteral("T3"), store), QStringLiteral("13000000.000000"));
    // A divisor written exactly "0" gives no figure; 0.5 goes to the evaluator.
    EXPECT_EQ(Own(QStringLiteral("T4")), QStringLiteral("N/A"));
    EXPECT_EQ(Listed(QStringLiteral("T4"), store), QStringLiteral("N/A"));
    EXPECT_EQ(Listed(QStringLiteral("T5"), store), QStringLiteral("8.000000"));
    EXPECT_EQ(Own(QStringLiteral("T6")), QStringLiteral("5.000000"));
}

TEST_P(BenchmarksTest, ListedReadersStepBackAndAverage)
{
    WriteStore(QStringLiteral("insert into db_lir (fd_comcode, fd_date, fd_code, fd_month1, fd_month11) values (?, ?, ?, ?, ?)"),
               {QStringLiteral("600901"), QStringLiteral("2011"), QStringLiteral("401901"), 123.0, 456.0});
    const TListedStore store;
    const auto token = [&](const QString &Token, const QString &Column) {
        return double(GetListedTokenValue(store, {}, QStringLiteral("2012"), QStringLiteral("600901"), Token, Column));
    };
    EXPECT_EQ(token(QStringLiteral("401901@db_lir<14>"), QStringLiteral("fd_month3")), 123);
    EXPECT_EQ(token(QStringLiteral("401901@db_lir<4>"), QStringLiteral("fd_month3")), 456);
    EXPECT_EQ(token(QStringLiteral("401003@db_lir<1>"), QStringLiteral("fd_year")), 820e6);
    EXPECT_EQ(token(QStringLiteral("401901@db_lir<2011,fd_month1>"), QStringLiteral("fd_year")), 123);
    // 北辰装备 has no balance sheet for 2011: its average is the 2012 value.
    EXPECT_EQ(double(ListedAverageBalance(store, QStringLiteral("600903"), QStringLiteral("2012"), QStringLiteral("fd_year"),
                                          QStringLiteral("320100"), QStringLiteral("年"))),
              850e6 * 1.8);
    EXPECT_EQ(double(ListedAverageBalance(store, QStringLiteral("600901"), QStringLiteral("2012"), QStringLiteral("fd_year"),
                                          QStringLiteral("320100"), QStringLiteral("年"))),
              795e6);
}

// A listed company's figure the store does not hold is no 0: an indicator over an item without its
// row (the store's companies keep no 应收账款), over an average one of whose ends with a balance
// sheet lacks it, or over an interest expense without the financial expenses to stand in, reads
// N/A. With the rows stored the same indicators have their figures.
TEST_P(BenchmarksTest, AListedFigureTheStoreDoesNotHoldIsNoZero)
{
    Formula(QStringLiteral("R1"), QStringLiteral("N*113001@db_zich<basep>P/(M*401003@db_lir<basep>)"));
    Formula(QStringLiteral("R2"), QStringLiteral("113001@db_zich<basep>"));
    Formula(QStringLiteral("R3"), QStringLiteral("450000@db_lir<basep>"));
    const auto receivable = [](const char *Company, const char *Year, double Value) {
        WriteStore(QStringLiteral("insert into db_zich (fd_comcode, fd_date, fd_code, fd_flag, fd_year) values (?, ?, '113001', '1', ?)"),
                   {QString::fromLatin1(Company), QString::fromLatin1(Year), Value});
    };
    const QString none = QStringLiteral("N/A");
    {
        const TListedStore store;
        EXPECT_EQ(Listed(QStringLiteral("R1"), store), none);
        EXPECT_EQ(Listed(QStringLiteral("R2"), store), none);
        // No interest expense of its own: the financial expenses stand in.
        WriteStore(QStringLiteral("delete from db_lir where fd_comcode = '600901' and fd_date = '2012' and fd_code = '450000'"), {});
        EXPECT_EQ(Listed(QStringLiteral("R3"), store), QStringLiteral("14000000.000000"));
        WriteStore(QStringLiteral("delete from db_lir where fd_comcode = '600901' and fd_date = '2012' and fd_code = '414593'"), {});
        EXPECT_EQ(Listed(QStringLiteral("R3"), store), none);
    }
    // 2012 alone: the opening end has a balance sheet without the item.
    receivable("600901", "2012", 100e6);
    receivable("600903", "2012", 300e6);
    {
        const TListedStore store;
        EXPECT_EQ(Listed(QStringLiteral("R1"), store), none);
        EXPECT_EQ(Listed(QStringLiteral("R2"), store), QStringLiteral("100000000.000000"));
        // 北辰装备 keeps no balance sheet of 2011: its average is the 2012 figure.
        EXPECT_EQ(Listed(QStringLiteral("R1"), store, QStringLiteral("600903")),
                  FormatDelphi(QStringLiteral("%18.6f"), 360.0L * 300e6 / 1728e6).trimmed());
    }
    receivable("600901", "2011", 80e6);
    const TListedStore store;
    EXPECT_EQ(Listed(QStringLiteral("R1"), store), FormatDelphi(QStringLiteral("%18.6f"), 360.0L * 90e6 / 960e6).trimmed());
}

TEST_P(BenchmarksTest, ListedGridOfTheSample)
{
    const TListedStore store;
    TListedComparisonRequest r;
    r.Own = {{FixtureName, FixtureCode}};
    r.Periods = BuildPeriodList({QStringLiteral("2012"), QStringLiteral("2011")}, {}, TPeriodType::YearEnd);
    r.Listed = {{QStringLiteral("华远重机"), QStringLiteral("600901")}, {QStringLiteral("东联机械"), QStringLiteral("600902")}};
    r.ListedYear = QStringLiteral("2012");
    r.Indicators = {{QStringLiteral("营业收入"), QStringLiteral("401003"), QStringLiteral("db_lir")},
                    {QStringLiteral("流动比率"), QStringLiteral("600002"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("资产负债率%"), QStringLiteral("600004"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("无此项目"), QStringLiteral("409999"), QStringLiteral("db_lir")}};
    const QList<QStringList> g = ListedComparisonGrid(r, &store);
    ASSERT_EQ(g.size(), 6);
    ASSERT_EQ(g[0].size(), 2 * 1 + 2 + 1);
    EXPECT_EQ(g[1], (QStringList{{}, QStringLiteral("2011年年终"), QStringLiteral("2012年年终"), QStringLiteral("2012年年终"),
                                 QStringLiteral("2012年年终")}));
    EXPECT_EQ(g[0][3], QStringLiteral("华远重机"));
    // 元 → 万元 for listed statement items.
    EXPECT_EQ(g[2][2], QStringLiteral("23000"));
    EXPECT_EQ(g[2][3], QStringLiteral("96000.00"));
    EXPECT_EQ(g[2][4], QStringLiteral("52800.00"));
    EXPECT_EQ(g[3][3], QStringLiteral("1.611111"));
    // "%" after the first character: × 100, two decimals.
    EXPECT_EQ(g[4][3], QStringLiteral("48.48"));
    // An item the statements do not list (no row) is "0" in every column, the listed ones too.
    EXPECT_EQ(g[5], (QStringList{QStringLiteral("无此项目"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0")}));
    EXPECT_EQ(PercentCaptionText(QStringLiteral("%率"), QStringLiteral("0.5")), QStringLiteral("0.5"));
}

// The indicators as the window's tree offers them: a rate is shown in per cent, as everywhere else.
TEST_P(BenchmarksTest, ListedRatesFromTheTreeAreShownInPerCent)
{
    const QList<TBenchmarkIndicator> tree = BenchmarkIndicatorTree(QStringLiteral("常用指标表"));
    const auto find = [&tree](const char *Code) {
        for (const TBenchmarkIndicator &i : tree)
            if (i.Code == QLatin1String(Code))
                return i;
        ADD_FAILURE() << Code;
        return TBenchmarkIndicator{};
    };
    const TBenchmarkIndicator debt = find("600004");
    EXPECT_EQ(debt.Name, QStringLiteral("资产负债率(%)"));
    EXPECT_EQ(find("600002").Name, QStringLiteral("流动比率"));
    const TListedStore store;
    TListedComparisonRequest r;
    r.Own = {{FixtureName, FixtureCode}};
    r.Periods = BuildPeriodList({QStringLiteral("2012")}, {}, TPeriodType::YearEnd);
    r.Listed = {{QStringLiteral("华远重机"), QStringLiteral("600901")}};
    r.ListedYear = QStringLiteral("2012");
    r.Indicators = {debt};
    EXPECT_EQ(ListedComparisonGrid(r, &store)[2][2], QStringLiteral("48.48"));
}

TEST(ListedComparisonText, EntriesAndPeriods)
{
    const QString entry = CompanyListEntry(QStringLiteral("华远"), QStringLiteral("600901"));
    EXPECT_EQ(entry, QStringLiteral("华远      ") + QStringLiteral("   600901"));
    const TListedCompany blank = ParseCompanyListEntry(CompanyListEntry(QStringLiteral("East Wind Co"), QStringLiteral("100009")));
    EXPECT_EQ(blank.Name, QStringLiteral("East Wind Co"));
    EXPECT_EQ(blank.Code, QStringLiteral("100009"));
    const QList<TPeriodEntry> list = BuildPeriodList({QStringLiteral("2012"), QStringLiteral("2010")}, {1, 2}, TPeriodType::Half);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].year4(), QStringLiteral("2010"));
    EXPECT_EQ(PeriodEntryLabel(list[3]), QStringLiteral("2012年下半年").left(5) + PeriodEntryLabel(list[3]).mid(5));
    EXPECT_EQ(PeriodEntryLabel({QStringLiteral("2012"), QStringLiteral("fd_month3")}), QStringLiteral("2012年3月"));
    EXPECT_EQ(PeriodEntryLabel({QStringLiteral("2012"), QStringLiteral("fd_quarter2")}), QStringLiteral("2012年2季度"));
}

TEST(SasacIndustryList, ThreeLevelsAndTheMendedRows)
{
    EXPECT_EQ(SasacIndustries().size(), 153);
    const QList<TSasacIndustryNode> tree = SasacIndustryTree();
    ASSERT_EQ(tree.size(), 11);
    EXPECT_EQ(tree[1].Industry.Caption, QStringLiteral("一、工业"));
    const TSasacIndustryNode &machinery = tree[1].Children[10];
    EXPECT_EQ(machinery.Industry.Id, 42);
    EXPECT_EQ(machinery.Children.size(), 6);
    EXPECT_TRUE(machinery.Children[0].Children.isEmpty()); // the fourth level is not shown
    EXPECT_EQ(tree[9].Industry.Id, 146);
    EXPECT_EQ(tree[9].Children.size(), 3);
    EXPECT_EQ(tree[9].Children[0].Industry.Name, QStringLiteral("出版业"));
}

TEST_P(BenchmarksTest, SasacBlocksForTwoCompanies)
{
    const dataset::DataSet standards = dataset::DataSet::loadFromFile(SasacStandardsPath());
    EXPECT_EQ(SasacDataYears(dataset::DataSet::loadFromFile(SasacDatesPath())), QStringList{QStringLiteral("2012")});
    EXPECT_EQ(SasacCompanyYears({FixtureCode, QStringLiteral("100002")}).value(0), QStringLiteral("2012年"));
    TSasacRequest r;
    r.Companies = {{FixtureName, FixtureCode}, {QStringLiteral("宏达精密制造有限公司"), QStringLiteral("100002")}};
    r.Periods = BuildPeriodList({QStringLiteral("2012年")}, {}, TPeriodType::YearEnd);
    r.SizeCode = QStringLiteral("1");
    r.IndustryId = QStringLiteral("42");
    r.DataYear = QStringLiteral("2012");
    const QList<QStringList> g = SasacComparisonGrid(r, &standards);
    ASSERT_EQ(g.size(), 1 + 2 * 8);
    EXPECT_EQ(g[0], (QStringList{QStringLiteral("公司名称"), QStringLiteral("项目名称"), QStringLiteral("2012年年终"),
                                 QStringLiteral("优秀值"), QStringLiteral("良好值"), QStringLiteral("中等值"),
                                 QStringLiteral("较低值"), QStringLiteral("较差值")}));
    EXPECT_EQ(g[1][0], FixtureName);
    EXPECT_EQ(g[2][0], QString());
    EXPECT_EQ(g[9][0], QStringLiteral("宏达精密制造有限公司"));
    EXPECT_EQ(g[1][1], QStringLiteral("净资产收益率(%)"));
    EXPECT_EQ(g[1].mid(3), (QStringList{QStringLiteral("15.6"), QStringLiteral("10.2"), QStringLiteral("5.8"),
                                        QStringLiteral("1.2"), QStringLiteral("-4.5")}));
    // 资产负债率 in per cent with two decimals.
    EXPECT_TRUE(g[5][2].endsWith(QStringLiteral(".") + g[5][2].section(u'.', 1)) && g[5][2].section(u'.', 1).size() == 2);
    r.IndustryId.clear();
    EXPECT_EQ(SasacComparisonGrid(r, &standards)[1][3], QString());
    EXPECT_EQ(SasacComparisonGrid(r, nullptr)[1][3], QString()) << "no standards file: no standard value";
}

// A figure the database does not hold is N/A in both grids, never 0: 2012's 应收账款 came without
// a number, so 流动资产合计 has none (the comparisons' statement gap); 2011's 应收账款 came without
// one while its total kept its figure, so what reads the item has none either; 2009 has no
// statements; the industry database holds a line without a number; a quotient without a divisor.
TEST_P(BenchmarksTest, AbsentFiguresAreNotAvailableInTheListedAndSasacGrids)
{
    for (const char *code : {"113904", "110100"})
        Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = ? and fd_date = '2012' and fd_code = ?",
                     {FixtureCode, QString::fromLatin1(code)});
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = ? and fd_date = '2011' and fd_code = '113904'",
                 {FixtureCode});
    WriteStore(QStringLiteral("update db_zich set fd_year = null where fd_comcode = ? and fd_date = ? and fd_code = ?"),
               {QStringLiteral("600901"), QStringLiteral("2012"), QStringLiteral("110100")});
    Formula(QStringLiteral("T4"), QStringLiteral("5/0"));
    // Over the item itself, and over its average balance.
    Formula(QStringLiteral("T5"), QStringLiteral("113904@db_zich<basep>/110100@db_zich<basep>"));
    Formula(QStringLiteral("T6"), QStringLiteral("M*401901@db_lir<basep>/113904@db_zich<basep>P"));
    const TListedStore store;
    TListedComparisonRequest r;
    r.Own = {{FixtureName, FixtureCode}};
    r.Periods = BuildPeriodList({QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("2009")}, {},
                                TPeriodType::YearEnd);
    r.Listed = {{QStringLiteral("华远重机"), QStringLiteral("600901")}, {QStringLiteral("东联机械"), QStringLiteral("600902")}};
    r.ListedYear = QStringLiteral("2012");
    r.Indicators = {{QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("db_zich")},
                    {QStringLiteral("应收账款"), QStringLiteral("113904"), QStringLiteral("db_zich")},
                    {QStringLiteral("流动比率"), QStringLiteral("600002"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("资产负债率%"), QStringLiteral("600004"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("零除"), QStringLiteral("T4"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("应收账款占比"), QStringLiteral("T5"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("应收账款周转率"), QStringLiteral("T6"), QStringLiteral("db_YunSuan2")}};
    const QList<QStringList> g = ListedComparisonGrid(r, &store);
    // Columns: the own company in 2009, 2011 and 2012, then 华远重机 and 东联机械.
    const QString na = QStringLiteral("N/A");
    EXPECT_EQ(g[2], (QStringList{QStringLiteral("流动资产合计"), na, g[2][2], na, na, g[2][5]}));
    EXPECT_EQ(g[3][1], na);
    EXPECT_EQ(g[3][2], na) << "2011's 应收账款 is a line without a number";
    EXPECT_EQ(g[3][3], na) << "应收账款 is a line without a number";
    EXPECT_EQ(g[4][1], na);
    EXPECT_EQ(g[4][3], na) << "流动比率 over 流动资产合计 without a figure";
    EXPECT_EQ(g[4][4], na) << "华远重机's 流动资产合计 has no number";
    EXPECT_EQ(g[6].mid(1), QStringList(5, na));
    for (int c : {2, 5}) {
        bool number = false;
        g[2][c].toDouble(&number);
        EXPECT_TRUE(number) << c << " " << g[2][c].toStdString();
        g[4][c].toDouble(&number);
        EXPECT_TRUE(number) << c << " " << g[4][c].toStdString();
    }
    // 资产负债率 does not read the current assets: it keeps its figure in 2012.
    EXPECT_NE(g[5][3], na);
    EXPECT_NE(g[5][4], na);
    // What is built on 2011's 应收账款 has no figure, not one read over a 0, while 2011's 流动比率
    // (checked above) keeps its own.
    for (int r : {7, 8})
        EXPECT_EQ(g[r][2], na) << g[r][0].toStdString();

    TSasacRequest sasac;
    sasac.Companies = {{FixtureName, FixtureCode}};
    sasac.Periods = BuildPeriodList({QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2009年")}, {},
                                    TPeriodType::YearEnd);
    sasac.SizeCode = QStringLiteral("1");
    Tdm::ExecSQL(QStringLiteral("insert into VocationGzwItem (code, name, Ftype) values (?, ?, ?)"),
                 {QStringLiteral("T6"), QStringLiteral("应收账款周转率(次)"), QStringLiteral("GZW")});
    const QList<QStringList> s = SasacComparisonGrid(sasac, nullptr);
    ASSERT_EQ(s[4][1], QStringLiteral("流动资产周转率(次)"));
    EXPECT_EQ(s[4][2], na) << "2009 has no statements";
    EXPECT_NE(s[4][3], na);
    EXPECT_EQ(s[4][4], na) << "2012's average current assets read 流动资产合计 without a figure";
    EXPECT_NE(s[5][4], na) << "资产负债率 keeps its figure";
    ASSERT_EQ(s[9][1], QStringLiteral("应收账款周转率(次)"));
    EXPECT_EQ(s[9][3], na) << "2011's average receivables read 应收账款 without a number";
}

// 流动资产合计 deleted from the own company's 2012 (its items all given): the total is no 0 in
// either grid, nor what is built on it, while 2011, which keeps it, states them.
TEST_P(BenchmarksTest, ATotalNeverStoredIsNoFigureOfTheOwnCompany)
{
    Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2012' and fd_code = '110100'", {FixtureCode});
    const QString na = QStringLiteral("N/A");
    TListedComparisonRequest r;
    r.Own = {{FixtureName, FixtureCode}};
    r.Periods = BuildPeriodList({QStringLiteral("2012"), QStringLiteral("2011")}, {}, TPeriodType::YearEnd);
    r.Indicators = {{QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("db_zich")},
                    {QStringLiteral("流动比率"), QStringLiteral("600002"), QStringLiteral("db_YunSuan2")},
                    {QStringLiteral("资产负债率%"), QStringLiteral("600004"), QStringLiteral("db_YunSuan2")}};
    const QList<QStringList> g = ListedComparisonGrid(r, nullptr);
    // Columns: 2011, then 2012.
    for (int row : {2, 3}) {
        EXPECT_EQ(g[row][2], na) << g[row][0].toStdString();
        EXPECT_TRUE(CellNumberOf(g[row][1])) << g[row][0].toStdString();
    }
    EXPECT_TRUE(CellNumberOf(g[4][2])) << "资产负债率 does not read it";

    TSasacRequest sasac;
    sasac.Companies = r.Own;
    sasac.Periods = BuildPeriodList({QStringLiteral("2012年"), QStringLiteral("2011年")}, {}, TPeriodType::YearEnd);
    sasac.SizeCode = QStringLiteral("1");
    const QList<QStringList> s = SasacComparisonGrid(sasac, nullptr);
    ASSERT_EQ(s[4][1], QStringLiteral("流动资产周转率(次)"));
    EXPECT_EQ(s[4][3], na) << "2012's average current assets end on the total it never stored";
    EXPECT_TRUE(CellNumberOf(s[4][2]));
}

TEST_P(BenchmarksTest, SupplementaryFiguresRoundTrip)
{
    StatementsDbTest::InsertRow(QStringLiteral("db_zich"), QStringLiteral("100002"), QStringLiteral("2012"),
                                QStringLiteral("390001"), QStringLiteral("x"), QStringLiteral("A"), {QStringLiteral("fd_year")}, {7.0});
    TSupplementaryRows rows(4, QStringList(7));
    rows[0][6] = QStringLiteral("12345");
    rows[0][1] = QStringLiteral("0");
    rows[0][2] = QStringLiteral("N/A");
    rows[1][6] = QStringLiteral("15.60");
    rows[1][0] = QStringLiteral("abc");
    SaveSupplementaryValues(0, QStringLiteral("2012"), FixtureCode, rows);
    SaveSupplementaryValues(0, QStringLiteral("2012"), FixtureCode, rows); // replaces, adds nothing
    const TSupplementaryRows back = LoadSupplementaryValues(0, QStringLiteral("2012"), FixtureCode);
    EXPECT_EQ(back[0][6], QStringLiteral("12345"));
    EXPECT_EQ(back[1][6], QStringLiteral("15.6"));
    EXPECT_EQ(back[1][0], QStringLiteral("0"));
    // A typed 0 is a figure; a cell left empty, or showing that there is none, is not, and an item
    // without any figure has no row: all read back as N/A, and no reader takes them for 0.
    EXPECT_EQ(back[0][1], QStringLiteral("0"));
    EXPECT_EQ(back[0][0], QStringLiteral("N/A"));
    EXPECT_EQ(back[0][2], QStringLiteral("N/A"));
    EXPECT_EQ(back[2], QStringList(7, QStringLiteral("N/A")));
    EXPECT_TRUE(Tdm::OpenSQL(QStringLiteral("select fd_quarter1 from db_zich where fd_code = '390001' and "
                                            "fd_comcode = ? and fd_date = '2012'"),
                             {FixtureCode})
                    .isNull(0, 0));
    EXPECT_TRUE(Tdm::OpenSQL(QStringLiteral("select fd_month1 from db_zich where fd_code = '390001' and fd_comcode = ? "
                                            "and fd_date = '2012'"),
                             {FixtureCode})
                    .isNull(0, 0))
        << "a month the mode does not show was not entered";
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_zich where fd_code = '390003' and fd_comcode = ?"),
                           {FixtureCode})
                  .asInteger(0, 0),
              0);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_zich where fd_code = '390001' and fd_comcode = ?"),
                           {FixtureCode})
                  .asInteger(0, 0),
              1);
    EXPECT_EQ(LoadSupplementaryValues(0, QStringLiteral("2012"), QStringLiteral("100002"))[0][6], QStringLiteral("70000"));
    EXPECT_EQ(LoadSupplementaryValues(1, QStringLiteral("2011"), FixtureCode)[0].size(), 19);
    EXPECT_THROW(SaveSupplementaryValues(0, QStringLiteral("2012"), QString(), rows), std::invalid_argument);
}

TEST(PerformanceScoreBands, EndsCoefficientsAndDecimals)
{
    const std::array<double, 5> up{1, 2, 3, 4, 5};
    struct Case {
        double x;
        double band;
        double basic;
        double adjust;
        bool beyond;
    };
    for (const Case &c : {Case{2.5, 2, 1.1, 0.05, false}, Case{1, 0, 0.9, 0, false}, Case{0.5, 0, 0.9, 0, false},
                          Case{6, 5, 1.4, 0, true}, Case{5, 4, 1.3, 0.1, false}}) {
        const TModifyingScore m = ScoreIndicator(0, c.x, up, 1, QStringLiteral("2"));
        EXPECT_EQ(m.Band, c.band) << c.x;
        EXPECT_DOUBLE_EQ(m.BasicCoefficient, c.basic) << c.x;
        EXPECT_DOUBLE_EQ(m.AdjustCoefficient, c.adjust) << c.x;
        EXPECT_EQ(m.BeyondTop, c.beyond) << c.x;
    }
    // 资本增值率 weighs 16 of 42.
    EXPECT_DOUBLE_EQ(ScoreIndicator(0, 2.5, up, 1, QStringLiteral("2")).WeightShare, 0.38);
    EXPECT_DOUBLE_EQ(ScoreIndicator(0, 2.5, up, 1, QStringLiteral("2")).Combined, 0.44);
    // Lower is better (不良资产比率): q0 the poorest.
    const std::array<double, 5> down{5, 4, 3, 2, 1};
    EXPECT_EQ(ScoreIndicator(5, 3.5, down, 1, QStringLiteral("2")).Band, 2);
    EXPECT_EQ(ScoreIndicator(5, 5, down, 1, QStringLiteral("2")).Band, 0);
    EXPECT_EQ(ScoreIndicator(5, 0.5, down, 1, QStringLiteral("2")).Band, 5);
    // 保留位数 "0": whole numbers.
    const TModifyingScore whole = ScoreIndicator(0, 2.5, up, 1, QStringLiteral("0"));
    EXPECT_EQ(whole.BasicCoefficient, 1);
    EXPECT_EQ(whole.WeightShare, 0);
    EXPECT_EQ(ShouldBandOf(0), 1);
    EXPECT_EQ(ShouldBandOf(61), 4);
    EXPECT_EQ(AddEvaluationTimes({}, {QStringLiteral("2011年"), QStringLiteral("2012年")}, {QStringLiteral("上半年"), QStringLiteral("下半年")}, false),
              (QStringList{QStringLiteral("2012年下半年"), QStringLiteral("2012年上半年"), QStringLiteral("2011年下半年"),
                           QStringLiteral("2011年上半年")}));
}

TEST_P(BenchmarksTest, ScoreOfTheSampleCompany)
{
    // The sample keeps receivables as 应收账款 less 坏账准备 (no 113001 in the files): read in the
    // old template's items, every indicator has a value.
    TEvaluationState state;
    TEvaluationRequest request{FixtureCode, {QStringLiteral("2012年"), QStringLiteral("2011年")}, QStringLiteral("2")};
    RunEvaluation(request, state);
    EXPECT_TRUE(NotEvaluableNotes(state).isEmpty()) << NotEvaluableNotes(state).join(u' ').toStdString();
    // 应收账款周转率: 2012 revenue over the mean of the net receivables 2970 and 2680.
    EXPECT_DOUBLE_EQ(state.Actuals[4], RoundToDecimals(23000.0 / ((2970.0 + 2680.0) / 2), QStringLiteral("2")));
    // 营业利润率 from the stored 主营业务利润: 6320 / 23000.
    EXPECT_DOUBLE_EQ(state.Actuals[1], 0.27);
    // 现金流动负债比率 from the cash flow; the three-period rates 0 with two times.
    EXPECT_NE(state.Actuals[9], 0.11);
    EXPECT_EQ(state.Actuals[14], 0);
    EXPECT_EQ(state.Actuals[15], 0);
    // 流动比率 2012 placed in the 2012 bands.
    EXPECT_EQ(ScoreStandards(QStringLiteral("2301"), QStringLiteral("2013"))[4], 2.2);
    EXPECT_EQ(ScoreStandards(QStringLiteral("2301"), QStringLiteral("2011"))[4], 0);
    const QList<QStringList> simple = ScoreGrid(state, false, true);
    ASSERT_EQ(simple.size(), 22);
    EXPECT_EQ(simple[0].size(), 8);
    EXPECT_EQ(simple[10][4], FloatToStrGeneral(state.Modifying[7].Combined));
    const QList<QStringList> detail = ScoreGrid(state, true, true);
    EXPECT_EQ(detail[0].size(), 16);
    EXPECT_EQ(detail[4][13], FloatToStrGeneral(state.Categories[0].Coefficient));

    // One time: the year before it is the prior year, so the figures are those of two times.
    TEvaluationState one;
    RunEvaluation({FixtureCode, {QStringLiteral("2012年")}, QStringLiteral("2")}, one);
    EXPECT_EQ(one.Actuals, state.Actuals);

    // Four times reaching back to 2009, which has no statements: the three-period rates have no
    // value, the others keep theirs.
    request.Times = {QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年"), QStringLiteral("2009年")};
    RunEvaluation(request, state);
    EXPECT_EQ(state.NotEvaluable[14], QStringLiteral("报表中没有2009年利润总额"));
    EXPECT_EQ(state.NotEvaluable[15], QStringLiteral("报表中没有2009年所有者权益合计"));
    EXPECT_EQ(ScoreGrid(state, false, true)[18][3], NotEvaluableText);
    EXPECT_EQ(ScoreGrid(state, false, true)[18][4], QString());
    EXPECT_TRUE(state.NotEvaluable[0].isEmpty());
    request.Times = {QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2011年"), QStringLiteral("2010年")};
    RunEvaluation(request, state);
    EXPECT_DOUBLE_EQ(state.Actuals[14], RoundToDecimals(std::cbrt(3660.0 / 2390.0) - 1, QStringLiteral("2")));
}

// A company whose statements lack an indicator's items: that indicator is marked, its category
// adds the others only, the evaluation goes on.
TEST_P(BenchmarksTest, AnIndicatorWithoutItemsIsMarkedAndLeftOut)
{
    TEvaluationState state;
    const TEvaluationRequest request{FixtureCode, {QStringLiteral("2012年"), QStringLiteral("2011年")}, QStringLiteral("2")};
    RunEvaluation(request, state);
    const double before = state.Categories[3].Coefficient;
    const double renewal = state.Modifying[13].Combined;
    ASSERT_GT(renewal, 0);
    Tdm::ExecSQL("delete from db_zich where fd_comcode = '100001' and fd_code = '131904'");
    Tdm::ExecSQL("update db_zich set fd_year = 0 where fd_comcode = '100001' and fd_code = '210100' and fd_date = '2012'");
    RunEvaluation(request, state);
    EXPECT_EQ(state.NotEvaluable[13], QStringLiteral("报表中没有2012年固定资产原价、2011年固定资产原价"));
    for (int s : {7, 8, 9})
        EXPECT_EQ(state.NotEvaluable[s], QStringLiteral("除数为零")) << s;
    EXPECT_EQ(state.Modifying[13].Combined, 0);
    EXPECT_NEAR(state.Categories[3].Coefficient, before - renewal, 0.011); // each term rounded to 2 decimals
    EXPECT_EQ(NotEvaluableNotes(state).value(3), QStringLiteral("固定资产成新率无法评价：报表中没有2012年固定资产原价、2011年固定资产原价"));
}

// A figure the database does not hold scores nothing: a 资产损失 never entered (no row, or an empty
// cell) would read as a rate of 0, the best band of a lower-is-better indicator; a 流动资产合计 an
// import left without a figure, as a current ratio of 0.
TEST_P(BenchmarksTest, AnAbsentFigureIsNotEvaluatedAsZero)
{
    TEvaluationState state;
    const TEvaluationRequest request{FixtureCode, {QStringLiteral("2012年"), QStringLiteral("2011年")}, QStringLiteral("2")};
    for (const char *absent : {"update db_xiaojivalue set fd_year = null", "delete from db_xiaojivalue"}) {
        SCOPED_TRACE(absent);
        Tdm::ExecSQL(QString::fromLatin1(absent)
                     + QStringLiteral(" where fd_comcode = '100001' and fd_code = 'Xj1002' and fd_date = '2012'"));
        RunEvaluation(request, state);
        EXPECT_EQ(state.NotEvaluable[6], QStringLiteral("补充数据中没有2012年资产损失"));
        EXPECT_EQ(state.Modifying[6].Band, 0);
        EXPECT_EQ(state.Modifying[6].Combined, 0);
        EXPECT_TRUE(state.NotEvaluable[5].isEmpty());
    }
    // Pre-processing makes no 应收账款净额 of a receivables line without a number.
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100001' and fd_date = '2012' "
                 "and fd_code in ('110100', '113904', '113001')");
    RunEvaluation(request, state);
    for (int s : {7, 8})
        EXPECT_EQ(state.NotEvaluable[s], QStringLiteral("报表中没有2012年流动资产合计")) << s;
    EXPECT_TRUE(state.NotEvaluable[0].isEmpty());
    // The receivables line without a number: read as 0 it made a turnover of about twice the true
    // one, in the top band. Named as the statement names the total it leaves without a figure.
    EXPECT_EQ(state.NotEvaluable[4], QStringLiteral("报表中没有2012年应收账款净额"));
    EXPECT_EQ(state.Modifying[4].Combined, 0);
    // The total says what it leaves out: the three indicators above and 资产损失率 (never entered).
    EXPECT_EQ(LeftOutOfTotalNote(state),
              QStringLiteral("合计未计入4项无法评价的指标（应收账款周转率、资产损失率、流动比率、速动比率）：类别修正系数只合计"
                             "已评价指标的综合修正系数，这些指标按0计，所在类别的修正系数、修正后分数和合计因此偏低。"));
}

// A line without a number leaves the indicators read from it without a value: 营业成本 in the
// costs and expenses of 成本费用利润率 and as 存货周转率's dividend; 坏账准备 in 应收账款净额.
TEST_P(BenchmarksTest, ALineWithoutANumberLeavesItsIndicatorUnevaluated)
{
    TEvaluationState state;
    const TEvaluationRequest request{FixtureCode, {QStringLiteral("2012年"), QStringLiteral("2011年")}, QStringLiteral("2")};
    RunEvaluation(request, state);
    ASSERT_TRUE(state.NotEvaluable[2].isEmpty());
    ASSERT_TRUE(state.NotEvaluable[4].isEmpty());
    EXPECT_EQ(LeftOutOfTotalNote(state), QString());
    Tdm::ExecSQL("update db_lir set fd_year = null where fd_comcode = '100001' and fd_date = '2012' and fd_code = '401504'");
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100001' and fd_date = '2011' "
                 "and fd_code in ('113503', '113001')");
    RunEvaluation(request, state);
    EXPECT_EQ(state.NotEvaluable[2], QStringLiteral("2012年营业成本没有数值"));
    EXPECT_EQ(state.NotEvaluable[3], QStringLiteral("2012年营业成本没有数值"));
    EXPECT_EQ(state.NotEvaluable[4], QStringLiteral("报表中没有2011年应收账款净额"));
    EXPECT_EQ(state.Modifying[3].Combined, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BenchmarksTest, ::testing::ValuesIn(testEngines()), EngineParamName());
