/*
 * Checks the rules for typing and saving a company, then what AddCompany and ChangeCompany write,
 * by counting rows in corp, the thresholds, the chart and table choices and the log. Sharing a
 * code takes several steps: AddCompany answers CodeInUse, the names from CompanyNamesWithCode go
 * into SharedWith with ShareCode set, and the next AddCompany compares them with the holders it
 * finds. A change likewise carries the values the user was shown. A second connection plays the
 * other desktop, in one test on a thread of its own.
 */
#include "company_fixture.h"
#include "statement_rows.h"
#include "test_database.h"

#include "shell/company_admin.h"
#include "shell/company_record.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

using appserver::Engine;

TEST(CompanyRecordRules, CodeKeysAreDigitsWithOnePoint)
{
    // Each key is judged against the code typed so far, so a point is taken after 12 but not after
    // 1.2, where it is dropped without a message. Backspace and Enter pass, Tab does not. The
    // full-width １ is refused although Unicode counts it as a digit, so QChar::isDigit() would be
    // too wide a test.
    const struct {
        char16_t key;
        const char *code;
        TCodeKey action;
    } cases[] = {
        {u'0', "", TCodeKey::Accept},       {u'9', "12", TCodeKey::Accept},
        {u'\b', "12", TCodeKey::Accept},    {u'\r', "12", TCodeKey::Accept},
        {u'.', "12", TCodeKey::Accept},     {u'.', "1.2", TCodeKey::DropSilently},
        {u'a', "", TCodeKey::Refuse},       {u'-', "1", TCodeKey::Refuse},
        {u' ', "1", TCodeKey::Refuse},      {u'\t', "1", TCodeKey::Refuse},
        {u'１', "", TCodeKey::Refuse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(QChar(c.key)).toStdString() + " after " + c.code);
        EXPECT_EQ(CodeKeyAction(QChar(c.key), QString::fromLatin1(c.code)), c.action);
    }
    EXPECT_EQ(CodeKeyRefusedText(), QStringLiteral("机构代码只能是数字！"));
}

TEST(CompanyRecordRules, FieldChecksInOrderOnTheTextsAsSaved)
{
    // The first empty field in the order name, code, industry decides the message, so three empty
    // fields still bring one message. An empty result means there is nothing to object to.
    const struct {
        const char *name, *code, *vocation, *message;
    } cases[] = {
        {"", "", "", "请输入公司名称。"},
        {"甲", "", "", "请输入公司代码。"},
        {"甲", "1", "", "必须选择公司所属的行业。"},
        {"甲", "1", "制造业", ""},
        {"   ", "1", "制造业", "请输入公司名称。"}, // saved trimmed, it would be an empty name
        {"甲", "  ", "制造业", "请输入公司代码。"},
        {" 甲 ", "1", "制造业", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CompanyFieldsMessage(QString::fromUtf8(c.name), QString::fromUtf8(c.code), QString::fromUtf8(c.vocation)),
                  QString::fromUtf8(c.message));
    }
}

TEST(CompanyRecordRules, IndustryRowByIdFallsBackToTheFirst)
{
    // The result is a row, not an id: id 2 stands in row 1. The unknown id 4 gives row 0, just as
    // id 5 would, so a caller cannot tell a fallback from a match. Without industries there is no
    // row to fall back on and the result is -1.
    const QList<TVocation> vocations{{5, QStringLiteral("甲")}, {2, QStringLiteral("乙")}, {9, QStringLiteral("丙")}};
    EXPECT_EQ(VocationRowById(vocations, 2), 1);
    EXPECT_EQ(VocationRowById(vocations, 9), 2);
    EXPECT_EQ(VocationRowById(vocations, 4), 0);
    EXPECT_EQ(VocationRowById({}, 4), -1);
}

class CompanyRecordTest : public ::testing::TestWithParam<Engine> {
protected:
    // insert() writes through Tdm and needs the started database. The user matters for the
    // results: log entries carry Bianma as userid, and logRows counts those of u7.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        m_companies.insert();
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        CurUser().Bianma = QStringLiteral("u7");
        CurUser().Name = QStringLiteral("张三");
        CurUser().OrgId = 1;
    }
    void TearDown() override
    {
        CurUser() = FuserInf{};
        m_db.reset();
    }

    // Gives creator 7 and no agreement to share a code; a test that wants one sets ShareCode and
    // SharedWith afterwards.
    static TNewCompany newCompany(const QString &name, const QString &code, int org = 1,
                                  const QString &vocation = QStringLiteral("采矿业"))
    {
        return TNewCompany{name, code, vocation, org, 7};
    }

    // Reads the first column of the first row as a number, so it also serves to fetch an id or a
    // VocationID.
    static qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return Tdm::OpenSQL(sql, params).asInteger(0, 0);
    }

    // Type 2 covers new and changed companies alike. Deletions are logged with type 3 and are not
    // found here.
    static qint64 logRows(const QString &info)
    {
        return count(QStringLiteral("select count(*) from t_log where loginfo=? and logtype='2' and userid='u7'"), {info});
    }

    static int vocationId(const QString &name)
    {
        return int(count(QStringLiteral("select id from Vocation where VocationName=?"), {name}));
    }

    // The company's thresholds against those of an industry: same codes, same first values.
    static void expectThresholdsOf(int corpId, int vocation)
    {
        // Two counts are needed: the plain one shows that the company has no row too many, the
        // join that codes and first values agree. Without defaults both would be 0 and prove
        // nothing, hence the first assertion. ASSERT_GT leaves this helper only; the calling test
        // goes on.
        const qint64 expected = count(QStringLiteral("select count(*) from Parameters where VocationID=?"), {vocation});
        ASSERT_GT(expected, 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from corpParameters where corpid=?"), {QString::number(corpId)}),
                  expected);
        EXPECT_EQ(count(QStringLiteral("select count(*) from corpParameters c, Parameters p where c.corpid=? and "
                                       "p.VocationID=? and p.ParamCode=c.ParamCode and p.ValueOne=c.ValueOne"),
                        {QString::number(corpId), vocation}),
                  expected);
    }

    std::unique_ptr<TestDatabase> m_db;
    CompanyFixture m_companies;
};

TEST_P(CompanyRecordTest, AddingWritesTheCompanyItsThresholdsAndChoices)
{
    // Name and code are given with blanks around them and looked up without, so the checks below
    // hold only if both were trimmed before saving, in the log entry too.
    ASSERT_EQ(AddCompany(newCompany(QStringLiteral("  新公司 "), QStringLiteral(" 123456 "))), TAddCompanyResult::Added);

    const dataset::DataSet corp =
        Tdm::OpenSQL(QStringLiteral("select id, CorpCode, OrgID, userid, VocationID, Virtual from corp where CorpName=?"),
                     {QStringLiteral("新公司")});
    ASSERT_EQ(corp.rowCount(), 1);
    EXPECT_EQ(corp.asString(0, QStringLiteral("CorpCode")), QStringLiteral("123456"));
    EXPECT_EQ(corp.asInteger(0, QStringLiteral("OrgID")), 1);
    EXPECT_EQ(corp.asInteger(0, QStringLiteral("userid")), 7);
    EXPECT_EQ(corp.asInteger(0, QStringLiteral("VocationID")), vocationId(QStringLiteral("采矿业")));
    EXPECT_EQ(corp.asInteger(0, QStringLiteral("Virtual")), 1);

    expectThresholdsOf(int(corp.asInteger(0, QStringLiteral("id"))), vocationId(QStringLiteral("采矿业")));
    // %1 is replaced wherever it stands, so db_shitu is compared with db_shitu_list. The join
    // shows that the defaults arrived, the plain count that nothing else was added under the code.
    for (const char *table : {"db_shitu", "db_zhibiao"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        const qint64 defaults = count(QStringLiteral("select count(*) from %1_list").arg(t));
        ASSERT_GT(defaults, 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 c, %1_list l where c.fd_comcode=? and "
                                       "c.fd_code=l.fd_code and c.fd_zhibiao=l.fd_zhibiao")
                            .arg(t),
                        {QStringLiteral("123456")}),
                  defaults);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where fd_comcode=?").arg(t), {QStringLiteral("123456")}),
                  defaults);
    }
    EXPECT_EQ(logRows(QStringLiteral("新建公司<新公司>")), 1);
}

TEST_P(CompanyRecordTest, NameIsUniqueWithinAnOrganisationOnly)
{
    const auto companies = [] { return count(QStringLiteral("select count(*) from corp")); };
    // Code 900001 is free, so the name alone can cause the refusal. The second call uses the same
    // code in organisation 2 and gets Added, not CodeInUse, which also shows that the refused
    // attempt left nothing under the code.
    const qint64 before = companies();

    // 华东甲 exists in organisation 1.
    EXPECT_EQ(AddCompany(newCompany(QStringLiteral("华东甲"), QStringLiteral("900001"))), TAddCompanyResult::NameExists);
    EXPECT_EQ(companies(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shitu where fd_comcode='900001'")), 0);
    EXPECT_EQ(logRows(QStringLiteral("新建公司<华东甲>")), 0);

    // The same name in another organisation is taken.
    EXPECT_EQ(AddCompany(newCompany(QStringLiteral("华东甲"), QStringLiteral("900001"), 2)), TAddCompanyResult::Added);
    EXPECT_EQ(companies(), before + 1);
}

// A code that exists is taken only when the user agreed to share it; the second company then
// shares the code's chart and table choices instead of adding a second set of them.
TEST_P(CompanyRecordTest, ASharedCodeIsAskedForAndAddsNoSecondSetOfChoices)
{
    ASSERT_EQ(AddCompany(newCompany(QStringLiteral("甲公司"), QStringLiteral("300001"))), TAddCompanyResult::Added);
    const auto rowsOfCode = [](const char *table) {
        return count(QStringLiteral("select count(*) from %1 where fd_comcode='300001'").arg(QLatin1String(table)));
    };
    const qint64 charts = rowsOfCode("db_shitu");
    const qint64 tables = rowsOfCode("db_zhibiao");
    ASSERT_GT(charts, 0);
    ASSERT_GT(tables, 0);
    const qint64 before = count(QStringLiteral("select count(*) from corp"));

    // The blanks must not make this a new code: AddCompany, CompanyNamesWithCode and
    // SharedCodeQuestion are all given the text as typed and treat it as 300001.
    TNewCompany second = newCompany(QStringLiteral("乙公司"), QStringLiteral(" 300001 "));
    EXPECT_EQ(AddCompany(second), TAddCompanyResult::CodeInUse);
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp")), before);
    EXPECT_EQ(logRows(QStringLiteral("新建公司<乙公司>")), 0);
    EXPECT_EQ(CompanyNamesWithCode(second.Code), QStringList{QStringLiteral("甲公司")});
    const QString question = SharedCodeQuestion(second.Code, CompanyNamesWithCode(second.Code));
    EXPECT_TRUE(question.startsWith(QStringLiteral("公司代码300001已由甲公司使用。"))) << question.toStdString();

    second.ShareCode = true;
    second.SharedWith = CompanyNamesWithCode(second.Code);
    ASSERT_EQ(AddCompany(second), TAddCompanyResult::Added);
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpCode='300001'")), 2);
    EXPECT_EQ(rowsOfCode("db_shitu"), charts);
    EXPECT_EQ(rowsOfCode("db_zhibiao"), tables);
    EXPECT_EQ(CompanyNamesWithCode(QStringLiteral("300001")),
              (QStringList{QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
    // Thresholds are kept by company id, not by code. The second company therefore gets a full set
    // of its own, while the choices kept by code stay at the counts taken earlier.
    const int secondId = int(count(QStringLiteral("select id from corp where CorpName=?"), {QStringLiteral("乙公司")}));
    expectThresholdsOf(secondId, vocationId(QStringLiteral("采矿业")));
}

// Statements stored under a code that no company has any more are a code in use too, whatever
// table keeps them (a budget, a detail table, an item tree, remembered import pairs): the new
// company would show them, so the user is asked first. Chart choices alone are no data of it.
TEST_P(CompanyRecordTest, StatementsOfACodeWithoutACompanyAreAskedForFirst)
{
    // Each code has its row in a different table, so a table left out of the search shows up under
    // its own code. 300017 has a chart choice and nothing else, and must be added without a
    // question like the unused 300019.
    insertStatementRow({"db_lir", "300011", "2012", "101001", "营业收入", {{"fd_year", 5}}});
    Tdm::ExecSQL(QStringLiteral("insert into Db_Cost (CorpID, itemcode, itemname, gcost, bcost) "
                                "values ('300012', '01', '材料', 1, 1)"));
    insertStatementRow({"db_zichy", "300013", "2012", "111001", "货币资金", {{"fd_year", 5}}});
    insertStatementRow({"db_shouru", "300014", "2012", "101", "产品甲", {{"fd_year", 5}}});
    Tdm::ExecSQL(QStringLiteral("insert into db_lirf_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, fd_comcode) "
                                "values (1, 0, '101', '产品甲', '300015')"));
    Tdm::ExecSQL(QStringLiteral("insert into Match (Id, InternalItem, ExternalItem, TableName) "
                                "values ('300016', '营业收入', '一、营业收入', 'db_lir')"));
    Tdm::ExecSQL(QStringLiteral("insert into db_shitu (fd_comcode, fd_code, fd_zhibiao) values ('300017', 't001', 'A')"));
    for (const char *code : {"300011", "300012", "300013", "300014", "300015", "300016"}) {
        SCOPED_TRACE(code);
        // The code is part of the name because these companies all go into organisation 1, where a
        // repeated name would give NameExists instead.
        TNewCompany company = newCompany(QStringLiteral("新公司") + QLatin1String(code), QString::fromLatin1(code));
        EXPECT_EQ(AddCompany(company), TAddCompanyResult::CodeInUse);
        EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpCode=?"), {company.Code}), 0);
        EXPECT_EQ(SharedCodeQuestion(company.Code, CompanyNamesWithCode(company.Code)),
                  QStringLiteral("公司代码%1下已有报表数据，但已没有公司使用这个代码。\n新公司将使用这些报表数据。\n\n"
                                 "仍要用这个代码新建公司吗？")
                      .arg(company.Code));
        company.ShareCode = true;
        // No company holds the code, so the agreed list is empty. With ShareCode set that is a
        // full agreement, as long as the list is still empty when AddCompany looks.
        company.SharedWith = CompanyNamesWithCode(company.Code);
        EXPECT_EQ(AddCompany(company), TAddCompanyResult::Added);
    }
    EXPECT_EQ(AddCompany(newCompany(QStringLiteral("无数据公司"), QStringLiteral("300019"))), TAddCompanyResult::Added);
    EXPECT_EQ(AddCompany(newCompany(QStringLiteral("有图表选择的公司"), QStringLiteral("300017"))), TAddCompanyResult::Added);
}

// The user agreed to share a code with the companies the question named; another desktop deletes
// or adds a company of that code before the answer. The new company is refused and says why, and
// the deleted company's rows (its budget) pass to nobody.
TEST_P(CompanyRecordTest, ASharedCodeWhoseCompaniesChangedSinceTheQuestionIsRefused)
{
    // The connection is a temporary that lives until work returns, so the other desktop has
    // finished and closed it before AddCompany is called again.
    const auto otherDesktop = [this](const std::function<void(appserver::Database &)> &work) { work(*m_db->openAnother()); };
    struct Case {
        const char *what;
        QString code;
        QString owner;   // the company of the code when the question is asked; none: rows only
        std::function<void(appserver::Database &)> meanwhile;
        QString said;
    };
    // The first case goes from one holder to none, the second from none to one. Either way the
    // list agreed to no longer fits, and the text names who left or who came.
    const QList<Case> cases{
        {"the company deleted", QStringLiteral("200001"), QStringLiteral("甲公司"),
         [](appserver::Database &db) {
             const QString id = QString::number(
                 db.query(QStringLiteral("select id from corp where CorpCode='200001'")).asInteger(0, 0));
             DeleteCompany({QStringLiteral("甲公司"), QStringLiteral("200001"), id}, db);
         },
         QStringLiteral("在您确认期间，使用公司代码200001的公司有了变化：甲公司已被他人删除，现在已没有公司使用这个代码。\n"
                        "没有新建公司，请重新确定。")},
        {"a company added", QStringLiteral("200002"), QString(),
         [](appserver::Database &db) {
             db.execute(QStringLiteral("insert into corp (OrgID, CorpName, CorpCode, VocationID, Virtual, userid) "
                                       "values (1, '丙公司', '200002', 1, 1, 8)"));
         },
         QStringLiteral("在您确认期间，使用公司代码200002的公司有了变化：他人新建了丙公司，现在使用这个代码的是丙公司。\n"
                        "没有新建公司，请重新确定。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.owner.isEmpty()) {
            // The owner must be added before the rows below: statements already stored under the
            // code would make this call answer CodeInUse.
            ASSERT_EQ(AddCompany(newCompany(c.owner, c.code)), TAddCompanyResult::Added);
        }
        // In the second case these rows alone make the code one in use, which the question needs.
        // DeleteCompany does not touch db_liry, so both years are still counted after the first
        // case's delete.
        for (const char *year : {"2011", "2012"})
            insertStatementRow({"db_liry", c.code, QLatin1String(year), "401003", "营业收入", {{"fd_year", 5}}});
        TNewCompany company = newCompany(QStringLiteral("乙公司") + c.code, c.code);
        ASSERT_EQ(AddCompany(company), TAddCompanyResult::CodeInUse);
        company.ShareCode = true;
        company.SharedWith = CompanyNamesWithCode(c.code);

        otherDesktop(c.meanwhile);
        EXPECT_EQ(AddCompany(company), TAddCompanyResult::CodeChanged);
        EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpName=?"), {company.Name}), 0);
        EXPECT_EQ(logRows(QStringLiteral("新建公司<") + company.Name + u'>'), 0);
        EXPECT_EQ(SharedCodeChangedText(c.code, company.SharedWith, CompanyNamesWithCode(c.code)), c.said);
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_liry where fd_comcode=?"), {c.code}), 2);

        // Asked again about the code as it is now, the user decides knowingly.
        company.SharedWith = CompanyNamesWithCode(c.code);
        EXPECT_EQ(AddCompany(company), TAddCompanyResult::Added);
    }
}

// The other desktop's delete is under way, not yet committed, when the answer comes: the new
// company waits for it and sees the code as the delete left it (on the server; the embedded
// engine lets one writer in at a time).
TEST_P(CompanyRecordTest, TheAnswerWaitsForADeleteUnderWayAndSeesItsOutcome)
{
    const QString code = QStringLiteral("200003");
    qint64 owner = 0;
    ASSERT_EQ(AddCompany(newCompany(QStringLiteral("甲公司"), code), &owner), TAddCompanyResult::Added);
    insertStatementRow({"db_liry", code, "2012", "401003", "营业收入", {{"fd_year", 5}}});
    TNewCompany company = newCompany(QStringLiteral("乙公司"), code);
    // The agreement names 甲公司 while it still exists; the delete on the other thread makes it out
    // of date.
    company.ShareCode = true;
    company.SharedWith = CompanyNamesWithCode(code);
    ASSERT_EQ(company.SharedWith, QStringList{QStringLiteral("甲公司")});

    std::latch underWay(1);
    QString otherFailure;
    // True from the start on the embedded engine, where no lock wait is looked for; on PostgreSQL
    // LockWaitsReach has to set it.
    bool waited = GetParam() != Engine::PostgreSQL;
    std::thread other([&] {
        try {
            const std::unique_ptr<appserver::Database> db = m_db->openAnother();
            appserver::Transaction open(*db);
            DeleteCompany({QStringLiteral("甲公司"), code, QString::number(owner)}, *db);
            // Comes after the delete and before the wait. Opened later, AddCompany would not start
            // and there would be no lock wait to see; opened earlier, it might run before the
            // delete.
            underWay.count_down();
            if (GetParam() == Engine::PostgreSQL)
                waited = LockWaitsReach(*db, 1);
            open.commit();
        } catch (const std::exception &e) {
            otherFailure = QString::fromUtf8(e.what());
            underWay.count_down();
        }
    });
    underWay.wait();
    // Starts as the wrong answer, so an exception in AddCompany cannot pass for CodeChanged. The
    // macro also keeps an exception from skipping join(), which would terminate the program.
    TAddCompanyResult result = TAddCompanyResult::Added;
    EXPECT_NO_THROW(result = AddCompany(company));
    other.join();
    ASSERT_TRUE(otherFailure.isEmpty()) << otherFailure.toStdString();
    EXPECT_TRUE(waited) << "the delete and the new company did not meet";
    EXPECT_EQ(result, TAddCompanyResult::CodeChanged);
    // Neither the deleted nor the refused company holds the code, while the budget row outlives
    // them both.
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpCode=?"), {code}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_liry where fd_comcode=?"), {code}), 1);
}

TEST_P(CompanyRecordTest, AddingTakesTheFirstIndustryForAnUnknownName)
{
    // The first industry is the one with the lowest id. The quote in the name would break an SQL
    // text with the values pasted in, and the lookup below must find it unchanged.
    const int first = int(count(QStringLiteral("select min(id) from Vocation")));
    ASSERT_EQ(AddCompany(newCompany(QStringLiteral("甲'乙"), QStringLiteral("777"), 1, QStringLiteral("没有的行业"))),
              TAddCompanyResult::Added);
    EXPECT_EQ(count(QStringLiteral("select VocationID from corp where CorpName=?"), {QStringLiteral("甲'乙")}), first);
}

TEST_P(CompanyRecordTest, AFailingStepLeavesNoHalfMadeCompany)
{
    // Removes the source of the default table choices, so AddCompany fails while adding a company
    // that is otherwise valid. Whatever it had written by then must be undone, the log entry
    // included.
    Tdm::ExecSQL(QStringLiteral("drop table db_zhibiao_list"));
    EXPECT_ANY_THROW(AddCompany(newCompany(QStringLiteral("新公司"), QStringLiteral("123456"))));
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpName=?"), {QStringLiteral("新公司")}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shitu where fd_comcode='123456'")), 0);
    EXPECT_EQ(logRows(QStringLiteral("新建公司<新公司>")), 0);
}

TEST_P(CompanyRecordTest, ChangingRenamesAndMovesTheRecordOnly)
{
    const int id = m_companies.ids.value(QStringLiteral("华东甲"));   // code 000004, industry 3
    const int mining = vocationId(QStringLiteral("采矿业"));
    const auto corp = [id] {
        return Tdm::OpenSQL(QStringLiteral("select CorpName, VocationID from corp where id=?"), {id});
    };
    const auto thresholds = [id] {
        return count(QStringLiteral("select count(*) from corpParameters where corpid=?"), {QString::number(id)});
    };

    // The cases form a chain: each starts from the name and industry the one before it left, kept
    // in oldName and oldVocation. refilled tells whether the industry changed, since a new name
    // alone leaves the thresholds. Blanks are trimmed from both texts. An unknown industry is
    // stored as 0 here, whereas AddCompany takes the first one.
    const struct {
        const char *name, *vocation;
        const char *expectName;
        int expectVocation;   // -1: the mining industry
        bool refilled;
    } cases[] = {
        // Nothing differs: only the log.
        {"华东甲", "制造业", "华东甲", 3, false},
        {" 华东丙 ", "制造业", "华东丙", 3, false},
        {"华东丙", " 采矿业 ", "华东丙", -1, true},
        {"华东丁", "没有的行业", "华东丁", 0, true},
    };
    // Another record of the same code keeps its name and industry.
    const int sharing = m_companies.add(QStringLiteral("000004"), QStringLiteral("华东甲二"), 1, 7);
    // These two play the values the dialog showed; the log entry is expected under the old name,
    // even after a rename.
    QString oldName = QStringLiteral("华东甲");
    QString oldVocation = QStringLiteral("制造业");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expectName);
        // One row with the code x marks thresholds left alone: the count stays 1. After a refill
        // it must be gone, or the company would have one row more than its industry. With industry
        // 0 it is removed and nothing takes its place, so the count is 0.
        Tdm::ExecSQL(QStringLiteral("delete from corpParameters"));
        Tdm::ExecSQL(QStringLiteral("insert into corpParameters (corpid, ParamCode, ValueOne) values (?, 'x', 1)"),
                     {QString::number(id)});
        ChangeCompany(
            TCompanyChange{id, QString::fromUtf8(c.name), QString::fromUtf8(c.vocation), oldName, oldVocation});
        const dataset::DataSet row = corp();
        EXPECT_EQ(row.asString(0, 0), QString::fromUtf8(c.expectName));
        EXPECT_EQ(row.asInteger(0, 1), c.expectVocation < 0 ? mining : c.expectVocation);
        if (!c.refilled)
            EXPECT_EQ(thresholds(), 1);
        else if (c.expectVocation < 0)
            expectThresholdsOf(id, mining);
        else
            EXPECT_EQ(thresholds(), 0);   // an industry without defaults
        EXPECT_EQ(logRows(QStringLiteral("修改公司<") + oldName + u'>'), 1);
        // Emptied in each round, as the first two cases both log the old name 华东甲 and would
        // otherwise count 2 in the second.
        Tdm::ExecSQL(QStringLiteral("delete from t_log"));
        oldName = row.asString(0, 0);
        oldVocation = QString::fromUtf8(c.vocation).trimmed();
    }
    // This record has the same code, 000004, so an update by code instead of by id would have
    // changed it too.
    const dataset::DataSet other =
        Tdm::OpenSQL(QStringLiteral("select CorpName, VocationID from corp where id=?"), {sharing});
    EXPECT_EQ(other.asString(0, 0), QStringLiteral("华东甲二"));
    EXPECT_EQ(other.asInteger(0, 1), 3);
}

TEST_P(CompanyRecordTest, ChangingACaseOnlyNameWritesNothingButTheLog)
{
    // Acme and ACME count as the same name, so the stored spelling stays. The entry is still
    // written, under the old name.
    const int id = m_companies.add(QStringLiteral("100100"), QStringLiteral("Acme"), 1, 7);
    ChangeCompany(TCompanyChange{id, QStringLiteral("ACME"), QStringLiteral("制造业"), QStringLiteral("Acme"),
                                 QStringLiteral("制造业")});
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select CorpName from corp where id=?"), {id}).asString(0, 0),
              QStringLiteral("Acme"));
    EXPECT_EQ(logRows(QStringLiteral("修改公司<Acme>")), 1);
}

// Someone else renamed, moved or deleted the company after the dialog showed it: a change of what
// they changed is refused with what is stored now, and nothing is written; a change of the other
// field goes through.
TEST_P(CompanyRecordTest, AChangeOverSomeoneElsesChangeIsToldAndWritesNothing)
{
    const int id = m_companies.ids.value(QStringLiteral("华东甲"));   // industry 3
    const int mining = vocationId(QStringLiteral("采矿业"));
    const QString shownVocation = Tdm::OpenSQL(QStringLiteral("select VocationName from Vocation where id=3")).asString(0, 0);
    const auto stored = [id] {
        const dataset::DataSet row = Tdm::OpenSQL(QStringLiteral("select CorpName, VocationID from corp where id=?"), {id});
        return std::make_pair(row.asString(0, 0), row.asInteger(0, 1));
    };
    // Each change claims that 华东甲 and industry 3 were shown, whatever the database holds by then.
    // That claim is what gets compared with the stored row.
    const auto change = [&](const char *name, const QString &vocation) {
        return TCompanyChange{id, QString::fromUtf8(name), vocation, QStringLiteral("华东甲"), shownVocation, 3};
    };
    // Turns the exception into a value so that its fields can be checked. An empty result means
    // the change went through; an exception of another type is not caught and fails the test.
    const auto refused = [](const TCompanyChange &c) -> std::optional<TCompanyChangedError> {
        try {
            ChangeCompany(c);
        } catch (const TCompanyChangedError &e) {
            return e;
        }
        return std::nullopt;
    };

    // Renamed on the other desktop after this dialog showed 华东甲.
    Tdm::ExecSQL(QStringLiteral("update corp set CorpName=? where id=?"), {QStringLiteral("华东乙"), id});
    std::optional<TCompanyChangedError> e = refused(change("华东丙", shownVocation));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), QStringLiteral("公司名称已被他人修改为“华东乙”，已重新读取。本次没有保存任何修改，请核对后再保存。"));
    EXPECT_FALSE(e->Deleted);
    EXPECT_EQ(e->StoredName, QStringLiteral("华东乙"));
    EXPECT_EQ(e->StoredVocationId, 3);
    EXPECT_EQ(stored(), std::make_pair(QStringLiteral("华东乙"), qint64(3)));
    EXPECT_EQ(logRows(QStringLiteral("修改公司<华东甲>")), 0);

    // Moving it to another industry leaves the other's name and refills the record's thresholds.
    EXPECT_FALSE(refused(change("华东甲", QStringLiteral("采矿业"))));
    // The name sent equals the name shown, so it counts as unchanged and is not written over 华东乙.
    // Industry 3 is still stored as shown, so the move itself is allowed.
    EXPECT_EQ(stored(), std::make_pair(QStringLiteral("华东乙"), qint64(mining)));
    expectThresholdsOf(id, mining);

    // Moved on the other desktop: this one's move is refused, naming the industry it has now.
    e = refused(change("华东甲", QStringLiteral("建筑业")));
    // The step above moved the record to 采矿业, while this change still claims that industry 3 was
    // shown, and that difference refuses it. The renamed company plays no part, as the name sent
    // is again the one shown.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), QStringLiteral("所属行业已被他人修改为“采矿业”，已重新读取。本次没有保存任何修改，请核对后再保存。"));
    EXPECT_EQ(e->StoredVocationId, mining);
    EXPECT_EQ(stored().second, mining);

    // With the record gone there is nothing left to compare, so the error carries Deleted and a
    // text of its own. The last count shows that the change did not bring the company back under
    // its new name.
    Tdm::ExecSQL(QStringLiteral("delete from corp where id=?"), {id});
    e = refused(change("华东丙", shownVocation));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->Deleted);
    EXPECT_EQ(e->message(), QStringLiteral("该公司已被他人删除，本次没有保存任何修改。"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpName=?"), {QStringLiteral("华东丙")}), 0);
}

// Each TEST_P above runs once per engine from testEngines(), so the expectations have to hold for
// all of them; where engines differ, the test asks GetParam().
INSTANTIATE_TEST_SUITE_P(Engines, CompanyRecordTest, ::testing::ValuesIn(testEngines()), EngineParamName());
