#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// 分析项目优选: the rules that pick the detail items a report writes about, and the analysis
// level, of one company.
class AnalysisItemsDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the company's rules (copying the defaults to a company without any) and its analysis
    // level; nothing without a company. EConvertError when the stored level is missing or no integer.
    explicit AnalysisItemsDialog(const QString &CorpCode, QWidget *parent = nullptr);

    // The menu's preparation: ticks the named box ("CheckBox7", "CheckBox3", "CheckBox1") and
    // enables its edit.
    void Preset(const QString &BoxName);

    void FormShow();
    // The handler of box k (1..8), run by every change of its tick.
    void CheckBoxClick(int k);
    void restoreDefaultsClicked(); // 恢复默认
    void okClicked(); // 确定
    void closeClicked() { close(); }
    void wholeReportClicked(); // 完整报告

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    void loadAnalysisLevel();
    // Edit k := value, disabled; a value other than "0" ticks box k and enables the edit again.
    void loadRule(int k, const QString &value);

    QString m_code;
    std::array<QCheckBox *, 9> m_boxes{}; // 1..8
    std::array<QLineEdit *, 9> m_edits{}; // 1..8
    QSpinBox *SpinEdit2 = nullptr;
};

// 明细预算内容优选: which comparisons the detail budget report shows, per company.
class BudgetDetailContentDialog : public QDialog {
    Q_OBJECT
public:
    // Gives the company its budget rows when it has none and ticks the stored options; nothing
    // without a company.
    explicit BudgetDetailContentDialog(const QString &CorpCode, QWidget *parent = nullptr);

    void okClicked(); // 确定
    void closeClicked() { close(); }

private:
    QString m_code;
    std::array<QCheckBox *, 6> m_boxes{};
};
