#pragma once

// The eight detail tables of a company, by index: the profit breakdown, the three expense tables,
// the user-defined items, the revenue and cost details and the special items. Each has an item
// tree per company (its list table, whose rows with fd_comcode 'System' are the template every
// company receives), a value table and a key in the item catalogue db_Items.

#include <QString>
#include <QVariant>

#include <array>

inline constexpr int DetailTableCount = 8;

// Index of each table in the arrays below.
enum TDetailTable : int {
    ProfitBreakdownTable = 0,
    AdministrativeExpenseTable = 1,
    SellingExpenseTable = 2,
    FinancialExpenseTable = 3,
    CustomItemTable = 4,
    RevenueDetailTable = 5,
    CostDetailTable = 6,
    SpecialItemTable = 7,
};

inline const std::array<QString, DetailTableCount> DetailTableCaptions = {
    QStringLiteral("利润明细表"), QStringLiteral("管理费用表"),   QStringLiteral("销售费用表"), QStringLiteral("财务费用表"),
    QStringLiteral("自定义项目表"), QStringLiteral("收入明细表"), QStringLiteral("成本明细表"), QStringLiteral("特殊项目表")};

inline const std::array<QString, DetailTableCount> DetailListTables = {
    QStringLiteral("db_lirf_list"),     QStringLiteral("db_guanlify_list"), QStringLiteral("db_yingyefy_list"),
    QStringLiteral("db_CaiWufy_list"),  QStringLiteral("db_common_list"),   QStringLiteral("db_shouru_list"),
    QStringLiteral("db_chengben_list"), QStringLiteral("variantList")};

inline const std::array<QString, DetailTableCount> DetailTables = {
    QStringLiteral("db_lirf"),   QStringLiteral("db_guanlify"), QStringLiteral("db_yingyefy"), QStringLiteral("db_CaiWufy"),
    QStringLiteral("db_common"), QStringLiteral("db_shouru"),   QStringLiteral("db_chengben"), QStringLiteral("variant")};

// The table's key in db_Items.fd_ComCode. The cost details share the revenue catalogue, so that
// revenue and cost of one product keep one code. Keys are compared without regard to case.
inline const std::array<QString, DetailTableCount> DetailCatalogueKeys = {
    QStringLiteral("db_lirf"),   QStringLiteral("Db_GuanLiFY"), QStringLiteral("Db_YingYeFY"), QStringLiteral("Db_CaiWuFY"),
    QStringLiteral("Db_common"), QStringLiteral("db_shouru"),   QStringLiteral("db_shouru"),   QStringLiteral("variant")};

// The index of a list table (any case); -1 for none of the eight.
int DetailListTableIndex(const QString &ListTable);

// The tables whose items the report's detail analyses take only when ticked (Fd_checked 'a'): the
// three expense tables, the user-defined items and the revenue details. An item of theirs is
// ticked when it is made (by the item editor, from the template, in the sample), so every item is
// analysed unless the company's item-choice rules narrow the choice. The other tables' items are
// made unticked: the profit breakdown's choice is the report's, and no chapter analyses the cost
// details by their ticks.
bool TicksItemsWhenMade(int Table);
// The Fd_checked value of a newly made item of the list table (any case): "a" for those tables,
// NULL otherwise.
QVariant NewItemMark(const QString &ListTable);

// The item code of the company's total profit row, which only a company at the top of the
// company tree receives from the template.
inline const QString ProfitTotalCode = QStringLiteral("430100");

// Prepares a company's tree of one list table, as the forms that show it do when they open: the
// company's rows with Fd_selfID 0 are removed; then, when the company holds none of the template's
// codes, the template rows are copied for it in their order (ids, parents, codes, names and types
// as the template has them, the mark of a new item), the total profit row only when
// WithProfitTotal. One transaction.
// Returns the number of rows copied. ListTable must be one of DetailListTables.
int CopyDetailTemplate(const QString &ListTable, const QString &Company, bool WithProfitTotal);
