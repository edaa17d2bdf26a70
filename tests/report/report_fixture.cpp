#include "report_fixture.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "report/report_run.h"
#include "report/statement_preprocessing.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ReportFixtureFolder()
{
    return TestFixturesDir() + QStringLiteral("/report_company");
}

void ReportDbTest::SetUp()
{
    m_db = std::make_unique<TestDatabase>(GetParam());
    m_db->start();
    LoadFixtureFolder(ReportFixtureFolder());

    CurUser() = FuserInf{};
    CurUser().Id = 7;
    CurUser().Name = QStringLiteral("分析员");
    CurUser().Bianma = QStringLiteral("u07");
    CurUser().OrgId = 0;

    analysisContext() = TAnalysisContext{};
    TAnalysisContext &ctx = analysisContext();
    ctx.CurCorpCode = FixtureCode;
    ctx.CurCorpName = FixtureName;
    ctx.ApplyShownDefaults();
    reportRunState() = TReportRunState{};
    exhibitBuffer().Clear();
    TReportOutput &out = reportOutput();
    out.HtmlWriter.reset();
    out.WordWriter.reset();
    out.ChartFileNo = 0;
    out.ProblemDiagnosisMode = false;
    out.FourAbilitiesMode = false;
    out.ReportSavePath.clear();
    reportParts() = TReportParts{};
    runDerivation().Clear();
    snapshotCache().Invalidate();
}

void ReportDbTest::TearDown()
{
    TReportOutput &out = reportOutput();
    out.HtmlWriter.reset();
    out.WordWriter.reset();
    reportParts() = TReportParts{};
    CurUser() = FuserInf{};
    snapshotCache().Invalidate();
    m_db.reset();
}

QDateTime ReportDbTest::FixedTime()
{
    return QDateTime(QDate(2013, 1, 2), QTime(3, 4));
}

void ReportDbTest::FillHalfYearsOf2012()
{
    QStringList first, second;
    for (int m = 1; m <= 6; ++m) {
        first << QStringLiteral("coalesce(fd_month%1, 0)").arg(m);
        second << QStringLiteral("coalesce(fd_month%1, 0)").arg(m + 6);
    }
    for (const char *flows : {"db_lir", "db_xianj"})
        Tdm::ExecSQL(QStringLiteral("update %1 set fd_demi1 = %2, fd_demi2 = %3 where fd_date = '2012'")
                         .arg(QLatin1String(flows), first.join('+'), second.join('+')));
    Tdm::ExecSQL("update db_zich set fd_demi1 = fd_month6, fd_demi2 = fd_month12 where fd_date = '2012'");
}

ReportRequest ReportDbTest::YearEndRequest(TReportTarget Target) const
{
    ReportRequest r;
    r.Target = Target;
    r.Kind = TReportKind::Management;
    r.MoneyUnit = QStringLiteral("万元");
    r.PeriodKind = QStringLiteral("年终");
    r.YearListText = QStringLiteral("2012年");
    r.AnalysisEntry = QStringLiteral("2012年");
    r.CompareEntries = {QStringLiteral("2011年"), QStringLiteral("2010年")};
    r.CompanySelected = true;
    r.SnapshotCompanies = {FixtureCode};
    r.GroupCompanyName = FixtureName;
    r.OfficeSoft = QStringLiteral("word");
    r.OfficeWord = QStringLiteral("Word.Application");
    r.DecimalsText = QStringLiteral("2");
    auto *self = const_cast<ReportDbTest *>(this);
    r.ShowModelSettings = [self] { ++self->m_modelSettingsShown; };
    r.TickedModelItems = [self] { return self->m_ticked; };
    r.ReleaseModuleButtons = [self] { ++self->m_modulesReleased; };
    r.AskYesNo = [self](const QString &Text, const QString &Caption) {
        self->m_questions << Text + u'|' + Caption;
        return self->m_answerYes;
    };
    r.Clock = &ReportDbTest::FixedTime;
    return r;
}

QStringList ReportDbTest::StoredStatementRows()
{
    QStringList out;
    for (const char *table : {"db_zich", "db_lir", "db_lirc"}) {
        const dataset::DataSet rows =
            Tdm::OpenSQL(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells{QLatin1String(table)};
            for (int c = 0; c < rows.fieldCount(); ++c)
                cells << (rows.isNull(r, c) ? QStringLiteral("<null>") : QString::number(rows.asFloat(r, c), 'f', 4)
                                                                             + u'/' + rows.asString(r, c));
            out << cells.join(u'|');
        }
    }
    return out;
}

int ReportDbTest::LogRows(const QString &Info)
{
    return int(Tdm::OpenSQL(QStringLiteral("select count(*) from t_log where loginfo = ? and logtype = ?"),
                            {Info, QStringLiteral("5")})
                   .asInteger(0, 0));
}
