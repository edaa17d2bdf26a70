/*
 * Writes the period expense sections and the custom expense chapter into a report run.
 * Registration stores the chart callbacks in one shared holder and puts the writers into the
 * report's parts, from where they are called with the run. A period section takes its item code,
 * texts, chart and detail list from a fixed table, then writes heading, paragraph, chart, an
 * optional member-unit part and the detail list in that order. The charts are looked up only when
 * a section is written, so registration has to come first for them to appear.
 */
#include "report/expense_chapters.h"

#include "detail/member_units.h"
#include "report/chapter_frame.h"
#include "report/detail_chapters.h"
#include "report/items_cost.h"

#include <cmath>

namespace {

TExpenseCharts &expenseCharts()
{
    static TExpenseCharts charts;
    return charts;
}

// Calling an empty std::function would throw, so a chart that was not registered becomes a null
// image.
QImage standardChart(const std::function<QImage()> &Chart)
{
    return Chart ? Chart() : QImage();
}

// The member-unit part of the selling (1) or financial (3) expenses.
void expenseMemberPart(TReportRun &Run, const TDetailRun &Detail, int Section)
{
    TAnalysisContext &ctx = Run.Context;
    const bool selling = Section == 1;
    const QString item = selling ? QStringLiteral("414506") : QStringLiteral("414593");
    const QString name = selling ? QStringLiteral("销售费用") : QStringLiteral("财务费用");
    const QString unit = ctx.MoneyUnitLabel();
    Run.Writer.AddLeadText(QStringLiteral("分单位") + name + QStringLiteral("增减变化情况"));
    Run.Writer.AddParagraph(UnitItemHistoryText(name, item, ctx));
    const QString chartTitle = QStringLiteral("分单位") + name + QStringLiteral("构成图(") + unit + u')';
    AddSectionChart(Run, selling ? SellingExpenseUnitChart(chartTitle, ctx) : FinancialExpenseUnitChart(chartTitle, ctx));
    // The table depends on its own switch, slot 32 for selling and 46 for financial; the text and
    // chart above are written either way.
    if (ctx.TableEnabled[selling ? 32 : 46] == u"A")
        UnitChangeTable(item, QStringLiteral("下属单位") + name + QStringLiteral("增减变化表(") + unit + u')', Detail);
    if (selling)
        Run.Writer.AddParagraph(SellingExpenseRatioText(Detail));
}

// Unlike expenseMemberPart, this tests no TableEnabled slot before adding its table text.
void adminMemberPart(TReportRun &Run, const TDetailRun &Detail)
{
    TAnalysisContext &ctx = Run.Context;
    Run.Writer.AddLeadText(QStringLiteral("分单位管理费用增减变化情况"));
    Run.Writer.AddParagraph(AdminExpenseUnitText(ctx));
    AddSectionChart(Run, AdminExpenseUnitChart(ctx));
    Run.Writer.AddParagraph(AdminExpenseUnitTableText(Detail));
    Run.Writer.AddParagraph(AdminExpenseRatioText(Detail));
}

} // namespace

void WritePeriodExpenseSection(TReportRun &Run, int EntryIndex, int SectionNumber, int Section)
{
    // The sections' items, detail lists, texts and standard charts.
    using TItemText = void (*)(QString &, TAnalysisContext &);
    struct TExpenseSection {
        const char *Item;
        const char *List;
        TItemText Change;
        TItemText Efficiency;
        std::function<QImage()> TExpenseCharts::*Chart;
    };
    // Rows stand in section order, since Section - 1 is the index: section 3 reads row 2, whose
    // null Efficiency means there is no such text.
    static const TExpenseSection sections[3] = {
        {"414506", "db_yingyefy_list", GetSellingExpenseChangeText, GetSellingExpenseEfficiencyText,
         &TExpenseCharts::Selling},
        {"414502", "db_guanlify_list", GetAdminExpenseChangeText, GetAdminExpenseEfficiencyText, &TExpenseCharts::Admin},
        {"414593", "db_CaiWufy_list", GetFinancialExpenseChangeText, nullptr, &TExpenseCharts::Financial},
    };
    if (Section < 1 || Section > 3)
        return;
    const TExpenseSection &s = sections[Section - 1];
    TAnalysisContext &ctx = Run.Context;
    WriteSectionHeading(Run, SectionNumber, Run.State.ChapterOrder.Titles.value(EntryIndex));
    // Two slots from the start, so the second stays an empty string when the section has no
    // efficiency text.
    QStringList texts(2);
    s.Change(texts[0], ctx);
    if (s.Efficiency)
        s.Efficiency(texts[1], ctx);
    WriteSectionParagraph(Run, texts);
    AddSectionChart(Run, standardChart(expenseCharts().*s.Chart));

    // The members' part only when their figures of the item do not cancel out.
    const QString item = QString::fromLatin1(s.Item);
    // The tolerance absorbs rounding: 0.1 + 0.2 - 0.3 leaves about 5.6e-17 in doubles and counts
    // as zero.
    if (HasMemberUnits(ctx) && std::fabs(MemberUnitsSum(item, ctx)) > 1e-9) {
        const TDetailRun detail{Run.Writer, ctx, Run.State.AnalysisLevel, false, Run.IndicatorReportState};
        if (Section == 2)
            adminMemberPart(Run, detail);
        else
            expenseMemberPart(Run, detail, Section);
    }
    WriteDetailSection(Run, QString::fromLatin1(s.List), false);
}

void WriteCustomExpenseChapter(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    WriteChapterHeading(Run, ChapterNo, EntryIndex);
    WriteDetailSection(Run, QStringLiteral("db_common_list"), false);
}

void RegisterExpenseChapters(TExpenseCharts Charts)
{
    expenseCharts() = std::move(Charts);
    TReportParts &parts = reportParts();
    // The section number is captured by value because the stored writer outlives the loop.
    for (int section = 1; section <= 3; ++section)
        parts.Sections[15][section] = [section](TReportRun &Run, int EntryIndex, int SectionNumber) {
            WritePeriodExpenseSection(Run, EntryIndex, SectionNumber, section);
        };
    parts.Chapters[16] = WriteCustomExpenseChapter;
}
