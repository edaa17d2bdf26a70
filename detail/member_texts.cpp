/*
 * Turns the members' figures into narrative text. Most functions collect names and values in
 * parallel lists, load them into a sentence builder together with a total, and let Generate fill
 * the text; the two history functions join one change sentence per member instead. Which members
 * are kept and which total is used differ by function, and those choices decide what the text
 * says. Several functions also leave the breakdown table's name in the context's CurTableName as a
 * side effect.
 */
#include "detail/member_units.h"

#include "analysis/item_values.h"
#include "detail/detail_support.h"
#include "narrative/change_conclusion.h"
#include "narrative/composition_builders.h"
#include "narrative/corp_in_rise.h"
#include "narrative/history_con.h"

namespace {

// An item of every member in one period.
struct TMemberFigures {
    QStringList Names;
    TParam Current;
    TParam Previous;
};

// The three lists stay parallel: a member is either appended to all of them or skipped before the
// first append. WithCurrentOnly drops members whose current figure is 0, and their previous figure
// is then not read.
TMemberFigures memberFigures(const QString &ItemCode, TAnalysisContext &Context, bool WithCurrentOnly)
{
    const QString table = ProfitBreakdownTable(Context);
    TMemberFigures figures;
    for (const TMemberUnit &m : MemberUnitList(Context.MemberUnits)) {
        const double cur = PeriodValue(table, 0, ItemCode, Context, m.Code);
        if (WithCurrentOnly && cur == 0)
            continue;
        figures.Names << m.Name;
        figures.Current << cur;
        figures.Previous << PeriodValue(table, 1, ItemCode, Context, m.Code);
    }
    Context.CurTableName = table;
    return figures;
}

// The group total of an item summed over every member of the whole group.
double groupTotal(const QString &ItemCode, int K, TAnalysisContext &Context)
{
    const QString table = ProfitBreakdownTable(Context);
    double total = 0;
    for (const TMemberUnit &m : MemberUnitList(Context.MemberUnitsAlt))
        total += PeriodValue(table, K, ItemCode, Context, m.Code);
    Context.CurTableName = table;
    return total;
}

// Shared by the contribution and composition texts, which feed the builder identically and differ
// just in the Generate call chosen by PositiveList. Everything must be set before that call.
QString contribution(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context, bool PositiveList)
{
    const TMemberFigures members = memberFigures(ItemCode, Context, true);
    TProfferToCorp builder(DetailNarrativeSettings(Context));
    builder.SetSubject(QStringLiteral("单位"));
    builder.SetItemName(ItemName);
    builder.SetCorpName(Context.CurCorpName);
    builder.SetNames(members.Names);
    builder.SetValues(members.Current);
    builder.SetTotal(groupTotal(ItemCode, 0, Context));
    QString text;
    if (PositiveList)
        builder.GeneratePositiveList(text);
    else
        builder.Generate(text);
    return text;
}

} // namespace

// Row 0 holds the codes and row 1 the names, paired by position. The codes decide the length: two
// codes with one name give a second member with an empty name, and surplus names are ignored.
QList<TMemberUnit> MemberUnitList(const TDbItem &List)
{
    QList<TMemberUnit> members;
    if (List.isEmpty())
        return members;
    const TItem &codes = List.at(0);
    // value() yields an empty row when the list has no second one, where at() would be out of
    // range.
    const TItem names = List.value(1);
    for (qsizetype i = 0; i < codes.size(); ++i)
        members << TMemberUnit{codes.at(i), names.value(i)};
    return members;
}

bool HasMemberUnits(const TAnalysisContext &Context)
{
    // The first test guards at(0). MemberUnitsAlt is not looked at, so a true result says nothing
    // about that list.
    return !Context.MemberUnits.isEmpty() && !Context.MemberUnits.at(0).isEmpty();
}

QString ProfitBreakdownTable(const TAnalysisContext &Context)
{
    return Context.CumulativeMode ? QStringLiteral("db_lirfc") : QStringLiteral("db_lirf");
}

// Works on the signed figures of MemberUnits, not MemberUnitsAlt, and returns 0 for an empty list.
// Unlike memberFigures and groupTotal, it does not set CurTableName itself.
double MemberUnitsSum(const QString &ItemCode, TAnalysisContext &Context)
{
    double sum = 0;
    for (const TMemberUnit &m : MemberUnitList(Context.MemberUnits))
        sum += PeriodValue(ProfitBreakdownTable(Context), 0, ItemCode, Context, m.Code);
    return sum;
}

QString UnitItemHistoryText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context)
{
    const QString table = ProfitBreakdownTable(Context);
    QString sentences;
    for (const TMemberUnit &m : MemberUnitList(Context.MemberUnits)) {
        const double cur = PeriodValue(table, 0, ItemCode, Context, m.Code);
        const double prev = PeriodValue(table, 1, ItemCode, Context, m.Code);
        // A member without the item in either period has nothing to tell; the others still do.
        if (cur == 0 && prev == 0)
            continue;
        sentences += ChangeSentence(m.Name, ItemName, cur, prev, false, Context);
    }
    Context.CurTableName = table;
    // The lead-in is added last, so it cannot stand alone when no member produced a sentence.
    return sentences.isEmpty() ? QString() : QStringLiteral("从各单位来看:") + sentences;
}

QString UnitChangeConclusionText(const QString &ItemCode, TAnalysisContext &Context)
{
    // Members with a current figure of 0 are kept, because a fall from 80 to 0 is a change of
    // -100% that the growth bands should include.
    const TMemberFigures members = memberFigures(ItemCode, Context, false);
    TChangeConclusion builder;
    builder.SetSubject(QStringLiteral("单位"));
    builder.SetFlag(false);
    builder.SetThresholds(ChangeThresholds(Context));
    builder.SetNames(members.Names);
    builder.SetCurrentValues(members.Current);
    builder.SetPreviousValues(members.Previous);
    QString text;
    builder.Generate(text);
    return text;
}

QString UnitContributionText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context)
{
    return contribution(ItemName, ItemCode, Context, false);
}

QString UnitCompositionText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context)
{
    return contribution(ItemName, ItemCode, Context, true);
}

QString UnitComposingText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context)
{
    const TMemberFigures members = memberFigures(ItemCode, Context, false);
    TUnitSonComposing builder(DetailNarrativeSettings(Context));
    builder.SetItemName(ItemName);
    builder.SetCorpName(Context.CurCorpName);
    builder.SetNames(members.Names);
    builder.SetValues(members.Current);
    // The total is the figure read without a member code, not the sum over members that groupTotal
    // gives, so the members are measured against the company's own entry in the breakdown.
    builder.SetTotal(PeriodValue(ProfitBreakdownTable(Context), 0, ItemCode, Context));
    QString text;
    builder.Generate(text);
    return text;
}

QString UnitGrowthContributionText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context)
{
    const TMemberFigures members = memberFigures(ItemCode, Context, true);
    TCorpInRise builder(DetailNarrativeSettings(Context));
    builder.SetItemName(ItemName);
    builder.SetItemCaption(ItemName);
    builder.SetSubject(QStringLiteral("单位"));
    builder.SetCorpName(Context.CurCorpName);
    builder.SetNames(members.Names);
    builder.SetCurrentValues(members.Current);
    builder.SetPreviousValues(members.Previous);
    // Both totals are summed over the same member list, so their difference reflects moved figures
    // and not a different set of members.
    builder.SetCurrentTotal(groupTotal(ItemCode, 0, Context));
    builder.SetPreviousTotal(groupTotal(ItemCode, 1, Context));
    QString text;
    builder.Generate(text);
    return text;
}

QString UnitGrossMarginHistoryText(const QString &Title, bool IsRate, const QString &ListTable,
                                   const TGrossMarginItem &Item, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const TMarginTables tables = MarginTables(ListTable, Run);
    QString sentences;
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnits)) {
        const std::optional<double> cur = GrossMargin(Item, tables, IsRate, 0, ctx, m.Code);
        const std::optional<double> prev = GrossMargin(Item, tables, IsRate, 1, ctx, m.Code);
        // A sentence compares two periods, so both values must exist. The test is for presence,
        // not for zero: a margin of exactly 0 still gets its sentence.
        if (!cur || !prev)
            continue;
        // IsRate is passed on so that ChangeSentence is told whether it has a rate or an amount;
        // the item history above passes false for its amounts.
        sentences += ChangeSentence(m.Name, Title, *cur, *prev, IsRate, ctx);
    }
    return sentences.isEmpty() ? QString() : QStringLiteral("从各单位来看:") + sentences;
}

QString UnitGrossMarginContributionText(const QString &Title, const TGrossMarginItem &Item, const QString &ListTable,
                                        const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const TMarginTables tables = MarginTables(ListTable, Run);
    // The total covers MemberUnitsAlt, including members with a zero margin, which are left out of
    // the names below. Both loops ask for amounts (IsRate false) and rely on GrossMargin returning
    // a value for them.
    double total = 0;
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnitsAlt))
        total += *GrossMargin(Item, tables, false, 0, ctx, m.Code);
    QStringList names;
    TParam values;
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnits)) {
        const double margin = *GrossMargin(Item, tables, false, 0, ctx, m.Code);
        if (margin == 0)
            continue;
        names << m.Name;
        values << margin;
    }
    TProfferToCorp builder(DetailNarrativeSettings(ctx));
    builder.SetSubject(QStringLiteral("单位"));
    builder.SetItemName(Title);
    builder.SetCorpName(ctx.CurCorpName);
    builder.SetNames(names);
    builder.SetValues(values);
    builder.SetTotal(total);
    QString text;
    builder.Generate(text);
    return text;
}
