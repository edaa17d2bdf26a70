#pragma once

// The main window's road to the forms of the comparisons: registers "TForm24" (企业间比较).
void RegisterComparisonForms();
