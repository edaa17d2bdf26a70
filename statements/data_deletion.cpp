/*
 * Removes a company's statement data, by table and year or by item name, and builds the texts the
 * user sees around it. The two deletions take the same path: permission check, checks of the
 * request, a StatementWrite, the SQL, a log entry and the commit. Table and column names are
 * joined into the SQL because they can't be bound, so each goes through a lookup first; values are
 * passed as parameters. The question and missing-choice texts only read the request and change
 * nothing.
 */
#include "data_deletion.h"

#include "line_items.h"
#include "periods.h"
#include "statement_write.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/data_module.h"

namespace statements {

namespace {

// Only the tables the deletion form lists.
QString checkedDeletionTable(const QString &name)
{
    // The match ignores case and outer spaces, but the list's own spelling is passed on, so the
    // caller's text does not reach the SQL.
    for (const NamedTable &t : mainStatementTables())
        if (t.table.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return checkedStatementTable(t.table);
    throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("unknown table ") + name);
}

} // namespace

QStringList LoadDeletionYears(const QString &table, const QString &companyCode)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select distinct fd_date from ") + checkedDeletionTable(table)
                         + QStringLiteral(" where fd_comcode=? order by fd_date"),
                     {boundText(companyCode)});
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r)
        years << rows.asString(r, 0);
    return years;
}

QString deletionDoneText()
{
    return QStringLiteral("数据删除完成！");
}

QString deletionRefusedText()
{
    return QStringLiteral("您不能删除别人的数据。");
}

// Only the first gap is reported, in the order table, year, period. Ask this before
// DeleteStatementData, which checks tables and years only: with neither a period nor the whole
// year it runs no delete or update, yet logs and returns Deleted.
QString deletionMissingChoiceText(const DeletionRequest &request)
{
    if (request.tables.isEmpty())
        return QStringLiteral("请选择要删除的表类型。");
    if (request.years.isEmpty())
        return QStringLiteral("请选择要删除的年份。");
    if (!request.wholeYear && request.periodBoxes.isEmpty())
        return QStringLiteral("请选择要删除的月份、季度或全年。");
    return {};
}

QString deletionQuestion(const DeletionRequest &request, const QStringList &tableCaptions)
{
    const QString separator = QStringLiteral("、");
    QStringList years;
    for (const QString &y : request.years)
        years << y.left(4) + u'年';
    const QString where = request.companyName + QStringLiteral("的") + tableCaptions.join(separator)
                          + QStringLiteral("中") + years.join(separator);
    // Ticked periods are not named here, since their rows go with the year.
    if (request.wholeYear)
        return QStringLiteral("确定要删除") + where + QStringLiteral("的全部数据吗？\n删除后不能恢复。");
    QStringList periods;
    for (int box : request.periodBoxes)
        periods << periodBoxCaption(box);
    return QStringLiteral("确定要将") + where + QStringLiteral("的") + periods.join(separator)
           + QStringLiteral("数据清为0吗？\n清除后不能恢复。");
}

DeletionOutcome DeleteStatementData(const DeletionRequest &request, const FuserInf &user)
{
    // Comes first, so a user without the right is refused even when nothing is ticked.
    if (!MayChangeCompanyData(request.companyCreator, user))
        throw StatementError(deletionRefusedText());
    if (request.tables.isEmpty() || request.years.isEmpty())
        return DeletionOutcome::NothingChecked;

    // All tables and boxes are resolved before the write is opened, so one bad choice stops the
    // run with no row touched.
    QStringList tables;
    for (const QString &t : request.tables)
        tables << checkedDeletionTable(t);
    QStringList columns;
    for (int box : request.periodBoxes) {
        const QString c = periodColumnOfBox(box);
        // An empty name would give the broken statement "set =0".
        if (c.isEmpty())
            throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("period box %1").arg(box));
        columns << c;
    }
    const QString company = boundText(request.companyCode);

    appserver::Database &db = appserver::AppServer::database();
    StatementWrite write(db, {request.companyId, request.companyCode, request.companyName}, tables);
    for (const QString &table : std::as_const(tables)) {
        for (const QString &y : request.years) {
            const QString year = y.left(4);
            if (request.wholeYear) {
                db.execute(QStringLiteral("delete from ") + table + QStringLiteral(" where fd_comcode=? and fd_date=?"),
                           {company, year});
                // There is no year in this condition: deleting a single year drops the table's
                // matching for the whole company.
                db.execute(QStringLiteral("delete from db_peibiao where fd_biao=? and fd_code=?"), {table, company});
            }
            // One update per column: 2 tables, 2 years and 3 boxes make 12. After a whole-year
            // delete these find no rows.
            for (const QString &c : std::as_const(columns))
                db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + c
                               + QStringLiteral("=0 where fd_comcode=? and fd_date=?"),
                           {company, year});
            write.wrote(table, year);
        }
    }
    // Logged before the commit, so that the entry and the deletion stand or fall together.
    Tdm::WriteLog(QStringLiteral("删除") + request.companyName + QStringLiteral("数据"), QStringLiteral("3"));
    write.commit();
    return DeletionOutcome::Deleted;
}

QString rowDeletionQuestion(const QString &name)
{
    return QStringLiteral("确定要删除＜   ") + name + QStringLiteral("   ＞吗？\r\r它的删除可能影响后面的分析");
}

bool DeleteItemRows(const ItemRowsDeletion &request, const FuserInf &user)
{
    if (!MayChangeCompanyData(request.companyCreator, user))
        throw StatementError(deletionRefusedText());
    // Compared as the imports read a line's name: a mark U+FEFF/U+FFFE stored or given in front of it
    // is no part of it.
    const QString n = ReadLineName(request.name);
    if (n.isEmpty())
        return false;
    // Not limited to the deletion form's list, unlike checkedDeletionTable.
    const QString table = checkedStatementTable(request.table);
    appserver::Database &db = appserver::AppServer::database();
    StatementWrite write(db, {request.companyId, request.companyCode, request.companyName}, {table});
    const dataset::DataSet rows =
        db.query(QStringLiteral("select id, fd_name, fd_date from ") + table + QStringLiteral(" where fd_comcode=? order by id"),
                 {boundText(request.companyCode)});
    QVariantList ids;
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Names are compared here rather than in the query, because the stored name has to pass
        // through StoredLineName first.
        if (StoredLineName(rows.asString(r, 1)) != n)
            continue;
        ids << rows.asInteger(r, 0);
        // Each year is kept once: rows of 2021, 2021 and 2022 give three ids but two years.
        if (!years.contains(rows.asString(r, 2)))
            years << rows.asString(r, 2);
    }
    // The derived rows of the years that lose the item follow it.
    for (const QString &year : std::as_const(years))
        write.wrote(table, year);
    // Batches keep the number of bound parameters per statement small: 1200 ids go as 500, 500 and
    // 200, mid() cutting the last one short. Without ids the loop does not run.
    for (qsizetype i = 0; i < ids.size(); i += 500) {
        const QVariantList some = ids.mid(i, 500);
        db.execute(QStringLiteral("delete from ") + table + QStringLiteral(" where id in (")
                       + QStringList(some.size(), QStringLiteral("?")).join(u',') + u')',
                   some);
    }
    Tdm::WriteLog(QStringLiteral("删除") + request.companyName + QStringLiteral("数据"), QStringLiteral("3"));
    write.commit();
    // True means the name was not blank; it is also returned when no row matched.
    return true;
}

} // namespace statements
