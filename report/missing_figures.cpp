#include "report/missing_figures.h"

#include "exhibits/table_frame.h"
#include "statements/statement_gaps.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

thread_local int t_taken = 0;
thread_local int t_stated = 0;
// The lines made while a chapter (TChapterLines) lives on this thread, with their gaps.
thread_local QHash<QString, TStatementGap> *t_chapterLines = nullptr;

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
    void AddTableKeeping(TTableForm Form, const QString &Title, const QStringList &Headers,
                         const QStringList &SubHeaders, const dataset::DataSet &Data, const QString &SortField,
                         const QList<int> &Kept) override
    {
        hold([=](TReportWriter &W) { W.AddTableKeeping(Form, Title, Headers, SubHeaders, Data, SortField, Kept); });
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

} // namespace

bool NamedByAnother(const TStatementGap &Gap, const QList<TStatementGap> &Others)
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

namespace {

// The gaps, those of figures of one period alone (totals never stored, figures never entered) joined
// into one, so that a table's cells over several of them are told in one line ("2010年现金流量表的
// 存货的减少（减：增加）、经营性应收项目的减少（减：增加）没有数据。").
QList<TStatementGap> joinedByPeriod(const QList<TStatementGap> &Gaps)
{
    const auto alone = [](const TStatementGap &Gap) { return !Gap.Totals.isEmpty() && Gap.Unfilled.isEmpty(); };
    QList<TStatementGap> joined;
    for (const TStatementGap &gap : Gaps) {
        const auto same = std::find_if(joined.begin(), joined.end(), [&](const TStatementGap &o) {
            return alone(gap) && alone(o) && o.Table.compare(gap.Table, Qt::CaseInsensitive) == 0 && o.Company == gap.Company
                   && o.Year == gap.Year && o.Column.compare(gap.Column, Qt::CaseInsensitive) == 0;
        });
        if (same == joined.end()) {
            joined << gap;
            continue;
        }
        for (qsizetype i = 0; i < gap.TotalCodes.size(); ++i)
            if (!same->TotalCodes.contains(gap.TotalCodes[i])) {
                same->TotalCodes << gap.TotalCodes[i];
                same->Totals << gap.Totals.value(i);
            }
    }
    return joined;
}

} // namespace

namespace {

// Whether Gap is of the lines of a cash-flow reconciliation never filed, and nothing else.
bool reconciliationAlone(const TStatementGap &Gap)
{
    return !Gap.TotalCodes.isEmpty() && Gap.Unfilled.isEmpty()
           && std::all_of(Gap.TotalCodes.cbegin(), Gap.TotalCodes.cend(),
                          [](const QString &Code) { return IsReconciliationLine(Code); });
}

// The entries of the periods a line of Gap names: its own; for a reconciliation never filed, every
// period of the report that never filed one either, in the report's order, so that the page says
// it once.
QStringList lineEntries(const TStatementGap &Gap)
{
    const QString own = PeriodEntryOf(Gap.Year, Gap.Column);
    if (!reconciliationAlone(Gap))
        return {own};
    const TAnalysisContext &ctx = analysisContext();
    const TStatementGapGuard::Finder find = statements::StatementGapFinder(true);
    QStringList entries;
    bool ownAmong = false;
    for (int k = 0; k <= std::min(ctx.ComparePeriodCount, 10); ++k) {
        const QString &year = ctx.PeriodYears[size_t(k)];
        const QString &column = ctx.PeriodColumns[size_t(k)];
        const bool isOwn = year == Gap.Year && column.compare(Gap.Column, Qt::CaseInsensitive) == 0;
        if (!isOwn) {
            const std::optional<TStatementGap> other = find(Gap.Table, Gap.Company, year, column);
            if (!other || other->Empty()
                || std::none_of(other->UnstoredCodes.cbegin(), other->UnstoredCodes.cend(),
                                [](const QString &Code) { return IsReconciliationLine(Code); }))
                continue;
        }
        ownAmong = ownAmong || isOwn;
        if (const QString entry = PeriodEntryOf(year, column); !entries.contains(entry))
            entries << entry;
    }
    return ownAmong ? entries : QStringList{own};
}

} // namespace

QString MissingFiguresLine(const TStatementGap &Gap)
{
    const QString head = lineEntries(Gap).join(u'、') + statements::MainStatementName(Gap.Table);
    const QString line = Gap.Empty() ? QString(head + QStringLiteral("没有数据。"))
                                     : QString(head + QStringLiteral("的") + StatementGapReason(Gap, Gap.Year, Gap.Column) + u'。');
    if (t_chapterLines)
        t_chapterLines->insert(line, Gap);
    return line;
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
    const int cellsBefore = MissingFigureGapCount();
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
    // Table cells that read N/A: the part that states them says what they lack after them, unless
    // the line just said it.
    const QList<TStatementGap> naCells = TakeMissingFigureGaps(cellsBefore);
    // A part whose tables had no figure at all (none written) is left out for what they lack.
    if (!gap && !naCells.isEmpty() && !held.StatesSomething())
        gap = naCells.first();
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
        for (const TStatementGap &g : stated ? joinedByPeriod(naCells) : QList<TStatementGap>{})
            if (const QString line = MissingFiguresLine(g);
                !saidBefore.contains(line) && !lines.contains(line) && !held.Says(line) && !NamedByAnother(g, naCells))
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
    if (!LastLine || headed || !LastLine->contains(line))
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

// What a chapter's sections write, held as calls; paragraphs and headings as their texts, so that
// the chapter can tell what only says what is missing.
class TChapterLines::Hold final : public TReportWriter {
public:
    enum class Kind { Chapter, Heading, Lead, Paragraph, Other };
    struct Call {
        Kind What;
        QString Text;
        std::function<void(TReportWriter &)> Write; // Other only
    };

    Hold(TReportWriter &Inner, TChapterLines &Owner) : m_inner(Inner), m_owner(Owner) {}

    bool IsHtml() const override { return m_inner.IsHtml(); }
    void BeginDocument(const QString &Title, const QString &KindText) override
    {
        other([=](TReportWriter &W) { W.BeginDocument(Title, KindText); });
    }
    void AddHeading1(const QString &Text) override { Calls.push_back({Kind::Chapter, Text, {}}); }
    void AddHeading2(const QString &Text) override
    {
        Calls.push_back({Kind::Heading, Text, [=](TReportWriter &W) { W.AddHeading2(Text); }});
    }
    void AddHeading3(const QString &Text) override
    {
        Calls.push_back({Kind::Heading, Text, [=](TReportWriter &W) { W.AddHeading3(Text); }});
    }
    void AddLeadText(const QString &Text) override { Calls.push_back({Kind::Lead, Text, {}}); }
    void AddParagraph(const QString &Text) override { Calls.push_back({Kind::Paragraph, Text, {}}); }
    void AddChart(const QImage &Picture) override { other([=](TReportWriter &W) { W.AddChart(Picture); }); }
    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                  const QString &SortField) override
    {
        other([=](TReportWriter &W) { W.AddTable(Title, Headers, Data, SortField); });
    }
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &SortField) override
    {
        other([=](TReportWriter &W) { W.AddGroupedTable(Title, Headers, SubHeaders, Data, SortField); });
    }
    void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                            const dataset::DataSet &Data, const QString &SortField) override
    {
        other([=](TReportWriter &W) { W.AddGroupedKeyTable(Title, Headers, SubHeaders, Data, SortField); });
    }
    void AddTableKeeping(TTableForm Form, const QString &Title, const QStringList &Headers,
                         const QStringList &SubHeaders, const dataset::DataSet &Data, const QString &SortField,
                         const QList<int> &Kept) override
    {
        other([=](TReportWriter &W) { W.AddTableKeeping(Form, Title, Headers, SubHeaders, Data, SortField, Kept); });
    }
    void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        other([=](TReportWriter &W) { W.AddChangeTable(Title, Headers, SubHeaders, Data, RowCount); });
    }
    void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        other([=](TReportWriter &W) { W.AddBudgetTable(Title, Headers, SubHeaders, Data, RowCount); });
    }
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data) override
    {
        other([=](TReportWriter &W) { W.AddWideGroupedTable(Title, Headers, SubHeaders, GroupWidth, Data); });
    }
    void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body) override
    {
        other([=](TReportWriter &W) { W.AddTextTable(Caption, Heads, Body); });
    }
    // A caller that writes underneath itself gets what was held written first.
    TOut2Html *Html() override
    {
        m_owner.release();
        return m_inner.Html();
    }
    TOutputWord *Word() override
    {
        m_owner.release();
        return m_inner.Word();
    }

    void WriteOut(const Call &C)
    {
        switch (C.What) {
        case Kind::Chapter:
            m_inner.AddHeading1(C.Text);
            break;
        case Kind::Lead:
            m_inner.AddLeadText(C.Text);
            break;
        case Kind::Paragraph:
            m_inner.AddParagraph(C.Text);
            break;
        default:
            C.Write(m_inner);
        }
    }

    std::vector<Call> Calls;
    int Released = 0; // calls written out before the chapter ended

private:
    void other(std::function<void(TReportWriter &)> Write) { Calls.push_back({Kind::Other, {}, std::move(Write)}); }

    TReportWriter &m_inner;
    TChapterLines &m_owner;
};

TChapterLines::TChapterLines(TReportRun &Run)
    : m_outer(Run)
    , m_hold(std::make_unique<Hold>(Run.Writer, *this))
    , m_run(std::make_unique<TReportRun>(RunWithWriter(Run, *m_hold)))
    , m_outerLines(std::exchange(t_chapterLines, &m_lines))
{
}

TChapterLines::~TChapterLines()
{
    t_chapterLines = m_outerLines;
}

TReportRun &TChapterLines::Run()
{
    return *m_run;
}

QStringList TChapterLines::linesIn(const QString &Text) const
{
    QList<std::pair<qsizetype, QString>> found;
    for (auto line = m_lines.cbegin(); line != m_lines.cend(); ++line)
        if (const qsizetype at = Text.indexOf(line.key()); at >= 0)
            found << std::pair{at, line.key()};
    std::sort(found.begin(), found.end());
    QStringList lines;
    for (const auto &[at, line] : std::as_const(found))
        lines << line;
    return lines;
}

bool TChapterLines::Section(const std::function<void(TReportRun &Run)> &Write)
{
    const size_t start = m_hold->Calls.size();
    const int released = m_hold->Released;
    {
        TActiveWriterScope active(*m_hold);
        Write(*m_run);
    }
    if (m_hold->Released != released)
        return true;
    QStringList lines;
    for (size_t i = start; i < m_hold->Calls.size(); ++i) {
        const Hold::Call &call = m_hold->Calls[i];
        // A section's heading stands whatever it leaves out: only a part without one (a table of
        // 指标报告) is dropped for saying nothing but what is missing.
        if (call.What != Hold::Kind::Paragraph)
            return true;
        QString rest = call.Text;
        for (const QString &line : linesIn(call.Text)) {
            rest.remove(line);
            if (!lines.contains(line))
                lines << line;
        }
        if (!rest.trimmed().isEmpty())
            return true;
    }
    if (lines.isEmpty())
        return true;
    m_hold->Calls.erase(m_hold->Calls.begin() + qsizetype(start), m_hold->Calls.end());
    ++m_run->LeftOutSections;
    for (const QString &line : std::as_const(lines))
        if (!m_unopened.contains(line))
            m_unopened << line;
    return false;
}

void TChapterLines::release()
{
    std::vector<Hold::Call> &calls = m_hold->Calls;
    // The lines of the sections dropped, where no other place of the chapter says them (nor a
    // total's line of the same period names their items), go under its heading.
    QSet<QString> elsewhere = m_said;
    for (const Hold::Call &c : std::as_const(calls))
        if (c.What == Hold::Kind::Paragraph)
            for (const QString &line : linesIn(c.Text))
                elsewhere.insert(line);
    QList<TStatementGap> elsewhereGaps;
    for (const QString &line : std::as_const(elsewhere))
        elsewhereGaps << m_lines.value(line);
    QStringList top;
    for (const QString &line : std::as_const(m_unopened))
        if (!elsewhere.contains(line) && !top.contains(line) && !NamedByAnother(m_lines.value(line), elsewhereGaps))
            top << line;
    m_unopened.clear();
    auto at = std::find_if(calls.begin(), calls.end(), [](const Hold::Call &c) { return c.What != Hold::Kind::Chapter; });
    for (const QString &line : std::as_const(top))
        at = calls.insert(at, Hold::Call{Hold::Kind::Paragraph, line, {}}) + 1;
    // Whether the paragraph at At follows a section's heading with no text of the section after it,
    // only its tables or charts.
    const auto onlyExhibitsUnderHeading = [&](size_t At) {
        size_t before = At;
        while (before > 0 && calls[before - 1].What == Hold::Kind::Lead)
            --before;
        if (before == 0 || calls[before - 1].What != Hold::Kind::Heading)
            return false;
        bool exhibits = false;
        for (size_t k = At + 1; k < calls.size(); ++k) {
            const Hold::Call &next = calls[k];
            if (next.What == Hold::Kind::Heading || next.What == Hold::Kind::Chapter)
                break;
            if (next.What != Hold::Kind::Paragraph) {
                exhibits = exhibits || next.What == Hold::Kind::Other;
                continue;
            }
            QString rest = next.Text;
            for (const QString &line : linesIn(next.Text))
                rest.remove(line);
            if (!rest.trimmed().isEmpty())
                return false;
        }
        return exhibits;
    };
    // A line said already (or one of items a total's line of the period said) is not said again; a
    // paragraph of such lines alone goes, and with it a lead-in before it.
    QList<TStatementGap> saidGaps;
    for (const QString &line : std::as_const(m_said))
        saidGaps << m_lines.value(line);
    for (size_t i = 0; i < calls.size(); ++i) {
        Hold::Call &call = calls[i];
        if (call.What != Hold::Kind::Paragraph)
            continue;
        const QStringList lines = linesIn(call.Text);
        QString text = call.Text;
        for (const QString &line : lines)
            if (m_said.contains(line) || NamedByAnother(m_lines.value(line), saidGaps))
                text.remove(line);
        for (const QString &line : lines)
            if (!m_said.contains(line)) {
                m_said.insert(line);
                saidGaps << m_lines.value(line);
            }
        if (text == call.Text)
            continue;
        if (!text.trimmed().isEmpty()) {
            call.Text = text;
            continue;
        }
        // A section that keeps its tables or charts and no text says under its heading what their
        // cells lack; one with nothing else keeps its heading alone, the chapter having said it.
        if (onlyExhibitsUnderHeading(i))
            continue;
        call.What = Hold::Kind::Other;
        call.Write = [](TReportWriter &) {};
        if (i > 0 && calls[i - 1].What == Hold::Kind::Lead) {
            calls[i - 1].What = Hold::Kind::Other;
            calls[i - 1].Write = [](TReportWriter &) {};
        }
    }
    std::vector<Hold::Call> out;
    out.swap(calls);
    for (const Hold::Call &call : out)
        m_hold->WriteOut(call);
    ++m_hold->Released;
}

void TChapterLines::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    release();
    m_outer.Notice = m_run->Notice;
    m_outer.LeftOutSections = m_run->LeftOutSections;
}
