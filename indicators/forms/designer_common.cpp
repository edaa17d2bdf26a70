/*
 * Gathers the steps the designers share: asking for a name, rendering a chart and exporting its
 * picture to Word. Rendering goes from TDesignerChart to a description, then through the preview
 * mode to an image. The export gets its writer from the shared export state, adds the picture and
 * lets FinishExport name and close the document.
 */
#include "designer_common.h"

#include "indicator_exports.h"
#include "appserver/stored_names.h"
#include "shell/forms/exported_file.h"
#include "small_dialogs.h"

#include <QLineEdit>

// Name is written only when the prompt is accepted, so after a false return the caller's value is
// unchanged. Without a Table no refusal rule is installed.
bool AskDesignerName(QWidget *Parent, const QString &Proposed, QString &Name, const QString &Table, const QString &Column)
{
    NamePromptDialog prompt(Parent);
    prompt.Edit1->setText(Proposed);
    if (!Table.isEmpty())
        prompt.Refusal = [Table, Column](const QString &Typed) {
            return appserver::NameRefusalText(Typed, Table, Column, QStringLiteral("名称"));
        };
    if (prompt.exec() != QDialog::Accepted)
        return false;
    Name = prompt.Edit1->text();
    return true;
}

TWriterFactory DesignerWriterFactory(QWidget *Parent)
{
    // The factory keeps the bare Parent pointer, so it must not be called after that widget is
    // gone.
    return [Parent] { return MakeIndicatorWriter(Parent); };
}

QImage EmptyChartPicture()
{
    return QImage(QStringLiteral(":/images/110.jpg"));
}

QSize DesignerChartSize()
{
    return {520, 330};
}

QImage RenderDesignerChart(const TDesignerChart &Chart, TChartDescription *Drawn, bool ThreeD)
{
    TChartDescription d = DrawChart(Chart, DesignerChartSize());
    ApplyPreviewMode(d, ThreeD);
    // Copied after ApplyPreviewMode, so the caller receives the description that is actually
    // rendered.
    if (Drawn)
        *Drawn = d;
    return RenderChart(d);
}

QString DesignerExportTime()
{
    return ExportTimeText();
}

void ShowSavedDesignerDocument(const QString &Path, QWidget *Parent)
{
    ShowExportedFile(Path, Parent);
}

TExportResult ExportChartPicture(QWidget *Parent, const QImage &Picture, const QString &ChartTitle, const QString &Newest)
{
    TExportState &state = exportState();
    const QString head = analysisContext().CurCorpName + Newest;
    const QString subtitle = !state.ExportChartSubtitle.isEmpty() ? state.ExportChartSubtitle : ChartTitle;
    TOutputWord &writer = ExportWriter(DesignerWriterFactory(Parent), head + QStringLiteral("财务分析报告"), subtitle, state);
    // Without an application the default result is returned before a picture is added or
    // FinishExport is called.
    if (!writer.HasApplication())
        return {};
    writer.AddPicture(Picture);
    return {true, FinishExport(writer, head + QStringLiteral("自定义图") + DesignerExportTime(), state)};
}
