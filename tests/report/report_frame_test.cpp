// Chinese numerals, period labels of the chapters, and the report templates.
#include "report_fixture.h"

#include "report/chapter_frame.h"
#include "report/report_templates.h"
#include "shell/data_module.h"

// Numbers from 1 to 999 have a numeral; 0, negatives and 1000 give an empty text. Ten alone is 十,
// but after a hundred it is 一十 (110), and an empty tens place is read as 零 (105: 一百, 零, 五).
TEST(ChineseNumeralTest, HeadingNumerals)
{
    const struct {
        int n;
        const char *text;
    } cases[] = {{0, ""},        {1, "一"},          {9, "九"},          {10, "十"},     {11, "十一"},
                 {12, "十二"},   {20, "二十"},       {35, "三十五"},     {100, "一百"},  {101, "一百零一"},
                 {105, "一百零五"}, {110, "一百一十"}, {999, "九百九十九"}, {1000, ""}, {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(NumberToChineseNumeral(c.n), QString::fromUtf8(c.text)) << c.n;
}

TEST(PeriodLabelTest, FlowChaptersUseCumulativeLabels)
{
    TAnalysisContext ctx;
    ctx.CumulativeMode = true;
    ctx.PeriodYears[0] = "keep";
    ctx.PeriodColumns[0] = "fd_month5";
    // Six entries for five comparison slots: entry i goes to slot i + 1, so 2010年12月 lands in slot
    // 2 and 2006年04月 is dropped.
    const QStringList compare{"2011年05月", "2010年12月", "2009年01月", "2008年02月", "2007年03月", "2006年04月"};
    RefreshPeriodLabels(TLabelForm::Flow, "2012年05月", compare, ctx);
    // The month loses its leading zero and becomes the end of a range from January: 05月 reads
    // 1-5月.
    EXPECT_EQ(ctx.PeriodLabels[0], "2012年1-5月");
    EXPECT_EQ(ctx.PeriodLabels[2], "2010年1-12月");
    EXPECT_EQ(ctx.PeriodLabels[5], "2007年1-3月");
    EXPECT_EQ(ctx.PeriodLabels[6], ""); // only five comparison periods
    EXPECT_EQ(ctx.PeriodYears[5], "2007");
    EXPECT_EQ(ctx.PeriodYears[6], "");
    // The year of slot 0 is not written by the refresh, so the marker set above survives.
    EXPECT_EQ(ctx.PeriodYears[0], "keep");

    // Balance-sheet chapters keep the panel's entries, also in cumulative mode.
    RefreshPeriodLabels(TLabelForm::Plain, "2012年05月", compare, ctx);
    EXPECT_EQ(ctx.PeriodLabels[0], "2012年05月");
    EXPECT_EQ(ctx.PeriodLabels[1], "2011年05月");

    // Outside cumulative mode flow chapters use the entries too; the DuPont chapter none at all.
    ctx.CumulativeMode = false;
    RefreshPeriodLabels(TLabelForm::Flow, "2012年05月", compare, ctx);
    EXPECT_EQ(ctx.PeriodLabels[0], "2012年05月");
    // A marker no refresh would produce, to show that the None form leaves the labels untouched.
    ctx.PeriodLabels[0] = "x";
    RefreshPeriodLabels(TLabelForm::None, "2012年05月", compare, ctx);
    EXPECT_EQ(ctx.PeriodLabels[0], "x");
}

// Chapter numbers outside the table give a null pointer, as 0 and 17 do, so a caller has to check
// before reading. An empty hint is different: chapters 2 and 16 exist but have none.
TEST(ChapterInfoTest, HintsAndLabelForms)
{
    EXPECT_EQ(ChapterInfo(3)->Hint, "正在生成成本费用分析...");
    EXPECT_EQ(ChapterInfo(14)->Hint, "正在生成杜邦分析...");
    EXPECT_TRUE(ChapterInfo(2)->Hint.isEmpty());
    EXPECT_TRUE(ChapterInfo(16)->Hint.isEmpty());
    EXPECT_EQ(ChapterInfo(5)->Form, TLabelForm::Plain);
    EXPECT_EQ(ChapterInfo(11)->Form, TLabelForm::Plain);
    EXPECT_EQ(ChapterInfo(12)->Form, TLabelForm::Flow);
    EXPECT_EQ(ChapterInfo(14)->Form, TLabelForm::None);
    EXPECT_EQ(ChapterInfo(0), nullptr);
    EXPECT_EQ(ChapterInfo(17), nullptr);
}

TEST(TemplateTest, BuiltInTemplates)
{
    const struct {
        const char *name;
        int count;
        int firstCode;
    } cases[] = {{"GuanLiSP", 27, 3}, {"JingYinFX", 10, 12}, {"XianJinLL", 9, 13},
                 {"JingYingCG", 18, 1}, {"CaiWuZK", 18, 5}, {"Other", 0, 0}, {"", 0, 0}};
    for (const auto &c : cases) {
        // The null callback shows that built-in names need no ticked items. An unknown or empty
        // name gives an empty template, not an error.
        const TNewCiXu t = GetReportChapters(c.name, 7, nullptr);
        EXPECT_EQ(t.Count(), c.count) << c.name;
        // first() must not be called on an empty list.
        if (c.count) {
            EXPECT_EQ(t.Codes.first(), c.firstCode) << c.name;
        }
    }
    // 财务状况 leaves out section 1 of chapter 7.
    const TNewCiXu caiwu = BuiltInTemplate("CaiWuZK");
    const int heading = int(caiwu.Titles.indexOf("偿债能力分析"));
    // Stops here if the title is missing: indexOf would give -1, and heading + 1 would then
    // quietly check entry 0.
    ASSERT_GE(heading, 0);
    EXPECT_EQ(caiwu.Sections[heading + 1], 2);
    EXPECT_EQ(caiwu.Titles[heading + 1], "流动比率");
}

// The last three digits are the section and those before them the chapter: 13008 is chapter 13,
// section 8, and 9000 the heading of chapter 9. An id without chapter digits (001), with a letter
// or with a sign throws.
TEST(TemplateTest, ItemIds)
{
    EXPECT_EQ(SplitTemplateItemId("1001"), std::make_pair(1, 1));
    EXPECT_EQ(SplitTemplateItemId("13008"), std::make_pair(13, 8));
    EXPECT_EQ(SplitTemplateItemId("9000"), std::make_pair(9, 0));
    for (const char *bad : {"", "001", "12a4", "-1000"})
        EXPECT_THROW(SplitTemplateItemId(bad), ETemplateItemId) << bad;
}

class TemplateDbTest : public ReportDbTest {
protected:
    static void AddModelRow(int User, const QString &Name, int ItemId, const QString &Title, int SelfId,
                            const QString &Flag = QStringLiteral("1"))
    {
        // SelfID is the row's place in the model's tree, and Flag "1" marks the user's default
        // model.
        Tdm::ExecSQL("insert into ReportTemplate (userid, TemplateName, itemname, type, LevelID, itemid, SelfID, "
                     "ParentID, Edition, Flag) values (?, ?, ?, 'C', 1, ?, ?, 0, '1', ?)",
                     {QString::number(User), Name, Title, ItemId, SelfId, Flag});
    }
};

TEST_P(TemplateDbTest, SystemTemplateIsTheUsersDefaultModelElseTheTickedItems)
{
    const auto ticked = [] { return QList<TTemplateItem>{{"7000", "偿债"}, {"7003", "速动"}}; };
    // User 7 has no stored model yet, so the ticked items are used; without a callback either, the
    // template is empty.
    TNewCiXu t = GetReportChapters("System", 7, ticked);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Codes, QList<int>({7, 7}));
    EXPECT_EQ(t.Sections, QList<int>({0, 3}));
    EXPECT_TRUE(GetReportChapters("System", 7, nullptr).Codes.isEmpty());

    // The default model in its tree order; another user's model and a model that is not the
    // default do not count.
    AddModelRow(7, "我的", 9000, "营运", 3);
    // The rows go in with SelfID 3, 2, 1, so reading them in insertion order would give chapters
    // 9, 5, 5 instead of 5, 5, 9.
    AddModelRow(7, "我的", 5001, "资产构成基本情况", 2);
    AddModelRow(7, "我的", 5000, "资产", 1);
    AddModelRow(7, "旧的", 1000, "利润", 1, "0");
    AddModelRow(8, "他的", 3000, "成本", 1);
    EXPECT_TRUE(UserHasOwnTemplate(7));
    EXPECT_FALSE(UserHasOwnTemplate(9));
    t = GetReportChapters("System", 7, ticked);
    EXPECT_EQ(t.Codes, QList<int>({5, 5, 9}));
    EXPECT_EQ(t.Sections, QList<int>({0, 1, 0}));
    EXPECT_EQ(t.Titles, QStringList({"资产", "资产构成基本情况", "营运"}));
}

TEST_P(TemplateDbTest, ModuleTemplateIsOneChapterOfTheMasterTree)
{
    const TNewCiXu t = LoadModuleTemplate(7);
    // With fewer than two entries the loop over rising sections would check nothing.
    ASSERT_GT(t.Count(), 1);
    EXPECT_EQ(t.Sections.first(), 0);
    for (int i = 0; i < t.Count(); ++i)
        EXPECT_EQ(t.Codes[i], 7);
    // Strictly rising sections also rule out duplicates.
    for (int i = 1; i < t.Count(); ++i)
        EXPECT_GT(t.Sections[i], t.Sections[i - 1]);
    // A user's model named like the master tree is not the master tree.
    AddModelRow(7, "System", 7001, "我的流动比率", 99, "0");
    EXPECT_EQ(LoadModuleTemplate(7).Count(), t.Count());
    // value(0) gives 0 for an empty list, so a missing chapter fails the comparison instead of
    // reading out of range.
    EXPECT_EQ(LoadModuleTemplate(10).Codes.value(0), 10);
}

// Only the database tests repeat for each engine; the plain TEST cases above run once.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateDbTest, ::testing::ValuesIn(testEngines()), EngineParamName());
