/*
 * Turns tab-separated text into rows and writes them to the database, either as plain seed rows or
 * as a sample whose companies are linked to each other. Parsing is strict: an empty file or a row
 * of the wrong width throws before a caller has any table to insert. Plain rows go in as they
 * stand, in the order of the tables. A sample goes in two stages, since the ids of its companies
 * are known only after their rows are in, and the other tables need those ids.
 */
#include "seed_data.h"

#include "database.h"
#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace appserver {

namespace {

// Only a field that is exactly \N becomes NULL; inside a longer text it stays as written, like any
// escape not known here. A lone backslash at the end of a field is kept too.
QVariant unescapeField(const QString &field)
{
    if (field == QLatin1String("\\N"))
        return QVariant(QMetaType::fromType<QString>()); // NULL
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == u'\\' && i + 1 < field.size()) {
            // Stepping past the second character keeps it from starting an escape of its own: two
            // backslashes and an n give one backslash and an n, not a line break.
            const QChar n = field.at(++i);
            if (n == u't')
                out += u'\t';
            else if (n == u'n')
                out += u'\n';
            else if (n == u'\\')
                out += u'\\';
            else
                out += c, out += n;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

SeedTable parseSeedTable(const QString &table, const QByteArray &content)
{
    SeedTable seed;
    seed.table = table;
    QString text = QString::fromUtf8(content);
    // Lets files with CRLF line ends parse like those with LF; otherwise the last column name and
    // the last field of each row would carry a carriage return.
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // Only blank lines at the end are dropped. One between rows counts as a single empty field and
    // fails the width check, unless the table has just one column.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        throw ServerError(QStringLiteral("初始数据文件 %1 为空。").arg(table));
    seed.columns = lines.takeFirst().split(u'\t');
    int lineNo = 1;
    for (const QString &line : std::as_const(lines)) {
        ++lineNo;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != seed.columns.size())
            throw ServerError(QStringLiteral("初始数据文件 %1 第 %2 行有 %3 个字段，应为 %4 个。")
                                  .arg(table)
                                  .arg(lineNo)
                                  .arg(fields.size())
                                  .arg(seed.columns.size()));
        QVariantList row;
        row.reserve(fields.size());
        for (const QString &f : fields)
            row << unescapeField(f);
        seed.rows << row;
    }
    return seed;
}

QList<SeedTable> readSeedFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw ServerError(QStringLiteral("文件夹 %1 中没有数据文件（*.tsv）。").arg(folder));
    QList<SeedTable> tables;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw ServerError(QStringLiteral("无法读取文件 %1。").arg(f.fileName()));
        tables << parseSeedTable(QFileInfo(name).completeBaseName(), f.readAll());
    }
    return tables;
}

QList<SeedTable> builtInSeeds()
{
    return readSeedFolder(QStringLiteral(":/appserver/seed"));
}

int insertSeedRows(Database &db, const QList<SeedTable> &tables)
{
    int count = 0;
    for (const SeedTable &t : tables) {
        dataset::DataSet rows;
        for (const QString &c : t.columns)
            rows.addField(c, dataset::FieldType::String);
        for (const QVariantList &r : t.rows)
            rows.appendRow(r);
        count += db.insertRows(t.table, rows);
    }
    return count;
}

namespace {

qsizetype columnIndex(const SeedTable &t, const QString &name)
{
    for (qsizetype i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

SampleLoad loadSampleTables(Database &db, const QList<SeedTable> &tables)
{
    const auto isCorp = [](const SeedTable &t) { return t.table.compare(QStringLiteral("corp"), Qt::CaseInsensitive) == 0; };
    SampleLoad load;
    QStringList codes;
    QList<int> parents;   // by place among the sample's companies, from 1; 0 for none
    for (const SeedTable &t : tables) {
        const qsizetype code = t.columns.indexOf(QStringLiteral("CorpCode"));
        if (!isCorp(t) || code < 0)
            continue;
        const qsizetype parent = columnIndex(t, QStringLiteral("ParentCorpID"));
        for (const QVariantList &row : t.rows) {
            codes << row.value(code).toString();
            parents << (parent < 0 ? 0 : row.value(parent).toInt());
            if (db.query(QStringLiteral("select count(*) from corp where CorpCode = ?"), {row.value(code)}).asInteger(0, 0)
                > 0)
                load.loadedAlready << row.value(code).toString();
        }
    }
    // One company found is enough to stop: this returns before anything is written, with rows at 0
    // and companies empty.
    if (!load.loadedAlready.isEmpty())
        return load;
    Transaction tx(db);
    for (const SeedTable &t : tables)
        if (isCorp(t))
            load.rows += db.seed(t);
    // The ids the companies got depend on what the database held before; the sample names a
    // company (a parent, the owner of thresholds and costs) by its place among its corp rows.
    QList<qint64> ids;
    // Follows the order of codes, so the company at place k has its id at ids[k - 1].
    for (const QString &code : std::as_const(codes))
        ids << db.query(QStringLiteral("select id from corp where CorpCode = ?"), {code}).asInteger(0, 0);
    // With ids 41 and 42, place 2 becomes 42, while 0 or 3 comes back unchanged because no company
    // stands there.
    const auto idAt = [&ids](const QVariant &place) -> QVariant {
        const int k = place.toInt();
        return k > 0 && k <= ids.size() ? QVariant(ids[k - 1]) : place;
    };
    // Waits until every corp row is in, so a company may name a parent listed after it. parents
    // and codes were filled together and share the index i.
    for (qsizetype i = 0; i < codes.size(); ++i)
        db.execute(QStringLiteral("update corp set userID = ?, ParentCorpID = ? where CorpCode = ?"),
                   {0, parents[i] > 0 ? idAt(parents[i]) : QVariant(parents[i]), codes[i]});
    // Each table is copied, as its owner column is rewritten below and the caller's list must stay
    // as it was.
    for (SeedTable t : tables) {
        if (isCorp(t))
            continue;
        const qsizetype owner = columnIndex(t, QStringLiteral("CorpID"));
        if (owner >= 0)
            for (QVariantList &row : t.rows)
                if (!row.value(owner).isNull())
                    row[owner] = idAt(row[owner]);
        load.rows += db.seed(t);
    }
    tx.commit();
    load.companies = codes;
    return load;
}

} // namespace appserver
