#pragma once

// Registers the hand-overs "TFontFrm", "TFrm_SavePath" and "Tfilevew" of the main window's menus.
void RegisterOutputSettingsForms();
