/*
 * Fills a workbook supplied by the caller with two fixed sheets, addressing cells by row and
 * column from 1, with Style building most of the formats passed along. Nothing is saved here. The
 * tests share this content, so a changed text or position can affect several of them.
 */
#include "statement_workbook.h"

using office::CellStyle;
using office::HAlign;
using office::XlsxSheet;

office::CellStyle Style(bool Bold, const QString &Format, office::HAlign Align)
{
    // Fields not set here, such as the border, keep their defaults.
    CellStyle s;
    s.bold = Bold;
    s.numberFormat = Format;
    s.align = Align;
    return s;
}

void FillStatementExport(office::XlsxWorkbook &Book)
{
    Book.setTitle(QStringLiteral("Zelmont－Ardentis－数据输出"));
    XlsxSheet &sheet = Book.addSheet(QStringLiteral("资产负债表"));
    sheet.setTitleRow(1, 1, 4, QStringLiteral("华兴公司2024年资产负债表"));
    sheet.setText(2, 2, QStringLiteral("华兴公司 2024 资产负债表"));
    sheet.setDate(3, 4, QDate(2024, 1, 5));
    sheet.setRowTexts(4, 1, {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年"), QStringLiteral("万元")},
                      Style(true, {}, HAlign::Center));
    sheet.setText(5, 1, QStringLiteral("货币资金"));
    sheet.setNumber(5, 2, 1234.5, Style(false, QStringLiteral("#,##0.00")));
    sheet.setNumber(5, 3, -0.25);
    // The ampersand and angle brackets are markup characters in XML, so they have to be escaped
    // there to survive.
    sheet.setText(6, 1, QStringLiteral("应收票据 & <其他>"));
    sheet.setEnteredText(6, 2, QStringLiteral("2,000.10"));
    sheet.setEnteredText(6, 3, QStringLiteral("12.50%"));
    // Read as a number this would become 1002 and lose its leading zeros.
    sheet.setEnteredText(6, 4, QStringLiteral("001002"));
    CellStyle boxed;
    boxed.border = true;
    // A cell with a border but no value.
    sheet.setEmpty(7, 2, boxed);
    sheet.setColumnWidth(1, 30);
    sheet.setColumnWidth(2, 3, 12);

    XlsxSheet &log = Book.addSheet(QStringLiteral("日志"));
    log.setRowTexts(1, 1, {QStringLiteral("用户"), QStringLiteral("时间"), QStringLiteral("内容")}, Style(true));
    log.setRowTexts(2, 1, {QStringLiteral("总掌柜"), QStringLiteral("2024-05-01 09:30"), QStringLiteral("登录系统")});
    // Covers rows 4 and 5 across columns 1 to 3, leaving row 3 empty.
    log.mergeCells(4, 1, 5, 3, QStringLiteral("合并的两行"), Style(false, {}, HAlign::Center));
    log.setColumnWidth(1, 3, 15);
}
