#pragma once

// The state of the running report that the report driver sets and the writers and analyses read:
// which output the report goes to, the running HTML writer, the chart picture counter and the
// report modes. One instance for the program, reached through reportOutput(); code that can take
// it as an argument (the HTML writer does) should, so a test can hand in its own.

#include <QString>

#include <memory>

class TOut2Html;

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

    // Counts one more chart picture and returns its file name: "tu" + the new number + ".bmp".
    QString NextChartFileName();
};

TReportOutput &reportOutput();
