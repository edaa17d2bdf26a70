#pragma once

// The fixture company of the report tests (tests/fixtures/report_company), a fresh database per
// test on every engine, and stand-ins for what the main window supplies to a report run.

#include "report/report_pipeline.h"
#include "output/report_viewer.h"
#include "sample_company.h"
#include "test_database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The texts of the run's page body rows, tags and the "(返回)" links removed; empty without a page.
QStringList ReportPageTexts();

// The line of the periods of a report (their entries: "2012年、2011年") whose cash-flow
// reconciliation was never filed, in the old format of the fixture company: it names three lines of
// it, and the page says it once for all those periods.
QString ReconciliationNeverFiledLine(const QString &Periods);

// The lines from the first that starts with From, up to (not including) the first after it that
// starts with Until (to the end when empty).
QStringList Between(const QStringList &Lines, const QString &From, const QString &Until = QString());


// Records what a run does with the progress window.
class RecordingProgress final : public ReportProgress {
public:
    void ShowProgress(const QString &Hint, int, int Max, int) override
    {
        Visible = true;
        Hints << Hint;
        LastMax = Max;
    }
    void SetProgressPosition(int Position) override { Positions << Position; }
    void SetProgressHint(const QString &Hint) override { Hints << Hint; }
    void HideProgress() override
    {
        Visible = false;
        ++Hides;
    }

    bool Visible = false;
    int Hides = 0;
    int LastMax = 0;
    QStringList Hints;
    QList<int> Positions;
};

// Leaves the page of the last on-screen run with its pictures (the copy finds them beside it) and
// Documents under samples/Folder for a person to read, replacing what was there. Returns the
// folder.
QString LeaveReportSamples(const QString &Folder, const QStringList &Documents);

class RecordingViewer final : public ReportViewer {
public:
    void showFile(const QString &Path) override { Shown << Path; }
    QStringList Shown;
};

// A database with the fixture company loaded, the analysis state reset and user 7 logged in.
class ReportDbTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A year-end request for 管理水平 on the page: 2012 against 2011 and 2010.
    ReportRequest YearEndRequest(TReportTarget Target = TReportTarget::Html) const;
    // A request of a kind, or of a module when Module is not 0 (chosen in the run state as the panel
    // chooses it), over the periods.
    ReportRequest PeriodsRequest(TReportKind Kind, int Module, const QString &PeriodKind, const QString &Analysis,
                                 const QStringList &Compare, TReportTarget Target = TReportTarget::Html) const;
    // Every content right, so that the whole reports write every chapter.
    static void GrantEveryRight();
    static QDateTime FixedTime();

    // Every stored statement row of the company, as text, in table and id order.
    static QStringList StoredStatementRows();
    static int LogRows(const QString &Info);

    std::unique_ptr<TestDatabase> m_db;
    QStringList m_questions; // AskYesNo texts
    bool m_answerYes = true;
    int m_modelSettingsShown = 0;
    QList<TTemplateItem> m_ticked;
};
