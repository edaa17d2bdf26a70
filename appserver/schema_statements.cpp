#include "schema_def.h"

#include <algorithm>

namespace appserver {

namespace {

// The value columns of every statement table, in one order for all of them: the snapshot
// writer unions "select *" across tables, which needs identical column lists.
QList<ColumnDef> statementColumns()
{
    QList<ColumnDef> cols{
        identityCol(QStringLiteral("id")),
        textCol(QStringLiteral("fd_code"), 20),
        textCol(QStringLiteral("fd_name"), 200),
        textCol(QStringLiteral("fd_date"), 10),
        textCol(QStringLiteral("fd_comcode"), 50),
        textCol(QStringLiteral("fd_flag"), 1),
        textCol(QStringLiteral("PropertyCode"), 10),
    };
    for (int m = 1; m <= 12; ++m)
        cols << numCol(QStringLiteral("fd_month%1").arg(m));
    for (int q = 1; q <= 4; ++q)
        cols << numCol(QStringLiteral("fd_quarter%1").arg(q));
    cols << numCol(QStringLiteral("fd_demi1")) << numCol(QStringLiteral("fd_demi2"))
         << numCol(QStringLiteral("fd_year"));
    return cols;
}

TableDef statementTable(const QString &name)
{
    TableDef t;
    t.name = name;
    t.columns = statementColumns();
    // Every reader addresses rows by company, year and code.
    t.indexes << IndexDef{QStringLiteral("key"),
                          {QStringLiteral("fd_comcode"), QStringLiteral("fd_date"), QStringLiteral("fd_code")}};
    // Two programs entering the same company and year must not leave an item with two rows.
    t.indexes << IndexDef{QStringLiteral("rowkey"), statementRowKey(name), true, 16, statementRowKeyRows()};
    return t;
}

bool hasPropertyColumn(const QString &table)
{
    const QString t = table.toLower();
    return t.startsWith(QLatin1String("db_shouru")) || t.startsWith(QLatin1String("db_chengben"));
}

} // namespace

QStringList statementRowKey(const QString &table)
{
    QStringList key{QStringLiteral("fd_comcode"), QStringLiteral("fd_date"), QStringLiteral("fd_code")};
    // A row written without property is the same row as one written with an empty one.
    if (hasPropertyColumn(table))
        key << QStringLiteral("coalesce(propertycode, '')");
    return key;
}

QString statementRowKeyRows()
{
    return QStringLiteral("fd_code <> '' and coalesce(fd_flag, '') <> 'A'");
}

QString statementRowConflict(const QString &table)
{
    return QStringLiteral(" on conflict (") + statementRowKey(table).join(QStringLiteral(", ")) + QStringLiteral(") where ")
           + statementRowKeyRows();
}

const QList<StatementFamily> &statementFamilies()
{
    static const QList<StatementFamily> families{
        {QStringLiteral("db_zich"), false, true, false},
        {QStringLiteral("db_lir"), true, true, true},
        {QStringLiteral("db_xianj"), true, true, true},
        {QStringLiteral("db_lirf"), true, true, true},
        {QStringLiteral("db_shouru"), true, true, true},
        {QStringLiteral("db_chengben"), true, true, true},
        {QStringLiteral("Db_YingYeFY"), true, true, true},
        {QStringLiteral("Db_GuanLiFY"), true, true, true},
        {QStringLiteral("Db_CaiWuFY"), true, true, true},
        {QStringLiteral("Db_common"), true, true, true},
        {QStringLiteral("variant"), false, false, false},
    };
    return families;
}

QStringList statementTableNames()
{
    // Asked for on every operand a formula reads: made once.
    static const QStringList names = [] {
        QStringList list;
        for (const StatementFamily &f : statementFamilies()) {
            list << f.base;
            if (f.cumulative)
                list << f.base + u'c';
            if (f.budget)
                list << f.base + u'y';
            if (f.cumulativeBudget)
                list << f.base + QStringLiteral("yc");
        }
        return list;
    }();
    return names;
}

QStringList statementLockOrder(const QStringList &tables)
{
    const QStringList &names = statementTableNames();
    const auto rank = [&names](const QString &table) {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names.at(i).compare(table, Qt::CaseInsensitive) == 0)
                return i;
        return names.size();
    };
    QStringList ordered;
    for (const QString &t : tables) {
        const qsizetype r = rank(t);
        const QString name = r < names.size() ? names.at(r) : t;
        if (!ordered.contains(name, Qt::CaseInsensitive))
            ordered << name;
    }
    std::stable_sort(ordered.begin(), ordered.end(), [&rank](const QString &a, const QString &b) {
        const qsizetype ra = rank(a);
        const qsizetype rb = rank(b);
        return ra != rb ? ra < rb : a.toLower() < b.toLower();
    });
    return ordered;
}

QList<TableDef> statementTables()
{
    QList<TableDef> out;
    for (const QString &name : statementTableNames()) {
        TableDef t = statementTable(name);
        if (name == u"variant")
            t.columns << textCol(QStringLiteral("fd_change"), 1); // formula tokens may filter on it
        out << t;
    }
    return out;
}

QList<TableDef> schemaTables()
{
    // The supplementary items of the performance evaluation (Xj1001..Xj1003), in the columns of a
    // statement table; not part of the statement snapshot.
    TableDef xiaoJi = statementTable(QStringLiteral("db_XiaoJiValue"));
    xiaoJi.since = 13;
    return statementTables() + templateTables() + systemTables() + QList<TableDef>{xiaoJi};
}

} // namespace appserver
