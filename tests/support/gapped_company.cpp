/*
 * Turns an already loaded sample company into one with missing figures, by plain SQL on the
 * application server's database. The changes go through one helper that throws when a statement
 * touches no row, so a test cannot go on with a company that lacks the gap it is about. Lists of
 * period columns are put into the SQL as text, while the values that vary are bound as parameters.
 * The second company's cash balances are worked out from stored figures before May's flows are
 * blanked, and that order has to stay.
 */
#include "gapped_company.h"

#include "appserver/app_server.h"
#include "appserver/database.h"

#include <QStringList>
#include <QVariantList>

#include <utility>

#include <stdexcept>

namespace {

// "fd_year = null, fd_demi1 = null, ..." over every period column, or from month First on.
QString NullColumns(int FirstMonth = 0)
{
    QStringList columns;
    // With 0 the list has 19 columns: the year, two half years, four quarters and twelve months.
    // With 6 it has only fd_month6 to fd_month12, so the year, half-year and quarter columns keep
    // their figures.
    if (FirstMonth == 0)
        columns << QStringLiteral("fd_year") << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2")
                << QStringLiteral("fd_quarter1") << QStringLiteral("fd_quarter2") << QStringLiteral("fd_quarter3")
                << QStringLiteral("fd_quarter4");
    for (int m = std::max(FirstMonth, 1); m <= 12; ++m)
        columns << QStringLiteral("fd_month%1").arg(m);
    for (QString &c : columns)
        c += QStringLiteral(" = null");
    return columns.join(QStringLiteral(", "));
}

void Step(const QString &Sql, const QVariantList &Params)
{
    if (appserver::AppServer::database().execute(Sql, Params) == 0)
        throw std::runtime_error("gapped company: nothing to change for " + Sql.toStdString());
}

} // namespace

void MakeGappedCompany(const QString &Code)
{
    for (const char *table : {"db_xianj", "db_xianjc"})
        Step(QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = ?").arg(QLatin1String(table)),
             {Code, QStringLiteral("2011")});
    for (const char *table : {"db_lir", "db_xianj"})
        Step(QStringLiteral("update %1 set fd_month5 = null where fd_comcode = ? and fd_date = ?").arg(QLatin1String(table)),
             {Code, QStringLiteral("2012")});
    // The running tables lose April where the monthly ones lose May, so the two pairs of tables
    // cannot share one loop.
    for (const char *table : {"db_lirc", "db_xianjc"})
        Step(QStringLiteral("update %1 set fd_month4 = null where fd_comcode = ? and fd_date = ?").arg(QLatin1String(table)),
             {Code, QStringLiteral("2012")});

    // No year in the condition: the line goes from each year the company has.
    Step(QStringLiteral("delete from db_zich where fd_comcode = ? and fd_code = ?"), {Code, QStringLiteral("210100")});
    // Only %1 is filled in here; the question marks stay for binding. The row itself remains with
    // its code and name, so a report finds the line but no number, unlike the deleted line above.
    const QString blank = QStringLiteral("update db_zich set %1 where fd_comcode = ? and fd_date = ? and fd_code = ?");
    Step(blank.arg(NullColumns()), {Code, QStringLiteral("2012"), QStringLiteral("115903")});
    Step(blank.arg(NullColumns()), {Code, QStringLiteral("2010"), QStringLiteral("113503")});
    Step(blank.arg(NullColumns()), {Code, QStringLiteral("2010"), QStringLiteral("212001")});

    struct Budget {
        const char *Table;
        const char *Kept[2];
        const char *Ending; // budgeted up to 2012/05 only
    };
    const Budget budgets[] = {
        {"db_liry", {"401003", "401504"}, "401504"},
        {"db_liryc", {"401003", "401504"}, "401504"},
        {"db_zichy", {"111001", "115001"}, "115001"},
    };
    // Ending has to be one of the two Kept codes: the delete runs first, and an Ending outside
    // them would leave the update no row and make it throw.
    for (const Budget &b : budgets) {
        const QString table = QLatin1String(b.Table);
        Step(QStringLiteral("delete from %1 where fd_comcode = ? and fd_code not in (?, ?)").arg(table),
             {Code, QString::fromLatin1(b.Kept[0]), QString::fromLatin1(b.Kept[1])});
        // Months 1 to 5 keep their budget, and so do the stored year, half-year and quarter
        // figures, which NullColumns(6) does not name.
        Step(QStringLiteral("update %1 set %2 where fd_comcode = ? and fd_code = ?").arg(table, NullColumns(6)),
             {Code, QString::fromLatin1(b.Ending)});
    }
}

void MakeSecondGappedCompany(const QString &Code)
{
    appserver::Database &db = appserver::AppServer::database();
    Step(QStringLiteral("delete from db_zich where fd_comcode = ? and fd_date = ? and fd_code = ?"),
         {Code, QStringLiteral("2011"), QStringLiteral("100100")});
    // Six rows, two codes in three years. The insert names no period column, so it gives the lines
    // no figure.
    for (const char *year : {"2010", "2011", "2012"})
        for (const auto &[code, name] : {std::pair{"111005", "应收票据"}, std::pair{"211002", "应付票据"}})
            Step(QStringLiteral("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag) values (?, ?, ?, ?, '1')"),
                 {Code, QString::fromLatin1(year), QString::fromLatin1(code), QString::fromUtf8(name)});

    // The months' cash balances: the month's 货币资金, less its net increase for the opening one.
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("fd_month%1").arg(m);
    const QString select = QStringLiteral("select %1 from %2 where fd_comcode = ? and fd_date = '2012' and fd_code = ?");
    const dataset::DataSet cash = db.query(select.arg(months.join(u','), QStringLiteral("db_zich")), {Code, QStringLiteral("111001")});
    // Has to be read before fd_month5 of this table is set to null below, since May's opening
    // balance is derived from May's net increase.
    const dataset::DataSet net = db.query(select.arg(months.join(u','), QStringLiteral("db_xianj")), {Code, QStringLiteral("600100")});
    if (cash.rowCount() != 1 || net.rowCount() != 1)
        throw std::runtime_error("gapped company: no 货币资金 or 现金净增加额 of 2012");
    QVariantList opening, closing;
    // Column m holds month m + 1, in the order of the months list. A month that closes at 500
    // after a net increase of 120 opened at 380.
    for (int m = 0; m < 12; ++m) {
        closing << cash.asFloat(0, m);
        opening << cash.asFloat(0, m) - net.asFloat(0, m);
    }
    // Takes 15 bound values: company, code and name, then the twelve months in the order of the
    // column list. The lists appended below must keep that order and length.
    const QString insert = QStringLiteral("insert into db_xianj (fd_comcode, fd_date, fd_code, fd_name, fd_flag, %1) "
                                          "values (?, '2012', ?, ?, '1', %2)")
                               .arg(months.join(u','), QStringList(12, QStringLiteral("?")).join(u','));
    Step(insert, QVariantList{Code, QStringLiteral("600101"), QStringLiteral("期初现金及现金等价物余额")} + opening);
    Step(insert, QVariantList{Code, QStringLiteral("600102"), QStringLiteral("期末现金及现金等价物余额")} + closing);
    // The two balance rows just inserted are exempt, so May keeps its opening and closing cash
    // while the other lines of the statement lose their figure.
    Step(QStringLiteral("update db_xianj set fd_month5 = null where fd_comcode = ? and fd_date = '2012' "
                        "and fd_code not in ('600101', '600102')"),
         {Code});

    // 数据输入's figures in 万元 (shares in 10,000s): 股票总数, 调整后的每股净资产, 潜亏挂帐, 应提未提, 国有资本,
    // 扣除客观因素后的国有资本, 有问题资产预计损失额; within the columns' six decimals every year, so that
    // both engines keep the same figures.
    const struct {
        // Figure is the value for 2010; the loop below derives the later years from it.
        const char *Code, *Name;
        double Figure;
    } supplementary[] = {
        {"390001", "当期股票总数", 5000},   {"390003", "调整后的每股净资产", 0.00016}, {"390005", "潜亏挂帐金额", 30},
        {"390006", "应提未提金额", 20},     {"390009", "国有资本", 6000},              {"390007", "扣除客观因素后的国有资本", 6200},
        {"390008", "有问题资产预计损失额", 50},
    };
    // Balances entered for the year ends, and for every period of 2012 (the years before keep year
    // ends only, as their statements do).
    QStringList columns = months;
    columns << QStringLiteral("fd_quarter1") << QStringLiteral("fd_quarter2") << QStringLiteral("fd_quarter3")
            << QStringLiteral("fd_quarter4") << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2");
    for (const char *year : {"2010", "2011", "2012"}) {
        QStringList entered{QStringLiteral("fd_year")};
        if (QByteArray(year) == "2012")
            entered += columns;
        // Column names and question marks both come from entered, so they cannot get out of step:
        // one period column for 2010 and 2011, 19 for 2012.
        const QString entry = QStringLiteral("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag, %1) "
                                             "values (?, ?, ?, ?, 'A', %2)")
                                  .arg(entered.join(u','), QStringList(entered.size(), QStringLiteral("?")).join(u','));
        const double scale = 1 + 0.05 * (QByteArray(year).toInt() - 2010);
        for (const auto &s : supplementary) {
            // Leaves no row for this code in 2012, rather than a row with a null figure.
            if (QByteArray(year) == "2012" && QByteArray(s.Code) == "390007")
                continue; // never entered
            // The share count stays at 5000 while the others grow by 5% of the 2010 figure a year:
            // 30 becomes 31.5 and then 33, and 0.00016 becomes 0.000168 and 0.000176, still within
            // six decimals. Each period of 2012 gets the same figure.
            const double figure = QByteArray(s.Code) == "390001" ? s.Figure : s.Figure * scale;
            Step(entry, QVariantList{Code, QString::fromLatin1(year), QString::fromLatin1(s.Code), QString::fromUtf8(s.Name)}
                            + QVariantList(entered.size(), figure));
        }
    }
}

void RemoveCashFlowStatements(const QString &Code)
{
    // Covers all years. Both tables must still hold rows of the company, so a second call for the
    // same company throws.
    for (const char *table : {"db_xianj", "db_xianjc"})
        Step(QStringLiteral("delete from %1 where fd_comcode = ?").arg(QLatin1String(table)), {Code});
}
