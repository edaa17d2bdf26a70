#include "statement_import.h"

#include "devuz/item_matcher.h"
#include "devuz/sheet_copy.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "appserver/sql_driver.h"
#include "dataset/dataset.h"
#include "platform/home_folder.h"
#include "statements/amount.h"
#include "statements/following_totals.h"
#include "statements/periods.h"
#include "statements/statement_write.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace devuz {

namespace {

struct TStatementTables {
    const char *table;
    const char *newTemplate;
    const char *oldTemplate;
};

// By position in StatementTypes(). The cumulative budget statement has one template for both
// formats.
constexpr TStatementTables kImportTables[] = {
    {"db_zich", "db_zich_list1", "db_zich_list2"},   {"db_lir", "db_lir_list1", "db_lir_list2"},
    {"db_xianj", "db_xianj_list1", "db_xianj_list2"}, {"db_lirc", "db_lir_list1", "db_lir_list2"},
    {"db_xianjc", "db_xianj_list1", "db_xianj_list2"}, {"db_liry", "db_lir_list1", "db_lir_list2"},
    {"db_zichy", "db_zich_list1", "db_zich_list2"},  {"db_liryc", "db_lir_list1", "db_lir_list1"},
};

// The supplementary items of 数据输入 (fd_flag "A").
const QStringList &supplementaryCodes()
{
    static const QStringList codes{QStringLiteral("390001"), QStringLiteral("390002"), QStringLiteral("390003"),
                                   QStringLiteral("390004"), QStringLiteral("390005"), QStringLiteral("390006"),
                                   QStringLiteral("390007"), QStringLiteral("390008"), QStringLiteral("390009"),
                                   QStringLiteral("490001")};
    return codes;
}

bool knownType(int Type)
{
    return Type >= 0 && Type < int(std::size(kImportTables));
}

appserver::Database &importDb()
{
    return appserver::AppServer::database();
}

// The nineteen period columns as a select or insert list.
QString periodColumnList()
{
    return statements::periodColumns().join(u',');
}

// The amount in 万元: the divisions keep 12345678 元 at 1234.5678 exactly as the decimal reads.
double toTenThousands(double Amount, int Unit)
{
    switch (Unit) {
    case 0: return Amount / 10000;
    case 1: return Amount / 10;
    case 3: return Amount * 10000;
    default: return Amount;
    }
}

// The template's items in its line order: code and name as stored.
QList<QPair<QString, QString>> templateItems(appserver::Database &Db, const QString &Template)
{
    const dataset::DataSet rows =
        Db.query(QStringLiteral("select itemid, itemname from ") + Template + QStringLiteral(" order by id"));
    QList<QPair<QString, QString>> out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append({rows.asString(r, 0), rows.asString(r, 1)});
    return out;
}

// The code of the first template line named Name; empty when none.
QString templateCode(const QList<QPair<QString, QString>> &Items, const QString &Name)
{
    for (const auto &item : Items)
        if (item.second == Name)
            return item.first;
    return {};
}

QList<QPair<QString, QString>> rememberedPairs(appserver::Database &Db, const TImportTarget &Target)
{
    const dataset::DataSet rows = Db.query(
        QStringLiteral("select InternalItem, ExternalItem from Match where Id = ? and TableName = ?"),
        {Target.CorpCode, Target.Table});
    QList<QPair<QString, QString>> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append({rows.asString(r, 0).trimmed(), rows.asString(r, 1).trimmed()});
    return out;
}

// Whether the company has rows (supplementary ones aside) in the table, for Year or any year.
bool hasImportedRows(appserver::Database &Db, const TImportTarget &Target, bool OfYear)
{
    QString sql = QStringLiteral("select count(*) from ") + Target.Table + QStringLiteral(" where fd_comcode = ? and ")
                  + NotSupplementaryCondition();
    QVariantList params{Target.CorpCode};
    if (OfYear) {
        sql += QStringLiteral(" and fd_date = ?");
        params << Target.Year;
    }
    return Db.query(sql, params).asInteger(0, 0) > 0;
}

// What decides a first or a repeated import and the question about the items.
struct TYearState {
    bool repeated = false;      // the year has rows
    bool earlierYears = false;  // some year has rows
    QList<QPair<QString, QString>> pairs;

    // Asked on a first import of a company that has other years and remembered pairs.
    bool asks() const { return !repeated && earlierYears && !pairs.isEmpty(); }
    // Whether the import decided on Seen would do another thing now.
    bool differsFrom(const TYearState &Seen) const
    {
        return repeated != Seen.repeated || asks() != Seen.asks() || (asks() && pairs != Seen.pairs);
    }
};

TYearState yearState(appserver::Database &Db, const TImportTarget &Target)
{
    TYearState state;
    state.repeated = hasImportedRows(Db, Target, true);
    state.earlierYears = state.repeated || hasImportedRows(Db, Target, false);
    state.pairs = rememberedPairs(Db, Target);
    return state;
}

// CorpTable's format tag of the company and year; nullopt when it has no row.
std::optional<QString> formatTag(appserver::Database &Db, const TImportTarget &Target)
{
    const dataset::DataSet rows = Db.query(QStringLiteral("select TableType from CorpTable where CorpID = ? and idate = ?"),
                                           {Target.CorpId.toLongLong(), Target.Year});
    if (rows.rowCount() == 0)
        return std::nullopt;
    return rows.asString(0, 0).trimmed();
}

// CorpTable's row of the company and year back to Tag; none for nullopt.
void putFormatTag(appserver::Database &Db, const TImportTarget &Target, const std::optional<QString> &Tag)
{
    const QVariantList key{Target.CorpId.toLongLong(), Target.Year};
    if (!Tag) {
        Db.execute(QStringLiteral("delete from CorpTable where CorpID = ? and idate = ?"), key);
        return;
    }
    if (Db.execute(QStringLiteral("update CorpTable set TableType = ? where CorpID = ? and idate = ?"),
                   QVariantList{*Tag} + key)
        == 0)
        Db.execute(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, ?, ?)"),
                   {Target.CorpId.toLongLong(), *Tag, Target.Year});
}

bool isSupplementary(const TYearRow &Row)
{
    return Row.Flag == u"A" && supplementaryCodes().contains(Row.Code);
}

// The year's rows with the period columns at the positions Columns (all when empty); the others
// read as no figure.
QList<TYearRow> yearRows(appserver::Database &Db, const TImportTarget &Target, QList<int> Columns = {})
{
    if (Columns.isEmpty())
        for (int c = 0; c < 19; ++c)
            Columns << c;
    QStringList read;
    for (int c : std::as_const(Columns))
        read << statements::periodColumns()[c];
    const dataset::DataSet rows = Db.query(QStringLiteral("select id, fd_name, fd_code, fd_flag, ") + read.join(u',')
                                               + QStringLiteral(" from ") + Target.Table
                                               + QStringLiteral(" where fd_comcode = ? and fd_date = ? order by id"),
                                           {Target.CorpCode, Target.Year});
    QList<TYearRow> out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        TYearRow row;
        row.Id = rows.asInteger(r, 0);
        row.Name = rows.asString(r, 1);
        row.Code = rows.asString(r, 2).trimmed();
        row.Flag = rows.asString(r, 3);
        for (int k = 0; k < Columns.size(); ++k)
            if (!rows.isNull(r, 4 + k))
                row.Values[Columns[k]] = rows.asFloat(r, 4 + k);
        out << std::move(row);
    }
    return out;
}

// Two stored figures are the same when they round alike to the six decimals the server keeps.
bool sameFigure(double A, double B)
{
    return std::fabs(A - B) <= 5e-7 + 1e-12 * std::max(std::fabs(A), std::fabs(B));
}

bool sameCell(const QVariant &A, const QVariant &B)
{
    if (A.isNull() || B.isNull())
        return A.isNull() == B.isNull();
    return sameFigure(A.toDouble(), B.toDouble());
}

bool samePlan(const QList<TReplacedFigure> &A, const QList<TReplacedFigure> &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (A[i].RowId != B[i].RowId || A[i].Column != B[i].Column || !sameCell(A[i].Before, B[i].Before)
            || !sameFigure(A[i].After, B[i].After))
            return false;
    return true;
}

// Whether a row reads as it did: name, code, flag and every figure.
bool sameRow(const TYearRow &A, const TYearRow &B)
{
    if (A.Name != B.Name || A.Code != B.Code || A.Flag.trimmed() != B.Flag.trimmed())
        return false;
    for (int c = 0; c < 19; ++c) {
        const std::optional<double> &a = A.Values[c];
        const std::optional<double> &b = B.Values[c];
        if (a.has_value() != b.has_value() || (a && !sameFigure(*a, *b)))
            return false;
    }
    return true;
}

// The rows of Now an import stored: those it found as Ours left them, or that are new since
// Before. A row of Ours that another program changed since keeps what Ours says, so that 撤消
// sees the change.
QList<TYearRow> importedRows(const QList<TYearRow> &Before, const QList<TYearRow> &Now, const QList<TYearRow> &Ours)
{
    QHash<qint64, const TYearRow *> was;
    for (const TYearRow &row : Before)
        was.insert(row.Id, &row);
    QHash<qint64, const TYearRow *> ours;
    for (const TYearRow &row : Ours)
        ours.insert(row.Id, &row);
    QList<TYearRow> out;
    for (const TYearRow &row : Now) {
        const TYearRow *own = ours.value(row.Id);
        const TYearRow *old = was.value(row.Id);
        if (own)
            out << (old && sameRow(*old, *own) ? row : *own);
        else if (!old)
            out << row;
    }
    return out;
}

// The company's remembered pairs of the table, as stored.
TItemPairs storedPairs(appserver::Database &Db, const TImportTarget &Target)
{
    const dataset::DataSet rows = Db.query(
        QStringLiteral("select InternalItem, ExternalItem from Match where Id = ? and TableName = ?"),
        {Target.CorpCode, Target.Table});
    TItemPairs out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out[rows.asString(r, 0)] << rows.asString(r, 1);
    for (QStringList &names : out)
        names.sort();
    return out;
}

// The stored row named Name of the company's year: its code and nineteen values; false when none.
bool storedRow(appserver::Database &Db, const TImportTarget &Target, const QString &Name, QString &Code,
               QVariantList &Values)
{
    const dataset::DataSet rows = Db.query(QStringLiteral("select fd_code, ") + periodColumnList()
                                               + QStringLiteral(" from ") + Target.Table
                                               + QStringLiteral(" where fd_name = ? and fd_date = ? and fd_comcode = ? "
                                                                "order by id"),
                                           {Name, Target.Year, Target.CorpCode});
    if (rows.rowCount() == 0)
        return false;
    Code = rows.asString(0, 0).trimmed();
    Values.clear();
    for (int c = 1; c <= 19; ++c)
        Values << (rows.isNull(0, c) ? QVariant() : QVariant(rows.asFloat(0, c)));
    return true;
}

// The condition that the company's year has no row of the item coded by the next bound value
// yet (after the company's code and the year): an item has one row per year.
QString noRowOfTheItem(const QString &Table)
{
    return QStringLiteral("not exists (select 1 from ") + Table
           + QStringLiteral(" x where x.fd_comcode = ? and x.fd_date = ? and x.fd_code = ? and ")
           + appserver::statementRowKeyRows().replace(QStringLiteral("fd_"), QStringLiteral("x.fd_")) + u')';
}

// Gives Code to the first row named Name of the company's year, unless the item has a row.
void giveCode(appserver::Database &Db, const TImportTarget &Target, const QString &Code, const QString &Name)
{
    const QString table = Target.Table;
    Db.execute(QStringLiteral("update ") + table + QStringLiteral(" set fd_code = ? where id = (select min(id) from ")
                   + table + QStringLiteral(" where fd_date = ? and fd_name = ? and fd_comcode = ?) and ")
                   + noRowOfTheItem(table),
               {Code, Target.Year, Name, Target.CorpCode, Target.CorpCode, Target.Year, Code});
}

// The matching pass's codes: each to the first row of its name among the year's rows (the
// supplementary ones aside), which becomes an item row, unless the item has a row already. The
// rows are found by name once, not by a search of the year for each item.
void giveItemCodes(appserver::Database &Db, const TImportTarget &Target, const QList<QPair<QString, QString>> &CodesByName,
                   const std::function<void(qsizetype Done)> &Given)
{
    const QString table = Target.Table;
    const dataset::DataSet rows = Db.query(QStringLiteral("select id, fd_name from ") + table
                                               + QStringLiteral(" where fd_comcode = ? and fd_date = ? and ")
                                               + NotSupplementaryCondition() + QStringLiteral(" order by id"),
                                           {Target.CorpCode, Target.Year});
    QHash<QString, qint64> first;
    first.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!first.contains(rows.asString(r, 1)))
            first.insert(rows.asString(r, 1), rows.asInteger(r, 0));
    const QString give = QStringLiteral("update ") + table + QStringLiteral(" set fd_code = ?, fd_flag = '1' where id = ? and ")
                         + noRowOfTheItem(table);
    for (qsizetype i = 0; i < CodesByName.size(); ++i) {
        const auto row = first.constFind(CodesByName[i].first);
        if (row != first.cend()) {
            const QString &code = CodesByName[i].second;
            Db.execute(give, {code, *row, Target.CorpCode, Target.Year, code});
        }
        Given(i + 1);
    }
}

// An item paired with a row: the row takes the item's code, or, when it stands for another item
// already, a copy of it is stored under the item's name. No row for a pair of an empty name: an
// empty row stands for the item.
void applyPair(appserver::Database &Db, const TImportTarget &Target, const QString &Item, const QString &Code,
               const QString &Row)
{
    // An item has one row per year, whoever wrote it.
    if (!Code.isEmpty()
        && Db.query(QStringLiteral("select count(*) from ") + Target.Table
                        + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = ?"),
                    {Target.CorpCode, Target.Year, Code})
                   .asInteger(0, 0)
               > 0)
        return;
    if (Row.isEmpty()) {
        Db.execute(QStringLiteral("insert into ") + Target.Table
                       + QStringLiteral(" (fd_code, fd_date, fd_name, fd_comcode, fd_flag) values (?, ?, ?, ?, 'A')"),
                   {Code, Target.Year, Item, Target.CorpCode});
        return;
    }
    QString storedCode;
    QVariantList values;
    if (!storedRow(Db, Target, Row, storedCode, values))
        return;
    if (storedCode.isEmpty()) {
        giveCode(Db, Target, Code, Row);
        return;
    }
    Db.execute(QStringLiteral("insert into ") + Target.Table
                   + QStringLiteral(" (fd_code, fd_date, fd_name, fd_comcode, fd_flag, ") + periodColumnList()
                   + QStringLiteral(") values (?, ?, ?, ?, 'A'") + QStringLiteral(", ?").repeated(19) + u')',
               QVariantList{Code, Target.Year, Item, Target.CorpCode} + values);
}

bool sellingExpenseStep(const TImportTarget &Target)
{
    return Target.Format == 0 && IsIncomeType(Target.Type);
}

// Adds (Sign 1) or takes back (Sign -1) the amounts of the selling-expense row of the new format
// to or from 销售费用, column by column.
void moveSellingExpense(appserver::Database &Db, const TImportTarget &Target, int Sign)
{
    const dataset::DataSet rows =
        Db.query(QStringLiteral("select ") + periodColumnList() + QStringLiteral(" from ") + Target.Table
                     + QStringLiteral(" where fd_name = ? and fd_comcode = ? and fd_date = ? order by id"),
                 {SellingExpenseRowName(), Target.CorpCode, Target.Year});
    if (rows.rowCount() == 0)
        return;
    QStringList sets;
    QVariantList params;
    for (int c = 0; c < 19; ++c) {
        if (rows.isNull(0, c))
            continue;
        const QString column = statements::periodColumns()[c];
        sets << column + QStringLiteral(" = coalesce(") + column + QStringLiteral(", 0) + ?");
        params << Sign * rows.asFloat(0, c);
    }
    if (sets.isEmpty())
        return;
    params << Target.CorpCode << Target.Year << QStringLiteral("销售费用");
    Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                   + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_name = ?"),
               params);
}

// The values of a grid row for the ticked periods: grid position k for the k-th period. Figures
// per share and ratios are stored as the sheet gives them. A null value is no figure: a first
// import stores none, a repeat leaves the cell as it is.
QVariantList rowValues(const QStringList &Row, int Count, int Unit)
{
    const int unit = statements::isUnscaledItemName(Row.value(0)) ? 2 : Unit;
    QVariantList values;
    values.reserve(Count);
    for (int k = 1; k <= Count; ++k)
        values << (IsErrorValueText(Row.value(k)) ? QVariant() : QVariant(toTenThousands(SheetAmount(Row.value(k)), unit)));
    return values;
}

// The grid's error values among the figures an import reads: positions 1 to Count of the rows
// from FirstRow (from 0) on.
QList<TImportErrorCell> errorCellsOf(const QList<QStringList> &Grid, int Count, qsizetype FirstRow)
{
    QList<TImportErrorCell> cells;
    for (qsizetype r = std::max<qsizetype>(0, FirstRow); r < Grid.size(); ++r)
        for (int k = 1; k <= Count; ++k)
            if (IsErrorValueText(Grid[r].value(k)))
                cells << TImportErrorCell{int(r), k, Grid[r].value(k).trimmed()};
    return cells;
}

// The rows of a first import go in parts of this many.
constexpr qsizetype kInsertPart = 1000;

// Says the percentage of the whole import when it changes; a phase spans From to To of it.
class TProgressMeter {
public:
    explicit TProgressMeter(const TImportProgress &Progress) : m_progress(Progress) {}
    void at(int From, int To, qsizetype Done, qsizetype Total)
    {
        const int percent = From + int(Total > 0 ? (To - From) * std::min(Done, Total) / Total : To - From);
        if (m_progress && percent != m_said)
            m_progress(m_said = percent);
    }

private:
    const TImportProgress &m_progress;
    int m_said = -1;
};

// What a repeated import does to the year's rows, worked out on the rows read: the interest row,
// each sheet row by name, the remembered pairs' rows under their item, and the selling-expense row
// taken out of 销售费用 and put in again. The cells whose stored value changes, in row order.
struct TRepeatInput {
    const TImportJob *job = nullptr;
    QList<int> columns;               // positions of the ticked periods
    QStringList names;                // the grid rows' imported names
    QVariantList interest;            // one per ticked period
    QList<QPair<QString, QString>> pairs;
    bool takeBackSellingExpense = false;
    bool sellingExpenseStep = false;
};

QList<TReplacedFigure> planRepeat(const QList<TYearRow> &Rows, const TRepeatInput &In)
{
    QList<std::array<std::optional<double>, 19>> after;
    after.reserve(Rows.size());
    QHash<QString, QList<int>> updated; // the rows an update by name reaches: supplementary ones aside
    QHash<QString, QList<int>> named;   // every row by name, in id order
    for (int i = 0; i < Rows.size(); ++i) {
        after << Rows[i].Values;
        named[Rows[i].Name] << i;
        if (!isSupplementary(Rows[i]))
            updated[Rows[i].Name] << i;
    }
    const auto setRows = [&](const QString &Name, const QVariantList &Values) {
        const auto at = updated.constFind(Name);
        if (at == updated.cend())
            return;
        for (int i : *at)
            for (qsizetype k = 0; k < In.columns.size(); ++k)
                if (!Values.value(k).isNull())
                    after[i][In.columns[k]] = Values.value(k).toDouble();
    };
    const auto moveSellingExpense = [&](int Sign) {
        const auto from = named.constFind(SellingExpenseRowName());
        const auto to = named.constFind(QStringLiteral("销售费用"));
        if (from == named.cend() || to == named.cend())
            return;
        const auto amounts = after[from->first()];
        for (int c = 0; c < 19; ++c)
            if (amounts[c])
                for (int i : *to)
                    after[i][c] = after[i][c].value_or(0) + Sign * *amounts[c];
    };
    const TImportJob &job = *In.job;
    const int count = int(In.columns.size());
    if (In.takeBackSellingExpense)
        moveSellingExpense(-1);
    if (IsIncomeType(job.Type))
        setRows(QStringLiteral("利息支出"), In.interest);
    for (qsizetype r = 0; r < job.Grid.size(); ++r)
        setRows(In.names[r], rowValues(job.Grid[r], count, job.Unit));
    for (const auto &pair : In.pairs) {
        if (pair.second.isEmpty() || !named.contains(pair.second) || !named.contains(pair.first))
            continue;
        const qsizetype row = In.names.indexOf(pair.second);
        if (row >= 0)
            setRows(pair.first, rowValues(job.Grid[row], count, job.Unit));
    }
    if (In.sellingExpenseStep)
        moveSellingExpense(1);

    QList<TReplacedFigure> changes;
    for (int i = 0; i < Rows.size(); ++i) {
        for (int c = 0; c < 19; ++c) {
            const std::optional<double> &was = Rows[i].Values[c];
            const std::optional<double> &now = after[i][c];
            if (!now || (was && sameFigure(*was, *now)))
                continue;
            changes.append({Rows[i].Id, c, was ? QVariant(*was) : QVariant(), *now, Rows[i].Name});
        }
    }
    return changes;
}

// The question before figures are replaced: how many, of which year and table, in which rows, and
// how many rows of the sheet the year lacks, which are written with them.
QString replaceQuestion(const TImportTarget &Target, const QList<TReplacedFigure> &Changes, qsizetype MissingRows)
{
    QStringList rows;
    QSet<QString> named;
    for (const TReplacedFigure &f : Changes)
        if (!sameFigure(f.Before.toDouble(), f.After) && !named.contains(f.Name)) {
            named.insert(f.Name);
            rows << f.Name.trimmed();
        }
    QString shown = rows.mid(0, 5).join(u'、');
    if (rows.size() > 5)
        shown += QStringLiteral("等%1项").arg(rows.size());
    return Target.describe() + QStringLiteral("已有数据，本次导入将替换其中%1个不同的数值（").arg(ChangedFigureCount(Changes))
           + shown + QStringLiteral("）。")
           + (MissingRows > 0 ? QStringLiteral("表中另有%1行该年还没有，将一并写入。").arg(MissingRows) : QString())
           + QStringLiteral("\r是否替换？");
}

// Writes each figure's cell, as the import leaves it or (Before) as it was, a statement per row:
// the figures of a row come together.
void writeFigures(appserver::Database &Db, const TImportTarget &Target, const QList<TReplacedFigure> &Figures,
                  bool Before, const std::function<void(qsizetype Done)> &Written = {})
{
    // A row's figures (those of one row come together): its period columns and their values.
    struct RowFigures {
        qint64 id = 0;
        QList<int> columns;
        QVariantList values;
        qsizetype done = 0; // figures written once this row is
    };
    QList<RowFigures> rows;
    for (qsizetype i = 0; i < Figures.size(); ++i) {
        const TReplacedFigure &f = Figures[i];
        if (rows.isEmpty() || rows.last().id != f.RowId)
            rows.append({f.RowId, {}, {}, 0});
        rows.last().columns << f.Column;
        rows.last().values << (!Before ? QVariant(f.After)
                                       : f.Before.isNull() ? QVariant(QMetaType::fromType<double>()) : f.Before);
        rows.last().done = i + 1;
    }
    const QStringList &periods = statements::periodColumns();
    // On the server, rows of the same columns are updated a couple of hundred at a time: one
    // round trip each, where a repeat that rewrites every row of a large sheet took one a row.
    const int perStatement = Db.engine() == appserver::Engine::PostgreSQL ? 200 : 1;
    for (qsizetype r = 0; r < rows.size();) {
        const QList<int> &columns = rows[r].columns;
        // A row twice in one statement would take only one of its values: it starts the next.
        QSet<qint64> ids{rows[r].id};
        qsizetype end = r + 1;
        while (end < rows.size() && end - r < perStatement && rows[end].columns == columns && !ids.contains(rows[end].id))
            ids.insert(rows[end++].id);
        QStringList sets;
        QVariantList params;
        if (end - r == 1) {
            for (const int c : columns)
                sets << periods[c] + QStringLiteral(" = ?");
            params << rows[r].values << rows[r].id;
            Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                           + QStringLiteral(" where id = ?"),
                       params);
        } else {
            QStringList names{QStringLiteral("id")};
            QString oneRow = QStringLiteral("(cast(? as bigint)");
            for (const int c : columns) {
                sets << periods[c] + QStringLiteral(" = v.") + periods[c];
                names << periods[c];
                oneRow += QStringLiteral(", cast(? as numeric)");
            }
            oneRow += u')';
            for (qsizetype k = r; k < end; ++k)
                params << rows[k].id << rows[k].values;
            Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                           + QStringLiteral(" from (values ") + QStringList(end - r, oneRow).join(u',')
                           + QStringLiteral(") as v(") + names.join(QStringLiteral(", ")) + QStringLiteral(") where ")
                           + Target.Table + QStringLiteral(".id = v.id"),
                       params);
        }
        r = end;
        if (Written)
            Written(rows[r - 1].done);
    }
}

statements::StatementOwner ownerOf(const TImportTarget &Target)
{
    return {Target.CorpId, Target.CorpCode, Target.CorpName};
}

// The unit of work of an import step: the company held, then the statement table. A company
// another desktop deleted gets nothing written, and the user is told so.
void beginWrite(std::optional<statements::StatementWrite> &Write, appserver::Database &Db, const TImportTarget &Target)
{
    try {
        Write.emplace(Db, ownerOf(Target), QStringList{Target.Table});
    } catch (const statements::CompanyDeletedError &e) {
        throw ImportRefused(e.message(), ImportRefused::Box::Warning);
    }
}

// The year's figures as 写数据 reads them, from rows read before a write; the rows Leave aside.
statements::YearFigures figuresOf(const QList<TYearRow> &Rows, const QSet<qint64> &Leave = {})
{
    statements::YearFigures out;
    for (const TYearRow &row : Rows) {
        if (row.Flag == u"A" || row.Code.isEmpty() || Leave.contains(row.Id))
            continue;
        QHash<QString, std::optional<statements::Amount>> &figures = out[row.Code];
        for (int c = 0; c < 19; ++c)
            figures.insert(statements::periodColumns()[c].toLower(),
                           row.Values[c] ? std::optional(statements::Amount::fromWanYuan(*row.Values[c])) : std::nullopt);
    }
    return out;
}

// After an import step wrote the sheet's figures: the totals the sheet does not give (no row of the
// total's code is one of Lines, the names of the rows the sheet wrote) follow the items it changed
// since Before. Returns the figures of the rows that were there which changed.
QList<TReplacedFigure> followTotals(statements::StatementWrite &Write, const TImportTarget &Target,
                                    const statements::YearFigures &Before, const QSet<QString> &Lines)
{
    QSet<QString> given;
    const dataset::DataSet coded = Write.db().query(QStringLiteral("select fd_name, fd_code from ") + Target.Table
                                                        + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code <> ''"),
                                                    {Target.CorpCode, Target.Year});
    for (int r = 0; r < coded.rowCount(); ++r)
        if (Lines.contains(coded.asString(r, 0)))
            given.insert(coded.asString(r, 1).trimmed());
    QList<TReplacedFigure> changed;
    for (const statements::FollowedTotal &t : statements::FollowTotals(Write, Target.Table, Target.Year, Before, given))
        if (t.rowId > 0)
            changed.append({t.rowId, t.column, t.before ? QVariant(*t.before) : QVariant(), t.after, t.name});
    return changed;
}

// The followed figures of Followed in rows of Rows (the year's rows before the step) that are none
// of the import's Ours, added to Recorded: 撤消 puts them back. A cell recorded already keeps the
// figure it had before the import.
void recordFollowed(QList<TReplacedFigure> &Recorded, const QList<TReplacedFigure> &Followed, const QList<TYearRow> &Rows,
                    const QList<TYearRow> &Ours = {})
{
    QSet<qint64> there;
    for (const TYearRow &row : Rows)
        there.insert(row.Id);
    for (const TYearRow &row : Ours)
        there.remove(row.Id);
    for (const TReplacedFigure &f : Followed) {
        if (!there.contains(f.RowId))
            continue;
        const auto same = std::find_if(Recorded.begin(), Recorded.end(), [&](const TReplacedFigure &r) {
            return r.RowId == f.RowId && r.Column == f.Column;
        });
        if (same == Recorded.end())
            Recorded << f;
        else
            same->After = f.After;
    }
}

// The names of the rows a sheet writes: its lines, the items paired with one of them, and for an
// income statement the interest row.
QSet<QString> sheetLines(const TImportTarget &Target, const QStringList &Names, const QList<QPair<QString, QString>> &Pairs)
{
    QSet<QString> lines(Names.cbegin(), Names.cend());
    for (const auto &pair : Pairs)
        if (!pair.second.isEmpty() && lines.contains(pair.second))
            lines.insert(pair.first);
    if (IsIncomeType(Target.Type))
        lines.insert(QStringLiteral("利息支出"));
    return lines;
}

// Inserts the grid rows GridRows (from 0) under their names, with the ticked periods' figures; a
// part at a time, Inserted told how many are in.
void insertGridRows(appserver::Database &Db, const TImportTarget &Target, const TImportJob &Job, const QStringList &Names,
                    const QList<int> &GridRows, const QStringList &Columns,
                    const std::function<void(qsizetype Done)> &Inserted)
{
    const int count = int(Columns.size());
    for (qsizetype from = 0; from < GridRows.size(); from += kInsertPart) {
        const qsizetype to = std::min<qsizetype>(GridRows.size(), from + kInsertPart);
        dataset::DataSet part;
        for (const char *field : {"fd_name", "fd_date", "fd_comcode", "fd_flag"})
            part.addField(QString::fromLatin1(field), dataset::FieldType::String);
        for (const QString &column : Columns)
            part.addField(column, dataset::FieldType::Float);
        part.reserve(int(to - from));
        for (qsizetype i = from; i < to; ++i) {
            const int r = GridRows[i];
            part.appendRow(QVariantList{Names[r], Job.Year, Job.CorpCode, QStringLiteral("1")}
                           + rowValues(Job.Grid[r], count, Job.Unit));
        }
        Db.insertRows(Target.Table, part);
        Inserted(to);
    }
}

// The interest row of an income statement: the 利息支出 field's figure in the first ticked period.
// Coded 450000 unless the year has a row of that item already.
void insertInterestRow(appserver::Database &Db, const TImportTarget &Target, const QStringList &Columns,
                       const QVariantList &Interest)
{
    const bool coded = Db.query(QStringLiteral("select count(*) from ") + Target.Table
                                    + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = '450000' and ")
                                    + appserver::statementRowKeyRows(),
                                {Target.CorpCode, Target.Year})
                           .asInteger(0, 0)
                       == 0;
    Db.execute(QStringLiteral("insert into ") + Target.Table
                   + QStringLiteral(" (fd_name, fd_date, fd_comcode, fd_code, fd_flag")
                   + (Columns.isEmpty() ? QString() : QStringLiteral(", ") + Columns.join(QStringLiteral(", ")))
                   + QStringLiteral(") values ('利息支出', ?, ?, ?, '1'") + QStringLiteral(", ?").repeated(Columns.size())
                   + u')',
               QVariantList{Target.Year, Target.CorpCode, coded ? QStringLiteral("450000") : QStringLiteral("")} + Interest);
}

// The sheet's rows a repeated import finds the year without: the grid rows from the start row on
// whose name no row of the year has (supplementary ones aside), and the interest row.
struct TMissing {
    QList<int> gridRows;
    bool interest = false;
    qsizetype count() const { return gridRows.size() + (interest ? 1 : 0); }
    bool isEmpty() const { return count() == 0; }
    friend bool operator==(const TMissing &, const TMissing &) = default;
};

struct TMissingRows {
    const TImportJob *job;
    const QStringList *names;
    const QVariantList *interest; // one per ticked period
    const QList<int> *columns;    // positions of the ticked periods

    TMissing of(const QList<TYearRow> &Rows) const
    {
        QSet<QString> held;
        for (const TYearRow &row : Rows)
            if (!isSupplementary(row))
                held.insert(row.Name);
        TMissing out;
        for (qsizetype r = std::max(0, job->StartRow - 1); r < names->size(); ++r)
            if (!held.contains((*names)[r]))
                out.gridRows << int(r);
        out.interest = IsIncomeType(job->Type) && !held.contains(QStringLiteral("利息支出"));
        return out;
    }
    // Rows as the repeat finds them once it has written Missing, those with ids from -1 down.
    void append(QList<TYearRow> &Rows, const TMissing &Missing) const
    {
        qint64 id = 0;
        const auto add = [&](const QString &Name, const QVariantList &Values) {
            TYearRow row;
            row.Id = --id;
            row.Name = Name;
            row.Flag = QStringLiteral("1");
            for (qsizetype k = 0; k < columns->size() && k < Values.size(); ++k)
                if (!Values[k].isNull())
                    row.Values[(*columns)[k]] = Values[k].toDouble();
            Rows << row;
        };
        for (int r : Missing.gridRows)
            add((*names)[r], rowValues(job->Grid[r], int(columns->size()), job->Unit));
        if (Missing.interest)
            add(QStringLiteral("利息支出"), *interest);
    }
};

// What a repeated import does: the rows it writes first, then the figures it changes.
struct TRepeatPlan {
    TMissing missing;
    QList<TReplacedFigure> changes;
    // The changes of the rows the year has: what is asked about and what 撤消 puts back.
    QList<TReplacedFigure> changesOfRowsThere() const
    {
        QList<TReplacedFigure> out;
        for (const TReplacedFigure &f : changes)
            if (f.RowId > 0)
                out << f;
        return out;
    }
};

} // namespace

QString StatementTableOf(int Type)
{
    return knownType(Type) ? QString::fromLatin1(kImportTables[Type].table) : QString();
}

QString TemplateTableOf(int Type, int Format)
{
    if (!knownType(Type) || Format < 0 || Format > 1)
        return {};
    return QString::fromLatin1(Format == 0 ? kImportTables[Type].newTemplate : kImportTables[Type].oldTemplate);
}

bool IsIncomeType(int Type)
{
    return Type == 1 || Type == 3 || Type == 5 || Type == 7;
}

bool IsCashFlowType(int Type)
{
    return Type == 2 || Type == 4;
}

double UnitFactor(int Unit)
{
    static const double factors[] = {0.0001, 0.1, 1, 10000};
    return Unit >= 0 && Unit < 4 ? factors[Unit] : 1;
}

double SheetAmount(const QString &Text)
{
    QString t = Text.trimmed();
    t.remove(u',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

bool IsErrorValueText(const QString &Text)
{
    static const QRegularExpression error(QStringLiteral("^#(N/A|[A-Z][A-Z0-9/_.]*[!?]?)$"));
    const QString t = Text.trimmed();
    return t.startsWith(u'#') && error.match(t).hasMatch();
}

QStringList DescribeErrorCells(const QString &Sheet, const QList<TSheetErrorCell> &Copied,
                               const QList<TImportErrorCell> &Left, const QList<QStringList> &Grid,
                               const QStringList &Columns)
{
    QStringList lines;
    QList<bool> used(Copied.size(), false);
    for (const TImportErrorCell &cell : Left) {
        const QString name = Grid.value(cell.GridRow).value(0).trimmed();
        // The sheet's cell: the copy saw this error in a row of this name. Rows and columns may
        // have moved since (hidden columns, deleted rows, the split); the order stays.
        qsizetype found = -1;
        for (qsizetype i = 0; i < Copied.size() && found < 0; ++i)
            if (!used[i] && Copied[i].Text == cell.Text && Copied[i].RowName.trimmed() == name)
                found = i;
        QString where;
        if (found >= 0) {
            used[found] = true;
            where = QStringLiteral("文件页“") + Sheet + QStringLiteral("”第") + QString::number(Copied[found].Row)
                    + QStringLiteral("行") + office::ColumnLetters(Copied[found].Column) + QStringLiteral("列");
        } else {
            where = QStringLiteral("表格第") + QString::number(cell.GridRow + 1) + QStringLiteral("行")
                    + Columns.value(cell.Position, QString::number(cell.Position + 1)) + QStringLiteral("列");
        }
        lines << where + QStringLiteral("（") + name + QStringLiteral("）：") + cell.Text;
    }
    return lines;
}

QStringList ImportedRowNames(const QList<QStringList> &Grid, int Type)
{
    const bool cashFlow = IsCashFlowType(Type);
    TSubtotalNamer namer;
    int netOperating = 0;
    QStringList names;
    names.reserve(Grid.size());
    for (const QStringList &row : Grid) {
        QString name = row.value(0).trimmed();
        if (cashFlow) {
            name = namer.name(name);
            if (name == u"经营活动产生的现金流量净额" && netOperating++ > 0)
                name = QStringLiteral("补充资料：") + name;
        }
        names << name;
    }
    return names;
}

QString SellingExpenseRowName()
{
    return QChar(0xE5E5) + QStringLiteral("营业费用");
}

QString NotSupplementaryCondition()
{
    return QStringLiteral("not (coalesce(fd_flag, '') = 'A' and coalesce(fd_code, '') in ('")
           + supplementaryCodes().join(QStringLiteral("', '")) + QStringLiteral("'))");
}

QString TImportTarget::describe() const
{
    return CorpName + Year + QStringLiteral("年的") + (knownType(Type) ? StatementTypes()[Type] : Table);
}

int ChangedFigureCount(const QList<TReplacedFigure> &Replaced)
{
    int count = 0;
    for (const TReplacedFigure &f : Replaced)
        if (!sameFigure(f.Before.toDouble(), f.After))
            ++count;
    return count;
}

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
                      const QString &StatementType, const TImportProgress &Progress)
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
    for (qsizetype i = 0; i < TemplateItems.size(); ++i) {
        const QString &name = TemplateItems[i].second;
        if (rows == 0) {
            pass.UnmatchedItems << name;
            continue;
        }
        if (IsHeadingItem(name))
            continue;
        bool matched = false;
        for (qsizetype r = 0; r < rows; ++r) {
            if (get_mohuo(name, RowNames[r], StatementType)) {
                const QString code = templateCode(TemplateItems, name);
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

TImportResult RunImport(const TImportJob &Job, const TSameItemsQuestion &AskSameItems, const TImportProgress &Progress,
                        const TReplaceQuestion &AskReplace)
{
    return RunImport(importDb(), Job, AskSameItems, Progress, AskReplace);
}

TImportResult RunImport(appserver::Database &db, const TImportJob &Job, const TSameItemsQuestion &AskSameItems,
                        const TImportProgress &Progress, const TReplaceQuestion &AskReplace)
{
    // Refusals come before anything is written.
    if (!knownType(Job.Type) || Job.Format < 0 || Job.Format > 1 || Job.CorpCode.isEmpty() || Job.Year.isEmpty())
        throw ImportRefused(QStringLiteral("公司、年分或表名不能为空！！"), ImportRefused::Box::Warning);
    if (Job.Grid.isEmpty())
        throw ImportRefused(QStringLiteral("表格是空的，没有可导入的数据。请先选择有数据的文件页并按“打开”。"),
                            ImportRefused::Box::Warning);
    QStringList columns;
    TRepeatInput repeat;
    repeat.job = &Job;
    for (int p = 0; p < 19; ++p) {
        if (Job.Periods[p]) {
            columns << statements::periodColumns()[p];
            repeat.columns << p;
        }
    }
    int valueColumns = 0;
    for (const QStringList &row : Job.Grid)
        valueColumns = std::max(valueColumns, int(row.size()) - 1);
    if (columns.size() > valueColumns)
        throw ImportRefused(QStringLiteral("所选择的月份超出了总列数！"), ImportRefused::Box::Error);
    double interest = 0;
    if (IsIncomeType(Job.Type) && !Job.Interest.trimmed().isEmpty()) {
        bool ok = false;
        interest = Job.Interest.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(interest))
            throw ImportRefused(QStringLiteral("“") + Job.Interest.trimmed() + QStringLiteral("”不是有效的数值！"),
                                ImportRefused::Box::Error);
    }

    TImportResult result;
    TImportTarget &target = result.target;
    target.CorpId = Job.CorpId;
    target.CorpCode = Job.CorpCode;
    target.CorpName = Job.CorpName;
    target.Year = Job.Year;
    target.Type = Job.Type;
    target.Format = Job.Format;
    target.Table = StatementTableOf(Job.Type);
    target.Template = TemplateTableOf(Job.Type, Job.Format);
    // A company another desktop deleted after it was handed over: no question is asked for it.
    if (!statements::CompanyRecordExists(db, ownerOf(target)))
        throw ImportRefused(statements::CompanyDeletedError(target.CorpName).message(), ImportRefused::Box::Warning);
    const QString tag = Job.Format == 0 ? QStringLiteral("New") : QStringLiteral("Old");
    const QStringList names = ImportedRowNames(Job.Grid, Job.Type);
    repeat.names = names;
    repeat.interest = QVariantList(columns.size(), QVariant(0.0));
    if (!repeat.interest.isEmpty())
        repeat.interest[0] = interest;
    repeat.sellingExpenseStep = sellingExpenseStep(target);
    const TMissingRows sheetRows{&Job, &names, &repeat.interest, &repeat.columns};
    // What a repeat of the year would replace among the rows it has, and the sheet's rows it lacks,
    // worked out on the rows as they stand (Rows: as read; the rows the repeat writes first come
    // with ids below 0).
    const auto planned = [&](appserver::Database &Db, const TYearState &State, QList<TYearRow> Rows) {
        TRepeatPlan plan;
        if (!State.repeated)
            return plan;
        plan.missing = sheetRows.of(Rows);
        sheetRows.append(Rows, plan.missing);
        TRepeatInput in = repeat;
        in.pairs = State.pairs;
        // Whether an earlier import of the year moved the selling-expense row into 销售费用.
        in.takeBackSellingExpense = repeat.sellingExpenseStep && formatTag(Db, target).value_or(QString()) == u"New";
        plan.changes = planRepeat(Rows, in);
        return plan;
    };

    // The questions come before the transaction, so no table waits on the user.
    const TYearState seen = yearState(db, target);
    bool replay = false;
    if (seen.asks() && AskSameItems)
        replay = AskSameItems(QStringLiteral("没有") + Job.CorpName + Job.Year + QStringLiteral("年的数据，\r")
                              + QStringLiteral("本期表与已有表项目是否一致？"));
    const TRepeatPlan seenPlan = planned(db, seen, seen.repeated ? yearRows(db, target) : QList<TYearRow>());
    const QList<TReplacedFigure> seenChanges = seenPlan.changesOfRowsThere();
    if (ChangedFigureCount(seenChanges) > 0 && AskReplace
        && !AskReplace(replaceQuestion(target, seenChanges, seenPlan.missing.count()))) {
        result.kind = TImportResult::Kind::Declined;
        return result;
    }

    TProgressMeter meter(Progress);
    // The company held, then the table: another program writing the same rows waits until this
    // import is in; what was decided above holds only if nobody wrote the year, or the figures a
    // repeat replaces, in between.
    std::optional<statements::StatementWrite> write;
    beginWrite(write, db, target);
    const TYearState now = yearState(db, target);
    const QList<TYearRow> rowsNow = now.repeated ? yearRows(db, target) : QList<TYearRow>();
    const TRepeatPlan nowPlan = planned(db, now, rowsNow);
    if (now.differsFrom(seen) || !samePlan(nowPlan.changesOfRowsThere(), seenChanges) || nowPlan.missing != seenPlan.missing)
        throw ImportRefused(QStringLiteral("在本次导入期间，另一程序更改了") + target.describe()
                                + QStringLiteral("，本次导入没有写入任何数据。请查看后重新导入。"),
                            ImportRefused::Box::Warning);
    const bool repeated = now.repeated;
    const bool earlierYears = now.earlierYears;
    const QList<QPair<QString, QString>> &pairs = now.pairs;
    target.PriorFormatTag = formatTag(db, target);
    putFormatTag(db, target, tag);

    const QList<QPair<QString, QString>> items = templateItems(db, target.Template);

    // A first import writes the rows from the start row on, a repeated one updates them all.
    result.ErrorCells = errorCellsOf(Job.Grid, int(columns.size()), repeated ? 0 : Job.StartRow - 1);
    if (repeated) {
        result.kind = TImportResult::Kind::Repeated;
        meter.at(10, 10, 0, 1);
        QList<TReplacedFigure> changes = nowPlan.changes;
        if (!nowPlan.missing.isEmpty()) {
            // The year lacks rows of the sheet (a 撤消 kept only what another program had changed):
            // they are written as a first import writes them, and the figures planned on them.
            insertGridRows(db, target, Job, names, nowPlan.missing.gridRows, columns,
                           [&](qsizetype Done) { meter.at(10, 40, Done, nowPlan.missing.gridRows.size()); });
            if (nowPlan.missing.interest)
                insertInterestRow(db, target, columns, repeat.interest);
            const TMatchPass pass = MatchItems(items, names, StatementTypes()[Job.Type]);
            QSet<QString> written;
            for (int r : nowPlan.missing.gridRows)
                written.insert(names[r]);
            QList<QPair<QString, QString>> codes;
            for (const auto &code : pass.CodesByName)
                if (written.contains(code.first))
                    codes << code;
            giveItemCodes(db, target, codes, [](qsizetype) {});
            for (const auto &pair : pairs)
                if (pair.second.isEmpty() || written.contains(pair.second))
                    applyPair(db, target, pair.first, templateCode(items, pair.first), pair.second);
            const QList<TYearRow> rowsWritten = yearRows(db, target);
            TRepeatInput in = repeat;
            in.pairs = pairs;
            in.takeBackSellingExpense = repeat.sellingExpenseStep && target.PriorFormatTag.value_or(QString()) == u"New";
            changes = planRepeat(rowsWritten, in);
        }
        writeFigures(db, target, changes, false, [&](qsizetype Done) { meter.at(40, 100, Done, changes.size()); });
        write->wrote(target.Table, target.Year);
        changes << followTotals(*write, target, figuresOf(rowsNow), sheetLines(target, names, pairs));
        write->settle();
        // What 撤消 puts back: the figures of the rows that were there, as the import left them, and
        // the rows it wrote.
        const QList<TYearRow> rowsLeft = yearRows(db, target);
        QHash<qint64, const TYearRow *> left;
        for (const TYearRow &row : rowsLeft)
            left.insert(row.Id, &row);
        QSet<qint64> there;
        for (const TYearRow &row : rowsNow)
            there.insert(row.Id);
        for (TReplacedFigure f : std::as_const(changes)) {
            const TYearRow *row = left.value(f.RowId);
            if (!there.contains(f.RowId) || !row || !row->Values[f.Column])
                continue;
            f.After = *row->Values[f.Column];
            result.Replaced << f;
        }
        target.ImportedRows = importedRows(rowsNow, rowsLeft, {});
        // Written before the commit: a file that cannot be written leaves the import undone.
        WriteUnmatchedItems({});
        write->commit();
        return result;
    }

    // First import: what 撤消 compares with, the year's rows (supplementary ones only) and the pairs
    // as they are before.
    const QList<TYearRow> rowsBefore = yearRows(db, target);
    target.PairsBefore = storedPairs(db, target);
    // A row per sheet row from the start row on, under its own name; many rows to a statement, a
    // part at a time so that the import can say how far it is.
    QList<int> gridRows;
    for (qsizetype r = std::max<qsizetype>(0, Job.StartRow - 1); r < Job.Grid.size(); ++r)
        gridRows << int(r);
    meter.at(0, 50, 0, gridRows.size());
    insertGridRows(db, target, Job, names, gridRows, columns, [&](qsizetype Done) { meter.at(0, 50, Done, gridRows.size()); });
    if (IsIncomeType(Job.Type))
        insertInterestRow(db, target, columns, repeat.interest);
    if (!replay && !pairs.isEmpty() && earlierYears)
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ?"), {target.CorpCode, target.Table});

    const TMatchPass pass =
        MatchItems(items, names, StatementTypes()[Job.Type], [&](int Percent) { meter.at(50, 95, Percent, 100); });
    giveItemCodes(db, target, pass.CodesByName, [&](qsizetype Done) { meter.at(95, 100, Done, pass.CodesByName.size()); });
    result.UnmatchedItems = pass.UnmatchedItems;
    result.UnmatchedRowNames = pass.UnmatchedRowNames;

    if (replay) {
        result.kind = TImportResult::Kind::Remembered;
        for (const auto &pair : std::as_const(pairs))
            applyPair(db, target, pair.first, templateCode(items, pair.first), pair.second);
    } else if (pass.UnmatchedItems.isEmpty()) {
        result.kind = TImportResult::Kind::Complete;
    } else {
        result.kind = TImportResult::Kind::Matching;
    }
    // With the matching window the step and the totals the sheet does not give follow its "导入".
    if (result.kind != TImportResult::Kind::Matching) {
        if (sellingExpenseStep(target))
            moveSellingExpense(db, target, 1);
        recordFollowed(target.FollowedTotals,
                       followTotals(*write, target, figuresOf(rowsBefore),
                                    sheetLines(target, names, replay ? pairs : QList<QPair<QString, QString>>{})),
                       rowsBefore);
    }
    write->wrote(target.Table, target.Year);
    write->settle();
    // A first import writes no period but the ticked ones: the others are read as empty, and a
    // figure another program puts there later shows as a change all the same.
    target.ImportedRows = importedRows(rowsBefore, yearRows(db, target, repeat.columns), {});
    target.PairsAfter = storedPairs(db, target);
    WriteUnmatchedItems(pass.UnmatchedItems);
    write->commit();
    return result;
}

TImportTarget ApplyManualMatches(const TImportTarget &Target, const QList<QPair<QString, QString>> &Pairs)
{
    return ApplyManualMatches(importDb(), Target, Pairs);
}

TImportTarget ApplyManualMatches(appserver::Database &db, const TImportTarget &Target,
                                 const QList<QPair<QString, QString>> &Pairs)
{
    std::optional<statements::StatementWrite> write;
    beginWrite(write, db, Target);
    const QList<TYearRow> rowsBefore = yearRows(db, Target);
    const QList<QPair<QString, QString>> items = templateItems(db, Target.Template);
    for (const auto &pair : Pairs) {
        const QString row = pair.second.trimmed();
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ? and InternalItem = ?"),
                   {Target.CorpCode, Target.Table, pair.first});
        db.execute(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName) values (?, ?, ?, ?)"),
                   {Target.CorpCode, pair.first, row, Target.Table});
        applyPair(db, Target, pair.first, templateCode(items, pair.first), row);
    }
    if (sellingExpenseStep(Target))
        moveSellingExpense(db, Target, 1);
    // The import's figures all count as changed by it: the year held none of them before.
    QSet<qint64> imported;
    QSet<QString> lines;
    for (const TYearRow &row : Target.ImportedRows) {
        imported.insert(row.Id);
        lines.insert(row.Name);
    }
    for (const auto &pair : Pairs)
        if (!pair.second.trimmed().isEmpty())
            lines.insert(pair.first);
    const QList<TReplacedFigure> followed = followTotals(*write, Target, figuresOf(rowsBefore, imported), lines);
    write->wrote(Target.Table, Target.Year);
    write->settle();
    TImportTarget written = Target;
    recordFollowed(written.FollowedTotals, followed, rowsBefore, Target.ImportedRows);
    written.ImportedRows = importedRows(rowsBefore, yearRows(db, Target), Target.ImportedRows);
    // The pairs written here are the import's; any other stays as the import left it, so that a
    // change by another program shows.
    const TItemPairs stored = storedPairs(db, Target);
    for (const auto &pair : Pairs)
        written.PairsAfter[pair.first] = stored.value(pair.first);
    write->commit();
    return written;
}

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
        const QStringList after = Target.PairsAfter.value(item);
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
            if (row != rows.cend() && row->Values[f.Column] && sameFigure(*row->Values[f.Column], f.After))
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
        const QStringList before = Target.PairsBefore.value(item);
        const QStringList after = Target.PairsAfter.value(item);
        if (before == after)
            continue;
        if (pairsNow.value(item) != after) {
            result.ChangedPairs << item.trimmed();
            continue;
        }
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ? and InternalItem = ?"),
                   {Target.CorpCode, Target.Table, item});
        for (const QString &row : before)
            db.execute(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName) values (?, ?, ?, ?)"),
                       {Target.CorpCode, item, row, Target.Table});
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
        if (!stored || !sameFigure(*stored, f.After))
            throw ImportRefused(QStringLiteral("在本次导入之后，另一程序更改了") + Target.describe()
                                    + QStringLiteral("，撤消没有改变任何数据。请查看后再处理。"),
                                ImportRefused::Box::Warning);
    }
    writeFigures(db, Target, Replaced, true);
    // The rows the import wrote for the year go where they still read as it left them.
    TUndoPlan plan = planUndo(db, Target, false);
    deleteRows(db, Target, plan.gone);
    putFormatTag(db, Target, Target.PriorFormatTag);
    write->wrote(Target.Table, Target.Year);
    write->commit();
    plan.kept.AddedRows = 0;
    return plan.kept;
}

} // namespace devuz
