/*
 * Holds the login's rules and database reads apart from the dialog. The lookup functions work on
 * the user list handed to them and touch no database, so FindLoginUser and CurrentUserFromRow must
 * get the same list for a row number to stay valid. ReadContentRights, ReadAnnouncement and
 * EnsureCorpTable need a running server; the last two first create their table if the database
 * lacks it.
 */
#include "login_logic.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/schema_def.h"
#include "appserver/sql_driver.h"
#include "shell/data_module.h"

namespace {

const QString kName = QStringLiteral("Name");
const QString kCode = QStringLiteral("bianma");

int firstRow(const dataset::DataSet &users, const QString &field, const QString &value)
{
    // Gives the row index, or a negative number when nothing matches, which is what the callers
    // test for.
    return users.find({field}, {value});
}

// A table the login may have to create, from the schema's own declaration.
void createTableIfMissing(const QString &name)
{
    appserver::Database &db = appserver::AppServer::database();
    if (db.tableExists(name))
        return;
    for (const appserver::TableDef &def : appserver::schemaTables()) {
        if (def.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The table and its first rows are committed together, so a failing statement leaves
        // before the commit.
        appserver::Transaction tx(db);
        for (const QString &statement : db.driver().createTable(def))
            db.execute(statement);
        // Gives each existing company a row of type 'New'. This happens only on creation, since an
        // existing table returns above.
        if (name.compare(QLatin1String("CorpTable"), Qt::CaseInsensitive) == 0)
            db.execute(QStringLiteral("insert into CorpTable (CorpID, TableType) select id, 'New' from corp"));
        tx.commit();
        return;
    }
    throw appserver::ServerError(QStringLiteral("未知的表：%1").arg(name));
}

} // namespace

LoginMatch FindLoginUser(const dataset::DataSet &users, const QString &typedName, const QString &typedCode)
{
    const QString name = typedName.trimmed();
    const QString code = typedCode.trimmed();
    if (name.isEmpty())
        return {LoginLookup::EmptyName};
    if (code.isEmpty())
        return {LoginLookup::EmptyCode};

    const int byCode = firstRow(users, kCode, code);
    // Compares the name as typed, not trimmed. If code 07 belongs to Li, "Li" gives Found, while
    // "Li " passes the trimmed checks below and ends as Silent.
    if (byCode >= 0 && users.asString(byCode, kName) == typedName)
        return {LoginLookup::Found, byCode};
    if (firstRow(users, kName, name) < 0)
        return {LoginLookup::UnknownName};
    if (byCode < 0 || users.asString(byCode, kName) != name)
        return {LoginLookup::UnknownCode};
    return {LoginLookup::Silent};
}

std::optional<QString> UserNameForCode(const dataset::DataSet &users, const QString &code)
{
    const int row = firstRow(users, kCode, code);
    if (row < 0)
        return std::nullopt;
    return users.asString(row, kName);
}

std::optional<QString> UserCodeForName(const dataset::DataSet &users, const QString &name)
{
    const int row = firstRow(users, kName, name);
    if (row < 0)
        return std::nullopt;
    return users.asString(row, kCode);
}

// The row must exist in users, as after Found. Rights are not filled here; ReadContentRights does
// that.
FuserInf CurrentUserFromRow(const dataset::DataSet &users, int row, const QString &typedName)
{
    FuserInf user;
    user.Name = typedName.trimmed();
    user.Bianma = users.asString(row, kCode);
    user.Id = int(users.asInteger(row, QStringLiteral("id")));
    user.Jibie = users.asString(row, QStringLiteral("Jibie"));
    user.CorpId = int(users.asInteger(row, QStringLiteral("CorpId")));
    user.OrgId = int(users.asInteger(row, QStringLiteral("OrgID")));
    user.ManageStatus = int(users.asInteger(row, QStringLiteral("ManageStatus")));
    user.RoleStatus = int(users.asInteger(row, QStringLiteral("RoleStatus")));
    return user;
}

void ReadContentRights(const QString &userCode, std::array<bool, 17> &rights)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select * from neirongRight where userid = ?"), {userCode});
    // A user without a row keeps the rights passed in.
    if (rows.rowCount() == 0)
        return;
    // Item1 to Item12 go to rights[1] to rights[12]; index 0 and 13 to 16 are left alone.
    for (int n = 1; n <= 12; ++n)
        rights[n] = rows.asBool(0, QStringLiteral("Item%1").arg(n));
}

QString ReadAnnouncement()
{
    // Creating the table first makes a database without it yield an empty announcement instead of
    // a failing query.
    createTableIfMissing(QStringLiteral("UserUpdate"));
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select title from UserUpdate"));
    return rows.rowCount() > 0 ? rows.asString(0, 0).trimmed() : QString();
}

void EnsureCorpTable()
{
    createTableIfMissing(QStringLiteral("CorpTable"));
}
