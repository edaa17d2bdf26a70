#pragma once

// The chart function behind each report chart the chapter writers name, and the builder behind
// each increment table (exhibits/report_charts.h).

#include "exhibits/report_charts.h"

// Calls the chart's function; its picture, if it draws one, is left in the chart-picture slot.
void CallReportChart(TReportChart Chart);
void CallIncrementTable(TIncrementTable Table);
