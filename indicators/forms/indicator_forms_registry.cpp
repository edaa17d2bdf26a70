/*
 * Ties form names to the dialogs they open. Each handler builds its dialog on the stack, runs it
 * modally with exec and destroys it when the call ends. Two helpers read the main window by object
 * name, starting from call.Owner. The handlers capture nothing: company, years, caption and
 * variant are looked up anew at each opening.
 */
#include "indicator_forms_registry.h"

#include "analysis_grid_dialog.h"
#include "chart_designer_dialog.h"
#include "detail_items_dialog.h"
#include "formula_editor_dialog.h"
#include "indicator_output_dialog.h"
#include "report_composer_dialog.h"
#include "table_designer_dialog.h"
#include "viewer_dialog.h"

#include "analysis/analysis_context.h"
#include "shell/forms/hand_overs.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {

// Whether the node selected in the main window's company tree is at its top level.
bool selectedAtTopLevel(const QWidget *Owner)
{
    // A missing owner, a tree of another name or no current node all give false, the same answer
    // as for a nested node.
    const QTreeWidget *tree = Owner ? Owner->findChild<QTreeWidget *>(QStringLiteral("TreeView1")) : nullptr;
    const QTreeWidgetItem *node = tree ? tree->currentItem() : nullptr;
    return node && !node->parent();
}

// The year entries of the main window's year list, which the period panels start from.
QStringList mainWindowYears(const QWidget *Owner)
{
    QStringList years;
    const QListWidget *list = Owner ? Owner->findChild<QListWidget *>(QStringLiteral("cybox")) : nullptr;
    // The list pointer is tested in the loop condition, so a missing list gives no years.
    for (int i = 0; list && i < list->count(); ++i)
        years << list->item(i)->text();
    return years;
}

} // namespace

void RegisterIndicatorForms()
{
    RegisterHandOver(QStringLiteral("TfrmItems"), OneAtATime([](THandOverCall &call) {
        DetailItemsDialog form(analysisContext().CurCorpCode, selectedAtTopLevel(call.Owner), call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TgongShi"), OneAtATime([](THandOverCall &call) {
        FormulaEditorDialog form(call.Owner);
        form.exec();
    }));
    // Variant is the object name of the page to show first. The years are read before the
    // constructor runs, when the new panel's own list, also named cybox, is not yet a child of the
    // owner.
    RegisterHandOver(QStringLiteral("Tform17"), OneAtATime([](THandOverCall &call) {
        IndicatorOutputDialog form(call.Caption, call.Variant, mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TForm5"), OneAtATime([](THandOverCall &call) {
        TrendAnalysisDialog form(mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TForm60"), OneAtATime([](THandOverCall &call) {
        StructureAnalysisDialog form(mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("Tfrm_zidingyitu"), OneAtATime([](THandOverCall &call) {
        ChartDesignerDialog form(mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TFrm_look"), OneAtATime([](THandOverCall &call) {
        ViewerDialog form(call.Variant, mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
    // The form takes a flag: the variant 定义报告 passes true, whatever else arrives passes false.
    RegisterHandOver(QStringLiteral("TFrm_"), OneAtATime([](THandOverCall &call) {
        ReportComposerDialog form(call.Variant == u"定义报告", mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TForm28"), OneAtATime([](THandOverCall &call) {
        TableDesignerDialog form(mainWindowYears(call.Owner), call.Owner);
        form.exec();
    }));
}
