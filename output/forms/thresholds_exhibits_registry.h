#pragma once

// Registers the hand-overs "Tform7" (企业参数设置), "TForm6" (图表设置) and "Tfr_shituSz" (视图样式).
void RegisterThresholdAndExhibitForms();
