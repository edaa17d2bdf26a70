#include "appserver/schema_upgrades.h"

#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "appserver/seed_data.h"
#include "appserver/sql_driver.h"

#include <QFile>
#include <QMap>

#include <algorithm>
#include <initializer_list>

namespace appserver {

namespace {

// A menu right, unless its menu item has one already, granted to the administrator.
void addAdministratorRight(Database &Db, const QString &RightName, const QString &Component)
{
    if (Db.query(QStringLiteral("select id from \"right\" where ComponentName = ?"), {Component}).rowCount() > 0)
        return;
    const qint64 id = Db.query(QStringLiteral("select max(id) from \"right\"")).asInteger(0, 0) + 1;
    Db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) values (?, ?, ?)"),
               {id, RightName, Component});
    Db.execute(QStringLiteral("insert into userright (userid, rightid) values (?, ?)"), {QStringLiteral("admin"), id});
}

// One template row of a detail item tree: its id, its parent's id, code and name.
struct TemplateItem {
    int id;
    int parent;
    const char *code;
    const char *name;
};

struct DetailTemplate {
    const char *listTable;
    const char *caption;
    const char *catalogueKey;
    QList<TemplateItem> items;
};

// The detail items every company receives: the totals the detail analyses start from, with the
// expense items of the profit breakdown below its total profit.
QList<DetailTemplate> detailTemplates()
{
    return {{"db_lirf_list", "利润明细表", "db_lirf",
             {{1, 0, "430100", "利润总额"}, {2, 1, "414506", "销售费用"}, {3, 1, "414502", "管理费用"},
              {4, 1, "414593", "财务费用"}}},
            {"db_guanlify_list", "管理费用表", "Db_GuanLiFY", {{1, 0, "414502", "管理费用"}}},
            {"db_yingyefy_list", "销售费用表", "Db_YingYeFY", {{1, 0, "414506", "销售费用"}}},
            {"db_CaiWufy_list", "财务费用表", "Db_CaiWuFY", {{1, 0, "414593", "财务费用合计"}, {2, 1, "450000", "利息支出合计"}}},
            {"db_common_list", "自定义项目表", "Db_common", {{1, 0, "402501", "自定义费用合计"}}}};
}

// Version 4: the detail-item template with its catalogue rows, and the right to the item-tree
// editor for every user who holds 数据管理. Written so that a second run adds nothing.
void addDetailItemTemplates(Database &db)
{
    for (const DetailTemplate &t : detailTemplates()) {
        const QString table = QString::fromLatin1(t.listTable);
        const dataset::DataSet held = db.query(QStringLiteral("select count(*) from ") + table
                                               + QStringLiteral(" where fd_comcode = 'System'"));
        const bool seeded = held.asInteger(0, 0) > 0;
        for (const TemplateItem &item : t.items) {
            const QString code = QString::fromLatin1(item.code);
            const QString name = QString::fromUtf8(item.name);
            if (!seeded)
                db.execute(QStringLiteral("insert into ") + table
                               + QStringLiteral(" (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, fd_comcode) "
                                                "values (?, ?, ?, ?, ?, 'System')"),
                           {item.id, item.parent, code, name, QString::fromUtf8(t.caption)});
            const QString key = QString::fromLatin1(t.catalogueKey);
            const dataset::DataSet listed =
                db.query(QStringLiteral("select count(*) from db_Items where lower(fd_comcode) = lower(?) and fd_ItemCode = ?"),
                         {key, code});
            if (listed.asInteger(0, 0) == 0)
                db.execute(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values (?, ?, ?, ?)"),
                           {name, code, key, QStringLiteral("￥")});
        }
    }

    const QString component = QStringLiteral("mnuBuildItems");
    if (db.query(QStringLiteral("select count(*) from \"right\" where ComponentName = ?"), {component}).asInteger(0, 0) == 0)
        db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) "
                                  "select coalesce(max(id), 0) + 1, ?, ? from \"right\""),
                   {QStringLiteral("数据管理-建立项目"), component});
    db.execute(QStringLiteral("insert into UserRight (userid, rightid) "
                              "select distinct u.userid, n.id from UserRight u, \"right\" d, \"right\" n "
                              "where u.rightid = d.id and d.ComponentName = 'mnuData' and n.ComponentName = ? "
                              "and not exists (select 1 from UserRight x where x.userid = u.userid and x.rightid = n.id)"),
               {component});
}

// One common indicator: code, name, coded formula, visible formula, unit, output kind.
struct CommonIndicator {
    const char *code;
    const char *name;
    const char *formula;
    const char *shown;
    const char *units;
    const char *flag;
};

// The indicators of the notes table and the basic indicators of the performance evaluation, over
// the items of the new-standard statements. Rates are fractions shown in per cent (flag "1");
// "P" after an item is its average balance, "N" the 360 days and "M" the periods of a year.
QList<CommonIndicator> commonIndicators()
{
    return {
        {"600002", "流动比率", "110100@db_zich<basep>/210100@db_zich<basep>", "流动资产合计/流动负债合计", "倍", "0"},
        {"600003", "速动比率", "(110100@db_zich<basep>-115001@db_zich<basep>-116001@db_zich<basep>)/210100@db_zich<basep>",
         "(流动资产合计-存货-待摊费用)/流动负债合计", "倍", "0"},
        {"600004", "资产负债率", "200100@db_zich<basep>/100100@db_zich<basep>", "负债合计/资产合计×100%", "%", "1"},
        {"600005", "净资产收益率", "440100@db_lir<basep>/320100@db_zich<basep>P", "净利润/平均所有者权益×100%", "%", "1"},
        {"600006", "总资产报酬率", "(430100@db_lir<basep>+450000@db_lir<basep>)/100100@db_zich<basep>P",
         "(利润总额+利息支出)/平均资产总额×100%", "%", "1"},
        {"600007", "营业毛利率", "(401003@db_lir<basep>-401504@db_lir<basep>-401505@db_lir<basep>)/401003@db_lir<basep>",
         "(营业收入-营业成本-营业税金及附加)/营业收入×100%", "%", "1"},
        {"600008", "营业利润率", "420100@db_lir<basep>/401003@db_lir<basep>", "营业利润/营业收入×100%", "%", "1"},
        {"600009", "成本费用利润率",
         "430100@db_lir<basep>/(401504@db_lir<basep>+401505@db_lir<basep>+414506@db_lir<basep>+414502@db_lir<basep>"
         "+414593@db_lir<basep>)",
         "利润总额/成本费用总额×100%", "%", "1"},
        {"600010", "总资产周转天数", "N*100100@db_zich<basep>P/(M*401003@db_lir<basep>)", "360×平均资产总额/营业收入", "天", "0"},
        {"600011", "存货周转天数", "N*115001@db_zich<basep>P/(M*401504@db_lir<basep>)", "360×平均存货/营业成本", "天", "0"},
        {"600012", "应收账款周转天数", "N*113001@db_zich<basep>P/(M*401003@db_lir<basep>)", "360×平均应收账款/营业收入", "天",
         "0"},
        {"600013", "营业周期",
         "N*115001@db_zich<basep>P/(M*401504@db_lir<basep>)+N*113001@db_zich<basep>P/(M*401003@db_lir<basep>)",
         "存货周转天数+应收账款周转天数", "天", "0"},
        {"600014", "营运资本", "110100@db_zich<basep>-210100@db_zich<basep>", "流动资产合计-流动负债合计", "万元", "0"},
        {"600015", "总资产周转率", "M*401003@db_lir<basep>/100100@db_zich<basep>P", "营业收入/平均资产总额", "次", "0"},
        {"600016", "流动资产周转率", "M*401003@db_lir<basep>/110100@db_zich<basep>P", "营业收入/平均流动资产", "次", "0"},
        {"600017", "已获利息倍数", "(430100@db_lir<basep>+450000@db_lir<basep>)/450000@db_lir<basep>",
         "(利润总额+利息支出)/利息支出", "倍", "0"},
        {"600018", "销售增长率", "(401003@db_lir<basep>-401003@db_lir<priorp>)/401003@db_lir<priorp>",
         "(本期营业收入-上年同期营业收入)/上年同期营业收入×100%", "%", "1"},
        {"600019", "资本积累率", "(320100@db_zich<basep>-320100@db_zich<priorp>)/320100@db_zich<priorp>",
         "(本期所有者权益-上年同期所有者权益)/上年同期所有者权益×100%", "%", "1"},
    };
}

// Version 5: the common indicators db_YunSuan is delivered with; an indicator whose code is there
// already is left as it is.
void addCommonIndicators(Database &db)
{
    for (const CommonIndicator &i : commonIndicators()) {
        const QString code = QString::fromLatin1(i.code);
        if (db.query(QStringLiteral("select count(*) from db_YunSuan where fd_code = ?"), {code}).asInteger(0, 0) > 0)
            continue;
        db.execute(QStringLiteral("insert into db_YunSuan (fd_code, fd_name, fd_namec, fd_gongShi, fd_flag, units) "
                                  "values (?, ?, ?, ?, ?, ?)"),
                   {code, QString::fromUtf8(i.name), QString::fromUtf8(i.shown), QString::fromLatin1(i.formula),
                    QString::fromLatin1(i.flag), QString::fromUtf8(i.units)});
    }
}

// The SASAC indicators: the eight basic indicators of the performance evaluation, by their codes
// among the common indicators; rates carry "(%)" so the comparison shows them in per cent.
struct SasacIndicator {
    const char *code;
    const char *name;
};

// Version 13: db_YunSuan2 receives the rows of db_YunSuan (codes there already are left as they
// are) and VocationGzwItem the SASAC indicators.
void addBenchmarkIndicators(Database &db)
{
    db.execute(QStringLiteral("insert into db_YunSuan2 (fd_code, fd_name, fd_namec, fd_gongShi, fd_flag, units) "
                              "select fd_code, fd_name, fd_namec, fd_gongShi, fd_flag, units from db_YunSuan y "
                              "where not exists (select 1 from db_YunSuan2 x where x.fd_code = y.fd_code)"));
    static const SasacIndicator indicators[] = {
        {"600005", "净资产收益率(%)"}, {"600006", "总资产报酬率(%)"}, {"600015", "总资产周转率(次)"},
        {"600016", "流动资产周转率(次)"}, {"600004", "资产负债率(%)"}, {"600017", "已获利息倍数(倍)"},
        {"600018", "销售增长率(%)"}, {"600019", "资本积累率(%)"},
    };
    for (const SasacIndicator &i : indicators) {
        const QString code = QString::fromLatin1(i.code);
        if (db.query(QStringLiteral("select count(*) from VocationGzwItem where code = ? and Ftype = 'GZW'"), {code})
                .asInteger(0, 0)
            > 0)
            continue;
        db.execute(QStringLiteral("insert into VocationGzwItem (code, name, Ftype) values (?, ?, 'GZW')"),
                   {code, QString::fromUtf8(i.name)});
    }
}

// Version 16, before the unique row key is made: an item with more than one row of a company and
// year keeps its newest row (the highest id), and a period that row holds nothing for takes the
// newest figure another of its rows holds. Not their sum: duplicates come from the same statement
// entered twice, and adding them would double it.
void mergeDuplicateStatementRows(Database &db)
{
    QStringList periods;
    for (int m = 1; m <= 12; ++m)
        periods << QStringLiteral("fd_month%1").arg(m);
    for (int q = 1; q <= 4; ++q)
        periods << QStringLiteral("fd_quarter%1").arg(q);
    periods << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2") << QStringLiteral("fd_year")
            << QStringLiteral("fd_name");
    for (const TableDef &t : schemaTables()) {
        const bool keyed = std::any_of(t.indexes.cbegin(), t.indexes.cend(),
                                       [](const IndexDef &i) { return i.name == u"rowkey"; });
        if (!keyed || !db.tableExists(t.name))
            continue;
        const QString table = SqlDriver::quoteIdentifier(t.name);
        const QStringList key = statementRowKey(t.name);
        const QString rows = statementRowKeyRows();
        QStringList same;
        for (const QString &k : key)
            same << (k.contains(u'(') ? QString(QStringLiteral("coalesce(o.propertycode, '') = coalesce(") + table
                                                + QStringLiteral(".propertycode, '')"))
                                      : QString(QStringLiteral("o.") + k + QStringLiteral(" = ") + table + u'.' + k));
        const QString newest = QStringLiteral("select max(id) from ") + table + QStringLiteral(" where ") + rows
                               + QStringLiteral(" group by ") + key.join(QStringLiteral(", "));
        QStringList fills;
        for (const QString &c : std::as_const(periods))
            fills << c + QStringLiteral(" = coalesce(") + c + QStringLiteral(", (select o.") + c + QStringLiteral(" from ")
                         + table + QStringLiteral(" o where ") + same.join(QStringLiteral(" and ")) + QStringLiteral(" and ")
                         + rows + QStringLiteral(" and o.") + c + QStringLiteral(" is not null order by o.id desc limit 1))");
        db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + fills.join(QStringLiteral(", "))
                   + QStringLiteral(" where id in (") + newest + QStringLiteral(" having count(*) > 1)"));
        db.execute(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + rows
                   + QStringLiteral(" and id not in (") + newest + u')');
    }
}

// Version 17: the master tree of the report models holds every chapter a report writes (毛利分析,
// 期间费用分析 and 自定义费用分析 were missing), in the order of the delivered tree. The models keep
// their choice and their order: a model row's SelfID and ParentID are positions in the master tree,
// so each old position moves to where its item stands now, and a position past the old tree moves
// on by as many items as the tree gained.
void completeMasterTree(Database &db)
{
    const QString system = QStringLiteral("System");
    if (db.query(QStringLiteral("select count(*) from ReportTemplate where TemplateName = ? and userid = '0' "
                                "and itemid = 15000"),
                 {system})
            .asInteger(0, 0)
        > 0)
        return;
    QFile file(QStringLiteral(":/appserver/seed/reporttemplate.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const SeedTable seed = parseSeedTable(QStringLiteral("ReportTemplate"), file.readAll());
    const auto column = [&seed](const char *Name) { return seed.columns.indexOf(QLatin1String(Name)); };
    const qsizetype name = column("TemplateName"), item = column("ItemID"), self = column("SelfID");
    QMap<qint64, qint64> newPosition; // item id -> SelfID in the delivered tree
    qint64 newSize = 0;
    for (const QVariantList &row : seed.rows)
        if (row.value(name).toString() == system) {
            newPosition.insert(row.value(item).toLongLong(), row.value(self).toLongLong());
            newSize = std::max(newSize, row.value(self).toLongLong());
        }

    const dataset::DataSet old = db.query(
        QStringLiteral("select SelfID, itemid, flag from ReportTemplate where TemplateName = ? and userid = '0'"), {system});
    QMap<qint64, qint64> moved; // old position -> new one
    qint64 oldSize = 0;
    bool flagged = false;
    for (int r = 0; r < old.rowCount(); ++r) {
        const qint64 at = old.asInteger(r, 0);
        oldSize = std::max(oldSize, at);
        moved.insert(at, newPosition.value(old.asInteger(r, 1), at));
        flagged = flagged || old.asString(r, 2) == u"1";
    }
    const auto place = [&](qint64 Position) {
        return moved.contains(Position) ? moved.value(Position) : Position + std::max<qint64>(0, newSize - oldSize);
    };
    // Through negative values, so that no row is moved twice.
    const dataset::DataSet positions = db.query(
        QStringLiteral("select distinct SelfID from ReportTemplate where TemplateName <> ?"), {system});
    for (int r = 0; r < positions.rowCount(); ++r) {
        const qint64 at = positions.asInteger(r, 0);
        if (at > 0 && place(at) != at)
            db.execute(QStringLiteral("update ReportTemplate set SelfID = ? where SelfID = ? and TemplateName <> ?"),
                       {-place(at), at, system});
    }
    db.execute(QStringLiteral("update ReportTemplate set SelfID = -SelfID where SelfID < 0 and TemplateName <> ?"), {system});
    const dataset::DataSet parents = db.query(
        QStringLiteral("select distinct ParentID from ReportTemplate where TemplateName <> ? and ParentID > 0"), {system});
    for (int r = 0; r < parents.rowCount(); ++r) {
        const qint64 at = parents.asInteger(r, 0);
        if (place(at) != at)
            db.execute(QStringLiteral("update ReportTemplate set ParentID = ? where ParentID = ? and TemplateName <> ?"),
                       {-place(at), at, system});
    }
    db.execute(QStringLiteral("update ReportTemplate set ParentID = -ParentID where ParentID < -1 and TemplateName <> ?"),
               {system});

    db.execute(QStringLiteral("delete from ReportTemplate where TemplateName = ? and userid = '0'"), {system});
    SeedTable master = seed;
    master.rows.clear();
    const qsizetype flag = master.columns.indexOf(QLatin1String("flag"));
    for (QVariantList row : seed.rows)
        if (row.value(name).toString() == system) {
            if (flag >= 0)
                row[flag] = flagged ? QStringLiteral("1") : QStringLiteral("0");
            master.rows << row;
        }
    insertSeedRows(db, {master});
}

// An item of the expense tables, of the user-defined items (version 18) and of the revenue details
// (version 19) is ticked for the report's detail analyses (Fd_checked 'a') when it is made.
// Nothing could tick these items before, so in a table where a company's items carry no tick at
// all they get the tick a new item gets; a company with a tick in the table chose by hand and
// keeps its choice. The template rows stay as they are.
void tickDetailItems(Database &db, std::initializer_list<const char *> Tables)
{
    for (const char *table : Tables) {
        const QString name = QString::fromLatin1(table);
        if (!db.tableExists(name))
            continue;
        db.execute(QStringLiteral("update ") + name
                   + QStringLiteral(" set Fd_checked = 'a' where fd_comcode <> 'System' and fd_comcode not in "
                                    "(select fd_comcode from ")
                   + name + QStringLiteral(" where Fd_checked = 'a' and fd_comcode is not null)"));
    }
}

} // namespace

QList<UpgradeStep> upgradeSteps()
{
    // One entry per version that changes rows, oldest first.
    return {
        // The menu 指标输出 with its view report 指标图.
        {2,
         [](Database &Db) {
             addAdministratorRight(Db, QStringLiteral("指标输出"), QStringLiteral("mnuIndicatorOutput"));
             addAdministratorRight(Db, QStringLiteral("指标输出-指标图"), QStringLiteral("N55"));
         }},
        {4, addDetailItemTemplates},
        {5, addCommonIndicators},
        // 数据管理 → 备份还原 is shown, behind a right of its own that the administrator holds.
        {6, [](Database &db) {
             const QString component = QStringLiteral("mnuBackup");
             if (db.query(QStringLiteral("select id from \"right\" where ComponentName = ?"), {component}).rowCount() == 0) {
                 const qint64 id = db.query(QStringLiteral("select max(id) from \"right\"")).asInteger(0, 0) + 1;
                 db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) values (?, ?, ?)"),
                            {id, QStringLiteral("数据管理-备份还原"), component});
             }
             db.execute(QStringLiteral("insert into userright (userid, rightid) select ?, id from \"right\" "
                                       "where ComponentName = ? and id not in (select rightid from userright "
                                       "where userid = ? and rightid is not null)"),
                        {QStringLiteral("admin"), component, QStringLiteral("admin")});
         }},
        {13, addBenchmarkIndicators},
        // The menu 指标输出 with the indicator report's entries and the view report's 指标图.
        {15,
         [](Database &Db) {
             addAdministratorRight(Db, QStringLiteral("指标输出"), QStringLiteral("mnuIndicatorOutput"));
             addAdministratorRight(Db, QStringLiteral("指标输出-指标图"), QStringLiteral("N55"));
             addAdministratorRight(Db, QStringLiteral("指标输出-指标表"), QStringLiteral("N56"));
             addAdministratorRight(Db, QStringLiteral("指标输出-上市企业分析"), QStringLiteral("N_ShangShiFX"));
             addAdministratorRight(Db, QStringLiteral("指标输出-国资委分析"), QStringLiteral("N_GuoZiWeiFX"));
         }},
        {16, mergeDuplicateStatementRows, true},
        {17, completeMasterTree},
        {18, [](Database &db) { tickDetailItems(db, {"db_guanlify_list", "db_yingyefy_list", "db_CaiWufy_list", "db_common_list"}); }},
        {19, [](Database &db) { tickDetailItems(db, {"db_shouru_list"}); }},
    };
}

int currentSchemaVersion()
{
    int version = 1;
    for (const TableDef &t : schemaTables()) {
        version = std::max(version, t.since);
        for (const ColumnDef &c : t.columns)
            version = std::max(version, c.since);
        for (const IndexDef &i : t.indexes)
            version = std::max(version, i.since);
    }
    for (const UpgradeStep &step : upgradeSteps())
        version = std::max(version, step.version);
    return version;
}

} // namespace appserver
