#pragma once

// libzip's error texts for messages: the Office packages and the data-folder backups share them.

#include <QString>

#include <zip.h>

namespace office {

QString ZipErrorText(int code);
QString ArchiveErrorText(zip_t *archive);

} // namespace office
