#pragma once

#include "indicators/indicator_values.h"

#include <QDialog>

class PeriodPanel;
class QCheckBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// 输出指标 / 常用指标: common and user-defined indicators and statement items chosen for a list of
// periods and written into a Word document as one table (导出指标) or as one chart per indicator
// (导出图表); user-defined indicators of one's own can be deleted.
class IndicatorOutputDialog : public QDialog {
    Q_OBJECT
public:
    // Caption: "输出指标" or "常用指标"; Page: the object name of the page shown first
    // (Tbst_zidy, Tbst_lir, Tbst_YunSuan); Years: the main window's year entries.
    IndicatorOutputDialog(const QString &Caption, const QString &Page, const QStringList &Years, QWidget *parent = nullptr);

    // Appends a source node (double-click) or every node of the active page (全选, 增加全部).
    void sourceDoubleClicked(QTreeWidgetItem *Node);
    void addAllClicked();
    void chosenDoubleClicked(QTreeWidgetItem *Node);
    void clearClicked();
    void returnClicked();
    void deleteIndicatorClicked();   // 删除当前指标
    void exportTableClicked();       // 导出指标
    void exportChartsClicked();      // 导出图表
    void hintsToggled();             // 显示公式提示

    QList<TIndicatorRow> chosen() const;

    QTabWidget *PageControl1 = nullptr;
    QTreeWidget *tw_yunsuan = nullptr;
    QTreeWidget *tw_zidingy = nullptr;
    QTreeWidget *Tw_lir = nullptr;
    QTreeWidget *tw_zich = nullptr;
    QTreeWidget *tw_xianj = nullptr;
    QTreeWidget *Tw_source = nullptr;
    QCheckBox *cbb_flag = nullptr;
    PeriodPanel *panel = nullptr;

private:
    QTreeWidget *addPage(const char *PageName, const QString &Caption, const char *TreeName, const QString &Tag,
                         const QList<TIndicatorRow> &Rows);
    void appendChosen(const QTreeWidgetItem *Node);
    // The refusals before an export; true when it may go on (the context is then filled).
    bool readyToExport();
};
