#pragma once

// The data modification dialog ("数据修改"): one row of the table the main window's grid shows,
// its item name and its nineteen period values of one year, loaded for display and saved back;
// and its maintenance path that moves an item code to another row ("re-coding"), opened with an
// access code kept in setup.scf.

#include "amount.h"
#include "following_totals.h"
#include "statement_tables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace statements {

// The row the dialog edits. companyCode is the fd_comcode (the selected tree node's company);
// propertyCode is set for the eight revenue and cost detail tables only.
struct ModificationKey {
    QString table;        // as the main window holds it (CurTableName)
    QString companyCode;
    // Empty for a row without item code: it is found by name, compared as the imports compare a
    // line's name (ReadLineName: a mark U+FEFF/U+FFFE stored or typed is no part of it).
    QString itemCode;
    QString propertyCode;
    QString name;
    QString year;
    // The company record the dialog was opened for (corp.id) and its name: a save that no longer
    // finds it writes nothing (CompanyDeletedError). Empty: the records of companyCode.
    QString companyId;
    QString companyName;
};

// How the nineteen values are shown and typed.
enum class ValueScale {
    Money,        // in the main window's money unit
    NonMonetary,  // a non-monetary property of a detail table: stored × 10000
    OwnUnits      // a "variant" item with units of its own, or a per-share row or ratio: as stored
};

// The scale of the key's row. curCorpCode is the company whose properties are read (CurCorpCode).
// A detail table's property is non-monetary when its huobi is "0"; a "variant" item has units of
// its own when db_items gives it units other than "￥"; so has a row of figures per share or a
// ratio (isUnscaledItemName).
ValueScale valueScaleOf(const ModificationKey &key, const QString &curCorpCode);

// The unit figures of a scale are typed and shown in; moneyUnitLabel is the main window's
// ("元", "千元", "万元", "亿元"), StatementError for any other label when the scale is Money.
MoneyUnit unitOfScale(ValueScale scale, const QString &moneyUnitLabel);

// fd_month1 … fd_year of a row; nullopt for NULL (or no row).
using PeriodFigures = std::array<std::optional<Amount>, 19>;

// What the dialog loaded: the save writes what differs from it, over the figures it held.
struct ModificationRow {
    bool found = false;               // the row exists
    // fd_month1 … fd_year as shown: empty for a column that holds nothing (NULL), "0" for every
    // column when there is no row.
    std::array<QString, 19> texts;
    PeriodFigures figures;            // as stored, exactly
    QString name;                     // the item name as loaded (trimmed)
};

// What the grid's double click hands to the dialog: the row's values in the shown unit. An ordinary
// table's missing row shows zeros; a detail table's missing row leaves found false (the dialog is
// not opened).
ModificationRow LoadModificationRow(const ModificationKey &key, const QString &curCorpCode,
                                    const QString &moneyUnitLabel);

// What a save would change, for the question before it: each period whose figure changes, and the
// totals of the statement that follow the item's new figures.
struct ModificationPreview {
    QStringList changes;  // "年终：1500 → 1600", in period order
    QStringList totals;   // the names of the totals written anew, in template order
    // The totals of the item that its items cannot make up (one of them without a figure): left
    // without one, or their stored figure taken away.
    QList<UncomputedTotal> uncomputed;
    bool figuresChange() const { return !changes.isEmpty(); }
};
// Reads every changed field as SaveModification does (StatementError for one that does not read).
ModificationPreview PreviewModification(const ModificationKey &key, const QString &curCorpCode,
                                        const ModificationRow &loaded, const std::array<QString, 19> &texts,
                                        const QString &moneyUnitLabel);
// "货币资金（2012年）的数据将修改为：…是否保存修改？"
QString modificationQuestion(const ModificationKey &key, const ModificationPreview &preview);

struct ModificationResult {
    bool renamed = false;   // the new name went to the item's rows of every year
    bool inserted = false;  // no row matched, so one was written
    QStringList totals;     // the codes of the totals written anew
    QList<UncomputedTotal> uncomputed; // as ModificationPreview's
};

// Saves the dialog. Only what the user changed is written: the fields whose text differs from the
// loaded one, and the name when it differs. Every changed field is read first in the unit of the
// row's scale (a field emptied stores 0, as 写数据 stores an empty cell); a field that does not read,
// or is finer than a fen, throws StatementError and nothing is written. Then, in one transaction that holds the table
// against other writers: when a changed field's stored figure is no longer the loaded one (another
// user or program saved it meanwhile), StaleCellError and nothing is written. Otherwise for a row
// with item code the new name (stored as the imports store a name: ReadLineName) for the item in
// every year, and the changed periods of the row. When no row matches (it was removed, or never
// existed for the year) one is inserted with fd_flag "1", so no typed figure is lost. In the statements the entry form types (their value tables), the
// totals the item is a member of follow its new figures in each period that changed, as they
// follow a typed figure there; a total over an item row without a figure (another item stored
// without one; in a budget any item without one) is not made up, its stored figure goes, and
// ModificationResult::uncomputed names it and why. Where the year holds lines no item takes, the
// totals move by the change typed (CarryTotals); a change of such a line itself leaves every total
// not typed without a figure.
ModificationResult SaveModification(const ModificationKey &key, const QString &curCorpCode,
                                     const ModificationRow &loaded, const std::array<QString, 19> &texts,
                                     const QString &moneyUnitLabel);

// Said after a save that left totals without a figure: "数据已保存。" and which, and why.
QString modificationSavedText(const ModificationResult &result);

// What the main window does to show the table again after a save.
struct RefreshAction {
    enum class Kind { None, TableButton, FirstTableList, SecondTableList };
    Kind kind = Kind::None;
    QString buttonCaption; // TableButton: the caption of the button to click
    int occurrence = 0;    // which of the buttons with that caption (0 first)
    friend bool operator==(const RefreshAction &, const RefreshAction &) = default;
};
// By the exact table name as the main window holds it.
RefreshAction refreshAfterModification(const QString &table);

// The refusal of the grid's double click for another user's company ("您无权修改他人数据。",
// caption "修改数据").
QString modificationRefusedText();

// Re-coding -----------------------------------------------------------------------------------

// The access code: setup.scf [DataModify] RecodeAccessCode, "70826" when not set. An empty
// setting turns the re-coding off.
QString recodeAccessCode();
// True when the first month's field starts with the access code.
bool recodeModeRequested(const QString &firstFieldText);

// The item list that offers codes for a statement table (exact name); empty when the table has none.
QString recodeItemListOf(const QString &table);

struct RecodeChoice {
    QString name;
    QString code;
    friend bool operator==(const RecodeChoice &, const RecodeChoice &) = default;
};
// The items of the table's list in their order: a flat template's items, or the company's items of
// an item tree. Empty when the table has no list.
QList<RecodeChoice> LoadRecodeChoices(const QString &table, const QString &companyCode);

// Moves code to the row of this name (compared as the imports compare it) and year: the row that
// held it (in that year) loses it first. One transaction; nothing written for a company record (companyId) that is gone
// (CompanyDeletedError).
void RecodeRow(const QString &table, const QString &companyCode, const QString &name, const QString &year,
               const QString &code, const QString &companyId = {}, const QString &companyName = {});

} // namespace statements
