/*
 * Reads one company-year of a statement table into memory, settles on one row per item code, and
 * works out which of the two template formats a year is kept in. Rows pass from the query through
 * fromData, which builds the code index that the value lookups depend on. A format is sought first
 * in the CorpTable tag, then in the year's own rows, then in the company's latest year, and is the
 * new one when all of these are silent. Overloads without a database forward to the application
 * server's. Code inside a writer's unit of work must pass its own db to see what it has just
 * written.
 */
#include "statement_rows.h"

#include "periods.h"
#include "statement_tables.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

namespace statements {

std::optional<Amount> amountOf(const dataset::DataSet &data, int row, int column)
{
    if (data.isNull(row, column))
        return std::nullopt;
    // Text cells go through the parser, and a text that does not parse gives nullopt, not 0, so a
    // caller can tell an unreadable cell from a real zero.
    if (data.field(column).type == dataset::FieldType::String) {
        const ParsedAmount p = parseAmount(data.asString(row, column), MoneyUnit::WanYuan);
        if (p.status != ParseStatus::Ok)
            return std::nullopt;
        return p.value;
    }
    return Amount::readWanYuan(data.asFloat(row, column));
}

StatementRows StatementRows::read(const QString &table, const QString &companyCode, const QString &year)
{
    return read(appserver::AppServer::database(), table, companyCode, year);
}

StatementRows StatementRows::read(appserver::Database &db, const QString &table, const QString &companyCode,
                                  const QString &year)
{
    // The table name is joined into the SQL text and cannot be bound, so it must come back from
    // the check, which throws on an unknown name.
    const QString t = checkedStatementTable(table);
    // The column order is a contract: fromData reads code and flag at positions 0 and 1, and
    // nullableValue counts the period columns from there. Ordering by id gives "first row" a fixed
    // meaning when a code occurs twice.
    return fromData(db.query(QStringLiteral("select fd_code, fd_flag, ") + periodColumns().join(u',')
                                 + QStringLiteral(" from ") + t
                                 + QStringLiteral(" where fd_comcode=? and fd_date=? order by id"),
                             {boundText(companyCode), boundText(year.trimmed())}));
}

StatementRows StatementRows::fromData(dataset::DataSet data)
{
    StatementRows rows;
    rows.m_data = std::move(data);
    // A later row replaces the indexed one only if that one is flagged "A" and the new one is not.
    // With the flags "A", blank, blank for one code, the index goes 0, 1 and stays at 1.
    for (int r = 0; r < rows.m_data.rowCount(); ++r) {
        const QString code = rows.m_data.asString(r, 0).trimmed();
        const auto it = rows.m_rowOfCode.constFind(code);
        if (it == rows.m_rowOfCode.cend())
            rows.m_rowOfCode.insert(code, r);
        else if (rows.m_data.asString(*it, 1) == u"A" && rows.m_data.asString(r, 1) != u"A")
            rows.m_rowOfCode.insert(code, r);
    }
    return rows;
}

std::optional<Amount> StatementRows::nullableValue(const QString &code, const QString &column) const
{
    const int row = rowOf(code);
    // Box 0 stands for a name that is no period column. It has to be caught here, because 0 + 1
    // would point at fd_flag.
    const int box = periodBoxOfColumn(column);
    if (row < 0 || box == 0)
        return std::nullopt;
    // Box 1 is therefore read from column 2.
    return amountOf(m_data, row, box + 1); // fd_code and fd_flag come first
}

Amount StatementRows::value(const QString &code, const QString &column) const
{
    return nullableValue(code, column).value_or(Amount());
}

StatementFormat writtenFormat(const StatementRows &rows, StatementKind kind)
{
    return writtenFormat(appserver::AppServer::database(), rows, kind);
}

StatementFormat writtenFormat(appserver::Database &db, const StatementRows &rows, StatementKind kind)
{
    // Counts template lines whose code has a row, index 0 for the new format and 1 for the old.
    // Each call loads both templates from db.
    int held[2] = {0, 0};
    const StatementFormat formats[2] = {StatementFormat::New, StatementFormat::Old};
    for (int f = 0; f < 2; ++f)
        for (const TemplateItem &i : LoadItemTemplate(db, templateTableName(kind, formats[f])))
            held[f] += rows.rowOf(i.code) >= 0 ? 1 : 0;
    // The strict comparison sends a tie to the new format: 30 old against 12 new gives Old, while
    // 20 against 20 or 0 against 0 gives New.
    return held[1] > held[0] ? StatementFormat::Old : StatementFormat::New;
}

std::optional<StatementFormat> yearStatementFormat(const QString &companyId, const QString &companyCode, const QString &table,
                                          StatementKind kind, const QString &year)
{
    return yearStatementFormat(appserver::AppServer::database(), companyId, companyCode, table, kind, year);
}

std::optional<StatementFormat> taggedStatementFormat(appserver::Database &db, const QString &companyId,
                                                     const QString &year)
{
    // A company id that is empty or not a whole number has no tag to look up, so the answer is
    // nullopt without a query.
    bool numeric = false;
    const qint64 id = companyId.trimmed().toLongLong(&numeric);
    if (!numeric)
        return std::nullopt;
    const dataset::DataSet tags =
        db.query(QStringLiteral("select TableType from CorpTable where CorpID=? and idate=?"), {id, year.trimmed()});
    // A row whose tag is not recognised is passed over, so it does not hide a usable one after it.
    for (int r = 0; r < tags.rowCount(); ++r)
        if (const std::optional<StatementFormat> f = statementFormatOfTag(tags.asString(r, 0)))
            return f;
    return std::nullopt;
}

QHash<QString, StatementFormat> taggedStatementFormats(appserver::Database &db, const QString &companyCode)
{
    // Several corp records may share a code, and min(id) picks one of them. For an unknown code
    // the subquery yields NULL, which equals no CorpID, so the result is empty.
    const dataset::DataSet tags = db.query(
        QStringLiteral("select idate, TableType from CorpTable where CorpID = (select min(id) from corp where CorpCode = ?)"),
        {boundText(companyCode)});
    QHash<QString, StatementFormat> formats;
    for (int r = 0; r < tags.rowCount(); ++r) {
        const QString year = tags.asString(r, 0).trimmed();
        // An unrecognised tag inserts nothing and leaves the year open for a later row; once a
        // year has a format, further rows cannot change it.
        if (!formats.contains(year))
            if (const std::optional<StatementFormat> f = statementFormatOfTag(tags.asString(r, 1)))
                formats.insert(year, *f);
    }
    return formats;
}

std::optional<StatementFormat> yearStatementFormat(appserver::Database &db, const QString &companyId,
                                                   const QString &companyCode, const QString &table, StatementKind kind,
                                                   const QString &year)
{
    // The tag outranks the rows, so a tagged year has a format even before any row is written for
    // it.
    if (const std::optional<StatementFormat> f = taggedStatementFormat(db, companyId, year))
        return f;
    const StatementRows rows = StatementRows::read(db, table, companyCode, year);
    if (rows.isEmpty())
        return std::nullopt;
    return writtenFormat(db, rows, kind);
}

StatementFormat companyStatementFormat(const QString &companyId, const QString &companyCode, const QString &table,
                                       StatementKind kind, const QString &year)
{
    return companyStatementFormat(appserver::AppServer::database(), companyId, companyCode, table, kind, year);
}

StatementFormat companyStatementFormat(appserver::Database &db, const QString &companyId, const QString &companyCode,
                                       const QString &table, StatementKind kind, const QString &year)
{
    if (const std::optional<StatementFormat> f = yearStatementFormat(db, companyId, companyCode, table, kind, year))
        return *f;
    // Budget and cumulative tables fall back on the main table of their kind: for db_liryc the
    // latest year is sought in db_lir.
    const QString mainTable = kind == StatementKind::BalanceSheet      ? QStringLiteral("db_zich")
                              : kind == StatementKind::IncomeStatement ? QStringLiteral("db_lir")
                                                                       : QStringLiteral("db_xianj");
    const dataset::DataSet last = db.query(QStringLiteral("select max(fd_date) from ") + mainTable
                                               + QStringLiteral(" where fd_comcode=?"),
                                           {boundText(companyCode)});
    // max() over no rows still returns one row holding NULL, so the row count alone does not show
    // that a year was found; the text is tested as well.
    QString latest = last.rowCount() > 0 ? last.asString(0, 0).trimmed() : QString();
    if (latest.isEmpty())
        latest = latestStatementYear(db, companyCode);
    // If the year came from another statement because mainTable has no rows for the company, only
    // its CorpTable tag can decide here.
    if (!latest.isEmpty())
        if (const std::optional<StatementFormat> f = yearStatementFormat(db, companyId, companyCode, mainTable, kind, latest))
            return *f;
    return StatementFormat::New;
}

QString latestStatementYear(const QString &companyCode)
{
    return latestStatementYear(appserver::AppServer::database(), companyCode);
}

QString latestStatementYear(appserver::Database &db, const QString &companyCode)
{
    QString latest;
    for (const NamedTable &t : mainStatementTables()) {
        const dataset::DataSet r = db.query(QStringLiteral("select max(fd_date) from ") + checkedStatementTable(t.table)
                                                    + QStringLiteral(" where fd_comcode=?"),
                                                {boundText(companyCode)});
        const QString year = r.rowCount() > 0 ? r.asString(0, 0).trimmed() : QString();
        // Years are compared as numbers. The empty start value counts as 0, so a blank or
        // non-numeric year never replaces a real one.
        if (year.toInt() > latest.toInt())
            latest = year;
    }
    return latest;
}

} // namespace statements
