#include "detail/detail_support.h"

#include "analysis/item_values.h"
#include "output/report_output.h"

NarrativeSettings DetailNarrativeSettings(const TAnalysisContext &Context)
{
    NarrativeSettings s;
    s.numbers = Context.Numbers();
    s.problemDiagnosisMode = reportOutput().ProblemDiagnosisMode;
    s.periodLabels = QStringList(Context.PeriodLabels.begin(), Context.PeriodLabels.end());
    s.periodKindWord = Context.PeriodKindWord.isEmpty() ? s.periodKindWord : Context.PeriodKindWord;
    s.periodMonths = Context.PeriodMonths > 0 ? Context.PeriodMonths : s.periodMonths;
    s.cumulativeMode = Context.CumulativeMode;
    s.curCorpName = Context.CurCorpName;
    return s;
}

TParam ChangeThresholds(TAnalysisContext &Context)
{
    Context.ParamCodes[0] = QStringLiteral("2003");
    const TParamValues t = GetCorpThresholds(QStringLiteral("2003"), Context.CurCorpCode);
    return {t[0], t[1], t[2], t[3]};
}
