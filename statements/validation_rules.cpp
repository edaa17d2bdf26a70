/*
 * Turns the total rules into comparisons of a stored total with the sum of its parts, and runs
 * such a list over the figures of one period. Apart from the balance equation, which is spelled
 * out by hand, target and terms come from the rule set, so a check follows its rule.
 * validationChecks builds the lists and hands them out by reference; RunChecks takes one, fetches
 * figures through a callback without knowing their source, and returns a line for each comparison
 * that fails.
 */
#include "validation_rules.h"

#include "periods.h"

#include <stdexcept>

namespace statements {

namespace {

const QString kBalanceEquals = QStringLiteral("资产总额、负债所有者权益不相等，请查看资产负债表输入数据！");
const QString kEquityParts = QStringLiteral("负债及权益各子项目合计与负债及权益不相等，请查看资产负债表输入数据！");
const QString kAssetParts = QStringLiteral("资产各子项目合计与资产总计不符，请查看资产负债表输入数据！");
const QString kTotalProfit = QStringLiteral("利润总额数值与计算所得数据不符，请查看利润表输入数据！");
const QString kNetProfit = QStringLiteral("净利润数值与计算所得数据不符，请查看利润表输入数据！");
const QString kPartsSum = QStringLiteral("各小项合计为");

// A check whose computed figure is a total rule of the set.
ValidationCheck ruleCheck(const TotalRuleSet &rules, const char *formulaId, const QString &message,
                          const QString &caption)
{
    const Formula &f = rules.formula(QString::fromLatin1(formulaId));
    // The braces fill the fields by position. Several neighbours are plain strings, so reordering
    // them in ValidationCheck would still compile but put captions and messages in the wrong
    // places.
    return ValidationCheck{f.target, f.terms, f.id, message, caption, Figure::Stored, kPartsSum, Figure::Computed};
}

QList<ValidationCheck> balanceSheetChecks(StatementFormat format)
{
    const TotalRuleSet &rules = totalRuleSet(format, StatementKind::BalanceSheet);
    const bool fresh = format == StatementFormat::New;
    QList<ValidationCheck> checks;
    // Assets against liabilities and equity; the old format shows the two figures the other way
    // round in the result columns.
    ValidationCheck balance{QStringLiteral("100100"), {Term{QStringLiteral("330100"), 1}}, QString(), kBalanceEquals,
                            QStringLiteral("资产总额为"), Figure::Stored, QStringLiteral("负债及权益总额为"),
                            Figure::Computed};
    // Only the presentation is swapped: 100100 is still compared with 330100, so the same figures
    // pass or fail in both formats.
    if (!fresh) {
        balance.column0Caption = QStringLiteral("负债及权益总额为");
        balance.column0Figure = Figure::Computed;
        balance.column1Caption = QStringLiteral("资产总额为");
        balance.column1Figure = Figure::Stored;
    }
    checks << balance;
    // The old format's equity total includes the minority interest 311001, as its total rule does.
    checks << ruleCheck(rules, fresh ? "NB1" : "OB1", kEquityParts, QStringLiteral("负债及权益总额为"));
    // The old format's asset total takes 148001 only once, inside 140100, as its total rule does.
    checks << ruleCheck(rules, fresh ? "NB3" : "OB3", kAssetParts, QStringLiteral("资产总额为"));
    return checks;
}

QList<ValidationCheck> incomeStatementChecks(StatementFormat format)
{
    const TotalRuleSet &rules = totalRuleSet(format, StatementKind::IncomeStatement);
    if (format == StatementFormat::New) {
        // Operating profit as its total rule makes it up (other business profit 412001 is no
        // item of this format).
        return {ruleCheck(rules, "NI1", QStringLiteral("营业利润数值与计算所得数据不符，请查看利润表输入数据！"),
                          QStringLiteral("营业利润为")),
                ruleCheck(rules, "NI2", kTotalProfit, QStringLiteral("利润总额为")),
                ruleCheck(rules, "NI3", kNetProfit, QStringLiteral("净利润为"))};
    }
    // Each old-format check sums exactly the members of the total the entry grid writes.
    return {ruleCheck(rules, "OI2", QStringLiteral("经营业务利润数值与计算所得数值不符，请查看利润表输入数据！"),
                      QStringLiteral("主营业务利润为")),
            ruleCheck(rules, "OI4", kTotalProfit, QStringLiteral("利润总额为")),
            ruleCheck(rules, "OI5", kNetProfit, QStringLiteral("净利润为"))};
}

QList<ValidationCheck> cashFlowChecks(StatementFormat format)
{
    const TotalRuleSet &rules = totalRuleSet(format, StatementKind::CashFlow);
    const bool fresh = format == StatementFormat::New;
    struct Row {
        const char *fresh;
        const char *old;
        const char *message;
        const char *caption;
    };
    // One row serves both formats, with the message and caption shared and the rule id picked by
    // format. Row order is the order in which failures of one period are listed.
    static const Row rows[] = {
        {"NF1", "OF1", "经营现金流入小计与经营活动现金流入各子项目合计数值不符，请查看现金流量表输入数据！",
         "经营活动现金流入为"},
        {"NF11", "OF4", "经营现金流出小计与经营活动现金流出各子项目合计数值不符，请查看现金流量表输入数据！",
         "经营活动现金流出为"},
        {"NF2", "OF2", "经营活动产生的现金流量净额与计算所得数值不符，请查看现金流量表输入数据！",
         "经营活动现金净额为"},
        {"NF10", "OF5", "投资现金流入小计与投资活动现金流入各子项目合计不一致，请查看现金流量表输入数据！",
         "投资活动现金流入为"},
        {"NF8", "OF7", "投资现金流出小计与投资活动现金流出各子项目合计不一致，请查看现金流量表输入数据！",
         "投资活动现金流出为"},
        {"NF9", "OF6", "投资活动产生的现金流量净额与计算所得数值不符，请查看现金流量表输入数据！",
         "投资活动现金净额为"},
        {"NF7", "OF8", "筹资现金流入小计与筹资活动现金流入各子项目合计不一致，请查看现金流量表输入数据！",
         "筹资活动现金流入为"},
        {"NF5", "OF10", "筹资现金流出小计与筹资活动现金流出各子项目合计不一致，请查看现金流量表输入数据！",
         "筹资活动现金流出为"},
        {"NF6", "OF9", "筹资活动产生的现金流量净额与计算所得数值不符，请查看现金流量表输入数据！",
         "筹资活动现金净额为"},
        {"NF3", "OF3", "现金及现金等价物净增加额与用公式计算所得数值不符，请查看现金流量表输入数据！",
         "现金及现金等价物净增加额为"},
    };
    QList<ValidationCheck> checks;
    for (const Row &r : rows)
        checks << ruleCheck(rules, fresh ? r.fresh : r.old, QString::fromUtf8(r.message), QString::fromUtf8(r.caption));
    return checks;
}

} // namespace

const QList<ValidationCheck> &validationChecks(StatementFormat format, StatementKind kind)
{
    // The six lists are built together on the first call and live until the program ends, which is
    // why a reference can be returned. The second index is the enumerator's number, so the order
    // inside the braces has to follow StatementKind: balance sheet 0, income statement 1, cash
    // flow 2.
    static const QList<ValidationCheck> sets[2][3] = {
        {balanceSheetChecks(StatementFormat::New), incomeStatementChecks(StatementFormat::New),
         cashFlowChecks(StatementFormat::New)},
        {balanceSheetChecks(StatementFormat::Old), incomeStatementChecks(StatementFormat::Old),
         cashFlowChecks(StatementFormat::Old)},
    };
    return sets[format == StatementFormat::New ? 0 : 1][int(kind)];
}

QString FormatWanYuan(Amount value)
{
    return formatFixed(value, 4) + QStringLiteral("万元");
}

// The sign of the difference does not matter. With a tolerance of 0.01 a gap of 0.0101 still
// passes and 0.0102 fails; with a tolerance of 0 a gap of 0.0001 passes.
bool CheckFails(Amount stored, Amount computed, Amount tolerance)
{
    // 0.0001 万元 of slack on top of the tolerance.
    return (stored - computed).abs() > tolerance + Amount::fromFen(100);
}

// Here p supplies nothing but the label in the message. The caller has to bind valueOf to the same
// period, or failures are reported under the wrong one.
QList<ValidationLine> RunChecks(const QList<ValidationCheck> &checks, int p,
                                const std::function<Amount(const QString &code)> &valueOf, Amount tolerance)
{
    QList<ValidationLine> failures;
    const QString label = PeriodLabelByIndex(p);
    for (const ValidationCheck &c : checks) {
        const Amount a = valueOf(c.totalCode);
        Amount b;
        // Only the direction of the sign counts, not its size: parts of 100 with sign 1 and 30
        // with sign -1 give 70.
        for (const Term &t : c.computedTerms) {
            const Amount v = valueOf(t.code);
            b = t.sign < 0 ? b - v : b + v;
        }
        if (!CheckFails(a, b, tolerance))
            continue;
        // Each column picks its own figure. With 100 stored and 90 computed, the old format's
        // balance check prints 90.0000万元 first and 100.0000万元 second.
        const auto figure = [&](Figure f) { return FormatWanYuan(f == Figure::Stored ? a : b); };
        failures << ValidationLine{c.column0Caption + figure(c.column0Figure), c.column1Caption + figure(c.column1Figure),
                                   label + c.message};
    }
    return failures;
}

} // namespace statements
