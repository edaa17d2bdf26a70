/*
 * Checks how companies are found by typed initials, filtered, listed and deleted. The first tests
 * hand byte pairs, names or small DataSets straight to the rules, and CompanyIdByPinyin goes
 * through a cache file. The fixture further down starts a database, fills it from CompanyFixture
 * and counts a company's rows per table before and after DeleteCompany. Its tests share the global
 * CurUser(), whose name ends up in the log. Rows hang on either a company's code or its id, and
 * that decides what two records of one code have in common.
 */
#include "company_fixture.h"
#include "statement_rows.h"
#include "test_database.h"
#include "test_home.h"

#include "appserver/database.h"
#include "platform/codepage.h"
#include "shell/company_admin.h"
#include "shell/company_tree.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>

using appserver::Engine;
using dataset::DataSet;
using dataset::FieldType;

namespace {

// High byte first, the order of a GBK character: 45217 is 0xB0A1 and becomes B0 A1. The length is
// passed because the array has no terminating zero.
QByteArray codeBytes(int code)
{
    const char bytes[] = {char(code >> 8), char(code & 0xff)};
    return QByteArray(bytes, 2);
}

// Ids run from 1 in the order of the names, so a row's index is its id less one; that tells a
// returned id from a returned row in the tests below.
DataSet namesOnly(const QStringList &names)
{
    DataSet data({{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("CorpName"), FieldType::String}});
    int id = 1;
    for (const QString &name : names)
        data.appendRow({id++, name});
    return data;
}

} // namespace

TEST(PinyinInitial, FollowsTheCodeRangesOfTheFirstLevel)
{
    // The codes sit on the edges of the ranges: 45252 is the last A, 45253 the first B. 53641 and
    // 53688, between X and Y, have no letter, so taking the nearest lower bound would wrongly give
    // X there. 0x4142, two ASCII bytes, lies below the first range.
    const struct {
        int code;
        char letter;   // 0: no letter
    } cases[] = {
        {45216, 0},   {45217, 'A'}, {45252, 'A'}, {45253, 'B'}, {46317, 'C'}, {46318, 'D'}, {47009, 'E'},
        {48118, 'H'}, {48119, 'J'}, {50614, 'O'}, {50621, 'O'}, {50622, 'P'}, {52697, 'T'}, {52698, 'W'},
        {53640, 'X'}, {53641, 0},   {53688, 0},   {53689, 'Y'}, {54480, 'Y'}, {54481, 'Z'}, {55289, 'Z'},
        {55290, 0},   {55457, 0},   {0x4142, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PinyinInitial(codeBytes(c.code)), c.letter ? QChar::fromLatin1(c.letter) : QChar());
    }
    // Real characters in their GBK form; a text shorter than two bytes has no initial.
    EXPECT_EQ(PinyinInitial(platform::toCp936(QStringLiteral("中"))), QLatin1Char('Z'));
    EXPECT_EQ(PinyinInitial(platform::toCp936(QStringLiteral("国"))), QLatin1Char('G'));
    EXPECT_EQ(PinyinInitial(platform::toCp936(QStringLiteral("啊"))), QLatin1Char('A'));
    EXPECT_EQ(PinyinInitial(QByteArray("\xd6", 1)), QChar());

    // Runs over the whole span, byte pairs that are no character included, and collects the
    // letters that come out; null results are left out. 23 is the alphabet less I, U and V, with
    // which no pinyin syllable begins.
    std::set<char> letters;
    for (int code = 45217; code <= 55289; ++code) {
        const QChar c = PinyinInitial(codeBytes(code));
        if (!c.isNull())
            letters.insert(char(c.unicode()));
    }
    EXPECT_EQ(letters.size(), 23u);
    for (char never : {'I', 'U', 'V'})
        EXPECT_EQ(letters.count(never), 0u) << never;
}

TEST(PinyinMatches, ComparesTypedInitialsWithTheDoubleByteCharacters)
{
    // The typed text is compared with the name's GBK bytes pair by pair from the beginning, and
    // the name may be longer. A股中心 is 41 B9 C9 D6 D0 D0 C4: the first pair, 41 B9, lies below the
    // ranges and is matched by ? but not by A; the second, C9 D6 or 51670, gives S. A typed digit
    // is no initial, so 1 does not find 1号.
    const struct {
        const char *typed;
        const char *name;
        bool match;
    } cases[] = {
        {"ZG", "中国银行", true},
        {"zg", "中国银行", true},     // letters regardless of case
        {"ZGY", "中国银行", true},
        {"ZGH", "中国银行", false},
        {"Z?", "中华", true},         // "?" matches any character
        {"Z?", "中", true},           // ... even past the end of the name
        {"ZG", "中", false},          // a letter never matches past the end
        {"?", "亍", true},            // second level: only "?" matches
        {"C", "亍", false},
        {"A", "A股中心", false},      // a single-byte character puts the name out of step:
        {"?S", "A股中心", true},      // the second pair is the end of 股 and the start of 中
        {"", "北京", true},
        {"1", "1号", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.name);
        EXPECT_EQ(PinyinMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.name)), c.match);
    }
}

TEST(PinyinLocate, MovesToTheFirstMatchTheFirstRowOrTheLastRow)
{
    DataSet corps = namesOnly({"北京甲", "中国银行", "中广核", "上海乙"});
    // Q fits no name and moves to the last row, 3, the same result as the real match of sh. A miss
    // therefore cannot be told from the returned row.
    const struct {
        const char *text;
        int row;
    } cases[] = {{"ZG", 1}, {"ZGH", 2}, {"Z?", 1}, {"sh", 3}, {"", 0}, {"Q", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each search starts with the cursor on row 2, which also begins with ZG. ZG must still
        // give row 1, so the search runs from the top and not from the current row.
        corps.setRecNo(2);
        EXPECT_EQ(PinyinLocate(corps, QString::fromUtf8(c.text), QStringLiteral("CorpName")), c.row);
        EXPECT_EQ(corps.recNo(), c.row);
    }
    DataSet empty = namesOnly({});
    EXPECT_EQ(PinyinLocate(empty, QStringLiteral("Z"), QStringLiteral("CorpName")), -1);
}

TEST(CompanyIdByPinyin, ReadsTheCompanyCache)
{
    ScopedTestHome home;
    namesOnly({}).saveToFile(CorpsCachePath());
    EXPECT_EQ(CompanyIdByPinyin(QString()), 0);
    // The next calls must see the rewritten file. They return ids, not rows: ZBJ stops at 总部甲, row
    // 1, and gives 2; no text gives the first company's 1; X fits none and gives the last one's 3.
    namesOnly({"总部共享", "总部甲", "北京甲"}).saveToFile(CorpsCachePath());
    EXPECT_EQ(CompanyIdByPinyin(QStringLiteral("ZBJ")), 2);
    EXPECT_EQ(CompanyIdByPinyin(QString()), 1);
    EXPECT_EQ(CompanyIdByPinyin(QStringLiteral("X")), 3);
}

TEST(CorpNameLike, FiltersByTheBeginningOfTheName)
{
    // The beginning works like an SQL LIKE pattern with % put after it: in 上_甲 the underscore
    // stands for 海, and %甲 finds 甲 at the end. Letter case counts. An empty beginning leaves the
    // bare %, which fits every name.
    const struct {
        const char *name;
        const char *beginning;
        bool match;
    } cases[] = {
        {"上海甲", "上海", true},   {"总部上海", "上海", false}, {"上海甲", "上_甲", true},
        {"上海甲", "%甲", true},    {"上海甲", "", true},       {"Abc", "abc", false},
        {"上海甲", "上海甲乙", false}, {"上海甲", "上海 ", false},  // not trimmed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.beginning);
        EXPECT_EQ(CorpNameLike(QString::fromUtf8(c.name), QString::fromUtf8(c.beginning)), c.match);
    }
    const DataSet corps = namesOnly({"上海甲", "北京甲", "上海乙"});
    const DataSet shanghai = CompaniesNamedLike(corps, QStringLiteral("上海"));
    ASSERT_EQ(shanghai.rowCount(), 2);
    EXPECT_EQ(shanghai.asInteger(1, QStringLiteral("id")), 3);
    EXPECT_EQ(CompaniesNamedLike(corps, QString()).rowCount(), 3);
}

TEST(MayChangeCompany, CreatorOrManager)
{
    // The creator is a text, the user's id a number. Creator -1 equals no user here, so a manage
    // status other than 0 is needed. Blanks around 7 do no harm. The last row guards the
    // conversion: an empty text read as a number would be 0 and equal user 0.
    const struct {
        const char *creator;
        int user, manage;
        bool allowed;
    } cases[] = {
        {"7", 7, 0, true},  {"8", 7, 0, false}, {"-1", 7, 0, false}, {"-1", 7, 1, true},
        {"8", 7, 2, true},  {" 7 ", 7, 0, true}, {"", 0, 0, false},   // no creator is nobody's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.creator);
        FuserInf user;
        user.Id = c.user;
        user.ManageStatus = c.manage;
        EXPECT_EQ(MayChangeCompany(QString::fromLatin1(c.creator), user), c.allowed);
    }
}

TEST(DeleteCompanyQuestion, NamesTheCompany)
{
    EXPECT_EQ(DeleteCompanyQuestion(QStringLiteral("总部甲")), QStringLiteral("确定要删除总部甲项吗？"));
}

// After the delete the user hears of a change of the other records since the question only.
TEST(DeletedCompanyNote, SaysWhenTheStatementsWentOtherwiseThanAsked)
{
    // The second argument names the companies sharing the code when the question was asked, the
    // third those found by the delete. What counts is whether each list is empty, since that
    // decides if the statements go; a note appears when one is empty and the other is not.
    const QStringList one{QStringLiteral("总部甲")};
    const QStringList other{QStringLiteral("总部乙")};
    EXPECT_EQ(DeletedCompanyNote(QStringLiteral("000002"), one, {}),
              QStringLiteral("公司代码000002的其他公司记录已被他人删除，本公司是这个代码的最后一个公司，"
                             "报表数据已随本公司记录一并删除。"));
    EXPECT_EQ(DeletedCompanyNote(QStringLiteral("000002"), {}, other),
              QStringLiteral("公司代码000002现在还属于总部乙（由他人新建），只删除了本公司记录，报表数据保留。"));
    EXPECT_TRUE(DeletedCompanyNote(QStringLiteral("000002"), one, one).isEmpty());
    EXPECT_TRUE(DeletedCompanyNote(QStringLiteral("000002"), one, other).isEmpty());   // the statements stayed, as asked
    EXPECT_TRUE(DeletedCompanyNote(QStringLiteral("000002"), {}, {}).isEmpty());
}

TEST(BuildCompanyList, OneRowPerCachedCompanyWithOrganisationAndCreator)
{
    DataSet corps({{QStringLiteral("id"), FieldType::Integer},
                   {QStringLiteral("CorpName"), FieldType::String},
                   {QStringLiteral("OrgID"), FieldType::Integer},
                   {QStringLiteral("userID"), FieldType::Integer}});
    corps.appendRow({1, QStringLiteral("总部甲"), 0, 7});
    corps.appendRow({2, QStringLiteral("北京共享"), 5, -1});
    corps.appendRow({3, QStringLiteral("无机构"), 42, 7});
    corps.appendRow({4, QStringLiteral("空机构"), QVariant(), 8});
    DataSet orgs({{QStringLiteral("OrgID"), FieldType::Integer}, {QStringLiteral("OrgName"), FieldType::String}});
    orgs.appendRow({0, QStringLiteral("总部")});
    orgs.appendRow({5, QStringLiteral("北京支行")});

    QStringList asked;
    const TCompanyList list = BuildCompanyList(corps, orgs, [&asked](const QString &id) {
        asked << id;
        return id == u"7" ? QStringLiteral("张三") : id == u"8" ? QStringLiteral("李四") : QString();
    });
    EXPECT_EQ(list.Caption, QStringLiteral("Zelmont－Ardentis－公司列表输出"));
    EXPECT_EQ(list.Header, (QStringList{"机构编号", "机构名称", "用户名", "公司名称"}));
    EXPECT_EQ(list.Widths, (QList<double>{8, 20, 15, 30}));
    ASSERT_EQ(list.Rows.size(), 4);
    // An unknown organisation keeps its number, 42, with an empty name. A null one stays a null
    // QVariant and must not turn into 0, which is the real organisation of the first row.
    const struct {
        QVariant org;
        const char *orgName, *user, *corp;
    } expected[] = {{qint64(0), "总部", "张三", "总部甲"},
                    {qint64(5), "北京支行", "", "北京共享"},
                    {qint64(42), "", "张三", "无机构"},
                    {QVariant(), "", "李四", "空机构"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Rows[i].OrgID, expected[i].org);
        EXPECT_EQ(list.Rows[i].OrgName, QString::fromUtf8(expected[i].orgName));
        EXPECT_EQ(list.Rows[i].UserName, QString::fromUtf8(expected[i].user));
        EXPECT_EQ(list.Rows[i].CorpName, QString::fromUtf8(expected[i].corp));
    }
    // Each creator is looked up once.
    EXPECT_EQ(asked, (QStringList{"7", "-1", "8"}));
}

// --- with a database ---

class CompanyAdminTest : public ::testing::TestWithParam<Engine> {
protected:
    // The database must be running before insert(), since CompanyFixture writes through Tdm. The
    // name set here is the one the deletion test reads back from the log.
    void SetUp() override
    {
        CurUser() = FuserInf{};
        CurUser().Name = QStringLiteral("管理员");
        CurUser().Bianma = QStringLiteral("admin");
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        m_companies.insert();
    }
    void TearDown() override
    {
        m_db.reset();
        CurUser() = FuserInf{};
    }

    // Rows of every kind for a company: the statement tables the deletion clears and those it leaves.
    void giveRows(const QString &code)
    {
        // The id is found by way of the name. With two records of one code nameOf takes the first
        // row it gets, so giveRows is called before a second record is added.
        const int id = m_companies.ids.value(nameOf(code));
        for (const char *table : {"db_lir", "db_lirc", "db_xianj", "db_xianjc", "db_zich", "db_lirf", "db_zichy",
                                  "db_shouru"})
            insertStatementRow({QString::fromLatin1(table), code, "2012", "100100", "项目", {{"fd_year", 1}}});
        // The keys differ by table: corpParameters holds the company's id as text, CorpTable as a
        // number, and Db_Cost the code, in spite of its column name CorpID. rowsOf counts by the
        // same keys.
        Tdm::ExecSQL(QStringLiteral("insert into corpParameters (CorpID, ParamCode, ValueOne) values (?, '2001', '5')"),
                     {QString::number(id)});
        Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, 'New', '2012')"), {id});
        Tdm::ExecSQL(QStringLiteral("insert into Db_Cost (CorpID, itemcode, itemname, gcost, bcost) "
                                    "values (?, '01', '材料', 1, 1)"),
                     {code});
        Tdm::ExecSQL(QStringLiteral("insert into db_shitu (fd_comcode, fd_code, fd_zhibiao) values (?, 't001', 'A')"),
                     {code});
    }
    QString nameOf(const QString &code) const
    {
        return Tdm::OpenSQL(QStringLiteral("select CorpName from corp where CorpCode = ?"), {code}).asString(0, 0);
    }
    static int count(const QString &sqlTail, const QVariant &value)
    {
        return int(Tdm::OpenSQL(QStringLiteral("select count(*) from ") + sqlTail, {value}).asInteger(0, 0));
    }
    // Rows per table for a company, by the key each table uses.
    std::map<std::string, int> rowsOf(const QString &code, int id, bool withCost = true) const
    {
        // withCost is false in the test that drops Db_Cost, where counting it would fail. A map
        // with that entry never equals one without it, so both sides of a comparison need the same
        // setting.
        std::map<std::string, int> n;
        for (const char *table : {"db_lir", "db_lirc", "db_xianj", "db_xianjc", "db_zich", "db_lirf", "db_zichy",
                                  "db_shouru", "db_shitu"})
            n[table] = count(QLatin1String(table) + QStringLiteral(" where fd_comcode = ?"), code);
        n["corp"] = count(QStringLiteral("corp where CorpCode = ?"), code);
        n["corpParameters"] = count(QStringLiteral("corpParameters where CorpID = ?"), QString::number(id));
        n["CorpTable"] = count(QStringLiteral("CorpTable where CorpID = ?"), id);
        if (withCost)
            n["Db_Cost"] = count(QStringLiteral("Db_Cost where CorpID = ?"), code);
        return n;
    }

    // The sharing companies are read at the time of the call, so this must run before
    // DeleteCompany to give the question as it would be asked.
    static QString DeleteQuestionOf(const TCompanyToDelete &company)
    {
        return DeleteCompanyQuestion(company.Name, company.Code, CompaniesSharingCode(company));
    }

    std::unique_ptr<TestDatabase> m_db;
    CompanyFixture m_companies;
};

TEST_P(CompanyAdminTest, DeletingClearsTheListedTablesOfThatCompanyOnly)
{
    giveRows("000002");
    giveRows("000003");
    const int id = m_companies.ids.value("总部甲");
    const auto other = rowsOf("000003", m_companies.ids.value("总部乙"));

    DeleteCompany({QStringLiteral("总部甲"), QStringLiteral("000002"), QString::number(id)});

    // Nine tables lose this company's rows and four keep theirs. The id was read beforehand and
    // still serves for counting after the corp record is gone. The second company has the same
    // kinds of rows, so a delete without its condition would change the counts in other.
    const std::map<std::string, int> expected{
        {"db_lir", 0},   {"db_lirc", 0},    {"db_xianj", 0},  {"db_xianjc", 0},      {"db_zich", 0},
        {"corp", 0},     {"corpParameters", 0}, {"CorpTable", 0}, {"Db_Cost", 0},
        // these stay
        {"db_lirf", 1},  {"db_zichy", 1},   {"db_shouru", 1}, {"db_shitu", 1},
    };
    EXPECT_EQ(rowsOf("000002", id), expected);
    EXPECT_EQ(rowsOf("000003", m_companies.ids.value("总部乙")), other);

    const DataSet log = Tdm::OpenSQL(QStringLiteral("select loginfo, logtype, username from t_log"));
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.asString(0, 0), QStringLiteral("删除公司<总部甲>"));
    EXPECT_EQ(log.asString(0, 1), QStringLiteral("3"));
    EXPECT_EQ(log.asString(0, 2), QStringLiteral("管理员"));
}

// Two records of one code share its statements: deleting one leaves the other record with the
// statements and the choices of the code; deleting the last takes them as above.
TEST_P(CompanyAdminTest, DeletingOneOfTwoRecordsOfACodeLeavesTheOthersData)
{
    giveRows("000002");
    const int first = m_companies.ids.value("总部甲");
    const int second = m_companies.add(QStringLiteral("000002"), QStringLiteral("总部甲二"), 0, 7);
    Tdm::ExecSQL(QStringLiteral("insert into corpParameters (CorpID, ParamCode, ValueOne) values (?, '2001', '6')"),
                 {QString::number(second)});
    Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, 'Old', '2012')"), {second});
    // Taken while both records exist, so corp counts 2 here and is set to 1 before the comparison.
    // The other counts, the first record's thresholds and CorpTable row among them, must stay as
    // they are.
    auto kept = rowsOf("000002", first);
    const TCompanyToDelete secondRecord{QStringLiteral("总部甲二"), QStringLiteral("000002"), QString::number(second)};

    EXPECT_EQ(CompaniesSharingCode(secondRecord), QStringList{QStringLiteral("总部甲")});
    EXPECT_EQ(DeleteQuestionOf(secondRecord),
              QStringLiteral("确定要删除总部甲二项吗？\n\n公司代码000002还属于总部甲，只删除本公司记录，报表数据保留。"));
    // The result names the companies that still hold the code; when it is not empty, the
    // statements were left in place.
    EXPECT_EQ(DeleteCompany(secondRecord), QStringList{QStringLiteral("总部甲")});

    kept["corp"] = 1;
    EXPECT_EQ(rowsOf("000002", first), kept);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select CorpName from corp where id = ?"), {first}).asString(0, 0),
              QStringLiteral("总部甲"));
    EXPECT_EQ(count(QStringLiteral("corpParameters where CorpID = ?"), QString::number(second)), 0);
    EXPECT_EQ(count(QStringLiteral("CorpTable where CorpID = ?"), second), 0);
    EXPECT_EQ(count(QStringLiteral("t_log where loginfo = ?"), QStringLiteral("删除公司<总部甲二>")), 1);

    // The last record of the code takes the statements with it.
    const TCompanyToDelete firstRecord{QStringLiteral("总部甲"), QStringLiteral("000002"), QString::number(first)};
    EXPECT_EQ(DeleteQuestionOf(firstRecord), QStringLiteral("确定要删除总部甲项吗？"));
    EXPECT_TRUE(DeleteCompany(firstRecord).isEmpty());
    EXPECT_EQ(rowsOf("000002", first).at("db_lir"), 0);
    EXPECT_EQ(rowsOf("000002", first).at("corp"), 0);
}

// Two desktops delete the two records of one code at the same moment: the delete that finishes
// last sees that no record is left and takes the code's statements, whichever came first.
TEST_P(CompanyAdminTest, TheLastOfTwoDeletesAtOnceTakesTheStatements)
{
    giveRows("000002");
    const int first = m_companies.ids.value("总部甲");
    const int second = m_companies.add(QStringLiteral("000002"), QStringLiteral("总部甲二"), 0, 7);
    const TCompanyToDelete firstRecord{QStringLiteral("总部甲"), QStringLiteral("000002"), QString::number(first)};
    const TCompanyToDelete secondRecord{QStringLiteral("总部甲二"), QStringLiteral("000002"), QString::number(second)};

    // The other desktop's delete is under way, not yet committed, when this one starts; it commits
    // once this one is seen waiting for it (on the server; the embedded engine lets one writer in
    // at a time, and this one waits for the file).
    std::latch underWay(1);
    QString otherFailure;
    QStringList otherSharing;
    // The embedded engine offers no lock wait to observe, so the flag starts as true there. On
    // PostgreSQL it starts as false and LockWaitsReach has to set it.
    bool secondWaited = GetParam() != Engine::PostgreSQL;
    std::thread other([&] {
        try {
            const std::unique_ptr<appserver::Database> db = m_db->openAnother();
            appserver::Transaction open(*db);
            // Runs inside the transaction opened above, so its deletes stay uncommitted until
            // open.commit(). It still finds 总部甲 under the code and therefore leaves the
            // statements.
            otherSharing = DeleteCompany(secondRecord, *db);
            // Opens the latch after the delete and before the wait. Earlier, the main thread's
            // delete could come first; later, each thread would wait for the other on PostgreSQL.
            underWay.count_down();
            if (GetParam() == Engine::PostgreSQL)
                secondWaited = LockWaitsReach(*db, 1);
            open.commit();
        } catch (const std::exception &e) {
            otherFailure = QString::fromUtf8(e.what());
            underWay.count_down();
        }
    });
    underWay.wait();
    QStringList sharing;
    // The macro catches an exception because leaving the test with an unjoined thread would
    // terminate the program. The assertion follows join() for the same reason, and the other
    // thread's variables may be read only from then on.
    EXPECT_NO_THROW(sharing = DeleteCompany(firstRecord));
    other.join();
    ASSERT_TRUE(otherFailure.isEmpty()) << otherFailure.toStdString();
    EXPECT_TRUE(secondWaited) << "the two deletes did not meet";

    // One delete reports a remaining record, the other none. Had both seen the other's record,
    // neither would have taken the statements and their counts below would be 1.
    EXPECT_EQ(otherSharing, QStringList{QStringLiteral("总部甲")});
    EXPECT_TRUE(sharing.isEmpty()) << "the last record's delete saw " << sharing.join(u',').toStdString();
    const std::map<std::string, int> left = rowsOf("000002", first);
    for (const char *table : {"corp", "db_lir", "db_lirc", "db_xianj", "db_xianjc", "db_zich", "Db_Cost"})
        EXPECT_EQ(left.at(table), 0) << table;
    EXPECT_EQ(count(QStringLiteral("t_log where loginfo like ?"), QStringLiteral("删除公司<%")), 2);
}

TEST_P(CompanyAdminTest, AFailingStatementLeavesEverythingInPlace)
{
    giveRows("000002");
    const int id = m_companies.ids.value("总部甲");
    // Counted without Db_Cost both times, as the table is gone by the second count. giveRows must
    // come before the drop because it inserts there too.
    const auto before = rowsOf("000002", id, false);
    // The last table the deletion touches is gone: every earlier delete must be undone.
    Tdm::ExecSQL(QStringLiteral("drop table Db_Cost"));

    EXPECT_ANY_THROW(DeleteCompany({QStringLiteral("总部甲"), QStringLiteral("000002"), QString::number(id)}));

    EXPECT_EQ(rowsOf("000002", id, false), before);
    // Shows that there was something to lose; otherwise equal counts of nothing would pass as
    // well.
    EXPECT_EQ(before.at("corp"), 1);
    EXPECT_EQ(before.at("db_lir"), 1);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from t_log")).asInteger(0, 0), 0);
}

TEST_P(CompanyAdminTest, TheListCarriesEveryCachedCompanyWithItsNames)
{
    Tdm::ExecSQL(QStringLiteral("insert into \"user\" (id, bianma, name, password, jibie, orgid, managestatus, rolestatus, "
                                "corpid, logid) values (7, 'u7', '张三', '', '2', 1, 0, 1, 0, 0)"));
    FuserInf user;
    user.Id = 7;
    user.OrgId = 1;
    // Both caches are filled before the list is loaded from them. User 7 also created 总部甲 and 上海乙,
    // but those belong to organisations 0 and 2, not to this user's 1, and stay out of the list.
    CacheOrganisations();
    CacheCompanies(user, 0);   // 华东甲 (own) and every shared company

    const TCompanyList list = LoadCompanyList();
    QStringList lines;
    for (const TCompanyListRow &row : list.Rows)
        lines << QStringLiteral("%1|%2|%3|%4").arg(row.OrgID.toString(), row.OrgName, row.UserName, row.CorpName);
    EXPECT_EQ(lines, (QStringList{"0|总部||总部共享", "1|华东分行|张三|华东甲", "1|华东分行||华东共享", "5|北京支行||北京共享"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyAdminTest, ::testing::ValuesIn(testEngines()), EngineParamName());
