#pragma once

// How the Word documents of the indicator forms reach the user: written with the user's text
// styles, saved under the user's folder, said and offered to open (ShowExportedFile).

#include "output/word_writer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// A writer for the office suite of the settings; its one message ("请先设置办公软件!") goes to a
// box over Parent.
std::unique_ptr<TOutputWord> MakeIndicatorWriter(QWidget *Parent);

// Saves the writer's document as Name, says where and offers to open it; the saved path. Notes,
// when there are any, are said first (which values the document has no number for, and why).
QString SaveAndOpenIndicatorDocument(TOutputWord &Writer, const QString &Name, QWidget *Parent,
                                     const QStringList &Notes = {});

// The notes on values that could not be computed, in the document below its table or charts and
// for the message: a heading ("…表中记为N/A：" or "…图中未画出：") and the lines, none without
// lines.
QStringList NotAvailableNotes(const QStringList &Lines, bool InCharts);

// The time in a file name: 2012年03月05日09时07分30秒 (two exports of one minute keep their own files).
QString ExportTimeText();
// The closing line of the chart exports: "                  ＜分析报告完成＞" and the time.
QString ExportClosingText();
