#include "report/items_profit.h"

#include "narrative/phrase_library.h"
#include "narrative/profit_quality.h"
#include "narrative/profit_revenue.h"
#include "narrative/ratio_phrases.h"
#include "output/report_output.h"
#include "report/item_frame.h"
#include "report/trend_text.h"
#include "analysis/number_format.h"
#include "statements/statement_gaps.h"
#include "statements/total_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>

QString &otherProfitText()
{
    static QString text;
    return text;
}

std::optional<TStatementGap> &profitQualityGap()
{
    static std::optional<TStatementGap> gap;
    return gap;
}

namespace {

// The three parts of the profit-quality text in order, each stated or left out for the gap its own
// figures met.
struct TProfitQualityPart {
    QString Text;
    std::optional<TStatementGap> Gap;
};

QList<TProfitQualityPart> &profitQualityParts()
{
    static QList<TProfitQualityPart> parts;
    return parts;
}

} // namespace

QString StatedProfitQualityText()
{
    if (const std::optional<TStatementGap> &gap = profitQualityGap())
        throw *gap;
    QList<TItemText> parts;
    for (const TProfitQualityPart &part : profitQualityParts())
        parts << [part](QString &Text, TAnalysisContext &) {
            if (part.Gap)
                throw *part.Gap;
            Text = part.Text;
        };
    if (parts.isEmpty())
        return otherProfitText();
    return JoinItemTexts(parts);
}

namespace {

QString code(int IncomeIndex)
{
    QString c;
    AssignStr(QString::fromLatin1(IncomeItemCodeTable[IncomeIndex]), c);
    return c;
}

// Figures are 万元; a hundredth of a yuan is the finest a statement holds.
double toCents(double Value)
{
    return std::round(Value / 1e-6) * 1e-6;
}

// Period 0 for CurCorpCode, period 1 for CompareCorpCode.
TParam comparedPair(const QString &Table, const QString &Code, TAnalysisContext &Context)
{
    return {PeriodValue(Table, 0, Code, Context), PeriodValue(Table, 1, Code, Context, Context.CompareCorpCode)};
}

// Periods 0 and 1, both for CurCorpCode.
TParam ownPair(const QString &Table, const QString &Code, TAnalysisContext &Context)
{
    return {PeriodValue(Table, 0, Code, Context), PeriodValue(Table, 1, Code, Context)};
}

// Thresholds in the eleven slots the profit sentences take; the first four filled.
TParam profitThresholds(const QString &ParamCode, const TAnalysisContext &Context)
{
    const std::array<double, 4> t = Thresholds(ParamCode, Context);
    TParam out(11, 0.0L);
    for (int i = 0; i < 4; ++i)
        out[i] = t[size_t(i)];
    return out;
}

void profitChange(const QString &Name, const TParam &Values, const QString &ParamCode, TAnalysisContext &Context,
                  QString &Text)
{
    DescribeProfitChange(ItemNarrativeSettings(Context), Name, ItemPeriodLabels(Context), Values,
                         profitThresholds(ParamCode, Context), Text);
}

// An item of a total as the formats of the two compared periods count it.
struct TTotalMember {
    QString Code;
    QString Name; // the template's
    int Sign = 1;
    bool Current = false, Prior = false; // counted in period 0's, period 1's format
};

// The items Code is made of in Rules, down through its subtotals (主营业务利润 of the old format); a net
// line (营业收入 of 主营业务收入 less its discounts) is an item as the statement states it.
void addTotalMembers(const statements::TotalRuleSet &Rules, const QHash<QString, QString> &Names, const QString &Code,
                     int Sign, int K, QList<TTotalMember> &Members, int Depth = 0)
{
    const QList<qsizetype> formulas = Rules.formulasWriting(Code);
    const auto isNetLine = [&](qsizetype F) {
        const QList<statements::Term> &terms = Rules.formulas().at(F).terms;
        return terms.size() == 2 && terms[0].sign > 0 && terms[1].sign < 0;
    };
    // Rules nest a few levels; deeper would be a rule that refers to itself.
    if (!formulas.isEmpty() && Depth < 8 && (Depth == 0 || std::none_of(formulas.begin(), formulas.end(), isNetLine))) {
        for (const statements::Term &t : Rules.formulas().at(formulas.first()).terms)
            addTotalMembers(Rules, Names, t.code, Sign * t.sign, K, Members, Depth + 1);
        return;
    }
    auto m = std::find_if(Members.begin(), Members.end(), [&](const TTotalMember &M) { return M.Code == Code; });
    if (m == Members.end())
        m = Members.insert(Members.end(), TTotalMember{Code, CleanListItemName(Names.value(Code, Code)), Sign});
    (K == 0 ? m->Current : m->Prior) = true;
}

// The items of the income statement's total Code in the formats of periods 0 and 1, so that their
// changes add up to the total's in either format (投资收益 is inside 营业利润 only in the new one).
QList<TTotalMember> incomeTotalMembers(const QString &Code, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    QList<TTotalMember> members;
    for (int k = 0; k < 2; ++k) {
        const statements::StatementFormat format =
            statements::YearStatementFormatOf(table, Context.CurCorpCode, Context.PeriodYears[size_t(k)]);
        QHash<QString, QString> names;
        for (const statements::TemplateItem &i : statements::LoadItemTemplate(
                 statements::templateTableName(statements::StatementKind::IncomeStatement, format)))
            names.insert(i.code, i.name);
        addTotalMembers(statements::totalRuleSet(format, statements::StatementKind::IncomeStatement), names, Code, 1, k,
                        members);
    }
    return members;
}

// The ranked changes of the members of one sign into list slots: each member's part in the change of
// the total, where the periods' formats differ its figure only in the period whose format counts it.
void rankInto(const QList<TTotalMember> &Members, int Sign, bool Descending, TAnalysisContext &Context, TParam &Changes,
              QStringList &Names)
{
    const QString table = IncomeTable(Context);
    QStringList codes;
    for (const TTotalMember &m : Members)
        if (m.Sign == Sign)
            codes << m.Code;
    Changes = TParam(ContributionSlots, 0.0L);
    Names = QStringList(ContributionSlots, QString());
    if (codes.isEmpty())
        return;
    const Str_ItemNameAndValue ranked =
        RankPeriodItemChanges(table, Context.CurCorpCode, {Context.PeriodYears[0], Context.PeriodColumns[0]},
                              {Context.PeriodYears[1], Context.PeriodColumns[1]}, codes, int(codes.size()), Descending);
    int n = 0;
    QStringList told;
    for (int i = 0; i < ranked.Count && n < ContributionSlots; ++i) {
        const QString code = ranked.Codes[size_t(i)].trimmed();
        const auto m = std::find_if(Members.begin(), Members.end(), [&](const TTotalMember &M) { return M.Code == code; });
        if (m == Members.end())
            continue;
        double change = ranked.Values[size_t(i)];
        if (!m->Prior)
            change += PeriodValue(table, 1, code, Context);
        if (!m->Current)
            change -= PeriodValue(table, 0, code, Context);
        Changes[n] = change;
        Names[n++] = ranked.Names[size_t(i)];
        told << code;
    }
    // A member with a row in one period alone: the other holds it as 0 (one its totals say is no 0
    // meets the gap at its read).
    for (const TTotalMember &m : Members) {
        if (m.Sign != Sign || told.contains(m.Code) || n >= ContributionSlots)
            continue;
        const double current = m.Current ? PeriodValue(table, 0, m.Code, Context) : 0;
        const double prior = m.Prior ? PeriodValue(table, 1, m.Code, Context) : 0;
        if (current == prior)
            continue;
        Changes[n] = current - prior;
        Names[n++] = m.Name;
    }
}

void growthTrend(const QString &Table, const QString &Code, const QString &ParamCode, const QString &ItemName,
                 TAnalysisContext &Context, QString &Text)
{
    In_Paramer p;
    // Only ten periods fit the record; a run has at most six.
    const int count = std::min(Context.ComparePeriodCount, int(p.Values.size()) - 1);
    for (int k = 0; k <= count; ++k)
        p.Values[size_t(k)] = PeriodValue(Table, k, Code, Context);
    // The divisors are tested before the number of periods.
    for (int i = 0; i < count; ++i) {
        const double prior = p.Values[size_t(i + 1)];
        if (prior == 0)
            return;
        p.Rates[size_t(i)] = (p.Values[size_t(i)] - prior) / prior;
    }
    for (int k = 0; k <= count; ++k)
        p.Labels[size_t(k)] = Context.PeriodLabels[size_t(k)];
    p.CompanyName = Context.CurCorpName;
    p.ItemName = ItemName;
    p.PeriodWord = Context.CumulativeMode ? QStringLiteral("期") : Context.PeriodKindWord;
    p.Thresholds = Thresholds(ParamCode, Context);
    if (Context.ComparePeriodCount < 2)
        Text = QStringLiteral("本分析需要三期数据。");
    else
        DescribeThreePeriodTrend(p, Text, Context);
}

} // namespace

void GetTotalProfitText(QString &Text, TAnalysisContext &Context)
{
    profitChange(QStringLiteral("实现利润"), comparedPair(IncomeTable(Context), code(14), Context),
                 QStringLiteral("2001"), Context, Text);
}

void GetOperatingProfitText(QString &Text, TAnalysisContext &Context)
{
    profitChange(QStringLiteral("营业利润"), comparedPair(IncomeTable(Context), code(9), Context),
                 QStringLiteral("2003"), Context, Text);
}

void GetInvestmentIncomeText(QString &Text, TAnalysisContext &Context)
{
    profitChange(QStringLiteral("投资收益"), comparedPair(IncomeTable(Context), code(10), Context),
                 QStringLiteral("2004"), Context, Text);
}

void GetNonOperatingProfitText(QString &Text, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    const TParam income = comparedPair(table, code(12), Context);
    const TParam expense = comparedPair(table, code(13), Context);
    profitChange(QStringLiteral("营业外利润"), {income[0] - expense[0], income[1] - expense[1]},
                 QStringLiteral("2005"), Context, Text);
}

void GetOperatingProfitDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam totals = ownPair(IncomeTable(Context), code(9), Context);
    const bool descending = totals[0] > totals[1];
    TParam changesA, changesB;
    QStringList namesA, namesB;
    // Items that raise operating profit when they grow, then those that lower it.
    const QList<TTotalMember> members = incomeTotalMembers(code(9), Context);
    rankInto(members, 1, descending, Context, changesA, namesA);
    rankInto(members, -1, descending, Context, changesB, namesB);
    // What the items leave unexplained is the company's own lines inside the total (a read of a missing
    // item left the text out before): told as its 其他项目, as the balance-sheet totals tell theirs, so
    // that the rises and falls add up to the change of the total.
    long double told = 0;
    for (qsizetype i = 0; i < ContributionSlots; ++i)
        told += (namesA[i].isEmpty() ? 0 : changesA[i]) - (namesB[i].isEmpty() ? 0 : changesB[i]);
    if (const double rest = toCents(double(totals[0] - totals[1] - told)); rest != 0) {
        const qsizetype free = namesA.indexOf(QString());
        if (free >= 0) {
            changesA[free] = rest;
            namesA[free] = QStringLiteral("其他项目");
        }
    }
    DescribeItemContributions(ItemNarrativeSettings(Context), QStringLiteral("营业利润"), ItemPeriodLabels(Context),
                              Subjects(Context), totals, changesA, changesB, namesA, namesB, Text);
}

void GetRevenueCostChangeText(QString &Text, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    const TParam revenue = ownPair(table, code(0), Context);
    const TParam cost = ownPair(table, code(1), Context);
    const TParam taxes = ownPair(table, code(2), Context);
    const TParam gross{revenue[0] - cost[0] - taxes[0], revenue[1] - cost[1] - taxes[1]};
    // The generator weighs no operating profit: none is read.
    WriteRevenueCostChange(ItemNarrativeSettings(Context), Subjects(Context), ItemPeriodLabels(Context), gross, revenue, {},
                           cost, ThresholdParam(QStringLiteral("2006"), Context), Text);
}

void GetProfitAuthenticityText(QString &Text, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    const TParam operatingProfit = comparedPair(table, code(9), Context);
    const TParam revenue = comparedPair(table, code(0), Context);
    const TParam receivables = comparedPair(QStringLiteral("db_zich"), QStringLiteral("113001"), Context);
    WriteRevenueProfitMatrix(ItemNarrativeSettings(Context), operatingProfit, revenue, receivables,
                             ThresholdParam(QStringLiteral("2007"), Context), ThresholdParam(QStringLiteral("2003"), Context), Text);
    SetExhibitItemCodes({QStringLiteral("401003"), QStringLiteral("420100"), QStringLiteral("113001")});
}

void GetProfitSourcesText(QString &Text, TAnalysisContext &Context)
{
    const QString table = IncomeTable(Context);
    const TParam total = ownPair(table, code(14), Context);
    const TParam operating = ownPair(table, code(9), Context);
    const TParam investment = ownPair(table, code(10), Context);
    const TParam nonOpIncome = ownPair(table, code(12), Context);
    const TParam nonOpExpense = ownPair(table, code(13), Context);
    const TParam subsidy = ownPair(table, code(11), Context);
    const TParam priorYear = ownPair(table, QStringLiteral("428081"), Context);
    const TParam nonOp{nonOpIncome[0] - nonOpExpense[0], nonOpIncome[1] - nonOpExpense[1]};
    WriteProfitSources(ItemNarrativeSettings(Context), Subjects(Context), ItemPeriodLabels(Context), total, operating,
                       investment, nonOp, priorYear, subsidy, Text);
}

void PrepareProfitQualityText(TAnalysisContext &Context)
{
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    const QStringList labels = ItemPeriodLabels(Context);
    const QString income = IncomeTable(Context);
    const QString balance = QStringLiteral("db_zich");
    otherProfitText().clear();
    profitQualityParts().clear();
    // Each of the three parts on its own figures: one whose figures are not all there is left out
    // alone, the others are stated.
    const auto part = [&](const std::function<QString()> &Write) {
        TStatementGapGuard *ahead = TStatementGapGuard::Active();
        std::optional<TStatementGap> gap;
        QString text;
        if (ahead) {
            const TStatementGapGuard own(*ahead, TStatementGapGuard::Mode::Record);
            text = Write();
            gap = own.FirstGap();
        } else {
            text = Write();
        }
        profitQualityParts() << TProfitQualityPart{gap ? QString() : text, gap};
        if (!gap)
            otherProfitText() += text;
    };
    const auto bs = [&](const char *Code, int K) { return PeriodValue(balance, K, QString::fromLatin1(Code), Context); };
    const auto d = [&](const char *Code) { return bs(Code, 0) - bs(Code, 1); };
    const auto in = [&](int Index) { return PeriodValue(income, 0, code(Index), Context); };

    // 1. How much of the revenue came in as cash: the generator compares periods 0 and 1.
    part([&] {
        const TParam receivables{bs("113001", 0), bs("113001", 1)};
        const double revenue = in(0);
        const double salesCash = PeriodValue(CashFlowTable(Context), 0, QStringLiteral("611001"), Context);
        QString t1;
        WriteRevenueQuality(settings, labels, salesCash, receivables, revenue, t1);
        return t1;
    });

    // The income statement's figures of the other parts, read in the statement's order.
    struct TIncome {
        double Revenue, Cost, Taxes, Business, Costs, OperatingProfit, Investment, Subsidy, NonOperating, TotalProfit;
    };
    const auto incomeFigures = [&] {
        TIncome i{};
        i.Revenue = in(0);
        i.Cost = in(1);
        i.Taxes = in(2);
        i.Business = in(4);
        const double admin = in(6), finance = in(7), selling = in(8);
        i.Costs = i.Cost + i.Taxes + admin + finance + selling;
        i.OperatingProfit = in(9);
        i.Investment = in(10);
        i.Subsidy = in(11);
        const double nonOpIncome = in(12), nonOpExpense = in(13);
        i.NonOperating = nonOpIncome - nonOpExpense;
        i.TotalProfit = in(14);
        return i;
    };
    const auto otherAssets = [&] { return bs("116001", 0) + bs("146003", 0); };

    // 2. Operating profit adjusted for new receivables and bad assets.
    part([&] {
        const TIncome i = incomeFigures();
        double operatingCash = PeriodValue(CashFlowTable(Context), 0, QStringLiteral("610100"), Context);
        if (operatingCash == 0)
            operatingCash = i.Revenue - d("113001") - i.Cost + d("212001") - d("115001") - i.Taxes + d("212007")
                + d("111005") - d("211002") + d("212002") - d("113005");
        const double bad = otherAssets();
        const double newReceivables = d("113001");
        QString t2;
        WriteAdjustedOperatingProfit(settings, labels, t2, i.OperatingProfit, operatingCash, newReceivables, i.Business,
                                     i.Revenue, bad, i.Costs, i.TotalProfit, i.Investment, i.OperatingProfit, i.Revenue);
        return t2;
    });

    // 3. The main source of the profit that is not from operations, then the profit without what the
    // new receivables and bad assets make untrue, which alone weighs the receivables.
    part([&] {
        const TIncome i = incomeFigures();
        QString source;
        if (i.NonOperating >= i.Subsidy)
            source = i.NonOperating >= 0 ? QStringLiteral("营业外收支业务") : QStringLiteral("以前年度调整");
        else
            source = i.Subsidy >= 0 ? QStringLiteral("补贴收入") : QStringLiteral("以前年度调整");
        const double bad = otherAssets();
        QString t3;
        // No new receivables here: the untrue part is the next part's.
        WriteProfitSourceReliability(settings, labels, source, i.TotalProfit, i.OperatingProfit, i.Investment,
                                     i.NonOperating + i.Subsidy, 0, i.Revenue, i.Business, bad, i.Costs, t3);
        return t3;
    });
    part([&] {
        const TIncome i = incomeFigures();
        const double bad = otherAssets();
        const double newReceivables = d("113001");
        return ProfitWithoutUntrueParts(settings, i.TotalProfit, i.OperatingProfit, i.Investment, newReceivables, i.Revenue,
                                        i.Business, bad, i.Costs);
    });
}

void GetSalesGrowthTrendText(QString &Text, TAnalysisContext &Context)
{
    growthTrend(IncomeTable(Context), code(0), QStringLiteral("2007"), QStringLiteral("销售收入"), Context, Text);
}

void GetNetProfitGrowthTrendText(QString &Text, TAnalysisContext &Context)
{
    growthTrend(IncomeTable(Context), code(17), QStringLiteral("2001"), QStringLiteral("净利润"), Context, Text);
}

void GetEquityGrowthTrendText(QString &Text, TAnalysisContext &Context)
{
    growthTrend(QStringLiteral("db_zich"), QStringLiteral("320100"), QStringLiteral("2021"), QStringLiteral("权益资本"),
                Context, Text);
}
