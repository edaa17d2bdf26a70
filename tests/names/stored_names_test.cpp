/*
 * Checks how typed names are cleaned or refused, first on the rule's own functions and then
 * through the calls that store names. paths() lists those calls as pairs of functions, one that
 * stores a name and one that reads back what is stored. The parameterised test runs every pair
 * against the same four names, comparing the stored names before and after a refusal. SetUp
 * prepares the company and the item that the renaming paths need, and the paths share one database
 * within a test run, so names stored earlier are still there for later ones.
 */
#include "test_database.h"

#include "appserver/stored_names.h"
#include "budget/budget_objects.h"
#include "comparison/comparison_schemes.h"
#include "factor/analysis_objects.h"
#include "indicators/detail_item_codes.h"
#include "indicators/detail_item_rename.h"
#include "indicators/detail_properties.h"
#include "indicators/formula_editor.h"
#include "indicators/report_composer.h"
#include "indicators/user_defined_store.h"
#include "output/report_models.h"
#include "output/text_style_sets.h"
#include "platform/home_folder.h"
#include "shell/company_record.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"
#include "shell/user_admin.h"

#include <gtest/gtest.h>

#include <functional>

using appserver::Engine;

namespace {

// A high surrogate, which is half of a UTF-16 pair and is not a character without its low half.
const QChar kLoneHalf(0xD800);

} // namespace

// The one rule: marks dropped wherever they stand, the name trimmed; half a character, a NUL and more
// characters than the column holds refused, with the reason.
TEST(NameRule, MarksAreDroppedAndWhatCannotBeStoredIsRefusedWithTheReason)
{
    EXPECT_EQ(appserver::NameAsStored(QChar(0xFFFE) + QStringLiteral("申公司")), QStringLiteral("申公司"));
    // Spaces at both ends and a mark after each of the first two characters all go, leaving three
    // characters.
    EXPECT_EQ(appserver::NameAsStored(QStringLiteral(" 酉") + QChar(0xFFFE) + QStringLiteral("公") + QChar(0xFEFF)
                                      + QStringLiteral("司 ")),
              QStringLiteral("酉公司"));

    // Repeated 200 times, this has a QString size of 400 but counts as 200 characters, so it still
    // fits a width of 200.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // An empty fault means the name is accepted, and a width of 0 means there is no limit on its
    // length.
    const struct {
        const char *what;
        QString name;
        int width;
        const char *fault;
    } cases[] = {
        {"plain", QStringLiteral("甲公司"), 0, ""},
        {"half a character", QStringLiteral("甲") + kLoneHalf + QStringLiteral("乙"), 0, "中有残缺的字符"},
        {"a low half alone", QStringLiteral("甲") + QChar(0xDC00), 0, "中有残缺的字符"},
        {"NUL", QStringLiteral("庚") + QChar(0) + QStringLiteral("公司"), 0, "中有空字符（\\0）"},
        {"as long as the column", QString(200, u'长'), 200, ""},
        {"one past the column", QString(201, u'长'), 200, "超过200个字"},
        // The server counts characters: one beyond the basic plane is one, though two UTF-16 units.
        {"characters beyond the plane", emoji.repeated(200), 200, ""},
        {"any length without a width", QString(5000, u'长'), 0, ""},
    };
    // The expected texts are UTF-8 bytes and need decoding first. Their \\0 is a backslash and a
    // zero, not a NUL, so the C string does not end there.
    for (const auto &c : cases)
        EXPECT_EQ(appserver::NameFault(c.name, c.width), QString::fromUtf8(c.fault)) << c.what;

    // The table and column are found whatever their case. For corp.CorpName the answer is 0, which
    // NameFault takes as no limit.
    EXPECT_EQ(appserver::NameColumnWidth(QStringLiteral("DB_ZICH"), QStringLiteral("FD_NAME")), 200);
    EXPECT_EQ(appserver::NameColumnWidth(QStringLiteral("corp"), QStringLiteral("CorpName")), 0);
    // Text for messages has to be printable: the NUL turns into a visible \0 and the lone half
    // into a question mark.
    EXPECT_EQ(appserver::ShownName(QStringLiteral("庚") + QChar(0) + QStringLiteral("公司") + kLoneHalf),
              QStringLiteral("庚\\0公司?"));
    // A long name is cut for display: 40 characters become the first 30 and an ellipsis.
    EXPECT_EQ(appserver::ShownName(QString(40, u'长')), QString(30, u'长') + u'…');
    // Once the mark is dropped nothing is left, and that has a reason of its own, different from
    // the faults above.
    EXPECT_EQ(appserver::NameRefusalText(QString(QChar(0xFEFF)), {}, {}, QStringLiteral("名称")),
              QStringLiteral("名称中只有不显示的字符，请改正后再保存。"));
}

// Every path that stores a name a user types, on both engines: a name with the marks is stored
// without them (SQLite would store "\uFFFE申公司" byte-swapped and read a U+FFFE inside a name back as
// U+FFFD), and a name holding half a character or a NUL is refused with the reason, nothing written.
class StoredNamesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The current user is not part of the fixture, so it is set here instead of relying on
        // what an earlier test left.
        CurUser().Id = 0;
        CurUser().OrgId = 0;
        // AddCompany writes the new id to m_company, which 修改公司 needs later. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_EQ(AddCompany({QStringLiteral("原公司"), QStringLiteral("900001"), QString(), 0, 0}, &m_company),
                  TAddCompanyResult::Added);
        // Gives 修改项目 an item to rename.
        AddDetailItem(CustomItemTable, kCompanyCode, QStringLiteral("旧项目"), -1, {}, {}, false);
    }
    void TearDown() override { m_db.reset(); }

    // Returns the first field of every row, so a query must put the name first.
    static QStringList column(const QString &sql, const QVariantList &params = {})
    {
        const dataset::DataSet rows = Tdm::OpenSQL(sql, params);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.asString(r, 0);
        return out;
    }

    // One way a name is stored: Store gives the refusal's text (empty when it stored the name),
    // Stored the names the path's table holds.
    struct Path {
        const char *what;
        // The calls refuse in different ways, by an exception, a returned check or a plain text.
        // Each store function turns its own way into one string, so the test can treat them alike.
        std::function<QString(const QString &)> store;
        std::function<QStringList()> stored;
    };
    // Some of the functions capture this to reach m_company and m_next, so the list must not
    // outlive the fixture.
    QList<Path> paths();

    // Being static, it can be used in lambdas that capture nothing.
    static inline const QString kCompanyCode = QStringLiteral("900001");
    std::unique_ptr<TestDatabase> m_db;
    qint64 m_company = 0;
    int m_next = 0; // keeps codes and ids apart
};

namespace {

// What a path refused, as the form shows it.
QString refusalOf(const std::function<void()> &Store)
{
    // NameRefused alone counts as a refusal. Another exception passes through and fails the test.
    try {
        Store();
    } catch (const appserver::NameRefused &e) {
        return e.message();
    }
    return {};
}

QString refusalOf(const useradmin::TCheck &Check)
{
    // An empty check means there was no objection.
    return Check ? Check->Text : QString();
}

} // namespace

QList<StoredNamesTest::Path> StoredNamesTest::paths()
{
    // Passed as the acting user when organisations and users are saved. It is captured by value,
    // as scratch is, because the lambdas run after paths() has returned and a reference would
    // dangle.
    FuserInf super;
    super.Jibie = QStringLiteral("1");
    super.ManageStatus = 1;
    // The test's own home folder.
    const QString scratch = platform::homeFolder() + QStringLiteral("/setup.scf");
    return {
        {"新建公司",
         [this](const QString &name) {
             // The counter moves on at every call, so the first company gets 910001, clear of
             // SetUp's 900001, and a repeated code cannot be what causes a refusal. Organisations
             // and users draw on the same counter, so their numbers leave gaps but do not repeat.
             return refusalOf([&] { AddCompany({name, QString::number(910000 + ++m_next), QString(), 0, 0}); });
         },
         [] { return column(QStringLiteral("select CorpName from corp")); }},
        {"修改公司",
         [this](const QString &name) {
             // The old name is read again each time, because an accepted case has already changed
             // it: 原公司 becomes 申公司, and that is the old name for the next case.
             const QString before = column(QStringLiteral("select CorpName from corp where id = ?"), {m_company}).value(0);
             return refusalOf([&] { ChangeCompany({m_company, name, QString(), before, QString(), -1}); });
         },
         [] { return column(QStringLiteral("select CorpName from corp")); }},
        {"组织机构",
         [this, super](const QString &name) {
             // This call returns its refusal instead of throwing, so the other overload of
             // refusalOf is chosen.
             return refusalOf(useradmin::SaveOrganisation(super, {0, QStringLiteral("0"), QString::number(100 + ++m_next), name}));
         },
         [] { return column(QStringLiteral("select orgname from t_org")); }},
        {"用户",
         [this, super](const QString &name) {
             useradmin::TUserInput user;
             // The code changes with each call and the other fields are filled in, leaving the
             // name as the part under test.
             user.Bianma = QStringLiteral("u%1").arg(++m_next);
             user.Name = name;
             user.Password = QStringLiteral("pw");
             user.OrgIdText = QStringLiteral("0");
             user.Rights = useradmin::RightNames().mid(0, 1);
             return refusalOf(useradmin::SaveUser(super, user));
         },
         [] { return column(QStringLiteral("select name from \"user\"")); }},
        {"编写指标",
         [](const QString &name) { return refusalOf([&] { StoreUserIndicator(QStringLiteral("01"), QStringLiteral("1"), {}, name, false, 0); }); },
         [] { return column(QStringLiteral("select fd_name from db_ZiDingY")); }},
        {"定义图",
         [](const QString &name) {
             return refusalOf([&] { SaveChartDefinition(name, QStringLiteral("0"), QStringLiteral("0"), {}, 0); });
         },
         [] { return column(QStringLiteral("select chartname from db_chartdefine")); }},
        {"定义表",
         [](const QString &name) { return refusalOf([&] { SaveTableDefinition(name, QString(), {}, 0); }); },
         [] { return column(QStringLiteral("select tablename from db_tabledefine")); }},
        {"定义报告",
         [](const QString &name) {
             return refusalOf([&] { SaveReportTemplate(name, {{QStringLiteral("图"), QStringLiteral("000001"), {}, 0, -1}}, 0); });
         },
         [] { return column(QStringLiteral("select itemtitle from db_itemdefine2")); }},
        {"分析对象",
         [](const QString &name) {
             TAnalysisObject object;
             object.Name = name;
             object.ModuleName = QStringLiteral("模块");
             object.UserId = QStringLiteral("0");
             return refusalOf([&] { InsertAnalysisObject(object); });
         },
         [] { return column(QStringLiteral("select fd_name from db_ZiDingYiZT")); }},
        {"预算分析",
         [](const QString &name) {
             TBudgetAnalysisChoice choice;
             choice.Name = name;
             return refusalOf([&] { SaveBudgetAnalysis(choice); });
         },
         [] { return column(QStringLiteral("select fd_name from db_yszdydefine")); }},
        {"报告模型",
         [](const QString &name) {
             dataset::DataSet rows;
             // The fields are added in the order of the row's values: SelfID 1, ParentID 0,
             // ItemName 前言, ItemID 1001.
             for (const char *f : {"SelfID", "ParentID", "ItemName", "ItemID"})
                 rows.addField(QString::fromLatin1(f), dataset::FieldType::String);
             rows.appendRow({1, 0, QStringLiteral("前言"), QStringLiteral("1001")});
             TModelTree tree = TModelTree::FromRows(rows);
             tree.Check(1);
             const TModelSaving saving = SaveModel(tree, name, 0);
             // The outcome comes back in a struct, and its message is taken as a refusal only when
             // nothing was saved.
             return saving.Saved ? QString() : saving.Message.Text;
         },
         [] { return column(QStringLiteral("select distinct TemplateName from ReportTemplate")); }},
        {"文字样式",
         [](const QString &name) {
             TStyleSet set;
             set.Name = name;
             return refusalOf([&] { AddStyleSet(0, set); });
         },
         [] { return column(QStringLiteral("select distinct ysName from db_font")); }},
        {"建立项目",
         [](const QString &name) {
             return refusalOf([&] { AddDetailItem(CustomItemTable, kCompanyCode, name, -1, {}, {}, false); });
         },
         [] { return column(QStringLiteral("select fd_name from db_common_list where fd_comcode = ?"), {kCompanyCode}); }},
        {"修改项目",
         [](const QString &name) {
             // Sorting by id keeps the target the same: the item from SetUp comes first, ahead of
             // those 建立项目 has added. Its present name is read each time, since an accepted case
             // renames it.
             const dataset::DataSet item = Tdm::OpenSQL(
                 QStringLiteral("select fd_code, fd_name from db_common_list where fd_comcode = ? order by id"), {kCompanyCode});
             const TRenameItem renamed{CustomItemTable, item.asString(0, 0), item.asString(0, 1)};
             return refusalOf([&] { RenameDetailItem(renamed, kCompanyCode, {name, false, false, {}}); });
         },
         [] { return column(QStringLiteral("select fd_name from db_common_list where fd_comcode = ?"), {kCompanyCode}); }},
        {"属性",
         [](const QString &name) {
             return refusalOf([&] { AddEnteredProperty(QStringLiteral("db_shouru_list"), QStringLiteral("db_shouru"), kCompanyCode, name, true); });
         },
         [] { return column(QStringLiteral("select PropertyName from property")); }},
        {"比较方案",
         [scratch](const QString &name) {
             // Schemes are kept in the scratch file, not the database, so the names already there
             // come from LoadSchemes.
             QStringList existing;
             for (const TComparisonScheme &s : LoadSchemes(scratch))
                 existing << s.Name;
             // The check gives its objection as text and runs before SaveScheme, so a refused name
             // never reaches the file.
             if (const QString problem = SchemeSaveProblem(name, existing, 1); !problem.isEmpty())
                 return problem;
             SaveScheme(scratch, existing, name, {{QStringLiteral("流动比率"), QStringLiteral("001"), QStringLiteral("0")}});
             return QString();
         },
         [scratch] {
             QStringList names;
             for (const TComparisonScheme &s : LoadSchemes(scratch))
                 names << s.Name;
             return names;
         }},
    };
}

TEST_P(StoredNamesTest, EveryTypedNameIsStoredByTheOneRule)
{
    const struct {
        QString typed;
        QString stored;   // empty: refused
        const char *fault; // in the refusal's text
    } cases[] = {
        {QChar(0xFFFE) + QStringLiteral("申公司"), QStringLiteral("申公司"), ""},
        {QStringLiteral("酉") + QChar(0xFFFE) + QStringLiteral("公") + QChar(0xFEFF) + QStringLiteral("司"), QStringLiteral("酉公司"), ""},
        {QStringLiteral("庚") + QChar(0) + QStringLiteral("公司"), QString(), "中有空字符（\\0），无法按原样保存"},
        {QStringLiteral("辛") + kLoneHalf + QStringLiteral("公司"), QString(), "中有残缺的字符，无法按原样保存"},
    };
    for (const Path &path : paths()) {
        SCOPED_TRACE(path.what);
        for (const auto &c : cases) {
            // The typed name goes into the trace in its printable form, because a NUL or half a
            // character would spoil the output.
            SCOPED_TRACE(appserver::ShownName(c.typed).toStdString());
            // Read immediately before the call, so a difference after a refusal can only come from
            // that call.
            const QStringList before = path.stored();
            const QString refused = path.store(c.typed);
            if (c.stored.isEmpty()) {
                // Part of the text is enough, since the refusal also says more than the fault
                // itself.
                EXPECT_TRUE(refused.contains(QString::fromUtf8(c.fault))) << refused.toStdString();
                EXPECT_EQ(path.stored(), before);
            } else {
                EXPECT_EQ(refused, QString());
                // Looks for the name among the others, because the table may also hold names from
                // SetUp or from earlier cases, such as 旧项目.
                EXPECT_TRUE(path.stored().contains(c.stored)) << path.stored().join(u'|').toStdString();
            }
        }
    }
}

// Runs the full set of paths and names once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, StoredNamesTest, ::testing::ValuesIn(testEngines()), EngineParamName());
