// LoadFixtureFolder and ReportFixtureFolder, which sample_company.h declares, are defined with the
// other database helpers in test_database.cpp.
#include "sample_company.h"
