// The connection string as Morvex.ini keeps it: base64 of code page 936 bytes, or of UTF-8 bytes
// written by hand.
#include "test_home.h"

#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "shell/connection_config.h"

#include <gtest/gtest.h>

namespace {

QByteArray storedBytes(const QString &iniPath)
{
    return QByteArray::fromBase64(
        platform::IniFile(iniPath).readString(QStringLiteral("Server Link"), QStringLiteral("LinkString"), {}).toLatin1());
}

void storeBytes(const QString &iniPath, const QByteArray &bytes)
{
    ASSERT_TRUE(platform::IniFile(iniPath).writeString(QStringLiteral("Server Link"), QStringLiteral("LinkString"),
                                                       QString::fromLatin1(bytes.toBase64())));
}

} // namespace

TEST(LinkString, ReadsCodePage936AndUtf8AndWritesWhatReadsBack)
{
    ScopedTestHome home;
    const QString ini = platform::morvexIniPath();
    const QString chinese = QStringLiteral("Driver=QPSQL;Host=db;Database=财务分析;User=顾问");

    // Written by the program: code page 936, as always.
    ASSERT_TRUE(WriteIniFile(ini, chinese));
    EXPECT_EQ(storedBytes(ini), platform::toCp936(chinese));
    EXPECT_EQ(ReadLinkString(ini), chinese);

    // Written by hand in UTF-8: the database is the one named, not a garbled one.
    storeBytes(ini, chinese.toUtf8());
    EXPECT_EQ(ReadLinkString(ini), chinese);

    // Texts whose 936 bytes would read back otherwise go as UTF-8: "路" is C2 B7 in GBK, which is
    // also UTF-8 for "·"; "한" has no GBK code.
    for (const QString &text : {QStringLiteral("Driver=QPSQL;Database=路"), QStringLiteral("Driver=QSQLITE;Database=/d/한.sqlite")}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(WriteIniFile(ini, text));
        EXPECT_EQ(storedBytes(ini), text.toUtf8());
        EXPECT_EQ(ReadLinkString(ini), text);
    }
    // Plain ASCII is the same either way.
    ASSERT_TRUE(WriteIniFile(ini, QStringLiteral("Driver=QPSQL;Database=morvexkvrn")));
    EXPECT_EQ(storedBytes(ini), QByteArray("Driver=QPSQL;Database=morvexkvrn"));
}
