#include "sample_company.h"

#include "test_home.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

void LoadFixtureFolder(const QString &Folder)
{
    const QDir dir(Folder);
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw std::runtime_error("no fixture files in " + Folder.toStdString());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + f.fileName().toStdString());
        const appserver::SeedTable seed = appserver::parseSeedTable(QFileInfo(name).completeBaseName(), f.readAll());
        dataset::DataSet rows;
        for (const QString &c : seed.columns)
            rows.addField(c, dataset::FieldType::String);
        for (const QVariantList &r : seed.rows)
            rows.appendRow(r);
        appserver::AppServer::database().insertRows(seed.table, rows);
    }
}

QString ReportFixtureFolder()
{
    return TestFixturesDir() + QStringLiteral("/report_company");
}
