// 撤消 of an import: a first import's rows and pairs taken back, a repeat's figures put back.

#include "devuz/import_internal.h"

#include "appserver/database.h"
#include "appserver/sql_driver.h"
#include "statements/row_order.h"

namespace devuz {

using namespace detail;

namespace detail {

namespace {

// What 撤消 finds: the rows of the import that still read as it left them (to go), and what it
// keeps because another program wrote it since.
struct TUndoPlan {
    QStringList gone; // row ids
    TUndoResult kept;
};

TUndoPlan planUndo(appserver::Database &Db, const TImportTarget &Target, bool WithPairs)
{
    TUndoPlan plan;
    QHash<qint64, TYearRow> stored;
    for (TYearRow &row : yearRows(Db, Target))
        stored.insert(row.Id, std::move(row));
    for (const TYearRow &row : Target.ImportedRows) {
        const auto now = stored.constFind(row.Id);
        if (now == stored.cend())
            continue;
        if (sameRow(*now, row))
            plan.gone << QString::number(row.Id);
        else
            plan.kept.ChangedRows << now->Name.trimmed();
        stored.erase(now);
    }
    for (const TYearRow &row : std::as_const(stored))
        if (!isSupplementary(row))
            ++plan.kept.AddedRows;
    if (!WithPairs)
        return plan;
    const TItemPairs pairsNow = storedPairs(Db, Target);
    QStringList items = Target.PairsBefore.keys() + Target.PairsAfter.keys();
    items.removeDuplicates();
    for (const QString &item : std::as_const(items)) {
        const auto after = Target.PairsAfter.value(item);
        if (Target.PairsBefore.value(item) != after && pairsNow.value(item) != after)
            plan.kept.ChangedPairs << item.trimmed();
    }
    return plan;
}

void deleteRows(appserver::Database &Db, const TImportTarget &Target, const QStringList &Ids)
{
    if (!Ids.isEmpty())
        Db.execute(QStringLiteral("delete from ") + Target.Table + QStringLiteral(" where id in (select cast(value as bigint) from (")
                       + Db.driver().textListRows() + QStringLiteral(") ids)"),
                   {appserver::SqlDriver::textListParameter(Ids)});
}

// The rows a repeat removed, back where they stood: each right after the row that stood above it
// and stayed (a row another program removed since: at the end), the rows below given new ids in
// order, so that the year reads as before the import.
void putRemovedRowsBack(appserver::Database &Db, const TImportTarget &Target)
{
    if (Target.RemovedRows.isEmpty())
        return;
    const QVariantList year{Target.CorpCode, Target.Year};
    const qint64 last = Db.query(QStringLiteral("select coalesce(max(id), 0) from ") + Target.Table
                                     + QStringLiteral(" where fd_comcode = ? and fd_date = ?"),
                                 year)
                            .asInteger(0, 0);
    for (const TYearRow &row : Target.RemovedRows) {
        QVariantList values{row.Name, Target.Year, Target.CorpCode, row.Code, row.Flag};
        for (const std::optional<double> &v : row.Values)
            values << (v ? QVariant(*v) : QVariant(QMetaType::fromType<double>()));
        Db.execute(QStringLiteral("insert into ") + Target.Table
                       + QStringLiteral(" (fd_name, fd_date, fd_comcode, fd_code, fd_flag, ") + periodColumnList()
                       + QStringLiteral(") values (?, ?, ?, ?, ?") + QStringLiteral(", ?").repeated(19) + u')',
                   values);
    }
    const dataset::DataSet rows = Db.query(QStringLiteral("select id from ") + Target.Table
                                               + QStringLiteral(" where fd_comcode = ? and fd_date = ? order by id"),
                                           year);
    QList<qint64> ids;
    QList<statements::PlacedRow> placed;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 id = rows.asInteger(r, 0);
        ids << id;
        // The rows put back, in the order written.
        if (id > last && placed.size() < Target.RemovedRows.size())
            placed.append({id, Target.RemovedAfter.value(placed.size())});
    }
    statements::PutRowsInOrder(Db, Target.Table, statements::OrderWithPlaced(ids, placed));
}

// Names quoted, the first ten: row names such as "三、营业利润" hold the list's own separator.
QString listed(QStringList Names)
{
    Names.removeDuplicates();
    constexpr int kNamed = 10;
    QStringList quoted;
    for (const QString &name : Names.mid(0, kNamed))
        quoted << u'“' + name + u'”';
    return quoted.join(u'、') + (Names.size() > kNamed ? QStringLiteral("等") : QString());
}

} // namespace

} // namespace detail

TUndoResult UndoImport(const TImportTarget &Target)
{
    return UndoImport(importDb(), Target);
}

TUndoResult PreviewUndo(const TImportTarget &Target)
{
    return planUndo(importDb(), Target, true).kept;
}

QString UndoQuestion(const QString &Lead, const TImportTarget &Target, const TUndoResult &Preview)
{
    if (!Preview.keptAnything())
        return Lead + QStringLiteral("删除") + Target.describe() + QStringLiteral("的全部导入数据？");
    QStringList kept;
    if (!Preview.ChangedRows.isEmpty())
        kept << QStringLiteral("导入之后被另一程序更改过的%1行（").arg(Preview.ChangedRows.size()) + listed(Preview.ChangedRows)
                    + QStringLiteral("）");
    if (Preview.AddedRows > 0)
        kept << QStringLiteral("另一程序在导入之后写入的%1行").arg(Preview.AddedRows);
    QString text = Lead + QStringLiteral("删除") + Target.describe() + QStringLiteral("的导入数据");
    if (!kept.isEmpty())
        text += QStringLiteral("，保留") + kept.join(QStringLiteral("和"));
    if (!Preview.ChangedPairs.isEmpty())
        text += QStringLiteral("；记住的项目对应中，") + listed(Preview.ChangedPairs)
                + QStringLiteral("在导入之后被另一程序更改过，不恢复");
    return text + QStringLiteral("？");
}

TUndoResult UndoImport(appserver::Database &db, const TImportTarget &Target)
{
    // Nothing is read before the company and the table are held: a writer that got in first is
    // seen below.
    std::optional<statements::StatementWrite> write;
    beginWrite(write, db, Target);
    const TUndoPlan plan = planUndo(db, Target, false);
    TUndoResult result = plan.kept;
    deleteRows(db, Target, plan.gone);
    // Totals of rows that were not the import's which followed its items: back where they still
    // read as the import left them.
    if (!Target.FollowedTotals.isEmpty()) {
        QHash<qint64, TYearRow> rows;
        for (TYearRow &row : yearRows(db, Target))
            rows.insert(row.Id, std::move(row));
        QList<TReplacedFigure> back;
        for (const TReplacedFigure &f : Target.FollowedTotals) {
            const auto row = rows.constFind(f.RowId);
            if (row != rows.cend() && (f.Emptied ? !row->Values[f.Column]
                                                 : row->Values[f.Column] && sameFigure(*row->Values[f.Column], f.After)))
                back << f;
        }
        std::stable_sort(back.begin(), back.end(),
                         [](const TReplacedFigure &A, const TReplacedFigure &B) { return A.RowId < B.RowId; });
        writeFigures(db, Target, back, true);
    }

    // The pairs the import changed go back, unless another program changed them since.
    const TItemPairs pairsNow = storedPairs(db, Target);
    QStringList items = Target.PairsBefore.keys() + Target.PairsAfter.keys();
    items.removeDuplicates();
    for (const QString &item : std::as_const(items)) {
        const auto before = Target.PairsBefore.value(item);
        const auto after = Target.PairsAfter.value(item);
        if (before == after)
            continue;
        if (pairsNow.value(item) != after) {
            result.ChangedPairs << item.trimmed();
            continue;
        }
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ? and InternalItem = ?"),
                   {Target.CorpCode, Target.Table, item});
        for (const auto &[row, line] : before)
            insertPair(db, Target, item, row, line);
    }

    // Rows left in the table keep the year's format; else it stays recorded while another
    // statement of the year holds rows.
    if (!hasImportedRows(db, Target, true)) {
        bool held = false;
        for (const TStatementTables &t : kImportTables) {
            const QString table = QString::fromLatin1(t.table);
            if (table != Target.Table
                && hasImportedRows(db, TImportTarget{{}, Target.CorpCode, {}, Target.Year, -1, -1, table}, true)) {
                held = true;
                break;
            }
        }
        putFormatTag(db, Target, held ? Target.PriorFormatTag : std::nullopt);
    }
    write->wrote(Target.Table, Target.Year);
    write->commit();
    return result;
}

QString UndoneText(const TImportTarget &Target, const TUndoResult &Result)
{
    QString text = QStringLiteral("已撤消：") + Target.describe() + QStringLiteral("的导入数据已删除");
    if (!Result.ChangedRows.isEmpty())
        text += QStringLiteral("，只保留导入之后被另一程序更改过的%1行：").arg(Result.ChangedRows.size())
                + listed(Result.ChangedRows);
    text += u'。';
    if (Result.AddedRows > 0)
        text += QStringLiteral("另一程序在导入之后写入的%1行").arg(Result.AddedRows)
                + (Result.ChangedRows.isEmpty() ? QStringLiteral("已保留。") : QStringLiteral("也已保留。"));
    if (!Result.ChangedPairs.isEmpty())
        text += QStringLiteral("记住的项目对应中，") + listed(Result.ChangedPairs)
                + QStringLiteral("在导入之后被另一程序更改过，没有恢复。");
    return text;
}

QString RepeatUndoQuestion(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced)
{
    // How many figures it puts back would tell how many the import found otherwise.
    if (!Target.ShowStored)
        return QStringLiteral("撤消最近一次导入：把") + Target.describe() + QStringLiteral("恢复为导入前的数据？");
    const int figures = ChangedFigureCount(Replaced);
    const qsizetype written = Target.ImportedRows.size();
    QStringList steps;
    if (figures > 0 || written == 0)
        steps << QStringLiteral("把") + Target.describe() + QStringLiteral("中被替换的%1个数值恢复为导入前的数值").arg(figures);
    if (written > 0)
        steps << (steps.isEmpty() ? QStringLiteral("删除导入时为") + Target.describe() : QStringLiteral("删除导入时"))
                     + QStringLiteral("新写入的%1行").arg(written);
    if (!Target.RemovedRows.isEmpty())
        steps << QStringLiteral("恢复导入时被取代的%1行").arg(Target.RemovedRows.size());
    return QStringLiteral("撤消最近一次导入：") + steps.join(QStringLiteral("，并")) + QStringLiteral("？");
}

QString RepeatUndoneText(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced, const TUndoResult &Result)
{
    if (!Target.ShowStored)
        return QStringLiteral("已撤消：") + Target.describe() + QStringLiteral("已恢复为导入前的数据")
               + (Result.ChangedRows.isEmpty() ? QString() : QStringLiteral("，被另一程序更改过的行保留")) + u'。';
    const int figures = ChangedFigureCount(Replaced);
    const qsizetype written = Target.ImportedRows.size();
    const qsizetype kept = Result.ChangedRows.size();
    QStringList steps;
    if (figures > 0 || written == 0)
        steps << QStringLiteral("的%1个数值已恢复为导入前的数值").arg(figures);
    if (written > 0)
        steps << (steps.isEmpty() ? QStringLiteral("中") : QString()) + QStringLiteral("导入时新写入的%1行").arg(written - kept)
                     + (kept == 0 ? QStringLiteral("已删除") : QStringLiteral("已删除，被另一程序更改过的%1行保留").arg(kept));
    if (!Target.RemovedRows.isEmpty())
        steps << QStringLiteral("导入时被取代的%1行已恢复").arg(Target.RemovedRows.size());
    return QStringLiteral("已撤消：") + Target.describe() + steps.join(QStringLiteral("，")) + u'。';
}

TUndoResult RestoreReplacedFigures(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced)
{
    return RestoreReplacedFigures(importDb(), Target, Replaced);
}

TUndoResult RestoreReplacedFigures(appserver::Database &db, const TImportTarget &Target,
                                   const QList<TReplacedFigure> &Replaced)
{
    std::optional<statements::StatementWrite> write;
    beginWrite(write, db, Target);
    // Only figures that still read as the import wrote them go back.
    QHash<qint64, TYearRow> rows;
    for (TYearRow &row : yearRows(db, Target))
        rows.insert(row.Id, std::move(row));
    for (const TReplacedFigure &f : Replaced) {
        const auto row = rows.constFind(f.RowId);
        const std::optional<double> stored = row == rows.cend() ? std::nullopt : row->Values[f.Column];
        if (f.Emptied ? row == rows.cend() || stored : !stored || !sameFigure(*stored, f.After))
            throw ImportRefused(QStringLiteral("在本次导入之后，另一程序更改了") + Target.describe()
                                    + QStringLiteral("，撤消没有改变任何数据。请查看后再处理。"),
                                ImportRefused::Box::Warning);
    }
    writeFigures(db, Target, Replaced, true);
    // The rows the import wrote for the year go where they still read as it left them, and those
    // that gave way to them come back.
    TUndoPlan plan = planUndo(db, Target, false);
    deleteRows(db, Target, plan.gone);
    putRemovedRowsBack(db, Target);
    putFormatTag(db, Target, Target.PriorFormatTag);
    write->wrote(Target.Table, Target.Year);
    write->commit();
    plan.kept.AddedRows = 0;
    return plan.kept;
}

} // namespace devuz
