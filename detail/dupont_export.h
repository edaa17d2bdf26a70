#pragma once

// The DuPont form's export: a Word document with the diagram and the grid, titled and named
// with the form's year.

#include "detail/dupont.h"

#include <QDateTime>
#include <QString>

struct TReportOutput;
struct TWordWriterSettings;

// Writes and saves the document ("杜邦分析" subtitle, the diagram, "<year>杜邦分析基础数据" and the
// grid as a table, then a line for each period with N/A cells saying what is missing) under
// CompanyName + YearText + "杜邦分析" + the time in the user's folder, and returns its path. The
// writer stays in Output.WordWriter. Without an office suite the writer has said so and nothing is
// saved (an empty path); a file that cannot be written throws.
QString ExportDuPontToWord(const TDuPontAnalysis &Analysis, const QString &CompanyName, const QString &YearText,
                           const TWordWriterSettings &Settings, TReportOutput &Output, const QDateTime &Now);
