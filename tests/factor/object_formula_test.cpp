// Analysis objects: the factor table built from the display formula and the valued formulas, the
// evaluation of coded formulas against the database, codes, types and deletion.
#include "factor_fixture.h"

#include "analysis/item_values.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "factor/analysis_objects.h"
#include "factor/factor_analysis.h"

#include <QElapsedTimer>

#include <tuple>
#include <vector>

using appserver::Engine;

namespace {

// Columns of a two-period table.
constexpr int V0 = 2, V1 = 3, Change = 4, Effect = 5, Operator = 6;

// Builds a minimal object row whose only variable parts are name, coded formula and owner. The
// default owner "7" is the text form of the user id 7 that the deletion test passes as a number,
// so the two must stay equal for a deletion to be allowed.
TAnalysisObject objectRow(const QString &Name, const QString &Coded, const QString &User = QStringLiteral("7"))
{
    TAnalysisObject o;
    o.Name = Name;
    o.CodedFormula = Coded;
    // The display formula names the object itself as a single ￥ factor. The tests that insert
    // these rows evaluate the coded formula, so this text need not match its operands.
    o.DisplayFormula = Name + QStringLiteral("[￥]");
    o.Flag = QStringLiteral("1");
    o.Units = QStringLiteral("￥");
    o.Type = QStringLiteral("10");
    o.ModuleName = Name;
    o.UserId = User;
    return o;
}

// Runs a query and returns its first cell as a number. It is meant for select count(*), which
// yields one row even when nothing matches, so cell (0, 0) exists.
int rows(const QString &Sql, const QVariantList &Params = {})
{
    return int(Tdm::OpenSQL(Sql, Params).asInteger(0, 0));
}

} // namespace

// The comparison period gives 100 + 50 = 150. Taking only A newer gives 120 + 50 = 170, taking
// only B newer gives 100 + 60 = 160, so the distance of each effect from 150 is what that factor
// alone contributed.
TEST(FactorTable, EachFactorsEffectIsTheComparisonFormulaWithOnlyThatFactorNewer)
{
    // The valued formulas come newest period first, and the extra argument names the object in the
    // last row. Each formula starts with a 0 that belongs to no operand: "0120+60" holds 120 and
    // 60.
    const Tbiao t = FactorTableOf(QStringLiteral("A[￥]<利润表><当期>+B[￥]<利润表><当期>"),
                                  {QStringLiteral("0120+60"), QStringLiteral("0100+50")}, QStringLiteral("成本"));
    ASSERT_EQ(t.size(), 3);
    // A two-period row reads name, unit, newer value, older value, change, effect, operator. The
    // first factor has no operator before it, so its last cell is empty.
    EXPECT_EQ(t[0], (QStringList{"A", "￥", "120", "100", "20", "170", ""}));
    EXPECT_EQ(t[1], (QStringList{"B", "￥", "60", "50", "10", "160", "+"}));
    // The object row is computed from the same formulas: 120 + 60 = 180 against 100 + 50 = 150, a
    // change of 30.
    EXPECT_EQ(t[2].mid(0, 5), (QStringList{"成本", "￥", "180", "150", "30"}));
    EXPECT_EQ(t[2][Operator], QString());
}

TEST(FactorTable, OperandsSplitOnlyAtAnOperatorAfterADigit)
{
    // The "-" of an exponent is no operator; the "-" of a negative first value is its sign.
    const Tbiao exponent = FactorTableOf(QStringLiteral("A[%]+B[￥]"),
                                         {QStringLiteral("01.5E-5+100"), QStringLiteral("02E-5+90")});
    // The first operand is 1.5E-5, which rounds to 0 at four decimals. Splitting at the minus of
    // the exponent would give three operands for two factors and shift 100 out of its row.
    EXPECT_EQ(ColumnOf(exponent, V0), (QStringList{"0", "100", "100"}));
    EXPECT_EQ(ColumnOf(exponent, V1), (QStringList{"0", "90", "90"}));

    // After the leading 0 the first formula reads "-5-3". The first minus follows no digit and
    // stays with the 5, the second follows the 5 and separates, so the values are -5 and 3 and the
    // total is -8.
    const Tbiao loss = FactorTableOf(QStringLiteral("A[￥]-B[￥]"), {QStringLiteral("0-5-3"), QStringLiteral("010-2")});
    EXPECT_EQ(ColumnOf(loss, V0), (QStringList{"-5", "3", "-8"}));
    EXPECT_EQ(ColumnOf(loss, V1), (QStringList{"10", "2", "8"}));
    // The comparison value is 10 - 2 = 8. With only A newer it is -5 - 2 = -7, with only B newer
    // 10 - 3 = 7, so the growth of a subtracted factor lowers the object.
    EXPECT_EQ(ColumnOf(loss, Effect).mid(0, 2), (QStringList{"-7", "7"}));
    EXPECT_EQ(loss[1][Operator], QStringLiteral("-"));

    // A product over three periods: two pairs of change and effect.
    const Tbiao product = FactorTableOf(QStringLiteral("P[￥]*Q[吨]"),
                                        {QStringLiteral("02*30"), QStringLiteral("02.5*20"), QStringLiteral("01*10")});
    // Ten columns: name, unit, three period values, two pairs of change and effect, and the
    // operator.
    ASSERT_EQ(product[0].size(), 10);
    // Each pair compares neighbouring periods. For P, 2 - 2.5 = -0.5 with effect 2 * 20 = 40, then
    // 2.5 - 1 = 1.5 with effect 2.5 * 10 = 25.
    EXPECT_EQ(product[0].mid(2, 7), (QStringList{"2", "2.5", "1", "-0.5", "40", "1.5", "25"}));
    // For Q the other factor is held at the older period of its pair: 2.5 * 30 = 75 against the
    // middle period, then 1 * 20 = 20 against the oldest.
    EXPECT_EQ(product[1].mid(2, 7), (QStringList{"30", "20", "10", "10", "75", "10", "20"}));
    // The operator stays in the last column, which is 9 here, so the column constants at the top
    // from Change onwards hold for two periods only.
    EXPECT_EQ(product[1][9], QStringLiteral("*"));
}

// Names are cleaned for display while the formula is split into factors. The escaped ".-." must
// not count as an operator, or there would be four names for three values.
TEST(FactorTable, NamesLoseNumberingLeadInsAndBracketsButKeepEscapedOperators)
{
    const Tbiao t = FactorTableOf(
        QStringLiteral("一、营业收入[￥]<利润表><当期>+其中：利息支出[￥]<利润表><当期>+收入.-.成本(净额)[倍]"),
        {QStringLiteral("0100+20+30"), QStringLiteral("090+10+25")}, QStringLiteral("二、合计(万元)"));
    // "一、" and "二、" fall away as numbering, "其中：" as a lead-in, and "(净额)" and "(万元)" as brackets.
    // The escaped minus comes back as a plain one in "收入-成本".
    EXPECT_EQ(ColumnOf(t, 0), (QStringList{"营业收入", "利息支出", "收入-成本", "合计"}));
    EXPECT_EQ(ColumnOf(t, 1), (QStringList{"￥", "￥", "倍", "￥"}));
    // The values still line up with the cleaned names, and the object is 100 + 20 + 30 = 150.
    EXPECT_EQ(ColumnOf(t, V0), (QStringList{"100", "20", "30", "150"}));
}

// Uses 120 factors, where factor f is worth f + 2 in the newer period and f + 1 in the older one,
// so every row has a change of 1 and can be checked by arithmetic.
TEST(FactorTable, ObjectsOfMoreThanNinetyNineFactorsAreTabledWhole)
{
    QStringList display, newer, older;
    for (int f = 0; f < 120; ++f) {
        display << QStringLiteral("F%1[￥]").arg(f);
        newer << QString::number(f + 2);
        older << QString::number(f + 1);
    }
    // The 0 is put in front of the joined operands to give the valued formulas their usual form,
    // and the newer period comes first.
    const Tbiao t = FactorTableOf(display.join(u'+'), {u'0' + newer.join(u'+'), u'0' + older.join(u'+')});
    // 120 factor rows and the object row.
    ASSERT_EQ(t.size(), 121);
    EXPECT_EQ(t[119].mid(0, 4), (QStringList{"F119", "￥", "121", "120"}));
    EXPECT_EQ(t[119][Effect], QString::number(7260 + 1)) << "the sum of 1..120 with F119 one higher";
    // The newer sum is the older one plus 1 for each factor: 7260 + 120 = 7380.
    EXPECT_EQ(t[120][V0], QStringLiteral("7380"));
}

// With one valued formula there is no period to compare with, so the builder returns without
// touching its output. The row "earlier" would be lost if it cleared the table first, so a caller
// that reuses a table must expect the old rows.
TEST(FactorTable, OnePeriodLeavesTheTableAsItWas)
{
    Tbiao t{{QStringLiteral("earlier")}};
    BuildFactorTable(QStringLiteral("X"), QStringLiteral("￥"), QStringLiteral("A[￥]"), {QStringLiteral("01")}, t);
    EXPECT_EQ(t, (Tbiao{{QStringLiteral("earlier")}}));
}

// Division by zero, a malformed expression and an empty string all give 0, so a caller cannot tell
// a failed evaluation from a true zero by the result alone.
TEST(FactorTable, ExpressionsRoundToFourDecimalsAndFailAsZero)
{
    EXPECT_EQ(EvaluateExpression(QStringLiteral("0100+50")), 150);
    // 10 / 3 is cut to 3.3333. The rounding takes place inside the evaluation, which is why an
    // exact comparison with the literal works.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("010/3")), 3.3333L);
    EXPECT_EQ(EvaluateExpression(QStringLiteral("01/0")), 0);
    EXPECT_EQ(EvaluateExpression(QStringLiteral("0+*2")), 0);
    EXPECT_EQ(EvaluateExpression(QString()), 0);
}

// Analysis objects write exponent forms out as digits: an exponent beyond every number, or one
// too long to read, gives no value at once instead of gigabytes of zeros or a wrong value.
TEST(FactorTable, ExponentsBeyondEveryNumberGiveNoValueAtOnce)
{
    // An operand that cannot be held voids the whole expression, not just its own term:
    // "0100+1E999999999" gives 0, not 100. The two cases at E-4931 and E-4932 mark the border,
    // with 100 on one side and 0 on the other.
    const struct {
        const char *expression;
        long double value;
    } cases[] = {
        {"01E-999999999", 0},
        {"0100+1E999999999", 0},
        {"02E99999999999", 0}, // too long for an int: was read as 2
        {"0100+1.5E-4931", 100}, // the smallest exponent still held
        {"0100+1.5E-4932", 0},
        {"0100+2.5E3", 2600},
        {"0100+1.5E-2", 100.015L},
    };
    for (const auto &c : cases) {
        // A fresh timer for each case, so that one slow expression is reported by its own text and
        // does not use up the time of the next.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(EvaluateExpression(QString::fromLatin1(c.expression)), c.value) << c.expression;
        // Writing out hundreds of millions of digits could not finish in 100 ms, so the limit
        // catches an expansion made before the exponent is checked.
        EXPECT_LT(clock.elapsed(), 100) << c.expression;
    }
}

TEST(FactorTable, SortKeepsTheObjectLastAndSplitTellsRaisersFromLowerers)
{
    // Object 100 in the comparison period; effects above raise it, below lower it.
    const auto row = [](const char *name, const char *change, const char *effect) {
        // Only change and effect vary. The newer value stays "0" because neither sorting nor
        // splitting is meant to depend on it here, while "100" in the object row is the level that
        // the effects are measured against.
        return QStringList{name, "￥", "0", "100", change, effect, ""};
    };
    Tbiao t{row("a", "5", "105"), row("b", "-8", "92"), row("c", "-3", "103"), row("d", "0", "100"),
            row("e", "4", "96"), {"对象", "￥", "0", "100", "0", "0", ""}};
    // Descending by effect: 105, 103, 100, 96, 92.
    SortFactorRows(t, Effect, true);
    EXPECT_EQ(ColumnOf(t, 0), (QStringList{"a", "c", "d", "e", "b", "对象"}));
    const TFactorSplit split = SplitFactorRows(t, 2);
    // Row d has effect 100, equal to the object's comparison value, so it is in neither list.
    EXPECT_EQ(ColumnOf(split.Raised, 0), (QStringList{"a", "c"}));
    // Up and Down go by the factor's own change, not by its effect. a rose by 5 and raised the
    // object; c fell by 3 and raised it too, as a subtracted factor would.
    EXPECT_EQ(ColumnOf(split.RaisedUp, 0), (QStringList{"a"}));
    EXPECT_EQ(ColumnOf(split.RaisedDown, 0), (QStringList{"c"}));
    // Lowerers are listed strongest first, b with 92 before e with 96, which is the reverse of
    // their order in the table sorted above.
    EXPECT_EQ(ColumnOf(split.Lowered, 0), (QStringList{"b", "e"}));
    EXPECT_EQ(ColumnOf(split.LoweredUp, 0), (QStringList{"e"}));
    EXPECT_EQ(ColumnOf(split.LoweredDown, 0), (QStringList{"b"}));
    SortFactorRows(t, Change, false);
    // Ascending by change: -8, -3, 0, 4, 5. The object's own change is 0 and would stand next to d
    // if it were sorted along, so this shows that the last row is left out of the sort.
    EXPECT_EQ(ColumnOf(t, 0), (QStringList{"b", "c", "d", "e", "a", "对象"}));
}

// Money values are held in 万元. A product of two money factors is therefore short by a factor of
// 10000, which the scaling puts right in the object row and in the effects.
TEST(FactorTable, MoneyScalingReachesTheObjectAndEveryEffect)
{
    const Tbiao price = FactorTableOf(QStringLiteral("P[￥]*Q[吨]"), {QStringLiteral("02*30"), QStringLiteral("01*10")});
    Tbiao scaled = price;
    ScaleMoneyRows(scaled, 2);
    // P is the only ￥ factor, so the product already has the right unit and the table must come
    // back unchanged.
    EXPECT_EQ(scaled, price) << "one money factor";

    const Tbiao three = FactorTableOf(QStringLiteral("A[￥]*B[￥]*C[次]"),
                                      {QStringLiteral("02*3*4"), QStringLiteral("01*2*2")});
    scaled = three;
    ScaleMoneyRows(scaled, 2);
    // The object is 2 * 3 * 4 = 24 and 1 * 2 * 2 = 4 before scaling, so 240000, 40000 and a change
    // of 200000 after it.
    EXPECT_EQ(scaled[3].mid(V0, 4), (QStringList{"240000", "40000", "200000", "480000"}));
    // Unscaled effects are 2 * 2 * 2 = 8, 1 * 3 * 2 = 6 and 1 * 2 * 4 = 8. They are values of the
    // whole product, so they need the same factor as the object.
    EXPECT_EQ(ColumnOf(scaled, Effect).mid(0, 3), (QStringList{"80000", "60000", "80000"}));
    EXPECT_EQ(ColumnOf(scaled, V0).mid(0, 3), (QStringList{"2", "3", "4"})) << "factor values stay";
}

// The type is two digits. Modes 1 and 2 give 10 and 20, and mode 2 does so even with subject 3. In
// mode 3 the second digit is the subject, except that subject 1 over 利润累计表 gives 38 and subject 2
// over 现金累计表 gives 39. Subjects 0 and 4 keep their digit over a cumulative table.
TEST(AnalysisObjects, TypeOfANewObject)
{
    const struct {
        int mode;
        int subject;
        const char *display;
        const char *type;
    } cases[] = {
        {1, 0, "A[￥]", "10"},
        {2, 3, "A[￥]", "20"},
        {3, 0, "A[￥]<利润累计表><当期>/B[￥]", "30"},
        {3, 1, "A[￥]<利润表><当期>/B[￥]", "31"},
        {3, 1, "A[￥]<利润累计表><当期>/B[￥]", "38"},
        {3, 2, "A[￥]<利润表><当期>/B[￥]", "32"},
        {3, 2, "A[￥]<现金累计表><当期>/B[￥]", "39"},
        {3, 4, "A[￥]<利润累计表><当期>/B[吨]", "34"},
        {3, 5, "A[吨]/B[吨]", "35"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnalysisObjectType(c.mode, c.subject, QString::fromUtf8(c.display)), QString::fromLatin1(c.type))
            << c.display;
    // Operators inside a name are wrapped in dots so that the formula splitter takes them as text.
    // This is the form that the factor table turns back into a plain sign.
    EXPECT_EQ(EscapeFormulaText(QStringLiteral("1-3年期+")), QStringLiteral("1.-.3年期.+."));
    // An empty highest code means that there are no objects yet, and numbering then starts at
    // 600002; otherwise the next code is the highest plus one.
    EXPECT_EQ(NextAnalysisObjectCode(QString()), QStringLiteral("600002"));
    EXPECT_EQ(NextAnalysisObjectCode(QStringLiteral("600041")), QStringLiteral("600042"));
}

// Adds nothing to the fixture. The type of its own gives these tests a suite name that can be
// instantiated over the engines separately from other users of FactorDbTest.
class FactorFormulaDbTest : public FactorDbTest {};

// Each operand names a line code, a table and a period in angle brackets. Evaluation replaces it
// by its value and returns both the result and the valued formula, which is the input of the
// factor table.
TEST_P(FactorFormulaDbTest, OperandsReadTheirTableAndPeriodFromTheDatabase)
{
    // There is deliberately no row 450000 yet. 414593 holds 7.5 and is what an operand for 450000
    // falls back to.
    SetStatementCells("db_lir", FactorCompany, "2011", {{"401504", 100}, {"414506", 50}, {"414593", 7.5}});
    SetStatementCells("db_lir", FactorCompany, "2010", {{"401504", 80}});
    SetStatementCells("db_lir", FactorCompany, "2011", {{"401003", 11}}, QStringLiteral("fd_month11"));
    const QString year = QStringLiteral("2011");
    QString valued;

    EXPECT_EQ(EvaluateObjectFormula(QStringLiteral("401504@db_lir<basep>+414506@db_lir<basep>"), FactorCompany, year,
                                    QStringLiteral("fd_year"), valued),
              150);
    EXPECT_EQ(valued, QStringLiteral("0100+50"));

    // <priorp> is one period back and <2> two, counted in the unit of the column: years for
    // fd_year, months for fd_month1, so that January 2012 less two is fd_month11 of 2011. A pair
    // such as <2010,fd_year> ignores the current period. A constant carries a leading 0, so "00.5"
    // is 0.5. A line without a row counts as 0, which gives "00".
    const struct {
        const char *formula;
        const char *year;
        const char *column;
        const char *valued;
    } cases[] = {
        {"450000@db_lir<basep>", "2011", "fd_year", "07.5"},        // no interest row: financial expenses
        {"401504@db_lir<priorp>*00.5", "2012", "fd_year", "0100*0.5"},
        {"401504@db_lir<2>", "2012", "fd_year", "080"},
        {"401003@db_lir<2>", "2012", "fd_month1", "011"},            // fd_month11 of the year before
        {"401504@db_lir<2010,fd_year>-401504@db_lir<basep>", "2011", "fd_year", "080-100"},
        {"999999@db_lir<basep>", "2011", "fd_year", "00"},
    };
    for (const auto &c : cases) {
        // The result is ignored on purpose: the valued text shows which cell was read, where a
        // number alone could be right by chance.
        EvaluateObjectFormula(QString::fromLatin1(c.formula), FactorCompany, QString::fromLatin1(c.year),
                              QString::fromLatin1(c.column), valued);
        EXPECT_EQ(valued, QString::fromLatin1(c.valued)) << c.formula;
    }

    // 60 operands and 59 operators: more tokens than an old list held.
    const QStringList many(60, QStringLiteral("401504@db_lir<basep>"));
    // 60 * 100 = 6000; an operand lost at the end of the token list would lower the sum.
    EXPECT_EQ(EvaluateObjectFormula(many.join(u'+'), FactorCompany, year, QStringLiteral("fd_year"), valued), 6000);

    // Once the line has a row of its own, that row wins over the 7.5 of 414593, which is still in
    // the table.
    SetStatementCells("db_lir", FactorCompany, "2011", {{"450000", 3}});
    EXPECT_EQ(EvaluateObjectFormula(QStringLiteral("450000@db_lir<basep>"), FactorCompany, year,
                                    QStringLiteral("fd_year"), valued),
              3);

    // An unknown table is an error, unlike an unknown line code, which counts as 0.
    EXPECT_THROW(EvaluateObjectFormula(QStringLiteral("401504@db_nothing<basep>"), FactorCompany, year,
                                       QStringLiteral("fd_year"), valued),
                 EUnknownName);
}

TEST_P(FactorFormulaDbTest, ObjectsIndicatorsAndPropertyRowsAsOperands)
{
    SetStatementCells("db_lir", FactorCompany, "2011", {{"401504", 100}, {"414506", 50}});
    const QString first = InsertAnalysisObject(objectRow(QStringLiteral("成本"),
                                                         QStringLiteral("401504@db_lir<basep>+414506@db_lir<basep>")));
    QString valued;
    // A bare object code stands for the formula stored under it: 100 + 50 = 150.
    EXPECT_EQ(EvaluateObjectFormula(first, FactorCompany, QStringLiteral("2011"), QStringLiteral("fd_year"), valued), 150);
    // 150 * 2 = 300 for 2011. There are no 2010 figures in this test, so applying <priorp> to the
    // inner object would give 0.
    EXPECT_EQ(EvaluateObjectFormula(first + QStringLiteral("@db_ZiDingYiZT<priorp>*02"), FactorCompany,
                                    QStringLiteral("2011"), QStringLiteral("fd_year"), valued),
              300)
        << "another object is valued for the period being evaluated";
    // A code that has no object gives 0 instead of an error.
    EXPECT_EQ(EvaluateObjectFormula(QStringLiteral("600099"), FactorCompany, QStringLiteral("2011"),
                                    QStringLiteral("fd_year"), valued),
              0);

    // A row of db_YunSuan carries a formula of its own that is evaluated in place: 100 / 50 = 2,
    // and the constant 01 adds 1, which makes 3.
    Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan (fd_code, fd_name, fd_gongShi, units) values "
                                "('Y01', '成本倍数', '401504@db_lir<basep>/414506@db_lir<basep>', '倍')"));
    EXPECT_EQ(EvaluateObjectFormula(QStringLiteral("Y01@db_YunSuan<basep>+01"), FactorCompany, QStringLiteral("2011"),
                                    QStringLiteral("fd_year"), valued),
              3);

    // A twelve-character code names a property of a detail item.
    for (const auto &[property, value] : {std::pair{"000001", 5}, std::pair{"000002", 9}})
        Tdm::ExecSQL(QStringLiteral("insert into db_shouru (fd_code, fd_name, fd_date, fd_comcode, fd_flag, "
                                    "PropertyCode, fd_year) values ('100001', '甲产品', '2011', ?, '1', ?, ?)"),
                     {FactorCompany, QString::fromLatin1(property), value});
    // The first six characters are the item 100001, the last six the property 000002, so the
    // result is 9 and not the 5 of property 000001.
    EXPECT_EQ(EvaluateObjectFormula(QStringLiteral("100001000002@db_shouru<basep>"), FactorCompany,
                                    QStringLiteral("2011"), QStringLiteral("fd_year"), valued),
              9);
}

// An analysis reads a table's rows of a company and year once; each operand then gets what its own
// query gave: the first row by id, the row of the property, nothing for an empty cell or a missing
// row, and a column the table lacks still fails.
TEST_P(FactorFormulaDbTest, RowsReadOnceAnswerEveryOperandAsItsOwnQuery)
{
    SetStatementCells("db_lir", FactorCompany, "2011", {{"401504", 100}, {"414506", 50}});
    SetStatementCells("db_lir", FactorCompany, "2010", {{"401504", 80}});
    // A second 401504 row with a later id and another flag, and a row whose value is NULL. Rows
    // read in bulk must still pick the first one and must not trip over the empty cell.
    Tdm::ExecSQL(QStringLiteral("insert into db_lir (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) values "
                                "('401504', '重复', '2011', ?, 'A', 7), ('401001', '空', '2011', ?, '1', NULL)"),
                 {FactorCompany, FactorCompany});
    // Property 000002 exists twice, with 9 under flag 1 and 11 under flag A, so the choice among
    // duplicates is tested for property codes as well.
    for (const auto &[property, value, flag] :
         {std::tuple{"000001", 5, "1"}, std::tuple{"000002", 9, "1"}, std::tuple{"000002", 11, "A"}})
        Tdm::ExecSQL(QStringLiteral("insert into db_shouru (fd_code, fd_name, fd_date, fd_comcode, fd_flag, "
                                    "PropertyCode, fd_year) values ('100001', '甲产品', '2011', ?, ?, ?, ?)"),
                     {FactorCompany, QString::fromLatin1(flag), QString::fromLatin1(property), value});
    // Covers present values, a prior period, a NULL cell, a missing line, a property, an item
    // without a property, a missing property and a year without any rows.
    const char *tokens[] = {"401504@db_lir<basep>",  "414506@db_lir<basep>",         "401504@db_lir<priorp>",
                            "401001@db_lir<basep>",  "999999@db_lir<basep>",         "100001000002@db_shouru<basep>",
                            "100001@db_shouru<basep>", "100001000003@db_shouru<basep>", "401504@db_lir<2009,fd_year>"};
    const auto value = [](const char *Token) {
        const QString token = QString::fromLatin1(Token);
        return GetOperandValue({}, QStringLiteral("2011"), FactorCompany, token, QStringLiteral("fd_year"));
    };
    std::vector<long double> alone;
    for (const char *token : tokens)
        alone.push_back(value(token));
    EXPECT_EQ(alone[0], 100) << "the first row by id, not the auxiliary one";
    EXPECT_EQ(alone[5], 9);
    // Lives until the end of the test, so the check for an unknown column below also runs with the
    // rows already read.
    const TOperandRowsScope scope;
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(value(tokens[i]), alone[i]) << tokens[i];
    // The rows of db_lir for 2011 are known by now, so the missing column has to be noticed when
    // the value is taken from them, not by a failing query.
    EXPECT_THROW(GetOperandValue({}, QStringLiteral("2011"), FactorCompany, QStringLiteral("401504@db_lir<basep>"),
                                 QStringLiteral("fd_nothing")),
                 EUnknownName);
}

TEST_P(FactorFormulaDbTest, CodesStartAt600002AndComeBackAfterTheUpgrade)
{
    EXPECT_EQ(InsertAnalysisObject(objectRow(QStringLiteral("一"), QStringLiteral("401504@db_lir<basep>"))),
              QStringLiteral("600002"));
    EXPECT_EQ(InsertAnalysisObject(objectRow(QStringLiteral("二"), QStringLiteral("401504@db_lir<basep>"))),
              QStringLiteral("600003"));
    // A row that must be gone after the upgrade, which shows that the table was created anew and
    // not merely kept.
    Tdm::ExecSQL(QStringLiteral("insert into db_contentdefine (contentcode, units, istable, ischart, iscontent, "
                                "userid) values ('600002', '0', '1', '1', '1', '7')"));

    // A database of the version before knows none of the three tables; the upgrade brings them.
    m_db->rewindAndRestart(2);
    // Taken after the restart, so that the reference belongs to the database that is now running.
    appserver::Database &db = appserver::AppServer::database();
    EXPECT_EQ(db.schemaVersion(), appserver::currentSchemaVersion());
    for (const char *table : {"db_ZiDingYiZT", "db_contentdefine", "db_itemdefine2"})
        EXPECT_TRUE(db.tableExists(QString::fromLatin1(table))) << table;
    EXPECT_EQ(rows(QStringLiteral("select count(*) from db_contentdefine")), 0);
    // The object table came back empty, so the numbering starts again at 600002.
    EXPECT_EQ(InsertAnalysisObject(objectRow(QStringLiteral("一"), QStringLiteral("401504@db_lir<basep>"))),
              QStringLiteral("600002"));
}

// Two refusals come first, then two deletions whose order matters: the object that is used can go
// only after the one using it. Each deletion must also take along the output choices and template
// entries of that object and of no other.
TEST_P(FactorFormulaDbTest, DeletionOnlyByTheCreatorAndNotWhileAnotherObjectUsesIt)
{
    const QString used = InsertAnalysisObject(objectRow(QStringLiteral("收入"), QStringLiteral("401003@db_lir<basep>")));
    const QString others = InsertAnalysisObject(
        objectRow(QStringLiteral("他人的"), QStringLiteral("401003@db_lir<basep>"), QStringLiteral("8")));
    // Refers to the first object by its code inside the coded formula; this reference is what
    // blocks the deletion of that object.
    const QString user = InsertAnalysisObject(
        objectRow(QStringLiteral("毛利"), used + QStringLiteral("@db_ZiDingYiZT<basep>-401504@db_lir<basep>")));

    // The object belongs to user 8 and user 7 asks.
    EXPECT_EQ(DeleteAnalysisObject(others, 7).Result, TObjectDeletion::NotOwner);
    const TObjectDeletionResult refused = DeleteAnalysisObject(used, 7);
    EXPECT_EQ(refused.Result, TObjectDeletion::InUse);
    // The refusal reports the name of the object in the way, not its code, so that it can be shown
    // to the user.
    EXPECT_EQ(refused.UsedBy, QStringList{QStringLiteral("毛利")});

    for (const QString &code : {user, used})
        SaveFactorOutputChoice(code, 2, true, false, true, 7);
    // Adds a template entry whose itemtable text starts with a digit, followed by the object code,
    // "&", the name and a fixed ending. The deletion has to find the object by the code inside
    // this text.
    const auto entry = [](const QString &table, const char *type) {
        Tdm::ExecSQL(QStringLiteral("insert into db_itemdefine2 (itemid, itemtitle, itemname, itemcode, itemtable, type, "
                                    "SelfId, ParentID, userid) values ('400001', '模板', '项', '', ?, ?, 1, 0, '7')"),
                     {table, QString::fromLatin1(type)});
    };
    entry(u'2' + user + QStringLiteral("&毛利$已定义分析对象"), "2");
    entry(u'2' + used + QStringLiteral("&收入$已定义分析对象"), "2");
    // Names the same object as the first entry but under type 3. It must survive the deletion,
    // which removes entries of type 2 only.
    entry(u'3' + user + QStringLiteral("&毛利$已定义分析对象"), "3");

    EXPECT_EQ(DeleteAnalysisObject(user, 7).Result, TObjectDeletion::Deleted);
    EXPECT_FALSE(FindAnalysisObject(user));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from db_contentdefine where contentcode = ?"), {user}), 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from db_contentdefine where contentcode = ?"), {used}), 1);
    // What remains is the entry of the object not yet deleted.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from db_itemdefine2 where type = '2'")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from db_itemdefine2 where type = '3'")), 1);
    // The object that referred to it is gone, so the same call that was refused above now
    // succeeds.
    EXPECT_EQ(DeleteAnalysisObject(used, 7).Result, TObjectDeletion::Deleted) << "no longer used";
}

// Operands of a month whose income statement holds nothing are no zeros to tell a change of: the
// analysis says which period and statement, and tells nothing.
TEST_P(FactorFormulaDbTest, AnAnalysisOverAPeriodWithoutFiguresIsRefused)
{
    // Months 1 and 3 get figures and month 2 is left empty, so the loop below meets one comparison
    // period without a statement and one with it.
    SetStatementCells("db_lir", FactorCompany, "2012", {{"401504", 100}, {"414506", 50}}, QStringLiteral("fd_month1"));
    SetStatementCells("db_lir", FactorCompany, "2012", {{"401504", 90}, {"414506", 40}}, QStringLiteral("fd_month3"));
    const QString formula = QStringLiteral("401504@db_lir<basep>+414506@db_lir<basep>");
    // A reference to the shared context, so the assignments change the context itself. Index 0 is
    // the analysed period and index 1 the comparison period.
    TAnalysisContext &ctx = analysisContext();
    ctx.ComparePeriodCount = 2;
    ctx.PeriodYears[0] = ctx.PeriodYears[1] = QStringLiteral("2012");
    ctx.PeriodColumns[0] = QStringLiteral("fd_month3");
    for (const char *column : {"fd_month2", "fd_month1"}) {
        ctx.PeriodColumns[1] = QString::fromLatin1(column);
        SCOPED_TRACE(column);
        try {
            const TFactorAnalysis a = EvaluateFactorAnalysis(formula, QStringLiteral("成本费用"), formula, 1, ctx);
            // Reached only if no gap was reported, so this fails for fd_month2. The matching check
            // in the handler fails if fd_month1 is refused.
            EXPECT_EQ(QString::fromLatin1(column), QStringLiteral("fd_month1"));
            // One valued formula per period in the order of the context: month 3 first, then month
            // 1.
            EXPECT_EQ(a.ValuedFormulas, (QStringList{QStringLiteral("090+40"), QStringLiteral("0100+50")}));
        } catch (const EFactorStatementGap &gap) {
            EXPECT_EQ(QString::fromLatin1(column), QStringLiteral("fd_month2"));
            // The message is built from the period column: fd_month2 appears as 02月, with two
            // digits.
            EXPECT_EQ(gap.Message, QStringLiteral("2012年02月利润表数据为空，请先输入数据！"));
        }
    }
}

// An operand whose line holds no number in a period whose statement has figures is no 0 either: the
// analysis says what the period lacks (the totals over the line, or the line alone where they are
// given) and tells nothing; with the number typed in (0 too) it is analysed.
TEST_P(FactorFormulaDbTest, AnOperandWithoutANumberIsRefused)
{
    SetStatementCells("db_lir", FactorCompany, "2012", {{"401504", 100}, {"414506", 50}}, QStringLiteral("fd_month1"));
    SetStatementCells("db_lir", FactorCompany, "2012", {{"401504", 90}}, QStringLiteral("fd_month3"));
    // The refusal uses the name stored with the row, so the line gets a readable one that the
    // expected text can repeat.
    Tdm::ExecSQL("update db_lir set fd_name = '销售费用' where fd_comcode = ? and fd_code = '414506'", {FactorCompany});
    const QString formula = QStringLiteral("401504@db_lir<basep>+414506@db_lir<basep>");
    TAnalysisContext &ctx = analysisContext();
    ctx.ComparePeriodCount = 2;
    ctx.PeriodYears[0] = ctx.PeriodYears[1] = QStringLiteral("2012");
    ctx.PeriodColumns[0] = QStringLiteral("fd_month3");
    ctx.PeriodColumns[1] = QStringLiteral("fd_month1");
    // Returns the message of the refusal, or an empty string if the analysis went through. Other
    // exceptions are not caught and fail the test.
    const auto refusal = [&]() -> QString {
        try {
            EvaluateFactorAnalysis(formula, QStringLiteral("成本费用"), formula, 1, ctx);
        } catch (const EFactorStatementGap &gap) {
            return gap.Message;
        }
        return {};
    };
    EXPECT_EQ(refusal(), QStringLiteral("2012年03月利润表的营业利润、利润总额、净利润没有数据（销售费用没有数值）。"
                                        "请在写数据中填上销售费用，或直接填上营业利润、利润总额、净利润。"));
    // With the three totals given, the message no longer lists them and asks for the single line
    // alone.
    SetStatementCells("db_lir", FactorCompany, "2012", {{"420100", 20}, {"430100", 20}, {"440100", 15}},
                      QStringLiteral("fd_month3"));
    EXPECT_EQ(refusal(), QStringLiteral("2012年03月利润表的销售费用没有数值。请在写数据中填上销售费用。"));
    // A typed 0 is a number, unlike a missing cell, so the refusal ends.
    SetStatementCells("db_lir", FactorCompany, "2012", {{"414506", 0}}, QStringLiteral("fd_month3"));
    EXPECT_EQ(refusal(), QString());
    EXPECT_EQ(EvaluateFactorAnalysis(formula, QStringLiteral("成本费用"), formula, 1, ctx).ValuedFormulas,
              (QStringList{QStringLiteral("090+0"), QStringLiteral("0100+50")}));
}

// Runs every test of the suite once for each engine that testEngines() returns, with the engine's
// name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, FactorFormulaDbTest, ::testing::ValuesIn(testEngines()), EngineParamName());
