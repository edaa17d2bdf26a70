/*
 * Adds a new item to one of a company's detail tables: it finds or creates the item's catalogue
 * code, then writes one or two rows whose keys contain that code. SameNameQuestions only reports
 * names already present, so it belongs before AddDetailItem, which asks nothing and takes the
 * decision as SameNameWanted. New codes and ids are computed from the rows already stored, so
 * computing and inserting happen in one transaction with the tables locked. The caller's tree
 * serves to find parents and is not changed; the new nodes are returned instead.
 */
#include "indicators/detail_item_codes.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Tells which tables build codes on a base of 10000 instead of 100000, so that level 2 begins at
// 20001 rather than 200001. Their new keys put a letter before the code, the layout counterpart
// relies on.
bool fiveDigitTable(int Table)
{
    return Table == ProfitBreakdownTable || Table == RevenueDetailTable || Table == CostDetailTable;
}

bool hasNamedRow(const QString &ListTable, const QString &Company, const QString &Name)
{
    return Tdm::OpenSQL(QStringLiteral("select count(*) from ") + ListTable
                            + QStringLiteral(" where fd_comcode = ? and fd_Name = ?"),
                        {Company, Name})
               .asInteger(0, 0)
           > 0;
}

// The largest Fd_selfID of the tables over all companies, plus 1.
int nextSelfId(const QStringList &ListTables)
{
    // The maximum of an empty table is null and is skipped, so the first id is 1. For two tables
    // with maxima 7 and 12 the result is 13, unused in both.
    qint64 largest = 0;
    for (const QString &t : ListTables) {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select max(Fd_selfID) from ") + t);
        if (d.rowCount() > 0 && !d.isNull(0, 0))
            largest = std::max(largest, d.asInteger(0, 0));
    }
    return int(largest) + 1;
}

// The catalogue code of Name under Key: the one catalogued, unless a new one is wanted.
QString catalogueCode(const QString &Key, const QString &Name, int Level, int Base, bool NewCode, const QString &Unit,
                      bool FillEmptyUnit)
{
    const dataset::DataSet found =
        Tdm::OpenSQL(QStringLiteral("select fd_ItemCode, units from db_Items where fd_ItemName = ? and lower(fd_comcode) = lower(?)"),
                     {Name, Key});
    if (found.rowCount() > 0) {
        // A unit already present is kept. A blank one is filled even when a new code is wanted
        // below.
        if (FillEmptyUnit && found.asString(0, 1).trimmed().isEmpty())
            Tdm::ExecSQL(QStringLiteral("update db_Items set units = ? where fd_ItemName = ? and lower(fd_comcode) = lower(?)"),
                         {Unit, Name, Key});
        if (!NewCode)
            return found.asString(0, 0);
    }
    // The new number follows from how many codes under Key start with the level digit: at level 2
    // with base 10000 and three such codes, it is 20000 + 1 + 3 = 20004.
    const qint64 taken = Tdm::OpenSQL(QStringLiteral("select count(fd_ItemCode) from db_Items where lower(fd_comcode) = lower(?) "
                                                     "and fd_ItemCode like ?"),
                                      {Key, QString(QString::number(Level) + u'%')})
                             .asInteger(0, 0);
    const QString code = QString::number(qint64(Level) * Base + 1 + taken);
    Tdm::ExecSQL(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values (?, ?, ?, ?)"),
                 {Name, code, Key, Unit});
    return code;
}

// The last node of Tree whose key holds Letter and the code digits of the parent's key (its
// characters 2 to 6); the parent itself when none does.
int counterpart(const QList<TDetailItemNode> &Tree, int ParentIndex, QChar Letter)
{
    // A negative index stands for a top-level item, which has no parent to look up.
    if (ParentIndex < 0)
        return ParentIndex;
    // For the parent key "c10003" and the letter p, the key sought is "p10003".
    const QString wanted = Letter + Tree[ParentIndex].Key.mid(1, 5);
    for (qsizetype i = Tree.size() - 1; i >= 0; --i)
        if (Tree[i].Key.contains(wanted))
            return int(i);
    return ParentIndex;
}

void insertItemRow(const QString &ListTable, const QString &Company, const TDetailItemNode &Node, const QString &TypeCaption)
{
    // A table name cannot be a bound parameter, so it is joined into the statement; callers take
    // it from DetailListTables. The values are bound.
    Tdm::ExecSQL(QStringLiteral("insert into ") + ListTable
                     + QStringLiteral(" (fd_selfID, fd_ParaentID, fd_Code, fd_Name, fd_Type, Fd_comcode, Fd_checked) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                 {Node.Id, Node.ParentId, Node.Key, Node.Caption, TypeCaption, Company, NewItemMark(ListTable)});
}

class ItemAdder {
public:
    ItemAdder(int Table, const QString &Company, const QList<TDetailItemNode> &Tree, const TAddItemChoice &Choice)
        : m_table(Table), m_company(Company), m_tree(Tree), m_choice(Choice)
    {
    }

    // A node below Tree[ParentIndex] written as a row of the table, with its id from Ids.
    TAddedItem place(const QString &ListTable, int ParentIndex, const QString &Key, const QString &Caption,
                     const QStringList &Ids)
    {
        TAddedItem added;
        added.ParentIndex = ParentIndex;
        added.Node.Id = nextSelfId(Ids);
        // A parent id of 0 marks a top-level row.
        added.Node.ParentId = ParentIndex >= 0 ? m_tree[ParentIndex].Id : 0;
        added.Node.Key = Key;
        added.Node.Caption = Caption;
        // Written at once because the next call of place derives its id from the stored maximum;
        // if the insert were delayed, a revenue and a cost row would get the same id.
        insertItemRow(ListTable, m_company, added.Node, DetailTableCaptions[m_table]);
        return added;
    }

    // Writes a revenue row, a cost row or both, or one row with the letter X when neither is
    // chosen. Both rows share the code, so 20004 becomes p20004 and c20004, and counterpart can
    // later find one from the other.
    QList<TAddedItem> profitBreakdown(const QString &Name, int ParentIndex, const QString &Code)
    {
        const QString &table = DetailListTables[ProfitBreakdownTable];
        QList<TAddedItem> out;
        int parent = ParentIndex;
        if (m_choice.Revenue) {
            parent = counterpart(m_tree, parent, u'p');
            out << place(table, parent, u'p' + Code, m_choice.Suffix ? Name + QStringLiteral("收入") : Name, {table});
        }
        if (m_choice.Cost) {
            // The parent may already have been moved to the p side above; this still works because
            // counterpart ignores the first letter of the parent's key.
            parent = counterpart(m_tree, parent, u'c');
            out << place(table, parent, u'c' + Code, m_choice.Suffix ? Name + QStringLiteral("成本") : Name, {table});
        }
        if (!m_choice.Revenue && !m_choice.Cost)
            out << place(table, ParentIndex, u'X' + Code, Name, {table});
        return out;
    }

    // Writes the item into its own table and, when both revenue and cost are chosen, a twin into
    // the other table. The twin has the same id, parent id and code; its letter differs and, with
    // Suffix, its caption ending. The returned node is the one in the item's own table.
    TAddedItem revenueOrCost(const QString &Name, int ParentIndex, const QString &Code)
    {
        const bool revenue = m_table == RevenueDetailTable;
        const QChar letter = revenue ? u'p' : u'c';
        const QString own = DetailListTables[m_table];
        const QString other = DetailListTables[revenue ? CostDetailTable : RevenueDetailTable];
        const bool mirror = m_choice.Revenue && m_choice.Cost;
        int parent = ParentIndex;
        QString caption = Name;
        if (m_choice.Suffix) {
            parent = counterpart(m_tree, parent, letter);
            caption += revenue ? QStringLiteral("收入") : QStringLiteral("成本");
        }
        // A mirrored item takes an id free in both tables.
        const TAddedItem added = place(own, parent, letter + Code, caption, mirror ? QStringList{own, other} : QStringList{own});
        if (mirror) {
            TDetailItemNode twin = added.Node;
            twin.Key = QChar(revenue ? u'c' : u'p') + added.Node.Key.mid(1);
            // Both endings are two characters long, so chopped(2) removes exactly the one added
            // above: 材料收入 becomes 材料成本.
            if (m_choice.Suffix)
                twin.Caption = caption.chopped(2) + (revenue ? QStringLiteral("成本") : QStringLiteral("收入"));
            insertItemRow(other, m_company, twin, DetailTableCaptions[revenue ? CostDetailTable : RevenueDetailTable]);
        }
        return added;
    }

private:
    int m_table;
    QString m_company;
    // Held by reference, so the adder must not outlive the caller's tree.
    const QList<TDetailItemNode> &m_tree;
    TAddItemChoice m_choice;
};

} // namespace

QStringList SameNameQuestions(int Table, const QString &Company, const QString &Name, const TAddItemChoice &Choice)
{
    QStringList questions;
    // Stored is the caption as the new row would carry it: with Suffix, 材料 is looked up as 材料收入,
    // and an existing row named just 材料 raises no question.
    const auto ask = [&](const QString &ListTable, const QString &Stored, const QString &Question) {
        if (hasNamedRow(ListTable, Company, Stored))
            questions << Question;
    };
    switch (Table) {
    case ProfitBreakdownTable: {
        const QString &t = DetailListTables[Table];
        if (Choice.Suffix) {
            if (Choice.Revenue)
                ask(t, Name + QStringLiteral("收入"), Name + QStringLiteral("收入已存在,是否增加同名项目?"));
            if (Choice.Cost)
                ask(t, Name + QStringLiteral("成本"), Name + QStringLiteral("成本已存在,是否增加同名项目?"));
        } else {
            ask(t, Name, Name + QStringLiteral("已存在,是否增加同名项目?"));
        }
        break;
    }
    // Without Revenue chosen, AddDetailItem writes nothing for this table, so there is nothing to
    // ask; the cost table below follows the same rule.
    case RevenueDetailTable:
        if (Choice.Revenue)
            ask(DetailListTables[Table], Choice.Suffix ? Name + QStringLiteral("收入") : Name,
                Name + QStringLiteral("收入表里已存在,是否增加同名项目？"));
        break;
    case CostDetailTable:
        if (Choice.Cost)
            ask(DetailListTables[Table], Choice.Suffix ? Name + QStringLiteral("成本") : Name,
                Name + QStringLiteral("成本表里已存在,是否增加同名项目？"));
        break;
    default:
        ask(DetailListTables[Table], Name, Name + QStringLiteral("已存在,是否增加同名项目?"));
    }
    return questions;
}

int ItemLevelDigit(const QString *ParentKey)
{
    if (!ParentKey)
        return 1;
    // A key shorter than two characters gives a null character, which lies below "0" and so ends
    // in the error as well.
    const QChar c = ParentKey->size() > 1 ? ParentKey->at(1) : QChar();
    if (c < u'0' || c > u'9')
        throw std::runtime_error(QStringLiteral("项目代码“%1”不能确定新项目的级别。").arg(*ParentKey).toStdString());
    // The parent key "p20004" has the digit 2, so its new child is at level 3.
    return c.unicode() - u'0' + 1;
}

QList<TAddedItem> AddDetailItem(int Table, const QString &Company, const QString &Name, int ParentIndex,
                                const QList<TDetailItemNode> &Tree, const TAddItemChoice &Choice, bool SameNameWanted)
{
    // A negative ParentIndex passes, since it means a top-level item.
    if (Table < 0 || Table >= DetailTableCount || ParentIndex >= Tree.size())
        throw std::invalid_argument("no such detail table or parent");
    // From here on the returned name is used instead of Name, so the catalogue and the rows carry
    // the same text.
    const QString name = appserver::StorableName(Name, DetailListTables[Table], QStringLiteral("fd_name"), QStringLiteral("项目名称"));
    if ((Table == RevenueDetailTable && !Choice.Revenue) || (Table == CostDetailTable && !Choice.Cost))
        return {};
    // Worked out before the transaction begins, because it throws when the parent's key has no
    // level digit.
    const int level = ItemLevelDigit(ParentIndex >= 0 ? &Tree[ParentIndex].Key : nullptr);

    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // The locks come before the first count or maximum is read; otherwise two users adding at the
    // same time could compute the same code or id. The opposite table is included because a twin
    // may be written there.
    QStringList locked{QStringLiteral("db_Items"), DetailListTables[Table]};
    if (Table == RevenueDetailTable || Table == CostDetailTable)
        locked << DetailListTables[Table == RevenueDetailTable ? CostDetailTable : RevenueDetailTable];
    db.lockTables(locked);

    const bool five = fiveDigitTable(Table);
    // Only the revenue table fills a blank unit of an existing entry; a new entry takes
    // Choice.Unit whichever table it is added from.
    const QString code = catalogueCode(DetailCatalogueKeys[Table], name, level, five ? 10000 : 100000, SameNameWanted,
                                       Choice.Unit, Table == RevenueDetailTable);
    ItemAdder adder(Table, Company, Tree, Choice);
    QList<TAddedItem> out;
    // Tested before five, which is true for this table too.
    if (Table == ProfitBreakdownTable)
        out = adder.profitBreakdown(name, ParentIndex, code);
    else if (five)
        out << adder.revenueOrCost(name, ParentIndex, code);
    else
        out << adder.place(DetailListTables[Table], ParentIndex, code, name, {DetailListTables[Table]});
    // Reached once the catalogue entry and the rows are in, so they are committed together.
    tx.commit();
    return out;
}
