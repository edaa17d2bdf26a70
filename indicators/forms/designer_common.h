#pragma once

// What the two designers and the report composer share on screen: the name prompt, the writer of
// their Word documents, the empty chart's picture and the picture of a designer chart.

#include "indicators/designer_chart.h"
#include "indicators/designer_export.h"

#include <QImage>
#include <QString>

class QWidget;

// The name prompt (保存为) with Proposed in it; true with the typed name when 确 定 was pressed. A name
// to be stored in Table's Column passes the rule of every stored name first: one that cannot be
// stored is refused with the reason and the prompt stays open.
bool AskDesignerName(QWidget *Parent, const QString &Proposed, QString &Name, const QString &Table = {},
                     const QString &Column = {});

// The writer factory of the designers' exports (the user's office suite and text styles).
TWriterFactory DesignerWriterFactory(QWidget *Parent);

// The background of an empty chart.
QImage EmptyChartPicture();

// The size the designer draws its chart at.
QSize DesignerChartSize();
// The picture of an arranged chart, in the 2D or the 3D preview.
QImage RenderDesignerChart(const TDesignerChart &Chart, TChartDescription *Drawn = nullptr, bool ThreeD = false);

// 'yyyy"年"mm"月"dd"日"hh"时"mm"分"ss"秒"' of now, for the saved documents' names.
QString DesignerExportTime();

// Shows where a finished export was saved and opens it (nothing for an empty path).
void ShowSavedDesignerDocument(const QString &Path, QWidget *Parent);

// The chart designer's export of a chart picture: into the document of the export state (begun
// with the company and Newest, under the subtitle of the state or else ChartTitle), closed as the
// state says and named with the newest period.
TExportResult ExportChartPicture(QWidget *Parent, const QImage &Picture, const QString &ChartTitle, const QString &Newest);
