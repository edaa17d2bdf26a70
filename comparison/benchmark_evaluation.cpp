/*
 * Turns an indicator's stored formula into a result text for one company, year and period column.
 * The formula is looked up by code, ResolveFormulaText replaces its operands through three reader
 * callbacks (sum, average, single item), and benchmarkResultText evaluates and formats the
 * outcome. The callbacks read either the application's own database or a TListedStore, an SQLite
 * file on its own connection. For the listed store a shared flag collects missing figures and
 * turns the whole result into "N/A". Table and column names cannot be bound as SQL parameters, so
 * those handed in pass through listedTable, indicatorTable or CheckedPeriodColumn before they
 * enter a query text.
 */
#include "comparison/benchmark_evaluation.h"

#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "platform/home_folder.h"
#include "shell/data_module.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace {

// The allow-list behind listedTable: a statement table named by a caller or a formula token
// reaches the SQL only as one of these three literals.
const QStringList &listedStatementTables()
{
    static const QStringList tables{QStringLiteral("db_lir"), QStringLiteral("db_zich"), QStringLiteral("db_xianj")};
    return tables;
}

// The store's spelling of a statement table; EUnknownName for any other name.
QString listedTable(const QString &Table)
{
    // Returns the list's literal and not the caller's text, so "DB_LIR" comes back as "db_lir".
    for (const QString &t : listedStatementTables())
        if (t.compare(Table, Qt::CaseInsensitive) == 0)
            return t;
    throw EUnknownName("not a table of the industry database: " + Table.toStdString());
}

// A value of a store row as a number; NULL, empty or no number 0.
long double listedNumber(const dataset::DataSet &Rows, int Column)
{
    // An SQL sum over no matching rows still returns one row holding NULL, so testing for an empty
    // set alone would not do.
    if (Rows.isEmpty() || Rows.isNull(0, Column))
        return 0;
    long double v = 0;
    return TryStrToFloatDelphi(Rows.value(0, Column).toString().trimmed(), v) ? v : 0;
}

// The store's row of one item, company and year: the value of Column (first by rowid); none without
// a row or for a row without a number in Column.
std::optional<long double> listedRowFigure(const TListedStore &Store, const QString &Table, const QString &Code,
                                           const QString &CompanyCode, const QString &Year, const QString &Column,
                                           const QString &ExtraCondition = {}, const QVariantList &ExtraParams = {})
{
    // Parameters bind by position: the three fixed ones come first because ExtraCondition is
    // inserted after them in the where clause.
    QVariantList params{Code, CompanyCode, Year};
    params << ExtraParams;
    const dataset::DataSet rows =
        Store.query(QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ?%3 order by rowid")
                        .arg(CheckedPeriodColumn(Column), listedTable(Table), ExtraCondition),
                    params);
    long double v = 0;
    // Only the first row counts. If it holds no number, a later duplicate that does is not tried.
    if (rows.isEmpty() || rows.isNull(0, 0) || !TryStrToFloatDelphi(rows.value(0, 0).toString().trimmed(), v))
        return std::nullopt;
    return v;
}

// Whether the store holds the company's balance sheet of the period: a figure other than 0 in it.
bool listedBalanceSheetHeld(const TListedStore &Store, const QString &CompanyCode, const Str_DateAndField &Period)
{
    if (Period.Date.isEmpty())
        return false;
    // One item of any code is enough. In SQLite the cast turns text that is no number into 0 and
    // leaves NULL as NULL, and neither passes the "<> 0" test, so a sheet filled with blanks or
    // zeros counts as not held.
    const dataset::DataSet found =
        Store.query(QStringLiteral("select 1 from db_zich where fd_comcode = ? and fd_date = ? and cast(%1 as real) <> 0 limit 1")
                        .arg(CheckedPeriodColumn(Period.Field)),
                    {CompanyCode, Period.Date});
    return !found.isEmpty();
}

// For callers to whom a missing figure and a 0 are the same; those that must tell them apart use
// listedRowFigure.
long double listedRowValue(const TListedStore &Store, const QString &Table, const QString &Code,
                           const QString &CompanyCode, const QString &Year, const QString &Column)
{
    return listedRowFigure(Store, Table, Code, CompanyCode, Year, Column).value_or(0);
}

// The indicator table named, never pasted from elsewhere.
QString indicatorTable(const QString &Table)
{
    // Unlike listedTable this does not throw: every name other than db_ZiDingY, even an unknown
    // one, selects db_YunSuan2.
    return Table.compare(QStringLiteral("db_ZiDingY"), Qt::CaseInsensitive) == 0 ? QStringLiteral("db_ZiDingY")
                                                                                : QStringLiteral("db_YunSuan2");
}

// Steps after the operands are resolved: a divisor written exactly "0" and the evaluator's "N/A"
// give "N/A" (a quotient without a divisor is no figure, and a 0 would be compared as one),
// otherwise the number as Decimals asks.
QString benchmarkResultText(const QString &Text, const QString &Decimals, const TAnalysisContext &Context)
{
    // Compares everything after the first slash with "0": "12/0" stops here, while "12/0.5",
    // "(12/0)" and "6/2/0" go on to the evaluator.
    if (const qsizetype slash = Text.indexOf(u'/'); slash >= 0 && Text.mid(slash + 1) == u"0")
        return QStringLiteral("N/A");
    TExpressionEnvaluator evaluator(Text);
    const QString value = evaluator.EvaluateToStr();
    if (value == u"N/A")
        return QStringLiteral("N/A");
    const long double v = StrToFloatDelphi(value);
    const QString pattern = Context.NumberFormat.isEmpty() ? QStringLiteral("%18.2f") : Context.NumberFormat;
    const int decimals = StrToIntDelphi(Decimals);
    // With the default pattern a value of 0.1234 gives "12.34" for Decimals "1", "0.12" for "2"
    // and "0.1234" for "4". The pattern pads to 18 characters, hence the trimming.
    if (Decimals == u"1")
        return FormatDelphi(pattern, v * 100).trimmed();
    if (decimals <= 2)
        return FormatDelphi(pattern, v).trimmed();
    // The pattern is built from Decimals here, so NumberFormat has no effect above two decimals.
    return FormatDelphi(QStringLiteral("%18.") + QString::number(decimals) + u'f', v).trimmed();
}

// The common end of both public evaluators; a null Listed selects the own store's readers. Result
// is assigned once, in the last statement, so an exception from a reader leaves the caller's text
// untouched.
void evaluateBenchmark(const QString &Formula, const QString &CompanyCode, const QString &Year,
                       const QString &PeriodColumn, const QString &PeriodKind, const QString &Decimals,
                       QString &Result, const TListedStore *Listed, TAnalysisContext &Context)
{
    // Average balances look back by the kind of the period valued, not by one an earlier
    // analysis left.
    const QString savedKind = Context.PeriodKindWord;
    // Context may be shared with other analyses, so the word is put back on every way out,
    // including the early return and exceptions.
    const auto restore = qScopeGuard([&] { Context.PeriodKindWord = savedKind; });
    // Derived from the column and used for the averages only; the caller's PeriodKind still goes
    // to ResolveFormulaText and may differ from it.
    const QString ownKind = PeriodKindOfColumn(PeriodColumn);
    Context.PeriodKindWord = ownKind;

    // The listed readers capture locals of this function by reference and keep state between
    // calls, so they must not outlive it or be reused for a second formula.
    TFormulaReaders readers;
    bool unfilled = false; // a figure of the listed store read where it holds none
    // An interest expense (450000) without a figure is read again as the financial expenses: the
    // formula has none only when neither is there.
    QString interestFallback;
    bool interestAbsent = false;
    if (Listed) {
        // The sum and average readers only ever raise unfilled and never clear it, so one missing
        // figure anywhere in the formula is remembered to the end.
        readers.Sum = [&](const QString &Y, const QString &C, const QStringList &Patterns) {
            return SumListedItemValues(*Listed, QStringLiteral("db_lir"), Y, CompanyCode, C, Patterns, 2, &unfilled);
        };
        readers.Average = [&](const QString &Y, const QString &C, const QString &Code) {
            return ListedAverageBalance(*Listed, CompanyCode, Y, C, Code, ownKind, &unfilled);
        };
        readers.Item = [&](const QString &Table, const QString &Y, const QString &Token, const QString &C) {
            bool absent = false;
            const long double v = GetListedTokenValue(*Listed, Table, Y, CompanyCode, Token, C, {}, &absent);
            // This is the second read of an interest expense, recognised only if it is the very
            // next Item call; any other token drops the pending fallback below. If 450000 had no
            // row and 414593 has one, unfilled stays as it was; if both lack a figure, it is set.
            if (!interestFallback.isEmpty() && Token == interestFallback) {
                interestFallback.clear();
                unfilled = unfilled || (absent && interestAbsent);
                return v;
            }
            interestFallback.clear();
            // The absence is parked in interestAbsent and not yet reported, because the second
            // read may supply the figure. Replacing only the code keeps the token's table and
            // marker, so the same place is read. A stored 0 also arms the fallback, but with
            // interestAbsent false, and then a missing 414593 does not make the formula unfilled.
            if (v == 0 && Token.contains(QStringLiteral("450000"))) {
                interestFallback = QString(Token).replace(QStringLiteral("450000"), QStringLiteral("414593"));
                interestAbsent = absent;
                return v;
            }
            unfilled = unfilled || absent;
            return v;
        };
    } else {
        // The own store's readers do not report missing figures, so unfilled stays false here and
        // "N/A" can come only from benchmarkResultText.
        readers.Sum = [&](const QString &Y, const QString &C, const QStringList &Patterns) -> long double {
            return SumItemValues(QStringLiteral("db_lir"), Y, CompanyCode, C, Patterns, 2);
        };
        readers.Average = [&](const QString &Y, const QString &C, const QString &Code) -> long double {
            return AverageBalance(CompanyCode, Y, C, Code, Context);
        };
        readers.Item = [&](const QString &Table, const QString &Y, const QString &Token, const QString &C) {
            return GetTokenValue(Table, Y, CompanyCode, Token, C);
        };
    }
    const std::optional<QString> text = ResolveFormulaText(Formula, Year, PeriodColumn, PeriodKind, readers);
    if (!text)
        return; // more tokens than the list holds: no result
    // Missing figures were read as 0 and would yield a plausible but wrong number, so the text is
    // not even evaluated then.
    Result = unfilled ? QStringLiteral("N/A") : benchmarkResultText(*text, Decimals, Context);
}

// An unknown indicator code and a NULL formula both become an empty string, which is passed on
// like any other formula.
QString formulaOf(const dataset::DataSet &Rows)
{
    return Rows.isEmpty() || Rows.isNull(0, 0) ? QString() : Rows.value(0, 0).toString();
}

} // namespace

// The text is kept twice: as UTF-8 for what(), and as the QString so that message() needs no
// conversion back.
EListedStoreMissing::EListedStoreMissing(const QString &Message)
    : std::runtime_error(Message.toStdString()), m_message(Message)
{
}

QString TListedStore::FilePath()
{
    return platform::homePath(QStringLiteral("db_vocation.sqlite"));
}

// The path is split into file name and absolute folder, so a relative path is still reported with
// its full location.
QString ListedStoreMissingMessage(const QString &Path)
{
    const QFileInfo info(Path);
    return QStringLiteral("没有找到上市企业数据文件 %1（应放在 %2 中）。")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

TListedStore::TListedStore(const QString &Path)
{
    // Tested before opening so that a missing file gets its own exception type, apart from a file
    // that is there but cannot be opened. A folder of that name counts as missing too.
    if (!QFileInfo(Path).isFile())
        throw EListedStoreMissing(ListedStoreMissingMessage(Path));
    // Qt replaces an existing connection when a name is added again, so every store needs a name
    // of its own; the atomic counter keeps the names distinct across threads.
    static QAtomicInt serial;
    m_connection = QStringLiteral("listed-store-%1").arg(serial.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(Path);
    // Connect options take effect only if set before open().
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        // The destructor does not run when a constructor throws, so the connection is removed
        // here. The handle must be let go first, as Qt warns about removing a connection still in
        // use; the error text was copied before that.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw std::runtime_error(QStringLiteral("上市企业数据文件打不开：%1").arg(reason).toStdString());
    }
}

TListedStore::~TListedStore()
{
    {
        // The inner block ends the handle's life before removeDatabase. The false argument keeps
        // the lookup from opening the connection again.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

dataset::DataSet TListedStore::query(const QString &Sql, const QVariantList &Params) const
{
    // The connection is looked up by name, and Qt allows its use only on the thread that created
    // it, so a store must stay on that thread.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(Sql))
        throw std::runtime_error(QStringLiteral("上市企业数据查询失败：%1").arg(q.lastError().text()).toStdString());
    for (const QVariant &p : Params)
        q.addBindValue(p);
    if (!q.exec())
        throw std::runtime_error(QStringLiteral("上市企业数据查询失败：%1").arg(q.lastError().text()).toStdString());
    // Every value as text: the store's columns carry no reliable types.
    dataset::DataSet rows;
    // The fields come from the result's record and not from its rows, so an empty result still has
    // its columns.
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        rows.addField(record.fieldName(c), dataset::FieldType::String);
    while (q.next()) {
        QVariantList values;
        for (int c = 0; c < record.count(); ++c) {
            const QVariant v = q.value(c);
            // NULL is kept as an invalid QVariant, since toString would make it an empty string
            // and the readers test for NULL.
            values << (v.isNull() ? QVariant() : QVariant(v.toString()));
        }
        rows.appendRow(values);
    }
    return rows;
}

// Goes by prefix, so "fd_quarter3" gives "季"; any column without one of the three prefixes counts
// as a whole year.
QString PeriodKindOfColumn(const QString &Column)
{
    if (Column.startsWith(QStringLiteral("fd_month")))
        return QStringLiteral("月");
    if (Column.startsWith(QStringLiteral("fd_quarter")))
        return QStringLiteral("季");
    if (Column.startsWith(QStringLiteral("fd_demi")))
        return QStringLiteral("年中");
    return QStringLiteral("年");
}

long double SumListedItemValues(const TListedStore &Store, const QString &Table, const QString &Year,
                                const QString &CompanyCode, const QString &Column, const QStringList &Patterns,
                                int PatternCount, bool *None)
{
    QStringList conditions;
    QVariantList params;
    // At least one condition is written even for a count of 0, as empty parentheses would be
    // invalid SQL. Past the end of Patterns, value(i) gives an empty pattern, which matches no
    // code that has characters. A row fitting two patterns is still summed once, because they are
    // joined by "or".
    for (int i = 0; i < std::max(1, PatternCount); ++i) {
        conditions << QStringLiteral("fd_code like ?");
        params << Patterns.value(i);
    }
    // Bound after the patterns because their placeholders stand after the pattern conditions in
    // the statement.
    params << Year << CompanyCode;
    const dataset::DataSet sum =
        Store.query(QStringLiteral("select sum(%1) from %2 where (%3) and fd_date = ? and fd_comcode = ?")
                        .arg(CheckedPeriodColumn(Column), listedTable(Table), conditions.join(QStringLiteral(" or "))),
                    params);
    // SQL's sum skips NULL fields, so this is reached only if no matching row has a value; some
    // missing rows among others go unnoticed. The flag is never reset here, so callers can pass
    // one flag through several reads.
    if (None && (sum.isEmpty() || sum.isNull(0, 0)))
        *None = true;
    return listedNumber(sum, 0);
}

long double ListedAverageBalance(const TListedStore &Store, const QString &CompanyCode, const QString &Year,
                                 const QString &Column, const QString &ItemCode, const QString &PeriodKind, bool *None)
{
    const QString zich = QStringLiteral("db_zich");
    const QString total = QStringLiteral("100100");
    // An end has a balance sheet where the store holds a figure of it; the opening end is found by
    // the rule of every average.
    const Str_DateAndField end{Year, Column};
    // The callback lets the search for the opening period ask which candidates have a balance
    // sheet in this store.
    const Str_DateAndField prior = OpeningBalancePeriod(PeriodKind, Year, Column, [&](const Str_DateAndField &P) {
        return listedBalanceSheetHeld(Store, CompanyCode, P);
    });
    // Each end with a balance sheet is read as any figure is: its item and its total assets there
    // must be held.
    bool absent = false;
    // Tells two gaps apart: without a balance sheet the end is left out of the mean, while a sheet
    // lacking the item takes part as 0 and marks the figure absent. Total assets are only checked
    // for presence; their value is not used.
    const auto atEnd = [&](const Str_DateAndField &P) -> std::optional<long double> {
        if (!listedBalanceSheetHeld(Store, CompanyCode, P))
            return std::nullopt;
        const std::optional<long double> item = listedRowFigure(Store, zich, ItemCode, CompanyCode, P.Date, P.Field);
        if (!item || !listedRowFigure(Store, zich, total, CompanyCode, P.Date, P.Field))
            absent = true;
        return item.value_or(0);
    };
    const std::optional<long double> a = atEnd(end);
    const std::optional<long double> c = atEnd(prior);
    if (None && (absent || (!a && !c)))
        *None = true;
    // Ends of 300 and 100 give 200; with a sheet only at the first end the result is 300, not 150.
    if (a && c)
        return (*a + *c) / 2;
    return a ? *a : c.value_or(0);
}

long double GetListedItemValue(const TListedStore &Store, const QString &Table, const QString &Year,
                               const QString &CompanyCode, const QString &ItemCode, const QString &Column)
{
    // Answered before the table name is checked, so such a code gives 0 even with a table that
    // would otherwise throw.
    if (ItemCode.contains(u'&'))
        return 0;
    return listedRowValue(Store, Table, ItemCode, CompanyCode, Year, Column);
}

long double GetListedTokenValue(const TListedStore &Store, const QString &Table, const QString &Year,
                                const QString &CompanyCode, const QString &Token, const QString &Column,
                                const QString &Options, bool *Unfilled)
{
    // The table read is the one named inside the token.
    Q_UNUSED(Table);
    const TItemToken item = ParseItemToken(Token);
    // A token without a table reads 0 and leaves Unfilled alone, so it does not turn a formula
    // into "N/A".
    if (item.Table.isEmpty())
        return 0;
    const Str_DateAndField period = SelectorPeriod(item.Selector, Year, Column);
    // evaluateBenchmark passes no Options, so its formulas read db_xianj without the fd_flag
    // condition.
    const bool flagged = item.Table.compare(QStringLiteral("db_xianj"), Qt::CaseInsensitive) == 0 && Options.startsWith(u'A');
    const std::optional<long double> v =
        flagged ? listedRowFigure(Store, item.Table, item.Code, CompanyCode, period.Date, period.Field,
                                  QStringLiteral(" and fd_flag = ?"), {QStringLiteral("A")})
                : listedRowFigure(Store, item.Table, item.Code, CompanyCode, period.Date, period.Field);
    // Only ever set to true, which is why the Item reader starts each call with a fresh flag.
    if (!v && Unfilled)
        *Unfilled = true;
    return v.value_or(0);
}

// Where the formula comes from and where the figures come from are separate choices: with Listed
// given and Store set to Own, the formula is read from the industry database but valued on the own
// statements.
void EvaluateComparisonIndicator(const QString &IndicatorCode, const QString &CompanyCode, const QString &Year,
                                 const QString &Table, const QString &PeriodColumn, const QString &PeriodKind,
                                 const QString &Decimals, TBenchmarkStore Store, QString &Result,
                                 const TListedStore *Listed, TAnalysisContext &Context)
{
    const QString sql = QStringLiteral("select fd_GongShi from ") + indicatorTable(Table) + QStringLiteral(" where fd_code = ?");
    const QString formula = formulaOf(Listed ? Listed->query(sql, {IndicatorCode}) : Tdm::OpenSQL(sql, {IndicatorCode}));
    // Without this check the null pointer would silently select the own store's readers.
    if (Store == TBenchmarkStore::Listed && !Listed)
        throw std::logic_error("listed indicators need the industry database");
    evaluateBenchmark(formula, CompanyCode, Year, PeriodColumn, PeriodKind, Decimals, Result,
                      Store == TBenchmarkStore::Listed ? Listed : nullptr, Context);
}

// Passes a null store on, so missing statement rows do not by themselves give "N/A" as they do for
// listed companies.
void EvaluateSasacIndicator(const QString &IndicatorCode, const QString &CompanyCode, const QString &Year,
                            const QString &Table, const QString &PeriodColumn, const QString &PeriodKind,
                            const QString &Decimals, QString &Result, TAnalysisContext &Context)
{
    const QString formula = formulaOf(Tdm::OpenSQL(
        QStringLiteral("select fd_GongShi from ") + indicatorTable(Table) + QStringLiteral(" where fd_code = ?"),
        {IndicatorCode}));
    evaluateBenchmark(formula, CompanyCode, Year, PeriodColumn, PeriodKind, Decimals, Result, nullptr, Context);
}
