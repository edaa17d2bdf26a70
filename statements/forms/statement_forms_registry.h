#pragma once

// The main window's road to the statement dialogs and to its statement grid: every hand-over name
// of the statement data management, registered before the main window is created.

#include "form_support.h"

struct TStatementFormServices {
    // Where the exports (数据输出, the grid's 报表输出, the validation result) save their workbooks.
    stmtforms::WorkbookOutput output = stmtforms::defaultWorkbookOutput();
};

// Registers "TForm_wirteto" (数据写入), "TForm23" (数据验证), "TForm3" (数据修改 on the grid's cell),
// "TForm15" (数据删除), "TForm18" (数据输出), "TCalculateFrm" (数据计算), "TFrm_sum_data" (数据合并),
// the batch importers "TBatImportFrm" and "TTarvelBatForm" (写入数据 in their editions) and the grid's "TForm1.data", "TForm1.LoadGridYears", "TForm1.ComboBox1Change" and
// "TForm1.mmclick".
void RegisterStatementForms(const TStatementFormServices &services = {});
