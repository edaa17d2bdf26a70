#pragma once

// The sample report shared by the sample and rendering tests: every operation of the HTML
// writer in one page, with three charts (the third held back in a problem-diagnosis block).

#include <QColor>
#include <QString>
#include <QStringList>

// Bar colours of the three charts, tu1.bmp .. tu3.bmp.
inline const QColor SampleChartColors[3] = {QColor(70, 110, 180), QColor(200, 120, 60), QColor(190, 60, 60)};

// Writes the report into the home folder MORVEX_HOME names and returns the page's path, as the
// writer handed it to the viewer.
QString WriteSampleReport();

// The folder of the pictures of the page at Page (its run's "report-…" folder beside it); empty
// when there is none.
QString PagePictureFolder(const QString &Page);

// Runs Program with Arguments and waits up to TimeoutMs. Returns its exit code, or -1 when it
// could not start, crashed or timed out (then killed); Output gets stdout and stderr together.
int RunTool(const QString &Program, const QStringList &Arguments, int TimeoutMs, QByteArray *Output = nullptr);

// Headless Chromium with a fresh profile in ProfileDir, nothing fetched from the network, on
// the page at Page, plus Extra (e.g. --print-to-pdf=...).
int RunChromium(const QString &Chromium, const QString &ProfileDir, const QString &Page, const QStringList &Extra,
                QByteArray *Output = nullptr);
