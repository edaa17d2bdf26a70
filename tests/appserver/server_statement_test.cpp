// Statements on the server go through its client library in one round trip each; what they read
// and write must be what Qt's driver, which took three, read and wrote: the driver on a second
// connection to the same database is the yardstick.
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "test_database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

using namespace appserver;

namespace {

// The data-set type a driver column of this kind was read into.
dataset::FieldType fieldTypeOfDriver(const QMetaType &Type)
{
    // Two driver kinds can share one data-set type: Int and LongLong both count as Integer, and
    // the three date and time kinds as DateTime. A kind not named here falls to String, which is
    // where text columns end up.
    switch (Type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return dataset::FieldType::Integer;
    case QMetaType::Double: return dataset::FieldType::Float;
    case QMetaType::Bool: return dataset::FieldType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return dataset::FieldType::DateTime;
    case QMetaType::QByteArray: return dataset::FieldType::Blob;
    default: return dataset::FieldType::String;
    }
}

bool sameCell(const QVariant &A, const QVariant &B)
{
    // A NaN is unequal to itself, so plain comparison would report two NaN cells as different. The
    // 'NaN' in the second row of kinds needs this branch; a NaN against an ordinary number still
    // comes out as unequal.
    if (A.typeId() == QMetaType::Double && B.typeId() == QMetaType::Double && std::isnan(A.toDouble()))
        return std::isnan(B.toDouble());
    return A == B;
}

} // namespace

// Each test works with two connections to one database: db() is the program's own, driver() is
// Qt's QPSQL on the same settings. A test does the same thing through both and compares the
// results, so what the driver does is never written down as constants.
class ServerStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does.
        // It then finds no driver connection and an empty m_db, and has to cope with both.
        if (qEnvironmentVariable("MORVEX_TEST_PG").isEmpty())
            GTEST_SKIP() << "no PostgreSQL server";
        m_db = std::make_unique<TestDatabase>(Engine::PostgreSQL);
        m_db->start();
        // The settings are taken from the running database, so start() has to come first; they
        // lead the driver to the very database the program has open.
        const ConnectionSettings s = AppServer::database().settings();
        QSqlDatabase driver = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kDriver);
        driver.setHostName(s.host);
        driver.setPort(s.port);
        driver.setUserName(s.user);
        driver.setDatabaseName(s.database);
        // Under this policy the driver hands numeric columns over as doubles. Under the
        // high-precision policy they would come as strings, and the comparison with the data set's
        // Float columns would fail.
        driver.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        ASSERT_TRUE(driver.open()) << driver.lastError().text().toStdString();
    }
    void TearDown() override
    {
        // The connection is missing when SetUp skipped. The false keeps database() from opening
        // the connection just to close it. The temporary QSqlDatabase is gone at the end of its
        // statement, so removeDatabase meets no copy still in use; a QSqlDatabase kept in a
        // variable here would break that.
        if (QSqlDatabase::contains(kDriver)) {
            QSqlDatabase::database(kDriver, false).close();
            QSqlDatabase::removeDatabase(kDriver);
        }
        m_db.reset();
    }

    static Database &db() { return AppServer::database(); }
    // QSqlDatabase copies share one underlying connection, so returning it by value opens nothing
    // new.
    static QSqlDatabase driver() { return QSqlDatabase::database(kDriver, false); }

    // The statement through the driver; its error when it fails.
    static std::optional<QSqlError> driverExec(const QString &Sql, const QVariantList &Params)
    {
        // Values are bound by position, in the order of Params. A failed prepare skips exec, so
        // lastError() belongs to the step that failed. An empty optional means the statement
        // succeeded.
        QSqlQuery q(driver());
        bool ok = q.prepare(Sql);
        for (const QVariant &v : Params)
            q.addBindValue(v);
        ok = ok && q.exec();
        return ok ? std::nullopt : std::optional<QSqlError>(q.lastError());
    }

    // A connection name of its own keeps the yardstick apart from Qt's default connection and lets
    // TearDown find it again.
    static constexpr const char *kDriver = "morvex-driver-yardstick";
    std::unique_ptr<TestDatabase> m_db;
};

TEST_F(ServerStatementTest, ColumnsAndValuesOfEveryTypeAreReadAsTheDriverReadsThem)
{
    db().execute(QStringLiteral(
        "create table kinds (n integer, t text, v varchar(30), a numeric(20,6), an numeric, s smallint, b bigint, "
        "r real, f double precision, o boolean, d date, ts timestamp, tz timestamptz, by bytea, j json, "
        "c char(4), i interval)"));
    // The four rows are an ordinary one, one of lower limits, empty texts and infinities, one all
    // null, and one of upper limits. 9007199254740993 is 2^53 + 1, which a double cannot hold: a
    // bigint read by way of a double would come back as 9007199254740992.
    db().execute(QStringLiteral(
        "insert into kinds values "
        "(1, '货币资金', 'O''Brien', 12345678.123456, 0.1, -7, 9007199254740993, 1.25, -0.01, true, '2012-02-29', "
        "'2012-12-31 23:59:58.5', '2012-06-30 08:00:00+08', '\\x00ff41', '{\"a\": [1]}', 'ab', '1 day'), "
        "(-2147483648, '', '', -0.000001, 'NaN', 0, -9223372036854775808, 'Infinity', '-Infinity', false, "
        "'1900-01-01', '1970-01-01 00:00:00', '1999-12-31 23:00:00-05', '', '[]', '', '0'), "
        "(null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null), "
        "(2147483647, 'x', 'y', 99999999999999.999999, 1e-20, 32767, 9223372036854775807, 3.4e38, 1.7976931348623157e308, "
        "true, '2099-12-31', '2012-01-01 00:00:00.001', '2012-01-01 00:00:00.001Z', '\\x5c27', "
        "'null', 'abcd', '-1 mon')"));
    // A select of constants and expressions too, whose columns have no table.
    for (const QString &sql : {QStringLiteral("select * from kinds order by n nulls last"),
                               QStringLiteral("select count(*) as n, sum(a) as a, max(t) as t, 1 as one, 1.5 as half, "
                                              "'文字' as word, null as nothing, now() - now() as span, "
                                              "cast(null as numeric(8,2)) as empty from kinds")}) {
        SCOPED_TRACE(sql.toStdString());
        const dataset::DataSet rows = db().query(sql);
        QSqlQuery q(driver());
        // Forward-only has to be set before exec to take effect.
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        const QSqlRecord columns = q.record();
        ASSERT_EQ(rows.fieldCount(), columns.count());
        for (int c = 0; c < columns.count(); ++c) {
            SCOPED_TRACE(columns.fieldName(c).toStdString());
            EXPECT_EQ(rows.field(c).name, columns.fieldName(c));
            EXPECT_EQ(rows.field(c).type, fieldTypeOfDriver(columns.field(c).metaType()));
            // length() is negative when the driver cannot tell a column's length; the data set is
            // expected to say 0 there.
            EXPECT_EQ(rows.field(c).size, std::max(0, columns.field(c).length()));
        }
        // The driver's values as the data set takes them.
        dataset::DataSet expected(rows.fields());
        // The expected set is built on the fields of rows, so the driver's values pass through the
        // same column types and the cells can be compared one to one.
        while (q.next()) {
            QVariantList values;
            for (int c = 0; c < columns.count(); ++c)
                values << q.value(c);
            expected.appendRow(values);
        }
        // This has to be an assertion that stops the test, because the loops below use the row
        // numbers of rows to index the other two sets.
        ASSERT_EQ(rows.rowCount(), expected.rowCount());
        // Taken in one answer rather than a row at a time, the same columns and values.
        const dataset::DataSet whole = db().queryWhole(sql);
        ASSERT_EQ(whole.fields(), rows.fields());
        ASSERT_EQ(whole.rowCount(), rows.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.fieldCount(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << ", " << columns.fieldName(c).toStdString());
                // Null is compared apart from the value, so that the empty texts of the second row
                // cannot pass for the nulls of the third.
                EXPECT_EQ(rows.isNull(r, c), expected.isNull(r, c));
                EXPECT_TRUE(sameCell(rows.value(r, c), expected.value(r, c)))
                    << rows.asString(r, c).toStdString() << " against " << expected.asString(r, c).toStdString();
                // The whole answer is compared with the row-by-row one, which has just been held
                // against the driver, so a match ties all three together.
                EXPECT_EQ(whole.isNull(r, c), rows.isNull(r, c));
                EXPECT_TRUE(sameCell(whole.value(r, c), rows.value(r, c)));
            }
    }
    // A select that fails on its way fails alike either way, and the connection serves on.
    const QString failing = QStringLiteral("select 1 / (n - 1) from kinds order by n nulls last");
    QString rowByRow, inOne;
    try {
        db().query(failing);
    } catch (const ServerError &e) {
        rowByRow = e.message();
    }
    try {
        db().queryWhole(failing);
    } catch (const ServerError &e) {
        inOne = e.message();
    }
    // Without this check, two selects that both succeeded would leave two empty messages, and the
    // equality below would hold for the wrong reason.
    EXPECT_FALSE(rowByRow.isEmpty());
    EXPECT_EQ(inOne, rowByRow);
    EXPECT_EQ(db().queryWhole(QStringLiteral("select count(*) from kinds")).asInteger(0, 0), 4);
}

// Each value into each kind of column: stored as the driver stores it, or refused where it refuses.
TEST_F(ServerStatementTest, ValuesAreBoundAsTheDriverBindsThem)
{
    // The column way tells who wrote a row, the driver or the program; the other columns are tried
    // one at a time and stay null otherwise.
    db().execute(QStringLiteral("create table bound (way text, t text, v varchar(30), a numeric(20,6), n integer, "
                                "b bigint, f double precision, s smallint, d date, ts timestamp, by bytea)"));
    const QStringList columns{"t", "v", "a", "n", "b", "f", "s", "d", "ts", "by"};
    // The list begins with several forms of nothing: an invalid variant, a null one typed as
    // string, a null string and an empty one. Each must end up null or empty just as the driver
    // leaves it. The byte array is given its length of 4 because its first byte is zero, which
    // would end a C string at once.
    const QVariantList values{
        QVariant(),
        QVariant(QMetaType(QMetaType::QString)),
        QString(),
        QStringLiteral(""),
        QStringLiteral("O'Brien \\ 汇总"),
        QStringLiteral("2012"),
        QStringLiteral(" 42 "),
        QStringLiteral("2012-03-04"),
        0,
        -7,
        2012,
        qint64(9007199254740993LL),
        2012.0,
        12345678.12,
        -0.01,
        1e20,
        -1.5e-7,
        0.1 + 0.2,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        true,
        false,
        QDate(2012, 2, 29),
        QDate(),
        QDateTime(QDate(2012, 12, 31), QTime(23, 59, 58, 500)),
        QDateTime(QDate(2012, 6, 30), QTime(8, 0), Qt::UTC),
        QByteArray("\x00\xff'A", 4),
        QByteArray(),
    };
    for (const QString &column : columns)
        for (const QVariant &value : values) {
            SCOPED_TRACE(testing::Message() << column.toStdString() << " = " << value.typeName() << " "
                                            << value.toString().toStdString());
            // The table is emptied for each pair of column and value, so that afterwards it holds
            // at most the driver's row and the program's.
            db().execute(QStringLiteral("delete from bound"));
            const QString insert = QStringLiteral("insert into bound (way, %1) values (?, ?)").arg(column);
            const std::optional<QSqlError> refused = driverExec(insert, {QStringLiteral("driver"), value});
            QString failure;
            try {
                db().execute(insert, {QStringLiteral("own"), value});
            } catch (const ServerError &e) {
                failure = e.message();
            }
            // The driver rounded a fraction into a whole-number column (its literal was a decimal);
            // as text it is refused, as the embedded engine would not round it either.
            const bool fraction = value.typeId() == QMetaType::Double && std::isfinite(value.toDouble())
                                  && value.toDouble() != std::trunc(value.toDouble());
            // 0.1 counts as a fraction, while 2012.0 and 1e20 equal their truncated selves and do
            // not. The isfinite test above keeps NaN out, which would otherwise differ from its
            // own truncation. The driver's rounded row has no counterpart, so the comparison below
            // is passed over.
            if (fraction && (column == u"n" || column == u"b" || column == u"s")) {
                EXPECT_FALSE(failure.isEmpty());
                continue;
            }
            // The driver refused a number or a truth value for bytes (no table has bytes); as text
            // the server takes its characters.
            if (column == u"by" && value.isValid() && value.typeId() != QMetaType::QByteArray
                && value.typeId() != QMetaType::QString)
                continue;
            // Only the outcome has to agree here, stored by both or refused by both, as with
            // O'Brien for the numeric column. The wording of refusals is compared in the tests
            // further down.
            EXPECT_EQ(failure.isEmpty(), !refused) << failure.toStdString()
                                                   << (refused ? refused->text().toStdString() : std::string());
            if (refused)
                continue;
            // The server itself turns the value into text, so a difference in what was stored
            // cannot be hidden by the way the client reads it. No order is needed, since the two
            // rows are only compared with each other.
            const QString read = QStringLiteral("select way, %1::text as value, %1 is null as null from bound").arg(column);
            const dataset::DataSet stored = db().query(read);
            ASSERT_EQ(stored.rowCount(), 2);
            EXPECT_EQ(stored.asString(0, "value"), stored.asString(1, "value"));
            EXPECT_EQ(stored.value(0, "null"), stored.value(1, "null"));
        }
}

// Rows inserted many at a time are stored as each row's own insert stores them: those that go in as
// inserts of many rows, parsed once for all of a size (a date-time among them is bound with its type),
// and those that go in as one copy (no date-time), whose texts may hold the copy's own separators.
TEST_F(ServerStatementTest, RowsInsertedManyAtATimeAreStoredAsOneAtATime)
{
    // The identity column is left to the server. It numbers the rows as they arrive, and the reads
    // below rely on it to line up the two ways of inserting.
    db().execute(QStringLiteral("create table many (id integer generated by default as identity primary key, "
                                "way text, t text, a numeric(20,6), d double precision, n integer, b boolean, "
                                "ts timestamp)"));
    // In PostgreSQL's text copy format tab and newline separate, \N means null, \. ends the data
    // and a backslash escapes. The empty text must not turn into null, and the last one has a
    // quote that would close an SQL literal.
    const QStringList hostile{QStringLiteral("a\tb"), QStringLiteral("行\n二\r\n"), QStringLiteral("\\N"),
                              QStringLiteral("\\."), QStringLiteral("c:\\tmp\\"), QString(""), QStringLiteral("'; drop table many; --")};
    // Both loads go into the same table and are told apart by way: "inserts" and "copy" for the
    // bulk rows, each with " one" added for the rows inserted singly.
    for (const bool dateTimes : {true, false}) {
        const QString way = dateTimes ? QStringLiteral("inserts") : QStringLiteral("copy");
        dataset::DataSet rows;
        rows.addField(QStringLiteral("way"), dataset::FieldType::String);
        rows.addField(QStringLiteral("t"), dataset::FieldType::String);
        rows.addField(QStringLiteral("a"), dataset::FieldType::Float);
        rows.addField(QStringLiteral("d"), dataset::FieldType::Float);
        rows.addField(QStringLiteral("n"), dataset::FieldType::Integer);
        rows.addField(QStringLiteral("b"), dataset::FieldType::Boolean);
        rows.addField(QStringLiteral("ts"), dataset::FieldType::DateTime);
        const int count = 450; // more than one insert takes, and batches of a last smaller size
        // Every seventh row from 1 on takes the next hostile text: row 1 the first, row 8 the
        // second, row 50 the first again. In the load with date-times, rows 201, 204 and so on up
        // to 258 carry one, twenty in all.
        for (int i = 0; i < count; ++i)
            rows.appendRow({way,
                            i % 7 == 0   ? QVariant()
                            : i % 7 == 1 ? QVariant(hostile.at((i / 7) % hostile.size()))
                                         : QVariant(QStringLiteral("第%1行'").arg(i)),
                            i % 5 == 0 ? QVariant() : QVariant(i * 1234.567891 - 1e5),
                            i % 11 == 0 ? QVariant(std::numeric_limits<double>::quiet_NaN()) : QVariant(i / 3.0 * 1e-7),
                            i, i % 4 == 0 ? QVariant() : QVariant(i % 2 == 0),
                            // A date-time only in the second batch of the first load.
                            dateTimes && i >= 200 && i < 260 && i % 3 == 0
                                ? QVariant(QDateTime(QDate(2012, 1 + i % 12, 1), QTime(i % 24, 30)))
                                : QVariant()});
        EXPECT_EQ(db().insertRows(QStringLiteral("many"), rows), count) << way.toStdString();
        // The same cells go in again, one insert per row and in the same order. Field 0 is skipped
        // because way gets its own marker here.
        for (int i = 0; i < count; ++i) {
            QVariantList values{QString(way + QStringLiteral(" one"))};
            for (int f = 1; f < rows.fieldCount(); ++f)
                values << rows.value(i, f);
            db().execute(QStringLiteral("insert into many (way, t, a, d, n, b, ts) values (?, ?, ?, ?, ?, ?, ?)"), values);
        }
        const QString read = QStringLiteral("select t, a::text as a, d::text as d, n, b, ts::text as ts from many "
                                            "where way = ? order by id");
        const dataset::DataSet many = db().query(read, {way});
        const dataset::DataSet one = db().query(read, {QString(way + QStringLiteral(" one"))});
        ASSERT_EQ(many.rowCount(), count) << way.toStdString();
        ASSERT_EQ(one.rowCount(), count) << way.toStdString();
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < many.fieldCount(); ++c) {
                EXPECT_EQ(many.isNull(r, c), one.isNull(r, c)) << way.toStdString() << " " << r << " " << c;
                EXPECT_EQ(many.asString(r, c), one.asString(r, c)) << way.toStdString() << " " << r << " " << c;
            }
        // Comparing the two ways alone would miss a text that both spoil alike, so one is held
        // against its source: row 8 has 8 % 7 = 1 and 8 / 7 = 1, hence hostile.at(1), with its
        // line breaks. Row 201 then proves that only the first load really held a date-time.
        EXPECT_EQ(many.asString(8, 0), hostile.at(1));
        EXPECT_EQ(many.isNull(201, 5), !dateTimes);
    }
}

// A copy of many rows that the server refuses stores none of them and is said as an insert's
// refusal is; the connection goes on.
TEST_F(ServerStatementTest, ACopyTheServerRefusesStoresNothing)
{
    db().execute(QStringLiteral("create table keyed (k integer primary key, t text)"));
    db().execute(QStringLiteral("insert into keyed values (?, ?)"), {5000, QStringLiteral("there")});
    // The driver is refused for key 5000, the key the copy will repeat, because PostgreSQL names
    // the offending key in its message and another key would give another text.
    const std::optional<QSqlError> driverSays = driverExec(QStringLiteral("insert into keyed values (?, ?)"), QVariantList{5000, QStringLiteral("x")});
    ASSERT_TRUE(driverSays);
    // The rows get keys 1 to Count - 1 and then Last, so the row that is refused comes after 999
    // good ones. The key field is Float so that it can also carry 2000.5.
    const auto rowsOf = [](int Count, const QVariant &Last) {
        dataset::DataSet rows;
        rows.addField(QStringLiteral("k"), dataset::FieldType::Float);
        rows.addField(QStringLiteral("t"), dataset::FieldType::String);
        for (int i = 1; i < Count; ++i)
            rows.appendRow(QVariantList{i, QStringLiteral("行%1").arg(i)});
        rows.appendRow(QVariantList{Last, QStringLiteral("last")});
        return rows;
    };
    const quint64 session = db().session();
    try {
        db().insertRows(QStringLiteral("keyed"), rowsOf(1000, 5000));
        ADD_FAILURE() << "a second row of one key was stored";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.message(), DatabaseErrorText(driverSays->nativeErrorCode(), driverSays->databaseText().trimmed()));
    }
    // A fraction into a whole-number column is refused, not rounded.
    EXPECT_THROW(db().insertRows(QStringLiteral("keyed"), rowsOf(1000, 2000.5)), ServerError);
    // Only the row with key 5000 is left: none of the 999 good rows ahead of either refused one
    // was kept. The load that follows uses keys 1 to 1000 and would collide with any leftovers.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from keyed")).asInteger(0, 0), 1);
    EXPECT_EQ(db().session(), session);
    EXPECT_EQ(db().insertRows(QStringLiteral("keyed"), rowsOf(1000, 1000)), 1000);
    EXPECT_EQ(db().query(QStringLiteral("select t from keyed where k = ?"), {999}).asString(0, 0), QStringLiteral("行999"));
}

TEST_F(ServerStatementTest, TheServersRefusalIsWordedAsTheDriverWordsIt)
{
    db().execute(QStringLiteral("create table once (k integer primary key)"));
    db().execute(QStringLiteral("insert into once values (?)"), {1});
    // A refused insert changes nothing, so the program's attempt below meets the same table as the
    // driver's did.
    const std::optional<QSqlError> driverSays = driverExec(QStringLiteral("insert into once values (?)"), {1});
    ASSERT_TRUE(driverSays);
    try {
        db().execute(QStringLiteral("insert into once values (?)"), {1});
        ADD_FAILURE() << "a second row of one key was stored";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.message(), DatabaseErrorText(driverSays->nativeErrorCode(), driverSays->databaseText().trimmed()));
    }
    // Placeholders and values that do not match fail the statement, not the connection.
    const quint64 session = db().session();
    // One value too few, then one too many. The select after them has a question mark inside a
    // literal, which must not count as a placeholder, or its single value would not be enough.
    EXPECT_THROW(db().query(QStringLiteral("select k from once where k = ? or k = ?"), {1}), ServerError);
    EXPECT_THROW(db().query(QStringLiteral("select k from once where k = ?"), {1, 2}), ServerError);
    EXPECT_EQ(db().query(QStringLiteral("select k, '?' as mark from once where k = ?"), {1}).asString(0, "mark"),
              QStringLiteral("?"));
    EXPECT_EQ(db().session(), session);
}

// Each statement is one round trip to the server: the client's messages that wait for an answer
// (a simple query, or the end of an extended one) are counted in the client library's trace.
TEST_F(ServerStatementTest, EachStatementIsOneRoundTrip)
{
    db().execute(QStringLiteral("create table trips (k integer, name text)"));
    // The handle is a variant holding the PGconn pointer, so constData() points to that pointer
    // and is dereferenced once. It belongs to the program's own connection; the yardstick is not
    // traced.
    const QVariant handle = db().connection().driver()->handle();
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    FILE *trace = std::tmpfile();
    ASSERT_NE(trace, nullptr);
    PQtrace(conn, trace);
    // The flags have to follow PQtrace, which resets them. Without timestamps a line begins with
    // its direction, and the test for "F" at the start of a line depends on that.
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    // Each call returns the round trips since the call before and goes on with an empty trace, so
    // it has to follow directly on the statement being measured.
    const auto roundTrips = [&] {
        std::fflush(trace);
        std::rewind(trace);
        int count = 0;
        char line[4096];
        while (std::fgets(line, sizeof line, trace)) {
            const QByteArray text(line);
            // F marks messages from the client. Parse, Bind and Execute are not counted, since the
            // client need not wait after each of them; the Sync that closes them stands for the
            // one wait.
            if (text.startsWith("F\t") && (text.contains("\tQuery\t") || text.contains("\tSync")))
                ++count;
        }
        std::fclose(trace);
        trace = std::tmpfile();
        PQtrace(conn, trace);
        PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
        return count;
    };
    // This call drops what has been traced so far, so that the first measured statement starts
    // from zero.
    roundTrips();
    db().execute(QStringLiteral("insert into trips (k, name) values (?, ?)"), {1, QStringLiteral("一")});
    EXPECT_EQ(roundTrips(), 1) << "a write with values";
    EXPECT_EQ(db().query(QStringLiteral("select name from trips where k = ?"), {1}).asString(0, 0), QStringLiteral("一"));
    EXPECT_EQ(roundTrips(), 1) << "a select with values";
    EXPECT_EQ(db().query(QStringLiteral("select count(*) from trips")).asInteger(0, 0), 1);
    EXPECT_EQ(roundTrips(), 1) << "a select without values";
    {
        Transaction tx(db());
        db().execute(QStringLiteral("update trips set name = ? where k = ?"), {QStringLiteral("二"), 1});
        db().query(QStringLiteral("select name from trips where k = ?"), {1});
        tx.commit();
    }
    // The count is taken after the block has closed, so a message sent by the destructor of tx
    // would show up as a fifth trip.
    EXPECT_EQ(roundTrips(), 4) << "begin, two statements, commit";
    // Tracing ends before the file is closed, because the connection outlives this test body and
    // would go on writing to it.
    PQuntrace(conn);
    std::fclose(trace);
}
