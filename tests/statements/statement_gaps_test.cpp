// What a statement lacks in a period for an analysis to state its figures: no figure at all, or a
// total without a figure whose items do not make it up soundly.
#include "statements_fixture.h"

#include "statements/held_year.h"
#include "statements/periods.h"
#include "statements/period_gaps.h"
#include "statements/statement_gaps.h"
#include "statements/statement_preprocessing.h"

#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/database.h"

namespace {

const QString Year = QStringLiteral("2023");

class StatementGapsTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        // The old format, as CorpTable records it for the year.
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName) values (?, ?)"), {kCompany, QStringLiteral("甲公司")});
        const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = ?"), {kCompany}).asString(0, 0);
        Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, ?, ?)"),
                     {id.toLongLong(), QStringLiteral("Old"), Year});
    }

    // A row of the year's balance sheet with its year-end cell: a number, or none (NULL).
    static void Balance(const char *Code, std::optional<double> Value, const char *Flag = "1")
    {
        InsertRow(QStringLiteral("db_zich"), kCompany, Year, QString::fromLatin1(Code), QString::fromLatin1(Code),
                  QString::fromLatin1(Flag), {QStringLiteral("fd_year")},
                  {Value ? QVariant(*Value) : QVariant(QMetaType::fromType<double>())});
    }

    static std::optional<TStatementGap> Gap(const char *Table = "db_zich", const char *Column = "fd_year")
    {
        return statements::FindStatementGap(QString::fromLatin1(Table), kCompany, Year, QString::fromLatin1(Column));
    }
};

// The current assets of a balance sheet whose 应收账款 line came without a number (a #DIV/0! of the
// workbook): the import left 流动资产合计 without a figure, and so must every analysis.
TEST_P(StatementGapsTest, ATotalWithoutAFigureOverAnItemWithoutANumber)
{
    Balance("100100", 2777);
    Balance("111001", 400);
    Balance("115001", 590);
    Balance("113904", std::nullopt); // 应收账款: no number
    Balance("110100", std::nullopt); // 流动资产合计: not computed
    const std::optional<TStatementGap> gap = Gap();
    ASSERT_TRUE(gap);
    EXPECT_FALSE(gap->Empty());
    EXPECT_EQ(gap->Table, QStringLiteral("db_zich"));
    EXPECT_EQ(gap->TotalCodes, QStringList{QStringLiteral("110100")});
    EXPECT_EQ(gap->Unfilled, QStringList{QStringLiteral("应收账款")});
    EXPECT_EQ(statements::StatementGapMessage({QStringLiteral("2023年")}, *gap),
              QStringLiteral("2023年资产负债表的流动资产合计没有数据（应收账款没有数值）。"
                             "请在写数据中填上应收账款，或直接填上流动资产合计。"));
    // With its bad-debt allowance there, 应收账款净额 (a total of the old format) has something under
    // it too, and no figure either.
    Balance("113503", 20);
    EXPECT_EQ(Gap()->TotalCodes, (QStringList{QStringLiteral("113001"), QStringLiteral("110100")}));
    EXPECT_EQ(Gap()->Totals, (QStringList{QStringLiteral("应收账款净额"), QStringLiteral("流动资产合计")}));
    // Another period of the year holds nothing at all.
    const std::optional<TStatementGap> month = Gap("db_zich", "fd_month3");
    ASSERT_TRUE(month);
    EXPECT_TRUE(month->Empty());
    EXPECT_EQ(statements::StatementGapMessage({QStringLiteral("2023年03月"), QStringLiteral("2023年04月")}, *month),
              QStringLiteral("2023年03月、2023年04月资产负债表数据为空，请先输入数据！"));
}

// A total the system made once (its own row) and a later import emptied, its items stored with
// figures since: it has none either, and no analysis reads it as 0.
TEST_P(StatementGapsTest, ATotalTheSystemMadeAndAnImportEmptiedIsAGap)
{
    Balance("100100", 550);
    Balance("111001", 250);
    Balance("115001", 300);
    Balance("113904", std::nullopt, "A"); // a row of the template no line gave
    Balance("110100", std::nullopt, "A");
    const std::optional<TStatementGap> gap = Gap();
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->TotalCodes, QStringList{QStringLiteral("110100")});
    EXPECT_TRUE(gap->Unfilled.isEmpty());
    EXPECT_EQ(statements::StatementGapMessage({QStringLiteral("2023年")}, *gap),
              QStringLiteral("2023年资产负债表的流动资产合计没有数据。请在写数据中填上流动资产合计。"));
}

// What is not a gap: a total given with a line under it that has no number, a total none of whose
// items has a figure (the company has none of them), a total never stored over items all given
// (read as before), an item without a number under no missing total, and a derived row's empty cell.
TEST_P(StatementGapsTest, WhatAStatementCanBeReadWith)
{
    const struct {
        const char *name;
        std::initializer_list<std::tuple<const char *, std::optional<double>, const char *>> rows;
    } cases[] = {
        {"a total given over a line without a number",
         {{"100100", 1000, "1"}, {"110100", 1000, "1"}, {"111001", 1000, "1"}, {"113904", std::nullopt, "1"}}},
        {"a total without a figure over items without a figure",
         {{"100100", 2777, "1"}, {"110100", 2777, "1"}, {"111001", 2777, "1"}, {"140100", std::nullopt, "1"},
          {"141001", std::nullopt, "1"}}},
        {"a total never stored over items all given",
         {{"100100", 2867, "1"}, {"110100", 2777, "1"}, {"111001", 2777, "1"}, {"131904", 100, "1"}, {"131903", 100, "1"},
          {"131503", 10, "1"}}},
        {"a derived row without a figure",
         {{"100100", 2777, "1"}, {"110100", 2777, "1"}, {"111001", 2777, "1"}, {"113001", std::nullopt, "A"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        for (const auto &[code, value, flag] : c.rows)
            Balance(code, value, flag);
        const std::optional<TStatementGap> gap = Gap();
        EXPECT_FALSE(gap) << gap->Totals.join(u',').toStdString();
    }
}

TEST_P(StatementGapsTest, AStatementThatHoldsOnlyZerosHoldsNothing)
{
    InsertRow(QStringLiteral("db_lir"), kCompany, Year, QStringLiteral("401901"), QStringLiteral("主营业务收入"), QStringLiteral("1"),
              {QStringLiteral("fd_year"), QStringLiteral("fd_month1")}, {0.0, 12.0});
    const std::optional<TStatementGap> year = Gap("db_lir", "fd_year");
    ASSERT_TRUE(year);
    EXPECT_TRUE(year->Empty());
    EXPECT_EQ(statements::StatementGapMessage({QStringLiteral("2023年")}, *year),
              QStringLiteral("2023年利润表数据为空，请先输入数据！"));
    EXPECT_FALSE(Gap("db_lir", "fd_month1"));
    // The running table and the cash-flow statement hold nothing at all.
    EXPECT_TRUE(Gap("db_lirc", "fd_month1"));
    EXPECT_EQ(statements::MainStatementName(Gap("db_xianjc", "fd_month1")->Table), QStringLiteral("现金流量表"));
}

// A table that reads its items' figures ahead learns from the same rows what each period holds:
// the same answers as the periods' own read, without asking the server again.
TEST_P(StatementGapsTest, ThePeriodsOfRowsReadAheadAreKnownWithoutAnotherRead)
{
    const QStringList columns{QStringLiteral("fd_year"), QStringLiteral("fd_month3"), QStringLiteral("fd_month4")};
    const auto row = [&](const char *Code, const QVariantList &Values) {
        InsertRow(QStringLiteral("db_zich"), kCompany, Year, QString::fromLatin1(Code), QString::fromLatin1(Code),
                  QStringLiteral("1"), columns, Values);
    };
    const QVariant none(QMetaType::fromType<double>());
    row("100100", {2777.0, 0.0, 5.0});
    row("111001", {400.0, 0.0, none});
    row("113904", {none, 0.0, 7.0}); // no number at the year's end
    struct Case {
        const char *Year, *Column;
        bool Figures;
        QStringList Blank;
    };
    const QList<Case> cases{
        {"2023", "fd_year", true, {QStringLiteral("113904")}},
        {"2023", "fd_month3", false, {}}, // zeros alone
        {"2023", "fd_month4", true, {QStringLiteral("111001")}},
        {"2023", "fd_month1", false, {}}, // rows without a figure
        {"2022", "fd_year", false, {}},   // no rows
    };
    const QStringList tables{QStringLiteral("db_zich")};
    QList<std::pair<QString, QString>> periods;
    for (const Case &c : cases)
        periods << std::pair{QString::fromLatin1(c.Year), QString::fromLatin1(c.Column)};
    statements::TPeriodGaps read, ahead;
    read.ReadAhead(tables, {kCompany}, periods);
    ahead.ReadAhead(tables, {kCompany}, periods);
    ahead.ReadFiguresAhead(tables, {kCompany}, {QStringLiteral("2023"), QStringLiteral("2022")});
    const quint64 before = appserver::AppServer::database().statementsSent();
    for (const Case &c : cases)
        EXPECT_EQ(ahead.HasFigures(QStringLiteral("db_zich"), kCompany, c.Year, c.Column), c.Figures) << c.Year << c.Column;
    EXPECT_EQ(appserver::AppServer::database().statementsSent(), before);
    for (const Case &c : cases) {
        EXPECT_EQ(read.HasFigures(QStringLiteral("db_zich"), kCompany, c.Year, c.Column), c.Figures) << c.Year << c.Column;
        for (statements::TPeriodGaps *gaps : {&read, &ahead}) {
            const std::optional<TStatementGap> gap = gaps->Find(QStringLiteral("db_zich"), kCompany, c.Year, c.Column);
            EXPECT_EQ(bool(gap), !c.Figures || !c.Blank.isEmpty()) << c.Year << c.Column;
            EXPECT_EQ(gap ? gap->BlankCodes : QStringList{}, c.Blank) << c.Year << c.Column;
        }
    }
}

// A total never stored over items all given (流动资产合计 deleted, or an import that left no row) is
// no figure, and so is a supplementary figure never entered (补充数据): the report's finder and a
// window's, whether it learns the periods from the database, from the rows read ahead or from the
// snapshot, name them alike. A total only the other format has is none, and a complete year has no
// gap of totals; its supplementary figures entered, none at all.
TEST_P(StatementGapsTest, ATotalNeverStoredIsTheSameGapToEveryFinder)
{
    const QString company = kCompany;
    Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) "
                                "select id, 'New', '2024' from corp where CorpCode = ?"),
                 {company});
    const auto cell = [&](const char *Y, const char *Code, double Value) {
        InsertRow(QStringLiteral("db_zich"), company, QString::fromLatin1(Y), QString::fromLatin1(Code),
                  QString::fromLatin1(Code), QStringLiteral("1"), {QStringLiteral("fd_year")}, {Value});
    };
    // 2023 (old format): its current assets given, their total never stored.
    cell("2023", "100100", 990);
    cell("2023", "111001", 400);
    cell("2023", "115001", 590);
    // 2022: the same year complete.
    cell("2022", "100100", 990);
    cell("2022", "110100", 990);
    cell("2022", "111001", 400);
    cell("2022", "115001", 590);
    for (const auto &[code, name] : SupplementaryFigures())
        if (code.startsWith(u"39"))
            InsertRow(QStringLiteral("db_zich"), company, QStringLiteral("2022"), code, name, QStringLiteral("1"),
                      {QStringLiteral("fd_year")}, {code == u"390001" ? 0.0 : 1.0}); // a 0 entered is a figure
    // 2024 (new format): 固定资产合计 is a total of the old format alone; its new totals are stored.
    cell("2024", "100100", 50);
    cell("2024", "120100", 50);
    cell("2024", "132001", 50);
    CacheGroupStatements({company}, false);

    const QStringList years{QStringLiteral("2023"), QStringLiteral("2022"), QStringLiteral("2024")};
    const QStringList tables{QStringLiteral("db_zich")};
    QList<std::pair<QString, QString>> periods;
    for (const QString &y : years)
        periods << std::pair{y, QStringLiteral("fd_year")};
    statements::TPeriodGaps alone, ahead, figures, snapshot;
    ahead.ReadAhead(tables, {company}, periods);
    figures.ReadFiguresAhead(tables, {company}, years);
    snapshot.TakeFromSnapshot({company});
    const auto unstored = [](const std::optional<TStatementGap> &Gap) {
        return Gap ? Gap->UnstoredCodes.join(u',') + u'|' + Gap->Unstored.join(u',') : QString();
    };
    QStringList unentered, unenteredNames; // the balance sheet's supplementary figures
    for (const auto &[code, name] : SupplementaryFigures())
        if (code.startsWith(u"39")) {
            unentered << code;
            unenteredNames << name;
        }
    const QString neverEntered = unentered.join(u',') + u'|' + unenteredNames.join(u',');
    const QString totalAndNeverEntered = QStringLiteral("110100,") + unentered.join(u',') + QStringLiteral("|流动资产合计,")
                                         + unenteredNames.join(u',');
    for (const QString &y : years) {
        const QString expected = y == u"2023" ? totalAndNeverEntered : y == u"2022" ? QString() : neverEntered;
        EXPECT_EQ(unstored(statements::FindStatementGap(QStringLiteral("db_zich"), company, y, QStringLiteral("fd_year"), true)),
                  expected)
            << y.toStdString();
        for (statements::TPeriodGaps *gaps : {&alone, &ahead, &figures, &snapshot})
            EXPECT_EQ(unstored(gaps->Find(QStringLiteral("db_zich"), company, y, QStringLiteral("fd_year"))), expected)
                << y.toStdString();
    }
    // A read of the total or of a figure never entered meets the gap; a read of an item beside them,
    // or of a figure entered, does not.
    for (const auto &[year, code, met] : {std::tuple{"2023", "110100", true}, std::tuple{"2023", "111001", false},
                                          std::tuple{"2023", "390007", true}, std::tuple{"2022", "390007", false},
                                          std::tuple{"2022", "390001", false}}) {
        TStatementGapGuard guard(snapshot.Finder(), TStatementGapGuard::Mode::Record);
        GuardStatementRead(QStringLiteral("db_zich"), company, QString::fromLatin1(year), QStringLiteral("fd_year"),
                           QString::fromLatin1(code));
        EXPECT_EQ(guard.GapsMet() > 0, met) << year << " " << code;
    }
}

// A year whose balance sheet lacks 资产总计 still has one: an average over it takes both ends, and one
// of 资产总计 itself is no figure, not the year before's alone.
TEST_P(StatementGapsTest, AnAverageOverAYearWithoutTotalAssetsTakesBothEnds)
{
    const auto cell = [&](const char *Y, const char *Code, double Value) {
        InsertRow(QStringLiteral("db_zich"), kCompany, QString::fromLatin1(Y), QString::fromLatin1(Code),
                  QString::fromLatin1(Code), QStringLiteral("1"), {QStringLiteral("fd_year")}, {Value});
    };
    for (const auto &[code, value] : {std::pair{"100100", 7000.0}, std::pair{"110100", 7000.0},
                                      std::pair{"111001", 7000.0}, std::pair{"200100", 3000.0},
                                      std::pair{"210100", 3000.0}, std::pair{"211001", 3000.0},
                                      std::pair{"320100", 4000.0}, std::pair{"321001", 4000.0}})
        cell("2022", code, value);
    for (const auto &[code, value] : {std::pair{"110100", 7570.0}, std::pair{"111001", 7570.0},
                                      std::pair{"200100", 3070.0}, std::pair{"210100", 3070.0},
                                      std::pair{"211001", 3070.0}, std::pair{"320100", 4500.0},
                                      std::pair{"321001", 4500.0}})
        cell("2023", code, value);
    CacheGroupStatements({kCompany}, false);
    TAnalysisContext context;
    context.PeriodKindWord = QStringLiteral("年");
    statements::TPeriodGaps gaps;
    gaps.TakeFromSnapshot({kCompany});
    const struct {
        const char *code;
        std::optional<double> average;
    } cases[] = {{"200100", 3035}, {"320100", 4250}, {"100100", std::nullopt}};
    for (const auto &c : cases) {
        TStatementGapGuard guard(gaps.Finder(), TStatementGapGuard::Mode::Record);
        const double average = AverageBalance(kCompany, Year, QStringLiteral("fd_year"), QString::fromLatin1(c.code), context);
        EXPECT_EQ(guard.GapsMet() > 0, !c.average) << c.code;
        if (c.average) {
            EXPECT_EQ(average, *c.average) << c.code;
        }
    }
}

// A line without a number under a total that the other items make up exactly is one the company
// does not use (a workbook's blank line): it holds 0 by the statement's own figures, to a report's
// sentence and to a window's cell alike. Under a total they do not make up it is no figure.
TEST_P(StatementGapsTest, ALineTheCompanyDoesNotUseIsNoGap)
{
    for (const auto &[total, blank] : {std::pair{1000.0, false}, std::pair{1200.0, true}}) {
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        Balance("100100", 2000);
        Balance("110100", total);
        Balance("111001", 600);
        Balance("115001", 400);
        Balance("111005", std::nullopt); // 应收票据
        const std::optional<TStatementGap> gap =
            statements::FindStatementGap(QStringLiteral("db_zich"), kCompany, Year, QStringLiteral("fd_year"), true);
        EXPECT_EQ(gap ? gap->SentenceBlankCodes : QStringList{}, blank ? QStringList{"111005"} : QStringList{}) << total;
        statements::TPeriodGaps gaps;
        const std::optional<TStatementGap> cell = gaps.Find(QStringLiteral("db_zich"), kCompany, Year, QStringLiteral("fd_year"));
        EXPECT_EQ(cell ? cell->BlankCodes : QStringList{}, blank ? QStringList{"111005"} : QStringList{}) << total;
        EXPECT_EQ(cell ? cell->Unfilled : QStringList{}, blank ? QStringList{"应收票据"} : QStringList{}) << total;
    }
}

// An old-format year whose income statement stores 主营业务收入 but not 营业收入 (a total of its format
// over it, which a report's pre-processing derives and stores): every finder and the snapshot read it
// as pre-processing stores it, before a report and after one alike.
TEST_P(StatementGapsTest, AnOldYearsRevenueReadsTheSameBeforeAndAfterPreprocessing)
{
    for (const auto &[code, value] : {std::pair{"401901", 1000.0}, std::pair{"401504", 700.0}, std::pair{"410100", 300.0},
                                      std::pair{"414502", 100.0}, std::pair{"420100", 200.0}, std::pair{"427001", 10.0},
                                      std::pair{"430100", 210.0}, std::pair{"431501", 60.0}, std::pair{"440100", 150.0}})
        InsertRow(QStringLiteral("db_lir"), kCompany, Year, QString::fromLatin1(code), QString::fromLatin1(code),
                  QStringLiteral("1"), {QStringLiteral("fd_year")}, {value});
    const QString table = QStringLiteral("db_lir"), column = QStringLiteral("fd_year");
    for (const bool preprocessed : {false, true}) {
        SCOPED_TRACE(preprocessed ? "after pre-processing" : "before");
        if (preprocessed)
            DeriveStatementRows(kCompany, {std::pair{Year, column}}, false);
        CacheGroupStatements({kCompany}, false);
        EXPECT_EQ(GetItemValue(table, Year, kCompany, QStringLiteral("401003"), column), 1000.0);
        // Nothing is missing but the supplementary figure never entered.
        const auto missing = [](const std::optional<TStatementGap> &Gap) {
            return Gap ? Gap->TotalCodes + Gap->UnstoredCodes + Gap->AbsentCodes : QStringList{};
        };
        EXPECT_EQ(missing(statements::FindStatementGap(table, kCompany, Year, column, true)), QStringList{"490001"});
        statements::TPeriodGaps alone, ahead, snapshot;
        ahead.ReadAhead({table}, {kCompany}, {std::pair{Year, column}});
        snapshot.TakeFromSnapshot({kCompany});
        for (statements::TPeriodGaps *gaps : {&alone, &ahead, &snapshot}) {
            EXPECT_EQ(missing(gaps->Find(table, kCompany, Year, column)), QStringList{"490001"});
            TStatementGapGuard guard(gaps->Finder(), TStatementGapGuard::Mode::Record);
            GuardStatementRead(table, kCompany, Year, column, QStringLiteral("401003"));
            EXPECT_EQ(guard.GapsMet(), 0);
        }
    }
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select fd_year from db_lir where fd_code = '401003' and fd_flag = 'A'")).asFloat(0, 0),
              1000.0);
}

// An item without a row is 0 where the stored totals over it are made up by the other items, and no
// figure where they are not: every finder names the items the unmade totals sum without a row, and a
// read of one meets a gap of it alone. The rest of a total over a line without a number lies there, a total
// one of whose formulas comes to its figure is made up, and a sum within the rounding of its figures
// comes to it. 2024 is in the new format, 2023 in the old one.
TEST_P(StatementGapsTest, AnItemWithoutARowUnderUnmadeTotalsIsNoFigure)
{
    Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) "
                                "select id, 'New', '2024' from corp where CorpCode = ?"),
                 {kCompany});
    using TRows = QList<std::tuple<const char *, std::optional<double>>>;
    const TRows income{{"401504", 700}, {"414502", 100}, {"427001", 10}};
    const QStringList revenueAndTheRest{"401003", "401505", "414506", "414593", "412502", "412003", "425001"};
    const struct {
        const char *Name;
        const char *Table, *Year;
        TRows Rows;
        QStringList Absent;
    } cases[] = {
        {"营业利润 stored, 营业收入 without a row", "db_lir", "2024", income + TRows{{"420100", 200}, {"430100", 210}},
         revenueAndTheRest},
        {"营业利润 made up by the items there", "db_lir", "2024", income + TRows{{"420100", -800}, {"430100", -790}}, {}},
        {"within the rounding of the figures summed", "db_lir", "2024",
         income + TRows{{"420100", -799.99}, {"430100", -789.99}}, {}},
        {"a line without a number under it", "db_lir", "2024",
         income + TRows{{"420100", 200}, {"430100", 210}, {"401505", std::nullopt}}, {}},
        {"长期投资净额 made up by its second formula", "db_zich", "2023",
         TRows{{"121100", 900}, {"121904", 1000}, {"121503", 100}}, {}},
        {"长期投资净额 made up by neither", "db_zich", "2023", TRows{{"121100", 900}, {"121904", 1000}},
         {"121001", "121002", "121503"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString table = QString::fromLatin1(c.Table), year = QString::fromLatin1(c.Year), column = QStringLiteral("fd_year");
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
        for (const auto &[code, value] : c.Rows)
            InsertRow(table, kCompany, year, QString::fromLatin1(code), QString::fromLatin1(code), QStringLiteral("1"), {column},
                      {value ? QVariant(*value) : QVariant(QMetaType::fromType<double>())});
        CacheGroupStatements({kCompany}, false);
        const std::optional<TStatementGap> found = statements::FindStatementGap(table, kCompany, year, column);
        EXPECT_EQ(found ? found->AbsentCodes : QStringList{}, c.Absent);
        statements::TPeriodGaps alone, ahead, snapshot;
        ahead.ReadAhead({table}, {kCompany}, {std::pair{year, column}});
        snapshot.TakeFromSnapshot({kCompany});
        for (statements::TPeriodGaps *gaps : {&alone, &ahead, &snapshot}) {
            const std::optional<TStatementGap> gap = gaps->Find(table, kCompany, year, column);
            EXPECT_EQ(gap ? gap->AbsentCodes : QStringList{}, c.Absent);
            if (c.Absent.isEmpty())
                continue;
            TStatementGapGuard guard(gaps->Finder(), TStatementGapGuard::Mode::Record);
            GuardStatementRead(table, kCompany, year, column, c.Absent.first());
            ASSERT_EQ(guard.GapsMet(), 1);
            EXPECT_EQ(StatementGapReason(*guard.LastGap(), year, column),
                      c.Absent.first() == u"401003" ? QStringLiteral("营业收入没有数据") : QStringLiteral("长期股权投资没有数据"));
        }
    }
}

// What a stored total holds is read from all the statement holds, in its printed order: an own line
// without a code lies in the first total printed after it and counts with its name's sign (减：
// subtracts); where it makes up the rest it is the company's figure and leaves nothing under it missing,
// but lines of another section never explain a total, whatever their figures, and a memo line after the
// statement's last total fills no gap with another line. An item the company has no row of with a
// figure in any year is 0 where it reports another item under the total (a placeholder row an import
// left is no row and no report); a total without a row that the company reports is missing itself; a
// line without a number beside an item without a row makes it no 0; a figure given to the 元 is summed
// to the 元; a net line derived over a missing member is no figure, and pre-processing stores none of
// it. Every finder reads the same.
TEST_P(StatementGapsTest, WhatEachStoredTotalHoldsDecidesWhatIsMissing)
{
    Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) "
                                "select id, 'New', '2024' from corp where CorpCode = ?"),
                 {kCompany});
    // Rows in printed order: an item code, or the name of an own line (no code); flag 'A' for a
    // placeholder.
    struct TRow {
        const char *Code;
        std::optional<double> Value;
        const char *Flag = "1";
    };
    using TRows = QList<TRow>;
    const TRows income{{"401504", 700}, {"414502", 100}, {"427001", 10}, {"420100", 200}, {"430100", 210},
                       {"401505", std::nullopt}};
    // Nine current assets given to the 元, 0.05 万元 (500 元) short of their total.
    const TRows toTheYuan{{"111001", 100.1234}, {"111005", 200.2345}, {"118001", 300.3456}, {"113005", 10.0001},
                          {"112002", 20.0002},  {"112001", 30.0003},  {"113002", 40.0004},  {"117001", 50.0005},
                          {"110100", 750.755}};
    const struct {
        const char *Name;
        const char *Table, *Year;
        TRows Rows, OtherYear; // the other year: 2022
        QStringList Absent;
    } cases[] = {
        {"an own line makes up 流动资产合计", "db_zich", "2023",
         TRows{{"111001", 600}, {"113002", 400}, {"自编流动项目", 200}, {"110100", 1200}}, {}, {}},
        {"an own line stored with a code of blanks", "db_zich", "2023",
         TRows{{"111001", 600}, {"113002", 400}, {" 自编流动项目", 200}, {"110100", 1200}}, TRows{{"111005", 10}}, {}},
        {"two own lines, one in each total", "db_zich", "2023",
         TRows{{"111001", 600}, {"113002", 400}, {"自编流动项目", 200}, {"110100", 1200}, {"211001", 300}, {"自编流动负债", 200},
               {"210100", 500}},
         {}, {}},
        {"an own line that does not make it up", "db_zich", "2023",
         TRows{{"111001", 600}, {"113002", 400}, {"自编流动项目", 150}, {"110100", 1200}}, TRows{{"111005", 10}}, {"111005"}},
        {"an own line after the last total making up a rest alone, as an earlier version appended it", "db_zich", "2023",
         TRows{{"111001", 600}, {"113002", 400}, {"110100", 1200}, {"自编流动项目", 200}}, TRows{{"111005", 10}}, {}},
        {"lines of another section that would make up the rest", "db_zich", "2023",
         TRows{{"113002", 400}, {"110100", 1000}, {"221001", 1000}, {"长期自编一", 250}, {"长期自编二", 350}, {"220100", 1600}},
         TRows{{"111001", 500}}, {"111001"}},
        {"a memo after the last total with an own line", "db_zich", "2023",
         TRows{{"111001", 500}, {"自编流动项目", 240}, {"110100", 6940}, {"100100", 6940}, {"补充资料：已贴现商业汇票", 6200}},
         TRows{{"113001", 6000}}, {"113001"}},
        {"placeholders an import left beside a missing item", "db_zich", "2023",
         TRows{{"111005", std::nullopt, "A"}, {"113002", std::nullopt, "A"}, {"113005", 300}, {"110100", 900}},
         TRows{{"111001", 500}, {"111005", std::nullopt, "A"}}, {"111001"}},
        {"placeholders of another year report nothing", "db_zich", "2023", TRows{{"113005", 300}, {"110100", 900}},
         TRows{{"111001", 500}, {"111005", std::nullopt, "A"}, {"113002", std::nullopt, "A"}}, {"111001"}},
        {"a 减： line inside 营业利润", "db_lir", "2024",
         TRows{{"401003", 1000}, {"401504", 600}, {"减：自编费用", 30}, {"420100", 370}}, {}, {}},
        {"500 元 short on a sheet given to the 元", "db_zich", "2023", toTheYuan, TRows{{"111002", 1}}, {"111002"}},
        {"a subtotal the company reports, without a row", "db_zich", "2023", TRows{{"100100", 900}, {"200100", 1000}},
         TRows{{"111001", 100}, {"115903", 300}, {"210100", 500}}, {"111001", "115903", "115001", "110100", "210100"}},
        {"货币资金 without a row, held in another year", "db_zich", "2023",
         TRows{{"113002", 400}, {"110100", 1000}}, TRows{{"111001", 500}, {"113002", 300}}, {"111001"}},
        {"营业收入 without a row beside a line without a number", "db_lir", "2024", income, TRows{{"401003", 900}},
         {"401003"}},
        {"存货净额 over a 存货跌价准备 without a row", "db_zich", "2023",
         TRows{{"111001", 4000}, {"115903", 3300}, {"110100", 7100}}, TRows{{"115502", 100}}, {"115502", "115001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString table = QString::fromLatin1(c.Table), year = QString::fromLatin1(c.Year), column = QStringLiteral("fd_year");
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
        for (const auto &[y, rows] : {std::pair{year, c.Rows}, std::pair{QStringLiteral("2022"), c.OtherYear}})
            for (const TRow &row : rows) {
                const QVariant value = row.Value ? QVariant(*row.Value) : QVariant(QMetaType::fromType<double>());
                if (QChar::fromLatin1(row.Code[0]).isDigit())
                    InsertRow(table, kCompany, y, QString::fromLatin1(row.Code), QString::fromLatin1(row.Code),
                              QString::fromLatin1(row.Flag), {column}, {value});
                else // an own line; one named with leading blanks is stored with a code of blanks
                    Tdm::ExecSQL(QStringLiteral("insert into ") + table
                                     + QStringLiteral(" (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) values (?, ?, ?, ?, '1', ?)"),
                                 {kCompany, y,
                                  row.Code[0] == ' ' ? QVariant(QStringLiteral("   ")) : QVariant(QMetaType::fromType<QString>()),
                                  QString::fromUtf8(row.Code).trimmed(), value});
            }
        CacheGroupStatements({kCompany}, false);
        const std::optional<TStatementGap> found = statements::FindStatementGap(table, kCompany, year, column, true);
        EXPECT_EQ(found ? found->AbsentCodes : QStringList{}, c.Absent);
        // A placeholder is no line without a number either.
        for (const TRow &row : c.Rows)
            if (QByteArray(row.Flag) == "A" && found) {
                const QString code = QString::fromLatin1(row.Code);
                EXPECT_FALSE(found->SentenceBlankCodes.contains(code) || found->BlankCodes.contains(code)) << row.Code;
            }
        statements::TPeriodGaps alone, ahead, snapshot;
        ahead.ReadAhead({table}, {kCompany}, {std::pair{year, column}});
        snapshot.TakeFromSnapshot({kCompany});
        for (statements::TPeriodGaps *gaps : {&alone, &ahead, &snapshot}) {
            const std::optional<TStatementGap> gap = gaps->Find(table, kCompany, year, column);
            EXPECT_EQ(gap ? gap->AbsentCodes : QStringList{}, c.Absent);
        }
        if (c.Absent.contains(QStringLiteral("115001"))) {
            DeriveStatementRows(kCompany, {std::pair{year, column}}, false);
            EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_zich where fd_code = '115001'")).asInteger(0, 0), 0);
        }
    }
}

// A cash-flow period that holds its opening and closing cash alone has no cash-flow statement, to
// every finder and reader that tells whether a period holds one.
TEST_P(StatementGapsTest, CashBalancesAloneAreNoStatement)
{
    const auto cash = [](const char *Code, const QStringList &Columns, const QVariantList &Values) {
        InsertRow(QStringLiteral("db_xianj"), kCompany, Year, QString::fromLatin1(Code), QString::fromLatin1(Code),
                  QStringLiteral("1"), Columns, Values);
    };
    const QStringList months{QStringLiteral("fd_month5"), QStringLiteral("fd_month6")};
    cash("600101", months, {900.0, 900.0});
    cash("600102", months, {900.0, 950.0});
    cash("611001", {QStringLiteral("fd_month6")}, {50.0});
    CacheGroupStatements({kCompany}, false);
    for (const auto &[column, holds] : {std::pair{"fd_month5", false}, std::pair{"fd_month6", true}}) {
        const QString c = QString::fromLatin1(column);
        const std::optional<TStatementGap> gap = statements::FindStatementGap(QStringLiteral("db_xianj"), kCompany, Year, c, true);
        EXPECT_EQ(gap && gap->Empty(), !holds) << column;
        EXPECT_EQ(PeriodHasFigures(QStringLiteral("db_xianj"), Year, kCompany, c), holds) << column;
        statements::TPeriodGaps alone, snapshot;
        snapshot.TakeFromSnapshot({kCompany});
        EXPECT_EQ(alone.HasFigures(QStringLiteral("db_xianj"), kCompany, Year, c), holds) << column;
        EXPECT_EQ(snapshot.HasFigures(QStringLiteral("db_xianj"), kCompany, Year, c), holds) << column;
        EXPECT_EQ(snapshotCache().StatementHolds(2, kCompany, Year, c), holds) << column;
    }
}

// A period files its cash-flow reconciliation (附表, 720101 to 720116) or not, as one: where any of
// its lines holds a figure (a 0 entered is one), a line without a number or without a row holds 0 and
// nothing of it is missing; where none does, every line of the year's template is no figure, and a
// read of any meets a gap naming them all, to every finder (a period with a row without a figure is
// looked at by FindStatementGap, one without by the finders' own reading of the rows).
TEST_P(StatementGapsTest, AReconciliationIsFiledOrNotAsOne)
{
    using TRows = QList<std::pair<const char *, std::optional<double>>>;
    const struct {
        const char *Name;
        TRows Rows;
        bool Filed;
    } cases[] = {
        {"filed, its other lines without a number or a row", {{"720113", 0}, {"720103", std::nullopt}}, true},
        {"filed, its other lines without a row", {{"720109", 280}}, true},
        {"never filed, a line without a number", {{"720103", std::nullopt}}, false},
        {"never filed", {}, false},
    };
    QStringList lines, names; // the old format's, in its order
    for (const TemplateItem &item : statements::FormatTemplates(QStringLiteral("db_xianj")).value(1))
        if (IsReconciliationLine(item.code)) {
            lines << item.code;
            names << item.name;
        }
    ASSERT_EQ(lines.size(), 16);
    const QString table = QStringLiteral("db_xianj"), column = QStringLiteral("fd_year");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Tdm::ExecSQL(QStringLiteral("delete from db_xianj"));
        for (const auto &[code, value] : TRows{{"610100", 4300}, {"720100", 3000}} + c.Rows)
            InsertRow(table, kCompany, Year, QString::fromLatin1(code), QString::fromLatin1(code), QStringLiteral("1"),
                      {column}, {value ? QVariant(*value) : QVariant(QMetaType::fromType<double>())});
        CacheGroupStatements({kCompany}, false);
        const auto reconciliation = [](const std::optional<TStatementGap> &Gap) {
            QStringList codes;
            for (const QString &code : Gap ? Gap->UnstoredCodes + Gap->SentenceBlankCodes + Gap->BlankCodes : QStringList{})
                if (IsReconciliationLine(code))
                    codes << code;
            return codes;
        };
        const QStringList missing = c.Filed ? QStringList{} : lines;
        EXPECT_EQ(reconciliation(statements::FindStatementGap(table, kCompany, Year, column, true)), missing);
        statements::TPeriodGaps alone, ahead, snapshot;
        ahead.ReadAhead({table}, {kCompany}, {std::pair{Year, column}});
        snapshot.TakeFromSnapshot({kCompany});
        for (statements::TPeriodGaps *finder : {&alone, &ahead, &snapshot}) {
            EXPECT_EQ(reconciliation(finder->Find(table, kCompany, Year, column)), missing);
            TStatementGapGuard guard(finder->Finder(), TStatementGapGuard::Mode::Record);
            for (const char *code : {"720100", "720103", "720112", "720116"})
                GuardStatementRead(table, kCompany, Year, column, QString::fromLatin1(code));
            EXPECT_EQ(guard.GapsMet(), c.Filed ? 0 : 3);
            if (!c.Filed) {
                ASSERT_TRUE(guard.LastGap());
                EXPECT_EQ(guard.LastGap()->TotalCodes, lines);
                EXPECT_EQ(guard.LastGap()->Totals, names);
            }
        }
    }
}

// A year's rows without a code, whether stored with '' or with no code at all, come in the order
// they were written, each with its own figures; an auxiliary row and a coded one are none of them.
// A writer's read of them skips the columns none of them fills and reads the same rows.
TEST_P(StatementGapsTest, RowsWithoutACodeComeInTheOrderWritten)
{
    const auto line = [](const char *Name, const char *Code, const char *Flag, const QVariant &YearEnd, const QVariant &March) {
        Tdm::ExecSQL(QStringLiteral("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year, fd_month3) "
                                    "values (?, ?, ")
                         + (Code ? QStringLiteral("'") + QString::fromLatin1(Code) + u'\'' : QStringLiteral("null"))
                         + QStringLiteral(", ?, ?, ?, ?)"),
                     {kCompany, Year, QString::fromUtf8(Name), QString::fromLatin1(Flag), YearEnd, March});
    };
    const QVariant none(QMetaType::fromType<double>());
    line("自编一", "", "1", 10.0, none);
    line("自编二", nullptr, "1", 20.0, none);
    line("货币资金", "111001", "1", 600.0, none);
    line("自编三", "", "1", none, 5.0);
    line("辅助", "", "A", 1.0, none);
    line("自编四", nullptr, "1", 40.0, none);
    line("自编五", "", "1", 50.0, none);
    using TLine = std::tuple<QString, std::optional<double>, std::optional<double>>;
    const QList<TLine> expected{{QStringLiteral("自编一"), 10.0, std::nullopt}, {QStringLiteral("自编二"), 20.0, std::nullopt},
                                {QStringLiteral("自编三"), std::nullopt, 5.0}, {QStringLiteral("自编四"), 40.0, std::nullopt},
                                {QStringLiteral("自编五"), 50.0, std::nullopt}};
    const auto column = [](const char *Name) {
        for (int c = 0; c < 19; ++c)
            if (statements::periodColumns().at(c).compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const int year = column("fd_year");
    const int march = column("fd_month3");
    auto &db = appserver::AppServer::database();
    for (const auto &[reader, rows] : {std::pair{"every column", statements::ReadUncodedRows(db, QStringLiteral("db_zich"), kCompany, Year)},
                                       std::pair{"the columns filled", statements::ReadUncodedRowsFilled(db, QStringLiteral("db_zich"), kCompany, Year)}}) {
        SCOPED_TRACE(reader);
        QList<TLine> read;
        for (const statements::UncodedRow &row : rows) {
            read << TLine{row.name, row.cells[year], row.cells[march]};
            for (int c = 0; c < 19; ++c) {
                if (c != year && c != march) {
                    EXPECT_FALSE(row.cells[c]) << row.name.toStdString() << " " << c;
                }
            }
        }
        EXPECT_EQ(read, expected);
    }
    EXPECT_TRUE(statements::ReadUncodedRowsFilled(db, QStringLiteral("db_zich"), kCompany, QStringLiteral("2022")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementGapsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
