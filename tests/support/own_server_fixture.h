#pragma once

// A window test whose database lives on a PostgreSQL server of the test's own, which the test stops
// and starts under the window; the program's notices of a connection opened anew come as boxes.
// Fixture: a fixture that makes its database on m_ownServer when that is set before its SetUp.

#include "private_pg_server.h"

#include "appserver/database.h"
#include "shell/forms/error_handler.h"

#include <gtest/gtest.h>

#include <memory>

template <class Fixture>
class OnOwnServer : public Fixture {
protected:
    void SetUp() override
    {
        if (!PrivatePgServer::available())
            GTEST_SKIP() << "no PostgreSQL server of the test's own";
        m_server = std::make_unique<PrivatePgServer>();
        ASSERT_TRUE(m_server->running());
        this->m_ownServer = m_server->settings();
        Fixture::SetUp();
        ShowConnectionNotices();
    }
    void TearDown() override
    {
        appserver::Database::setReconnectNotice({});
        if (m_server && !m_server->running())
            m_server->start();
        Fixture::TearDown();
    }

    std::unique_ptr<PrivatePgServer> m_server;
};
