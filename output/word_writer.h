#pragma once

// TOutputWord: a report as a word-processor document (.docx), the twin of the HTML writer
// TOut2Html: the same operations under the same names, so an analysis writes the same calls to
// either; and more: a third heading level, lead texts, further table kinds, closing lines,
// front matter (contents, letter to the client, cover) and saving under the user's folder.
//
// Everything is typed through the document's selection, as into a word processor: each
// operation sets paragraph and font properties and then types, so formatting set by one
// operation carries on into the next until it is set again (a body paragraph keeps the line
// spacing of the heading or lead text before it).
//
// In PowerPoint mode (SetPptMode) most operations go to the presentation writer toutppt instead:
// headings and paragraphs as slide texts, pictures and tables on slides of their own.
//
// A writer made while no office suite is configured is inert: it shows "请先设置办公软件!" and
// its text, picture and table operations write nothing.

#include "dataset/dataset.h"
#include "office/docx_document.h"
#include "output/ppt_writer.h"
#include "output/report_output.h"
#include "output/text_styles.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the writer takes of the program's settings. The report driver fills it from Office
// (setup.scf [office]) and the model-settings form.
struct TWordWriterSettings {
    QString Soft;               // Office.Soft: "word" (Microsoft Office) or "wps" (WPS Office)
    QString Word;               // Office.Word; empty when no office suite is configured
    bool ShowContents = true;   // "显示目录"
    bool ShowCover = false;     // "显示封面"
    // Shows the writer's one message box (text, caption; question icon, OK button); the program
    // passes its message helper. Without one the message goes to the log.
    std::function<void(const QString &Text, const QString &Caption)> ShowMessage;
};

class TOutputWord {
public:
    // Loads the user's text styles (CurUser) from db_font into the writer and into Output's
    // style globals. Output must outlive the writer.
    explicit TOutputWord(const TWordWriterSettings &Settings, TReportOutput &Output = reportOutput());
    // The same with the styles given.
    TOutputWord(const TWordWriterSettings &Settings, const TTextStyles &Styles, TReportOutput &Output = reportOutput());
    ~TOutputWord();
    TOutputWord(const TOutputWord &) = delete;
    TOutputWord &operator=(const TOutputWord &) = delete;

    // True: a new presentation writer gets the elements from now on. std::runtime_error
    // "系统没有安装办公软件，无法导出数据。" when no office suite is configured.
    void SetPptMode(bool Value);
    bool PptMode() const { return m_pptMode; }
    // False for the inert writer.
    bool HasApplication() const { return m_hasApplication; }

    // The document (for callers that add to it themselves) and the presentation writer; null in
    // the mode that has none.
    office::DocxDocument *GetDocument() { return m_document.get(); }
    toutppt *PptWriter() { return m_pptWriter.get(); }
    const QString &DocumentTitle() const { return m_documentTitle; }

    // The title centred in 宋体 20 bold and, when Subtitle is given, "------" + Subtitle right-aligned.
    // Under Microsoft Office the page header (the title) and footer are set up here.
    void BeginDocument(const QString &Title, const QString &Subtitle);
    void AddHeading1(const QString &Text);
    void AddHeading2(const QString &Text);
    void AddHeading3(const QString &Text);
    // Justified body text in style C, "年终" removed, four blanks in front.
    void AddParagraph(const QString &Text);
    // Bold lead-in in style B that the next AddParagraph continues on the same line.
    void AddLeadText(const QString &Text);
    // The picture centred in a paragraph of its own; nothing for a null picture. FileName, which
    // the HTML writer needs, is not used.
    void AddPicture(const QImage &Picture);
    void AddPicture(const QImage &Picture, const QString &FileName);

    // The table operations; see word_tables.cpp for each layout. Rows of Data are read as text; the
    // operations the page has too drop the rows the page drops (TOut2Html::DropEmptyRows).
    // Kept: as the page's (a row whose N/A says a figure is missing stays).
    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data, const QString &SortField,
                  const QList<int> &Kept = {});
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &SortField, const QList<int> &Kept = {});
    void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                            const dataset::DataSet &Data, const QString &SortField, const QList<int> &Kept = {});
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data);
    void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount);
    void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount);
    // Kept: records written even when every value reads as none (a row whose N/A says a figure is
    // missing).
    void AddCustomTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                        const QList<int> &Kept = {});
    void AddCustomGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                               const dataset::DataSet &Data, int RowCount);
    void AddFactorTable(const QString &Title, const QString &Subtitle, const QStringList &GroupHeaders,
                        const QStringList &SubHeaders, const QList<QStringList> &Cells, const QString &GroupSpec);
    // A table of ready-made cell texts as TypeTextTable types it, then one more paragraph end; on a
    // slide as table layout text under Caption (the document title when there is none). Rows are
    // typed as they are: none is dropped.
    void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body);

    // Closing lines with the completion time.
    void FinishDocument();
    // Closing lines, then contents, letter and cover as the settings ask, in front of the report.
    void FinishReport();
    // Saves under the user's folder (savepath; the home folder's Files by default) as FileName
    // with ".docx" (".pptx" in PowerPoint mode). Returns the full path. ReportFileError when the
    // name is unusable or the file cannot be written.
    QString SaveDocument(const QString &FileName);
    // Saves as Files/ + company, period label, "因素分析报告" and the time + ".docx"; the folder
    // is not created. Returns the full path.
    QString SaveFactorReport();

    // "完成时间：" + 2008年3月5日09时07分.
    static QString CompletionTimeText(const QDateTime &Time);
    // The closing line "-----...分析报告完成-----...".
    static const QString ClosingLine;
    // The clock of the completion time and the factor report's name; tests set their own.
    void SetClock(std::function<QDateTime()> Clock) { m_clock = std::move(Clock); }

private:
    void AddFixedColumnsTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                              const dataset::DataSet &Data, int RowCount, int Fixed);
    void LoadStyles(const TTextStyles &Styles);
    void ApplyStyle(int Letter);
    void ApplyLineSpacing();
    void WriteHeaderFooter(const QString &HeaderText);
    void WriteClosingLines();
    void WriteFrontMatter();
    bool CheckSuite();
    office::DocxSelection &Selection();
    bool WordMode() const { return m_hasApplication && !m_pptMode; }
    void RequireDocument(const char *Operation) const;
    // In PowerPoint mode a heading goes to the slides; without a word processor nothing is written.
    bool HeadingHandledElsewhere(const QString &Text);
    void FlushLead();

    // Word tables (word_tables.cpp).
    void TableTitle(const QString &Title, bool StyleD);
    void SendLayoutToPpt(const QString &Title, const QString &HeaderLine, const dataset::DataSet &Rows);
    void SendLayoutToPpt(const QString &Title, const QString &HeaderLine, const QList<QStringList> &Lines);

    TWordWriterSettings m_settings;
    TReportOutput &m_output;
    bool m_hasApplication = false;
    bool m_pptMode = false;
    std::unique_ptr<office::DocxDocument> m_document;
    std::unique_ptr<toutppt> m_pptWriter;
    QString m_documentTitle;
    QString m_pendingLead; // a lead text in PowerPoint mode, waiting for its paragraph
    std::function<QDateTime()> m_clock = &QDateTime::currentDateTime;

    // Font name and size of the roles, as db_font gave them.
    struct Style {
        QString Name;
        QString Size;
    };
    Style m_styles[6];
    QString m_bodyLineSpacing;
};

// At the document's insertion point: Caption centred and bold in a paragraph of its own, then a
// table of Body rows + 1 rows, the heads in the first, centred and fitted to its contents; the
// insertion point goes to the end of the document, where one paragraph end is typed, and the
// paragraph alignment is left again. The columns are those of Body[0] (of Heads for an empty
// body); missing heads or cells stay empty, surplus ones are ignored. Nothing at all when there
// are no columns.
void TypeTextTable(office::DocxDocument &Document, const QString &Caption, const QStringList &Heads,
                   const QList<QStringList> &Body);
