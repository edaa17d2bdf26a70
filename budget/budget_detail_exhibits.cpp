/*
 * Writes the comparison tables of a detail item and draws its charts. The table functions reduce
 * their input to a list of TDetailRow, either one code across companies or several codes in one
 * company, and writeYearOnYear or writeBudget reads each row through its own TYsMX, formats the
 * cells as text and hands the data set to the writer. The charts read TYsMX directly and build a
 * TChartRequest for DrawRequestedChart. Year and period come from the first entries of the
 * context's period lists, which must therefore be filled beforehand; the monthly chart names its
 * own columns instead.
 */
#include "budget/budget_detail_exhibits.h"

#include "analysis/number_format.h"
#include "budget/budget_charts.h"
#include "budget/budget_tables.h"
#include "budget/budget_values.h"
#include "dataset/dataset.h"
#include "output/report_writer.h"

#include <functional>

namespace {

// The common row form that lets the company tables and the child-item tables share their writers:
// companyRows varies Company under a fixed Code, childRows varies Code under a fixed Company.
struct TDetailRow {
    QString Name, Company, Code;
};

// Formats with its own copy of the number settings, taken once per table, so all rows of a table
// look alike. Padding is trimmed off because the cells are stored as strings.
struct TDetailCells {
    NumberSettings Numbers;
    QString A(long double x) const { return FormatAmount(double(x), Numbers).trimmed(); }
    // Part as a percentage of Base: 30 of 120 is formatted from 25. A base of 0 gives N/A instead
    // of a division by zero.
    QString Rate(long double Part, long double Base) const
    {
        return Base == 0 ? QStringLiteral("N/A") : FormatPercent(double(Part / Base * 100), Numbers).trimmed();
    }
};

// Names the fields by consecutive letters, so 6 gives a to f and 8 gives a to h. All are strings
// because amounts and rates arrive already formatted. Fields has to equal the number of cells in
// the rows appended later.
dataset::DataSet detailTableData(int Fields)
{
    dataset::DataSet data;
    for (int f = 0; f < Fields; ++f)
        data.addField(QString(QChar(u'a' + f)), dataset::FieldType::String, 200);
    return data;
}

// A row of name, unit and actual figure, then the cells comparing it.
QVariantList comparedRow(const QString &Name, const QString &Unit, const QString &Actual, const QStringList &Compared)
{
    QVariantList row{Name, Unit, Actual};
    for (const QString &cell : Compared)
        row << cell;
    return row;
}

void writeYearOnYear(TReportWriter &Writer, const QList<TDetailRow> &Rows, const QString &Table, bool Cumulative,
                     const QString &Title, const QString &Group, const QStringList &SubHeaders, TAnalysisContext &Context)
{
    const TDetailCells cells{Context.Numbers()};
    // Six fields: name, unit and actual figure, then the three comparison cells that stand under
    // YearOnYearSubHeaders.
    dataset::DataSet data = detailTableData(6);
    for (const TDetailRow &row : Rows) {
        // A new reader for each row, since company and code may both differ. Cumulative goes into
        // the reader, and the same flag picks the heading of the third column below, so figures
        // and heading agree.
        TYsMX mx(Context.PeriodYears[0], row.Company, row.Code, Context.PeriodColumns[0], Table, Cumulative, Context);
        const long double c = mx.GetActual(), l = mx.GetLastYearActual();
        // The presence flag travels with the last-year value, because the number alone cannot tell
        // a missing figure from a stored 0.
        data.appendRow(comparedRow(row.Name, Context.MoneyUnitLabel(), cells.A(c),
                                   BaseComparisonCells(c, l, mx.HasLastYearFigure(), Context.Numbers())));
    }
    // An empty row list still writes the table, with its headings and a row count of 0.
    Writer.AddBudgetTable(Title,
                          {QStringLiteral("项目名"), QStringLiteral("计量单位"),
                           Cumulative ? QStringLiteral("本期累计") : QStringLiteral("本期实际"), Group},
                          SubHeaders, data, int(Rows.size()));
}

// CompletionOfCumulative: 累计完成% from K (the tables across companies) or from C (child items).
void writeBudget(TReportWriter &Writer, const QList<TDetailRow> &Rows, const QString &Table, bool Cumulative,
                 const QString &Title, QStringList SubHeaders, bool CompletionOfCumulative, TAnalysisContext &Context)
{
    const TDetailCells cells{Context.Numbers()};
    // Eight fields: name, unit, actual, three comparison cells, annual budget and completion rate.
    dataset::DataSet data = detailTableData(8);
    for (const TDetailRow &row : Rows) {
        TYsMX mx(Context.PeriodYears[0], row.Company, row.Code, Context.PeriodColumns[0], Table, Cumulative, Context);
        const long double c = mx.GetActual(), b = mx.GetBudget(), ab = mx.GetAnnualBudget();
        // Chooses what is measured against the annual budget. With 10 in the period, a running
        // total of 60 and an annual budget of 120, the running total gives 50% and the period
        // figure about 8.33%.
        const long double done = CompletionOfCumulative ? mx.GetCumulative() : c;
        data.appendRow(comparedRow(row.Name, Context.MoneyUnitLabel(), cells.A(c),
                                   BaseComparisonCells(c, b, mx.HasBudgetFigure(), Context.Numbers()))
                       << AnnualBudgetCell(ab, mx.HasFigure(BudgetValueKind::AnnualBudget), Context.Numbers())
                       << cells.Rate(done, ab));
    }
    // Outside a month column the annual budget and completion headings are dropped and the first
    // three stay; the rows keep their eight fields. SubHeaders is a by-value parameter, so the
    // shared constant list is not shortened.
    if (!IsMonthColumn(Context.PeriodColumns[0]))
        SubHeaders = SubHeaders.mid(0, 3);
    Writer.AddBudgetTable(Title,
                          {QStringLiteral("项目名"), QStringLiteral("计量单位"),
                           Cumulative ? QStringLiteral("本期累计") : QStringLiteral("本期实际"),
                           QStringLiteral("预算执行情况")},
                          SubHeaders, data, int(Rows.size()));
}

// Names sets the number of rows. A name without a company gets an empty company, and surplus
// companies are ignored.
QList<TDetailRow> companyRows(const QStringList &Names, const QStringList &Companies, const QString &Code)
{
    QList<TDetailRow> rows;
    for (int i = 0; i < Names.size(); ++i)
        rows << TDetailRow{Names[i], Companies.value(i), Code};
    return rows;
}

// Here Codes sets the number of rows, and a code without a name gets a blank one.
QList<TDetailRow> childRows(const QStringList &Codes, const QStringList &Names, const QString &Company)
{
    QList<TDetailRow> rows;
    for (int i = 0; i < Codes.size(); ++i)
        rows << TDetailRow{Names.value(i), Company, Codes[i]};
    return rows;
}

const QStringList YearOnYearSubHeaders{"上年同期", "增减额", "增减%"};
// In the order of the cells after the actual figure. The three period headings must stay in front,
// because writeBudget keeps the first three when the column is not a month.
const QStringList ItemBudgetSubHeaders{"本期预算", "差额", "差异率%", "本年预算", "累计完成%"};

// Converts a stored figure to the display unit first, which RoundedWithNumberFormat leaves to its
// caller. ItemCumulativeChart uses this, so its bars follow the context's NumberFormat and not the
// fixed two decimals of ChartFigure.
double roundedWithNumberFormat(long double Value, const TAnalysisContext &Context)
{
    return RoundedWithNumberFormat(ToDisplayUnit(double(Value), Context.Numbers()), Context);
}

} // namespace

void WriteItemYearOnYearTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                              const QString &Code, const QString &TitlePrefix, const QString &Table,
                              TAnalysisContext &Context)
{
    writeYearOnYear(Writer, companyRows(Names, Companies, Code), Table, false, TitlePrefix + QStringLiteral("与上年同期对比表"),
                    QStringLiteral("与上年同期比"), YearOnYearSubHeaders, Context);
}

void WriteItemCumulativeYearOnYearTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                                        const QString &Code, const QString &TitlePrefix, const QString &Table,
                                        TAnalysisContext &Context)
{
    writeYearOnYear(Writer, companyRows(Names, Companies, Code), Table, true,
                    TitlePrefix + QStringLiteral("与上年同期累计对比表"), QStringLiteral("与上年同期比"),
                    YearOnYearSubHeaders, Context);
}

// Completion is taken from the running total although the other cells show the period, hence the
// true before Context and the heading 累计完成%.
void WriteItemBudgetTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                          const QString &Code, const QString &TitlePrefix, const QString &Table,
                          TAnalysisContext &Context)
{
    writeBudget(Writer, companyRows(Names, Companies, Code), Table, false, TitlePrefix + QStringLiteral("预算执行情况表"),
                ItemBudgetSubHeaders, true, Context);
}

void WriteItemCumulativeBudgetTable(TReportWriter &Writer, const QStringList &Names, const QStringList &Companies,
                                    const QString &Code, const QString &TitlePrefix, const QString &Table,
                                    TAnalysisContext &Context)
{
    writeBudget(Writer, companyRows(Names, Companies, Code), Table, true,
                TitlePrefix + QStringLiteral("累计预算执行情况表"), ItemBudgetSubHeaders, true, Context);
}

void WriteChildItemsYearOnYearTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                    const QString &Company, const QString &Table, TAnalysisContext &Context)
{
    writeYearOnYear(Writer, childRows(Codes, Names, Company), Table, false, QStringLiteral("与上年同期对比表"),
                    QStringLiteral("与上年同期比"), YearOnYearSubHeaders, Context);
}

// Passes its own sub-headings, since the shared list names last year's period figure and this
// table compares running totals.
void WriteChildItemsCumulativeYearOnYearTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                              const QString &Company, const QString &Table, TAnalysisContext &Context)
{
    writeYearOnYear(Writer, childRows(Codes, Names, Company), Table, true, QStringLiteral("与上年同期累计对比表"),
                    QStringLiteral("与上年同期累计比"), {"上年同期累计", "增减额", "增减%"}, Context);
}

// Unlike the company table, completion here is the period's actual figure over the annual budget,
// so the last heading reads 完成率%.
void WriteChildItemsBudgetTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                const QString &Company, const QString &Table, TAnalysisContext &Context)
{
    writeBudget(Writer, childRows(Codes, Names, Company), Table, false, QStringLiteral("预算执行情况表"),
                {"本期预算", "差额", "差异率%", "本年预算", "完成率%"}, false, Context);
}

// The false before Context still suits the heading 累计完成%: the reader is opened as cumulative, so
// the actual figure it divides is the one shown under 本期累计.
void WriteChildItemsCumulativeBudgetTable(TReportWriter &Writer, const QStringList &Codes, const QStringList &Names,
                                          const QString &Company, const QString &Table, TAnalysisContext &Context)
{
    writeBudget(Writer, childRows(Codes, Names, Company), Table, true, QStringLiteral("累计预算执行情况表"),
                {"本期累计预算", "差额", "差异率%", "本年预算", "累计完成%"}, false, Context);
}

QImage ItemMonthlyBudgetChart(const QString &ItemName, const QString &Code, const QString &Table,
                              const QString &Company, const QString &CompanyName, TAnalysisContext &Context)
{
    TParam actual, budget, lastYear;
    bool anyBudget = false, anyLastYear = false;
    QStringList labels;
    for (int m = 1; m <= 12; ++m) {
        // One reader per month, on fd_month1 to fd_month12 without a leading zero, so the report's
        // own period column plays no part in the figures.
        TYsMX mx(Context.PeriodYears[0], Company, Code, QStringLiteral("fd_month%1").arg(m), Table, false, Context);
        // Each series gets a point for every month, whether or not a figure is stored, which keeps
        // all three twelve long and aligned with the month labels.
        actual << ChartFigure(mx.GetActual(), Context);
        budget << ChartFigure(mx.GetBudget(), Context);
        lastYear << ChartFigure(mx.GetLastYearActual(), Context);
        // One month with a figure is enough to draw the whole line, so this is decided after the
        // loop.
        anyBudget = anyBudget || mx.HasBudgetFigure();
        anyLastYear = anyLastYear || mx.HasLastYearFigure();
        labels << QStringLiteral("%1月").arg(m);
    }
    TChartRequest r;
    r.Title = CompanyName + Context.PeriodLabels[0] + ItemName + QStringLiteral("实际预算对比图");
    r.Data = {actual};
    r.SeriesNames = {QStringLiteral("实际数")};
    // A series without a single figure is not drawn as a line of 0, nor named in the legend.
    if (anyBudget) {
        // Data and SeriesNames have to grow together, as a name belongs to the series at the same
        // index. Without a budget, last year's line becomes the second series under its own name.
        r.Data << budget;
        r.SeriesNames << QStringLiteral("预算数");
    }
    if (anyLastYear) {
        r.Data << lastYear;
        r.SeriesNames << QStringLiteral("同比数");
    }
    r.Kind = 0;
    r.Labels = labels;
    return DrawRequestedChart(r);
}

QImage ItemActualChart(const QString &Company, const QString &CompanyName, const QString &Code,
                       const QString &ItemName, const QString &Table, TAnalysisContext &Context)
{
    TYsMX mx(Context.PeriodYears[0], Company, Code, Context.PeriodColumns[0], Table, false, Context);
    // A single value still brings three labels from ProfitBudgetChartRequest, so they are cut back
    // to the first and the others return only with their figures.
    TChartRequest r = ProfitBudgetChartRequest({ChartFigure(mx.GetActual(), Context)},
                                               CompanyName + Context.PeriodLabels[0] + ItemName + QStringLiteral("实际对比图"));
    // A budget or last year's figure that is not there is no bar of 0: its bar and label are left out.
    r.Labels = r.Labels.mid(0, 1);
    // Figure and label are added as a pair. An actual of 80, no budget and 70 last year give the
    // bars 80 and 70 under 本期实际 and 上年同期.
    if (mx.HasBudgetFigure()) {
        r.Data[0] << ChartFigure(mx.GetBudget(), Context);
        r.Labels << QStringLiteral("本期预算");
    }
    if (mx.HasLastYearFigure()) {
        r.Data[0] << ChartFigure(mx.GetLastYearActual(), Context);
        r.Labels << QStringLiteral("上年同期");
    }
    return DrawRequestedChart(r);
}

QImage ItemCumulativeChart(const QString &Company, const QString &CompanyName, const QString &Code,
                           const QString &ItemName, const QString &Table, TAnalysisContext &Context)
{
    const QString year = Context.PeriodYears[0];
    TYsMX now(year, Company, Code, Context.PeriodColumns[0], Table, false, Context);
    // Last year's running total is that of the year before the analysis year, whatever period the
    // report compares with.
    TYsMX before(YearBefore(year), Company, Code, Context.PeriodColumns[0], Table, false, Context);
    // Opened as cumulative, so that GetBudget supplies the 累计预算 bar; the other two readers are not
    // and deliver running totals through GetCumulative.
    TYsMX budget(year, Company, Code, Context.PeriodColumns[0], Table, true, Context);
    // The four values follow the label order of CumulativeBudgetChartRequest, and the presence
    // flags below must keep to it as well.
    const TChartRequest r = CumulativeBudgetChartRequest(
        {roundedWithNumberFormat(now.GetCumulative(), Context), roundedWithNumberFormat(before.GetCumulative(), Context),
         roundedWithNumberFormat(now.GetAnnualBudget(), Context), roundedWithNumberFormat(budget.GetBudget(), Context)},
        CompanyName + Context.PeriodLabels[0] + ItemName + QStringLiteral("累计对比图"));
    // The first flag is fixed to true, so at least the current running total remains as a bar and
    // no check for an empty chart is needed, unlike in drawPresentBars.
    return DrawRequestedChart(LeaveOutAbsentBars(r, {true, before.HasFigure(BudgetValueKind::Cumulative),
                                                     now.HasFigure(BudgetValueKind::AnnualBudget),
                                                     budget.HasBudgetFigure()}));
}
