#include "comparison/ranking_narrative.h"

#include "analysis/delphi_format.h"

#include <functional>

namespace {

// Exchange sort: a later record with a smaller key takes the place of the earlier one.
void orderRecords(TsingerSQ &Records, const std::function<double(const TCorp &)> &Key)
{
    for (int p = 0; p + 1 < Records.size(); ++p)
        for (int q = p + 1; q < Records.size(); ++q)
            if (Key(Records[q]) < Key(Records[p]))
                Records.swapItemsAt(p, q);
}

QString general(double v)
{
    return FloatToStrGeneral(v);
}

} // namespace

void WriteValueRanking(TsingerSQ Records, QString &Text)
{
    const int L = int(Records.size());
    if (L < 3)
        return;
    orderRecords(Records, [](const TCorp &c) { return c.Values.value(0); });
    const TCorp &first = Records[0];
    const QString &ind = first.Indicator;
    const QString &unit = first.Unit;
    const auto value = [&](int i) -> QString { return general(Records[i].Values.value(0)) + unit; };
    Text = QStringLiteral("     从") + ind + QStringLiteral("来看,") + first.Dates.value(0) + QStringLiteral("最高的是")
           + Records[L - 1].Name + QStringLiteral(",其") + ind + QStringLiteral("为") + value(L - 1)
           + QStringLiteral("；其次为") + Records[L - 2].Name + QStringLiteral("，其") + ind + QStringLiteral("为")
           + value(L - 2) + QStringLiteral("；然后为") + Records[L - 3].Name + QStringLiteral("，其") + ind
           + QStringLiteral("为") + value(L - 3) + QStringLiteral("；其中最低的是") + Records[0].Name
           + QStringLiteral("，其") + ind + QStringLiteral("为") + value(0) + QStringLiteral("。!");
}

void WriteIndicatorRanking(TsingerSQ Records, QString &Text)
{
    const int L = int(Records.size());
    if (L < 3)
        return;
    WriteValueRanking(Records, Text);
    QStringList labels;
    for (const QString &d : std::as_const(Records[0].Dates))
        if (!d.isEmpty())
            labels << d;
    if (labels.size() < 2)
        return;
    orderRecords(Records, [](const TCorp &c) { return c.Average; });
    const QString &ind = Records[0].Indicator;
    const auto average = [&](int i) -> QString { return general(Records[i].Average) + Records[i].Unit; };
    Text += QStringLiteral("从") + labels.join(QStringLiteral("、")) + ind + QStringLiteral("的平均值来看，平均值最高的是")
            + Records[L - 1].Name + QStringLiteral("，其") + ind + QStringLiteral("的平均值为") + average(L - 1)
            + QStringLiteral("；其次为") + Records[L - 2].Name + QStringLiteral("，其") + ind
            + QStringLiteral("的平均值为") + average(L - 2) + QStringLiteral("；然后为") + Records[L - 3].Name
            + QStringLiteral("，其") + ind + QStringLiteral("的平均值为") + average(L - 3)
            + QStringLiteral("；其中最低的是") + Records[0].Name + QStringLiteral("，其") + ind
            + QStringLiteral("的平均值为") + average(0) + QStringLiteral("。#");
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
