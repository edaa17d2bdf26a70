#include "analysis/statement_snapshot.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "appserver/sql_driver.h"
#include "platform/home_folder.h"
#include "appserver/interfaces.h"
#include "analysis/delphi_format.h"
#include "analysis/derived_rows.h"
#include "analysis/item_values.h"
#include "analysis/snapshot_index.h"
#include "platform/parallel.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Bumped by every SaveSnapshot: a snapshot written here is read at the very next look-up.
quint64 s_generation[3] = {}; // of each kind: a write of one kind leaves the others loaded
quint64 s_loadSerial = 0;     // the last serial given to a loaded copy's rows

// A file replaced by other means is noticed within this time.
constexpr qint64 kRecheckMilliseconds = 50;

// A cheap clock (no system call); a few milliseconds coarse is fine here.
qint64 coarseMilliseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString canonicalStatementTable(const QString &name)
{
    for (const QString &t : appserver::statementTableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw std::invalid_argument("not a statement table: " + name.toStdString());
}

// The snapshot keeps every column but the row id: identical statement rows must merge.
const QString &snapshotColumnList()
{
    static const QString list = [] {
        QStringList names;
        for (const appserver::TableDef &t : appserver::statementTables()) {
            if (t.name != u"db_zich")
                continue;
            for (const appserver::ColumnDef &c : t.columns)
                if (c.type != appserver::ColType::Identity)
                    names << c.name;
        }
        return names.join(QStringLiteral(", "));
    }();
    return list;
}


// Groups of at least twice this many companies (a million rows and more) are read in slices of at
// least this many; smaller ones gain too little from it.
constexpr int kSliceCompanies = 2500;

TStatementRowsCheck checkedRows(const dataset::DataSet &Data)
{
    return CheckStatementRows(Data, Data.fieldIndex(QStringLiteral("fd_code")), Data.fieldIndex(QStringLiteral("fd_comcode")),
                              Data.fieldIndex(QStringLiteral("fd_date")));
}

// The rows merged as a set: a row equal in every column to an earlier one goes. Only rows of one
// item, company and year can be equal.
dataset::DataSet withoutRepeatedRows(dataset::DataSet Data, const TStatementRowsCheck &Check)
{
    if (!Check.AnyRepeated)
        return Data;
    QList<int> keep;
    keep.reserve(Data.rowCount());
    for (int row = 0; row < Data.rowCount(); ++row)
        if (!Check.Repeated[size_t(row)])
            keep << row;
    return Data.selectRows(keep);
}

// Rows of a statement table added to DBMXAll's rows, each marked with the table's name; the
// fields are taken from the first table's rows.
void appendTableRows(dataset::DataSet &All, const QString &Table, const dataset::DataSet &Rows)
{
    if (All.fieldCount() == 0) {
        All.addField(SnapshotTableField, dataset::FieldType::String);
        for (const dataset::FieldDef &f : Rows.fields())
            All.addField(f.name, f.type, f.size);
    }
    const QString name = canonicalStatementTable(Table).toLower();
    for (int r = 0; r < Rows.rowCount(); ++r) {
        QVariantList values{name};
        for (int c = 0; c < Rows.fieldCount(); ++c)
            values << Rows.value(r, c);
        All.appendRow(values);
    }
}

// Rows of the same query for other companies added to a snapshot; their values are converted
// where an engine typed a column otherwise for them.
void appendSnapshotRows(dataset::DataSet &All, dataset::DataSet &&Rows)
{
    if (All.fieldCount() == 0) {
        All = std::move(Rows);
        return;
    }
    try {
        All.appendRows(std::move(Rows));
        return;
    } catch (const std::invalid_argument &) {
    }
    for (int r = 0; r < Rows.rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < Rows.fieldCount(); ++c)
            values << Rows.value(r, c);
        All.appendRow(values);
    }
}

QStringList laterOnly(const QStringList &Later, const QStringList &Now)
{
    QSet<QString> seen(Now.begin(), Now.end());
    QStringList codes;
    for (const QString &code : Later)
        if (!seen.contains(code)) {
            seen.insert(code);
            codes << code;
        }
    return codes;
}

} // namespace

// The files' state and the variables that name their place, as members of the cache need them.
namespace snapshot_files {

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    static FileStamp of(const QByteArray &path)
    {
        FileStamp s;
        struct stat st;
        if (::stat(path.constData(), &st) != 0)
            return s;
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
        return s;
    }
    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// An environment variable as last seen; cheap to compare on every look-up.
struct EnvValue {
    bool set = false;
    std::string value;

    bool sameAs(const char *now) const { return now ? (set && value == now) : !set; }
    void take(const char *now)
    {
        set = now != nullptr;
        value = now ? now : "";
    }
};

} // namespace snapshot_files

QString SnapshotFilePath(TSnapshotKind Kind)
{
    switch (Kind) {
    case TSnapshotKind::Actual:
        return platform::homePath(QStringLiteral("DBAll"));
    case TSnapshotKind::Budget:
        return platform::homePath(QStringLiteral("DBYSAll"));
    case TSnapshotKind::ByTable:
        break;
    }
    return platform::homePath(QStringLiteral("DBMXAll"));
}

QStringList SnapshotTables(TSnapshotKind Kind, bool Cumulative)
{
    if (Kind == TSnapshotKind::Budget)
        return {QStringLiteral("db_zichy"), QStringLiteral("db_liry"), QStringLiteral("db_xianjy")};
    if (Kind == TSnapshotKind::ByTable) {
        QStringList tables{QStringLiteral("db_lirf"), QStringLiteral("Db_YingYeFY"), QStringLiteral("Db_GuanLiFY"),
                           QStringLiteral("Db_CaiWuFY"), QStringLiteral("Db_common")};
        if (Cumulative)
            for (QString &t : tables)
                t += u'c';
        return tables;
    }
    if (Cumulative)
        return {QStringLiteral("db_zich"), QStringLiteral("db_lirc"), QStringLiteral("db_xianjc")};
    return {QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
}

namespace {

// The rows a report's pre-processing would add to each company's year of Tables' main statements
// (DerivedRowRules), added to Rows: every reader of the snapshot reads the figures a report reads,
// whether or not one ran and stored them. A year with a row of a rule's code keeps it as it is.
void addDerivedRows(dataset::DataSet &Rows, const QStringList &Tables)
{
    const auto holds = [&Tables](const char *Table) { return Tables.contains(QLatin1String(Table), Qt::CaseInsensitive); };
    const std::array<bool, 2> statements{holds("db_zich"), holds("db_lir") || holds("db_lirc")};
    QList<const TDerivedRowRule *> rules;
    QHash<int, int> relevant; // the codes the rules read and write, as numbers: their place
    for (const TDerivedRowRule &rule : DerivedRowRules())
        if (statements[size_t(rule.Statement)]) {
            rules << &rule;
            for (const QString &code : QStringList{rule.Code} + [&] {
                     QStringList sources;
                     for (const auto &[source, sign] : rule.Sources)
                         sources << source;
                     return sources;
                 }())
                if (!relevant.contains(code.toInt()))
                    relevant.insert(code.toInt(), int(relevant.size()));
        }
    const int code = Rows.fieldIndex(QStringLiteral("fd_code")), company = Rows.fieldIndex(QStringLiteral("fd_comcode")),
              date = Rows.fieldIndex(QStringLiteral("fd_date")), flag = Rows.fieldIndex(QStringLiteral("fd_flag")),
              name = Rows.fieldIndex(QStringLiteral("fd_name"));
    if (rules.isEmpty() || code < 0 || company < 0 || date < 0 || flag < 0 || name < 0)
        return;
    QList<std::pair<int, int>> columns; // a period column's place in PeriodColumnNames and its field
    for (qsizetype c = 0; c < PeriodColumnNames().size(); ++c)
        if (const int field = Rows.fieldIndex(PeriodColumnNames()[c]); field >= 0)
            columns << std::pair{int(c), field};
    // Each company's year: the first row of each code the rules know, its own row before a derived one.
    struct Year {
        QString Company, Date;
        std::vector<int> Own, Any; // by place among the relevant codes
    };
    QHash<QString, Year> years;
    const int rowCount = Rows.rowCount();
    const bool codeText = Rows.field(code).type == dataset::FieldType::String;
    for (int r = 0; r < rowCount; ++r) {
        // Asked of every row of the snapshot: no text made for a code the rules do not know.
        const auto at = relevant.constFind(ItemCodeNumberOf(codeText ? Rows.textView(r, code).trimmed()
                                                                     : QStringView(Rows.asString(r, code).trimmed())));
        if (at == relevant.cend())
            continue;
        const QString c = Rows.asString(r, company).trimmed(), y = Rows.asString(r, date).trimmed();
        Year &year = years[c + u'\x1f' + y];
        if (year.Any.empty()) {
            year = Year{c, y, std::vector<int>(size_t(relevant.size()), -1), std::vector<int>(size_t(relevant.size()), -1)};
        }
        if (year.Any[size_t(*at)] < 0)
            year.Any[size_t(*at)] = r;
        if (year.Own[size_t(*at)] < 0 && Rows.asString(r, flag).trimmed() != u"A")
            year.Own[size_t(*at)] = r;
    }
    for (auto it = years.cbegin(); it != years.cend(); ++it) {
        const Year &year = *it;
        const auto placeOf = [&](const QString &Code) { return relevant.value(Code.toInt(), -1); };
        for (const TDerivedRowRule *rule : std::as_const(rules)) {
            if (year.Any[size_t(placeOf(rule->Code))] >= 0)
                continue;
            QList<std::pair<int, double>> figures; // by field
            for (const auto &entry : std::as_const(columns)) {
                const int field = entry.second; // a name of its own: lambdas capture it
                const auto cell = [&](int Row) -> std::optional<double> {
                    if (Row < 0 || Rows.isNull(Row, field))
                        return std::nullopt;
                    return Rows.asFloat(Row, field);
                };
                const auto first = [&](const QString &Code) {
                    const int place = placeOf(Code);
                    return year.Own[size_t(place)] >= 0 ? year.Own[size_t(place)] : year.Any[size_t(place)];
                };
                const std::optional<double> figure = DerivedRowFigure(
                    *rule, [&](const QString &Code) { return cell(first(Code)); },
                    [&](const QString &Code) {
                        const int own = year.Own[size_t(placeOf(Code))];
                        return own >= 0 && Rows.isNull(own, field);
                    },
                    [&](const QString &Code) {
                        const int any = year.Any[size_t(placeOf(Code))];
                        return any >= 0 && Rows.isNull(any, field);
                    });
                if (figure)
                    figures << std::pair{field, *figure};
            }
            if (figures.isEmpty())
                continue;
            const int row = Rows.appendRow();
            Rows.setValue(row, code, rule->Code);
            Rows.setValue(row, name, rule->Name);
            Rows.setValue(row, company, year.Company);
            Rows.setValue(row, date, year.Date);
            Rows.setValue(row, flag, QStringLiteral("A"));
            for (const auto &[field, figure] : std::as_const(figures))
                Rows.setValue(row, field, figure);
        }
    }
}

// The rows as the server's union all gives them, with the derived rows a year lacks: repeats not
// merged yet.
dataset::DataSet statementRows(const QStringList &Tables, const QStringList &CompanyCodes)
{
    if (Tables.isEmpty())
        throw std::invalid_argument("a snapshot needs at least one table");
    // The codes go in as one list value: a group of thousands of companies then costs what its
    // rows cost (one placeholder per code made the engine's work grow with their square).
    // Codes stay texts: "001" and "1" are different companies.
    const appserver::SqlDriver &driver = appserver::AppServer::database().driver();
    const QString companies = CompanyCodes.isEmpty()
                                  ? QStringLiteral("1 = 0")
                                  : QStringLiteral("fd_comcode in (") + driver.textListRows() + u')';
    // A large group is read by as many readers as may work at once (the engine's reads run side by
    // side): each table's companies in slices of the codes in order, so that the rows come in the
    // order one reader gives them.
    QList<QStringList> slices{CompanyCodes};
    const int tables = int(Tables.size());
    const int perTable = (platform::WorkersAtOnce() + tables - 1) / tables;
    if (CompanyCodes.size() >= kSliceCompanies * 2 && perTable >= 2) {
        QStringList sorted = CompanyCodes;
        std::sort(sorted.begin(), sorted.end());
        const int count = std::min<int>(perTable, int(sorted.size() / kSliceCompanies));
        slices.clear();
        for (int i = 0; i < count; ++i) {
            const qsizetype from = sorted.size() * i / count, to = sorted.size() * (i + 1) / count;
            slices << sorted.mid(from, to - from);
        }
    }
    // Each slice's codes as one bound value, made once for all the tables.
    QList<QVariantList> sliceParams;
    for (const QStringList &slice : std::as_const(slices))
        sliceParams << (CompanyCodes.isEmpty() ? QVariantList() : QVariantList{appserver::SqlDriver::textListParameter(slice)});
    QList<appserver::Database::QueryPart> parts;
    QStringList counts;
    QVariantList countParams;
    for (const QString &table : Tables) {
        const QString from = QStringLiteral(" from ") + canonicalStatementTable(table) + QStringLiteral(" where ") +
                             companies + QStringLiteral(" and fd_code is not null");
        for (const QVariantList &params : std::as_const(sliceParams)) {
            parts << appserver::Database::QueryPart{QStringLiteral("select ") + snapshotColumnList() + from, params, 0};
            counts << QStringLiteral("(select count(*)") + from + u')';
            countParams << params;
        }
    }
    appserver::Database &db = appserver::AppServer::database();
    // A large group is counted first, so that the data set takes its rows without growing and
    // copying on the way. Each part is counted on its own: the key index then answers alone,
    // where a count over the union reads every row.
    if (CompanyCodes.size() > 50) {
        const dataset::DataSet counted = db.query(QStringLiteral("select ") + counts.join(QStringLiteral(", ")), countParams);
        for (int i = 0; i < parts.size() && i < counted.fieldCount(); ++i)
            parts[i].expectedRows = int(counted.asInteger(0, i));
    }
    dataset::DataSet rows = db.queryUnionAll(parts);
    addDerivedRows(rows, Tables);
    return rows;
}

} // namespace

dataset::DataSet QueryStatementSnapshot(const QStringList &Tables, const QStringList &CompanyCodes)
{
    // Merged here rather than by the server's set union, which sorts every row of the group.
    dataset::DataSet rows = statementRows(Tables, CompanyCodes);
    const TStatementRowsCheck check = checkedRows(rows);
    return withoutRepeatedRows(std::move(rows), check);
}

namespace {

// The rows just written as the snapshot of Kind are the rows read next: kept with their index
// (made here when none is given), not loaded again from the file.
void adoptWritten(TSnapshotKind Kind, dataset::DataSet &&Data, std::optional<TSnapshotIndex> Index)
{
    ++s_generation[int(Kind)];
    if (!Index)
        Index = TSnapshotCache::IndexOf(Kind, Data);
    snapshotCache().Adopt(Kind, std::move(Data), std::move(Index));
}

// The rows of a query saved as the snapshot of Kind, their repeats merged; returns how many there
// are. They are checked for repeats while their file is written, and the file kept when there
// were none, as there mostly are: a large group then waits for the longer of the two, not for
// both. The same pass gives the index of rows whose keys are all different.
int saveCheckedSnapshot(TSnapshotKind Kind, dataset::DataSet data)
{
    const QString path = SnapshotFilePath(Kind);
    std::optional<TStatementRowsCheck> check;
    std::promise<void> checkDone;
    const std::shared_future<void> checked = checkDone.get_future().share();
    bool written = false;
    platform::ForEachSideBySide(2, [&](int Piece) {
        if (Piece == 0) {
            const auto done = qScopeGuard([&checkDone] { checkDone.set_value(); });
            check = checkedRows(data);
            return;
        }
        // The check is started before the write (or done before it on one thread): waiting for
        // it never waits for this thread.
        written = data.saveToFile(path, [&] {
            checked.wait();
            return check && !check->AnyRepeated;
        });
    });
    std::optional<TSnapshotIndex> index;
    if (written) {
        if (Kind != TSnapshotKind::ByTable) // whose index has the table in its key
            index = std::move(check->Index);
    } else {
        data = withoutRepeatedRows(std::move(data), *check);
        data.saveToFile(path);
    }
    const int rows = data.rowCount();
    adoptWritten(Kind, std::move(data), std::move(index));
    return rows;
}

} // namespace

int CacheSnapshot(TSnapshotKind Kind, const QStringList &Tables, const QStringList &CompanyCodes,
                  const QStringList &LaterCodes)
{
    // The earlier rows of this kind are replaced anyway: freed before the new ones are read, so the
    // two are never held together. Should the query fail, the earlier file is read again.
    snapshotCache().Release(Kind);
    const int rows = saveCheckedSnapshot(Kind, statementRows(Tables, CompanyCodes));
    snapshotCache().AddLater(Kind, Tables, laterOnly(LaterCodes, CompanyCodes));
    return rows;
}

int CacheGroupStatements(const QStringList &CompanyCodes, bool Cumulative)
{
    const int rows = CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, Cumulative), CompanyCodes);
    CacheTableStatements(CompanyCodes, Cumulative);
    return rows;
}

int CacheTableStatements(const QStringList &CompanyCodes, bool Cumulative, const QStringList &ExtraTables,
                         const QStringList &LaterCodes)
{
    snapshotCache().Release(TSnapshotKind::ByTable); // as in CacheSnapshot
    dataset::DataSet all;
    QStringList tables = SnapshotTables(TSnapshotKind::ByTable, Cumulative);
    for (const QString &extra : ExtraTables)
        if (!tables.contains(extra, Qt::CaseInsensitive))
            tables << extra;
    for (const QString &table : tables)
        appendTableRows(all, table, QueryStatementSnapshot({table}, CompanyCodes));
    const int rows = all.rowCount();
    SaveSnapshot(TSnapshotKind::ByTable, std::move(all));
    snapshotCache().AddLater(TSnapshotKind::ByTable, tables, laterOnly(LaterCodes, CompanyCodes));
    return rows;
}

std::optional<int> CacheGroupBudgets(const QStringList &CompanyCodes, bool Cumulative, const QStringList &LaterCodes)
{
    if (Cumulative)
        return std::nullopt;
    return CacheSnapshot(TSnapshotKind::Budget, SnapshotTables(TSnapshotKind::Budget, false), CompanyCodes, LaterCodes);
}

void SaveSnapshot(TSnapshotKind Kind, const dataset::DataSet &Data)
{
    Data.saveToFile(SnapshotFilePath(Kind));
    ++s_generation[int(Kind)];
}

void SaveSnapshot(TSnapshotKind Kind, dataset::DataSet &&Data)
{
    Data.saveToFile(SnapshotFilePath(Kind));
    adoptWritten(Kind, std::move(Data), std::nullopt);
}

using snapshot_files::EnvValue;
using snapshot_files::FileStamp;

struct TSnapshotCache::Entry {
    bool loaded = false;
    QString path;
    FileStamp stamp;
    qint64 checkedAt = 0; // when the stamp was last compared with the file
    quint64 generation = 0;
    quint64 serial = 0; // Serial
    dataset::DataSet data;
    // First row of each (fd_code, fd_comcode, fd_date[, table]); keys compared as text.
    TSnapshotIndex index;
    // Tables (of DBMXAll; "*" for the other kinds) whose later companies' rows are in data.
    QSet<QString> joined;
    // Of the actual snapshot: what each company's year holds (by company and year), in the period
    // columns learnt so far (bits); learnt again when rows join.
    QHash<QString, TSnapshotPeriodMasks> held;
    quint32 heldColumns = 0;
    // The companies the rows name, made when first asked for.
    std::optional<QSet<QString>> companies;
};

// Companies whose rows join a snapshot when first asked for, and the file they belong to.
struct TLaterCompanies {
    quint64 generation = 0;
    QString path;
    FileStamp stamp;
    QStringList tables; // of DBMXAll in lower case, as its rows name them
    QStringList codes;
    QSet<QString> codeSet;
    // Whether they are meant for a loaded copy of this write, path and file: the snapshot as it
    // was written then.
    bool belongsTo(quint64 Generation, const QString &Path, const FileStamp &Stamp) const
    {
        return generation == Generation && path == Path && stamp == Stamp;
    }
};

struct TSnapshotCache::Impl {
    std::array<Entry, 3> entries;
    std::array<TLaterCompanies, 3> later;
    // The files' paths, worked out again only when the home folder's variables change.
    EnvValue morvexHome;
    EnvValue home;
    bool pathsKnown = false;
    std::array<QString, 3> paths;
    std::array<QByteArray, 3> nativePaths;

    void refreshPaths()
    {
        const char *mh = std::getenv("MORVEX_HOME");
        // HOME matters only while MORVEX_HOME is unset or empty.
        const char *h = (mh && *mh) ? nullptr : std::getenv("HOME");
        if (pathsKnown && morvexHome.sameAs(mh) && home.sameAs(h))
            return;
        morvexHome.take(mh);
        home.take(h);
        for (int k = 0; k < 3; ++k) {
            paths[k] = SnapshotFilePath(TSnapshotKind(k));
            nativePaths[k] = paths[k].toLocal8Bit();
        }
        pathsKnown = true;
    }
};

TSnapshotCache::TSnapshotCache() : d(std::make_unique<Impl>()) {}
TSnapshotCache::~TSnapshotCache() = default;

TSnapshotCache::Entry &TSnapshotCache::entry(TSnapshotKind Kind)
{
    d->refreshPaths();
    const int k = int(Kind);
    Entry &e = d->entries[k];
    if (e.loaded && e.generation == s_generation[k] && e.path == d->paths[k]) {
        // Asking the file system on every look-up would cost more than the look-up itself.
        const qint64 now = coarseMilliseconds();
        if (now - e.checkedAt < kRecheckMilliseconds)
            return e;
        const FileStamp stamp = FileStamp::of(d->nativePaths[k]);
        if (stamp.exists && stamp == e.stamp) {
            e.checkedAt = now;
            return e;
        }
    }

    e = Entry{};
    // Stamp of the file before loading: a rewrite during the load is caught next time.
    const FileStamp stamp = FileStamp::of(d->nativePaths[k]);
    dataset::DataSet data = dataset::DataSet::loadFromFile(d->paths[k]);
    std::optional<TSnapshotIndex> index = IndexOf(Kind, data);
    take(Kind, e, std::move(data), std::move(index));
    e.stamp = stamp;
    ++m_loads;
    return e;
}

std::optional<TSnapshotIndex> TSnapshotCache::IndexOf(TSnapshotKind Kind, const dataset::DataSet &Data)
{
    const int codeCol = Data.fieldIndex(QStringLiteral("fd_code"));
    const int companyCol = Data.fieldIndex(QStringLiteral("fd_comcode"));
    const int yearCol = Data.fieldIndex(QStringLiteral("fd_date"));
    const int tableCol = Kind == TSnapshotKind::ByTable ? Data.fieldIndex(SnapshotTableField) : -1;
    if (codeCol < 0 || companyCol < 0 || yearCol < 0 || (Kind == TSnapshotKind::ByTable && tableCol < 0))
        return std::nullopt;
    return TSnapshotIndex(Data, codeCol, companyCol, yearCol, tableCol, Data.fieldIndex(QStringLiteral("fd_flag")));
}

void TSnapshotCache::take(TSnapshotKind Kind, Entry &E, dataset::DataSet &&Data, std::optional<TSnapshotIndex> &&Index)
{
    E = Entry{};
    if (!Index)
        throw dataset::FormatError(Kind == TSnapshotKind::ByTable
                                       ? "the snapshot by table lacks fd_code, fd_comcode, fd_date or the table of its rows"
                                       : "the statement snapshot lacks fd_code, fd_comcode or fd_date");
    E.index = std::move(*Index);
    E.data = std::move(Data);
    E.path = d->paths[int(Kind)];
    E.checkedAt = coarseMilliseconds();
    E.generation = s_generation[int(Kind)];
    E.serial = ++s_loadSerial;
    E.loaded = true;
}

void TSnapshotCache::AddLater(TSnapshotKind Kind, const QStringList &Tables, const QStringList &CompanyCodes)
{
    d->refreshPaths();
    const int k = int(Kind);
    TLaterCompanies &later = d->later[size_t(k)];
    later = TLaterCompanies{};
    if (CompanyCodes.isEmpty())
        return;
    later.generation = s_generation[k];
    later.path = d->paths[k];
    later.stamp = FileStamp::of(d->nativePaths[k]);
    for (const QString &table : Tables)
        later.tables << (Kind == TSnapshotKind::ByTable ? canonicalStatementTable(table).toLower() : table);
    later.codes = CompanyCodes;
    later.codeSet = QSet<QString>(CompanyCodes.begin(), CompanyCodes.end());
}

bool TSnapshotCache::joinLater(TSnapshotKind Kind, Entry &E, const QString &Company, const QString &Table)
{
    TLaterCompanies &later = d->later[size_t(Kind)];
    if (later.codes.isEmpty() || !later.codeSet.contains(Company))
        return false;
    // Meant for the snapshot as written then: a newer one or a file put in its place has its own.
    if (!later.belongsTo(E.generation, E.path, E.stamp)) {
        later = TLaterCompanies{};
        return false;
    }
    const bool byTable = Kind == TSnapshotKind::ByTable;
    const QString part = byTable ? Table : QStringLiteral("*");
    if (E.joined.contains(part) || (byTable && !later.tables.contains(Table)))
        return false;
    dataset::DataSet rows;
    if (byTable)
        appendTableRows(rows, Table, QueryStatementSnapshot({Table}, later.codes));
    else
        rows = QueryStatementSnapshot(later.tables, later.codes);
    try {
        appendSnapshotRows(E.data, std::move(rows));
        E.index = IndexOf(Kind, E.data).value();
    } catch (...) {
        E = Entry{}; // half joined: the file is read again at the next look-up
        throw;
    }
    E.joined.insert(part);
    E.held.clear();
    E.heldColumns = 0;
    E.companies.reset();
    E.serial = ++s_loadSerial;
    return true;
}

void TSnapshotCache::Adopt(TSnapshotKind Kind, dataset::DataSet &&Data, std::optional<TSnapshotIndex> &&Index)
{
    d->refreshPaths();
    const int k = int(Kind);
    Entry &e = d->entries[size_t(k)];
    e = Entry{};
    try {
        take(Kind, e, std::move(Data), std::move(Index));
        e.stamp = FileStamp::of(d->nativePaths[k]);
    } catch (const dataset::FormatError &) {
        e = Entry{}; // not readable by item: a look-up then says so, as a load would
    }
}

namespace {

double snapshotCell(const dataset::DataSet &data, int row, int col)
{
    if (data.isNull(row, col))
        return 0;
    switch (data.field(col).type) {
    case dataset::FieldType::Float:
        return data.asFloat(row, col);
    case dataset::FieldType::Integer:
        return double(data.asInteger(row, col));
    default: {
        long double v = 0;
        return TryStrToFloatDelphi(data.asString(row, col), v) ? double(v) : 0.0;
    }
    }
}

} // namespace

double TSnapshotCache::Value(TSnapshotKind Kind, const QString &ItemCode, const QString &CompanyCode,
                             const QString &Year, const QString &Column)
{
    return Figure(Kind, ItemCode, CompanyCode, Year, Column).value_or(0);
}

std::optional<double> TSnapshotCache::Figure(TSnapshotKind Kind, const QString &ItemCode, const QString &CompanyCode,
                                             const QString &Year, const QString &Column)
{
    Entry &e = entry(Kind);
    const int col = e.data.fieldIndex(Column);
    if (col < 0)
        throw std::out_of_range("the statement snapshot has no column " + Column.toStdString());
    int row = e.index.Find(e.data, ItemCode, CompanyCode, Year);
    if (row < 0 && joinLater(Kind, e, CompanyCode, QString()))
        row = e.index.Find(e.data, ItemCode, CompanyCode, Year);
    if (row < 0 || e.data.isNull(row, col))
        return std::nullopt;
    return snapshotCell(e.data, row, col);
}

TSnapshotCache::YearReader::YearReader(const Entry &E, const QString &CompanyCode, const QString &Year, int Column)
    : m_entry(E), m_company(CompanyCode), m_year(Year), m_column(Column)
{
}

bool TSnapshotCache::YearReader::HasRow(const QString &ItemCode) const
{
    return m_entry.index.Find(m_entry.data, ItemCode, m_company, m_year) >= 0;
}

bool TSnapshotCache::YearReader::HasFigure(const QString &ItemCode) const
{
    const int row = m_entry.index.Find(m_entry.data, ItemCode, m_company, m_year);
    return row >= 0 && !m_entry.data.isNull(row, m_column);
}

TSnapshotCache::YearReader TSnapshotCache::ReadYear(TSnapshotKind Kind, const QString &CompanyCode, const QString &Year,
                                                    const QString &Column)
{
    Entry &e = entry(Kind);
    const int col = e.data.fieldIndex(Column);
    if (col < 0)
        throw std::out_of_range("the statement snapshot has no column " + Column.toStdString());
    // The company's rows joined now, if it is a later one, rather than at a look-up that misses.
    joinLater(Kind, e, CompanyCode, QString());
    return YearReader(e, CompanyCode, Year, col);
}

bool TSnapshotCache::HasRow(TSnapshotKind Kind, const QString &ItemCode, const QString &CompanyCode, const QString &Year)
{
    Entry &e = entry(Kind);
    int row = e.index.Find(e.data, ItemCode, CompanyCode, Year);
    if (row < 0 && joinLater(Kind, e, CompanyCode, QString()))
        row = e.index.Find(e.data, ItemCode, CompanyCode, Year);
    return row >= 0;
}

double TSnapshotCache::TableValue(const QString &Table, const QString &ItemCode, const QString &CompanyCode,
                                  const QString &Year, const QString &Column)
{
    const QString table = canonicalStatementTable(Table).toLower();
    Entry &e = entry(TSnapshotKind::ByTable);
    const int col = e.data.fieldIndex(Column);
    if (col < 0)
        throw std::out_of_range("the statement snapshot has no column " + Column.toStdString());
    int row = e.index.Find(e.data, ItemCode, CompanyCode, Year, table);
    if (row < 0 && joinLater(TSnapshotKind::ByTable, e, CompanyCode, table))
        row = e.index.Find(e.data, ItemCode, CompanyCode, Year, table);
    return row < 0 ? 0 : snapshotCell(e.data, row, col);
}

bool TSnapshotCache::StatementHolds(int Statement, const QString &CompanyCode, const QString &Year,
                                    const QString &Column)
{
    const qsizetype at = PeriodColumnNames().indexOf(Column);
    if (Statement < 0 || Statement > 2 || at < 0)
        return false;
    Entry *e = &entry(TSnapshotKind::Actual);
    if (joinLater(TSnapshotKind::Actual, *e, CompanyCode, QString()))
        e = &entry(TSnapshotKind::Actual);
    const quint32 bit = 1u << at;
    if (!(e->heldColumns & bit)) {
        QHash<QString, TSnapshotPeriodMasks> &held = e->held;
        const bool scanned = ScanSnapshotPeriods(bit, [&held](QStringView Company, QStringView Year) {
            return &held[Company.toString() + u'\x1f' + Year.toString()];
        });
        if (!scanned)
            throw dataset::FormatError("the statement snapshot lacks a field of the statements");
        e->heldColumns |= bit;
    }
    const auto found = e->held.constFind(CompanyCode + u'\x1f' + Year);
    return found != e->held.cend() && (found->Figures[size_t(Statement)] & bit);
}

bool TSnapshotCache::HoldsCompany(TSnapshotKind Kind, const QString &CompanyCode)
{
    Entry &e = entry(Kind);
    const TLaterCompanies &later = d->later[size_t(Kind)];
    if (later.codeSet.contains(CompanyCode) && later.belongsTo(e.generation, e.path, e.stamp))
        return true;
    if (!e.companies) {
        QSet<QString> companies;
        const int col = e.data.fieldIndex(QStringLiteral("fd_comcode"));
        const bool texts = col >= 0 && e.data.field(col).type == dataset::FieldType::String;
        // A company's rows mostly come together: a code is put in the set when it changes.
        QString last, scratch;
        for (int r = 0; col >= 0 && r < e.data.rowCount(); ++r) {
            const QStringView code = texts ? e.data.textView(r, col).trimmed() : QStringView(scratch = e.data.asString(r, col).trimmed());
            if (r > 0 && code == last)
                continue;
            last = code.toString();
            companies.insert(last);
        }
        e.companies = std::move(companies);
    }
    return e.companies->contains(CompanyCode);
}

quint64 TSnapshotCache::Serial(TSnapshotKind Kind)
{
    return entry(Kind).serial;
}

bool ScanSnapshotPeriods(quint32 Columns,
                         const std::function<TSnapshotPeriodMasks *(QStringView Company, QStringView Year)> &Slot,
                         int (*MarkOf)(int CodeNumber), bool WithItems)
{
    const dataset::DataSet &d = snapshotCache().Data(TSnapshotKind::Actual);
    const int code = d.fieldIndex(QStringLiteral("fd_code")), company = d.fieldIndex(QStringLiteral("fd_comcode")),
              date = d.fieldIndex(QStringLiteral("fd_date"));
    struct Box {
        quint32 Bit;
        int Field;
        bool Integer;
    };
    QList<Box> boxes; // a column's bit, its field and whether it holds integers
    for (qsizetype c = 0; c < PeriodColumnNames().size(); ++c)
        if (Columns & (1u << c)) {
            const int field = d.fieldIndex(PeriodColumnNames()[c]);
            boxes << Box{1u << c, field, field >= 0 && d.field(field).type == dataset::FieldType::Integer};
        }
    if (code < 0 || company < 0 || date < 0 || std::any_of(boxes.cbegin(), boxes.cend(), [](const Box &B) { return B.Field < 0; }))
        return false;
    const bool texts = d.field(code).type == dataset::FieldType::String && d.field(company).type == dataset::FieldType::String
                       && d.field(date).type == dataset::FieldType::String;
    const auto text = [&](int Row, int Column, QString &Scratch) -> QStringView {
        if (texts)
            return d.textView(Row, Column); // a null view for NULL
        if (d.isNull(Row, Column))
            return {};
        Scratch = d.asString(Row, Column);
        return Scratch;
    };
    QString codeText, companyText, yearText, lastCompany, lastYear;
    bool known = false;
    TSnapshotPeriodMasks *masks = nullptr;
    for (int r = 0; r < d.rowCount(); ++r) {
        const QStringView itemCode = text(r, code, codeText);
        const int statement = MainStatementIndexOfCode(itemCode);
        if (statement < 0)
            continue;
        const QStringView c = text(r, company, companyText), y = text(r, date, yearText);
        if (c.isEmpty() || y.isEmpty())
            continue;
        if (!known || c != lastCompany || y != lastYear) {
            known = true;
            lastCompany = c.toString();
            lastYear = y.toString();
            masks = Slot(c, y);
        }
        if (!masks)
            continue;
        const int number = ItemCodeNumberOf(itemCode);
        if (MarkOf && number >= 0)
            if (const int mark = MarkOf(number); mark >= 0)
                masks->Marks[size_t(statement)] |= quint64(1) << mark;
        // The cash balances and the supplementary figures alone make no statement of a period.
        const bool counts = !IsBesideStatementCodeNumber(number);
        quint32 values = 0;
        for (const Box &box : std::as_const(boxes)) {
            if (d.isNull(r, box.Field)) {
                masks->Blanks[size_t(statement)] |= box.Bit;
                continue;
            }
            const qint64 integer = box.Integer ? d.asInteger(r, box.Field) : 0;
            const double value = box.Integer ? double(integer) : d.asFloat(r, box.Field);
            // A value beyond any amount is no figure: its cell is read as one without a number.
            if (!IsAmountInRange(value)) {
                masks->Blanks[size_t(statement)] |= box.Bit;
                continue;
            }
            values |= box.Bit;
            if (counts && (box.Integer ? integer != 0 : value != 0))
                masks->Figures[size_t(statement)] |= box.Bit;
        }
        if (WithItems && number >= 0) {
            std::vector<TSnapshotItemRow> &items = masks->Items[size_t(statement)];
            if (items.empty())
                items.reserve(64); // a statement's year has some dozens of rows
            items.push_back(TSnapshotItemRow{number, values, r});
        }
    }
    return true;
}


const dataset::DataSet &TSnapshotCache::Data(TSnapshotKind Kind)
{
    return entry(Kind).data;
}

void TSnapshotCache::Release(TSnapshotKind Kind)
{
    d->entries[size_t(Kind)] = Entry{};
}

void TSnapshotCache::Invalidate()
{
    d->entries = {};
    d->pathsKnown = false;
}

TSnapshotCache &snapshotCache()
{
    static TSnapshotCache instance;
    return instance;
}
