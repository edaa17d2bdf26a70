/*
 * Turns stored budget and balance-sheet figures into chart requests and pictures. A statement
 * chart names its codes, a TYs reads their figures, ChartFigure brings these to the display unit,
 * and a request function pairs them with labels before DrawRequestedChart makes the image. Values,
 * labels and presence flags are matched by position alone, so their order has to agree across the
 * functions here. In the budget bar charts an absent figure first holds its place as 0 and is then
 * cut out of the finished request. Titles start with PeriodLabels[0], so the context needs a
 * period label first.
 */
#include "budget/budget_charts.h"

#include "analysis/number_format.h"
#include "budget/budget_values.h"

#include <cstdio>
#include <functional>

namespace {

// One series, whose value i belongs to Labels[i]; callers must pass both in the same order. Kind 1
// gives bars, where CompositionChartRequest uses 5 for a pie.
TChartRequest barRequest(const TParam &Data, const QString &Title, const QStringList &Labels)
{
    TChartRequest r;
    r.Title = Title;
    r.Data = {Data};
    r.Kind = 1;
    r.SeriesNames = {QStringLiteral("aaa")};
    r.Labels = Labels;
    r.CylinderBars = true;
    r.ShowPointers = true;
    return r;
}


QString chartTitle(const char *Name, const TAnalysisContext &Context)
{
    return Context.PeriodLabels[0] + QString::fromUtf8(Name);
}

// The bars of the figures that are there; no chart at all where none is.
QImage drawPresentBars(const TChartRequest &Request, const QList<bool> &Present)
{
    // Labels and figures are cut together, so an empty label list means that no figure was
    // present.
    const TChartRequest shown = LeaveOutAbsentBars(Request, Present);
    return shown.Labels.isEmpty() ? QImage() : DrawRequestedChart(shown);
}

QImage balanceChart(const QString &Title, const QString &Code, TAnalysisContext &Context)
{
    // The flags, the values and the labels of BalanceBudgetChartRequest share one order: closing,
    // opening, budget.
    TYs ys = AnalysisPeriodYs(Code, false, Context);
    // A figure not there is not read: its bar is left out.
    const QList<bool> present{ys.HasFigure(BudgetValueKind::Actual), ys.HasFigure(BudgetValueKind::LastYearAnnual),
                              ys.HasFigure(BudgetValueKind::Budget)};
    // The 0.0 holds the place of an absent figure until its bar is removed. Without a budget,
    // {120, 100, 0.0} with flags {true, true, false} ends as two bars, 120 and 100.
    const TParam values{present[0] ? ChartFigure(ys.GetActual(), Context) : 0.0,
                        present[1] ? ChartFigure(ys.GetPriorYearValue(), Context) : 0.0,
                        present[2] ? ChartFigure(ys.GetBudgetValue(), Context) : 0.0};
    return drawPresentBars(BalanceBudgetChartRequest(values, Title), present);
}

// Which of the six figures ProfitBudgetFigures sums are there: a sum only where every code has its
// figure (a total whose items are not all budgeted has no budget).
QList<bool> profitFiguresPresent(const QStringList &Codes, TAnalysisContext &Context)
{
    using K = BudgetValueKind;
    // Same order as the reads in ProfitBudgetFigures and the six labels of
    // ProfitBudgetChartRequest; a change in one place has to be made in all three.
    const K kinds[] = {K::Actual, K::Budget, K::LastYear, K::Cumulative, K::LastYearCumulative, K::AnnualBudget};
    QList<bool> present(6, true);
    // One reader serves all codes and is moved on by SetCode. An empty code list starts it on an
    // empty code and leaves all six flags true.
    TYs ys = AnalysisPeriodYs(Codes.value(0), false, Context);
    for (const QString &code : Codes) {
        ys.SetCode(code);
        // Once a code lacks a kind, its flag stays false and that kind is not asked for again on
        // later codes.
        for (int i = 0; i < 6; ++i)
            present[i] = present[i] && ys.HasFigure(kinds[i]);
    }
    return present;
}

// Both calls must get the same Codes: the sums that ProfitBudgetFigures leaves at 0 for want of a
// figure are then exactly the bars removed here.
QImage profitChart(const char *Name, const QStringList &Codes, const QList<int> &Signs, TAnalysisContext &Context)
{
    return drawPresentBars(
        ProfitBudgetChartRequest(ProfitBudgetFigures(Codes, Signs, Context), chartTitle(Name, Context)),
        profitFiguresPresent(Codes, Context));
}

QImage oneItemProfitChart(const char *Name, const char *Code, TAnalysisContext &Context)
{
    return profitChart(Name, {QLatin1String(Code)}, {1}, Context);
}

const QStringList CurrentLiabilityPatterns{"211___", "212___", "213___", "214___"};
// Begins with the four patterns of CurrentLiabilityPatterns, so a change to those belongs in both
// lists.
const QStringList LiabilityPatterns{"211___", "212___", "213___", "214___", "221___",
                                    "222___", "223___", "228___", "231___"};

} // namespace

// The unit conversion comes before the rounding, so the two decimals are those of the displayed
// unit: a converted value of 123.4567 is plotted as 123.46.
double ChartFigure(long double Value, const TAnalysisContext &Context)
{
    return RoundedToCents(ToDisplayUnit(double(Value), Context.Numbers()));
}

// Rounds the stored binary value, not its decimal spelling: 2.675 is held slightly below that
// number and gives 2.67. The buffer has room for a sign, 59 digits before the point and the two
// decimals.
double RoundedToCents(double Value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", Value);
    return QString::fromLatin1(text).toDouble();
}

double RoundedWithNumberFormat(double Value, const TAnalysisContext &Context)
{
    const QByteArray format = Context.NumberFormat.isEmpty() ? QByteArrayLiteral("%.2f") : Context.NumberFormat.toLatin1();
    return QString::asprintf(format.constData(), Value).trimmed().toDouble();
}

TChartRequest CompositionChartRequest(const TParam &Data, const QString &Title, const QStringList &Labels)
{
    TChartRequest r;
    r.Title = Title;
    r.Data = {Data};
    r.Kind = 5;
    r.SeriesNames = {QStringLiteral("aaa")};
    r.Labels = Labels;
    return r;
}

TChartRequest BalanceBudgetChartRequest(const TParam &Data, const QString &Title)
{
    return barRequest(Data, Title, {QStringLiteral("期末数"), QStringLiteral("期初数"), QStringLiteral("预算数")});
}

// The number of values chooses the labels: exactly six add the running totals and the annual
// budget, any other size gets the first three. ItemActualChart passes one value and trims the
// labels itself.
TChartRequest ProfitBudgetChartRequest(const TParam &Data, const QString &Title)
{
    QStringList labels{QStringLiteral("本期实际"), QStringLiteral("本期预算"), QStringLiteral("上年同期")};
    if (Data.size() == 6)
        labels << QStringLiteral("本期累计") << QStringLiteral("上年同期累计") << QStringLiteral("年预算");
    return barRequest(Data, Title, labels);
}

TChartRequest CumulativeBudgetChartRequest(const TParam &Data, const QString &Title)
{
    return barRequest(Data, Title,
                      {QStringLiteral("本期累计"), QStringLiteral("上年同期累计"), QStringLiteral("年预算"),
                       QStringLiteral("累计预算")});
}

// Works on its own copy of the request, and on the first series alone, which is all that the bar
// requests here carry.
TChartRequest LeaveOutAbsentBars(TChartRequest Request, const QList<bool> &Present)
{
    TParam data;
    QStringList labels;
    for (qsizetype i = 0; i < Request.Labels.size(); ++i) {
        // A Present list shorter than the labels keeps the remaining bars: {true, false} against
        // three labels drops just the second.
        if (!Present.value(i, true))
            continue;
        data << Request.Data[0].value(i);
        labels << Request.Labels[i];
    }
    Request.Data[0] = data;
    Request.Labels = labels;
    return Request;
}

QImage ShowCompositionChart(const TParam &Data, const QString &Title, const QStringList &Labels)
{
    return DrawRequestedChart(CompositionChartRequest(Data, Title, Labels));
}

QImage ShowBalanceBudgetChart(const TParam &Data, const QString &Title)
{
    return DrawRequestedChart(BalanceBudgetChartRequest(Data, Title));
}

QImage ShowProfitBudgetChart(const TParam &Data, const QString &Title)
{
    return DrawRequestedChart(ProfitBudgetChartRequest(Data, Title));
}

QImage ShowCumulativeBudgetChart(const TParam &Data, const QString &Title)
{
    return DrawRequestedChart(CumulativeBudgetChartRequest(Data, Title));
}

TChartRequest GroupCompositionRequest(const QString &ChartName, const QStringList &Patterns, const QString &TotalCode,
                                      TAnalysisContext &Context)
{
    const TGetChildItem items = RankGroupAgainstYearStart(Patterns, Context);
    // An item whose line holds no number has no slice.
    int named = 0;
    // A copy is ranked, so that slots can be marked empty while FirstValues stays as read for the
    // slices below.
    std::vector<double> current(items.FirstValues.begin(), items.FirstValues.end());
    for (int i = 0; i < TGetChildItem::Slots; ++i) {
        if (!items.HasFirstValues[size_t(i)])
            current[size_t(i)] = EmptySlot;
        // Counts the slots with both a name and a figure. This caps the number of slices asked
        // for: eight such items give five, three give three.
        named += items.Names[size_t(i)].isEmpty() || !items.HasFirstValues[size_t(i)] ? 0 : 1;
    }
    const int j = std::min(named, 5);
    TParam values;
    QStringList labels;
    double sum = 0;
    // The ranking uses the unconverted values, while sum adds the rounded figures as plotted. The
    // rest is taken from that sum and so absorbs the rounding of the slices.
    for (const int slot : PickLargest(current, j, false)) {
        const double v = ChartFigure(items.FirstValues[size_t(slot)], Context);
        labels << items.Names[size_t(slot)];
        values << v;
        sum += v;
    }
    // The rest of the total would take an item without a figure: no slice of it then.
    bool complete = true;
    // Looks at all counted items, not just the five picked: a missing figure among the smaller
    // ones also makes the rest unreliable.
    for (int i = 0; i < items.Count; ++i)
        complete = complete && items.HasFirstValues[size_t(i)];
    // With fewer than five slices each usable item already has its own, so no rest is worked out.
    if (j == 5 && complete) {
        TYs ys = AnalysisPeriodYs(TotalCode, false, Context);
        // A total of 100.00 with slices of 30.33, 20.22, 15.15, 10.10 and 9.20, together 85.00,
        // leaves 15.00 for the last slice.
        const double rest = ToDisplayUnit(double(ys.GetActual()), Context.Numbers()) - sum;
        if (rest != 0) {
            labels << QStringLiteral("其它");
            values << RoundedToCents(rest);
        } else {
            // An unnamed slice of 0 stands in for the rest, so both lists have six entries in
            // either branch.
            labels << QString();
            values << 0;
        }
    }
    return CompositionChartRequest(values, Context.PeriodLabels[0] + ChartName, labels);
}

TParam ProfitBudgetFigures(const QStringList &Codes, const QList<int> &Signs, TAnalysisContext &Context)
{
    // A sum some item lacks the figure of is not read (its bar is left out): 0.
    const QList<bool> present = profitFiguresPresent(Codes, Context);
    // Items are summed unrounded and converted once at the end: two items worth 0.004 each in the
    // display unit give 0.01, where rounding each first would give 0.
    long double sums[6] = {};
    TYs ys = AnalysisPeriodYs(Codes.value(0), false, Context);
    for (int i = 0; i < Codes.size(); ++i) {
        ys.SetCode(Codes[i]);
        const int sign = Signs.value(i, 1);
        // The reads are deferred so that a kind marked absent is not fetched at all. They refer to
        // ys itself and are called within the same pass, so they see the code just set.
        const std::function<long double()> reads[6] = {
            [&] { return ys.GetActual(); },     [&] { return ys.GetBudgetValue(); },
            [&] { return ys.GetLastYearActual(); }, [&] { return ys.GetCumulative(); },
            [&] { return ys.GetLastYearCumulative(); }, [&] { return ys.GetAnnualBudget(); }};
        for (int k = 0; k < 6; ++k)
            if (present[k])
                sums[k] += sign * reads[k]();
    }
    TParam out;
    // Six values go out even when some are absent, which makes ProfitBudgetChartRequest choose its
    // six labels.
    for (long double v : sums)
        out << ChartFigure(v, Context);
    return out;
}

QImage OwnersEquityChart(TAnalysisContext &Context)
{
    TYs ys = AnalysisPeriodYs(QStringLiteral("320100"), false, Context);
    // The opening figure comes first here, the reverse of balanceChart, and the labels follow that
    // order.
    TChartRequest r = barRequest({ChartFigure(ys.GetPriorYearValue(), Context), ChartFigure(ys.GetActual(), Context)},
                                 chartTitle("所有者权益增减变化图", Context),
                                 {QStringLiteral("年初数"), QStringLiteral("期末数")});
    return DrawRequestedChart(r);
}

QImage CurrentAssetsCompositionChart(TAnalysisContext &Context)
{
    return DrawRequestedChart(
        GroupCompositionRequest(QStringLiteral("流动资产构成图"), {QStringLiteral("11_0__")}, QStringLiteral("110100"), Context));
}

QImage AssetsCompositionChart(TAnalysisContext &Context)
{
    TYs ys = AnalysisPeriodYs(QStringLiteral("110100"), false, Context);
    TParam values;
    // The third entry is 100100 less the two codes before it, so the last slice is the remainder:
    // 1000 in all with 600 and 300 leaves 100. Changing either of the first two codes means
    // changing this expression too.
    for (const char *code : {"110100", "131903", "100100-110100-131903"}) {
        ys.SetCode(QLatin1String(code));
        values << ChartFigure(ys.GetActual(), Context);
    }
    return ShowCompositionChart(values, chartTitle("资产构成图", Context),
                                {QStringLiteral("流动资产"), QStringLiteral("固定资产"), QStringLiteral("其它")});
}

QImage CurrentLiabilitiesCompositionChart(TAnalysisContext &Context)
{
    return DrawRequestedChart(
        GroupCompositionRequest(QStringLiteral("流动负债构成图"), CurrentLiabilityPatterns, QStringLiteral("210100"), Context));
}

// 200100 has to be the total of the items that LiabilityPatterns selects, because the rest slice
// is that total less the five largest.
QImage DebtStructureChart(TAnalysisContext &Context)
{
    return DrawRequestedChart(
        GroupCompositionRequest(QStringLiteral("债务结构图"), LiabilityPatterns, QStringLiteral("200100"), Context));
}

QImage InventoryChart(TAnalysisContext &Context)
{
    return balanceChart(chartTitle("存货对比图", Context), QStringLiteral("115001"), Context);
}

QImage OtherReceivablesChart(TAnalysisContext &Context)
{
    return balanceChart(chartTitle("其他应收款对比图", Context), QStringLiteral("113002"), Context);
}

QImage BalanceItemChart(const QString &TitleSuffix, const QString &Code, TAnalysisContext &Context)
{
    return balanceChart(Context.PeriodLabels[0] + TitleSuffix, Code, Context);
}

QImage OtherBusinessProfitChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("其他业务利润对比图", "412001", Context);
}

QImage NetProfitChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("净利润对比图", "440100", Context);
}

QImage RealisedProfitChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("实现利润对比图", "430100", Context);
}

QImage OperatingProfitChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("营业利润对比图", "420100", Context);
}

// The second code is subtracted: 500 and 320 plot as 180. A bar appears where both codes have the
// figure, so a budget for one of them alone shows none.
QImage GrossProfitChart(TAnalysisContext &Context)
{
    return profitChart("毛利对比图", {QStringLiteral("401003"), QStringLiteral("401504")}, {1, -1}, Context);
}

// 401003 here and 401504 in OperatingCostChart are the two codes that GrossProfitChart nets, so
// the three charts should stay in step.
QImage SalesRevenueChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("销售收入对比图", "401003", Context);
}

// The codes come from CostTotalItems, all added. One item without a budget removes the budget bar
// of the whole total, as a partial sum would understate it.
QImage TotalCostChart(TAnalysisContext &Context)
{
    QStringList codes;
    for (const TBudgetItem &item : CostTotalItems())
        codes << item.Code;
    return profitChart("成本费用总额对比图", codes, QList<int>(codes.size(), 1), Context);
}

QImage OperatingCostChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("营业成本对比图", "401504", Context);
}

QImage BusinessTaxChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("营业税金及附加对比图", "401505", Context);
}

QImage SellingExpensesChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("销售费用对比图", "414506", Context);
}

QImage AdministrativeExpensesChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("管理费用对比图", "414502", Context);
}

QImage FinancialExpensesChart(TAnalysisContext &Context)
{
    return oneItemProfitChart("财务费用对比图", "414593", Context);
}
