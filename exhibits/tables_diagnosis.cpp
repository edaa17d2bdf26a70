/*
 * Turns figures into a table with one row per item and, on the page, a bar chart of the same
 * items. Two private makers, one reading the statements for given codes and one copying the
 * exhibit buffer, return a ChartedTable that keeps the formatted cells together with the raw names
 * and values. The Make functions hand out only its table; the Build functions pass the whole to
 * writeCharted, which writes the table first and then draws from the raw values. The chart
 * function is shared by the whole process and must be installed before a Build call for a picture
 * to appear.
 */
#include "exhibits/tables_diagnosis.h"

#include "output/html_writer.h"
#include "output/report_output.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"

#include <algorithm>

namespace {

constexpr int kChartItems = 8;   // bars the chart has room for
constexpr int kBufferItems = 16; // items the exhibit buffer holds

TItemBarsChart &itemBarsChart()
{
    static TItemBarsChart chart;
    return chart;
}

// The item lists in the order a name is looked for.
const QStringList &itemLists()
{
    static const QStringList lists{QStringLiteral("db_zich_list1"), QStringLiteral("db_lir_list1"),
                                   QStringLiteral("db_xianj_list1")};
    return lists;
}

QString itemName(const QString &Code)
{
    for (const QString &list : itemLists()) {
        // The list name is put into the SQL text because a table name cannot be bound as a
        // parameter; it comes from the fixed lists above, while the code is bound.
        const dataset::DataSet found =
            Tdm::OpenSQL(QStringLiteral("select itemname from %1 where itemid = ?").arg(list), {Code});
        if (found.rowCount() > 0)
            return found.asString(0, 0);
    }
    return QString();
}

// The statement an item code belongs to, by its first digit.
QString statementOf(const QString &Code, const TAnalysisContext &Context)
{
    // An empty code gives a null character that matches no digit below, so it falls through to the
    // cash-flow statement like a code starting with anything but 1 to 4.
    const QChar first = Code.isEmpty() ? QChar() : Code.front();
    if (first == u'1' || first == u'2' || first == u'3')
        return QStringLiteral("db_zich");
    if (first == u'4')
        return IncomeTable(Context);
    return CashFlowTable(Context);
}

QStringList shownLabels(int Shown, const TAnalysisContext &Context)
{
    QStringList labels;
    for (int p = 0; p < Shown; ++p)
        labels << Context.PeriodLabels[size_t(p)];
    return labels;
}

// The fields are text because the cells arrive already formatted. Count must equal the number of
// cells later given to appendRow, the item name included.
dataset::DataSet textFields(int Count)
{
    dataset::DataSet data;
    for (int i = 0; i < Count; ++i)
        data.addField(TableFieldName(i), dataset::FieldType::String, 200);
    return data;
}

void appendRow(dataset::DataSet &Data, const QStringList &Cells)
{
    QVariantList row;
    for (const QString &cell : Cells)
        row << cell.trimmed();
    Data.appendRow(row);
}

// A table with the chart of its items: names and values [period][item] of the shown periods.
struct ChartedTable {
    TExhibitTable Table;
    QStringList Names;
    QList<QList<double>> Values;
};

std::optional<ChartedTable> itemGrowth(const QStringList &ItemCodes, TAnalysisContext &Context)
{
    if (ItemCodes.isEmpty())
        return std::nullopt;
    const int shown = PeriodsShown(Context);
    ChartedTable out;
    // The list of each period must exist before the loop appends to it. One value per code goes
    // into each, so Values[p][k] and Names[k] belong to the same item.
    out.Values.resize(shown);
    for (const QString &code : ItemCodes) {
        out.Names << itemName(code);
        // In a report a compared period without the figure reads N/A beside the analysis period's.
        for (int p = 0; p < shown; ++p)
            out.Values[p] << ReadTableFigure([&] { return PeriodValue(statementOf(code, Context), p, code, Context); });
    }

    TExhibitTable &table = out.Table;
    table.Kind = TExhibitTableKind::Growth;
    table.Headers = QStringList{QStringLiteral("项目名称")} + shownLabels(shown, Context);
    table.SubHeaders = {QStringLiteral(" 数值(") + Context.MoneyUnitLabel() + u')', QStringLiteral("增长率(%)")};
    // One name column, then an amount and a rate column per period: three shown periods give 1 + 2
    // * 3 = 7 fields, filled in that order by the row loop below.
    table.Data = textFields(1 + 2 * shown);
    for (qsizetype k = 0; k < ItemCodes.size(); ++k) {
        QStringList cells{out.Names[k]};
        for (int p = 0; p < shown; ++p) {
            const double now = out.Values[p][k];
            // The period after the last shown one is not read.
            const double before = p + 1 < shown ? out.Values[p + 1][k] : 0.0;
            cells << AmountCell(now, Context)
                  << (before == 0 ? NoRateMark : PercentCell(GrowthRate(now, before), Context));
        }
        appendRow(table.Data, cells);
    }
    return out;
}

std::optional<ChartedTable> diagnosisIndicators(TDiagnosisValues Kind, TAnalysisContext &Context,
                                                const TExhibitBuffer &Buffer)
{
    const int items = int(std::min<qsizetype>(Buffer.ExhibitItemNames.size(), kBufferItems));
    if (items == 0)
        return std::nullopt;
    const int shown = PeriodsShown(Context);
    ChartedTable out;
    out.Names = Buffer.ExhibitItemNames.mid(0, items);
    out.Values.resize(shown);
    for (int p = 0; p < shown; ++p)
        for (int k = 0; k < items; ++k)
            out.Values[p] << Buffer.ExhibitValues[size_t(p)][size_t(k)];

    TExhibitTable &table = out.Table;
    table.Kind = TExhibitTableKind::Indicator;
    table.Headers = QStringList{QStringLiteral("项目名称")} + shownLabels(shown, Context);
    table.Data = textFields(1 + shown);
    for (int k = 0; k < items; ++k) {
        QStringList cells{out.Names[k]};
        for (int p = 0; p < shown; ++p) {
            const double v = out.Values[p][k];
            // ExhibitPercentRows is asked with the same index k, counted from 0, that picks the
            // name and the value. Amounts ignore it.
            cells << (Kind == TDiagnosisValues::Amounts
                          ? AmountCell(v, Context)
                          : IndicatorOrPercentCell(v, Buffer.ExhibitPercentRows.contains(k), Context));
        }
        appendRow(table.Data, cells);
    }
    return out;
}

// The table to the running report's writer; on the page the chart of its first eight items after it.
void writeCharted(const std::optional<ChartedTable> &Charted, const TAnalysisContext &Context)
{
    if (!Charted)
        return;
    TReportOutput &output = reportOutput();
    WriteExhibitTable(Charted->Table, output);
    const TItemBarsChart &chart = itemBarsChart();
    if (!output.ReportToHtml || !output.HtmlWriter || !chart)
        return;
    // The chart takes the index of the last period, so three periods give 2, and shownLabels needs
    // the + 1 to get a count again. The cap of eight limits only what is drawn; the full lists are
    // still passed.
    const int periodHigh = int(Charted->Values.size()) - 1;
    const int drawn = int(std::min<qsizetype>(Charted->Names.size(), kChartItems));
    // The empty string fills the title's place at Names[0] and shifts the items by one: item k is
    // Names[k + 1] but still Values[p][k].
    const QImage picture = chart(QStringList{QString()} + Charted->Names, shownLabels(periodHigh + 1, Context),
                                 Charted->Values, periodHigh, drawn);
    output.HtmlWriter->AddPicture(picture, output.NextChartFileName());
}

} // namespace

std::optional<TExhibitTable> MakeItemGrowthTable(const QStringList &ItemCodes, TAnalysisContext &Context)
{
    std::optional<ChartedTable> charted = itemGrowth(ItemCodes, Context);
    if (!charted)
        return std::nullopt;
    return std::move(charted->Table);
}

void BuildItemGrowthTable(const QStringList &ItemCodes)
{
    TAnalysisContext &context = analysisContext();
    writeCharted(itemGrowth(ItemCodes, context), context);
}

std::optional<TExhibitTable> MakeDiagnosisIndicatorTable(TDiagnosisValues Values, TAnalysisContext &Context,
                                                         const TExhibitBuffer &Buffer)
{
    std::optional<ChartedTable> charted = diagnosisIndicators(Values, Context, Buffer);
    if (!charted)
        return std::nullopt;
    return std::move(charted->Table);
}

void BuildDiagnosisIndicatorTable(TDiagnosisValues Values)
{
    TAnalysisContext &context = analysisContext();
    writeCharted(diagnosisIndicators(Values, context, exhibitBuffer()), context);
}

void SetItemBarsChart(TItemBarsChart Chart)
{
    itemBarsChart() = std::move(Chart);
}
