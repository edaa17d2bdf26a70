/*
 * Fills t_log with six fixed entries and checks how the log is filtered, labelled and turned into
 * an export sheet, once per engine. QueryLog returns a data set with its own cursor, and
 * BuildLogSheet reads on from that cursor and moves it, so the state of the data set decides what
 * a second export contains. Separate lookups translate between user code and name and between
 * organisation id and name.
 */
#include "shell/data_module.h"
#include "shell/log_viewer.h"
#include "test_database.h"

#include <gtest/gtest.h>

using appserver::Engine;

namespace {

// One row of t_log. The date is text of fixed width, so its alphabetical order is also its order
// in time.
struct LogRow {
    const char *info;
    const char *date;
    const char *userId;
    const char *userName;
    const char *kind;
    int orgId;
    const char *orgName;
};

// Newest first: 日志信息 of each row is its letter.
const LogRow kLog[] = {
    {"e", "2024-02-29 23:59", "u1", "张三", "9", 13, "城西支行"},
    {"a", "2024-03-01 00:00", "u1", "张三", "1", 12, "城东支行"},
    {"b", "2024-03-15 10:30", "u2", "李四", "2", 13, "城西支行"},
    {"f", "2024-03-20 08:00", "u2", "李四", "5", 13, "城西支行"},
    {"c", "2024-03-31 23:59", "u1", "张三", "3", 12, "城东支行"},
    {"d", "2024-04-01 00:00", "u'3", "O'Neil", "4", 12, "城东支行"},
};

// Reads by row number, which gives the letters in result order, so one comparison checks both
// filter and sorting.
QStringList infos(const dataset::DataSet &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.asString(r, QStringLiteral("日志信息"));
    return out;
}

} // namespace

class LogViewerTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The rows go in from oldest to newest, so the expected order d, c, f, b, a, e can only
        // come from sorting in the query.
        for (const LogRow &r : kLog)
            Tdm::ExecSQL(QStringLiteral("insert into t_log (loginfo, logdate, userid, username, logtype, orgid, orgname) "
                                        "values (?, ?, ?, ?, ?, ?, ?)"),
                         {QString::fromUtf8(r.info), QString::fromUtf8(r.date), QString::fromUtf8(r.userId),
                          QString::fromUtf8(r.userName), QString::fromUtf8(r.kind), r.orgId, QString::fromUtf8(r.orgName)});
    }
    // There is no TearDown: the database goes when the fixture is destroyed after each test.
    std::unique_ptr<TestDatabase> m_db;
};

// Filter fields stand in the order kind, user code, organisation id, first day, last day. Kind 0,
// an empty text or an invalid date leaves that condition out, and the others must all hold. Rows e
// and d lie one minute outside March, so they show an error at either end of the range.
TEST_P(LogViewerTest, QueryFiltersAndOrdersNewestFirst)
{
    const QDate march1(2024, 3, 1);
    const QDate march31(2024, 3, 31);
    struct Case {
        const char *label;
        TLogFilter filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"everything", {}, {"d", "c", "f", "b", "a", "e"}},
        // From 00:00 of the first day to 23:59 of the last, both included.
        {"dates", {0, {}, {}, march1, march31}, {"c", "f", "b", "a"}},
        {"start only", {0, {}, {}, march31, {}}, {"d", "c"}},
        {"end only", {0, {}, {}, {}, march1}, {"a", "e"}},
        // The entry 删除公司 (index 3) finds the rows of kind 3.
        {"kind", {3, {}, {}, {}, {}}, {"c"}},
        {"user code with a quote", {0, QStringLiteral("u'3"), {}, {}, {}}, {"d"}},
        {"user code not trimmed", {0, QStringLiteral("u1 "), {}, {}, {}}, {}},
        {"text that would break a quoted literal", {0, QStringLiteral("x' or '1'='1"), {}, {}, {}}, {}},
        {"organisation", {0, {}, QStringLiteral("12"), {}, {}}, {"d", "c", "a"}},
        {"organisation with blanks", {0, {}, QStringLiteral(" 13 "), {}, {}}, {"f", "b", "e"}},
        {"all together", {1, QStringLiteral("u1"), QStringLiteral("12"), march1, march31}, {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(infos(QueryLog(c.filter)), c.expected);
    }
}

// The seven columns are found by these Chinese names, so names and order are both fixed. Kinds are
// returned as texts, and kind 9, which has no text of its own, becomes 其他.
TEST_P(LogViewerTest, ResultHasTheGridColumnsAndKindTexts)
{
    const dataset::DataSet rows = QueryLog({});
    QStringList names;
    for (const dataset::FieldDef &f : rows.fields())
        names << f.name;
    EXPECT_EQ(names, (QStringList{"机构编码", "组织机构", "用户编码", "用户名", "日志信息", "操作时间", "日志类型"}));

    QStringList kinds;
    for (int r = 0; r < rows.rowCount(); ++r)
        kinds << rows.asString(r, QStringLiteral("日志类型"));
    EXPECT_EQ(kinds, (QStringList{"导入数据", "删除数据", "生成报告", "新建公司", "用户登录", "其他"}));
    EXPECT_EQ(rows.asString(0, 0), QStringLiteral("12"));
    EXPECT_EQ(rows.asString(0, QStringLiteral("用户名")), QStringLiteral("O'Neil"));
    EXPECT_EQ(rows.asString(0, QStringLiteral("操作时间")), QStringLiteral("2024-04-01 00:00"));
}

// The id is a number in the table, so text that is not wholly a number throws instead of matching
// nothing. A single blank throws too, whereas an empty id means no filter.
TEST_P(LogViewerTest, OrganisationIdMustBeAWholeNumber)
{
    for (const char *text : {"1a", "a", "1 or 1=1", " "}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(QueryLog({0, {}, QString::fromUtf8(text), {}, {}}), LogFilterError);
        EXPECT_THROW(LogOrgNameOfId(QString::fromUtf8(text)), LogFilterError);
    }
}

// Names and codes are compared whole, so 城东 does not find 城东'支行, and an unknown value gives an
// empty string.
TEST_P(LogViewerTest, LookupsFillTheOtherField)
{
    Tdm::ExecSQL(QStringLiteral("insert into t_org (orgid, orgname, porgid) values (12, ?, 0), (13, ?, 0)"),
                 {QStringLiteral("城东'支行"), QStringLiteral("城西支行")});
    // u0 is inserted after u2 with the same name. This shows that "first" means the order of
    // insertion, not the lowest code. The table name is quoted because user is a reserved word in
    // PostgreSQL.
    for (const auto &[code, name] : {std::pair{"u1", "张三"}, {"u2", "李四"}, {"u0", "李四"}})
        Tdm::ExecSQL(QStringLiteral("insert into \"user\" (bianma, name, password, jibie, orgid, managestatus, "
                                    "rolestatus, corpid, logid) values (?, ?, '', '2', 0, 0, 0, 0, 0)"),
                     {QString::fromUtf8(code), QString::fromUtf8(name)});

    EXPECT_EQ(LogUserNameOfCode(QStringLiteral("u1")), QStringLiteral("张三"));
    EXPECT_EQ(LogUserNameOfCode(QStringLiteral("u9")), QString());
    // Two users of one name: the first one's code.
    EXPECT_EQ(LogUserCodeOfName(QStringLiteral("李四")), QStringLiteral("u2"));
    EXPECT_EQ(LogUserCodeOfName(QStringLiteral("王五")), QString());
    EXPECT_EQ(LogOrgNameOfId(QStringLiteral("12")), QStringLiteral("城东'支行"));
    EXPECT_EQ(LogOrgNameOfId(QStringLiteral("14")), QString());
    EXPECT_EQ(LogOrgIdOfName(QStringLiteral("城东'支行")), QStringLiteral("12"));
    EXPECT_EQ(LogOrgIdOfName(QStringLiteral("城东")), QString());
}

TEST_P(LogViewerTest, SheetRunsFromTheCurrentRowAndLeavesTheCursorPastTheEnd)
{
    dataset::DataSet log = QueryLog({0, QStringLiteral("u1"), {}, {}, {}}); // c, a, e
    ASSERT_EQ(log.rowCount(), 3);
    // Records count from 0, so this skips row c and leaves a and e for the sheet.
    log.setRecNo(1);

    std::optional<TLogSheet> sheet = BuildLogSheet(log);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Caption, QStringLiteral("Zelmont－Ardentis－日志输出"));
    EXPECT_EQ(sheet->Titles.size(), 7);
    EXPECT_EQ(sheet->Titles.first(), QStringLiteral("机构编码"));
    ASSERT_EQ(sheet->Rows.size(), 2);
    EXPECT_EQ(sheet->Rows[0], (QStringList{"12", "城东支行", "u1", "张三", "a", "2024-03-01 00:00", "用户登录"}));
    EXPECT_EQ(sheet->Rows[1][4], QStringLiteral("e"));
    EXPECT_EQ(sheet->ColumnWidth, 15);
    EXPECT_TRUE(log.eof());

    // Again without a new query: the titles only.
    sheet = BuildLogSheet(log);
    ASSERT_TRUE(sheet);
    // A sheet is still built, because the data set holds three rows; that none is left after the
    // cursor does not matter.
    EXPECT_EQ(sheet->Titles.size(), 7);
    EXPECT_TRUE(sheet->Rows.isEmpty());
}

// Fewer than two rows give no sheet, and the refusal leaves the cursor on the first row.
TEST_P(LogViewerTest, ALogOfOneRowIsNotExported)
{
    dataset::DataSet one = QueryLog({3, {}, {}, {}, {}});
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_FALSE(BuildLogSheet(one));
    EXPECT_EQ(one.recNo(), 0);
    dataset::DataSet none = QueryLog({0, QStringLiteral("nobody"), {}, {}, {}});
    EXPECT_FALSE(BuildLogSheet(none));
}

INSTANTIATE_TEST_SUITE_P(Engines, LogViewerTest, ::testing::ValuesIn(testEngines()), EngineParamName());
