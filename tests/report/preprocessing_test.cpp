// Statement pre-processing: the derived rows, stored as auxiliary rows that later runs leave alone.
#include "report_fixture.h"

#include "report/item_frame.h"
#include "exhibits/table_frame.h"
#include "statements/statement_preprocessing.h"
#include "analysis/analysis_context.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"

namespace {

const QString Co = QStringLiteral("P001");

void Insert(const QString &Table, const QString &Code, const QString &Column, const QVariant &Value,
            const QString &Year = QStringLiteral("2012"), const QString &Flag = QStringLiteral("1"))
{
    Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag, %2) "
                                "values (?, ?, ?, ?, ?, ?)")
                     .arg(Table, Column),
                 {Co, Year, Code, QString(QStringLiteral("项目") + Code), Flag, Value});
}

const TDerivedRow *Changed(const TStatementDerivation &D, const QString &Code)
{
    for (const TDerivedRow *r : D.ChangedRows())
        if (r->Code == Code)
            return r;
    return nullptr;
}

std::optional<double> Derived(const TStatementDerivation &D, const QString &Code,
                              const QString &Column = QStringLiteral("fd_year"))
{
    const TDerivedRow *r = Changed(D, Code);
    if (!r)
        return std::nullopt;
    return r->Values.value(Column);
}

int StoredRows(const QString &Table, const QString &Code)
{
    return int(Tdm::OpenSQL(QStringLiteral("select count(*) from %1 where fd_comcode = ? and fd_code = ?").arg(Table),
                            {Co, Code})
                   .asInteger(0, 0));
}

// The stored cell and flag of the first row of the code.
std::pair<double, QString> StoredCell(const QString &Table, const QString &Code,
                                      const QString &Column = QStringLiteral("fd_year"))
{
    const dataset::DataSet row = Tdm::OpenSQL(
        QStringLiteral("select %1, fd_flag from %2 where fd_comcode = ? and fd_code = ? order by id").arg(Column, Table),
        {Co, Code});
    return {row.asFloat(0, 0), row.asString(0, 1)};
}

} // namespace

class PreprocessingTest : public ReportDbTest {
protected:
    TStatementDerivation Prepare(bool Cumulative = false,
                                 const QList<std::pair<QString, QString>> &Periods = {{QStringLiteral("2012"),
                                                                                       QStringLiteral("fd_year")}})
    {
        TStatementDerivation d;
        d.Prepare(Co, Periods, Cumulative);
        return d;
    }
};

TEST_P(PreprocessingTest, NetValueRowsFollowTheRowsTheTableHolds)
{
    Insert("db_zich", "113904", "fd_year", 500);
    Insert("db_zich", "113503", "fd_year", 20);
    // No 113001 row: one is derived, auxiliary; stored, a second run leaves it alone.
    TStatementDerivation d = Prepare();
    const TDerivedRow *row = Changed(d, "113001");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Inserted);
    EXPECT_EQ(row->Flag, "A");
    EXPECT_EQ(row->Name, "应收账款净额");
    EXPECT_EQ(row->Values.value("fd_year"), 480.0);
    EXPECT_EQ(StoredRows("db_zich", "113001"), 0);
    d.Store();
    EXPECT_EQ(StoredRows("db_zich", "113001"), 1);
    EXPECT_EQ(StoredCell("db_zich", "113001"), std::pair(480.0, QStringLiteral("A")));
    EXPECT_TRUE(Prepare().IsEmpty());
    // A corrected source figure reaches the derived row (a row of the user's own keeps its value).
    Tdm::ExecSQL("update db_zich set fd_year = 600 where fd_code = '113904'");
    DeriveStatementRows(Co, {{"2012", "fd_year"}}, false);
    EXPECT_EQ(StoredCell("db_zich", "113001"), std::pair(580.0, QStringLiteral("A")));
    Tdm::ExecSQL("update db_zich set fd_year = 500 where fd_code = '113904'");
    Tdm::ExecSQL("delete from db_zich where fd_code = '113001'");

    // A row holding 0 takes the value; a row holding anything else keeps it.
    Insert("db_zich", "113001", "fd_year", 0);
    d = Prepare();
    EXPECT_FALSE(Changed(d, "113001")->Inserted);
    EXPECT_EQ(Derived(d, "113001"), 480.0);
    Tdm::ExecSQL("update db_zich set fd_year = 7 where fd_code = '113001'");
    EXPECT_EQ(Derived(Prepare(), "113001"), std::nullopt);
}

TEST_P(PreprocessingTest, LongTermInvestmentsReplaceZeroAndNegativeOnly)
{
    Insert("db_zich", "121001", "fd_year", 800);
    Insert("db_zich", "121004", "fd_year", 50);
    const struct {
        std::optional<double> stored;
        std::optional<double> derived;
    } cases[] = {{std::nullopt, 850.0}, {-3.0, 850.0}, {0.0, 850.0}, {0.00002, std::nullopt}};
    for (const auto &c : cases) {
        Tdm::ExecSQL("delete from db_zich where fd_code = '121100'");
        if (c.stored)
            Insert("db_zich", "121100", "fd_year", *c.stored);
        EXPECT_EQ(Derived(Prepare(), "121100"), c.derived) << (c.stored ? *c.stored : -999);
    }
}

// A figure is made of complete sources only, as the imports make their totals: a line of the
// statement without a number (its own row, the cell empty) is no 0 to subtract or add. A source the
// statement has no line of is none.
TEST_P(PreprocessingTest, AFigureIsNotMadeOfALineWithoutANumber)
{
    const QVariant none(QMetaType::fromType<double>());
    const struct {
        const char *name;
        std::initializer_list<std::pair<const char *, QVariant>> balance, income;
        const char *target;
        std::optional<double> derived;
    } cases[] = {
        {"receivables without a number", {{"113904", none}, {"113503", 20}}, {}, "113001", std::nullopt},
        // 资产总计 is made up without it: the allowance holds 0.
        {"receivables without an allowance line", {{"113904", 500}, {"111001", 500}}, {}, "113001", 500.0},
        {"a long-term investment without a number", {{"121001", none}, {"121002", 5}}, {}, "121100", std::nullopt},
        {"profit before tax without a number", {}, {{"430100", none}, {"431501", 30}}, "440100", std::nullopt},
        {"revenue without a number", {}, {{"401901", none}}, "401003", std::nullopt},
        {"profit before tax and tax", {}, {{"430100", 100}, {"431501", 30}}, "440100", 70.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tdm::ExecSQL("delete from db_zich");
        Tdm::ExecSQL("delete from db_lir");
        Insert("db_zich", "100100", "fd_year", 1000);
        Insert("db_lir", "401504", "fd_year", 400);
        for (const auto &[code, value] : c.balance)
            Insert("db_zich", code, "fd_year", value);
        for (const auto &[code, value] : c.income)
            Insert("db_lir", code, "fd_year", value);
        EXPECT_EQ(Derived(Prepare(), c.target), c.derived);
    }

    // A row derived before its source lost its number holds none now, not the old figure.
    Tdm::ExecSQL("delete from db_zich");
    Insert("db_zich", "113904", "fd_year", 500);
    Insert("db_zich", "113503", "fd_year", 20);
    DeriveStatementRows(Co, {{"2012", "fd_year"}}, false);
    ASSERT_EQ(StoredCell("db_zich", "113001"), std::pair(480.0, QStringLiteral("A")));
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_code = '113904'");
    DeriveStatementRows(Co, {{"2012", "fd_year"}}, false);
    EXPECT_EQ(Tdm::OpenSQL("select count(*) from db_zich where fd_code = '113001' and fd_year is null").asInteger(0, 0), 1);
}

TEST_P(PreprocessingTest, IncomeRulesReadTheCumulativeTableInCumulativeMode)
{
    for (const char *table : {"db_lir", "db_lirc"}) {
        Insert(table, "430100", "fd_month5", 100);
        Insert(table, "431501", "fd_month5", 25);
        Insert(table, "431582", "fd_month5", 5);
        Insert(table, "401901", "fd_month5", table == QLatin1String("db_lir") ? 900 : 4000);
        // 利润总额 made up by its items: nothing under it is missing.
        Insert(table, "401504", "fd_month5", table == QLatin1String("db_lir") ? 800 : 3900);
    }
    const TStatementDerivation d = Prepare(true, {{"2012", "fd_month5"}});
    ASSERT_NE(Changed(d, "440100"), nullptr);
    EXPECT_EQ(Changed(d, "440100")->Table, "db_lirc");
    EXPECT_EQ(Derived(d, "440100", "fd_month5"), 70.0);
    EXPECT_EQ(Derived(d, "401003", "fd_month5"), 4000.0);
}

TEST_P(PreprocessingTest, SellingExpensesTakeInTheOldLineOncePerRun)
{
    // db_lir: 401607, 414506, the marker x00001 (a legacy database may hold one) -> 414506, marker.
    const struct {
        double oldLine;
        double selling;
        std::optional<double> marker;
        std::optional<double> derived;
        bool markerInserted;
    } cases[] = {
        {10, 50, std::nullopt, 60.0, true},
        {0, 50, std::nullopt, std::nullopt, true}, // set to 50 again: no change, a marker
        {10, 60, 60.0, std::nullopt, false},       // merged by an earlier version: left alone
        {10, 10, std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        Tdm::ExecSQL("delete from db_lir");
        Insert("db_lir", "401607", "fd_year", c.oldLine);
        Insert("db_lir", "414506", "fd_year", c.selling);
        if (c.marker)
            Insert("db_lir", "x00001", "fd_year", *c.marker, "2012", "A");
        const TStatementDerivation d = Prepare();
        EXPECT_EQ(Derived(d, "414506"), c.derived) << c.oldLine << "/" << c.selling;
        const TDerivedRow *marker = Changed(d, "x00001");
        EXPECT_EQ(marker != nullptr, c.markerInserted) << c.oldLine << "/" << c.selling;
        EXPECT_EQ(StoredRows("db_lir", "x00001"), c.marker ? 1 : 0);
    }

    // Stored, the merge happens once: the marker holds the merged figure, later runs change nothing.
    Tdm::ExecSQL("delete from db_lir");
    Insert("db_lir", "401607", "fd_year", 10);
    Insert("db_lir", "414506", "fd_year", 50);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(DeriveStatementRows(Co, {{"2012", "fd_year"}}, false), run == 0 ? 2 : 0) << run;
    EXPECT_EQ(StoredCell("db_lir", "414506").first, 60.0);
    EXPECT_EQ(StoredCell("db_lir", "x00001"), std::pair(60.0, QStringLiteral("A")));

    // Cumulative mode has no marker of its own: one is recorded in db_lirc, so the old line is taken
    // in once per period; another period of the year gets its cell on the same marker row.
    Insert("db_lirc", "401607", "fd_month5", 10);
    Insert("db_lirc", "414506", "fd_month5", 50);
    Tdm::ExecSQL("update db_lirc set fd_month6 = fd_month5 * 2 where fd_comcode = 'P001'");
    for (int run = 0; run < 3; ++run)
        DeriveStatementRows(Co, {{"2012", "fd_month5"}}, true);
    DeriveStatementRows(Co, {{"2012", "fd_month6"}, {"2012", "fd_month5"}}, true);
    EXPECT_EQ(StoredCell("db_lirc", "414506", "fd_month5").first, 60.0);
    EXPECT_EQ(StoredCell("db_lirc", "414506", "fd_month6").first, 120.0);
    EXPECT_EQ(StoredRows("db_lirc", "x00001"), 1);
    EXPECT_EQ(StoredCell("db_lirc", "x00001", "fd_month6"), std::pair(120.0, QStringLiteral("A")));
    EXPECT_EQ(StoredRows("db_lir", "x00001"), 1);
}

TEST_P(PreprocessingTest, TwoPeriodsOfOneYearShareTheDerivedRow)
{
    Insert("db_zich", "115903", "fd_month3", 300);
    Tdm::ExecSQL("update db_zich set fd_month5 = 330 where fd_code = '115903'");
    // fd_month5 first: the row is inserted with it, then found holding nothing in fd_month3.
    const TStatementDerivation d = Prepare(false, {{"2012", "fd_month5"}, {"2012", "fd_month3"}});
    int rows = 0;
    for (const TDerivedRow *r : d.ChangedRows())
        rows += r->Code == u"115001";
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Derived(d, "115001", "fd_month5"), 330.0);
    EXPECT_EQ(Derived(d, "115001", "fd_month3"), 300.0);
}

TEST_P(PreprocessingTest, TheSnapshotAndPatternSumsSeeTheStoredFigures)
{
    Insert("db_zich", "113904", "fd_year", 500);
    Insert("db_zich", "113503", "fd_year", 20);
    Insert("db_lir", "401607", "fd_year", 10);
    Insert("db_lir", "414506", "fd_year", 50);
    Insert("db_lir", "414502", "fd_year", 100);
    DeriveStatementRows(Co, {{"2012", "fd_year"}}, false);
    SaveSnapshot(TSnapshotKind::Actual, QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), {Co}));

    EXPECT_EQ(GetItemValue("db_zich", "2012", Co, "113001", "fd_year"), 480.0);
    EXPECT_EQ(GetItemValue("db_lir", "2012", Co, "414506", "fd_year"), 60.0);

    TAnalysisContext ctx;
    ctx.CurCorpCode = Co;
    ctx.PeriodYears[0] = "2012";
    ctx.PeriodColumns[0] = "fd_year";
    // Every sum over the tables sees them, the items' and the tables' and charts' alike, so a
    // total agrees with the parts read from the snapshot.
    EXPECT_EQ(SumItemValues("db_lir", "2012", Co, "fd_year", {"4145__"}, 1), 160.0);
    EXPECT_EQ(PatternSum("db_lir", 0, {"4145__"}, 1, ctx), 160.0);
    EXPECT_EQ(PatternSum("db_LIR", 0, {"4015__", "4145__"}, 2, ctx), 160.0);
    EXPECT_EQ(PatternSum("db_lir", 0, {"4015__"}, 1, ctx), 0.0);
    EXPECT_EQ(ReadPatternSum("db_lir", {"4015__", "4145__"}, 2, 1, ctx), QList<double>{160.0});
}

// A period without figures gets no rows: an empty year would otherwise look filled.
TEST_P(PreprocessingTest, NothingIsStoredWhereNothingIsDerived)
{
    Insert("db_zich", "100100", "fd_year", 900, "2011");
    const QStringList before = StoredStatementRows();
    EXPECT_EQ(DeriveStatementRows(Co, {{"2009", "fd_year"}, {"2011", "fd_month3"}, {"2011", "fd_year"}}, false), 0);
    EXPECT_EQ(StoredStatementRows(), before);
}

TEST_P(PreprocessingTest, ItemRankingNeverSeesOrLeavesScratchRows)
{
    Insert("db_lir", "414501", "fd_year", 30);
    Insert("db_lir", "414502", "fd_year", 80);
    Insert("db_lir", "414501", "fd_year", 20, "2011");
    Insert("db_lir", "414502", "fd_year", 100, "2011");
    // Rows another user's comparison left behind.
    Tdm::ExecSQL("insert into db_public (fd_code, fd_name, fd_year) values ('414509', '别人的', 1)");
    Tdm::ExecSQL("insert into db_public_two (fd_code, fd_name, fd_year) values ('414509', '别人的', 2)");

    const Str_ItemNameAndValue r =
        RankPeriodItemChanges("db_lir", Co, {"2012", "fd_year"}, {"2011", "fd_year"}, {"4145__"}, 1, true);
    ASSERT_EQ(r.Count, 2);
    EXPECT_EQ(r.Codes[0], "414502"); // prior value 100 first
    EXPECT_EQ(r.Values[0], -20.0);
    EXPECT_EQ(r.Codes[1], "414501");
    EXPECT_EQ(r.Values[1], 10.0);
    EXPECT_EQ(Tdm::OpenSQL("select count(*) from db_public").asInteger(0, 0), 0);
    EXPECT_EQ(Tdm::OpenSQL("select count(*) from db_public_two").asInteger(0, 0), 0);

    // A family without rows in one period ranks nothing rather than what the tables held.
    const Str_ItemNameAndValue none =
        RankPeriodItemChanges("db_lir", Co, {"2012", "fd_year"}, {"2009", "fd_year"}, {"4145__"}, 1, true);
    EXPECT_EQ(none.Count, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PreprocessingTest, ::testing::ValuesIn(testEngines()), EngineParamName());
