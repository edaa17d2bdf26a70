#pragma once

// Registers the DuPont form as the hand-over "TForm19" of the main window's entry 杜邦分析.
void RegisterDuPontForms();
