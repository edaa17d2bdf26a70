/*
 * Loads fixture files into the running server's database and derives the half-year and quarter
 * columns of 2012 there. AppServer must be started before either is called, as both write through
 * its database.
 */
#include "sample_company.h"

#include "test_home.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"

#include <QStringList>

#include <stdexcept>

void LoadFixtureFolder(const QString &Folder)
{
    const QList<appserver::SeedTable> tables = appserver::readSeedFolder(Folder);
    if (tables.isEmpty())
        throw std::runtime_error("no fixture files in " + Folder.toStdString());
    for (const appserver::SeedTable &seed : tables)
        appserver::AppServer::database().seed(seed);
}

QString ReportFixtureFolder()
{
    return TestFixturesDir() + QStringLiteral("/report_company");
}

void FillSubPeriodsOf2012()
{
    // sum(1, 3) gives the three month columns joined by plus signs. Without coalesce a single NULL
    // month would make the whole sum NULL.
    const auto sum = [](int First, int Last) {
        QStringList months;
        for (int m = First; m <= Last; ++m)
            months << QStringLiteral("coalesce(fd_month%1, 0)").arg(m);
        return months.join('+');
    };
    QStringList flows, balances;
    // For h = 2 the flow sums months 7 to 12 and the balance is month 12.
    for (int h = 1; h <= 2; ++h) {
        flows << QStringLiteral("fd_demi%1 = %2").arg(h).arg(sum(6 * h - 5, 6 * h));
        balances << QStringLiteral("fd_demi%1 = fd_month%2").arg(h).arg(6 * h);
    }
    // For q = 3 the flow sums months 7 to 9 and the balance is month 9.
    for (int q = 1; q <= 4; ++q) {
        flows << QStringLiteral("fd_quarter%1 = %2").arg(q).arg(sum(3 * q - 2, 3 * q));
        balances << QStringLiteral("fd_quarter%1 = fd_month%2").arg(q).arg(3 * q);
    }
    appserver::Database &db = appserver::AppServer::database();
    for (const char *table : {"db_lir", "db_xianj"})
        db.execute(QStringLiteral("update %1 set %2 where fd_date = '2012'").arg(QLatin1String(table), flows.join(", ")));
    db.execute(QStringLiteral("update db_zich set %1 where fd_date = '2012'").arg(balances.join(", ")));
}
