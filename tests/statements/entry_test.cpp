#include "statements/statement_entry.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

using namespace statements;

namespace {


} // namespace

class EntryTest : public StatementsDbTest {
protected:
    // The balance sheet in the new format, with the given texts for the first items (by row) and
    // empty cells elsewhere.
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
        return r;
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
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Template order, headings included; empty cells are 0, not NULL.
        EXPECT_EQ(rows.asString(i, "fd_code"), r.rows[i].code);
        if (i > 0) {
            EXPECT_FALSE(rows.isNull(i, "fd_month1"));
            EXPECT_EQ(rows.asFloat(i, "fd_month1"), 0.0);
        }
    }
}

TEST_P(EntryTest, LaterWritesUpdateAndInsertWhatIsMissing)
{
    WriteStatementEntry(BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::WanYuan, {{QStringLiteral("1")}}));
    const int all = Rows();
    // An item whose row has gone since is written again, not dropped.
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_code=?"), {QStringLiteral("111002")});
    const EntryResult second = WriteStatementEntry(
        BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::Yi, {{QStringLiteral("1.5")}, {QStringLiteral("0.0000000001")}}));
    EXPECT_EQ(second.inserted, 1);
    EXPECT_EQ(second.updated, all - 1);
    EXPECT_EQ(Rows(), all);
    EXPECT_EQ(Value("db_zich", kCompany, "2009", "111001", "fd_year"), 15000.0);
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111002", "fd_year"), QVariantList{0.000001});
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111002", "fd_flag"), QVariantList{QStringLiteral("1")});
}

TEST_P(EntryTest, AuxiliaryRowsDoNotStandInForTemplateItems)
{
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2009"), QStringLiteral("111001"), QStringLiteral("现金"),
              QStringLiteral("A"), {QStringLiteral("fd_year")}, {3.0});
    const EntryRequest r = BalanceSheet(PeriodKind::YearEnd, {}, MoneyUnit::WanYuan, {{QStringLiteral("8")}});
    EXPECT_EQ(WriteStatementEntry(r).inserted, r.rows.size());
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111001", "fd_flag"),
              (QVariantList{QStringLiteral("A"), QStringLiteral("1")}));
    EXPECT_EQ(Values("db_zich", kCompany, "2009", "111001", "fd_year"), (QVariantList{3.0, 8.0}));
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

INSTANTIATE_TEST_SUITE_P(Engines, EntryTest, ::testing::ValuesIn(testEngines()), EngineParamName());
