#include "report/balance_total_changes.h"

#include "analysis/item_values.h"
#include "analysis/number_format.h"
#include "analysis/statement_snapshot.h"
#include "narrative/ratio_phrases.h"
#include "report/item_frame.h"
#include "statements/statement_tables.h"

#include <algorithm>
#include <cmath>
#include <optional>

using statements::Formula;
using statements::StatementFormat;
using statements::StatementKind;
using statements::TotalRuleSet;

namespace {

// Figures are 万元; a hundredth of a yuan is the finest a statement holds.
constexpr double kCent = 1e-6;
// Rules nest a few levels; a deeper chain would be a rule that refers to itself.
constexpr int kMaxDepth = 8;

double toCents(double Value)
{
    return std::round(Value / kCent) * kCent;
}

// "固定资产净额 = 固定资产净值 − 减值准备": a line worth its gross value less its contra account.
bool isNetLine(const Formula &F)
{
    return F.terms.size() == 2 && F.terms[0].sign > 0 && F.terms[1].sign < 0;
}

// "流动负债合计" → "流动负债": the name a subtotal's items go under.
QString sectionName(const QString &Name)
{
    QString name = StripBracketedText(CleanListItemName(Name)).trimmed();
    for (const QString &end : {QStringLiteral("合计"), QStringLiteral("总计")})
        if (name.endsWith(end) && name.size() > end.size())
            name.chop(end.size());
    return name;
}

class TotalOpener {
public:
    TotalOpener(const TotalRuleSet &Rules, const TBalancePeriod &Current, const TBalancePeriod &Prior,
                const QHash<QString, QString> &TemplateNames)
        : m_current(Current), m_prior(Prior), m_templateNames(TemplateNames)
    {
        for (const Formula &f : Rules.formulas())
            m_formulas[f.target] << &f;
        // The items without a row that the statement's stored totals say hold no figure.
        if (TStatementGapGuard *guard = TStatementGapGuard::Active())
            for (const TBalancePeriod *p : {&m_current, &m_prior})
                if (const std::optional<TStatementGap> gap =
                        guard->Lacks(QStringLiteral("db_zich"), p->Company, p->Year, p->Column))
                    m_absent[p] = QSet<QString>(gap->AbsentCodes.cbegin(), gap->AbsentCodes.cend());
    }

    struct Opened {
        double Accounted = 0; // signed effect on the total of what was listed
        bool Present = false; // some item below has a figure
        bool Unknown = false; // some item below has no change to tell
    };

    // Lists the items of Code (counted with Sign) in Items and what subtotals leave in Rest.
    Opened open(const QString &Code, int Sign, bool Top, int Depth = 0)
    {
        if (isLeaf(Code) || Depth > kMaxDepth) {
            // A line without a number, or one worked out of such a line, has no change to tell, nor
            // has the rest of its total: it is neither told nor ranked.
            bool unknown = false;
            for (const TBalancePeriod *p : {&m_current, &m_prior})
                if (const QString blank = blankLine(Code, *p); !blank.isEmpty()) {
                    Unknown << TUnknownChange{Code, p} << TUnknownChange{blank, p};
                    unknown = true;
                }
            if (unknown)
                return {0, true, true};
            const std::optional<double> now = figure(Code, m_current);
            const std::optional<double> before = figure(Code, m_prior);
            if (!now && !before)
                return {};
            const double change = toCents(now.value_or(0) - before.value_or(0));
            Items << TItemChange{name(Code), change, Sign < 0, before.value_or(0)};
            return {Sign * change, true};
        }
        const Formula &parts = *subtotalFormula(Code);
        Opened opened;
        for (const statements::Term &t : parts.terms) {
            const Opened o = open(t.code, Sign * t.sign, false, Depth + 1);
            opened.Accounted += o.Accounted;
            opened.Present = opened.Present || o.Present;
            opened.Unknown = opened.Unknown || o.Unknown;
        }
        const bool ownRow = m_current.Values.contains(Code) || m_prior.Values.contains(Code);
        const double change = toCents(m_current.Values.value(Code) - m_prior.Values.value(Code));
        const double own = Sign * change;
        if (!opened.Present) {
            if (!ownRow || Top)
                return {};
            // Carried without any of its items: the subtotal stands for them.
            Items << TItemChange{sectionName(name(Code)), change, Sign < 0, m_prior.Values.value(Code)};
            return {own, true};
        }
        // What its items leave unexplained takes its figure in both periods: a subtotal never stored
        // (or without a number) in one leaves that to the total above it, whose rest then holds it.
        if (m_current.Values.contains(Code) && m_prior.Values.contains(Code) && !opened.Unknown) {
            const double rest = toCents(own - opened.Accounted);
            if (rest != 0) {
                Rest << TItemChange{sectionName(name(Code)) + QStringLiteral("其他项目"), rest, false, 0};
                opened.Accounted += rest;
            }
        }
        return opened;
    }

    QList<TItemChange> Items;
    QList<TItemChange> Rest;
    // The items without a change to tell, and the lines without a number they are worked out of,
    // each with the period that lacks its figure.
    struct TUnknownChange {
        QString Code;
        const TBalancePeriod *Period;
    };
    QList<TUnknownChange> Unknown;

private:
    // The line without a number the period holds Code as, or works it out of (a net line whose gross
    // value or deduction is one); empty when there is none. A line the company does not use holds 0
    // by the statement's own figures: a sentence's read of it meets no gap, and it is none.
    QString blankLine(const QString &Code, const TBalancePeriod &Period, int Depth = 0) const
    {
        // A missing item without a row has no change to tell either, even where a reader derived it.
        if (m_absent.value(&Period).contains(Code) || Period.Unread.contains(Code))
            return Code;
        if (Period.Blanks.contains(Code)) {
            const bool lacks = !TStatementGapGuard::Active() || !StoredFigure([&] {
                GuardStatementRead(QStringLiteral("db_zich"), Period.Company, Period.Year, Period.Column, Code);
                return 0.0;
            });
            return lacks ? Code : QString();
        }
        if (Period.Values.contains(Code) || Depth > kMaxDepth)
            return {};
        for (const Formula *f : m_formulas.value(Code))
            if (isNetLine(*f))
                for (const statements::Term &t : f->terms)
                    if (const QString blank = blankLine(t.code, Period, Depth + 1); !blank.isEmpty())
                        return blank;
        return {};
    }

    bool isLeaf(const QString &Code) const
    {
        const QList<const Formula *> formulas = m_formulas.value(Code);
        return formulas.isEmpty() || std::any_of(formulas.begin(), formulas.end(), [](const Formula *f) { return isNetLine(*f); });
    }

    const Formula *subtotalFormula(const QString &Code) const
    {
        for (const Formula *f : m_formulas.value(Code))
            if (!isNetLine(*f))
                return f;
        return m_formulas.value(Code).first();
    }

    // The row's figure, else a line worked out from its parts (net lines first).
    std::optional<double> figure(const QString &Code, const TBalancePeriod &Period, int Depth = 0) const
    {
        if (Period.Values.contains(Code))
            return Period.Values.value(Code);
        if (Depth > kMaxDepth)
            return std::nullopt;
        QList<const Formula *> formulas = m_formulas.value(Code);
        std::stable_partition(formulas.begin(), formulas.end(), [](const Formula *f) { return isNetLine(*f); });
        for (const Formula *f : formulas) {
            std::optional<double> sum;
            for (const statements::Term &t : f->terms)
                if (const std::optional<double> v = figure(t.code, Period, Depth + 1))
                    sum = sum.value_or(0) + t.sign * *v;
            if (sum)
                return sum;
        }
        return std::nullopt;
    }

    QString name(const QString &Code) const
    {
        for (const TBalancePeriod *p : {&m_current, &m_prior})
            if (p->Names.contains(Code))
                return CleanListItemName(p->Names.value(Code));
        return CleanListItemName(m_templateNames.value(Code, Code));
    }

    const TBalancePeriod &m_current;
    const TBalancePeriod &m_prior;
    const QHash<QString, QString> &m_templateNames;
    QHash<QString, QList<const Formula *>> m_formulas;
    QHash<const TBalancePeriod *, QSet<QString>> m_absent;
};

QHash<QString, QString> templateNames(StatementFormat Format)
{
    QHash<QString, QString> names;
    for (const statements::TemplateItem &i :
         statements::LoadItemTemplate(statements::templateTableName(StatementKind::BalanceSheet, Format)))
        names.insert(i.code, i.name);
    return names;
}

// At most ContributionSlots entries: the rest are told together.
void foldBeyondSlots(TParam &Changes, QStringList &Names)
{
    if (Changes.size() <= ContributionSlots)
        return;
    long double folded = 0;
    for (qsizetype i = ContributionSlots - 1; i < Changes.size(); ++i)
        folded += Changes[i];
    Changes.resize(ContributionSlots - 1);
    Names.resize(ContributionSlots - 1);
    Changes << folded;
    Names << QStringLiteral("其他项目");
}

} // namespace

QList<TItemChange> BalanceTotalChanges(const TotalRuleSet &Rules, const QString &TotalCode, const TBalancePeriod &Current,
                                       const TBalancePeriod &Prior, const QHash<QString, QString> &TemplateNames,
                                       QList<TStatementRead> *Unknown)
{
    TotalOpener opener(Rules, Current, Prior, TemplateNames);
    const bool present = opener.open(TotalCode, 1, true).Present;
    if (Unknown)
        for (const TotalOpener::TUnknownChange &u : std::as_const(opener.Unknown))
            *Unknown << TStatementRead{u.Period->Company, u.Period->Year, u.Period->Column, u.Code};
    if (!present)
        return {};
    QList<TItemChange> items = opener.Items;
    std::stable_sort(items.begin(), items.end(), [](const TItemChange &a, const TItemChange &b) { return a.Prior > b.Prior; });
    return items + opener.Rest;
}

StatementFormat BalanceSheetFormat(const TBalancePeriod &Current, const TBalancePeriod &Prior)
{
    int held[2] = {0, 0};
    const StatementFormat formats[2] = {StatementFormat::New, StatementFormat::Old};
    for (int f = 0; f < 2; ++f)
        for (const statements::TemplateItem &i :
             statements::LoadItemTemplate(statements::templateTableName(StatementKind::BalanceSheet, formats[f])))
            held[f] += Current.Values.contains(i.code) || Prior.Values.contains(i.code) ? 1 : 0;
    return held[1] > held[0] ? StatementFormat::Old : StatementFormat::New;
}

TBalancePeriod ReadBalancePeriod(int K, TAnalysisContext &Context)
{
    const size_t k = size_t(K);
    const QString &year = Context.PeriodYears.at(k);
    const QString &column = Context.PeriodColumns.at(k);
    const dataset::DataSet &rows = snapshotCache().Data(TSnapshotKind::Actual);
    const int code = rows.fieldIndex(QStringLiteral("fd_code"));
    const int company = rows.fieldIndex(QStringLiteral("fd_comcode"));
    const int date = rows.fieldIndex(QStringLiteral("fd_date"));
    const int name = rows.fieldIndex(QStringLiteral("fd_name"));
    const int flag = rows.fieldIndex(QStringLiteral("fd_flag"));
    const int value = rows.fieldIndex(CheckedPeriodColumn(column));
    TBalancePeriod period;
    period.Company = Context.CurCorpCode;
    period.Year = year;
    period.Column = column;
    if (code < 0 || company < 0 || date < 0 || name < 0 || value < 0)
        return period;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.asString(r, company).trimmed() != Context.CurCorpCode || rows.asString(r, date).trimmed() != year)
            continue;
        const QString item = rows.asString(r, code).trimmed();
        // Balance-sheet items only: the snapshot holds the income and cash-flow rows beside them.
        if (item.size() != 6 || item.front() < u'1' || item.front() > u'3' || period.Values.contains(item))
            continue;
        if (rows.isNull(r, value) || rows.asString(r, value).trimmed().isEmpty()) {
            // A derived row without a figure in the period is no line of the statement: its parts tell.
            if (flag < 0 || rows.asString(r, flag).trimmed() != u"A")
                period.Blanks.insert(item);
            continue;
        }
        // Each item's read on its own: one the statement holds no figure of (a net line derived over a
        // missing member) has no change to tell, and takes no other total's text with it.
        const std::optional<double> figure = StoredFigure([&] { return PeriodValue(Balance, K, item, Context); });
        if (!figure) {
            period.Unread.insert(item);
            continue;
        }
        period.Values.insert(item, *figure);
        period.Names.insert(item, rows.asString(r, name));
    }
    return period;
}

void DescribeBalanceTotalDrivers(const QString &TotalCode, const QString &TotalName, TAnalysisContext &Context,
                                 QString &Text)
{
    const TBalancePeriod current = ReadBalancePeriod(0, Context);
    const TBalancePeriod prior = ReadBalancePeriod(1, Context);
    const StatementFormat format = BalanceSheetFormat(current, prior);
    QList<TStatementRead> unknown;
    const QList<TItemChange> items = BalanceTotalChanges(statements::totalRuleSet(format, StatementKind::BalanceSheet),
                                                         TotalCode, current, prior, templateNames(format), &unknown);
    TParam plus, minus;
    QStringList plusNames, minusNames;
    for (const TItemChange &i : items) {
        (i.Deducted ? minus : plus) << i.Change;
        (i.Deducted ? minusNames : plusNames) << i.Name;
    }
    foldBeyondSlots(plus, plusNames);
    foldBeyondSlots(minus, minusNames);
    const TParam totals{PeriodValue(Balance, 0, TotalCode, Context), PeriodValue(Balance, 1, TotalCode, Context)};
    if (unknown.isEmpty()) {
        DescribeItemContributions(ItemNarrativeSettings(Context), TotalName, ItemPeriodLabels(Context), Subjects(Context),
                                  totals, plus, minus, plusNames, minusNames, Text);
        return;
    }
    // The items with a change to tell, without the sums an item without one would take a part of;
    // the read of those items says what is missing after them.
    Text += JoinItemTexts({[&](QString &Out, TAnalysisContext &) {
                               DescribeItemChanges(ItemNarrativeSettings(Context), TotalName, totals, plus, minus, plusNames,
                                                   minusNames, Out);
                           },
                           [&](QString &, TAnalysisContext &) {
                               for (const TStatementRead &r : std::as_const(unknown))
                                   GuardStatementRead(Balance, r.Company, r.Year, r.Column, r.Code);
                           }},
                          Context);
}
