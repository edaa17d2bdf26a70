#include "budget/budget_tables.h"

#include "analysis/item_values.h"
#include "analysis/number_format.h"
#include "budget/budget_values.h"
#include "dataset/dataset.h"
#include "exhibits/table_frame.h"
#include "output/report_writer.h"

#include <cmath>
#include <limits>

namespace {

// A cell over a figure the database does not hold, as every other table of the reports shows it.
QString NoFigureCell()
{
    return QStringLiteral("N/A");
}

// The figure of Kind of the item (every item of a code) for a table's cell: NaN where it is not
// there, a budget not stored as a statement figure the one reading finds missing. The read of such
// a statement figure is a table cell's (TMissingFiguresAsNA): the part that writes the table says
// after it what is missing.
double cellFigure(TYs &Ys, BudgetValueKind Kind)
{
    const double value = ReadTableFigure([&] { return double(Ys.Value(Kind)); });
    return std::isnan(value) || !Ys.HasFigure(Kind) ? std::numeric_limits<double>::quiet_NaN() : value;
}

struct TBudgetCells {
    NumberSettings Numbers;
    QString A(long double x) const { return FormatAmount(double(x), Numbers).trimmed(); }
    QString P(long double x) const { return FormatPercent(double(x), Numbers).trimmed(); }
    // Part / Base as a percentage, "N/A" without a base.
    QString Rate(long double Part, long double Base) const
    {
        return Base == 0 ? NoFigureCell() : P(Part / Base * 100);
    }
    QStringList Against(long double C, long double Base, bool HasBase) const
    {
        return BaseComparisonCells(C, Base, HasBase, Numbers);
    }
    // A figure or N/A (NaN).
    QString Figure(double X) const { return std::isnan(X) ? NoFigureCell() : A(X); }
    // The base and the difference and rate against it, without either figure N/A.
    QStringList Against(double C, double Base) const
    {
        if (std::isnan(C))
            return {Figure(Base), NoFigureCell(), NoFigureCell()};
        return Against(C, std::isnan(Base) ? 0 : Base, !std::isnan(Base));
    }
};

dataset::DataSet budgetTableData(int Fields)
{
    dataset::DataSet data;
    for (int f = 0; f < Fields; ++f)
        data.addField(QString(QChar(u'a' + f)), dataset::FieldType::String, 200);
    return data;
}

void appendCells(dataset::DataSet &Data, const QStringList &Cells)
{
    QVariantList row;
    for (const QString &c : Cells)
        row << c;
    Data.appendRow(row);
}


// The label of the analysis period one year back ("2012年05月" gives "2011年05月").
QString lastYearLabel(const TAnalysisContext &Context)
{
    return YearBefore(Context.PeriodYears[0]) + Context.PeriodLabels[0].mid(4);
}

// A table compared with a period that holds no data is not written: the paragraph says so.
bool comparedPeriodMissing(TReportWriter &Writer, const QString &Title, bool OpeningBalance, TAnalysisContext &Context)
{
    TYs ys = AnalysisPeriodYs(OpeningBalance ? QStringLiteral("100100") : QStringLiteral("401003"), false, Context);
    if (OpeningBalance ? ys.HasPriorYearFigures() : ys.HasLastYearFigures())
        return false;
    const QString period = OpeningBalance
                               ? QString(QStringLiteral("年初（") + YearBefore(Context.PeriodYears[0]) + QStringLiteral("年末）"))
                               : QString(QStringLiteral("上年同期（") + lastYearLabel(Context) + u'）');
    Writer.AddParagraph(period + QStringLiteral("没有数据，不编制") + Title + u'。');
    return true;
}

// A ranked group against the opening balance; with no item no table at all.
void writeRankedTable(TReportWriter &Writer, const QString &Title, const QStringList &Patterns,
                      const QStringList &SubHeaders, bool AbsoluteBase, TAnalysisContext &Context)
{
    if (comparedPeriodMissing(Writer, Title, true, Context))
        return;
    const TGetChildItem items = RankGroupAgainstYearStart(Patterns, Context);
    if (items.Count == 0)
        return;
    // Each item keeps its row: a figure a period lacks reads N/A, and its read says what is missing
    // after the table.
    {
        const TMissingFiguresAsNA na;
        const Str_DateAndField periods[] = {{Context.PeriodYears[0], Context.PeriodColumns[0]},
                                            {YearBefore(Context.PeriodYears[0]), QStringLiteral("fd_year")}};
        for (int i = 0; i < items.Count; ++i)
            for (int p = 0; p < 2; ++p)
                if (!(p == 0 ? items.HasFirstValues : items.HasSecondValues)[size_t(i)])
                    ReadTableFigure([&] {
                        GuardStatementRead(QStringLiteral("db_zich"), Context.CurCorpCode, periods[p].Date, periods[p].Field,
                                           items.Codes[size_t(i)]);
                        return 0.0;
                    });
    }
    const TBudgetCells cells{Context.Numbers()};
    dataset::DataSet data = budgetTableData(5);
    for (int i = 0; i < items.Count; ++i) {
        const double opening = items.SecondValues[size_t(i)];
        const double base = AbsoluteBase ? std::fabs(opening) : opening;
        const QString rate = opening == 0 || opening == EmptySlot
                                 ? NoFigureCell()
                                 : cells.P(items.Differences[size_t(i)] / base * 100);
        const QString name = items.Names[size_t(i)], current = cells.A(items.FirstValues[size_t(i)]);
        // A line without a number has no balance to show, nor a change against the year start.
        if (!items.HasFirstValues[size_t(i)])
            appendCells(data, {name, NoFigureCell(), items.HasSecondValues[size_t(i)] ? cells.A(opening) : NoFigureCell(),
                               NoFigureCell(), NoFigureCell()});
        else if (items.HasSecondValues[size_t(i)])
            appendCells(data, {name, current, cells.A(opening), cells.A(items.Differences[size_t(i)]), rate});
        else
            appendCells(data, QStringList{name, current} + cells.Against(items.FirstValues[size_t(i)], 0, false));
    }
    Writer.AddChangeTable(Title, {QStringLiteral("项目名"), QStringLiteral("期末数"), QStringLiteral("与年初比")},
                          SubHeaders, data, items.Count);
}

struct TNamedCode {
    const char *Name;
    const char *Code;
};

const TNamedCode ProfitRows[] = {
    {"实现利润", "430100"}, {"营业利润", "420100"}, {"其他业务利润", "412001"}, {"销售收入", "401003"}};

void writeProfitTable(TReportWriter &Writer, const QString &Title, const QString &Group, const QStringList &SubHeaders,
                      bool AgainstBudget, TAnalysisContext &Context)
{
    if (!AgainstBudget && comparedPeriodMissing(Writer, Title, false, Context))
        return;
    const TBudgetCells cells{Context.Numbers()};
    dataset::DataSet data = budgetTableData(5);
    TYs ys = AnalysisPeriodYs(QLatin1String(ProfitRows[0].Code), false, Context);
    const TMissingFiguresAsNA na;
    for (const TNamedCode &row : ProfitRows) {
        if (!StatementFormatHasItems(QLatin1String(row.Code), Context))
            continue;
        ys.SetCode(QLatin1String(row.Code));
        const double c = cellFigure(ys, BudgetValueKind::Actual);
        const double base = cellFigure(ys, AgainstBudget ? BudgetValueKind::Budget : BudgetValueKind::LastYear);
        appendCells(data, QStringList{QString::fromUtf8(row.Name), cells.Figure(c)} + cells.Against(c, base));
    }
    Writer.AddChangeTable(Title, {QStringLiteral("项目名"), QStringLiteral("本期实际"), Group}, SubHeaders, data,
                          data.rowCount());
}

// The figures of one cost row.
struct TCostFigures {
    long double C = 0, B = 0, L = 0, AB = 0, K = 0;
    // The period's figure, the running one, a budget of the period, of the year, last year's figure is
    // there: in a total, of every item.
    bool HasC = true, HasK = true, HasB = true, HasAB = true, HasL = true;
    TCostFigures &operator+=(const TCostFigures &o)
    {
        C += o.C;
        HasC = HasC && o.HasC;
        HasK = HasK && o.HasK;
        B += o.B;
        HasB = HasB && o.HasB;
        HasAB = HasAB && o.HasAB;
        HasL = HasL && o.HasL;
        L += o.L;
        AB += o.AB;
        K += o.K;
        return *this;
    }
};

// The total row first, then the five items.
QList<std::pair<QString, TCostFigures>> costRows(TAnalysisContext &Context)
{
    QList<std::pair<QString, TCostFigures>> rows{{QStringLiteral("成本费用总额"), {}}};
    TYs ys = AnalysisPeriodYs(CostTotalItems().first().Code, false, Context);
    // Every item keeps its row: a figure it lacks reads N/A (and the total's over it), the others stand.
    const TMissingFiguresAsNA na;
    const auto figure = [&ys](BudgetValueKind Kind, long double &Value, bool &Has) {
        const double v = cellFigure(ys, Kind);
        Has = !std::isnan(v);
        Value = Has ? v : 0;
    };
    for (const TBudgetItem &item : CostTotalItems()) {
        ys.SetCode(item.Code);
        TCostFigures f;
        figure(BudgetValueKind::Actual, f.C, f.HasC);
        figure(BudgetValueKind::Budget, f.B, f.HasB);
        figure(BudgetValueKind::LastYear, f.L, f.HasL);
        figure(BudgetValueKind::AnnualBudget, f.AB, f.HasAB);
        figure(BudgetValueKind::Cumulative, f.K, f.HasK);
        rows.first().second += f;
        rows << std::pair{item.Name, f};
    }
    return rows;
}

// A cost row's 本期实际 and its comparison with Base: a line without a number (and a total over one)
// states no figure, nor a difference of one, beside the base it would be compared with.
QStringList costCells(const TCostFigures &F, long double Base, bool HasBase, const TBudgetCells &Cells)
{
    if (!F.HasC)
        return {NoFigureCell(), HasBase ? Cells.A(Base) : NoFigureCell(), NoFigureCell(), NoFigureCell()};
    return QStringList{Cells.A(F.C)} + Cells.Against(F.C, Base, HasBase);
}

} // namespace

QStringList BaseComparisonCells(long double C, long double Base, bool HasBase, const NumberSettings &Numbers)
{
    if (!HasBase)
        return {NoFigureCell(), NoFigureCell(), NoFigureCell()};
    const TBudgetCells cells{Numbers};
    return {cells.A(Base), cells.A(C - Base), cells.Rate(C - Base, Base)};
}

QString AnnualBudgetCell(long double AB, bool HasAB, const NumberSettings &Numbers)
{
    return HasAB ? TBudgetCells{Numbers}.A(AB) : NoFigureCell();
}

bool IsMonthColumn(const QString &Column)
{
    for (int m = 1; m <= 12; ++m)
        if (Column.compare(QStringLiteral("fd_month%1").arg(m), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void WriteCurrentAssetsChangeTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    writeRankedTable(Writer, QStringLiteral("流动资产增减变化情况表"), {QStringLiteral("11_0__")},
                     {QStringLiteral("年初数"), QStringLiteral("增减额"), QStringLiteral("增减%")}, false, Context);
}

void WriteCurrentLiabilitiesChangeTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    writeRankedTable(Writer, QStringLiteral("流动负债增减变化情况表"),
                     {QStringLiteral("211___"), QStringLiteral("212___"), QStringLiteral("213___"), QStringLiteral("214___")},
                     {QStringLiteral("年初数"), QStringLiteral("增减额"), QStringLiteral("增减%")}, true, Context);
}

void WriteLiabilitiesChangeTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    writeRankedTable(Writer, QStringLiteral("负债增减变化情况表"),
                     {QStringLiteral("211___"), QStringLiteral("212___"), QStringLiteral("213___"), QStringLiteral("214___"),
                      QStringLiteral("221___"), QStringLiteral("222___"), QStringLiteral("223___"), QStringLiteral("228___"),
                      QStringLiteral("231___")},
                     {QStringLiteral("年初数"), QStringLiteral("差额"), QStringLiteral("差异率%")}, true, Context);
}

void WriteAssetsChangeTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    const QString title = QStringLiteral("资产增减变化情况表");
    if (comparedPeriodMissing(Writer, title, true, Context))
        return;
    // 其它 leaves out the old format's fixed-asset total (130100); the new format has no such
    // item, and there every asset but the current ones and the fixed assets (131903) is other.
    const char *other = StatementHasItem(QStringLiteral("db_zich"), Context.PeriodYears[0], Context.CurCorpCode,
                                         QStringLiteral("130100"))
                            ? "100100-110100-130100"
                            : "100100-110100-131903";
    const TNamedCode rows[] = {{"流动资产", "110100"}, {"固定资产", "131903"}, {"其它", other}, {"总资产", "100100"}};
    const TBudgetCells cells{Context.Numbers()};
    dataset::DataSet data = budgetTableData(5);
    TYs ys = AnalysisPeriodYs(QLatin1String(rows[0].Code), false, Context);
    const TMissingFiguresAsNA na;
    for (const TNamedCode &row : rows) {
        ys.SetCode(QLatin1String(row.Code));
        const double c = cellFigure(ys, BudgetValueKind::Actual);
        const double s = cellFigure(ys, BudgetValueKind::LastYearAnnual);
        if (!std::isnan(c) && !std::isnan(s))
            appendCells(data, {QString::fromUtf8(row.Name), cells.A(c), cells.A(s), cells.A(c - s), cells.Rate(c - s, s)});
        else
            appendCells(data, QStringList{QString::fromUtf8(row.Name), cells.Figure(c)} + cells.Against(c, s));
    }
    Writer.AddChangeTable(title, {QStringLiteral("项目名"), QStringLiteral("期末数"), QStringLiteral("与年初比")},
                          {QStringLiteral("年初数"), QStringLiteral("增减额"), QStringLiteral("增减％")}, data, 4);
}

void WriteProfitBudgetTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    writeProfitTable(Writer, QStringLiteral("实现利润预算执行情况表（一）"), QStringLiteral("与同期预算比"),
                     {QStringLiteral("同期预算"), QStringLiteral("差额"), QStringLiteral("差异率%")}, true, Context);
}

void WriteProfitYearOnYearTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    writeProfitTable(Writer, QStringLiteral("实现利润同比变化情况表（二）"), QStringLiteral("与上年同期比"),
                     {QStringLiteral("上年同期"), QStringLiteral("差额"), QStringLiteral("差异率%")}, false, Context);
}

void WriteCostBudgetTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    const TBudgetCells cells{Context.Numbers()};
    const QString unit = Context.MoneyUnitLabel();
    dataset::DataSet data = budgetTableData(8);
    const auto rows = costRows(Context);
    for (const auto &[name, f] : rows)
        appendCells(data, QStringList{name, unit} + costCells(f, f.B, f.HasB, cells)
                              + QStringList{AnnualBudgetCell(f.AB, f.HasAB, cells.Numbers),
                                            f.HasAB && f.HasK ? cells.Rate(f.K, f.AB) : NoFigureCell()});
    QStringList sub{QStringLiteral("本期预算"), QStringLiteral("差额"), QStringLiteral("差异率%")};
    if (IsMonthColumn(Context.PeriodColumns[0]))
        sub << QStringLiteral("本年预算") << QStringLiteral("累计完成%");
    Writer.AddBudgetTable(QStringLiteral("成本费用预算执行情况表"),
                          {QStringLiteral("项目名"), QStringLiteral("计量单位"), QStringLiteral("本期实际"),
                           QStringLiteral("预算执行情况")},
                          sub, data, int(rows.size()));
}

void WriteCostYearOnYearTable(TReportWriter &Writer, TAnalysisContext &Context)
{
    if (comparedPeriodMissing(Writer, QStringLiteral("成本费用与上年同期对比表"), false, Context))
        return;
    const TBudgetCells cells{Context.Numbers()};
    const QString unit = Context.MoneyUnitLabel();
    dataset::DataSet data = budgetTableData(6);
    const auto rows = costRows(Context);
    for (const auto &[name, f] : rows)
        appendCells(data, QStringList{name, unit} + costCells(f, f.L, f.HasL, cells));
    Writer.AddBudgetTable(QStringLiteral("成本费用与上年同期对比表"),
                          {QStringLiteral("项目名"), QStringLiteral("计量单位"), QStringLiteral("本期实际"),
                           QStringLiteral("与上年同期比")},
                          {QStringLiteral("上年同期"), QStringLiteral("增减额"), QStringLiteral("增减%")}, data,
                          int(rows.size()));
}
