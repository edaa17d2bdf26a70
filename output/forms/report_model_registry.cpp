/*
 * Links form names to functions that open the dialogs of the report models, so that callers need
 * only a name and a THandOverCall. Most handlers build their dialog locally and run it modally, so
 * it ends with the call; Form10 is the shared instance and keeps its state.
 */
#include "report_model_registry.h"

#include "analysis_items_form.h"
#include "notes_cost_form.h"
#include "report_model_form.h"

#include "platform/message_box.h"
#include "shell/current_company.h"
#include "shell/forms/hand_overs.h"

void RegisterReportModelForms()
{
    RegisterHandOver(QStringLiteral("Form10"), [](THandOverCall &) { ShowModelSettings(); });

    // Owned by the application; the menu's three entries each tick one rule first.
    RegisterHandOver(QStringLiteral("TForm29"), [](THandOverCall &call) {
        AnalysisItemsDialog form(call.CorpCode);
        // Preset has to come before exec(), which blocks until the dialog is closed.
        if (!call.Variant.isEmpty())
            form.Preset(call.Variant);
        form.exec();
    });

    RegisterHandOver(QStringLiteral("TFrm_neirong"), OneAtATime([](THandOverCall &call) {
        BudgetDetailContentDialog form(call.CorpCode, call.Owner);
        form.exec();
    }));

    RegisterHandOver(QStringLiteral("Tfrm_beizhu"), [](THandOverCall &call) {
        ReportNotesDialog form(call.Owner);
        form.exec();
    });

    // The cost shares belong to the company selected in the tree.
    RegisterHandOver(QStringLiteral("TFrmCost"), [](THandOverCall &call) {
        // The selected company wins over the call's code: with A selected and B passed, A is used.
        // Only when neither gives a code does the message below appear.
        const QString code = CurGroupCom() ? CurGroupCom()->Code : call.CorpCode;
        if (code.isEmpty()) {
            platform::showMessage(QStringLiteral("请选择公司。"), QStringLiteral("Zelmont软件"), platform::MsgIcon::Error,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, call.Owner);
            return;
        }
        CostStructureDialog form(code);
        form.exec();
    });
}
