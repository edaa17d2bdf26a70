/*
 * Offers the application server's work as small interface objects, made through the Create
 * functions at the end. Apart from the connection and shutdown calls, which go to AppServer
 * itself, the methods fetch the server's current database at each call and run SQL on it, so the
 * code here keeps no connection of its own. IAnalyseParams fills a company's thresholds and
 * choices from the standard tables, and IUserManage checks and stores passwords with the password
 * store's functions. Database failures are not caught here; the return codes only tell whether the
 * row was found and the password fitted.
 */
#include "interfaces.h"

#include "app_server.h"
#include "connection_string.h"
#include "database.h"
#include "errors.h"
#include "password_store.h"

namespace appserver {

namespace {

// Creating an object needs a running server, as creating a COM object needs the server process.
template <typename I>
std::unique_ptr<I> createObject()
{
    // The result is dropped on purpose: an exception from this call leaves Create before any
    // object exists.
    AppServer::database();
    return std::make_unique<I>();
}

} // namespace

dataset::DataSet ICorp::GetCorpList()
{
    return AppServer::database().query(
        QStringLiteral("select id, corpcode, corpname, parentcorpid from corp order by id"));
}

dataset::DataSet ICorp::GetVocationList()
{
    return AppServer::database().query(QStringLiteral("select id, vocationname from vocation order by id"));
}

// The statement is passed on as the caller wrote it; values belong in params, which are bound to
// the "?" placeholders in order.
dataset::DataSet ICorp::OpenSQL(const QString &sql, const QVariantList &params)
{
    return AppServer::database().query(sql, params);
}

// Several statements separated by ";" run in one transaction. The count of touched rows is not
// passed on.
void ICorp::ExecSQL(const QString &sql, const QVariantList &params)
{
    AppServer::database().execute(sql, params);
}

QString IRdms::GetConnectionString()
{
    return AppServer::connectionString();
}

void IRdms::SetConnectionString(const QString &connectionString)
{
    // The string is parsed before switchTo is entered, so an exception from parsing leaves the
    // current database in use.
    AppServer::switchTo(ConnectionSettings::parse(connectionString));
}

namespace {

// corpParameters keeps the company's id as text.
void copyIndustryThresholds(Database &db, const QString &corpId, qint64 vocation)
{
    // Delete and insert go in one call and so in one transaction: if the insert fails, the company
    // keeps its old thresholds. The values fill the placeholders across both statements: the
    // company to clear, the company to write, the industry to read. An industry without rows in
    // parameters leaves the company with none.
    db.execute(QStringLiteral(
                   "delete from corpparameters where corpid = ?;"
                   "insert into corpparameters (corpid, paramcode, valueone, valuetwo, valuethree, valuefour, "
                   "valuefive, valuesix, valueseven, valueeight, valuenine, valueten) "
                   "select ?, paramcode, valueone, valuetwo, valuethree, valuefour, valuefive, valuesix, "
                   "valueseven, valueeight, valuenine, valueten from parameters where vocationid = ? "
                   "order by paramcode"),
               {corpId, corpId, vocation});
}

} // namespace

// Replaces whatever thresholds the company has. Returns 0 when done and 1 when no company has the
// name.
int IAnalyseParams::RestoreVocationParams(const QString &companyName)
{
    Database &db = AppServer::database();
    // Names may repeat across organisations; the caller restores the company it has just added,
    // which is the newest of that name.
    const dataset::DataSet corp =
        db.query(QStringLiteral("select id, vocationid from corp where corpname = ? order by id desc"), {companyName});
    if (corp.rowCount() == 0)
        return 1;
    // Row 0 is the newest company because of the descending order: of ids 4 and 9 with the same
    // name, 9 is taken.
    copyIndustryThresholds(db, QString::number(corp.asInteger(0, 0)), corp.asInteger(0, 1));
    return 0;
}

// Only fills what is missing, unlike RestoreVocationParams: thresholds already there are kept, so
// a repeated call does not undo a user's changes. An unknown code changes nothing.
void IAnalyseParams::GiveCompanyDefaults(const QString &corpCode)
{
    Database &db = AppServer::database();
    const dataset::DataSet corp =
        db.query(QStringLiteral("select id, vocationid from corp where corpcode = ? order by id desc"), {corpCode});
    if (corp.rowCount() == 0)
        return;
    const QString corpId = QString::number(corp.asInteger(0, 0));
    // Without thresholds any rise of a figure would count as a large one, any fall as a large fall.
    if (db.query(QStringLiteral("select count(*) from corpparameters where corpid = ?"), {corpId}).asInteger(0, 0) == 0)
        copyIndustryThresholds(db, corpId, corp.asInteger(0, 1));
    // Called even when the thresholds were there, since the choices are a separate set with a
    // check of their own.
    GiveStandardChoices(corpCode);
}

// For db_shitu, the rows of db_shitu_list are copied into db_shitu under the company's code. A
// single existing row of that code stops the whole copy for that table, so a partial set is not
// topped up. A table name cannot be bound as a value, so it is put into the text from the fixed
// list.
void IAnalyseParams::GiveStandardChoices(const QString &corpCode)
{
    // The choices belong to the code: a second company of it takes those there are.
    for (const char *table : {"db_shitu", "db_zhibiao"})
        AppServer::database().execute(QStringLiteral("insert into %1 (fd_comcode, fd_zhibiao, fd_code) "
                                                     "select ?, fd_zhibiao, fd_code from %1_list "
                                                     "where not exists (select 1 from %1 where fd_comcode=?)")
                                          .arg(QLatin1String(table)),
                                      {corpCode, corpCode});
}

// Rows before firstNewRow are taken as already stored: with 10 rows and firstNewRow 7, rows 7 to 9
// are inserted, and edits to earlier rows are not written.
int IAnalyseData::ApplyData(const QString &table, const dataset::DataSet &data, int firstNewRow)
{
    return AppServer::database().insertRows(table, data, firstNewRow);
}

dataset::DataSet IAnalyseData::OpenSQL(const QString &sql, const QVariantList &params)
{
    return AppServer::database().query(sql, params);
}

void IAnalyseData::ExecSQL(const QString &sql, const QVariantList &params)
{
    AppServer::database().execute(sql, params);
}

dataset::DataSet IUserManage::GetUserList()
{
    // The quotes around the table name are needed: in PostgreSQL a bare user means the session's
    // role, not this table.
    return AppServer::database().query(QStringLiteral(
        "select name, bianma, password, id, jibie, corpid, orgid, managestatus, rolestatus, logid "
        "from \"user\" order by id"));
}

dataset::DataSet IUserManage::GetRightList()
{
    return AppServer::database().query(QStringLiteral("select id, componentname from \"right\" order by id"));
}

// Returns 1 both for an unknown name and for a wrong old password, so the caller cannot tell them
// apart. If a name repeats, the row with the lowest id is the one checked and changed.
int IUserManage::ChangePassword(const QString &userName, const QString &oldPasswordText, const QString &newPasswordText)
{
    Database &db = AppServer::database();
    const dataset::DataSet u =
        db.query(QStringLiteral("select id, password from \"user\" where name = ? order by id"), {userName});
    // The row count has to be tested first, as there is no row 0 to read a password from when the
    // name is unknown.
    if (u.rowCount() == 0 || !verifyPasswordText(u.asString(0, 1), oldPasswordText))
        return 1;
    db.execute(QStringLiteral("update \"user\" set password = ? where id = ?"),
               {hashPasswordText(newPasswordText), u.asInteger(0, 0)});
    return 0;
}

// A check can also write: see the replacement of an unhashed password below.
bool IUserManage::VerifyPassword(int userId, const QString &passwordText)
{
    Database &db = AppServer::database();
    const dataset::DataSet u = db.query(QStringLiteral("select password from \"user\" where id = ?"), {userId});
    if (u.rowCount() == 0)
        return false;
    const QString stored = u.asString(0, 0);
    if (!verifyPasswordText(stored, passwordText))
        return false;
    // A stored value that is not yet a hash is replaced once the password has matched, as the
    // plain text is at hand here. The next check then finds a hash and writes nothing.
    if (!isPasswordHash(stored))
        SetPassword(userId, passwordText);
    return true;
}

// Does not ask for the old password, unlike ChangePassword; VerifyPassword relies on this after
// its own check.
void IUserManage::SetPassword(int userId, const QString &passwordText)
{
    AppServer::database().execute(QStringLiteral("update \"user\" set password = ? where id = ?"),
                                  {hashPasswordText(passwordText), userId});
}

void IApp::ShutdownServer()
{
    AppServer::shutdown();
}

// Each call makes a new object, which the caller owns.
std::unique_ptr<ICorp> CoCorp::Create() { return createObject<ICorp>(); }
std::unique_ptr<IRdms> CoRdms::Create() { return createObject<IRdms>(); }
std::unique_ptr<IAnalyseParams> CoAnalyseParams::Create() { return createObject<IAnalyseParams>(); }
std::unique_ptr<IAnalyseData> CoAnalyseData::Create() { return createObject<IAnalyseData>(); }
std::unique_ptr<IUserManage> CoUserManage::Create() { return createObject<IUserManage>(); }
std::unique_ptr<IApp> CoApp::Create() { return createObject<IApp>(); }

} // namespace appserver
