#pragma once

// The state of the running report that the report driver sets and the writers and analyses read:
// which output the report goes to, the running writers, the chart picture counter, the report
// modes, and what the Word writers leave for others (text styles, save folder, the document of
// a stand-alone Word export). One instance for the program, reached through reportOutput(); code
// that can take it as an argument (the writers do) should, so a test can hand in its own.

#include <QString>

#include <array>
#include <memory>

class TOut2Html;
class TOutputWord;
namespace office {
class DocxDocument;
}

struct TReportOutput {
    TReportOutput();
    ~TReportOutput();
    TReportOutput(const TReportOutput &) = delete;
    TReportOutput &operator=(const TReportOutput &) = delete;

    bool ReportToHtml = false;
    bool ReportToPpt = false;
    // The running report's HTML writer; the next run replaces it.
    std::unique_ptr<TOut2Html> HtmlWriter;
    // Number of the last chart picture of the running report; reset by the driver at each run.
    int ChartFileNo = 0;
    bool ProblemDiagnosisMode = false;
    bool FourAbilitiesMode = false;

    // The Word (or PowerPoint) writer of the running export; an export that writes its own
    // document creates its writer here and leaves it.
    std::unique_ptr<TOutputWord> WordWriter;
    // The document a stand-alone Word export (BeginWordExport) is writing.
    std::unique_ptr<office::DocxDocument> WordDocument;
    // The folder read by the last save: the user's savepath, or "morvex" for the default one.
    QString ReportSavePath;
    // Text styles A..F as the last Word writer loaded them: font name, size in points, colour.
    std::array<QString, 6> StyleFontNames;
    std::array<QString, 6> StyleFontSizes;
    std::array<QString, 6> StyleFontColors;
    // Line spacing of style C ("0", "1", "2").
    QString BodyLineSpacing;
    // The font name of style D; one report kind puts it in its subtitle and in its copy's name.
    QString ReportFileTag;

    // Counts one more chart picture and returns its file name: "tu" + the new number + ".bmp".
    QString NextChartFileName();
};

TReportOutput &reportOutput();
