#pragma once

#include "form_support.h"

#include "statements/validation_rules.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// 数据验证 (result): the failed checks of a validation run in a three-column grid, which 导 出
// copies into a workbook.
class ValidationResultDialog : public QDialog {
    Q_OBJECT
public:
    explicit ValidationResultDialog(const QList<statements::ValidationLine> &lines,
                            stmtforms::WorkbookOutput output = stmtforms::defaultWorkbookOutput(),
                            QWidget *parent = nullptr);

    void FormActivate();
    void FormResize();
    void exportClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    stmtforms::WorkbookOutput m_output;
    std::array<double, 3> m_shares{};
    bool m_sharesKept = false;

    QLabel *PnlLabel = nullptr;
    QTableWidget *GrdMessage = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
};

// 数据验证: the year, statement, format, periods and tolerance of a validation of the company's
// stored statement; 验证 runs it and shows the outcome.
class ValidationDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the result dialog; the default runs it modally.
    using ResultPresenter = std::function<void(ValidationResultDialog &)>;

    explicit ValidationDialog(const TStatementCompany &company,
                     stmtforms::WorkbookOutput output = stmtforms::defaultWorkbookOutput(),
                     QWidget *parent = nullptr);

    void setResultPresenter(ResultPresenter presenter) { m_presenter = std::move(presenter); }

    void statementChanged();
    void selectAllClicked();
    void clearAllClicked();
    void validateClicked();
    void closeClicked();

private:
    void buildControls();
    // The format the chosen statement of the chosen year is written in.
    void chooseWrittenFormat();

    TStatementCompany m_company;
    stmtforms::WorkbookOutput m_output;
    ResultPresenter m_presenter;

    QSpinBox *SpinEdit1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QGroupBox *JD_gpbox = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};
