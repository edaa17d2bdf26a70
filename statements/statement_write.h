#pragma once

// The one road statement figures are written by. Every writer of the statement tables (写数据,
// 数据修改, 数据删除, the derivations, the batch import, DevUz's import, matching and 撤消) runs its
// writes inside a StatementWrite, which
// - holds the company record first: a delete of the company waits until the write has ended and
//   then finds what was written; a company deleted before the write gets nothing written
//   (CompanyDeletedError, the message every program shows);
// - then locks the statement tables it writes, in the one order every writer and the delete of a
//   company take them (appserver::statementLockOrder), so two of them never wait on each other in
//   a circle; anything else (CorpTable, Match …) is written after;
// - keeps each year it wrote at one row per item code: a row written for an item takes the place
//   of the auxiliary row ("A") that stood for it, with the auxiliary row's figures in the periods
//   the writer left empty; and the auxiliary rows left alone follow the items they are derived from;
// - commits only when all of that was written.

#include "statement_tables.h"

#include "appserver/database.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace statements {

// Whose statements a write changes. A writer opened for a company record names it (companyId);
// one that knows only the code holds every record of the code, and writes also when none is left.
struct StatementOwner {
    QString companyId;   // corp.id in decimal; empty: the records of companyCode
    QString companyCode; // fd_comcode of the rows
    QString companyName; // names the company when it is gone
};

// "“‹companyName›”已被删除，" and what follows from it: how every program says that the company it
// works on was deleted (on another desktop) meanwhile.
QString CompanyDeletedText(const QString &companyName, const QString &consequence);

// The company the writer was opened for was deleted (on another desktop) before the write: nothing
// was written.
class CompanyDeletedError : public StatementError {
public:
    explicit CompanyDeletedError(const QString &companyName);
};

// Whether the owner's company record is there (always, for an owner without one). Reads only.
bool CompanyRecordExists(appserver::Database &db, const StatementOwner &owner);

class StatementWrite {
public:
    // Begins the unit of work on db, holds the owner's company record and locks tables (statement
    // tables and any other the unit writes that must be held against other writers), in that
    // order. CompanyDeletedError when the owner's record is gone; the unit is then rolled back.
    StatementWrite(appserver::Database &db, const StatementOwner &owner, const QStringList &tables);
    StatementWrite(const StatementWrite &) = delete;
    StatementWrite &operator=(const StatementWrite &) = delete;
    // Rolls back unless commit() was reached.
    ~StatementWrite() = default;

    appserver::Database &db() const { return m_db; }
    const StatementOwner &owner() const { return m_owner; }

    // A year of a locked statement table the unit wrote (or deleted rows of): before the commit it
    // keeps one row per item code and its auxiliary rows follow their items.
    void wrote(const QString &table, const QString &year);
    void wrote(const QString &table, const QStringList &years);
    // Does that now for the years written so far, for a writer that reads back what it leaves.
    void settle();
    // settle(), then commits.
    void commit();

private:
    appserver::Database &m_db;
    appserver::Transaction m_tx;
    StatementOwner m_owner;
    QStringList m_locked;
    QMap<QString, QSet<QString>> m_written; // table -> years not settled yet
};

} // namespace statements
