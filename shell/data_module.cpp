/*
 * Sends each statement to a CoAnalyseData object created for that call alone. Log rows take
 * another way: the short WriteLog hands the application's own database connection to the long one,
 * which reads the organisation and inserts the row there.
 */
#include "data_module.h"

#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "current_user.h"

#include <QDateTime>

Tdm *dm = nullptr;

dataset::DataSet Tdm::OpenSQL(const QString &sql, const QVariantList &params)
{
    return appserver::CoAnalyseData::Create()->OpenSQL(sql, params);
}

void Tdm::ExecSQL(const QString &sql, const QVariantList &params)
{
    appserver::CoAnalyseData::Create()->ExecSQL(sql, params);
}

void Tdm::WriteLog(const QString &info, const QString &logType)
{
    WriteLog(appserver::AppServer::database(), info, logType);
}

void Tdm::WriteLog(appserver::Database &db, const QString &info, const QString &logType)
{
    const FuserInf &user = CurUser();
    const dataset::DataSet org = db.query(QStringLiteral("select * from t_org where orgid=?"), {user.OrgId});
    // A user whose organisation has no row in t_org is still logged, with an empty organisation
    // name.
    const QString orgName = org.rowCount() > 0 ? org.asString(0, QStringLiteral("orgname")) : QString();
    db.execute(QStringLiteral("insert into t_log(loginfo, logdate, userid, username, logtype, OrgID, orgName) "
                           "values(?, ?, ?, ?, ?, ?, ?)"),
            {info, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")), user.Bianma,
             user.Name, logType, user.OrgId, orgName});
}
