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
// Every seed file built into the program, in a stable order.
QList<SeedTable> builtInSeeds();

// The seed-form files (*.tsv, each named after its table) of a folder, in file-name order.
// Throws ServerError when the folder has none or a file cannot be read or parsed.
QList<SeedTable> readSeedFolder(const QString &folder);
// Inserts the rows of the tables into the database; returns the number of rows.
int insertSeedRows(class Database &db, const QList<SeedTable> &tables);

} // namespace appserver
