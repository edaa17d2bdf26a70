/*
 * Turns three consecutive values of a figure into Chinese prose by choosing ready-made sentence
 * patterns and filling their slots. DescribeThreePeriodTrend formats the slot values once and then
 * splits by sign. Three losses or three profits are compared with the thresholds to pick a TRow,
 * while a mixture of signs or a zero goes to MixedSignPattern. The sentences land in an array of
 * six parts that is joined in order, and a fallback sentence is used when no part was filled.
 * Nothing is kept between calls.
 */
#include "report/trend_text.h"

#include "analysis/number_format.h"
#include "narrative/narrative_numbers.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Slots of the wording: {S} subject, {I} item, {W} period word, {L0..2} labels, {A0..2} amounts,
// {U} money unit, {P0}, {P1} unsigned rates.
using TSlots = QHash<QString, QString>;

// Copies the pattern in one pass and replaces each {key} by its slot value. A key missing from
// Slots becomes empty text. Inserted values go straight to the output and are not scanned again,
// so a brace in a company name stays as it is.
QString Fill(const char *Pattern, const TSlots &Slots)
{
    // Decoding first makes the loop step over UTF-16 units instead of the single bytes of a
    // Chinese character.
    const QString p = QString::fromUtf8(Pattern);
    QString out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == u'{') {
            // Every opening brace in a pattern must have its closing one. Otherwise indexOf
            // returns -1, the index goes back to the start and the loop does not end.
            const qsizetype end = p.indexOf(u'}', i);
            out += Slots.value(p.mid(i + 1, end - i - 1));
            // Stops on the closing brace; the loop's own increment then moves past it.
            i = end;
        } else {
            out += p[i];
        }
    }
    return out;
}

// A wording row: [0] for a loss in every period, [1] for a profit in every period.
struct TRow {
    const char *Loss;
    const char *Profit;
};

// The digit in a row's name is its part in the result plus one: Row1 rows go to s[0], Row6 rows to
// s[5]. Rows 1 to 4 cover two clear moves (up-up, up after a fall, down after a rise, down-down),
// Row5 a flat latest step and Row6 a flat earlier step.
const TRow Row1a{"从这三{W}来看，{S}的{I}亏损持续减少。{L0}{I}为负{A0}{U}, 比{L1}增长{P0}，这一增长速度是在{L1}增长{P1}的基础上取得的。",
                 "从这三{W}来看，{S}的{I}持续增长。{L0}{I}为{A0}{U}，比{L1}增长{P0}，这一增长速度是在{L1}增长{P1}的基础上取得的。"};
const TRow Row1b{"从这三{W}来看，{S}的{I}亏损持续快速减少。{L0}{I}为负{A0}{U}, 比{L1}增长{P0}，这一增长速度是在{L1}取得了较大幅度增长的基础上取得的，说明{I}的增长是有基础的，销售业绩是令人鼓舞的。",
                 "从这三{W}来看，{S}的{I}持续快速增长。{L0}{I}为{A0}{U}，比{L1}增长{P0}，这一增长速度是在{L1}取得了较大幅度增长的基础上取得的。说明{I}的增长是有基础的。"};
const TRow Row1c{"从这三{W}来看，{S}的{I}一直保持减亏态势，但{L0}的增长速度比{L1}有所下降。{L0}的{I}为负{A0}{U}, 比{L1}增长{P0}，低于{L1}{P1}的增长速度。",
                 "从这三{W}来看，{S}的{I}一直保持增长态势，但{L0}的增长速度比{L1}有所下降。{L0}的{I}为{A0}{U}，比{L1}增长{P0}，低于{L1}{P1}的增长速度。"};
const TRow Row2a{"{S}{L0}{I}为负{A0}{U},比{L1}增长{P0} 。但这一增长速度是在{L1}{I}下降的情况下取得的，本{W}已经恢复到了{L2}的水平。",
                 "{S}{L0}{I}为{A0}{U}，比{L1}增长{P0} 。但这一增长速度是在{L1}{I}下降的情况下取得的，本{W}已经恢复并超过了{L2}的水平。"};
const TRow Row2b{"{S}{L0}{I}为负{A0}{U},比{L1}增长{P0}，但这一增长速度是在{L1}{I}下降的情况下取得的，并且本{W}的{I}还没有恢复到{L2}的水平。",
                 "{S}{L0}{I}为{A0}{U}，比{L1}增长{P0}，但这一增长速度是在{L1}{I}下降的情况下取得的，并且本{W}的{I}还没有恢复到{L2}的水平。"};
const TRow Row3a{"{S}{L0}{I}为负{A0}{U}, 比{L1}亏损大幅度的增加，增加{P0}。而{L1}公司{I}比{L2}减低{P1}。",
                 "{S}{L0}{I}为{A0}{U}，比{L1}有较大幅度的下降，下降{P0}。而{L1}公司{I}比{L2}增长{P1}。"};
// The two tails are not whole paragraphs: one of them is appended to Row3a, whereas Row3b already
// contains its own closing sentence.
const char *const Tail3t1 = "表明从这三{W}来看，公司{I}很不稳定，并且增减波动幅度过大，应当查明原因。";
const char *const Tail3t2 = "从这三{W}情况看，公司{I}并不稳定。";
const TRow Row3b{"{S}{L0}{I}为负{A0}{U}, 比{L1}亏损增加{P0}。而{L1}公司{I}比{L2}减亏{P1}。从这三{W}情况看，公司{I}不太稳定。",
                 "{S}{L0}{I}为{A0}{U}，比{L1}下降{P0}。而{L1}公司{I}比{L2}增长{P1}。从这三{W}情况看，公司{I}不太稳定。"};
const TRow Row4a{"从这三{W}来看{S}{I}亏损持续快速增加。{L1}{I}为负{A1}{U}, 比{L2}下降{P1}，而{L0}又下降了{P0}，使其{I}下降至{A0}{U}，应当引起重视，迅速查明原因。",
                 "从这三{W}来看{S}{I}持续快速下降。{L1}{I}{A1}{U}，比{L2}下降{P1}，而{L0}又下降了{P0}，使其{I}下降至{A0}{U}，应当引起重视，迅速查明原因。"};
const TRow Row4b{"从这三{W}来看{S}{I}亏损持续增加。{L1}{I}为负{A1}{U},比{L2}下降{P1}，而{L0}{I}为负{A0}{U}，比{L1}又下降了{P0}，应当引起重视，迅速查明原因。",
                 "从这三{W}来看{S}{I}持续下降。{L1}{I}为{A1}{U}，比{L2}下降{P1}，而{L0}{I}为{A0}{U}，比{L1}又下降了{P0}，应当引起重视，迅速查明原因。"};
const TRow Row5a{"{S}{L0}{I}为负{A0}{U}, 与{L1}相比变化不大。但{L1}公司{I}比{L2}亏损有较大的减少，减少{P1}。表明{L0}公司{I}增速趋缓。 ",
                 "{S}{L0}{I}为{A0}{U}，与{L1}相比变化不大。但{L1}公司{I}比{L2}有较大的增长，增长{P1}。表明{L0}公司{I}增速趋缓。 "};
const TRow Row5b{"{S}{L0}{I}为负{A0}{U}, 与{L1}相比变化不大。而{L1}公司{I}增长{P1}。表明{L0}公司{I}出现增长乏力势头。 ",
                 "{S}{L0}{I}为{A0}{U}，与{L1}相比变化不大。而{L1}公司{I}增长{P1}。表明{L0}公司{I}出现增长乏力势头。 "};
const TRow Row5c{"{S}{L0}{I}为负{A0}{U}, 与{L1}相比变化不大。而{L1}公司{I}比{L2}亏损有较大幅度的增加，增加{P1}。表明{L0}公司{I}在低位徘徊。 ",
                 "{S}{L0}{I}为{A0}{U}与{L1}相比变化不大。而{L1}公司{I}比{L2}有较大幅度的下降，下降{P1}。表明{L0}公司{I}在低位徘徊。 "};
const TRow Row5d{"{S}{L0}{I}为负{A0}{U}, 与{L1}相比没有较大变化。但{L1}公司{I}比{L2}下降。 ",
                 "{S}{L0}{I}为{A0}{U}与{L1}相比没有较大变化。但{L1}公司{I}比{L2}下降。 "};
const TRow Row5e{"{S}{L0}{I}为负{A0}{U},，从{L0}{L1}{L2}的变化情况来看，{I}基本保持稳定，没有较大变化。 ",
                 "{S}{L0}{I}为{A0}{U}，从{L0}{L1}{L2}的变化情况来看，{I}基本保持稳定，没有较大变化。 "};
const TRow Row6a{"{S}{I}在{L1}出现停滞之后，在{L0}出现明显的回升态势，{L0}的{I}为负{A0}{U}, 比{L1}减亏{P0}。 ",
                 "{S}{I}在{L1}出现停滞之后，在{L0}出现明显的回升态势，{L0}的{I}为{A0}{U}， 比{L1}增长{P0}。 "};
const TRow Row6b{"{S}{I}在{L1}出现停滞之后，在{L0}出现回升态势，{L0}的{I}为负{A0}{U}, 比{L1}减亏{P0}。 ",
                 "{S}{I}在{L1}出现停滞之后，在{L0}出现回升态势，{L0}的{I}为{A0}{U}， 比{L1}增长{P0}。 "};
const TRow Row6c{"{S}{I}在{L1}出现停滞之后，在{L0}亏损出现较大幅度的增加，增加{P0}。表明经营业务的收入情况恶化。 ",
                 "{S}{I}在{L1}出现停滞之后，在{L0}出现较大幅度的下降，下降{P0}。 "};
const TRow Row6d{"{S}{I}在{L1}出现停滞之后，在{L0}出现下降态势，{L0}的{I}为负{A0}{U}, 比{L1}亏损增加{P0}。 ",
                 "{S}{I}在{L1}出现停滞之后，在{L0}出现下降态势，{L0}的{I}为{A0}{U}， 比{L1}下降{P0}。 "};
const TRow Row6e{"{S}{L0}的{I}为负{A0}{U}，从{L0}{L1}{L2}的情况来看，{I}基本保持稳定，没有较大变化。 ",
                 "{S}{L0}的{I}为{A0}{U}，从{L0}{L1}{L2}的情况来看，{I}基本保持稳定，没有较大变化。 "};

// A single wording instead of a loss and profit pair, because it also serves values that are zero
// or of mixed sign.
const char *const Fallback = "{S}{L0}{I}为{A0}{U}，从这三{W}来的变化情况来看，{I}基本保持稳定，没有较大变化。";

// The mixed-sign sentence, or nullptr for a combination without one.
const char *MixedSignPattern(double V0, double V1, double V2)
{
    // The signs are written newest first, so "+--" means a profit now after two losses.
    const auto sign = [](double v) { return v > 0 ? '+' : v < 0 ? '-' : '0'; };
    const char chars[4] = {sign(V0), sign(V1), sign(V2), 0};
    const QByteArray s(chars);
    // Both older values are negative here, so the smaller one is the larger loss: V1 = -8 and V2 =
    // -5 gives the first wording.
    if (s == "+--")
        return V1 < V2 ? "{S}{L0}{I}为{A0}{U}，而{L1}、{L2}连续亏损，并且{L1}的亏损额大于{L2}的亏损额。表明公司盈利情况仍然很不稳定。  "
                       : "{S}{L0}{I}为{A0}{U}，而{L1}、{L2}连续亏损，不过亏损额呈下降趋势。这表明公司有扭亏为盈，盈利趋稳的迹象。 ";
    if (s == "-+-")
        return "{S}{L0}{I}出现亏损,亏损{A0}{U}。从这三{W}来看，{L2}亏损，{L1}盈利，{L0}又出现亏损。表明公司盈利情况很不稳定。 ";
    if (s == "+-+")
        return "{S}{L0}{I}为{A0}{U}，从这{W}来看，公司{L1}亏损，{L2}盈利，盈利情况不太稳定。 ";
    if (s == "++-")
        return V0 > V1 ? "{S}{L0}{I}为{A0}{U}，{I}增长{P0}。从这三{W}来看，公司已扭亏为盈，并且盈利有所增加。 "
                       : "{S}{L0}{I}为{A0}{U}，{I}下降{P0}。从这三{W}来看，公司已扭亏为盈，但盈利情况还不太稳定。 ";
    // With both recent values negative, V0 < V1 means the loss has grown, for example from -5 to
    // -8.
    if (s == "--+")
        return V0 < V1 ? "{S}{L0}是在{L1}亏损{P1}的基础上，继续亏损{P0}，并且亏损有所增加。从这三{W}来看，公司仍然亏损运转，亏损额有扩大趋势。 "
                       : "{S}{L0}是在{L1}亏损{P1}的基础上，继续亏损{P0}。从这三{W}来看，公司仍然亏损运转。 ";
    if (s == "-++")
        return V1 > V2 ? "{S}{L0}出现亏损,亏损{A0}{U}。从这三{W}来看，{L2}，{L1}公司均是盈利的，并且盈利不断增加。应当查明原因。 "
                       : "{S}{L0}出现亏损,亏损{A0}{U}。从这三{W}来看，{L2}，{L1}公司均是盈利的，但盈利呈下降趋势。表明公司盈利状况恶化。 ";
    if (s == "0++")
        return "{S}在{L1}，{L2}分别实现盈利{A1}{U}、{A2}{U}的基础上，{L0}出现盈亏平衡。 ";
    if (s == "0-+")
        return "{S}{L0}出现盈亏平衡,{L1}亏损{A1}{U}，而{L2}盈利{A2}{U}。表明公司盈利情况不断恶化。 ";
    if (s == "0--")
        return "{S}{L0}出现盈亏平衡, 而{L1}亏损{A1}{U}，{L2}亏损{A2}{U}。表明公司基本扭亏。 ";
    // Reached whenever V1 or V2 is zero, and also for "0+-"; the caller then uses the fallback
    // sentence.
    return nullptr;
}

// The number as it reads back after being written with two decimals, rounded as every shown figure.
double TwoDecimals(double Value)
{
    return double(narrative::RoundedAsText(Value, 2));
}

} // namespace

void DescribeThreePeriodTrend(const In_Paramer &Params, QString &Text, const TAnalysisContext &Context)
{
    const NumberSettings numbers = Context.Numbers();
    const auto amount = [&](double v) { return FormatAmount(TwoDecimals(v), numbers).trimmed(); };
    // The sign is dropped because the wording already says rise or fall: a rate of -0.125 is
    // passed on as 12.5.
    const auto percent = [&](double r) { return FormatPercent(TwoDecimals(std::fabs(r) * 100), numbers).trimmed(); };
    const TSlots slots{{"S", Params.CompanyName},       {"I", Params.ItemName},        {"W", Params.PeriodWord},
                       {"L0", Params.Labels[0]},        {"L1", Params.Labels[1]},      {"L2", Params.Labels[2]},
                       {"A0", amount(Params.Values[0])}, {"A1", amount(Params.Values[1])}, {"A2", amount(Params.Values[2])},
                       {"U", Context.MoneyUnitLabel()}, {"P0", percent(Params.Rates[0])}, {"P1", percent(Params.Rates[1])}};

    const double v0 = Params.Values[0], v1 = Params.Values[1], v2 = Params.Values[2];
    // The bounds are compared with the rates directly, so they must be fractions like them, not
    // percentages. The branches below rely on t3 < t2 < t0 < t1, with the span from t2 to t0
    // counting as no real change.
    const double t0 = Params.Thresholds[0], t1 = Params.Thresholds[1];
    const double t2 = Params.Thresholds[2], t3 = Params.Thresholds[3];
    std::array<QString, 6> s;

    // Strict comparisons: one zero among the three values makes both flags false and sends the
    // case to the mixed-sign patterns.
    const bool allLoss = v0 < 0 && v1 < 0 && v2 < 0;
    const bool allProfit = v0 > 0 && v1 > 0 && v2 > 0;
    if (allLoss || allProfit) {
        // A shrinking loss counts as growth.
        const double g0 = allLoss ? -Params.Rates[0] : Params.Rates[0];
        // The base of the rate is negative in a loss, so the raw sign runs backwards: from -100 to
        // -80 the rate is 20 / -100 = -0.2, and negating it gives growth of 0.2.
        const double g1 = allLoss ? -Params.Rates[1] : Params.Rates[1];
        // Assigns the part instead of appending, so a second call for the same slot would replace
        // the first sentence.
        const auto put = [&](int Slot, const TRow &Row) { s[size_t(Slot)] = Fill(allLoss ? Row.Loss : Row.Profit, slots); };

        if (g0 > t0 && g1 > t0) {
            if (g0 > g1)
                put(0, g1 > t1 ? Row1b : Row1a);
            else if (g0 < g1)
                put(0, Row1c);
        }
        // Growth after a fall: v2 decides whether the lost ground was regained. From 100 to 80 to
        // 110 picks Row2a; ending at 90 picks Row2b.
        if (g0 > t0 && g1 < t2)
            put(1, v0 > v2 ? Row2a : Row2b);
        if (g0 < t2 && g1 > t0) {
            if (g0 < t3) {
                put(2, Row3a);
                // Must follow the put call, which would overwrite the tail. A large earlier rise
                // before the large fall selects the stronger warning.
                s[2] += Fill(g1 > t1 ? Tail3t1 : Tail3t2, slots);
            } else {
                put(2, Row3b);
            }
        }
        // Both rates are negative when falling, so g0 < g1 means the fall speeds up: 100, 90, 63
        // gives -0.1 and then -0.3, hence Row4a.
        if (g0 < t2 && g1 < t2)
            put(3, g0 < g1 ? Row4a : Row4b);
        // The latest step is flat, so the size of the earlier step picks the row. The inner ranges
        // do not overlap as long as the bounds keep their order.
        if (t2 < g0 && g0 < t0) {
            if (g1 > t1)
                put(4, Row5a);
            if (t0 < g1 && g1 < t1)
                put(4, Row5b);
            if (g1 < t3)
                put(4, Row5c);
            if (t3 < g1 && g1 < t2)
                put(4, Row5d);
            if (t2 < g1 && g1 < t0)
                put(4, Row5e);
        }
        // The mirror case: the earlier step is flat and the latest step picks the row.
        if (t2 < g1 && g1 < t0) {
            if (g0 > t1)
                put(5, Row6a);
            if (t0 < g0 && g0 < t1)
                put(5, Row6b);
            if (g0 < t3)
                put(5, Row6c);
            if (t3 < g0 && g0 < t2)
                put(5, Row6d);
            if (t2 < g0 && g0 < t0)
                put(5, Row6e);
        }
    } else if (const char *mixed = MixedSignPattern(v0, v1, v2)) {
        s[0] = Fill(mixed, slots);
    }

    // Also catches a rate lying exactly on t0 or t2, since the strict comparisons above leave it
    // without a row.
    if (std::all_of(s.begin(), s.end(), [](const QString &x) { return x.isEmpty(); }))
        s[0] = Fill(Fallback, slots);
    Text = s[0] + s[1] + s[2] + s[3] + s[4] + s[5];
}
