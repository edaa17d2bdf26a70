#pragma once

// A SQLite database of its own for one benchmark, in a home folder of its own, with one company;
// the server that ran before is running again afterwards.

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/data_module.h"
#include "test_home.h"

#include <optional>

class BenchDatabase {
public:
    BenchDatabase(const QString &File, const QString &CompanyCode, const QString &CompanyName)
    {
        using namespace appserver;
        if (AppServer::isRunning())
            m_previous = AppServer::database().settings();
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = m_home.filePath(File);
        OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
        AppServer::start(s, options);
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, "
                                    "ParentCorpID) values (?, ?, 0, 1, 1, 1, 0)"),
                     {CompanyCode, CompanyName});
    }
    ~BenchDatabase()
    {
        if (m_previous)
            appserver::AppServer::start(*m_previous);
        else
            appserver::AppServer::shutdown();
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

private:
    ScopedTestHome m_home;
    std::optional<appserver::ConnectionSettings> m_previous;
};
