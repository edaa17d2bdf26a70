/*
 * Checks that a DataSet survives being written to bytes or to a file and read back, and that
 * malformed bytes are refused. allTypes supplies the difficult rows for the round trips, the
 * truncations and the corruptions, while withCrc and packet build bytes by hand, so that a test
 * can vary the content and still carry a matching checksum. Bad content has to raise FormatError,
 * and a file that cannot be opened or written has to raise FileError. The tests that touch the
 * disk work inside a ScopedTestHome.
 */
#include "dataset/dataset.h"
#include "dataset/values.h"

#include "test_home.h"
#include "write_limit.h"
#include "platform/system_errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <cerrno>

using namespace dataset;

namespace {

QDateTime localTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Every type, NULLs in every column, empty values beside NULLs, and the awkward numbers.
DataSet allTypes()
{
    // The tests address these columns and the rows below by number, so a new column or row belongs
    // at the end.
    DataSet ds({{QStringLiteral("名称"), FieldType::String, 60},
                {QStringLiteral("n"), FieldType::Integer},
                {QStringLiteral("amount"), FieldType::Float},
                {QStringLiteral("ok"), FieldType::Boolean},
                {QStringLiteral("at"), FieldType::DateTime},
                {QStringLiteral("raw"), FieldType::Blob}});
    const qint64 i64min = std::numeric_limits<qint64>::min();
    const qint64 i64max = std::numeric_limits<qint64>::max();
    // The blob needs its explicit length of 3: it starts with a zero byte, and a plain C string
    // would end there.
    ds.appendRow({QStringLiteral("资产负债表 😀"), i64min, -1234567.891, true,
                  localTime(2024, 12, 31, 23, 59, 59, 999), QByteArray("\0\xFF\x01", 3)});
    // The empty text and the empty blob must stay distinct from the NULLs of the next row.
    ds.appendRow({QString(""), i64max, std::numeric_limits<double>::max(), false,
                  localTime(1900, 3, 1, 12, 0, 0, 1), QByteArray("")});
    ds.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    ds.appendRow({QStringLiteral("x"), 0, std::numeric_limits<double>::denorm_min(), QVariant(),
                  localTime(1, 1, 1), QVariant()});
    // The round trip expects == to hold with this NaN in place, so the data set comparison has to
    // count two NaNs as equal although plain doubles do not.
    ds.appendRow({QVariant(), -1, std::nan(""), false, QVariant(), QByteArray("blob")});
    return ds;
}

// Appends the checksum of all the bytes given, as four little-endian bytes. The argument is taken
// by value, so the caller's array stays unchanged.
QByteArray withCrc(QByteArray bytes)
{
    char crc[4];
    qToLittleEndian(detail::crc32(bytes.constData(), bytes.size()), crc);
    return bytes.append(crc, 4);
}

// Header for version 1, then the given field table and rows, then a valid checksum.
QByteArray packet(const QByteArray &body)
{
    // The length of 12 is the 8-byte signature plus the 4-byte version; without it the literal
    // would end at its first zero byte, after 9.
    return withCrc(QByteArray("MORVEXDS\x01\x00\x00\x00", 12) + body);
}

} // namespace

TEST(DataSetPacket, RoundTripKeepsEveryTypeNullsAndEmptyValues)
{
    const DataSet original = allTypes();
    const DataSet back = DataSet::fromBytes(original.toBytes());
    EXPECT_TRUE(back == original);
    EXPECT_EQ(back.fields(), original.fields());
    EXPECT_EQ(back.fields()[0].size, 60);

    // Spot checks that do not lean on operator==.
    EXPECT_EQ(back.value(0, QStringLiteral("名称")), QVariant(QStringLiteral("资产负债表 😀")));
    // Row 1 holds "" and row 2 holds NULL in the same column, so a format that merged the two
    // would fail on one of these checks.
    EXPECT_FALSE(back.isNull(1, 0));
    EXPECT_EQ(back.value(1, 0), QVariant(QString("")));
    EXPECT_TRUE(back.isNull(2, 0));
    for (int col = 0; col < back.fieldCount(); ++col)
        EXPECT_TRUE(back.isNull(2, col)) << col;
    EXPECT_EQ(back.asInteger(0, 1), std::numeric_limits<qint64>::min());
    EXPECT_EQ(back.asInteger(1, 1), std::numeric_limits<qint64>::max());
    EXPECT_EQ(back.asFloat(0, 2), -1234567.891);
    EXPECT_EQ(back.asFloat(3, 2), std::numeric_limits<double>::denorm_min());
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(back.asFloat(4, 2)));
    EXPECT_EQ(back.value(0, 3), QVariant(true));
    EXPECT_EQ(back.value(1, 3), QVariant(false));
    EXPECT_EQ(back.asDateTime(0, 4), localTime(2024, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(back.asDateTime(1, 4), localTime(1900, 3, 1, 12, 0, 0, 1));
    EXPECT_EQ(back.asDateTime(3, 4), localTime(1, 1, 1));
    EXPECT_EQ(back.value(0, 5), QVariant(QByteArray("\0\xFF\x01", 3)));
    EXPECT_FALSE(back.isNull(1, 5));
    // Field names are found regardless of case: the column was declared as "amount".
    EXPECT_EQ(back.fieldIndex(QStringLiteral("AMOUNT")), 2);
    EXPECT_EQ(back.recNo(), 0);

    // A data set without rows, and one without fields, travel as well.
    DataSet empty({{QStringLiteral("only"), FieldType::DateTime}});
    EXPECT_TRUE(DataSet::fromBytes(empty.toBytes()) == empty);
    EXPECT_EQ(DataSet::fromBytes(DataSet().toBytes()).fieldCount(), 0);
}

TEST(DataSetPacket, ALargeDataSetReadsBackWhole)
{
    // Rows over many of the writer's chunks: they come back in their order and the checksum
    // running over the chunks holds (a wrong one is refused).
    const DataSet rows = allTypes();
    DataSet large(rows.fields());
    // The last index, 150000, is a multiple of 5, so the final row repeats row 0 of allTypes apart
    // from its number.
    for (int i = 0; i < 150001; ++i) {
        QVariantList values;
        for (int col = 0; col < rows.fieldCount(); ++col)
            values << rows.value(i % rows.rowCount(), col);
        // The running number makes each row unique. Without it the content would repeat every five
        // rows, and chunks returned in the wrong order could pass unnoticed.
        values[1] = i;
        large.appendRow(values);
    }
    const DataSet back = DataSet::fromBytes(large.toBytes());
    ASSERT_EQ(back.rowCount(), large.rowCount());
    EXPECT_TRUE(back == large);
    EXPECT_EQ(back.asInteger(150000, 1), 150000);

    ScopedTestHome home;
    const QString path = home.filePath(QStringLiteral("large.cds"));
    large.saveToFile(path);
    EXPECT_TRUE(DataSet::loadFromFile(path) == large);
}

TEST(DataSetPacket, BytesFollowTheDocumentedLayout)
{
    // This is the standard check value of CRC-32, which pins the algorithm independently of the
    // packets built with it.
    EXPECT_EQ(detail::crc32("123456789", 9), 0xCBF43926u);

    DataSet ds({{QStringLiteral("名"), FieldType::String, 10}, {QStringLiteral("n"), FieldType::Integer}});
    ds.appendRow({QStringLiteral("a"), 5});
    ds.appendRow({QVariant(), -1});
    // Reads as signature and version, field count 2, then per field a type byte, a 4-byte size,
    // the name's length in UTF-8 bytes (3 for 名) and the name, then row count 2. Each row starts
    // with its null bits: 00 is followed by length 1, "a" and 5 in eight bytes, whereas 01 marks
    // the first column as NULL, which stores nothing, so -1 follows at once.
    const QByteArray expected = withCrc(QByteArray::fromHex(
        "4D4F52564558445301000000"
        "02000000"
        "010A00000003000000E5908D"
        "0200000000010000006E"
        "02000000"
        "00 01000000 61 0500000000000000"
        "01 FFFFFFFFFFFFFFFF"));
    // Comparing as spaced hex lets a failure show which bytes differ.
    EXPECT_EQ(ds.toBytes().toHex(' '), expected.toHex(' '));
}

TEST(DataSetPacket, EveryTruncationIsRejected)
{
    const QByteArray bytes = allTypes().toBytes();
    // Runs from no bytes at all up to one byte short of the whole packet.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(DataSet::fromBytes(bytes.left(n)), FormatError) << "first " << n << " bytes";
}

TEST(DataSetPacket, EveryCorruptedByteIsRejected)
{
    const QByteArray bytes = allTypes().toBytes();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray bad = bytes;
        // XOR with a non-zero value changes the byte whatever it held. The loop also reaches the
        // signature, the version and the stored checksum itself.
        bad[i] = char(bad[i] ^ 0x24);
        EXPECT_THROW(DataSet::fromBytes(bad), FormatError) << "byte " << i;
    }
}

TEST(DataSetPacket, ForeignDataAndNewerVersionsAreNamedInTheError)
{
    // Returns the text of the FormatError, or "accepted" when nothing is thrown, which contains
    // none of the phrases searched for below. Another exception type escapes and fails the test.
    auto messageOf = [](const QByteArray &bytes) -> std::string {
        try {
            DataSet::fromBytes(bytes);
        } catch (const FormatError &e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_NE(messageOf(QByteArray("PK\x03\x04 this is a zip file")).find("not a data set"), std::string::npos);

    QByteArray newer = DataSet().toBytes();
    // The version sits at offset 8, right behind the signature.
    qToLittleEndian<quint32>(2, newer.data() + 8);
    // The last four bytes are the old checksum. They are replaced by a fresh one, so that the
    // version is the only thing left to object to.
    const std::string m = messageOf(withCrc(newer.left(newer.size() - 4)));
    EXPECT_NE(m.find("version 2"), std::string::npos) << m;
    EXPECT_NE(m.find("version 1"), std::string::npos) << m;
}

TEST(DataSetPacket, InconsistentContentIsRejectedEvenWithAValidChecksum)
{
    // Hand-made packets whose checksum is right: the structure itself must be checked.
    const QByteArray intField = QByteArray::fromHex("02 00000000 01000000 6E");   // Integer "n"
    const QByteArray boolField = QByteArray::fromHex("04 00000000 01000000 62");  // Boolean "b"
    struct Case {
        const char *what;
        QByteArray body;
    };
    // Numbers are little-endian, so FFFFFF7F plants 2147483647 rows. "Same name twice" pairs 6E
    // with 4E, "n" with "N", because names clash regardless of case. In "unused null bit" the
    // value 03 sets a second bit although there is one column, and a boolean may be stored only as
    // 0 or 1.
    const Case cases[] = {
        {"unknown type", QByteArray::fromHex("01000000 07 00000000 01000000 78 00000000")},
        {"empty name", QByteArray::fromHex("01000000 02 00000000 00000000 00000000")},
        // Rows of no field hold no bytes: a planted count would otherwise be read one by one.
        {"rows without fields", QByteArray::fromHex("00000000 FFFFFF7F")},
        {"negative size", QByteArray::fromHex("01000000 01 FFFFFFFF 01000000 78 00000000")},
        {"same name twice", QByteArray::fromHex("02000000") + intField
                                + QByteArray::fromHex("02 00000000 01000000 4E 00000000")},
        {"huge field count", QByteArray::fromHex("FFFFFFFF 00000000")},
        {"rows beyond the data", QByteArray::fromHex("01000000") + intField + QByteArray::fromHex("05000000 01")},
        {"value past the end", QByteArray::fromHex("01000000") + intField + QByteArray::fromHex("01000000 00 0102")},
        {"name longer than the packet", QByteArray::fromHex("01000000 01 00000000 FFFFFFFF 73 00000000")},
        {"text longer than the packet", QByteArray::fromHex("01000000 01 00000000 01000000 73 01000000 00 FFFFFFFF")},
        {"boolean byte 2", QByteArray::fromHex("01000000") + boolField + QByteArray::fromHex("01000000 00 02")},
        {"unused null bit", QByteArray::fromHex("01000000") + boolField + QByteArray::fromHex("01000000 03")},
        {"bytes after last row", QByteArray::fromHex("01000000") + boolField + QByteArray::fromHex("01000000 01 00")},
    };
    // Each is refused from its counts and lengths before any loop over them.
    for (const Case &c : cases) {
        // The time limit catches a reader that trusts a planted count and loops over it before it
        // refuses the packet.
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(DataSet::fromBytes(packet(c.body)), FormatError) << c.what;
        EXPECT_LT(clock.elapsed(), 100) << c.what;
    }

    // The same packets made consistent are read.
    const DataSet ok = DataSet::fromBytes(packet(QByteArray::fromHex("01000000") + boolField
                                                 + QByteArray::fromHex("02000000 00 01 01")));
    // The two rows were 00 01, not NULL and true, and 01, NULL with no value byte after it.
    ASSERT_EQ(ok.rowCount(), 2);
    EXPECT_TRUE(ok.asBool(0, 0));
    EXPECT_TRUE(ok.isNull(1, 0));
}

TEST(DataSetFile, SaveReplacesTheFileAndLoadReadsItBack)
{
    ScopedTestHome home;
    const QString path = home.filePath(QStringLiteral("Corps.cds"));
    const DataSet first = allTypes();
    first.saveToFile(path);
    EXPECT_TRUE(DataSet::loadFromFile(path) == first);

    DataSet second({{QStringLiteral("CorpID"), FieldType::Integer}});
    // The second set is far smaller than the first, so leftovers of the old content behind the new
    // would break the load.
    second.appendRow({42});
    second.saveToFile(path);
    const DataSet back = DataSet::loadFromFile(path);
    EXPECT_TRUE(back == second);
    // Also fails if saving leaves a helper file beside the target.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Corps.cds")});
}

// A full disk: the save throws and the old file is left whole, not cut off.
TEST(DataSetFile, AFailedSaveKeepsTheOldFile)
{
    ScopedTestHome home;
    const QString path = home.filePath(QStringLiteral("Corps.cds"));
    DataSet small({{QStringLiteral("CorpID"), FieldType::Integer}});
    small.appendRow({42});
    small.saveToFile(path);
    DataSet large({{QStringLiteral("CorpName"), FieldType::String}});
    // Each row takes at least 12 bytes: one for the null bits, four for the length, six for 公司 and
    // one or more digits. That makes over 24,000 bytes, well past the limit of 4096.
    for (int i = 0; i < 2000; ++i)
        large.appendRow({QStringLiteral("公司%1").arg(i)});
    try {
        // The limit lives only inside the try block, so it ends before the old file is read again.
        WriteLimit fullDisk(4096);
        large.saveToFile(path);
        // ADD_FAILURE does not leave the test, so the state of the old file is still checked.
        ADD_FAILURE() << "saved on a full disk";
    } catch (const FileError &e) {
        // The reason in words, not the system's "Unknown error".
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("无法保存文件：") + path + QStringLiteral("（") + platform::FileErrorReason(EFBIG) + QStringLiteral("）"));
    }
    EXPECT_TRUE(DataSet::loadFromFile(path) == small);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Corps.cds")});
}

TEST(DataSetFile, FileProblemsAreReportedByKind)
{
    ScopedTestHome home;
    EXPECT_THROW(DataSet::loadFromFile(home.filePath(QStringLiteral("missing.cds"))), FileError);
    // Saving does not create missing directories.
    EXPECT_THROW(allTypes().saveToFile(home.filePath(QStringLiteral("no/such/dir/x.cds"))), FileError);

    const QString path = home.filePath(QStringLiteral("DBAll"));
    allTypes().saveToFile(path);
    QFile file(path);
    // Cuts the four checksum bytes and the last six bytes of the final row.
    ASSERT_TRUE(file.resize(file.size() - 10));
    try {
        DataSet::loadFromFile(path);
        FAIL() << "a truncated file was loaded";
    } catch (const FormatError &e) {
        // The message must name the file, which the bytes alone could not tell.
        EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
    }

    QFile empty(home.filePath(QStringLiteral("empty.cds")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file opens without trouble, so it counts as bad content and not as a file problem.
    EXPECT_THROW(DataSet::loadFromFile(empty.fileName()), FormatError);
}
