#pragma once

// The sample company with the gaps a real company's statements have, for the tests that pin what
// the reports say of an absent figure. Load the sample and fill its sub-periods of 2012 first.

#include <QString>

// Makes the sample company Code gapped (the quarters and half years of 2012 stay as stored):
// - no cash-flow statement of 2011 (a compared year), monthly nor running;
// - 2012/05 without flows (income and cash-flow statements), the running totals of 2012/1-4 too;
// - 流动负债合计 never stored, in any year;
// - 存货 without a number in 2012 under its given totals 存货净额 and 流动资产合计;
// - at the end of 2010 (a compared year, the opening of 2011's averages) the deduction line
//   减：坏账准备 blank and 应付账款 without a number;
// - budgets of 2012 for 营业收入 and 营业成本 (the income statement) and 货币资金 and 存货净额 (the
//   balance sheet) only; 营业成本's and 存货净额's budgets end with 2012/05.
// Throws std::runtime_error when a step finds nothing to change (the sample changed under it).
void MakeGappedCompany(const QString &Code);

// Makes the sample company Code gapped in the kinds the first one lacks (the sub-periods of 2012
// filled first):
// - 2011's balance sheet without its 资产总计 (a compared year, the opening of 2012's averages);
// - 应收票据 and 应付票据, lines the company does not use, stored without a number in every year under
//   totals that equal their other items;
// - 2012/05 of the cash-flow statement with its cash balances (期初/期末现金) and no flow, the balances
//   of the other months of 2012 stored as 数据计算 stores them;
// - supplementary figures (数据输入) entered for the year ends of 2010 to 2012 and every period of 2012,
//   but 扣除客观因素后的国有资本 never entered for 2012.
// Throws std::runtime_error when a step finds nothing to change.
void MakeSecondGappedCompany(const QString &Code);

// Removes every cash-flow statement of the company, monthly and running.
void RemoveCashFlowStatements(const QString &Code);
