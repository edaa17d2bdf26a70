#pragma once

// The main window over the organisations and companies of company_fixture.h, with a logged-in user
// of the test's choosing and every outside program and hand-over under the test's control.

#include "../shell/company_fixture.h"
#include "forms_fixture.h"

#include "platform/ini_file.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/forms/company_tree_view.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"
#include "shell/forms/outside_programs.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <map>

class NavigationTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        resetState();
        m_companies.insert();
        // The creators of the fixture's companies.
        for (const auto &[id, name] : {std::pair{7, "张三"}, {8, "李四"}, {9, "王五"}})
            Tdm::ExecSQL(QStringLiteral("insert into \"user\" (id, bianma, name, password, jibie, orgid, managestatus, "
                                        "rolestatus, corpid, logid) values (?, ?, ?, '', '2', 1, 0, 1, 0, 0)"),
                         {id, QStringLiteral("u%1").arg(id), QString::fromUtf8(name)});
        // Every right to each of them; the rights tests take them away again.
        Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select u.bianma, r.id from \"user\" u, "
                                    "\"right\" r where u.id in (7, 8, 9)"));
        login("1", 0, 1, 1, 7);
    }
    void TearDown() override
    {
        resetState();
        ServerFixture::TearDown();
    }

    static void resetState()
    {
        ClearHandOvers();
        SetProgramLocator({});
        SetProgramStarter({});
        analysisContext() = TAnalysisContext{};
        reportRunState() = TReportRunState{};
        CurGroupCom().reset();
    }

    // The logged-in user is one of the companies' creators (or the administrator, id 0).
    static void login(const char *jibie, int orgId, int manage, int role, int id)
    {
        CurUser() = FuserInf{};
        CurUser().Id = id;
        CurUser().Bianma = id == 0 ? QStringLiteral("admin") : QStringLiteral("u%1").arg(id);
        CurUser().Name = QStringLiteral("用户%1").arg(id);
        CurUser().Jibie = QString::fromLatin1(jibie);
        CurUser().OrgId = orgId;
        CurUser().ManageStatus = manage;
        CurUser().RoleStatus = role;
    }

    static void grant(const QString &userCode, const QStringList &components)
    {
        for (const QString &c : components)
            Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select ?, id from \"right\" "
                                        "where ComponentName = ?"),
                         {userCode, c});
    }

    static QTreeWidget *tree(MainWindow &w) { return w.findChild<QTreeWidget *>(QStringLiteral("TreeView1")); }

    // The tree line by line: indented captions, each node's record, whether an organisation is open.
    static QStringList shape(QTreeWidget *View)
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(View); *it; ++it) {
            QString line = (*it)->text(0);
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                line.prepend(u'-');
            if (const std::optional<TNodeInfo> c = CompanyNodeInfo(*it))
                line += QStringLiteral(" %1 %2 %3 %4 %5").arg(c->id).arg(c->Corpcode, c->orgid, c->userid).arg(c->Vocationid);
            else if (const std::optional<TOrgNodeInfo> o = OrgNodeInfo(*it))
                line += QStringLiteral(" org %1 %2 %3").arg(o->OrgID).arg(o->pOrgID).arg((*it)->isExpanded());
            lines << line;
        }
        return lines;
    }

    static QTreeWidgetItem *node(MainWindow &w, const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it) {
            if ((*it)->text(0) == caption)
                return *it;
        }
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }

    // A mouse click on the node: the selection changes first, then the click is handled.
    static void clickNode(MainWindow &w, const QString &caption)
    {
        QTreeWidget *view = tree(w);
        QTreeWidgetItem *item = node(w, caption);
        ASSERT_NE(item, nullptr);
        view->scrollToItem(item);
        QApplication::processEvents();
        clickAt(view->viewport(), view->visualItemRect(item).center());
    }

    static QAction *entry(MainWindow &w, const char *name)
    {
        auto *a = w.findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    // Records every call of a hand-over.
    QList<THandOverCall> &record(const QString &name, std::function<void(THandOverCall &)> reply = {})
    {
        QList<THandOverCall> &calls = m_calls[name];
        RegisterHandOver(name, [&calls, reply](THandOverCall &call) {
            if (reply)
                reply(call);
            calls << call;
        });
        return calls;
    }

    CompanyFixture m_companies;
    std::map<QString, QList<THandOverCall>> m_calls;
};
