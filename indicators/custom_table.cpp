#include "indicators/custom_table.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "analysis/number_format.h"
#include "analysis/statement_snapshot.h"
#include "appserver/schema_def.h"
#include "dataset/dataset.h"
#include "output/word_writer.h"
#include "statements/period_gaps.h"

#include <QScopeGuard>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The table's period count is at most the twelve newest.
constexpr int kTablePeriods = 12;

// What the periods of the table being built lack, each read once for all its cells.
thread_local statements::TPeriodGaps *t_tableGaps = nullptr;

// What a row reads, worked out once for all its cells.
struct RowSource {
    bool Indicator = false;
    bool Percent = false;   // an indicator shown as a percentage
    QString Statement;      // the statement table of an item, blanks removed; empty for any other row
    // The item's figures are the statement snapshot's rows, read by code (GetItemValue's route for
    // the main statements): whether it has one is read from the row the value comes from.
    bool Snapshot = false;
    // Of those, an item of a main statement: whether it has a figure is the reading's to say (an item
    // without a row is 0 under the totals its other items make up), which the table's guard asks.
    bool Guarded = false;
};

RowSource rowSource(const TRecordItem &Row, const TAnalysisContext &Context)
{
    RowSource source;
    const QString table = KeyTable(Row.Table);
    source.Indicator = IsIndicatorTable(table);
    source.Percent = source.Indicator && KeyFlag(Row.Table) == u"1";
    if (source.Indicator)
        return source;
    const QString statement = QString(table).remove(u' ');
    if (!appserver::statementTableNames().contains(statement, Qt::CaseInsensitive))
        return source;
    source.Statement = statement;
    static const QStringList main{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    static const QStringList toDate{QStringLiteral("db_lirc"), QStringLiteral("db_xianjc")};
    // A code with a property code is no code of the snapshot's rows.
    source.Guarded = Row.Code.size() != 12
                     && (main.contains(Row.Table, Qt::CaseInsensitive)
                         || (Context.CumulativeMode && toDate.contains(Row.Table, Qt::CaseInsensitive)));
    source.Snapshot = source.Guarded
                      || (Row.Code.size() != 12 && !appserver::statementTableNames().contains(Row.Table, Qt::CaseInsensitive));
    return source;
}

// A row's figure; none where the table does not hold it: an item without a figure in the period, a
// period whose statement holds nothing, an indicator built on either or on a total without a figure.
std::optional<double> customRowValue(const TRecordItem &Row, const RowSource &Source, const QString &Year,
                                     const QString &Column, const QString &Company, TAnalysisContext &Context)
{
    if (Source.Indicator) {
        TFormulaResult result;
        const std::optional<TStatementGap> gap = ReadGuarded(
            [&] { result = EvaluateIndicatorFormulaResult(Row.Code, Company, Year, Column, Context.PeriodKindWord, Context); },
            statements::BlankItemGapFinder());
        // A quotient without a divisor is no figure either.
        if (gap || result.Outcome != TFormulaOutcome::Value)
            return std::nullopt;
        return double(result.Value);
    }
    // An item of a main statement has a figure where the reading says so, as in every window: the gap
    // finder below tells (an item the statement's totals say is 0 is 0). So has a line of a cash-flow
    // reconciliation: it holds 0 without a number where the period filed the reconciliation, and is no
    // figure where it did not.
    if (Source.Guarded || IsReconciliationLine(Row.Code)) {
    } else if (Source.Snapshot) {
        if (!snapshotCache().Figure(TSnapshotKind::Actual, Row.Code, Company, Year, Column))
            return std::nullopt;
    } else if (!Source.Statement.isEmpty()
               && !(t_tableGaps && Row.Code.size() != 12
                        ? t_tableGaps->ItemHasFigure(Source.Statement, Company, Year, Column, Row.Code)
                        : ItemHasFigure(Source.Statement, Year, Company, Row.Code, Column))) {
        return std::nullopt;
    }
    double value = 0;
    if (ReadGuarded([&] { value = GetItemValue(Row.Table, Year, Company, Row.Code, Column, Context); },
                    statements::BlankItemGapFinder()))
        return std::nullopt;
    return value;
}

// The text of a cell from the row's figures of the column's period (Prior false) and of the one
// compared with (Prior true).
template <typename Read>
QString cellText(const RowSource &Source, const TAtrributeType &Column, bool &Absent, const NumberSettings &Numbers,
                 TAnalysisContext &Context, Read &&Figure)
{
    Absent = false;
    const auto plain = [&](double v) {
        return Source.Percent ? FormatPercent(v * 100, Numbers) : FormatFloat(Context.FloatPattern, v);
    };
    const QString none = QStringLiteral("N/A");
    const std::optional<double> a = Figure(false);
    if (!a) {
        Absent = true;
        return none;
    }
    switch (Column.Kind) {
    case 0:
        return plain(*a);
    case 1: {
        const std::optional<double> b = Figure(true);
        Absent = !b;
        return b ? plain(*a - *b) : none;
    }
    case 2: {
        const std::optional<double> b = Figure(true);
        Absent = !b;
        if (!b || *b == 0)
            return none;
        return FormatPercent((*a - *b) / *b * 100, Numbers);
    }
    case 3: {
        if (Source.Indicator)
            return none;
        const QString baseCode = KeyCode(Column.BaseSpec);
        const int dollar = Column.BaseSpec.indexOf(u'$');
        QString baseTable = dollar < 0 ? QString() : Column.BaseSpec.mid(dollar + 1);
        baseTable.remove(u' ');
        double c = 0;
        // A base without a figure (a total the statement lacks, one beyond any amount) has no share.
        if (ReadGuarded([&] { c = GetItemValue(baseTable, Column.Year, Column.Company, baseCode, Column.Column, Context); },
                        statements::BlankItemGapFinder())
            || c == 0)
            return none;
        return FormatPercent(*a / c * 100, Numbers);
    }
    default:
        return none;
    }
}

dataset::DataSet customPacket(int Fields, const TDbItem &Cells)
{
    dataset::DataSet packet;
    for (int f = 0; f < Fields; ++f)
        packet.addField(QStringLiteral("a%1").arg(f), dataset::FieldType::String, 200);
    for (const QStringList &row : Cells) {
        QVariantList values;
        for (int f = 0; f < Fields; ++f)
            values << row.value(f);
        packet.appendRow(values);
    }
    return packet;
}

} // namespace

QStringList CustomColumnKinds()
{
    return {QStringLiteral("实际数"), QStringLiteral("差值"), QStringLiteral("增长率"), QStringLiteral("占比")};
}

TArrRecordItem TableRowsOf(const QList<TDesignerItem> &Items)
{
    TArrRecordItem rows;
    for (const TDesignerItem &item : Items)
        rows << TRecordItem{item.TableKey, KeyCode(item.ItemKey), KeyRest(item.ItemKey)};
    return rows;
}

TArrAtrributeType ChosenKinds(const QList<int> &Ticked, const QString &BaseSpec)
{
    TArrAtrributeType kinds;
    for (int k : Ticked) {
        TAtrributeType kind;
        kind.Kind = k;
        kind.Caption = CustomColumnKinds().value(k);
        if (k == 3)
            kind.BaseSpec = BaseSpec;
        kinds << kind;
    }
    return kinds;
}

TArrAtrributeType GetTableCol(int &PeriodCount, const TArrAtrributeType &Kinds, const QStringList &Years,
                              const QStringList &Columns, const QString &Company)
{
    for (const TAtrributeType &k : Kinds)
        if (k.Kind == 1 || k.Kind == 2) {
            --PeriodCount;
            break;
        }
    TArrAtrributeType out;
    for (int c = 0; c < PeriodCount; ++c)
        for (const TAtrributeType &k : Kinds) {
            TAtrributeType col = k;
            col.Year = Years.value(c);
            col.Column = Columns.value(c);
            const int prior = k.Kind == 3 ? c : c + 1;
            col.PriorYear = Years.value(prior);
            col.PriorColumn = Columns.value(prior);
            if (k.Kind != 3)
                col.BaseSpec.clear();
            col.Company = Company;
            out << col;
        }
    return out;
}

QString CustomTableCell(const TRecordItem &Row, const TAtrributeType &Column, TAnalysisContext &Context)
{
    const RowSource source = rowSource(Row, Context);
    bool absent = false;
    return cellText(source, Column, absent, Context.Numbers(), Context, [&](bool Prior) {
        return Prior ? customRowValue(Row, source, Column.PriorYear, Column.PriorColumn, Column.Company, Context)
                     : customRowValue(Row, source, Column.Year, Column.Column, Column.Company, Context);
    });
}

TDbItem BuildCustomTableCells(const TArrRecordItem &Rows, const TArrAtrributeType &Columns, TAnalysisContext &Context)
{
    return BuildCustomTableCells(Rows, Columns, nullptr, Context);
}

TDbItem BuildCustomTableCells(const TArrRecordItem &Rows, const TArrAtrributeType &Columns, QList<int> *RowsWithoutFigures,
                              TAnalysisContext &Context)
{
    // One guard for the table: each period is looked at once, by the finder of every window.
    statements::TPeriodGaps gaps;
    statements::TPeriodGaps *const outer = std::exchange(t_tableGaps, &gaps);
    const auto restore = qScopeGuard([outer] { t_tableGaps = outer; });
    QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    if (Context.CumulativeMode)
        tables << QStringLiteral("db_lirc") << QStringLiteral("db_xianjc");
    QStringList companies;
    QList<std::pair<QString, QString>> periods;
    for (const TAtrributeType &col : Columns) {
        companies << col.Company;
        for (const auto &[year, column] : {std::pair{col.Year, col.Column}, std::pair{col.PriorYear, col.PriorColumn}})
            if (!year.isEmpty() && IsPeriodColumn(column))
                periods << std::pair{year, column.toLower()};
    }
    gaps.ReadAhead(tables, companies, periods);
    // The values come from the snapshot written for the table's companies: what their periods hold
    // is learnt from its rows. A running snapshot's income and cash-flow rows are no db_lir's.
    if (!Context.CumulativeMode)
        gaps.TakeFromSnapshot(companies);
    TStatementGapGuard guard(gaps.Finder(), TStatementGapGuard::Mode::Record);
    QStringList years;
    for (const auto &[year, column] : std::as_const(periods))
        years << year;
    // The items read from the snapshot tell there whether they have a figure; the others' tables
    // are read for all the years at once.
    QStringList rowTables;
    for (const TRecordItem &row : Rows)
        if (const RowSource source = rowSource(row, Context); !source.Statement.isEmpty() && !source.Snapshot)
            rowTables << source.Statement;
    rowTables.removeDuplicates();
    gaps.ReadFiguresAhead(rowTables, companies, years);
    // A row's figure of a period is read once, for every column that shows or compares with it.
    struct Period {
        QString Year, Column, Company;
    };
    QList<Period> distinct;
    const auto periodIndex = [&distinct](const QString &Year, const QString &Column, const QString &Company) {
        for (qsizetype i = 0; i < distinct.size(); ++i)
            if (distinct[i].Year == Year && distinct[i].Column == Column && distinct[i].Company == Company)
                return int(i);
        distinct << Period{Year, Column, Company};
        return int(distinct.size() - 1);
    };
    QList<std::pair<int, int>> columnPeriods; // of each column: its period, the one compared with
    for (const TAtrributeType &col : Columns)
        columnPeriods << std::pair{periodIndex(col.Year, col.Column, col.Company),
                                   periodIndex(col.PriorYear, col.PriorColumn, col.Company)};
    const NumberSettings numbers = Context.Numbers();
    std::vector<std::optional<std::optional<double>>> figures;
    TDbItem cells;
    cells.reserve(Rows.size());
    for (const TRecordItem &row : Rows) {
        const RowSource source = rowSource(row, Context);
        figures.assign(size_t(distinct.size()), std::nullopt);
        const auto figure = [&](int Index) {
            std::optional<std::optional<double>> &known = figures[size_t(Index)];
            if (!known) {
                const Period &p = distinct[Index];
                known = customRowValue(row, source, p.Year, p.Column, p.Company, Context);
            }
            return *known;
        };
        QStringList texts{row.Name};
        texts.reserve(Columns.size() + 1);
        bool anyAbsent = false;
        for (qsizetype c = 0; c < Columns.size(); ++c) {
            bool absent = false;
            const auto &periods = columnPeriods[c];
            texts << cellText(source, Columns[c], absent, numbers, Context,
                              [&](bool Prior) { return figure(Prior ? periods.second : periods.first); });
            anyAbsent = anyAbsent || absent;
        }
        if (anyAbsent && RowsWithoutFigures)
            *RowsWithoutFigures << int(cells.size());
        cells << texts;
    }
    return cells;
}

QString BaseSpecOf(const TDesignerItem &Item)
{
    return Item.ItemKey.trimmed() + u'$' + Item.TableKey.trimmed();
}

QString BaseNameOf(const TDesignerItem &Item)
{
    return KeyRest(Item.ItemKey).remove(u' ');
}

namespace {

// The base item of a reference: its code and its table, blanks removed from the table.
std::pair<QString, QString> shareBase(const QString &BaseSpec)
{
    const int dollar = BaseSpec.indexOf(u'$');
    QString table = dollar < 0 ? QString() : BaseSpec.mid(dollar + 1);
    table.remove(u' ');
    return {KeyCode(dollar < 0 ? BaseSpec : BaseSpec.left(dollar)).trimmed(), table};
}

} // namespace

QString ShareBaseProblem(const QString &BaseSpec, const QString &Shown)
{
    const auto [code, table] = shareBase(BaseSpec);
    const QString name = Shown.isEmpty() ? BaseSpec : Shown;
    if (IsIndicatorTable(KeyTable(table)))
        return QStringLiteral("占比的基准“%1”是指标，没有可作分母的金额。请在科目中选择一个报表项目，右击选择“占比”。").arg(name);
    bool statement = !code.isEmpty() && !table.isEmpty();
    if (statement) {
        try {
            CheckedStatementTable(table);
        } catch (const std::exception &) {
            statement = false;
        }
    }
    if (!statement)
        return QStringLiteral("占比的基准“%1”不是报表项目。请在科目中选择一个报表项目，右击选择“占比”。").arg(name);
    return {};
}

QStringList ShareBaseZeroPeriods(const QString &BaseSpec, int PeriodCount, TAnalysisContext &Context)
{
    const auto [code, table] = shareBase(BaseSpec);
    QStringList zero;
    for (int i = 0; i < PeriodCount; ++i) {
        double base = 0;
        const auto read = [&] {
            base = GetItemValue(table, Context.PeriodYears[i], Context.CurCorpCode, code, Context.PeriodColumns[i], Context);
        };
        if (ReadGuarded(read, statements::BlankItemGapFinder())
            || base == 0)
            zero << Context.PeriodLabels[i];
    }
    return zero;
}

QString ColumnTypeText(const QList<int> &Ticked, const QString &BaseSpec)
{
    QString text;
    for (int k : Ticked)
        text += QString::number(k) + u',';
    if (Ticked.contains(3))
        text += BaseSpec + u',';
    return text;
}

TColumnType ParseColumnType(const QString &Text)
{
    QStringList parts = Text.split(u',');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    TColumnType out;
    if (!parts.isEmpty() && parts.last().size() > 1)
        out.BaseSpec = parts.takeLast();
    for (const QString &p : parts) {
        bool ok = false;
        const int k = p.toInt(&ok);
        if (ok && k >= 0 && k <= 3)
            out.Kinds << k;
    }
    return out;
}

int FillTableExportContext(const QString &Kind, const QStringList &Labels, TAnalysisContext &Context)
{
    const int n = std::min(int(Labels.size()), kTablePeriods);
    for (int i = 0; i < n; ++i) {
        const TLabelPeriod p = KindLabelPeriod(Kind, Labels[i]);
        Context.PeriodYears[i] = p.Year;
        Context.PeriodLabels[i] = Labels[i];
        Context.PeriodColumns[i] = p.Column;
        Context.PeriodKindWord = p.KindWord;
    }
    Context.ComparePeriodCount = n;
    Context.CompareCorpCode = Context.CurCorpCode;
    Context.SetPeriodsPerYearFromWord();
    return n;
}

void WriteCustomTable(TOutputWord &Writer, const QString &Title, int PeriodCount, const TArrAtrributeType &Kinds,
                      const TArrRecordItem &Rows, TAnalysisContext &Context)
{
    const QStringList years(Context.PeriodYears.begin(), Context.PeriodYears.end());
    const QStringList columns(Context.PeriodColumns.begin(), Context.PeriodColumns.end());
    int n = PeriodCount;
    const TArrAtrributeType cols = GetTableCol(n, Kinds, years, columns, Context.CurCorpCode);
    QList<int> withoutFigures;
    const TDbItem cells = BuildCustomTableCells(Rows, cols, &withoutFigures, Context);
    const int m = int(cols.size());
    QStringList headers{QStringLiteral("项目")};
    if (n < 2) {
        for (const TAtrributeType &c : cols)
            headers << c.Caption;
        TDbItem records = cells;
        records << QStringList(); // the writer leaves out the packet's last record
        // A chosen row is written with its N/A where a figure is missing, not left out unsaid as a
        // row of zeros is.
        Writer.AddCustomTable(Title, headers, customPacket(m + 1, records), withoutFigures);
        return;
    }
    QStringList subHeaders;
    for (int i = 0; i < n; ++i)
        headers << Context.PeriodLabels[i];
    for (const TAtrributeType &c : cols)
        subHeaders << c.Caption;
    TDbItem records = cells;
    records << QStringList();
    Writer.AddCustomGroupedTable(Title, headers, subHeaders, customPacket(m + 2, records), int(Rows.size()));
}

TExportResult ExportCustomTable(const TWriterFactory &MakeWriter, const QString &Kind, const QStringList &Labels,
                                const QString &Title, const QString &Subtitle, const TArrAtrributeType &Kinds,
                                const TArrRecordItem &Rows, const QString &Time, TExportState &State, TAnalysisContext &Context)
{
    const int n = FillTableExportContext(Kind, Labels, Context);
    const QString head = Context.CurCorpName + Context.PeriodLabels[0];
    TOutputWord &writer = ExportWriter(MakeWriter, head + QStringLiteral("财务分析报告"), Subtitle, State);
    if (!writer.HasApplication())
        return {};
    WriteCustomTable(writer, Title, n, Kinds, Rows, Context);
    return {true, FinishExport(writer, head + QStringLiteral("自定义指标") + Time, State)};
}
