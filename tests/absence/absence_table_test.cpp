// One table of the kinds of absence through every window that shows a figure. Each kind is made on
// the sample as a user loads it, every window is computed for it and for the control without the
// gap, and the cells that differ are checked against the table: each cell the table names (an item
// or indicator read through the absent figure, in a period) has no figure, every other cell reads
// as in the control, and each line a window writes of what is missing says what the table says.
// The levels, averages and ranking of 企业间比较 are checked to be made of the figures there are.
#include "absence_fixture.h"

#include "analysis/delphi_format.h"
#include "comparison/comparison_grid.h"
#include "indicators/indicator_values.h"
#include "analysis/derived_rows.h"
#include "analysis/statement_snapshot.h"
#include "shell/data_module.h"
#include "statements/statement_preprocessing.h"

#include <QRegularExpression>

#include <set>

namespace {

// How far an absent figure reaches: its own cells (value, share of its base, and the changes to and
// from its period), or only the shares of the items whose base it is.
enum class TReach { Value, Share };

struct TAbsent {
    const char *Windows;  // the windows, a regular expression
    const char *Subjects; // the rows: "zich:货币资金", "yunsuan:流动比率" (no unit), a DuPont row, an object
    const char *Periods;  // the periods of the figures without one
    TReach Reach = TReach::Value;
};

struct TAbsenceRow {
    const char *Kind;
    QList<TAbsent> Absent;
    const char *Says; // every line that says what is missing matches it
    // Lines that must say more than Says asks (their key and a regular expression they match).
    QList<std::pair<const char *, const char *>> Lines = {};
};

// The windows of the statements' items and indicators, and those of them that analyse.
#define ANALYSES "输出指标|趋势分析|结构分析|自定义表|定义图|图展现表|图展现图|企业间比较.*|上市企业比较|国资委分析"
#define FIGURES ANALYSES "|数据输出"
// The common indicators an income statement's figures of the period enter.
#define ON_INCOME                                                                                                   \
    "yunsuan:(净资产收益率|存货周转天数|已获利息倍数|应收账款周转天数|总资产周转天数|总资产周转率|总资产报酬率|成本费用利润率|" \
    "流动资产周转率|营业利润率|营业周期|营业毛利率|销售增长率)|(zidingy|yunsuan):每股收益"
// The DuPont rows made of the income statement.
#define DUPONT_INCOME                                                                                              \
    "净利润|销售收入|权益净利率|资产净利率|资产周转率|销售净利率|主营业务利润|主营业务收入|利润总额|所得税|投资收益|管理费用|" \
    "营业利润|营业外支出|营业外收入|营业成本|营业收入|营业税金及附加|财务费用|销售费用"
// The DuPont rows made of the average total assets.
#define DUPONT_ASSETS "平均总资产|权益乘数|资产净利率|资产周转率|资产负债率|少数权益率"
// The flows of a cash-flow statement, its balances left out.
#define FLOWS "xianj:(?!期初|期末).*"

const QList<TAbsenceRow> &Table()
{
    static const QList<TAbsenceRow> rows{
        {"2011年没有利润表",
         {{FIGURES, "lir:.*", "2011年"},
          {FIGURES, ON_INCOME, "2011年"},
          {FIGURES, "yunsuan:销售增长率", "2012年"},
          {"杜邦分析", DUPONT_INCOME, "2011年"},
          {"因素分析", "营业利润", ".*"}},
         "利润表|没有报表数据"},
        // A statement of the balances alone is none: its balances have no figure in an analysis either,
        // while 数据输出 writes the rows stored.
        {"2011年现金流量表只有期初期末现金",
         {{ANALYSES, "xianj:.*", "2011年"}, {"数据输出", FLOWS, "2011年"}, {"因素分析", "经营现金净流量", ".*"}},
         "现金流量表|没有报表数据"},
        {"2012年05月没有利润表",
         {{FIGURES, "lir:.*", "2012年05月"}, {FIGURES, ON_INCOME, "2012年05月"}, {"杜邦分析", DUPONT_INCOME, "2012年05月"},
          {"因素分析", "营业利润", ".*"}},
         "利润表|没有报表数据"},
        {"2012年05月现金流量表只有期初期末现金",
         {{ANALYSES, "xianj:.*", "2012年05月"}, {"数据输出", FLOWS, "2012年05月"}, {"因素分析", "经营现金净流量", ".*"}},
         "现金流量表没有数据|现金流量表数据为空|本期没有报表数据"},
        {"2012年管理费用没有数值",
         {{FIGURES, "lir:管理费用|yunsuan:成本费用利润率", "2012.*"},
          {"杜邦分析", "管理费用", "2012年"},
          {"效绩评价", "成本费用利润率", ".*"},
          {"因素分析", "营业利润", ".*"}},
         "管理费用没有数值"},
        {"2011年货币资金没有数值",
         {{FIGURES, "zich:货币资金", "2011年"}, {"杜邦分析", "货币资金|其它流动资产", "2011年"}, {"因素分析", "速动资产", ".*"}},
         "货币资金没有数值"},
        {"2010年应收账款没有数值",
         {{FIGURES, "zich:应收账款", "2010年"},
          {FIGURES, "yunsuan:(应收账款周转天数|营业周期)", "2010年|2011年"},
          {"杜邦分析", "应收账款|其它流动资产", "2010年"},
          {"因素分析", "速动资产", ".*"}},
         "应收账款没有数值"},
        {"2011年应收账款没有数值，应收账款净额没有行",
         {{FIGURES, "zich:应收账款", "2011年"},
          {FIGURES, "yunsuan:(应收账款周转天数|营业周期)", "2011年|2012年"},
          {"杜邦分析", "应收账款|其它流动资产", "2011年"},
          {"效绩评价", "应收账款周转率", ".*"},
          {"因素分析", "速动资产", ".*"}},
         "应收账款(净额)?没有(数值|数据)|没有2011年应收账款"},
        // Its stored 主营业务利润 is not made up by the other items with 营业收入 read as 0: 营业收入 (the
        // old format's 主营业务收入净额) has no figure, and nothing built on it.
        {"2012年没有营业收入的行",
         {{FIGURES, "lir:营业收入", "2012年"},
          {"数据输出", "lir:(营业收入|主营业务收入)", "2012.*"},
          {FIGURES, "yunsuan:(应收账款周转天数|总资产周转天数|总资产周转率|流动资产周转率|营业利润率|营业周期|营业毛利率|销售增长率)",
           "2012年"},
          {"结构分析|企业间比较百分比", "lir:.*", "2012年", TReach::Share},
          {"杜邦分析", "营业收入|主营业务收入|销售收入|资产周转率|销售净利率", "2012年"},
          {"效绩评价", "营业利润率|应收账款周转率", ".*"},
          {"因素分析", "营业利润", ".*"}},
         "主营业务收入净额没有数据|没有2012年主营业务收入净额"},
        {"2012年流动负债合计从未存入",
         {{FIGURES, "zich:流动负债合计|yunsuan:(流动比率|速动比率|营运资本)", "2012.*"},
          {"杜邦分析", "流动负债", "2012年"},
          {"效绩评价", "流动比率|速动比率|现金流动负债比率", ".*"},
          {"因素分析", "所有者权益", ".*"}},
         "流动负债合计没有数据|没有2012年流动负债合计"},
        {"2011年没有资产总计",
         {{FIGURES, "zich:资产总计|yunsuan:资产负债率", "2011.*"},
          {FIGURES, "yunsuan:(总资产周转天数|总资产周转率|总资产报酬率)", "2011年|2012年"},
          {"结构分析|企业间比较百分比", "zich:.*", "2011年", TReach::Share},
          {"自定义表|图展现表", ".*", "2011年", TReach::Share},
          {"杜邦分析", DUPONT_ASSETS, "2011年|2012年"},
          {"杜邦分析", "长期资产", "2011年"},
          {"效绩评价", "总资产增长率", ".*"},
          {"因素分析", "所有者权益", ".*"}},
         "资产总计没有数据|没有2011年资产总计"},
        {"2012年没有资产总计",
         {{FIGURES, "zich:资产总计|yunsuan:(资产负债率|总资产周转天数|总资产周转率|总资产报酬率)", "2012.*"},
          {"结构分析|企业间比较百分比", "zich:.*", "2012年", TReach::Share},
          {"自定义表|图展现表", ".*", "2012年", TReach::Share},
          {"杜邦分析", DUPONT_ASSETS "|长期资产", "2012年"},
          {"效绩评价", "总资产增长率|不良资产比率|资产损失率", ".*"},
          {"因素分析", "所有者权益", ".*"}},
         "资产总计没有数据|资产总计|资产损失"},
        {"2012年资产损失未录入", {{"效绩评价", "资产损失率", ".*"}}, "补充数据中没有2012年资产损失"},
        {"2012年股票总数和国有资本未录入",
         {{FIGURES, "(zidingy|yunsuan):(每股收益|国有资本保值增值率)", "2012年"}},
         "股票总数|国有资本"},
        // The lines of a reconciliation as the windows name them (the new format's names) and as
        // 数据输出 writes them (their codes).
        {"2011年现金流量附表未填",
         {{ANALYSES, "xianj:(资产减值准备|固定资产折旧.*|无形资产摊销|长期待摊费用摊销|处置固定资产、无形资产和其他长期资产的损失|固定资产报废损失|"
                     "公允价值变动损失|财务费用|投资损失|递延所得税资产减少|递延所得税负债增加|存货的减少|经营性应收项目的减少|"
                     "经营性应付项目的增加|其他)",
           "2011年"},
          {"数据输出", "xianj:7201(0[1-9]|1[0-6])", "2011年"}},
         "少数股东损益、[^、]+、[^、]+等没有数据"},
        // 数据输出 writes the rows as stored: the lines left blank, blank.
        {"2012年现金流量附表的零行留空", {{"数据输出", "xianj:72010[18]", "2012年"}}, ""},
        // Under totals their other items make up exactly, they hold 0 by the statement's own figures:
        // nothing is missing, and every window shows what it shows without them.
        {"不用的应收票据和应付票据存为没有数值", {}, ""},
        // 存货 (the windows' name of 存货净额) has no figure though 存货 of the old format is stored: no
        // window works it out of 存货 less a deduction read as 0, and 效绩评价 names the net line.
        {"2011年存货跌价准备和存货净额没有行",
         {{ANALYSES, "zich:存货", "2011年"},
          {"数据输出", "zich:(存货净额|减：存货跌价准备)", "2011年"},
          {FIGURES, "yunsuan:速动比率", "2011年"},
          {FIGURES, "yunsuan:(存货周转天数|营业周期)", "2011年|2012年"},
          {"杜邦分析", "存货|其它流动资产", "2011年"},
          {"效绩评价", "存货周转率", ".*"}},
         "存货净额|存货跌价准备|存货没有数据",
         {{"效绩评价|存货周转率|2012年|说明", "存货周转率无法评价：报表中没有2011年存货净额"}}},
        // No expense is read as 0 beside the other, and the line of an indicator over both names both.
        {"2012年销售费用和管理费用没有行",
         {{FIGURES, "lir:(销售费用|管理费用)|yunsuan:成本费用利润率", "2012.*"},
          {"杜邦分析", "管理费用|销售费用", "2012年"},
          {"效绩评价", "成本费用利润率", ".*"},
          {"因素分析", "营业利润", ".*"}},
         // (Without the two rows the year leans to the old format, whose name of 销售费用 is 营业费用.)
         "营业费用|管理费用",
         {{"输出指标|yunsuan:成本费用利润率|2012年|说明", "营业费用.*管理费用"},
          {"效绩评价|成本费用利润率|2012年|说明", "成本费用利润率无法评价：报表中没有2012年营业费用、2012年管理费用"}}},
        // A figure beyond any amount is none, as a total without a figure is.
        {"2012年资产总计超出金额范围",
         {{FIGURES, "zich:资产总计|yunsuan:(资产负债率|总资产周转天数|总资产周转率|总资产报酬率)", "2012年"},
          {"结构分析|企业间比较百分比", "zich:.*", "2012年", TReach::Share},
          {"自定义表|图展现表", ".*", "2012年", TReach::Share},
          {"杜邦分析", DUPONT_ASSETS "|长期资产", "2012年"},
          {"效绩评价", "总资产增长率|不良资产比率|资产损失率", ".*"},
          {"因素分析", "所有者权益", ".*"}},
         "资产总计没有数据|没有2012年资产总计"},
    };
    return rows;
}

struct TKey {
    QString Window, Subject, Period, Part;
};

TKey SplitKey(const QString &Key)
{
    const QStringList p = Key.split(u'|');
    return {p.value(0), p.value(1), p.value(2), p.value(3)};
}

// A row as the table names it: the common indicators of the comparisons under their own tag, the
// unit their caption carries left out.
QString CanonicalSubject(QString Subject)
{
    if (Subject.startsWith(QStringLiteral("yunsuan2:")))
        Subject.replace(0, 9, QStringLiteral("yunsuan:"));
    static const QRegularExpression unit(QStringLiteral("\\((%|次|倍)\\)$"));
    return Subject.remove(unit);
}

bool FullMatch(const char *Pattern, const QString &Text)
{
    // The table's patterns are few and asked of every cell.
    static QHash<const char *, QRegularExpression> compiled;
    auto it = compiled.find(Pattern);
    if (it == compiled.end())
        it = compiled.insert(Pattern, QRegularExpression(QStringLiteral("^(?:%1)$").arg(QString::fromUtf8(Pattern))));
    return it->match(Text).hasMatch();
}

bool IsChange(const TKey &K)
{
    return K.Window == u"趋势分析" || K.Window == u"企业间比较增长率" || K.Part == u"增长率" || K.Part == u"差值";
}

bool IsShare(const TKey &K)
{
    return K.Window == u"结构分析" || K.Window == u"企业间比较百分比" || K.Part == u"占比";
}

bool IsNote(const TKey &K)
{
    return K.Part == u"说明" || K.Part == u"拒绝" || K.Subject == u"说明";
}

// The levels and averages of 企业间比较, made of the companies' cells (checked on their own).
bool IsAggregate(const TKey &K)
{
    return K.Window.startsWith(QStringLiteral("企业间比较"))
           && (K.Period == u"平均值" || IndustryLevelNames().contains(K.Part) || K.Part.startsWith(QStringLiteral("存入")));
}

// The company a cell is of, where the window shows several.
bool OfOtherCompany(const TKey &K)
{
    const bool companies = K.Window.startsWith(QStringLiteral("企业间比较")) || K.Window == u"上市企业比较";
    return companies && K.Part != FixtureName && K.Part != u"排名";
}

class TAbsenceCheck {
public:
    TAbsenceCheck(const TAbsenceRow &Row, const TAbsencePeriods &Periods) : m_row(Row), m_periods(Periods) {}

    // The entry of the table that takes the cell's figure away, if any.
    const TAbsent *Absent(const TKey &K) const
    {
        if (OfOtherCompany(K))
            return nullptr;
        const QString subject = CanonicalSubject(K.Subject);
        for (const TAbsent &a : m_row.Absent) {
            if (!FullMatch(a.Windows, K.Window) || !FullMatch(a.Subjects, subject))
                continue;
            // 效绩评价 and 因素分析 evaluate the periods together.
            if (K.Window == u"效绩评价" || K.Window == u"因素分析")
                return &a;
            if (a.Reach == TReach::Share) {
                if (IsShare(K) && FullMatch(a.Periods, K.Period))
                    return &a;
                continue;
            }
            if (FullMatch(a.Periods, K.Period))
                return &a;
            // A change to the period after the absent one compares with it.
            const qsizetype at = m_periods.Labels.indexOf(K.Period);
            if (IsChange(K) && at >= 0 && at + 1 < m_periods.Labels.size() && FullMatch(a.Periods, m_periods.Labels[at + 1]))
                return &a;
        }
        return nullptr;
    }

    // Whether an indicator of 效绩评价 is not evaluated.
    bool Evaluates() const
    {
        for (const TAbsent &a : m_row.Absent)
            if (FullMatch(a.Windows, QStringLiteral("效绩评价")))
                return true;
        return false;
    }

    void Check(const TCells &Control, const TCells &Gapped)
    {
        std::set<QString> keys;
        for (auto it = Control.cbegin(); it != Control.cend(); ++it)
            keys.insert(it.key());
        for (auto it = Gapped.cbegin(); it != Gapped.cend(); ++it)
            keys.insert(it.key());
        const QRegularExpression says(QString::fromUtf8(m_row.Says));
        QList<const TAbsent *> used;
        int lines = 0;
        for (const QString &key : keys) {
            const TKey k = SplitKey(key);
            const QString c = Control.value(key, QStringLiteral("<none>")), g = Gapped.value(key, QStringLiteral("<none>"));
            const bool same = c == g || (NoFigureText(c) && NoFigureText(g));
            if (IsNote(k) && k.Window == u"效绩评价" && k.Subject == u"合计") {
                // The total's line names the indicators it leaves out.
                EXPECT_EQ(g.contains(QStringLiteral("无法评价的指标")), Evaluates()) << g.toStdString();
                continue;
            }
            if (IsNote(k)) {
                if (!same && !g.isEmpty() && g != u"<none>") {
                    ++lines;
                    EXPECT_TRUE(says.match(g).hasMatch()) << key.toStdString() << " says: " << g.toStdString();
                }
                continue;
            }
            if (IsAggregate(k))
                continue;
            // The scores of a category and the total leave out an indicator that is not evaluated.
            if (k.Window == u"效绩评价" && (k.Subject.startsWith(QStringLiteral("小计")) || k.Subject == u"合计")) {
                EXPECT_TRUE(same || Evaluates()) << key.toStdString() << ": " << c.toStdString() << " -> " << g.toStdString();
                continue;
            }
            const TAbsent *absent = Absent(k);
            if (k.Part == u"排名") {
                // A ranking states no figure of the company whose figure is absent.
                if (absent) {
                    EXPECT_FALSE(g.contains(FixtureName + QStringLiteral("，其")) || g.contains(FixtureName + QStringLiteral(",其")))
                        << key.toStdString() << ": " << g.toStdString();
                } else {
                    EXPECT_TRUE(same) << key.toStdString() << "\n control: " << c.toStdString() << "\n  gapped: " << g.toStdString();
                }
                continue;
            }
            if (!absent) {
                EXPECT_TRUE(same) << key.toStdString() << ": " << c.toStdString() << " -> " << g.toStdString();
                continue;
            }
            if (!NoFigureText(c) && !used.contains(absent))
                used << absent;
            // An evaluation row's standards may stay; its value is not evaluated.
            if (k.Window == u"效绩评价" && k.Part != u"指标实际值") {
                EXPECT_TRUE(same || NoFigureText(g)) << key.toStdString() << ": " << c.toStdString() << " -> " << g.toStdString();
                continue;
            }
            EXPECT_TRUE(NoFigureText(g)) << key.toStdString() << ": " << c.toStdString() << " -> " << g.toStdString();
        }
        for (const auto &[key, pattern] : m_row.Lines) {
            const QString g = Gapped.value(QString::fromUtf8(key), QStringLiteral("<none>"));
            EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(g).hasMatch()) << key << " says: " << g.toStdString();
        }
        // Every entry of the row takes a figure away: the table names no cell that has none anyway.
        for (const TAbsent &a : m_row.Absent)
            EXPECT_TRUE(used.contains(&a)) << "no figure of " << a.Windows << " / " << a.Subjects << " / " << a.Periods
                                           << " was there to take away";
        // And a line says what is missing, where something is; 数据输出 writes the rows as stored (a
        // blank as a blank) and says nothing.
        if (std::all_of(m_row.Absent.cbegin(), m_row.Absent.cend(),
                        [](const TAbsent &a) { return QByteArray(a.Windows) == "数据输出"; }))
            EXPECT_EQ(lines, 0) << "a line says that something is missing";
        else
            EXPECT_GT(lines, 0) << "no line says what is missing";
    }

private:
    const TAbsenceRow &m_row;
    const TAbsencePeriods &m_periods;
};

// The levels, stored levels and averages of 企业间比较 are made of the figures there are: a company
// without one is no 0 in them, nor a figure the table says it has none of.
void CheckComparisonAggregates(const TCells &Cells, const QString &Period, const TAbsenceCheck &Check)
{
    QMap<QString, QList<double>> columns; // one period: by indicator, the companies' numbers
    QMap<QString, QList<double>> rows;    // several periods: by window, indicator and company
    for (auto it = Cells.cbegin(); it != Cells.cend(); ++it) {
        const TKey k = SplitKey(it.key());
        if (!k.Window.startsWith(QStringLiteral("企业间比较")) || IsAggregate(k) || k.Part == u"排名")
            continue;
        const std::optional<double> v = Check.Absent(k) ? std::nullopt : CellNumber(it.value());
        QList<double> &numbers = k.Window == u"企业间比较" ? columns[k.Subject] : rows[k.Window + u'|' + k.Subject + u'|' + k.Part];
        if (v && it.value() != u"N/A")
            numbers << *v;
    }
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        for (int l = 0; l < 5; ++l) {
            const QString level = IndustryLevelNames()[l];
            const QString key = QStringLiteral("企业间比较|%1|%2|").arg(it.key(), Period);
            const QString shown = Cells.value(key + level), stored = Cells.value(key + QStringLiteral("存入") + level);
            if (it.value().isEmpty()) {
                EXPECT_EQ(shown, QStringLiteral("N/A")) << key.toStdString();
                EXPECT_TRUE(stored.isEmpty()) << key.toStdString() << " stores a level of no figure";
                continue;
            }
            const QString expected = FormatFloat(QStringLiteral("0.000"), IndustryLevels(it.value())[size_t(l)]);
            EXPECT_EQ(shown, expected) << key.toStdString() << level.toStdString();
            EXPECT_EQ(stored, expected) << key.toStdString() << "存入" << level.toStdString();
        }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QStringList parts = it.key().split(u'|');
        const QString average = Cells.value(QStringLiteral("%1|%2|平均值|%3").arg(parts[0], parts[1], parts[2]));
        if (it.value().isEmpty()) {
            EXPECT_EQ(average, QStringLiteral("N/A")) << it.key().toStdString();
            continue;
        }
        double sum = 0;
        for (double v : it.value())
            sum += v;
        EXPECT_EQ(average, FormatFloat(QStringLiteral("0.000"), sum / it.value().size())) << it.key().toStdString();
    }
}

// A figure reads the same on every window that shows it: 自定义表, 图展现 and 定义图 state what 输出指标
// states of the same row and period (to the cents it writes), and no figure where it states none.
void CheckOneFigureEverywhere(const TCells &Cells)
{
    int compared = 0;
    for (auto it = Cells.cbegin(); it != Cells.cend(); ++it) {
        const TKey k = SplitKey(it.key());
        if (k.Window != u"输出指标" || !k.Part.isEmpty())
            continue;
        const std::optional<double> shown = NoFigureText(it.value()) ? std::nullopt : CellNumber(it.value());
        for (const QString &other : {QStringLiteral("自定义表|%1|%2|实际数"), QStringLiteral("图展现表|%1|%2|实际数"),
                                     QStringLiteral("定义图|%1|%2|")}) {
            const QString key = other.arg(k.Subject, k.Period);
            const auto there = Cells.constFind(key);
            if (there == Cells.cend())
                continue;
            ++compared;
            const std::optional<double> read = NoFigureText(*there) ? std::nullopt : CellNumber(*there);
            EXPECT_EQ(read.has_value(), shown.has_value()) << key.toStdString() << ": " << there->toStdString() << ", 输出指标 "
                                                           << it.value().toStdString();
            if (read && shown) {
                EXPECT_NEAR(*read, *shown, 0.0051) << key.toStdString() << ": " << there->toStdString() << ", 输出指标 "
                                                   << it.value().toStdString();
            }
        }
    }
    EXPECT_GT(compared, 0) << "no window shows a figure of 输出指标";
}

const TAbsenceRow &RowOf(const QString &Kind)
{
    for (const TAbsenceRow &row : Table())
        if (QString::fromUtf8(row.Kind) == Kind)
            return row;
    throw std::invalid_argument("no row of " + Kind.toStdString());
}

// The cells of the kind's gapped company checked against its row and the control's cells.
void CheckKind(appserver::Engine Engine, const TAbsenceKind &Kind, const TCells &Control)
{
    SCOPED_TRACE(Kind.Name);
    const TAbsencePeriods periods = Kind.Periods();
    TCells gapped;
    {
        TAbsenceDatabase db(Engine, Kind.Gap);
        gapped = WindowCells(periods);
    }
    TAbsenceCheck check(RowOf(QString::fromUtf8(Kind.Name)), periods);
    check.Check(Control, gapped);
    CheckComparisonAggregates(gapped, periods.Labels[0], check);
    CheckOneFigureEverywhere(gapped);
}

TCells ControlCells(appserver::Engine Engine, const TAbsencePeriods &Periods)
{
    TAbsenceDatabase db(Engine, {});
    return WindowCells(Periods);
}

} // namespace

class AbsenceTableTest : public ::testing::TestWithParam<appserver::Engine> {};

// Every row of the table, one after another against the control of its periods (computed once).
TEST_P(AbsenceTableTest, EveryWindowStatesNoFigureBuiltOnTheAbsentOne)
{
    QMap<QString, TCells> control; // by period kind
    for (const TAbsenceKind &kind : AbsenceKinds() + WindowAbsenceKinds()) {
        const TAbsencePeriods periods = kind.Periods();
        if (!control.contains(periods.Kind)) {
            control.insert(periods.Kind, ControlCells(GetParam(), periods));
            SCOPED_TRACE("control");
            CheckOneFigureEverywhere(control.value(periods.Kind));
        }
        CheckKind(GetParam(), kind, control.value(periods.Kind));
    }
}

// The rows a report's pre-processing derives (营业收入 and 净利润 of the old-format 2011, the net lines
// of every year) not stored yet, as after a writer that stores none: every window shows what it shows
// once a report has stored them, 营业收入 of 2011 as its 主营业务收入.
TEST_P(AbsenceTableTest, EveryWindowShowsTheSameBeforeAndAfterAReportDerivesItsRows)
{
    TAbsenceDatabase db(GetParam(), {});
    for (const char *table : {"db_zich", "db_lir", "db_lirc"})
        for (const TDerivedRowRule &rule : DerivedRowRules())
            Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = ? and fd_code = ? and fd_flag = 'A'").arg(QLatin1String(table)),
                         {FixtureCode, rule.Code});
    snapshotCache().Invalidate();
    const TAbsencePeriods periods = TAbsenceKind{"", "", false, {}}.Periods();
    const TCells before = WindowCells(periods);
    QList<std::pair<QString, QString>> reported;
    for (qsizetype k = 0; k < periods.Labels.size(); ++k)
        reported << std::pair{periods.Years()[k], periods.Columns()[k]};
    ASSERT_GT(DeriveStatementRows(FixtureCode, reported, false), 0);
    snapshotCache().Invalidate();
    const TCells after = WindowCells(periods);
    EXPECT_EQ(before.value(QStringLiteral("输出指标|lir:营业收入|2011年|")), QStringLiteral("20000.00"));
    // (The windows list the items a statement has rows of: the derived ones join the lists after.)
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(it.value(), after.value(it.key(), QStringLiteral("<none>"))) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, AbsenceTableTest, ::testing::ValuesIn(testEngines()), EngineParamName());

