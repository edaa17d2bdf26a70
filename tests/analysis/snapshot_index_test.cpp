#include "analysis/snapshot_index.h"

#include <gtest/gtest.h>

// Of several rows of a key the first is found, a system row before an auxiliary one; rows
// without a code, company or year are left out; keys compare as text whatever the column type.
TEST(SnapshotIndex, FindsTheRowOfEachKeyAsTheLookUpsExpect)
{
    for (const dataset::FieldType yearType : {dataset::FieldType::String, dataset::FieldType::Integer}) {
        dataset::DataSet d;
        d.addField(QStringLiteral("fd_code"), dataset::FieldType::String);
        d.addField(QStringLiteral("fd_comcode"), dataset::FieldType::String);
        d.addField(QStringLiteral("fd_date"), yearType);
        d.addField(QStringLiteral("fd_flag"), dataset::FieldType::String);
        d.appendRow({QStringLiteral("100100"), QStringLiteral("001"), 2011, QStringLiteral("A")}); // 0
        d.appendRow({QStringLiteral("100100"), QStringLiteral("001"), 2011, QStringLiteral("S")}); // 1
        d.appendRow({QStringLiteral("100100"), QStringLiteral("001"), 2011, QStringLiteral("S")}); // 2
        d.appendRow({QStringLiteral("100200"), QStringLiteral("001"), 2011, QVariant()});           // 3
        d.appendRow({QStringLiteral("100200"), QStringLiteral("001"), 2011, QStringLiteral("A")}); // 4
        d.appendRow({QVariant(), QStringLiteral("001"), 2012, QVariant()});                          // 5
        d.appendRow({QStringLiteral("100100"), QStringLiteral("01"), 2011, QVariant()});             // 6
        const TSnapshotIndex index(d, 0, 1, 2, -1, 3);
        const struct {
            const char *code, *company, *year;
            int row;
        } cases[] = {{"100100", "001", "2011", 1}, {"100200", "001", "2011", 3}, {"100100", "01", "2011", 6},
                     {"100100", "1", "2011", -1},  {"100100", "001", "2012", -1}, {"", "001", "2012", -1}};
        for (const auto &c : cases)
            EXPECT_EQ(index.Find(d, QString::fromLatin1(c.code), QString::fromLatin1(c.company), QString::fromLatin1(c.year)),
                      c.row)
                << c.code << '/' << c.company << '/' << c.year << " type " << int(yearType);
    }
}

// Many keys sharing their first characters, with the table as part of the key: every row is found.
TEST(SnapshotIndex, EveryRowOfALargeSnapshotByTableIsFound)
{
    dataset::DataSet d;
    for (const char *f : {"fd_code", "fd_comcode", "fd_date", "table"})
        d.addField(QString::fromLatin1(f), dataset::FieldType::String);
    const QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir")};
    for (int c = 0; c < 1000; ++c)
        for (int i = 0; i < 60; ++i)
            for (const QString &t : tables)
                d.appendRow({QString::number(100000 + i), QStringLiteral("C%1").arg(c, 5, 10, QLatin1Char('0')),
                             QStringLiteral("2012"), t});
    const TSnapshotIndex index(d, 0, 1, 2, 3, -1);
    for (int row = 0; row < d.rowCount(); ++row)
        ASSERT_EQ(index.Find(d, d.asString(row, 0), d.asString(row, 1), d.asString(row, 2), d.asString(row, 3)), row);
    EXPECT_EQ(index.Find(d, QStringLiteral("100000"), QStringLiteral("C00000"), QStringLiteral("2012")), -1)
        << "the table is part of the key";
    EXPECT_EQ(TSnapshotIndex().Find(d, QStringLiteral("100000"), QStringLiteral("C00000"), QStringLiteral("2012")), -1);
}

// Keys with an auxiliary row before the system one, rows repeated whole, and rows of one key that
// differ: the same answers whether the rows are few or many (keys that share a place in the table).
TEST(SnapshotIndex, RepeatsAndAuxiliaryRowsAtAnySize)
{
    for (const int companies : {20, 2000}) {
        dataset::DataSet d;
        for (const char *f : {"fd_code", "fd_comcode", "fd_date", "fd_flag"})
            d.addField(QString::fromLatin1(f), dataset::FieldType::String);
        d.addField(QStringLiteral("fd_year"), dataset::FieldType::Float);
        std::vector<int> expectedRow;  // per key, in key order
        std::vector<std::uint8_t> expectedRepeat;
        const auto add = [&](const QString &code, const QString &company, const char *flag, double value, bool repeat) {
            d.appendRow({code, company, QStringLiteral("2012"), QString::fromLatin1(flag), value});
            expectedRepeat.push_back(repeat);
            return d.rowCount() - 1;
        };
        for (int c = 0; c < companies; ++c)
            for (int i = 0; i < 60; ++i) {
                const QString code = QString::number(100100 + i), company = QStringLiteral("C%1").arg(c);
                const int k = c * 60 + i;
                if (k % 7 == 0)
                    add(code, company, "A", 1, false);
                const int row = add(code, company, "1", k, false);
                expectedRow.push_back(row);
                if (k % 11 == 0)
                    add(code, company, "1", k, true); // equal in every column
                if (k % 13 == 0)
                    add(code, company, "1", k + 0.5, false); // same key, another value
            }
        const TSnapshotIndex index(d, 0, 1, 2, -1, 3);
        for (int c = 0, k = 0; c < companies; ++c)
            for (int i = 0; i < 60; ++i, ++k)
                ASSERT_EQ(index.Find(d, QString::number(100100 + i), QStringLiteral("C%1").arg(c), u"2012"), expectedRow[size_t(k)])
                    << companies << " companies, key " << k;
        const TStatementRowsCheck check = CheckStatementRows(d, 0, 1, 2);
        EXPECT_EQ(check.Repeated, expectedRepeat) << companies << " companies";
        EXPECT_TRUE(check.AnyRepeated);
        EXPECT_FALSE(check.Index) << "keys with several rows need the auxiliary rule";
    }
}

// The check's own index, given only where every key has one row and every row its key, finds
// what TSnapshotIndex finds.
TEST(SnapshotIndex, TheCheckOfUniqueRowsGivesTheirIndex)
{
    const auto rows = [](int companies) {
        dataset::DataSet d;
        for (const char *f : {"fd_code", "fd_comcode", "fd_date"})
            d.addField(QString::fromLatin1(f), dataset::FieldType::String);
        for (int c = 0; c < companies; ++c)
            for (int i = 0; i < 60; ++i)
                d.appendRow({QString::number(100100 + i), QStringLiteral("C%1").arg(c), QStringLiteral("2012")});
        return d;
    };
    dataset::DataSet unique = rows(2000);
    const TStatementRowsCheck check = CheckStatementRows(unique, 0, 1, 2);
    EXPECT_FALSE(check.AnyRepeated);
    ASSERT_TRUE(check.Index);
    for (int row = 0; row < unique.rowCount(); ++row)
        ASSERT_EQ(check.Index->Find(unique, unique.asString(row, 0), unique.asString(row, 1), u"2012"), row);
    EXPECT_EQ(check.Index->Find(unique, u"100100", u"C1", u"2013"), -1);

    dataset::DataSet sharedKey = rows(20);
    sharedKey.appendRow({QStringLiteral("100100"), QStringLiteral("C3"), QStringLiteral("2012")});
    dataset::DataSet noYear = rows(20);
    noYear.appendRow({QStringLiteral("100100"), QStringLiteral("C3"), QVariant()});
    for (const dataset::DataSet *d : {&sharedKey, &noYear})
        EXPECT_FALSE(CheckStatementRows(*d, 0, 1, 2).Index);
}
