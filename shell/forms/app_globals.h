#pragma once

#include <QString>

// Program globals set once by the main routine and read by every subsystem.
extern QString SetupFilePath;    // full path of setup.scf in the home folder
extern bool ZP3ImportEdition;    // edition switches: setup.scf [edition] import = zp3 or bank;
extern bool BankBatchEdition;    // both off without it
extern bool AllEditionsShown;    // setup.scf [edition] all = 1: the entries editions hide are shown too

// The product title: the application's display name and the main window's caption.
QString ProductTitle();

// Sets the globals above as the program start does.
void InitProgramGlobals();
