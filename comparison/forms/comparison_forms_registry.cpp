/*
 * Connects form class names with handlers that open the comparison dialogs. A handler builds its
 * dialog on the stack with the caller's owner as parent and runs it modally, so the dialog is
 * destroyed when the handler returns. Choices travel in through constructor arguments: the current
 * company's code, and for the entry form the call's mode.
 */
#include "comparison_forms_registry.h"

#include "comparison_dialog.h"
#include "listed_comparison_dialog.h"
#include "performance_score_dialog.h"
#include "sasac_comparison_dialog.h"
#include "supplementary_entry_dialog.h"

#include "analysis/analysis_context.h"
#include "platform/message_box.h"
#include "shell/forms/hand_overs.h"

void RegisterComparisonForms()
{
    RegisterHandOver(QStringLiteral("TForm24"), OneAtATime([](THandOverCall &call) {
        ComparisonDialog form(call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TFrmVocation"), OneAtATime([](THandOverCall &call) {
        ListedComparisonDialog form(call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TFrmgzwVocationValue"), OneAtATime([](THandOverCall &call) {
        SasacComparisonDialog form(call.Owner);
        form.exec();
    }));
    // BenchmarkEntryMode: 0 上市企业数据写入, 1 国资委数据写入.
    RegisterHandOver(QStringLiteral("Tfrm_ShangShiAdd"), OneAtATime([](THandOverCall &call) {
        // A code of nothing but spaces counts as no company. The message then ends the call before
        // a form is built, because the entry form takes this code as its company.
        if (analysisContext().CurCorpCode.trimmed().isEmpty()) {
            platform::showMessage(QStringLiteral("请您新建公司！"), QStringLiteral("提示窗"), platform::MsgIcon::Error,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, call.Owner);
            return;
        }
        SupplementaryEntryDialog form(call.Mode, analysisContext().CurCorpCode, call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TForm21"), OneAtATime([](THandOverCall &call) {
        PerformanceScoreDialog form(analysisContext().CurCorpCode, call.Owner);
        form.exec();
    }));
}
