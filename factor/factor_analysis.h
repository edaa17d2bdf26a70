#pragma once

// One factor analysis: an analysis object evaluated for every period of the context (loaded by
// LoadFactorPeriods), and what it shows as text, chart and table by the kind of the analysis
// (1 additive, 2 multiplicative, 3 ratio), on screen or in its Word report.

#include "analysis/analysis_context.h"
#include "factor/analysis_objects.h"
#include "factor/object_formula.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class TOutputWord;

struct TFactorAnalysis {
    TAnalysisObject Object;
    int Mode = 1;
    int PeriodCount = 0;
    QStringList ValuedFormulas; // per period, period 0 first
    Tbiao Table;                // sorted descending by the effect of pair 0
    Tbiao FormulaOrder;         // the same rows in the order of the formula

    int FactorCount() const { return Table.isEmpty() ? 0 : int(Table.size()) - 1; }

    // The additive chart's table: the factor table against a comparison period of zeros (each
    // factor's change is its share of the object), without effects. Built at the first call and
    // then shared by every view and copy of this analysis.
    const Tbiao &Composition() const;

private:
    mutable std::shared_ptr<const Tbiao> m_composition;
};

// An evaluation that read a period whose statement holds nothing, a total without a figure (one
// never stored too) or a line without a number: its values would be zeros. what() (UTF-8) and
// Message say which period and statement.
class EFactorStatementGap : public std::runtime_error {
public:
    explicit EFactorStatementGap(const QString &Text) : std::runtime_error(Text.toStdString()), Message(Text) {}
    QString Message;
};

// Called with the steps made of all an evaluation makes (one per period, one for the table).
using TFactorProgress = std::function<void(int Done, int Total)>;

// Evaluates the object Code (named Name, with its display formula) for periods 0 .. n-1 of the
// context. Database errors reach the caller; EFactorStatementGap where an operand is read from a
// statement period that holds nothing, or is a total or a line without a figure there.
TFactorAnalysis EvaluateFactorAnalysis(const QString &Code, const QString &Name, const QString &DisplayFormula,
                                       int Mode, TAnalysisContext &Context = analysisContext(),
                                       const TFactorProgress &Progress = {});

enum class TFactorPart { Text, Chart, Table };

// What one part shows. Shown is false where the analysis has nothing to show there: the chart
// and the table of an additive object of one factor.
struct TFactorView {
    bool Shown = false;
    QString Text;
    QImage Picture;
    Tbiao Grid;
};

// The text, chart or table of the analysis; ChartPage picks the factor of a multiplicative chart
// (0 .. FactorCount()-1).
TFactorView FactorPartView(const TFactorAnalysis &Analysis, TFactorPart Part, int ChartPage = 0,
                           TAnalysisContext &Context = analysisContext());

struct TFactorReportChoice {
    bool Text = true;
    bool Chart = true;
    bool Table = true;
};

// What the report wrote last of each part, for the window to show, and where it was saved.
struct TFactorReport {
    QString SavedPath;
    TFactorView Text;
    TFactorView Chart;
    TFactorView Table;
};

// The report's subtitle: the module name, else the object's name; a lead-in ending in "：", ":"
// or "、" is dropped.
QString FactorReportSubtitle(const TFactorAnalysis &Analysis);

// Writes the chosen parts, text, charts and table, into Word's running document; BeforeText runs
// just before the text (a composed report's chapter heading).
void WriteFactorParts(const TFactorAnalysis &Analysis, const TFactorReportChoice &Choice, TOutputWord &Word,
                      TFactorReport &Report, const std::function<void()> &BeforeText,
                      TAnalysisContext &Context = analysisContext());

// Writes the chosen parts into a new document of Word (which must have its office suite) and saves
// it as company, analysis period label, "因素分析报告" and the time Now. An additive object of one
// factor gets its text alone.
TFactorReport WriteFactorReport(const TFactorAnalysis &Analysis, const TFactorReportChoice &Choice, TOutputWord &Word,
                                const QDateTime &Now, TAnalysisContext &Context = analysisContext());
