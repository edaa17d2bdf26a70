#pragma once

// 上市企业比较: own companies over chosen periods against listed companies of the industry
// database, indicator by indicator, with the industry picker (行业) and the search results.

#include "comparison/listed_comparison.h"
#include "statements/forms/form_support.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// TVocationForm: the industries of the industry database as a tree.
class IndustryPickerDialog : public QDialog {
    Q_OBJECT
public:
    IndustryPickerDialog(const TListedStore *Store, QWidget *Parent = nullptr);
    QString SelectedId;
    QString SelectedName;
    QTreeWidget *TreeView1 = nullptr;

    void okClicked();
};

// TFrame4: the search results over the listed companies.
class ListedSearchFrame : public QWidget {
    Q_OBJECT
public:
    explicit ListedSearchFrame(QWidget *Parent = nullptr);
    QTableWidget *DBGrid1 = nullptr;
};

class ListedComparisonDialog : public QDialog {
    Q_OBJECT
public:
    explicit ListedComparisonDialog(QWidget *Parent = nullptr);
    ~ListedComparisonDialog() override;

    QComboBox *cbTableR = nullptr;
    QTreeWidget *TreeView3 = nullptr; // indicators
    QTreeWidget *TreeView2 = nullptr; // chosen indicators
    QComboBox *cbDate = nullptr;      // 选择报表时间
    QListWidget *lbCorp = nullptr;    // 系统企业
    QListWidget *CheckListYear = nullptr;
    QComboBox *CombType = nullptr;
    QListWidget *CheckListTime = nullptr;
    QListWidget *lbVocationCorp = nullptr; // 上市企业
    QLineEdit *edtVocationCode = nullptr;
    QLineEdit *edtVocationName = nullptr;
    QLineEdit *edtVocation = nullptr;
    ListedSearchFrame *vocationList = nullptr;
    QTableWidget *StringGrid1 = nullptr;

    void setWorkbookOutput(const stmtforms::WorkbookOutput &Output) { m_workbookOutput = Output; }
    // For the picker button: opens the picker and takes its choice.
    void pickIndustry();
    void searchClicked();
    void clearSearchClicked();
    void searchResultChosen(int Row);
    void viewClicked();
    QString vocationFilterId() const { return m_vocationFilterId; }

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void loadIndicatorTree();
    void ownCompanyClicked();
    void periodTypeChanged();
    void listedCompanyChecked(QListWidgetItem *Item);
    QList<TPeriodEntry> periodList() const;

    std::unique_ptr<TListedStore> m_store;
    dataset::DataSet m_search;
    QString m_vocationFilterId;
    TListedComparisonRequest m_compared; // what the grid shows, which its export is named after
    bool m_shown = false;
    stmtforms::WorkbookOutput m_workbookOutput = stmtforms::defaultWorkbookOutput();
};
