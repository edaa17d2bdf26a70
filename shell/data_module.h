#pragma once

#include "dataset/dataset.h"

namespace appserver {
class Database;
}

#include <QString>
#include <QVariant>

// The data module: the road of every SQL statement that does not hold a server object of
// its own. Each call uses a fresh server object; nothing is kept between calls, so the
// operations work before the module's instance exists (the login relies on that).
// SQL takes "?" placeholders; the values are bound, never pasted into the text.
class Tdm {
public:
    static dataset::DataSet OpenSQL(const QString &sql, const QVariantList &params = {});
    static void ExecSQL(const QString &sql, const QVariantList &params = {});
    // One t_log row for the logged-in user: the entry, the time "yyyy-MM-dd hh:mm", the
    // user's code and name, the kind, and the user's organisation with its current name.
    static void WriteLog(const QString &info, const QString &logType);
    // The same row written through that connection (inside its transaction when it has one).
    static void WriteLog(appserver::Database &db, const QString &info, const QString &logType);
};

// The instance created after the login; its operations need none.
extern Tdm *dm;
