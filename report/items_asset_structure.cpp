/*
 * Builds the texts of the asset items: figures are read by item code from the balance and income
 * tables and handed to writer functions that produce the sentences in the caller's Text. Simple
 * items read everything as arguments of one writer call. The composition, sales-ratio and
 * structure-change items instead put together lists of deferred sentences and run them through
 * JoinItemTexts, so that each sentence reads or reports on its own figures. Two items also set the
 * exhibit item codes, as their last step, after the text is written.
 */
#include "report/items_asset_structure.h"

#include "narrative/mixes.h"
#include "narrative/problem_marker.h"
#include "narrative/structure_generators.h"
#include "report/balance_total_changes.h"
#include "report/item_frame.h"
#include "report/items_profit.h"
#include "analysis/item_values.h"

#include <exception>
#include <limits>

namespace {

// Period 0 for CurCorpCode, period 1 for CompareCorpCode.
TParam comparedPair(const QString &Table, const char *Code, TAnalysisContext &Context)
{
    // The result has the analysis period at index 0 and the comparison period at index 1. Callers
    // test and divide by these positions, so the order is part of the contract.
    const QString c = QString::fromLatin1(Code);
    return {PeriodValue(Table, 0, c, Context), PeriodValue(Table, 1, c, Context, Context.CompareCorpCode)};
}

} // namespace

double OwnOperatingAssets(int K, TAnalysisContext &Context, const QString &Company)
{
    // Starts from the total 100100 and takes off six items, all for the same period and company.
    // With a total of 1000 and deductions of 50, 30, 20, 0, 100 and 200 the result is 600. Nothing
    // keeps it above zero, so a caller that divides by it has to rule out 0 first, as
    // GetAssetStructureChangeText does.
    return BalanceValue(K, "100100", Context, Company) - BalanceValue(K, "116001", Context, Company) - BalanceValue(K, "132001", Context, Company)
        - BalanceValue(K, "146003", Context, Company) - BalanceValue(K, "133001", Context, Company) - BalanceValue(K, "121100", Context, Company)
        - BalanceValue(K, "111002", Context, Company);
}

double OperatingAssetsBesideInvestments(int K, TAnalysisContext &Context, const QString &Company)
{
    // Builds on the sum above, so a change to its deductions moves this figure too: 600 of own
    // operating assets with 117001 at 150 gives 450.
    return OwnOperatingAssets(K, Context, Company) - BalanceValue(K, "117001", Context, Company);
}

void GetAssetCompositionText(QString &Text, TAnalysisContext &Context)
{
    const QString &year = Context.PeriodYears[0];
    const QString &column = Context.PeriodColumns[0];
    const QStringList currentPatterns{QStringLiteral("11_00_")};
    const QStringList nonCurrentPatterns{QStringLiteral("12_00_"), QStringLiteral("13_00_"), QStringLiteral("14_00_"),
                                         QStringLiteral("15_00_"), QStringLiteral("131903")};
    // A ranking over an item without a figure would rank it out in silence: the items that are there
    // are ranked, the others named with N/A after them, and the read of each says what is missing
    // after the text.
    const Str_DateAndField period{year, column};
    const QList<std::pair<QString, QString>> currentLacking =
        FamilyItemsLacking(Balance, Context.CurCorpCode, period, currentPatterns);
    const QList<std::pair<QString, QString>> nonCurrentLacking =
        FamilyItemsLacking(Balance, Context.CurCorpCode, period, nonCurrentPatterns);
    // Keeps the names alone for the summary; the codes of the same pairs are needed again below to
    // read each lacking item.
    const auto names = [](const QList<std::pair<QString, QString>> &Items) {
        QStringList out;
        for (const auto &[code, name] : Items)
            out << name;
        return out;
    };
    // Both lists have three slots preset to an empty name and 0. The non-current ranking fills two
    // at most, so its third slot stays empty.
    QStringList curNames(3, QString()), nonCurNames(3, QString());
    TParam curValues(3, 0.0L), nonCurValues(3, 0.0L);
    // The largest items of a family ranked, in Slots slots at most: those past its rows stay empty
    // instead of repeating the last row.
    const auto top = [&](const QStringList &Patterns, int Count, int Slots, QStringList &Names, TParam &Values) {
        // The row count bounds the copy along with Slots. With two rows and three slots, i takes 0
        // and 1 and slot 2 keeps its preset values. Count only goes to the ranking call and does
        // not limit how many slots are filled.
        const qsizetype rows = FamilyRowNames(Balance, Context.CurCorpCode, period, Patterns).size();
        const Str_ItemNameAndValue items = TopItemsWithValues(Balance, year, Context.CurCorpCode, column, Patterns, Count);
        for (int i = 0; i < Slots && i < rows; ++i) {
            Names[i] = items.Names[size_t(i)];
            Values[i] = items.Values[size_t(i)];
        }
    };
    top(currentPatterns, 1, 3, curNames, curValues);
    top(nonCurrentPatterns, 5, 2, nonCurNames, nonCurValues);

    const QString &company = Context.CompareCorpCode;
    const double currentAssets = BalanceValue(0, "110100", Context, company);
    const double totalAssets = BalanceValue(0, "100100", Context, company);
    const double fixedAssets = BalanceValue(0, "131903", Context, company);
    BalanceValue(0, "121100", Context, company); // read, not used
    // The lambda refers to locals of this function, so the list must be joined before the function
    // returns.
    QList<TItemText> texts{[&](QString &Out, TAnalysisContext &) {
        // Non-current assets are not read but derived: a total of 1000 with 400 of current assets
        // leaves 600.
        WriteAssetSummary(ItemNarrativeSettings(Context), Subjects(Context), ItemPeriodLabels(Context), totalAssets,
                          currentAssets, totalAssets - currentAssets, fixedAssets, curValues, nonCurValues, curNames,
                          nonCurNames, Out, names(currentLacking), names(nonCurrentLacking));
    }};
    // One read text is added for each lacking item, current before non-current, behind the
    // summary, so the joined text names what is missing last.
    for (const auto &[code, name] : currentLacking + nonCurrentLacking)
        texts << ItemReadText(Balance, Context.CurCorpCode, period, code);
    Text = JoinItemTexts(texts, Context);
}

void GetAssetTypeText(QString &Text, TAnalysisContext &Context)
{
    // All figures and parameters are arguments of one call, so a read that throws keeps the writer
    // from running and leaves Text as it came. The arguments are matched by position, and the
    // order in which they are read is not fixed by the language.
    WriteAssetTypeVerdict(ItemNarrativeSettings(Context), Text, BalanceValue(0, "131903", Context), BalanceValue(0, "100100", Context),
                          BalanceValue(0, "110100", Context), BalanceValue(0, "121100", Context),
                          CorpParamValue(QStringLiteral("1001"), Context), CorpParamValue(QStringLiteral("1002"), Context),
                          CorpParamValue(QStringLiteral("1003"), Context));
}

// The writer takes its figures by position, so the zeros have to hold their places; dropping one
// would shift each figure after it into the wrong role.
void GetCurrentAssetMixText(QString &Text, TAnalysisContext &Context)
{
    // The three zeros: figures this company data has no line for.
    WriteCurrentAssetMix(ItemNarrativeSettings(Context), Text, BalanceValue(0, "111001", Context), BalanceValue(0, "111002", Context),
                         BalanceValue(0, "113001", Context), BalanceValue(0, "113002", Context), BalanceValue(0, "115001", Context), 0,
                         BalanceValue(0, "116001", Context), 0, 0, BalanceValue(0, "110100", Context), BalanceValue(0, "211002", Context),
                         BalanceValue(0, "211001", Context), BalanceValue(0, "111005", Context));
}

void GetTotalAssetsChangeText(QString &Text, TAnalysisContext &Context)
{
    // The four bounds are passed on in the order in which Thresholds returns them. The pair
    // compares 100100 of period 0 with the comparison company's period 1.
    const std::array<double, 4> t = Thresholds(QStringLiteral("2036"), Context);
    WriteTotalAssetsChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context),
                           comparedPair(Balance, "100100", Context), {t[0], t[1], t[2], t[3]}, Text);
}

void GetTotalAssetsDriversText(QString &Text, TAnalysisContext &Context)
{
    DescribeBalanceTotalDrivers(QStringLiteral("100100"), QStringLiteral("资产总额"), Context, Text);
}

void GetAssetStructureVerdictText(QString &Text, TAnalysisContext &Context)
{
    const double receivables = BalanceValue(0, "113001", Context);
    // Preset to the current figure so that the failure path below needs no value of its own.
    double priorReceivables = receivables;
    try {
        priorReceivables = BalanceValue(1, "113001", Context, Context.CompareCorpCode);
    } catch (const std::exception &) {
        // An unreadable comparison period counts as unchanged receivables.
    }
    // With 80 now and 60 before, the average is 70; if the comparison read threw, both terms are
    // 80 and so is the average. The other reads of this function are outside the try block, so an
    // exception from them ends the item.
    const double averageReceivables = (receivables + priorReceivables) / 2;
    const double otherReceivables = BalanceValue(0, "113002", Context);
    const double currentAssets = BalanceValue(0, "110100", Context);
    const double totalAssets = BalanceValue(0, "100100", Context);
    const double monetary = BalanceValue(0, "111001", Context) + BalanceValue(0, "111002", Context) + BalanceValue(0, "111005", Context);
    const double loans = BalanceValue(0, "211001", Context) + BalanceValue(0, "211002", Context);
    // These two items are also among the deductions in OwnOperatingAssets.
    const double doubtful = BalanceValue(0, "146003", Context) + BalanceValue(0, "116001", Context);
    const double inventory = BalanceValue(0, "115001", Context);
    const QString income = IncomeTable(Context);
    const double operatingProfit = PeriodValue(income, 0, QStringLiteral("420100"), Context);
    const double revenue = PeriodValue(income, 0, QStringLiteral("401003"), Context);
    // The writer gets these as a plain list, so the position counts and not the number: 1016 and
    // 1012 come after 1019 on purpose of place, and sorting them would swap their roles.
    const TParam params{CorpParamValue(QStringLiteral("1017"), Context), CorpParamValue(QStringLiteral("1018"), Context),
                        CorpParamValue(QStringLiteral("1019"), Context), CorpParamValue(QStringLiteral("1016"), Context),
                        CorpParamValue(QStringLiteral("1012"), Context)};
    WriteAssetStructureVerdict(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), averageReceivables,
                               inventory, otherReceivables, operatingProfit, doubtful, currentAssets, revenue,
                               totalAssets, monetary, loans, params, Text);
    // Reached only once the writer has returned; an exception above leaves the exhibit codes as
    // they were.
    SetExhibitItemCodes({QStringLiteral("401003"), QStringLiteral("420100"), QStringLiteral("113001"),
                         QStringLiteral("113002"), QStringLiteral("110100"), QStringLiteral("100100"),
                         QStringLiteral("111001"), QStringLiteral("115001")});
}

void GetAssetToSalesRatiosText(QString &Text, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    const QString revenueCode = QStringLiteral("401003");
    const double revenue = PeriodValue(income, 0, revenueCode, Context);
    const double cost = BalanceValue(0, "131904", Context);
    // StoredFigure gives an optional, which keeps a prior revenue that could not be had apart from
    // one stored as 0.
    const std::optional<double> priorRevenue = StoredFigure([&] { return PeriodValue(income, 1, revenueCode, Context); });
    // An empty optional is not equal to 0.0, so a missing prior revenue passes this check and only
    // a stored zero ends the item. The sentences that need the figure read it again for
    // themselves.
    if (revenue == 0 || priorRevenue == 0.0 || cost == 0)
        return;
    const TParam thresholds{Thresholds(QStringLiteral("2014"), Context)[0]};
    // Each sentence on the figures it weighs: an item against the revenue of both periods, the fixed
    // assets against their cost, so that one without its figures takes no other with it.
    const auto sentence = [&](AssetToSalesItem Item, const char *Code) -> TItemText {
        // Item and Code are copied because they are parameters of the outer lambda and are gone by
        // the time this one runs. What is captured by reference lives in the enclosing function.
        return [&, Item, Code](QString &Out, TAnalysisContext &) {
            // Slots that are not filled hold NaN, not 0, so a figure that was never read cannot
            // pass for a real zero: arithmetic with it gives NaN again. The item constants index
            // these lists and must stay below 11.
            const double none = std::numeric_limits<double>::quiet_NaN();
            TParam current(11, none), previous(11, none);
            current[SalesRevenue] = revenue;
            current[SalesFixedAssetCost] = cost;
            current[Item] = BalanceValue(0, Code, Context);
            // Fixed assets are weighed against their cost in the current period, so their previous
            // list stays NaN throughout and a missing comparison period does not affect that
            // sentence.
            if (Item != SalesFixedAssets) {
                previous[Item] = BalanceValue(1, Code, Context);
                // Read directly here instead of using priorRevenue, which may be empty, so that a
                // missing figure concerns this sentence alone.
                previous[SalesRevenue] = PeriodValue(income, 1, revenueCode, Context);
            }
            Out = AssetToSalesSentence(Item, thresholds, current, previous);
        };
    };
    Text = JoinItemTexts({OpeningText(AssetToSalesOpening(Context.PeriodLabels[0])), sentence(SalesReceivables, "113001"),
                          sentence(SalesOtherReceivables, "113002"), sentence(SalesInventory, "115001"),
                          sentence(SalesFixedAssets, "131903")},
                         Context);
}

void GetAssetStructureChangeText(QString &Text, TAnalysisContext &Context)
{
    // The operating assets are the base of the verdict on the whole alone; one of 0 gives no text.
    const std::optional<double> own0 = StoredFigure([&] { return OwnOperatingAssets(0, Context); });
    const std::optional<double> own1 = StoredFigure([&] { return OwnOperatingAssets(1, Context, Context.CompareCorpCode); });
    // As with the prior revenue above, a missing figure is not equal to 0.0 and goes on; only a
    // zero that was actually formed ends the item here.
    if (own0 == 0.0 || own1 == 0.0)
        return;
    const QString income = IncomeTable(Context);
    const TParam revenue = comparedPair(income, "401003", Context);
    const double currentAssets = BalanceValue(0, "110100", Context);
    if (currentAssets == 0 || revenue[0] == 0 || revenue[1] == 0)
        return;
    const QStringList labels = ItemPeriodLabels(Context);
    const double bound = Thresholds(QStringLiteral("2014"), Context)[0];
    // Each item's sentence and the verdict on the whole on the figures they weigh; the opening stands
    // before the first item sentence stated.
    QList<TItemText> items{OpeningText(AssetStructureChangeOpening(labels))};
    int item = 0;
    // The index is taken when the lambda is created, giving 115001 the number 0, 113001 the number
    // 1, 113005 the number 2 and 113002 the number 3. The order of the codes therefore has to
    // match what AssetStructureItemChange expects for each number.
    for (const char *code : {"115001", "113001", "113005", "113002"})
        items << [&, code, which = item++](QString &Out, TAnalysisContext &) {
            Out = AssetStructureItemChange(which, comparedPair(Balance, code, Context), revenue, bound);
        };
    // The opening and the item sentences are joined as one unit, apart from the verdict on the
    // whole, which follows as a second unit.
    QList<TItemText> texts{[&](QString &Out, TAnalysisContext &C) { Out = JoinItemTexts(items, C); }};
    texts << [&](QString &Out, TAnalysisContext &) {
        // Passed on as a callable, so these reads take place only if AssetStructureOverallChange
        // asks for the returns. Each is operating profit over own operating assets: 60 on 600
        // gives 0.1. The zero check at the top keeps a formed zero out of the divisors.
        const auto returns = [&]() -> TParam {
            const TParam operatingProfit = comparedPair(income, "420100", Context);
            const double priorOwn = OwnOperatingAssets(1, Context, Context.CompareCorpCode);
            return {operatingProfit[0] / OwnOperatingAssets(0, Context), operatingProfit[1] / priorOwn};
        };
        Out = AssetStructureOverallChange(labels, comparedPair(Balance, "110100", Context), revenue, returns,
                                          [&] { return comparedPair(Balance, "113001", Context); }, bound);
    };
    Text = JoinItemTexts(texts, Context);
    // The marker step works on the finished text and so has to come after the join.
    ApplyProblemMarker(Text, ItemNarrativeSettings(Context).problemDiagnosisMode, ProblemMarkerForm::Every);
    // The early returns above skip this call, so an item without text leaves the exhibit codes as
    // they were.
    SetExhibitItemCodes({QStringLiteral("110100"), QStringLiteral("121001"), QStringLiteral("131903"),
                         QStringLiteral("115001"), QStringLiteral("113001"), QStringLiteral("111002")});
}
