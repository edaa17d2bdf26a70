/*
 * Values object formulas for a company and year and breaks them down into a table of factors. A
 * formula is split into tokens, each operand is replaced by its figure through GetOperandValue,
 * and the resulting text of plain numbers is evaluated. Objects may refer to other objects, so
 * EvaluateObjectFormula and GetOperandValue call each other. BuildFactorTable cuts the display
 * formula and the valued formulas of several periods in step, one row per factor with the object
 * as the last row, and the sorting, splitting and scaling functions rely on that last row. While a
 * TOperandRowsScope is alive, statement rows are loaded once per table, company and year and
 * shared through s_operandRows.
 */
#include "factor/object_formula.h"

#include "analysis/delphi_format.h"
#include "analysis/derived_rows.h"
#include "analysis/expression_evaluator.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "factor/analysis_objects.h"
#include "factor/factor_effects.h"
#include "platform/parallel.h"
#include "shell/data_module.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

bool isFormulaOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// In Text from Start on, the first Op at or after Start + From that directly follows a digit (so
// the minus of "1.5E-5" or of a negative value is passed over); else the last Op; -1 when there
// is none.
qsizetype operandEnd(const QString &Text, qsizetype Start, QChar Op, qsizetype From)
{
    // In 3--5 the cut for a minus falls at index 1, after the digit 3; the second minus follows
    // another minus and stays with the value -5.
    for (qsizetype i = Start + std::max<qsizetype>(From, 1); i < Text.size(); ++i)
        if (Text.at(i) == Op && isDigit(Text.at(i - 1)))
            return i;
    const qsizetype last = Text.lastIndexOf(Op);
    return last >= Start ? last : -1;
}

// Operands are cut at operators without regard to nesting, so a piece can hold half a pair, such
// as (3 out of (3+4)*5. Dropping the brackets leaves a number that can be evaluated.
QString withoutBrackets(QString Text)
{
    Text.remove(u'(');
    Text.remove(u')');
    return Text;
}

// A number written in exponent form ("1.5E-5") as plain decimals ("0.000015"): the evaluator reads
// an "E" only when it is the whole expression, so a valued formula holding one would go wrong.
QString expandExponents(const QString &Text)
{
    QString out;
    qsizetype i = 0;
    // Past the evaluator's length the text is refused anyway: it is not written out further.
    while (i < Text.size() && out.size() <= MaxExpressionLength) {
        // Everything that is not a digit is copied unchanged, one character at a time, including
        // operators, brackets and letters.
        if (!isDigit(Text.at(i))) {
            out += Text.at(i++);
            continue;
        }
        qsizetype j = i;
        while (j < Text.size() && (isDigit(Text.at(j)) || Text.at(j) == u'.'))
            ++j;
        const QString mantissa = Text.mid(i, j - i);
        qsizetype k = j;
        if (k < Text.size() && (Text.at(k) == u'E' || Text.at(k) == u'e')) {
            ++k;
            bool negative = false;
            if (k < Text.size() && (Text.at(k) == u'-' || Text.at(k) == u'+'))
                negative = Text.at(k++) == u'-';
            qsizetype e = k;
            while (e < Text.size() && isDigit(Text.at(e)))
                ++e;
            // An E without digits after it is no exponent. The code then falls through to copy the
            // mantissa, and the E itself is copied by the next turn of the loop.
            if (e > k) {
                // Beyond the extended type's range the number is refused, not written out as
                // gigabytes of zeros (nor, past an int, read as no exponent at all).
                bool ok = false;
                const int magnitude = Text.mid(k, e - k).toInt(&ok);
                if (!ok || magnitude > MaxDecimalExponent)
                    ThrowValueOutOfRange();
                // For 1.5E-5 the mantissa is 1.5 and the magnitude 5, passed on as -5 because of
                // the sign.
                const QString plain = ShiftedDecimalPoint(mantissa, negative ? -magnitude : magnitude);
                out += plain;
                i = e;
                continue;
            }
        }
        out += mantissa;
        i = j;
    }
    return out;
}

// The operand's code, source and period marker.
struct TOperand {
    QString Code;
    QString Source;
    QString Period;
};

TOperand parseOperand(const QString &Token)
{
    const TItemToken t = ParseItemToken(Token);
    return {t.Code, t.Table, t.Selector};
}

// A missing row, a null and a text that is no number all read as 0. Callers that must tell a
// missing row from a zero have to test for it first, as GetOperandValue does before it derives a
// figure.
long double cellValue(const dataset::DataSet &Rows, int Row = 0, int Column = 0)
{
    if (Row < 0 || Row >= Rows.rowCount() || Rows.isNull(Row, Column))
        return 0;
    long double v = 0;
    return TryStrToFloatDelphi(Rows.asString(Row, Column).trimmed(), v) ? v : 0;
}

// The row cache of the outermost living scope, or null when there is none. It points into that
// scope's map and is cleared by its destructor.
std::unordered_map<std::string, TOperandRowsScope::Rows> *s_operandRows = nullptr;

// The formula of an indicator of db_ZiDingY or db_YunSuan, empty when there is none.
QString indicatorFormula(const QString &Catalogue, const QString &Code)
{
    // The choice is between two fixed statements, so the catalogue name never enters the query
    // text; any name other than db_ZiDingY reads db_YunSuan.
    const dataset::DataSet rows = Tdm::OpenSQL(
        Catalogue == u"db_ZiDingY" ? QStringLiteral("select fd_gongShi from db_ZiDingY where fd_code = ?")
                                    : QStringLiteral("select fd_gongShi from db_YunSuan where fd_code = ?"),
        {Code});
    return rows.isEmpty() ? QString() : rows.asString(0, 0);
}

} // namespace

// A statement table's rows of one company and year, with the first row of each item code and of
// each item and property code.
struct TOperandRowsScope::Rows {
    dataset::DataSet Data;
    QHash<QString, int> FirstOfCode;
    QHash<QString, int> FirstOfCodeAndProperty; // code, a unit separator, property code

    Rows(const QString &Table, const QString &Company, const QString &Date)
        : Data(Tdm::OpenSQL(QStringLiteral("select * from %1 where fd_comcode = ? and fd_date = ? order by id").arg(Table),
                            {Company, Date}))
    {
        // The column positions are looked up by name, since the query selects every column.
        // Without fd_code both indexes stay empty; without propertycode just the second one does.
        const int code = Data.fieldIndex(QStringLiteral("fd_code"));
        const int property = Data.fieldIndex(QStringLiteral("propertycode"));
        for (int r = 0; r < Data.rowCount() && code >= 0; ++r) {
            if (Data.isNull(r, code))
                continue;
            const QString item = Data.asString(r, code);
            // Writing back the value already present keeps the first row of a code. Together with
            // the order by id this picks the same row as the query per operand, which also reads
            // the first row by id.
            FirstOfCode.insert(item, FirstOfCode.value(item, r));
            if (property >= 0 && !Data.isNull(r, property)) {
                // The separator keeps pairs distinct that would join to the same text, such as 12
                // with 3 and 1 with 23.
                const QString key = item + u'\x1f' + Data.asString(r, property);
                FirstOfCodeAndProperty.insert(key, FirstOfCodeAndProperty.value(key, r));
            }
        }
    }
};

// The first scope publishes its map. One opened inside it finds the pointer set, stays inactive
// and leaves the outer map in use, so nested calls share the rows already loaded.
TOperandRowsScope::TOperandRowsScope()
    : m_rows(std::make_unique<std::unordered_map<std::string, Rows>>())
    , m_active(s_operandRows == nullptr)
{
    if (m_active)
        s_operandRows = m_rows.get();
}

TOperandRowsScope::~TOperandRowsScope()
{
    // An inner scope must not clear the pointer, or the rest of the outer scope would go back to
    // one query per operand.
    if (m_active)
        s_operandRows = nullptr;
}

namespace {

// The operand's value from the scope's rows; nullopt where the query per operand must answer
// (a column the table lacks fails there as it always did).
std::optional<long double> scopedCellValue(const QString &Table, const QString &Column, const QString &Code,
                                           const QString &Company, const QString &Date)
{
    if (!s_operandRows)
        return std::nullopt;
    const std::string key = QString(Table + u'|' + Company + u'|' + Date).toStdString();
    // Rows are loaded at the first request for a key and reused until the scope ends, so many
    // operands of one table and year cost one query.
    auto it = s_operandRows->find(key);
    if (it == s_operandRows->end())
        it = s_operandRows->try_emplace(key, Table, Company, Date).first;
    const TOperandRowsScope::Rows &rows = it->second;
    const int column = rows.Data.fieldIndex(Column);
    // A code of 12 characters is a six-character item code followed by the property code, so it
    // needs the property column as well.
    if (column < 0 || (Code.size() == 12 && !rows.Data.hasField(QStringLiteral("propertycode"))))
        return std::nullopt;
    const int row = Code.size() == 12 ? rows.FirstOfCodeAndProperty.value(Code.left(6) + u'\x1f' + Code.mid(6), -1)
                                      : rows.FirstOfCode.value(Code, -1);
    // A summary row a report's pre-processing would derive where the year has none reads as it would.
    if (const TDerivedRowRule *rule = row < 0 ? DerivedRowRuleOfTable(Table, Code) : nullptr) {
        const int flag = rows.Data.fieldIndex(QStringLiteral("fd_flag"));
        return DerivedFromSourceRows(*rule, [&](const QString &Source) {
                   // A source row that is absent is passed as an empty TSourceRow, which keeps it
                   // distinct from a row that exists with a null figure.
                   const int r = rows.FirstOfCode.value(Source, -1);
                   if (r < 0)
                       return TSourceRow{};
                   return TSourceRow{true, flag >= 0 && rows.Data.asString(r, flag).trimmed() == u"A",
                                     rows.Data.isNull(r, column), double(cellValue(rows.Data, r, column))};
               })
            .value_or(0);
    }
    // When no row was found and no rule applies, row is -1 and cellValue gives 0.
    return cellValue(rows.Data, row, column);
}

} // namespace

// Reads a table cell as a number; a position outside the table, a short row and a text that is no
// number give 0.
long double FactorCell(const Tbiao &Table, int Row, int Column)
{
    if (Row < 0 || Row >= Table.size() || Column < 0 || Column >= Table.at(Row).size())
        return 0;
    long double v = 0;
    return TryStrToFloatDelphi(Table.at(Row).at(Column), v) ? v : 0;
}

QString ExpressionEvaluatorInput(const QString &Expression)
{
    return expandExponents(Expression);
}

// Rounds by printing with four decimals and reading the text back: 2.34567 becomes 2.3457, and
// 0.00004 becomes 0. A value that cannot be printed or read gives 0 instead of an exception.
long double RoundedExpressionValue(long double Value)
{
    try {
        long double rounded = 0;
        if (!TryStrToFloatDelphi(FormatFloat(QStringLiteral("0.0000"), StrToFloatDelphi(FloatToStrGeneral(Value))),
                                 rounded))
            return 0;
        return rounded;
    } catch (const std::exception &) {
        return 0;
    }
}

// Failures end here: an expression that cannot be evaluated gives 0, and the caller cannot tell
// that from a true zero.
long double EvaluateExpression(const QString &Expression)
{
    try {
        TExpressionEnvaluator evaluator(ExpressionEvaluatorInput(Expression));
        return RoundedExpressionValue(evaluator.Evaluate());
    } catch (const EInvalidExpression &) {
        return 0; // the evaluator's "N/A"
    } catch (const std::exception &) {
        return 0;
    }
}

// The token alone decides where the figure comes from: another object, an indicator with a formula
// of its own, or a statement table. Table is accepted but not used. Objects and indicators are
// valued by their formulas, and one without a formula counts as 0.
long double GetOperandValue(const QString &Table, const QString &Year, const QString &Company, const QString &Token,
                            const QString &PeriodField, TAnalysisContext &Context)
{
    Q_UNUSED(Table);
    const TOperand operand = parseOperand(Token);
    if (operand.Source == u"db_ZiDingYiZT") {
        // The caller wants just the number, so the valued text of the inner object is dropped.
        QString scratch;
        return EvaluateObjectFormula(operand.Code, Company, Year, PeriodField, scratch, Context);
    }
    if (operand.Source == u"db_ZiDingY" || operand.Source == u"db_YunSuan") {
        const QString formula = indicatorFormula(operand.Source, operand.Code);
        if (formula.isEmpty())
            return 0;
        return EvaluateIndicatorFormula(formula, Company, Year, operand.Source, PeriodField, Context.PeriodKindWord,
                                        Context);
    }

    // A statement or detail table, for the period the marker names.
    const Str_DateAndField period = SelectorPeriod(operand.Period, Year, PeriodField);
    // Both names are inserted into the query text, where parameters cannot stand, so they pass
    // these checks before any use.
    const QString table = CheckedStatementTable(operand.Source);
    const QString column = CheckedPeriodColumn(period.Field);
    // Comes before the cached lookup so that it applies to both ways of reading. It gets the item
    // part of the code, the first six characters, also when a property code follows.
    GuardStatementRead(table, Company, period.Date, column, operand.Code.left(6));
    // An empty optional means that the cache cannot answer and the query must; a 0 is an answer
    // and ends the search.
    if (const std::optional<long double> scoped = scopedCellValue(table, column, operand.Code, Company, period.Date))
        return *scoped;
    const QString select =
        QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ?").arg(column, table);
    if (operand.Code.size() == 12)
        return cellValue(Tdm::OpenSQL(select + QStringLiteral(" and propertycode = ? order by id"),
                                      {operand.Code.left(6), Company, period.Date, operand.Code.mid(6)}));
    const dataset::DataSet rows = Tdm::OpenSQL(select + QStringLiteral(" order by id"), {operand.Code, Company, period.Date});
    // Derivation is tried when no row exists. A row whose cell is null is taken as it stands and
    // gives 0.
    if (rows.isEmpty())
        return DerivedRowFigureOf(table, period.Date, Company, operand.Code, column).value_or(0);
    return cellValue(rows);
}

// Length alone decides: exactly six characters are looked up as an object code, anything else is
// returned as the formula. An unknown code gives an empty text.
QString ObjectFormulaText(const QString &CodeOrFormula)
{
    if (CodeOrFormula.size() != 6)
        return CodeOrFormula;
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_gongShi from db_ZiDingYiZT where fd_code = ?"), {CodeOrFormula});
    return rows.isEmpty() ? QString() : rows.asString(0, 0);
}

// Rewrites a formula with numbers in place of operands. Operators, brackets and abs pass through,
// and a token starting with 0 is a constant whose first character is a marker: an operand worth 5,
// then *, then 02 becomes 5*2. The callback supplies the operand figures, so the function itself
// needs no database.
QString ValueFormulaOperands(const QString &Formula, const std::function<long double(const QString &)> &OperandValue)
{
    QString valued;
    for (const QString &token : SplitFormula(Formula, true)) {
        QString piece;
        if (token.size() == 1 || token == u"abs") {
            piece = token;
        } else if (token.startsWith(u'0')) {
            piece = token.mid(1);
        } else {
            long double value = OperandValue(token);
            // An empty interest expense (450000) is read from the financial expenses (414593).
            if (value == 0 && token.contains(QStringLiteral("450000"))) {
                QString fallback = token;
                fallback.replace(QStringLiteral("450000"), QStringLiteral("414593"));
                value = OperandValue(fallback);
            }
            piece = FloatToStrGeneral(value);
        }
        // Compares the printed text, so exactly the value that prints as 1E-10 is written as 0.
        valued += piece == u"1E-10" ? QStringLiteral("0") : piece;
    }
    return valued;
}

// Gives the object's value and leaves the formula filled with numbers in ValuedFormula. The
// leading 0 gives a sign at the start a left operand: -5+3 becomes 0-5+3.
long double EvaluateObjectFormula(const QString &CodeOrFormula, const QString &Company, const QString &Year,
                                  const QString &PeriodField, QString &ValuedFormula, TAnalysisContext &Context)
{
    ValuedFormula = u'0' + ValueFormulaOperands(ObjectFormulaText(CodeOrFormula), [&](const QString &Token) {
                        return GetOperandValue(parseOperand(Token).Source, Year, Company, Token, PeriodField, Context);
                    });
    return ValuedFormulaValue(ValuedFormula);
}

// Builds one row per factor plus the object's row. With fewer than two periods there is nothing to
// compare and Table is left as it was. Period 0 is the newest; pair h compares period h with
// period h + 1. Without Effects the effect columns stay empty.
void BuildFactorTable(const QString &ObjectName, const QString &ObjectUnits, const QString &DisplayFormula,
                      const QStringList &ValuedFormulas, Tbiao &Table, bool Effects)
{
    const int n = int(ValuedFormulas.size());
    if (n < 2)
        return;
    // Name and unit, n values, n - 1 changes, n - 1 effects and the operator: 2 + n + 2(n - 1) + 1
    // = 3n + 1, so 7 columns for two periods.
    const int columns = 3 * n + 1;

    // Annotations such as <利润表><当期> go (in one pass: a formula of thousands of factors holds
    // thousands of them); escaped operators are kept out of the way.
    QString display;
    display.reserve(DisplayFormula.size());
    for (qsizetype from = 0; from < DisplayFormula.size();) {
        const qsizetype lt = DisplayFormula.indexOf(u'<', from);
        if (lt < 0) {
            display += QStringView(DisplayFormula).mid(from);
            break;
        }
        display += QStringView(DisplayFormula).mid(from, lt - from);
        const qsizetype gt = DisplayFormula.indexOf(u'>', lt);
        // An opening mark that is never closed drops the rest of the text.
        from = gt < 0 ? DisplayFormula.size() : gt + 1;
    }
    // An operator between two dots is part of a name. It is replaced by letters so that the loop
    // that splits the formula does not cut there, and addFactor puts the plain sign back.
    display.replace(QStringLiteral(".+."), QStringLiteral("AAA"));
    display.replace(QStringLiteral(".-."), QStringLiteral("BBB"));
    display.replace(QStringLiteral(".*."), QStringLiteral("CCC"));
    display.replace(QStringLiteral("./."), QStringLiteral("DDD"));

    Tbiao rows;
    std::vector<qsizetype> rest(size_t(n), 0); // where what is left of each valued formula starts
    QList<QStringList> valueTexts;             // per factor, per period
    QString pendingOperator;
    // Adds one factor, given its display text and the operator after it, and takes the matching
    // piece from every valued formula. It must be called from left to right, because rest and
    // pendingOperator carry the position from one call to the next.
    const auto addFactor = [&](const QString &Text, const QString &Operator) {
        QString text = StripBracketedText(Text);
        text.replace(QStringLiteral("AAA"), QStringLiteral("+"));
        text.replace(QStringLiteral("BBB"), QStringLiteral("-"));
        text.replace(QStringLiteral("CCC"), QStringLiteral("*"));
        text.replace(QStringLiteral("DDD"), QStringLiteral("/"));
        QStringList row(columns);
        const qsizetype open = text.indexOf(u'[');
        row[0] = open < 0 ? text : text.left(open);
        if (open >= 0) {
            // The unit stands in square brackets after the name; without a closing bracket the
            // rest of the text is taken.
            const qsizetype close = text.indexOf(u']', open);
            row[1] = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        }
        // A row stores the operator before its factor, so the one kept from the previous call is
        // used before it is overwritten. A+B*C gives an empty operator, then +, then *.
        row[FactorOperatorColumn(n)] = pendingOperator;
        pendingOperator = Operator;

        QStringList values;
        for (int p = 0; p < n; ++p) {
            const QString &valued = ValuedFormulas.at(p);
            qsizetype &start = rest[size_t(p)];
            // The last factor has no operator and takes all that is left. The first one scans from
            // FirstOperandScan, the later ones from 1: a valued formula such as 0-5-3, with the
            // added 0 and a negative first value, has a minus after a digit at index 1 already.
            const qsizetype end = Operator.isEmpty()
                                      ? -1
                                      : operandEnd(valued, start, Operator.at(0), rows.isEmpty() ? FirstOperandScan : 1);
            if (end < 0) {
                values << withoutBrackets(valued.mid(start));
                start = valued.size();
            } else {
                // For A-B valued as 0100-30 the first factor gets 0100, the start moves past the
                // minus, and the second gets 30.
                values << withoutBrackets(valued.mid(start, end - start));
                start = end + 1;
            }
        }
        // Appended after the loop over the periods, so that rows.isEmpty() is true there for every
        // period of the first factor.
        rows << row;
        valueTexts << values;
    };

    qsizetype start = 0;
    for (qsizetype i = 0; i < display.size(); ++i) {
        if (!isFormulaOperator(display.at(i)))
            continue;
        addFactor(display.mid(start, i - start), QString(display.at(i)));
        start = i + 1;
    }
    addFactor(display.mid(start), QString());

    for (int f = 0; f < rows.size(); ++f)
        for (int p = 0; p < n; ++p)
            rows[f][FactorValueColumn(p)] = FloatToStrGeneral(EvaluateExpression(valueTexts.at(f).at(p)));

    // The object's figures come from the whole valued formulas, not from the rounded factor
    // values. Its row is added last, and the functions below count on finding it there.
    QStringList object(columns);
    object[0] = ObjectName;
    object[1] = ObjectUnits;
    for (int p = 0; p < n; ++p)
        object[FactorValueColumn(p)] = FloatToStrGeneral(ValuedFormulaValue(ValuedFormulas.at(p)));
    rows << object;

    std::vector<QStringList> newer(size_t(n - 1)); // per pair, each row's value of the newer period
    for (int h = 0; h + 1 < n; ++h) {
        for (QStringList &row : rows) {
            const auto value = [&row](int p) {
                long double v = 0;
                return TryStrToFloatDelphi(row.at(FactorValueColumn(p)), v) ? v : 0;
            };
            // Newer minus older: values of 120, 100 and 90 give changes of 20 and 10.
            row[FactorChangeColumn(n, h)] = FloatToStrGeneral(value(h) - value(h + 1));
            newer[size_t(h)] << row.at(FactorValueColumn(h));
        }
    }
    // One factor at a time at its newer value, every other operand at its comparison value. The
    // work grows with the square of the factors; the pairs are independent and share the cores.
    std::vector<QStringList> effects(Effects ? newer.size() : 0);
    // Small tables run on one thread; from 200 rows on up to four are requested.
    const int threads = rows.size() < 200 ? 1 : 4;
    // Each task writes its own slot of effects, which has its full size beforehand, and otherwise
    // just reads, so no lock is needed. The list passed in newer has the object's value as its
    // last entry.
    platform::ForEachSideBySide(
        int(effects.size()), [&](int h) { effects[size_t(h)] = FactorEffects(ValuedFormulas.at(h + 1), newer[size_t(h)]); },
        threads);
    // One entry is read for every row, the object's included, so FactorEffects has to return at
    // least that many.
    for (int h = 0; h < int(effects.size()); ++h)
        for (int r = 0; r < rows.size(); ++r)
            rows[r][FactorEffectColumn(n, h)] = effects[size_t(h)].at(r);

    for (QStringList &row : rows) {
        QString name = row.at(0);
        for (const QString &separator : {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("、")}) {
            // Keeps what follows a heading mark: 一、营业收入 becomes 营业收入. A separator at the very
            // start does not count.
            const qsizetype at = name.indexOf(separator);
            if (at > 0)
                name = name.mid(at + separator.size());
        }
        row[0] = StripBracketedText(name).trimmed();
    }
    Table = rows;
}

// Sorts the factor rows by one column and leaves the object's row in place.
void SortFactorRows(Tbiao &Table, int Column, bool Descending)
{
    const int last = int(Table.size()) - 1; // the object stays last
    // The exchange sort's own order of equal rows is kept; each cell is read once.
    std::vector<long double> keys;
    for (int r = 0; r < last; ++r)
        keys.push_back(FactorCell(Table, r, Column));
    for (int i = 0; i + 1 < last; ++i) {
        for (int j = i + 1; j < last; ++j) {
            const long double vi = keys[size_t(i)];
            const long double vj = keys[size_t(j)];
            // Ties depend on this exact exchange. Descending, the keys 2a, 2b, 3 become 3, 2b, 2a,
            // because the first 2 changes places with the 3; a stable sort would give 3, 2a, 2b.
            if (Descending ? vj > vi : vj < vi) {
                Table.swapItemsAt(i, j);
                // Keys and rows must move together, since the table is not read again for later
                // comparisons.
                std::swap(keys[size_t(i)], keys[size_t(j)]);
            }
        }
    }
}

// Separates the factors that raised the object from those that lowered it, and each group by
// whether the factor itself grew or shrank. The rows must already be sorted by effect, largest
// first, because both loops stop at the first row on the other side of the base.
TFactorSplit SplitFactorRows(const Tbiao &Table, int PeriodCount)
{
    TFactorSplit out;
    const int k = int(Table.size()) - 1;
    if (k < 1)
        return out;
    const int changeColumn = FactorChangeColumn(PeriodCount);
    const int effectColumn = FactorEffectColumn(PeriodCount);
    // An effect is the object's value with one factor moved to its newer figure, so it is measured
    // against the object's value in the comparison period, not against 0.
    const long double base = FactorCell(Table, k, FactorValueColumn(1));

    for (int r = 0; r < k; ++r) {
        const long double c = FactorCell(Table, r, changeColumn);
        const long double e = FactorCell(Table, r, effectColumn);
        // With a base of 100 and effects of 120, 110, 100 and 90, this loop collects 120 and 110,
        // passes over 100 and stops at 90.
        if (e < base)
            break;
        if (e > base && c > 0) {
            out.RaisedUp << Table.at(r);
            out.Raised << Table.at(r);
        } else if (e > base && c < 0) {
            out.RaisedDown << Table.at(r);
            out.Raised << Table.at(r);
        }
    }
    // Runs from the end so that the strongest reduction comes first. In the same example it
    // collects 90, passes over 100 and stops at 110. Factors without a change enter no list.
    for (int r = k - 1; r >= 0; --r) {
        const long double c = FactorCell(Table, r, changeColumn);
        const long double e = FactorCell(Table, r, effectColumn);
        if (e > base)
            break;
        if (e < base && c > 0) {
            out.LoweredUp << Table.at(r);
            out.Lowered << Table.at(r);
        } else if (e < base && c < 0) {
            out.LoweredDown << Table.at(r);
            out.Lowered << Table.at(r);
        }
    }
    return out;
}

// Rescales the object's figures when two or more factors carry a money unit. It changes the cells
// in place, so a second call would multiply them again.
void ScaleMoneyRows(Tbiao &Table, int PeriodCount)
{
    const int k = int(Table.size()) - 1;
    int money = 0;
    for (int r = 0; r < k; ++r)
        money += IsMoneySign(Table.at(r).value(1)) ? 1 : 0;
    if (money < 2)
        return;
    // One power of 10000 for each money factor after the first: two give 10000, three give
    // 100000000.
    const long double factor = std::pow(10000.0L, money - 1);
    const auto scale = [&Table, factor](int Row, int Column) {
        Table[Row][Column] = FloatToStrGeneral(FactorCell(Table, Row, Column) * factor);
    };
    // Columns 2 to 3 * PeriodCount - 1 are the object's values, changes and effects; name, unit
    // and operator are left out.
    for (int c = 2; c < 3 * PeriodCount; ++c)
        scale(k, c);
    // Effects are amounts of the object, so they are scaled in the factor rows too and stay
    // comparable with its base value. The factors' own values and changes keep their unit.
    for (int r = 0; r < k; ++r)
        for (int h = 0; h + 1 < PeriodCount; ++h)
            scale(r, FactorEffectColumn(PeriodCount, h));
}
