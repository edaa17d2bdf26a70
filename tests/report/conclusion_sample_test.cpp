// Writes the year-end conclusion report of the fixture company as a page and leaves a copy of it
// (samples/conclusion/report.html and its pictures) in the build folder for a person to read.
#include "report_fixture.h"

#include "platform/codepage.h"
#include "report/conclusion_report.h"
#include "shell/current_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

class ConclusionSampleTest : public ReportDbTest {};

TEST_P(ConclusionSampleTest, YearEndReportOfTheFixtureCompany)
{
    RegisterConclusionReport();
    CurUser().Rights = {};
    for (int r = 1; r <= 10; ++r)
        CurUser().Rights[size_t(r)] = true;
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::Conclusion;
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(request, progress, nullptr);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);

    QFile page(outcome.PagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << outcome.PagePath.toStdString();
    const QString text = platform::fromCp936(page.readAll());
    // What a reader must never meet: a figure of nothing where the company has data.
    static const QRegularExpression zeroFigure(QStringLiteral("(?<![0-9.])0(\\.0+)?(次|天|万元)"));
    const QRegularExpressionMatch zero = zeroFigure.match(text);
    EXPECT_FALSE(zero.hasMatch()) << text.mid(std::max<qsizetype>(0, zero.capturedStart() - 60), 120).toStdString();

    // Only the SQLite run leaves its page; both engines give the same text.
    if (GetParam() != appserver::Engine::SQLite)
        return;
    const QString samples = TestSamplesDir() + QStringLiteral("/conclusion");
    QDir(samples).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(samples));
    const QDir html = QFileInfo(outcome.PagePath).dir();
    for (const QString &name : html.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(html.filePath(name), samples + u'/' + name)) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ConclusionSampleTest, ::testing::ValuesIn(testEngines()), EngineParamName());
