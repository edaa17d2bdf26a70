#pragma once

// The comparison of own companies with the SASAC industry standard values (国资委行业标准值比较):
// the built-in SASAC industry list, the two standard-value files of the home folder and the grid.

#include "comparison/listed_comparison.h"
#include "dataset/dataset.h"

#include <QList>
#include <QString>

// One row of the SASAC industry list: id, parent id (0 at the top), caption with its numbering
// and the bare name.
struct TSasacIndustry {
    int Id = 0;
    int ParentId = 0;
    QString Caption;
    QString Name;
};
// The 153 rows, parents before children.
const QList<TSasacIndustry> &SasacIndustries();

// The three levels the window shows: the top rows, their children and their grandchildren.
struct TSasacIndustryNode {
    TSasacIndustry Industry;
    QList<TSasacIndustryNode> Children;
};
QList<TSasacIndustryNode> SasacIndustryTree();

// Db_gzwVocation.cds (standard values) and Db_gzwVocation_date.cds (their years) in the home folder.
QString SasacStandardsPath();
QString SasacDatesPath();
// The data years of the dates file, each once, in file order.
QStringList SasacDataYears(const dataset::DataSet &Dates);

// Enterprise sizes of the radio buttons: 全行业 "1", 大型企业 "2", 中型企业 "3", 小型企业 "4".
struct TSasacRequest {
    QList<TListedCompany> Companies; // code and name, in the order they were checked
    QList<TPeriodEntry> Periods;
    QString SizeCode;
    QString IndustryId; // empty when no industry is checked
    QString DataYear;
};

// The grid: P+7 columns; row 0 the headers, then one row per company and SASAC indicator
// (VocationGzwItem, Ftype 'GZW'), the company's name on its first row. Company values with two
// decimals (×100 when the indicator's name holds "%" after its first character), "N/A" when they
// have no figure: a period read through a statement gap (no statement, a total without a figure), a
// zero divisor, a value that cannot be computed. The five standard values as stored: from Standards
// when given, empty without an industry, a matching row or a standards file (Standards null).
QList<QStringList> SasacComparisonGrid(const TSasacRequest &Request, const dataset::DataSet *Standards,
                                       TAnalysisContext &Context = analysisContext());

// The years ("2012年") in which every company of Codes has income-statement and balance-sheet rows,
// newest first; none without companies.
QStringList SasacCompanyYears(const QStringList &Codes);

// What the user is told when the grid's standard-value columns stay empty, "" when every row has
// its values: no industry ticked (Highlighted, the industry only selected in the tree, named when
// there is one), or no standard values of the ticked industry, size and data year, for all or for
// some indicators (named). Grid is SasacComparisonGrid's for Request.
QString SasacStandardsNote(const TSasacRequest &Request, const QList<QStringList> &Grid, const QString &Highlighted = {});
