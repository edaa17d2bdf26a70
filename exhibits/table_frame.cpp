/*
 * Turns statement figures into text-only report tables and hands them to a writer. Figures are
 * read period by period; one the database lacks becomes NaN, runs through sums, shares and rates
 * by ordinary arithmetic, and turns into N/A when its cell is formatted. The writing step
 * recognises gaps by that text, so the cell formatters and the write functions must agree on it.
 * The gaps themselves collect in a thread-local list, which the code that writes a table counts
 * beforehand and empties afterwards.
 */
#include "exhibits/table_frame.h"

#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/report_writer.h"
#include "output/word_writer.h"
#include "shell/data_module.h"
#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "analysis/number_format.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr int kFieldSize = 200;

// At least 1 even when no comparison period is set, so a table shows two periods or more, and at
// most the last slot of the period arrays.
int comparePeriods(const TAnalysisContext &Context)
{
    return std::clamp(Context.ComparePeriodCount, 1, TAnalysisContext::PeriodSlots - 1);
}

dataset::DataSet textTable(const QStringList &FieldNames)
{
    dataset::DataSet data;
    for (const QString &name : FieldNames)
        data.addField(name, dataset::FieldType::String, kFieldSize);
    return data;
}

void appendTexts(dataset::DataSet &Data, const QStringList &Cells)
{
    QVariantList row;
    for (const QString &cell : Cells)
        row << cell.trimmed();
    Data.appendRow(row);
}

QStringList labelHeaders(int LastPeriod, const TAnalysisContext &Context)
{
    QStringList headers{QStringLiteral("项目名称")};
    for (int p = 0; p <= LastPeriod; ++p)
        headers << Context.PeriodLabels[size_t(p)];
    return headers;
}

} // namespace

bool TableSwitchedOn(int Code, const TAnalysisContext &Context)
{
    return Code >= 0 && Code < int(Context.TableEnabled.size()) && Context.TableEnabled[size_t(Code)] == u"A";
}

// Growth tables may read past what they show: with 5 comparison periods they read 6 and show 3,
// the fourth being the base of the third one's rate. Structure tables compare shown periods only.
int PeriodsRead(TExhibitTableKind Kind, const TAnalysisContext &Context)
{
    if (Kind == TExhibitTableKind::Structure)
        return PeriodsShown(Context);
    return comparePeriods(Context) + 1;
}

int PeriodsShown(const TAnalysisContext &Context)
{
    return std::min(comparePeriods(Context), 2) + 1;
}

namespace {

// A depth rather than a flag, so TMissingFiguresAsNA objects can nest and the rule ends with the
// outermost one.
thread_local int t_missingAsNA = 0;
thread_local QList<TStatementGap> t_missingGaps;

} // namespace

TMissingFiguresAsNA::TMissingFiguresAsNA()
{
    ++t_missingAsNA;
}

TMissingFiguresAsNA::~TMissingFiguresAsNA()
{
    --t_missingAsNA;
}

namespace {

// A gap of items whose own lines hold no number, the statement's totals all there.
bool blankItemsOnly(const std::optional<TStatementGap> &Gap)
{
    return Gap && !Gap->Empty() && Gap->Totals.isEmpty();
}

} // namespace

// Runs Read directly unless the N/A rule is on and the active guard is in Throw mode. Otherwise a
// Record guard covers this one read, and a recorded gap discards the value that came back.
double ReadTableFigure(const std::function<double()> &Read)
{
    TStatementGapGuard *active = TStatementGapGuard::Active();
    if (t_missingAsNA == 0 || !active || active->How() != TStatementGapGuard::Mode::Throw)
        return Read();
    std::optional<TStatementGap> met;
    double value = 0;
    {
        // The report's own question, kept to this read: a gap met here is this cell's alone. An
        // item whose own line holds no number is no figure of a cell either, in any period.
        const TStatementGapGuard record(*active, TStatementGapGuard::Mode::Record);
        const TSentenceReads items;
        value = Read();
        if (record.GapsMet() == 0)
            return value;
        // Copied out while the recording guard still exists. A first gap of blank items alone
        // gives way to the last gap met.
        met = blankItemsOnly(record.FirstGap()) ? record.LastGap() : record.FirstGap();
    }
    t_missingGaps << *met;
    return std::numeric_limits<double>::quiet_NaN();
}

double ReadCellFigure(const std::function<double()> &Read, const TStatementGapGuard::Finder &Find)
{
    // Taken before the recording guard is made, as the question is whether the caller's guard is
    // in Throw mode. The gap is listed only in that case, while NaN is returned in either.
    const TStatementGapGuard *report = TStatementGapGuard::Active();
    std::optional<TStatementGap> met;
    {
        const TStatementGapGuard record(Find, TStatementGapGuard::Mode::Record);
        const double value = Read();
        if (record.GapsMet() == 0)
            return value;
        met = record.FirstGap();
    }
    if (report && report->How() == TStatementGapGuard::Mode::Throw)
        t_missingGaps << *met;
    return std::numeric_limits<double>::quiet_NaN();
}

// Slots past the last compared period stay 0, and index 10 is the array's last. On return the
// context's current table is db_zich, whatever the reads left there.
std::array<double, 11> AverageBalancesOfPeriods(const QString &Code, TAnalysisContext &Context)
{
    // Each period's average on its own, as AverageBalances makes them, so that one period's gap
    // is its cell's alone.
    std::array<double, 11> out{};
    const QString company = Context.CorpCodePair().value(0);
    // An end that holds the item as a line without a number gives no average, not one over a 0.
    const auto blank = [&](const QString &Year, const QString &Column) {
        return !Year.isEmpty() && !Column.isEmpty()
               && std::isnan(UnlessLineWithoutNumber(0, kBalanceSheet, Year, company, Code, Column));
    };
    for (int i = 0; i <= std::min(Context.ComparePeriodCount, 10); ++i) {
        const QString &year = Context.PeriodYears[size_t(i)];
        const QString &column = Context.PeriodColumns[size_t(i)];
        double value = ReadTableFigure([&] { return AverageBalance(company, year, column, Code, Context); });
        // A finished average may still rest on a blank line, so both ends are tested, the period
        // itself and its opening balance. A value already NaN needs no test.
        if (t_missingAsNA > 0 && !std::isnan(value)) {
            Str_DateAndField opening;
            {
                const TUnguardedReads found; // as the average finds it
                opening = OpeningBalancePeriod(Context.PeriodKindWord, year, column, company, Context);
            }
            if (blank(year, column) || blank(opening.Date, opening.Field))
                value = std::numeric_limits<double>::quiet_NaN();
        }
        out[size_t(i)] = value;
    }
    Context.CurTableName = QStringLiteral("db_zich");
    return out;
}

int MissingFigureGapCount()
{
    return int(t_missingGaps.size());
}

// Pass the MissingFigureGapCount taken before the table was computed: with 3 gaps then and 5 now,
// the last 2 are returned and 3 remain. The min keeps resize from growing the list when From lies
// past its end.
QList<TStatementGap> TakeMissingFigureGaps(int From)
{
    const QList<TStatementGap> taken = t_missingGaps.mid(From);
    t_missingGaps.resize(std::min<qsizetype>(From, t_missingGaps.size()));
    return taken;
}

QList<double> ReadItem(const QString &Table, const QString &Code, int Periods, TAnalysisContext &Context,
                       const QString &Company)
{
    QList<double> values;
    for (int p = 0; p < Periods; ++p)
        values << ReadTableFigure([&] { return PeriodValue(Table, p, Code, Context, Company); });
    return values;
}

QList<double> ReadItemLeavingBlanks(const QString &Table, const QString &Code, int Periods, TAnalysisContext &Context,
                                   const QString &Company)
{
    QList<double> values = ReadItem(Table, Code, Periods, Context, Company);
    // The line check below needs an actual company code, while ReadItem was handed Company as it
    // came, empty or not.
    const QString &company = Company.isEmpty() ? Context.CurCorpCode : Company;
    for (int p = 0; p < values.size(); ++p)
        if (!std::isnan(values[p]))
            values[p] = UnlessLineWithoutNumber(values[p], Table, Context.PeriodYears[size_t(p)], company, Code,
                                                Context.PeriodColumns[size_t(p)]);
    return values;
}

QList<double> ReadPatternSum(const QString &Table, const QStringList &Patterns, int Count, int Periods,
                             TAnalysisContext &Context)
{
    Context.CurTableName = Table;
    QList<double> values;
    for (int p = 0; p < Periods; ++p)
        values << ReadTableFigure([&] {
            return SumItemValues(Table, Context.PeriodYears[size_t(p)], Context.CurCorpCode,
                                 Context.PeriodColumns[size_t(p)], Patterns, Count);
        });
    return values;
}

// The result has the length of Total; a part counts as 0 past its end, and a NaN in a part makes
// that period NaN. Ties go to the even hundredth: 0.125 becomes 12.5, then 12, giving 0.12, while
// 0.375 becomes 37.5, then 38, giving 0.38.
QList<double> Remainder(const QList<double> &Total, const QList<QList<double>> &Parts)
{
    QList<double> rest;
    // nearbyint follows the thread's rounding mode, so the mode is set for the loop and the
    // earlier one put back before returning.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST); // halves to even
    for (int p = 0; p < Total.size(); ++p) {
        double v = Total[p];
        for (const QList<double> &part : Parts)
            v -= ValueAt(part, p);
        rest << std::nearbyint(v * 100.0) / 100.0;
    }
    std::fesetround(previous);
    return rest;
}

// Runs to the length of the longer list, the shorter one counting as 0 past its end.
QList<double> Difference(const QList<double> &A, const QList<double> &B)
{
    QList<double> out;
    for (int p = 0; p < std::max(A.size(), B.size()); ++p)
        out << ValueAt(A, p) - ValueAt(B, p);
    return out;
}

QList<double> Sum(const QList<QList<double>> &Lists)
{
    qsizetype n = 0;
    for (const QList<double> &l : Lists)
        n = std::max(n, l.size());
    QList<double> out(n, 0.0);
    for (const QList<double> &l : Lists)
        for (qsizetype p = 0; p < l.size(); ++p)
            out[p] += l[p];
    return out;
}

// Text that comes back empty is treated like NaN, so either way the row counts as one with a
// missing figure when it is written.
QString AmountCell(double Value, const TAnalysisContext &Context)
{
    if (std::isnan(Value))
        return QStringLiteral("N/A");
    const QString text = FormatAmount(Value, Context.Numbers()).trimmed();
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QString PercentCell(double Value, const TAnalysisContext &Context)
{
    if (std::isnan(Value))
        return QStringLiteral("N/A");
    return FormatPercent(Value, Context.Numbers()).trimmed();
}

// Dividing by the absolute value keeps the sign as the direction of change: from -200 to -100
// gives 100 / 200 × 100 = 50. A NaN Previous is not equal to 0, so the rate is NaN.
double GrowthRate(double Current, double Previous)
{
    if (Previous == 0)
        return 0;
    return (Current - Previous) / std::fabs(Previous) * 100.0;
}

QString RateCell(double Rate, const QString &Pattern)
{
    if (std::isnan(Rate))
        return QStringLiteral("N/A");
    return FormatFloat(Pattern, Rate).trimmed();
}

QString IndicatorCell(double Value, const TAnalysisContext &Context)
{
    if (std::isnan(Value))
        return QStringLiteral("N/A");
    return FormatDelphi(Context.NumberFormat, Value).trimmed();
}

QString IndicatorOrPercentCell(double Value, bool Percent, const TAnalysisContext &Context)
{
    return Percent ? PercentCell(Value * 100.0, Context) : IndicatorCell(Value, Context);
}

// Single letters only, 0 giving "a" and 25 giving "z"; an index outside that range throws.
QString TableFieldName(int Index)
{
    if (Index < 0 || Index >= 26)
        throw std::out_of_range("a table has at most 26 fields");
    return QString(QChar(u'a' + Index));
}

TExhibitTable GrowthTable(const QString &Title, const QList<TTableRow> &Rows, const QString &RatePattern,
                          const TAnalysisContext &Context)
{
    const int shown = PeriodsShown(Context);
    const int read = PeriodsRead(TExhibitTableKind::Growth, Context);
    TExhibitTable table;
    table.Kind = TExhibitTableKind::Growth;
    table.Title = Title;
    table.Headers = labelHeaders(comparePeriods(Context), Context);
    table.SubHeaders = {QStringLiteral("数值(") + Context.MoneyUnitLabel() + u')', QStringLiteral("增长率(%)")};
    QStringList fields;
    for (int i = 0; i < 1 + 2 * shown; ++i)
        fields << TableFieldName(i);
    table.Data = textTable(fields);
    for (const TTableRow &row : Rows) {
        QStringList cells{row.Name};
        for (int p = 0; p < shown; ++p) {
            const double previous = ValueAt(row.Values, p + 1);
            // A rate needs a next period that was read and is not 0. With 2 comparison periods 3
            // are read, so the third shown one gets the no-rate mark; with 3, the fourth is its
            // base. A NaN base passes the test and gives N/A, which keeps a missing figure apart
            // from an absent rate.
            cells << AmountCell(ValueAt(row.Values, p), Context)
                  << (p + 1 < read && previous != 0 ? RateCell(GrowthRate(ValueAt(row.Values, p), previous), RatePattern)
                                                    : NoRateMark);
        }
        appendTexts(table.Data, cells);
    }
    return table;
}

TExhibitTable StructureTable(const QString &Title, const QList<TTableRow> &Rows, const TAnalysisContext &Context)
{
    const int shown = PeriodsShown(Context);
    TExhibitTable table;
    table.Kind = TExhibitTableKind::Structure;
    table.Title = Title;
    // Labels stop at the last shown period here, since the two change headers must follow the
    // period columns directly.
    table.Headers = labelHeaders(shown - 1, Context) << QStringLiteral("增减额") << QStringLiteral("增减率");
    table.SubHeaders = {QStringLiteral(" 数值(") + Context.MoneyUnitLabel() + u')', QStringLiteral("百分比(%)")};
    QStringList fields{TableFieldName(0)};
    // Two fields per shown period and two for the change: three periods give "a", then "c" to "j".
    for (int i = 0; i < 2 * shown + 2; ++i)
        fields << TableFieldName(2 + i); // "b" is left out
    table.Data = textTable(fields);
    // value(0) gives an empty row when there are no rows, so an empty list needs no check of its
    // own.
    const TTableRow base = Rows.value(0);
    for (const TTableRow &row : Rows) {
        QStringList cells{row.Name};
        for (int p = 0; p < shown; ++p) {
            // With a base of 200, a row of 50 shows 25 per cent. A base of 0 writes a plain 0
            // instead of dividing, while a NaN base carries through to N/A.
            const double total = ValueAt(base.Values, p);
            cells << AmountCell(ValueAt(row.Values, p), Context)
                  << (total == 0 ? QStringLiteral("0") : PercentCell(ValueAt(row.Values, p) / total * 100.0, Context));
        }
        // The change compares periods 0 and 1 alone, however many are shown: 50 after 40 gives 10
        // and 25 per cent.
        const double now = ValueAt(row.Values, 0), before = ValueAt(row.Values, 1);
        cells << AmountCell(now - before, Context)
              << (before == 0 ? QStringLiteral("0") : PercentCell((now - before) / before * 100.0, Context));
        appendTexts(table.Data, cells);
    }
    return table;
}

// PercentRows counts from 0 over Rows, so inserting a row shifts which figures appear in per cent.
TExhibitTable IndicatorTable(const QString &Title, const QList<TTableRow> &Rows, const TAnalysisContext &Context,
                             const QList<int> &PercentRows)
{
    QList<QStringList> texts;
    for (int r = 0; r < Rows.size(); ++r) {
        QStringList cells{Rows[r].Name};
        for (int p = 0; p < PeriodsShown(Context); ++p) {
            const double v = ValueAt(Rows[r].Values, p);
            cells << IndicatorOrPercentCell(v, PercentRows.contains(r), Context);
        }
        texts << cells;
    }
    return IndicatorTextTable(Title, texts, Context);
}

TExhibitTable IndicatorTextTable(const QString &Title, const QList<QStringList> &Rows, const TAnalysisContext &Context)
{
    const int shown = PeriodsShown(Context);
    TExhibitTable table;
    table.Kind = TExhibitTableKind::Indicator;
    table.Title = Title;
    table.Headers = labelHeaders(comparePeriods(Context), Context);
    QStringList fields;
    for (int i = 0; i < 1 + shown; ++i)
        fields << TableFieldName(i);
    table.Data = textTable(fields);
    // Texts past the last shown period are cut, so that a row does not outgrow the fields.
    for (const QStringList &row : Rows)
        appendTexts(table.Data, row.mid(0, 1 + shown));
    return table;
}

namespace {

// The rows with a cell over a figure the database does not hold: they stay, N/A, where a row that
// reads as no value goes, so that a missing figure never passes for an item of 0.
QList<int> rowsMissingFigures(const dataset::DataSet &Data)
{
    QList<int> rows;
    // Column 0 is the row's name and is skipped; the break lists a row once however many of its
    // cells are N/A.
    for (int r = 0; r < Data.rowCount(); ++r)
        for (int c = 1; c < Data.fieldCount(); ++c)
            if (Data.textView(r, c) == u"N/A") {
                rows << r;
                break;
            }
    return rows;
}

// A table whose every cell reads N/A or "-": it tells nothing but that its figures are missing,
// which the part that wrote it says in its line.
bool withoutAnyFigure(const dataset::DataSet &Data)
{
    // Stays false for a table without rows or with nothing but no-rate marks, so those are still
    // written. A 0 counts as a figure.
    bool missing = false;
    for (int r = 0; r < Data.rowCount(); ++r)
        for (int c = 1; c < Data.fieldCount(); ++c) {
            const QStringView cell = Data.textView(r, c);
            if (cell != u"N/A" && cell != NoRateMark)
                return false;
            missing = missing || cell == u"N/A";
        }
    return missing;
}

// The page's writer and the Word writer offer the same three table operations.
template <class Writer>
void writeTo(Writer &Out, const TExhibitTable &Table)
{
    const QString sortField = QStringLiteral("1");
    const QList<int> kept = rowsMissingFigures(Table.Data);
    switch (Table.Kind) {
    case TExhibitTableKind::Growth:
        Out.AddGroupedTable(Table.Title, Table.Headers, Table.SubHeaders, Table.Data, sortField, kept);
        break;
    case TExhibitTableKind::Structure:
        Out.AddGroupedKeyTable(Table.Title, Table.Headers, Table.SubHeaders, Table.Data, sortField, kept);
        break;
    case TExhibitTableKind::Indicator: Out.AddTable(Table.Title, Table.Headers, Table.Data, sortField, kept); break;
    }
}

// Must pair each kind with the same table form as writeTo, since a table takes one path or the
// other depending on whether a report is running.
TReportWriter::TTableForm formOf(TExhibitTableKind Kind)
{
    switch (Kind) {
    case TExhibitTableKind::Growth: return TReportWriter::TTableForm::Grouped;
    case TExhibitTableKind::Structure: return TReportWriter::TTableForm::GroupedKey;
    case TExhibitTableKind::Indicator: break;
    }
    return TReportWriter::TTableForm::Plain;
}

} // namespace

// With ReportToHtml set and no page writer nothing is written; the Word writer does not step in.
void WriteExhibitTable(const TExhibitTable &Table, TReportOutput &Output)
{
    if (withoutAnyFigure(Table.Data))
        return;
    if (Output.ReportToHtml) {
        if (Output.HtmlWriter)
            writeTo(*Output.HtmlWriter, Table);
    } else if (Output.WordWriter) {
        writeTo(*Output.WordWriter, Table);
    }
}

// The figure test is repeated here because the path through the running report's writer bypasses
// the other overload.
void WriteExhibitTable(const TExhibitTable &Table)
{
    if (withoutAnyFigure(Table.Data))
        return;
    if (TReportWriter *writer = activeReportWriter())
        writer->AddTableKeeping(formOf(Table.Kind), Table.Title, Table.Headers, Table.SubHeaders, Table.Data,
                                QStringLiteral("1"), rowsMissingFigures(Table.Data));
    else
        WriteExhibitTable(Table, reportOutput());
}

void WriteExhibitTable(const std::optional<TExhibitTable> &Table)
{
    if (Table)
        WriteExhibitTable(*Table);
}

// Takes at most the first 16 rows; the rest are dropped.
void CollectIndicators(const QList<TTableRow> &Rows, const TAnalysisContext &Context, TExhibitBuffer &Buffer,
                       const QList<int> &PercentRows)
{
    const int count = int(std::min<qsizetype>(Rows.size(), 16));
    Buffer.ExhibitItemCount = count;
    Buffer.ExhibitItemNames.clear();
    Buffer.ExhibitPercentRows = PercentRows;
    // All three periods are cleared first, so that with fewer comparison periods no value of an
    // earlier table remains. Columns from count on keep their old content, so a reader must stop
    // at ExhibitItemCount.
    for (int p = 0; p <= 2; ++p)
        for (int k = 0; k < count; ++k)
            Buffer.ExhibitValues[size_t(p)][size_t(k)] = 0;
    for (int k = 0; k < count; ++k) {
        Buffer.ExhibitItemNames << Rows[k].Name;
        for (int p = 0; p <= std::min(2, Context.ComparePeriodCount); ++p)
            Buffer.ExhibitValues[size_t(p)][size_t(k)] = ValueAt(Rows[k].Values, p);
    }
}

// The settings are in per cent: 30 becomes 0.3. Rows pair with cost items by position, so the
// query's order by id must stay.
TCostShares ReadCostShares(const QString &Company)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select gcost, bcost from Db_Cost where CorpID = ? order by id"), {Company});
    TCostShares shares;
    for (int r = 0; r < 5 && r < rows.rowCount(); ++r) {
        shares.Fixed[size_t(r)] = rows.value(r, 0).toDouble() / 100.0;
        shares.Variable[size_t(r)] = rows.value(r, 1).toDouble() / 100.0;
    }
    return shares;
}

// Tests ComparePeriodCount itself, since comparePeriods would turn 0 into 1 and hide that there is
// nothing to compare with.
bool TableWithComparison(int Code, const TAnalysisContext &Context)
{
    return TableSwitchedOn(Code, Context) && Context.ComparePeriodCount >= 1;
}

// Reading 0 outside the list lets GrowthTable ask for the period after the last one, and lets
// lists of unequal length be combined.
double ValueAt(const QList<double> &Values, qsizetype P)
{
    return P >= 0 && P < Values.size() ? Values[P] : 0.0;
}
