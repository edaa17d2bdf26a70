/*
 * Reads item figures, item families, average balances and company parameters from the statement
 * tables, and reports reads that fall on figures a period lacks. GetItemValue is the central read:
 * it leads a code to the formula evaluator, to one of two snapshots or to a table of its own, and
 * the averages and PeriodValue build on it. Statement reads also tell the guard active on the
 * thread, which asks its finder what the period lacks and records or throws that gap. Guards, gap
 * collectors and report memos are chained through thread-local pointers, so they must end in
 * reverse order of their making, on the same thread. Repeated queries go through ReadOncePerRun,
 * which answers from the memo until ForgetReadsOfThisRun empties it.
 */
#include "analysis/item_values.h"

#include <limits>

#include "appserver/schema_def.h"
#include "appserver/interfaces.h"
#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/statement_snapshot.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell as a number: NULL, empty or non-numeric text reads 0.
double cellNumber(const dataset::DataSet &data, int row, int col)
{
    // A row past the end reads 0 as well, so callers may ask for row 0 of an empty result without
    // testing it first.
    if (row < 0 || row >= data.rowCount() || data.isNull(row, col))
        return 0;
    switch (data.field(col).type) {
    case dataset::FieldType::Float:
        return data.asFloat(row, col);
    case dataset::FieldType::Integer:
        return double(data.asInteger(row, col));
    default: {
        long double v = 0;
        return TryStrToFloatDelphi(data.asString(row, col), v) ? double(v) : 0.0;
    }
    }
}

// "(fd_code like ? or fd_code like ? ...)" over Patterns[0..Count-1]; the first is always used.
QString patternCondition(const QStringList &Patterns, int Count, QVariantList &params)
{
    // Without a pattern the condition would be "()", which is no SQL.
    if (Patterns.isEmpty())
        throw std::invalid_argument("no item-code pattern given");
    // Count is forced into 1..size: with three patterns, 0 gives 1 and 9 gives 3.
    const int n = std::clamp(Count, 1, int(Patterns.size()));
    QStringList parts;
    // The patterns are appended to params in the order of their question marks. A caller must
    // therefore add its own values before or after this call according to where it puts the
    // condition in its statement.
    for (int i = 0; i < n; ++i) {
        parts << QStringLiteral("fd_code like ?");
        // An empty pattern matches empty codes; a null text would bind as NULL and match nothing.
        params << QVariant(Patterns.at(i).isNull() ? QStringLiteral("") : Patterns.at(i));
    }
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

} // namespace

// SQL to append to a where clause: a row flagged 'A' is dropped when the same company, date and
// code also has a row with another flag, so a sum counts the item once and a list names it once.
// An 'A' row standing alone stays. The outer query must name the table without an alias, since the
// subquery refers to it by its name, and Table goes into the text as it is, so it must be a
// checked name.
QString OneRowPerItem(const QString &Table)
{
    return QStringLiteral(" and not (coalesce(fd_flag, '') = 'A' and exists (select 1 from %1 own where "
                          "own.fd_comcode = %1.fd_comcode and own.fd_date = %1.fd_date and own.fd_code = %1.fd_code "
                          "and coalesce(own.fd_flag, '') <> 'A'))")
        .arg(Table);
}

namespace {

// ORDER BY a value column, NULL taken as the lowest value on both engines.
QString orderByValue(const QString &column, bool descending)
{
    // The case expression sorts first and puts the NULL rows at one end: 5, NULL, -3 come out as
    // 5, -3, NULL when descending and as NULL, -3, 5 otherwise.
    return descending ? QStringLiteral("case when %1 is null then 1 else 0 end, %1 desc").arg(column)
                      : QStringLiteral("case when %1 is null then 0 else 1 end, %1").arg(column);
}

// The period budgets of the main statements read the budget snapshot. The cumulative budgets are
// tables of their own (running totals, not period figures) and are read by table.
bool isBudgetSnapshotTable(const QString &table)
{
    static const QStringList budget{QStringLiteral("db_zichy"), QStringLiteral("db_liry"), QStringLiteral("db_xianjy")};
    return budget.contains(table, Qt::CaseInsensitive);
}

// The tables DBAll is read for, by item code alone: the main statements, the cumulative ones only
// while the snapshot is cumulative; also a name that is no statement table at all.
bool readsMergedSnapshot(const QString &table, bool cumulative)
{
    static const QStringList main{QStringLiteral(""), QStringLiteral("db_zich"), QStringLiteral("db_lir"),
                                  QStringLiteral("db_xianj")};
    static const QStringList toDate{QStringLiteral("db_lirc"), QStringLiteral("db_xianjc")};
    if (main.contains(table, Qt::CaseInsensitive) || (cumulative && toDate.contains(table, Qt::CaseInsensitive)))
        return true;
    return !appserver::statementTableNames().contains(table, Qt::CaseInsensitive);
}

// Revenue and cost details are in no snapshot.
bool isDetailTableOutsideSnapshots(const QString &table)
{
    static const QStringList detail{QStringLiteral("db_shouru"),    QStringLiteral("db_shouruc"),
                                    QStringLiteral("db_shouruy"),   QStringLiteral("db_shouruyc"),
                                    QStringLiteral("db_chengben"),  QStringLiteral("db_chengbenc"),
                                    QStringLiteral("db_chengbeny"), QStringLiteral("db_chengbenyc")};
    return detail.contains(table, Qt::CaseInsensitive);
}

// The report run's memo on this thread, if any.
thread_local TReportReadMemo *t_memo = nullptr;

// The statement guard of this thread and the reads it is not told of.
thread_local TStatementGapGuard *t_guard = nullptr;
// The innermost TGapsMet of this thread; it passes what it is given on to the ones around it.
thread_local TGapsMet *t_gapsMet = nullptr;
// A count rather than a flag, so that the end of an inner TUnguardedReads does not switch the
// guard on again inside an outer one.
thread_local int t_unguarded = 0;
thread_local int t_sentences = 0;

// Text.toLower(), without a pass over Unicode's tables for the table and column names every read
// gives, which are lower-case ASCII already.
QString lowered(const QString &Text)
{
    for (const QChar c : Text)
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return Text.toLower();
    return Text;
}

// The names must stay in lower case: mainStatementTable folds only the asked name, and the guard's
// own table list is lowered to match these.
const QStringList &mainStatementTables()
{
    static const QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj"),
                                    QStringLiteral("db_lirc"), QStringLiteral("db_xianjc")};
    return tables;
}

// The main statement table (as mainStatementTables names it) a table name names in any case, null for
// another table: asked at every read.
const QString *mainStatementTable(const QString &Table)
{
    for (const QString &t : mainStatementTables()) {
        if (t.size() != Table.size())
            continue;
        // Compares letter by letter without making a lowered copy: 'D' (0x44) with bit 0x20 set is
        // 'd' (0x64), so "DB_LIR" finds "db_lir". Folding is limited to ASCII characters that meet
        // a letter a to z.
        qsizetype i = 0;
        while (i < t.size() && (Table[i] == t[i] || (Table[i].unicode() < 0x80 && QChar(Table[i].unicode() | 0x20) == t[i]
                                                     && t[i].unicode() >= u'a' && t[i].unicode() <= u'z')))
            ++i;
        if (i == t.size())
            return &t;
    }
    return nullptr;
}

} // namespace

// Gives 0, 1 or 2 for the statement a six-character code belongs to, in the order
// MainStatementOfCode turns into table names, or -1 for none. Only the length and the first
// character are looked at: "414593" gives 1, while a code starting with 5 or one of twelve
// characters gives -1.
int MainStatementIndexOfCode(QStringView Code)
{
    if (Code.size() != 6)
        return -1;
    switch (Code.at(0).unicode()) {
    case u'1':
    case u'2':
    case u'3':
        return 0;
    case u'4':
        return 1;
    case u'6':
    case u'7':
        return 2;
    default:
        return -1;
    }
}

// The result is a null text for a code of no main statement. Handing that on to GuardStatementRead
// is harmless, as a guard ignores a table it does not know. The balance table has no cumulative
// twin, so Cumulative changes nothing for index 0.
QString MainStatementOfCode(const QString &Code, bool Cumulative)
{
    switch (MainStatementIndexOfCode(Code)) {
    case 0:
        return QStringLiteral("db_zich");
    case 1:
        return Cumulative ? QStringLiteral("db_lirc") : QStringLiteral("db_lir");
    case 2:
        return Cumulative ? QStringLiteral("db_xianjc") : QStringLiteral("db_xianj");
    default:
        return QString();
    }
}

// Makes this the thread's guard until it ends, remembering the one before. An empty Periods or
// Tables list watches everything. Their table and column names are lowered because Reading
// compares with lowered names; company and year are compared as given.
TStatementGapGuard::TStatementGapGuard(Finder Find, Mode How, QList<Period> Periods, QStringList Tables)
    : m_find(std::move(Find)), m_mode(How), m_periods(std::move(Periods)), m_tables(std::move(Tables)), m_outer(t_guard)
{
    for (QString &t : m_tables)
        t = t.toLower();
    for (Period &p : m_periods)
        p.Column = p.Column.toLower();
    t_guard = this;
}

// A guard with another mode that starts from what Like already knows, so that the finder is not
// asked again for those periods. Like must outlive it, because the destructor writes back to it.
TStatementGapGuard::TStatementGapGuard(TStatementGapGuard &Like, Mode How)
    : m_find(Like.m_find), m_mode(How), m_periods(Like.m_periods), m_tables(Like.m_tables), m_known(Like.m_known),
      m_knownCodes(Like.m_knownCodes),
      m_outer(t_guard), m_like(&Like)
{
    t_guard = this;
}

TStatementGapGuard::~TStatementGapGuard()
{
    t_guard = m_outer;
    // What was learnt about periods goes back to the guard it was made from; the gaps met do not,
    // so that guard's count and last gap stay its own.
    if (m_like) {
        m_like->m_known.insert(m_known);
        m_like->m_knownCodes.insert(m_knownCodes);
    }
}

TStatementGapGuard *TStatementGapGuard::Active()
{
    // While a TUnguardedReads lives there is no guard to tell, although the chain itself stays in
    // place.
    return t_unguarded > 0 ? nullptr : t_guard;
}

namespace {

// What a guard knows a period's gap by (Reading puts the same together in place).
QString gapKey(const QString &Table, const QString &Company, const QString &Year, const QString &Column)
{
    // The unit separator between the parts keeps keys apart whose parts would run together alike.
    // Reading must build the same text in the same order, or it would not find what Lacks stored.
    return lowered(Table) + u'\x1f' + Company + u'\x1f' + Year + u'\x1f' + lowered(Column);
}

// Whether an item code matches an SQL "like" pattern of item codes ("4145__", "1131%").
bool codeLike(QStringView Code, QStringView Pattern)
{
    // The whole code has to match: "4145__" takes "414501" but not "41450" or "4145011". An
    // exhausted pattern therefore matches only an exhausted code.
    if (Pattern.isEmpty())
        return Code.isEmpty();
    // A "%" tries every rest of the code, the empty one included, so "1131%" takes "1131" itself
    // as well as "113101".
    if (Pattern.front() == u'%') {
        for (qsizetype i = 0; i <= Code.size(); ++i)
            if (codeLike(Code.mid(i), Pattern.mid(1)))
                return true;
        return false;
    }
    return !Code.isEmpty() && (Pattern.front() == u'_' || Pattern.front() == Code.front())
           && codeLike(Code.mid(1), Pattern.mid(1));
}

} // namespace

// Checks the items behind a sum or list, which the period's own read does not name one by one. It
// works only while a TSentenceReads lives, and it never asks the finder: the caller must have
// called GuardStatementRead for the period first, otherwise nothing is known and nothing is
// reported.
void TStatementGapGuard::ReadingFamily(const QString &Table, const QString &Company, const QString &Year,
                                       const QString &Column, const QStringList &Patterns)
{
    if (t_sentences == 0)
        return;
    const QString key = gapKey(Table, Company, Year, Column);
    // The family's own read (GuardStatementRead) learnt the period's gap, if the period is watched.
    const auto known = m_known.constFind(key);
    if (known == m_known.cend() || !*known)
        return;
    // The items of the family the finder names without a figure: those whose own row holds none, and
    // those without a row that the stored totals say are no 0.
    const QStringList blanks = (*known)->SentenceBlankCodes + (*known)->AbsentCodes;
    for (const QString &code : blanks)
        for (const QString &pattern : Patterns)
            if (codeLike(code, pattern)) {
                // An item is reported once even when several patterns match it, hence the break.
                // In Throw mode the first such item leaves the loop by exception.
                Reading(Table, Company, Year, Column, code);
                break;
            }
}

// Tells what the period lacks without counting it as met, throwing, or looking at the watched
// tables and periods. The answer is kept either way: a stored std::nullopt means the finder was
// asked and found nothing missing, so it is not asked again.
std::optional<TStatementGap> TStatementGapGuard::Lacks(const QString &Table, const QString &Company, const QString &Year,
                                                      const QString &Column)
{
    const QString table = lowered(Table);
    const QString key = gapKey(table, Company, Year, Column);
    auto known = m_known.constFind(key);
    if (known == m_known.cend())
        known = m_known.insert(key, m_find(table, Company, Year, lowered(Column)));
    return *known;
}

// Decides whether reading Code meets a gap, and if so records a gap narrowed to what concerns that
// code. The steps go from cheap to dear: watched table and period, then what is already known,
// then the quick finder, and only then the full finder. A read without a code can meet only a
// period with nothing in it.
void TStatementGapGuard::Reading(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                                 const QString &Code)
{
    const QString *main = mainStatementTable(Table);
    if (!main || (!m_tables.isEmpty() && !m_tables.contains(*main)))
        return;
    const QString &table = *main;
    const QString column = lowered(Column);
    if (!m_periods.isEmpty() && !m_periods.contains(Period{Company, Year, column}))
        return;
    // The period's key, put together in a buffer kept for the next read; copied where a finder is
    // asked, which may read again.
    m_keyScratch.resize(0);
    m_keyScratch.append(table).append(u'\x1f').append(Company).append(u'\x1f').append(Year).append(u'\x1f').append(column);
    QString copied;
    const QString *key = &m_keyScratch;
    // Moves the key out of the shared buffer into a text of this call and points key at it. A
    // finder that reads statements can come back into Reading and overwrite the buffer, so this
    // has to happen before a finder runs and not after.
    const auto keep = [&] {
        if (key != &copied) {
            copied = *key;
            key = &copied;
        }
        return *key;
    };
    auto known = m_known.constFind(*key);
    if (known == m_known.cend()) {
        // An item holding a figure where no row lacks one meets no gap: the period's is not needed. What
        // tells so is asked once for the period, not again at every read.
        if (const TQuickGapFinder *quick = m_find.target<TQuickGapFinder>(); quick && quick->PeriodReads && !Code.isEmpty()) {
            // The quick finder's answer for a period is itself a function asked by item code. It
            // may be empty, and then the full finder decides.
            auto reads = m_quick.constFind(*key);
            if (reads == m_quick.cend()) {
                const QString period = keep();
                reads = m_quick.insert(period, quick->PeriodReads(table, Company, Year, column));
            }
            // Nothing goes into m_known here, so the full finder is put off until some item of the
            // period is not cleared by the quick one.
            if (*reads && (*reads)(Code))
                return;
        }
        const QString period = keep();
        known = m_known.insert(period, m_find(table, Company, Year, column));
    }
    // A blank line listed in SentenceBlankCodes counts only while a TSentenceReads lives; that is
    // also why these codes are left out of the set below.
    const bool sentenceBlank = t_sentences > 0 && *known && !Code.isEmpty() && (*known)->SentenceBlankCodes.contains(Code);
    // The codes the gap names, as one set made once for the period.
    const auto named = [&] {
        auto codes = m_knownCodes.constFind(*key);
        if (codes == m_knownCodes.cend()) {
            QSet<QString> all;
            for (const QStringList *list : {&(*known)->TotalCodes, &(*known)->UnstoredCodes, &(*known)->AbsentCodes,
                                            &(*known)->BlankCodes})
                all.unite(QSet<QString>(list->cbegin(), list->cend()));
            codes = m_knownCodes.insert(keep(), all);
        }
        return codes->contains(Code);
    };
    // A period that is empty as a whole is met by any read; otherwise the code must be among the
    // named ones or be a blank line read for a sentence.
    if (!*known || (!(*known)->Empty() && !named() && !sentenceBlank))
        return;
    // A copy, because the narrowing below must not change what is known of the period for later
    // reads.
    TStatementGap met = **known;
    // Such a line is met alone: the totals go, and only its own name and code stay. Names and
    // codes are parallel lists, so the name is taken at the code's index.
    if (sentenceBlank && !met.TotalCodes.contains(Code) && !met.BlankCodes.contains(Code)) {
        met.Totals.clear();
        met.TotalCodes.clear();
        met.Unfilled = {met.SentenceBlanks.value(met.SentenceBlankCodes.indexOf(Code))};
        met.BlankCodes = {Code};
    }
    met.SentenceBlanks.clear();
    met.SentenceBlankCodes.clear();
    // A figure never stored is met alone: a total over items all given, or an item without a row; but
    // a line of a reconciliation never filed with every line of it, each as missing as the other.
    for (const auto &[names, codes] : {std::pair{&met.Unstored, &met.UnstoredCodes}, std::pair{&met.Absent, &met.AbsentCodes}})
        if (const qsizetype at = codes->indexOf(Code); at >= 0 && !met.TotalCodes.contains(Code)) {
            // The gap is rewritten so that the figure read stands in Totals. With Absent holding
            // X, Y and Z and a read of Y, only Y is left; if Y is a reconciliation line, the other
            // reconciliation lines of the same list stay with it. A code already in TotalCodes
            // keeps its gap as it is, and so the second list is skipped once the first has
            // matched.
            met.Totals.clear();
            met.TotalCodes.clear();
            const bool reconciliation = IsReconciliationLine(Code);
            for (qsizetype i = 0; i < codes->size(); ++i)
                if (i == at || (reconciliation && IsReconciliationLine(codes->at(i)))) {
                    met.Totals << names->value(i);
                    met.TotalCodes << codes->at(i);
                }
            met.Unfilled.clear();
        }
    // These lists name items that were not read here; what mattered of them has been moved to
    // Totals above.
    met.Unstored.clear();
    met.UnstoredCodes.clear();
    met.Absent.clear();
    met.AbsentCodes.clear();
    if (!m_first)
        m_first = met;
    m_last = met;
    ++m_met;
    if (t_gapsMet)
        t_gapsMet->Add(met);
    // The throw comes last, so that whoever catches it finds the gap counted, kept as the last one
    // and handed to the collectors.
    if (m_mode == Mode::Throw)
        throw met;
}

// Collects the gaps met on this thread while it lives, whichever guard met them.
TGapsMet::TGapsMet() : m_outer(t_gapsMet)
{
    t_gapsMet = this;
}

TGapsMet::~TGapsMet()
{
    t_gapsMet = m_outer;
}

// Keeps one entry for gaps that are alike. The outer collector is told in any case and does its
// own comparing, since it may have started with other gaps or none.
void TGapsMet::Add(const TStatementGap &Gap)
{
    const auto same = [&](const TStatementGap &G) {
        return G.Table == Gap.Table && G.Company == Gap.Company && G.Year == Gap.Year && G.Column == Gap.Column
               && G.Totals == Gap.Totals && G.Unfilled == Gap.Unfilled && G.Unstored == Gap.Unstored && G.Absent == Gap.Absent;
    };
    if (std::none_of(m_gaps.cbegin(), m_gaps.cend(), same))
        m_gaps << Gap;
    if (m_outer)
        m_outer->Add(Gap);
}

TSentenceReads::TSentenceReads()
{
    ++t_sentences;
}

TSentenceReads::~TSentenceReads()
{
    --t_sentences;
}

// Runs Read and gives the last gap it met, if any. An active guard is used as it is and Find is
// then ignored; in Throw mode its exception passes through here. Without one, a recording guard
// lives for the length of this call. Within a TUnguardedReads no guard is told of the reads, so
// the result is std::nullopt.
std::optional<TStatementGap> ReadGuarded(const std::function<void()> &Read, const TStatementGapGuard::Finder &Find)
{
    std::optional<TStatementGapGuard> own;
    TStatementGapGuard *guard = TStatementGapGuard::Active();
    if (!guard)
        guard = &own.emplace(Find, TStatementGapGuard::Mode::Record);
    // The guard may have met gaps before this call; comparing with the earlier count keeps those
    // from being taken for gaps of Read.
    const int before = guard->GapsMet();
    Read();
    if (guard->GapsMet() > before)
        return guard->LastGap();
    return std::nullopt;
}

TUnguardedReads::TUnguardedReads()
{
    ++t_unguarded;
}

TUnguardedReads::~TUnguardedReads()
{
    --t_unguarded;
}

// The period as the user reads it: 2009 with fd_demi1 gives "2009年上半年", with fd_quarter3
// "2009年03季度", with fd_month7 "2009年07月". A column that is no period column falls back to the
// plain year. The column is lowered first because PeriodColumnPosition knows only the lower-case
// spelling.
QString PeriodEntryOf(const QString &Year, const QString &Column)
{
    TPeriodPosition p;
    if (!PeriodColumnPosition(p, Column.toLower()))
        return Year + u'年';
    switch (p.PerYear) {
    case 2:
        return Year + (p.Index == 1 ? QStringLiteral("年上半年") : QStringLiteral("年下半年"));
    case 4:
        return Year + QStringLiteral("年%1季度").arg(p.Index, 2, 10, QChar(u'0'));
    case 12:
        return Year + QStringLiteral("年%1月").arg(p.Index, 2, 10, QChar(u'0'));
    default:
        return Year + u'年';
    }
}

// Four names or more are cut to the first three followed by "等"; three or fewer are given in full.
QString SomeNamesOf(const QStringList &Names)
{
    return Names.size() <= 3 ? Names.join(u'、') : Names.mid(0, 3).join(u'、') + u'等';
}

// Words one gap for the user, as seen from the period (Year, Column) that was asked for. With
// Totals {A} and Unfilled {B} it gives "A没有数据（B没有数值）"; with Unfilled alone, "B没有数值".
QString StatementGapReason(const TStatementGap &Gap, const QString &Year, const QString &Column)
{
    // A gap in the period asked for is called "本期"; one in another period, such as the opening
    // balance's, is named by its year and column.
    if (Gap.Empty())
        return (Gap.Year == Year && Gap.Column.compare(Column, Qt::CaseInsensitive) == 0 ? QStringLiteral("本期")
                                                                                          : PeriodEntryOf(Gap.Year, Gap.Column))
            + QStringLiteral("没有报表数据");
    // The figures never stored speak only when there is neither a total nor a blank line to name.
    const QStringList totals = Gap.Totals.isEmpty() && Gap.Unfilled.isEmpty() ? Gap.Unstored + Gap.Absent : Gap.Totals;
    if (totals.isEmpty())
        return SomeNamesOf(Gap.Unfilled) + QStringLiteral("没有数值");
    QString reason = SomeNamesOf(totals) + QStringLiteral("没有数据");
    if (!Gap.Unfilled.isEmpty())
        reason += QStringLiteral("（") + SomeNamesOf(Gap.Unfilled) + QStringLiteral("没有数值）");
    return reason;
}

// Joins the reasons of several gaps into one text, gathering names so that two gaps of a period
// that lack A and B read "A、B没有数据" rather than two clauses. Unlike StatementGapReason, it gives
// gathered names in full, without cutting at three.
QString StatementGapsReason(const QList<TStatementGap> &Gaps, const QString &Year, const QString &Column)
{
    // Clauses in the order first met: of a period, the figures without one ("…没有数据") and the lines
    // without a number ("…没有数值") each gather their names; any other reason stands alone.
    struct Clause {
        QString Period;
        int Kind = 0; // 1 without a figure, 2 without a number, 0 the reason as it is
        QStringList Names;
        QString Reason;
    };
    QList<Clause> clauses;
    for (const TStatementGap &gap : Gaps) {
        Clause c{gap.Year + u'\x1f' + gap.Column.toLower(), 0, {}, StatementGapReason(gap, Year, Column)};
        // A gap with both totals and blank lines fits neither gathering kind, because its brackets
        // tie the lines to the totals; it stays kind 0 and keeps its own sentence.
        if (!gap.Empty() && gap.Unfilled.isEmpty()) {
            c.Names = gap.Totals.isEmpty() ? gap.Unstored + gap.Absent : gap.Totals;
            c.Kind = c.Names.isEmpty() ? 0 : 1;
        } else if (!gap.Empty() && gap.Totals.isEmpty()) {
            c.Kind = 2;
            c.Names = gap.Unfilled;
        }
        // Gathered clauses are matched by period, while reasons standing alone match only on the
        // same text, which drops repeats.
        const auto like = std::find_if(clauses.begin(), clauses.end(), [&](const Clause &K) {
            return K.Kind == c.Kind && (c.Kind == 0 ? K.Reason == c.Reason : K.Period == c.Period);
        });
        if (like == clauses.end()) {
            clauses << c;
            continue;
        }
        for (const QString &name : std::as_const(c.Names))
            if (!like->Names.contains(name))
                like->Names << name;
    }
    QStringList reasons;
    for (const Clause &c : std::as_const(clauses))
        reasons << (c.Kind == 1   ? c.Names.join(u'、') + QStringLiteral("没有数据")
                    : c.Kind == 2 ? c.Names.join(u'、') + QStringLiteral("没有数值")
                                  : c.Reason);
    // The gathered clauses do not name their period, so two periods lacking the same item give the
    // same words; they are said once.
    reasons.removeDuplicates();
    return reasons.join(u'；');
}

void GuardStatementRead(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                        const QString &Code)
{
    if (TStatementGapGuard *guard = TStatementGapGuard::Active())
        guard->Reading(Table, Company, Year, Column, Code);
}

// Starts a run's memo on this thread. A nested one starts empty and hides the outer memo until it
// ends.
TReportReadMemo::TReportReadMemo() : m_previous(t_memo)
{
    t_memo = this;
}

TReportReadMemo::~TReportReadMemo()
{
    t_memo = m_previous;
}

// Drops the rows read so far, so that the next reads go to the database again, and the kept values
// except those kept with PastWrites. Only the innermost memo is touched, and pointers had from
// KeptThisRun must not be used afterwards.
void ForgetReadsOfThisRun()
{
    if (t_memo) {
        t_memo->m_rows.clear();
        t_memo->m_kept.removeIf([](const auto &Kept) { return !t_memo->m_pastWrites.contains(Kept.key()); });
    }
}

bool InReportRun()
{
    return t_memo != nullptr;
}

// Null both outside a run and when nothing is kept under Key. The pointer leads into the memo's
// hash, so use it before the next KeepThisRun or ForgetReadsOfThisRun.
const std::any *KeptThisRun(const QString &Key)
{
    if (!t_memo)
        return nullptr;
    const auto found = t_memo->m_kept.constFind(Key);
    return found == t_memo->m_kept.cend() ? nullptr : &*found;
}

void KeepThisRun(const QString &Key, std::any Value, bool PastWrites)
{
    if (!t_memo)
        return;
    t_memo->m_kept.insert(Key, std::move(Value));
    if (PastWrites)
        t_memo->m_pastWrites.insert(Key);
}

// Runs a query, or within a report run gives the rows it gave before. A read that must see rows
// written during the run needs ForgetReadsOfThisRun first or must bypass this function, as
// RankItemChanges does. A query that throws leaves nothing in the memo.
dataset::DataSet ReadOncePerRun(const QString &Sql, const QVariantList &Params)
{
    if (!t_memo)
        return appserver::CoAnalyseData::Create()->OpenSQL(Sql, Params);
    QString key = Sql;
    // Type and null mark are part of the key: the number 1 and the text "1" stay apart, and so do
    // NULL and an empty text, because the engine may answer them differently.
    for (const QVariant &v : Params)
        key += u'\x1e' + QString::number(v.typeId()) + (v.isNull() ? u'!' : u':') + v.toString();
    auto found = t_memo->m_rows.constFind(key);
    if (found == t_memo->m_rows.cend())
        found = t_memo->m_rows.insert(key, appserver::CoAnalyseData::Create()->OpenSQL(Sql, Params));
    return *found;
}

namespace {

// Id of the company (by corpcode, as text) as corpParameters keys it; empty when none.
QString corpIdText(const QString &CorpCode)
{
    // With several rows of one corpcode, the lowest id counts.
    const dataset::DataSet corp =
        ReadOncePerRun(QStringLiteral("select id from corp where corpcode = ? order by id"), {CorpCode});
    return corp.isEmpty() ? QString() : corp.asString(0, 0);
}

// Without such a company the result has no rows, and cellNumber then reads 0 in every slot.
dataset::DataSet corpParameterRow(const QString &ParamCode, const QString &CorpCode)
{
    const QString id = corpIdText(CorpCode);
    if (id.isEmpty())
        return {};
    return ReadOncePerRun(QStringLiteral("select ValueOne, ValueTwo, ValueThree, ValueFour from corpParameters "
                                             "where ParamCode = ? and CorpID = ?"),
                              {ParamCode, id});
}

// The number after "fd_month", or 0 when the name has another form. The range is not checked and
// "fd_month07" gives 7, so callers have to test the result.
int monthOfColumn(const QString &Column)
{
    if (!Column.startsWith(QStringLiteral("fd_month")) || (Column.size() != 9 && Column.size() != 10))
        return 0;
    bool ok = false;
    const int m = Column.mid(8).toInt(&ok);
    return ok ? m : 0;
}

} // namespace

// The order is relied on by position: months at 0 to 11, quarters at 12 to 15, halves at 16 and
// 17, the year at 18. The read-ahead of the formulas uses these positions as bit numbers, and
// CopyPeriodRows selects and inserts the columns in this order.
const QStringList &PeriodColumnNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (int m = 1; m <= 12; ++m)
            n << QStringLiteral("fd_month%1").arg(m);
        for (int q = 1; q <= 4; ++q)
            n << QStringLiteral("fd_quarter%1").arg(q);
        n << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2") << QStringLiteral("fd_year");
        return n;
    }();
    return names;
}

bool IsPeriodColumn(const QString &Column)
{
    // Mostly spelt as the schema spells it: found so first.
    return PeriodColumnNames().contains(Column) || PeriodColumnNames().contains(Column, Qt::CaseInsensitive);
}

namespace {

// Names with the places of their exact spellings: asked for every cell read, a name spelt as the
// schema spells it is found by its hash.
struct TKnownNames {
    QStringList Names;
    QHash<QString, qsizetype> Exact;
    explicit TKnownNames(QStringList List) : Names(std::move(List))
    {
        for (qsizetype i = 0; i < Names.size(); ++i)
            Exact.insert(Names[i], i);
    }
    // The name Name spells in any case, or null.
    const QString *find(const QString &Name) const
    {
        // The pointer leads into Names, so it lives as long as this object; both users hold theirs
        // in a static.
        if (const auto at = Exact.constFind(Name); at != Exact.cend())
            return &Names[*at];
        for (const QString &n : Names)
            if (n.compare(Name, Qt::CaseInsensitive) == 0)
                return &n;
        return nullptr;
    }
};

} // namespace

// Gives the schema's spelling of the column or throws EUnknownName. A column name cannot be bound
// as a parameter and goes into the SQL text itself, so queries here take it from this list and not
// from the caller.
QString CheckedPeriodColumn(const QString &Column)
{
    static const TKnownNames columns(PeriodColumnNames());
    if (const QString *c = columns.find(Column))
        return *c;
    throw EUnknownName("not a period column: " + Column.toStdString());
}

// As CheckedPeriodColumn, for table names. The list of statement tables is read once, at the first
// call.
QString CheckedStatementTable(const QString &Table)
{
    static const TKnownNames tables(appserver::statementTableNames());
    if (const QString *t = tables.find(Table))
        return *t;
    throw EUnknownName("not a statement table: " + Table.toStdString());
}

// Splits a column into periods a year and place in the year: fd_quarter3 gives {4, 3}, fd_demi2
// {2, 2}, fd_year {1, 1}. Only the exact lower-case spelling is known. On false, Pos is left as it
// was.
bool PeriodColumnPosition(TPeriodPosition &Pos, const QString &Column)
{
    if (Column == u"fd_year") {
        Pos = {1, 1};
    } else if (Column == u"fd_demi1" || Column == u"fd_demi2") {
        Pos = {2, Column.back().digitValue()};
    } else if (Column.size() == 11 && Column.startsWith(QStringLiteral("fd_quarter")) && Column.back() >= u'1' &&
               Column.back() <= u'4') {
        Pos = {4, Column.back().digitValue()};
    } else if (const int m = monthOfColumn(Column);
               m >= 1 && m <= 12 && Column == QStringLiteral("fd_month%1").arg(m)) {
        // Writing the number back and comparing refuses spellings such as "fd_month07", which
        // monthOfColumn would accept.
        Pos = {12, m};
    } else {
        return false;
    }
    return true;
}

// One figure of one company and period, 0 where nothing is held. A code with "&" is a formula and
// goes to the evaluator; any other is routed by its table name. The guard is told before the value
// is fetched, so in Throw mode a gap ends the call without a read.
double GetItemValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                    const QString &Column, TAnalysisContext &Context)
{
    if (ItemCode.contains(u'&')) {
        const qsizetype amp = Table.indexOf(u'&');
        const QString formulaTable = amp < 0 ? QString() : Table.left(amp);
        return double(EvaluateIndicatorFormula(ItemCode, CompanyCode, Year, formulaTable, Column,
                                               Context.PeriodKindWord, Context));
    }
    // Callers read many values of one table in a row: remember where the last table name led.
    enum class Route { None, Actual, Budget, ByTable };
    static QString lastTable;
    static bool lastCumulative = false;
    static Route lastRoute = Route::None;
    // The cumulative mode is part of what is remembered because it changes the route: db_lirc is
    // read from the snapshot in cumulative mode and by table otherwise. Route::None doubles as
    // "nothing remembered", so a detail table is worked out anew at each call.
    if (lastRoute == Route::None || Table != lastTable || Context.CumulativeMode != lastCumulative) {
        // The narrow groups are tested first; ByTable is what remains, a statement table that no
        // snapshot covers at the moment.
        lastRoute = isDetailTableOutsideSnapshots(Table)                     ? Route::None
                    : isBudgetSnapshotTable(Table)                           ? Route::Budget
                    : readsMergedSnapshot(Table, Context.CumulativeMode)     ? Route::Actual
                                                                             : Route::ByTable;
        lastTable = Table;
        lastCumulative = Context.CumulativeMode;
    }
    switch (lastRoute) {
    case Route::None:
        // Detail tables give 0 here; PeriodValue reads their amounts through DetailAmountValue
        // instead.
        return 0;
    case Route::Budget:
        return snapshotCache().Value(TSnapshotKind::Budget, ItemCode, CompanyCode, Year, Column);
    case Route::ByTable:
        GuardStatementRead(Table, CompanyCode, Year, Column, ItemCode);
        return snapshotCache().TableValue(Table, ItemCode, CompanyCode, Year, Column);
    case Route::Actual:
        break;
    }
    // The actual snapshot is read by item code alone, so the guard must be told the statement the
    // code belongs to, which may differ from Table. Testing t_guard first spares making that name
    // when nobody listens.
    if (t_guard)
        GuardStatementRead(MainStatementOfCode(ItemCode, Context.CumulativeMode), CompanyCode, Year, Column, ItemCode);
    return snapshotCache().Value(TSnapshotKind::Actual, ItemCode, CompanyCode, Year, Column);
}

// The period just before (Year, Column) in the calendar Kind names. For halves and quarters only
// the last character of Column is looked at, so Column must belong to Kind. An unknown Kind or an
// unfitting end gives an empty period, which HasBalanceSheet answers with false.
Str_DateAndField PriorPeriod(const QString &Kind, const QString &Year, const QString &Column,
                             const TAnalysisContext &Context)
{
    const auto yearBack = [&] { return QString::number(StrToIntDelphi(Year) - 1); };
    const QString head = Column.left(Column.size() - 1);
    const QChar last = Column.isEmpty() ? QChar() : Column.back();
    if (Kind == u"年")
        return {yearBack(), Column};
    if (Kind == u"年中") {
        // The first half follows the second half of the year before: 2010 fd_demi1 gives 2009
        // fd_demi2.
        if (last == u'1')
            return {yearBack(), head + u'2'};
        if (last == u'2')
            return {Year, head + u'1'};
        return {};
    }
    if (Kind == u"季") {
        if (last == u'2' || last == u'3' || last == u'4')
            return {Year, head + QChar(last.unicode() - 1)};
        if (last == u'1')
            return {yearBack(), head + u'4'};
        return {};
    }
    if (Kind == u"月") {
        // Running totals of a month are set against the end of the year before, whatever the
        // month: 2010 fd_month7 gives 2009 fd_month12. Otherwise it would be 2010 fd_month6.
        if (Context.CumulativeMode)
            return {yearBack(), QStringLiteral("fd_month12")};
        const int m = monthOfColumn(Column);
        if (m == 1)
            return {yearBack(), QStringLiteral("fd_month12")};
        if (m >= 2 && m <= 12)
            return {Year, QStringLiteral("fd_month") + QString::number(m - 1)};
        return {};
    }
    return {};
}

// The columns that can hold a year's closing balance, in the order OpeningBalancePeriod tries
// them.
const QStringList &YearEndBalanceColumns()
{
    static const QStringList columns{QStringLiteral("fd_year"), QStringLiteral("fd_month12"),
                                     QStringLiteral("fd_quarter4"), QStringLiteral("fd_demi2")};
    return columns;
}

// Finds where a period's opening balance stands: normally the prior period, but when that is a
// year end without a balance sheet, another column of the same year end. For January 2010 that is
// 2009 fd_month12, then fd_year, fd_quarter4 and fd_demi2. When none holds one the prior period
// comes back all the same, so callers must still test it.
Str_DateAndField OpeningBalancePeriod(const QString &Kind, const QString &Year, const QString &Column,
                                      const std::function<bool(const Str_DateAndField &)> &HasBalanceSheet,
                                      const TAnalysisContext &Context)
{
    const Str_DateAndField prior = PriorPeriod(Kind, Year, Column, Context);
    if (!YearEndBalanceColumns().contains(prior.Field) || HasBalanceSheet(prior))
        return prior;
    // A period without a balance sheet of its own opens nowhere else: the year end before would
    // give a month without figures a balance, and its ratios a figure of nothing.
    if (!HasBalanceSheet({Year, Column}))
        return prior;
    for (const QString &column : YearEndBalanceColumns()) {
        const Str_DateAndField yearEnd{prior.Date, column};
        if (column != prior.Field && HasBalanceSheet(yearEnd))
            return yearEnd;
    }
    return prior;
}

// Whether the period holds balance figures at all. A value other than 0 in item 100100 settles it;
// a 0 may be a true figure or a missing one, so the snapshot is asked then.
bool HasBalanceSheet(const QString &CompanyCode, const QString &Year, const QString &Column, TAnalysisContext &Context)
{
    if (Year.isEmpty() || Column.isEmpty())
        return false;
    // A probe expects to find nothing now and then, so it must not count as a gap met or throw.
    const TUnguardedReads probe;
    if (GetItemValue(QStringLiteral("db_zich"), Year, CompanyCode, QStringLiteral("100100"), Column, Context) != 0)
        return true;
    return snapshotCache().StatementHolds(0, CompanyCode, Year, Column);
}

Str_DateAndField OpeningBalancePeriod(const QString &Kind, const QString &Year, const QString &Column,
                                      const QString &CompanyCode, TAnalysisContext &Context)
{
    return OpeningBalancePeriod(
        Kind, Year, Column,
        [&](const Str_DateAndField &P) { return HasBalanceSheet(CompanyCode, P.Date, P.Field, Context); }, Context);
}

// The mean of the opening and closing balance: 100 now and 60 at the opening give 80. With only
// one end held, that end alone is the result rather than half of it; with neither, it is whatever
// the current period reads. As a side effect Context.CurTableName is left on the balance table.
double AverageBalance(const QString &CompanyCode, const QString &Year, const QString &Column, const QString &ItemCode,
                      TAnalysisContext &Context)
{
    const QString table = QStringLiteral("db_zich");
    Context.CurTableName = table;
    double a = 0, b = 0;
    bool heldA = false, heldB = false;
    Str_DateAndField prior;
    {
        // Either end may lack a balance sheet: the average has its own rule for that.
        const TUnguardedReads ownRule;
        heldA = HasBalanceSheet(CompanyCode, Year, Column, Context);
        // An opening period without a balance sheet is never read, and b stays 0 unused.
        prior = OpeningBalancePeriod(Context.PeriodKindWord, Year, Column, CompanyCode, Context);
        heldB = HasBalanceSheet(CompanyCode, prior.Date, prior.Field, Context);
        a = GetItemValue(table, Year, CompanyCode, ItemCode, Column, Context);
        if (heldB)
            b = GetItemValue(table, prior.Date, CompanyCode, ItemCode, prior.Field, Context);
    }
    // The ends it is made of are read as any figure is: a total without a figure there is none.
    if (heldA)
        GuardStatementRead(table, CompanyCode, Year, Column, ItemCode);
    // These calls stand outside the block above on purpose: within the life of ownRule the guard
    // would not hear of them.
    if (heldB)
        GuardStatementRead(table, CompanyCode, prior.Date, prior.Field, ItemCode);
    if (heldA && heldB)
        return (a + b) / 2;
    if (!heldB)
        return a;
    return b;
}

// Fills slots 0 to LastIndex, at most 0 to 10, and leaves the rest at 0. Only the first of
// Companies is used.
std::array<double, 11> AverageBalancePerPeriod(const QStringList &Companies, const QStringList &Years,
                                               const QStringList &Columns, const QString &ItemCode, int LastIndex,
                                               TAnalysisContext &Context)
{
    std::array<double, 11> out{};
    const QString company = Companies.value(0);
    for (int i = 0; i <= std::min(LastIndex, 10); ++i)
        out[i] = AverageBalance(company, Years.value(i), Columns.value(i), ItemCode, Context);
    Context.CurTableName = QStringLiteral("db_zich");
    return out;
}

// How many periods slot 1 lies before slot 0: 2010 fd_quarter1 against 2009 fd_quarter3 is (2010 -
// 2009) * 4 + 1 - 3 = 2. Both columns must be of one kind, since only the first one's periods a
// year are used.
int PeriodsBetween(const TAnalysisContext &Context)
{
    TPeriodPosition p0, p1;
    PeriodColumnPosition(p0, Context.PeriodColumns[0]);
    PeriodColumnPosition(p1, Context.PeriodColumns[1]);
    return (StrToIntDelphi(Context.PeriodYears[0]) - StrToIntDelphi(Context.PeriodYears[1])) * p0.PerYear + p0.Index -
           p1.Index;
}

// Sums the items matching the first Count patterns; no row, or only NULL values, gives 0. The
// guard is told twice: first of the period, which makes it learn the gap, then of the family's
// items, which relies on that.
double SumItemValues(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &Column,
                     const QStringList &Patterns, int Count)
{
    const QString table = CheckedStatementTable(Table);
    const QString column = CheckedPeriodColumn(Column);
    QVariantList params;
    const QString condition = patternCondition(Patterns, Count, params);
    // The condition comes first in the statement, so its patterns are bound ahead of year and
    // company.
    params << Year << CompanyCode;
    GuardStatementRead(table, CompanyCode, Year, column);
    // The patterns are cut with the same clamp as in patternCondition, so the items checked are
    // those summed.
    if (TStatementGapGuard *guard = TStatementGapGuard::Active())
        guard->ReadingFamily(table, CompanyCode, Year, column, Patterns.mid(0, std::clamp(Count, 1, int(Patterns.size()))));
    const dataset::DataSet sum =
        ReadOncePerRun(QStringLiteral("select sum(%1) from %2 where %3 and fd_date = ? and fd_comcode = ?")
                               .arg(column, table, condition)
                           + OneRowPerItem(table),
                       params);
    return cellNumber(sum, 0, 0);
}

const QList<std::pair<QString, QString>> &SupplementaryFigures()
{
    static const QList<std::pair<QString, QString>> figures{
        {QStringLiteral("390001"), QStringLiteral("当期股票总数")},
        {QStringLiteral("390002"), QStringLiteral("当期股票价格")},
        {QStringLiteral("390003"), QStringLiteral("调整后的每股净资产")},
        {QStringLiteral("390005"), QStringLiteral("潜亏挂帐金额")},
        {QStringLiteral("390006"), QStringLiteral("应提未提金额")},
        {QStringLiteral("390007"), QStringLiteral("扣除客观因素后的国有资本")},
        {QStringLiteral("390008"), QStringLiteral("有问题资产预计损失额")},
        {QStringLiteral("390009"), QStringLiteral("国有资本")},
        {QStringLiteral("490001"), QStringLiteral("非经常性损益项目合计")},
    };
    return figures;
}

// Codes whose figures do not show that a statement was filed: PeriodHasFigures leaves them out of
// its count.
const QStringList &BesideStatementCodes()
{
    static const QStringList codes = [] {
        QStringList c{QStringLiteral("600101"), QStringLiteral("600102")};
        for (const auto &[code, name] : SupplementaryFigures())
            c << code;
        for (int n = kFirstReconciliationLine; n <= kLastReconciliationLine; ++n)
            c << QString::number(n);
        return c;
    }();
    return codes;
}

// Whether the amount, scaled by a million and rounded to a whole number, stays inside the bound.
// NaN fails both comparisons of the quick test and is then refused by std::isfinite, as infinities
// are.
bool IsAmountInRange(double WanYuan)
{
    // Asked of every cell a pass reads: the figures a statement holds are far inside the bound.
    if (WanYuan > -9e12 && WanYuan < 9e12)
        return true;
    // The bound is an exact power of two below 2^63, so the comparison itself cannot round.
    return std::isfinite(WanYuan)
           && std::fabs(std::nearbyint(static_cast<long double>(WanYuan) * 1000000)) < static_cast<long double>(kAmountBoundWanYuan) * 1000000;
}

// The number a six-digit code spells, or -1. Only the ASCII digits 0 to 9 count. As the length is
// fixed, different codes give different numbers even with leading zeros: "010203" gives 10203.
int ItemCodeNumberOf(QStringView Code)
{
    if (Code.size() != 6)
        return -1;
    int number = 0;
    for (const QChar c : Code) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

bool IsBesideStatementCode(QStringView Code)
{
    return IsBesideStatementCodeNumber(ItemCodeNumberOf(Code));
}

namespace {

bool IsReconciliationLineNumber(int Number)
{
    return Number >= kFirstReconciliationLine && Number <= kLastReconciliationLine;
}

} // namespace

bool IsBesideStatementCodeNumber(int Number)
{
    return Number == 600101 || Number == 600102 || Number == 490001 || (Number >= 390001 && Number <= 390009)
           || IsReconciliationLineNumber(Number);
}

bool IsReconciliationLine(QStringView Code)
{
    return IsReconciliationLineNumber(ItemCodeNumberOf(Code));
}

// Whether the period holds at least one figure other than NULL and 0, apart from the codes of
// BesideStatementCodes. A period filed with nothing but zeros therefore counts as having none.
bool PeriodHasFigures(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &Column)
{
    // Asked again and again of a few periods: the answer is kept for the run, as its read is.
    const QString key = QStringLiteral("period has figures\x1f") + Table + u'\x1f' + Year + u'\x1f' + CompanyCode + u'\x1f' + Column;
    return OncePerRun(key, [&] {
        const QString table = CheckedStatementTable(Table);
        const QString column = CheckedPeriodColumn(Column);
        const QStringList &beside = BesideStatementCodes();
        QVariantList params{Year, CompanyCode};
        params.reserve(2 + beside.size());
        for (const QString &code : beside)
            params << code;
        // The list in "not in" has one question mark for each of those codes, bound after year and
        // company.
        const dataset::DataSet found = ReadOncePerRun(
            QStringLiteral("select count(*) from %2 where fd_date = ? and fd_comcode = ? and %1 is not null and %1 <> 0 "
                           "and fd_code not in (%3)")
                .arg(column, table, QStringList(beside.size(), QStringLiteral("?")).join(u',')),
            params);
        return cellNumber(found, 0, 0) > 0;
    });
}

// Whether the item's cell is filled; unlike PeriodHasFigures, a stored 0 counts. A code of twelve
// characters is an item and its property: "410100000001" looks for fd_code "410100" with
// propertycode "000001".
bool ItemHasFigure(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                   const QString &Column)
{
    const QString table = CheckedStatementTable(Table);
    const QString column = CheckedPeriodColumn(Column);
    const bool property = ItemCode.size() == 12;
    QVariantList params{property ? ItemCode.left(6) : ItemCode, CompanyCode, Year};
    if (property)
        params << ItemCode.mid(6);
    const dataset::DataSet found = ReadOncePerRun(
        QStringLiteral("select count(*) from %2 where fd_code = ? and fd_comcode = ? and fd_date = ? and %1 is not null")
                .arg(column, table)
            + (property ? QStringLiteral(" and propertycode = ?") : QString()),
        params);
    return cellNumber(found, 0, 0) > 0;
}

// Whether a row of the item exists that is not flagged 'A', whatever its columns hold; together
// with ItemHasFigure this tells a blank line from a missing one.
bool StatementHasItem(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode)
{
    const QString table = CheckedStatementTable(Table);
    const dataset::DataSet found = ReadOncePerRun(
        QStringLiteral("select count(*) from %1 where fd_date = ? and fd_comcode = ? and fd_code = ? "
                       "and coalesce(fd_flag, '') <> 'A'")
            .arg(table),
        {Year, CompanyCode, ItemCode});
    return cellNumber(found, 0, 0) > 0;
}

// Tells a true 0 from a line that is there without a number, which comes back as NaN. Callers must
// test with std::isnan, as NaN equals nothing. A value other than 0 is returned at once, without
// any read.
double UnlessLineWithoutNumber(double Value, const QString &Table, const QString &Year, const QString &CompanyCode,
                               const QString &ItemCode, const QString &Column)
{
    if (Value != 0)
        return Value;
    if (TStatementGapGuard *guard = TStatementGapGuard::Active();
        guard && mainStatementTable(Table)) {
        // Lacks is used rather than Reading, so asking here neither counts as a gap met nor
        // throws. Items in AbsentCodes or UnstoredCodes alone keep their 0: only blank lines and
        // totals over them become NaN.
        const std::optional<TStatementGap> gap = guard->Lacks(Table, CompanyCode, Year, Column);
        const bool blank = gap && (gap->BlankCodes.contains(ItemCode) || gap->SentenceBlankCodes.contains(ItemCode)
                                   || gap->TotalCodes.contains(ItemCode));
        return blank ? std::numeric_limits<double>::quiet_NaN() : Value;
    }
    // Without a guard the same question costs up to two queries. An item without a row keeps its
    // 0.
    if (StatementHasItem(Table, Year, CompanyCode, ItemCode)
        && !ItemHasFigure(Table, Year, CompanyCode, ItemCode, Column))
        return std::numeric_limits<double>::quiet_NaN();
    return Value;
}

namespace {

// Name and value of a family's items, largest value first and NULL last. Equal values are ordered
// by fd_code, so the ranking stays the same from read to read.
dataset::DataSet familyByValue(const QString &Table, const QString &Year, const QString &CompanyCode,
                               const QString &OrderColumn, const QStringList &Patterns, int Count, QString &column)
{
    const QString table = CheckedStatementTable(Table);
    column = CheckedPeriodColumn(OrderColumn);
    GuardStatementRead(table, CompanyCode, Year, column);
    QVariantList params;
    const QString condition = patternCondition(Patterns, Count, params);
    params << Year << CompanyCode;
    return ReadOncePerRun(QStringLiteral("select fd_name, %1 from %2 where %3 and fd_date = ? and fd_comcode = ?")
                              .arg(column, table, condition)
                          + OneRowPerItem(table)
                          + QStringLiteral(" order by %1, fd_code").arg(orderByValue(column, true)),
                        params);
}

} // namespace

Str_ItemName TopItemNames(const QString &Table, const QString &Year, const QString &CompanyCode,
                          const QString &OrderColumn, const QStringList &Patterns, int Count)
{
    QString column;
    const dataset::DataSet rows = familyByValue(Table, Year, CompanyCode, OrderColumn, Patterns, Count, column);
    Str_ItemName out;
    const int n = rows.rowCount();
    // Fills one slot more than there are rows, up to six: two rows A and B give A, B, B. With no
    // rows, slot 0 gets an empty name.
    for (int k = 0; k <= std::min(n, 5); ++k) {
        // Past the last row the cursor stays on it.
        const int row = std::min(k, n - 1);
        out.Names[k] = row < 0 ? QString() : CleanListItemName(rows.asString(row, 0));
    }
    return out;
}

Str_ItemNameAndValue TopItemsWithValues(const QString &Table, const QString &Year, const QString &CompanyCode,
                                        const QString &OrderColumn, const QStringList &Patterns, int Count)
{
    QString column;
    const dataset::DataSet rows = familyByValue(Table, Year, CompanyCode, OrderColumn, Patterns, Count, column);
    Str_ItemNameAndValue out;
    const int n = rows.rowCount();
    // All three slots are filled: a single row is repeated in each, and no rows give empty names
    // with 0. A filled slot therefore does not prove that there is another item.
    for (int k = 0; k < 3; ++k) {
        const int row = std::min(k, n - 1);
        out.Names[k] = row < 0 ? QString() : CleanListItemName(rows.asString(row, 0));
        out.Values[k] = row < 0 ? 0.0 : cellNumber(rows, row, 1);
    }
    return out;
}

// Copies a family's rows with all period columns into one of the two scratch tables, replacing
// what was there, and returns how many. RankItemChanges then compares the two tables.
int CopyPeriodRows(const QString &DestTable, const QString &SourceTable, const QString &Column, const QString &Year,
                   const QString &CompanyCode, const QStringList &Patterns, int Count)
{
    Q_UNUSED(Column);
    // DestTable is emptied below, so only the two scratch names are accepted, and the text put
    // into the statement is the one spelt here.
    QString dest;
    for (const QString &scratch : {QStringLiteral("db_public"), QStringLiteral("db_public_two")})
        if (scratch.compare(DestTable, Qt::CaseInsensitive) == 0)
            dest = scratch;
    if (dest.isEmpty())
        throw EUnknownName("not a scratch period table: " + DestTable.toStdString());
    const QString source = CheckedStatementTable(SourceTable);

    // Here the condition stands last in the statement, so the patterns are bound after year and
    // company.
    QVariantList params{Year, CompanyCode};
    const QString condition = patternCondition(Patterns, Count, params);
    const QString valueColumns = PeriodColumnNames().join(QStringLiteral(", "));
    const dataset::DataSet rows =
        ReadOncePerRun(QStringLiteral("select fd_code, fd_name, %1 from %2 where fd_date = ? and fd_comcode = ? and %3")
                               .arg(valueColumns, source, condition)
                           + OneRowPerItem(source) + QStringLiteral(" order by id"),
                     params);
    // With nothing to copy the scratch table is not touched and still holds what an earlier copy
    // put there; callers have to look at the 0.
    if (rows.isEmpty())
        return 0;

    // The scratch table is emptied and refilled as one transaction.
    QString script = QStringLiteral("delete from %1;").arg(dest);
    // Each row takes 21 values: the code, the 19 period columns and the name. They must be
    // appended below in this order, although the query gives the name second.
    const QString insert = QStringLiteral("insert into %1 (fd_code, %2, fd_name) values (?%3, ?);")
                               .arg(dest, valueColumns, QStringLiteral(", ?").repeated(PeriodColumnNames().size()));
    QVariantList values;
    for (int r = 0; r < rows.rowCount(); ++r) {
        script += insert;
        values << rows.value(r, 0);
        // Fields 0 and 1 are code and name, so the figures start at 2. NULL is stored as 0.
        for (int c = 2; c < rows.fieldCount(); ++c)
            values << cellNumber(rows, r, c);
        values << rows.value(r, 1);
    }
    appserver::CoAnalyseData::Create()->ExecSQL(script, values);
    return rows.rowCount();
}

// Sets db_public (current, Columns[0]) against db_public_two (prior, Columns[1]) by item code and
// gives current minus prior for up to 30 items. Both must have been filled with CopyPeriodRows; an
// item in only one of them drops out. The order follows the prior value, not the difference.
Str_ItemNameAndValue RankItemChanges(const QStringList &Columns, bool Descending)
{
    const QString current = CheckedPeriodColumn(Columns.value(0));
    const QString prior = CheckedPeriodColumn(Columns.value(1));
    // Read directly and not through ReadOncePerRun: the text is the same after the scratch tables
    // are refilled, so the memo would give the earlier rows.
    const dataset::DataSet rows = appserver::CoAnalyseData::Create()->OpenSQL(
        QStringLiteral("select db_public.fd_name, db_public.fd_code, db_public.%1, db_public_two.%2 "
                       "from db_public, db_public_two where db_public.fd_code = db_public_two.fd_code order by %3")
            .arg(current, prior, orderByValue(QStringLiteral("db_public_two.") + prior, Descending)));
    Str_ItemNameAndValue out;
    out.Count = std::min(rows.rowCount(), 30);
    for (int i = 0; i < out.Count; ++i) {
        out.Names[i] = CleanListItemName(rows.asString(i, 0));
        out.Values[i] = cellNumber(rows, i, 2) - cellNumber(rows, i, 3);
        out.Codes[i] = rows.asString(i, 1);
    }
    return out;
}

// Lists the cash flow items of the first period in two groups, each by falling value, as pairs of
// name and formatted amount. Names are given as stored, without CleanListItemName.
XianJinNameOrder CashFlowItemsByValue(const QString &CompanyCode, const QStringList &Columns, const QStringList &Years,
                                      const TAnalysisContext &Context)
{
    const QString table = Context.CumulativeMode ? QStringLiteral("db_xianjc") : QStringLiteral("db_xianj");
    const QString column = CheckedPeriodColumn(Columns.value(0));
    GuardStatementRead(table, CompanyCode, Years.value(0), column);
    const auto items = [&](const QStringList &patterns) {
        QVariantList params{CompanyCode, Years.value(0)};
        const QString condition = patternCondition(patterns, int(patterns.size()), params);
        const dataset::DataSet rows = appserver::CoAnalyseData::Create()->OpenSQL(
            QStringLiteral("select fd_name, %1 from %2 where fd_comcode = ? and fd_date = ? and %3").arg(column, table, condition)
                + OneRowPerItem(table) + QStringLiteral(" order by %1, fd_code").arg(orderByValue(column, true)),
            params);
        TDbItem out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringList{rows.asString(r, 0),
                               FormatDelphi(Context.NumberFormat, cellNumber(rows, r, 1)).trimmed()};
        return out;
    };
    XianJinNameOrder order;
    order.Inflows = items({QStringLiteral("6110__"), QStringLiteral("6210__"), QStringLiteral("6310__")});
    order.Outflows = items({QStringLiteral("6125__"), QStringLiteral("6225__"), QStringLiteral("6325__")});
    return order;
}

long double GetCorpParam(const QString &ParamCode, const QString &CorpCode)
{
    return cellNumber(corpParameterRow(ParamCode, CorpCode), 0, 0);
}

// Slot 0 is ValueOne and slot 3 ValueFour; further slots stay 0. An unknown company or parameter
// gives all zeros, which cannot be told from stored zeros.
TParamValues GetCorpThresholds(const QString &ParamCode, const QString &CorpCode)
{
    const dataset::DataSet row = corpParameterRow(ParamCode, CorpCode);
    TParamValues out{};
    for (int slot = 0; slot < 4; ++slot)
        out[slot] = cellNumber(row, 0, slot);
    return out;
}

// The columns are selected in falling order: slot 0 holds fd_ValueFive and slot 4 fd_ValueOne, the
// reverse of GetCorpThresholds.
TParamValues GetSubtotalParams(const QString &Code, const QString &Year, const QString &Industry)
{
    const dataset::DataSet row = appserver::CoAnalyseData::Create()->OpenSQL(
        QStringLiteral("select fd_ValueFive, fd_ValueFour, fd_ValueThree, fd_ValueTwo, fd_ValueOne from db_XiaoJiPara "
                       "where fd_code = ? and fd_date = ? and fd_Hangye = ?"),
        {Code, Year, Industry});
    TParamValues out{};
    for (int slot = 0; slot < 5; ++slot)
        out[slot] = cellNumber(row, 0, slot);
    return out;
}

QString CleanListItemName(const QString &Name)
{
    // Trim as the names were written: control characters and blanks, not wide spaces.
    qsizetype b = 0, e = Name.size();
    while (b < e && Name.at(b).unicode() <= u' ')
        ++b;
    while (e > b && Name.at(e - 1).unicode() <= u' ')
        --e;
    QString t = Name.mid(b, e - b);
    // Each separator in turn cuts off everything up to its first occurrence, so "其中：应收账款" becomes
    // "应收账款" and "减：甲、乙" becomes first "甲、乙" and then "乙". A separator at the very start is left,
    // as p is 0 there.
    for (const QString &sep : {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("、")}) {
        const qsizetype p = t.indexOf(sep);
        if (p > 0)
            t = t.mid(p + sep.size());
    }
    return t;
}

QString IncomeTable(const TAnalysisContext &Context)
{
    return Context.CumulativeMode ? QStringLiteral("db_lirc") : QStringLiteral("db_lir");
}

QString CashFlowTable(const TAnalysisContext &Context)
{
    return Context.CumulativeMode ? QStringLiteral("db_xianjc") : QStringLiteral("db_xianj");
}

// The amount of a detail item as a whole: only rows without a property count, whether that is
// stored as NULL, as an empty text or as "000000". Of several the one with the lowest id is taken;
// none gives 0.
double DetailAmountValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                         const QString &Column)
{
    const dataset::DataSet rows = ReadOncePerRun(
        QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ? "
                       "and coalesce(propertycode, '000000') in ('000000', '') order by id")
            .arg(CheckedPeriodColumn(Column), CheckedStatementTable(Table)),
        {ItemCode, CompanyCode, Year});
    return cellNumber(rows, 0, 0);
}

// Whether the company has any filled cell in the table for period slot K; a stored 0 counts. An
// empty Company means the context's current one.
bool DetailPeriodHasRows(const QString &Table, int K, const TAnalysisContext &Context, const QString &Company)
{
    const size_t k = size_t(K);
    const dataset::DataSet found = ReadOncePerRun(
        QStringLiteral("select count(*) from %2 where fd_date = ? and fd_comcode = ? and %1 is not null")
            .arg(CheckedPeriodColumn(Context.PeriodColumns.at(k)), CheckedStatementTable(Table)),
        {Context.PeriodYears.at(k), Company.isEmpty() ? Context.CurCorpCode : Company});
    return cellNumber(found, 0, 0) > 0;
}

// The figure of period slot K, and the way to read detail tables, for which GetItemValue gives 0.
// A formula code goes to GetItemValue even with a detail table, since the evaluator takes its
// tables from the formula. Context.CurTableName is left set to Table.
double PeriodValue(const QString &Table, int K, const QString &Code, TAnalysisContext &Context, const QString &Company)
{
    Context.CurTableName = Table;
    const size_t k = size_t(K);
    const QString &company = Company.isEmpty() ? Context.CurCorpCode : Company;
    if (isDetailTableOutsideSnapshots(Table) && !Code.contains(u'&'))
        return DetailAmountValue(Table, Context.PeriodYears.at(k), company, Code, Context.PeriodColumns.at(k));
    return GetItemValue(Table, Context.PeriodYears.at(k), company, Code, Context.PeriodColumns.at(k), Context);
}

// AverageBalance for the context's own periods. ComparePeriodCount serves as the last index, so a
// count of 2 fills slots 0, 1 and 2; of the company pair only the first is used.
std::array<double, 11> AverageBalances(const QString &Code, TAnalysisContext &Context)
{
    QStringList years;
    QStringList columns;
    for (int k = 0; k < TAnalysisContext::PeriodSlots; ++k) {
        years << Context.PeriodYears[size_t(k)];
        columns << Context.PeriodColumns[size_t(k)];
    }
    return AverageBalancePerPeriod(Context.CorpCodePair(), years, columns, Code, Context.ComparePeriodCount, Context);
}
