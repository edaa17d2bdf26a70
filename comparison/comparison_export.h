#pragma once

// The Word document of a comparison between companies: the grid as tables of at most six columns
// (the name columns repeated, four or five value columns each), the ranking text as paragraphs and
// the charts as pictures, under titles that follow the numbers of companies and indicators.

#include "comparison/comparison_grid.h"
#include "output/word_writer.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

// The document title T (with charts) and the tables' title U.
struct TComparisonTitles {
    QString Document;
    QString Table;
};

// C ticked companies (N the first one's name), I indicators (K the first one's name); with one
// period (SeveralPeriods false) both begin with the period label L.
TComparisonTitles ComparisonTitles(bool SeveralPeriods, int C, int I, const QString &N, const QString &K,
                                   const QString &L);

struct TComparisonExport {
    TComparisonGrid Grid;
    TComparisonTitles Titles;
    int FormulaCount = 0;     // "%" goes after the value cells when 0 (shares or growth rates)
    QString ChartHeading;     // above the pictures
    QList<QImage> Pictures;   // one per chart drawn
};

// The slices of grid columns each table carries, after the name columns: several periods at most
// four, one period at most five.
QList<QList<int>> ComparisonTableSlices(int Layout, int ColumnCount);

// Writes the whole document into Writer (begun with the title and "指标分析报告", ended with the
// closing lines); Writer is not saved.
void WriteComparisonDocument(TOutputWord &Writer, const TComparisonExport &Export);

// The companies of a comparison in a file name: the one company's name, or the first one's
// followed by "等" and their number and "家企业".
QString ComparedCompaniesText(const QStringList &Names);

// The saved name: company + first period label + "财务分析报告（企业间比较-指标图表）" + the time as
// 2010年03月05日09时07分.
QString ComparisonDocumentName(const QString &CorpName, const QString &FirstPeriod, const QDateTime &Time);
