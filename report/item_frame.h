#pragma once

// The conventions every analysis item follows: the generator settings and period labels, which
// tables it reads in which mode, a value of a period, the interest figure, average balances,
// thresholds, sums over code patterns that see the run's derived figures, the subjects list, the
// exhibit buffer, and item comparisons through the shared scratch tables.

#include "narrative/narrative_settings.h"
#include "analysis/analysis_context.h"
#include "analysis/item_values.h"
#include "analysis/number_format.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The generator settings of the running analysis: numbers, labels, period kind, the problem-only
// mode of 问题诊断. Shared by all analysis items.
NarrativeSettings ItemNarrativeSettings(const TAnalysisContext &Context = analysisContext());

// PeriodLabels as the list the generators take (all slots).
QStringList ItemPeriodLabels(const TAnalysisContext &Context = analysisContext());

// The statement tables the items read most.
inline const QString Balance = QStringLiteral("db_zich");

// A balance-sheet item of period k (of Company, else CurCorpCode).
double BalanceValue(int K, const char *Code, TAnalysisContext &Context, const QString &Company = QString());

// The average balances of a balance-sheet item in periods 0..Last (later slots 0), as
// AverageBalances makes them: a text that states the latest periods reads no older one, nor its gaps.
std::array<double, 11> AverageBalancesTo(int Last, const QString &Code, TAnalysisContext &Context);

// An item of the cash-flow table of period k for CurCorpCode (the cumulative table in cumulative
// mode).
double CashFlowItem(TAnalysisContext &Context, int K, const char *Code);

// The interest of period k: item 450000 of the income table, or the financial expenses 414593 of
// the same period when that is below 2e-10 (zero or negative).
double InterestValue(int K, TAnalysisContext &Context = analysisContext());

// The four thresholds ValueOne..ValueFour of an analysis code for CurCorpCode; ValueOne alone.
std::array<double, 4> Thresholds(const QString &ParamCode, const TAnalysisContext &Context = analysisContext());
double CorpParamValue(const QString &ParamCode, const TAnalysisContext &Context = analysisContext());
// The first Count thresholds as the generators take them.
TParam ThresholdParam(const QString &ParamCode, const TAnalysisContext &Context = analysisContext(), int Count = 4);

// Sum of period k's column over the rows of Table for CurCorpCode whose code is like one of the
// first Count patterns, with the run's derived figures (a sum over "4145__" sees selling
// expenses that took in the old operating-expense line).
double PatternSum(const QString &Table, int K, const QStringList &Patterns, int Count,
                  const TAnalysisContext &Context = analysisContext());

// Whether the running report is the conclusion report (结论报告 down): some items then write a
// shorter text.
bool ConclusionReportChosen();

// An analysis item that writes its text into Text.
using TItemText = std::function<void(QString &Text, TAnalysisContext &Context)>;
// The texts of the items, each called once with an empty text, in order, run together without a
// separator: the paragraph of a report section. With Lines, the lines of the texts left out go there
// rather than after the texts stated.
QString JoinItemTexts(const QList<TItemText> &Items, TAnalysisContext &Context = analysisContext(),
                      QStringList *Lines = nullptr);

// The items of a family of Table (code patterns, "_" for any one digit) that the period of Company
// lacks, as the one reading finds them (a total or net line without a figure over a line without a
// number, an item without a row its stored totals say is no 0, one whose own line holds no number):
// code and name (the row's, else the template's), in the statement's order. A ranking of the family names them with N/A rather than leave them out in
// silence. None where the statement holds nothing in the period.
QList<std::pair<QString, QString>> FamilyItemsLacking(const QString &Table, const QString &Company,
                                                      const Str_DateAndField &Period, const QStringList &Patterns);
// A text that states nothing and reads Code of the period: where the figure is missing, the read
// meets its gap, and JoinItemTexts says after the texts stated what is missing.
TItemText ItemReadText(const QString &Table, const QString &Company, const Str_DateAndField &Period, const QString &Code);

// The items of a family of Table (code patterns) the period of Company has a row of, code → the row's
// name, without a read of their figures.
QHash<QString, QString> FamilyRowNames(const QString &Table, const QString &Company, const Str_DateAndField &Period,
                                       const QStringList &Patterns);

// The figure Read gives, or none where the read meets a figure the database does not hold: for a
// figure a text checks but does not state (another period's 0 that leaves the text out), so that
// its absence takes no text with it.
std::optional<double> StoredFigure(const std::function<double()> &Read);

// A fixed lead-in among the texts of a paragraph ("从变化情况来看，"): JoinItemTexts writes it only
// where the text right after it is stated.
TItemText LeadInText(const QString &Text);
// A fixed opening of the texts after it ("从资产各项目与营业收入的比例关系来看，2012年"): JoinItemTexts
// writes it before the first of them that is stated, past those left out.
TItemText OpeningText(const QString &Text);

// The subjects some generators take: CurCorpName and CompareCorpName.
QStringList Subjects(const TAnalysisContext &Context = analysisContext());

// The exhibit buffer holding Codes, in order, for the exhibit that follows.
void SetExhibitItemCodes(const QStringList &Codes, TExhibitBuffer &Buffer = exhibitBuffer());

// The items of a family (Patterns, Count) of Table for Company, period Current against period
// Prior, ranked by the prior value (largest first when Descending), at most 30, names cleaned, each
// with its current minus prior value, as RankItemChanges gives them. The shared scratch tables db_public
// and db_public_two are emptied, filled, read and emptied again in one transaction, so a ranking
// never sees rows another user or an earlier call left there, and leaves none behind. Both periods'
// families are reads of the running guard: a sentence's ranking meets an item among them whose own
// line holds no number.
Str_ItemNameAndValue RankPeriodItemChanges(const QString &Table, const QString &Company, const Str_DateAndField &Current,
                                           const Str_DateAndField &Prior, const QStringList &Patterns, int Count,
                                           bool Descending);
