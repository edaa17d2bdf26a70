#pragma once

// The company's choice of report tables (db_zhibiao, codes b001 … b050) and charts (db_shitu,
// codes t001 … t097, with the chart style), keyed by the company code: the catalogue of the
// selection form's boxes, the style list, and reading, writing and restoring the rows.

#include <QList>
#include <QSet>
#include <QString>

#include <array>

constexpr int ChartCodeCount = 97;
constexpr int TableCodeCount = 50;

// "t" / "b" and three digits, so that text order is number order.
QString ChartCode(int Number);
QString TableCode(int Number);

// One check box of the selection form. Number 0: a box without a code (never read or written).
struct TExhibitBox {
    QChar Kind;           // 'b' table, 't' chart
    int Number = 0;
    QString Caption;
    QString Name;         // the box's object name
    bool Hidden = false;
    bool Disabled = false;

    QString Code() const;   // empty for Number 0
};

// One tab: its boxes in the group "指标" (tables) and the group "图像" (charts).
struct TExhibitTab {
    QString Caption;
    bool Shown = true;
    QList<TExhibitBox> Tables;
    QList<TExhibitBox> Charts;
};

const QList<TExhibitTab> &ExhibitSelectionTabs();

// The flags as loaded: index = the code's number (1 … 97 charts, 1 … 50 tables); "A" chosen,
// "b" not, empty where the company has no row.
struct TExhibitChoices {
    std::array<QString, 101> ChartFlags;
    std::array<QString, 101> TableFlags;

    // True when the code's flag is "A"; false for a code outside the lists.
    bool IsChosen(const QString &Code) const;
};

// Database errors propagate from all of the following.
TExhibitChoices LoadExhibitChoices(const QString &CorpCode);
// Every chart code 1 … 97 and table code 1 … 50 gets "A" when it is among ChosenCodes, else "b".
// Only existing rows change (no insert); the chart style stays. One unit of work.
void SaveExhibitChoices(const QString &CorpCode, const QSet<QString> &ChosenCodes);
// Replaces the company's rows by copies of the default lists (db_shitu_list, db_zhibiao_list);
// the chart styles go back to empty, that is line charts. One unit of work.
void RestoreDefaultExhibits(const QString &CorpCode);

// The charts whose style can be set, in the style form's order, with the captions it lists.
struct TChartStyleEntry {
    QString Code;
    QString Caption;
};
const QList<TChartStyleEntry> &ChartStyleList();

// Per entry of ChartStyleList: true for a bar chart (fd_YangShi "1"); a missing row reads as a line.
QList<bool> LoadChartStyles(const QString &CorpCode);
// Writes "1" (bar) or "0" (line) for each entry of ChartStyleList; entries beyond BarCharts count
// as lines. Missing rows stay missing. One unit of work.
void SaveChartStyles(const QString &CorpCode, const QList<bool> &BarCharts);
