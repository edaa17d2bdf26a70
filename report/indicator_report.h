#pragma once

// The indicator report (指标报告): tables only, no headings and no narrative. In its usual variant
// the standard indicator tables of every analysis module the user holds the content right of, one
// after another; in the variants of 指标输出 the listed-company key-data tables (上市企业分析) or
// the state-capital assessment tables (国资委分析), by TReportRunState::IndicatorReportMode.

#include "report/report_run.h"

// The tables of the variant into the run's writer, every module in order. When no table was
// written the run's notice says "没有可输出的指标表。".
void WriteIndicatorReport(TReportRun &Run);

// Makes WriteIndicatorReport the pipeline's indicator report.
void RegisterIndicatorReport();
