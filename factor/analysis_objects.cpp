/*
 * Keeps the user's named formulas in db_ZiDingYiZT and supplies what is needed to compose new
 * ones. Rows are read through one column list and one reader, so lookups and lists yield the same
 * record. Inserting takes the code after the highest stored one and tries again on a clash;
 * deleting first checks existence, creator and use by other formulas, then removes dependent rows
 * with the object in one transaction. References between objects are found by searching the coded
 * formula text for the operand form.
 */
#include "factor/analysis_objects.h"

#include "analysis/delphi_format.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "appserver/schema_def.h"
#include "shell/data_module.h"

#include <stdexcept>

namespace {

// objectAt reads these columns by position, so a change of order here needs the same change there.
// The two formulas are easily confused: fd_namec (2) is the display formula, fd_gongShi (3) the
// coded one.
const QString kObjectColumns =
    QStringLiteral("fd_code, fd_name, fd_namec, fd_gongShi, fd_flag, units, type, Fd_modleName, userid");

TAnalysisObject objectAt(const dataset::DataSet &Rows, int Row)
{
    TAnalysisObject o;
    o.Code = Rows.asString(Row, 0);
    o.Name = Rows.asString(Row, 1);
    o.DisplayFormula = Rows.asString(Row, 2);
    o.CodedFormula = Rows.asString(Row, 3);
    o.Flag = Rows.asString(Row, 4);
    o.Units = Rows.asString(Row, 5);
    o.Type = Rows.asString(Row, 6);
    o.ModuleName = Rows.asString(Row, 7);
    o.UserId = Rows.asString(Row, 8);
    return o;
}

// The item-list table of a node as the schema spells it; empty when it is none of them.
QString knownListTable(const QString &Name)
{
    for (const appserver::TableDef &t : appserver::templateTables())
        if (t.name.compare(Name, Qt::CaseInsensitive) == 0)
            return t.name;
    return QString();
}

// The item trees of the detail tables, read per company.
bool isCompanyItemTree(const QString &ListTable)
{
    static const QStringList trees{QStringLiteral("Db_YingYeFY_list"), QStringLiteral("Db_GuanLiFY_list"),
                                   QStringLiteral("db_lirf_list"),     QStringLiteral("Db_CaiWuFY_list"),
                                   QStringLiteral("db_common_list"),   QStringLiteral("db_shouru_list"),
                                   QStringLiteral("db_chengben_list")};
    return trees.contains(ListTable, Qt::CaseInsensitive);
}

bool codeTaken(const QString &Code)
{
    return Tdm::OpenSQL(QStringLiteral("select count(*) from db_ZiDingYiZT where fd_code = ?"), {Code}).asInteger(0, 0)
           > 0;
}

// The operand text by which a formula refers to another object.
QString objectOperand(const QString &Code)
{
    // Object 600005 is looked for as "600005@db_ZiDingYiZT<". The table name and the "<" belong to
    // the search text, so the same six digits used as the item code of another table do not count
    // as a use.
    return Code + QStringLiteral("@db_ZiDingYiZT<");
}

} // namespace

bool IsMoneySign(const QString &Sign)
{
    return Sign == MoneySign;
}

bool IsPercentSign(const QString &Sign)
{
    return Sign == u"%" || Sign == u"％";
}

QList<TAnalysisObject> VisibleAnalysisObjects(int UserId, int Mode)
{
    QString sql = QStringLiteral("select ") + kObjectColumns
                  + QStringLiteral(" from db_ZiDingYiZT where (userid = ? or userid = '0')");
    QVariantList params{QString::number(UserId)};
    if (Mode >= 1 && Mode <= 3) {
        sql += QStringLiteral(" and type like ?");
        // The underscore is the LIKE wildcard for exactly one character: mode 3 becomes "3_" and
        // finds the two-character types 30 to 39. Any mode outside 1 to 3 adds no condition.
        params << QString(QString::number(Mode) + u'_');
    }
    const dataset::DataSet rows = Tdm::OpenSQL(sql + QStringLiteral(" order by fd_code"), params);
    QList<TAnalysisObject> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << objectAt(rows, r);
    return out;
}

std::optional<TAnalysisObject> FindAnalysisObject(const QString &Code)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select ") + kObjectColumns + QStringLiteral(" from db_ZiDingYiZT where fd_code = ?"), {Code});
    if (rows.isEmpty())
        return std::nullopt;
    return objectAt(rows, 0);
}

QString NextAnalysisObjectCode(const QString &LastCode)
{
    const QString last = LastCode.trimmed().isEmpty() ? QStringLiteral("600001") : LastCode.trimmed();
    return QString::number(StrToIntDelphi(last) + 1);
}

QString InsertAnalysisObject(const TAnalysisObject &Typed)
{
    // The names are checked once, ahead of the loop, so a refused name leaves the function at once
    // and is not taken for a clash of codes.
    TAnalysisObject Row = Typed;
    Row.Name = appserver::StorableName(Typed.Name, QStringLiteral("db_ZiDingYiZT"), QStringLiteral("fd_name"),
                                       QStringLiteral("分析对象名"));
    Row.ModuleName = appserver::StorableName(Typed.ModuleName, QStringLiteral("db_ZiDingYiZT"), QStringLiteral("Fd_modleName"),
                                             QStringLiteral("分析模块名"));
    appserver::Database &db = appserver::AppServer::database();
    for (int attempt = 0;; ++attempt) {
        // Declared outside the try so that the handler can see which code was attempted; it is
        // still empty when the failure came before a code was found.
        QString code;
        try {
            // The highest code is read again in each attempt, inside the transaction that also
            // inserts. The transaction object is gone before the handler runs, so codeTaken asks
            // outside the failed unit of work.
            appserver::Transaction tx(db);
            code = NextAnalysisObjectCode(
                Tdm::OpenSQL(QStringLiteral("select max(fd_code) from db_ZiDingYiZT")).asString(0, 0));
            Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingYiZT (fd_gongShi, fd_code, fd_name, fd_flag, fd_namec, "
                                        "units, type, Fd_modleName, userid) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {Row.CodedFormula, code, Row.Name, Row.Flag, Row.DisplayFormula, Row.Units, Row.Type,
                          Row.ModuleName, Row.UserId});
            tx.commit();
            return code;
        } catch (const std::exception &) {
            // Another desktop stored the same code first: the next one is free.
            if (attempt >= 4 || code.isEmpty() || !codeTaken(code))
                throw;
        }
    }
}

QString AnalysisObjectType(int Mode, int SubjectType, const QString &DisplayFormula)
{
    if (Mode == 1)
        return QStringLiteral("10");
    if (Mode == 2)
        return QStringLiteral("20");
    // Modes other than 1 and 2 are typed as ratios. Subject type 1 gives "31", or "38" when the
    // display formula contains 累计; the other subject types, apart from 2, ignore that word.
    const bool cumulative = DisplayFormula.contains(QStringLiteral("累计"));
    if (SubjectType == 1 && cumulative)
        return QStringLiteral("38");
    if (SubjectType == 2 && cumulative)
        return QStringLiteral("39");
    return u'3' + QString::number(SubjectType);
}

QString EscapeFormulaText(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    // "A/B" becomes "A./.B". Text must pass here once only: a second pass would turn that into
    // "A../..B".
    for (const QChar c : Text) {
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/')
            out += u'.' + QString(c) + u'.';
        else
            out += c;
    }
    return out;
}

QStringList ObjectsUsing(const QString &Code)
{
    // Both sides are put in lower case, so the spelling of the table name inside a stored formula
    // does not matter. The object itself is left out, since it must not block its own deletion.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_name from db_ZiDingYiZT where lower(fd_gongShi) like ? and fd_code <> ? "
                                    "order by fd_code"),
                     {QString(u'%' + objectOperand(Code).toLower() + u'%'), Code});
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.asString(r, 0);
    return names;
}

TObjectDeletionResult DeleteAnalysisObject(const QString &Code, int UserId)
{
    TObjectDeletionResult result;
    const std::optional<TAnalysisObject> object = FindAnalysisObject(Code);
    if (!object)
        return result;
    // Objects of userid "0" are visible to everyone, yet fail this test for any user whose number
    // is not 0.
    if (object->UserId != QString::number(UserId)) {
        result.Result = TObjectDeletion::NotOwner;
        return result;
    }
    // An object valued inside another one would silently count as 0 there.
    result.UsedBy = ObjectsUsing(Code);
    if (!result.UsedBy.isEmpty()) {
        result.Result = TObjectDeletion::InUse;
        return result;
    }

    // Without the commit at the end none of the deletions count, so a failure halfway does not
    // leave the object gone while its report entries remain.
    appserver::Transaction tx(appserver::AppServer::database());
    Tdm::ExecSQL(QStringLiteral("delete from db_ZiDingYiZT where fd_code = ?"), {Code});
    Tdm::ExecSQL(QStringLiteral("delete from db_contentdefine where contentcode = ?"), {Code});
    // Report entries on an object keep "2" and its code in their first seven characters.
    const QString entryKey = u'2' + Code;
    const dataset::DataSet entries =
        Tdm::OpenSQL(QStringLiteral("select itemtable from db_itemdefine2 where type = '2'"));
    for (int r = 0; r < entries.rowCount(); ++r) {
        const QString itemTable = entries.asString(r, 0);
        // For object 600005 the key is "2600005". An entry may carry more text after these seven
        // characters, so the prefix is compared, and the row is then deleted by its full itemtable
        // value. This relies on codes of six digits.
        if (itemTable.left(7) == entryKey)
            Tdm::ExecSQL(QStringLiteral("delete from db_itemdefine2 where itemtable = ?"), {itemTable});
    }
    tx.commit();
    result.Result = TObjectDeletion::Deleted;
    return result;
}

void SaveFactorOutputChoice(const QString &Code, int UnitIndex, bool Table, bool Chart, bool Text, int UserId)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    Tdm::ExecSQL(QStringLiteral("insert into db_contentdefine (contentcode, units, istable, ischart, iscontent, userid) "
                                "values (?, ?, ?, ?, ?, ?)"),
                 {Code, QString::number(UnitIndex), flag(Table), flag(Chart), flag(Text), QString::number(UserId)});
}

QList<TTableItem> DataTableItems(const QString &TableCaption, const QString &ListTable, const QString &Company)
{
    // A table name cannot be a bound parameter and goes into the SQL text, so the schema's own
    // spelling is used there and never the caller's string.
    const QString list = knownListTable(ListTable);
    dataset::DataSet rows;
    // The caption is tested first, so the special items do not depend on ListTable. An unknown
    // list table matches no branch, leaving rows empty and the result without items.
    if (TableCaption == u"特殊项目表")
        rows = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name from variantlist where fd_comcode = ? order by id"),
                            {Company});
    else if (isCompanyItemTree(list))
        rows = Tdm::OpenSQL(
            QStringLiteral("select fd_code, fd_name from %1 where fd_comcode = ? order by id").arg(list), {Company});
    else if (!list.isEmpty())
        rows = Tdm::OpenSQL(QStringLiteral("select itemid, itemname from %1 order by id").arg(list));
    QList<TTableItem> items;
    for (int r = 0; r < rows.rowCount(); ++r)
        items << TTableItem{rows.asString(r, 0), rows.asString(r, 1)};
    return items;
}
