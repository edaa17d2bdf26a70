#include "budget/budget_texts.h"

#include "analysis/delphi_format.h"
#include "analysis/number_format.h"
#include "budget/budget_values.h"
#include "platform/codepage.h"

#include <cmath>

namespace {

struct TBudgetWords {
    NumberSettings Numbers;
    QString Unit;
    QString A(long double x) const { return FormatAmount(double(x), Numbers).trimmed() + Unit; }
    QString P(long double x) const { return FormatPercent(double(x), Numbers).trimmed(); }
};

TBudgetWords budgetWords(const TAnalysisContext &Context)
{
    return {Context.Numbers(), Context.MoneyUnitLabel()};
}

// A ratio whose base is zero counts as 0.
long double ratio(long double Part, long double Base)
{
    return Base == 0 ? 0 : Part / Base;
}


QString prefixOf(const TAnalysisContext &Context)
{
    return Context.PeriodLabels[0] + Context.CurCorpName;
}

// An item the period's statement holds no figure of (of every item a sum names) is said to have
// none, never stated or compared as 0, as its table leaves it out.
bool hasActual(const TYs &Ys)
{
    return Ys.HasFigure(BudgetValueKind::Actual);
}

QString noActualSentence(const QString &Name, const TAnalysisContext &Context)
{
    return prefixOf(Context) + Name + QStringLiteral("没有数据。");
}

// The names of items, for a clause about them.
QString itemNames(const QStringList &Codes)
{
    QStringList names;
    for (const QString &code : Codes)
        names << BudgetItemName(code);
    return names.join(u'、');
}

// A figure some items lack is no figure of their sum: the clause says which, or, where every item
// (the one item) lacks it, only that there is none.
QString lackingClause(const QStringList &Missing, const QStringList &Items, const QString &What)
{
    return u'，' + (Missing.size() >= Items.size() ? What : itemNames(Missing) + What);
}

// C against the period budget B ("当期预算"), nothing when B is 0.
QString periodBudgetPhrase(long double C, long double B, const TBudgetWords &W)
{
    if (B == 0)
        return {};
    const long double r = (C - B) / std::fabs(B) * 100;
    if (C > B)
        return QStringLiteral("，较当期预算增加") + W.A(C - B) + QStringLiteral(",增加") + W.P(r);
    if (C < B)
        return QStringLiteral("，较当期预算减少") + W.A(B - C) + QStringLiteral(",减少") + W.P(std::fabs(r));
    return QStringLiteral("，和当期预算相等");
}

// C against last year's L; without last year's figure of every item nothing to compare with.
QString lastYearPhrase(long double C, long double L, const QStringList &Missing, const QStringList &Items,
                       const TBudgetWords &W)
{
    if (!Missing.isEmpty())
        return lackingClause(Missing, Items, QStringLiteral("上年同期没有数据"));
    const long double r = ratio(C - L, std::fabs(L)) * 100;
    if (C > L) {
        QString s = QStringLiteral("，同比增加") + W.A(C - L);
        if (r > 0)
            s += QStringLiteral(",增加") + W.P(r);
        return s;
    }
    if (C < L) {
        QString s = QStringLiteral("，同比减少") + W.A(L - C);
        if (r < 0)
            s += QStringLiteral(",减少") + W.P(std::fabs(r));
        return s;
    }
    return QStringLiteral("，和上年同期相等");
}

// The budget clauses of an income item (or a sum of items) and its actual figure C: the share of
// the annual budget (when Completion) and the comparison with the budget of the period. Each only
// where every item has that budget stored; else the clause says which item has none.
QString budgetClauses(TYs &Ys, long double C, bool Completion, const TBudgetWords &W)
{
    const QStringList items = BudgetFormulaItems(Ys.Code());
    const QStringList noAnnual = Completion ? Ys.ItemsWithoutFigure(BudgetValueKind::AnnualBudget) : QStringList();
    const QStringList noBudget = Ys.ItemsWithoutFigure(BudgetValueKind::Budget);
    const bool someAnnual = !noAnnual.isEmpty() && noAnnual.size() < items.size();
    const bool someBudget = !noBudget.isEmpty() && noBudget.size() < items.size();
    // The same items without either budget: said once.
    if (someAnnual && someBudget && noAnnual == noBudget)
        return u'，' + itemNames(noBudget) + QStringLiteral("没有预算数据");
    QString text;
    if (Completion && noAnnual.isEmpty()) {
        const long double k = ratio(C, Ys.GetAnnualBudget()) * 100;
        if (k > 0)
            text += QStringLiteral(",完成年度预算的") + W.P(k);
    } else if (someAnnual) {
        text += lackingClause(noAnnual, items, QStringLiteral("没有年度预算数据"));
    }
    text += noBudget.isEmpty() ? periodBudgetPhrase(C, Ys.GetBudget(), W)
                               : lackingClause(noBudget, items, QStringLiteral("没有当期预算数据"));
    return text;
}

// The items whose last year's figure is not there: every one where the statement holds nothing of
// that period.
QStringList withoutLastYear(const TYs &Ys)
{
    return Ys.HasLastYearFigures() ? Ys.ItemsWithoutFigure(BudgetValueKind::LastYear) : BudgetFormulaItems(Ys.Code());
}

// Whether the item (every item of a code) has its opening balance stored.
bool hasOpening(const TYs &Ys)
{
    return Ys.HasPriorYearFigures() && Ys.HasFigure(BudgetValueKind::LastYearAnnual);
}

QString marginPoints(long double d)
{
    return FormatFloat(QStringLiteral("#,##0.00"), d);
}

const QString &noOpeningPhrase()
{
    static const QString phrase = QStringLiteral("，年初没有数据");
    return phrase;
}

} // namespace

bool LabelTakesCumulativeSentence(const QString &PeriodLabel)
{
    for (const char *part : {"01月", "上半年", "下半年", "季度"})
        if (PeriodLabel.contains(QString::fromUtf8(part)))
            return false;
    return platform::toCp936(PeriodLabel).size() > 6;
}

QString DescribeTotalAssetsPart(TotalAssetsPart Part, TAnalysisContext &Context)
{
    static const std::pair<const char *, const char *> items[] = {
        {"资产总额", "100100"}, {"流动资产", "110100"}, {"固定资产", "131903"}};
    const QString name = QString::fromUtf8(items[int(Part)].first), code = QLatin1String(items[int(Part)].second);
    if (!StatementFormatHasItems(code, Context))
        return {};
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(code, false, Context);
    if (!hasActual(ys))
        return name + QStringLiteral("没有数据。");
    const long double c = ys.GetActual();
    // An opening balance not there is not read: the sentence says so instead.
    const bool opening = hasOpening(ys);
    const long double s = opening ? ys.GetPriorYearValue() : 0;
    QString text = name + w.A(c);
    if (!opening) {
        text += noOpeningPhrase() + u'。';
    } else if (s == c) {
        text += QStringLiteral("，与年初持平。");
    } else {
        text += s > c ? QStringLiteral("，比年初减少") + w.A(s - c) : QStringLiteral("，比年初增加") + w.A(c - s);
        if (s != 0)
            text += (s > c ? QStringLiteral("，减少") : QStringLiteral("，增加")) + w.P(std::fabs((c - s) / s) * 100);
        text += u'。';
    }
    return text;
}

QString JoinTotalAssetsParts(const QString &Total, const QString &Parts)
{
    return Total.isEmpty() || Parts.isEmpty() ? QString(Total + Parts) : QString(Total + QStringLiteral("其中") + Parts);
}

QString DescribeTotalAssets(TAnalysisContext &Context)
{
    return JoinTotalAssetsParts(DescribeTotalAssetsPart(TotalAssetsPart::Total, Context),
                                DescribeTotalAssetsPart(TotalAssetsPart::Current, Context)
                                    + DescribeTotalAssetsPart(TotalAssetsPart::Fixed, Context));
}

QString DescribeVsYearStart(const QString &Name, const QString &Code, TAnalysisContext &Context)
{
    if (!StatementFormatHasItems(Code, Context))
        return {};
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(Code, false, Context);
    if (!hasActual(ys))
        return noActualSentence(Name, Context);
    const long double c = ys.GetActual();
    const bool opening = hasOpening(ys);
    const long double s = opening ? ys.GetPriorYearValue() : 0;
    const long double r = ratio(c - s, std::fabs(s)) * 100;
    QString phrase;
    if (!opening) {
        phrase = noOpeningPhrase();
    } else if (c > s) {
        phrase = QStringLiteral("，比年初增加") + w.A(c - s);
        if (r != 0)
            phrase += QStringLiteral("，增加") + w.P(r);
    } else if (c < s) {
        phrase = QStringLiteral("，比年初减少") + w.A(s - c);
        if (r != 0)
            phrase += QStringLiteral("，减少") + w.P(std::fabs(r));
    } else {
        phrase = QStringLiteral("，和年初数相等");
    }
    return prefixOf(Context) + Name + u'为' + w.A(c) + phrase + u'。';
}

QString DescribeVsBudgetAndYearStart(const QString &Name, const QString &Code, TAnalysisContext &Context)
{
    if (!StatementFormatHasItems(Code, Context))
        return {};
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(Code, false, Context);
    if (!hasActual(ys))
        return noActualSentence(Name, Context);
    const long double c = ys.GetActual();
    const long double b = ys.GetBudgetValue();
    const bool hasStart = hasOpening(ys);
    const long double s = hasStart ? ys.GetPriorYearValue() : 0;
    const long double ra = ratio(c - b, std::fabs(b)) * 100;
    const long double rs = ratio(c - s, std::fabs(s)) * 100;
    QString budget;
    // The budget of this item and period: a year's budget tells nothing of a quarter without one.
    if (!ys.HasBudgetFigure()) {
        budget = QStringLiteral("，没有预算数据");
    } else if (c > b) {
        budget = QStringLiteral("，比预算增加") + w.A(c - b);
        if (ra != 0)
            budget += QStringLiteral("，增加") + w.P(ra);
    } else if (c < b) {
        budget = QStringLiteral("，比预算减少") + w.A(b - c);
        if (ra != 0)
            budget += QStringLiteral("，减少") + w.P(std::fabs(ra));
    } else {
        budget = QStringLiteral("，和预算数相等");
    }
    QString opening;
    if (!hasStart) {
        opening = noOpeningPhrase().mid(1);
    } else if (c > s) {
        opening = QStringLiteral("比年初增加") + w.A(c - s);
        if (rs != 0)
            opening += QStringLiteral("，增加") + w.P(rs);
    } else if (c < s) {
        opening = QStringLiteral("比年初减少") + w.A(s - c);
        if (rs != 0)
            opening += QStringLiteral("，减少") + w.P(std::fabs(rs));
    } else {
        opening = QStringLiteral("和年初数相等");
    }
    return prefixOf(Context) + Name + u'为' + w.A(c) + budget + u'，' + opening + u'。';
}

QString DescribeFixedAssets(TAnalysisContext &Context)
{
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(QStringLiteral("100100"), false, Context);
    // The new statement format has neither gross value nor depreciation: no sentence of them.
    QString parts;
    for (const auto &[name, code] : {std::pair{"固定资产原值", "131904"}, std::pair{"累计折旧", "131502"}}) {
        if (!StatementFormatHasItems(QLatin1String(code), Context))
            continue;
        ys.SetCode(QLatin1String(code));
        parts += QString::fromUtf8(name) + (hasActual(ys) ? w.A(ys.GetActual()) : QStringLiteral("没有数据")) + u'。';
    }
    QString net = DescribeVsYearStart(QStringLiteral("固定资产净值"), QStringLiteral("131903"), Context);
    const QString prefix = prefixOf(Context);
    if (net.startsWith(prefix))
        net.remove(0, prefix.size());
    return parts.isEmpty() && net.isEmpty() ? QString() : prefix + parts + net;
}

QString DescribeMainChangedItems(const QString &Name, const QString &Code, TAnalysisContext &Context)
{
    if (!StatementFormatHasItems(Code, Context))
        return {};
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(Code, false, Context);
    if (!hasActual(ys))
        return Name + QStringLiteral("没有数据。");
    const long double c = ys.GetActual();
    if (!hasOpening(ys))
        return Name + w.A(std::fabs(c)) + noOpeningPhrase() + u'。';
    const long double s = ys.GetPriorYearValue();
    QString text = Name + w.A(std::fabs(c))
                 + (c >= s ? QStringLiteral(" ，比年初增加") : QStringLiteral("，比年初减少")) + w.A(std::fabs(c - s))
                 + u'。';
    const QStringList patterns = Code == u"110100" ? QStringList{QStringLiteral("11_0__")}
                                                   : QStringList{QStringLiteral("211___"), QStringLiteral("212___")};
    const TGetChildItem items = RankGroupAgainstYearStart(patterns, Context);
    QString rises, falls;
    QStringList unknown;
    for (int i = 0; i < TGetChildItem::Slots; ++i) {
        const QString &name = items.Names[size_t(i)];
        const double d = items.Differences[size_t(i)];
        if (name.isEmpty())
            continue;
        // An item without a figure in either period neither rose nor fell by its whole balance: it
        // is named with N/A after the items ranked, which it might have outranked.
        if (!items.HasSecondValues[size_t(i)] || !items.HasFirstValues[size_t(i)]) {
            unknown << name;
            continue;
        }
        if (d == 0)
            continue;
        const QString share = u'占' + Name + w.P(ratio(items.FirstValues[size_t(i)], std::fabs(c)) * 100) + u'；';
        if (d > 0)
            rises += name + QStringLiteral("，比年初增加") + w.A(d) + u'，' + share;
        else
            falls += name + QStringLiteral("，比年初减少") + w.A(std::fabs(d)) + u'，' + share;
    }
    if (!rises.isEmpty())
        text += QStringLiteral("其中主要增加项有：") + rises.chopped(1) + u'。';
    if (!falls.isEmpty())
        text += QStringLiteral("主要减少项有：") + falls.chopped(1) + u'。';
    if (!unknown.isEmpty())
        text += unknown.join(u'、') + QStringLiteral("比年初的增减额") + (unknown.size() > 1 ? QStringLiteral("均") : QString())
              + QStringLiteral("为N/A。");
    return text;
}

QString DescribeProfitBudget(const QString &Name, const QString &Code, TAnalysisContext &Context)
{
    if (!StatementFormatHasItems(Code, Context))
        return {};
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(Code, false, Context);
    // The sentence of the year to date follows the period's, whether or not it holds a figure.
    const QString cumulative = LabelTakesCumulativeSentence(Context.PeriodLabels[0])
                                   ? u'\r' + DescribeCumulativeBudget(Name, Code, Context) + u'。'
                                   : QString();
    if (!hasActual(ys))
        return noActualSentence(Name, Context) + cumulative;
    const long double c = ys.GetActual();
    const long double b = ys.GetBudget();
    const QStringList items = BudgetFormulaItems(Code);
    const QStringList noLastYear = withoutLastYear(ys);
    // Last year's figure is read only where it is there: the clause says which item lacks it.
    const long double l = noLastYear.isEmpty() ? ys.GetLastYearActual() : 0;
    const bool budgeted = ys.HasBudgetFigure();

    QString text = prefixOf(Context) + Name + u'为' + w.A(c)
                 + budgetClauses(ys, c, Context.PeriodColumns[0] != u"fd_year", w)
                 + lastYearPhrase(c, l, noLastYear, items, w) + u'。' + cumulative;

    if (Name == u"毛利") {
        ys.SetCode(QStringLiteral("401003"));
        const long double rc = ys.GetActual();
        const long double rb = ys.GetBudget();
        const long double rl = noLastYear.isEmpty() ? ys.GetLastYearActual() : 0;
        if (rc != 0) {
            const long double m = c / rc * 100;
            // Gross profit here is revenue less operating cost; the other reports' 营业毛利率 also
            // deducts 营业税金及附加, so the sentence says which one it is.
            QString margin = QStringLiteral("    毛利率（未扣除营业税金及附加）为") + w.P(m);
            // A margin of budget or last year needs the revenue and the cost of it.
            if (budgeted && rb != 0) {
                const long double d = m - b / rb * 100;
                margin += d > 0   ? QStringLiteral("，比预算高 ") + marginPoints(d) + QStringLiteral(" 个百分点")
                        : d == 0 ? QStringLiteral("，和预算相等")
                                 : QStringLiteral("，比预算低 ") + marginPoints(std::fabs(d)) + QStringLiteral(" 个百分点");
            }
            if (noLastYear.isEmpty() && rl != 0) {
                const long double d = m - l / rl * 100;
                margin += d > 0   ? QStringLiteral("，同比增加") + marginPoints(d) + QStringLiteral("个百分点")
                        : d == 0 ? QStringLiteral("，同比相等")
                                 : QStringLiteral("，同比减少") + marginPoints(std::fabs(d)) + QStringLiteral("个百分点");
            }
            text += u'\r' + margin + u'。';
        }
    }
    return text;
}

QString DescribeCumulativeBudget(const QString &Name, const QString &Code, TAnalysisContext &Context)
{
    const TBudgetWords w = budgetWords(Context);
    TYs ys = AnalysisPeriodYs(Code, true, Context);
    if (!hasActual(ys))
        return QStringLiteral("    至本期累计") + Name + QStringLiteral("没有数据");
    const long double c = ys.GetActual();
    const QStringList noLastYear = withoutLastYear(ys);
    const long double l = noLastYear.isEmpty() ? ys.GetLastYearActual() : 0;
    return QStringLiteral("    至本期累计完成") + Name + w.A(c) + budgetClauses(ys, c, true, w)
         + lastYearPhrase(c, l, noLastYear, BudgetFormulaItems(Code), w);
}
