/*
 * Gives the report tests common ground: a new database per test with the fixture company in it,
 * process-wide report state put back to a known start, and requests whose hooks lead back into the
 * test object. A run takes its company, user and chosen module from that global state as well as
 * from the request, so SetUp must come before a test changes either. Afterwards the helpers read
 * results from the page's body lines, the stored tables or the files on disk.
 */
#include "report_fixture.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"
#include "output/html_escape.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "report/report_run.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"
#include "platform/home_folder.h"
#include "test_home.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

// Indexes in the result count visible texts, since body lines left empty after stripping are
// dropped. Cells held in one body line run together without a separator, so a table row reads as
// its name followed directly by its figures.
QStringList ReportPageTexts()
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList out;
    const TOut2Html *page = reportOutput().HtmlWriter.get();
    if (!page)
        return out;
    for (QString line : page->BodyLines()) {
        line.remove(tag);
        line.remove(QStringLiteral("&nbsp;"));
        line.remove(QStringLiteral("(返回)"));
        line = line.trimmed();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

QString ReconciliationNeverFiledLine(const QString &Periods)
{
    return Periods + QStringLiteral("现金流量表的少数股东损益、计提的资产减值准备、固定资产折旧等没有数据。");
}

QStringList Between(const QStringList &Lines, const QString &From, const QString &Until)
{
    QStringList out;
    bool in = false;
    for (const QString &line : Lines) {
        // The opening line is not tested against Until, so From and Until may be the same prefix:
        // the range then ends at the next such line. Without a match for From the result is empty.
        if (!in && line.startsWith(From))
            in = true;
        else if (in && !Until.isEmpty() && line.startsWith(Until))
            break;
        if (in)
            out << line;
    }
    return out;
}

void ReportDbTest::SetUp()
{
    m_db = std::make_unique<TestDatabase>(GetParam());
    m_db->start();
    LoadFixtureFolder(ReportFixtureFolder());

    CurUser() = FuserInf{};
    // The tests' savepath and ReportTemplate rows are stored for user 7, so this id ties them to
    // the run.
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
    // Drops chapter writers registered by an earlier test. A derived SetUp must therefore register
    // its own after calling this one.
    reportParts() = TReportParts{};
    // Figures cached from a previous test's database must not answer for this one.
    snapshotCache().Invalidate();
}

// The database goes last, after the writers and registered parts are released. The analysis
// context and run state are left as they are until the next SetUp replaces them.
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

// A constant clock makes saved names predictable (2013年01月02日03时04分) and puts repeated runs in the
// same minute, where the later documents get (2), (3).
QDateTime ReportDbTest::FixedTime()
{
    return QDateTime(QDate(2013, 1, 2), QTime(3, 4));
}

ReportRequest ReportDbTest::PeriodsRequest(TReportKind Kind, int Module, const QString &PeriodKind,
                                           const QString &Analysis, const QStringList &Compare,
                                           TReportTarget Target) const
{
    // Although const, this writes the global run state: Module 3 sets topic "3", while 0 clears a
    // module chosen earlier.
    TReportRunState &state = reportRunState();
    state.ActiveModule = Module;
    state.ReportTopicCode = Module ? QString::number(Module) : QString();
    ReportRequest request = YearEndRequest(Target);
    request.Kind = Kind;
    request.ModuleButtonDown = Module != 0;
    request.PeriodKind = PeriodKind;
    request.AnalysisEntry = Analysis;
    request.CompareEntries = Compare;
    return request;
}

void ReportDbTest::GrantEveryRight()
{
    CurUser().Rights = {};
    // Slot 0 stays as the assignment above left it. SetUp replaces the user, so rights have to be
    // granted after it.
    for (int r = 1; r <= 11; ++r)
        CurUser().Rights[size_t(r)] = true;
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
    // The hooks keep a pointer to the test object, so a request must not outlive it. They read
    // m_ticked and m_answerYes when called, which lets a test change them after building the
    // request.
    auto *self = const_cast<ReportDbTest *>(this);
    r.ShowModelSettings = [self] { ++self->m_modelSettingsShown; };
    r.TickedModelItems = [self] { return self->m_ticked; };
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
    // Ordering by id makes two calls comparable as lists, and select * lets a change in any column
    // show.
    for (const char *table : {"db_zich", "db_lir", "db_lirc"}) {
        const dataset::DataSet rows =
            Tdm::OpenSQL(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells{QLatin1String(table)};
            // Null has its own mark, so a null that turns into 0 counts as a change. Other cells
            // carry number and text together: 20000 begins with 20000.0000/.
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

QString LeaveReportSamples(const QString &Folder, const QStringList &Documents)
{
    const QString samples = TestSamplesDir() + u'/' + Folder;
    // QFile::copy does not overwrite, so files left from an earlier run would make the copies
    // below fail.
    QDir(samples).removeRecursively();
    if (!QDir().mkpath(samples))
        ADD_FAILURE() << "cannot make " << samples.toStdString();
    // The page with the folder of its pictures, which it names relative to itself.
    const QDir html(platform::homePath("html"));
    for (const QString &name : html.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(html.filePath(name), samples + u'/' + name)) << name.toStdString();
    for (const QString &folder : html.entryList({"report-*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir(samples).mkdir(folder);
        for (const QString &name : QDir(html.filePath(folder)).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(html.filePath(folder + u'/' + name), samples + u'/' + folder + u'/' + name));
    }
    // Only the file name is kept, so two documents of the same name from different folders would
    // collide and the second copy fail.
    for (const QString &document : Documents)
        EXPECT_TRUE(QFile::copy(document, samples + u'/' + QFileInfo(document).fileName())) << document.toStdString();
    return samples;
}
