/*
 * Reads and writes two small sets of settings through Tdm. The note functions turn rows into a
 * list and back, matching by name. The cost functions rest on one fixed item table whose index is
 * shared by the Gcost and Bcost arrays, so loading first turns a row's item code into that index.
 * Saving goes the other way and parses each text to a number before it reaches the database.
 */
#include "output/report_notes_cost.h"

#include "shell/data_module.h"
#include "analysis/delphi_format.h"

QList<TReportNote> LoadReportNotes()
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select ZbName, ZbXuanZ from DB_beizhu"));
    QList<TReportNote> notes;
    for (int r = 0; r < rows.rowCount(); ++r)
        notes << TReportNote{rows.asString(r, 0), rows.asString(r, 1) == u"A"};
    return notes;
}

void SaveReportNotes(const QList<TReportNote> &Notes)
{
    // The name is the key: a name found in no row changes nothing, and of two notes with the same
    // name the later one decides.
    for (const TReportNote &note : Notes)
        Tdm::ExecSQL(QStringLiteral("update DB_beizhu set ZbXuanZ = ? where ZbName = ?"),
                     {note.Chosen ? QStringLiteral("A") : QStringLiteral("B"), note.Name});
}

const std::array<QString, 2> &CostShareColumns()
{
    // Index 0 is the fixed share and 1 the variable one; SaveCostShares picks the column for its
    // error texts by these positions.
    static const std::array<QString, 2> columns{QStringLiteral("固定成本比例(%)"), QStringLiteral("变动成本比例(%)")};
    return columns;
}

const std::array<TCostItem, kCostItemCount> &CostItems()
{
    static const std::array<TCostItem, kCostItemCount> items{{
        {QStringLiteral("401504"), QStringLiteral("营业成本"), QStringLiteral("0"), QStringLiteral("100")},
        {QStringLiteral("401505"), QStringLiteral("营业税金及附加"), QStringLiteral("0"), QStringLiteral("100")},
        {QStringLiteral("414502"), QStringLiteral("管理费用"), QStringLiteral("100"), QStringLiteral("0")},
        {QStringLiteral("414593"), QStringLiteral("财务费用"), QStringLiteral("100"), QStringLiteral("0")},
        {QStringLiteral("414506"), QStringLiteral("销售费用"), QStringLiteral("100"), QStringLiteral("0")},
    }};
    return items;
}

namespace {

int costItemIndex(const QString &ItemCode)
{
    for (int i = 0; i < kCostItemCount; ++i)
        if (CostItems()[size_t(i)].ItemCode == ItemCode)
            return i;
    return -1;
}

bool hasCostRows(const QString &CorpCode)
{
    return Tdm::OpenSQL(QStringLiteral("select count(*) from Db_Cost where CorpID = ?"), {CorpCode}).asInteger(0, 0) > 0;
}

// A share as typed; one that is no number is named by its item and column, as the grid heads them.
double shareOf(const QString &Text, const TCostItem &Item, const QString &Column)
{
    long double value = 0;
    if (TryStrToFloatDelphi(Text, value))
        return double(value);
    const QString where = Item.ItemName + QStringLiteral("的") + Column;
    const QString told = Text.trimmed().isEmpty()
                             ? QString(where + QStringLiteral("没有填写数值！"))
                             : QString(where + QStringLiteral("“") + Text.trimmed() + QStringLiteral("”不是有效的数值！"));
    throw EConvertError(told.toStdString());
}

} // namespace

TCostShares LoadCostShares(const QString &CorpCode)
{
    TCostShares shares;
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select itemcode, gcost, bcost from Db_Cost where CorpID = ? order by id"), {CorpCode});
    shares.Stored = rows.rowCount() > 0;
    if (!shares.Stored) {
        for (int i = 0; i < kCostItemCount; ++i) {
            shares.Gcost[size_t(i)] = CostItems()[size_t(i)].DefaultGcost;
            shares.Bcost[size_t(i)] = CostItems()[size_t(i)].DefaultBcost;
        }
        return shares;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Blanks around a stored code are cut before matching, and a code outside the table is
        // skipped. When an item has several rows, the one with the highest id wins, as it is read
        // last.
        const int i = costItemIndex(rows.asString(r, 0).trimmed());
        if (i < 0)
            continue;
        shares.Gcost[size_t(i)] = rows.asString(r, 1);
        shares.Bcost[size_t(i)] = rows.asString(r, 2);
    }
    return shares;
}

void SaveCostShares(const QString &CorpCode, const TCostShares &Shares)
{
    // Asked once, before the loop: after the first insert the company has a row, so asking again
    // per item would turn the other four inserts into updates that match nothing.
    const bool update = hasCostRows(CorpCode);
    for (int i = 0; i < kCostItemCount; ++i) {
        const TCostItem &item = CostItems()[size_t(i)];
        // Both texts are parsed before the item is written, the variable share first, so that one
        // is named when both are bad.
        const double b = shareOf(Shares.Bcost[size_t(i)], item, CostShareColumns()[1]);
        const double g = shareOf(Shares.Gcost[size_t(i)], item, CostShareColumns()[0]);
        if (update)
            Tdm::ExecSQL(QStringLiteral("update Db_Cost set bcost = ?, gcost = ? where CorpID = ? and itemcode = ?"),
                         {b, g, CorpCode, item.ItemCode});
        else
            Tdm::ExecSQL(QStringLiteral("insert into Db_Cost (bcost, gcost, itemname, itemcode, CorpID) values (?, ?, ?, ?, ?)"),
                         {b, g, item.ItemName, item.ItemCode, CorpCode});
    }
}
