#pragma once

// The settings every analysis works under (company, periods, money unit, number formats, scratch
// code lists, enabled tables and charts) and, beside them, the state of the running report
// (exhibit buffer, chapter counters, budget-report options).
//
// The system reads these as program-wide state: analysisContext(), exhibitBuffer(),
// reportRunState() and budgetReportState() give the one instance of each. Services take the context
// by reference (defaulting to the program's), so a test can hand in its own. Everything runs on
// the GUI thread; nothing here locks.

#include "analysis/number_format.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>

// One period of the report panel, as read from a label such as "2010年", "2010年上半年",
// "2010年03季度" or "2010年03月".
struct TPeriodChoice {
    QString Year;   // the label's first four characters
    QString Column; // fd_year, fd_demi1/2, fd_quarter1..4, fd_month1..12
    QString Label;  // as printed; in cumulative mode "2010年1-3月"
    int Month = 0;  // month number in the month kinds, else 0
};

class TAnalysisContext {
public:
    static constexpr int PeriodSlots = 16;
    static constexpr int MaxComparePeriods = 5; // the report panel's limit

    // Company of period 0, and of the comparison periods 1..ComparePeriodCount.
    QString CurCorpCode;
    QString CompareCorpCode;
    QString CurCorpName;
    QString CompareCorpName;

    int ComparePeriodCount = 0;
    std::array<QString, PeriodSlots> PeriodYears;   // fd_date of each period; [0] = analysis period
    std::array<QString, PeriodSlots> PeriodColumns; // period column of each period
    std::array<QString, PeriodSlots> PeriodLabels;  // label of each period in texts and tables

    QString PeriodKindWord;      // "年", "年中", "季" or "月"
    double PeriodsPerYear = 1.0; // 1, 2, 4 or 12
    int PeriodMonths = 0;        // month of the analysis period in the month kinds
    bool CumulativeMode = false; // "月份累计": income and cash flow from db_lirc / db_xianjc

    QString NumberFormat; // printf style, for ratios, days, times and the statement grid
    QString FloatPattern; // picture pattern for amounts and percentages
    int DecimalPlaces = 0;

    // Scratch, set by each analysis item before it fetches; no meaning between items.
    QString CurTableName;
    std::array<QString, PeriodSlots> BalanceCodes;
    std::array<QString, PeriodSlots> IncomeCodes;
    std::array<QString, PeriodSlots> CashFlowCodes;
    std::array<QString, PeriodSlots> ParamCodes;

    // The member units of a group: row 0 their company codes, row 1 their names, in one order.
    // MemberUnits are the members told one by one, MemberUnitsAlt those summed into a group total.
    // Empty (or an empty row 0) when the analysed company has no members; a report run fills them.
    TDbItem MemberUnits;
    TDbItem MemberUnitsAlt;

    // Entry k (1..60) "A" = indicator table k on, 61..66 always "A" in a run.
    std::array<QString, 67> TableEnabled;
    // Entry k (1..99) "A" = chart k on.
    std::array<QString, 102> ChartEnabled;
    // Entry k-1: style of chart k, "1" bar, "0" line.
    std::array<QString, 100> ChartStyles;

    // The money unit: label and factor from stored 万元 change only together.
    const QString &MoneyUnitLabel() const { return m_moneyUnitLabel; }
    double MoneyUnitFactor() const { return m_moneyUnitFactor; }
    // "元" 10000, "千元" 10, "万元" 1, "亿元" 0.0001; std::invalid_argument for any other label
    // (the unit stays as it was).
    void SetMoneyUnit(const QString &Label);
    static std::optional<double> MoneyUnitFactorOf(const QString &Label);

    // The company pair ([0] current, [1] comparison) that list-taking services are handed.
    QStringList CorpCodePair() const { return {CurCorpCode, CompareCorpCode}; }

    // The patterns the main window sets when it is first shown: "##,#0.00" and "%18.2f".
    void ApplyShownDefaults();
    // The report run's rule: FloatPattern "##,#0." + d zeros; NumberFormat "%18." + d + "f" only
    // when d >= 1 (for 0 it keeps the earlier format).
    void ApplyDecimalPlaces(int Places);
    // Decimal places as the model settings' field gives them: 2 when not a number, 0 when negative.
    static int DecimalPlacesFromText(const QString &Text);

    // Settings for the formatters of number_format.h.
    NumberSettings Numbers() const;

    // The period-kind combo ("年终", "中期", "季度", "月份", "月份累计"): PeriodKindWord and
    // PeriodsPerYear. Any other text leaves both unchanged and returns false.
    bool SetPeriodKind(const QString &KindText);
    // PeriodsPerYear from PeriodKindWord (年 1, 年中 2, 季 4, 月 12); another word leaves it.
    void SetPeriodsPerYearFromWord();

    // Reads one label of the report panel for a period kind. std::nullopt when the kind is none
    // of the five or the label does not fit it.
    static std::optional<TPeriodChoice> PeriodFromLabel(const QString &KindText, const QString &Label);

    // The report run's period fill: period 0 from AnalysisLabel, up to five comparison periods,
    // CompareCorpCode := CurCorpCode, PeriodKindWord, PeriodMonths (month kinds) and
    // CumulativeMode. std::invalid_argument (nothing changed) when a label does not read.
    void FillPeriods(const QString &KindText, const QString &AnalysisLabel, const QStringList &CompareLabels);

    // Clears ChartEnabled 0..97 and TableEnabled 0..66, as every report run does first.
    void ClearEnabledLists();
    // Loads the company's chart rows (db_shitu, at most 99) and table rows (db_zhibiao, at most 60)
    // in fd_code order into ChartEnabled/ChartStyles and TableEnabled; TableEnabled 61..66 := "A".
    void LoadEnabledExhibits();

private:
    QString m_moneyUnitLabel = QStringLiteral("万元");
    double m_moneyUnitFactor = 1.0;
};

// The values an analysis item hands to the table and chart exhibits; one exhibit at a time.
struct TExhibitBuffer {
    QStringList ExhibitItemCodes;
    QStringList ExhibitItemNames;
    int ExhibitItemCount = 0;
    // Row i in period k at ExhibitValues[k][i].
    std::array<std::array<double, 16>, 11> ExhibitValues{};
    // The rows whose values are fractions shown in per cent, as their own table shows them.
    QList<int> ExhibitPercentRows;

    void Clear() { *this = TExhibitBuffer{}; }
};

// One report template: parallel lists of chapter code (1..16), section index (0 = heading), title.
struct TNewCiXu {
    QList<int> Codes;
    QList<int> Sections;
    QStringList Titles;

    int Count() const { return int(Codes.size()); }
    void Append(int Code, int Section, const QString &Title)
    {
        Codes << Code;
        Sections << Section;
        Titles << Title;
    }
    void Clear() { *this = TNewCiXu{}; }
};

// Where the running report stands.
struct TReportRunState {
    QString ReportTopicCode;    // chapter of a single-module report, empty for whole reports
    QString BudgetReportKind;   // "1".."6" or "100" for budget-detail reports
    QString ReportTemplateName; // "GuanLiSP", "JingYinFX", "XianJinLL", "JingYingCG", "CaiWuZK", "System"
    TNewCiXu ChapterOrder;
    int ChapterNo = 0;      // number of the next chapter heading
    int SectionNo = 0;      // position within a run of entries of one chapter code
    int ActiveModule = 0;   // pressed module button, 0 when none
    QString AnalysisLevel;  // db_BaoGaoSheZhi 分析层次 of the company
    QString ReportCorpCode; // CurCorpCode at the start of the run
    // The indicator report's variant, set by the entries of 指标输出: 100 the module tables (指标表),
    // 0 the listed-company key data (上市企业分析), 1 the state-capital tables (国资委分析).
    int IndicatorReportMode = 100;
};

// Options of the budget reports.
struct TBudgetReportState {
    QString BudgetAnalysisLevel;
    // "1"/"0": [0] period share of the annual budget, [1] against the budget, [2] against last
    // year, [3]..[5] the same for the cumulative figures.
    std::array<QString, 6> BudgetReportOptions;
};

TAnalysisContext &analysisContext();
TExhibitBuffer &exhibitBuffer();
TReportRunState &reportRunState();
TBudgetReportState &budgetReportState();
