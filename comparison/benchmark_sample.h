#pragma once

// Installs a set of benchmark data: the provider's data a user supplies (the program ships none).
// A folder holds db_vocation/*.tsv (tables of the industry database: vocation, VocationCorp,
// db_lir, db_zich, db_xianj in 元, optionally db_YunSuan2), gzw/Db_gzwVocation.tsv and
// gzw/Db_gzwVocation_date.tsv (the SASAC standard values and their years) and db_XiaoJiPara.tsv
// (band values of the performance evaluation), each in the seed-file form.

#include <QString>

// True when Folder holds a db_vocation or gzw folder.
bool IsBenchmarkSampleFolder(const QString &Folder);

// Writes db_vocation.sqlite (replaced whole; db_YunSuan2 copied from the database when the folder
// has none), Db_gzwVocation.cds and Db_gzwVocation_date.cds into the home folder, and replaces the
// db_XiaoJiPara rows of the same code, year and industry, in one transaction. The database must be
// open. Returns what was installed, for the user; errors throw.
QString InstallBenchmarkSample(const QString &Folder);
