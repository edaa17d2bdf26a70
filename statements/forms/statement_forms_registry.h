#pragma once

// The main window's road to the statement dialogs and to its statement grid: every hand-over name
// of the statement data management, registered before the main window is created.

#include "form_support.h"

struct TStatementFormServices {
    // Where the exports (数据输出, the grid's 报表输出, the validation result) save their workbooks.
    stmtforms::WorkbookOutput output = stmtforms::defaultWorkbookOutput();
};

// Registers "StatementEntryDialog" (数据写入), "ValidationDialog" (数据验证), "DataModificationDialog" (数据修改 on the grid's cell),
// "DataDeletionDialog" (数据删除), "StatementExportDialog" (数据输出), "DerivationDialog" (数据计算), "DataMergeDialog" (数据合并)
// and the grid's "MainWindow.data", "MainWindow.LoadGridYears", "MainWindow.ComboBox1Change" and
// "MainWindow.mmclick".
void RegisterStatementForms(const TStatementFormServices &services = {});
