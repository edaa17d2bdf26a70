#pragma once

// The compound file that .xls/.et workbooks (and encrypted Office Open XML packages) are stored
// in: a small file system of named streams in fixed-size sectors. Read here only as far as the
// workbook reader needs: the names of the streams and the bytes of one of them.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace office {

class CompoundFile {
public:
    // nullopt when the bytes are no well-formed compound file.
    static std::optional<CompoundFile> parse(const QByteArray &bytes);

    // The names of every stream, as stored.
    QStringList streamNames() const;
    bool hasStream(const QString &name) const;
    // The stream's bytes (name compared without regard to case); nullopt when there is no such
    // stream or its sector chain is broken.
    std::optional<QByteArray> stream(const QString &name) const;

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    std::optional<QByteArray> chain(quint32 start, quint64 size, bool mini) const;
    const char *sector(quint32 index) const;

    QByteArray m_bytes;
    int m_sectorShift = 9;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};

} // namespace office
