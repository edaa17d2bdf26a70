/*
 * Builds the captions of the period boxes and turns a caption back into the name of its period
 * column, so the two functions have to agree on the wording.
 */
#include "indicators/period_choice.h"

QString ChosenYear;
QString ChosenPeriodColumn;
QString ChosenPeriodLabel;

QStringList PeriodChoiceCaptions()
{
    QStringList captions;
    for (int m = 1; m <= 12; ++m)
        captions << QString::number(m) + u'月';
    for (int q = 1; q <= 4; ++q)
        captions << QString::number(q) + QStringLiteral("季度");
    captions << QStringLiteral("上半年") << QStringLiteral("下半年") << QStringLiteral("年终");
    return captions;
}

QString ChoicePeriodColumn(const QString &Label)
{
    // Dropping the last character keeps both digits of a month: "12月" gives fd_month12, while
    // "3季度" keeps one.
    if (Label.contains(u'月'))
        return QStringLiteral("fd_month") + Label.chopped(1);
    if (Label.contains(u'季'))
        return QStringLiteral("fd_quarter") + Label.left(1);
    if (Label.contains(u'上'))
        return QStringLiteral("fd_demi1");
    if (Label.contains(u'下'))
        return QStringLiteral("fd_demi2");
    if (Label.contains(QStringLiteral("年终")))
        return QStringLiteral("fd_year");
    return {};
}
