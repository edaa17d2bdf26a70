/*
 * Turns ticked years and sub-periods into ordered period entries and writes them into the analysis
 * context. The entry text carries the data between the steps: FactorSubPeriods builds the endings,
 * FactorPeriodEntries joins them to the years, and the sort keys and LoadFactorPeriods cut year
 * and number out again by position. Year texts must therefore start with four digits and hold "年",
 * and a changed text format has to be changed in the readers too.
 */
#include "factor/factor_periods.h"

#include <algorithm>

namespace {

// The number after "年" of an entry such as "2012年03季度" (3), 0 when none.
int subPeriodNumber(const QString &Entry)
{
    const qsizetype at = Entry.indexOf(u'年');
    if (at < 0)
        return 0;
    // Reads exactly two characters, so "03季度" gives 3 while an unpadded "3季度" would fail to parse
    // and give 0.
    return Entry.mid(at + 1, 2).toInt();
}

// Newest first: the year, then the half-year, quarter or month within it.
int periodKey(const QString &KindText, const QString &Entry)
{
    const int year = Entry.left(4).toInt();
    if (KindText == u"中期")
        return year * 10 + (Entry.contains(QStringLiteral("上半年")) ? 1 : 2);
    // "2012年03季度" becomes 201203. Keys of different kinds differ in scale, so only entries of one
    // kind can be compared.
    if (KindText == u"季度" || KindText == u"月份")
        return year * 100 + subPeriodNumber(Entry);
    return year;
}

} // namespace

QStringList FactorSubPeriods(const QString &KindText)
{
    QStringList out;
    if (KindText == u"中期") {
        out << QStringLiteral("上半年") << QStringLiteral("下半年");
    } else if (KindText == u"季度") {
        for (int q = 1; q <= 4; ++q)
            out << QStringLiteral("%1季度").arg(q, 2, 10, QLatin1Char('0'));
    } else if (KindText == u"月份") {
        for (int m = 1; m <= 12; ++m)
            out << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    }
    return out;
}

QStringList FactorPeriodEntries(const QString &KindText, const QStringList &Years, const QStringList &SubPeriods)
{
    QStringList entries;
    for (const QString &year : Years) {
        if (KindText == u"年终") {
            entries << year;
            continue;
        }
        for (const QString &sub : SubPeriods)
            entries << year + sub;
    }
    std::stable_sort(entries.begin(), entries.end(), [&KindText](const QString &a, const QString &b) {
        return periodKey(KindText, a) > periodKey(KindText, b);
    });
    return entries;
}

void LoadFactorPeriods(const QStringList &Entries, const QString &KindText, TAnalysisContext &Context)
{
    const int n = std::min<int>(int(Entries.size()), MaxFactorPeriods);
    Context.SetPeriodKind(KindText);
    // The kinds here are never running totals.
    Context.CumulativeMode = false;
    // Slots from n on keep what they held before; ComparePeriodCount tells readers where the
    // loaded periods end.
    for (int i = 0; i < n; ++i) {
        const QString &entry = Entries.at(i);
        Context.PeriodYears[i] = entry.left(4);
        Context.PeriodLabels[i] = entry;
        if (KindText == u"中期")
            Context.PeriodColumns[i] = entry.contains(QStringLiteral("上半年")) ? QStringLiteral("fd_demi1")
                                                                                : QStringLiteral("fd_demi2");
        else if (KindText == u"季度")
            Context.PeriodColumns[i] = QStringLiteral("fd_quarter%1").arg(subPeriodNumber(entry));
        else if (KindText == u"月份")
            Context.PeriodColumns[i] = QStringLiteral("fd_month%1").arg(subPeriodNumber(entry));
        else
            Context.PeriodColumns[i] = QStringLiteral("fd_year");
    }
    Context.CompareCorpCode = Context.CurCorpCode;
    Context.ComparePeriodCount = n;
}
