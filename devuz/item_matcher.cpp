/*
 * Decides whether a row name in a financial statement stands for a given template item. Three
 * tables, for income, balance sheet and cash flow, map an exact template name to a predicate that
 * looks for Chinese fragments in the row name. get_mohuo trims both names, turns away headings,
 * picks a table by statement type and lets the rule found there decide. With no table or no rule,
 * the row matches if it contains the template name. The tables are built once and only read
 * afterwards.
 */
#include "item_matcher.h"

#include "platform/codepage.h"

#include <QHash>

#include <functional>

namespace devuz {

namespace {

// What a rule sees: the row name R and the template name T.
struct TMatchText {
    // Both strings arrive trimmed at the ends; spaces inside a name stay.
    QString R;
    QString T;
    // m("x") is true when the fragment occurs anywhere in the row. Rules that test single
    // characters therefore ignore order and whatever stands between them: "存 货" passes m("存") &&
    // m("货") but not m("存货").
    bool operator()(const char *word) const { return R.contains(QString::fromUtf8(word)); }
    // An empty T is contained in any row, so this is then true.
    bool t() const { return R.contains(T); }
    // Whole-name equality, for items whose name also occurs inside longer ones.
    bool is(const char *word) const { return R == QString::fromUtf8(word); }
    // At most six bytes in code page 936.
    bool shortName() const { return platform::toCp936(R).size() <= 6; }
};

using TRule = std::function<bool(const TMatchText &)>;
using TRuleTable = QHash<QString, TRule>;

// Registers one rule under several spellings of an item, each holding its own copy. Inserting a
// name that is already in the table replaces its earlier rule, so the last registration wins.
void addRule(TRuleTable &table, std::initializer_list<const char *> names, TRule rule)
{
    for (const char *n : names)
        table.insert(QString::fromUtf8(n), rule);
}

// The keys are template names, not row names; a rule runs only when the trimmed template name
// equals its key.
TRuleTable incomeRules()
{
    TRuleTable r;
    addRule(r, {"营业收入", "主营业务收入"}, [](const TMatchText &m) {
        // The 出/进 exclusion applies to the whole bracketed group, while the 净 exclusion belongs to
        // the last alternative alone.
        return (m.t() || m("销售收入") || m("商品销售收入") || m("产品销售收入")
                || (m("销售") && m("营业") && m("收入") && !m("净")))
               && !(m("出") && m("进"));
    });
    addRule(r, {"营业成本", "主营业务成本"}, [](const TMatchText &m) {
        // "其中：营业成本" contains the template name but is a sub-item, so the 其中 exclusion rejects it.
        return (m.t() || m("销售成本") || m("商品销售成本") || m("产品销售成本") || (m("销售") && m("营业") && m("成本")))
               && !m("其中") && !(m("出") && m("进"));
    });
    addRule(r, {"营业税金及附加", "主营业务税金及附加"}, [](const TMatchText &m) { return m("税金及附加"); });
    // Rules are not mutually exclusive: the row "产品销售收入" satisfies this one and the one for 营业收入.
    addRule(r, {"营业收入净额", "主营业务收入净额"}, [](const TMatchText &m) {
        return m.t() || m("销售净收入") || m("销售收入净额") || m("商品销售收入净额") || m("产品销售收入")
               || (m("销售") && m("营业") && m("净收入"));
    });
    addRule(r, {"主营业务利润"}, [](const TMatchText &m) { return m.t() || m("销售利润"); });
    // Leaves out the second character, so "其他业务利润" matches the template's 其它 spelling.
    addRule(r, {"其它业务利润"}, [](const TMatchText &m) { return m("其") && m("业") && m("务") && m("利") && m("润"); });
    addRule(r, {"营业费用"}, [](const TMatchText &m) { return m.t() || m("销售费用"); });
    addRule(r, {"经营费用", "营业外支出"}, [](const TMatchText &m) { return m.t(); });
    addRule(r, {"补贴收入"}, [](const TMatchText &m) { return m.t() && !m("其中"); });
    // 母 keeps out rows such as "归属于母公司股东的净利润"; 税后利润 is accepted without that check.
    addRule(r, {"净利润"}, [](const TMatchText &m) { return (m.t() && !m("母")) || m("税后利润"); });
    addRule(r, {"所得税费用"}, [](const TMatchText &m) { return m.t() || m("所得税"); });
    addRule(r, {"少数股东损益"}, [](const TMatchText &m) { return m.t() || m("少数股东本期收益"); });
    addRule(r, {"以前年度损益调整"}, [](const TMatchText &m) { return m.t() || m("上年度损益调整"); });
    return r;
}

TRuleTable balanceRules()
{
    TRuleTable r;
    // Covers both colon forms at any position, whereas get_mohuo turns away only a full-width
    // colon at the end. The rules below capture it by value because they outlive this function.
    const auto noColon = [](const TMatchText &m) { return !m("：") && !m(":"); };
    // Either spelling in the row, 他 or 它, serves either spelling in the template.
    addRule(r, {"其他应收款", "其它应收款"},
            [](const TMatchText &m) { return m("其") && m("应") && m("收") && m("款") && (m("他") || m("它")); });
    addRule(r, {"减：坏账准备"}, [](const TMatchText &m) { return m.t() || (m("坏") && m("准备")); });
    addRule(r, {"应收账款", "应收帐款"}, [](const TMatchText &m) {
        // The exclusions in the second alternative separate neighbouring items: "其他应收款" has 应, 收
        // and 款 but falls to 其, and "应收账款净额" falls to 净 and is taken by the next rule.
        return m("应收帐款") || (m("应") && m("收") && m("款") && !m("净") && !m("其") && !m("补") && !m("出"));
    });
    addRule(r, {"应收账款净额", "应收帐款净额"}, [](const TMatchText &m) {
        return m("应") && m("收") && m("款") && m("净") && !m("其") && !m("补") && !m("出");
    });
    addRule(r, {"预付账款", "预付帐款"}, [](const TMatchText &m) { return m("预") && m("付") && m("款"); });
    addRule(r, {"长期投资合计"},
            [](const TMatchText &m) { return m("长") && m("期") && m("投") && m("资") && m("计") && !m("净"); });
    addRule(r, {"长期债权投资"}, [](const TMatchText &m) {
        // 的 excludes the portion falling due, such as "一年内到期的长期债权投资".
        return m("长") && m("期") && m("债") && m("权") && m("投") && m("资") && !m("的");
    });
    // 净 is not required, so a plain "长期投资" matches; 债 and 其 keep out debt and other investments.
    addRule(r, {"长期投资净额"},
            [](const TMatchText &m) { return m("长") && m("期") && m("投") && m("资") && !m("债") && !m("其"); });
    addRule(r, {"其他长期资产", "其它长期资产"},
            [](const TMatchText &m) { return m("其") && m("长") && m("期") && m("资") && m("产"); });
    addRule(r, {"无形资产"}, [noColon](const TMatchText &m) { return m.t() && !m("计") && noColon(m); });
    addRule(r, {"无形及其他资产合计"}, [noColon](const TMatchText &m) {
        return m("无形及递延资产合计") || (m("无") && m("形") && m("及") && m("计") && noColon(m));
    });
    addRule(r, {"减：长期投资减值准备"}, [](const TMatchText &m) { return m("长期投资") && (m("准备") || m("损失")); });
    addRule(r, {"应付账款", "应付帐款"}, [](const TMatchText &m) { return m.t() || m("应付帐款"); });
    // This rule and the next split on 净: "存货" goes here, "存货净额" there.
    addRule(r, {"存货"}, [](const TMatchText &m) { return m("存") && m("货") && !m("净"); });
    addRule(r, {"存货净额"}, [](const TMatchText &m) { return m("存") && m("货") && m("净"); });
    addRule(r, {"短期投资净额"}, [](const TMatchText &m) { return m("短") && m("投"); });
    addRule(r, {"待处理流动资产净损失"}, [](const TMatchText &m) { return m.t() || m("待处理流动资产损失"); });
    addRule(r, {"待处理固定资产净损失"}, [](const TMatchText &m) { return m.t() || (m("待处理") && m("固定") && m("损失")); });
    addRule(r, {"其中：合并价差（贷）"}, [](const TMatchText &m) { return m.t() || m("合并价差"); });
    addRule(r, {"预收账款", "预收帐款"}, [](const TMatchText &m) { return m("预") && m("收") && m("款"); });
    addRule(r, {"其他应交款", "其它应交款"}, [](const TMatchText &m) { return m("其") && m("应") && m("交") && m("款"); });
    addRule(r, {"其他应付款", "其它应付款"}, [](const TMatchText &m) { return m("其") && m("应") && m("付") && m("款"); });
    addRule(r, {"其他流动负债", "其它流动负债"}, [](const TMatchText &m) { return m.t() || (m("其") && m("流动负债")); });
    addRule(r, {"其他长期负债", "其它长期负债"}, [](const TMatchText &m) { return m.t() || (m("其") && m("长期负债")); });
    addRule(r, {"长期错款"}, [](const TMatchText &m) { return m.t() || m("长期贷款"); });
    addRule(r, {"股东权益合计"}, [](const TMatchText &m) {
        // 计 accepts both 合计 and 总计. "负债和股东权益总计" is rejected by 负债, and "归属于母公司股东权益合计" by 归属于.
        return (m("股东权益") || m("所有者权益")) && m("计") && !m("负债") && !m("剔除") && !m("归属于");
    });
    // Any pairing of 未 or 应 with 交 or 付 will do, so "未交税金" matches the template "应交税金".
    addRule(r, {"应交税金"}, [](const TMatchText &m) { return (m("未") || m("应")) && (m("交") || m("付")) && m("税金"); });
    addRule(r, {"应付股利"},
            [](const TMatchText &m) { return (m("未") || m("应")) && (m("交") || m("付")) && (m("股利") || m("利润")); });
    addRule(r, {"应付工资"}, [](const TMatchText &m) { return (m("未") || m("应")) && m("工资"); });
    addRule(r, {"应付福利"}, [](const TMatchText &m) { return (m("未") || m("应")) && m("福利"); });
    addRule(r, {"短期投资跌价准备"}, [](const TMatchText &m) { return m.t() || m("短期投资跌价"); });
    addRule(r, {"存货跌价准备"}, [](const TMatchText &m) { return m.t() || m("存货跌价"); });
    addRule(r, {"一年内到期长期投资"}, [](const TMatchText &m) { return m("年") && m("到期") && m("投资"); });
    addRule(r, {"一年内到期的长期负债"}, [](const TMatchText &m) { return m("年") && m("到期") && m("负债"); });
    addRule(r, {"其它流动资产"}, [](const TMatchText &m) { return m.t() || (m("其") && m("流动资产")); });
    // Equality, because containment would also accept longer names such as "其他递延资产".
    addRule(r, {"递延资产"}, [](const TMatchText &m) { return m.is("递延资产"); });
    addRule(r, {"递延税项（借）"}, [](const TMatchText &m) { return m("递延") && m("税") && m("借"); });
    addRule(r, {"递延税项（贷）"}, [](const TMatchText &m) { return m("递") && m("延") && m("税") && m("贷"); });
    addRule(r, {"资产合计", "资产总计"}, [](const TMatchText &m) {
        // Only the grand total should pass. Subtotals contain 资, 产 and 计 too and are removed by
        // their own characters: "流动资产合计" by 流, "固定资产合计" by 固, "无形资产合计" by 无.
        return m("资") && m("产") && m("计") && !m("流") && !m("动") && !m("固") && !m("递") && !m("其") && !m("无");
    });
    addRule(r, {"流动资产合计"}, [](const TMatchText &m) { return m("资") && m("产") && m("计") && m("流") && m("动") && !m("固"); });
    addRule(r, {"流动负债合计"}, [](const TMatchText &m) { return m("流") && m("动") && m("计") && m("负") && m("债") && !m("长"); });
    addRule(r, {"长期负债合计", "长期负债"},
            [](const TMatchText &m) { return m.is("长期负债") || (m("长") && m("期") && m("计") && m("负") && m("债")); });
    addRule(r, {"负债合计"},
            [](const TMatchText &m) { return m("负") && m("债") && m("计") && !m("流") && !m("长") && !m("预"); });
    addRule(r, {"固定资产减值准备"}, [](const TMatchText &m) { return m("固") && m("产") && m("减") && m("定") && m("资"); });
    addRule(r, {"其中：公益金"}, [](const TMatchText &m) { return m("公益金"); });
    addRule(r, {"减：已归还投资"}, [](const TMatchText &m) { return m("已归还投资"); });
    addRule(r, {"股本净额"}, [](const TMatchText &m) { return m.t() || m("股本"); });
    addRule(r, {"股本净额(实收资本)"}, [](const TMatchText &m) { return m.t() || m("实收资本"); });
    addRule(r, {"负债及股东权益"}, [](const TMatchText &m) { return m("负债") && m("权益"); });
    addRule(r, {"固定资产原价"}, [](const TMatchText &m) { return m("固") && m("资") && m("原"); });
    // 净值 and 净额 are separate items; this rule and the next differ only in 值 versus 额.
    addRule(r, {"固定资产净值"}, [](const TMatchText &m) { return m("固") && m("资") && m("净") && m("值"); });
    addRule(r, {"固定资产净额"}, [](const TMatchText &m) { return m("固") && m("资") && m("净") && m("额"); });
    addRule(r, {"少数股东权益"}, [](const TMatchText &m) { return m("少数") && m("股") && m("权"); });
    addRule(r, {"减：短期投资跌价准备"}, [](const TMatchText &m) { return m("短期投资跌价"); });
    addRule(r, {"减：存货跌价准备"}, [](const TMatchText &m) { return m("存货") && (m("跌价") || m("变现损失")); });
    addRule(r, {"减：累计折旧"}, [](const TMatchText &m) { return m("累") && m("折旧"); });
    addRule(r, {"资本金"}, [](const TMatchText &m) { return m.t() || m("实收资本") || m("股本"); });
    addRule(r, {"外币报表折算价差"}, [](const TMatchText &m) { return m("外币报表折算"); });
    addRule(r, {"所有者权益"}, [](const TMatchText &m) { return m.is("所有者权益"); });
    // All three fragments must be present, as in "负债及所有者权益（或股东权益）总计".
    addRule(r, {"负债及所有者权益"}, [](const TMatchText &m) { return m("负债及所有者权益") && m("股东") && m("总计"); });
    return r;
}

TRuleTable cashFlowRules()
{
    TRuleTable r;
    // The fragment stops after 收, so the wording that follows it, 收到 or 收取, makes no difference.
    addRule(r, {"销售商品、提供劳务收到的现金"}, [](const TMatchText &m) { return m("提供劳务收") && m("现金"); });
    addRule(r, {"收取的租金"}, [](const TMatchText &m) { return m("收") && m("租金"); });
    addRule(r, {"收到的增值税销项税额和退回的增值税款"}, [](const TMatchText &m) { return m("收到的增值税"); });
    addRule(r, {"收到的除增值税以外的其他税费返还"},
            [](const TMatchText &m) { return m("收到的除增值税") || (m("其") && m("税费返还")); });
    addRule(r, {"收到的其他与经营活动有关的现金"},
            [](const TMatchText &m) { return m("收到") && m("其") && m("经营") && m("现金"); });
    addRule(r, {"购买商品、接受劳务支付的现金"}, [](const TMatchText &m) { return m("接受劳务") && m("现金"); });
    addRule(r, {"经营租赁所支付的现金"}, [](const TMatchText &m) { return m("经营租赁") && m("付"); });
    addRule(r, {"支付给职工以及为职工支付的现金"}, [](const TMatchText &m) { return m("工") && m("支付"); });
    addRule(r, {"支付的增值税款"}, [](const TMatchText &m) { return m("支付的增值税"); });
    addRule(r, {"支付的除增值税、所得税以外的其他税费"},
            [](const TMatchText &m) { return m("支付的") && m("其") && m("以外的") && m("税费"); });
    addRule(r, {"支付的其他与经营活动有关的现金"}, [](const TMatchText &m) { return m("支付的") && m("其") && m("经营活动"); });
    addRule(r, {"收回投资所收到的现金"}, [](const TMatchText &m) { return m.t() || (m("收回投资") && m("所取得")); });
    addRule(r, {"分得股利或利润所收到的现金"}, [](const TMatchText &m) { return m.t() || (m("分配") && m("利润") && m("收到")); });
    addRule(r, {"取得债券利息收入所收到的现金"}, [](const TMatchText &m) { return m("利息收") && m("现金"); });
    addRule(r, {"处置固定资产、无形资产和其他长期资产而收回的现金净额", "处置长期资产所收回的现金净额"},
            [](const TMatchText &m) { return m("处置") && m("长期资产"); });
    addRule(r, {"购建固定资产、无形资产和其他长期资产所支付的现金", "购建长期资产所支付的现金"},
            [](const TMatchText &m) { return m("购建") && m("长期资产"); });
    addRule(r, {"权益性投资所支付的现金"}, [](const TMatchText &m) { return m.t() || m("长期投资所支付的现金"); });
    addRule(r, {"债权性投资所支付的现金"},
            [](const TMatchText &m) { return m.t() || m("债权投资所支付的现金") || m("债券性投资所支付的现金"); });
    addRule(r, {"吸收权益性投资所收到的现金"}, [](const TMatchText &m) {
        // Both alternatives repeat the 子公司吸收 exclusion, which keeps the subsidiary sub-item out
        // whichever way the row is worded.
        return (m.t() && !m("子公司吸收")) || (m("股") && m("发行") && m("收") && !m("子公司吸收"));
    });
    addRule(r, {"发行债券所收到的现金"}, [](const TMatchText &m) { return m.t() || (m("发行") && m("债") && m("收")); });
    addRule(r, {"借款所收到的现金"},
            [](const TMatchText &m) { return m.t() || ((m("贷款") || m("借款")) && m("收") && m("现")); });
    addRule(r, {"偿还债务所支付的现金"}, [](const TMatchText &m) {
        return m.t() || (m("偿还") && m("借款") && m("支")) || m("偿还债券所支付的现金");
    });
    addRule(r, {"收到的其他与筹资活动有关的现金"}, [](const TMatchText &m) { return m.t() || (m("收到") && m("筹资") && m("关")); });
    addRule(r, {"发生筹资费用所支付的现金"}, [](const TMatchText &m) { return m.t() || (m("筹资费用") && m("支")); });
    addRule(r, {"分配股利或利润所支付的现金"}, [](const TMatchText &m) { return m.t() || (m("分配") && m("支") && m("利润")); });
    // The row "分配股利、利润或偿付利息所支付的现金" satisfies this rule, the dividend rule above and its own rule
    // further down. The result says nothing about which template item fits best.
    addRule(r, {"偿付利息所支付的现金"}, [](const TMatchText &m) { return m.t() || (m("支") && m("利息")); });
    addRule(r, {"融资租赁所支付的现金"}, [](const TMatchText &m) { return m.t() || (m("融资租赁") && m("支")); });
    addRule(r, {"减少注册资本所支付的现金"}, [](const TMatchText &m) { return m.t() || (m("减") && m("资本") && m("支")); });
    addRule(r, {"现金及现金等价物净增加额"},
            [](const TMatchText &m) { return m.t() || (m("现金") && m("等价物") && m("及") && m("增") && !m("、")); });
    addRule(r, {"支付的其他与筹资活动有关的现金"}, [](const TMatchText &m) { return m.t() || (m("支付") && m("筹资") && m("关")); });
    addRule(r, {"取得投资收益所收到的现金"}, [](const TMatchText &m) { return m.t() || m("分得股利或利润所收到的现金"); });
    addRule(r, {"少数股东损益"}, [](const TMatchText &m) { return (m.t() || m("少数股东权益")) && !m("其中"); });
    // This rule and the next mirror each other, so either wording in the template accepts either
    // wording in the row. The two amortisation rules after them do the same.
    addRule(r, {"计提的资产减值准备"}, [](const TMatchText &m) { return m.t() || m("计提的坏帐准备或转销的坏帐"); });
    addRule(r, {"计提的坏帐准备或转销的坏帐"}, [](const TMatchText &m) { return m.t() || m("计提的资产减值准备"); });
    addRule(r, {"无形资产及其他资产摊销"}, [](const TMatchText &m) { return m.t() || m("无形资产摊销"); });
    addRule(r, {"无形资产摊销"}, [](const TMatchText &m) { return m.t() || m("无形资产及其他资产摊销"); });
    // The second alternative ignores the bracketed suffix, so a row reading just "待摊费用的减少" matches
    // the long template name.
    addRule(r, {"待摊费用的减少（减：增加）", "待摊费用的减少"}, [](const TMatchText &m) { return m.t() || (m("待摊费用") && m("减少")); });
    addRule(r, {"预提费用的增加（减：减少）", "预提费用的增加"}, [](const TMatchText &m) { return m.t() || (m("预提费用") && m("增加")); });
    addRule(r, {"处置固定资产、无形资产和其他长期资产的损失（减：收益）", "处置固定资产、无形资产和其他长期资产的损失"},
            [](const TMatchText &m) {
                return m.t() || (m("处置固定资产") && m("无形资产") && m("长期资产") && m("损失"));
            });
    addRule(r, {"投资损失（减：收益）", "投资损失"}, [](const TMatchText &m) { return m.t() || m("投资损失"); });
    addRule(r, {"存货的减少（减：增加）", "存货的减少"}, [](const TMatchText &m) { return m.t() || m("存货的减少"); });
    addRule(r, {"递延税款贷项（减：借项）"}, [](const TMatchText &m) { return m.t() || m("递延税款贷项"); });
    addRule(r, {"经营性应收项目的减少（减：增加）", "经营性应收项目的减少"},
            [](const TMatchText &m) { return m.t() || m("经营性应收项目的减少"); });
    addRule(r, {"经营性应付项目的增加（减：减少）", "经营性应付项目的增加"},
            [](const TMatchText &m) { return m.t() || m("经营性应付项目的增加"); });
    addRule(r, {"少数股东本期损益"}, [](const TMatchText &m) { return m.t() || m("少数股东损益"); });
    addRule(r, {"分配股利、利润或偿付利息所支付的现金"},
            [](const TMatchText &m) { return m.t() || (m("分配股利、利润") && m("偿付利息所支付的现金")); });
    addRule(r, {"汇率变动对现金的影响额"}, [](const TMatchText &m) { return m.t() || (m("汇率") && m("变动") && m("对现金的影响")); });
    // Containment plus the length limit amounts to equality: 净利润 already fills the six bytes at
    // two per character, so any prefix or suffix fails.
    addRule(r, {"净利润"}, [](const TMatchText &m) { return m.t() && m.shortName(); });
    addRule(r, {"实际交纳的增值税款"}, [](const TMatchText &m) { return m("实际缴纳的增值税"); });
    addRule(r, {"支付的所得税款"}, [](const TMatchText &m) { return m("支付的所得税"); });
    // Each entry holds the template name, the activity and the direction.
    const char *flows[][3] = {{"经营现金流入小计", "经营", "流入"}, {"经营现金流出小计", "经营", "流出"},
                              {"投资现金流入小计", "投资", "流入"}, {"投资现金流出小计", "投资", "流出"},
                              {"筹资现金流入小计", "筹资", "流入"}, {"筹资现金流出小计", "筹资", "流出"}};
    for (const auto &f : flows) {
        const QString activity = QString::fromUtf8(f[1]);
        const QString direction = QString::fromUtf8(f[2]);
        // The strings are captured by value since the rule runs long after this loop. "经营活动现金流入小计"
        // does not contain "经营现金流入小计", yet passes through 经营, 现金, 流入 and 计.
        addRule(r, {f[0]}, [activity, direction](const TMatchText &m) {
            return m.t() || (m.R.contains(activity) && m("现金") && m.R.contains(direction) && m("计"));
        });
    }
    // 他 alone is very common, so the length limit confines this to names like "其他" (four bytes).
    addRule(r, {"其他"}, [](const TMatchText &m) { return m("他") && m.shortName(); });
    return r;
}

} // namespace

bool get_mohuo(const QString &TemplateName, const QString &RowName, const QString &StatementType)
{
    TMatchText m{RowName.trimmed(), TemplateName.trimmed()};
    // A section heading ("流动资产：") matches nothing.
    const qsizetype colon = m.R.indexOf(u'：');
    // Compares the first full-width colon with the last position. "流动资产：" has it at 4 of 5
    // characters and is rejected; "减：坏账准备" has it at 1 of 6 and goes on to the rules.
    if (colon >= 0 && colon == m.R.size() - 1)
        return false;
    // All three tables are built on the first call that gets this far, whatever its statement
    // type. C++ makes the initialisation of local statics thread-safe, and being const they are
    // only read later.
    static const TRuleTable income = incomeRules();
    static const TRuleTable balance = balanceRules();
    static const TRuleTable cashFlow = cashFlowRules();
    const TRuleTable *table = nullptr;
    // A prefix test, so any type beginning with 利润 uses the income table; the other types must
    // equal one of the listed names exactly.
    if (StatementType.startsWith(u"利润"))
        table = &income;
    else if (StatementType == u"资产负债表" || StatementType == u"资产预算表")
        table = &balance;
    else if (StatementType == u"现金流量表" || StatementType == u"现金累计表")
        table = &cashFlow;
    if (table) {
        // The lookup is exact, and a rule that is found has the last word: its false does not lead
        // to the containment test below.
        const auto rule = table->constFind(m.T);
        if (rule != table->cend())
            return (*rule)(m);
    }
    // Reached for other statement types and for template names without a rule. An empty template
    // name ends here too and matches any row that is not a heading.
    return m.t();
}

} // namespace devuz
