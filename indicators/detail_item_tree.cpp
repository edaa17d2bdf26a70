/*
 * Reads, rewrites and deletes a company's item rows in one detail table. WriteDetailTree and
 * StoreDetailOrder take the same path: read the old rows, delete them, then insert rows in the
 * wanted order, because ReadDetailItems sorts by the id column and a fresh insert is what gives a
 * row its place. What must survive, such as the Fd_checked marks, therefore has to be read before
 * the delete. The two protection tests only answer the caller; the delete functions do not consult
 * them.
 */
#include "indicators/detail_item_tree.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

namespace {

// A table name cannot be bound as a parameter and is joined into the SQL text, so the index is
// checked before a statement is built from it.
const QString &treeTableOf(int Table)
{
    if (Table < 0 || Table >= DetailTableCount)
        throw std::invalid_argument("no such detail table");
    return DetailListTables[Table];
}

void deleteCompanyRows(const QString &ListTable, const QString &Company)
{
    Tdm::ExecSQL(QStringLiteral("delete from ") + ListTable + QStringLiteral(" where fd_comcode = ?"), {Company});
}

void insertRow(const QString &ListTable, const QString &Company, const TDetailItemRow &Row)
{
    // An unset mark is bound as a typed null, so the column receives NULL and not an empty string.
    Tdm::ExecSQL(QStringLiteral("insert into ") + ListTable
                     + QStringLiteral(" (Fd_selfID, Fd_ParaentID, Fd_Code, Fd_name, Fd_Type, fd_comcode, Fd_checked) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                 {Row.SelfId, Row.ParentId, Row.Code, Row.Name, Row.Type, Company,
                  Row.Checked.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Row.Checked)});
}

} // namespace

QList<TDetailItemRow> ReadDetailItems(int Table, const QString &Company)
{
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, Fd_checked from ")
                                                + treeTableOf(Table) + QStringLiteral(" where fd_comcode = ? order by id"),
                                            {Company});
    QList<TDetailItemRow> rows;
    rows.reserve(d.rowCount());
    for (int r = 0; r < d.rowCount(); ++r) {
        TDetailItemRow row;
        row.SelfId = int(d.asInteger(r, 0));
        row.ParentId = int(d.asInteger(r, 1));
        row.Code = d.asString(r, 2);
        row.Name = d.asString(r, 3);
        row.Type = d.asString(r, 4);
        // A NULL mark leaves Checked a null string, which insertRow turns back into NULL, so a
        // rewrite does not change it.
        if (!d.isNull(r, 5))
            row.Checked = d.asString(r, 5);
        rows << row;
    }
    return rows;
}

void WriteDetailTree(int Table, const QString &Company, const QList<TDetailItemNode> &Nodes)
{
    const QString &table = treeTableOf(Table);
    appserver::Transaction tx(appserver::AppServer::database());
    // Holds the mark of the first row of each id. A row whose mark is NULL is entered as well, so
    // its node later finds that null value and does not fall back to the mark of a new item.
    QHash<int, QString> marks;
    for (const TDetailItemRow &row : ReadDetailItems(Table, Company))
        if (!marks.contains(row.SelfId))
            marks.insert(row.SelfId, row.Checked);
    // A node without a row is an item made here: it gets a new item's mark.
    const QString made = NewItemMark(table).toString();
    // Must come after the marks are read. The delete and the inserts are committed together, so a
    // half-written tree is not stored.
    deleteCompanyRows(table, Company);
    for (const TDetailItemNode &node : Nodes)
        insertRow(table, Company,
                  TDetailItemRow{node.Id, node.ParentId, node.Key, node.Caption, DetailTableCaptions[Table],
                                 marks.value(node.Id, made)});
    tx.commit();
}

void StoreDetailOrder(int Table, const QString &Company, const QList<int> &IdsInOrder)
{
    const QString &table = treeTableOf(Table);
    appserver::Transaction tx(appserver::AppServer::database());
    const QList<TDetailItemRow> rows = ReadDetailItems(Table, Company);
    // Filled from the back so that an earlier row overwrites a later one: with ids 5, 7, 5 in rows
    // 0, 1, 2, id 5 ends at row 0.
    QHash<int, qsizetype> rowOfId;
    for (qsizetype i = rows.size() - 1; i >= 0; --i)   // the first row of an id wins
        rowOfId.insert(rows[i].SelfId, i);
    deleteCompanyRows(table, Company);
    QSet<int> written;
    for (int id : IdsInOrder) {
        // An id without a row is skipped and a repeated id is stored once: with rows for 5 and 7,
        // the order 7, 5, 7, 9 writes 7 and then 5.
        const auto it = rowOfId.constFind(id);
        if (it == rowOfId.constEnd() || written.contains(id))
            continue;
        written.insert(id);
        TDetailItemRow row = rows[*it];
        row.Type = DetailTableCaptions[Table];
        insertRow(table, Company, row);
    }
    tx.commit();
}

int DeleteDetailSubtree(int Table, const QString &Company, int Id)
{
    const QString &table = treeTableOf(Table);
    appserver::Transaction tx(appserver::AppServer::database());
    const dataset::DataSet own = Tdm::OpenSQL(QStringLiteral("select Fd_selfID from ") + table
                                                  + QStringLiteral(" where Fd_selfID = ? and fd_comcode = ?"),
                                              {Id, Company});
    // The walk below starts from Id whether or not it has a row. Without this test, rows still
    // naming a missing item as their parent would be deleted.
    if (own.rowCount() == 0) {
        tx.commit();
        return 0;
    }
    // Breadth first from the item; an id met again (a cycle of parents) is not followed twice.
    QList<int> ids{Id};
    QSet<int> seen{Id};
    // The list grows while it is walked, so the size is read anew each round and an index is used,
    // which stays valid when the list reallocates. If 3 has the children 4 and 6, and 4 has the
    // child 8, ids becomes 3, 4, 6, 8.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const dataset::DataSet children = Tdm::OpenSQL(QStringLiteral("select Fd_selfID from ") + table
                                                           + QStringLiteral(" where fd_ParaentID = ? and fd_comcode = ? order by id"),
                                                       {ids[i], Company});
        for (int r = 0; r < children.rowCount(); ++r) {
            const int child = int(children.asInteger(r, 0));
            if (!seen.contains(child)) {
                seen.insert(child);
                ids << child;
            }
        }
    }
    int deleted = 0;
    // Going backwards deletes 8, 6, 4, 3 in that example. The count adds up rows, not ids, so an
    // id stored twice counts twice.
    for (qsizetype i = ids.size() - 1; i >= 0; --i)
        deleted += appserver::AppServer::database().execute(QStringLiteral("delete from ") + table
                                                                 + QStringLiteral(" where Fd_selfID = ? and fd_comcode = ?"),
                                                             {ids[i], Company});
    tx.commit();
    return deleted;
}

void DeleteAllDetailItems(int Table, const QString &Company)
{
    // The null test is needed because "not in" is not true for a NULL code, and such rows would
    // stay. This list is separate from the one in IsDeleteProtected: it also keeps '430100' and
    // looks at no names.
    Tdm::ExecSQL(QStringLiteral("delete from ") + treeTableOf(Table)
                     + QStringLiteral(" where fd_comcode = ? and (fd_code is null or fd_code not in "
                                      "('414502', '414506', '430100', '414593', '450000', '402501'))"),
                 {Company});
}

bool IsDeleteProtected(const QString &Key, const QString &Caption)
{
    static const QStringList codes{QStringLiteral("414506"), QStringLiteral("414502"), QStringLiteral("414593"),
                                   QStringLiteral("450000"), QStringLiteral("402501")};
    static const QStringList names{QStringLiteral("管理费用"), QStringLiteral("销售费用"), QStringLiteral("财务费用合计"),
                                   QStringLiteral("利息支出合计"), QStringLiteral("自定义费用合计")};
    // Either match is enough, so an item with one of these captions is protected under any code.
    // The caption must match in full.
    return codes.contains(Key) || names.contains(Caption);
}

// Narrower than the delete test: "402501" may be renamed though not deleted, and captions play no
// part.
bool IsRenameProtected(const QString &Key)
{
    static const QStringList codes{QStringLiteral("414506"), QStringLiteral("414502"), QStringLiteral("414593"),
                                   QStringLiteral("450000")};
    return codes.contains(Key);
}
