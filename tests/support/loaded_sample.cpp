#include "loaded_sample.h"

#include "sample_company.h"
#include "test_home.h"

#include "appserver/seed_data.h"
#include "statements/sample_load.h"

#include <stdexcept>

void LoadSampleFolder(const QString &Folder)
{
    const TSampleLoad sample = LoadSampleCompanies(appserver::readSeedFolder(Folder));
    if (!sample.Load.loadedAlready.isEmpty())
        throw std::runtime_error("sample loaded already: " + Folder.toStdString());
}

void LoadSampleAndPeers()
{
    LoadSampleFolder(ReportFixtureFolder());
    LoadSampleFolder(TestFixturesDir() + QStringLiteral("/peer_companies"));
}
