#pragma once
// Converting written documents with LibreOffice, to prove another program opens them.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct OfficeConversion {
    bool Finished = false; // false: soffice was stopped after the time limit
    QString Log;           // what soffice printed
};

// Converts Files to Format (pdf, fods, …) into OutDir, with a profile of its own under OutDir so
// parallel runs and a person's open office never meet, and a fixed locale so numbers read the
// same everywhere. soffice reports success even when it converted nothing: check the outputs.
// Extra: variables set for soffice on top of the test's own environment.
OfficeConversion ConvertInLibreOffice(const QString &Soffice, const QStringList &Files, const QString &Format,
                                      const QString &OutDir, const QProcessEnvironment &Extra = {});
