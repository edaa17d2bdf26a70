#pragma once

// The budget-execution sentences of the main statements: a balance-sheet item against its opening
// balance (年初) and budget, an income-statement item against its budgets and the same period of
// last year, with the running-total sentence in monthly reports and the gross-margin sentence of
// 毛利. Figures are read with TYs for the context's analysis period and company; amounts carry the
// money unit. Sentences of one item are joined by a carriage return, which the writers show as a
// line break inside the paragraph. An item the company's statement format lacks
// (StatementFormatHasItems) gets no sentence: the text of it is empty. A budget, last year's figure
// or an opening balance is compared with only where it is stored for the item and the period (for
// every item of a sum); else the sentence says there is none, naming the items of a sum that lack
// it.

#include "analysis/analysis_context.h"

#include <QString>

// 资产总额, 流动资产 and 固定资产 against the opening balance.
QString DescribeTotalAssets(TAnalysisContext &Context = analysisContext());
// Its sentences, each of one item (empty for an item the company's statement format does not have),
// and how it joins them: "其中" before the parts where the total is stated.
enum class TotalAssetsPart { Total, Current, Fixed };
QString DescribeTotalAssetsPart(TotalAssetsPart Part, TAnalysisContext &Context = analysisContext());
QString JoinTotalAssetsParts(const QString &Total, const QString &Parts);
// One balance-sheet item against its opening balance.
QString DescribeVsYearStart(const QString &Name, const QString &Code, TAnalysisContext &Context = analysisContext());
// One balance-sheet item against its budget of the period ("没有预算数据" without one) and its
// opening balance.
QString DescribeVsBudgetAndYearStart(const QString &Name, const QString &Code,
                                     TAnalysisContext &Context = analysisContext());
// Gross value, accumulated depreciation and net value of fixed assets.
QString DescribeFixedAssets(TAnalysisContext &Context = analysisContext());
// A group (110100 current assets, 210100 current liabilities) with the items that rose and fell.
QString DescribeMainChangedItems(const QString &Name, const QString &Code,
                                 TAnalysisContext &Context = analysisContext());
// An income item or coded arithmetic of items against its budgets and last year ("成本费用总额为…，
// 财务费用没有当期预算数据，…" where one item of the sum has no budget).
QString DescribeProfitBudget(const QString &Name, const QString &Code, TAnalysisContext &Context = analysisContext());
// The running-total sentence of an income item, without the closing "。".
QString DescribeCumulativeBudget(const QString &Name, const QString &Code,
                                 TAnalysisContext &Context = analysisContext());

// True when a period label gets the running-total sentence: none of "01月", "上半年", "下半年",
// "季度" in it and longer than six bytes in code page 936.
bool LabelTakesCumulativeSentence(const QString &PeriodLabel);
