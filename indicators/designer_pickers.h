#pragma once

// The two pickers the chart designer (定义图) and the table designer (定义表) share: the items of
// the company's tables and indicators, each carried with its two keys, and the period list of one
// period kind with the period column and kind word of each label.

#include "analysis/analysis_context.h"
#include "indicators/formula_editor.h"

#include <QList>
#include <QString>
#include <QStringList>

// A picked item: its name and the two keys the designers save and read.
struct TDesignerItem {
    QString Text;
    QString ItemKey;   // code (an indicator's coded formula) + "&" + name
    QString TableKey;  // the statement table, or "db_YunSuan&"/"db_ZiDingY&" + the indicator's fd_flag
    friend bool operator==(const TDesignerItem &, const TDesignerItem &) = default;
};

// The catalogue tables of one type ("0" actual values, "2" cumulative); the table designer leaves
// out the budget detail tables.
QList<TFormulaTable> DesignerTables(const QString &Type, bool TableDesigner);
// The items of a catalogue table of the company, in stored order.
QList<TDesignerItem> DesignerTableItems(const TFormulaTable &Table, const QString &Company);
// The common indicators, or the user-defined ones of the user and those shared ("0").
QList<TDesignerItem> DesignerIndicatorItems(bool UserDefined, int UserId);

// The period lists hold at most this many labels (one per period column of the context).
inline constexpr int MaxDesignerPeriods = TAnalysisContext::PeriodSlots;

// The sub-periods of a period kind ("年终": none).
QStringList DesignerSubPeriods(const QString &Kind);
// The list after an add: labels of the ticked years (outer) and sub-periods (inner) not yet listed
// are appended while the list holds fewer than MaxDesignerPeriods, then the list is sorted, oldest
// first for the chart designer, newest first for the table designer.
QStringList AddDesignerPeriods(const QString &Kind, const QStringList &Current, const QStringList &TickedYears,
                               const QStringList &TickedSubPeriods, bool OldestFirst);

// The period column and kind word of a label, read from the label itself (月, 季度, 半年, else the
// year end).
struct TLabelPeriod {
    QString Year;
    QString Column;
    QString KindWord;
};
TLabelPeriod LabelPeriod(const QString &Label);
// The same, with the kind taken from the period-kind box ("年终", "中期", "季度", "月份").
TLabelPeriod KindLabelPeriod(const QString &Kind, const QString &Label);

// The part of a key before its first "&" (the whole key without one), and the part after it.
QString KeyCode(const QString &Key);
QString KeyRest(const QString &Key);
// The indicator table of a TableKey ("db_YunSuan", "db_ZiDingY"), or the statement table.
QString KeyTable(const QString &TableKey);
// The percent flag of a TableKey: the one character after "&", empty without one.
QString KeyFlag(const QString &TableKey);
bool IsIndicatorTable(const QString &Table);
