#pragma once

// Every subsystem's forms, registered before the main window is built: its menus enable only
// what is registered. Exports that write workbooks come from here, as the shell's forms come before
// the workbook writer in the build order.
void RegisterProgramForms();
