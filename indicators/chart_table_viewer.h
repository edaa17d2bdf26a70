#pragma once

// The chart-and-table viewer (图表展现, 表展现, 图展现): the saved tables, charts and template
// contents a user may see, placed in its two trees, and the tables it shows over the periods
// chosen in it.

#include "indicators/custom_table.h"
#include "indicators/report_composer.h"
#include "indicators/user_defined_store.h"

#include <QList>
#include <QString>
#include <QStringList>

// A node of the viewer's trees: caption, key text and code text.
struct TViewerNode {
    QString Caption;
    QString Key;   // itemid "&" title, or a template row's itemtable ("2" + object code "&" formula for a text)
    QString Code;  // tablecode / Chartcode, or a template row's itemcode
    friend bool operator==(const TViewerNode &, const TViewerNode &) = default;
};

struct TViewerLists {
    QList<TViewerNode> Tables;
    QList<TViewerNode> Charts;
};

// Everything the user may see: his own and the shared ("0") tables and charts, newest first, and
// the contents of his own and the shared templates. With a template's itemid, that template's rows
// alone.
TViewerLists LoadViewerLists(int UserId, const QString &TemplateItemId = {});

// Whether a node is a saved factor-analysis content.
bool IsFactorNode(const TViewerNode &Node);

// A table as the viewer shows and exports it.
struct TViewerTable {
    QStringList Headers;     // "项目" and the column captions, or the period labels when grouped
    QStringList SubHeaders;  // grouped: the captions of every column
    TDbItem Cells;
    bool Grouped = false;
    bool NoColumns = false;  // the definition has no column choice
    int PeriodCount = 0;
    TArrAtrributeType Kinds;
    TArrRecordItem Rows;
};
// The saved table of the node (or, Attached, the chart's items as actual values) over the context's
// periods as the period preparation left them (at most 12, newest first).
TViewerTable ViewerTable(const TViewerNode &Node, bool Attached, TAnalysisContext &Context = analysisContext());

// The viewer's chart periods: the 16 newest of the list (newest first), oldest first.
QStringList ViewerChartPeriods(const QStringList &NewestFirst);
