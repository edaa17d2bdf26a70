/*
 * Exercises the data modification dialog's logic against a real database: loading a row as texts
 * in a money unit, previewing, saving, re-coding and choosing what to refresh. A test usually
 * stores rows with InsertRow, builds a key, loads the row, passes 19 texts to the preview or the
 * save, and reads the tables back. The loaded row is an argument of both calls, so loading comes
 * first. Amounts are stored in 万元, which is why expected figures differ from the typed ones by a
 * power of ten in other units. The later tests follow a changed figure into the totals above it.
 */
#include "statements/data_modification.h"

#include "appserver/stored_names.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "statements_fixture.h"

#include <gtest/gtest.h>

using namespace statements;

namespace {


// Builds the 19 field texts from box numbers counted from 1, so {19, "200"} lands at index 18, the
// year. Box 1 is the first month and box 13 the first quarter. A box not named stays an empty
// text, which a save stores as 0, not as "unchanged". The index is not checked: a box must lie in
// 1 to 19.
std::array<QString, 19> Fields(std::initializer_list<std::pair<int, const char *>> set)
{
    std::array<QString, 19> f;
    for (const auto &[box, text] : set)
        f[box - 1] = QString::fromUtf8(text);
    return f;
}

// Takes the arguments in the order the tests read best and puts them into the key's own order,
// where the company comes second and the property stands before the name. All members set here are
// strings, so a swapped pair would still compile. The property defaults to empty for tables
// without detail properties.
ModificationKey Key(const QString &Table, const QString &Code, const QString &Name, const QString &Year,
                    const QString &Property = {})
{
    return ModificationKey{Table, kCompany, Code, Property, Name, Year};
}

// The dialog's round: the row loaded, the fields typed, saved.
ModificationResult SaveLoaded(const ModificationKey &key, const QString &curCorpCode, const std::array<QString, 19> &texts,
                              const QString &unit)
{
    // The same key serves the load and the save, so in a rename the load already carries the new
    // name and has to find the row by its code. Tests that need the old name for the load call the
    // two functions themselves.
    return SaveModification(key, curCorpCode, LoadModificationRow(key, curCorpCode, unit), texts, unit);
}

} // namespace

class ModificationTest : public StatementsDbTest {};

TEST_P(ModificationTest, SavesTheRowInTheShownUnitAndRenamesTheItemInEveryYear)
{
    // Two years of the same item, so that what a save changes everywhere (the name) can be told
    // from what it changes in one year (the figures).
    for (const char *year : {"2009", "2010"})
        InsertRow(QStringLiteral("db_lir"), kCompany, QString::fromLatin1(year), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"), {QStringLiteral("fd_month1"), QStringLiteral("fd_year")},
                  {7.0, 70.0});
    // One 千元 is 0.1 万元, so 123 is stored as 12.3, 0.01 as 0.001 and -4.5 as -0.45. The blanks
    // around the typed name are expected to be gone in the stored one.
    const ModificationResult r = SaveLoaded(Key(QStringLiteral("db_lir"), QStringLiteral("401003"),
                                                      QStringLiteral(" 一、营业收入 "), QStringLiteral("2010")),
                                                  kCompany, Fields({{1, "123"}, {13, "0.01"}, {19, "-4.5"}}),
                                                  QStringLiteral("千元"));
    EXPECT_TRUE(r.renamed);
    EXPECT_FALSE(r.inserted);
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_month1"), 12.3);
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_quarter1"), 0.001);
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_year"), -0.45);
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_month2"), 0.0); // an empty field is 0
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", "fd_year"), 70.0);  // other years keep their values
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", "fd_name"), QVariantList{QStringLiteral("一、营业收入")});
}

// A new name that cannot be stored as it stands (a NUL, more than a row's name holds) is refused
// alike on both engines before the question and the save, naming why; a name as long as the column
// holds is stored whole.
TEST_P(ModificationTest, ANewNameThatCannotBeStoredIsRefused)
{
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QStringLiteral("401003"), QStringLiteral("营业收入"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {70.0});
    // Tries one name through the preview and then the save, and returns the message of the
    // refusal, or an empty string when the save went through. Each step has its own try block, so
    // the save is still attempted after the preview has refused.
    const auto save = [](const QString &name, const char *figure) {
        const ModificationKey key = Key(QStringLiteral("db_lir"), QStringLiteral("401003"), name, QStringLiteral("2010"));
        // Loaded under the stored name, so the name being tried reaches only the preview and the
        // save.
        const ModificationRow loaded = LoadModificationRow(Key(QStringLiteral("db_lir"), QStringLiteral("401003"),
                                                               QStringLiteral("营业收入"), QStringLiteral("2010")),
                                                           kCompany, QStringLiteral("万元"));
        const auto texts = Fields({{19, figure}});
        QString refused;
        try {
            PreviewModification(key, kCompany, loaded, texts, QStringLiteral("万元"));
        } catch (const appserver::NameRefused &e) {
            refused = e.message();
        }
        try {
            SaveModification(key, kCompany, loaded, texts, QStringLiteral("万元"));
        } catch (const appserver::NameRefused &e) {
            EXPECT_EQ(e.message(), refused) << "the preview and the save refuse alike";
            return e.message();
        }
        // Reached only if the save did not refuse; a preview that had refused on its own would
        // fail here.
        EXPECT_EQ(refused, QString());
        return QString();
    };
    // The NUL is added as a QChar between two literals, so it sits inside the string and the text
    // after it still belongs to the name.
    EXPECT_EQ(save(QStringLiteral("营业") + QChar(0) + QStringLiteral("收入"), "80"),
              QStringLiteral("项目名称中有空字符（\\0），无法按原样保存，请改正后再保存。"));
    // 201 characters is the first length past the limit. The checks after it show that neither
    // refused save wrote anything: the old name is there and the year is still 70, not 80.
    EXPECT_EQ(save(QString(201, u'收'), "80"), QStringLiteral("项目名称超过200个字，无法按原样保存，请改正后再保存。"));
    EXPECT_EQ(Values("db_lir", kCompany, "2010", "401003", "fd_name"), QVariantList{QStringLiteral("营业收入")});
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_year"), 70.0);

    // Exactly 200 characters is the longest name accepted, and it is compared whole so that a
    // cut-off name would fail. The figure 90 differs from the 80 of the refused attempts, so it
    // can only come from this save.
    EXPECT_EQ(save(QString(200, u'收'), "90"), QString());
    EXPECT_EQ(Values("db_lir", kCompany, "2010", "401003", "fd_name"), QVariantList{QString(200, u'收')});
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_year"), 90.0);
}

// A per-share row is no amount: shown and saved as stored in every unit, as 写数据 and DevUz keep it.
TEST_P(ModificationTest, PerShareFiguresAreShownAndSavedAsStored)
{
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QStringLiteral("460101"),
              QStringLiteral("基本每股收益"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {0.53});
    const ModificationKey key =
        Key(QStringLiteral("db_lir"), QStringLiteral("460101"), QStringLiteral("(一)基本每股收益"), QStringLiteral("2010"));
    // An amount of 0.53 万元 would show as 5300 in 元; here both units must give the stored 0.53.
    // Index 18 is the year field.
    for (const char *unit : {"元", "亿元"})
        EXPECT_EQ(LoadModificationRow(key, kCompany, QString::fromUtf8(unit)).texts[18], QStringLiteral("0.53")) << unit;
    // Saving skips the unit too: as an amount, 0.6125 元 would be stored as 0.00006125.
    SaveLoaded(key, kCompany, Fields({{19, "0.6125"}}), QStringLiteral("元"));
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "460101", "fd_year"), 0.6125);

    // The row of a per-share template item under another name is one too; a rate in a name is not.
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QStringLiteral("460102"), QStringLiteral("稀释收益"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {0.21});
    // This row has no code and a percentage in its name, so it can be found by its name alone and
    // must still be treated as an amount.
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QString(), QStringLiteral("减：所得税费用（税率25%）"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {70.0});
    // Nothing in the name 稀释收益 speaks of a share, so the code 460102 has to mark the row as
    // per-share. Otherwise 0.21 would show as 2100.
    EXPECT_EQ(LoadModificationRow(Key(QStringLiteral("db_lir"), QStringLiteral("460102"), QStringLiteral("稀释收益"),
                                      QStringLiteral("2010")),
                                  kCompany, QStringLiteral("元"))
                  .texts[18],
              QStringLiteral("0.21"));
    // An ordinary amount after all: 70 万元 × 10000 = 700000 元.
    EXPECT_EQ(LoadModificationRow(Key(QStringLiteral("db_lir"), QString(), QStringLiteral("减：所得税费用（税率25%）"),
                                      QStringLiteral("2010")),
                                  kCompany, QStringLiteral("元"))
                  .texts[18],
              QStringLiteral("700000"));
}

TEST_P(ModificationTest, AFieldThatDoesNotReadChangesNothing)
{
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QStringLiteral("401003"),
              QStringLiteral("营业收入"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {70.0});
    // Box 1 reads as a number but the "-" in box 2 does not, and the whole save must fail. The new
    // name in the key and the empty year field are what would show a partial write: the name would
    // have changed and the 70 become 0.
    EXPECT_THROW(SaveLoaded(Key(QStringLiteral("db_lir"), QStringLiteral("401003"), QStringLiteral("新名称"),
                                      QStringLiteral("2010")),
                                  kCompany, Fields({{1, "5"}, {2, "-"}}), QStringLiteral("万元")),
                 StatementError);
    EXPECT_EQ(Values("db_lir", kCompany, "2010", "401003", "fd_name"), QVariantList{QStringLiteral("营业收入")});
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_year"), 70.0);
}

TEST_P(ModificationTest, AMissingRowIsWrittenAndARowWithoutCodeIsFoundByName)
{
    // No row exists for this item in 2011, so the load finds nothing and the save inserts one. 250
    // 元 × 0.0001 gives 0.025 万元, and the new row gets the flag "1".
    const ModificationResult added = SaveLoaded(
        Key(QStringLiteral("db_zich"), QStringLiteral("111001"), QStringLiteral("货币资金"), QStringLiteral("2011")),
        kCompany, Fields({{19, "250"}}), QStringLiteral("元"));
    EXPECT_TRUE(added.inserted);
    EXPECT_EQ(Value("db_zich", kCompany, "2011", "111001", "fd_year"), 0.025);
    EXPECT_EQ(Values("db_zich", kCompany, "2011", "111001", "fd_flag"), QVariantList{QStringLiteral("1")});

    // A row without a code, where the name is the only way to find it. The key below therefore
    // leaves the code empty too.
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2011"), QString(), QStringLiteral("导入项目"),
              QStringLiteral("A"), {QStringLiteral("fd_year")}, {1.0});
    const ModificationResult byName = SaveLoaded(
        Key(QStringLiteral("db_zich"), QString(), QStringLiteral("导入项目"), QStringLiteral("2011")), kCompany,
        Fields({{19, "2"}}), QStringLiteral("万元"));
    // The typed name equals the stored one, so nothing counts as renamed, and the row found by
    // name is updated instead of a second one being added. 万元 is the storage unit, so 2 is stored
    // as 2.
    EXPECT_FALSE(byName.renamed);
    EXPECT_FALSE(byName.inserted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_name=? and fd_year=2"), {QStringLiteral("导入项目")}),
              1);
}

// A name is compared as the imports read it: a mark U+FEFF/U+FFFE stored in front of it (PostgreSQL
// kept the previous version's) or typed is no part of it. The row without code takes the figure, the
// re-coding finds it, a special item's units are found by it, and a new name is stored as read.
TEST_P(ModificationTest, ANameStoredOrTypedWithAMarkFindsTheSameRow)
{
    // U+FEFF is the byte order mark, and U+FFFE is what it becomes when its two bytes are read in
    // the wrong order.
    const QString mark(QChar(0xFEFF));
    const QString reversed(QChar(0xFFFE));
    struct Case {
        const char *what;
        QString stored;
        QString typed;
    };
    // Each case puts the mark on one side only, stored or typed. In the second a blank follows the
    // mark, so trimming must also reach the blank behind it.
    const Case cases[] = {
        {"stored with a mark", mark + QStringLiteral("导入项目"), QStringLiteral("导入项目")},
        {"typed with a mark before a blank", QStringLiteral("导入项目"), mark + QStringLiteral(" 导入项目")},
        {"typed with the reversed mark", QStringLiteral("导入项目"), reversed + QStringLiteral("导入项目")},
    };
    const QString year = QStringLiteral("2011");
    // Counts a table's rows for the year. A result of 1 after a save means the existing row was
    // found and no duplicate inserted beside it.
    const auto rowsOfYear = [&](const QString &table) {
        return Count(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where fd_comcode=? and fd_date=?"),
                     {kCompany, year});
    };
    // Gives the special item a unit of its own, 人. Inserted once before the loop, since the loop
    // empties only db_zich and variant.
    Tdm::ExecSQL(QStringLiteral("insert into db_items (fd_ItemName, fd_ItemCode, fd_comcode, units) values (?,?,?,?)"),
                 {QStringLiteral("职工人数"), QStringLiteral("V01"), QStringLiteral("variant"), QStringLiteral("人")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied first, because a row left by the previous case would spoil the
        // row counts and could be found in place of this one.
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        Tdm::ExecSQL(QStringLiteral("delete from variant"));
        InsertRow(QStringLiteral("db_zich"), kCompany, year, QString(), c.stored, QStringLiteral("A"),
                  {QStringLiteral("fd_year")}, {1.0});
        const ModificationResult saved = SaveLoaded(Key(QStringLiteral("db_zich"), QString(), c.typed, year), kCompany,
                                                    Fields({{19, "2"}}), QStringLiteral("万元"));
        EXPECT_FALSE(saved.inserted);
        EXPECT_EQ(rowsOfYear(QStringLiteral("db_zich")), 1);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_year=2")), 1);

        // Re-codes by the typed name, which may differ from the stored one by the mark. Reading
        // the figure 2 back under 111001 proves that the code went to the very row saved above.
        RecodeRow(QStringLiteral("db_zich"), kCompany, c.typed, year, QStringLiteral("111001"));
        EXPECT_EQ(Values("db_zich", kCompany, "2011", "111001", "fd_year"), QVariantList{2.0});

        // A new name of an item, typed with a mark, is stored without it.
        const ModificationResult renamed =
            SaveLoaded(Key(QStringLiteral("db_zich"), QStringLiteral("111001"), mark + QStringLiteral(" 货币资金"), year),
                       kCompany, Fields({}), QStringLiteral("万元"));
        // From here the row is found by its code, so the typed name is a new one. Fields({})
        // leaves every box empty, which sets the figures to 0; that is why only the name is
        // checked afterwards.
        EXPECT_TRUE(renamed.renamed);
        EXPECT_EQ(Values("db_zich", kCompany, "2011", "111001", "fd_name"), QVariantList{QStringLiteral("货币资金")});

        // Swaps the item's name inside the case's text, so a mark in the stored or typed name
        // stays where the case put it.
        InsertRow(QStringLiteral("variant"), kCompany, year, QStringLiteral("V01"),
                  QString(c.stored).replace(QStringLiteral("导入项目"), QStringLiteral("职工人数")), QStringLiteral("1"));
        const ModificationKey staff = Key(QStringLiteral("variant"), QString(),
                                          QString(c.typed).replace(QStringLiteral("导入项目"), QStringLiteral("职工人数")), year);
        // The key has no code, so the unit of the item must be found through the name, mark or
        // not. If that lookup failed, 356 typed in 元 would be scaled as an amount to 0.0356.
        EXPECT_EQ(valueScaleOf(staff, kCompany), ValueScale::OwnUnits);
        SaveLoaded(staff, kCompany, Fields({{19, "356"}}), QStringLiteral("元"));
        EXPECT_EQ(rowsOfYear(QStringLiteral("variant")), 1);
        EXPECT_EQ(Value("variant", kCompany, "2011", "V01", "fd_year"), 356.0);
    }
}

TEST_P(ModificationTest, DetailPropertiesAndVariantUnits)
{
    // Amount ("000000", money) and quantity ("000001", huobi "0") rows of one revenue item.
    Tdm::ExecSQL(QStringLiteral("insert into property (PropertyName, PropertyCode, OwerTable, Comcode, Flag, huobi) "
                                "values (?,?,?,?,?,?),(?,?,?,?,?,?)"),
                 {QStringLiteral("金额"), QStringLiteral("000000"), QStringLiteral("db_shouru_list"), kCompany,
                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("数量"), QStringLiteral("000001"),
                  QStringLiteral("db_shouru_list"), kCompany, QStringLiteral("1"), QStringLiteral("0")});
    // The two rows agree in code, name, year and figure and differ only in PropertyCode, so a key
    // for a detail table must carry the property to pick one of them.
    for (const char *p : {"000000", "000001"})
        InsertRow(QStringLiteral("db_shouru"), kCompany, QStringLiteral("2010"), QStringLiteral("001"),
                  QStringLiteral("产品甲"), QStringLiteral("1"), {QStringLiteral("PropertyCode"), QStringLiteral("fd_year")},
                  {QString::fromLatin1(p), 0.5});
    const ModificationKey quantity =
        Key(QStringLiteral("db_shouru"), QStringLiteral("001"), QStringLiteral("产品甲"), QStringLiteral("2010"),
            QStringLiteral("000001"));
    // The property's huobi "0" makes the row a quantity. Its factor is fixed and does not follow
    // the chosen unit: 0.5 shows as 5000 even in 万元, where an amount would show as 0.5.
    EXPECT_EQ(valueScaleOf(quantity, kCompany), ValueScale::NonMonetary);
    EXPECT_EQ(LoadModificationRow(quantity, kCompany, QStringLiteral("万元")).texts[18], QStringLiteral("5000"));
    SaveLoaded(quantity, kCompany, Fields({{19, "300"}}), QStringLiteral("万元"));
    // Sorting by PropertyCode puts the amount row first and the quantity row second, which the two
    // indexes below rely on.
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select PropertyCode, fd_year from db_shouru order by PropertyCode"));
    EXPECT_EQ(rows.asFloat(0, 1), 0.5);  // the amount row is untouched
    EXPECT_EQ(rows.asFloat(1, 1), 0.03); // 300 pieces, stored × 0.0001

    // A detail row that is not there does not open the dialog.
    EXPECT_FALSE(LoadModificationRow(Key(QStringLiteral("db_shouru"), QStringLiteral("002"), QString(),
                                         QStringLiteral("2010"), QStringLiteral("000000")),
                                     kCompany, QStringLiteral("万元"))
                     .found);

    // A special item with a unit of its own is stored as typed.
    Tdm::ExecSQL(QStringLiteral("insert into db_items (fd_ItemName, fd_ItemCode, fd_comcode, units) values (?,?,?,?)"),
                 {QStringLiteral("职工人数"), QStringLiteral("V01"), QStringLiteral("variant"), QStringLiteral("人")});
    // The row starts without any figure, so the 356 read back below must come from the save.
    InsertRow(QStringLiteral("variant"), kCompany, QStringLiteral("2010"), QStringLiteral("V01"), QStringLiteral("职工人数"),
              QStringLiteral("1"));
    const ModificationKey staff =
        Key(QStringLiteral("variant"), QStringLiteral("V01"), QStringLiteral("职工人数"), QStringLiteral("2010"));
    SaveLoaded(staff, kCompany, Fields({{19, "356"}}), QStringLiteral("元"));
    EXPECT_EQ(Value("variant", kCompany, "2010", "V01", "fd_year"), 356.0);
    // Loading undoes nothing either: 356 stored is 356 shown, though the unit asked for is 元.
    EXPECT_EQ(LoadModificationRow(staff, kCompany, QStringLiteral("元")).texts[18], QStringLiteral("356"));
}

TEST_P(ModificationTest, LoadShowsStoredValuesInTheMoneyUnit)
{
    // Only two periods are given a figure; the others stay empty in the row, which the check on
    // the second month needs.
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2010"), QStringLiteral("401003"),
              QStringLiteral("营业收入"), QStringLiteral("1"), {QStringLiteral("fd_month1"), QStringLiteral("fd_year")},
              {1.234567, 12.5});
    // The name in the key is empty, so the row is found by its code alone. 1.234567 × 10000 gives
    // 12345.67, and 12.5 gives 125000.
    const ModificationRow row = LoadModificationRow(
        Key(QStringLiteral("db_lir"), QStringLiteral("401003"), QString(), QStringLiteral("2010")), kCompany,
        QStringLiteral("元"));
    EXPECT_TRUE(row.found);
    EXPECT_EQ(row.texts[0], QStringLiteral("12345.67"));
    EXPECT_EQ(row.texts[1], QString()) << "a period the row holds nothing for shows nothing";
    EXPECT_EQ(row.texts[18], QStringLiteral("125000"));
    // A row that is not there shows zeros.
    const ModificationRow none = LoadModificationRow(
        Key(QStringLiteral("db_lir"), QStringLiteral("401504"), QString(), QStringLiteral("2010")), kCompany,
        QStringLiteral("亿元"));
    // A missing row differs from an empty period in a row that exists: here every field starts as
    // "0", there the text is empty. Index 5, the sixth month, stands for the rest.
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.texts[5], QStringLiteral("0"));
}

TEST_P(ModificationTest, RecodingMovesTheCodeBehindASettingsAccessCode)
{
    EXPECT_EQ(recodeAccessCode(), QStringLiteral("70826"));
    // Further characters after the access code do not matter, but the code must be there in full.
    EXPECT_TRUE(recodeModeRequested(QStringLiteral("708261")));
    EXPECT_FALSE(recodeModeRequested(QStringLiteral("7082")));
    // The setting in the setup file replaces the built-in code and is seen by the very next call,
    // with no restart or reload between.
    platform::IniFile setup(platform::setupFilePath());
    ASSERT_TRUE(setup.writeString(QStringLiteral("DataModify"), QStringLiteral("RecodeAccessCode"), QStringLiteral("4711")));
    EXPECT_FALSE(recodeModeRequested(QStringLiteral("70826")));
    EXPECT_TRUE(recodeModeRequested(QStringLiteral("4711")));
    // With the setting cleared, empty input must not switch the mode on, although any text begins
    // with an empty one.
    ASSERT_TRUE(setup.writeString(QStringLiteral("DataModify"), QStringLiteral("RecodeAccessCode"), QString()));
    EXPECT_FALSE(recodeModeRequested(QString()));

    // A budget table shares the item list of its actual table. A table without such a list gives
    // an empty name.
    EXPECT_EQ(recodeItemListOf(QStringLiteral("db_liryc")), QStringLiteral("db_lir_list1"));
    EXPECT_EQ(recodeItemListOf(QStringLiteral("db_xianjc")), QString());
    const QList<RecodeChoice> choices = LoadRecodeChoices(QStringLiteral("db_zich"), kCompany);
    ASSERT_FALSE(choices.isEmpty());
    EXPECT_EQ(choices.first(), (RecodeChoice{QStringLiteral("货币资金"), QStringLiteral("111001")}));
    // Two items under the same parent, the second belonging to another company. Only the first may
    // be offered, as the comparison with a one-element list shows.
    Tdm::ExecSQL(QStringLiteral("insert into Db_common_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, fd_comcode) "
                                "values (1, 0, ?, ?, ?), (1, 0, ?, ?, ?)"),
                 {QStringLiteral("C01"), QStringLiteral("研发投入"), kCompany, QStringLiteral("C09"),
                  QStringLiteral("别家项目"), QStringLiteral("000999")});
    EXPECT_EQ(LoadRecodeChoices(QStringLiteral("Db_common"), kCompany),
              QList<RecodeChoice>{(RecodeChoice{QStringLiteral("研发投入"), QStringLiteral("C01")})});

    // The code is stored with a trailing blank, and the row must still count as the holder of
    // 111001.
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2010"), QStringLiteral("111001 "),
              QStringLiteral("现金"), QStringLiteral("1"));
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2010"), QString(), QStringLiteral("货币资金"),
              QStringLiteral("A"));
    // Gives the code to the row of that name and takes it from the row that held it, so one year
    // never has two rows with the same code.
    RecodeRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("货币资金"), QStringLiteral("2010"),
              QStringLiteral("111001"));
    // Ordered by id, that is in the order inserted: row 0 is 现金, which lost the code, and row 1 is
    // 货币资金, which gained it.
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from db_zich order by id"));
    EXPECT_EQ(rows.asString(0, 1), QString());
    EXPECT_EQ(rows.asString(1, 1), QStringLiteral("111001"));
}

TEST_P(ModificationTest, RefreshAfterASaveFollowsTheTable)
{
    using K = RefreshAction::Kind;
    // The action carries a kind, a button text and a number, 0 for the actual table and 1 for its
    // budget table. For list refreshes only the kind is checked.
    EXPECT_EQ(refreshAfterModification(QStringLiteral("db_zich")), (RefreshAction{K::TableButton, QStringLiteral("资产负债"), 0}));
    EXPECT_EQ(refreshAfterModification(QStringLiteral("db_liryc")), (RefreshAction{K::TableButton, QStringLiteral("利润预算"), 1}));
    EXPECT_EQ(refreshAfterModification(QStringLiteral("variant")).kind, K::FirstTableList);
    EXPECT_EQ(refreshAfterModification(QStringLiteral("Db_commonC")).kind, K::SecondTableList);
    EXPECT_EQ(refreshAfterModification(QStringLiteral("db_xianjy")).kind, K::None);
}

// A year whose 资产总计 the workbook gave but whose 流动资产合计 it could not make up (no row): a
// changed 货币资金 moves 资产总计 by the change, for the total the year lacks reads as made up of its
// items, not as 0; the question names what follows. 200 + 300, never 0 + 0.
TEST_P(ModificationTest, ATotalTheYearLacksReadsAsItsItemsNotAsZero)
{
    // 货币资金 100 and 存货 300 make up 资产总计 400, while 110100, the total between them, has no row at
    // all.
    const QStringList year{QStringLiteral("fd_year")};
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("111001"), QStringLiteral("货币资金"),
              QStringLiteral("1"), year, {100.0});
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("115001"), QStringLiteral("存货"),
              QStringLiteral("1"), year, {300.0});
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("100100"), QStringLiteral("资产总计"),
              QStringLiteral("1"), year, {400.0});
    const ModificationKey key = Key(QStringLiteral("db_zich"), QStringLiteral("111001"), QStringLiteral("货币资金"),
                                    QStringLiteral("2012"));
    const ModificationRow loaded = LoadModificationRow(key, kCompany, QStringLiteral("万元"));
    const std::array<QString, 19> typed = Fields({{19, "200"}});
    // The preview names the totals by caption, for the question put to the user, whereas the save
    // returns their codes.
    EXPECT_EQ(PreviewModification(key, kCompany, loaded, typed, QStringLiteral("万元")).totals,
              QStringList{QStringLiteral("资产总计")});
    EXPECT_EQ(SaveModification(key, kCompany, loaded, typed, QStringLiteral("万元")).totals, QStringList{QStringLiteral("100100")});
    EXPECT_EQ(Value("db_zich", kCompany, "2012", "100100", "fd_year"), 500.0);
    // The missing total is used in the calculation but not written: the empty list means that
    // there is still no row for 110100.
    EXPECT_EQ(Values("db_zich", kCompany, "2012", "110100", "fd_year"), QVariantList{});
}

// A total follows the item only where each item under it has a figure or no row: beside an
// 应收账款 stored without a number 流动资产合计 and 资产总计 are left without a figure, and the question
// and the closing box say which and why. A field emptied is 0, as typed. Beside a line no item took
// (自编项目 50 stored after the totals, making up their rest of 450) they move by the change typed,
// never made up of the coded items alone, and by the line's own change where they hold it (50 → 60:
// 460); where their rest is not the line (470), the line lies in no total and moves none.
TEST_P(ModificationTest, ATotalOverAnItemWithoutANumberIsLeftWithoutOne)
{
    const QStringList year{QStringLiteral("fd_year")};
    // A QVariant of type double that holds no value. It stores a row whose figure is empty, which
    // is not the same as having no row.
    const QVariant none(QMetaType::fromType<double>());
    // The second reason follows from the first: 资产总计 cannot be computed because 流动资产合计 was not.
    // The placeholder takes the name of the item without a number.
    const QString why = QStringLiteral("流动资产合计（%1没有数值）、资产总计（流动资产合计没有计算）");
    // One row per case. An empty "after" means both totals must end without a figure, and an empty
    // note means nothing is reported as left out.
    const struct {
        const char *what;
        QVariant receivable, totals; // stored
        const char *cash;            // typed over 100 (over the line's 50 where lineTyped)
        std::optional<double> after; // 流动资产合计 and 资产总计
        QString note;
        const char *uncoded = nullptr; // a line no item took, stored with a figure
        bool lineTyped = false;
    } cases[] = {
        {"beside an item without a number", none, none, "200", std::nullopt,
         QStringLiteral("\n以下合计数没有计算：") + why.arg(QStringLiteral("应收账款")) + u'。'},
        {"an item emptied is 0", 300.0, 400.0, "", 300.0, {}},
        {"an item typed as 0", 300.0, 400.0, "0", 300.0, {}},
        {"every item with a figure", 300.0, 400.0, "200", 500.0, {}},
        {"beside a line no item took", 300.0, 450.0, "200", 550.0, {}, "自编项目"},
        {"beside a line no item took, an item emptied", 300.0, 450.0, "", 350.0, {}, "自编项目"},
        {"the line no item took changed", 300.0, 450.0, "60", 460.0, {}, "自编项目", true},
        {"the line after the last total changed, the totals' rest not the line: it lies in none", 300.0, 470.0, "60", 470.0,
         {}, "自编项目", true},
    };
    // The coded items are 货币资金 100 and 应收账款 300. With totals of 450, typing 200 adds 100 and gives
    // 550, emptying the field takes 100 off and gives 350, and raising the line from 50 to 60
    // gives 460. With totals of 470 the rest is 70, not the line's 50, so they stay at 470.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tdm::ExecSQL(QStringLiteral("delete from db_zich"));
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("111001"),
                  QStringLiteral("货币资金"), QStringLiteral("1"), year, {100.0});
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("113001"),
                  QStringLiteral("应收账款"), QStringLiteral("1"), year, {c.receivable});
        // Both totals are stored under the plain name 合计, so the captions expected in the note
        // cannot come from the rows; they have to be found by code.
        for (const char *code : {"110100", "100100"})
            InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QString::fromLatin1(code),
                      QStringLiteral("合计"), QStringLiteral("1"), year, {c.totals});
        // Stored last, so no total comes after the line. Only the figures can then tell whether
        // the totals include it.
        if (c.uncoded)
            InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral(""),
                      QString::fromUtf8(c.uncoded), QStringLiteral("1"), year, {50.0});
        // The line has no code, so its key leaves the code empty and finds it by name.
        const ModificationKey key = c.lineTyped ? Key(QStringLiteral("db_zich"), QString(), QString::fromUtf8(c.uncoded),
                                                      QStringLiteral("2012"))
                                                : Key(QStringLiteral("db_zich"), QStringLiteral("111001"),
                                                      QStringLiteral("货币资金"), QStringLiteral("2012"));
        const ModificationRow loaded = LoadModificationRow(key, kCompany, QStringLiteral("万元"));
        const std::array<QString, 19> typed = Fields({{19, c.cash}});
        const ModificationPreview preview = PreviewModification(key, kCompany, loaded, typed, QStringLiteral("万元"));
        EXPECT_EQ(UncomputedTotalsNote(preview.uncomputed), c.note);
        // The note must stand directly before the closing question. Where it is empty, the check
        // covers only that ending.
        EXPECT_TRUE(modificationQuestion(key, preview).endsWith(c.note + QStringLiteral("\n是否保存修改？")));
        const ModificationResult saved = SaveModification(key, kCompany, loaded, typed, QStringLiteral("万元"));
        EXPECT_EQ(modificationSavedText(saved), QStringLiteral("数据已保存。") + c.note);
        for (const char *code : {"110100", "100100"}) {
            // value(0) of an empty list is an invalid QVariant, which is also null. A total whose
            // row was removed therefore passes as "without a figure" just like one whose figure
            // was emptied.
            const QVariant v = Values(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QString::fromLatin1(code),
                                      QStringLiteral("fd_year"))
                                   .value(0);
            EXPECT_EQ(v.isNull(), !c.after) << code;
            if (c.after) {
                EXPECT_DOUBLE_EQ(v.toDouble(), *c.after) << code;
            }
        }
    }
}

// A company's own line lies in the totals printed after it in its section and moves those alone,
// whatever the figures of lines elsewhere: 自编流动项目 185 above 流动资产合计 and 自编流动负债 185 above
// 流动负债合计, each changed to 235, move their own section's totals by 50 and leave the other's. On an
// income statement whose 营业利润 was left empty, its own line (加：其他收益（自编） 11 above it) still
// lies in 利润总额 and 净利润: 11 → 21 moves them to 433 and 328 (营业利润 made of its items and the
// line, 430), never deletes them. 减：自编费用 subtracts: 30 → 40 takes 10 off 营业利润.
TEST_P(ModificationTest, AnOwnLineMovesTheTotalsOfItsSectionAlone)
{
    const QStringList year{QStringLiteral("fd_year")};
    const QVariant none(QMetaType::fromType<double>());
    using TRows = QList<std::pair<const char *, QVariant>>; // code (none: an own line, by name) in printed order
    // Empties the table and stores the rows in the order given. That order matters: an own line
    // has no code to place it, so its section follows from the rows around it.
    const auto store = [&](const char *Table, const TRows &Rows) {
        Tdm::ExecSQL(QStringLiteral("delete from ") + QLatin1String(Table));
        for (const auto &[code, value] : Rows) {
            // Codes start with a digit and own lines with a Chinese character, whose first UTF-8
            // byte is no digit. An own line is stored with that text as its name and no code; a
            // coded row uses its code as its name too.
            const bool own = !QChar::fromLatin1(code[0]).isDigit();
            InsertRow(QLatin1String(Table), kCompany, QStringLiteral("2012"), own ? QString() : QString::fromLatin1(code),
                      own ? QString::fromUtf8(code) : QString::fromLatin1(code), QStringLiteral("1"), year, {value});
        }
    };
    // Both sides add up at the start: 700 + 185 = 885 for the assets, and 200 + 185 = 385 plus 500
    // = 885 for liabilities and equity.
    const TRows balance{{"111001", 700.0}, {"自编流动项目", 185.0}, {"110100", 885.0}, {"100100", 885.0},
                        {"211001", 200.0}, {"自编流动负债", 185.0}, {"210100", 385.0}, {"200100", 385.0},
                        {"321001", 500.0}, {"320100", 500.0}, {"330100", 885.0}};
    // The empty 营业利润 would be 1000 − 591 + 11 = 420, which fits the stored totals: 420 + 5 − 2 =
    // 423 and 423 − 105 = 318. With the line at 21 these become 430, 433 and 328.
    const TRows income{{"401003", 1000.0}, {"401504", 591.0},  {"加：其他收益（自编）", 11.0}, {"420100", none},
                       {"427001", 5.0},    {"427501", 2.0},    {"430100", 423.0},              {"431501", 105.0},
                       {"440100", 318.0}};
    // 1000 − 600 − 30 = 370. The prefix 减： makes the line count negatively, so 40 leaves 360 in
    // all three totals.
    const TRows deduction{{"401003", 1000.0}, {"401504", 600.0}, {"减：自编费用", 30.0}, {"420100", 370.0}, {"430100", 370.0},
                          {"440100", 370.0}};
    // The list "after" also holds totals that must not move, so a change spilling into the other
    // section fails. Changing one side leaves the balance sheet uneven, 935 against 885, and that
    // is expected here.
    const struct {
        const char *what;
        const char *table;
        TRows rows;
        const char *line;
        const char *typed;
        QList<std::pair<const char *, double>> after;
    } cases[] = {
        {"the asset line", "db_zich", balance, "自编流动项目", "235",
         {{"110100", 935}, {"100100", 935}, {"210100", 385}, {"200100", 385}, {"330100", 885}}},
        {"the liability line", "db_zich", balance, "自编流动负债", "235",
         {{"110100", 885}, {"100100", 885}, {"210100", 435}, {"200100", 435}, {"330100", 935}}},
        {"a line above an empty 营业利润", "db_lir", income, "加：其他收益（自编）", "21",
         {{"420100", 430}, {"430100", 433}, {"440100", 328}}},
        {"a 减： line", "db_lir", deduction, "减：自编费用", "40", {{"420100", 360}, {"430100", 360}, {"440100", 360}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store(c.table, c.rows);
        const QString table = QString::fromLatin1(c.table);
        const ModificationKey key = Key(table, QString(), QString::fromUtf8(c.line), QStringLiteral("2012"));
        const ModificationRow loaded = LoadModificationRow(key, kCompany, QStringLiteral("万元"));
        const ModificationResult saved =
            SaveModification(key, kCompany, loaded, Fields({{19, c.typed}}), QStringLiteral("万元"));
        EXPECT_EQ(UncomputedTotalsNote(saved.uncomputed), QString());
        // Comparing with a list of exactly one figure also catches a total that was deleted or
        // stored twice.
        for (const auto &[code, figure] : c.after)
            EXPECT_EQ(Values(table, kCompany, QStringLiteral("2012"), QString::fromLatin1(code), QStringLiteral("fd_year")),
                      QVariantList{figure})
                << code;
    }
}

// 数据修改 reads a year by the format the year records, as the readers do: a year tagged in the old
// format whose rows read as either keeps 投资收益 out of 营业利润 (400), so 营业收入 100 more moves
// 营业利润 to 500 and 利润总额 to 520.
TEST_P(ModificationTest, AYearIsChangedByTheFormatItRecords)
{
    Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName) values (?, ?)"), {kCompany, QStringLiteral("华兴公司")});
    // Takes the company's id from the row inserted just before, so the two inserts cannot change
    // places: without that row the select finds nothing and the year is left untagged.
    Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) select id, 'Old', '2012' from corp where CorpCode = ?"),
                 {kCompany});
    const QStringList year{QStringLiteral("fd_year")};
    // The figures fit the old format: 1000 − 600 = 400 for 营业利润, and 投资收益 20 comes in only after
    // it, giving 420.
    for (const auto &[code, value] : QList<std::pair<const char *, double>>{
             {"401003", 1000}, {"401504", 600}, {"420100", 400}, {"425001", 20}, {"430100", 420}})
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2012"), QString::fromLatin1(code), QString::fromLatin1(code),
                  QStringLiteral("1"), year, {value});
    // The rows were stored with their codes as names, so this name equals the stored one and the
    // save renames nothing.
    const ModificationKey key = Key(QStringLiteral("db_lir"), QStringLiteral("401003"), QStringLiteral("401003"), QStringLiteral("2012"));
    const ModificationRow loaded = LoadModificationRow(key, kCompany, QStringLiteral("万元"));
    // 1100 − 600 = 500, then 500 + 20 = 520: the change of 100 goes through both totals, with 投资收益
    // still outside the first.
    SaveModification(key, kCompany, loaded, Fields({{19, "1100"}}), QStringLiteral("万元"));
    EXPECT_EQ(Values(QStringLiteral("db_lir"), kCompany, QStringLiteral("2012"), QStringLiteral("420100"), QStringLiteral("fd_year")),
              QVariantList{500.0});
    EXPECT_EQ(Values(QStringLiteral("db_lir"), kCompany, QStringLiteral("2012"), QStringLiteral("430100"), QStringLiteral("fd_year")),
              QVariantList{520.0});
}

INSTANTIATE_TEST_SUITE_P(Engines, ModificationTest, ::testing::ValuesIn(testEngines()), EngineParamName());
