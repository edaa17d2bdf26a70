#pragma once

// Registers the hand-overs of the report models (Form10), the analysis-item selection (TForm29),
// the detail budget content (BudgetDetailContentDialog), the report notes (ReportNotesDialog) and the cost structure
// (CostStructureDialog). Called before the main window is created.
void RegisterReportModelForms();
