/*
 * Checks the yes-or-no answer of get_mohuo, which decides whether a sheet row's text stands for a
 * statement item under a given statement type. One table holds the expected answers and one loop
 * runs them, with no database or other state, so a new rule needs only a new row here.
 */
#include "devuz/item_matcher.h"

#include <gtest/gtest.h>

using devuz::get_mohuo;

TEST(ItemMatcher, RulesOfTheThreeStatementKinds)
{
    // The type belongs to each case because it changes the answer: 净利润 takes the numbered row
    // 四、净利润 in 利润表, but not 1.净利润 in 现金流量表.
    const struct {
        const char *type;
        const char *item;
        const char *row;
        bool matches;
    } cases[] = {
        {"利润表", "主营业务收入", "一、主营业务收入", true},
        // 营业收入 is no contiguous part of 主营业务收入, and no other word of the rule holds.
        {"利润表", "营业收入", "一、主营业务收入", false},
        {"利润表", "营业收入", "一、营业收入", true},
        {"利润表", "营业收入", "进出口营业收入", false},
        {"利润累计表", "营业收入", "营业收入净额", true},
        {"利润表", "营业成本", "其中：营业成本", false},
        {"利润预算表", "净利润", "归属于母公司的净利润", false},
        {"利润表", "净利润", "四、净利润", true},
        {"利润表", "所得税费用", "减：所得税", true},
        {"资产负债表", "应收账款", "应收帐款", true},
        {"资产负债表", "应收账款", "应收账款净额", false},
        {"资产负债表", "应收账款", "其他应收款", false},
        {"资产负债表", "应收账款净额", "应收账款净额", true},
        {"资产预算表", "其他应收款", "其它应收款", true},
        {"资产负债表", "资产总计", "资产总计", true},
        {"资产负债表", "资产总计", "资产合计", true},
        {"资产负债表", "资产总计", "流动资产合计", false},
        {"资产负债表", "流动资产合计", "流动资产合计", true},
        {"资产负债表", "递延资产", "递延资产合计", false},
        {"资产负债表", "负债合计", "流动负债合计", false},
        {"现金流量表", "净利润", "净利润", true},
        {"现金流量表", "净利润", "1.净利润", false},
        {"现金累计表", "其他", "其他", true},
        {"现金流量表", "其他", "其他项", true},
        {"现金流量表", "其他", "其他收入", false},
        {"现金流量表", "经营现金流入小计", "经营活动现金流入小计", true},
        {"现金流量表", "投资现金流入小计", "经营活动现金流入小计", false},
        // No rule for the item: the row must contain it.
        {"资产负债表", "货币资金", " 货币资金 ", true},
        {"资产负债表", "货币资金", "货币", false},
        // A heading ends at its first full-width colon and matches nothing.
        {"资产负债表", "流动资产", "流动资产：", false},
        {"利润表", "营业收入", "营业收入：", false},
        {"资产负债表", "其中：公益金", "其中：公益金", true},
    };
    // The call takes item, row, type, while the table lists type first; all three are QString, so
    // a swapped order would still compile. EXPECT_EQ lets the remaining cases run after a
    // mismatch, and the streamed text tells which one failed.
    for (const auto &c : cases)
        EXPECT_EQ(get_mohuo(QString::fromUtf8(c.item), QString::fromUtf8(c.row), QString::fromUtf8(c.type)), c.matches)
            << c.type << " " << c.item << " / " << c.row;
}
