#include "comparison/ranking_narrative.h"

#include "analysis/delphi_format.h"

#include <functional>

namespace {

using TKey = std::function<std::optional<double>(const TCorp &)>;

// Exchange sort: a later record with a smaller key takes the place of the earlier one.
void orderRecords(TsingerSQ &Records, const TKey &Key)
{
    for (int p = 0; p + 1 < Records.size(); ++p)
        for (int q = p + 1; q < Records.size(); ++q)
            if (*Key(Records[q]) < *Key(Records[p]))
                Records.swapItemsAt(p, q);
}

QString general(double v)
{
    return FloatToStrGeneral(v);
}

// The ranking by Key, highest first, of the records that have one; those without are named after
// them with N/A (in list order). Subject is what the values are ("流动比率", "流动比率的平均值");
// Lead goes before "最高的是", Comma after the highest name.
QString rankingClauses(const TsingerSQ &Records, const TKey &Key, const QString &Subject, const QString &Lead,
                       const QString &Comma)
{
    TsingerSQ ranked;
    QStringList without;
    for (const TCorp &c : Records) {
        if (Key(c))
            ranked << c;
        else
            without << c.Name;
    }
    orderRecords(ranked, Key);
    const int L = int(ranked.size());
    const auto value = [&](int i) -> QString { return general(*Key(ranked[i])) + ranked[i].Unit; };
    const auto clause = [&](const QString &Opening, int i, const QString &After) -> QString {
        return Opening + ranked[i].Name + After + QStringLiteral("其") + Subject + QStringLiteral("为") + value(i);
    };
    QString text;
    if (L >= 2) {
        text = clause(Lead + QStringLiteral("最高的是"), L - 1, Comma);
        if (L >= 3)
            text += clause(QStringLiteral("；其次为"), L - 2, QStringLiteral("，"))
                    + clause(QStringLiteral("；然后为"), L - 3, QStringLiteral("，"));
        text += clause(QStringLiteral("；其中最低的是"), 0, QStringLiteral("，"));
    } else if (L == 1) {
        text = clause(QStringLiteral("只有"), 0, QStringLiteral("有数值") + Comma);
    }
    if (!without.isEmpty())
        text += (L > 0 ? QStringLiteral("；") : QString()) + without.join(QStringLiteral("、")) + QStringLiteral("的")
                + Subject + (L > 0 ? QStringLiteral("为N/A") : QStringLiteral("均为N/A"));
    return text;
}

} // namespace

void WriteValueRanking(TsingerSQ Records, QString &Text)
{
    if (Records.size() < 3)
        return;
    const TCorp &first = Records[0];
    const QString &ind = first.Indicator;
    Text = QStringLiteral("     从") + ind + QStringLiteral("来看,") + first.Dates.value(0)
           + rankingClauses(Records, [](const TCorp &c) { return c.Values.value(0); }, ind, QString(), QStringLiteral(","))
           + QStringLiteral("。!");
}

void WriteIndicatorRanking(TsingerSQ Records, QString &Text)
{
    if (Records.size() < 3)
        return;
    WriteValueRanking(Records, Text);
    QStringList labels;
    for (const QString &d : std::as_const(Records[0].Dates))
        if (!d.isEmpty())
            labels << d;
    if (labels.size() < 2)
        return;
    const QString &ind = Records[0].Indicator;
    Text += QStringLiteral("从") + labels.join(QStringLiteral("、")) + ind + QStringLiteral("的平均值来看，")
            + rankingClauses(Records, [](const TCorp &c) { return c.Average; }, ind + QStringLiteral("的平均值"),
                             QStringLiteral("平均值"), QStringLiteral("，"))
            + QStringLiteral("。#");
}

void WriteRankingNarrative(const TMulSQMulZB &Results, QString &Text)
{
    for (const TsingerSQ &records : Results) {
        QString one;
        WriteIndicatorRanking(records, one);
        Text += one;
    }
}

QStringList RankingParagraphs(const QString &Text, bool SeveralPeriods)
{
    QString text = Text;
    QChar marker = u'!';
    if (SeveralPeriods) {
        text.remove(u'!');
        marker = u'#';
    }
    QStringList pieces = text.split(marker);
    pieces.removeLast(); // the text after the last marker
    return pieces;
}
