#pragma once

#include <QList>

#include <functional>

namespace appserver {

class Database;

// A data change of the upgrade ladder: the rows a version brings (rights, seed rows of its
// tables) or the rows it mends. It runs once in a database's life, inside the ladder's
// transaction: on an upgrade right after the tables, columns and indexes of its version are
// made, and on a new database after the seed rows.
struct UpgradeStep {
    int version = 0;
    std::function<void(Database &)> apply;
    // On an upgrade, runs before its version's tables, columns and indexes are made: a step that
    // mends the rows a new unique index would refuse.
    bool beforeSchema = false;
};

// Every step, in version order.
QList<UpgradeStep> upgradeSteps();

} // namespace appserver
