#pragma once

// The key figures of a company in the form listed companies publish them (quarterly, half-year
// and annual reports), and the state-owned capital assessment table. Each builder writes its text
// table to the running report's writer (page, document or slides alike; outside a run into the
// Word document with one paragraph end after it). None has a gate; the caller chooses the table.
//
// Amounts are shown in 元 whatever the money unit (stored 万元 × 10 000) with FloatPattern; a
// percentage is the quotient × 100 with "0.00" and "%"; a cell whose divisor is 0 shows "N/A", and
// so does one over a figure the database does not hold: a statement figure the gap finder finds
// none of (in a report the line saying what is missing follows the part), or a supplementary
// figure of 数据输入 never entered (no row, or no number in the period; a stored 0 is a figure),
// which the table's Note names ("补充数据中没有2012年国有资本。").
// The comparison periods of the analysis context are not used: each table finds its own.

#include "exhibits/text_tables.h"
#include "analysis/analysis_context.h"

#include <QString>

// Quarterly report: balance figures at the end of the quarter against the previous year end,
// then the quarter's and the year-to-date flows against the same quarter of the previous year.
TTextTable MakeQuarterlyKeyDataTable(TAnalysisContext &Context = analysisContext());
void BuildQuarterlyKeyDataTable();

// Half-year report: balance figures against the previous year end, flows against the same half
// of the previous year.
TTextTable MakeHalfYearKeyDataTable(TAnalysisContext &Context = analysisContext());
void BuildHalfYearKeyDataTable();

// Annual report: key accounting data and key financial indicators of this year, the previous
// year and the year before it.
TTextTable MakeAnnualKeyDataTable(TAnalysisContext &Context = analysisContext());
void BuildAnnualKeyDataTables();

// The period before (Year, Column) for the period kind ("年", "年中", "季", "月"; in cumulative mode
// every month goes back to December of the year before), into PrevYear and PrevColumn. For any
// other kind, a column the kind does not know or a year that is no number both are left as they
// came in.
void GetPreviousPeriod(const QString &Year, QString &PrevYear, const QString &Column, QString &PrevColumn,
                       const QString &Kind, const TAnalysisContext &Context = analysisContext());

// The state-capital assessment of the analysis period and the period before it. Sets
// CurTableName to "db_zich".
TTextTable MakeStateCapitalTable(TAnalysisContext &Context = analysisContext());
void BuildStateCapitalTables();
