#pragma once

// A user-defined budget subject and its figures: an item of a data table, a common or user-defined
// indicator, or an analysis object, valued for any BudgetValueKind. The figures of the analysis
// period, the twelve months of the analysis year and each chosen period come from
// EvaluateBudgetObject, one database query per operand and evaluation with nothing cached; an
// object's figures come from its factor table over the eight kinds. A user's choice of subject and
// output is kept as a row of db_yszdydefine, which the user-defined reports read back.

#include "analysis/analysis_context.h"
#include "budget/budget_sentences.h"
#include "budget/budget_values.h"
#include "factor/object_formula.h"

#include <QString>

#include <array>

// Year and column of a kind: kinds 2, 3 and 7 read the year before; 6 and 7 read fd_year.
void ShiftPeriodForValueKind(QString &Year, QString &PeriodField, int Kind);
void TableForValueKind(const QString &Table, int Kind, QString &Result);

// Value of an object code (six characters) or a coded formula for one company, period and kind.
// The period is shifted for the kind and every operand's table switched by the value-kind rule;
// indicator and object operands keep their own formulas. ValuedFormula is the formula with every
// operand replaced by its number, without a leading "0". Database errors reach the caller; a
// missing row or an expression that cannot be evaluated values as 0.
long double EvaluateBudgetObject(const QString &CodeOrFormula, const QString &Company, const QString &Year,
                                 const QString &PeriodField, QString &ValuedFormula, int Kind,
                                 TAnalysisContext &Context = analysisContext());

// Whether the figure of a kind rests on anything stored: whether an item of a statement the
// evaluation reads for it (within the indicators and objects it names) holds a figure of the period,
// a stored 0 included. Where it holds none (no row, or an empty cell), EvaluateBudgetObject's 0 is
// no figure. True for a formula that reads no statement item by code (sums, averages, constants).
bool BudgetObjectHasFigure(const QString &CodeOrFormula, const QString &Company, const QString &Year,
                           const QString &PeriodField, int Kind);

// One row of db_tableName: the caption shown, the value table and the item-list table.
struct TTableInfo {
    QString fd_TableName;
    QString fd_Table;
    QString fd_TableID;
};

// The data tables of actual values (Edition "1", type "0") in catalogue order.
QList<TTableInfo> ActualDataTables();

enum class TBudgetSubjectKind { Item, CommonIndicator, UserIndicator, Object };

// The caption of the group a subject is chosen from: 实际数表, 常用指标, 自定义指标, 已定义分析对象.
QString BudgetSubjectGroupCaption(TBudgetSubjectKind Kind);

struct TBudgetSubject {
    TBudgetSubjectKind Kind = TBudgetSubjectKind::Item;
    QString Code;           // item, indicator or object code
    QString Name;           // caption of the subject
    QString DisplayFormula; // objects: fd_namec
    TTableInfo Table;       // items: the data table
};

// The token evaluated for an item or indicator ("400001@db_lir<basep>"), the code of an object.
QString BudgetSubjectToken(const TBudgetSubject &Subject);
// "￥" for an item; the units of the indicator or object in its catalogue.
QString BudgetSubjectUnitSign(const TBudgetSubject &Subject);

// Twelve months of the analysis year, one figure per kind.
using TBudgetMonthly = std::array<std::array<double, 8>, 12>;

struct TBudgetObjectAnalysis {
    TBudgetSubject Subject;
    QString UnitSign;
    TBudgetFigures Figures{};
    // Which of the figures rest on anything stored (BudgetObjectHasFigure): told for last year's
    // and last year's running total, taken as true for the others.
    TBudgetFiguresPresent HasFigure = AllBudgetFiguresPresent;
    TBudgetMonthly Monthly{}; // items only
    // Items: one row per chosen period (label, "￥", kinds 0..7); objects: the factor table over
    // the eight kinds; indicators: empty.
    Tbiao Source;
    int PeriodCount = 0;
};

// The figures of a subject for the periods of the context (LoadFactorPeriods): the analysis
// period's eight kinds, and for an item the monthly matrix and the period table, for an object its
// factor table. Sets ComparePeriodCount to 8. Database errors reach the caller.
TBudgetObjectAnalysis EvaluateBudgetSubject(const TBudgetSubject &Subject, TAnalysisContext &Context = analysisContext());

// A saved choice: one row of db_yszdydefine.
struct TBudgetAnalysisChoice {
    QString Name;
    QString TableCode;
    QString ContentCode;
    int Units = 0; // 0 元, 1 千元, 2 万元, 3 亿元
    bool Table = true;
    bool Chart = true;
    bool Content = true;
};

// The row for a subject: the typed name (trimmed), else the caption of the subject's group; an
// item's table code is list table "&" value table "$" code, an indicator's its code, an object's
// empty.
TBudgetAnalysisChoice BudgetAnalysisChoice(const TBudgetSubject &Subject, const QString &TypedName, int Units,
                                           bool Table, bool Chart, bool Content);
// Inserts the row; two saves of the same choice give two rows. The name passes the rule of every
// stored name (else appserver::NameRefused, nothing written). Database errors reach the caller.
void SaveBudgetAnalysis(const TBudgetAnalysisChoice &Choice);
