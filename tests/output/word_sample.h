#pragma once

// The sample Word report and presentation shared by the sample and rendering tests: every
// operation of the Word writer in one document, and the same report in PowerPoint mode.

#include <QString>

struct WordSamplePaths {
    QString document;     // .docx
    QString presentation; // .pptx
};

// Writes both into Folder (made the user's save folder in savepath). Needs a started database;
// sets the logged-in user and the analysis context it uses.
WordSamplePaths WriteWordSamples(const QString &Folder);
