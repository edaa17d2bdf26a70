/*
 * Exercises DataSet, a table of typed, nullable cells, through the ways to fill, change and read
 * it. Writes convert to the field type or throw ConversionError, while the typed readers give zero
 * values instead of failing. Rows can also come from a RowAppender, from the runs of a RunFiller,
 * or from another set, and several tests build the same content by two routes and compare the
 * results. The longer tests apply random changes to a set and to a plain vector side by side, with
 * fixed seeds so that a failure repeats. Removal, moving, sorting and the cursor are checked by
 * which record ends up at which position.
 */
#include "dataset/dataset.h"
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <limits>
#include <random>

using namespace dataset;

namespace {

// A QDateTime made without a zone is in local time, so expected values built here follow the
// machine's zone just as a DateTime cell parsed from text must.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// The field has to be added before the row, because addField throws once a row exists. The row
// gets no values, so its one cell starts as NULL.
DataSet oneField(FieldType type)
{
    DataSet ds;
    ds.addField(QStringLiteral("f"), type);
    ds.appendRow();
    return ds;
}

} // namespace

TEST(DataSetStructure, FieldNamesAreFoundWithoutRegardToCaseAndStayUnique)
{
    DataSet ds;
    ds.addField(QStringLiteral("CompanyName"), FieldType::String, 40);
    ds.addField(QStringLiteral("名称"), FieldType::Integer);
    // The lookup ignores case but matches whole names: "Company" is only a prefix of "CompanyName"
    // and gives -1.
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("companyname")), 0);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("COMPANYNAME")), 0);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("名称")), 1);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("Company")), -1);
    EXPECT_EQ(ds.fields()[0].size, 40);

    // A name differing only in case, an empty name and an unknown type number are each refused.
    // The count of 2 afterwards shows that no refused field was left behind.
    EXPECT_THROW(ds.addField(QStringLiteral("COMPANYname"), FieldType::Integer), std::invalid_argument);
    EXPECT_THROW(ds.addField(QString(), FieldType::Integer), std::invalid_argument);
    EXPECT_THROW(ds.addField(QStringLiteral("bad"), FieldType(9)), std::invalid_argument);
    EXPECT_EQ(ds.fieldCount(), 2);

    // From the first row on the fields are fixed. With one row and two fields, row 1 and column 2
    // are the first indexes past the end, and both are refused rather than extending the set.
    ds.appendRow();
    EXPECT_THROW(ds.addField(QStringLiteral("late"), FieldType::String), std::logic_error);
    EXPECT_THROW(ds.value(0, QStringLiteral("missing")), std::out_of_range);
    EXPECT_THROW(ds.value(1, 0), std::out_of_range);
    EXPECT_THROW(ds.setValue(0, 2, 1), std::out_of_range);
}

TEST(DataSetValues, StoredValuesAreConvertedToTheFieldType)
{
    struct Case {
        FieldType type;
        QVariant in;
        QVariant expected; // invalid: NULL
    };
    const QByteArray utf8Name = QStringLiteral("中文").toUtf8();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Blank text becomes NULL in a
    // number field but stays an empty, non-NULL text in a String field. Bytes are read as UTF-8 on
    // their way into a String and text is written as UTF-8 into a Blob. The fraction ".12" means
    // 120 milliseconds, not 12.
    const Case cases[] = {
        {FieldType::String, 42, QStringLiteral("42")},
        {FieldType::String, 1.5, QStringLiteral("1.5")},
        {FieldType::String, true, QStringLiteral("True")},
        {FieldType::String, utf8Name, QStringLiteral("中文")},
        {FieldType::String, QDate(2024, 1, 31), QStringLiteral("2024-01-31")},
        {FieldType::String, QString(""), QString("")}, // empty, not NULL
        {FieldType::String, QVariant(), QVariant()},
        {FieldType::String, QVariant(QMetaType::fromType<QString>()), QVariant()}, // SQL NULL
        {FieldType::Integer, QStringLiteral(" 42 "), qint64(42)},
        {FieldType::Integer, QStringLiteral("-12.6"), qint64(-13)},
        {FieldType::Integer, 2.5, qint64(3)},
        {FieldType::Integer, -2.5, qint64(-3)},
        {FieldType::Integer, true, qint64(1)},
        {FieldType::Integer, qulonglong(7), qint64(7)},
        {FieldType::Integer, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {FieldType::Integer, QString(""), QVariant()},
        {FieldType::Float, QStringLiteral("1234.5"), 1234.5},
        {FieldType::Float, 7, 7.0},
        {FieldType::Float, QString(" "), QVariant()},
        {FieldType::Boolean, QStringLiteral("Yes"), true},
        {FieldType::Boolean, QStringLiteral("0"), false},
        {FieldType::Boolean, 2, true},
        {FieldType::DateTime, QStringLiteral("2024-01-31"), local(2024, 1, 31)},
        {FieldType::DateTime, QStringLiteral("2024/1/31 8:05:09"), local(2024, 1, 31, 8, 5, 9)},
        {FieldType::DateTime, QStringLiteral("2024-01-31T08:05:09.12"), local(2024, 1, 31, 8, 5, 9, 120)},
        {FieldType::DateTime, QDate(1899, 12, 30), local(1899, 12, 30)},
        {FieldType::DateTime, QDateTime(), QVariant()},
        {FieldType::Blob, QStringLiteral("é"), QByteArray("\xC3\xA9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(fieldTypeName(c.type) + QStringLiteral(" <- ") + c.in.toString()));
        DataSet ds = oneField(c.type);
        ds.setValue(0, 0, c.in);
        const QVariant got = ds.value(0, 0);
        EXPECT_EQ(ds.isNull(0, 0), !c.expected.isValid());
        // The type is compared on its own because QVariant equality converts between numeric
        // types: an int 42 equals a qint64 42, so the value check alone would not notice a cell
        // returned in the wrong type.
        EXPECT_EQ(got.metaType(), c.expected.metaType());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(DataSetValues, UnconvertibleValueThrowsAndChangesNothing)
{
    struct Case {
        FieldType type;
        QVariant in;
    };
    // Each input fails for its own reason. 1e19 and the largest qulonglong lie above the qint64
    // maximum of about 9.22e18, "1,5" uses a comma as decimal sign, and 2024-02-30 is not a day of
    // the calendar. A date does not turn into an Integer, nor a plain 5 into a DateTime or Blob.
    const Case cases[] = {
        {FieldType::Integer, QStringLiteral("abc")},
        {FieldType::Integer, 1e19},
        {FieldType::Integer, std::numeric_limits<qulonglong>::max()},
        {FieldType::Integer, QDate(2024, 1, 1)},
        {FieldType::Float, QStringLiteral("1,5")},
        {FieldType::Boolean, QStringLiteral("maybe")},
        {FieldType::DateTime, QStringLiteral("2024-02-30")},
        {FieldType::DateTime, 5},
        {FieldType::Blob, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(fieldTypeName(c.type) + QStringLiteral(" <- ") + c.in.toString()));
        DataSet ds = oneField(c.type);
        // The cell first gets a non-NULL value, so that a failed write which cleared it would
        // show. Blob and DateTime need values of their own kind because neither accepts a plain
        // number; the other types tried here take 1.
        const QVariant before = c.type == FieldType::Blob       ? QVariant(QByteArray("x"))
                                : c.type == FieldType::DateTime ? QVariant(local(2020, 5, 6))
                                                                : QVariant(1);
        ds.setValue(0, 0, before);
        // The comparison uses the value read back, not the one passed in, since storing converts
        // it: 1 in a Boolean field reads as true.
        const QVariant stored = ds.value(0, 0);
        EXPECT_THROW(ds.setValue(0, 0, c.in), ConversionError);
        EXPECT_EQ(ds.value(0, 0), stored);
    }

    DataSet ds({{QStringLiteral("name"), FieldType::String}, {QStringLiteral("n"), FieldType::Integer}});
    // The first value fits and the second does not, so a row count of 0 proves that the
    // half-converted row is undone as a whole. Three values for two fields are refused as well,
    // though fewer than the field count are allowed.
    EXPECT_THROW(ds.appendRow({QStringLiteral("a"), QStringLiteral("abc")}), ConversionError);
    EXPECT_THROW(ds.appendRow({1, 2, 3}), std::invalid_argument);
    EXPECT_EQ(ds.rowCount(), 0);
    ds.appendRow({QStringLiteral("only name")}); // missing trailing values are NULL
    EXPECT_TRUE(ds.isNull(0, 1));
}

// The appender's typed cells must land exactly as the same values given as QVariants.
TEST(DataSetRows, AppenderStoresWhatAppendRowStores)
{
    const QList<FieldDef> fields = {{QStringLiteral("s"), FieldType::String},  {QStringLiteral("i"), FieldType::Integer},
                                    {QStringLiteral("f"), FieldType::Float},   {QStringLiteral("b"), FieldType::Boolean},
                                    {QStringLiteral("d"), FieldType::DateTime}};
    const QVariantList inputs = {QString(), QStringLiteral(""), QStringLiteral(" 12 "), QStringLiteral("1"),
                                 QStringLiteral("2024-01-31"), qint64(0), qint64(-7), 2.5, -0.01, 1e300};
    for (const QVariant &in : inputs) {
        SCOPED_TRACE(qPrintable(in.toString()));
        DataSet typed(fields), plain(fields);
        // Every input is tried in each field in turn with the other cells NULL, so a failed
        // conversion points to one pairing of input and field. Both sets keep growing through the
        // loop and are compared once at the end.
        for (int col = 0; col < fields.size(); ++col) {
            QVariantList row(fields.size());
            row[col] = in;
            bool plainThrew = false;
            try {
                plain.appendRow(row);
            } catch (const ConversionError &) {
                plainThrew = true;
            }
            // A fresh appender for each row matters when a cell throws: its destruction at the end
            // of this pass takes the unfinished row back. Without that, typed would hold a row
            // that plain refused.
            DataSet::RowAppender out(typed);
            bool typedThrew = false;
            try {
                for (int c = 0; c < fields.size(); ++c) {
                    // The call is chosen by the type of the input, not of the field, so the
                    // appender has to convert too: qint64(-7) goes through addInteger even when
                    // the field is a String.
                    if (c != col || in.isNull())
                        out.addNull();
                    else if (in.typeId() == QMetaType::QString)
                        out.addText(in.toString());
                    else if (in.typeId() == QMetaType::Double)
                        out.addReal(in.toDouble());
                    else
                        out.addInteger(in.toLongLong());
                }
                out.endRow();
            } catch (const ConversionError &) {
                typedThrew = true;
            }
            EXPECT_EQ(typedThrew, plainThrew) << "field " << col;
        }
        EXPECT_TRUE(typed == plain);
    }
}

// Runs of rows filled on threads of their own make the data set that rows appended in turn make:
// every kind of cell, NULLs, texts repeated within a run and across runs, runs of no rows.
TEST(DataSetRows, RunsFilledSideBySideMakeWhatAppendingMakes)
{
    const QList<FieldDef> fields = {{QStringLiteral("s"), FieldType::String},  {QStringLiteral("i"), FieldType::Integer},
                                    {QStringLiteral("f"), FieldType::Float},   {QStringLiteral("b"), FieldType::Boolean},
                                    {QStringLiteral("d"), FieldType::DateTime}, {QStringLiteral("x"), FieldType::Blob}};
    // The cells depend on the row number alone, so worker threads and the plain loop get the same
    // values for the same row. The periods differ to mix NULLs with values: row 3 has NULL in
    // text, integer, date and blob but not in the float, while row 1 has NULL only in the float.
    // Texts repeat every five rows.
    const auto cells = [](int Row) {
        const bool null = Row % 7 == 3;
        return QVariantList{null ? QVariant() : QVariant(QStringLiteral("项目%1").arg(Row % 5)),
                            null ? QVariant() : QVariant(qint64(Row) * 1000003),
                            Row % 4 == 1 ? QVariant() : QVariant(Row / 3.0),
                            QVariant(Row % 2 == 0),
                            null ? QVariant() : QVariant(local(2012, 1 + Row % 12, 1)),
                            Row % 3 == 0 ? QVariant() : QVariant(QByteArray(Row % 9, char(Row)))};
    };
    // The runs add up to the 834 rows appended below, and the starting rows in firsts become 0,
    // 500, 500, 833, 834. Run 1 therefore has no rows at all, and run 3 has a single one.
    const std::vector<int> runRows{500, 0, 333, 1};
    DataSet appended(fields);
    for (int row = 0; row < 834; ++row)
        appended.appendRow(cells(row));

    DataSet filled(fields);
    DataSet::RunFiller runs(filled, runRows);
    std::vector<int> firsts{0};
    for (const int rows : runRows)
        firsts.push_back(firsts.back() + rows);
    // The program's own workers, as a reader fills them (on this thread alone when none can start).
    platform::ForEachSideBySide(int(runRows.size()), [&](int r) {
        // Each worker writes only to the run of its own index and otherwise just reads shared
        // data, so the loop needs no lock. Rows within a run must still be added in order.
        DataSet::RunFiller::Run &run = runs.run(r);
        for (int row = firsts[size_t(r)]; row < firsts[size_t(r) + 1]; ++row) {
            const QVariantList values = cells(row);
            // Texts and numbers by their own calls, as a reader gives them.
            values[0].isNull() ? run.addNull() : run.addText(values[0].toString());
            values[1].isNull() ? run.addNull() : run.addInteger(values[1].toLongLong());
            values[2].isNull() ? run.addNull() : run.addReal(values[2].toDouble());
            for (int c = 3; c < values.size(); ++c)
                run.addValue(values[c]);
            run.endRow();
        }
    });
    // join must wait until every run is full, and filled is read only after it. A run that is
    // short of rows makes it throw.
    runs.join();
    ASSERT_EQ(filled.rowCount(), appended.rowCount());
    EXPECT_TRUE(filled == appended);
    // Row 832 is the last row of the third run, which covers 500 to 832. Since 832 % 5 is 2, its
    // text is the one ending in 2; a wrong offset between runs would show here.
    EXPECT_EQ(filled.asString(832, 0), QStringLiteral("项目2"));
}

// A run given more rows than it was sized for, or left short, is refused.
TEST(DataSetRows, ARunMustGetExactlyItsRows)
{
    DataSet over({{QStringLiteral("i"), FieldType::Integer}});
    DataSet::RunFiller overRuns(over, {1});
    overRuns.run(0).addInteger(1);
    overRuns.run(0).endRow();
    // The refusal comes with the first cell of the surplus row, not later at endRow or join.
    EXPECT_THROW(overRuns.run(0).addInteger(2), std::logic_error);

    // Run 0 gets one of its two rows while run 1 is complete. Nothing fails while filling, because
    // only join can tell that no more rows will come.
    DataSet shortOf({{QStringLiteral("i"), FieldType::Integer}});
    DataSet::RunFiller shortRuns(shortOf, {2, 1});
    shortRuns.run(0).addInteger(1);
    shortRuns.run(0).endRow();
    shortRuns.run(1).addInteger(3);
    shortRuns.run(1).endRow();
    EXPECT_THROW(shortRuns.join(), std::logic_error);
}

// Texts read from the embedded engine arrive as UTF-8.
TEST(DataSetRows, Utf8TextReadsAsFromUtf8)
{
    // A byte-order mark is a character like any other here, as the engine's own UTF-16 gives it.
    const QByteArray inputs[] = {"", "fd_code", "项目1", "A项目b", "x\xef\xbb\xbf" "bom", "bad \xff\xfe end", "cut \xe9\xa1"};
    DataSet ds({{QStringLiteral("s"), FieldType::String}, {QStringLiteral("i"), FieldType::Integer}});
    DataSet::RowAppender out(ds);
    for (const QByteArray &in : inputs) {
        out.addUtf8(in.constData(), in.size());
        out.addNull();
        out.endRow();
    }
    // Into a field of another kind, the text converts as any other value does.
    out.addUtf8("x", 1);
    out.addUtf8("12", 2);
    EXPECT_EQ(ds.asInteger(out.endRow(), 1), 12);
    // The mark at the start has its own check with a spelled-out result, because QString::fromUtf8
    // drops a leading one and so cannot supply the expected text. The length 6 is three bytes of
    // mark plus "bom".
    out.addUtf8("\xef\xbb\xbf" "bom", 6);
    out.addNull();
    EXPECT_EQ(ds.asString(out.endRow(), 0), QStringLiteral("\ufeffbom"));
    // The failing cell leaves a row begun but not ended. The rows finished earlier must still read
    // correctly while it is pending.
    out.addUtf8("x", 1);
    EXPECT_THROW(out.addUtf8("abc", 3), ConversionError);
    for (int r = 0; r < int(std::size(inputs)); ++r) {
        // Malformed bytes must give the same replacement characters as QString::fromUtf8. The
        // first input is empty and has to arrive as an empty text, not as NULL.
        EXPECT_EQ(ds.asString(r, 0), QString::fromUtf8(inputs[r])) << r;
        EXPECT_FALSE(ds.isNull(r, 0));
    }
}

TEST(DataSetRows, AppendedRowsFollowWithTheirCells)
{
    const QList<FieldDef> fields = {{QStringLiteral("s"), FieldType::String},
                                    {QStringLiteral("f"), FieldType::Float},
                                    {QStringLiteral("b"), FieldType::Blob}};
    DataSet head(fields), tail(fields), whole(fields);
    // Rows 0 and 1 go to head and rows 2 to 4 to tail, so joining them must give whole. Odd rows
    // have a NULL text, and the blob of row 0 is empty, so both kinds of cell without content
    // cross the join.
    for (int i = 0; i < 5; ++i) {
        const QVariantList row{i % 2 ? QVariant() : QVariant(QStringLiteral("行%1").arg(i)), i * 1.5,
                               QByteArray(i, 'x')};
        (i < 2 ? head : tail).appendRow(row);
        whole.appendRow(row);
    }
    head.appendRows(std::move(tail));
    EXPECT_TRUE(head == whole);
    EXPECT_EQ(tail.rowCount(), 0);
    // Appending to an empty set, and after a text was rewritten in place.
    DataSet empty(fields);
    // appendRows empties the set it is given, so a temporary copy is passed here to keep whole
    // usable for the steps below.
    empty.appendRows(DataSet(whole));
    EXPECT_TRUE(empty == whole);
    // The new text is longer than the one it replaces. After the five rows of head are added
    // behind it, row 5 is head's row 0 and row 9 is head's row 4, so texts on both sides of the
    // join are checked against the rewrite.
    whole.setValue(0, 0, QStringLiteral("长的新文字"));
    whole.appendRows(DataSet(head));
    EXPECT_EQ(whole.asString(0, 0), QStringLiteral("长的新文字"));
    EXPECT_EQ(whole.asString(5, 0), QStringLiteral("行0"));
    EXPECT_EQ(whole.asString(9, 0), QStringLiteral("行4"));

    // Names match but the second field is Integer instead of Float, which is enough to refuse the
    // append. std::move is only a cast, and the refusal comes before rows are taken, so other
    // still has its row and head its five.
    DataSet other({{QStringLiteral("s"), FieldType::String}, {QStringLiteral("f"), FieldType::Integer},
                   {QStringLiteral("b"), FieldType::Blob}});
    other.appendRow({QStringLiteral("x"), 1, QByteArray("y")});
    EXPECT_THROW(head.appendRows(std::move(other)), std::invalid_argument);
    EXPECT_EQ(other.rowCount(), 1);
    EXPECT_EQ(head.rowCount(), 5);
}

TEST(DataSetRows, AppenderTakesBackAnUnfinishedRow)
{
    DataSet ds({{QStringLiteral("name"), FieldType::String}, {QStringLiteral("n"), FieldType::Integer}});
    {
        // The second row gets its text and then fails on "abc" for the Integer field. The appender
        // goes out of scope with that row open, and its destruction removes the cell already
        // added.
        DataSet::RowAppender out(ds);
        out.addText(u"kept");
        out.addInteger(1);
        out.endRow();
        out.addText(u"dropped");
        EXPECT_THROW(out.addText(u"abc"), ConversionError);
    }
    {
        DataSet::RowAppender out(ds);
        out.addText(u"short");
        // Ending a row too early throws but does not discard it: the next addNull fills the
        // missing cell. A third cell for two fields is refused too, and the row can still be
        // ended. It gets index 1, which shows that the dropped row left no gap.
        EXPECT_THROW(out.endRow(), std::logic_error);
        out.addNull();
        EXPECT_THROW(out.addNull(), std::logic_error);
        EXPECT_EQ(out.endRow(), 1);
    }
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.asString(0, 0), QStringLiteral("kept"));
    EXPECT_EQ(ds.asInteger(0, 1), 1);
    EXPECT_EQ(ds.asString(1, 0), QStringLiteral("short"));
    EXPECT_TRUE(ds.isNull(1, 1));
}

TEST(DataSetValues, TypedReadersTurnNullAndNonsenseIntoZeroValues)
{
    struct Case {
        FieldType type;
        QVariant stored;
        QString asString;
        qint64 asInteger;
        double asFloat;
        bool asBool;
    };
    // Readers never throw on these cells. Text that is no number reads as 0, and 1e20 reads as
    // integer 0 rather than being clamped. A text counts as true for "TRUE" but not for " 12 ",
    // whereas any nonzero number here is true. Floats print with just enough digits to read back
    // the same value, negative zero prints as "0", and milliseconds appear only when they are not
    // zero.
    const Case cases[] = {
        {FieldType::String, QVariant(), "", 0, 0, false},
        {FieldType::Integer, QVariant(), "", 0, 0, false},
        {FieldType::Float, QVariant(), "", 0, 0, false},
        {FieldType::Boolean, QVariant(), "", 0, 0, false},
        {FieldType::DateTime, QVariant(), "", 0, 0, false},
        {FieldType::Blob, QVariant(), "", 0, 0, false},
        {FieldType::String, QStringLiteral("abc"), "abc", 0, 0, false},
        {FieldType::String, QStringLiteral(" 12 "), " 12 ", 12, 12, false},
        {FieldType::String, QStringLiteral("12.5"), "12.5", 13, 12.5, false},
        {FieldType::String, QStringLiteral("TRUE"), "TRUE", 0, 0, true},
        {FieldType::Integer, std::numeric_limits<qint64>::min(), "-9223372036854775808",
         std::numeric_limits<qint64>::min(), -9223372036854775808.0, true},
        {FieldType::Float, 2.5, "2.5", 3, 2.5, true},
        {FieldType::Float, -2.5, "-2.5", -3, -2.5, true},
        {FieldType::Float, 0.1 + 0.2, "0.30000000000000004", 0, 0.1 + 0.2, true},
        {FieldType::Float, 1e20, "100000000000000000000", 0, 1e20, true}, // does not fit qint64
        {FieldType::Float, 123456789012.34, "123456789012.34", 123456789012, 123456789012.34, true},
        {FieldType::Float, -0.0, "0", 0, 0, false},
        {FieldType::Boolean, true, "True", 1, 1, true},
        {FieldType::Boolean, false, "False", 0, 0, false},
        {FieldType::DateTime, local(2024, 1, 31, 8, 5, 9), "2024-01-31 08:05:09", 0, 0, false},
        {FieldType::DateTime, local(2024, 1, 31, 8, 5, 9, 7), "2024-01-31 08:05:09.007", 0, 0, false},
        {FieldType::Blob, QByteArray("\xE4\xB8\xAD"), "中", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(fieldTypeName(c.type) + QStringLiteral(" ") + c.stored.toString()));
        DataSet ds = oneField(c.type);
        ds.setValue(0, 0, c.stored);
        // Reading by the name "F" while the field is called "f" covers the case-blind lookup in
        // the typed readers as well.
        EXPECT_EQ(ds.asString(0, QStringLiteral("F")), c.asString);
        EXPECT_EQ(ds.asInteger(0, 0), c.asInteger);
        EXPECT_DOUBLE_EQ(ds.asFloat(0, 0), c.asFloat);
        EXPECT_EQ(ds.asBool(0, 0), c.asBool);
    }
    DataSet ds = oneField(FieldType::String);
    // For dates the zero value is an invalid QDateTime. A text cell is parsed when read, so a
    // String field can supply a date.
    EXPECT_FALSE(ds.asDateTime(0, 0).isValid());
    ds.setValue(0, 0, QStringLiteral("2023-12-31 23:59:58"));
    EXPECT_EQ(ds.asDateTime(0, 0), local(2023, 12, 31, 23, 59, 58));
}

TEST(DataSetRows, RemovingRowsKeepsTheCursorOnItsRecord)
{
    DataSet ds({{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("name"), FieldType::String}});
    for (int i = 0; i < 5; ++i)
        ds.appendRow({i, QStringLiteral("row %1").arg(i)});
    // The cursor follows the record, not the position. Removing row 1 shifts record 3 from
    // position 3 to 2, and recNo drops along with it. Removing the current row leaves recNo at 2,
    // where record 4 now stands; removing that one leaves recNo equal to the row count, which is
    // the end.
    ds.setRecNo(3);
    ds.removeRow(1); // before the cursor
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldAsInteger(QStringLiteral("id")), 3);
    ds.removeRow(2); // the current row: the next one becomes current
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("name")), QStringLiteral("row 4"));
    ds.removeRow(2);
    EXPECT_TRUE(ds.eof());
    EXPECT_FALSE(ds.fieldValue(QStringLiteral("id")).isValid());
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.asString(0, 1), QStringLiteral("row 0"));
    EXPECT_EQ(ds.asString(1, 1), QStringLiteral("row 2"));
    ds.clearRows();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldCount(), 2);
}

TEST(DataSetRows, AMovedRowKeepsItsCellsAndTheOthersTheirOrder)
{
    DataSet ds({{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("name"), FieldType::String},
                {QStringLiteral("x"), FieldType::Float}});
    for (int i = 0; i < 5; ++i)
        ds.appendRow({i, i == 2 ? QVariant() : QVariant(QStringLiteral("row %1").arg(i)), i + 0.5});
    // Writes each id followed by "-" if its name is NULL and by a space otherwise, so one string
    // shows both the order and whether the NULL stayed with record 2.
    const auto order = [&ds] {
        QString ids;
        for (int row = 0; row < ds.rowCount(); ++row)
            ids += QString::number(ds.asInteger(row, 0)) + (ds.isNull(row, 1) ? u'-' : u' ');
        return ids;
    };
    // The second argument is the position the row has after the move. Taking row 4 to 1 turns 0 1
    // 2 3 4 into 0 4 1 2 3, and a later move from 0 to 4 puts the first row last.
    ds.moveRow(4, 1);
    EXPECT_EQ(order(), QStringLiteral("0 4 1 2-3 "));
    ds.moveRow(3, 0); // the null cell moves with its row
    EXPECT_EQ(order(), QStringLiteral("2-0 4 1 3 "));
    ds.moveRow(0, 4);
    EXPECT_EQ(order(), QStringLiteral("0 4 1 3 2-"));
    ds.moveRow(2, 2);
    EXPECT_EQ(order(), QStringLiteral("0 4 1 3 2-"));
    EXPECT_EQ(ds.asString(1, 1), QStringLiteral("row 4"));
    EXPECT_DOUBLE_EQ(ds.asFloat(1, 2), 4.5);
    EXPECT_THROW(ds.moveRow(0, 5), std::out_of_range);
    // Cells written after a move land in their own rows.
    ds.setValue(1, 1, QStringLiteral("四"));
    // With the first row gone the order is 4 1 3 2, so the text just written to row 1 is now in
    // row 0, and row 2 is record 3. The byte round trip then runs on a set whose rows were moved,
    // rewritten and removed.
    ds.removeRow(0);
    EXPECT_EQ(ds.asString(0, 1), QStringLiteral("四"));
    EXPECT_EQ(ds.asString(2, 1), QStringLiteral("row 3"));
    EXPECT_EQ(DataSet::fromBytes(ds.toBytes()), ds);
}

TEST(DataSetRows, TextCellsSurviveManyRewritesAndRemovals)
{
    // Rewrites, growing and shrinking, and removals in a mix, checked against a plain list.
    DataSet ds({{QStringLiteral("t"), FieldType::String}});
    std::vector<QVariant> expected;
    std::mt19937 rng(7);
    // One draw in six is NULL and one in six is an explicit empty text; the rest have 0 to 39
    // characters, Chinese or Latin. At length 0 the result is a default-constructed QString in a
    // valid QVariant, which the final check expects to be an empty text and not NULL.
    auto randomText = [&rng]() -> QVariant {
        const int kind = int(rng() % 6);
        if (kind == 0)
            return QVariant();
        if (kind == 1)
            return QString("");
        QString s;
        const int n = int(rng() % 40);
        for (int i = 0; i < n; ++i)
            s += kind == 2 ? QChar(u'中' + int(rng() % 50)) : QChar(u'a' + int(rng() % 26));
        return s;
    };
    for (int i = 0; i < 500; ++i) {
        const QVariant v = randomText();
        ds.appendRow({v});
        expected.push_back(v);
    }
    for (int step = 0; step < 20000; ++step) {
        const int row = int(rng() % expected.size());
        // Each tenth step removes a row and appends another, so the set stays at 500 rows and the
        // index drawn above is always in range.
        if (step % 10 == 9) {
            ds.removeRow(row);
            expected.erase(expected.begin() + row);
            const QVariant v = randomText();
            ds.appendRow({v});
            expected.push_back(v);
        } else {
            const QVariant v = randomText();
            ds.setValue(row, 0, v);
            expected[row] = v;
        }
    }
    ASSERT_EQ(ds.rowCount(), int(expected.size()));
    for (int row = 0; row < ds.rowCount(); ++row) {
        // NULL and empty text both read as "", so only this check tells them apart.
        ASSERT_EQ(ds.isNull(row, 0), !expected[row].isValid()) << row;
        ASSERT_EQ(ds.asString(row, 0), expected[row].toString()) << row;
    }
}

TEST(DataSetRows, RepeatedTextsStayRightThroughRewritesRemovalsAndCopies)
{
    // A few texts over thousands of rows, as a snapshot's item codes and years: cells of one text
    // may share its characters, so rewriting one cell must leave the others as they were.
    const QStringList texts{QStringLiteral("100100"), QStringLiteral("货币资金"), QStringLiteral("2012"),
                            QStringLiteral("x"), QString("")};
    DataSet ds({{QStringLiteral("t"), FieldType::String}});
    std::vector<QString> expected;
    for (int i = 0; i < 3000; ++i) {
        ds.appendRow({texts[i % texts.size()]});
        expected.push_back(texts[i % texts.size()]);
    }
    std::mt19937 rng(11);
    for (int step = 0; step < 20000; ++step) {
        const int row = int(rng() % expected.size());
        // Every third step writes a text made from the step number, which no other step repeats,
        // and the others pick one of the five common texts. Cells thus keep moving between shared
        // and unshared content.
        const QString v = step % 3 == 0 ? QStringLiteral("%1").arg(step) : texts[int(rng() % texts.size())];
        // One step in fifty removes a row and nothing is appended, so 400 removals take the set
        // from 3000 rows to 2600.
        if (step % 50 == 49) {
            ds.removeRow(row);
            expected.erase(expected.begin() + row);
        } else {
            ds.setValue(row, 0, v);
            expected[size_t(row)] = v;
        }
    }
    const DataSet copy = ds;
    const DataSet back = DataSet::fromBytes(ds.toBytes());
    ASSERT_EQ(ds.rowCount(), int(expected.size()));
    for (int row = 0; row < ds.rowCount(); ++row) {
        ASSERT_EQ(ds.asString(row, 0), expected[size_t(row)]) << row;
        ASSERT_EQ(copy.asString(row, 0), expected[size_t(row)]) << row;
        ASSERT_EQ(back.asString(row, 0), expected[size_t(row)]) << row;
    }
}

TEST(DataSetRows, ColumnsGrownPastAHugePageKeepEveryCell)
{
    // 400,000 rows: every column's storage grows from small blocks into ones of several huge
    // pages, which are allocated and given back another way; copies, sorting and selecting rows
    // move the cells between both kinds.
    constexpr int kRows = 400000;
    DataSet ds({{QStringLiteral("code"), FieldType::String},
                {QStringLiteral("n"), FieldType::Integer},
                {QStringLiteral("v"), FieldType::Float}});
    auto textOf = [](int r) { return QStringLiteral("公司%1").arg(r); };
    {
        DataSet::RowAppender out(ds);
        for (int r = 0; r < kRows; ++r) {
            // NULL texts come every 7 rows and NULL floats every 5, so all four combinations
            // occur. Quarters are exact in binary, which allows the floats to be compared with
            // plain equality below.
            if (r % 7 == 0)
                out.addNull();
            else
                out.addText(textOf(r));
            out.addInteger(r);
            if (r % 5 == 0)
                out.addNull();
            else
                out.addReal(r / 4.0);
            out.endRow();
        }
    }
    // Checks that position row holds the record first written as number r; the two differ after
    // sorting or selecting. A failing ASSERT leaves only this lambda, so the calling loop goes on
    // to its next sample.
    auto expectRow = [&](const DataSet &d, int row, int r) {
        ASSERT_EQ(d.asInteger(row, 1), r);
        ASSERT_EQ(d.isNull(row, 0), r % 7 == 0) << r;
        if (r % 7 != 0) {
            ASSERT_EQ(d.textView(row, 0), textOf(r)) << r;
        }
        ASSERT_EQ(d.isNull(row, 2), r % 5 == 0) << r;
        if (r % 5 != 0) {
            ASSERT_EQ(d.asFloat(row, 2), r / 4.0) << r;
        }
    };
    ASSERT_EQ(ds.rowCount(), kRows);
    // The strides 997, 991 and 499 used in this test are primes other than 5 and 7, so the samples
    // fall on NULL and filled cells alike. The last row is not a multiple of 997 and is checked
    // separately.
    for (int r = 0; r < kRows; r += 997)
        expectRow(ds, r, r);
    expectRow(ds, kRows - 1, kRows - 1);

    DataSet sorted = ds;
    // The second argument asks for descending order, so position 0 must hold record 399999 and
    // position row holds kRows - 1 - row.
    sorted.sortBy({QStringLiteral("n")}, true);
    for (int row = 0; row < kRows; row += 991)
        expectRow(sorted, row, kRows - 1 - row);
    expectRow(ds, kRows - 1, kRows - 1); // the original is untouched

    QList<int> odd;
    for (int r = 1; r < kRows; r += 2)
        odd << r;
    const DataSet picked = ds.selectRows(odd);
    ASSERT_EQ(picked.rowCount(), kRows / 2);
    // The odd rows were picked in order, so position 499 must hold record 999.
    for (int row = 0; row < picked.rowCount(); row += 499)
        expectRow(picked, row, 2 * row + 1);
}

TEST(DataSetCursor, WalksTheRowsRecordAtATime)
{
    DataSet ds({{QStringLiteral("code"), FieldType::String}});
    // An empty set is at its end from the start. Reading a known field there gives an empty value
    // instead of throwing, unlike reading by a row index out of range, but an unknown field name
    // still throws.
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("code")), QString());
    EXPECT_THROW(ds.fieldValue(QStringLiteral("nope")), std::out_of_range);

    for (const char *code : {"a", "b", "c"})
        ds.appendRow({QString::fromLatin1(code)});
    QStringList seen;
    // first is needed before the walk because the cursor may stand anywhere. The end is the
    // position equal to the row count, here 3, where next no longer moves; positions 4 and -1 are
    // refused.
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldValue(QStringLiteral("CODE")).toString();
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));
    ds.next(); // stays at the end
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_THROW(ds.setRecNo(4), std::out_of_range);
    EXPECT_THROW(ds.setRecNo(-1), std::out_of_range);
}
