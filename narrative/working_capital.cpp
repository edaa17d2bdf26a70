/*
 * Picks one Chinese verdict sentence by comparing how fast two quantities moved from the
 * comparison to the analysis period. Both functions read their pairs through at, leave when a
 * divisor is zero, form two rates of change and choose by sign, order and the threshold T. They
 * share no state, and Text is replaced only when a case matches.
 */
#include "narrative/working_capital.h"

#include <cmath>

namespace {

long double at(const TParam &Values, int Index)
{
    // A missing entry reads as 0, so an absent comparison value ends in the zero guards below and
    // an absent threshold gives T = 0.
    return double(Values.value(Index));
}

} // namespace

void WriteWorkingCapitalNeedVsSales(const NarrativeSettings &, const TParam &Revenue, const TParam &Need,
                                    const TParam &Thresholds, QString &Text)
{
    const long double rev0 = at(Revenue, 0), rev1 = at(Revenue, 1);
    const long double need0 = at(Need, 0), need1 = at(Need, 1);
    if (rev1 == 0 || need1 == 0)
        return;
    // Dividing by the absolute value keeps the sign as the direction of change: a need going from
    // -50 to -40 gives +0.2. The rates are fractions, so T is compared as one.
    const long double h = (rev0 - rev1) / std::fabs(rev1);
    const long double n = (need0 - need1) / std::fabs(need1);
    const long double T = at(Thresholds, 0);
    const char *t = nullptr;
    if (need0 >= 0 && need1 > 0) {
        // Revenue 100 to 120 and need 50 to 55 give h = 0.2 and n = 0.1; with T = 0.05 the first
        // sentence is chosen. A rate of exactly 0 with a gap above T matches no inner test, and t
        // stays null.
        if (h - n > T) {
            if (h > n && n > 0)
                t = "营运资金需求有所增长，但增长幅度小于销售收入，表明资金占用相对减少，管理水平有所提高。";
            else if (h > 0 && 0 > n)
                t = "在营运资金需求降低的情况下实现了销售收入的增长，表明企业经营业务健康开展，效率提高。";
            else if (n < h && h < 0)
                t = "营运资金随着销售收入的下降而迅速下降，表明经营活动的资金占用水平随着市场变化而得到了迅速调整。";
        } else if (n - h > T) {
            if (n > h && h > 0)
                t = "营运资金需求增长速度远高于销售收入的增长速度，表明企业在经营业务扩大的过程中资金管理有所放松，资金不合理占用大量增加。";
            else if (n > 0 && 0 > h)
                t = "在营运资金需求增长的同时，销售收入却出现下降，表明经营形势趋于恶化，应注意提高管理水平。";
            else if (h < n && n < 0)
                t = "营运资金需求下降速度慢于销售收入，应注意提高资金使用效率。";
        } else {
            t = "营运资金需求的变化与销售收入的变化基本同步，属合理变化。";
        }
    } else if (need0 >= 0 && need1 < 0) {
        t = h > 0 ? "营运资金占用大幅度上升，销售收入也在增长，经营活动管理效率有待提高。"
                  : "经营环节的资金占用上升，而销售收入下降，经营活动管理效率下降，经营形势趋于恶化。";
    } else if (need0 < 0 && need1 > 0) {
        t = h > 0 ? "在营运资金占用大幅度下降的情况下实现了销售收入的增长，表明企业经营活动管理效率提高，经营业务协调健康发展。"
                  : "经营环节的资金占用随着销售收入的下降而迅速下降，表明经营活动随市场形势的变化而得到有效调整。";
    } else if (need0 < 0 && need1 < 0) {
        // With both needs negative the lower value is the larger surplus of funds, so -80 after
        // -50 takes the first pair of sentences.
        if (need0 < need1)
            t = h > 0 ? "经营活动创造的资金随着销售收入的增长而继续增加，经营业务健康协调发展。"
                      : "而销售收入有所下降，经营业务开展正常，要关注盈利能力的变化情况。";
        else
            t = h > 0 ? "经营活动创造的资金随着销售收入的增加而减少，要关注经营业务资金供求状况的变化。"
                      : "经营活动创造的资金随着销售收入的下降而下降，经营业务开展正常，但要关注收入下降是否正常。";
    }
    if (t)
        Text = QString::fromUtf8(t);
}

void WriteInvestmentStructureChange(const NarrativeSettings &, const TParam &WorkingCapital,
                                    const TParam &NetMonetary, const TParam &FixedAssets, const TParam &Thresholds,
                                    QString &Text)
{
    const long double fa0 = at(FixedAssets, 0), fa1 = at(FixedAssets, 1);
    const long double wc0 = at(WorkingCapital, 0), wc1 = at(WorkingCapital, 1);
    if (fa1 == 0 || wc1 == 0)
        return;
    const long double f = (fa0 - fa1) / fa1;
    const long double w = (wc0 - wc1) / std::fabs(wc1);
    const long double T = at(Thresholds, 0);
    const long double m0 = at(NetMonetary, 0), m1 = at(NetMonetary, 1);
    // Column of the net monetary position: positive and not falling, positive and falling, not
    // positive and not falling, not positive and falling.
    const int column = (m0 > 0 ? 0 : 2) + (m0 >= m1 ? 0 : 1);

    // Rows follow the order of cases below and columns the value of column, so a change to one
    // must be carried to the others.
    static const char *const verdicts[6][4] = {
        {"企业经营活动又有充足资金保证，表明公司投资结构进一步优化，先进性提高。",
         "固定资产投资的增长速度快于营运资本，经营活动未受影响，但支付能力有所下降，要注意使新增投资尽快发挥效率。",
         "营运资本增长慢于固定资产增长，投资结构的调整并没有加剧企业资金紧张局面，但也没有改善资金紧张状况。",
         "固定资产增长快于营运资本增长，投资结构的调整加剧了企业经营活动资金紧张状况，应关注经营活动的健康状况。"},
        {"营运资本有所下降，固定资产投资却有所增长，但并没有导致资金紧张，表明投资决策正确，企业的造血功能提高。",
         "营运资本有所下降，固定资产投资却有所增长，尽管没有带来资金紧张，但引起了现金支付能力的下降，要关注营运资本的充足性。",
         "营运资本有所下降，固定资产投资却有所增长，但并没有加剧经营活动资金紧张状况，投资结构调整决策正确。",
         "营运资本有所下降，固定资产投资却有所增长，企业出现资金紧张，表明投资资金准备不足，影响了经营业务的正常开展。"},
        {"营运资本下降并没有带来资金紧张，主要是因为公司调整了投资结构，提高了支付能力。",
         "营运资本下降并没有导致企业资金紧张，但却引起现金支付能力的下降，要关注经营活动资金占用的合理性，防止出现经营形势的恶化。",
         "营运资本下降较快但却并没有加剧资金紧张状况，表明投资结构调整决策正确，但还没有扭转资金紧张局面。",
         "营运资本快速下降，支付能力下降，要关注经营活动资金占用状况，防止经营形势恶化。"},
        {"企业经营实力增加，营运资本的充足性提高，经营效率提高。",
         "企业经营实力增加，营运资金水平相对提高，但经营活动的资金占用也迅速增加，致使企业的支付能力有所下降。",
         "企业经营实力增加，营运资本充足性提高，资金紧张状况缓解。",
         "企业经营规模扩大，经营活动的资金占用也迅速增加，致使资金紧张状况加剧。"},
        {"营运资本有所提高，固定资产有所下降，增强了企业营运资金实力。",
         "营运资本有所增加，固定资产规模有所缩小，但支付能力并没有提高，要关注经营活动资金占用的合理性，防止出现经营形势的恶化。",
         "营运资金水平相对提高，企业支付能力有所提高，但仍未能扭转资金紧张局面。",
         "营运资本有所增长，但企业资金紧张状况却进一步加剧，需要关注经营活动资金占用的合理性，防止出现经营形势的恶化。"},
        {"营运资本下降的同时固定资产规模也迅速下降，投资结构调整降低了经营活动的资金占用，增强了企业现金支付能力。",
         "营运资本下降的同时固定资产规模也迅速下降，投资结构的调整尽管没有导致企业资金紧张，但却降低了现金支付能力，要关注经营活动资金占用的合理性，加强企业自身造血功能，防止出现经营形势的恶化。",
         "营运资本下降的同时固定资产规模也迅速下降，经营活动的资金占用也随之减少，资金紧张状况有所缓解，表明投资结构决策正确。",
         "营运资本下降的同时固定资产规模也迅速下降，企业支付能力下降，要密切关注投资结构调整后经营活动资金的占用状况，提高经营业务的造血能力。"}};
    // The strict orders of f, w and 0 exclude each other, so at most one row holds and the loop
    // needs no break. Fixed assets 100 to 130 and working capital 50 to 55 give f = 0.3 and w =
    // 0.1; with T = 0.05 row 0 holds.
    const bool cases[6] = {f - w > T && f > w && w > 0, f - w > T && f > 0 && 0 > w, f - w > T && w < f && f < 0,
                           w - f > T && w > f && f > 0, w - f > T && w > 0 && 0 > f, w - f > T && f < w && w < 0};
    for (int i = 0; i < 6; ++i)
        if (cases[i])
            Text = QString::fromUtf8(verdicts[i][column]);
    // Cannot overwrite a table sentence, because each row requires a gap above T.
    if (std::fabs(f - w) <= T)
        Text = QStringLiteral("企业营运资本的变化和固定资产的变化基本同步，属合理变化。");
}
