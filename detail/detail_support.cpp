/*
 * Supplies the settings, thresholds, change sentences and gross-margin figures that the detail
 * analyses share. A change sentence is built by loading the thresholds, handing the settings and
 * both values to a THistoryCon1, and letting it describe them. For a margin, MarginTables picks
 * the table pair that MarginPeriodHasRows and GrossMargin then read.
 */
#include "detail/detail_support.h"

#include "detail/detail_analysis.h"

#include "analysis/item_values.h"
#include "narrative/history_con.h"
#include "output/report_output.h"

NarrativeSettings DetailNarrativeSettings(const TAnalysisContext &Context)
{
    NarrativeSettings s;
    s.numbers = Context.Numbers();
    s.problemDiagnosisMode = reportOutput().ProblemDiagnosisMode;
    s.periodLabels = QStringList(Context.PeriodLabels.begin(), Context.PeriodLabels.end());
    // An empty period word or a month count of 0 or less keeps the default that NarrativeSettings
    // starts with.
    s.periodKindWord = Context.PeriodKindWord.isEmpty() ? s.periodKindWord : Context.PeriodKindWord;
    s.periodMonths = Context.PeriodMonths > 0 ? Context.PeriodMonths : s.periodMonths;
    s.cumulativeMode = Context.CumulativeMode;
    s.curCorpName = Context.CurCorpName;
    return s;
}

TParam ChangeThresholds(TAnalysisContext &Context)
{
    // This write to the shared context is why ChangeThresholds and the sentence functions that
    // call it take a non-const Context.
    Context.ParamCodes[0] = QStringLiteral("2003");
    const TParamValues t = GetCorpThresholds(QStringLiteral("2003"), Context.CurCorpCode);
    return {t[0], t[1], t[2], t[3]};
}

QString CompanyChangeSentence(const QString &ItemName, long double Current, long double Previous, bool Ratio,
                              TAnalysisContext &Context)
{
    return ChangeSentence(Context.CurCorpName, ItemName, Current, Previous, Ratio, Context);
}

QString ChangeSentence(const QString &Subject, const QString &ItemName, long double Current, long double Previous,
                       bool Ratio, TAnalysisContext &Context)
{
    const TParam thresholds = ChangeThresholds(Context);
    THistoryCon1 history(DetailNarrativeSettings(Context));
    history.SetSubject(Subject);
    history.SetItemName(ItemName);
    history.SetCurValue(Current);
    history.SetPriorValue(Previous);
    history.SetCurPeriodText(Context.PeriodLabels[0]);
    history.SetPriorPeriodText(Context.PeriodLabels[1]);
    history.SetLossFlag(false);
    history.SetThresholds(thresholds);
    QString text;
    if (Ratio)
        history.DescribeRatioChange(text);
    else
        history.Describe(text);
    return text;
}

TMarginTables MarginTables(const QString &ListTable, const TDetailRun &Run)
{
    const bool cumulative = Run.Context.CumulativeMode;
    // Both conditions must hold: the revenue list outside the gross-margin mode still falls
    // through to the profit breakdown.
    if (Run.GrossMarginMode && ListTable == u"db_shouru_list")
        return cumulative ? TMarginTables{QStringLiteral("db_shouruC"), QStringLiteral("Db_chengbenC")}
                          : TMarginTables{QStringLiteral("db_shouru"), QStringLiteral("Db_chengben")};
    const QString breakdown = cumulative ? QStringLiteral("db_lirfc") : QStringLiteral("db_lirf");
    return {breakdown, breakdown};
}

bool MarginPeriodHasRows(const TMarginTables &Tables, int K, const TAnalysisContext &Context, const QString &Company)
{
    // For the profit breakdown both names are the same table, so both checks then ask the same
    // thing.
    return DetailPeriodHasRows(Tables.Revenue, K, Context, Company) && DetailPeriodHasRows(Tables.Cost, K, Context, Company);
}

std::optional<double> GrossMargin(const TGrossMarginItem &Item, const TMarginTables &Tables, bool IsRate, int K,
                                  TAnalysisContext &Context, const QString &Company)
{
    const double revenue = PeriodValue(Tables.Revenue, K, Item.RevenueCode, Context, Company);
    // Revenue 200 and cost 150 give a margin of 50, or 0.25 as a rate. With revenue 0 the amount
    // is still returned, as minus the cost; only the rate is missing.
    const double m = revenue - PeriodValue(Tables.Cost, K, Item.CostCode, Context, Company);
    if (!IsRate)
        return m;
    if (revenue == 0)
        return std::nullopt;
    return m / revenue;
}
