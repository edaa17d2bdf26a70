#pragma once

#include <QString>

// The start page html/main.htm in the home folder, written there when it is missing (the
// user may replace it with a page of his own). Returns its absolute path.
QString EnsureStartPage();

// The page the program ships.
QString StartPageHtml();
