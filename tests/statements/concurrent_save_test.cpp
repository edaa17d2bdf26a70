// Two programs on one database: saves that overlap keep each other's figures, a figure saved by
// the other meanwhile stops the save, and two first entries of one year leave one row per item.

#include "statements/data_modification.h"
#include "statements/statement_entry.h"

#include "statements_fixture.h"

#include <QThread>

#include <latch>
#include <thread>

using namespace statements;

namespace {

// Names the row that SetUp stores: item 111001 of kCompany for 2012 in db_zich. The rename case
// below changes only the name in a copy of this key and still meets the same row, because the code
// stays.
ModificationKey CashKey()
{
    return ModificationKey{QStringLiteral("db_zich"), kCompany, QStringLiteral("111001"), QString(),
                           QStringLiteral("货币资金"), QStringLiteral("2012")};
}

// The dialog's fields as loaded, with the given boxes (1 … 19) typed over.
std::array<QString, 19> Typed(const ModificationRow &loaded, std::initializer_list<std::pair<int, const char *>> set)
{
    // Starts from all the loaded texts, so a box missing from the set still equals what was loaded
    // and counts as unchanged. Boxes count from 1 and the array from 0: {3, "30"} replaces f[2],
    // the March text. A box outside 1 to 19 would index outside the array.
    std::array<QString, 19> f = loaded.texts;
    for (const auto &[box, text] : set)
        f[box - 1] = QString::fromUtf8(text);
    return f;
}

} // namespace

// Each test starts with one row whose January, February and March are 1, 2 and 3. The three
// differ, so a figure put back to its old value or written into the wrong month shows in the
// checks.
class ConcurrentSaveTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("111001"),
                  QStringLiteral("货币资金"), QStringLiteral("1"),
                  {QStringLiteral("fd_month1"), QStringLiteral("fd_month2"), QStringLiteral("fd_month3")}, {1.0, 2.0, 3.0});
    }
    // Reads the stored column, not the dialog's texts. A "10" typed in 万元 is stored as 10, so the
    // tests compare typed and stored figures without converting.
    double Cash(const char *column) const
    {
        return Value(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("111001"),
                     QString::fromLatin1(column));
    }
};

TEST_P(ConcurrentSaveTest, EditsOfDifferentPeriodsOfOneRowAreBothKept)
{
    const QString unit = QStringLiteral("万元");
    // Both dialogs load before anything is written, so each holds 1, 2 and 3 as the figures it
    // will be checked against.
    const ModificationRow mine = LoadModificationRow(CashKey(), kCompany, unit);
    const ModificationRow theirs = LoadModificationRow(CashKey(), kCompany, unit);

    // Another program saves February while this dialog is open.
    std::unique_ptr<appserver::Database> other = OtherProgram();
    // February goes from 2 to 20 in the database, while both loaded rows still say 2.
    other->execute(QStringLiteral("update db_zich set fd_month2=? where fd_comcode=? and fd_date=? and fd_code=?"),
                   {20.0, kCompany, QStringLiteral("2012"), QStringLiteral("111001")});
    // Only box 1 differs from the loaded texts, so only fd_month1 may be written. Writing all the
    // boxes back would return February to 2.
    SaveModification(CashKey(), kCompany, mine, Typed(mine, {{1, "10"}}), unit);
    EXPECT_DOUBLE_EQ(Cash("fd_month1"), 10);
    EXPECT_DOUBLE_EQ(Cash("fd_month2"), 20) << "the other program's figure is not undone";

    // A second dialog loaded before both saves changes March: all three figures stay.
    SaveModification(CashKey(), kCompany, theirs, Typed(theirs, {{3, "30"}}), unit);
    // The second dialog still holds the old January 1 and February 2. They do not stop its save,
    // because only a cell the save itself changes is compared with the database.
    EXPECT_DOUBLE_EQ(Cash("fd_month1"), 10);
    EXPECT_DOUBLE_EQ(Cash("fd_month2"), 20);
    EXPECT_DOUBLE_EQ(Cash("fd_month3"), 30);
    // The saves update the row in place; none of them adds a second row for the item.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_code='111001'")), 1);
}

TEST_P(ConcurrentSaveTest, AFigureSavedMeanwhileStopsTheSaveAndNothingIsWritten)
{
    const QString unit = QStringLiteral("万元");
    const ModificationRow mine = LoadModificationRow(CashKey(), kCompany, unit);
    std::unique_ptr<appserver::Database> other = OtherProgram();
    // January becomes 7 after the dialog read 1, and January is one of the two boxes typed over
    // below.
    other->execute(QStringLiteral("update db_zich set fd_month1=? where fd_comcode=? and fd_date=? and fd_code=?"),
                   {7.0, kCompany, QStringLiteral("2012"), QStringLiteral("111001")});

    // The new name gives the save a third change, one that meets no conflict itself. It shows
    // below whether a refused save is refused as a whole.
    ModificationKey renamed = CashKey();
    renamed.name = QStringLiteral("现金");
    try {
        // January conflicts (loaded as 1, now 7) but March does not (loaded as 3, still 3). March
        // must stay unwritten all the same.
        SaveModification(renamed, kCompany, mine, Typed(mine, {{1, "10"}, {3, "30"}}), unit);
        FAIL() << "the save went through";
    } catch (const StaleCellError &e) {
        // The message uses the item's stored name, not the new one that was typed, and gives the
        // period of the cell that changed.
        EXPECT_EQ(e.message(), QStringLiteral("货币资金（2012年1月）的数据已被他人修改，已重新读取。本次没有保存任何数据，请核对后再保存。"));
    }
    EXPECT_DOUBLE_EQ(Cash("fd_month1"), 7);
    EXPECT_DOUBLE_EQ(Cash("fd_month3"), 3) << "no other changed cell was written";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_name='现金'")), 0);

    // A row removed meanwhile is a changed figure too; one that was not there and still is not is not.
    const ModificationKey missing{QStringLiteral("db_zich"), kCompany, QStringLiteral("113001"), QString(),
                                  QStringLiteral("应收账款"), QStringLiteral("2012")};
    // A row that does not exist loads with found false. Saving over it compares nothing with
    // nothing, so the save goes through and inserts the row.
    const ModificationRow none = LoadModificationRow(missing, kCompany, unit);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(SaveModification(missing, kCompany, none, Typed(none, {{19, "5"}}), unit).inserted);
    other->execute(QStringLiteral("delete from db_zich where fd_code='111001'"));
    const ModificationRow reloaded = LoadModificationRow(CashKey(), kCompany, unit);
    EXPECT_FALSE(reloaded.found);
    // The dialog loaded March as 3 from a row that is now gone. Typing 30 over it must be refused,
    // not turned into an insert that brings the deleted row back.
    EXPECT_THROW(SaveModification(CashKey(), kCompany, mine, Typed(mine, {{3, "30"}}), unit), StaleCellError);
}

TEST_P(ConcurrentSaveTest, EntryChecksTheCellsItChangesAgainstWhatTheyWereTypedOver)
{
    // Every row carries one text and one flag per period; the flag tells whether that cell was
    // typed. February of 111001 is empty and unflagged, so the entry has no say in it. The columns
    // balance only with the other program's February: 10 + 4 = 14 for January, 20 + 5 = 25 for
    // February.
    EntryRequest r;
    r.companyCode = kCompany;
    r.year = QStringLiteral("2012");
    r.statementCaption = QStringLiteral("资产负债表");
    r.periods = entryPeriodChoices(PeriodKind::Month, {1, 2});
    r.unit = MoneyUnit::WanYuan;
    r.rows << EntryRow{QStringLiteral("111001"), QStringLiteral("货币资金"), {QStringLiteral("10"), QString()}, {true, false}}
           << EntryRow{QStringLiteral("113001"), QStringLiteral("应收账款"), {QStringLiteral("4"), QStringLiteral("5")}, {true, true}}
           // The capital that balances the sheet once the other program's February cash is in.
           << EntryRow{QStringLiteral("321001"), QStringLiteral("实收资本（或股本）"), {QStringLiteral("14"), QStringLiteral("25")},
                       {true, true}};
    // The baseline is what the cells held when the figures were typed. It has to be read before
    // the other program writes, or there would be no difference to find.
    r.baseline = LoadEntryBaseline(r.statementCaption, kCompany, r.year);

    std::unique_ptr<appserver::Database> other = OtherProgram();
    // Both months change, but only January is a cell the entry writes. It is therefore January (1
    // in the baseline, 8 now) that the error has to name.
    other->execute(QStringLiteral("update db_zich set fd_month2=?, fd_month1=? where fd_code='111001'"), {20.0, 8.0});
    try {
        WriteStatementEntry(r);
        FAIL() << "the save went through";
    } catch (const StaleCellError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("货币资金（2012年1月）"))) << e.message().toStdString();
    }
    // Row 113001 had no conflict of its own, yet it is not inserted either: the check of one cell
    // decides for the whole entry.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_code='113001'")), 0) << "nothing was written";

    // Read again, the same save writes only its cells: February of 货币资金 keeps the other's figure.
    r.baseline = LoadEntryBaseline(r.statementCaption, kCompany, r.year);
    // With January read again as 8 the same request passes. Item 111001 exists and is updated;
    // 113001 and 321001 are new, which gives one update and two inserts.
    const EntryResult done = WriteStatementEntry(r);
    EXPECT_EQ(done.updated, 1);
    EXPECT_EQ(done.inserted, 2);
    EXPECT_DOUBLE_EQ(Cash("fd_month1"), 10);
    EXPECT_DOUBLE_EQ(Cash("fd_month2"), 20);
    EXPECT_DOUBLE_EQ(Cash("fd_month3"), 3);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("db_zich"), kCompany, QStringLiteral("2012"), QStringLiteral("113001"),
                           QStringLiteral("fd_month2")),
                     5);
}

// Two programs enter the same company's first year at once, each through its own connection.
TEST_P(ConcurrentSaveTest, TwoFirstEntriesAtOnceLeaveOneRowPerItem)
{
    const EntryTemplate t = LoadEntryTemplate(QStringLiteral("利润表"), StatementFormat::New);
    // A template that came back empty or nearly so would let the row counts below pass without
    // showing anything.
    ASSERT_GT(t.items.size(), 20);
    // Builds a full entry in which the typed items share one figure, so the stored rows later tell
    // which program wrote them. Headings and computed items stay empty.
    const auto request = [&](const char *figure) {
        EntryRequest r;
        r.companyCode = QStringLiteral("777");
        r.year = QStringLiteral("2013");
        r.statementCaption = QStringLiteral("利润表");
        r.periods = entryPeriodChoices(PeriodKind::Month, {1});
        r.unit = MoneyUnit::WanYuan;
        // The totals are left to the entry, which computes them.
        const QSet<QString> totals = entryComputedItems(r.statementCaption, StatementFormat::New);
        for (const TemplateItem &i : t.items)
            r.rows << EntryRow{i.code, i.name,
                               {isSectionHeading(i.code) || totals.contains(i.code) ? QString()
                                                                                    : QString::fromLatin1(figure)},
                               {}};
        return r;
    };
    // Built before the threads start, so the threads only read them. The figures 1 and 2 keep the
    // two entries apart in the result.
    const QList<EntryRequest> requests{request("1"), request("2")};
    const appserver::ConnectionSettings settings = m_db->settings();
    // Both threads open their connections first and then meet here, so the writes begin together
    // and not one after the other.
    std::latch start(2);
    QStringList failures(2);
    std::vector<std::thread> programs;
    for (int p = 0; p < 2; ++p)
        programs.emplace_back([&, p] {
            try {
                appserver::OpenOptions existing;
                existing.createIfMissing = false;
                std::unique_ptr<appserver::Database> db = appserver::Database::open(settings, existing);
                start.arrive_and_wait();
                WriteStatementEntry(requests[p], *db);
            } catch (const std::exception &e) {
                failures[p] = QString::fromStdString(e.what());
            }
        });
    for (std::thread &program : programs)
        program.join();
    // Two null strings mean that neither thread threw. Losing the race is no error: the slower
    // entry also has to succeed, on the rows the faster one has made.
    EXPECT_EQ(failures, QStringList(2)) << failures.join(u'\n').toStdString();

    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir where fd_comcode='777'")), int(t.items.size()));
    // Lists the codes stored more than once. The total alone could hide one doubled item and one
    // lost item.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from (select fd_code from db_lir where fd_comcode='777' "
                                   "group by fd_code having count(*) > 1) d")),
              0);
    // One of the two entries, whole.
    const QSet<QString> totals = entryComputedItems(QStringLiteral("利润表"), StatementFormat::New);
    // The length condition leaves out the headings, which carry no figure of their own.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_code, fd_month1 from db_lir where fd_comcode='777' and length(fd_code) > 2"));
    QSet<double> typed;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (!totals.contains(rows.asString(i, 0)))
            typed.insert(rows.asFloat(i, 1));
    // Every typed item must show the same figure, all 1 or all 2. A mixture of both entries would
    // give a set of two.
    EXPECT_EQ(typed.size(), 1);
}

// An entry saved while another desktop deletes its company: the delete has removed the record and
// the statements but not yet committed; the entry's write waits for it and then writes nothing.
TEST_P(ConcurrentSaveTest, AnEntryMeetingTheDeleteOfItsCompanyWritesNothing)
{
    Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName) values (?, ?)"), {kCompany, QStringLiteral("华兴公司")});
    EntryRequest r;
    r.companyId = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=?"), {kCompany}).asString(0, 0);
    r.companyName = QStringLiteral("华兴公司");
    r.companyCode = kCompany;
    r.year = QStringLiteral("2013");
    r.statementCaption = QStringLiteral("资产负债表");
    r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
    r.unit = MoneyUnit::WanYuan;
    // Only 111001 and 321001 carry a figure, 5 on each side. The sheet balances, so the refusal
    // can only come from the missing company.
    for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, StatementFormat::New).items)
        r.rows << EntryRow{i.code, i.name, {i.code == u"111001" || i.code == u"321001" ? QStringLiteral("5") : QString()}, {}};

    std::unique_ptr<appserver::Database> desktop = OtherProgram();
    // The transaction stays open across both deletes, so the entry meets a delete that has
    // happened but is not yet final.
    desktop->beginTransaction();
    desktop->execute(QStringLiteral("delete from corp where id=?"), {r.companyId.toLongLong()});
    desktop->execute(QStringLiteral("delete from db_zich where fd_comcode=?"), {kCompany});

    const appserver::ConnectionSettings settings = m_db->settings();
    QString failure;
    // The entry needs a thread of its own because its write may wait for the open transaction,
    // which this thread has yet to commit. The text "written" marks a write that went through
    // without an exception.
    std::thread entry([&] {
        try {
            appserver::OpenOptions existing;
            existing.createIfMissing = false;
            std::unique_ptr<appserver::Database> db = appserver::Database::open(settings, existing);
            WriteStatementEntry(r, *db);
            failure = QStringLiteral("written");
        } catch (const CompanyDeletedError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromStdString(e.what());
        }
    });
    // On the server, the delete ends once the entry is seen waiting for it.
    if (GetParam() == appserver::Engine::PostgreSQL) {
        std::unique_ptr<appserver::Database> watch = OtherProgram();
        // Looks every 10 ms for a session of this database that waits for a lock, and gives up
        // after 1000 tries, at least ten seconds. Running out of tries is not a failure here; the
        // delete is committed anyway.
        for (int i = 0; i < 1000; ++i) {
            if (watch->query(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type='Lock' "
                                            "and datname=current_database()"))
                    .asInteger(0, 0)
                > 0)
                break;
            QThread::msleep(10);
        }
    }
    // The commit has to come before the join. The other way round, this thread would wait for the
    // entry while the entry waits for this transaction.
    desktop->commitTransaction();
    entry.join();

    EXPECT_EQ(failure, QStringLiteral("“华兴公司”已被删除，本次没有写入任何数据。"));
    // The count covers the whole table: the row from SetUp belongs to the same company and went
    // with the delete.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich")), 0) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentSaveTest, ::testing::ValuesIn(testEngines()), EngineParamName());
