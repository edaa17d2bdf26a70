#pragma once

#include "dataset/dataset.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace appserver {

class Database;

// The server's interfaces. Each object is created per use by its Co* class and works on
// the running server's database. SQL takes "?" placeholders with the values bound in order;
// a text of several ";"-separated statements runs as one transaction.

class ICorp {
public:
    dataset::DataSet GetCorpList();      // id, corpcode, corpName, ParentCorpid
    dataset::DataSet GetVocationList();  // id, VocationName
    dataset::DataSet OpenSQL(const QString &sql, const QVariantList &params = {});
    void ExecSQL(const QString &sql, const QVariantList &params = {});
};

class IRdms {
public:
    QString GetConnectionString();
    // Later objects use the new database; throws and keeps the old one when it cannot be opened.
    void SetConnectionString(const QString &connectionString);
};

class IAnalyseParams {
public:
    // Fills the company's corpParameters rows from the defaults of its industry.
    int RestoreVocationParams(const QString &companyName);
    // What a company added in the program starts with, for one that came in another way (a
    // sample's tables): its industry's thresholds when it has none of its own, and the standard
    // chart and indicator choices when its code has none.
    void GiveCompanyDefaults(const QString &corpCode);
    // The standard chart and indicator choices for a company code that has none.
    void GiveStandardChoices(const QString &corpCode);
};

class IAnalyseData {
public:
    // Inserts rows [firstNewRow, end) of a packet (rows appended after it was read) into table.
    int ApplyData(const QString &table, const dataset::DataSet &data, int firstNewRow = 0);
    dataset::DataSet OpenSQL(const QString &sql, const QVariantList &params = {});
    void ExecSQL(const QString &sql, const QVariantList &params = {});
};

class IUserManage {
public:
    dataset::DataSet GetUserList();   // Name, bianma, PassWord (hash), id, Jibie, CorpId, OrgID, ManageStatus, RoleStatus, LogId
    dataset::DataSet GetRightList();  // id, ComponentName
    // 0 = changed; 1 = no such user or the old password text does not match.
    int ChangePassword(const QString &userName, const QString &oldPasswordText, const QString &newPasswordText);
    // Whether the password text is the user's (by id); a bare digest of an older database
    // that matches is re-stored in hashed form.
    bool VerifyPassword(int userId, const QString &passwordText);
    // Stores a password text for a user (hashed).
    void SetPassword(int userId, const QString &passwordText);
};

class IApp {
public:
    void ShutdownServer();
};

struct CoCorp { static std::unique_ptr<ICorp> Create(); };
struct CoRdms { static std::unique_ptr<IRdms> Create(); };
struct CoAnalyseParams { static std::unique_ptr<IAnalyseParams> Create(); };
struct CoAnalyseData { static std::unique_ptr<IAnalyseData> Create(); };
struct CoUserManage { static std::unique_ptr<IUserManage> Create(); };
struct CoApp { static std::unique_ptr<IApp> Create(); };

} // namespace appserver
