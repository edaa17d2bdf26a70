#pragma once

// A data file of the home folder (Corps.cds, Org.cds) with its rows kept in memory as last
// written or read here, for as long as the file stays the one they came from (same size,
// modification and change times): a small change to a list of tens of thousands of rows then
// neither reads the list back nor parses it.

#include "dataset/dataset.h"

#include <QDateTime>
#include <QString>

class TKeptDataFile {
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

public:
    // Rows written by Write, on any thread, for the owner to keep afterwards.
    class Written {
        friend class TKeptDataFile;
        QString m_path;
        Stamp m_stamp;
        dataset::DataSet m_rows;
    };
    // Writes the rows (atomically, FileError on failure) without keeping them: thread-safe.
    static Written Write(const QString &Path, dataset::DataSet Rows);
    // Keeps rows that Write wrote, as save would have.
    void keep(Written File);

    // Writes the rows (atomically, FileError on failure) and keeps them.
    void save(const QString &Path, dataset::DataSet Rows);
    // The file's rows: the kept ones when the file is unchanged, else read from it (FileError /
    // FormatError) and kept.
    const dataset::DataSet &read(const QString &Path);
    // The same, handed over: nothing is kept afterwards until the next save or read.
    dataset::DataSet take(const QString &Path);

private:
    static Stamp stampOf(const QString &Path);

    QString m_path;
    Stamp m_stamp;
    dataset::DataSet m_rows;
    bool m_kept = false;
};
