#pragma once

// scripts/load-sample (Morvex --load-sample DIR): a sample folder's tables loaded into the database,
// then the statement rows that pre-processing derives stored for every period of each company it
// loaded, as a report run would store them, so that every module reads the report's figures from the
// start.

#include "appserver/seed_data.h"

struct TSampleLoad {
    appserver::SampleLoad Load;
    int DerivedRows = 0; // rows the derivation inserted or changed
};

// Nothing is loaded (and nothing derived) when one of the folder's companies is there already.
TSampleLoad LoadSampleCompanies(const QList<appserver::SeedTable> &Tables);
