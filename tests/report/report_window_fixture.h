#pragma once

// The real main window on the fixture database, with the administrator logged in as the login
// leaves him and the report forms registered.

#include "report_fixture.h"

#include "../shell_forms/forms_fixture.h"
#include "analysis/analysis_context.h"
#include "report/forms/report_run_form.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/login_logic.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

class ReportWindowFixture : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        InitProgramGlobals();
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurGroupCom().reset();
        ClearHandOvers();
        LogInAsAdministrator(0);
        RegisterReportForms();
        // Saved documents are offered to open: the offers taken are recorded here.
        SetExportedFileOpener([this](const QString &Path) {
            m_opened << Path;
            return true;
        });
    }
    void TearDown() override
    {
        SetExportedFileOpener({});
        ClearHandOvers();
        CurGroupCom().reset();
        ReportDbTest::TearDown();
    }

    template <class T>
    static T *control(MainWindow &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // The tree's node of that caption; null when there is none.
    static QTreeWidgetItem *node(MainWindow &w, const QString &caption)
    {
        auto *tree = control<QTreeWidget>(w, "TreeView1");
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == caption)
                item = *it;
        return item;
    }

    // A mouse click on the company's node: the selection changes first, then the click.
    static void selectCompany(MainWindow &w, const QString &caption)
    {
        auto *tree = control<QTreeWidget>(w, "TreeView1");
        QTreeWidgetItem *item = node(w, caption);
        ASSERT_NE(item, nullptr) << "no node " << caption.toStdString();
        tree->scrollToItem(item);
        QApplication::processEvents();
        clickAt(tree->viewport(), tree->visualItemRect(item).center());
    }

    QStringList m_opened; // the documents opened on the user's yes
};
