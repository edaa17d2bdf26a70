/*
 * Turns the change between two analyses into one Chinese sentence per topic. Each public function
 * sorts two factors and their result into Up, Down or Equal and looks the triple up in an if chain
 * with 13 of the 27 possible triples. The chosen branch formats its figures through DuPontNumbers
 * and strings the pieces together with joined. The sentence is held in an optional until the end,
 * so assignWhenSaid can tell a triple without a branch from one that has a sentence. The functions
 * share no state and can be called in any order.
 */
#include "detail/dupont_texts.h"

#include "analysis/delphi_format.h"

#include <optional>

namespace {

// Unscoped, so the conditions below can write plain Up or Down; the anonymous namespace keeps
// these short names out of other files.
enum Direction { Up, Down, Equal };

// Compares the raw doubles without a tolerance, not the rounded figures that the reader sees. With
// a two-decimal format, 12.339 and 12.341 both print as 12.34, yet the direction is Up and the
// sentence speaks of a rise from 12.34 to 12.34. Equal therefore needs exactly the same value on
// both sides.
Direction directionOf(double Current, double Previous)
{
    // A NaN on either side fails both comparisons and comes out as Equal.
    return Current > Previous ? Up : Current < Previous ? Down : Equal;
}

// The sentence pieces' numbers: P with "%", N without unit.
class DuPontNumbers {
public:
    // The format is taken once per object, so all figures of one paragraph are written in the same
    // way.
    explicit DuPontNumbers(const TAnalysisContext &Context) : m_format(Context.NumberFormat) {}
    // Only appends the sign and does not multiply by 100, so the value must already be in percent:
    // 12.5 gives 12.5%, while 0.125 would give a figure a hundred times too small.
    QString P(double Value) const { return N(Value) + u'%'; }
    // Trimming drops any blanks around the formatted number, which would otherwise leave gaps in
    // the middle of the sentence.
    QString N(double Value) const { return FormatDelphi(m_format, Value).trimmed(); }

private:
    QString m_format;
};

// Appends the pieces in the order given and adds nothing between them, so punctuation and spaces
// have to be part of the pieces themselves.
QString joined(std::initializer_list<QString> Pieces)
{
    QString text;
    for (const QString &piece : Pieces)
        text += piece;
    return text;
}

// The single place where the result reaches the caller. Without a sentence Text is not even
// cleared, so a caller that reuses one string for several paragraphs would see the earlier
// paragraph again.
void assignWhenSaid(const std::optional<QString> &Sentence, QString &Text)
{
    if (Sentence)
        Text = *Sentence;
}

} // namespace

// The return is the product of margin and turnover, which explains the choice of branches. With
// positive factors, two that rise cannot give a falling product, so only opposite movements need
// all three outcomes. Negative figures break this pattern: a margin going from -5 to -4 with a
// turnover from 1 to 2 takes the return from -5 to -8. That is Up, Up, Down, which has no branch,
// and Text stays as it was.
void DuPontAssetReturnText(const TDuPontAnalysis &Current, const TDuPontAnalysis &Previous, QString &Text,
                           const TAnalysisContext &Context)
{
    // In the sentences p supplies the earlier figure and c the later one. Swapping the two
    // arguments would turn each Up into Down and so pick the opposite sentence.
    const TDuPontAnalysis &c = Current;
    const TDuPontAnalysis &p = Previous;
    const DuPontNumbers n(Context);
    // Here m and t are the two factors and r is their result; the conditions below test them in
    // that order.
    const Direction m = directionOf(c.NetMargin, p.NetMargin);
    const Direction t = directionOf(c.AssetTurnover, p.AssetTurnover);
    const Direction r = directionOf(c.AssetReturn, p.AssetReturn);
    // Common opening of the three branches with a rising margin and a falling turnover. It is
    // built on each call, even when another branch wins. It ends on a bare number without
    // punctuation, so each continuation has to start with its own comma.
    const QString marginUpTurnoverDown =
        joined({QStringLiteral("同上期相比，企业销售净利率呈上升趋势，由"), n.P(p.NetMargin), QStringLiteral("提高到"),
                n.P(c.NetMargin),
                QStringLiteral("表明企业在成本费用控制方面取得了一定成效，资产周转率呈下降趋势，由"),
                n.N(p.AssetTurnover), QStringLiteral("下降到"), n.N(c.AssetTurnover)});
    std::optional<QString> s;
    // No two conditions can hold at once, so the order of the branches does not affect the result.
    // Opposite movements show why the third direction is needed: a margin from 10 to 20 with a
    // turnover from 2 to 1.5 lifts the return from 20 to 30 (Up), with a turnover down to 0.5 it
    // falls to 10 (Down), and with a turnover of 1 it stays at 20 (Equal).
    if (m == Up && t == Up && r == Up)
        s = joined({QStringLiteral("同上期相比，资产净利率呈上升趋势，由"), n.P(p.AssetReturn), QStringLiteral("提高到"),
                    n.P(c.AssetReturn),
                    QStringLiteral("，这主要是由于本期企业采取了加强成本控制、提高资产周转速度等系列措施而产生的结果。")});
    else if (m == Up && t == Down && r == Up)
        s = marginUpTurnoverDown +
            joined({QStringLiteral("，但企业销售净利率上升弥补了资产周转速度下降所带来的影响，由此使资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("提高到"), n.P(c.AssetReturn), QStringLiteral("。")});
    else if (m == Up && t == Down && r == Down)
        s = marginUpTurnoverDown +
            joined({QStringLiteral("，但企业销售净利率上升不足以弥补资产周转速度下降所带来的影响，由此使资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("下降到"), n.P(c.AssetReturn), QStringLiteral("。")});
    else if (m == Up && t == Down && r == Equal)
        s = marginUpTurnoverDown + QStringLiteral("，但两者变化并没有引起资产净利率发生变化。");
    else if (m == Up && t == Equal && r == Up)
        s = joined({QStringLiteral("同上期相比，企业销售净利率呈上升趋势，由"), n.P(p.NetMargin), QStringLiteral("提高到"),
                    n.P(c.NetMargin),
                    QStringLiteral("表明企业在成本费用控制方面取得了一定成效，资产周转率没有变化，由此使资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("提高到"), n.P(c.AssetReturn), QStringLiteral("。")});
    else if (m == Down && t == Up && r == Up)
        s = joined({QStringLiteral("同上期相比，企业销售净利率呈下降趋势，由"), n.P(p.NetMargin), QStringLiteral("下降到"),
                    n.P(c.NetMargin), QStringLiteral("，而资产周转速度提高了，由"), n.N(p.AssetTurnover),
                    QStringLiteral("提高到"), n.N(c.AssetTurnover),
                    QStringLiteral("，但资产周转速度的提高弥补了销售净利率下降所产生的影响，企业资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("提高到"), n.P(c.AssetReturn), QStringLiteral("。")});
    else if (m == Down && t == Up && r == Down)
        s = joined({QStringLiteral("同上期相比，企业销售净利率呈下降趋势，由"), n.P(p.NetMargin), QStringLiteral("下降到"),
                    n.P(c.NetMargin), QStringLiteral("，而资产周转速度提高了，由"), n.N(p.AssetTurnover),
                    QStringLiteral("提高到"), n.N(c.AssetTurnover),
                    QStringLiteral("，但资产周转速度的提高不足以弥补销售净利率下降所产生的影响，由此使资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("下降到"), n.P(c.AssetReturn), QStringLiteral("。")});
    else if (m == Down && t == Up && r == Equal)
        s = joined({QStringLiteral("同上期相比，企业销售净利率呈下降趋势，由"), n.P(p.NetMargin), QStringLiteral("下降到"),
                    n.P(c.NetMargin), QStringLiteral("，资产周转率呈上升趋势，由"), n.N(p.AssetTurnover),
                    QStringLiteral("上升到"), n.N(c.AssetTurnover),
                    QStringLiteral("，但两者变化并没有引起资产净利率发生变化"), QStringLiteral("。")});
    else if (m == Down && t == Down && r == Down)
        s = joined({QStringLiteral("同上期相比，销售净利率和资产周转率都下降了，由此带来资产净利率由"), n.P(p.AssetReturn),
                    QStringLiteral("下降到"), n.P(c.AssetReturn), QStringLiteral("，企业应加强成本控制，加速资金周转。")});
    else if (m == Down && t == Equal && r == Down)
        s = joined({QStringLiteral("同上期相比，销售净利率下降了，资产周转率没有变化，由此带来资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("下降到"), n.P(c.AssetReturn), QStringLiteral("，企业应加强成本控制。")});
    else if (m == Equal && t == Up && r == Up)
        s = joined({QStringLiteral("同上期相比，资产净利率呈上升趋势，由"), n.P(p.AssetReturn), QStringLiteral("提高到"),
                    n.P(c.AssetReturn),
                    QStringLiteral("，这主要是由于本期企业采取了提高资产周转速度等系列措施而产生的结果。")});
    else if (m == Equal && t == Down && r == Down)
        s = joined({QStringLiteral("同上期相比，企业销售净利率没有变化，资产周转率呈下降趋势，由"), n.N(p.AssetTurnover),
                    QStringLiteral("下降到"), n.N(c.AssetTurnover), QStringLiteral("，由此使资产净利率由"),
                    n.P(p.AssetReturn), QStringLiteral("下降到"), n.P(c.AssetReturn), QStringLiteral("。")});
    else if (m == Equal && t == Equal && r == Equal)
        s = QStringLiteral("同上期相比，企业销售净利率、资产周转率均未发生变化，资产净利率也未发生变化。");
    // Reached for all triples; s is still empty here if none of the conditions matched.
    assignWhenSaid(s, Text);
}

// The multiplier is assets over equity, or 1 / (1 - liabilities / assets), so it follows the debt
// ratio: it rises when liabilities grow faster than assets. Hence it is the case where both move
// the same way that needs three outcomes here, while opposite movements settle the direction by
// themselves. Liabilities from 40 to 50 with assets from 100 to 110 move the ratio from 0.40 to
// about 0.45 and the multiplier from about 1.67 to 1.83, which is Up, Up, Up.
void DuPontEquityMultiplierText(const TDuPontAnalysis &Current, const TDuPontAnalysis &Previous, QString &Text,
                                const TAnalysisContext &Context)
{
    const TDuPontAnalysis &c = Current;
    const TDuPontAnalysis &p = Previous;
    const DuPontNumbers n(Context);
    // Both directions come from the average balances, and the sentences quote those same averages,
    // so the words and the figures agree. The multiplier's own direction is compared separately
    // and not derived from the other two.
    const Direction l = directionOf(c.AverageLiabilities, p.AverageLiabilities);
    const Direction a = directionOf(c.AverageAssets, p.AverageAssets);
    const Direction e = directionOf(c.EquityMultiplier, p.EquityMultiplier);
    std::optional<QString> s;
    // The branches where both amounts move the same way quote at most the multiplier, since their
    // explanation rests on relative growth. Where the two part ways, the amounts that moved are
    // quoted as well. If only the assets moved, the debt ratio is added as the link between assets
    // and multiplier.
    if (l == Up && a == Up && e == Up)
        s = joined({QStringLiteral("同上期相比，权益乘数呈上升趋势，由"), n.N(p.EquityMultiplier), QStringLiteral("提高到"),
                    n.N(c.EquityMultiplier),
                    QStringLiteral("，这主要是由于企业负债的增长幅度快于资产的增长幅度，使资产负债率上升，从而使权益乘数上升。")});
    else if (l == Up && a == Up && e == Down)
        s = joined({QStringLiteral("同上期相比，权益乘数呈下降趋势，由"), n.N(p.EquityMultiplier), QStringLiteral("下降到"),
                    n.N(c.EquityMultiplier),
                    QStringLiteral("，这主要是由于企业负债的增长幅度慢于资产的增长幅度，使资产负债率下降，从而使权益乘数下降。")});
    else if (l == Up && a == Up && e == Equal)
        s = QStringLiteral("同上期相比，权益乘数没有变化，这主要是由于企业负债的增长幅度和资产的增长幅度相等，"
                           "使资产负债率保持原有水平，使得权益乘数未发生变化。");
    else if (l == Up && a == Down && e == Up)
        s = joined({QStringLiteral("同上期相比，负债总额呈上升趋势，由"), n.N(p.AverageLiabilities), QStringLiteral("提高到"),
                    n.N(c.AverageLiabilities), QStringLiteral("，资产总额呈下降趋势，由"), n.N(p.AverageAssets),
                    QStringLiteral("下降到"), n.N(c.AverageAssets),
                    QStringLiteral("，但总体来看资产负债率还是提高了，由此使权益乘数由 "), n.N(p.EquityMultiplier),
                    QStringLiteral("提高到"), n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Up && a == Equal && e == Up)
        s = joined({QStringLiteral("同上期相比，负债总额呈上升趋势，由"), n.N(p.AverageLiabilities), QStringLiteral("提高到"),
                    n.N(c.AverageLiabilities), QStringLiteral("，资产总额保持不变，使得资产负债率提高了，由此使权益乘数由"),
                    n.N(p.EquityMultiplier), QStringLiteral("提高到"), n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Down && a == Up && e == Down)
        s = joined({QStringLiteral("同上期相比，负债总额呈下降趋势，由"), n.N(p.AverageLiabilities), QStringLiteral("下降到"),
                    n.N(c.AverageLiabilities), QStringLiteral("，而资产总额提高了，由"), n.N(p.AverageAssets),
                    QStringLiteral("提高到"), n.N(c.AverageAssets),
                    QStringLiteral("，变化结果表明资产负债率下降了，由此使权益乘数由"), n.N(p.EquityMultiplier),
                    QStringLiteral("下降到"), n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Down && a == Down && e == Up)
        s = joined({QStringLiteral("同上期相比，负债总额和资产总额都下降了，企业负债的增长幅度高于资产的增长幅度，"
                                   "总体来看资产负债率还是上升了，由此使权益乘数由"),
                    n.N(p.EquityMultiplier), QStringLiteral("上升到"), n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Down && a == Down && e == Down)
        s = joined({QStringLiteral("同上期相比，负债总额和资产总额都下降了，企业负债的增长幅度低于资产的增长幅度，"
                                   "总体来看资产负债率还是下降了，由此使权益乘数由"),
                    n.N(p.EquityMultiplier), QStringLiteral("下降到"), n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Down && a == Down && e == Equal)
        s = QStringLiteral("同上期相比，负债总额和资产总额都下降了，企业负债的增长幅度和资产的增长幅度相等，"
                           "由此使权益乘数保持不变。");
    else if (l == Down && a == Equal && e == Down)
        s = joined({QStringLiteral("同上期相比，负债总额呈下降趋势，由"), n.N(p.AverageLiabilities), QStringLiteral("下降到"),
                    n.N(c.AverageLiabilities),
                    QStringLiteral("，而资产总额没有变化，变化结果表明资产负债率下降了，由此使权益乘数由"),
                    n.N(p.EquityMultiplier), QStringLiteral("下降到"), n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Equal && a == Up && e == Down)
        s = joined({QStringLiteral("同上期相比，负债总额没有发生变化，资产总额由"), n.N(p.AverageAssets), QStringLiteral("上升"),
                    n.N(c.AverageAssets), QStringLiteral("，由此使资产负债率由"), n.N(p.DebtRatio), QStringLiteral("下降到"),
                    n.N(c.DebtRatio), QStringLiteral("，从而权益乘数由"), n.N(p.EquityMultiplier), QStringLiteral("下降到"),
                    n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Equal && a == Down && e == Up)
        s = joined({QStringLiteral("同上期相比，负债总额没有发生变化，资产总额由"), n.N(p.AverageAssets), QStringLiteral("下降"),
                    n.N(c.AverageAssets), QStringLiteral("，由此使资产负债率由"), n.N(p.DebtRatio), QStringLiteral("上升到"),
                    n.N(c.DebtRatio), QStringLiteral("，从而权益乘数由"), n.N(p.EquityMultiplier), QStringLiteral("上升到"),
                    n.N(c.EquityMultiplier), QStringLiteral("。")});
    else if (l == Equal && a == Equal && e == Equal)
        s = QStringLiteral("同上期相比，负债总额和资产总额均未发生变化，权益乘数保持不变。");
    // A triple that contradicts the formula, such as Up, Down, Down, arrives here without a
    // sentence.
    assignWhenSaid(s, Text);
}

// Follows the same product pattern as DuPontAssetReturnText, one level higher: the asset return
// found there is now a factor, and the multiplier takes the place of the turnover. Again only
// opposite movements of the factors have three outcomes, and negative returns can produce triples
// without a branch. An asset return from -10 to -8 with a multiplier from 2 to 3 takes the equity
// return from -20 to -24, that is Up, Up, Down.
void DuPontEquityReturnText(const TDuPontAnalysis &Current, const TDuPontAnalysis &Previous, QString &Text,
                            const TAnalysisContext &Context)
{
    const TDuPontAnalysis &c = Current;
    const TDuPontAnalysis &p = Previous;
    const DuPontNumbers n(Context);
    // The letters shift against the first function: r is now a factor, and q holds the direction
    // of the result. Conditions copied from one function to the other need this renaming.
    const Direction r = directionOf(c.AssetReturn, p.AssetReturn);
    const Direction e = directionOf(c.EquityMultiplier, p.EquityMultiplier);
    const Direction q = directionOf(c.EquityReturn, p.EquityReturn);
    // Shared ending of four branches, all with a falling asset return. It brings its own leading
    // comma and closing full stop, so a branch that appends it must leave its sentence open and
    // add nothing after it. The branch where both factors fall has its own, longer advice.
    const QString advice = QStringLiteral("，企业应在增加销售收入的同时加强成本费用控制，提高销售利润率，加速资金周转。");
    // Opening of the three branches where the asset return rises and the multiplier falls. Like
    // its counterpart for the margin it stops after a number, and the branches continue with a
    // comma.
    const QString returnUpMultiplierDown =
        joined({QStringLiteral("同上期相比，资产净利率呈上升趋势，由"), n.P(p.AssetReturn), QStringLiteral("提高到"),
                n.P(c.AssetReturn), QStringLiteral("，权益乘数呈下降趋势，由"), n.N(p.EquityMultiplier),
                QStringLiteral("下降到"), n.N(c.EquityMultiplier)});
    std::optional<QString> s;
    // The advice depends on the factors as well as on the result. An asset return from 10 to 8
    // with a multiplier from 2 to 3 lifts the equity return from 20 to 24; this Down, Up, Up
    // triple reports a rise but still ends with the advice to control costs, because the asset
    // return fell.
    if (r == Up && e == Up && q == Up)
        s = joined({QStringLiteral("同上期相比，资产净利率和权益乘数均呈上升趋势，使净资产收益率由"), n.P(p.EquityReturn),
                    QStringLiteral("提高到"), n.P(c.EquityReturn),
                    QStringLiteral("，这主要是由于企业采取了降低成本和提高资产负债率的结果，"
                                   "应当关注负债的增加给企业带来的潜在的财务风险。")});
    else if (r == Up && e == Down && q == Up)
        s = returnUpMultiplierDown +
            joined({QStringLiteral("，但资产净利率的上升弥补了权益乘数下降带来的影响，由此使净资产收益率由"),
                    n.P(p.EquityReturn), QStringLiteral("提高到"), n.P(c.EquityReturn), QStringLiteral("。")});
    else if (r == Up && e == Down && q == Down)
        s = returnUpMultiplierDown +
            joined({QStringLiteral("，但资产净利率的上升不能弥补权益乘数下降带来的影响，由此使净资产收益率由"),
                    n.P(p.EquityReturn), QStringLiteral("下降到"), n.P(c.EquityReturn), QStringLiteral("。")});
    else if (r == Up && e == Down && q == Equal)
        s = returnUpMultiplierDown +
            QStringLiteral("，资产净利率的上升完全弥补了权益乘数下降带来的影响，由此使净资产收益率保持不变。");
    else if (r == Up && e == Equal && q == Up)
        s = joined({QStringLiteral("同上期相比，资产净利率呈上升趋势，由"), n.P(p.AssetReturn), QStringLiteral("提高到"),
                    n.P(c.AssetReturn), QStringLiteral("，权益乘数没有变化，由此使净资产收益率由"), n.P(p.EquityReturn),
                    QStringLiteral("上升到"), n.P(c.EquityReturn),
                    QStringLiteral("，企业应当继续加强成本费用控制、提高销售利润率和加速资金周转。。")});
    else if (r == Down && e == Up && q == Up)
        s = joined({QStringLiteral("同上期相比，资产净利率呈下降趋势，由"), n.P(p.AssetReturn), QStringLiteral("下降到"),
                    n.P(c.AssetReturn), QStringLiteral("，权益乘数呈上升趋势，由"), n.N(p.EquityMultiplier),
                    QStringLiteral("提高到"), n.N(c.EquityMultiplier),
                    QStringLiteral("，但权益乘数的上升弥补了资产净利率下降带来的影响，使净资产收益率由"), n.P(p.EquityReturn),
                    QStringLiteral("提高到"), n.P(c.EquityReturn), advice});
    else if (r == Down && e == Up && q == Down)
        s = joined({QStringLiteral("同上期相比，资产净利率呈下降趋势，由"), n.P(p.AssetReturn), QStringLiteral("下降到"),
                    n.P(c.AssetReturn), QStringLiteral("，而权益乘数提高了，由"), n.N(p.EquityMultiplier),
                    QStringLiteral("提高到"), n.N(c.EquityMultiplier),
                    QStringLiteral("，但权益乘数的上升不能弥补资产净利率下降带来的影响，使得净资产收益率由"),
                    n.P(p.EquityReturn), QStringLiteral("下降到"), n.P(c.EquityReturn), advice});
    else if (r == Down && e == Up && q == Equal)
        s = joined({QStringLiteral("同上期相比，资产净利率呈下降趋势，由"), n.P(p.AssetReturn), QStringLiteral("下降到"),
                    n.P(c.AssetReturn), QStringLiteral("，权益乘数呈上升趋势，由"), n.N(p.EquityMultiplier),
                    QStringLiteral("上升到"), n.N(c.EquityMultiplier),
                    QStringLiteral("，但资产净利率的下降所带来的影响被权益乘数上升所弥补，由此使净资产收益率由保持原有水平"),
                    advice});
    else if (r == Down && e == Down && q == Down)
        s = joined({QStringLiteral("同上期相比，资产净利率和权益乘数均呈下降趋势，致使净资产收益率由"), n.P(p.EquityReturn),
                    QStringLiteral("下降到"), n.P(c.EquityReturn),
                    QStringLiteral("，企业应当加强成本控制，减少不必要的开支，加速资金周转，努力提高资产的盈利水平，"
                                   "适当增加负债也可以提高权益乘数，从而提高净资产收益率。")});
    else if (r == Down && e == Equal && q == Down)
        s = joined({QStringLiteral("同上期相比，资产净利率呈下降趋势，由"), n.P(p.AssetReturn), QStringLiteral("下降到"),
                    n.P(c.AssetReturn), QStringLiteral("，权益乘数没有变化，由此使净资产收益率由"), n.P(p.EquityReturn),
                    QStringLiteral("下降到"), n.P(c.EquityReturn), advice});
    else if (r == Equal && e == Up && q == Up)
        s = joined({QStringLiteral("同上期相比，资产净利率保持原有水平，权益乘数由"), n.N(p.EquityMultiplier),
                    QStringLiteral("提高到"), n.N(c.EquityMultiplier), QStringLiteral("，由此使净资产收益率由"),
                    n.P(p.EquityReturn), QStringLiteral("上升到"), n.P(c.EquityReturn),
                    QStringLiteral("，企业应在增加销售收入的同时继续加强成本费用控制，提高销售利润率，加速资金周转。")});
    else if (r == Equal && e == Down && q == Down)
        s = joined({QStringLiteral("同上期相比，资产净利率保持原有水平，权益乘数由"), n.N(p.EquityMultiplier),
                    QStringLiteral("下降到"), n.N(c.EquityMultiplier), QStringLiteral("，由此使净资产收益率由"),
                    n.P(p.EquityReturn), QStringLiteral("下降到"), n.P(c.EquityReturn),
                    QStringLiteral("，企业应在继续加强成本费用控制、提高销售利润率和加速资金周转的同时适当增加负债，"
                                   "但也应注意由此带来的风险。")});
    else if (r == Equal && e == Equal && q == Equal)
        s = QStringLiteral("同上期相比，资产净利率和权益乘数均保持原有水平，权益乘数也没有变化，"
                           "企业应在加强成本费用控制、提高销售利润率和加速资金周转的同时适当增加负债，"
                           "但也应注意由此给企业带来的风险。");
    // As in the other two functions, an unmatched triple changes nothing in Text.
    assignWhenSaid(s, Text);
}
