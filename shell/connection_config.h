#pragma once

#include "appserver/connection_string.h"

#include <QString>

// The copy of the connection string kept in Morvex.ini [Server Link] LinkString: base64 of
// its code page 936 bytes, on one line. Bytes that are valid UTF-8 beyond plain ASCII are read
// as UTF-8 (a string written by hand in UTF-8), all others as code page 936; a text whose 936
// bytes would not read back so (characters GBK lacks, or bytes that also form UTF-8) is written
// as UTF-8.
// False, with the file as it was, when it cannot be written.
bool WriteIniFile(const QString &iniPath, const QString &connectionString);
QString ReadLinkString(const QString &iniPath);

// The database the program opens: the one named in Morvex.ini, else the embedded SQLite
// file in the home folder.
appserver::ConnectionSettings ConfiguredConnection();
