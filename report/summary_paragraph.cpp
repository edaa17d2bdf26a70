#include "report/summary_paragraph.h"

#include "report/item_frame.h"
#include "analysis/number_format.h"

#include <cmath>
#include <functional>

namespace {

const char *const SummaryIncomeCodes[13] = {"430100", "420100", "425001", "427001", "427501", "401003", "401504",
                                            "401505", "414506", "414502", "414593", "410100", "440100"};
const char *const SummaryBalanceCodes[3] = {"100100", "200100", "320100"};

// A clause of a sentence: its text with what leads it in, the sentence's subject when it is the
// first clause stated (First), else its separator; empty when it has nothing to tell.
using TClause = std::function<QString(bool First)>;

// A sentence of clauses, each read on its own: a clause over a figure the database does not hold is
// left out, its line after the paragraph, and the sentence stands with the others; without any
// clause stated the sentence is left out.
TItemText Sentence(const QList<TClause> &Clauses)
{
    return [Clauses](QString &Text, TAnalysisContext &Context) {
        bool opened = false;
        QList<TItemText> items;
        for (const TClause &clause : Clauses)
            items << [&opened, clause](QString &Out, TAnalysisContext &) {
                Out = clause(!opened);
                opened = opened || !Out.isEmpty();
            };
        Text = JoinItemTexts(items, Context);
        if (opened)
            Text += QStringLiteral("。");
    };
}

// A clause that reads like the others: Subject or Separator, then Body.
TClause Plain(const QString &Subject, const QString &Separator, std::function<QString()> Body)
{
    return [Subject, Separator, Body = std::move(Body)](bool First) -> QString {
        const QString body = Body();
        return body.isEmpty() ? QString() : (First ? Subject : Separator) + body;
    };
}

} // namespace

void SummaryParagraph(QString &Text, TAnalysisContext &Context)
{
    for (int i = 0; i < 13; ++i)
        Context.IncomeCodes[size_t(i)] = QString::fromLatin1(SummaryIncomeCodes[i]);
    for (int i = 0; i < 3; ++i)
        Context.BalanceCodes[size_t(i)] = QString::fromLatin1(SummaryBalanceCodes[i]);

    const QString income = IncomeTable(Context);
    const auto in = [&](int i) { return PeriodValue(income, 0, Context.IncomeCodes[size_t(i)], Context); };
    const auto revenue = [&] { return in(5); };
    const auto bs = [&](int i) { return PeriodValue(QStringLiteral("db_zich"), 0, Context.BalanceCodes[size_t(i)], Context); };

    const NumberSettings numbers = Context.Numbers();
    const auto amt = [&](double v) { return FormatAmount(v, numbers).trimmed(); };
    const auto pct = [&](double v) { return FormatPercent(v, numbers).trimmed(); };
    const QString &unit = Context.MoneyUnitLabel();
    const QString subject = Context.CurCorpName + Context.PeriodLabels[0];
    const QString comma = QStringLiteral("，");

    // Revenue and profits.
    const TItemText profits = Sentence({
        Plain(subject, comma, [&]() -> QString { return QStringLiteral("营业收入为") + amt(revenue()) + unit; }),
        Plain(subject, comma, [&]() -> QString { return QStringLiteral("营业利润为") + amt(in(1)) + unit; }),
        [&](bool First) -> QString {
            const double investmentIncome = in(2);
            if (amt(investmentIncome) == u"0.00")
                return First ? subject + QStringLiteral("无投资收益") : comma + QStringLiteral("公司无投资收益");
            return (First ? subject : comma) + QStringLiteral("投资收益为") + amt(investmentIncome) + unit;
        },
        Plain(subject, comma, [&]() -> QString { return QStringLiteral("营业外收支净额为") + amt(in(3) - in(4)) + unit; }),
        Plain(subject, comma,
              [&]() -> QString {
                  const double profit = in(0);
                  return profit >= 0 ? QStringLiteral("实现利润为") + amt(profit) + unit
                                     : QStringLiteral("实现利润亏损") + amt(std::abs(profit)) + unit;
              }),
    });

    // The cost total and the margins: a cost item without a number leaves out the total alone.
    const QString costSubject = subject + QStringLiteral("的");
    const TItemText costs = Sentence({
        Plain(costSubject, comma,
              [&]() -> QString {
                  const double totalCost = in(6) + in(7) + in(8) + in(9) + in(10);
                  QString t = QStringLiteral("成本费用总额为") + amt(totalCost) + unit;
                  if (const double r = revenue(); r != 0)
                      t += QStringLiteral("，占营业收入的") + pct(totalCost / r * 100);
                  return t;
              }),
        Plain(costSubject, comma, [&]() -> QString { return QStringLiteral("营业成本为") + amt(in(6)) + unit; }),
        Plain(costSubject, comma,
              [&]() -> QString {
                  const double r = revenue();
                  return r == 0 ? QString() : QStringLiteral("营业毛利率为") + pct((r - in(6) - in(7)) / r * 100);
              }),
        Plain(costSubject, comma,
              [&]() -> QString {
                  const double r = revenue();
                  return r == 0 ? QString() : QStringLiteral("营业利润率为") + pct(in(1) / r * 100);
              }),
    });

    // The balance-sheet totals and the returns on them.
    const TItemText balances = Sentence({
        Plain(subject, comma, [&]() -> QString { return QStringLiteral("资产总额为") + amt(bs(0)) + unit; }),
        Plain(subject, comma, [&]() -> QString { return QStringLiteral("负债总额为") + amt(bs(1)) + unit; }),
        Plain(subject, comma, [&]() -> QString { return QStringLiteral("所有者权益为") + amt(bs(2)) + unit; }),
        Plain(subject, QStringLiteral(","), [&]() -> QString { return QStringLiteral("资产负债率为") + pct(bs(1) / bs(0) * 100); }),
        Plain(subject, comma,
              [&]() -> QString {
                  if (bs(0) == 0)
                      return QString();
                  const double avgAssets = AverageBalancesTo(0, QStringLiteral("100100"), Context)[0];
                  return QStringLiteral("资产净利率为") + pct(in(12) / avgAssets * 100);
              }),
        Plain(subject, comma,
              [&]() -> QString {
                  if (bs(2) <= 0)
                      return QString();
                  const double avgEquity = AverageBalancesTo(0, QStringLiteral("320100"), Context)[0];
                  return QStringLiteral("净资产收益率为") + pct(in(12) / avgEquity * 100);
              }),
    });

    Text = JoinItemTexts({profits, costs, balances}, Context);
}
