/*
 * Covers the properties of detail items and the key-by-key formula editor that feeds them.
 * TFormulaKeys builds two texts side by side: Code, which is stored and names operands by token,
 * and Shown, which the user reads. A derived property stores both texts, while an entered one
 * stores its own token. Keys that do not fit the present state are either ignored or answered with
 * a TFormulaRefusal, so the tests check the text after a refused key as well. Only the property
 * test needs a database.
 */
#include "items_fixture.h"

#include "indicators/detail_properties.h"
#include "indicators/formula_keys.h"

using PropertiesTest = ItemsDbTest;

namespace {

// Joins code and name so that one comparison covers content, count and order.
QStringList Listed(const QList<TDetailProperty> &List)
{
    QStringList out;
    for (const TDetailProperty &p : List)
        out << p.Code + u'/' + p.Name;
    return out;
}

} // namespace

TEST_P(PropertiesTest, DefaultEnteredAndDerivedProperties)
{
    const QString owner = QStringLiteral("db_shouru_list");
    // With nothing entered yet, the list still holds the default 000000, named after its side. It
    // takes the first code, so the next property gets 000001.
    EXPECT_EQ(Listed(LoadDetailProperties(owner, QStringLiteral("db_shouru"), kItemsCompany)), QStringList{"000000/收入"});
    EXPECT_EQ(Listed(LoadDetailProperties(QStringLiteral("db_chengben_list"), QStringLiteral("db_chengben"), kItemsCompany)),
              QStringList{"000000/成本"});
    EXPECT_EQ(AddEnteredProperty(owner, QStringLiteral("db_shouru"), kItemsCompany, QStringLiteral("数量"), false),
              QStringLiteral("000001"));

    TFormulaKeys f;
    // ASSERT stops the test here, since the derived property below would be meaningless with half
    // a formula.
    ASSERT_EQ(f.addOperand(QStringLiteral("收入<当期>"), PropertyToken(QStringLiteral("000000"), QStringLiteral("db_shouru"))),
              TFormulaRefusal::None);
    f.addOperator(u'/');
    ASSERT_EQ(f.addOperand(QStringLiteral("数量<当期>"), PropertyToken(QStringLiteral("000001"), QStringLiteral("db_shouru"))),
              TFormulaRefusal::None);
    EXPECT_EQ(AddDerivedProperty(owner, kItemsCompany, QStringLiteral("单价"), f.Code(), f.Shown(), true), QStringLiteral("000002"));

    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select PropertyCode, Flag, InhertProperty, InhertPropertyname, huobi "
                                                           "from property where OwerTable = ? and Comcode = ? order by PropertyCode"),
                                            {owner, kItemsCompany});
    ASSERT_EQ(d.rowCount(), 3);
    // The default and the entered property point to themselves by token; the derived one holds the
    // tokens of its two operands joined by the operator.
    EXPECT_EQ(d.asString(0, 2), QStringLiteral("X000000@db_shouru<basep>"));
    EXPECT_TRUE(d.isNull(0, 4)) << "the default is written without the money mark";
    EXPECT_EQ(d.asString(1, 1), QStringLiteral("1"));
    EXPECT_EQ(d.asString(1, 2), QStringLiteral("X000001@db_shouru<basep>"));
    // The money flag is stored as 0 or 1 from the last argument: false for 数量, true for 单价.
    EXPECT_EQ(d.asString(1, 4), QStringLiteral("0"));
    EXPECT_EQ(d.asString(2, 1), QStringLiteral("A"));
    EXPECT_EQ(d.asString(2, 2), QStringLiteral("X000000@db_shouru<basep>/X000001@db_shouru<basep>"));
    EXPECT_EQ(d.asString(2, 3), QStringLiteral("收入<当期>/数量<当期>"));
    EXPECT_EQ(d.asString(2, 4), QStringLiteral("1"));

    // A rename keeps the code 000001. Formulas refer to properties by code, so their tokens still
    // match.
    RenameDetailProperty(owner, kItemsCompany, QStringLiteral("000001"), QStringLiteral("销量"), true);
    DeleteDetailProperty(owner, kItemsCompany, QStringLiteral("000002"));
    EXPECT_EQ(Listed(LoadDetailProperties(owner, QStringLiteral("db_shouru"), kItemsCompany)),
              (QStringList{"000000/收入", "000001/销量"}));
    // Another company starts at its own default.
    EXPECT_EQ(Listed(LoadDetailProperties(owner, QStringLiteral("db_shouru"), kOtherCompany)), QStringList{"000000/收入"});
}

TEST(FormulaKeys, OperandsOperatorsAndBrackets)
{
    TFormulaKeys f;
    // An operator needs something to its left; here it is dropped without a refusal.
    f.addOperator(u'+');
    EXPECT_TRUE(f.Code().isEmpty()) << "no operator on an empty formula";
    EXPECT_EQ(f.closeBracket(), TFormulaRefusal::Brackets);
    f.openBracket();
    EXPECT_EQ(f.closeBracket(), TFormulaRefusal::Brackets) << "right after the opening bracket";
    f.addOperand(QStringLiteral("a"), QStringLiteral("X1"));
    EXPECT_EQ(f.addOperand(QStringLiteral("b"), QStringLiteral("X2")), TFormulaRefusal::MissingOperator);
    f.openBracket();
    EXPECT_EQ(f.Code(), QStringLiteral("(X1")) << "no bracket after an operand";
    // One bracket is still open in (X1, which is reported even though the last operand is
    // complete.
    EXPECT_EQ(f.completeness(), TFormulaRefusal::Brackets);
    EXPECT_EQ(f.closeBracket(), TFormulaRefusal::None);
    EXPECT_EQ(f.closeBracket(), TFormulaRefusal::Brackets) << "a second one after (X)";
    f.addOperator(u'*');
    // The second operator is ignored and does not replace the first: * stays.
    f.addOperator(u'-');
    EXPECT_EQ(f.Code(), QStringLiteral("(X1)*"));
    // A power needs an operand or a closed bracket before it, not an operator.
    EXPECT_FALSE(f.powerAllowed());
    f.clear();
    EXPECT_EQ(f.completeness(), TFormulaRefusal::Empty);
    // Clearing resets the bracket count too; otherwise a new formula would start out unbalanced.
    EXPECT_EQ(f.OpenBrackets(), 0);
    EXPECT_EQ(FormulaRefusalText(TFormulaRefusal::Brackets), QStringLiteral("运算符不匹配！"));
}

TEST(FormulaKeys, PowersAndRootsReadAsNumbers)
{
    // In Code a number of several characters gets a leading 0 unless it starts with one: 10
    // becomes 010, 1.00 becomes 01.00, but 0.25 stays. Shown keeps the count as typed and writes
    // roots as fractions.
    const struct {
        const char *key;
        // An empty count, or 0 for a root, leaves the formula as it was and still returns None.
        // For the root this also avoids dividing by zero.
        const char *count;
        // Roots are stored as decimal exponents. 1/4 fits the two decimals of the format and gives
        // 0.25; 1/3 and 1/8 do not, and are written with six decimals.
        const char *code;
        const char *shown;
    } cases[] = {
        {"square", "", "X1^2", "a^2"},
        {"power", "3", "X1^3", "a^3"},
        {"power", "10", "X1^010", "a^10"},
        {"power", "1.5", "X1^01.5", "a^1.5"},
        {"sqrt", "", "X1^(1/2)", "a^(1/2)"},
        {"root", "4", "X1^0.25", "a^(1/4)"},
        {"root", "3", "X1^0.333333", "a^(1/3)"},
        {"root", "8", "X1^0.125000", "a^(1/8)"},
        {"root", "1", "X1^01.00", "a^(1/1)"},
        {"root", "0", "X1", "a"},
        {"power", "", "X1", "a"},
    };
    for (const auto &c : cases) {
        TFormulaKeys f;
        f.addOperand(QStringLiteral("a"), QStringLiteral("X1"));
        const QString key = QString::fromLatin1(c.key);
        const QString count = QString::fromLatin1(c.count);
        if (key == u"square")
            f.square();
        else if (key == u"sqrt")
            f.squareRoot();
        else if (key == u"power")
            EXPECT_EQ(f.power(count), TFormulaRefusal::None);
        else
            EXPECT_EQ(f.root(count, QStringLiteral("%18.2f")), TFormulaRefusal::None);
        EXPECT_EQ(f.Code(), QString::fromLatin1(c.code)) << c.key << ' ' << c.count;
        EXPECT_EQ(f.Shown(), QString::fromUtf8(c.shown)) << c.key << ' ' << c.count;
    }
    TFormulaKeys f;
    f.addOperand(QStringLiteral("a"), QStringLiteral("X1"));
    // A count that is not a number is refused and adds nothing, as the X1^2 below shows.
    EXPECT_EQ(f.power(QStringLiteral("2a")), TFormulaRefusal::IllegalCount);
    f.square();
    f.square();
    EXPECT_EQ(f.Code(), QStringLiteral("X1^2")) << "no second square";
    // Unlike a second square, a power is accepted after a square and is stacked on it.
    f.power(QStringLiteral("3"));
    EXPECT_EQ(f.Code(), QStringLiteral("X1^2^3"));
}

TEST(FormulaKeys, EditorDigitsEnclosingAndRefusals)
{
    TFormulaKeys f;
    EXPECT_EQ(f.completeness(true), TFormulaRefusal::Empty);
    f.addOperand(QStringLiteral("a"), QStringLiteral("X1"));
    f.addOperator(u'+');
    // A trailing operator leaves the formula unfinished, which is a different answer from an open
    // bracket.
    EXPECT_EQ(f.completeness(true), TFormulaRefusal::Incomplete);
    f.digit(u'1');
    f.digit(u'2');
    EXPECT_EQ(f.Code(), QStringLiteral("X1+012"));
    EXPECT_EQ(f.Shown(), QStringLiteral("a+12"));
    f.square();
    // The exponent 2 is already there, so the digits simply follow it and no leading 0 is put in:
    // 2, 1, 2 gives 212.
    f.digit(u'1');
    f.digit(u'2');
    EXPECT_TRUE(f.Code().endsWith(QStringLiteral("^212"))) << "digits after a square extend its exponent";
    EXPECT_EQ(f.completeness(true), TFormulaRefusal::None);

    TFormulaKeys g;
    g.addOperand(QStringLiteral("a"), QStringLiteral("a"));
    g.addOperator(u'+');
    // An operand may have no visible text; then Code grows and Shown does not.
    g.addOperand(QString(), QStringLiteral("(f)"));
    // With true the whole formula is squared: Code a+(f) is put in brackets first, because
    // otherwise ^2 would apply to (f) alone. Shown gets the exponent without brackets.
    g.square(true);
    EXPECT_EQ(g.Code(), QStringLiteral("(a+(f))^2"));
    EXPECT_EQ(g.Shown(), QStringLiteral("a+^2"));

    TFormulaKeys h;
    h.addOperand(QStringLiteral("a"), QStringLiteral("a"));
    h.root(QStringLiteral("8"), QStringLiteral("%18.2f"));
    EXPECT_EQ(h.Code(), QStringLiteral("a^0.125000"));
    TFormulaKeys p;
    p.openBracket();
    p.addOperand(QStringLiteral("a"), QStringLiteral("a"));
    // A power is allowed inside an open bracket. The bracket stays open, so completeness reports
    // Brackets until it is closed.
    p.power(QStringLiteral("12"));
    EXPECT_EQ(p.Code(), QStringLiteral("(a^012"));
    EXPECT_EQ(p.completeness(true), TFormulaRefusal::Brackets);
    EXPECT_EQ(FormulaRefusalText(TFormulaRefusal::Incomplete), QStringLiteral("公式不完整！"));
}

// The FormulaKeys tests are plain TEST cases and run once; the property test is repeated per
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, PropertiesTest, ::testing::ValuesIn(testEngines()), EngineParamName());
