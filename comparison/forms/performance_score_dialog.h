#pragma once

// 企业效绩基本评价计分表: the current company's performance-evaluation score table, in a simple
// and a detailed view, with its workbook export.

#include "statements/forms/form_support.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QGroupBox;
class QPushButton;
class QTableWidget;

class PerformanceScoreDialog : public QDialog {
    Q_OBJECT
public:
    PerformanceScoreDialog(const QString &CompanyCode, QWidget *Parent = nullptr);

    QComboBox *cj_cbbox = nullptr;     // 时间区间
    QListWidget *CheckListYear = nullptr;
    QGroupBox *MonthBox = nullptr;
    QListWidget *CheckListMonth = nullptr;
    QListWidget *ListChosen = nullptr; // 比较时间
    QLineEdit *edtDecimals = nullptr;  // 保留位数
    QPushButton *BitBtn1 = nullptr;    // 简易 / 明细
    QTableWidget *StringGrid1 = nullptr;
    QLabel *lblNotes = nullptr;        // the indicators that could not be evaluated, and why

    void setWorkbookOutput(const stmtforms::WorkbookOutput &Output) { m_workbookOutput = Output; }
    void addTimesClicked();
    void removeTimesClicked();
    void analyseClicked();
    void simpleViewClicked();
    void exportClicked();

private:
    void timeTypeChanged();
    void showGrid(bool Detailed, bool WithResults);
    bool evaluate();

    QString m_company;
    bool m_detailedShowing = false;
    stmtforms::WorkbookOutput m_workbookOutput = stmtforms::defaultWorkbookOutput();
};
