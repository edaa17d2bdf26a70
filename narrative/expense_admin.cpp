/*
 * Judges administrative expenses by sorting three changes into bands: revenue growth picks a row
 * of a fixed 5 × 5 matrix, the change of the expense ratio a column, and operating profit growth
 * one of the cell's sentences. A comparison period with an operating loss bypasses the matrix for
 * a smaller set of sentences. The writer checks the divisors, puts the ratio-change sentence
 * before the verdict and applies the marker rule last. The two part functions make no such checks,
 * so whoever calls them directly must.
 */
#include "narrative/expense_efficiency.h"

#include "narrative/problem_marker.h"
#include "narrative/ratio_phrases.h"
#include "narrative/verdict_bands.h"

#include <array>

using namespace narrative::bands;

namespace {

// Profit bands of one cell of the matrix and their sentences, in the order tested.
struct Cell {
    // Points to a shared table; bands[i] goes with texts[i], so a change in the order of one must
    // be made in the other.
    const Interval *bands;
    int count;
    // Cells with three or four bands leave the remaining entries null, so count, not the array
    // size, has to end the search.
    std::array<const char *, 5> texts;
};

// Indices into Bounds; the tables below rely on the values running B3 < B2 < B0 < B1. No leaves
// that end without a limit. An Interval reads: lower bound, whether it belongs to the band, upper
// bound, whether that belongs.
constexpr signed char B0 = 0, B1 = 1, B2 = 2, B3 = 3, No = Open;
constexpr bool in = true, ex = false;

// The cells whose profit bands differ from the strict five or three.
constexpr Interval Five[5] = {{B1, ex, No, ex}, {B0, ex, B1, ex}, {B2, ex, B0, ex}, {B3, ex, B2, ex}, {No, ex, B3, ex}};
// B1 and B3 play no part. Both ends are left out, so growth of exactly B0 or B2 matches nothing
// and gives an empty verdict.
constexpr Interval Three[3] = {{B0, ex, No, ex}, {B2, ex, B0, ex}, {No, ex, B2, ex}};
// B1 counts as the strong rise, B0 as no change and B2 as the moderate fall; only growth of
// exactly B3 has no band.
constexpr Interval R1C3[5] = {{B1, in, No, ex}, {B0, ex, B1, ex}, {B2, ex, B0, in}, {B3, ex, B2, in}, {No, ex, B3, ex}};
// B1 goes to the strong rise and B0 to the moderate one; growth of exactly B2 or B3 has no band.
constexpr Interval R2C1[5] = {{B1, in, No, ex}, {B0, in, B1, ex}, {B2, ex, B0, ex}, {B3, ex, B2, ex}, {No, ex, B3, ex}};
// Leaves no gap: B0 and B1 belong to the moderate rise, B2 and B3 to the moderate fall.
constexpr Interval ClosedRise[5] = {{B1, ex, No, ex}, {B0, in, B1, in}, {B2, ex, B0, ex}, {B3, in, B2, in}, {No, ex, B3, ex}};
// Differs from ClosedRise only at B2, which counts as no change here.
constexpr Interval ClosedBelow[5] = {{B1, ex, No, ex}, {B0, in, B1, in}, {B2, in, B0, ex}, {B3, in, B2, ex}, {No, ex, B3, ex}};
// Three with B0 and B2 taken into the middle band, so no growth value is left out.
constexpr Interval ThreeClosedFlat[3] = {{B0, ex, No, ex}, {B2, in, B0, in}, {No, ex, B2, ex}};
// One band for all growth above B0, while falls are split at B3. Exactly B2 counts as a fall here
// and as no change in FourR5.
constexpr Interval FourR4[4] = {{B0, ex, No, ex}, {B2, ex, B0, in}, {B3, in, B2, in}, {No, ex, B3, ex}};
constexpr Interval FourR5[4] = {{B0, ex, No, ex}, {B2, in, B0, in}, {B3, in, B2, ex}, {No, ex, B3, ex}};

// [revenue band - 1][ratio band - 1]
const Cell Matrix[5][5] = {
    {
        {Five, 5, {"管理费用占销售收入的比例大幅度提高，与之同时，营业利润明显上升。管理费用增加是合理的。",
                   "管理费用占销售收入的比例大幅度提高，销售利润有所增长。管理费用支出是合理的，但要注意抑制过快增长势头。",
                   "@管理费用占销售收入的比例大幅度提高，但销售利润却并没有相应提高。管理费用增长过快。",
                   "@管理费用占销售收入的比例大幅度提高，但销售利润却有所下降。管理费用的增长过快，并不合理，应当采取措施提高管理费用使用效率。",
                   "@管理费用占销售收入的比例大幅度提高，但营业利润却大幅度下降，管理费用的增长过快，很不合理，应当采取措施加以控制。"}},
        {Five, 5, {"管理费用占销售收入的比例有所上升，与之同时，营业利润明显上升。管理费用增长伴随着经济效益的大幅度提升，增长合理。",
                   "管理费用占销售收入的比例有所提高，同时营业利润也在上升。管理费用的增长伴随着经济效益的改善，增长相对合理。",
                   "@管理费用占销售收入的比例有所提高，但营业利润却并没有变化，管理费用支出的效率有待提高。",
                   "@管理费用占销售收入的比例有所上升，但销售利润却有所下降。管理费用的增长并没有带来经济效益的改善，增长并不合理。",
                   "@管理费用占销售收入的比例有所提高，但营业利润却大幅度下降，管理费用的增长并不合理。"}},
        {R1C3, 5, {"管理费用与销售收入同步增长，销售利润有较大幅度上升，管理费用支出合理。",
                   "管理费用与销售收入同步增长，销售利润有所上升，管理费用支出水平相对合理。",
                   "管理费用与销售收入同步增长，销售利润没有多大变化，管理费用支出正常。",
                   "@管理费用与销售收入同步增长，但销售利润有所下降，管理费用增长不算超常，但要注意其他成本费用项目的不合理增长。",
                   "@管理费用与销售收入同步增长，但销售利润却大幅度下降，要注意提高管理费用支出的效率。"}},
        {Three, 3, {"营业利润有所提高，管理费用支出控制较好。", "营业利润没有变化，管理费用控制的效果尚不明显。",
                    "@但公司经营业务的营利能力并没有提高，应注意管理费用支出的合理性。"}},
        {ClosedRise, 5, {"管理费用支出得到了有效控制，营业利润明显上升，管理费用支出的效率显著提高。",
                         "管理费用支出得到了有效控制，经营业务未受影响，并且公司的经济效益有所提高，控制管理费用支出的决策正确。",
                         "管理费用支出得到严格控制，经营业务未受影响，但盈利水平没有提高，应当关注其他成本费用项目增长的合理性。",
                         "管理费用支出大幅度下降，经营业务未受影响，但盈利水平有所下降，应当关注管理费用控制的必要性和其他成本费用支出增长项目的合理性。",
                         "@管理费用支出大幅度下降，经营业务未受影响，但盈利水平却有所下降，应关注大幅度压缩管理费用支出的必要性。"}},
    },
    {
        {R2C1, 5, {"同时，经营业务的盈利水平有较大幅度的提高，管理费用的增长是合理的。",
                   "同时，经营业务的盈利水平有所提高，管理费用增长是可以接受的，但要注意增长幅度的合理性。",
                   "@但管理费用的大幅度增长并没有带来经济效益的明显改善，增长并不合理。",
                   "@但营业利润却有所下降，管理费用的大幅度增长并不合理。",
                   "@但经营业务的盈利水平反而大幅度下降，管理费用的大幅度增加并不合理。"}},
        {Three, 3, {"公司经营业务的盈利水平也有所提高，管理费用增长合理。", "但营业利润水平并没有发生多大变化，管理费用支出正常。",
                    "@而公司的营业利润却有所下降，说明公司的管理费用增长并没有带来经济效益的增长，支出并不合理。"}},
        {Three, 3, {"公司经营业务的盈利能力有所提高，管理费用支出合理。", "公司管理费用支出的水平和效果没有发生明显变化。",
                    "@但公司经营业务的盈利水平有所下降，管理费用支出正常，但其他成本费用支出项目存在过快增长情况。"}},
        {Three, 3, {"经营业务的盈利水平提高，公司管理费用控制较好，管理费用支出水平相对下降给公司经济效益的提高做出了贡献。",
                    "营业利润没有多大变化，管理费用控制决策正确。", "@但并没有带来经济效益的明显提高，要注意控制管理费用的必要性。"}},
        {ClosedRise, 5, {"而营业利润却有较大幅度增长，管理费用控制良好，并带来了经济效益的显著提高。",
                         "而营业利润有所提高，管理费用支出合理，控制效果较好。",
                         "而营业利润却没有多大变，管理费用的降低对营业利润的影响不大，要关注其他成本费用项目支出水平的降低。",
                         "@营业利润也有所下降，管理费用控制的效果并不理想，要关注其他成本费用支出水平的压缩。",
                         "@同时营业利润也出现了较大幅度下降，管理费用的严格控制并没有带来公司经济效益的提高，应当关注控制管理费用支出水平的合理性。"}},
    },
    {
        {Three, 3, {"经营业务的盈利水平有所提高，管理费用的增长可以接受，但要注意增长幅度的合理性。",
                    "@但管理费用的增长并没有带来经济效益的明显增长，管理费用的大幅度增长并不合理。",
                    "@但经营业务的盈利水平却并没有提高，反而下降，管理费用的大幅度增加并不合理。"}},
        {Three, 3, {"公司经营业务的盈利水平也有所提高，管理费用增长比较合理。", "但营业利润水平并没有发生多大变化，管理费用支出正常。",
                    "@但公司的营业利润却有所下降，管理费用增长并不合理。"}},
        {Three, 3, {"公司经营业务的盈利能力提高，管理费用支出正常。", "公司管理费用支出的水平和效果没有发生明显变化。",
                    "@管理费用支出水平正常，但公司经营业务盈利水平有所下降，应注意控制其他成本费用项目的增长。"}},
        {Three, 3, {"经营业务的盈利水平提高，公司管理费用支出控制较好，支出水平合理。", "公司营业利润没有多大变化，管理费用控制基本合理。",
                    "@但并没有带来经济效益的明显提高，管理费用控制基本合理，要注意其他成本费用支出项目的控制。"}},
        {Three, 3, {"经营业务的盈利水平提高，管理费用控制良好，支出合理。",
                    "经营业务的盈利水平变化不大，管理费用严格控制对营业利润的影响不大，要注意压缩其他成本开支。",
                    "@同时营业利润也有所下降，管理费用的下降并没有引起公司经济效益的提高，要关注其他成本支出的不合理增长。"}},
    },
    {
        {ClosedRise, 5, {"但经营业务的盈利水平却大幅度提高，管理费用增长带来了经济效益的明显改善，支出合理。",
                         "管理费用的增长带来了经济效益提高，管理费用支出合理，但要注意控制增长幅度。",
                         "@但管理费用的大幅度增长并没有带来经济效益的明显改善，增长并不合理。",
                         "@但经济效益有所下降，管理费用的大幅度增长并不合理。",
                         "@但经营业务的盈利水平并没有提高，反而大幅度下降，管理费用支出很不合理。"}},
        {ThreeClosedFlat, 3, {"公司经营业务的盈利水平也在提高，管理费用增长比较合理。",
                              "但营业利润水平并没有发生多大变化，管理费用增长并非异常，但要注意提高支出效率。",
                              "@而公司的营业利润却有所下降，公司管理费用增长并没有带来经济效益的增长，应当关注支出的合理性。"}},
        {FourR4, 4, {"公司经营业务的盈利能力有所提高，管理费用支出水平正常。",
                     "公司管理费用支出的水平和效果没有发生明显变化，管理费用支出正常。",
                     "公司经营盈利水平有所下降，但管理费用支出总体水平未见异常。",
                     "@但公司经营业务的盈利水平出现较大幅度下降，应当关注其他成本费用增长情况。"}},
        {FourR4, 4, {"经营业务的盈利水平提高，公司管理费用支出控制较好，支出效率提高。",
                     "公司管理费用支出的水平和效果没有发生明显变化，管理费用控制效果尚不明显。",
                     "公司经营业务的盈利水平也有所下降，管理费用支出正常。",
                     "@公司经营业务的盈利水平出现较大幅度下降，应当关注管理费用控制的合理性和其他成本费用支出的过快增长。"}},
        {ClosedBelow, 5, {"营业利润有较大幅度增长，管理费用控制效果明显，并带来了经济效益的提高。",
                          "营业利润有所增长，管理费用控制取得一定效果，带来了经济效益的提高。",
                          "而营业利润却没有多大变，管理费用的严格控制对营业利润的贡献不大。",
                          "@同时营业利润也有所下降，管理费用控制并没有带来明显效果。",
                          "@同时营业利润也大幅度下降，应当关注管理费用严格控制的合理性和其他成本费用项目的增长。"}},
    },
    {
        {ClosedBelow, 5, {"在销售收入大幅度下降的情况下，管理费用支出水平相对提高，公司经济效益明显改善，管理费用支出合理。",
                          "公司经济效益有所提高，管理费用支出相对合理，但要注意在销售收入大幅度下降情况下管理费用支出高水平的合理性。",
                          "应当注意在销售收入大幅度下降情况下，压缩管理费用及其他成本费用开支，遏制经济效益下滑趋势。",
                          "@在销售收入出现大幅度下降的情况下，经济效益下降，管理费用支出水平相对偏高。",
                          "@在销售收入大幅度下降的情况下，管理费用没有得到有效控制，致使经营业务的盈利水平大幅度下降。要严密关注管理费用支出的合理性，努力提高其使用效率。"}},
        {FourR5, 4, {"公司经营业务的盈利水平也有所提高，管理费用支出比较合理。",
                     "但营业利润水平并没有发生多大变化。这在销售收入大幅度下降情况下属正常情况。",
                     "这在销售收入大幅度下降情况下属正常情况。",
                     "@这在销售收入大幅度下降情况下常常出现，但要采取措施遏止盈利水平的大幅度下降趋势。"}},
        {ClosedRise, 5, {"公司在销售收入大幅度下降的同时有效控制了管理费用增长。",
                         "但营业利润有所上升，在销售收入大幅度下降的情况下管理费用得到有效控制。",
                         "同时经营业务的盈利水平也没有发生变化，这在销售收入大幅度下降的情况下是比较难得的。",
                         "@经营业务的盈利水平有所下降，管理费用控制有效,但经营形势趋于恶化。",
                         "@经营业务的盈利水平大幅度下降，管理费用控制有效,但经营形势迅速恶化。"}},
        {Three, 3, {"经营业务的盈利水平提高，说明公司管理费用支出控制较好，管理费用支出水平的下降促进了经济效益的提高。",
                    "但营业利润没有多大变化，管理费用支出控制有效，基本合理。", "管理费用控制较好，但并没有带来经济效益的明显提高。"}},
        {Three, 3, {"与之同时，经营业务的相对盈利水平却有较大幅度的提高，减支增效工作产生了预期的效果，但要注意销售收入大幅度下降的不利影响。",
                    "在收入减少的同时，管理费用支出得到了有效控制，但经济效益有待提高。",
                    "@在收入大幅度下降的情况下管理费用支出得到了有效控制，但经营业务的盈利能力有所下降，经营形势有所恶化。"}},
    },
};

int bandIn(const Interval *Bands, int Count, long double X, const Bounds &B)
{
    for (int i = 0; i < Count; ++i)
        if (Contains(Bands[i], X, B))
            return i + 1;
    return 0;
}

// The band of the ratio change; two cells take a middle band with both ends closed.
int ratioBand(int RevenueBand, long double D, const Bounds &B)
{
    // When revenue falls moderately, a ratio change of exactly B0 or B2 thus counts as a steady
    // ratio instead of being left to the strict bands.
    if (RevenueBand == 4 && B[2] <= D && D <= B[0])
        return 3;
    // For a strong revenue fall the closed band is the moderate drop of the ratio, from B3 to B2;
    // the other changes still go through the strict bands.
    if (RevenueBand == 5 && B[3] <= D && D <= B[2])
        return 4;
    return BandOf(FiveStrict, D, B);
}

QString lossVerdict(long double D, long double Op0, long double Op1, const Bounds &B)
{
    const char *t;
    if (D > B[0])
        t = Op0 >= 0    ? "管理费用占收入比例增长过快，但也对扭转经营业务的亏损局面起了积极作用。"
            : Op0 >= Op1 ? "@管理费用占收入比例增长过快，经营亏损程度有所减轻但未能扭转，应当采取适当措施压缩开支。"
                         : "@管理费用占收入比例增长过快，且未能扭转经营亏损持续增加的局面，支出并不合理。";
    else if (D >= B[2])
        t = "管理费用未见不合理增长。";
    else
        t = Op0 >= 0    ? "同时经营亏损局面扭转，管理费用支出合理。"
            : Op0 >= Op1 ? "@同时经营亏损程度减轻，管理费用控制有效。"
                         : "但经营亏损增加，管理费用支出控制效果还不理想，应当关注其他成本费用项目的控制。";
    return QString::fromUtf8(t);
}

} // namespace

// Hands the two expense-to-revenue ratios to DescribePercentChange as an ordinary value pair: 120
// of 1000 after 80 of 800 becomes 0.12 and 0.10.
QString AdminExpenseRatioChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &AE,
                                const TParam &R, const TParam &RatioBands)
{
    const long double ratio0 = double(AE.value(0)) / double(R.value(0)), ratio1 = double(AE.value(1)) / double(R.value(1));
    QString opening;
    // Written into a fresh string, so the writer's Text is still there as the fallback for a
    // missing verdict.
    DescribePercentChange(Settings, QStringLiteral("管理费用占销售收入的比例"), Labels, {ratio0, ratio1}, RatioBands,
                          opening);
    return opening;
}

// Works out the three changes, finds a band for each and looks the sentence up. An empty result is
// a normal outcome: some change fell in no band.
QString AdminExpenseVerdict(const TParam &AE, const TParam &R, const TParam &OP, const TParam &RatioBands,
                            const TParam &RevenueBands, const TParam &ProfitBands)
{
    const long double ae0 = double(AE.value(0)), ae1 = double(AE.value(1));
    const long double r0 = double(R.value(0)), r1 = double(R.value(1));
    const long double op0 = double(OP.value(0)), op1 = double(OP.value(1));
    // Revenue and profit changes are relative, the ratio change is a plain difference, and the
    // band values must be on the same scales. Revenue 1200 after 1000, expenses 120 after 80 and
    // profit 110 after 100 give g = 0.2, d = 0.10 - 0.08 = 0.02 and p = 0.1.
    const long double g = (r0 - r1) / r1;
    const long double d = ae0 / r0 - ae1 / r1;
    const long double p = (op0 - op1) / op1;
    const Bounds dBounds = BoundsOf(RatioBands);
    // Has to come before p is used: a negative base turns its sign, so a result of 10 after -10
    // gives p = -2, which would read as a strong fall.
    if (op1 < 0)
        return lossVerdict(d, op0, op1, dBounds);
    const int revenueBand = BandOf(FiveStrict, g, BoundsOf(RevenueBands));
    const int rb = revenueBand == 0 ? 0 : ratioBand(revenueBand, d, dBounds);
    // Bands count from 1; a 0 let through would index Matrix at -1.
    if (revenueBand == 0 || rb == 0)
        return {};
    const Cell &cell = Matrix[revenueBand - 1][rb - 1];
    const int pb = bandIn(cell.bands, cell.count, p, BoundsOf(ProfitBands));
    return pb != 0 ? QString::fromUtf8(cell.texts[pb - 1]) : QString();
}

void WriteAdminExpenseEfficiency(const NarrativeSettings &Settings, const QString &, const QStringList &Labels,
                                 const TParam &AE, const TParam &R, const TParam &OP, const TParam &RatioBands,
                                 const TParam &RevenueBands, const TParam &ProfitBands, QString &Text)
{
    // These are the divisors of g, d and p. Returning here also skips the marker rule.
    if (double(R.value(0)) == 0 || double(R.value(1)) == 0 || double(OP.value(1)) == 0)
        return;
    const QString verdict = AdminExpenseVerdict(AE, R, OP, RatioBands, RevenueBands, ProfitBands);
    // A verdict the matrix does not have leaves what Text held after the opening.
    Text = AdminExpenseRatioChange(Settings, Labels, AE, R, RatioBands) + (verdict.isEmpty() ? Text : verdict);
    // Runs on the joined text, because a verdict's @ stands behind the opening and not at the
    // start.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}
