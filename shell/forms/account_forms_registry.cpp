/*
 * Registers two handlers that each build their dialog on the stack and run it modally; the log
 * handler keeps its own copy of the export function.
 */
#include "account_forms_registry.h"

#include "hand_overs.h"
#include "log_viewer_form.h"
#include "password_change_form.h"

void RegisterAccountForms(const TAccountFormServices &services)
{
    RegisterHandOver(QStringLiteral("TFrmModyPass"), [](THandOverCall &call) {
        PasswordChangeDialog form(call.Owner);
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TFrmLog"), [exportLog = services.exportLog](THandOverCall &) {
        LogViewerDialog form(exportLog);
        form.exec();
    });
}
