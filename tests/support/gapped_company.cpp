#include "gapped_company.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

#include <QStringList>
#include <QVariantList>

#include <stdexcept>

namespace {

// "fd_year = null, fd_demi1 = null, ..." over every period column, or from month First on.
QString NullColumns(int FirstMonth = 0)
{
    QStringList columns;
    if (FirstMonth == 0)
        columns << QStringLiteral("fd_year") << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2")
                << QStringLiteral("fd_quarter1") << QStringLiteral("fd_quarter2") << QStringLiteral("fd_quarter3")
                << QStringLiteral("fd_quarter4");
    for (int m = std::max(FirstMonth, 1); m <= 12; ++m)
        columns << QStringLiteral("fd_month%1").arg(m);
    for (QString &c : columns)
        c += QStringLiteral(" = null");
    return columns.join(QStringLiteral(", "));
}

void Step(const QString &Sql, const QVariantList &Params)
{
    if (appserver::AppServer::database().execute(Sql, Params) == 0)
        throw std::runtime_error("gapped company: nothing to change for " + Sql.toStdString());
}

} // namespace

void MakeGappedCompany(const QString &Code)
{
    for (const char *table : {"db_xianj", "db_xianjc"})
        Step(QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = ?").arg(QLatin1String(table)),
             {Code, QStringLiteral("2011")});
    for (const char *table : {"db_lir", "db_xianj"})
        Step(QStringLiteral("update %1 set fd_month5 = null where fd_comcode = ? and fd_date = ?").arg(QLatin1String(table)),
             {Code, QStringLiteral("2012")});
    for (const char *table : {"db_lirc", "db_xianjc"})
        Step(QStringLiteral("update %1 set fd_month4 = null where fd_comcode = ? and fd_date = ?").arg(QLatin1String(table)),
             {Code, QStringLiteral("2012")});

    Step(QStringLiteral("delete from db_zich where fd_comcode = ? and fd_code = ?"), {Code, QStringLiteral("210100")});
    const QString blank = QStringLiteral("update db_zich set %1 where fd_comcode = ? and fd_date = ? and fd_code = ?");
    Step(blank.arg(NullColumns()), {Code, QStringLiteral("2012"), QStringLiteral("115903")});
    Step(blank.arg(NullColumns()), {Code, QStringLiteral("2010"), QStringLiteral("113503")});
    Step(blank.arg(NullColumns()), {Code, QStringLiteral("2010"), QStringLiteral("212001")});

    struct Budget {
        const char *Table;
        const char *Kept[2];
        const char *Ending; // budgeted up to 2012/05 only
    };
    const Budget budgets[] = {
        {"db_liry", {"401003", "401504"}, "401504"},
        {"db_liryc", {"401003", "401504"}, "401504"},
        {"db_zichy", {"111001", "115001"}, "115001"},
    };
    for (const Budget &b : budgets) {
        const QString table = QLatin1String(b.Table);
        Step(QStringLiteral("delete from %1 where fd_comcode = ? and fd_code not in (?, ?)").arg(table),
             {Code, QString::fromLatin1(b.Kept[0]), QString::fromLatin1(b.Kept[1])});
        Step(QStringLiteral("update %1 set %2 where fd_comcode = ? and fd_code = ?").arg(table, NullColumns(6)),
             {Code, QString::fromLatin1(b.Ending)});
    }
}

void RemoveCashFlowStatements(const QString &Code)
{
    for (const char *table : {"db_xianj", "db_xianjc"})
        Step(QStringLiteral("delete from %1 where fd_comcode = ?").arg(QLatin1String(table)), {Code});
}
