// The change-reason paragraphs of the balance sheet (资产总额, 负债总额, 所有者权益) and of the income
// statement (营业利润, 总成本): the leaf items of either statement format, every item that changed, and a
// listed sum equal to the real change.
#include "items_rows.h"

#include "exhibits/charts/chart_host.h"
#include "report/advisory_chapters.h"
#include "report/balance_total_changes.h"
#include "report/items_asset_structure.h"
#include "report/items_capital_structure.h"
#include "report/items_cost.h"
#include "report/items_profit.h"
#include "shell/data_module.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

using statements::StatementFormat;
using statements::StatementKind;

namespace {

// Turns "1,200.00万元" into 1200. Text that is no number becomes 0, so a misread amount shows up as
// a wrong sum in the caller.
double amountOf(QString Text)
{
    return Text.remove(u',').remove(QStringLiteral("万元")).toDouble();
}

// What a paragraph tells about Total: the entries of its increase and decrease lists and the net
// change they make (increases less decreases). Each list's "共计" is checked against its entries.
struct ToldChange {
    // The list an entry is in tells what it does to the total, not which way the item itself
    // moved. "资产减值损失增加5.00万元" lowers the profit and so belongs to the decreases.
    QStringList Increases, Decreases; // "名称增加x" / "名称减少x" as written
    double Net = 0;
};

ToldChange toldChange(const QString &Text, const QString &Total)
{
    ToldChange told;
    // The pattern is anchored at both ends, so an entry must consist of a name, a direction and an
    // amount and nothing else: "存货净额增加340.00万元" gives 存货净额, 增加 and 340.00.
    static const QRegularExpression entry(QStringLiteral("^(.+?)(增加|减少)([-0-9,.]+)万元$"));
    // The same steps read both lists. Only the word looked for, the list filled and the sign in
    // the net differ.
    for (const auto &[word, list, sign] : {std::tuple{QStringLiteral("增加"), &told.Increases, 1},
                                           std::tuple{QStringLiteral("减少"), &told.Decreases, -1}}) {
        const QString head = QStringLiteral("以下项目的变动使") + Total + word + u'：';
        const qsizetype from = Text.indexOf(head);
        // A total may have only one of the lists, so a missing one is no failure. A text with
        // neither gives a net of 0, which is why callers should also expect a change other than 0
        // or look for the opening words.
        if (from < 0)
            continue;
        // The search starts at the list's own head, so that a 共计 of an earlier paragraph is not
        // taken. When there is none the index is -1 and the expectation fails.
        const qsizetype until = Text.indexOf(QStringLiteral("共计") + word, from);
        EXPECT_GT(until, from) << Text.toStdString();
        const QString body = Text.mid(from + head.size(), until - from - head.size());
        double sum = 0;
        // Entries are separated by the full-width comma, while amounts use the ordinary one, so
        // "1,200.00" is not torn apart. The comma before 共计 leaves an empty last part, which is
        // skipped.
        for (const QString &part : body.split(u'，', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = entry.match(part);
            EXPECT_TRUE(m.hasMatch()) << part.toStdString();
            *list << part;
            // Adds the amounts as printed, whatever the entry's own direction; the sign is applied
            // once for the whole list below.
            sum += amountOf(m.captured(3));
        }
        // Anchored to the place where 共计 was found. The second group takes the unit along, and
        // amountOf removes it again.
        static const QRegularExpression closing(QStringLiteral("^共计(增加|减少)([0-9,.]+万元)"));
        const QRegularExpressionMatch c = closing.match(Text.mid(until));
        EXPECT_TRUE(c.hasMatch());
        // Half of the last printed digit: the sum of the entries must agree with the stated total
        // to the cent.
        EXPECT_NEAR(amountOf(c.captured(2)), sum, 0.005) << Text.toStdString();
        told.Net += sign * sum;
    }
    return told;
}

// A figure the period does not hold.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One statement line with its figures for the two periods. A kNone is taken differently by the two
// tests on figures alone: the first leaves the line out of that period, the second records it as a
// blank.
struct Row {
    const char *Code;
    const char *Name;
    double Prior, Current;
};

struct ChangeCase {
    const char *Title;
    StatementFormat Format;
    const char *Total;
    std::vector<Row> Rows;
    // The order counts, since the whole list is compared. The leading minus marks a deducted item
    // and is not the sign of its change: "-库存股 50.00" is a deduction that grew by 50.
    QStringList Expected; // "名称 change", deducted ones "-名称 change"
};

// A company of our own in the new format, typed in by hand: 58,800 → 62,750 万元.
std::vector<Row> ownCompanyAssets()
{
    // The figures add up at each level: 6,000 + 7,800 + 10,000 = 23,800 and 3,000 + 28,000 + 2,000
    // + 2,000 = 35,000, together 58,800. Two tests use them, one from figures alone and one
    // through the database, so a changed number must keep the sums and the expectations of both.
    return {{"100100", "资产总计", 58800, 62750},  {"110100", "流动资产合计", 23800, 26550},
            {"111001", "货币资金", 6000, 8500},    {"113001", "应收账款", 7800, 9000},   {"115001", "存货", 10000, 9050},
            {"120100", "非流动资产合计", 35000, 36200}, {"121001", "长期股权投资", 3000, 3200},
            {"131903", "固定资产", 28000, 27250},  {"133001", "在建工程", 2000, 3750},   {"141001", "无形资产", 2000, 2000}};
}

QString described(const TItemChange &I)
{
    return (I.Deducted ? QStringLiteral("-") : QString()) + I.Name + u' ' + QString::number(I.Change, 'f', 2);
}

} // namespace

// The items of a total on the two templates, from figures alone.
TEST(BalanceTotalChanges, LeafItemsOfEitherFormatAddUpToTheTotal)
{
    // The first case must come to 16,200 − 14,915 = 1,285, and 400 + 340 + 290 + 150 + 70 + 35
    // does. Counting 固定资产原价 or a subtotal as well would count the same money twice. The second
    // comes to 3,950, with 无形资产 listed although it did not change.
    const ChangeCase cases[] = {
        {"old format: net lines, not gross values, contra accounts and subtotals",
         StatementFormat::Old,
         "100100",
         {{"100100", "资产总计", 14915, 16200},   {"110100", "流动资产合计", 7465, 8280}, {"111001", "货币资金", 1350, 1500},
          {"111904", "短期投资", 320, 360},       {"111503", "减：短期投资跌价准备", 25, 30},
          {"111002", "短期投资净额", 295, 330},   {"113904", "应收账款", 2800, 3100}, {"113503", "减：坏账准备", 120, 130},
          {"113001", "应收账款净额", 2680, 2970}, {"115903", "存货", 3300, 3650},    {"115502", "减：存货跌价准备", 160, 170},
          {"115001", "存货净额", 3140, 3480},     {"121001", "长期股权投资", 850, 900}, {"121002", "长期债权投资", 200, 220},
          {"121100", "长期投资净额", 1050, 1120}, {"130100", "固定资产合计", 6400, 6800},
          {"131904", "固定资产原价", 9800, 10600}, {"131502", "减：累计折旧", 3400, 3800},
          {"131903", "固定资产净值", 6400, 6800}},
         {"固定资产净额 400.00", "存货净额 340.00", "应收账款净额 290.00", "货币资金 150.00", "长期投资净额 70.00",
          "短期投资净额 35.00"}},
        {"new format: long-term equity investments and every other changed item",
         StatementFormat::New,
         "100100",
         ownCompanyAssets(),
         {"固定资产 -750.00", "存货 -950.00", "应收账款 1200.00", "货币资金 2500.00", "长期股权投资 200.00",
          "在建工程 1750.00", "无形资产 0.00"}},
        {"a subtotal carried without its items, one carried with some of them",
         StatementFormat::Old,
         "200100",
         {{"200100", "负债合计", 7910, 8350},   {"210100", "流动负债合计", 4810, 5150}, {"211001", "短期借款", 2100, 2250},
          {"212001", "应付账款", 1950, 2100},   {"220100", "长期负债合计", 3100, 3200}},
         {"长期负债 100.00", "短期借款 150.00", "应付账款 150.00", "流动负债其他项目 40.00"}},
        {"a subtotal never stored in one period has no rest of its own: the total's rest holds it",
         StatementFormat::Old,
         "200100",
         {{"200100", "负债合计", 7910, 8350},   {"210100", "流动负债合计", 4810, kNone}, {"211001", "短期借款", 2100, 2250},
          {"212001", "应付账款", 1950, 2100},   {"220100", "长期负债合计", 3100, 3200}},
         {"长期负债 100.00", "短期借款 150.00", "应付账款 150.00", "负债其他项目 40.00"}},
        {"a deducted item of the new format's equity",
         StatementFormat::New,
         "320100",
         {{"320100", "所有者权益合计", 5000, 5350}, {"321001", "实收资本", 3000, 3000}, {"322001", "资本公积", 500, 600},
          {"322502", "减：库存股", 100, 150},       {"324001", "未分配利润", 1600, 1900}},
         {"实收资本 0.00", "未分配利润 300.00", "资本公积 100.00", "-库存股 50.00"}},
    };
    // In the third case 流动负债 grew by 340 and its two items by 300, so 40 is left as its own rest.
    // In the fourth its prior figure is missing, so the 40 is found one level up: 440 − 100 − 150
    // − 150. In the last, 300 + 100 − 50 makes the 350 of the equity.
    for (const ChangeCase &c : cases) {
        TBalancePeriod prior, current;
        double totalChange = 0;
        for (const Row &r : c.Rows) {
            const QString code = QString::fromLatin1(r.Code);
            // A figure of kNone enters neither the values nor the names of that period, just as if
            // the line had not been stored.
            for (const auto &[period, value] : {std::pair{&prior, r.Prior}, std::pair{&current, r.Current}})
                if (!std::isnan(value)) {
                    period->Values.insert(code, value);
                    period->Names.insert(code, QString::fromUtf8(r.Name));
                }
            // The change to be reached is taken from the total's own row, which has both figures
            // in each case, so it need not be typed a second time.
            if (code == QLatin1String(c.Total))
                totalChange = r.Current - r.Prior;
        }
        // No row has the code 131001. In the first case the item is worked out from other fixed
        // asset lines, and its name can only come from here.
        const QHash<QString, QString> templateNames{{QStringLiteral("131001"), QStringLiteral("固定资产净额")}};
        // The current period goes before the prior one. Both have the same type, so swapping them
        // would compile and turn the sign of each change.
        const QList<TItemChange> items = BalanceTotalChanges(statements::totalRuleSet(c.Format, StatementKind::BalanceSheet),
                                                             QString::fromLatin1(c.Total), current, prior, templateNames);
        QStringList got;
        double sum = 0;
        for (const TItemChange &i : items) {
            got << described(i);
            // A deducted item lowers the total when it grows, so its change is subtracted.
            sum += i.Deducted ? -i.Change : i.Change;
        }
        EXPECT_EQ(got, c.Expected) << c.Title;
        // These are raw figures, not printed ones, so the tolerance only has to cover
        // floating-point error.
        EXPECT_NEAR(sum, totalChange, 1e-6) << c.Title;
    }
}

// 应收账款净额 has no row and is worked out of 应收账款 and 坏账准备: with 2011's 应收账款 stored without a
// number it has no figure there, so neither its change (not 2,970 + 120) nor a rest of 流动资产 (which
// would take the rest of the unknown) is told; the items whose figures are there are.
TEST(BalanceTotalChanges, ANetLineOverALineWithoutANumberHasNoChangeAndNoRestTakesIt)
{
    // The three items expected below make 890 of the total's 1,285. The other 395 stays untold,
    // where a rest line would present it as a known change.
    const std::vector<Row> rows{{"100100", "资产总计", 14915, 16200},   {"110100", "流动资产合计", 7465, 8280},
                                {"111001", "货币资金", 1350, 1500},     {"113904", "应收账款", kNone, 3100},
                                {"113503", "减：坏账准备", 120, 130},    {"115001", "存货净额", 3140, 3480},
                                {"130100", "固定资产合计", 6400, 6800}, {"131903", "固定资产净值", 6400, 6800}};
    TBalancePeriod prior, current;
    for (const Row &r : rows)
        for (const auto &[period, value] : {std::pair{&prior, r.Prior}, std::pair{&current, r.Current}}) {
            const QString code = QString::fromLatin1(r.Code);
            // The line exists but holds no number, so its code goes into Blanks. That differs from
            // the test above, where such a line is absent from the period altogether.
            if (std::isnan(value)) {
                period->Blanks.insert(code);
                continue;
            }
            period->Values.insert(code, value);
            period->Names.insert(code, QString::fromUtf8(r.Name));
        }
    QStringList got;
    for (const TItemChange &i : BalanceTotalChanges(statements::totalRuleSet(StatementFormat::Old, StatementKind::BalanceSheet),
                                                    QStringLiteral("100100"), current, prior,
                                                    {{QStringLiteral("131001"), QStringLiteral("固定资产净额")}}))
        got << described(i);
    // Comparing the whole list also proves what is absent: neither 应收账款净额 nor a rest may appear.
    EXPECT_EQ(got, (QStringList{"固定资产净额 400.00", "存货净额 340.00", "货币资金 150.00"}));
}

// The company of our own, through the report's item.
class NewFormatDriversTest : public ItemsDbTest {};

TEST_P(NewFormatDriversTest, TheAssetParagraphAddsUpToTheChangeOfTotalAssets)
{
    // In this table fd_date holds the year and fd_year the amount. Each row is stored twice, once
    // for each year, with the same code and name.
    for (const Row &r : ownCompanyAssets())
        for (const auto &[year, value] : {std::pair{"2011", r.Prior}, std::pair{"2012", r.Current}})
            Tdm::ExecSQL("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) values (?, ?, ?, ?, '1', ?)",
                         {Co, QString::fromLatin1(year), QString::fromLatin1(r.Code), QString::fromUtf8(r.Name), value});
    // The rows are stored first and the company is chosen afterwards; the tests here that type in
    // their own figures keep that order.
    UseCompany();
    QString text;
    GetTotalAssetsDriversText(text);
    const ToldChange told = toldChange(text, QStringLiteral("资产总额"));
    // The increases are 1,200 + 2,500 + 200 + 1,750 = 5,650 and the decreases 750 + 950 = 1,700,
    // which leaves 3,950. toldChange has already checked each list against its own 共计.
    EXPECT_NEAR(told.Net, 3950, 0.005) << text.toStdString();
    EXPECT_TRUE(told.Increases.contains(QStringLiteral("长期股权投资增加200.00万元"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("增加项与减少项相抵，使资产总额增长3,950.00万元。"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, NewFormatDriversTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The sample in the old format, through the whole report as a user runs it.
class SampleDriversTest : public ReportDbTest {
protected:
    // The year-end report of the kind, written to the end.
    QString page(TReportKind Kind)
    {
        // Charts and chapters are registered before the run, since the kinds asked for here are
        // made of advisory chapters.
        ConnectTableCharts();
        RegisterAdvisoryChapters();
        ReportRequest request = YearEndRequest();
        request.Kind = Kind;
        RecordingProgress progress;
        // An EXPECT, because ASSERT can only be used in a function returning void. After a failed
        // run the text is still returned, and the tests look for their paragraph in it first.
        EXPECT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
        // Joined without a separator, which is enough for toldChange, as it finds its lists by
        // their words and not by lines.
        return ReportPageTexts().join(QString());
    }
};

TEST_P(SampleDriversTest, EveryParagraphOfTheFinancialConditionAddsUp)
{
    // The local name hides the method, hence the this->.
    const QString page = this->page(TReportKind::FinancialCondition);

    // Reads the stored amount, which is in fd_year; fd_date selects the year. The expected change
    // thus comes from the sample itself and stays right when its figures are edited.
    const auto stored = [](const char *Code, const char *Year) {
        return Tdm::OpenSQL("select fd_year from db_zich where fd_comcode = ? and fd_code = ? and fd_date = ?",
                            {FixtureCode, QString::fromLatin1(Code), QString::fromLatin1(Year)})
            .asFloat(0, 0);
    };
    for (const auto &[total, code] : {std::pair{"资产总额", "100100"}, std::pair{"负债总额", "200100"}}) {
        const QString name = QString::fromUtf8(total);
        // Without this check a missing paragraph would show only as a net of 0, which says less
        // about the cause.
        ASSERT_TRUE(page.contains(QStringLiteral("以下项目的变动使") + name)) << total;
        const ToldChange told = toldChange(page, name);
        EXPECT_NEAR(told.Net, stored(code, "2012") - stored(code, "2011"), 0.005) << total;
        // No total, subtotal, gross value or contra account among the items.
        for (const QString &item : told.Increases + told.Decreases)
            for (const char *word : {"合计", "总计", "原价", "累计折旧", "坏账准备", "跌价准备"})
                EXPECT_FALSE(item.contains(QString::fromUtf8(word))) << item.toStdString();
    }
    // The tests above would also pass if an item were wrongly folded into another line, so the
    // receivables are asked for by name. Matching the beginning accepts 应收账款净额 too.
    const ToldChange assets = toldChange(page, QStringLiteral("资产总额"));
    EXPECT_TRUE(std::any_of(assets.Increases.begin(), assets.Increases.end(),
                            [](const QString &Item) { return Item.startsWith(QStringLiteral("应收账款")); }))
        << "the receivables are listed";
}

// 2012's 货币资金 without a row, held in 2010 and 2011: the statement's totals say it alone is missing, so
// the asset paragraph tells no change of it, no 其他项目 takes what it would have been, and the page says
// once what is missing.
TEST_P(SampleDriversTest, AMissingItemWithoutARowHasNoChangeAndNoRestTakesIt)
{
    // Deletes the row itself, not just its figure, so that the gap can only be noticed from the
    // totals and the other years. It must happen before the report is run.
    Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2012' and fd_code = '111001'", {FixtureCode});
    ConnectTableCharts();
    RegisterAdvisoryChapters();
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::FinancialCondition;
    RecordingProgress progress;
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    // Joined by line breaks here, unlike in page(), so that one paragraph can be cut out and words
    // such as 其他项目 elsewhere in the report do not count.
    const QString page = ReportPageTexts().join(u'\n');
    const qsizetype from = page.indexOf(QStringLiteral("以下项目的变动使资产总额"));
    ASSERT_GE(from, 0) << page.toStdString();
    const QString paragraph = page.mid(from, page.indexOf(u'\n', from) - from);
    // With an item unknown the list is not complete, so no 共计 may be given either. That is why
    // toldChange, which insists on one, is not used on this paragraph.
    for (const char *word : {"货币资金", "其他项目", "共计"})
        EXPECT_FALSE(paragraph.contains(QString::fromUtf8(word))) << paragraph.toStdString();
    EXPECT_TRUE(paragraph.contains(QStringLiteral("存货净额增加340.00万元"))) << paragraph.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("2012年资产负债表的货币资金没有数据"))) << page.toStdString();
    // Only 货币资金 explains the gap in the totals. Other lines must not be reported as lacking data.
    for (const char *other : {"待摊费用", "应收票据", "预付账款"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(other) + QStringLiteral("没有数据"))) << other;
}

// 营业利润 of the old format holds no 投资收益 (利润总额 does): the paragraph's items add up to 830, not 980.
TEST_P(SampleDriversTest, TheOperatingProfitParagraphOfTheOldFormatAddsUpWithoutTheInvestmentIncome)
{
    const QString page = this->page(TReportKind::OperatingResults);
    ASSERT_TRUE(page.contains(QStringLiteral("以下项目的变动使营业利润")));

    const ToldChange told = toldChange(page, QStringLiteral("营业利润"));
    // The stored 营业利润 goes from 2,640 to 3,470. An entry for 投资收益 would add its 150 and give 980,
    // so both the net and the names are checked.
    EXPECT_NEAR(told.Net, 3470 - 2640, 0.005);
    for (const QString &item : told.Increases + told.Decreases)
        EXPECT_FALSE(item.startsWith(QStringLiteral("投资收益"))) << item.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("增加项与减少项相抵，使营业利润增长830.00万元。")));
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleDriversTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// Companies of our own whose years are kept in the new format (投资收益 inside 营业利润), the old one
// (outside it, 其他业务利润 inside), or one in each: an item counts in the year whose format holds it.
class IncomeDriversTest : public ItemsDbTest {};

TEST_P(IncomeDriversTest, TheItemsOfEachYearsFormatAddUpToTheChangeOfOperatingProfit)
{
    using Year = std::vector<std::pair<const char *, double>>;
    // New: 1,200 − 700 − 50 − 60 − 90 − 15 − 5 + 40 = 320.
    const Year new2012{{"401003:营业收入", 1200}, {"401504:营业成本", 700}, {"401505:营业税金及附加", 50},
                       {"414506:销售费用", 60},    {"414502:管理费用", 90},  {"414593:财务费用", 15},
                       {"412502:资产减值损失", 5}, {"425001:投资收益", 40},  {"420100:营业利润", 320},
                       {"430100:利润总额", 320}};
    // New: 1,000 − 600 − 40 − 50 − 80 − 10 − 0 + 25 = 245.
    const Year new2011{{"401003:营业收入", 1000}, {"401504:营业成本", 600}, {"401505:营业税金及附加", 40},
                       {"414506:销售费用", 50},    {"414502:管理费用", 80},  {"414593:财务费用", 10},
                       {"412502:资产减值损失", 0}, {"425001:投资收益", 25},  {"420100:营业利润", 245},
                       {"430100:利润总额", 245}};
    // Old: 主营业务利润 1,000 − 600 − 40 = 360, + 30 − 50 − 80 − 10 = 250; 投资收益 in 利润总额 only.
    const Year old2011{{"401003:主营业务收入净额", 1000}, {"401504:主营业务成本", 600}, {"401505:主营业务税金及附加", 40},
                       {"410100:主营业务利润", 360},      {"412001", 30},               {"414506:营业费用", 50},
                       {"414502:管理费用", 80},           {"414593:财务费用", 10},      {"420100:营业利润", 250},
                       {"425001:投资收益", 25},           {"430100:利润总额", 275}};
    // Old: 1,200 − 700 − 50 = 450, + 30 − 60 − 90 − 15 = 315.
    const Year old2012{{"401003:主营业务收入净额", 1200}, {"401504:主营业务成本", 700}, {"401505:主营业务税金及附加", 50},
                       {"410100:主营业务利润", 450},      {"412001:其他业务利润", 30},  {"414506:营业费用", 60},
                       {"414502:管理费用", 90},           {"414593:财务费用", 15},      {"420100:营业利润", 315},
                       {"425001:投资收益", 40},           {"430100:利润总额", 355}};
    // The changes follow from the sums above: 320 − 245 = 75, 320 − 250 = 70 and 315 − 245 = 70.
    // For the second case the items give 200 − 100 − 10 − 10 − 10 − 5 − 5 + 40 − 30 = 70: the
    // whole 40 of 投资收益 counts as new and the whole 30 of 其他业务利润 as gone.
    const struct {
        const char *Title;
        // Written to CorpTable for each year, and what tells the report which format a year is
        // kept in.
        const char *Tags[2]; // 2011, 2012
        const Year *Prior, *Current;
        double Change;
        // Only the entries that depend on the format are named; the net covers the rest of the
        // paragraph.
        QStringList Listed; // entries the paragraph must hold
    } cases[] = {
        {"new format both years: 投资收益 inside", {"New", "New"}, &new2011, &new2012, 75,
         {"投资收益增加15.00万元", "资产减值损失增加5.00万元"}},
        {"old format, then new: 投资收益 counts in 2012 alone, 其他业务利润 in 2011 alone", {"Old", "New"}, &old2011,
         &new2012, 70, {"投资收益增加40.00万元", "其他业务利润减少30.00万元", "资产减值损失增加5.00万元"}},
        {"new format, then old: 投资收益 counts in 2011 alone", {"New", "Old"}, &new2011, &old2012, 70,
         {"投资收益减少25.00万元", "其他业务利润增加30.00万元"}},
    };
    Threshold("2003", 0.05, 0.2, -0.05, -0.2);
    for (const auto &c : cases) {
        // The three cases use the same company, so the rows and the format tags of the case before
        // have to go first, or two sets of figures would be mixed.
        Tdm::ExecSQL("delete from db_lir where fd_comcode = ?", {Co});
        Tdm::ExecSQL("delete from CorpTable where CorpID = ?", {m_corpId});
        for (const auto &[year, tag] : {std::pair{"2011", c.Tags[0]}, std::pair{"2012", c.Tags[1]}})
            Tdm::ExecSQL("insert into CorpTable (CorpID, TableType, idate) values (?, ?, ?)",
                         {m_corpId, QString::fromLatin1(tag), QString::fromLatin1(year)});
        for (const auto &[year, rows] : {std::pair{"2011", c.Prior}, std::pair{"2012", c.Current}})
            for (const auto &[item, value] : *rows) {
                // Splits "code:name". An item without a name, as 412001 in 2011, is stored with
                // its code for a name, yet the second case expects 其他业务利润 in the text: the name
                // has to come from somewhere other than that row.
                const QStringList parts = QString::fromUtf8(item).split(u':');
                Tdm::ExecSQL("insert into db_lir (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                             "values (?, ?, ?, ?, '1', ?)",
                             {Co, QString::fromLatin1(year), parts[0], parts.value(1, parts[0]), value});
            }
        UseCompany();
        QString text;
        GetOperatingProfitDriversText(text);
        const ToldChange told = toldChange(text, QStringLiteral("营业利润"));
        // A cost that rises is among the decreases, so the net is that of the profit and not of
        // the items' own changes.
        EXPECT_NEAR(told.Net, c.Change, 0.005) << c.Title << ": " << text.toStdString();
        // Looks in both lists, because an entry's wording does not tell which one holds it: a
        // growing loss reads 增加 but stands among the decreases.
        for (const QString &entry : c.Listed)
            EXPECT_TRUE((told.Increases + told.Decreases).contains(entry)) << c.Title << ": " << entry.toStdString();
    }
}

// 汇兑损失 of a year kept in the old format has no row in the next, kept in the new: 总成本 sums it in the
// one, and so does the paragraph.
TEST_P(IncomeDriversTest, TheCostParagraphTellsAnItemOfOneYearAlone)
{
    // The items add up to 715 here and to 850 in the next year. 414506 is called 营业费用 in one and
    // 销售费用 in the other; the code makes it the same item, with a change of 20.
    Rows("db_lir", "2011", {{"401504:营业成本", 500}, {"401505:营业税金及附加", 40}, {"414506:营业费用", 60},
                            {"414502:管理费用", 90}, {"414593:财务费用", 10}, {"414505:汇兑损失", 15}});
    Rows("db_lir", "2012", {{"401504:营业成本", 600}, {"401505:营业税金及附加", 50}, {"414506:销售费用", 80},
                            {"414502:管理费用", 100}, {"414593:财务费用", 20}});
    UseCompany();
    QString text;
    GetTotalCostDriversText(text);
    const ToldChange told = toldChange(text, QStringLiteral("总成本"));
    // Five items grow by 100 + 10 + 20 + 10 + 10 = 150 and 汇兑损失 falls by 15, which makes 135.
    // Leaving it out because 2012 has no such row would give 150.
    EXPECT_NEAR(told.Net, 850 - 715, 0.005) << text.toStdString();
    // The whole list is compared, so an item paired wrongly between the years, which would show as
    // a decrease, fails too.
    EXPECT_EQ(told.Decreases, QStringList{QStringLiteral("汇兑损失减少15.00万元")}) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, IncomeDriversTest, ::testing::ValuesIn(testEngines()), EngineParamName());
