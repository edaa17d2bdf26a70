#pragma once

// One price-times-quantity analysis (加乘关系因素分析): the products chosen from a revenue or cost
// detail table compared between a comparison period and an analysis period, the change of their
// total amount explained by quantity, price and product-mix (structure) effects, and the Word
// report of it: section texts, ten tables and their charts.
//
// Notation, product i: Q0, P0, S0, A0 quantity, unit price, quantity share and amount in the
// comparison period, Q1, P1, S1, A1 in the analysis period; P̄ the average price (Σ P × S). Every
// array has the slot layout of TGetData: slot 0 empty, 1..P the products, the last the total.
//
// Identities (both total quantities non-zero): A1 − A0 = Σ P0(Q1 − Q0) + Σ Q1(P1 − P0), and
// P̄1 − P̄0 = PriceEffects[last] + StructureEffects[last].

#include "exhibits/chart_request.h"
#include "factor/price_quantity_data.h"

#include <QStringList>

#include <memory>
#include <vector>

class TOutputWord;

// The cells and headers of one report table as TOutputWord::AddFactorTable takes them.
struct TPriceQuantityTable {
    QString Title;
    QStringList GroupHeaders;
    QStringList SubHeaders;
    TtableData Cells;
    QString GroupSpec;
};

class TEAnalyse {
public:
    TEAnalyse(const QString &CompanyCode, const QString &BasePeriod, const QString &CurrentPeriod,
              const QString &DetailTable, const QStringList &Products, const QString &QuantityFormula,
              const QString &PriceFormula, const QString &UnitText, TAnalysisContext &Context = analysisContext());
    ~TEAnalyse();
    TEAnalyse(const TEAnalyse &) = delete;
    TEAnalyse &operator=(const TEAnalyse &) = delete;

    void SetTotalItemName(const QString &V) { TotalItemName = V; }
    void SetQuantityItemName(const QString &V) { QuantityItemName = V; }
    void SetPriceItemName(const QString &V) { PriceItemName = V; }
    void SetTotalLabel(const QString &V) { TotalLabel = V; }
    void SetQuantityLabel(const QString &V) { QuantityLabel = V; }
    void SetPriceLabel(const QString &V) { PriceLabel = V; }
    void SetUnitText(const QString &V) { UnitText = V; }
    void SetCompanyName(const QString &V) { CompanyName = V; }
    void SetCompanyCode(const QString &V) { CompanyCode = V; }
    void SetQuantitiesAdditive(bool V) { QuantitiesAdditive = V; }
    void SetPeriods(const TEproj &V) { Periods = V; }

    // Writes the report into Writer (a new document), finishes it and saves it under Files/ of
    // the home folder; returns the saved path. Errors of the writer and the database propagate.
    QString WriteReport(TOutputWord &Writer);

    // Clause builders of one product; empty when its change is 0.
    QString ItemEffectClause(const QString &Name, const QString &UnitName, long double Change, long double Effect,
                             const QString &UnitSign) const;
    QString ShareEffectClause(const QString &Name, long double ShareDiff, long double Effect) const;
    QString ShareChangeClause(const QString &Name, const QString &UnitName, long double ShareDiff,
                              long double Effect) const;
    QString PriceChangeClause(const QString &Name, const QString &UnitName, long double PriceChange,
                              long double Effect) const;

    // The paragraph of each report section.
    QString TotalChangeText() const;
    QString QuantityChangeText() const;
    QString QuantityEffectText() const;
    QString QuantityStructureEffectText() const;
    QString PriceChangeText() const;
    QString PriceEffectText() const;
    QString PriceStructureEffectText() const;
    QString StructureOnPriceText() const;
    QString ItemOnPriceText() const;
    QString NonAdditiveChangeText() const;
    QString NonAdditiveItemsText() const;

    // The ten tables (the two detail tables of several periods read their own product data).
    TPriceQuantityTable TotalDetailTable() const;
    TPriceQuantityTable QuantityDetailTable() const;
    TPriceQuantityTable QuantityEffectTable() const;
    TPriceQuantityTable QuantityStructureTable() const;
    TPriceQuantityTable PriceDetailTable() const;
    TPriceQuantityTable PriceEffectTable() const;
    TPriceQuantityTable PriceStructureTable() const;
    TPriceQuantityTable StructureOnPriceTable() const;
    TPriceQuantityTable ItemOnPriceTable() const;
    TPriceQuantityTable FactorSummaryTable() const;

    // The three effect charts drawn from the two periods' data.
    TChartRequest QuantityEffectChart() const;
    TChartRequest PriceEffectChart() const;
    TChartRequest QuantityStructureChart() const;

    // Per product: the quantity effect P0 × (Q1 − Q0) and the price effect Q1 × (P1 − P0); the
    // last slot the sum.
    TEdata QuantityEffects() const;
    TEdata ProductPriceEffects() const;
    // The four thresholds of analysis code "2003" of the company.
    TParam Thresholds() const;

    QString BasePeriod;
    QString CurrentPeriod;
    std::unique_ptr<TGetData> BaseData;
    std::unique_ptr<TGetData> CurrentData;
    QString TotalItemName;
    QString QuantityItemName;
    QString PriceItemName;
    qsizetype SlotCount = 0;
    TEdata StructureEffects;       // (P0 − P̄0) × (S1 − S0); last the sum
    TEdata ShareDiffs;             // S1 − S0; last 0
    TEproj ProductNames;           // cleaned names of the analysis period; last "总计"
    TEproj ProductUnits;           // quantity units; last empty
    TEproj Periods;                // every chosen period, oldest first
    QString UnitText;              // money unit of the texts and tables
    TEdata PriceDiffs;             // P1 − P0; last P̄1 − P̄0
    TEdata PriceEffects;           // (P1 − P0) × S1; last the sum
    TEdata StructureAmountEffects; // Q1 × StructureEffects; last the sum
    TEdata PriceAmountEffects;     // Q1 × PriceEffects
    QString CompanyName;
    QString CompanyCode;
    QString PriceLabel;
    QString QuantityLabel;
    QString TotalLabel;
    QStringList Products;
    QString QuantityFormula;
    QString PriceFormula;
    QString DetailTable;
    bool QuantitiesAdditive = true;

private:
    void CalcShareDiffs();
    void CalcStructureEffects();
    void CleanProductNames();
    void CopyProductUnits();
    void CalcPriceDiffs();
    void CalcPriceEffects();
    void CalcStructureAmountEffects();
    void CalcPriceAmountEffects();

    NumberSettings Numbers() const;
    QString Money(long double Value) const;
    QString FirstUnit() const { return ProductUnits.value(1); }
    qsizetype Last() const { return SlotCount - 1; }
    // Product data of every chosen period, in the order of Labels.
    std::vector<std::unique_ptr<TGetData>> PeriodData(const TEproj &Labels) const;

    void WriteTable(const TPriceQuantityTable &Table);
    void DrawChart(const TChartRequest &Request);
    void WriteAdditiveSections();
    void WriteNonAdditiveSection();

    TAnalysisContext *m_context;
    TOutputWord *FactorReportWriter = nullptr;
};

// The chart requests of the report (free builders): two series over the products (Kind 1 line,
// 2 bars with the second series on the right axis); a trend over periods of the total amount,
// quantity or average price, reading each period's product data; a pie of the products' amounts.
TChartRequest BuildFactorChart(const QString &Title, const TEproj &Names, const QString &Series0Name,
                               const QString &Series1Name, const TEdata &Values0, const TEdata &Values1, int Kind);
enum class TTrendFigure { Amount, Quantity, Price };
TChartRequest BuildTrendChart(TTrendFigure Figure, const QString &Title, const QString &SeriesName,
                              const QString &CompanyCode, const QString &UnitText, const TEproj &Periods,
                              const QStringList &Products, const QString &PriceFormula,
                              const QString &QuantityFormula, const QString &DetailTable,
                              TAnalysisContext &Context = analysisContext());
TChartRequest DrawAmountCompositionChart(const QString &Title, const TEproj &Names, const QString &SeriesName,
                                         const TEdata &Values);

// A TEdata of P + 2 slots from a function of the slot.
template <class F>
TEdata SlotArray(qsizetype Slots, F Value)
{
    TEdata out(Slots, 0);
    for (qsizetype i = 1; i < Slots; ++i)
        out[i] = Value(i);
    return out;
}
