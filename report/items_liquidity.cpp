/*
 * Writes the liquidity, cash-flow quality and working-capital texts, plus one table and the net
 * cash totals kept in cashFlowState(). The public functions read balance, income and cash-flow
 * items through short local helpers, derive sums or ratios, and mostly pass them with thresholds
 * to a narrative writer that fills Text. ReadWorkingCapital, CashAgainstRevenueText,
 * JudgeRatioLevel and ReadCashRanking hold the logic that several functions share. Some functions
 * also store item codes in the context's code lists, so they leave traces there beyond their text.
 */
#include "report/items_liquidity.h"

#include "dataset/dataset.h"
#include "exhibits/tables_cash.h"
#include "narrative/cash_change.h"
#include "narrative/cash_ratios.h"
#include "narrative/cash_sources.h"
#include "narrative/cost_structure.h"
#include "narrative/phrase_library.h"
#include "narrative/ratio_phrases.h"
#include "narrative/working_capital.h"
#include "report/item_frame.h"
#include "report/items_asset_structure.h"
#include "report/items_cash_flow.h"
#include "report/items_profit.h"
#include "report/report_run.h"
#include "output/report_writer.h"
#include "analysis/item_values.h"
#include "analysis/number_format.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

double Income(TAnalysisContext &Context, int K, const char *Code)
{
    return PeriodValue(IncomeTable(Context), K, QString::fromLatin1(Code), Context);
}

// Index 0 is the analysis period and index 1 the first comparison period, the order in which the
// writers get their pairs; Value runs for 0 first.
TParam Pair(const std::function<double(int)> &Value)
{
    return {Value(0), Value(1)};
}

void SetCodes(std::array<QString, TAnalysisContext::PeriodSlots> &List, std::initializer_list<const char *> Codes)
{
    // Writes from the front of the list; slots beyond the given codes keep what an earlier item
    // put there. The length is not tested, so Codes must hold at most PeriodSlots entries.
    size_t i = 0;
    for (const char *c : Codes)
        List[i++] = QString::fromLatin1(c);
}

// The working-capital figures of period k; the codes go into BalanceCodes.
struct TWorkingCapital {
    double Capital = 0;  // 110100 - 210100
    double Monetary = 0; // 111001 + 111002 + 111005 - 211001 - 211002
    double Need = 0;     // working capital less the monetary position
};

// CapitalOnly: the two totals alone are read, a text of the working capital stating nothing else.
TWorkingCapital ReadWorkingCapital(TAnalysisContext &Context, int K, bool CapitalOnly = false)
{
    SetCodes(Context.BalanceCodes, {"110100", "210100", "111001", "111002", "111005", "211001", "211002"});
    const auto b = [&](const char *Code) { return BalanceValue(K, Code, Context); };
    TWorkingCapital w;
    w.Capital = b("110100") - b("210100");
    // Monetary and Need stay 0 here; a caller that passes CapitalOnly may use Capital alone.
    if (CapitalOnly)
        return w;
    const double monetaryAssets = b("111001") + b("111002") + b("111005");
    const double shortDebt = b("211001") + b("211002");
    w.Monetary = monetaryAssets - shortDebt;
    // Equal to Capital - Monetary. With Capital 400, monetary assets 150 and short debt 90,
    // Monetary is 60 and Need 340.
    w.Need = w.Capital - monetaryAssets + shortDebt;
    return w;
}

// The sentence on the ratio of period 0; the tests run in order and a later match wins.
void JudgeRatioLevel(QString &Text, TAnalysisContext &Context, const std::function<double(int)> &Numerator,
                     const char *LowCode, const char *HighCode, const char *High, const char *Middle, const char *Low)
{
    const double low = CorpParamValue(QString::fromLatin1(LowCode), Context);
    const double high = CorpParamValue(QString::fromLatin1(HighCode), Context);
    double r0 = 0;
    // Liabilities of 0 in one of the periods end the item with Text as it came, though the verdict
    // rests on r0 alone.
    for (int k = 0; k <= Context.ComparePeriodCount; ++k) {
        const double liabilities = BalanceValue(k, "210100", Context);
        if (liabilities == 0)
            return;
        const double r = Numerator(k) / liabilities;
        if (k == 0)
            r0 = r;
    }
    const char *verdict = nullptr;
    // With low 1 and high 2, a ratio of 2 is High, 1.5 Middle and 1 Low, so each bound belongs to
    // the outer verdict. Were low set at 2 and high at 1, a ratio of 1.5 would match High first
    // and end as Low.
    if (r0 >= high)
        verdict = High;
    if (low < r0 && r0 < high)
        verdict = Middle;
    if (r0 <= low)
        verdict = Low;
    // verdict stays null when no comparison holds, as with a NaN ratio; Text is then left alone.
    if (verdict)
        Text = QString::fromUtf8(verdict);
}

// Parallel lists: index i of a name list and of its value list is the item of rank i. Values stay
// text as read, and the table formats them later.
struct TCashRanking {
    QStringList InflowNames, InflowValues, OutflowNames, OutflowValues;
};

// The five largest inflow and outflow items; false when a list is shorter.
bool ReadCashRanking(TAnalysisContext &Context, TCashRanking &Out)
{
    const XianJinNameOrder order =
        CashFlowItemsByValue(Context.CurCorpCode, QStringList(Context.PeriodColumns.begin(), Context.PeriodColumns.end()),
                             QStringList(Context.PeriodYears.begin(), Context.PeriodYears.end()), Context);
    // Checked before anything is appended, so a false result leaves Out as it was; both lists must
    // reach five because the table pairs them by rank.
    if (order.Inflows.size() < 5 || order.Outflows.size() < 5)
        return false;
    for (int i = 0; i < 5; ++i) {
        Out.InflowNames << order.Inflows[i].value(0);
        Out.InflowValues << order.Inflows[i].value(1);
        Out.OutflowNames << order.Outflows[i].value(0);
        Out.OutflowValues << order.Outflows[i].value(1);
    }
    return true;
}

} // namespace

void GetFreeCashFlowText(QString &Text, TAnalysisContext &Context)
{
    const double depreciationEtc = Income(Context, 0, "431582");
    // Starts from 720100 plus the income table's 431582 and adds six more items; y goes on from
    // that sum with another eight. If the first eight figures come to 500 and the last eight to
    // -120, x is 500 and y 380. Signs are taken as read, and y goes to the writer before x.
    double x = CashFlowItem(Context, 0, "720100") + depreciationEtc;
    for (const char *c : {"720102", "720103", "720104", "720105", "720106", "720109"})
        x += CashFlowItem(Context, 0, c);
    double y = x;
    for (const char *c : {"720110", "720112", "720113", "720114", "720107", "720108", "720111", "720116"})
        y += CashFlowItem(Context, 0, c);
    // y is the free cash flow operations created, x what is left after their expansion.
    WriteFreeCashFlow(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), y, x, ThresholdParam("2008", Context), Text);
}

namespace {

// The text of a cash figure against revenue: what the analysis period's figures say, then their
// change against the period before, each stated on its own figures. No text where a revenue is 0.
QString CashAgainstRevenueText(TAnalysisContext &Context, const char *CashCode,
                               const std::function<void(double Revenue, double Cash, QString &Text)> &Level,
                               const std::function<void(const TParam &Revenue, const TParam &Cash, QString &Text)> &Change)
{
    const double revenue = Income(Context, 0, "401003");
    // StoredFigure gives an empty value for a figure that is not held, which does not equal 0.0. A
    // previous revenue of 0 thus stops the item, while a missing one still lets the level part be
    // told.
    const std::optional<double> priorRevenue = StoredFigure([&] { return Income(Context, 1, "401003"); });
    // The callers assign the result, so an empty return clears their Text.
    if (revenue == 0 || priorRevenue == 0.0)
        return {};
    const double cash = CashFlowItem(Context, 0, CashCode);
    return JoinItemTexts({[&](QString &Text, TAnalysisContext &) { Level(revenue, cash, Text); },
                          [&](QString &Text, TAnalysisContext &C) {
                              // Read again inside this part, so that a missing previous figure is
                              // met here and costs the change sentence, not the level sentence
                              // before it.
                              const double priorRevenue = Income(C, 1, "401003");
                              Change({revenue, priorRevenue}, {cash, CashFlowItem(C, 1, CashCode)}, Text);
                          }},
                         Context);
}

} // namespace

void GetSalesCashCollectionText(QString &Text, TAnalysisContext &Context)
{
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    // Threshold 2056 is fetched inside the change part, so a return on zero revenue reads no
    // threshold.
    Text = CashAgainstRevenueText(
        Context, "611001",
        [&](double Revenue, double Cash, QString &Out) {
            WriteSalesCashCollectionLevel(settings, Subjects(Context), ItemPeriodLabels(Context), Revenue, Cash, Out);
        },
        [&](const TParam &Revenue, const TParam &Cash, QString &Out) {
            WriteSalesCashCollectionChange(settings, ItemPeriodLabels(Context), Revenue, Cash, ThresholdParam("2056", Context),
                                           Out);
        });
}

void GetCashGenerationText(QString &Text, TAnalysisContext &Context)
{
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    // Same course as the sales receipts, with 610100 as the cash figure and 2027 as the change
    // threshold.
    Text = CashAgainstRevenueText(
        Context, "610100", [&](double Revenue, double Cash, QString &Out) { WriteCashGenerationLevel(settings, Revenue, Cash, Out); },
        [&](const TParam &Revenue, const TParam &Cash, QString &Out) {
            WriteCashGenerationChange(settings, ItemPeriodLabels(Context), Revenue, Cash, ThresholdParam("2027", Context), Out);
        });
}

void GetAssetCashReturnText(QString &Text, TAnalysisContext &Context)
{
    const TParam assets = Pair([&](int k) { return BalanceValue(k, "100100", Context); });
    const TParam net = Pair([&](int k) { return CashFlowItem(Context, k, "600100"); });
    WriteAssetCashReturn(ItemNarrativeSettings(Context), Context.PeriodKindWord, Subjects(Context), ItemPeriodLabels(Context),
                         assets, net, ThresholdParam("2031", Context), Text);
}

void GetOperatingCashRecoveryText(QString &Text, TAnalysisContext &Context)
{
    SetCodes(Context.CashFlowCodes, {"611100", "612100", "720112", "720113", "720114"});
    const double inflow = CashFlowItem(Context, 0, "611100"), outflow = CashFlowItem(Context, 0, "612100");
    const double inventory = CashFlowItem(Context, 0, "720112"), receivables = CashFlowItem(Context, 0, "720113");
    const double payables = CashFlowItem(Context, 0, "720114");
    const double actual = inflow - outflow;
    // Takes the three adjustments back out of the actual net flow. With 900 in and 700 out,
    // inventory -50, receivables 30 and payables -20, actual is 200 and should is 200 + 50 - 30 +
    // 20 = 240.
    const double should = actual - inventory - receivables - payables;
    WriteOperatingCashRecovery(ItemNarrativeSettings(Context), Subjects(Context), ItemPeriodLabels(Context),
                               {actual, should, inventory, receivables, payables}, ThresholdParam("2000", Context), Text);
}

void GetCashSufficiencyText(QString &Text, TAnalysisContext &Context)
{
    Context.SetPeriodsPerYearFromWord();

    const double shortLoans = BalanceValue(0, "211001", Context), longLoans = BalanceValue(0, "220100", Context);
    const double operating = CashFlowItem(Context, 0, "610100");
    const double debt = shortLoans + longLoans;
    // Operating cash is a divisor below, and without debt there is nothing to repay, so a 0 in
    // either leaves Text as it came.
    if (operating == 0 || debt == 0)
        return;
    const double k = PeriodsInAYear(Context);
    // The repayment rate is the period's own, the figure 现金偿债能力指标 gives; the times it takes
    // count in years.
    const TDebtRepayment repayment = DebtRepaymentOf(0, Context);
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    // The share of depreciation, read of the reconciliation, decides a clause of its own: where it
    // has no figure that clause is left out with its line, and the rest is said.
    double depreciation = 0;
    // Writes no text; it fills depreciation for period and therefore has to stand before it in the
    // lists below. If the read brings no figure, depreciation stays 0.
    const auto share = [&](QString &, TAnalysisContext &) { depreciation = CashFlowItem(Context, 0, "720103"); };
    const auto period = [&](QString &Out, TAnalysisContext &) {
        // debt / (k * operating) counts years: debt 600, operating 50 and four periods a year give
        // 600 / 200 = 3. An absent rate or time is passed as 0, and so is the three-year measure,
        // which has a call of its own.
        WriteOperatingCashSufficiency(settings, Out, depreciation / operating, debt / (k * operating),
                                      repayment.Rate.value_or(0), repayment.Years.value_or(0), 0, operating, repayment.Debt);
    };
    // The three-year sentence asks for at least three comparison periods, although its loop reads
    // periods 0 to 2.
    if (Context.ComparePeriodCount <= 2) {
        Text = JoinItemTexts({share, period}, Context);
        return;
    }
    // Three years' cash against their uses is a sentence of its own, which the periods before read.
    const auto threeYears = [&](QString &Out, TAnalysisContext &) {
        double cash = 0, uses = 0;
        for (int i = 0; i <= 2; ++i) {
            cash += CashFlowItem(Context, i, "610100");
            // Uses of a period are 622501 less 720100 plus 632503: 100 - 20 + 40 = 120. The sums
            // over the periods are divided, not the single ratios averaged, so 330 of cash against
            // 300 of uses gives 1.1.
            uses += CashFlowItem(Context, i, "622501") - CashFlowItem(Context, i, "720100") + CashFlowItem(Context, i, "632503");
        }
        // This call supplies the cash-to-uses measure alone; the 1s stand where the period call
        // passes operating and the debt.
        if (uses != 0)
            WriteOperatingCashSufficiency(settings, Out, 0, 0, 0, 0, cash / uses, 1, 1);
    };
    Text = JoinItemTexts({share, period, threeYears}, Context);
}

void GetLargestCashItemsText(QString &Text, TAnalysisContext &Context)
{
    const TReportRun *run = activeReportRun();
    if (run && run->IndicatorReportState)
        return;
    TCashRanking ranking;
    if (!ReadCashRanking(Context, ranking))
        return;
    WriteLargestCashItems(ItemNarrativeSettings(Context), ItemPeriodLabels(Context), ranking.InflowNames, ranking.OutflowNames,
                          Text);
}

void WriteCashInOutComparisonTable(TAnalysisContext &Context)
{
    // Switch, writer and ranking are tested in this order, so a table that is off or has no writer
    // costs no ranking.
    if (Context.TableEnabled[37] != u"A")
        return;
    TReportWriter *writer = activeReportWriter();
    if (!writer)
        return;
    TCashRanking ranking;
    if (!ReadCashRanking(Context, ranking))
        return;
    const NumberSettings numbers = Context.Numbers();
    // Text that does not parse as a number becomes N/A, as does an amount that formats to nothing;
    // a parsed 0 goes through the formatter like other amounts.
    const auto amount = [&](const QString &Stored) {
        bool ok = false;
        const double v = Stored.trimmed().toDouble(&ok);
        const QString s = ok ? FormatAmount(v, numbers).trimmed() : QString();
        return s.isEmpty() ? QStringLiteral("N/A") : s;
    };
    dataset::DataSet data;
    for (const char *f : {"a", "b", "c", "d"})
        data.addField(QString::fromLatin1(f), dataset::FieldType::String, 200);
    // A row sets inflow i beside outflow i; the two share a rank and nothing more.
    for (int i = 0; i < 5; ++i)
        data.appendRow({ranking.InflowNames[i], amount(ranking.InflowValues[i]), ranking.OutflowNames[i],
                        amount(ranking.OutflowValues[i])});
    const QString valueHead = QStringLiteral("数值(") + Context.MoneyUnitLabel() + u')';
    writer->AddTable(QStringLiteral("现金流入流出对比表"),
                     {QStringLiteral("流入项目"), valueHead, QStringLiteral("流出项目"), valueHead}, data,
                     QStringLiteral("1"));
}

void LoadCashFlowTotals(TAnalysisContext &Context)
{
    // What the totals tell (a period without cash flows) the cash-flow chapter handles itself: they
    // are read without the report's guard.
    const TUnguardedReads probe;
    SetCodes(Context.CashFlowCodes, {"610100", "620100", "630100"});
    // Net flows of 120, -80 and 10 give a total of 50. Slots past ComparePeriodCount keep their
    // earlier value until ResetCashFlowState empties them.
    for (int k = 0; k <= Context.ComparePeriodCount; ++k)
        cashFlowState().CashChangeTotals[size_t(k)] =
            CashFlowItem(Context, k, "610100") + CashFlowItem(Context, k, "620100") + CashFlowItem(Context, k, "630100");
}

void GetInvestmentStructureChangeText(QString &Text, TAnalysisContext &Context)
{
    const TWorkingCapital w0 = ReadWorkingCapital(Context, 0), w1 = ReadWorkingCapital(Context, 1);
    Context.BalanceCodes[7] = QStringLiteral("131904");
    const TParam fixed = Pair([&](int k) { return BalanceValue(k, "131904", Context); });
    WriteInvestmentStructureChange(ItemNarrativeSettings(Context), {w0.Capital, w1.Capital},
                                   {w0.Monetary, w1.Monetary}, fixed, ThresholdParam("2000", Context), Text);
}

void GetWorkingCapitalChangeText(QString &Text, TAnalysisContext &Context)
{
    // Reads the two totals per period, so a lack of cash or loan figures cannot affect this text.
    const TWorkingCapital w0 = ReadWorkingCapital(Context, 0, true), w1 = ReadWorkingCapital(Context, 1, true);
    DescribeAmountChange(ItemNarrativeSettings(Context), QStringLiteral("营运资本"), ItemPeriodLabels(Context),
                         {w0.Capital, w1.Capital}, ThresholdParam("2000", Context), AmountWorkingCapital, Text);
}

void GetWorkingCapitalNeedVsSalesText(QString &Text, TAnalysisContext &Context)
{
    const TWorkingCapital w0 = ReadWorkingCapital(Context, 0), w1 = ReadWorkingCapital(Context, 1);
    const TParam revenue = Pair([&](int k) { return Income(Context, k, "401003"); });
    WriteWorkingCapitalNeedVsSales(ItemNarrativeSettings(Context), revenue, {w0.Need, w1.Need},
                                   ThresholdParam("2003", Context), Text);
}

void GetWorkingCapitalNeedChangeText(QString &Text, TAnalysisContext &Context)
{
    const TWorkingCapital w0 = ReadWorkingCapital(Context, 0), w1 = ReadWorkingCapital(Context, 1);
    // Shares threshold 2003 with the comparison against sales, so the two texts judge the need by
    // the same limits.
    DescribeAmountChange(ItemNarrativeSettings(Context), QStringLiteral("营运资金需求"), ItemPeriodLabels(Context),
                         {w0.Need, w1.Need}, ThresholdParam("2003", Context), AmountWorkingCapitalNeed, Text);
}

void GetCurrentRatioDriversText(QString &Text, TAnalysisContext &Context)
{
    Context.ParamCodes[0] = QStringLiteral("2016");
    SetCodes(Context.BalanceCodes, {"110100", "210100"});
    TParam assets, liabilities;
    // Figures are read for the periods up to ComparePeriodCount, yet mid(0, 2) passes on periods 0
    // and 1.
    for (int k = 0; k <= Context.ComparePeriodCount; ++k) {
        assets << BalanceValue(k, "110100", Context);
        liabilities << BalanceValue(k, "210100", Context);
    }
    DescribeRatioDrivers(ItemNarrativeSettings(Context), QStringLiteral("流动比率"), ItemPeriodLabels(Context),
                         QStringLiteral("流动资产"), QStringLiteral("流动负债"), assets.mid(0, 2), liabilities.mid(0, 2),
                         ThresholdParam("2032", Context), ThresholdParam("2033", Context), RatioDriverLevel, Text);
}

void GetQuickRatioDriversText(QString &Text, TAnalysisContext &Context)
{
    SetCodes(Context.BalanceCodes, {"110100", "115001", "116001", "210100"});
    TParam quick, liabilities;
    for (int k = 0; k <= Context.ComparePeriodCount; ++k) {
        // Current assets of 500 with 115001 at 120 and 116001 at 30 leave 350.
        quick << BalanceValue(k, "110100", Context) - BalanceValue(k, "115001", Context) - BalanceValue(k, "116001", Context);
        liabilities << BalanceValue(k, "210100", Context);
    }
    DescribeRatioDrivers(ItemNarrativeSettings(Context), QStringLiteral("速动比率"), ItemPeriodLabels(Context),
                         QStringLiteral("速动资产"), QStringLiteral("流动负债"), quick.mid(0, 2), liabilities.mid(0, 2),
                         ThresholdParam("2032", Context), ThresholdParam("2033", Context), RatioDriverLevel, Text);
}

void GetCurrentRatioLevelText(QString &Text, TAnalysisContext &Context)
{
    // Takes 1025 as the lower and 1026 as the upper bound; the strings follow in the order high,
    // middle, low.
    JudgeRatioLevel(
        Text, Context, [&](int k) { return BalanceValue(k, "110100", Context); }, "1025", "1026",
        "用当期流动资产偿还流动负债，没有困难，流动比率比较合理。",
        "当期流动比率偏低，用流动资产偿还全部流动负债会有一定困难。",
        "当期流动比率过低，如果经营形势没有大的变化，偿还流动负债比较困难。");
}

void GetQuickRatioLevelText(QString &Text, TAnalysisContext &Context)
{
    // Same rules with bounds 1023 and 1024, on the numerator that GetQuickRatioDriversText also
    // uses.
    JudgeRatioLevel(
        Text, Context,
        [&](int k) {
            return BalanceValue(k, "110100", Context) - BalanceValue(k, "115001", Context) - BalanceValue(k, "116001", Context);
        },
        "1023", "1024", "速动资产充足，速动比率合理。", "速动资产偏少，速动比率偏低。",
        "速动资产过低，速动比率不太合理。");
}

void GetOperatingCostLevelText(QString &Text, TAnalysisContext &Context)
{
    SetCodes(Context.IncomeCodes, {"401504", "401003"});
    const TParam cost = Pair([&](int k) { return Income(Context, k, "401504"); });
    const TParam revenue = Pair([&](int k) { return Income(Context, k, "401003"); });
    WriteCostLevelVerdict(ItemNarrativeSettings(Context), Subjects(Context), ItemPeriodLabels(Context), cost, revenue,
                          ThresholdParam("2010", Context), ThresholdParam("2056", Context), Text);
    SetExhibitItemCodes({QStringLiteral("401003"), QStringLiteral("401504")});
}

void GetOperatingAssetReturnDriversText(QString &Text, TAnalysisContext &Context)
{
    Context.ParamCodes[0] = QStringLiteral("2029");
    Context.ParamCodes[1] = QStringLiteral("2030");
    // Period 1 belongs to CompareCorpCode for profit and assets alike; mixing companies within one
    // ratio would make the comparison meaningless.
    const auto company = [&](int k) { return k == 0 ? Context.CurCorpCode : Context.CompareCorpCode; };
    const TParam profit =
        Pair([&](int k) { return PeriodValue(IncomeTable(Context), k, QStringLiteral("420100"), Context, company(k)); });
    const TParam assets = Pair([&](int k) { return OperatingAssetsBesideInvestments(k, Context, company(k)); });
    // Assets are the divisor of this ratio; a 0 in either period leaves Text as it came, with the
    // two parameter codes already stored.
    if (assets[0] == 0 || assets[1] == 0)
        return;
    DescribeRatioDrivers(ItemNarrativeSettings(Context), QStringLiteral("内部经营资产的盈利能力"), ItemPeriodLabels(Context),
                         QStringLiteral("营业利润"), QStringLiteral("内部经营资产"), profit, assets,
                         ThresholdParam("2024", Context), ThresholdParam("2021", Context), RatioDriverLevel, Text);
}
