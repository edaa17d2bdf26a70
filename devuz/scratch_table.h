#pragma once

// The scratch table of one import window: "Tp" and ten random digits, a temporary table of
// DevUz's own connection (no other user sees it, and a program that dies leaves none behind).
// Columns A to AD hold the texts of a copied sheet, id keeps the order of insertion; rows are
// shown and processed in id order.

#include "dataset/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace appserver {
class Database;
}

namespace devuz {

// The thirty column names A … Z, AA … AD.
const QStringList &ScratchColumnNames();

// "Tp" followed by ten digits, each drawn from 0 to 8.
QString RandomScratchName();

// The columns of a split at a letter: the block that starts at grid position First and is Width
// columns wide moves below, into columns A onwards. Letters C to O (either case) split; nullopt
// for any other.
struct TSplitBlock {
    int First = 0;
    int Width = 0;
};
std::optional<TSplitBlock> SplitBlockAt(const QString &Letter);

// The shown columns of the column menu (A to P) as a select list: "A,B,D"; empty when none.
QString ShownColumnList(const std::array<bool, 16> &Shown);

class TScratchTable {
public:
    // Works on the running application server's database.
    explicit TScratchTable(QString Name = RandomScratchName());

    const QString &name() const { return m_name; }

    void create();
    // Drops it, ignoring a failure (the connection may be gone already).
    void drop() noexcept;
    // The table lives on the connection: when the server ended that connection, it is made again
    // on the new one, holding Rows as fill() stores them (true). Opens an ended connection anew
    // first. A failure leaves it to be made again at the next call.
    bool remadeAfterLostConnection(const QList<QStringList> &Rows);
    // The connection it was made on has been opened anew since: the table went with the old one.
    bool goneWithConnection() const;
    void clear();

    // Empties the table and stores the rows (kScratchColumns texts each, shorter rows filled with
    // empty texts), then removes the rows whose columns A to P are all empty. One transaction.
    void fill(const QList<QStringList> &Rows);
    // The same in steps: rows added after the others (one transaction each), then the empty ones
    // removed.
    void append(const QList<QStringList> &Rows);
    void removeEmptyRows();

    // The rows in id order; Columns empty: every column A to AD.
    dataset::DataSet rows(const QString &Columns = {}) const;
    int count() const;

    // Deletes every row whose column A equals Name; the number deleted.
    int deleteByName(const QString &Name);

    // Moves the block at Letter of every grid row (grid positions, as shown) into new rows below,
    // blanks that block's columns in the earlier rows and removes the rows without a name. An
    // unknown letter only removes the rows without a name. One transaction: a failure leaves the
    // table as it was.
    void split(const QString &Letter, const QList<QStringList> &GridRows);

private:
    appserver::Database &db() const;

    QString m_name;
    quint64 m_session = 0; // the connection's session it was made on
};

} // namespace devuz
