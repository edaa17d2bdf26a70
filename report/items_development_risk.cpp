/*
 * Builds the fund-coordination, development and break-even texts from balance and income figures.
 * The coordination functions read through FundsOf, whose TFunds derives working capital, need and
 * payment ability, and hand the results to the narrative writers. CostSplit turns five cost items
 * into the fixed and variable sums that the break-even text needs. Several functions also fill the
 * shared exhibit buffer or its item codes, so they change global state as well as Text.
 */
#include "report/items_development_risk.h"

#include "exhibits/table_frame.h"
#include "narrative/breakeven_risk.h"
#include "narrative/development_funds.h"
#include "narrative/fund_coordination.h"
#include "report/item_frame.h"
#include "report/items_solvency.h"
#include "shell/data_module.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>

using namespace ratio_items;

namespace {

// The working-capital figures of one period.
struct TFunds {
    double CurrentAssets = 0;
    double CurrentLiabilities = 0;
    double Cash = 0;
    double Loans = 0;

    double WorkingCapital() const { return CurrentAssets - CurrentLiabilities; }
    // What operations tie up: current assets without cash, less current liabilities without loans.
    // With assets 500, liabilities 300, cash 80 and loans 50, it is 420 - 250 = 170.
    double Need() const { return (CurrentAssets - Cash) - (CurrentLiabilities - Loans); }
    // Reduces to Cash - Loans. With the same figures 200 - 170 = 30, which is also 80 - 50.
    double Ability() const { return WorkingCapital() - Need(); }
};

// TotalsOnly: the two totals alone, for a text of the working capital that states nothing else.
TFunds FundsOf(int K, TAnalysisContext &Context, const QString &Company = QString(), bool TotalsOnly = false)
{
    const auto bs = [&](const char *code) {
        return PeriodValue(Balance, K, QString::fromLatin1(code), Context, Company);
    };
    TFunds f;
    f.CurrentAssets = bs("110100");
    f.CurrentLiabilities = bs("210100");
    // Cash and Loans stay 0 here, so Need() would merely repeat the working capital and Ability()
    // give 0; callers that pass TotalsOnly must keep to the two totals or WorkingCapital().
    if (TotalsOnly)
        return f;
    f.Cash = bs("111001") + bs("111002") + bs("111005");
    f.Loans = bs("211001") + bs("211002");
    return f;
}

} // namespace

void GetLongTermFundingCoordinationText(QString &Text, TAnalysisContext &Context)
{
    const TFunds f = FundsOf(0, Context, QString(), true);
    WriteLongTermFundingCoordination(ItemNarrativeSettings(Context), Text, f.CurrentAssets, f.CurrentLiabilities);
    SetExhibitItemCodes({QStringLiteral("110100"), QStringLiteral("210100")});
}

void GetOperatingFundingCoordinationText(QString &Text, TAnalysisContext &Context)
{
    const TFunds f = FundsOf(0, Context);
    WriteOperatingFundingCoordination(ItemNarrativeSettings(Context), Text, f.Need(), f.WorkingCapital());
    SetExhibitItemCodes({QStringLiteral("110100"), QStringLiteral("111002"), QStringLiteral("111005"),
                         QStringLiteral("111001"), QStringLiteral("210100"), QStringLiteral("211001"),
                         QStringLiteral("211002")});
}

void GetCashPaymentAbilityText(QString &Text, TAnalysisContext &Context)
{
    // The columns written to ExhibitValues below must follow the order of these names: ability,
    // need, working capital.
    TExhibitBuffer &buffer = exhibitBuffer();
    // The chart's legend texts, spaces included.
    buffer.ExhibitItemNames = {QStringLiteral("现金支付能力 "), QStringLiteral("营运资金需求 "),
                               QStringLiteral(" 营运资本 ")};
    // The text states the analysis period alone; the other periods are the exhibit's, which shows
    // N/A where one lacks a figure.
    const TFunds first = FundsOf(0, Context);
    // Bounded by the buffer as well as the period count, so surplus comparison periods are dropped
    // rather than written past its end.
    for (int k = 0; k <= Context.ComparePeriodCount && k < int(buffer.ExhibitValues.size()); ++k) {
        TFunds f = first;
        bool drawn = true;
        if (k > 0) {
            const TMissingFiguresAsNA compared;
            // The reads run for their effect on f; the 0.0 is a mere sign that they went through.
            // A missing figure makes ReadTableFigure return NaN instead, and the whole period is
            // left undrawn.
            drawn = !std::isnan(ReadTableFigure([&] {
                f = FundsOf(k, Context);
                return 0.0;
            }));
        }
        const double none = std::numeric_limits<double>::quiet_NaN();
        buffer.ExhibitValues[size_t(k)][0] = drawn ? f.Ability() : none;
        buffer.ExhibitValues[size_t(k)][1] = drawn ? f.Need() : none;
        buffer.ExhibitValues[size_t(k)][2] = drawn ? f.WorkingCapital() : none;
    }
    WriteCashPaymentAbility(ItemNarrativeSettings(Context), Text, first.Ability(), first.Need(), first.WorkingCapital());
}

void GetOverallCoordinationText(QString &Text, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    TParam ability, need, workingCapital;
    for (int k = 0; k < 2; ++k) {
        // PairCompany picks the company for each period; the causes below use the same rule, so
        // they explain the same pair of figures.
        const TFunds f = FundsOf(k, Context, PairCompany(k, Context));
        ability << f.Ability();
        need << f.Need();
        workingCapital << f.WorkingCapital();
    }
    // What explains a move is read only where the move's paragraph states or weighs it.
    const auto pair = [&](const std::function<double(int K, const QString &Company)> &Read) {
        // Read is captured by copy because the returned callable outlives the call to pair; a
        // reference would point at a function object already gone.
        return [&Context, Read] { return TParam{Read(0, PairCompany(0, Context)), Read(1, PairCompany(1, Context))}; };
    };
    const auto item = [&](const QString &Table, const char *Code) {
        return pair([&Context, Table, Code](int K, const QString &Company) {
            return PeriodValue(Table, K, QString::fromLatin1(Code), Context, Company);
        });
    };
    // The order is fixed by TFundCoordinationCauses. The second cause is a difference: 900 in
    // 100100 and 500 in 110100 give 400.
    const TFundCoordinationCauses causes{
        item(income, "401003"),
        pair([&Context](int K, const QString &Company) {
            return PeriodValue(Balance, K, QStringLiteral("100100"), Context, Company)
                 - PeriodValue(Balance, K, QStringLiteral("110100"), Context, Company);
        }),
        item(Balance, "220100"), item(income, "430100")};
    WriteFundCoordinationComparison(ItemNarrativeSettings(Context), Context.CurCorpName, ItemPeriodLabels(Context), ability, need,
                                    workingCapital, causes, Text);
}

void GetSelfDevelopmentText(QString &Text, TAnalysisContext &Context)
{
    // A comparison period that is not earlier gives no span to spread the funds over.
    const int between = PeriodsBetween(Context);
    if (between <= 0)
        return;
    const double netProfit = PeriodValue(IncomeTable(Context), 0, QStringLiteral("440100"), Context);
    const QStringList allowances{QStringLiteral("11_5__"), QStringLiteral("12_5__"), QStringLiteral("13_5_3"),
                                 QStringLiteral("14_5__"), QStringLiteral("15_5__")};
    const double allowanceRise =
        PatternSum(Balance, 0, allowances, 5, Context) - PatternSum(Balance, 1, allowances, 5, Context);
    const auto bs = [&](int k, const char *code) { return PeriodValue(Balance, k, QString::fromLatin1(code), Context); };
    // Period 0 is e and o, period 1 is h and w. With e = 80, h = 100, w = 40 and o = 50, the
    // earlier 40 is scaled to 32 and 18 remains, where the plain difference would be 10. The
    // division by h is reached when e < h, so a non-negative e keeps h above 0.
    const double e = bs(0, "131904"), h = bs(1, "131904");
    const double o = bs(0, "131502"), w = bs(1, "131502");
    // Depreciation of the period; when the assets shrank, only the part on what remains.
    const double depreciation = e >= h ? o - w : o - e * (w / h);
    double funds = allowanceRise + depreciation;
    // In cumulative mode the funds are scaled to the months of the period: 240 over a span of 12
    // with PeriodMonths 6 gives 120. Otherwise 240 over a span of 4 gives 60. funds leads the
    // product, so the arithmetic stays in floating point.
    funds = Context.CumulativeMode ? funds * Context.PeriodMonths / between : funds / between;
    WriteNewDisposableFunds(ItemNarrativeSettings(Context), Context.PeriodLabels[0], Text, netProfit, funds);
}

void GetTurnoverSavingsText(QString &Text, TAnalysisContext &Context)
{
    const double revenue = PeriodValue(IncomeTable(Context), 0, QStringLiteral("401003"), Context);
    const double avgCurrent = AverageBalancesTo(0, QStringLiteral("110100"), Context)[0];
    WriteTurnoverSavings(ItemNarrativeSettings(Context), Context.PeriodKindWord, Text, avgCurrent, revenue,
                         CorpParamValue(QStringLiteral("1021"), Context));
}

TCostSplit CostSplit(TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    // The order must match the company's Db_Cost rows by id, as nothing but position links a cost
    // item to its shares.
    const char *const items[5] = {"401504", "401505", "414502", "414593", "414506"};
    // Rows in the order they were entered: the cost-structure form lists the items in that order.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select * from Db_Cost where CorpID = ? order by id"), {Context.CurCorpCode});
    TCostSplit split;
    // With fewer than five rows the items left over join neither sum; further rows are ignored.
    for (int r = 0; r < 5 && r < rows.rowCount(); ++r) {
        const double value = PeriodValue(income, 0, QString::fromLatin1(items[r]), Context);
        // Columns 3 and 4 hold percentages and are taken by position. A cost of 200 with shares 30
        // and 70 adds 60 to Fixed and 140 to Variable; the shares are not made to add up to 100.
        split.Fixed += value * (rows.value(r, 3).toDouble() / 100);
        split.Variable += value * (rows.value(r, 4).toDouble() / 100);
    }
    Context.CurTableName = income;
    return split;
}

void GetOperatingRiskText(QString &Text, TAnalysisContext &Context)
{
    const double revenue = PeriodValue(IncomeTable(Context), 0, QStringLiteral("401003"), Context);
    const TCostSplit split = CostSplit(Context);
    const TParam thr = ThresholdParam(QStringLiteral("2047"), Context);
    QString t;
    // The report kind decides between the brief and the full text; both get the same figures and
    // thresholds.
    if (ConclusionReportChosen())
        WriteBreakEvenBrief(ItemNarrativeSettings(Context), Context.CurCorpName, Context.PeriodLabels[0], split.Variable, revenue,
                            revenue, split.Fixed, 0, thr, t);
    else
        WriteBreakEvenAnalysis(ItemNarrativeSettings(Context), Context.CurCorpName, Context.PeriodLabels[0], split.Variable,
                               revenue, revenue, split.Fixed, 0, thr, t);
    Text = t;
    SetExhibitItemCodes({QStringLiteral("401003"), QStringLiteral("401504"), QStringLiteral("401505"),
                         QStringLiteral("414506"), QStringLiteral("414502"), QStringLiteral("414593")});
}
