#pragma once

// TOut2Html: the advisory report as one HTML page, html/report.html in the home folder, with each
// chart saved as a bitmap ("tu" + number + ".bmp") in a folder of the run's own beside the page,
// which the page names relative to itself. The on-screen twin of the Word writer: the same
// operations under the same names, so an analysis writes the same calls to either. The page is
// built in memory and written, in code page 936 as its head declares, by ShowInBrowser; only the
// run's own pictures reach the disk before that.
//
// The page is replaced whole, and only when the whole run got there: until then the old page and
// every picture it shows stay as they were. Once the new page is in place the folders of earlier
// runs go; a run that fails takes its folder with it when the writer goes, and the folder of a run
// that was killed goes at the next start (RemoveUnshownPictureFolders).
//
// Problem-diagnosis mode (read from the report output state at each call): every paragraph gets
// a "原因解释" button, and the table and picture written after it are held back until
// AddProblemExhibits wraps them into the hidden block the button shows.

#include "dataset/dataset.h"
#include "output/report_output.h"
#include "output/report_viewer.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A picture or the page could not be written. message() says which and why ("无法保存图片：…
// （磁盘空间不足：No space left on device）"); what() is its UTF-8.
class HtmlWriteError : public std::runtime_error {
public:
    HtmlWriteError(const QString &Message, const QString &Path);
    QString message() const { return m_message; }
    QString path() const { return m_path; }

private:
    QString m_message;
    QString m_path;
};

// One text style of the page, written into a font tag.
struct TFont {
    QString Name;
    double Size = 0;
    double Color = 0;
};

class TOut2Html {
public:
    // Reads ProblemDiagnosisMode from Output, which must outlive the writer.
    explicit TOut2Html(const TReportOutput &Output = reportOutput());
    // Removes the run's picture folder unless its page was written.
    ~TOut2Html();
    TOut2Html(const TOut2Html &) = delete;
    TOut2Html &operator=(const TOut2Html &) = delete;

    // The page's path: the home folder's html/report.html.
    const QString &FileName() const { return m_fileName; }
    // The folder of the run's pictures (html/report-…); empty before the first picture.
    const QString &PictureFolder() const { return m_pictureFolder; }

    void BeginDocument(const QString &Title);
    // Chapter heading with a contents entry of its own row.
    void AddHeading1(const QString &Text);
    // Section heading; contents entries stand two per row.
    void AddHeading2(const QString &Text);
    // Body paragraph, the text as given (no "年终" removal); in diagnosis mode also the button.
    void AddParagraph(const QString &Text);
    // Saves Picture as FileName (Windows bitmap) in the run's picture folder and shows it centred,
    // or, in diagnosis mode,
    // holds it back. A null picture writes nothing. FileName is a bare file name
    // (std::invalid_argument otherwise); HtmlWriteError when the file cannot be written.
    void AddPicture(const QImage &Picture, const QString &FileName);

    // The table operations. Data's rows are read as text, field by field; Data itself is not
    // changed. Rows whose value fields are all "0.00", "0.00%", "N/A" or "0" are dropped (not by
    // AddTable in diagnosis mode), but for those at the indexes Kept (a row whose N/A says a figure
    // is missing, not an item of 0). SortField "1" keeps the row order; any other field name sorts
    // the rows descending on that field (std::out_of_range when Data has no such field). Headers
    // or SubHeaders shorter than the operation reads: std::out_of_range, nothing written.
    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                  const QString &SortField, const QList<int> &Kept = {});
    // Headers[0] spans both header rows; Headers[1..G] head groups of two columns, under each of
    // which all SubHeaders stand; G = (fields − 1) / SubHeaders, rounded half to even.
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &SortField, const QList<int> &Kept = {});
    // As AddGroupedTable over all fields but the last two of each row: G = (fields − 3) / SubHeaders.
    void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                            const dataset::DataSet &Data, const QString &SortField, const QList<int> &Kept = {});
    // Headers[0], [1] span both header rows, Headers[2] heads SubHeaders[0..2]. Never sorted;
    // RowCount is not read (the Word twin holds the rows shown here too).
    void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount);
    // As AddChangeTable with three fixed columns: Headers[0..2], then Headers[3] over the group.
    void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount);

    // Headers[0] and the last two headers span both header rows; each header between heads
    // GroupWidth columns, whose sub-headers are SubHeaders in turn. Rows in their order.
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data);
    // Caption and a plain table of ready-made cell texts, every row as it is. The columns are those
    // of Body[0] (of Heads for an empty body); nothing without columns.
    void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body);

    // Removes the rows whose every field but the first reads "0.00", "0.00%", "N/A" or "0"; a row
    // with only a name field is always removed.
    static void DropEmptyRows(dataset::DataSet &DataSet);
    // The same, the rows at the indexes Kept staying.
    static void DropEmptyRows(dataset::DataSet &DataSet, const QList<int> &Kept);

    // Diagnosis mode: the held-back table and picture as the next hidden block.
    void AddProblemExhibits();

    // Closes the page's table (once), writes the page (code page 936) over the old one, removes
    // the picture folders of earlier runs and has Browser show the page. HtmlWriteError when the
    // page cannot be written; the old page then stays, and Browser is not called.
    void ShowInBrowser(ReportViewer &Browser);

    // At the program's start: removes the picture folders beside the page that it does not show
    // (those of runs that were killed); returns how many went.
    static int RemoveUnshownPictureFolders();

    // What has been built so far, for the report driver's checks and for tests.
    const QStringList &TocLines() const { return m_tocLines; }
    const QStringList &BodyLines() const { return m_bodyLines; }
    int AnchorIndex() const { return m_anchorIndex; }
    int ProblemIndex() const { return m_problemIndex; }
    const QString &PendingTable() const { return m_pendingTable; }
    const QString &PendingPicture() const { return m_pendingPicture; }

private:
    enum class TableKind { Plain, Grouped, GroupedKey, Change, Budget, Wide };
    void WriteTable(TableKind Kind, const TFont &TitleStyle, const QString &Title,
                    const QStringList &Headers, const QStringList &SubHeaders,
                    const dataset::DataSet &Data, const QString &SortField, int GroupWidth = 2,
                    const QList<int> &Kept = {});
    void AppendTable(const TFont &TitleStyle, const QString &Title, const QString &Rows);
    bool DiagnosisMode() const;

    void EnsurePictureFolder();
    void RemoveEarlierPictures() const;

    const TReportOutput &m_output;
    QString m_fileName;
    QString m_pictureFolder;
    bool m_pageWritten = false;
    QStringList m_tocLines;
    QStringList m_bodyLines;
    int m_anchorIndex = 1;
    int m_tocColumn = 1;
    int m_problemIndex = 0;
    QString m_pendingTable;
    QString m_pendingPicture;
    bool m_pageClosed = false;
    QList<TPagePicture> m_drawnPictures; // handed to the viewer with the page
    qint64 m_drawnBytes = 0;

    TFont m_titleStyle;
    TFont m_heading1Style;
    TFont m_heading2Style;
    TFont m_tableTitleStyle;
    TFont m_groupTableTitleStyle;
    TFont m_textStyle;
};
