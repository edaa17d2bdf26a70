#pragma once

// The period entries of the report panel: the years a company has data for, the sub-periods of
// each period kind, the analysis period and the comparison periods (newest first). Entries are
// texts: the year and "年", then for 中期 "上半年"/"下半年", for 季度 "01季度".."04季度", for
// 月份 and 月份累计 "01月".."12月" ("2012年", "2012年上半年", "2012年03季度", "2012年05月").

#include <QString>
#include <QStringList>

#include <optional>

// "年终", "中期", "季度", "月份", "月份累计", in the panel's order.
QStringList ReportPeriodKinds();

// The sub-period entries of a kind; none for 年终 (and for a text that is no kind).
QStringList SubPeriodEntries(const QString &Kind);
// Caption of the sub-period group for a kind: "中期", "季度" or "月份"; empty for 年终.
QString SubPeriodGroupCaption(const QString &Kind);

// The statement table whose years the panel offers, by the statement caption of the grid's table
// selector: "现金流量表" db_xianj, "现金累计表" db_xianjc, "利润累计表" Db_lirc, "利润表" Db_lir,
// anything else db_zich.
QString ReportYearsTable(const QString &StatementCaption);
// The company's years with system rows (fd_flag '1') in that table, as "2010年" entries, oldest
// first. Server errors propagate.
QStringList QueryReportYears(const QString &CorpCode, const QString &StatementCaption);

// "2012年" (or any entry of that year) gives "2011年".
QString PreviousYearEntry(const QString &Entry);

// What 设置分析时间 makes of the ticked years and sub-periods: the last ticked year with the last
// ticked sub-period (the year alone for 年终); in budget mode also the same period one year
// earlier as the only comparison period. std::nullopt when nothing is ticked that combines (the
// lists then stay as they are).
struct TAnalysisPick {
    QString Analysis;
    QString BudgetCompare;   // set in budget mode only
};
std::optional<TAnalysisPick> AnalysisPeriodFromTicks(const QString &Kind, const QStringList &TickedYears,
                                                     const QStringList &TickedSubPeriods, bool BudgetMode);

// Every ticked year combined with every ticked sub-period (years outer); the years alone for 年终.
QStringList ComparisonCandidates(const QString &Kind, const QStringList &TickedYears, const QStringList &TickedSubPeriods);

// The order key of an entry: 年终 the year; 中期 the year and 1 for the first half, 2 for the
// second; the other kinds the year and the two-digit number of the entry.
qint64 PeriodSortKey(const QString &Kind, const QString &Entry);
// Newest first: each position in turn takes any later entry with a strictly greater key.
void SortPeriodsNewestFirst(const QString &Kind, QStringList &Entries);

// The comparison list after adding candidates: a candidate equal to the analysis period or already
// listed is skipped; the list is sorted newest first and keeps its newest MaxComparePeriods (5)
// entries, the periods a report reads.
QStringList AddComparisonPeriods(const QString &Kind, const QStringList &Current, const QString &Analysis,
                                 const QStringList &Candidates);
