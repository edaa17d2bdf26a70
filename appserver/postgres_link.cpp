#include "postgres_link.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <poll.h>

namespace appserver {

PGconn *PostgresConnection(const QSqlDatabase &Db)
{
    const QSqlDriver *driver = Db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // The driver names the type by its tag (pg_conn*) or by its typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

namespace {

QString clientMessage(PGconn *Conn)
{
    return QString::fromUtf8(PQerrorMessage(Conn)).simplified();
}

} // namespace

std::optional<QString> PostgresClosedWhileIdle(const QSqlDatabase &Db)
{
    PGconn *conn = PostgresConnection(Db);
    if (!conn)
        return std::nullopt;
    // An idle connection gets nothing unasked but the server's last words and the end of the stream
    // (or a rare notice): read while there is something, and the client library sees the end.
    for (int reads = 0; PQstatus(conn) == CONNECTION_OK && reads < 8; ++reads) {
        pollfd ready{PQsocket(conn), POLLIN, 0};
        if (ready.fd < 0 || ::poll(&ready, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(conn))
            break;
    }
    if (PQstatus(conn) == CONNECTION_OK)
        return std::nullopt;
    return clientMessage(conn);
}

bool PostgresConnectionBroken(const QSqlDatabase &Db)
{
    PGconn *conn = PostgresConnection(Db);
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

} // namespace appserver
