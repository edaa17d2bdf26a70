#pragma once

// The budget-execution analysis of one detail table (DetailBudgetReport): the item tree of the
// company walked down to the configured depth (db_BaoGaoSheZhiys 分析层次), the items kept by the
// company's selection rules (codes 1..12 with Flag on), and for each kept item a numbered
// heading, its budget sentence, its charts and tables, and for the profit breakdown its member
// units. The output flags are codes 14..19 of the same table.

#include "analysis/analysis_context.h"
#include "budget/budget_sentences.h"

#include <QString>
#include <QStringList>

class TReportWriter;

// The heading number of a tree level: 1 "    n.", 2 "    （n）", 3 "    n）", 4 "    〈n〉",
// 5 "    n〉", any other "n  ".
QString BudgetHeadingNumber(int Style, int Number);

// The codes of Codes that Rule (1..12) keeps against Threshold (per cent), in their order.
// ListTable names the value table (without "_list"). Any other rule keeps nothing.
QStringList SelectItemsByRule(const QStringList &Codes, const QString &ParentCode, const QString &ListTable, int Rule,
                              double Threshold, TAnalysisContext &Context = analysisContext());

// The item list tables of the detail tables, as the schema spells them; std::invalid_argument for
// any other name.
QString CheckedItemListTable(const QString &ListTable);

// The member units of a company: its child companies in the company list.
TMemberUnits CompanyMemberUnits(const QString &CompanyCode);

// The report part of one list table, written into Writer; the members are those of the current
// company.
void DetailBudgetReport(TReportWriter &Writer, const QString &ListTable, const TMemberUnits &Members,
                        TAnalysisContext &Context = analysisContext());

// The snapshot a budget-detail run reads: the detail tables with their running, budget and
// running-budget tables, each from its own rows, for the companies.
void CacheBudgetDetailSnapshots(const QStringList &CompanyCodes, bool Cumulative);

// Whether the company or one of its member units has rows of the detail tables a budget-detail
// report of Kind reads ("1" 收入: the profit breakdown and revenue items; "2" 成本: the profit
// breakdown and cost items; "3".."6" the expense tables; "100" any of them), actual or budgeted,
// in Year.
bool HasBudgetDetailData(const QString &Company, const QString &Year, const QString &Kind);
// The actual detail tables of that report (the period's, as its sentences state them) that hold a
// figure of the company or a member unit in Year but none other than 0 in Column: the period it
// would state as 0. Named as the user knows them ("管理费用表"), in the report's order.
QStringList BudgetDetailTablesWithoutPeriod(const QString &Company, const QString &Year, const QString &Column,
                                            const QString &Kind);
// What that report is called in a message: "收入", "成本", "销售费用", "管理费用", "财务费用",
// "自定义费用", "明细合计".
QString BudgetDetailKindName(const QString &Kind);
