/*
 * Tests reading and writing of ini text through IniFile, largely by comparing the exact bytes on
 * disk after a call. Where a test needs a given starting text, writeRaw puts it in place before
 * the IniFile is constructed; readRaw then fetches the result past the class under test.
 * GoogleTest builds the fixture anew for each test, so each has its own m_home. Together the tests
 * fix which lines a write may touch, how names match and when a default is returned.
 */
#include "platform/ini_file.h"

#include "test_home.h"
#include "write_limit.h"
#include "platform/system_errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>

using platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return m_home.filePath(QStringLiteral("Morvex.ini")); }

    void writeRaw(const QByteArray &content) const
    {
        // The file is closed, and so flushed, when this local goes out of scope, so an IniFile
        // made afterwards sees the whole content. A failed ASSERT leaves only this helper, not the
        // calling test.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readRaw() const
    {
        QFile file(path());
        // A file that cannot be opened reads as empty, the same as a file with no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScopedTestHome m_home;
};

TEST_F(IniFileTest, RoundTripKeepsValuesVerbatim)
{
    // The value holds '=' and ';' and ends in '=', so it survives only if the line is split at its
    // first '=' and ';' starts no comment inside a value.
    const QString link = QStringLiteral("Provider=SQLOLEDB.1;Password=a;b=c;Data Source=");
    {
        IniFile ini(path());
        EXPECT_TRUE(ini.writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("总掌柜")));
        EXPECT_TRUE(ini.writeString(QStringLiteral("LUser"), QStringLiteral("Userbm"), QStringLiteral("0001")));
        EXPECT_TRUE(ini.writeString(QStringLiteral("Server Link"), QStringLiteral("LinkString"), link));
        EXPECT_TRUE(ini.writeString(QStringLiteral("Quotes"), QStringLiteral("Q"), QStringLiteral("\"a b\" ;x")));
        EXPECT_TRUE(ini.writeInteger(QStringLiteral("Nums"), QStringLiteral("Count"), -42));
        EXPECT_TRUE(ini.writeBool(QStringLiteral("Nums"), QStringLiteral("On"), true));
        EXPECT_TRUE(ini.writeBool(QStringLiteral("Nums"), QStringLiteral("Off"), false));
    }
    // Sections and keys stand in the order they were first written, with one blank line between
    // sections and none at the end. Booleans are stored as 1 and 0, and quotes are ordinary
    // characters of the value.
    EXPECT_EQ(readRaw(), QStringLiteral("[LUser]\nUser=总掌柜\nUserbm=0001\n\n"
                                        "[Server Link]\nLinkString=Provider=SQLOLEDB.1;Password=a;b=c;Data Source=\n\n"
                                        "[Quotes]\nQ=\"a b\" ;x\n\n"
                                        "[Nums]\nCount=-42\nOn=1\nOff=0\n")
                             .toUtf8());

    // A second object reads the values back, so they must come from the disk and not from the
    // state of the writer.
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("x")), QStringLiteral("总掌柜"));
    EXPECT_EQ(ini.readString(QStringLiteral("Server Link"), QStringLiteral("LinkString")), link);
    EXPECT_EQ(ini.readString(QStringLiteral("Quotes"), QStringLiteral("Q")), QStringLiteral("\"a b\" ;x"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Nums"), QStringLiteral("Count"), 7), -42);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Nums"), QStringLiteral("On"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Nums"), QStringLiteral("Off"), true));
    EXPECT_EQ(ini.sections(), QStringList({"LUser", "Server Link", "Quotes", "Nums"}));
    EXPECT_EQ(ini.keys(QStringLiteral("nums")), QStringList({"Count", "On", "Off"}));
}

TEST_F(IniFileTest, NamesMatchCaseInsensitivelyAndKeepTheirSpelling)
{
    writeRaw("[Server Link]\n  LinkString =  abc  \nEmpty=\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("SERVER LINK"), QStringLiteral("linkstring")), QStringLiteral("abc"));
    // A key that is there with an empty value is not the default.
    EXPECT_EQ(ini.readString(QStringLiteral("server link"), QStringLiteral("EMPTY"), QStringLiteral("d")), QString());
    EXPECT_TRUE(ini.valueExists(QStringLiteral("server LINK"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Server Link"), QStringLiteral("Missing")));

    ASSERT_TRUE(ini.writeString(QStringLiteral("server link"), QStringLiteral("LINKSTRING"), QStringLiteral("xyz")));
    // The changed line is written afresh: the indent and the blanks around '=' go, but the key
    // keeps the spelling LinkString from the file, not the caller's LINKSTRING. The untouched line
    // Empty= stays as it was.
    EXPECT_EQ(readRaw(), QByteArray("[Server Link]\nLinkString=xyz\nEmpty=\n"));

    // Names are looked up as they are stored: blanks around them do not count, on read as on write.
    ASSERT_TRUE(ini.writeString(QStringLiteral(" office "), QStringLiteral(" soft "), QStringLiteral("wps")));
    EXPECT_EQ(ini.readString(QStringLiteral(" office "), QStringLiteral(" soft ")), QStringLiteral("wps"));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("office "), QStringLiteral(" SOFT")));
}

// A full disk: the write fails and says so, and the file keeps everything it held (losing
// Morvex.ini would lose the database link).
TEST_F(IniFileTest, AFailedWriteKeepsTheOldFile)
{
    const QByteArray old = "[Server Link]\nLinkString=abc\n";
    writeRaw(old);
    IniFile ini(path());
    {
        // The old file is 29 bytes and the new text would be over 200, so a limit of 16 bytes
        // stops the write partway. The limit lasts for this block only; the last write of the test
        // needs it lifted.
        WriteLimit fullDisk(16);
        EXPECT_FALSE(ini.writeString(QStringLiteral("Server Link"), QStringLiteral("LinkString"), QString(200, u'x')));
    }
    EXPECT_EQ(ini.errorString(), platform::FileErrorReason(EFBIG)); // the write limit's words
    EXPECT_EQ(readRaw(), old);
    // The same object must be usable after a failure, without being constructed again.
    EXPECT_TRUE(ini.writeString(QStringLiteral("Server Link"), QStringLiteral("LinkString"), QStringLiteral("def")));
}

TEST_F(IniFileTest, OneWriteLeavesEveryOtherLineAlone)
{
    const QByteArray before = "; written by hand\n"
                              "[LUser]\n"
                              "User=张三\n"
                              "; last login\n"
                              "Userbm = 0002\n"
                              "\n"
                              "[Zeta]\n"
                              "b=2\n"
                              "a=1\n"
                              "not a key line\n"
                              "\n"
                              "[LUser]\n"
                              "User=shadowed\n";
    writeRaw(before);
    IniFile ini(path());
    // The first of duplicate sections is the one read and written.
    EXPECT_EQ(ini.readString(QStringLiteral("LUser"), QStringLiteral("User")), QStringLiteral("张三"));

    ASSERT_TRUE(ini.writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("李四")));
    QByteArray expected = before;
    // Only the first section's line matches this text; User=shadowed in the second [LUser] and the
    // spaced "Userbm = 0002" must come through unchanged.
    expected.replace(QStringLiteral("User=张三").toUtf8(), QStringLiteral("User=李四").toUtf8());
    EXPECT_EQ(readRaw(), expected);

    // A new key goes after the section's last entry, a new section at the end.
    ASSERT_TRUE(ini.writeString(QStringLiteral("zeta"), QStringLiteral("c"), QStringLiteral("3")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v")));
    // The last entry of [Zeta] is a=1, so c=3 goes in directly below it, ahead of the line that is
    // no key and the blank line that closes the section.
    expected.replace("a=1\n", "a=1\nc=3\n");
    expected.append("\n[New]\nk=v\n");
    EXPECT_EQ(readRaw(), expected);
    // The duplicate [LUser] is listed once, at the place of its first header.
    EXPECT_EQ(ini.sections(), QStringList({"LUser", "Zeta", "New"}));
    EXPECT_EQ(ini.keys(QStringLiteral("Zeta")), QStringList({"b", "a", "c"}));
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    writeRaw("[A]\nx=1\ny=2\n; about B\n[B]\n; only a comment\n[A]\nz=3\n[C]\nw=4\n");
    IniFile ini(path());
    // As TIniFile: a section with no key does not exist.
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("B")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("a")));
    // B is listed although sectionExists denies it: the list goes by headers, the other check by
    // keys.
    EXPECT_EQ(ini.sections(), QStringList({"A", "B", "C"}));

    ASSERT_TRUE(ini.deleteKey(QStringLiteral("a"), QStringLiteral("X")));
    // Only the line x=1 goes; the comment lines and the second [A] stay.
    EXPECT_EQ(readRaw(), QByteArray("[A]\ny=2\n; about B\n[B]\n; only a comment\n[A]\nz=3\n[C]\nw=4\n"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("A"), QStringLiteral("x")));

    ASSERT_TRUE(ini.eraseSection(QStringLiteral("a")));
    // Erasing takes out both [A] sections, unlike reading, which uses the first one. A section
    // runs up to the next header, so the comment "; about B" goes with the [A] it stands in.
    EXPECT_EQ(readRaw(), QByteArray("[B]\n; only a comment\n[C]\nw=4\n"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("A")));

    // Nothing to delete: the file stays as it is.
    EXPECT_TRUE(ini.deleteKey(QStringLiteral("C"), QStringLiteral("nope")));
    EXPECT_TRUE(ini.eraseSection(QStringLiteral("nope")));
    EXPECT_EQ(readRaw(), QByteArray("[B]\n; only a comment\n[C]\nw=4\n"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedByAWrite)
{
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("LUser"), QStringLiteral("N"), 5), 5);
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("LUser")));
    // Deleting from a file that does not exist counts as success and must not create the file.
    EXPECT_TRUE(ini.deleteKey(QStringLiteral("LUser"), QStringLiteral("User")));
    EXPECT_FALSE(QFile::exists(path()));

    EXPECT_TRUE(ini.writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("a")));
    EXPECT_EQ(readRaw(), QByteArray("[LUser]\nUser=a\n"));

    // A write creates the file but not the folders above it, so it fails here.
    IniFile nowhere(m_home.filePath(QStringLiteral("no/such/folder/x.ini")));
    EXPECT_FALSE(nowhere.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V")));
}

TEST_F(IniFileTest, FileFormQuirks)
{
    // CRLF line ends and a UTF-8 byte order mark are kept; a value never spans lines.
    writeRaw("\xEF\xBB\xBF[S]\r\nk=1\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k")), 1);
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("m"), QStringLiteral("two\r\nlines\n[X]")));
    // Each line break in the value becomes one blank, \r\n counting as a single break. Otherwise
    // [X] would stand on a line of its own and be read as a section header. The added line ends in
    // \r\n like the rest of the file.
    EXPECT_EQ(readRaw(), QByteArray("\xEF\xBB\xBF[S]\r\nk=1\r\nm=two lines [X]\r\n"));
    EXPECT_EQ(ini.sections(), QStringList({"S"}));
}

TEST_F(IniFileTest, IntegerAndBoolParsing)
{
    struct Case {
        const char *raw;
        int asInteger;    // with default 99
        bool asBool;      // with default true
    };
    // Both defaults differ from what zero gives (99 and true), so a fallback cannot be mistaken
    // for a parsed 0. The whole text must be a number: 12abc and 1.5 fall back. Hexadecimal is
    // taken as 32 bits, so $FFFFFFFF wraps to -1, while $123456789 needs 33 bits and gives the
    // default, as does the decimal 99999999999.
    const Case cases[] = {
        {"42", 42, true},
        {" -7 ", -7, true},
        {"+5", 5, true},
        {"0", 0, false},
        {"0x1F", 31, true},
        {"$ff", 255, true},
        {"$FFFFFFFF", -1, true},
        {"", 99, true},
        {"true", 99, true},
        {"12abc", 99, true},
        {"1.5", 99, true},
        {"99999999999", 99, true},
        {"$123456789", 99, true},
    };
    IniFile ini(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        // Each case overwrites the same key, so the object must return the new value and not one
        // remembered from the case before.
        ASSERT_TRUE(ini.writeString(QStringLiteral("N"), QStringLiteral("v"), QString::fromUtf8(c.raw)));
        EXPECT_EQ(ini.readInteger(QStringLiteral("N"), QStringLiteral("v"), 99), c.asInteger);
        EXPECT_EQ(ini.readBool(QStringLiteral("N"), QStringLiteral("v"), true), c.asBool);
    }
    // A value that is not a number falls back to a false default too.
    ASSERT_TRUE(ini.writeString(QStringLiteral("N"), QStringLiteral("v"), QStringLiteral("yes")));
    // With true as the default, the table cannot tell a fallback from text counted as true; this
    // false default can.
    EXPECT_FALSE(ini.readBool(QStringLiteral("N"), QStringLiteral("v"), false));
}

} // namespace
