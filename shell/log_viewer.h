#pragma once

// 日志查看 without its window: the conditions of the operation-log query, the query itself, the
// look-ups that fill a user's code and name or an organisation's id and name into each other, and
// the sheet that the export writes. Every value reaches the database bound, never in the SQL text.

#include "dataset/dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>

// The entries of 日志类型; an entry's index is the log kind it finds (0: every kind).
QStringList LogTypeItems();

// What the group 查询条件 holds when 查询 is pressed.
struct TLogFilter {
    int LogType = 0;            // index of the chosen 日志类型 entry
    QString UserId;             // 用户编码 as typed; empty: any user
    QString OrgId;              // 机构编码 as typed; empty: any organisation
    std::optional<QDate> Start; // 起始时间 when ticked: from 00:00 of that day
    std::optional<QDate> End;   // 结束时间 when ticked: up to 23:59 of that day
};

// Conditions, each starting with " and ", to follow "where 1=1", with their values in order.
struct TLogCondition {
    QString Sql;
    QVariantList Params;
};

// A 机构编码 that is not a whole number: the organisation id cannot be compared with it.
class LogFilterError : public std::runtime_error {
public:
    explicit LogFilterError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The conditions in the order kind, user code, organisation id, start, end. The user code is
// compared as typed; the organisation id, without its outer blanks, must be a whole number
// (LogFilterError otherwise).
TLogCondition BuildLogFilter(const TLogFilter &filter);

// The log rows that pass the filter, newest first, with the columns 机构编码, 组织机构, 用户编码,
// 用户名, 日志信息, 操作时间 and 日志类型 (the kind as its text; "其他" for an unknown kind).
// The server's errors are thrown.
dataset::DataSet QueryLog(const TLogFilter &filter);

// The look-ups of the four fields, each with its text already trimmed and not empty; the value of
// the first match, or an empty text when nothing matches. The server's errors are thrown;
// an organisation id that is not a whole number throws LogFilterError.
QString LogUserNameOfCode(const QString &userCode);
QString LogUserCodeOfName(const QString &userName);
QString LogOrgNameOfId(const QString &orgId);
QString LogOrgIdOfName(const QString &orgName);

// What the export hands to the spreadsheet: the window caption, the column titles of row 1 and
// the rows below them as text, every column the same width.
struct TLogSheet {
    QString Caption;
    QStringList Titles;
    QList<QStringList> Rows;
    double ColumnWidth = 15;
};

// The sheet of the queried log from its current row to its last; the log's cursor is left past
// its last row, so a second export without a new query has the titles only. Nothing (and the
// cursor untouched) when the log holds fewer than two rows.
std::optional<TLogSheet> BuildLogSheet(dataset::DataSet &log);
