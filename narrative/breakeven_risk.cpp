/*
 * Turns cost, profit and debt figures into Chinese risk verdicts. Each writer widens its amounts
 * to long double, leaves early when a divisor would be zero, reduces the figures to a ratio or a
 * margin and picks the sentence by comparing that with thresholds or fixed limits. The two
 * break-even writers share safetyVerdict and LossSentence; the two borrowing writers share
 * riskCoefficient and coefficientSentence. Where the problem marker is applied, it comes last,
 * because the chosen sentences carry "@" inside the finished text.
 */
#include "narrative/breakeven_risk.h"

#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"
#include "narrative/verdict_bands.h"

using namespace narrative;
using namespace narrative::bands;

namespace {

// The safety verdict of margin M; the brief form drops the markers. A margin on a threshold adds none.
QString safetyVerdict(long double M, const TParam &Thresholds, bool Brief)
{
    // Ordered from the highest margin to the lowest, in step with the bands counted from 1; a new
    // order here would change which verdict a band gets.
    static const char *const verdicts[5] = {
        "从营业安全水平来看，公司承受销售下降打击的能力较强，经营业务的安全水平较高。",
        "从营业安全水平来看，公司有较强的承受销售下降打击的能力，经营业务是比较安全的。",
        "@从营业安全水平来看，公司有一定的承受销售下降打击的能力，但营业安全水平并不太高。",
        "@从营业安全水平来看，公司承受销售下降打击的能力较低，经营风险较大。",
        "@从营业安全水平来看，公司承受销售下降打击的能力较差，经营风险较大。"};
    const int band = BandOf(FiveStrict, M, BoundsOf(Thresholds));
    if (band == 0)
        return QString();
    QString verdict = QString::fromUtf8(verdicts[band - 1]);
    if (Brief)
        verdict.remove(ProblemMarker);
    return verdict;
}

// Continues a sentence that the callers open with Subject and Period, so it cannot stand alone.
const char *const LossSentence = "的经营业务经营成本大于经营收入，公司亏损运转，经营业务很不安全，经营风险较大。";

QString coefficientSentence(long double E)
{
    if (E <= 0)
        return QStringLiteral("增加负债不会给公司带来利润的增加，相反会带来亏损。");
    if (E < 1)
        return QStringLiteral("公司增加负债不会增加公司的盈利水平，相反会降低公司现在的盈利水平。");
    if (E == 1)
        return QStringLiteral("增加负债不会增加公司利润也不会降低公司利润，公司处于筹资无差别点。");
    return QStringLiteral("公司增加负债能够给企业带来利润的增加，负债经营可行。");
}

// Equals P/E divided by (I + P)/(D + E), the return on equity against the return on all capital.
// With D = 100, E = 100, I = 10 and P = 30 it is 2 × 0.75 = 1.5, above 1, so borrowing adds
// profit. Callers must rule out E = 0 and I + P = 0 first.
long double riskCoefficient(long double I, long double P, long double D, long double E)
{
    return (D / E + 1) * (1 - I / (I + P));
}

} // namespace

void WriteBreakEvenAnalysis(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                            double VariableCost, double Revenue, double SalesRevenue, double FixedCost,
                            double OtherVariableCost, const TParam &Thresholds, QString &Text)
{
    const long double V = VariableCost, R = Revenue, S = SalesRevenue, F = FixedCost, X = OtherVariableCost;
    if (S - V == 0 || S - V - X == 0 || R == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    // Fixed cost divided by the share of sales left after variable costs. S = 1000, V = 600, X =
    // 100 and F = 150 give 1000 × 150 / 300 = 500, a safety margin of 0.5.
    const long double bep = S * F / (S - V - X);
    if (V / R > 1) {
        Text = Subject + Period + QString::fromUtf8(LossSentence);
    } else {
        Text = Subject + Period + "盈亏平衡点的营业收入为" + FormatAmount(double(bep), n) + n.moneyUnitLabel + "，"
             + "表示当公司该期营业收入超过这一数值时公司会有盈利，低于这一数值时公司会亏损。";
        // Sales of 0 make bep 0 as well and fall to the equality branch, so the division by S
        // below needs no guard of its own.
        if (S > bep) {
            const long double m = (S - bep) / S;
            Text += "营业安全水平为" + FormatPercent(double(m * 100), n) + "，表示公司当期经营业务"
                  + "收入下降只要不超过" + AmountText(S - bep, n) + "，公司仍然会有盈利。"
                  + safetyVerdict(m, Thresholds, false);
        } else if (S == bep) {
            Text += QStringLiteral("@公司当期经营业务收入已达到盈亏平衡点。");
        } else {
            Text += QStringLiteral("@公司当期经营业务收入未达到盈亏平衡点，经营业务不安全，经营风险较大。");
        }
    }
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteBreakEvenBrief(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                         double VariableCost, double Revenue, double SalesRevenue, double FixedCost,
                         double OtherVariableCost, const TParam &Thresholds, QString &Text)
{
    const long double V = VariableCost, R = Revenue, S = SalesRevenue, F = FixedCost, X = OtherVariableCost;
    // Unlike the full form, this one divides by S without first comparing it with bep, hence the
    // extra check for S = 0.
    if (S - V == 0 || S - V - X == 0 || R == 0 || S == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const long double bep = S * F / (S - V - X);
    if (V / R > 1) {
        Text = Subject + Period + QString::fromUtf8(LossSentence);
        // Only when sales exceed both variable costs is the divisor of bep positive, so that a
        // revenue to aim for can be named.
        if (V + X < S)
            Text += "公司要想实现盈亏平衡，必须使当期的营业收入达到" + AmountText(bep, n) + "。";
        return;
    }
    Text = Subject + Period + "盈亏平衡点为" + FormatAmount(double(bep), n) + n.moneyUnitLabel + "。"
         + safetyVerdict((S - bep) / S, Thresholds, true);
}

void WriteDebtRiskAnalysis(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                           double Interest, double TotalProfit, double LongTermDebt, double ShortTermLoans,
                           double Equity, double, double, const TParam &, QString &Text)
{
    const long double I = Interest, P = TotalProfit, E = Equity;
    const long double D = (long double)LongTermDebt + ShortTermLoans;
    // Tested before the interest, so a company without debt gets this text whatever its interest
    // figure; it also protects the division I / D below.
    if (D == 0) {
        Text = QStringLiteral("本公司无付息负债，不存在负债经营风险。");
        return;
    }
    if (I < 0) {
        Text = QStringLiteral("公司财务费用小于0或缺乏利息支出数据，无法进行负债经营风险判断。");
        return;
    }
    if (E == 0 || I + P == 0)
        return;
    if (P < 0) {
        Text = QStringLiteral("公司净利润为负，负债经营是否可行，取决于能否扭亏为盈。");
        return;
    }
    const NumberSettings &n = Settings.numbers;
    const long double e = riskCoefficient(I, P, D, E);
    Text = "从资本结构和资金成本来看，" + Subject + Period + "的付息负债为" + AmountText(D, n) + "，实际借款利率水平为"
         + PercentText(I / D * 100, n) + "，公司的财务风险系数为" + NumberText(e, n)
         + "。从公司当期资本结构、借款利率和盈利水平三者的关系来看，";
    // Losses have already returned, so the other branch is reached with P = 0, where the
    // coefficient is 0 too.
    if (P > 0)
        Text += coefficientSentence(e);
    else
        Text += QStringLiteral("@企业负债经营为负效应，负债越多风险越大，增加负债不可行。");
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteDebtFinancingEffect(const NarrativeSettings &, const QString &, const QString &, double Interest,
                              double TotalProfit, double LongTermDebt, double ShortTermLoans, double Equity,
                              double Revenue, double GrossProfit, const TParam &Thresholds, bool Flag,
                              QString &Text)
{
    const long double I = Interest, P = TotalProfit, E = Equity, G = GrossProfit;
    const long double D = (long double)LongTermDebt + ShortTermLoans;
    if (E == 0 || I + P == 0 || G == 0)
        return;
    // A loss is put into words only for the Flag chapter; otherwise Text stays as it came.
    if (P < 0) {
        if (Flag)
            Text = QStringLiteral("公司净利润为负，负债经营是否可行，取决于能否扭亏为盈。");
        return;
    }
    if (P == 0)
        return;
    // With Flag the sentence replaces Text, while the path below appends to it.
    if (Flag) {
        Text = "从资本结构和资金成本来看，" + coefficientSentence(riskCoefficient(I, P, D, E));
        return;
    }
    Text += QStringLiteral("从实现利润和负债资金成本的关系来看,");
    // Revenue less the part of it whose gross profit is used up by interest. Revenue 1000, gross
    // profit 200 and interest 50 give 1000 − 250 = 750, an amount of money and not a ratio, so the
    // thresholds must be amounts too.
    const long double l = Revenue - I * Revenue / G;
    const long double t0 = double(Thresholds.value(0)), t1 = double(Thresholds.value(1));
    if (l > t1)
        Text += QStringLiteral("公司负债经营的风险较小。");
    else if (t0 < l && l < t1)
        Text += QStringLiteral("公司负债经营有一定风险。");
    else if (l < t0)
        Text += QStringLiteral("公司负债经营的风险非常大。");
}

void WriteLiabilityScaleChange(const NarrativeSettings &Settings, const TParam &Values, const TParam &Thresholds,
                               QString &Text)
{
    const long double v0 = double(Values.value(0)), v1 = double(Values.value(1));
    if (v1 == 0)
        return;
    static const char *const verdicts[7] = {
        "@公司负债规模成倍增加，负债压力成倍增加。",
        "@公司负债规模有较大幅度增加，负债压力有较大幅度的提高。",
        "@公司负债规模有所增加，负债压力有所提高。",
        "公司负债规模变化不大；",
        "公司负债规模有所减少，负债压力有所下降。",
        "公司负债规模有较大幅度的减少，负债压力有较大幅度的下降。",
        "公司负债规模成倍减少，负债压力成倍下降。"};
    // Liabilities of 150 after 100 give 0.5. The bands run from the strongest growth to the
    // strongest fall, matching the order of verdicts, and are counted from 1.
    const long double r = (v0 - v1) / v1;
    Text = QString::fromUtf8(verdicts[MultipleBandOf(r, BoundsOf(Thresholds)) - 1]);
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}
