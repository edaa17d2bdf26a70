/*
 * Builds a text grid that sets own companies, one column per period, beside listed companies at
 * one year end, and writes such grids to Word or a workbook. Pickers' texts are first turned into
 * companies, period entries and indicators. The grid then takes each cell either straight from a
 * statement table or from the indicator evaluation, with own figures from the program's database
 * and listed ones from a separate store. Own periods are read ahead for gaps before the cells are
 * filled, so that a missing total shows as "N/A" rather than as a number.
 */
#include "comparison/listed_comparison.h"

#include "analysis/derived_rows.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "comparison/comparison_export.h"
#include "output/word_export.h"
#include "platform/codepage.h"
#include "shell/data_module.h"
#include "statements/period_gaps.h"

#include <QRegularExpression>

namespace {

const QString kStemYear = QStringLiteral("fd_year");

// Gives the column name without its number for months, quarters and halves; BuildPeriodList
// appends the number, so Quarter and 3 make fd_quarter3.
QString periodStem(TPeriodType Type)
{
    switch (Type) {
    case TPeriodType::Month:
        return QStringLiteral("fd_month");
    case TPeriodType::Quarter:
        return QStringLiteral("fd_quarter");
    case TPeriodType::Half:
        return QStringLiteral("fd_demi");
    case TPeriodType::YearEnd:
        break;
    }
    // The year-end column is complete as it stands and takes no number.
    return kStemYear;
}

const QString kNoFigure = QStringLiteral("N/A");

// The own store's value of a statement item as the grid shows it: "N/A" for a line without a
// number, a period whose statement holds nothing, or a total it lacks (the gaps Find tells);
// "0" for an item the company's template does not have (no row), and for a line without a number
// the company does not use (Find names none: its total's other items make the total).
QString ownStatementCell(const TBenchmarkIndicator &Indicator, const QString &Company, const TPeriodEntry &Period,
                         const TStatementGapGuard::Finder &Find)
{
    // Table and column names cannot be bound as SQL parameters, so both pass a check before they
    // are put into the statement text.
    const QString table = CheckedStatementTable(Indicator.Table);
    const QString column = CheckedPeriodColumn(Period.Column);
    dataset::DataSet row;
    // The gap check comes before the select within one guarded call, so a gap ends the cell as
    // "N/A" before its value is used.
    const std::optional<TStatementGap> gap = ReadGuarded(
        [&] {
            GuardStatementRead(table, Company, Period.year4(), column, Indicator.Code);
            row = Tdm::OpenSQL(QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ? order by id")
                                   .arg(column, table),
                               {Indicator.Code, Company, Period.year4()});
        },
        Find);
    if (gap)
        return kNoFigure;
    // A summary row a report's pre-processing would derive where the year has none reads as it would.
    if (row.isEmpty())
        if (const std::optional<double> derived = DerivedRowFigureOf(table, Period.year4(), Company, Indicator.Code, column))
            return FloatToStrGeneral(*derived);
    // A null that gets this far was not reported as a gap, so it counts as an unused line and
    // shows "0". Text that is no number is still "N/A" below.
    if (row.isEmpty() || row.isNull(0, 0))
        return QStringLiteral("0");
    long double v = 0;
    if (!TryStrToFloatDelphi(row.value(0, 0).toString().trimmed(), v))
        return kNoFigure;
    return FloatToStrGeneral(v);
}

QString numberText(long double Value, const TAnalysisContext &Context)
{
    // The pattern pads to a width, 18 by default, hence the trim: 1234.5678 gives "1234.57" with
    // the default.
    const QString pattern = Context.NumberFormat.isEmpty() ? QStringLiteral("%18.2f") : Context.NumberFormat;
    return FormatDelphi(pattern, Value).trimmed();
}

// The listed company's year-end value of a statement item in 万元; "N/A" for a row without a number,
// or when the store holds no row of that statement for the company and year; "0" for an item the
// statement it has does not list, as for an own company.
QString listedStatementCell(const TBenchmarkIndicator &Indicator, const QString &Company, const QString &Year,
                            const TListedStore &Store, const TAnalysisContext &Context)
{
    if (Indicator.Code.contains(u'&'))
        return kNoFigure;
    // The store is asked for the fd_year column alone, since listed companies are compared at year
    // end.
    const dataset::DataSet row = Store.query(
        QStringLiteral("select fd_year from %1 where fd_code = ? and fd_comcode = ? and fd_date = ? order by rowid")
            .arg(CheckedStatementTable(Indicator.Table)),
        {Indicator.Code, Company, Year});
    // No row can mean two things, so a second query looks for any row of that statement: none
    // gives "N/A", some means the statement merely does not list the item, which gives "0".
    if (row.isEmpty()) {
        const dataset::DataSet statement = Store.query(
            QStringLiteral("select 1 from %1 where fd_comcode = ? and fd_date = ? limit 1").arg(CheckedStatementTable(Indicator.Table)),
            {Company, Year});
        return statement.isEmpty() ? kNoFigure : QStringLiteral("0");
    }
    long double yuan = 0;
    if (row.isNull(0, 0) || !TryStrToFloatDelphi(row.value(0, 0).toString().trimmed(), yuan))
        return kNoFigure;
    // Yuan to 万元: 12345678 becomes 1234.5678 before formatting.
    return numberText(yuan / 10000, Context);
}

// An indicator's cell: a rate (caption with "%") in per cent with two decimals, any other value
// as the evaluation gives it (six decimals, so that close ratios of companies stay apart). "N/A"
// where it has none: an own company's period read through a gap Find tells (a total or an item
// without a figure), a zero divisor, no formula.
QString indicatorCell(const TBenchmarkIndicator &Indicator, const QString &Company, const QString &Year,
                      const QString &Column, TBenchmarkStore Kind, const TListedStore *Store, TAnalysisContext &Context,
                      const TStatementGapGuard::Finder &Find)
{
    QString result;
    // The evaluation writes its text into result, which stays empty when there is no value; that
    // case is turned into "N/A" below.
    const std::optional<TStatementGap> gap = ReadGuarded(
        [&] {
            EvaluateComparisonIndicator(Indicator.Code, Company, Year, QStringLiteral("db_YunSuan2"), Column,
                                        QStringLiteral("年"), QStringLiteral("6"), Kind, result, Store, Context);
        },
        Find);
    // Gaps describe the own companies' statements, so they do not blank a listed company's cell.
    if (gap && Kind == TBenchmarkStore::Own)
        return kNoFigure;
    return result.trimmed().isEmpty() ? kNoFigure : PercentCaptionText(Indicator.Name, result);
}

// A cell computed by Work, "N/A" when it fails: a failed read is no figure.
template <typename Work>
QString cellOrNoFigure(Work &&work)
{
    // Keeps one failing cell from ending the whole grid. Only exceptions derived from
    // std::exception are caught here.
    try {
        return work();
    } catch (const std::exception &) {
        return kNoFigure;
    }
}

} // namespace

QString CompanyListEntry(const QString &Name, const QString &Code)
{
    // Width is counted in code page 936 bytes, where a Chinese character takes two: a name of
    // three such characters is 6 bytes and gets 4 blanks plus the fixed 3 before the code. The max
    // keeps a longer name from asking for a negative number of blanks.
    const qsizetype bytes = platform::toCp936(Name).size();
    return Name + QString(std::max<qsizetype>(0, 10 - bytes), u' ') + QStringLiteral("   ") + Code;
}

// Reverses CompanyListEntry. An entry without inner blanks is taken as a name with an empty code.
TListedCompany ParseCompanyListEntry(const QString &Entry)
{
    const QString text = Entry.trimmed();
    static const QRegularExpression lastGap(QStringLiteral("\\s+(\\S+)$"));
    const QRegularExpressionMatch m = lastGap.match(text);
    if (!m.hasMatch())
        return {text, QString()};
    return {text.left(m.capturedStart()).trimmed(), m.captured(1)};
}

// The 1-based position of a caption is the number its period column ends in, so the order here
// must match the columns: "下半年" is second and stands for fd_demi2.
QStringList PeriodTimeCaptions(TPeriodType Type)
{
    QStringList out;
    switch (Type) {
    case TPeriodType::Month:
        for (int m = 1; m <= 12; ++m)
            out << QString::number(m) + QStringLiteral("月");
        break;
    case TPeriodType::Quarter:
        for (int q = 1; q <= 4; ++q)
            out << QString::number(q) + QStringLiteral("季度");
        break;
    case TPeriodType::Half:
        out << QStringLiteral("上半年") << QStringLiteral("下半年");
        break;
    case TPeriodType::YearEnd:
        break;
    }
    return out;
}

// Two years with quarters 1 and 2 give four entries. For a type other than year end, no checked
// times means an empty list, however many years are checked.
QList<TPeriodEntry> BuildPeriodList(const QStringList &CheckedYears, const QList<int> &CheckedTimes, TPeriodType Type)
{
    QList<TPeriodEntry> list;
    const QString stem = periodStem(Type);
    for (const QString &year : CheckedYears) {
        if (Type == TPeriodType::YearEnd) {
            list << TPeriodEntry{year, kStemYear};
            continue;
        }
        for (int n : CheckedTimes)
            list << TPeriodEntry{year, stem + QString::number(n)};
    }
    // The exchange sort by the year: entries of one year may change places among themselves.
    for (qsizetype i = 0; i < list.size(); ++i)
        for (qsizetype j = i; j < list.size(); ++j)
            if (list[j].year4().toInt() < list[i].year4().toInt())
                std::swap(list[i], list[j]);
    return list;
}

// Cuts the column's stem off to get the number: "fd_month" has 8 characters and "fd_quarter" 10,
// so fd_month12 of 2012 reads "2012年12月". A column with none of the three stems is labelled as
// year end.
QString PeriodEntryLabel(const TPeriodEntry &Entry)
{
    const QString year = Entry.year4() + u'年';
    const QString &c = Entry.Column;
    if (c.startsWith(QStringLiteral("fd_month")))
        return year + c.mid(8) + u'月';
    if (c.startsWith(QStringLiteral("fd_quarter")))
        return year + c.mid(10) + QStringLiteral("季度");
    if (c.startsWith(QStringLiteral("fd_demi")))
        return year + (c.endsWith(u'1') ? QStringLiteral("上半年") : QStringLiteral("下半年"));
    return year + QStringLiteral("年终");
}

// Decides how ListedComparisonGrid fills a row: true reads the item straight from its statement
// table, false goes through the indicator evaluation.
bool IsStatementIndicator(const TBenchmarkIndicator &Indicator)
{
    return Indicator.Table == u"db_lir" || Indicator.Table == u"db_zich" || Indicator.Table == u"db_xianj";
}

QList<TBenchmarkIndicator> BenchmarkIndicatorTree(const QString &Choice)
{
    QString table;
    QString list;
    if (Choice == u"利润表") {
        table = QStringLiteral("db_lir");
        list = QStringLiteral("db_lir_list1");
    } else if (Choice == u"资产负债表") {
        table = QStringLiteral("db_zich");
        list = QStringLiteral("db_zich_list1");
    } else if (Choice == u"现金流量表") {
        table = QStringLiteral("db_xianj");
        list = QStringLiteral("db_xianj_list1");
    }
    dataset::DataSet rows;
    // Any choice that is not one of the three statements ends up here and lists the ratios of
    // db_YunSuan2, less three codes of the range.
    if (table.isEmpty()) {
        table = QStringLiteral("db_YunSuan2");
        rows = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name, fd_flag from db_YunSuan2 where fd_code between ? and ? "
                                           "and trim(fd_code) not in (?, ?, ?) order by fd_code"),
                            {QStringLiteral("600002"), QStringLiteral("600051"), QStringLiteral("600034"),
                             QStringLiteral("600005"), QStringLiteral("600016")});
    } else {
        rows = Tdm::OpenSQL(QStringLiteral("select itemid, itemname from ") + list + QStringLiteral(" order by id"));
    }
    QList<TBenchmarkIndicator> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QString name = rows.asString(r, 1).trimmed();
        // A rate (flag "1") is a fraction: its caption carries "(%)", so the grid shows it in per cent
        // as the other forms do.
        if (rows.fieldCount() > 2 && rows.asString(r, 2).trimmed() == u"1" && name.indexOf(u'%') < 1)
            name += QStringLiteral("(%)");
        // The table travels with the indicator, since the grid later chooses the way to read it by
        // that name alone.
        out << TBenchmarkIndicator{name, rows.asString(r, 0).trimmed(), table};
    }
    return out;
}

// A "%" at position 0 does not count, the same test BenchmarkIndicatorTree uses before adding
// "(%)". With "(%)" in the caption, 0.1234 becomes "12.34".
QString PercentCaptionText(const QString &Caption, const QString &Value)
{
    if (Caption.indexOf(u'%') < 1)
        return Value;
    long double v = 0;
    if (!TryStrToFloatDelphi(Value.trimmed(), v))
        return QStringLiteral("N/A");
    return FormatDelphi(QStringLiteral("%.2f"), v * 100);
}

// Two heading rows come first, so indicator r fills row r + 2. With 2 periods, 2 own companies and
// 1 listed one there are 6 columns: the second own company starts at 1 + 1×2 = 3 and the listed
// one stands at 5.
QList<QStringList> ListedComparisonGrid(const TListedComparisonRequest &Request, const TListedStore *Store,
                                        TAnalysisContext &Context)
{
    const int P = int(Request.Periods.size());
    const int C = int(Request.Own.size());
    const int L = int(Request.Listed.size());
    const int columns = P * C + L + 1;
    QList<QStringList> grid(Request.Indicators.size() + 2, QStringList(columns));
    grid[0][0] = QStringLiteral("项目名称");
    for (int c = 0; c < C; ++c)
        for (int p = 0; p < P; ++p) {
            grid[0][1 + c * P + p] = Request.Own[c].Name;
            grid[1][1 + c * P + p] = PeriodEntryLabel(Request.Periods[p]);
        }
    for (int l = 0; l < L; ++l) {
        grid[0][1 + C * P + l] = Request.Listed[l].Name;
        grid[1][1 + C * P + l] = Request.ListedYear + QStringLiteral("年年终");
    }
    // One guard for the grid: the own companies' periods are read ahead and each is looked at once,
    // the items without a figure with them, so that what reads one has none either.
    statements::TPeriodGaps gaps;
    // Done before the guard is set up, so the cells below find the gaps already read.
    ReadOwnPeriodsAhead(gaps, Request.Own, Request.Periods);
    const TStatementGapGuard::Finder find = gaps.Finder();
    // Must stay in scope until the last cell is filled, because it covers the reads made in both
    // loops.
    TStatementGapGuard guard(find, TStatementGapGuard::Mode::Record);
    for (qsizetype r = 0; r < Request.Indicators.size(); ++r) {
        const TBenchmarkIndicator &ind = Request.Indicators[r];
        QStringList &row = grid[r + 2];
        row[0] = ind.Name;
        for (int c = 0; c < C; ++c)
            for (int p = 0; p < P; ++p) {
                const TPeriodEntry &period = Request.Periods[p];
                const QString &company = Request.Own[c].Code;
                row[1 + c * P + p] = cellOrNoFigure([&] {
                    return IsStatementIndicator(ind)
                        ? ownStatementCell(ind, company, period, find)
                        : indicatorCell(ind, company, period.year4(), period.Column, TBenchmarkStore::Own, Store,
                                        Context, find);
                });
            }
        for (int l = 0; l < L; ++l) {
            const QString &company = Request.Listed[l].Code;
            row[1 + C * P + l] = cellOrNoFigure([&]() -> QString {
                if (!Store)
                    return kNoFigure;
                return IsStatementIndicator(ind)
                    ? listedStatementCell(ind, company, Request.ListedYear, *Store, Context)
                    : indicatorCell(ind, company, Request.ListedYear, QStringLiteral("fd_year"),
                                    TBenchmarkStore::Listed, Store, Context, find);
            });
        }
    }
    return grid;
}

// Collects the year and column pairs a grid can touch, then reads the gaps of three statement
// tables for all companies together. Periods that follow each other may add the same pair twice.
void ReadOwnPeriodsAhead(statements::TPeriodGaps &Gaps, const QList<TListedCompany> &Companies,
                         const QList<TPeriodEntry> &Periods)
{
    QStringList codes;
    for (const TListedCompany &c : Companies)
        codes << c.Code;
    QList<std::pair<QString, QString>> periods;
    for (const TPeriodEntry &p : Periods) {
        periods << std::pair{p.year4(), p.Column};
        // An average balance reads the balance sheet that opens the period too.
        const Str_DateAndField prior = PriorPeriod(PeriodKindOfColumn(p.Column), p.year4(), p.Column);
        // Without an opening period, or with one that names no period column, there is no balance
        // to read ahead.
        if (prior.Date.isEmpty() || !IsPeriodColumn(prior.Field))
            continue;
        // An opening balance in one of the year-end balance columns brings in that whole group of
        // columns; any other opening column is added alone.
        for (const QString &column : YearEndBalanceColumns().contains(prior.Field) ? YearEndBalanceColumns()
                                                                                   : QStringList{prior.Field})
            periods << std::pair{prior.Date, column};
    }
    static const QStringList tables{QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj")};
    Gaps.ReadAhead(tables, codes, periods);
}

QStringList OwnCompanyYears(const QStringList &Codes)
{
    // An empty list would make "in ()", which is no usable condition, so it returns before the
    // statement is built.
    if (Codes.isEmpty())
        return {};
    QStringList marks;
    QVariantList params;
    for (const QString &c : Codes) {
        marks << QStringLiteral("?");
        params << c;
    }
    const QString in = marks.join(u',');
    // The mark list is put into the statement twice through %1, so the codes must be bound twice
    // in the same order: two companies make four parameters.
    params << params;
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select distinct fd_date from db_lir where fd_comcode in (%1) and fd_date in "
                       "(select distinct fd_date from db_zich where fd_comcode in (%1)) and fd_date <> '' "
                       "order by fd_date asc")
            .arg(in),
        params);
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r)
        years << rows.asString(r, 0).trimmed();
    return years;
}

QString ExportBenchmarkGridToWord(const QList<QStringList> &Grid, const QString &Name, const QString &Title)
{
    TReportOutput &output = reportOutput();
    BeginWordExport(QStringLiteral("行业间比较"), Title, output);
    // Taken after BeginWordExport, which prepares the output whose document is written to here.
    office::DocxSelection &s = output.WordDocument->selection();
    s.setAlignment(office::Align::Center);
    s.font() = {{}, QStringLiteral("仿宋_GB2312"), 16, true};
    s.typeText(QStringLiteral("行业比较"));
    s.typeParagraph();
    s.setAlignment(office::Align::Center);
    bool ok = false;
    // Entry 3 of the style lists sets the font after the heading; a size that is no positive
    // number falls back to 10.5.
    const double size = output.StyleFontSizes[3].toDouble(&ok);
    s.font() = {{}, output.StyleFontNames[3], ok && size > 0 ? size : 10.5, false};
    const int rows = int(Grid.size());
    const int columns = rows > 0 ? int(Grid[0].size()) : 1;
    // At least one row and column are asked for, so an empty grid still gives a table. Table cells
    // count from 1, grid cells from 0.
    office::Table &table = s.addTable(std::max(1, rows), std::max(1, columns));
    office::RunFormat cellFont = s.font();
    cellFont.size = 10;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            table.insertText(r + 1, c + 1, Grid[r].value(c), cellFont);
    // Comes after the cells are filled, as the widths are fitted to their contents.
    table.fitToContents(output.WordDocument->page().textWidth());
    s.endKey();
    return SaveWordExport(Name, output);
}

TBenchmarkExportNames BenchmarkExportNames(const QList<TListedCompany> &Companies, const QList<TPeriodEntry> &Periods,
                                           const QString &Kind)
{
    // Returns early because there is no company to name the export after. Empty Periods are
    // allowed and just leave the label out.
    if (Companies.isEmpty())
        return {Kind, Kind};
    QStringList names;
    for (const TListedCompany &c : Companies)
        names << c.Name;
    const QString compared = ComparedCompaniesText(names) + (Periods.isEmpty() ? QString() : PeriodEntryLabel(Periods[0]));
    return {compared + Kind, compared + QStringLiteral("财务分析报告")};
}

void FillBenchmarkWorkbook(const QList<QStringList> &Grid, const QString &Title, office::XlsxWorkbook &Book)
{
    Book.setTitle(Title);
    office::XlsxSheet &sheet = Book.addSheet(QStringLiteral("Sheet1"));
    sheet.setText(2, 2, QStringLiteral("行业比较"));
    sheet.setColumnWidth(1, 20);
    sheet.setColumnWidth(2, 30);
    // Grid cell (0, 0) goes to row 4, column 1, which keeps row 2 for the heading. Empty cells are
    // skipped and stay unwritten in the sheet.
    for (qsizetype r = 0; r < Grid.size(); ++r)
        for (qsizetype c = 0; c < Grid[r].size(); ++c)
            if (!Grid[r][c].isEmpty())
                sheet.setEnteredText(int(r) + 4, int(c) + 1, Grid[r][c]);
}
