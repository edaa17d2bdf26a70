/*
 * Lays the results of the factor analysis out as report tables and chart requests. Most tables set
 * the figures of the two periods side by side and hand them, with the effects, to tableOf, which
 * makes one column of each array; the two detail tables load fresh product data for each chosen
 * period instead. The factor and composition charts use the same slot arrays without the total,
 * while the trend chart plots only totals. Methods that compare two periods dereference BaseData
 * and CurrentData, so both must be set, and the effect arrays filled, before they are called.
 */
#include "factor/price_quantity_analysis.h"

#include "analysis/delphi_format.h"

#include <cmath>

namespace {

// The same array with its total slot marked "not available".
TEdata withoutTotal(TEdata Values)
{
    // Values is the function's own copy, so a member such as PriceDiffs keeps its total.
    if (!Values.isEmpty())
        Values.last() = NotAvailableValue;
    return Values;
}

// Turns share fractions into percent. An array that already holds NotAvailableValue must not pass
// through here: the scaled marker would no longer match and would print as a number.
TEdata times100(TEdata Values)
{
    for (long double &v : Values)
        v *= 100;
    return Values;
}

TEdata difference(const TEdata &A, const TEdata &B)
{
    // The total slot is subtracted like the others, so for prices it becomes the change of the
    // average price. Slots missing in B count as 0.
    TEdata out(A.size(), 0);
    for (qsizetype i = 1; i < A.size(); ++i)
        out[i] = A.at(i) - B.value(i);
    return out;
}

// Spec lists how many value columns each group header spans, with the name column left out:
// "3,2,1" puts three, two and one of six columns under three groups. A change to Columns therefore
// needs matching changes in SubHeaders and Spec.
TPriceQuantityTable tableOf(const QString &Title, const TEproj &Names, const QList<TEdata> &Columns,
                            const QStringList &GroupHeaders, const QStringList &SubHeaders, const QString &Spec)
{
    TTableDataClass cells;
    // The names go in first because the first column fixes the number of rows; value columns only
    // extend them.
    cells.AddTextColumn(Names);
    for (const TEdata &column : Columns)
        cells.AddValueColumn(column);
    return {Title, GroupHeaders, SubHeaders, cells.Table, Spec};
}

// Slots 1..P of an array.
TParam productSlots(const TEdata &Values, qsizetype Products)
{
    TParam out;
    for (qsizetype i = 1; i <= Products; ++i)
        out << Values.value(i);
    return out;
}

QStringList productNames(const TEproj &Names)
{
    // Drops slot 0 and the total: five entries give the three names from index 1. The max avoids a
    // negative length, which mid would take as "up to the end".
    return Names.mid(1, std::max<qsizetype>(0, Names.size() - 2));
}

QString rateText(long double Effect, long double Total)
{
    // The rate is a fraction, not a percentage: an effect of 20 in a total of 50 gives 0.4. The
    // tolerance also catches totals that are only rounding residue, where the quotient would be
    // meaningless.
    return std::fabs(Total) <= 1e-10 ? QStringLiteral("N/A") : FloatToStrGeneral(Effect / Total);
}

} // namespace

std::vector<std::unique_ptr<TGetData>> TEAnalyse::PeriodData(const TEproj &Labels) const
{
    // Each label costs a full load, with two queries and two formula evaluations per product. The
    // load uses the current members, so a unit or company code set later affects these figures but
    // not the data already held in BaseData and CurrentData.
    std::vector<std::unique_ptr<TGetData>> data;
    for (const QString &label : Labels)
        data.push_back(std::make_unique<TGetData>(CompanyCode, label, DetailTable, Products, QuantityFormula,
                                                  PriceFormula, UnitText, *m_context));
    return data;
}

TPriceQuantityTable TEAnalyse::TotalDetailTable() const
{
    TEproj latestFirst(Periods.rbegin(), Periods.rend());
    const auto data = PeriodData(latestFirst);
    QList<TEdata> columns;
    QStringList groups;
    QStringList subs;
    QStringList widths;
    // Each period is compared with the next older one, so the oldest serves only as a base and
    // gets no columns. Writing k + 1 < size instead of k < size - 1 matters because the unsigned
    // size would wrap around when there are no periods.
    for (size_t k = 0; k + 1 < data.size(); ++k) {
        const TEdata &now = data.at(k)->Amounts;
        const TEdata &older = data.at(k + 1)->Amounts;
        // Growth in percent: 100 to 120 gives 20. A base of 0 has no rate and prints N/A. The
        // total row gets the growth of the total amount, not a sum of the rates above it.
        columns << now << SlotArray(now.size(), [&](qsizetype i) {
            return older.value(i) == 0 ? NotAvailableValue : (now.at(i) - older.value(i)) / older.value(i) * 100;
        });
        groups << latestFirst.at(qsizetype(k));
        subs << QStringLiteral("实际数(") + UnitText + u')' << QStringLiteral("增长率(%)");
        widths << QStringLiteral("2");
    }
    return tableOf(TotalLabel + QStringLiteral("变化明细表"), ProductNames, columns, groups, subs,
                   widths.join(u','));
}

TPriceQuantityTable TEAnalyse::QuantityDetailTable() const
{
    TEproj latestFirst(Periods.rbegin(), Periods.rend());
    const auto data = PeriodData(latestFirst);
    QList<TEdata> columns;
    QStringList groups;
    QStringList subs;
    QStringList widths;
    for (size_t k = 0; k + 1 < data.size(); ++k) {
        const TEdata &now = data.at(k)->Quantities;
        // Shows the absolute change, where the amount table shows a growth rate, so a base of 0
        // needs no special case.
        columns << now << difference(now, data.at(k + 1)->Quantities);
        groups << latestFirst.at(qsizetype(k));
        // The unit of product 1 heads the whole column, whatever units the other products have.
        subs << QStringLiteral("实际数(") + FirstUnit() + u')' << QStringLiteral("差额");
        widths << QStringLiteral("2");
    }
    return tableOf(QuantityLabel + QStringLiteral("变化明细表"), ProductNames, columns, groups, subs,
                   widths.join(u','));
}

TPriceQuantityTable TEAnalyse::QuantityEffectTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    const QString quantity = QuantityItemName + u'(' + FirstUnit() + u')';
    const QString price = PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')';
    // The effect column is the quantity difference times the comparison price: 10 to 20 units at a
    // price of 6 gives 60. The price totals are blanked because the total effect is the sum of the
    // rows, not the total difference times an average price.
    return tableOf(QuantityLabel + QStringLiteral("差对") + TotalLabel + QStringLiteral("影响表"), ProductNames,
                   {c.Quantities, b.Quantities, difference(c.Quantities, b.Quantities), withoutTotal(c.Prices),
                    withoutTotal(b.Prices), QuantityEffects()},
                   {quantity, price, QString()},
                   {CurrentPeriod, BasePeriod, QStringLiteral("差额"), CurrentPeriod, BasePeriod,
                    QuantityLabel + QStringLiteral("差对") + TotalLabel + QStringLiteral("的影响(") + UnitText + u')'},
                   QStringLiteral("3,2,1"));
}

TPriceQuantityTable TEAnalyse::QuantityStructureTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    // The price totals stay visible here because the comparison period's average is what each
    // price is measured against. With prices 2 and 6, average 3 and shares moving from 0.75 and
    // 0.25 to 0.5 each, the structure effects are (2 − 3) × −0.25 = 0.25 and (6 − 3) × 0.25 =
    // 0.75, which raise the average price by 1.
    return tableOf(QuantityLabel + QStringLiteral("结构差对") + TotalLabel + QStringLiteral("影响表"), ProductNames,
                   {c.Quantities, b.Quantities, c.Prices, b.Prices, times100(c.Shares), times100(b.Shares),
                    times100(ShareDiffs), StructureEffects, StructureAmountEffects},
                   {QuantityItemName + u'(' + FirstUnit() + u')',
                    PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')', QStringLiteral("结构(%)"),
                    QStringLiteral("结构影响(") + UnitText + u')'},
                   {CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod,
                    QStringLiteral("差额"), PriceLabel, TotalLabel},
                   QStringLiteral("2,2,3,2"));
}

TPriceQuantityTable TEAnalyse::PriceDetailTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    // In the total row the price columns hold the two average prices and the last column their
    // difference, so that change includes shifts in the mix as well as in the prices.
    return tableOf(PriceLabel + QStringLiteral("变化明细表"), ProductNames,
                   {c.Quantities, b.Quantities, times100(c.Shares), times100(b.Shares), c.Prices, b.Prices,
                    PriceDiffs},
                   {QuantityItemName + u'(' + FirstUnit() + u')', QStringLiteral("结构(%)"),
                    PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')'},
                   {CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod,
                    QStringLiteral("差额")},
                   QStringLiteral("2,2,3"));
}

TPriceQuantityTable TEAnalyse::PriceEffectTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    // The effect weighs the price change with the analysis period's quantity: 2 to 2.5 at 20 units
    // gives 10. Weighing with the comparison quantity would break the identity that
    // FactorSummaryTable relies on.
    return tableOf(PriceItemName + QStringLiteral("变化对") + TotalLabel + QStringLiteral("影响表"), ProductNames,
                   {c.Quantities, b.Quantities, withoutTotal(c.Prices), withoutTotal(b.Prices),
                    withoutTotal(PriceDiffs), ProductPriceEffects()},
                   {QuantityItemName + u'(' + FirstUnit() + u')',
                    PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')',
                    PriceItemName + QStringLiteral("影响") + TotalLabel + u'(' + UnitText + u')'},
                   {CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod, QStringLiteral("差额"), QString()},
                   QStringLiteral("2,3,1"));
}

TPriceQuantityTable TEAnalyse::PriceStructureTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    // PriceEffects is in money per quantity unit and PriceAmountEffects in money, hence the
    // different units in the last two sub-headers. A price rise of 0.5 at a share of 0.5 adds 0.25
    // to the average price.
    return tableOf(PriceItemName + QStringLiteral("结构差对") + TotalLabel + QStringLiteral("影响表"), ProductNames,
                   {c.Quantities, b.Quantities, times100(c.Shares), times100(b.Shares), withoutTotal(c.Prices),
                    withoutTotal(b.Prices), withoutTotal(PriceDiffs), PriceEffects, PriceAmountEffects},
                   {QuantityItemName + u'(' + FirstUnit() + u')', QStringLiteral("结构(%)"),
                    PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')',
                    PriceItemName + QStringLiteral("影响")},
                   {CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod,
                    QStringLiteral("差额"), PriceLabel + u'(' + UnitText + u'/' + FirstUnit() + u')',
                    TotalLabel + u'(' + UnitText + u')'},
                   QStringLiteral("2,2,3,2"));
}

TPriceQuantityTable TEAnalyse::StructureOnPriceTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    // The columns are those of QuantityStructureTable without the final amount effect, so a change
    // to the shared ones usually belongs in both.
    return tableOf(QuantityLabel + QStringLiteral("结构的变化对") + PriceLabel + QStringLiteral("的影响表"),
                   ProductNames,
                   {c.Quantities, b.Quantities, c.Prices, b.Prices, times100(c.Shares), times100(b.Shares),
                    times100(ShareDiffs), StructureEffects},
                   {QuantityItemName + u'(' + FirstUnit() + u')',
                    PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')', QStringLiteral("结构(%)"),
                    QStringLiteral("对") + PriceLabel + QStringLiteral("的影响(") + UnitText + u'/' + FirstUnit()
                        + u')'},
                   {CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod,
                    QStringLiteral("差额"), QString()},
                   QStringLiteral("2,2,3,1"));
}

TPriceQuantityTable TEAnalyse::ItemOnPriceTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    // The shares follow the prices here, unlike in PriceStructureTable, so the headers and the
    // group widths "2,3,2,1" are ordered to match.
    return tableOf(PriceItemName + QStringLiteral("对") + PriceLabel + QStringLiteral("影响表"), ProductNames,
                   {c.Quantities, b.Quantities, withoutTotal(c.Prices), withoutTotal(b.Prices),
                    withoutTotal(PriceDiffs), times100(c.Shares), times100(b.Shares), PriceEffects},
                   {QuantityItemName + u'(' + FirstUnit() + u')',
                    PriceItemName + u'(' + UnitText + u'/' + FirstUnit() + u')', QStringLiteral("结构(%)"),
                    PriceItemName + QStringLiteral("对") + PriceLabel + QStringLiteral("的影响")},
                   {CurrentPeriod, BasePeriod, CurrentPeriod, BasePeriod, QStringLiteral("差额"), CurrentPeriod,
                    BasePeriod, QString()},
                   QStringLiteral("2,3,2,1"));
}

TPriceQuantityTable TEAnalyse::FactorSummaryTable() const
{
    const TGetData &c = *CurrentData;
    const TGetData &b = *BaseData;
    const TEdata quantityEffects = QuantityEffects();
    const TEdata priceEffects = ProductPriceEffects();
    // The two sums together equal the change of the total amount. From 30 and 10 units at 2 and 6
    // (120) to 20 and 20 units at 2.5 and 6 (170), quantity gives −20 + 60 = 40 and price 10 + 0 =
    // 10, together 50.
    const long double total = quantityEffects.value(Last()) + priceEffects.value(Last());
    const auto row = [&](const QString &Name, long double Now, long double Before, long double Effect) {
        return QStringList{Name,
                           FloatToStrGeneral(Now),
                           FloatToStrGeneral(Before),
                           FloatToStrGeneral(Now - Before),
                           FloatToStrGeneral(Effect),
                           rateText(Effect, total)};
    };
    // The cells are built directly, since each product takes two rows, quantity then price, and
    // the one-row-per-slot layout of TTableDataClass does not fit.
    TtableData cells;
    for (qsizetype i = 1; i < Last(); ++i) {
        cells << row(ProductNames.value(i) + QuantityItemName, c.Quantities.value(i), b.Quantities.value(i),
                     quantityEffects.at(i));
        cells << row(ProductNames.value(i) + PriceItemName, c.Prices.value(i), b.Prices.value(i), priceEffects.at(i));
    }
    // The closing row compares amounts, and its rate is 1 unless the total effect is practically
    // 0, which gives N/A.
    cells << row(QStringLiteral("合计"), c.Amounts.value(Last()), b.Amounts.value(Last()), total);
    return {TotalLabel + QStringLiteral("影响因素分析表"),
            QStringList(6, QString()),
            {CurrentPeriod, BasePeriod, QStringLiteral("变化额"), QStringLiteral("影响额"), QStringLiteral("影响率")},
            cells,
            QStringLiteral("1,1,1,1,1")};
}

TChartRequest TEAnalyse::QuantityEffectChart() const
{
    return BuildFactorChart(QuantityLabel + QStringLiteral("差对") + TotalLabel + QStringLiteral("影响图"),
                            ProductNames, QuantityLabel + QStringLiteral("差"),
                            TotalItemName + u'(' + UnitText + u')',
                            difference(CurrentData->Quantities, BaseData->Quantities), QuantityEffects(), 2);
}

TChartRequest TEAnalyse::PriceEffectChart() const
{
    return BuildFactorChart(PriceItemName + QStringLiteral("变化对") + TotalLabel + QStringLiteral("影响图"),
                            ProductNames, PriceItemName + QStringLiteral("差"), TotalLabel + u'(' + UnitText + u')',
                            difference(CurrentData->Prices, BaseData->Prices), ProductPriceEffects(), 2);
}

TChartRequest TEAnalyse::QuantityStructureChart() const
{
    // The share differences are scaled to percent to match the series name; the amount effects
    // stay in money.
    return BuildFactorChart(QuantityLabel + QStringLiteral("结构差对") + TotalLabel + QStringLiteral("影响图"),
                            ProductNames, QuantityLabel + QStringLiteral("结构差(%)"),
                            TotalLabel + u'(' + UnitText + u')', times100(ShareDiffs), StructureAmountEffects, 2);
}

TChartRequest BuildFactorChart(const QString &Title, const TEproj &Names, const QString &Series0Name,
                               const QString &Series1Name, const TEdata &Values0, const TEdata &Values1, int Kind)
{
    // The count comes from Names, so both series have one value per label; slots missing in a
    // value array are drawn as 0.
    const qsizetype products = std::max<qsizetype>(0, Names.size() - 2);
    TChartRequest chart;
    chart.Labels = productNames(Names);
    chart.Data << productSlots(Values0, products) << productSlots(Values1, products);
    chart.SeriesNames << Series0Name << Series1Name;
    chart.Title = Title;
    // Translates the caller's Kind into the chart request's own codes: 1 becomes the line chart 0,
    // anything else the two-axis bars 6.
    chart.Kind = Kind == 1 ? 0 : 6;
    return chart;
}

TChartRequest BuildTrendChart(TTrendFigure Figure, const QString &Title, const QString &SeriesName,
                              const QString &CompanyCode, const QString &UnitText, const TEproj &Periods,
                              const QStringList &Products, const QString &PriceFormula,
                              const QString &QuantityFormula, const QString &DetailTable, TAnalysisContext &Context)
{
    TChartRequest chart;
    TParam series;
    for (const QString &label : Periods) {
        // TGetData takes the quantity formula before the price formula, the reverse of this
        // function's parameters. Both are strings, so a mix-up would still compile.
        const TGetData data(CompanyCode, label, DetailTable, Products, QuantityFormula, PriceFormula, UnitText,
                            Context);
        const TEdata &values = Figure == TTrendFigure::Amount     ? data.Amounts
                               : Figure == TTrendFigure::Quantity ? data.Quantities
                                                                  : data.Prices;
        chart.Labels << label;
        // The last slot is the sum for amounts and quantities but the share-weighted average for
        // prices.
        series << values.value(values.size() - 1);
    }
    chart.Data << series;
    chart.SeriesNames << SeriesName;
    chart.Title = Title;
    chart.Kind = 0;
    return chart;
}

TChartRequest DrawAmountCompositionChart(const QString &Title, const TEproj &Names, const QString &SeriesName,
                                         const TEdata &Values)
{
    TChartRequest chart;
    chart.Labels = productNames(Names);
    // Leaving out the total matters in a pie: being the sum of the other slices, it would take up
    // half of the circle.
    chart.Data << productSlots(Values, chart.Labels.size());
    chart.SeriesNames << SeriesName;
    chart.Title = Title;
    chart.Kind = 5;
    return chart;
}
