// The conclusion report (结论报告) of the fixture company through the report run: the chapters of
// the user's content rights in order, each the joined texts of its analysis items, on the page, in
// the .docx and in the .pptx, for year ends and for cumulative months.
#include "report_fixture.h"

#include "ooxml_probe.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "report/chapter_frame.h"
#include "report/conclusion_report.h"
#include "report/items_asset_structure.h"
#include "report/items_cash_flow.h"
#include "report/items_cost.h"
#include "report/items_development_risk.h"
#include "report/items_profit.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"
#include "report/items_turnover.h"
#include "report/report_run.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QRegularExpression>
#include <QFile>
#include "platform/codepage.h"
#include "platform/home_folder.h"

#include <functional>

namespace {

using Item = std::function<QString()>;

// Adapts an item that fills a QString reference into one that returns its text. Get is copied into
// the lambda, but analysisContext() is fetched at each call, so an Item stored once in a static
// list still reads the labels and data of the moment it runs.
template <class F>
Item TextOf(F Get)
{
    return [Get] {
        QString text;
        Get(text, analysisContext());
        return text;
    };
}

// The same adapter for the item that takes a mode ahead of the text; the solvency module passes
// true and the operating-risk module false, so the two must not be swapped.
Item DebtRisk(bool Mode)
{
    return [Mode] {
        QString text;
        GetDebtRiskText(Mode, text, analysisContext());
        return text;
    };
}

// The modules as the report lays them out: title, whether the labels take the cumulative form,
// and the items of each paragraph.
struct Module {
    QString Title;
    // True asks RefreshPeriodLabels for TLabelForm::Flow, false for TLabelForm::Plain. The choice
    // has to be made before the items run, since they take the analysis context as it then stands.
    bool Flow;
    // The outer list is paragraphs, the inner one the items whose texts are joined into one
    // paragraph with no separator.
    QList<QList<Item>> Paragraphs;
};

// Position carries meaning here: the module at index m is shown when right m + 1 is granted, so
// 资产结构 at index 2 belongs to right 3. Moving or inserting a module shifts the rights of those
// after it, and AllHeadings has to follow.
const QList<Module> &Modules()
{
    static const QList<Module> modules{
        {"实现利润分析", true, {{TextOf(GetTotalProfitText), TextOf(GetProfitAuthenticityText)}}},
        {"成本分析",
         true,
         {{TextOf(GetOperatingCostChangeText), TextOf(GetSellingExpenseChangeText),
           TextOf(GetSellingExpenseEfficiencyText), TextOf(GetAdminExpenseChangeText),
           TextOf(GetAdminExpenseEfficiencyText), TextOf(GetFinancialExpenseChangeText)}}},
        {"资产结构", false, {{TextOf(GetAssetStructureVerdictText), TextOf(GetAssetStructureChangeText)}}},
        {"偿债能力", false, {{TextOf(GetPaymentAbilityText), DebtRisk(true)}}},
        {"盈利能力",
         true,
         {{TextOf(GetProfitabilitySummaryText), TextOf(GetInvestmentVsOperatingReturnText),
           TextOf(GetInvestmentReturnChangeText)}}},
        {"营运能力",
         true,
         {{TextOf(GetTotalAssetTurnoverText)},
          {TextOf(GetFixedAssetTurnoverDaysText), TextOf(GetInventoryTurnoverDaysText),
           TextOf(GetReceivableTurnoverDaysText), TextOf(GetOperatingCycleVerdictText)}}},
        {"经营协调性",
         false,
         {{TextOf(GetLongTermFundingCoordinationText), TextOf(GetOperatingFundingCoordinationText),
           TextOf(GetOverallCoordinationText)}}},
        {"发展潜力", true, {{TextOf(GetSelfDevelopmentText), TextOf(GetTurnoverSavingsText)}}},
        {"经营风险", true, {{TextOf(GetOperatingRiskText), DebtRisk(false)}}},
        {"现金流量分析",
         true,
         {{[] {
             // These items leave their text in the shared cash-flow state rather than in an
             // argument, so TextOf does not fit. The state is reset first because the run has
             // already used it, and the two texts are joined only after both calls.
             ResetCashFlowState();
             GetCashInflowSourcesText();
             GetActivityFundingBalanceText();
             return cashFlowState().CashFlowText1 + cashFlowState().CashFlowText2;
         }}}},
    };
    return modules;
}

// One chapter as the report should hold it.
struct Chapter {
    // Holds the numeral as well as the title, such as 二、资产结构, so it can be compared directly with
    // the heading given to the writer.
    QString Heading;
    QStringList Paragraphs;
    QString Label0; // the analysis period's label while the chapter's items ran
};

// The chapters the user's rights give, computed inside the run by calling each item itself.
QList<Chapter> ExpectedChapters(const TReportRun &Run)
{
    QList<Chapter> out;
    // Advances only for modules that are granted, so the numerals have no gaps: rights 1 and 3
    // give 一 and 二, not 一 and 三.
    int number = 1;
    for (int m = 0; m < Modules().size(); ++m) {
        // Rights are counted from 1 and modules from 0, hence the shift by one.
        if (!CurUser().Rights[size_t(m + 1)])
            continue;
        const Module &module = Modules()[m];
        // Must come before the items are called, as they read the context. It also changes the
        // shared labels, so whoever needs the labels left by the report writer has to copy them
        // before calling this function.
        RefreshPeriodLabels(module.Flow ? TLabelForm::Flow : TLabelForm::Plain, Run.AnalysisEntry, Run.CompareEntries,
                            analysisContext());
        // The label is copied now because the next granted module refreshes the same slot,
        // possibly in the other form.
        Chapter chapter{NumberToChineseNumeral(number++) + "、" + module.Title, {}, analysisContext().PeriodLabels[0]};
        for (const QList<Item> &items : module.Paragraphs) {
            QString joined;
            for (const Item &item : items)
                joined += item();
            // A blank paragraph is kept here; Flatten drops it when the chapters are compared with
            // what a reader sees.
            chapter.Paragraphs << joined;
        }
        out << chapter;
    }
    return out;
}

// Forwards to the run's writer and notes each heading with the analysis label of that moment.
class LabelRecorder final : public TReportWriter {
public:
    // Inner is held by reference and must outlive the recorder.
    explicit LabelRecorder(TReportWriter &Inner) : m_inner(Inner) {}
    bool IsHtml() const override { return m_inner.IsHtml(); }
    void BeginDocument(const QString &Title, const QString &KindText) override { m_inner.BeginDocument(Title, KindText); }
    void AddHeading1(const QString &Text) override
    {
        // Noted before forwarding, so the label is the one in force when the report writer asked
        // for the heading.
        Note(Text);
        m_inner.AddHeading1(Text);
    }
    void AddHeading2(const QString &Text) override
    {
        Note(Text);
        m_inner.AddHeading2(Text);
    }
    // Third-level headings pass through unnoted, which keeps Headings to chapter titles.
    void AddHeading3(const QString &Text) override { m_inner.AddHeading3(Text); }
    void AddLeadText(const QString &Text) override { m_inner.AddLeadText(Text); }
    void AddParagraph(const QString &Text) override { m_inner.AddParagraph(Text); }
    void AddChart(const QImage &Picture) override { m_inner.AddChart(Picture); }
    // This and the other table calls are not forwarded: each records a test failure. ADD_FAILURE
    // does not stop the run, so the remaining chapters are still written and compared.
    void AddTable(const QString &, const QStringList &, const dataset::DataSet &, const QString &) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }
    void AddGroupedTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }
    void AddGroupedKeyTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }
    void AddChangeTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }
    void AddBudgetTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }
    void AddWideGroupedTable(const QString &, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }
    void AddTextTable(const QString &, const QStringList &, const QList<QStringList> &) override
    {
        ADD_FAILURE() << "the conclusion report has no tables";
    }

    // Grows in step with Labels, one entry in each per noted heading, so the same index in both
    // lists means the same chapter.
    QStringList Headings;
    QStringList Labels; // PeriodLabels[0] at each heading

private:
    void Note(const QString &Text)
    {
        Headings << Text;
        Labels << analysisContext().PeriodLabels[0];
    }
    TReportWriter &m_inner;
};

// Headings and paragraphs in order, as a reader sees them (blank paragraphs are not seen).
QStringList Flatten(const QList<Chapter> &Chapters)
{
    // Texts are trimmed here because the document test trims the paragraphs it reads; a chapter
    // with nothing but blank paragraphs still contributes its heading.
    QStringList out;
    for (const Chapter &c : Chapters) {
        out << c.Heading;
        for (const QString &p : c.Paragraphs)
            if (!p.trimmed().isEmpty())
                out << p.trimmed();
    }
    return out;
}

QStringList Headings(const QList<Chapter> &Chapters)
{
    QStringList out;
    for (const Chapter &c : Chapters)
        out << c.Heading;
    return out;
}

// Valid only when rights 1 to 10 are all granted. With fewer rights the numerals close up, so such
// tests spell out their own headings.
const QStringList AllHeadings{"一、实现利润分析", "二、成本分析", "三、资产结构", "四、偿债能力", "五、盈利能力",
                              "六、营运能力",     "七、经营协调性", "八、发展潜力", "九、经营风险", "十、现金流量分析"};

// Wraps the registered conclusion step so that one RunReport call yields both the actual output
// and the expected chapters. The members below are filled inside the run, where its periods and
// context are in force, and the tests read them afterwards.
class ConclusionReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        // Has to precede the at() lookup below, which needs the conclusion step to be present
        // already.
        RegisterConclusionReport();
        Grant({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // The run goes through the registered writer; the test's copy notes labels and computes
        // the expected chapters in the run's own state afterwards.
        const TRunStep registered = reportParts().WholeReports.at(TReportKind::Conclusion);
        // The original step is captured by value; looking it up from inside the lambda would find
        // this wrapper and call it without end.
        reportParts().WholeReports[TReportKind::Conclusion] = [this, registered](TReportRun &run) {
            LabelRecorder recorder(run.Writer);
            // Shares the context, state, output and progress of the real run and differs only in
            // its writer. The fields below are copied by hand, so a further field that the report
            // step comes to depend on must be added here too.
            TReportRun recorded{recorder, run.Context, run.State, run.Output, run.Progress};
            recorded.Kind = run.Kind;
            recorded.Target = run.Target;
            recorded.AnalysisEntry = run.AnalysisEntry;
            recorded.CompareEntries = run.CompareEntries;
            m_chapterNoBefore = run.State.ChapterNo;
            // Stays in force until the lambda returns, so it covers both the report step and the
            // computing of the expected chapters.
            TActiveRunScope active(recorded);
            registered(recorded);
            // The recorder ends with this lambda, so its lists are copied into the fixture.
            m_headings = recorder.Headings;
            m_labels = recorder.Labels;
            m_chapterNoAfter = run.State.ChapterNo;
            // Taken before ExpectedChapters refreshes the labels again; afterwards the array would
            // no longer show what the report step itself left.
            m_leftLabels = run.Context.PeriodLabels;
            m_expected = ExpectedChapters(recorded);
        };
    }

    // Replaces the user's rights rather than adding to them: the array is cleared first, so
    // Grant({1, 3}) in a test also takes back the ten given by SetUp. The numbers index the array
    // directly and must lie within it.
    static void Grant(std::initializer_list<int> Rights)
    {
        CurUser().Rights = {};
        for (int r : Rights)
            CurUser().Rights[size_t(r)] = true;
    }

    ReportRequest Request(TReportTarget Target = TReportTarget::Html) const
    {
        ReportRequest r = YearEndRequest(Target);
        r.Kind = TReportKind::Conclusion;
        return r;
    }

    // Works on its own copy and sets only the period fields, so the kind and target chosen by
    // Request carry over. The comparison months run from the nearest backwards, April and then
    // March for an analysis in May.
    static ReportRequest Cumulative(ReportRequest r)
    {
        r.PeriodKind = QStringLiteral("月份累计");
        r.YearListText = QStringLiteral("2012年");
        r.AnalysisEntry = QStringLiteral("2012年05月");
        r.CompareEntries = {QStringLiteral("2012年04月"), QStringLiteral("2012年03月")};
        return r;
    }

    // Uses a new progress object for each run, so m_progress holds the hints and positions of the
    // latest run alone.
    ReportOutcome Run(const ReportRequest &Request)
    {
        RecordingProgress progress;
        const ReportOutcome outcome = RunReport(Request, progress, nullptr);
        m_progress = progress;
        return outcome;
    }

    // Overwritten each time the wrapped step runs. A run that stops before that step leaves the
    // values of the one before, so check the outcome before relying on them.
    QList<Chapter> m_expected;
    QStringList m_headings;
    QStringList m_labels;
    // Read with m_chapterNoAfter as a difference, so the tests do not depend on where the counter
    // starts.
    int m_chapterNoBefore = 0;
    int m_chapterNoAfter = 0;
    std::array<QString, TAnalysisContext::PeriodSlots> m_leftLabels;
    RecordingProgress m_progress;
};

// Both period forms go through the same fixture. For year ends the two label forms read alike,
// 2012年, so only the cumulative pass can tell a flow chapter from a plain one.
TEST_P(ConclusionReportTest, TenChaptersOnThePageForYearEndsAndCumulativeMonths)
{
    for (const bool cumulative : {false, true}) {
        SCOPED_TRACE(cumulative ? "cumulative months" : "year ends");
        const ReportOutcome outcome = Run(cumulative ? Cumulative(Request()) : Request());
        ASSERT_EQ(outcome.Status, ReportStatus::Finished);

        // An ASSERT, because the checks below index chapters 0 and 5 and would go out of range on
        // a shorter list.
        ASSERT_EQ(Headings(m_expected), AllHeadings);
        EXPECT_EQ(m_headings, AllHeadings);
        // Every chapter of the fixture company says something.
        for (const Chapter &c : m_expected)
            for (const QString &p : c.Paragraphs)
                EXPECT_FALSE(p.trimmed().isEmpty()) << c.Heading.toStdString();
        EXPECT_EQ(m_expected[5].Paragraphs.size(), 2); // 营运能力 in two paragraphs
        EXPECT_EQ(ReportPageTexts(), Flatten(m_expected));
        EXPECT_EQ(m_chapterNoAfter - m_chapterNoBefore, 10);

        // Flow chapters label the period cumulatively, balance-sheet chapters (3, 4, 7) plainly.
        const QString flow = cumulative ? "2012年1-5月" : "2012年";
        const QString plain = cumulative ? "2012年05月" : "2012年";
        // One label per heading in chapter order; the plain ones stand third, fourth and seventh,
        // matching the modules whose Flow is false.
        EXPECT_EQ(m_labels, QStringList({flow, flow, plain, plain, flow, flow, plain, flow, flow, flow}));
        EXPECT_TRUE(m_expected[0].Paragraphs[0].contains(flow)) << m_expected[0].Paragraphs[0].toStdString();

        // Written out instead of built from the module titles, since the two differ: the chapter
        // 发展潜力 is announced as 发展能力分析.
        for (const char *hint : {"正在生成实现利润分析...", "正在生成成本分析...", "正在生成资产结构分析...",
                                 "正在生成偿债能力分析...", "正在生成盈利能力分析...", "正在生成营运能力分析...",
                                 "正在生成经营协调性分析...", "正在生成发展能力分析...", "正在生成经营风险分析...",
                                 "正在生成现金流量分析..."})
            EXPECT_TRUE(m_progress.Hints.contains(QString::fromUtf8(hint))) << hint;
        EXPECT_TRUE(m_progress.Positions.contains(1000));
    }
}

TEST_P(ConclusionReportTest, WordDocumentHoldsTheChaptersAfterTheTitle)
{
    const ReportOutcome outcome = Run(Cumulative(Request(TReportTarget::Word)));
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    EXPECT_TRUE(outcome.SavedFiles[0].endsWith("财务分析报告(结论性报告)2013年01月02日03时04分.docx"))
        << outcome.SavedFiles[0].toStdString();
    const DocxProbe doc = ReadDocxFile(outcome.SavedFiles[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    QStringList texts;
    for (const ProbeParagraph &p : doc.paragraphs())
        if (!p.text().trimmed().isEmpty())
            texts << p.text().trimmed();
    // The heading's text may occur earlier in the document too, so the last occurrence is taken as
    // the start of the chapters.
    const qsizetype first = texts.lastIndexOf(AllHeadings.first());
    // Stops the test when the heading is missing, since an index of -1 would make the slice below
    // meaningless.
    ASSERT_GE(first, 0) << texts.join('\n').toStdString();
    const QStringList expected = Flatten(m_expected);
    EXPECT_EQ(texts.mid(first, expected.size()), expected);
    // value() gives an empty string past the end, so a document that stops after the chapters
    // fails this comparison instead of reading out of range.
    EXPECT_EQ(texts.value(first + expected.size()), TOutputWord::ClosingLine);
    // Chapters are second-level headings in the document.
    const ProbeParagraph *heading = nullptr;
    for (const ProbeParagraph &p : doc.paragraphs())
        if (p.text().trimmed() == AllHeadings[2])
            heading = &p;
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->style.contains("2")) << heading->style.toStdString();
}

TEST_P(ConclusionReportTest, PresentationHoldsTheChapters)
{
    const ReportOutcome outcome = Run(Request(TReportTarget::Ppt));
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    ASSERT_TRUE(outcome.SavedFiles[0].endsWith(".pptx"));
    const PptxProbe deck = ReadPptxFile(outcome.SavedFiles[0]);
    EXPECT_TRUE(MalformedParts(deck.parts).isEmpty());
    QStringList everything;
    for (const ProbeSlide &s : deck.slides)
        everything << s.title << s.body;
    // One continuous string lets a single offset express the order of pieces across slide titles
    // and bodies.
    const QString all = everything.join(QString());
    qsizetype at = 0;
    for (const QString &piece : Flatten(m_expected)) {
        // Long paragraphs may be spread over slides: look for their start, in order.
        const qsizetype found = all.indexOf(piece.left(20), at);
        // The search starts at the previous piece, so a piece that appears only before it counts
        // as missing. After a miss the offset stays put, and the later pieces are still checked.
        EXPECT_GE(found, 0) << piece.toStdString();
        if (found >= 0)
            at = found;
    }
}

// Shows that numbering follows the chapters written and not the rights: 资产结构, third in the full
// report, becomes 二 here.
TEST_P(ConclusionReportTest, RightsOneAndThreeGiveTwoChaptersNumberedOneAndTwo)
{
    Grant({1, 3});
    ASSERT_EQ(Run(Request()).Status, ReportStatus::Finished);
    EXPECT_EQ(m_headings, QStringList({"一、实现利润分析", "二、资产结构"}));
    EXPECT_EQ(ReportPageTexts(), Flatten(m_expected));
    EXPECT_EQ(m_chapterNoAfter - m_chapterNoBefore, 2);
}

TEST_P(ConclusionReportTest, WithoutRightsOnlyTheTitleIsWritten)
{
    // Rights 11 and 12 lie beyond the ten modules, so no chapter is granted although the user does
    // hold rights.
    Grant({11, 12});
    ASSERT_EQ(Run(Request(TReportTarget::Word)).Status, ReportStatus::Finished);
    EXPECT_TRUE(m_headings.isEmpty());
    EXPECT_EQ(m_chapterNoAfter, m_chapterNoBefore);

    ASSERT_EQ(Run(Request()).Status, ReportStatus::Finished);
    EXPECT_TRUE(ReportPageTexts().isEmpty()) << ReportPageTexts().join('|').toStdString();
    // The title is looked for in the contents lines, because ReportPageTexts is expected to be
    // empty for a report without chapters.
    EXPECT_TRUE(reportOutput().HtmlWriter->TocLines().join(' ').contains("华信机械有限公司2012年"));
}

// A company without cash-flow statements gets its conclusion: the cash-flow module says under its
// heading that the statement holds nothing, and the modules that read no cash flow are written as
// they are.
TEST_P(ConclusionReportTest, WithoutCashFlowStatementsTheCashFlowModuleSaysSo)
{
    RegisterConclusionReport();
    ASSERT_EQ(Run(Request()).Status, ReportStatus::Finished);
    // The page of the complete company is the reference for the second run; this test compares
    // page with page and reads none of the members filled by the wrapper.
    const QStringList whole = ReportPageTexts();
    const qsizetype cash = whole.indexOf(QStringLiteral("十、现金流量分析"));
    // Zero is refused as well as -1: other chapters must stand before the cash-flow heading, or
    // the comparison below would prove nothing about them.
    ASSERT_GT(cash, 0);

    // Removes only the fixture company's rows, between the two runs, so the cash-flow data is the
    // one thing that differs.
    Tdm::ExecSQL("delete from db_xianj where fd_comcode = ?", {FixtureCode});
    const ReportOutcome outcome = Run(Request());
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    // Taking cash + 1 entries keeps the heading itself: with the heading at index 12, entries 0 to
    // 12 remain and the notice follows as the only text of that chapter.
    EXPECT_EQ(ReportPageTexts(), whole.mid(0, cash + 1) << QStringLiteral("2012年现金流量表没有数据。"));
}

TEST_P(ConclusionReportTest, OfEightComparisonPeriodsOnlyFiveAreLabelledAgain)
{
    ReportRequest r = Cumulative(Request());
    r.AnalysisEntry = QStringLiteral("2012年12月");
    r.CompareEntries.clear();
    // Counts from November down to April, which makes eight periods, nearest first. The month is
    // padded to two digits, so 4 gives 2012年04月.
    for (int m = 11; m >= 4; --m)
        r.CompareEntries << QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0'));
    // Plants recognisable labels in slots 6 to 8 before the run; finding them unchanged afterwards
    // shows that the report step did not write to those slots.
    for (int k = 6; k <= 8; ++k)
        analysisContext().PeriodLabels[size_t(k)] = QStringLiteral("旧%1").arg(k);

    ASSERT_EQ(Run(r).Status, ReportStatus::Finished);
    EXPECT_EQ(m_headings.size(), 10);
    EXPECT_EQ(m_leftLabels[0], "2012年1-12月");
    // The label's month is not padded: slot 1 reads 2012年1-11月 and slot 5 reads 2012年1-7月.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(m_leftLabels[size_t(k)], QStringLiteral("2012年1-%1月").arg(12 - k));
    for (int k = 6; k <= 8; ++k)
        EXPECT_EQ(m_leftLabels[size_t(k)], QStringLiteral("旧%1").arg(k));
}

// Runs every TEST_P of this fixture once per engine. GoogleTest pairs tests and instantiations
// when the program starts, so the test defined below this line is included.
INSTANTIATE_TEST_SUITE_P(Engines, ConclusionReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
// A month report of the sample's smooth months reads like its year: the average balances of both
// months are made the same way, so the month's receivables days are its neighbour's (days are yearly
// figures) and its return on assets, the month's own, a twelfth of the year's.
TEST_P(ConclusionReportTest, MonthFiguresCompareWithTheirNeighbourAndTheYear)
{
    // Reads the page file afresh on each call and decodes it from code page 936, the encoding it
    // is read in here; the figures can then be searched as ordinary text.
    const auto pageText = [] {
        QFile page(platform::homePath("html/report.html"));
        EXPECT_TRUE(page.open(QIODevice::ReadOnly));
        return platform::fromCp936(page.readAll());
    };
    // Returns the chosen group of the first match. Without a match the failure is recorded and the
    // result is 0, so a failed comparison further down may merely follow from a pattern that no
    // longer fits the wording.
    const auto number = [](const QString &Text, const QString &Pattern, int Group = 1) {
        const QRegularExpressionMatch m = QRegularExpression(Pattern).match(Text);
        EXPECT_TRUE(m.hasMatch()) << Pattern.toStdString();
        return m.captured(Group).toDouble();
    };
    ASSERT_EQ(Run(Request()).Status, ReportStatus::Finished);
    // Must be read before the month report runs, because both reports are read from the same file.
    const double yearReturn = number(pageText(), QStringLiteral("总资产报酬率为([0-9.]+)%"));

    ReportRequest month = Request();
    month.PeriodKind = QStringLiteral("月份");
    month.AnalysisEntry = QStringLiteral("2012年06月");
    month.CompareEntries = {QStringLiteral("2012年05月")};
    ASSERT_EQ(Run(month).Status, ReportStatus::Finished);
    const QString text = pageText();
    // One sentence supplies both figures: group 1 is June's days and group 2 is May's.
    const QString days = QStringLiteral("应收账款周转天数为([0-9.]+)天，2012年05月为([0-9.]+)天");
    const double june = number(text, days, 1), may = number(text, days, 2);
    // Allows a tenth of May's figure: with 60 days in May, June may lie between 54 and 66.
    EXPECT_NEAR(june, may, 0.1 * may) << "receivables derived in April as well as in May";
    // The month's return is the month's own: about a twelfth of the year's.
    const double monthReturn = number(text, QStringLiteral("总资产报酬率为([0-9.]+)%"));
    // The tolerance is a quarter of the year's figure: for a yearly return of 12%, a monthly one
    // from 0.75% to 1.25% passes, while a month stated at the yearly rate would give 144 and fail.
    EXPECT_NEAR(12 * monthReturn, yearReturn, 0.25 * yearReturn) << "a month's return stated as the month's";
    // The month's return is given as it is, so the text must not call it annualised.
    EXPECT_FALSE(text.contains(QStringLiteral("年化")));
}

} // namespace
