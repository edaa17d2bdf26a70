#pragma once

// The comparison-period panel of the indicator output, the trend analysis and the structure
// analysis: labels formed from ticked years and sub-periods, the list 比较时间 (newest first) and
// the analysis context filled from it.

#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

// Which form the panel belongs to: they add periods differently.
enum class TPeriodPanelForm { IndicatorOutput, Trend, Structure };

// "年终", "中期", "季度", "月份".
QStringList PanelPeriodKinds();

// The list after an add. The indicator output keeps its entries and skips labels already there
// (and adds nothing while it holds more than 21); the analyses start a new list, the trend
// analysis leaving out its base period. Sorted newest first.
QStringList AddPanelPeriods(TPeriodPanelForm Form, const QString &Kind, const QStringList &Current,
                            const QStringList &TickedYears, const QStringList &TickedSubPeriods,
                            const QString &BasePeriod = {});

// "年", "年中", "季" or "月" for a kind of the panel.
QString PanelPeriodKindWord(const QString &Kind);

// Periods of the panel used at most.
inline constexpr int MaxPanelPeriods = 12;

// Fills PeriodYears, PeriodColumns, PeriodLabels, ComparePeriodCount (at most 12, the newest),
// CompareCorpCode and PeriodKindWord. With a base period (the trend analysis's 基期比) it takes
// index 0 and the list the indexes from 1. Returns ComparePeriodCount. std::invalid_argument for
// a label that does not fit the kind.
int FillPanelContext(const QString &Kind, const QStringList &Periods, TAnalysisContext &Context,
                     const QString &BasePeriod = {});

// The base period that SpeedButton1 sets: the first ticked year with the first ticked sub-period
// (the year alone for 年终); empty when that cannot be formed.
QString PanelBasePeriod(const QString &Kind, const QStringList &TickedYears, const QStringList &TickedSubPeriods);
