#pragma once

// The enterprise performance-evaluation score table (企业效绩基本评价计分表): sixteen modifying
// indicators computed from the company's year-end statements, placed in the bands of their
// standard values (db_XiaoJiPara), turned into modification coefficients and applied, category by
// category, to the basic-indicator scores.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One grid row of the score table (rows 1..21): category, indicator (小计/合计 on the sums),
// weight and standard-value code (empty on the sums).
struct TScoreRow {
    QString Category;
    QString Indicator;
    int Weight = 0;
    QString Code;
};
const QList<TScoreRow> &ScoreTableRows();
// The grid row of modifying indicator s (0..15).
int ScoreRowOfIndicator(int S);
// The category (0..3) of modifying indicator s; its weight 42, 18, 22, 18.
int ScoreCategoryOf(int S);
int ScoreCategoryWeight(int Category);
// 不良资产比率, 资产损失率 and 计提亏损比率: lower is better.
bool ScoreLowerIsBetter(int S);

// The eight basic indicators with their categories and weights (their scores stay 0: nothing
// in the system computes them).
struct TBasicIndicator {
    QString Category;
    QString Name;
    int Weight = 0;
};
const QList<TBasicIndicator> &BasicIndicators();

QStringList ScoreHeaders(bool Detailed);

struct TModifyingScore {
    double Band = 0;          // 值所处区段
    double ShouldBand = 0;    // 指标应处区段
    double ThisStandard = 0;  // 本档标准值
    double UpperStandard = 0; // 上档标准值
    double BasicCoefficient = 0;
    double AdjustCoefficient = 0;
    double AdjustedCoefficient = 0;
    double WeightShare = 0;
    double Combined = 0;      // 综合修正系数
    bool InBand = false;
    bool BeyondTop = false;
};

struct TCategoryScore {
    double Coefficient = 0;
    double BasicScore = 0;
    double Corrected = 0;
};

// The evaluation's state; it outlives the window, so a later one starts from these results.
struct TEvaluationState {
    std::array<std::array<double, 7>, 8> BasicScores{};
    std::array<TModifyingScore, 16> Modifying{};
    std::array<double, 16> Actuals{};
    // Why an indicator could not be evaluated (its items missing, its divisor zero); empty when it
    // was. Such an indicator has no coefficient and adds nothing to its category.
    std::array<QString, 16> NotEvaluable{};
    // Why an indicator that has its value has no band: no standard values for its code up to the
    // evaluation year. It adds nothing to its category either.
    std::array<QString, 16> NoStandards{};
    std::array<TCategoryScore, 4> Categories{};
    double TotalBasic = 0;
    double TotalCorrected = 0;
};
TEvaluationState &evaluationState();

// A number formatted with "%18." + Decimals + "f" and read back.
double RoundToDecimals(double Value, const QString &Decimals);

// The band every indicator should be in, from the total basic score: 1 up to 20, … 5 above 80.
int ShouldBandOf(double TotalBasic);

// Places Actual in the bands of Q (q0..q4) for indicator s and fills its record; see the score
// rules: a higher-is-better value at or below q0 and a lower-is-better value at or above q0 are
// band 0; beyond q4 band 5.
TModifyingScore ScoreIndicator(int S, double Actual, const std::array<double, 5> &Q, int ShouldBand,
                               const QString &Decimals);

// The times of an evaluation: entries such as "2012年" or "2012年03月", latest first.
struct TEvaluationRequest {
    QString CompanyCode;
    QStringList Times;
    QString Decimals = QStringLiteral("2");
};

// The sixteen actual values, each rounded, from year-end values of the current (Times[0]), prior
// (Times[1], else the year before the current one) and three-periods-back (Times[3]) years. An
// item is read in either template: a summary item the statements lack is made from its parts as
// pre-processing makes it (应收账款净额 from 应收账款 less 坏账准备, 主营业务收入净额 from
// 主营业务收入, 主营业务利润 from revenue less cost, taxes and 经营费用, 长期投资 from its five
// investments). An indicator whose items are still missing or lines without a number (a cost
// line among the costs and expenses included), or whose divisor is 0, has no value: NotEvaluable
// says why.
struct TModifyingActuals {
    std::array<double, 16> Values{};
    std::array<QString, 16> NotEvaluable{};
};
TModifyingActuals ComputeModifyingActuals(const TEvaluationRequest &Request);

// Standard values q0..q4 of a code for the evaluation year, else the latest earlier year; none
// (zeros) when there is none.
std::optional<std::array<double, 5>> FindScoreStandards(const QString &Code, const QString &Year);
std::array<double, 5> ScoreStandards(const QString &Code, const QString &Year);

// The whole evaluation into State: actuals, bands, coefficients, category and total scores; an
// indicator that is not evaluable is left out of its category. Database errors leave State as it
// was.
void RunEvaluation(const TEvaluationRequest &Request, TEvaluationState &State = evaluationState());

// The text an indicator's actual-value cell shows when it is not evaluable.
inline const QString NotEvaluableText = QStringLiteral("无法评价");
// One line per indicator that is not evaluable or has no standard values: its name and why.
QStringList NotEvaluableNotes(const TEvaluationState &State);

// The line beside the total when indicators add nothing to their categories (not evaluable, or
// without standard values): how many and which; a category's coefficient sums the combined
// coefficients of the evaluated ones only, so it and the total stand lower than a full evaluation
// would. "" when every indicator was scored.
QString LeftOutOfTotalNote(const TEvaluationState &State);

// The message of an evaluation that found no standard values for any indicator ("" when some
// were found): the scores are all 0 for want of them, and where they come from.
QString MissingStandardsMessage(const TEvaluationState &State, const QString &Year);

// The note under every result: the basic indicators are not scored here, so the basic and total
// scores read 0.
QString BasicScoresNote();

// The grid: 22 rows; 8 columns for the simple view, 16 for the detailed one.
QList<QStringList> ScoreGrid(const TEvaluationState &State, bool Detailed, bool WithResults);

// Adds the years (each with each checked sub-period unless YearEnd) to Chosen, at most 21 entries,
// each once, then sorts latest first.
QStringList AddEvaluationTimes(const QStringList &Chosen, const QStringList &Years, const QStringList &SubPeriods,
                               bool YearEnd);
