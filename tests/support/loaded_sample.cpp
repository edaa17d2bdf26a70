/*
 * Loads sample companies from seed folders into the application server's database and has their
 * derived statement rows stored. A folder whose companies are already there raises an exception,
 * so a test does not go on with data left by an earlier load. The variant with an edit repeats the
 * load in separate stages, because the edit must reach the tables before anything is derived from
 * them.
 */
#include "loaded_sample.h"

#include "sample_company.h"
#include "test_home.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "appserver/seed_data.h"
#include "statements/sample_load.h"
#include "statements/statement_preprocessing.h"

#include <stdexcept>

namespace {

QString PeerFolder()
{
    return TestFixturesDir() + QStringLiteral("/peer_companies");
}

} // namespace

void LoadSampleFolder(const QString &Folder)
{
    const TSampleLoad sample = LoadSampleCompanies(appserver::readSeedFolder(Folder));
    if (!sample.Load.loadedAlready.isEmpty())
        throw std::runtime_error("sample loaded already: " + Folder.toStdString());
}

void LoadSampleAndPeers()
{
    LoadSampleFolder(ReportFixtureFolder());
    LoadSampleFolder(PeerFolder());
}

void LoadSampleAndPeers(const std::function<void()> &Edit)
{
    // LoadSampleCompanies' steps, with the edit between the tables and the rows derived of them.
    appserver::Database &db = appserver::AppServer::database();
    QStringList companies;
    for (const QString &folder : {ReportFixtureFolder(), PeerFolder()}) {
        const appserver::SampleLoad load = appserver::loadSampleTables(db, appserver::readSeedFolder(folder));
        if (!load.loadedAlready.isEmpty())
            throw std::runtime_error("sample loaded already: " + folder.toStdString());
        companies << load.companies;
    }
    // Defaults are given before the edit runs, so the edit can also change what they set.
    const auto params = appserver::CoAnalyseParams::Create();
    for (const QString &company : std::as_const(companies))
        params->GiveCompanyDefaults(company);
    if (Edit)
        Edit();
    // Runs once both folders are in and edited, so the stored rows agree with the edited figures.
    // An empty Edit is skipped.
    for (const QString &company : std::as_const(companies))
        DeriveAllStatementRows(company);
}
