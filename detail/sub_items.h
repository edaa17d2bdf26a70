#pragma once

// The direct sub-items of an expense item of the analysed company: a paragraph on how they rose
// and fell, and a bar chart of the up to three fastest-growing ones that rose.

#include "analysis/analysis_context.h"

#include <QImage>
#include <QString>

// The sub-items told by the company's thresholds of "2012"; the sentence builder's text for no
// sub-items when the item has none.
QString SubItemChangeText(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context);

// The chart of the fastest-growing sub-items; null with fewer than three sub-items or when the
// fastest did not rise.
class TItemOperatingChart {
public:
    QImage Draw(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context);
    // (current − previous) / |previous| per sub-item, 0 without a previous value.
    void ComputeGrowthRates();

    int Count = 0;
    TParam CurrentValues;  // display money unit
    TParam PreviousValues;
    TParam GrowthRates;
};

QImage SubItemGrowthChart(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context);
