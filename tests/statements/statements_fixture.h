#pragma once

// A fresh database per test with the seed templates, on every test engine, and small helpers to
// put statement rows in and read them back.

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The company the statement tests write for.
inline const QString kCompany = QStringLiteral("000123");

class StatementsDbTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = m_ownServer ? std::make_unique<TestDatabase>(*m_ownServer) : std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        CurUser().Name = QStringLiteral("录入员");
        CurUser().Bianma = QStringLiteral("u07");
    }
    void TearDown() override
    {
        CurUser() = FuserInf{};
        m_db.reset();
    }

    // One statement row; columns and values pair up (period columns and any others).
    static void InsertRow(const QString &Table, const QString &Company, const QString &Year, const QString &Code,
                          const QString &Name, const QString &Flag, const QStringList &Columns = {},
                          const QVariantList &Values = {})
    {
        QStringList cols{QStringLiteral("fd_comcode"), QStringLiteral("fd_date"), QStringLiteral("fd_code"),
                         QStringLiteral("fd_name"), QStringLiteral("fd_flag")};
        cols += Columns;
        QVariantList vals{Company, Year, Code, Name, Flag};
        vals += Values;
        Tdm::ExecSQL(QStringLiteral("insert into ") + Table + u'(' + cols.join(u',') + QStringLiteral(") values (")
                         + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')',
                     vals);
    }

    // The column of the rows of a code, in the order written.
    static QVariantList Values(const QString &Table, const QString &Company, const QString &Year, const QString &Code,
                               const QString &Column)
    {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select ") + Column + QStringLiteral(" from ") + Table
                                                    + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code=? "
                                                                     "order by id"),
                                                {Company, Year, Code});
        QVariantList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.value(r, 0);
        return out;
    }

    static double Value(const QString &Table, const QString &Company, const QString &Year, const QString &Code,
                        const QString &Column)
    {
        const QVariantList v = Values(Table, Company, Year, Code, Column);
        return v.isEmpty() ? -999999 : v.first().toDouble();
    }

    static int Count(const QString &Sql, const QVariantList &Params = {})
    {
        return int(Tdm::OpenSQL(Sql, Params).asInteger(0, 0));
    }

    // Makes the database refuse an insert (or a delete) on the table, for the rollback tests.
    void FailOn(const QString &Table, const QString &Event, const QString &Condition = QStringLiteral("1=1"))
    {
        QSqlQuery q(appserver::AppServer::database().connection());
        QStringList sql;
        if (GetParam() == appserver::Engine::SQLite) {
            const QString row = Event == u"delete" ? QStringLiteral("old") : QStringLiteral("new");
            sql << QStringLiteral("create trigger morvex_fail before %1 on %2 when %3 begin select raise(abort, "
                                  "'refused by test'); end")
                       .arg(Event, Table, QString(Condition).replace(QStringLiteral("row."), row + u'.'));
        } else {
            const QString row = Event == u"delete" ? QStringLiteral("OLD") : QStringLiteral("NEW");
            sql << QStringLiteral("create or replace function morvex_fail() returns trigger as $f$ begin raise "
                                  "exception 'refused by test'; end $f$ language plpgsql")
                << QStringLiteral("create trigger morvex_fail before %1 on %2 for each row when (%3) execute "
                                  "function morvex_fail()")
                       .arg(Event, Table, QString(Condition).replace(QStringLiteral("row."), row + u'.'));
        }
        for (const QString &s : sql)
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
    }

    // A connection of another program to the same database.
    std::unique_ptr<appserver::Database> OtherProgram() const { return m_db->openAnother(); }

    std::unique_ptr<TestDatabase> m_db;
    // A server of the test's own (OnOwnServer) to make the database on.
    std::optional<appserver::ConnectionSettings> m_ownServer;
};
