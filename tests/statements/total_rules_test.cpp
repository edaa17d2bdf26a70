/*
 * Checks how statement totals follow the items they are made of, from single rule runs on an
 * in-memory column up to whole templates typed through the entry grid. The tests mostly share one
 * path: figures go into a column, the edited code is handed to ApplyTotals or a function built on
 * rule sets, and the totals are compared as exact amounts or cell texts. The edited figure has to
 * be in the column before the rules run, since they read the members from there. Later tests add
 * what a plain sum cannot show: hidden stored figures, rows without a number and printed lines
 * that no item takes. Just the last suite needs a database, for its templates.
 */
#include "statements/statement_entry.h"
#include "statements/total_rules.h"
#include "statements/validation_rules.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace statements;

namespace {

// Figures are written as text and parsed in 万元, so expected values are exact and carry no floating
// point error. The parse status is dropped here: a mistyped literal would not fail by itself, it
// would show up as a wrong amount in some comparison.
Amount Wan(const char *text)
{
    return parseAmount(QString::fromLatin1(text), MoneyUnit::WanYuan).value;
}

// Builds a column holding exactly the listed codes. A total has to be listed, if only as "0", for
// a rule to have somewhere to write it; MissingItemsReadZeroAndAreNotWritten leaves one out on
// purpose.
ItemValues Values(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QStringList codes;
    // The codes are gathered first because the column is constructed from its list of items; the
    // second pass then fills in the figures.
    for (const auto &i : items)
        codes << QString::fromLatin1(i.first);
    ItemValues v(codes);
    for (const auto &i : items)
        v.set(QString::fromLatin1(i.first), Wan(i.second));
    return v;
}

// Returns the reference that totalRuleSet gives and no copy, since
// RuleSetOfTheEntryFormsStatementAndFormat compares addresses.
const TotalRuleSet &Rules(StatementFormat F, StatementKind K)
{
    return totalRuleSet(F, K);
}

} // namespace

// A figure typed into a total stands until a member of it is edited. 999 in 330100 starts no rule
// and does not travel to 200100; once 200100 becomes 100.01, NB1 replaces the 999 by 100.01 + 50 =
// 150.01.
TEST(TotalRules, TypingIntoATotalLeavesItUntilAMemberChanges)
{
    ItemValues v = Values({{"200100", "0"}, {"320100", "50"}, {"330100", "0"}, {"210100", "0"}, {"220100", "0"}});
    const TotalRuleSet &rules = Rules(StatementFormat::New, StatementKind::BalanceSheet);
    v.set(QStringLiteral("330100"), Wan("999"));
    EXPECT_TRUE(ApplyTotals(rules, QStringLiteral("330100"), v).isEmpty());
    EXPECT_EQ(v.value(QStringLiteral("330100")), Wan("999"));
    EXPECT_EQ(v.value(QStringLiteral("200100")), Wan("0"));

    // 200100 is itself a total, with members 210100 and 220100 at 0 here. The edit runs NB1 alone,
    // so 100.01 is kept and not summed back to 0.
    v.set(QStringLiteral("200100"), Wan("100.01"));
    EXPECT_EQ(ApplyTotals(rules, QStringLiteral("200100"), v), QStringList{QStringLiteral("NB1")});
    EXPECT_EQ(v.value(QStringLiteral("330100")), Wan("150.01"));
}

// One edit runs a chain whose order matters, as each step reads the result before it: 80.10 −
// 30.05 = 50.05, then 50.05 − 7.5 + 2.25 + 0.01 = 44.81, then 1000 + 44.81 = 1044.81. Run in
// another order, the later totals would be built on the zeros they start from.
TEST(TotalRules, OpeningCashRecomputesTheNetAmountsAndClosingCash)
{
    ItemValues v = Values({{"611100", "80.10"}, {"612100", "30.05"}, {"610100", "0"}, {"620100", "-7.5"},
                           {"630100", "2.25"}, {"640100", "0.01"}, {"600100", "0"}, {"600101", "0"},
                           {"600102", "0"}});
    v.set(QStringLiteral("600101"), Wan("1000"));
    EXPECT_EQ(ApplyTotals(Rules(StatementFormat::New, StatementKind::CashFlow), QStringLiteral("600101"), v),
              (QStringList{QStringLiteral("NF2"), QStringLiteral("NF3"), QStringLiteral("NF4")}));
    EXPECT_EQ(v.value(QStringLiteral("610100")), Wan("50.05"));
    EXPECT_EQ(v.value(QStringLiteral("600100")), Wan("44.81"));
    EXPECT_EQ(v.value(QStringLiteral("600102")), Wan("1044.81"));
}

// The starting 1 in both totals is a stale figure that must go: 100 + 20 − 5 = 115, then 115 − 30
// = 85. The 8 of the edited item enters neither sum.
TEST(TotalRules, MinorityInterestEditRecomputesProfitFromItsMembers)
{
    // 431582 is no member of either total, yet editing it recomputes both from their members.
    ItemValues v = Values({{"420100", "100"}, {"427001", "20"}, {"427501", "5"}, {"430100", "1"},
                           {"431501", "30"}, {"431582", "8"}, {"440100", "1"}});
    ApplyTotals(Rules(StatementFormat::New, StatementKind::IncomeStatement), QStringLiteral("431582"), v);
    EXPECT_EQ(v.value(QStringLiteral("430100")), Wan("115"));
    EXPECT_EQ(v.value(QStringLiteral("440100")), Wan("85"));
}

// 121100 has two formulas, and the one belonging to the last edited item wins: 121904 − 121503 =
// 40 − 1 = 39, or 121001 + 121002 = 10 + 5 = 15. 100100 is recomputed from whichever result stands
// at the end.
TEST(TotalRules, LongTermInvestmentTakesTheFormulaOfTheLastEdit)
{
    const TotalRuleSet &rules = Rules(StatementFormat::Old, StatementKind::BalanceSheet);
    const auto run = [&](const QStringList &order) {
        ItemValues v = Values({{"121001", "10"}, {"121002", "5"}, {"121904", "40"}, {"121503", "1"},
                               {"121100", "0"}, {"100100", "0"}});
        // Applies the edits one after another in list order, so reversing the list is enough to
        // change the result. Each run starts from a fresh column so that nothing carries over from
        // the other order.
        ApplyTotalsForEdits(rules, order, v);
        return std::pair{v.value(QStringLiteral("121100")), v.value(QStringLiteral("100100"))};
    };
    EXPECT_EQ(run({QStringLiteral("121001"), QStringLiteral("121904")}), std::pair(Wan("39"), Wan("39")));
    EXPECT_EQ(run({QStringLiteral("121904"), QStringLiteral("121001")}), std::pair(Wan("15"), Wan("15")));
}

TEST(TotalRules, MissingItemsReadZeroAndAreNotWritten)
{
    // A template without 120100: NB7 writes nothing and NB3 reads 0 for it.
    ItemValues v = Values({{"131903", "70"}, {"131502", "0"}, {"110100", "12.5"}, {"100100", "0"}});
    // The returned ids name the rules that ran, including NB7, whose target is absent. The 70
    // therefore reaches no total, and 100100 becomes 12.5 + 0.
    const QStringList applied =
        ApplyTotals(Rules(StatementFormat::New, StatementKind::BalanceSheet), QStringLiteral("131903"), v);
    EXPECT_EQ(applied, (QStringList{QStringLiteral("NB7"), QStringLiteral("NB3")}));
    EXPECT_FALSE(v.hasItem(QStringLiteral("120100")));
    EXPECT_EQ(v.value(QStringLiteral("100100")), Wan("12.5"));
}

// Pointers are compared, so the entry form must get the very object totalRuleSet returns and not
// an equal copy. Null means the form has no totals to compute: 利润预算累计表 has none in the old format
// but shares the income statement's set in the new one, and an unknown caption has none in either
// case tested.
TEST(TotalRules, RuleSetOfTheEntryFormsStatementAndFormat)
{
    EXPECT_EQ(entryTotalRuleSet(QStringLiteral("利润预算累计表"), StatementFormat::Old), nullptr);
    EXPECT_EQ(entryTotalRuleSet(QStringLiteral("利润预算累计表"), StatementFormat::New),
              &Rules(StatementFormat::New, StatementKind::IncomeStatement));
    EXPECT_EQ(entryTotalRuleSet(QStringLiteral("资产预算表"), StatementFormat::Old),
              &Rules(StatementFormat::Old, StatementKind::BalanceSheet));
    EXPECT_EQ(entryTotalRuleSet(QStringLiteral("现金累计表"), StatementFormat::Old),
              &Rules(StatementFormat::Old, StatementKind::CashFlow));
    EXPECT_EQ(entryTotalRuleSet(QStringLiteral("利润累计表"), StatementFormat::New),
              &Rules(StatementFormat::New, StatementKind::IncomeStatement));
    EXPECT_EQ(entryTotalRuleSet(QStringLiteral("其他表"), StatementFormat::New), nullptr);
}

// Guards the rule sets themselves: if a block were triggered by the total its first formula
// computes, a figure typed there would be overwritten at once. Later formulas of a block are not
// covered. Each block must hold at least one formula, because first() is called on its list
// unchecked.
TEST(TotalRules, NoBlockIsStartedByItsOwnFirstTarget)
{
    for (StatementFormat f : {StatementFormat::New, StatementFormat::Old})
        for (StatementKind k : {StatementKind::BalanceSheet, StatementKind::IncomeStatement, StatementKind::CashFlow})
            for (const RuleBlock &b : Rules(f, k).blocks())
                EXPECT_FALSE(b.triggers.contains(Rules(f, k).formula(b.formulaIds.first()).target))
                    << b.formulaIds.join(u',').toStdString();
}

TEST(EntryGridTotals, CellsAreReadAsTheGridHoldsThem)
{
    // 111002 stands in rows 1 and 5. The last row supplies the figure, so the 0.66 counts and the
    // "-" in row 1 stays as typed.
    const QStringList codes{QStringLiteral("111001"), QStringLiteral("111002"), QStringLiteral("110100"),
                            QStringLiteral("120100"), QStringLiteral("100100"), QStringLiteral("111002")};
    QStringList texts{QStringLiteral("12.34"), QStringLiteral("-"), QStringLiteral(""), QStringLiteral("1"),
                      QStringLiteral(""), QStringLiteral("0.66")};
    int complaints = 0;
    // The grid works on texts itself: totals are written back into the list, and the change made
    // to texts[0] further down is seen without building the grid again. The list must therefore
    // outlive the grid. The callback counts the cells reported as unreadable.
    EntryColumnTotals grid(codes, texts, MoneyUnit::ThousandYuan, [&](ParseStatus) { ++complaints; });
    // A lone "-" reads 0 silently; the code found in the last row that carries it.
    ApplyTotals(Rules(StatementFormat::New, StatementKind::BalanceSheet), QStringLiteral("111001"), grid);
    // 12.34 + 0.66 = 13 for 110100, then 13 + 1 = 14 for 100100, both written without trailing
    // zeros.
    EXPECT_EQ(complaints, 0);
    EXPECT_EQ(texts.at(2), QStringLiteral("13"));
    EXPECT_EQ(texts.at(4), QStringLiteral("14"));
    EXPECT_EQ(texts.at(1), QStringLiteral("-"));

    // Unreadable cells are reported once per read, count as 0, and the totals are written all the same.
    texts[0] = QStringLiteral("1-2");
    ApplyTotals(Rules(StatementFormat::New, StatementKind::BalanceSheet), QStringLiteral("111001"), grid);
    // One complaint for two recomputed totals: 100100 takes the finished 110100 and does not go
    // back to the unreadable cell. With that cell as 0 the totals are 0.66 and 0.66 + 1 = 1.66.
    EXPECT_EQ(complaints, 1);
    EXPECT_EQ(texts.at(2), QStringLiteral("0.66"));
    EXPECT_EQ(texts.at(4), QStringLiteral("1.66"));
}

// A user without 数据查看 sees what he typed and the totals made of it alone: a total that counts a
// stored figure would give it away (0 typed into every expense shows 营业利润 = 主营业务利润).
TEST(EntryGridTotals, TotalsCountingAStoredFigureStayHiddenFromAUserWhoMayNotViewIt)
{
    // 旧表格式: 420100 营业利润 = 410100 主营业务利润 + 412001 − 414502 营业费用 − 414593 管理费用 − 414506 …
    const QStringList codes{QStringLiteral("410100"), QStringLiteral("414502"), QStringLiteral("414593"),
                            QStringLiteral("414506"), QStringLiteral("420100"), QStringLiteral("430100")};
    using namespace Qt::Literals::StringLiterals;
    using Stored = QList<std::optional<Amount>>;
    using Typed = QList<std::optional<QString>>;
    const std::optional<QString> none;
    // The lists run parallel to codes. In the second case 100 − 5 = 95 would let the user work out
    // the stored 5, so both totals stay empty for him. In the third the stored 6320, 1, 2 and 3
    // are all replaced by typed figures, so 100 − 10 − 20 − 30 = 40 reveals nothing. In the first,
    // even with the right to view, the stored total 6000 gives way to the recomputed 6320.
    const struct {
        const char *what;
        Stored stored;
        Typed typed;
        QStringList seen, hidden; // texts with 数据查看, without it
    } cases[] = {
        {"expenses typed as 0 over a stored 主营业务利润",
         {Wan("6320"), {}, {}, {}, Wan("6000"), Wan("6000")},
         {none, u"0"_s, u"0"_s, u"0"_s, none, none},
         {u"6320"_s, u"0"_s, u"0"_s, u"0"_s, u"6320"_s, u"6320"_s},
         {{}, u"0"_s, u"0"_s, u"0"_s, {}, {}}},
        {"a stored expense under a typed 主营业务利润",
         {{}, Wan("5"), {}, {}, {}, {}},
         {u"100"_s, none, u"0"_s, u"0"_s, none, none},
         {u"100"_s, u"5"_s, u"0"_s, u"0"_s, u"95"_s, u"95"_s},
         {u"100"_s, {}, u"0"_s, u"0"_s, {}, {}}},
        {"every member typed: the total shows",
         {Wan("6320"), Wan("1"), Wan("2"), Wan("3"), Wan("6314"), Wan("6314")},
         {u"100"_s, u"10"_s, u"20"_s, u"30"_s, none, none},
         {u"100"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"40"_s},
         {u"100"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"40"_s}},
        {"nothing typed",
         {Wan("6320"), {}, {}, {}, {}, {}},
         {none, none, none, none, none, none},
         {u"6320"_s, {}, {}, {}, u"6320"_s, u"6320"_s},
         {{}, {}, {}, {}, {}, {}}},
    };
    const TotalRuleSet &rules = Rules(StatementFormat::Old, StatementKind::IncomeStatement);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the right to view stored figures. Both calls get the same input, so
        // any difference between the two results comes from that right alone.
        EXPECT_EQ(entryColumnTexts(&rules, codes, QStringList(), c.stored, c.typed, MoneyUnit::WanYuan, true), c.seen);
        EXPECT_EQ(entryColumnTexts(&rules, codes, QStringList(), c.stored, c.typed, MoneyUnit::WanYuan, false), c.hidden);
    }
}

// The grid's totals follow their items only where each has a figure or no row: an item the year
// holds without a number (or typed in another period, so that the write makes its row) leaves
// them empty; a typed 0 is a figure.
TEST(EntryGridTotals, AnItemRowWithoutAFigureLeavesItsTotalsEmpty)
{
    // 新表格式: 营业收入, 营业成本, 营业利润, 利润总额, 净利润
    const QStringList codes{QStringLiteral("401003"), QStringLiteral("401504"), QStringLiteral("420100"),
                            QStringLiteral("430100"), QStringLiteral("440100")};
    using namespace Qt::Literals::StringLiterals;
    const std::optional<QString> none;
    // rows tells for each code whether the year has a row, which is what separates an unknown
    // figure from an absent item. A 营业成本 row without a number empties all three totals, even over
    // the stored 80; without a row it counts as nothing and 110 − 0 = 110 shows. An empty stored
    // list means no code has a stored figure.
    const struct {
        const char *what;
        QList<bool> rows;
        QList<std::optional<Amount>> stored;
        QList<std::optional<QString>> typed;
        QStringList shown;
    } cases[] = {
        {"营业成本 stored without a number", {false, true, true, true, true}, {{}, {}, Wan("80"), Wan("80"), Wan("80")},
         {u"110"_s, none, none, none, none}, {u"110"_s, {}, {}, {}, {}}},
        {"营业成本 without a row", {false, false, false, false, false}, {}, {u"110"_s, none, none, none, none},
         {u"110"_s, {}, u"110"_s, u"110"_s, u"110"_s}},
        {"营业成本 typed as 0", {false, true, false, false, false}, {}, {u"110"_s, u"0"_s, none, none, none},
         {u"110"_s, u"0"_s, u"110"_s, u"110"_s, u"110"_s}},
    };
    const TotalRuleSet &rules = Rules(StatementFormat::New, StatementKind::IncomeStatement);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The user may view stored figures here, so a cell expected empty is empty because of the
        // missing number and not because it is hidden.
        EXPECT_EQ(entryColumnTexts(&rules, codes, QStringList(), c.stored, c.typed, MoneyUnit::WanYuan, true, {}, c.rows),
                  c.shown);
    }
}

// A total made up two ways (长期投资净额 of the investments, or of 长期投资 less its provision) is
// left without a figure only when neither way is complete, and follows the complete one.
TEST(TotalRules, ATotalOfTwoFormulasFollowsTheCompleteOne)
{
    const TotalRuleSet &rules = Rules(StatementFormat::Old, StatementKind::BalanceSheet);
    // All four items have a row in every case. One that is missing from a case's figures is
    // therefore a row without a number, which makes the formula using it incomplete.
    const QSet<QString> rows{QStringLiteral("121001"), QStringLiteral("121002"), QStringLiteral("121904"),
                             QStringLiteral("121503")};
    // An empty total means 121100 must be cleared. In the first case the edited item belongs to
    // 121904 − 121503, which lacks the provision, so the other formula supplies 900 + 220 = 1120.
    // In the last case both formulas are complete and the edited one decides: 50 − 5 = 45, not
    // 1120.
    const struct {
        const char *what;
        QList<std::pair<const char *, const char *>> figures;
        const char *edited;
        std::optional<Amount> total;
    } cases[] = {
        {"the investments complete, the provision without a number", {{"121001", "900"}, {"121002", "220"}, {"121904", "50"}},
         "121904", Wan("1120")},
        {"both ways without a number", {{"121001", "900"}, {"121904", "50"}}, "121001", std::nullopt},
        {"both complete, the edited way", {{"121001", "900"}, {"121002", "220"}, {"121904", "50"}, {"121503", "5"}},
         "121503", Wan("45")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Notes which codes are cleared, so that a total left without a figure can be told from
        // one written as 0. The column also holds the two totals, which are not in rows.
        struct Column : ItemValues {
            using ItemValues::ItemValues;
            QSet<QString> cleared;
            void clear(const QString &code) override { cleared.insert(code); }
        } v(QStringList(rows.cbegin(), rows.cend()) << QStringLiteral("121100") << QStringLiteral("100100"));
        QSet<QString> held;
        for (const auto &[code, figure] : c.figures) {
            v.set(QString::fromLatin1(code), Wan(figure));
            held.insert(QString::fromLatin1(code));
        }
        // The callbacks describe the same column as v: which codes have a figure, which have a
        // row, and what to call them. Two of them refer to held and rows, which must stay alive
        // while the column is in use.
        YearColumn column;
        column.figure = [&held](const QString &code) { return held.contains(code); };
        column.row = [&rows](const QString &code) { return rows.contains(code); };
        column.name = [](const QString &code) { return code; };
        // Worked out from the complete set of figures before any total is written, then passed to
        // ApplyTotals, which clears the totals concerned or picks their complete formula.
        const TotalsWithoutFigure without = TotalsWithoutFigureIn(rules, column);
        ApplyTotals(rules, QString::fromLatin1(c.edited), v, without);
        EXPECT_EQ(v.cleared.contains(QStringLiteral("121100")), !c.total);
        if (c.total) {
            EXPECT_EQ(v.value(QStringLiteral("121100")), *c.total);
        }
    }
}

// Beside a line no item takes a total moves by exactly the change of its items and of the lines
// standing in it: a line lies in the first total printed after it and those holding that one, never in
// another section's, whatever its figure (自编流动项目 inside 流动资产合计 1,700, 自编流动负债 inside
// 流动负债合计). A total without a stored figure is made up of its members and lines where all are
// known; one whose member's change is not known stays while it is still made up, else goes with why.
// A total given stays.
TEST(TotalRules, BesideALineNoItemTakesATotalMovesByTheChangeOfItsItems)
{
    const TotalRuleSet &rules = Rules(StatementFormat::New, StatementKind::BalanceSheet);
    using Figures = QHash<QString, ColumnFigure>;
    // A null figure gives a row that is held but has no number, unlike a code missing from the
    // hash, which yields a default ColumnFigure.
    const auto held = [](const char *figure) { return ColumnFigure{true, figure ? std::optional(Wan(figure)) : std::nullopt}; };
    // 1100 + 400 is 200 short of the stored 1700. That gap is the line no item takes, and
    // recomputing the total from its items alone would lose it.
    const Figures sheet{{QStringLiteral("111001"), held("1100")}, {QStringLiteral("113001"), held("400")},
                        {QStringLiteral("110100"), held("1700")}, {QStringLiteral("100100"), held("1700")}};
    Figures loans = sheet; // 非流动负债合计 800 of 长期借款 alone
    loans.insert(QStringLiteral("221001"), held("800"));
    loans.insert(QStringLiteral("220100"), held("800"));
    // Adds liabilities with a gap of 385 − 200 = 185, so that an asset line of the same amount can
    // be set beside it: the sections must be told apart by printed position, since the figures
    // cannot do it.
    Figures both = sheet; // 流动负债合计 385 of 短期借款 200 and 自编流动负债 185
    both.insert(QStringLiteral("211001"), held("200"));
    both.insert(QStringLiteral("210100"), held("385"));
    both.insert(QStringLiteral("200100"), held("385"));
    both.insert(QStringLiteral("330100"), held("385"));
    // The printed order: 货币资金, 应收账款, [自编流动项目], 流动资产合计, 资产总计, 短期借款,
    // [自编流动负债], 流动负债合计, 长期借款, 非流动负债合计, 负债合计, 负债和所有者权益总计.
    const PrintedCodes printed{{1, QStringLiteral("111001")},  {2, QStringLiteral("113001")},  {4, QStringLiteral("110100")},
                               {5, QStringLiteral("100100")},  {6, QStringLiteral("211001")},  {8, QStringLiteral("210100")},
                               {9, QStringLiteral("221001")},  {10, QStringLiteral("220100")}, {11, QStringLiteral("200100")},
                               {12, QStringLiteral("330100")}};
    // The last number is the printed position. 3 falls in the gap before 110100 at 4, and the 7
    // used below in the gap before 210100 at 8, so each line belongs to the total that follows it.
    const auto line = [](const char *figure) { return QList<TOwnLine>{{QStringLiteral("自编流动项目"), Wan(figure), 3}}; };
    const auto twoLines = [](const char *asset, const char *liability) {
        return QList<TOwnLine>{{QStringLiteral("自编流动项目"), Wan(asset), 3}, {QStringLiteral("自编流动负债"), Wan(liability), 7}};
    };
    const QList<TOwnLine> own = line("200");
    // Stored totals move by the difference: 1700 + 10 + 25 = 1735 when cash and the line both
    // change, 1700 − 200 = 1500 when the line goes, as linesAfter is then left at its empty
    // default. Without a stored total the sum is built anew, 1110 + 200 = 1310. A given total is
    // not listed as carried but moves the one above it: 1800 − 1700 = 100 turns 100100 into 1800.
    // For equal lines, 185 → 235 adds 50 to one section: 1750, or 435 for the liabilities.
    const struct {
        const char *what;
        Figures before, after; // after: the items and the totals given
        bool linesChanged;
        QStringList carried;   // "code=figure" or "code（why）", sorted
        QList<TOwnLine> linesBefore = {}, linesAfter = {};
    } cases[] = {
        {"货币资金 1,100 → 1,110", sheet, {{QStringLiteral("111001"), held("1110")}}, false,
         {QStringLiteral("100100=1710"), QStringLiteral("110100=1710")}, own, own},
        {"an item the year had no row of", sheet, {{QStringLiteral("111005"), held("5")}}, false,
         {QStringLiteral("100100=1705"), QStringLiteral("110100=1705")}, own, own},
        {"货币资金 to no figure", sheet, {{QStringLiteral("111001"), held(nullptr)}}, false,
         {QStringLiteral("100100（流动资产合计没有计算）"), QStringLiteral("110100（货币资金没有数值）")}, own, own},
        {"no stored total: made up of its items and the line standing in it",
         {{QStringLiteral("111001"), held("1100")}}, {{QStringLiteral("111001"), held("1110")}}, false,
         {QStringLiteral("100100=1310"), QStringLiteral("110100=1310")}, own, own},
        {"流动资产合计 given", sheet, {{QStringLiteral("110100"), held("1800")}}, false, {QStringLiteral("100100=1800")}, own, own},
        {"the line inside 流动资产合计 200 → 225", sheet, {}, true,
         {QStringLiteral("100100=1725"), QStringLiteral("110100=1725")}, own, line("225")},
        {"a line the total was not made up of still moves it where it stands", sheet, {}, true,
         {QStringLiteral("100100=1725"), QStringLiteral("110100=1725")}, line("300"), line("325")},
        {"the line 200 → 225 and 货币资金 1,100 → 1,110", sheet, {{QStringLiteral("111001"), held("1110")}}, true,
         {QStringLiteral("100100=1735"), QStringLiteral("110100=1735")}, own, line("225")},
        {"the line gone", sheet, {}, true, {QStringLiteral("100100=1500"), QStringLiteral("110100=1500")}, own},
        {"the line changed beside a total holding none", loans, {}, true,
         {QStringLiteral("100100=1725"), QStringLiteral("110100=1725")}, own, line("225")},
        {"短期借款 under no stored total: made up beside the assets' line", sheet, {{QStringLiteral("211001"), held("10")}},
         false, {QStringLiteral("200100=10"), QStringLiteral("210100=10"), QStringLiteral("330100=10")}, own, own},
        {"equal lines in two sections: the asset line moves the assets' totals alone", both, {}, true,
         {QStringLiteral("100100=1750"), QStringLiteral("110100=1750")}, twoLines("185", "185"), twoLines("235", "185")},
        {"equal lines in two sections: the liability line moves the liabilities' totals alone", both, {}, true,
         {QStringLiteral("200100=435"), QStringLiteral("210100=435"), QStringLiteral("330100=435")}, twoLines("185", "185"),
         twoLines("185", "235")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CarriedColumn column;
        column.before = [&](const QString &code) { return c.before.value(code); };
        // A code missing from after has not changed, so its earlier figure is used. Without this
        // fallback each case would have to repeat the whole sheet.
        column.after = [&](const QString &code) { return c.after.value(code, c.before.value(code)); };
        // An item in after is an edit, while a total in after is a figure given by the writer and
        // must be left as it is. Being a target of the rule set tells the two apart.
        column.given = [&](const QString &code) { return rules.targets().contains(code) && c.after.contains(code); };
        // Names go into the reason texts. The expected reasons mention these two codes, and the
        // others can stand for themselves.
        column.name = [](const QString &code) {
            return code == u"111001" ? QStringLiteral("货币资金") : code == u"110100" ? QStringLiteral("流动资产合计") : code;
        };
        column.lines = {QStringLiteral("自编流动项目")};
        column.linesChanged = c.linesChanged;
        column.linesBefore = [&c] { return c.linesBefore; };
        column.linesAfter = [&c] { return c.linesAfter; };
        column.printedBefore = [&printed] { return printed; };
        QStringList carried;
        // The list holds the totals that changed or lost their figure. One that is untouched, such
        // as the 800 of the loans in the case with an asset line, must not appear, so an extra
        // entry fails the comparison too.
        for (const CarriedTotal &t : CarryTotals(rules, column))
            carried << (t.figure ? QString(t.code + u'=' + formatAmount(*t.figure, MoneyUnit::WanYuan))
                                 : QString(t.code + u'（' + t.reason + u'）'));
        // The order in which totals are carried is not under test. Sorting makes the comparison
        // independent of it, so the expected lists must be written in sorted order.
        carried.sort();
        EXPECT_EQ(carried, c.carried);
    }
}

// The grid shows the totals as the write stores them beside a line no item takes (加：自编收益 5,
// printed above 营业利润): moved by the change typed from the stored figure, which a user without 数据查看
// may not see; where none is stored, made up of the items and the line standing in the total.
TEST(EntryGridTotals, BesideALineNoItemTakesATotalMovesByTheChangeTyped)
{
    // 新表格式: 营业收入, 营业成本, 营业利润, 利润总额, 净利润
    const QStringList codes{QStringLiteral("401003"), QStringLiteral("401504"), QStringLiteral("420100"),
                            QStringLiteral("430100"), QStringLiteral("440100")};
    using namespace Qt::Literals::StringLiterals;
    const std::optional<QString> none;
    // 营业成本 goes from the stored 600 to 610. The stored totals of 405 are 1000 − 600 + 5, and the
    // 10 more of cost takes them to 395; a sum of the items alone would give 390 and drop the
    // line.
    const QList<std::optional<QString>> typed{none, u"610"_s, none, none, none};
    const QList<bool> rows(5, true);
    const TotalRuleSet &rules = Rules(StatementFormat::New, StatementKind::IncomeStatement);
    // 自编收益 5 printed between 营业成本 and 营业利润.
    const int year = 18; // fd_year
    // Position 3 is the number skipped in the printed codes below, which places the line just
    // before 420100 and so inside that total. Its 5 is stored in the cell of the column under
    // test.
    UncodedRow line{QStringLiteral("加：自编收益"), {}, 3};
    line.cells[size_t(year)] = 5;
    // The same line is passed twice, as it stands before and after the edit, so the line itself
    // contributes no change. EntryColumnLines keeps a pointer to this object, which must outlive
    // it.
    LinesBeside beside{{line}, {line}, {{1, codes[0]}, {2, codes[1]}, {4, codes[2]}, {5, codes[3]}, {6, codes[4]}}, {}};
    const EntryColumnLines lines{&beside, year, false};
    const QList<std::optional<Amount>> stored{Wan("1000"), Wan("600"), Wan("405"), Wan("405"), Wan("405")};
    EXPECT_EQ(entryColumnTexts(&rules, codes, QStringList(), stored, typed, MoneyUnit::WanYuan, true, {}, rows, lines),
              (QStringList{u"1000"_s, u"610"_s, u"395"_s, u"395"_s, u"395"_s}));
    // A total moved from a stored figure would disclose that figure, so without the right to view,
    // the typed 610 is the one text left.
    EXPECT_EQ(entryColumnTexts(&rules, codes, QStringList(), stored, typed, MoneyUnit::WanYuan, false, {}, rows, lines),
              (QStringList{{}, u"610"_s, {}, {}, {}}));
    // With neither figure nor row for the totals there is nothing to move, so they are made up
    // afresh: 1000 − 610 + 5 = 395, the same as by the other way.
    const QList<std::optional<Amount>> noTotals{Wan("1000"), Wan("600"), {}, {}, {}};
    EXPECT_EQ(entryColumnTexts(&rules, codes, QStringList(), noTotals, typed, MoneyUnit::WanYuan, true, {},
                               {true, true, false, false, false}, lines),
              (QStringList{u"1000"_s, u"610"_s, u"395"_s, u"395"_s, u"395"_s}));
}

// Every item of each seed template typed in template order through the grid, in 元: the totals the
// grid ends with, to the fen.
class WholeStatementTotals : public StatementsDbTest {};

// Runs on each test engine because the templates, and with them the item order that decides the
// typed amounts, are read from the database. A change to the seed templates or to a formula can
// shift the expected figures.
TEST_P(WholeStatementTotals, EveryTotalOfEveryRuleSetToTheFen)
{
    struct Case {
        const char *statement;
        StatementFormat format;
        std::map<QString, qint64> totals; // fen
    };
    // The figures tie in with each other: in the new balance sheet 66001133 + 405007794 =
    // 471008927 for 100100, and 850016677 + 183003609 = 1033020286 for 330100. The two sides do
    // not balance, which the check at the end allows for.
    const Case cases[] = {
        {"资产负债表", StatementFormat::New,
         {{"100100", 471008927}, {"110100", 66001133}, {"120100", 405007794}, {"200100", 850016677},
          {"210100", 486009516}, {"220100", 364007161}, {"320100", 183003609}, {"330100", 1033020286}}},
        {"利润表", StatementFormat::New, {{"420100", -8000109}, {"430100", -9000129}, {"440100", -26000452}}},
        {"现金流量表", StatementFormat::New,
         {{"600100", -5000117}, {"600102", 32000606}, {"610100", -21000403}, {"611100", 9000129},
          {"612100", 30000532}, {"620100", -7000157}, {"621100", 75001415}, {"622100", 82001572},
          {"630100", -12000240}, {"631100", 81001569}, {"632100", 93001809}}},
        {"资产负债表", StatementFormat::Old,
         {{"100100", 420008094}, {"110100", 137002553}, {"111002", -1000020}, {"113001", -1000020},
          {"115001", -1000020}, {"121100", -1000020}, {"130100", 112002189}, {"131001", -34000663},
          {"131903", -1000020}, {"140100", 126002469}, {"200100", 1253024703}, {"210100", 840016545},
          {"220100", 340006715}, {"320100", 395007815}, {"330100", 1723034001}}},
        {"利润表", StatementFormat::Old,
         {{"401003", -1000020}, {"410100", 4000097}, {"420100", -79001478}, {"430100", 40000817},
          {"440100", 10000234}}},
        {"现金流量表", StatementFormat::Old,
         {{"600100", -157003089}, {"610100", -57001106}, {"611100", 20000315}, {"612100", 77001421},
          {"620100", -2000057}, {"621100", 100001915}, {"622100", 102001972}, {"630100", -143002809},
          {"631100", 130002532}, {"632100", 273005341}}},
    };
    for (const Case &c : cases) {
        const QString caption = QString::fromUtf8(c.statement);
        SCOPED_TRACE(caption.toStdString() + (c.format == StatementFormat::New ? " new" : " old"));
        const EntryTemplate t = LoadEntryTemplate(caption, c.format);
        // Dereferenced without a test for null, so the cases may list only statements that have a
        // rule set in their format.
        const TotalRuleSet &rules = *entryTotalRuleSet(caption, c.format);
        const QSet<QString> targets = rules.targets();
        QStringList codes;
        for (const TemplateItem &i : t.items)
            codes << i.code;
        QStringList texts(codes.size());
        EntryColumnTotals grid(codes, texts, MoneyUnit::Yuan);
        for (int i = 0; i < codes.size(); ++i) {
            // Headings take no amount. Totals are skipped because a figure typed over one would
            // stay there until a later member is edited, and would spoil the result if none
            // followed.
            if (isSectionHeading(codes[i]) || targets.contains(codes[i]))
                continue;
            // Each row gets its own amount: row 0 has 1000003 fen, row 1 has 2000006 + 17 =
            // 2000023. Neighbours differ by 1000020, so an item left out, counted twice or given
            // the wrong sign changes the total. The LL suffix keeps the product in 64 bits.
            texts[i] = formatAmount(Amount::fromFen(1000003LL * (i + 1) + 17 * i), MoneyUnit::Yuan);
            // Run after every single cell, as when a user types down the column, so totals are
            // rebuilt many times and the last state must still be right.
            ApplyTotals(rules, codes[i], grid);
        }
        ItemValues values(codes);
        // The amounts are read back from the cell texts, so the comparison covers what the grid
        // displays, including its formatting to the fen.
        for (int i = 0; i < codes.size(); ++i)
            values.set(codes[i], parseAmount(texts[i], MoneyUnit::Yuan).value);
        for (const auto &[code, fen] : c.totals)
            EXPECT_EQ(values.value(code).fen(), fen) << code.toStdString();

        // The statement the grid totalled passes every sum check of its format; only the balance of
        // assets against liabilities and equity depends on the figures typed.
        const QList<ValidationCheck> &checks = validationChecks(c.format, rules.kind());
        // The checks are a second statement of the same sums, held apart from the total rules.
        // Running them on the grid's result shows that the two agree for this format and kind.
        const QList<ValidationLine> failures =
            RunChecks(checks, 18, [&](const QString &code) { return values.value(code); }, Amount());
        // A balance failure is tolerated but not demanded, as the typed amounts are arbitrary. Any
        // other message means a total breaks a sum check.
        for (const ValidationLine &l : failures)
            EXPECT_TRUE(l.message.contains(QStringLiteral("资产总额、负债所有者权益不相等"))) << l.message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeStatementTotals, ::testing::ValuesIn(testEngines()), EngineParamName());
