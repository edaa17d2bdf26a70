// The change-reason paragraphs of the balance sheet (资产总额, 负债总额, 所有者权益): the leaf items of
// either statement format, every item that changed, and a listed sum equal to the real change.
#include "items_rows.h"

#include "exhibits/charts/chart_host.h"
#include "report/advisory_chapters.h"
#include "report/balance_total_changes.h"
#include "report/items_asset_structure.h"
#include "report/items_capital_structure.h"
#include "shell/data_module.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

using statements::StatementFormat;
using statements::StatementKind;

namespace {

double amountOf(QString Text)
{
    return Text.remove(u',').remove(QStringLiteral("万元")).toDouble();
}

// What a paragraph tells about Total: the entries of its increase and decrease lists and the net
// change they make (increases less decreases). Each list's "共计" is checked against its entries.
struct ToldChange {
    QStringList Increases, Decreases; // "名称增加x" / "名称减少x" as written
    double Net = 0;
};

ToldChange toldChange(const QString &Text, const QString &Total)
{
    ToldChange told;
    static const QRegularExpression entry(QStringLiteral("^(.+?)(增加|减少)([-0-9,.]+)万元$"));
    for (const auto &[word, list, sign] : {std::tuple{QStringLiteral("增加"), &told.Increases, 1},
                                           std::tuple{QStringLiteral("减少"), &told.Decreases, -1}}) {
        const QString head = QStringLiteral("以下项目的变动使") + Total + word + u'：';
        const qsizetype from = Text.indexOf(head);
        if (from < 0)
            continue;
        const qsizetype until = Text.indexOf(QStringLiteral("共计") + word, from);
        EXPECT_GT(until, from) << Text.toStdString();
        const QString body = Text.mid(from + head.size(), until - from - head.size());
        double sum = 0;
        for (const QString &part : body.split(u'，', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = entry.match(part);
            EXPECT_TRUE(m.hasMatch()) << part.toStdString();
            *list << part;
            sum += amountOf(m.captured(3));
        }
        static const QRegularExpression closing(QStringLiteral("^共计(增加|减少)([0-9,.]+万元)"));
        const QRegularExpressionMatch c = closing.match(Text.mid(until));
        EXPECT_TRUE(c.hasMatch());
        EXPECT_NEAR(amountOf(c.captured(2)), sum, 0.005) << Text.toStdString();
        told.Net += sign * sum;
    }
    return told;
}

// A figure the period does not hold.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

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
    QStringList Expected; // "名称 change", deducted ones "-名称 change"
};

// A company of our own in the new format, typed in by hand: 58,800 → 62,750 万元.
std::vector<Row> ownCompanyAssets()
{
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
    for (const ChangeCase &c : cases) {
        TBalancePeriod prior, current;
        double totalChange = 0;
        for (const Row &r : c.Rows) {
            const QString code = QString::fromLatin1(r.Code);
            for (const auto &[period, value] : {std::pair{&prior, r.Prior}, std::pair{&current, r.Current}})
                if (!std::isnan(value)) {
                    period->Values.insert(code, value);
                    period->Names.insert(code, QString::fromUtf8(r.Name));
                }
            if (code == QLatin1String(c.Total))
                totalChange = r.Current - r.Prior;
        }
        const QHash<QString, QString> templateNames{{QStringLiteral("131001"), QStringLiteral("固定资产净额")}};
        const QList<TItemChange> items = BalanceTotalChanges(statements::totalRuleSet(c.Format, StatementKind::BalanceSheet),
                                                             QString::fromLatin1(c.Total), current, prior, templateNames);
        QStringList got;
        double sum = 0;
        for (const TItemChange &i : items) {
            got << described(i);
            sum += i.Deducted ? -i.Change : i.Change;
        }
        EXPECT_EQ(got, c.Expected) << c.Title;
        EXPECT_NEAR(sum, totalChange, 1e-6) << c.Title;
    }
}

// 应收账款净额 has no row and is worked out of 应收账款 and 坏账准备: with 2011's 应收账款 stored without a
// number it has no figure there, so neither its change (not 2,970 + 120) nor a rest of 流动资产 (which
// would take the rest of the unknown) is told; the items whose figures are there are.
TEST(BalanceTotalChanges, ANetLineOverALineWithoutANumberHasNoChangeAndNoRestTakesIt)
{
    const std::vector<Row> rows{{"100100", "资产总计", 14915, 16200},   {"110100", "流动资产合计", 7465, 8280},
                                {"111001", "货币资金", 1350, 1500},     {"113904", "应收账款", kNone, 3100},
                                {"113503", "减：坏账准备", 120, 130},    {"115001", "存货净额", 3140, 3480},
                                {"130100", "固定资产合计", 6400, 6800}, {"131903", "固定资产净值", 6400, 6800}};
    TBalancePeriod prior, current;
    for (const Row &r : rows)
        for (const auto &[period, value] : {std::pair{&prior, r.Prior}, std::pair{&current, r.Current}}) {
            const QString code = QString::fromLatin1(r.Code);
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
    EXPECT_EQ(got, (QStringList{"固定资产净额 400.00", "存货净额 340.00", "货币资金 150.00"}));
}

// The company of our own, through the report's item.
class NewFormatDriversTest : public ItemsDbTest {};

TEST_P(NewFormatDriversTest, TheAssetParagraphAddsUpToTheChangeOfTotalAssets)
{
    for (const Row &r : ownCompanyAssets())
        for (const auto &[year, value] : {std::pair{"2011", r.Prior}, std::pair{"2012", r.Current}})
            Tdm::ExecSQL("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) values (?, ?, ?, ?, '1', ?)",
                         {Co, QString::fromLatin1(year), QString::fromLatin1(r.Code), QString::fromUtf8(r.Name), value});
    UseCompany();
    QString text;
    GetTotalAssetsDriversText(text);
    const ToldChange told = toldChange(text, QStringLiteral("资产总额"));
    EXPECT_NEAR(told.Net, 3950, 0.005) << text.toStdString();
    EXPECT_TRUE(told.Increases.contains(QStringLiteral("长期股权投资增加200.00万元"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("增加项与减少项相抵，使资产总额增长3,950.00万元。"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, NewFormatDriversTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The sample in the old format, through the whole report as a user runs it.
class SampleDriversTest : public ReportDbTest {};

TEST_P(SampleDriversTest, EveryParagraphOfTheFinancialConditionAddsUp)
{
    ConnectTableCharts();
    RegisterAdvisoryChapters();
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::FinancialCondition;
    RecordingProgress progress;
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    const QString page = ReportPageTexts().join(QString());

    const auto stored = [](const char *Code, const char *Year) {
        return Tdm::OpenSQL("select fd_year from db_zich where fd_comcode = ? and fd_code = ? and fd_date = ?",
                            {FixtureCode, QString::fromLatin1(Code), QString::fromLatin1(Year)})
            .asFloat(0, 0);
    };
    for (const auto &[total, code] : {std::pair{"资产总额", "100100"}, std::pair{"负债总额", "200100"}}) {
        const QString name = QString::fromUtf8(total);
        ASSERT_TRUE(page.contains(QStringLiteral("以下项目的变动使") + name)) << total;
        const ToldChange told = toldChange(page, name);
        EXPECT_NEAR(told.Net, stored(code, "2012") - stored(code, "2011"), 0.005) << total;
        // No total, subtotal, gross value or contra account among the items.
        for (const QString &item : told.Increases + told.Decreases)
            for (const char *word : {"合计", "总计", "原价", "累计折旧", "坏账准备", "跌价准备"})
                EXPECT_FALSE(item.contains(QString::fromUtf8(word))) << item.toStdString();
    }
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
    Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2012' and fd_code = '111001'", {FixtureCode});
    ConnectTableCharts();
    RegisterAdvisoryChapters();
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::FinancialCondition;
    RecordingProgress progress;
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    const QString page = ReportPageTexts().join(u'\n');
    const qsizetype from = page.indexOf(QStringLiteral("以下项目的变动使资产总额"));
    ASSERT_GE(from, 0) << page.toStdString();
    const QString paragraph = page.mid(from, page.indexOf(u'\n', from) - from);
    for (const char *word : {"货币资金", "其他项目", "共计"})
        EXPECT_FALSE(paragraph.contains(QString::fromUtf8(word))) << paragraph.toStdString();
    EXPECT_TRUE(paragraph.contains(QStringLiteral("存货净额增加340.00万元"))) << paragraph.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("2012年资产负债表的货币资金没有数据"))) << page.toStdString();
    for (const char *other : {"待摊费用", "应收票据", "预付账款"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(other) + QStringLiteral("没有数据"))) << other;
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleDriversTest, ::testing::ValuesIn(testEngines()), EngineParamName());
