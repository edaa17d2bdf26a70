#include "statement_write.h"

#include "periods.h"
#include "statement_preprocessing.h"

#include "appserver/schema_def.h"

#include <stdexcept>

namespace statements {

namespace {

// Holds the owner's company record for the rest of the unit: a delete of it waits until the unit
// has ended. False when a named record is gone.
bool holdCompany(appserver::Database &db, const StatementOwner &owner)
{
    if (owner.companyId.trimmed().isEmpty()) {
        db.execute(QStringLiteral("update corp set CorpCode=CorpCode where CorpCode=?"), {boundText(owner.companyCode)});
        return true;
    }
    return db.execute(QStringLiteral("update corp set CorpCode=CorpCode where id=?"),
                      {owner.companyId.trimmed().toLongLong()})
           > 0;
}

// The condition that row a is of the same item and year as the table's row (named by the table).
QString sameItem(const QString &table, const QString &a)
{
    QString sql = a + QStringLiteral(".fd_comcode=") + table + QStringLiteral(".fd_comcode and ") + a
                  + QStringLiteral(".fd_date=") + table + QStringLiteral(".fd_date and ") + a + QStringLiteral(".fd_code=")
                  + table + QStringLiteral(".fd_code");
    if (isPropertyDetailTable(table))
        sql += QStringLiteral(" and coalesce(") + a + QStringLiteral(".PropertyCode,'')=coalesce(") + table
               + QStringLiteral(".PropertyCode,'')");
    return sql;
}

// One row per item code in the company's years of the table: a system row takes the place of the
// auxiliary rows of its item, keeping their figures in the periods it holds none for.
void replaceAuxiliaryTwins(appserver::Database &db, const QString &table, const QString &company,
                           const QStringList &years)
{
    const QString marks = QStringList(years.size(), QStringLiteral("?")).join(u',');
    QVariantList params{boundText(company)};
    for (const QString &y : years)
        params << boundText(y);
    const QString auxiliary = QStringLiteral("coalesce(a.fd_flag,'')='A'");
    const QString rows = QStringLiteral(" where fd_comcode=? and fd_date in (") + marks + QStringLiteral(") and fd_code<>''");

    QStringList sets;
    for (const QString &c : periodColumns())
        sets << c + QStringLiteral("=coalesce(") + c + QStringLiteral(",(select a.") + c + QStringLiteral(" from ") + table
                    + QStringLiteral(" a where ") + sameItem(table, QStringLiteral("a")) + QStringLiteral(" and ")
                    + auxiliary + QStringLiteral(" and a.") + c + QStringLiteral(" is not null order by a.id limit 1))");
    db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(u',') + rows
                   + QStringLiteral(" and coalesce(fd_flag,'')<>'A' and exists (select 1 from ") + table
                   + QStringLiteral(" a where ") + sameItem(table, QStringLiteral("a")) + QStringLiteral(" and ") + auxiliary
                   + u')',
               params);
    db.execute(QStringLiteral("delete from ") + table + rows
                   + QStringLiteral(" and coalesce(fd_flag,'')='A' and exists (select 1 from ") + table
                   + QStringLiteral(" a where ") + sameItem(table, QStringLiteral("a"))
                   + QStringLiteral(" and coalesce(a.fd_flag,'')<>'A')"),
               params);
}

} // namespace

QString CompanyDeletedText(const QString &companyName, const QString &consequence)
{
    return (companyName.trimmed().isEmpty() ? QStringLiteral("该公司") : u'“' + companyName.trimmed() + u'”')
           + QStringLiteral("已被删除，") + consequence;
}

CompanyDeletedError::CompanyDeletedError(const QString &companyName)
    : StatementError(CompanyDeletedText(companyName, QStringLiteral("本次没有写入任何数据。")))
{
}

bool CompanyRecordExists(appserver::Database &db, const StatementOwner &owner)
{
    if (owner.companyId.trimmed().isEmpty())
        return true;
    return db.query(QStringLiteral("select count(*) from corp where id=?"), {owner.companyId.trimmed().toLongLong()})
               .asInteger(0, 0)
           > 0;
}

StatementWrite::StatementWrite(appserver::Database &db, const StatementOwner &owner, const QStringList &tables)
    : m_db(db), m_tx(db), m_owner(owner)
{
    // The company first, then the tables: the delete of a company takes them in that order too.
    if (!holdCompany(m_db, m_owner))
        throw CompanyDeletedError(m_owner.companyName);
    m_locked = appserver::statementLockOrder(tables);
    m_db.lockTables(m_locked);
}

void StatementWrite::wrote(const QString &table, const QString &year)
{
    wrote(table, QStringList{year});
}

void StatementWrite::wrote(const QString &table, const QStringList &years)
{
    const QString name = checkedStatementTable(table);
    if (!m_locked.contains(name, Qt::CaseInsensitive))
        throw std::logic_error("statement table written without its lock: " + name.toStdString());
    QSet<QString> &pending = m_written[name];
    for (const QString &y : years)
        if (!y.trimmed().isEmpty())
            pending.insert(y.trimmed());
}

void StatementWrite::settle()
{
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        if (it->isEmpty())
            continue;
        QStringList years(it->cbegin(), it->cend());
        years.sort();
        replaceAuxiliaryTwins(m_db, it.key(), m_owner.companyCode, years);
        FollowDerivedRows(m_db, m_owner.companyCode, it.key(), years);
    }
    m_written.clear();
}

void StatementWrite::commit()
{
    settle();
    m_tx.commit();
}

} // namespace statements
