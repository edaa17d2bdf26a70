#include "statements/statement_entry.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace statements;

namespace {


} // namespace

class EntryTest : public StatementsDbTest {
protected:
    // The balance sheet in the new format, with the given texts for the first items (by row) and
    // empty cells elsewhere; every cell counts as typed. The capital 实收资本 is given the same
    // texts as the first row, so that the sheet balances.
    EntryRequest BalanceSheet(PeriodKind Kind, const QSet<int> &Boxes, MoneyUnit Unit,
                              const QList<QStringList> &FirstRows = {})
    {
        EntryRequest r;
        r.companyCode = kCompany;
        r.year = QStringLiteral("2009");
        r.statementCaption = QStringLiteral("资产负债表");
        r.periods = entryPeriodChoices(Kind, Boxes);
        r.unit = Unit;
        const EntryTemplate t = LoadEntryTemplate(r.statementCaption, StatementFormat::New);
        for (int i = 0; i < t.items.size(); ++i)
            r.rows << EntryRow{t.items[i].code, t.items[i].name, i < FirstRows.size() ? FirstRows[i] : QStringList()};
        if (!FirstRows.isEmpty())
            row(r, "321001").texts = FirstRows.first();
        return r;
    }
    // Only the cells given are typed: code -> texts by period.
    EntryRequest Typed(const char *Year, PeriodKind Kind, const QSet<int> &Boxes,
                       const QList<std::pair<const char *, QStringList>> &Cells)
    {
        EntryRequest r = BalanceSheet(Kind, Boxes, MoneyUnit::WanYuan);
        r.year = QString::fromLatin1(Year);
        for (EntryRow &e : r.rows) {
            e.changed = QList<bool>(r.periods.size(), false);
            for (const auto &[code, texts] : Cells)
                if (e.code == QLatin1String(code)) {
                    e.texts = texts;
                    for (int k = 0; k < texts.size(); ++k)
                        e.changed[k] = !texts[k].isNull();
                }
        }
        return r;
    }
    static EntryRow &row(EntryRequest &r, const char *code)
    {
        for (EntryRow &e : r.rows)
            if (e.code == QLatin1String(code))
                return e;
        throw std::logic_error("no row");
    }
    // A balanced balance sheet at the year end as a write leaves it, in 万元 times the factor:
    // assets 14000 (current 5000, fixed 9000), current liabilities 4050, long-term 3000, equity
    // 6950.
    static void StoreBalanceSheet(const QString &Year, double Factor = 1)
    {
        const QHash<QString, double> figures{
            {"111001", 1000}, {"113001", 2400}, {"115001", 1600}, {"110100", 5000}, {"131903", 9000},
            {"120100", 9000}, {"100100", 14000}, {"211001", 1500}, {"212001", 2550}, {"210100", 4050},
            {"221001", 3000}, {"220100", 3000}, {"200100", 7050}, {"321001", 5000}, {"324001", 1950},
            {"320100", 6950}, {"330100", 14000}};
        for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), StatementFormat::New).items)
            InsertRow(QStringLiteral("db_zich"), kCompany, Year, i.code, i.name, QStringLiteral("1"),
                      {QStringLiteral("fd_year")}, {figures.value(i.code) * Factor});
    }
    static double YearSum(const QString &Year)
    {
        return Tdm::OpenSQL(QStringLiteral("select sum(fd_year) from db_zich where fd_comcode=? and fd_date=?"),
                            {kCompany, Year})
            .asFloat(0, 0);
    }
    static int Rows() { return Count(QStringLiteral("select count(*) from db_zich")); }
};

TEST_P(EntryTest, FirstWriteInsertsEveryTemplateItemInOrder)
{
    const EntryRequest r = BalanceSheet(PeriodKind::Month, {1, 3}, MoneyUnit::ThousandYuan,
                                        {{QStringLiteral("12"), QStringLiteral("15.5")}});
    ASSERT_EQ(r.periods, (QList<PeriodChoice>{{QStringLiteral("fd_month1"), QStringLiteral("1月")},
                                              {QStringLiteral("fd_month3"), QStringLiteral("3月")}}));
    const EntryResult result = WriteStatementEntry(r);
    EXPECT_EQ(result.inserted, r.rows.size());
    EXPECT_EQ(result.updated, 0);

    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select fd_name, fd_date, fd_comcode, fd_code, fd_flag, fd_month1, fd_month3, fd_month2, fd_year "
                       "from db_zich order by id"));
    ASSERT_EQ(rows.rowCount(), r.rows.size());
    EXPECT_EQ(rows.asString(0, "fd_name"), QStringLiteral("货币资金"));
    EXPECT_EQ(rows.asString(0, "fd_date"), QStringLiteral("2009"));
    EXPECT_EQ(rows.asString(0, "fd_comcode"), kCompany);
    EXPECT_EQ(rows.asString(0, "fd_code"), QStringLiteral("111001"));
    EXPECT_EQ(rows.asString(0, "fd_flag"), QStringLiteral("1"));
    EXPECT_EQ(rows.asFloat(0, "fd_month1"), 1.2);
    EXPECT_EQ(rows.asFloat(0, "fd_month3"), 1.55);
    EXPECT_TRUE(rows.isNull(0, "fd_month2"));
    EXPECT_TRUE(rows.isNull(0, "fd_year"));
    // The capital balances the cash; the totals follow both.
    const QSet<QString> totals = entryComputedItems(r.statementCaption, StatementFormat::New);
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Template order, headings included; empty cells are 0, not NULL.
        const QString code = rows.asString(i, "fd_code");
        EXPECT_EQ(code, r.rows[i].code);
        if (i > 0) {
            EXPECT_FALSE(rows.isNull(i, "fd_month1"));
            if (!totals.contains(code) && code != u"321001") {
                EXPECT_EQ(rows.asFloat(i, "fd_month1"), 0.0) << code.toStdString();
            }
        }
    }
    for (const char *code : {"110100", "100100", "321001", "320100", "330100"})
        EXPECT_DOUBLE_EQ(Value("db_zich", kCompany, "2009", code, "fd_month3"), 1.55) << code;
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompany, "2009", "200100", "fd_month3"), 0);
}

TEST_P(EntryTest, LaterWritesUpdateAndInsertWhatIsMissing)
{
    WriteStatementEntry(BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::WanYuan, {{QStringLiteral("1")}}));
    const int all = Rows();
    // An item whose row has gone since is written again, not dropped.
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_code=?"), {QStringLiteral("111002")});
    EntryRequest later =
        BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::Yi, {{QStringLiteral("1.5")}, {QStringLiteral("0.0000000001")}});
    row(later, "321001").texts = QStringList{QStringLiteral("1.5000000001")};
    const EntryResult second = WriteStatementEntry(later);
    EXPECT_EQ(second.inserted, 1);
    EXPECT_EQ(second.updated, all - 1);
    EXPECT_EQ(Rows(), all);
    EXPECT_EQ(Value("db_zich", kCompany, "2009", "111001", "fd_year"), 15000.0);
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111002", "fd_year"), QVariantList{0.000001});
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111002", "fd_flag"), QVariantList{QStringLiteral("1")});
}

// A written row takes the place of the auxiliary row of its item: the year keeps one row per code.
TEST_P(EntryTest, AuxiliaryRowsDoNotStandInForTemplateItems)
{
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2009"), QStringLiteral("111001"), QStringLiteral("现金"),
              QStringLiteral("A"), {QStringLiteral("fd_year")}, {3.0});
    const EntryRequest r = BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::WanYuan, {{QStringLiteral("8")}});
    EXPECT_EQ(WriteStatementEntry(r).inserted, r.rows.size());
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111001", "fd_flag"), (QVariantList{QStringLiteral("1")}));
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111001", "fd_year"), (QVariantList{8.0}));
}

TEST_P(EntryTest, AFigureThatCannotBeStoredStopsTheWriteBeforeItBegins)
{
    struct Case {
        const char *text;
        MoneyUnit unit;
    };
    for (const Case &c : {Case{"1-2", MoneyUnit::Yuan}, Case{"-", MoneyUnit::Yuan}, Case{"0.001", MoneyUnit::Yuan},
                          Case{"1.2345678", MoneyUnit::WanYuan}}) {
        EntryRequest r = BalanceSheet(PeriodKind::Quarter, {13, 14}, c.unit);
        r.rows[5].texts = QStringList{QStringLiteral("1"), QString::fromLatin1(c.text)};
        try {
            WriteStatementEntry(r);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EntryCellError &e) {
            EXPECT_EQ(e.row(), 5);
            EXPECT_EQ(e.period(), 1);
            EXPECT_TRUE(e.message().startsWith(r.rows[5].name + QStringLiteral("（二季度）"))) << e.message().toStdString();
        }
        EXPECT_EQ(Rows(), 0) << c.text;
    }
}

TEST_P(EntryTest, AFailingRowUndoesTheWholeWrite)
{
    WriteStatementEntry(BalanceSheet(PeriodKind::Half, {17}, MoneyUnit::WanYuan, {{QStringLiteral("5")}}));
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_code=?"), {QStringLiteral("121001")});
    FailOn(QStringLiteral("db_zich"), QStringLiteral("insert"), QStringLiteral("row.fd_code='121001'"));
    EntryRequest r = BalanceSheet(PeriodKind::Half, {17, 18}, MoneyUnit::WanYuan,
                                  {{QStringLiteral("9"), QStringLiteral("9")}});
    EXPECT_THROW(WriteStatementEntry(r), appserver::ServerError);
    // The rows before the failing one keep what they held.
    EXPECT_EQ(Value("db_zich", kCompany, "2009", "111001", "fd_demi1"), 5.0);
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111001", "fd_demi2"), QVariantList{QVariant()});
}

TEST_P(EntryTest, NothingIsWrittenWithoutAPeriod)
{
    const EntryRequest r = BalanceSheet(PeriodKind::Month, {13, 17}, MoneyUnit::WanYuan); // boxes of other kinds
    EXPECT_TRUE(r.periods.isEmpty());
    try {
        WriteStatementEntry(r);
        ADD_FAILURE();
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("请确认时间是否选择！"));
    }
    EXPECT_EQ(Rows(), 0);
}

TEST_P(EntryTest, TemplatesOfStatementAndFormat)
{
    const EntryTemplate t = LoadEntryTemplate(QStringLiteral("利润预算累计表"), StatementFormat::Old);
    EXPECT_EQ(t.valueTable, QStringLiteral("db_liryc"));
    EXPECT_EQ(t.templateTable, QStringLiteral("db_lir_list2"));
    ASSERT_FALSE(t.items.isEmpty());
    EXPECT_EQ(t.items.first(), (TemplateItem{QStringLiteral("401901"), QStringLiteral("主营业务收入")}));
    EXPECT_EQ(t.items.last().code, QStringLiteral("440100"));
    const EntryTemplate cash = LoadEntryTemplate(QStringLiteral("现金累计表"), StatementFormat::New);
    EXPECT_EQ(cash.valueTable, QStringLiteral("db_xianjc"));
    EXPECT_TRUE(isSectionHeading(cash.items.first().code));
    EXPECT_THROW(LoadEntryTemplate(QStringLiteral("db_zich; drop table corp"), StatementFormat::New), StatementError);
    EXPECT_THROW(LoadItemTemplate(QStringLiteral("db_zich_list1 where 1=0")), StatementError);
}

// Typed over a year that holds figures, the totals come from the figures the year holds after
// the write, the stored ones and the typed ones together, never from blank cells.
TEST_P(EntryTest, TotalsOfAYearWithFiguresComeFromStoredAndTypedFigures)
{
    StoreBalanceSheet(QStringLiteral("2023"));
    const double before = YearSum(QStringLiteral("2023"));
    WriteStatementEntry(Typed("2023", PeriodKind::YearEnd, {}, {{"111001", {"1250"}}, {"211001", {"1750"}}}));
    const struct {
        const char *code;
        double figure;
    } expected[] = {
        {"111001", 1250}, {"113001", 2400}, {"110100", 5250}, {"120100", 9000}, {"100100", 14250},
        {"211001", 1750}, {"210100", 4300}, {"200100", 7300}, {"320100", 6950}, {"330100", 14250},
    };
    for (const auto &e : expected)
        EXPECT_DOUBLE_EQ(Value("db_zich", kCompany, "2023", e.code, "fd_year"), e.figure) << e.code;
    EXPECT_DOUBLE_EQ(YearSum(QStringLiteral("2023")), before + 250 * 7);
}

// Totals are computed, not taken: one given with its items must be the sum they make, else the
// write stops naming both figures; one that agrees is written.
TEST_P(EntryTest, AGivenTotalMustBeTheSumOfItsItems)
{
    StoreBalanceSheet(QStringLiteral("2023"));
    const struct {
        const char *what;
        const char *total;
        const char *figure;
        const char *message; // empty: written
    } cases[] = {
        {"too small", "210100", "200", "流动负债合计（年终）为200，与其各项的合计4050不符；合计数由各项自动计算。数据没有写入。"},
        {"huge", "330100", "4000800450470",
         "负债和所有者权益（或股东权益）总计（年终）为4000800450470，与其各项的合计14000不符；合计数由各项自动计算。数据没有写入。"},
        {"agrees", "210100", "4050", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const double before = YearSum(QStringLiteral("2023"));
        const EntryRequest r = Typed("2023", PeriodKind::YearEnd, {}, {{c.total, {QString::fromLatin1(c.figure)}}});
        try {
            WriteStatementEntry(r);
            EXPECT_STREQ(c.message, "") << "written";
        } catch (const EntryCellError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(r.rows.at(e.row()).code, QLatin1String(c.total));
        }
        EXPECT_DOUBLE_EQ(YearSum(QStringLiteral("2023")), before);
    }
}

// The balance check of the validation runs before the write: assets that would not equal
// liabilities and equity in a period written stop the write with both figures, which a user without
// 数据查看 is not told (they rest on the stored figures).
TEST_P(EntryTest, AnUnbalancedBalanceSheetIsNotWritten)
{
    StoreBalanceSheet(QStringLiteral("2023"));
    const struct {
        const char *what;
        const char *year;
        QList<std::pair<const char *, QStringList>> cells;
        const char *message;
    } cases[] = {
        {"one side of a stored year", "2023", {{"111001", {"1250"}}},
         "全年：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！（资产总额为14250.0000万元，"
         "负债及权益总额为14000.0000万元），数据没有写入。"},
        {"a new year", "2024", {{"111001", {"11350"}}, {"211001", {"4050"}}},
         "全年：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！（资产总额为11350.0000万元，"
         "负债及权益总额为4050.0000万元），数据没有写入。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int rows = Rows();
        for (const bool showStored : {true, false}) {
            EntryRequest r = Typed(c.year, PeriodKind::YearEnd, {}, c.cells);
            r.showStored = showStored;
            try {
                WriteStatementEntry(r);
                ADD_FAILURE() << "written";
            } catch (const EntryBalanceError &e) {
                EXPECT_EQ(e.message(), showStored ? QString::fromUtf8(c.message)
                                                  : QStringLiteral("全年：资产总额、负债所有者权益不相等，"
                                                                   "请查看资产负债表输入数据！数据没有写入。"));
                EXPECT_EQ(e.period(), 0);
            }
        }
        EXPECT_EQ(Rows(), rows);
        EXPECT_DOUBLE_EQ(Value("db_zich", kCompany, "2023", "111001", "fd_year"), 1000);
    }
}

// Before a write the form learns whether the year holds data and how many stored figures it
// would change; nothing is written by asking.
TEST_P(EntryTest, APlanCountsTheStoredFiguresAWriteChanges)
{
    StoreBalanceSheet(QStringLiteral("2022"), 0.8);
    const struct {
        const char *what;
        const char *year;
        QList<std::pair<const char *, QStringList>> cells;
        bool hasData;
        int replaced;
    } cases[] = {
        // cash, its two totals, the loan, its three totals
        {"a year with figures", "2022", {{"111001", {"1250"}}, {"211001", {"1650"}}}, true, 7},
        {"the same figures again", "2022", {{"111001", {"800"}}}, true, 0},
        {"an empty year", "2024", {{"111001", {"100"}}, {"321001", {"100"}}}, false, 0},
    };
    const double before = YearSum(QStringLiteral("2022"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const EntryPlan plan = PlanStatementEntry(Typed(c.year, PeriodKind::YearEnd, {}, c.cells));
        EXPECT_EQ(plan.yearHasData, c.hasData);
        EXPECT_EQ(plan.replacedFigures, c.replaced);
        EXPECT_EQ(plan.changesNothing(), QByteArray(c.what) == "the same figures again");
    }
    EXPECT_DOUBLE_EQ(YearSum(QStringLiteral("2022")), before);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_date='2024'")), 0);
    try {
        PlanStatementEntry(Typed("2022", PeriodKind::YearEnd, {}, {}));
        ADD_FAILURE() << "nothing typed, and yet a plan";
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("没有输入数据，没有可导入的内容。"));
    }
}

// The count covers every stored figure the write changes: a net row the year holds only as a
// derived row (应收账款净额) follows the gross item typed and counts with the totals.
TEST_P(EntryTest, APlanCountsTheDerivedRowsThatFollow)
{
    const QHash<QString, double> figures{{"111001", 1000}, {"113904", 3000}, {"113503", 600}, {"110100", 3400},
                                         {"100100", 3400}, {"211001", 400},  {"210100", 400}, {"200100", 400},
                                         {"321001", 3000}, {"320100", 3000}, {"330100", 3400}};
    for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), StatementFormat::Old).items)
        if (figures.contains(i.code))
            InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2022"), i.code, i.name, QStringLiteral("1"),
                      {QStringLiteral("fd_year")}, {figures.value(i.code)});
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2022"), QStringLiteral("113001"),
              QStringLiteral("应收账款净额"), QStringLiteral("A"), {QStringLiteral("fd_year")}, {2400.0});
    EntryRequest r = Typed("2022", PeriodKind::YearEnd, {}, {});
    r.format = StatementFormat::Old;
    r.rows.clear();
    for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), StatementFormat::Old).items) {
        const QString text = i.code == u"113904" || i.code == u"321001" ? QStringLiteral("3500") : QString();
        r.rows << EntryRow{i.code, i.name, {text}, {!text.isEmpty()}};
    }
    // 应收账款, its net row, 流动资产合计 and 资产总计; 实收资本, 所有者权益合计 and the last total.
    EXPECT_EQ(PlanStatementEntry(r).replacedFigures, 7);
    WriteStatementEntry(r);
    for (const auto &[code, figure] : {std::pair{"113001", 2900.0}, {"110100", 3900.0}, {"330100", 3900.0}})
        EXPECT_DOUBLE_EQ(Value("db_zich", kCompany, "2022", QLatin1String(code), "fd_year"), figure) << code;
}

// The plan counts, without writing, exactly the figures the write then changes, whatever rows the
// year keeps beside the items' own: a derived row alone for its item, an own row beside its derived
// twin, a derived total that follows an item the user types.
TEST_P(EntryTest, APlanCountsWhatTheWriteThenChanges)
{
    // What the year shows, cell by cell: an item's own row, its first derived row where that has none.
    const auto shown = [](const QString &year) {
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select fd_code, fd_flag, fd_month1, fd_year from db_zich where fd_comcode=? and fd_date=? "
                           "order by id"),
            {kCompany, year});
        QHash<QString, QVariant> own, derived;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 2; c < 4; ++c) {
                const QString cell = rows.asString(r, 0) + u'/' + QString::number(c);
                if (rows.asString(r, 1) != u"A")
                    own.insert(cell, rows.value(r, c));
                else if (!derived.contains(cell))
                    derived.insert(cell, rows.value(r, c));
            }
        QHash<QString, std::optional<double>> out;
        for (const QHash<QString, QVariant> *part : {&derived, &own})
            for (auto it = part->cbegin(); it != part->cend(); ++it)
                if (!it->isNull() || !out.contains(it.key()))
                    out.insert(it.key(), it->isNull() ? std::nullopt : std::optional<double>(it->toDouble()));
        return out;
    };
    const QHash<QString, double> balanced{{"111001", 1000}, {"113904", 3000}, {"113503", 600}, {"110100", 3400},
                                          {"121001", 300},  {"100100", 3700}, {"211001", 400},  {"210100", 400},
                                          {"200100", 400},  {"321001", 3300}, {"320100", 3300}, {"330100", 3700}};
    const struct {
        const char *what;
        QList<std::tuple<const char *, const char *, double, double>> rows; // code, flag, 1月, 年终 (NaN: none)
        QList<std::pair<const char *, QString>> typed;                      // at the year end
        int replaced;
    } cases[] = {
        {"a derived net row alone", {{"113001", "A", 40, 2400}}, {{"113904", "3500"}, {"321001", "3800"}}, 7},
        {"an own row beside its derived twin",
         {{"113001", "1", 7, NAN}, {"113001", "A", 40, 2400}},
         {{"113904", "3500"}, {"321001", "3800"}},
         7},
        {"a derived long-term total", {{"121100", "A", NAN, 300}}, {{"121001", "450"}, {"321001", "3450"}}, 6},
        // The derived row alone follows its items in every period: its 1月 has none of them, so 0.
        {"nothing but the cash", {{"113001", "A", 40, 2400}}, {{"111001", "1200"}, {"321001", "3500"}}, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), StatementFormat::Old).items)
            if (balanced.contains(i.code))
                InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2022"), i.code, i.name, QStringLiteral("1"),
                          {QStringLiteral("fd_year")}, {balanced.value(i.code)});
        for (const auto &[code, flag, month, year] : c.rows)
            InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2022"), QLatin1String(code), QStringLiteral("净额"),
                      QLatin1String(flag), {QStringLiteral("fd_month1"), QStringLiteral("fd_year")},
                      {std::isnan(month) ? QVariant(QMetaType::fromType<double>()) : QVariant(month),
                       std::isnan(year) ? QVariant(QMetaType::fromType<double>()) : QVariant(year)});
        EntryRequest r = Typed("2022", PeriodKind::YearEnd, {}, {});
        r.format = StatementFormat::Old;
        r.rows.clear();
        for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), StatementFormat::Old).items) {
            QString text;
            for (const auto &[code, figure] : c.typed)
                if (i.code == QLatin1String(code))
                    text = figure;
            r.rows << EntryRow{i.code, i.name, {text}, {!text.isEmpty()}};
        }
        const QHash<QString, std::optional<double>> before = shown(QStringLiteral("2022"));
        const int statements = int(appserver::AppServer::database().statementsSent());
        const EntryPlan plan = PlanStatementEntry(r);
        // The company's record and the year's rows: read, nothing written.
        EXPECT_LE(int(appserver::AppServer::database().statementsSent()) - statements, 2);
        EXPECT_EQ(shown(QStringLiteral("2022")), before);
        WriteStatementEntry(r);
        const QHash<QString, std::optional<double>> after = shown(QStringLiteral("2022"));
        int replaced = 0, added = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const std::optional<double> was = before.value(it.key());
            if (*it && (!was || std::abs(**it - *was) > 1e-7))
                ++(was ? replaced : added);
            else if (!*it && was)
                ++replaced;
        }
        EXPECT_EQ(plan.replacedFigures, replaced);
        EXPECT_EQ(plan.newFigures, added);
        EXPECT_EQ(plan.replacedFigures, c.replaced);
    }
}

// Figures typed as the year holds them change nothing: the write says so and writes nothing, not
// even the rows the year lacks.
TEST_P(EntryTest, FiguresTypedAsStoredWriteNothing)
{
    StoreBalanceSheet(QStringLiteral("2022"));
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_code=?"), {QStringLiteral("12")});
    const int rows = Rows();
    const EntryResult result = WriteStatementEntry(Typed("2022", PeriodKind::YearEnd, {}, {{"111001", {"1000"}}}));
    EXPECT_TRUE(result.unchanged);
    EXPECT_EQ(Rows(), rows);
    // A change writes, but no row for the heading the year lacks: it is given no figure.
    EXPECT_FALSE(
        WriteStatementEntry(Typed("2022", PeriodKind::YearEnd, {}, {{"111001", {"1100"}}, {"321001", {"5100"}}})).unchanged);
    EXPECT_EQ(Rows(), rows);
}

// The totals are computed, not typed, so each item of a template must count in the total of its
// section; left out are only the breakdowns ("其中"), the per-share figures and the cash flow's
// supplementary notes (72…), which add up to nothing.
TEST_P(EntryTest, EveryTemplateItemCountsInItsTotal)
{
    const QSet<QString> breakdowns{QStringLiteral("450000"), QStringLiteral("425002"), QStringLiteral("427502"),
                                   QStringLiteral("431582"), QStringLiteral("460100"), QStringLiteral("460101"),
                                   QStringLiteral("460102")};
    for (const StatementFormat format : {StatementFormat::New, StatementFormat::Old})
        for (const char *caption : {"资产负债表", "利润表", "现金流量表"}) {
            SCOPED_TRACE(std::string(caption) + (format == StatementFormat::New ? " 新表格式" : " 旧表格式"));
            const TotalRuleSet *rules = entryTotalRuleSet(QString::fromUtf8(caption), format);
            ASSERT_NE(rules, nullptr);
            QSet<QString> counted = rules->targets();
            for (const Formula &f : rules->formulas())
                for (const QString &m : f.members())
                    counted.insert(m);
            for (const TemplateItem &i : LoadEntryTemplate(QString::fromUtf8(caption), format).items) {
                const bool aside = isSectionHeading(i.code) || i.code.startsWith(QStringLiteral("72"))
                                   || (format == StatementFormat::New && breakdowns.contains(i.code))
                                   || (format == StatementFormat::Old && i.code == u"450000");
                if (!aside) {
                    EXPECT_TRUE(counted.contains(i.code)) << i.code.toStdString() << " " << i.name.toStdString();
                }
            }
        }
}

// 每股收益 is no amount: typed in any unit it is stored as typed, as DevUz stores it, and the grid
// shows it so; the amounts beside it follow the unit.
TEST_P(EntryTest, PerShareFiguresAreStoredAndShownAsTypedInEveryUnit)
{
    const QString caption = QStringLiteral("利润表");
    const EntryTemplate t = LoadEntryTemplate(caption, StatementFormat::New);
    const QList<std::pair<MoneyUnit, const char *>> units{{MoneyUnit::Yuan, "2009"}, {MoneyUnit::Yi, "2010"}};
    for (const auto &[unit, year] : units) {
        SCOPED_TRACE(moneyUnitLabel(unit).toStdString());
        EntryRequest r;
        r.companyCode = kCompany;
        r.year = QString::fromLatin1(year);
        r.statementCaption = caption;
        r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
        r.unit = unit;
        for (const TemplateItem &i : t.items) {
            const QString text = i.code == u"401003" ? QStringLiteral("2") : i.code == u"460101" ? QStringLiteral("0.5312")
                                                                                                  : QString();
            r.rows << EntryRow{i.code, i.name, {text}, {!text.isEmpty()}};
        }
        WriteStatementEntry(r);
        EXPECT_DOUBLE_EQ(Value("db_lir", kCompany, r.year, "460101", "fd_year"), 0.5312);
        EXPECT_DOUBLE_EQ(Value("db_lir", kCompany, r.year, "401003", "fd_year"), unit == MoneyUnit::Yuan ? 0.0002 : 20000);

        // Read back into the grid in 元: the amounts in 元, the per-share figure as stored.
        const EntryBaseline stored = LoadEntryBaseline(caption, kCompany, r.year);
        QStringList codes, names;
        QList<std::optional<Amount>> figures;
        for (const TemplateItem &i : t.items) {
            codes << i.code;
            names << i.name;
            figures << stored.figure(i.code, QStringLiteral("fd_year"));
        }
        const QStringList texts = entryColumnTexts(entryTotalRuleSet(caption, StatementFormat::New), codes, names, figures,
                                                   QList<std::optional<QString>>(codes.size()), MoneyUnit::Yuan);
        EXPECT_EQ(texts.value(codes.indexOf(QStringLiteral("460101"))), QStringLiteral("0.5312"));
        EXPECT_EQ(texts.value(codes.indexOf(QStringLiteral("401003"))),
                  unit == MoneyUnit::Yuan ? QStringLiteral("2") : QStringLiteral("200000000"));
    }
}

TEST_P(EntryTest, WhatIsNotAFigureIsRefused)
{
    for (const char *text : {"1.5e3", "1E3", "1,250", "abc"})
        EXPECT_EQ(parseEntryFigure(QString::fromLatin1(text), MoneyUnit::WanYuan).status, ParseStatus::NotANumber)
            << text;
    EXPECT_EQ(parseEntryFigure(QStringLiteral(" -1.5 "), MoneyUnit::Yuan).value, Amount::fromFen(-150));
    EntryRequest r = BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::WanYuan, {{QStringLiteral("1.5e3")}});
    EXPECT_THROW(WriteStatementEntry(r), EntryCellError);
    EXPECT_EQ(Rows(), 0);
}

// A write for a company record finds the record still there, or writes nothing and says why.
TEST_P(EntryTest, NothingIsWrittenForACompanyRecordThatIsGone)
{
    Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName) values (?, ?)"), {kCompany, QStringLiteral("华兴公司")});
    const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=?"), {kCompany}).asString(0, 0);
    EntryRequest r = BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::WanYuan, {{QStringLiteral("8")}});
    r.companyId = id;
    r.companyName = QStringLiteral("华兴公司");
    EXPECT_EQ(PlanStatementEntry(r).yearHasData, false);
    EXPECT_EQ(WriteStatementEntry(r).inserted, r.rows.size());

    Tdm::ExecSQL(QStringLiteral("delete from corp where id=?"), {id.toLongLong()});
    Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
    for (const bool planned : {true, false}) {
        SCOPED_TRACE(planned ? "plan" : "write");
        try {
            planned ? void(PlanStatementEntry(r)) : void(WriteStatementEntry(r));
            ADD_FAILURE() << "went through";
        } catch (const CompanyDeletedError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("“华兴公司”已被删除，本次没有写入任何数据。"));
        }
        EXPECT_EQ(Rows(), 0);
    }
}

// A total follows its items only where each of them has a figure or no row: 营业收入 typed beside a
// 营业成本 the year holds without a number leaves 营业利润, 利润总额 and 净利润 without one (a stored one
// goes), and the write names them and why; a typed 0 is a figure. In a budget an item without a
// budget is no budget, row or not. Beside a line no item took (自编项目 5) a stored total moves by
// the change typed (80 + 110), never made up of the coded items alone; where none is stored, none is
// made.
TEST_P(EntryTest, ATotalOverAnItemWithoutANumberIsLeftWithoutOne)
{
    const QStringList year{QStringLiteral("fd_year")};
    const auto income = [](const char *caption, QList<std::pair<const char *, const char *>> cells) {
        EntryRequest r;
        r.companyCode = kCompany;
        r.year = QStringLiteral("2012");
        r.statementCaption = QString::fromUtf8(caption);
        r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
        r.unit = MoneyUnit::WanYuan;
        for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, StatementFormat::New).items) {
            EntryRow row{i.code, i.name, {QString()}, {false}};
            for (const auto &[code, text] : cells)
                if (i.code == QLatin1String(code))
                    row = EntryRow{i.code, i.name, {QString::fromUtf8(text)}, {true}};
            r.rows << row;
        }
        return r;
    };
    const QString dropped = QStringLiteral("营业利润（营业成本没有数值）、利润总额（营业利润没有计算）、净利润（利润总额没有计算）");
    const struct {
        const char *what;
        const char *caption, *table;
        bool costRow;      // 营业成本 stored without a number
        double profitHeld; // 营业利润, 利润总额, 净利润 stored (0: no row)
        QList<std::pair<const char *, const char *>> cells;
        std::optional<double> profit; // 营业利润 after the write
        QString note;
        const char *uncoded = nullptr; // a line no item took, stored with a figure
    } cases[] = {
        {"beside an item without a number", "利润表", "db_lir", true, 0, {{"401003", "110"}}, std::nullopt,
         QStringLiteral("\n以下合计数没有计算：") + dropped + u'。'},
        {"a stored total goes", "利润表", "db_lir", true, 80, {{"401003", "110"}}, std::nullopt,
         QStringLiteral("\n以下合计数的项目已改变，但无法重新计算，原有数值已删除：") + dropped + u'。'},
        {"a typed 0 is a figure", "利润表", "db_lir", true, 0, {{"401003", "110"}, {"401504", "0"}}, 110.0, {}},
        {"items without a row read nothing", "利润表", "db_lir", false, 0, {{"401003", "110"}}, 110.0, {}},
        {"a budget without the other items' budgets", "利润预算表", "db_liry", false, 0,
         {{"401003", "6200"}, {"401504", "4600"}, {"414502", "390"}}, std::nullopt,
         QStringLiteral("\n以下合计数没有计算：营业利润（营业税金及附加、销售费用、财务费用、资产减值损失、公允价值变动收益、"
                        "投资收益没有预算数据）、利润总额（营业利润没有计算；营业外收入、营业外支出没有预算数据）、"
                        "净利润（利润总额没有计算；所得税费用没有预算数据）。")},
        {"beside a line no item took, a stored total moves by the change", "利润表", "db_lir", false, 80, {{"401003", "110"}},
         190.0, {}, "自编项目"},
        {"beside a line no item took, no stored total", "利润表", "db_lir", false, 0, {{"401003", "110"}}, std::nullopt,
         QStringLiteral("\n以下合计数没有计算：营业利润（表中“自编项目”没有对应的项目）、利润总额（表中“自编项目”没有对应的项目）、"
                        "净利润（表中“自编项目”没有对应的项目）。"),
         "自编项目"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromLatin1(c.table);
        Tdm::ExecSQL(QStringLiteral("delete from ") + table);
        if (c.costRow)
            InsertRow(table, kCompany, QStringLiteral("2012"), QStringLiteral("401504"), QStringLiteral("营业成本"),
                      QStringLiteral("1"), year, {QVariant(QMetaType::fromType<double>())});
        if (c.profitHeld > 0)
            for (const char *code : {"420100", "430100", "440100"})
                InsertRow(table, kCompany, QStringLiteral("2012"), QString::fromLatin1(code), QStringLiteral("利润"),
                          QStringLiteral("1"), year, {c.profitHeld});
        if (c.uncoded)
            InsertRow(table, kCompany, QStringLiteral("2012"), QStringLiteral(""), QString::fromUtf8(c.uncoded), QStringLiteral("1"),
                      year, {5.0});
        const EntryRequest r = income(c.caption, c.cells);
        EXPECT_EQ(UncomputedTotalsNote(PlanStatementEntry(r).uncomputed), c.note);
        EXPECT_EQ(UncomputedTotalsNote(WriteStatementEntry(r).uncomputed), c.note);
        for (const char *code : {"420100", "430100", "440100"}) {
            const QVariantList v = Values(table, kCompany, QStringLiteral("2012"), QString::fromLatin1(code), QStringLiteral("fd_year"));
            if (c.profit) {
                ASSERT_EQ(v.size(), 1) << code;
                EXPECT_DOUBLE_EQ(v.first().toDouble(), *c.profit) << code;
            } else {
                EXPECT_TRUE(v.isEmpty() || v.first().isNull()) << code;
            }
        }
    }
}

// 长期投资净额 of the old format is made of the investments, or of 长期投资合计 less its provision: with
// the provision a line without a number, a typed figure is checked against the investments, the way
// that is complete, not against 长期投资合计 as if the provision were 0.
TEST_P(EntryTest, ATypedTotalOfTwoFormulasIsCheckedByItsCompleteOne)
{
    const QStringList year{QStringLiteral("fd_year")};
    for (const auto &[code, figure] : {std::pair{"121001", QVariant(900.0)}, std::pair{"121002", QVariant(220.0)},
                                       std::pair{"121904", QVariant(1150.0)},
                                       std::pair{"121503", QVariant(QMetaType::fromType<double>())}})
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QString::fromLatin1(code), QStringLiteral("长期投资"),
                  QStringLiteral("1"), year, {figure});
    EntryRequest r;
    r.companyCode = kCompany;
    r.year = QStringLiteral("2012");
    r.statementCaption = QStringLiteral("资产负债表");
    r.format = StatementFormat::Old;
    r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
    r.unit = MoneyUnit::WanYuan;
    for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, r.format).items)
        r.rows << (i.code == u"121100" ? EntryRow{i.code, i.name, {QStringLiteral("1120")}, {true}}
                                       : EntryRow{i.code, i.name, {QString()}, {false}});
    WriteStatementEntry(r);
    EXPECT_EQ(Value("db_zich", kCompany, "2012", "121100", "fd_year"), 1120.0);
}

// 应收票据 stored without a number leaves 流动资产合计 and 资产总计 empty beside the company's own line
// (自编流动项目 50, printed above them). Typing it, the last item without a figure, makes both up of
// their items and the line standing in them, in the grid and in the write, so that a report refused
// for want of 应收票据 reads the year.
TEST_P(EntryTest, TheLastItemOfAnEmptyTotalMakesItUpBesideAnOwnLine)
{
    const QStringList year{QStringLiteral("fd_year")};
    const QVariant none(QMetaType::fromType<double>());
    for (const auto &[code, name, value] : QList<std::tuple<const char *, const char *, QVariant>>{
             {"111001", "货币资金", 100.0}, {"111005", "应收票据", none}, {"", "自编流动项目", 50.0},
             {"110100", "流动资产合计", none}, {"100100", "资产总计", none}})
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QString::fromLatin1(code),
                  QString::fromUtf8(name), QStringLiteral("1"), year, {value});
    EntryRequest r;
    r.companyCode = kCompany;
    r.year = QStringLiteral("2012");
    r.statementCaption = QStringLiteral("资产负债表");
    r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
    r.unit = MoneyUnit::WanYuan;
    for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, StatementFormat::New).items)
        r.rows << (i.code == u"111005" ? EntryRow{i.code, i.name, {QStringLiteral("0")}, {true}}
                                       : EntryRow{i.code, i.name, {QString()}, {false}});
    EXPECT_EQ(UncomputedTotalsNote(PlanStatementEntry(r).uncomputed), QString());
    EXPECT_EQ(UncomputedTotalsNote(WriteStatementEntry(r).uncomputed), QString());
    for (const char *total : {"110100", "100100"})
        EXPECT_EQ(Values(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QString::fromLatin1(total),
                         QStringLiteral("fd_year")),
                  QVariantList{150.0})
            << total;
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryTest, ::testing::ValuesIn(testEngines()), EngineParamName());
