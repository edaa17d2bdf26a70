/*
 * Supplies a formula editor with its building blocks and keeps the finished indicators. Catalogue
 * rows from FormulaTables are passed to FormulaTableItems to get the items of one list, while
 * FormulaIndicators offers existing formulas for reuse. Periods are written as markers in two
 * parallel forms, one coded and one for display. StoreUserIndicator and DeleteUserIndicator change
 * db_ZiDingY, each inside a transaction.
 */
#include "indicators/formula_editor.h"

#include "analysis/delphi_format.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"

#include <stdexcept>

namespace {

// The fixed item lists a catalogue row may name.
QString checkedFlatList(const QString &ListTable)
{
    // A table name cannot be bound as an SQL parameter, so the catalogue's text is compared with
    // the 18 names built here and the built one goes into the query. DB_LIR_LIST2 returns
    // db_lir_list2; an unknown name throws before any SQL is run.
    for (const char *kind : {"zich", "lir", "xianj"})
        for (const char *format : {"list1", "list2", "list3", "list5", "list6", "gzw"}) {
            const QString name = QStringLiteral("db_%1_%2").arg(QLatin1String(kind), QLatin1String(format));
            if (name.compare(ListTable, Qt::CaseInsensitive) == 0)
                return name;
        }
    throw std::invalid_argument("not an item list: " + ListTable.toStdString());
}

} // namespace

QList<TFormulaTable> FormulaTables(const QString &Type)
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_TableName, fd_Table, fd_TableID from db_tableName "
                                                              "where Edition = '1' and type = ?"),
                                               {Type});
    QList<TFormulaTable> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << TFormulaTable{rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2)};
    return out;
}

// A detail list is kept per company and filtered by Company; the fixed lists are common to all, so
// Company plays no part there.
QList<TFormulaSource> FormulaTableItems(const TFormulaTable &Table, const QString &Company)
{
    dataset::DataSet d;
    const int detail = DetailListTableIndex(Table.ListTable);
    if (detail >= 0)
        d = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name from ") + DetailListTables[detail]
                             + QStringLiteral(" where fd_comcode = ? order by id"),
                         {Company});
    else
        d = Tdm::OpenSQL(QStringLiteral("select itemid, itemname from ") + checkedFlatList(Table.ListTable)
                         + QStringLiteral(" order by id"));
    QList<TFormulaSource> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TFormulaSource{d.asString(r, 1), d.asString(r, 0)};
    return out;
}

// User-defined indicators are the user's own plus those stored under user id 0. Each entry pairs
// the name with the formula text, not with the code, which serves for the order.
QList<TFormulaSource> FormulaIndicators(bool UserDefined, const QString &UserId)
{
    const dataset::DataSet d =
        UserDefined ? Tdm::OpenSQL(QStringLiteral("select fd_gongshi, fd_name, fd_code from db_ZiDingY "
                                                  "where (userid = ? or userid = '0') order by fd_code"),
                                   {UserId})
                    : Tdm::OpenSQL(QStringLiteral("select fd_gongshi, fd_name, fd_code from db_YunSuan order by fd_code"));
    QList<TFormulaSource> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TFormulaSource{d.asString(r, 1), d.asString(r, 0)};
    return out;
}

// Count 2 gives <2>. Current leaves the switch and shares the final return. ShownPeriodMarker has
// the same cases, so a new kind must be added to both.
QString CodedPeriodMarker(const TOperandPeriod &Period)
{
    switch (Period.Kind) {
    case TOperandPeriod::Kind::PriorYear: return QStringLiteral("<priorp>");
    case TOperandPeriod::Kind::PeriodsBack: return u'<' + Period.Count + u'>';
    case TOperandPeriod::Kind::Fixed: return u'<' + Period.Year + u',' + Period.Column + u'>';
    case TOperandPeriod::Kind::Current: break;
    }
    return QStringLiteral("<basep>");
}

// Count 2 gives <2期前>; a fixed period shows ColumnLabel where the coded form has Column.
QString ShownPeriodMarker(const TOperandPeriod &Period)
{
    switch (Period.Kind) {
    case TOperandPeriod::Kind::PriorYear: return QStringLiteral("<上年同期>");
    case TOperandPeriod::Kind::PeriodsBack: return u'<' + Period.Count + QStringLiteral("期前>");
    case TOperandPeriod::Kind::Fixed: return u'<' + Period.Year + u',' + Period.ColumnLabel + u'>';
    case TOperandPeriod::Kind::Current: break;
    }
    return QStringLiteral("<当期>");
}

// Saves the indicator and returns its new code. An empty name, or the default 缺省, is replaced by
// the displayed formula.
QString StoreUserIndicator(const QString &Formula, const QString &Shown, const QString &Units, const QString &Name,
                           bool Percent, int UserId)
{
    const QString shown = Shown.trimmed();
    const QString typed = appserver::NameAsStored(Name);
    const QString name = appserver::StorableName(typed.isEmpty() || typed == u"缺省" ? shown : Name, QStringLiteral("db_ZiDingY"),
                                                 QStringLiteral("fd_name"), QStringLiteral("指标名称"));
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // The lock comes before the greatest code is read, so that two users saving together cannot
    // both take the same next number.
    db.lockTables({QStringLiteral("db_ZiDingY")});
    const dataset::DataSet last = Tdm::OpenSQL(QStringLiteral("select max(fd_code) from db_ZiDingY"));
    // max over an empty table still returns one row, holding null. The fallback 600001 then makes
    // 600002 the first code given out.
    const QString greatest =
        last.rowCount() > 0 && !last.isNull(0, 0) && !last.asString(0, 0).isEmpty() ? last.asString(0, 0) : QStringLiteral("600001");
    const QString code = QString::number(qint64(StrToIntDelphi(greatest)) + 1);
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_gongShi, fd_Code, fd_Namec, units, fd_name, fd_flag, userid) "
                                "values (?, ?, ?, ?, ?, ?, ?)"),
                 {Formula.trimmed(), code, shown, Units.trimmed(), name, Percent ? QStringLiteral("1") : QStringLiteral("0"),
                  QString::number(UserId)});
    tx.commit();
    return code;
}

// One row under another user id is enough to refuse: a row of user 0 gives false for user 7, and
// nothing is deleted. A code that does not exist passes the loop, deletes nothing and returns
// true.
bool DeleteUserIndicator(const QString &Code, int UserId)
{
    appserver::Transaction tx(appserver::AppServer::database());
    const dataset::DataSet owner = Tdm::OpenSQL(QStringLiteral("select userid from db_ZiDingY where fd_code = ?"), {Code});
    for (int r = 0; r < owner.rowCount(); ++r)
        if (owner.asString(r, 0).trimmed() != QString::number(UserId))
            return false;
    Tdm::ExecSQL(QStringLiteral("delete from db_ZiDingY where fd_code = ? and userid = ?"), {Code, QString::number(UserId)});
    tx.commit();
    return true;
}
