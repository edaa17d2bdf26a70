#include "statement_entry.h"

#include "statement_rows.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"

namespace statements {

namespace {

using EntryFigures = QHash<QString, QHash<QString, std::optional<Amount>>>;

// The stored figures of the company's year by item code, auxiliary rows and rows without code aside.
EntryFigures storedEntryFigures(appserver::Database &db, const QString &table, const QString &companyCode,
                                const QString &year)
{
    const dataset::DataSet rows =
        db.query(QStringLiteral("select fd_code, ") + periodColumns().join(u',') + QStringLiteral(" from ") + table
                     + QStringLiteral(" where fd_comcode=? and fd_date=? and coalesce(fd_flag,'')<>'A' and fd_code<>''"
                                      " order by id"),
                 {boundText(companyCode), boundText(year)});
    EntryFigures out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QHash<QString, std::optional<Amount>> &row = out[rows.asString(r, 0).trimmed()];
        for (int c = 0; c < periodColumns().size(); ++c)
            row.insert(periodColumns().at(c).toLower(), amountOf(rows, r, c + 1));
    }
    return out;
}

} // namespace

std::optional<Amount> EntryBaseline::figure(const QString &code, const QString &column) const
{
    const auto row = figures.constFind(code.trimmed());
    return row == figures.cend() ? std::nullopt : row->value(column.toLower());
}

bool EntryBaseline::covers(const QString &t, const QString &company, const QString &y) const
{
    return table.compare(t, Qt::CaseInsensitive) == 0 && companyCode == company && year == y.trimmed();
}

EntryBaseline LoadEntryBaseline(const QString &statementCaption, const QString &companyCode, const QString &year)
{
    const EntryStatement *statement = findEntryStatement(statementCaption);
    if (!statement)
        throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("unknown statement ") + statementCaption);
    EntryBaseline b;
    b.table = checkedStatementTable(statement->table);
    b.companyCode = companyCode;
    b.year = year.trimmed();
    b.figures = storedEntryFigures(appserver::AppServer::database(), b.table, companyCode, b.year);
    return b;
}

EntryTemplate LoadEntryTemplate(const QString &statementCaption, StatementFormat format)
{
    const EntryStatement *s = findEntryStatement(statementCaption);
    if (!s)
        throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("unknown statement ") + statementCaption);
    EntryTemplate t;
    t.valueTable = s->table;
    t.templateTable = templateTableName(s->kind, format);
    t.items = LoadItemTemplate(t.templateTable);
    return t;
}

bool isSectionHeading(const QString &code)
{
    return code.trimmed().size() == 2;
}

ParsedAmount readEntryCell(const QString &text, MoneyUnit unit)
{
    const QString t = text.trimmed();
    if (t == u"-" || t == u"." || t == u"-.")
        return {ParseStatus::Empty, Amount()};
    return parseAmount(t, unit);
}

EntryColumnTotals::EntryColumnTotals(const QStringList &rowCodes, QStringList &cellTexts, MoneyUnit unit,
                                     std::function<void(ParseStatus)> onUnreadable)
    : m_codes(rowCodes), m_texts(cellTexts), m_unit(unit), m_onUnreadable(std::move(onUnreadable))
{
}

int EntryColumnTotals::rowOf(const QString &code) const
{
    for (qsizetype i = std::min(m_codes.size(), m_texts.size()) - 1; i >= 0; --i)
        if (m_codes.at(i) == code)
            return int(i);
    return -1;
}

Amount EntryColumnTotals::read(const QString &code)
{
    const int row = rowOf(code);
    if (row < 0)
        return Amount();
    const ParsedAmount p = readEntryCell(m_texts.at(row), m_unit);
    if (!p.ok()) {
        if (m_onUnreadable)
            m_onUnreadable(p.status);
        return Amount();
    }
    return p.value;
}

void EntryColumnTotals::write(const QString &code, Amount value)
{
    const int row = rowOf(code);
    if (row >= 0)
        m_texts[row] = formatAmount(value, m_unit);
}

QString entryDoneText()
{
    return QStringLiteral("数据录入完成！");
}

QString entryNoPeriodText()
{
    return QStringLiteral("请确认时间是否选择！");
}

QString entryDiscardQuestion()
{
    return QStringLiteral("输入的数据还没有导入，确定要放弃这些数据吗？");
}

EntryResult WriteStatementEntry(const EntryRequest &request, appserver::Database &db)
{
    if (request.periods.isEmpty())
        throw StatementError(entryNoPeriodText());
    const EntryStatement *statement = findEntryStatement(request.statementCaption);
    if (!statement)
        throw StatementError(QStringLiteral("条件不足，请重新选择！"),
                             QStringLiteral("unknown statement ") + request.statementCaption);
    if (request.companyCode.trimmed().isEmpty())
        throw StatementError(QStringLiteral("请选择公司名"));
    const QString year = request.year.trimmed();
    if (year.isEmpty())
        throw StatementError(QStringLiteral("请选择年份"));
    const QString table = checkedStatementTable(statement->table);

    QStringList columns;
    for (const PeriodChoice &p : request.periods) {
        if (periodBoxOfColumn(p.column) == 0)
            throw StatementError(entryNoPeriodText(), QStringLiteral("unknown period column ") + p.column);
        columns << p.column.toLower();
    }

    // Every cell is read first: a figure that cannot be stored stops the write before it begins.
    QList<QVariantList> values;
    values.reserve(request.rows.size());
    for (int r = 0; r < request.rows.size(); ++r) {
        const EntryRow &row = request.rows.at(r);
        QVariantList v;
        for (int k = 0; k < columns.size(); ++k) {
            const QString text = row.texts.value(k).trimmed();
            const ParsedAmount p = parseAmount(text, request.unit);
            if (!p.ok())
                throw EntryCellError(row.name + u'（' + request.periods.at(k).label + QStringLiteral("）“") + text
                                         + QStringLiteral("”：") + parseStatusMessage(p.status)
                                         + QStringLiteral("数据没有写入。"),
                                     r, k);
            v << p.value.toWanYuan();
        }
        values << v;
    }

    EntryResult result;
    appserver::Transaction tx(db);
    // One writer of the table at a time: the check below and the writes see the same rows.
    db.lockTables({table});
    const EntryFigures stored = storedEntryFigures(db, table, request.companyCode, year);
    if (request.baseline && request.baseline->covers(table, request.companyCode, year)) {
        for (const EntryRow &row : request.rows)
            for (int k = 0; k < columns.size(); ++k)
                if (row.isChanged(k)) {
                    const auto now = stored.value(row.code.trimmed()).value(columns.at(k));
                    if (now != request.baseline->figure(row.code, columns.at(k)))
                        throw StaleCellError(row.name, year, request.periods.at(k).label);
                }
    }

    const QString conflict = appserver::statementRowConflict(table);
    for (int r = 0; r < request.rows.size(); ++r) {
        const EntryRow &row = request.rows.at(r);
        const QString code = row.code.trimmed();
        QStringList written;
        QVariantList writtenValues;
        for (int k = 0; k < columns.size(); ++k)
            if (row.isChanged(k)) {
                written << columns.at(k);
                writtenValues << values.at(r).at(k);
            }
        const bool existed = stored.contains(code);
        if (code.isEmpty()) {
            // An item without code has no key: its row is found as before.
            QStringList sets;
            for (const QString &c : std::as_const(written))
                sets << c + QStringLiteral("=?");
            if (!sets.isEmpty()
                && db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(u',')
                                  + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code=?"
                                                   " and coalesce(fd_flag,'')<>'A'"),
                              writtenValues + QVariantList{request.companyCode, year, boundText(code)})
                       > 0) {
                ++result.updated;
                continue;
            }
        }
        QString sql = QStringLiteral("insert into ") + table + QStringLiteral(" (fd_name,fd_date,fd_comcode,fd_code,fd_flag")
                      + (written.isEmpty() ? QString() : u',' + written.join(u','))
                      + QStringLiteral(") values (?,?,?,?,'1'") + QStringLiteral(",?").repeated(written.size()) + u')';
        if (!code.isEmpty()) {
            QStringList sets;
            for (const QString &c : std::as_const(written))
                sets << c + QStringLiteral("=excluded.") + c;
            sql += conflict + (sets.isEmpty() ? QStringLiteral(" do nothing")
                                              : QStringLiteral(" do update set ") + sets.join(u','));
        }
        db.execute(sql, QVariantList{boundText(row.name.trimmed()), year, request.companyCode, boundText(code)}
                            + writtenValues);
        ++(existed ? result.updated : result.inserted);
    }
    tx.commit();
    return result;
}

EntryResult WriteStatementEntry(const EntryRequest &request)
{
    return WriteStatementEntry(request, appserver::AppServer::database());
}

} // namespace statements
