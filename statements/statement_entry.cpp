#include "statement_entry.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

namespace statements {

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

EntryResult WriteStatementEntry(const EntryRequest &request)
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

    QStringList assignments;
    for (const QString &c : std::as_const(columns))
        assignments << c + QStringLiteral("=?");
    const QString update = QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(u',')
                           + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code=?"
                                            " and coalesce(fd_flag,'')<>'A'");
    const QString insert = QStringLiteral("insert into ") + table
                           + QStringLiteral(" (fd_name,fd_date,fd_comcode,fd_code,fd_flag,") + columns.join(u',')
                           + QStringLiteral(") values (?,?,?,?,?") + QStringLiteral(",?").repeated(columns.size())
                           + u')';

    appserver::Database &db = appserver::AppServer::database();
    EntryResult result;
    appserver::Transaction tx(db);
    for (int r = 0; r < request.rows.size(); ++r) {
        const EntryRow &row = request.rows.at(r);
        const QString code = row.code.trimmed();
        QVariantList params = values.at(r);
        params << request.companyCode << year << boundText(code);
        if (db.execute(update, params) > 0) {
            ++result.updated;
            continue;
        }
        QVariantList ins{boundText(row.name.trimmed()), year, request.companyCode, boundText(code), QStringLiteral("1")};
        ins += values.at(r);
        db.execute(insert, ins);
        ++result.inserted;
    }
    tx.commit();
    return result;
}

} // namespace statements
