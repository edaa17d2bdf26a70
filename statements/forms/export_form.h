#pragma once

#include "form_support.h"

#include "analysis/analysis_context.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

// 数据导出: one year of a main statement of a company, with the chosen period columns, into a new
// workbook that is saved and opened.
class StatementExportDialog : public QDialog {
    Q_OBJECT
public:
    // company: the current company, chosen in the company list when the list holds it.
    // matchedMode: the main window shows the matched table (rows without item code left out).
    explicit StatementExportDialog(const TStatementCompany &company, bool matchedMode = false,
                     TAnalysisContext &context = analysisContext(),
                     stmtforms::WorkbookOutput output = stmtforms::defaultWorkbookOutput(), QWidget *parent = nullptr);

    void FormCreate();
    void statementChanged();
    void selectAllClicked();
    void clearAllClicked();
    void exportClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    TStatementCompany m_company;
    bool m_matchedMode;
    TAnalysisContext &m_context;
    stmtforms::WorkbookOutput m_output;

    QSpinBox *SpinEdit1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QGroupBox *JD_gpbox = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};
