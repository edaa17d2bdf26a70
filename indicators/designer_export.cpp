/*
 * Lets successive exports share one Word document through a common state: ExportWriter picks the
 * document, the caller fills it, and FinishExport saves it or leaves it open for the next export.
 */
#include "indicators/designer_export.h"

TExportState &exportState()
{
    static TExportState state;
    return state;
}

void ResetUserExportState(TExportState &State)
{
    State.ExportFinish = 1;
    State.ExportAppend = 0;
    State.FinishAsReport = false;
    State.ExportTableSubtitle.clear();
    State.ReportFileName.clear();
}

TOutputWord &ExportWriter(const TWriterFactory &MakeWriter, const QString &Title, const QString &Subtitle,
                          TExportState &State, TReportOutput &Output)
{
    if (State.ExportAppend == 1 && Output.WordWriter && Output.WordWriter->GetDocument())
        return *Output.WordWriter;
    Output.WordWriter = MakeWriter();
    Output.WordWriter->BeginDocument(Title, Subtitle);
    return *Output.WordWriter;
}

QString FinishExport(TOutputWord &Writer, const QString &FileName, TExportState &State)
{
    QString path;
    if (State.ExportFinish == 1) {
        if (State.FinishAsReport)
            Writer.FinishReport();
        else
            Writer.FinishDocument();
        path = Writer.SaveDocument(State.ReportFileName.isEmpty() ? FileName : State.ReportFileName);
    }
    // Reset even when nothing was saved, so keeping a document open holds for one export and must
    // be requested again before the next.
    State.ExportFinish = 1;
    return path;
}
