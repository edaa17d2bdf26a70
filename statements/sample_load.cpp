#include "statements/sample_load.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "statements/statement_preprocessing.h"

TSampleLoad LoadSampleCompanies(const QList<appserver::SeedTable> &Tables)
{
    appserver::Database &db = appserver::AppServer::database();
    // All or nothing: a sample loaded without its derived rows could not be loaded again.
    appserver::Transaction tx(db);
    TSampleLoad out;
    out.Load = appserver::loadSampleTables(db, Tables);
    // A company the sample brings without thresholds or chart choices would give reports of
    // figures measured against nothing.
    const auto params = appserver::CoAnalyseParams::Create();
    for (const QString &company : std::as_const(out.Load.companies))
        params->GiveCompanyDefaults(company);
    for (const QString &company : std::as_const(out.Load.companies))
        out.DerivedRows += DeriveAllStatementRows(company);
    tx.commit();
    return out;
}
