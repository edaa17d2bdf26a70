#pragma once

#include "comparison/comparison_grid.h"
#include "comparison/comparison_schemes.h"
#include "comparison/comparison_values.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <memory>

class ComparisonChartWindow;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class WorkProgress;

// 企业间比较 (TForm24): indicators of several of the user's companies over chosen years and periods,
// as a grid (with industry levels for one period, the ranking text, sorting and filtering) and as
// the chart embedded on the right; saved indicator schemes; export to Word. Every change of the
// companies, years or periods writes the snapshot DBAll for the ticked companies and computes
// again.
class ComparisonDialog : public QDialog {
    Q_OBJECT
public:
    explicit ComparisonDialog(QWidget *parent = nullptr);
    ~ComparisonDialog() override;

    // The ticked companies, in list order.
    QList<TComparisonCompany> tickedCompanies() const;
    QStringList periodLabels() const;
    QList<TComparisonIndicator> chosenIndicators() const;
    bool validate() const;
    const TComparisonGrid &grid() const { return m_grid; }
    QString rankingText() const { return m_grid.RankingText; }
    ComparisonChartWindow *chartWindow() const { return m_chart; }

    // ListBox1: the year list of the ticked companies, then the refresh. Item is the company whose
    // tick changed; without it every tick is read again.
    void companyClicked(QListWidgetItem *Item = nullptr);
    void LoadCompanyData();      // the refresh: periods, snapshot, grid, chart
    void computeGrid();          // Button6 查看指标
    void showChartClicked();     // Button7 查看视图
    void catalogueDoubleClicked(QTreeWidget *Tree, QTreeWidgetItem *Node);
    void addAllClicked();        // 全选, 增加全部
    void clearClicked();         // 清除
    void sourceDoubleClicked(QTreeWidgetItem *Node);
    void pageChanged();
    void modeClicked(QRadioButton *Button); // 百分比 / 增长率
    void cellSelected(int Row, int Column);
    void sortClicked(bool Descending);      // 升序 / 降序
    void filterClicked();                   // 过滤
    void LoadSchemes();
    void saveSchemeClicked();               // 添加
    void deleteSchemeClicked();             // 删除
    void schemeChosen(QRadioButton *Entry);
    void exportClicked();                   // 导出图表
    void chartAreaClicked();                // btn1 > / <

    QListWidget *ListBox1 = nullptr;
    QListWidget *cybox = nullptr;
    QList<QCheckBox *> periodBoxes; // chk1 .. chk19
    QTabWidget *pgc_choose = nullptr;
    QTreeWidget *tw_yunsuan = nullptr;
    QTreeWidget *tw_zidingy = nullptr;
    QTreeWidget *Tw_lir = nullptr;
    QTreeWidget *tw_zich = nullptr;
    QTreeWidget *tw_xianj = nullptr;
    QTreeWidget *Tw_source = nullptr;
    QCheckBox *chk_flag = nullptr;
    QRadioButton *radiobutton3 = nullptr; // 百分比
    QRadioButton *radiobutton4 = nullptr; // 增长率
    QLineEdit *edit3 = nullptr;
    QPushButton *SpeedButton1 = nullptr;  // 添加
    QPushButton *SpeedButton2 = nullptr;  // 删除
    QGroupBox *RadioGroup2 = nullptr;     // 模板列表
    QTableWidget *StringGrid1 = nullptr;
    QLabel *label1 = nullptr;
    QComboBox *combobox1 = nullptr;
    QLineEdit *edit1 = nullptr;
    QRadioButton *radiobutton1 = nullptr; // 升序
    QRadioButton *radiobutton2 = nullptr; // 降序
    QPushButton *btnButton10 = nullptr;   // 过滤
    QPushButton *btn2 = nullptr;          // 导出图表
    QPushButton *btn3 = nullptr;          // 查看图表
    QPushButton *Button5 = nullptr;       // 返回
    QWidget *pnl1 = nullptr;              // the chart area
    QPushButton *btn1 = nullptr;          // > / <
    QListWidget *lsbox = nullptr;         // the period list (hidden)
    QGroupBox *RadioGroup1 = nullptr;     // 比较类型 (hidden)
    QPushButton *Button6 = nullptr;       // 查看指标 (hidden)
    QPushButton *Button7 = nullptr;       // 查看视图 (hidden)

protected:
    void showEvent(QShowEvent *event) override;

private:
    TComparisonChoice choice() const;
    void showGrid();
    void periodBoxClicked(QCheckBox *Box);
    QStringList tickedCaptions() const;
    void addSourceNode(const QString &Caption, const QString &Code, const QString &Kind, bool CheckDuplicate);
    QTreeWidget *activeTree() const;
    void formulaNodePressed(QTreeWidget *Tree, QTreeWidgetItem *Node);
    // The ticks as the list shows them, read again after they changed without a signal.
    void syncTickedCompanies();
    QList<TComparisonScheme> m_schemes;

    QStringList CompanyCodes;
    TCommonYears m_commonYears; // of the ticked companies
    QSet<const QListWidgetItem *> m_tickedItems;
    bool m_yearsReadAhead = false;
    TComparisonGrid m_grid;
    std::shared_ptr<TComparisonCells> m_cells; // of the last grid, shared with its chart
    QStringList m_snapshotCompanies;           // the companies of the snapshot written here, sorted
    std::shared_ptr<statements::TPeriodGaps> m_gaps; // what the snapshot's periods lack, learnt by its grids
    std::shared_ptr<TFormulaItemsRead> m_items;      // the formulas' items its grids have read
    WorkProgress *m_progress = nullptr;        // of the refresh under way
    bool ComparisonViewed = false;
    QPointer<ComparisonChartWindow> m_chart;
};
