/*
 * Loads and saves a small set of hand-entered figures per company and year, kept as rows of the
 * statement tables. The mode chooses the items (rows) and the periods (columns), and both
 * directions build these lists anew from it, so a cell is tied to its item and period by position
 * alone. Values are shown in 元 and stored in 万元, so loading multiplies by 10000 and saving
 * divides. A save deletes each item's row and inserts a new one if there is a figure, all under
 * one write that is committed at the end.
 */
#include "comparison/supplementary_data.h"

#include "analysis/delphi_format.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/data_module.h"
#include "statements/statement_write.h"

#include <optional>
#include <stdexcept>

namespace {

// The 19 period columns: twelve months, four quarters, two half-years and the year. The select,
// the insert's column list and the bound values all follow this order, so it is defined in one
// place.
const QStringList &storedPeriodFields()
{
    static const QStringList fields = [] {
        QStringList f;
        for (int m = 1; m <= 12; ++m)
            f << QStringLiteral("fd_month%1").arg(m);
        for (int q = 1; q <= 4; ++q)
            f << QStringLiteral("fd_quarter%1").arg(q);
        f << QStringLiteral("fd_demi1") << QStringLiteral("fd_demi2") << QStringLiteral("fd_year");
        return f;
    }();
    return fields;
}

const QString kNoFigure = QStringLiteral("N/A");

// A typed cell: none when it is empty or shows that there is none; other text that is no number
// counts 0.
std::optional<long double> typedNumber(const QString &Text)
{
    const QString text = Text.trimmed();
    // Empty and "N/A" mean no figure, so text that loading put into a cell can be saved back
    // without turning into 0. A typed "0" goes on to be parsed and stays a figure.
    if (text.isEmpty() || text == kNoFigure)
        return std::nullopt;
    long double v = 0;
    return TryStrToFloatDelphi(text, v) ? v : 0;
}

} // namespace

// Mode 0 gives four items and any other mode five. The order is also the row order of the loaded
// and saved cells, so callers must use the same mode for both. The table belongs to the item:
// 490001 is kept in db_lir, the others in db_zich.
QList<TSupplementaryItem> SupplementaryItems(int Mode)
{
    const QString zich = QStringLiteral("db_zich");
    if (Mode == 0)
        return {{QStringLiteral("当期股票总数（股）"), QStringLiteral("390001"), zich},
                {QStringLiteral("当期股票价格（元）"), QStringLiteral("390002"), zich},
                {QStringLiteral("调整后的每股净资产（元）"), QStringLiteral("390003"), zich},
                {QStringLiteral("非经常性损益项目合计（元）"), QStringLiteral("490001"), QStringLiteral("db_lir")}};
    return {{QStringLiteral("潜亏挂帐金额（元）"), QStringLiteral("390005"), zich},
            {QStringLiteral("应提未提金额（元）"), QStringLiteral("390006"), zich},
            {QStringLiteral("国有资本（元）"), QStringLiteral("390009"), zich},
            {QStringLiteral("扣除客观因素后的国有资本（元）"), QStringLiteral("390007"), zich},
            {QStringLiteral("有问题资产预计损失额（元）"), QStringLiteral("390008"), zich}};
}

QList<TSupplementaryColumn> SupplementaryColumns(int Mode)
{
    QList<TSupplementaryColumn> out;
    // Only mode 1 puts the twelve months in front, which gives 19 columns; other modes show the
    // seven from the first quarter to the year end.
    if (Mode == 1) {
        const char *months[] = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
        for (int m = 0; m < 12; ++m)
            out << TSupplementaryColumn{QString::fromUtf8(months[m]), QStringLiteral("Fd_month%1").arg(m + 1)};
    }
    out << TSupplementaryColumn{QStringLiteral("一季度"), QStringLiteral("Fd_quarter1")}
        << TSupplementaryColumn{QStringLiteral("二季度"), QStringLiteral("Fd_quarter2")}
        << TSupplementaryColumn{QStringLiteral("三季度"), QStringLiteral("Fd_quarter3")}
        << TSupplementaryColumn{QStringLiteral("四季度"), QStringLiteral("Fd_quarter4")}
        << TSupplementaryColumn{QStringLiteral("上半年"), QStringLiteral("Fd_demi1")}
        << TSupplementaryColumn{QStringLiteral("下半年"), QStringLiteral("Fd_demi2")}
        << TSupplementaryColumn{QStringLiteral("年终"), QStringLiteral("Fd_year")};
    return out;
}

TSupplementaryRows LoadSupplementaryValues(int Mode, const QString &Year, const QString &CompanyCode)
{
    const QList<TSupplementaryColumn> columns = SupplementaryColumns(Mode);
    TSupplementaryRows out;
    for (const TSupplementaryItem &item : SupplementaryItems(Mode)) {
        // One query per item, since the table differs between items. Only row 0 is read below, so
        // if several rows match, the one with the lowest id counts.
        const dataset::DataSet row =
            Tdm::OpenSQL(QStringLiteral("select ") + storedPeriodFields().join(u',') + QStringLiteral(" from ") + item.Table
                             + QStringLiteral(" where fd_code = ? and fd_date = ? and fd_comcode = ? order by id"),
                         {item.Code, Year, CompanyCode});
        QStringList cells;
        for (const TSupplementaryColumn &c : columns) {
            // A figure never entered is none, not 0 (a 资产损失 of 0 is a figure of its own).
            if (row.isEmpty()) {
                cells << kNoFigure;
                continue;
            }
            const int f = row.fieldIndex(c.Field);
            long double v = 0;
            // Null and text that is no number both show as N/A, while a stored 0 parses and is
            // shown as 0.
            if (row.isNull(0, f) || !TryStrToFloatDelphi(row.value(0, f).toString().trimmed(), v)) {
                cells << kNoFigure;
                continue;
            }
            // Stored in 万元 to the precision typed: back in 元 without the float's last-digit noise.
            cells << FloatToStrGeneral(std::round(v * 10000 * 1e6L) / 1e6L);
        }
        out << cells;
    }
    return out;
}

void SaveSupplementaryValues(int Mode, const QString &Year, const QString &CompanyCode, const TSupplementaryRows &Rows)
{
    // Refused before anything is opened or deleted, as the rows would otherwise be written under a
    // blank company code.
    if (CompanyCode.trimmed().isEmpty())
        throw std::invalid_argument("no current company");
    const QList<TSupplementaryItem> items = SupplementaryItems(Mode);
    const QList<TSupplementaryColumn> columns = SupplementaryColumns(Mode);
    // One question mark per inserted column: the 19 periods plus code, name, year, company and
    // flag make 24. A column added to the insert needs the 5 raised as well.
    QStringList marks(storedPeriodFields().size() + 5, QStringLiteral("?"));
    appserver::Database &db = appserver::AppServer::database();
    QStringList tables;
    for (const TSupplementaryItem &item : items)
        tables << item.Table;
    // The supplementary rows are no item's and derive nothing: held and written, not settled.
    statements::StatementWrite write(db, {QString(), CompanyCode, QString()}, tables);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TSupplementaryItem &item = items[i];
        // A row missing from Rows reads as an empty list and its cells as empty text. The item
        // then counts as not entered: its stored row is deleted and none is inserted.
        const QStringList cells = Rows.value(i);
        db.execute(QStringLiteral("delete from ") + item.Table + QStringLiteral(" where fd_code = ? and fd_date = ? and fd_comcode = ?"),
                   {item.Code, Year, CompanyCode});
        QVariantList values{item.Code, item.Name};
        bool any = false;
        for (const QString &field : storedPeriodFields()) {
            // A column the mode does not show, or a cell left without a figure, stores none.
            std::optional<long double> v;
            // The field names differ in case, "Fd_month1" here and "fd_month1" in the stored list,
            // so an exact comparison would match nothing and store every period as null.
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (columns[c].Field.compare(field, Qt::CaseInsensitive) == 0)
                    v = typedNumber(cells.value(c));
            // An entry of 15000 is stored as 1.5. No figure is bound as a null double, which
            // loading shows as N/A instead of 0.
            values << (v ? QVariant(double(*v / 10000)) : QVariant(QMetaType::fromType<double>()));
            any = any || v.has_value();
        }
        if (!any)
            continue; // nothing entered for the item: no row
        // Appended last to match the insert, which names code, name, the periods, then date,
        // company and flag.
        values << Year << CompanyCode << QStringLiteral("A");
        db.execute(QStringLiteral("insert into ") + item.Table + QStringLiteral(" (fd_code, fd_name, ")
                       + storedPeriodFields().join(QStringLiteral(", "))
                       + QStringLiteral(", fd_date, fd_comcode, fd_flag) values (") + marks.join(QStringLiteral(", "))
                       + u')',
                   values);
    }
    // Reached only after every item has been handled; an exception from one of the statements
    // above leaves the function without committing.
    write.commit();
}
