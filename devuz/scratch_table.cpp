/*
 * Keeps sheet rows in a temporary database table, where they can be cleaned, split and read back
 * in the order they were added. create() has to come first and records the connection's session;
 * drop(), goneWithConnection() and remadeAfterLostConnection() compare that number with the
 * current session to tell whether the table can still be there. fill() chains clear(), append()
 * and removeEmptyRows() in one transaction, while split() rearranges the stored rows. Column names
 * come from one shared list, so the SQL column lists and the bound values line up by position.
 */
#include "scratch_table.h"

#include "sheet_copy.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/sql_driver.h"

#include <QRandomGenerator>

namespace devuz {

namespace {

// Columns A to P: the ones the column menu, the empty-row test and the split know.
constexpr int kMenuColumns = 16;

// Cells are never NULL: the empty-row and no-name tests compare with ''.
QVariant scratchText(const QString &Text)
{
    return Text.isNull() ? QVariant(QStringLiteral("")) : QVariant(Text);
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

// The position in this list is the column number counted from 0. Its length must equal
// kScratchColumns: append() names these columns but writes that many placeholders for each row.
const QStringList &ScratchColumnNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (char c = 'A'; c <= 'Z'; ++c)
            n << QString(QChar(c));
        n << QStringLiteral("AA") << QStringLiteral("AB") << QStringLiteral("AC") << QStringLiteral("AD");
        return n;
    }();
    return names;
}

QString RandomScratchName()
{
    QString name = QStringLiteral("Tp");
    for (int i = 0; i < 10; ++i)
        name += QChar(u'0' + QRandomGenerator::global()->bounded(9));
    return name;
}

std::optional<TSplitBlock> SplitBlockAt(const QString &Letter)
{
    const QString l = Letter.trimmed().toUpper();
    if (l.size() != 1 || l[0] < u'C' || l[0] > u'O')
        return std::nullopt;
    // Counted from 0, this is also the number of columns to the left of the letter. C moves C and
    // D into A and B (min(2, 14) = 2); K moves K to P into A to F (min(10, 6) = 6).
    const int first = l[0].unicode() - u'A';
    // The right block is as wide as the left one, cut at column P.
    return TSplitBlock{first, std::min(first, kMenuColumns - first)};
}

QString ShownColumnList(const std::array<bool, 16> &Shown)
{
    // With no column shown the result is empty, which rows() takes as every column, not as none.
    QStringList list;
    for (int i = 0; i < kMenuColumns; ++i)
        if (Shown[i])
            list << ScratchColumnNames()[i];
    return list.join(u',');
}

TScratchTable::TScratchTable(QString Name) : m_name(std::move(Name)) {}

appserver::Database &TScratchTable::db() const
{
    return appserver::AppServer::database();
}

void TScratchTable::create()
{
    appserver::Database &d = db();
    QStringList columns;
    for (const QString &c : ScratchColumnNames())
        columns << d.driver().columnDefinition(appserver::textCol(c));
    // The inserts leave id out, so the database numbers the rows itself and "order by id" gives
    // them back as they were added.
    columns << d.driver().columnDefinition(appserver::identityCol(QStringLiteral("id")));
    d.execute(QStringLiteral("create temporary table ") + m_name + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
              + u')');
    // Recorded only once the statement has succeeded: if making the table anew fails, the old
    // number stays and remadeAfterLostConnection() tries again at its next call.
    m_session = d.session();
}

void TScratchTable::drop() noexcept
{
    try {
        // On a newer session the table went with the old connection, so there is nothing to drop.
        // The running test comes first because db() works on the running server.
        if (appserver::AppServer::isRunning() && db().session() == m_session)
            db().execute(QStringLiteral("drop table ") + m_name);
    } catch (...) {
    }
}

bool TScratchTable::remadeAfterLostConnection(const QList<QStringList> &Rows)
{
    appserver::Database &d = db();
    d.ensureConnected();
    if (d.session() == m_session)
        return false;
    create();
    try {
        fill(Rows);
    } catch (...) {
        drop();
        // Takes back the session create() has just recorded; otherwise the next call would find it
        // equal and return false with no table there.
        m_session = 0;
        throw;
    }
    return true;
}

bool TScratchTable::goneWithConnection() const
{
    return db().session() != m_session;
}

void TScratchTable::clear()
{
    db().execute(QStringLiteral("delete from ") + m_name);
}

void TScratchTable::fill(const QList<QStringList> &Rows)
{
    // append() opens a transaction of its own inside this one. The outer one ties the deletion of
    // the old rows to the arrival of the new ones, so a failure in between does not leave the
    // table empty.
    appserver::Transaction tx(db());
    clear();
    append(Rows);
    removeEmptyRows();
    tx.commit();
}

void TScratchTable::append(const QList<QStringList> &Rows)
{
    // A few rows to a statement: a large sheet is not a round trip per row, and the driver's look-up
    // of each bound value by its number grows with the square of their count.
    constexpr int kRowsPerInsert = 4;
    appserver::Database &d = db();
    appserver::Transaction tx(d);
    const QString head = QStringLiteral("insert into ") + m_name + QStringLiteral(" (") + ScratchColumnNames().join(u',')
                         + QStringLiteral(") values ");
    const QString oneRow = u'(' + placeholders(kScratchColumns) + u')';
    // Ten rows go as statements of 4, 4 and 2; a full statement binds 4 × 30 = 120 values. Past
    // the end of a short row value(c) gives a null text, which scratchText() turns into ''; texts
    // after the thirtieth are left out.
    for (qsizetype first = 0; first < Rows.size(); first += kRowsPerInsert) {
        const qsizetype count = std::min<qsizetype>(kRowsPerInsert, Rows.size() - first);
        QVariantList values;
        values.reserve(count * kScratchColumns);
        for (qsizetype r = first; r < first + count; ++r)
            for (int c = 0; c < kScratchColumns; ++c)
                values << scratchText(Rows[r].value(c));
        d.execute(head + QStringList(count, oneRow).join(u','), values);
    }
    tx.commit();
}

void TScratchTable::removeEmptyRows()
{
    // Only A to P count, so a row whose sole text stands in Q or beyond is deleted as well.
    QStringList empty;
    for (int c = 0; c < kMenuColumns; ++c)
        empty << ScratchColumnNames()[c] + QStringLiteral("=''");
    db().execute(QStringLiteral("delete from ") + m_name + QStringLiteral(" where ") + empty.join(QStringLiteral(" and ")));
}

dataset::DataSet TScratchTable::rows(const QString &Columns) const
{
    // Columns goes into the statement as it is, so it has to be a list of this table's column
    // names.
    const QString list = Columns.isEmpty() ? ScratchColumnNames().join(u',') : Columns;
    return db().query(QStringLiteral("select ") + list + QStringLiteral(" from ") + m_name + QStringLiteral(" order by id"));
}

int TScratchTable::count() const
{
    return int(db().query(QStringLiteral("select count(*) from ") + m_name).asInteger(0, 0));
}

int TScratchTable::deleteByName(const QString &Name)
{
    return db().execute(QStringLiteral("delete from ") + m_name + QStringLiteral(" where A=?"), {Name});
}

void TScratchTable::split(const QString &Letter, const QList<QStringList> &GridRows)
{
    appserver::Database &d = db();
    appserver::Transaction tx(d);
    if (const std::optional<TSplitBlock> block = SplitBlockAt(Letter)) {
        const QStringList &names = ScratchColumnNames();
        // The rows present before the split: the moved ones get larger ids.
        const qint64 lastEarlier = d.query(QStringLiteral("select max(id) from ") + m_name).asInteger(0, 0);
        const QString insert = QStringLiteral("insert into ") + m_name + QStringLiteral(" (")
                               + names.mid(0, block->Width).join(u',') + QStringLiteral(") values (")
                               + placeholders(block->Width) + u')';
        // The moved texts come from GridRows, not from the table, so the grid must be up to date:
        // the block's columns are blanked below whatever they hold.
        for (const QStringList &row : GridRows) {
            QVariantList values;
            for (int i = 0; i < block->Width; ++i) {
                QString text = row.value(block->First + i);
                if (i == 0)
                    text.remove(u'?');
                values << scratchText(text);
            }
            d.execute(insert, values);
        }
        QStringList blank;
        for (int i = 0; i < block->Width; ++i)
            blank << names[block->First + i] + QStringLiteral("=''");
        d.execute(QStringLiteral("update ") + m_name + QStringLiteral(" set ") + blank.join(u',')
                      + QStringLiteral(" where id<=?"),
                  {lastEarlier});
    }
    // Runs for a letter that does not split, too. After a split it also removes moved rows whose
    // new name is empty, including one that held only question marks.
    d.execute(QStringLiteral("delete from ") + m_name + QStringLiteral(" where A=''"));
    tx.commit();
}

} // namespace devuz
