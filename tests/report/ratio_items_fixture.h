#pragma once

// A small company of its own for the ratio items (solvency, profitability, turnover, coordination
// and risk): statement cells set one by one, thresholds, and a conclusion report to run inside.

#include "report_fixture.h"

#include "output/html_writer.h"
#include "output/report_output.h"
#include "report/item_frame.h"
#include "report/items_solvency.h"
#include "report/report_run.h"
#include "output/report_writer.h"
#include "analysis/analysis_context.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"

#include <initializer_list>
#include <memory>
#include <utility>

class RatioItemsTest : public ReportDbTest {
protected:
    static inline const QString Co = QStringLiteral("S001");
    static inline const QString Name = QStringLiteral("乙公司");

    void SetUp() override
    {
        ReportDbTest::SetUp();
        Tdm::ExecSQL("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, ParentCorpID) "
                     "values (?, ?, 0, -1, 3, 1, 0)",
                     {Co, Name});
        m_corpId = Tdm::OpenSQL("select id from corp where CorpCode = ?", {Co}).asString(0, 0);
    }

    // Sets cells of one period column; a row missing for the code is added.
    static void Cells(const QString &Table, const QString &Year, std::initializer_list<std::pair<const char *, double>> Values,
                      const QString &Column = QStringLiteral("fd_year"))
    {
        SetStatementCells(Table, Co, Year, Values, Column);
    }

    void Param(const QString &Code, std::initializer_list<double> Values)
    {
        QVariantList v{m_corpId, Code};
        for (double d : Values)
            v << QString::number(d);
        while (v.size() < 6)
            v << QStringLiteral("0");
        Tdm::ExecSQL("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                     "values (?, ?, ?, ?, ?, ?)",
                     v);
    }

    // The report run's context for the company; the snapshot is written after the cells.
    static TAnalysisContext &Use(const QString &Analysis, const QStringList &Compares,
                                 const QString &Kind = QStringLiteral("年终"))
    {
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = Co;
        ctx.CurCorpName = Name;
        ctx.SetPeriodKind(Kind);
        ctx.FillPeriods(Kind, Analysis, Compares);
        ctx.SetMoneyUnit(QStringLiteral("万元"));
        ctx.ApplyDecimalPlaces(2);
        CacheGroupStatements({Co}, ctx.CumulativeMode);
        return ctx;
    }

    static NarrativeSettings Settings() { return ItemNarrativeSettings(analysisContext()); }
    static QStringList Labels() { return ItemPeriodLabels(analysisContext()); }

    // The 结论报告 kind chosen while it lives.
    struct ConclusionRun {
        TOut2Html Html{reportOutput()};
        std::unique_ptr<TReportWriter> Writer = MakeHtmlReportWriter(Html, reportOutput());
        RecordingProgress Progress;
        TReportRun Run{*Writer, analysisContext(), reportRunState(), reportOutput(), Progress,
                       TReportKind::Conclusion};
        TActiveRunScope Scope{Run};
    };

    QString m_corpId;
};
