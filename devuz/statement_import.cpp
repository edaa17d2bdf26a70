#include "statement_import.h"

#include "devuz/import_internal.h"
#include "devuz/sheet_copy.h"

#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "statements/line_items.h"
#include "statements/periods.h"
#include "statements/statement_rows.h"

#include <cmath>

namespace devuz {

using namespace detail;

namespace detail {

namespace {

// The format (0 new, 1 old) the company's year is kept in: the one CorpTable records, else the one
// whose items the table's rows of the year hold; none for a year without rows (supplementary ones
// aside) in any import table.
std::optional<int> storedFormat(appserver::Database &Db, const TImportTarget &Target)
{
    bool held = false;
    for (const TStatementTables &t : kImportTables)
        if (hasImportedRows(Db, TImportTarget{{}, Target.CorpCode, {}, Target.Year, -1, -1, QString::fromLatin1(t.table)}, true)) {
            held = true;
            break;
        }
    if (!held)
        return std::nullopt;
    const statements::StatementKind kind = IsIncomeType(Target.Type)     ? statements::StatementKind::IncomeStatement
                                           : IsCashFlowType(Target.Type) ? statements::StatementKind::CashFlow
                                                                         : statements::StatementKind::BalanceSheet;
    const std::optional<statements::StatementFormat> format =
        statements::yearStatementFormat(Db, Target.CorpId, Target.CorpCode, Target.Table, kind, Target.Year);
    if (!format)
        return std::nullopt;
    return *format == statements::StatementFormat::Old ? 1 : 0;
}

QString formatName(int Format)
{
    return Format == 0 ? QStringLiteral("新表格式") : QStringLiteral("旧表格式");
}

QString formatQuestion(const TImportTarget &Target, int Stored)
{
    return u'“' + Target.CorpName + u'”' + Target.Year + QStringLiteral("年的报表是按") + formatName(Stored)
           + QStringLiteral("存放的，本次选择的格式是") + formatName(Target.Format) + QStringLiteral("。\r是否按该年的")
           + formatName(Stored) + QStringLiteral("导入？选“否”不导入。");
}

// A year kept (Kept) in the other format than the chosen one is imported in its own, after asking
// when Ask is set: no total is made by one format's rules from the other's items. False: the user
// said No.
bool takeYearsFormat(TImportTarget &Target, const std::optional<int> &Kept, const TFormatQuestion &Ask)
{
    if (!Kept || *Kept == Target.Format)
        return true;
    if (Ask && !Ask(formatQuestion(Target, *Kept)))
        return false;
    Target.Format = *Kept;
    Target.Template = TemplateTableOf(Target.Type, *Kept);
    return true;
}

// The job checked before anything is read or written, as the steps see it.
TImportRun importRun(const TImportJob &Job, TImportTarget &Target)
{
    if (!knownType(Job.Type) || Job.Format < 0 || Job.Format > 1 || Job.CorpCode.isEmpty() || Job.Year.isEmpty())
        throw ImportRefused(QStringLiteral("公司、年分或表名不能为空！！"), ImportRefused::Box::Warning);
    if (Job.Grid.isEmpty())
        throw ImportRefused(QStringLiteral("表格是空的，没有可导入的数据。请先选择有数据的文件页并按“打开”。"),
                            ImportRefused::Box::Warning);
    TImportRun run{Job, Target, {}, {}, {}, {}, {}, {}};
    for (int p = 0; p < 19; ++p) {
        if (Job.Periods[p]) {
            run.columns << statements::periodColumns()[p];
            run.positions << p;
        }
    }
    int valueColumns = 0;
    for (const QStringList &row : Job.Grid)
        valueColumns = std::max(valueColumns, int(row.size()) - 1);
    if (run.columns.size() > valueColumns)
        throw ImportRefused(QStringLiteral("所选择的月份超出了总列数！"), ImportRefused::Box::Error);
    double interest = 0;
    if (IsIncomeType(Job.Type) && !Job.Interest.trimmed().isEmpty()) {
        bool ok = false;
        interest = Job.Interest.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(interest))
            throw ImportRefused(QStringLiteral("“") + Job.Interest.trimmed() + QStringLiteral("”不是有效的数值！"),
                                ImportRefused::Box::Error);
    }
    if (interest != 0)
        run.interest = toTenThousands(interest, Job.Unit);
    if (run.interest && !storable(*run.interest))
        throw figureRefused(QStringLiteral("“利息支出”栏的数值“") + Job.Interest.trimmed() + QStringLiteral("”"),
                            QStringLiteral("请改正后再导入。"));
    // The field gives its period only: the others of the row have no figure.
    run.interestRow = QVariantList(run.columns.size(), QVariant(QMetaType::fromType<double>()));
    if (!run.interestRow.isEmpty() && run.interest)
        run.interestRow[0] = *run.interest;
    run.names = ImportedRowNames(Job.Grid, Job.Type);
    // A name that cannot be stored as it reads (half a character of an .xls, a NUL, more than the
    // column holds) is refused alike on both engines: stored otherwise, a repeat would no longer find
    // its rows.
    const int nameWidth = appserver::NameColumnWidth(StatementTableOf(Job.Type), QStringLiteral("fd_name"));
    for (qsizetype r = run.firstRow(); r < run.names.size(); ++r)
        if (const QString fault = appserver::NameFault(run.names[r], nameWidth); !fault.isEmpty())
            throw ImportRefused(QStringLiteral("表格第%1行的项目名称“%2”%3，无法按原样保存，本次导入没有写入任何数据。"
                                               "请在工作簿中改正这个名称，重新打开后再导入。")
                                    .arg(r + 1)
                                    .arg(appserver::ShownName(run.names[r]), fault),
                                ImportRefused::Box::Warning);
    // A figure no row can hold, as an amount in the unit or as given, is refused before any question;
    // one only its row's item decides on is refused where the row is written (TImportRun::valuesOf).
    for (qsizetype r = run.firstRow(); r < run.names.size(); ++r) {
        const QList<std::optional<double>> &numbers = run.numbersOf(r);
        for (qsizetype k = 0; k < numbers.size(); ++k)
            if (numbers[k] && !storable(*numbers[k]) && !storable(toTenThousands(*numbers[k], Job.Unit)))
                throw figureRefused(run.figureAt(r, int(k) + 1));
    }

    Target.CorpId = Job.CorpId;
    Target.CorpCode = Job.CorpCode;
    Target.CorpName = Job.CorpName;
    Target.Year = Job.Year;
    Target.Type = Job.Type;
    Target.Format = Job.Format;
    Target.Table = StatementTableOf(Job.Type);
    Target.Template = TemplateTableOf(Job.Type, Job.Format);
    Target.ShowStored = Job.ShowStored;
    return run;
}

// What the matching window offers for the items it lists: the rows the import wrote (Rows: the
// year's after it; Before: before it) that no item took, and every row of the names in Also, each with
// which of the year's rows of its name it is (from 1), in row order; never a heading, nor a row the
// import did not write (above the start row).
void offerRows(TImportResult &Result, const QList<TYearRow> &Before, const QList<TYearRow> &Rows, const QSet<QString> &Also)
{
    QSet<qint64> there;
    for (const TYearRow &row : Before)
        there.insert(row.Id);
    Result.UnmatchedRowNames = {QString()};
    Result.UnmatchedRowLines = {0};
    QHash<QString, int> lines;
    for (const TYearRow &row : Rows) {
        if (isSupplementary(row))
            continue;
        const int line = ++lines[row.Name];
        if (there.contains(row.Id) || row.Flag.trimmed() == u"A" || row.Name.trimmed().isEmpty() || IsHeadingItem(row.Name)
            || !(row.Code.isEmpty() || Also.contains(row.Name)))
            continue;
        Result.UnmatchedRowNames << row.Name;
        Result.UnmatchedRowLines << line;
    }
}

// A first import in the unit Write holds: a row per sheet row from the start row on under its own
// name, the matcher's codes, the interest field, then the remembered pairs (Replay) or the items
// left for the matching window; the totals the sheet leaves out follow unless the window comes.
TImportResult firstImport(statements::StatementWrite &Write, const TImportRun &Run, const TYearState &State, bool Replay,
                          TProgressMeter &Meter)
{
    appserver::Database &db = Write.db();
    TImportResult result;
    TImportTarget &target = Run.target;
    const qsizetype firstRow = Run.firstRow();
    result.ErrorCells = errorCellsOf(Run.job.Grid, Run.valueCount(), firstRow);
    // What 撤消 compares with: the year's rows (supplementary ones only) and the pairs as they are.
    const QList<TYearRow> rowsBefore = yearRows(db, target);
    target.PairsBefore = storedPairs(db, target);
    // The matcher's codes come from the names: each row is written with its code, and its figures
    // as a row of that item stores them.
    const QList<QPair<QString, QString>> items = templateItems(db, target.Template);
    const TMatchPass pass =
        matchRun(db, Run, items, [&](int Percent) { Meter.at(0, 45, Percent, 100); });
    // Many rows to a statement, a part at a time so that the import can say how far it is.
    QList<int> gridRows;
    for (qsizetype r = firstRow; r < Run.job.Grid.size(); ++r)
        gridRows << int(r);
    // An item whose rows give different figures gets no row: neither is its figure.
    target.ConflictingLines = Run.conflicting;
    target.RepeatedLines = Run.repeated;
    target.Notes.DifferentLines = differentLinesNotes(Run);
    target.SheetFigures = insertGridRows(db, Run, gridRows,
                                         passCodes(Run.names, gridRows, pass,
                                                   itemsWithRows(db, target) + conflictingItems(Run.conflicting)),
                                         [&](qsizetype Done) { Meter.at(45, 100, Done, gridRows.size()); });
    if (!Replay && !State.pairs.isEmpty() && State.earlierYears)
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ?"), {target.CorpCode, target.Table});
    if (Run.incomeStatement())
        putInterest(db, Run);
    result.UnmatchedItems = pass.UnmatchedItems;
    QList<TPair> unsure;
    const QList<TPair> pairs = Replay ? surePairs(Run, State.pairs, &unsure) : QList<TPair>{};
    QSet<QString> unsureRows;

    if (Replay) {
        result.kind = TImportResult::Kind::Remembered;
        const TRowUnits units{Run.unscaled, target.SheetFigures};
        // A pair takes the row of its line or none: never another row of that name.
        const QSet<QString> conflicting = conflictingItems(Run.conflicting);
        for (const TPair &pair : pairs)
            if (conflicting.contains(templateCode(items, pair.item)))
                continue;
            else if (!applyPair(db, target, units, pair.item, templateCode(items, pair.item), pair.row, pair.line))
                target.Notes.RefusedPairs << pair.item.trimmed() + u'（' + pair.row
                                                 + (pair.line > 1 ? QStringLiteral("，第%1行").arg(pair.line) : QString()) + u'）';
        // A pair that does not say which of its name's rows it was is left to the window, with
        // every row of that name: nothing is stored under its item until the user pairs it. An
        // item the matcher gave a row needs none.
        const QSet<QString> held = unsure.isEmpty() ? QSet<QString>() : itemsWithRows(db, target);
        unsure.removeIf([&](const TPair &Pair) { return held.contains(templateCode(items, Pair.item)); });
        if (!unsure.isEmpty()) {
            result.kind = TImportResult::Kind::Matching;
            QSet<QString> listed;
            for (const TPair &pair : unsure) {
                listed.insert(pair.item);
                unsureRows.insert(pair.row);
            }
            result.UnmatchedItems.clear();
            for (const auto &item : items)
                if (listed.remove(item.second.trimmed()))
                    result.UnmatchedItems << item.second;
        }
    } else {
        result.kind = pass.UnmatchedItems.isEmpty() ? TImportResult::Kind::Complete : TImportResult::Kind::Matching;
    }
    // With the matching window the step and the totals the sheet does not give follow its "导入".
    const bool matching = result.kind == TImportResult::Kind::Matching;
    QList<statements::FollowedTotal> followed;
    if (!matching) {
        if (sellingExpenseStep(target))
            moveSellingExpense(db, target, 1);
        statements::FollowOutcome outcome =
            followTotals(Write, target, figuresOf(rowsBefore), sheetRowsByName(Run, pairs, firstRow), interestGiven(Run));
        followed = std::move(outcome.followed);
        target.Notes.UncomputedTotals = uncomputedNotes(outcome.uncomputed);
        target.Notes.ClearedTotals = uncomputedNotes(outcome.uncomputed, true);
        recordFollowed(target.FollowedTotals, followedFigures(followed), rowsBefore);
    }
    Write.wrote(target.Table, target.Year);
    const QStringList made = settleNamingMade(Write, target, followed);
    if (!matching) {
        target.Notes.ComputedTotals = made;
        target.Notes.CarriedTotals = statements::FollowedTotalNames(followed, true);
    }
    // A first import writes no period but the ticked ones: the others are read as empty, and a
    // figure another program puts there later shows as a change all the same.
    const QList<TYearRow> rowsAfter = yearRows(db, target, Run.positions);
    target.ImportedRows = importedRows(rowsBefore, rowsAfter, {});
    target.Notes.RowsWithoutNumber = rowsWithoutNumber(Run, firstRow, rowsAfter);
    offerRows(result, rowsBefore, rowsAfter, unsureRows);
    target.PairsAfter = storedPairs(db, target);
    // Written before the commit: a file that cannot be written leaves the import undone.
    WriteUnmatchedItems(pass.UnmatchedItems);
    result.target = target;
    return result;
}

} // namespace

} // namespace detail

TImportResult RunImport(const TImportJob &Job, const TSameItemsQuestion &AskSameItems, const TImportProgress &Progress,
                        const TReplaceQuestion &AskReplace, const TFormatQuestion &AskFormat)
{
    return RunImport(importDb(), Job, AskSameItems, Progress, AskReplace, AskFormat);
}

namespace {

TImportResult runImport(appserver::Database &db, const TImportJob &Job, const TSameItemsQuestion &AskSameItems,
                        const TImportProgress &Progress, const TReplaceQuestion &AskReplace, const TFormatQuestion &AskFormat)
{
    TImportTarget target;
    TImportRun run = importRun(Job, target);
    // A company another desktop deleted after it was handed over: no question is asked for it.
    if (!statements::CompanyRecordExists(db, ownerOf(target)))
        throw ImportRefused(statements::CompanyDeletedError(target.CorpName).message(), ImportRefused::Box::Warning);
    const auto declined = [&target] {
        TImportResult result;
        result.kind = TImportResult::Kind::Declined;
        result.target = target;
        return result;
    };
    const std::optional<int> kept = storedFormat(db, target);
    if (!takeYearsFormat(target, kept, AskFormat))
        return declined();

    // The questions come before the transaction, so no table waits on the user: a repeat that would
    // change stored values is tried first, and the question says what it did. A first import reads
    // the template inside its work.
    const TYearState seen = yearState(db, target);
    if (seen.repeated)
        readSameItemRows(db, run);
    const bool replay = seen.asks() && AskSameItems
                        && AskSameItems(QStringLiteral("没有“") + target.CorpName + u'”' + target.Year
                                        + QStringLiteral("年的数据，\r本期表与已有表项目是否一致？"));
    const QList<TYearRow> seenRows = seen.repeated ? yearRows(db, target) : QList<TYearRow>();
    // A repeat's question plans the figures as its rows store them (per-share and ratio rows unscaled).
    if (seen.repeated)
        run.unscaled = statements::UnscaledRows(db, target.Table);
    const TRepeatPlan seenPlan = planRepeatOf(db, run, seen, seenRows);
    std::optional<TYearChange> asked;
    if (!askBeforeRepeat(db, run, seen, seenRows, seenPlan, AskReplace, asked))
        return declined();

    TProgressMeter meter(Progress);
    // The company held, then the table: another program writing the same rows waits until this
    // import is in; what was decided above holds only if nobody wrote the year, or the figures a
    // repeat replaces, in between.
    std::optional<statements::StatementWrite> write;
    beginWrite(write, db, target);
    // The rule of per-share and ratio rows reads the templates inside the work, as the import does.
    run.unscaled = statements::UnscaledRows(db, target.Table);
    if (!seen.repeated)
        readSameItemRows(db, run);
    const TYearState now = yearState(db, target);
    const QList<TYearRow> rowsNow = now.repeated ? yearRows(db, target) : QList<TYearRow>();
    const TRepeatPlan nowPlan = planRepeatOf(db, run, now, rowsNow);
    if (now.differsFrom(seen) || !samePlan(nowPlan.changesOfRowsThere(), seenPlan.changesOfRowsThere())
        || nowPlan.missing != seenPlan.missing || storedFormat(db, target) != kept)
        throw changedMeanwhile(target);
    target.PriorFormatTag = formatTag(db, target);
    // A year already tagged so is not written again: an import that changes nothing writes nothing.
    if (target.PriorFormatTag != formatTagOf(target.Format))
        putFormatTag(db, target, formatTagOf(target.Format));
    TImportResult result = now.repeated ? repeatImport(*write, run, now, rowsNow, nowPlan, asked, meter)
                                        : firstImport(*write, run, now, replay, meter);
    write->commit();
    return result;
}

} // namespace

TImportResult RunImport(appserver::Database &db, const TImportJob &Job, const TSameItemsQuestion &AskSameItems,
                        const TImportProgress &Progress, const TReplaceQuestion &AskReplace, const TFormatQuestion &AskFormat)
{
    try {
        return runImport(db, Job, AskSameItems, Progress, AskReplace, AskFormat);
    } catch (const std::overflow_error &) {
        // Figures that each fit make a total that does not: the unit of work has rolled back.
        throw ImportRefused(totalsBeyondRangeText(QStringLiteral("本次导入")), ImportRefused::Box::Warning);
    }
}

} // namespace devuz
