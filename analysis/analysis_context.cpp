/*
 * Turns the texts of the report panel and the company's database rows into the shared settings
 * that analyses read, and holds the one instance of each program-wide state object. Labels pass
 * through PeriodFromLabel, which touches no state, and FillPeriods then stores the results under
 * matching indexes, with 0 for the analysis period. CurCorpCode must be set before FillPeriods and
 * LoadEnabledExhibits, since both read it. ClearEnabledLists belongs before LoadEnabledExhibits,
 * which overwrites only the entries it has rows for.
 */
#include "analysis/analysis_context.h"

#include "appserver/interfaces.h"

#include <algorithm>

namespace {

bool allDigits(const QString &s)
{
    // QChar::isDigit would also accept digits of other scripts; this test takes ASCII ones only.
    // An empty text fails.
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The sub-period number of a label ("2010年03季度" -> 3): the two characters after "YYYY年".
int subPeriodNumber(const QString &label)
{
    // The number must be padded to two digits: "2010年3月" yields "3月", which fails the digit test
    // and gives 0, a value the callers reject as out of range.
    const QString digits = label.mid(5, 2);
    return allDigits(digits) ? digits.toInt() : 0;
}

} // namespace

std::optional<double> TAnalysisContext::MoneyUnitFactorOf(const QString &Label)
{
    if (Label == u"元")
        return 10000.0;
    if (Label == u"千元")
        return 10.0;
    if (Label == u"万元")
        return 1.0;
    if (Label == u"亿元")
        return 0.0001;
    return std::nullopt;
}

void TAnalysisContext::SetMoneyUnit(const QString &Label)
{
    // Looked up before either member is assigned, so a throw cannot leave a label paired with
    // another unit's factor.
    const std::optional<double> factor = MoneyUnitFactorOf(Label);
    if (!factor)
        throw std::invalid_argument("unknown money unit: " + Label.toStdString());
    m_moneyUnitLabel = Label;
    m_moneyUnitFactor = *factor;
}

void TAnalysisContext::ApplyShownDefaults()
{
    FloatPattern = QStringLiteral("##,#0.00");
    NumberFormat = QStringLiteral("%18.2f");
}

void TAnalysisContext::ApplyDecimalPlaces(int Places)
{
    DecimalPlaces = std::max(Places, 0);
    // For 3 places this gives "##,#0.000". For 0 the pattern ends in a bare point, which
    // FormatFloat does not print because it writes the point together with the first decimal.
    FloatPattern = QStringLiteral("##,#0.") + QString(DecimalPlaces, u'0');
    if (DecimalPlaces >= 1)
        NumberFormat = QStringLiteral("%18.") + QString::number(DecimalPlaces) + u'f';
}

int TAnalysisContext::DecimalPlacesFromText(const QString &Text)
{
    // An empty text, "2.5" or a number too large for int all fail the conversion and fall back to
    // 2.
    bool ok = false;
    const int d = Text.trimmed().toInt(&ok);
    if (!ok)
        return 2;
    return d < 0 ? 0 : d;
}

NumberSettings TAnalysisContext::Numbers() const
{
    NumberSettings s;
    s.moneyUnitLabel = m_moneyUnitLabel;
    s.moneyUnitFactor = m_moneyUnitFactor;
    s.floatPattern = FloatPattern;
    s.numberFormat = NumberFormat;
    s.decimalPlaces = DecimalPlaces;
    return s;
}

void TAnalysisContext::SetPeriodsPerYearFromWord()
{
    // FillPeriods stores PeriodKindWord without calling this, so PeriodsPerYear follows the new
    // word only after a separate call.
    if (PeriodKindWord == u"年")
        PeriodsPerYear = 1;
    else if (PeriodKindWord == u"年中")
        PeriodsPerYear = 2;
    else if (PeriodKindWord == u"季")
        PeriodsPerYear = 4;
    else if (PeriodKindWord == u"月")
        PeriodsPerYear = 12;
}

bool TAnalysisContext::SetPeriodKind(const QString &KindText)
{
    if (KindText == u"年终")
        PeriodKindWord = QStringLiteral("年");
    else if (KindText == u"中期")
        PeriodKindWord = QStringLiteral("年中");
    else if (KindText == u"季度")
        PeriodKindWord = QStringLiteral("季");
    else if (KindText == u"月份" || KindText == u"月份累计")
        PeriodKindWord = QStringLiteral("月");
    else
        return false;
    // Both month kinds end up with the same word and 12 periods; what tells them apart is
    // CumulativeMode, which is not set here.
    SetPeriodsPerYearFromWord();
    return true;
}

std::optional<TPeriodChoice> TAnalysisContext::PeriodFromLabel(const QString &KindText, const QString &Label)
{
    TPeriodChoice p;
    p.Year = Label.left(4);
    if (p.Year.size() != 4 || !allDigits(p.Year))
        return std::nullopt;
    p.Label = Label;
    if (KindText == u"年终") {
        p.Column = QStringLiteral("fd_year");
    } else if (KindText == u"中期") {
        p.Column = Label.mid(5, 3) == u"上半年" ? QStringLiteral("fd_demi1") : QStringLiteral("fd_demi2");
    } else if (KindText == u"季度") {
        const int q = subPeriodNumber(Label);
        if (q < 1 || q > 4)
            return std::nullopt;
        p.Column = QStringLiteral("fd_quarter") + QString::number(q);
    } else if (KindText == u"月份" || KindText == u"月份累计") {
        const int m = subPeriodNumber(Label);
        if (m < 1 || m > 12)
            return std::nullopt;
        // Going through int drops the padding: "2010年03月" gives fd_month3.
        p.Column = QStringLiteral("fd_month") + QString::number(m);
        p.Month = m;
        if (KindText == u"月份累计")
            p.Label = p.Year + QStringLiteral("年1-") + QString::number(m) + u'月';
    } else {
        return std::nullopt;
    }
    return p;
}

void TAnalysisContext::FillPeriods(const QString &KindText, const QString &AnalysisLabel,
                                   const QStringList &CompareLabels)
{
    // Labels beyond the fifth are ignored, not even checked for form.
    const int count = std::min(int(CompareLabels.size()), MaxComparePeriods);
    // Every label is read into this local list first, so a bad one throws before any member has
    // changed.
    QList<TPeriodChoice> periods;
    for (int i = 0; i <= count; ++i) {
        const QString &label = i == 0 ? AnalysisLabel : CompareLabels.at(i - 1);
        const std::optional<TPeriodChoice> p = PeriodFromLabel(KindText, label);
        if (!p)
            throw std::invalid_argument("period label does not fit the period kind: " + label.toStdString());
        periods << *p;
    }
    // The final else can only mean a month kind, because PeriodFromLabel has already refused
    // unknown kinds for period 0.
    QString kindWord;
    if (KindText == u"年终")
        kindWord = QStringLiteral("年");
    else if (KindText == u"中期")
        kindWord = QStringLiteral("年中");
    else if (KindText == u"季度")
        kindWord = QStringLiteral("季");
    else
        kindWord = QStringLiteral("月");

    CumulativeMode = KindText == u"月份累计";
    ComparePeriodCount = count;
    CompareCorpCode = CurCorpCode;
    PeriodKindWord = kindWord;
    // Slots above count keep what an earlier run left there, so readers must stop at
    // ComparePeriodCount.
    for (int i = 0; i <= count; ++i) {
        PeriodYears[i] = periods[i].Year;
        PeriodColumns[i] = periods[i].Column;
        PeriodLabels[i] = periods[i].Label;
    }
    // In the year, half-year and quarter kinds Month is 0 and PeriodMonths keeps its former value.
    if (periods[0].Month > 0)
        PeriodMonths = periods[0].Month;
}

void TAnalysisContext::ClearEnabledLists()
{
    for (int k = 0; k <= 97; ++k)
        ChartEnabled[k].clear();
    for (QString &t : TableEnabled)
        t.clear();
}

void TAnalysisContext::LoadEnabledExhibits()
{
    const dataset::DataSet charts =
        appserver::CoAnalyseData::Create()->OpenSQL(QStringLiteral("select fd_zhibiao, fd_YangShi, fd_code from db_shitu where fd_comcode = ? "
                                    "order by fd_code"),
                     {CurCorpCode});
    // A chart's number is its row position in fd_code order, not the code itself: row 0 fills
    // ChartEnabled[1] and ChartStyles[0]. The cap of 99 keeps both indexes inside their arrays.
    for (int j = 0; j < std::min(charts.rowCount(), 99); ++j) {
        ChartEnabled[1 + j] = charts.asString(j, 0);
        ChartStyles[j] = charts.asString(j, 1);
    }
    const dataset::DataSet tables =
        appserver::CoAnalyseData::Create()->OpenSQL(QStringLiteral("select fd_zhibiao, fd_code from db_zhibiao where fd_comcode = ? order by fd_code"),
                     {CurCorpCode});
    // Stopping at 60 rows keeps database values out of entries 61 to 66, which are set below.
    for (int j = 0; j < std::min(tables.rowCount(), 60); ++j)
        TableEnabled[1 + j] = tables.asString(j, 0);
    for (int k = 61; k <= 66; ++k)
        TableEnabled[k] = QStringLiteral("A");
}

TAnalysisContext &analysisContext()
{
    // Built on the first call and kept until the program ends, so references handed out stay
    // valid.
    static TAnalysisContext instance;
    return instance;
}

TExhibitBuffer &exhibitBuffer()
{
    static TExhibitBuffer instance;
    return instance;
}

TReportRunState &reportRunState()
{
    // There is no Clear() for this state; counters and codes persist from one run to the next
    // until assigned again.
    static TReportRunState instance;
    return instance;
}

TBudgetReportState &budgetReportState()
{
    // The options start as empty strings, neither "1" nor "0", until something sets them.
    static TBudgetReportState instance;
    return instance;
}
