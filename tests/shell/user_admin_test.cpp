/*
 * Exercises the user administration functions on a test database, once per engine, and checks both
 * the refusal returned and the rows left behind. Every test starts from the same organisation
 * tree: 0 at the top, 1 and 4 below it, 2 and 3 below 1, 5 below 4, with one user, admin, already
 * present in 0. The acting user is passed as an argument, so rights are varied by handing in
 * different FuserInf values rather than by logging in. A result of std::nullopt means the change
 * was made; a TRefusal carries the message text and its caption. Targets for deletion and password
 * reset are read from the cached user list, so rows must be written before that list is built.
 */
#include "company_fixture.h"
#include "test_database.h"

#include "appserver/interfaces.h"
#include "appserver/password_store.h"
#include "shell/data_module.h"
#include "shell/user_admin.h"

#include <QFile>

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

using appserver::Engine;
using namespace useradmin;

namespace useradmin {
// Stands in the namespace of TRefusal because googletest finds PrintTo by argument-dependent
// lookup; in the anonymous namespace below it would not be found and a failure would print raw
// bytes. The output reads "text" / "caption".
void PrintTo(const TRefusal &r, std::ostream *os)
{
    *os << '"' << r.Text.toStdString() << "\" / \"" << r.Caption.toStdString() << '"';
}
} // namespace useradmin

namespace {

// Builds the acting user from the three fields these tests vary: Jibie "1" marks a super user,
// OrgId is the organisation he belongs to, and ManageStatus 1 makes him a manager of it.
FuserInf actor(const char *jibie, int orgId, int manage)
{
    FuserInf u;
    u.Jibie = QString::fromLatin1(jibie);
    u.OrgId = orgId;
    u.ManageStatus = manage;
    return u;
}

const FuserInf kSuper = actor("1", 0, 1);
const FuserInf kBranchManager = actor("0", 1, 1);   // 华东分行 and below
// Shares organisation 0 with kSuper, so a refusal for this user comes from his missing manager and
// super user status and not from his place in the tree.
const FuserInf kPlainUser = actor("0", 0, 0);

// "总部{华东分行{上海支行{},杭州支行{}},华北分行{北京支行{}}}"
QString describe(const QList<TCompanyTreeNode> &nodes)
{
    // Turns a tree into one comparable string by recursion. An empty child list joins to an empty
    // string, so a leaf such as 上海支行 comes out as "上海支行{}"; order and nesting both take part in
    // the comparison.
    QStringList parts;
    for (const TCompanyTreeNode &n : nodes)
        parts << n.Org.OrgName + u'{' + describe(n.Children) + u'}';
    return parts.join(u',');
}

// Both texts are Chinese literals, hence fromUtf8; fromLatin1 would break each character into
// several.
TRefusal refusal(const char *text, const char *caption)
{
    return {QString::fromUtf8(text), QString::fromUtf8(caption)};
}

// Counts by fetching the rows, so the queries can be plain selects; params fill the question marks
// in order.
int count(const QString &sql, const QVariantList &params = {})
{
    return Tdm::OpenSQL(sql, params).rowCount();
}

} // namespace

class UserAdminTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The order matters: the database must run before the companies and organisations are
        // inserted, and the organisation cache must be built after them to contain them.
        // GetParam() is the engine of this test instance.
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        m_companies.insert();
        CacheOrganisations();
    }
    // Dropping the database after each test keeps the users and organisations of one test out of
    // the counts of the next.
    void TearDown() override { m_db.reset(); }

    static int addUser(const QString &code, const QString &name, int orgId, const QString &jibie = QStringLiteral("0"),
                       const QString &password = QStringLiteral("pw"))
    {
        // "user" is quoted because it is a reserved word in SQL. The row starts with an empty
        // password, since the hash is set by a second call that needs the id the database has
        // given.
        Tdm::ExecSQL(QStringLiteral("insert into \"user\" (bianma, name, password, jibie, orgid, managestatus, rolestatus) "
                                    "values (?, ?, '', ?, ?, 0, 0)"),
                     {code, name, jibie, orgId});
        const int id = userId(code);
        // SetPassword receives the digest of the text, not the text itself. VerifyPassword in
        // passwordIs must be given the same digest form, or a correct password would not match.
        appserver::CoUserManage::Create()->SetPassword(id, appserver::passwordDigestText(password));
        return id;
    }
    static int userId(const QString &code)
    {
        return int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = ?"), {code}).asInteger(0, 0));
    }
    static QString stored(const QString &code, const char *column)
    {
        // The column name is pasted into the statement because a placeholder can stand for a value
        // but not for a column; the code stays a bound parameter, which lets it contain a quote.
        return Tdm::OpenSQL(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from \"user\" where bianma = ?"),
                            {code})
            .asString(0, 0);
    }
    static bool passwordIs(const QString &code, const QString &password)
    {
        return appserver::CoUserManage::Create()->VerifyPassword(userId(code), appserver::passwordDigestText(password));
    }
    static TUserListRow row(const QString &code)
    {
        // Rebuilds the user list on each call, so the row reflects what the test has written so
        // far. As a side effect the cache file is rewritten too.
        const dataset::DataSet users = CacheUsers();
        const int r = users.find({QStringLiteral("用户编码")}, {code});
        // An EXPECT is used because the ASSERT macros return without a value and so do not compile
        // in a function that returns a row.
        EXPECT_GE(r, 0) << code.toStdString();
        return UserListRow(users, r);
    }
    static TUserInput newUser(const QString &code, const QString &name, int orgId)
    {
        // Gives an input that passes the checks as it stands, so that a test changes just the
        // field it is about. Mode keeps its default, which SaveUser treats as adding; tests that
        // change a user set it to 1.
        TUserInput in;
        in.Bianma = code;
        in.Name = name;
        // The blanks at both ends are deliberate: they show whether the password is trimmed the
        // way name and code are.
        in.Password = QStringLiteral(" 新 pw ");
        in.OrgIdText = QString::number(orgId);
        in.Rights = {QStringLiteral("公司管理"), QStringLiteral("数据管理-数据查看")};
        // First and last of the twelve flags, so that an index shifted by one on saving or loading
        // would show.
        in.Content[0] = in.Content[11] = true;
        return in;
    }

    std::unique_ptr<TestDatabase> m_db;
    CompanyFixture m_companies;
};

TEST_P(UserAdminTest, UserListCacheAndTheManagersTree)
{
    addUser(QStringLiteral("u1"), QStringLiteral("张三"), 2);
    // addUser writes 0 into both status columns, so they are raised here, before the list is
    // built.
    Tdm::ExecSQL(QStringLiteral("update \"user\" set managestatus = 1, rolestatus = 1 where bianma = 'u1'"));
    const dataset::DataSet users = CacheUsers();
    // What CacheUsers returns must equal what it has written to the file, because a reader of the
    // file has to see the same list.
    EXPECT_EQ(users, dataset::DataSet::loadFromFile(UserCachePath()));
    QStringList fields;
    for (const dataset::FieldDef &f : users.fields())
        fields << f.name;
    EXPECT_EQ(fields, (QStringList{"id", "用户编码", "用户名", "组织机构编号", "组织机构名称", "是否管理员", "查看状态"}));

    const dataset::DataSet shanghai = UsersOfOrg(users, 2);
    ASSERT_EQ(shanghai.rowCount(), 1);
    const TUserListRow u = UserListRow(shanghai, 0);
    EXPECT_EQ(u.Name, QStringLiteral("张三"));
    EXPECT_EQ(shanghai.asString(0, QStringLiteral("组织机构名称")), QStringLiteral("上海支行"));
    // The list shows 是否管理员 as a text such as 机构管理员, while the row struct holds a number, so this
    // checks the way back from text to 1.
    EXPECT_EQ(u.ManageStatus, 1);
    EXPECT_EQ(u.RoleStatus, 1);
    // Users of sub-organisations are not those of the organisation.
    EXPECT_EQ(UsersOfOrg(users, 1).rowCount(), 0);
    // This one row is admin: u1 sits in organisation 2 and must not appear under the top
    // organisation.
    ASSERT_EQ(UsersOfOrg(users, 0).rowCount(), 1);
    EXPECT_EQ(UsersOfOrg(users, 0).asString(0, QStringLiteral("是否管理员")), QStringLiteral("机构管理员"));

    const dataset::DataSet orgs = CacheOrganisations();
    // The tree begins at the actor's own organisation: 0 gives everything, 1 gives just its
    // branch.
    EXPECT_EQ(describe(OrgManagerTree(kSuper, orgs)), QStringLiteral("总部{华东分行{上海支行{},杭州支行{}},华北分行{北京支行{}}}"));
    EXPECT_EQ(describe(OrgManagerTree(kBranchManager, orgs)), QStringLiteral("华东分行{上海支行{},杭州支行{}}"));
    // Without the root's own row its children stand at the top.
    Tdm::ExecSQL(QStringLiteral("delete from t_org where orgid = 1"));
    // 2 and 3 still name 1 as their parent. CacheOrganisations is called again because the dataset
    // read above still holds the deleted row.
    EXPECT_EQ(describe(OrgManagerTree(kBranchManager, CacheOrganisations())), QStringLiteral("上海支行{},杭州支行{}"));
}

TEST_P(UserAdminTest, NothingChangesForAUserWhoIsNoManager)
{
    // The target lies in organisation 0, the same as the actor's, so being in reach does not help
    // somebody who is no manager.
    const int u = addUser(QStringLiteral("u1"), QStringLiteral("张三"), 0);
    const TUserListRow target = row(QStringLiteral("u1"));
    const int orgsBefore = count(QStringLiteral("select * from t_org"));
    const QString hashBefore = stored(QStringLiteral("u1"), "password");

    EXPECT_EQ(SaveOrganisation(kPlainUser, {0, "0", "9", "新机构"}), refusal("您没有添加权限。", "组织机构添加"));
    EXPECT_EQ(SaveOrganisation(kPlainUser, {1, "1", "2", "改名"}), refusal("您没有修改权限。", "组织机构修改"));
    EXPECT_EQ(DeleteOrganisation(kPlainUser, 3), refusal("您没有删除权限。", "组织机构删除"));
    // A refused new user is reported under the caption 组织机构添加, unlike the input checks of
    // SaveUser, which use 添加用户. The caption is part of the comparison.
    EXPECT_EQ(SaveUser(kPlainUser, newUser("u2", "李四", 0)), refusal("您没有添加权限。", "组织机构添加"));
    TUserInput edit = newUser("u1", "张三", 0);
    edit.Mode = 1;
    EXPECT_EQ(SaveUser(kPlainUser, edit), refusal("您没有修改权限。", "用户修改"));
    EXPECT_EQ(DeleteUser(kPlainUser, target, std::nullopt), refusal("您没有删除用户权限。", "用户删除"));
    EXPECT_EQ(ResetPassword(kPlainUser, target), refusal("您没有初始化密码权限。", "用户初始化密码"));

    // The refusals alone would not show that nothing was written, so rows, hash and id are
    // compared as well. The two users are admin and u1.
    EXPECT_EQ(count(QStringLiteral("select * from t_org")), orgsBefore);
    EXPECT_EQ(count(QStringLiteral("select * from \"user\"")), 2);
    EXPECT_EQ(count(QStringLiteral("select * from userright where userid = 'u1'")), 0);
    EXPECT_EQ(stored(QStringLiteral("u1"), "password"), hashBefore);
    EXPECT_EQ(userId(QStringLiteral("u1")), u);
}

// A manager below the top reaches his organisation and what lies below it, and not his own root.
TEST_P(UserAdminTest, ABranchManagerActsInsideHisSubtreeOnly)
{
    // One user on each side of the border: 5 lies below 4 and is out of reach for the manager of
    // 1, while 2 lies below 1.
    addUser(QStringLiteral("bj"), QStringLiteral("北京用户"), 5);
    addUser(QStringLiteral("sh"), QStringLiteral("上海用户"), 2);
    const TRefusal noAdd = refusal("您没有添加权限。", "组织机构添加");
    const TRefusal noEdit = refusal("您没有修改权限。", "组织机构修改");

    // Organisation inputs read as mode (0 adds, 1 changes), parent id, own id, name. Here the new
    // one would hang below 4, outside his branch.
    EXPECT_EQ(SaveOrganisation(kBranchManager, {0, "4", "9", "华北新"}), noAdd);
    EXPECT_EQ(SaveOrganisation(kBranchManager, {1, "0", "1", "华东改名"}), noEdit);   // his root
    EXPECT_EQ(SaveOrganisation(kBranchManager, {1, "0", "4", "华北改名"}), noEdit);
    // Organisation 2 is his, but the input names 0 as its parent while the stored parent is 1, so
    // the change is refused instead of moving it.
    EXPECT_EQ(SaveOrganisation(kBranchManager, {1, "0", "2", "上海挪走"}), noEdit);   // not its parent
    EXPECT_EQ(DeleteOrganisation(kBranchManager, 5), refusal("您没有删除权限。", "组织机构删除"));
    EXPECT_EQ(SaveUser(kBranchManager, newUser("n1", "新人", 4)), noAdd);
    // The destination 2 is inside his branch while the user still belongs to 5. The refusal
    // therefore has to come from the stored organisation, not from the one in the input.
    TUserInput moveIn = newUser("bj", "北京用户", 2);
    moveIn.Mode = 1;
    EXPECT_EQ(SaveUser(kBranchManager, moveIn), refusal("您没有修改权限。", "用户修改"));
    EXPECT_EQ(ResetPassword(kBranchManager, row(QStringLiteral("bj"))), refusal("您没有初始化密码权限。", "用户初始化密码"));
    EXPECT_EQ(DeleteUser(kBranchManager, row(QStringLiteral("bj")), std::nullopt),
              refusal("您没有删除用户权限。", "用户删除"));
    EXPECT_EQ(count(QStringLiteral("select * from t_org where orgid = 9")), 0);
    EXPECT_EQ(count(QStringLiteral("select * from \"user\" where bianma = 'n1'")), 0);
    EXPECT_EQ(stored(QStringLiteral("bj"), "orgid"), QStringLiteral("5"));

    // The counterparts inside the branch: 9 goes below 2, two levels under his root, and 3 is
    // changed with its true parent 1.
    EXPECT_EQ(SaveOrganisation(kBranchManager, {0, "2", "9", "浦东支行"}), std::nullopt);
    EXPECT_EQ(SaveOrganisation(kBranchManager, {1, "1", "3", "杭州新名"}), std::nullopt);
    EXPECT_EQ(ResetPassword(kBranchManager, row(QStringLiteral("sh"))), std::nullopt);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select porgid from t_org where orgid = 9")).asInteger(0, 0), 2);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select orgname from t_org where orgid = 3")).asString(0, 0),
              QStringLiteral("杭州新名"));
}

TEST_P(UserAdminTest, OrganisationInputIsCheckedBeforeItIsWritten)
{
    struct Case {
        TOrgInput input;
        const char *message;   // nullptr: saved
    };
    // The cases share one database and run in order. The refused ones must leave id 9 unused, or
    // the sixth could not be saved with it. " 4 " collides with 4 and " 9 " is stored as 9, so ids
    // are trimmed before they are compared or written.
    const Case cases[] = {
        {{0, "0", "  ", "新机构"}, "机构编号不能为空。"},
        {{0, "0", "9", "  "}, "机构名称不能为空。"},
        {{0, "0", "9.5", "新机构"}, "机构编号必须是整数。"},
        {{0, "0", "9", "华北分行"}, "已经存在该机构。"},
        {{0, "0", " 4 ", "新机构"}, "已经存在该机构编号。"},
        {{0, "4", " 9 ", " O'Brien 支行 "}, nullptr},
        // Changing refuses neither an existing name nor an existing id: it is the same organisation.
        {{1, "1", "2", "华北分行"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.OrgName.toStdString());
        const TCheck result = SaveOrganisation(kSuper, c.input);
        // The refused cases all have mode 0, which is why the caption for adding fits each of
        // them.
        if (c.message)
            EXPECT_EQ(result, refusal(c.message, "组织机构添加"));
        else
            EXPECT_EQ(result, std::nullopt);
    }
    const dataset::DataSet added = Tdm::OpenSQL(QStringLiteral("select orgname, porgid from t_org where orgid = 9"));
    ASSERT_EQ(added.rowCount(), 1);
    EXPECT_EQ(added.asString(0, 0), QStringLiteral("O'Brien 支行"));
    EXPECT_EQ(added.asInteger(0, 1), 4);
    // 4 had this name from the start and 2 took it in the last case. The total below is the six
    // original organisations plus the added 9.
    EXPECT_EQ(count(QStringLiteral("select * from t_org where orgname = ?"), {QStringLiteral("华北分行")}), 2);
    EXPECT_EQ(count(QStringLiteral("select * from t_org")), 7);
}

TEST_P(UserAdminTest, AnOrganisationGoesOnlyWithoutSubOrganisationsAndUsers)
{
    addUser(QStringLiteral("hz"), QStringLiteral("杭州用户"), 3);
    const QString caption = QStringLiteral("组织机构删除");
    // 4 still has 5 below it and 3 has a user, so each is held back by a different check. 5 has
    // neither and goes, although companies belong to it.
    EXPECT_EQ(DeleteOrganisation(kSuper, 4), (TRefusal{QStringLiteral("请先删除下属机构。"), caption}));
    EXPECT_EQ(DeleteOrganisation(kSuper, 3), (TRefusal{QStringLiteral("请先删除机构下用户。"), caption}));
    EXPECT_EQ(DeleteOrganisation(kSuper, 5), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("select * from t_org where orgid in (3, 4, 5)")), 2);
    // The companies of a deleted organisation stay.
    EXPECT_EQ(count(QStringLiteral("select * from corp where orgid = 5")), 2);
}

TEST_P(UserAdminTest, AddingAUserStoresHashedPasswordAndBothKindsOfRights)
{
    // The quotes in code and name would end a string literal if the values were pasted into SQL,
    // and the blanks must be gone from the stored row.
    TUserInput in = newUser(QStringLiteral(" u'1 "), QStringLiteral(" 王'五 "), 2);
    in.Manage = true;
    EXPECT_EQ(SaveUser(kSuper, in), std::nullopt);

    const QString code = QStringLiteral("u'1");
    const dataset::DataSet u = Tdm::OpenSQL(
        QStringLiteral("select name, jibie, orgid, managestatus, rolestatus, password from \"user\" where bianma = ?"), {code});
    ASSERT_EQ(u.rowCount(), 1);
    EXPECT_EQ(u.asString(0, 0), QStringLiteral("王'五"));
    EXPECT_EQ(u.asString(0, 1), QStringLiteral("0"));
    EXPECT_EQ(u.asInteger(0, 2), 2);
    EXPECT_EQ(u.asInteger(0, 3), 1);
    EXPECT_EQ(u.asInteger(0, 4), 0);
    // The password is neither kept as typed nor as its digest; the untrimmed text logs in.
    const QString hash = u.asString(0, 5);
    EXPECT_TRUE(appserver::isPasswordHash(hash));
    EXPECT_FALSE(hash.contains(appserver::passwordDigestText(in.Password)));
    EXPECT_TRUE(passwordIs(code, in.Password));
    EXPECT_FALSE(passwordIs(code, in.Password.trimmed()));

    // Rights are looked up by the user's code, not by the numeric id, so the trimmed code has to
    // be used here.
    const TUserRights rights = LoadUserRights(code);
    EXPECT_EQ(rights.Rights, (QStringList{QStringLiteral("公司管理"), QStringLiteral("数据管理-数据查看")}));
    const std::array<bool, 12> content{true, false, false, false, false, false, false, false, false, false, false, true};
    EXPECT_EQ(rights.Content, content);

    // Name and code stay unique when adding.
    EXPECT_EQ(SaveUser(kSuper, newUser("u2", "王'五", 2)), refusal("已经存在该用户名。", "添加用户"));
    EXPECT_EQ(SaveUser(kSuper, newUser("u'1", "赵六", 2)), refusal("已经存在该用户编码。", "添加用户"));
    EXPECT_EQ(count(QStringLiteral("select * from \"user\"")), 2);
}

TEST_P(UserAdminTest, UserInputIsCheckedInOrder)
{
    struct Case {
        const char *name;
        const char *code;
        bool rights;
        const char *message;
    };
    // Each case breaks the tested rule and those after it, so the message proves the order: name,
    // then code, then rights. With name and code both blank, for example, the name is reported.
    const Case cases[] = {
        {" ", " ", false, "用户名不能为空。"},
        {"张三", " ", false, "用户编码不能为空。"},
        {"张三", "u1", false, "请选择权限。"},
    };
    for (const Case &c : cases) {
        TUserInput in = newUser(QString::fromUtf8(c.code), QString::fromUtf8(c.name), 0);
        if (!c.rights)
            in.Rights.clear();
        EXPECT_EQ(SaveUser(kSuper, in), refusal(c.message, "添加用户")) << c.message;
    }
    EXPECT_EQ(count(QStringLiteral("select * from \"user\"")), 1);
}

TEST_P(UserAdminTest, ChangingAUserRewritesItsRightsAndKeepsThePassword)
{
    ASSERT_EQ(SaveUser(kSuper, newUser("u1", "张三", 0)), std::nullopt);
    const QString hash = stored(QStringLiteral("u1"), "password");

    TUserInput edit = newUser("u1", "张三丰", 0);
    edit.Mode = 1;
    // Must have no effect when Mode is 1; the hash comparison below would fail if it were stored.
    edit.Password = QStringLiteral("ignored");
    edit.Rights = {QStringLiteral("顾问报告")};
    // Clears flags 0 and 11 that newUser has set, leaving flag 5 as the one to be found after
    // saving.
    edit.Content = {};
    edit.Content[5] = true;
    edit.Role = true;
    edit.SuperUser = true;
    EXPECT_EQ(SaveUser(kSuper, edit), std::nullopt);
    EXPECT_EQ(stored(QStringLiteral("u1"), "name"), QStringLiteral("张三丰"));
    EXPECT_EQ(stored(QStringLiteral("u1"), "rolestatus"), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("u1"), "jibie"), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("u1"), "password"), hash);
    const TUserRights rights = LoadUserRights(QStringLiteral("u1"));
    EXPECT_EQ(rights.Rights, QStringList{QStringLiteral("顾问报告")});
    EXPECT_EQ(std::count(rights.Content.begin(), rights.Content.end(), true), 1);
    EXPECT_TRUE(rights.Content[5]);
    // One row means that the old content rights were replaced and not joined by a second row.
    EXPECT_EQ(count(QStringLiteral("select * from neirongright where userid = 'u1'")), 1);

    // Unticked, or from somebody who is no super user, the status goes.
    edit.SuperUser = false;
    EXPECT_EQ(SaveUser(kSuper, edit), std::nullopt);
    EXPECT_EQ(stored(QStringLiteral("u1"), "jibie"), QStringLiteral("0"));
    edit.SuperUser = true;
    // The save itself succeeds: from a manager who is no super user the tick is dropped, not
    // answered with a refusal.
    EXPECT_EQ(SaveUser(actor("0", 0, 1), edit), std::nullopt);
    EXPECT_EQ(stored(QStringLiteral("u1"), "jibie"), QStringLiteral("0"));

    TUserInput admin = newUser("admin", "总掌柜", 0);
    admin.Mode = 1;
    EXPECT_EQ(SaveUser(kSuper, admin), refusal("不允许修改管理员！", "用户属性"));
    // admin is given as many rights as RightNames lists, although this test saves none for him.
    EXPECT_EQ(LoadUserRights(QStringLiteral("admin")).Rights.size(), RightNames().size());
}

TEST_P(UserAdminTest, SuperUserStatusIsGivenBySuperUsersInTheTopOrganisationOnly)
{
    struct Case {
        FuserInf who;
        int org;
        const char *jibie;
    };
    // Each row changes one condition. A super user adding in 0 may give the status; the
    // organisation 2 takes it away in the second row, the actor in the third.
    const Case cases[] = {{kSuper, 0, "1"}, {kSuper, 2, "0"}, {actor("0", 0, 1), 0, "0"}};
    int n = 0;
    for (const Case &c : cases) {
        const QString code = QStringLiteral("s%1").arg(++n);
        TUserInput in = newUser(code, code, c.org);
        in.SuperUser = true;
        // The check and the save must agree, so the expected jibie also serves as the expected
        // answer here.
        EXPECT_EQ(SuperUserChoiceAllowed(c.who, 0, c.org), *c.jibie == '1') << n;
        ASSERT_EQ(SaveUser(c.who, in), std::nullopt) << n;
        EXPECT_EQ(stored(code, "jibie"), QString::fromLatin1(c.jibie)) << n;
    }
    // With 1 as second argument organisation 2 is no obstacle, unlike the adding case above; an
    // actor who is no super user is still turned down.
    EXPECT_TRUE(SuperUserChoiceAllowed(kSuper, 1, 2));
    EXPECT_FALSE(SuperUserChoiceAllowed(actor("0", 0, 1), 1, 0));
}

TEST_P(UserAdminTest, DeletingAUserHandsItsCompaniesToAnotherOfTheSameOrganisation)
{
    const int owner = addUser(QStringLiteral("o1"), QStringLiteral("甲"), 2);
    const int mate = addUser(QStringLiteral("o2"), QStringLiteral("乙"), 2);
    const int stranger = addUser(QStringLiteral("o3"), QStringLiteral("丙"), 3);
    // Companies name their user by numeric id, while the two rights tables use the code. Deleting
    // has to deal with both keys.
    Tdm::ExecSQL(QStringLiteral("update corp set userid = ? where corpname in ('上海甲', '上海乙')"), {owner});
    Tdm::ExecSQL(QStringLiteral("insert into userright (userid, rightid) values ('o1', 1)"));
    Tdm::ExecSQL(QStringLiteral("insert into neirongright (userid, item1) values ('o1', 1)"));

    const TUserListRow u = row(QStringLiteral("o1"));
    // Of three new users just mate qualifies: the owner himself is left out and the stranger
    // belongs to 3.
    const dataset::DataSet heirs = HeirCandidates(u);
    ASSERT_EQ(heirs.rowCount(), 1);
    EXPECT_EQ(heirs.asInteger(0, QStringLiteral("id")), mate);
    EXPECT_EQ(heirs.asString(0, QStringLiteral("用户名")), QStringLiteral("乙"));

    const TRefusal keepData = refusal("请先删除该用户下的数据。", "用户删除");
    EXPECT_EQ(DeleteUser(kSuper, u, std::nullopt), keepData);
    // An heir from another organisation is refused just like no heir at all, and the count below
    // shows that no company has moved.
    EXPECT_EQ(DeleteUser(kSuper, u, stranger), keepData);
    EXPECT_EQ(count(QStringLiteral("select * from corp where userid = ?"), {owner}), 2);

    EXPECT_EQ(DeleteUser(kSuper, u, mate), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("select * from corp where userid = ?"), {mate}), 2);
    EXPECT_EQ(count(QStringLiteral("select * from \"user\" where id = ?"), {owner}), 0);
    EXPECT_EQ(count(QStringLiteral("select * from userright where userid = 'o1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select * from neirongright where userid = 'o1'")), 0);
    // Reads the file without calling CacheUsers. row() had last written it with the owner in it,
    // so his absence shows that DeleteUser renewed it.
    const dataset::DataSet cache = dataset::DataSet::loadFromFile(UserCachePath());
    EXPECT_LT(cache.find({QStringLiteral("id")}, {owner}), 0);
    EXPECT_GE(cache.find({QStringLiteral("id")}, {mate}), 0);

    // The last of its organisation cannot leave its companies behind.
    m_companies.add(QStringLiteral("000010"), QStringLiteral("杭州甲"), 3, stranger);
    const TUserListRow last = row(QStringLiteral("o3"));
    EXPECT_EQ(HeirCandidates(last).rowCount(), 0);
    EXPECT_EQ(DeleteUser(kSuper, last, std::nullopt), keepData);
    EXPECT_EQ(userId(QStringLiteral("o3")), stranger);
}

TEST_P(UserAdminTest, TheAdministratorAndSuperUsersAreProtected)
{
    const TUserListRow admin = row(QStringLiteral("admin"));
    const QString adminHash = stored(QStringLiteral("admin"), "password");
    EXPECT_EQ(DeleteUser(kSuper, admin, std::nullopt), refusal("不允许删除管理员！", "用户属性"));
    EXPECT_EQ(ResetPassword(kSuper, admin), refusal("不允许修改管理员！", "用户属性"));
    // CheckUserTarget gives the same answer before any input exists, so the command can be refused
    // without a SaveUser call.
    EXPECT_EQ(CheckUserTarget(TAdminCommand::EditUser, kSuper, admin), refusal("不允许修改管理员！", "用户属性"));
    EXPECT_EQ(stored(QStringLiteral("admin"), "password"), adminHash);
    EXPECT_EQ(count(QStringLiteral("select * from \"user\" where bianma = 'admin'")), 1);

    // An empty password on a super user is for super users to give.
    addUser(QStringLiteral("su"), QStringLiteral("超级"), 0, QStringLiteral("1"));
    const TUserListRow su = row(QStringLiteral("su"));
    // This manager stands at the top and has organisation 0 in reach, so the refusal rests on the
    // target being a super user. The old password still works afterwards.
    EXPECT_EQ(ResetPassword(actor("0", 0, 1), su), refusal("您没有初始化密码权限。", "用户初始化密码"));
    EXPECT_TRUE(passwordIs(QStringLiteral("su"), QStringLiteral("pw")));
    EXPECT_EQ(ResetPassword(kSuper, su), std::nullopt);
}

TEST_P(UserAdminTest, AfterAPasswordResetTheUserLogsInWithAnEmptyPassword)
{
    addUser(QStringLiteral("u1"), QStringLiteral("张三"), 1, QStringLiteral("0"), QStringLiteral("old"));
    // The user belongs directly to organisation 1. A branch manager may not change that
    // organisation itself, but its users are his to manage.
    EXPECT_EQ(ResetPassword(kBranchManager, row(QStringLiteral("u1"))), std::nullopt);
    EXPECT_TRUE(passwordIs(QStringLiteral("u1"), QString()));
    EXPECT_FALSE(passwordIs(QStringLiteral("u1"), QStringLiteral("old")));
    EXPECT_TRUE(appserver::isPasswordHash(stored(QStringLiteral("u1"), "password")));
}

TEST_P(UserAdminTest, OrganisationNamesAreFoundInsideTheDialogsOrganisationOnly)
{
    EXPECT_EQ(OrgNameInScope(QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("上海支行"));
    EXPECT_EQ(OrgNameInScope(QStringLiteral("1"), QStringLiteral("1")), QStringLiteral("华东分行"));
    // 5 exists but lies below 4, outside the scope of 1; "x" is no number. Both give std::nullopt,
    // so a caller cannot tell the two apart.
    EXPECT_EQ(OrgNameInScope(QStringLiteral("1"), QStringLiteral("5")), std::nullopt);
    EXPECT_EQ(OrgNameInScope(QStringLiteral("1"), QStringLiteral("x")), std::nullopt);
}

// Supplies GetParam() in SetUp: each test above runs once for every engine that testEngines()
// returns.
INSTANTIATE_TEST_SUITE_P(Engines, UserAdminTest, ::testing::ValuesIn(testEngines()), EngineParamName());
