/*
 * Keeps the fixed lists of statement tables with their captions and kinds, and turns captions,
 * tags and table names from outside into checked values. Lookups by caption, tag or entry table
 * answer a miss with nullopt or a null pointer, while the checks on names bound for SQL text throw
 * StatementError. Template items are loaded through such a check, and UnscaledRows builds its code
 * set from them. The lists are built once, on first use, and stay unchanged afterwards.
 */
#include "statement_tables.h"

#include <QSet>

#include <algorithm>

#include "amount.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"

namespace statements {

// what() carries the detail in brackets after the message, while m_message and m_detail keep the
// two apart.
StatementError::StatementError(const QString &message, const QString &detail)
    : std::runtime_error((detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + u')').toStdString()),
      m_message(message), m_detail(detail)
{
}

StaleCellError::StaleCellError(const QString &item, const QString &year, const QString &period)
    : StatementError(item.trimmed() + QStringLiteral("（") + year.trimmed() + QStringLiteral("年") + period
                     + QStringLiteral("）的数据已被他人修改，已重新读取。本次没有保存任何数据，请核对后再保存。"))
{
}

// Captions must match exactly, with no trimming or case folding, unlike the tags below.
std::optional<StatementFormat> statementFormatFromCaption(const QString &caption)
{
    if (caption == u"新表格式")
        return StatementFormat::New;
    if (caption == u"旧表格式")
        return StatementFormat::Old;
    return std::nullopt;
}

QString statementFormatCaption(StatementFormat format)
{
    return format == StatementFormat::New ? QStringLiteral("新表格式") : QStringLiteral("旧表格式");
}

std::optional<StatementFormat> statementFormatOfTag(const QString &tag)
{
    // The whole tag must match once trimmed, in any case: " new " gives New, but "New1" gives
    // nullopt.
    const QString t = tag.trimmed();
    for (const char *fresh : {"New", "TR", "2007"})
        if (t.compare(QLatin1String(fresh), Qt::CaseInsensitive) == 0)
            return StatementFormat::New;
    for (const char *old : {"Old", "2005", "QLT4"})
        if (t.compare(QLatin1String(old), Qt::CaseInsensitive) == 0)
            return StatementFormat::Old;
    return std::nullopt;
}

QString templateTableName(StatementKind kind, StatementFormat format)
{
    const char *base = kind == StatementKind::BalanceSheet      ? "db_zich"
                       : kind == StatementKind::IncomeStatement ? "db_lir"
                                                                : "db_xianj";
    // The enum's numeric value becomes the end of the table name, so renumbering StatementFormat
    // would point every caller at other tables.
    return QStringLiteral("%1_list%2").arg(QLatin1String(base)).arg(int(format));
}

const QList<EntryStatement> &entryStatements()
{
    static const QList<EntryStatement> list{
        {QStringLiteral("资产负债表"), QStringLiteral("db_zich"), StatementKind::BalanceSheet},
        {QStringLiteral("利润表"), QStringLiteral("db_lir"), StatementKind::IncomeStatement},
        {QStringLiteral("现金流量表"), QStringLiteral("db_xianj"), StatementKind::CashFlow},
        {QStringLiteral("利润累计表"), QStringLiteral("db_lirc"), StatementKind::IncomeStatement},
        {QStringLiteral("现金累计表"), QStringLiteral("db_xianjc"), StatementKind::CashFlow},
        {QStringLiteral("利润预算表"), QStringLiteral("db_liry"), StatementKind::IncomeStatement},
        {QStringLiteral("资产预算表"), QStringLiteral("db_zichy"), StatementKind::BalanceSheet},
        {QStringLiteral("利润预算累计表"), QStringLiteral("db_liryc"), StatementKind::IncomeStatement},
    };
    return list;
}

// The pointer leads into the static list: it stays valid while the program runs and must not be
// deleted.
const EntryStatement *findEntryStatement(const QString &caption)
{
    for (const EntryStatement &s : entryStatements())
        if (s.caption == caption)
            return &s;
    return nullptr;
}

const EntryStatement *findEntryStatementOfTable(const QString &table)
{
    for (const EntryStatement &s : entryStatements())
        if (s.table.compare(table, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The cumulative captions here differ from those in entryStatements(), so findEntryStatement does
// not find them; go by table name to get from one list to the other.
const QList<NamedTable> &mainStatementTables()
{
    static const QList<NamedTable> list{
        {QStringLiteral("资产负债表"), QStringLiteral("db_zich")},
        {QStringLiteral("利润表"), QStringLiteral("db_lir")},
        {QStringLiteral("现金流量表"), QStringLiteral("db_xianj")},
        {QStringLiteral("利润表(累计)"), QStringLiteral("db_lirc")},
        {QStringLiteral("现金流量表(累计)"), QStringLiteral("db_xianjc")},
    };
    return list;
}

namespace {

// Returns the listed spelling, not the caller's, so what reaches the SQL text is always a name
// from the list. A miss throws, so callers need not test for an empty result.
QString findName(const QStringList &names, const QString &name)
{
    const QString n = name.trimmed();
    for (const QString &known : names)
        if (known.compare(n, Qt::CaseInsensitive) == 0)
            return known;
    throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("unknown table ") + name);
}

} // namespace

QString checkedStatementTable(const QString &name)
{
    static const QStringList names = appserver::statementTableNames();
    // Asked for every period a window's cells read: a name as the schema spells it is found by its hash.
    static const QSet<QString> exact(names.cbegin(), names.cend());
    // Only a name in another case or with blanks around it needs the slower scan.
    if (exact.contains(name))
        return name;
    return findName(names, name);
}

QString checkedTemplateTable(const QString &name)
{
    static const QStringList names = [] {
        QStringList n;
        for (const appserver::TableDef &t : appserver::templateTables())
            n << t.name;
        return n;
    }();
    return findName(names, name);
}

bool isPropertyDetailTable(const QString &table)
{
    return !detailItemListOf(table).isEmpty();
}

// The base name may carry the suffix c, y or yc, and all four forms share one item list: "
// DB_ShouRuYC " gives db_shouru_list. Any other name gives an empty string, which
// isPropertyDetailTable reads as "no".
QString detailItemListOf(const QString &table)
{
    const QString t = table.trimmed().toLower();
    for (const char *base : {"db_shouru", "db_chengben"}) {
        const QString b = QLatin1String(base);
        if (t == b || t == b + u'c' || t == b + u'y' || t == b + QStringLiteral("yc"))
            return b + QStringLiteral("_list");
    }
    return {};
}

QList<TemplateItem> LoadItemTemplate(const QString &templateTable)
{
    return LoadItemTemplate(appserver::AppServer::database(), templateTable);
}

QList<TemplateItem> LoadItemTemplate(appserver::Database &db, const QString &templateTable)
{
    // Only the flat templates have itemid and itemname.
    static const QStringList flat = [] {
        QStringList n;
        for (const appserver::TableDef &t : appserver::templateTables())
            for (const appserver::ColumnDef &c : t.columns)
                if (c.name.compare(QStringLiteral("itemid"), Qt::CaseInsensitive) == 0)
                    n << t.name;
        return n;
    }();
    // A template without an itemid column passes checkedTemplateTable but throws here, before a
    // query could name a column it lacks.
    const QString table = findName(flat, templateTable);
    // The id column keeps the line order the template was delivered in.
    const dataset::DataSet rows = db.query(QStringLiteral("select itemid, itemname from ") + table + QStringLiteral(" order by id"));
    QList<TemplateItem> items;
    items.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        items << TemplateItem{rows.asString(r, 0).trimmed(), rows.asString(r, 1).trimmed()};
    return items;
}

UnscaledRows::UnscaledRows(const QString &table) : UnscaledRows(appserver::AppServer::database(), table) {}

UnscaledRows::UnscaledRows(appserver::Database &db, const QString &table)
{
    const EntryStatement *statement = findEntryStatementOfTable(table);
    // For a table that is no entry statement the code set stays empty, and contains() then judges
    // by the item name alone.
    if (!statement)
        return;
    // Codes from both formats are gathered, so a code that is unscaled in either template counts
    // as unscaled whichever format the company uses.
    for (const StatementFormat format : {StatementFormat::New, StatementFormat::Old})
        for (const TemplateItem &item : LoadItemTemplate(db, templateTableName(statement->kind, format)))
            if (isUnscaledItemName(item.name))
                m_codes.insert(item.code);
}

bool UnscaledRows::contains(const QString &name, const QString &code) const
{
    // A blank code is ruled out first, as a template line without a code could have put a blank
    // entry into the set.
    return isUnscaledItemName(name) || (!code.trimmed().isEmpty() && m_codes.contains(code.trimmed()));
}

// The list is taken by value, so removing duplicates leaves the caller's untouched. Seven names
// with one repeated show the first five and then 等6项: the number is the total of different names,
// not the remainder.
QString NamedInQuestion(QStringList names)
{
    names.removeDuplicates();
    QString shown = names.mid(0, 5).join(u'、');
    if (names.size() > 5)
        shown += QStringLiteral("等%1项").arg(names.size());
    return shown;
}

bool MayChangeCompanyData(int creatorId, const FuserInf &user)
{
    // Either condition is enough: the user created the record, or has any ManageStatus other than
    // 0.
    return creatorId == user.Id || user.ManageStatus != 0;
}

// An underscore in a pattern stands for exactly one character and the lengths must agree: "x_1"
// matches "x01" but not "x001". Other characters are compared with case, and an empty pattern list
// matches nothing.
bool CodeInFamily(QStringView Code, const QStringList &Patterns)
{
    return std::any_of(Patterns.cbegin(), Patterns.cend(), [Code](const QString &Pattern) {
        if (Pattern.size() != Code.size())
            return false;
        for (qsizetype i = 0; i < Code.size(); ++i)
            if (Pattern[i] != u'_' && Pattern[i] != Code[i])
                return false;
        return true;
    });
}

} // namespace statements
