/*
 * Turns income-table figures into the sentences of the cost chapter. The functions read the
 * analysis period and, where a change is told, the comparison period, fetch thresholds by
 * parameter code and leave the wording to the narrative writers. The total-cost items rest on
 * TotalCosts and one pattern list, while operating cost and the three period expenses run through
 * expenseChange. Some calls also change shared state: the two efficiency items set the exhibit
 * codes, and two total-cost items leave the income table's name in Context.CurTableName.
 */
#include "report/items_cost.h"

#include "narrative/cost_structure.h"
#include "narrative/expense_efficiency.h"
#include "narrative/ratio_phrases.h"
#include "narrative/problem_marker.h"
#include "report/item_frame.h"
#include "report/items_profit.h"

#include <functional>

namespace {

// One list serves the total, the ranking and the search for rows of a single period, so the three
// cover the same items. A pattern changed for one use alone would leave contributions that no
// longer match the totals.
const QStringList TotalCostPatterns{QStringLiteral("4015__"), QStringLiteral("4145__")};

using TChangeWriter = std::function<void(const NarrativeSettings &, const QString &, const QStringList &,
                                         const TParam &, const TParam &, QString &)>;

TParam ownPair(const QString &Code, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    return {PeriodValue(table, 0, Code, Context), PeriodValue(table, 1, Code, Context)};
}

// One expense line, period 1 for CompareCorpCode; with RequirePrior, no text when that is 0.
void expenseChange(const QString &Code, const QString &ParamCode, bool RequirePrior, const TChangeWriter &Writer,
                   TAnalysisContext &Context, QString &Text)
{
    const QString table = IncomeTable(Context);
    const TParam values{PeriodValue(table, 0, Code, Context),
                        PeriodValue(table, 1, Code, Context, Context.CompareCorpCode)};
    // The test is for exactly 0 and comes before the threshold is read; Text keeps what the caller
    // had in it.
    if (RequirePrior && values[1] == 0)
        return;
    Writer(ItemNarrativeSettings(Context), Context.CurCorpName, ItemPeriodLabels(Context), values,
           ThresholdParam(ParamCode, Context), Text);
}

} // namespace

double TotalCosts(int K, const TAnalysisContext &Context)
{
    return PatternSum(IncomeTable(Context), K, TotalCostPatterns, 2, Context);
}

void GetCostCompositionText(QString &Text, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    const auto in = [&](const char *Code) { return PeriodValue(table, 0, QString::fromLatin1(Code), Context); };
    // 401501 enters twice: in the second part together with 414506, and again as the last part.
    // With 414506 at 300 and 401501 at 50, the list carries 350 in second place and 50 in sixth,
    // so the parts add up to 50 more than the items do.
    const double extraSelling = in("401501");
    const TParam parts{in("401504"), in("414506") + extraSelling, in("414502"), in("414593"), in("401505"),
                       extraSelling};
    WriteCostComposition(ItemNarrativeSettings(Context), Context.CurCorpName, ItemPeriodLabels(Context),
                         TotalCosts(0, Context), parts, Text);
}

void GetTotalCostChangeText(QString &Text, TAnalysisContext &Context)
{
    Context.CurTableName = IncomeTable(Context);
    WriteTotalCostChange(ItemNarrativeSettings(Context), Context.CurCorpName, ItemPeriodLabels(Context),
                         {TotalCosts(0, Context), TotalCosts(1, Context)}, ThresholdParam(QStringLiteral("2009"), Context),
                         Text);
}

void GetTotalCostDriversText(QString &Text, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    Context.CurTableName = table;
    const TParam totals{TotalCosts(0, Context), TotalCosts(1, Context)};
    const Str_ItemNameAndValue ranked =
        RankPeriodItemChanges(table, Context.CurCorpCode, {Context.PeriodYears[0], Context.PeriodColumns[0]},
                              {Context.PeriodYears[1], Context.PeriodColumns[1]}, TotalCostPatterns, 2, true);
    // Slots not filled below stay at 0 with an empty name. The second group of changes and names
    // is passed wholly empty.
    TParam changesA(ContributionSlots, 0.0L);
    const TParam changesB(ContributionSlots, 0.0L);
    QStringList namesA(ContributionSlots, QString());
    const QStringList namesB(ContributionSlots, QString());
    for (int i = 0; i < ranked.Count; ++i) {
        changesA[i] = ranked.Values[size_t(i)];
        namesA[i] = ranked.Names[size_t(i)];
    }
    // An item with a row in one period alone (汇兑损失 of a year kept in the old format beside one in the
    // new): the total sums it, the other period holds it as 0.
    QHash<QString, QString> rows[2];
    for (int k = 0; k < 2; ++k)
        rows[k] = FamilyRowNames(table, Context.CurCorpCode, {Context.PeriodYears[size_t(k)], Context.PeriodColumns[size_t(k)]},
                                 TotalCostPatterns);
    QStringList alone;
    for (int k = 0; k < 2; ++k)
        for (auto r = rows[k].cbegin(); r != rows[k].cend(); ++r)
            if (!rows[1 - k].contains(r.key()))
                alone << r.key();
    // QHash hands out its keys in no fixed order; sorting makes the text repeatable and settles
    // which items get the slots still free.
    alone.sort();
    int n = ranked.Count;
    for (const QString &code : std::as_const(alone)) {
        const int k = rows[0].contains(code) ? 0 : 1;
        const double figure = PeriodValue(table, k, code, Context);
        // A figure of 0 uses up no slot. Once the slots are full the remaining items are passed
        // over, though the totals still include them.
        if (figure == 0 || n >= ContributionSlots)
            continue;
        // The change is period 0 less period 1 with the lacking side taken as 0: a figure of 80
        // counts as +80 when it stands in period 0 and as -80 when it stands in period 1.
        changesA[n] = k == 0 ? figure : -figure;
        namesA[n++] = CleanListItemName(rows[k].value(code));
    }
    QString t;
    DescribeItemContributions(ItemNarrativeSettings(Context), QStringLiteral("总成本"), ItemPeriodLabels(Context),
                              Subjects(Context), totals, changesA, changesB, namesA, namesB, t);
    // Characters, not bytes: a byte pair test would also cut through other double-byte characters.
    t.remove(QChar(0x3000));
    t.remove(QLatin1Char(' '));
    Text = t;
}

void GetOperatingCostChangeText(QString &Text, TAnalysisContext &Context)
{
    // With RequirePrior false, a previous operating cost of 0 still goes to the writer, unlike the
    // three expenses below.
    expenseChange(QStringLiteral("401504"), QStringLiteral("2010"), false, WriteOperatingCostChange, Context, Text);
}

void GetSellingExpenseChangeText(QString &Text, TAnalysisContext &Context)
{
    expenseChange(QStringLiteral("414506"), QStringLiteral("2011"), true, WriteSellingExpenseChange, Context, Text);
}

void GetAdminExpenseChangeText(QString &Text, TAnalysisContext &Context)
{
    expenseChange(QStringLiteral("414502"), QStringLiteral("2012"), true, WriteAdminExpenseChange, Context, Text);
}

void GetFinancialExpenseChangeText(QString &Text, TAnalysisContext &Context)
{
    expenseChange(QStringLiteral("414593"), QStringLiteral("2013"), true, WriteFinancialExpenseChange, Context,
                  Text);
}

// Joins two parts, the move of the expense ratio and the verdict. The 420100 pair is read inside
// the second part, so a lack of it does not touch the figures of the first.
void GetAdminExpenseEfficiencyText(QString &Text, TAnalysisContext &Context)
{
    const TParam admin = ownPair(QStringLiteral("414502"), Context);
    const TParam revenue = ownPair(QStringLiteral("401003"), Context);
    // The operating profit makes the verdict alone; a previous one of 0 gives no text.
    const std::optional<double> priorProfit =
        StoredFigure([&] { return PeriodValue(IncomeTable(Context), 1, QStringLiteral("420100"), Context); });
    // An empty priorProfit does not equal 0.0, so a figure that is not stored lets the item go on,
    // while a stored 0 ends it. The return comes before Text and the exhibit codes are touched.
    if (admin[1] == 0 || revenue[0] == 0 || revenue[1] == 0 || priorProfit == 0.0)
        return;
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    const TParam ratioBands = ThresholdParam(QStringLiteral("2055"), Context);
    Text = JoinItemTexts({[&](QString &Out, TAnalysisContext &) {
                              Out = AdminExpenseRatioChange(settings, ItemPeriodLabels(Context), admin, revenue, ratioBands);
                          },
                          [&](QString &Out, TAnalysisContext &) {
                              Out = AdminExpenseVerdict(admin, revenue, ownPair(QStringLiteral("420100"), Context), ratioBands,
                                                        ThresholdParam(QStringLiteral("2000"), Context),
                                                        ThresholdParam(QStringLiteral("2056"), Context));
                          }},
                         Context);
    ApplyProblemMarker(Text, settings.problemDiagnosisMode, ProblemMarkerForm::First);
    SetExhibitItemCodes({QStringLiteral("401003"), QStringLiteral("414502"), QStringLiteral("420100")});
}

void GetSellingExpenseEfficiencyText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = ownPair(QStringLiteral("401003"), Context);
    const TParam selling = ownPair(QStringLiteral("414506"), Context);
    // The previous selling expense alone is tested; a revenue of 0 is passed on to the writer.
    if (selling[1] == 0)
        return;
    // The operating profit is read where the verdict weighs it.
    WriteSellingExpenseEfficiency(ItemNarrativeSettings(Context), Context.CurCorpName, ItemPeriodLabels(Context), revenue,
                                  selling, [&] { return ownPair(QStringLiteral("420100"), Context); },
                                  ThresholdParam(QStringLiteral("2000"), Context),
                                  ThresholdParam(QStringLiteral("2011"), Context), ThresholdParam(QStringLiteral("2056"), Context), Text);
    SetExhibitItemCodes({QStringLiteral("401003"), QStringLiteral("414506"), QStringLiteral("420100")});
}
