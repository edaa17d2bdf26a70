#pragma once

// An item broken down by the member units of a group (分单位, 下属单位): sentences on how each
// member's figure moved and what it contributes, charts and tables by member, the selling and
// administrative expenses of the members against their sales revenue, and the administrative
// expenses by member with their chart and table.
//
// The members are those of the analysis context (MemberUnits, MemberUnitsAlt); their figures come
// from the profit breakdown (db_lirf, db_lirfc in cumulative mode) under their own company codes,
// which the run's snapshot takes in at the first of them read (the run gives it the members for
// later). Callers test HasMemberUnits first: without members nothing here has anything to say.
// Texts come back to the caller; tables go to the run's writer; charts come back as pictures (null
// when there is nothing to draw).

#include "analysis/analysis_context.h"
#include "detail/detail_analysis.h"

#include <QImage>
#include <QString>
#include <QStringList>

struct TMemberUnit {
    QString Code;
    QString Name;
};

// The members of a list in their order; none when row 0 is empty.
QList<TMemberUnit> MemberUnitList(const TDbItem &List);
bool HasMemberUnits(const TAnalysisContext &Context);
// db_lirfc in cumulative mode, else db_lirf.
QString ProfitBreakdownTable(const TAnalysisContext &Context);
// The members' figures of an item in the analysis period, added up (the expense chapter's test
// whether its member part has anything to tell).
double MemberUnitsSum(const QString &ItemCode, TAnalysisContext &Context);

// Sentences of one profit-breakdown item by member.
// "从各单位来看:" and the change sentence of each member that has the item in either period; empty
// when none has.
QString UnitItemHistoryText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context);
// The members sorted into growth bands, every member handed over.
QString UnitChangeConclusionText(const QString &ItemCode, TAnalysisContext &Context);
// The largest and smallest contributors to the group total (members with a current figure).
QString UnitContributionText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context);
// Every member with a positive figure and its share of the group total.
QString UnitCompositionText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context);
// How concentrated the group company's own figure is among its members.
QString UnitComposingText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context);
// The group's change explained by its members' changes.
QString UnitGrowthContributionText(const QString &ItemName, const QString &ItemCode, TAnalysisContext &Context);

// Gross margins of a product line by member (the tables of the margin follow the list and the
// gross-margin mode of the run, as the group company's own gross-margin texts do).
// "从各单位来看:" and the margin or rate sentence of each member that has one; empty without any.
QString UnitGrossMarginHistoryText(const QString &Title, bool IsRate, const QString &ListTable,
                                   const TGrossMarginItem &Item, const TDetailRun &Run);
QString UnitGrossMarginContributionText(const QString &Title, const TGrossMarginItem &Item, const QString &ListTable,
                                        const TDetailRun &Run);

// Charts by member.
// Bars: a series per period, oldest first, a column per member with a figure (none when the first
// kept member has none in the oldest period).
QImage UnitItemChangeChart(const QString &ItemCode, const QString &Title, TAnalysisContext &Context);
// Pies of the analysis period, members with a figure and "其它" for what the group has beyond them
// (selling expenses 414506, financial expenses 414593, any item against the members' total); all
// three only while chart t083 is on. A financial-expense pie with a negative slice is not drawn.
QImage SellingExpenseUnitChart(const QString &Title, TAnalysisContext &Context);
QImage FinancialExpenseUnitChart(const QString &Title, TAnalysisContext &Context);
QImage UnitItemCompositionChart(const QString &ItemCode, const QString &Title, TAnalysisContext &Context);
// Bars of each member's gross margin (or rate in per cent) by period; none when a member never had
// one or a rate has no revenue.
QImage UnitGrossMarginChangeChart(const QString &Title, bool IsRate, const QString &ListTable,
                                  const TGrossMarginItem &Item, const TDetailRun &Run);
QImage UnitGrossMarginContributionChart(const QString &Title, const TGrossMarginItem &Item, const QString &ListTable,
                                        const TDetailRun &Run);

// Tables by member, in member order.
// Against the group company's own figure (the income statement).
void UnitChangeTable(const QString &ItemCode, const QString &Title, const TDetailRun &Run);
// Against the members' total; only while table b031 is on.
void UnitItemChangeTable(const QString &ItemCode, const QString &Title, const TDetailRun &Run);
// "合计" (the group) and each member, the analysis and up to two comparison periods.
void UnitGrossMarginTable(const QString &Title, bool IsRate, const QString &ListTable, const TGrossMarginItem &Item,
                          bool IsRateHeader, const TDetailRun &Run);

// Expense against sales revenue (the "p1____" lines) by member, ranked by the analysis period's
// ratio. Both write the table (switches b032 and b035) and return the sentence on the three
// highest ratios of four to ten members with one comparison period.
class TSonOperatingExpensesElseTable {
public:
    void Run(QString &Text, const TDetailRun &DetailRun);
    void ComputeRatios();

    int Count = 0;
    TDbParam Expenses; // [member][period], 万元
    TDbParam Revenues;
    TDbParam Ratios;   // fractions
};

class TSonCorpManageElseTable : public TSonOperatingExpensesElseTable {
public:
    void Run(QString &Text, const TDetailRun &DetailRun);
};

QString SellingExpenseRatioText(const TDetailRun &Run);
QString AdminExpenseRatioText(const TDetailRun &Run);

// Administrative expenses (414502) by member.
// The members' rises and falls, each told by its own thresholds of "2012".
class TSonCorpManage {
public:
    void Run(QString &Text, TAnalysisContext &Context);
};
// The members' pie (chart t085) with "其它" for the group's own remainder.
class TSonCorpManageChart {
public:
    QImage Run(TAnalysisContext &Context);
};
// The change table (b034), largest expense first, and the sentence naming the largest shares.
class TSonCorpManageTable {
public:
    void Run(QString &Text, const TDetailRun &DetailRun);
};

QString AdminExpenseUnitText(TAnalysisContext &Context);
QImage AdminExpenseUnitChart(TAnalysisContext &Context);
QString AdminExpenseUnitTableText(const TDetailRun &Run);

// (Current − Previous) / |Previous| × 100 and "%" in "#,##0.00", "N/A" without a previous value;
// Value / Total × 100 likewise, "N/A" without a total.
QString GrowthRateText(long double Current, long double Previous);
QString SharePercentText(long double Value, long double Total);
