#pragma once

#include "indicators/chart_table_viewer.h"
#include "indicators/designer_chart.h"
#include "factor/factor_analysis.h"

#include <QDialog>
#include <QImage>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// 图表展现 / 表展现 / 图展现: the saved tables, charts and factor-analysis texts of the current
// company over the periods chosen here, shown and exported to Word.
class ViewerDialog : public QDialog {
    Q_OBJECT
public:
    // Mode: "图展现", "表展现", else 图表展现.
    ViewerDialog(const QString &Mode, const QStringList &Years, QWidget *parent = nullptr);

    void templateChanged(int Index); // ComboBox1Change
    void kindChanged();
    void addPeriodsClicked();
    void removePeriodsClicked();
    void tableClicked();     // T_TableClick
    void chartClicked();     // T_ChartClick
    void attachedClicked();  // 附属表
    void renameClicked();    // 修改名称
    void exportClicked();    // 导出

    QStringList periods() const;
    const TDesignerChart &chart() const { return m_chart; }
    const TChartDescription &drawn() const { return m_drawn; }

    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QListWidget *clbox = nullptr;
    QListWidget *lsbox = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QTreeWidget *T_Chart = nullptr;
    QTreeWidget *T_Table = nullptr;
    QLabel *Chart1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QTableWidget *StringGrid2 = nullptr;
    QWidget *P_Chart = nullptr;
    QWidget *P_SGrid = nullptr;
    QWidget *Panel5 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadLists(const QString &TemplateItemId = {});
    static TViewerNode nodeOf(const QTreeWidgetItem *Item);
    void prepareTablePeriods();
    void showTable(bool Attached);
    void showChart();
    void showFactor(const TViewerNode &Node, bool ChartForm);
    // The factor analysis of a content, or none after saying why (a period without statements).
    std::optional<TFactorAnalysis> factorAnalysisOf(const QString &Code, const TViewerNode &Node, int Mode,
                                                    TAnalysisContext &Context);
    void fillGrid(QTableWidget *Grid, const TViewerTable &Table);
    void showPicture(const QImage &Picture);
    // The chart shown, drawn again in the look of the checked 2D/3D button.
    void applyLook();
    bool look3D() const;
    void writeTable(TOutputWord &Writer, const TViewerNode &Node, bool Attached);

    QString m_mode;
    QStringList m_templateIds;
    TDesignerChart m_chart;
    TChartDescription m_drawn;
    QImage m_picture;
    bool m_chartShown = false;
    std::optional<TViewerNode> m_factorChart; // the factor content whose chart is shown
};
