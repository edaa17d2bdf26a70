/*
 * Turns the log window's conditions into SQL with bound values and runs it against t_log.
 * BuildLogFilter yields the condition text and its parameters side by side, QueryLog hangs them
 * onto a fixed select, and BuildLogSheet later copies the resulting rows out as text. The look-ups
 * go through firstValue instead and share only the whole-number rule for organisation ids with the
 * filter.
 */
#include "log_viewer.h"

#include "shell/data_module.h"

namespace {

// QDate::toString copies digits and the colon as they stand, so a date gains a fixed time of day
// here.
const QString kDayStart = QStringLiteral("yyyy-MM-dd 00:00");
const QString kDayEnd = QStringLiteral("yyyy-MM-dd 23:59");

// t_log.OrgID and t_org.OrgID are whole numbers: a text that is none matches no organisation, and
// is refused rather than compared, the same on every engine.
qint64 orgIdValue(const QString &text)
{
    // " 12 " gives 12; "12a", "1.5" and blanks alone are refused.
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw LogFilterError(QStringLiteral("机构编码“%1”不是整数。").arg(text));
    return id;
}

QString firstValue(const QString &sql, const QVariant &value)
{
    const dataset::DataSet rows = Tdm::OpenSQL(sql, {value});
    return rows.rowCount() > 0 ? rows.asString(0, 0) : QString();
}

} // namespace

// what() carries the text as UTF-8, while message() returns the QString without a conversion.
LogFilterError::LogFilterError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

QStringList LogTypeItems()
{
    // The order is part of the query: BuildLogFilter sends the chosen index itself, so moving an
    // entry changes which rows it finds.
    return {QStringLiteral("全部类型"), QStringLiteral("用户登录"), QStringLiteral("新建公司"),
            QStringLiteral("删除公司"), QStringLiteral("导入数据"), QStringLiteral("生成报告")};
}

TLogCondition BuildLogFilter(const TLogFilter &filter)
{
    // LogType 2 with UserId "u7" gives " and logtype = ? and userid = ?" and the values "2", "u7";
    // each condition must add its value in the same step.
    TLogCondition c;
    if (filter.LogType != 0) {
        // logtype holds the kind as text, as the data module writes it.
        c.Sql += QStringLiteral(" and logtype = ?");
        c.Params << QString::number(filter.LogType);
    }
    if (!filter.UserId.isEmpty()) {
        c.Sql += QStringLiteral(" and userid = ?");
        c.Params << filter.UserId;
    }
    if (!filter.OrgId.isEmpty()) {
        c.Sql += QStringLiteral(" and orgid = ?");
        c.Params << orgIdValue(filter.OrgId);
    }
    // logdate is the text "yyyy-MM-dd hh:mm", so text bounds compare as times.
    if (filter.Start) {
        c.Sql += QStringLiteral(" and logdate >= ?");
        c.Params << filter.Start->toString(kDayStart);
    }
    if (filter.End) {
        c.Sql += QStringLiteral(" and logdate <= ?");
        c.Params << filter.End->toString(kDayEnd);
    }
    return c;
}

dataset::DataSet QueryLog(const TLogFilter &filter)
{
    const TLogCondition c = BuildLogFilter(filter);
    // "1=1" keeps the statement valid with no condition at all. The quoted aliases become the
    // field names, which BuildLogSheet uses as titles.
    const QString sql =
        QStringLiteral("select orgid as \"机构编码\", orgname as \"组织机构\", userid as \"用户编码\", "
                       "username as \"用户名\", loginfo as \"日志信息\", logdate as \"操作时间\", "
                       "case logtype when '1' then '用户登录' when '2' then '新建公司' when '3' then '删除数据' "
                       "when '4' then '导入数据' when '5' then '生成报告' else '其他' end as \"日志类型\" "
                       "from t_log where 1=1")
        + c.Sql + QStringLiteral(" order by logdate desc");
    return Tdm::OpenSQL(sql, c.Params);
}

QString LogUserNameOfCode(const QString &userCode)
{
    return firstValue(QStringLiteral("select name from \"user\" where bianma = ? order by id"), userCode);
}

QString LogUserCodeOfName(const QString &userName)
{
    // Names may repeat; the order by makes the user with the lowest id win.
    return firstValue(QStringLiteral("select bianma from \"user\" where name = ? order by id"), userName);
}

QString LogOrgNameOfId(const QString &orgId)
{
    return firstValue(QStringLiteral("select orgname from t_org where orgid = ?"), orgIdValue(orgId));
}

QString LogOrgIdOfName(const QString &orgName)
{
    return firstValue(QStringLiteral("select orgid from t_org where orgname = ? order by orgid"), orgName);
}

std::optional<TLogSheet> BuildLogSheet(dataset::DataSet &log)
{
    if (log.rowCount() <= 1)
        return std::nullopt;
    TLogSheet sheet;
    sheet.Caption = QStringLiteral("Zelmont－Ardentis－日志输出");
    for (const dataset::FieldDef &f : log.fields())
        sheet.Titles << f.name;
    // The log's own cursor does the walking: standing on the third of five rows, it yields three.
    for (; !log.eof(); log.next()) {
        QStringList row;
        for (int col = 0; col < log.fieldCount(); ++col)
            row << log.asString(log.recNo(), col);
        sheet.Rows << row;
    }
    return sheet;
}
