#pragma once

#include "widget_driver.h"
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "appserver/password_store.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/login_logic.h"
#include "test_database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A fresh database as the running server, a fresh home folder, no logged-in user.
class ServerFixture : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        CurUser() = FuserInf{};
        m_db = m_ownServer ? std::make_unique<TestDatabase>(*m_ownServer) : std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        InitProgramGlobals();
    }
    void TearDown() override
    {
        m_db.reset();
        CurUser() = FuserInf{};
    }

    // A user with the given password; returns its id.
    static int addUser(const QString &code, const QString &name, const QString &password, const QString &jibie = "2",
                       int orgId = 0, int manage = 0, int role = 0, int corpId = 0)
    {
        Tdm::ExecSQL(QStringLiteral("insert into \"user\" (bianma, name, password, jibie, orgid, managestatus, "
                                    "rolestatus, corpid, logid) values (?, ?, '', ?, ?, ?, ?, ?, 0)"),
                     {code, name, jibie, orgId, manage, role, corpId});
        const int id = int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = ?"), {code}).asInteger(0, 0));
        appserver::CoUserManage::Create()->SetPassword(id, appserver::passwordDigestText(password));
        return id;
    }

    // A PostgreSQL server of the test's own, for its database, when set before SetUp.
    std::optional<appserver::ConnectionSettings> m_ownServer;
    std::unique_ptr<TestDatabase> m_db;
};

inline void clickAt(QWidget *w, QPoint pos)
{
    const QPointF local(pos);
    const QPointF global(w->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Opens the menu that holds Entry and clicks the entry, as a person does. Nothing happens when a
// menu above it is disabled or hidden (it cannot be opened), nor for a disabled or hidden entry.
inline void clickMenuEntry(QAction *entry)
{
    const auto menuAbove = [](const QAction *a) -> QAction * {
        QObject *holder = a->menu() ? a->menu()->parent() : a->parent();
        auto *menu = qobject_cast<QMenu *>(holder);
        return menu ? menu->menuAction() : nullptr;
    };
    for (QAction *up = menuAbove(entry); up; up = menuAbove(up)) {
        if (!up->isEnabled() || !up->isVisible())
            return;
    }
    // An entry of the menu bar itself (转换) is clicked there.
    if (auto *bar = qobject_cast<QMenuBar *>(entry->parent())) {
        const QRect place = bar->actionGeometry(entry);
        if (entry->isVisible() && place.isValid())
            clickAt(bar, place.center());
        return;
    }
    auto *menu = qobject_cast<QMenu *>(entry->parent());
    ASSERT_NE(menu, nullptr) << entry->objectName().toStdString();
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    const QRect place = menu->actionGeometry(entry);
    if (entry->isVisible() && place.isValid())
        clickAt(menu, place.center());
    menu->hide();
}

// Sets a field without its change handler, for states the auto-fill would not leave.
inline void setQuietly(QLineEdit *edit, const QString &text)
{
    const bool blocked = edit->blockSignals(true);
    edit->setText(text);
    edit->blockSignals(blocked);
}

// The administrator as the login leaves him, with the content rights of his row.
inline void LogInAsAdministrator(int Id)
{
    CurUser() = FuserInf{};
    CurUser().Id = Id;
    CurUser().Bianma = QStringLiteral("admin");
    CurUser().Name = QStringLiteral("总掌柜");
    CurUser().Jibie = QStringLiteral("1");
    CurUser().OrgId = 0;
    CurUser().ManageStatus = 1;
    CurUser().RoleStatus = 1;
    ReadContentRights(CurUser().Bianma, CurUser().Rights);
}
