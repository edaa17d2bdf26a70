/*
 * Finds a list table by name, decides how new items of it are marked, and copies its template
 * items to a company. An unknown name is index -1, which NewItemMark takes as unticked and
 * CopyDetailTemplate refuses with an exception.
 */
#include "shell/detail_tables.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/data_module.h"

#include <stdexcept>

int DetailListTableIndex(const QString &ListTable)
{
    for (int i = 0; i < DetailTableCount; ++i)
        if (DetailListTables[i].compare(ListTable, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TicksItemsWhenMade(int Table)
{
    return Table == AdministrativeExpenseTable || Table == SellingExpenseTable || Table == FinancialExpenseTable
        || Table == CustomItemTable || Table == RevenueDetailTable;
}

QVariant NewItemMark(const QString &ListTable)
{
    // "DB_GUANLIFY_LIST" is found at index 1 and gives "a"; "db_lirf_list" is index 0 and gives a
    // null string value.
    return TicksItemsWhenMade(DetailListTableIndex(ListTable)) ? QVariant(QStringLiteral("a"))
                                                                : QVariant(QMetaType::fromType<QString>());
}

int CopyDetailTemplate(const QString &ListTable, const QString &Company, bool WithProfitTotal)
{
    const int index = DetailListTableIndex(ListTable);
    if (index < 0)
        throw std::invalid_argument("not a detail list table");
    // The name from the fixed list, never the caller's text.
    const QString table = DetailListTables[index];

    appserver::Transaction tx(appserver::AppServer::database());
    Tdm::ExecSQL(QStringLiteral("delete from ") + table + QStringLiteral(" where fd_selfid = 0 and fd_comcode = ?"),
                 {Company});
    // Asked after the delete, so the rows just removed do not count. One code shared with the
    // template is enough: a company holding only part of the tree gets nothing added.
    const dataset::DataSet held =
        Tdm::OpenSQL(QStringLiteral("select fd_code from ") + table + QStringLiteral(" where fd_comcode = 'System' and fd_code in (select fd_code from ")
                         + table + QStringLiteral(" where fd_comcode = ?)"),
                     {Company});
    if (held.rowCount() > 0) {
        // The early way out commits too, because the delete above has to last even when nothing is
        // copied.
        tx.commit();
        return 0;
    }
    QString sql = QStringLiteral("select Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type from ") + table
                  + QStringLiteral(" where fd_comcode = 'System'");
    QVariantList params;
    if (!WithProfitTotal) {
        // In SQL a NULL code compared with <> is not true, so without the null test the template
        // rows that have no code would be left out as well.
        sql += QStringLiteral(" and (fd_code is null or fd_code <> ?)");
        params << ProfitTotalCode;
    }
    const dataset::DataSet rows = Tdm::OpenSQL(sql + QStringLiteral(" order by id"), params);
    const QVariant mark = NewItemMark(table);
    for (int r = 0; r < rows.rowCount(); ++r)
        Tdm::ExecSQL(QStringLiteral("insert into ") + table
                         + QStringLiteral(" (Fd_selfID, Fd_ParaentID, Fd_Code, Fd_name, Fd_Type, fd_comcode, Fd_checked) "
                                          "values (?, ?, ?, ?, ?, ?, ?)"),
                     {rows.value(r, 0), rows.value(r, 1), rows.value(r, 2), rows.value(r, 3), rows.value(r, 4), Company, mark});
    tx.commit();
    return rows.rowCount();
}
