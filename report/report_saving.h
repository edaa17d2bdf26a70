#pragma once

// Saving a finished Word or PowerPoint report: the user's save folder (or the folder Files in the
// home folder), the file names built from the company name, the period label, the title and the
// time, and the second copy named with the report file tag.
//
// Names never leave their folder (SafeReportFileName), the only file ever deleted is an older
// document of the same name inside the save folder, and a save folder that does not exist is
// created only when the user answers Yes to "没有指定的文件夹"; with No the report goes to the
// folder Files alone.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TOutputWord;
struct TReportOutput;

// yyyy年MM月dd日hh时mm分.
QString ReportTimeText(const QDateTime &Time);

struct TReportSaveNames {
    QString StaleName;     // an older document of the run's name (without time), removed first
    QString Name;          // the saved document's name, time included
    QString TagStaleName;  // the same for the copy named with the report file tag
    QString TagName;
};

// The names of a run: the company, the period label and 财务分析报告, then in parentheses what
// report it is (the kind text, such as 结论性报告 or a module's title, else the title), left out
// when that would only say 财务分析报告 again; then the time.
TReportSaveNames ReportSaveNames(const QString &CompanyName, const QString &PeriodLabel, const QString &Title,
                                 const QString &KindText, const QString &ReportFileTag, const QDateTime &Time);

// Saves the writer's document (its presentation in PowerPoint mode) as the run's documents and
// returns their paths. Output.ReportSavePath becomes the user's savepath ("morvex" by default).
// ReportFileError when a name is unusable, the folder cannot be made or a file not written.
QStringList SaveReportDocuments(TOutputWord &Writer, const TReportSaveNames &Names, TReportOutput &Output, int UserId,
                                const std::function<bool(const QString &, const QString &)> &AskYesNo);
