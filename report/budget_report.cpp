/*
 * Writes the main-statement budget report from a static table of chapters and sections. A section
 * holds functions rather than finished content, so one table serves any company: the writer calls
 * the text function first, and its result decides whether the section appears, appears as a line
 * on missing figures, or goes on to its chart and tables. The small factory functions bind an
 * item's name and code to a shared text or chart routine. Chapter numbers are taken from the run's
 * state and advanced there, so they continue whatever was written before.
 */
#include "report/budget_report.h"

#include "budget/budget_charts.h"
#include "budget/budget_tables.h"
#include "budget/budget_texts.h"
#include "budget/budget_values.h"
#include "output/report_output.h"
#include "report/chapter_frame.h"
#include "report/item_frame.h"
#include "report/missing_figures.h"

#include <functional>
#include <vector>

namespace {

using TBudgetText = std::function<QString(TAnalysisContext &)>;
using TBudgetChart = std::function<QImage(TAnalysisContext &)>;
using TBudgetTable = void (*)(TReportWriter &, TAnalysisContext &);

// The table below fills the fields by position, so a new field belongs at the end, or every entry
// that sets a flag has to be changed with it.
struct TBudgetSection {
    QString Heading; // empty: the section has none
    TBudgetText Text;
    TBudgetChart Chart; // empty: no chart
    std::vector<TBudgetTable> Tables;
    bool ChapterLevel = false; // the heading stands at the chapter's level
    bool BalanceBudgetChart = false; // the chart sets the balance against its budget
};

struct TBudgetChapter {
    QString Title;
    std::vector<TBudgetSection> Sections;
};

// Name and Code are captured as pointers and turned into strings at each call, so they must
// outlive the table; the string literals passed below do. Code goes on as written, which lets 毛利
// hand over the pair "401003-401504".
TBudgetText profit(const char *Name, const char *Code)
{
    return [=](TAnalysisContext &c) { return DescribeProfitBudget(QString::fromUtf8(Name), QLatin1String(Code), c); };
}

TBudgetText vsYearStart(const char *Name, const char *Code)
{
    return [=](TAnalysisContext &c) { return DescribeVsYearStart(QString::fromUtf8(Name), QLatin1String(Code), c); };
}

TBudgetText vsBudget(const char *Name, const char *Code)
{
    return [=](TAnalysisContext &c) {
        return DescribeVsBudgetAndYearStart(QString::fromUtf8(Name), QLatin1String(Code), c);
    };
}

// 总资产构成情况: each item's sentence on its own figures, "其中" only after a stated total.
QString totalAssets(TAnalysisContext &Context)
{
    QString total;
    // The total is read apart from its parts, so a gap in it is kept here and does not stop the
    // sentences on current and fixed assets.
    const std::optional<TStatementGap> totalGap =
        ReadSentenceLeavingOutGaps([&] { total = DescribeTotalAssetsPart(TotalAssetsPart::Total, Context); });
    const auto part = [](TotalAssetsPart Part) {
        return [Part](QString &Text, TAnalysisContext &C) { Text = DescribeTotalAssetsPart(Part, C); };
    };
    QString parts;
    try {
        parts = JoinItemTexts({part(TotalAssetsPart::Current), part(TotalAssetsPart::Fixed)}, Context);
    } catch (const TStatementGap &) {
        // When neither the total nor the parts can be told, the total's gap is the one reported,
        // as the total would have come first in the text.
        if (totalGap)
            throw *totalGap;
        throw;
    }
    if (!totalGap)
        return JoinTotalAssetsParts(total, parts);
    // The total is missing and the parts have nothing to say: the gap is passed on, so that the
    // caller writes its line and does not take the section for one outside the statement format.
    if (parts.isEmpty())
        throw *totalGap;
    const QString line = MissingFiguresLine(*totalGap);
    // The parts may already end in the same line on missing figures, so it is added just when they
    // do not hold it.
    return parts.contains(line) ? parts : parts + line;
}

// The main items that rose and fell against the year start, ranked out of the group Patterns: an
// item without a figure in either period is named with N/A after them, and the read of each such
// figure says what is missing after the text.
TBudgetText mainChangedItems(const char *Name, const char *Code, const QStringList &Patterns)
{
    return [=](TAnalysisContext &c) {
        QList<TItemText> texts{[=](QString &Text, TAnalysisContext &C) {
            Text = DescribeMainChangedItems(QString::fromUtf8(Name), QLatin1String(Code), C);
        }};
        // For a statement format without these items no reads are added, so the text can stay
        // empty and the section is then dropped instead of reporting gaps.
        if (StatementFormatHasItems(QLatin1String(Code), c)) {
            // The order matters: entry 0 goes with HasFirstValues and entry 1 with HasSecondValues
            // in the loop below. The year start is read as the fd_year column of the year before.
            const Str_DateAndField periods[] = {{c.PeriodYears[0], c.PeriodColumns[0]},
                                                {YearBefore(c.PeriodYears[0]), QStringLiteral("fd_year")}};
            const TGetChildItem items = RankGroupAgainstYearStart(Patterns, c);
            // Adds one read for each figure the ranking lacked. With three ranked items, of which
            // one has no prior figure and another has neither, texts grows by three entries after
            // the main sentence.
            for (int i = 0; i < items.Count; ++i)
                for (int p = 0; p < 2; ++p)
                    if (!(p == 0 ? items.HasFirstValues : items.HasSecondValues)[size_t(i)])
                        texts << ItemReadText(QStringLiteral("db_zich"), c.CurCorpCode, periods[p], items.Codes[size_t(i)]);
        }
        return JoinItemTexts(texts, c);
    };
}

TBudgetChart balanceItem(const char *Title, const char *Code)
{
    return [=](TAnalysisContext &c) { return BalanceItemChart(QString::fromUtf8(Title), QLatin1String(Code), c); };
}

// Built once, on the first call, and shared by later reports, so nothing that depends on a company
// or period may be worked out here; it belongs inside the lambdas, as with CostTotalCode(). In the
// trailing flags "false, true" marks a chart against the balance budget, and a lone "true" lifts
// the heading to chapter level, as for 流动负债结构分析.
const std::vector<TBudgetChapter> &budgetChapters()
{
    static const std::vector<TBudgetChapter> chapters{
        {QStringLiteral("实现利润"),
         {{QStringLiteral("    1.实现利润预算完成情况分析"), profit("实现利润", "430100"), RealisedProfitChart,
           {WriteProfitBudgetTable, WriteProfitYearOnYearTable}},
          {QStringLiteral("    2.营业利润预算完成情况分析"), profit("营业利润", "420100"), OperatingProfitChart, {}},
          {QStringLiteral("    3.毛利及毛利率预算完成分析"), profit("毛利", "401003-401504"), GrossProfitChart, {}},
          {QStringLiteral("    4.净利润预算完成情况分析"), profit("净利润", "440100"), NetProfitChart, {}},
          {QStringLiteral("    5.其他业务利润预算情况分析"), profit("其他业务利润", "412001"), OtherBusinessProfitChart, {}}}},
        {QStringLiteral("收入分析"), {{QString(), profit("销售收入", "401003"), SalesRevenueChart, {}}}},
        {QStringLiteral("成本费用预算执行情况分析"),
         {{QStringLiteral("    1.成本费用总额"),
           [](TAnalysisContext &c) { return DescribeProfitBudget(QStringLiteral("成本费用总额"), CostTotalCode(), c); },
           TotalCostChart, {}},
          {QStringLiteral("    2.营业成本"), profit("营业成本", "401504"), OperatingCostChart, {}},
          {QStringLiteral("    3.营业税金及附加预算执行情况"), profit("营业税金及附加", "401505"), BusinessTaxChart, {}},
          {QStringLiteral("    4.销售费用"), profit("销售费用", "414506"), SellingExpensesChart, {}},
          {QStringLiteral("    5.管理费用"), profit("管理费用", "414502"), AdministrativeExpensesChart, {}},
          {QStringLiteral("    6.财务费用"), profit("财务费用", "414593"), FinancialExpensesChart,
           {WriteCostBudgetTable, WriteCostYearOnYearTable}}}},
        {QStringLiteral("资产分析"),
         {{QStringLiteral("    1.总资产构成情况"), totalAssets,
           AssetsCompositionChart, {WriteAssetsChangeTable}},
          {QStringLiteral("     2.流动资产变化情况"), mainChangedItems("流动资产", "110100", {"11_0__"}),
           CurrentAssetsCompositionChart, {WriteCurrentAssetsChangeTable}},
          {QStringLiteral("     3.货币资金分析"), vsBudget("货币资金", "111001"), balanceItem("货币资金对比图", "111001"), {}, false, true},
          {QStringLiteral("     4.应收账款分析"), vsBudget("应收账款", "113001"), balanceItem("应收账款对比图", "113001"), {}, false, true},
          {QStringLiteral("     5.其他应收款分析"), vsBudget("其他应收款", "113002"), OtherReceivablesChart, {}, false, true},
          {QStringLiteral("     6.存货分析"), vsBudget("存货", "115001"), InventoryChart, {}, false, true},
          {QStringLiteral("     7.固定资产分析"), [](TAnalysisContext &c) { return DescribeFixedAssets(c); },
           balanceItem("固定资产对比图", "131903"), {}, false, true}}},
        {QStringLiteral("负债分析"),
         {{QStringLiteral("    1.负债变化情况"), vsYearStart("负债总额", "200100"), DebtStructureChart,
           {WriteLiabilitiesChangeTable}},
          {QStringLiteral("    2.流动负债结构分析"), mainChangedItems("流动负债", "210100", {"211___", "212___"}),
           CurrentLiabilitiesCompositionChart, {WriteCurrentLiabilitiesChangeTable}, true},
          {QStringLiteral("    3.应付账款分析"), vsYearStart("应付账款", "212001"), {}, {}}}},
        {QStringLiteral("所有者权益分析"), {{QString(), vsYearStart("所有者权益", "320100"), OwnersEquityChart, {}}}},
    };
    return chapters;
}

} // namespace

void WriteBudgetReport(TReportRun &Page)
{
    // The page says what is missing once: a line said before is not said again.
    TChapterLines lines(Page);
    TReportRun &Run = lines.Run();
    TReportWriter &writer = Run.Writer;
    TAnalysisContext &ctx = Run.Context;
    const TStatementFormatMemo formats;
    const bool page = writer.IsHtml();
    // The page's pictures are tu1.bmp .. tu22.bmp whatever an earlier report of the run numbered.
    if (page)
        Run.Output.ChartFileNo = 0;
    // Both heading helpers test the output kind, so the page and the documents keep the same
    // nesting: levels 1 and 2 on the page, 2 and 3 in a document.
    const auto chapterHeading = [&](const QString &Text) {
        page ? writer.AddHeading1(Text) : writer.AddHeading2(Text);
    };
    const auto sectionHeading = [&](const QString &Text) {
        page ? writer.AddHeading2(Text) : writer.AddHeading3(Text);
    };
    // Without balance-sheet budgets the charts against them would show bars of nothing.
    const bool balanceBudget = HasBalanceSheetBudget(ctx.CurCorpCode, ctx.PeriodYears[0]);
    // A reference into the run's state, so the numbering goes on for what is written after this
    // report.
    int &chapterNo = Run.State.ChapterNo;
    for (const TBudgetChapter &chapter : budgetChapters()) {
        chapterHeading(NumberToChineseNumeral(chapterNo) + u'、' + chapter.Title);
        for (const TBudgetSection &section : chapter.Sections) {
            // No sentence: the item is not in the company's statement format, nor is the section. A
            // figure the database does not hold is said in its place, under the section's heading.
            QString text;
            // The text is worked out before the heading is written, because an empty text without
            // a gap must leave no heading behind. A gap is caught here instead of ending the
            // report.
            const std::optional<TStatementGap> gap = ReadSentenceLeavingOutGaps([&] { text = section.Text(ctx); });
            if (!gap && text.isEmpty())
                continue;
            if (!section.Heading.isEmpty())
                section.ChapterLevel ? chapterHeading(section.Heading) : sectionHeading(section.Heading);
            if (gap) {
                writer.AddParagraph(MissingFiguresLine(*gap));
                // The chart and tables are skipped along with the sentence; the next section is
                // still tried.
                continue;
            }
            writer.AddParagraph(text);
            // A line the text says is not said again for its chart or tables.
            QString lastLine = text;
            WriteLeavingOutGaps(Run, [&](TReportRun &R) {
                // Where the year has no balance-sheet budget, 货币资金分析 keeps its sentence but gets
                // no chart, while 流动资产变化情况, which does not carry the flag, keeps both.
                if (section.Chart && (balanceBudget || !section.BalanceBudgetChart))
                    R.Writer.AddChart(section.Chart(ctx));
                for (const TBudgetTable table : section.Tables)
                    table(R.Writer, ctx);
            }, &lastLine);
        }
        // The heading went out before any section was tried, so the number advances even if the
        // chapter's sections were all skipped.
        ++chapterNo;
    }
    lines.Finish();
}

void RegisterBudgetReport()
{
    reportParts().WholeReports[TReportKind::MainBudget] = [](TReportRun &Run) { WriteBudgetReport(Run); };
}
