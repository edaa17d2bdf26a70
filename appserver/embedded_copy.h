#pragma once

// Copies of the embedded database as the backup keeps them: made from the running server's open
// connection, and checked before a restore puts one in its place.

#include <QString>

namespace appserver {

class Database;

// Writes what the connection sees of the embedded database (the write-ahead log included, nothing
// checkpointed first) into file as a database of its own, without journal files beside it, and
// checks the copy. ServerError when the database is not embedded or the copy fails or is not
// intact.
void CopyEmbeddedDatabase(Database &db, const QString &file);

// Opens the file on its own and checks it can stand in for the program's database: intact,
// holding Morvex's schema, of a version not newer than the program's. Returns that version.
// ServerError with the reason otherwise. The file is not changed.
int CheckEmbeddedDatabase(const QString &file);

// Whether a connection has the database file open, in another program or in this one beside the
// caller's (which the caller has closed): in write-ahead mode every open connection keeps a shared
// lock on the file. False when there is no such file. ServerError when it cannot be asked.
bool EmbeddedDatabaseInUse(const QString &file);

} // namespace appserver
