#pragma once

// A home folder as Morvex leaves it for DevUz (setup.scf naming the handed-over company, the
// company cache) and a fresh database of the engine as the running server.

#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "dataset/dataset.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/current_user.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

class DevUzFormsTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = m_ownServer ? std::make_unique<TestDatabase>(*m_ownServer) : std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        dataset::DataSet corps;
        corps.addField(QStringLiteral("id"), dataset::FieldType::Integer);
        corps.addField(QStringLiteral("corpcode"), dataset::FieldType::String);
        corps.addField(QStringLiteral("corpname"), dataset::FieldType::String);
        corps.appendRow({5, QStringLiteral("100001"), QStringLiteral("甲公司")});
        corps.appendRow({kCorpId, QStringLiteral("100001"), QStringLiteral("华信机械有限公司")});
        corps.saveToFile(platform::homePath(QStringLiteral("Corps.cds")));
    }
    void TearDown() override { m_db.reset(); }

    // Morvex hands a company over to DevUz, as 导入数据 does for a user who holds 数据查看 (mayView)
    // or not: its record is in the database.
    void handOver(const QString &Id = QString::number(kCorpId), bool mayView = true)
    {
        appserver::Database &db = appserver::AppServer::database();
        if (db.query(QStringLiteral("select count(*) from corp where id = ?"), {Id.toLongLong()}).asInteger(0, 0) == 0) {
            const dataset::DataSet corps = dataset::DataSet::loadFromFile(platform::homePath(QStringLiteral("Corps.cds")));
            for (int r = 0; r < corps.rowCount(); ++r)
                if (corps.asString(r, QStringLiteral("id")) == Id)
                    InsertCompanyRecord(Id.toLongLong(), corps.asString(r, QStringLiteral("corpcode")),
                                        corps.asString(r, QStringLiteral("corpname")));
        }
        platform::IniFile(platform::setupFilePath()).writeString(QStringLiteral("devuz"), QStringLiteral("devuz"), Id);
        platform::IniFile(platform::setupFilePath()).writeString(QStringLiteral("devuz"), QStringLiteral("view"),
                                                                 mayView ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The sample company loaded, the company cache written as Morvex writes it when it builds its
    // tree, and 导入数据 handing the company over; its id.
    QString handOverSampleCompany()
    {
        LoadFixtureFolder(ReportFixtureFolder());
        FuserInf admin;
        admin.Id = 1;
        admin.Jibie = QStringLiteral("1");
        CacheOrganisations();
        CacheCompanies(admin, 1);
        const QString id = appserver::AppServer::database()
                               .query(QStringLiteral("select id from corp where corpcode = ?"), {FixtureCode})
                               .asString(0, 0);
        handOver(id);
        return id;
    }
    static QString workbook(const QString &Name)
    {
        return TestFixturesDir() + QStringLiteral("/workbooks/") + Name;
    }

    static constexpr int kCorpId = 9;
    // A PostgreSQL server of the test's own, for its database, when set before SetUp.
    std::optional<appserver::ConnectionSettings> m_ownServer;
    std::unique_ptr<TestDatabase> m_db;
};
