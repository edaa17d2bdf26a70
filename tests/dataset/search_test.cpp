/*
 * Checks how a DataSet finds, sorts, filters and indexes its rows. Most of the expected results
 * are row numbers or columns of the small table from companies, with -1 for no match. find and
 * locate compare a value as the field's type, whereas a KeyIndex compares its text, so the same
 * key can match in one and miss in the other. The larger generated tables check sort stability,
 * and check the index against a plain scan.
 */
#include "dataset/dataset.h"

#include <gtest/gtest.h>

#include <QMap>

#include <random>

using namespace dataset;

namespace {

// Codes that only differ as text ("001" / "1"), names that only differ by case, NULL beside "".
DataSet companies()
{
    // The tests expect the row numbers noted at the right, so the order of these rows matters.
    DataSet ds({{QStringLiteral("code"), FieldType::String, 20},
                {QStringLiteral("name"), FieldType::String, 60},
                {QStringLiteral("year"), FieldType::Integer},
                {QStringLiteral("amount"), FieldType::Float}});
    ds.appendRow({QStringLiteral("1"), QStringLiteral("abc Corp"), 2022, 10.5});    // 0
    ds.appendRow({QStringLiteral("001"), QStringLiteral("ABC Corp"), 2023, 100.0}); // 1
    ds.appendRow({QStringLiteral("001"), QStringLiteral("北京公司"), 2024, 55.0});  // 2
    ds.appendRow({QStringLiteral("002"), QVariant(), 2023, QVariant()});            // 3
    ds.appendRow({QStringLiteral("003"), QString(""), 2023, -7.25});                // 4
    return ds;
}

// Lists one field from top to bottom as text. NULL becomes "<null>", which keeps it apart from an
// empty text.
QStringList column(const DataSet &ds, const QString &field)
{
    QStringList out;
    for (int row = 0; row < ds.rowCount(); ++row)
        out << (ds.isNull(row, field) ? QStringLiteral("<null>") : ds.asString(row, field));
    return out;
}

} // namespace

TEST(DataSetFind, ComparesAsTheFieldTypeWithCaseAndPartialKeyOptions)
{
    const DataSet ds = companies();
    // row is the first match expected, or -1 for none.
    struct Case {
        QStringList fields;
        QVariantList values;
        bool caseInsensitive;
        bool partialKey;
        int row;
    };
    // "ABC Corp" skips row 0, which holds "abc Corp", while "ABC CORP" without regard to case
    // stops there. The year "2023" is matched as a number, and "abc", which is no number, finds
    // nothing and does not throw.
    const Case cases[] = {
        {{"code"}, {"001"}, false, false, 1},
        {{"CODE"}, {"1"}, false, false, 0},
        {{"code"}, {"01"}, false, false, -1},
        {{"name"}, {"ABC Corp"}, false, false, 1},
        {{"name"}, {"abc corp"}, false, false, -1},
        {{"name"}, {"ABC CORP"}, true, false, 0},
        {{"name"}, {"AB"}, false, false, -1},
        {{"name"}, {"AB"}, false, true, 1},
        {{"name"}, {"ab"}, true, true, 0},
        {{"name"}, {"北京"}, false, true, 2},
        {{"name"}, {QVariant()}, false, false, 3},
        {{"name"}, {""}, false, false, 4},
        {{"name"}, {""}, false, true, 0}, // every text starts with ""; NULL does not
        {{"year"}, {"2023"}, false, false, 1},
        {{"year"}, {"20"}, false, true, -1}, // partial keys are for text only
        {{"year"}, {"abc"}, false, false, -1},
        {{"amount"}, {100}, false, false, 1},
        {{"amount"}, {"-7.25"}, false, false, 4},
        {{"amount"}, {QVariant()}, false, false, 3},
        {{"code", "year"}, {"001", 2024}, false, false, 2},
        {{"code", "year"}, {"1", 2024}, false, false, -1},
    };
    for (const Case &c : cases) {
        // Names the fields and the first key value in a failure message; a NULL shows as empty.
        SCOPED_TRACE(qPrintable(c.fields.join(',') + QStringLiteral(" = ") + c.values.value(0).toString()));
        EXPECT_EQ(ds.find(c.fields, c.values, c.caseInsensitive, c.partialKey), c.row);
    }
    // A key with too few values and an unknown field are told apart by the exception type.
    EXPECT_THROW(ds.find({"code", "year"}, {"001"}), std::invalid_argument);
    EXPECT_THROW(ds.find({"nope"}, {"001"}), std::out_of_range);
}

TEST(DataSetFind, LocateMovesTheCursorOnlyWhenFound)
{
    DataSet ds = companies();
    ASSERT_TRUE(ds.locate({"code"}, {"002"}));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.fieldAsInteger(QStringLiteral("year")), 2023);
    // A failed search must leave the cursor on row 3, where the previous one put it.
    EXPECT_FALSE(ds.locate({"code"}, {"999"}));
    EXPECT_EQ(ds.recNo(), 3);
}

TEST(DataSetSort, IsStableOverSeveralFieldsWithNullLowest)
{
    DataSet ds({{QStringLiteral("grp"), FieldType::String},
                {QStringLiteral("v"), FieldType::Float},
                {QStringLiteral("seq"), FieldType::Integer}});
    // seq records the order of insertion, so the sorted seq column shows which of two equal rows
    // came first.
    const QVariantList rows[] = {
        {"b", 2.0, 0}, {"a", 1.0, 1}, {"b", QVariant(), 2}, {QVariant(), 5.0, 3},
        {"a", 1.0, 4}, {"b", 2.0, 5}, {"a", -3.0, 6},      {"b", QVariant(), 7},
    };
    for (const QVariantList &r : rows)
        ds.appendRow(r);
    // Puts the cursor somewhere other than 0, so that the check after the sort proves it was moved
    // to the first row.
    ds.setRecNo(5);

    ds.sortBy({"grp", "v"});
    // The NULL group (3) comes first, then group a with -3 (6) and the two 1.0 (1, 4), then group
    // b with its NULLs (2, 7) before the two 2.0 (0, 5).
    EXPECT_EQ(column(ds, "seq"), QStringList({"3", "6", "1", "4", "2", "7", "0", "5"}));
    EXPECT_EQ(ds.recNo(), 0);

    // Descending turns the order round but keeps equal keys in their order.
    ds.sortBy({"grp", "v"}, true);
    // Simply reversing the ascending result would give 5, 0, 7, 2 at the start; equal keys must
    // still read 0, 5 and 2, 7.
    EXPECT_EQ(column(ds, "seq"), QStringList({"0", "5", "2", "7", "1", "4", "6", "3"}));
    EXPECT_EQ(column(ds, "grp"), QStringList({"b", "b", "b", "b", "a", "a", "a", "<null>"}));

    // Enough rows that an unstable sort would show it.
    DataSet many({{QStringLiteral("k"), FieldType::Integer}, {QStringLiteral("seq"), FieldType::Integer}});
    // The fixed seed gives the same rows on each run. Four possible keys over 500 rows guarantee
    // long runs of equal ones.
    std::mt19937 rng(3);
    for (int i = 0; i < 500; ++i)
        many.appendRow({int(rng() % 4), i});
    for (bool descending : {false, true}) {
        many.sortBy({"k"}, descending);
        for (int row = 1; row < many.rowCount(); ++row) {
            const qint64 a = many.asInteger(row - 1, 0), b = many.asInteger(row, 0);
            ASSERT_TRUE(descending ? a >= b : a <= b) << row;
            // Among equal keys seq must rise in both directions, since descending does not reverse
            // ties.
            if (a == b) {
                ASSERT_LT(many.asInteger(row - 1, 1), many.asInteger(row, 1)) << row;
            }
        }
    }
}

TEST(DataSetSort, OrdersTextByCodePoint)
{
    // UTF-16 order would put U+1F600 (a surrogate pair) before U+FF01.
    DataSet ds({{QStringLiteral("t"), FieldType::String}});
    for (const QString &s : {QStringLiteral("😀"), QStringLiteral("！"), QStringLiteral("a"),
                             QStringLiteral("中"), QStringLiteral("B"), QString(""), QStringLiteral("ab")})
        ds.appendRow({s});
    ds.sortBy({"t"});
    // By code point B is U+0042, a is U+0061, 中 is U+4E2D, ！ is U+FF01 and 😀 is U+1F600, so
    // capitals come before small letters and the emoji comes last.
    EXPECT_EQ(column(ds, "t"), QStringList({"", "B", "a", "ab", "中", "！", "😀"}));
}

TEST(DataSetFilter, CopiesTheMatchingRowsWithTheSameFields)
{
    const DataSet ds = companies();
    // Row 3 has a NULL amount and must not pass the filter.
    auto bigAmount = [](const DataSet &d, int row) { return d.asFloat(row, QStringLiteral("amount")) > 50; };
    EXPECT_EQ(ds.rowsWhere(bigAmount), QList<int>({1, 2}));

    DataSet big = ds.filtered(bigAmount);
    EXPECT_EQ(big.fields(), ds.fields());
    EXPECT_EQ(column(big, "name"), QStringList({"ABC Corp", "北京公司"}));
    // Changing and extending the filtered set must leave the source as it was, which the two
    // checks after it confirm.
    big.setValue(0, QStringLiteral("name"), QStringLiteral("a much longer company name than before"));
    big.appendRow({QStringLiteral("new")});
    EXPECT_EQ(ds.asString(1, QStringLiteral("name")), QStringLiteral("ABC Corp"));
    EXPECT_EQ(ds.rowCount(), 5);

    // selectRows keeps the order of the list given, not the order of the table.
    EXPECT_EQ(column(ds.selectRows({4, 0, 3}), "code"), QStringList({"003", "1", "002"}));
    EXPECT_EQ(ds.filtered([](const DataSet &, int) { return false; }).rowCount(), 0);
}

TEST(DataSetKeyIndex, KeysAreComparedAsText)
{
    const DataSet ds = companies();
    const DataSet::KeyIndex byCode = ds.buildIndex({"CODE"});
    // Rows sharing a key are listed in table order, and first gives the earliest of them.
    EXPECT_EQ(byCode.rows({"001"}), QList<int>({1, 2}));
    EXPECT_EQ(byCode.first({"1"}), 0);
    EXPECT_EQ(byCode.count({"001"}), 2);
    EXPECT_EQ(byCode.first({"01"}), -1);
    EXPECT_EQ(byCode.first({1}), 0); // a number is written as the field's text: "1"
    EXPECT_TRUE(byCode.rows({"0001"}).isEmpty());

    const DataSet::KeyIndex byName = ds.buildIndex({"name"});
    EXPECT_EQ(byName.first({QVariant()}), 3);
    EXPECT_EQ(byName.first({""}), 4);
    EXPECT_EQ(byName.first({"abc corp"}), -1);

    const DataSet::KeyIndex byYear = ds.buildIndex({"year"});
    EXPECT_EQ(byYear.rows({2023}), QList<int>({1, 3, 4}));
    EXPECT_EQ(byYear.rows({"2023"}), QList<int>({1, 3, 4}));
    // As text "02023" differs from "2023", although both are the same number.
    EXPECT_EQ(byYear.first({"02023"}), -1);

    const DataSet::KeyIndex byAmount = ds.buildIndex({"amount"});
    EXPECT_EQ(byAmount.first({10.5}), 0);
    EXPECT_EQ(byAmount.first({"100"}), 1);    // 100.0 reads as "100"
    EXPECT_EQ(byAmount.first({"100.0"}), -1);

    // The index has one field, so a key of two values is refused instead of being cut short.
    EXPECT_THROW(byCode.first({"001", 2023}), std::invalid_argument);
    EXPECT_THROW(ds.buildIndex({"nope"}), std::out_of_range);
}

// Joined without a boundary, "ab" with "c" and "a" with "bc" would both read "abc". The empty and
// NULL pairs check that each position keeps its own NULL mark.
TEST(DataSetKeyIndex, SeveralFieldsNeverRunIntoEachOther)
{
    DataSet ds({{QStringLiteral("a"), FieldType::String}, {QStringLiteral("b"), FieldType::String}});
    ds.appendRow({"ab", "c"});
    ds.appendRow({"a", "bc"});
    ds.appendRow({"", QVariant()});
    ds.appendRow({QVariant(), ""});
    ds.appendRow({"a", "bc"});
    const DataSet::KeyIndex ix = ds.buildIndex({"a", "b"});
    EXPECT_EQ(ix.rows({"ab", "c"}), QList<int>({0}));
    EXPECT_EQ(ix.rows({"a", "bc"}), QList<int>({1, 4}));
    EXPECT_EQ(ix.rows({"", QVariant()}), QList<int>({2}));
    EXPECT_EQ(ix.rows({QVariant(), ""}), QList<int>({3}));
    // Rows 2 and 3 each hold one NULL, so a key of two empty texts matches neither.
    EXPECT_EQ(ix.first({"", ""}), -1);
    // Five rows make four keys, because rows 1 and 4 are the same.
    EXPECT_EQ(ix.keyCount(), 4);
}

TEST(DataSetKeyIndex, AgreesWithAScanOverEveryKey)
{
    // The snapshot read: item code, company and year, with repeats and NULLs.
    DataSet ds({{QStringLiteral("fd_code"), FieldType::String},
                {QStringLiteral("fd_ComCode"), FieldType::String},
                {QStringLiteral("fd_Date"), FieldType::Integer}});
    std::mt19937 rng(11);
    // These codes are easily confused when they are trimmed, read as numbers or compared without
    // case.
    const QStringList codes{"001", "1", "01", "", "A01", "a01"};
    for (int i = 0; i < 3000; ++i) {
        const unsigned r = rng();
        // Seven codes counting NULL, five companies and four years counting NULL allow at most 7 ×
        // 5 × 4 = 140 keys, so 3000 rows are bound to repeat some.
        ds.appendRow({r % 7 == 0 ? QVariant() : QVariant(codes[r % codes.size()]),
                      QStringLiteral("C%1").arg((r >> 8) % 5),
                      (r >> 16) % 9 == 0 ? QVariant() : QVariant(2020 + int((r >> 20) % 3))});
    }
    const DataSet::KeyIndex ix = ds.buildIndex({"fd_code", "fd_ComCode", "fd_Date"});
    // The reference result is gathered row by row, so each list is in ascending order, as the
    // index must return it.
    QMap<QStringList, QList<int>> scanned;
    for (int row = 0; row < ds.rowCount(); ++row) {
        QStringList key;
        for (int col = 0; col < 3; ++col)
            key << (ds.isNull(row, col) ? QStringLiteral("<null>") : ds.asString(row, col));
        scanned[key].append(row);
    }
    // Equal counts rule out extra keys in the index, which the loop below would not notice because
    // it visits only the scanned ones.
    EXPECT_EQ(ix.keyCount(), scanned.size());
    for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
        // Turns the marker back into a real NULL. The year is passed as text, which works because
        // the index compares text.
        QVariantList key;
        for (int col = 0; col < 3; ++col)
            key << (it.key()[col] == QStringLiteral("<null>") ? QVariant() : QVariant(it.key()[col]));
        ASSERT_EQ(ix.rows(key), it.value()) << qPrintable(it.key().join('|'));
    }
}
