/*
 * Works out the text of a comparison cell from stored statements or an indicator's formula, and
 * finds the years for which companies have statements in common. A cell is first checked for
 * statements, then computed under a guard that notices missing figures, then formatted; a figure
 * that cannot be had ends as "N/A", while an indicator that does not fit the mode gives empty
 * text. TComparisonCells runs this path with stores of formulas and finished texts, which its
 * read-ahead methods fill in bulk beforehand. TCommonYears keeps counts per year, so ticking a
 * company does not require reading the others again.
 */
#include "comparison/comparison_values.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "indicators/indicator_values.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/sql_driver.h"
#include "shell/data_module.h"
#include "statements/statement_gaps.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// The two digits after "年" as a number ("03" → "3").
QString subPeriodNumber(const QString &Label)
{
    const qsizetype year = Label.indexOf(u'年');
    // Going through a number drops the leading zero, as the column names carry none. The digits
    // must stand directly after 年, since toInt gives 0 for anything else.
    return QString::number(Label.mid(year + 1, 2).toInt());
}

QString statementTableOfKind(const QString &Kind)
{
    return StatementTableOfTag(Kind);
}

double snapshotValue(const QString &Kind, const QString &Year, const QString &ComCode, const QString &Code,
                     const QString &Column, TAnalysisContext &Context)
{
    return GetItemValue(statementTableOfKind(Kind), Year, ComCode, Code, Column, Context);
}

} // namespace

// Everything is derived from the label: "2010年03月" gives the year 2010, the column fd_month3 and
// the kind 月. A label with none of the marks tested here counts as a whole year.
TComparisonPeriod ComparisonPeriodOf(const QString &Label)
{
    TComparisonPeriod p;
    p.Label = Label;
    p.Year = Label.trimmed().left(4);
    if (Label.contains(u'月')) {
        p.Column = QStringLiteral("fd_month") + subPeriodNumber(Label);
        p.Kind = QStringLiteral("月");
    } else if (Label.contains(QStringLiteral("季度"))) {
        p.Column = QStringLiteral("fd_quarter") + subPeriodNumber(Label);
        p.Kind = QStringLiteral("季");
    } else if (Label.contains(QStringLiteral("半年"))) {
        p.Column = Label.endsWith(QStringLiteral("上半年")) ? QStringLiteral("fd_demi1") : QStringLiteral("fd_demi2");
        p.Kind = QStringLiteral("年中");
    } else {
        p.Column = QStringLiteral("fd_year");
        p.Kind = QStringLiteral("年");
    }
    return p;
}

// What is left identifies the same part of different years: "2009年03月" and "2010年03月" both give
// "03月", and a plain "2010年" gives empty text.
QString SubPeriodOf(const QString &Label)
{
    const qsizetype year = Label.indexOf(u'年');
    return year < 0 ? QString() : Label.mid(year + 1);
}

// Picks the base among the chosen periods only: the latest earlier year with the same part of the
// year, or -1. With 2007, 2009 and 2010 chosen, 2010 is measured against 2009, 2009 against 2007,
// and 2007 has no base. The whole list is searched, so its order does not matter.
int GrowthBaseIndex(const QList<TComparisonPeriod> &Periods, int K)
{
    const QString sub = SubPeriodOf(Periods[K].Label);
    const int year = Periods[K].Year.toInt();
    int best = -1;
    for (int j = 0; j < Periods.size(); ++j) {
        const int y = Periods[j].Year.toInt();
        if (j == K || y >= year || SubPeriodOf(Periods[j].Label) != sub)
            continue;
        if (best < 0 || y > Periods[best].Year.toInt())
            best = j;
    }
    return best;
}

bool IsFormulaKind(const QString &Kind)
{
    return Kind == u"yunsuan" || Kind == u"ZiDingY";
}

int FormulaIndicatorCount(const QList<TComparisonIndicator> &Indicators)
{
    int n = 0;
    for (const TComparisonIndicator &i : Indicators)
        n += IsFormulaKind(i.Kind) ? 1 : 0;
    return n;
}

// The default pattern pads to 18 characters, hence the trimming: 1234.5 becomes "1234.50". The
// grid parses this text back into numbers, so the format also sets the precision of averages and
// levels.
QString ComparisonNumberText(long double Value, const TAnalysisContext &Context)
{
    const QString pattern = Context.NumberFormat.isEmpty() ? QStringLiteral("%18.2f") : Context.NumberFormat;
    return FormatDelphi(pattern, Value).trimmed();
}

// A table name cannot be bound as a parameter, so it is picked from two literals; any name but
// db_ZiDingY, in whatever case, means db_YunSuan. The first row found is used, and without a row
// the formula is empty.
QString FormulaOf(const QString &Code, const QString &Table)
{
    // The table is one of the two indicator tables, never pasted from elsewhere.
    const QString table = Table.compare(QStringLiteral("db_ZiDingY"), Qt::CaseInsensitive) == 0 ? QStringLiteral("db_ZiDingY")
                                                                                                 : QStringLiteral("db_YunSuan");
    const dataset::DataSet row = Tdm::OpenSQL(QStringLiteral("select fd_GongShi from ") + table + QStringLiteral(" where fd_code = ?"),
                                              {Code});
    return row.rowCount() > 0 ? row.asString(0, 0) : QString();
}

QString FenJie(const QString &Code, const QString &ComCode, const QString &Year, const QString &Table,
               const QString &Column, const QString &PeriodKind, const QString &UnitFlag, TAnalysisContext &Context)
{
    return FormulaCellText(FormulaOf(Code, Table), ComCode, Year, Column, PeriodKind, UnitFlag, Context);
}

QString FormulaCellText(const QString &Formula, const QString &ComCode, const QString &Year, const QString &Column,
                        const QString &PeriodKind, const QString &UnitFlag, TAnalysisContext &Context)
{
    // Average balances look back by the period kind of the period valued, not by the last one set.
    const QString savedKind = Context.PeriodKindWord;
    // Runs however the function is left, also when the evaluation throws, so one cell's period
    // kind does not leak into the next.
    const auto restore = qScopeGuard([&] { Context.PeriodKindWord = savedKind; });
    Context.PeriodKindWord = PeriodKind;
    const TFormulaResult r = EvaluateIndicatorFormulaResult(Formula, ComCode, Year, Column, PeriodKind, Context);
    // A quotient of a zero divisor is no figure, not 0: it would be averaged and ranked as one.
    if (r.Outcome != TFormulaOutcome::Value)
        return QStringLiteral("N/A");
    // With the flag "1" the result is shown as a percentage: 0.256 becomes 25.60 under the default
    // pattern.
    return ComparisonNumberText(UnitFlag == u"1" ? r.Value * 100 : r.Value, Context);
}

// Reads the formula and its flag from the database on each call. TComparisonCells::Text keeps them
// instead and calls FormulaCellText itself, so a change to how a formula cell is valued has to
// reach both ways.
QString per(const QString &Code, const QString &ComCode, const QString &Year, const QString &Kind,
            const QString &Column, const QString &PeriodKind, TAnalysisContext &Context)
{
    if (!IsFormulaKind(Kind))
        return {};
    const QString table = IndicatorTableOfTag(Kind);
    return FenJie(Code, ComCode, Year, table, Column, PeriodKind, IndicatorFlag(table, Code), Context);
}

// The item's own amount. A kind without a statement table gives empty text, not "N/A", as it does
// in pertri and change.
QString pertrip(const QString &Code, const QString &ComCode, const QString &Year, const QString &Kind,
                const QString &Column, TAnalysisContext &Context)
{
    if (statementTableOfKind(Kind).isEmpty())
        return {};
    return ComparisonNumberText(snapshotValue(Kind, Year, ComCode, Code, Column, Context), Context);
}

// The item as a percentage of a total from the same statement and period: 50 of a total of 200
// gives 25.00. Which codes make up the total depends on the kind and, for kinds other than lir and
// zich, on the first three digits of the item's code.
QString pertri(const QString &Code, const QString &ComCode, const QString &Year, const QString &Kind,
               const QString &Column, TAnalysisContext &Context)
{
    if (statementTableOfKind(Kind).isEmpty())
        return {};
    QStringList bases;
    if (Kind == u"lir") {
        bases = {QStringLiteral("401003")};
    } else if (Kind == u"zich") {
        bases = {QStringLiteral("100100")};
    } else {
        // The totals of three code groups are added up, whichever of the three the item is in:
        // 621105 is measured against 611100 + 621100 + 631100.
        const QString head = Code.left(3);
        if (head == u"611" || head == u"621" || head == u"631")
            bases = {QStringLiteral("611100"), QStringLiteral("621100"), QStringLiteral("631100")};
        else if (head == u"610" || head == u"620" || head == u"630")
            bases = {QStringLiteral("610100"), QStringLiteral("620100"), QStringLiteral("630100")};
        else
            bases = {QStringLiteral("612100"), QStringLiteral("622100"), QStringLiteral("632100")};
    }
    long double base = 0;
    for (const QString &b : bases)
        base += snapshotValue(Kind, Year, ComCode, b, Column, Context);
    // Without a total there is no share; dividing would give infinity or no number.
    if (base == 0)
        return QStringLiteral("N/A");
    const long double item = snapshotValue(Kind, Year, ComCode, Code, Column, Context);
    return ComparisonNumberText(item / base * 100, Context);
}

// Both years are read from the same column, so the caller must pair periods with the same part of
// the year, as GrowthBaseIndex does. 200 before and 250 now give 25.00; a prior value of 0 gives
// "N/A".
QString change(const QString &Code, const QString &ComCode, const QString &CurrentYear, const QString &PriorYear,
               const QString &Kind, const QString &Column, TAnalysisContext &Context)
{
    if (statementTableOfKind(Kind).isEmpty())
        return {};
    const long double prior = snapshotValue(Kind, PriorYear, ComCode, Code, Column, Context);
    const long double current = snapshotValue(Kind, CurrentYear, ComCode, Code, Column, Context);
    if (prior == 0)
        return QStringLiteral("N/A");
    return ComparisonNumberText((current - prior) / prior * 100, Context);
}

namespace {

// The table of a formula indicator's formula and unit flag.
QString formulaTable(const QString &Kind)
{
    return IndicatorTableOfTag(Kind).compare(QStringLiteral("db_ZiDingY"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("db_ZiDingY")
               : QStringLiteral("db_YunSuan");
}

// The statements looked at for a formula indicator. ReadAhead asks for the same three tables that
// CellHasStatements goes through, so a table added here is covered by both.
const QStringList &presenceTables()
{
    static const QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    return tables;
}

} // namespace

// Known lets several objects share what has been read about gaps; without it a fresh store is
// made, so m_gaps can be used without a null test.
TStatementPresence::TStatementPresence(std::shared_ptr<statements::TPeriodGaps> Known)
    : m_gaps(Known ? std::move(Known) : std::make_shared<statements::TPeriodGaps>())
{
}

void TStatementPresence::ReadAhead(const QStringList &Companies, const QList<TComparisonPeriod> &Periods,
                                   const TAnalysisContext &Context)
{
    QList<std::pair<QString, QString>> periods;
    for (const TComparisonPeriod &p : Periods) {
        periods << std::pair{p.Year, p.Column};
        // An average balance reads the balance sheet that opens the period too: the period before,
        // or where that is a year's end, the year end it is kept in.
        const Str_DateAndField prior = PriorPeriod(p.Kind, p.Year, p.Column, Context);
        // Where no earlier period exists, or its field is no period column, there is nothing more
        // to read for this one.
        if (prior.Date.isEmpty() || !IsPeriodColumn(prior.Field))
            continue;
        if (!YearEndBalanceColumns().contains(prior.Field))
            periods << std::pair{prior.Date, prior.Field};
        else
            for (const QString &column : YearEndBalanceColumns())
                periods << std::pair{prior.Date, column};
    }
    // One call covers all companies, tables and periods; Has and the guards then ask the same
    // store.
    m_gaps->ReadAhead(presenceTables(), Companies, periods);
}

bool TStatementPresence::Has(const QString &Table, const QString &ComCode, const QString &Year, const QString &Column)
{
    return m_gaps->HasFigures(Table, ComCode, Year, Column);
}

TStatementGapGuard::Finder TStatementPresence::GapFinder()
{
    return m_gaps->Finder();
}

namespace {

// A cell read through a total its statement lacks (an import left it without a figure), or through
// an item whose row holds none, has none either: N/A, never the figure read as 0.
QString guardedText(const std::function<QString()> &Value, TStatementPresence &Presence)
{
    QString text;
    // The value has to be computed inside the guard, because gaps come to light through the reads
    // it makes. Once a gap is reported the text is dropped, whatever it came to.
    const std::optional<TStatementGap> gap = ReadGuarded([&] { text = Value(); }, Presence.GapFinder());
    return gap ? QStringLiteral("N/A") : text;
}

// Chooses the computation by mode. Empty text and "N/A" mean different things here: empty is for
// an indicator the mode does not apply to, "N/A" for a figure that cannot be formed.
QString cellValueText(const TComparisonIndicator &Indicator, const QString &ComCode,
                      const QList<TComparisonPeriod> &Periods, int K, TComparisonMode Mode, TAnalysisContext &Context)
{
    const TComparisonPeriod &p = Periods[K];
    switch (Mode) {
    case TComparisonMode::Plain:
        if (IsFormulaKind(Indicator.Kind))
            return per(Indicator.Code, ComCode, p.Year, Indicator.Kind, p.Column, p.Kind, Context);
        return pertrip(Indicator.Code, ComCode, p.Year, Indicator.Kind, p.Column, Context);
    case TComparisonMode::Percent:
        return pertri(Indicator.Code, ComCode, p.Year, Indicator.Kind, p.Column, Context);
    case TComparisonMode::Growth: {
        // Tested before the base period is looked for, so a kind without a statement stays empty
        // even in the first year, where others show "N/A".
        if (statementTableOfKind(Indicator.Kind).isEmpty())
            return {};
        const int base = GrowthBaseIndex(Periods, K);
        if (base < 0)
            return QStringLiteral("N/A");
        return change(Indicator.Code, ComCode, p.Year, Periods[base].Year, Indicator.Kind, p.Column, Context);
    }
    }
    return {};
}

} // namespace

// A coarse test before any value is read. A statement item needs its own statement; a formula may
// draw on several, so any one of the three is enough and finer gaps are left to the guard. A kind
// without a table passes, so that the value function can answer with empty text.
bool CellHasStatements(const TComparisonIndicator &Indicator, const QString &ComCode, const TComparisonPeriod &P,
                       TStatementPresence &Presence)
{
    if (!IsFormulaKind(Indicator.Kind)) {
        const QString table = statementTableOfKind(Indicator.Kind);
        return table.isEmpty() || Presence.Has(table, ComCode, P.Year, P.Column);
    }
    for (const QString &table : presenceTables())
        if (Presence.Has(table, ComCode, P.Year, P.Column))
            return true;
    return false;
}

// A single formula indicator makes the whole comparison Plain, and PercentChosen is then ignored.
TComparisonMode ComparisonModeOf(const QList<TComparisonIndicator> &Indicators, bool PercentChosen)
{
    if (FormulaIndicatorCount(Indicators) > 0)
        return TComparisonMode::Plain;
    return PercentChosen ? TComparisonMode::Percent : TComparisonMode::Growth;
}

QString ComparisonCellText(const TComparisonIndicator &Indicator, const QString &ComCode,
                           const QList<TComparisonPeriod> &Periods, int K, TComparisonMode Mode,
                           TAnalysisContext &Context, TStatementPresence *Presence)
{
    const TComparisonPeriod &p = Periods[K];
    // False only for a share or growth of a kind without a statement table. Such a cell must come
    // out empty, so it skips the test for statements, which could turn it into "N/A".
    const bool valued = Mode == TComparisonMode::Plain || !statementTableOfKind(Indicator.Kind).isEmpty();
    TStatementPresence own;
    TStatementPresence &presence = Presence ? *Presence : own;
    // For growth this looks at the current period alone; figures missing in the base year are left
    // to the guard.
    if (valued && !CellHasStatements(Indicator, ComCode, p, presence))
        return QStringLiteral("N/A");
    return guardedText([&]() -> QString { return cellValueText(Indicator, ComCode, Periods, K, Mode, Context); }, presence);
}

TComparisonCells::TComparisonCells(const QList<TComparisonPeriod> &Periods, TAnalysisContext &Context,
                                   std::shared_ptr<statements::TPeriodGaps> Known)
    : m_periods(Periods), m_context(Context), m_presence(std::move(Known))
{
}

// Returns the stored text when this object has computed the cell before. The grid and the charts
// can share one object, so a cell they both need is worked out once.
QString TComparisonCells::Text(const TComparisonIndicator &Indicator, const QString &ComCode,
                               const QList<TComparisonPeriod> &Periods, int K, TComparisonMode Mode)
{
    // K is part of the key below and means a place in m_periods, so another list of periods must
    // bypass the store or it would receive another period's text. The pointer test is a quick way
    // out for lists sharing their data; otherwise the labels decide, since ComparisonPeriodOf
    // derives the rest from them.
    const bool samePeriods =
        Periods.constData() == m_periods.constData()
        || std::equal(Periods.cbegin(), Periods.cend(), m_periods.cbegin(), m_periods.cend(),
                      [](const TComparisonPeriod &a, const TComparisonPeriod &b) { return a.Label == b.Label; });
    if (!samePeriods)
        return ComparisonCellText(Indicator, ComCode, Periods, K, Mode, m_context, &m_presence);
    // The separator keeps the parts apart: without it the codes 1 and 12 would give the same key
    // as 11 and 2. The mode belongs in the key because the same item has a different text as an
    // amount, a share or a growth rate.
    const QString key = Indicator.Kind + u'\x1f' + Indicator.Code + u'\x1f' + ComCode + u'\x1f' + QString::number(K)
                        + u'\x1f' + QString::number(int(Mode));
    const auto found = m_texts.constFind(key);
    if (found != m_texts.cend())
        return *found;
    QString text;
    if (Mode == TComparisonMode::Plain && IsFormulaKind(Indicator.Kind)) {
        // The formula and its unit are read once for all companies, as per would read them for each.
        const QString indicator = Indicator.Kind + u'\x1f' + Indicator.Code;
        auto formula = m_formulas.constFind(indicator);
        if (formula == m_formulas.cend()) {
            // The formula and its flag in one statement, as FormulaOf and IndicatorFlag read them.
            const QString table = formulaTable(Indicator.Kind);
            const dataset::DataSet row = Tdm::OpenSQL(
                QStringLiteral("select fd_GongShi, fd_flag from ") + table + QStringLiteral(" where fd_code = ?"), {Indicator.Code});
            // A code without a row is stored too, as an empty pair, so it is not asked for again
            // with every company.
            formula = m_formulas.insert(indicator, row.rowCount() > 0 ? std::pair{row.asString(0, 0), row.asString(0, 1)}
                                                                      : std::pair<QString, QString>{});
        }
        const TComparisonPeriod &p = Periods[K];
        // The iterator formula is used inside the guarded call, so nothing on that path may change
        // m_formulas before the text is there.
        text = CellHasStatements(Indicator, ComCode, p, m_presence)
                   ? guardedText([&] { return FormulaCellText(formula->first, ComCode, p.Year, p.Column, p.Kind,
                                                              formula->second, m_context); },
                                 m_presence)
                   : QStringLiteral("N/A");
    } else {
        text = ComparisonCellText(Indicator, ComCode, Periods, K, Mode, m_context, &m_presence);
    }
    // "N/A" and empty texts are kept as well. Figures changed in the database afterwards are not
    // seen by this object; a refresh needs a new one.
    m_texts.insert(key, text);
    return text;
}

void TComparisonCells::ReadAhead(const QStringList &Companies)
{
    m_presence.ReadAhead(Companies, m_periods, m_context);
}

// Fills m_formulas with one statement per table instead of one per indicator. It changes the
// number of reads and not the result, as Text still fetches whatever is not held here.
void TComparisonCells::ReadFormulasAhead(const QList<TComparisonIndicator> &Indicators)
{
    QHash<QString, QStringList> codes; // by table
    for (const TComparisonIndicator &i : Indicators)
        if (IsFormulaKind(i.Kind) && !m_formulas.contains(i.Kind + u'\x1f' + i.Code))
            codes[formulaTable(i.Kind)] << i.Code;
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        // Done before the parameters and the marks are built from the list, so that their numbers
        // agree and no code is bound twice.
        it->removeDuplicates();
        QVariantList params;
        for (const QString &code : std::as_const(*it))
            params << code;
        QStringList marks;
        marks.fill(QStringLiteral("?"), it->size());
        const dataset::DataSet rows =
            Tdm::OpenSQL(QStringLiteral("select fd_code, fd_GongShi, fd_flag from %1 where fd_code in (%2)").arg(it.key(), marks.join(u',')),
                         params);
        QHash<QString, int> found;
        // The right side is evaluated before the left, so contains is asked before the index
        // operator adds the key. A code's first row stores its number, and a second or later one
        // turns it into -1 for good.
        for (int r = 0; r < rows.rowCount(); ++r)
            found[rows.asString(r, 0)] = found.contains(rows.asString(r, 0)) ? -1 : r;
        // A code of several rows, or of none, is read alone as Text reads it.
        for (const TComparisonIndicator &i : Indicators)
            if (IsFormulaKind(i.Kind) && formulaTable(i.Kind) == it.key())
                if (const int r = found.value(i.Code, -1); r >= 0)
                    m_formulas.insert(i.Kind + u'\x1f' + i.Code, std::pair{rows.asString(r, 1), rows.asString(r, 2)});
    }
}

// Just the formulas already held are returned, so this has to follow ReadFormulasAhead; an
// indicator left for Text to read is passed over.
QStringList TComparisonCells::FormulasRead(const QList<TComparisonIndicator> &Indicators) const
{
    QStringList formulas;
    for (const TComparisonIndicator &i : Indicators)
        if (const auto found = m_formulas.constFind(i.Kind + u'\x1f' + i.Code); found != m_formulas.cend())
            formulas << found->first;
    formulas.removeDuplicates();
    return formulas;
}

QStringList CommonStatementYears(const QStringList &Codes)
{
    // The statement compares the number of companies per year with the number of codes, so a code
    // listed twice would make that number unreachable and no year would be found.
    QStringList codes = Codes;
    codes.removeDuplicates();
    if (codes.isEmpty())
        return {};
    // The companies go in as one list value: a clause per company made the statement grow with
    // them until the engine refused it.
    const QString companies = QStringLiteral("fd_comcode in (")
                              + appserver::AppServer::database().driver().textListRows() + u')';
    const QString list = appserver::SqlDriver::textListParameter(codes);
    // The intersection leaves one row per company and year present in both tables, and a year is
    // common when it has as many rows as there are companies. If A has 2008 and 2009 and B has
    // 2009 and 2010, only 2009 counts two. The company clause appears twice, which is why the list
    // is bound twice.
    const dataset::DataSet d = Tdm::OpenSQL(
        QStringLiteral("select fd_date from (select fd_comcode, fd_date from db_lir where %1 and fd_date is not null "
                       "intersect select fd_comcode, fd_date from db_zich where %1 and fd_date is not null) common "
                       "group by fd_date having count(*) = ? order by fd_date desc")
            .arg(companies),
        {list, list, int(codes.size())});
    QStringList years;
    for (int r = 0; r < d.rowCount(); ++r)
        years << d.asString(r, 0).trimmed();
    return years;
}

// Brings the members in line with the ticked companies: those no longer wanted leave, new ones
// join, and those staying keep their years without another read.
void TCommonYears::SetCompanies(const QStringList &Codes)
{
    QHash<QString, int> wanted; // a code listed twice leaves after two Leave calls
    for (const QString &code : Codes)
        ++wanted[code];
    // Collected first, because Leave erases from m_members and must not do so while it is being
    // walked.
    QStringList gone;
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
        if (!wanted.contains(it.key()))
            gone << it.key();
    for (const QString &code : std::as_const(gone)) {
        // However often the company was joined, a count of 1 makes the single Leave below remove
        // it.
        m_members[code].Joined = 1;
        Leave(code);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        Join(it.key());
        // Join has raised the count by one, for members already present as well; the exact number
        // of listings replaces it.
        m_members[it.key()].Joined = it.value();
    }
}

// Fetches the years of many companies in one statement for the Join calls to come. A company
// without common years gets no entry here, so Join asks for it separately.
void TCommonYears::ReadAhead(const QStringList &Codes)
{
    if (Codes.isEmpty())
        return;
    const QString companies = QStringLiteral("fd_comcode in (")
                              + appserver::AppServer::database().driver().textListRows() + u')';
    const QString list = appserver::SqlDriver::textListParameter(Codes);
    const dataset::DataSet d = Tdm::OpenSQL(
        QStringLiteral("select fd_comcode, fd_date from db_lir where %1 and fd_date is not null intersect "
                       "select fd_comcode, fd_date from db_zich where %1 and fd_date is not null order by 1, 2 desc")
            .arg(companies),
        {list, list});
    for (int r = 0; r < d.rowCount(); ++r)
        m_readAhead[d.asString(r, 0)] << d.asString(r, 1).trimmed();
}

void TCommonYears::Join(const QString &Code)
{
    Member &m = m_members[Code];
    // Only the first join reads years and counts them. A repeated one merely raises Joined, so a
    // company listed twice still counts once per year.
    if (m.Joined++ > 0)
        return;
    // Read ahead once; a company that joins again later is read anew.
    const auto ahead = m_readAhead.constFind(Code);
    if (ahead != m_readAhead.cend()) {
        m.Years = *ahead;
        m_readAhead.erase(ahead);
    } else {
        m.Years = CommonStatementYears({Code});
    }
    // The same year twice would count this company twice in m_holders, and the equality test in
    // Years would then fail or match wrongly.
    m.Years.removeDuplicates();
    for (const QString &year : std::as_const(m.Years))
        ++m_holders[year];
}

void TCommonYears::Leave(const QString &Code)
{
    const auto it = m_members.find(Code);
    // An unknown code is ignored, and a company joined more than once stays until its last Leave.
    if (it == m_members.end() || --it->Joined > 0)
        return;
    // Years that no company holds are removed instead of staying at 0: once the last member has
    // gone, a count of 0 would equal the number of members and Years would list them all.
    for (const QString &year : std::as_const(it->Years))
        if (--m_holders[year] == 0)
            m_holders.remove(year);
    m_members.erase(it);
}

QStringList TCommonYears::Years() const
{
    QStringList years;
    // A year is common when as many companies hold it as there are members. With three members, a
    // year counted 3 is listed and one counted 2 is not.
    for (auto it = m_holders.cbegin(); it != m_holders.cend(); ++it)
        if (it.value() == m_members.size())
            years << it.key();
    // Newest first, the order CommonStatementYears gives; comparing as text is enough for years of
    // four digits.
    std::sort(years.begin(), years.end(), std::greater<QString>());
    return years;
}

// All captions of one year come before the next year, and this order becomes that of the periods.
// Two years and three captions give six labels; if either list is empty there are none.
QStringList ComparisonPeriodLabels(const QStringList &TickedYears, const QStringList &TickedCaptions)
{
    QStringList labels;
    for (const QString &year : TickedYears)
        for (const QString &caption : TickedCaptions)
            labels << year + caption;
    return labels;
}
