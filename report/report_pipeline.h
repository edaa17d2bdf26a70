#pragma once

// The report run behind the report panel's buttons 分析预览, 导出Word and 导出PPT: its checks, the
// analysis context from the panel's choices, the run's statement figures and snapshot, the writer
// of the chosen output, the whole-report writer or the walk over the chapter template, the notes
// appendix, finishing, saving or showing, and the log row.
//
// The main window collects what its panel shows into a ReportRequest and calls RunReport once.
// Messages that end a run, or tell what a finished one left out, come back in the outcome for the
// window to show; questions and the model settings go through the request's callbacks. An error
// of the database, a writer or a file propagates as an exception; the progress window is hidden
// then too, and no log row is written.

#include "platform/message_box.h"
#include "report/report_kinds.h"
#include "report/report_progress.h"
#include "report/report_templates.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ReportViewer;

struct ReportRequest {
    TReportTarget Target = TReportTarget::Html;
    TReportKind Kind = TReportKind::None; // the report-kind button that is down
    bool ModuleButtonDown = false;        // a module button of the panel is down
    // The hidden state buttons 视图报告 and 指标报告 (the panel never sets them).
    bool ViewReportState = false;
    bool IndicatorReportState = false;

    QString MoneyUnit;     // the ticked unit button's text ("元", "万元", "千元", "亿元"); empty: unchanged
    QString PeriodKind;    // "年终", "中期", "季度", "月份", "月份累计"
    QString YearListText;  // the hidden year list's text; empty stops the run silently
    QString AnalysisEntry; // the analysis period's entry ("2012年", "2012年05月" ...)
    QStringList CompareEntries;

    bool CompanySelected = false;  // the company tree's selected node is a company
    QStringList SnapshotCompanies; // the companies of the snapshot (the selected group's code;
                                   // empty: CurCorpCode)
    QString GroupCompanyName;      // name of the selected company group, for the log row

    QString OfficeSoft; // setup.scf [office] soft: "word" or "wps"
    QString OfficeWord; // the word processor; empty when no office suite is set

    // The model settings: decimals field, "显示目录", "显示封面", "显示备注".
    QString DecimalsText = QStringLiteral("2");
    bool ShowContents = true;
    bool ShowCover = false;
    bool ShowNotes = false;

    // The model settings shown modally (图文报告 for a user without an own model).
    std::function<void()> ShowModelSettings;
    // The ticked items of the model settings' chapter tree, in tree order.
    std::function<QList<TTemplateItem>()> TickedModelItems;
    // A Yes/No question (text, caption); true for Yes. Unset: No.
    std::function<bool(const QString &Text, const QString &Caption)> AskYesNo;
    // A message shown by a writer (text, caption).
    std::function<void(const QString &Text, const QString &Caption)> ShowMessage;
    // The time of saving and of the completion line; unset: now.
    std::function<QDateTime()> Clock;
};

// A message that ended the run or tells what it left out, for the window to show through
// platform::showMessage.
struct ReportMessage {
    QString Text;
    QString Caption; // empty: the application's title
    platform::MsgIcon Icon = platform::MsgIcon::None;
};

enum class ReportStatus {
    Finished, // written, shown or saved, and logged (Message names chapters that had no writer)
    Stopped,  // ended by a check (Message tells why when it has a text)
};

struct ReportOutcome {
    ReportStatus Status = ReportStatus::Stopped;
    std::optional<ReportMessage> Message;
    // No comparison period: the window shows its period settings (设置) and clears both lists.
    bool ShowPeriodSettings = false;
    QString PagePath;         // the page written by an on-screen run
    QStringList SavedFiles;   // the documents saved by a Word or PowerPoint run, in order
    // The run's log row could not be written (the report is whole all the same): why, for the user.
    QString LogFailure;
};

// The run. Viewer shows the page of an on-screen run (null: the page is only written).
ReportOutcome RunReport(const ReportRequest &Request, ReportProgress &Progress, ReportViewer *Viewer);

// The member units of the run: the children of the selected company (CurGroupCom) in the
// server's list order, row 0 their codes and row 1 their names, in MemberUnits and MemberUnitsAlt
// alike; both empty when the analysed company is not the selected one or has no children.
class TAnalysisContext;
void FillMemberUnits(TAnalysisContext &Context);

// The pre-check of the periods: the scratch codes it leaves for the items, then, unless the
// 成本分析 module is pressed, the first period whose total assets (100100) read exactly 0 in the
// snapshot gives the message with its panel entry + "资产数据为空，请先输入数据！".
std::optional<ReportMessage> YuFenXi(const QString &AnalysisEntry, const QStringList &CompareEntries,
                                     bool CostModulePressed);

// The checks of the two kinds the pre-check lets through. 成本分析 reads the income statement:
// the entries of every period whose income statement (the running totals in cumulative mode) holds
// no figure + "利润表数据为空，请先输入数据！". 主表预算 compares the analysis period with its budget
// and the year before, which may hold nothing: the analysis period alone must have total assets
// (the pre-check's message) and a figure in its income statement.
std::optional<ReportMessage> CheckIncomePeriods(const QString &AnalysisEntry, const QStringList &CompareEntries);
std::optional<ReportMessage> CheckBudgetPeriod(const QString &AnalysisEntry);

// The report notes appendix: heading 2 "附注:" and one paragraph "name=formula" per chosen note
// (DB_beizhu, ZbXuanZ 'A'), on the run's writer; nothing without a chosen note.
class TReportWriter;
void WriteReportNotes(TReportWriter &Writer);
