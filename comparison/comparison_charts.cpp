/*
 * Turns a choice of companies, indicators and periods into chart data: titles, categories and one
 * row of numbers per series. Rebuild counts the three dimensions, picks the matching Chart method
 * and, where a chart would span several indicators, runs it through perUnit so that each chart
 * holds one unit. The Chart methods get their numbers from value, which asks the cell text source
 * and parses the answer. They also rewrite the shared Axis buttons, so a rebuild leaves the state
 * of the last chart built. m_only and m_units are passing state that links perUnit,
 * shownIndicators and units.
 */
#include "comparison/comparison_charts.h"

#include "indicators/indicator_values.h"
#include "shell/data_module.h"

#include <QScopeGuard>

#include <limits>
#include <memory>

// The cell function holds Context by reference, so the context must outlive this object; the
// choice is copied.
TComparisonCharts::TComparisonCharts(const TComparisonChoice &Choice, TAnalysisContext &Context)
    : m_choice(Choice)
{
    // Which company-periods have statements is read for all companies when a first cell asks.
    auto presence = std::make_shared<std::optional<TStatementPresence>>();
    // A std::function may be copied along with its lambda; the shared pointer makes the copies use
    // one presence table, filled by the first cell and kept for later rebuilds.
    m_cellText = [&Context, presence, choice = Choice](const TComparisonIndicator &I, const QString &Co,
                                                       const QList<TComparisonPeriod> &P, int K, TComparisonMode M) {
        if (!*presence) {
            QStringList codes;
            for (const TComparisonCompany &c : choice.Companies)
                codes << c.Code;
            presence->emplace().ReadAhead(codes, choice.Periods, Context);
        }
        return ComparisonCellText(I, Co, P, K, M, Context, &**presence);
    };
}

// Only indicators of a formula kind have a stored unit; for the others the mode alone decides. A
// formula whose row is not found gets an empty unit, and perUnit then groups it with others that
// have none.
QString ComparisonIndicatorUnit(const TComparisonIndicator &Indicator, TComparisonMode Mode)
{
    if (!IsFormulaKind(Indicator.Kind))
        return Mode == TComparisonMode::Plain ? QStringLiteral("万元") : QStringLiteral("%");
    // A table name cannot be bound as a parameter, so it is joined into the statement; the code is
    // bound.
    const QString table = IndicatorTableOfTag(Indicator.Kind);
    const dataset::DataSet row =
        Tdm::OpenSQL(QStringLiteral("select units, fd_flag from ") + table + QStringLiteral(" where fd_code = ?"), {Indicator.Code});
    if (row.rowCount() == 0)
        return {};
    // Trimming makes a units value of blanks count as none, which lets the flag decide.
    const QString units = row.asString(0, 0).trimmed();
    if (!units.isEmpty())
        return units;
    return row.asString(0, 1).trimmed() == u"1" ? QStringLiteral("%") : QString();
}

// Returns positions in m_choice.Indicators. An empty m_only means no limit, not an empty chart, so
// perUnit leaves it empty when one unit covers everything.
QList<int> TComparisonCharts::shownIndicators() const
{
    if (!m_only.isEmpty())
        return m_only;
    QList<int> all;
    for (int i = 0; i < m_choice.Indicators.size(); ++i)
        all << i;
    return all;
}

// Groups the indicators by unit in the order the units first appear, then runs Build once per
// group. Units %, 万元, % give the groups {0, 2} and {1}, and so two charts with the same Group
// number. Build takes no argument: it learns its indicators through m_only, so a method used here
// has to go through shownIndicators.
QList<TComparisonChartData> TComparisonCharts::perUnit(int Group, const std::function<TComparisonChartData()> &Build)
{
    QStringList units;
    QList<QList<int>> groups;
    for (int i = 0; i < m_choice.Indicators.size(); ++i) {
        // The this-> is needed because the local list units hides the method of that name.
        const QString &unit = this->units()[i];
        qsizetype at = units.indexOf(unit);
        if (at < 0) {
            units << unit;
            groups << QList<int>{};
            at = units.size() - 1;
        }
        groups[at] << i;
    }
    QList<TComparisonChartData> parts;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        m_only = groups.size() > 1 ? groups[g] : QList<int>{};
        TComparisonChartData d = Build();
        d.Group = Group;
        // Heading is taken before the unit is added to Title, so the parts of one chart keep the
        // same heading.
        d.Heading = d.Title;
        if (groups.size() > 1) {
            d.Unit = units[g];
            d.Title += units[g].isEmpty() ? QStringLiteral("（其他指标）") : QStringLiteral("（单位：%1）").arg(units[g]);
        }
        parts << d;
    }
    // Left set, this would limit the next chart over several indicators to the last unit.
    m_only.clear();
    return parts;
}

bool TComparisonCharts::ThreeWay() const
{
    return m_choice.Companies.size() > 1 && m_choice.Indicators.size() > 1 && m_choice.Periods.size() > 1;
}

// Returns positions in m_choice.Periods, so labels and value still address the full list. In
// growth mode the result can be shorter than the number of periods, even empty.
QList<int> TComparisonCharts::chartPeriods() const
{
    QList<int> periods;
    const bool growth = m_choice.Mode() == TComparisonMode::Growth;
    for (int k = 0; k < m_choice.Periods.size(); ++k)
        if (!growth || GrowthBaseIndex(m_choice.Periods, k) >= 0)
            periods << k;
    return periods;
}

// K counts in the full period list, which is handed over whole because a growth rate needs its
// base period too. In growth mode, SeveralPeriodsChart false reads shares and true reads growth
// rates; plain mode stays plain. ComparisonIndicatorUnit gives % to statement items in both cases,
// so a unit found for the chosen mode still fits.
double TComparisonCharts::value(int I, int J, int K, bool SeveralPeriodsChart) const
{
    TComparisonMode mode = m_choice.Mode();
    // The charts of one period show statement items as shares whatever the mode.
    if (mode != TComparisonMode::Plain && !SeveralPeriodsChart)
        mode = TComparisonMode::Percent;
    const QString text = m_cellText(m_choice.Indicators[I], m_choice.Companies[J].Code, m_choice.Periods, K, mode);
    // A cell without a number is no point: the chart draws no bar and no mark for it.
    return CellNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

TComparisonChartData TComparisonCharts::start(const QString &Title) const
{
    TComparisonChartData d;
    d.Title = Title;
    d.Kind = Bars ? 1 : 0;
    d.GradientBars = true;
    return d;
}

// Reads element 0 of each list for the title, so none may be empty; Rebuild makes sure of that.
// With one of each, the result is one series with one category.
TComparisonChartData TComparisonCharts::ChartSingleValue()
{
    Axis.Time.Enabled = Axis.Indicator.Enabled = Axis.Company.Enabled = false;
    const TComparisonCompany &co = m_choice.Companies[0];
    TComparisonChartData d = start(co.Name + m_choice.Periods[0].Label + m_choice.Indicators[0].Name + QStringLiteral("图"));
    for (const TComparisonIndicator &i : std::as_const(m_choice.Indicators))
        d.Categories << i.Name;
    for (int j = 0; j < m_choice.Companies.size(); ++j) {
        d.SeriesNames << m_choice.Companies[j].Name;
        QList<double> row;
        for (int i = 0; i < m_choice.Indicators.size(); ++i)
            row << value(i, j, 0, false);
        d.Data << row;
    }
    return d;
}

// Draws one series per company along the periods. Passing true to value keeps growth rates in
// growth mode, which is why the periods come from chartPeriods, without those that have no base.
TComparisonChartData TComparisonCharts::ChartPeriods()
{
    Axis.Time.Enabled = Axis.Indicator.Enabled = Axis.Company.Enabled = false;
    const TComparisonCompany &co = m_choice.Companies[0];
    TComparisonChartData d = start(co.Name + m_choice.Indicators[0].Name + QStringLiteral("不同时期比较图"));
    const QList<int> periods = chartPeriods();
    for (int k : periods)
        d.Categories << m_choice.Periods[k].Label;
    for (int j = 0; j < m_choice.Companies.size(); ++j) {
        d.SeriesNames << m_choice.Companies[j].Name;
        QList<double> row;
        for (int k : periods)
            row << value(0, j, k, true);
        d.Data << row;
    }
    return d;
}

// Reads the first period only. Categories and rows walk the same shown list, so the numbers stay
// under their names when perUnit limits it to one unit.
TComparisonChartData TComparisonCharts::ChartIndicators()
{
    Axis.Time.Enabled = Axis.Indicator.Enabled = Axis.Company.Enabled = false;
    const TComparisonCompany &co = m_choice.Companies[0];
    TComparisonChartData d = start(m_choice.Periods[0].Label + co.Name + QStringLiteral("不同指标图"));
    const QList<int> shown = shownIndicators();
    for (int i : shown)
        d.Categories << m_choice.Indicators[i].Name;
    for (int j = 0; j < m_choice.Companies.size(); ++j) {
        d.SeriesNames << m_choice.Companies[j].Name;
        QList<double> row;
        for (int i : shown)
            row << value(i, j, 0, false);
        d.Data << row;
    }
    return d;
}

// Here the companies are the categories and the periods the series. The full period list is used
// instead of chartPeriods, because value is called with false and so needs no base period.
TComparisonChartData TComparisonCharts::ChartCompanies()
{
    Axis.Time.Enabled = Axis.Indicator.Enabled = false;
    Axis.Company.Enabled = true;
    TComparisonChartData d = start(m_choice.Periods[0].Label + QStringLiteral("不同企业") + m_choice.Indicators[0].Name
                                   + QStringLiteral("对比图"));
    for (const TComparisonCompany &c : std::as_const(m_choice.Companies))
        d.Categories << c.Name;
    for (int k = 0; k < m_choice.Periods.size(); ++k) {
        d.SeriesNames << m_choice.Periods[k].Label;
        QList<double> row;
        for (int j = 0; j < m_choice.Companies.size(); ++j)
            row << value(0, j, k, false);
        d.Data << row;
    }
    return d;
}

// When both buttons are checked, time wins and the indicator button is cleared; when time is
// unchecked, the indicators form the axis. With 2 periods and 3 indicators, by time gives 3 series
// of 2 points, otherwise 2 series of 3 points.
TComparisonChartData TComparisonCharts::ChartPeriodsIndicators(int CompanyIndex)
{
    Axis.Company = TAxisButton{false, false};
    Axis.Time.Enabled = Axis.Indicator.Enabled = true;
    if (Axis.Time.Checked)
        Axis.Indicator.Checked = false;
    const bool byTime = Axis.Time.Checked;
    TComparisonChartData d = start(m_choice.Companies[CompanyIndex].Name + QStringLiteral("不同时期多指标比较图"));
    const QList<int> periods = chartPeriods();
    const QList<int> shown = shownIndicators();
    // Data is indexed by series first, so the branches nest their loops in opposite order and swap
    // what goes into Categories and SeriesNames.
    if (byTime) {
        for (int k : periods)
            d.Categories << m_choice.Periods[k].Label;
        for (int i : shown) {
            d.SeriesNames << m_choice.Indicators[i].Name;
            QList<double> row;
            for (int k : periods)
                row << value(i, CompanyIndex, k, true);
            d.Data << row;
        }
    } else {
        for (int i : shown)
            d.Categories << m_choice.Indicators[i].Name;
        for (int k : periods) {
            d.SeriesNames << m_choice.Periods[k].Label;
            QList<double> row;
            for (int i : shown)
                row << value(i, CompanyIndex, k, true);
            d.Data << row;
        }
    }
    return d;
}

// PeriodIndex counts in the full period list. In growth mode a period without a base can be drawn
// too, since value reads shares here. The company button takes precedence over the indicator
// button, as time does in ChartPeriodsIndicators.
TComparisonChartData TComparisonCharts::ChartCompaniesIndicators(int PeriodIndex)
{
    Axis.Time = TAxisButton{false, false};
    Axis.Company.Enabled = Axis.Indicator.Enabled = true;
    if (Axis.Company.Checked)
        Axis.Indicator.Checked = false;
    const bool byCompany = Axis.Company.Checked;
    TComparisonChartData d =
        start(m_choice.Periods[PeriodIndex].Label + QStringLiteral("不同企业多指标对比图"));
    const int C = int(m_choice.Companies.size());
    const QList<int> shown = shownIndicators();
    if (byCompany) {
        for (int j = 0; j < C; ++j)
            d.Categories << m_choice.Companies[j].Name;
        for (int i : shown) {
            d.SeriesNames << m_choice.Indicators[i].Name;
            QList<double> row;
            for (int j = 0; j < C; ++j)
                row << value(i, j, PeriodIndex, false);
            d.Data << row;
        }
    } else {
        for (int i : shown)
            d.Categories << m_choice.Indicators[i].Name;
        for (int j = 0; j < C; ++j) {
            d.SeriesNames << m_choice.Companies[j].Name;
            QList<double> row;
            for (int i : shown)
                row << value(i, j, PeriodIndex, false);
            d.Data << row;
        }
    }
    return d;
}

// Covers one indicator, hence one unit, so Rebuild calls it without perUnit. With time checked,
// the periods form the axis and each company is a series; otherwise the companies form the axis
// and each period is a series. The indicator button is disabled, but its checked state is left
// alone.
TComparisonChartData TComparisonCharts::ChartCompaniesPeriods(int IndicatorIndex)
{
    Axis.Indicator.Enabled = false;
    Axis.Time.Enabled = Axis.Company.Enabled = true;
    if (Axis.Time.Checked)
        Axis.Company.Checked = false;
    const bool byTime = Axis.Time.Checked;
    TComparisonChartData d = start(QStringLiteral("多企业不同时期") + m_choice.Indicators[IndicatorIndex].Name
                                   + QStringLiteral("对比图"));
    const QList<int> periods = chartPeriods();
    const int C = int(m_choice.Companies.size());
    if (byTime) {
        for (int k : periods)
            d.Categories << m_choice.Periods[k].Label;
        for (int j = 0; j < C; ++j) {
            d.SeriesNames << m_choice.Companies[j].Name;
            QList<double> row;
            for (int k : periods)
                row << value(IndicatorIndex, j, k, true);
            d.Data << row;
        }
    } else {
        for (int j = 0; j < C; ++j)
            d.Categories << m_choice.Companies[j].Name;
        for (int k : periods) {
            d.SeriesNames << m_choice.Periods[k].Label;
            QList<double> row;
            for (int j = 0; j < C; ++j)
                row << value(IndicatorIndex, j, k, true);
            d.Data << row;
        }
    }
    return d;
}

// Filled on first use and read by position, so it must hold one entry per indicator in the order
// of m_choice.Indicators. Without m_unitOf each entry is empty, which makes perUnit see a single
// group.
const QStringList &TComparisonCharts::units()
{
    if (!m_units) {
        m_units.emplace();
        for (const TComparisonIndicator &indicator : std::as_const(m_choice.Indicators))
            *m_units << (m_unitOf ? m_unitOf(indicator, m_choice.Mode()) : QString());
    }
    return *m_units;
}

QList<TComparisonChartData> TComparisonCharts::Rebuild()
{
    // The units are read anew at each rebuild: an indicator's may have been changed meanwhile.
    m_units.reset();
    // The guard drops the units on each way out, early returns and exceptions included.
    const auto done = qScopeGuard([this] { m_units.reset(); });
    const int C = int(m_choice.Companies.size());
    const int I = int(m_choice.Indicators.size());
    const int P = int(m_choice.Periods.size());
    if (C == 0 || I == 0 || P == 0)
        return {};
    // The order of these tests matters, as each leans on the ones before: C == 1 && I == 1 below
    // already implies several periods, and I == 1 alone implies several companies and several
    // periods.
    if (C == 1 && I == 1 && P == 1)
        return {ChartSingleValue()};
    if (C == 1 && I == 1)
        return {ChartPeriods()};
    if (C == 1 && P == 1)
        return perUnit(0, [this] { return ChartIndicators(); });
    if (C == 1)
        return perUnit(0, [this] { return ChartPeriodsIndicators(0); });
    if (I == 1 && P == 1)
        return {ChartCompanies()};
    if (I == 1)
        return {ChartCompaniesPeriods(0)};
    if (P == 1)
        return perUnit(0, [this] { return ChartCompaniesIndicators(0); });
    // All three counts are at least two here. With 2 companies, 4 periods and 3 indicators in two
    // units, splitting by time gives 4 x 2 = 8 charts, by company 2 x 2 = 4 and by indicator 3.
    QList<TComparisonChartData> charts;
    switch (Split) {
    case TChartSplit::ByTime:
        for (int k = 0; k < P; ++k)
            charts << perUnit(k, [this, k] { return ChartCompaniesIndicators(k); });
        break;
    case TChartSplit::ByCompany:
        for (int j = 0; j < C; ++j)
            charts << perUnit(j, [this, j] { return ChartPeriodsIndicators(j); });
        break;
    case TChartSplit::ByIndicator:
        for (int i = 0; i < I; ++i) {
            charts << ChartCompaniesPeriods(i);
            // Set here because this split bypasses perUnit, which numbers the charts of the other
            // two.
            charts.last().Group = i;
        }
        break;
    }
    return charts;
}
