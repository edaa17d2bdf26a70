// The named text-style sets of db_font as the style settings list, read, add, delete and choose
// them, and what the Word writer's reader then picks up.

#include "output/text_style_sets.h"
#include "output/text_styles.h"

#include "shell/data_module.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace {

// Both ids differ from 0, because the rows of userid 0 belong to the system set that every user
// sees.
constexpr int kUser = 7;
constexpr int kOther = 8;

// Runs each test once per database engine, on a database of its own, so the row counts below start
// from the seeded rows alone.
class StyleSets : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(GetParam());
        db->start();
    }
    void TearDown() override { db.reset(); }

    // Builds a set with one font and size for each of the letters A to D. The first name has
    // blanks around it to show that adding trims them, and the sizes mix points with Chinese size
    // names, which are stored as given. Spacing ends up in fd_hang of row C only.
    static TStyleSet Set(const QString &Name, const QString &Spacing = QStringLiteral("2"))
    {
        TStyleSet set;
        set.Name = Name;
        set.FontNames = {QStringLiteral(" 楷体 "), QStringLiteral("隶书"), QStringLiteral("仿宋"), QStringLiteral("幼圆")};
        set.FontSizes = {QStringLiteral("24"), QStringLiteral("小四"), QStringLiteral("一号"), QStringLiteral("9")};
        set.LineSpacing = Spacing;
        return set;
    }

    // ysName, fd_flag, fd_name, fd_size, fd_hang, isdefault of a user's rows, by letter.
    static QStringList Rows(int User, const QString &Name)
    {
        // Reads the table directly rather than through ReadStyleSet, so that a mistake shared by
        // writing and reading would still show. The order by fd_flag makes the list comparable on
        // each engine.
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select fd_flag, fd_name, fd_size, fd_hang, isdefault from db_font "
                           "where userid = ? and ysName = ? order by fd_flag"),
            {User, Name});
        QStringList out;
        // An empty column leaves nothing between its bars: "A|楷体|24||" is a row whose fd_hang and
        // isdefault are both empty.
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringList{rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2), rows.asString(r, 3),
                               rows.asString(r, 4)}
                       .join(u'|');
        return out;
    }

    std::unique_ptr<TestDatabase> db;
};

TEST_P(StyleSets, AddedSetIsStoredRowByRowAndNotMadeTheDefault)
{
    ASSERT_EQ(AddStyleSet(kUser, Set(QStringLiteral("我的"))), TAddStyleSetResult::Added);
    EXPECT_EQ(Rows(kUser, QStringLiteral("我的")),
              (QStringList{"A|楷体|24||", "B|隶书|小四||", "C|仿宋|一号|2|", "D|幼圆|9||"}));
    EXPECT_TRUE(DefaultStyleSetName(kUser).isEmpty());

    // Array index follows the letter, so index 0 is row A and index 1 is row B. The line spacing
    // comes back from row C.
    const TStyleSet read = ReadStyleSet(kUser, QStringLiteral("我的"));
    EXPECT_EQ(read.FontNames[0], QStringLiteral("楷体"));
    EXPECT_EQ(read.FontSizes[1], QStringLiteral("小四"));
    EXPECT_EQ(read.LineSpacing, QStringLiteral("2"));
}

TEST_P(StyleSets, AddRefusesAnEmptyNameAndANameTheUserAlreadyHas)
{
    EXPECT_EQ(AddStyleSet(kUser, Set(QString())), TAddStyleSetResult::NameEmpty);
    ASSERT_EQ(AddStyleSet(kOther, Set(QStringLiteral("报告"))), TAddStyleSetResult::Added);
    // Another user's set of that name does not count.
    EXPECT_EQ(AddStyleSet(kUser, Set(QStringLiteral("报告"))), TAddStyleSetResult::Added);
    // The spacing differs from the stored set, yet the name alone decides. A refused add writes
    // nothing, so four rows remain below instead of eight.
    EXPECT_EQ(AddStyleSet(kUser, Set(QStringLiteral("报告"), QStringLiteral("0"))), TAddStyleSetResult::NameExists);
    EXPECT_EQ(Rows(kUser, QStringLiteral("报告")).size(), 4);
    // None of the adds touched the system's six rows.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_font where userid = 0")).asInteger(0, 0), 6);
}

TEST_P(StyleSets, ListShowsTheSystemSetFirstThenTheUsersOwnOnce)
{
    AddStyleSet(kUser, Set(QStringLiteral("乙")));
    AddStyleSet(kUser, Set(QStringLiteral("甲")));
    AddStyleSet(kOther, Set(QStringLiteral("别人的")));
    // Each set has four rows but is listed by name once. 乙 was added first and also has the lower
    // code point, so the expected order fits both.
    EXPECT_EQ(StyleSetNames(kUser), (QStringList{SystemStyleSetName, QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_EQ(StyleSetNames(kOther), (QStringList{SystemStyleSetName, QStringLiteral("别人的")}));
}

TEST_P(StyleSets, ReadingASetIgnoresOtherUsersRowsOfTheSameName)
{
    AddStyleSet(kOther, Set(QStringLiteral("同名")));
    // The two sets differ in the font of D and in the spacing. The other user's rows go in first,
    // so a read that matched by name alone could return their values.
    TStyleSet mine = Set(QStringLiteral("同名"), QStringLiteral("1"));
    mine.FontNames[3] = QStringLiteral("宋体");
    AddStyleSet(kUser, mine);
    const TStyleSet read = ReadStyleSet(kUser, QStringLiteral("同名"));
    EXPECT_EQ(read.FontNames[3], QStringLiteral("宋体"));
    EXPECT_EQ(read.LineSpacing, QStringLiteral("1"));

    // The system set is readable under any user's id. Its size comes back as the name 三号, not in
    // points as LoadTextStyles gives it.
    const TStyleSet system = ReadStyleSet(kUser, SystemStyleSetName);
    EXPECT_EQ(system.FontNames[0], QStringLiteral("黑体"));
    EXPECT_EQ(system.FontSizes[0], QStringLiteral("三号"));
    EXPECT_EQ(system.LineSpacing, QStringLiteral("1"));
}

TEST_P(StyleSets, DefaultSetIsWhatTheWordWriterLoadsAndTheSystemSetClearsIt)
{
    AddStyleSet(kUser, Set(QStringLiteral("旧的")));
    AddStyleSet(kUser, Set(QStringLiteral("新的")));
    // Chosen one after the other, so the second call has to clear the flag of the first set. Four
    // flagged rows are then left, those of 新的; eight would mean two defaults.
    SetDefaultStyleSet(kUser, QStringLiteral("旧的"));
    SetDefaultStyleSet(kUser, QStringLiteral("新的"));
    EXPECT_EQ(DefaultStyleSetName(kUser), QStringLiteral("新的"));
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_font where isdefault = 1")).asInteger(0, 0), 4);
    const TTextStyles loaded = LoadTextStyles(kUser);
    EXPECT_EQ(loaded.FontNames[1], QStringLiteral("隶书"));
    EXPECT_EQ(loaded.FontSizes[1], QStringLiteral("12")); // 小四
    EXPECT_EQ(loaded.BodyLineSpacing, QStringLiteral("2"));
    EXPECT_TRUE(DefaultStyleSetName(kOther).isEmpty());

    // Choosing the system set is expressed as having no default at all: the user's flags are
    // cleared and LoadTextStyles falls back to the system's rows.
    SetDefaultStyleSet(kUser, SystemStyleSetName);
    EXPECT_TRUE(DefaultStyleSetName(kUser).isEmpty());
    EXPECT_EQ(LoadTextStyles(kUser).FontNames[1], QStringLiteral("黑体"));
    // The system's rows are never made anyone's default.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_font where isdefault = 1")).asInteger(0, 0), 0);
}

TEST_P(StyleSets, DeleteRemovesOnlyTheUsersSetAndNeverTheSystems)
{
    AddStyleSet(kUser, Set(QStringLiteral("同名")));
    AddStyleSet(kOther, Set(QStringLiteral("同名")));
    EXPECT_TRUE(DeleteStyleSet(kUser, QStringLiteral("同名")));
    EXPECT_TRUE(Rows(kUser, QStringLiteral("同名")).isEmpty());
    EXPECT_EQ(Rows(kOther, QStringLiteral("同名")).size(), 4);

    EXPECT_FALSE(DeleteStyleSet(kUser, SystemStyleSetName));
    // User 0 owns the system's rows, so a check of ownership alone would let this delete through.
    // The name has to be refused as well.
    EXPECT_FALSE(DeleteStyleSet(0, SystemStyleSetName));
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_font where userid = 0")).asInteger(0, 0), 6);
}

INSTANTIATE_TEST_SUITE_P(Engines, StyleSets, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
