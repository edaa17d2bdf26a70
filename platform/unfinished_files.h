#pragma once

// Files a program makes before they take their place: a document is written whole into a
// temporary beside its place and then renamed over it. A temporary is recorded in the home folder
// before it is made, and the record is held (locked) while the program that makes it lives, so
// the next start of either program removes what a killed one left: RemoveUnfinishedFiles. Only
// the file a record names is removed, and only when it bears a temporary's name.

#include <QString>

namespace platform {

// The temporary for Target, beside it: "." + its file name + "." + 8 hex digits + ".part".
QString TemporaryNameFor(const QString &Target);

// Whether the file name of Path is such a name.
bool IsTemporaryName(const QString &Path);

// The folder of the records, in the home folder while a record is in it; left out of backups.
inline const QString UnfinishedFolderName = QStringLiteral(".morvex-unfinished");

class UnfinishedFile {
public:
    // Records Path (absolute) in Home's records before it is made. When the record cannot be
    // written (the home folder's disk is full) the work goes on unrecorded.
    explicit UnfinishedFile(const QString &Path, const QString &Home = {});
    // Drops the record; Path itself is the maker's to remove or rename.
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile &) = delete;
    UnfinishedFile &operator=(const UnfinishedFile &) = delete;

    bool recorded() const { return m_fd >= 0; }

private:
    QString m_folder;
    QString m_record;
    int m_fd = -1;
};

// Removes the temporaries whose records no live program holds, and those records; returns how
// many temporaries went. Run at the start of each program; costs one listing of a folder that is
// empty unless something was killed. Home: the home folder when empty.
int RemoveUnfinishedFiles(const QString &Home = {});

} // namespace platform
