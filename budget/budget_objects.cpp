/*
 * Values a budget subject for eight kinds of figure and stores the user's choice of output.
 * EvaluateBudgetSubject turns the subject into a token, and EvaluateBudgetObject shifts year and
 * column for the kind, switches each operand's table and evaluates the resulting numbers.
 * BudgetObjectHasFigure walks the same formula with the same shift but asks whether anything is
 * stored, which tells a real 0 from a missing figure. Both follow indicators into their own
 * formulas, so a change to the switching rules has to be made on both paths. The context passed in
 * is modified: its ComparePeriodCount is read first and then overwritten.
 */
#include "budget/budget_objects.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "appserver/schema_def.h"
#include "appserver/stored_names.h"
#include "shell/data_module.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Kinds outside 0 to 7 are brought to the nearest end, so the cast always yields one of the eight
// values.
BudgetValueKind valueKind(int Kind)
{
    return BudgetValueKind(std::clamp(Kind, 0, 7));
}

// The table an operand names: the text between "@" and "<".
QString operandTable(const QString &Token)
{
    // "400001@db_lir<basep>" gives "db_lir". A token without "@" gives an empty name, which
    // callers take as nothing to switch; without "<" the rest of the token is the name.
    const qsizetype at = Token.indexOf(u'@');
    if (at < 0)
        return {};
    const qsizetype lt = Token.indexOf(u'<', at + 1);
    return Token.mid(at + 1, lt < 0 ? -1 : lt - at - 1);
}

// Code is bound as the single parameter of Sql. A missing row gives an empty string, so callers
// cannot tell it from an empty cell.
QString firstCell(const QString &Sql, const QString &Code)
{
    const dataset::DataSet rows = Tdm::OpenSQL(Sql, {Code});
    return rows.isEmpty() ? QString() : rows.asString(0, 0);
}

bool isStatementTable(const QString &Table)
{
    return appserver::statementTableNames().contains(Table, Qt::CaseInsensitive);
}

// An indicator's formula with each of its items read from the table of the value kind (its budget
// from the budget tables); empty when an item has no such table.
QString indicatorFormulaForKind(const QString &Catalogue, const QString &Code, int Kind)
{
    // Any catalogue name other than db_ZiDingY is looked up in db_YunSuan, so callers check with
    // isIndicatorCatalogue first. A code that is not found gives an empty formula, and the
    // function then returns an empty string too.
    const QString formula =
        firstCell(Catalogue.compare(QLatin1String("db_ZiDingY"), Qt::CaseInsensitive) == 0
                      ? QStringLiteral("select fd_gongShi from db_ZiDingY where fd_code = ?")
                      : QStringLiteral("select fd_gongShi from db_YunSuan where fd_code = ?"),
                  Code);
    static const QRegularExpression table(QStringLiteral("@(\\w+)"));
    QString switched;
    qsizetype from = 0;
    // Rebuilds the formula piece by piece: the text since the last table name is copied, the
    // switched name is added, and from moves behind the old name. In "400001@db_lir<basep>" the
    // first piece is "400001@", and "<basep>" is left for the final append.
    for (QRegularExpressionMatchIterator it = table.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString kindTable;
        TableForValueKind(m.captured(1), Kind, kindTable);
        // One item without a table for the kind empties the whole formula, because a partial one
        // would give a misleading ratio. A name the switch leaves unchanged is accepted whatever
        // it is.
        if (kindTable != m.captured(1) && !isStatementTable(kindTable))
            return {};
        switched += formula.mid(from, m.capturedStart(1) - from) + kindTable;
        from = m.capturedEnd(1);
    }
    return switched + formula.mid(from);
}

bool isIndicatorCatalogue(const QString &Table)
{
    return Table.compare(QLatin1String("db_YunSuan"), Qt::CaseInsensitive) == 0
        || Table.compare(QLatin1String("db_ZiDingY"), Qt::CaseInsensitive) == 0;
}

// Whether a kind's figure of a formula rests on anything stored: whether one of the statement items
// it reads, within the indicators and objects it names, holds a figure of the period (a stored 0
// included), as the valuation reads them: tables switched for the kind in the subject's own formula
// and in the indicators it names (SwitchTables), an empty interest expense read on the financial
// expenses. nullopt for a formula that reads no item so (sums, averages, constants): it tells
// nothing.
std::optional<bool> formulaHasFigure(const QString &Formula, const QString &Company, const QString &Year,
                                     const QString &Field, int Kind, bool SwitchTables, int Depth = 0)
{
    // Objects naming one another in a circle end here.
    if (Depth > 8)
        return std::nullopt;
    // Matches a whole token made of code, table and selector. Operators, numbers and other tokens
    // fail the match and are skipped.
    static const QRegularExpression item(QStringLiteral("^(\\w+)@(\\w+)<([^<>]*)>$"));
    // Year and Field arrive already shifted for the kind; the selector of the operand then decides
    // the date and column actually read from there.
    const auto statementItemHasFigure = [&](const QString &Code, const QString &Named, const QString &Selector) {
        QString table = Named;
        if (SwitchTables)
            TableForValueKind(Named, Kind, table);
        if (!isStatementTable(table))
            return false;
        // The second lookup runs when the first finds nothing, and for code 450000 alone.
        const Str_DateAndField period = SelectorPeriod(Selector, Year, Field);
        return ItemHasFigure(table, period.Date, Company, Code, period.Field)
            || (Code == u"450000" && ItemHasFigure(table, period.Date, Company, QStringLiteral("414593"), period.Field));
    };
    // Stays empty until some part gives a definite answer. Parts of false and nullopt give false,
    // while a single true settles the result.
    std::optional<bool> has;
    for (const QString &token : SplitFormula(Formula, true)) {
        const QRegularExpressionMatch m = item.match(token);
        if (!m.hasMatch())
            continue;
        const QString code = m.captured(1), named = m.captured(2);
        std::optional<bool> part;
        // Nested calls pass false for SwitchTables: an object keeps the tables of its own formula,
        // and an indicator's formula has already been switched by indicatorFormulaForKind.
        // Switching again would start from a table that is already the switched one.
        if (named.compare(QLatin1String("db_ZiDingYiZT"), Qt::CaseInsensitive) == 0)
            part = formulaHasFigure(ObjectFormulaText(code), Company, Year, Field, Kind, false, Depth + 1);
        else if (isIndicatorCatalogue(named))
            part = formulaHasFigure(indicatorFormulaForKind(named, code, SwitchTables ? Kind : 0), Company, Year, Field,
                                    Kind, false, Depth + 1);
        else
            part = statementItemHasFigure(code, named, m.captured(3));
        // One stored figure is enough, so the remaining tokens cost no further queries.
        if (part == true)
            return true;
        if (part)
            has = false;
    }
    return has;
}

QString boolFlag(bool On)
{
    return On ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Changes both arguments in place, so callers pass copies. For 2024 and fd_month3, kind 2 gives
// 2023 and fd_month3, kind 6 gives 2024 and fd_year, and kind 7 gives 2023 and fd_year. Kinds 0,
// 1, 4 and 5 keep both.
void ShiftPeriodForValueKind(QString &Year, QString &PeriodField, int Kind)
{
    if (Kind == 2 || Kind == 3 || Kind == 7)
        Year = YearBefore(Year);
    if (Kind == 6 || Kind == 7)
        PeriodField = QStringLiteral("fd_year");
}

void TableForValueKind(const QString &Table, int Kind, QString &Result)
{
    Result = TableForValueKind(Table, valueKind(Kind));
}

long double EvaluateBudgetObject(const QString &CodeOrFormula, const QString &Company, const QString &Year,
                                 const QString &PeriodField, QString &ValuedFormula, int Kind,
                                 TAnalysisContext &Context)
{
    // The shift works on copies, and the operands below use these copies, not the parameters.
    QString year = Year;
    QString field = PeriodField;
    ShiftPeriodForValueKind(year, field, Kind);

    // The callback is asked for the number of each operand, and the formula with the numbers
    // filled in is then evaluated as plain arithmetic. ValuedFormula is also a result in its own
    // right: the factor table is built from it.
    ValuedFormula = ValueFormulaOperands(ObjectFormulaText(CodeOrFormula), [&](const QString &Token) -> long double {
        const QString named = operandTable(Token);
        QString table = named;
        QString operand = Token;
        // The table name inside the token has to change together with table, since GetOperandValue
        // receives both.
        if (!named.isEmpty()) {
            TableForValueKind(named, Kind, table);
            operand.replace(named, table);
        }
        // A table of the kind that does not exist has no figure: 0 rather than an error that would
        // leave the whole subject without figures.
        if (table != named && !isStatementTable(table))
            return 0;
        // An indicator is valued from its own items, each read for the kind like any operand.
        if (isIndicatorCatalogue(named)) {
            // The code is the part of the token before "@". An empty formula means that an item
            // has no table for the kind or that the indicator is not found, and it counts as 0.
            const QString formula = indicatorFormulaForKind(named, Token.left(Token.indexOf(u'@')), Kind);
            return formula.isEmpty() ? 0
                                     : EvaluateIndicatorFormula(formula, Company, year, named, field,
                                                                Context.PeriodKindWord, Context);
        }
        return GetOperandValue(table, year, Company, operand, field, Context);
    });
    return EvaluateExpression(ValuedFormula);
}

bool BudgetObjectHasFigure(const QString &CodeOrFormula, const QString &Company, const QString &Year,
                           const QString &PeriodField, int Kind)
{
    QString year = Year;
    QString field = PeriodField;
    ShiftPeriodForValueKind(year, field, Kind);
    // The same shift as in EvaluateBudgetObject comes first, so the answer concerns the period
    // that is valued. A formula that tells nothing counts as having a figure.
    return formulaHasFigure(ObjectFormulaText(CodeOrFormula), Company, year, field, Kind, true).value_or(true);
}

QList<TTableInfo> ActualDataTables()
{
    // The selected columns are in the order of the fields of TTableInfo, which is filled by
    // position.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_TableName, fd_Table, fd_TableID from db_tableName "
                                    "where Edition = '1' and type = '0'"));
    QList<TTableInfo> tables;
    for (int r = 0; r < rows.rowCount(); ++r)
        tables << TTableInfo{rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2)};
    return tables;
}

QString BudgetSubjectGroupCaption(TBudgetSubjectKind Kind)
{
    switch (Kind) {
    case TBudgetSubjectKind::Item:
        return QStringLiteral("实际数表");
    case TBudgetSubjectKind::CommonIndicator:
        return QStringLiteral("常用指标");
    case TBudgetSubjectKind::UserIndicator:
        return QStringLiteral("自定义指标");
    case TBudgetSubjectKind::Object:
        return QStringLiteral("已定义分析对象");
    }
    return {};
}

QString BudgetSubjectToken(const TBudgetSubject &Subject)
{
    // Items and indicators become a one-operand formula, so they run through the same evaluation
    // as an object. An object's bare code is turned into its formula later by ObjectFormulaText.
    switch (Subject.Kind) {
    case TBudgetSubjectKind::Item:
        return Subject.Code + u'@' + Subject.Table.fd_Table + QStringLiteral("<basep>");
    case TBudgetSubjectKind::CommonIndicator:
        return Subject.Code + QStringLiteral("@db_YunSuan<basep>");
    case TBudgetSubjectKind::UserIndicator:
        return Subject.Code + QStringLiteral("@db_ZiDingY<basep>");
    case TBudgetSubjectKind::Object:
        return Subject.Code;
    }
    return {};
}

QString BudgetSubjectUnitSign(const TBudgetSubject &Subject)
{
    // Indicators and objects cost a query here, and a code missing from its catalogue gives an
    // empty sign, which later means no conversion and no unit in the caption.
    switch (Subject.Kind) {
    case TBudgetSubjectKind::Item:
        return QStringLiteral("￥");
    case TBudgetSubjectKind::CommonIndicator:
        return firstCell(QStringLiteral("select units from db_YunSuan where fd_Code = ?"), Subject.Code);
    case TBudgetSubjectKind::UserIndicator:
        return firstCell(QStringLiteral("select units from db_ZiDingY where fd_Code = ?"), Subject.Code);
    case TBudgetSubjectKind::Object:
        return firstCell(QStringLiteral("select units from db_ZiDingYiZT where fd_code = ?"), Subject.Code);
    }
    return {};
}

TBudgetObjectAnalysis EvaluateBudgetSubject(const TBudgetSubject &Subject, TAnalysisContext &Context)
{
    TBudgetObjectAnalysis a;
    a.Subject = Subject;
    a.UnitSign = BudgetSubjectUnitSign(Subject);
    // Has to be read before the next line overwrites the count with 8. The context keeps the 8
    // after the return, so the chosen number must be set again before another subject is evaluated
    // with it. The upper bound keeps the period loop within the slots of the context.
    a.PeriodCount = std::clamp(Context.ComparePeriodCount, 0, TAnalysisContext::PeriodSlots);
    Context.ComparePeriodCount = 8;

    const QString company = Context.CurCorpCode;
    const QString year = Context.PeriodYears[0];
    const QString token = BudgetSubjectToken(Subject);
    QString valued;
    // Only the two last-year kinds are checked; the other flags keep their default of true.
    for (const BudgetValueKind k : {BudgetValueKind::LastYear, BudgetValueKind::LastYearCumulative})
        a.HasFigure[size_t(k)] = BudgetObjectHasFigure(token, company, year, Context.PeriodColumns[0], int(k));

    // For an object the numbers returned are ignored and the valued formulas collected, one per
    // kind in kind order. A formula "-5+3" is handed on as "0-5+3".
    if (Subject.Kind == TBudgetSubjectKind::Object) {
        QStringList formulas;
        for (int k = 0; k < 8; ++k) {
            EvaluateBudgetObject(token, company, year, Context.PeriodColumns[0], valued, k, Context);
            // The factor table reads a valued formula behind a "0" of its own, so that a negative
            // first value keeps its sign.
            formulas << u'0' + valued;
        }
        BuildFactorTable(Subject.Name, a.UnitSign, Subject.DisplayFormula, formulas, a.Source);
        // The object's own result is the last row of the factor table. Taking the figures from
        // there keeps charts and sentences in line with the grid.
        for (int k = 0; k < 8; ++k)
            a.Figures[size_t(k)] = double(FactorCell(a.Source, int(a.Source.size()) - 1, FactorValueColumn(k)));
        return a;
    }

    // Indicators stop after these eight figures, with Monthly at zero and Source empty.
    for (int k = 0; k < 8; ++k)
        a.Figures[size_t(k)] =
            double(EvaluateBudgetObject(token, company, year, Context.PeriodColumns[0], valued, k, Context));
    if (Subject.Kind != TBudgetSubjectKind::Item)
        return a;

    // Makes 96 evaluations, each with its own queries. Kinds 6 and 7 replace the month column by
    // fd_year, so their value is the same in all twelve months.
    for (int m = 1; m <= 12; ++m)
        for (int k = 0; k < 8; ++k)
            a.Monthly[size_t(m - 1)][size_t(k)] = double(EvaluateBudgetObject(
                token, company, year, QStringLiteral("fd_month%1").arg(m), valued, k, Context));

    // Cells 2 to 9 hold kinds 0 to 7, the layout FillBudgetGrid and its rates rely on. The numbers
    // are kept as unconverted text, since the display unit is applied when a grid is made.
    for (int i = 0; i < a.PeriodCount; ++i) {
        QStringList row{Context.PeriodLabels[i], QStringLiteral("￥")};
        for (int k = 0; k < 8; ++k)
            row << FloatToStrGeneral(EvaluateBudgetObject(token, company, Context.PeriodYears[i],
                                                          Context.PeriodColumns[i], valued, k, Context));
        a.Source << row;
    }
    return a;
}

TBudgetAnalysisChoice BudgetAnalysisChoice(const TBudgetSubject &Subject, const QString &TypedName, int Units,
                                           bool Table, bool Chart, bool Content)
{
    TBudgetAnalysisChoice c;
    // A name of blanks counts as not typed.
    c.Name = TypedName.trimmed().isEmpty() ? BudgetSubjectGroupCaption(Subject.Kind) : TypedName.trimmed();
    switch (Subject.Kind) {
    case TBudgetSubjectKind::Item:
        // The item-list table comes first and the value table second. Item 400001 of db_lir gives
        // a code ending in "&db_lir$400001".
        c.TableCode = Subject.Table.fd_TableID + u'&' + Subject.Table.fd_Table + u'$' + Subject.Code;
        break;
    case TBudgetSubjectKind::CommonIndicator:
    case TBudgetSubjectKind::UserIndicator:
        c.TableCode = Subject.Code;
        break;
    case TBudgetSubjectKind::Object:
        break;
    }
    // Set for every kind of subject, so an object, whose table code stays empty, is still
    // identified by its row.
    c.ContentCode = Subject.Code;
    c.Units = Units;
    c.Table = Table;
    c.Chart = Chart;
    c.Content = Content;
    return c;
}

void SaveBudgetAnalysis(const TBudgetAnalysisChoice &Choice)
{
    // Runs before the insert, so a refused name leaves no row. The name it returns is the one
    // stored, not Choice.Name.
    const QString name =
        appserver::StorableName(Choice.Name, QStringLiteral("db_yszdydefine"), QStringLiteral("fd_name"), QStringLiteral("分析模块名"));
    // The values are bound by position and must follow the column list; the three switches are
    // stored as "1" or "0".
    Tdm::ExecSQL(QStringLiteral("insert into db_yszdydefine (fd_name, Fd_tablecode, contentcode, units, istable, "
                                "ischart, iscontent) values (?, ?, ?, ?, ?, ?, ?)"),
                 {name, Choice.TableCode, Choice.ContentCode, QString::number(Choice.Units),
                  boolFlag(Choice.Table), boolFlag(Choice.Chart), boolFlag(Choice.Content)});
}
