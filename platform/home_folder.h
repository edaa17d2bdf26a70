#pragma once

#include <QString>

namespace platform {

// The folder where everything that belongs "beside the program" lives: $MORVEX_HOME when set and
// not empty, else ~/.local/share/morvex. Created when missing; absolute, '/' separators, no
// trailing '/'.
QString homeFolder();

// homeFolder() + '/' + relative. Creates nothing below the home folder.
QString homePath(const QString &relative);

QString setupFilePath();   // homePath("setup.scf")
QString morvexIniPath();   // homePath("Morvex.ini")

} // namespace platform
