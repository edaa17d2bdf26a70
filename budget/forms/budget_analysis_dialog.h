#pragma once

// 自定义预算 (预算文字): the budget execution of one subject of the user's choice for the company
// selected in the main window: an item of a data table, a common or user-defined indicator, or an
// analysis object, over chosen periods; its text, three charts and four tables on three tabs, the
// choice saved for the user-defined reports, and the Word report "预算分析报告".

#include "budget/budget_object_exhibits.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class BudgetAnalysisDialog : public QDialog {
    Q_OBJECT
public:
    // Years: the year list of the main window ("2012年" ...).
    explicit BudgetAnalysisDialog(const QStringList &Years, QWidget *parent = nullptr);

    // How a preview was asked for: 预览, 上一个, 下一个.
    enum class PreviewStep { First, Previous, Next };

    void tableChosen(QTreeWidgetItem *Node);
    void clearPreviews();
    void subjectClicked();
    void periodKindChanged();
    void addPeriods();
    void removePeriods();
    void preview(PreviewStep Step);
    void save();
    void writeWordReport();
    void tabChanged();

    // The chart and the table the tabs show (0-based).
    int chartPage() const { return m_chartPage; }
    int tablePage() const { return m_tablePage; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate(const QStringList &Years);
    void AddTableNodes(QTreeWidgetItem *ParentNode, const QString &Type);
    std::optional<TBudgetSubject> chosenSubject() const;
    // The preview's checks, periods and figures; false (after a message, or silently when the
    // evaluation failed) when there is nothing to show.
    bool analyse();
    void updatePaging();
    void fitChart();
    int unitIndex() const;

    TBudgetObjectAnalysis m_analysis;
    QImage m_chart;
    int m_chartPage = 0;
    int m_tablePage = 0;
    QTreeWidgetItem *SelectedGroupNode = nullptr;

    QTreeWidget *tablelist = nullptr;
    QTreeWidget *tw_Source = nullptr;
    QLineEdit *Edit2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QListWidget *clbox = nullptr;
    QListWidget *lsbox = nullptr;
    QButtonGroup *m_units = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Panel1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn6 = nullptr;
};
