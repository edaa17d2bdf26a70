#pragma once

// The two-period comparison sentence of one item of one subject (the company or a member unit)
// against four thresholds. A caller sets the fields, asks for a sentence and may reuse the object
// for the next item.

#include "narrative/narrative_settings.h"

#include <QString>

// Holds the last rate worked out and the rate formula.
class THistory {
public:
    virtual ~THistory() = default;

    // (Current − Prior) / |Prior|, and 1 when Prior is zero.
    virtual long double Rate(long double Current, long double Prior);

    // "X" gives Value, "ABS(X)" its absolute value, as decimal text; other tokens give "".
    QString ValueText(const QString &Token, long double Value) const;
    // "RISE", "ABS(RISE)", "RISE*100", "ABS(RISE)*100" of the last rate; other tokens give "".
    QString RateText(const QString &Token) const;

    long double Rise = 0;
};

class THistoryCon1 : public THistory {
public:
    explicit THistoryCon1(const NarrativeSettings &Settings);

    void SetSubject(const QString &Value) { Subject = Value; }
    void SetItemName(const QString &Value) { ItemName = Value; }
    void SetCurPeriodText(const QString &Value) { CurPeriodText = Value; }
    void SetPriorPeriodText(const QString &Value) { PriorPeriodText = Value; }
    void SetCurValue(long double Value) { CurValue = Value; }
    void SetPriorValue(long double Value) { PriorValue = Value; }
    void SetLossFlag(bool Value) { LossFlag = Value; }
    void SetThresholds(const TParam &Value) { Thresholds = Value; } // four entries expected

    QString GetSubject() const { return Subject; }
    QString GetItemName() const { return ItemName; }
    QString GetCurPeriodText() const { return CurPeriodText; }
    QString GetPriorPeriodText() const { return PriorPeriodText; }
    long double GetCurValue() const { return CurValue; }
    long double GetPriorValue() const { return PriorValue; }
    bool GetLossFlag() const { return LossFlag; }
    TParam GetThresholds() const { return Thresholds; }

    // The comparison sentence of an amount. LossFlag makes a negative value a loss (a rising
    // negative profit is a shrinking loss). No sentence unless exactly four thresholds are set.
    void Describe(QString &Text);
    // Subject and item with the rate in points; a zero rate leaves Text alone.
    void DescribePointsChange(QString &Text);
    // The comparison of a ratio held as a fraction (0.125 is 12.5 %), told in percentage points.
    void DescribeRatioChange(QString &Text);

    // The sentence forms Describe chooses from; each assigns the whole sentence.
    void SayLargeRise(QString &Text);
    void SayRise(QString &Text);
    void SayMultipleRise(QString &Text);
    void SayMultipleFall(QString &Text);
    void SayLargeFall(QString &Text);
    void SayFall(QString &Text);
    void SaySmallChange(QString &Text);
    void SayLargeReduction(QString &Text);
    void SayReduction(QString &Text);
    void SayMultipleReduction(QString &Text);
    void SayMultipleIncrease(QString &Text);
    void SayLargeIncrease(QString &Text);
    void SayIncrease(QString &Text);
    void SaySmallVariation(QString &Text);
    void SayNoChange(QString &Text);
    void SayRiseFromZero(QString &Text);
    void SayFallFromZero(QString &Text);

    bool LossFlag = false;
    QString LossText; // "亏损" while LossFlag is set; set by Describe
    QString Subject;
    QString CurPeriodText;
    QString PriorPeriodText;
    QString ItemName;
    long double CurValue = 0;
    long double PriorValue = 0;
    TParam Thresholds;

private:
    QString amount(long double Value) const;
    QString percent() const;  // |Rise| × 100 with FloatPattern and "%"
    QString points() const;   // |Rise| × 100 with NumberFormat
    QString multiple() const; // |Rise| with NumberFormat
    QString opening() const;

    NarrativeSettings settings;
};
