#include "analysis/indicator_formula.h"

#include "analysis/derived_rows.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "appserver/sql_driver.h"
#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"

#include <algorithm>
#include <cmath>

namespace {

bool isSeparator(QChar c, bool power)
{
    switch (c.unicode()) {
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'(':
    case u')':
        return true;
    case u'^':
        return power;
    default:
        return false;
    }
}

// Copy(S, Index, Count) with 1-based Index: out-of-range parts are simply empty.
QString copyText(const QString &s, qsizetype index1, qsizetype count)
{
    if (index1 < 1)
        index1 = 1;
    if (count <= 0 || index1 > s.size())
        return {};
    return s.mid(index1 - 1, count);
}

// The character at 1-based position pos as a digit; EConvertError when there is none.
int digitAt(const QString &s, qsizetype pos)
{
    return StrToIntDelphi(copyText(s, pos, 1));
}

// n periods back in a calendar of perYear periods, from sub-period c of year y.
Str_DateAndField stepBack(int year, int c, int n, int perYear, const QString &prefix)
{
    year -= n / perYear;
    const int r = n % perYear;
    int sub = c - r;
    if (r >= c) {
        sub += perYear;
        year -= 1;
    }
    return {QString::number(year), prefix + QString::number(sub)};
}

// A value as the evaluator reads it: the 15 significant digits of the general float format,
// spelled out in plain decimal notation ("9E-5" as "0.00009", "1.5E20" with its zeros).
QString spelledOut(const QString &general)
{
    const qsizetype e = general.indexOf(u'E');
    if (e < 0)
        return general;
    QString mantissa = general.left(e);
    const bool negative = mantissa.startsWith(u'-');
    if (negative)
        mantissa.remove(0, 1);
    const QString plain = ShiftedDecimalPoint(mantissa, general.mid(e + 1).toInt());
    return negative ? u'-' + plain : plain;
}

// The text "1E-10" stands for no value in the full language and is written "0".
QString noValueAsZero(const QString &Piece)
{
    return Piece == u"1E-10" ? QStringLiteral("0") : Piece;
}

QString plainDecimal(long double v)
{
    return spelledOut(FloatToStrGeneral(v));
}

QString operandText(long double v)
{
    return spelledOut(noValueAsZero(FloatToStrGeneral(v)));
}

// Sums behind the tokens A and B: income items 40_5__ / 41_5__ of db_lir.
const QString kPatternA1 = QStringLiteral("40_5__");
const QString kPatternB = QStringLiteral("41_5__");

} // namespace

QStringList SplitFormula(const QString &Formula, bool PowerIsOperator)
{
    QStringList tokens;
    qsizetype cut = 0;
    for (qsizetype i = 0; i < Formula.size(); ++i) {
        const QChar c = Formula.at(i);
        if (!isSeparator(c, PowerIsOperator))
            continue;
        if (i > cut)
            tokens << Formula.mid(cut, i - cut);
        tokens << QString(c);
        cut = i + 1;
    }
    if (cut < Formula.size())
        tokens << Formula.mid(cut);
    return tokens;
}

TItemToken ParseItemToken(const QString &Token)
{
    const qsizetype at = Token.indexOf(u'@') + 1; // 1-based, 0 when absent
    const qsizetype lt = Token.indexOf(u'<') + 1;
    TItemToken t;
    t.Code = copyText(Token, 1, at - 1);
    t.Table = copyText(Token, at + 1, lt - at - 1);
    t.Selector = copyText(Token, lt + 1, Token.size() - lt - 1);
    return t;
}

Str_DateAndField SelectorPeriod(const QString &Selector, const QString &Year, const QString &Column)
{
    if (Selector == u"basep")
        return {Year, Column};
    if (Selector == u"priorp")
        return {QString::number(StrToIntDelphi(Year) - 1), Column};
    if (const qsizetype comma = Selector.indexOf(u','); comma >= 0)
        return {Selector.left(comma), Selector.mid(comma + 1)};

    const int n = StrToIntDelphi(Selector);
    if (Column.contains(QStringLiteral("fd_year")))
        return {QString::number(qint64(StrToIntDelphi(Year)) - n), Column}; // n may be any int
    if (Column.contains(QStringLiteral("fd_month")))
        return stepBack(StrToIntDelphi(Year),
                        StrToIntDelphi(Column.mid(Column.indexOf(QStringLiteral("fd_month")) + 8)), n, 12,
                        QStringLiteral("fd_month"));
    if (Column.contains(QStringLiteral("fd_quarter")))
        return stepBack(StrToIntDelphi(Year), digitAt(Column, 11), n, 4, QStringLiteral("fd_quarter"));
    if (Column.contains(QStringLiteral("fd_demi")))
        return stepBack(StrToIntDelphi(Year), digitAt(Column, 8), n, 2, QStringLiteral("fd_demi"));
    return {Year, Column};
}

namespace {

// A cell of an item's period column as a formula's operand: no value is 0, a text its number.
long double operandOf(const dataset::DataSet &Rows, int Row, int Col)
{
    if (Rows.isNull(Row, Col))
        return 0;
    if (Rows.field(Col).type == dataset::FieldType::String) {
        long double v = 0;
        return TryStrToFloatDelphi(Rows.asString(Row, Col), v) ? v : 0;
    }
    return Rows.asFloat(Row, Col);
}

thread_local TFormulaItemsReadAhead *t_readAhead = nullptr;

// What an item token reads: the checked statement table (empty when the token names none), the
// checked period column, the code and the year. A selector, column or table it cannot read throws.
struct TTokenRead {
    QString Table;
    QString Column;
    QString Code;
    QString Date;
};

TTokenRead tokenRead(const QString &Token, const QString &Year, const QString &Column)
{
    const TItemToken item = ParseItemToken(Token);
    const Str_DateAndField period = SelectorPeriod(item.Selector, Year, Column);
    TTokenRead read{{}, CheckedPeriodColumn(period.Field), item.Code, period.Date};
    if (!item.Table.isEmpty())
        read.Table = CheckedStatementTable(item.Table);
    return read;
}

QString itemKey(const QString &Table, const QString &Code, const QString &Date)
{
    return Table + u'\x1f' + Code + u'\x1f' + Date;
}

} // namespace

TFormulaItemsReadAhead::TFormulaItemsReadAhead(const QStringList &Companies, std::shared_ptr<TFormulaItemsRead> Kept)
    : m_codes(Companies), m_list(appserver::SqlDriver::textListParameter(Companies)),
      m_read(Kept ? std::move(Kept) : std::make_shared<TFormulaItemsRead>()), m_outer(t_readAhead)
{
    // What was read for other companies lacks some of these, or holds others.
    QSet<QString> companies(Companies.cbegin(), Companies.cend());
    if (m_read->Companies != companies) {
        m_read->Items.clear();
        m_read->Companies = std::move(companies);
    }
    t_readAhead = this;
}

TFormulaItemsReadAhead::~TFormulaItemsReadAhead()
{
    t_readAhead = m_outer;
}

TFormulaItemsReadAhead *TFormulaItemsReadAhead::For(const QString &Company)
{
    return t_readAhead && t_readAhead->m_read->Companies.contains(Company) ? t_readAhead : nullptr;
}

void TFormulaItemsReadAhead::read(const QList<Item> &Items)
{
    // A few companies go as a value each, and a branch reads a statement table's items and years at
    // once. Many go as one list, and a branch reads one item and year, as its statement alone did:
    // a server that has not yet counted a table's rows plans a list beside codes and years as a scan
    // that expands the list again for every row.
    const bool few = m_codes.size() <= 50;
    const QString companies =
        few ? QStringList(m_codes.size(), QStringLiteral("?")).join(u',')
            : appserver::AppServer::database().driver().textListRows();
    struct Branch {
        QString Table;
        QStringList Codes;
        QStringList Dates;
        QStringList Keys;
        quint32 Columns = 0;
    };
    QList<Branch> branches;
    QHash<QString, qsizetype> branchOf;
    QHash<QString, TFormulaItemsRead::Item> found;
    // A summary row pre-processing would derive where a company has none is read of its sources.
    QList<Item> items = Items;
    for (const Item &item : Items)
        if (const TDerivedRowRule *rule = DerivedRowRuleOfTable(item.Table, item.Code))
            for (const auto &[source, sign] : rule->Sources)
                items << Item{item.Table, source, item.Date, item.Columns};
    for (const Item &item : std::as_const(items)) {
        const QString key = itemKey(item.Table, item.Code, item.Date);
        const QString group = few ? item.Table : key;
        auto b = branchOf.constFind(group);
        if (b == branchOf.cend()) {
            b = branchOf.insert(group, branches.size());
            branches.append({item.Table, {}, {}, {}, 0});
        }
        Branch &branch = branches[*b];
        if (!branch.Codes.contains(item.Code))
            branch.Codes << item.Code;
        if (!branch.Dates.contains(item.Date))
            branch.Dates << item.Date;
        // An item read again keeps the columns read before, since its values are replaced.
        const auto before = m_read->Items.constFind(key);
        branch.Columns |= item.Columns | (before == m_read->Items.cend() ? 0 : before->Columns);
        if (!found.contains(key)) {
            found.insert(key, {});
            branch.Keys << key;
        }
    }
    const QStringList &columns = PeriodColumnNames();
    // All in one statement, a round trip to a server costing more than the reading; SQLite takes at
    // most 500 branches in one. Without companies there is nothing to read.
    constexpr qsizetype branchesAStatement = 100;
    for (qsizetype from = 0; !m_codes.isEmpty() && from < branches.size(); from += branchesAStatement) {
        const qsizetype to = std::min(from + branchesAStatement, branches.size());
        // The columns its items are read in, the same for every branch of one statement.
        quint32 mask = 0;
        for (qsizetype b = from; b < to; ++b)
            mask |= branches[b].Columns;
        QList<int> selected;
        QStringList names;
        for (int c = 0; c < columns.size(); ++c)
            if (mask & (1u << c)) {
                selected << c;
                names << columns[c];
            }
        QStringList selects;
        QVariantList params;
        for (qsizetype b = from; b < to; ++b) {
            const Branch &branch = branches[b];
            selects << QStringLiteral("select ? as k, id, fd_code, fd_date, fd_comcode, fd_flag, %1 from %2 "
                                      "where fd_comcode in (%3) and fd_date in (%4) and fd_code in (%5)")
                           .arg(names.join(u','), branch.Table, companies,
                                QStringList(branch.Dates.size(), QStringLiteral("?")).join(u','),
                                QStringList(branch.Codes.size(), QStringLiteral("?")).join(u','));
            params << QString::number(b);
            if (few) {
                for (const QString &c : std::as_const(m_codes))
                    params << c;
            } else {
                params << m_list;
            }
            for (const QString &d : branch.Dates)
                params << d;
            for (const QString &c : branch.Codes)
                params << c;
            for (const QString &key : branch.Keys)
                found[key].Columns = mask;
        }
        // By id, so each company's first row of an item is its first row by id, as its own statement
        // would give it.
        const dataset::DataSet rows = appserver::CoAnalyseData::Create()->OpenSQL(
            selects.join(QStringLiteral(" union all ")) + QStringLiteral(" order by id"), params);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString table = branches.value(rows.asString(r, 0).toLongLong()).Table;
            const auto item = found.find(itemKey(table, rows.asString(r, 2), rows.asString(r, 3)));
            // A year of the table read for another of its codes only.
            if (item == found.end())
                continue;
            const QString company = rows.asString(r, 4);
            if (item->ByCompany.contains(company))
                continue;
            QList<long double> values(columns.size(), 0);
            quint32 blanks = 0;
            for (int j = 0; j < selected.size(); ++j) {
                values[selected[j]] = operandOf(rows, r, j + 6);
                if (rows.isNull(r, j + 6))
                    blanks |= 1u << selected[j];
            }
            item->ByCompany.insert(company, values);
            item->Blanks.insert(company, blanks);
            if (rows.asString(r, 5).trimmed() == u"A")
                item->DerivedRows.insert(company);
        }
    }
    m_read->Items.insert(found);
}

long double TFormulaItemsReadAhead::Value(const QString &Table, const QString &Column, const QString &Code,
                                          const QString &Date, const QString &Company)
{
    const QString key = itemKey(Table, Code, Date);
    const quint32 column = 1u << PeriodColumnNames().indexOf(Column);
    auto item = m_read->Items.constFind(key);
    if (item == m_read->Items.cend() || !(item->Columns & column)) {
        read({{Table, Code, Date, column}});
        item = m_read->Items.constFind(key);
    }
    const qsizetype at = PeriodColumnNames().indexOf(Column);
    const auto company = item->ByCompany.constFind(Company);
    if (company != item->ByCompany.cend())
        return company->value(at, 0);
    const TDerivedRowRule *rule = DerivedRowRuleOfTable(Table, Code);
    if (!rule)
        return 0;
    return DerivedFromSourceRows(*rule, [&](const QString &Source) {
               Value(Table, Column, Source, Date, Company); // read, when not yet
               const TFormulaItemsRead::Item &read = *m_read->Items.constFind(itemKey(Table, Source, Date));
               const auto row = read.ByCompany.constFind(Company);
               if (row == read.ByCompany.cend())
                   return TSourceRow{};
               return TSourceRow{true, read.DerivedRows.contains(Company), bool(read.Blanks.value(Company) & column),
                                 double(row->value(at, 0))};
           })
        .value_or(0);
}

void TFormulaItemsReadAhead::ReadItemsOf(const QStringList &Formulas, const QList<std::pair<QString, QString>> &Periods)
{
    QList<Item> items;
    QHash<QString, qsizetype> listed;
    // The formulas resolved as the cells resolve them, each item read as 0: the items and columns
    // GetTokenValue will read are listed, the one an empty 450000 falls back to among them.
    TFormulaReaders readers;
    readers.Sum = [](const QString &, const QString &, const QStringList &) -> long double { return 0; };
    readers.Average = [](const QString &, const QString &, const QString &) -> long double { return 0; };
    readers.Item = [&](const QString &, const QString &Year, const QString &Token,
                       const QString &Column) -> long double {
        try {
            const TTokenRead read = tokenRead(Token, Year, Column);
            if (read.Table.isEmpty())
                return 0;
            const QString key = itemKey(read.Table, read.Code, read.Date);
            const quint32 column = 1u << PeriodColumnNames().indexOf(read.Column);
            const auto before = m_read->Items.constFind(key);
            if (before != m_read->Items.cend() && (before->Columns & column))
                return 0;
            const auto at = listed.constFind(key);
            if (at == listed.cend()) {
                listed.insert(key, items.size());
                items << Item{read.Table, read.Code, read.Date, column};
            } else {
                items[*at].Columns |= column;
            }
        } catch (const std::exception &) {
            // Refused by GetTokenValue when its cell reads it.
        }
        return 0;
    };
    for (const QString &formula : Formulas)
        for (const auto &[year, column] : Periods)
            ResolveFormulaText(formula, year, column, QStringLiteral("年"), readers);
    if (!items.isEmpty())
        read(items);
}

long double GetTokenValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &Token,
                          const QString &Column, const QString &Options)
{
    Q_UNUSED(Table);
    Q_UNUSED(Options);
    const TTokenRead item = tokenRead(Token, Year, Column);
    if (item.Table.isEmpty())
        return 0;
    GuardStatementRead(item.Table, CompanyCode, item.Date, item.Column, item.Code.left(6));
    if (TFormulaItemsReadAhead *ahead = TFormulaItemsReadAhead::For(CompanyCode))
        return ahead->Value(item.Table, item.Column, item.Code, item.Date, CompanyCode);
    // A summary row a report's pre-processing derives is read with its sources, in one statement.
    if (DerivedRowRuleOfTable(item.Table, item.Code))
        return StoredOrDerivedFigure(item.Table, item.Date, CompanyCode, item.Code, item.Column).value_or(0);
    const dataset::DataSet row = ReadOncePerRun(
        QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ? order by id")
            .arg(item.Column, item.Table),
        {item.Code, CompanyCode, item.Date});
    return row.isEmpty() ? 0 : operandOf(row, 0, 0);
}

std::optional<QString> ResolveFormulaText(const QString &Formula, const QString &Year, const QString &Column,
                                          const QString &PeriodKind, const TFormulaReaders &Readers)
{
    QString periods = PeriodKind;
    if (PeriodKind == u"年")
        periods = QStringLiteral("1");
    else if (PeriodKind == u"年中")
        periods = QStringLiteral("2");
    else if (PeriodKind == u"季")
        periods = QStringLiteral("4");
    else if (PeriodKind == u"月")
        periods = QStringLiteral("12");

    const QStringList tokens = SplitFormula(Formula, true);
    if (tokens.size() > MaxFormulaTokens)
        return std::nullopt;

    bool sawA = false;
    QString text;
    for (const QString &token : tokens) {
        QString piece;
        if ((token.size() == 1 && isSeparator(token.at(0), true)) || token == u"abs") {
            piece = token;
        } else if (token == u"N") {
            piece = QStringLiteral("360");
        } else if (token == u"M") {
            piece = periods;
        } else if (token == u"A") {
            sawA = true;
            piece = operandText(Readers.Sum(Year, Column, {kPatternA1, kPatternB}));
        } else if (token == u"B") {
            // The second pattern is set only by an A before it; empty, it matches empty codes alone.
            piece = operandText(Readers.Sum(Year, Column, {kPatternB, sawA ? kPatternB : QString()}));
        } else if (token.size() == 1) {
            piece = token;
        } else if (token.startsWith(u'0')) {
            piece = noValueAsZero(token.mid(1));
        } else {
            const TItemToken item = ParseItemToken(token);
            long double v = 0;
            if (token.contains(u'P')) {
                v = Readers.Average(Year, Column, token.left(6));
            } else {
                v = Readers.Item(item.Table, Year, token, Column);
                // An empty 450000 falls back to item 414593.
                if (v == 0 && token.contains(QStringLiteral("450000"))) {
                    QString fallback = token;
                    fallback.replace(QStringLiteral("450000"), QStringLiteral("414593"));
                    v = Readers.Item(item.Table, Year, fallback, Column);
                }
            }
            piece = operandText(v);
        }
        text += piece;
    }
    return text;
}

TFormulaResult EvaluateIndicatorFormulaResult(const QString &Formula, const QString &CompanyCode, const QString &Year,
                                              const QString &Column, const QString &PeriodKind,
                                              TAnalysisContext &Context)
{
    const auto refused = [](const QString &Reason) { return TFormulaResult{TFormulaOutcome::Refused, 0, Reason}; };
    const TFormulaResult zeroDivisor{TFormulaOutcome::ZeroDivisor, 0, QStringLiteral("除数为零")};
    const QString lir = QStringLiteral("db_lir");
    // A ratio on average balances needs statements of its own period: without a balance sheet and an
    // income statement of the period it has no figure, rather than one made of another period's.
    const QStringList tokens = SplitFormula(Formula, true);
    const bool averages = std::any_of(tokens.cbegin(), tokens.cend(), [](const QString &T) {
        return T.size() > 1 && !T.startsWith(u'0') && T.contains(u'P');
    });
    TPeriodPosition period;
    if (averages && PeriodColumnPosition(period, Column)) {
        // Whether the period has statements at all: a probe, no figure of the formula. A balance sheet
        // without its 资产总计 still opens and closes the averages of its other items.
        const TUnguardedReads probe;
        if (GetItemValue(QStringLiteral("db_zich"), Year, CompanyCode, QStringLiteral("100100"), Column, Context) == 0
            && !PeriodHasFigures(lir, Year, CompanyCode, Column))
            return refused(QStringLiteral("本期没有报表数据"));
    }
    TFormulaReaders readers;
    readers.Sum = [&](const QString &Y, const QString &C, const QStringList &Patterns) -> long double {
        return SumItemValues(lir, Y, CompanyCode, C, Patterns, 2);
    };
    readers.Average = [&](const QString &Y, const QString &C, const QString &Code) -> long double {
        return AverageBalance(CompanyCode, Y, C, Code, Context);
    };
    readers.Item = [&](const QString &Table, const QString &Y, const QString &Token, const QString &C) {
        return GetTokenValue(Table, Y, CompanyCode, Token, C);
    };
    // A guard that records (an indicator table's cell) tells of an item read from a statement period
    // that holds nothing, or from a total without a figure: no value then, rather than one of zeros.
    TStatementGapGuard *guard = TStatementGapGuard::Active();
    const int gapsBefore = guard ? guard->GapsMet() : 0;
    // Every figure the formula lacks is named, not only the last read's.
    const TGapsMet met;
    const std::optional<QString> resolved = ResolveFormulaText(Formula, Year, Column, PeriodKind, readers);
    if (guard && guard->GapsMet() > gapsBefore)
        return refused(StatementGapsReason(met.Gaps(), Year, Column));
    if (!resolved)
        return refused(QStringLiteral("公式超过%1项").arg(MaxFormulaTokens));
    const QString &text = *resolved;

    // A divisor written as 0 (but not 0.x) has no quotient.
    if (const qsizetype slash = text.indexOf(u'/');
        slash >= 0 && slash + 1 < text.size() && text.at(slash + 1) == u'0' && text.mid(slash + 1, 2) != u"0.")
        return zeroDivisor;

    try {
        TExpressionEnvaluator evaluator(text);
        return {TFormulaOutcome::Value, StrToFloatDelphi(FloatToStrGeneral(evaluator.Evaluate())), {}};
    } catch (const EInvalidExpression &e) {
        // A divisor that only comes to 0 on the way ("a/(b-b)") is refused, for the same reason.
        const QString message = QString::fromUtf8(e.what());
        return refused(message.contains(QStringLiteral("除数不能为零")) ? zeroDivisor.Reason : message);
    } catch (const std::exception &e) {
        return refused(QStringLiteral("公式无法计算（%1）").arg(QString::fromUtf8(e.what())));
    }
}

std::optional<long double> TryEvaluateIndicatorFormula(const QString &Formula, const QString &CompanyCode,
                                                       const QString &Year, const QString &TableName,
                                                       const QString &Column, const QString &PeriodKind,
                                                       TAnalysisContext &Context)
{
    Q_UNUSED(TableName);
    const TFormulaResult r = EvaluateIndicatorFormulaResult(Formula, CompanyCode, Year, Column, PeriodKind, Context);
    if (r.Outcome != TFormulaOutcome::Value)
        return std::nullopt;
    return r.Value;
}

long double EvaluateIndicatorFormula(const QString &Formula, const QString &CompanyCode, const QString &Year,
                                     const QString &TableName, const QString &Column, const QString &PeriodKind,
                                     TAnalysisContext &Context)
{
    return TryEvaluateIndicatorFormula(Formula, CompanyCode, Year, TableName, Column, PeriodKind, Context).value_or(0);
}

std::optional<long double> TryFormulaValue(const QString &Formula, const QString &CompanyCode, const QString &Year,
                                           const QString &Column, const QStringList &Tables, TAnalysisContext &Context)
{
    const QStringList tokens = SplitFormula(Formula, false);
    if (tokens.size() > MaxFormulaTokens)
        return std::nullopt;

    const QString lir = QStringLiteral("db_lir");
    bool sawA = false;
    int item = 0;
    QStringList pieces;
    for (const QString &token : tokens) {
        if ((token.size() == 1 && isSeparator(token.at(0), false)) || token == u"abs") {
            pieces << token;
        } else if (token == u"N") {
            pieces << QStringLiteral("360");
        } else if (token == u"A") {
            sawA = true;
            pieces << plainDecimal(SumItemValues(lir, Year, CompanyCode, Column, {kPatternA1, kPatternB}, 2));
        } else if (token == u"B") {
            pieces << plainDecimal(
                SumItemValues(lir, Year, CompanyCode, Column, {kPatternB, sawA ? kPatternB : QString()}, 2));
        } else if (token.size() == 1) {
            pieces << token;
        } else if (token.startsWith(u'0')) {
            pieces << token.mid(1);
        } else {
            if (item >= Tables.size())
                throw std::invalid_argument("the formula has more items than tables: " + Formula.toStdString());
            pieces << plainDecimal(GetItemValue(Tables.at(item++), Year, CompanyCode, token, Column, Context));
        }
    }

    // abs ( x ) becomes |x|.
    QString text;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i) == u"abs") {
            if (i + 2 < pieces.size())
                text += plainDecimal(std::fabs(StrToFloatDelphi(pieces.at(i + 2))));
            i += 3;
            continue;
        }
        text += pieces.at(i);
    }

    TExpressionEnvaluator evaluator(text);
    const QString result = evaluator.EvaluateToStr();
    if (result == u"N/A")
        return std::nullopt;
    return StrToFloatDelphi(FormatDelphi(QStringLiteral("%18.6f"), StrToFloatDelphi(result)).trimmed());
}

long double FormulaValue(const QString &Formula, const QString &CompanyCode, const QString &Year, const QString &Column,
                         const QStringList &Tables, TAnalysisContext &Context)
{
    return TryFormulaValue(Formula, CompanyCode, Year, Column, Tables, Context).value_or(0);
}
