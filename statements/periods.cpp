/*
 * Converts between the three ways a period is named: a zero-based column index, a check box number
 * one higher, and a column name or caption. Everything hangs on one fixed order, months, quarters,
 * halves, year, which periodColumns() holds and the lookups index into; a list put in another
 * order would pair a period with the wrong name. Lookups by box or index answer a number out of
 * range with an empty string, while monthsOfPeriod does no such check.
 */
#include "periods.h"

namespace statements {

namespace {

// Must run parallel to periodColumns(), since periodBoxCaption takes the same position, box - 1,
// from this list.
const QStringList &boxCaptions()
{
    static const QStringList captions = [] {
        QStringList c;
        for (int m = 1; m <= 12; ++m)
            c << QStringLiteral("%1月").arg(m);
        for (int q = 1; q <= 4; ++q)
            c << QStringLiteral("%1季度").arg(q);
        c << QStringLiteral("上半年") << QStringLiteral("下半年") << QStringLiteral("年终");
        return c;
    }();
    return captions;
}

} // namespace

const QStringList &periodColumns()
{
    // Built once on the first call and kept until the program ends, so callers may hold the
    // returned reference.
    static const QStringList columns = [] {
        QStringList c;
        for (int m = 1; m <= 12; ++m)
            c << QStringLiteral("fd_month%1").arg(m);
        for (int q = 1; q <= 4; ++q)
            c << QStringLiteral("fd_quarter%1").arg(q);
        c << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2") << QStringLiteral("fd_year");
        return c;
    }();
    return columns;
}

// Expects 0 to 18 unchecked. Column 14, the third quarter, gives 3 * (14 - 12) = 6 to 8, July to
// September counted from 0.
PeriodMonths monthsOfPeriod(int column)
{
    if (column < 12)
        return {column, column};
    if (column < 16)
        return {3 * (column - 12), 3 * (column - 12) + 2};
    if (column == 16)
        return {0, 5};
    return {column == 17 ? 6 : 0, 11};
}

QStringList periodsEndingIn(int month)
{
    QStringList columns;
    for (int c = 12; c < 19; ++c)
        if (monthsOfPeriod(c).last == month - 1)
            columns << periodColumns().at(c);
    return columns;
}

QString periodColumnOfBox(int box)
{
    return box >= 1 && box <= 19 ? periodColumns().at(box - 1) : QString();
}

QString periodBoxCaption(int box)
{
    return box >= 1 && box <= 19 ? boxCaptions().at(box - 1) : QString();
}

int periodBoxOfColumn(const QString &column)
{
    // The list is in lower case, so the name is lowered before the search. indexOf gives -1 for an
    // unknown name, which the + 1 turns into 0.
    return int(periodColumns().indexOf(column.trimmed().toLower())) + 1;
}

QString PeriodColumnByIndex(int p)
{
    return periodColumnOfBox(p + 1);
}

QString PeriodLabelByIndex(int p)
{
    static const QStringList labels{
        QStringLiteral("一月份："),   QStringLiteral("二月份："),   QStringLiteral("三月份："),
        QStringLiteral("四月份："),   QStringLiteral("五月份："),   QStringLiteral("六月份："),
        QStringLiteral("七月份："),   QStringLiteral("八月份："),   QStringLiteral("九月份："),
        QStringLiteral("十月份："),   QStringLiteral("十一月份："), QStringLiteral("十二月份："),
        QStringLiteral("第一季度："), QStringLiteral("第二季度："), QStringLiteral("第三季度："),
        QStringLiteral("第四季度："), QStringLiteral("上半年："),   QStringLiteral("下半年："),
        QStringLiteral("全年：")};
    return p >= 0 && p < labels.size() ? labels.at(p) : QString();
}

std::optional<PeriodKind> periodKindFromCaption(const QString &caption)
{
    const QString c = caption.trimmed();
    if (c == u"年终")
        return PeriodKind::YearEnd;
    if (c == u"中期")
        return PeriodKind::Half;
    if (c == u"季度")
        return PeriodKind::Quarter;
    if (c == u"月份")
        return PeriodKind::Month;
    return std::nullopt;
}

QString periodKindCaption(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::YearEnd: return QStringLiteral("年终");
    case PeriodKind::Half: return QStringLiteral("中期");
    case PeriodKind::Quarter: return QStringLiteral("季度");
    case PeriodKind::Month: return QStringLiteral("月份");
    }
    return {};
}

QList<PeriodChoice> entryPeriodChoices(PeriodKind kind, const QSet<int> &tickedBoxes)
{
    static const QStringList quarterLabels{QStringLiteral("一季度"), QStringLiteral("二季度"),
                                           QStringLiteral("三季度"), QStringLiteral("四季度")};
    QList<PeriodChoice> out;
    // A QSet has no order of its own, so the order of these calls sets the order of the choices.
    const auto add = [&](int box, const QString &label) {
        if (tickedBoxes.contains(box))
            out << PeriodChoice{periodColumnOfBox(box), label};
    };
    switch (kind) {
    case PeriodKind::YearEnd:
        // The year end has no box to tick, so tickedBoxes is not consulted.
        out << PeriodChoice{QStringLiteral("fd_year"), QStringLiteral("年终")};
        break;
    case PeriodKind::Half:
        add(17, QStringLiteral("上半年"));
        add(18, QStringLiteral("下半年"));
        break;
    case PeriodKind::Quarter:
        // Quarter boxes start at 13: q = 2 asks for box 15, which is fd_quarter3 with the label
        // "三季度".
        for (int q = 0; q < 4; ++q)
            add(13 + q, quarterLabels.at(q));
        break;
    case PeriodKind::Month:
        for (int m = 1; m <= 12; ++m)
            add(m, QStringLiteral("%1月").arg(m));
        break;
    }
    return out;
}

} // namespace statements
