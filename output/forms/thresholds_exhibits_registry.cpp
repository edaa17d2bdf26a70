/*
 * Ties three hand-over names to the dialogs they open. Each dialog lives on the stack of its
 * handler with the caller's owner as parent, and exec holds the handler until the dialog is
 * closed. The company is found by two opposite rules: the thresholds prefer the current company to
 * the one in the call, the other two prefer the call.
 */
#include "thresholds_exhibits_registry.h"

#include "exhibit_selection_form.h"
#include "thresholds_form.h"

#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/data_module.h"
#include "shell/forms/hand_overs.h"

namespace {

// The current company; the id the opener passes when there is none yet.
TThresholdCompany thresholdCompany(const THandOverCall &call)
{
    if (const std::unique_ptr<TGroupCom> &group = CurGroupCom())
        return TThresholdCompany{group->Id, group->Name};
    TThresholdCompany company{call.CorpId, QString()};
    // The call carries just an id, so the name is looked up; without a matching row it stays
    // empty.
    const dataset::DataSet corp = Tdm::OpenSQL(QStringLiteral("select CorpName from corp where id = ?"), {call.CorpId.toInt()});
    if (corp.rowCount() > 0)
        company.Name = corp.asString(0, 0);
    return company;
}

QString exhibitCompany(const THandOverCall &call)
{
    return call.CorpCode.isEmpty() ? analysisContext().CurCorpCode : call.CorpCode;
}

} // namespace

void RegisterThresholdAndExhibitForms()
{
    RegisterHandOver(QStringLiteral("Tform7"), [](THandOverCall &call) {
        ThresholdsDialog form(thresholdCompany(call), call.Owner);
        form.setPageChoiceVisible(call.Variant == u"全部");
        // Must come before exec, because the dialog loads the chosen page when it is first shown.
        form.setPage(call.Mode);
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TForm6"), [](THandOverCall &call) {
        ExhibitSelectionDialog form(exhibitCompany(call), call.Owner);
        form.exec();
    });
    RegisterHandOver(QStringLiteral("Tfr_shituSz"), [](THandOverCall &call) {
        ChartStyleDialog form(exhibitCompany(call), call.Owner);
        form.exec();
    });
}
