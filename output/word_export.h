#pragma once

// The comparison exports' own way into a Word document (comparison with listed companies and
// with SASAC standard values): BeginWordExport starts the document in the report-output state's
// WordDocument with its page header, footer, title and subject line and leaves the insertion
// point ready for body text in text style A; the caller types its text and builds its table
// there, then saves it with SaveWordExport.

#include "office/docx_document.h"
#include "output/report_output.h"

#include <QString>

// Loads styles A to D (LoadDefaultTextStyles) into Output's style globals and starts
// Output.WordDocument. The header is HeaderText, or the company name, the first period label
// and "财务分析报告" when HeaderText is empty; the footer "内部资料，注意保密" with the page
// number and count. Always true.
bool BeginWordExport(const QString &Subject, const QString &HeaderText, TReportOutput &Output = reportOutput());

// Text style A (size, then name) and bold on the selection.
void SetTitleTextStyle(office::DocxSelection &Selection, const TReportOutput &Output = reportOutput());

// Saves Output.WordDocument under the user's folder as the Word writer saves its reports and
// returns the full path. std::logic_error when no export was begun; ReportFileError when the
// name is unusable or the file cannot be written.
QString SaveWordExport(const QString &FileName, TReportOutput &Output = reportOutput());
