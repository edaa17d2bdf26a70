#pragma once

// The writer of a report run as the chapter writers, analysis items and whole-report writers see
// it: one set of calls that goes to the HTML page (TOut2Html) or to the Word/PowerPoint writer
// (TOutputWord), whichever the run created. Writing that the system once sent to the Word writer
// alone (the notes appendix, the budget-detail chapters) goes here too, so an on-screen run gets
// it on its page and never into a writer left over from an earlier run.

#include "dataset/dataset.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class TOut2Html;
class TOutputWord;
struct TReportOutput;

class TReportWriter {
public:
    virtual ~TReportWriter() = default;

    // True for the HTML page; some whole reports choose their heading level by it.
    virtual bool IsHtml() const = 0;

    // The title; the Word writer also puts KindText on its title page (the page has no place for it).
    virtual void BeginDocument(const QString &Title, const QString &KindText) = 0;
    virtual void AddHeading1(const QString &Text) = 0;
    virtual void AddHeading2(const QString &Text) = 0;
    // The page knows two heading levels: a third-level heading is a second-level one there.
    virtual void AddHeading3(const QString &Text) = 0;
    // A bold lead-in continued by the next paragraph; on the page it opens that paragraph.
    virtual void AddLeadText(const QString &Text) = 0;
    virtual void AddParagraph(const QString &Text) = 0;
    // One chart call of a section. On the page every call takes the next picture number
    // ("tu" + ChartFileNo + ".bmp"), also when Picture is null (the chart was off), so the pictures
    // of a page keep their places; a null picture writes nothing.
    virtual void AddChart(const QImage &Picture) = 0;

    virtual void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                          const QString &SortField) = 0;
    virtual void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                 const dataset::DataSet &Data, const QString &SortField) = 0;
    virtual void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                    const dataset::DataSet &Data, const QString &SortField) = 0;
    // AddTable, AddGroupedTable or AddGroupedKeyTable by Form (SubHeaders unread for a plain one),
    // the rows at the indexes Kept staying where those leave out a row without a value: a row whose
    // N/A says that a figure is missing never goes as an item of 0 would. A writer that keeps no
    // such rows writes the table as the three do.
    enum class TTableForm { Plain, Grouped, GroupedKey };
    virtual void AddTableKeeping(TTableForm Form, const QString &Title, const QStringList &Headers,
                                 const QStringList &SubHeaders, const dataset::DataSet &Data,
                                 const QString &SortField, const QList<int> &Kept);
    virtual void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                const dataset::DataSet &Data, int RowCount) = 0;
    virtual void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                const dataset::DataSet &Data, int RowCount) = 0;
    // Headers[0] and the last two headers span both header rows, each one between heads GroupWidth
    // sub-columns; rows in their order.
    virtual void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                     int GroupWidth, const dataset::DataSet &Data) = 0;
    // Ready-made cell texts under Caption, one head per column, every row as it is.
    virtual void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body) = 0;

    // The writer underneath, for the few operations only one of them has; null for the other.
    virtual TOut2Html *Html() { return nullptr; }
    virtual TOutputWord *Word() { return nullptr; }
};

// Adapters; the writer and Output must outlive them.
std::unique_ptr<TReportWriter> MakeHtmlReportWriter(TOut2Html &Writer, TReportOutput &Output);
std::unique_ptr<TReportWriter> MakeWordReportWriter(TOutputWord &Writer);

// The writer of the report being run; null outside a run.
TReportWriter *activeReportWriter();
// Makes Writer the active one until the guard ends.
class TActiveWriterScope {
public:
    explicit TActiveWriterScope(TReportWriter &Writer);
    ~TActiveWriterScope();
    TActiveWriterScope(const TActiveWriterScope &) = delete;
    TActiveWriterScope &operator=(const TActiveWriterScope &) = delete;

private:
    TReportWriter *m_previous;
};
