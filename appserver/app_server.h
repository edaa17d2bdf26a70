#pragma once

#include "connection_string.h"
#include "database.h"

#include <memory>

namespace appserver {

// The application server, in process: it owns the one database connection that every
// interface object works through. "Starting the server" opens the database; ShutdownServer
// closes it. Interface objects are created per use and find the running server here.
class AppServer {
public:
    // Opens the database named by settings (creating it when new) and makes it the running one.
    static void start(const ConnectionSettings &settings, const OpenOptions &options = {});
    static void shutdown();
    static bool isRunning();
    // The running server's database; throws ServerError when the server is not running.
    static Database &database();
    // Switches to another database at once; on failure the current one stays in use.
    static void switchTo(const ConnectionSettings &settings, const OpenOptions &options = {});
    static QString connectionString();
};

} // namespace appserver
