#pragma once

// Explains the change of a group figure by its members' changes: who grew fastest and what part of
// the group's increase each brought, who fell most, or who pushed the figure up and who down.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

class TCorpInRise {
public:
    explicit TCorpInRise(const NarrativeSettings &Settings);
    virtual ~TCorpInRise() = default;

    virtual void SetCurrentTotal(long double Value) { CurrentTotal = Value; }
    void SetPreviousTotal(long double Value) { PreviousTotal = Value; }
    void SetSubject(const QString &Value) { Subject = Value; }
    void SetItemName(const QString &Value) { ItemName = Value; }
    void SetItemCaption(const QString &Value) { ItemCaption = Value; }
    void SetCorpName(const QString &Value) { CorpName = Value; }
    void SetCurrentValues(const TParam &Value) { CurrentValues = Value; }
    void SetPreviousValues(const TParam &Value) { PreviousValues = Value; }
    void SetNames(const QStringList &Value) { Names = Value; }

    QString GetCorpName() const { return CorpName; }
    QString GetItemName() const; // cleaned of brackets, numbering and colons
    TParam GetCurrentValues() const { return CurrentValues; }
    TParam GetPreviousValues() const { return PreviousValues; }
    QStringList GetNames() const { return Names; }

    // The rise, fall or mixed sentence by the signs of the members' differences. A list shorter
    // than the sentence reads (one rising or falling member where two or three are named) gives the
    // sentence without the missing parts.
    void Generate(QString &Text);

    long double CurrentTotal = 0;
    long double PreviousTotal = 0;
    QString Subject;
    QString ItemCaption; // unchanged caption, used after "，其"
    QStringList Names;
    QString CorpName;
    QString ItemName;
    TParam PreviousValues;
    TParam CurrentValues;
    TParam Differences;  // current − previous per member
    TParam ChangeShares; // each member's part of the group's change

private:
    NarrativeSettings settings;
};
