#pragma once

// 国资委行业标准值比较: own companies' SASAC indicators beside the standard values of one industry,
// enterprise size and data year.

#include "comparison/sasac_comparison.h"
#include "statements/forms/form_support.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class SasacComparisonDialog : public QDialog {
    Q_OBJECT
public:
    explicit SasacComparisonDialog(QWidget *Parent = nullptr);

    QTreeWidget *Fhangyelist = nullptr; // 行业
    QTreeWidget *Fcorplist = nullptr;   // 公司列表
    QListWidget *CheckListYear = nullptr;
    QComboBox *CombType = nullptr;
    QListWidget *CheckListTime = nullptr;
    QComboBox *cbDate = nullptr; // 选择行业数据时间
    QRadioButton *rbAll = nullptr, *rbLarge = nullptr, *rbMedium = nullptr, *rbSmall = nullptr;
    QTableWidget *StringGrid1 = nullptr;

    QString sasacIndustryId() const { return m_industryId; }
    void setWorkbookOutput(const stmtforms::WorkbookOutput &Output) { m_workbookOutput = Output; }
    void viewClicked();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void companyToggled(QTreeWidgetItem *Node);
    void industryToggled(QTreeWidgetItem *Node);

    QList<TListedCompany> m_companies;
    QString m_industryId;
    QTreeWidgetItem *m_checkedIndustry = nullptr;
    std::optional<dataset::DataSet> m_standards;
    TSasacRequest m_compared; // what the grid shows, which its export is named after
    bool m_shown = false;
    stmtforms::WorkbookOutput m_workbookOutput = stmtforms::defaultWorkbookOutput();
};
