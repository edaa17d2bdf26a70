#include "report/missing_figures.h"

#include "exhibits/table_frame.h"
#include "statements/statement_gaps.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

thread_local int t_taken = 0;
thread_local int t_stated = 0;

// Holds back what a part writes until it is known whether the part is stated; the writer
// underneath gets it in order then. A caller that asks for the page or the document underneath
// gets what was held back written first, as it writes there itself.
class THeldBackWriter final : public TReportWriter {
public:
    explicit THeldBackWriter(TReportWriter &Inner) : m_inner(Inner) {}

    bool IsHtml() const override { return m_inner.IsHtml(); }
    void BeginDocument(const QString &Title, const QString &KindText) override
    {
        hold([=](TReportWriter &W) { W.BeginDocument(Title, KindText); });
    }
    void AddHeading1(const QString &Text) override { hold([=](TReportWriter &W) { W.AddHeading1(Text); }, true); }
    void AddHeading2(const QString &Text) override { hold([=](TReportWriter &W) { W.AddHeading2(Text); }, true); }
    void AddHeading3(const QString &Text) override { hold([=](TReportWriter &W) { W.AddHeading3(Text); }, true); }
    void AddLeadText(const QString &Text) override { hold([=](TReportWriter &W) { W.AddLeadText(Text); }); }
    void AddParagraph(const QString &Text) override
    {
        m_paragraphs << Text;
        hold([=](TReportWriter &W) { W.AddParagraph(Text); });
    }
    void AddChart(const QImage &Picture) override { hold([=](TReportWriter &W) { W.AddChart(Picture); }); }
    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                  const QString &SortField) override
    {
        hold([=](TReportWriter &W) { W.AddTable(Title, Headers, Data, SortField); });
    }
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &SortField) override
    {
        hold([=](TReportWriter &W) { W.AddGroupedTable(Title, Headers, SubHeaders, Data, SortField); });
    }
    void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                            const dataset::DataSet &Data, const QString &SortField) override
    {
        hold([=](TReportWriter &W) { W.AddGroupedKeyTable(Title, Headers, SubHeaders, Data, SortField); });
    }
    void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        hold([=](TReportWriter &W) { W.AddChangeTable(Title, Headers, SubHeaders, Data, RowCount); });
    }
    void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        hold([=](TReportWriter &W) { W.AddBudgetTable(Title, Headers, SubHeaders, Data, RowCount); });
    }
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data) override
    {
        hold([=](TReportWriter &W) { W.AddWideGroupedTable(Title, Headers, SubHeaders, GroupWidth, Data); });
    }
    void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body) override
    {
        hold([=](TReportWriter &W) { W.AddTextTable(Caption, Heads, Body); });
    }
    TOut2Html *Html() override
    {
        Release();
        return m_inner.Html();
    }
    TOutputWord *Word() override
    {
        Release();
        return m_inner.Word();
    }

    // Whether anything but headings was held back.
    bool StatesSomething() const
    {
        for (const auto &call : m_held)
            if (!call.Heading)
                return true;
        return false;
    }
    bool Empty() const { return m_held.empty(); }
    // Whether a paragraph held back says Line.
    bool Says(const QString &Line) const
    {
        return std::any_of(m_paragraphs.cbegin(), m_paragraphs.cend(), [&Line](const QString &p) { return p.contains(Line); });
    }

    // Everything held back goes to the writer underneath.
    void Release()
    {
        for (auto &call : m_held)
            call.Write(m_inner);
        m_held.clear();
    }
    // The leading headings go to the writer underneath; the rest is dropped. Whether there were any.
    bool ReleaseHeadingsOnly()
    {
        bool any = false;
        for (auto &call : m_held) {
            if (!call.Heading)
                break;
            call.Write(m_inner);
            any = true;
        }
        m_held.clear();
        return any;
    }

private:
    struct Call {
        std::function<void(TReportWriter &)> Write;
        bool Heading = false;
    };
    void hold(std::function<void(TReportWriter &)> Write, bool Heading = false)
    {
        m_held.push_back({std::move(Write), Heading});
    }

    TReportWriter &m_inner;
    std::vector<Call> m_held;
    QStringList m_paragraphs;
};

// Whether Gap is of items without a number alone that Others name already, as a total's gap of the
// same period does ("流动负债合计没有数据（应付账款没有数值）").
bool namedByAnother(const TStatementGap &Gap, const QList<TStatementGap> &Others)
{
    if (!Gap.Totals.isEmpty() || Gap.Unfilled.isEmpty())
        return false;
    return std::any_of(Others.cbegin(), Others.cend(), [&Gap](const TStatementGap &o) {
        if (o.Totals.isEmpty() || o.Table != Gap.Table || o.Year != Gap.Year
            || o.Column.compare(Gap.Column, Qt::CaseInsensitive) != 0)
            return false;
        return std::all_of(Gap.Unfilled.cbegin(), Gap.Unfilled.cend(),
                           [&o](const QString &item) { return o.Unfilled.contains(item); });
    });
}

} // namespace

QString MissingFiguresLine(const TStatementGap &Gap)
{
    const QString head = PeriodEntryOf(Gap.Year, Gap.Column) + statements::MainStatementName(Gap.Table);
    if (Gap.Empty())
        return head + QStringLiteral("没有数据。");
    return head + QStringLiteral("的") + StatementGapReason(Gap, Gap.Year, Gap.Column) + u'。';
}

QString MissingFiguresLines(const QList<TStatementGap> &Gaps)
{
    QStringList lines;
    for (const TStatementGap &gap : Gaps)
        if (const QString line = MissingFiguresLine(gap); !lines.contains(line))
            lines << line;
    return lines.join(QString());
}

std::optional<TStatementGap> WriteLeavingOutGaps(TReportRun &Run, const std::function<void(TReportRun &Run)> &Write,
                                                 QString *LastLine)
{
    TStatementGapGuard *guard = TStatementGapGuard::Active();
    if (!guard) {
        Write(Run);
        return std::nullopt;
    }
    THeldBackWriter held(Run.Writer);
    TReportRun run = RunWithWriter(Run, held);
    const int metBefore = guard->GapsMet();
    const int takenBefore = t_taken;
    const int comparedBefore = ComparedPeriodGapCount();
    std::optional<TStatementGap> gap;
    {
        TActiveWriterScope active(held);
        try {
            Write(run);
        } catch (const TStatementGap &thrown) {
            gap = thrown;
        }
    }
    Run.LeftOutSections = run.LeftOutSections;
    Run.Notice = run.Notice;
    // Gaps met in here that no inner part took: a reader's own handler may have stated a 0 for it.
    const int untaken = (guard->GapsMet() - metBefore) - (t_taken - takenBefore);
    if (!gap && untaken > 0)
        gap = guard->LastGap();
    // Cells of compared periods that read N/A: the part that states them says what they lack after
    // them, unless the line just said it.
    const QList<TStatementGap> compared = TakeComparedPeriodGaps(comparedBefore);
    if (!gap) {
        const bool stated = held.StatesSomething();
        if (stated)
            ++t_stated;
        const QString saidBefore = LastLine ? *LastLine : QString();
        if (LastLine && !held.Empty())
            LastLine->clear();
        held.Release();
        // What the part's own paragraphs or a line of a total's gap said already is not said again.
        QStringList lines;
        for (const TStatementGap &g : stated ? compared : QList<TStatementGap>{})
            if (const QString line = MissingFiguresLine(g);
                line != saidBefore && !lines.contains(line) && !held.Says(line) && !namedByAnother(g, compared))
                lines << line;
        for (const QString &line : std::as_const(lines))
            Run.Writer.AddParagraph(line);
        if (LastLine && !lines.isEmpty())
            *LastLine = lines.last();
        return std::nullopt;
    }
    t_taken += std::max(untaken, 0);
    const bool headed = held.ReleaseHeadingsOnly();
    const QString line = MissingFiguresLine(*gap);
    if (!LastLine || headed || *LastLine != line)
        Run.Writer.AddParagraph(line);
    if (LastLine)
        *LastLine = line;
    return gap;
}

std::optional<TStatementGap> ReadLeavingOutGaps(const std::function<void()> &Read)
{
    TStatementGapGuard *guard = TStatementGapGuard::Active();
    if (!guard) {
        Read();
        return std::nullopt;
    }
    const int metBefore = guard->GapsMet();
    const int takenBefore = t_taken;
    std::optional<TStatementGap> gap;
    try {
        Read();
    } catch (const TStatementGap &thrown) {
        gap = thrown;
    }
    const int untaken = (guard->GapsMet() - metBefore) - (t_taken - takenBefore);
    if (!gap && untaken > 0)
        gap = guard->LastGap();
    t_taken += std::max(untaken, 0);
    if (!gap)
        ++t_stated;
    return gap;
}

std::optional<TStatementGap> ReadSentenceLeavingOutGaps(const std::function<void()> &Read)
{
    return ReadLeavingOutGaps([&Read] {
        const TSentenceReads sentence;
        Read();
    });
}

int PartsStated()
{
    return t_stated;
}

int GapsTakenByParts()
{
    return t_taken;
}
