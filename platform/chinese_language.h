#pragma once

namespace platform {

// The program speaks Chinese whatever the desktop's language: Qt's own texts (the buttons of
// message boxes and dialogs, the file dialogs) come from Qt's Chinese translations, and dates and
// numbers take the Chinese form. Needs the application object. False when Qt's translations are
// not installed: those texts then stay as Qt has them.
bool UseChineseLanguage();

} // namespace platform
