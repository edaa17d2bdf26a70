#include "statements/period_gaps.h"

#include "statements/statement_gaps.h"
#include "statements/statement_tables.h"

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

QString lookKey(const QString &Table, const QString &Company, const QString &Year, const QString &Column)
{
    return Table + u'\x1f' + Company + u'\x1f' + Year + u'\x1f' + Column;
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
    for (QList<SnapshotYear> &years : m_snapshotYears)
        years.clear();
    for (const QString &c : Companies)
        m_snapshotYears.insert(c, {});
    m_snapshotColumns = 0;
}

std::optional<TPeriodGaps::Look> TPeriodGaps::snapshotLook(const QString &Table, const QString &Company,
                                                           const QString &Year, const QString &Column)
{
    // Asked for every cell: no text made, no list searched but the company's years.
    if (m_snapshotYears.isEmpty())
        return std::nullopt;
    const qsizetype statement = snapshotStatements().indexOf(Table);
    const qsizetype columnAt = PeriodColumnNames().indexOf(Column);
    if (statement < 0 || columnAt < 0)
        return std::nullopt;
    const auto company = m_snapshotYears.constFind(Company);
    if (company == m_snapshotYears.cend())
        return std::nullopt;
    const quint32 bit = 1u << columnAt;
    if (!(m_snapshotColumns & bit)) {
        // The columns the grids' periods name, with this one, in one pass.
        quint32 columns = bit;
        for (const QString &t : snapshotStatements())
            for (const Plan &plan : m_plans.value(t))
                for (const QString &c : plan.Columns)
                    columns |= 1u << PeriodColumnNames().indexOf(c);
        learnFromSnapshot(columns & ~m_snapshotColumns);
    }
    for (const SnapshotYear &y : *company)
        if (y.Year == Year)
            return Look{bool(y.Masks.Figures[size_t(statement)] & bit), bool(y.Masks.Blanks[size_t(statement)] & bit),
                        MayLackStoredTotal(Table, y.Masks.Marks[size_t(statement)])};
    return Look{};
}

void TPeriodGaps::learnFromSnapshot(quint32 Columns)
{
    // A company's rows of a year mostly come together. No company is added on the way, so its list
    // stays where it is, and a year until one is added.
    QString lastCompany;
    QList<SnapshotYear> *years = nullptr;
    const bool scanned = ScanSnapshotPeriods(Columns, [&](QStringView Company, QStringView Year) -> TSnapshotPeriodMasks * {
        if (Company != lastCompany) {
            lastCompany = Company.toString();
            const auto found = m_snapshotYears.find(lastCompany);
            years = found == m_snapshotYears.end() ? nullptr : &*found;
        }
        if (!years)
            return nullptr;
        const auto held = std::find_if(years->begin(), years->end(), [&](const SnapshotYear &Y) { return Y.Year == Year; });
        return &(held != years->end() ? *held : years->emplaceBack(SnapshotYear{Year.toString(), {}})).Masks;
    }, TotalMarkOf);
    if (!scanned)
        throw dataset::FormatError("the statement snapshot lacks a field of the statements");
    m_snapshotColumns |= Columns;
}

void TPeriodGaps::read(const QString &Table, const QStringList &Companies, const QStringList &Years,
                       const QStringList &Columns)
{
    const QString &table = Table;
    const QStringList &years = Years;
    const QStringList &columns = Columns;
    appserver::Database &db = appserver::AppServer::database();
    // Per company and year, for each column: whether a row holds a figure other than 0, and whether
    // one holds none. A grouped read of the key index's rows; no list expanded inside the statement.
    // The cash balances alone make no cash-flow statement of a period.
    QString flags;
    QVariantList flagValues;
    for (const QString &column : columns) {
        flags += QStringLiteral(", max(case when %1 <> 0 and fd_code not in (?, ?) then 1 else 0 end), "
                                "max(case when %1 is null then 1 else 0 end)")
                     .arg(column);
        flagValues << CashBalanceCodes()[0] << CashBalanceCodes()[1];
    }
    // And how many of each format's totals the year has rows of: a total never stored has none.
    const QList<QStringList> totals = FormatTotalCodes(table);
    QVariantList totalCodes;
    for (const QStringList &codes : totals) {
        flags += QStringLiteral(", count(distinct case when fd_code in (%1) then fd_code end)").arg(placeholders(codes.size()));
        for (const QString &code : codes)
            totalCodes << code;
    }
    const int countsAt = 2 + 2 * int(columns.size());
    for (qsizetype first = 0; first < Companies.size(); first += kCompaniesPerStatement) {
        const QStringList some = Companies.mid(first, kCompaniesPerStatement);
        for (const QString &company : some)
            for (const QString &year : years)
                for (const QString &column : columns)
                    m_looks.insert(lookKey(table, company, year, column), Look{});
        QVariantList params = flagValues + totalCodes;
        for (const QString &company : some)
            params << boundText(company);
        for (const QString &year : years)
            params << boundText(year);
        const dataset::DataSet d = db.query(
            QStringLiteral("select fd_comcode, fd_date%1 from %2 where fd_comcode in (%3) and fd_date in (%4) "
                           "group by fd_comcode, fd_date")
                .arg(flags, table, placeholders(some.size()), placeholders(years.size())),
            params);
        QStringList lacking, lackingYears; // companies and years that may lack a total never stored
        for (int r = 0; r < d.rowCount(); ++r) {
            bool maybeUnstored = true;
            for (int f = 0; f < totals.size(); ++f)
                maybeUnstored = maybeUnstored && d.asInteger(r, countsAt + f) < totals[f].size();
            const QString company = d.asString(r, 0).trimmed(), year = d.asString(r, 1).trimmed();
            for (int c = 0; c < columns.size(); ++c)
                m_looks.insert(lookKey(table, company, year, columns[c]),
                               Look{d.asInteger(r, 2 * c + 2) > 0, d.asInteger(r, 2 * c + 3) > 0, maybeUnstored});
            if (maybeUnstored && !m_figures.contains(table + u'\x1f' + company + u'\x1f' + year)) {
                lacking << company;
                lackingYears << year;
            }
        }
        // Their items' figures, for all of them at once: what a total never stored is made of.
        if (!lacking.isEmpty())
            ReadFiguresAhead({table}, lacking, lackingYears);
        m_seen += QSet<QString>(some.cbegin(), some.cend());
    }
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
    const QString key = Table + u'\x1f' + Company + u'\x1f' + Year;
    auto found = m_rows.constFind(key);
    if (found == m_rows.cend())
        found = m_rows.insert(key, appserver::AppServer::database().query(
                                       QStringLiteral("select fd_code, fd_name, fd_flag, %1 from %2 where fd_comcode = ? and "
                                                      "fd_date = ? order by id")
                                           .arg(PeriodColumnNames().join(u','), Table),
                                       {boundText(Company), boundText(Year)}));
    return *found;
}

void TPeriodGaps::ReadFiguresAhead(const QStringList &Tables, const QStringList &Companies, const QStringList &Years)
{
    QStringList companies = Companies, years = Years;
    companies.removeDuplicates();
    years.removeDuplicates();
    if (companies.isEmpty() || years.isEmpty())
        return;
    const QStringList &columns = PeriodColumnNames();
    for (const QString &t : Tables) {
        const QString table = checkedStatementTable(t.toLower());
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
            const dataset::DataSet d = appserver::AppServer::database().query(
                QStringLiteral("select fd_comcode, fd_date, fd_code, %1 from %2 where fd_comcode in (%3) and fd_date in (%4)")
                    .arg(columns.join(u','), table, placeholders(some.size()), placeholders(years.size())),
                params);
            // The same rows tell which periods hold a figure other than 0 and which a row without
            // one, as read() would learn them: the table is not read again for those.
            QHash<QString, std::pair<quint32, quint32>> looks; // nonzero and blank columns
            QHash<QString, quint64> marks;                      // the totals it has rows of
            for (int r = 0; r < d.rowCount(); ++r) {
                const QString period = table + u'\x1f' + d.asString(r, 0).trimmed() + u'\x1f' + d.asString(r, 1).trimmed();
                const QString code = d.asString(r, 2).trimmed();
                quint32 &mask = found[period][code];
                if (const int mark = TotalMarkOf(code); mark >= 0)
                    marks[period] |= quint64(1) << mark;
                auto &[nonzero, blank] = looks[period];
                for (int c = 0; c < columns.size(); ++c) {
                    if (d.isNull(r, 3 + c)) {
                        blank |= 1u << c;
                        continue;
                    }
                    mask |= 1u << c;
                    if (d.asFloat(r, 3 + c) != 0 && !IsCashBalanceCode(code))
                        nonzero |= 1u << c;
                }
            }
            for (auto it = found.begin(); it != found.end(); ++it) {
                const auto [nonzero, blank] = looks.value(it.key());
                const bool maybeUnstored = MayLackStoredTotal(table, marks.value(it.key()));
                for (int c = 0; c < columns.size(); ++c)
                    m_looks.insert(it.key() + u'\x1f' + columns[c],
                                   Look{bool((nonzero >> c) & 1u), bool((blank >> c) & 1u), maybeUnstored});
                m_figures.insert(it.key(), std::move(it.value()));
            }
        }
    }
}

bool TPeriodGaps::ItemHasFigure(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                                const QString &Code)
{
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    const QString key = table + u'\x1f' + Company + u'\x1f' + Year;
    auto figures = m_figures.constFind(key);
    if (figures == m_figures.cend()) {
        const dataset::DataSet &d = yearRows(table, Company, Year);
        QHash<QString, quint32> masks;
        for (int r = 0; r < d.rowCount(); ++r) {
            quint32 &mask = masks[d.asString(r, 0).trimmed()];
            for (int c = 0; c < PeriodColumnNames().size(); ++c)
                if (!d.isNull(r, 3 + c))
                    mask |= 1u << c;
        }
        figures = m_figures.insert(key, masks);
    }
    return (figures->value(Code) >> PeriodColumnNames().indexOf(column)) & 1u;
}

std::optional<TStatementGap> TPeriodGaps::Find(const QString &Table, const QString &Company, const QString &Year,
                                               const QString &Column)
{
    // A period of the snapshot without a row lacking a figure has no gap but an empty statement's, or
    // that of totals never stored over items all given, which its figures there tell.
    if (const std::optional<Look> known = snapshotLook(Table, Company, Year, Column); known && !known->Blanks) {
        if (!known->Figures)
            return TStatementGap{Table, Company, Year, Column, {}, {}, {}, {}};
        if (!known->MaybeUnstored)
            return std::nullopt;
        const QString key = lookKey(Table, Company, Year, Column);
        if (const auto found = m_gaps.constFind(key); found != m_gaps.cend())
            return *found;
        return *m_gaps.insert(key, unstoredGap(Table, Company, Year, Column, true));
    }
    if (const auto known = m_gaps.constFind(lookKey(Table, Company, Year, Column)); known != m_gaps.cend())
        return *known;
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    const QString key = lookKey(table, Company, Year, column);
    if (const auto known = m_gaps.constFind(key); known != m_gaps.cend())
        return *known;
    const Look l = look(table, Company, Year, column);
    std::optional<TStatementGap> gap;
    if (!l.Figures) {
        gap = TStatementGap{table, Company, Year, column, {}, {}, {}, {}};
    } else if (!l.Blanks && l.MaybeUnstored) {
        // A total never stored over items all given is no figure either, as in a report.
        gap = unstoredGap(table, Company, Year, column, false);
    } else if (l.Blanks) {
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

std::optional<TStatementGap> TPeriodGaps::unstoredGap(const QString &Table, const QString &Company, const QString &Year,
                                                     const QString &Column, bool FromSnapshot)
{
    auto templates = m_templates.constFind(Table);
    if (templates == m_templates.cend())
        templates = m_templates.insert(Table, FormatTemplates(Table));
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
    std::optional<StatementFormat> format;
    if (const auto tags = m_tags.constFind(Company); tags != m_tags.cend())
        if (const auto tag = tags->constFind(Year.trimmed()); tag != tags->cend())
            format = *tag;
    return UnstoredTotalsGap(Table, Company, Year, Column, format, *templates, [&](const QString &Code) {
        if (FromSnapshot)
            return snapshotCache().Figure(TSnapshotKind::Actual, Code, Company, Year, Column).has_value();
        return ItemHasFigure(Table, Company, Year, Column, Code);
    });
}

TStatementGapGuard::Finder TPeriodGaps::Finder()
{
    return [this](const QString &Table, const QString &Company, const QString &Year, const QString &Column) {
        return Find(Table, Company, Year, Column);
    };
}

TStatementGapGuard::Finder BlankItemGapFinder()
{
    return [](const QString &Table, const QString &Company, const QString &Year, const QString &Column) {
        return TPeriodGaps().Find(Table, Company, Year, Column);
    };
}

} // namespace statements
