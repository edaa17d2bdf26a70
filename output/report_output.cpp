/*
 * Defines the constructor and destructor here, where the included writer and document types are
 * complete, as the unique_ptr members need for deletion.
 */
#include "output/report_output.h"

#include "office/docx_document.h"
#include "output/html_writer.h"
#include "output/word_writer.h"

TReportOutput::TReportOutput() = default;
TReportOutput::~TReportOutput() = default;

QString TReportOutput::NextChartFileName()
{
    ++ChartFileNo;
    return QStringLiteral("tu") + QString::number(ChartFileNo) + QStringLiteral(".bmp");
}

TReportOutput &reportOutput()
{
    static TReportOutput instance;
    return instance;
}
