/*
 * Gathers statement figures for the profitability items and hands them to the narrative writers,
 * which word the sentences. Most items work on a pair held in a TParam: index 0 is period 0 of the
 * company under analysis, index 1 is period 1 of the company PairCompany gives. Where an item has
 * two sentences with separate inputs, each reads its figures inside its own function for
 * JoinItemTexts, so one can drop out without the other. Figures come in through Context and the
 * wording leaves through Text.
 */
#include "report/items_profitability.h"

#include "narrative/change_verdicts.h"
#include "narrative/profitability.h"
#include "narrative/ratio_phrases.h"
#include "report/item_frame.h"
#include "report/items_asset_structure.h"
#include "report/items_cost.h"
#include "report/items_solvency.h"

#include <QStringList>

using namespace ratio_items;

namespace {

double PeriodExpenses(int K, const TAnalysisContext &Context)
{
    // The items are picked by the code prefix 4145 instead of a list, and no company is passed
    // along with the period.
    return PatternSum(IncomeTable(Context), K, {QStringLiteral("4145__")}, 1, Context);
}

// Item of the income table in periods 0 and 1 (period 1 of the comparison company).
TParam IncomePair(const char *Code, TAnalysisContext &Context)
{
    // The table is looked up once, so both periods come from the same income table even when they
    // belong to two companies.
    const QString income = IncomeTable(Context);
    return {PeriodValue(income, 0, QString::fromLatin1(Code), Context, PairCompany(0, Context)),
            PeriodValue(income, 1, QString::fromLatin1(Code), Context, PairCompany(1, Context))};
}

// Pairs the balance sheet the same way as IncomePair pairs the income table, so a ratio built from
// the two divides figures of one company and one period.
TParam BalancePair(const char *Code, TAnalysisContext &Context)
{
    return {PeriodValue(Balance, 0, QString::fromLatin1(Code), Context, PairCompany(0, Context)),
            PeriodValue(Balance, 1, QString::fromLatin1(Code), Context, PairCompany(1, Context))};
}

TParam AveragePair(const QString &Code, TAnalysisContext &Context)
{
    // The first argument is the last period wanted; the array is indexed by period and has eleven
    // slots, of which the pair needs two.
    const std::array<double, 11> avg = AverageBalancesTo(1, Code, Context);
    return {avg[0], avg[1]};
}

// Adds index by index. value() yields 0 for an index the list lacks, so a short list counts as
// zeros and the result has two entries: {3, 5} and {1} give {4, 5}.
TParam Sum(const TParam &A, const TParam &B)
{
    return {A.value(0) + B.value(0), A.value(1) + B.value(1)};
}

// Reduces a threshold list to its first value and pads it with zeros to four entries, so later
// thresholds of the same parameter have no effect on the writer.
TParam FirstValueOnly(const QString &ParamCode, const TAnalysisContext &Context)
{
    return {ThresholdParam(ParamCode, Context, 1).value(0), 0, 0, 0};
}

} // namespace

double AverageTotalAssetsByPriorPeriod(int K, TAnalysisContext &Context)
{
    const QString company = PairCompany(K, Context);
    const QString code = QStringLiteral("100100");
    const double end = PeriodValue(Balance, K, code, Context, company);
    // The opening balance is located by year and column, not by comparison slot, so the average
    // stays right when the comparison period is not the one just before. K indexes both lists
    // directly and must be a period they hold.
    const Str_DateAndField prior = OpeningBalancePeriod(Context.PeriodKindWord, Context.PeriodYears[size_t(K)],
                                                        Context.PeriodColumns[size_t(K)], company, Context);
    // An empty field means there is no opening period to read; it counts as 0, and the closing
    // balance then stands in for the average.
    const double begin =
        prior.Field.isEmpty() ? 0.0 : GetItemValue(Balance, prior.Date, company, code, prior.Field, Context);
    // A zero side is taken as absent and must not halve the result: end 120 and begin 80 give 100,
    // end 120 and begin 0 give 120, and two zeros give 0.
    if (end == 0)
        return begin;
    if (begin == 0)
        return end;
    return (end + begin) / 2;
}

void GetProfitabilitySummaryText(QString &Text, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    const auto in = [&](const char *code) { return PeriodValue(income, 0, QString::fromLatin1(code), Context); };
    const auto bs = [&](const char *code) { return PeriodValue(Balance, 0, QString::fromLatin1(code), Context); };
    const double operatingProfit = in("420100");
    const double revenue = in("401003");
    // Kept apart from the invested assets read further down, since the second sentence sets the
    // return of one against that of the other.
    const double ownOperatingAssets = OperatingAssetsBesideInvestments(0, Context);
    const double avgAssets = AverageBalancesTo(0, QStringLiteral("100100"), Context)[0];
    const double avgEquity = AverageBalancesTo(0, QStringLiteral("320100"), Context)[0];
    // The costs make one ratio of the first sentence alone: where they have no figure the other
    // sentence is stated; a cost total of 0 gives no text.
    const std::optional<double> costs = StoredFigure([&] { return TotalCosts(0, Context); });
    // An empty optional compares unequal to 0.0, so costs without a figure pass this test while a
    // stored total of 0 ends the item. Text is still untouched at this point.
    if (revenue == 0 || avgAssets == 0 || avgEquity == 0 || costs == 0.0 || ownOperatingAssets == 0)
        return;
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    Text = JoinItemTexts({[&](QString &Out, TAnalysisContext &) {
                              const double netProfit = in("440100"), profit = in("430100");
                              // Costs are read a second time here, inside the sentence that needs
                              // them, so that a missing figure falls to JoinItemTexts and takes
                              // away this sentence alone.
                              const double interest = InterestValue(0, Context), costTotal = TotalCosts(0, Context);
                              Out = ProfitabilityReturns(settings, Context.CurCorpName, Context.PeriodLabels[0], netProfit,
                                                         profit, operatingProfit, revenue, avgEquity, costTotal, avgAssets,
                                                         interest);
                          },
                          [&](QString &Out, TAnalysisContext &) {
                              // Investment income is needed by this sentence alone, so it is read
                              // here and not before the join.
                              const double investmentIncome = in("425001");
                              // The return on outside investments is stated on every invested asset (short-term,
                              // long-term and those due within a year), as the investment-return sentence of the
                              // same chapter states it: one figure under one name.
                              const double invested = bs("111002") + bs("121100") + bs("117001");
                              Out = ProfitabilityOfOperatingAssets(settings, operatingProfit, invested, ownOperatingAssets,
                                                                   investmentIncome);
                          }},
                         Context);
}

void GetOperatingAndInvestmentReturnText(QString &Text, TAnalysisContext &Context)
{
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    // The operating assets' return and the outside investments', each on its own figures.
    Text = JoinItemTexts(
        {[&](QString &Out, TAnalysisContext &) {
             // These reads stay inside the function so that a figure missing here leaves the
             // investment sentence standing.
             const TParam operatingProfit = IncomePair("420100", Context);
             const TParam item133001 = BalancePair("133001", Context);
             const TParam doubtful = Sum(BalancePair("116001", Context), BalancePair("146003", Context));
             const TParam assets = BalancePair("100100", Context), item132001 = BalancePair("132001", Context);
             const TParam longTerm = BalancePair("121100", Context), item111002 = BalancePair("111002", Context);
             const TParam item117001 = BalancePair("117001", Context);
             // The assets that earn no operating profit left out, as the generator leaves them out.
             TParam operatingAssets;
             // Example: total assets 1000, the bracketed items 20, 30 and 50, long-term
             // investments 100, then 40 and 10 leave 1000 - 100 - 100 - 40 - 10 = 750.
             for (int i : {0, 1})
                 operatingAssets << assets.value(i) - (item133001.value(i) + item132001.value(i) + doubtful.value(i))
                                        - longTerm.value(i) - item111002.value(i) - item117001.value(i);
             Out = OperatingAssetsReturnChange(settings, Subjects(Context), ItemPeriodLabels(Context), operatingAssets,
                                               operatingProfit, ThresholdParam(QStringLiteral("2029"), Context));
         },
         [&](QString &Out, TAnalysisContext &) {
             const TParam investmentIncome = IncomePair("425001", Context);
             // The same three items that were subtracted from the operating assets above form this
             // base, so no invested amount counts in both returns. Keep the two lists in step.
             const TParam invested =
                 Sum(Sum(BalancePair("121100", Context), BalancePair("111002", Context)), BalancePair("117001", Context));
             Out = InvestmentReturnChange(settings, ItemPeriodLabels(Context), invested, investmentIncome,
                                          ThresholdParam(QStringLiteral("2030"), Context));
         }},
        Context);
}

// Rests on the same income and the same three invested items as the second sentence of
// GetOperatingAndInvestmentReturnText, and shares threshold 2030 with it; 2044 is the extra
// threshold of this verdict.
void GetInvestmentReturnChangeText(QString &Text, TAnalysisContext &Context)
{
    const TParam income = IncomePair("425001", Context);
    const TParam invested =
        Sum(Sum(BalancePair("111002", Context), BalancePair("121100", Context)), BalancePair("117001", Context));
    WriteInvestmentReturnChange(ItemNarrativeSettings(Context), income, invested, ThresholdParam(QStringLiteral("2044"), Context),
                                ThresholdParam(QStringLiteral("2030"), Context), Text);
}

void GetInvestmentVsOperatingReturnText(QString &Text, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    const auto in = [&](const char *code) { return PeriodValue(income, 0, QString::fromLatin1(code), Context); };
    const auto bs = [&](const char *code) { return PeriodValue(Balance, 0, QString::fromLatin1(code), Context); };
    const double investmentIncome = in("425001");
    const double operatingProfit = in("420100");
    const double interest = InterestValue(0, Context);
    // Raw balances go in one by one and no return is worked out here. The arguments are a long run
    // of doubles, so the compiler will not notice two of them swapped; check the order against the
    // writer's declaration.
    WriteInvestmentVsOperatingReturn(ItemNarrativeSettings(Context), Context.PeriodKindWord, Text, investmentIncome, bs("111002"),
                                     bs("121100"), bs("117001"), operatingProfit, bs("100100"), bs("116001"), bs("133001"),
                                     bs("132001"), bs("146003"), interest, bs("211001"), bs("220100"));
}

void GetReturnOnEquityText(QString &Text, TAnalysisContext &Context)
{
    const TParam netProfit = IncomePair("440100", Context);
    // Equity enters as an average, while 100100 and 200100 enter as closing balances. Parameters
    // 2026 and 2025 are cut to their first value, 2024 goes in whole.
    WriteReturnOnEquityChange(ItemNarrativeSettings(Context), Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context),
                              netProfit, AveragePair(QStringLiteral("320100"), Context),
                              BalancePair("100100", Context), BalancePair("200100", Context),
                              FirstValueOnly(QStringLiteral("2026"), Context),
                              FirstValueOnly(QStringLiteral("2025"), Context), ThresholdParam(QStringLiteral("2024"), Context),
                              Text);
}

void GetReturnOnEquityDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam netProfit = IncomePair("440100", Context);
    const std::array<double, 11> avgEquity = AverageBalances(QStringLiteral("320100"), Context);
    const QString meaningless = QStringLiteral("年净利润和所有者权益均为负，计算和比较净资产收益率无意义！");
    // Two negatives divide to a positive: a loss of 10 on equity of -50 would read as a return of
    // 20%. The item states that the ratio is meaningless instead.
    if (netProfit[0] < 0 && avgEquity[0] < 0) {
        Text = Context.PeriodYears[0] + meaningless;
        return;
    }
    // Reached once period 0 has passed, so when both periods are doubly negative the message names
    // the year of period 0.
    if (netProfit[1] < 0 && avgEquity[1] < 0) {
        Text = Context.PeriodYears[1] + meaningless;
        return;
    }
    // The first threshold belongs to the numerator series and the second to the denominator
    // series; the names and the two lists follow the same order.
    DescribeRatioDrivers(ItemNarrativeSettings(Context), QStringLiteral("净资产收益率"), ItemPeriodLabels(Context), QStringLiteral("净利润"),
                         QStringLiteral("平均所有者权益"), netProfit, {avgEquity[0], avgEquity[1], avgEquity[2]},
                         ThresholdParam(QStringLiteral("2024"), Context), ThresholdParam(QStringLiteral("2021"), Context),
                         RatioDriverLevel, Text);
}

void GetReturnOnAssetsText(QString &Text, TAnalysisContext &Context)
{
    const TParam profit = IncomePair("430100", Context);
    // Period 1 takes its interest through PairInterest, which reads the comparison company, to
    // match the profit beside it.
    const TParam interest{InterestValue(0, Context), PairInterest(1, Context)};
    // GetReturnOnAssetsDriversText averages with the same function; change both together, or the
    // stated return and its explained causes rest on different assets.
    const TParam avgAssets{AverageTotalAssetsByPriorPeriod(0, Context), AverageTotalAssetsByPriorPeriod(1, Context)};
    WriteReturnOnAssetsChange(ItemNarrativeSettings(Context), Context.PeriodKindWord, ItemPeriodLabels(Context), profit, interest, avgAssets,
                              ThresholdParam(QStringLiteral("2031"), Context), Text);
}

void GetReturnOnAssetsDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam profit = IncomePair("430100", Context);
    // Interest is added back before the causes are sought: profit 80 and interest 20 give earnings
    // of 100. Each period adds the interest of the company its profit came from.
    const TParam ebit{profit[0] + InterestValue(0, Context), profit[1] + PairInterest(1, Context)};
    const TParam avgAssets{AverageTotalAssetsByPriorPeriod(0, Context), AverageTotalAssetsByPriorPeriod(1, Context)};
    DescribeRatioDrivers(ItemNarrativeSettings(Context), QStringLiteral("总资产报酬率"), ItemPeriodLabels(Context), QStringLiteral("息税前收益"),
                         QStringLiteral("平均总资产"), ebit, avgAssets, ThresholdParam(QStringLiteral("2032"), Context),
                         ThresholdParam(QStringLiteral("2033"), Context), RatioDriverLevel, Text);
}

void GetCostProfitRatioText(QString &Text, TAnalysisContext &Context)
{
    const TParam profit = IncomePair("430100", Context);
    const TParam costs{TotalCosts(0, Context), TotalCosts(1, Context)};
    // The expenses go in as a series of their own and are not added to the costs here.
    const TParam expenses{PeriodExpenses(0, Context), PeriodExpenses(1, Context)};
    WriteCostProfitRatioChange(ItemNarrativeSettings(Context), Context.CurCorpName, ItemPeriodLabels(Context), profit, costs, expenses,
                               ThresholdParam(QStringLiteral("2034"), Context), ThresholdParam(QStringLiteral("2035"), Context), Text);
}

void GetCostProfitRatioDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam profit = IncomePair("430100", Context);
    const TParam costs{TotalCosts(0, Context), TotalCosts(1, Context)};
    // Uses the profit and cost pairs of GetCostProfitRatioText without the separate expenses. The
    // cost total is the denominator, so it comes second in names, lists and thresholds alike.
    DescribeRatioDrivers(ItemNarrativeSettings(Context), QStringLiteral("成本费用投入经济效益"), ItemPeriodLabels(Context),
                         QStringLiteral("实现利润"), QStringLiteral("成本费用总额"), profit, costs,
                         ThresholdParam(QStringLiteral("2001"), Context), ThresholdParam(QStringLiteral("2009"), Context), RatioDriverLevel,
                         Text);
}
