/*
 * Drives the real main window over a seeded database and checks what a user would meet: the
 * company tree, the current company, the menus and their rights, and the navigator. The tests
 * share one pattern: log in, arrange rights, registered hand-overs and settings, build a
 * MainWindow, act on it by clicks or direct calls, then compare widgets, database rows and cache
 * files. Login, hand-overs, current company and analysis context are process-wide, so loops that
 * try several users or cases call resetState() between them. Tree tests take a freshly built tree
 * over the same data as the expected result, so they hold whatever layout the builder chooses.
 * Every test runs once for each database engine.
 */
#include "statement_rows.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "refused_threads.h"
#include "navigation_fixture.h"

#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "shell/forms/app_globals.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/forms/company_tree_view.h"
#include "shell/forms/main_window_rules.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSplitter>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QLayout>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>

#include <functional>

using platform::MessageRecorder;

namespace {

// Keeps the row order, so comparing the result with a list checks the order as well as the texts.
// The list must exist: a failed findChild would be dereferenced here.
QStringList itemsOf(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Walks one window through the first showing, a company with a child, an organisation and a shared
// company, checking after each step both what changed and what had to stay.
TEST_P(NavigationTest, SelectingCompaniesSetsTheCurrentCompanyAndTheStatusBar)
{
    // Written before the window exists, because the operator panel is checked straight after
    // construction. SetUp() leaves 用户7 in CurUser().Name, so the 张三 expected there cannot come
    // from that field.
    platform::IniFile(platform::morvexIniPath()).writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("张三"));
    const int parent = m_companies.ids.value("华东甲");
    // The last argument hangs the new company below 华东甲. It is the only one given that parent
    // here, which is why exactly one child is expected after the click.
    m_companies.add("000104", "华东甲分厂", 1, 7, parent);
    // Three years are needed to tell the two orders apart: the year list runs upwards from 2010,
    // while the comparison periods run downwards from the year before the newest.
    for (const char *year : {"2010", "2011", "2012"})
        insertStatementRow({"db_lir", "000004", year, "400100", "收入", {{"fd_year", 1}}});

    // Declared outside the window's block so that it outlives the window, and a message raised
    // while the window is being destroyed is recorded too.
    MessageRecorder recorder;
    {
        MainWindow w;
        // The panel text and both cache files are checked before show(), so construction alone
        // must have produced them.
        EXPECT_EQ(w.statusPanelText(3), QStringLiteral("当前操作人员:张三"));
        EXPECT_TRUE(QFile::exists(CorpsCachePath()));
        EXPECT_TRUE(QFile::exists(OrgCachePath()));
        w.show();
        // The first showing selects the first company below the root and presses 结论报告.
        ASSERT_NE(CurGroupCom(), nullptr);
        EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("总部共享"));
        EXPECT_TRUE(w.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isChecked());
        EXPECT_EQ(w.statusPanelText(0), QStringLiteral("当前公司<总部共享>，创建人<>")) << "named at once";

        clickNode(w, QStringLiteral("华东甲"));
        ASSERT_NE(CurGroupCom(), nullptr);
        EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("华东甲"));
        // The current company holds its id as text, hence the conversion of the integer that the
        // fixture returned.
        EXPECT_EQ(CurGroupCom()->Id, QString::number(parent));
        EXPECT_EQ(CurGroupCom()->Code, QStringLiteral("000004"));
        // Stops the test unless there is exactly one child, since the next line reads index 0.
        ASSERT_EQ(CurGroupCom()->Count(), 1);
        EXPECT_EQ(CurGroupCom()->Children()[0]->Name, QStringLiteral("华东甲分厂"));
        EXPECT_EQ(analysisContext().CurCorpCode, QStringLiteral("000004"));
        EXPECT_EQ(analysisContext().CurCorpName, QStringLiteral("华东甲"));
        EXPECT_EQ(w.statusPanelText(0), QStringLiteral("当前公司<华东甲>，创建人<张三>"));
        // Db_cost.corpid is matched against the company code, not the numeric id. Five rows are
        // expected once the company has been selected, and the same count is checked again after
        // other nodes were clicked.
        EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from Db_cost where corpid = ?"), {"000004"}).asInteger(0, 0), 5);
        // The report panel offers the company's years; 年终 takes the newest as analysis period.
        EXPECT_EQ(itemsOf(w.findChild<QListWidget *>(QStringLiteral("cybox"))), (QStringList{"2010年", "2011年", "2012年"}));
        // With 2010, 2011 and 2012 present, 2012 becomes the report year and the analysis period,
        // which leaves 2011 and 2010 to compare with.
        EXPECT_EQ(w.reportYearText(), QStringLiteral("2012年"));
        EXPECT_EQ(w.analysisPeriodEntry(), QStringLiteral("2012年"));
        EXPECT_EQ(w.comparisonPeriodEntries(), (QStringList{"2011年", "2010年"}));

        // An organisation changes nothing but the status bar.
        clickNode(w, QStringLiteral("华东分行"));
        EXPECT_EQ(w.statusPanelText(0), QStringLiteral("当前机构<华东分行>"));
        EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("华东甲"));
        EXPECT_EQ(analysisContext().CurCorpCode, QStringLiteral("000004"));

        // A shared company has no creator to name.
        clickNode(w, QStringLiteral("北京共享"));
        EXPECT_EQ(w.statusPanelText(0), QStringLiteral("当前公司<北京共享>，创建人<>"));
        // Still five: selecting another company must neither remove nor repeat the rows of the one
        // selected before.
        EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from Db_cost where corpid = ?"), {"000004"}).asInteger(0, 0), 5);
    }
    // The window has been destroyed at the end of the block, and the global current company has to
    // go with it; otherwise it would outlast the tree it was chosen from.
    EXPECT_EQ(CurGroupCom(), nullptr);
    EXPECT_TRUE(recorder.isEmpty());
}

// Company names are shown whole: the tree's column is as wide as its longest name, and the
// navigator opens wide enough for it (within the widths the splitter keeps).
TEST_P(NavigationTest, TheTreeShowsEveryNameWhole)
{
    // A name of 19 characters, much longer than the fixture names used elsewhere here, so a column
    // of a fixed modest width would fail.
    m_companies.add("000105", "华东精密机械制造股份有限公司第二分公司", 1, 7);
    MainWindow w;
    w.show();
    QTreeWidget *view = tree(w);
    // Nodes below a closed one are not laid out and would not count towards the width. Opening
    // everything and then processing events lets the deeper, indented names take part before the
    // column is measured.
    view->expandAll();
    QApplication::processEvents();
    // QTreeView declares sizeHintForColumn() protected while QAbstractItemView has it public, so
    // the call goes through a base class pointer.
    const QAbstractItemView *asView = view;
    EXPECT_GE(view->columnWidth(0), asView->sizeHintForColumn(0));
    const QList<int> sizes = w.findChild<QSplitter *>(QStringLiteral("Splitter1"))->sizes();
    ASSERT_FALSE(sizes.isEmpty());
    // The first splitter pane is the navigator, and its opening width is checked exactly, not as a
    // minimum.
    EXPECT_EQ(sizes[0], 260);
}

// Logs in as three kinds of user and checks the top level, the total number of nodes and the
// initial selection of a window that is never shown.
TEST_P(NavigationTest, TheTreeFollowsTheUser)
{
    struct Case {
        const char *jibie;
        int org, role, id;
        QStringList topLevel;
        int nodes;
    };
    // The same user 7 sees 15 nodes from the root as level 1, but only 3 below 华东分行 as level 2
    // without the role. An organisation id with no row, 99, must give an empty tree.
    const Case cases[] = {
        {"1", 0, 1, 7, {"总部"}, 15},
        {"2", 1, 0, 7, {"华东分行"}, 3},   // 华东分行, 总部共享, 华东甲
        {"2", 99, 1, 7, {}, 0},           // the user's organisation is gone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.org);
        login(c.jibie, c.org, 0, c.role, c.id);
        MainWindow w;
        QStringList top;
        for (int i = 0; i < tree(w)->topLevelItemCount(); ++i)
            top << tree(w)->topLevelItem(i)->text(0);
        EXPECT_EQ(top, c.topLevel);
        // The iterator visits nodes of every depth, whereas topLevelItemCount() above sees the
        // first level only.
        int count = 0;
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it)
            ++count;
        EXPECT_EQ(count, c.nodes);
        // An empty tree has no first item, so the selection is checked only when there are nodes.
        if (count > 0) {
            EXPECT_EQ(tree(w)->currentItem(), tree(w)->topLevelItem(0));
        }
    }
}

// After companies and organisations are added, changed, moved or deleted, the tree is the one a
// fresh window builds, each node with its record, and the nodes that stay are the same nodes.
TEST_P(NavigationTest, TheTreeFollowsChangesReusingTheNodesThatStay)
{
    login("1", 0, 1, 1, 7);
    MainWindow w;
    w.show();   // a click reaches only a tree that has been laid out
    // The pointers are kept from before the changes. Comparing them afterwards proves that the
    // nodes themselves survived, which equal captions would not show.
    QTreeWidgetItem *shared = node(w, QStringLiteral("总部共享"));
    QTreeWidgetItem *shanghai = node(w, QStringLiteral("上海乙"));
    clickNode(w, QStringLiteral("华东共享"));

    // All the changes go straight to the database, so the tree knows nothing of them until
    // BuildOrgTree() runs. Between them they cover adding, renaming, deleting and moving, for
    // companies and for organisations.
    m_companies.add(QStringLiteral("000010"), QStringLiteral("杭州新"), 3, 7);
    Tdm::ExecSQL(QStringLiteral("update corp set CorpName = '华东甲改' where CorpCode = '000004'"));
    Tdm::ExecSQL(QStringLiteral("delete from corp where CorpCode = '000008'"));
    Tdm::ExecSQL(QStringLiteral("update corp set OrgID = 5 where CorpCode = '000007'"));
    Tdm::ExecSQL(QStringLiteral("insert into t_org (OrgID, OrgName, POrgID) values (6, '天津支行', 4)"));
    m_companies.add(QStringLiteral("000011"), QStringLiteral("天津甲"), 6, 7);
    // Organisation 3 goes after 杭州新 was put into it, so that company is left pointing at an
    // organisation that no longer exists. Comparing with a fresh window covers where it ends up.
    Tdm::ExecSQL(QStringLiteral("delete from t_org where OrgID = 3"));
    BuildOrgTree(tree(w));

    // Same user and same database, so this window's tree is the expected result in order,
    // captions, node records and open state.
    MainWindow fresh;
    EXPECT_EQ(shape(tree(w)), shape(tree(fresh)));
    EXPECT_EQ(node(w, QStringLiteral("总部共享")), shared);
    EXPECT_EQ(node(w, QStringLiteral("上海乙")), shanghai) << "moved, not made anew";
    // The selection is back on the root, yet the current company is still the one clicked before
    // the changes: rebuilding must not act as if the user had selected something.
    EXPECT_EQ(tree(w)->currentItem(), tree(w)->topLevelItem(0));
    ASSERT_NE(CurGroupCom(), nullptr);
    EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("华东共享")) << "no other company was selected on the way";
}

// 6,000 more companies: 10 organisations of 300 below 上海支行 and 3,000 companies in 北京支行, a
// tenth of them shared, the rest of users 7 and 8.
namespace {
// Inserts in bulk through the database layer and leaves the trees alone, so it must be called
// before the window under test is built.
void addSixThousandCompanies()
{
    appserver::Database &db = appserver::AppServer::database();
    // The condition 1 = 0 returns no rows but still gives the columns, so the data set starts
    // empty with the right layout. Values appended later must follow the order of the selected
    // columns.
    dataset::DataSet orgs = db.query(QStringLiteral("select OrgID, OrgName, POrgID from t_org where 1 = 0"));
    for (int o = 0; o < 10; ++o)
        orgs.appendRow({100 + o, QStringLiteral("网点%1").arg(o), 2});
    db.insertRows(QStringLiteral("t_org"), orgs);
    dataset::DataSet corps =
        db.query(QStringLiteral("select CorpCode, CorpName, OrgID, userid, VocationID, Virtual, ParentCorpID from corp where 1 = 0"));
    // Organisation and owner both depend on c % 10 in the first half. For example, c = 0 gives
    // organisation 100 and a shared company, while c = 13 gives organisation 103 and user 8.
    // Organisation 100 therefore holds only shared companies and the other nine none. From c =
    // 3000 on, every company is in organisation 5.
    for (int c = 0; c < 6000; ++c)
        corps.appendRow({QStringLiteral("L%1").arg(c, 5, 10, QLatin1Char('0')), QStringLiteral("大公司%1").arg(c),
                         c < 3000 ? 100 + c % 10 : 5, c % 10 == 0 ? -1 : 7 + c % 2, 3, 1, 0});
    db.insertRows(QStringLiteral("corp"), corps);
}
} // namespace

// A tree of thousands of companies comes while the window is already there: the window is built
// before any of its nodes, the nodes come part by part, and the tree, the caches and the selection
// end as a rebuild of the same tree leaves them, for each kind of user. What needs the whole tree
// or the caches meanwhile finishes the load first.
TEST_P(NavigationTest, ALargeTreeComesWhileTheWindowShowsAndEndsAsARebuildMakesIt)
{
    addSixThousandCompanies();
    // The node counts are lower bounds for what each user must see: all 6,000 new companies, the
    // 3,000 below 上海支行, or just user 7's own 1,200 in organisation 5, to which shared companies
    // and organisations are added.
    const struct {
        const char *jibie;
        int org, role, id;
        int nodes; // at least
    } users[] = {{"1", 0, 1, 7, 6000}, {"2", 1, 1, 8, 3000}, {"2", 5, 0, 7, 1200}};
    for (const auto &u : users) {
        SCOPED_TRACE(QStringLiteral("user %1 of organisation %2, role %3").arg(u.jibie).arg(u.org).arg(u.role).toStdString());
        // Clears the current company and analysis context that the previous user's windows may
        // have left behind.
        resetState();
        login(u.jibie, u.org, 1, u.role, u.id);
        // Removed first so that the Corps.cds read below can only have been written for this
        // user's load.
        QFile::remove(CorpsCachePath());
        MainWindow w;
        EXPECT_TRUE(CompanyTreeFilling(tree(w)));
        EXPECT_EQ(tree(w)->topLevelItemCount(), 0) << "the window comes before its tree";
        w.show();
        int turns = 0;
        // The load advances while events are processed, so the loop both drives it and counts the
        // turns it took.
        while (CompanyTreeFilling(tree(w))) {
            QApplication::processEvents();
            ++turns;
        }
        // The shape, both caches and the selection are captured before BuildOrgTree() runs,
        // because the files on disk are read again after it and compared with these copies.
        const QStringList loaded = shape(tree(w));
        const dataset::DataSet orgCache = dataset::DataSet::loadFromFile(OrgCachePath());
        const dataset::DataSet corpsCache = dataset::DataSet::loadFromFile(CorpsCachePath());
        EXPECT_GT(loaded.size(), u.nodes);
        // Integer division sets the least number of turns: 6,030 lines, for instance, need at
        // least 3. A tree filled in a single turn would fail.
        EXPECT_GE(turns, loaded.size() / 2000) << "the nodes come part by part";
        QTreeWidgetItem *selected = tree(w)->currentItem();

        QTreeWidget fresh;
        BuildOrgTree(&fresh);
        EXPECT_EQ(loaded, shape(&fresh));
        EXPECT_EQ(orgCache, dataset::DataSet::loadFromFile(OrgCachePath()));
        EXPECT_EQ(corpsCache, dataset::DataSet::loadFromFile(CorpsCachePath()));
        // The window's first showing selects the first node below the root when it is an
        // organisation, as with a small tree.
        QTreeWidgetItem *second = TreeNodeAt(tree(w), 1);
        EXPECT_EQ(selected, TreeNodeLevel(second) == 1 ? second : tree(w)->topLevelItem(0));

        // While another window's tree loads: the caches read are whole, and a company is found.
        QFile::remove(CorpsCachePath());
        // A second window starts loading while the first is still open.
        MainWindow again;
        EXPECT_TRUE(CompanyTreeFilling(tree(again)));
        // The file was deleted just before this window was built and no events have run since. For
        // the contents to be equal, asking for the path or reading the file has to bring the
        // pending load far enough to write the whole cache.
        EXPECT_EQ(dataset::DataSet::loadFromFile(CorpsCachePath()), corpsCache);
        // Ends up holding the id of the last company in tree order, a demanding case for a lookup
        // in a tree that is still incomplete.
        int lastCompany = 0;
        for (QTreeWidgetItemIterator it(&fresh); *it; ++it)
            if (const std::optional<TNodeInfo> c = CompanyNodeInfo(*it))
                lastCompany = c->id;
        EXPECT_NE(FindNodeById(lastCompany, tree(again)), nullptr);
        // No events were processed in between, so it is the lookup that must have finished the
        // load instead of searching only the nodes already there.
        EXPECT_FALSE(CompanyTreeFilling(tree(again)));
        EXPECT_EQ(shape(tree(again)), loaded);
    }
}

// When the system gives no thread, the large tree is read on the window's own thread and still
// comes whole, part by part.
TEST_P(NavigationTest, ALargeTreeComesWholeWhenNoThreadCanBeHad)
{
    // The same large data as in the previous test, but for one user and with thread creation
    // refused for the window's whole life.
    addSixThousandCompanies();
    resetState();
    login("1", 0, 1, 1, 7);
    QFile::remove(CorpsCachePath());
    // Declared outside the block because the comparison comes after it, when the window is gone
    // and threads can be had again.
    QStringList loaded;
    {
        // Not shown: Qt's own painting waits for threads of its pool.
        const RefusedThreads refused;
        MainWindow w;
        // A limit of 30 seconds turns a load that never ends into a failed check below, where an
        // open loop would hang the whole run.
        QElapsedTimer waited;
        waited.start();
        while (CompanyTreeFilling(tree(w)) && waited.elapsed() < 30000)
            QApplication::processEvents();
        EXPECT_FALSE(CompanyTreeFilling(tree(w)));
        loaded = shape(tree(w));
    }
    // The expected tree is built once the refusal has ended, so it does not depend on the path
    // being tested.
    QTreeWidget fresh;
    BuildOrgTree(&fresh);
    EXPECT_GT(loaded.size(), 6000);
    EXPECT_EQ(loaded, shape(&fresh));
}

// One company added, changed, moved or deleted: its node alone follows, and the tree and Corps.cds
// are those a rebuild makes, for each kind of user; the other nodes stay the same nodes, a closed
// organisation stays closed, the root is selected and the current company kept.
TEST_P(NavigationTest, TheTreeFollowsOneCompanysChangeAsARebuildWould)
{
    const auto sql = [](const char *statement) { Tdm::ExecSQL(QString::fromUtf8(statement)); };
    // Looks up by the name a company was added under, not its present one. 华东甲 still gives its id
    // after the rename to 华东甲改, and a deleted company's id stays available too.
    const auto idOf = [this](const char *name) { return m_companies.ids.value(QString::fromUtf8(name)); };
    struct Step {
        const char *what;
        std::function<int()> change;   // the company changed
    };
    // The steps run in this order on the same data and build on each other: the shared company
    // 000022 added in the third step is the one deleted in the last. Each step returns the id even
    // for a deleted company, since UpdateCompanyNode() is told only the id.
    const Step steps[] = {
        {"own company added to organisation 1", [&] { return m_companies.add("000020", "华东新", 1, 7); }},
        {"own company added to organisation 2", [&] { return m_companies.add("000021", "上海新", 2, 7); }},
        {"shared company added to organisation 0", [&] { return m_companies.add("000022", "总部新共享", 0, -1); }},
        {"another's company added to organisation 5", [&] { return m_companies.add("000023", "北京新", 5, 8); }},
        {"renamed", [&] { sql("update corp set CorpName = '华东甲改' where CorpCode = '000004'"); return idOf("华东甲"); }},
        {"industry changed", [&] { sql("update corp set VocationID = 5 where CorpCode = '000007'"); return idOf("上海乙"); }},
        {"moved to organisation 5", [&] { sql("update corp set OrgID = 5 where CorpCode = '000006'"); return idOf("上海甲"); }},
        {"made shared", [&] { sql("update corp set userid = -1 where CorpCode = '000003'"); return idOf("总部乙"); }},
        {"deleted", [&] { sql("delete from corp where CorpCode = '000005'"); return idOf("华东共享"); }},
        {"deleted, not shown", [&] { sql("delete from corp where CorpCode = '000008'"); return idOf("北京甲"); }},
        {"deleted, shared", [&] { sql("delete from corp where CorpCode = '000022'"); return idOf("总部新共享"); }},
    };
    // Each user goes through all the steps. The combinations of level, organisation and role
    // decide which changes are visible, so a step that alters one user's tree may have to leave
    // another's untouched.
    const struct {
        const char *jibie;
        int org, role, id;
    } users[] = {{"1", 0, 1, 7}, {"1", 1, 1, 7}, {"2", 1, 1, 8}, {"2", 1, 0, 7}};
    // Gives companies and organisations one shared key space. A company uses its own id, an
    // organisation -1 - OrgID, so organisation 0 becomes -1 and organisation 5 becomes -6, and
    // neither can clash with a positive company id.
    const auto key = [](QTreeWidgetItem *Node) {
        if (const std::optional<TNodeInfo> c = CompanyNodeInfo(Node))
            return c->id;
        return -1 - OrgNodeInfo(Node).value_or(TOrgNodeInfo{}).OrgID;
    };
    for (const auto &u : users) {
        SCOPED_TRACE(QStringLiteral("user %1 of organisation %2, role %3").arg(u.jibie).arg(u.org).arg(u.role).toStdString());
        resetState();
        // Undoes the previous user's steps by seeding the data again. The name map is cleared
        // before insert() fills it, so lookups give the new ids and not those of deleted rows.
        Tdm::ExecSQL(QStringLiteral("delete from corp"));
        Tdm::ExecSQL(QStringLiteral("delete from t_org where OrgID <> 0"));
        m_companies.ids.clear();
        m_companies.insert();
        login(u.jibie, u.org, 1, u.role, u.id);
        MainWindow w;
        w.show();
        // Makes 华东甲 the current company. Every step below checks that it still is, including the
        // one that renames it.
        clickNode(w, QStringLiteral("华东甲"));
        // Searches all depths and does nothing when the user's tree lacks 上海支行. The window's tree
        // is closed once, before the steps; each fresh tree is closed again before comparing,
        // because shape() includes the open state.
        const auto closeShanghai = [](QTreeWidget *View) {
            for (QTreeWidgetItem *item : View->findItems(QStringLiteral("上海支行"), Qt::MatchExactly | Qt::MatchRecursive))
                item->setExpanded(false);
        };
        closeShanghai(tree(w));
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            // Taken anew for each step, so nodes added by an earlier step must also survive the
            // later ones.
            QHash<int, QTreeWidgetItem *> before;
            for (QTreeWidgetItemIterator it(tree(w)); *it; ++it)
                before.insert(key(*it), *it);
            const int changed = step.change();
            UpdateCompanyNode(tree(w), changed);
            // Read before BuildOrgTree() so that it holds what UpdateCompanyNode() left; the file
            // is read again after the rebuild for comparison.
            const dataset::DataSet cache = dataset::DataSet::loadFromFile(CorpsCachePath());

            QTreeWidget fresh;
            BuildOrgTree(&fresh);
            closeShanghai(&fresh);
            EXPECT_EQ(shape(tree(w)), shape(&fresh));
            EXPECT_EQ(cache, dataset::DataSet::loadFromFile(CorpsCachePath()));
            // The changed company may get a new node, and a node that was not there before has
            // nothing to be compared with. All others must be the very same objects.
            for (QTreeWidgetItemIterator it(tree(w)); *it; ++it)
                if (key(*it) != changed && before.contains(key(*it))) {
                    EXPECT_EQ(*it, before.value(key(*it))) << (*it)->text(0).toStdString();
                }
            EXPECT_EQ(tree(w)->currentItem(), tree(w)->topLevelItem(0));
            ASSERT_NE(CurGroupCom(), nullptr);
            EXPECT_EQ(CurGroupCom()->Id, QString::number(idOf("华东甲")));
        }
    }
}

// Gives the same user a different set of rights in each case and builds a new window for it,
// checking the entries that must be enabled as well as those that must not.
TEST_P(NavigationTest, RightsEnableTheEntriesOfTheFirstTwoLevels)
{
    struct Case {
        const char *what;
        QStringList rights;
        QStringList registered;
        QStringList enabled, disabled;
    };
    // These entries are expected to be enabled even for a user without a single right, so they
    // form the base of the first two cases.
    const QStringList always{"N14", "N823", "N822", "N15", "close1", "N81", "N84", "N83", "N_db"};
    // The last two cases both grant mnuValidateData, but only the one that registers TForm23
    // expects it enabled: a right alone is not enough for an entry whose form is missing.
    const Case cases[] = {
        {"no rights", {}, {}, always,
         {"mnuCompany", "mnuData", "mnuAdvisoryReport", "mnuReportSettings", "mnuBudget", "mnuChangePassword",
          "mnuDbConnection", "mnuRptManagement", "N79"}},
        {"some rights", {"mnuData", "mnuImportData", "mnuValidateData", "mnuReportSettings", "mnuOfficeSettings",
                         "mnuCompanyParams", "mnuParamsCost", "mnuDbConnection", "mnuCompany"},
         {"Tform7"},
         always + QStringList{"mnuData", "mnuImportData", "mnuReportSettings", "mnuOfficeSettings", "mnuCompanyParams",
                              "mnuParamsAll", "mnuDbConnection", "mnuCompany"},
         // granted but not yet wired; not granted; wired third level without a right of its own
         {"mnuValidateData", "N95", "mnuWriteData", "mnuRptManagement", "mnuChangePassword"}},
        {"a right with its form registered", {"mnuData", "mnuValidateData"}, {"TForm23"},
         {"mnuData", "mnuValidateData"}, {"mnuImportData", "mnuDeleteData"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Also drops the hand-overs of the previous case, which would otherwise keep their entries
        // enabled in this one.
        resetState();
        // SetUp() gave users 7, 8 and 9 every right, so these must go before the case's own are
        // granted.
        Tdm::ExecSQL(QStringLiteral("delete from UserRight where userid = ?"), {CurUser().Bianma});
        grant(CurUser().Bianma, c.rights);
        // An empty handler is enough, because only the fact of being registered matters to the
        // entries. It has to be there before the window is built.
        for (const QString &name : c.registered)
            RegisterHandOver(name, [](THandOverCall &) {});
        MainWindow w;
        w.show();
        for (const QString &name : c.enabled)
            EXPECT_TRUE(entry(w, name.toLatin1().constData())->isEnabled()) << name.toStdString();
        for (const QString &name : c.disabled)
            EXPECT_FALSE(entry(w, name.toLatin1().constData())->isEnabled()) << name.toStdString();
    }
}

// Uses a user whose rights cannot be the reason for a disabled entry, first with nothing
// registered and then with two hand-overs in place.
TEST_P(NavigationTest, EntriesAndButtonsOfUnbuiltFormsStayDisabledUntilRegistered)
{
    login("1", 0, 1, 1, 0);   // the administrator holds every right
    {
        MainWindow w;
        w.show();
        for (const char *name : {"N95", "N97", "N99", "N17", "N70", "N21", "N98", "N76", "mnuWriteData", "N66", "N64",
                                 "mnuDeleteData", "mnuTrend", "mnuModelSettings", "mnuParamsAll", "N52", "N46", "N79"})
            EXPECT_FALSE(entry(w, name)->isEnabled()) << name;
        for (const char *name : {"mnuImportData", "mnuRptManagement", "N87", "N129", "mnuOfficeSettings", "N823",
                                 "mnuDbConnection", "mnuCompany", "mnuIndicatorAnalysis", "mnuIndicatorOutput", "N56",
                                 "N_ShangShiFX", "N_GuoZiWeiFX"})
            EXPECT_TRUE(entry(w, name)->isEnabled()) << name;
        for (const char *name : {"SpeedButton5", "SpeedButton161", "SpeedButton9", "FlatButton1", "BitBtn8", "BitBtn9", "BitBtn10"})
            EXPECT_FALSE(w.findChild<QAbstractButton *>(QLatin1String(name))->isEnabled()) << name;
        EXPECT_TRUE(w.findChild<QAbstractButton *>(QStringLiteral("SpeedButton160"))->isEnabled());
    }

    // The reference points into m_calls, a std::map, so it stays valid when the next line adds
    // another name.
    QList<THandOverCall> &runs = record(QStringLiteral("TForm1.BitBtn2Click"));
    record(QStringLiteral("TFrmLog"));
    MainWindow w;
    w.show();
    EXPECT_TRUE(entry(w, "N46")->isEnabled());
    // All three buttons lead to the same hand-over and differ only in the entry they pass, so the
    // order of the clicks fixes the order of the calls checked below.
    for (const char *name : {"BitBtn8", "BitBtn9", "BitBtn10"}) {
        auto *b = w.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // Guards the three index reads that follow.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].Entry, QStringLiteral("BitBtn6"));   // on screen
    EXPECT_EQ(runs[1].Entry, QStringLiteral("BitBtn2"));   // Word
    EXPECT_EQ(runs[2].Entry, QStringLiteral("BitBtn5"));   // PowerPoint
    EXPECT_EQ(runs[0].Owner, &w);
}

// Checks the visible top level in order, then entries that must stay hidden or shown, and last
// that the visible ones can be governed by a right.
TEST_P(NavigationTest, MenuIsBuiltAsDesignedWithItsHiddenEntries)
{
    MainWindow w;
    auto *bar = w.findChild<QMenuBar *>(QStringLiteral("MainMenu2"));
    QStringList visibleTop;
    for (QAction *a : bar->actions()) {
        if (a->isVisible())
            visibleTop << a->text();
    }
    EXPECT_EQ(visibleTop, (QStringList{"公司管理", "数据管理(&V)", "顾问报告(&R)", "问题诊断(&T)", "指标分析(&O)", "撰写报告",
                                       "明细分析", "行业比较", "报告设置", "预算分析", "指标输出(&A)", "系统维护(&S)",
                                       "转换"}));
    EXPECT_EQ(bar->actions().last()->objectName(), QStringLiteral("N79"));
    for (const char *hidden : {"mnuNewChildCompany", "mnuDataImport", "mnuMergeData",
                               "mnuIndicatorReport", "mnuPerformance", "addmul", "yuduandiyi", "N1041", "N1042",
                               "N_qijian", "N_ZDY", "mnuItemChoice", "mnuParamsCoordination", "mnuGenerateReport",
                               "mnuCustomAnalysis", "N130", "N137", "N139", "mnuListedDataEntry", "mnuCommonIndicators",
                               "mnuPerformanceEvaluation"})
        EXPECT_FALSE(entry(w, hidden)->isVisible()) << hidden;
    for (const char *shown : {"N55", "N56", "N_ShangShiFX", "N_GuoZiWeiFX"})
        EXPECT_TRUE(entry(w, shown)->isVisible()) << shown;
    EXPECT_FALSE(entry(w, "mnuParamsCoordination")->isEnabled());
    EXPECT_TRUE(entry(w, "mnuBackup")->isVisible());
    // Every visible entry of the first two levels has a right of its own.
    const dataset::DataSet rights = Tdm::OpenSQL(QStringLiteral("select ComponentName from \"right\""));
    QSet<QString> named;
    for (int row = 0; row < rights.rowCount(); ++row)
        named.insert(rights.asString(row, 0));
    // The last top-level entry, N79, is left out of this check. Hidden entries are skipped as
    // well, so only what a user can see needs a row in the right table.
    for (QAction *top : bar->actions().mid(0, bar->actions().size() - 1)) {
        if (!top->isVisible())
            continue;
        EXPECT_TRUE(named.contains(top->objectName())) << top->objectName().toStdString();
        for (QAction *sub : top->menu()->actions()) {
            if (sub->isVisible()) {
                EXPECT_TRUE(named.contains(sub->objectName())) << sub->objectName().toStdString();
            }
        }
    }
}

// Steps through the navigator's sections and checks three things for each: what the list offers,
// where tree and list sit among the section buttons, and what a double click sets off.
TEST_P(NavigationTest, NavigatorSectionsFillTheListAndDockAroundIt)
{
    // Declared before the window because the starter below keeps a reference to it.
    QList<std::pair<QString, QStringList>> started;
    // Resolves any name to a path under /usr/bin, and the starter only notes the call, so no real
    // program is looked for or run.
    SetProgramLocator([](const QString &name) -> QString { return QStringLiteral("/usr/bin/") + name; });
    SetProgramStarter([&started](const QString &path, const QStringList &args) {
        started.append({path, args});
        return true;
    });
    QList<THandOverCall> &validations = record(QStringLiteral("TForm23"));
    QList<THandOverCall> &tableChanges = record(QStringLiteral("TForm1.ComboBox1Change"));
    MainWindow w;
    w.show();
    auto *navigator = w.findChild<QWidget *>(QStringLiteral("PnlNavigator"));
    auto *list = w.findChild<QListWidget *>(QStringLiteral("LstDetail"));
    auto *treePanel = w.findChild<QWidget *>(QStringLiteral("PnlUserManage"));
    const auto section = [&w](const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); };
    // Reads the layout and not the screen. A hidden widget keeps its place there, which is why the
    // tree panel is still listed after it has been hidden.
    const auto order = [navigator] {
        QStringList names;
        for (int i = 0; i < navigator->layout()->count(); ++i)
            names << navigator->layout()->itemAt(i)->widget()->objectName();
        return names;
    };
    // Hidden in this build: the tree fills the column.
    for (const char *name : {"FlatPanel1", "PnlCorManage", "PnlReportManage", "PnlDataView", "PnlReportAnalyze", "Panel12"})
        EXPECT_FALSE(section(name)->isVisible()) << name;
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(treePanel->isVisible());

    // The section buttons are not visible, so the handler is called directly instead of clicking
    // them.
    w.navigatorSectionClicked(section("PnlReportManage"));
    EXPECT_EQ(itemsOf(list), (QStringList{"导入数据", "手写数据", "数据验证", "数据修改", "导出数据", "数据删除"}));
    EXPECT_TRUE(treePanel->isHidden());
    EXPECT_EQ(order(), (QStringList{"FlatPanel1", "PnlCorManage", "PnlReportManage", "PnlUserManage", "LstDetail",
                                    "PnlDataView", "PnlReportAnalyze", "Panel12"}));
    // Each item is the text's height and 46 pixels high.
    QStyleOptionViewItem option;
    option.initFrom(list);
    EXPECT_EQ(list->itemDelegate()->sizeHint(option, list->model()->index(0, 0)).height(), option.fontMetrics.height() + 46);
    // Row 2 is 数据验证, which must reach the TForm23 hand-over exactly once.
    list->setCurrentRow(2);
    w.LstDetailDblClick();
    EXPECT_EQ(validations.size(), 1);

    w.navigatorSectionClicked(section("Panel12"));
    // With the last section chosen, the six section buttons come first without a gap, so the tree
    // and the list can only follow them.
    EXPECT_EQ(order().mid(0, 6), (QStringList{"FlatPanel1", "PnlCorManage", "PnlReportManage", "PnlDataView",
                                              "PnlReportAnalyze", "Panel12"}));
    list->setCurrentRow(1);   // 计算器
    w.LstDetailDblClick();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].first, QStringLiteral("/usr/bin/calc"));

    w.navigatorSectionClicked(section("PnlCorManage"));
    EXPECT_EQ(order(), (QStringList{"FlatPanel1", "PnlCorManage", "PnlUserManage", "LstDetail", "PnlReportManage",
                                    "PnlDataView", "PnlReportAnalyze", "Panel12"}));
    // The first entry of this section opens the statement view on 资产负债表. The table change must be
    // announced once, not again when the combo box is set.
    list->setCurrentRow(0);
    w.LstDetailDblClick();
    EXPECT_TRUE(w.statementViewShowing());
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("资产负债表"));
    EXPECT_EQ(tableChanges.size(), 1);

    // The company section brings the tree back and empties the list, undoing what the other
    // sections did.
    w.navigatorSectionClicked(section("FlatPanel1"));
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(treePanel->isHidden());
    EXPECT_EQ(list->count(), 0);
    // The list is empty, so there is no row to act on; the count from the earlier double click
    // must stay at 1.
    w.LstDetailDblClick();   // nothing in the company section
    EXPECT_EQ(validations.size(), 1);
}

// Covers the whole suite, including the test defined below it, since instantiation does not depend
// on the order of definitions.
INSTANTIATE_TEST_SUITE_P(Engines, NavigationTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// setup.scf [edition] all = 1: every entry an edition hides is shown, with a right the administrator
// holds; an entry with nothing behind it stays greyed. Without the switch the entries stay hidden.
TEST_P(NavigationTest, EditionSwitchShowsTheHiddenEntriesWithTheirRights)
{
    // Returns a count and not a yes or no, so that a right granted twice shows up as 2.
    const auto held = [](const char *component) {
        return Tdm::OpenSQL(QStringLiteral("select count(*) from UserRight u, \"right\" r where u.rightid = r.id "
                                           "and u.userid = 'admin' and r.ComponentName = ?"),
                            {QString::fromLatin1(component)})
            .asInteger(0, 0);
    };
    platform::MessageRecorder messages;
    login("1", 0, 1, 1, 0);
    {
        MainWindow w;
        w.show();
        EXPECT_FALSE(entry(w, "mnuMergeData")->isVisible());
    }
    // The starting point: while the entry is hidden, the administrator has no right to it either.
    EXPECT_EQ(held("mnuMergeData"), 0);

    // InitProgramGlobals() runs after each change of the switch so that the globals are set up
    // again before the next window is built.
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("all"), QStringLiteral("1"));
    InitProgramGlobals();
    QList<THandOverCall> &merges = record(QStringLiteral("TFrm_sum_data"));
    {
        MainWindow w;
        w.show();
        for (const char *name : {"mnuNewChildCompany", "mnuMergeData", "mnuPerformanceEvaluation", "N137", "mnuAddIndustry"})
            EXPECT_TRUE(entry(w, name)->isVisible()) << name;
        EXPECT_EQ(held("mnuMergeData"), 1);
        // Shown by the switch, yet with nothing registered behind it, in contrast to mnuMergeData,
        // whose hand-over was recorded above.
        EXPECT_FALSE(entry(w, "mnuAddIndustry")->isEnabled());
        QAction *merge = entry(w, "mnuMergeData");
        ASSERT_TRUE(merge->isEnabled());
        merge->trigger();
        EXPECT_EQ(merges.size(), 1);
    }
    {
        MainWindow again;   // a second start adds no second right
        again.show();
    }
    EXPECT_EQ(held("mnuMergeData"), 1);
    // Clears the switch and sets the globals up again, because resetState() touches neither and
    // later tests expect the hidden entries to be hidden.
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("all"), QString());
    InitProgramGlobals();
}
