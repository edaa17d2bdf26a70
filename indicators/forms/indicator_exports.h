#pragma once

// How the Word documents of the indicator forms reach the user: written with the user's text
// styles, saved under the user's folder, said and offered to open (ShowExportedFile).

#include "output/word_writer.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// A writer for the office suite of the settings; its one message ("请先设置办公软件!") goes to a
// box over Parent.
std::unique_ptr<TOutputWord> MakeIndicatorWriter(QWidget *Parent);

// Saves the writer's document as Name, says where and offers to open it; the saved path.
QString SaveAndOpenIndicatorDocument(TOutputWord &Writer, const QString &Name, QWidget *Parent);

// The time in a file name: 2012年03月05日09时07分30秒 (two exports of one minute keep their own files).
QString ExportTimeText();
// The closing line of the chart exports: "                  ＜分析报告完成＞" and the time.
QString ExportClosingText();
