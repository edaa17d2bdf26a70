/*
 * Puts one set of report calls in front of two writers, the HTML page and the Word writer, and
 * keeps the pointer to the one in use. A template base passes the table calls on unchanged, while
 * a subclass for each writer handles titles, headings, text and charts, where the two differ. The
 * factories hand these adapters out as TReportWriter. A TActiveWriterScope then makes one current,
 * and activeReportWriter returns it until the scope ends.
 */
#include "output/report_writer.h"

#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"

namespace {

// Shared by the whole process and not owning: null until a scope sets it, and changed only by the
// constructor and destructor of TActiveWriterScope.
TReportWriter *s_active = nullptr;

// The table operations are the same calls on both writers.
template <typename Writer>
class TableForwardingWriter : public TReportWriter {
public:
    explicit TableForwardingWriter(Writer &W) : m_writer(W) {}

    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                  const QString &SortField) override
    {
        m_writer.AddTable(Title, Headers, Data, SortField);
    }
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &SortField) override
    {
        m_writer.AddGroupedTable(Title, Headers, SubHeaders, Data, SortField);
    }
    void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                            const dataset::DataSet &Data, const QString &SortField) override
    {
        m_writer.AddGroupedKeyTable(Title, Headers, SubHeaders, Data, SortField);
    }
    // Kept goes as an extra last argument to the same three methods that the calls above use
    // without it, so the writer, not this adapter, decides which rows are left out. For Plain,
    // SubHeaders is dropped.
    void AddTableKeeping(TTableForm Form, const QString &Title, const QStringList &Headers,
                         const QStringList &SubHeaders, const dataset::DataSet &Data, const QString &SortField,
                         const QList<int> &Kept) override
    {
        switch (Form) {
        case TTableForm::Plain: m_writer.AddTable(Title, Headers, Data, SortField, Kept); break;
        case TTableForm::Grouped: m_writer.AddGroupedTable(Title, Headers, SubHeaders, Data, SortField, Kept); break;
        case TTableForm::GroupedKey:
            m_writer.AddGroupedKeyTable(Title, Headers, SubHeaders, Data, SortField, Kept);
            break;
        }
    }
    void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        m_writer.AddChangeTable(Title, Headers, SubHeaders, Data, RowCount);
    }
    void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        m_writer.AddBudgetTable(Title, Headers, SubHeaders, Data, RowCount);
    }
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data) override
    {
        m_writer.AddWideGroupedTable(Title, Headers, SubHeaders, GroupWidth, Data);
    }
    void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body) override
    {
        m_writer.AddTextTable(Caption, Heads, Body);
    }

protected:
    // A reference, so the adapter never deletes the writer.
    Writer &m_writer;
};

// The only one of the two adapters with state of its own: the lead text that waits for its
// paragraph.
class HtmlReportWriter final : public TableForwardingWriter<TOut2Html> {
public:
    HtmlReportWriter(TOut2Html &Writer, TReportOutput &Output) : TableForwardingWriter(Writer), m_output(Output) {}

    bool IsHtml() const override { return true; }
    void BeginDocument(const QString &Title, const QString &) override { m_writer.BeginDocument(Title); }
    void AddHeading1(const QString &Text) override { m_writer.AddHeading1(Text); }
    void AddHeading2(const QString &Text) override { m_writer.AddHeading2(Text); }
    void AddHeading3(const QString &Text) override { m_writer.AddHeading2(Text); }
    // Nothing is written yet, and leads in a row join up: "a", "b" and then AddParagraph("c")
    // write "abc". Headings, tables and charts in between leave the waiting text as it is.
    void AddLeadText(const QString &Text) override { m_lead += Text; }
    void AddParagraph(const QString &Text) override
    {
        m_writer.AddParagraph(m_lead + Text);
        // Without this the next paragraph would open with the same lead again.
        m_lead.clear();
    }
    // NextChartFileName is an argument, so it runs before AddPicture sees the picture. Skipping
    // the call for a null picture would shift the names of all later charts.
    void AddChart(const QImage &Picture) override { m_writer.AddPicture(Picture, m_output.NextChartFileName()); }

    TOut2Html *Html() override { return &m_writer; }

private:
    TReportOutput &m_output;
    QString m_lead;
};

// Holds no state: lead text and third-level headings have their own calls on this writer, so both
// go straight through.
class WordReportWriter final : public TableForwardingWriter<TOutputWord> {
public:
    explicit WordReportWriter(TOutputWord &Writer) : TableForwardingWriter(Writer) {}

    bool IsHtml() const override { return false; }
    void BeginDocument(const QString &Title, const QString &KindText) override
    {
        m_writer.BeginDocument(Title, KindText);
    }
    void AddHeading1(const QString &Text) override { m_writer.AddHeading1(Text); }
    void AddHeading2(const QString &Text) override { m_writer.AddHeading2(Text); }
    void AddHeading3(const QString &Text) override { m_writer.AddHeading3(Text); }
    void AddLeadText(const QString &Text) override { m_writer.AddLeadText(Text); }
    void AddParagraph(const QString &Text) override { m_writer.AddParagraph(Text); }
    void AddChart(const QImage &Picture) override { m_writer.AddPicture(Picture); }

    TOutputWord *Word() override { return &m_writer; }
};

} // namespace

// Fallback for a writer that does not override it: the unnamed last parameter is ignored and the
// call goes to the object's own table methods. Both adapters above override it, so their kept rows
// get through.
void TReportWriter::AddTableKeeping(TTableForm Form, const QString &Title, const QStringList &Headers,
                                    const QStringList &SubHeaders, const dataset::DataSet &Data,
                                    const QString &SortField, const QList<int> &)
{
    switch (Form) {
    case TTableForm::Plain: AddTable(Title, Headers, Data, SortField); break;
    case TTableForm::Grouped: AddGroupedTable(Title, Headers, SubHeaders, Data, SortField); break;
    case TTableForm::GroupedKey: AddGroupedKeyTable(Title, Headers, SubHeaders, Data, SortField); break;
    }
}

std::unique_ptr<TReportWriter> MakeHtmlReportWriter(TOut2Html &Writer, TReportOutput &Output)
{
    return std::make_unique<HtmlReportWriter>(Writer, Output);
}

std::unique_ptr<TReportWriter> MakeWordReportWriter(TOutputWord &Writer)
{
    return std::make_unique<WordReportWriter>(Writer);
}

TReportWriter *activeReportWriter()
{
    return s_active;
}

// The initialiser saves the old pointer before the body replaces it, which lets scopes nest: with
// A active, a scope for B remembers A. Only the address is kept, so Writer must live at least as
// long as the scope.
TActiveWriterScope::TActiveWriterScope(TReportWriter &Writer) : m_previous(s_active)
{
    s_active = &Writer;
}

// Puts the previous writer back instead of null, so an inner scope does not leave the outer one
// without its writer. Scopes must end in the reverse order of their start, as local variables do.
TActiveWriterScope::~TActiveWriterScope()
{
    s_active = m_previous;
}
