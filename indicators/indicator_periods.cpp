/*
 * Turns the ticks of a period panel into a sorted list of labels, and that list into the period
 * slots of an analysis context. AddPanelPeriods builds and sorts the list, and FillPanelContext
 * then takes entries from its front, so the sort decides which periods survive the cap.
 * PanelBasePeriod forms the optional label that AddPanelPeriods leaves out for the trend form and
 * FillPanelContext puts in slot 0.
 */
#include "indicators/indicator_periods.h"

#include "analysis/report_periods.h"

#include <stdexcept>

namespace {

// The indicator output adds nothing to a list longer than this.
constexpr int kOutputListLimit = 21;

} // namespace

QStringList PanelPeriodKinds()
{
    return {QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")};
}

QStringList AddPanelPeriods(TPeriodPanelForm Form, const QString &Kind, const QStringList &Current,
                            const QStringList &TickedYears, const QStringList &TickedSubPeriods,
                            const QString &BasePeriod)
{
    const QStringList labels = ComparisonCandidates(Kind, TickedYears, TickedSubPeriods);
    QStringList list;
    if (Form == TPeriodPanelForm::IndicatorOutput) {
        list = Current;
        // The limit is tested before the add, not during it: a list of 21 still takes a whole
        // batch, and one of 22 comes back as it was, unsorted.
        if (list.size() > kOutputListLimit)
            return list;
        for (const QString &label : labels)
            if (!list.contains(label))
                list << label;
    } else {
        for (const QString &label : labels)
            if (Form != TPeriodPanelForm::Trend || label != BasePeriod)
                list << label;
    }
    SortPeriodsNewestFirst(Kind, list);
    return list;
}

QString PanelPeriodKindWord(const QString &Kind)
{
    if (Kind == u"中期")
        return QStringLiteral("年中");
    if (Kind == u"季度")
        return QStringLiteral("季");
    if (Kind == u"月份")
        return QStringLiteral("月");
    return QStringLiteral("年");
}

int FillPanelContext(const QString &Kind, const QStringList &Periods, TAnalysisContext &Context, const QString &BasePeriod)
{
    const int n = std::min(int(Periods.size()), MaxPanelPeriods);
    // With a base period the list moves up one slot, so 12 periods fill slots 1 to 12 and the
    // context arrays need 13 entries.
    const int offset = BasePeriod.isEmpty() ? 0 : 1;
    const auto put = [&](int index, const QString &label) {
        const std::optional<TPeriodChoice> p = TAnalysisContext::PeriodFromLabel(Kind, label);
        if (!p)
            throw std::invalid_argument("period label does not fit the period kind: " + label.toStdString());
        Context.PeriodYears[index] = p->Year;
        Context.PeriodColumns[index] = p->Column;
        Context.PeriodLabels[index] = label;
    };
    if (offset)
        put(0, BasePeriod);
    for (int i = 0; i < n; ++i)
        put(i + offset, Periods[i]);
    // The base period is not counted: a base and three periods give 3, with slots 0 to 3 filled.
    // Slots beyond those are left as they were.
    Context.ComparePeriodCount = n;
    Context.CompareCorpCode = Context.CurCorpCode;
    Context.PeriodKindWord = PanelPeriodKindWord(Kind);
    Context.SetPeriodsPerYearFromWord();
    Context.CumulativeMode = false;
    return n;
}

QString PanelBasePeriod(const QString &Kind, const QStringList &TickedYears, const QStringList &TickedSubPeriods)
{
    if (TickedYears.isEmpty())
        return {};
    if (Kind == u"年终")
        return TickedYears.first();
    return TickedSubPeriods.isEmpty() ? QString() : TickedYears.first() + TickedSubPeriods.first();
}
