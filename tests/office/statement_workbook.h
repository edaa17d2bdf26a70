#pragma once

// The workbook shared by the workbook tests, shaped like the statement export: a merged title,
// a date, a bold header row, amounts in several formats, widths, and a log sheet with a merge.

#include "office/xlsx_workbook.h"

office::CellStyle Style(bool Bold, const QString &Format = {}, office::HAlign Align = office::HAlign::General);

void FillStatementExport(office::XlsxWorkbook &Book);
