#pragma once

// What a main statement of a company lacks in one period for an analysis to state its figures: no
// figure at all, or totals without a figure that the items under them do not make up soundly, as
// an import leaves a total whose items are not all given (a line without a number). The guards of
// the readers (TStatementGapGuard) ask this; a report refuses such a period, an indicator cell
// reads N/A.

#include "analysis/item_values.h"
#include "statements/amount.h"
#include "statements/held_year.h"
#include "statements/line_items.h"
#include "statements/statement_tables.h"
#include "statements/total_holdings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace statements {

// The gap of Table (db_zich, db_lir, db_lirc, db_xianj or db_xianjc, any case) for the company
// (by code) in the period, read fresh from the database; none for a period it can be read in:
//   - the statement holds no figure other than 0 in the period: a gap without totals;
//   - else each total of the rules of the company's format for the year (the one 写数据 takes)
//     that has no figure, while an item or total under it has one, and that either is a line of
//     the statement without a number or has an item under it that is (an item's own row with an
//     empty cell; a total that has no figure passes on what is under it). A total none of whose
//     items has a figure is none, and one whose items are all given but was never stored reads as
//     it did: the report neither derives nor refuses it; unless WithUnstored (a report, after
//     pre-processing derived what it could, and every window), which lists such totals as Unstored,
//     with the supplementary figures never entered (AddUnenteredFigures) and the lines of a
//     cash-flow reconciliation never filed (AddReconciliation);
//   - and, always, the items without a row that its stored totals say are no 0 (Absent:
//     AbsentItemCodes).
// Names are those of the format's template, in the statement's order.
std::optional<TStatementGap> FindStatementGap(const QString &Table, const QString &Company, const QString &Year,
                                              const QString &Column, bool WithUnstored = false);

// A period of a main statement: its table (any case), year and period column.
struct StatementPeriod {
    QString Table, Year, Column;
};
// FindStatementGap of each of the company's (by code) Periods, in their order, the rows of all their
// years read in one statement, their columns alone.
QList<std::optional<TStatementGap>> FindStatementGaps(const QString &Company, const QList<StatementPeriod> &Periods,
                                                      bool WithUnstored = false);

// The format the company's (by code) year of Table is read in, as 写数据 takes it and as the gap of
// its periods is found; a run reads the company's tags once.
StatementFormat YearStatementFormatOf(const QString &Table, const QString &Company, const QString &Year);

// The supplementary figures of the gap's statement (SupplementaryFigures: a balance sheet's 3900xx,
// an income statement's 490001) that its period holds none of (Figure), added to what it never
// stored: a read of one meets a gap of it alone, as a figure never entered is none.
void AddUnenteredFigures(TStatementGap &Gap, const std::function<bool(const QString &)> &Figure);

// The reconciliation of a cash-flow statement's period (the gap's, its year in Format): filed where
// any of its adjustment lines (IsReconciliationLine) holds a figure there (Figure), and then a line
// without a number or without a row holds 0, as the filer means, and is no blank of the gap; never
// filed else, and then every line of the format's template is no figure, added to what the period
// never stored: a read of one meets them all. Nothing for another statement.
void AddReconciliation(TStatementGap &Gap, StatementFormat Format, const std::function<bool(const QString &)> &Figure);

// The finder a guard asks: FindStatementGap.
TStatementGapGuard::Finder StatementGapFinder(bool WithUnstored = true);

// The mark of a total (a code some rule set of a main statement makes up), 0..63, for a pass over
// many statements' rows that notes which totals each holds a row of; -1 for any other code.
int TotalMarkOf(QStringView Code);
// The same of a code's number (ItemCodeNumberOf).
int TotalMarkOfNumber(int CodeNumber);

// Whether a code (its number, ItemCodeNumberOf) is one some rule set of a main statement sums or
// makes up: only such a code without a figure may be a total never stored or an item without a row
// its stored totals say is no 0.
bool InTotalRules(int CodeNumber);

// Whether a period of the main statement Table, whose year holds rows of the totals Marks (bits of
// TotalMarkOf) and no row without a figure in the period, may still lack a total never stored: a
// total of either format has no row. Only then need it be looked at.
bool MayLackStoredTotal(const QString &Table, quint64 Marks);
// The same asked of a reader that counts the rows of each format's totals: the totals of each
// format of Table (new, old).
QList<QStringList> FormatTotalCodes(const QString &Table);

// The items of the templates of Table's statement, new format first, as the database holds them (read
// once a database: nothing writes them while the system runs).
QList<QList<TemplateItem>> FormatTemplates(const QString &Table);
// The same items as the rule of a line's item reads them (LineItemNames: with their captions).
QList<QList<LineItemNames>> FormatLineItems(const QString &Table);

// The formats the companies' years are tagged with (CorpTable), by company and year; one statement,
// which reads every company's tags where more than 200 are asked for.
QHash<QString, QHash<QString, StatementFormat>> TaggedFormatsOf(const QStringList &Companies);

// The item codes that tell the two templates apart (Templates: FormatTemplates), each with how many
// more times the old one names it than the new; a code both name alike weighs on neither side.
QList<std::pair<QString, int>> FormatTellingCodes(const QList<QList<TemplateItem>> &Templates);

// The format of a year read by its rows, as it is where its template is not tagged: the one more
// of its item codes (HasRow) belong to (Telling: FormatTellingCodes).
StatementFormat WrittenFormatOf(const QList<std::pair<QString, int>> &Telling,
                                const std::function<bool(const QString &)> &HasRow);

// The totals never stored over items all given of a period of Table in Format that holds no row
// without a figure, Figure telling whether it holds one of an item code.
QStringList UnstoredTotalCodes(const QString &Table, StatementFormat Format,
                               const std::function<bool(const QString &)> &Figure);

// The gap of a period whose totals Unstored (UnstoredTotalCodes) and items Absent (AbsentItemCodes)
// were never stored, named as Templates name them, in their order; none without a code.
std::optional<TStatementGap> UnstoredGap(const QString &Table, const QString &Company, const QString &Year,
                                         const QString &Column, StatementFormat Format,
                                         const QList<QList<TemplateItem>> &Templates, const QStringList &Unstored,
                                         const QStringList &Absent);

// The items of a period of Table in Format that hold no figure by what its stored totals hold
// (ReadTotalHoldings: Cells of the year's stored rows), and the rows a reader derives where the year
// has none over such an item (存货净额 over a missing 存货跌价准备); codes in the rules' order. The
// reading itself into Holdings where given.
QStringList AbsentItemCodes(const QString &Table, StatementFormat Format, const TPeriodCells &Cells,
                            TTotalHoldings *Holdings = nullptr);

// The lines (those no item takes: LinesNoItemTakes) with a figure in the period Column, in their order.
QList<TOwnLine> OwnLinesIn(const UncodedRows &Lines, const QString &Column);

// Whether the company (by code) has a row of the item in some year of Table: an item it reports;
// read once a report run.
bool ReportsItem(const QString &Table, const QString &Company, const QString &Code);

// The item codes each company (a few hundred at most) has a row of in some year of Table: the items
// it reports; one statement.
QHash<QString, QSet<QString>> ReportedItemCodes(const QString &Table, const QStringList &Companies);

// The figure a report's pre-processing would store of Code in a period of Table whose year has no row
// of it (DerivedRowFigure), none where it would store none: Figure, LineWithoutNumber and
// RowWithoutFigure tell of the year's rows of an item code in the period. Every finder takes it as
// the year's figure, as the snapshots carry it.
std::optional<Amount> DerivedFigure(const QString &Table, const QString &Code,
                                    const std::function<std::optional<Amount>(const QString &)> &Figure,
                                    const std::function<bool(const QString &)> &LineWithoutNumber,
                                    const std::function<bool(const QString &)> &RowWithoutFigure);

// "资产负债表", "利润表", "现金流量表" (the running tables under the name of their statement).
QString MainStatementName(const QString &Table);

// What an analysis says when it refuses a period for its gap, Entries being the panel's entries of the
// periods with that gap: "2024年04季度利润表数据为空，请先输入数据！" for statements without figures
// (every entry), "2023年资产负债表的流动资产合计没有数据（应收账款没有数值）。请在写数据中填上应收账款，
// 或直接填上流动资产合计。" for totals (the first entry), "2012年03月利润表的销售费用没有数值。请在写数据中填上
// 销售费用。" for items alone.
QString StatementGapMessage(const QStringList &Entries, const TStatementGap &Gap);

} // namespace statements
