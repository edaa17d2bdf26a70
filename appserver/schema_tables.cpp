#include "schema_def.h"

// Item templates, item trees, the item catalogue and every non-statement table.
// Each column name is spelled the same way in every table that carries it; the
// database treats names case-insensitively, so readers may use any case.

namespace appserver {

namespace {

// Columns of the flat item templates of the three main statements.
// The trailing id only keeps the template's line order, which readers rely on
// (rows are read without a sort key of their own); positional readers never see it.
TableDef flatTemplate(const QString &name)
{
    return {name,
            {textCol("itemid"), textCol("itemname"), textCol("yitem", 50), identityCol("id")},
            {{QStringLiteral("ix_%1_itemid").arg(name.toLower()), {"itemid"}}}};
}

// Columns of the per-company item trees of the detail tables (rows with
// fd_comcode 'System' are the template every company receives). The trailing id
// keeps the order in which rows were written: siblings are shown in that order.
TableDef itemTree(const QString &name)
{
    const QString key = name.toLower();
    return {name,
            {intCol("Fd_selfID"), intCol("fd_ParaentID"), textCol("fd_code"), textCol("fd_name"),
             textCol("Fd_Type"), textCol("fd_comcode"), textCol("Fd_checked"), identityCol("id")},
            {{QStringLiteral("ix_%1_comcode_code").arg(key), {"fd_comcode", "fd_code"}},
             {QStringLiteral("ix_%1_comcode_self").arg(key), {"fd_comcode", "Fd_selfID"}},
             {QStringLiteral("ix_%1_comcode_parent").arg(key), {"fd_comcode", "fd_ParaentID"}}}};
}

// ValueOne ... ValueTen of a threshold row.
QList<ColumnDef> tenValues()
{
    QList<ColumnDef> cols;
    for (const char *n : {"ValueOne", "ValueTwo", "ValueThree", "ValueFour", "ValueFive", "ValueSix",
                          "ValueSeven", "ValueEight", "ValueNine", "ValueTen"})
        cols << textCol(QString::fromLatin1(n)); // stored as typed; text that is no number reads as 0
    return cols;
}

// The nineteen period columns as the scratch tables hold them.
QList<ColumnDef> periodValues()
{
    QList<ColumnDef> cols;
    for (int m = 1; m <= 12; ++m)
        cols << numCol(QStringLiteral("fd_month%1").arg(m));
    for (int q = 1; q <= 4; ++q)
        cols << numCol(QStringLiteral("fd_quarter%1").arg(q));
    cols << numCol("fd_year") << numCol("fd_demi1") << numCol("fd_demi2");
    return cols;
}

// A scratch copy of one period's statement rows, joined by item code.
TableDef scratchPeriodTable(const QString &name)
{
    return {name,
            QList<ColumnDef>{textCol("fd_code"), textCol("fd_name")} + periodValues(),
            {{QStringLiteral("ix_%1_code").arg(name.toLower()), {"fd_code"}}}};
}

} // namespace

QList<TableDef> templateTables()
{
    QList<TableDef> t;

    // Flat item templates of the balance sheet, income statement and cash-flow
    // statement, one table per format (1 new standard, 2 old standard, 3, 5, 6
    // the workbook formats), plus the SASAC workbook template.
    for (const char *kind : {"zich", "lir", "xianj"}) {
        for (const char *fmt : {"list1", "list2", "list3", "list5", "list6", "gzw"})
            t << flatTemplate(QStringLiteral("db_%1_%2").arg(QLatin1String(kind), QLatin1String(fmt)));
    }

    // Item trees of the profit breakdown, the revenue and cost details, the three
    // expense tables, the user-defined items and the special items.
    for (const char *tree : {"db_lirf_list", "db_shouru_list", "db_chengben_list", "Db_YingYeFY_list",
                             "Db_GuanLiFY_list", "Db_CaiWuFY_list", "Db_common_list", "variantlist"})
        t << itemTree(QString::fromLatin1(tree));

    // Item catalogue shared by all companies: one code and unit per item name
    // and detail table (fd_ComCode holds the table, or 'variant').
    t << TableDef{"db_Items",
                  {textCol("fd_ItemName"), textCol("fd_ItemCode"), textCol("fd_comcode"), textCol("units")},
                  {{"ix_db_items_comcode_code", {"fd_comcode", "fd_ItemCode"}},
                   {"ix_db_items_comcode_name", {"fd_comcode", "fd_ItemName"}}}};

    // Properties (amount, quantity, derived figures) of the revenue and cost
    // detail tables, per company and item tree.
    t << TableDef{"property",
                  {textCol("PropertyName"), textCol("PropertyCode"), textCol("OwerTable"), textCol("Comcode"),
                   textCol("Flag"), textCol("InhertProperty"), textCol("InhertPropertyname"), textCol("huobi")},
                  {{"ix_property_comcode_owner", {"Comcode", "OwerTable"}}}};

    // Catalogue of the value tables that formulas may reference, with the
    // item list of each.
    t << TableDef{"db_tableName",
                  {textCol("fd_TableName"), textCol("fd_Table"), textCol("fd_TableID"), textCol("Edition"),
                   textCol("type")},
                  {}};

    // Common indicators, delivered with the database.
    t << TableDef{"db_YunSuan",
                  {textCol("fd_code"), textCol("fd_name"), textCol("fd_namec"), textCol("fd_gongShi"),
                   textCol("fd_flag"), textCol("units")},
                  {{"ix_db_yunsuan_code", {"fd_code"}}}};

    // User-defined indicators; userid '0' marks indicators shared by all users.
    t << TableDef{"db_ZiDingY",
                  {textCol("fd_code"), textCol("fd_name"), textCol("fd_namec"), textCol("fd_gongShi"),
                   textCol("fd_flag"), textCol("units"), textCol("userid")},
                  {{"ix_db_zidingy_code", {"fd_code"}}, {"ix_db_zidingy_userid", {"userid"}}}};

    return t;
}

QList<TableDef> systemTables()
{
    QList<TableDef> t;

    // Announcement shown by the login form (first row).
    t << TableDef{"UserUpdate", {textCol("title", 1000)}, {}};

    // Organisations; OrgID is typed by the manager, 0 is the top organisation.
    t << TableDef{"t_org",
                  {intCol("OrgID"), textCol("OrgName"), intCol("POrgID")},
                  {{"ix_t_org_orgid", {"OrgID"}, true}, {"ix_t_org_porgid", {"POrgID"}}}};

    // Users with their level, organisation and management flags; Password holds
    // the stored password text.
    t << TableDef{"user",
                  {identityCol("id"), textCol("bianma"), textCol("Name"), textCol("Password"), textCol("JiBie"),
                   intCol("OrgID"), intCol("ManageStatus"), intCol("RoleStatus"), intCol("CorpID"),
                   intCol("LogId")},
                  {{"ix_user_bianma", {"bianma"}, true}, {"ix_user_name", {"Name"}}, {"ix_user_orgid", {"OrgID"}}}};

    // Functional rights, delivered with the database; ComponentName is the main
    // menu item a right unlocks.
    t << TableDef{"Right",
                  {intCol("id"), textCol("RightName"), textCol("ComponentName")},
                  {{"ix_right_id", {"id"}, true}}};

    // Functional rights granted to a user (by user code).
    t << TableDef{"userRight",
                  {textCol("userid"), intCol("rightid")},
                  {{"ix_userright_userid", {"userid"}}}};

    // Report-content rights of a user, one row per user code.
    {
        QList<ColumnDef> cols{textCol("userid")};
        for (int i = 1; i <= 12; ++i)
            cols << boolCol(QStringLiteral("Item%1").arg(i));
        t << TableDef{"neirongRight", cols, {{"ix_neirongright_userid", {"userid"}}}};
    }

    // Operation log; logdate is text "yyyy-MM-dd hh:mm", logtype the kind as text.
    t << TableDef{"t_log",
                  {textCol("loginfo"), textCol("logdate"), textCol("userid"), textCol("username"),
                   textCol("logtype"), intCol("OrgID"), textCol("OrgName")},
                  {{"ix_t_log_logdate", {"logdate"}}, {"ix_t_log_userid", {"userid"}}}};

    // Industries, delivered with the database.
    t << TableDef{"Vocation",
                  {intCol("id"), textCol("VocationName")},
                  {{"ix_vocation_id", {"id"}, true}}};

    // Companies: code (fd_comcode of the statement rows), organisation, creator
    // (userid -1 = shared company), industry and parent company.
    t << TableDef{"corp",
                  {identityCol("id"), textCol("CorpCode"), textCol("CorpName"), intCol("OrgID"), intCol("userid"),
                   intCol("VocationID"), intCol("Virtual"), intCol("ParentCorpID"), textCol("fd_parent")},
                  {{"ix_corp_corpcode", {"CorpCode"}},
                   {"ix_corp_orgid", {"OrgID"}},
                   {"ix_corp_userid", {"userid"}},
                   {"ix_corp_parentcorpid", {"ParentCorpID"}},
                   {"ix_corp_fd_parent", {"fd_parent"}}}};

    // Statement template a company's workbook was imported with, per year
    // ("New", "2005", "2007", "QLT4", "GZW", "TR", "Old").
    t << TableDef{"CorpTable",
                  {intCol("CorpID"), textCol("TableType", 50), textCol("idate")},
                  {{"ix_corptable_corpid_idate", {"CorpID", "idate"}}}};

    // Pairs of template item and workbook row name that the user confirmed in DevUz's matching
    // window, per company (its code, a text such as R001) and statement table; one pair per
    // company, table and template item. ExternalItem is empty when the sheet has no such row;
    // ExternalLine says which row of that name it is (from 1), the first when empty (version 20).
    ColumnDef externalLine = intCol("ExternalLine");
    externalLine.since = 20;
    t << TableDef{"Match",
                  {textCol("Id", 50), textCol("InternalItem", 200), textCol("ExternalItem", 200),
                   textCol("TableName", 50), externalLine},
                  {{"ix_match_id_table", {"Id", "TableName"}, false, 10}},
                  10};

    // Default analysis thresholds of each industry, copied to its companies.
    t << TableDef{"Parameters",
                  QList<ColumnDef>{intCol("VocationID"), textCol("ParamCode")} + tenValues(),
                  {{"ix_parameters_vocation_param", {"VocationID", "ParamCode"}}}};

    // Analysis thresholds of each company (CorpID is corp.id as text), one row
    // per parameter code.
    t << TableDef{"corpParameters",
                  QList<ColumnDef>{textCol("CorpID"), textCol("ParamCode")} + tenValues(),
                  {{"ix_corpparameters_corp_param", {"CorpID", "ParamCode"}}}};

    // Scratch copies of one company's statement rows for two periods, compared
    // item by item.
    t << scratchPeriodTable("db_public");
    t << scratchPeriodTable("db_public_two");

    // Band values of the performance-evaluation indicators per year and industry.
    t << TableDef{"db_XiaoJiPara",
                  {textCol("fd_code"), textCol("fd_date"), textCol("fd_Hangye"), numCol("fd_ValueOne"),
                   numCol("fd_ValueTwo"), numCol("fd_ValueThree"), numCol("fd_ValueFour"), numCol("fd_ValueFive")},
                  {{"ix_db_xiaojipara_code_date", {"fd_code", "fd_date", "fd_Hangye"}}}};

    // Import matching kept per statement table and company.
    t << TableDef{"db_peibiao",
                  {textCol("fd_biao"), textCol("fd_code")},
                  {{"ix_db_peibiao_biao_code", {"fd_biao", "fd_code"}}}};

    // Named text-style sets of the Word report (one row per style letter A-F);
    // userid 0 owns the system set "系统".
    t << TableDef{"db_font",
                  {textCol("ysName"), textCol("fd_flag"), textCol("fd_name"), textCol("fd_size"), textCol("fd_hang"),
                   textCol("fd_Color"), intCol("isdefault"), intCol("userid")},
                  {{"ix_db_font_userid_flag", {"userid", "fd_flag"}}, {"ix_db_font_ysname", {"ysName"}}}};

    // Report folder of each user (user id as text).
    t << TableDef{"savepath",
                  {textCol("userid"), textCol("path")},
                  {{"ix_savepath_userid", {"userid"}}}};

    // Charts chosen per company (fd_zhibiao "A" = on) and their style
    // (fd_YangShi "1" = bar chart).
    t << TableDef{"db_shitu",
                  {textCol("fd_comcode"), textCol("fd_code"), textCol("fd_zhibiao"), textCol("fd_YangShi")},
                  {{"ix_db_shitu_comcode_code", {"fd_comcode", "fd_code"}}}};

    // Report tables chosen per company (fd_zhibiao "A" = on).
    t << TableDef{"db_zhibiao",
                  {textCol("fd_comcode"), textCol("fd_code"), textCol("fd_zhibiao")},
                  {{"ix_db_zhibiao_comcode_code", {"fd_comcode", "fd_code"}}}};

    // Default chart choice, copied to every new company.
    t << TableDef{"db_shitu_list", {textCol("fd_code"), textCol("fd_zhibiao")}, {}};

    // Default table choice, copied to every new company.
    t << TableDef{"db_zhibiao_list", {textCol("fd_code"), textCol("fd_zhibiao")}, {}};

    // Chapter master tree ("System"), built-in and user report models; itemid is
    // the chapter code followed by a three-digit section number and is compared
    // as a number.
    t << TableDef{"ReportTemplate",
                  {textCol("userid"), textCol("TemplateName"), textCol("itemname"), textCol("type"),
                   intCol("LevelID"), intCol("itemid"), intCol("SelfID"), intCol("ParentID"), textCol("Edition"),
                   textCol("Flag")},
                  {{"ix_reporttemplate_user_name", {"userid", "TemplateName"}},
                   {"ix_reporttemplate_name", {"TemplateName"}}}};

    // Rules that pick the detail items a report analyses, and the analysis level,
    // per company ("System" rows are the defaults).
    t << TableDef{"db_BaoGaoSheZhi",
                  {textCol("fd_code"), textCol("fd_name"), textCol("Fd_SheZhi"), textCol("Fd_MoRen"),
                   textCol("fd_comcode"), boolCol("Flag"), textCol("Fd_checked")},
                  {{"ix_db_baogaoshezhi_comcode_code", {"fd_comcode", "fd_code"}}}};

    // Selection rules and content options of the detail budget report, per
    // company ("System" rows are the defaults).
    t << TableDef{"db_BaoGaoSheZhiys",
                  {textCol("fd_code"), textCol("fd_name"), textCol("Fd_MoRen"), textCol("Fd_SheZhi"),
                   textCol("fd_comcode"), boolCol("Flag")},
                  {{"ix_db_baogaoshezhiys_comcode_code", {"fd_comcode", "fd_code"}}}};

    // Indicators that may be appended to a report as notes (ZbXuanZ "A" = chosen).
    t << TableDef{"DB_beizhu",
                  {textCol("ZbName"), textCol("ZbGong"), textCol("ZbXuanZ")},
                  {{"ix_db_beizhu_zbname", {"ZbName"}}}};

    // Fixed and variable share (per cent) of five cost items per company
    // (CorpID holds the company code). Readers take gcost and bcost as the fourth
    // and fifth column and pair rows with cost items by their order, so the
    // ordering id stays last.
    t << TableDef{"Db_Cost",
                  {textCol("CorpID"), textCol("itemcode"), textCol("itemname"), numCol("gcost"), numCol("bcost"),
                   identityCol("id")},
                  {{"ix_db_cost_corpid", {"CorpID"}}}};

    // Default cost shares, copied to a company that has none (in stored order).
    t << TableDef{"Db_cost_list",
                  {textCol("itemcode"), textCol("itemname"), numCol("gcost"), numCol("bcost"), identityCol("id")},
                  {}};

    // Analysis objects of the factor analysis: a named formula of statement items, indicators
    // and other objects. fd_gongShi is evaluated, fd_namec shown; userid '0' offers an object to
    // every user. Codes are allocated by the program, so the index keeps two desktops from
    // storing the same one.
    t << TableDef{"db_ZiDingYiZT",
                  {textCol("fd_code", 20), textCol("fd_name"), textCol("fd_namec"), textCol("fd_gongShi"),
                   textCol("fd_flag", 1), textCol("units"), textCol("type", 2), textCol("Fd_modleName"),
                   textCol("userid")},
                  {{"ix_db_zidingyizt_code", {"fd_code"}, true}, {"ix_db_zidingyizt_userid", {"userid"}}},
                  3};

    // Output choices saved from the factor analysis for the user-defined reports: units is the
    // money-unit index (0 元 .. 3 亿元), the flags "1" or "0".
    t << TableDef{"db_contentdefine",
                  {identityCol("id"), textCol("contentcode", 20), textCol("units", 2), textCol("istable", 1),
                   textCol("ischart", 1), textCol("iscontent", 1), textCol("userid")},
                  {{"ix_db_contentdefine_code", {"contentcode"}}},
                  3};

    // Report templates of the user-defined reports, one row per node (SelfId its place in
    // pre-order, ParentID that of its parent, 0 at the top).
    t << TableDef{"db_itemdefine2",
                  {textCol("itemid", 20), textCol("itemtitle"), textCol("itemname"), textCol("itemcode"),
                   textCol("itemtable"), textCol("type", 2), intCol("SelfId"), intCol("ParentID"), textCol("userid")},
                  {{"ix_db_itemdefine2_itemid", {"itemid"}},
                   {"ix_db_itemdefine2_itemtable", {"itemtable"}}},
                  3};

    // User-defined charts (定义图): code and itemid six digits from "000001"; charttype "0" line,
    // "1" bar, "2" composition; bottom "0" by period, "1" by item.
    t << TableDef{"db_chartdefine",
                  {textCol("Chartcode", 20), textCol("chartname"), textCol("title"), textCol("itemid", 20),
                   textCol("charttype", 2), textCol("bottom", 2), textCol("userid")},
                  {{"ix_db_chartdefine_code", {"Chartcode"}, true, 11}, {"ix_db_chartdefine_itemid", {"itemid"}, true, 11}},
                  11};

    // User-defined tables (定义表): codes and itemids from "100001"; Columntype the ticked column
    // kinds, each followed by ",", then the base item of 占比 and ",".
    t << TableDef{"db_tabledefine",
                  {textCol("tablecode", 20), textCol("tablename"), textCol("title"), textCol("itemid", 20),
                   textCol("Columntype"), textCol("userid")},
                  {{"ix_db_tabledefine_code", {"tablecode"}, true, 11}, {"ix_db_tabledefine_itemid", {"itemid"}, true, 11}},
                  11};

    // The items of the user-defined charts (type "0") and tables (type "1"), in ID order.
    t << TableDef{"db_itemdefine",
                  {identityCol("ID"), textCol("itemid", 20), textCol("itemname"), textCol("itemcode"), textCol("itemtable"),
                   textCol("type", 2), textCol("userid")},
                  {{"ix_db_itemdefine_itemid", {"itemid", "type"}, false, 11}},
                  11};
    // Industry levels of the comparison between companies: one row per indicator column of every
    // single-period comparison (较差, 较低, 平均, 良好, 优秀 in Fd_month1..5); Fd_comcode the industry,
    // empty when written by the comparison.
    t << TableDef{"db_hangyezhibiao",
                  {textCol("Fd_code"), textCol("Fd_date"), textCol("Fd_comcode"), textCol("Fd_name"),
                   floatCol("Fd_month1"), floatCol("Fd_month2"), floatCol("Fd_month3"), floatCol("Fd_month4"),
                   floatCol("Fd_month5")},
                  {{"ix_db_hangyezhibiao_code_date", {"Fd_code", "Fd_date"}}},
                  12};

    // The indicators of the comparison with listed companies and SASAC standard values (the rows
    // of db_YunSuan, delivered by the upgrade to version 13).
    t << TableDef{"db_YunSuan2",
                  {textCol("fd_code"), textCol("fd_name"), textCol("fd_namec"), textCol("fd_gongShi"),
                   textCol("fd_flag"), textCol("units")},
                  {{"ix_db_yunsuan2_code", {"fd_code"}}},
                  13};

    // The SASAC indicators (Ftype 'GZW'): codes of db_YunSuan2, in the order they are shown.
    t << TableDef{"VocationGzwItem",
                  {identityCol("id"), textCol("code"), textCol("name"), textCol("Ftype", 10)},
                  {{"ix_vocationgzwitem_ftype", {"Ftype"}}},
                  13};
    // Saved user-defined budget analyses: the subject (Fd_tablecode list table "&" value table "$"
    // item code for an item, the indicator code, empty for an object), its code, the money-unit
    // index (0 元 .. 3 亿元) and the output flags "1" or "0".
    t << TableDef{"db_yszdydefine",
                  {identityCol("id"), textCol("fd_name"), textCol("Fd_tablecode"), textCol("contentcode", 20),
                   textCol("units", 2), textCol("istable", 1), textCol("ischart", 1), textCol("iscontent", 1)},
                  {{"ix_db_yszdydefine_code", {"contentcode"}}},
                  8};

    return t;
}

} // namespace appserver
