/*
 * Scores a company on sixteen modifying indicators and corrects its basic scores by them. Each
 * indicator is a ratio of items read for the current, prior or earlier year; the reader notes
 * every missing figure, and an indicator with a note is left unscored. A ratio is placed in a band
 * of five standard values, which gives a coefficient, and each category's coefficients multiply
 * its basic score. The eight basic scores are taken from the state as they are, not worked out
 * here. RunEvaluation fills the state, and the grid and note functions only read it.
 */
#include "comparison/performance_score.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "shell/data_module.h"
#include "statements/statement_gaps.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Grid rows counted with the header as row 0. They must match the places of the "小计" and "合计"
// lines in ScoreTableRows.
constexpr int kSubtotalRows[] = {4, 9, 15, 20};
constexpr int kTotalRow = 21;

// The names an indicator's missing items are told by.
QString scoreItemName(const QString &Code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("320100"), QStringLiteral("所有者权益合计")}, {QStringLiteral("410100"), QStringLiteral("主营业务利润")},
        {QStringLiteral("401003"), QStringLiteral("营业收入")},       {QStringLiteral("430100"), QStringLiteral("利润总额")},
        {QStringLiteral("401504"), QStringLiteral("营业成本")},       {QStringLiteral("115001"), QStringLiteral("存货")},
        {QStringLiteral("113001"), QStringLiteral("应收账款")},       {QStringLiteral("100100"), QStringLiteral("资产总计")},
        {QStringLiteral("110100"), QStringLiteral("流动资产合计")},   {QStringLiteral("210100"), QStringLiteral("流动负债合计")},
        {QStringLiteral("610100"), QStringLiteral("经营活动产生的现金流量净额")},
        {QStringLiteral("220100"), QStringLiteral("长期负债合计")},   {QStringLiteral("131903"), QStringLiteral("固定资产净值")},
        {QStringLiteral("121100"), QStringLiteral("长期投资")},       {QStringLiteral("131904"), QStringLiteral("固定资产原价")},
        {QStringLiteral("Xj1001"), QStringLiteral("不良资产")},       {QStringLiteral("Xj1002"), QStringLiteral("资产损失")},
        {QStringLiteral("Xj1003"), QStringLiteral("计提亏损")},
    };
    // A code that is not listed is told by the code itself.
    return names.value(Code, Code);
}

// The items of one indicator, read for the evaluation's years; what the statements lack is noted.
class ScoreValueReader {
public:
    // Request is kept by reference and must outlive the reader. ThreeBack is empty when fewer than
    // four times were chosen, so mode 5 must not be used then.
    ScoreValueReader(const TEvaluationRequest &Request, QString Current, QString Prior, QString ThreeBack)
        : m_request(Request), m_current(std::move(Current)), m_prior(std::move(Prior)), m_threeBack(std::move(ThreeBack))
    {
    }

    // EvaluationItemValue: mode 0 current, 1 current − prior, 2 prior, 3 mean, 4 cost sum, 5 three back.
    double operator()(const QString &Code, int Mode)
    {
        // Modes 1 and 3 read two years, and either can leave a note. Current 140 and prior 100
        // give 40 in mode 1 and 120 in mode 3. Mode 4 uses Code just to find the table, which is
        // why it is called with "4".
        switch (Mode) {
        case 0:
            return item(Code, m_current);
        case 1:
            return item(Code, m_current) - item(Code, m_prior);
        case 2:
            return item(Code, m_prior);
        case 3:
            return (item(Code, m_current) + item(Code, m_prior)) / 2;
        case 4:
            return costSum(Code);
        case 5:
            return item(Code, m_threeBack);
        default:
            return 0;
        }
    }

    // Why the indicator read last has no value: the items the statements or the supplementary data
    // lack, and its lines without a number; empty when it has one. Cleared.
    QString TakeMissingText()
    {
        // Has to be called after each indicator: the notes pile up across all its items, and
        // clearing them keeps one indicator's gaps from being blamed on the next.
        QStringList why;
        if (!m_missing.isEmpty())
            why << QStringLiteral("报表中没有") + m_missing.join(u'、');
        if (!m_unfilled.isEmpty())
            why << m_unfilled.join(u'、') + QStringLiteral("没有数值");
        if (!m_missingSupplementary.isEmpty())
            why << QStringLiteral("补充数据中没有") + m_missingSupplementary.join(u'、');
        m_missing.clear();
        m_unfilled.clear();
        m_missingSupplementary.clear();
        return why.join(QStringLiteral("；"));
    }

private:
    // The first character of a code decides its table. Any other start, an empty code included,
    // throws instead of reading some wrong table.
    static QString tableOf(const QString &Code)
    {
        const QChar c = Code.isEmpty() ? QChar() : Code.at(0);
        if (c == u'1' || c == u'2' || c == u'3')
            return QStringLiteral("db_zich");
        if (c == u'4' || c == u'5')
            return QStringLiteral("db_lir");
        if (c == u'6')
            return QStringLiteral("db_xianj");
        if (c == u'x' || c == u'X')
            return QStringLiteral("db_XiaoJiValue");
        throw std::invalid_argument("no table for item " + Code.toStdString());
    }

    // The first row's year-end figure: no row (the item is none of the template's), or a row whose
    // figure is none when the line has no number. A derived row without a figure (pre-processing
    // made none, a source being such a line) counts as no row: its sources say what is missing.
    struct Row {
        bool Exists = false;
        std::optional<double> Figure;
    };
    Row row(const QString &Code, const QString &Year)
    {
        const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_year, fd_name, fd_flag from ") + tableOf(Code)
                                                       + QStringLiteral(" where fd_code = ? and fd_comcode = ? and fd_date = ? order by id"),
                                                   {Code, m_request.CompanyCode, Year});
        if (rows.isEmpty())
            return {};
        long double v = 0;
        // Three outcomes must stay apart: no row lets value() try the parts, a row without a
        // number stops there, and a row with a number is used. A line flagged "A" without a number
        // is treated as no row.
        if (rows.isNull(0, 0) || !TryStrToFloatDelphi(rows.value(0, 0).toString().trimmed(), v)) {
            if (rows.asString(0, 2).trimmed() == u"A")
                return {};
            // Told by the statement's own name of the line: a part (坏账准备) has none of its own here.
            const QString name = CleanListItemName(rows.asString(0, 1));
            noteUnfilled(Year + QStringLiteral("年") + (name.isEmpty() ? scoreItemName(Code) : name));
            return {true, std::nullopt};
        }
        return {true, double(v)};
    }

    void noteUnfilled(const QString &Name)
    {
        // Set even when the name is already listed, because item() uses it to see that the cause
        // has been told.
        m_sawUnfilled = true;
        if (!m_unfilled.contains(Name))
            m_unfilled << Name;
    }

    // The signed sum of the parts that are there; none when none is, or when one of them is a line
    // without a number.
    std::optional<double> parts(const QString &Year, std::initializer_list<std::pair<const char *, int>> Parts)
    {
        // Stays without a value until a part with a figure is found, so "no parts at all" differs
        // from a sum of 0. With 113904 at 500 and 113503 at 20 the result is 480; with 113904
        // alone it is 500.
        std::optional<double> sum;
        bool unfilled = false;
        for (const auto &[code, sign] : Parts) {
            const Row r = row(QString::fromLatin1(code), Year);
            // The loop goes on after such a line, so every further part without a number is noted
            // too.
            if (r.Exists && !r.Figure)
                unfilled = true;
            else if (r.Figure)
                sum = sum.value_or(0) + sign * *r.Figure;
        }
        return unfilled ? std::nullopt : sum;
    }

    // The costs and expenses of the current year (4015__ and 4145__); a line of them without a number,
    // or one the reading finds no figure of (an item without a row its stored totals say is no 0),
    // leaves the sum without a figure.
    double costSum(const QString &Code)
    {
        const QString table = tableOf(Code);
        const QStringList patterns{QStringLiteral("4015__"), QStringLiteral("4145__")};
        // The gap is looked at before summing, because a plain sum would quietly pass over a cost
        // line that has no figure.
        if (const std::optional<TStatementGap> &gap = gapOf(table, m_current); gap && !gap->Empty()) {
            bool lacking = false;
            for (const auto &[codes, names] : lackedFigures(*gap))
                for (qsizetype i = 0; i < codes->size(); ++i)
                    if (codes->at(i).startsWith(QStringLiteral("4015")) || codes->at(i).startsWith(QStringLiteral("4145"))) {
                        const QString name = m_current + QStringLiteral("年") + names->value(i);
                        if (!m_missing.contains(name))
                            m_missing << name;
                        lacking = true;
                    }
            // The 0 is not a result: the notes just made keep the indicator from being scored.
            if (lacking)
                return 0;
        }
        // In a like pattern "_" stands for one character, so 4015__ takes six-character codes such
        // as 401504. Lines holding null are looked up by themselves to name each one.
        const dataset::DataSet unfilled = Tdm::OpenSQL(
            QStringLiteral("select fd_name from ") + table
                + QStringLiteral(" where (fd_code like ? or fd_code like ?) and fd_comcode = ? and fd_date = ? "
                                 "and fd_year is null") + OneRowPerItem(table) + QStringLiteral(" order by id"),
            {patterns[0], patterns[1], m_request.CompanyCode, m_current});
        if (!unfilled.isEmpty()) {
            for (int r = 0; r < unfilled.rowCount(); ++r)
                noteUnfilled(m_current + QStringLiteral("年") + CleanListItemName(unfilled.asString(r, 0)));
            return 0;
        }
        return SumItemValues(table, m_current, m_request.CompanyCode, QStringLiteral("fd_year"), patterns, 2);
    }

    // A summary item the template lacks, made from its parts as pre-processing makes it.
    std::optional<double> equivalent(const QString &Code, const QString &Year)
    {
        // Net receivables: 113904 less 113503. The next cases follow the same pattern of signed
        // parts, and a code with no case here has no substitute.
        if (Code == u"113001")
            return parts(Year, {{"113904", 1}, {"113503", -1}});
        if (Code == u"115001")
            return parts(Year, {{"115903", 1}, {"115502", -1}});
        if (Code == u"131903")
            return parts(Year, {{"131904", 1}, {"131502", -1}});
        if (Code == u"121100")
            return parts(Year, {{"121001", 1}, {"121002", 1}, {"121003", 1}, {"121004", 1}, {"121005", 1}});
        if (Code == u"401003")
            return row(QStringLiteral("401901"), Year).Figure;
        if (Code == u"410100") {
            // Read through value(), so revenue may itself come from 401901 when 401003 has no row.
            // Without revenue there is no profit to work out.
            const std::optional<double> revenue = value(QStringLiteral("401003"), Year);
            if (!revenue)
                return std::nullopt;
            // Costs that have no row count as 0: revenue 1000 less 600, 50 and 30 gives 320. A
            // cost line without a number also counts as 0 here, but its note still keeps the
            // indicator from being scored.
            return *revenue - parts(Year, {{"401504", 1}, {"401505", 1}, {"401607", 1}}).value_or(0);
        }
        return std::nullopt;
    }

    // An item's own line when the template has it (none when it has no number), else its parts.
    std::optional<double> value(const QString &Code, const QString &Year)
    {
        // An existing line without a number does not fall back to its parts; they are used just
        // when row() finds no line.
        if (const Row r = row(Code, Year); r.Exists)
            return r.Figure;
        return equivalent(Code, Year);
    }

    // Reads one item for one year. When there is no figure it leaves a note and returns 0, so the
    // 0 means nothing until TakeMissingText has been asked.
    double item(const QString &Code, const QString &Year)
    {
        const bool supplementary = Code.startsWith(u'X', Qt::CaseInsensitive);
        // A supplementary figure not entered is none, not 0 (an absent 资产损失 would score best);
        // so is an item of a statement that holds nothing that year, a total it lacks, or a line
        // without a number.
        m_sawUnfilled = false;
        QString lacked;
        // held() is asked first, and a statement item it refuses is not read at all. Supplementary
        // items skip it, as they have no statement behind them.
        const std::optional<double> v =
            supplementary ? entered(Code, Year) : held(Code, Year, lacked) ? value(Code, Year) : std::nullopt;
        if (v)
            return *v;
        QStringList &missing = supplementary ? m_missingSupplementary : m_missing;
        // Named as the statement names what it lacks (存货净额, not the 存货 the old format holds too).
        const QString name = Year + QStringLiteral("年") + (lacked.isEmpty() ? scoreItemName(Code) : lacked);
        // A line without a number has already been noted under its own name, so the item is not
        // reported a second time as missing.
        if (!missing.contains(name) && !m_sawUnfilled)
            missing << name;
        return 0;
    }

    // A supplementary figure as entered: none without a row or with an empty cell.
    std::optional<double> entered(const QString &Code, const QString &Year) const
    {
        // Unlike row(), it leaves no note; item() reports the missing figure under the
        // supplementary data.
        const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_year from ") + tableOf(Code)
                                                       + QStringLiteral(" where fd_code = ? and fd_comcode = ? and fd_date = ? order by id"),
                                                   {Code, m_request.CompanyCode, Year});
        long double v = 0;
        if (rows.isEmpty() || rows.isNull(0, 0) || !TryStrToFloatDelphi(rows.value(0, 0).toString().trimmed(), v))
            return std::nullopt;
        return double(v);
    }

    // What the reading finds of the year-end statement of a table (asked once).
    const std::optional<TStatementGap> &gapOf(const QString &Table, const QString &Year)
    {
        // One entry per table and year, with "no gap" stored as well, so a second question costs
        // no read. The returned reference points into the hash, and a later insert may move it: do
        // not keep it across another call.
        const QString key = Table + u'|' + Year;
        auto found = m_gaps.constFind(key);
        if (found == m_gaps.cend())
            found = m_gaps.insert(key, statements::FindStatementGap(Table, m_request.CompanyCode, Year, QStringLiteral("fd_year")));
        return *found;
    }

    // The figures a gap names without one, codes beside names: the totals it lacks, and the items
    // without a row its stored totals say are no 0 (with the net lines worked out of them).
    static QList<std::pair<const QStringList *, const QStringList *>> lackedFigures(const TStatementGap &Gap)
    {
        return {{&Gap.TotalCodes, &Gap.Totals}, {&Gap.UnstoredCodes, &Gap.Unstored}, {&Gap.AbsentCodes, &Gap.Absent}};
    }

    // Whether the year-end statement of the item can be read for it: it holds figures, and the item
    // is none the reading finds no figure of. Else Lacked names it as the statement does, where the
    // reading names it.
    bool held(const QString &Code, const QString &Year, QString &Lacked)
    {
        // No gap at all means the item can be read. An empty statement refuses every item without
        // naming one, so item() then uses its own name for it.
        const std::optional<TStatementGap> &gap = gapOf(tableOf(Code), Year);
        if (!gap)
            return true;
        if (gap->Empty())
            return false;
        for (const auto &[codes, names] : lackedFigures(*gap))
            if (const qsizetype at = codes->indexOf(Code); at >= 0) {
                Lacked = names->value(at);
                return false;
            }
        return true;
    }

    QStringList m_missingSupplementary;
    QStringList m_unfilled; // lines without a number
    bool m_sawUnfilled = false; // the item read last met one
    QHash<QString, std::optional<TStatementGap>> m_gaps;
    const TEvaluationRequest &m_request;
    QString m_current;
    QString m_prior;
    QString m_threeBack;
    QStringList m_missing;
};

QString generalText(double V)
{
    return FloatToStrGeneral(V);
}

} // namespace

// Element r − 1 is grid row r. Order matters: ScoreRowOfIndicator and kSubtotalRows point into
// this list by number. The weights of each category add up to its subtotal, such as 16 + 14 + 12 =
// 42, and the four subtotals to 100. Subtotal and total lines have no code.
const QList<TScoreRow> &ScoreTableRows()
{
    static const QList<TScoreRow> rows{
        {QStringLiteral("一、财务效益状况"), QStringLiteral("资本增值率"), 16, QStringLiteral("2101")},
        {{}, QStringLiteral("营业利润率"), 14, QStringLiteral("2102")},
        {{}, QStringLiteral("成本费用利润率"), 12, QStringLiteral("2103")},
        {{}, QStringLiteral("小计"), 42, {}},
        {QStringLiteral("二、资产运营状况"), QStringLiteral("存货周转率"), 4, QStringLiteral("2201")},
        {{}, QStringLiteral("应收账款周转率"), 4, QStringLiteral("2202")},
        {{}, QStringLiteral("不良资产比率"), 6, QStringLiteral("2203")},
        {{}, QStringLiteral("资产损失率"), 4, QStringLiteral("2204")},
        {{}, QStringLiteral("小计"), 18, {}},
        {QStringLiteral("三、偿债能力状况"), QStringLiteral("流动比率"), 6, QStringLiteral("2301")},
        {{}, QStringLiteral("速动比率"), 4, QStringLiteral("2302")},
        {{}, QStringLiteral("现金流动负债比率"), 4, QStringLiteral("2303")},
        {{}, QStringLiteral("长期资产适合率"), 5, QStringLiteral("2304")},
        {{}, QStringLiteral("计提亏损比率"), 3, QStringLiteral("2305")},
        {{}, QStringLiteral("小计"), 22, {}},
        {QStringLiteral("四、发展能力状况"), QStringLiteral("总资产增长率"), 7, QStringLiteral("2401")},
        {{}, QStringLiteral("固定资产成新率"), 5, QStringLiteral("2402")},
        {{}, QStringLiteral("三个期间利润平均增长率"), 3, QStringLiteral("2403")},
        {{}, QStringLiteral("三个期间资本平均增长率"), 3, QStringLiteral("2404")},
        {{}, QStringLiteral("小计"), 18, {}},
        {{}, QStringLiteral("合计"), 100, {}},
    };
    return rows;
}

// Maps indicator 0 to 15 to its grid row, jumping over the subtotals at 4, 9 and 15: indicator 3
// is row 5. S is not checked, so it must be within that range.
int ScoreRowOfIndicator(int S)
{
    static const int rows[16] = {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19};
    return rows[S];
}

// Indicators 0–2, 3–6, 7–11 and 12–15 form the four categories, in the order of the score table.
int ScoreCategoryOf(int S)
{
    return S < 3 ? 0 : S < 7 ? 1 : S < 12 ? 2 : 3;
}

// The same numbers as the subtotal lines of ScoreTableRows; a change of weights has to be made in
// both.
int ScoreCategoryWeight(int Category)
{
    static const int weights[4] = {42, 18, 22, 18};
    return weights[Category];
}

// Bad asset ratio, asset loss ratio and accrued loss ratio. For these, ScoreIndicator expects the
// standards in falling order.
bool ScoreLowerIsBetter(int S)
{
    return S == 5 || S == 6 || S == 11;
}

// Two entries per category in category order; RunEvaluation relies on this when it adds scores 2c
// and 2c + 1 for category c. Each pair's weights add up to the category's weight, such as 30 + 12
// = 42.
const QList<TBasicIndicator> &BasicIndicators()
{
    static const QList<TBasicIndicator> list{
        {QStringLiteral("一、财务效益状况"), QStringLiteral("净资产收益率"), 30},
        {QStringLiteral("一、财务效益状况"), QStringLiteral("总资产报酬率"), 12},
        {QStringLiteral("二、资产运营状况"), QStringLiteral("总资产周转率"), 9},
        {QStringLiteral("二、资产运营状况"), QStringLiteral("流动资产周转率"), 9},
        {QStringLiteral("三、偿债能力状况"), QStringLiteral("资产负债率"), 12},
        {QStringLiteral("三、偿债能力状况"), QStringLiteral("已获利息倍数"), 10},
        {QStringLiteral("四、发展能力状况"), QStringLiteral("销售增长率"), 9},
        {QStringLiteral("四、发展能力状况"), QStringLiteral("资本积累率"), 9},
    };
    return list;
}

// Gives 16 captions when detailed, otherwise 8. ScoreGrid writes by column number, so adding or
// moving a caption means changing its offsets too.
QStringList ScoreHeaders(bool Detailed)
{
    QStringList h{QStringLiteral("项目"), QStringLiteral("基本指标"), QStringLiteral("分数"), QStringLiteral("指标实际值")};
    if (Detailed)
        h << QStringLiteral("值所处区段") << QStringLiteral("指标应处区段") << QStringLiteral("本档标准值")
          << QStringLiteral("上档标准值") << QStringLiteral("基本修正系数") << QStringLiteral("调整修正系数")
          << QStringLiteral("调整后修正系数") << QStringLiteral("单项修正指标权数") << QStringLiteral("综合修正系数")
          << QStringLiteral("类别修正系数") << QStringLiteral("基本指标得分") << QStringLiteral("修正后分数");
    else
        h << QStringLiteral("综合修正系数") << QStringLiteral("类别修正系数") << QStringLiteral("基本指标得分")
          << QStringLiteral("修正后分数");
    return h;
}

// One state shared by all callers, made on the first call and kept until the program ends.
TEvaluationState &evaluationState()
{
    static TEvaluationState state;
    return state;
}

// Rounds by formatting and reading the text back, so later steps go on with exactly the number
// that would be shown. Decimals "2" makes the pattern "%18.2f" and turns 0.1234 into 0.12.
// Decimals must hold a number as text.
double RoundToDecimals(double Value, const QString &Decimals)
{
    const QString text = FormatDelphi(QStringLiteral("%18.") + Decimals.trimmed() + u'f', Value).trimmed();
    return double(StrToFloatDelphi(text));
}

// The band a company is expected to reach from its total basic score. A limit belongs to the lower
// band: 60 gives 3, 60.5 gives 4.
int ShouldBandOf(double TotalBasic)
{
    if (TotalBasic <= 20)
        return 1;
    if (TotalBasic <= 40)
        return 2;
    if (TotalBasic <= 60)
        return 3;
    if (TotalBasic <= 80)
        return 4;
    return 5;
}

// Example with S = 0, four decimals, standards 0.9, 1.0, 1.1, 1.2, 1.3, expected band 3 and Actual
// 1.12: the value lies in band 3, the basic coefficient is 1, the adjustment 0.1 × 0.02 / 0.1 =
// 0.02, the adjusted coefficient 1.02. The weight share is 16 / 42 = 0.381, and the combined
// coefficient 0.3886.
TModifyingScore ScoreIndicator(int S, double Actual, const std::array<double, 5> &Q, int ShouldBand,
                               const QString &Decimals)
{
    const auto R = [&](double v) { return RoundToDecimals(v, Decimals); };
    TModifyingScore m;
    m.ShouldBand = ShouldBand;
    const double x = Actual;
    const auto place = [&](int band, double thisStandard, double upperStandard, bool inBand, bool beyondTop) {
        m.Band = band;
        m.ThisStandard = thisStandard;
        m.UpperStandard = upperStandard;
        m.InBand = inBand;
        m.BeyondTop = beyondTop;
        // Each band above or below the expected one changes the coefficient by 0.1: band 5 against
        // an expected 3 gives 1.2, band 0 gives 0.7.
        m.BasicCoefficient = R(0.1 * (band - ShouldBand) + 1);
        // The divisor cannot be 0 in a band: the value lies between the two standards with one
        // side strict, so they differ. Outside the bands there is no second standard, and the
        // adjustment is 0.
        m.AdjustCoefficient = inBand ? R(0.1 * (x - thisStandard) / (upperStandard - thisStandard)) : 0;
        m.AdjustedCoefficient = R(m.BasicCoefficient + m.AdjustCoefficient);
    };
    // Needs Q in rising order. A value equal to a standard belongs to the band below it, so Q[0]
    // itself is still band 0.
    if (!ScoreLowerIsBetter(S)) {
        // The 0 passed as this band's standard only fills the place; ScoreGrid blanks it.
        if (x <= Q[0]) {
            place(0, 0, Q[0], false, false);
        } else if (x > Q[4]) {
            place(5, Q[4], 0, false, true);
        } else {
            for (int i = 0; i < 4; ++i)
                if (Q[i] < x && x <= Q[i + 1]) {
                    place(i + 1, Q[i], Q[i + 1], true, false);
                    break;
                }
        }
    } else {
        // Here Q falls from worst to best, so the comparisons are turned round and a value equal
        // to Q[4] still lies in band 4.
        if (x >= Q[0]) {
            place(0, 0, Q[0], false, false);
        } else if (x < Q[4]) {
            place(5, Q[4], 0, false, true);
        } else {
            // With standards 10, 8, 6, 4, 2 and a value of 5, i = 3 fits: 4 ≤ 5 < 6. The band's
            // standard is 6 and the next one 4, so the adjustment is 0.1 × (5 − 6) / (4 − 6) =
            // 0.05, positive because both differences are negative.
            for (int i = 4; i >= 1; --i)
                if (Q[i] <= x && x < Q[i - 1]) {
                    place(i, Q[i - 1], Q[i], true, false);
                    break;
                }
        }
    }
    // The cast keeps this from being a whole-number division, which would give 0 for each weight
    // smaller than its category's.
    m.WeightShare = R(double(ScoreTableRows()[ScoreRowOfIndicator(S) - 1].Weight) / ScoreCategoryWeight(ScoreCategoryOf(S)));
    m.Combined = R(m.AdjustedCoefficient * m.WeightShare);
    return m;
}

// Times must be ordered latest first, as AddEvaluationTimes leaves them: entry 0 is the current
// year, entry 1 the prior one and entry 3 the base of the three-period rates.
TModifyingActuals ComputeModifyingActuals(const TEvaluationRequest &Request)
{
    const QString current = Request.Times.value(0).left(4);
    // One chosen time: the year before it is the prior year.
    const QString prior = Request.Times.size() > 1 ? Request.Times.value(1).left(4)
                                                   : QString::number(current.toInt() - 1);
    ScoreValueReader V{Request, current, prior, Request.Times.value(3).left(4)};
    const QString x1 = QStringLiteral("Xj1001"), x2 = QStringLiteral("Xj1002"), x3 = QStringLiteral("Xj1003");
    const auto q = [](const char *c) { return QString::fromLatin1(c); };
    // Also protects mode 5, which has no year to read with fewer than four times.
    const bool threePeriods = Request.Times.size() >= 4;
    // Each indicator as dividend and divisor; the three-period rates take the cube root, and are 0
    // with fewer than four times.
    const std::array<std::function<std::pair<double, double>()>, 16> ratios{
        [&] { return std::pair{V(q("320100"), 0), V(q("320100"), 2)}; },
        [&] { return std::pair{V(q("410100"), 0), V(q("401003"), 0)}; },
        [&] { return std::pair{V(q("430100"), 0), V(q("4"), 4)}; },
        [&] { return std::pair{V(q("401504"), 0), V(q("115001"), 3)}; },
        [&] { return std::pair{V(q("401003"), 0), V(q("113001"), 3)}; },
        [&] { return std::pair{V(x1, 0), V(q("100100"), 0)}; },
        [&] { return std::pair{V(x2, 0), V(q("100100"), 0)}; },
        [&] { return std::pair{V(q("110100"), 0), V(q("210100"), 0)}; },
        [&] { return std::pair{V(q("110100"), 0) - V(q("115001"), 0), V(q("210100"), 0)}; },
        // Operating cash flow against current liabilities of the current year.
        [&] { return std::pair{V(q("610100"), 0), V(q("210100"), 0)}; },
        [&] {
            return std::pair{V(q("320100"), 0) + V(q("220100"), 0), V(q("131903"), 0) + V(q("121100"), 0)};
        },
        [&] { return std::pair{V(x3, 0), V(q("320100"), 0)}; },
        [&] { return std::pair{V(q("100100"), 1), V(q("100100"), 2)}; },
        [&] { return std::pair{V(q("131903"), 3), V(q("131904"), 3)}; },
        [&] { return threePeriods ? std::pair{V(q("430100"), 0), V(q("430100"), 5)} : std::pair{0.0, 1.0}; },
        [&] { return threePeriods ? std::pair{V(q("320100"), 0), V(q("320100"), 5)} : std::pair{0.0, 1.0}; },
    };
    TModifyingActuals out;
    for (int s = 0; s < 16; ++s) {
        const auto [dividend, divisor] = ratios[s]();
        // Checked before the divisor, since a missing figure reads as 0 and would otherwise be
        // reported as a zero divisor or give a false ratio.
        if (const QString missing = V.TakeMissingText(); !missing.isEmpty()) {
            out.NotEvaluable[s] = missing;
            continue;
        }
        if (divisor == 0) {
            out.NotEvaluable[s] = QStringLiteral("除数为零");
            continue;
        }
        const double ratio = dividend / divisor;
        // Indicators 14 and 15 are yearly averages over three years: a ratio of 1.331 has the cube
        // root 1.1, so the rate is 0.1. std::cbrt also accepts a negative ratio. With fewer than
        // four times the pair 0 and 1 simply gives 0.
        out.Values[s] = RoundToDecimals(s >= 14 && threePeriods ? std::cbrt(ratio) - 1 : ratio, Request.Decimals);
    }
    return out;
}

// Uses the newest standards not later than Year: with sets for 2010 and 2012, the year 2011 takes
// those of 2010. Only rows without an industry decide which year that is.
std::optional<std::array<double, 5>> FindScoreStandards(const QString &Code, const QString &Year)
{
    const dataset::DataSet latest = Tdm::OpenSQL(
        QStringLiteral("select max(fd_date) from db_XiaoJiPara where fd_code = ? and fd_date <= ? and coalesce(fd_Hangye, '') = ''"),
        {Code, Year});
    // max() over no rows still returns one row holding null, so testing for an empty result alone
    // would not be enough.
    if (latest.isEmpty() || latest.isNull(0, 0) || latest.asString(0, 0).trimmed().isEmpty())
        return std::nullopt;
    const TParamValues q = GetSubtotalParams(Code, latest.asString(0, 0), QStringLiteral(""));
    return std::array<double, 5>{q[0], q[1], q[2], q[3], q[4]};
}

// Gives five zeros when there are no standards, which cannot be told from stored zeros. Where the
// difference matters, call FindScoreStandards, as RunEvaluation does.
std::array<double, 5> ScoreStandards(const QString &Code, const QString &Year)
{
    return FindScoreStandards(Code, Year).value_or(std::array<double, 5>{});
}

void RunEvaluation(const TEvaluationRequest &Request, TEvaluationState &State)
{
    // All work is done on a copy that also carries over the basic scores. If a read throws, State
    // keeps its former results whole.
    TEvaluationState next = State;
    const TModifyingActuals actuals = ComputeModifyingActuals(Request);
    next.Actuals = actuals.Values;
    next.NotEvaluable = actuals.NotEvaluable;
    next.TotalBasic = 0;
    // Element 6 of each basic entry is its score. The sum must be ready before the bands, as it
    // sets the expected band for all sixteen indicators.
    for (const auto &basic : next.BasicScores)
        next.TotalBasic += basic[6];
    const int should = ShouldBandOf(next.TotalBasic);
    const QString year = Request.Times.value(0).left(4);
    const auto R = [&](double v) { return RoundToDecimals(v, Request.Decimals); };
    for (int s = 0; s < 16; ++s) {
        // Clears what an earlier run left, so an indicator skipped below adds nothing of its old
        // coefficient to its category.
        next.Modifying[s] = TModifyingScore{};
        next.NoStandards[s].clear();
        if (!next.NotEvaluable[s].isEmpty())
            continue;
        // Without standard values there are no bands: zeros would put every value in one band.
        const std::optional<std::array<double, 5>> q = FindScoreStandards(ScoreTableRows()[ScoreRowOfIndicator(s) - 1].Code, year);
        if (!q) {
            next.NoStandards[s] = QStringLiteral("没有%1年及以前的评价标准值").arg(year);
            continue;
        }
        next.Modifying[s] = ScoreIndicator(s, next.Actuals[s], *q, should, Request.Decimals);
    }
    next.TotalCorrected = 0;
    for (int c = 0; c < 4; ++c) {
        double coefficient = 0;
        // Adds the combined coefficients of one category. With 0.4, 0.35 and 0.3 the coefficient
        // is 1.05; basic scores of 25 and 10 make 35, and the corrected score is 36.75.
        for (int s = 0; s < 16; ++s)
            if (ScoreCategoryOf(s) == c)
                coefficient += next.Modifying[s].Combined;
        TCategoryScore &cat = next.Categories[c];
        cat.Coefficient = R(coefficient);
        cat.BasicScore = R(next.BasicScores[2 * c][6] + next.BasicScores[2 * c + 1][6]);
        cat.Corrected = R(cat.Coefficient * cat.BasicScore);
        // Adds the rounded category scores, so the total agrees with the figures shown above it.
        next.TotalCorrected += cat.Corrected;
    }
    // The only write to State, made once everything has been worked out.
    State = next;
}

// Lays the state out as header, 21 score table lines and the columns of ScoreHeaders. Without
// results it returns just the names and weights, so State is not looked at.
QList<QStringList> ScoreGrid(const TEvaluationState &State, bool Detailed, bool WithResults)
{
    const int columns = Detailed ? 16 : 8;
    QList<QStringList> grid(22, QStringList(columns));
    grid[0] = ScoreHeaders(Detailed);
    const QList<TScoreRow> &rows = ScoreTableRows();
    for (int r = 1; r <= 21; ++r) {
        grid[r][0] = rows[r - 1].Category;
        grid[r][1] = rows[r - 1].Indicator;
        grid[r][2] = QString::number(rows[r - 1].Weight);
    }
    if (!WithResults)
        return grid;
    for (int s = 0; s < 16; ++s) {
        const int r = ScoreRowOfIndicator(s);
        const TModifyingScore &m = State.Modifying[s];
        // Only the value column tells that the indicator has none; the reason is given by
        // NotEvaluableNotes.
        if (!State.NotEvaluable[s].isEmpty()) {
            grid[r][3] = NotEvaluableText;
            continue;
        }
        grid[r][3] = generalText(State.Actuals[s]);
        if (!State.NoStandards[s].isEmpty())
            continue; // a value, but no band to place it in
        if (!Detailed) {
            grid[r][4] = generalText(m.Combined);
            continue;
        }
        // Must follow the order of the detailed captions, as value i goes to column 4 + i, which
        // fills columns 4 to 12.
        const double nine[9] = {m.Band, m.ShouldBand, m.ThisStandard, m.UpperStandard, m.BasicCoefficient,
                                m.AdjustCoefficient, m.AdjustedCoefficient, m.WeightShare, m.Combined};
        for (int i = 0; i < 9; ++i)
            grid[r][4 + i] = generalText(nine[i]);
        if (!m.InBand) {
            // Above the top band there is no next standard and no adjustment, so columns 7 and 9
            // are blanked. Below the lowest there is no band and no standard reached, which blanks
            // 4, 6 and 9.
            if (m.BeyondTop) {
                grid[r][7].clear();
                grid[r][9].clear();
            } else {
                grid[r][4].clear();
                grid[r][6].clear();
                grid[r][9].clear();
            }
        }
    }
    // First of the three category columns: 13 to 15 in the detailed grid, 5 to 7 in the short one.
    const int first = Detailed ? 13 : 5;
    for (int c = 0; c < 4; ++c) {
        const int r = kSubtotalRows[c];
        grid[r][first] = generalText(State.Categories[c].Coefficient);
        grid[r][first + 1] = generalText(State.Categories[c].BasicScore);
        grid[r][first + 2] = generalText(State.Categories[c].Corrected);
    }
    // The total line has no coefficient of its own, so its first category column stays empty.
    grid[kTotalRow][first + 1] = generalText(State.TotalBasic);
    grid[kTotalRow][first + 2] = generalText(State.TotalCorrected);
    return grid;
}

QStringList NotEvaluableNotes(const TEvaluationState &State)
{
    QStringList notes;
    for (int s = 0; s < 16; ++s) {
        // Gives one reason per indicator. A missing value comes before missing standards, which
        // are not looked up without a value.
        const QString why = !State.NotEvaluable[s].isEmpty() ? State.NotEvaluable[s] : State.NoStandards[s];
        if (!why.isEmpty())
            notes << ScoreTableRows()[ScoreRowOfIndicator(s) - 1].Indicator + QStringLiteral("无法评价：") + why;
    }
    return notes;
}

QString LeftOutOfTotalNote(const TEvaluationState &State)
{
    QStringList names;
    // Counts both kinds of unscored indicator, those without a value and those without standards,
    // because either adds 0 to its category's coefficient.
    for (int s = 0; s < 16; ++s)
        if (!State.NotEvaluable[s].isEmpty() || !State.NoStandards[s].isEmpty())
            names << ScoreTableRows()[ScoreRowOfIndicator(s) - 1].Indicator;
    if (names.isEmpty())
        return {};
    return QStringLiteral("合计未计入%1项无法评价的指标（%2）：类别修正系数只合计已评价指标的综合修正系数，"
                          "这些指标按0计，所在类别的修正系数、修正后分数和合计因此偏低。")
        .arg(names.size())
        .arg(names.join(u'、'));
}

// Speaks up only when no indicator with a value could be placed. With 12 values, 12 without
// standards give the message and 11 give an empty text, leaving the rest to NotEvaluableNotes.
QString MissingStandardsMessage(const TEvaluationState &State, const QString &Year)
{
    int without = 0, valued = 0;
    for (int s = 0; s < 16; ++s) {
        if (!State.NotEvaluable[s].isEmpty())
            continue;
        ++valued;
        without += State.NoStandards[s].isEmpty() ? 0 : 1;
    }
    // With no values at all the standards are not to blame, so no message is given.
    if (valued == 0 || without < valued)
        return {};
    return QStringLiteral("没有找到%1年及以前的效绩评价标准值（db_XiaoJiPara），各指标无法确定所处区段，修正系数和得分均不能计算。"
                          "请先导入评价标准值后再分析。")
        .arg(Year);
}

QString BasicScoresNote()
{
    return QStringLiteral("基本指标得分未计算（本系统不计算八项基本指标），类别基本分、修正后分数和合计因此为0。");
}

// Adds every chosen year, crossed with the sub-periods unless it is a year end, to the times
// already chosen. Without sub-periods, a choice other than year end adds nothing.
QStringList AddEvaluationTimes(const QStringList &Chosen, const QStringList &Years, const QStringList &SubPeriods,
                               bool YearEnd)
{
    QStringList out = Chosen;
    QStringList candidates;
    for (const QString &y : Years) {
        if (YearEnd) {
            candidates << y;
            continue;
        }
        for (const QString &sub : SubPeriods)
            candidates << y + sub;
    }
    // Skips times already in the list and stops adding at 21. The limit works in the order the
    // candidates come, before the sort.
    for (const QString &c : candidates)
        if (out.size() < 21 && !out.contains(c))
            out << c;
    // Latest first: the year, then the sub-period's number (上半年 1, 下半年 2).
    const auto key = [](const QString &t) {
        // Skips the four digits and "年" to reach the sub-period. "2012年下半年" gives 201202 and
        // "2012年上半年" 201201, so the second half comes first and both come before 2011.
        const int year = t.left(4).toInt();
        const QString sub = t.mid(5);
        int n = 0;
        if (sub.startsWith(QStringLiteral("上半年")))
            n = 1;
        else if (sub.startsWith(QStringLiteral("下半年")))
            n = 2;
        else
            n = sub.left(2).toInt();
        return year * 100 + n;
    };
    // The latest time has to end up in entry 0, which ComputeModifyingActuals takes as the current
    // year. Being stable, the sort leaves times with equal keys in the order they were added.
    std::stable_sort(out.begin(), out.end(), [&](const QString &a, const QString &b) { return key(a) > key(b); });
    return out;
}
