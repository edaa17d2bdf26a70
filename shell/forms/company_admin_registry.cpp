// The hand-overs of the company commands.
#include "company_admin_form.h"

#include "hand_overs.h"

void RegisterCompanyAdminForms(TCompanyListOutput listOutput)
{
    RegisterHandOver(QStringLiteral("DeleteCompany"), DeleteCompanyClick);
    RegisterHandOver(QStringLiteral("SearchCompany"), SearchCompanyClick);
    RegisterHandOver(QStringLiteral("TForm1.EditCorpChange"), NavigatorPinyinChange);
    if (listOutput) {
        // The lambda holds its own copy of the output function, because the parameter ends with
        // this call while the handler stays registered and may run much later.
        RegisterHandOver(QStringLiteral("ExportCompanyList"),
                         [listOutput](THandOverCall &call) { ExportCompanyList(call.Owner, listOutput); });
    }
}
