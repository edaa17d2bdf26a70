#include "narrative/working_capital.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

const TParam T = {0.1, 0, 0, 0};

// Neither generator writes a marker, so a diagnosis report keeps every text.
class WorkingCapital : public ::testing::TestWithParam<bool> {
protected:
    NarrativeSettings settings() const { return settingsFor(GetParam()); }
};

TEST_P(WorkingCapital, NeedAgainstSales)
{
    const struct {
        TParam revenue, need;
        const char *text; // nullptr: the text stays
    } cases[] = {
        {{120, 100}, {105, 100}, "营运资金需求有所增长，但增长幅度小于销售收入，表明资金占用相对减少，管理水平有所提高。"},
        {{120, 100}, {90, 100}, "在营运资金需求降低的情况下实现了销售收入的增长，表明企业经营业务健康开展，效率提高。"},
        {{60, 100}, {90, 100}, "营运资金需求下降速度慢于销售收入，应注意提高资金使用效率。"},
        {{90, 100}, {110, 100}, "在营运资金需求增长的同时，销售收入却出现下降，表明经营形势趋于恶化，应注意提高管理水平。"},
        {{105, 100}, {130, 100}, "营运资金需求增长速度远高于销售收入的增长速度，表明企业在经营业务扩大的过程中资金管理有所放松，资金不合理占用大量增加。"},
        {{110, 100}, {105, 100}, "营运资金需求的变化与销售收入的变化基本同步，属合理变化。"},
        // Growths more than T apart with one of them 0: no sub-case holds.
        {{120, 100}, {100, 100}, nullptr},
        {{100, 100}, {120, 100}, nullptr},
        // Need turning from negative to positive, and back.
        {{110, 100}, {10, -50}, "营运资金占用大幅度上升，销售收入也在增长，经营活动管理效率有待提高。"},
        {{90, 100}, {0, -50}, "经营环节的资金占用上升，而销售收入下降，经营活动管理效率下降，经营形势趋于恶化。"},
        {{110, 100}, {-10, 50}, "在营运资金占用大幅度下降的情况下实现了销售收入的增长，表明企业经营活动管理效率提高，经营业务协调健康发展。"},
        {{90, 100}, {-10, 50}, "经营环节的资金占用随着销售收入的下降而迅速下降，表明经营活动随市场形势的变化而得到有效调整。"},
        // Operations release funds in both periods.
        {{110, 100}, {-80, -50}, "经营活动创造的资金随着销售收入的增长而继续增加，经营业务健康协调发展。"},
        {{90, 100}, {-80, -50}, "而销售收入有所下降，经营业务开展正常，要关注盈利能力的变化情况。"},
        {{110, 100}, {-50, -50}, "经营活动创造的资金随着销售收入的增加而减少，要关注经营业务资金供求状况的变化。"},
        {{90, 100}, {-30, -50}, "经营活动创造的资金随着销售收入的下降而下降，经营业务开展正常，但要关注收入下降是否正常。"},
        // No previous revenue or need.
        {{110, 0}, {105, 100}, nullptr},
        {{110, 100}, {105, 0}, nullptr},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteWorkingCapitalNeedVsSales(settings(), c.revenue, c.need, T, text);
        EXPECT_EQ(text, u(c.text ? c.text : "前文")) << c.revenue[0] << " / " << c.need[0];
    }
}

TEST_P(WorkingCapital, NeedFallingWithRevenue)
{
    // Revenue down 20 %, need down 25 %: n < h < 0 but h - n is not above T; down 40 %: it is.
    QString text;
    WriteWorkingCapitalNeedVsSales(settings(), {80, 100}, {75, 100}, T, text);
    EXPECT_EQ(text, u("营运资金需求的变化与销售收入的变化基本同步，属合理变化。"));
    WriteWorkingCapitalNeedVsSales(settings(), {80, 100}, {60, 100}, T, text);
    EXPECT_EQ(text, u("营运资金随着销售收入的下降而迅速下降，表明经营活动的资金占用水平随着市场变化而得到了迅速调整。"));
}

TEST_P(WorkingCapital, InvestmentStructureCasesAndLiquidity)
{
    // Previous fixed assets and working capital 100; net monetary position (current, previous).
    const struct {
        double fixed, working;
        TParam monetary;
        const char *text;
    } cases[] = {
        {130, 110, {50, 40}, "企业经营活动又有充足资金保证，表明公司投资结构进一步优化，先进性提高。"},
        {130, 110, {30, 40}, "固定资产投资的增长速度快于营运资本，经营活动未受影响，但支付能力有所下降，要注意使新增投资尽快发挥效率。"},
        {130, 110, {-30, -40}, "营运资本增长慢于固定资产增长，投资结构的调整并没有加剧企业资金紧张局面，但也没有改善资金紧张状况。"},
        {130, 110, {0, 40}, "固定资产增长快于营运资本增长，投资结构的调整加剧了企业经营活动资金紧张状况，应关注经营活动的健康状况。"},
        {120, 90, {50, 50}, "营运资本有所下降，固定资产投资却有所增长，但并没有导致资金紧张，表明投资决策正确，企业的造血功能提高。"},
        {95, 70, {-50, -40}, "营运资本快速下降，支付能力下降，要关注经营活动资金占用状况，防止经营形势恶化。"},
        {110, 130, {30, 40}, "企业经营实力增加，营运资金水平相对提高，但经营活动的资金占用也迅速增加，致使企业的支付能力有所下降。"},
        {90, 120, {-10, -20}, "营运资金水平相对提高，企业支付能力有所提高，但仍未能扭转资金紧张局面。"},
        {60, 90, {-30, -20}, "营运资本下降的同时固定资产规模也迅速下降，企业支付能力下降，要密切关注投资结构调整后经营活动资金的占用状况，提高经营业务的造血能力。"},
        // Growths in step.
        {110, 110, {50, 40}, "企业营运资本的变化和固定资产的变化基本同步，属合理变化。"},
        {115, 110, {50, 40}, "企业营运资本的变化和固定资产的变化基本同步，属合理变化。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteInvestmentStructureChange(settings(), {c.working, 100}, c.monetary, {c.fixed, 100}, T, text);
        EXPECT_EQ(text, u(c.text)) << c.fixed << " / " << c.working;
    }
    // Apart by more than T with a growth of 0: no case, the text stays; no previous figures: the same.
    for (const auto &[working, fixed] : {std::pair<TParam, TParam>{{100, 100}, {130, 100}},
                                         {{110, 0}, {130, 100}},
                                         {{110, 100}, {130, 0}}}) {
        QString text = u("前文");
        WriteInvestmentStructureChange(settings(), working, {1, 1}, fixed, T, text);
        EXPECT_EQ(text, u("前文"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkingCapital, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Diagnosis" : "Normal"; });

} // namespace
