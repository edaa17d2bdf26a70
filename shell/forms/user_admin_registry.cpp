/*
 * Registers the hand-over that opens the organisation manager, reusing a dialog found among the
 * owner's direct children.
 */
#include "user_admin_form.h"

#include "hand_overs.h"

#include <memory>

void RegisterUserAdminForms()
{
    // The main window owns one organisation manager and keeps it between uses.
    RegisterHandOver(QStringLiteral("TFrmOrgManage"), [](THandOverCall &call) {
        // Holds the dialog only when there is no owner, and outlives the read of Changed below.
        // With an owner, Qt's parent deletes it.
        std::unique_ptr<OrganisationManagerDialog> own;
        OrganisationManagerDialog *form =
            call.Owner ? call.Owner->findChild<OrganisationManagerDialog *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (!form) {
            if (call.Owner) {
                form = new OrganisationManagerDialog(call.Owner);
            } else {
                own = std::make_unique<OrganisationManagerDialog>();
                form = own.get();
            }
        }
        form->exec();
        call.Changed = form->Changed;
    });
}
