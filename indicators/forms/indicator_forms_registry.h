#pragma once

// The main window's road to the forms of the indicators: registers "TfrmItems" (建立项目, the
// item-tree editor of the current company's detail tables), "TgongShi" (编写指标), "Tform17"
// (输出指标, 三张报表指标, 常用指标), "TForm5" (趋势分析) and "TForm60" (结构分析).
void RegisterIndicatorForms();
