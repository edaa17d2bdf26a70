/*
 * Turns a choice of companies, periods and indicators into a table of text cells, then sorts that
 * table and names the rows a filter drops. ComputeComparisonGrid fills the context's period
 * fields, reads ahead what the cells will need, then takes each cell's text from TComparisonCells
 * and parses the number back out of it, so the averages, the levels and the ranking text rest on
 * the figures as displayed. SortTargetOf turns a clicked position into the target that
 * SortComparisonGrid and FilteredOutNames take. A sort reorders Cells alone; Results and
 * RankingText keep the order of the choice.
 */
#include "comparison/comparison_grid.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "indicators/indicator_values.h"
#include "shell/data_module.h"

#include <optional>
#include <stdexcept>

namespace {

// The mean of the numbers strictly below (or above) Threshold; Threshold itself when there are none.
double sideMean(const QList<double> &Numbers, double Threshold, bool Above)
{
    double sum = 0;
    int n = 0;
    for (double v : Numbers)
        if (Above ? v > Threshold : v < Threshold) {
            sum += v;
            ++n;
        }
    // Falling back to the threshold avoids dividing by zero and keeps the levels in order. For the
    // numbers 5 and 5 the mean is 5, nothing lies on either side, and all five levels come out as
    // 5.
    return n > 0 ? sum / n : Threshold;
}

// Rounds for the grid's level rows; StoreIndustryLevels is given the doubles themselves.
QString levelText(double Value)
{
    return FormatFloat(QStringLiteral("0.000"), Value);
}

// The count is taken from the whole list while the copying stops at the slots, so the caller must
// keep the list within PeriodSlots. ComputeComparisonGrid does so by refusing longer choices
// first.
void fillContext(const QList<TComparisonPeriod> &Periods, TAnalysisContext &Context)
{
    Context.ComparePeriodCount = int(Periods.size());
    for (int k = 0; k < Periods.size() && k < TAnalysisContext::PeriodSlots; ++k) {
        Context.PeriodYears[k] = Periods[k].Year;
        Context.PeriodColumns[k] = Periods[k].Column;
        Context.PeriodLabels[k] = Periods[k].Label;
    }
    if (!Periods.isEmpty()) {
        // The word has to be set before the call that derives the periods per year from it. It is
        // a default for the whole grid; FormulaCellText replaces it for the time of each formula
        // cell.
        Context.PeriodKindWord = Periods.last().Kind;
        Context.SetPeriodsPerYearFromWord();
    }
}

// The unit ignores the mode. That holds for the ranking text, which is written only when a formula
// indicator is chosen, and such a choice makes the mode Plain, where statement items are amounts.
QString unitOf(const TComparisonIndicator &Indicator)
{
    return IsFormulaKind(Indicator.Kind) ? QString() : QStringLiteral("万元");
}

} // namespace

// The order is that of the array IndustryLevels returns; the grid pairs names and values by index.
const QStringList &IndustryLevelNames()
{
    static const QStringList names{QStringLiteral("较差"), QStringLiteral("较低"), QStringLiteral("平均"),
                                   QStringLiteral("良好"), QStringLiteral("优秀")};
    return names;
}

// The outer levels use the inner ones as thresholds, so low and good must be known first. For 1,
// 2, 3, 6, 8 the average is 4, low is the mean of 1, 2, 3 = 2, good is the mean of 6 and 8 = 7,
// and the ends are 1 (below 2) and 8 (above 7).
std::array<double, 5> IndustryLevels(const QList<double> &Numbers)
{
    if (Numbers.isEmpty())
        throw std::invalid_argument("industry levels of no numbers");
    double sum = 0;
    for (double v : Numbers)
        sum += v;
    const double average = sum / Numbers.size();
    const double low = sideMean(Numbers, average, false);
    const double good = sideMean(Numbers, average, true);
    return {sideMean(Numbers, low, false), low, average, good, sideMean(Numbers, good, true)};
}

void StoreIndustryLevels(const QString &Code, const QString &Year, const QString &Name, const std::array<double, 5> &Levels)
{
    Tdm::ExecSQL(QStringLiteral("insert into db_hangyezhibiao (Fd_code, Fd_date, Fd_comcode, Fd_name, Fd_month1, "
                                "Fd_month2, Fd_month3, Fd_month4, Fd_month5) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {Code, Year, QString(), Name, Levels[0], Levels[1], Levels[2], Levels[3], Levels[4]});
}

// Refuses an unusable choice with invalid_argument before any period field of the context is
// written. With one period it also writes to the database, one row of levels for each indicator
// that has numbers.
TComparisonGrid ComputeComparisonGrid(const TComparisonChoice &Choice, TAnalysisContext &Context,
                                      TComparisonCells *Cells, const std::function<void(int Done, int Total)> &Step,
                                      std::shared_ptr<TFormulaItemsRead> Items)
{
    // Without the window's cells, cells of this grid alone: each formula read once all the same.
    std::optional<TComparisonCells> own;
    if (!Cells)
        Cells = &own.emplace(Choice.Periods, Context);
    const auto cellText = [&](const TComparisonIndicator &Indicator, const QString &ComCode, int K,
                              TComparisonMode Mode) { return Cells->Text(Indicator, ComCode, Choice.Periods, K, Mode); };
    const int C = int(Choice.Companies.size());
    const int P = int(Choice.Periods.size());
    const int I = int(Choice.Indicators.size());
    if (C == 0 || P == 0 || I == 0)
        throw std::invalid_argument("a comparison needs companies, periods and indicators");
    if (P > MaxComparisonPeriods)
        throw std::invalid_argument("a comparison holds at most 16 periods");
    // Comes before the read-ahead and the cells, since both are handed this context and must find
    // the periods of this grid in it.
    fillContext(Choice.Periods, Context);
    const TComparisonMode mode = Choice.Mode();
    // A formula's items read for every company at once, not a statement per company and item.
    QStringList codes;
    for (const TComparisonCompany &c : Choice.Companies)
        codes << c.Code;
    // Declared at function level so that it lives through the cell loops below; it stays empty
    // when no formula is chosen.
    std::optional<TFormulaItemsReadAhead> readAhead;
    if (FormulaIndicatorCount(Choice.Indicators) > 0)
        readAhead.emplace(codes, std::move(Items));
    // Which company-periods have statements, for all companies at once.
    Cells->ReadAhead(codes);
    // One formula indicator is enough to make the mode Plain, so in the other modes there is no
    // formula to read ahead.
    if (mode == TComparisonMode::Plain) {
        Cells->ReadFormulasAhead(Choice.Indicators);
        // And every item the formulas read in the grid's periods, in one statement before the cells.
        if (readAhead) {
            QList<std::pair<QString, QString>> periods;
            for (const TComparisonPeriod &p : Choice.Periods)
                periods << std::pair{p.Year, p.Column};
            // FormulasRead lists just the formulas already held, so ReadFormulasAhead has to run
            // before it.
            readAhead->ReadItemsOf(Cells->FormulasRead(Choice.Indicators), periods);
        }
    }
    // Called before a row is computed, so it reports the rows finished so far. With 3 companies
    // and 2 indicators, indicator 1 and company 2 report 5 of 6, which is also the last report:
    // the total itself is not announced.
    const auto step = [&](int Indicator, int Company) {
        if (Step)
            Step(Indicator * C + Company, C * I);
    };

    TComparisonGrid grid;
    grid.Layout = P == 1 ? 0 : 1;
    QStringList labels;
    for (const TComparisonPeriod &p : Choice.Periods)
        labels << p.Label;

    // Every record exists before the cells are computed, so the loops below can address
    // Results[i][j] directly. Its values start out empty, and a cell without a number leaves its
    // value empty instead of 0.
    for (int i = 0; i < I; ++i) {
        TsingerSQ records;
        for (int j = 0; j < C; ++j)
            records << TCorp{Choice.Companies[j].Name, labels, Choice.Indicators[i].Name,
                             QList<std::optional<double>>(P), std::nullopt, unitOf(Choice.Indicators[i])};
        grid.Results << records;
    }

    if (grid.Layout == 1) {
        // One heading row plus a row per company in each indicator's block; two name columns, the
        // periods and the average. 4 companies, 2 indicators and 4 periods give 9 rows of 7
        // columns.
        grid.Cells = QList<QStringList>(C * I + 1, QStringList(P + 3));
        QStringList &head = grid.Cells[0];
        head[0] = QStringLiteral("指标");
        head[1] = QStringLiteral("企业名称");
        for (int k = 0; k < P; ++k)
            head[k + 2] = labels[k];
        head[P + 2] = QStringLiteral("平均值");
        for (int i = 0; i < I; ++i) {
            const TComparisonIndicator &ind = Choice.Indicators[i];
            // The name stands in the first row of the block only. Sorting a block therefore leaves
            // column 0 alone, or the name would wander down with its row.
            grid.Cells[i * C + 1][0] = ind.Name;
            for (int j = 0; j < C; ++j) {
                step(i, j);
                QStringList &row = grid.Cells[i * C + j + 1];
                TCorp &record = grid.Results[i][j];
                row[1] = Choice.Companies[j].Name;
                double sum = 0;
                int n = 0;
                for (int k = 0; k < P; ++k) {
                    const QString text = cellText(ind, Choice.Companies[j].Code, k, mode);
                    row[k + 2] = text;
                    // Periods without a figure count neither in the sum nor in the divisor:
                    // "10.00", "N/A" and "20.00" average to 15.000, not 10.000.
                    if (const std::optional<double> v = CellNumber(text); v && text != u"N/A") {
                        record.Values[k] = *v;
                        sum += *v;
                        ++n;
                    }
                }
                if (n > 0) {
                    row[P + 2] = FormatFloat(QStringLiteral("0.000"), sum / n);
                    // Read back from the rounded text, so the ranking text compares the same
                    // average the grid shows.
                    record.Average = CellNumber(row[P + 2]);
                } else {
                    row[P + 2] = QStringLiteral("N/A");
                }
            }
        }
    } else {
        // A heading row, one row per company and the five level rows, which start at row C + 1.
        grid.Cells = QList<QStringList>(C + 6, QStringList(I + 1));
        grid.Cells[0][0] = QStringLiteral("企业名称");
        for (int j = 0; j < C; ++j)
            grid.Cells[j + 1][0] = Choice.Companies[j].Name;
        for (int l = 0; l < 5; ++l)
            grid.Cells[C + 1 + l][0] = IndustryLevelNames()[l];
        for (int i = 0; i < I; ++i) {
            const TComparisonIndicator &ind = Choice.Indicators[i];
            grid.Cells[0][i + 1] = ind.Name;
            QList<double> numbers;
            for (int j = 0; j < C; ++j) {
                step(i, j);
                const QString text = cellText(ind, Choice.Companies[j].Code, 0, mode);
                grid.Cells[j + 1][i + 1] = text;
                if (const std::optional<double> v = CellNumber(text)) {
                    grid.Results[i][j].Values[0] = *v;
                    numbers << *v;
                }
            }
            // IndustryLevels throws on an empty list, so a column without numbers gets "N/A"
            // levels here and stores nothing.
            if (numbers.isEmpty()) {
                for (int l = 0; l < 5; ++l)
                    grid.Cells[C + 1 + l][i + 1] = QStringLiteral("N/A");
                continue;
            }
            const std::array<double, 5> levels = IndustryLevels(numbers);
            for (int l = 0; l < 5; ++l)
                grid.Cells[C + 1 + l][i + 1] = levelText(levels[l]);
            StoreIndustryLevels(ind.Code, Choice.Periods[0].Label.trimmed().left(4), ind.Name, levels);
        }
    }

    // The narrative compares companies across the whole of Results, so it has to wait until both
    // loops have filled it.
    if (FormulaIndicatorCount(Choice.Indicators) > 0)
        WriteRankingNarrative(grid.Results, grid.RankingText);
    return grid;
}

std::optional<double> SortKey(const QString &Cell, bool Descending)
{
    if (Cell == u"N/A")
        return Descending ? -1E15 : 1E15;
    return CellNumber(Cell);
}

TSortTarget SortTargetOf(int Layout, int Row, int Column, int CompanyCount)
{
    TSortTarget t;
    t.Column = Column;
    if (Layout == 1 && Column < 2)
        t.Column = 2;
    if (Layout == 0 && Column < 1)
        t.Column = 1;
    const int row = Row < 1 ? 1 : Row;
    // Without companies there is no block to find, and the division below would be by zero.
    // BlockRow then stays 0, which sorting and filtering raise to 1.
    if (CompanyCount > 0) {
        // Rounds up to the number of the block, counted from 1, as row 0 is the heading. With 3
        // companies, row 5 gives (5 + 2) / 3 = 2 and the block starts at 3 * 1 + 1 = 4; row 6
        // gives 2 as well, row 7 gives 3.
        const int block = (row + CompanyCount - 1) / CompanyCount;
        t.BlockRow = CompanyCount * (block - 1) + 1;
    }
    return t;
}

bool SortComparisonGrid(TComparisonGrid &Grid, const TSortTarget &Target, int CompanyCount, bool Descending)
{
    int first = 1;
    int last = Grid.RowCount() - 2; // one period: 优秀 stays in place
    int fromColumn = 0;
    int column = Target.Column;
    if (Grid.Layout == 1) {
        first = Target.BlockRow < 1 ? 1 : Target.BlockRow;
        // The block's end is held inside the grid in case CompanyCount does not match the rows
        // present.
        last = std::min(first + CompanyCount - 1, Grid.RowCount() - 1);
        fromColumn = 1; // column 0 keeps the indicator name
        column = std::max(column, 2);
    } else {
        column = std::max(column, 1);
    }
    if (column >= Grid.ColumnCount())
        return false;
    // All keys are read before the first swap, so a column with text that is no number returns
    // false and leaves the grid untouched.
    QList<double> keys;
    for (int r = first; r <= last; ++r) {
        const std::optional<double> k = SortKey(Grid.Cell(r, column), Descending);
        if (!k)
            return false;
        keys << *k;
    }
    // The strict comparison takes the first of equal keys, but a swap can still reorder equals: A
    // 2, B 2, C 1 ascending become C, B, A.
    for (int p = 0; p + 1 < keys.size(); ++p) {
        int best = p;
        for (int q = p + 1; q < keys.size(); ++q)
            if (Descending ? keys[q] > keys[best] : keys[q] < keys[best])
                best = q;
        if (best == p)
            continue;
        // The keys move along with their rows; otherwise the next pass would compare keys that
        // belong to other rows.
        keys.swapItemsAt(p, best);
        QStringList &a = Grid.Cells[first + p];
        QStringList &b = Grid.Cells[first + best];
        for (int c = fromColumn; c < a.size(); ++c)
            std::swap(a[c], b[c]);
    }
    return true;
}

std::optional<QStringList> FilteredOutNames(const TComparisonGrid &Grid, const TSortTarget &Target, int CompanyCount,
                                            const QString &Condition, double X)
{
    int first = 1;
    // With one period the range runs through the level rows too, so their names can be among those
    // returned.
    int last = Grid.RowCount() - 1;
    int nameColumn = 0;
    if (Grid.Layout == 1) {
        first = Target.BlockRow < 1 ? 1 : Target.BlockRow;
        last = std::min(first + CompanyCount - 1, Grid.RowCount() - 1);
        nameColumn = 1;
    }
    QStringList names;
    for (int r = first; r <= last; ++r) {
        const QString cell = Grid.Cell(r, Target.Column);
        bool drop = cell == u"N/A";
        if (!drop) {
            const std::optional<double> v = CellNumber(cell);
            // No result at all differs from an empty list: the first means the column cannot be
            // filtered, the second that no row is dropped.
            if (!v)
                return std::nullopt;
            // The condition says what stays, hence the negations: ">" with X = 10 drops 10.00 and
            // 9.99 and keeps 10.01. The comparison is with the displayed, rounded figure.
            if (Condition == u">")
                drop = !(*v > X);
            else if (Condition == u"=")
                drop = !(*v == X);
            else if (Condition == u"<")
                drop = !(*v < X);
        }
        if (drop)
            names << Grid.Cell(r, nameColumn);
    }
    return names;
}
