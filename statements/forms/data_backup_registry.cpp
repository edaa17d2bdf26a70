/*
 * Ties Tfrm_beif to a backup dialog that lives on the stack until exec returns.
 */
#include "data_backup_form.h"

#include "shell/forms/hand_overs.h"

void RegisterBackupForms()
{
    RegisterHandOver(QStringLiteral("Tfrm_beif"), OneAtATime([](THandOverCall &call) {
        BackupRestoreDialog form(defaultBackupFormServices(), call.Owner);
        form.exec();
    }));
}
