#pragma once

// The DuPont analysis of one company and year: the grid of underlying amounts and derived ratios
// (one column per chosen period), the ratio fields of the column handled last, the value texts
// of the diagram and the diagram itself, painted into a picture. The DuPont form shows one; the
// report's DuPont chapter and view report load hidden ones, one per period.
//
// Amounts are read through GetItemValue (the snapshot of the company must be written), the
// statement rows below the grid straight from the income statement.

#include "analysis/analysis_context.h"
#include "analysis/item_values.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// Grid rows (column 0 holds the names).
namespace dupont {
enum Row {
    EquityReturnRow = 1,      // 权益净利率, %
    AssetReturnRow = 2,       // 资产净利率, %
    NetMarginRow = 3,         // 销售净利率, %
    AssetTurnoverRow = 4,     // 资产周转率, times
    NetProfitRow = 5,         // 净利润 440100
    SalesRow = 6,             // 销售收入 401003
    AverageAssetsRow = 7,     // 平均总资产 100100
    EquityMultiplierRow = 8,  // 权益乘数, times
    MinorityRatioRow = 9,     // 少数权益率, %
    DebtRatioRow = 10,        // 资产负债率, %
    AverageLiabilitiesRow = 11, // 平均负债总额 200100
    AverageMinorityRow = 12,  // 平均少数权益 311001
    AverageEquityRow = 13,    // 平均股东权益合计 320100
    FirstSeparatorRow = 14,
    CurrentLiabilitiesRow = 15, // 流动负债 210100
    LongTermLiabilitiesRow = 16, // 长期负债 221001
    LongTermAssetsRow = 17,   // 长期资产: period-end total assets less period-end current assets
    CurrentAssetsRow = 18,    // 流动资产 110100
    CashRow = 19,             // 货币资金 111001
    ReceivablesRow = 20,      // 应收账款 113001
    InventoryRow = 21,        // 存货 115001
    OtherCurrentAssetsRow = 22, // 其它流动资产
    SecondSeparatorRow = 23,
    FirstStatementRow = 24,   // the income statement's rows from here
};
constexpr int BaseRowCount = 23;
} // namespace dupont

// The separator text of rows 14 and 23.
inline const QString DuPontSeparator = QStringLiteral("**********************");

// The 19 period names of the period list, "1月" … "12月", "1季度" … "4季度", "上半年", "下半年", "年终".
QStringList DuPontPeriodNames();
// The period column of each name: "fd_monthN", "fd_quarterN", "fd_demi1/2", "fd_year"; an empty
// text for a name that is none of them.
QStringList ColumnsOfPeriodNames(const QStringList &Names);

// One label of the diagram: captions, value labels (names of at most five characters), the
// title and the operator signs, at their places in the 757 × 265 panel.
struct TDuPontLabel {
    QString Name;
    QString Caption; // fixed text; empty for a value label
    QPoint Position;
    int GridRow = 0; // the grid row a value label shows, else 0
    bool Bold = false;
    int PointSize = 9;
    bool ValueLabel() const { return Name.size() <= 5; }
};
const QList<TDuPontLabel> &DuPontLabels();

class TDuPontAnalysis {
public:
    static constexpr int DiagramWidth = 757;
    static constexpr int DiagramHeight = 265;

    explicit TDuPontAnalysis(TAnalysisContext &Context = analysisContext());

    // The grid, addressed as (column, row); cells outside it read empty.
    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_columnCount; }
    QString Cell(int Column, int Row) const;
    // Typing over a cell; a cell outside the grid is not written.
    void SetCell(int Column, int Row, const QString &Text);

    // 23 rows and 2 columns, the row names written, the data column empty, the value texts empty.
    void ResetGrid();

    // The choice of periods: the ticked names in list order and the year box's text (its first
    // four characters are the year). With names: one column each, loaded and computed, the
    // diagram showing the last one. Without: the grid reset. A period whose balance sheet and
    // income statement both hold nothing gets no column of 0s: it is left out and named in
    // LeftOutPeriods. A period that lacks only some figures (one statement, a total) gets its
    // column with N/A where a cell needs one, named in MissingFigures.
    void ChoosePeriods(const QStringList &TickedNames, const QString &YearText, const QString &CompanyCode);

    // Amount rows of columns 1..Count from Columns[0..Count-1] of Year for the company, and the
    // income statement's rows from row 24. The income table is the cumulative one in cumulative
    // mode; the balance sheet's average balances set PeriodKindWord from each column first. An
    // amount the statements do not hold (a statement without figures in the period or at the
    // opening of an average, a total without a figure, a line without a number) reads "N/A" and
    // its gap goes to ColumnGaps; so does every amount made of it.
    void LoadDuPontData(const QStringList &Columns, int Count, const QString &CompanyCode, const QString &Year);
    // Ratio rows of column Index + 1 and the seven ratio fields, from the amounts as the cells
    // show them. A ratio over an amount that reads "N/A" reads "N/A" too, its field NaN. A ratio
    // whose divisor is 0 or no number shows "0.00%" or "0.00" and reads 0. EConvertError when the
    // profit, sales, average assets or average equity cell is no number (nor "N/A").
    void ComputeDuPontRatios(int Index);
    // The value texts of the diagram from grid column Column (trimmed cells; empty outside).
    void ShowDuPontValues(int Column);
    // The text a value label shows.
    QString ValueText(const QString &LabelName) const { return m_values.value(LabelName); }

    // The diagram as the panel shows it, on its background.
    QImage DiagramPicture() const;
    // Paints the diagram at the painter's origin.
    void PaintDiagram(QPainter &Painter) const;
    // The label whose text covers Point, or an empty name.
    QString LabelAt(const QPoint &Point) const;
    // Where a label's text stands.
    QRect LabelRect(const TDuPontLabel &Label) const;

    // Colours: a caption colour goes to every label named with more than five characters
    // (captions, title, operators), a value colour to every value label.
    void SetCaptionColor(const QColor &Color);
    void SetValueColor(const QColor &Color);
    void SetBackground(const QColor &Color) { m_background = Color; }
    QColor LabelColor(const QString &LabelName) const { return m_colors.value(LabelName); }
    QColor Background() const { return m_background; }

    // Fields of the column handled last.
    int PeriodCount = 0;
    QStringList PeriodNames;
    // The ticked periods ChoosePeriods left out, each with why ("3月：资产负债表和利润表没有数据").
    QStringList LeftOutPeriods;
    // The periods ChoosePeriods kept with N/A cells, each with what is missing
    // ("5月：利润表没有数据").
    QStringList MissingFigures;
    // The gaps the reads of each loaded column met (index 0: grid column 1), each once, and those
    // of them a box of the diagram needs (profit, sales and the four average balances).
    QList<QList<TStatementGap>> ColumnGaps;
    QList<QList<TStatementGap>> DiagramGaps;
    double NetMargin = 0;
    double AssetTurnover = 0;
    double AssetReturn = 0;
    double MinorityRatio = 0;
    double DebtRatio = 0;
    double EquityMultiplier = 0;
    double EquityReturn = 0;
    double AverageAssets = 0;
    double AverageLiabilities = 0;

private:
    // One item's value in the column: Averaged, the average balance for 100100, 200100, 311001 and
    // 320100; else the stored value.
    double ReadItemValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &ItemCode,
                         const QString &Column, bool Averaged);
    QString AmountText(double Value) const;
    void SetColumnCount(int Count);
    void SetRowCount(int Count);
    QFont LabelFont(const TDuPontLabel &Label) const;
    QString LabelText(const TDuPontLabel &Label) const;

    TAnalysisContext &m_context;
    QList<QStringList> m_rows; // [row][column]
    int m_columnCount = 2;
    QHash<QString, QString> m_values;
    QHash<QString, QColor> m_colors;
    QColor m_background = Qt::white;
};
