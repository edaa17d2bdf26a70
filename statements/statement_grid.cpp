/*
 * Turns stored statement figures into the text of a grid and writes a finished grid to a workbook.
 * The checked period boxes become a column choice, whose SQL field list and captions drive both
 * the query and the headers. BuildStatementGrid checks the table name, fills in the default format
 * and hands over to one of two fillers: one lays out years within each period, the other
 * properties within each period. Both read records by field position, so the order of names in
 * columnsText and the order of captions must stay in step. Nothing is kept between calls except
 * constant lookup tables.
 */
#include "statement_grid.h"

#include "amount.h"
#include "statement_tables.h"

#include "platform/codepage.h"
#include "shell/data_module.h"
#include "analysis/delphi_format.h"

#include <QHash>

#include <algorithm>

namespace statements {

namespace {

// Box numbers in the grid's column order, with the caption of each.
struct GridBox {
    int box;
    const char *column;
    const char *caption;
};
// The array order is the grid's column order, whatever the box numbers: boxes 1 and 19 checked
// give fd_year first, then fd_month1.
constexpr GridBox kGridBoxes[] = {
    {19, "fd_year", "年终"},       {17, "fd_demi1", "上半年"},     {18, "fd_demi2", "下半年"},
    {13, "fd_quarter1", "一季度"}, {14, "fd_quarter2", "二季度"}, {15, "fd_quarter3", "三季度"},
    {16, "fd_quarter4", "四季度"}, {1, "fd_month1", "1月"},        {2, "fd_month2", "2月"},
    {3, "fd_month3", "3月"},       {4, "fd_month4", "4月"},        {5, "fd_month5", "5月"},
    {6, "fd_month6", "6月"},       {7, "fd_month7", "7月"},        {8, "fd_month8", "8月"},
    {9, "fd_month9", "9月"},       {10, "fd_month10", "10月"},     {11, "fd_month11", "11月"},
    {12, "fd_month12", "12月"},
};

// Trimming removes the padding of a fixed-width format: with "%18.2f", 12.5 comes out 18
// characters wide and is shown as "12.50".
QString shownValue(long double value, const QString &numberFormat)
{
    return FormatDelphi(numberFormat, value).trimmed();
}

// Later years find their rows by item code; a row without code can only be told by its name.
QString rowKey(const QString &code, const QString &name)
{
    // The prefixes keep a row whose name happens to equal another row's code from sharing its key.
    return code.isEmpty() ? QStringLiteral("name:") + name : QStringLiteral("code:") + code;
}

// Tells whether a "variant" item is measured in something other than ￥. The answer is cached per
// code, so an item that recurs in several years costs one query.
bool hasOwnUnits(const QString &code, QHash<QString, bool> &cache)
{
    const auto it = cache.constFind(code);
    if (it != cache.constEnd())
        return *it;
    const dataset::DataSet u =
        Tdm::OpenSQL(QStringLiteral("select units from db_items where fd_comcode='variant' and fd_itemcode=?"),
                     {boundText(code)});
    // An item missing from db_items counts as money and is scaled; only the first record decides.
    const bool own = u.rowCount() > 0 && u.asString(0, 0) != u"￥";
    cache.insert(code, own);
    return own;
}

// Fills one column per period and checked year. Without checked years it leaves a single empty
// header and no rows.
void fillOrdinaryTable(const GridRequest &rq, const QString &table, GridContent &out)
{
    const QStringList &years = rq.checkedYears;
    const int n = int(years.size());
    const int periods = int(rq.columns.captions.size());
    out.columnCount = n * periods + 1;
    out.headers = QStringList(out.columnCount, QString());
    const bool variant = table == u"variant";
    QHash<QString, bool> ownUnits;
    const UnscaledRows unscaledRows(table);
    // A multi-hash, because several rows of the first year may share a key; a later year's figure
    // then goes to each of them.
    QMultiHash<QString, int> rowsByKey;

    // Only values can be bound, so table and column names are joined into the text. The fields
    // come back as 0 the name, 1 to periods the figures, periods + 1 the code.
    out.lastSql = QStringLiteral("select ") + rq.columns.columnsText() + QStringLiteral(",fd_code from ") + table
        + QStringLiteral(" where fd_ComCode=? and fd_Date=? and fd_flag<>'A'")
        + (rq.matchedMode ? QStringLiteral(" and fd_code<>''") : QString()) + QStringLiteral(" order by id");
    for (int k = 0; k < n; ++k) {
        // Runs through the list backwards: for 2021, 2022 the first pass reads 2022.
        const QString year = years[n - 1 - k];
        const dataset::DataSet records = Tdm::OpenSQL(out.lastSql, {boundText(rq.companyCode), boundText(year)});
        const int codeField = periods + 1;
        // Only this pass creates rows. A record of a later year whose key is not among them finds
        // no target and is dropped.
        if (k == 0) {
            for (int r = 0; r < records.rowCount(); ++r) {
                // The cells leave out the name column, so cell i belongs under header i + 1.
                GridLine row{records.asString(r, 0), records.asString(r, codeField), QStringList(n * periods)};
                rowsByKey.insert(rowKey(row.code, row.name), int(out.rows.size()));
                out.rows << row;
            }
        }
        // With two years, the second year taken (k = 1) of the second period (p = 1) gets header 2
        // * 1 + 1 + 1 = 4 and, below, cell 3.
        for (int p = 0; p < periods; ++p)
            out.headers[n * p + k + 1] = year + QStringLiteral("年  ") + rq.columns.captions[p];
        for (int r = 0; r < records.rowCount(); ++r) {
            const QString code = records.asString(r, codeField);
            // Per-share figures and ratios are no amounts: shown as stored in every unit.
            const bool unscaled =
                unscaledRows.contains(records.asString(r, 0), code) || (variant && hasOwnUnits(code, ownUnits));
            const long double factor = unscaled ? 1.0L : rq.moneyFactor;
            // The first year is addressed by position, so rows sharing a key keep their own
            // figures. In later years the last record of a key, by id, overwrites the earlier
            // ones.
            const QList<int> targets =
                k == 0 ? QList<int>{r} : rowsByKey.values(rowKey(code, records.asString(r, 0)));
            for (int p = 0; p < periods; ++p) {
                // A cell without a figure stays empty: no figure is shown as 0.00.
                const QString text =
                    records.isNull(r, p + 1) ? QString() : shownValue(records.asFloat(r, p + 1) * factor, rq.numberFormat);
                for (int target : targets)
                    out.rows[target].cells[n * p + k] = text;
            }
        }
    }
}

// Fills one column per period and property, with one query per property over all checked years
// together.
void fillDetailTable(const GridRequest &rq, const QString &table, GridContent &out)
{
    const QList<GridProperty> properties = LoadGridProperties(table, rq.companyCode);
    const int count = int(properties.size());
    const int periods = int(rq.columns.captions.size());
    out.columnCount = count * periods + 1;
    out.headers = QStringList(out.columnCount, QString());
    // Properties stand side by side within a period: with two of them, the first property of the
    // second period has header 0 + 2 * 1 + 1 = 3.
    for (int p = 0; p < periods; ++p)
        for (int j = 0; j < count; ++j)
            out.headers[j + count * p + 1] = rq.columns.captions[p] + properties[j].name;
    // The headers are wanted even without years, but the query is not: its year list would still
    // hold one placeholder with no value to bind.
    if (rq.checkedYears.isEmpty())
        return;

    QVariantList yearParams;
    for (const QString &y : rq.checkedYears)
        yearParams << boundText(y);
    // One placeholder per year, the last without a comma: three years give "?,?,?". The values
    // must follow in the order company, years, property.
    out.lastSql = QStringLiteral("select ") + rq.columns.columnsText() + QStringLiteral(",fd_code from ") + table
        + QStringLiteral(" where fd_ComCode=? and fd_Date in (")
        + QStringLiteral("?,").repeated(int(yearParams.size()) - 1) + QStringLiteral("?) and fd_flag<>'A' and ")
        + QStringLiteral("PropertyCode=?") + (rq.matchedMode ? QStringLiteral(" and fd_code<>''") : QString())
        + QStringLiteral(" order by id");
    for (int j = 0; j < count; ++j) {
        const dataset::DataSet records = Tdm::OpenSQL(
            out.lastSql, QVariantList{boundText(rq.companyCode)} + yearParams + QVariantList{boundText(properties[j].code)});
        // Records of different properties meet by position, not by code: record r of each query
        // lands in row r, which makes the order by id essential.
        for (int r = 0; r < records.rowCount(); ++r) {
            if (r >= out.rows.size())
                out.rows << GridLine{{}, {}, QStringList(out.columnCount - 1)};
            // Names and codes are taken from the first property's records alone.
            if (j == 0) {
                out.rows[r].name = records.asString(r, 0);
                out.rows[r].code = records.asString(r, periods + 1);
            }
            // A property not kept in money ignores the chosen unit and is multiplied by a fixed
            // 10000: a stored 0.5 shows as 5000.00 in the default format.
            const long double factor = properties[j].monetary ? rq.moneyFactor : 10000.0L;
            for (int p = 0; p < periods; ++p)
                out.rows[r].cells[j + count * p] =
                    records.isNull(r, p + 1) ? QString() : shownValue(records.asFloat(r, p + 1) * factor, rq.numberFormat);
        }
    }
}

} // namespace

const QList<GridTable> &gridTableCatalogue()
{
    // Built once and kept for the program's life, so pointers from findGridTable stay valid. The
    // order counts: gridTableChoices offers the leading entries.
    static const QList<GridTable> catalogue{
        {QStringLiteral("资产负债表"), QStringLiteral("db_zich"), QStringLiteral("资产负债表数据")},
        {QStringLiteral("利润表"), QStringLiteral("db_lir"), QStringLiteral("利润表")},
        {QStringLiteral("现金流量表"), QStringLiteral("db_xianj"), QStringLiteral("现金流量表")},
        {QStringLiteral("利润累计表"), QStringLiteral("db_lirc"), QStringLiteral("利润累计表")},
        {QStringLiteral("现金累计表"), QStringLiteral("db_xianjc"), QStringLiteral("现金累计表")},
        {QStringLiteral("利润预算表"), QStringLiteral("db_liry"), QStringLiteral("利润预算表")},
        {QStringLiteral("资产预算表"), QStringLiteral("db_zichy"), QStringLiteral("资产预算表数据")},
        {QStringLiteral("利润预算累计表"), QStringLiteral("db_liryc"), QStringLiteral("利润预算累计表")},
        {QStringLiteral("利润明细表"), QStringLiteral("db_lirf"), QStringLiteral("利润明细表")},
        {QStringLiteral("销售费用表"), QStringLiteral("Db_YingYeFY"), QStringLiteral("销售费用表")},
        {QStringLiteral("管理费用表"), QStringLiteral("Db_GuanLiFY"), QStringLiteral("管理费用表")},
        {QStringLiteral("财务费用表"), QStringLiteral("Db_CaiWuFY"), QStringLiteral("财务费用表")},
        {QStringLiteral("自定义项目表"), QStringLiteral("Db_common"), QStringLiteral("自定义项目表")},
        {QStringLiteral("收入明细表"), QStringLiteral("Db_shouru"), QStringLiteral("收入明细表")},
        {QStringLiteral("成本明细表"), QStringLiteral("Db_chengben"), QStringLiteral("成本明细表")},
        {QStringLiteral("特殊项目表"), QStringLiteral("variant"), QStringLiteral("特殊项目表")},
    };
    return catalogue;
}

// The caption must match exactly; otherwise the result is nullptr, which callers have to check.
const GridTable *findGridTable(const QString &caption)
{
    for (const GridTable &t : gridTableCatalogue())
        if (t.caption == caption)
            return &t;
    return nullptr;
}

QStringList gridTableChoices()
{
    QStringList out;
    for (qsizetype i = 0; i < 8; ++i)
        out << gridTableCatalogue().at(i).caption;
    return out;
}

QString gridYearsTable(const QString &caption)
{
    // The balance sheet is not listed because the fallback already names its table.
    static const QHash<QString, QString> tables{
        {QStringLiteral("现金流量表"), QStringLiteral("db_xianj")},
        {QStringLiteral("现金累计表"), QStringLiteral("db_xianjc")},
        {QStringLiteral("利润累计表"), QStringLiteral("db_lirc")},
        {QStringLiteral("利润表"), QStringLiteral("db_lir")},
        {QStringLiteral("资产预算表"), QStringLiteral("db_zichy")},
        {QStringLiteral("利润预算表"), QStringLiteral("db_liry")},
        {QStringLiteral("利润预算累计表"), QStringLiteral("db_liryc")},
    };
    return tables.value(caption, QStringLiteral("db_zich"));
}

QStringList LoadGridYears(const QString &caption, const QString &companyCode)
{
    // The table name comes from the fixed map above, so the caption itself never enters the SQL
    // text.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select distinct fd_date from ") + gridYearsTable(caption)
                         // Oldest first on every engine: a server gathering them by hash gives any order.
                         + QStringLiteral(" where fd_comcode=? and fd_flag='1' order by fd_date"),
                     {boundText(companyCode)});
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r)
        years << rows.asString(r, 0);
    return years;
}

// For fd_year and fd_month1 this gives "fd_name,fd_year,fd_month1". The leading name is why the
// fillers read period p from field p + 1.
QString GridColumnChoice::columnsText() const
{
    if (captions.isEmpty())
        return {};
    QString text = QStringLiteral("fd_name");
    for (const QString &c : columns)
        text += u',' + c;
    return text;
}

GridColumnChoice gridColumnChoice(const QSet<int> &checkedBoxes)
{
    GridColumnChoice out;
    // Walks the table rather than the set, since a QSet has no order; a number without a box is
    // ignored.
    for (const GridBox &b : kGridBoxes) {
        if (!checkedBoxes.contains(b.box))
            continue;
        out.columns << QString::fromLatin1(b.column);
        out.captions << QString::fromUtf8(b.caption);
    }
    return out;
}

QString selectedYearsText(const QStringList &checkedYears)
{
    QString text;
    for (const QString &y : checkedYears)
        text += y + QStringLiteral("年,");
    // Drops the final comma; on an empty text it does nothing.
    text.chop(1);
    return text;
}

QList<GridProperty> LoadGridProperties(const QString &table, const QString &companyCode)
{
    const QString list = detailItemListOf(table);
    if (list.isEmpty())
        return {};
    // Only the column is lowered, so the list name bound here has to be in lower case to match.
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select PropertyName,PropertyCode,huobi from property where lower(owertable)=? and "
                       "comcode=? and flag='1'"),
        {list, boundText(companyCode)});
    QList<GridProperty> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << GridProperty{rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2).trimmed() == u"1"};
    return out;
}

GridContent BuildStatementGrid(const GridRequest &request)
{
    GridContent out;
    // Must come before any query, as the name goes into the SQL text unbound.
    const QString table = checkedStatementTable(request.table);
    const QString lower = table.toLower();
    if (lower == u"db_xianj" || lower == u"db_xianjc")
        out.nameColumnWidth = 230;
    // With no period chosen, the name column's width is still set but headers and rows stay empty.
    if (request.columns.captions.isEmpty())
        return out;
    GridRequest rq = request;
    if (rq.numberFormat.isEmpty())
        rq.numberFormat = QStringLiteral("%18.2f");
    if (isPropertyDetailTable(table))
        fillDetailTable(rq, table, out);
    else
        fillOrdinaryTable(rq, table, out);
    return out;
}

// A Chinese character takes two bytes: "资产负债表" gives 6 * 10 + 10 = 70, kept for the name column
// and raised to 120 for others.
int gridColumnWidthFor(const QString &text, bool nameColumn)
{
    const int width = 6 * int(platform::toCp936(text).size()) + 10;
    return nameColumn ? std::min(width, 300) : std::clamp(width, 120, 400);
}

std::unique_ptr<office::XlsxWorkbook> BuildGridExport(const QString &caption, const QString &moneyUnitLabel,
                                                      const QList<QStringList> &cells, const QDate &today)
{
    // Row 0 is the header, so fewer than two rows means there is nothing to export.
    if (cells.size() < 2)
        return nullptr;
    auto book = std::make_unique<office::XlsxWorkbook>();
    book->setTitle(QStringLiteral("Zelmont－Ardentis－数据输出"));
    office::XlsxSheet &sheet = book->addSheet(QStringLiteral("Sheet1"));
    sheet.setText(2, 2, caption);
    sheet.setDate(3, 4, today);
    // Written before the grid, whose fourth header cell lands on the same D4 and replaces it when
    // not empty.
    sheet.setText(4, 4, moneyUnitLabel);
    int columns = 0;
    for (int r = 0; r < cells.size(); ++r) {
        // Rows may differ in length; the longest decides how many columns get a width.
        columns = std::max(columns, int(cells[r].size()));
        for (int c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].isEmpty())
                sheet.setEnteredText(r + 4, c + 1, cells[r][c]);
    }
    sheet.setColumnWidth(1, 30);
    // With a single column the range would run from 2 back to 1.
    if (columns >= 2)
        sheet.setColumnWidth(2, columns, 12);
    return book;
}

} // namespace statements
