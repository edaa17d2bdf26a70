/*
 * Gathers the tables and charts a user can pick in the viewer and builds the chosen table.
 * LoadViewerLists fills two node lists from saved definitions and template rows, with
 * placeTemplateRow choosing the list for each row. A picked node then goes to ViewerTable, whose
 * result depends on the periods held in the context, so these must be prepared first.
 */
#include "indicators/chart_table_viewer.h"

#include "shell/data_module.h"

#include <algorithm>

namespace {

void placeTemplateRow(TViewerLists &Lists, const QString &Caption, const QString &Key, const QString &Code,
                      const QString &Type)
{
    const TViewerNode node{Caption, Key, Code};
    // Type "0" settles the matter before the code is looked at. Otherwise a code without a comma
    // means a table, and one with a comma carries flags at positions 2 and 4: "0,1,1" lands in
    // both lists, "0,1,0" in Tables alone and "0,0,0" in neither.
    if (Type == u"0") {
        Lists.Charts << node;
        return;
    }
    if (!Code.contains(u',')) {
        Lists.Tables << node;
        return;
    }
    if (Code.mid(2, 1) == u"1")
        Lists.Tables << node;
    if (Code.mid(4, 1) == u"1")
        Lists.Charts << node;
}

void placeTemplateRows(TViewerLists &Lists, const dataset::DataSet &Rows)
{
    for (int r = 0; r < Rows.rowCount(); ++r)
        placeTemplateRow(Lists, Rows.asString(r, 0), Rows.asString(r, 1), Rows.asString(r, 2), Rows.asString(r, 3));
}

} // namespace

TViewerLists LoadViewerLists(int UserId, const QString &TemplateItemId)
{
    TViewerLists lists;
    // A given template replaces the whole selection: its rows are placed whatever their code
    // length, and UserId is not used.
    if (!TemplateItemId.isEmpty()) {
        placeTemplateRows(lists, Tdm::OpenSQL(QStringLiteral("select itemname, itemtable, itemcode, type from db_itemdefine2 "
                                                             "where itemid = ? order by SelfId"),
                                              {TemplateItemId}));
        return lists;
    }
    for (const TSavedNode &n : ComposerLists(true, UserId))
        lists.Tables << TViewerNode{n.Text, n.Key1, n.Key2};
    for (const TSavedNode &n : ComposerLists(false, UserId))
        lists.Charts << TViewerNode{n.Text, n.Key1, n.Key2};
    // Template contents (texts) of the user's own and the shared templates.
    const QString user = QString::number(UserId);
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select itemname, itemtable, itemcode, type, itemcode from db_itemdefine2 "
                                                              "where (userid = ? or userid = '0') order by itemid, SelfId"),
                                               {user});
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.asString(r, 2).size() > 8)
            placeTemplateRow(lists, rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2), rows.asString(r, 3));
    return lists;
}

bool IsFactorNode(const TViewerNode &Node)
{
    return Node.Key.startsWith(u'2');
}

TViewerTable ViewerTable(const TViewerNode &Node, bool Attached, TAnalysisContext &Context)
{
    TViewerTable t;
    QList<TDesignerItem> items;
    if (Attached) {
        items = SavedDefinitionItems(KeyCode(Node.Key), QStringLiteral("0"));
        t.Kinds = ChosenKinds({0}, {});
    } else {
        const QString itemId = KeyCode(Node.Key);
        items = SavedDefinitionItems(itemId, QStringLiteral("1"));
        const TColumnType type = ParseColumnType(SavedTable(itemId).ColumnType);
        // Taken from the parsed definition before ChosenKinds runs, so it reports what was saved
        // and not what is finally shown.
        t.NoColumns = type.Kinds.isEmpty();
        t.Kinds = ChosenKinds(type.Kinds, type.BaseSpec);
    }
    t.Rows = TableRowsOf(items);
    const QStringList years(Context.PeriodYears.begin(), Context.PeriodYears.end());
    const QStringList columns(Context.PeriodColumns.begin(), Context.PeriodColumns.end());
    int n = Context.ComparePeriodCount;
    // The same cols drive the cells and the captions below, which keeps both in one column order.
    const TArrAtrributeType cols = GetTableCol(n, t.Kinds, years, columns, Context.CurCorpCode);
    t.PeriodCount = Context.ComparePeriodCount;
    t.Cells = BuildCustomTableCells(t.Rows, cols, Context);
    t.Headers << QStringLiteral("项目");
    t.Grouped = n >= 2;
    // From two periods on, the headers take two levels: three periods give 项目 plus three labels,
    // with the column captions in SubHeaders. With fewer, the captions follow 项目 directly and
    // SubHeaders stays empty.
    if (t.Grouped) {
        for (int i = 0; i < n; ++i)
            t.Headers << Context.PeriodLabels[i];
        for (const TAtrributeType &c : cols)
            t.SubHeaders << c.Caption;
    } else {
        for (const TAtrributeType &c : cols)
            t.Headers << c.Caption;
    }
    return t;
}

QStringList ViewerChartPeriods(const QStringList &NewestFirst)
{
    // The cut comes before the reversal because the newest labels stand in front; reversing first
    // would keep the oldest. A shorter list is kept whole.
    QStringList labels = NewestFirst.mid(0, TAnalysisContext::PeriodSlots);
    std::reverse(labels.begin(), labels.end());
    return labels;
}
