/*
 * Writes the profitability sentences: the levels of the returns in one period, their change
 * between two periods, and a comparison of outside investments with the operating business and the
 * cost of loans. Each writer checks its divisors, forms the ratios and hands them to shared phrase
 * helpers, so most of the logic here lies in which amounts go into a ratio. The operating side and
 * the investment side rest on separate asset bases: assets counted as invested are taken out of
 * the operating assets. The functions that return a QString are building blocks which the writers
 * join.
 */
#include "narrative/profitability.h"

#include "narrative/generator_support.h"
#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"
#include "narrative/ratio_phrases.h"

#include <cmath>

using namespace narrative;

namespace {

// Returns the change sentence as a value, so it can be joined to other text. The helper receives a
// fresh empty string and cannot touch the caller's Text.
QString percentSentence(const NarrativeSettings &Settings, const char *Name, const QStringList &Labels,
                        long double Current, long double Previous, const TParam &Thresholds)
{
    QString s;
    DescribePercentChange(Settings, QString::fromUtf8(Name), Labels, {Current, Previous}, Thresholds, s);
    return s;
}

} // namespace

// Divides without checking: Revenue, AverageTotalAssets, AverageEquity and CostTotal must be
// non-zero, which WriteProfitabilitySummary ensures before it calls. Interest is added back to
// total profit for the return on assets, as those assets are financed by debt as well as equity:
// profit 80 and interest 20 on assets of 1000 give 10 %.
QString ProfitabilityReturns(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                             long double NetProfit, long double TotalProfit, long double OperatingProfit,
                             long double Revenue, long double AverageEquity, long double CostTotal,
                             long double AverageTotalAssets, long double InterestExpense)
{
    const NumberSettings &num = Settings.numbers;
    // Every return is the period's own, the figure 盈利能力指标表 beside it shows, in every period kind.
    return Subject + Period + "的营业利润率为" + RoundedRatioPercent(OperatingProfit / Revenue, num) + "，总资产报酬率为"
         + RoundedRatioPercent((TotalProfit + InterestExpense) / AverageTotalAssets, num) + "，净资产收益率为"
         + RoundedRatioPercent(NetProfit / AverageEquity, num) + "，成本费用利润率为"
         + RoundedRatioPercent(TotalProfit / CostTotal, num) + "。";
}

// OperatingAssets must be non-zero; LongTermInvestment may be zero, which only drops the clause on
// outside investment.
QString ProfitabilityOfOperatingAssets(const NarrativeSettings &Settings, long double OperatingProfit,
                                       long double LongTermInvestment, long double OperatingAssets,
                                       long double InvestmentIncome)
{
    const NumberSettings &num = Settings.numbers;
    QString t = "公司实际投入到企业自身经营业务的资产为" + AmountText(OperatingAssets, num) + "，" + "经营资产的收益率为"
              + RoundedRatioPercent(OperatingProfit / OperatingAssets, num);
    const QString investmentReturn =
        LongTermInvestment != 0 ? RoundedRatioPercent(InvestmentIncome / LongTermInvestment, num) : QString();
    // The test reads the formatted text, so a return too small to show in two decimals is left out
    // like a true zero. It depends on RoundedRatioPercent writing zero in exactly this form.
    if (LongTermInvestment != 0 && investmentReturn != QStringLiteral("0.00%"))
        t += "，而对外投资的收益率为" + investmentReturn + "。";
    else
        t += "。";
    return t;
}

void WriteProfitabilitySummary(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                               const QString &Period, long double NetProfit, long double TotalProfit,
                               long double OperatingProfit, long double LongTermInvestment, long double Revenue,
                               long double AverageEquity, long double CostTotal, long double OperatingAssets,
                               long double AverageTotalAssets, long double InterestExpense,
                               long double InvestmentIncome, QString &Text)
{
    Q_UNUSED(PeriodKind);
    // These are the divisors of the two functions called below, which do not check them. If one is
    // zero, neither part is written and Text stays as it was.
    if (Revenue == 0 || AverageTotalAssets == 0 || AverageEquity == 0 || CostTotal == 0 || OperatingAssets == 0)
        return;
    Text = ProfitabilityReturns(Settings, Subject, Period, NetProfit, TotalProfit, OperatingProfit, Revenue, AverageEquity,
                                CostTotal, AverageTotalAssets, InterestExpense)
         + ProfitabilityOfOperatingAssets(Settings, OperatingProfit, LongTermInvestment, OperatingAssets, InvestmentIncome);
}

// Handles the periods in which the ratio misleads before comparing anything, then adds a warning
// when a high return goes with high debt.
void WriteReturnOnEquityChange(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                               const QStringList &Labels, const TParam &NetProfit, const TParam &AverageEquity,
                               const TParam &TotalAssets, const TParam &TotalLiabilities,
                               const TParam &Thresholds2026, const TParam &Thresholds2025,
                               const TParam &Thresholds2024, QString &Text)
{
    Q_UNUSED(PeriodKind);
    Q_UNUSED(Subject);
    const long double e0 = AverageEquity.value(0), e1 = AverageEquity.value(1);
    if (e0 == 0 || e1 == 0)
        return;
    const QString meaningless = QStringLiteral("净利润和所有者权益均为负，计算和比较净资产收益率无意义！");
    // A loss over negative equity gives a positive ratio: -20 over -100 would read as a 20 %
    // return. The current period is tested first, so when both are affected only that one is
    // named, and the comparison and the debt warning are skipped.
    if (NetProfit.value(0) < 0 && e0 < 0) {
        Text = LabelAt(Labels, 0) + meaningless;
        return;
    }
    if (NetProfit.value(1) < 0 && e1 < 0) {
        Text = LabelAt(Labels, 1) + meaningless;
        return;
    }
    const long double roe0 = NetProfit.value(0) / e0;
    DescribePercentChange(Settings, QStringLiteral("净资产收益率"), Labels, {roe0, NetProfit.value(1) / e1},
                          Thresholds2024, Text);
    const long double ta0 = TotalAssets.value(0);
    // Needs both the debt ratio and the return of the current period above the first entry of
    // their thresholds. With limits of 0.6 and 0.2, liabilities of 700 on assets of 1000 and a
    // return of 0.25 add the warning. It opens with "但" and so reads on from the change sentence.
    if (ta0 != 0 && TotalLiabilities.value(0) / ta0 > Thresholds2025.value(0) && roe0 > Thresholds2026.value(0))
        Text += QStringLiteral("但这种较高的资本收益率是由较高的负债水平支持的，企业经营风险是较大的。");
}

void WriteReturnOnAssetsChange(const NarrativeSettings &Settings, const QString &PeriodKind, const QStringList &Labels,
                               const TParam &Profit, const TParam &InterestExpense, const TParam &AverageTotalAssets,
                               const TParam &Thresholds, QString &Text)
{
    Q_UNUSED(PeriodKind);
    const long double a0 = AverageTotalAssets.value(0), a1 = AverageTotalAssets.value(1);
    if (a0 == 0 || a1 == 0)
        return;
    // Interest is added back in both periods, the same definition ProfitabilityReturns uses, so
    // the level and the change describe one ratio.
    DescribePercentChange(Settings, QStringLiteral("总资产报酬率"), Labels,
                          {(Profit.value(0) + InterestExpense.value(0)) / a0,
                           (Profit.value(1) + InterestExpense.value(1)) / a1},
                          Thresholds, Text);
}

// Sets the same total profit against two bases: all costs, then period expenses alone. A profit of
// 120 gives 0.15 on costs of 800 and 0.4 on period expenses of 300. Each ratio has its own
// thresholds.
void WriteCostProfitRatioChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                                const TParam &TotalProfit, const TParam &CostTotal, const TParam &PeriodExpenses,
                                const TParam &Thresholds2034, const TParam &Thresholds2035, QString &Text)
{
    Q_UNUSED(Subject);
    const long double c0 = CostTotal.value(0), c1 = CostTotal.value(1);
    if (c0 == 0 || c1 == 0)
        return;
    const long double p0 = TotalProfit.value(0), p1 = TotalProfit.value(1);
    QString t = "从成本费用投入的经济效益来看，"
              + percentSentence(Settings, "成本费用利润率", Labels, p0 / c0, p1 / c1, Thresholds2034);
    const long double e0 = PeriodExpenses.value(0), e1 = PeriodExpenses.value(1);
    // The second sentence is optional: a zero in either period drops it but keeps the first one.
    if (e0 != 0 && e1 != 0)
        t += percentSentence(Settings, "期间费用投入的经济效益", Labels, p0 / e0, p1 / e1, Thresholds2035);
    Text = t;
}

// Compares the returns only while the current operating profit is positive; an operating loss is
// stated as an amount instead. An empty result means that a base was zero, and the caller relies
// on this to tell whether there is a sentence.
QString OperatingAssetsReturnChange(const NarrativeSettings &Settings, const QStringList &Subjects,
                                   const QStringList &Labels, const TParam &OperatingAssets,
                                   const TParam &OperatingProfit, const TParam &Thresholds2029)
{
    const long double base0 = OperatingAssets.value(0), base1 = OperatingAssets.value(1);
    if (base0 == 0 || base1 == 0)
        return {};
    const long double op0 = OperatingProfit.value(0);
    if (op0 > 0)
        return Subjects.value(0)
             + percentSentence(Settings, "内部经营资产的盈利能力", Labels, op0 / base0, OperatingProfit.value(1) / base1,
                               Thresholds2029);
    // The wording already says loss, so the amount is printed without its sign.
    return Subjects.value(0) + "公司内部经营业务处于亏损状态，亏损" + AmountText(std::fabs(op0), Settings.numbers) + "。";
}

// Follows the pattern of OperatingAssetsReturnChange with the invested assets as base. Only the
// sign of the current income decides between amount and comparison; the previous income may be
// negative.
QString InvestmentReturnChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Invested,
                               const TParam &InvestmentIncome, const TParam &Thresholds2030)
{
    const long double invested0 = Invested.value(0), invested1 = Invested.value(1);
    if (invested0 == 0 || invested1 == 0)
        return {};
    const long double income0 = InvestmentIncome.value(0);
    if (income0 <= 0)
        return "对外投资业务亏损" + AmountText(std::fabs(income0), Settings.numbers) + "。";
    return percentSentence(Settings, "对外投资业务的盈利能力", Labels, income0 / invested0,
                           InvestmentIncome.value(1) / invested1, Thresholds2030);
}

// Derives both asset bases for each period and leaves the wording to the two functions above. The
// operating sentence replaces Text and the investment sentence follows it, so this order must
// stay.
void WriteOperatingAndInvestmentReturns(const NarrativeSettings &Settings, const QString &PeriodKind,
                                        const QStringList &Subjects, const QStringList &Labels,
                                        const TParam &Item133001, const TParam &Items116001And146003,
                                        const TParam &TotalAssets, const TParam &Item132001,
                                        const TParam &LongTermInvestment, const TParam &Item111002,
                                        const TParam &Item117001, const TParam &InvestmentIncome,
                                        const TParam &OperatingProfit, const TParam &Thresholds2029,
                                        const TParam &Thresholds2030, QString &Text)
{
    Q_UNUSED(PeriodKind);
    TParam operatingAssets, invested;
    for (int i = 0; i < 2; ++i) {
        // With total assets 1000, the three bracketed amounts 50, 30 and 20, and investments of
        // 100, 40 and 10, operating assets are 750 and invested assets 150. The current period
        // goes in first, as the callees expect it in entry 0.
        operatingAssets << TotalAssets.value(i) - (Item133001.value(i) + Item132001.value(i) + Items116001And146003.value(i))
                               - LongTermInvestment.value(i) - Item111002.value(i) - Item117001.value(i);
        // On every invested asset, as the chapter's other sentences on this return state it.
        invested << LongTermInvestment.value(i) + Item111002.value(i) + Item117001.value(i);
    }
    // An empty operating sentence leaves the incoming Text in place, and the investment sentence
    // is then appended to that.
    if (const QString operating =
            OperatingAssetsReturnChange(Settings, Subjects, Labels, operatingAssets, OperatingProfit, Thresholds2029);
        !operating.isEmpty())
        Text = operating;
    Text += InvestmentReturnChange(Settings, Labels, invested, InvestmentIncome, Thresholds2030);
}

// Ranks three rates: c, the return on outside investments; d, the return on operating assets; and
// b, financial expenses over loans. All three take the same period factor, so they stay
// comparable.
void WriteInvestmentVsOperatingReturn(const NarrativeSettings &Settings, const QString &PeriodKind, QString &Text,
                                      long double InvestmentIncome, long double Item111002,
                                      long double LongTermInvestment, long double Item117001, long double OperatingProfit,
                                      long double TotalAssets, long double Item116001, long double Item133001,
                                      long double Item132001, long double Item146003, long double FinancialExpenses,
                                      long double ShortTermLoans, long double LongTermLiabilities)
{
    const auto k = PeriodFactor(PeriodKind);
    const long double loans = ShortTermLoans + LongTermLiabilities;
    // The outside investments' return on every invested asset, as the chapter states it.
    const long double invested = Item111002 + LongTermInvestment + Item117001;
    // The factor must be tested before it is dereferenced below; the other two are divisors.
    if (!k || invested == 0 || loans == 0)
        return;
    const long double c = *k * InvestmentIncome / invested;
    // The same deductions as in WriteOperatingAndInvestmentReturns, with 116001 and 146003 passed
    // separately here.
    const long double base = TotalAssets - (Item116001 + Item133001 + Item132001 + Item146003) - Item111002
                           - LongTermInvestment - Item117001;
    // The invested assets are non-zero at this point, so an investment income of zero is what
    // leads here.
    if (c == 0) {
        Text = QStringLiteral("投资收益或长期投资为零，无法进行比较。");
    } else {
        // Without operating assets there is no operating return to compare with.
        if (base == 0)
            return;
        const long double d = *k * OperatingProfit / base;
        const long double b = *k * FinancialExpenses / loans;
        const char *sentence;
        // A negative b means net financial income, so there is no borrowing rate to compare and
        // only c and d are ranked. Otherwise the order of tests carries meaning: the first three
        // cover c >= d, with b below both, between them, or above both, and the last three do the
        // same for c < d. For example, c 0.08, d 0.04 and b 0.05 reach the second of these, and c
        // 0.03, d 0.06 and b 0.05 the fifth.
        if (b < 0)
            sentence = c >= d ? "从企业内外部资产的盈利情况来看，对外投资的收益率大于内部经营资产的收益率，说明对外投资的盈利能力高于内部资产。"
                              : "从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率。";
        else if (c >= d && d >= b)
            sentence = "从企业内外部资产的盈利情况来看，对外投资的收益率大于内部资产收益率，内部经营资产收益率又大于企业实际贷款利率，说明对外投资的盈利能力是令人满意的。";
        else if (c >= d && c >= b)
            sentence = "@从企业内外部资产的盈利情况来看，对外投资的收益率大于内部资产收益率，内部资产收益率小于企业实际贷款利率，说明对外投资的盈利能力是令人满意的，但内部经营资产的盈利能力偏低。";
        else if (c >= d)
            sentence = "@从企业内外部资产的盈利情况来看，对外投资的收益率大于内部经营资产的收益率，说明对外投资的盈利能力高于内部资产，但内外部资产的收益率均小于企业实际贷款利率，内外部资产的盈利能力均是不能令人接受的。";
        else if (c >= b)
            sentence = "从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率，但二者的收益水平均大于企业负债资金成本，表明企业的盈利能力是可以接受的。但相对来看，对外投资的盈利水平偏低。 ";
        else if (d >= b)
            sentence = "@从企业内外部资产的盈利情况来看，对外投资的收益率小于内部资产收益率，也低于企业负债资金成本水平，表明对外投资的盈利能力偏低。";
        else
            sentence = "@从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率，并且二者均小于企业实际贷款利率，表明企业的盈力能力是不能令人满意的。";
        Text = QString::fromUtf8(sentence);
    }
    // In diagnosis mode only the sentences that begin with "@" survive; the zero-income notice and
    // the favourable verdicts become empty.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}
