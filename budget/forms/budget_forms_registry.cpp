/*
 * Registers the budget dialog under its hand-over name; the handler builds it with the owner
 * window's years and runs it modally.
 */
#include "budget/forms/budget_forms_registry.h"

#include "budget/forms/budget_analysis_dialog.h"
#include "shell/forms/check_list.h"
#include "shell/forms/hand_overs.h"

void RegisterBudgetForms()
{
    RegisterHandOver(QStringLiteral("Tfrm_zdyys"), OneAtATime([](THandOverCall &call) {
                         BudgetAnalysisDialog form(MainWindowYears(call.Owner), call.Owner);
                         form.exec();
                     }));
}
