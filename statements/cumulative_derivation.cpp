#include "cumulative_derivation.h"

#include "periods.h"
#include "statement_rows.h"
#include "statement_tables.h"
#include "statement_write.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/interfaces.h"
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

// The first and the last month (0 … 11) of each period column, in periodColumns() order.
struct PeriodMonths {
    int first, last;
};
PeriodMonths monthsOfPeriod(int column)
{
    if (column < 12)
        return {column, column};
    if (column < 16)
        return {3 * (column - 12), 3 * (column - 12) + 2};
    if (column == 16)
        return {0, 5};
    return {column == 17 ? 6 : 0, 11};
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

MonthValues monthValues(const dataset::DataSet &q, int row)
{
    MonthValues s;
    for (int m = 0; m < 12; ++m)
        s[m] = amountOf(q, row, q.fieldIndex(periodColumns().at(m)));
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

void deriveTable(appserver::IAnalyseData &server, const QString &source, const QString &target,
                 const QString &companyCode, const QVariantList &years)
{
    QVariantList params{companyCode};
    params += years;
    const QString where = QStringLiteral(" where fd_comcode=? and fd_date in (") + placeholders(years.size())
                          + QStringLiteral(") order by fd_date desc, id");
    const dataset::DataSet q = server.OpenSQL(QStringLiteral("select * from ") + source + where, params);
    server.ExecSQL(QStringLiteral("delete from ") + target + QStringLiteral(" where fd_comcode=? and fd_date in (")
                       + placeholders(years.size()) + u')',
                   params);
    // The empty selection supplies the target's layout for the new rows.
    dataset::DataSet p = server.OpenSQL(QStringLiteral("select * from ") + target + where, params);

    const QHash<QString, MonthValues> closingCash = closingCashByYear(q);
    for (int r = 0; r < q.rowCount(); ++r) {
        const PeriodValues v = periodValuesOf(q, r, closingCash);
        const int row = p.appendRow();
        const QString flag = q.asString(r, QStringLiteral("fd_flag")) == u"A" ? QStringLiteral("A") : QStringLiteral("1");
        p.setValue(row, QStringLiteral("fd_flag"), flag);
        for (const char *f : {"fd_code", "fd_date", "fd_comcode", "fd_name"})
            p.setValue(row, QLatin1String(f), q.value(r, QLatin1String(f)));
        for (int c = 0; c < 19; ++c)
            p.setValue(row, periodColumns().at(c), v[c] ? QVariant(v[c]->toWanYuan()) : QVariant());
    }
    if (p.rowCount() > 0)
        server.ApplyData(target, p, 0);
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
