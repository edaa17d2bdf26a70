#include "connection_config.h"

#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Server Link");
const QString kKey = QStringLiteral("LinkString");

// Bytes read as UTF-8 when they are valid UTF-8 beyond plain ASCII, else as code page 936.
QString decodeLinkBytes(const QByteArray &bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return platform::fromCp936(bytes);
}

} // namespace

bool WriteIniFile(const QString &iniPath, const QString &connectionString)
{
    QByteArray bytes = platform::toCp936(connectionString);
    // A text GBK cannot hold, or whose GBK bytes happen to be valid UTF-8, goes as UTF-8, which
    // reads back whole.
    if (decodeLinkBytes(bytes) != connectionString)
        bytes = connectionString.toUtf8();
    const QString encoded = QString::fromLatin1(bytes.toBase64()).trimmed();
    return platform::IniFile(iniPath).writeString(kSection, kKey, encoded);
}

QString ReadLinkString(const QString &iniPath)
{
    const QString encoded = platform::IniFile(iniPath).readString(kSection, kKey, QString()).trimmed();
    if (encoded.isEmpty())
        return {};
    return decodeLinkBytes(QByteArray::fromBase64(encoded.toLatin1()));
}

appserver::ConnectionSettings ConfiguredConnection()
{
    const QString link = ReadLinkString(platform::morvexIniPath());
    if (link.isEmpty())
        return appserver::ConnectionSettings::embeddedDefault();
    return appserver::ConnectionSettings::parse(link);
}
