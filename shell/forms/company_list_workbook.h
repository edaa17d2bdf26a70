#pragma once

// The company list as a spreadsheet: header, column widths and one row per company on the first
// sheet, the caption as the workbook's title. Header-only, for the program, which links the
// office library; the shell's forms library does not.

#include "shell/company_admin.h"

#include "office/xlsx_workbook.h"

inline void FillCompanyListWorkbook(const TCompanyList &list, office::XlsxWorkbook &book)
{
    book.setTitle(list.Caption);
    office::XlsxSheet &sheet = book.sheetCount() > 0 ? book.sheet(0) : book.addSheet(QStringLiteral("Sheet1"));
    sheet.setRowTexts(1, 1, list.Header);
    for (int column = 0; column < list.Widths.size(); ++column)
        sheet.setColumnWidth(column + 1, list.Widths[column]);
    int r = 2;
    for (const TCompanyListRow &row : list.Rows) {
        if (row.OrgID.isValid())
            sheet.setNumber(r, 1, row.OrgID.toDouble());
        sheet.setText(r, 2, row.OrgName);
        sheet.setText(r, 3, row.UserName);
        sheet.setText(r, 4, row.CorpName);
        ++r;
    }
}
