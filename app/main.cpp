#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"
#include "budget/forms/budget_forms_registry.h"
#include "detail/forms/dupont_forms_registry.h"
#include "exhibits/charts/chart_host.h"
#include "factor/forms/factor_forms_registry.h"
#include "office/xlsx_workbook.h"
#include "output/forms/output_settings_registry.h"
#include "output/forms/report_model_form.h"
#include "output/forms/report_model_registry.h"
#include "output/forms/thresholds_exhibits_registry.h"
#include "platform/instance_lock.h"
#include "platform/memory.h"
#include "report/forms/report_run_form.h"
#include "shell/data_module.h"
#include "shell/forms/account_forms_registry.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/company_admin_form.h"
#include "shell/forms/company_list_workbook.h"
#include "shell/forms/company_record_form.h"
#include "shell/forms/login_form.h"
#include "shell/forms/main_window.h"
#include "shell/forms/server_connection.h"
#include "shell/forms/user_admin_form.h"
#include "statements/forms/data_backup_form.h"
#include "statements/forms/form_support.h"
#include "statements/forms/statement_forms_registry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTextStream>

#include <exception>

namespace {

// --load-sample DIR: the seed-form *.tsv files of DIR (one per table, named after it, loaded in
// file-name order) go into the database of the home folder, which is created when missing. A
// folder whose companies are there already is refused, so a second load adds no duplicates.
int LoadSample(const QString &Folder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDir dir(Folder);
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        err << "no *.tsv files in " << Folder << Qt::endl;
        return 2;
    }
    try {
        StartServer();
        QList<appserver::SeedTable> tables;
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + f.fileName().toStdString());
            tables << appserver::parseSeedTable(QFileInfo(name).completeBaseName(), f.readAll());
        }
        appserver::Database &db = appserver::AppServer::database();
        for (const appserver::SeedTable &t : tables) {
            const qsizetype code = t.columns.indexOf(QStringLiteral("CorpCode"));
            if (t.table.compare(QStringLiteral("corp"), Qt::CaseInsensitive) != 0 || code < 0)
                continue;
            for (const QVariantList &row : t.rows) {
                const dataset::DataSet found =
                    db.query(QStringLiteral("select count(*) from corp where CorpCode = ?"), {row.value(code)});
                if (found.asInteger(0, 0) > 0) {
                    err << "company " << row.value(code).toString() << " is loaded already" << Qt::endl;
                    StopServer();
                    return 1;
                }
            }
        }
        int count = 0;
        for (const appserver::SeedTable &t : tables) {
            dataset::DataSet rows;
            for (const QString &c : t.columns)
                rows.addField(c, dataset::FieldType::String);
            for (const QVariantList &r : t.rows)
                rows.appendRow(r);
            count += db.insertRows(t.table, rows);
        }
        StopServer();
        out << "loaded " << count << " rows from " << files.size() << " files of " << Folder << Qt::endl;
        return 0;
    } catch (const std::exception &e) {
        StopServer();
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

// Every subsystem's forms, registered before the main window is built: its menus enable only
// what is registered. Exports that write workbooks come from here, as the shell's forms come before
// the workbook writer in the build order.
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
    RegisterBudgetForms();
}

} // namespace

int main(int argc, char *argv[])
{
    platform::KeepFreedMemory();
    // A second start on the same desktop ends at once, silently.
    platform::InstanceLock instance(QStringLiteral("MorvexKVRN"));
    if (!instance.tryAcquire())
        return 0;

    QApplication app(argc, argv);
    InitProgramGlobals();
    ConnectTableCharts();
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    QApplication::setApplicationDisplayName(ProductTitle());

    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--load-sample")); at >= 0)
        return LoadSample(args.value(at + 1));
    // Boxes shown before the main window must not end the program when they close.
    QApplication::setQuitOnLastWindowClosed(false);

    {
        // The login starts the application server (opens the database).
        LoginDialog login;
        if (login.exec() != QDialog::Accepted) {
            StopServer();
            return 0;
        }
    }

    Tdm dataModule;
    dm = &dataModule;
    Form10(); // the model settings read the user's content rights once, at the start
    RegisterProgramForms();
    int result = 0;
    {
        MainWindow mainWindow;
        if (!mainWindow.terminateRequested()) {
            QApplication::setQuitOnLastWindowClosed(true);
            // Also fills the screen where no window manager maximises it.
            mainWindow.setGeometry(mainWindow.screen()->availableGeometry());
            mainWindow.showMaximized();
            result = QApplication::exec();
        }
    }
    dm = nullptr;
    StopServer();
    return result;
}
