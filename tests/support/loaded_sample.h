#pragma once

// The sample folders as scripts/load-sample loads them for a user (Morvex --load-sample): the
// tables, then every loaded company's derived statement rows stored, the same rows a report run
// stores. Tests of what a user sees on the sample load it this way; LoadFixtureFolder loads the
// files alone, as the report's pre-processing finds a freshly imported company.

#include <QString>

#include <functional>

void LoadSampleFolder(const QString &Folder);
// The sample company's folder and its two peers, as the script loads them.
void LoadSampleAndPeers();
// The same with Edit run on the tables as the files gave them, before the derived rows are stored:
// the sample as a user loads it from files that had Edit's change.
void LoadSampleAndPeers(const std::function<void()> &Edit);
