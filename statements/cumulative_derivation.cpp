#include "cumulative_derivation.h"

#include "periods.h"
#include "statement_rows.h"
#include "statement_tables.h"
#include "statement_write.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/interfaces.h"
#include "appserver/sql_driver.h"
#include "shell/data_module.h"

#include <QHash>

namespace statements {

namespace {

std::optional<Amount> difference(const std::optional<Amount> &a, const std::optional<Amount> &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a - *b;
}

// "?,?,?" for the years' in-list.
QString placeholders(qsizetype n)
{
    QStringList p(n, QStringLiteral("?"));
    return p.join(u',');
}

using MonthValues = std::array<std::optional<Amount>, 12>;

// The cash-flow statement's two balances. A running statement holds each month the cash at the
// start of the year (600101) and at the end of the month (600102); a period's own statement opens
// with the cash at the end of the month before it and closes with that at the end of its last month.
const QString OpeningCash = QStringLiteral("600101");
const QString ClosingCash = QStringLiteral("600102");

PeriodValues closingBalances(const MonthValues &closing)
{
    PeriodValues v;
    for (int c = 0; c < 19; ++c)
        v[c] = closing[monthsOfPeriod(c).last];
    return v;
}

// A period that starts the year opens with the year's opening balance; any other with the closing
// balance of the month before it (none without that month's figure).
PeriodValues openingBalances(const MonthValues &opening, const std::optional<MonthValues> &closing)
{
    PeriodValues v;
    for (int c = 0; c < 19; ++c) {
        const PeriodMonths m = monthsOfPeriod(c);
        if (m.first == 0)
            v[c] = opening[m.last];
        else if (closing)
            v[c] = (*closing)[m.first - 1];
    }
    return v;
}

// The running totals at the end of each month. The total at the end of December is the year's, so
// a row that holds only its year end (a year entered as a whole) still has its December.
MonthValues monthValues(const dataset::DataSet &q, int row)
{
    MonthValues s;
    for (int m = 0; m < 12; ++m)
        s[m] = amountOf(q, row, q.fieldIndex(periodColumns().at(m)));
    if (!s[11])
        s[11] = amountOf(q, row, q.fieldIndex(periodColumns().at(18)));
    return s;
}

// The month-end cash of each year's running cash-flow statement, by year (its first row).
QHash<QString, MonthValues> closingCashByYear(const dataset::DataSet &q)
{
    QHash<QString, MonthValues> byYear;
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString year = q.asString(r, QStringLiteral("fd_date"));
        if (q.asString(r, QStringLiteral("fd_code")).trimmed() == ClosingCash && !byYear.contains(year))
            byYear.insert(year, monthValues(q, r));
    }
    return byYear;
}

// The period values of one running row: its flows as the differences of the running totals, the
// cash-flow statement's balances as the balances at the period's start or end.
PeriodValues periodValuesOf(const dataset::DataSet &q, int row, const QHash<QString, MonthValues> &closingCash)
{
    const MonthValues s = monthValues(q, row);
    const QString code = q.asString(row, QStringLiteral("fd_code")).trimmed();
    if (code == ClosingCash)
        return closingBalances(s);
    if (code == OpeningCash) {
        const QString year = q.asString(row, QStringLiteral("fd_date"));
        return openingBalances(s, closingCash.contains(year) ? std::optional(closingCash.value(year)) : std::nullopt);
    }
    return derivePeriodValues(s);
}

// The company's rows of a table in the chosen years, newest year first, each year in the order
// written.
dataset::DataSet yearRows(appserver::IAnalyseData &server, const QString &table, const QString &companyCode,
                          const QVariantList &years)
{
    QVariantList params{companyCode};
    params += years;
    return server.OpenSQL(QStringLiteral("select * from ") + table + QStringLiteral(" where fd_comcode=? and fd_date in (")
                              + placeholders(years.size()) + QStringLiteral(") order by fd_date desc, id"),
                          params);
}

// What makes rows the same item of a year: the code, or the name of a row without one.
QString itemKey(const dataset::DataSet &d, int row)
{
    const QString code = d.asString(row, QStringLiteral("fd_code")).trimmed();
    return d.asString(row, QStringLiteral("fd_date")) + u'\t' + code + u'\t'
           + (code.isEmpty() ? d.asString(row, QStringLiteral("fd_name")).trimmed() : QString());
}

// For each cumulative row, the held row of the period table it takes the place of (-1: none): the
// k-th row of an item in the one with the k-th in the other.
QList<int> heldRowsReplaced(const dataset::DataSet &cumulative, const dataset::DataSet &held)
{
    QHash<QString, QList<int>> heldOfItem;
    for (int r = 0; r < held.rowCount(); ++r)
        heldOfItem[itemKey(held, r)] << r;
    QList<int> replaced;
    for (int r = 0; r < cumulative.rowCount(); ++r) {
        QList<int> &rows = heldOfItem[itemKey(cumulative, r)];
        replaced << (rows.isEmpty() ? -1 : rows.takeFirst());
    }
    return replaced;
}

void deleteReplacedRows(appserver::IAnalyseData &server, const QString &table, const dataset::DataSet &held,
                        const QList<int> &replaced)
{
    QStringList ids;
    for (int r : replaced)
        if (r >= 0)
            ids << held.asString(r, QStringLiteral("id"));
    if (ids.isEmpty())
        return;
    const appserver::Database &db = appserver::AppServer::database();
    server.ExecSQL(QStringLiteral("delete from ") + table + QStringLiteral(" where id in (select cast(value as bigint) from (")
                       + db.driver().textListRows() + QStringLiteral(") ids)"),
                   {appserver::SqlDriver::textListParameter(ids)});
}

// Appends to p the derived row of cumulative row r. It takes the place of p's held row (-1: none),
// whose other columns it keeps, and whose figure it keeps in a period the running totals give none
// for.
void appendDerivedRow(dataset::DataSet &p, int held, const dataset::DataSet &q, int r, const PeriodValues &v)
{
    const int row = p.appendRow();
    if (held >= 0)
        for (int f = 0; f < p.fieldCount(); ++f)
            if (p.field(f).name.compare(u"id", Qt::CaseInsensitive) != 0)
                p.setValue(row, f, p.value(held, f));
    const QString flag = q.asString(r, QStringLiteral("fd_flag")) == u"A" ? QStringLiteral("A") : QStringLiteral("1");
    p.setValue(row, QStringLiteral("fd_flag"), flag);
    for (const char *f : {"fd_code", "fd_date", "fd_comcode", "fd_name"})
        p.setValue(row, QLatin1String(f), q.value(r, QLatin1String(f)));
    for (int c = 0; c < 19; ++c)
        if (v[c])
            p.setValue(row, periodColumns().at(c), v[c]->toWanYuan());
}

// Derives target's rows of the chosen years from source's. A figure is only ever replaced by one
// derived for it: an item without a running row, and a period its running totals give nothing for,
// keep what they hold.
void deriveTable(appserver::IAnalyseData &server, const QString &source, const QString &target,
                 const QString &companyCode, const QVariantList &years)
{
    const dataset::DataSet q = yearRows(server, source, companyCode, years);
    dataset::DataSet p = yearRows(server, target, companyCode, years);
    const QList<int> replaced = heldRowsReplaced(q, p);
    // The row key allows one row of an item: the held rows go before their successors come.
    deleteReplacedRows(server, target, p, replaced);

    const int firstNew = p.rowCount();
    const QHash<QString, MonthValues> closingCash = closingCashByYear(q);
    for (int r = 0; r < q.rowCount(); ++r)
        appendDerivedRow(p, replaced[r], q, r, periodValuesOf(q, r, closingCash));
    if (p.rowCount() > firstNew)
        server.ApplyData(target, p, firstNew);
}

// A balance sheet column of a period holds the balance at the end of the period's last month,
// where that month has a figure; where it has none, the period keeps the figure it holds (typed in,
// say), for there is nothing to compute it from. The year-end column keeps what it holds.
void setBalanceSheetPeriods(appserver::IAnalyseData &server, const QString &companyCode, const QVariantList &years)
{
    QVariantList params{companyCode};
    params += years;
    server.ExecSQL(QStringLiteral("update db_zich set fd_quarter1=coalesce(fd_month3,fd_quarter1),"
                                  "fd_quarter2=coalesce(fd_month6,fd_quarter2),fd_quarter3=coalesce(fd_month9,fd_quarter3),"
                                  "fd_quarter4=coalesce(fd_month12,fd_quarter4),fd_demi1=coalesce(fd_month6,fd_demi1),"
                                  "fd_demi2=coalesce(fd_month12,fd_demi2) "
                                  "where fd_comcode=? and fd_date in (")
                       + placeholders(years.size()) + u')',
                   params);
}

} // namespace

QStringList LoadDerivationYears(const QString &companyCode)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select distinct fd_date from db_lirc where fd_comcode=? order by fd_date desc"),
                     {boundText(companyCode)});
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r)
        years << rows.asString(r, 0);
    return years;
}

PeriodValues derivePeriodValues(const std::array<std::optional<Amount>, 12> &s)
{
    PeriodValues v;
    v[0] = s[0];
    for (int n = 1; n < 12; ++n)
        v[n] = difference(s[n], s[n - 1]);
    v[12] = s[2];
    v[13] = difference(s[5], s[2]);
    v[14] = difference(s[8], s[5]);
    v[15] = difference(s[11], s[8]);
    v[16] = s[5];
    v[17] = difference(s[11], s[5]);
    v[18] = s[11];
    return v;
}

QString derivationDoneText()
{
    return QStringLiteral("计算完成!");
}

QString derivationFailedText()
{
    return QStringLiteral("数据异常！");
}

void DeriveFromCumulative(const QString &companyCode, const QStringList &years, const QString &companyId,
                          const QString &companyName)
{
    if (years.isEmpty())
        throw StatementError(derivationFailedText(), QStringLiteral("no year chosen"));
    QVariantList yearParams;
    for (const QString &y : years)
        yearParams << boundText(y.trimmed());
    const QString company = boundText(companyCode);
    try {
        std::unique_ptr<appserver::IAnalyseData> server = appserver::CoAnalyseData::Create();
        // A second derivation of the same years waits, so it does not add the rows again.
        StatementWrite write(appserver::AppServer::database(), {companyId, company, companyName},
                             {QStringLiteral("db_lir"), QStringLiteral("db_xianj"), QStringLiteral("db_zich")});
        deriveTable(*server, QStringLiteral("db_lirc"), QStringLiteral("db_lir"), company, yearParams);
        deriveTable(*server, QStringLiteral("db_xianjc"), QStringLiteral("db_xianj"), company, yearParams);
        setBalanceSheetPeriods(*server, company, yearParams);
        QStringList written;
        for (const QVariant &y : std::as_const(yearParams))
            written << y.toString();
        for (const char *table : {"db_lir", "db_xianj", "db_zich"})
            write.wrote(QLatin1String(table), written);
        write.commit();
    } catch (const CompanyDeletedError &) {
        throw;
    } catch (const appserver::ServerError &e) {
        throw StatementError(derivationFailedText(), e.message());
    } catch (const std::exception &e) {
        throw StatementError(derivationFailedText(), QString::fromStdString(e.what()));
    }
}

} // namespace statements
