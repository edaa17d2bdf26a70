#pragma once

// The nineteen period columns of the value tables and the ways the forms name and choose them.
// Check boxes are numbered as the forms number them: 1-12 the months, 13-16 the quarters,
// 17 and 18 the half years, 19 the whole year.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace statements {

// fd_month1 … fd_month12, fd_quarter1 … fd_quarter4, fd_demi1, fd_demi2, fd_year.
const QStringList &periodColumns();
// The first and the last month (0 … 11) of the period in column c (0 … 18, periodColumns() order).
struct PeriodMonths {
    int first, last;
};
PeriodMonths monthsOfPeriod(int column);
// The columns of the quarters, halves and year (12 … 18) whose last month is month (1 … 12), in
// column order: those a balance at the end of the month closes.
QStringList periodsEndingIn(int month);
// The column of box 1..19; empty for any other number.
QString periodColumnOfBox(int box);
// "1月" … "12月", "1季度" … "4季度", "上半年", "下半年", "年终"; empty outside 1..19.
QString periodBoxCaption(int box);
// The box of a column name (any case); 0 when it is none of the nineteen.
int periodBoxOfColumn(const QString &column);

// The validation's period index p = box − 1 (0 … 18): its column and its label ("一月份：" …,
// "第一季度：" …, "上半年：", "下半年：", "全年："); empty outside 0 … 18.
QString PeriodColumnByIndex(int p);
QString PeriodLabelByIndex(int p);

enum class PeriodKind { YearEnd, Half, Quarter, Month };
// "年终", "中期", "季度", "月份"; nullopt for any other text.
std::optional<PeriodKind> periodKindFromCaption(const QString &caption);
QString periodKindCaption(PeriodKind kind);

struct PeriodChoice {
    QString column;
    QString label;
    friend bool operator==(const PeriodChoice &, const PeriodChoice &) = default;
};

// The entry form's value columns for a period kind and the ticked boxes (1 … 18), in column
// order: "年终" (fd_year) alone for the year end; the ticked halves "上半年", "下半年"; the ticked
// quarters "一季度" … "四季度"; the ticked months "1月" … "12月". Boxes of another kind do not
// count. Empty when nothing of the kind is ticked.
QList<PeriodChoice> entryPeriodChoices(PeriodKind kind, const QSet<int> &tickedBoxes);

} // namespace statements
