#pragma once

// The import of DevUz ("导入"): the shaped sheet written into one statement table of the handed-over
// company for one year and the ticked periods, in 万元; the figures of a per-share or ratio row (by
// its name or by the template item it stands for: statements::UnscaledRows) as the sheet gives
// them. A first import of a year inserts a row per sheet row under the sheet's own name, with the
// template's item code where the matcher accepts the row, and either replays the pairs remembered
// in Match or leaves the unmatched items to the matching window; a repeated import only updates
// the values by name. Each step that writes is one transaction: a failure leaves the database as
// it was.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace appserver {
class Database;
}

namespace devuz {

struct TSheetErrorCell;

// By position in StatementTypes().
QString StatementTableOf(int Type);
// Format 0 新表格式, 1 旧表格式; empty for no format.
QString TemplateTableOf(int Type, int Format);
bool IsIncomeType(int Type);
bool IsCashFlowType(int Type);
// 元, 千元, 万元, 亿 to 万元.
double UnitFactor(int Unit);
// A sheet cell's number: trimmed, thousands separators dropped; none for an empty cell, an error
// value or a text that is no number (a formula saved without its value reads as an empty cell).
std::optional<double> SheetNumber(const QString &Text);
// The same with 0 for a cell without a number.
double SheetAmount(const QString &Text);

// The imported names of the grid's rows: column A trimmed, and for the cash-flow types the
// subtotals named by their order, the second and later 经营活动产生的现金流量净额 as the
// supplement's.
QStringList ImportedRowNames(const QList<QStringList> &Grid, int Type);

// Whether a grid text is an error value as the workbook readers give it ("#DIV/0!", "#N/A").
bool IsErrorValueText(const QString &Text);

// The name of the income statement row whose amounts belong to 销售费用 in the new format.
QString SellingExpenseRowName();

// Supplementary rows of 数据输入 (fd_flag "A", codes 390001–390009 and 490001): no import
// counts them as its year's rows, and 撤消 keeps them.
QString NotSupplementaryCondition();

// A refusal before anything is written, with the box it is shown in.
class ImportRefused : public std::runtime_error {
public:
    enum class Box { Warning, Error };
    ImportRefused(const QString &Text, Box Kind) : std::runtime_error(Text.toStdString()), kind(Kind) {}
    QString text() const { return QString::fromStdString(what()); }
    Box kind;
};

// A pair of the matching window (or one remembered and replayed) that would store a figure of the
// sheet beyond what a row can hold in its item's unit: nothing is written, and the window stays
// for another row.
class PairRefused : public ImportRefused {
public:
    explicit PairRefused(const QString &Text) : ImportRefused(Text, Box::Warning) {}
};

// Thrown by a progress callback to stop the import: its transaction rolls back, nothing is written.
class ImportCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "import cancelled"; }
};

// What one import writes, as the window's controls hold it.
struct TImportJob {
    QString CorpId;      // the handed-over company's id: CorpTable's key
    QString CorpCode;    // fd_comcode of the rows and Match's Id
    QString CorpName;
    QString Year;
    int Type = -1;       // position in StatementTypes(); -1 none
    int Format = -1;     // 0 新表格式, 1 旧表格式, -1 none
    int Unit = 0;        // position in 元, 千元, 万元, 亿
    std::array<bool, 19> Periods{}; // the boxes 1月 … 年终, in statements::periodColumns() order
    int StartRow = 0;    // first grid record (from 1) inserted on a first import
    QString Interest;    // the 利息支出 field as typed: the figure of the year's item 450000 in the first
                         // ticked period, in Unit; empty or 0 gives none
    QList<QStringList> Grid; // the grid's rows as shown: the name, then the values by position
    // The grid's column names as shown ("A", then a value position's: "C" where B is hidden), which a
    // message names a cell by; empty: A, B, C … by position.
    QStringList Columns;
    // The user may see the stored figures (数据查看). Without it no question or message of a repeat
    // tells what the year holds: its question comes alike whatever is stored (TReplaceQuestion).
    bool ShowStored = true;
};

// A stored row of the company's year: the period values by position in statements::periodColumns().
struct TYearRow {
    qint64 Id = 0;
    QString Name;
    QString Code; // trimmed
    QString Flag;
    std::array<std::optional<double>, 19> Values;
    bool MarkedName = false; // stored with a mark U+FEFF or U+FFFE, which Name is without
};

// The company's remembered pairs of one table: each template item with the row names paired with
// it and which row of that name each is (from 1), sorted.
using TItemPairs = QMap<QString, QList<QPair<QString, int>>>;

// A figure a repeated import replaced: the row by its id, the period column (position in
// statements::periodColumns()), what it held (null: empty) and what the import wrote (Emptied: none,
// a total whose items changed and which cannot be made up of them).
struct TReplacedFigure {
    qint64 RowId = 0;
    int Column = 0;
    QVariant Before;
    double After = 0;
    QString Name;
    bool Emptied = false;
};

// What an import says after its success, a line each: the sheet's rows of system items read
// without a number in a ticked period (no figure: a total among them follows its items), the totals
// it made because the sheet leaves them out, those it left without a figure and why (and those whose
// stored figure went so), the sheet's
// rows a repeat could not pair with the year's rows of their name (none of them written), and the
// remembered pairs a first import could not replay because the sheet has no such row (their items
// got none).
struct TImportNotes {
    QStringList RowsWithoutNumber; // "二、营业利润（年终）"
    QStringList ComputedTotals;    // "营业利润"
    QStringList UncomputedTotals;  // "流动资产合计（应收账款没有数值）": its sources are not complete
    QStringList ClearedTotals;     // the same of a total whose stored figure went, for its items changed
    QStringList UnpairedRows;      // "重复项（表中3行，该年2行）"
    QStringList RefusedPairs;      // "其他非流动资产（其他，第2行）"
    QStringList DifferentLines;    // "管理费用（表中第5行、第12行）": an item whose rows differ, not imported
    QStringList CarriedTotals;     // "营业利润": moved by the change of its items from the figure stored
};
// Success ("数据成功导入！！", "数据导入完全成功！！") followed by what Notes names; an import that left rows
// of the sheet out (DifferentLines, UnpairedRows, RefusedPairs) opens instead with what went in:
// "部分数据没有导入，表中其余的数据已成功导入。"
QString ClosingMessage(const QString &Success, const TImportNotes &Notes);

// The sheet's own numbers of the rows an import wrote from the sheet, before any unit: a row that
// comes to stand for a per-share or ratio item once written (a pair of the matching window or a
// remembered one) is stored as the sheet gives it, not converted back from its stored figures.
struct TSheetFigures {
    int Unit = 2;         // the import's: position in 元, 千元, 万元, 亿
    QList<int> Positions; // the ticked periods' positions in statements::periodColumns()
    QHash<qint64, QList<std::optional<double>>> Rows; // by row id: a number (or none) per ticked period
    // Where they stand in the grid, for a message: each row's grid row (from 0), and the grid column
    // of each ticked period.
    QHash<qint64, int> GridRows;
    QStringList Columns;
};

// The import's company, year and tables, which the matching window and 撤消 work on.
struct TImportTarget {
    QString CorpId;
    QString CorpCode;
    QString CorpName;
    QString Year;
    int Type = -1;
    int Format = -1;
    QString Table;
    QString Template;
    // TImportJob::ShowStored: without it 撤消 of a repeat says nothing of what it puts back.
    bool ShowStored = true;
    // CorpTable's format tag of the company and year before the import; nullopt: it had no row.
    std::optional<QString> PriorFormatTag;
    // A first import: the rows it stored as it left them, and the company's pairs of the table
    // before and after it. 撤消 takes back only what still reads so.
    QList<TYearRow> ImportedRows;
    TItemPairs PairsBefore;
    TItemPairs PairsAfter;
    // A first import: the sheet's numbers of the rows it wrote, for the matching window's pairs.
    TSheetFigures SheetFigures;
    // The totals the sheet does not give, in rows the import did not write, as they followed the
    // sheet's items: 撤消 puts them back with the figures.
    QList<TReplacedFigure> FollowedTotals;
    // A repeat: the year's auxiliary rows that gave way to the rows it wrote, as they were; 撤消
    // puts them back, each where it stood: right after the row (its id now) that stood above it and
    // stayed (RemovedAfter, by place; 0: none).
    QList<TYearRow> RemovedRows;
    QList<qint64> RemovedAfter;
    // What the closing message says besides success.
    TImportNotes Notes;
    // A first import: by row name, the item whose rows of that name in the sheet give different
    // figures; neither row stands for it, for the matching window's totals too.
    QHash<QString, QString> ConflictingLines;
    // A first import: by row name, the item whose figures those rows give again, as a row of
    // another name gives them: they stand for nothing, nor are they rows no item took.
    QHash<QString, QString> RepeatedLines;

    // "华信机械有限公司2012年的利润表"
    QString describe() const;
};

// A figure the import left out: the grid cell (row from 0, value position k from 1) holds an error
// value, which is no figure.
struct TImportErrorCell {
    int GridRow = 0;
    int Position = 0;
    QString Text;
};

struct TImportResult {
    enum class Kind {
        Complete,   // first import, every item matched: "数据导入完全成功！！"
        Remembered, // first import, the remembered pairs applied: "数据成功导入！！"
        Matching,   // first import, items left for the matching window
        Repeated,   // values updated: "数据成功导入！！"
        Declined    // the user kept the year's figures: nothing written
    };
    Kind kind = Kind::Complete;
    TImportTarget target;
    // Template item names without a row, in template order; after remembered pairs were replayed,
    // those of the pairs stored without their row whose name has several rows in the sheet.
    QStringList UnmatchedItems;
    // One empty entry, then the rows the import wrote that no item took (no heading), in grid order;
    // with the rows of a remembered pair's name that does not say which of them it was.
    QStringList UnmatchedRowNames;
    // By place in UnmatchedRowNames: which of the year's rows of that name the entry is (from 1;
    // 0 for the empty entry). A name the sheet has twice is listed as two rows.
    QList<int> UnmatchedRowLines;
    QList<TImportErrorCell> ErrorCells; // left out (NULL on a first import, unchanged on a repeated one)
    // A repeated import: every cell it changed of the rows the year had (the sheet's figures, the
    // totals and derived rows that followed them), what 撤消 puts back (the rows it wrote are
    // target.ImportedRows, those it removed target.RemovedRows).
    QList<TReplacedFigure> Replaced;
};

// The lines that name the figures an import left out: by the sheet's own cell when the copy of
// Sheet saw that error in that row (Copied), else by the grid's row and column (Columns: the grid's
// column names).
QStringList DescribeErrorCells(const QString &Sheet, const QList<TSheetErrorCell> &Copied,
                               const QList<TImportErrorCell> &Left, const QList<QStringList> &Grid,
                               const QStringList &Columns);

// Asked on a first import of a company that has rows of the table for other years and
// remembered pairs: are the sheet's items those of before? Yes replays the pairs; No forgets them.
using TSameItemsQuestion = std::function<bool(const QString &Question)>;
// Asked before a repeated import changes stored values of the year: how many figures of the sheet
// replace different ones, the totals and derived figures that change with them, the rows it
// writes and removes, and the sheet's rows it cannot pair by name. Of a user who may not see the
// stored figures (TImportJob::ShowStored) it is asked at every repeat, as 写数据 asks: the same
// question whatever the year holds, naming the sheet's rows. Yes writes; No writes nothing.
// Unset: written without asking.
using TReplaceQuestion = std::function<bool(const QString &Question)>;
// Asked when the chosen format is not the one the company's year is kept in, naming both: Yes
// imports in the year's format, No writes nothing. Unset: the year's format, without asking. A
// year's figures are never made by one format's rules from the other's items.
using TFormatQuestion = std::function<bool(const QString &Question)>;
// How far the import is (rows written, the matching pass), in percent: called when the
// percentage changes. It may throw ImportCancelled.
using TImportProgress = std::function<void(int Percent)>;

// Runs the import on the running application server's database (or on Db). Throws ImportRefused
// before writing anything, and any database error after rolling back; also when the handed-over
// company was deleted meanwhile (the message of 写数据), and when a figure of the sheet (or the
// 利息支出 field) is beyond what its row can hold as it stores it (statements::Amount: 9.2e12 万元),
// naming the cell; a figure beyond it that the year holds already reads as none. A repeated import first writes the sheet's
// rows the year lacks (a 撤消 that kept another program's rows leaves the year without the others),
// as a first import writes them; TImportTarget::ImportedRows then holds them. First or repeated import, the
// questions and the figures a repeat would replace are decided before the statement table is locked
// (no table waits on the user) and seen again under the lock: when another program wrote or removed
// the company's year or changed those figures meanwhile, or its remembered pairs changed under the
// answer, ImportRefused says so and nothing is written.
TImportResult RunImport(const TImportJob &Job, const TSameItemsQuestion &AskSameItems,
                        const TImportProgress &Progress = {}, const TReplaceQuestion &AskReplace = {},
                        const TFormatQuestion &AskFormat = {});
TImportResult RunImport(appserver::Database &Db, const TImportJob &Job, const TSameItemsQuestion &AskSameItems,
                        const TImportProgress &Progress = {}, const TReplaceQuestion &AskReplace = {},
                        const TFormatQuestion &AskFormat = {});

// The figures that differ among Replaced (an empty cell counts as 0; a figure emptied differs).
int ChangedFigureCount(const QList<TReplacedFigure> &Replaced);

// The matching pass over the grid names: for each template item that is no heading, the first
// row the matcher accepts; the codes it gives by row name (the last matching item wins), the
// unmatched items and the row names left.
struct TMatchPass {
    QList<QPair<QString, QString>> CodesByName; // row name, item code (in the order first given)
    // Of a name the sheet has more than once, which of its rows (from 1) takes the code, where not
    // the first: the "其中" row under its item's own row.
    QHash<QString, int> LineByName;
    QStringList UnmatchedItems;
    QStringList UnmatchedRowNames;
};
// Captions: the items' captions (yitem) by place in TemplateItems, which a row may carry instead
// of the item's name.
// RuleItems: the items the rule gives the rows (detail::ruleItemsOfRows of these items and names),
// when read already.
TMatchPass MatchItems(const QList<QPair<QString, QString>> &TemplateItems, const QStringList &RowNames,
                      const QString &StatementType, const TImportProgress &Progress = {},
                      const QStringList &Captions = {}, const QList<int> *RuleItems = nullptr);

// A template item name that is a section heading: ends in its first "：", or one of the eight.
bool IsHeadingItem(const QString &Name);

// The unmatched-items list Record.jzd in the home folder: one text field per record.
QString UnmatchedItemsFile();
void WriteUnmatchedItems(const QStringList &Items);
QStringList ReadUnmatchedItems();

// The matching window's "导入": every listed item with the row name paired with it (empty: the
// sheet has none) and, by place in Pairs, which of the year's rows of that name it is (Lines, from
// 1; the first where not given). Replaces the company's remembered pair of each item (with that
// row), codes the paired rows (a copy under the item's name when the row stands for another item
// already, an empty row when there is no pair; a row or copy that comes to stand for a per-share or
// ratio item takes the sheet's figures as given, Target.SheetFigures), then the selling-expense
// step. An item that has a row of the year already (another program wrote it meanwhile) gets no
// second one. One transaction, the statement table locked. Returns Target with what the import has
// written now, for 撤消. A pair whose row's sheet figure its item cannot hold, or totals beyond what
// a row can hold, throw PairRefused: nothing is written.
TImportTarget ApplyManualMatches(const TImportTarget &Target, const QList<QPair<QString, QString>> &Pairs,
                                 const QList<int> &Lines = {});
TImportTarget ApplyManualMatches(appserver::Database &Db, const TImportTarget &Target,
                                 const QList<QPair<QString, QString>> &Pairs, const QList<int> &Lines = {});

// What 撤消 of a first import left because another program wrote it after the import.
struct TUndoResult {
    QStringList ChangedRows;  // the import's rows changed since, by name in row order
    int AddedRows = 0;        // rows of the year another program added (supplementary ones aside)
    QStringList ChangedPairs; // template items whose remembered pairs changed since
    bool keptAnything() const { return !ChangedRows.isEmpty() || AddedRows > 0 || !ChangedPairs.isEmpty(); }
};

// 撤消 of a first import (also the matching window's): the rows the import stored go where they
// still read as it left them, the others stay; the remembered pairs it changed are put back where
// nobody changed them since. CorpTable's row of the year stays while the table still holds rows of
// the year; else it goes when no import table holds the year any more, or is put back as it was
// before the import. One transaction, the statement table locked.
TUndoResult UndoImport(const TImportTarget &Target);
TUndoResult UndoImport(appserver::Database &Db, const TImportTarget &Target);
// What that 撤消 would keep if it ran now, for the question before it (reads only).
TUndoResult PreviewUndo(const TImportTarget &Target);
// The question before that 撤消, after Lead ("撤消最近一次导入："): what it deletes and, by Preview,
// what it keeps.
QString UndoQuestion(const QString &Lead, const TImportTarget &Target, const TUndoResult &Preview);
// What the window says after that 撤消.
QString UndoneText(const TImportTarget &Target, const TUndoResult &Result);

// 撤消 of a repeated import: the replaced figures back, the rows it wrote for the year
// (Target.ImportedRows) gone where they still read as it left them, those it removed
// (Target.RemovedRows) back, CorpTable as before. When
// another program changed one of the replaced figures since, ImportRefused says so and nothing is
// restored. Returns the rows it wrote that were kept (changed since). One transaction, the
// company and the statement table held.
TUndoResult RestoreReplacedFigures(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced);
// The question before that 撤消: the figures it puts back, the rows it deletes and those it puts
// back; and what the window says after it. Neither counts anything for a user who may not see the
// stored figures (TImportTarget::ShowStored).
QString RepeatUndoQuestion(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced);
QString RepeatUndoneText(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced, const TUndoResult &Result);
TUndoResult RestoreReplacedFigures(appserver::Database &Db, const TImportTarget &Target,
                                   const QList<TReplacedFigure> &Replaced);

} // namespace devuz
