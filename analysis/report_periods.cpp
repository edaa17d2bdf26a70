/*
 * Makes the period texts a report can be run for, picks the analysis period from the ticked ones
 * and keeps a short list of periods to compare with it. A year from QueryReportYears joined to a
 * text from SubPeriodEntries forms a period, and PeriodSortKey takes it apart again by fixed
 * positions: four characters of year, 年, then the sub-period. A change to the wording of entries
 * has to be matched there and in PreviousYearEntry. The functions share no state, and only
 * QueryReportYears reads the database.
 */
#include "analysis/report_periods.h"

#include "analysis/analysis_context.h"
#include "appserver/interfaces.h"

QStringList ReportPeriodKinds()
{
    return {QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份"),
            QStringLiteral("月份累计")};
}

QStringList SubPeriodEntries(const QString &Kind)
{
    QStringList entries;
    if (Kind == u"中期") {
        entries << QStringLiteral("上半年") << QStringLiteral("下半年");
    } else if (Kind == u"季度") {
        for (int q = 1; q <= 4; ++q)
            entries << QStringLiteral("%1季度").arg(q, 2, 10, QLatin1Char('0'));
    } else if (Kind == u"月份" || Kind == u"月份累计") {
        // Two digits, as in 03月, because PeriodSortKey reads two characters after 年; from a bare
        // 3月 it would take both, find no number and count 0.
        for (int m = 1; m <= 12; ++m)
            entries << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    }
    return entries;
}

QString SubPeriodGroupCaption(const QString &Kind)
{
    if (Kind == u"中期" || Kind == u"季度")
        return Kind;
    if (Kind == u"月份" || Kind == u"月份累计")
        return QStringLiteral("月份");
    return QString();
}

QString ReportYearsTable(const QString &StatementCaption)
{
    if (StatementCaption == u"现金流量表")
        return QStringLiteral("db_xianj");
    if (StatementCaption == u"现金累计表")
        return QStringLiteral("db_xianjc");
    if (StatementCaption == u"利润累计表")
        return QStringLiteral("Db_lirc");
    if (StatementCaption == u"利润表")
        return QStringLiteral("Db_lir");
    return QStringLiteral("db_zich");
}

QStringList QueryReportYears(const QString &CorpCode, const QString &StatementCaption)
{
    // The table name comes from the fixed list above, never from input.
    const dataset::DataSet rows = appserver::CoAnalyseData::Create()->OpenSQL(QStringLiteral("select distinct fd_date from ")
                                                   + ReportYearsTable(StatementCaption)
                                                   + QStringLiteral(" where fd_comcode = ? and fd_flag = ? order by fd_date"),
                                               {CorpCode, QStringLiteral("1")});
    QStringList years;
    for (int row = 0; row < rows.rowCount(); ++row)
        years << rows.asString(row, 0) + u'年';
    return years;
}

QString PreviousYearEntry(const QString &Entry)
{
    return QString::number(Entry.left(4).toInt() - 1) + u'年';
}

std::optional<TAnalysisPick> AnalysisPeriodFromTicks(const QString &Kind, const QStringList &TickedYears,
                                                     const QStringList &TickedSubPeriods, bool BudgetMode)
{
    if (TickedYears.isEmpty())
        return std::nullopt;
    // The last in list order, not the latest in time: the order in which the caller lists the
    // ticks decides.
    const QString year = TickedYears.last();
    TAnalysisPick pick;
    if (Kind == u"年终") {
        pick.Analysis = year;
        if (BudgetMode)
            pick.BudgetCompare = PreviousYearEntry(year);
        return pick;
    }
    if (TickedSubPeriods.isEmpty())
        return std::nullopt;
    const QString sub = TickedSubPeriods.last();
    pick.Analysis = year + sub;
    if (BudgetMode)
        pick.BudgetCompare = PreviousYearEntry(year) + sub;
    return pick;
}

QStringList ComparisonCandidates(const QString &Kind, const QStringList &TickedYears, const QStringList &TickedSubPeriods)
{
    if (Kind == u"年终")
        return TickedYears;
    QStringList candidates;
    for (const QString &year : TickedYears) {
        for (const QString &sub : TickedSubPeriods)
            candidates << year + sub;
    }
    return candidates;
}

// 2012年上半年 gives 20121 and 2012年03季度 gives 201203. The kinds differ in scale, so entries are
// comparable only under one kind.
qint64 PeriodSortKey(const QString &Kind, const QString &Entry)
{
    const qint64 year = Entry.left(4).toLongLong();
    if (Kind == u"年终")
        return year;
    if (Kind == u"中期")
        return year * 10 + (Entry.mid(5, 1) == u"上" ? 1 : 2);
    return year * 100 + Entry.mid(5, 2).toLongLong();
}

void SortPeriodsNewestFirst(const QString &Kind, QStringList &Entries)
{
    // Once position i is done it holds the greatest key of those left: months 01, 03, 02 of one
    // year become 03, 01, 02 and then 03, 02, 01.
    for (qsizetype i = 0; i < Entries.size(); ++i) {
        for (qsizetype j = i + 1; j < Entries.size(); ++j) {
            if (PeriodSortKey(Kind, Entries[j]) > PeriodSortKey(Kind, Entries[i]))
                Entries.swapItemsAt(i, j);
        }
    }
}

QStringList AddComparisonPeriods(const QString &Kind, const QStringList &Current, const QString &Analysis,
                                 const QStringList &Candidates)
{
    QStringList list = Current;
    for (const QString &candidate : Candidates) {
        // Tested against the growing list, so a candidate given twice is added once. Entries
        // already in Current are not compared with Analysis.
        if (candidate != Analysis && !list.contains(candidate))
            list << candidate;
    }
    // Sorted before the cut, so that the oldest entries go: with 2008 to 2012 listed, adding 2013
    // drops 2008, and adding 2007 changes nothing.
    SortPeriodsNewestFirst(Kind, list);
    // A report reads no more than five comparison periods; older ones would only mislead.
    while (list.size() > TAnalysisContext::MaxComparePeriods)
        list.removeLast();
    return list;
}
