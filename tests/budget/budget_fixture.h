/*
 * Runs budget analyses against a real database and keeps their output in memory for checking. Each
 * test gets a fresh database with the sample folder loaded, and SetUp puts the global user,
 * analysis context, snapshot cache and chart drawer into a known state. A test then picks its
 * periods through Periods or DetailPeriods, which also build the snapshots, and runs a report with
 * the recording writer. Tables end up in the writer and chart requests in the fixture's Charts.
 * Since the context, cache and drawer are global, TearDown resets them before the database goes.
 */
#pragma once

// The budget analyses on the sample company (tests/fixtures/report_company, with its 2012 budgets)
// or on a small company a test sets up, a fresh database per test on every engine; a writer that
// records the tables and a chart drawer that records what was asked for.

#include "loaded_sample.h"
#include "sample_company.h"
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "budget/budget_values.h"
#include "budget/detail_budget_report.h"
#include "exhibits/chart_request.h"
#include "output/report_writer.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline const QString SampleCode = QStringLiteral("100001");
inline const QString SampleName = QStringLiteral("华信机械有限公司");

// Only change tables and budget tables are kept, in the order they were added. Headings,
// paragraphs, images and the other table forms are dropped, so a test can't see them here.
class BudgetTableWriter final : public TReportWriter {
public:
    struct Table {
        QString Kind; // "change" or "budget"
        QString Title;
        QStringList Headers, SubHeaders;
        dataset::DataSet Data;
        int RowCount = 0;
        // Reads a row as text, one cell per field of Data, so it can be compared with a string
        // list. The row index must lie within Data.
        QStringList Row(int r) const
        {
            QStringList cells;
            for (int c = 0; c < Data.fieldCount(); ++c)
                cells << Data.asString(r, c);
            return cells;
        }
    };
    bool IsHtml() const override { return true; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &) override {}
    void AddHeading2(const QString &) override {}
    void AddHeading3(const QString &) override {}
    void AddLeadText(const QString &) override {}
    void AddParagraph(const QString &) override {}
    void AddChart(const QImage &) override {}
    void AddTable(const QString &, const QStringList &, const dataset::DataSet &, const QString &) override {}
    void AddGroupedTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
    }
    void AddGroupedKeyTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
    }
    void AddChangeTable(const QString &T, const QStringList &H, const QStringList &S, const dataset::DataSet &D,
                        int N) override
    {
        Tables.push_back({QStringLiteral("change"), T, H, S, D, N});
    }
    void AddBudgetTable(const QString &T, const QStringList &H, const QStringList &S, const dataset::DataSet &D,
                        int N) override
    {
        // RowCount holds the number the caller passed, not a count taken from Data, so a test can
        // check the two separately.
        Tables.push_back({QStringLiteral("budget"), T, H, S, D, N});
    }
    void AddWideGroupedTable(const QString &, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
    }
    void AddTextTable(const QString &, const QStringList &, const QList<QStringList> &) override {}
    std::vector<Table> Tables;
};

class BudgetDbTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The sample is loaded through the running database, so start() has to come first.
        LoadSampleFolder(ReportFixtureFolder());
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        analysisContext() = TAnalysisContext{};
        TAnalysisContext &ctx = analysisContext();
        ctx.ApplyShownDefaults();
        Company(SampleCode, SampleName);
        // The cache outlives a single test, so snapshots of an earlier database must not answer
        // for this one.
        snapshotCache().Invalidate();
        // The drawer captures this fixture, so it must not stay set after the test. It hands back
        // a tiny image so that callers have something to place.
        SetChartDrawer([this](const TChartRequest &Request) {
            Charts << Request;
            return QImage(2, 2, QImage::Format_RGB32);
        });
    }
    void TearDown() override
    {
        // Cleared first, because the drawer would otherwise hold a pointer to a destroyed fixture.
        SetChartDrawer({});
        snapshotCache().Invalidate();
        analysisContext() = TAnalysisContext{};
        m_db.reset();
    }

    static void Company(const QString &Code, const QString &Name)
    {
        analysisContext().CurCorpCode = Code;
        analysisContext().CurCorpName = Name;
    }
    // The periods of a report run and the snapshots a budget run writes.
    static void Periods(const QString &Kind, const QString &Analysis, const QStringList &Compare)
    {
        TAnalysisContext &ctx = analysisContext();
        // The periods go in first, and CumulativeMode is read from the context only after that.
        ctx.FillPeriods(Kind, Analysis, Compare);
        CacheGroupStatements({ctx.CurCorpCode}, ctx.CumulativeMode);
        CacheBudgetSnapshots({ctx.CurCorpCode}, ctx.CumulativeMode);
    }
    // The same for a budget-detail run, whose snapshot holds the detail budget tables.
    static void DetailPeriods(const QString &Kind, const QString &Analysis, const QStringList &Compare)
    {
        Periods(Kind, Analysis, Compare);
        CacheBudgetDetailSnapshots({analysisContext().CurCorpCode}, analysisContext().CumulativeMode);
    }
    static void Name(const char *Table, const QString &Company, const char *Code, const QString &Name)
    {
        // A table name can't be a bound parameter, so it is put into the text, while the values
        // are bound. If no row matches, nothing changes and no error is raised.
        Tdm::ExecSQL(QStringLiteral("update %1 set fd_name = ? where fd_comcode = ? and fd_code = ?")
                         .arg(QLatin1String(Table)),
                     {Name, Company, QLatin1String(Code)});
    }

    std::unique_ptr<TestDatabase> m_db;
    QList<TChartRequest> Charts;
};
