#pragma once

// The sample company 华信机械有限公司 (tests/fixtures/report_company), the one a new user loads with
// scripts/load-sample, for the tests that run on its statements.

#include <QString>

inline const QString FixtureCode = QStringLiteral("100001");
inline const QString FixtureName = QStringLiteral("华信机械有限公司");

// Loads every *.tsv of Folder into the table its file is named after, in file-name order.
void LoadFixtureFolder(const QString &Folder);
QString ReportFixtureFolder();

// The half years and quarters of 2012 filled from its months (the fixture stores months and year
// ends): a flow sums its months, a balance is the one of the period's last month.
void FillSubPeriodsOf2012();
