/*
 * Turns a folder of seed files into the three forms in which benchmark data is kept: a SQLite
 * file, two data set files and rows of the program's own database. InstallBenchmarkSample looks
 * for each part in turn and skips one that is absent, so its earlier data stays as it was. The
 * industry tables go through writeStore, which rebuilds the SQLite file from nothing in the fixed
 * layout of storeTables. The SASAC tables go through writeDataSetFile, and the band values are
 * replaced row by row inside a transaction.
 */
#include "comparison/benchmark_sample.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"
#include "comparison/benchmark_evaluation.h"
#include "comparison/sasac_comparison.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// Gives 25 columns: 6 that describe the row, then fd_month1 to 12, fd_quarter1 to 4, fd_demi1,
// fd_demi2 and fd_year. The create and insert statements are both built from this list, so a
// column added here reaches both.
QStringList storeStatementColumns()
{
    QStringList cols{QStringLiteral("fd_code"), QStringLiteral("fd_name"), QStringLiteral("fd_comcode"),
                     QStringLiteral("fd_date"), QStringLiteral("fd_flag"), QStringLiteral("PropertyCode")};
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("fd_month%1").arg(m);
    for (int q = 1; q <= 4; ++q)
        cols << QStringLiteral("fd_quarter%1").arg(q);
    cols << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2") << QStringLiteral("fd_year");
    return cols;
}

// The tables of the industry database and their columns.
QList<QPair<QString, QStringList>> storeTables()
{
    return {{QStringLiteral("vocation"), {QStringLiteral("selfid"), QStringLiteral("ParentID"), QStringLiteral("vocationname")}},
            {QStringLiteral("VocationCorp"),
             {QStringLiteral("vocationcode"), QStringLiteral("vocationname"), QStringLiteral("csrc")}},
            {QStringLiteral("db_lir"), storeStatementColumns()},
            {QStringLiteral("db_zich"), storeStatementColumns()},
            {QStringLiteral("db_xianj"), storeStatementColumns()},
            {QStringLiteral("db_YunSuan2"), {QStringLiteral("fd_code"), QStringLiteral("fd_name"), QStringLiteral("fd_GongShi")}}};
}

// Prepares anew on each call, so one query object can serve different statements in turn. Values
// are bound by position, so their order must follow the question marks. SQLite refuses to prepare
// an insert into a table that does not exist, so the create statement has to run first.
void runStore(QSqlQuery &q, const QString &Sql, const QVariantList &Values = {})
{
    if (!q.prepare(Sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant &v : Values)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

void writeStore(const QList<appserver::SeedTable> &Seeds, const QString &Path)
{
    // The create statements below need an empty file; they would fail on tables left from an
    // earlier run.
    QFile::remove(Path);
    const QString connection = QStringLiteral("benchmark-store-writer");
    {
        // The handle and the query live in this inner block because removeDatabase must run after
        // both are destroyed; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(Path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        // One transaction around all the inserts spares SQLite a commit to disk per row.
        db.transaction();
        bool haveFormulas = false;
        for (const auto &[table, columns] : storeTables()) {
            // The columns are declared without a type, so SQLite keeps each value in the form it
            // is bound in.
            runStore(q, QStringLiteral("create table %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
            const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                                       .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
            for (const appserver::SeedTable &seed : Seeds) {
                if (seed.table.compare(table, Qt::CaseInsensitive) != 0)
                    continue;
                // The seed table itself counts, not its rows: a db_YunSuan2 seed without rows
                // still keeps the copy below from running.
                haveFormulas = haveFormulas || table == u"db_YunSuan2";
                for (const QVariantList &row : seed.rows) {
                    QVariantList values;
                    // Columns are matched by name without regard to case, so a seed file may order
                    // them freely, and extra ones are dropped. A column the file lacks, or a row
                    // too short to reach it, is stored as null. With a file headed vocationname,
                    // SELFID, the row (Steel, 7) goes into vocation as 7, null, Steel.
                    for (const QString &c : columns) {
                        qsizetype at = -1;
                        for (qsizetype i = 0; i < seed.columns.size(); ++i)
                            if (seed.columns[i].compare(c, Qt::CaseInsensitive) == 0)
                                at = i;
                        values << (at < 0 ? QVariant() : row.value(at));
                    }
                    runStore(q, insert, values);
                }
            }
        }
        if (!haveFormulas) {
            const dataset::DataSet formulas = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name, fd_gongShi from db_YunSuan2"));
            for (int r = 0; r < formulas.rowCount(); ++r)
                runStore(q, QStringLiteral("insert into db_YunSuan2 (fd_code, fd_name, fd_GongShi) values (?, ?, ?)"),
                         {formulas.value(r, 0), formulas.value(r, 1), formulas.value(r, 2)});
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Declares each field as text and converts the values to match, but passes a null on as null so
// that it stays distinct from a blank text.
void writeDataSetFile(const appserver::SeedTable &Seed, const QString &Path)
{
    dataset::DataSet ds;
    for (const QString &c : Seed.columns)
        ds.addField(c, dataset::FieldType::String);
    for (const QVariantList &row : Seed.rows) {
        QVariantList values;
        for (const QVariant &v : row)
            values << (v.isNull() ? QVariant() : QVariant(v.toString()));
        ds.appendRow(values);
    }
    ds.saveToFile(Path);
}

} // namespace

// A folder with nothing but db_XiaoJiPara.tsv gives false here, although InstallBenchmarkSample
// would load that file.
bool IsBenchmarkSampleFolder(const QString &Folder)
{
    return QFileInfo(Folder + QStringLiteral("/db_vocation")).isDir() || QFileInfo(Folder + QStringLiteral("/gzw")).isDir();
}

QString InstallBenchmarkSample(const QString &Folder)
{
    QStringList done;
    if (QFileInfo(Folder + QStringLiteral("/db_vocation")).isDir()) {
        writeStore(appserver::readSeedFolder(Folder + QStringLiteral("/db_vocation")), TListedStore::FilePath());
        done << QDir::toNativeSeparators(TListedStore::FilePath());
    }
    if (QFileInfo(Folder + QStringLiteral("/gzw")).isDir()) {
        for (const appserver::SeedTable &seed : appserver::readSeedFolder(Folder + QStringLiteral("/gzw"))) {
            // The table of years is told by its name, whatever the case; a table of another name
            // is written as the standards.
            const QString path = seed.table.compare(QStringLiteral("Db_gzwVocation_date"), Qt::CaseInsensitive) == 0
                ? SasacDatesPath()
                : SasacStandardsPath();
            writeDataSetFile(seed, path);
            done << QDir::toNativeSeparators(path);
        }
    }
    if (QFileInfo(Folder + QStringLiteral("/db_XiaoJiPara.tsv")).isFile()) {
        QFile file(Folder + QStringLiteral("/db_XiaoJiPara.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const appserver::SeedTable seed = appserver::parseSeedTable(QStringLiteral("db_XiaoJiPara"), file.readAll());
        const QStringList columns{QStringLiteral("fd_code"), QStringLiteral("fd_date"), QStringLiteral("fd_Hangye"),
                                  QStringLiteral("fd_ValueOne"), QStringLiteral("fd_ValueTwo"), QStringLiteral("fd_ValueThree"),
                                  QStringLiteral("fd_ValueFour"), QStringLiteral("fd_ValueFive")};
        appserver::Database &db = appserver::AppServer::database();
        appserver::Transaction tx(db);
        for (const QVariantList &row : seed.rows) {
            QVariantList values;
            for (const QString &c : columns) {
                // Names must match exactly here, case included, unlike in writeStore; a column not
                // found is bound as null.
                const qsizetype at = seed.columns.indexOf(c);
                const QVariant v = at < 0 ? QVariant() : row.value(at);
                values << (c == u"fd_Hangye" && v.isNull() ? QVariant(QStringLiteral("")) : v);
            }
            // Deleting before each insert makes a repeated installation replace rows instead of
            // doubling them, and lets the last of several rows with one key win. The coalesce is
            // needed because = never holds for a null industry in the table. The key is values[0]
            // to values[2], so the first three names in columns must keep their places.
            db.execute(QStringLiteral("delete from db_XiaoJiPara where fd_code = ? and fd_date = ? and coalesce(fd_Hangye, '') = ?"),
                       {values[0], values[1], values[2].toString()});
            db.execute(QStringLiteral("insert into db_XiaoJiPara (fd_code, fd_date, fd_Hangye, fd_ValueOne, fd_ValueTwo, "
                                      "fd_ValueThree, fd_ValueFour, fd_ValueFive) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                       values);
        }
        tx.commit();
        done << QStringLiteral("db_XiaoJiPara");
    }
    return done.join(QStringLiteral("、"));
}
