/*
 * Keeps named text style sets in the table db_font, one row per letter A to D, told apart by
 * fd_flag. Listing and reading see the rows of userid 0 beside the user's own, while adding,
 * deleting and choosing the default work on the given user's rows alone. Each call goes to the
 * database, and nothing is cached here.
 */
#include "output/text_style_sets.h"

#include "appserver/stored_names.h"
#include "shell/data_module.h"

#include <algorithm>

namespace {

// The position is the index into FontNames and FontSizes, so a new order would mix up sets already
// stored.
const char *const SetLetters[4] = {"A", "B", "C", "D"};

int LetterIndex(const QString &Letter)
{
    for (int i = 0; i < 4; ++i)
        if (Letter == QLatin1String(SetLetters[i]))
            return i;
    return -1;
}

} // namespace

// One entry per name, with the lowest userid as its owner: a name that both user 7 and userid 0
// have counts as owner 0 and sorts among those, ahead of user 7's other sets.
QStringList StyleSetNames(int UserId)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select YsName, min(userid) as owner from db_font where userid = ? or userid = 0 group by YsName"),
        {UserId});
    struct Entry {
        qint64 Owner;
        QString Name;
    };
    QList<Entry> entries;
    for (int r = 0; r < rows.rowCount(); ++r)
        entries.append({rows.asInteger(r, 1), rows.asString(r, 0)});
    // Sorted here: DISTINCT and collation order differ between the engines.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.Owner != b.Owner ? a.Owner < b.Owner : a.Name < b.Name;
    });
    QStringList names;
    for (const Entry &e : entries)
        names << e.Name;
    return names;
}

QString DefaultStyleSetName(int UserId)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select distinct YsName from db_font where isdefault = 1 and userid = ?"), {UserId});
    return rows.rowCount() > 0 ? rows.asString(0, 0) : QString();
}

// Rows come by rising userid and later ones overwrite the same letter. For user 7, an own row for
// B replaces the one of userid 0, and letters without an own row keep the shared values.
TStyleSet ReadStyleSet(int UserId, const QString &Name)
{
    TStyleSet set;
    set.Name = Name;
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select * from db_font where ysName = ? and (userid = ? or userid = 0) order by userid"),
        {Name, UserId});
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int i = LetterIndex(rows.asString(r, QStringLiteral("fd_flag")));
        if (i < 0)
            continue;
        set.FontNames[i] = rows.asString(r, QStringLiteral("fd_name"));
        set.FontSizes[i] = rows.asString(r, QStringLiteral("fd_size"));
        // Line spacing applies once per set and is read from the C row alone.
        if (i == 2)
            set.LineSpacing = rows.asString(r, QStringLiteral("fd_hang"));
    }
    return set;
}

TAddStyleSetResult AddStyleSet(int UserId, const TStyleSet &Set)
{
    if (Set.Name.isEmpty())
        return TAddStyleSetResult::NameEmpty;
    const QString name = appserver::StorableName(Set.Name, QStringLiteral("db_font"), QStringLiteral("ysName"), QStringLiteral("样式名称"));
    // Compares the name as StorableName returned it, the form that is also inserted. Only the
    // user's own rows count, so a name used by userid 0 is not reported as existing.
    const dataset::DataSet own =
        Tdm::OpenSQL(QStringLiteral("select ysName from db_font where userid = ? and ysName = ?"), {UserId, name});
    if (own.rowCount() > 0)
        return TAddStyleSetResult::NameExists;
    for (int i = 0; i < 4; ++i) {
        const QString letter = QLatin1String(Letters[i]);
        if (i == 2)
            Tdm::ExecSQL(QStringLiteral("insert into db_font(ysName,fd_name,fd_size,fd_flag,fd_hang,userid) "
                                        "values(?,?,?,?,?,?)"),
                         {name, Set.FontNames[i].trimmed(), Set.FontSizes[i], letter, Set.LineSpacing, UserId});
        else
            Tdm::ExecSQL(QStringLiteral("insert into db_font(ysName,fd_name,fd_size,fd_flag,userid) values(?,?,?,?,?)"),
                         {name, Set.FontNames[i].trimmed(), Set.FontSizes[i], letter, UserId});
    }
    return TAddStyleSetResult::Added;
}

// True means the delete was sent, even if no row matched.
bool DeleteStyleSet(int UserId, const QString &Name)
{
    if (Name.isEmpty() || Name == SystemStyleSetName)
        return false;
    Tdm::ExecSQL(QStringLiteral("delete from db_font where ysName = ? and userid = ?"), {Name, UserId});
    return true;
}

void SetDefaultStyleSet(int UserId, const QString &Name)
{
    // Must come first: run second, it would wipe the mark just set.
    Tdm::ExecSQL(QStringLiteral("update db_font set isdefault = 0 where userid = ?"), {UserId});
    Tdm::ExecSQL(QStringLiteral("update db_font set isdefault = 1 where ysName = ? and userid = ?"), {Name, UserId});
}
