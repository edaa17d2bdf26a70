#pragma once

#include "dataset/dataset.h"
#include "shell/log_viewer.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Hands the exported log to the spreadsheet (writes and opens the workbook); errors are thrown.
using TLogExport = std::function<void(const TLogSheet &sheet, QWidget *parent)>;

// 日志查看: the operation log filtered by kind, user, organisation and date, newest first.
// Without an export function 导出 is disabled.
class LogViewerDialog : public QDialog {
    Q_OBJECT
public:
    explicit LogViewerDialog(TLogExport exportLog = {}, QWidget *parent = nullptr);

    // The conditions the group 查询条件 holds.
    TLogFilter BuildFilter() const;
    // The result of the last query (cdsLog); its cursor follows the grid's current row.
    const dataset::DataSet &cdsLog() const { return m_log; }

public Q_SLOTS:
    void btnQueryClick();      // 查询
    void exportClicked();  // 导出
    void closeClicked();  // 退出

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void FormShow();
    void fillGrid();
    void edtUserIDChange(const QString &text);
    void edtUserNameChange(const QString &text);
    void edtOrgIDChange(const QString &text);
    void edtOrgNameChange(const QString &text);

    TLogExport m_export;
    dataset::DataSet m_log;

    QComboBox *cbLogType = nullptr;
    QLineEdit *edtUserID = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLineEdit *edtOrgID = nullptr;
    QLineEdit *edtOrgName = nullptr;
    QCheckBox *cbStart = nullptr;
    QDateEdit *dtpStart = nullptr;
    QCheckBox *cbEnd = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QTableWidget *DBGridLog = nullptr;
};
