/*
 * Ties the subsystems' forms to the shell and holds the objects that live while a user is logged
 * in. Registration hands the shell two callbacks that turn its plain lists into workbooks. The
 * constructor sets the global dm before it builds a form, and the destructor takes the window down
 * before it clears dm. In between, main calls Show, runs the event loop, reads RestartRequested
 * and calls StopBackgroundWork before it stops the server.
 */
#include "app/program_forms.h"

#include "budget/forms/budget_forms_registry.h"
#include "indicators/forms/chart_view.h"
#include "output/forms/report_model_form.h"
#include "shell/forms/company_tree_view.h"
#include "shell/forms/main_window.h"
#include "comparison/forms/comparison_forms_registry.h"
#include "detail/forms/dupont_forms_registry.h"
#include "factor/forms/factor_forms_registry.h"
#include "indicators/forms/indicator_forms_registry.h"
#include "office/xlsx_workbook.h"
#include "output/forms/output_settings_registry.h"
#include "output/forms/report_model_registry.h"
#include "output/forms/thresholds_exhibits_registry.h"
#include "report/forms/report_run_form.h"
#include "shell/forms/account_forms_registry.h"
#include "shell/forms/company_admin_form.h"
#include "shell/forms/company_list_workbook.h"
#include "shell/forms/company_record_form.h"
#include "shell/forms/user_admin_form.h"
#include "statements/forms/data_backup_form.h"
#include "statements/forms/form_support.h"
#include "statements/forms/statement_forms_registry.h"

#include <QScreen>
#include <QTreeWidget>

void RegisterProgramForms()
{
    RegisterStatementForms();
    RegisterBackupForms();
    RegisterReportForms();
    RegisterCompanyRecordForms();
    RegisterCompanyAdminForms([](const TCompanyList &List, QWidget *Parent) {
        office::XlsxWorkbook book;
        FillCompanyListWorkbook(List, book);
        stmtforms::saveAndOpenWorkbook(book, QStringLiteral("公司列表"), stmtforms::defaultWorkbookOutput(), Parent);
    });
    RegisterUserAdminForms();
    TAccountFormServices accountServices;
    accountServices.exportLog = [](const TLogSheet &Sheet, QWidget *Parent) {
        office::XlsxWorkbook book;
        book.setTitle(Sheet.Caption);
        office::XlsxSheet &ws = book.addSheet(QStringLiteral("Sheet1"));
        ws.setRowTexts(1, 1, Sheet.Titles);
        // The titles hold row 1 and sheet cells count from 1, so Rows[0][0] goes to row 2, column
        // 1, and Rows[3][2] to row 5, column 3.
        for (qsizetype i = 0; i < Sheet.Rows.size(); ++i)
            for (qsizetype c = 0; c < Sheet.Rows[i].size(); ++c)
                ws.setEnteredText(int(i) + 2, int(c) + 1, Sheet.Rows[i][c]);
        ws.setColumnWidth(1, int(Sheet.Titles.size()), Sheet.ColumnWidth);
        stmtforms::saveAndOpenWorkbook(book, Sheet.Caption + QStringLiteral(".xlsx"), stmtforms::defaultWorkbookOutput(),
                                       Parent);
    };
    RegisterAccountForms(accountServices);
    RegisterOutputSettingsForms();
    RegisterThresholdAndExhibitForms();
    RegisterReportModelForms();
    RegisterDuPontForms();
    RegisterFactorForms();
    RegisterIndicatorForms();
    RegisterComparisonForms();
    RegisterBudgetForms();
}

LoggedInProgram::LoggedInProgram()
{
    // dm points into this object, so it is valid only while this LoggedInProgram lives.
    dm = &m_dataModule;
    Form10(); // the model settings read the user's content rights once, at the start
    RegisterProgramForms();
    m_window = std::make_unique<MainWindow>();
    // The chart view of the indicator forms lives as long as the program.
    Form120();
}

LoggedInProgram::~LoggedInProgram()
{
    // Left to the member's own destruction, the window would go after dm was cleared; reset here,
    // it still finds the data module, which is destroyed after this body.
    m_window.reset();
    dm = nullptr;
}

bool LoggedInProgram::Show()
{
    // On false main skips the event loop, keeps result 0 and still goes through the shutdown
    // steps.
    if (m_window->terminateRequested())
        return false;
    m_window->setGeometry(m_window->screen()->availableGeometry());
    m_window->showMaximized();
    return true;
}

bool LoggedInProgram::RestartRequested() const
{
    return m_window->restartRequested();
}

void LoggedInProgram::StopBackgroundWork()
{
    // The tree is found by its object name; a window without one has no load to stop.
    if (auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("TreeView1")))
        StopCompanyTreeLoad(tree);
}
