#pragma once

// How the chart designer, the table designer and the report composer share one Word document:
// the export state they set, the document an export begins or continues, and its closing.

#include "output/report_output.h"
#include "output/word_writer.h"

#include <QString>

#include <functional>
#include <memory>

struct TExportState {
    int ExportAppend = 0;      // 1: continue the running writer's document
    int ExportFinish = 1;      // 1: finish and save the document after this export
    bool FinishAsReport = false; // finish with the report's front matter
    QString ExportTableSubtitle;
    QString ExportChartSubtitle;
    QString ExportChartTitle;
    // A composed report's document name: set, it names the document whichever export finishes it.
    QString ReportFileName;
};
TExportState &exportState();

// A designer opened by the user writes each export into a document of its own, finished and saved
// at once.
void ResetUserExportState(TExportState &State = exportState());

using TWriterFactory = std::function<std::unique_ptr<TOutputWord>()>;

// The writer an export writes into: with ExportAppend 1 the running writer of Output when it has a
// document; otherwise a new writer, kept in Output, whose document is begun with Title and
// Subtitle.
TOutputWord &ExportWriter(const TWriterFactory &MakeWriter, const QString &Title, const QString &Subtitle,
                          TExportState &State = exportState(), TReportOutput &Output = reportOutput());

// With ExportFinish 1: the closing lines (FinishReport or FinishDocument) and the document saved as
// FileName; returns the saved path. Otherwise nothing, an empty path. ExportFinish is 1 afterwards.
QString FinishExport(TOutputWord &Writer, const QString &FileName, TExportState &State = exportState());

// What an export did: whether it wrote into a document, and where a finished one was saved.
struct TExportResult {
    bool Written = false;
    QString SavedPath;
};
