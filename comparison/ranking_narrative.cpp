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

// A record's one period with a value, where it has a value of one period alone: its label and
// value.
struct TOnePeriod {
    QString Label;
    double Value = 0;
};

std::optional<TOnePeriod> onePeriodOf(const TCorp &Record)
{
    std::optional<TOnePeriod> one;
    for (qsizetype k = 0; k < Record.Values.size(); ++k) {
        if (!Record.Values[k])
            continue;
        if (one)
            return std::nullopt;
        one = TOnePeriod{Record.Dates.value(k), *Record.Values[k]};
    }
    return one;
}

// The ranking by Key, highest first, of the records that have one; those without are named after
// them with N/A (in list order). Subject is what the values are ("流动比率", "流动比率的平均值");
// Lead goes before "最高的是", Comma after the highest name, Only after the one name ranked alone
// ("有数值"). With Averages, a record with a value of one period alone has no average: it is named
// with that period's value, not ranked as one.
QString rankingClauses(const TsingerSQ &Records, const TKey &Key, const QString &Subject, const QString &Lead,
                       const QString &Comma, const QString &Only, bool Averages = false)
{
    TsingerSQ ranked;
    QStringList without, single;
    for (const TCorp &c : Records) {
        const std::optional<TOnePeriod> one = Averages ? onePeriodOf(c) : std::nullopt;
        if (one)
            single << c.Name + QStringLiteral("只有") + one->Label + QStringLiteral("有数值，其") + c.Indicator
                          + QStringLiteral("为") + general(one->Value) + c.Unit;
        else if (Key(c))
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
    // Each company once: the third from the top is the lowest of three.
    QStringList clauses;
    if (L >= 2) {
        QString text = clause(Lead + QStringLiteral("最高的是"), L - 1, Comma);
        if (L >= 3)
            text += clause(QStringLiteral("；其次为"), L - 2, QStringLiteral("，"));
        if (L >= 4)
            text += clause(QStringLiteral("；然后为"), L - 3, QStringLiteral("，"));
        clauses << text + clause(QStringLiteral("；其中最低的是"), 0, QStringLiteral("，"));
    } else if (L == 1) {
        clauses << clause(QStringLiteral("只有"), 0, Only + Comma);
    }
    clauses << single;
    if (!without.isEmpty())
        clauses << without.join(QStringLiteral("、")) + QStringLiteral("的") + Subject
                       + (clauses.isEmpty() ? QStringLiteral("均为N/A") : QStringLiteral("为N/A"));
    return clauses.join(QStringLiteral("；"));
}

} // namespace

void WriteValueRanking(TsingerSQ Records, QString &Text)
{
    if (Records.size() < 3)
        return;
    const TCorp &first = Records[0];
    const QString &ind = first.Indicator;
    Text = QStringLiteral("     从") + ind + QStringLiteral("来看,") + first.Dates.value(0)
           + rankingClauses(Records, [](const TCorp &c) { return c.Values.value(0); }, ind, QString(), QStringLiteral(","),
                            QStringLiteral("有数值"))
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
                             QStringLiteral("平均值"), QStringLiteral("，"), QStringLiteral("有平均值"), true)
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
