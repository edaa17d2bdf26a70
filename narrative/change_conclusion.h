#pragma once

// One sentence that sorts named items (the members of a group) by their growth rate into five
// bands, from "增长突出" to "显著下降", against the four thresholds of an analysis code.

#include "analysis/number_format.h"

#include <QString>
#include <QStringList>

class TChangeConclusion {
public:
    TChangeConclusion() = default;

    void SetSubject(const QString &Value) { Subject = Value; } // the word after "从各" ("单位")
    void SetFlag(bool Value) { Flag = Value; }                  // kept; the sentence ignores it
    void SetThresholds(const TParam &Value) { Thresholds = Value; }
    void SetCurrentValues(const TParam &Value) { CurrentValues = Value; }
    void SetPreviousValues(const TParam &Value) { PreviousValues = Value; }
    void SetNames(const QStringList &Value) { Names = Value; }

    QString GetSubject() const { return Subject; }
    bool GetFlag() const { return Flag; }
    TParam GetCurrentValues() const { return CurrentValues; }
    TParam GetPreviousValues() const { return PreviousValues; }
    QStringList GetNames() const { return Names; }

    // Text := the sentence, or empty when no name was placed. Thresholds are sorted into
    // descending order first (in place). Fewer than four thresholds: Text is left alone.
    void Generate(QString &Text);

    // r[i] = (current − previous) / |previous|, 0 without a previous value; a missing value is 0.
    void ComputeGrowthRates();
    // Simple exchange sort, largest first.
    static void SortDescending(TParam &List);

    TParam GrowthRates;
    QString Subject;
    long double TopRatio = 0.3L;
    long double BottomRatio = 0.2L;
    bool Flag = false;
    TParam Thresholds;
    QStringList Names;
    TParam PreviousValues;
    TParam CurrentValues;
};
