/*
 * Reads cash flow figures by item code and turns them into texts and an outflow table. The items
 * on inflow sources, activity funding and net cash changes store their results in the shared
 * object behind cashFlowState, while the others fill the caller's Text. The table and the
 * largest-outflow item share ReadOutflowRows, which sorts the outflows into nine rows.
 * ResetCashFlowState has to run before a new set of texts, since an item that ends early leaves
 * the stored text of an earlier run in place.
 */
#include "report/items_cash_flow.h"

#include "dataset/dataset.h"
#include "narrative/cash_change.h"
#include "narrative/cash_profit.h"
#include "narrative/cash_sources.h"
#include "report/item_frame.h"
#include "report/items_profit.h"
#include "report/missing_figures.h"
#include "statements/statement_gaps.h"
#include "output/report_writer.h"
#include "analysis/number_format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Rows 0..8 of the outflow categories of one period: total, purchases, wages, taxes, asset
// purchases, external investment, debt repayment, profit distribution, other (row 0 less 1..7).
struct TOutflowRows {
    // Zero from the start, so a period that is never read counts as all zeros in the table below.
    std::array<double, 9> Rows{};
    // Leaves out the total in row 0 and the rest in row 8, so it can be called before row 8 is
    // set.
    double NamedSum() const
    {
        double s = 0;
        for (int i = 1; i <= 7; ++i)
            s += Rows[size_t(i)];
        return s;
    }
};

TOutflowRows ReadOutflowRows(TAnalysisContext &Context, int K)
{
    const auto v = [&](const char *Code) { return CashFlowItem(Context, K, Code); };
    TOutflowRows r;
    r.Rows[0] = v("612100") + v("622100") + v("632100");
    r.Rows[1] = v("612501") + v("612502");
    r.Rows[2] = v("612503");
    r.Rows[3] = v("612504") + v("612505") + v("612506");
    r.Rows[4] = v("622501") + v("622505");
    r.Rows[5] = v("622502") + v("622503");
    r.Rows[6] = v("632501");
    r.Rows[7] = v("632503");
    // Has to come after rows 0 to 7 are filled. A total of 500 with 460 in the named rows leaves
    // 40.
    r.Rows[8] = r.Rows[0] - r.NamedSum();
    return r;
}

QString AmountCell(double Value, const NumberSettings &Numbers)
{
    // A value that is not finite and one that formats to blanks both end as N/A.
    const QString s = std::isfinite(Value) ? FormatAmount(Value, Numbers).trimmed() : QString();
    return s.isEmpty() ? QStringLiteral("N/A") : s;
}

// A share or rate in per cent; "0" where it cannot be formed.
QString PercentCell(double Numerator, double Divisor, const NumberSettings &Numbers)
{
    // Tested before dividing; a quotient that is still not finite is caught below and also reads
    // "0". For 30 over 120 the cell shows 25 in the format of Numbers.
    if (Divisor == 0)
        return QStringLiteral("0");
    const double v = Numerator / Divisor * 100;
    const QString s = std::isfinite(v) ? FormatPercent(v, Numbers).trimmed() : QString();
    return s.isEmpty() ? QStringLiteral("0") : s;
}

void WriteOutflowTable(TAnalysisContext &Context, const QString &PurchasesName)
{
    // Capped at 2 because the arrays hold three periods: with five comparison periods the loops
    // still run over 0, 1 and 2.
    const int n = std::min(Context.ComparePeriodCount, 2);
    std::array<TOutflowRows, 3> periods{};
    // In a report, a compared period whose statement lacks the figures reads N/A beside the
    // analysis period's; without the analysis period's the table says nothing.
    std::array<bool, 3> absent{};
    const bool guarded = TStatementGapGuard::Active() != nullptr;
    for (int k = 0; k <= n; ++k) {
        if (!guarded) {
            periods[size_t(k)] = ReadOutflowRows(Context, k);
            continue;
        }
        // A guard of its own for each period, so FirstGap speaks of this period alone. Recording
        // lets the read run through, and the gap is looked at afterwards.
        const TStatementGapGuard record(statements::StatementGapFinder(true), TStatementGapGuard::Mode::Record);
        periods[size_t(k)] = ReadOutflowRows(Context, k);
        // Without the analysis period there is nothing to compare, so its gap is passed on to the
        // caller. For later periods the gap only sets the absent flag.
        if (record.FirstGap() && k == 0)
            throw *record.FirstGap();
        absent[size_t(k)] = record.FirstGap().has_value();
    }

    // Checked after the reads, so within a guard a gap in period 0 is thrown even when the table
    // is switched off.
    if (Context.TableEnabled[45] != u"A")
        return;
    TReportWriter *writer = activeReportWriter();
    if (!writer)
        return;

    for (int k = 0; k <= n; ++k) {
        TOutflowRows &p = periods[size_t(k)];
        // Rounded to the cent, half to even (the default rounding mode).
        p.Rows[8] = std::nearbyint((p.Rows[0] - p.NamedSum()) * 100) / 100;
        // Works on the rounded rest: 0.004 times 100 is 0.4, which rounds to 0. A compared period
        // with no rest ends the function without a table. Period 0 is not tested, and an absent
        // period is exempt because its zeros say nothing about the statement.
        if (k >= 1 && p.Rows[8] == 0 && !absent[size_t(k)])
            return;
    }

    QStringList headers{QStringLiteral("项目名称")};
    for (int k = 0; k <= n; ++k)
        headers << Context.PeriodLabels[size_t(k)];
    // Without a comparison period the three-period layout stays; its period columns need heads.
    if (n == 0)
        headers << QString() << QString();
    headers << QStringLiteral("增减额") << QStringLiteral("增减率");
    const QStringList subHeaders{QStringLiteral(" 数值(") + Context.MoneyUnitLabel() + u')',
                                 QStringLiteral("百分比(%)")};

    const QStringList names{QStringLiteral("现金流出总额"), PurchasesName,         QStringLiteral("工资性支出"),
                            QStringLiteral("税金"),         QStringLiteral("资产购置"), QStringLiteral("对外投资"),
                            QStringLiteral("偿还债务"),     QStringLiteral("利润分配"), QStringLiteral("其他")};
    // The field count has to match the cells of a row: one name, two cells per period column and
    // two for the change. That makes 7 with two period columns and 9 with three.
    const QStringList fields = n == 1 ? QStringList{"a", "c", "d", "e", "f", "g", "h"}
                                      : QStringList{"a", "c", "d", "e", "f", "g", "h", "i", "j"};
    // Without a comparison period three columns are still filled, the last two from the zero rows.
    const int periodColumns = n == 1 ? 2 : 3;
    dataset::DataSet data;
    for (const QString &f : fields)
        data.addField(f, dataset::FieldType::String, 200);

    const NumberSettings numbers = Context.Numbers();
    for (int row = 0; row < 9; ++row) {
        QVariantList cells{names[row]};
        for (int k = 0; k < periodColumns; ++k) {
            const TOutflowRows &p = periods[size_t(k)];
            // Shares are formed on the total of the same period, so each column is complete in
            // itself.
            if (absent[size_t(k)])
                cells << QStringLiteral("N/A") << QStringLiteral("N/A");
            else
                cells << AmountCell(p.Rows[size_t(row)], numbers) << PercentCell(p.Rows[size_t(row)], p.Rows[0], numbers);
        }
        // The change is taken between periods 0 and 1 even when a third period is shown. A rise
        // from 120 to 150 gives 30 and a rate of 25 per cent; from a previous value of 0 the rate
        // reads "0".
        const double current = periods[0].Rows[size_t(row)];
        const double previous = periods[1].Rows[size_t(row)];
        const double change = current - previous;
        if (absent[1])
            cells << QStringLiteral("N/A") << QStringLiteral("N/A");
        else
            cells << AmountCell(change, numbers) << PercentCell(change, previous, numbers);
        data.appendRow(cells);
    }
    writer->AddGroupedKeyTable(QStringLiteral("现金流出结构表"), headers, subHeaders, data, QStringLiteral("1"));
}

} // namespace

TCashFlowState &cashFlowState()
{
    // Created on the first call and kept until the program ends, so all callers work on the same
    // object.
    static TCashFlowState state;
    return state;
}

void ResetCashFlowState()
{
    // Assigning a fresh object clears the texts and the zero flag together, including members
    // added later.
    cashFlowState() = TCashFlowState{};
}

void GetCashInflowSourcesText(TAnalysisContext &Context)
{
    const auto v = [&](const char *Code) { return CashFlowItem(Context, 0, Code); };
    const double sales = v("611001"), disposals = v("621001") + v("621004"), absorbed = v("631001");
    const double borrowings = v("631003"), investmentIncome = v("621002");
    const double operating = v("610100"), investing = v("620100"), financing = v("630100");
    const double totalIn = PatternSum(CashFlowTable(Context), 0, {QStringLiteral("6_1100")}, 1, Context);
    // One zero among the three net flows is enough to end the item. Only the flag is set then;
    // CashFlowText1 is not cleared, and a later success does not take the flag back.
    if (operating == 0 || investing == 0 || financing == 0) {
        cashFlowState().CashFlowZeroFlag = QStringLiteral("0");
        return;
    }
    QString text;
    WriteCashInflowSources(ItemNarrativeSettings(Context), ThresholdParam(QStringLiteral("2043"), Context, 2), text, totalIn,
                           operating, financing, investing, sales, disposals, absorbed, borrowings, investmentIncome);
    cashFlowState().CashFlowText1 = text;
}

void GetActivityFundingBalanceText(TAnalysisContext &Context)
{
    const double investing = CashFlowItem(Context, 0, "620100"), operating = CashFlowItem(Context, 0, "610100");
    const double financing = CashFlowItem(Context, 0, "630100"), net = CashFlowItem(Context, 0, "600100");
    // Same rule and same flag as for the inflow sources. The net total 600100 is not part of the
    // test, so the three flows may cancel out and still give a text.
    if (investing == 0 || operating == 0 || financing == 0) {
        cashFlowState().CashFlowZeroFlag = QStringLiteral("0");
        return;
    }
    QString text;
    WriteActivityFundingBalance(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), Subjects(Context), investing,
                                operating, financing, net, Thresholds(QStringLiteral("2037"), Context)[0], text);
    cashFlowState().CashFlowText2 = text;
    SetExhibitItemCodes({QStringLiteral("620100"), QStringLiteral("610100"), QStringLiteral("630100"),
                         QStringLiteral("600100")});
}

void GetNetCashFlowChangesText(TAnalysisContext &Context)
{
    const auto pair = [&](const char *Code) { return TParam{CashFlowItem(Context, 0, Code), CashFlowItem(Context, 1, Code)}; };
    const TParam investing = pair("620100"), operating = pair("610100"), financing = pair("630100");
    const TParam net = pair("600100");
    // The gap between the operating cash flow and operating profit reads the income statements: it is
    // left out on its own, with the line saying what is missing after the lines of the flows.
    QString profitGap;
    std::optional<TStatementGap> profitGapLeftOut;
    // The comparison with profit is attempted only when 720100 of period 0 is not zero; otherwise
    // profitGap stays empty and nothing counts as left out.
    if (CashFlowItem(Context, 0, "720100") != 0)
        profitGapLeftOut = ReadSentenceLeavingOutGaps(
            [&] { GetOperatingCashVsProfitText(ItemNarrativeSettings(Context), profitGap, Context); });
    QString text;
    // When the profit sentence was left out, an empty string is passed in place of profitGap, so
    // nothing half written can reach the text.
    WriteNetCashFlowChanges(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), Subjects(Context), net, investing,
                            operating, financing, ThresholdParam(QStringLiteral("2057"), Context),
                            ThresholdParam(QStringLiteral("2058"), Context), ThresholdParam(QStringLiteral("2059"), Context),
                            ThresholdParam(QStringLiteral("2060"), Context), profitGapLeftOut ? QString() : profitGap, text);
    if (profitGapLeftOut)
        text += MissingFiguresLine(*profitGapLeftOut);
    cashFlowState().CashFlowText3 = text;
}

void GetCashInflowStructureText(QString &Text, TAnalysisContext &Context)
{
    // Always two periods, and the amounts are added with their signs.
    TParam in;
    for (int k = 0; k <= 1; ++k)
        in << CashFlowItem(Context, k, "611100") + CashFlowItem(Context, k, "621100") + CashFlowItem(Context, k, "631100");
    WriteCashTotalChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), Subjects(Context), QStringLiteral("现金流入"),
                         in, ThresholdParam(QStringLiteral("2000"), Context), Text);
}

void GetCashOutflowStructureText(QString &Text, TAnalysisContext &Context)
{
    // Each amount loses its sign before the sum, so mixed signs cannot cancel: -300 and 200 give
    // 500. Unlike the inflows, the list grows with ComparePeriodCount.
    TParam out;
    for (int k = 0; k <= Context.ComparePeriodCount; ++k)
        out << std::fabs(CashFlowItem(Context, k, "612100")) + std::fabs(CashFlowItem(Context, k, "622100"))
                   + std::fabs(CashFlowItem(Context, k, "632100"));
    WriteCashTotalChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), Subjects(Context), QStringLiteral("现金流出"),
                         out, ThresholdParam(QStringLiteral("2000"), Context), Text);
}

void GetLargestCashOutflowText(QString &Text, TAnalysisContext &Context)
{
    const TOutflowRows r = ReadOutflowRows(Context, 0);
    const double total = PatternSum(CashFlowTable(Context), 0, {QStringLiteral("6_2100")}, 1, Context);
    // The rest is formed anew on the total from the pattern sum, not taken from row 8, which rests
    // on three fixed codes. The check that follows looks at rows 1 to 7 only, since the end of its
    // range is exclusive.
    const double other = total - r.NamedSum();
    // With no named outflow at all (the statement's only outflow is its rest) there is no largest
    // item to name: 税金 at 0.00 % would be a figure of nothing.
    if (*std::max_element(r.Rows.begin() + 1, r.Rows.begin() + 8) <= 0)
        return;
    WriteLargestCashOutflow(ItemNarrativeSettings(Context), Text, total, r.Rows[1], r.Rows[2], r.Rows[3], r.Rows[4],
                            r.Rows[5], r.Rows[6], r.Rows[7], other);
}

void GetWagePaymentsChangeText(QString &Text, TAnalysisContext &Context)
{
    TParam wages;
    for (int k = 0; k <= Context.ComparePeriodCount; ++k)
        wages << std::fabs(CashFlowItem(Context, k, "612503"));
    // value(1) yields 0 when the list has a single entry, so having no comparison period and
    // having no wages in it both end here without an index error.
    if (wages.value(1) == 0)
        return;
    WriteWagePaymentsChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), wages,
                            ThresholdParam(QStringLiteral("2000"), Context), Text);
    SetExhibitItemCodes({QStringLiteral("611100"), QStringLiteral("612503")});
}

void GetSalesCashReceiptsChangeText(QString &Text, TAnalysisContext &Context)
{
    // Both periods are always read, so index 1 exists and can be tested directly.
    const TParam receipts{std::fabs(CashFlowItem(Context, 0, "611100")), std::fabs(CashFlowItem(Context, 1, "611100"))};
    if (receipts[1] == 0)
        return;
    WriteSalesCashReceiptsChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), receipts,
                                 ThresholdParam(QStringLiteral("2000"), Context), Text);
    SetExhibitItemCodes({QStringLiteral("611100"), QStringLiteral("612503")});
}

void WriteCashOutflowTable(TAnalysisContext &Context)
{
    // Shares the whole table with the indicator variant below; only the name of the purchases row
    // differs.
    WriteOutflowTable(Context, QStringLiteral("购买商品、接受劳务支付的现金"));
}

void WriteIndicatorCashOutflowTable(TAnalysisContext &Context)
{
    WriteOutflowTable(Context, QStringLiteral("购买原材料"));
}
