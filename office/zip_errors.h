#pragma once

// libzip's errors for messages, the reason in Chinese first and libzip's words after it: the Office
// packages and the data-folder backups share them.

#include <QString>

#include <zip.h>

namespace office {

QString ZipErrorText(int code);
QString ArchiveErrorText(zip_t *archive);

} // namespace office
