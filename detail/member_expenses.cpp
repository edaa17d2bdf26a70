/*
 * Compares the expenses of member units: selling and administrative expenses against revenue, and
 * administrative expenses by member as narrative, pie and table. The figures are read per member,
 * kept in parallel lists and ranked by TArrayPoint as plain numbers, then formatted for output.
 * Run methods hand a sentence back through Text and leave it untouched when there is none to
 * write. The free functions wrap them with a temporary object and an empty string. Reading figures
 * is followed by setting CurTableName to the profit breakdown table.
 */
#include "detail/member_units.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "detail/detail_support.h"
#include "exhibits/chart_request.h"
#include "narrative/add_change_del.h"
#include "narrative/array_point.h"
#include "output/report_writer.h"

#include <cmath>

namespace {

// What tells the selling-expense ratio table from the administrative one.
struct TExpenseRatioKind {
    // Index into TAnalysisContext::TableEnabled; both the table and its sentence depend on it.
    int Switch;
    const char *Item;
    const char16_t *Word;
    // Ends with an open bracket, which the money unit and a closing bracket complete.
    const char16_t *Title;
    const char16_t *Opening;
    // Stands between a member's name and its percentage, once per member named; Opening and
    // Closing frame the joined pieces.
    const char16_t *Piece;
    const char16_t *Closing;
};

const TExpenseRatioKind SellingRatio{
    32,
    "414506",
    u"销售费用",
    u"下属单位销售费用占销售收入比例增减变化情况表---单位(",
    u"从各单位销售费用占销售收入比例来看，占比较大的前几位公司是：",
    u"销售费用占销售收入比例为",
    u"，应当对这些公司销售费用的合理性予以关注。"};

const TExpenseRatioKind AdminRatio{
    35,
    "414502",
    u"管理费用",
    u"下属单位管理费用占销售收入比例增减变化情况表---单位(",
    u"从各单位管理费用占销售收入比例来看，占比较大的前几位公司是：",
    u"管理费用占销售收入比例为",
    u"，应当对这些公司管理费用的合理性予以关注。"};

// A sentence about the largest members is worth writing for four to ten of them.
bool namesLeaders(qsizetype Rows)
{
    return Rows >= 4 && Rows <= 10;
}

// Loads expenses and revenues, computes the ratios, ranks by them, writes the table and finally,
// if the conditions hold, the sentence. Table keeps the loaded figures and ratios after the call.
void runExpenseRatio(TSonOperatingExpensesElseTable &Table, const TExpenseRatioKind &Kind, QString &Text,
                     const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const QList<TMemberUnit> members = MemberUnitList(ctx.MemberUnits);
    const int last = ctx.ComparePeriodCount;
    // At least one comparison period is required; otherwise neither table nor sentence is written.
    if (ctx.TableEnabled[size_t(Kind.Switch)] != u"A" || members.isEmpty() || last < 1)
        return;
    const QString table = ProfitBreakdownTable(ctx);
    const QString item = QString::fromLatin1(Kind.Item);
    Table.Count = int(members.size());
    // Emptied first so that a second run on the same object does not append to the figures of the
    // first.
    Table.Expenses.clear();
    Table.Revenues.clear();
    for (const TMemberUnit &m : members) {
        TParam expenses, revenues;
        for (int k = 0; k <= last; ++k) {
            expenses << PeriodValue(table, k, item, ctx, m.Code);
            revenues << SumItemValues(table, ctx.PeriodYears[size_t(k)], m.Code, ctx.PeriodColumns[size_t(k)],
                                      {QStringLiteral("p1____")}, 1);
        }
        Table.Expenses << expenses;
        Table.Revenues << revenues;
    }
    ctx.CurTableName = table;
    // Has to come after both lists are filled and before the ranking, which reads the ratios.
    Table.ComputeRatios();

    // Only the analysis period's ratio decides the order, whatever other periods the table shows.
    TParam current;
    for (const TParam &r : Table.Ratios)
        current << r.value(0);
    TArrayPoint ranking;
    ranking.SetValues(current);
    // TopIndices then holds positions in the member list, which serve for members, Expenses and
    // Ratios alike.
    ranking.SelectAllDescending();

    const NumberSettings numbers = ctx.Numbers();
    // The table shows at most two comparison periods, though figures were loaded for all of them.
    const int shown = std::min(last, 2);
    const auto pct = [&](long double r) { return FormatRatioPercent(r, numbers); };
    dataset::DataSet data;
    // One column for the name and two per period shown, amount and ratio: with two comparison
    // periods that is 1 + 2 * 3 = 7, fields A to G.
    for (int c = 0; c < 1 + 2 * (shown + 1); ++c)
        data.addField(QString(QChar(u'A' + c)), dataset::FieldType::String, 200);
    for (int o : ranking.TopIndices) {
        QVariantList row{members.at(o).Name};
        for (int k = 0; k <= shown; ++k)
            row << FormatAmount(double(Table.Expenses[o][k]), numbers) << pct(Table.Ratios[o][k]);
        data.appendRow(row);
    }
    // Names one header per period, not per column; the amount and ratio captions passed separately
    // are the pair beneath each period.
    QStringList headers{QStringLiteral("单位")};
    for (int k = 0; k <= shown; ++k)
        headers << ctx.PeriodLabels[size_t(k)];
    // The rows stay in the order of the ranking: a writer sort on the formatted text would put
    // 9.00% above 12.50%. Every member has its row, one without the expense too.
    QList<int> everyRow;
    for (int r = 0; r < data.rowCount(); ++r)
        everyRow << r;
    Run.Writer.AddTableKeeping(TReportWriter::TTableForm::Grouped,
                               QString::fromUtf16(Kind.Title) + ctx.MoneyUnitLabel() + u')', headers,
                               {QString::fromUtf16(Kind.Word), QStringLiteral("占销售收入比例")}, data,
                               QStringLiteral("1"), everyRow);

    // The table is already written at this point. The sentence needs exactly one comparison
    // period, a suitable number of members and a report that is not an indicator report.
    if (last != 1 || !namesLeaders(data.rowCount()) || Run.IndicatorReport)
        return;
    QStringList leaders;
    // The ranking is descending, so its first three entries are the members with the largest
    // ratios.
    for (int o : ranking.TopIndices.mid(0, 3))
        leaders << members.at(o).Name + QString::fromUtf16(Kind.Piece) + pct(Table.Ratios[o][0]);
    Text = QString::fromUtf16(Kind.Opening) + leaders.join(QStringLiteral("、")) + QString::fromUtf16(Kind.Closing);
}

// Administrative expenses of every member in the analysis and comparison periods.
struct TAdminFigures {
    // The three lists share one index; the amounts are not yet converted to the display unit.
    QList<TMemberUnit> Members;
    TParam Current;
    TParam Previous;
};

TAdminFigures adminFigures(TAnalysisContext &Context)
{
    const QString table = ProfitBreakdownTable(Context);
    TAdminFigures figures;
    figures.Members = MemberUnitList(Context.MemberUnits);
    for (const TMemberUnit &m : figures.Members) {
        figures.Current << PeriodValue(table, 0, QStringLiteral("414502"), Context, m.Code);
        figures.Previous << PeriodValue(table, 1, QStringLiteral("414502"), Context, m.Code);
    }
    Context.CurTableName = table;
    return figures;
}

// The group company's own administrative expenses (its income statement).
double groupAdminExpenses(TAnalysisContext &Context)
{
    const double g = PeriodValue(IncomeTable(Context), 0, QStringLiteral("414502"), Context);
    // The income statement was read just before, so the current table is put back to the one the
    // members' figures come from.
    Context.CurTableName = ProfitBreakdownTable(Context);
    return g;
}

} // namespace

// Divides each expense by the revenue of the same member and period, for example 30 / 200 = 0.15.
void TSonOperatingExpensesElseTable::ComputeRatios()
{
    Ratios.clear();
    for (qsizetype i = 0; i < Expenses.size(); ++i) {
        TParam ratios;
        for (qsizetype k = 0; k < Expenses[i].size(); ++k) {
            // value() yields 0 where a revenue is absent, which then counts as no revenue.
            const long double revenue = Revenues.value(i).value(k);
            // Without revenue the ratio is set to 0 instead of dividing, so such a member ranks
            // below those with a positive ratio.
            ratios << (revenue != 0 ? Expenses[i][k] / revenue : 0.0L);
        }
        Ratios << ratios;
    }
}

void TSonOperatingExpensesElseTable::Run(QString &Text, const TDetailRun &DetailRun)
{
    runExpenseRatio(*this, SellingRatio, Text, DetailRun);
}

void TSonCorpManageElseTable::Run(QString &Text, const TDetailRun &DetailRun)
{
    runExpenseRatio(*this, AdminRatio, Text, DetailRun);
}

// Besides returning the sentence, this call writes the ratio table to the report; the string is
// empty if no sentence applies.
QString SellingExpenseRatioText(const TDetailRun &Run)
{
    QString text;
    TSonOperatingExpensesElseTable().Run(text, Run);
    return text;
}

QString AdminExpenseRatioText(const TDetailRun &Run)
{
    QString text;
    TSonCorpManageElseTable().Run(text, Run);
    return text;
}

// Dividing by the absolute previous value keeps the sign of the change: from -50 to 25 gives 75 /
// 50, "150.00%", where a plain division would show a decline.
QString GrowthRateText(long double Current, long double Previous)
{
    if (Previous == 0)
        return QStringLiteral("N/A");
    return FormatFloat(QStringLiteral("#,##0.00"), (Current - Previous) / std::fabs(Previous) * 100) + u'%';
}

// Takes the signs as they are; 30 of 120 gives "25.00%", and a total of 0 has no share.
QString SharePercentText(long double Value, long double Total)
{
    if (Total == 0)
        return QStringLiteral("N/A");
    return FormatFloat(QStringLiteral("#,##0.00"), Value / Total * 100) + u'%';
}

void TSonCorpManage::Run(QString &Text, TAnalysisContext &Context)
{
    const TAdminFigures figures = adminFigures(Context);
    Context.ParamCodes[0] = QStringLiteral("2012");
    // Each member is judged by its own thresholds.
    TDbParam thresholds;
    QStringList names;
    for (const TMemberUnit &m : figures.Members) {
        // Thresholds, names and both value lists are all in member order, since the builder
        // receives them as separate lists.
        const TParamValues t = GetCorpThresholds(QStringLiteral("2012"), m.Code);
        thresholds << TParam{t[0], t[1], t[2], t[3]};
        names << m.Name;
    }
    TAddChangeDel builder(DetailNarrativeSettings(Context));
    builder.SetSubject(QStringLiteral("单位"));
    builder.SetNames(names);
    builder.SetItemName(QStringLiteral("管理费用"));
    builder.SetThresholds(thresholds);
    builder.SetCurrentValues(figures.Current);
    builder.SetPreviousValues(figures.Previous);
    builder.SetCurrentLabel(Context.PeriodLabels[0]);
    builder.SetPreviousLabel(Context.PeriodLabels[1]);
    // Comes last, once the builder has its names, thresholds, values and labels.
    builder.Generate(0, 0, Text);
}

// Every member gets a slice and a label here, one with a zero figure too.
QImage TSonCorpManageChart::Run(TAnalysisContext &Context)
{
    if (Context.ChartEnabled[85] != u"A")
        return QImage();
    const NumberSettings numbers = Context.Numbers();
    const TAdminFigures figures = adminFigures(Context);
    TChartRequest chart;
    TParam slices;
    double sum = 0;
    for (qsizetype i = 0; i < figures.Members.size(); ++i) {
        const double v = ToDisplayUnit(double(figures.Current[i]), numbers);
        slices << v;
        chart.Labels << figures.Members[i].Name;
        sum += v;
    }
    // What the group's own figure has beyond the members, both in the display unit: 500 against a
    // sum of 420 leaves 80 for "其它".
    const double remainder = ToDisplayUnit(groupAdminExpenses(Context), numbers) - sum;
    if (remainder > 1e-10) {
        slices << remainder;
        chart.Labels << QStringLiteral("其它");
    }
    chart.Data = {slices};
    chart.Title = QStringLiteral("分单位管理费用构成图");
    chart.Kind = 5;
    chart.View3D = true;
    return DrawRequestedChart(chart);
}

void TSonCorpManageTable::Run(QString &Text, const TDetailRun &DetailRun)
{
    TAnalysisContext &ctx = DetailRun.Context;
    if (ctx.TableEnabled[34] != u"A")
        return;
    const NumberSettings numbers = ctx.Numbers();
    const TAdminFigures figures = adminFigures(ctx);
    // Serves as the total for every share in the table; when it is 0 the shares read "N/A".
    const double group = groupAdminExpenses(ctx);
    TArrayPoint ranking;
    ranking.SetValues(figures.Current);
    ranking.SelectAllDescending();

    dataset::DataSet data;
    for (const char *field : {"A", "B", "C", "D", "E"})
        data.addField(QString::fromLatin1(field), dataset::FieldType::String, 200);
    // Filled in ranking order for the sentence below, unlike figures.Members, which keeps the
    // member order.
    QStringList names, shares;
    for (int o : ranking.TopIndices) {
        const long double cur = figures.Current[o];
        const long double prev = figures.Previous[o];
        names << figures.Members[o].Name;
        shares << SharePercentText(cur, group);
        data.appendRow({names.last(), FormatAmount(double(cur), numbers), FormatAmount(double(prev), numbers),
                        GrowthRateText(cur, prev), shares.last()});
    }
    // Ranked by the expense itself; a writer sort on the formatted amounts would misplace them.
    DetailRun.Writer.AddTable(QStringLiteral("下属单位管理费用变化表---单位(") + ctx.MoneyUnitLabel() + u')',
                              {QStringLiteral("单位"), ctx.PeriodLabels[0], ctx.PeriodLabels[1],
                               QStringLiteral("增长率"), QStringLiteral("占比例")},
                              data, QStringLiteral("1"));

    // Limits the sentence only, as the table is already written. It also ensures that a third
    // share exists for the comparison that follows.
    if (DetailRun.IndicatorReport || !namesLeaders(names.size()))
        return;
    // The three largest, and those after them that share the third one's share.
    qsizetype named = 3;
    // Compares the formatted texts, so 12.304% and 12.296% both read "12.30%" and count as equal.
    // Shares of 40, 30, 12.30, 12.30 and 5 percent therefore name four members.
    while (named < names.size() && shares[named] == shares[2])
        ++named;
    Text = QStringLiteral("从集团公司整体范围来看，管理费用占集团公司比例前几位的单位是") + names.mid(0, named).join(QStringLiteral("、"))
         + QStringLiteral("，这些公司是集团公司管理费用的控制的主要对象。");
}

QString AdminExpenseUnitText(TAnalysisContext &Context)
{
    QString text;
    TSonCorpManage().Run(text, Context);
    return text;
}

QImage AdminExpenseUnitChart(TAnalysisContext &Context)
{
    return TSonCorpManageChart().Run(Context);
}

// Also writes the table to the report; the returned text is empty when the switch is off or no
// sentence applies.
QString AdminExpenseUnitTableText(const TDetailRun &Run)
{
    QString text;
    TSonCorpManageTable().Run(text, Run);
    return text;
}
