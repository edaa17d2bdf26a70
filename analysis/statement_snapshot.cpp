#include "analysis/statement_snapshot.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "appserver/sql_driver.h"
#include "platform/home_folder.h"
#include "appserver/interfaces.h"
#include "analysis/delphi_format.h"
#include "analysis/snapshot_index.h"

#include <QHash>
#include <QScopeGuard>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Bumped by every SaveSnapshot: a snapshot written here is read at the very next look-up.
quint64 s_generation[3] = {}; // of each kind: a write of one kind leaves the others loaded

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

bool sameRow(const dataset::DataSet &data, int a, int b)
{
    for (int c = 0; c < data.fieldCount(); ++c) {
        const bool nullA = data.isNull(a, c);
        if (nullA != data.isNull(b, c) || (!nullA && data.value(a, c) != data.value(b, c)))
            return false;
    }
    return true;
}

// The rows merged as a set: a row equal in every column to an earlier one goes. Only rows of one
// item, company and year can be equal; they are found by sorting a hash of that key, which is far
// cheaper than a hash table of a quarter of a million keys.
dataset::DataSet withoutRepeatedRows(dataset::DataSet data)
{
    const int n = data.rowCount();
    const int codeCol = data.fieldIndex(QStringLiteral("fd_code"));
    const int companyCol = data.fieldIndex(QStringLiteral("fd_comcode"));
    const int yearCol = data.fieldIndex(QStringLiteral("fd_date"));
    struct KeyHash {
        size_t hash;
        int row;
    };
    const bool textKeys = data.field(codeCol).type == dataset::FieldType::String
                          && data.field(companyCol).type == dataset::FieldType::String
                          && data.field(yearCol).type == dataset::FieldType::String;
    std::vector<KeyHash> keys(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row)
        keys[size_t(row)] = {textKeys ? qHashMulti(0, data.textView(row, codeCol), data.textView(row, companyCol),
                                                   data.textView(row, yearCol))
                                      : qHashMulti(0, data.asString(row, codeCol), data.asString(row, companyCol),
                                                   data.asString(row, yearCol)),
                             row};
    std::sort(keys.begin(), keys.end(),
              [](const KeyHash &a, const KeyHash &b) { return a.hash != b.hash ? a.hash < b.hash : a.row < b.row; });

    std::vector<bool> repeated(static_cast<size_t>(n), false);
    bool dropped = false;
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end].hash == keys[i].hash)
            ++end;
        // Within one hash, rows in their order: each is compared with the earlier ones kept.
        for (size_t j = i + 1; j < end; ++j)
            for (size_t k = i; k < j; ++k)
                if (!repeated[size_t(keys[k].row)] && sameRow(data, keys[k].row, keys[j].row)) {
                    repeated[size_t(keys[j].row)] = true;
                    dropped = true;
                    break;
                }
        i = end;
    }
    if (!dropped)
        return data;
    QList<int> keep;
    keep.reserve(n);
    for (int row = 0; row < n; ++row)
        if (!repeated[size_t(row)])
            keep << row;
    return data.selectRows(keep);
}

} // namespace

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

dataset::DataSet QueryStatementSnapshot(const QStringList &Tables, const QStringList &CompanyCodes)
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
    const QString codes = appserver::SqlDriver::textListParameter(CompanyCodes);
    QList<appserver::Database::QueryPart> parts;
    QStringList counts;
    QVariantList countParams;
    for (const QString &table : Tables) {
        const QString from = QStringLiteral(" from ") + canonicalStatementTable(table) + QStringLiteral(" where ") +
                             companies + QStringLiteral(" and fd_code is not null");
        appserver::Database::QueryPart part{QStringLiteral("select ") + snapshotColumnList() + from, {}, 0};
        if (!CompanyCodes.isEmpty())
            part.params << codes;
        parts << part;
        counts << QStringLiteral("(select count(*)") + from + u')';
        countParams << part.params;
    }
    appserver::Database &db = appserver::AppServer::database();
    // A large group is counted first, so that the data set takes its rows without growing and
    // copying on the way. Each table is counted on its own: the key index then answers alone,
    // where a count over the union reads every row.
    if (CompanyCodes.size() > 50) {
        const dataset::DataSet counted = db.query(QStringLiteral("select ") + counts.join(QStringLiteral(", ")), countParams);
        for (int i = 0; i < parts.size() && i < counted.fieldCount(); ++i)
            parts[i].expectedRows = int(counted.asInteger(0, i));
    }
    // Merged here rather than by the server's set union, which sorts every row of the group.
    return withoutRepeatedRows(db.queryUnionAll(parts));
}

int CacheSnapshot(TSnapshotKind Kind, const QStringList &Tables, const QStringList &CompanyCodes)
{
    // The earlier rows of this kind are replaced anyway: freed before the new ones are read, so the
    // two are never held together. Should the query fail, the earlier file is read again.
    snapshotCache().Release(Kind);
    dataset::DataSet data = QueryStatementSnapshot(Tables, CompanyCodes);
    const int rows = data.rowCount();
    SaveSnapshot(Kind, std::move(data));
    return rows;
}

int CacheGroupStatements(const QStringList &CompanyCodes, bool Cumulative)
{
    const int rows = CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, Cumulative), CompanyCodes);
    CacheTableStatements(CompanyCodes, Cumulative);
    return rows;
}

int CacheTableStatements(const QStringList &CompanyCodes, bool Cumulative, const QStringList &ExtraTables)
{
    snapshotCache().Release(TSnapshotKind::ByTable); // as in CacheSnapshot
    dataset::DataSet all;
    QStringList tables = SnapshotTables(TSnapshotKind::ByTable, Cumulative);
    for (const QString &extra : ExtraTables)
        if (!tables.contains(extra, Qt::CaseInsensitive))
            tables << extra;
    for (const QString &table : tables) {
        const dataset::DataSet rows = QueryStatementSnapshot({table}, CompanyCodes);
        if (all.fieldCount() == 0) {
            all.addField(SnapshotTableField, dataset::FieldType::String);
            for (const dataset::FieldDef &f : rows.fields())
                all.addField(f.name, f.type, f.size);
        }
        const QString name = canonicalStatementTable(table).toLower();
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVariantList values{name};
            for (int c = 0; c < rows.fieldCount(); ++c)
                values << rows.value(r, c);
            all.appendRow(values);
        }
    }
    const int rows = all.rowCount();
    SaveSnapshot(TSnapshotKind::ByTable, std::move(all));
    return rows;
}

std::optional<int> CacheGroupBudgets(const QStringList &CompanyCodes, bool Cumulative)
{
    if (Cumulative)
        return std::nullopt;
    return CacheSnapshot(TSnapshotKind::Budget, SnapshotTables(TSnapshotKind::Budget, false), CompanyCodes);
}

void SaveSnapshot(TSnapshotKind Kind, const dataset::DataSet &Data)
{
    Data.saveToFile(SnapshotFilePath(Kind));
    ++s_generation[int(Kind)];
}

void SaveSnapshot(TSnapshotKind Kind, dataset::DataSet &&Data)
{
    // The rows written are the rows read next: kept, not loaded again from the file.
    snapshotCache().Adopt(Kind, std::move(Data), [Kind](const dataset::DataSet &Rows) {
        Rows.saveToFile(SnapshotFilePath(Kind));
        ++s_generation[int(Kind)];
    });
}

struct TSnapshotCache::Entry {
    bool loaded = false;
    QString path;
    FileStamp stamp;
    qint64 checkedAt = 0; // when the stamp was last compared with the file
    quint64 generation = 0;
    dataset::DataSet data;
    // First row of each (fd_code, fd_comcode, fd_date[, table]); keys compared as text.
    TSnapshotIndex index;
};

struct TSnapshotCache::Impl {
    std::array<Entry, 3> entries;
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
    take(Kind, e, dataset::DataSet::loadFromFile(d->paths[k]));
    e.stamp = stamp;
    ++m_loads;
    return e;
}

TSnapshotIndex TSnapshotCache::indexOf(TSnapshotKind Kind, const dataset::DataSet &Data)
{
    const int codeCol = Data.fieldIndex(QStringLiteral("fd_code"));
    const int companyCol = Data.fieldIndex(QStringLiteral("fd_comcode"));
    const int yearCol = Data.fieldIndex(QStringLiteral("fd_date"));
    if (codeCol < 0 || companyCol < 0 || yearCol < 0)
        throw dataset::FormatError("the statement snapshot lacks fd_code, fd_comcode or fd_date");
    const int tableCol = Kind == TSnapshotKind::ByTable ? Data.fieldIndex(SnapshotTableField) : -1;
    if (Kind == TSnapshotKind::ByTable && tableCol < 0)
        throw dataset::FormatError("the snapshot by table lacks the table of its rows");
    return TSnapshotIndex(Data, codeCol, companyCol, yearCol, tableCol, Data.fieldIndex(QStringLiteral("fd_flag")));
}

void TSnapshotCache::take(TSnapshotKind Kind, Entry &E, dataset::DataSet &&Data, TSnapshotIndex &&Index)
{
    E = Entry{};
    E.index = std::move(Index);
    E.data = std::move(Data);
    E.path = d->paths[int(Kind)];
    E.checkedAt = coarseMilliseconds();
    E.generation = s_generation[int(Kind)];
    E.loaded = true;
}

void TSnapshotCache::take(TSnapshotKind Kind, Entry &E, dataset::DataSet &&Data)
{
    E = Entry{};
    TSnapshotIndex index = indexOf(Kind, Data);
    take(Kind, E, std::move(Data), std::move(index));
}

void TSnapshotCache::Adopt(TSnapshotKind Kind, dataset::DataSet &&Data,
                           const std::function<void(const dataset::DataSet &)> &Write)
{
    d->refreshPaths();
    const int k = int(Kind);
    // The rows are written while their index is made: both only read them. The write ends before
    // anything else happens, and its failure propagates with nothing kept.
    std::exception_ptr writeFailure;
    const auto write = [&] {
        try {
            if (Write)
                Write(Data);
        } catch (...) {
            writeFailure = std::current_exception();
        }
    };
    std::thread writer;
    try {
        writer = std::thread(write);
    } catch (const std::system_error &) {
        write();
    }
    std::optional<TSnapshotIndex> index;
    {
        const auto joined = qScopeGuard([&writer] {
            if (writer.joinable())
                writer.join();
        });
        try {
            index = indexOf(Kind, Data);
        } catch (const dataset::FormatError &) {
            // Not readable by item: a look-up then says so, as a load would.
        }
    }
    if (writeFailure)
        std::rethrow_exception(writeFailure);
    Entry &e = d->entries[size_t(k)];
    e = Entry{};
    if (!index)
        return;
    take(Kind, e, std::move(Data), std::move(*index));
    e.stamp = FileStamp::of(d->nativePaths[k]);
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
    const Entry &e = entry(Kind);
    const int col = e.data.fieldIndex(Column);
    if (col < 0)
        throw std::out_of_range("the statement snapshot has no column " + Column.toStdString());
    const int row = e.index.Find(e.data, ItemCode, CompanyCode, Year);
    return row < 0 ? 0 : snapshotCell(e.data, row, col);
}

double TSnapshotCache::TableValue(const QString &Table, const QString &ItemCode, const QString &CompanyCode,
                                  const QString &Year, const QString &Column)
{
    const QString table = canonicalStatementTable(Table).toLower();
    const Entry &e = entry(TSnapshotKind::ByTable);
    const int col = e.data.fieldIndex(Column);
    if (col < 0)
        throw std::out_of_range("the statement snapshot has no column " + Column.toStdString());
    const int row = e.index.Find(e.data, ItemCode, CompanyCode, Year, table);
    return row < 0 ? 0 : snapshotCell(e.data, row, col);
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
