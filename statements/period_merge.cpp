/*
 * Supplies the data and text rules behind merging statement periods: a tree of tables read from
 * db_tableName, and pure functions that turn a period kind and the ticked box numbers into a
 * layout, columns, a target and source text. mergeKindLayout decides which box numbers are shown;
 * the ticked ones come back to mergeColumns, monthSumEntry and mergeTargetText, so the numbers
 * must agree across them. Columns and labels come from entryPeriodChoices, and columns are tied to
 * a table or node as column@id. No state is kept between calls.
 */
#include "period_merge.h"

#include "statement_tables.h"

#include "shell/data_module.h"

namespace statements {

QList<MergeTreeNode> LoadMergeTableTree()
{
    static const char *const tops[] = {"实际数表", "预算数表", "累计数表", "累计预算数表"};
    QList<MergeTreeNode> tree;
    // The index into tops is also the type value queried, so reordering the captions would put
    // tables under the wrong heading.
    for (int type = 0; type < 4; ++type) {
        MergeTreeNode node{QString::fromUtf8(tops[type]), {}};
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select fd_TableName, fd_Table, fd_TableID from db_tableName where Edition='1' and type=?"),
            {QString::number(type)});
        for (int r = 0; r < rows.rowCount(); ++r)
            node.tables << MergeTableInfo{rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2)};
        tree << node;
    }
    // These two nodes get no tables here; they follow the four table types at positions 4 and 5.
    tree << MergeTreeNode{QStringLiteral("常用指标"), {}} << MergeTreeNode{QStringLiteral("自定义指标"), {}};
    return tree;
}

MergeKindLayout mergeKindLayout(PeriodKind kind)
{
    MergeKindLayout l;
    // Half alone replaces this caption; the other kinds keep it.
    l.frameCaption = QStringLiteral("月或季");
    switch (kind) {
    case PeriodKind::YearEnd:
        l.periodKindWord = QStringLiteral("年");
        l.shownBoxes = {13, 14, 15, 16};
        l.boxesEnabled = false;
        break;
    case PeriodKind::Half:
        l.periodKindWord = QStringLiteral("年中");
        l.frameCaption = QStringLiteral("年中");
        l.shownBoxes = {17, 18};
        break;
    case PeriodKind::Quarter:
        l.periodKindWord = QStringLiteral("季度");
        l.shownBoxes = {13, 14, 15, 16};
        break;
    case PeriodKind::Month:
        l.periodKindWord = QStringLiteral("月");
        l.frameWidth = 247;
        for (int m = 1; m <= 12; ++m)
            l.shownBoxes << m;
        break;
    }
    return l;
}

MergeColumns mergeColumns(std::optional<PeriodKind> kind, const QSet<int> &tickedBoxes)
{
    MergeColumns out;
    // No kind chosen is handled as the year end, and the ticked boxes are ignored.
    if (!kind || *kind == PeriodKind::YearEnd) {
        out.columns = QStringLiteral("fd_name,fd_year");
        out.captions = {QStringLiteral("年终")};
    } else if (*kind == PeriodKind::Month) {
        QStringList cols;
        for (const PeriodChoice &c : entryPeriodChoices(*kind, tickedBoxes)) {
            cols << c.column;
            out.captions << c.label;
        }
        out.columns = cols.join(u',');
    } else {
        out.columns = QStringLiteral("fd_name");
        for (const PeriodChoice &c : entryPeriodChoices(*kind, tickedBoxes)) {
            out.columns += u',' + c.column;
            out.captions << c.label;
        }
    }
    // One more than the captions: the year end has one caption and gives 2, for fd_name and
    // fd_year.
    out.count = int(out.captions.size()) + 1;
    return out;
}

std::optional<MonthSumEntry> monthSumEntry(std::optional<PeriodKind> kind, const QSet<int> &tickedBoxes,
                                           MergeNodeLevel level, const QString &nodeStringData)
{
    // An empty kind compares unequal to Month, so it also yields no entry.
    if (level != MergeNodeLevel::Top || kind != PeriodKind::Month)
        return std::nullopt;
    const QList<PeriodChoice> months = entryPeriodChoices(PeriodKind::Month, tickedBoxes);
    if (months.size() != 3)
        return std::nullopt;
    MonthSumEntry e{QStringLiteral("月累加"), {}};
    // Every part ends in a comma, the last included: columns a, b, c on node T give
    // "a@T,b@T,c@T,".
    for (const PeriodChoice &c : months)
        e.text += c.column + u'@' + nodeStringData + u',';
    return e;
}

std::optional<QString> mergeTargetText(PeriodKind kind, const QSet<int> &tickedBoxes, const QString &tableId)
{
    std::optional<QString> target;
    switch (kind) {
    case PeriodKind::YearEnd:
        target = QStringLiteral("fd_year@") + tableId;
        break;
    case PeriodKind::Half:
        if (tickedBoxes.contains(17))
            target = QStringLiteral("fd_demi1@") + tableId;
        // Tested second, so with both 17 and 18 ticked fd_demi2 replaces fd_demi1; with neither,
        // there is no target.
        if (tickedBoxes.contains(18))
            target = QStringLiteral("fd_demi2@") + tableId;
        break;
    case PeriodKind::Quarter:
        if (tickedBoxes.contains(17))
            target = QStringLiteral("fd_demi1@") + tableId;
        break;
    case PeriodKind::Month:
        break;
    }
    return target;
}

QString appendMergeSource(const QString &sources, const QString &nodeText)
{
    // The first source takes no leading plus: "" with A gives "A", then B gives "A+B".
    return sources.isEmpty() ? nodeText : sources + u'+' + nodeText;
}

} // namespace statements
