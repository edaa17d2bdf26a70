// The connection string under libFuzzer, as the login reads it from Morvex.ini: the input is the
// string (UTF-8, and the code page 936 bytes the base64 of [Server Link] LinkString decodes to).
// A string that parses must parse to the same settings again once written out.

#include "appserver/connection_string.h"
#include "appserver/errors.h"
#include "fuzz_support.h"
#include "platform/codepage.h"

#include <cstdlib>

namespace {

void CheckParse(const QString &text)
{
    appserver::ConnectionSettings first;
    try {
        first = appserver::ConnectionSettings::parse(text);
    } catch (const appserver::ServerError &) {
        return;
    }
    const appserver::ConnectionSettings again = appserver::ConnectionSettings::parse(first.toString());
    if (again.engine != first.engine || again.database != first.database || again.host != first.host
        || again.port != first.port || again.user != first.user || again.options != first.options)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    CheckParse(QString::fromUtf8(bytes));
    CheckParse(platform::fromCp936(bytes));
    CheckParse(platform::fromCp936(QByteArray::fromBase64(bytes)));
    return 0;
}
