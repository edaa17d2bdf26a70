#pragma once

// The company's supplementary figures for the listed-company and SASAC analyses (数据输入): share
// data and non-recurring items (mode 0), capital and loss figures (mode 1), kept as auxiliary rows
// (fd_flag 'A') of db_zich and db_lir in 万元 and typed in 元 (shares in shares).

#include <QList>
#include <QString>
#include <QStringList>

struct TSupplementaryItem {
    QString Name;
    QString Code;
    QString Table;
};
// Mode 0: 当期股票总数（股） … 非经常性损益项目合计（元）; mode 1: 潜亏挂帐金额（元） … 有问题资产预计损失额（元）.
QList<TSupplementaryItem> SupplementaryItems(int Mode);

struct TSupplementaryColumn {
    QString Caption;
    QString Field;
};
// Mode 0: the quarters, halves and year; mode 1: the twelve months first.
QList<TSupplementaryColumn> SupplementaryColumns(int Mode);

// The grid's cells of one item row: the stored values × 10000 in general float notation for each
// column of the mode, "N/A" where there is no row or no number (a figure never entered).
using TSupplementaryRows = QList<QStringList>;
TSupplementaryRows LoadSupplementaryValues(int Mode, const QString &Year, const QString &CompanyCode);

// Replaces the company's row of each item for the year by the typed values ÷ 10000 (another text
// that is no number counts 0), all items in one transaction. An empty cell or "N/A", and the month
// columns in mode 0, store no figure (NULL); an item without any figure gets no row. The figures
// keep their precision. An empty company code is refused (std::invalid_argument).
void SaveSupplementaryValues(int Mode, const QString &Year, const QString &CompanyCode, const TSupplementaryRows &Rows);
