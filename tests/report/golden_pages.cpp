/*
 * Runs a report once for each of five period choices, flattens the finished HTML pages to text
 * lines and compares the result with a stored reference. Write fills the request and the shared
 * run state, runs the report and gathers its outcome, questions, message boxes and page.
 * GoldenPageLines takes the page from the shared HTML writer, so it describes the latest run and
 * has to be called before the next one. Compare then checks the lines or, in update mode, writes
 * them as the new reference.
 */
#include "golden_pages.h"

#include "analysis/analysis_context.h"
#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "platform/message_box.h"
#include "report/forms/report_run_form.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct GoldenPeriodChoice {
    const char *PeriodKind;
    const char *Analysis;
    QStringList Compare;
};

// Write walks this table in order, so reordering or changing an entry changes the reference texts
// too.
const GoldenPeriodChoice kGoldenPeriods[] = {
    {"年终", "2012年", {"2011年", "2010年"}},
    {"中期", "2012年下半年", {"2012年上半年"}},
    {"季度", "2012年02季度", {"2012年01季度"}},
    {"月份", "2012年06月", {"2012年05月"}},
    {"月份累计", "2012年05月", {"2012年04月", "2012年03月"}},
};

} // namespace

QStringList GoldenPageLines()
{
    static const QRegularExpression cellEnd(QStringLiteral("</t[dh]>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowEnd(QStringLiteral("</tr>|<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression picture(QStringLiteral("<img [^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const TOut2Html *page = reportOutput().HtmlWriter.get();
    // Without a writer there is no page, and the result is an empty list, not a failure.
    if (!page)
        return out;
    for (QString line : page->BodyLines()) {
        // Pictures go first, because the general tag pattern would delete them without a trace.
        // Cell and row ends must also become bars and line breaks before the remaining tags are
        // removed.
        line.replace(picture, QStringLiteral("[图]"));
        line.replace(cellEnd, QStringLiteral(" | "));
        line.replace(rowEnd, QStringLiteral("\n"));
        line.remove(tag);
        line.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        line.remove(QStringLiteral("(返回)"));
        // A row of cells A and B arrives as "A | B | "; trimming, chopping the closing bar and
        // trimming again leave "A | B". A single bar is chopped, so an empty last cell still shows
        // as "A |".
        for (QString part : line.split(u'\n')) {
            part = part.trimmed();
            if (part.endsWith(u'|'))
                part.chop(1);
            part = part.trimmed();
            if (!part.isEmpty())
                out << part;
        }
    }
    return out;
}

void GoldenPagesTest::SetUp()
{
    ReportDbTest::SetUp();
    ConnectTableCharts();
    RegisterReportForms();
    Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    FillSubPeriodsOf2012();
    // Every content right, so that 结论报告 writes every chapter.
    for (size_t r = 1; r < CurUser().Rights.size(); ++r)
        CurUser().Rights[r] = true;
    // 图文报告 writes the chapters its model ticks: all of them.
    for (int code : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        const TNewCiXu chapter = LoadModuleTemplate(code);
        // Chapter and section are packed into one number: code 5 with section 2 gives "5002".
        for (int i = 0; i < chapter.Count(); ++i)
            m_ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]), chapter.Titles[i]};
    }
}

QStringList GoldenPagesTest::Write(const GoldenReport &Report)
{
    QStringList out;
    for (const GoldenPeriodChoice &p : kGoldenPeriods) {
        ReportRequest request = YearEndRequest(TReportTarget::Html);
        request.Kind = Report.Kind;
        request.PeriodKind = QString::fromUtf8(p.PeriodKind);
        request.YearListText = QString::fromUtf8(p.Analysis);
        request.AnalysisEntry = QString::fromUtf8(p.Analysis);
        request.CompareEntries = p.Compare;
        // What the panel's period-kind box sets when the user picks the kind (periods per year:
        // the turnover tables are scaled to a year by it).
        EXPECT_TRUE(analysisContext().SetPeriodKind(request.PeriodKind));
        // The run state is shared, so it is cleared before the module and indicator settings
        // below; otherwise the previous period's or report's values would carry over.
        reportRunState() = TReportRunState{};
        if (Report.Module) {
            reportRunState().ActiveModule = Report.Module;
            reportRunState().ReportTopicCode = QString::number(Report.Module);
            request.ModuleButtonDown = true;
        }
        // Variant 0 is a real choice, hence the test against -1 by sign and not by truth as for
        // Module.
        if (Report.IndicatorMode >= 0) {
            request.IndicatorReportState = true;
            reportRunState().IndicatorReportMode = Report.IndicatorMode;
        }
        // Dropping the old writer and questions keeps an earlier run's output from being taken for
        // this one's.
        reportOutput().HtmlWriter.reset();
        m_questions.clear();
        RecordingProgress progress;
        // A box a chapter shows during the run is part of what the user reads.
        platform::MessageRecorder boxes;
        const ReportOutcome outcome = RunReport(request, progress, nullptr);
        // Compare recognises the "====" prefix and names this line when a difference follows it.
        out << QStringLiteral("==== %1 %2 : %3").arg(request.PeriodKind, request.AnalysisEntry, p.Compare.join(u','));
        out << (outcome.Status == ReportStatus::Finished ? QStringLiteral("finished") : QStringLiteral("stopped"));
        if (outcome.Message)
            out << QStringLiteral("message: ") + outcome.Message->Text;
        for (const QString &q : m_questions)
            out << QStringLiteral("question: ") + q;
        for (const platform::MessageRecorder::Record &box : boxes.records())
            out << QStringLiteral("box: %1: %2").arg(box.caption, box.text);
        if (outcome.Status == ReportStatus::Finished)
            out << GoldenPageLines();
    }
    return out;
}

void GoldenPagesTest::Compare(const QString &Folder, const char *File, const QStringList &Lines)
{
    const QString path = TestFixturesDir() + u'/' + Folder + u'/' + QString::fromUtf8(File) + QStringLiteral(".txt");
    if (qEnvironmentVariableIntValue("MORVEX_UPDATE_GOLDEN") == 1) {
        // In update mode the other engines return without comparing, so they neither overwrite the
        // reference nor check it.
        if (GetParam() != appserver::Engine::SQLite)
            return;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) << path.toStdString();
        file.write((Lines.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text))
        << path.toStdString() << ": no reference; MORVEX_UPDATE_GOLDEN=1 writes it";
    // The file ends with a line break, whose empty last piece is skipped here. Blank lines are
    // skipped as well, so an empty element in Lines would have no counterpart.
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first line that differs, with its section and period, is what a reader needs.
    QString section, period;
    const qsizetype n = std::min(expected.size(), Lines.size());
    qsizetype at = 0;
    for (; at < n && expected[at] == Lines[at]; ++at) {
        if (Lines[at].startsWith(QStringLiteral("####")))
            section = Lines[at];
        else if (Lines[at].startsWith(QStringLiteral("====")))
            period = Lines[at];
    }
    if (at < n || expected.size() != Lines.size())
        ADD_FAILURE() << path.toStdString() << " differs at line " << at + 1 << " (" << section.toStdString()
                      << ' ' << period.toStdString()
                      << ")\n expected: " << (at < expected.size() ? expected[at].toStdString() : "<end>")
                      << "\n   actual: " << (at < Lines.size() ? Lines[at].toStdString() : "<end>");
}
