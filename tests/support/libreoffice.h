#pragma once
// Converting written documents with LibreOffice, to prove another program opens them.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct OfficeConversion {
    bool Finished = false; // false: the run timed out, or LibreOffice stayed busy (Log says which)
    QString Log;           // what soffice printed, and each time-out
};

// How long LibreOffice may take. It starts slowly on a loaded machine, so a run has a limit of its
// own for each file it converts; waiting for LibreOffice to be free is limited apart.
struct OfficeLimits {
    int PerFileMs = 240000;
    int WaitMs = 1200000; // below the ctest limit of the test programs that convert (1800 s)
};

// Converts Files to Format (pdf, fods, …) into OutDir, all of them in one soffice run (a start of
// LibreOffice costs more than most conversions). Runs are taken one at a time across every test
// program of the build (a lock file), so that parallel tests do not fight over the machine with
// many offices at once; each run has a profile under OutDir so a person's open office is never
// met, and a fixed locale so numbers read the same everywhere.
// soffice reports success even when it converted nothing: check the outputs.
// Extra: variables set for soffice on top of the test's own environment.
OfficeConversion ConvertInLibreOffice(const QString &Soffice, const QStringList &Files, const QString &Format,
                                      const QString &OutDir, const QProcessEnvironment &Extra = {},
                                      const OfficeLimits &Limits = {});
