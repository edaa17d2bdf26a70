#pragma once

// 因素分析 (加减分析, 相乘分析, 相除分析): one analysis object over chosen periods of the current
// company, its text, chart and table on three tabs, a Word report of the ticked parts, and the
// choice of parts saved for the user-defined reports.

#include "factor/factor_analysis.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class WorkProgress;

class FactorAnalysisDialog : public QDialog {
    Q_OBJECT
public:
    // Mode: 1 additive, 2 multiplicative, 3 ratio. Years: the year list of the main window
    // ("2012年" ...).
    FactorAnalysisDialog(int Mode, const QStringList &Years, QWidget *parent = nullptr);

    // How a preview was asked for: 预览, 上一个, 下一个, or again for another tab.
    enum class PreviewStep { First, Previous, Next, Again };

    void periodKindChanged();
    void addPeriods();
    void removePeriods();
    void preview(PreviewStep Step);
    void writeWordReport();
    void saveOutputChoice();
    void objectClicked();
    void tabChanged();

    bool previewed() const { return m_previewed; }
    // The factor shown by the multiplicative chart; it lasts for the program run.
    static int chartPageIndex();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const QStringList &Years);
    // The preview's checks, periods and evaluation; false (after a message, or silently when the
    // evaluation failed) when there is nothing to show. Unless Fresh, an analysis of the same
    // object, periods and unit already made is kept: the tabs and pages share one table.
    bool analyse(bool Fresh, WorkProgress &Progress);
    QString analysisKey() const;
    TFactorPart currentPart() const;
    void showView(const TFactorView &View, TFactorPart Part);
    void clearViews();
    int unitIndex() const;

    int m_mode;
    bool m_previewed = false;
    TFactorAnalysis m_analysis;
    QString m_analysisKey; // what m_analysis was made of; empty when there is none

    QTreeWidget *tw_Source = nullptr;
    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QGroupBox *GroupBox3 = nullptr;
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
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};
