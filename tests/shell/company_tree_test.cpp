/*
 * Builds the company tree for users of different level, role and organisation and compares it, and
 * the cache files it leaves on disk, with fixture companies. BuildCompanyTree writes the files,
 * RecacheCompany patches one company in Corps.cds, and the checks load the files again, so a test
 * has to build a tree before it patches or reads a cache. The database, the cache files and
 * CurGroupCom() are the shared state. The last test covers child companies, cost defaults and user
 * names and needs no tree.
 */
#include "company_fixture.h"
#include "test_database.h"

#include "shell/company_tree.h"
#include "shell/current_company.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using appserver::Engine;

namespace {

// "总部{总部共享,华东分行{...},杭州支行{}}": organisations with braces, companies plain.
QString describe(const TCompanyTreeNode &node)
{
    if (node.IsCompany)
        return node.Corp.CorpName;
    QStringList children;
    for (const TCompanyTreeNode &child : node.Children)
        children << describe(child);
    // The braces stay even without children, so "杭州支行{}" is an empty organisation, whereas a bare
    // "杭州支行" would be a company.
    return node.Org.OrgName + u'{' + children.join(u',') + u'}';
}

// In the cases below jibie "1" goes with super users and "2" with the others; role 1 shows all
// companies in reach, role 0 only the user's own.
FuserInf user(const char *jibie, int orgId, int role, int id)
{
    FuserInf u;
    u.Jibie = QString::fromLatin1(jibie);
    u.OrgId = orgId;
    u.RoleStatus = role;
    u.Id = id;
    return u;
}

// Loads the file anew on each call and keeps its row order, so a comparison with the result checks
// the sorting as well as the content.
QStringList cachedNames()
{
    const dataset::DataSet corps = dataset::DataSet::loadFromFile(CorpsCachePath());
    QStringList names;
    for (int row = 0; row < corps.rowCount(); ++row)
        names << corps.asString(row, QStringLiteral("corpname"));
    return names;
}

} // namespace

class CompanyTreeTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        // The engine has to run before the fixture can insert its companies.
        m_db->start();
        m_companies.insert();
    }
    void TearDown() override
    {
        CurGroupCom().reset();
        m_db.reset();
    }

    std::unique_ptr<TestDatabase> m_db;
    CompanyFixture m_companies;
};

TEST_P(CompanyTreeTest, EachUserSeesTheOrganisationsAndCompaniesOfHisLevelAndRole)
{
    struct Case {
        const char *what;
        FuserInf user;
        QString tree;
        QStringList cache;   // Corps.cds, ordered by organisation
    };
    // Row order follows the organisation ids: 总部 is 0, 华东 1, 上海 2, 北京 5. 杭州 (3) and 华北 (4) have no
    // companies of their own.
    const QStringList everyone{"总部共享", "总部甲", "总部乙", "华东甲", "华东共享", "上海甲", "上海乙", "北京甲", "北京共享"};
    const Case cases[] = {
        {"super user of the top organisation, all", user("1", 0, 1, 7),
         "总部{总部共享,总部甲,总部乙,华东分行{华东甲,华东共享,上海支行{上海甲,上海乙},杭州支行{}},"
         "华北分行{北京支行{北京甲,北京共享}}}",
         everyone},
        // The cache covers the super user's own subtree and the shared companies only.
        {"super user of a branch, all", user("1", 1, 1, 7),
         "总部{总部共享,华东分行{华东甲,华东共享,上海支行{上海甲,上海乙},杭州支行{}},华北分行{北京支行{北京共享}}}",
         {"总部共享", "华东甲", "华东共享", "上海甲", "上海乙", "北京共享"}},
        {"super user, own companies", user("1", 0, 0, 7), "总部{总部甲}",
         {"总部共享", "总部甲", "华东共享", "北京共享"}},
        {"branch user, all", user("2", 1, 1, 8), "华东分行{总部共享,华东甲,华东共享,上海支行{上海甲,上海乙},杭州支行{}}",
         {"总部共享", "华东甲", "华东共享", "上海甲", "上海乙", "北京共享"}},
        {"branch user, own companies", user("2", 1, 0, 7), "华东分行{总部共享,华东甲}",
         {"总部共享", "华东甲", "华东共享", "北京共享"}},
        {"sub-branch user, own companies", user("2", 2, 0, 8), "上海支行{总部共享,上海甲}",
         {"总部共享", "华东共享", "上海甲", "北京共享"}},
        {"user of an organisation without companies", user("2", 3, 1, 5), "杭州支行{总部共享}",
         {"总部共享", "华东共享", "北京共享"}},
    };
    // Tree and cache differ on purpose. User 7 of 华东分行 with role 0 sees 总部共享 and his own 华东甲, yet
    // the cache also holds 华东共享 and 北京共享, because shared companies are cached wherever they
    // belong.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TCompanyTreeNode> tree = BuildCompanyTree(c.user);
        ASSERT_TRUE(tree.has_value());
        EXPECT_EQ(describe(*tree), c.tree);
        // Each build replaces the cache of the previous user, so it must be read within the same
        // round.
        EXPECT_EQ(cachedNames(), c.cache);
    }
}

TEST_P(CompanyTreeTest, CompanyNodesCarryTheirRecord)
{
    const std::optional<TCompanyTreeNode> tree = BuildCompanyTree(user("2", 1, 1, 8));
    ASSERT_TRUE(tree.has_value());
    // The shared head office company comes first under the branch user's root, but its record
    // keeps its own organisation, "0", and the user id "-1" that marks it as shared.
    const TNodeInfo shared = tree->Children.at(0).Corp;
    EXPECT_EQ(shared.id, m_companies.ids.value("总部共享"));
    EXPECT_EQ(shared.Corpcode, QStringLiteral("000001"));
    EXPECT_EQ(shared.Vocationid, 3);
    EXPECT_EQ(shared.CorpName, QStringLiteral("总部共享"));
    EXPECT_EQ(shared.userid, QStringLiteral("-1"));
    EXPECT_EQ(shared.orgid, QStringLiteral("0"));
    // Companies precede sub-organisations: 总部共享, 华东甲 and 华东共享 take places 0 to 2, which puts 上海支行
    // at 3.
    const TOrgNodeInfo shanghai = tree->Children.at(3).Org;
    EXPECT_EQ(shanghai.OrgID, 2);
    EXPECT_EQ(shanghai.pOrgID, 1);
    EXPECT_EQ(shanghai.OrgName, QStringLiteral("上海支行"));
}

TEST_P(CompanyTreeTest, OrganisationCacheAndChildListFollowTheParentLinks)
{
    ASSERT_TRUE(BuildCompanyTree(user("1", 0, 1, 0)).has_value());
    const dataset::DataSet orgs = dataset::DataSet::loadFromFile(OrgCachePath());
    EXPECT_EQ(orgs.rowCount(), 6);
    // The list holds descendants of any depth, not the organisation itself, and ends each id with
    // a comma: 5 is reached from 0 through 4. Without descendants it is empty.
    EXPECT_EQ(ChildOrgIdList(0), QStringLiteral("1,2,3,4,5,"));
    EXPECT_EQ(ChildOrgIdList(1), QStringLiteral("2,3,"));
    EXPECT_EQ(ChildOrgIdList(3), QString());
}

TEST_P(CompanyTreeTest, MissingRootOrganisationGivesNoTreeAndKeepsTheCompanyCache)
{
    // The first build supplies the cache that the failing second one, for the unknown organisation
    // 99, has to leave alone.
    ASSERT_TRUE(BuildCompanyTree(user("2", 1, 1, 8)).has_value());
    // Raw bytes are compared, so even a rewrite with equal rows but other bytes would show. The
    // lambda closes the file before the next build runs.
    const QByteArray before = [] {
        QFile f(CorpsCachePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(BuildCompanyTree(user("2", 99, 1, 8)).has_value());
    QFile f(CorpsCachePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(QFileInfo::exists(OrgCachePath()));
}

// Changes of one company each, patched into Corps.cds one after the other, leave the list a
// rebuild writes; what is handed back is the company's record before and after.
TEST_P(CompanyTreeTest, CorpsCachePatchedCompanyByCompanyEqualsARebuiltOne)
{
    const FuserInf branch = user("2", 1, 1, 8);
    ASSERT_TRUE(BuildCompanyTree(branch).has_value());
    const int added = m_companies.add(QStringLiteral("000030"), QStringLiteral("上海新"), 2, 8);
    TRecachedCompany result = RecacheCompany(branch, added);
    // Done tells whether the cache could be patched; Company and Before tell whether the user's
    // list holds the company after and before the patch.
    ASSERT_TRUE(result.Done);
    ASSERT_TRUE(result.Company.has_value());
    EXPECT_EQ(result.Company->CorpName, QStringLiteral("上海新"));
    EXPECT_EQ(result.Company->orgid, QStringLiteral("2"));
    // A company just inserted had no row in the cache, so there is no earlier record.
    EXPECT_FALSE(result.Before.has_value());

    // The update bypasses the cache, so the old name can only come from the cached row and the new
    // one from the database.
    Tdm::ExecSQL(QStringLiteral("update corp set CorpName = '华东甲改' where id = ?"), {m_companies.ids.value("华东甲")});
    result = RecacheCompany(branch, m_companies.ids.value("华东甲"));
    ASSERT_TRUE(result.Before.has_value());
    EXPECT_EQ(result.Before->CorpName, QStringLiteral("华东甲"));
    EXPECT_EQ(result.Company->CorpName, QStringLiteral("华东甲改"));

    // Moved out of the branch's reach: the row goes.
    Tdm::ExecSQL(QStringLiteral("update corp set OrgID = 4 where id = ?"), {m_companies.ids.value("上海甲")});
    // Organisation 4 is not below 1 and the company belongs to user 8 rather than being shared, so
    // it drops out, and the patch still counts as done.
    result = RecacheCompany(branch, m_companies.ids.value("上海甲"));
    EXPECT_TRUE(result.Done);
    EXPECT_FALSE(result.Company.has_value());
    EXPECT_TRUE(result.Before.has_value());
    // A shared company of another branch comes in, between those of lower and higher organisations.
    const int shared = m_companies.add(QStringLiteral("000031"), QStringLiteral("华北新共享"), 4, -1);
    EXPECT_TRUE(RecacheCompany(branch, shared).Company.has_value());
    Tdm::ExecSQL(QStringLiteral("delete from corp where id = ?"), {m_companies.ids.value("华东共享")});
    EXPECT_FALSE(RecacheCompany(branch, m_companies.ids.value("华东共享")).Company.has_value());
    // 上海新 (organisation 2) follows 上海乙 of the same organisation; 华北新共享 (4) lands between them and
    // 北京共享 (5).
    EXPECT_EQ(cachedNames(), (QStringList{"总部共享", "华东甲改", "上海乙", "上海新", "华北新共享", "北京共享"}));

    // Has to be loaded before the rebuild, which overwrites the same file.
    const dataset::DataSet patched = dataset::DataSet::loadFromFile(CorpsCachePath());
    ASSERT_TRUE(BuildCompanyTree(branch).has_value());
    EXPECT_EQ(patched, dataset::DataSet::loadFromFile(CorpsCachePath()));
}

// The list kept from the last write is not used once the file was written by someone else.
TEST_P(CompanyTreeTest, ACorpsCacheReplacedMeanwhileIsReadAgain)
{
    const FuserInf branch = user("2", 1, 1, 8);
    ASSERT_TRUE(BuildCompanyTree(branch).has_value());
    dataset::DataSet other = dataset::DataSet::loadFromFile(CorpsCachePath());
    // Drops 总部共享 from the file while the database keeps it. Its absence from the final list proves
    // that the patch started from the file, not from a remembered list or a rebuild.
    other.removeRow(0);
    other.saveToFile(CorpsCachePath());
    Tdm::ExecSQL(QStringLiteral("update corp set CorpName = '华东甲改' where id = ?"), {m_companies.ids.value("华东甲")});
    ASSERT_TRUE(RecacheCompany(branch, m_companies.ids.value("华东甲")).Done);
    EXPECT_EQ(cachedNames(), (QStringList{"华东甲改", "华东共享", "上海甲", "上海乙", "北京共享"}));

    // A cache that cannot be read is not patched: the caller rebuilds.
    QFile::remove(CorpsCachePath());
    EXPECT_FALSE(RecacheCompany(branch, m_companies.ids.value("华东甲")).Done);
}

TEST(CompanyTreeRules, ChildListStopsAtACycleInTheParentLinks)
{
    dataset::DataSet orgs;
    orgs.addField(QStringLiteral("OrgID"), dataset::FieldType::Integer);
    orgs.addField(QStringLiteral("POrgID"), dataset::FieldType::Integer);
    // 1 and 2 are each other's parent and 3 hangs below 1. Starting at 1, the walk meets 2, whose
    // child is 1 again; it must neither list the start nor go round once more.
    for (const auto &[id, parent] : {std::pair{1, 2}, {2, 1}, {3, 1}})
        orgs.appendRow({id, parent});
    EXPECT_EQ(ChildOrgIds(orgs, 1), (QList<int>{2, 3}));
}

TEST_P(CompanyTreeTest, CurrentCompanyGetsItsChildrenCostDefaultsAndCreatorName)
{
    const int parent = m_companies.ids.value("华东甲");
    const int first = m_companies.add("000101", "华东甲一厂", 1, 7, parent);
    m_companies.add("000102", "华东甲二厂", 1, 7, parent);

    TGroupCom group(QString::number(parent), QStringLiteral("华东甲"), QStringLiteral("000004"));
    LoadGroupChildren(group);
    // The count is asserted because the next lines index into the children.
    ASSERT_EQ(group.Count(), 2);
    EXPECT_EQ(group.Children()[0]->Id, QString::number(first));
    EXPECT_EQ(group.Children()[0]->Name, QStringLiteral("华东甲一厂"));
    EXPECT_EQ(group.Children()[1]->Code, QStringLiteral("000102"));
    TGroupCom alone(QString::number(first), QStringLiteral("华东甲一厂"), QStringLiteral("000101"));
    LoadGroupChildren(alone);
    EXPECT_EQ(alone.Count(), 0);

    // Cost rows: copied once, every default row, values as they stand; the code is bound.
    const QString code = QStringLiteral("O'1");
    // The result is the number of rows copied, so the second call, which finds the code already
    // supplied, gives 0.
    EXPECT_EQ(EnsureCostDefaults(code), 5);
    EXPECT_EQ(EnsureCostDefaults(code), 0);
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select itemcode, itemname, gcost, bcost from Db_cost where corpid = ? order by id"), {code});
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.asString(0, 0), QStringLiteral("401504"));
    EXPECT_EQ(rows.asString(0, 1), QStringLiteral("营业成本"));
    // Columns count in select order: 3 is bcost, 2 is gcost.
    EXPECT_DOUBLE_EQ(rows.asFloat(0, 3), 100.0);
    EXPECT_DOUBLE_EQ(rows.asFloat(2, 2), 100.0);

    EXPECT_EQ(UserNameById(QStringLiteral("0")), QStringLiteral("总掌柜"));
    EXPECT_EQ(UserNameById(QStringLiteral("-1")), QString());
    // A text that merely begins with 0 must not get the name belonging to id 0.
    EXPECT_EQ(UserNameById(QStringLiteral("0 or 1=1")), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyTreeTest, ::testing::ValuesIn(testEngines()), EngineParamName());
