#pragma once

#include "indicators/indicator_periods.h"
#include "indicators/indicator_values.h"
#include "statements/forms/form_support.h"

#include <QDialog>

#include <optional>

class PeriodPanel;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// What the trend and the structure analysis share: pages of items or indicators, the period panel,
// the grid with its chart-style column, the preview of one row in the chart view (图片输出), and
// the exports of the grid as a table (Word, or a workbook from six periods on) and as charts.
class AnalysisGridDialog : public QDialog {
    Q_OBJECT
public:
    // The grid's cell (column, row), row 0 the headers and column 0 the names; empty outside.
    QString cell(int Column, int Row) const;
    int columnCount() const;
    int rowCount() const;

    // The computation of the grid (after every change of periods or page).
    virtual void compute() = 0;
    void pageChanged();
    // Remembers the cell (the style box shows over a cell of the last column).
    void cellSelected(int Row, int Column);
    void styleChosen(const QString &Style);
    void pictureClicked();        // 图片输出
    void exportTableClicked();    // 导出指标
    void exportChartsClicked();   // 导出图表
    void returnClicked();         // 返回

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *sjk_dbgrid = nullptr;
    QComboBox *cb_type = nullptr;
    PeriodPanel *panel = nullptr;
    QPushButton *exportTable = nullptr;   // 导出指标
    QPushButton *exportCharts = nullptr;  // 导出图表

protected:
    AnalysisGridDialog(const char *ObjectName, const QString &Caption, TPeriodPanelForm Form, const QStringList &Years,
                       QWidget *parent);
    QTreeWidget *addPage(const char *PageName, const QString &Caption, const char *TreeName, const QString &Tag,
                         const QList<TIndicatorRow> &Rows);
    // Widens the page control (and the window with it) until every page's tab is in sight: none
    // hides behind a scroll arrow. Run once the pages are added.
    void fitPages();
    // The rows of the active page.
    QList<TIndicatorRow> activeRows() const;
    // Fills the grid: headers, then one row per item with its cells, the window kept painting.
    void fillGrid(const QStringList &Headers, const QList<TIndicatorRow> &Rows,
                  const std::function<QStringList(const TIndicatorRow &)> &Cells);
    // The rows to compute; none, after the refusal, without periods (or with BaseMissing) or rows.
    std::optional<QList<TIndicatorRow>> rowsToCompute(bool BaseMissing);

    // The titles of the exports and the charts.
    virtual QString tableTitle() const = 0;
    virtual QString chartsTitle() const = 0;
    virtual QString chartTitle(const QString &RowName) const = 0;
    // Whether a cell gives a point to a chart of the export.
    virtual bool chartPoint(const QString &Cell) const = 0;
    // What the workbook says above the table: the statement of the active page.
    QString sheetCaption() const;

    stmtforms::WorkbookOutput workbookOutput = stmtforms::defaultWorkbookOutput();

public:
    // Where table exports in workbooks go (tests choose their own).
    void setWorkbookOutput(const stmtforms::WorkbookOutput &Output) { workbookOutput = Output; }

private:
    void placeStyleBox();
    void exportTableToWord();
    void exportTableToWorkbook();

    int m_cellColumn = -1;
    int m_cellRow = -1;
};

// 趋势分析: the change of every item or indicator of a page over the periods, against the period
// before (环比) or one base period (基期比).
class TrendAnalysisDialog : public AnalysisGridDialog {
    Q_OBJECT
public:
    TrendAnalysisDialog(const QStringList &Years, QWidget *parent = nullptr);
    void compute() override;
    bool baseMode() const;
    void modeClicked();   // 环比 / 基期比

    class QRadioButton *RadioButton1 = nullptr;   // 环比
    class QRadioButton *RadioButton2 = nullptr;   // 基期比

protected:
    QString tableTitle() const override;
    QString chartsTitle() const override;
    QString chartTitle(const QString &RowName) const override;
    bool chartPoint(const QString &Cell) const override;
};

// 结构分析: the share of every item of a statement in its base figure over the periods.
class StructureAnalysisDialog : public AnalysisGridDialog {
    Q_OBJECT
public:
    StructureAnalysisDialog(const QStringList &Years, QWidget *parent = nullptr);
    void compute() override;

protected:
    QString tableTitle() const override;
    QString chartsTitle() const override;
    QString chartTitle(const QString &RowName) const override;
    bool chartPoint(const QString &Cell) const override;
};
