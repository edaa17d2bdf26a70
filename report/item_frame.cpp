/*
 * Supplies the reads and the text assembly that the analysis items share. Several helpers take a
 * period index and a TAnalysisContext and turn them into the table, year, column and company of a
 * read. JoinItemTexts runs a list of item texts into one paragraph; three thread-local variables
 * carry lead-ins, openings and left-out lines between it, its items and nested calls. Figures the
 * database does not hold travel as statement gaps, which decide whether a text is stated, left out
 * or replaced by a line on what is missing.
 */
#include "report/item_frame.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "output/report_output.h"
#include "report/missing_figures.h"
#include "report/report_run.h"
#include "statements/statement_gaps.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

NarrativeSettings ItemNarrativeSettings(const TAnalysisContext &Context)
{
    NarrativeSettings s;
    s.numbers = Context.Numbers();
    s.problemDiagnosisMode = reportOutput().ProblemDiagnosisMode;
    s.periodLabels = ItemPeriodLabels(Context);
    // An empty kind, or a month count of 0 or less, leaves the default of NarrativeSettings in
    // place.
    if (!Context.PeriodKindWord.isEmpty())
        s.periodKindWord = Context.PeriodKindWord;
    if (Context.PeriodMonths > 0)
        s.periodMonths = Context.PeriodMonths;
    s.cumulativeMode = Context.CumulativeMode;
    s.curCorpName = Context.CurCorpName;
    return s;
}

QStringList ItemPeriodLabels(const TAnalysisContext &Context)
{
    return QStringList(Context.PeriodLabels.begin(), Context.PeriodLabels.end());
}

double InterestValue(int K, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    const double interest = PeriodValue(table, K, QStringLiteral("450000"), Context);
    // A tiny rounding remainder counts as zero: an interest of 0 gives -1e-10 < 1e-10 and falls
    // back to 414593, while 5000 is kept. The second item is read only in the fallback, so a gap
    // in it cannot disturb a period with interest of its own.
    if (interest - 1e-10 < 1e-10)
        return PeriodValue(table, K, QStringLiteral("414593"), Context);
    return interest;
}

std::array<double, 4> Thresholds(const QString &ParamCode, const TAnalysisContext &Context)
{
    const TParamValues values = GetCorpThresholds(ParamCode, Context.CurCorpCode);
    return {values[0], values[1], values[2], values[3]};
}

TParam ThresholdParam(const QString &ParamCode, const TAnalysisContext &Context, int Count)
{
    const std::array<double, 4> values = Thresholds(ParamCode, Context);
    TParam out;
    for (int i = 0; i < Count && i < 4; ++i)
        out << values[size_t(i)];
    return out;
}

double CorpParamValue(const QString &ParamCode, const TAnalysisContext &Context)
{
    return double(GetCorpParam(ParamCode, Context.CurCorpCode));
}

double PatternSum(const QString &Table, int K, const QStringList &Patterns, int Count, const TAnalysisContext &Context)
{
    const size_t k = size_t(K);
    const QString &year = Context.PeriodYears.at(k);
    const QString &column = Context.PeriodColumns.at(k);
    return SumItemValues(Table, year, Context.CurCorpCode, column, Patterns, Count);
}

bool ConclusionReportChosen()
{
    const TReportRun *run = activeReportRun();
    return run && run->Kind == TReportKind::Conclusion;
}

QStringList Subjects(const TAnalysisContext &Context)
{
    return {Context.CurCorpName, Context.CompareCorpName};
}

void SetExhibitItemCodes(const QStringList &Codes, TExhibitBuffer &Buffer)
{
    Buffer.ExhibitItemCount = int(Codes.size());
    Buffer.ExhibitItemCodes = Codes;
}

// Patterns must hold at least one entry, since Count is clamped between 1 and its size. Only items
// with a row in both periods can be ranked. The order follows the prior value and not the change:
// priors 200 and 50 with currents 210 and 90 come out, when Descending, as +10 and then +40.
Str_ItemNameAndValue RankPeriodItemChanges(const QString &Table, const QString &Company, const Str_DateAndField &Current,
                                           const Str_DateAndField &Prior, const QStringList &Patterns, int Count,
                                           bool Descending)
{
    // The scratch tables hold the figures as numbers: the family is read of both periods here, so
    // that a sentence over the ranking states no item whose own line holds no number, as 0 or as a
    // change, nor a sum over one.
    const QStringList family = Patterns.mid(0, std::clamp(Count, 1, int(Patterns.size())));
    // Done ahead of the transaction, so a gap thrown here leaves the scratch tables untouched.
    for (const Str_DateAndField &period : {Current, Prior}) {
        GuardStatementRead(Table, Company, period.Date, period.Field);
        if (TStatementGapGuard *guard = TStatementGapGuard::Active())
            guard->ReadingFamily(Table, Company, period.Date, period.Field, family);
    }
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    const QString clear = QStringLiteral("delete from db_public; delete from db_public_two");
    db.execute(clear);
    CopyPeriodRows(QStringLiteral("db_public"), Table, Current.Field, Current.Date, Company, Patterns, Count);
    CopyPeriodRows(QStringLiteral("db_public_two"), Table, Prior.Field, Prior.Date, Company, Patterns, Count);
    // Read with aliases: a year-end comparison names the same column twice.
    const QString current = CheckedPeriodColumn(Current.Field);
    const QString prior = CheckedPeriodColumn(Prior.Field);
    const QString order = QStringLiteral("db_public_two.") + prior;
    // Column names stand in the SQL text because a bound parameter cannot replace them. The case
    // expression fixes the place of null priors: with 50, null and 200, Descending gives 200, 50,
    // null, and ascending gives null, 50, 200.
    const dataset::DataSet rows = db.query(
        QStringLiteral("select db_public.fd_name, db_public.fd_code, db_public.%1 as cur_value, "
                       "db_public_two.%2 as prior_value from db_public, db_public_two "
                       "where db_public.fd_code = db_public_two.fd_code order by %3")
            .arg(current, prior,
                 Descending ? QStringLiteral("case when %1 is null then 1 else 0 end, %1 desc").arg(order)
                            : QStringLiteral("case when %1 is null then 0 else 1 end, %1").arg(order)));
    Str_ItemNameAndValue ranking;
    // The cut comes after the sort: of 35 rows, the five at the end of the chosen order are
    // dropped.
    ranking.Count = std::min(rows.rowCount(), 30);
    for (int i = 0; i < ranking.Count; ++i) {
        ranking.Names[size_t(i)] = CleanListItemName(rows.asString(i, 0));
        ranking.Codes[size_t(i)] = rows.asString(i, 1);
        ranking.Values[size_t(i)] = rows.value(i, 2).toDouble() - rows.value(i, 3).toDouble();
    }
    db.execute(clear);
    tx.commit();
    return ranking;
}

double BalanceValue(int K, const char *Code, TAnalysisContext &Context, const QString &Company)
{
    return PeriodValue(Balance, K, QString::fromLatin1(Code), Context, Company);
}

std::array<double, 11> AverageBalancesTo(int Last, const QString &Code, TAnalysisContext &Context)
{
    QStringList years, columns;
    for (int k = 0; k < TAnalysisContext::PeriodSlots; ++k) {
        years << Context.PeriodYears[size_t(k)];
        columns << Context.PeriodColumns[size_t(k)];
    }
    // All slots are passed, and this limit tells how far to go: with ComparePeriodCount 4, a Last
    // of 1 gives 1 and a Last of 6 gives 4.
    return AverageBalancePerPeriod(Context.CorpCodePair(), years, columns, Code,
                                   std::min(Last, Context.ComparePeriodCount), Context);
}

namespace {

// TItemText returns nothing, so an item tells JoinItemTexts through these flags that its text is a
// lead-in or an opening. t_outerLines points at the missing-lines list of the enclosing
// JoinItemTexts on this thread and is null outside one.
thread_local bool t_leadIn = false;
thread_local bool t_opening = false;
thread_local QStringList *t_outerLines = nullptr;

} // namespace

TItemText LeadInText(const QString &Text)
{
    return [Text](QString &Out, TAnalysisContext &) {
        Out = Text;
        t_leadIn = true;
    };
}

TItemText OpeningText(const QString &Text)
{
    return [Text](QString &Out, TAnalysisContext &) {
        Out = Text;
        t_opening = true;
    };
}

// Example, in an outermost call without Lines: with a lead-in, a text A that meets a gap and a
// text B that is stated, the lead-in falls with A and the result is B followed by A's
// missing-figures line. If B met a gap too, A's gap would be thrown. A lead-in or opening with no
// stated text after it is dropped.
QString JoinItemTexts(const QList<TItemText> &Items, TAnalysisContext &Context, QStringList *Lines)
{
    // A text that reads a figure the database does not hold is left out, and what is missing is
    // said after the others; only when every text is left out does the gap go to the part. A
    // lead-in stands only before a text that is stated.
    QString joined;
    QStringList missing;
    std::optional<TStatementGap> first;
    bool stated = false;
    QString leadIn, opening;
    // The lines of a text made of texts of its own go after the outer texts, said once.
    QStringList *const outer = std::exchange(t_outerLines, &missing);
    // Restores the pointer on the throw below as well; otherwise it would go on pointing at this
    // call's destroyed list.
    const auto restore = qScopeGuard([outer] { t_outerLines = outer; });
    for (const TItemText &item : Items) {
        QString text;
        // Cleared before each call because an item may raise a flag through a nested text and then
        // be left out by a gap.
        t_leadIn = false;
        t_opening = false;
        if (const std::optional<TStatementGap> gap = ReadSentenceLeavingOutGaps([&] { item(text, Context); })) {
            if (!first)
                first = gap;
            if (const QString line = MissingFiguresLine(*gap); !missing.contains(line))
                missing << line;
            leadIn.clear();
            continue;
        }
        if (std::exchange(t_leadIn, false)) {
            leadIn += text;
            continue;
        }
        if (std::exchange(t_opening, false)) {
            opening += text;
            continue;
        }
        // An empty text counts as stated: it prevents the throw and uses up the lead-in, but
        // leaves the opening for a text with content.
        stated = true;
        if (!text.isEmpty()) {
            joined += opening + leadIn;
            opening.clear();
        }
        leadIn.clear();
        joined += text;
    }
    if (first && !stated)
        throw *first;
    QStringList *const to = Lines ? Lines : outer;
    for (const QString &line : std::as_const(missing)) {
        if (to && !to->contains(line))
            *to << line;
        else if (!to)
            joined += line;
    }
    return joined;
}

namespace {


} // namespace

// The codes and names of the rows of a family of Table in the period of Company.
dataset::DataSet familyRows(const QString &Table, const QString &Company, const Str_DateAndField &Period,
                            const QStringList &Patterns)
{
    // One placeholder is added per pattern, in step with params, whose first two entries fill
    // fd_date and fd_comcode. Patterns must not be empty, or the parentheses of the condition
    // would hold nothing.
    QStringList conditions;
    QVariantList params{Period.Date, Company};
    for (const QString &p : Patterns) {
        conditions << QStringLiteral("fd_code like ?");
        params << p;
    }
    const QString table = CheckedStatementTable(Table);
    return ReadOncePerRun(QStringLiteral("select fd_code, fd_name from %1 where fd_date = ? and fd_comcode = ? and (")
                                  .arg(table)
                              + conditions.join(QStringLiteral(" or ")) + u')' + OneRowPerItem(table),
                          params);
}

QHash<QString, QString> FamilyRowNames(const QString &Table, const QString &Company, const Str_DateAndField &Period,
                                       const QStringList &Patterns)
{
    const dataset::DataSet rows = familyRows(Table, Company, Period, Patterns);
    QHash<QString, QString> names;
    // Codes are trimmed so that a lookup with a plain code finds them; of two rows with the same
    // code the later name stays.
    for (int r = 0; r < rows.rowCount(); ++r)
        names.insert(rows.asString(r, 0).trimmed(), rows.asString(r, 1));
    return names;
}

QList<std::pair<QString, QString>> FamilyItemsLacking(const QString &Table, const QString &Company,
                                                      const Str_DateAndField &Period, const QStringList &Patterns)
{
    const QString table = CheckedStatementTable(Table);
    TStatementGapGuard *guard = TStatementGapGuard::Active();
    const std::optional<TStatementGap> lacks = guard ? guard->Lacks(table, Company, Period.Date, Period.Field)
                                                     : statements::StatementGapFinder(true)(table, Company, Period.Date, Period.Field);
    if (!lacks || lacks->Empty())
        return {};
    const QHash<QString, QString> rowNames = FamilyRowNames(table, Company, Period, Patterns);
    QList<std::pair<QString, QString>> out;
    const auto add = [&](const QStringList &Codes, const QStringList &Names) {
        // A code is taken once, so the order of the four calls below decides its place and name
        // when several lists hold it.
        for (qsizetype i = 0; i < Codes.size(); ++i) {
            const QString &code = Codes[i];
            // An item without a row the company reports in no year is none of its items to rank.
            if (!statements::CodeInFamily(code, Patterns) || (!rowNames.contains(code) && !statements::ReportsItem(table, Company, code))
                || std::any_of(out.cbegin(), out.cend(), [&code](const auto &item) { return item.first == code; }))
                continue;
            // The name comes from the row, else from the gap's own list, else the code stands in
            // for it, as it does for blank codes without a named row.
            out << std::pair{code, CleanListItemName(rowNames.value(code, Names.value(i, code)))};
        }
    };
    // A total never stored over items all given leaves none of them out: it is no item of its own.
    add(lacks->TotalCodes, lacks->Totals);
    add(lacks->AbsentCodes, lacks->Absent);
    add(lacks->SentenceBlankCodes, lacks->SentenceBlanks);
    add(lacks->BlankCodes, {});
    return out;
}

TItemText ItemReadText(const QString &Table, const QString &Company, const Str_DateAndField &Period, const QString &Code)
{
    // Leaves the text empty, so when the read passes, JoinItemTexts counts it as stated and adds
    // nothing.
    return [=](QString &, TAnalysisContext &) { GuardStatementRead(Table, Company, Period.Date, Period.Field, Code); };
}

std::optional<double> StoredFigure(const std::function<double()> &Read)
{
    TStatementGapGuard *active = TStatementGapGuard::Active();
    if (!active)
        return Read();
    // Gaps that Read meets are counted by this nested guard while it lives; a value obtained over
    // a gap is then discarded rather than returned as a figure.
    const TStatementGapGuard record(*active, TStatementGapGuard::Mode::Record);
    const double value = Read();
    if (record.GapsMet() > 0)
        return std::nullopt;
    return value;
}

double CashFlowItem(TAnalysisContext &Context, int K, const char *Code)
{
    return PeriodValue(CashFlowTable(Context), K, QString::fromLatin1(Code), Context);
}
