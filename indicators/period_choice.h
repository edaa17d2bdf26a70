#pragma once

#include <QString>
#include <QStringList>

// The fixed period chosen in the period choice dialog (选择时间): the year, the period column and
// the caption of the ticked box. The callers read them after the dialog closes.
extern QString ChosenYear;
extern QString ChosenPeriodColumn;
extern QString ChosenPeriodLabel;

// The 19 box captions: "1月" … "12月", "1季度" … "4季度", "上半年", "下半年", "年终".
QStringList PeriodChoiceCaptions();
// The period column of a caption: 月 → fd_monthN, 季 → fd_quarterN, 上 → fd_demi1, 下 → fd_demi2,
// 年终 → fd_year; empty for anything else.
QString ChoicePeriodColumn(const QString &Label);
