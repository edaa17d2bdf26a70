#pragma once

// Registers the hand-overs of the report models (Form10), the analysis-item selection (TForm29),
// the detail budget content (TFrm_neirong), the report notes (Tfrm_beizhu) and the cost structure
// (TFrmCost). Called before the main window is created.
void RegisterReportModelForms();
