#include "app_server.h"

#include "errors.h"

namespace appserver {

namespace {
std::unique_ptr<Database> &current()
{
    // Built on first use and empty until start succeeds.
    static std::unique_ptr<Database> db;
    return db;
}
} // namespace

void AppServer::start(const ConnectionSettings &settings, const OpenOptions &options)
{
    current() = Database::open(settings, options);
}

void AppServer::shutdown()
{
    current().reset();
}

bool AppServer::isRunning()
{
    return current() != nullptr;
}

Database &AppServer::database()
{
    if (!current())
        throw ServerError(QStringLiteral("应用程序服务器未启动。"));
    return *current();
}

void AppServer::switchTo(const ConnectionSettings &settings, const OpenOptions &options)
{
    // Opened before the running one is replaced: if open throws, current() is untouched. The
    // assignment then destroys the old Database, so references got earlier from database() must
    // not be used after a switch.
    auto next = Database::open(settings, options);
    current() = std::move(next);
}

QString AppServer::connectionString()
{
    return current() ? current()->settings().toString() : QString();
}

} // namespace appserver
