#pragma once

// The company's analysis thresholds (table corpParameters, keyed by the company's id) as the
// parameter form edits them, page by page: which codes a page shows in which grid row and value
// column, reading and writing those values, and the reset to the industry's defaults.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// ValueOne … ValueFour of one corpParameters row as text; empty where the column is empty.
struct ywh {
    std::array<QString, 4> Values;
};

// The company whose thresholds are edited: its id (corp.id in decimal, the Corpid of its rows)
// and its name (the server finds the industry by the name).
struct TThresholdCompany {
    QString Id;
    QString Name;
};

// One grid row of a page: the code it is loaded from and written to, and which value columns it
// shows. A four-value row shows ValueOne … ValueFour in grid columns 1-4; a one-value row shows
// the value ValueIndex (0 = ValueOne) in grid column 1.
struct TThresholdRow {
    QString Code;
    QString Caption;
    int ValueCount = 4;   // 4 or 1
    int ValueIndex = 0;   // with ValueCount 1
};

struct TThresholdGridLayout {
    bool Shown = false;
    int FirstColumnWidth = 0;
    int Columns = 0;      // fixed column included
    int Rows = 0;         // fixed row included
    QStringList Headers;  // texts of the header row, columns 1 … Columns-1
    QList<TThresholdRow> Lines;
};

struct TThresholdPage {
    QString Name;
    int FormHeight = 0;
    int PanelHeight = 0;
    TThresholdGridLayout Grid1;   // "规模参数"
    TThresholdGridLayout Grid2;   // "行业参数"
};

// The ten pages in the order of the page choice.
const QList<TThresholdPage> &ThresholdPages();
// Index of the page with that name, -1 when there is none.
int ThresholdPageIndex(const QString &Name);

// The value cells of one page as shown: Grid1[r] and Grid2[r] hold the value columns (1 …) of
// grid row r + 1.
struct TThresholdPageCells {
    QList<QStringList> Grid1;
    QList<QStringList> Grid2;
};

// Reads and writes the rows of one company. Database errors propagate.
class TCorpThresholds {
public:
    explicit TCorpThresholds(const QString &CorpId) : m_corpId(CorpId) {}

    // ValueOne … ValueFour of the code's row; empty texts when there is no row.
    ywh Get_Value(const QString &ParamCode) const;
    // Only ValueOne filled.
    ywh Get_Value_one(const QString &ParamCode) const;
    // Kind 1 writes ValueOne, any other Kind ValueOne … ValueFour; the texts are stored as typed.
    // A code without a row is left without one.
    void update(const QString &ParamCode, const ywh &Values, int Kind) const;

    TThresholdPageCells LoadPage(const TThresholdPage &Page) const;
    // Writes back every row the page shows, in page order, and nothing else: only the value
    // columns a row shows. One unit of work.
    void SavePage(const TThresholdPage &Page, const TThresholdPageCells &Cells) const;

private:
    void writeValues(const QString &ParamCode, const QList<int> &Indexes, const QStringList &Values) const;

    QString m_corpId;
};

// Deletes every row of the company and lets the application server refill them from the defaults
// of the company's industry; an industry without defaults leaves the company without rows.
void RestoreIndustryThresholds(const TThresholdCompany &Company);
