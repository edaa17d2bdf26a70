/*
 * Holds the fixed catalogue of table and chart boxes and moves a company's choices between the
 * database and memory. A letter and a number form the code that ties a box, a flag and a database
 * row together: code() builds it and codeNumber() takes it apart again. Loading puts the flags
 * into arrays indexed by that number, while saving walks the full number range and asks for each
 * code whether it was chosen. Chart styles use a list of their own, matched by position. The
 * functions that write run inside one transaction and commit as their last step.
 */
#include "output/report_settings_exhibits.h"

#include "appserver/app_server.h"
#include "shell/data_module.h"

namespace {

// The values are bits: 1 hides a box and 2 disables it, so HiddenDisabled is 1 + 2 = 3 and passes
// both tests in B().
enum BoxFlag { Shown = 0, Hidden = 1, HiddenDisabled = 3 };

QString code(QChar kind, int number)
{
    // The number is padded with zeros to three places, so kind 't' and number 7 give "t007".
    // codeNumber() accepts exactly four characters, so a number above 999 would give a code it
    // rejects.
    return QStringLiteral("%1%2").arg(kind).arg(number, 3, 10, QLatin1Char('0'));
}

// Makes a table box. The caption is decoded as UTF-8 because it holds Chinese text; the object
// name is plain ASCII, for which Latin-1 is enough.
TExhibitBox B(int number, const char *caption, const char *name, int flags = Shown)
{
    return TExhibitBox{QLatin1Char('b'), number, QString::fromUtf8(caption), QString::fromLatin1(name),
                       (flags & Hidden) != 0, (flags & 2) != 0};
}

TExhibitBox T(int number, const char *caption, const char *name, int flags = Shown)
{
    // Built as a table box first so that the decoding and the flag bits are handled in one place;
    // the kind is the one difference, and Code() reads it later.
    TExhibitBox box = B(number, caption, name, flags);
    box.Kind = QLatin1Char('t');
    return box;
}

QList<TExhibitTab> buildTabs()
{
    // The order here is the order of the tabs and of the boxes in them. The numbers are keys of
    // database rows and not positions, so they need not ascend: chart 49 follows chart 5 on the
    // first tab. A box can be moved freely, but a changed number would tie it to another row.
    QList<TExhibitTab> t;
    t << TExhibitTab{QStringLiteral("实现利润"), true,
                     {B(1, "实现利润构成表", "lr_b_1", Hidden), B(2, "实现利润增减变化表", "lr_b_2")},
                     {T(1, "利润增减因素分析图", "lr_t_1", Hidden), T(2, "实现利润变化图", "lr_t_2"),
                      T(3, "投资收益变化图", "lr_t_3"), T(4, "主营业务利润变化图", "lr_t_4"),
                      T(5, "销售收入变化图", "lr_t_5"), T(49, "营业利润变化图", "lr_t_6")}};
    t << TExhibitTab{QStringLiteral("成本分析"), true,
                     {B(3, "成本构成表", "cb_b_1"), B(4, "成本各项占收入比例变化情况表", "cb_b_2"),
                      B(48, "明细构成表(也适用其他明细)", "cb_b_100", Hidden)},
                     {T(6, "成本构成图", "cb_t_1"), T(7, "总成本变化图", "cb_t_2"), T(8, "主营业务成本变化图", "cb_t_3"),
                      T(84, "成本各项构成对比图", "cb_t_8"), T(96, "明细增减变化图(也适用其他明细)", "cb_t_100", Hidden),
                      T(97, "明细构成图(也适用其他明细)", "cb_t_101", Hidden)}};
    t << TExhibitTab{QStringLiteral("资产结构"), true,
                     {B(5, "资产构成表", "zc_b_1"), B(6, "流动资产构成表", "zc_b_2"), B(7, "主要资产项目变化情况表", "zc_b_3"),
                      B(42, "资产构成各项增量表", "zc_b_4"), B(43, "流动资产构成各项增量表", "zc_b_5")},
                     {T(12, "资产构成图", "zc_t_1"), T(13, "流动资产构成图", "zc_t_2"), T(14, "总资产增减变化图", "zc_t_3"),
                      T(15, "存货占主营业务收入变化图", "zc_t_4"), T(16, "应收账款占主营业务收入变化图", "zc_t_5"),
                      T(17, "固定资产变化图", "zc_t_6"), T(18, "流动资产变化图", "zc_t_7"),
                      T(19, "其它应收款占主营业务收入变化图", "zc_t_8"), T(62, "资产构成各项对比图", "zc_t_10"),
                      T(63, "流动资产构成各项对比图", "zc_t_12"), T(89, "资产构成各项增量对比图", "zc_t_11"),
                      T(90, "流动资产构成各项增量对比图", "zc_t_13")}};
    t << TExhibitTab{QStringLiteral("资本结构"), true,
                     {B(8, "负债及权益构成表", "zb_b_1"), B(9, "负债变化情况表", "zb_b_2"), B(10, "所有者权益变化表", "zb_b_3"),
                      B(44, "流动负债各项增量表", "zb_b_4")},
                     {T(21, "所有者权益变化图", "zb_t_1"), T(22, "流动负债变化图", "zb_t_2"), T(23, "长期负债变化图", "zb_t_3"),
                      T(24, "未分配利润变化图", "zb_t_4"), T(25, "短期借款变化图", "zb_t_5"), T(26, "应付账款变化图", "zb_t_6"),
                      T(27, "其它应付款变化图", "zb_t_7"), T(28, "负债及权益构成图", "zb_t_8"),
                      T(64, "流动负债各项对比图", "zb_t_9"), T(91, "流动负债各项增量对比图", "zb_t_10")}};
    t << TExhibitTab{QStringLiteral("偿债能力"), true,
                     {B(11, "偿债能力指标表", "cz_b_1")},
                     {T(29, "资产负债率变化图", "cz_t_1"), T(30, "付息负债比例变化图", "cz_t_4"),
                      T(31, "流动比率变化图", "cz_t_2"), T(32, "速动比率变化图", "cz_t_3")}};
    t << TExhibitTab{QStringLiteral("盈利能力"), true,
                     {B(13, "盈利能力指标表", "yl_b_1")},
                     {T(34, "净资产收益率", "yl_t_1"), T(35, "资产报酬率", "yl_t_2"), T(36, "对外投资收益率", "yl_t_3"),
                      T(37, "营业利润率变化图", "yl_t_4"), T(39, "利润水平比较图", "yl_t_5", Hidden)}};
    t << TExhibitTab{QStringLiteral("营运能力"), true,
                     {B(17, "资产周转速度表", "yy_b_1"), B(18, "营运能力指标表", "yy_b_2")},
                     {T(40, "总资产周转天数变化图", "yy_t_1"), T(41, "存货周转天数变化图", "yy_t_2"),
                      T(42, "营业周期变化图", "yy_t_3"), T(43, "应收账款周转天数变化图", "yy_t_4"),
                      T(44, "应付账款周转天数变化图", "yy_t_5")}};
    t << TExhibitTab{QStringLiteral("经营协调"), true,
                     {B(19, "经营协调情况表", "jy_b_1", Hidden), B(20, "营运资本增减变化表", "jy_b_2"),
                      B(21, "经营性资产变化表及经营性负债变化表", "jy_b_3")},
                     {T(45, "经营协调情况变化图", "jy_t_1"), T(46, "经营协调情况变化图", "jy_t_2", Hidden),
                      T(52, "营运资本变化图", "jy_t_3"), T(53, "营运资金需求变化图", "jy_t_4"),
                      T(54, "现金支付能力变化图", "jy_t_5"), T(66, "资产结构对比图", "jy_t_6"),
                      T(92, "资金来源与占用情况图", "jy_t_7", Hidden)}};
    t << TExhibitTab{QStringLiteral("经营风险"), true, {B(22, "经营风险指标表", "fx_b_1")},
                     {T(47, "盈亏平衡点的变化图", "fx_t_1")}};
    t << TExhibitTab{QStringLiteral("发展能力"), true, {B(24, "发展趋势表", "fz_b_1", Hidden)},
                     {T(50, "税后利润变化图", "fz_t_1"), T(51, "可动用资金总额变化图", "fz_t_2")}};
    // A tab with false here stays in the list, so code that shows the tabs has to look at Shown.
    // Its boxes keep their codes, and the rows of those codes are loaded and saved like the
    // others.
    t << TExhibitTab{QStringLiteral("收入分析"), false,
                     {B(25, "分单位销售收入增减变化表", "sr_b_1"),
                      B(26, "分单位出口销售收入增减变化表", "sr_b_2", HiddenDisabled)},
                     {T(67, "销售收入增减变化图", "sr_t_1"), T(68, "分单位销售收入增减变化图", "sr_t_2"),
                      T(69, "各单位销售收入贡献图", "sr_t_3"), T(70, "出口销售收入增减变化图", "sr_t_4", HiddenDisabled),
                      T(71, "分单位出口销售收入增减变化图", "sr_t_5", HiddenDisabled),
                      T(72, "各单位出口销售收入贡献图", "sr_T_6", HiddenDisabled)}};
    t << TExhibitTab{QStringLiteral("毛利分析"), false,
                     {B(27, "毛利变化表", "ml_b_1"), B(28, "毛利率变化表", "ml_b_3"),
                      B(29, "出口毛利表化表", "ml_b_2", HiddenDisabled), B(30, "出口毛利率变化表", "ml_b_4", HiddenDisabled)},
                     {T(73, "出口毛利增减变化图", "ml_t_6", HiddenDisabled), T(74, "出口毛利率增减变化图", "ml_t_7", HiddenDisabled),
                      T(75, "各单位出口毛利增减变化图", "ml_t_8", HiddenDisabled),
                      T(76, "各单位出口毛利率增减变化图", "ml_t_9", HiddenDisabled), T(77, "各单位毛利贡献图", "ml_t_10", Hidden),
                      T(78, "毛利变化图", "ml_t_1"), T(79, "毛利率变化图", "ml_t_2"), T(80, "各单位毛利变化图", "ml_t_3"),
                      T(81, "各单位毛利率变化图", "ml_t_4"), T(82, "各单位毛利贡献图", "ml_t_5")}};
    t << TExhibitTab{QStringLiteral("现金流量"), true,
                     {B(23, "现金流入结构表", "xj_b_6"), B(37, "现金流入流出对比表", "xj_b_1"),
                      B(38, "现金流量净额变化表", "xj_b_2"), B(39, "现金偿债能力指标", "xj_b_3"),
                      B(40, "现金盈利能力指标", "xj_b_4"), B(41, "现金管理效率指标", "xj_b_5"), B(45, "现金流出结构表", "xj_b_7")},
                     {T(55, "现金流入结构图", "xj_t_1"), T(56, "现金流出结构图", "xj_t_2"), T(57, "现金流量对比图", "xj_t_3"),
                      T(58, "现金支付能力变化图", "xj_t_4")}};
    t << TExhibitTab{QStringLiteral("杜邦分析"), true, {}, {T(88, "杜邦分析图", "db_t_1")}};
    // The boxes with number 0 on this tab have an object name but no row behind them: Code() gives
    // an empty string for them, and IsChosen() answers false to that.
    t << TExhibitTab{QStringLiteral("期间费用"), true,
                     {B(31, "下属单位营业费用增减变化表", "cb_b_3", Hidden),
                      B(32, "下属单位营业费用占销售收入比例增减变化情况表", "cb_b_4", Hidden),
                      B(33, "营业费用明细构成表", "cb_b_5", Hidden), B(34, "下属单位管理费用增减变化表", "cb_b_6", Hidden),
                      B(35, "下属单位管理费用占销售收入比例增减变化情况表", "cb_b_7", Hidden),
                      B(36, "管理费用明细构成表", "cb_b_8", Hidden), B(46, "下属单位财务费用增减变化表", "cb_b_9", Hidden),
                      B(47, "分项目财务费用增减变化情况表", "cb_b_10", Hidden), B(0, "3", "cb_b_11", Hidden),
                      B(0, "4", "cb_b_12", Hidden)},
                     {T(9, "管理费用变化图", "cb_t_4"), T(10, "营业费用变化图", "cb_t_5"),
                      T(11, "财务费用变化图", "cb_t_6", Hidden), T(83, "分单位营业费用构成图", "cb_t_7", Hidden),
                      T(85, "分单位管理费用构成图", "cb_t_9", Hidden),
                      T(86, "营业费用下属项目增长最快的三个项目变化趋势图", "cb_t_10", Hidden),
                      T(87, "管理费用下属项目增长最快的三个项目变化趋势图", "cb_t_11", Hidden),
                      T(93, "分单位财务费用构成图", "cb_t_12", Hidden),
                      T(94, "财务费用下属项目增长最快的三个项目变化趋势图", "cb_t_13", Hidden),
                      T(95, "利息支出合计增减变化图", "cb_t_14", Hidden), T(0, "4", "cb_t_15", Hidden)}};
    return t;
}

QList<TChartStyleEntry> buildStyleList()
{
    // Pairs of code and caption. LoadChartStyles and SaveChartStyles exchange plain lists of bool
    // that follow this order, so a caller must keep its values in the same order. The captions
    // belong to this list alone and may differ from those of the boxes, as for t004 and t008.
    static const char *const entries[][2] = {
        {"t002", "实现利润变化图"},     {"t003", "投资收益变化图"},       {"t005", "销售收入变化图"},
        {"t004", "经营业务利润变化图"}, {"t049", "营业利润变化"},         {"t008", "营业成本变化图"},
        {"t010", "销售费用变化图"},     {"t009", "管理费用变化图"},       {"t011", "财务费用变化图"},
        {"t007", "成本总额变化图"},     {"t014", "资产总额变化图"},       {"t016", "应收账款变化图"},
        {"t013", "流动资产变化图"},     {"t015", "存货变化图"},           {"t017", "固定资产变化图"},
        {"t019", "其它应收款变化图"},   {"t020", "不良资产变化图"},       {"t021", "所有者权益变化图"},
        {"t022", "流动负债变化图"},     {"t024", "未分配利润变化图"},     {"t026", "应付账款变化图"},
        {"t028", "资本结构变化图"},     {"t023", "长期负债变化图"},       {"t025", "短期借款变化图"},
        {"t027", "其它应付款变化图"},   {"t029", "资产负债率变化图"},     {"t032", "速动比率变化图"},
        {"t031", "流动比率变化图"},     {"t034", "净资产收益率变化图"},   {"t036", "对外投资收益变化图"},
        {"t035", "总资产报酬率变化图"}, {"t037", "营业利润率变化图"},     {"t040", "总资产周转天数变化图"},
        {"t042", "营业周期变化图"},     {"t044", "应付账款周转天数变化图"}, {"t041", "存货周转天数变化图"},
        {"t043", "应收账款周转天数变化图"}, {"t052", "营运资本变动变化图"}, {"t054", "现金支付变化图"},
        {"t053", "营运资金变动变化图"}, {"t047", "盈亏平衡点变化图"},     {"t050", "净利润变化图"},
        {"t051", "可动用资本总额变化图"}};
    QList<TChartStyleEntry> list;
    for (const auto &e : entries)
        list << TChartStyleEntry{QString::fromLatin1(e[0]), QString::fromUtf8(e[1])};
    return list;
}

// Number of a code of the given kind ("t012" → 12), 0 when it is none.
int codeNumber(const QString &Code, QChar kind, int last)
{
    // The length is tested first, so at(0) is not reached for an empty code.
    if (Code.size() != 4 || Code.at(0) != kind)
        return 0;
    bool ok = false;
    const int n = Code.mid(1).toInt(&ok);
    // With last = 97, "t097" gives 97, while "t098", "t000" and "t0x1" give 0. Since 0 is no valid
    // number, callers can use the result directly as a condition and, when it is not 0, as an
    // array index.
    return ok && n >= 1 && n <= last ? n : 0;
}

// The flag of the first row of each code 1 … last, in the order the database returns them.
void loadFlags(const QString &table, const QString &corpCode, QChar kind, int last, std::array<QString, 101> &flags)
{
    // A table name cannot be a bound parameter, so it is put into the text; both callers pass a
    // fixed literal. The company code is bound.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_code, fd_zhibiao from %1 where fd_comcode = ?").arg(table), {corpCode});
    // Kept apart from the flags because a first row with an empty flag must also block later rows
    // of the same code; testing the flag for emptiness would let the second row through. Size 101
    // leaves room for the highest number, 97, without shifting the index.
    std::array<bool, 101> seen{};
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int n = codeNumber(rows.asString(r, 0), kind, last);
        if (n == 0 || seen[n])
            continue;
        seen[n] = true;
        // Stored as read, without checking for "A" or "b"; IsChosen() does the comparison.
        flags[n] = rows.asString(r, 1);
    }
}

} // namespace

QString ChartCode(int Number)
{
    return code(QLatin1Char('t'), Number);
}

QString TableCode(int Number)
{
    return code(QLatin1Char('b'), Number);
}

QString TExhibitBox::Code() const
{
    // The check on Number keeps a box without a row from getting the code "t000" or "b000".
    return Number > 0 ? code(Kind, Number) : QString();
}

const QList<TExhibitTab> &ExhibitSelectionTabs()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference
    // and pointers into the list.
    static const QList<TExhibitTab> tabs = buildTabs();
    return tabs;
}

bool TExhibitChoices::IsChosen(const QString &Code) const
{
    // The kind letter decides which array is asked, and a code fits at most one of the two. For
    // "b012" the first test gives 0 and the second gives 12, so TableFlags[12] is compared with
    // "A". The comparison is exact: "b", an empty flag and a small "a" all count as not chosen.
    if (const int n = codeNumber(Code, QLatin1Char('t'), ChartCodeCount))
        return ChartFlags[n] == u"A";
    if (const int n = codeNumber(Code, QLatin1Char('b'), TableCodeCount))
        return TableFlags[n] == u"A";
    return false;
}

TExhibitChoices LoadExhibitChoices(const QString &CorpCode)
{
    TExhibitChoices choices;
    // Each kind has its own table and its own upper limit, so a chart code stored among the table
    // rows is ignored, and the other way round.
    loadFlags(QStringLiteral("db_shitu"), CorpCode, QLatin1Char('t'), ChartCodeCount, choices.ChartFlags);
    loadFlags(QStringLiteral("db_zhibiao"), CorpCode, QLatin1Char('b'), TableCodeCount, choices.TableFlags);
    return choices;
}

void SaveExhibitChoices(const QString &CorpCode, const QSet<QString> &ChosenCodes)
{
    // The two marks differ in case, a capital "A" and a small "b". Report notes use a capital "B"
    // for the same purpose, so the marks are not interchangeable as text.
    const auto flag = [&ChosenCodes](const QString &code) {
        return ChosenCodes.contains(code) ? QStringLiteral("A") : QStringLiteral("b");
    };
    appserver::Transaction tx(appserver::AppServer::database());
    // Runs over the numbers and not over the boxes, so codes on hidden tabs and of hidden boxes
    // are written too. A caller that wants to keep such a choice must include its code in
    // ChosenCodes; otherwise the row becomes "b".
    for (int n = 1; n <= ChartCodeCount; ++n)
        Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = ? where fd_comcode = ? and fd_code = ?"),
                     {flag(ChartCode(n)), CorpCode, ChartCode(n)});
    for (int n = 1; n <= TableCodeCount; ++n)
        Tdm::ExecSQL(QStringLiteral("update db_zhibiao set fd_zhibiao = ? where fd_comcode = ? and fd_code = ?"),
                     {flag(TableCode(n)), CorpCode, TableCode(n)});
    // Reached after all 97 + 50 updates have run; an error in any of them leaves the function
    // before this line.
    tx.commit();
}

void RestoreDefaultExhibits(const QString &CorpCode)
{
    appserver::Transaction tx(appserver::AppServer::database());
    // The old rows must go before the copy, or the company would hold two rows per code and
    // loadFlags would take whichever came first.
    Tdm::ExecSQL(QStringLiteral("delete from db_shitu where fd_comcode = ?"), {CorpCode});
    // The bound company code becomes a constant first column of the select, so each row of the
    // default list is copied once under this company. The style column is not named, so it is not
    // taken from the list.
    Tdm::ExecSQL(QStringLiteral("insert into db_shitu (fd_comcode, fd_code, fd_zhibiao) "
                                "select ?, fd_code, fd_zhibiao from db_shitu_list"),
                 {CorpCode});
    Tdm::ExecSQL(QStringLiteral("delete from db_zhibiao where fd_comcode = ?"), {CorpCode});
    Tdm::ExecSQL(QStringLiteral("insert into db_zhibiao (fd_comcode, fd_code, fd_zhibiao) "
                                "select ?, fd_code, fd_zhibiao from db_zhibiao_list"),
                 {CorpCode});
    tx.commit();
}

const QList<TChartStyleEntry> &ChartStyleList()
{
    static const QList<TChartStyleEntry> list = buildStyleList();
    return list;
}

QList<bool> LoadChartStyles(const QString &CorpCode)
{
    QList<bool> bars;
    for (const TChartStyleEntry &e : ChartStyleList()) {
        // One query per entry keeps the result in step with the list: a missing row still adds a
        // false and does not shift the entries after it.
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select fd_YangShi from db_shitu where fd_comcode = ? and fd_code = ?"), {CorpCode, e.Code});
        bars << (rows.rowCount() > 0 && rows.asString(0, 0) == u"1");
    }
    return bars;
}

void SaveChartStyles(const QString &CorpCode, const QList<bool> &BarCharts)
{
    // The caller's values are matched to this list by index alone. With two values given, entries
    // 0 and 1 take them and the others are written as "0"; values beyond the end of the list are
    // ignored.
    const QList<TChartStyleEntry> &list = ChartStyleList();
    appserver::Transaction tx(appserver::AppServer::database());
    for (int i = 0; i < list.size(); ++i)
        Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_YangShi = ? where fd_comcode = ? and fd_code = ?"),
                     {BarCharts.value(i) ? QStringLiteral("1") : QStringLiteral("0"), CorpCode, list[i].Code});
    tx.commit();
}
