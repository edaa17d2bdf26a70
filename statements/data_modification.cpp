#include "data_modification.h"

#include "periods.h"
#include "statement_rows.h"
#include "statement_tables.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "shell/data_module.h"

namespace statements {

namespace {

bool isVariant(const QString &table)
{
    return table.compare(QStringLiteral("variant"), Qt::CaseInsensitive) == 0;
}

// The row condition and its values: by code, or by name for a row without one; the detail
// tables add the property.
struct RowCondition {
    QString sql;
    QVariantList params;
};

RowCondition rowCondition(const ModificationKey &key)
{
    RowCondition w;
    const QString year = key.year.trimmed();
    if (!key.itemCode.isEmpty()) {
        w.sql = QStringLiteral(" where fd_comcode=? and fd_code=? and fd_date=?");
        w.params = {boundText(key.companyCode), key.itemCode, year};
    } else {
        w.sql = QStringLiteral(" where fd_comcode=? and fd_name=? and fd_date=?");
        w.params = {boundText(key.companyCode), boundText(key.name.trimmed()), year};
    }
    if (isPropertyDetailTable(key.table)) {
        w.sql += QStringLiteral(" and PropertyCode=?");
        w.params << boundText(key.propertyCode);
    }
    return w;
}

QString variantUnits(const QString &table, const ModificationKey &key)
{
    QString code = key.itemCode;
    if (code.isEmpty()) {
        const dataset::DataSet r = Tdm::OpenSQL(QStringLiteral("select fd_code from ") + table
                                                    + QStringLiteral(" where fd_comcode=? and fd_name=? and fd_date=?"),
                                                {boundText(key.companyCode), boundText(key.name.trimmed()),
                                                 boundText(key.year.trimmed())});
        code = r.rowCount() > 0 ? r.asString(0, 0) : QString();
    }
    const dataset::DataSet u =
        Tdm::OpenSQL(QStringLiteral("select units from db_items where fd_comcode='variant' and fd_itemcode=?"),
                     {boundText(code)});
    return u.rowCount() > 0 ? u.asString(0, 0) : QStringLiteral("￥");
}

} // namespace

ValueScale valueScaleOf(const ModificationKey &key, const QString &curCorpCode)
{
    const QString table = checkedStatementTable(key.table);
    if (isPropertyDetailTable(table)) {
        const dataset::DataSet h = Tdm::OpenSQL(
            QStringLiteral("select huobi from property where lower(owertable)=? and comcode=? and flag='1' "
                           "and PropertyCode=?"),
            {detailItemListOf(table), boundText(curCorpCode), boundText(key.propertyCode)});
        if (h.rowCount() > 0 && h.asString(0, 0).trimmed() == u"0")
            return ValueScale::NonMonetary;
        return ValueScale::Money;
    }
    if (isVariant(table) && variantUnits(table, key) != u"￥")
        return ValueScale::OwnUnits;
    return ValueScale::Money;
}

MoneyUnit unitOfScale(ValueScale scale, const QString &moneyUnitLabel)
{
    switch (scale) {
    case ValueScale::NonMonetary: return MoneyUnit::Yuan; // × 10000, as 元 to 万元
    case ValueScale::OwnUnits: return MoneyUnit::WanYuan; // as stored
    case ValueScale::Money: break;
    }
    const std::optional<MoneyUnit> unit = moneyUnitFromLabel(moneyUnitLabel);
    if (!unit)
        throw StatementError(QStringLiteral("数据转换错误，请检查您的输入数据是否正确!"),
                             QStringLiteral("unknown money unit ") + moneyUnitLabel);
    return *unit;
}

ModificationRow LoadModificationRow(const ModificationKey &key, const QString &curCorpCode,
                                    const QString &moneyUnitLabel)
{
    const QString table = checkedStatementTable(key.table);
    const MoneyUnit unit = unitOfScale(valueScaleOf(key, curCorpCode), moneyUnitLabel);
    const RowCondition w = rowCondition(key);
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select ") + periodColumns().join(u',') + QStringLiteral(" from ") + table + w.sql
                         + QStringLiteral(" order by id"),
                     w.params);
    ModificationRow out;
    out.found = rows.rowCount() > 0;
    for (int c = 0; c < 19; ++c)
        out.texts[c] = formatAmount(out.found ? amountOf(rows, 0, c).value_or(Amount()) : Amount(), unit);
    return out;
}

ModificationResult SaveModification(const ModificationKey &key, const QString &curCorpCode,
                                    const std::array<QString, 19> &texts, const QString &moneyUnitLabel)
{
    const QString table = checkedStatementTable(key.table);
    const MoneyUnit unit = unitOfScale(valueScaleOf(key, curCorpCode), moneyUnitLabel);

    // Every field is read before anything is written.
    QVariantList values;
    for (int c = 0; c < 19; ++c) {
        const ParsedAmount p = parseAmount(texts[c], unit);
        if (!p.ok())
            throw StatementError(periodBoxCaption(c + 1) + QStringLiteral("“") + texts[c].trimmed()
                                 + QStringLiteral("”：") + parseStatusMessage(p.status));
        values << p.value.toWanYuan();
    }

    const QString name = key.name.trimmed();
    const RowCondition w = rowCondition(key);
    QStringList assignments;
    for (const QString &c : periodColumns())
        assignments << c + QStringLiteral("=?");

    appserver::Database &db = appserver::AppServer::database();
    ModificationResult result;
    appserver::Transaction tx(db);
    if (!key.itemCode.isEmpty()) {
        // The name belongs to the item, so it changes in every year of the company.
        db.execute(QStringLiteral("update ") + table + QStringLiteral(" set fd_name=? where fd_comcode=? and fd_code=?"),
                   {boundText(name), boundText(key.companyCode), key.itemCode});
        result.renamed = true;
    }
    if (db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(u',') + w.sql,
                   values + w.params)
        == 0) {
        QVariantList params{boundText(key.itemCode), boundText(key.year.trimmed()), boundText(key.companyCode),
                            boundText(name), QStringLiteral("1")};
        QString columns = QStringLiteral("fd_code,fd_date,fd_comcode,fd_name,fd_flag");
        if (isPropertyDetailTable(table)) {
            columns += QStringLiteral(",PropertyCode");
            params << boundText(key.propertyCode);
        }
        db.execute(QStringLiteral("insert into ") + table + u'(' + columns + u',' + periodColumns().join(u',')
                       + QStringLiteral(") values (") + QStringLiteral("?,").repeated(int(params.size()) + 18)
                       + QStringLiteral("?)"),
                   params + values);
        result.inserted = true;
    }
    tx.commit();
    return result;
}

RefreshAction refreshAfterModification(const QString &table)
{
    using K = RefreshAction::Kind;
    static const QList<QPair<QString, RefreshAction>> actions{
        {QStringLiteral("db_zich"), {K::TableButton, QStringLiteral("资产负债"), 0}},
        {QStringLiteral("db_lir"), {K::TableButton, QStringLiteral("利润"), 0}},
        {QStringLiteral("db_xianj"), {K::TableButton, QStringLiteral("现金流量"), 0}},
        {QStringLiteral("db_lirf"), {K::TableButton, QStringLiteral("利润分解"), 0}},
        {QStringLiteral("db_xianjc"), {K::TableButton, QStringLiteral("现金累计"), 0}},
        {QStringLiteral("db_lirc"), {K::TableButton, QStringLiteral("利润累计"), 0}},
        {QStringLiteral("db_zichy"), {K::TableButton, QStringLiteral("资产预算"), 0}},
        {QStringLiteral("db_liry"), {K::TableButton, QStringLiteral("利润预算"), 0}},
        {QStringLiteral("db_liryc"), {K::TableButton, QStringLiteral("利润预算"), 1}},
        {QStringLiteral("Db_YingYeFY"), {K::TableButton, QStringLiteral("营业费用"), 0}},
        {QStringLiteral("Db_GuanLiFY"), {K::TableButton, QStringLiteral("管理费用"), 0}},
        {QStringLiteral("Db_lirfc"), {K::TableButton, QStringLiteral("分解累计"), 0}},
        {QStringLiteral("Db_YingYeFYc"), {K::TableButton, QStringLiteral("营业累计"), 0}},
        {QStringLiteral("Db_GuanLiFYc"), {K::TableButton, QStringLiteral("管理累计"), 0}},
        {QStringLiteral("Db_CaiWuFY"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_common"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_shouru"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_chengben"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("variant"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_CaiWuFYc"), {K::SecondTableList, {}, 0}},
        {QStringLiteral("Db_commonC"), {K::SecondTableList, {}, 0}},
        {QStringLiteral("Db_shouruc"), {K::SecondTableList, {}, 0}},
        {QStringLiteral("Db_chengbenc"), {K::SecondTableList, {}, 0}},
    };
    for (const auto &a : actions)
        if (a.first == table)
            return a.second;
    return {};
}

QString modificationRefusedText()
{
    return QStringLiteral("您无权修改他人数据。");
}

QString recodeAccessCode()
{
    return platform::IniFile(platform::setupFilePath())
        .readString(QStringLiteral("DataModify"), QStringLiteral("RecodeAccessCode"), QStringLiteral("70826"));
}

bool recodeModeRequested(const QString &firstFieldText)
{
    const QString code = recodeAccessCode();
    return !code.isEmpty() && firstFieldText.startsWith(code);
}

QString recodeItemListOf(const QString &table)
{
    static const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("db_zich"), QStringLiteral("db_zich_list1")},
        {QStringLiteral("db_lir"), QStringLiteral("db_lir_list1")},
        {QStringLiteral("db_xianj"), QStringLiteral("db_xianj_list1")},
        {QStringLiteral("db_lirf"), QStringLiteral("db_lirf_list")},
        {QStringLiteral("Db_YingYeFY"), QStringLiteral("Db_YingYeFY_list")},
        {QStringLiteral("Db_GuanLiFY"), QStringLiteral("Db_GuanLiFY_list")},
        {QStringLiteral("Db_CaiWuFY"), QStringLiteral("Db_CaiWuFY_list")},
        {QStringLiteral("Db_common"), QStringLiteral("db_common_list")},
        {QStringLiteral("Db_shouru"), QStringLiteral("db_shouru_list")},
        {QStringLiteral("Db_chengben"), QStringLiteral("db_chengben_list")},
        {QStringLiteral("db_zichy"), QStringLiteral("db_zich_list1")},
        {QStringLiteral("db_liry"), QStringLiteral("db_lir_list1")},
        {QStringLiteral("db_liryc"), QStringLiteral("db_lir_list1")},
        {QStringLiteral("db_lirc"), QStringLiteral("db_lir_list1")},
    };
    for (const auto &p : pairs)
        if (p.first == table)
            return p.second;
    return {};
}

QList<RecodeChoice> LoadRecodeChoices(const QString &table, const QString &companyCode)
{
    const QString list = recodeItemListOf(table);
    if (list.isEmpty())
        return {};
    QList<RecodeChoice> out;
    if (list.contains(QStringLiteral("_list1"))) {
        for (const TemplateItem &i : LoadItemTemplate(list))
            out << RecodeChoice{i.name, i.code};
        return out;
    }
    // An item tree holds every company's items; only this company's codes mean anything here.
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from ")
                                                   + checkedTemplateTable(list)
                                                   + QStringLiteral(" where fd_comcode=? order by id"),
                                               {boundText(companyCode)});
    for (int r = 0; r < rows.rowCount(); ++r)
        out << RecodeChoice{rows.asString(r, 0), rows.asString(r, 1).trimmed()};
    return out;
}

void RecodeRow(const QString &table, const QString &companyCode, const QString &name, const QString &year,
               const QString &code)
{
    const QString t = checkedStatementTable(table);
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    db.execute(QStringLiteral("update ") + t
                   + QStringLiteral(" set fd_code=? where fd_comcode=? and trim(fd_code)=? and fd_date=?"),
               {QStringLiteral(""), boundText(companyCode), boundText(code.trimmed()), boundText(year.trimmed())});
    db.execute(QStringLiteral("update ") + t + QStringLiteral(" set fd_code=? where fd_comcode=? and fd_name=? and fd_date=?"),
               {boundText(code.trimmed()), boundText(companyCode), boundText(name.trimmed()),
                boundText(year.trimmed())});
    tx.commit();
}

} // namespace statements
