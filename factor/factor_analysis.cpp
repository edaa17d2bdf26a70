/*
 * Evaluates an analysis object's formula period by period, turns the valued formulas into a factor
 * table, and presents that table as text, chart or grid. EvaluateFactorAnalysis does the
 * calculation once and fills a TFactorAnalysis; FactorPartView then picks the form by mode (1
 * additive, 2 multiplicative, 3 ratio) without evaluating the formula again. The report functions
 * ask for the same views and pass them to Word, so a report and a single view share one result.
 * Two row orders are kept: sorted by effect in Table, and as in the formula in FormulaOrder.
 */
#include "factor/factor_analysis.h"

#include "factor/factor_exhibits.h"
#include "factor/factor_texts.h"
#include "output/word_writer.h"
#include "statements/period_gaps.h"
#include "statements/statement_gaps.h"

#include <algorithm>

namespace {

// The analysis period's valued formula and the comparison period's with every number written as
// zeros, so that the change of pair 0 is each factor's value in the analysis period: the
// composition of the object. The chart reads nothing of the later periods.
QStringList withZeroComparison(const QStringList &ValuedFormulas)
{
    // Needs at least two valued formulas. The decimal point is overwritten too, so "12.5" becomes
    // "0000"; operators and all other characters stay, and both texts keep the same structure.
    QString compare = ValuedFormulas.at(1);
    for (QChar &c : compare)
        if ((c >= u'0' && c <= u'9') || c == u'.')
            c = u'0';
    return {ValuedFormulas.at(0), compare};
}

// What the analysis says when it refuses a period for a gap it met: the statement or the totals it
// lacks, or the lines without a number it read ("2012年资产负债表的存货没有数值。请在写数据中填上存货。").
QString gapMessage(const TStatementGap &Gap)
{
    return statements::StatementGapMessage({PeriodEntryOf(Gap.Year, Gap.Column)}, Gap);
}

TFactorView textView(const QString &Text)
{
    // The members are, in order, Shown, Text, Picture and Grid. A part that cannot be presented is
    // returned as {} instead, and callers test Shown before they use a picture or a grid.
    return {true, Text, {}, {}};
}

TFactorView pictureView(const QImage &Picture)
{
    return {true, {}, Picture, {}};
}

TFactorView gridView(const Tbiao &Grid)
{
    return {true, {}, {}, Grid};
}

// The table of a multiplicative analysis as every part of it shows it.
Tbiao scaledTable(const TFactorAnalysis &Analysis)
{
    // Scaling changes the rows in place, so it works on a copy. Done on the analysis itself, it
    // would scale the amounts again with each part that is requested.
    Tbiao table = Analysis.Table;
    ScaleMoneyRows(table, Analysis.PeriodCount);
    return table;
}

TFactorView additiveView(const TFactorAnalysis &A, TFactorPart Part, TAnalysisContext &Context)
{
    const int n = A.PeriodCount;
    const TFactorSplit split = SplitFactorRows(A.Table, n);
    switch (Part) {
    case TFactorPart::Text:
        return textView(AdditiveFactorText(A.Table, split.Raised, split.Lowered, n, Context));
    case TFactorPart::Chart: {
        // The chart shows what the object is made of in the analysis period, not the changes that
        // the text and the table explain. The last row is the object itself, so fewer than three
        // rows leave at most one factor and no chart.
        const Tbiao &composition = A.Composition();
        if (composition.size() < 3)
            return {};
        return pictureView(AdditiveFactorChart(composition, Context));
    }
    case TFactorPart::Table:
        if (A.Table.size() < 3)
            return {};
        return gridView(AdditiveFactorTable(A.Table, split, n, Context));
    }
    return {};
}

TFactorView multiplicativeView(const TFactorAnalysis &A, TFactorPart Part, int ChartPage, TAnalysisContext &Context)
{
    const Tbiao table = scaledTable(A);
    switch (Part) {
    case TFactorPart::Text: {
        const QString text = MultiplicativeFactorText(table, A.PeriodCount, Context);
        // An empty text is replaced by the message that the object's comparison period is zero, so
        // the reader gets a reason instead of a blank paragraph.
        return textView(text.isEmpty() ? QStringLiteral("分析主体比较期为零。") : text);
    }
    case TFactorPart::Chart: {
        if (A.FactorCount() < 1)
            return {};
        // With three factors, page 7 becomes 2 and page -1 becomes 0. The test above must come
        // first: without factors the upper bound would be -1, below the lower one, which
        // std::clamp does not allow.
        const int page = std::clamp(ChartPage, 0, A.FactorCount() - 1);
        return pictureView(
            MultiplicativeFactorChart({table.at(page), table.last()}, A.PeriodCount, A.Object.Units, Context));
    }
    case TFactorPart::Table:
        return gridView(MultiplicativeFactorTable(table, A.PeriodCount, Context));
    }
    return {};
}

// The ratio parts take FormulaOrder, not the sorted Table, so their rows stand as the formula
// names them.
TFactorView ratioView(const TFactorAnalysis &A, TFactorPart Part, TAnalysisContext &Context)
{
    switch (Part) {
    case TFactorPart::Text:
        return textView(RatioFactorText(A.FormulaOrder, A.Object.Type, Context));
    case TFactorPart::Chart:
        return pictureView(RatioFactorChart(A.FormulaOrder, A.PeriodCount, A.Object.Type, Context));
    case TFactorPart::Table:
        return gridView(RatioFactorTable(A.FormulaOrder, A.Object.Type, Context));
    }
    return {};
}

} // namespace

const Tbiao &TFactorAnalysis::Composition() const
{
    // Built on first request and kept for later ones. The member is set only after the table is
    // complete, so an exception while building leaves it empty and the next call starts afresh.
    if (!m_composition) {
        auto composition = std::make_shared<Tbiao>();
        BuildFactorTable(Object.Name, Object.Units, Object.DisplayFormula, withZeroComparison(ValuedFormulas),
                         *composition, false);
        m_composition = std::move(composition);
    }
    return *m_composition;
}

TFactorAnalysis EvaluateFactorAnalysis(const QString &Code, const QString &Name, const QString &DisplayFormula,
                                       int Mode, TAnalysisContext &Context, const TFactorProgress &Progress)
{
    TFactorAnalysis a;
    a.Mode = Mode;
    a.PeriodCount = Context.ComparePeriodCount;
    const TOperandRowsScope rows;
    // Progress runs from 0 to PeriodCount + 1: one step before each period, one before the table
    // is built and one at the end. Two periods report 0, 1, 2 and 3 of 3.
    const auto step = [&](int Done) {
        if (Progress)
            Progress(Done, a.PeriodCount + 1);
    };
    // An operand the statements hold no figure of reads 0 (a period without statements, a total or
    // a line without a figure): the analysis would tell a change of zeros. The periods are looked at
    // by the finder of every window, at once.
    statements::TPeriodGaps gaps;
    QList<std::pair<QString, QString>> periods;
    for (int p = 0; p < a.PeriodCount; ++p)
        if (IsPeriodColumn(Context.PeriodColumns[p]))
            periods << std::pair{Context.PeriodYears[p], Context.PeriodColumns[p]};
    QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    if (Context.CumulativeMode)
        tables << QStringLiteral("db_lirc") << QStringLiteral("db_xianjc");
    gaps.ReadAhead(tables, {Context.CurCorpCode}, periods);
    // The guard uses the finder that gaps owns, so gaps must be declared before it and outlive it.
    // In this mode a gap is noted, not thrown, which is why the loop asks for it after each
    // evaluation.
    TStatementGapGuard guard(gaps.Finder(), TStatementGapGuard::Mode::Record);
    for (int p = 0; p < a.PeriodCount; ++p) {
        step(p);
        QString valued;
        EvaluateObjectFormula(Code, Context.CurCorpCode, Context.PeriodYears[p], Context.PeriodColumns[p], valued,
                              Context);
        // The first period with a gap ends the whole analysis: its valued formula is not stored
        // and later periods are not evaluated.
        if (const std::optional<TStatementGap> &gap = guard.FirstGap())
            throw EFactorStatementGap(gapMessage(*gap));
        a.ValuedFormulas << valued;
    }
    // A code without a stored row leaves units, type and module name empty. Name and display
    // formula come from the caller even when a row exists, while the evaluation above went by the
    // code.
    a.Object = FindAnalysisObject(Code).value_or(TAnalysisObject{});
    a.Object.Code = Code;
    a.Object.Name = Name;
    a.Object.DisplayFormula = DisplayFormula;
    step(a.PeriodCount);
    BuildFactorTable(Name, a.Object.Units, DisplayFormula, a.ValuedFormulas, a.Table);
    // The copy must be taken before the sort, which reorders Table in place; afterwards the order
    // of the formula could not be recovered.
    a.FormulaOrder = a.Table;
    SortFactorRows(a.Table, FactorEffectColumn(a.PeriodCount), true);
    step(a.PeriodCount + 1);
    return a;
}

TFactorView FactorPartView(const TFactorAnalysis &Analysis, TFactorPart Part, int ChartPage, TAnalysisContext &Context)
{
    if (Analysis.Table.isEmpty())
        return {};
    switch (Analysis.Mode) {
    case 1:
        return additiveView(Analysis, Part, Context);
    case 2:
        return multiplicativeView(Analysis, Part, ChartPage, Context);
    case 3:
        return ratioView(Analysis, Part, Context);
    }
    return {};
}

QString FactorReportSubtitle(const TFactorAnalysis &Analysis)
{
    QString subtitle = Analysis.Object.ModuleName;
    if (subtitle.isEmpty() && !Analysis.Table.isEmpty())
        subtitle = Analysis.Table.last().value(0);
    for (const QString &separator : {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("、")}) {
        const qsizetype at = subtitle.indexOf(separator);
        // A separator in first place is ignored, and the kinds are tried in the listed order, not
        // by position: "一、盈利：毛利" gives "毛利", because the full-width colon is tried before "、".
        // Without a match the name is returned whole.
        if (at > 0)
            return subtitle.mid(at + separator.size());
    }
    return subtitle;
}

void WriteFactorParts(const TFactorAnalysis &Analysis, const TFactorReportChoice &Choice, TOutputWord &Word,
                      TFactorReport &Report, const std::function<void()> &BeforeText, TAnalysisContext &Context)
{
    const QString objectName = Analysis.Table.isEmpty() ? Analysis.Object.Name : Analysis.Table.last().value(0);
    // A money object is captioned with the context's current money unit, any other with its own
    // unit sign.
    const QString unit = IsMoneySign(Analysis.Object.Units) ? Context.MoneyUnitLabel() : Analysis.Object.Units;
    const QString tableCaption = objectName + QStringLiteral("表(") + unit + u')';

    if (Choice.Text) {
        if (BeforeText)
            BeforeText();
        Report.Text = FactorPartView(Analysis, TFactorPart::Text, 0, Context);
        Word.AddParagraph(Report.Text.Text);
    }
    if (Choice.Chart) {
        // A multiplicative object has one chart per factor.
        const int pages = Analysis.Mode == 2 ? Analysis.FactorCount() : 1;
        for (int page = 0; page < pages; ++page) {
            const TFactorView chart = FactorPartView(Analysis, TFactorPart::Chart, page, Context);
            if (!chart.Shown)
                continue;
            // Word receives a picture for each factor, but the report holds a single chart, so the
            // last one shown is what remains in it.
            Report.Chart = chart;
            Word.AddPicture(chart.Picture);
        }
    }
    if (Choice.Table) {
        Report.Table = FactorPartView(Analysis, TFactorPart::Table, 0, Context);
        // An additive object with too few rows has no table. The test also protects the caption,
        // which reads the last row of the grid.
        if (Report.Table.Shown) {
            // The ratio table's caption is its object row's name, which carries the unit.
            const QString caption = Analysis.Mode == 3 ? Report.Table.Grid.last().value(0) + QStringLiteral("表")
                                                       : tableCaption;
            WriteFactorTableToWord(Report.Table.Grid, Word, caption);
        }
    }
}

TFactorReport WriteFactorReport(const TFactorAnalysis &Analysis, const TFactorReportChoice &Choice, TOutputWord &Word,
                                const QDateTime &Now, TAnalysisContext &Context)
{
    TFactorReport report;
    const QString title = Context.CurCorpName + Context.PeriodLabels[0] + QStringLiteral("因素分析报告");
    Word.BeginDocument(title, FactorReportSubtitle(Analysis));
    // The document must be begun before the parts are written and finished before it is saved. The
    // empty function means that nothing is called ahead of the text.
    WriteFactorParts(Analysis, Choice, Word, report, {}, Context);
    Word.FinishDocument();
    report.SavedPath = Word.SaveDocument(title + Now.toString(QStringLiteral("yyyy年MM月dd日hh时mm分")));
    return report;
}
