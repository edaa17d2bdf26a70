/*
 * Writes the price-times-quantity factor report into a Word writer as a run of headings,
 * paragraphs, charts and tables. WriteReport is the way in: it lends the caller's writer to the
 * object through FactorReportWriter, opens the document, picks the additive or the non-additive
 * layout, then finishes and saves. The section methods fetch their sentences and tables from other
 * members of TEAnalyse and pass them on through WriteTable and DrawChart. They read members such
 * as PriceDiffs and ShareDiffs as they stand, so those must be filled before WriteReport is
 * called.
 */
#include "factor/price_quantity_analysis.h"

#include "output/word_writer.h"
#include "platform/home_folder.h"

#include <QDir>

// Usable only while WriteReport runs, because FactorReportWriter is null again once that call
// ends; the same holds for DrawChart.
void TEAnalyse::WriteTable(const TPriceQuantityTable &Table)
{
    FactorReportWriter->AddFactorTable(Table.Title, QString(), Table.GroupHeaders, Table.SubHeaders, Table.Cells,
                                       Table.GroupSpec);
}

void TEAnalyse::DrawChart(const TChartRequest &Request)
{
    FactorReportWriter->AddPicture(DrawRequestedChart(Request));
}

// The caller keeps ownership of Writer; the object holds its address just for the length of this
// call.
QString TEAnalyse::WriteReport(TOutputWord &Writer)
{
    FactorReportWriter = &Writer;
    // Refers to the member pointer itself, so the destructor resets the member on each way out,
    // including an exception thrown by a section. Without it FactorReportWriter could outlive the
    // caller's writer.
    struct Release {
        TOutputWord *&Writer;
        ~Release() { Writer = nullptr; }
    } release{FactorReportWriter};

    Writer.BeginDocument(CompanyName + QStringLiteral("因素分析报告"), QString());
    if (QuantitiesAdditive)
        WriteAdditiveSections();
    else
        WriteNonAdditiveSection();
    Writer.FinishReport();
    // A new home folder has no Files folder yet; the report is saved there all the same.
    QDir().mkpath(platform::homePath(QStringLiteral("Files")));
    return Writer.SaveFactorReport();
}

// Chapters 1 to 3 explain the total, chapters 4 and 5 the price. Each block keeps the order text,
// chart, table under its heading.
void TEAnalyse::WriteAdditiveSections()
{
    TOutputWord &w = *FactorReportWriter;
    const QString &TL = TotalLabel;
    const QString &QL = QuantityLabel;
    const QString &PL = PriceLabel;
    const QString &PN = PriceItemName;
    const QString &UT = UnitText;
    // Amounts are captioned in UT, quantities in U1 and prices in UT/U1, so a caption has to
    // change together with the series it describes.
    const QString U1 = FirstUnit();
    // Binds what the three trend charts share; the calls differ in figure, title and series
    // caption.
    const auto trend = [&](TTrendFigure Figure, const QString &Title, const QString &Series) {
        DrawChart(BuildTrendChart(Figure, Title, Series, CompanyCode, UT, Periods, Products, PriceFormula,
                                  QuantityFormula, DetailTable, *m_context));
    };

    w.AddHeading1(QStringLiteral("1、") + TL + QStringLiteral("变化情况"));
    w.AddParagraph(TotalChangeText());
    trend(TTrendFigure::Amount, TL + QStringLiteral("变化情况图"), TL + u'(' + UT + u')');
    WriteTable(TotalDetailTable());

    w.AddHeading1(QStringLiteral("2、") + QL + QStringLiteral("差对") + TL + QStringLiteral("的影响"));
    w.AddHeading2(QStringLiteral("(1)") + QL + QStringLiteral("变化情况及原因解释"));
    w.AddParagraph(QuantityChangeText());
    trend(TTrendFigure::Quantity, QL + QStringLiteral("变化情况图"), QL + u'(' + U1 + u')');
    WriteTable(QuantityDetailTable());
    w.AddHeading2(QStringLiteral("(2)") + QL + QStringLiteral("差对") + TL + QStringLiteral("的影响"));
    w.AddParagraph(QuantityEffectText());
    DrawChart(QuantityEffectChart());
    WriteTable(QuantityEffectTable());
    w.AddHeading2(QStringLiteral("(3)") + QL + QStringLiteral("结构差对") + TL + QStringLiteral("的影响"));
    w.AddParagraph(QuantityStructureEffectText());
    DrawChart(QuantityStructureChart());
    WriteTable(QuantityStructureTable());

    w.AddHeading1(QStringLiteral("3、") + PL + QStringLiteral("差对") + TL + QStringLiteral("的影响"));
    w.AddHeading2(QStringLiteral("(1)") + PL + QStringLiteral("变化情况及原因解释"));
    w.AddParagraph(PriceChangeText());
    trend(TTrendFigure::Price, PL + QStringLiteral("变化情况图"), PL + u'(' + UT + u'/' + U1 + u')');
    WriteTable(PriceDetailTable());
    w.AddHeading2(QStringLiteral("(2)") + PN + QStringLiteral("变化对") + TL + QStringLiteral("的影响"));
    w.AddParagraph(PriceEffectText());
    DrawChart(PriceEffectChart());
    WriteTable(PriceEffectTable());
    w.AddHeading2(QStringLiteral("(3)") + PN + QStringLiteral("结构差对") + TL + QStringLiteral("的影响"));
    w.AddParagraph(PriceStructureEffectText());
    // Sets the price differences against their effect on the total, hence the plain UT caption.
    // Chapter 5 plots the same PriceDiffs against PriceEffects, which are captioned per unit.
    DrawChart(BuildFactorChart(PL + QStringLiteral("结构差对") + TL + QStringLiteral("影响图"), ProductNames,
                               PL + QStringLiteral("差(") + UT + u'/' + U1 + u')', TL + u'(' + UT + u')', PriceDiffs,
                               PriceAmountEffects, 2));
    WriteTable(PriceStructureTable());

    w.AddHeading1(QStringLiteral("4、") + QL + QStringLiteral("结构的变化对") + PL + QStringLiteral("的影响"));
    w.AddParagraph(StructureOnPriceText());
    // Works on a copy because ShareDiffs must stay a fraction for its other readers; a difference
    // of 0.05 is plotted as 5 to match the % caption.
    TEdata sharePoints = ShareDiffs;
    for (long double &v : sharePoints)
        v *= 100;
    DrawChart(BuildFactorChart(QL + QStringLiteral("结构的变化对") + PL + QStringLiteral("的影响图"), ProductNames,
                               QStringLiteral("结构差(%)"), PL + u'(' + UT + u'/' + U1 + u')', sharePoints,
                               StructureEffects, 2));
    WriteTable(StructureOnPriceTable());

    w.AddHeading1(QStringLiteral("5、") + PN + QStringLiteral("对") + PL + QStringLiteral("的影响"));
    w.AddParagraph(ItemOnPriceText());
    DrawChart(BuildFactorChart(PN + QStringLiteral("对") + PL + QStringLiteral("影响图"), ProductNames,
                               PN + u'(' + UT + u'/' + U1 + u')', PL + u'(' + UT + u'/' + U1 + u')', PriceDiffs,
                               PriceEffects, 2));
    WriteTable(ItemOnPriceTable());
}

// A single chapter, in which the table precedes the charts and the quantity and price effect
// charts are the ones the additive layout uses.
void TEAnalyse::WriteNonAdditiveSection()
{
    TOutputWord &w = *FactorReportWriter;
    w.AddHeading1(QStringLiteral("1、") + TotalLabel + QStringLiteral("变化及原因解释"));
    w.AddParagraph(NonAdditiveChangeText());
    WriteTable(FactorSummaryTable());
    DrawChart(QuantityEffectChart());
    DrawChart(PriceEffectChart());
    DrawChart(DrawAmountCompositionChart(TotalLabel + QStringLiteral("构成图"), ProductNames,
                                         TotalLabel + QStringLiteral("构成图"), CurrentData->Amounts));
}
