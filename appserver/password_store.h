#pragma once

#include <QString>

namespace appserver {

// Passwords reach the server as the login's digest text. They are stored as a salted
// Argon2id hash of that text; rows that still hold the bare digest text (an older database)
// are accepted by exact comparison and re-hashed on success.
// The password text form the login compares: MD5 of the text's code page 936 bytes, read as
// four little-endian words; the upper-case hex of words 0, 1, 2 and 2 again, each without
// leading zeros. Stored passwords of older databases depend on this exact form.
QString passwordDigestText(const QString &password);

QString hashPasswordText(const QString &digestText);
bool isPasswordHash(const QString &stored);
bool verifyPasswordText(const QString &stored, const QString &digestText);

} // namespace appserver
