// The window's viewer showing the page of a group report of many members: the page as the writer
// lays it out (one outer table whose rows are the paragraphs; per chapter a table of the members'
// figures nested in a row, with an anchor and a paragraph before it), at about 3 KB a member.
#include "report/forms/page_parts.h"
#include "report/forms/problem_page_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>

#include <benchmark/benchmark.h>

namespace {

QString groupPage(int Members)
{
    QString page = QStringLiteral("<head><style type=\"text/css\"><!--\r\ntd{font-size: 14px;}\r\nbody{font-size: 14px;}\r\n"
                                  "--></style></head>\r\n<a name='top'></a>\r\n<table>\r\n");
    for (int chapter = 0; chapter < 12; ++chapter) {
        page += QStringLiteral("<tr><td colspan = 2><a name=c%1><font face =宋体 size=4 color=black>第%1章 成员单位</font></a><br></td></tr>\r\n").arg(chapter);
        page += QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;&nbsp;&nbsp;<font face =宋体 size=3 color=black>本期营业收入较上年增长8.81%，"
                               "成员单位中增长最多的是复制公司。</font><br><br></td></tr>\r\n");
        QString rows = QStringLiteral("<tr align = center><td >成员单位</td><td >本期</td><td >上期</td><td >增减额</td><td >增减率</td></tr>");
        for (int m = 0; m < Members; ++m)
            rows += QStringLiteral("<tr align = center><td >复制公司S%1</td><td >1,234,567.89</td><td >1,134,567.89</td>"
                                   "<td >100,000.00</td><td >8.81%</td></tr>")
                        .arg(m, 6, 10, QChar(u'0'));
        page += QStringLiteral("<tr><td colspan = 2 align = center ><table  border = 1 cellspacing=0  cellpadding=0 >") + rows
                + QStringLiteral("</table><br></td></tr>\r\n");
    }
    return page + QStringLiteral("</table>\r\n");
}

// shown: until the page is on the screen and the window answers again; all: until the last part.
void BM_GroupReportPageInTheViewer(benchmark::State &state)
{
    const QString page = groupPage(int(state.range(0)));
    const bool whole = state.range(1) != 0;
    double shown = 0, all = 0;
    for (auto _ : state) {
        QTextBrowser browser;
        browser.resize(1100, 800);
        browser.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        if (whole)
            browser.setHtml(page); // the page at once, as before
        else
            ShowReportPage(&browser, page);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 0);
        shown += double(clock.nsecsElapsed()) / 1e6;
        while (PagePartsPending(&browser))
            QApplication::processEvents();
        all += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["page_MB"] = double(page.toUtf8().size()) / 1e6;
    state.counters["shown_ms"] = shown / n;
    state.counters["all_ms"] = all / n;
}
// Members; 1 for the whole page set at once.
BENCHMARK(BM_GroupReportPageInTheViewer)->ArgsProduct({{10, 100, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
