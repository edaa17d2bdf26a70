/*
 * Writes a short report from a fixed table of chapters, each a heading followed by paragraphs of
 * generated text. WriteSinglePeriodReport walks the table, refreshes the period labels for each
 * chapter and joins a paragraph's items over the run's shared context before the writer gets the
 * text. Conclusion functions take an extra settings argument, so Driver wraps them to stand beside
 * the analysis items.
 */
#include "report/single_period_report.h"

#include "narrative/conclusion_drivers.h"
#include "report/chapter_frame.h"
#include "report/item_frame.h"
#include "report/items_asset_structure.h"
#include "report/items_development_risk.h"
#include "report/items_profitability.h"
#include "report/items_solvency.h"

#include <stdexcept>

namespace {

using TConclusionDriver = void (*)(const NarrativeSettings &, QString &, TAnalysisContext &);

// A conclusion driver as an item of a paragraph.
TItemText Driver(TConclusionDriver Write)
{
    // Only the function pointer is captured; the settings are taken from the context at each call,
    // so they follow its state at the time of writing.
    return [Write](QString &Text, TAnalysisContext &Context) { Write(ItemNarrativeSettings(Context), Text, Context); };
}

struct TSinglePeriodChapter {
    QString Title;
    QList<QList<TItemText>> Paragraphs;
};

const QList<TSinglePeriodChapter> &SinglePeriodChapters()
{
    // Position decides the code: the first entry is chapter 1, so moving an entry changes what a
    // code writes. Each inner list is one paragraph; 资产负债 has four.
    static const QList<TSinglePeriodChapter> chapters{
        {QStringLiteral("经营状况"), {{Driver(ConclusionProfitSources), Driver(ConclusionOperatingResults)}}},
        {QStringLiteral("成本构成"), {{Driver(ConclusionCostStructure)}}},
        {QStringLiteral("资产负债"),
         {{Driver(ConclusionBalanceSheet)},
          {Driver(ConclusionAssetType), Driver(ConclusionCapitalStructure), Driver(ConclusionCurrentAssetItems)},
          {GetAssetCompositionText},
          {GetAssetStructureVerdictText}}},
        {QStringLiteral("偿债能力"),
         {{GetPaymentAbilityText, GetShortTermSolvencyVerdictText, GetBorrowingFeasibilityText}}},
        {QStringLiteral("盈利能力"), {{GetProfitabilitySummaryText, GetInvestmentVsOperatingReturnText}}},
        {QStringLiteral("营运能力"), {{Driver(ConclusionTurnover)}}},
        {QStringLiteral("经营协调性"),
         {{GetLongTermFundingCoordinationText, GetOperatingFundingCoordinationText, GetCashPaymentAbilityText,
           GetOperatingRiskText}}},
        {QStringLiteral("发展潜力"), {{GetTurnoverSavingsText}}},
    };
    return chapters;
}

} // namespace

void WriteSinglePeriodReport(TReportRun &Run, const QString &Code)
{
    bool ok = false;
    const int code = Code.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("not a chapter code: " + Code.toStdString());
    int &chapterNo = Run.State.ChapterNo;
    const QList<TSinglePeriodChapter> &chapters = SinglePeriodChapters();
    // Code 3 starts at 3 and returns after that chapter, before ChapterNo is raised. Code 0 or 9
    // starts at 1 and never equals number, so the whole table is written. The bound 8 must match
    // the table's length.
    for (int number = code >= 2 && code <= 8 ? code : 1; number <= int(chapters.size()); ++number) {
        const TSinglePeriodChapter &chapter = chapters[number - 1];
        RefreshPeriodLabels(TLabelForm::Plain, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
        Run.Writer.AddHeading2(NumberToChineseNumeral(chapterNo) + QStringLiteral("、") + chapter.Title);
        for (const QList<TItemText> &paragraph : chapter.Paragraphs)
            Run.Writer.AddParagraph(JoinItemTexts(paragraph, Run.Context));
        if (code == number)
            return;
        ++chapterNo;
    }
}
