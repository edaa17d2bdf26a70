#include "comparison_fixture.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "comparison/comparison_values.h"

class ComparisonValuesTest : public ComparisonDbTest {};

// The formula cases of the comparison cells: N and M, a divisor written 0 (no quotient, not 0), a
// divisor 0.5, the percentage flag, a formula the evaluator refuses and a code that is not there.
TEST_P(ComparisonValuesTest, FormulaCellsFollowTheirRules)
{
    struct Case {
        const char *formula;
        const char *flag;
        const char *kind;
        const char *expected;
    } cases[] = {
        {"N*02", "0", "年", "720.00"},
        {"M", "0", "季", "4.00"},
        {"M", "0", "年中", "2.00"},
        {"(05-03)/00*0100", "0", "年", "N/A"},
        {"05/00.5", "0", "年", "10.00"},
        {"00.1234", "1", "年", "12.34"},
        {"(05", "0", "年", "N/A"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString code = Indicator(QStringLiteral("9%1").arg(++n, 5, 10, QLatin1Char('0')), QString::fromLatin1(c.formula),
                                       QString::fromLatin1(c.flag));
        EXPECT_EQ(per(code, QStringLiteral("100001"), QStringLiteral("2012"), QStringLiteral("yunsuan"),
                      QStringLiteral("fd_year"), QString::fromUtf8(c.kind)),
                  QString::fromLatin1(c.expected))
            << c.formula << " " << c.kind;
    }
    EXPECT_EQ(per(QStringLiteral("999999"), QStringLiteral("100001"), QStringLiteral("2012"), QStringLiteral("yunsuan"),
                  QStringLiteral("fd_year"), QStringLiteral("年")),
              QStringLiteral("N/A"));
    // Statement kinds give nothing through per, formulas nothing through the item rules.
    EXPECT_EQ(per(QStringLiteral("401003"), QStringLiteral("100001"), QStringLiteral("2012"), QStringLiteral("lir"),
                  QStringLiteral("fd_year"), QStringLiteral("年")),
              QString());
    EXPECT_EQ(pertri(QStringLiteral("600002"), QStringLiteral("100001"), QStringLiteral("2012"), QStringLiteral("yunsuan"),
                     QStringLiteral("fd_year")),
              QString());
}

TEST_P(ComparisonValuesTest, CurrentRatioOfEachCompanyFromItsBalanceSheet)
{
    const QStringList expected{QStringLiteral("1.61"), QStringLiteral("2.31"), QStringLiteral("1.09")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(per(QStringLiteral("600002"), Codes()[i], QStringLiteral("2012"), QStringLiteral("yunsuan"),
                      QStringLiteral("fd_year"), QStringLiteral("年")),
                  expected[i]);
}

TEST_P(ComparisonValuesTest, SharesAndGrowthOfStatementItems)
{
    const QString co = QStringLiteral("100002");
    EXPECT_EQ(pertrip(QStringLiteral("401003"), co, QStringLiteral("2012"), QStringLiteral("lir"), QStringLiteral("fd_year")),
              QStringLiteral("14610.75"));
    // Revenue is its own base; current assets in per cent of total assets.
    EXPECT_EQ(pertri(QStringLiteral("401003"), co, QStringLiteral("2012"), QStringLiteral("lir"), QStringLiteral("fd_year")),
              QStringLiteral("100.00"));
    // A 612 item in per cent of the outflows 612100 + 622100 + 632100: 21100 / 29250.
    EXPECT_EQ(pertri(QStringLiteral("612100"), QStringLiteral("100001"), QStringLiteral("2012"), QStringLiteral("xianj"),
                     QStringLiteral("fd_year")),
              QStringLiteral("72.14"));
    // A company without a balance sheet has no base.
    EXPECT_EQ(pertri(QStringLiteral("110100"), QStringLiteral("999999"), QStringLiteral("2012"), QStringLiteral("zich"),
                     QStringLiteral("fd_year")),
              QStringLiteral("N/A"));
    EXPECT_EQ(change(QStringLiteral("401003"), co, QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("lir"),
                     QStringLiteral("fd_year")),
              QStringLiteral("30.41"));
    EXPECT_EQ(change(QStringLiteral("401003"), co, QStringLiteral("2012"), QStringLiteral("1910"), QStringLiteral("lir"),
                     QStringLiteral("fd_year")),
              QStringLiteral("N/A"));
}

// A ratio on average balances needs statements of its own period: the peers keep year ends only,
// so their January has none, while the sample company's January averages with the year end before.
TEST_P(ComparisonValuesTest, AveragedRatiosOfAMonthWithoutStatementsHaveNoFigure)
{
    const QString january = QStringLiteral("fd_month1");
    for (const char *code : {"600005", "600006", "600015", "600016"}) {
        for (const char *peer : {"100002", "100003"})
            EXPECT_EQ(per(QLatin1String(code), QLatin1String(peer), QStringLiteral("2012"), QStringLiteral("yunsuan"),
                          january, QStringLiteral("月")),
                      QStringLiteral("N/A"))
                << code << " " << peer;
        const QString own = per(QLatin1String(code), QStringLiteral("100001"), QStringLiteral("2012"),
                                QStringLiteral("yunsuan"), january, QStringLiteral("月"));
        EXPECT_NE(own, QStringLiteral("N/A")) << code;
        EXPECT_NE(own.toDouble(), 0) << code << " " << own.toStdString();
    }
}

// 2012's 应收账款 came without a number, so the import left 流动资产合计 without a figure: a cell
// read through it has none (no 流动比率 of 0 current assets), on the grid's cached path too; a
// cell that does not read it keeps its figure.
TEST_P(ComparisonValuesTest, ACellReadThroughATotalAnImportLeftEmptyHasNoFigure)
{
    const QString co = QStringLiteral("100001");
    const QList<TComparisonPeriod> p = Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")});
    const TComparisonIndicator currentRatio{QStringLiteral("流动比率"), QStringLiteral("600002"), QStringLiteral("yunsuan")};
    const TComparisonIndicator debtRatio{QStringLiteral("资产负债率"), QStringLiteral("600004"), QStringLiteral("yunsuan")};
    const TComparisonIndicator currentAssets{QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("zich")};
    const QString debtBefore = ComparisonCellText(debtRatio, co, p, 0, TComparisonMode::Plain);
    ASSERT_NE(ComparisonCellText(currentRatio, co, p, 0, TComparisonMode::Plain), QStringLiteral("N/A"));
    for (const char *code : {"113904", "110100"})
        Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = ? and fd_date = '2012' and fd_code = ?",
                     {co, QString::fromLatin1(code)});
    EXPECT_EQ(ComparisonCellText(currentRatio, co, p, 0, TComparisonMode::Plain), QStringLiteral("N/A"));
    EXPECT_EQ(ComparisonCellText(currentAssets, co, p, 0, TComparisonMode::Plain), QStringLiteral("N/A"));
    EXPECT_EQ(ComparisonCellText(currentAssets, co, p, 0, TComparisonMode::Growth), QStringLiteral("N/A"));
    EXPECT_EQ(ComparisonCellText(debtRatio, co, p, 0, TComparisonMode::Plain), debtBefore);
    EXPECT_NE(ComparisonCellText(currentRatio, co, p, 1, TComparisonMode::Plain), QStringLiteral("N/A"));
    TComparisonCells cells(p);
    cells.ReadAhead({co});
    EXPECT_EQ(cells.Text(currentRatio, co, p, 0, TComparisonMode::Plain), QStringLiteral("N/A"));
    EXPECT_EQ(cells.Text(currentAssets, co, p, 0, TComparisonMode::Plain), QStringLiteral("N/A"));
    EXPECT_EQ(cells.Text(debtRatio, co, p, 0, TComparisonMode::Plain), debtBefore);
}

// The window learns which periods hold figures from the snapshot it wrote, its second year ticked
// over the first one's grid: every cell as when the statements are asked. In 2011 100001 has no
// statement, 100002's 应收账款 and 流动资产合计 have no number and it has no income statement, and
// 100003 has no balance sheet.
TEST_P(ComparisonValuesTest, PeriodsLearntFromTheSnapshotGiveTheCellsTheStatementsGive)
{
    for (const char *table : {"db_zich", "db_lir", "db_xianj"})
        Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = '100001' and fd_date = '2011'").arg(QLatin1String(table)));
    for (const char *code : {"113904", "110100"})
        Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100002' and fd_date = '2011' and fd_code = ?",
                     {QString::fromLatin1(code)});
    Tdm::ExecSQL("delete from db_lir where fd_comcode = '100002' and fd_date = '2011'");
    Tdm::ExecSQL("delete from db_zich where fd_comcode = '100003' and fd_date = '2011'");
    CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, false), Codes());

    const QList<TComparisonIndicator> indicators{
        CurrentRatio(), Revenue(), {QStringLiteral("资产负债率"), QStringLiteral("600004"), QStringLiteral("yunsuan")},
        {QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("zich")},
        {QStringLiteral("营运资本"), QStringLiteral("600014"), QStringLiteral("yunsuan")}};
    const QList<TComparisonPeriod> first = Periods({QStringLiteral("2012年年终")});
    const QList<TComparisonPeriod> both = Periods({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")});
    appserver::Database &db = appserver::AppServer::database();
    // The grids of both periods, by company, indicator and period; and the statements they sent.
    const auto grid = [&](std::shared_ptr<statements::TPeriodGaps> Known, TComparisonMode Mode, quint64 &Sent) {
        if (Known) {
            TComparisonCells year(first, analysisContext(), Known);
            year.ReadAhead(Codes());
            for (const QString &co : Codes())
                for (const TComparisonIndicator &i : indicators)
                    year.Text(i, co, first, 0, Mode);
        }
        TComparisonCells cells(both, analysisContext(), Known);
        cells.ReadAhead(Codes());
        const quint64 before = db.statementsSent();
        QStringList out;
        for (const QString &co : Codes())
            for (const TComparisonIndicator &i : indicators)
                for (int k = 0; k < both.size(); ++k)
                    out << cells.Text(i, co, both, k, Mode);
        Sent = db.statementsSent() - before;
        return out;
    };
    for (const TComparisonMode mode : {TComparisonMode::Plain, TComparisonMode::Growth}) {
        quint64 asked = 0, learnt = 0;
        const QStringList expected = grid({}, mode, asked);
        auto known = std::make_shared<statements::TPeriodGaps>();
        known->TakeFromSnapshot(Codes());
        EXPECT_EQ(grid(known, mode, learnt), expected) << int(mode);
        EXPECT_LT(learnt, asked) << int(mode);
        if (mode != TComparisonMode::Plain)
            continue;
        // Of 流动比率, 营业收入, 资产负债率, 流动资产合计 and 营运资本 in 2011: 100002 has its debt ratio
        // alone, 100003 its revenue alone; 2012 has every figure.
        const auto at = [&](int Company, int Indicator, int K) {
            return expected[(Company * indicators.size() + Indicator) * 2 + K];
        };
        for (int i = 0; i < indicators.size(); ++i) {
            EXPECT_EQ(at(0, i, 1), QStringLiteral("N/A")) << i;
            EXPECT_EQ(at(1, i, 1) == QStringLiteral("N/A"), i != 2) << i;
            EXPECT_EQ(at(2, i, 1) == QStringLiteral("N/A"), i != 1) << i;
            for (int c = 0; c < 3; ++c)
                EXPECT_NE(at(c, i, 0), QStringLiteral("N/A")) << c << " " << i;
        }
    }
}

// Growth compares a period with the same sub-period of the nearest earlier listed year.
TEST_P(ComparisonValuesTest, GrowthTakesTheSamePeriodOfTheNearestEarlierYear)
{
    const QList<TComparisonPeriod> p =
        Periods({QStringLiteral("2012年年终"), QStringLiteral("2012年01月"), QStringLiteral("2011年年终"),
                 QStringLiteral("2010年年终")});
    EXPECT_EQ(GrowthBaseIndex(p, 0), 2);
    EXPECT_EQ(GrowthBaseIndex(p, 1), -1);
    EXPECT_EQ(GrowthBaseIndex(p, 2), 3);
    EXPECT_EQ(GrowthBaseIndex(p, 3), -1);
    const TComparisonIndicator revenue = Revenue();
    EXPECT_EQ(ComparisonCellText(revenue, QStringLiteral("100002"), p, 0, TComparisonMode::Growth), QStringLiteral("30.41"));
    EXPECT_EQ(ComparisonCellText(revenue, QStringLiteral("100002"), p, 1, TComparisonMode::Growth), QStringLiteral("N/A"));
}

TEST(ComparisonPeriods, LabelsGiveTheirColumnAndKind)
{
    struct Case {
        const char *label, *column, *kind;
    } cases[] = {{"2008年年终", "fd_year", "年"},        {"2008年上半年", "fd_demi1", "年中"},
                 {"2008年下半年", "fd_demi2", "年中"},   {"2008年03月", "fd_month3", "月"},
                 {"2008年12月", "fd_month12", "月"},     {"2008年02季度", "fd_quarter2", "季"}};
    for (const Case &c : cases) {
        const TComparisonPeriod p = ComparisonPeriodOf(QString::fromUtf8(c.label));
        EXPECT_EQ(p.Year, QStringLiteral("2008"));
        EXPECT_EQ(p.Column, QString::fromLatin1(c.column)) << c.label;
        EXPECT_EQ(p.Kind, QString::fromUtf8(c.kind)) << c.label;
    }
    EXPECT_EQ(ComparisonPeriodLabels({QStringLiteral("2009年"), QStringLiteral("2008年")},
                                     {QStringLiteral("年终"), QStringLiteral("03月"), QStringLiteral("02月")}),
              QStringList({QStringLiteral("2009年年终"), QStringLiteral("2009年03月"), QStringLiteral("2009年02月"),
                           QStringLiteral("2008年年终"), QStringLiteral("2008年03月"), QStringLiteral("2008年02月")}));
}

TEST_P(ComparisonValuesTest, YearsAreThoseEveryCompanyHasBothStatementsForNewestFirst)
{
    EXPECT_EQ(CommonStatementYears(Codes()),
              QStringList({QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("2010")}));
    // A company lacking the balance sheet of 2011 takes that year out.
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_comcode = ? and fd_date = ?"),
                 {QStringLiteral("100003"), QStringLiteral("2011")});
    EXPECT_EQ(CommonStatementYears(Codes()), QStringList({QStringLiteral("2012"), QStringLiteral("2010")}));
    EXPECT_TRUE(CommonStatementYears({}).isEmpty());
}

// A thousand companies are compared without the engine refusing the statement, and the years kept
// up to date company by company are the years of all of them at once.
TEST_P(ComparisonValuesTest, AThousandCompaniesHaveTheirCommonYears)
{
    QStringList codes;
    dataset::DataSet income = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_date, fd_comcode from db_lir where 1 = 0"));
    dataset::DataSet assets = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_date, fd_comcode from db_zich where 1 = 0"));
    for (int c = 0; c < 1000; ++c) {
        codes << QStringLiteral("T%1").arg(c, 4, 10, QLatin1Char('0'));
        for (const char *year : {"2011", "2012"}) {
            income.appendRow({QStringLiteral("401003"), QString::fromLatin1(year), codes.last()});
            // The last company has no balance sheet of 2011.
            if (c < 999 || QLatin1String(year) == u"2012")
                assets.appendRow({QStringLiteral("100100"), QString::fromLatin1(year), codes.last()});
        }
    }
    appserver::AppServer::database().insertRows(QStringLiteral("db_lir"), income);
    appserver::AppServer::database().insertRows(QStringLiteral("db_zich"), assets);

    EXPECT_EQ(CommonStatementYears(codes.mid(0, 999)), QStringList({QStringLiteral("2012"), QStringLiteral("2011")}));
    EXPECT_EQ(CommonStatementYears(codes), QStringList({QStringLiteral("2012")}));
    TCommonYears ticked;
    ticked.ReadAhead(codes + QStringList{QStringLiteral("T9999")});
    for (int c = 0; c < codes.size(); ++c) {
        ticked.Join(codes[c]);
        if (c == 0 || c == 998 || c == 999) {
            EXPECT_EQ(ticked.Years(), CommonStatementYears(codes.mid(0, c + 1))) << c;
        }
    }
    // The company without 2011 leaves: 2011 is common again. A company listed twice stays until
    // it has left twice.
    ticked.Leave(codes[999]);
    EXPECT_EQ(ticked.Years(), CommonStatementYears(codes.mid(0, 999)));
    ticked.Join(codes[999]);
    ticked.Join(codes[999]);
    ticked.Leave(codes[999]);
    EXPECT_EQ(ticked.Years(), QStringList({QStringLiteral("2012")}));
    ticked.Leave(codes[999]);
    EXPECT_EQ(ticked.Years(), CommonStatementYears(codes.mid(0, 999)));
    ticked.Leave(codes[999]); // not a member: nothing changes
    EXPECT_EQ(ticked.Years(), CommonStatementYears(codes.mid(0, 999)));
    ticked.SetCompanies(codes.mid(0, 998) + Codes());
    EXPECT_EQ(ticked.Years(), CommonStatementYears(codes.mid(0, 998) + Codes())) << "the sample's years are 2010-2012";
    ticked.SetCompanies({});
    EXPECT_TRUE(ticked.Years().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ComparisonValuesTest, ::testing::ValuesIn(testEngines()), EngineParamName());
