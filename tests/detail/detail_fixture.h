#pragma once

// The detail analyses on the sample company (tests/fixtures/report_company), a fresh database per
// test on every engine; a writer that records what the analyses write and a chart drawer that
// records what they ask for.

#include "loaded_sample.h"
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "exhibits/chart_request.h"
#include "output/report_output.h"
#include "output/report_writer.h"
#include "shell/current_user.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <memory>

inline const QString SampleCode = QStringLiteral("100001");
inline const QString SampleName = QStringLiteral("华信机械有限公司");

// Every call as one line: "H1:", "H2:", "H3:", "L:", "P:" and the text, "C:" and the chart's
// title (or "none" for a null picture), "W:" and the wide table's title (kept in Tables).
class RecordingWriter final : public TReportWriter {
public:
    bool IsHtml() const override { return true; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &Text) override { Calls << "H1:" + Text; }
    void AddHeading2(const QString &Text) override { Calls << "H2:" + Text; }
    void AddHeading3(const QString &Text) override { Calls << "H3:" + Text; }
    void AddLeadText(const QString &Text) override { Calls << "L:" + Text; }
    void AddParagraph(const QString &Text) override { Calls << "P:" + Text; }
    void AddChart(const QImage &Picture) override
    {
        Calls << "C:" + (Picture.isNull() ? QStringLiteral("none") : Picture.text(QStringLiteral("Title")));
    }
    void AddTable(const QString &Title, const QStringList &, const dataset::DataSet &, const QString &) override
    {
        Calls << "T:" + Title;
    }
    void AddGroupedTable(const QString &Title, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
        Calls << "T:" + Title;
    }
    void AddGroupedKeyTable(const QString &Title, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
        Calls << "T:" + Title;
    }
    void AddChangeTable(const QString &Title, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
        Calls << "T:" + Title;
    }
    void AddBudgetTable(const QString &Title, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
        Calls << "T:" + Title;
    }
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data) override
    {
        Calls << "W:" + Title;
        Tables.push_back({Title, Headers, SubHeaders, GroupWidth, Data});
    }
    void AddTextTable(const QString &Caption, const QStringList &, const QList<QStringList> &) override
    {
        Calls << "X:" + Caption;
    }

    struct WideTable {
        QString Title;
        QStringList Headers, SubHeaders;
        int GroupWidth = 0;
        dataset::DataSet Data;
        QStringList Row(int r) const
        {
            QStringList cells;
            for (int c = 0; c < Data.fieldCount(); ++c)
                cells << Data.asString(r, c);
            return cells;
        }
        QList<QStringList> Rows() const
        {
            QList<QStringList> rows;
            for (int r = 0; r < Data.rowCount(); ++r)
                rows << Row(r);
            return rows;
        }
    };
    QStringList Calls;
    std::vector<WideTable> Tables;
};

class DetailDbTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        LoadSampleFolder(ReportFixtureFolder());
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        analysisContext() = TAnalysisContext{};
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = SampleCode;
        ctx.CurCorpName = SampleName;
        ctx.ApplyShownDefaults();
        reportOutput().ProblemDiagnosisMode = false;
        snapshotCache().Invalidate();
        // A picture carrying the chart's title, so the writer's record shows which chart it was.
        SetChartDrawer([this](const TChartRequest &Request) {
            Charts << Request;
            QImage picture(2, 2, QImage::Format_RGB32);
            picture.setText(QStringLiteral("Title"), Request.Title);
            return picture;
        });
    }
    void TearDown() override
    {
        SetChartDrawer({});
        snapshotCache().Invalidate();
        analysisContext() = TAnalysisContext{};
        m_db.reset();
    }

    // The periods and switches of a report run, and the snapshots it writes.
    void Periods(const QString &Kind, const QString &Analysis, const QStringList &Compare)
    {
        TAnalysisContext &ctx = analysisContext();
        ctx.FillPeriods(Kind, Analysis, Compare);
        ctx.ClearEnabledLists();
        ctx.LoadEnabledExhibits();
        CacheGroupStatements({SampleCode}, ctx.CumulativeMode);
    }

    std::unique_ptr<TestDatabase> m_db;
    QList<TChartRequest> Charts;
};
