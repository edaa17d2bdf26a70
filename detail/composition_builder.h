#pragma once

// TGouChen: the composition paragraph of a detail item. For every sub-item, largest current amount
// first, it tells the amount, its share of the parent item and how the share moved against the
// comparison period: "在管理费用中，工资为120.00万元，占管理费用的比例为60.00%，占比上升5.00个百分点；…。"

#include "analysis/number_format.h"

#include <QString>
#include <QStringList>

class TGouChen {
public:
    explicit TGouChen(const NumberSettings &Numbers) : m_numbers(Numbers) {}

    void SetCurrentValues(const TParam &Values) { CurrentValues = Values; }
    void SetPreviousValues(const TParam &Values) { PreviousValues = Values; }
    void SetCurrentTotal(long double Value) { CurrentTotal = Value; }
    void SetPreviousTotal(long double Value) { PreviousTotal = Value; }
    void SetNames(const QStringList &Value) { Names = Value; }
    void SetWholeName(const QString &Value) { WholeName = Value; }
    void SetCompanyName(const QString &Value) { CompanyName = Value; }

    // Nothing when the current total is 0 (Text stays); an empty text when the previous total is 0.
    // Values and names must have the same number of entries.
    void Generate(QString &Text) const;

    TParam CurrentValues;
    TParam PreviousValues;
    long double PreviousTotal = 0;
    long double CurrentTotal = 0;
    QStringList Names;
    QString WholeName;
    QString CompanyName; // kept, not told

private:
    NumberSettings m_numbers;
};
