/*
 * Exercises a scratch table that holds a copied sheet, against a real database, once for each
 * engine that testEngines() gives. A test fills the table from rows of texts, runs a split or a
 * delete by name, then reads the rows back as texts and compares them with what it expects. A
 * split also needs the grid as the user sees it, so the tests read that from the table after the
 * fill and pass it in. The last test needs no database: it checks the letter arithmetic behind a
 * split.
 */
#include "devuz/scratch_table.h"
#include "devuz/sheet_copy.h"

#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace devuz;

class ScratchTableTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    // The order matters: the table lives in the database, so it is created only once the database
    // has started, and TearDown drops it before the database goes.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        m_table.create();
    }
    void TearDown() override
    {
        m_table.drop();
        m_db.reset();
    }
    // Rows of the table as texts, the first Columns of each.
    QList<QStringList> texts(int Columns = 6) const
    {
        const dataset::DataSet rows = m_table.rows();
        QList<QStringList> out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < Columns; ++c)
                row << rows.asString(r, c);
            out << row;
        }
        return out;
    }
    // Builds a row from UTF-8 literals. It may be shorter than the table is wide: cells not given
    // read back as empty texts.
    static QStringList row(std::initializer_list<const char *> cells)
    {
        QStringList r;
        for (const char *c : cells)
            r << QString::fromUtf8(c);
        return r;
    }

    std::unique_ptr<TestDatabase> m_db;
    TScratchTable m_table;
};

TEST_P(ScratchTableTest, FillKeepsQuotesAndRemovesRowsEmptyFromAToP)
{
    EXPECT_TRUE(m_table.name().startsWith(u"Tp"));
    EXPECT_EQ(m_table.name().size(), 12);
    QStringList onlyR(kScratchColumns);
    // Position 17 is column R, beyond P (position 15), so this text does not save its row. Of the
    // four rows filled, only the O'Brien row and the one with a text in P remain.
    onlyR[17] = QStringLiteral("只有R列");
    QStringList onlyP(kScratchColumns);
    onlyP[15] = QStringLiteral("P");
    m_table.fill({row({"应收账款", "O'Brien", "1234.5"}), onlyR, row({"", ""}), onlyP});
    const QList<QStringList> rows = texts(16);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mid(0, 3), row({"应收账款", "O'Brien", "1234.5"}));
    EXPECT_EQ(rows[1][15], QStringLiteral("P"));
    // A new fill replaces the earlier sheet.
    m_table.fill({row({"货币资金", "1"})});
    EXPECT_EQ(m_table.count(), 1);
}

TEST_P(ScratchTableTest, SplitsAtTheLetterIntoRowsBelow)
{
    const QList<QStringList> sheet{row({"资产", "年初", "期末", "负债", "年初", "期末"}),
                                   row({"货币资金", "1", "2", "短期借款", "3", "4"}),
                                   row({"存货", "5", "6", "", "", ""}),
                                   row({"", "", "", "应付账款", "7", "8"})};
    const struct {
        const char *letter;
        QList<QStringList> expected;
    } cases[] = {
        // d: D, E, F move below as A, B, C; the row without a name of its own goes.
        {"d",
         {row({"资产", "年初", "期末", "", "", ""}), row({"货币资金", "1", "2", "", "", ""}),
          row({"存货", "5", "6", "", "", ""}), row({"负债", "年初", "期末", "", "", ""}),
          row({"短期借款", "3", "4", "", "", ""}), row({"应付账款", "7", "8", "", "", ""})}},
        // An unknown letter moves nothing but the rows without a name still go.
        {"A", {sheet[0], sheet[1], sheet[2]}},
        {"z", {sheet[0], sheet[1], sheet[2]}},
    };
    for (const auto &c : cases) {
        m_table.fill(sheet);
        // Read again for each case, because the split before it has changed the table and the fill
        // has just reset it.
        QList<QStringList> grid = texts(30);
        m_table.split(QString::fromLatin1(c.letter), grid);
        EXPECT_EQ(texts(), c.expected) << c.letter;
    }
}

TEST_P(ScratchTableTest, SplitAtOMovesTheLastTwoGridPositions)
{
    QStringList wide(kScratchColumns);
    wide[0] = QStringLiteral("左项");
    wide[14] = QStringLiteral("右项");
    wide[15] = QStringLiteral("9");
    wide[16] = QStringLiteral("Q列");
    m_table.fill({wide});
    // O is position 14 and the block ends at P, so only positions 14 and 15 move, to A and B of a
    // new row. Q, at position 16, stays where it was.
    m_table.split(QStringLiteral("o"), texts(30));
    const QList<QStringList> rows = texts(17);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QStringLiteral("左项"));
    EXPECT_TRUE(rows[0][14].isEmpty());
    EXPECT_TRUE(rows[0][15].isEmpty());
    EXPECT_EQ(rows[0][16], QStringLiteral("Q列"));
    EXPECT_EQ(rows[1].mid(0, 3), row({"右项", "9", ""}));
}

TEST_P(ScratchTableTest, SplitTakesTheGridPositionsAsShown)
{
    // B hidden: the grid shows A, C, D, E, so position 3 is column E.
    m_table.fill({row({"甲", "x", "1", "乙", "2"})});
    const dataset::DataSet shown = m_table.rows(ShownColumnList({true, false, true, true, true, true}));
    QList<QStringList> grid;
    for (int r = 0; r < shown.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < shown.fieldCount(); ++c)
            cells << shown.asString(r, c);
        grid << cells;
    }
    EXPECT_EQ(grid, (QList<QStringList>{row({"甲", "1", "乙", "2", ""})}));
    // C takes grid positions 2 and 3, here 乙 and 2 from columns D and E. The cells blanked are the
    // table's own C and D, which is why the first row still has its 2 in E.
    m_table.split(QStringLiteral("C"), grid);
    const QList<QStringList> rows = texts(5);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].mid(0, 2), row({"乙", "2"}));
    EXPECT_EQ(rows[0], row({"甲", "x", "", "", "2"}));
}

TEST_P(ScratchTableTest, SplitFailureLeavesTheTableAsItWas)
{
    m_table.fill({row({"甲", "1", "2", "乙", "3", "4"})});
    const QList<QStringList> before = texts();
    // The rows move, then the blanking of the earlier ones fails.
    QSqlQuery q(appserver::AppServer::database().connection());
    // The trigger fires on updates only, so the inserted rows get through and the blanking update
    // fails. It is temporary on SQLite and calls a pg_temp function on PostgreSQL, so it has to be
    // made on the connection the split uses.
    if (GetParam() == appserver::Engine::SQLite) {
        ASSERT_TRUE(q.exec(QStringLiteral("create temp trigger stop_update before update on %1 "
                                          "begin select raise(abort, 'stop'); end").arg(m_table.name())));
    } else {
        ASSERT_TRUE(q.exec(QStringLiteral("create function pg_temp.stop_update() returns trigger as $$ "
                                          "begin raise exception 'stop'; end $$ language plpgsql")));
        ASSERT_TRUE(q.exec(QStringLiteral("create trigger stop_update before update on %1 for each row "
                                          "execute function pg_temp.stop_update()").arg(m_table.name())));
    }
    EXPECT_ANY_THROW(m_table.split(QStringLiteral("d"), texts(30)));
    // Equality here means the rows already inserted were rolled back too, not just the failed
    // update.
    EXPECT_EQ(texts(), before);
}

TEST_P(ScratchTableTest, DeletesEveryRowOfTheName)
{
    // The last name ends in a space. The match is exact, so that row stays and two rows are
    // deleted, not three.
    m_table.fill({row({"合计", "1"}), row({"货币资金", "2"}), row({"合计", "3"}), row({"合计 ", "4"})});
    EXPECT_EQ(m_table.deleteByName(QStringLiteral("合计")), 2);
    EXPECT_EQ(texts(2), (QList<QStringList>{row({"货币资金", "2"}), row({"合计 ", "4"})}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScratchTableTest, ::testing::ValuesIn(testEngines()), EngineParamName());

TEST(SplitBlock, WidthFollowsTheLetterAndStopsAtP)
{
    const struct {
        const char *letter;
        int first;
        int width;
    } cases[] = {{"C", 2, 2}, {"d", 3, 3}, {"I", 8, 8}, {"j", 9, 7}, {"L", 11, 5}, {"O", 14, 2}};
    for (const auto &c : cases) {
        const auto block = SplitBlockAt(QString::fromLatin1(c.letter));
        // An assertion that ends the test, since the next lines dereference the optional.
        ASSERT_TRUE(block) << c.letter;
        EXPECT_EQ(block->First, c.first) << c.letter;
        EXPECT_EQ(block->Width, c.width) << c.letter;
    }
    // A, B and P lie within the sheet's letters but start no block; neither does a letter past P,
    // an empty text or a two-letter one.
    for (const char *none : {"A", "b", "P", "Z", "", "AA"})
        EXPECT_FALSE(SplitBlockAt(QString::fromLatin1(none))) << none;
    EXPECT_EQ(ShownColumnList({true, false, true}), QStringLiteral("A,C"));
    std::array<bool, 16> none{};
    EXPECT_TRUE(ShownColumnList(none).isEmpty());
}
