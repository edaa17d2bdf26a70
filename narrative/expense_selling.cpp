/*
 * Words how selling expenses moved against revenue. The writer turns the pairs into revenue
 * growth, expense growth and the change of their ratio, sorts them into bands, and lets a nested
 * switch choose an opening and a closing, between which the growth percentage is set. Operating
 * profit comes through a function and is asked for only in some cells with falling revenue, so a
 * caller can put off working it out. Without a verdict the text passed in stays; the label and
 * then the marker rule follow.
 */
#include "narrative/expense_efficiency.h"

#include "narrative/generator_support.h"
#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"
#include "narrative/verdict_bands.h"

#include <cmath>

using namespace narrative;
using namespace narrative::bands;

namespace {

// An opening that ends with "增长了" or "下降了", the revenue growth, and a closing; or, with no
// closing, a sentence without a number.
struct Verdict {
    // Null means no verdict; the writer tests this field alone.
    const char *opening = nullptr;
    // Null for the sentences on steady revenue, which quote no growth.
    const char *closing = nullptr;
};

// Revenue band 4 and 5 cells that depend on how operating profit moved: OP falls / OP rises.
Verdict byProfit(LazyFigures &Op, Verdict Falls, Verdict Rises)
{
    // Compares signed amounts, so a smaller loss is a rise: -50 after -80 takes Rises.
    if (Op.value(0) < Op.value(1))
        return Falls;
    if (Op.value(0) > Op.value(1))
        return Rises;
    // Unchanged profit fits neither wording.
    return {};
}

// Ratio: the three-way band of the ratio change; Ratio5: its five-band band (revenue 1, expense 1).
// The operating profit Op is read only by the cells that weigh it (revenue falling).
Verdict sellingVerdict(int Revenue, int Expense, int Ratio, int Ratio5, LazyFigures &Op)
{
    // Revenue and Expense run from 1, a strong rise, to 5, a strong fall, and must not be 0: the
    // default branches would take it for band 5, and the lookup for steady revenue would read
    // index -1. Ratio and Ratio5 may be 0; the cells that use them answer it with an empty
    // verdict.
    switch (Revenue) {
    case 1:
        // Both rose strongly, so the finer five-band ratio decides which grew faster: entry 0 is a
        // clear rise of the ratio, entry 4 a clear drop.
        if (Expense == 1) {
            static const Verdict byRatio[5] = {
                {"@大幅度的销售费用投入带来了销售收入的大幅度增长，增长了",
                 "，公司的销售活动取得了明显的市场效果，但相对来讲，销售费用增长明显快于销售收入的增长。"},
                {"@销售费用大幅度增长的同时收入也有较大幅度的增长，增长了",
                 "，公司销售活动效果明显，但相对来讲销售费用增长快于销售收入增长。"},
                {"销售费用增长的同时收入也有较大幅度增长，增长了", "，公司销售活动取得了明显市场效果，销售费用支出合理。"},
                {"销售费用增长的同时收入也有较大幅度增长，增长了",
                 "，并且收入增长快于销售费用增长，公司销售费用投入效果理想，销售费用支出合理。"},
                {"销售费用增长的同时销售收入也有较大幅度的增长，增长了",
                 "，并且收入增长明显快于销售费用增长，公司销售活动取得了非常理想的市场效果。"}};
            return Ratio5 == 0 ? Verdict{} : byRatio[Ratio5 - 1];
        }
        if (Expense == 2)
            return {"在销售费用增长的同时销售收入有较大幅度的增长，增长了",
                    "，并且销售收入的增长明显快于销售成本的增长，公司销售活动取得了理想的市场效果。"};
        if (Expense == 3)
            return {"在销售费用基本不变的情况下营业收入有较大幅度的增长，增长了", "，公司市场销售形势良好。"};
        // Stands for a falling expense of whatever size, since the writer merges those into band 4
        // when revenue is up strongly.
        return {"在销售费用下降的情况下销售收入却获得了较大幅度的增长，增长了",
                "，公司采取了非常成功的销售战略，营销效率显著提高。"};
    case 2:
        switch (Expense) {
        case 1:
            return {"@在销售费用有较大幅度增长的同时营业收入也有所增长，增长了",
                    "，公司销售活动取得了一些成效，但是销售投入增长明显快于销售收入增长。"};
        case 2: {
            static const Verdict byRatio[3] = {
                {"@销售费用增长的同时营业收入也有所增长，增长了", "，公司销售活动取得了明显成效，但是销售投入增长快于销售收入增长。"},
                {"销售费用增长的同时营业收入也有所增长，增长了", "，公司销售活动取得了明显的市场效果。"},
                {"在销售费用下降的情况下实现了销售收入的增长，增长了", "，公司营销活动效率提高。"}};
            return Ratio == 0 ? Verdict{} : byRatio[Ratio - 1];
        }
        case 3:
            return {"在销售费用基本不变的情况下销售收入获得了一定程度的增长，增长了", "，公司营销水平有所提高。"};
        case 4:
            return {"在销售费用下降情况下销售收入却获得了一定程度的增长，增长了",
                    "，公司销售政策得当，措施得力，销售业务的管理水平明显提高。"};
        default:
            return {"在销售费用大幅度下降情况下销售收入却获得了一定增长，增长了",
                    "，表明公司采取了较为成功的销售战略，销售业务的管理水平显著提高。"};
        }
    case 3: {
        static const char *const byExpense[5] = {
            "@销售费用有较大幅增长，但销售收入却没有发生多大变化，说明公司的销售策略失当，销售活动并没有取得预期成效。",
            "@销售费用有所增长，但销售收入却没有多大变化，表明公司的销售策略并没有取得预期效果。",
            "销售费用没有多大变化，同时销售收入也没有多大变化，公司的销售情况与上期持平。",
            "销售费用有所下降，但销售收入并没有受到影响，说明公司销售费用控制的策略是正确的。",
            "销售费用出现较大幅度下降，但销售收入并没有多大变化，表明公司销售费用控制良好，销售策略正确。"};
        return {byExpense[Expense - 1], nullptr};
    }
    case 4:
        switch (Expense) {
        case 1:
            return {"@尽管销售费用大幅度增长，但销售收入却呈下降趋势，下降了",
                    "，表明公司市场销售形势不太理想，应当采取措施，调整产品结构、销售战略或销售队伍。"};
        case 2:
            return {"@尽管公司销售费用有所增长，但销售收入却有所下降，下降了",
                    "，表明公司销售活动开展得不太理想，应当采取措施，调整销售战略或销售队伍。"};
        case 3:
            return {"@销售费用基本不变，但公司销售收入却有所下降，下降了", "，公司经营业务的市场形势不太理想，应当引起关注。"};
        case 4: {
            // Both profit cases keep the opening of the falling one, marker included.
            const char *opening = "@在销售费用下降的同时营业收入也有所下降，下降了";
            // A rising ratio means revenue fell faster than the expense, which settles the verdict
            // without reading Op.
            if (Ratio == 1)
                return {"@在销售费用下降的同时销售收入也呈下降趋势，下降了",
                        "，但收入下降快于投入，表明销售形势不太理想，销售策略应用不当，应当加以改进。"};
            if (Ratio == 2)
                return byProfit(Op, {opening, "，公司市场销售形势迅速恶化，应当采取措施，调整销售力量和战略。"},
                                {opening, "，但公司的营业利润却不降反增，公司采取了紧缩成本费用支出、提高盈利水平的经营战略，并取得了一定成效，但要注意营业收入下降所带来的负面影响。"});
            if (Ratio == 3)
                return byProfit(Op, {opening, "，营业利润也随之下降，公司市场销售形势恶化，应当采取措施，调整销售力量和战略。"},
                                {opening, "，但营业利润却有所增长，公司销售活动的效率有所提高，要注意营业收入下降所带来的不利影响。"});
            return {};
        }
        default:
            // A strong expense cut with moderately falling revenue is judged by profit alone;
            // Ratio has no say.
            return byProfit(Op,
                            {"@在销售费用大幅度下降的同时营业收入也有所下降，下降了", "，公司控制销售费用支出的政策并没有取得预期成效。"},
                            {"销售费用大幅度下降，营业收入也有所下降，下降了",
                             "，但公司的营业利润却不降反增，公司采取了紧缩成本费用支出、提高盈利水平的政策，并取得了一定成效，但要注意收入下降所带来的负面影响。"});
        }
    default: // revenue band 5
        switch (Expense) {
        case 1:
            return {"@尽管公司销售费用有较大幅度增长，但销售收入却出现了较大幅度的下降，下降了",
                    "，公司市场销售活动开展得很不理想，应当采取果断措施，调整产品结构、销售战略或销售队伍。"};
        case 2:
            return {"@尽管公司销售费用有所增长，但销售收入却仍然出现了较大幅度的下降，下降了",
                    "，公司市场销售活动开展得不太理想，应当采取措施，调整销售战略或销售队伍。"};
        case 3:
            return {"@公司销售费用基本保持不变，但公司销售收入却出现了较大幅度的下降，下降了",
                    "，公司经营业务的市场形势恶化，应当采取措施，调整销售战略或产品结构。"};
        case 4:
            return byProfit(Op,
                            {"@在销售费用下降的同时营业收入却出现了更大幅度的下降，下降了",
                             "，并引起营业利润的下降，公司市场销售形势迅速恶化，应当采取措施，调整销售战略或销售力量。"},
                            {"公司销售费用下降，营业收入也同时大幅度下降，下降了",
                             "，但公司的营业利润却不降反增，公司采取了紧缩成本费用支出、提高盈利水平的政策，并取得了一定成效，但要注意收入下降所带来的负面影响。"});
        default:
            if (Ratio == 1)
                return {"@销售费用大幅度下降的同时营业收入也有较大幅度的下降，下降了", "，但收入下降快于投入下降，经营业务开展得不太理想。"};
            if (Ratio == 2)
                return byProfit(Op,
                                {"@在销售费用大幅度下降的同时营业收入也出现了较大幅度的下降，下降了",
                                 "，公司市场销售形势迅速恶化，并引起盈利能力的下降，应当采取措施，调整销售力量和战略。"},
                                {"在销售费用大幅度下降的同时营业收入也出现了较大幅度的下降，下降了",
                                 "，但公司的营业利润却没有下降，表明公司采取了紧缩成本费用支出、提高盈利水平的经营战略，并取得了明显成效。"});
            // Profits and losses are worded differently, so both periods need the same sign.
            // Profit of 30 after 50 is reported as falling; 30 after -50, or a zero in either
            // period, passes neither this test nor the next and ends in the empty verdict.
            if (Ratio == 3 && Op.value(0) > 0 && Op.value(1) > 0)
                return byProfit(Op,
                                {"@在销售费用大幅度下降的同时营业收入也出现了较大幅度的下降，下降了",
                                 "，营业利润也随之下降，公司市场销售形势迅速恶化，应当采取措施，调整销售力量和战略。"},
                                {"在销售费用下降的同时营业收入也出现了较大幅度的下降，下降了",
                                 "，但营业利润却有所增长，公司销售活动的效率有所提高，但要注意营业收入下降所带来的不利影响。"});
            // Two losses: -80 after -50 reads as a growing loss, -50 after -80 as a shrinking one.
            if (Ratio == 3 && Op.value(0) < 0 && Op.value(1) < 0)
                return byProfit(Op,
                                {"@在销售费用下降的同时营业收入也出现了较大幅度的下降，下降了",
                                 "，营业亏损增长，公司市场销售形势迅速恶化，应当采取措施，调整销售力量和战略。"},
                                {"在销售费用下降的同时营业收入也出现了较大幅度的下降，下降了",
                                 "，但营业亏损减少，公司销售活动的效率有所提高，但要注意营业收入下降所带来的不利影响。"});
            return {};
        }
    }
}

} // namespace

void WriteSellingExpenseEfficiency(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                                   const TParam &R, const TParam &SE, const TParam &OP, const TParam &RevenueBands,
                                   const TParam &ExpenseBands, const TParam &RatioBands, QString &Text)
{
    // The lambda refers to OP without owning it, which is enough because it is used only while
    // this call runs.
    WriteSellingExpenseEfficiency(Settings, Subject, Labels, R, SE, [&OP] { return OP; }, RevenueBands, ExpenseBands,
                                  RatioBands, Text);
}

void WriteSellingExpenseEfficiency(const NarrativeSettings &Settings, const QString &, const QStringList &Labels,
                                   const TParam &R, const TParam &SE, const std::function<TParam()> &OP,
                                   const TParam &RevenueBands, const TParam &ExpenseBands, const TParam &RatioBands,
                                   QString &Text)
{
    LazyFigures op(OP);
    const long double r0 = double(R.value(0)), r1 = double(R.value(1));
    const long double se0 = double(SE.value(0)), se1 = double(SE.value(1));
    // Only divisors are tested. A current expense of zero is allowed and gives s = -1, a fall of
    // 100 percent.
    if (r0 == 0 || r1 == 0 || se1 == 0)
        return;
    // Revenue 900 after 1000 and expenses 72 after 100 give g = -0.1, s = -0.28 and d = 0.08 -
    // 0.10 = -0.02: the expense fell faster than revenue, so the ratio drops.
    const long double g = (r0 - r1) / r1;
    const long double s = (se0 - se1) / se1;
    const long double d = se0 / r0 - se1 / r1;

    const int revenue = BandOf(FiveStrict, g, BoundsOf(RevenueBands));
    const Bounds E = BoundsOf(ExpenseBands);
    // With revenue up strongly, a falling expense is one case, bounded by B2 alone.
    const int expense = revenue == 1 && s < E[2] ? 4 : BandOf(FiveStrict, s, E);
    const Bounds D = BoundsOf(RatioBands);
    Verdict v;
    // Keeps band 0 away from the switch, which has no case for it; v then stays empty.
    if (revenue != 0 && expense != 0)
        v = sellingVerdict(revenue, expense, BandOf(ThreeStrict, d, D), BandOf(FiveStrict, d, D), op);
    if (v.opening) {
        Text = QString::fromUtf8(v.opening);
        if (v.closing) {
            // The opening already says that revenue fell, so the sign is dropped: g = -0.15 is
            // shown as 15 percent. The test works because Text holds just the opening at this
            // point, so an opening for falling revenue must end in exactly these characters.
            const long double shown = Text.endsWith(u"下降了") ? std::fabs(g) : g;
            Text += PercentText(shown * 100, Settings.numbers) + QString::fromUtf8(v.closing);
        }
    }
    // Text may still be what the caller passed in, when there was no verdict; it gets the label
    // too.
    if (!Text.isEmpty())
        Text = LabelAt(Labels, 0) + Text;
    // Comes after the label is added, so a verdict's @ is by now inside the text, behind the
    // label.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}
