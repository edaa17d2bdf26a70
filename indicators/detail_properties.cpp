/*
 * Keeps the property rows of one owner table and company: lists them, makes the default row on
 * first use, and adds, renames and deletes others. Both Add functions go through insertProperty
 * and differ in the flag and the formulas they hand it. The formula comes from a callback because
 * an entered property's formula contains its own code, which is known only inside the transaction.
 * Inserts take the table lock before they read, since a largest code or an empty list read earlier
 * could be out of date.
 */
#include "indicators/detail_properties.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "shell/data_module.h"

#include <functional>
#include <stdexcept>

namespace {

const QString kPropertyTable = QStringLiteral("property");

// The next code of the owner table and company; call inside the transaction that inserts it,
// after the table is locked.
QString nextPropertyCode(const QString &OwnerTable, const QString &Company)
{
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select max(PropertyCode) from property where OwerTable = ? and Comcode = ?"),
                                            {OwnerTable, Company});
    // Without rows max() gives NULL, next stays 0 and the first code is "000000". A largest code
    // of "000007" gives "000008".
    qint64 next = 0;
    if (d.rowCount() > 0 && !d.isNull(0, 0) && !d.asString(0, 0).trimmed().isEmpty()) {
        bool ok = false;
        // A failed conversion yields 0, which would make next 1. The test of ok keeps that number
        // from being handed out as a code.
        next = d.asString(0, 0).trimmed().toLongLong(&ok) + 1;
        if (!ok)
            throw std::runtime_error(QStringLiteral("属性代码“%1”不是数字。").arg(d.asString(0, 0)).toStdString());
    }
    // Padding to six digits lets codes up to 999999 sort like numbers even when they are compared
    // as text.
    return QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
}

// Inserts a property under the next code; its formula may name that code. A null ShownFormula
// leaves InhertPropertyname empty.
QString insertProperty(const QString &OwnerTable, const QString &Company, const QString &Name, const QString &Flag,
                       const std::function<QString(const QString &Code)> &FormulaOf, const QVariant &ShownFormula,
                       bool Money)
{
    // Checked before the transaction opens, so a refused name takes no lock.
    const QString name = appserver::StorableName(Name, kPropertyTable, QStringLiteral("PropertyName"), QStringLiteral("属性名称"));
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // Has to precede nextPropertyCode: two users adding at once could otherwise read the same
    // largest code and both store its successor.
    db.lockTables({kPropertyTable});
    const QString code = nextPropertyCode(OwnerTable, Company);
    Tdm::ExecSQL(QStringLiteral("insert into property (PropertyName, PropertyCode, OwerTable, Comcode, Flag, InhertProperty, "
                                "InhertPropertyname, huobi) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {name, code, OwnerTable, Company, Flag, FormulaOf(code), ShownFormula,
                  Money ? QStringLiteral("1") : QStringLiteral("0")});
    tx.commit();
    return code;
}

QList<TDetailProperty> readProperties(const QString &OwnerTable, const QString &Company)
{
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select PropertyName, PropertyCode from property where OwerTable = ? "
                                                           "and Comcode = ? order by PropertyCode"),
                                            {OwnerTable, Company});
    QList<TDetailProperty> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TDetailProperty{d.asString(r, 0), d.asString(r, 1)};
    return out;
}

} // namespace

QString PropertyToken(const QString &Code, const QString &ValueTable)
{
    return u'X' + Code + u'@' + ValueTable + QStringLiteral("<basep>");
}

QList<TDetailProperty> LoadDetailProperties(const QString &OwnerTable, const QString &ValueTable, const QString &Company)
{
    QList<TDetailProperty> list = readProperties(OwnerTable, Company);
    // A list that already has rows is returned without a transaction or lock; only a call that
    // finds none goes on.
    if (!list.isEmpty())
        return list;
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    db.lockTables({kPropertyTable});
    // Another user may have made it meanwhile.
    if (readProperties(OwnerTable, Company).isEmpty()) {
        // The comparison ignores case, and any owner table other than db_shouru_list gets 成本.
        const QString name = OwnerTable.compare(QStringLiteral("db_shouru_list"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("收入")
                                 : QStringLiteral("成本");
        // InhertPropertyname and huobi are not listed, so they take the defaults of their columns.
        Tdm::ExecSQL(QStringLiteral("insert into property (PropertyName, PropertyCode, OwerTable, Comcode, Flag, InhertProperty) "
                                    "values (?, ?, ?, ?, ?, ?)"),
                     {name, DefaultPropertyCode, OwnerTable, Company, QStringLiteral("1"),
                      PropertyToken(DefaultPropertyCode, ValueTable)});
    }
    tx.commit();
    // Read again after the commit, so the caller gets the stored rows whether this call or another
    // user made them.
    return readProperties(OwnerTable, Company);
}

QString AddEnteredProperty(const QString &OwnerTable, const QString &ValueTable, const QString &Company,
                           const QString &Name, bool Money)
{
    // The property refers to itself: code "000003" with a value table T stores "X000003@T<basep>".
    return insertProperty(
        OwnerTable, Company, Name, QStringLiteral("1"), [&](const QString &Code) { return PropertyToken(Code, ValueTable); },
        QVariant(QMetaType::fromType<QString>()), Money);
}

QString AddDerivedProperty(const QString &OwnerTable, const QString &Company, const QString &Name,
                           const QString &FormulaCode, const QString &Shown, bool Money)
{
    // The formula arrives complete, so the callback ignores the new code. Flag "A" tells a derived
    // property from an entered one, which has "1".
    return insertProperty(
        OwnerTable, Company, Name, QStringLiteral("A"), [&](const QString &) { return FormulaCode; }, Shown, Money);
}

void RenameDetailProperty(const QString &OwnerTable, const QString &Company, const QString &Code, const QString &Name,
                          bool Money)
{
    const QString name = appserver::StorableName(Name, kPropertyTable, QStringLiteral("PropertyName"), QStringLiteral("属性名称"));
    // The code stays the same, so formulas that name the property still find it. A code without a
    // row changes nothing.
    Tdm::ExecSQL(QStringLiteral("update property set PropertyName = ?, huobi = ? where OwerTable = ? and Comcode = ? and PropertyCode = ?"),
                 {name, Money ? QStringLiteral("1") : QStringLiteral("0"), OwnerTable, Company, Code});
}

void DeleteDetailProperty(const QString &OwnerTable, const QString &Company, const QString &Code)
{
    // The next code is the largest remaining one plus 1, so deleting the highest code frees it for
    // the next add. Once the last row is gone, LoadDetailProperties makes the default property
    // again.
    Tdm::ExecSQL(QStringLiteral("delete from property where OwerTable = ? and Comcode = ? and PropertyCode = ?"),
                 {OwnerTable, Company, Code});
}
