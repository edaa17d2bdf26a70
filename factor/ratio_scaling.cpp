/*
 * Works out the factor and the verbs for showing a ratio object, and applies such a factor to the
 * last row of a factor table. RatioObjectScaling depends on the type code, the period kind and the
 * newest period label. ScaleObjectRow takes the period count from the table's own width and
 * rewrites the cells as text, so a second call would scale them again.
 */
#include "factor/ratio_scaling.h"

#include "analysis/delphi_format.h"

namespace {

// The two digits after "年" of a label such as "2012年03季度" or "2012年11月"; 0 when none.
int periodNumber(const QString &Label)
{
    const qsizetype year = Label.indexOf(u'年');
    if (year < 0)
        return 0;
    bool ok = false;
    // Needs two digits: "2012年3月" yields "3月", which does not convert, and the result is 0.
    const int n = Label.mid(year + 1, 2).toInt(&ok);
    return ok ? n : 0;
}

long double perKind(const QString &Kind, long double Year, long double Half, long double Quarter, long double Month)
{
    if (Kind == u"年")
        return Year;
    if (Kind == u"年中")
        return Half;
    if (Kind == u"季")
        return Quarter;
    if (Kind == u"月")
        return Month;
    return 0;
}

} // namespace

TRatioScaling RatioObjectScaling(const QString &TypeCode, const TAnalysisContext &Context)
{
    TRatioScaling s;
    const QString &kind = Context.PeriodKindWord;
    const QString &label = Context.PeriodLabels[0];
    const int half = label.contains(QStringLiteral("上半")) ? 1 : 2;
    const int number = periodNumber(label);
    if (TypeCode == u"31" || TypeCode == u"38") {
        s.Up = QStringLiteral("延长");
        s.Down = QStringLiteral("缩短");
    } else if (TypeCode == u"32" || TypeCode == u"34" || TypeCode == u"39") {
        s.Up = QStringLiteral("提高");
        s.Down = QStringLiteral("下降");
    }

    if (TypeCode == u"30") {
        s.Factor = 100;
    } else if (TypeCode == u"31") {
        s.Factor = perKind(kind, 360, 180, 90, 30);
    } else if (TypeCode == u"32") {
        s.Factor = perKind(kind, 1, 2, 4, 12);
    } else if (TypeCode == u"34") {
        s.Factor = TAnalysisContext::MoneyUnitFactorOf(Context.MoneyUnitLabel()).value_or(0);
    } else if (TypeCode == u"38" || TypeCode == u"39") {
        const bool days = TypeCode == u"38";
        // Example: in the third quarter the multiplier is 3, so type "38" scales by 90 * 3 = 270
        // and type "39" by 4 / 3.
        if (kind == u"年中")
            s.PeriodMultiplier = half;
        else if (kind == u"季" || kind == u"月")
            s.PeriodMultiplier = number;
        const long double m = s.PeriodMultiplier;
        if (days)
            s.Factor = perKind(kind, 360, 180 * m, 90 * m, 30 * m);
        else
            s.Factor = m == 0 ? perKind(kind, 1, 0, 0, 0) : perKind(kind, 1, 2 / m, 4 / m, 12 / m);
    }
    return s;
}

void ScaleObjectRow(Tbiao &Table, long double Factor)
{
    if (Table.isEmpty())
        return;
    const int n = FactorTablePeriods(Table);
    const int k = int(Table.size()) - 1;
    // With n = 2 and 7 columns this scales columns 2 to 5 and leaves 0, 1 and 6 alone.
    for (int c = 2; c < 3 * n && c < Table[k].size(); ++c)
        Table[k][c] = FloatToStrGeneral(FactorCell(Table, k, c) * Factor);
}

int FactorTablePeriods(const Tbiao &Table)
{
    return Table.isEmpty() ? 0 : int(Table.first().size() - 1) / 3;
}
