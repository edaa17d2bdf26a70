// The import's reading: the sheet's lines and numbers, and the company's year as stored (its rows,
// its format tag, the remembered pairs).

#include "devuz/import_internal.h"
#include "devuz/sheet_copy.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "dataset/dataset.h"
#include "statements/amount.h"
#include "statements/line_items.h"
#include "statements/periods.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace devuz {

using namespace detail;

namespace detail {

namespace {

// The supplementary items of 数据输入 (fd_flag "A").
const QStringList &supplementaryCodes()
{
    static const QStringList codes{QStringLiteral("390001"), QStringLiteral("390002"), QStringLiteral("390003"),
                                   QStringLiteral("390004"), QStringLiteral("390005"), QStringLiteral("390006"),
                                   QStringLiteral("390007"), QStringLiteral("390008"), QStringLiteral("390009"),
                                   QStringLiteral("490001")};
    return codes;
}

} // namespace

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

// The captions (yitem) of the template's items, in the order of templateItems; empty where none.
QStringList templateCaptions(appserver::Database &Db, const QString &Template)
{
    const dataset::DataSet rows = Db.query(QStringLiteral("select yitem from ") + Template + QStringLiteral(" order by id"));
    QStringList out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        out << (rows.isNull(r, 0) ? QString() : rows.asString(r, 0).trimmed());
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

namespace {

// Which row of its name a pair of Match takes; 0 for a pair stored without one (by the previous
// version, which did not tell the rows of a name apart): not known.
int lineOf(const dataset::DataSet &Rows, int r, int Column)
{
    return Rows.isNull(r, Column) ? 0 : std::max<int>(1, int(Rows.asInteger(r, Column)));
}

QList<TPair> rememberedPairs(appserver::Database &Db, const TImportTarget &Target)
{
    const dataset::DataSet rows = Db.query(
        QStringLiteral("select InternalItem, ExternalItem, ExternalLine from Match where Id = ? and TableName = ?"),
        {Target.CorpCode, Target.Table});
    QList<TPair> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append({rows.asString(r, 0).trimmed(), statements::StoredLineName(rows.asString(r, 1)).trimmed(), lineOf(rows, r, 2)});
    return out;
}

} // namespace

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

// The tag CorpTable records for a format.
QString formatTagOf(int Format)
{
    return Format == 0 ? QStringLiteral("New") : QStringLiteral("Old");
}

bool isSupplementary(const TYearRow &Row)
{
    return Row.Flag == u"A" && supplementaryCodes().contains(Row.Code);
}

namespace {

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
    // The previous version stored a mark in a name (PostgreSQL kept a leading one): the row is the
    // bare name's.
    row.MarkedName = statements::HasNameMark(row.Name);
    if (row.MarkedName)
        row.Name = statements::StoredLineName(row.Name);
    row.Code = Rows.asString(r, 2).trimmed();
    row.Flag = Rows.asString(r, 3);
    // A figure beyond what a row can hold (an older version stored it) is none, as every reader
    // takes it: the import goes on, and a figure of the sheet replaces it.
    for (int k = 0; k < Columns.size(); ++k)
        if (!Rows.isNull(r, 4 + k))
            if (const double figure = Rows.asFloat(r, 4 + k); storable(figure))
                row.Values[Columns[k]] = figure;
    return row;
}

} // namespace

// The year's rows with the period columns at the positions Columns (all when empty); the others
// read as no figure.
QList<TYearRow> yearRows(appserver::Database &Db, const TImportTarget &Target, QList<int> Columns)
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

// The Line-th row (from 1) named Name of the company's year (every period), supplementary ones
// aside; none when there is none.
std::optional<TYearRow> rowNamed(appserver::Database &Db, const TImportTarget &Target, const QString &Name, int Line)
{
    const QList<int> columns = allPeriodPositions();
    const dataset::DataSet rows = Db.query(yearRowSelect(columns) + QStringLiteral(" from ") + Target.Table
                                               + QStringLiteral(" where fd_name = ? and fd_date = ? and fd_comcode = ? and ")
                                               + NotSupplementaryCondition() + QStringLiteral(" order by id"),
                                           {Name, Target.Year, Target.CorpCode});
    if (Line < 1 || rows.rowCount() < Line)
        return std::nullopt;
    TYearRow row = yearRowOf(rows, Line - 1, columns);
    row.Name = Name;
    return row;
}

// The grid row (from 0) of the Line-th row (from 1) named Name from From on; -1 for none.
qsizetype nthRowNamed(const QStringList &Names, const QString &Name, int Line, qsizetype From)
{
    for (qsizetype r = std::max<qsizetype>(0, From); r < Names.size(); ++r)
        if (Names[r] == Name && --Line == 0)
            return r;
    return -1;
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
            || A[i].Emptied != B[i].Emptied || !sameFigure(A[i].After, B[i].After))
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
        QStringLiteral("select InternalItem, ExternalItem, ExternalLine from Match where Id = ? and TableName = ?"),
        {Target.CorpCode, Target.Table});
    TItemPairs out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out[rows.asString(r, 0)].append({rows.asString(r, 1), lineOf(rows, r, 2)});
    for (auto &names : out)
        std::sort(names.begin(), names.end());
    return out;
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

const QList<std::optional<double>> &TImportRun::numbersOf(qsizetype GridRow) const
{
    if (numbersRead.size() != job.Grid.size()) {
        numbersRead.clear();
        numbersRead.reserve(job.Grid.size());
        for (const QStringList &row : job.Grid)
            numbersRead << sheetNumbers(row, valueCount());
    }
    return numbersRead.at(GridRow);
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

QVariantList TImportRun::valuesOf(qsizetype GridRow, const QString &Name, const QString &Code) const
{
    const QVariantList values = storedFigures(numbersOf(GridRow), job.Unit, unscaled.contains(Name, Code));
    for (qsizetype k = 0; k < values.size(); ++k)
        if (!values[k].isNull() && !storable(values[k].toDouble()))
            throw figureRefused(figureAt(GridRow, int(k) + 1));
    return values;
}

QString TImportRun::figureAt(qsizetype GridRow, int Position) const
{
    const QStringList &row = job.Grid.at(GridRow);
    return QStringLiteral("表格第%1行%2列（%3）的数值“%4”")
        .arg(QString::number(GridRow + 1), gridColumnName(job.Columns, Position),
             statements::ReadLineName(row.value(0)).trimmed(), row.value(Position).trimmed());
}

bool storable(double Figure)
{
    return statements::Amount::readWanYuan(Figure).has_value();
}

QString gridColumnName(const QStringList &Columns, int Position)
{
    return Position < Columns.size() ? Columns[Position] : office::ColumnLetters(Position + 1);
}

ImportRefused figureRefused(const QString &Where, const QString &Correct)
{
    return ImportRefused(Where + QStringLiteral("超出了可以保存的范围，本次导入没有写入任何数据。") + Correct,
                         ImportRefused::Box::Warning);
}

QString totalsBeyondRangeText(const QString &Step)
{
    return QStringLiteral("按表中的数值算出的合计数超出了可以保存的范围，") + Step
           + QStringLiteral("没有写入任何数据。请检查表中过大的数值。");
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

} // namespace detail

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
    // Read in place: a copy only for a number with thousands separators.
    const QStringView t = QStringView(Text).trimmed();
    bool ok = false;
    const double v = t.contains(u',') ? t.toString().remove(u',').toDouble(&ok) : t.toDouble(&ok);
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
        const QString name = statements::ReadLineName(Grid.value(cell.GridRow).value(0));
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
        QString name = statements::ReadLineName(row.value(0));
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
    return statements::SellingExpenseLineName();
}

QString NotSupplementaryCondition()
{
    return QStringLiteral("not (coalesce(fd_flag, '') = 'A' and coalesce(fd_code, '') in ('")
           + supplementaryCodes().join(QStringLiteral("', '")) + QStringLiteral("'))");
}

QString TImportTarget::describe() const
{
    // The name quoted: one that ends in a digit would run into the year.
    return u'“' + CorpName + u'”' + Year + QStringLiteral("年的") + (knownType(Type) ? StatementTypes()[Type] : Table);
}

int ChangedFigureCount(const QList<TReplacedFigure> &Replaced)
{
    int count = 0;
    for (const TReplacedFigure &f : Replaced)
        if (f.Emptied ? !f.Before.isNull() : !sameFigure(f.Before.toDouble(), f.After))
            ++count;
    return count;
}

} // namespace devuz
