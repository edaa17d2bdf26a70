#include "statements/period_gaps.h"

#include "statements/held_year.h"
#include "statements/line_items.h"

#include "statements/statement_gaps.h"
#include "statements/statement_tables.h"

#include "analysis/derived_rows.h"
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/database.h"

#include <QSet>

#include <algorithm>

namespace statements {

namespace {

// A statement's list of bound values stays well under either engine's limit, and plans as cheaply
// as a few keys do.
constexpr int kCompaniesPerStatement = 200;

// At most so many companies' years are read whole rather than grouped by period.
constexpr qsizetype kYearsReadWhole = 60;

// The notes' mark of an item code with several rows in a year: the snapshot's look-up tells which
// one is read.
constexpr quint32 kSeveralRows = 1u << 31;

// A statement year's key, and a period's.
QString yearKey(const QString &Table, const QString &Company, const QString &Year)
{
    return Table + u'\x1f' + Company + u'\x1f' + Year;
}

QString lookKey(const QString &Table, const QString &Company, const QString &Year, const QString &Column)
{
    return yearKey(Table, Company, Year) + u'\x1f' + Column;
}

// A period column's place in PeriodColumnNames, -1 for none: asked for every cell read.
qsizetype columnAt(const QString &Column)
{
    static const QHash<QString, qsizetype> places = [] {
        QHash<QString, qsizetype> out;
        for (qsizetype c = 0; c < PeriodColumnNames().size(); ++c)
            out.insert(PeriodColumnNames()[c], c);
        return out;
    }();
    return places.value(Column, -1);
}

// The main statements the actual snapshot holds, in the order of MainStatementIndexOfCode.
const QStringList &snapshotStatements()
{
    static const QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    return tables;
}

QString placeholders(qsizetype Count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), Count);
    return marks.join(u',');
}

} // namespace

void TPeriodGaps::ReadAhead(const QStringList &Tables, const QStringList &Companies,
                            const QList<std::pair<QString, QString>> &Periods)
{
    Plan plan;
    plan.Companies = QSet<QString>(Companies.cbegin(), Companies.cend());
    for (const auto &[year, column] : Periods) {
        plan.Years.insert(year);
        plan.Columns.insert(CheckedPeriodColumn(column.toLower()));
    }
    if (plan.Companies.isEmpty() || plan.Years.isEmpty())
        return;
    // A table is read when a cell first asks for one of its periods: a grid whose indicators read
    // the balance sheet alone reads no other statement.
    for (const QString &t : Tables)
        m_plans[checkedStatementTable(t.toLower())] << plan;
}

void TPeriodGaps::TakeFromSnapshot(const QStringList &Companies)
{
    m_seen += QSet<QString>(Companies.cbegin(), Companies.cend());
    // Learnt again, with the new companies, when next asked for.
    m_snapshotCompanies += QSet<QString>(Companies.cbegin(), Companies.cend());
    m_notes.reset();
}

std::shared_ptr<TPeriodGaps::SnapshotNotes> &TPeriodGaps::lastNotes()
{
    static std::shared_ptr<SnapshotNotes> notes;
    return notes;
}

std::optional<TPeriodGaps::Look> TPeriodGaps::snapshotLook(const QString &Table, const QString &Company,
                                                           const QString &Year, const QString &Column, SnapshotYear **Rows)
{
    // Asked for every cell: no text made, no list searched but the company's years.
    if (m_snapshotCompanies.isEmpty())
        return std::nullopt;
    const qsizetype statement = snapshotStatements().indexOf(Table);
    const qsizetype column = columnAt(Column);
    if (statement < 0 || column < 0 || !m_snapshotCompanies.contains(Company))
        return std::nullopt;
    const quint32 bit = 1u << column;
    if (!m_notes || !(m_notes->Columns & bit)) {
        // The columns the grids' periods name, with this one, in one pass.
        quint32 columns = bit;
        for (const QString &t : snapshotStatements())
            for (const Plan &plan : m_plans.value(t))
                for (const QString &c : plan.Columns)
                    columns |= 1u << PeriodColumnNames().indexOf(c);
        learnFromSnapshot(columns);
    }
    if (Rows)
        *Rows = nullptr;
    const auto company = m_notes->Years.find(Company);
    if (company == m_notes->Years.end())
        return Look{false, false, false, true};
    for (SnapshotYear &y : *company)
        if (y.Year == Year) {
            if (Rows)
                *Rows = &y;
            signed char &maybeUnstored = y.MaybeUnstored[size_t(statement)];
            if (maybeUnstored < 0)
                maybeUnstored = MayLackStoredTotal(Table, y.Masks.Marks[size_t(statement)]) ? 1 : 0;
            return Look{bool(y.Masks.Figures[size_t(statement)] & bit), bool(y.Masks.Blanks[size_t(statement)] & bit),
                        maybeUnstored > 0, true};
        }
    return Look{false, false, false, true};
}

const TSnapshotItemRow *TPeriodGaps::snapshotItem(SnapshotYear *Rows, int Statement, int Number)
{
    // Put in order when first looked at: most years read are looked at for a few items or none.
    std::vector<TSnapshotItemRow> &items = Rows->Masks.Items[size_t(Statement)];
    if (!Rows->Ordered[size_t(Statement)]) {
        std::sort(items.begin(), items.end(), [](const TSnapshotItemRow &A, const TSnapshotItemRow &B) { return A.Code < B.Code; });
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (kept > 0 && items[kept - 1].Code == items[i].Code)
                items[kept - 1].Values = kSeveralRows;
            else
                items[kept++] = items[i];
        }
        items.resize(size_t(kept));
        Rows->Ordered[size_t(Statement)] = true;
    }
    const auto at = std::lower_bound(items.cbegin(), items.cend(), Number,
                                     [](const TSnapshotItemRow &R, int N) { return R.Code < N; });
    return at == items.cend() || at->Code != Number ? nullptr : &*at;
}

bool TPeriodGaps::snapshotHolds(SnapshotYear *Rows, const QString &Company, const QString &Year, const QString &Column,
                                const QString &Code, bool RowAlone)
{
    // What the notes cannot tell, the snapshot's look-up does.
    const auto lookUp = [&] {
        return RowAlone ? snapshotCache().HasRow(TSnapshotKind::Actual, Code, Company, Year)
                        : snapshotCache().Figure(TSnapshotKind::Actual, Code, Company, Year, Column).has_value();
    };
    const int number = ItemCodeNumberOf(Code);
    const int statement = MainStatementIndexOfCode(Code);
    if (number < 0 || statement < 0)
        return lookUp();
    if (!Rows)
        return false;
    const TSnapshotItemRow *item = snapshotItem(Rows, statement, number);
    if (!item)
        return false;
    if (RowAlone)
        return true;
    if (item->Values & kSeveralRows)
        return lookUp();
    return bool(item->Values & (1u << columnAt(Column)));
}

bool TPeriodGaps::snapshotOwnRow(SnapshotYear *Rows, const QString &Company, const QString &Year, const QString &Column,
                                 const QString &Code)
{
    const int number = ItemCodeNumberOf(Code);
    const int statement = MainStatementIndexOfCode(Code);
    if (number < 0 || statement < 0 || !Rows)
        return snapshotHolds(Rows, Company, Year, Column, Code, true);
    const TSnapshotItemRow *item = snapshotItem(Rows, statement, number);
    if (!item)
        return false;
    // Of several rows the snapshot reads its own first.
    if (item->Values & kSeveralRows)
        return true;
    const dataset::DataSet &d = snapshotCache().Data(TSnapshotKind::Actual);
    const int flag = d.fieldIndex(QStringLiteral("fd_flag"));
    return item->Row < 0 || item->Row >= d.rowCount() || flag < 0 || d.asString(item->Row, flag).trimmed() != u"A";
}

std::optional<Amount> TPeriodGaps::snapshotFigure(SnapshotYear *Rows, const QString &Company, const QString &Year,
                                                  const QString &Column, const QString &Code)
{
    const auto lookUp = [&]() -> std::optional<Amount> {
        if (const std::optional<double> v = snapshotCache().Figure(TSnapshotKind::Actual, Code, Company, Year, Column))
            return Amount::readWanYuan(*v);
        return std::nullopt;
    };
    const int number = ItemCodeNumberOf(Code);
    const int statement = MainStatementIndexOfCode(Code);
    if (number < 0 || statement < 0)
        return lookUp();
    if (!Rows)
        return std::nullopt;
    const TSnapshotItemRow *item = snapshotItem(Rows, statement, number);
    if (!item)
        return std::nullopt;
    if (item->Values & kSeveralRows)
        return lookUp();
    if (!(item->Values & (1u << columnAt(Column))))
        return std::nullopt;
    // The row the notes were made of, read where the period's column is.
    const dataset::DataSet &d = snapshotCache().Data(TSnapshotKind::Actual);
    const int field = d.fieldIndex(Column);
    if (item->Row < 0 || item->Row >= d.rowCount() || field < 0 || d.isNull(item->Row, field))
        return lookUp();
    return Amount::readWanYuan(d.asFloat(item->Row, field));
}

void TPeriodGaps::learnFromSnapshot(quint32 Columns)
{
    const quint64 serial = snapshotCache().Serial(TSnapshotKind::Actual);
    std::shared_ptr<SnapshotNotes> &last = lastNotes();
    if (last && last->Serial == serial && (last->Columns & Columns) == Columns && last->Companies.contains(m_snapshotCompanies)) {
        m_notes = last;
        return;
    }
    // Every column and company noted of the same rows so far again, so that an item's row is noted
    // once with all its columns.
    auto notes = std::make_shared<SnapshotNotes>();
    notes->Serial = serial;
    notes->Columns = Columns;
    notes->Companies = m_snapshotCompanies;
    for (const std::shared_ptr<SnapshotNotes> &earlier : {m_notes, last})
        if (earlier && earlier->Serial == serial) {
            notes->Columns |= earlier->Columns;
            notes->Companies += earlier->Companies;
        }
    // A company's rows of a year mostly come together. No company is added on the way, so its list
    // stays where it is, and a year until one is added.
    QString lastCompany;
    QList<SnapshotYear> *years = nullptr;
    const bool scanned = ScanSnapshotPeriods(notes->Columns, [&](QStringView Company, QStringView Year) -> TSnapshotPeriodMasks * {
        if (Company != lastCompany) {
            lastCompany = Company.toString();
            years = notes->Companies.contains(lastCompany) ? &notes->Years[lastCompany] : nullptr;
        }
        if (!years)
            return nullptr;
        const auto held = std::find_if(years->begin(), years->end(), [&](const SnapshotYear &Y) { return Y.Year == Year; });
        return &(held != years->end() ? *held : years->emplaceBack(SnapshotYear{Year.toString(), {}})).Masks;
    }, TotalMarkOfNumber, true);
    if (!scanned)
        throw dataset::FormatError("the statement snapshot lacks a field of the statements");
    m_notes = notes;
    last = std::move(notes);
}

void TPeriodGaps::read(const QString &Table, const QStringList &Companies, const QStringList &Years,
                       const QStringList &Columns)
{
    const QString &table = Table;
    m_seen += QSet<QString>(Companies.cbegin(), Companies.cend());
    // A few companies' years are read whole: the same rows tell which periods hold a figure, which
    // hold a row without one and which totals each year has rows of, in one statement.
    if (Companies.size() * Years.size() <= kYearsReadWhole) {
        readYears(table, Companies, Years, Columns);
        return;
    }
    const QStringList &years = Years;
    const QStringList &columns = Columns;
    appserver::Database &db = appserver::AppServer::database();
    // Per company and year, for each column: whether a row holds a figure other than 0, and whether
    // one holds none. A grouped read of the key index's rows; no list expanded inside the statement.
    // The cash balances and the supplementary figures alone make no statement of a period: each row
    // says once whether it is one of them.
    QString flags;
    static const QString bound = QString::number(kAmountBoundWanYuan, 'e', 1);
    for (const QString &column : columns)
        // A value beyond any amount (IsAmountInRange) is a cell without a number.
        flags += QStringLiteral(", max(case when %1 <> 0 and abs(%1) < %2 and beside = 0 then 1 else 0 end), "
                                "max(case when %1 is null or abs(%1) >= %2 then 1 else 0 end)")
                     .arg(column, bound);
    QVariantList flagValues;
    for (const QString &code : BesideStatementCodes())
        flagValues << code;
    for (qsizetype first = 0; first < Companies.size(); first += kCompaniesPerStatement) {
        const QStringList some = Companies.mid(first, kCompaniesPerStatement);
        for (const QString &company : some)
            for (const QString &year : years)
                for (const QString &column : columns)
                    m_looks.insert(lookKey(table, company, year, column), Look{});
        QVariantList params = flagValues;
        for (const QString &company : some)
            params << boundText(company);
        for (const QString &year : years)
            params << boundText(year);
        const dataset::DataSet d = db.queryWhole(
            QStringLiteral("select fd_comcode, fd_date%1 from (select fd_comcode, fd_date, %5, case when fd_code in (%6) "
                           "then 1 else 0 end as beside from %2 where fd_comcode in (%3) and fd_date in (%4)) t "
                           "group by fd_comcode, fd_date")
                .arg(flags, table, placeholders(some.size()), placeholders(years.size()), columns.join(u','),
                     placeholders(flagValues.size())),
            params);
        for (int r = 0; r < d.rowCount(); ++r)
            for (int c = 0; c < columns.size(); ++c)
                m_looks.insert(lookKey(table, d.asString(r, 0).trimmed(), d.asString(r, 1).trimmed(), columns[c]),
                               Look{d.asInteger(r, 2 * c + 2) > 0, d.asInteger(r, 2 * c + 3) > 0});
        // Which totals their years have rows of is read when a period of them first needs it.
        m_grouped[table] << GroupedRead{some, years, columns};
    }
}

void TPeriodGaps::readTotalsOf(const QString &Table, const QString &Company, const QString &Year, const QString &Column)
{
    QList<GroupedRead> &reads = m_grouped[Table];
    const auto read = std::find_if(reads.begin(), reads.end(), [&](const GroupedRead &R) {
        return R.Companies.contains(Company) && R.Years.contains(Year) && R.Columns.contains(Column);
    });
    if (read == reads.end()) {
        readYears(Table, {Company}, {Year}, {Column});
        return;
    }
    const GroupedRead whole = *read;
    reads.erase(read);
    readYears(Table, whole.Companies, whole.Years, whole.Columns);
}

TPeriodGaps::Look TPeriodGaps::look(const QString &Table, const QString &Company, const QString &Year,
                                    const QString &Column)
{
    // Names as the schema spells them, as the cells give them, are taken without checking them.
    if (const std::optional<Look> known = snapshotLook(Table, Company, Year, Column))
        return *known;
    if (const auto found = m_looks.constFind(lookKey(Table, Company, Year, Column)); found != m_looks.cend())
        return *found;
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    if (table != Table || column != Column)
        return look(table, Company, Year, column);
    const QString key = lookKey(table, Company, Year, column);
    auto found = m_looks.constFind(key);
    if (found == m_looks.cend()) {
        QList<Plan> &plans = m_plans[table];
        const auto plan = std::find_if(plans.begin(), plans.end(), [&](const Plan &P) {
            return P.Companies.contains(Company) && P.Years.contains(Year) && P.Columns.contains(column);
        });
        if (plan != plans.end()) {
            QStringList companies(plan->Companies.cbegin(), plan->Companies.cend());
            companies.sort();
            const QStringList columns(plan->Columns.cbegin(), plan->Columns.cend());
            // The years an earlier read learnt whole are not read again.
            QStringList years;
            for (const QString &year : std::as_const(plan->Years))
                if (year == Year || std::any_of(companies.cbegin(), companies.cend(), [&](const QString &C) {
                        return std::any_of(columns.cbegin(), columns.cend(), [&](const QString &K) {
                            return !m_looks.contains(lookKey(table, C, year, K));
                        });
                    }))
                    years << year;
            read(table, companies, years, columns);
            plans.erase(plan);
        } else {
            read(table, {Company}, {Year}, {column});
        }
        found = m_looks.constFind(key);
    }
    return *found;
}

bool TPeriodGaps::HasFigures(const QString &Table, const QString &Company, const QString &Year, const QString &Column)
{
    return look(Table, Company, Year, Column).Figures;
}

const dataset::DataSet &TPeriodGaps::yearRows(const QString &Table, const QString &Company, const QString &Year)
{
    const QString key = yearKey(Table, Company, Year);
    auto found = m_rows.constFind(key);
    if (found == m_rows.cend())
        found = m_rows.insert(key, std::make_shared<const dataset::DataSet>(appserver::AppServer::database().queryWhole(
                                       QStringLiteral("select fd_code, fd_name, fd_flag, %1 from %2 where fd_comcode = ? and "
                                                      "fd_date = ? order by id")
                                           .arg(PeriodColumnNames().join(u','), Table),
                                       {boundText(Company), boundText(Year)})));
    return **found;
}

int TPeriodGaps::YearData::rowOf(const QString &Item)
{
    if (!Indexed) {
        // The year's own row of an item before a derived one, as the snapshot reads it; by the code's
        // number, no text made of a row's code.
        const bool texts = Data->field(Code).type == dataset::FieldType::String
                           && Data->field(Flag).type == dataset::FieldType::String;
        const auto derived = [&](int Row) {
            return texts ? Data->textView(Row, Flag).trimmed() == u"A" : Data->asString(Row, Flag).trimmed() == u"A";
        };
        RowOf.reserve(Rows.size());
        for (const int r : std::as_const(Rows)) {
            const int number = ItemCodeNumberOf(texts ? Data->textView(r, Code).trimmed()
                                                      : QStringView(Data->asString(r, Code).trimmed()));
            if (number < 0)
                continue;
            const auto at = RowOf.constFind(number);
            if (at == RowOf.cend() || (derived(*at) && !derived(r)))
                RowOf.insert(number, r);
        }
        Indexed = true;
    }
    return RowOf.value(ItemCodeNumberOf(Item), -1);
}

std::optional<Amount> TPeriodGaps::YearData::figure(const QString &Item, qsizetype ColumnAt)
{
    const int field = ColumnAt < 0 ? -1 : Fields[size_t(ColumnAt)];
    const int row = field < 0 ? -1 : rowOf(Item);
    if (row < 0 || Data->isNull(row, field))
        return std::nullopt;
    return Amount::readWanYuan(Data->asFloat(row, field));
}

bool TPeriodGaps::YearData::lineWithoutNumber(const QString &Item, qsizetype ColumnAt)
{
    const int field = ColumnAt < 0 ? -1 : Fields[size_t(ColumnAt)];
    const int row = field < 0 ? -1 : rowOf(Item);
    return row >= 0 && Data->asString(row, Flag).trimmed() != u"A" && Data->isNull(row, field);
}

std::optional<Amount> TPeriodGaps::derivedFigure(const QString &Table, const QString &YearKey, const QString &Code,
                                                 qsizetype ColumnAt)
{
    if (!IsDerivedRowCodeNumber(ItemCodeNumberOf(Code)))
        return std::nullopt;
    const auto held = m_figures.constFind(YearKey);
    const auto data = m_yearData.find(YearKey);
    if (held == m_figures.cend() || data == m_yearData.end() || held->contains(Code))
        return std::nullopt;
    const QHash<QString, quint32> &figures = *held;
    YearData &year = *data;
    const quint32 bit = 1u << ColumnAt;
    return DerivedFigure(
        Table, Code, [&](const QString &Source) { return year.figure(Source, ColumnAt); },
        [&](const QString &Source) { return year.lineWithoutNumber(Source, ColumnAt); },
        [&](const QString &Source) { return figures.contains(Source) && !(figures.value(Source) & bit); });
}

void TPeriodGaps::ReadFiguresAhead(const QStringList &Tables, const QStringList &Companies, const QStringList &Years)
{
    for (const QString &t : Tables)
        readYears(checkedStatementTable(t.toLower()), Companies, Years, PeriodColumnNames());
}

void TPeriodGaps::readYears(const QString &Table, const QStringList &Companies, const QStringList &Years,
                            const QStringList &Columns)
{
    QStringList companies = Companies, years = Years;
    companies.removeDuplicates();
    years.removeDuplicates();
    if (companies.isEmpty() || years.isEmpty())
        return;
    const QStringList &columns = Columns;
    quint32 read = 0; // the columns read, as bits in PeriodColumnNames' order
    QList<int> bits;
    for (const QString &c : columns) {
        bits << int(PeriodColumnNames().indexOf(c));
        read |= 1u << bits.back();
    }
    {
        const QString &table = Table;
        for (qsizetype first = 0; first < companies.size(); first += kCompaniesPerStatement) {
            const QStringList some = companies.mid(first, kCompaniesPerStatement);
            m_seen += QSet<QString>(some.cbegin(), some.cend());
            QHash<QString, QHash<QString, quint32>> found;
            for (const QString &company : some)
                for (const QString &year : std::as_const(years))
                    found.insert(table + u'\x1f' + company + u'\x1f' + year, {});
            QVariantList params;
            for (const QString &company : some)
                params << boundText(company);
            for (const QString &year : std::as_const(years))
                params << boundText(year);
            // A few companies' years come in one answer; many, a row at a time.
            appserver::Database &db = appserver::AppServer::database();
            const QString sql = QStringLiteral("select fd_comcode, fd_date, fd_code, %1, fd_flag from %2 where fd_comcode in (%3) and "
                                               "fd_date in (%4)")
                                    .arg(columns.join(u','), table, placeholders(some.size()), placeholders(years.size()));
            const auto data = std::make_shared<const dataset::DataSet>(
                some.size() * years.size() <= kYearsReadWhole ? db.queryWhole(sql, params) : db.query(sql, params));
            const dataset::DataSet &d = *data;
            // Where the figures of each column are: the values of an item are read when a period needs them.
            std::array<int, 19> fields;
            fields.fill(-1);
            for (int c = 0; c < columns.size(); ++c)
                fields[size_t(bits[c])] = 3 + c;
            QHash<QString, QList<int>> rowsOf; // by year: its rows' places
            // The same rows tell which periods hold a figure other than 0 and which a row without
            // one, as read() would learn them: the table is not read again for those.
            QHash<QString, std::pair<quint32, quint32>> looks; // nonzero and blank columns
            QHash<QString, quint64> marks;                      // the totals it has rows of
            // A year's rows mostly come together: its entries are found again only when it changes.
            QString lastCompany, lastYear;
            QHash<QString, quint32> *codes = nullptr;
            std::pair<quint32, quint32> *look = nullptr;
            quint64 *mark = nullptr;
            QList<int> *places = nullptr;
            // Asked of every row: a row's texts are read in place where the engine gave texts.
            const bool texts = d.field(0).type == dataset::FieldType::String && d.field(1).type == dataset::FieldType::String
                               && d.field(2).type == dataset::FieldType::String;
            QString scratch[3];
            const auto text = [&](int Row, int Column) -> QStringView {
                if (texts)
                    return d.textView(Row, Column).trimmed();
                scratch[Column] = d.asString(Row, Column).trimmed();
                return scratch[Column];
            };
            for (int r = 0; r < d.rowCount(); ++r) {
                const QStringView company = text(r, 0), year = text(r, 1);
                if (!codes || company != lastCompany || year != lastYear) {
                    lastCompany = company.toString();
                    lastYear = year.toString();
                    const QString period = table + u'\x1f' + lastCompany + u'\x1f' + lastYear;
                    codes = &found[period];
                    look = &looks[period];
                    mark = &marks[period];
                    places = &rowsOf[period];
                }
                *places << r;
                const QStringView code = text(r, 2);
                quint32 &mask = (*codes)[code.toString()];
                const int number = ItemCodeNumberOf(code);
                if (const int m = TotalMarkOfNumber(number); m >= 0)
                    *mark |= quint64(1) << m;
                const bool counts = !IsBesideStatementCodeNumber(number);
                for (int c = 0; c < columns.size(); ++c) {
                    // A value beyond any amount is read as a cell without a number, as the reports read it.
                    if (d.isNull(r, 3 + c) || !IsAmountInRange(d.asFloat(r, 3 + c))) {
                        look->second |= 1u << bits[c];
                        continue;
                    }
                    mask |= 1u << bits[c];
                    if (counts && d.asFloat(r, 3 + c) != 0)
                        look->first |= 1u << bits[c];
                }
            }
            for (auto it = found.begin(); it != found.end(); ++it) {
                const auto [nonzero, blank] = looks.value(it.key());
                const bool maybeUnstored = MayLackStoredTotal(table, marks.value(it.key()));
                for (int c = 0; c < columns.size(); ++c)
                    m_looks.insert(it.key() + u'\x1f' + columns[c],
                                   Look{bool((nonzero >> bits[c]) & 1u), bool((blank >> bits[c]) & 1u), maybeUnstored, true});
                m_figuresRead.insert(it.key(), read);
                m_figures.insert(it.key(), std::move(it.value()));
                m_yearData.insert(it.key(), YearData{data, rowsOf.value(it.key()), fields, 2, 3 + int(columns.size())});
            }
        }
    }
}

bool TPeriodGaps::ItemHasFigure(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                                const QString &Code)
{
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    const QString key = yearKey(table, Company, Year);
    const quint32 bit = 1u << columnAt(column);
    auto figures = m_figures.constFind(key);
    if (figures == m_figures.cend() || !(m_figuresRead.value(key) & bit)) {
        const dataset::DataSet &d = yearRows(table, Company, Year);
        QHash<QString, quint32> masks;
        YearData data{m_rows.value(key), {}, {}, 0, 2};
        for (int c = 0; c < PeriodColumnNames().size(); ++c)
            data.Fields[size_t(c)] = 3 + c;
        data.Rows.reserve(d.rowCount());
        for (int r = 0; r < d.rowCount(); ++r) {
            data.Rows << r;
            quint32 &mask = masks[d.asString(r, 0).trimmed()];
            for (int c = 0; c < PeriodColumnNames().size(); ++c)
                if (!d.isNull(r, 3 + c) && IsAmountInRange(d.asFloat(r, 3 + c)))
                    mask |= 1u << c;
        }
        m_figuresRead.insert(key, ~0u);
        m_yearData.insert(key, std::move(data));
        figures = m_figures.insert(key, masks);
    }
    // A row a report's pre-processing would derive where the year has none is read as the snapshot
    // carries it.
    return ((figures->value(Code) >> columnAt(column)) & 1u) || derivedFigure(table, key, Code, columnAt(column));
}

std::optional<TStatementGap> TPeriodGaps::Find(const QString &Table, const QString &Company, const QString &Year,
                                               const QString &Column)
{
    // A period of the snapshot without a row lacking a figure has no gap but an empty statement's, or
    // that of totals never stored over items all given, which its figures there tell.
    SnapshotYear *rows = nullptr;
    if (const std::optional<Look> known = snapshotLook(Table, Company, Year, Column, &rows); known && !known->Blanks) {
        if (!known->Figures)
            return TStatementGap{Table, Company, Year, Column, {}, {}, {}, {}};
        const QString key = lookKey(Table, Company, Year, Column);
        if (const auto found = m_notes->Gaps.constFind(key); found != m_notes->Gaps.cend())
            return *found;
        std::optional<TStatementGap> gap = storedRowsGap(Table, Company, Year, Column, rows, known->MaybeUnstored);
        withUnentered(gap, Table, Company, Year, Column, m_formats.value(yearKey(Table, Company, Year)),
                      [&](const QString &Code) { return snapshotHolds(rows, Company, Year, Column, Code); });
        return *m_notes->Gaps.insert(key, gap);
    }
    if (const auto known = m_gaps.constFind(lookKey(Table, Company, Year, Column)); known != m_gaps.cend())
        return *known;
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    const QString key = lookKey(table, Company, Year, column);
    if (const auto known = m_gaps.constFind(key); known != m_gaps.cend())
        return *known;
    Look l = look(table, Company, Year, column);
    if (l.Figures && !l.Blanks && !l.TotalsKnown) {
        readTotalsOf(table, Company, Year, column);
        l = look(table, Company, Year, column);
    }
    std::optional<TStatementGap> gap;
    if (!l.Figures) {
        gap = TStatementGap{table, Company, Year, column, {}, {}, {}, {}};
    } else if (!l.Blanks) {
        // A total never stored over items all given is no figure either, as in a report, nor an item
        // without a row under stored totals the other items do not make up.
        gap = storedRowsGap(table, Company, Year, column, nullptr, l.MaybeUnstored);
        // The year's rows are read now: the supplementary figures are looked up in them.
        const QHash<QString, quint32> &figures = *m_figures.constFind(yearKey(table, Company, Year));
        const quint32 bit = 1u << columnAt(column);
        withUnentered(gap, table, Company, Year, column, m_formats.value(yearKey(table, Company, Year)),
                      [&](const QString &Code) { return bool(figures.value(Code) & bit); });
    } else {
        // The items whose own line holds no number are no figure of a window's cell either.
        gap = FindStatementGap(table, Company, Year, column, true);
        if (gap) {
            gap->BlankCodes = gap->SentenceBlankCodes;
            for (const QString &name : std::as_const(gap->SentenceBlanks))
                if (!gap->Unfilled.contains(name))
                    gap->Unfilled << name;
            gap->SentenceBlanks.clear();
            gap->SentenceBlankCodes.clear();
        }
    }
    m_gaps.insert(key, gap);
    return gap;
}

void TPeriodGaps::withUnentered(std::optional<TStatementGap> &Gap, const QString &Table, const QString &Company,
                                const QString &Year, const QString &Column, StatementFormat Format,
                                const std::function<bool(const QString &)> &Figure)
{
    TStatementGap gap = Gap ? *Gap : TStatementGap{Table, Company, Year, Column, {}, {}, {}, {}};
    AddUnenteredFigures(gap, Figure);
    AddReconciliation(gap, Format, Figure);
    if (!gap.Empty())
        Gap = gap;
}

std::optional<TStatementGap> TPeriodGaps::storedRowsGap(const QString &Table, const QString &Company, const QString &Year,
                                                       const QString &Column, SnapshotYear *SnapshotRows,
                                                       bool MaybeUnstored)
{
    const bool FromSnapshot = SnapshotRows != nullptr;
    auto templates = m_templates.constFind(Table);
    if (templates == m_templates.cend()) {
        templates = m_templates.insert(Table, FormatTemplates(Table));
        m_telling.insert(Table, FormatTellingCodes(*templates));
    }
    // The year's rows as the database holds them, read at once for the companies read ahead.
    const QString thisYear = yearKey(Table, Company, Year);
    const qsizetype column = columnAt(Column);
    const quint32 bit = 1u << column;
    const QHash<QString, quint32> *figures = nullptr;
    YearData *year = nullptr;
    if (!FromSnapshot) {
        ItemHasFigure(Table, Company, Year, Column, QString()); // the year's rows, when not read ahead
        figures = &*m_figures.constFind(thisYear);
        year = &*m_yearData.find(thisYear);
    }
    // The snapshot carries the rows a report's pre-processing would derive where the year has none;
    // the database's rows are read with them here.
    const auto derived = [&](const QString &Code) { return derivedFigure(Table, thisYear, Code, column); };
    const auto hasRow = [&](const QString &Code) {
        return FromSnapshot ? snapshotHolds(SnapshotRows, Company, Year, Column, Code, true)
                            : figures->contains(Code) || derived(Code).has_value();
    };
    auto format = m_formats.constFind(thisYear);
    if (format == m_formats.cend()) {
        m_seen.insert(Company);
        if (!m_tagged.contains(Company)) {
            // The formats the companies' years are tagged with, for all those met so far at once.
            QStringList untagged;
            for (const QString &c : std::as_const(m_seen))
                if (!m_tagged.contains(c))
                    untagged << c;
            untagged.sort();
            m_tags.insert(TaggedFormatsOf(untagged));
            m_tagged += QSet<QString>(untagged.cbegin(), untagged.cend());
        }
        std::optional<StatementFormat> tagged;
        if (const auto tags = m_tags.constFind(Company); tags != m_tags.cend())
            if (const auto tag = tags->constFind(Year.trimmed()); tag != tags->cend())
                tagged = *tag;
        format = m_formats.insert(thisYear, tagged ? *tagged : WrittenFormatOf(m_telling[Table], hasRow));
    }
    QStringList unstored;
    if (MaybeUnstored)
        unstored = UnstoredTotalCodes(Table, *format, [&](const QString &Code) {
            return FromSnapshot ? snapshotHolds(SnapshotRows, Company, Year, Column, Code)
                                : bool(figures->value(Code) & bit) || derived(Code).has_value();
        });
    const EntryStatement *entry = findEntryStatementOfTable(Table);
    const StatementKind kind = entry ? entry->kind : StatementKind::BalanceSheet;
    // A row the year holds of its own, not one derived (stored by pre-processing, or added by the
    // snapshot or here).
    const auto ownRow = [&](const QString &Code) {
        if (FromSnapshot)
            return snapshotOwnRow(SnapshotRows, Company, Year, Column, Code);
        const int row = year->rowOf(Code);
        return row >= 0 && year->Data->asString(row, year->Flag).trimmed() != u"A";
    };
    TPeriodCells cells;
    cells.Cell = [&](const QString &Code) -> TItemCell {
        TItemCell cell;
        if (FromSnapshot) {
            cell = TItemCell{snapshotHolds(SnapshotRows, Company, Year, Column, Code, true),
                             snapshotFigure(SnapshotRows, Company, Year, Column, Code)};
        } else if (year->rowOf(Code) >= 0) {
            cell = TItemCell{true, year->figure(Code, column)};
        } else {
            const std::optional<Amount> made = derived(Code);
            cell = TItemCell{made.has_value(), made};
        }
        if (cell.Row && IsDerivedRowCodeNumber(ItemCodeNumberOf(Code)) && !ownRow(Code)
            && DerivedOverRowless(kind, *format, Code, ownRow))
            return {};
        // An auxiliary row without a figure is a placeholder an import left, no row of the item.
        if (cell.Row && !cell.Figure && !ownRow(Code))
            return {};
        return cell;
    };
    cells.OwnLines = [&] { return ownLines(Table, kind, *format, Company, Year, column); };
    // Read only for a year whose own lines a total not made up by its items asks about: few.
    cells.Printed = [&] { return printed(Table, Company, Year); };
    cells.Reported = [&](const QString &Code) { return reported(Table, Company).contains(Code); };
    cells.Members = false; // no line without a number here to judge
    const QStringList absent = AbsentItemCodes(Table, *format, cells);
    return UnstoredGap(Table, Company, Year, Column, *format, *templates, unstored, absent);
}

QStringList TPeriodGaps::unreadCompanies(const QSet<QString> &Read, const QString &Company) const
{
    // Every company met so far whose rows are not read yet, with Company: many periods of a window
    // need them at once, and one statement answers for 200 companies.
    QSet<QString> all = m_seen + m_snapshotCompanies;
    all.insert(Company);
    QStringList out;
    for (const QString &c : std::as_const(all))
        if (!Read.contains(c))
            out << c;
    out.sort();
    return out;
}

QList<TOwnLine> TPeriodGaps::ownLines(const QString &Table, StatementKind Kind, StatementFormat Format,
                                      const QString &Company, const QString &Year, qsizetype Column)
{
    QSet<QString> &read = m_uncodedRead[Table];
    if (!read.contains(Company)) {
        const QStringList companies = unreadCompanies(read, Company);
        appserver::Database &db = appserver::AppServer::database();
        for (qsizetype first = 0; first < companies.size(); first += kCompaniesPerStatement) {
            const QStringList some = companies.mid(first, kCompaniesPerStatement);
            QVariantList params;
            for (const QString &c : some)
                params << boundText(c);
            // The rows without a code: few, and only for the companies a total of asked them.
            const dataset::DataSet rows = db.queryWhole(
                QStringLiteral("select fd_comcode, fd_date, fd_name, id, %1 from %2 where fd_comcode in (%3) and "
                               "trim(coalesce(fd_code, '')) = '' and coalesce(fd_flag, '') <> 'A' order by id")
                    .arg(PeriodColumnNames().join(u','), Table, placeholders(some.size())),
                params);
            for (int r = 0; r < rows.rowCount(); ++r) {
                UncodedRow row;
                row.name = StoredLineName(rows.asString(r, 2)).trimmed();
                row.id = rows.asInteger(r, 3);
                for (int c = 0; c < 19; ++c)
                    if (!rows.isNull(r, 4 + c))
                        row.cells[size_t(c)] = rows.asFloat(r, 4 + c);
                m_uncoded[yearKey(Table, rows.asString(r, 0).trimmed(), rows.asString(r, 1).trimmed())] << row;
            }
            read += QSet<QString>(some.cbegin(), some.cend());
        }
    }
    const auto rows = m_uncoded.constFind(yearKey(Table, Company, Year));
    if (rows == m_uncoded.cend() || Column < 0)
        return {};
    // Each name judged once for the format, with the template read once.
    QHash<QString, bool> &noItem = m_noItem[int(Kind) * 2 + (Format == StatementFormat::New ? 0 : 1)];
    UncodedRows unjudged;
    for (const UncodedRow &row : *rows)
        if (!noItem.contains(row.name)) {
            noItem.insert(row.name, false);
            unjudged << UncodedRow{row.name, {}};
        }
    // The template as the finder read it for the formats.
    if (!unjudged.isEmpty())
        for (const UncodedRow &line :
             LinesNoItemTakes(FormatLineItems(Table).value(Format == StatementFormat::New ? 0 : 1), unjudged))
            noItem.insert(line.name, true);
    UncodedRows lines;
    for (const UncodedRow &row : *rows)
        if (noItem.value(row.name))
            lines << row;
    return OwnLinesIn(lines, PeriodColumnNames().value(Column));
}

PrintedCodes TPeriodGaps::printed(const QString &Table, const QString &Company, const QString &Year)
{
    const QString year = Year.trimmed();
    const QString key = yearKey(Table, Company, year);
    if (const auto found = m_printed.constFind(key); found != m_printed.cend())
        return *found;
    // With this year, those of the companies' years whose lines without a code were read: a company
    // that keeps such lines in one year mostly keeps them in the others its windows read.
    QSet<QString> companies{Company}, years{year};
    const QString prefix = Table + u'\x1f';
    for (auto it = m_uncoded.cbegin(); it != m_uncoded.cend(); ++it)
        if (it.key().startsWith(prefix) && !m_printed.contains(it.key())) {
            const QStringList parts = it.key().split(u'\x1f');
            companies.insert(parts.value(1));
            years.insert(parts.value(2));
        }
    QStringList companyList(companies.cbegin(), companies.cend()), yearList(years.cbegin(), years.cend());
    companyList.sort();
    yearList.sort();
    QVariantList yearValues;
    for (const QString &y : std::as_const(yearList))
        yearValues << boundText(y);
    appserver::Database &db = appserver::AppServer::database();
    QHash<QString, PrintedCodes> read;
    for (qsizetype first = 0; first < companyList.size(); first += kCompaniesPerStatement) {
        const QStringList some = companyList.mid(first, kCompaniesPerStatement);
        QVariantList params;
        for (const QString &c : some)
            params << boundText(c);
        params += yearValues;
        // As ReadPrintedCodes reads a year's: its own coded rows, put in printed order below.
        const dataset::DataSet rows = db.queryWhole(
            QStringLiteral("select fd_comcode, fd_date, id, fd_code from %1 where fd_comcode in (%2) and fd_date in (%3) "
                           "and fd_code>'' and coalesce(fd_flag,'')<>'A'")
                .arg(Table, placeholders(some.size()), placeholders(yearList.size())),
            params);
        // A year's rows mostly come together: its list is found again only when it changes.
        QString lastCompany, lastYear;
        PrintedCodes *codes = nullptr;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString code = rows.asString(r, 3).trimmed();
            if (code.isEmpty())
                continue;
            const QString company = rows.asString(r, 0), year = rows.asString(r, 1);
            if (!codes || company != lastCompany || year != lastYear) {
                lastCompany = company;
                lastYear = year;
                codes = &read[yearKey(Table, company, year)];
            }
            codes->append({rows.asInteger(r, 2), code});
        }
    }
    for (PrintedCodes &codes : read)
        std::sort(codes.begin(), codes.end(), [](const auto &A, const auto &B) { return A.first < B.first; });
    for (const QString &c : std::as_const(companyList))
        for (const QString &y : std::as_const(yearList)) {
            const QString k = yearKey(Table, c, y);
            if (!m_printed.contains(k))
                m_printed.insert(k, read.value(k));
        }
    return m_printed.value(key);
}

const QSet<QString> &TPeriodGaps::reported(const QString &Table, const QString &Company)
{
    QHash<QString, QSet<QString>> &byCompany = m_reported[Table];
    if (!byCompany.contains(Company)) {
        QSet<QString> read(byCompany.keyBegin(), byCompany.keyEnd());
        const QStringList companies = unreadCompanies(read, Company);
        for (qsizetype first = 0; first < companies.size(); first += kCompaniesPerStatement)
            byCompany.insert(ReportedItemCodes(Table, companies.mid(first, kCompaniesPerStatement)));
    }
    return *byCompany.constFind(Company);
}

std::function<bool(const QString &)> TPeriodGaps::PeriodReads(const QString &Table, const QString &Company,
                                                               const QString &Year, const QString &Column)
{
    // Made once for the period: a table's guards are mostly a cell's each.
    const QString key = lookKey(Table, Company, Year, Column);
    if (const auto made = m_periodReads.constFind(key); made != m_periodReads.cend())
        return *made;
    return *m_periodReads.insert(key, periodReads(Table, Company, Year, Column));
}

std::function<bool(const QString &)> TPeriodGaps::periodReads(const QString &Table, const QString &Company,
                                                              const QString &Year, const QString &Column)
{
    // Without a figure there, only a total never stored, an item the stored totals say is no 0, or a
    // figure never entered is a gap.
    const auto noGapWithout = [](const QString &Code) {
        return !InTotalRules(ItemCodeNumberOf(Code)) && !IsBesideStatementCode(Code);
    };
    SnapshotYear *rows = nullptr;
    if (const std::optional<Look> known = snapshotLook(Table, Company, Year, Column, &rows)) {
        const int statement = int(snapshotStatements().indexOf(Table));
        if (!known->Figures || known->Blanks || !rows)
            return {};
        // The notes of the period's statement in code order, kept with the notes they belong to: a
        // pass that learns other columns afresh makes notes of its own.
        snapshotItem(rows, statement, -1);
        const std::shared_ptr<const std::vector<TSnapshotItemRow>> items(m_notes, &rows->Masks.Items[size_t(statement)]);
        const quint32 bit = 1u << columnAt(Column);
        // The year's rows tell it, whatever the column: found once for the notes.
        std::optional<QList<int>> &overRowless = rows->DerivedOverRowless[size_t(statement)];
        if (!overRowless)
            overRowless = derivedOverRowless(
                statement, [&](const QString &Code) { return snapshotHolds(rows, Company, Year, Column, Code, true); },
                [&](const QString &Code) { return snapshotOwnRow(rows, Company, Year, Column, Code); });
        const QList<int> derived = *overRowless;
        return [items, bit, statement, derived, noGapWithout](const QString &Code) {
            const int number = ItemCodeNumberOf(Code);
            // A code of another statement is read as its own statement's period is.
            if (number < 0 || MainStatementIndexOfCode(Code) != statement || derived.contains(number))
                return false;
            const auto at = std::lower_bound(items->cbegin(), items->cend(), number,
                                             [](const TSnapshotItemRow &R, int N) { return R.Code < N; });
            if (at == items->cend() || at->Code != number)
                return noGapWithout(Code);
            if (at->Values & kSeveralRows)
                return false;
            return bool(at->Values & bit) || noGapWithout(Code);
        };
    }
    // The year's rows read from the database already, else the period's gap is found as ever.
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    const QString thisYear = yearKey(table, Company, Year);
    const quint32 bit = 1u << columnAt(column);
    const auto figures = m_figures.constFind(thisYear);
    if (figures == m_figures.cend() || !(m_figuresRead.value(thisYear) & bit))
        return {};
    const Look l = look(table, Company, Year, column);
    if (!l.Figures || l.Blanks)
        return {};
    const auto data = m_yearData.find(thisYear);
    if (data == m_yearData.end())
        return {};
    YearData &year = *data;
    const int statement = table == u"db_zich" ? 0 : table == u"db_lir" || table == u"db_lirc" ? 1 : 2;
    // The year's rows tell it, whatever the column: found once for the year.
    auto overRowless = m_derivedOverRowless.constFind(thisYear);
    if (overRowless == m_derivedOverRowless.cend())
        overRowless = m_derivedOverRowless.insert(
            thisYear, derivedOverRowless(
                          statement, [&](const QString &Code) { return year.rowOf(Code) >= 0; },
                          [&](const QString &Code) {
                              const int row = year.rowOf(Code);
                              return row >= 0 && year.Data->asString(row, year.Flag).trimmed() != u"A";
                          }));
    const QList<int> derived = *overRowless;
    return [figures = *figures, bit, derived, noGapWithout](const QString &Code) {
        return !derived.contains(ItemCodeNumberOf(Code)) && (bool(figures.value(Code) & bit) || noGapWithout(Code));
    };
}

QList<int> TPeriodGaps::derivedOverRowless(int Statement, const std::function<bool(const QString &)> &HasRow,
                                           const std::function<bool(const QString &)> &OwnRow)
{
    QList<int> out;
    for (const TDerivedRowRule &rule : DerivedRowRules())
        if (rule.Statement == Statement && HasRow(rule.Code) && !OwnRow(rule.Code)
            && std::any_of(rule.Sources.cbegin(), rule.Sources.cend(), [&](const auto &S) { return !OwnRow(S.first); }))
            out << ItemCodeNumberOf(rule.Code);
    return out;
}

TStatementGapGuard::Finder TPeriodGaps::Finder()
{
    return TQuickGapFinder{
        [this](const QString &Table, const QString &Company, const QString &Year, const QString &Column) {
            return Find(Table, Company, Year, Column);
        },
        [this](const QString &Table, const QString &Company, const QString &Year, const QString &Column) {
            return PeriodReads(Table, Company, Year, Column);
        }};
}

TStatementGapGuard::Finder BlankItemGapFinder()
{
    return [](const QString &Table, const QString &Company, const QString &Year, const QString &Column) {
        return TPeriodGaps().Find(Table, Company, Year, Column);
    };
}

} // namespace statements
