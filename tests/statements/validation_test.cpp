/*
 * Verifies that stated statement totals are compared with the figures behind them, first on
 * in-memory values and then on database rows. The ValidationRules tests hand RunChecks the checks
 * of one format and statement, a period index, a lookup from item code to amount and a tolerance,
 * then compare the returned lines, texts included. The ValidationRunTest tests insert rows, fill a
 * ValidationRequest and read the status, texts and failed lines that ValidateStatementData
 * returns. Both groups name a period by its index, 0 to 18, so the index order is shared by the
 * labels, the columns and the requests.
 */
#include "statements/statement_entry.h"
#include "statements/validation_rules.h"
#include "statements/validation_run.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace statements;

namespace {

// Keeps just the value of the parse result, so a mistyped figure in a test is not reported here.
Amount Wan(const QString &text)
{
    return parseAmount(text, MoneyUnit::WanYuan).value;
}

// The map is captured by value because the returned function outlives the argument. A code that is
// not listed reads as Amount(), so a test lists just the items it needs and the rest count as
// zero.
std::function<Amount(const QString &)> Lookup(std::map<QString, QString> values)
{
    return [values](const QString &code) {
        const auto it = values.find(code);
        return it == values.end() ? Amount() : Wan(it->second);
    };
}

const QString kAssetsVsEquity = QStringLiteral("资产总额、负债所有者权益不相等，请查看资产负债表输入数据！");

} // namespace

TEST(ValidationRules, FailedBalanceLineReadsAsTheDialogShowsIt)
{
    // Index 0 is January. The items add up on both sides (400 + 600 = 1000 and 490 + 500 = 990),
    // so the one difference above the tolerance of 5 is 1000 - 990 = 10 between the two totals.
    const QList<ValidationLine> lines =
        RunChecks(validationChecks(StatementFormat::New, StatementKind::BalanceSheet), 0,
                  Lookup({{"100100", "1000"}, {"110100", "400"}, {"120100", "600"}, {"330100", "990"},
                          {"200100", "490"}, {"320100", "500"}}),
                  Wan("5"));
    // ASSERT rather than EXPECT: the next statement indexes the list, which must not happen when
    // it is empty.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], (ValidationLine{QStringLiteral("资产总额为1000.0000万元"), QStringLiteral("负债及权益总额为990.0000万元"),
                                        QStringLiteral("一月份：") + kAssetsVsEquity}));

    // The old format shows the two figures of this check the other way round.
    const QList<ValidationLine> old =
        RunChecks(validationChecks(StatementFormat::Old, StatementKind::BalanceSheet), 18,
                  Lookup({{"100100", "1000"}, {"110100", "1000"}, {"330100", "990"}, {"200100", "990"}}), Wan("5"));
    ASSERT_EQ(old.size(), 1);
    EXPECT_EQ(old[0], (ValidationLine{QStringLiteral("负债及权益总额为990.0000万元"), QStringLiteral("资产总额为1000.0000万元"),
                                      QStringLiteral("全年：") + kAssetsVsEquity}));
}

// The total goes into both 430100 and 440100 and the parts into both 420100 and 401003. Operating
// profit and net profit therefore agree with their own items, and the profit total against 420100
// is the one check that can fail.
TEST(ValidationRules, ToleranceBoundaries)
{
    struct Case {
        const char *total;
        const char *parts;
        const char *tolerance;
        bool fails;
    };
    // A check fails when the absolute difference exceeds the tolerance plus the slack. 94 against
    // 100 is 6 too low and fails like 106. 105.0001 differs by exactly 5.0001 and passes, while
    // 105.000101 differs by 5.000101 and fails. The slack also applies when the tolerance is 0.
    const Case cases[] = {
        {"105", "100", "5", false},       // equal to the tolerance: passes
        {"106", "100", "5", true},
        {"94", "100", "5", true},
        {"105.0001", "100", "5", false},  // the 0.0001 万元 of slack
        {"105.000101", "100", "5", true},
        {"100.0001", "100", "0", false},
        {"100.000101", "100", "0", true},
    };
    for (const Case &c : cases) {
        // Index 12 is the first column after the twelve months, hence the first-quarter label
        // expected below.
        const QList<ValidationLine> lines =
            RunChecks(validationChecks(StatementFormat::New, StatementKind::IncomeStatement), 12,
                      Lookup({{"430100", QString::fromLatin1(c.total)}, {"420100", QString::fromLatin1(c.parts)},
                              {"401003", QString::fromLatin1(c.parts)}, {"440100", QString::fromLatin1(c.total)}}),
                      Wan(QString::fromLatin1(c.tolerance)));
        EXPECT_EQ(lines.size(), c.fails ? 1 : 0) << c.total << " " << c.tolerance;
        // EXPECT_EQ does not stop the test, so the list is tested again before it is indexed.
        if (c.fails && !lines.isEmpty()) {
            EXPECT_EQ(lines[0].message, QStringLiteral("第一季度：利润总额数值与计算所得数据不符，请查看利润表输入数据！"));
            // Holds for each failing row because the parts are 100 in all cases; a new case with
            // other parts needs its own expected text.
            EXPECT_EQ(lines[0].computed, QStringLiteral("各小项合计为100.0000万元"));
        }
    }
}

// The tolerance is Amount(), which leaves just the fixed slack, so an item that is dropped,
// counted twice or given the wrong sign shows up as a failed line. The figures are chosen so that
// such a slip cannot cancel out.
TEST(ValidationRules, ChecksSumWhatTheEntryTotalsSum)
{
    // Minority interest 311001 belongs to the old equity total; 148001 counts once, inside 140100.
    const auto oldBalance =
        Lookup({{"100100", "1500"}, {"110100", "800"}, {"130100", "500"}, {"140100", "200"}, {"148001", "200"},
                {"330100", "1500"}, {"200100", "900"}, {"311001", "100"}, {"320100", "500"}});
    // Assets are 800 + 500 + 200 = 1500; adding 148001 again would give 1700. The other side is
    // 900 + 100 + 500 = 1500 and would fall to 1400 without 311001.
    EXPECT_TRUE(RunChecks(validationChecks(StatementFormat::Old, StatementKind::BalanceSheet), 18, oldBalance, Amount())
                    .isEmpty());

    // Old income statement: the profit checks take every item the totals take, the other items of
    // the main business (461812, 401005, 401004, 461813), the other gains and losses (425002,
    // 427002, 427502, 429001) and the unrecognised investment loss 431583.
    const auto oldIncome = Lookup({{"401003", "1000"}, {"401504", "600"}, {"401505", "50"}, {"401607", "30"},
                                   {"410100", "346"}, {"461812", "7"}, {"401005", "9"}, {"401004", "11"},
                                   {"461813", "13"}, {"420100", "200"}, {"425001", "10"}, {"425002", "3"},
                                   {"427002", "4"}, {"427502", "2"}, {"429001", "5"}, {"430100", "220"},
                                   {"431501", "50"}, {"431582", "15"}, {"431583", "1"}, {"440100", "156"}});
    // Main business profit: 1000 - 600 - 50 - 30 - 7 + 9 + 11 + 13 = 346. Profit total: 200 + 10 +
    // 3 + 4 - 2 + 5 = 220, with 427502 deducted. Net profit: 220 - 50 - 15 + 1 = 156. The old
    // format has no line here for 420100 against 410100, so 200 beside 346 is accepted.
    EXPECT_TRUE(RunChecks(validationChecks(StatementFormat::Old, StatementKind::IncomeStatement), 18, oldIncome, Amount())
                    .isEmpty());

    // New income statement: operating profit without 412001.
    const auto newIncome = Lookup({{"401003", "100"}, {"412001", "40"}, {"420100", "100"}, {"430100", "100"},
                                   {"440100", "100"}});
    // Operating profit is 100 from 401003 alone; taking in the 40 of 412001 would move the
    // computed figure and fail the check.
    EXPECT_TRUE(RunChecks(validationChecks(StatementFormat::New, StatementKind::IncomeStatement), 18, newIncome, Amount())
                    .isEmpty());
}

TEST(ValidationRules, CashFlowChecksDifferByFormat)
{
    // 611002 is an old-format inflow only.
    const auto values = Lookup({{"611001", "10"}, {"611002", "5"}, {"611100", "15"}, {"610100", "15"},
                                {"600100", "15"}});
    // The old format adds 10 + 5 = 15, which matches the stated inflow subtotal.
    EXPECT_TRUE(RunChecks(validationChecks(StatementFormat::Old, StatementKind::CashFlow), 18, values, Amount()).isEmpty());
    const QList<ValidationLine> lines =
        RunChecks(validationChecks(StatementFormat::New, StatementKind::CashFlow), 18, values, Amount());
    // Exactly one line, although the items now give 10: the net amount 610100 is compared with the
    // stated subtotal 611100 and not with the items, so one wrong subtotal does not spread into
    // the checks that build on it.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], (ValidationLine{QStringLiteral("经营活动现金流入为15.0000万元"), QStringLiteral("各小项合计为10.0000万元"),
                                        QStringLiteral("全年：经营现金流入小计与经营活动现金流入各子项目合计数值不符，"
                                                       "请查看现金流量表输入数据！")}));
}

// Each case supplies a single code at 10 and leaves the others at zero, so the total stands
// against a computed 0 with no tolerance. The expected line is then looked up among the results,
// which ties every text to its code.
TEST(ValidationRules, EachCheckFailsWithItsOwnTexts)
{
    // A total of 10 万元 with nothing behind it fails its own check with these texts.
    struct Case {
        StatementFormat format;
        StatementKind kind;
        QString code;
        ValidationLine line;
    };
    using F = StatementFormat;
    using K = StatementKind;
    const QString ten = QStringLiteral("10.0000万元");
    const QString zero = QStringLiteral("0.0000万元");
    const QString parts = QStringLiteral("各小项合计为") + zero;
    // Adds the whole-year label because the cases run at index 18.
    const auto line = [](const QString &a, const QString &b, const char *message) {
        return ValidationLine{a, b, QStringLiteral("全年：") + QString::fromUtf8(message)};
    };
    // These cases depend on the format: the balance check swaps its two figures between new and
    // old, and the operating profit and main business profit checks are listed for one format
    // each.
    QList<Case> cases{
        {F::New, K::BalanceSheet, QStringLiteral("100100"),
         line(QStringLiteral("资产总额为") + ten, QStringLiteral("负债及权益总额为") + zero,
              "资产总额、负债所有者权益不相等，请查看资产负债表输入数据！")},
        {F::Old, K::BalanceSheet, QStringLiteral("100100"),
         line(QStringLiteral("负债及权益总额为") + zero, QStringLiteral("资产总额为") + ten,
              "资产总额、负债所有者权益不相等，请查看资产负债表输入数据！")},
        {F::New, K::IncomeStatement, QStringLiteral("420100"),
         line(QStringLiteral("营业利润为") + ten, parts, "营业利润数值与计算所得数据不符，请查看利润表输入数据！")},
        {F::Old, K::IncomeStatement, QStringLiteral("410100"),
         line(QStringLiteral("主营业务利润为") + ten, parts, "经营业务利润数值与计算所得数值不符，请查看利润表输入数据！")},
    };
    // Columns are the statement tag, the code of the total, the text before its figure and the
    // message. These checks read the same in both formats.
    const char *shared[][4] = {
        {"BS", "330100", "负债及权益总额为", "负债及权益各子项目合计与负债及权益不相等，请查看资产负债表输入数据！"},
        {"BS", "100100", "资产总额为", "资产各子项目合计与资产总计不符，请查看资产负债表输入数据！"},
        {"IS", "430100", "利润总额为", "利润总额数值与计算所得数据不符，请查看利润表输入数据！"},
        {"IS", "440100", "净利润为", "净利润数值与计算所得数据不符，请查看利润表输入数据！"},
        {"CF", "611100", "经营活动现金流入为", "经营现金流入小计与经营活动现金流入各子项目合计数值不符，请查看现金流量表输入数据！"},
        {"CF", "612100", "经营活动现金流出为", "经营现金流出小计与经营活动现金流出各子项目合计数值不符，请查看现金流量表输入数据！"},
        {"CF", "610100", "经营活动现金净额为", "经营活动产生的现金流量净额与计算所得数值不符，请查看现金流量表输入数据！"},
        {"CF", "621100", "投资活动现金流入为", "投资现金流入小计与投资活动现金流入各子项目合计不一致，请查看现金流量表输入数据！"},
        {"CF", "622100", "投资活动现金流出为", "投资现金流出小计与投资活动现金流出各子项目合计不一致，请查看现金流量表输入数据！"},
        {"CF", "620100", "投资活动现金净额为", "投资活动产生的现金流量净额与计算所得数值不符，请查看现金流量表输入数据！"},
        {"CF", "631100", "筹资活动现金流入为", "筹资现金流入小计与筹资活动现金流入各子项目合计不一致，请查看现金流量表输入数据！"},
        {"CF", "632100", "筹资活动现金流出为", "筹资现金流出小计与筹资活动现金流出各子项目合计不一致，请查看现金流量表输入数据！"},
        {"CF", "630100", "筹资活动现金净额为", "筹资活动产生的现金流量净额与计算所得数值不符，请查看现金流量表输入数据！"},
        {"CF", "600100", "现金及现金等价物净增加额为", "现金及现金等价物净增加额与用公式计算所得数值不符，请查看现金流量表输入数据！"},
    };
    // Crossing the 14 shared rows with two formats adds 28 cases to the 4 above.
    for (F f : {F::New, F::Old}) {
        for (const auto &c : shared) {
            const QString kind = QString::fromLatin1(c[0]);
            // A tag other than BS or IS falls through to cash flow, so a mistyped tag would pick
            // the wrong checks rather than stop.
            const K k = kind == u"BS" ? K::BalanceSheet : kind == u"IS" ? K::IncomeStatement : K::CashFlow;
            cases << Case{f, k, QString::fromLatin1(c[1]), line(QString::fromUtf8(c[2]) + ten, parts, c[3])};
        }
    }
    for (const Case &c : cases) {
        const QList<ValidationLine> lines =
            RunChecks(validationChecks(c.format, c.kind), 18, Lookup({{c.code, QStringLiteral("10")}}), Amount());
        // Tests for membership, not equality, because one total can fail several checks: 100100 at
        // 10 disagrees both with its items and with the other side of the balance sheet.
        EXPECT_TRUE(lines.contains(c.line)) << c.code.toStdString() << " " << c.line.message.toStdString();
    }
}

TEST(ValidationRules, PeriodColumnsAndLabels)
{
    // Indexes 0 to 11 are months, 12 to 15 quarters, 16 and 17 half years and 18 the year. One
    // step outside at either end, 19 or -1, gives an empty string.
    EXPECT_EQ(PeriodColumnByIndex(0), QStringLiteral("fd_month1"));
    EXPECT_EQ(PeriodLabelByIndex(10), QStringLiteral("十一月份："));
    EXPECT_EQ(PeriodColumnByIndex(15), QStringLiteral("fd_quarter4"));
    EXPECT_EQ(PeriodLabelByIndex(17), QStringLiteral("下半年："));
    EXPECT_EQ(PeriodColumnByIndex(18), QStringLiteral("fd_year"));
    EXPECT_EQ(PeriodLabelByIndex(18), QStringLiteral("全年："));
    EXPECT_EQ(PeriodColumnByIndex(19), QString());
    EXPECT_EQ(PeriodLabelByIndex(-1), QString());
    EXPECT_EQ(FormatWanYuan(Wan("1234.5")), QStringLiteral("1234.5000万元"));
}

class ValidationRunTest : public StatementsDbTest {
protected:
    // Defaults describe a request that can run, so a test spoils or changes just the part it is
    // about. The format is optional because having none chosen is a case of its own.
    ValidationRequest Request(QSet<int> Periods, std::optional<StatementFormat> Format = StatementFormat::New)
    {
        ValidationRequest r;
        r.companyCode = QStringLiteral("000123");
        r.year = QStringLiteral("2009");
        // Statement 0 is the balance sheet, whose rows the tests put in db_zich.
        r.statement = 0;
        r.format = Format;
        r.periods = Periods;
        r.tolerance = Wan("5");
        return r;
    }
    // Company and year match those in Request; a row under other values would not be found by the
    // run. The "1" marks a template row, as opposed to the "A" rows used further down.
    void Put(const char *Code, const QString &Column, double Value)
    {
        InsertRow(QStringLiteral("db_zich"), QStringLiteral("000123"), QStringLiteral("2009"), QString::fromLatin1(Code),
                  QString(), QStringLiteral("1"), {Column}, {Value});
    }
};

TEST_P(ValidationRunTest, SaysSoWhenThereIsNothingToCheck)
{
    // A period is given here and a format in the next request, so each answer has one cause and
    // does not depend on which is tested first.
    ValidationOutcome o = ValidateStatementData(Request({0}, std::nullopt));
    EXPECT_EQ(o.status, ValidationOutcome::Status::NoFormat);
    EXPECT_EQ(o.text, QStringLiteral("请选择表格式"));

    o = ValidateStatementData(Request({}));
    EXPECT_EQ(o.status, ValidationOutcome::Status::NoPeriod);
    EXPECT_EQ(o.text, QStringLiteral("请选择验证时期"));
    EXPECT_EQ(o.caption, QStringLiteral("消息窗"));

    // Another company's rows do not count.
    InsertRow(QStringLiteral("db_zich"), QStringLiteral("000999"), QStringLiteral("2009"), QStringLiteral("100100"),
              QString(), QStringLiteral("1"), {QStringLiteral("fd_year")}, {5.0});
    // The table is not empty at this point, so NoData shows that the search is limited to the
    // requested company.
    o = ValidateStatementData(Request({18}));
    EXPECT_EQ(o.status, ValidationOutcome::Status::NoData);
    EXPECT_EQ(o.text, QStringLiteral("2009年没有资产负债表的数据，无法验证！"));
}

TEST_P(ValidationRunTest, ReadsTheDataAsItIsNowInPeriodBoxOrder)
{
    // March gets total assets and nothing else, so it is out of balance from the start, while the
    // next three rows complete January.
    InsertRow(QStringLiteral("db_zich"), QStringLiteral("000123"), QStringLiteral("2009"), QStringLiteral("100100"),
              QString(), QStringLiteral("1"), {QStringLiteral("fd_month1"), QStringLiteral("fd_month3")}, {1000.0, 1000.0});
    Put("330100", QStringLiteral("fd_month1"), 1000);
    Put("110100", QStringLiteral("fd_month1"), 1000);
    Put("200100", QStringLiteral("fd_month1"), 1000);
    // Succeeds despite the incomplete March because just the requested periods are checked.
    ValidationOutcome o = ValidateStatementData(Request({0}));
    EXPECT_EQ(o.status, ValidationOutcome::Status::Correct);
    EXPECT_EQ(o.text, QStringLiteral("数据验证完成，数据完全正确"));
    EXPECT_EQ(o.caption, QStringLiteral("提示窗"));

    // A change in the database is seen by the next run.
    Tdm::ExecSQL(QStringLiteral("update db_zich set fd_month1=? where fd_code=?"), {990.0, QStringLiteral("330100")});
    // January now has 990 for the equity total against assets of 1000 and against its item of
    // 1000, a difference of 10 each time, so two lines. March also gives two: 1000 against 0 on
    // the other side and 1000 against no asset items.
    o = ValidateStatementData(Request({0, 2}));
    ASSERT_EQ(o.status, ValidationOutcome::Status::Failed);
    QStringList messages;
    for (const ValidationLine &l : o.lines)
        messages << l.message.left(4);
    // 3月 comes before 1月, as the boxes are laid out.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("三月份："), QStringLiteral("三月份："), QStringLiteral("一月份："),
                                     QStringLiteral("一月份：")}));
    // Index 2 is the first January line, after the two from March; within a period the balance
    // check comes first.
    EXPECT_EQ(o.lines[2].computed, QStringLiteral("负债及权益总额为990.0000万元"));
}

TEST_P(ValidationRunTest, AuxiliaryRowsGiveWayToTemplateRows)
{
    // 430100 is stored twice, 777 in the "A" row and 100 in the "1" row, with the "A" row inserted
    // first. If 777 were used, the profit total would disagree with 420100 and add a line.
    InsertRow(QStringLiteral("db_lirc"), QStringLiteral("000123"), QStringLiteral("2009"), QStringLiteral("430100"),
              QString(), QStringLiteral("A"), {QStringLiteral("fd_month2")}, {777.0});
    InsertRow(QStringLiteral("db_lirc"), QStringLiteral("000123"), QStringLiteral("2009"), QStringLiteral("430100"),
              QString(), QStringLiteral("1"), {QStringLiteral("fd_month2")}, {100.0});
    InsertRow(QStringLiteral("db_lirc"), QStringLiteral("000123"), QStringLiteral("2009"), QStringLiteral("420100"),
              QString(), QStringLiteral("1"), {QStringLiteral("fd_month2")}, {100.0});
    // 440100 exists as an "A" row alone and still has to count: were it skipped, net profit would
    // be 0 against 100 and fail.
    InsertRow(QStringLiteral("db_lirc"), QStringLiteral("000123"), QStringLiteral("2009"), QStringLiteral("440100"),
              QString(), QStringLiteral("A"), {QStringLiteral("fd_month2")}, {100.0});
    // Index 1 is February, the column fd_month2 filled above.
    ValidationRequest r = Request({1});
    r.statement = 3; // 利润表(累计)
    const ValidationOutcome o = ValidateStatementData(r);
    ASSERT_EQ(o.status, ValidationOutcome::Status::Failed);
    ASSERT_EQ(o.lines.size(), 1); // only operating profit: 420100 stands alone
    EXPECT_EQ(o.lines[0].actual, QStringLiteral("营业利润为100.0000万元"));
}

// Runs each ValidationRunTest case once per engine returned by testEngines(); the ValidationRules
// tests need no database and run once.
INSTANTIATE_TEST_SUITE_P(Engines, ValidationRunTest, ::testing::ValuesIn(testEngines()), EngineParamName());
