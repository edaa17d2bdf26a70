#include "narrative/cash_profit.h"

#include "narrative/cash_change.h"
#include "analysis/item_values.h"

void GetOperatingCashVsProfitText(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    const QString cashTable = Context.CumulativeMode ? QStringLiteral("db_Xianjc") : QStringLiteral("db_Xianj");
    const QString incomeTable = Context.CumulativeMode ? QStringLiteral("db_Lirc") : QStringLiteral("db_Lir");

    // items[i][j]: reconciliation item 720100 + j of period i.
    long double items[2][15];
    long double cash[2], profit[2];
    for (int i = 0; i < 2; ++i) {
        const QString &year = Context.PeriodYears[i];
        const QString &column = Context.PeriodColumns[i];
        for (int j = 0; j < 15; ++j)
            items[i][j] = GetItemValue(cashTable, year, Context.CurCorpCode, QString::number(720100 + j), column, Context);
        cash[i] = GetItemValue(cashTable, year, Context.CurCorpCode, QStringLiteral("610100"), column, Context);
        profit[i] = GetItemValue(incomeTable, year, Context.CurCorpCode, QStringLiteral("420100"), column, Context);
    }
    if (profit[1] == 0 || cash[1] == 0 || items[1][12] == 0 || items[1][13] == 0 || items[1][14] == 0)
        return;

    long double s = 0;
    for (int j = 0; j < 12; ++j)
        s += items[0][j];
    const long double profitRate = (profit[0] - profit[1]) / profit[1];
    const long double cashRate = (cash[0] - cash[1]) / cash[1];
    const long double ratio112 = items[0][12] / items[1][12];
    const long double ratio113 = items[0][13] / items[1][13];
    const long double ratio114 = items[0][14] / items[1][14];

    const TParamValues t = GetCorpThresholds(QStringLiteral("2000"), Context.CurCorpCode);
    const TParam thresholds = {t[0], t[1], t[2], t[3]};
    QString gap;
    WriteCashFlowProfitGap(Settings, Settings.periodLabels, double(s), double(profitRate), double(cashRate),
                           double(ratio112), double(ratio113), double(ratio114), double(profit[0]), double(cash[0]),
                           double(items[0][12]), double(items[0][13]), double(items[0][14]), double(cash[0]),
                           double(profit[0]), thresholds, gap);
    Text = gap;
}
