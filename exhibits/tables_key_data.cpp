/*
 * Builds text tables of a company's key figures for the quarter, the half-year and the year, and
 * one that assesses state capital. A Make function creates one TValueReader, reads the figures of
 * the periods it compares, derives quotients and formats them into rows. A figure that is not
 * there travels as an empty optional through sums, ratios and scaling and ends as N/A in its cell,
 * so the table code needs no special case for it. The reader also collects the supplementary
 * figures that were never entered, so the note must be taken from it after the last read.
 */
#include "exhibits/tables_key_data.h"

#include "exhibits/table_frame.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "statements/period_gaps.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using Real = long double;
// A figure of the company, none where the database does not hold it (a statement or a line
// without a number, a supplementary figure never entered); also a quotient, none where the
// divisor is 0 or either side is none.
using Figure = std::optional<Real>;
using Quotient = Figure;

const QString NA = QStringLiteral("N/A");
// The names ending in c hold the figures from the start of the year to the end of the period; the
// same names without it hold the period's own figures.
const QString Income = QStringLiteral("db_lir");
const QString IncomeToDate = QStringLiteral("db_lirc");
const QString CashFlow = QStringLiteral("db_xianj");
const QString CashFlowToDate = QStringLiteral("db_xianjc");

// One period, as a year and the statement column that holds it. An empty Year or Column stands for
// a period that could not be worked out, and the reader answers none for it.
struct Period {
    QString Year;
    QString Column;
};

// "2012" and 1 give "2011". A year that is not a whole number gives an empty string, which the
// reader turns into none without asking the database.
QString yearsBefore(const QString &Year, int Count)
{
    bool ok = false;
    const int year = Year.toInt(&ok);
    return ok ? QString::number(year - Count) : QString();
}

// The supplementary figures 数据输入 keeps beside the statements (rows of fd_flag "A"), by the
// names it shows them under.
struct TSupplementaryCode {
    const char *Code;
    const char *Name;
};
// This list decides how a code is read: one listed here goes to entered() and can appear in the
// note, another goes through the gap finder. It also supplies the codes of the query in entered(),
// so the two cannot drift apart.
constexpr TSupplementaryCode SupplementaryCodes[] = {
    {"390001", "当期股票总数"},       {"390003", "调整后的每股净资产"}, {"490001", "非经常性损益项目合计"},
    {"390005", "潜亏挂帐金额"},       {"390006", "应提未提金额"},       {"390009", "国有资本"},
    {"390007", "扣除客观因素后的国有资本"}, {"390008", "有问题资产预计损失额"},
};

// The null pointer for an unlisted code serves Value() as its test. entered() is called only after
// that test and so uses the name without checking it.
const char *supplementaryName(const QString &Code)
{
    for (const TSupplementaryCode &c : SupplementaryCodes)
        if (Code == QLatin1String(c.Code))
            return c.Name;
    return nullptr;
}

// Figures of the current company. The snapshot holds only the tables of the running period kind
// (db_lir or db_lirc, not both), so a table it does not hold is read from the database; otherwise
// a year-to-date figure would silently be the period's own. Whether a statement figure is there
// the gap finder decides for every period read, as for any window; a supplementary figure is
// there where it was entered (a stored 0 is one), as 数据输入 and 效绩评价 read it.
class TValueReader {
public:
    // The list of snapshot tables is fixed here from CumulativeMode, so a later change of the mode
    // would go unnoticed. The context is held by reference and must outlive the reader.
    explicit TValueReader(TAnalysisContext &Context)
        : m_context(Context)
        , m_snapshotTables(SnapshotTables(TSnapshotKind::Actual, Context.CumulativeMode))
    {
    }

    Figure Value(const QString &Table, const Period &P, const QString &Code)
    {
        if (P.Year.isEmpty() || P.Column.isEmpty())
            return std::nullopt;
        if (supplementaryName(Code))
            return entered(Table, P, Code);
        return guarded([&]() -> double {
            if (m_snapshotTables.contains(Table, Qt::CaseInsensitive))
                return GetItemValue(Table, P.Year, m_context.CurCorpCode, Code, P.Column, m_context);
            // A sum tells the finder of its period only; the item itself may be a line without a number.
            GuardStatementRead(Table, m_context.CurCorpCode, P.Year, P.Column, Code);
            return SumItemValues(Table, P.Year, m_context.CurCorpCode, P.Column, {Code}, 1);
        });
    }

    // Average owners' equity (320100) of the period.
    Figure AverageEquity(const Period &P)
    {
        if (P.Year.isEmpty() || P.Column.isEmpty())
            return std::nullopt;
        return guarded([&] {
            return AverageBalance(m_context.CurCorpCode, P.Year, P.Column, QStringLiteral("320100"), m_context);
        });
    }

    // "补充数据中没有2012年国有资本、2011年国有资本。" for the supplementary figures read that were
    // never entered; empty when every one was.
    QString MissingEnteredLine() const
    {
        return m_missing.isEmpty() ? QString()
                                   : QStringLiteral("补充数据中没有") + m_missing.join(u'、') + u'。';
    }

private:
    // Runs a read under this reader's gap finder. A missing figure comes back as NaN and becomes
    // an empty optional here, so that the code above has a single way to see that a figure is
    // absent.
    Figure guarded(const std::function<double()> &Read)
    {
        const double v = ReadCellFigure(Read, m_gaps.Finder());
        return std::isnan(v) ? Figure() : Figure(v);
    }

    // The first row's cell, as 数据输入 shows it; none without a row or a number.
    Figure entered(const QString &Table, const Period &P, const QString &Code)
    {
        const QString table = CheckedStatementTable(Table);
        const QString column = CheckedPeriodColumn(P.Column.toLower());
        // The key, such as "db_lir|2012", needs neither code nor column, because one query fetches
        // the period columns of all the listed codes. It leaves out the company too, so
        // CurCorpCode must stay the same while a reader is in use.
        const QString key = table + u'|' + P.Year;
        auto rows = m_entered.constFind(key);
        if (rows == m_entered.cend()) {
            QStringList codes;
            for (const TSupplementaryCode &c : SupplementaryCodes)
                codes << QLatin1String(c.Code);
            // The order has to match the placeholders of the query: company, year, then the codes.
            // With eight codes that makes ten parameters.
            QVariantList params{m_context.CurCorpCode, P.Year};
            for (const QString &c : codes)
                params << c;
            // The result is kept even when it has no rows, so further figures of the same table
            // and year do not query again.
            rows = m_entered.insert(
                key, ReadOncePerRun(QStringLiteral("select fd_code, %1 from %2 where fd_comcode = ? and fd_date = ? "
                                                   "and fd_code in (%3) order by id")
                                        .arg(PeriodColumnNames().join(u','), table,
                                             QStringList(codes.size(), QStringLiteral("?")).join(u',')),
                                    params));
        }
        const int row = rows->find({QStringLiteral("fd_code")}, {Code});
        const int field = rows->fieldIndex(column);
        long double v = 0;
        // The row test must come first, since the cell can be looked at only in a row that was
        // found. An empty or non-numeric cell counts as not entered, while a stored 0 is returned
        // as a figure.
        if (row >= 0 && !rows->isNull(row, field) && TryStrToFloatDelphi(rows->value(row, field).toString().trimmed(), v))
            return Real(v);
        // The name carries the period and the figure but not the table. The quarterly table reads
        // 490001 from both db_lir and db_lirc for the same period; if both are absent the names
        // are equal, and the check below keeps the note from listing them twice.
        const QString name = PeriodEntryOf(P.Year, P.Column) + QString::fromUtf8(supplementaryName(Code));
        if (!m_missing.contains(name))
            m_missing << name;
        return std::nullopt;
    }

    TAnalysisContext &m_context;
    QStringList m_snapshotTables;
    statements::TPeriodGaps m_gaps;
    QHash<QString, dataset::DataSet> m_entered; // the supplementary rows by table and year
    QStringList m_missing;
};

// One absent side makes the whole sum absent, so a partial total is not shown as a complete one: 5
// + none is none, not 5.
Figure operator+(Figure A, Figure B)
{
    return A && B ? Figure(*A + *B) : std::nullopt;
}

Figure operator-(Figure A, Figure B)
{
    return A && B ? Figure(*A - *B) : std::nullopt;
}

// A divisor of 0 gives none and so N/A in the cell, not infinity. A dividend of 0 is an ordinary
// figure: 0 / 50 is 0.
Quotient Ratio(Figure Dividend, Figure Divisor)
{
    if (!Dividend || !Divisor || *Divisor == 0)
        return std::nullopt;
    return *Dividend / *Divisor;
}

Quotient Scaled(Quotient Q, Real Factor)
{
    if (!Q)
        return Q;
    return *Q * Factor;
}

// Stored 万元 as 元, whatever the report's money unit.
QString AmountText(Figure Value, const TAnalysisContext &Context)
{
    // A stored 12.5 becomes 125000 before the context's number pattern is applied.
    return Value ? FormatFloat(Context.FloatPattern, *Value * 10000).trimmed() : NA;
}

QString PlainText(Quotient Q, const TAnalysisContext &Context)
{
    return Q ? FormatFloat(Context.FloatPattern, *Q).trimmed() : NA;
}

QString PercentText(Quotient Q)
{
    return Q ? FormatFloat(QStringLiteral("0.00"), *Q * 100) + u'%' : NA;
}

// Relative change (New − Old) / Old in per cent.
QString ChangeText(Quotient New, Quotient Old)
{
    // A quotient of 0.12 now against 0.10 before gives (0.12 - 0.10) / 0.10 * 100 = 20.00%, where
    // PointsText gives 2.00%. An Old of 0 has no relative change and reads N/A, although the row
    // still shows both figures.
    if (!New || !Old || *Old == 0)
        return NA;
    return FormatFloat(QStringLiteral("0.00"), (*New - *Old) / *Old * 100) + u'%';
}

// Difference of two quotients in percentage points.
QString PointsText(Quotient New, Quotient Old)
{
    if (!New || !Old)
        return NA;
    return FormatFloat(QStringLiteral("0.00"), (*New - *Old) * 100) + u'%';
}

// The rows of the two-sided key-data tables: name, new side, old side, change.
TItem AmountRow(const QString &Name, Figure New, Figure Old, const TAnalysisContext &Context)
{
    // The change is computed from the stored figures, not from the rounded texts; the factor of
    // 10000 in the texts would cancel out in the ratio.
    return {Name, AmountText(New, Context), AmountText(Old, Context), ChangeText(New, Old)};
}

TItem PlainRow(const QString &Name, Quotient New, Quotient Old, const TAnalysisContext &Context)
{
    return {Name, PlainText(New, Context), PlainText(Old, Context), ChangeText(New, Old)};
}

TItem PercentRow(const QString &Name, Quotient New, Quotient Old)
{
    return {Name, PercentText(New), PercentText(Old), ChangeText(New, Old)};
}

// The annual table's rows: this year, the previous year, the change, the year before.
TItem AnnualAmountRow(const QString &Name, const Figure (&V)[3], const TAnalysisContext &Context)
{
    // Index 0 is the newest year. The change compares V[0] with V[1] only, and V[2] is shown
    // without a change of its own, which makes the five cells the annual heads expect.
    return {Name, AmountText(V[0], Context), AmountText(V[1], Context), ChangeText(V[0], V[1]),
            AmountText(V[2], Context)};
}

TItem AnnualPlainRow(const QString &Name, const Quotient (&Q)[3], const TAnalysisContext &Context)
{
    return {Name, PlainText(Q[0], Context), PlainText(Q[1], Context), ChangeText(Q[0], Q[1]),
            PlainText(Q[2], Context)};
}

TItem AnnualPercentRow(const QString &Name, const Quotient (&Q)[3])
{
    return {Name, PercentText(Q[0]), PercentText(Q[1]), ChangeText(Q[0], Q[1]), PercentText(Q[2])};
}

QStringList KeyDataHeads()
{
    return {QString(), QStringLiteral("本报告期末"), QStringLiteral("上年度期末"),
            QStringLiteral("本报告期比上年度期末增减（%）")};
}

} // namespace

TTextTable MakeQuarterlyKeyDataTable(TAnalysisContext &Context)
{
    TValueReader r(Context);
    const QString year = Context.PeriodYears[0];
    const QString column = Context.PeriodColumns[0];
    // Balance-sheet figures are compared with the end of last year, flows with the same quarter of
    // last year, hence two comparison periods. When the column is itself fd_year, both name the
    // same period.
    const Period now{year, column};
    const Period lastYearEnd{yearsBefore(year, 1), QStringLiteral("fd_year")};
    const Period lastYearSame{yearsBefore(year, 1), column};

    const Figure shares = r.Value(kBalanceSheet, now, QStringLiteral("390001"));
    const Figure lastShares = r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("390001"));
    const Figure lastSameShares = r.Value(kBalanceSheet, lastYearSame, QStringLiteral("390001"));
    const Figure equity = r.Value(kBalanceSheet, now, QStringLiteral("320100"));
    const Figure lastEquity = r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("320100"));
    const Figure assets = r.Value(kBalanceSheet, now, QStringLiteral("100100"));
    const Figure lastAssets = r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("100100"));
    const Figure adjusted = Scaled(r.Value(kBalanceSheet, now, QStringLiteral("390003")), 10000);
    const Figure lastAdjusted = Scaled(r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("390003")), 10000);

    const Figure cash = r.Value(CashFlow, now, QStringLiteral("610100"));
    const Figure cashToDate = r.Value(CashFlowToDate, now, QStringLiteral("610100"));
    const Figure lastCash = r.Value(CashFlow, lastYearSame, QStringLiteral("610100"));
    const Figure profit = r.Value(Income, now, QStringLiteral("440100"));
    const Figure profitToDate = r.Value(IncomeToDate, now, QStringLiteral("440100"));
    const Figure lastProfit = r.Value(Income, lastYearSame, QStringLiteral("440100"));
    // If 490001 was never entered, the deducted profit is none, not the full profit, and the note
    // names the missing figure.
    const Figure deducted = profit - r.Value(Income, now, QStringLiteral("490001"));
    const Figure deductedToDate = profitToDate - r.Value(IncomeToDate, now, QStringLiteral("490001"));
    const Figure lastDeducted = lastProfit - r.Value(Income, lastYearSame, QStringLiteral("490001"));
    // The quarter's return and the year-to-date return both divide by this average of the quarter;
    // the average of a year ago serves only the change column.
    const Figure avgEquity = r.AverageEquity(now);
    const Figure lastAvgEquity = r.AverageEquity(lastYearSame);

    const Quotient eps = Ratio(profit, shares);
    const Quotient roe = Ratio(profit, avgEquity);
    const Quotient deductedRoe = Ratio(deducted, avgEquity);

    TTextTable t;
    t.Heads = KeyDataHeads();
    // Two blocks share one set of heads. The fifth row has no name and acts as new heads: below it
    // the columns hold the quarter, the year to date and the change against the same quarter of
    // last year.
    t.Body = {
        AmountRow(QStringLiteral("总资产（元）"), assets, lastAssets, Context),
        AmountRow(QStringLiteral("股东权益（不含少数股东）（元）"), equity, lastEquity, Context),
        PlainRow(QStringLiteral("每股净资产（元）"), Ratio(equity, shares), Ratio(lastEquity, lastShares), Context),
        PlainRow(QStringLiteral("调整后的每股净资产（元）"), adjusted, lastAdjusted, Context),
        {QString(), QStringLiteral("报告期"), QStringLiteral("年初至报告期期末"),
         QStringLiteral("本报告期比上年同期增减（%）")},
        {QStringLiteral("经营活动产生的现金流量净额（元）"), AmountText(cash, Context), AmountText(cashToDate, Context),
         ChangeText(cash, lastCash)},
        // The year-to-date earnings are divided by the shares at the end of the quarter, the same
        // count as the quarter's own earnings.
        {QStringLiteral("每股收益（元）"), PlainText(eps, Context), PlainText(Ratio(profitToDate, shares), Context),
         ChangeText(eps, Ratio(lastProfit, lastSameShares))},
        {QStringLiteral("净资产收益率（%）"), PercentText(roe), PercentText(Ratio(profitToDate, avgEquity)),
         ChangeText(roe, Ratio(lastProfit, lastAvgEquity))},
        {QStringLiteral("扣除非经常性损益后的净资产收益率（%）"), PercentText(deductedRoe),
         PercentText(Ratio(deductedToDate, avgEquity)), ChangeText(deductedRoe, Ratio(lastDeducted, lastAvgEquity))},
    };
    t.Note = r.MissingEnteredLine();
    return t;
}

void BuildQuarterlyKeyDataTable()
{
    WriteTextTableToReport(MakeQuarterlyKeyDataTable());
}

// Compares the same periods as the quarterly table, but the second column of the flow rows shows
// the same period of last year instead of the year to date. Only db_lir and db_xianj are therefore
// read for flows, not their cumulative counterparts.
TTextTable MakeHalfYearKeyDataTable(TAnalysisContext &Context)
{
    TValueReader r(Context);
    const QString year = Context.PeriodYears[0];
    const QString column = Context.PeriodColumns[0];
    const Period now{year, column};
    const Period lastYearEnd{yearsBefore(year, 1), QStringLiteral("fd_year")};
    const Period lastYearSame{yearsBefore(year, 1), column};

    const auto balanceRow = [&](const QString &Name, const char *Code) {
        const Figure value = r.Value(kBalanceSheet, now, QLatin1String(Code));
        return AmountRow(Name, value, r.Value(kBalanceSheet, lastYearEnd, QLatin1String(Code)), Context);
    };
    const TItem currentAssets = balanceRow(QStringLiteral("流动资产（元）"), "110100");
    const TItem currentLiabilities = balanceRow(QStringLiteral("流动负债"), "210100");
    const TItem assets = balanceRow(QStringLiteral("总资产（元）"), "100100");
    const Figure equity = r.Value(kBalanceSheet, now, QStringLiteral("320100"));
    const Figure lastEquity = r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("320100"));
    const Figure shares = r.Value(kBalanceSheet, now, QStringLiteral("390001"));
    const Figure lastShares = r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("390001"));
    const Figure adjusted = Scaled(r.Value(kBalanceSheet, now, QStringLiteral("390003")), 10000);
    const Figure lastAdjusted = Scaled(r.Value(kBalanceSheet, lastYearEnd, QStringLiteral("390003")), 10000);
    const Figure profit = r.Value(Income, now, QStringLiteral("440100"));
    const Figure lastProfit = r.Value(Income, lastYearSame, QStringLiteral("440100"));
    const Figure deducted = profit - r.Value(Income, now, QStringLiteral("490001"));
    const Figure lastDeducted = lastProfit - r.Value(Income, lastYearSame, QStringLiteral("490001"));
    // Last year's earnings per share divide by the shares of the same period, whereas lastShares
    // belongs to the year end and serves net assets per share.
    const Figure lastSameShares = r.Value(kBalanceSheet, lastYearSame, QStringLiteral("390001"));
    const Quotient roe = Ratio(profit, r.AverageEquity(now));
    const Quotient lastRoe = Ratio(lastProfit, r.AverageEquity(lastYearSame));
    const Figure cash = r.Value(CashFlow, now, QStringLiteral("610100"));
    const Figure lastCash = r.Value(CashFlow, lastYearSame, QStringLiteral("610100"));

    TTextTable t;
    t.Heads = KeyDataHeads();
    t.Body = {
        currentAssets,
        currentLiabilities,
        assets,
        AmountRow(QStringLiteral("股东权益（不含少数股东）（元）"), equity, lastEquity, Context),
        PlainRow(QStringLiteral("每股净资产（元）"), Ratio(equity, shares), Ratio(lastEquity, lastShares), Context),
        PlainRow(QStringLiteral("调整后的每股净资产（元）"), adjusted, lastAdjusted, Context),
        {QString(), QStringLiteral("报告期"), QStringLiteral("上年同期"), QStringLiteral("本报告期比上年同期增减（%）")},
        AmountRow(QStringLiteral("净利润"), profit, lastProfit, Context),
        AmountRow(QStringLiteral("扣除非经常性损益后的净利润"), deducted, lastDeducted, Context),
        PlainRow(QStringLiteral("每股收益（元）"), Ratio(profit, shares), Ratio(lastProfit, lastSameShares), Context),
        PercentRow(QStringLiteral("净资产收益率（%）"), roe, lastRoe),
        AmountRow(QStringLiteral("经营活动产生的现金流量净额（元）"), cash, lastCash, Context),
    };
    t.Note = r.MissingEnteredLine();
    return t;
}

void BuildHalfYearKeyDataTable()
{
    WriteTextTableToReport(MakeHalfYearKeyDataTable());
}

TTextTable MakeAnnualKeyDataTable(TAnalysisContext &Context)
{
    TValueReader r(Context);
    const QString year = Context.PeriodYears[0];
    const QString column = Context.PeriodColumns[0];
    // The same column is taken in three successive years, so 2012 is set beside 2011 and 2010. A
    // year that is not a number leaves the two earlier periods empty and their cells N/A.
    const Period years[3] = {{year, column}, {yearsBefore(year, 1), column}, {yearsBefore(year, 2), column}};

    Figure revenue[3], totalProfit[3], profit[3], deducted[3], assets[3], equity[3], cash[3];
    Quotient eps[3], roe[3], deductedRoe[3], cashPerShare[3], equityPerShare[3], adjustedPerShare[3];
    // The years are read from the newest back, and the note lists missing supplementary figures in
    // the order of reading.
    for (int y = 0; y < 3; ++y) {
        const Period &p = years[y];
        const Figure shares = r.Value(kBalanceSheet, p, QStringLiteral("390001"));
        const Figure avgEquity = r.AverageEquity(p);
        revenue[y] = r.Value(Income, p, QStringLiteral("401003"));
        totalProfit[y] = r.Value(Income, p, QStringLiteral("430100"));
        profit[y] = r.Value(Income, p, QStringLiteral("440100"));
        deducted[y] = profit[y] - r.Value(Income, p, QStringLiteral("490001"));
        assets[y] = r.Value(kBalanceSheet, p, QStringLiteral("100100"));
        equity[y] = r.Value(kBalanceSheet, p, QStringLiteral("320100"));
        cash[y] = r.Value(CashFlow, p, QStringLiteral("610100"));
        eps[y] = Ratio(profit[y], shares);
        roe[y] = Ratio(profit[y], avgEquity);
        deductedRoe[y] = Ratio(deducted[y], avgEquity);
        // One scale for every year of a row: the cash per share in 元 per share.
        cashPerShare[y] = Scaled(Ratio(cash[y], shares), 10000);
        equityPerShare[y] = Ratio(equity[y], shares);
        adjustedPerShare[y] = Scaled(r.Value(kBalanceSheet, p, QStringLiteral("390003")), 10000);
    }

    TTextTable t;
    t.Heads = {QString(), QStringLiteral("本期"), QStringLiteral("上期"), QStringLiteral("本期比上期增减(%)"),
               QStringLiteral("上上期")};
    // A heading row inside the body: the name and four empty cells, to fill the table's five
    // columns.
    const auto section = [](const QString &Name) { return TItem{Name, QString(), QString(), QString(), QString()}; };
    t.Body = {
        section(QStringLiteral("主要会计数据")),
        AnnualAmountRow(QStringLiteral("营业收入"), revenue, Context),
        AnnualAmountRow(QStringLiteral("利润总额"), totalProfit, Context),
        AnnualAmountRow(QStringLiteral("净利润"), profit, Context),
        AnnualAmountRow(QStringLiteral("扣除非经常性损益的净利润"), deducted, Context),
        AnnualAmountRow(QStringLiteral("总资产（元）"), assets, Context),
        AnnualAmountRow(QStringLiteral("股东权益"), equity, Context),
        AnnualAmountRow(QStringLiteral("经营活动产生的现金流量净额（元）"), cash, Context),
        section(QStringLiteral("主要财务指标")),
        AnnualPlainRow(QStringLiteral("每股收益（元）"), eps, Context),
        AnnualPercentRow(QStringLiteral("净资产收益率（%）"), roe),
        AnnualPercentRow(QStringLiteral("扣除非经常性损益的净利润的净资产收益率(%)"), deductedRoe),
        AnnualPlainRow(QStringLiteral("每股经营活动产生的现金净流量"), cashPerShare, Context),
        AnnualPlainRow(QStringLiteral("每股净资产"), equityPerShare, Context),
        AnnualPlainRow(QStringLiteral("调整后的每股净资产（元）"), adjustedPerShare, Context),
    };
    t.Note = r.MissingEnteredLine();
    return t;
}

void BuildAnnualKeyDataTables()
{
    WriteTextTableToReport(MakeAnnualKeyDataTable());
}

// Steps back by one period of the given kind. The two results are set together or not at all: an
// unknown kind, a year that is not a number or a column with an unexpected ending leaves them as
// the caller had them, so the caller should pass in empty strings if it wants to notice that.
void GetPreviousPeriod(const QString &Year, QString &PrevYear, const QString &Column, QString &PrevColumn,
                       const QString &Kind, const TAnalysisContext &Context)
{
    const QString yearBack = yearsBefore(Year, 1);
    if (yearBack.isEmpty())
        return;
    const auto set = [&](const QString &Y, const QString &C) {
        PrevYear = Y;
        PrevColumn = C;
    };
    const QString head = Column.left(Column.size() - 1);
    const QChar last = Column.isEmpty() ? QChar() : Column.back();
    if (Kind == u"年") {
        set(yearBack, Column);
    } else if (Kind == u"年中") {
        // The second half leads to the first half of the same year, the first half to the second
        // half of the year before.
        if (last == u'1')
            set(yearBack, head + u'2');
        else if (last == u'2')
            set(Year, head + u'1');
    } else if (Kind == u"季") {
        // Quarters 2 to 4 lower the last digit within the year, so an ending of 3 becomes 2;
        // quarter 1 goes to quarter 4 of the year before.
        if (last == u'2' || last == u'3' || last == u'4')
            set(Year, head + QChar(last.unicode() - 1));
        else if (last == u'1')
            set(yearBack, head + u'4');
    } else if (Kind == u"月") {
        // "fd_month1" .. "fd_month9" carry one digit, "fd_month10" .. "fd_month12" two.
        const int digits = Column.size() == 9 ? 1 : Column.size() == 10 ? 2 : 0;
        if (digits == 0)
            return;
        bool ok = false;
        const int month = Column.right(digits).toInt(&ok);
        // The number must fit its digit count. "fd_month07" has ten characters and is read as two
        // digits, but 7 is below 10, so it is rejected, as is "fd_month0".
        if (!ok || (digits == 1 && (month < 1 || month > 9)) || (digits == 2 && (month < 10 || month > 12)))
            return;
        const QString stem = Column.left(Column.size() - digits);
        // In cumulative mode the period before is December of last year, whatever the month:
        // fd_month5 of 2012 leads to fd_month12 of 2011. Otherwise it leads to fd_month4 of 2012,
        // and only January crosses the year.
        if (Context.CumulativeMode || month == 1)
            set(yearBack, stem + QStringLiteral("12"));
        else
            set(Year, stem + QString::number(month - 1));
    }
}

namespace {

// The figures of one period that the assessment reads.
struct TStateCapitalFigures {
    Figure Capital;       // 390007: state capital at the end, objective factors deducted
    Figure OpeningBase;   // 390009: the base the period's preservation rate divides by
    Figure ExpectedLoss;  // 390008: expected loss on problem assets
    Figure BadAssets;     // 116002 + 136002 + 390005 + 390006
    Figure TotalAssets;   // 100100
    Figure Liabilities;   // 200100
    Figure NetProfit;     // 440100
    Figure TotalProfit;   // 430100
    Figure OperatingCash; // 610100
    Figure AverageEquity;
};

// The figures of period K (0 the analysis period, 1 and 2 the ones before it) that the table
// reads: the base of a rate is that of the period before, and of period 2 only what period 1's
// rates read (its base, its bad assets and its total profit), so that nothing else is asked for
// or said to be missing.
TStateCapitalFigures ReadStateCapitalFigures(TValueReader &R, const Period &P, int K)
{
    const auto balance = [&](const char *Code) { return R.Value(kBalanceSheet, P, QLatin1String(Code)); };
    TStateCapitalFigures f;
    // Capital is read for periods 0 and 1 and the base for 1 and 2, because the rate of period k
    // divides its own capital by the base of period k + 1.
    if (K < 2)
        f.Capital = balance("390007");
    if (K > 0)
        f.OpeningBase = balance("390009");
    if (K < 2)
        f.ExpectedLoss = balance("390008");
    // The four parts are read in separate statements because the order in which operands of + are
    // evaluated is not fixed, and the note follows the order of reading. All four are read even if
    // the first is absent, so the note can name each missing supplementary one.
    const Figure pending = balance("116002");
    const Figure fixedAssetLoss = balance("136002");
    const Figure hiddenLoss = balance("390005");
    const Figure unprovided = balance("390006");
    f.BadAssets = pending + fixedAssetLoss + hiddenLoss + unprovided;
    f.TotalProfit = R.Value(Income, P, QStringLiteral("430100"));
    if (K == 2)
        return f;
    f.TotalAssets = balance("100100");
    f.Liabilities = balance("200100");
    f.NetProfit = R.Value(Income, P, QStringLiteral("440100"));
    f.OperatingCash = R.Value(CashFlow, P, QStringLiteral("610100"));
    f.AverageEquity = R.AverageEquity(P);
    return f;
}

} // namespace

TTextTable MakeStateCapitalTable(TAnalysisContext &Context)
{
    // This changes the caller's context, and the value stays set after the table is made.
    Context.CurTableName = kBalanceSheet;
    Period periods[3];
    periods[0] = {Context.PeriodYears[0], Context.PeriodColumns[0]};
    // Each step starts from the period found before it. If the first step finds none, periods[1]
    // stays empty, the next step cannot read a year from it, and periods[2] stays empty too; the
    // cells that need them then read N/A.
    for (int k = 1; k < 3; ++k)
        GetPreviousPeriod(periods[k - 1].Year, periods[k].Year, periods[k - 1].Column, periods[k].Column,
                          Context.PeriodKindWord, Context);

    TValueReader r(Context);
    TStateCapitalFigures f[3];
    // All three periods are read before a row is made, since a quotient of period 1 may need a
    // figure of period 2.
    for (int k = 0; k < 3; ++k)
        f[k] = ReadStateCapitalFigures(r, periods[k], k);

    // Cell 1 and 2 of a percentage row: the quotient of period k (which may need period k + 1).
    const auto percentRow = [](const QString &Name, auto QuotientOf) {
        const Quotient now = QuotientOf(0);
        const Quotient before = QuotientOf(1);
        // The last cell is the difference in percentage points, not the relative change used by
        // the amount rows: 110% after 105% reads 5.00%.
        return TItem{Name, PercentText(now), PercentText(before), PointsText(now, before)};
    };
    const auto amountRow = [&](const QString &Name, Figure TStateCapitalFigures::*Field) {
        return AmountRow(Name, f[0].*Field, f[1].*Field, Context);
    };
    const auto section = [](const QString &Name) { return TItem{Name, QString(), QString(), QString()}; };

    TTextTable t;
    t.Heads = {QStringLiteral("考核指标"), QStringLiteral("本期"), QStringLiteral("上期"),
               QStringLiteral("本期比上期增减（%）")};
    t.Body = {
        percentRow(QStringLiteral("国有资本保值增值率"),
                   [&](int k) { return Ratio(f[k].Capital, f[k + 1].OpeningBase); }),
        amountRow(QStringLiteral("扣除客观因素后的期末国有资本"), &TStateCapitalFigures::Capital),
        section(QStringLiteral("修正指标")),
        percentRow(QStringLiteral("不良资产比率"), [&](int k) { return Ratio(f[k].BadAssets, f[k].TotalAssets); }),
        amountRow(QStringLiteral("不良资产"), &TStateCapitalFigures::BadAssets),
        percentRow(QStringLiteral("修正后国有资本保值增值率(未执行)"),
                   [&](int k) {
                       // Takes off only the bad assets added since the period before. With capital
                       // 110, bad assets 8 now and 5 before, and a base of 100, this gives (110 -
                       // 8 + 5) / 100 = 107.00%; the plain rate would be 110.00%.
                       return Ratio(f[k].Capital - f[k].BadAssets + f[k + 1].BadAssets, f[k + 1].OpeningBase);
                   }),
        percentRow(QStringLiteral("修正后国有资本保值增值率(已执行)"),
                   [&](int k) { return Ratio(f[k].Capital - f[k].ExpectedLoss, f[k + 1].OpeningBase); }),
        amountRow(QStringLiteral("有问题资产预计损失额"), &TStateCapitalFigures::ExpectedLoss),
        section(QStringLiteral("参考指标")),
        percentRow(QStringLiteral("净资产收益率（%）"), [&](int k) { return Ratio(f[k].NetProfit, f[k].AverageEquity); }),
        percentRow(QStringLiteral("利润增长率"),
                   [&](int k) { return Ratio(f[k].TotalProfit - f[k + 1].TotalProfit, f[k + 1].TotalProfit); }),
        percentRow(QStringLiteral("盈余现金保障倍数"), [&](int k) { return Ratio(f[k].OperatingCash, f[k].NetProfit); }),
        percentRow(QStringLiteral("资产负债率"), [&](int k) { return Ratio(f[k].Liabilities, f[k].TotalAssets); }),
    };
    t.Note = r.MissingEnteredLine();
    return t;
}

void BuildStateCapitalTables()
{
    WriteTextTableToReport(MakeStateCapitalTable());
}
