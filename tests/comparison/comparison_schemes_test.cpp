/*
 * Checks how named indicator combinations are saved to an ini file, listed, parsed and deleted.
 * The tests write through SaveScheme and DeleteScheme, passing the names the file holds at that
 * moment, then look at the result both through LoadSchemes and SchemeIndicators and as raw ini
 * values. The last test needs no file: it checks which names and selections SchemeSaveProblem
 * turns down before a save.
 */
#include "comparison/comparison_schemes.h"
#include "platform/ini_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class ComparisonSchemesTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("setup.scf")); }
    // Reads the raw key past LoadSchemes, so the stored layout itself is checked.
    QString read(const QString &Key) const { return platform::IniFile(path()).readString(QStringLiteral("scheme"), Key); }
    QStringList names() const
    {
        QStringList out;
        for (const TComparisonScheme &s : LoadSchemes(path()))
            out << s.Name;
        return out;
    }
    static QList<TComparisonIndicator> two()
    {
        return {{QStringLiteral("流动比率"), QStringLiteral("600002"), QStringLiteral("yunsuan")},
                {QStringLiteral("营业收入"), QStringLiteral("401003"), QStringLiteral("lir")}};
    }
    // GoogleTest builds a new fixture for each test, so no schemes carry over from one to the
    // next.
    QTemporaryDir m_dir;
};

TEST_F(ComparisonSchemesTest, SaveSecondDeleteAndLast)
{
    EXPECT_TRUE(LoadSchemes(path()).isEmpty());
    SaveScheme(path(), {}, QStringLiteral("A"), two());
    EXPECT_EQ(read(QStringLiteral("schemeName")), QStringLiteral("A"));
    // Fields are joined by slashes as name/code/kind, entries by commas.
    EXPECT_EQ(read(QStringLiteral("A")), QStringLiteral("流动比率/600002/yunsuan,营业收入/401003/lir"));
    SaveScheme(path(), names(), QStringLiteral("B"), two().mid(1));
    EXPECT_EQ(read(QStringLiteral("schemeName")), QStringLiteral("A,B"));
    const QList<TComparisonScheme> schemes = LoadSchemes(path());
    // Must stop the test on a wrong size, as the next lines index both schemes.
    ASSERT_EQ(schemes.size(), 2);
    EXPECT_EQ(SchemeIndicators(schemes[0].Value).size(), 2);
    EXPECT_EQ(SchemeIndicators(schemes[1].Value)[0].Code, QStringLiteral("401003"));

    DeleteScheme(path(), names(), QStringLiteral("A"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(read(QStringLiteral("A")).isEmpty());
    DeleteScheme(path(), names(), QStringLiteral("B"));
    // Removing the last scheme drops the key itself; an empty string from read() could not tell
    // that from an empty list.
    EXPECT_FALSE(platform::IniFile(path()).valueExists(QStringLiteral("scheme"), QStringLiteral("schemeName")));
    EXPECT_TRUE(LoadSchemes(path()).isEmpty());
}

// Names and entries with blanks, commas or quotes read back whole.
TEST_F(ComparisonSchemesTest, QuotedNamesAndEntriesReadBackWhole)
{
    SaveScheme(path(), {}, QStringLiteral("偿债 能力"), two());
    // The scheme name holds the list's own comma and quotes, and the indicator name holds the
    // field separator: code and kind must still split off correctly.
    SaveScheme(path(), names(), QStringLiteral("a,\"b\""), {{QStringLiteral("净利润 率/含"), QStringLiteral("700001"),
                                                             QStringLiteral("ZiDingY")}});
    EXPECT_EQ(names(), QStringList({QStringLiteral("偿债 能力"), QStringLiteral("a,\"b\"")}));
    const QList<TComparisonIndicator> read = SchemeIndicators(LoadSchemes(path())[1].Value);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].Name, QStringLiteral("净利润 率/含"));
    EXPECT_EQ(read[0].Code, QStringLiteral("700001"));
    EXPECT_EQ(read[0].Kind, QStringLiteral("ZiDingY"));
}

TEST_F(ComparisonSchemesTest, SaveProblems)
{
    const QStringList existing{QStringLiteral("A")};
    EXPECT_EQ(SchemeSaveProblem(QStringLiteral("  "), existing, 1), QStringLiteral("方案名称不能为空"));
    EXPECT_EQ(SchemeSaveProblem(QStringLiteral("B"), existing, 0), QStringLiteral("请先选择要保存的指标组合"));
    EXPECT_EQ(SchemeSaveProblem(QStringLiteral("A"), existing, 1), QStringLiteral("方案名已经存在！"));
    // In an ini file these would read as a key with a value, a section header and a comment; the
    // last differs from the schemeName key only by case.
    for (const char *bad : {"a=b", "[a]", ";a", "SchemeName"})
        EXPECT_FALSE(SchemeSaveProblem(QString::fromLatin1(bad), existing, 1).isEmpty()) << bad;
    // A semicolon after the first character is accepted.
    EXPECT_TRUE(SchemeSaveProblem(QStringLiteral("B;c"), existing, 1).isEmpty());
}
