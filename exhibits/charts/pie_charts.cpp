/*
 * Draws the composition pies for period 0. Each public function tests its chart's switch first and
 * then describes the pie as a PieLayout: title, source table, part codes with their labels, and
 * where the total comes from. drawPie turns that into two parallel lists and hands them to the
 * chart host. Entry 0 of the lists holds the title and the total, and the parts follow in layout
 * order, so the order in a layout is the order the host receives.
 */
#include "exhibits/charts/pie_charts.h"

#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/table_frame.h"
#include "analysis/item_values.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

struct PiePart {
    const char *Code;
    const char *Name;
};

struct PieLayout {
    const char *Title;
    QString Table;
    std::vector<PiePart> Parts;
    const char *TotalCode = nullptr; // no total when null (unless TotalValue is given)
    bool ZeroStops = false;          // any zero among total and parts: no pie
};

// A given TotalValue takes precedence over TotalCode; with neither, the total passed on is 0, as
// for the two cash flow pies.
void drawPie(const PieLayout &Pie, std::optional<double> TotalValue = std::nullopt)
{
    TAnalysisContext &ctx = analysisContext();
    const auto value = [&](const char *Code) { return PeriodValue(Pie.Table, 0, QString::fromLatin1(Code), ctx); };

    QStringList names{QString::fromUtf8(Pie.Title)};
    QList<double> values;
    if (TotalValue)
        values << *TotalValue;
    else
        values << (Pie.TotalCode ? value(Pie.TotalCode) : 0.0);
    // This test comes before the loop, so a pie stopped by its total leaves the scratch codes
    // untouched.
    if (Pie.ZeroStops && values[0] == 0)
        return;
    int k = 0;
    for (const PiePart &part : Pie.Parts) {
        // Notes the part codes in the context's scratch list from entry 0. Once the list is full,
        // further codes are no longer noted, but their parts are still read and drawn.
        if (k < int(ctx.IncomeCodes.size()))
            ctx.IncomeCodes[size_t(k++)] = QString::fromLatin1(part.Code);
        double v = value(part.Code);
        // A line of the statement without a number has no figure: no slice, not one of 0.
        if (!ctx.PeriodYears.empty())
            v = UnlessLineWithoutNumber(v, Pie.Table, ctx.PeriodYears[0], ctx.CurCorpCode, QString::fromLatin1(part.Code),
                                        ctx.PeriodColumns[0]);
        // NaN compares unequal to 0, so a part without a number needs its own test to stop the pie
        // as a zero part does.
        if (Pie.ZeroStops && (v == 0 || std::isnan(v)))
            return;
        names << QString::fromUtf8(part.Name);
        values << v;
    }
    // The count covers the parts alone, so it is one less than the length of names and values:
    // five costs give 5 with six entries in each list.
    chartHost().PlotCompositionPie(names, PeriodLabelList(ctx.ComparePeriodCount, ctx), values,
                                   int(Pie.Parts.size()));
}

QString balanceTable()
{
    return QStringLiteral("db_zich");
}

} // namespace

void DrawCostStructureChart()
{
    constexpr int chart = 6;
    if (!ChartSwitchedOn(chart))
        return;
    TAnalysisContext &ctx = analysisContext();
    const QString income = IncomeTable(ctx);
    // Sums both code families for one period. The five parts below belong to these families, so
    // they are shares of this sum. value(0) yields 0 if the list comes back empty.
    const double total =
        ReadPatternSum(income, {QStringLiteral("40_5__"), QStringLiteral("41_5__")}, 2, 1, ctx).value(0);
    drawPie({"成本构成图", income,
             {{"401504", "营业成本"},
              {"414506", "销售费用"},
              {"414502", "管理费用"},
              {"414593", "财务费用"},
              {"401505", "营业税金及附加"}}},
            total);
}

void DrawAssetStructureChart()
{
    constexpr int chart = 12;
    if (!ChartSwitchedOn(chart))
        return;
    drawPie({"资产构成图", balanceTable(),
             {{"110100", "流动资产"}, {"121100", "长期投资"}, {"131903", "固定资产"}, {"140100", "无形及递延资产"}},
             "100100", true});
}

void DrawCurrentAssetStructureChart()
{
    constexpr int chart = 13;
    if (!ChartSwitchedOn(chart))
        return;
    drawPie({"流动资产构成图", balanceTable(),
             {{"111001", "货币资金"},
              {"111002", "交易性金融资产"},
              {"111005", "应收票据"},
              {"113001", "应收账款"},
              {"113005", "预付款项"},
              {"112002", "应收利息"},
              {"112001", "应收股利"},
              {"113002", "其他应收款"},
              {"115001", "存货"},
              {"117001", "一年内到期的非流动资产"}},
             "110100"});
}

void DrawLiabilityEquityStructureChart()
{
    constexpr int chart = 28;
    if (!ChartSwitchedOn(chart))
        return;
    drawPie({"负债及权益构成图", balanceTable(),
             {{"320100", "所有者权益"}, {"311001", "少数股东权益"}, {"220100", "长期负债"}, {"210100", "流动负债"}},
             "330100"});
}

void DrawCashInflowStructureChart()
{
    constexpr int chart = 55;
    if (!ChartSwitchedOn(chart))
        return;
    drawPie({"现金流入结构图", CashFlowTable(),
             {{"611100", "经营活动"}, {"621100", "投资活动"}, {"631100", "筹资活动"}}});
}

void DrawCashOutflowStructureChart()
{
    constexpr int chart = 56;
    if (!ChartSwitchedOn(chart))
        return;
    drawPie({"现金流出结构图", CashFlowTable(),
             {{"612100", "经营活动"}, {"622100", "投资活动"}, {"632100", "筹资活动"}}});
}
