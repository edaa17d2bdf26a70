/*
 * Turns an evaluated factor table, whose cells are text, into what a reader sees: formatted
 * tables, chart images and a Word table. The input rows are the factors, with the object's own row
 * last; cells are parsed back to numbers, scaled by their unit sign and formatted again, so the
 * resulting tables are for display and not for further computing. The operator column gives a
 * factor its direction in subtotals and additive bars. The ratio table and chart also write to the
 * caller's context. The table builders return their headers as the first row, which is the form
 * the Word output expects.
 */
#include "factor/factor_exhibits.h"

#include "exhibits/chart_request.h"
#include "factor/analysis_objects.h"
#include "factor/factor_formats.h"
#include "factor/ratio_scaling.h"
#include "output/word_writer.h"

#include <algorithm>

using factor_format::Amount;
using factor_format::Number;

namespace {

// A missing column, an empty cell or text that is no number counts as 0, so a short row yields
// zeros instead of an error.
long double cellNumber(const QStringList &Row, int Column)
{
    long double v = 0;
    return TryStrToFloatDelphi(Row.value(Column), v) ? v : 0;
}

// A value shown by its unit sign: money in the money unit, a percentage × 100, else as it is.
QString bySign(long double Value, const QString &Sign, const NumberSettings &Numbers)
{
    if (IsMoneySign(Sign))
        return Amount(Value, Numbers);
    if (IsPercentSign(Sign))
        return Number(Value * 100, Numbers);
    return Number(Value, Numbers);
}

QString changeRate(long double Change, long double Compare, const NumberSettings &Numbers)
{
    // The result is a fraction of the comparison value: 120 against 100 passes 0.2 to the
    // formatter. A comparison value of zero has no rate and is not divided by.
    return Compare == 0 ? QStringLiteral("N/A") : Number(Change / Compare, Numbers);
}

// Display-unit factor of a chart series by its unit sign.
long double chartScale(const QString &Sign, const TAnalysisContext &Context)
{
    if (IsMoneySign(Sign))
        return TAnalysisContext::MoneyUnitFactorOf(Context.MoneyUnitLabel()).value_or(0);
    if (IsPercentSign(Sign))
        return 100;
    return 1;
}

// The factor with the sign it has in the formula.
long double signedValue(const QStringList &Row, int Column, int PeriodCount)
{
    const long double v = cellNumber(Row, Column);
    // Only an exact minus in the operator column flips the value; an empty cell or other operator
    // leaves it as stored.
    return Row.value(FactorOperatorColumn(PeriodCount)) == u"-" ? -v : v;
}

} // namespace

// Rows come out as increases, unchanged factors and decreases, each non-empty group followed by
// its subtotal, then the grand total. A factor's row shows its values as stored, while the sums
// take them with their formula sign: a subtracted factor going from 80 to 100 prints a change of
// 20 but moves its subtotal by -20.
Tbiao AdditiveFactorTable(const Tbiao &Table, const TFactorSplit &Split, int PeriodCount,
                          const TAnalysisContext &Context)
{
    const NumberSettings numbers = Context.Numbers();
    const int n = PeriodCount;
    const QString objectSign = Table.isEmpty() ? QString() : Table.last().value(1);

    // Descending change within each group.
    const auto byChange = [n](Tbiao Rows) {
        // Sorts by the factor's own change, without its formula sign. The sort is stable, so equal
        // changes keep the order in which the split lists were joined.
        std::stable_sort(Rows.begin(), Rows.end(), [n](const QStringList &a, const QStringList &b) {
            return cellNumber(a, FactorChangeColumn(n)) > cellNumber(b, FactorChangeColumn(n));
        });
        return Rows;
    };
    const Tbiao increase = byChange(Split.RaisedUp + Split.RaisedDown);
    const Tbiao decrease = byChange(Split.LoweredDown + Split.LoweredUp);
    QStringList grouped;
    for (const QStringList &row : increase + decrease)
        grouped << row.value(0);
    Tbiao unchanged;
    // The last row is the object itself and must stay out, or the total would count it beside its
    // own factors.
    for (int r = 0; r + 1 < Table.size(); ++r)
        if (!grouped.contains(Table.at(r).value(0)))
            unchanged << Table.at(r);

    Tbiao out{{QStringLiteral("项目"), QStringLiteral("分析期实际数"), QStringLiteral("比较期实际数"),
               QStringLiteral("变化额"), QStringLiteral("变化率")}};
    long double total0 = 0;
    long double total1 = 0;
    const auto sumRow = [&](const QString &Name, long double S0, long double S1) {
        // Sums are in the object's unit, and their rate is worked out from the summed values, not
        // from the rates of the rows.
        out << QStringList{Name, bySign(S0, objectSign, numbers), bySign(S1, objectSign, numbers),
                           bySign(S0 - S1, objectSign, numbers), changeRate(S0 - S1, S1, numbers)};
    };
    const auto group = [&](const Tbiao &Rows, const QString &SubtotalName) {
        if (Rows.isEmpty())
            return;
        long double s0 = 0;
        long double s1 = 0;
        for (const QStringList &row : Rows) {
            const QString sign = row.value(1);
            const long double v0 = cellNumber(row, FactorValueColumn(0));
            const long double v1 = cellNumber(row, FactorValueColumn(1));
            const long double change = cellNumber(row, FactorChangeColumn(n));
            out << QStringList{row.value(0), bySign(v0, sign, numbers), bySign(v1, sign, numbers),
                               bySign(change, sign, numbers), changeRate(change, v1, numbers)};
            // These sums use the parsed values, not the formatted texts above, so display rounding
            // does not add up in the subtotals.
            s0 += signedValue(row, FactorValueColumn(0), n);
            s1 += signedValue(row, FactorValueColumn(1), n);
        }
        sumRow(SubtotalName, s0, s1);
        total0 += s0;
        total1 += s1;
    };
    group(increase, QStringLiteral("增加项小计"));
    group(unchanged, QStringLiteral("不变项小计"));
    group(decrease, QStringLiteral("减少项小计"));
    sumRow(QStringLiteral("合计"), total0, total1);
    return out;
}

// Lists each factor with its influence on the object, then the object's row. An empty table gives
// the headers alone.
Tbiao MultiplicativeFactorTable(const Tbiao &Table, int PeriodCount, const TAnalysisContext &Context)
{
    const NumberSettings numbers = Context.Numbers();
    Tbiao out{{QStringLiteral("项目"), QStringLiteral("分析期实际数"), QStringLiteral("比较期实际数"),
               QStringLiteral("变化额"), QStringLiteral("影响额")}};
    if (Table.isEmpty())
        return out;
    const QStringList &object = Table.last();
    const bool moneyObject = IsMoneySign(object.value(1));
    const long double base = cellNumber(object, FactorValueColumn(1));
    for (int r = 0; r + 1 < Table.size(); ++r) {
        const QStringList &row = Table.at(r);
        const QString sign = row.value(1);
        const long double v0 = cellNumber(row, FactorValueColumn(0));
        const long double v1 = cellNumber(row, FactorValueColumn(1));
        const long double change = cellNumber(row, FactorChangeColumn(PeriodCount));
        // The effect cell holds the object recomputed with this one factor at its newer value, so
        // the comparison value must be taken off. For 10 × 20 = 200 with the first factor at 12,
        // the effect is 240 and the influence 40.
        const long double influence = cellNumber(row, FactorEffectColumn(PeriodCount)) - base;
        QString influenceText;
        // The influence is an amount of the object, so a money object puts it in the money unit
        // even when the factor is a percentage.
        if (IsMoneySign(sign) || moneyObject)
            influenceText = Amount(influence, numbers);
        else if (IsPercentSign(sign))
            influenceText = Number(influence * 100, numbers);
        else
            influenceText = Number(influence, numbers);
        // bySign multiplies a percentage by 100 without adding the sign itself, so the name
        // carries it.
        const QString name = IsPercentSign(sign) ? row.value(0) + sign : row.value(0);
        out << QStringList{name, bySign(v0, sign, numbers), bySign(v1, sign, numbers), bySign(change, sign, numbers),
                           influenceText};
    }
    const QString objectSign = object.value(1);
    // The object gets dashes for its influence, since separate influences need not add up to its
    // change: from 10 × 20 to 12 × 25 they are 40 and 50, while the object moves by 100.
    out << QStringList{object.value(0), bySign(cellNumber(object, FactorValueColumn(0)), objectSign, numbers),
                       bySign(cellNumber(object, FactorValueColumn(1)), objectSign, numbers),
                       bySign(cellNumber(object, FactorChangeColumn(PeriodCount)), objectSign, numbers),
                       QStringLiteral("------------")};
    return out;
}

Tbiao RatioFactorTable(const Tbiao &Table, const QString &TypeCode, TAnalysisContext &Context)
{
    const NumberSettings numbers = Context.Numbers();
    Tbiao out{{QStringLiteral("项目"), Context.PeriodLabels[0], Context.PeriodLabels[1], QStringLiteral("变化额")}};
    if (Table.isEmpty())
        return out;
    const TRatioScaling scaling = RatioObjectScaling(TypeCode, Context);
    // A non-zero multiplier is stored in the caller's context and stays there after the return;
    // zero leaves the months as they were.
    if (scaling.PeriodMultiplier != 0)
        Context.PeriodMonths = scaling.PeriodMultiplier;
    // The scaling works on a copy, so the analysis keeps its unscaled object row for its other
    // views.
    Tbiao table = Table;
    ScaleObjectRow(table, scaling.Factor);

    const int k = int(table.size()) - 1;
    for (int r = 0; r <= k; ++r) {
        const QStringList &row = table.at(r);
        const QString sign = row.value(1);
        const bool money = IsMoneySign(sign);
        const QString unit = money ? numbers.moneyUnitLabel : sign;
        const QString name = unit.isEmpty() ? row.value(0) : row.value(0) + u'(' + unit + u')';
        const long double v0 = cellNumber(row, FactorValueColumn(0));
        const long double v1 = cellNumber(row, FactorValueColumn(1));
        // The object is already in its scale; a factor is shown by its own sign.
        const auto shown = [&](long double v) {
            if (money)
                return Amount(v, numbers);
            return r == k ? Number(v, numbers) : bySign(v, sign, numbers);
        };
        // The change is the difference of the two values in this row, which for the object are
        // already scaled, so it is in the same scale as they are.
        out << QStringList{name, shown(v0), shown(v1), shown(v0 - v1)};
    }
    return out;
}

QImage AdditiveFactorChart(const Tbiao &Table, const TAnalysisContext &Context)
{
    const int n = FactorTablePeriods(Table);
    const int factors = int(Table.size()) - 1;
    QStringList names;
    TParam values;
    for (int r = 0; r < factors; ++r) {
        const QStringList &row = Table.at(r);
        names << row.value(0);
        // A subtracted factor enters with its change reversed, so the bars add up in the direction
        // of the formula.
        values << signedValue(row, FactorChangeColumn(n), n) * chartScale(row.value(1), Context);
    }
    if (factors > ReadableFactorBars) {
        // The largest factors keep their bars, in their order; the others share the last one.
        QList<int> order(factors);
        for (int r = 0; r < factors; ++r)
            order[r] = r;
        const auto kept = order.begin() + (ReadableFactorBars - 1);
        // Moves the factors of largest magnitude to the front without sorting the rest. Equal
        // magnitudes are decided by the lower index, which keeps the choice repeatable. With a
        // limit of 10 bars and 14 factors, 9 keep their own and 5 are summed.
        std::nth_element(order.begin(), kept, order.end(), [&values](int a, int b) {
            const long double x = values.at(a) < 0 ? -values.at(a) : values.at(a);
            const long double y = values.at(b) < 0 ? -values.at(b) : values.at(b);
            return x != y ? x > y : a < b;
        });
        // Back to table order, as the selection leaves the kept indexes in no particular order.
        std::sort(order.begin(), kept);
        QStringList keptNames;
        TParam keptValues;
        for (auto it = order.begin(); it != kept; ++it) {
            keptNames << names.at(*it);
            keptValues << values.at(*it);
        }
        // The remainder is summed with its signs, so opposite changes cancel and the bars still
        // end at the full total.
        long double rest = 0;
        for (auto it = kept; it != order.end(); ++it)
            rest += values.at(*it);
        keptNames << QStringLiteral("其余%1项").arg(factors - (ReadableFactorBars - 1));
        keptValues << rest;
        names = keptNames;
        values = keptValues;
    }
    const int k = int(values.size());
    TChartRequest chart;
    chart.Labels = names;
    chart.SeriesNames = names;
    chart.Data = TDbParam(k, TParam(k, 0));
    // Each bar starts where the previous one ended. The last series holds the values and the one
    // before it their starting points: 50, 30, -20 get the starts 0, 50, 80. A single bar has no
    // series for a start and needs none, as it begins at 0.
    long double running = 0;
    for (int r = 0; r < k; ++r) {
        if (k >= 2)
            chart.Data[k - 2][r] = running;
        chart.Data[k - 1][r] = values.at(r);
        running += values.at(r);
    }
    chart.Title = Table.value(factors).value(0) + QStringLiteral("增减因素图");
    chart.Kind = 3;
    return DrawRequestedChart(chart);
}

QImage MultiplicativeFactorChart(const Tbiao &TwoRowTable, int PeriodCount, const QString &UnitSign,
                                 const TAnalysisContext &Context)
{
    // One scale, from the caller's sign, serves every row, so the series share a unit. Points run
    // from period 0 upwards.
    const long double scale = chartScale(UnitSign, Context);
    TChartRequest chart;
    for (int p = 0; p < PeriodCount; ++p)
        chart.Labels << Context.PeriodLabels[p];
    for (const QStringList &row : TwoRowTable) {
        chart.SeriesNames << row.value(0);
        TParam series;
        for (int p = 0; p < PeriodCount; ++p)
            series << scale * cellNumber(row, FactorValueColumn(p));
        chart.Data << series;
    }
    chart.Kind = 6;
    return DrawRequestedChart(chart);
}

QImage RatioFactorChart(const Tbiao &Table, int PeriodCount, const QString &TypeCode, TAnalysisContext &Context)
{
    if (Table.isEmpty())
        return QImage();
    const TRatioScaling scaling = RatioObjectScaling(TypeCode, Context);
    if (scaling.PeriodMultiplier != 0)
        Context.PeriodMonths = scaling.PeriodMultiplier;
    Tbiao table = Table;
    ScaleObjectRow(table, scaling.Factor);
    const QStringList &object = table.last();
    const bool moneyObject = IsMoneySign(object.value(1));
    // Only money still needs converting here; a percentage object has already been through the
    // ratio scaling and must not be multiplied by 100 again.
    const long double money = moneyObject ? chartScale(object.value(1), Context) : 1;

    TChartRequest chart;
    TParam series;
    // Period 0 is the analysis period, so counting down puts it at the end of the chart.
    for (int p = PeriodCount - 1; p >= 0; --p) {
        chart.Labels << Context.PeriodLabels[p];
        series << money * cellNumber(object, FactorValueColumn(p));
    }
    chart.Data << series;
    chart.SeriesNames << object.value(0);
    chart.Title = object.value(0) + QStringLiteral("图(") + (moneyObject ? Context.MoneyUnitLabel() : object.value(1))
                  + u')';
    chart.Kind = 0;
    return DrawRequestedChart(chart);
}

// Takes a table already formatted for display, with its headers in the first row. A table with
// nothing in it writes nothing, while one with headers alone is still handed to Word.
void WriteFactorTableToWord(const Tbiao &Table, TOutputWord &Word, const QString &Caption)
{
    if (Table.isEmpty())
        return;
    const QStringList headers = Table.first();
    dataset::DataSet data;
    for (int c = 0; c < headers.size(); ++c)
        data.addField(QStringLiteral("A%1").arg(c), dataset::FieldType::String, 200);
    for (int r = 1; r < Table.size(); ++r) {
        QVariantList values;
        // The header count sets the width: a shorter row is filled with empty cells and extra
        // cells are dropped, so the values match the declared fields.
        for (int c = 0; c < headers.size(); ++c)
            values << Table.at(r).value(c);
        data.appendRow(values);
    }
    Word.AddTable(Caption, headers, data, QStringLiteral("1"));
}
