#pragma once

// Every report kind and module of the panel, written in each period kind as the panel writes it
// and compared line by line with a text kept under tests/fixtures: a change of a sentence, a cell
// or a refusal anywhere shows as the first line that differs. MORVEX_UPDATE_GOLDEN=1 writes the
// references anew (SQLite cases only; the PostgreSQL cases compare with the same text).

#include "report_fixture.h"

#include "report/report_templates.h"

#include <QString>
#include <QStringList>

struct GoldenReport {
    const char *Name; // the reference file's name
    TReportKind Kind;
    int Module; // a module run when not 0
    int IndicatorMode = -1; // 指标报告 in this variant (0 上市企业分析, 1 国资委分析) when not -1
};

inline constexpr GoldenReport kGoldenReports[] = {
    {"conclusion", TReportKind::Conclusion, 0},
    {"diagnosis", TReportKind::Diagnosis, 0},
    {"management", TReportKind::Management, 0},
    {"financial_condition", TReportKind::FinancialCondition, 0},
    {"four_abilities", TReportKind::FourAbilities, 0},
    {"operating_results", TReportKind::OperatingResults, 0},
    {"operating_risk", TReportKind::OperatingRisk, 0},
    {"cash_flow", TReportKind::CashFlow, 0},
    {"free", TReportKind::Free, 0},
    {"main_budget", TReportKind::MainBudget, 0},
    {"module_01_profit", TReportKind::None, 1},
    {"module_03_cost", TReportKind::None, 3},
    {"module_05_asset_structure", TReportKind::None, 5},
    {"module_06_capital_structure", TReportKind::None, 6},
    {"module_07_solvency", TReportKind::None, 7},
    {"module_08_profitability", TReportKind::None, 8},
    {"module_09_turnover", TReportKind::None, 9},
    {"module_10_growth", TReportKind::None, 10},
    {"module_11_coordination", TReportKind::None, 11},
    {"module_12_risk", TReportKind::None, 12},
    {"module_13_cash_flow", TReportKind::None, 13},
    {"module_14_dupont", TReportKind::None, 14},
};

// 指标报告's variants over the supplementary figures, which only a company that has them shows.
inline constexpr GoldenReport kKeyDataReports[] = {
    {"key_data_listed", TReportKind::None, 0, 0},
    {"key_data_state_capital", TReportKind::None, 0, 1},
};

// The page of the last run as lines of text: a table row's cells joined by " | ", tags and links
// dropped, a picture as "[图]".
QStringList GoldenPageLines();

// The sample company with the sub-periods of 2012, every exhibit and content right on and every
// model chapter ticked, so that each report writes all it can.
class GoldenPagesTest : public ReportDbTest {
protected:
    void SetUp() override;

    // The report in every period kind, each run preceded by the period kind's setting of the
    // analysis context as the panel makes it, and followed by its outcome and page.
    QStringList Write(const GoldenReport &Report);

    // Compares Lines with the reference File under Folder of the fixtures (or writes it).
    void Compare(const QString &Folder, const char *File, const QStringList &Lines);
};
