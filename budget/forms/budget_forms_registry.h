#pragma once

// Registers the hand-over "Tfrm_zdyys" (预算文字: the user-defined budget form, given the years of
// the main window's year list). Called before the main window is created.
void RegisterBudgetForms();
