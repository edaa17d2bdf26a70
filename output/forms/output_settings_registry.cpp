// The report-output settings of the main window's menus: text styles, save folder and the
// browser of saved report files.
#include "output_settings_registry.h"

#include "report_browser_form.h"
#include "save_path_form.h"
#include "text_style_form.h"

#include "shell/forms/hand_overs.h"

void RegisterOutputSettingsForms()
{
    RegisterHandOver(QStringLiteral("TFontFrm"), [](THandOverCall &) {
        // Opened without owner.
        TextStyleDialog form;
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TFrm_SavePath"), [](THandOverCall &call) {
        SaveFolderDialog form(call.Owner);
        form.exec();
    });
    RegisterHandOver(QStringLiteral("Tfilevew"), [](THandOverCall &call) {
        ReportBrowserDialog form(call.Owner);
        form.exec();
    });
}
