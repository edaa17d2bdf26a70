/*
 * Words the cost part of the report: how each cost figure changed, what the total is made of, and
 * whether the operating cost level is under control. The total-cost sentence assigns Text and the
 * four single-cost sentences append to it, so the total has to be written first. Composition and
 * verdict start from their own result instead of appending. In the value lists, index 0 is the
 * current period and index 1 the one it is compared with.
 */
#include "narrative/cost_structure.h"

#include "narrative/narrative_numbers.h"
#include "narrative/phrase_library.h"
#include "narrative/problem_marker.h"
#include "narrative/ratio_phrases.h"

#include <cmath>

using namespace narrative;

namespace {

// Collects the sentence in a fresh string, so the caller alone decides whether it replaces or
// extends Text. ItemName must be UTF-8, as the Chinese captions are.
QString changeSentence(const NarrativeSettings &Settings, const char *ItemName, const QStringList &Labels,
                       const TParam &Values, const TParam &Thresholds, int Kind)
{
    QString sentence;
    DescribeAmountChange(Settings, QString::fromUtf8(ItemName), Labels, Values, Thresholds, Kind, sentence);
    return sentence;
}

} // namespace

void WriteTotalCostChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                          const TParam &Values, const TParam &Thresholds, QString &Text)
{
    Text = Subject + changeSentence(Settings, "成本费用总额", Labels, Values, Thresholds, AmountPlain);
}

void WriteOperatingCostChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                              const TParam &Values, const TParam &Thresholds, QString &Text)
{
    Q_UNUSED(Subject);
    Text += changeSentence(Settings, "营业成本", Labels, Values, Thresholds, AmountPlain);
}

void WriteSellingExpenseChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                               const TParam &Values, const TParam &Thresholds, QString &Text)
{
    Q_UNUSED(Subject);
    Text += changeSentence(Settings, "销售费用", Labels, Values, Thresholds, AmountFinancingIncome);
}

void WriteAdminExpenseChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                             const TParam &Values, const TParam &Thresholds, QString &Text)
{
    Q_UNUSED(Subject);
    Text += changeSentence(Settings, "管理费用", Labels, Values, Thresholds, AmountFinancingIncome);
}

void WriteFinancialExpenseChange(const NarrativeSettings &Settings, const QString &Subject,
                                 const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                                 QString &Text)
{
    Q_UNUSED(Subject);
    // Only a positive current value gets the comparison sentence. Zero or a negative amount, such
    // as −12, is stated for the current period alone, without thresholds or labels.
    if (Values.value(0) > 0)
        Text += changeSentence(Settings, "财务费用", Labels, Values, Thresholds, AmountFinancingIncome);
    else
        Text += "本期财务费用为" + AmountText(Values.value(0), Settings.numbers) + "。";
}

// Parts is read by position: operating cost, selling, administrative and financial expenses, then
// taxes and surcharges. The operating cost is told even at zero, while the others are skipped at
// zero but kept when negative. A zero Total leaves Text as it came.
void WriteCostComposition(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                          long double Total, const TParam &Parts, QString &Text)
{
    if (Total == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    // PercentText is given a value already scaled to percent: a part of 30 in a total of 120
    // passes 25.
    const auto part = [&](const char *caption, long double value, const char *close) -> QString {
        return QString::fromUtf8(caption) + AmountText(value, n) + "，占成本总额的"
             + PercentText(value / Total * 100, n) + QString::fromUtf8(close);
    };
    QString t = LabelAt(Labels, 0) + Subject + "成本费用总额为" + AmountText(Total, n) + "，其中：";
    t += part("营业成本为", Parts.value(0), "；");
    const char *captions[3] = {"销售费用为", "管理费用为", "财务费用为"};
    for (int i = 0; i < 3; ++i)
        if (Parts.value(i + 1) != 0)
            t += part(captions[i], Parts.value(i + 1), "；");
    if (Parts.value(4) != 0)
        t += part("营业税金及附加为", Parts.value(4), "。");
    Text = t;
}

void WriteCostLevelVerdict(const NarrativeSettings &Settings, const QStringList &Names, const QStringList &Labels,
                           const TParam &Cost, const TParam &Revenue, const TParam &CostThresholds,
                           const TParam &RatioThresholds, QString &Text)
{
    Q_UNUSED(Names);
    if (Revenue.value(0) == 0 || Revenue.value(1) == 0)
        return;
    // Dividing by the absolute revenue keeps the sign of the ratio that of the cost, even when
    // revenue is negative.
    const long double ratio0 = Cost.value(0) / std::fabs(Revenue.value(0));
    const long double ratio1 = Cost.value(1) / std::fabs(Revenue.value(1));
    const long double h = ratio0 - ratio1;
    const long double d = Cost.value(0) - Cost.value(1);
    // Only the outer thresholds choose the cell; the middle one, index 1, is not read here.
    const long double u1 = CostThresholds.value(0), u3 = CostThresholds.value(2);
    const long double t1 = RatioThresholds.value(0), t3 = RatioThresholds.value(2);

    // Rows by the cost amount, columns by the cost ratio; a value on an upper bound has no cell.
    static const char *const cells[3][3] = {
        {"@营业成本水平有所增长，应当加强营业成本控制，降低营业成本水平。",
         "营业成本费用水平基本稳定，没有发生较大变化。",
         "营业成本费用水平下降，企业内部成本控制措施得力，水平提高。"},
        {"@营业成本绝对数保持稳定，但成本费用消耗的相对水平有所提高，企业应当加强成本控制，降低成本消耗。",
         "营业成本水平与上期相比没有发生多大变化。",
         "营业成本控制水平有所提高。"},
        {"@经营业务单位收入的成本消耗水平提高。应当扩大销售收入，加强成本控制，降低成本消耗。",
         "营业成本的消耗水平没有发生多大变化。",
         "营业成本控制水平提高。"},
    };
    // With bounds of 50 and −50, a cost difference of 80 gives row 0, −50 gives row 1 and −60
    // gives row 2, while exactly 50 gives −1. The columns follow the same scheme for the ratio
    // difference: cost ratios of 0.8 and 0.7 compare 0.1 with the ratio bounds.
    const int row = d > u1 ? 0 : (u3 <= d && d < u1) ? 1 : d < u3 ? 2 : -1;
    const int column = h > t1 ? 0 : (t3 <= h && h < t1) ? 1 : h < t3 ? 2 : -1;
    // Without a cell the incoming Text is kept, and the percent sentence below is put in front of
    // it.
    if (row >= 0 && column >= 0)
        Text = QString::fromUtf8(cells[row][column]);

    QString percent;
    DescribePercentChange(Settings, QStringLiteral("营业成本占营业收入"), Labels, {ratio0, ratio1}, RatioThresholds,
                          percent);
    Text = percent + Text;
    // Runs last, over the joined text. The verdicts that begin with "@" are those of column 0,
    // where the cost ratio rose beyond its upper bound.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}
