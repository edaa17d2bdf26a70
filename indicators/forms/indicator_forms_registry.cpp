#include "indicator_forms_registry.h"

#include "detail_items_dialog.h"

#include "analysis/analysis_context.h"
#include "shell/forms/hand_overs.h"

#include <QTreeWidget>

namespace {

// Whether the node selected in the main window's company tree is at its top level.
bool selectedAtTopLevel(const QWidget *Owner)
{
    const QTreeWidget *tree = Owner ? Owner->findChild<QTreeWidget *>(QStringLiteral("TreeView1")) : nullptr;
    const QTreeWidgetItem *node = tree ? tree->currentItem() : nullptr;
    return node && !node->parent();
}

} // namespace

void RegisterIndicatorForms()
{
    RegisterHandOver(QStringLiteral("TfrmItems"), OneAtATime([](THandOverCall &call) {
        DetailItemsDialog form(analysisContext().CurCorpCode, selectedAtTopLevel(call.Owner), call.Owner);
        form.exec();
    }));
}
