/*
 * Loads quantities, prices, shares and amounts of the chosen products into parallel arrays, and
 * turns such arrays into the text cells of a table. The TGetData constructor does all the loading:
 * names and units come from SQL queries, figures from object formulas valued for one product at a
 * time. The calculation steps read members that earlier steps filled, so their order is fixed.
 * TTableDataClass does not depend on the loading.
 */
#include "factor/price_quantity_data.h"

#include "analysis/delphi_format.h"
#include "factor/object_formula.h"
#include "shell/data_module.h"

#include <stdexcept>

namespace {

QString firstCell(const dataset::DataSet &Rows)
{
    return Rows.isEmpty() || Rows.isNull(0, 0) ? QString() : Rows.asString(0, 0);
}

// The number in the two characters before Marker in Text ("03季度" gives 3), 0 when none.
int numberBefore(const QString &Text, const QString &Marker)
{
    // Both callers have found the marker, so at is not -1 here. In a one-digit "3月" at is 1, and
    // the max keeps the start at 0.
    const qsizetype at = Text.indexOf(Marker);
    const qsizetype from = std::max<qsizetype>(0, at - 2);
    return Text.mid(from, at - from).trimmed().toInt();
}

} // namespace

// The result is pasted into SQL text, where a table name cannot be bound, so an unknown name
// throws instead of passing through.
QString PriceQuantityListTable(const QString &DetailTable)
{
    for (const TPriceQuantitySource &t : PriceQuantitySources)
        if (DetailTable == QLatin1String(t.ValueTable))
            return QString::fromLatin1(t.ListTable);
    throw std::invalid_argument("not a price-quantity detail table: " + DetailTable.toStdString());
}

void SplitPeriodText(const QString &PeriodText, QString &Year, QString &PeriodColumn)
{
    Year = PeriodText.left(4);
    // Skips the four year digits and 年; "2008年" leaves nothing and ends at fd_year.
    const QString rest = PeriodText.mid(5);
    if (rest.contains(u'月'))
        PeriodColumn = QStringLiteral("fd_month%1").arg(numberBefore(rest, QStringLiteral("月")));
    else if (rest.contains(u'季'))
        PeriodColumn = QStringLiteral("fd_quarter%1").arg(numberBefore(rest, QStringLiteral("季")));
    else if (rest.contains(QStringLiteral("上半")))
        PeriodColumn = QStringLiteral("fd_demi1");
    else if (rest.contains(QStringLiteral("下半")))
        PeriodColumn = QStringLiteral("fd_demi2");
    else
        PeriodColumn = QStringLiteral("fd_year");
}

double PriceUnitFactor(const QString &UnitText)
{
    // An unknown label therefore turns the prices and amounts into 0 without an error.
    return TAnalysisContext::MoneyUnitFactorOf(UnitText).value_or(0);
}

TGetData::TGetData(const QString &ComCode, const QString &PeriodText, const QString &DetailTable,
                   const QStringList &Products, const QString &QuantityFormula, const QString &PriceFormula,
                   const QString &UnitText, TAnalysisContext &Context)
    : ComCode(ComCode)
    , PeriodText(PeriodText)
    , QuantityFormula(QuantityFormula)
    , PriceFormula(PriceFormula)
    , UnitFactor(PriceUnitFactor(UnitText))
    , DetailTable(DetailTable)
{
    SetProducts(Products);
    // ProductValue reads Year and PeriodColumn, so the split precedes the figures; the average
    // price needs the shares, the amounts need quantities and prices.
    SplitPeriodText(PeriodText, Year, PeriodColumn);
    LoadNamesAndUnits();
    CalcQuantities(Context);
    CalcShares();
    CalcPrices(Context);
    CalcAmounts();
}

void TGetData::LoadNamesAndUnits()
{
    const QString list = PriceQuantityListTable(DetailTable);
    const qsizetype slots = Products.size() + 2;
    Names = TEproj(slots);
    Units = TEproj(slots);
    for (qsizetype i = 0; i < Products.size(); ++i) {
        const QString &code = Products.at(i);
        Names[i + 1] = firstCell(Tdm::OpenSQL(
            QStringLiteral("select fd_name from ") + list + QStringLiteral(" where fd_code = ? and fd_comcode = ?"),
            {code, ComCode}));
        // The master keeps the products of both detail tables under 'db_shouru'.
        Units[i + 1] = firstCell(
            Tdm::OpenSQL(QStringLiteral("select units from db_items where fd_itemcode = ? and fd_comcode = 'db_shouru'"),
                         {code.mid(1)}));
    }
    Names[slots - 1] = QStringLiteral("总计");
    Units[slots - 1] = Units[0];
}

long double TGetData::ProductValue(const QString &Formula, const QString &Product, TAnalysisContext &Context) const
{
    QString formula = Formula;
    // Every capital X is replaced, so a formula cannot use that letter for anything else.
    formula.replace(u'X', Product);
    QString valued;
    return EvaluateObjectFormula(formula, ComCode, Year, PeriodColumn, valued, Context);
}

void TGetData::CalcQuantities(TAnalysisContext &Context)
{
    const qsizetype last = Products.size() + 1;
    Quantities = TEdata(last + 1, 0);
    // Undoes the storage scale: a stored 0.5 becomes 5000.
    for (qsizetype i = 0; i < Products.size(); ++i)
        Quantities[i + 1] = ProductValue(QuantityFormula, Products.at(i), Context) * 10000;
    for (qsizetype i = 1; i < last; ++i)
        Quantities[last] += Quantities[i];
}

void TGetData::CalcShares()
{
    const qsizetype last = Quantities.size() - 1;
    Shares = TEdata(Quantities.size(), 0);
    const long double total = Quantities[last];
    for (qsizetype i = 1; i <= last; ++i)
        Shares[i] = total != 0 ? Quantities[i] / total : 0;
}

void TGetData::CalcPrices(TAnalysisContext &Context)
{
    const qsizetype last = Products.size() + 1;
    Prices = TEdata(last + 1, 0);
    for (qsizetype i = 0; i < Products.size(); ++i)
        Prices[i + 1] = ProductValue(PriceFormula, Products.at(i), Context) * UnitFactor;
    // Quantities 30 and 10 at prices 2 and 6 have shares 0.75 and 0.25, which gives 1.5 + 1.5 = 3.
    // With a total quantity of 0 the average is 0 even when products have prices.
    for (qsizetype i = 1; i < last; ++i)
        Prices[last] += Prices[i] * Shares[i];
}

void TGetData::CalcAmounts()
{
    const qsizetype last = Quantities.size() - 1;
    Amounts = TEdata(Quantities.size(), 0);
    for (qsizetype i = 1; i < last; ++i) {
        Amounts[i] = Quantities[i] * Prices[i];
        // Summing the products matches total quantity times average price (60 + 60 = 40 × 3) while
        // the total quantity is not 0.
        Amounts[last] += Amounts[i];
    }
}

void TTableDataClass::AddTextColumn(const TEproj &Column)
{
    // Row r holds slot r + 1. A first column without entries past index 0 leaves the table empty,
    // and the next column then acts as the first.
    if (Table.isEmpty()) {
        for (qsizetype i = 1; i < Column.size(); ++i)
            Table << QStringList{Column.at(i)};
        return;
    }
    for (qsizetype r = 0; r < Table.size(); ++r)
        Table[r] << Column.value(r + 1);
}

void TTableDataClass::AddValueColumn(const TEdata &Column)
{
    TEproj texts;
    // Slot 0 is converted too, so that the text indexes still match the slots.
    for (const long double v : Column)
        texts << (v == NotAvailableValue ? QStringLiteral("N/A") : FloatToStrGeneral(v));
    AddTextColumn(texts);
}
