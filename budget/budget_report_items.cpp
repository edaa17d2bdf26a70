/*
 * Turns the rows of db_yszdydefine into nodes for the report tree, and a node back into the
 * subject and flags it stands for. Going out, a row's kind is settled first, then its subject is
 * looked up, and a row whose lookup finds nothing is dropped. Both directions share one layout of
 * key and parameter strings, so a change in how they are joined here must be matched in the
 * parser. Parsing works on the strings alone, without the database.
 */
#include "budget/budget_report_items.h"

#include "factor/analysis_objects.h"
#include "shell/data_module.h"

namespace {

// The four texts are data, not just captions: they are compared with saved names, written into
// keys and compared again on parsing, so changing one stops it matching rows already saved.
const QString kItemKind = QStringLiteral("实际数表");
const QString kCommonKind = QStringLiteral("常用指标");
const QString kUserKind = QStringLiteral("自定义指标");
const QString kObjectKind = QStringLiteral("已定义分析对象");

// The table name goes into the SQL text because a placeholder can stand for a value but not for a
// table. Callers pass literals; the code is bound.
bool indicatorIn(const char *Table, const QString &Code)
{
    return Tdm::OpenSQL(QStringLiteral("select count(*) from %1 where fd_code = ?").arg(QLatin1String(Table)), {Code})
               .asInteger(0, 0)
           > 0;
}

// The kind of a saved row: its name when that is a kind's name, else what it holds (a row the user
// named himself).
QString savedKind(const QString &Name, const QString &TableCode, const QString &ContentCode)
{
    if (Name == kItemKind || Name == kCommonKind || Name == kUserKind || Name == kObjectKind)
        return Name;
    if (TableCode.contains(u'&') && TableCode.contains(u'$'))
        return kItemKind;
    // With neither code the kind stays empty, which matches no branch in SavedBudgetReportNodes,
    // so the row yields no node.
    if (TableCode.isEmpty())
        return ContentCode.isEmpty() ? QString() : kObjectKind;
    // A code found in both tables, or in neither, counts as a common indicator. In neither, the
    // later name lookup finds no row and no node is made.
    return indicatorIn("db_YunSuan", TableCode) || !indicatorIn("db_ZiDingY", TableCode) ? kCommonKind : kUserKind;
}

QString itemName(const QString &ListTable, const QString &Code, const QString &Company)
{
    const bool special = ListTable.compare(QLatin1String("variantList"), Qt::CaseInsensitive) == 0;
    for (const TTableItem &item : DataTableItems(special ? QStringLiteral("特殊项目表") : QString(), ListTable, Company))
        if (item.Code == Code)
            return item.Name;
    return {};
}

} // namespace

QList<TBudgetReportNode> SavedBudgetReportNodes(const QString &Company)
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral(
        "select fd_name, Fd_tablecode, contentcode, units, istable, ischart, iscontent from db_yszdydefine order by id"));
    QList<TBudgetReportNode> nodes;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString tableCode = rows.asString(r, 1).trimmed();
        const QString contentCode = rows.asString(r, 2).trimmed();
        const QString flags = QStringList{rows.asString(r, 3), rows.asString(r, 4), rows.asString(r, 5), rows.asString(r, 6)}
                                  .join(u',');
        const QString kind = savedKind(rows.asString(r, 0).trimmed(), tableCode, contentCode);
        if (kind == kItemKind) {
            // "list&db_lir$401003" gives the list table "list" and the code "401003"; what follows
            // the '&' goes in front of the flags, as "db_lir$401003&2,1,1,1".
            const qsizetype amp = tableCode.indexOf(u'&');
            const qsizetype dollar = tableCode.indexOf(u'$', amp + 1);
            // A row named 实际数表 gets here by its name alone, so its code may lack a mark or have
            // the two in the wrong order.
            if (amp < 0 || dollar < 0)
                continue;
            const QString code = tableCode.mid(dollar + 1);
            const QString name = itemName(tableCode.left(amp), code, Company);
            if (!name.isEmpty())
                nodes << TBudgetReportNode{name, u'3' + code + u'&' + kind, tableCode.mid(amp + 1) + u'&' + flags};
        } else if (kind == kCommonKind || kind == kUserKind) {
            const dataset::DataSet indicator = Tdm::OpenSQL(
                QStringLiteral("select fd_name from %1 where fd_code = ?")
                    .arg(kind == kCommonKind ? QLatin1String("db_YunSuan") : QLatin1String("db_ZiDingY")),
                {tableCode});
            if (indicator.rowCount() > 0)
                nodes << TBudgetReportNode{indicator.asString(0, 0), u'3' + tableCode + u'&' + kind, flags};
        } else if (kind == kObjectKind) {
            const dataset::DataSet object = Tdm::OpenSQL(
                QStringLiteral("select Fd_modleName, fd_name, fd_namec, type from db_ZiDingYiZT where fd_code = ?"),
                {contentCode});
            if (object.rowCount() == 0)
                continue;
            const QString caption = object.asString(0, 0).trimmed().isEmpty() ? object.asString(0, 1) : object.asString(0, 0);
            nodes << TBudgetReportNode{caption, u'3' + contentCode + u'&' + object.asString(0, 2) + u'$' + kind,
                                       flags + u',' + object.asString(0, 3)};
        }
    }
    return nodes;
}

std::optional<TBudgetReportItem> ParseBudgetReportNode(const TBudgetReportNode &Node)
{
    const QString &key = Node.ItemKey;
    const qsizetype amp = key.indexOf(u'&');
    // An '&' at position 1 would mean an empty code, so at least one character must stand between
    // the "3" and the '&'.
    if (!key.startsWith(u'3') || amp < 2)
        return std::nullopt;
    const qsizetype dollar = key.indexOf(u'$', amp + 1);
    const QString kind = dollar >= 0 ? key.mid(dollar + 1) : key.mid(amp + 1);
    TBudgetReportItem item;
    item.Subject.Code = key.mid(1, amp - 1);
    item.Subject.Name = Node.Caption;
    QString flags = Node.ItemParams;
    if (kind == kItemKind) {
        item.Subject.Kind = TBudgetSubjectKind::Item;
        item.Subject.Table.fd_Table = Node.ItemParams.left(Node.ItemParams.indexOf(u'$'));
        const qsizetype at = Node.ItemParams.indexOf(u'&');
        if (item.Subject.Table.fd_Table.isEmpty() || at < 0)
            return std::nullopt;
        flags = Node.ItemParams.mid(at + 1);
    } else if (kind == kCommonKind) {
        item.Subject.Kind = TBudgetSubjectKind::CommonIndicator;
    } else if (kind == kUserKind) {
        item.Subject.Kind = TBudgetSubjectKind::UserIndicator;
    } else if (kind == kObjectKind && dollar > amp) {
        // The position test keeps the length below from going negative: without a '$' the kind
        // text may match, but there is no formula to cut out.
        item.Subject.Kind = TBudgetSubjectKind::Object;
        item.Subject.DisplayFormula = key.mid(amp + 1, dollar - amp - 1);
    } else {
        return std::nullopt;
    }
    const QStringList parts = flags.split(u',');
    // Four parts are the units and three flags; an object's type makes a fifth, which is accepted
    // but not read.
    if (parts.size() != 4 && parts.size() != 5)
        return std::nullopt;
    bool ok = false;
    const int units = parts[0].toInt(&ok);
    // A text that is no number, or one outside 0 to 3, becomes -1: "2" stays 2, "7" gives -1.
    item.Units = ok && units >= 0 && units <= 3 ? units : -1;
    item.Table = parts[1] == u"1";
    item.Chart = parts[2] == u"1";
    item.Content = parts[3] == u"1";
    return item;
}
