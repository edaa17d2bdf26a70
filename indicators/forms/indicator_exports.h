#pragma once

// How the Word documents of the indicator forms reach the user: written with the user's text
// styles, saved under the user's folder and opened with the office suite's program. Tests put
// their own opener in place.

#include "output/word_writer.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// A writer for the office suite of the settings; its one message ("请先设置办公软件!") goes to a
// box over Parent.
std::unique_ptr<TOutputWord> MakeIndicatorWriter(QWidget *Parent);

// Saves the writer's document as Name and opens it; the saved path.
QString SaveAndOpenIndicatorDocument(TOutputWord &Writer, const QString &Name, QWidget *Parent);
// Opens a saved document with the suite's program; a file nothing opens is said in a box.
void OpenIndicatorDocument(const QString &Path, QWidget *Parent);

using TDocumentOpener = std::function<bool(const QString &Path)>;
// An empty opener restores the program's own.
void SetIndicatorDocumentOpener(TDocumentOpener Opener);

// The time in a file name: 2012年03月05日09时07分30秒 (two exports of one minute keep their own files).
QString ExportTimeText();
// The closing line of the chart exports: "                  ＜分析报告完成＞" and the time.
QString ExportClosingText();
