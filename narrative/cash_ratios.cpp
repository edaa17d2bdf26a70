#include "narrative/cash_ratios.h"

#include "narrative/narrative_numbers.h"
#include "narrative/ratio_phrases.h"

using namespace narrative;

namespace {

long double at(const TParam &Values, int Index)
{
    return double(Values.value(Index));
}

} // namespace

void WriteSalesCashCollectionLevel(const NarrativeSettings &, const QStringList &Subjects, const QStringList &Labels,
                                   long double Revenue, long double SalesCash, QString &Text)
{
    if (Revenue == 0)
        return;
    const long double r0 = SalesCash / Revenue;
    const char *level = r0 > 0.95L  ? "销售活动回收现金的能力很强，销售含金量很高。"
                        : r0 > 0.8L ? "销售活动回收现金的能力较强，销售含金量较高。"
                        : r0 > 0.7L ? "销售活动回收现金的能力较弱，销售含金量较低。"
                        : r0 > 0.5L ? "销售活动回收现金的能力很弱，销售含金量很低。"
                                    : "销售活动回收现金的能力很差，销售含金量很差。";
    Text = "从经营活动现金流入情况来看，" + Subjects.value(0) + LabelAt(Labels, 0) + QString::fromUtf8(level);
}

void WriteSalesCashCollectionChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Revenue,
                                    const TParam &SalesCash, const TParam &ChangeThresholds, QString &Text)
{
    const long double rev0 = at(Revenue, 0), rev1 = at(Revenue, 1);
    if (rev0 == 0 || rev1 == 0)
        return;
    const long double r0 = at(SalesCash, 0) / rev0, r1 = at(SalesCash, 1) / rev1;
    const QString l0 = LabelAt(Labels, 0);
    const long double d = r0 - r1;
    const long double t0 = at(ChangeThresholds, 0), t1 = at(ChangeThresholds, 1);
    const long double t2 = at(ChangeThresholds, 2), t3 = at(ChangeThresholds, 3);
    const QString opening = "从变化情况来看，公司" + l0;
    QString change;
    if (d > t1)
        change = opening + "的现金回收能力明显提高。";
    else if (d > t0)
        change = opening + "的销售收现能力有所提高。";
    else if (d < t3)
        change = opening + "的销售收现能力有较大幅度的下降。";
    else if (d < t2)
        change = opening + "的销售收现能力有所下降。";
    else
        change = "与上期相比，" + l0 + "公司的销售收现没有发生多大变化。";
    QString ratioChange;
    DescribePercentChange(Settings, QStringLiteral("销售收现率"), Labels, {r0, r1}, ChangeThresholds, ratioChange);
    Text = ratioChange + change;
}

void WriteSalesCashCollection(const NarrativeSettings &Settings, const QStringList &Subjects,
                              const QStringList &Labels, const TParam &Revenue, const TParam &SalesCash,
                              const TParam &, const TParam &ChangeThresholds, QString &Text)
{
    if (at(Revenue, 0) == 0 || at(Revenue, 1) == 0)
        return;
    QString level, change;
    WriteSalesCashCollectionLevel(Settings, Subjects, Labels, at(Revenue, 0), at(SalesCash, 0), level);
    WriteSalesCashCollectionChange(Settings, Labels, Revenue, SalesCash, ChangeThresholds, change);
    Text = level + change;
}

void WriteCashGenerationLevel(const NarrativeSettings &Settings, long double Revenue, long double OperatingCash,
                              QString &Text)
{
    if (Revenue == 0)
        return;
    const long double g0 = OperatingCash / Revenue;
    const char *level = g0 >= 0.15L  ? "表明公司经营活动创造现金的能力很强，\"造血\"功能很强。"
                        : g0 > 0.05L  ? "表明公司经营活动创造现金的能力较强，\"造血\"功能较强。"
                        : g0 >= 0.02L ? "表明公司经营活动创造现金的能力较弱，\"造血\"功能较弱。"
                        : g0 > 0      ? "表明公司经营活动创造现金的能力很弱，\"造血\"功能很弱。"
                        : g0 < 0      ? "表明公司经营活动缺乏创造现金的能力，需要\"输血\"维持。"
                                      : "";
    Text = "从经营活动现金净流量来看，在销售收入中，现金利润占销售收入的" + PercentText(g0 * 100, Settings.numbers) + "。"
         + QString::fromUtf8(level);
}

void WriteCashGenerationChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Revenue,
                               const TParam &OperatingCash, const TParam &ChangeThresholds, QString &Text)
{
    const long double rev0 = at(Revenue, 0), rev1 = at(Revenue, 1);
    if (rev0 == 0 || rev1 == 0)
        return;
    const long double cash0 = at(OperatingCash, 0), cash1 = at(OperatingCash, 1);
    const long double g0 = cash0 / rev0, g1 = cash1 / rev1;
    const long double d = g0 - g1;
    const long double t0 = at(ChangeThresholds, 0), t1 = at(ChangeThresholds, 1);
    const long double t2 = at(ChangeThresholds, 2), t3 = at(ChangeThresholds, 3);
    const char *change = "";
    if (cash0 > 0 && cash1 > 0)
        change = d > t1   ? "经营活动的\"造血\"功能趋于提高。"
                 : d > t0 ? "经营活动的\"造血\"功能趋于加强。"
                 : d < t3 ? "经营活动的\"造血\"功能趋于降低。"
                 : d < t2 ? "经营活动的\"造血\"功能趋于下降。"
                          : "\"造血\"功能没发生多大变化。";
    else if (cash0 < 0 && cash1 < 0)
        change = d > t1   ? "经营活动耗费的现金大幅度减少。"
                 : d > t0 ? "经营活动耗费的现金有所减少。"
                 : d < t3 ? "经营活动耗费的现金大幅度增加。"
                 : d < t2 ? "经营活动花费的现金有所增加。"
                          : "\"造血\"功能没发生多大变化。";
    QString ratioChange;
    DescribePercentChange(Settings, QStringLiteral("销售现金收益率"), Labels, {g0, g1}, ChangeThresholds, ratioChange);
    Text = ratioChange + QString::fromUtf8(change);
}

void WriteCashGenerationAbility(const NarrativeSettings &Settings, const QStringList &, const QStringList &Labels,
                                const TParam &Revenue, const TParam &OperatingCash, const TParam &,
                                const TParam &ChangeThresholds, QString &Text)
{
    if (at(Revenue, 0) == 0 || at(Revenue, 1) == 0)
        return;
    QString level, change;
    WriteCashGenerationLevel(Settings, at(Revenue, 0), at(OperatingCash, 0), level);
    WriteCashGenerationChange(Settings, Labels, Revenue, OperatingCash, ChangeThresholds, change);
    Text = level + change;
}

void WriteAssetCashReturn(const NarrativeSettings &Settings, const QString &PeriodKind, const QStringList &,
                          const QStringList &Labels, const TParam &TotalAssets, const TParam &NetCashFlow,
                          const TParam &Thresholds, QString &Text)
{
    const bool knownKind = PeriodKind == u"月" || PeriodKind == u"季" || PeriodKind == u"年中" || PeriodKind == u"年";
    const long double ta0 = at(TotalAssets, 0), ta1 = at(TotalAssets, 1);
    if (!knownKind || ta0 == 0 || ta1 == 0)
        return;
    // The period's own return, the figure 现金盈利能力指标 beside it gives, as every return on a
    // balance is stated.
    const long double R0 = at(NetCashFlow, 0) / ta0;
    const long double R1 = at(NetCashFlow, 1) / ta1;
    const long double d = R0 - R1;
    const long double t0 = at(Thresholds, 0), t1 = at(Thresholds, 1);
    const long double t2 = at(Thresholds, 2), t3 = at(Thresholds, 3);
    const QString l0 = LabelAt(Labels, 0);
    const QString opening = "从变化情况来看，公司" + l0 + "总资产净现率";
    QString change;
    if (d > t1)
        change = opening + "明显提高。";
    else if (d > t0)
        change = opening + "有所提高。";
    else if (d < t3)
        change = opening + "有较大幅度的下降。";
    else if (d < t2)
        change = opening + "有所下降。";
    else
        change = "与上期相比，" + l0 + "总资产净现率没有发生多大变化。";
    QString ratioChange;
    DescribePercentChange(Settings, QStringLiteral("资产现金报酬率"), Labels, {R0, R1}, Thresholds, ratioChange);
    Text = ratioChange + change;
}

void WriteOperatingCashRecovery(const NarrativeSettings &Settings, const QStringList &Subjects,
                                const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                                QString &Text)
{
    const long double actual = at(Values, 0), should = at(Values, 1);
    QString verdict = Text;
    if (should != 0) {
        const long double g = (actual - should) / should;
        const long double t0 = at(Thresholds, 0), t1 = at(Thresholds, 1);
        const long double t2 = at(Thresholds, 2), t3 = at(Thresholds, 3);
        const char *v;
        if (g > t1)
            v = "表明本期经营活动收回了较大数量的由过去经营业务创造的现金，经营业务的管理效率明显提高。";
        else if (t0 < g && g < t1)
            v = "表明本期经营活动收回了一部分由过去经营业务创造的现金，经营业务的管理效率提高。";
        else if (g < t3)
            v = "表明本期经营活动创造的收益有相当大部分被经营环节所占用，经营环节的管理效率急待提高。";
        else if (t3 < g && g < t2)
            v = "表明本期经营活动创造的收益有一部分被经营环节所占用，经营业务的管理效率有待提高。";
        else
            v = "经营活动的收现情况良好。";
        verdict = QString::fromUtf8(v);
    }
    const NumberSettings &n = Settings.numbers;
    Text = LabelAt(Labels, 0) + Subjects.value(0) + "经营活动应当得到的现金为" + AmountText(should, n) + "，而实际得到的现金为"
         + AmountText(actual, n) + "，" + verdict;
}
