/*
 * Turns an already evaluated budget subject into sentences, chart pictures, grids and Word output.
 * Chart figures pass through BudgetChartValue, are rounded, packed into a request and drawn. Grids
 * are built from the text rows of Analysis.Source: a column list picks numbered columns, where 0
 * and 1 are name and unit, 2 to 9 the raw kinds and 10 to 15 rates computed on the spot. The page
 * functions bring an out-of-range page to the nearest valid one. WriteBudgetAnalysisParts needs a
 * document that is already begun, which WriteBudgetAnalysisReport provides before it finishes and
 * saves it.
 */
#include "budget/budget_object_exhibits.h"

#include "analysis/delphi_format.h"
#include "analysis/number_format.h"
#include "budget/budget_charts.h"
#include "factor/factor_exhibits.h"
#include "output/word_writer.h"

namespace {

bool isPercentUnit(const QString &Sign)
{
    return Sign == u"%" || Sign == u"％";
}

// The result keeps the order of Kinds, not numeric order, because that order becomes the bar
// order. Conversion comes before rounding: a ratio of 0.1234 gives 12.34, while rounding to cents
// first would leave 12.
TParam convertedFigures(const TBudgetFigures &Figures, std::initializer_list<int> Kinds, const QString &UnitSign,
                        const TAnalysisContext &Context, double (*Round)(double, const TAnalysisContext &))
{
    TParam values;
    for (const int k : Kinds)
        values << Round(BudgetChartValue(Figures[size_t(k)], UnitSign, Context), Context);
    return values;
}

// Gives RoundedToCents the two-parameter shape that convertedFigures calls; the context is not
// used.
double roundToCents(double Value, const TAnalysisContext &)
{
    return RoundedToCents(Value);
}

// A title's position is its column number in the column lists. Inserting one shifts all later
// numbers, so the lists, the offset 2 of the kinds and the offset 10 of the rates must change with
// it.
const QStringList GridTitles{"项目",       "单位",         "实际数",           "累计数",
                             "上年实际同期数", "上年累计同期数", "实际预算数",       "累计预算数",
                             "年度预算数",   "年初数",       "当期预算完成率",   "当期完成年度预算",
                             "当期累计预算完成率", "当期累计完成年预算", "实际与上年同期变化率", "累计与上年同期变化率"};

// The rates of the grid: numerator and divisor by source kind; the numerator less the divisor for
// the changes against last year.
struct TGridRate {
    int Numerator;
    int Divisor;
    bool Change;
};
// Entry i belongs to title 10 + i, so both must stay in the same order. Entry 0 divides kind 0 by
// kind 4 for column 10; entry 4 is the change of kind 0 against kind 2 for column 14.
const std::array<TGridRate, 6> GridRates{{{0, 4, false}, {0, 6, false}, {1, 5, false}, {1, 6, false},
                                          {0, 2, true}, {1, 3, true}}};

QString rateText(const QStringList &Row, const TGridRate &Rate, const TAnalysisContext &Context)
{
    long double top = 0, divisor = 0;
    // Kind k sits in cell 2 + k of a source row. A text that does not parse or a zero divisor
    // yields a bare "0" without a percent sign, and the zero test also guards the division below.
    if (!TryStrToFloatDelphi(Row.value(2 + Rate.Numerator), top) ||
        !TryStrToFloatDelphi(Row.value(2 + Rate.Divisor), divisor) || divisor == 0)
        return QStringLiteral("0");
    // With 120 against 100 a completion rate is 120 and a change is 20. The divisor keeps its
    // sign, so a change from -100 to 50 gives 150 / -100, that is -150.
    const long double ratio = (Rate.Change ? top - divisor : top) / divisor;
    return FormatFloat(Context.FloatPattern, ratio * 100) + QStringLiteral("％");
}

} // namespace

// The index is the page number, and the titles in BudgetGridCaption follow the same order. Page 1,
// for example, shows name, unit, kind 0, kind 2 and the change between these two (column 14).
const std::array<QString, 4> BudgetGridColumnLists{QStringLiteral("0,1,2,6,10,8,11"), QStringLiteral("0,1,2,4,14"),
                                                   QStringLiteral("0,1,3,5,15"), QStringLiteral("0,1,3,7,12,8,13")};

double BudgetChartValue(double Value, const QString &UnitSign, const TAnalysisContext &Context)
{
    if (UnitSign == u"￥")
        return ToDisplayUnit(Value, Context.Numbers());
    // Percentages are held as fractions, so 0.25 is plotted as 25.
    if (isPercentUnit(UnitSign))
        return Value * 100;
    return Value;
}

TChartRequest BudgetObjectChartRequest(const TBudgetFigures &Figures, const QString &Title, const QString &UnitSign,
                                       const TAnalysisContext &Context)
{
    return ProfitBudgetChartRequest(convertedFigures(Figures, {0, 4, 2}, UnitSign, Context, roundToCents), Title);
}

TChartRequest BudgetObjectCumulativeChartRequest(const TBudgetFigures &Figures, const QString &Title,
                                                 const QString &UnitSign, const TAnalysisContext &Context)
{
    // Running totals are rounded by the number format of the context, unlike the period and
    // monthly charts, which round to cents.
    return CumulativeBudgetChartRequest(
        convertedFigures(Figures, {1, 3, 6, 5}, UnitSign, Context, RoundedWithNumberFormat), Title);
}

TChartRequest BudgetObjectComparisonChartRequest(const TBudgetMonthly &Monthly, const QString &Title,
                                                 const QString &UnitSign, const TAnalysisContext &Context)
{
    TChartRequest r;
    r.Title = Title;
    // The loop appends to the series by index, so all three must exist before it starts.
    r.Data = {TParam(), TParam(), TParam()};
    // Each pass adds one point to every series and one label, which keeps them all at twelve
    // entries. The order of the series must match SeriesNames below.
    for (int m = 0; m < 12; ++m) {
        const std::array<double, 8> &month = Monthly[size_t(m)];
        r.Data[0] << RoundedToCents(BudgetChartValue(month[0], UnitSign, Context));
        r.Data[1] << RoundedToCents(BudgetChartValue(month[4], UnitSign, Context));
        r.Data[2] << RoundedToCents(BudgetChartValue(month[2], UnitSign, Context));
        r.Labels << QStringLiteral("%1月").arg(m + 1);
    }
    r.Kind = 0;
    r.SeriesNames = {QStringLiteral("实际数"), QStringLiteral("预算数"), QStringLiteral("同比数")};
    return r;
}

QImage BudgetObjectChart(const TBudgetFigures &Figures, const QString &Title, const QString &UnitSign,
                         const TAnalysisContext &Context)
{
    return DrawRequestedChart(BudgetObjectChartRequest(Figures, Title, UnitSign, Context));
}

QImage BudgetObjectCumulativeChart(const TBudgetFigures &Figures, const QString &Title, const QString &UnitSign,
                                   const TAnalysisContext &Context)
{
    return DrawRequestedChart(BudgetObjectCumulativeChartRequest(Figures, Title, UnitSign, Context));
}

QImage BudgetObjectComparisonChart(const TBudgetMonthly &Monthly, const QString &Title, const QString &UnitSign,
                                   const TAnalysisContext &Context)
{
    return DrawRequestedChart(BudgetObjectComparisonChartRequest(Monthly, Title, UnitSign, Context));
}

Tbiao FillBudgetGrid(const Tbiao &Source, const QString &ColumnList, const TAnalysisContext &Context)
{
    // Column numbers are forced into the range of GridTitles, so 99 becomes 15. This also keeps
    // the index c - 10 within GridRates, as long as there is one rate for each title from 10 on.
    QList<int> columns;
    for (const QString &part : ColumnList.split(u','))
        columns << std::clamp(StrToIntDelphi(part.trimmed()), 0, int(GridTitles.size()) - 1);

    Tbiao grid;
    QStringList titles;
    for (const int c : columns)
        titles << GridTitles.at(c);
    grid << titles;
    for (const QStringList &source : Source) {
        // The sign is taken from the source row, so conversion works even for a column list that
        // leaves out the unit.
        const QString sign = source.value(1);
        QStringList row;
        // Rates are computed from the source row and not from the cells already written, so
        // display unit and formatting do not affect them. Columns 2 to 9 are converted by the
        // row's own sign, which lets rows of different units share a grid.
        for (const int c : columns) {
            if (c <= 1)
                row << source.value(c);
            else if (c >= 10)
                row << rateText(source, GridRates[size_t(c - 10)], Context);
            else
                row << FormatFloat(Context.FloatPattern,
                                   BudgetChartValue(double(StrToFloatDelphi(source.value(c))), sign, Context));
        }
        // The label goes into the second displayed cell, so the unit column has to stand second in
        // the list, as it does in all four.
        if (row.value(1) == u"￥")
            row[1] = Context.MoneyUnitLabel();
        grid << row;
    }
    return grid;
}

void WriteBudgetTableToWord(const Tbiao &Grid, TOutputWord &Writer, const QString &Caption)
{
    WriteFactorTableToWord(Grid, Writer, Caption);
}

QString BudgetAnalysisText(const TBudgetObjectAnalysis &Analysis, const TBudgetFlags &Flags,
                           const TAnalysisContext &Context)
{
    const QString &name = Analysis.Subject.Name;
    QString cumulative;
    // Fills cumulative through the reference, so it has to run before the return statement joins
    // the two texts.
    BudgetObjectCumulativeText(name, Analysis.UnitSign, Context.CurCorpName, Analysis.Figures, Flags, cumulative,
                               Context, Analysis.HasFigure);
    return BudgetObjectText(name, Analysis.UnitSign, Context.CurCorpName, Analysis.Figures, Flags, Context,
                            Analysis.HasFigure)
               .trimmed()
           + cumulative.trimmed();
}

int BudgetChartPageCount(const TBudgetObjectAnalysis &Analysis)
{
    // The third page plots Monthly, which EvaluateBudgetSubject fills for items alone.
    return Analysis.Subject.Kind == TBudgetSubjectKind::Item ? 3 : 2;
}

QImage BudgetAnalysisChart(const TBudgetObjectAnalysis &Analysis, int Page, const TAnalysisContext &Context)
{
    // The page is limited by the subject's own page count: page 2 of an indicator shows the
    // running totals, and the default branch is reached for items only.
    switch (std::clamp(Page, 0, BudgetChartPageCount(Analysis) - 1)) {
    case 0:
        return BudgetObjectChart(Analysis.Figures, QString(), Analysis.UnitSign, Context);
    case 1:
        return BudgetObjectCumulativeChart(Analysis.Figures, QString(), Analysis.UnitSign, Context);
    default:
        return BudgetObjectComparisonChart(Analysis.Monthly, QString(), Analysis.UnitSign, Context);
    }
}

Tbiao BudgetAnalysisGrid(const TBudgetObjectAnalysis &Analysis, int Page, const TAnalysisContext &Context)
{
    // Without source rows the result has no title row either.
    if (Analysis.Source.isEmpty())
        return {};
    return FillBudgetGrid(Analysis.Source, BudgetGridColumnLists[size_t(std::clamp(Page, 0, 3))], Context);
}

QString BudgetGridCaption(const TBudgetObjectAnalysis &Analysis, int Page, const TAnalysisContext &Context)
{
    static const std::array<const char *, 4> titles{"预算执行情况表", "与上年同期对比表", "累计与上年同期对比表",
                                                    "累计预算执行情况表"};
    // The label of slot 0 serves for objects, whose rows are factors and not periods, and for
    // subjects without rows.
    QString periods = Context.PeriodLabels[0];
    if (Analysis.Subject.Kind == TBudgetSubjectKind::Item && !Analysis.Source.isEmpty()) {
        // Item rows follow the period slots of the context, and the first is taken as the newest.
        // A single period shows its label once instead of a range.
        const QString newest = Analysis.Source.first().value(0);
        const QString oldest = Analysis.Source.last().value(0);
        periods = oldest == newest ? newest : oldest + QStringLiteral("至") + newest;
    }
    // In an object's factor table the last row is the object itself, the same row
    // EvaluateBudgetSubject reads the figures from; rows above it may carry other units.
    const QString sign = Analysis.Source.isEmpty() ? Analysis.UnitSign : Analysis.Source.last().value(1);
    const QString unit = sign == u"￥" ? Context.MoneyUnitLabel() : sign;
    return Analysis.Subject.Name + periods + QString::fromUtf8(titles[size_t(std::clamp(Page, 0, 3))])
           + (unit.isEmpty() ? QString() : u'(' + unit + u')');
}

void WriteBudgetAnalysisParts(const TBudgetObjectAnalysis &Analysis, const TBudgetReportChoice &Choice,
                              TOutputWord &Writer, const std::function<void()> &Heading, const TAnalysisContext &Context)
{
    // The heading belongs to the text, so a choice without text writes none even when Heading is
    // given.
    if (Choice.Text) {
        if (Heading)
            Heading();
        TBudgetFlags all;
        all.fill(QStringLiteral("1"));
        Writer.AddParagraph(BudgetAnalysisText(Analysis, all, Context));
    }
    if (Choice.Chart)
        for (int page = 0; page < BudgetChartPageCount(Analysis); ++page)
            Writer.AddPicture(BudgetAnalysisChart(Analysis, page, Context));
    // Tested before the loop so that indicators do not get captions over empty tables.
    if (Choice.Table && !Analysis.Source.isEmpty())
        for (int page = 0; page < int(BudgetGridColumnLists.size()); ++page)
            WriteBudgetTableToWord(BudgetAnalysisGrid(Analysis, page, Context), Writer,
                                   BudgetGridCaption(Analysis, page, Context));
}

QString WriteBudgetAnalysisReport(const TBudgetObjectAnalysis &Analysis, const TBudgetReportChoice &Choice,
                                  TOutputWord &Writer, const QDateTime &Now, const TAnalysisContext &Context)
{
    // The parts are written between BeginDocument and FinishDocument, and saving comes last.
    Writer.BeginDocument(Context.CurCorpName + Context.PeriodLabels[0] + QStringLiteral("自定义预算分析"), QString());
    WriteBudgetAnalysisParts(Analysis, Choice, Writer, {}, Context);
    Writer.FinishDocument();
    // The time in the name stops at the minute, so two reports of the same company and period
    // within one minute get the same name.
    return Writer.SaveDocument(Context.CurCorpName + Context.PeriodLabels[0] + QStringLiteral("预算分析报告")
                               + Now.toString(QStringLiteral("yyyy年MM月dd日hh时mm分")));
}
