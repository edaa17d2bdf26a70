/*
 * Builds and reads zip packages through libzip and turns failures into an OfficeFileError with a
 * Chinese reason. Writing checks the folder, fills an archive in memory with one source per part,
 * closes it, reads the finished bytes back and hands them to platform::SaveWholeFile, so path is
 * not touched until the package is complete. Reading opens the file, copies out each entry and
 * returns them by name. Error text has to be fetched before the archive or error object it comes
 * from is discarded, which fixes the order of the steps in the failure branches.
 */
#include "office/zip_package.h"
#include "office/zip_errors.h"
#include "platform/system_errors.h"
#include "platform/whole_file.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace office {

namespace {

// The reason in words for the user, libzip's own after it.
QString ZipErrorWords(zip_error_t *error)
{
    QString reason;
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        // libzip's text names the system's own words.
        reason = platform::FileErrorWords(zip_error_code_system(error));
    } else {
        // Several codes share one reason, such as a bad checksum and an early end of file; a code
        // without its own case gets the general text, and libzip's words added below still tell
        // them apart.
        switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOZIP: reason = QStringLiteral("不是压缩文件"); break;
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF: reason = QStringLiteral("文件已损坏"); break;
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_NOPASSWD: reason = QStringLiteral("密码不对"); break;
        case ZIP_ER_MEMORY: reason = QStringLiteral("内存不足"); break;
        case ZIP_ER_NOENT: reason = QStringLiteral("文件不存在"); break;
        case ZIP_ER_EXISTS: reason = QStringLiteral("文件已存在"); break;
        case ZIP_ER_CANCELLED: reason = QStringLiteral("已停止"); break;
        default: reason = QStringLiteral("压缩文件出错"); break;
        }
    }
    // The string from zip_error_strerror belongs to the error object, so it is converted here,
    // before a caller finalises that object.
    return platform::WithOwnText(reason, QString::fromLocal8Bit(zip_error_strerror(error)));
}

} // namespace

QString ZipErrorText(int code)
{
    // A bare code carries no system error; zip_error_init_with_code takes that from the current
    // errno, so call this straight after the libzip call that failed.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = ZipErrorWords(&error);
    zip_error_fini(&error);
    return text;
}

QString ArchiveErrorText(zip_t *archive)
{
    return ZipErrorWords(zip_get_error(archive));
}

// what() holds the same combined text as message(), in UTF-8, while reason is also kept
// uncombined.
OfficeFileError::OfficeFileError(const QString &message, const QString &path, const QString &reason)
    : std::runtime_error(platform::Because(message, reason).toStdString())
    , m_message(platform::Because(message, reason))
    , m_path(path)
    , m_reason(reason)
{
}

void WriteZipPackage(const QString &path, const PackageParts &parts)
{
    const QString failed = QStringLiteral("无法保存文件：") + path;
    // A relative path is resolved against the current directory, so a bare file name checks that
    // directory.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw OfficeFileError(failed, path, QStringLiteral("文件夹不存在"));

    // The package is made in memory and written as a whole file, so that a full disk says why and
    // nothing of it stays behind (libzip's own temporary would outlive a killed program).
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memory) {
        const QString reason = ZipErrorWords(&error);
        zip_error_fini(&error);
        throw OfficeFileError(failed, path, reason);
    }
    zip_t *archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (!archive) {
        const QString reason = ZipErrorWords(&error);
        zip_error_fini(&error);
        // zip_open_from_source takes over the source only on success, so here it is still ours to
        // free.
        zip_source_free(memory);
        throw OfficeFileError(failed, path, reason);
    }
    zip_error_fini(&error);
    // Kept past zip_close, which writes the package into it.
    zip_source_keep(memory);
    const auto release = [](zip_source_t *s) { zip_source_free(s); };
    // The archive and this holder now own one reference each. zip_close or zip_discard drops the
    // archive's, the holder drops the other on return or throw, so the branches below must not
    // free memory themselves.
    std::unique_ptr<zip_source_t, decltype(release)> bytesHolder(memory, release);

    // The sources point into parts, which outlive zip_close.
    for (const auto &[name, bytes] : parts) {
        // The final 0 leaves the bytes owned by parts; libzip must not free them.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source) {
            const QString reason = ArchiveErrorText(archive);
            zip_discard(archive);
            throw OfficeFileError(failed, path, reason);
        }
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            const QString reason = ArchiveErrorText(archive);
            // zip_file_add takes over the source only when it succeeds; after that, freeing it
            // here would be a double free.
            zip_source_free(source);
            zip_discard(archive);
            throw OfficeFileError(failed, path, reason);
        }
        // Pictures are compressed already; deflating them again only costs time.
        if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The parts are read, compressed and written only now. Success frees the archive; after a
    // failure it still exists and has to be discarded.
    if (zip_close(archive) != 0) {
        const QString reason = ArchiveErrorText(archive);
        zip_discard(archive);
        throw OfficeFileError(failed, path, reason);
    }

    QByteArray package;
    if (zip_source_open(memory) != 0)
        throw OfficeFileError(failed, path, ZipErrorWords(zip_source_error(memory)));
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size only spares the array from regrowing; without it the loop below still reads to the
    // end.
    if (zip_source_stat(memory, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        package.reserve(qsizetype(stat.size));
    char buffer[64 * 1024];
    zip_int64_t n = 0;
    // Each read gives the number of bytes, 0 at the end or a negative value on an error: a package
    // of 150000 bytes arrives as 65536, 65536 and 18928, then 0.
    while ((n = zip_source_read(memory, buffer, sizeof buffer)) > 0)
        package.append(buffer, qsizetype(n));
    const QString readError = n < 0 ? ZipErrorWords(zip_source_error(memory)) : QString();
    zip_source_close(memory);
    if (!readError.isEmpty())
        throw OfficeFileError(failed, path, readError);

    QString reason;
    if (!platform::SaveWholeFile(path, package, &reason))
        throw OfficeFileError(failed, path, reason);
}

QMap<QString, QByteArray> ReadZipPackage(const QString &path)
{
    const QString failed = QStringLiteral("无法读取文件：") + path;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        throw OfficeFileError(failed, path, ZipErrorText(code));
    // zip_discard closes without writing anything, which suits an archive that is only read.
    const auto closer = [](zip_t *a) { zip_discard(a); };
    std::unique_ptr<zip_t, decltype(closer)> guard(archive, closer);

    QMap<QString, QByteArray> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            throw OfficeFileError(failed, path, ArchiveErrorText(archive));
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            throw OfficeFileError(failed, path, ArchiveErrorText(archive));
        // An entry of size 0, such as a folder, gives an empty array and a read of 0 bytes, which
        // passes the check below.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // A short read is a failure too, since the rest of the array was never initialised.
        if (read < 0 || zip_uint64_t(read) != stat.size)
            throw OfficeFileError(failed, path, QStringLiteral("entry truncated: ") + QString::fromUtf8(stat.name));
        // If a name occurs twice, the later entry replaces the earlier one. The map sorts by name,
        // so the archive's own order is lost.
        entries.insert(QString::fromUtf8(stat.name), bytes);
    }
    return entries;
}

} // namespace office
