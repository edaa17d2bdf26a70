#pragma once

// What the chapter tests look through: a report writer that keeps every call in order, a chart
// host whose pictures carry their chart's title, and the chapter writers of a run rerouted to the
// recording writer (the run itself goes on writing its page or document).

#include "exhibits/charts/chart_host.h"
#include "output/report_writer.h"
#include "report/chapter_frame.h"
#include "report/report_run.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One call of the writer: "H1", "H2", "H3", "Lead", "P", "Chart", "Table"; Text is the heading,
// paragraph or table title, or for a chart the title its picture carries ("" for no picture).
struct WriterCall {
    QString Kind;
    QString Text;
    friend bool operator==(const WriterCall &, const WriterCall &) = default;
};

class CallRecordingWriter final : public TReportWriter {
public:
    bool IsHtml() const override { return Html; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &T) override { Calls << WriterCall{"H1", T}; }
    void AddHeading2(const QString &T) override { Calls << WriterCall{"H2", T}; }
    void AddHeading3(const QString &T) override { Calls << WriterCall{"H3", T}; }
    void AddLeadText(const QString &T) override { Calls << WriterCall{"Lead", T}; }
    void AddParagraph(const QString &T) override { Calls << WriterCall{"P", T}; }
    void AddChart(const QImage &Picture) override
    {
        Calls << WriterCall{"Chart", Picture.isNull() ? QString() : Picture.text(QStringLiteral("title"))};
    }
    void AddTable(const QString &T, const QStringList &, const dataset::DataSet &, const QString &) override
    {
        Calls << WriterCall{"Table", T};
    }
    void AddGroupedTable(const QString &T, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
        Calls << WriterCall{"Table", T};
    }
    void AddGroupedKeyTable(const QString &T, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
        Calls << WriterCall{"Table", T};
    }
    void AddChangeTable(const QString &T, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
        Calls << WriterCall{"Table", T};
    }
    void AddBudgetTable(const QString &T, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
        Calls << WriterCall{"Table", T};
    }
    void AddWideGroupedTable(const QString &T, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
        Calls << WriterCall{"Table", T};
    }
    void AddTextTable(const QString &T, const QStringList &, const QList<QStringList> &) override
    {
        Calls << WriterCall{"Table", T};
    }

    bool Html = true;
    QList<WriterCall> Calls;
};

// Draws nothing: every plot leaves a small picture that carries the chart's title, as the
// program's host would leave the chart; the periods plotted are kept per title.
class TitledChartHost final : public TChartHost {
public:
    TitledChartHost() { SetChartHost(this); }
    ~TitledChartHost() override { SetChartHost(nullptr); }
    TitledChartHost(const TitledChartHost &) = delete;
    TitledChartHost &operator=(const TitledChartHost &) = delete;

    bool PlotItemTrend(const QStringList &Titles, const QStringList &Labels, const QStringList &, const QStringList &,
                       const QStringList &, const QStringList &, const QString &, int PeriodHigh, int) override
    {
        return picture(Titles.value(0), Labels, PeriodHigh);
    }
    bool PlotValueTrend(const QStringList &Names, const QStringList &Labels, const QList<double> &, int PeriodHigh,
                        int) override
    {
        return picture(Names.value(0), Labels, PeriodHigh);
    }
    bool PlotCompositionPie(const QStringList &Names, const QStringList &Labels, const QList<double> &, int) override
    {
        return picture(Names.value(0), Labels, 0);
    }
    bool PlotOperatingCoordination(const QStringList &Labels, const QList<double> &, const QList<double> &,
                                   const QList<double> &, int PeriodHigh) override
    {
        return picture(QStringLiteral("经营协调情况变化图"), Labels, PeriodHigh);
    }
    bool PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &, int PeriodHigh,
                       int) override
    {
        return picture(Names.value(0), Labels, PeriodHigh);
    }
    bool PlotItemBars(const QStringList &Names, const QStringList &Labels, const TBarValues &, int PeriodHigh,
                      int) override
    {
        return picture(Names.value(0), Labels, PeriodHigh);
    }
    bool PlotFundsStructure(const QStringList &, const QList<double> &, int) override
    {
        return picture(QStringLiteral("资产结构对比图（从总量角度分析）"), {}, 0);
    }

    struct Plot {
        QString Title;
        QStringList Labels;
        int PeriodHigh = 0;
    };
    QList<Plot> Plots;

private:
    bool picture(const QString &Title, const QStringList &Labels, int PeriodHigh)
    {
        Plots << Plot{Title, Labels, PeriodHigh};
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setText(QStringLiteral("title"), Title);
        SetChartPicture(image);
        return true;
    }
};

// The run as a writer of it sees it, with Recorder as its writer.
inline TReportRun RecordedRun(TReportRun &Run, CallRecordingWriter &Recorder)
{
    return RunWithWriter(Run, Recorder);
}

// Every chapter code that has a writer now writes through Recorder: the registered chapter writer
// or the standard frame, with Recorder as the run's writer and the active one. After is called
// after each entry with the run as the chapter saw it.
inline void RecordChapters(CallRecordingWriter &Recorder,
                           std::function<void(TReportRun &Run, int EntryIndex)> After = {})
{
    TReportParts &parts = reportParts();
    QList<int> codes = parts.Sections.keys();
    for (int code : parts.Chapters.keys())
        if (!codes.contains(code))
            codes << code;
    for (int code : codes) {
        const TChapterWriter own = parts.Chapters.value(code);
        parts.Chapters[code] = [&Recorder, own, After](TReportRun &Run, int &ChapterNo, int EntryIndex) {
            TReportRun recorded = RecordedRun(Run, Recorder);
            TActiveWriterScope active(Recorder);
            if (own)
                own(recorded, ChapterNo, EntryIndex);
            else
                WriteStandardChapterEntry(recorded, ChapterNo, EntryIndex);
            Run.LeftOutSections = recorded.LeftOutSections;
            if (After)
                After(recorded, EntryIndex);
        };
    }
}
