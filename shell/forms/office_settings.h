#pragma once

#include <QString>

// The office suite the reports are meant for, as setup.scf [office] names it. The documents
// themselves (.docx, .pptx, .xlsx) are always written by the program; the suite decides which
// program opens them and which of the suite's differences the writers follow (Soft).
struct TOffice {
    QString Soft;        // "word" or "wps"
    QString Word;        // identifier of the word processor
    QString Excel;       // of the spreadsheet
    QString PowerPoint;  // of the presentation program
    friend bool operator==(const TOffice &, const TOffice &) = default;
};

// Filled at start-up from setup.scf and by the office-suite dialog.
extern TOffice Office;

// The four values stored for Microsoft Office ("word") and for WPS Office ("wps").
TOffice MicrosoftOfficeSuite();
TOffice WpsOfficeSuite();

// [office] soft, word, excel and powerpoint of the settings file; empty values when the file
// or a key is missing.
TOffice ReadOfficeSection(const QString &setupFile);
// Writes the four keys in that order and leaves every other key (type) alone; false when the
// file cannot be written.
bool WriteOfficeSection(const QString &setupFile, const TOffice &office);

// The program that opens the suite's documents on this desktop: WPS Office for Linux installs
// "wps"; Microsoft's formats otherwise open in the desktop's default application (xdg-open).
QString OfficeViewerProgram(const QString &soft);
// Whether that program is present.
bool OfficeSuiteInstalled(const QString &soft);
