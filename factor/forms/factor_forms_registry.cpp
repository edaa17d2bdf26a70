/*
 * Binds three hand-over names to handlers that each build a dialog on the stack, run it modally
 * with exec() and destroy it when it closes. The call supplies the owner and an optional caption,
 * and for two of them the mode.
 */
#include "factor/forms/factor_forms_registry.h"

#include "factor/forms/factor_analysis_dialog.h"
#include "factor/forms/object_definition_dialog.h"
#include "factor/forms/price_quantity_dialog.h"
#include "shell/forms/check_list.h"
#include "shell/forms/hand_overs.h"

void RegisterFactorForms()
{
    RegisterHandOver(QStringLiteral("Tfrm_jiajian"), OneAtATime([](THandOverCall &call) {
                         ObjectDefinitionDialog form(call.Mode, call.Owner);
                         // An empty caption leaves the title set by the dialog's constructor in
                         // place.
                         if (!call.Caption.isEmpty())
                             form.setWindowTitle(call.Caption);
                         form.exec();
                     }));
    RegisterHandOver(QStringLiteral("Tfrm_yinsu"), OneAtATime([](THandOverCall &call) {
                         FactorAnalysisDialog form(call.Mode, MainWindowYears(call.Owner), call.Owner);
                         if (!call.Caption.isEmpty())
                             form.setWindowTitle(call.Caption);
                         form.exec();
                     }));
    RegisterHandOver(QStringLiteral("Tfrm_addmul"), OneAtATime([](THandOverCall &call) {
                         // The tree is searched by object name among the owner's descendants;
                         // without an owner or such a tree, the dialog receives a null pointer.
                         const auto *companies =
                             call.Owner ? call.Owner->findChild<QTreeWidget *>(QStringLiteral("TreeView1")) : nullptr;
                         PriceQuantityDialog form(companies, call.Owner);
                         form.setWindowTitle(call.Caption.isEmpty() ? QStringLiteral("加乘关系") : call.Caption);
                         form.exec();
                     }));
}
