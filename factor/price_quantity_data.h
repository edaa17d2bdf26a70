#pragma once

// The product data of the price-times-quantity analysis: for one company, one period and one
// detail table (revenue db_shouru or cost db_chengben), the quantity, unit price, quantity share
// and amount of each chosen product, with names and quantity units and a total row.
//
// Slot layout of every per-product array: with P products an array has P + 2 slots; slot 0
// carries no product, slots 1..P the products in list order, slot P + 1 the total row.
//
// A product code is the item-list code of the detail table: one prefix letter and the item code
// of the product master db_items (which keeps the products of both tables under 'db_shouru').
// Quantities are stored like every non-monetary detail figure, divided by 10000; prices are
// money (万元 per quantity unit).

#include "analysis/analysis_context.h"

#include <QList>
#include <QString>
#include <QStringList>

using TEdata = QList<long double>;
using TEproj = QStringList;
using TtableData = QList<QStringList>;

// A cell without a value in the tables of this analysis; printed "N/A".
inline constexpr long double NotAvailableValue = -1000000001.0L;

// The two detail tables the analysis reads, with the item list of each; entry 0 revenue, 1 cost.
struct TPriceQuantitySource {
    const char *Caption;
    const char *ListTable;
    const char *ValueTable;
};
inline constexpr TPriceQuantitySource PriceQuantitySources[2] = {
    {"收入明细表", "db_shouru_list", "db_shouru"},
    {"成本明细表", "db_chengben_list", "db_chengben"},
};
// The item list of a detail table; std::invalid_argument for any other table.
QString PriceQuantityListTable(const QString &DetailTable);

// A period label of the analysis form ("2008年", "2008年下半年", "2008年03季度", "2008年10月") as
// year and period column.
void SplitPeriodText(const QString &PeriodText, QString &Year, QString &PeriodColumn);

// Money-unit factor of a label: 万元 1, 千元 10, 元 10000, 亿元 0.0001; 0 for any other text.
double PriceUnitFactor(const QString &UnitText);

class TGetData {
public:
    // Complete when it returns. Formulas are object formulas in which "X" stands for the product
    // code. A formula that cannot be valued counts 0; database errors reach the caller.
    TGetData(const QString &ComCode, const QString &PeriodText, const QString &DetailTable, const QStringList &Products,
             const QString &QuantityFormula, const QString &PriceFormula, const QString &UnitText,
             TAnalysisContext &Context = analysisContext());

    const TEdata &GetQuantities() const { return Quantities; }
    const TEdata &GetPrices() const { return Prices; }
    const TEdata &GetShares() const { return Shares; }
    const TEdata &GetAmounts() const { return Amounts; }
    const TEproj &GetNames() const { return Names; }
    void SetProducts(const QStringList &List) { Products = List; }

    TEdata Quantities; // last slot: the sum
    TEdata Prices;     // last slot: the average price, sum of price × share
    TEdata Shares;     // quantity / total quantity; all 0 when the total is 0
    TEdata Amounts;    // quantity × price; last slot: the sum
    TEproj Names;      // last slot "总计"
    TEproj Units;      // last slot empty
    QString ComCode;
    QString PeriodText;
    QString QuantityFormula;
    QString PriceFormula;
    QString Year;
    QString PeriodColumn;
    double UnitFactor = 0;
    QStringList Products;
    QString DetailTable;

private:
    void LoadNamesAndUnits();
    void CalcQuantities(TAnalysisContext &Context);
    void CalcShares();
    void CalcPrices(TAnalysisContext &Context);
    void CalcAmounts();
    long double ProductValue(const QString &Formula, const QString &Product, TAnalysisContext &Context) const;
};

// The text cells of a report table, assembled column by column.
class TTableDataClass {
public:
    // The first column makes one row per entry from index 1 on; later columns add a cell to every
    // row (empty where the column is shorter).
    void AddTextColumn(const TEproj &Column);
    // The same with numbers: NotAvailableValue as "N/A", others in the shortest general form.
    void AddValueColumn(const TEdata &Column);

    TtableData Table;
};
