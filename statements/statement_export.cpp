/*
 * Turns one company's year of a main statement, or the failed checks of a validation run, into an
 * in-memory workbook. The statement path has two stages: a grid of ready-formatted strings is
 * built from the query, then copied cell by cell onto the sheet. Choosing the unit and number
 * format therefore happens entirely in the grid stage, which reads them from the analysis context
 * and also changes that context. Both workbooks start from the same one-sheet helper, and both
 * builders return null when there is nothing to export.
 */
#include "statement_export.h"

#include "amount.h"
#include "periods.h"
#include "statement_rows.h"
#include "statement_tables.h"
#include "validation_run.h"

#include "shell/data_module.h"
#include "analysis/delphi_format.h"

namespace statements {

namespace {

// A stored amount in the context's money unit as a long double: exact to the fen for the four
// units, which are powers of ten.
long double inMoneyUnit(Amount value, const TAnalysisContext &context)
{
    if (const std::optional<MoneyUnit> unit = moneyUnitFromLabel(context.MoneyUnitLabel())) {
        long double divisor = 1;
        // One 万元 is 10^6 fen, and the exponent shifts that: -4 leaves two rounds and a divisor of
        // 100, which is fen to 元. The power is built first so that the value is divided, and
        // rounded, only once.
        for (int i = 0; i < 6 + unitExponent(*unit); ++i)
            divisor *= 10;
        return static_cast<long double>(value.fen()) / divisor;
    }
    // A label that names no known unit falls back to the context's factor, applied to the figure
    // in 万元.
    return static_cast<long double>(value.fen()) / Amount::FenPerWanYuan * context.MoneyUnitFactor();
}

// The callers take sheet(0) straight away, so the sheet has to be added here.
std::unique_ptr<office::XlsxWorkbook> newWorkbook(const QString &title)
{
    auto book = std::make_unique<office::XlsxWorkbook>();
    book->setTitle(title);
    book->addSheet(QStringLiteral("Sheet1"));
    return book;
}

} // namespace

ExportGrid BuildStatementExportGrid(const StatementExportRequest &request, TAnalysisContext &context)
{
    if (request.statement < 0 || request.statement >= mainStatementTables().size())
        throw StatementError(QStringLiteral("请选择表类型"));
    if (request.companyCode.trimmed().isEmpty())
        throw StatementError(QStringLiteral("请选择公司名"));
    const NamedTable &statement = mainStatementTables().at(request.statement);
    // The table name is joined into the SQL text, where no parameter can stand, so it goes through
    // the check first.
    const QString table = checkedStatementTable(statement.table);

    QList<int> boxes;
    // Walking the box numbers instead of the request's list gives box order and drops duplicates
    // and numbers out of range: 5, 2, 5, 40 becomes 2, 5.
    for (int box = 1; box <= 19; ++box)
        if (request.periodBoxes.contains(box))
            boxes << box;
    // Returning here leaves the context as it was and runs no query.
    if (boxes.isEmpty())
        return {};
    QStringList columns{QStringLiteral("fd_name")};
    QStringList captions{QString()};
    for (int box : std::as_const(boxes)) {
        columns << periodColumnOfBox(box);
        captions << periodBoxCaption(box);
    }

    context.CompareCorpCode = context.CurCorpCode;
    context.CompareCorpName = context.CurCorpName;
    context.CompareCorpCode = request.companyCode;
    context.CurTableName = statement.table;

    // fd_code comes last, at index columns.size(), so field c still matches caption c. The
    // coalesce keeps rows whose flag is NULL, which a bare <>'A' would drop.
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select ") + columns.join(u',') + QStringLiteral(",fd_code from ") + table
            + QStringLiteral(" where fd_comcode=? and fd_date=? and coalesce(fd_flag,'')<>'A'")
            + (request.matchedMode ? QStringLiteral(" and fd_code<>''") : QString()) + QStringLiteral(" order by id"),
        {request.companyCode, boundText(request.year.trimmed())});

    ExportGrid grid{captions};
    const UnscaledRows unscaledRows(statement.table);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList line{rows.asString(r, 0)};
        // Per-share figures and ratios are no amounts: written as stored in every unit.
        const bool unscaled = unscaledRows.contains(rows.asString(r, 0), rows.asString(r, columns.size()));
        for (int c = 1; c < columns.size(); ++c) {
            // A line without a number stays an empty cell, as the statement grid shows it: a 0.00
            // would be read and summed in the workbook as a figure.
            const std::optional<Amount> held = amountOf(rows, r, c);
            if (!held) {
                line << QString();
                continue;
            }
            const Amount stored = *held;
            // Dividing by the fen of one 万元 undoes the storage scale, so a stored 0.35 comes out
            // as 0.35 whatever unit is chosen.
            const long double v = unscaled ? static_cast<long double>(stored.fen()) / Amount::FenPerWanYuan
                                           : inMoneyUnit(stored, context);
            line << (context.NumberFormat.isEmpty() ? FloatToStrGeneral(v) : FormatDelphi(context.NumberFormat, v))
                        .trimmed();
        }
        grid << line;
    }
    return grid;
}

std::unique_ptr<office::XlsxWorkbook> BuildStatementExport(const StatementExportRequest &request,
                                                           TAnalysisContext &context, const QDate &today)
{
    const ExportGrid grid = BuildStatementExportGrid(request, context);
    // Covers both the empty grid of no checked box and a grid holding only its caption row.
    if (grid.size() < 2)
        return nullptr;
    // The index was range-checked while the grid was built, which throws otherwise.
    const NamedTable &statement = mainStatementTables().at(request.statement);
    auto book = newWorkbook(QStringLiteral("Zelmont－Ardentis－数据输出"));
    office::XlsxSheet &sheet = book->sheet(0);
    sheet.setText(2, 2, request.companyName + request.year.trimmed() + statement.caption);
    sheet.setDate(3, 4, today);
    // Grid indexes count from 0 and sheet cells from 1, with the captions in row 4: grid[1][2]
    // lands in C5. Empty strings are skipped, so those cells are never written.
    for (int r = 0; r < grid.size(); ++r)
        for (int c = 0; c < grid[r].size(); ++c)
            if (!grid[r][c].isEmpty())
                sheet.setEnteredText(r + 4, c + 1, grid[r][c]);
    sheet.setColumnWidth(1, 30);
    const int columnCount = int(grid.first().size());
    if (columnCount >= 2)
        sheet.setColumnWidth(2, columnCount, 12);
    return book;
}

std::unique_ptr<office::XlsxWorkbook> BuildValidationExport(const QList<ValidationLine> &lines, const QDate &today)
{
    if (lines.isEmpty())
        return nullptr;
    const QString title = QStringLiteral("Zelmont－Ardentis－数据验证信息");
    auto book = newWorkbook(title);
    office::XlsxSheet &sheet = book->sheet(0);
    sheet.setText(2, 2, title);
    sheet.setRowTexts(4, 1, validationResultHeaders());
    // The three texts must keep the order of the headers in row 4; the first check goes in row 5.
    for (int i = 0; i < lines.size(); ++i)
        sheet.setRowTexts(5 + i, 1, {lines[i].actual, lines[i].computed, lines[i].message});
    sheet.setDate(3, 4, today);
    sheet.setColumnWidth(1, 30);
    sheet.setColumnWidth(2, 30);
    sheet.setColumnWidth(3, 40);
    return book;
}

} // namespace statements
