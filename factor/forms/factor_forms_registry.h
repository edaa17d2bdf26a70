#pragma once

// Registers the hand-overs "Tfrm_jiajian" (加减定义, 相乘定义, 相除定义: the definition form in the
// mode of the entry) and "Tfrm_yinsu" (加减分析, 相乘分析, 相除分析: the analysis form, given the
// years of the main window's year list). Called before the main window is created.
void RegisterFactorForms();
