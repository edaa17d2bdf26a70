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
#include "statements/statement_preprocessing.h"
#include "statements/statement_rows.h"
#include "statements/statement_tables.h"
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

// The positions of all nineteen period columns.
QList<int> allPeriodPositions()
{
    QList<int> columns;
    for (int c = 0; c < 19; ++c)
        columns << c;
    return columns;
}

// What a query of year rows selects: the row's id, name, code and flag, then the period columns at
// the positions Columns.
QString yearRowSelect(const QList<int> &Columns)
{
    QStringList read;
    for (int c : Columns)
        read << statements::periodColumns()[c];
    return QStringLiteral("select id, fd_name, fd_code, fd_flag, ") + read.join(u',');
}

// Row r of such a query; the period columns it did not select read as no figure.
TYearRow yearRowOf(const dataset::DataSet &Rows, int r, const QList<int> &Columns)
{
    TYearRow row;
    row.Id = Rows.asInteger(r, 0);
    row.Name = Rows.asString(r, 1);
    row.Code = Rows.asString(r, 2).trimmed();
    row.Flag = Rows.asString(r, 3);
    for (int k = 0; k < Columns.size(); ++k)
        if (!Rows.isNull(r, 4 + k))
            row.Values[Columns[k]] = Rows.asFloat(r, 4 + k);
    return row;
}

// The year's rows with the period columns at the positions Columns (all when empty); the others
// read as no figure.
QList<TYearRow> yearRows(appserver::Database &Db, const TImportTarget &Target, QList<int> Columns = {})
{
    if (Columns.isEmpty())
        Columns = allPeriodPositions();
    const dataset::DataSet rows = Db.query(yearRowSelect(Columns) + QStringLiteral(" from ") + Target.Table
                                               + QStringLiteral(" where fd_comcode = ? and fd_date = ? order by id"),
                                           {Target.CorpCode, Target.Year});
    QList<TYearRow> out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        out << yearRowOf(rows, r, Columns);
    return out;
}

// The first row named Name of the company's year (every period); none when there is none.
std::optional<TYearRow> firstRowNamed(appserver::Database &Db, const TImportTarget &Target, const QString &Name)
{
    const QList<int> columns = allPeriodPositions();
    const dataset::DataSet rows = Db.query(yearRowSelect(columns) + QStringLiteral(" from ") + Target.Table
                                               + QStringLiteral(" where fd_name = ? and fd_date = ? and fd_comcode = ? "
                                                                "order by id"),
                                           {Name, Target.Year, Target.CorpCode});
    if (rows.rowCount() == 0)
        return std::nullopt;
    TYearRow row = yearRowOf(rows, 0, columns);
    row.Name = Name;
    return row;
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

// The condition that the company's year has no row of the item coded by the next bound value
// yet (after the company's code and the year): an item has one row per year.
QString noRowOfTheItem(const QString &Table)
{
    return QStringLiteral("not exists (select 1 from ") + Table
           + QStringLiteral(" x where x.fd_comcode = ? and x.fd_date = ? and x.fd_code = ? and ")
           + appserver::statementRowKeyRows().replace(QStringLiteral("fd_"), QStringLiteral("x.fd_")) + u')';
}

// The figures of a grid row for the ticked periods, as the sheet gives them: grid position k for
// the k-th period. A cell without a number (empty, an error value, a text) is no figure.
QList<std::optional<double>> sheetNumbers(const QStringList &Row, int Count)
{
    QList<std::optional<double>> numbers;
    numbers.reserve(Count);
    for (int k = 1; k <= Count; ++k)
        numbers << SheetNumber(Row.value(k));
    return numbers;
}

// The sheet's numbers as a row stores them: in 万元 from Unit, or as given for a per-share or ratio
// row. No figure is null: a first import stores none, a repeat leaves the cell as it is.
QVariantList storedFigures(const QList<std::optional<double>> &Numbers, int Unit, bool Unscaled)
{
    QVariantList values;
    values.reserve(Numbers.size());
    for (const std::optional<double> &number : Numbers)
        values << (number ? QVariant(toTenThousands(*number, Unscaled ? 2 : Unit)) : QVariant());
    return values;
}

// What a step stores the sheet's figures as: the rule of per-share and ratio rows (their name, or
// the item their code stands for), and the sheet's own numbers of the rows the import wrote.
struct TRowUnits {
    const statements::UnscaledRows &rule;
    const TSheetFigures &sheet;

    // Row's figures once it stands for the item Code under Name: as they are, or, where that makes
    // an amount of a per-share or ratio row or the other way round, the sheet's numbers in the
    // row's new unit. A row the import did not write from the sheet keeps its figures.
    std::array<std::optional<double>, 19> figuresAs(const TYearRow &Row, const QString &Name, const QString &Code) const
    {
        std::array<std::optional<double>, 19> out = Row.Values;
        const bool unscaled = rule.contains(Name, Code);
        const auto numbers = sheet.Rows.constFind(Row.Id);
        if (unscaled == rule.contains(Row.Name, Row.Code) || numbers == sheet.Rows.cend())
            return out;
        const QVariantList figures = storedFigures(*numbers, sheet.Unit, unscaled);
        for (qsizetype k = 0; k < sheet.Positions.size() && k < figures.size(); ++k)
            if (!figures[k].isNull())
                out[sheet.Positions[k]] = figures[k].toDouble();
        return out;
    }
};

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

// The codes the matching pass gives the grid rows GridRows (from 0) that a step writes, by place in
// GridRows: each name's code to the first of them of that name, unless the year has a row of the
// item (Held); empty for the others. Known before the rows are written, so that each is written
// with its code and its figures in its row's unit.
QStringList passCodes(const QStringList &Names, const QList<int> &GridRows, const TMatchPass &Pass, const QSet<QString> &Held)
{
    QHash<QString, QString> byName;
    for (const auto &code : Pass.CodesByName)
        byName.insert(code.first, code.second);
    QSet<QString> named;
    QStringList codes;
    codes.reserve(GridRows.size());
    for (int r : GridRows) {
        QString code;
        if (!named.contains(Names[r])) {
            named.insert(Names[r]);
            code = byName.value(Names[r]);
            if (Held.contains(code))
                code.clear();
        }
        codes << code;
    }
    return codes;
}

// An item paired with a row (the first of its name): the row takes the item's code, or, when it
// stands for another item already, a copy of it is stored under the item's name. No row for a pair
// of an empty name: an empty row stands for the item. The figures are those of the item's row
// (Units): a per-share or ratio item's as the sheet gives them.
void applyPair(appserver::Database &Db, const TImportTarget &Target, const TRowUnits &Units, const QString &Item,
               const QString &Code, const QString &Row)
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
    const std::optional<TYearRow> row = firstRowNamed(Db, Target, Row);
    if (!row)
        return;
    if (row->Code.isEmpty()) {
        giveCode(Db, Target, Code, *row, Units.figuresAs(*row, row->Name, Code));
        return;
    }
    QVariantList values{Code, Target.Year, Item, Target.CorpCode};
    for (const std::optional<double> &figure : Units.figuresAs(*row, Item, Code))
        values << (figure ? QVariant(*figure) : QVariant());
    Db.execute(QStringLiteral("insert into ") + Target.Table
                   + QStringLiteral(" (fd_code, fd_date, fd_name, fd_comcode, fd_flag, ") + periodColumnList()
                   + QStringLiteral(") values (?, ?, ?, ?, 'A'") + QStringLiteral(", ?").repeated(19) + u')',
               values);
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

// The item the 利息支出 field gives its figure to.
const QString &interestCode()
{
    static const QString code = QStringLiteral("450000");
    return code;
}

// One import as its steps see it.
struct TImportRun {
    const TImportJob &job;
    TImportTarget &target;
    QStringList columns;            // the ticked periods' columns, in order
    QList<int> positions;           // their positions in periodColumns()
    QStringList names;              // the grid rows' imported names
    std::optional<double> interest; // the 利息支出 field's figure in 万元, for the first ticked period
    QVariantList interestRow;       // the figures of a row written for it: the field's, 0 in the other periods

    statements::UnscaledRows unscaled; // the rule of per-share and ratio rows for the table

    bool incomeStatement() const { return IsIncomeType(job.Type); }
    int valueCount() const { return int(columns.size()); }
    // A grid row's figures as the row Name (coded Code) that takes them stores them.
    QVariantList valuesOf(qsizetype GridRow, const QString &Name, const QString &Code) const
    {
        return storedFigures(sheetNumbers(job.Grid[GridRow], valueCount()), job.Unit, unscaled.contains(Name, Code));
    }
};

// Inserts the grid rows GridRows (from 0) under their names, each with its item code (Codes, by
// place in GridRows; empty: none) and the ticked periods' figures as its row stores them; a part at
// a time, Inserted told how many are in. Returns the sheet's numbers of the rows written.
TSheetFigures insertGridRows(appserver::Database &Db, const TImportRun &Run, const QList<int> &GridRows,
                             const QStringList &Codes, const std::function<void(qsizetype Done)> &Inserted)
{
    const TImportTarget &target = Run.target;
    const QVariantList year{target.CorpCode, target.Year};
    // The rows written get ids above the year's, in the order written: the table is held.
    const qint64 last = Db.query(QStringLiteral("select coalesce(max(id), 0) from ") + target.Table
                                     + QStringLiteral(" where fd_comcode = ? and fd_date = ?"),
                                 year)
                            .asInteger(0, 0);
    QList<QList<std::optional<double>>> numbers;
    numbers.reserve(GridRows.size());
    for (qsizetype from = 0; from < GridRows.size(); from += kInsertPart) {
        const qsizetype to = std::min<qsizetype>(GridRows.size(), from + kInsertPart);
        dataset::DataSet part;
        for (const char *field : {"fd_name", "fd_code", "fd_date", "fd_comcode", "fd_flag"})
            part.addField(QString::fromLatin1(field), dataset::FieldType::String);
        for (const QString &column : Run.columns)
            part.addField(column, dataset::FieldType::Float);
        part.reserve(int(to - from));
        for (qsizetype i = from; i < to; ++i) {
            const int r = GridRows[i];
            const QString &name = Run.names[r];
            const QString &code = Codes[i];
            numbers << sheetNumbers(Run.job.Grid[r], Run.valueCount());
            part.appendRow(QVariantList{name, code.isEmpty() ? QVariant() : QVariant(code), target.Year, target.CorpCode,
                                        QStringLiteral("1")}
                           + storedFigures(numbers.last(), Run.job.Unit, Run.unscaled.contains(name, code)));
        }
        Db.insertRows(target.Table, part);
        Inserted(to);
    }
    TSheetFigures sheet{Run.job.Unit, Run.positions, {}};
    const dataset::DataSet ids = Db.query(QStringLiteral("select id from ") + target.Table
                                              + QStringLiteral(" where fd_comcode = ? and fd_date = ? and id > ? order by id"),
                                          year + QVariantList{last});
    if (ids.rowCount() != numbers.size())
        throw std::logic_error("the rows of a year written by an import are not the rows read back");
    sheet.Rows.reserve(ids.rowCount());
    for (int i = 0; i < ids.rowCount(); ++i)
        sheet.Rows.insert(ids.asInteger(i, 0), numbers[i]);
    return sheet;
}

// The year's row of item 450000 (a row of its own before an auxiliary one) by its place in Rows;
// -1 for none.
int interestRowOf(const QList<TYearRow> &Rows)
{
    int auxiliary = -1;
    for (int i = 0; i < Rows.size(); ++i) {
        if (Rows[i].Code != interestCode() || isSupplementary(Rows[i]))
            continue;
        if (Rows[i].Flag.trimmed() != u"A")
            return i;
        if (auxiliary < 0)
            auxiliary = i;
    }
    return auxiliary;
}

// By row name or item code: the period positions in which a figure is given.
using TGivenColumns = QHash<QString, QSet<int>>;

// The periods in which the sheet's rows from FirstRow (from 0) on give a number, by row name, and
// the items paired with such a row.
TGivenColumns givenByName(const TImportRun &Run, const QList<QPair<QString, QString>> &Pairs, qsizetype FirstRow)
{
    TGivenColumns given;
    for (qsizetype r = std::max<qsizetype>(0, FirstRow); r < Run.job.Grid.size(); ++r)
        for (qsizetype k = 0; k < Run.positions.size(); ++k)
            if (SheetNumber(Run.job.Grid[r].value(k + 1)))
                given[Run.names[r]].insert(Run.positions[k]);
    for (const auto &pair : Pairs)
        if (!pair.second.isEmpty() && given.contains(pair.second))
            given[pair.first] += given.value(pair.second);
    return given;
}

// The 利息支出 field gives item 450000 its first ticked period.
TGivenColumns interestGiven(const TImportRun &Run)
{
    if (!Run.incomeStatement() || !Run.interest || Run.positions.isEmpty())
        return {};
    return {{interestCode(), {Run.positions.first()}}};
}

// After an import step wrote the sheet's figures: each total that is not given in a period (no row
// of its code has a number there: ByName by the rows' names, ByCode by item) follows the items the
// step changed since Before. Returns the totals written.
QList<statements::FollowedTotal> followTotals(statements::StatementWrite &Write, const TImportTarget &Target,
                                              const statements::YearFigures &Before, const TGivenColumns &ByName,
                                              const TGivenColumns &ByCode = {})
{
    TGivenColumns given = ByCode;
    const dataset::DataSet coded = Write.db().query(QStringLiteral("select fd_name, fd_code from ") + Target.Table
                                                        + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code <> ''"),
                                                    {Target.CorpCode, Target.Year});
    for (int r = 0; r < coded.rowCount(); ++r) {
        const auto name = ByName.constFind(coded.asString(r, 0));
        if (name != ByName.cend())
            given[coded.asString(r, 1).trimmed()] += *name;
    }
    return statements::FollowTotals(Write, Target.Table, Target.Year, Before,
                                    [&given](const QString &Code, int Column) { return given.value(Code).contains(Column); });
}

// The figures of Followed in rows that were there before (written for no row of their own).
QList<TReplacedFigure> followedFigures(const QList<statements::FollowedTotal> &Followed)
{
    QList<TReplacedFigure> out;
    for (const statements::FollowedTotal &t : Followed)
        if (t.rowId > 0)
            out.append({t.rowId, t.column, t.before ? QVariant(*t.before) : QVariant(), t.after, t.name});
    return out;
}

// The sheet's rows of system items (a coded row of the year has their name) from FirstRow on that
// hold no number in a ticked period (an error value is named apart), with those periods.
QStringList rowsWithoutNumber(const TImportRun &Run, qsizetype FirstRow, const QList<TYearRow> &Rows)
{
    QSet<QString> items;
    for (const TYearRow &row : Rows)
        if (!row.Code.isEmpty() && !isSupplementary(row))
            items.insert(row.Name);
    QStringList out;
    for (qsizetype r = std::max<qsizetype>(0, FirstRow); r < Run.job.Grid.size(); ++r) {
        if (!items.contains(Run.names[r]))
            continue;
        QStringList periods;
        for (qsizetype k = 0; k < Run.positions.size(); ++k) {
            const QString text = Run.job.Grid[r].value(k + 1);
            if (!SheetNumber(text) && !IsErrorValueText(text))
                periods << statements::periodBoxCaption(Run.positions[k] + 1);
        }
        if (!periods.isEmpty())
            out << Run.names[r].trimmed() + u'（' + periods.join(u'、') + u'）';
    }
    return out;
}

// The interest row of an income statement, item 450000, for a year that has none: the 利息支出
// field's figures.
void insertInterestRow(appserver::Database &Db, const TImportRun &Run)
{
    Db.execute(QStringLiteral("insert into ") + Run.target.Table
                   + QStringLiteral(" (fd_name, fd_date, fd_comcode, fd_code, fd_flag")
                   + (Run.columns.isEmpty() ? QString() : QStringLiteral(", ") + Run.columns.join(QStringLiteral(", ")))
                   + QStringLiteral(") values ('利息支出', ?, ?, ?, '1'") + QStringLiteral(", ?").repeated(Run.columns.size())
                   + u')',
               QVariantList{Run.target.Year, Run.target.CorpCode, interestCode()} + Run.interestRow);
}

// A first import's 利息支出 field: its figure goes, in the first ticked period, to the year's row of
// item 450000 (the sheet's own, once the matcher coded it); a year without one gets the row
// 利息支出 with the field's figures.
void putInterest(appserver::Database &Db, const TImportRun &Run)
{
    const QList<TYearRow> rows = yearRows(Db, Run.target, Run.positions);
    const int row = interestRowOf(rows);
    if (row < 0) {
        insertInterestRow(Db, Run);
        return;
    }
    if (Run.interest && !Run.columns.isEmpty())
        Db.execute(QStringLiteral("update ") + Run.target.Table + QStringLiteral(" set ") + Run.columns.first()
                       + QStringLiteral(" = ? where id = ?"),
                   {*Run.interest, rows[row].Id});
}

// The sheet's rows a repeated import finds the year without: the grid rows from the start row on
// whose name no row of the year has (supplementary ones aside), and the interest row when the field
// gives a figure and the year has no row of its item.
struct TMissing {
    QList<int> gridRows;
    bool interest = false;
    qsizetype count() const { return gridRows.size() + (interest ? 1 : 0); }
    bool isEmpty() const { return count() == 0; }
    friend bool operator==(const TMissing &, const TMissing &) = default;
};

TMissing missingRows(const TImportRun &Run, const QList<TYearRow> &Rows)
{
    QSet<QString> held;
    for (const TYearRow &row : Rows)
        if (!isSupplementary(row))
            held.insert(row.Name);
    TMissing out;
    for (qsizetype r = std::max(0, Run.job.StartRow - 1); r < Run.names.size(); ++r)
        if (!held.contains(Run.names[r]))
            out.gridRows << int(r);
    out.interest = Run.incomeStatement() && Run.interest && interestRowOf(Rows) < 0;
    return out;
}

// Rows as the repeat finds them once it has written Missing, those with ids from -1 down.
void appendMissing(const TImportRun &Run, QList<TYearRow> &Rows, const TMissing &Missing)
{
    qint64 id = 0;
    const auto add = [&](const QString &Name, const QString &Code, const QVariantList &Values) {
        TYearRow row;
        row.Id = --id;
        row.Name = Name;
        row.Code = Code;
        row.Flag = QStringLiteral("1");
        for (qsizetype k = 0; k < Run.positions.size() && k < Values.size(); ++k)
            if (!Values[k].isNull())
                row.Values[Run.positions[k]] = Values[k].toDouble();
        Rows << row;
    };
    for (int r : Missing.gridRows)
        add(Run.names[r], QString(), Run.valuesOf(r, Run.names[r], QString()));
    if (Missing.interest)
        add(QStringLiteral("利息支出"), interestCode(), Run.interestRow);
}

// What a repeated import does to the year's rows, worked out on the rows read: each sheet row to
// the row of its name it pairs with, the remembered pairs' rows under their item, the interest
// field to its item's row, and the selling-expense row taken out of 销售费用 and put in again.
struct TRepeatFigures {
    QList<TReplacedFigure> changes; // the cells whose stored value changes, in row order
    QStringList unpaired;           // the names whose rows in the sheet and the year differ in number
};

// The k-th row of a name in the sheet (Names, by grid row) with the k-th row of that name in the
// year (Stored: places in the year's rows by name): pairs of grid row and place. A name whose rows
// in the sheet and the year differ in number pairs none, and Unpaired says so; one the year lacks
// pairs none either (the repeat writes those rows first).
QList<QPair<int, int>> pairByName(const QStringList &Names, const QHash<QString, QList<int>> &Stored, QStringList &Unpaired)
{
    QStringList order;
    QHash<QString, QList<int>> sheet;
    for (int r = 0; r < Names.size(); ++r) {
        if (!sheet.contains(Names[r]))
            order << Names[r];
        sheet[Names[r]] << r;
    }
    QList<QPair<int, int>> pairs;
    for (const QString &name : std::as_const(order)) {
        const QList<int> stored = Stored.value(name);
        const QList<int> &rows = sheet[name];
        if (stored.isEmpty())
            continue;
        if (stored.size() != rows.size()) {
            Unpaired << QStringLiteral("%1（表中%2行，该年%3行）").arg(name.trimmed()).arg(rows.size()).arg(stored.size());
            continue;
        }
        for (qsizetype k = 0; k < rows.size(); ++k)
            pairs.append({rows[k], stored[k]});
    }
    return pairs;
}

// The cells of Rows whose figure After sets and differs, in row order.
QList<TReplacedFigure> changedCells(const QList<TYearRow> &Rows, const QList<std::array<std::optional<double>, 19>> &After)
{
    QList<TReplacedFigure> changes;
    for (int i = 0; i < Rows.size(); ++i) {
        for (int c = 0; c < 19; ++c) {
            const std::optional<double> &was = Rows[i].Values[c];
            const std::optional<double> &now = After[i][c];
            if (!now || (was && sameFigure(*was, *now)))
                continue;
            changes.append({Rows[i].Id, c, was ? QVariant(*was) : QVariant(), *now, Rows[i].Name});
        }
    }
    return changes;
}

TRepeatFigures planRepeat(const QList<TYearRow> &Rows, const TImportRun &Run,
                          const QList<QPair<QString, QString>> &Pairs, bool TakeBackSellingExpense)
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
    const auto setRow = [&](int Row, const QVariantList &Values) {
        for (qsizetype k = 0; k < Run.positions.size(); ++k)
            if (!Values.value(k).isNull())
                after[Row][Run.positions[k]] = Values.value(k).toDouble();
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
    if (TakeBackSellingExpense)
        moveSellingExpense(-1);

    // Each row takes the sheet's figures as it stores them: by its own name and code.
    const auto setFromSheet = [&](int Row, qsizetype GridRow) {
        setRow(Row, Run.valuesOf(GridRow, Rows[Row].Name, Rows[Row].Code));
    };
    TRepeatFigures out;
    for (const auto &[gridRow, row] : pairByName(Run.names, updated, out.unpaired))
        setFromSheet(row, gridRow);
    for (const auto &pair : Pairs) {
        if (pair.second.isEmpty() || !named.contains(pair.second) || !named.contains(pair.first))
            continue;
        const qsizetype row = Run.names.indexOf(pair.second);
        if (row >= 0)
            for (int i : updated.value(pair.first))
                setFromSheet(i, row);
    }
    // The figure typed into the 利息支出 field goes to the year's row of its item, over the sheet's.
    if (Run.incomeStatement() && Run.interest && !Run.positions.isEmpty())
        if (const int row = interestRowOf(Rows); row >= 0)
            setRow(row, {*Run.interest});
    if (sellingExpenseStep(Run.target))
        moveSellingExpense(1);

    out.changes = changedCells(Rows, after);
    return out;
}

// What a repeated import does: the rows it writes first, then the figures it changes.
struct TRepeatPlan {
    TMissing missing;
    QList<TReplacedFigure> changes;
    QStringList unpaired;
    bool takeBackSellingExpense = false; // an earlier import of the year moved it into 销售费用
    // The changes of the rows the year has: what is asked about.
    QList<TReplacedFigure> changesOfRowsThere() const
    {
        QList<TReplacedFigure> out;
        for (const TReplacedFigure &f : changes)
            if (f.RowId > 0)
                out << f;
        return out;
    }
};

// What a repeat of the year would do, on the rows as they stand (none for a first import).
TRepeatPlan planRepeatOf(appserver::Database &Db, const TImportRun &Run, const TYearState &State, QList<TYearRow> Rows)
{
    TRepeatPlan plan;
    if (!State.repeated)
        return plan;
    plan.missing = missingRows(Run, Rows);
    appendMissing(Run, Rows, plan.missing);
    plan.takeBackSellingExpense = sellingExpenseStep(Run.target) && formatTag(Db, Run.target).value_or(QString()) == u"New";
    TRepeatFigures figures = planRepeat(Rows, Run, State.pairs, plan.takeBackSellingExpense);
    plan.changes = std::move(figures.changes);
    plan.unpaired = std::move(figures.unpaired);
    return plan;
}

// What a step did to the year's rows: the cells of the rows it found that changed (in row order;
// emptied: those it left without a figure), the rows it wrote and the rows that went.
struct TYearChange {
    QList<TReplacedFigure> cells;
    QList<TReplacedFigure> emptied;
    QList<TYearRow> added;
    QList<TYearRow> removed;
};

TYearChange yearChange(const QList<TYearRow> &Before, const QList<TYearRow> &After)
{
    QHash<qint64, const TYearRow *> after;
    for (const TYearRow &row : After)
        after.insert(row.Id, &row);
    TYearChange out;
    QSet<qint64> before;
    for (const TYearRow &row : Before) {
        before.insert(row.Id);
        const TYearRow *now = after.value(row.Id);
        if (!now) {
            out.removed << row;
            continue;
        }
        for (int c = 0; c < 19; ++c) {
            const std::optional<double> &was = row.Values[c];
            const std::optional<double> &is = now->Values[c];
            if (was.has_value() == is.has_value() && (!was || sameFigure(*was, *is)))
                continue;
            (is ? out.cells : out.emptied).append({row.Id, c, was ? QVariant(*was) : QVariant(), is.value_or(0), row.Name});
        }
    }
    for (const TYearRow &row : After)
        if (!before.contains(row.Id))
            out.added << row;
    return out;
}

// Whether two runs of a step did the same: the same cells, rows written alike, the same rows gone.
bool sameChange(const TYearChange &A, const TYearChange &B)
{
    if (!samePlan(A.cells, B.cells) || !samePlan(A.emptied, B.emptied) || A.added.size() != B.added.size()
        || A.removed.size() != B.removed.size())
        return false;
    for (qsizetype i = 0; i < A.added.size(); ++i)
        if (!sameRow(A.added[i], B.added[i]))
            return false;
    for (qsizetype i = 0; i < A.removed.size(); ++i)
        if (A.removed[i].Id != B.removed[i].Id)
            return false;
    return true;
}

// The year's derived auxiliary rows (a net figure the sheet leaves out, which follows its items when
// a write settles), by id: their names and figures.
QHash<qint64, QPair<QString, QList<QVariant>>> derivedRows(appserver::Database &Db, const TImportTarget &Target)
{
    const QStringList codes = ::FollowedDerivedCodes(Target.Table);
    QHash<qint64, QPair<QString, QList<QVariant>>> out;
    if (codes.isEmpty())
        return out;
    const dataset::DataSet rows = Db.query(
        QStringLiteral("select id, fd_name, ") + periodColumnList() + QStringLiteral(" from ") + Target.Table
            + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_flag = 'A' and fd_code in (")
            + QStringList(codes.size(), QStringLiteral("?")).join(u',') + u')',
        QVariantList{Target.CorpCode, Target.Year} + QVariantList(codes.cbegin(), codes.cend()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QList<QVariant> figures;
        for (int c = 2; c < 21; ++c)
            figures << (rows.isNull(r, c) ? QVariant() : QVariant(rows.asFloat(r, c)));
        out.insert(rows.asInteger(r, 0), {rows.asString(r, 1).trimmed(), figures});
    }
    return out;
}

// Settles the step's writes: the names of the derived rows that took figures from it, which the
// system made. With Followed, the totals that followed the sheet's items: what the closing message
// names as made by the system.
QStringList settleNamingMade(statements::StatementWrite &Write, const TImportTarget &Target,
                             const QList<statements::FollowedTotal> &Followed)
{
    const auto before = derivedRows(Write.db(), Target);
    Write.settle();
    QStringList names = statements::FollowedTotalNames(Followed);
    const auto after = derivedRows(Write.db(), Target);
    for (auto row = after.cbegin(); row != after.cend(); ++row) {
        const bool figures = std::any_of(row->second.cbegin(), row->second.cend(), [](const QVariant &v) { return !v.isNull(); });
        const auto was = before.constFind(row.key());
        if (figures && (was == before.cend() || !std::equal(was->second.cbegin(), was->second.cend(), row->second.cbegin(), sameCell))
            && !names.contains(row->first))
            names << row->first;
    }
    return names;
}

// Names for a question: each once, the first five, and how many when there are more.
QString namedInQuestion(QStringList Names)
{
    for (QString &name : Names)
        name = name.trimmed();
    Names.removeDuplicates();
    QString shown = Names.mid(0, 5).join(u'、');
    if (Names.size() > 5)
        shown += QStringLiteral("等%1项").arg(Names.size());
    return shown;
}

// The figures of Figures that differ (an empty cell counts as 0), by their rows' names.
QStringList changedRowNames(const QList<TReplacedFigure> &Figures)
{
    QStringList names;
    for (const TReplacedFigure &f : Figures)
        if (!sameFigure(f.Before.toDouble(), f.After))
            names << f.Name;
    return names;
}

// What a repeat tried on the year would change beyond the sheet's own figures.
struct TRepeatEffects {
    QList<TReplacedFigure> followed; // cells of rows there that follow the sheet's figures
    QStringList writtenForItems;     // rows written beside the sheet's (empty rows of items, totals)
};

TRepeatEffects effectsOf(const TImportRun &Run, const TRepeatPlan &Plan, const TYearChange &Change)
{
    TRepeatEffects out;
    QSet<QPair<qint64, int>> planned;
    for (const TReplacedFigure &f : Plan.changes)
        planned.insert({f.RowId, f.Column});
    for (const QList<TReplacedFigure> *cells : {&Change.cells, &Change.emptied})
        for (const TReplacedFigure &f : *cells)
            if (!planned.contains({f.RowId, f.Column}))
                out.followed << f;
    QHash<QString, int> sheet; // the names of the sheet's rows the year lacked
    for (int r : Plan.missing.gridRows)
        ++sheet[Run.names[r]];
    if (Plan.missing.interest)
        ++sheet[QStringLiteral("利息支出")];
    for (const TYearRow &row : Change.added) {
        int &left = sheet[row.Name];
        if (left > 0)
            --left;
        else
            out.writtenForItems << row.Name;
    }
    return out;
}

// Whether a repeat asks before it writes: it changes stored values of the year or removes rows.
bool changesStoredValues(const TRepeatPlan &Plan, const TRepeatEffects &Effects, const TYearChange &Change)
{
    return ChangedFigureCount(Plan.changesOfRowsThere()) > 0 || !changedRowNames(Effects.followed).isEmpty()
           || !Change.emptied.isEmpty() || !Change.removed.isEmpty();
}

// The question before a repeat changes stored values: the sheet's figures that replace different
// ones, in which rows; the figures that change with them; the rows it writes (the sheet's, and
// those of items and totals beside them) and those it removes; the sheet's rows it cannot pair.
QString replaceQuestion(const TImportTarget &Target, const TRepeatPlan &Plan, const TRepeatEffects &Effects,
                        const TYearChange &Change)
{
    const QList<TReplacedFigure> sheet = Plan.changesOfRowsThere();
    QString text = Target.describe() + QStringLiteral("已有数据");
    if (const int figures = ChangedFigureCount(sheet); figures > 0)
        text += QStringLiteral("，本次导入将替换其中%1个不同的数值（").arg(figures) + namedInQuestion(changedRowNames(sheet))
                + QStringLiteral("）");
    text += u'。';
    QStringList followed = changedRowNames(Effects.followed);
    for (const TReplacedFigure &f : Change.emptied)
        followed << f.Name;
    if (!followed.isEmpty())
        text += QStringLiteral("另有%1个数值随之重新计算（").arg(followed.size()) + namedInQuestion(followed) + QStringLiteral("）。");
    if (!Plan.missing.isEmpty())
        text += QStringLiteral("表中另有%1行该年还没有，将一并写入。").arg(Plan.missing.count());
    if (!Effects.writtenForItems.isEmpty())
        text += QStringLiteral("另将为表中没有对应行的项目和合计写入%1行（").arg(Effects.writtenForItems.size())
                + namedInQuestion(Effects.writtenForItems) + QStringLiteral("）。");
    if (!Change.removed.isEmpty()) {
        QStringList removed;
        for (const TYearRow &row : Change.removed)
            removed << row.Name;
        text += QStringLiteral("该年原有的%1行将由写入的行取代（").arg(Change.removed.size()) + namedInQuestion(removed)
                + QStringLiteral("）。");
    }
    if (!Plan.unpaired.isEmpty())
        text += QStringLiteral("以下名称在表中与该年的行数不同，无法逐行对应，这些行都不写入：") + Plan.unpaired.join(u'、')
                + u'。';
    return text + QStringLiteral("\r是否替换？");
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

// The sheet's rows a repeat finds the year without, written as a first import writes them: under
// their names from the start row on, coded by the matcher and the remembered pairs, and the
// interest row.
void writeMissingRows(appserver::Database &Db, const TImportRun &Run, const QList<QPair<QString, QString>> &Pairs,
                      const TMissing &Missing, TProgressMeter &Meter)
{
    const TImportTarget &target = Run.target;
    const QList<QPair<QString, QString>> items = templateItems(Db, target.Template);
    const TMatchPass pass = MatchItems(items, Run.names, StatementTypes()[Run.job.Type]);
    // The interest row written for the field keeps its item.
    QSet<QString> held = itemsWithRows(Db, target);
    if (Missing.interest)
        held.insert(interestCode());
    const TSheetFigures sheet = insertGridRows(Db, Run, Missing.gridRows, passCodes(Run.names, Missing.gridRows, pass, held),
                                               [&](qsizetype Done) { Meter.at(10, 40, Done, Missing.gridRows.size()); });
    if (Missing.interest)
        insertInterestRow(Db, Run);
    QSet<QString> written;
    for (int r : Missing.gridRows)
        written.insert(Run.names[r]);
    const TRowUnits units{Run.unscaled, sheet};
    for (const auto &pair : Pairs)
        if (pair.second.isEmpty() || written.contains(pair.second))
            applyPair(Db, target, units, pair.first, templateCode(items, pair.first), pair.second);
}

// What a repeat wrote: its change of the year (settled), the year's rows it leaves and the
// figures the system made.
struct TRepeatWritten {
    TYearChange change;
    QList<TYearRow> rowsAfter;
    QStringList made; // the figures the system made, by name
};

// A repeat's writes in the unit Write holds: the rows the year lacks, the changed figures, the
// totals the sheet leaves out.
TRepeatWritten writeRepeat(statements::StatementWrite &Write, const TImportRun &Run, const TYearState &State,
                           const QList<TYearRow> &RowsBefore, const TRepeatPlan &Plan, TProgressMeter &Meter)
{
    appserver::Database &db = Write.db();
    const TImportTarget &target = Run.target;
    Meter.at(10, 10, 0, 1);
    QList<TReplacedFigure> changes = Plan.changes;
    if (!Plan.missing.isEmpty()) {
        // The year lacks rows of the sheet (a 撤消 kept only what another program had changed): the
        // figures are planned again on the rows as written.
        writeMissingRows(db, Run, State.pairs, Plan.missing, Meter);
        changes = planRepeat(yearRows(db, target), Run, State.pairs, Plan.takeBackSellingExpense).changes;
    }
    writeFigures(db, target, changes, false, [&](qsizetype Done) { Meter.at(40, 100, Done, changes.size()); });
    Write.wrote(target.Table, target.Year);
    TRepeatWritten out;
    const QList<statements::FollowedTotal> followed =
        followTotals(Write, target, figuresOf(RowsBefore), givenByName(Run, State.pairs, 0), interestGiven(Run));
    out.made = settleNamingMade(Write, target, followed);
    out.rowsAfter = yearRows(db, target);
    out.change = yearChange(RowsBefore, out.rowsAfter);
    return out;
}

// The tag CorpTable records for a format.
QString formatTagOf(int Format)
{
    return Format == 0 ? QStringLiteral("New") : QStringLiteral("Old");
}

// A repeat tried in a unit of work that is rolled back: what it would do to the year, for the
// question before it.
TYearChange tryRepeat(appserver::Database &Db, const TImportRun &Run, const TYearState &State, const QList<TYearRow> &Rows,
                      const TRepeatPlan &Plan)
{
    std::optional<statements::StatementWrite> write;
    beginWrite(write, Db, Run.target);
    putFormatTag(Db, Run.target, formatTagOf(Run.target.Format));
    const TImportProgress quiet;
    TProgressMeter meter(quiet);
    return writeRepeat(*write, Run, State, Rows, Plan, meter).change;
}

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
    return Target.CorpName + Target.Year + QStringLiteral("年的报表是按") + formatName(Stored)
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

// A repeat that would change stored values of the year is tried first and asked about, when Ask is
// set; Asked then holds what it did, which the repeat must do again. False: the user said No.
bool askBeforeRepeat(appserver::Database &Db, const TImportRun &Run, const TYearState &State, const QList<TYearRow> &Rows,
                     const TRepeatPlan &Plan, const TReplaceQuestion &Ask, std::optional<TYearChange> &Asked)
{
    if (!Ask || (Plan.changes.isEmpty() && Plan.missing.isEmpty()))
        return true;
    TYearChange tried = tryRepeat(Db, Run, State, Rows, Plan);
    const TRepeatEffects effects = effectsOf(Run, Plan, tried);
    if (!changesStoredValues(Plan, effects, tried))
        return true;
    if (!Ask(replaceQuestion(Run.target, Plan, effects, tried)))
        return false;
    Asked = std::move(tried);
    return true;
}

ImportRefused changedMeanwhile(const TImportTarget &Target)
{
    return ImportRefused(QStringLiteral("在本次导入期间，另一程序更改了") + Target.describe()
                             + QStringLiteral("，本次导入没有写入任何数据。请查看后重新导入。"),
                         ImportRefused::Box::Warning);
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
    run.interestRow = QVariantList(run.columns.size(), QVariant(0.0));
    if (!run.interestRow.isEmpty())
        run.interestRow[0] = run.interest.value_or(0);
    run.names = ImportedRowNames(Job.Grid, Job.Type);

    Target.CorpId = Job.CorpId;
    Target.CorpCode = Job.CorpCode;
    Target.CorpName = Job.CorpName;
    Target.Year = Job.Year;
    Target.Type = Job.Type;
    Target.Format = Job.Format;
    Target.Table = StatementTableOf(Job.Type);
    Target.Template = TemplateTableOf(Job.Type, Job.Format);
    return run;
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
    const qsizetype firstRow = std::max(0, Run.job.StartRow - 1);
    result.ErrorCells = errorCellsOf(Run.job.Grid, Run.valueCount(), firstRow);
    // What 撤消 compares with: the year's rows (supplementary ones only) and the pairs as they are.
    const QList<TYearRow> rowsBefore = yearRows(db, target);
    target.PairsBefore = storedPairs(db, target);
    // The matcher's codes come from the names: each row is written with its code, and its figures
    // as a row of that item stores them.
    const QList<QPair<QString, QString>> items = templateItems(db, target.Template);
    const TMatchPass pass =
        MatchItems(items, Run.names, StatementTypes()[Run.job.Type], [&](int Percent) { Meter.at(0, 45, Percent, 100); });
    // Many rows to a statement, a part at a time so that the import can say how far it is.
    QList<int> gridRows;
    for (qsizetype r = firstRow; r < Run.job.Grid.size(); ++r)
        gridRows << int(r);
    target.SheetFigures = insertGridRows(db, Run, gridRows, passCodes(Run.names, gridRows, pass, itemsWithRows(db, target)),
                                         [&](qsizetype Done) { Meter.at(45, 100, Done, gridRows.size()); });
    if (!Replay && !State.pairs.isEmpty() && State.earlierYears)
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ?"), {target.CorpCode, target.Table});
    if (Run.incomeStatement())
        putInterest(db, Run);
    result.UnmatchedItems = pass.UnmatchedItems;
    result.UnmatchedRowNames = pass.UnmatchedRowNames;

    if (Replay) {
        result.kind = TImportResult::Kind::Remembered;
        const TRowUnits units{Run.unscaled, target.SheetFigures};
        for (const auto &pair : State.pairs)
            applyPair(db, target, units, pair.first, templateCode(items, pair.first), pair.second);
    } else {
        result.kind = pass.UnmatchedItems.isEmpty() ? TImportResult::Kind::Complete : TImportResult::Kind::Matching;
    }
    // With the matching window the step and the totals the sheet does not give follow its "导入".
    const bool matching = result.kind == TImportResult::Kind::Matching;
    QList<statements::FollowedTotal> followed;
    if (!matching) {
        if (sellingExpenseStep(target))
            moveSellingExpense(db, target, 1);
        followed = followTotals(Write, target, figuresOf(rowsBefore),
                                givenByName(Run, Replay ? State.pairs : QList<QPair<QString, QString>>{}, firstRow),
                                interestGiven(Run));
        recordFollowed(target.FollowedTotals, followedFigures(followed), rowsBefore);
    }
    Write.wrote(target.Table, target.Year);
    const QStringList made = settleNamingMade(Write, target, followed);
    if (!matching)
        target.Notes.ComputedTotals = made;
    // A first import writes no period but the ticked ones: the others are read as empty, and a
    // figure another program puts there later shows as a change all the same.
    const QList<TYearRow> rowsAfter = yearRows(db, target, Run.positions);
    target.ImportedRows = importedRows(rowsBefore, rowsAfter, {});
    target.Notes.RowsWithoutNumber = rowsWithoutNumber(Run, firstRow, rowsAfter);
    target.PairsAfter = storedPairs(db, target);
    // Written before the commit: a file that cannot be written leaves the import undone.
    WriteUnmatchedItems(pass.UnmatchedItems);
    result.target = target;
    return result;
}

// A repeated import in the unit Write holds: Plan written on the rows as found (RowsBefore). When
// the user was asked about Asked, the year must change as it did then.
TImportResult repeatImport(statements::StatementWrite &Write, const TImportRun &Run, const TYearState &State,
                           const QList<TYearRow> &RowsBefore, const TRepeatPlan &Plan,
                           const std::optional<TYearChange> &Asked, TProgressMeter &Meter)
{
    TImportResult result;
    result.kind = TImportResult::Kind::Repeated;
    TImportTarget &target = Run.target;
    result.ErrorCells = errorCellsOf(Run.job.Grid, Run.valueCount(), 0);
    const TRepeatWritten written = writeRepeat(Write, Run, State, RowsBefore, Plan, Meter);
    if (Asked && !sameChange(*Asked, written.change))
        throw changedMeanwhile(target);
    // What 撤消 puts back: the cells of the rows that were there, the rows it wrote and those that went.
    result.Replaced = written.change.cells;
    target.ImportedRows = written.change.added;
    target.RemovedRows = written.change.removed;
    target.Notes.ComputedTotals = written.made;
    target.Notes.RowsWithoutNumber = rowsWithoutNumber(Run, 0, written.rowsAfter);
    target.Notes.UnpairedRows = Plan.unpaired;
    WriteUnmatchedItems({});
    result.target = target;
    return result;
}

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

std::optional<double> SheetNumber(const QString &Text)
{
    QString t = Text.trimmed();
    t.remove(u',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double SheetAmount(const QString &Text)
{
    return SheetNumber(Text).value_or(0);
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

QString ClosingMessage(const QString &Success, const TImportNotes &Notes)
{
    // A long list is cut: the first ten and how many there are.
    const auto listed = [](const QStringList &Names) -> QString {
        constexpr int kShown = 10;
        return Names.mid(0, kShown).join(u'、')
               + (Names.size() > kShown ? QStringLiteral("等%1项").arg(Names.size()) : QString());
    };
    QString text = Success;
    if (!Notes.RowsWithoutNumber.isEmpty())
        text += QStringLiteral("\n以下行的单元格没有数字，没有作为数据导入：") + listed(Notes.RowsWithoutNumber) + u'。';
    if (!Notes.ComputedTotals.isEmpty())
        text += QStringLiteral("\n以下项目表中没有给出，已由系统按相关项目算出：") + listed(Notes.ComputedTotals) + u'。';
    if (!Notes.UnpairedRows.isEmpty())
        text += QStringLiteral("\n以下名称在表中与该年的行数不同，无法逐行对应，这些行都没有导入：") + listed(Notes.UnpairedRows)
                + u'。';
    return text;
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
                        const TReplaceQuestion &AskReplace, const TFormatQuestion &AskFormat)
{
    return RunImport(importDb(), Job, AskSameItems, Progress, AskReplace, AskFormat);
}

TImportResult RunImport(appserver::Database &db, const TImportJob &Job, const TSameItemsQuestion &AskSameItems,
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
    // change stored values is tried first, and the question says what it did.
    const TYearState seen = yearState(db, target);
    const bool replay = seen.asks() && AskSameItems
                        && AskSameItems(QStringLiteral("没有") + target.CorpName + target.Year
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
    const TYearState now = yearState(db, target);
    const QList<TYearRow> rowsNow = now.repeated ? yearRows(db, target) : QList<TYearRow>();
    const TRepeatPlan nowPlan = planRepeatOf(db, run, now, rowsNow);
    if (now.differsFrom(seen) || !samePlan(nowPlan.changesOfRowsThere(), seenPlan.changesOfRowsThere())
        || nowPlan.missing != seenPlan.missing || storedFormat(db, target) != kept)
        throw changedMeanwhile(target);
    target.PriorFormatTag = formatTag(db, target);
    putFormatTag(db, target, formatTagOf(target.Format));
    TImportResult result = now.repeated ? repeatImport(*write, run, now, rowsNow, nowPlan, asked, meter)
                                        : firstImport(*write, run, now, replay, meter);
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
    const statements::UnscaledRows unscaled(db, Target.Table);
    const TRowUnits units{unscaled, Target.SheetFigures};
    for (const auto &pair : Pairs) {
        const QString row = pair.second.trimmed();
        db.execute(QStringLiteral("delete from Match where Id = ? and TableName = ? and InternalItem = ?"),
                   {Target.CorpCode, Target.Table, pair.first});
        db.execute(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName) values (?, ?, ?, ?)"),
                   {Target.CorpCode, pair.first, row, Target.Table});
        applyPair(db, Target, units, pair.first, templateCode(items, pair.first), row);
    }
    if (sellingExpenseStep(Target))
        moveSellingExpense(db, Target, 1);
    // The import's figures all count as changed by it: the year held none of them before. A total
    // is given in the periods its row read a number in, or the row paired with it.
    QSet<qint64> imported;
    TGivenColumns given;
    for (const TYearRow &row : Target.ImportedRows) {
        imported.insert(row.Id);
        for (int c = 0; c < 19; ++c)
            if (row.Values[c])
                given[row.Name].insert(c);
    }
    for (const auto &pair : Pairs)
        if (const QString row = pair.second.trimmed(); !row.isEmpty() && given.contains(row))
            given[pair.first] += given.value(row);
    const QList<statements::FollowedTotal> followed = followTotals(*write, Target, figuresOf(rowsBefore, imported), given);
    write->wrote(Target.Table, Target.Year);
    TImportTarget written = Target;
    written.Notes.ComputedTotals = settleNamingMade(*write, Target, followed);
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

QString RepeatUndoQuestion(const TImportTarget &Target, const QList<TReplacedFigure> &Replaced)
{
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
        if (!stored || !sameFigure(*stored, f.After))
            throw ImportRefused(QStringLiteral("在本次导入之后，另一程序更改了") + Target.describe()
                                    + QStringLiteral("，撤消没有改变任何数据。请查看后再处理。"),
                                ImportRefused::Box::Warning);
    }
    writeFigures(db, Target, Replaced, true);
    // The rows the import wrote for the year go where they still read as it left them, and those
    // that gave way to them come back.
    TUndoPlan plan = planUndo(db, Target, false);
    deleteRows(db, Target, plan.gone);
    for (const TYearRow &row : Target.RemovedRows) {
        QVariantList values{row.Name, Target.Year, Target.CorpCode, row.Code, row.Flag};
        for (const std::optional<double> &v : row.Values)
            values << (v ? QVariant(*v) : QVariant(QMetaType::fromType<double>()));
        db.execute(QStringLiteral("insert into ") + Target.Table
                       + QStringLiteral(" (fd_name, fd_date, fd_comcode, fd_code, fd_flag, ") + periodColumnList()
                       + QStringLiteral(") values (?, ?, ?, ?, ?") + QStringLiteral(", ?").repeated(19) + u')',
                   values);
    }
    putFormatTag(db, Target, Target.PriorFormatTag);
    write->wrote(Target.Table, Target.Year);
    write->commit();
    plan.kept.AddedRows = 0;
    return plan.kept;
}

} // namespace devuz
