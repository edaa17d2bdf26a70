#pragma once

// The exhibits of one detail item in the detail budget report: budget and year-on-year tables of
// the item across member companies and of its child items in the current company, and three
// charts (month by month, the period, the running totals). Figures come from TYsMX on the item's
// base table; tables go to the run's writer.

#include "analysis/analysis_context.h"

#include <QImage>
#include <QString>
#include <QStringList>

class TReportWriter;

// The item across companies: row i is Companies[i] under Names[i].
void WriteItemYearOnYearTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                              const QString &Code, const QString &TitlePrefix, const QString &Table,
                              TAnalysisContext &Context = analysisContext());
void WriteItemCumulativeYearOnYearTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                                        const QString &Code, const QString &TitlePrefix, const QString &Table,
                                        TAnalysisContext &Context = analysisContext());
void WriteItemBudgetTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                          const QString &Code, const QString &TitlePrefix, const QString &Table,
                          TAnalysisContext &Context = analysisContext());
void WriteItemCumulativeBudgetTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                                    const QString &Code, const QString &TitlePrefix, const QString &Table,
                                    TAnalysisContext &Context = analysisContext());

// The child items of one item in one company: row i is Codes[i] under Names[i].
void WriteChildItemsYearOnYearTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                    const QString &Company, const QString &Table,
                                    TAnalysisContext &Context = analysisContext());
void WriteChildItemsCumulativeYearOnYearTable(TReportWriter &Writer, const QStringList &Codes,
                                              const QStringList &Names, const QString &Company, const QString &Table,
                                              TAnalysisContext &Context = analysisContext());
void WriteChildItemsBudgetTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                const QString &Company, const QString &Table,
                                TAnalysisContext &Context = analysisContext());
void WriteChildItemsCumulativeBudgetTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                          const QString &Company, const QString &Table,
                                          TAnalysisContext &Context = analysisContext());

// Line chart of the twelve months of the analysis year: 实际数, 预算数, 同比数.
QImage ItemMonthlyBudgetChart(const QString &ItemName, const QString &Code, const QString &Table,
                              const QString &Company, const QString &CompanyName,
                              TAnalysisContext &Context = analysisContext());
// Bars 本期实际, 本期预算, 上年同期.
QImage ItemActualChart(const QString &Company, const QString &CompanyName, const QString &Code,
                       const QString &ItemName, const QString &Table, TAnalysisContext &Context = analysisContext());
// Bars 本期累计, 上年同期累计 (the year before the analysis year), 年预算, 累计预算; a figure that is
// not stored has no bar.
QImage ItemCumulativeChart(const QString &Company, const QString &CompanyName, const QString &Code,
                           const QString &ItemName, const QString &Table, TAnalysisContext &Context = analysisContext());
