#pragma once

// The main window's road to the forms of the indicators: registers "TfrmItems" (建立项目, the
// item-tree editor of the current company's detail tables).
void RegisterIndicatorForms();
