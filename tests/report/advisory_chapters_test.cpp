// The chapters of the advisory reports on the fixture company, every chart and table switched on,
// through a writer that records every call: per section its heading, its paragraph (the texts of
// its items joined) and its exhibits in order; the numbering, the cash-flow chapter's preamble,
// and the chapters that have no writer yet.
#include "report_fixture.h"

#include "chapter_probes.h"
#include "report/advisory_chapters.h"
#include "report/items_asset_structure.h"
#include "report/items_capital_structure.h"
#include "report/items_cost.h"
#include "report/items_development_risk.h"
#include "report/items_liquidity.h"
#include "report/items_profit.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"
#include "report/items_turnover.h"
#include "report/report_templates.h"
#include "shell/data_module.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <map>

namespace {

// A section as the writer got it.
struct RecordedSection {
    // Holds the full numbered heading from the H2 call, such as "(一)利润总额"; SectionTitled therefore
    // compares only its tail.
    QString Heading;
    // A list and not one string, so that a test can insist on exactly one paragraph per section;
    // an empty paragraph that was written still counts as an entry.
    QStringList Paragraphs;
    QStringList Exhibits; // "chart:" + the picture's title ("" for none), "table:" + the title
};

// Builds the same string that Sections() makes from a recorded Chart call, so expected and
// recorded lists compare directly. PictureOf("") gives "chart:", which still stands for one call
// to the writer, made without a picture title; it is not the same as expecting no exhibit.
QString PictureOf(const char *Title)
{
    return QStringLiteral("chart:") + QString::fromUtf8(Title);
}

QString TableOf(const char *Title)
{
    return QStringLiteral("table:") + QString::fromUtf8(Title);
}

// The items a section's paragraph is made of, and the exhibits that follow it.
struct SectionSpec {
    // The order matters: the expected paragraph is these texts joined in sequence.
    QList<TItemText> Items;
    // Compared as a whole list, so a missing, extra or reordered exhibit fails the section; an
    // empty list demands that the section has none.
    QStringList Exhibits;
};

// GetDebtRiskText takes a mode in front of the two TItemText parameters, so it can't be listed
// directly. Section 7 of chapter 7 uses it with true, section 2 of chapter 12 with false.
TItemText ChapterDebtRisk(bool Mode)
{
    // Mode is captured by value because the returned function is called long after this one has
    // ended.
    return [Mode](QString &Text, TAnalysisContext &Context) { GetDebtRiskText(Mode, Text, Context); };
}

// Chapter code -> section index -> what the section writes.
const std::map<int, std::map<int, SectionSpec>> &StandardChapters()
{
    // Both map levels iterate in ascending key order, and
    // EverySectionOfTheStandardChaptersInTableOrder depends on that when it walks the table beside
    // the recorded sections. Section keys start at 1 and leave no gaps; a chapter's own heading
    // entry has no key here. A chapter added to the table must also be added to that test's Tick
    // list, or its two counters drift apart.
    static const std::map<int, std::map<int, SectionSpec>> chapters{
        {1,
         {{1, {{GetTotalProfitText}, {PictureOf("实现利润变化图")}}},
          {2, {{GetOperatingProfitText, GetOperatingProfitDriversText}, {PictureOf("营业利润变化图")}}},
          {3, {{GetInvestmentIncomeText}, {PictureOf("投资收益变化图")}}},
          {4, {{GetNonOperatingProfitText}, {}}},
          {5, {{GetRevenueCostChangeText}, {PictureOf("经营业务利润变化图"), TableOf("实现利润增减变化表")}}},
          {6, {{[](QString &T, TAnalysisContext &) { T = otherProfitText(); }}, {PictureOf("销售收入变化图")}}},
          {7, {{GetProfitAuthenticityText}, {}}}}},
        {3,
         {{1,
           {{GetCostCompositionText},
            {PictureOf("成本构成图"), TableOf("成本构成表(占成本费用总额的比例)"), PictureOf("成本各项构成对比图")}}},
          {2,
           {{GetTotalCostChangeText, GetTotalCostDriversText},
            {PictureOf("总成本变化图"), TableOf("成本构成变化情况表(占营业收入的比例)")}}},
          {3, {{GetOperatingCostChangeText, GetOperatingCostLevelText}, {PictureOf("营业成本变化图")}}},
          {4, {{GetSellingExpenseChangeText, GetSellingExpenseEfficiencyText}, {PictureOf("销售费用变化图")}}},
          {5, {{GetAdminExpenseChangeText, GetAdminExpenseEfficiencyText}, {PictureOf("管理费用变化图")}}},
          {6, {{GetFinancialExpenseChangeText}, {PictureOf("财务费用变化图")}}}}},
        {5,
         {{1,
           // The fixture company has no long-term investment: the asset pie draws nothing.
           {{GetAssetCompositionText},
            {PictureOf(""), PictureOf("资产构成各项对比图"), PictureOf("资产构成各项增量对比图"),
             TableOf("资产构成各项增量表 单位(万元)"), TableOf("资产构成表")}}},
          {2,
           {{GetCurrentAssetMixText, GetAssetTypeText},
            {PictureOf("流动资产构成图"), PictureOf("流动资产变化图"), TableOf("流动资产构成表"), PictureOf("流动资产构成各项对比图"),
             PictureOf("流动资产构成各项增量对比图"), TableOf("流动资产构成各项增量表 单位(万元)")}}},
          {3, {{GetTotalAssetsChangeText}, {PictureOf("总资产增减变化图"), PictureOf("固定资产变化图")}}},
          {4, {{GetTotalAssetsDriversText}, {}}},
          {5,
           {{GetAssetToSalesRatiosText, GetAssetStructureVerdictText},
            {PictureOf("存货占营业收入变化图(%)"), PictureOf("应收账款占营业收入变化图(%)"),
             PictureOf("其它应收款占营业收入变化图(%)")}}},
          {6, {{GetAssetStructureChangeText}, {TableOf("主要资产项目变化情况表")}}}}},
        {6,
         {{1, {{GetLiabilityEquitySummaryText}, {PictureOf("负债及权益构成图"), TableOf("负债及权益构成表")}}},
          {2,
           {{GetCurrentLiabilityMixText},
            {PictureOf("流动负债变化图"), PictureOf("短期借款变化图"), PictureOf("流动负债各项对比图"), PictureOf("流动负债各项增量对比图"),
             TableOf("流动负债各项增量表 (万元)"), PictureOf("应付账款变化图"), PictureOf("其他应付款变化图")}}},
          {3,
           {{GetTotalLiabilitiesChangeText, GetLiabilityScaleChangeText},
            {TableOf("负债变化情况表"), PictureOf("长期负债变化图")}}},
          {4, {{GetTotalLiabilitiesDriversText}, {}}},
          {5, {{GetOwnersEquityChangeText}, {PictureOf("所有者权益变化图"), PictureOf("未分配利润变化图"), TableOf("所有者权益变化表")}}},
          {6, {{GetOwnersEquityDriversText}, {}}}}},
        {7,
         {{1, {{GetPaymentAbilityText}, {}}},
          {2,
           {{[](QString &T, TAnalysisContext &) { T = QStringLiteral("从变化情况来看，"); }, GetCurrentRatioChangeText,
             GetCurrentRatioDriversText, GetCurrentRatioLevelText},
            {PictureOf("流动比率变化图")}}},
          {3, {{GetQuickRatioChangeText, GetQuickRatioDriversText, GetQuickRatioLevelText}, {PictureOf("速动比率变化图")}}},
          {4, {{GetShortTermSolvencyChangeText}, {}}},
          {5, {{GetShortTermInterestText}, {PictureOf("资产负债率变化图(%)"), TableOf("偿债能力指标表")}}},
          {6, {{GetInterestCoverageText}, {}}},
          {7, {{ChapterDebtRisk(true)}, {PictureOf("付息负债比例变化图")}}}}},
        {8,
         {{1, {{GetProfitabilitySummaryText}, {PictureOf("营业利润率变化图(%)"), TableOf("盈利能力指标表(%)")}}},
          {2, {{GetOperatingAndInvestmentReturnText}, {}}},
          {3, {{GetInvestmentReturnChangeText}, {PictureOf("对外投资收益率(%)")}}},
          {4, {{GetInvestmentVsOperatingReturnText}, {}}},
          {5, {{GetReturnOnEquityText}, {PictureOf("净资产收益率(%)")}}},
          {6, {{GetReturnOnEquityDriversText}, {}}},
          {7, {{GetReturnOnAssetsText}, {PictureOf("资产报酬率(%)")}}},
          {8, {{GetReturnOnAssetsDriversText}, {}}},
          {9, {{GetCostProfitRatioText}, {}}},
          {10, {{GetCostProfitRatioDriversText}, {}}}}},
        {9,
         {{1, {{GetInventoryTurnoverDaysText}, {PictureOf("存货周转天数")}}},
          {2, {{GetInventoryTurnoverDriversText}, {}}},
          {3, {{GetReceivableTurnoverDaysText}, {PictureOf("应收账款周转天数")}}},
          {4, {{GetReceivableTurnoverDriversText}, {}}},
          {5, {{GetPayableTurnoverDaysText}, {PictureOf("应付账款周转天数")}}},
          {6, {{GetPayableTurnoverDriversText}, {}}},
          {7, {{GetCashCycleText}, {}}},
          {8, {{GetOperatingCycleText}, {PictureOf("营业周期"), TableOf("营运能力指标表 单位(天)")}}},
          {9, {{GetOperatingCycleVerdictText}, {}}},
          {10, {{GetCurrentAssetTurnoverDaysText}, {}}},
          {11, {{GetCurrentAssetTurnoverDriversText}, {}}},
          {12, {{GetTotalAssetTurnoverText}, {PictureOf("总资产周转天数"), TableOf("资产周转速度表 单位(天)")}}},
          {13, {{GetTotalAssetTurnoverDriversText}, {}}},
          {14, {{GetFixedAssetTurnoverDaysText}, {}}},
          {15, {{GetFixedAssetTurnoverDriversText}, {}}}}},
        {10,
         {{1, {{GetSalesGrowthTrendText}, {}}},
          {2, {{GetNetProfitGrowthTrendText}, {}}},
          {3, {{GetEquityGrowthTrendText}, {PictureOf("税后利润变化图")}}},
          {4, {{GetSelfDevelopmentText}, {PictureOf("可动用资金总额变化图")}}},
          {5, {{GetTurnoverSavingsText}, {}}}}},
        {11,
         {{1, {{GetLongTermFundingCoordinationText}, {TableOf("营运资本增减变化表")}}},
          {2, {{GetWorkingCapitalChangeText, GetInvestmentStructureChangeText}, {PictureOf("营运资本变化图")}}},
          {3, {{GetOperatingFundingCoordinationText}, {TableOf("经营性资产增减变化表"), TableOf("经营性负债增减变化表")}}},
          {4, {{GetWorkingCapitalNeedChangeText, GetWorkingCapitalNeedVsSalesText}, {PictureOf("营运资金需求变化图")}}},
          {5, {{GetCashPaymentAbilityText}, {PictureOf("现金支付能力变化图")}}},
          {6, {{GetOverallCoordinationText}, {PictureOf("经营协调情况变化图"), PictureOf("资产结构对比图（从总量角度分析）")}}}}},
        {12,
         {{1, {{GetOperatingRiskText}, {PictureOf("盈亏平衡点变化图")}}},
          {2, {{ChapterDebtRisk(false)}, {TableOf("经营风险指标表")}}}}},
    };
    return chapters;
}

// Runs whole reports against the fixture database and keeps what reached the writer. A test ticks
// chapters or sets up a module, changes rows if it needs to, calls Run, and then reads the calls
// back through Sections() or Headings(). While the report runs, afterEntry stores the text each
// standard section ought to have.
class AdvisoryChapterTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterAdvisoryChapters();
        // Replaces the message box with a recorder, so a run never waits for a user and a test can
        // check what would have been shown. Each box becomes "text|caption|icon number" in
        // m_boxes.
        reportParts().MessageBox = [this](const QString &Text, const QString &Caption, platform::MsgIcon Icon) {
            m_boxes << Text + u'|' + Caption + u'|' + QString::number(int(Icon));
        };
        // Neither statement has a where clause, so every row of both tables gets the same value
        // before any test runs.
        Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
        Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
        // The callback gets the live run and the index of the entry just handled. The expected
        // text has to be worked out at that moment, since a later chapter can leave the context
        // with different periods or labels.
        RecordChapters(m_writer, [this](TReportRun &Run, int EntryIndex) { afterEntry(Run, EntryIndex); });
    }

    // Ticks the system template's entries of the chapters, in the order given.
    void Tick(std::initializer_list<int> Chapters)
    {
        for (int code : Chapters) {
            const TNewCiXu chapter = LoadModuleTemplate(code);
            // An entry's code is chapter times 1000 plus section: chapter 3, section 1 gives
            // "3001", and the chapter heading, with section 0, gives "3000". Items are appended,
            // so a second Tick in one test adds to the first unless m_ticked is cleared.
            for (int i = 0; i < chapter.Count(); ++i)
                m_ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]),
                                          chapter.Titles[i]};
        }
    }

    // The year-end request switched to the free kind, which writes the ticked entries in their
    // ticked order.
    ReportRequest FreeRequest() const
    {
        ReportRequest request = YearEndRequest();
        request.Kind = TReportKind::Free;
        return request;
    }

    // The progress object is dropped on return, so a test that wants to look at its hints has to
    // call RunReport itself. The writer is not reset here either: a second run in the same test
    // appends to m_writer.Calls unless the test clears it first.
    ReportOutcome Run(const ReportRequest &Request)
    {
        RecordingProgress progress;
        return RunReport(Request, progress, nullptr);
    }

    // The recorded sections in order, and the chapter headings.
    QList<RecordedSection> Sections() const
    {
        QList<RecordedSection> out;
        // Folds the flat call list into sections: an H2 opens one, and the paragraphs, charts and
        // tables after it are added to the last one opened. Calls before the first H2 have no
        // section and are dropped. An H1 is passed over without closing the current section.
        for (const WriterCall &call : m_writer.Calls) {
            if (call.Kind == u"H2")
                out << RecordedSection{call.Text, {}, {}};
            else if (out.isEmpty() || call.Kind == u"H1")
                continue;
            else if (call.Kind == u"P")
                out.last().Paragraphs << call.Text;
            else if (call.Kind == u"Chart")
                out.last().Exhibits << QStringLiteral("chart:") + call.Text;
            else if (call.Kind == u"Table")
                out.last().Exhibits << QStringLiteral("table:") + call.Text;
        }
        return out;
    }
    // Both heading levels in the order written. Chapter headings look like "一、成本分析" and section
    // headings like "(一)成本构成情况", so tests pick out the chapters by filtering for "、".
    QStringList Headings() const
    {
        QStringList out;
        for (const WriterCall &call : m_writer.Calls)
            if (call.Kind == u"H1" || call.Kind == u"H2")
                out << call.Text;
        return out;
    }
    // Searches m_sections, so the test must assign Sections() to it first. The result points into
    // that list and goes stale when the list is reassigned; it is null when no section matches.
    const RecordedSection *SectionTitled(const QString &Title) const
    {
        for (const RecordedSection &s : m_sections)
            if (s.Heading.endsWith(u')' + Title))
                return &s;
        return nullptr;
    }

    CallRecordingWriter m_writer;
    // Its Plots list gives the title and period range of each plot, which the recorded writer
    // calls do not show.
    TitledChartHost m_host;
    QStringList m_boxes;
    // Per section entry, the paragraph its items give in the context the chapter left.
    QHash<int, QString> m_expected;
    // Filled by each test after its run; it is not updated by Run.
    QList<RecordedSection> m_sections;

private:
    // Runs the table's items for the entry once more, in the run's own context, and files the
    // joined text under the entry's index. Entries without a row in StandardChapters, such as
    // chapter headings or the sections of chapter 13, store nothing.
    void afterEntry(TReportRun &Run, int EntryIndex)
    {
        const TNewCiXu &order = Run.State.ChapterOrder;
        const auto chapter = StandardChapters().find(order.Codes[EntryIndex]);
        if (chapter == StandardChapters().end())
            return;
        const auto section = chapter->second.find(order.Sections[EntryIndex]);
        if (section != chapter->second.end())
            m_expected[EntryIndex] = JoinItemTexts(section->second.Items, Run.Context);
    }
};

TEST_P(AdvisoryChapterTest, EverySectionOfTheStandardChaptersInTableOrder)
{
    // Ascending, to match the iteration order of the StandardChapters map.
    Tick({1, 3, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    m_sections = Sections();

    // Two counters run side by side: entry indexes m_ticked and m_expected and includes chapter
    // headings, while section counts only recorded sections. Chapter 1 has seven sections, so its
    // heading is entry 0 and its sections are entries 1 to 7; chapter 3's heading is entry 8, and
    // its first section is entry 9 but section 7.
    int entry = 0;
    int section = 0;
    for (const auto &[code, sections] : StandardChapters()) {
        ++entry; // the chapter's heading entry
        for (const auto &[index, spec] : sections) {
            // Must be a fatal check, because the next line indexes the list.
            ASSERT_LT(section, m_sections.size()) << code << '/' << index;
            const RecordedSection &got = m_sections[section++];
            const std::string where = std::to_string(code) + '/' + std::to_string(index);
            EXPECT_EQ(got.Heading, u'(' + NumberToChineseNumeral(index) + u')' + m_ticked[entry].Title) << where;
            ASSERT_EQ(got.Paragraphs.size(), 1) << where;
            EXPECT_EQ(got.Paragraphs[0], m_expected.value(entry)) << where;
            EXPECT_EQ(got.Exhibits, spec.Exhibits) << where;
            ++entry;
        }
    }
    // The loop only proves that the expected sections are there; this proves that no others follow
    // them.
    EXPECT_EQ(section, m_sections.size());
    // The fixture gives nearly every section something to say.
    int empty = 0;
    // value(0) yields an empty string if there is no paragraph at all, so that case counts as
    // empty too.
    for (const RecordedSection &s : m_sections)
        empty += s.Paragraphs.value(0).isEmpty() ? 1 : 0;
    // Without this limit the paragraph comparison could pass on empty text on both sides.
    EXPECT_LE(empty, 1);
}

TEST_P(AdvisoryChapterTest, ReturnOnEquityWithoutMeaningHasNoChart)
{
    // The db_zich row is made negative at both year ends, the db_lir row below only for 2012. With
    // these figures the section states that the ratio has no meaning instead of giving it.
    for (const char *year : {"2012", "2011"})
        Tdm::ExecSQL("update db_zich set fd_year = -500 where fd_code = '320100' and fd_date = ?", {QString::fromLatin1(year)});
    Tdm::ExecSQL("update db_lir set fd_year = -800 where fd_code = '440100' and fd_date = '2012'");
    Tick({8});
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    m_sections = Sections();
    const RecordedSection *roe = SectionTitled("净资产收益率");
    ASSERT_NE(roe, nullptr);
    EXPECT_TRUE(roe->Paragraphs.value(0).contains("计算和比较净资产收益率无意义")) << roe->Paragraphs.value(0).toStdString();
    EXPECT_TRUE(roe->Exhibits.isEmpty()); // not called: no picture number used
    // The next return section keeps its chart, so leaving one out affects only the section
    // concerned.
    EXPECT_EQ(SectionTitled("资产报酬率变化情况")->Exhibits, QStringList{PictureOf("资产报酬率(%)")});
}

TEST_P(AdvisoryChapterTest, GrowthChapterWithOneComparisonPeriod)
{
    Tick({10});
    ReportRequest request = FreeRequest();
    // One comparison makes two periods with the analysis year, one short of the three that the
    // growth texts ask for.
    request.CompareEntries = {"2011年"};
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    m_sections = Sections();
    ASSERT_EQ(m_sections.size(), 5);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(m_sections[s].Paragraphs, QStringList{"本分析需要三期数据。"}) << s;
    // The text gives up with two periods, but this section's chart is still drawn.
    EXPECT_EQ(m_sections[2].Exhibits, QStringList{PictureOf("税后利润变化图")});
    // t051 needs three periods: the call adds no picture, and not the one t050 left either.
    EXPECT_EQ(m_sections[3].Exhibits, QStringList{PictureOf("")});
}

TEST_P(AdvisoryChapterTest, CumulativeMonthsLabelFlowChaptersFromJanuary)
{
    // The order is deliberate: chapter 9 labels its figures as a span from January, and chapter 11
    // runs after it in the same report with labels for a single month.
    Tick({9, 11});
    ReportRequest request = FreeRequest();
    request.PeriodKind = "月份累计";
    request.AnalysisEntry = "2012年05月";
    request.CompareEntries = {"2012年03月"};
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    m_sections = Sections();
    const QString turnover = SectionTitled("存货周转天数")->Paragraphs.value(0);
    EXPECT_TRUE(turnover.contains("2012年1-5月")) << turnover.toStdString();
    const QString capital = SectionTitled("营运资本变化情况")->Paragraphs.value(0);
    EXPECT_TRUE(capital.contains("2012年05月")) << capital.toStdString();
    // Catches the span label of the turnover chapter being carried over into this one.
    EXPECT_FALSE(capital.contains("1-5月")) << capital.toStdString();
}

TEST_P(AdvisoryChapterTest, HalfYearProfitModuleClosesUpAfterTheLeftOutSection)
{
    FillSubPeriodsOf2012();

    // This is shared state, not part of the request: a module report takes its chapter from here,
    // so nothing is ticked.
    TReportRunState &state = reportRunState();
    state.ActiveModule = 1;
    state.ReportTopicCode = "1";
    ReportRequest request = YearEndRequest();
    // Kind None together with ModuleButtonDown asks for the active module's report instead of one
    // of the named kinds.
    request.Kind = TReportKind::None;
    request.ModuleButtonDown = true;
    request.PeriodKind = "中期";
    request.AnalysisEntry = "2012年下半年";
    request.CompareEntries = {"2012年上半年"};
    const ReportOutcome outcome = Run(request);
    // Message is optional, so it is dereferenced for the failure text only when there is one.
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    // Chapter 1 has seven sections in StandardChapters but six are written here. The last one,
    // 利润的真实性, is numbered (六), not (七): numbers follow what is written, not the position in the
    // template.
    EXPECT_EQ(Headings(), QStringList({"一、实现利润分析", "(一)利润总额", "(二)营业利润", "(三)投资收益", "(四)营业外利润",
                                       "(五)经营业务的盈利能力", "(六)利润的真实性"}));
}

TEST_P(AdvisoryChapterTest, CashFlowChapterWithoutFlowsInTheAnalysisPeriod)
{
    // Only the analysis year's rows go; those of other years stay, so the tables themselves are
    // not empty.
    for (const char *table : {"db_xianj", "db_xianjc"})
        Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_date = '2012'").arg(QLatin1String(table)));

    // In a report of several chapters it is left out, unannounced, its number not used.
    Tick({12, 13, 3});
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    // Chapter 13 was ticked between 12 and 3, so a number used up by it would show as "三、成本分析".
    QStringList chapters = Headings().filter(QRegularExpression("、"));
    EXPECT_EQ(chapters, QStringList({"一、经营风险分析", "二、成本分析"}));
    EXPECT_TRUE(m_boxes.isEmpty());
    // A chapter that states figures of the cash flows (实现利润's profit quality: the cash from
    // sales) has none to state: that section says what is missing after what it states without them
    // (the profit's source), and the rest of the report is written.
    m_ticked.clear();
    Tick({12, 13, 1});
    // Run appends to the recorded calls, so the first report's headings would otherwise be counted
    // again.
    m_writer.Calls.clear();
    const ReportOutcome outcome = Run(FreeRequest());
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    EXPECT_EQ(Headings().filter(QRegularExpression("、")), QStringList({"一、经营风险分析", "二、实现利润分析"}));
    // Page texts and recorded paragraphs are searched together, so the sentence is found wherever
    // it was put, and a size of 1 also rules out its being said twice.
    QStringList said = ReportPageTexts();
    for (const WriterCall &call : std::as_const(m_writer.Calls))
        if (call.Kind == u"P")
            said << call.Text;
    EXPECT_EQ(said.filter(QStringLiteral("2012年现金流量表没有数据。")).size(), 1) << said.join(u'\n').toStdString();

    // Alone, it says so once.
    m_writer.Calls.clear();
    ReportRequest request = YearEndRequest();
    // This kind writes the cash-flow chapter by itself and ignores the ticks left from above.
    request.Kind = TReportKind::CashFlow;
    // Having nothing to write is not a failure: the status is still Finished, with a message box
    // in place of headings.
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    EXPECT_TRUE(Headings().isEmpty());
    // Comparing the whole list also shows that the two earlier reports raised no box.
    EXPECT_EQ(m_boxes, QStringList{"现金流量表数据不足|提示窗|" + QString::number(int(platform::MsgIcon::Error))});
}

TEST_P(AdvisoryChapterTest, CashFlowChapterComparesTwoPeriodsWhenTheSecondComparisonHasNoFlows)
{
    // Clears October, the second of the three comparison months, and leaves November and September
    // with their flows.
    Tdm::ExecSQL("update db_xianj set fd_month10 = 0 where fd_date = '2012'");
    // Chapter 1 comes after the cash-flow chapter on purpose, to show that the shortened
    // comparison does not outlast that chapter.
    Tick({13, 1});
    ReportRequest request = FreeRequest();
    request.PeriodKind = "月份";
    request.AnalysisEntry = "2012年12月";
    request.CompareEntries = {"2012年11月", "2012年10月", "2012年09月"};
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    QHash<QString, int> periodsPlotted;
    for (const TitledChartHost::Plot &plot : m_host.Plots)
        periodsPlotted[plot.Title] = plot.PeriodHigh + 1;
    // December and November: the comparison stops at the first month without flows, so September
    // is left out although it has data.
    EXPECT_EQ(periodsPlotted.value("现金流量对比图"), 2);
    EXPECT_EQ(periodsPlotted.value("实现利润变化图"), 4); // the next chapter compares all again
    // Counts the comparisons without the analysis period, so 3 here goes with the 4 periods
    // plotted above.
    EXPECT_EQ(analysisContext().ComparePeriodCount, 3);
}

TEST_P(AdvisoryChapterTest, FreeCashFlowWithoutItsSupplement)
{
    // Removes only the rows whose code starts with 72; the other flows of 2012 remain, so the
    // chapter is still written and not left out.
    Tdm::ExecSQL("delete from db_xianj where fd_code like '72%' and fd_date = '2012'");
    Tick({13});
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    m_sections = Sections();
    const RecordedSection *free = SectionTitled("自由现金流量分析");
    ASSERT_NE(free, nullptr);
    // Its reconciliation was never filed: the section says so in its own words, under its heading.
    EXPECT_EQ(free->Paragraphs, QStringList{"    *******没有现金流量附表*******"});
    // The section without data keeps its place, and the others are written as well.
    EXPECT_EQ(m_sections.size(), 8);
}

TEST_P(AdvisoryChapterTest, ChaptersWithoutAWriterAreSkippedAndNamed)
{
    // Listed by hand because the test mixes single sections, a chapter heading without sections
    // and chapters that can't be written. The codes follow the same pattern as in Tick: "14001" is
    // chapter 14, section 1.
    m_ticked = {{"1000", "实现利润分析"}, {"1001", "利润总额"}, {"14000", "杜邦分析"}, {"14001", "杜邦分析图"},
                {"3000", "成本分析"},     {"3001", "成本构成情况"}, {"15000", "期间费用"}};
    const ReportOutcome outcome = Run(FreeRequest());
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    // 成本分析 is the third chapter ticked but gets 二, because a skipped chapter takes no number.
    EXPECT_EQ(Headings(), QStringList({"一、实现利润分析", "(一)利润总额", "二、成本分析", "(一)成本构成情况"}));
    ASSERT_TRUE(outcome.Message);
    // Names each skipped entry in ticked order, chapter headings and sections alike.
    EXPECT_EQ(outcome.Message->Text, "以下章节尚不能生成，未写入报告：杜邦分析、杜邦分析图、期间费用");
    EXPECT_EQ(outcome.Message->Caption, "提示窗");
    EXPECT_EQ(outcome.Message->Icon, platform::MsgIcon::Information);
    // A report with skipped chapters still counts as generated and is logged once.
    EXPECT_EQ(LogRows("生成报告:华信机械有限公司"), 1);
}

TEST_P(AdvisoryChapterTest, DuPontModuleCannotBeWrittenYet)
{
    TReportRunState &state = reportRunState();
    state.ActiveModule = 14;
    state.ReportTopicCode = "14";
    ReportRequest request = YearEndRequest(TReportTarget::Word);
    request.Kind = TReportKind::None;
    request.ModuleButtonDown = true;
    // Created here and not through Run, because the hints are checked afterwards.
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(request, progress, nullptr);
    // With a single module there is nothing left to write, so the run stops, whereas the free
    // report above skips the same chapter and finishes.
    EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
    ASSERT_TRUE(outcome.Message);
    EXPECT_EQ(outcome.Message->Text, "此报告类型尚不能生成：杜邦分析");
    EXPECT_TRUE(outcome.SavedFiles.isEmpty());
    // No hint, no saved file and no log row: the refusal comes before any visible work has
    // started.
    EXPECT_TRUE(progress.Hints.isEmpty());
    EXPECT_EQ(LogRows("生成报告:华信机械有限公司"), 0);
}

// Runs every test above once for each engine that testEngines() returns, so the expectations must
// hold on all of them.
INSTANTIATE_TEST_SUITE_P(Engines, AdvisoryChapterTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
