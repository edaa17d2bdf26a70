#pragma once

// The ranking text of a comparison: for each indicator, the highest three companies and the
// lowest by the first period's value and, over several periods, by the average, each company named
// once. A company without a value is ranked with none: the sentence names it with N/A after the
// ranked ones; one with a value of a single period has no average and is named with that value. Sentences end
// in "。!" (the first period) and "。#" (the average), where the Word export cuts its paragraphs.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One company's results for one indicator.
struct TCorp {
    QString Name;
    QStringList Dates;                   // period labels
    QString Indicator;
    QList<std::optional<double>> Values; // one per period; none where the cell reads "N/A"
    std::optional<double> Average;       // over the periods with a value, to three decimals (several periods)
    QString Unit;                        // "万元" for statement items, empty for formula indicators
};

// The companies of one indicator, in the order of the company list.
using TsingerSQ = QList<TCorp>;
// One TsingerSQ per chosen indicator.
using TMulSQMulZB = QList<TsingerSQ>;

// The first-period sentence; Text untouched with fewer than three companies.
void WriteValueRanking(TsingerSQ Records, QString &Text);
// That sentence, then the average sentence when the first record has two or more periods.
void WriteIndicatorRanking(TsingerSQ Records, QString &Text);
// Every indicator's text appended to Text, in order.
void WriteRankingNarrative(const TMulSQMulZB &Results, QString &Text);

// The paragraphs the export writes: several periods drop every "!" and cut at "#", one period cuts
// at "!"; text after the last marker is not written.
QStringList RankingParagraphs(const QString &Text, bool SeveralPeriods);
