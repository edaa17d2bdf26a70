/*
 * Stores and reads back user-defined charts and tables, and lists, deletes and expands saved
 * entries of four kinds. A save checks the name, opens a transaction, locks the tables, takes the
 * next codes, writes the definition row and its item rows under one itemid, and commits last.
 * Chart and table items share db_itemdefine and are told apart by type. A listed entry carries the
 * key by which DeleteSavedEntry and SavedEntryNodes find its rows. Listing filters by user, while
 * reading by key does not look at the user.
 */
#include "indicators/user_defined_store.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "shell/data_module.h"

#include <QHash>

namespace {

// The next code after the largest one of a column: "%.6d" of it plus 1, or First for an empty table.
QString nextSavedCode(const QString &Largest, int First)
{
    // A maximum of "000041" gives "000042". An empty table has no maximum, so the conversion fails
    // and First is used: 1 becomes "000001". The width of 6 is a minimum, so 999999 is followed by
    // a seven-digit code. Equal width also lets codes sort as text in the order of their numbers.
    bool ok = false;
    const qlonglong n = Largest.trimmed().toLongLong(&ok);
    return QStringLiteral("%1").arg(ok ? n + 1 : First, 6, 10, QLatin1Char('0'));
}

void insertDefinitionItems(const QString &ItemId, const QString &Type, const QList<TDesignerItem> &Items, int UserId)
{
    // Rows are written in list order, which SavedDefinitionItems relies on when it sorts by ID.
    // Type has to match the owner, because charts and tables count their itemids separately.
    for (const TDesignerItem &item : Items)
        Tdm::ExecSQL(QStringLiteral("insert into db_itemdefine (itemid, itemname, itemcode, itemtable, type, userid) "
                                    "values (?, ?, ?, ?, ?, ?)"),
                     {ItemId, item.Text, item.ItemKey, item.TableKey, Type, QString::number(UserId)});
}

QString savedTableOf(TSavedKind Kind)
{
    // A table name cannot be bound as a query parameter, so the callers join it into the SQL text;
    // it comes from this fixed set and not from input.
    switch (Kind) {
    case TSavedKind::Table: return QStringLiteral("db_tabledefine");
    case TSavedKind::Chart: return QStringLiteral("db_chartdefine");
    case TSavedKind::Text: return QStringLiteral("db_contentdefine");
    case TSavedKind::Report: return QStringLiteral("db_itemdefine2");
    }
    return {};
}

} // namespace

TSavedCodes SaveChartDefinition(const QString &Name, const QString &ChartType, const QString &Bottom,
                                const QList<TDesignerItem> &Items, int UserId)
{
    // Checked before the transaction starts, so a refused name leaves neither a lock nor a row
    // behind.
    const QString name = appserver::StorableName(Name, QStringLiteral("db_chartdefine"), QStringLiteral("chartname"),
                                                 QStringLiteral("图的名称"));
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // The locks come before the maximum is read; otherwise two saves could read the same largest
    // code and both store its successor. db_itemdefine is included because the item rows are
    // written in the same transaction.
    db.lockTables({QStringLiteral("db_chartdefine"), QStringLiteral("db_itemdefine")});
    const dataset::DataSet largest = Tdm::OpenSQL(QStringLiteral("select max(Chartcode), max(itemid) from db_chartdefine"));
    // Code and itemid each continue from the maximum of their own column, so they need not be
    // equal. In an empty table both become "000001".
    const TSavedCodes codes{nextSavedCode(largest.asString(0, 0), 1), nextSavedCode(largest.asString(0, 1), 1)};
    // The name is stored in both chartname and title; the lists and SavedChart read title.
    Tdm::ExecSQL(QStringLiteral("insert into db_chartdefine (Chartcode, chartname, title, itemid, charttype, bottom, userid) "
                                "values (?, ?, ?, ?, ?, ?, ?)"),
                 {codes.Code, name, name, codes.ItemId, ChartType, Bottom, QString::number(UserId)});
    insertDefinitionItems(codes.ItemId, QStringLiteral("0"), Items, UserId);
    tx.commit();
    return codes;
}

TSavedCodes SaveTableDefinition(const QString &Name, const QString &ColumnType, const QList<TDesignerItem> &Items,
                                int UserId)
{
    const QString name = appserver::StorableName(Name, QStringLiteral("db_tabledefine"), QStringLiteral("tablename"),
                                                 QStringLiteral("表的名称"));
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    db.lockTables({QStringLiteral("db_tabledefine"), QStringLiteral("db_itemdefine")});
    const dataset::DataSet largest = Tdm::OpenSQL(QStringLiteral("select max(tablecode), max(itemid) from db_tabledefine"));
    // Starting at 100001 gives the first tables a leading 1, the character that marks a table in
    // the key of a composer node; the padded chart codes start with 0.
    const TSavedCodes codes{nextSavedCode(largest.asString(0, 0), 100001), nextSavedCode(largest.asString(0, 1), 100001)};
    Tdm::ExecSQL(QStringLiteral("insert into db_tabledefine (tablecode, tablename, title, itemid, Columntype, userid) "
                                "values (?, ?, ?, ?, ?, ?)"),
                 {codes.Code, name, name, codes.ItemId, ColumnType, QString::number(UserId)});
    insertDefinitionItems(codes.ItemId, QStringLiteral("1"), Items, UserId);
    tx.commit();
    return codes;
}

QList<TDesignerItem> SavedDefinitionItems(const QString &ItemId, const QString &Type)
{
    // The insert leaves ID to the database. The type condition keeps out items of the other kind
    // that carry the same itemid.
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select itemname, itemcode, itemtable from db_itemdefine "
                                                           "where itemid = ? and type = ? order by ID"),
                                            {ItemId, Type});
    QList<TDesignerItem> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TDesignerItem{d.asString(r, 0), d.asString(r, 1), d.asString(r, 2)};
    return out;
}

TChartDefinition SavedChart(const QString &ItemId)
{
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select Chartcode, title, itemid, charttype, bottom from db_chartdefine "
                                                           "where itemid = ?"),
                                            {ItemId});
    // The caller recognises a missing chart by the empty ItemId of this default value.
    if (d.rowCount() == 0)
        return {};
    return {d.asString(0, 0), d.asString(0, 1), d.asString(0, 2), d.asString(0, 3), d.asString(0, 4)};
}

TTableDefinition SavedTable(const QString &ItemId)
{
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select tablecode, title, itemid, Columntype from db_tabledefine "
                                                           "where itemid = ?"),
                                            {ItemId});
    if (d.rowCount() == 0)
        return {};
    return {d.asString(0, 0), d.asString(0, 1), d.asString(0, 2), d.asString(0, 3)};
}

QList<TSavedEntry> ListSavedEntries(TSavedKind Kind, int UserId)
{
    const QString user = QString::number(UserId);
    QList<TSavedEntry> out;
    // Texts take a path of their own because db_contentdefine holds just the code; the name is
    // looked up in db_ZiDingYiZT, with one query per code.
    if (Kind == TSavedKind::Text) {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select contentcode from db_contentdefine "
                                                               "where (userid = ? or userid = '0') order by id desc"),
                                                {user});
        for (int r = 0; r < d.rowCount(); ++r) {
            const QString code = d.asString(r, 0);
            const dataset::DataSet name = Tdm::OpenSQL(QStringLiteral("select Fd_modleName from db_ZiDingYiZT "
                                                                      "where fd_code = ? and (userid = ? or userid = '0')"),
                                                       {code, user});
            // A code without a name row visible to this user is left out of the list.
            if (name.rowCount() > 0)
                out << TSavedEntry{name.asString(0, 0), code};
        }
        return out;
    }
    const QString nameColumn = Kind == TSavedKind::Report ? QStringLiteral("itemtitle") : QStringLiteral("title");
    // distinct matters for templates, which have a row per node and would otherwise be listed once
    // for each. Table and column names are joined into the text, while the user is bound as a
    // parameter.
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select distinct itemid, ") + nameColumn + QStringLiteral(" from ")
                                                + savedTableOf(Kind)
                                                + QStringLiteral(" where (userid = ? or userid = '0') order by ")
                                                + nameColumn + QStringLiteral(", itemid"),
                                            {user});
    for (int r = 0; r < d.rowCount(); ++r)
        out << TSavedEntry{d.asString(r, 1), d.asString(r, 0)};
    return out;
}

bool DeleteSavedEntry(TSavedKind Kind, const QString &Key, int UserId)
{
    const QString user = QString::number(UserId);
    const QString table = savedTableOf(Kind);
    const QString keyColumn = Kind == TSavedKind::Text ? QStringLiteral("contentcode") : QStringLiteral("itemid");
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // Counts rows saved under this very user. An entry that is visible only through userid "0"
    // counts 0 for another user, so he can read it but not delete it.
    const dataset::DataSet own = Tdm::OpenSQL(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ")
                                                  + keyColumn + QStringLiteral(" = ? and userid = ?"),
                                              {Key, user});
    if (own.asInteger(0, 0) == 0)
        return false;
    if (Kind == TSavedKind::Text) {
        // Only the user's own rows of the code: another user's saved choices stay.
        Tdm::ExecSQL(QStringLiteral("delete from db_contentdefine where contentcode = ? and userid = ?"), {Key, user});
    } else {
        // Each save takes a new itemid, so the itemid alone names one definition; for a template
        // this removes all of its node rows at once.
        Tdm::ExecSQL(QStringLiteral("delete from ") + table + QStringLiteral(" where itemid = ?"), {Key});
        // Templates keep their nodes in db_itemdefine2 and have no item rows. For the other two
        // the type is needed, or a chart and a table with equal itemids would lose each other's
        // items.
        if (Kind != TSavedKind::Report)
            Tdm::ExecSQL(QStringLiteral("delete from db_itemdefine where itemid = ? and type = ?"),
                         {Key, Kind == TSavedKind::Table ? QStringLiteral("1") : QStringLiteral("0")});
    }
    tx.commit();
    return true;
}

QList<TSavedNode> SavedEntryNodes(TSavedKind Kind, const QString &Key)
{
    QList<TSavedNode> out;
    switch (Kind) {
    case TSavedKind::Table: {
        const dataset::DataSet d =
            Tdm::OpenSQL(QStringLiteral("select title, itemid, tablecode from db_tabledefine where itemid = ? order by title"), {Key});
        // Key1 has the same form, itemid "&" title, as in ComposerLists, so a node looks alike
        // whichever way it was read.
        for (int r = 0; r < d.rowCount(); ++r)
            out << TSavedNode{d.asString(r, 0), d.asString(r, 1) + u'&' + d.asString(r, 0), d.asString(r, 2)};
        break;
    }
    case TSavedKind::Chart: {
        const dataset::DataSet d =
            Tdm::OpenSQL(QStringLiteral("select title, itemid, Chartcode from db_chartdefine where itemid = ? order by title"), {Key});
        for (int r = 0; r < d.rowCount(); ++r)
            out << TSavedNode{d.asString(r, 0), d.asString(r, 1) + u'&' + d.asString(r, 0), d.asString(r, 2)};
        break;
    }
    case TSavedKind::Report: {
        // Read whole, then each row hangs under the row of its ParentID; a row whose parent is
        // missing goes to the top.
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select itemname, itemtable, itemcode, SelfId, ParentID "
                                                               "from db_itemdefine2 where itemid = ? order by SelfId"),
                                                {Key});
        // Maps a SelfId to its row index, because parents are returned as indexes and SelfId
        // values may have gaps. If a SelfId occurs twice, the first row keeps it. The map is
        // filled completely before use, so a parent is found even when it stands after its child.
        QHash<qint64, int> bySelf;
        for (int r = 0; r < d.rowCount(); ++r)
            if (!bySelf.contains(d.asInteger(r, 3)))
                bySelf.insert(d.asInteger(r, 3), r);
        for (int r = 0; r < d.rowCount(); ++r) {
            const qint64 parent = d.asInteger(r, 4);
            // ParentID 0 means the top and is not looked up. Rows with SelfId 1, 2, 3 and ParentID
            // 0, 1, 1 get the parents -1, 0, 0.
            const int at = parent == 0 ? -1 : bySelf.value(parent, -1);
            // A row that names itself as parent goes to the top, so that no node is its own
            // ancestor in one step.
            out << TSavedNode{d.asString(r, 0), d.asString(r, 1), d.asString(r, 2), at == r ? -1 : at};
        }
        break;
    }
    case TSavedKind::Text: {
        const dataset::DataSet c = Tdm::OpenSQL(QStringLiteral("select contentcode, units, istable, ischart, iscontent from "
                                                               "db_contentdefine where contentcode = ? order by id desc"),
                                                {Key});
        const dataset::DataSet o = Tdm::OpenSQL(QStringLiteral("select Fd_modleName, fd_namec, type from db_ZiDingYiZT where fd_code = ?"),
                                                {Key});
        // Both the content row and the name row are needed to build the node; without either one
        // the result is an empty list.
        if (c.rowCount() == 0 || o.rowCount() == 0)
            break;
        // Only the first row of each query is used, for the content the one with the highest id.
        // The leading 2 marks the node as a text, so it gets a heading number. Key2 joins five
        // fields; with one character in each it has 9 characters, which TemplateNodeType turns
        // into 2.
        out << TSavedNode{o.asString(0, 0), u'2' + c.asString(0, 0) + u'&' + o.asString(0, 1),
                          QStringList{c.asString(0, 1), c.asString(0, 2), c.asString(0, 3), c.asString(0, 4), o.asString(0, 2)}.join(u',')};
        break;
    }
    }
    return out;
}
