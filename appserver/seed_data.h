#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace appserver {

// One seed file: the rows a table is given when the database is created.
// File form: UTF-8, a header line of column names, then one row per line; fields are
// separated by TAB; "\N" alone is NULL; "\t", "\n" and "\\" are escapes.
struct SeedTable {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

SeedTable parseSeedTable(const QString &table, const QByteArray &content); // throws ServerError
// The *.tsv files of a folder, one per table named after it, in file-name order; ServerError when
// the folder has none or one cannot be read.
QList<SeedTable> readSeedFolder(const QString &folder);
// Every seed file built into the program, in a stable order.
QList<SeedTable> builtInSeeds();

class Database;

// Inserts the rows of the tables into the database; returns the number of rows.
int insertSeedRows(Database &db, const QList<SeedTable> &tables);

// What loading a sample folder did.
struct SampleLoad {
    int rows = 0;           // rows inserted
    QStringList loadedAlready; // codes of its companies the database holds already: nothing was loaded
    QStringList companies;  // codes of the companies it loaded
};
// Loads a sample's tables (their corp rows name the companies by CorpCode) unless one of its
// companies is there already. The administrator (user 0) becomes the creator of every company it
// loads, so that he may write and import their statements as their owner.
// A ParentCorpID in its corp rows, and a CorpID in its other tables, names the company by its place
// (from 1) among those rows.
SampleLoad loadSampleTables(Database &db, const QList<SeedTable> &tables);

} // namespace appserver
