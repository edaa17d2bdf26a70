#pragma once

// How the members of a group make up a group figure: who contributes most and least
// (TProfferToCorp) and how concentrated the figure is (TUnitSonComposing). Amounts in 万元;
// members are taken in order of size, largest first, ties in list order.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

class TProfferToCorp {
public:
    explicit TProfferToCorp(const NarrativeSettings &Settings);

    void SetSubject(const QString &Value) { Subject = Value; } // "单位"
    void SetItemName(const QString &Value) { ItemName = Value; }
    void SetNames(const QStringList &Value) { Names = Value; }
    void SetValues(const TParam &Value) { Values = Value; }
    void SetTotal(long double Value) { Total = Value; }
    void SetCorpName(const QString &Value) { CorpName = Value; }

    QString GetCorpName() const { return CorpName; }
    QString GetItemName() const { return ItemName; }
    TParam GetValues() const { return Values; }
    QStringList GetNames() const { return Names; }

    // The largest and smallest contributors with their shares of Total; from five members on the
    // top ShareCount(0.2, n) and bottom ShareCount(0.1, n). Nothing without a total or members.
    void Generate(QString &Text);
    // Every member with a positive amount: its amount and share. Nothing without a total.
    void GeneratePositiveList(QString &Text);

    QString Subject;
    long double Total = 0;
    TParam Values;
    QStringList Names;
    QString CorpName;
    QString ItemName;

private:
    NarrativeSettings settings;
};

class TUnitSonComposing {
public:
    explicit TUnitSonComposing(const NarrativeSettings &Settings);

    void SetItemName(const QString &Value) { ItemName = Value; }
    void SetNames(const QStringList &Value) { Names = Value; }
    void SetCorpName(const QString &Value) { CorpName = Value; }
    void SetValues(const TParam &Value) { Values = Value; }
    void SetTotal(long double Value) { Total = Value; }

    TParam GetValues() const { return Values; }
    long double GetTotal() const { return Total; }
    QString GetCorpName() const { return CorpName; }
    QString GetItemName() const { return ItemName; }
    QStringList GetNames() const { return Names; }

    // One main source, two or three main sources, or "表明集团公司各单位的收入差距不大。". Nothing
    // without a total or when the largest amount is not above 0.
    void Generate(QString &Text);

    TParam Values;
    long double Total = 0;
    QStringList Names;
    QString ItemName;
    QString CorpName;

private:
    NarrativeSettings settings;
};
