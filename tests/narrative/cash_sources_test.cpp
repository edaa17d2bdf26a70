/*
 * Checks the texts on where cash came from, how the three activities fund each other and what took
 * the most cash. Small builders, inflowText and fundingText, start from an empty text and return
 * what the writer made of it, so a case states only its figures and the full expected wording.
 * Most inflow cases use a total of 1000, which makes a source of 500 read as 50.00%. Separate
 * calls that begin with 前文 show which writers append, which replace, and that a zero total or a
 * zero financing flow leaves the text alone.
 */
#include "narrative/cash_sources.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

TEST(LargestCashItems, InflowsAndOutflowsAppended)
{
    QString text = u("前文");
    WriteLargestCashItems(settingsIn(), Labels, {u("销售收到的现金"), u("借款收到的现金"), QString(), QString()},
                          {QString(), QString(), QString(), QString()}, text);
    EXPECT_EQ(text, u("前文2009年，最大的现金流入项目依次是：销售收到的现金；借款收到的现金。"));

    // The writer appends, so the text has to be emptied between calls or the previous sentence
    // would stay in front.
    text.clear();
    // An empty name is skipped wherever it stands, without leaving a doubled separator: 甲, empty,
    // 丙, 丁 reads 甲；丙；丁.
    WriteLargestCashItems(settingsIn(), Labels, {u("甲"), QString(), u("丙"), u("丁")}, {u("乙"), u("戊"), QString(), QString()},
                          text);
    EXPECT_EQ(text, u("2009年，最大的现金流入项目依次是：甲；丙；丁。\r    最大的现金流出项目依次是：乙；戊。"));

    text.clear();
    // With no names at all, neither heading is written, yet the closing full stop is.
    WriteLargestCashItems(settingsIn(), Labels, {}, {}, text);
    EXPECT_EQ(text, u("。"));
}

// The cases fill this with designated initializers, which must follow the declaration order, so
// reordering the members breaks them. The first line holds the total and the net flows of the
// three activities, which may be negative; the second holds the five sources that compete for the
// largest.
struct Inflows {
    double total = 1000, operating = 0, financing = 0, investing = 0;
    double sales = 0, disposals = 0, absorbed = 0, borrowings = 0, income = 0;
};

// The first bound is the share of an operating gap that one activity must exceed to be named as
// its cover, and also what sales must exceed, relative to the largest source, to be told as the
// second. The other bound does the latter job for borrowings.
QString inflowText(const Inflows &f, const TParam &t = {0.5, 0.25})
{
    QString text;
    WriteCashInflowSources(settingsIn(), t, text, f.total, f.operating, f.financing, f.investing, f.sales,
                           f.disposals, f.absorbed, f.borrowings, f.income);
    return text;
}

TEST(CashInflowSources, SalesLargest)
{
    const QString opening = u("公司通过销售商品、提供劳务所收到的现金为800.00万元，它是公司当期现金流入的最主要来源，约占公司当期现金流入总额的80.00%。");
    EXPECT_EQ(inflowText({.operating = 50, .financing = -20, .investing = -10, .sales = 800}),
              QString(opening + u("公司销售商品、提供劳务所产生的现金能够满足经营活动的现金支出需求，销售商品、提供劳务使企业的现金净增加50.00万元。")));
    const QString gap = u("但是，由于公司当期经营业务的现金支出大于现金流入，因此经营业务自身不能实现现金收支平衡，经营活动出现了100.00万元的资金缺口。");
    // The gap is 100 and financing brings 80, so 80 / 100 = 0.80 exceeds 0.5 and financing is
    // named; in the next case investing is named for 70 / 100.
    EXPECT_EQ(inflowText({.operating = -100, .financing = 80, .investing = 10, .sales = 800}),
              QString(opening + gap + u("资金缺口的80.00%主要由筹资活动来解决。")));
    EXPECT_EQ(inflowText({.operating = -100, .financing = 10, .investing = 70, .sales = 800}),
              QString(opening + gap + u("资金缺口的70.00%主要依靠收回长期投资、变卖固定资产等活动来解决。")));
    // Neither covers more than T0 of the gap: the funding sentence by the period's net cash flow.
    EXPECT_EQ(inflowText({.operating = -100, .financing = 30, .investing = 10, .sales = 800}),
              QString(opening + gap + u("投融资活动所筹集的资金未能弥补经营活动的资金缺口，使当期现金净流量减少。")));
    // 50 + 50 - 100 = 0: a net flow of exactly zero still gets the wording for a gap that was not
    // covered.
    EXPECT_EQ(inflowText({.operating = -100, .financing = 50, .investing = 50, .sales = 800}, {0.6, 0.25}),
              QString(opening + gap + u("投融资活动所筹集的资金未能弥补经营活动的资金缺口，使当期现金净流量减少。")));
    // The first bound is raised to 0.6 so that financing's 0.55 does not win alone. The choice
    // then falls to the net flow, 55 + 50 - 100 = 5, which is positive.
    EXPECT_EQ(inflowText({.operating = -100, .financing = 55, .investing = 50, .sales = 800}, {0.6, 0.25}),
              QString(opening + gap + u("投融资活动共同弥补了经营活动的资金缺口，使当期现金净流量增加。")));
    // Financing or investing not positive: the gap alone.
    EXPECT_EQ(inflowText({.operating = -100, .financing = -30, .investing = 10, .sales = 800}), QString(opening + gap));
}

TEST(CashInflowSources, OtherLargestSources)
{
    // The operating loss is set against the new investment: 300 / 500 = 60.00%. Sales of 100 are
    // only 0.2 of the largest source, so no second source is told.
    EXPECT_EQ(inflowText({.operating = -300, .financing = -200, .investing = 50, .sales = 100, .absorbed = 500}),
              u("当期吸收新增出资人投资500.00万元，它是公司当期现金流入的最主要来源，占公司当期现金流入总额的50.00%，"
                "新增投资的60.00%已被经营业务的现金亏损所耗费。"));
    EXPECT_EQ(inflowText({.operating = 10, .financing = 20, .investing = -50, .absorbed = 500}),
              u("当期吸收新增出资人投资500.00万元，它是公司当期现金流入的最主要来源，占公司当期现金流入总额的50.00%，公司的经营实力明显增强。"));
    // Net repayment of 300 against 500 from disposals gives the 60.00%; the positive operating
    // flow then selects the closing sentence.
    EXPECT_EQ(inflowText({.operating = 100, .financing = -300, .investing = 200, .disposals = 500}),
              u("公司的主要现金来源项目是收回过去投资和变卖现有资产，占公司当期现金流入总额的50.00%。"
                "公司通过投资和资产的收缩而取得的现金有60.00%用于偿还债务。"
                "而公司经营活动目前还能够实现现金收支平衡，表明公司正在进行大的结构性调整。"));
    EXPECT_EQ(inflowText({.operating = -10, .financing = 20, .investing = -50, .disposals = 500}),
              u("公司的主要现金来源项目是收回过去投资和变卖现有资产，占公司当期现金流入总额的50.00%。"
                "公司处于投资结构大调整阶段。经营活动当期还不能产生现金净流量，投资活动和经营活动均依靠筹资活动来维持。"));
    // Borrowings: part repays old debt; and what else needs the repaid debt.
    EXPECT_EQ(inflowText({.operating = 100, .financing = 200, .investing = 150, .borrowings = 500}),
              u("公司当期新增借款总额为500.00万元，它是公司当期现金流入的最大项目，占公司当期现金流入总额的50.00%。"
                "但这部分新增借款有60.00%用于偿还旧债。75.00%需要依靠收回投资或处置资产来解决。"));
    // The operating loss is measured against gross borrowings, 400 / 500 = 80.00%, not against the
    // net financing flow of 450.
    EXPECT_EQ(inflowText({.operating = -400, .financing = 450, .investing = 10, .borrowings = 500}),
              u("公司当期新增借款总额为500.00万元，它是公司当期现金流入的最大项目，占公司当期现金流入总额的50.00%。"
                "公司当期经营活动不能实现现金收支平衡，需要依靠举债活动维持。从现金流量表来看，公司借款的80.00%,已经用于弥补当期经营活动的现金亏损。"));
    // A negative financing flow means that 500 of new loans did not cover the repayments. The
    // remaining 100 is matched by an operating flow of 100, hence 100.00%.
    EXPECT_EQ(inflowText({.operating = 100, .financing = -100, .investing = -10, .borrowings = 500}),
              u("公司当期新增借款总额为500.00万元，它是公司当期现金流入的最大项目，占公司当期现金流入总额的50.00%。"
                "但仍然不足以偿还已到期旧债。100.00%需要依靠经营活动创造的现金净流量来偿还旧债。"));
    EXPECT_EQ(inflowText({.operating = -300, .financing = -200, .investing = 10, .income = 500}),
              u("公司对外投资业务所取得利润分配或收益是公司当期现金流入的最大项目，占公司当期现金流入总额的50.00%。"
                "由于公司当期经营活动出现缺口，这部分投资收益的60.00%已经被用于弥补经营现金缺口。"));
    EXPECT_EQ(inflowText({.operating = 10, .financing = 20, .investing = -30, .income = 500}),
              u("公司对外投资业务所取得利润分配或收益是公司当期现金流入的最大项目，占公司当期现金流入总额的50.00%。"
                "但投资活动所取得的收益已被用于新增投资。"));
}

TEST(CashInflowSources, SecondSourceAndTies)
{
    // Sales largest, borrowings second above T1 of it.
    EXPECT_EQ(inflowText({.operating = 50, .financing = 300, .investing = -10, .sales = 600, .borrowings = 400}),
              u("公司通过销售商品、提供劳务所收到的现金为600.00万元，它是公司当期现金流入的最主要来源，约占公司当期现金流入总额的60.00%。"
                "公司销售商品、提供劳务所产生的现金能够满足经营活动的现金支出需求，销售商品、提供劳务使企业的现金净增加50.00万元。"
                "公司通过增加负债所取得的现金也占不小比重，占公司当期现金流入总额的40.00%。"));
    // Borrowings largest, sales second above T0 of it.
    EXPECT_EQ(inflowText({.operating = -50, .financing = 600, .investing = -10, .sales = 400, .borrowings = 600}),
              u("公司当期新增借款总额为600.00万元，它是公司当期现金流入的最大项目，占公司当期现金流入总额的60.00%。"
                "公司当期经营活动不能实现现金收支平衡，需要依靠举债活动维持。"
                "经营业务产生的现金流量为400.00万元，约占公司当期现金流入总额的40.00%。"
                "但公司当期经营业务的现金支出大于现金流入，经营业务自身不能实现现金收支平衡。"));
    // A second source not above its bound is not told.
    EXPECT_EQ(inflowText({.operating = 50, .financing = 10, .investing = -10, .sales = 800, .absorbed = 200}),
              u("公司通过销售商品、提供劳务所收到的现金为800.00万元，它是公司当期现金流入的最主要来源，约占公司当期现金流入总额的80.00%。"
                "公司销售商品、提供劳务所产生的现金能够满足经营活动的现金支出需求，销售商品、提供劳务使企业的现金净增加50.00万元。"));
    // Equal largest sources: the later block stands; each is also the second.
    EXPECT_EQ(inflowText({.operating = 10, .financing = 20, .investing = -30, .sales = 500, .income = 500}),
              u("公司对外投资业务所取得利润分配或收益是公司当期现金流入的最大项目，占公司当期现金流入总额的50.00%。"
                "但投资活动所取得的收益已被用于新增投资。"
                "公司投资活动的收益分配所取得的现金也占不小比重，占公司当期现金流入总额的50.00%。这部分投资收益已被重新投资于投资项目。"
                "经营业务产生的现金流量为500.00万元，约占公司当期现金流入总额的50.00%。"
                "公司经营活动所需要的现金支出小于现金收入，经营活动为企业带来了现金净增加。"));
}

// Two divisors can be zero: the total, which makes every share impossible, and the largest source,
// against which second sources are weighed. Only the first silences the writer; with the second,
// the income block still stands and prints 0.00%.
TEST(CashInflowSources, ZeroDivisorsLeaveTheirClausesOut)
{
    // No inflow at all: nothing.
    QString text = u("前文");
    WriteCashInflowSources(settingsIn(), {0.5, 0.25}, text, 0, -10, 20, 30, 0, 0, 0, 0, 0);
    EXPECT_EQ(text, u("前文"));
    // Every source 0 while other inflows exist: the largest is 0, no ratio against it is formed.
    EXPECT_EQ(inflowText({.operating = -10, .financing = -20, .investing = 30}),
              u("公司对外投资业务所取得利润分配或收益是公司当期现金流入的最大项目，占公司当期现金流入总额的0.00%。"));
}

// I, O and F are the net flows of investing, operating and financing, negative when the activity
// needs money. N is passed separately and not derived, so a new row has to keep N = I + O + F, as
// in -100 + 40 + 80 = 20.
QString fundingText(bool Diagnosis, double I, double O, double F, double N, double T = 0.5)
{
    QString text;
    WriteActivityFundingBalance(settingsFor(Diagnosis), Labels, {u("甲公司")}, I, O, F, N, T, text);
    return text;
}

TEST(ActivityFundingBalance, OpeningsAndFinancing)
{
    const struct {
        double I, O, F, N;
        const char *text;
    } cases[] = {
        {-100, 40, 80, 20,
         "2009年甲公司投资活动需要资金100.00万元；经营活动创造资金40.00万元。@投资活动所需要的资金不能被经营活动所创造的现金满足，还需要公司筹集资金。"
         "2009年甲公司从企业外部筹集的资金净额为80.00万元。投资活动的资金缺口是由经营活动和筹资活动共同满足的。"},
        {-100, 150, 300, 350,
         "2009年甲公司投资活动需要资金100.00万元；经营活动创造资金150.00万元。投资活动所需要的资金能够被公司经营活动所创造的现金净流量满足。"
         "2009年甲公司从企业外部筹集的资金净额为300.00万元。@满足了投资活动的资金缺口，但是投资活动所需要的资金大部分由筹资活动提供，公司今后的还本付息压力将大大增加。"},
        {-100, 40, 125, 65,
         "2009年甲公司投资活动需要资金100.00万元；经营活动创造资金40.00万元。@投资活动所需要的资金不能被经营活动所创造的现金满足，还需要公司筹集资金。"
         "2009年甲公司从企业外部筹集的资金净额为125.00万元。满足了投资活动的资金缺口。"},
        {-100, -50, 200, 50,
         "2009年甲公司投资活动需要资金100.00万元；经营活动需要资金50.00万元。@企业经营活动和投资活动均需要投入资金。"
         "筹资活动所筹集的资金能够满足投资和经营活动的资金需求。2009年甲公司从企业外部筹集的资金净额为200.00万元。"},
        {-100, -50, 100, -50,
         "2009年甲公司投资活动需要资金100.00万元；经营活动需要资金50.00万元。@企业经营活动和投资活动均需要投入资金。"
         "@导致当年企业的现金流量净额为-50.00万元。2009年甲公司从企业外部筹集的资金净额为100.00万元。"},
        {50, 40, 80, 170,
         "2009年甲公司投资活动收回资金50.00万元；经营活动创造资金40.00万元。2009年甲公司从企业外部筹集的资金净额为80.00万元。"},
        {50, -40, 80, 90, "2009年甲公司从企业外部筹集的资金净额为80.00万元。"},
        // Paying out to financing.
        {-100, -50, -30, -180,
         "2009年甲公司投资活动需要资金100.00万元；经营活动需要资金50.00万元。@企业经营活动和投资活动均需要投入资金。"
         "2009年甲公司筹资活动需要净支付资金30.00万元，@致使当期企业现金大量流出。@总体来看，当期经营、投资、融资活动使企业的现金净流量减少。"},
        {-100, 200, -50, 50,
         "2009年甲公司投资活动需要资金100.00万元；经营活动创造资金200.00万元。投资活动所需要的资金能够被公司经营活动所创造的现金净流量满足。"
         "2009年甲公司筹资活动需要净支付资金50.00万元，也被经营活动所创造的资金满足。总体来看，当期经营、投资、融资活动使企业的现金净流量增加。"},
        {-100, 120, -150, -130,
         "2009年甲公司投资活动需要资金100.00万元；经营活动创造资金120.00万元。投资活动所需要的资金能够被公司经营活动所创造的现金净流量满足。"
         "2009年甲公司筹资活动需要净支付资金150.00万元，@但经营活动所提供的资金不能满足投融资活动对资金的需要。"
         "@总体来看，当期经营、投资、融资活动使企业的现金净流量减少。"},
        {50, 40, -80, 10,
         "2009年甲公司投资活动收回资金50.00万元；经营活动创造资金40.00万元。2009年甲公司筹资活动需要净支付资金80.00万元，"
         "经营活动和投资活动所提供的资金满足了投融资活动对资金的需要。总体来看，当期经营、投资、融资活动使企业的现金净流量增加。"},
        {50, 40, -100, -10,
         "2009年甲公司投资活动收回资金50.00万元；经营活动创造资金40.00万元。2009年甲公司筹资活动需要净支付资金100.00万元，"
         "@但经营活动和投资活动所提供的资金不能满足投融资活动对资金的需要。@总体来看，当期经营、投资、融资活动使企业的现金净流量减少。"},
    };
    // The @ in a row precedes a sentence that tells a problem; shown() turns the row into the text
    // expected for the mode, so one table serves both.
    for (const bool diagnosis : {false, true})
        for (const auto &c : cases)
            EXPECT_EQ(fundingText(diagnosis, c.I, c.O, c.F, c.N), shown(c.text, diagnosis, true))
                << c.I << " " << c.O << " " << c.F;
    // No financing flow: nothing.
    QString text = u("前文");
    // The investing need of 100 and the 40 from operations would give an opening, but a zero
    // financing flow stops the writer before any of it.
    WriteActivityFundingBalance(settingsIn(), Labels, {u("甲公司")}, -100, 40, 0, -60, 0.5, text);
    EXPECT_EQ(text, u("前文"));
}

TEST(LargestCashOutflow, CategoryShareAndExplanation)
{
    QString text = u("前文");
    // The wage figure of 400 is the largest of the seven that compete. The last argument takes no
    // part: 999 is larger and still not chosen. The incoming 前文 is replaced, which is why the
    // later calls can reuse the same variable.
    WriteLargestCashOutflow(settingsIn(), text, 1000, 100, 400, 50, 100, 100, 100, 50, 999);
    EXPECT_EQ(text, u("最大的现金流出项目为工资性支出，占现金流出总额的40.00%。表公司公司属于知识密集型企业。"));
    WriteLargestCashOutflow(settingsIn(), text, 1000, 500, 100, 50, 100, 100, 100, 50, 0);
    EXPECT_EQ(text, u("最大的现金流出项目为购买商品和接受劳务所支付的现金，占现金流出总额的50.00%。"));
    WriteLargestCashOutflow(settingsIn(), text, 1000, 100, 100, 50, 100, 100, 300, 50, 0);
    EXPECT_EQ(text, u("最大的现金流出项目为偿还债务，占现金流出总额的30.00%。表明公司的资本结构进行了较大幅度的调整，降低了债务比例。"));
    // Equal amounts: the later category's name, the explanation an earlier one set.
    WriteLargestCashOutflow(settingsIn(), text, 1000, 100, 100, 50, 300, 100, 100, 300, 0);
    // The fourth and the seventh amounts are both 300. The seventh supplies the name, but it sets
    // no explanation of its own, so the one from the fourth remains.
    EXPECT_EQ(text, u("最大的现金流出项目为利润分配，占现金流出总额的30.00%。表明公司处于大规模建设阶段。"));
    // No problem marker: the same in a diagnosis report.
    QString diagnosisText;
    WriteLargestCashOutflow(settingsFor(true), diagnosisText, 1000, 100, 400, 50, 100, 100, 100, 50, 0);
    EXPECT_EQ(diagnosisText, u("最大的现金流出项目为工资性支出，占现金流出总额的40.00%。表公司公司属于知识密集型企业。"));
    text = u("前文");
    // A zero total gives no share to print, so the text stays even though the amounts have a clear
    // maximum.
    WriteLargestCashOutflow(settingsIn(), text, 0, 100, 100, 50, 300, 100, 100, 300, 0);
    EXPECT_EQ(text, u("前文"));
}

} // namespace
