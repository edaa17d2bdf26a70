#pragma once

// The paragraph that explains the change of one figure by its parts (the sub-items of an item or
// the member units of a group): every part's comparison sentence for a few parts, otherwise the
// parts grouped by direction with only those that moved most named.

#include "narrative/history_con.h"
#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

class TAddChangeDel {
public:
    explicit TAddChangeDel(const NarrativeSettings &Settings);

    void SetSubject(const QString &Value) { Subject = Value; } // "项目" or "单位"
    void SetNames(const QStringList &Value) { Names = Value; }
    void SetItemName(const QString &Value) { ItemName = Value; }
    void SetThresholds(const TDbParam &Value) { Thresholds = Value; } // one row of four per part
    void SetCurrentValues(const TParam &Value) { CurrentValues = Value; }
    void SetPreviousValues(const TParam &Value) { PreviousValues = Value; }
    void SetCurrentLabel(const QString &Value) { CurrentLabel = Value; }
    void SetPreviousLabel(const QString &Value) { PreviousLabel = Value; }

    QString GetCurrentLabel() const { return CurrentLabel; }
    QString GetPreviousLabel() const { return PreviousLabel; }
    bool GetFlag() const { return LossFlag; }
    QString GetItemName() const { return ItemName; }
    long double GetTopRatio() const { return TopRatio; }
    long double GetBottomRatio() const { return BottomRatio; }
    TParam GetCurrentValues() const { return CurrentValues; }
    TParam GetPreviousValues() const { return PreviousValues; }
    QStringList GetNames() const { return Names; }
    static int CountValues(const TParam &List) { return int(List.size()); }

    // Mode picks the opening for five parts or fewer (1 "其主要原因是：", 2 "主要是因为：" with
    // points sentences, else "从各…来看："); Option the wording for more than ten parts that all
    // grew. Text should come in empty: one case (more than ten parts, mixed rates) appends to it.
    void Generate(int Mode, int Option, QString &Text);

    // r[i] = (current − previous) / |previous|, 0 without a previous value.
    void ComputeGrowthRates();

    TParam GrowthRates;
    long double BottomRatio = 0.2L;
    long double TopRatio = 0.3L;
    QString Subject;
    bool LossFlag = false;
    TDbParam Thresholds;
    THistoryCon1 History;
    QStringList Names;
    TParam PreviousValues;
    TParam CurrentValues;
    QString CurrentLabel;
    QString PreviousLabel;
    QString ItemName;

private:
    void prepareHistory(int Part, const QString &Subject);
    QString comparison(int Part, bool CleanName = false); // S(p); empty when no sentence
    QString pointsChange(int Part);
    QString rateText(int Part) const;                      // Q(r[p])

    NarrativeSettings settings;
};
