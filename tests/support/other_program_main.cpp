// Another program on an embedded database, as DevUz or the program of a second desktop is: a
// connection of its own in a process of its own.
//
// morvex_other_program FILE [--hold] STATEMENT...
// Opens FILE (never makes one), runs the statements in order and prints the first column of each
// row read, one a line. With --hold it then prints "holding" and keeps the connection open until
// its input ends. Then it closes the connection and ends: 0, or 1 with the engine's words.

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int Fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
    sqlite3_close(db);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--hold] STATEMENT...\n", argv[0]);
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return Fail(db, argv[1]);
    sqlite3_busy_timeout(db, 10000);
    bool hold = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hold") == 0) {
            hold = true;
            continue;
        }
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, argv[i], -1, &stmt, nullptr) != SQLITE_OK)
            return Fail(db, argv[i]);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char *text = sqlite3_column_text(stmt, 0);
            std::printf("%s\n", text ? reinterpret_cast<const char *>(text) : "");
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return Fail(db, argv[i]);
    }
    if (hold) {
        std::printf("holding\n");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
    if (sqlite3_close(db) != SQLITE_OK)
        return Fail(db, "close");
    return 0;
}
