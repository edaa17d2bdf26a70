// The import's pairing: the matching pass over the sheet's names, the codes it gives the rows
// written, the remembered pairs and the matching window's.

#include "devuz/import_internal.h"
#include "devuz/item_matcher.h"
#include "devuz/sheet_copy.h"

#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "dataset/dataset.h"
#include "platform/home_folder.h"
#include "statements/line_items.h"
#include "statements/periods.h"

#include <QFile>
#include <QHash>

namespace devuz {

using namespace detail;

namespace detail {

namespace {

// The condition that the company's year has no row of the item coded by the next bound value
// yet (after the company's code and the year): an item has one row per year.
QString noRowOfTheItem(const QString &Table)
{
    return QStringLiteral("not exists (select 1 from ") + Table
           + QStringLiteral(" x where x.fd_comcode = ? and x.fd_date = ? and x.fd_code = ? and ")
           + appserver::statementRowKeyRows().replace(QStringLiteral("fd_"), QStringLiteral("x.fd_")) + u')';
}

// Gives Code to Row, a row of the year without one, with Figures (its figures as the item's row),
// unless the item has a row.
void giveCode(appserver::Database &Db, const TImportTarget &Target, const QString &Code, const TYearRow &Row,
              const std::array<std::optional<double>, 19> &Figures)
{
    QStringList sets{QStringLiteral("fd_code = ?")};
    QVariantList params{Code};
    for (int c = 0; c < 19; ++c) {
        if (Figures[c] == Row.Values[c])
            continue;
        sets << statements::periodColumns()[c] + QStringLiteral(" = ?");
        params << (Figures[c] ? QVariant(*Figures[c]) : QVariant(QMetaType::fromType<double>()));
    }
    params << Row.Id << Target.CorpCode << Target.Year << Code;
    Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                   + QStringLiteral(" where id = ? and ") + noRowOfTheItem(Target.Table),
               params);
}

} // namespace

std::array<std::optional<double>, 19> TRowUnits::figuresAs(const TYearRow &Row, const QString &Name, const QString &Code,
                                                           const QString &Item) const
{
    std::array<std::optional<double>, 19> out = Row.Values;
    const bool unscaled = rule.contains(Name, Code);
    const auto numbers = sheet.Rows.constFind(Row.Id);
    if (unscaled == rule.contains(Row.Name, Row.Code) || numbers == sheet.Rows.cend())
        return out;
    const QVariantList figures = storedFigures(*numbers, sheet.Unit, unscaled);
    for (qsizetype k = 0; k < sheet.Positions.size() && k < figures.size(); ++k) {
        if (figures[k].isNull())
            continue;
        if (!storable(figures[k].toDouble())) {
            const auto gridRow = sheet.GridRows.constFind(Row.Id);
            const QString row = gridRow == sheet.GridRows.cend()
                                    ? u'“' + Row.Name.trimmed() + u'”'
                                    : QStringLiteral("表格第%1行（%2）").arg(*gridRow + 1).arg(Row.Name.trimmed());
            throw PairRefused(u'“' + Item.trimmed() + QStringLiteral("”与") + row + QStringLiteral("对应后，")
                              + sheet.Columns.value(k, office::ColumnLetters(int(k) + 2)) + QStringLiteral("列的数值“")
                              + QString::number(numbers->at(k).value_or(0), 'g', 15)
                              + QStringLiteral("”作为该项目的数值超出了可以保存的范围，本次没有写入任何数据。"));
        }
        out[sheet.Positions[k]] = figures[k].toDouble();
    }
    return out;
}

// The item the rule both imports read a name by gives each row (its place in the rule's items; -1:
// none): a row named as an item beside one that carries the item's caption is that item's, and a
// "其中" row gives way to the one under its item's own row.
QList<int> ruleItemsOfRows(const statements::LineItemRule &Rule, const QStringList &RowNames)
{
    QList<int> items;
    items.reserve(RowNames.size());
    for (const QString &name : RowNames)
        items << Rule.itemOf(name);
    Rule.keepOwnNamesBesideCaptions(items, RowNames);
    Rule.keepSubItemsUnderTheirLines(items, RowNames);
    return items;
}

// The codes the matching pass gives the grid rows GridRows (from 0) that a step writes, by place in
// GridRows: each name's code to the first of them of that name (or the one LineByName says), unless
// the year has a row of the item (Held); empty for the others. Known before the rows are written, so
// that each is written with its code and its figures in its row's unit.
QStringList passCodes(const QStringList &Names, const QList<int> &GridRows, const TMatchPass &Pass, const QSet<QString> &Held)
{
    QHash<QString, QString> byName;
    for (const auto &code : Pass.CodesByName)
        byName.insert(code.first, code.second);
    QHash<QString, int> seen; // rows of each name so far
    QStringList codes;
    codes.reserve(GridRows.size());
    for (int r : GridRows) {
        QString code;
        if (++seen[Names[r]] == Pass.LineByName.value(Names[r], 1)) {
            code = byName.value(Names[r]);
            if (Held.contains(code))
                code.clear();
        }
        codes << code;
    }
    return codes;
}

// An item paired with a row (the Line-th of its name): the row takes the item's code, or, when it
// stands for another item already, a copy of it is stored under the item's name. No row for a pair
// of an empty name: an empty row stands for the item. The figures are those of the item's row
// (Units): a per-share or ratio item's as the sheet gives them. False when the year has no such
// row: the item gets none.
bool applyPair(appserver::Database &Db, const TImportTarget &Target, const TRowUnits &Units, const QString &Item,
               const QString &Code, const QString &Row, int Line)
{
    // An item has one row per year, whoever wrote it.
    if (!Code.isEmpty()
        && Db.query(QStringLiteral("select count(*) from ") + Target.Table
                        + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = ?"),
                    {Target.CorpCode, Target.Year, Code})
                   .asInteger(0, 0)
               > 0)
        return true;
    if (Row.isEmpty()) {
        Db.execute(QStringLiteral("insert into ") + Target.Table
                       + QStringLiteral(" (fd_code, fd_date, fd_name, fd_comcode, fd_flag) values (?, ?, ?, ?, 'A')"),
                   {Code, Target.Year, Item, Target.CorpCode});
        return true;
    }
    const std::optional<TYearRow> row = rowNamed(Db, Target, Row, Line);
    if (!row)
        return false;
    if (row->Code.isEmpty()) {
        giveCode(Db, Target, Code, *row, Units.figuresAs(*row, row->Name, Code, Item));
        return true;
    }
    QVariantList values{Code, Target.Year, Item, Target.CorpCode};
    for (const std::optional<double> &figure : Units.figuresAs(*row, Item, Code, Item))
        values << (figure ? QVariant(*figure) : QVariant());
    Db.execute(QStringLiteral("insert into ") + Target.Table
                   + QStringLiteral(" (fd_code, fd_date, fd_name, fd_comcode, fd_flag, ") + periodColumnList()
                   + QStringLiteral(") values (?, ?, ?, ?, 'A'") + QStringLiteral(", ?").repeated(19) + u')',
               values);
    return true;
}

TMatchPass matchRun(appserver::Database &Db, const TImportRun &Run, const QList<QPair<QString, QString>> &Items,
                    const TImportProgress &Progress)
{
    const bool ruled = Run.ruleTemplate == Run.target.Template && Run.ruleItems.size() == Run.names.size() - Run.firstRow();
    return MatchItems(Items, Run.namesRead(), StatementTypes()[Run.job.Type], Progress,
                      templateCaptions(Db, Run.target.Template), ruled ? &Run.ruleItems : nullptr);
}

// Remembers Item paired with the Line-th row named Row; no line for an empty Row, nor for a line not
// known (0: a pair of the previous version put back as it was).
void insertPair(appserver::Database &Db, const TImportTarget &Target, const QString &Item, const QString &Row, int Line)
{
    Db.execute(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName, ExternalLine) "
                              "values (?, ?, ?, ?, ?)"),
               {Target.CorpCode, Item, Row, Target.Table,
                Row.isEmpty() || Line < 1 ? QVariant(QMetaType::fromType<int>()) : QVariant(Line)});
}

void readSameItemRows(appserver::Database &Db, TImportRun &Run)
{
    Run.conflicting.clear();
    Run.repeated.clear();
    const QStringList names = Run.namesRead();
    const qsizetype from = Run.firstRow();
    const auto figures = [&Run, from](int Row) -> const QList<std::optional<double>> & { return Run.numbersOf(from + Row); };
    const QList<QPair<QString, QString>> items = templateItems(Db, Run.target.Template);
    // Rows of one name: the item the matcher gives the name, when it gives it to every row of it.
    const statements::SameItemLines sameName = statements::FindSameItemLines(names, figures);
    if (!sameName.conflicting.isEmpty()) {
        const TMatchPass pass = matchRun(Db, Run, items);
        QSet<QString> differ;
        for (int r : sameName.conflicting)
            differ.insert(names[r]);
        for (const auto &[name, code] : pass.CodesByName)
            if (differ.contains(name) && !code.isEmpty() && !pass.LineByName.contains(name))
                Run.conflicting.insert(name, code);
    }
    // Rows of several names that the rule reads as one item: a name whose every row is that item's.
    QList<statements::LineItemNames> ruled;
    ruled.reserve(items.size());
    const QStringList captions = templateCaptions(Db, Run.target.Template);
    for (const auto &item : items)
        ruled << statements::LineItemNames{item.first, item.second, captions.value(ruled.size())};
    Run.ruleItems = ruleItemsOfRows(statements::LineItemRule(ruled), names);
    Run.ruleTemplate = Run.target.Template;
    const QList<int> &itemOfRow = Run.ruleItems;
    QStringList codes;
    codes.reserve(names.size());
    QHash<QString, QString> codeOfName; // empty: rows of the name read as several items, or none
    for (qsizetype r = 0; r < names.size(); ++r) {
        codes << (itemOfRow[r] >= 0 ? items[itemOfRow[r]].first : QString());
        const auto it = codeOfName.constFind(names[r]);
        codeOfName.insert(names[r], it == codeOfName.cend() || *it == codes.last() ? codes.last() : QString());
    }
    const statements::SameItemLines sameItem = statements::FindSameItemLines(codes, figures);
    QSet<QString> conflictingCodes;
    for (int r : sameItem.conflicting)
        conflictingCodes.insert(codes[r]);
    QHash<QString, QString> firstName; // of each item, the name of its row that stands for it
    for (qsizetype r = 0; r < names.size(); ++r)
        if (!codes[r].isEmpty() && !sameItem.repeated.contains(int(r)) && !firstName.contains(codes[r]))
            firstName.insert(codes[r], names[r]);
    for (qsizetype r = 0; r < names.size(); ++r) {
        const QString &code = codes[r];
        if (code.isEmpty() || codeOfName.value(names[r]) != code)
            continue;
        if (conflictingCodes.contains(code))
            Run.conflicting.insert(names[r], code);
        else if (sameItem.repeated.contains(int(r)) && names[r] != firstName.value(code))
            Run.repeated.insert(names[r], code);
    }
}

QSet<QString> conflictingItems(const QHash<QString, QString> &Conflicting)
{
    QSet<QString> codes;
    for (const QString &code : Conflicting)
        codes.insert(code);
    return codes;
}

QList<TPair> surePairs(const TImportRun &Run, const QList<TPair> &Pairs, QList<TPair> *Unsure)
{
    QList<TPair> sure;
    QHash<QString, int> lines; // of the names the pairs without a line name
    for (const TPair &pair : Pairs)
        if (pair.line < 1 && !pair.row.isEmpty())
            lines.insert(pair.row, 0);
    if (!lines.isEmpty())
        for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r)
            if (const auto it = lines.find(Run.names[r]); it != lines.end())
                ++*it;
    for (TPair pair : Pairs) {
        if (pair.line < 1 && !pair.row.isEmpty()) {
            if (lines.value(pair.row) > 1) {
                if (Unsure)
                    *Unsure << pair;
                continue;
            }
            pair.line = 1;
        }
        sure << pair;
    }
    return sure;
}

// The items of the year that have a row of their own: no other row takes their codes.
QSet<QString> itemsWithRows(appserver::Database &Db, const TImportTarget &Target)
{
    const dataset::DataSet rows = Db.query(QStringLiteral("select fd_code from ") + Target.Table
                                               + QStringLiteral(" where fd_comcode = ? and fd_date = ? and ")
                                               + appserver::statementRowKeyRows(),
                                           {Target.CorpCode, Target.Year});
    QSet<QString> codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.insert(rows.asString(r, 0).trimmed());
    return codes;
}

} // namespace detail

bool IsHeadingItem(const QString &Name)
{
    static const QStringList headings{QStringLiteral("流动资产："), QStringLiteral("长期投资："),
                                      QStringLiteral("固定资产："), QStringLiteral("递延税项："),
                                      QStringLiteral("无形资产及其它资产："), QStringLiteral("流动负债："),
                                      QStringLiteral("长期负债："), QStringLiteral("股东权益：")};
    const QString trimmed = Name.trimmed();
    const qsizetype colon = trimmed.indexOf(u'：');
    return (colon >= 0 && colon == trimmed.size() - 1) || headings.contains(Name);
}

TMatchPass MatchItems(const QList<QPair<QString, QString>> &TemplateItems, const QStringList &RowNames,
                      const QString &StatementType, const TImportProgress &Progress, const QStringList &Captions,
                      const QList<int> *RuleItems)
{
    TMatchPass pass;
    pass.UnmatchedRowNames << QString() << RowNames;
    QHash<QString, qsizetype> given;
    const qsizetype rows = RowNames.size();
    // How far through items × rows, said only when the percentage changes: a progress bar that
    // repaints for every row costs more than the pass.
    const qsizetype steps = TemplateItems.size() * rows;
    int said = -1;
    const auto reached = [&](qsizetype Step) {
        const int percent = steps > 0 ? int(Step * 100 / steps) : 100;
        if (Progress && percent != said)
            Progress(said = percent);
    };
    // The rule both imports read a row's name by decides first: a row it gives an item is that
    // item's row and keeps its code; an item it gives no row takes the first row its words fit.
    QList<int> itemOfRow;
    if (RuleItems) {
        itemOfRow = *RuleItems;
    } else {
        QList<statements::LineItemNames> names;
        names.reserve(TemplateItems.size());
        for (const auto &item : TemplateItems)
            names << statements::LineItemNames{item.first, item.second, Captions.value(names.size())};
        itemOfRow = ruleItemsOfRows(statements::LineItemRule(names), RowNames);
    }
    QHash<int, qsizetype> firstRowOfItem;
    // Which row of its name a row the rule gives a "其中" item is, where another row of that name
    // gave way to it: the code goes to that one.
    QHash<qsizetype, int> lineOfRow;
    {
        QHash<QString, int> seen;
        for (qsizetype r = 0; r < rows; ++r)
            if (const int line = ++seen[RowNames[r]]; line > 1 && itemOfRow[r] >= 0)
                lineOfRow.insert(r, line);
    }
    for (qsizetype r = 0; r < rows; ++r)
        if (itemOfRow[r] >= 0 && !firstRowOfItem.contains(itemOfRow[r]))
            firstRowOfItem.insert(itemOfRow[r], r);
    for (qsizetype i = 0; i < TemplateItems.size(); ++i) {
        const QString &name = TemplateItems[i].second;
        if (rows == 0) {
            pass.UnmatchedItems << name;
            continue;
        }
        if (IsHeadingItem(name))
            continue;
        bool matched = false;
        const qsizetype ruled = firstRowOfItem.value(int(i), -1);
        for (qsizetype r = std::max<qsizetype>(ruled, 0); r < rows; ++r) {
            if (r == ruled || (ruled < 0 && get_mohuo(name, RowNames[r], StatementType))) {
                const QString code =
                    itemOfRow[r] >= 0 ? TemplateItems[itemOfRow[r]].first : templateCode(TemplateItems, name);
                if (r == ruled && lineOfRow.value(r, 1) > 1)
                    pass.LineByName.insert(RowNames[r], lineOfRow[r]);
                const auto at = given.constFind(RowNames[r]);
                if (at == given.cend()) {
                    given.insert(RowNames[r], pass.CodesByName.size());
                    pass.CodesByName.append({RowNames[r], code});
                } else {
                    pass.CodesByName[*at].second = code;
                }
                pass.UnmatchedRowNames.removeOne(RowNames[r]);
                matched = true;
                break;
            }
            reached(i * rows + r + 1);
        }
        if (!matched)
            pass.UnmatchedItems << name;
        reached((i + 1) * rows);
    }
    return pass;
}

QString UnmatchedItemsFile()
{
    return platform::homePath(QStringLiteral("Record.jzd"));
}

void WriteUnmatchedItems(const QStringList &Items)
{
    dataset::DataSet list;
    list.addField(QStringLiteral("ItemName"), dataset::FieldType::String, 200);
    for (const QString &item : Items)
        list.appendRow({item});
    list.saveToFile(UnmatchedItemsFile());
}

QStringList ReadUnmatchedItems()
{
    QStringList out;
    if (!QFile::exists(UnmatchedItemsFile()))
        return out;
    const dataset::DataSet list = dataset::DataSet::loadFromFile(UnmatchedItemsFile());
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.asString(r, 0);
    return out;
}

TImportTarget ApplyManualMatches(const TImportTarget &Target, const QList<QPair<QString, QString>> &Pairs,
                                 const QList<int> &Lines)
{
    return ApplyManualMatches(importDb(), Target, Pairs, Lines);
}

namespace {

TImportTarget applyManualMatches(appserver::Database &db, const TImportTarget &Target,
                                 const QList<QPair<QString, QString>> &Pairs, const QList<int> &Lines)
{
    std::optional<statements::StatementWrite> write;
    beginWrite(write, db, Target);
    const QList<TYearRow> rowsBefore = yearRows(db, Target);
    const QList<QPair<QString, QString>> items = templateItems(db, Target.Template);
    const statements::UnscaledRows unscaled(db, Target.Table);
    const TRowUnits units{unscaled, Target.SheetFigures};
    const auto lineOf = [&Lines](qsizetype Pair) { return std::max(1, Lines.value(Pair, 1)); };
    for (qsizetype p = 0; p < Pairs.size(); ++p) {
        const QString &item = Pairs[p].first;
        const QString row = Pairs[p].second.trimmed();
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ? and InternalItem = ?"),
                   {Target.CorpCode, Target.Table, item});
        insertPair(db, Target, item, row, lineOf(p));
        applyPair(db, Target, units, item, templateCode(items, item), row, lineOf(p));
    }
    if (sellingExpenseStep(Target))
        moveSellingExpense(db, Target, 1);
    // The import's figures all count as changed by it: the year held none of them before. A total
    // is given in the periods its row read a number in, or the row paired with it (by its line); a
    // row without a number in a ticked period gave its item none there.
    QSet<qint64> imported;
    TRowsRead sheet;
    sheet.Conflicting = Target.ConflictingLines;
    sheet.Repeated = Target.RepeatedLines;
    QHash<QString, QList<std::pair<QSet<int>, QSet<int>>>> byLine; // numbered and unnumbered periods
    for (const TYearRow &row : Target.ImportedRows) {
        imported.insert(row.Id);
        auto &[numbered, without] = byLine[row.Name].emplace_back();
        for (int c = 0; c < 19; ++c)
            if (row.Values[c])
                numbered.insert(c);
            else if (Target.SheetFigures.Positions.contains(c) && !isSupplementary(row))
                without.insert(c);
        sheet.numbers[row.Name] += numbered;
        sheet.without[row.Name] += without;
    }
    for (qsizetype p = 0; p < Pairs.size(); ++p)
        if (const QString row = Pairs[p].second.trimmed(); !row.isEmpty()) {
            const auto line = byLine.value(row).value(lineOf(p) - 1);
            sheet.pairedNumbers[Pairs[p].first] += line.first;
            sheet.pairedWithout[Pairs[p].first] += line.second;
        }
    const statements::FollowOutcome outcome = followTotals(*write, Target, figuresOf(rowsBefore, imported), sheet);
    const QList<statements::FollowedTotal> &followed = outcome.followed;
    write->wrote(Target.Table, Target.Year);
    TImportTarget written = Target;
    written.Notes.ComputedTotals = settleNamingMade(*write, Target, followed);
    written.Notes.CarriedTotals = statements::FollowedTotalNames(followed, true);
    written.Notes.UncomputedTotals = uncomputedNotes(outcome.uncomputed);
    written.Notes.ClearedTotals = uncomputedNotes(outcome.uncomputed, true);
    recordFollowed(written.FollowedTotals, followedFigures(followed), rowsBefore, Target.ImportedRows);
    written.ImportedRows = importedRows(rowsBefore, yearRows(db, Target), Target.ImportedRows);
    // The pairs written here are the import's; any other stays as the import left it, so that a
    // change by another program shows.
    const TItemPairs stored = storedPairs(db, Target);
    for (const auto &pair : Pairs)
        written.PairsAfter[pair.first] = stored.value(pair.first);
    write->commit();
    return written;
}

} // namespace

TImportTarget ApplyManualMatches(appserver::Database &db, const TImportTarget &Target,
                                 const QList<QPair<QString, QString>> &Pairs, const QList<int> &Lines)
{
    try {
        return applyManualMatches(db, Target, Pairs, Lines);
    } catch (const std::overflow_error &) {
        // The totals the pairs make beyond what a row can hold: nothing written, the window stays.
        throw PairRefused(totalsBeyondRangeText(QStringLiteral("本次")));
    }
}

} // namespace devuz
