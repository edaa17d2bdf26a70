#include "connection_config.h"

#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"

namespace {
const QString kSection = QStringLiteral("Server Link");
const QString kKey = QStringLiteral("LinkString");
} // namespace

bool WriteIniFile(const QString &iniPath, const QString &connectionString)
{
    const QString encoded = QString::fromLatin1(platform::toCp936(connectionString).toBase64()).trimmed();
    return platform::IniFile(iniPath).writeString(kSection, kKey, encoded);
}

QString ReadLinkString(const QString &iniPath)
{
    const QString encoded = platform::IniFile(iniPath).readString(kSection, kKey, QString()).trimmed();
    if (encoded.isEmpty())
        return {};
    return platform::fromCp936(QByteArray::fromBase64(encoded.toLatin1()));
}

appserver::ConnectionSettings ConfiguredConnection()
{
    const QString link = ReadLinkString(platform::morvexIniPath());
    if (link.isEmpty())
        return appserver::ConnectionSettings::embeddedDefault();
    return appserver::ConnectionSettings::parse(link);
}
