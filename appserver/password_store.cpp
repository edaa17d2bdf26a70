/*
 * Turns a password into its digest text, and creates or checks the stored form of that text.
 * Hashing and verifying both take the digest text, not the raw password, and the stored value's
 * prefix picks how it is compared. Nothing is written here: re-storing a matching bare digest is
 * left to the caller.
 */
#include "password_store.h"

#include "errors.h"

#include "platform/codepage.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <sodium.h>

namespace appserver {

namespace {

void ensureSodium()
{
    // Runs once, on first use; a failure is kept, so later calls throw too. A positive result
    // means already initialised.
    static const int rc = sodium_init();
    if (rc < 0)
        throw ServerError(QStringLiteral("密码库初始化失败。"));
}

} // namespace

QString passwordDigestText(const QString &password)
{
    const QByteArray md5 = QCryptographicHash::hash(platform::toCp936(password), QCryptographicHash::Md5);
    quint32 w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = qFromLittleEndian<quint32>(md5.constData() + 4 * i);
    QString out;
    // The length varies: a word 0x0000AB12 adds "AB12", a zero word "0".
    for (const quint32 word : {w[0], w[1], w[2], w[2]})
        out += QString::number(word, 16).toUpper();
    return out;
}

QString hashPasswordText(const QString &digestText)
{
    ensureSodium();
    const QByteArray pw = digestText.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The result carries its own salt and cost limits, so changing the limits here leaves stored
    // hashes verifiable.
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw ServerError(QStringLiteral("密码加密失败：内存不足。"));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verifyPasswordText(const QString &stored, const QString &digestText)
{
    // An empty stored value matches nothing, not even an empty digest text.
    if (!isPasswordHash(stored))
        return !stored.isEmpty() && stored == digestText;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray pw = digestText.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size()))
           == 0;
}

} // namespace appserver
