#include "report_run_form.h"

#include "output/forms/report_model_form.h"
#include "output/report_output.h"
#include "output/report_viewer.h"
#include "analysis/analysis_context.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "report/advisory_chapters.h"
#include "report/budget_detail_chapters.h"
#include "report/budget_report.h"
#include "report/conclusion_report.h"
#include "report/detail_chapters.h"
#include "report/expense_chapters.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/trend_charts.h"
#include "view_report.h"
#include "report/report_saving.h"
#include "report/diagnosis_report.h"
#include "report/forms/problem_page_view.h"
#include "report/four_abilities_report.h"
#include "report/indicator_report.h"
#include "shell/current_company.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"
#include "shell/forms/progress_window.h"
#include "shell/forms/start_page.h"
#include "shell/forms/work_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

namespace {

// The program's progress window and the wait cursor for a run that lasts: both from the first
// second on (WorkProgress::ShowAfter), showing where the run's steps have got to; a short run
// shows neither.
class WindowProgress final : public ReportProgress {
public:
    WindowProgress() { m_clock.start(); }
    ~WindowProgress() override { HideProgress(); }

    void ShowProgress(const QString &Hint, int Min, int Max, int Position) override
    {
        m_hint = Hint;
        m_min = Min;
        m_max = Max;
        m_position = Position;
        if (m_shown)
            ::ShowProgress(Hint, Min, Max, Position);
        else
            showWhenDue();
    }
    void SetProgressPosition(int Position) override
    {
        m_position = Position;
        if (m_shown)
            ::SetProgressPosition(Position);
        else
            showWhenDue();
    }
    void SetProgressHint(const QString &Hint) override
    {
        m_hint = Hint;
        if (!m_shown) {
            showWhenDue();
            return;
        }
        ::SetProgressHint(Hint);
        // A report's steps are few: each is seen at once, also the last one (showing the page),
        // after which the work does not return to the event loop.
        if (ProgressWindow *window = FrmBProcess())
            window->repaint();
    }
    void HideProgress() override
    {
        if (!m_shown)
            return;
        m_shown = false;
        ::HideProgress();
        QApplication::restoreOverrideCursor();
    }

private:
    void showWhenDue()
    {
        if (m_clock.elapsed() < WorkProgress::ShowAfter())
            return;
        m_shown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ::ShowProgress(m_hint, m_min, m_max, m_position);
    }

    QElapsedTimer m_clock;
    bool m_shown = false;
    QString m_hint;
    int m_min = 0, m_max = 0, m_position = 0;
};

class BrowserViewer final : public ReportViewer {
public:
    explicit BrowserViewer(QTextBrowser *Browser) : m_browser(Browser) {}
    void showPage(const QString &path, const QList<TPagePicture> &pictures) override
    {
        // The pictures go in as the page's own, so the viewer neither reads back nor decodes the
        // files just written; those of the page shown before are let go. The document looks a
        // picture up by its name resolved against the page it last opened (the start page).
        QTextDocument *document = m_browser->document();
        static const char *const ShownPictures = "morvexShownPictures";
        for (const QUrl &name : document->property(ShownPictures).value<QList<QUrl>>())
            document->addResource(QTextDocument::ImageResource, name, QVariant());
        QList<QUrl> names;
        for (const TPagePicture &picture : pictures) {
            const QUrl name = document->baseUrl().resolved(QUrl(picture.Source));
            document->addResource(QTextDocument::ImageResource, name, QPixmap::fromImage(picture.Picture));
            names << name;
        }
        document->setProperty(ShownPictures, QVariant::fromValue(names));
        showFile(path);
    }
    void showFile(const QString &path) override
    {
        // The page states font sizes as decimals ("size=5.00"), which the window's viewer does not
        // read; it is shown with whole sizes. The file itself stays as written.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_browser->setSource(QUrl::fromLocalFile(path));
            return;
        }
        QString html = platform::fromCp936(file.readAll());
        static const QRegularExpression decimalSize(QStringLiteral("size=(\\d+)\\.\\d+"));
        html.replace(decimalSize, QStringLiteral("size=\\1"));
        m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
        ShowReportPage(m_browser, html);
    }

private:
    QTextBrowser *m_browser;
};

// Boxes a chapter shows during a run belong to the main window.
QWidget *ReportMessageOwner()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    return nullptr;
}

void RunReportFromWindow(THandOverCall &Call)
{
    auto *window = qobject_cast<MainWindow *>(Call.Owner);
    if (!window)
        return;
    const ReportRequest request = ReportRequestFromWindow(*window, Call.Entry);
    WindowProgress progress;
    auto *browser = window->findChild<QTextBrowser *>(QStringLiteral("mainBrower"));
    BrowserViewer viewer(browser);
    const ReportOutcome outcome = RunReport(request, progress, browser ? &viewer : nullptr);
    // The page shows the report of the company it was made for: a run of another company that
    // stops leaves the start page, not the last company's report under the new company's name.
    static QString shownCompany;
    const QString company = analysisContext().CurCorpCode;
    if (outcome.Status == ReportStatus::Finished && request.Target == TReportTarget::Html)
        shownCompany = company;
    else if (outcome.Status == ReportStatus::Stopped && browser && !shownCompany.isEmpty() && shownCompany != company) {
        browser->setSource(QUrl::fromLocalFile(EnsureStartPage()));
        shownCompany.clear();
    }
    if (outcome.Message && !outcome.Message->Text.isEmpty())
        platform::showMessage(outcome.Message->Text, outcome.Message->Caption, outcome.Message->Icon,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, window);
    if (outcome.ShowPeriodSettings)
        window->showPeriodSettingsClicked();
    // A saved document is said with where it lies, and opened when the user asks.
    if (outcome.Status == ReportStatus::Finished)
        ShowExportedFiles(outcome.SavedFiles, window, QStringLiteral("报告已保存："));
    if (!outcome.LogFailure.isEmpty())
        platform::showMessage(outcome.LogFailure, QStringLiteral("提示窗"), platform::MsgIcon::Warning,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, window);
}

} // namespace

ReportRequest ReportRequestFromWindow(MainWindow &Window, const QString &Entry)
{
    ReportRequest r;
    r.Target = ReportTargetFromButton(Entry);
    if (QToolButton *kind = Window.downReportKindButton())
        r.Kind = ReportKindFromButton(kind->objectName());
    r.ModuleButtonDown = reportRunState().ActiveModule != 0;
    r.ViewReportState = Window.viewReportState();
    r.IndicatorReportState = Window.indicatorReportState();
    r.MoneyUnit = Window.moneyUnitChoice();
    r.PeriodKind = Window.periodKindText();
    r.YearListText = Window.reportYearText();
    r.AnalysisEntry = Window.analysisPeriodEntry();
    r.CompareEntries = Window.comparisonPeriodEntries();
    r.CompanySelected = Window.selectedCompanyNode() != nullptr;
    if (const auto &company = CurGroupCom()) {
        r.SnapshotCompanies = {company->Code};
        r.GroupCompanyName = company->Name;
    }
    r.OfficeSoft = Office.Soft;
    r.OfficeWord = Office.Word;
    // The model settings: the program makes the form once after the login.
    if (HasForm10()) {
        const TReportModelChoice model = CurrentReportModelChoice();
        r.DecimalsText = model.DecimalsText;
        r.ShowContents = model.ShowContents;
        r.ShowCover = model.ShowCover;
        r.ShowNotes = model.ShowNotes;
        r.ShowModelSettings = [] { ShowModelSettings(); };
        r.TickedModelItems = [] {
            QList<TTemplateItem> items;
            for (const TModelItemRef &item : TickedModelItems())
                items << TTemplateItem{item.ItemId, item.Title};
            return items;
        };
    }
    r.AskYesNo = [&Window](const QString &Text, const QString &Caption) {
        return platform::showMessage(Text, Caption, platform::MsgIcon::Question,
                                     platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::Yes,
                                     &Window)
               == platform::MsgButton::Yes;
    };
    r.ShowMessage = [&Window](const QString &Text, const QString &Caption) {
        platform::showMessage(Text, Caption, platform::MsgIcon::Question, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, &Window);
    };
    return r;
}

TExpenseCharts HostExpenseCharts()
{
    // The host leaves its picture in the slot; a chart that is off or flat leaves none.
    const auto picture = [](void (*Draw)()) {
        return [Draw] {
            ClearChartPicture();
            Draw();
            return TakeChartPicture();
        };
    };
    return {picture(DrawSellingExpenseChart), picture(DrawAdminExpenseChart), picture(DrawFinanceExpenseChart)};
}

void RegisterReportForms()
{
    RegisterHandOver(QStringLiteral("TForm1.BitBtn2Click"), RunReportFromWindow);
    RegisterConclusionReport();
    RegisterBudgetReport();
    RegisterBudgetDetailChapters();
    RegisterDetailChapters();
    RegisterExpenseChapters(HostExpenseCharts());
    RegisterViewReport();
    RegisterFourAbilitiesReport();
    RegisterDiagnosisReport();
    RegisterIndicatorReport();
    RegisterAdvisoryChapters();
    reportParts().MessageBox = [](const QString &Text, const QString &Caption, platform::MsgIcon Icon) {
        platform::showMessage(Text, Caption, Icon, platform::MsgButton::Ok, platform::MsgButton::Ok,
                              ReportMessageOwner());
    };
    SetReportModeListener([](bool diagnosis, bool fourAbilities) {
        reportOutput().ProblemDiagnosisMode = diagnosis;
        reportOutput().FourAbilitiesMode = fourAbilities;
    });
}
