#include "sample_company.h"

#include "test_home.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"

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
