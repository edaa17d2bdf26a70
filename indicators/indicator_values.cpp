/*
 * Turns a row (name, code, tag) and a period slot of the analysis context into a number or a cell
 * text, and builds the trend and structure tables from these. The tag decides the path: statement
 * tags go to guarded item reads, while the others go to a formula fetched from one of two
 * indicator tables and evaluated. A missing figure travels as an empty optional or as "N/A" with a
 * reason, so that it is never mistaken for zero. A TIndicatorGapScope made before a run of rows
 * lets their reads share one advance look at what the periods lack.
 */
#include "indicators/indicator_values.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "shell/data_module.h"
#include "statements/statement_gaps.h"

#include <cmath>
#include <stdexcept>

namespace {

// Used wherever a cell follows the context's format, so an unset format still gives two decimals.
QString numberFormatOf(const TAnalysisContext &Context)
{
    return Context.NumberFormat.isEmpty() ? QStringLiteral("%18.2f") : Context.NumberFormat;
}

// The indicator table as the schema spells it; std::invalid_argument for any other name.
QString checkedIndicatorTable(const QString &Table)
{
    // A table name cannot be bound as a query parameter, so it is joined into the SQL text. Only
    // the two literals returned here get that far. The empty name that IndicatorTableOfTag gives
    // for an unknown tag ends in the exception.
    if (Table.compare(QStringLiteral("db_yunSuan"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("db_YunSuan");
    if (Table.compare(QStringLiteral("db_ZiDingY"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("db_ZiDingY");
    throw std::invalid_argument("not an indicator table: " + Table.toStdString());
}

QString formatted(const QString &Pattern, long double Value)
{
    // The patterns pad to a width of 18, so the blanks are cut off for cells and for the "%"
    // appended by callers.
    return FormatDelphi(Pattern, Value).trimmed();
}

// The values of a row for periods 0..Last of the context.
QList<std::optional<double>> rowValues(const TIndicatorRow &Row, int Last, TAnalysisContext &Context)
{
    QList<std::optional<double>> values;
    // Last is inclusive: Last = 3 yields four values, in slot order.
    for (int k = 0; k <= Last; ++k)
        values << AnalysisRowValue(Row, k, Context);
    return values;
}

// A statement item of period K; none, and why, where the period's statement holds nothing or the
// item is a total without a figure.
struct TItemRead {
    std::optional<double> Value;
    QString Reason;
};
TItemRead statementItem(const QString &Statement, const QString &Code, int K, TAnalysisContext &Context)
{
    const QString &year = Context.PeriodYears[K];
    const QString &column = Context.PeriodColumns[K];
    double value = 0;
    // The read runs inside the guard, so a gap comes back as a result instead of a figure. The
    // value is then ignored, and 0 is returned only when the item was really read as 0.
    const std::optional<TStatementGap> gap = ReadGuarded(
        [&] { value = GetItemValue(Statement, year, Context.CurCorpCode, Code, column, Context); },
        statements::BlankItemGapFinder());
    if (gap)
        return {std::nullopt, StatementGapReason(*gap, year, column)};
    return {value, {}};
}

} // namespace

QString IndicatorTableOfTag(const QString &Tag)
{
    // Indicator tags match in any case, because rows carry both "ZiDingY" and "zidingy". Statement
    // tags are matched exactly in StatementTableOfTag.
    if (Tag.compare(QStringLiteral("yunsuan"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("db_yunSuan");
    if (Tag.compare(QStringLiteral("zidingy"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("db_ZiDingY");
    return {};
}

QString StatementTableOfTag(const QString &Tag)
{
    if (Tag == u"lir")
        return QStringLiteral("db_lir");
    if (Tag == u"zich")
        return QStringLiteral("db_zich");
    if (Tag == u"xianj")
        return QStringLiteral("db_xianj");
    return {};
}

TIndicatorValue IndicatorValueOf(const QString &Code, const QString &CompanyCode, const QString &Year,
                                 const QString &IndicatorTable, const QString &PeriodColumn, const QString &PeriodKind,
                                 const QString &UnitFlag, TAnalysisContext &Context)
{
    const auto none = [](const QString &Reason) { return TIndicatorValue{QStringLiteral("N/A"), Reason}; };
    const dataset::DataSet row = Tdm::OpenSQL(QStringLiteral("select fd_GongShi from ") + checkedIndicatorTable(IndicatorTable)
                                                  + QStringLiteral(" where fd_code = ?"),
                                              {Code});
    if (row.rowCount() == 0)
        return none(QStringLiteral("没有此指标（代码%1）").arg(Code));
    const QString formula = row.asString(0, 0);
    if (formula.trimmed().isEmpty())
        return none(QStringLiteral("指标没有公式"));
    // A figure built on a statement that holds nothing in its period, or on a total without a
    // figure, has no value: the formula says so.
    TFormulaResult result;
    ReadGuarded(
        [&] { result = EvaluateIndicatorFormulaResult(formula, CompanyCode, Year, PeriodColumn, PeriodKind, Context); },
        statements::BlankItemGapFinder());
    // The formula is judged before the output flag, so a row with both a zero divisor and an
    // unusable flag reports the divisor.
    if (result.Outcome != TFormulaOutcome::Value)
        return none(result.Reason);
    int places = 0;
    try {
        places = StrToIntDelphi(UnitFlag);
    } catch (const std::exception &) {
        return none(QStringLiteral("指标的输出格式“%1”不是数字").arg(UnitFlag));
    }
    try {
        const QString pattern = numberFormatOf(Context);
        // With the default format a value of 0.1234 gives "12.34" for flag "1" (no percent sign is
        // added), "0.12" for "2" and "0.1234" for "4". Flags below 3 do not set the decimals
        // themselves: "0" also follows NumberFormat.
        if (UnitFlag == u"1")
            return {formatted(pattern, result.Value * 100), {}};
        if (places < 3)
            return {formatted(pattern, result.Value), {}};
        return {formatted(QStringLiteral("%18.") + QString::number(places) + u'f', result.Value), {}};
    } catch (const std::exception &e) {
        // A pattern that cannot be applied costs only this cell, which shows "N/A" with the
        // message.
        return none(QString::fromUtf8(e.what()));
    }
}

QString GetIndicatorValue(const QString &Code, const QString &CompanyCode, const QString &Year,
                          const QString &IndicatorTable, const QString &PeriodColumn, const QString &PeriodKind,
                          const QString &UnitFlag, TAnalysisContext &Context)
{
    return IndicatorValueOf(Code, CompanyCode, Year, IndicatorTable, PeriodColumn, PeriodKind, UnitFlag, Context).Text;
}

QString IndicatorFlag(const QString &IndicatorTable, const QString &Code)
{
    const dataset::DataSet row = Tdm::OpenSQL(QStringLiteral("select fd_flag from ") + checkedIndicatorTable(IndicatorTable)
                                                  + QStringLiteral(" where fd_code = ?"),
                                              {Code});
    return row.rowCount() > 0 ? row.asString(0, 0) : QString();
}

TIndicatorGapScope::TIndicatorGapScope(const TAnalysisContext &Context)
    : TIndicatorGapScope(Context.CurCorpCode,
                         [&Context] {
                             QList<std::pair<QString, QString>> periods;
                             // The bound is inclusive because a base period in slot 0 pushes the
                             // last compared period to slot ComparePeriodCount. Without a base
                             // that slot may be blank, and the other constructor skips blanks. The
                             // size test keeps k inside the array.
                             for (int k = 0; k <= Context.ComparePeriodCount && k < int(Context.PeriodYears.size()); ++k)
                                 periods << std::pair{Context.PeriodYears[k], Context.PeriodColumns[k]};
                             return periods;
                         }(),
                         Context)
{
}

TIndicatorGapScope::TIndicatorGapScope(const QString &Company, const QList<std::pair<QString, QString>> &Periods,
                                       const TAnalysisContext &Context)
    : m_guard(m_gaps.Finder(), TStatementGapGuard::Mode::Record)
{
    QList<std::pair<QString, QString>> periods;
    // Slots without a year or a valid period column are passed over, so callers may hand in unused
    // ones.
    for (const auto &[year, column] : Periods)
        if (!year.isEmpty() && IsPeriodColumn(column)) {
            periods << std::pair{year, column};
            // An average balance reads the period before as well.
            const Str_DateAndField prior = PriorPeriod(Context.PeriodKindWord, year, column, Context);
            // The earliest period may have no predecessor. Neighbouring periods can put the same
            // pair in the list twice, as nothing here removes duplicates.
            if (!prior.Date.isEmpty() && IsPeriodColumn(prior.Field))
                periods << std::pair{prior.Date, prior.Field};
        }
    QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    // The cumulative tables are added to the three main ones, not put in their place.
    if (Context.CumulativeMode)
        tables << QStringLiteral("db_lirc") << QStringLiteral("db_xianjc");
    m_gaps.ReadAhead(tables, {Company}, periods);
    // The window's items of the main statements are read from the snapshot written for its company:
    // what their periods lack is learnt from the same rows, not read again from the database. A
    // running snapshot's income and cash-flow rows are no db_lir's; a company the snapshot does not
    // hold, or no snapshot, has its periods read.
    if (!Context.CumulativeMode && !Company.isEmpty()) {
        bool held = false;
        try {
            // A failure while asking the cache counts as "not held": the scope is still built and
            // relies on ReadAhead alone.
            held = snapshotCache().HoldsCompany(TSnapshotKind::Actual, Company);
        } catch (const std::exception &) {
        }
        if (held)
            m_gaps.TakeFromSnapshot({Company});
    }
}

TIndicatorValue IndicatorRowValue(const TIndicatorRow &Row, int K, TAnalysisContext &Context)
{
    const QString statement = StatementTableOfTag(Row.Tag);
    // Statement items are settled first, since they have no output flag and always use the
    // context's format.
    if (!statement.isEmpty()) {
        const TItemRead item = statementItem(statement, Row.Code, K, Context);
        if (!item.Value)
            return {QStringLiteral("N/A"), item.Reason};
        return {formatted(numberFormatOf(Context), *item.Value), {}};
    }
    const QString table = IndicatorTableOfTag(Row.Tag);
    // An indicator costs two lookups per cell, one for its flag and one for its formula. A tag
    // that belongs to neither group gives an empty table name, and checkedIndicatorTable throws.
    return IndicatorValueOf(Row.Code, Context.CurCorpCode, Context.PeriodYears[K], table, Context.PeriodColumns[K],
                            Context.PeriodKindWord, IndicatorFlag(table, Row.Code), Context);
}

QString IndicatorRowText(const TIndicatorRow &Row, int K, TAnalysisContext &Context)
{
    return IndicatorRowValue(Row, K, Context).Text;
}

void TNotAvailableNotes::Add(const QString &RowName, const QString &Period, const QString &Reason)
{
    for (Note &n : m_notes)
        if (n.Row == RowName && n.Reason == Reason) {
            if (!n.Periods.contains(Period))
                n.Periods << Period;
            return;
        }
    m_notes << Note{RowName, Reason, {Period}};
}

QStringList TNotAvailableNotes::Lines() const
{
    QStringList lines;
    for (const Note &n : m_notes)
        lines << n.Row + QStringLiteral("（") + n.Periods.join(u'、') + QStringLiteral("）：") + n.Reason;
    return lines;
}

std::optional<double> AnalysisRowValue(const TIndicatorRow &Row, int K, TAnalysisContext &Context)
{
    const QString statement = StatementTableOfTag(Row.Tag);
    if (!statement.isEmpty())
        return statementItem(statement, Row.Code, K, Context).Value;
    // The fixed flag "6" replaces the indicator's own, so a percentage indicator is not multiplied
    // by 100 here. The number makes a round trip through text: 0.12345678 is written as "0.123457"
    // and read back as such, and "N/A" comes back as no value.
    return CellNumber(GetIndicatorValue(Row.Code, Context.CurCorpCode, Context.PeriodYears[K], IndicatorTableOfTag(Row.Tag),
                                        Context.PeriodColumns[K], Context.PeriodKindWord, QStringLiteral("6"), Context));
}

QString ChangeCellText(std::optional<double> Current, std::optional<double> Previous, const TAnalysisContext &Context)
{
    if (!Current || !Previous || *Previous == 0)
        return QStringLiteral("N/A");
    // Dividing by the absolute value keeps the sign meaningful when the earlier figure is
    // negative: from -50 to 25 is 75 / 50, so "150.00%", a rise. The wider type is taken before
    // subtracting, so the difference is not rounded to double first.
    const long double change = (static_cast<long double>(*Current) - *Previous) / std::fabs(*Previous) * 100;
    return formatted(numberFormatOf(Context), change) + u'%';
}

QStringList TrendHeaders(bool BaseMode, const TAnalysisContext &Context)
{
    const int n = Context.ComparePeriodCount;
    QStringList headers{QStringLiteral("指标名称")};
    if (BaseMode) {
        // The columns here must match TrendCells one for one. For n = 3 the base mode names slots
        // 1, 2 and 3, and the other mode names slots 0 and 1, because the oldest period has
        // nothing older to be compared with.
        for (int b = 0; b < n; ++b)
            headers << Context.PeriodLabels[b + 1] + QStringLiteral("增长率");
    } else {
        for (int b = 0; b + 1 < n; ++b)
            headers << Context.PeriodLabels[b];
    }
    headers << QStringLiteral("图形样式");
    return headers;
}

QStringList TrendCells(const TIndicatorRow &Row, bool BaseMode, TAnalysisContext &Context)
{
    const int n = Context.ComparePeriodCount;
    QStringList cells;
    if (BaseMode) {
        // Slot 0 is the base and is read along with the n periods, n + 1 values in all.
        const QList<std::optional<double>> v = rowValues(Row, n, Context);
        for (int j = 1; j <= n; ++j)
            cells << ChangeCellText(v[j], v[0], Context);
    } else if (n > 1) {
        // Each period is valued once and then used in up to two cells, as the newer and as the
        // older side. Fewer than two periods leave the row without cells.
        const QList<std::optional<double>> v = rowValues(Row, n - 1, Context);
        for (int j = 0; j + 1 < n; ++j)
            cells << ChangeCellText(v[j], v[j + 1], Context);
    }
    // Only the change cells are returned. The name and chart style columns of TrendHeaders are
    // left to the caller.
    return cells;
}

QStringList StructureHeaders(const TAnalysisContext &Context)
{
    QStringList headers{QStringLiteral("指标名称")};
    for (int j = 0; j < Context.ComparePeriodCount; ++j)
        headers << Context.PeriodLabels[j];
    headers << QStringLiteral("图形样式");
    return headers;
}

QStringList StructureCells(const TIndicatorRow &Row, TAnalysisContext &Context)
{
    const QString table = StatementTableOfTag(Row.Tag);
    if (table.isEmpty())
        throw std::invalid_argument("the structure analysis reads statement items only");
    // The base depends on the statement and, for cash flows, on the first three digits of the
    // code. Code 611101 is measured against 611100 + 621100 + 631100, and a cash flow code outside
    // those three groups against the sum of the other three totals.
    QStringList baseCodes;
    if (Row.Tag == u"lir")
        baseCodes = {QStringLiteral("401003")};
    else if (Row.Tag == u"zich")
        baseCodes = {QStringLiteral("100100")};
    else if (Row.Code.startsWith(QStringLiteral("611")) || Row.Code.startsWith(QStringLiteral("621"))
             || Row.Code.startsWith(QStringLiteral("631")))
        baseCodes = {QStringLiteral("611100"), QStringLiteral("621100"), QStringLiteral("631100")};
    else
        baseCodes = {QStringLiteral("612100"), QStringLiteral("622100"), QStringLiteral("632100")};

    QStringList cells;
    for (int j = 0; j < Context.ComparePeriodCount; ++j) {
        const QString &year = Context.PeriodYears[j];
        const QString &column = Context.PeriodColumns[j];
        double base = 0;
        double value = 0;
        // Base and item are read under one guard, so a gap in any of them, even one of three
        // totals, makes the cell "N/A" instead of a share of a partial sum.
        const std::optional<TStatementGap> gap = ReadGuarded(
            [&] {
                for (const QString &code : baseCodes)
                    base += GetItemValue(table, year, Context.CurCorpCode, code, column, Context);
                value = GetItemValue(table, year, Context.CurCorpCode, Row.Code, column, Context);
            },
            statements::BlankItemGapFinder());
        // An item of 30 on a base of 120 gives "25.00%". Unlike ChangeCellText, the base keeps its
        // sign.
        cells << (gap || base == 0 ? QStringLiteral("N/A")
                                   : formatted(numberFormatOf(Context), static_cast<long double>(value) / base * 100) + u'%');
    }
    return cells;
}

QList<TIndicatorRow> StatementRows(const QString &Tag)
{
    QString list;
    // The list name is chosen from literals because it becomes part of the SQL text.
    if (Tag == u"lir")
        list = QStringLiteral("db_lir_list1");
    else if (Tag == u"zich")
        list = QStringLiteral("db_zich_list1");
    else if (Tag == u"xianj")
        list = QStringLiteral("db_xianj_list1");
    else
        throw std::invalid_argument("not a statement tag: " + Tag.toStdString());
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select itemid, itemname from ") + list + QStringLiteral(" order by id"));
    QList<TIndicatorRow> rows;
    for (int r = 0; r < d.rowCount(); ++r)
        rows << TIndicatorRow{d.asString(r, 1), d.asString(r, 0), Tag};
    return rows;
}

QList<TIndicatorRow> IndicatorRows(const QString &Tag, const QString &UserId)
{
    const QString table = checkedIndicatorTable(IndicatorTableOfTag(Tag));
    QString sql = QStringLiteral("select fd_code, fd_name from ") + table;
    QVariantList params;
    // The exact comparison works because checkedIndicatorTable has already returned the schema's
    // spelling. For db_YunSuan a UserId is ignored.
    if (!UserId.isEmpty() && table == u"db_ZiDingY") {
        // The brackets keep the "or" together should another condition be added to the query.
        sql += QStringLiteral(" where (userid = ? or userid = '0')");
        params << UserId;
    }
    const dataset::DataSet d = Tdm::OpenSQL(sql + QStringLiteral(" order by fd_code"), params);
    QList<TIndicatorRow> rows;
    for (int r = 0; r < d.rowCount(); ++r)
        rows << TIndicatorRow{d.asString(r, 1), d.asString(r, 0), Tag};
    return rows;
}

QString IndicatorHint(const QString &Tag, const QString &Code)
{
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select fd_namec from ") + checkedIndicatorTable(IndicatorTableOfTag(Tag))
                                                + QStringLiteral(" where fd_code = ?"),
                                            {Code});
    return d.rowCount() > 0 ? d.asString(0, 0) : QString();
}

std::optional<double> CellNumber(const QString &Text)
{
    QString t = Text.trimmed();
    // The sign is dropped without dividing: "12.34%" reads as 12.34, not 0.1234. Thousands commas
    // go as well, so "1,234.50" reads as 1234.5.
    if (t.endsWith(u'%'))
        t.chop(1);
    t.remove(u',');
    long double v = 0;
    if (t.isEmpty() || !TryStrToFloatDelphi(t, v))
        return std::nullopt;
    return double(v);
}
