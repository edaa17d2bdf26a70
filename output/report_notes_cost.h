#pragma once

// Two small settings the analyses use:
// - report notes: the system-wide list of indicators (DB_beizhu) of which the chosen ones are
//   appended to a report as "附注:" lines;
// - cost structure: per company, the fixed and variable share (per cent) of five cost items
//   (Db_Cost), read by the break-even and operating-risk analyses.
// No widgets; database errors propagate.

#include <QList>
#include <QString>

#include <array>

// One indicator of the notes list.
struct TReportNote {
    QString Name; // ZbName, also the key of its row
    bool Chosen = false;
};

// Every row in stored order, chosen when ZbXuanZ is "A".
QList<TReportNote> LoadReportNotes();
// Marks each note by name "A" (chosen) or "B"; rows sharing a name go together.
void SaveReportNotes(const QList<TReportNote> &Notes);

// The five cost items in the order of the form and of a company's first save.
struct TCostItem {
    QString ItemCode;
    QString ItemName;
    QString DefaultGcost; // fixed share shown for a company without rows
    QString DefaultBcost; // variable share
};
constexpr int kCostItemCount = 5;
const std::array<TCostItem, kCostItemCount> &CostItems();
// The heads of the fixed and the variable share, as the grid shows them.
const std::array<QString, 2> &CostShareColumns();

// The shares as the grid shows them: text per item, in CostItems order.
struct TCostShares {
    std::array<QString, kCostItemCount> Gcost;
    std::array<QString, kCostItemCount> Bcost;
    bool Stored = false; // the company has rows in Db_Cost
};

// The company's stored shares (an item without a row stays empty), or the defaults when the
// company has no row.
TCostShares LoadCostShares(const QString &CorpCode);
// Updates the company's rows of the five items when it has any (a missing item stays missing),
// else inserts the five rows. A share that is no number raises EConvertError at its item, naming
// the item, the column and the text ("管理费用的变动成本比例(%)“abc”不是有效的数值！"); the items
// before it stay written.
void SaveCostShares(const QString &CorpCode, const TCostShares &Shares);
