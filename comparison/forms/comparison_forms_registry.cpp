#include "comparison_forms_registry.h"

#include "comparison_dialog.h"

#include "shell/forms/hand_overs.h"

void RegisterComparisonForms()
{
    RegisterHandOver(QStringLiteral("TForm24"), OneAtATime([](THandOverCall &call) {
        ComparisonDialog form(call.Owner);
        form.exec();
    }));
}
