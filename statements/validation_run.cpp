/*
 * Carries out one validation request: it checks the choices, reads the statement's rows for the
 * company and year, and runs the matching checks for the chosen periods. A missing choice or
 * missing data comes back as a status with its message text, and the first obstacle found ends the
 * run. Failures from the periods are gathered into one list, and whether that list is empty
 * decides between Correct and Failed.
 */
#include "validation_run.h"

#include "periods.h"
#include "statement_rows.h"

namespace statements {

const QList<ValidationStatement> &validationStatements()
{
    static const QList<ValidationStatement> list{
        {QStringLiteral("资产负债表"), QStringLiteral("db_zich"), StatementKind::BalanceSheet, false},
        {QStringLiteral("利润表"), QStringLiteral("db_lir"), StatementKind::IncomeStatement, false},
        {QStringLiteral("现金流量表"), QStringLiteral("db_xianj"), StatementKind::CashFlow, false},
        {QStringLiteral("利润表(累计)"), QStringLiteral("db_lirc"), StatementKind::IncomeStatement, true},
        {QStringLiteral("现金流量表(累计)"), QStringLiteral("db_xianjc"), StatementKind::CashFlow, true},
    };
    return list;
}

const QList<int> &validationPeriodOrder()
{
    // Boxes 3月, 2月, 1月, 5月, 6月, 9月, 10月, 11月, 7月, 8月, 4月, 12月 as laid out, then 13 … 19.
    static const QList<int> order{2, 1, 0, 4, 5, 8, 9, 10, 6, 7, 3, 11, 12, 13, 14, 15, 16, 17, 18};
    return order;
}

QStringList validationResultHeaders()
{
    return {QStringLiteral("实际数表"), QStringLiteral("运算数"), QStringLiteral("错误信息描述")};
}

ValidationOutcome ValidateStatementData(const ValidationRequest &request)
{
    ValidationOutcome out;
    if (!request.format) {
        out.status = ValidationOutcome::Status::NoFormat;
        out.text = QStringLiteral("请选择表格式");
        out.caption = QStringLiteral("提示窗");
        return out;
    }
    // A QSet has no order of its own, so the ticked periods are collected by walking the layout
    // order. Ticks {0, 2} become 2, 0, so March is checked before January, and an index outside 0
    // … 18 drops out.
    QList<int> periods;
    for (int p : validationPeriodOrder())
        if (request.periods.contains(p))
            periods << p;
    if (periods.isEmpty()) {
        out.status = ValidationOutcome::Status::NoPeriod;
        out.text = QStringLiteral("请选择验证时期");
        out.caption = QStringLiteral("消息窗");
        return out;
    }
    // Unlike the refusals above, a bad index is thrown as an error; it has to be caught before
    // at() below, which requires a valid index.
    if (request.statement < 0 || request.statement >= validationStatements().size())
        throw StatementError(QStringLiteral("请选择表类型"));
    const ValidationStatement &statement = validationStatements().at(request.statement);

    // The rows are read once and serve all chosen periods; a period merely selects another column
    // of them.
    const StatementRows rows = StatementRows::read(statement.table, request.companyCode, request.year);
    if (rows.isEmpty()) {
        out.status = ValidationOutcome::Status::NoData;
        out.text = request.year.trimmed() + QStringLiteral("年没有") + statement.caption
                   + QStringLiteral("的数据，无法验证！");
        out.caption = QStringLiteral("提示窗");
        return out;
    }

    const QList<ValidationCheck> &checks = validationChecks(*request.format, statement.kind);
    for (int p : std::as_const(periods)) {
        const QString column = PeriodColumnByIndex(p);
        out.lines += RunChecks(
            checks, p, [&](const QString &code) { return rows.value(code, column); }, request.tolerance);
    }
    if (out.lines.isEmpty()) {
        out.status = ValidationOutcome::Status::Correct;
        out.text = QStringLiteral("数据验证完成，数据完全正确");
        out.caption = QStringLiteral("提示窗");
    } else {
        out.status = ValidationOutcome::Status::Failed;
        out.caption = QStringLiteral("数据验证");
    }
    return out;
}

} // namespace statements
