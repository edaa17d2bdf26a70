#pragma once

// The comparison of own companies with listed companies (上市企业比较) and the pieces the SASAC
// comparison shares with it: company list entries, the period list, the period labels, the grid
// and its Word and spreadsheet exports.

#include "comparison/benchmark_evaluation.h"
#include "office/xlsx_workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace statements {
class TPeriodGaps;
}

// A company list entry: the name padded with blanks to 10 bytes of code page 936 (a longer name
// stays whole), three blanks, the code.
QString CompanyListEntry(const QString &Name, const QString &Code);
// Name and code of an entry. The code is the text after the last run of blanks, so a name that
// holds blanks keeps its code.
struct TListedCompany {
    QString Name;
    QString Code;
};
TListedCompany ParseCompanyListEntry(const QString &Entry);

// Period types of the pickers.
enum class TPeriodType { YearEnd = 0, Month = 1, Quarter = 2, Half = 3 };
// The time list of a type: "1月".."12月", "1季度".."4季度", "上半年", "下半年"; none for 年终.
QStringList PeriodTimeCaptions(TPeriodType Type);

// One entry of a period list: the year (the year-list text, whose first four characters are the
// year) and the period column.
struct TPeriodEntry {
    QString Year;
    QString Column;
    QString year4() const { return Year.left(4); }
};
// Checked years (in list order) with checked times (their 1-based positions in the time list):
// 年终 the year with fd_year, otherwise each year with each time. Sorted by year ascending by the
// exchange rule (entries of one year may change their order among themselves).
QList<TPeriodEntry> BuildPeriodList(const QStringList &CheckedYears, const QList<int> &CheckedTimes, TPeriodType Type);
// "2012年年终", "2012年3月", "2012年2季度", "2012年上半年".
QString PeriodEntryLabel(const TPeriodEntry &Entry);

// One chosen indicator of the tree: caption, code and value table (db_lir, db_zich, db_xianj or
// db_YunSuan2).
struct TBenchmarkIndicator {
    QString Name;
    QString Code;
    QString Table;
};
bool IsStatementIndicator(const TBenchmarkIndicator &Indicator);

// The indicator tree of a table choice (利润表, 资产负债表, 现金流量表, 常用指标表), from the
// database's item lists and db_YunSuan2.
QList<TBenchmarkIndicator> BenchmarkIndicatorTree(const QString &Choice);

// A value shown ×100 with two decimals when the caption holds "%" after its first character;
// otherwise the text unchanged. A text that is no number ("N/A") is "N/A".
QString PercentCaptionText(const QString &Caption, const QString &Value);

struct TListedComparisonRequest {
    QList<TListedCompany> Own;
    QList<TPeriodEntry> Periods;
    QList<TListedCompany> Listed;
    QString ListedYear; // 选择报表时间
    QList<TBenchmarkIndicator> Indicators;
};

// The grid: rows × columns of cell texts. I+2 rows; P×C+L+1 columns: own company c in period p
// at 1+c×P+p, listed company l at 1+C×P+l. A cell without a figure shows "N/A": a line without a
// number, a period whose statement holds nothing or a total it lacks, an indicator read through
// them or with a zero divisor, a cell that cannot be computed. An own item the company's template
// does not have (no row) shows "0". Without a store the listed columns show "N/A".
QList<QStringList> ListedComparisonGrid(const TListedComparisonRequest &Request, const TListedStore *Store,
                                        TAnalysisContext &Context = analysisContext());

// What the own companies' main statements lack in the periods and in those that open their average
// balances, read ahead for a grid's cells (statements::TPeriodGaps): one statement per table for
// all of them.
void ReadOwnPeriodsAhead(statements::TPeriodGaps &Gaps, const QList<TListedCompany> &Companies,
                         const QList<TPeriodEntry> &Periods);

// The own companies' years: those in which all of them have income-statement and balance-sheet
// rows, oldest first.
QStringList OwnCompanyYears(const QStringList &Codes);

// Writes Grid as the comparisons export it to Word: title "行业比较" (仿宋_GB2312 16 bold, centred)
// and one table of the grid, after BeginWordExport with the subject "行业间比较" and the header
// and title Title; saves it under the user's folder as Name and returns the path.
QString ExportBenchmarkGridToWord(const QList<QStringList> &Grid, const QString &Name, const QString &Title);

// The file name and the title of a comparison's Word export, after what it compared, not after the
// company the tree has selected: the own companies (ComparedCompaniesText) and the first period's
// label, then Kind ("行业比较") in the name and "财务分析报告" in the title; Kind alone for both
// when nothing was compared.
struct TBenchmarkExportNames {
    QString File;
    QString Title;
};
TBenchmarkExportNames BenchmarkExportNames(const QList<TListedCompany> &Companies, const QList<TPeriodEntry> &Periods,
                                           const QString &Kind);
// The grid in a workbook: "行业比较" at (2,2), the cells from row 4, column 1; columns 1 and 2 20
// and 30 wide. Title is the workbook's title.
void FillBenchmarkWorkbook(const QList<QStringList> &Grid, const QString &Title, office::XlsxWorkbook &Book);
