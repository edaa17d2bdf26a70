// The restore's archive check under libFuzzer: the input is a backup archive (.qvk) restored into
// an empty data folder with no database server running, so the entries are extracted, checked and
// swapped in. An input that is no zip is cut at "\n%%PART%%\n" into entries, each a name line and
// its content, zipped unencrypted. Whatever the archive names, nothing may be written outside the
// data folder and no work folder may stay behind.

#include "fuzz_support.h"
#include "fuzz_zip.h"
#include "statements/data_backup.h"
#include "statements/statement_tables.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ScratchFolder();
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray archive = fuzz::Bytes(data, size);
    if (!archive.startsWith("PK")) {
        QList<QPair<QByteArray, QByteArray>> entries;
        for (const QByteArray &part : fuzz::Parts(archive)) {
            const qsizetype eol = part.indexOf('\n');
            entries.append({eol < 0 ? part : part.left(eol), eol < 0 ? QByteArray() : part.mid(eol + 1)});
        }
        archive = fuzz::Zip(entries);
    }
    // The data folder lies two levels down, so that an entry escaping it is seen.
    const QString root = fuzz::ScratchFolder();
    const QString archivePath = root + QStringLiteral("/backup.qvk");
    const QString folder = root + QStringLiteral("/outer/data");
    QDir(root + QStringLiteral("/outer")).removeRecursively();
    if (!fuzz::WriteFile(archivePath, archive) || !QDir().mkpath(folder)
        || !fuzz::WriteFile(folder + QStringLiteral("/Corps.cds"), "old"))
        return 0;
    try {
        statements::RestoreDataFolder(folder, archivePath, QStringLiteral("fuzz-password"));
    } catch (const statements::StatementError &) {
    }
    const QStringList atRoot = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QStringList outer = QDir(root + QStringLiteral("/outer"))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (atRoot != QStringList{QStringLiteral("backup.qvk"), QStringLiteral("outer")} || outer != QStringList{QStringLiteral("data")})
        std::abort();
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith(QStringLiteral(".morvex-restore-")))
            std::abort();
    return 0;
}
