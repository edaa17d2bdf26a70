// The formula readers under libFuzzer: the expression evaluator, the indicator formulas (tokens,
// item references with their period selectors, constants) and the analysis objects' formulas with
// their factor tables. The input's first line is the formula; the operands are valued by stand-ins
// that read the reference as the database readers do (its table, column and period) without a
// database, and give numbers of every size, so exponent forms reach the arithmetic too.

#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "factor/object_formula.h"
#include "fuzz_support.h"

#include <stdexcept>

namespace {

// A number from the reference's text: small, large, negative, tiny.
long double StandInValue(const QString &Token)
{
    static const long double values[] = {0, 1, -2.5L, 1234567.89L, 1.5E-7L, 3E20L, -4E-12L, 1E300L};
    return values[qHash(Token) % std::size(values)];
}

long double ReadItem(const QString &Token, const QString &Year, const QString &Column)
{
    const TItemToken item = ParseItemToken(Token);
    const Str_DateAndField period = SelectorPeriod(item.Selector, Year, Column);
    CheckedPeriodColumn(period.Field);
    if (!item.Table.isEmpty())
        CheckedStatementTable(item.Table);
    return StandInValue(Token);
}

void EvaluateText(const QString &Text)
{
    try {
        TExpressionEnvaluator(Text).EvaluateToStr();
    } catch (const std::exception &) {
        // Conversion and arithmetic errors reach the caller, which shows no value.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzz::Text(data, size).split(u'\n');
    const QString formula = lines.first();
    EvaluateText(formula);

    static const QString columns[] = {QStringLiteral("fd_year"), QStringLiteral("fd_month3"),
                                      QStringLiteral("fd_quarter2"), QStringLiteral("fd_demi1")};
    const QString column = columns[size % std::size(columns)];
    const QString year = QStringLiteral("2009");
    TFormulaReaders readers;
    readers.Sum = [](const QString &, const QString &, const QStringList &Patterns) {
        return StandInValue(Patterns.join(u','));
    };
    readers.Average = [](const QString &, const QString &, const QString &Code) { return StandInValue(Code); };
    readers.Item = [](const QString &, const QString &Y, const QString &Token, const QString &C) {
        return ReadItem(Token, Y, C);
    };
    try {
        if (const std::optional<QString> text = ResolveFormulaText(formula, year, column, QStringLiteral("月"), readers))
            EvaluateText(*text);
    } catch (const std::exception &) {
        // A reference to no table or period is refused by the readers, as by the database's.
    }

    // An analysis object: its formula valued, then the factor table of the valued formulas of
    // the following lines (the periods).
    QStringList valued;
    try {
        valued << u'0' + ValueFormulaOperands(formula, [&](const QString &Token) {
                      return ReadItem(Token, year, column);
                  });
    } catch (const std::exception &) {
        valued << QStringLiteral("0");
    }
    EvaluateExpression(valued.first());
    for (qsizetype i = 1; i < lines.size() && i < 4; ++i) {
        valued << lines.at(i);
        EvaluateExpression(lines.at(i));
    }
    Tbiao table;
    BuildFactorTable(QStringLiteral("对象"), QStringLiteral("元"), formula, valued, table);
    return 0;
}
