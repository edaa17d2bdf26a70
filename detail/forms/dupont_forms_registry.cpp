#include "dupont_forms_registry.h"

#include "dupont_form.h"

#include "shell/forms/hand_overs.h"

#include <QListWidget>

namespace {

// The entries of the main window's year list, as the form offers them.
QStringList yearsOf(const QWidget *Owner)
{
    QStringList years;
    if (const auto *list = Owner ? Owner->findChild<QListWidget *>(QStringLiteral("cybox")) : nullptr)
        for (int i = 0; i < list->count(); ++i)
            years << list->item(i)->text();
    return years;
}

} // namespace

void RegisterDuPontForms()
{
    RegisterHandOver(QStringLiteral("TForm19"), OneAtATime([](THandOverCall &call) {
        DuPontForm form(yearsOf(call.Owner), call.Owner);
        form.exec();
    }));
}
