/*
 * Gives each comparison test a loaded database, a reset analysis context and a stored snapshot,
 * with ready-made companies, periods and indicators to build a choice from. The context is shared
 * through analysisContext(), so it is reset both before and after a test. Indicator writes to the
 * database and therefore needs SetUp to have run.
 */
#pragma once

// The sample company 100001 and its two peers 100002 and 100003 on a fresh database, their snapshot
// written, the shown number formats.

#include "loaded_sample.h"
#include "../statements/statements_fixture.h"
#include "sample_company.h"

#include "analysis/statement_snapshot.h"
#include "comparison/comparison_grid.h"
#include "shell/data_module.h"

inline QString PeerFixtureFolder()
{
    return TestFixturesDir() + QStringLiteral("/peer_companies");
}

class ComparisonDbTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        LoadSampleAndPeers();
        TAnalysisContext &ctx = analysisContext();
        ctx = TAnalysisContext{};
        ctx.ApplyShownDefaults();
        // Saved last, from the statements just loaded: a test that changes them afterwards must
        // save again for the snapshot to follow.
        SaveSnapshot(TSnapshotKind::Actual, QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), Codes()));
    }
    void TearDown() override
    {
        // The context outlives the test, so its settings are dropped here and do not reach the
        // next one.
        analysisContext() = TAnalysisContext{};
        StatementsDbTest::TearDown();
    }
    static QStringList Codes() { return {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")}; }
    static QList<TComparisonCompany> Companies()
    {
        return {{QStringLiteral("100001"), QStringLiteral("华信机械有限公司")},
                {QStringLiteral("100002"), QStringLiteral("宏达精密制造有限公司")},
                {QStringLiteral("100003"), QStringLiteral("东方重工股份有限公司")}};
    }
    static QList<TComparisonPeriod> Periods(const QStringList &Labels)
    {
        QList<TComparisonPeriod> out;
        for (const QString &l : Labels)
            out << ComparisonPeriodOf(l);
        return out;
    }
    // A user indicator of db_YunSuan with the formula and unit flag given; its code.
    static QString Indicator(const QString &Code, const QString &Formula, const QString &Flag = QStringLiteral("0"))
    {
        // The formula goes into both fd_namec and fd_gongShi; code 690012 gets the name 试算690012.
        Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan (fd_code, fd_name, fd_namec, fd_gongShi, fd_flag) "
                                    "values (?, ?, ?, ?, ?)"),
                     {Code, QString(QStringLiteral("试算") + Code), Formula, Formula, Flag});
        return Code;
    }
    static TComparisonIndicator CurrentRatio()
    {
        // The kind yunsuan marks a value worked out from a formula, unlike the statement item in
        // Revenue.
        return {QStringLiteral("流动比率"), QStringLiteral("600002"), QStringLiteral("yunsuan")};
    }
    static TComparisonIndicator Revenue()
    {
        return {QStringLiteral("营业收入"), QStringLiteral("401003"), QStringLiteral("lir")};
    }
};
