#pragma once

#include <QString>

namespace platform {

// The folder where everything that belongs "beside the program" lives: $MORVEX_HOME when set and
// not empty, else ~/.local/share/morvex. Created when missing, for its owner only (0700); absolute,
// '/' separators, no trailing '/'.
QString homeFolder();

// At the start of each program: whatever it creates from now on is for the user only (umask 077),
// and the home folder, its folders and files that others could read are made the owner's only
// (0700 and 0600). Links are not followed.
void KeepHomeFolderPrivate();

// homeFolder() + '/' + relative. Creates nothing below the home folder.
QString homePath(const QString &relative);

QString setupFilePath();   // homePath("setup.scf")
QString morvexIniPath();   // homePath("Morvex.ini")

} // namespace platform
