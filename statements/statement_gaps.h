#pragma once

// What a main statement of a company lacks in one period for an analysis to state its figures: no
// figure at all, or totals without a figure that the items under them do not make up soundly, as
// an import leaves a total whose items are not all given (a line without a number). The guards of
// the readers (TStatementGapGuard) ask this; a report refuses such a period, an indicator cell
// reads N/A.

#include "analysis/item_values.h"

#include <QList>
#include <QString>
#include <QStringList>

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
//     pre-processing derived what it could), which lists such totals as Unstored.
// Names are those of the format's template, in the statement's order.
std::optional<TStatementGap> FindStatementGap(const QString &Table, const QString &Company, const QString &Year,
                                              const QString &Column, bool WithUnstored = false);

// The finder a guard asks: FindStatementGap.
TStatementGapGuard::Finder StatementGapFinder(bool WithUnstored = false);

// "资产负债表", "利润表", "现金流量表" (the running tables under the name of their statement).
QString MainStatementName(const QString &Table);

// What an analysis says when it refuses a period for its gap, Entries being the panel's entries of the
// periods with that gap: "2024年04季度利润表数据为空，请先输入数据！" for statements without figures
// (every entry), "2023年资产负债表的流动资产合计没有数据（应收账款没有数值）。请在写数据中填上应收账款，
// 或直接填上流动资产合计。" for totals (the first entry).
QString StatementGapMessage(const QStringList &Entries, const TStatementGap &Gap);

} // namespace statements
