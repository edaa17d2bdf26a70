/*
 * Fills a text grid with one company's amounts per period, derives the ratios from those cell
 * texts and draws one column as a tree diagram. ChoosePeriods drives the chain: it drops periods
 * without figures, then LoadDuPontData writes the amounts, ComputeDuPontRatios reads them back per
 * column, and ShowDuPontValues copies the last column into the label texts. That order matters,
 * since each step works on what the step before left in m_rows. The painting and hit-testing
 * methods read only the copied texts, the colours and the static label list, so they touch neither
 * the grid nor the database.
 */
#include "detail/dupont.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "shell/data_module.h"
#include "statements/period_gaps.h"
#include "statements/statement_gaps.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace dupont;

namespace {

// Indexed by grid row, so the order must match the Row enum: entry 5 names NetProfitRow, entry 22
// OtherCurrentAssetsRow. Entry 14 is blank because ResetGrid writes the separator there.
const char *const RowNames[BaseRowCount] = {
    "项    目",   "权益净利率", "资产净利率", "销售净利率",     "资产周转率", "净利润",   "销售收入", "平均总资产",
    "权益乘数",   "少数权益率", "资产负债率", "平均负债总额",   "平均少数权益", "平均股东权益合计", "", "流动负债",
    "长期负债",   "长期资产",   "流动资产",   "货币资金",       "应收账款",   "存货",     "其它流动资产"};

// Shown when a division cannot be done. These are fixed texts that do not pass through
// NumberFormat, so they keep two decimals whatever format is set.
const QString ZeroPercent = QStringLiteral("0.00%");
const QString ZeroTimes = QStringLiteral("0.00");

// The balance-sheet items read as average balances.
bool isAveragedItem(const QString &Code)
{
    // Income items also arrive in ReadItemValue with Averaged set, because that is the default of
    // the read helper. This list is what sends them to the plain read instead.
    return Code == u"100100" || Code == u"320100" || Code == u"311001" || Code == u"200100";
}

// More than display text: ComputeDuPontRatios compares cells with it to tell a missing amount from
// a number, so the writing and the reading side must share this constant.
const QString NotAvailable = QStringLiteral("N/A");

// Why the period has no DuPont column at all, empty when it has one: neither its balance sheet nor
// its income statement holds a figure.
QString nothingToAnalyse(const QString &CompanyCode, const QString &Year, const QString &Column, bool Cumulative)
{
    // The period counts as empty only if both statements come back with an Empty gap. One
    // statement without a gap, or with a partial one, ends the search and keeps the period.
    for (const QString &table : {QStringLiteral("db_zich"), Cumulative ? QStringLiteral("db_lirc") : QStringLiteral("db_lir")}) {
        const std::optional<TStatementGap> gap = statements::FindStatementGap(table, CompanyCode, Year, Column);
        if (!gap || !gap->Empty())
            return QString();
    }
    return QStringLiteral("资产负债表和利润表没有数据");
}

// The gaps a column's reads meet, as Find names them: those of its own period, and of the period an
// average opens with, where a balance sheet without any figure is the average's own business (it
// stands on the period's end then).
TStatementGapGuard::Finder columnGapFinder(const TStatementGapGuard::Finder &Find, const QString &Year,
                                           const QString &Column)
{
    // The captures are copies, so the returned finder does not depend on the arguments still being
    // alive.
    return [find = Find, Year, Column](const QString &Table, const QString &Company, const QString &Y,
                                const QString &C) -> std::optional<TStatementGap> {
        if (Y.isEmpty() || C.isEmpty())
            return std::nullopt; // no period (a report without a comparison period)
        std::optional<TStatementGap> gap = find(Table, Company, Y, C);
        // Company and table play no part here: a read is the column's own when year and column
        // match, and anything else is taken as the opening of an average.
        const bool own = Y == Year && C.compare(Column, Qt::CaseInsensitive) == 0;
        // Only a completely empty opening is swallowed. An opening that holds some figures but
        // lacks the needed one is still reported and makes the amount N/A.
        if (gap && gap->Empty() && !own)
            return std::nullopt;
        return gap;
    };
}

// Used to list a gap once per column although several reads may meet it. Table and column names
// compare without case because this code spells the same table both "DB_Zich" and "db_zich"; the
// remaining fields must match exactly.
bool sameGap(const TStatementGap &A, const TStatementGap &B)
{
    return A.Table.compare(B.Table, Qt::CaseInsensitive) == 0 && A.Company == B.Company && A.Year == B.Year
           && A.Column.compare(B.Column, Qt::CaseInsensitive) == 0 && A.Totals == B.Totals && A.Unfilled == B.Unfilled
           && A.BlankCodes == B.BlankCodes;
}

// What a gap met in the column of Year and Column says in the window: "利润表没有数据",
// "应收账款净额没有数据（减：坏账准备没有数值）", or with the period it is of when that is another one
// (the opening of an average).
QString gapText(const TStatementGap &Gap, const QString &Year, const QString &Column)
{
    const QString statement = statements::MainStatementName(Gap.Table);
    // The column's own period needs no period name, because ChoosePeriods already puts that name
    // in front of the joined texts.
    if (Gap.Year == Year && Gap.Column.compare(Column, Qt::CaseInsensitive) == 0)
        return Gap.Empty() ? QString(statement + QStringLiteral("没有数据")) : StatementGapReason(Gap, Year, Column);
    // For another period the text starts with that period, and the reason is then asked for
    // relative to the gap's own year and column rather than the displayed ones.
    const QString head = PeriodEntryOf(Gap.Year, Gap.Column) + statement;
    if (Gap.Empty())
        return head + QStringLiteral("没有数据");
    return head + QStringLiteral("的") + StatementGapReason(Gap, Gap.Year, Gap.Column);
}

// Gives the word for the kind of period, which PriorPeriod takes as an argument and ReadItemValue
// stores in the context before averaging. The match is case-sensitive, and a column of no known
// kind gives an empty word.
QString kindWordOfColumn(const QString &Column)
{
    if (Column.contains(u"month"))
        return QStringLiteral("月");
    if (Column.contains(u"year"))
        return QStringLiteral("年");
    if (Column.contains(u"demi"))
        return QStringLiteral("年中");
    if (Column.contains(u"quarter"))
        return QStringLiteral("季");
    return QString();
}

// A cell read back as a number: EConvertError when it is none.
double cellNumber(const QString &Text)
{
    return double(StrToFloatDelphi(Text.trimmed()));
}

// The quotient, or none when the divisor is 0 or a cell is no number.
std::optional<double> guardedQuotient(const QString &Dividend, const QString &Divisor, double Factor)
{
    // Both texts must parse and the divisor must differ from 0. With Factor 100 the cells "30" and
    // "200" give 15, a percentage; with Factor 1 they give 0.15, a plain multiple.
    long double a = 0;
    long double b = 0;
    if (!TryStrToFloatDelphi(Dividend.trimmed(), a) || !TryStrToFloatDelphi(Divisor.trimmed(), b) || b == 0)
        return std::nullopt;
    return double(a / b * Factor);
}

// Parent and Children hold label names from DuPontLabels. They are looked up by exact spelling,
// and a name not in that list would yield an empty rectangle at the origin.
struct Connector {
    const char *Parent;
    QList<const char *> Children;
};

// The tree of the diagram, by caption label.
const QList<Connector> &connectors()
{
    // Each parent is worked out from its children, as the operator signs between them show: Label1
    // is Label3 times Label7, and Label9 is Label16 divided by Label18. Label7 has the formula
    // caption Label19 as its only child.
    static const QList<Connector> tree{
        {"Label1", {"Label3", "Label7"}},   {"Label3", {"Label5", "Label9"}},
        {"Label7", {"Label19"}},            {"Label5", {"Label11", "Label13"}},
        {"Label9", {"Label16", "Label18"}}, {"Label19", {"Label21", "Label23"}},
    };
    return tree;
}

// Teal is for the connecting bars; Green is the starting colour of the value labels and the title.
const QColor Teal(0, 128, 128);
const QColor Green(0, 128, 0);

} // namespace

QStringList DuPontPeriodNames()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << QString::number(m) + u'月';
    for (int q = 1; q <= 4; ++q)
        names << QString::number(q) + QStringLiteral("季度");
    names << QStringLiteral("上半年") << QStringLiteral("下半年") << QStringLiteral("年终");
    return names;
}

// Returns exactly one entry per name, in the same order, so callers can use one index for both
// lists.
QStringList ColumnsOfPeriodNames(const QStringList &Names)
{
    QStringList columns;
    for (const QString &name : Names) {
        if (name.contains(u'月')) {
            // "1月" … "9月" take one digit, "10月" … "12月" two.
            columns << QStringLiteral("fd_month") + (name.size() < 3 ? name.left(1) : name.left(2));
        } else if (name.contains(u'季')) {
            // The quarter number is the first character: "3季度" gives "fd_quarter3".
            columns << QStringLiteral("fd_quarter") + name.left(1);
        } else if (name == u"上半年") {
            columns << QStringLiteral("fd_demi1");
        } else if (name == u"下半年") {
            columns << QStringLiteral("fd_demi2");
        } else if (name == u"年终") {
            columns << QStringLiteral("fd_year");
        } else {
            // The empty entry holds the place of an unknown name; leaving it out would shift the
            // columns after it against their names.
            columns << QString();
        }
    }
    return columns;
}

const QList<TDuPontLabel> &DuPontLabels()
{
    // Built once on first use and shared by all instances. The length of a name decides its role:
    // ValueLabel() takes up to five characters as a value, so "lab1" and "Lab11" are values while
    // "Label1" is a caption. A new label must be named accordingly, and its list position sets its
    // turn in painting and hit-testing.
    static const QList<TDuPontLabel> labels = [] {
        QList<TDuPontLabel> l;
        const auto caption = [&l](const char *name, const char *text, int x, int y) {
            l << TDuPontLabel{QString::fromLatin1(name), QString::fromUtf8(text), {x, y}, 0, false, 9};
        };
        const auto value = [&l](const char *name, int x, int y, int row) {
            l << TDuPontLabel{QString::fromLatin1(name), QString(), {x, y}, row, false, 8};
        };
        const auto sign = [&l](const char *name, const char *text, int x, int y) {
            l << TDuPontLabel{QString::fromLatin1(name), QString::fromUtf8(text), {x, y}, 0, true, 9};
        };
        l << TDuPontLabel{QStringLiteral("Label25"), QStringLiteral("杜邦分析图"), {16, 12}, 0, true, 16};
        caption("Label1", "净资产收益率", 406, 24);
        value("lab1", 491, 24, EquityReturnRow);
        caption("Label3", "资产净利率", 200, 92);
        value("lab2", 264, 92, AssetReturnRow);
        caption("Label7", "权益乘数", 609, 94);
        value("lab9", 672, 94, EquityMultiplierRow);
        caption("Label5", "销售净利率", 61, 150);
        value("lab3", 133, 150, NetMarginRow);
        caption("Label9", "资产周转率", 342, 150);
        value("lab6", 414, 150, AssetTurnoverRow);
        caption("Label19", "1 / (1 －少数权益率－资产负债率)", 494, 142);
        // Stands 16 pixels below its formula caption rather than beside it. PaintDiagram starts
        // the bars under Label19 from this label's position, so moving it moves them too.
        value("lab10", 560, 158, MinorityRatioRow);
        value("Lab11", 698, 142, DebtRatioRow);
        caption("Label11", "净利润", 32, 214);
        value("lab4", 40, 230, NetProfitRow);
        caption("Label13", "销售收入", 168, 214);
        value("lab5", 176, 230, SalesRow);
        // Sales and average total assets each appear twice in the tree, once per ratio that uses
        // them. Both boxes of a pair name the same grid row and so show the same text.
        caption("Label16", "销售收入", 288, 214);
        value("lab7", 296, 230, SalesRow);
        caption("Label18", "平均总资产", 444, 214);
        value("lab8", 455, 230, AverageAssetsRow);
        caption("Label21", "平均负债总额", 536, 214);
        value("lab12", 544, 230, AverageLiabilitiesRow);
        caption("Label23", "平均总资产", 680, 214);
        value("lab13", 688, 230, AverageAssetsRow);
        sign("Label27", "*", 448, 86);
        sign("Label28", "*", 248, 142);
        sign("Label29", "/", 112, 206);
        sign("Label30", "/", 392, 210);
        return l;
    }();
    return labels;
}

// The context is kept by reference and must outlive this object. Later changes to its number
// format or cumulative mode take effect at the next load or computation.
TDuPontAnalysis::TDuPontAnalysis(TAnalysisContext &Context) : m_context(Context)
{
    // m_colors gets an entry for every label here, and the colour setters later overwrite entries
    // by the same names.
    for (const TDuPontLabel &label : DuPontLabels())
        m_colors.insert(label.Name, label.ValueLabel() || label.Name == u"Label25" ? Green : QColor(Qt::black));
    ResetGrid();
}

QString TDuPontAnalysis::Cell(int Column, int Row) const
{
    if (Row < 0 || Row >= m_rows.size() || Column < 0 || Column >= m_columnCount)
        return QString();
    return m_rows.at(Row).value(Column);
}

// Changes the text alone. Ratios and diagram values follow only after ComputeDuPontRatios and then
// ShowDuPontValues run for that column, which is how a typed-over amount reaches them.
void TDuPontAnalysis::SetCell(int Column, int Row, const QString &Text)
{
    if (Row < 0 || Row >= m_rows.size() || Column < 0 || Column >= m_columnCount)
        return;
    m_rows[Row][Column] = Text;
}

// Keeps every row exactly m_columnCount long, which Cell and SetCell rely on when they check the
// column against that one number. Texts in the columns that remain are kept.
void TDuPontAnalysis::SetColumnCount(int Count)
{
    m_columnCount = Count;
    for (QStringList &row : m_rows) {
        while (row.size() < Count)
            row << QString();
        while (row.size() > Count)
            row.removeLast();
    }
}

// New rows are made at the current width, so a caller changing both sizes may do so in either
// order. Rows that remain keep their texts.
void TDuPontAnalysis::SetRowCount(int Count)
{
    while (m_rows.size() > Count)
        m_rows.removeLast();
    while (m_rows.size() < Count)
        m_rows << QStringList(m_columnCount, QString());
}

void TDuPontAnalysis::ResetGrid()
{
    // Rows are dropped before the width is set, so that SetRowCount builds all of them afresh with
    // two empty columns and no old amount survives.
    m_rows.clear();
    m_columnCount = 2;
    SetRowCount(BaseRowCount);
    for (int r = 0; r < BaseRowCount; ++r)
        m_rows[r][0] = QString::fromUtf8(RowNames[r]);
    m_rows[FirstSeparatorRow][0] = DuPontSeparator;
    // Column 1 is empty at this point, so this blanks the diagram's value texts.
    ShowDuPontValues(1);
}

void TDuPontAnalysis::ChoosePeriods(const QStringList &TickedNames, const QString &YearText,
                                    const QString &CompanyCode)
{
    // Text after the year is cut off: "2023年" becomes "2023".
    const QString year = YearText.left(4);
    // The result lists are emptied before anything can return early, so the case where no period
    // is left does not keep gaps from an earlier choice.
    PeriodNames.clear();
    LeftOutPeriods.clear();
    MissingFigures.clear();
    ColumnGaps.clear();
    DiagramGaps.clear();
    for (const QString &name : TickedNames) {
        const QString period = name.trimmed();
        const QString column = ColumnsOfPeriodNames({period}).value(0);
        // A name without a period column is not looked up at all; its reason stays empty and it is
        // kept in PeriodNames.
        const QString lacking = column.isEmpty() ? QString()
                                                 : nothingToAnalyse(CompanyCode, year, column, m_context.CumulativeMode);
        if (lacking.isEmpty())
            PeriodNames << period;
        else
            LeftOutPeriods << period + QStringLiteral("：") + lacking;
    }
    PeriodCount = int(PeriodNames.size());
    if (PeriodCount == 0) {
        // Reached when nothing was ticked or every ticked period was left out. LeftOutPeriods
        // keeps its reasons, so the caller can still say why the grid is empty.
        ResetGrid();
        return;
    }
    // One more than the periods, for the row names in column 0. The width must be set before the
    // headings are written, since m_rows is indexed directly here.
    SetColumnCount(PeriodCount + 1);
    for (int c = 1; c <= PeriodCount; ++c)
        m_rows[0][c] = PeriodNames.at(c - 1);
    const QStringList columns = ColumnsOfPeriodNames(PeriodNames);
    LoadDuPontData(columns, PeriodCount, CompanyCode, year);
    // Loading has to be complete first: the ratios come from the cell texts, and the
    // missing-figure texts from the gaps recorded while loading. After the loop the ratio fields
    // belong to the last period, the same one the diagram shows.
    for (int i = 0; i < PeriodCount; ++i) {
        ComputeDuPontRatios(i);
        QStringList texts;
        for (const TStatementGap &gap : ColumnGaps.value(i))
            texts << gapText(gap, year, columns.at(i));
        if (!texts.isEmpty())
            MissingFigures << PeriodNames.at(i) + QStringLiteral("：") + texts.join(QStringLiteral("；"));
    }
    ShowDuPontValues(PeriodCount);
}

double TDuPontAnalysis::ReadItemValue(const QString &Table, const QString &Year, const QString &CompanyCode,
                                     const QString &ItemCode, const QString &Column, bool Averaged)
{
    if (Averaged && isAveragedItem(ItemCode)) {
        // Written into the shared context, where it stays after the call. It is set again for each
        // averaged read because the columns of one load may be of different kinds, a month next to
        // a quarter.
        m_context.PeriodKindWord = kindWordOfColumn(Column);
        // One company, one year and one column are passed, so the single result is element 0.
        return AverageBalancePerPeriod({CompanyCode}, {Year}, {Column}, ItemCode, 0, m_context)[0];
    }
    return GetItemValue(Table, Year, CompanyCode, ItemCode, Column, m_context);
}

QString TDuPontAnalysis::AmountText(double Value) const
{
    // NaN is how a missing amount travels through the arithmetic; it becomes visible text only
    // here.
    if (std::isnan(Value))
        return NotAvailable;
    return FormatDelphi(m_context.NumberFormat, Value);
}

void TDuPontAnalysis::LoadDuPontData(const QStringList &Columns, int Count, const QString &CompanyCode,
                                     const QString &Year)
{
    const QString income = m_context.CumulativeMode ? QStringLiteral("DB_Lirc") : QStringLiteral("DB_Lir");
    const QString balance = QStringLiteral("DB_Zich");
    // Only ever widens the grid, so loading fewer columns than it has leaves the further ones in
    // place. ChoosePeriods sets the exact width beforehand.
    SetColumnCount(std::max(m_columnCount, Count + 1));
    // Sized up front because the reads below append to the entry of their own column by index.
    ColumnGaps = QList<QList<TStatementGap>>(Count);
    DiagramGaps = QList<QList<TStatementGap>>(Count);
    // In a report, the report's finder (totals never stored over their given items are gaps after
    // its pre-processing); in the window, the finder of every window, each period looked at once.
    statements::TPeriodGaps windowGaps;
    TStatementGapGuard::Finder find;
    if (TStatementGapGuard::Active()) {
        find = statements::StatementGapFinder(true);
    } else {
        // Collects every period the reads may touch, so that ReadAhead can fetch them together:
        // each column itself and the period its averages open with.
        QList<std::pair<QString, QString>> periods;
        for (int i = 0; i < Count; ++i) {
            const QString column = Columns.value(i);
            // A text that is no period column is skipped here, and so has no prior period looked
            // up.
            if (!IsPeriodColumn(column))
                continue;
            periods << std::pair{Year, column};
            const Str_DateAndField prior = PriorPeriod(kindWordOfColumn(column), Year, column, m_context);
            if (!prior.Date.isEmpty() && IsPeriodColumn(prior.Field))
                periods << std::pair{prior.Date, prior.Field};
        }
        windowGaps.ReadAhead({QStringLiteral("db_zich"), m_context.CumulativeMode ? QStringLiteral("db_lirc") : QStringLiteral("db_lir")},
                             {CompanyCode}, periods);
        find = windowGaps.Finder();
    }
    // A balance sheet without figures is met again by each balance read of the column; the
    // comparison keeps it to one entry.
    const auto add = [](QList<TStatementGap> &Gaps, const TStatementGap &Gap) {
        if (std::none_of(Gaps.cbegin(), Gaps.cend(), [&](const TStatementGap &g) { return sameGap(g, Gap); }))
            Gaps << Gap;
    };
    for (int c = 1; c <= Count; ++c) {
        const int i = c - 1;
        const QString column = Columns.value(i);
        // Each read on its own: only an amount that needs a figure the statements do not hold
        // reads N/A, the others are stated.
        const TStatementGapGuard guard(columnGapFinder(find, Year, column), TStatementGapGuard::Mode::Record);
        // Reads one amount and returns NaN if it met a gap. The guard records gaps instead of
        // stopping, so comparing GapsMet before and after the read shows whether this amount was
        // affected, whatever earlier reads in the column met.
        const auto read = [&](const QString &table, const char *code, bool inDiagram, bool averaged = true) {
            const int before = guard.GapsMet();
            // An average stands on one end where the other has no balance sheet; the period's own
            // end is told here, so that a period without one has no average either.
            GuardStatementRead(table, CompanyCode, Year, column, QString::fromLatin1(code));
            const double value = ReadItemValue(table, Year, CompanyCode, QString::fromLatin1(code), column, averaged);
            if (guard.GapsMet() == before)
                return value;
            add(ColumnGaps[i], *guard.LastGap());
            // inDiagram is true for the six amounts that have a part in the diagram's ratios, so
            // DiagramGaps is a subset of ColumnGaps.
            if (inDiagram)
                add(DiagramGaps[i], *guard.LastGap());
            return std::numeric_limits<double>::quiet_NaN();
        };
        const double profit = read(income, "440100", true);
        const double sales = read(income, "401003", true);
        const double assets = read(balance, "100100", true);
        const double liabilities = read(balance, "200100", true);
        const double minority = read(balance, "311001", true);
        const double equity = read(balance, "320100", true);
        // From here on the codes are not in isAveragedItem, so these reads give period-end
        // balances even with Averaged left at its default.
        const double current = read(balance, "110100", false);
        // The breakdown below the ratios is of the balance sheet at the period's end.
        const double closingAssets = read(balance, "100100", false, false);
        const double longTerm = read(balance, "221001", false);
        const double currentLiabilities = read(balance, "210100", false);
        const double cash = read(balance, "111001", false);
        const double receivables = read(balance, "113001", false);
        const double inventory = read(balance, "115001", false);

        const auto put = [&](int row, double value) { m_rows[row][c] = AmountText(value); };
        put(NetProfitRow, profit);
        put(SalesRow, sales);
        put(AverageAssetsRow, assets);
        put(AverageLiabilitiesRow, liabilities);
        put(AverageMinorityRow, minority);
        put(AverageEquityRow, equity);
        put(CurrentLiabilitiesRow, currentLiabilities);
        put(LongTermLiabilitiesRow, longTerm);
        // Both terms are period-end figures: 500 of total assets less 200 of current assets leaves
        // 300. If either is NaN the difference is NaN and the cell reads N/A.
        put(LongTermAssetsRow, closingAssets - current);
        put(CurrentAssetsRow, current);
        put(CashRow, cash);
        put(ReceivablesRow, receivables);
        put(InventoryRow, inventory);
        // The remainder after the three named items: 200 - 50 - 60 - 40 gives 50. One missing item
        // makes the remainder N/A as well, instead of overstating it.
        put(OtherCurrentAssetsRow, current - cash - receivables - inventory);
        // These two fields keep the unformatted value, or NaN for a missing one, and are
        // overwritten by each column in turn.
        AverageAssets = assets;
        AverageLiabilities = liabilities;
    }

    // Column names become part of the statement text, as a placeholder can stand only for a value;
    // each one goes through CheckedPeriodColumn first. Year, company and flag are bound.
    QStringList columns;
    for (int c = 0; c < Count; ++c)
        columns << CheckedPeriodColumn(Columns.value(c));
    const QString statement = m_context.CumulativeMode ? QStringLiteral("db_lirc") : QStringLiteral("db_lir");
    // fd_Name comes first and the periods follow in order, so result column c lands in grid column
    // c. Rows flagged "A" are not selected.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_Name, ") + columns.join(u',') + QStringLiteral(" from ") + statement +
                         QStringLiteral(" where fd_date = ? and fd_ComCode = ? and fd_flag <> ? order by id"),
                     {Year, CompanyCode, QStringLiteral("A")});
    // Cuts off statement rows of an earlier, longer load and adds what is needed. With no rows
    // returned the grid still has 24 rows, which keeps the second separator row valid.
    SetRowCount(rows.rowCount() + FirstStatementRow);
    m_rows[FirstSeparatorRow][0] = DuPontSeparator;
    m_rows[SecondSeparatorRow][0] = DuPontSeparator;
    for (int k = 0; k < rows.rowCount(); ++k) {
        QStringList &row = m_rows[FirstStatementRow + k];
        row[0] = rows.asString(k, 0);
        // Copied as the database gives them, without NumberFormat, unlike the amounts above.
        for (int c = 1; c <= Count; ++c)
            row[c] = rows.asString(k, c);
    }
}

// Works from the displayed texts, so typed-over amounts count and so does rounding: under a
// two-decimal format an amount of 0.004 reads "0.00" and is treated as a zero divisor. With profit
// 30, sales 200, assets 400 and equity 250 the margin is 15%, turnover 0.5, asset return 7.5%,
// multiplier 1.6 and equity return 12%, which equals 7.5% times 1.6.
void TDuPontAnalysis::ComputeDuPontRatios(int Index)
{
    const int c = Index + 1;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const auto cell = [&](int row) { return Cell(c, row); };
    const auto absent = [&](int row) { return cell(row).trimmed() == NotAvailable; };
    const auto percentText = [&](double v) -> QString { return FormatDelphi(m_context.NumberFormat, v) + u'%'; };
    const auto timesText = [&](double v) { return FormatDelphi(m_context.NumberFormat, v); };
    // Sets field and cell together, so that a NaN field goes with an N/A cell.
    const auto notAvailable = [&](int row, double &field) {
        field = none;
        SetCell(c, row, NotAvailable);
    };
    // One ratio worked out on its own: N/A over an amount that is, else its zero text and 0 when
    // the division fails.
    const auto ratio = [&](int row, int dividend, int divisor, double factor, bool percent, double &field) {
        // Tested before dividing, because guardedQuotient would take "N/A" for a text that is no
        // number and the result would read as zero.
        if (absent(dividend) || absent(divisor)) {
            notAvailable(row, field);
            return;
        }
        const std::optional<double> q = guardedQuotient(cell(dividend), cell(divisor), factor);
        field = q.value_or(0);
        SetCell(c, row, q ? (percent ? percentText(*q) : timesText(*q)) : (percent ? ZeroPercent : ZeroTimes));
    };
    // Three outcomes: NaN for N/A, the number, or an EConvertError for any other text.
    const auto number = [&](int row) { return absent(row) ? none : cellNumber(cell(row)); };

    // All four are parsed before any ratio is written, so a cell that is no number raises its
    // error while the column's ratio rows are still unchanged.
    const double profit = number(NetProfitRow);
    const double sales = number(SalesRow);
    const double assets = number(AverageAssetsRow);
    const double equity = number(AverageEquityRow);
    if (std::isnan(profit) || std::isnan(sales)) {
        notAvailable(NetMarginRow, NetMargin);
    } else if (sales != 0) {
        NetMargin = profit / sales * 100;
        SetCell(c, NetMarginRow, percentText(NetMargin));
    } else {
        NetMargin = 0;
        SetCell(c, NetMarginRow, ZeroPercent);
    }

    // Turnover, debt ratio and minority ratio divide by average assets and cannot be stated
    // without them. Equity return divides profit by equity, so it is still worked out.
    if (std::isnan(assets)) {
        notAvailable(AssetTurnoverRow, AssetTurnover);
        notAvailable(DebtRatioRow, DebtRatio);
        notAvailable(MinorityRatioRow, MinorityRatio);
        ratio(EquityReturnRow, NetProfitRow, AverageEquityRow, 100, true, EquityReturn);
    } else if (assets != 0) {
        ratio(AssetTurnoverRow, SalesRow, AverageAssetsRow, 1, false, AssetTurnover);
        ratio(DebtRatioRow, AverageLiabilitiesRow, AverageAssetsRow, 100, true, DebtRatio);
        ratio(MinorityRatioRow, AverageMinorityRow, AverageAssetsRow, 100, true, MinorityRatio);
        ratio(EquityReturnRow, NetProfitRow, AverageEquityRow, 100, true, EquityReturn);
    } else {
        AssetTurnover = DebtRatio = MinorityRatio = EquityReturn = 0;
        SetCell(c, AssetTurnoverRow, ZeroTimes);
        SetCell(c, DebtRatioRow, ZeroPercent);
        SetCell(c, MinorityRatioRow, ZeroPercent);
        SetCell(c, EquityReturnRow, ZeroPercent);
    }

    // The multiplier needs equity, but asset return is profit over assets and is still stated when
    // equity is missing.
    if (std::isnan(equity)) {
        notAvailable(EquityMultiplierRow, EquityMultiplier);
        ratio(AssetReturnRow, NetProfitRow, AverageAssetsRow, 100, true, AssetReturn);
    } else if (equity != 0) {
        ratio(EquityMultiplierRow, AverageAssetsRow, AverageEquityRow, 1, false, EquityMultiplier);
        ratio(AssetReturnRow, NetProfitRow, AverageAssetsRow, 100, true, AssetReturn);
    } else {
        EquityMultiplier = AssetReturn = 0;
        SetCell(c, EquityMultiplierRow, ZeroTimes);
        SetCell(c, AssetReturnRow, ZeroPercent);
    }
}

// Takes a copy, so later changes to the grid do not show in the diagram until this runs again. A
// column outside the grid gives empty texts, and those labels are then neither painted nor hit.
void TDuPontAnalysis::ShowDuPontValues(int Column)
{
    m_values.clear();
    for (const TDuPontLabel &label : DuPontLabels())
        if (label.GridRow > 0)
            m_values.insert(label.Name, Cell(Column, label.GridRow).trimmed());
}

void TDuPontAnalysis::SetCaptionColor(const QColor &Color)
{
    for (const TDuPontLabel &label : DuPontLabels())
        if (!label.ValueLabel())
            m_colors[label.Name] = Color;
}

void TDuPontAnalysis::SetValueColor(const QColor &Color)
{
    for (const TDuPontLabel &label : DuPontLabels())
        if (label.ValueLabel())
            m_colors[label.Name] = Color;
}

// Measuring in LabelRect and painting in PaintDiagram both take the font from here; with different
// fonts the texts would not fit their rectangles.
QFont TDuPontAnalysis::LabelFont(const TDuPontLabel &Label) const
{
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(Label.PointSize);
    font.setBold(Label.Bold);
    return font;
}

QString TDuPontAnalysis::LabelText(const TDuPontLabel &Label) const
{
    return Label.ValueLabel() ? ValueText(Label.Name) : Label.Caption;
}

// The size follows the current text, so a value label's rectangle changes with each
// ShowDuPontValues. An empty text has no width but keeps its position, which PaintDiagram uses for
// lab10.
QRect TDuPontAnalysis::LabelRect(const TDuPontLabel &Label) const
{
    const QFontMetrics metrics(LabelFont(Label));
    const QString text = LabelText(Label);
    return QRect(Label.Position, QSize(metrics.horizontalAdvance(text), metrics.height()));
}

QString TDuPontAnalysis::LabelAt(const QPoint &Point) const
{
    // The first label in list order wins where rectangles overlap.
    for (const TDuPontLabel &label : DuPontLabels())
        if (!LabelText(label).isEmpty() && LabelRect(label).contains(Point))
            return label.Name;
    return QString();
}

void TDuPontAnalysis::PaintDiagram(QPainter &Painter) const
{
    Painter.fillRect(QRect(0, 0, DiagramWidth, DiagramHeight), m_background);
    // Measured once per painting and used for both the bars and the texts.
    QHash<QString, QRect> rects;
    for (const TDuPontLabel &label : DuPontLabels())
        rects.insert(label.Name, LabelRect(label));

    // Teal bars: down from the parent, across its children, down to each child.
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Teal);
    // Takes the two ends in either order. QRect includes both corner points, so the added 1 makes
    // a bar two pixels thick: x from 100 to 100 covers 100 and 101.
    const auto bar = [&Painter](int x1, int y1, int x2, int y2) {
        Painter.drawRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) + 1, std::max(y1, y2) + 1)));
    };
    for (const Connector &link : connectors()) {
        const QRect parent = rects.value(QString::fromLatin1(link.Parent));
        // Starts at the panel's bottom so that any child's top lowers it. Left and right start at
        // the parent's centre, so the crossbar reaches the parent even if all children lie to one
        // side, as with the single child of Label7.
        int top = DiagramHeight;
        int left = parent.center().x();
        int right = left;
        for (const char *child : link.Children) {
            const QRect r = rects.value(QString::fromLatin1(child));
            top = std::min(top, r.top());
            left = std::min(left, r.center().x());
            right = std::max(right, r.center().x());
        }
        // Under the formula the value below it stands in the way: the bars start below that.
        const int from = link.Parent == QLatin1String("Label19") ? rects.value(QStringLiteral("lab10")).top() + 14
                                                                  : parent.bottom() + 2;
        // Halfway between the start of the bars and 2 pixels above the highest child. Under
        // Label19 the start is 158 + 14 = 172 and the children stand at 214, so the crossbar runs
        // at (172 + 214 - 2) / 2 = 192.
        const int middle = (from + top - 2) / 2;
        bar(parent.center().x(), from, parent.center().x(), middle);
        bar(left, middle, right, middle);
        for (const char *child : link.Children) {
            const QRect r = rects.value(QString::fromLatin1(child));
            bar(r.center().x(), middle, r.center().x(), r.top() - 2);
        }
    }

    // Texts come after the bars, so a bar that crosses a label does not cover its text.
    for (const TDuPontLabel &label : DuPontLabels()) {
        const QString text = LabelText(label);
        if (text.isEmpty())
            continue;
        Painter.setFont(LabelFont(label));
        Painter.setPen(m_colors.value(label.Name));
        Painter.drawText(rects.value(label.Name), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

QImage TDuPontAnalysis::DiagramPicture() const
{
    // The picture has exactly the panel's size, so label positions apply without scaling and a
    // point in the picture can be passed to LabelAt unchanged.
    QImage picture(DiagramWidth, DiagramHeight, QImage::Format_RGB32);
    picture.fill(m_background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintDiagram(painter);
    return picture;
}
