#pragma once

// The data deletion ("数据删除"): whole years of the main statements of a company, or single period
// columns of chosen years set to 0; and the grid's deletion of one item's rows.

#include "statement_tables.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace statements {

// The years of the company in the table, as stored in fd_date, in the order the database gives.
QStringList LoadDeletionYears(const QString &table, const QString &companyCode);

struct DeletionRequest {
    QString companyCode;
    QString companyName;    // for the log entry
    int companyCreator = 0; // the company's creator (userid of the tree node)
    QStringList tables;     // checked tables, in list order
    QStringList years;      // checked years; the first four characters count
    bool wholeYear = false; // "全年"
    QList<int> periodBoxes; // checked period boxes 1 … 19
    QString companyId;      // the company record (corp.id): gone, nothing is deleted; empty: the code's
};

enum class DeletionOutcome {
    NothingChecked, // no table or no year: nothing ran, nothing logged
    Deleted         // done; deletionDoneText() follows
};

QString deletionDoneText();    // "数据删除完成！" (caption "提示窗")
QString deletionRefusedText(); // "您不能删除别人的数据。"

// What the user has still to tick before anything can be deleted (a table, a year, a period or
// 全年); empty when the choice is complete.
QString deletionMissingChoiceText(const DeletionRequest &request);
// The question before a deletion: the company, the tables (their captions), the years and what
// goes (whole years, or the periods set to 0).
QString deletionQuestion(const DeletionRequest &request, const QStringList &tableCaptions);

// For each checked table and year: with "全年" the rows of the year go (and the table's import
// matching of the company), then each checked period column of the year is set to 0. The whole
// run and its log entry ("删除" + company name + "数据", kind "3") form one transaction: a failure
// leaves every table as it was. StatementError deletionRefusedText() when the user is neither the
// company's creator nor a manager; "条件不足，请重新选择！" for a table that is none of the list's;
// CompanyDeletedError when the company record was deleted meanwhile.
DeletionOutcome DeleteStatementData(const DeletionRequest &request, const FuserInf &user = CurUser());

// The grid's question before deleting an item's rows.
QString rowDeletionQuestion(const QString &name);

struct ItemRowsDeletion {
    QString table;          // the grid's table (CurTableName)
    QString companyCode;
    QString companyName;    // for the log entry
    int companyCreator = 0; // the company's creator (userid of the tree node)
    QString name;           // the item name of the grid row
    QString companyId;      // the company record (corp.id): gone, nothing is deleted; empty: the code's
};
// Deletes every year's rows of the item name of the company in the table. A blank name is refused
// (false, nothing deleted): it would take every row without a name. Like the other deletions it is
// allowed to the company's creator or a manager only (StatementError deletionRefusedText()), and
// the rows go together with the log entry "删除" + company name + "数据", kind "3".
bool DeleteItemRows(const ItemRowsDeletion &request, const FuserInf &user = CurUser());

} // namespace statements
