#pragma once

// Companies whose statements are copies of the sample company's (tests/fixtures/report_company,
// 100001: its balance sheet, income and cash-flow rows of 2010-2012 with every period column the
// sample fills), on the running SQLite server: realistic rows at any scale.

#include "appserver/connection_string.h"

#include <QString>
#include <QStringList>

#include <memory>

class TestDatabase;

// Starts the application server on a new SQLite database File (the administrator's password
// given), the way every benchmark database here is made.
void StartBenchServer(const QString &File);

// The same on either engine: PostgreSQL takes a new database on the server scripts/bench starts
// (MORVEX_TEST_PG), which lives as long as the object returned (null for SQLite). Throws when
// there is no server.
std::unique_ptr<TestDatabase> StartBenchServer(appserver::Engine Engine, const QString &File);

// Codes "S000001" ... of Count companies.
QStringList SampleCopyCodes(int Count);

// Loads the sample (once per database) and copies its statements (of Tables: the balance sheet,
// income and cash-flow statements unless told) to a company of each code, named "复制公司" and the
// code, of organisation 0, shared. Returns the rows written.
qint64 AddSampleCopies(const QStringList &Codes, const QStringList &Tables = {});
