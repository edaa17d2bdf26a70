// The company menus' road to the company record dialog: the commands 新建公司 and 修改公司.
#include "company_record_form.h"

#include "company_tree_view.h"
#include "hand_overs.h"
#include "main_window.h"

#include "platform/message_box.h"
#include "shell/company_admin.h"
#include "shell/current_user.h"

#include <QCoreApplication>

// Writes CompanyId only after an accepted dialog, so a cancelled one leaves the caller's value as
// it was; null is allowed.
bool NewCompanyClick(QWidget *Owner, qint64 *CompanyId)
{
    bool saved = false;
    {
        // The inner block destroys the dialog before the pending events below are processed.
        CompanyRecordDialog dialog(Owner);
        // A new company belongs to the user's own organisation, whatever node is selected.
        dialog.PrepareAdd(CurUser().OrgId);
        saved = dialog.exec() == QDialog::Accepted;
        if (saved && CompanyId)
            *CompanyId = dialog.companyId();
    }
    QCoreApplication::processEvents();
    // Runs after a cancel too; an Owner that is null or no MainWindow skips the reload.
    if (auto *window = qobject_cast<MainWindow *>(Owner))
        window->LoadGridYears();
    return saved;
}

bool ChangeCompanyClick(MainWindow *Window, qint64 *CompanyId)
{
    if (!Window)
        return false;
    // Holds a copy of the node's record, so it stays valid while the dialog runs; an organisation
    // node or no selection gives nullopt.
    const std::optional<TNodeInfo> node = CompanyNodeInfo(Window->selectedCompanyNode());
    if (!node)
        return false;
    if (!MayChangeCompany(node->userid)) {
        platform::showMessage(QStringLiteral("您无权修改他人数据。"), QStringLiteral("修改数据"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, Window);
        return false;
    }
    CompanyRecordDialog dialog(Window);
    dialog.PrepareChange(*node, Window->UserNameById(node->userid));
    const bool saved = dialog.exec() == QDialog::Accepted;
    // A rejected dialog still counts as a change when the stored company turned out different, so
    // that the caller refreshes the tree.
    if (!saved && !dialog.storedChanged())
        return false;
    if (CompanyId)
        *CompanyId = node->id;
    return true;
}

void RegisterCompanyRecordForms()
{
    // The main window rebuilds the tree when a form reports a change.
    RegisterHandOver(QStringLiteral("NewCompany"), [](THandOverCall &call) {
        // Stays 0 when nothing was saved, so Changed false goes with ChangedCorpId 0.
        qint64 id = 0;
        call.Changed = NewCompanyClick(call.Owner, &id);
        call.ChangedCorpId = int(id);
    });
    RegisterHandOver(QStringLiteral("ChangeCompany"), [](THandOverCall &call) {
        qint64 id = 0;
        // An Owner of another type casts to null, which ChangeCompanyClick answers with false.
        call.Changed = ChangeCompanyClick(qobject_cast<MainWindow *>(call.Owner), &id);
        call.ChangedCorpId = int(id);
    });
}
