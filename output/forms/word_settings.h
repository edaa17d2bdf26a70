#pragma once

// The Word writer of a form's own report: the office suite of the settings, its messages shown
// over the form.

#include "output/word_writer.h"
#include "platform/message_box.h"
#include "shell/forms/office_settings.h"

#include <QWidget>

inline TWordWriterSettings FormWordSettings(QWidget *Form)
{
    TWordWriterSettings settings;
    settings.Soft = Office.Soft;
    settings.Word = Office.Word;
    settings.ShowMessage = [Form](const QString &Text, const QString &Caption) {
        platform::showMessage(Text, Caption, platform::MsgIcon::Question, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, Form);
    };
    return settings;
}
