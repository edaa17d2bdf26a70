/*
 * Builds the pick lists of items and periods, and turns their keys and labels back into the table,
 * flag and column names used to read data. Item keys are joined with "&" here and taken apart
 * again at the first "&" by the Key functions. Period labels such as 2023年03月 are merged and
 * sorted, then parsed by character position, so the form of the labels and the parsing must change
 * together.
 */
#include "indicators/designer_pickers.h"

#include "analysis/report_periods.h"
#include "shell/data_module.h"

#include <algorithm>

namespace {

// The budget detail tables the table designer does not offer, spelled as the catalogue spells them.
const QStringList &budgetDetailTables()
{
    static const QStringList tables{
        QStringLiteral("Db_shouruy"),    QStringLiteral("Db_chengbeny"),  QStringLiteral("Db_YingYeFYy"),
        QStringLiteral("Db_GuanLiFYy"),  QStringLiteral("Db_CaiWuFYy"),   QStringLiteral("db_commony"),
        QStringLiteral("Db_shouruyc"),   QStringLiteral("Db_chengbenyc"), QStringLiteral("Db_YingYeFYyc"),
        QStringLiteral("Db_GuanLiFYyc"), QStringLiteral("Db_CaiWuFYyc"),  QStringLiteral("db_commonyc")};
    return tables;
}

// Gives the number of a month or quarter label: 2023年03月 yields 3. Without 年, or when the two
// characters are not a number, the result is 0.
int twoDigitsAfterYear(const QString &Label)
{
    const int at = Label.indexOf(u'年');
    return at < 0 ? 0 : Label.mid(at + 1, 2).toInt();
}

} // namespace

QList<TFormulaTable> DesignerTables(const QString &Type, bool TableDesigner)
{
    QList<TFormulaTable> tables = FormulaTables(Type);
    // The match is case-sensitive, so a table spelled with other capitals than in the list stays
    // on offer.
    if (TableDesigner)
        tables.removeIf([](const TFormulaTable &t) { return budgetDetailTables().contains(t.Table, Qt::CaseSensitive); });
    return tables;
}

QList<TDesignerItem> DesignerTableItems(const TFormulaTable &Table, const QString &Company)
{
    QList<TDesignerItem> out;
    // An "&" within the name does no harm, as the key is split at its first "&"; one within the
    // code would cut the code short.
    for (const TFormulaSource &s : FormulaTableItems(Table, Company))
        out << TDesignerItem{s.Text, s.Hidden + u'&' + s.Text, Table.Table};
    return out;
}

QList<TDesignerItem> DesignerIndicatorItems(bool UserDefined, int UserId)
{
    const dataset::DataSet d =
        UserDefined ? Tdm::OpenSQL(QStringLiteral("select fd_gongshi, fd_name, fd_code, fd_flag from db_ZiDingY "
                                                  "where (userid = ? or userid = '0') order by fd_code"),
                                   {QString::number(UserId)})
                    : Tdm::OpenSQL(QStringLiteral("select fd_gongshi, fd_name, fd_code, fd_flag from db_YunSuan order by fd_code"));
    // The flag follows the "&" so that KeyTable and KeyFlag can recover both parts: "db_YunSuan&1"
    // gives db_YunSuan and 1. An empty flag still leaves the "&" in place.
    const QString table = UserDefined ? QStringLiteral("db_ZiDingY&") : QStringLiteral("db_YunSuan&");
    QList<TDesignerItem> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TDesignerItem{d.asString(r, 1), d.asString(r, 0) + u'&' + d.asString(r, 1), table + d.asString(r, 3)};
    return out;
}

QStringList DesignerSubPeriods(const QString &Kind)
{
    if (Kind == u"中期")
        return {QStringLiteral("上半年"), QStringLiteral("下半年")};
    QStringList out;
    // The leading zero is needed: twoDigitsAfterYear takes exactly two characters, and "3月"
    // instead of "03月" would be read as 0.
    if (Kind == u"季度")
        for (int q = 1; q <= 4; ++q)
            out << QStringLiteral("%1季度").arg(q, 2, 10, QLatin1Char('0'));
    if (Kind == u"月份")
        for (int m = 1; m <= 12; ++m)
            out << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    return out;
}

QStringList AddDesignerPeriods(const QString &Kind, const QStringList &Current, const QStringList &TickedYears,
                               const QStringList &TickedSubPeriods, bool OldestFirst)
{
    QStringList list = Current;
    // The limit applies before sorting, so the candidates that come last are dropped, whatever
    // their dates: with one place free and two new labels, only the first is added.
    for (const QString &label : ComparisonCandidates(Kind, TickedYears, TickedSubPeriods))
        if (list.size() < MaxDesignerPeriods && !list.contains(label))
            list << label;
    SortPeriodsNewestFirst(Kind, list);
    if (OldestFirst)
        std::reverse(list.begin(), list.end());
    return list;
}

TLabelPeriod LabelPeriod(const QString &Label)
{
    TLabelPeriod p{Label.left(4), QStringLiteral("fd_year"), QStringLiteral("年")};
    // Year end stays the result unless the label names a shorter period: 2023年02季度 gives
    // fd_quarter2. The year is copied out of p before p is overwritten.
    if (Label.contains(u'月'))
        p = {p.Year, QStringLiteral("fd_month%1").arg(twoDigitsAfterYear(Label)), QStringLiteral("月")};
    else if (Label.contains(QStringLiteral("季度")))
        p = {p.Year, QStringLiteral("fd_quarter%1").arg(twoDigitsAfterYear(Label)), QStringLiteral("季")};
    else if (Label.contains(QStringLiteral("半年")))
        p = {p.Year, Label.mid(Label.indexOf(u'年') + 1).startsWith(QStringLiteral("上半年")) ? QStringLiteral("fd_demi1")
                                                                                           : QStringLiteral("fd_demi2"),
             QStringLiteral("年中")};
    return p;
}

TLabelPeriod KindLabelPeriod(const QString &Kind, const QString &Label)
{
    // Kind decides alone and the label is not checked against it: under 中期, a label whose text
    // after 年 does not start with 上半年 counts as the second half-year.
    const QString year = Label.left(4);
    if (Kind == u"中期")
        return {year, Label.mid(Label.indexOf(u'年') + 1).startsWith(QStringLiteral("上半年")) ? QStringLiteral("fd_demi1")
                                                                                          : QStringLiteral("fd_demi2"),
                QStringLiteral("年中")};
    if (Kind == u"季度")
        return {year, QStringLiteral("fd_quarter%1").arg(twoDigitsAfterYear(Label)), QStringLiteral("季")};
    if (Kind == u"月份")
        return {year, QStringLiteral("fd_month%1").arg(twoDigitsAfterYear(Label)), QStringLiteral("月")};
    return {year, QStringLiteral("fd_year"), QStringLiteral("年")};
}

QString KeyCode(const QString &Key)
{
    const int at = Key.indexOf(u'&');
    return at < 0 ? Key : Key.left(at);
}

QString KeyRest(const QString &Key)
{
    // Further "&" characters stay in the rest: "a&b&c" gives "b&c".
    const int at = Key.indexOf(u'&');
    return at < 0 ? QString() : Key.mid(at + 1);
}

QString KeyTable(const QString &TableKey)
{
    return KeyCode(TableKey);
}

QString KeyFlag(const QString &TableKey)
{
    return KeyRest(TableKey).left(1);
}

bool IsIndicatorTable(const QString &Table)
{
    // Expects the bare name that KeyTable returns; a whole TableKey such as "db_YunSuan&1" does
    // not match.
    return Table == u"db_YunSuan" || Table == u"db_ZiDingY";
}
