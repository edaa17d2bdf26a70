/*
 * Renames a detail item in the company's tree table and in the db_Items row its key leads to, and
 * supplies the values the dialog opens with. RenameStart and RenameDetailItem both turn the key
 * into a catalogue code through ItemCatalogueCode, so the unit shown and the unit written belong
 * to the same row. The suffix travels outside the typed name: RenameStart takes it off the caption
 * and RenameDetailItem puts it back from the old caption. Table indexes the name and key lists
 * directly, so it must be a valid table index.
 */
#include "indicators/detail_item_rename.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"

namespace {

bool pairedTable(int Table)
{
    return Table == ProfitBreakdownTable || Table == RevenueDetailTable || Table == CostDetailTable;
}

void renameRows(const QString &ListTable, const QString &Company, const QString &Key, const QString &Name)
{
    Tdm::ExecSQL(QStringLiteral("update ") + ListTable + QStringLiteral(" set fd_name = ? where fd_code = ? and fd_comcode = ?"),
                 {Name, Key, Company});
}

void renameCatalogue(int Table, const QString &Code, const QString &Name, const QString &Unit)
{
    // fd_comcode is matched with the table's catalogue key here, not with a company, so the new
    // name and unit hold for all companies that use this code.
    Tdm::ExecSQL(QStringLiteral("update db_Items set fd_itemname = ?, units = ? where fd_itemcode = ? and lower(fd_comcode) = lower(?)"),
                 {Name, Unit, Code, DetailCatalogueKeys[Table]});
}

} // namespace

bool IsLetteredItem(int Table, const QString &Key)
{
    return pairedTable(Table) && (Key.startsWith(u'p') || Key.startsWith(u'c'));
}

QString NameSuffix(const QString &Caption)
{
    if (Caption.endsWith(QStringLiteral("收入")))
        return QStringLiteral("收入");
    if (Caption.endsWith(QStringLiteral("成本")))
        return QStringLiteral("成本");
    return {};
}

QString ItemCatalogueCode(int Table, const QString &Key)
{
    // Cuts any leading non-digit, so "X50012" gives "50012" just as "p50012" does, although
    // IsLetteredItem accepts only p and c. An empty key is tested before at(0) is read.
    if (pairedTable(Table) && !Key.isEmpty() && !Key.at(0).isDigit())
        return Key.mid(1);
    return Key;
}

TRenameStart RenameStart(const TRenameItem &Item)
{
    TRenameStart start;
    start.ChoiceShown = pairedTable(Item.Table);
    start.UnitEditable = Item.Table == RevenueDetailTable || Item.Table == CostDetailTable || Item.Table == SpecialItemTable;
    start.Group = start.ChoiceShown;
    start.Name = Item.Caption;
    // Both suffixes are two characters long, hence chopped(2). A caption without a suffix is shown
    // whole.
    if (IsLetteredItem(Item.Table, Item.Key) && !NameSuffix(Item.Caption).isEmpty())
        start.Name = Item.Caption.chopped(2);
    const dataset::DataSet unit =
        Tdm::OpenSQL(QStringLiteral("select units from db_Items where fd_itemcode = ? and lower(fd_comcode) = lower(?)"),
                     {ItemCatalogueCode(Item.Table, Item.Key), DetailCatalogueKeys[Item.Table]});
    if (unit.rowCount() > 0)
        start.Unit = unit.asString(0, 0);
    return start;
}

TRenameResult RenameDetailItem(const TRenameItem &Item, const QString &Company, const TRenameChoice &Choice)
{
    const QString typed = appserver::StorableName(Choice.Typed, DetailListTables[Item.Table], QStringLiteral("fd_name"),
                                                  QStringLiteral("项目名称"));
    // A blank unit text is stored as "￥", while 无单位 stores an empty string.
    const QString unit = Choice.HasUnit ? (Choice.UnitText.trimmed().isEmpty() ? QStringLiteral("￥") : Choice.UnitText.trimmed())
                                        : QString();
    const bool lettered = IsLetteredItem(Item.Table, Item.Key);
    const QString suffix = lettered ? NameSuffix(Item.Caption) : QString();
    // With the caption "甲收入" and "乙" typed, the item becomes "乙收入" and its mirror "乙成本". Without a
    // suffix this value goes unused and both get the typed name.
    const QString otherSuffix = suffix == u"收入" ? QStringLiteral("成本") : QStringLiteral("收入");

    TRenameResult result;
    result.NewName = suffix.isEmpty() ? typed : typed + suffix;
    const QString mirrorName = suffix.isEmpty() ? typed : typed + otherSuffix;
    const QString &ownTable = DetailListTables[Item.Table];
    const QString code = ItemCatalogueCode(Item.Table, Item.Key);

    appserver::Transaction tx(appserver::AppServer::database());
    if (!lettered) {
        renameRows(ownTable, Company, Item.Key, typed);
        renameCatalogue(Item.Table, code, typed, unit);
        tx.commit();
        return result;
    }
    const QString mirrorKey = QChar(Item.Key.startsWith(u'p') ? u'c' : u'p') + code;
    renameRows(ownTable, Company, Item.Key, result.NewName);
    // Both letters share one table here, and the catalogue row follows even a single change. In
    // the revenue and cost details a single change leaves the catalogue's name and unit as they
    // were.
    if (Item.Table == ProfitBreakdownTable) {
        if (Choice.Group) {
            renameRows(ownTable, Company, mirrorKey, mirrorName);
            result.MirrorKey = mirrorKey;
            result.MirrorName = mirrorName;
        }
        renameCatalogue(Item.Table, code, typed, unit);
    } else if (Choice.Group) {
        // The mirror of a revenue or cost item lives in the other detail table.
        const QString mirrorTable = DetailListTables[Item.Table == RevenueDetailTable ? CostDetailTable : RevenueDetailTable];
        renameRows(mirrorTable, Company, mirrorKey, mirrorName);
        result.MirrorKey = mirrorKey;
        result.MirrorName = mirrorName;
        renameCatalogue(Item.Table, code, typed, unit);
    }
    tx.commit();
    return result;
}
