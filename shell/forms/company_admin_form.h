#pragma once

// The company commands of the tree: 删除公司, the search form 查询 behind 高级查询, the
// navigator's pinyin search and 导出公司列表. The rules live in shell/company_admin.h.

#include "shell/company_admin.h"

#include "dataset/dataset.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
struct THandOverCall;

// 查询: the cached companies, narrowed by the beginning of a name (高级查询) and found by pinyin
// initials; 确认 chooses the company of the current row.
class CompanySearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompanySearchDialog(QWidget *parent = nullptr);

    // The rows of Corps.cds the opener hands in.
    void SetCorpData(const dataset::DataSet &packet);
    // The id of the company chosen with 确认; 0 when none was.
    int selectedCorpId() const { return SelectedCorpId; }

    void FormShow();
    void searchClicked();
    void EditCorpChange();
    void confirmClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Fills the grid from the rows the filter lets through; the first row becomes current.
    void showRows();

    dataset::DataSet m_packet;      // every row handed in
    dataset::DataSet cdsSerData;    // the rows the filter lets through
    int SelectedCorpId = 0;

    QLineEdit *Edit1 = nullptr;
    QPushButton *FlatButton1 = nullptr;
    QLineEdit *EditCorp = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
};

// The hand-overs, each with the main window as the call's Owner.

// 删除公司 (N21, N99) on the selected company node: the rule of rights, the question, then the
// deletion of the company with its rows; Changed tells the main window to rebuild the tree.
void DeleteCompanyClick(THandOverCall &call);
// 高级查询: the search form over Corps.cds; SelectedCorpId reports the company chosen.
void SearchCompanyClick(THandOverCall &call);
// The navigator's 拼音检索 field changed: selects the company its text leads to.
void NavigatorPinyinChange(THandOverCall &call);

// How the company list reaches the spreadsheet program; the program supplies it (it writes the
// workbook and shows it).
using TCompanyListOutput = std::function<void(const TCompanyList &list, QWidget *parent)>;
// 导出公司列表: the list of Corps.cds with organisation and creator names, handed to output.
void ExportCompanyList(QWidget *owner, const TCompanyListOutput &output);

// Registers "DeleteCompany", "SearchCompany" and "TForm1.EditCorpChange"; "ExportCompanyList"
// only when a list output is given (the menu entry stays disabled otherwise).
void RegisterCompanyAdminForms(TCompanyListOutput listOutput = {});
