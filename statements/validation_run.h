#pragma once

// The validation run of the "数据验证" dialog: one statement of one company and year, checked in
// every ticked period against the figures the database holds at the moment of the run.

#include "amount.h"
#include "statement_tables.h"
#include "validation_rules.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace statements {

// The dialog's statement list, by index.
struct ValidationStatement {
    QString caption;   // "资产负债表", "利润表", "现金流量表", "利润表(累计)", "现金流量表(累计)"
    QString table;     // db_zich, db_lir, db_xianj, db_lirc, db_xianjc
    StatementKind kind;
    bool cumulative;   // the cumulative statements offer the months only
};
const QList<ValidationStatement> &validationStatements();

// The period indexes (0 … 18) in the order the dialog's boxes are laid out, which is the order the
// failures are listed in: 3月, 2月, 1月, 5月, 6月, 9月, 10月, 11月, 7月, 8月, 4月, 12月, then the
// quarters, the halves and the year.
const QList<int> &validationPeriodOrder();

// "实际数表", "运算数", "错误信息描述".
QStringList validationResultHeaders();

struct ValidationRequest {
    QString companyCode;
    QString year;
    int statement = 0;                      // index into validationStatements()
    std::optional<StatementFormat> format;  // nullopt: none chosen
    QSet<int> periods;                      // ticked period indexes 0 … 18, greyed boxes included
    Amount tolerance;                       // 万元
};

struct ValidationOutcome {
    enum class Status {
        NoFormat,  // no statement format chosen: nothing checked
        NoPeriod,  // no period ticked
        NoData,    // the company has no rows in the statement for the year
        Correct,   // every check passed
        Failed     // lines holds the failures
    };
    Status status = Status::Correct;
    QString text;    // the message box text (empty for Failed)
    QString caption; // its caption
    QList<ValidationLine> lines;
};

// Reads the statement's current rows and runs the checks of its format and kind in each ticked
// period, in validationPeriodOrder(). Within a company-year each code reads the first of its rows
// (in the order written) that is not an auxiliary "A" row, an "A" row only when no other holds the
// code; a missing row or a NULL column reads 0. Database errors reach the caller.
ValidationOutcome ValidateStatementData(const ValidationRequest &request);

} // namespace statements
