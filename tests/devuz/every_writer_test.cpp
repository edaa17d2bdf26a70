// One table of small balance sheets through every writer of statement figures in turn, each step
// checked the same way: every total equals its coded items by the company's format or has no figure
// (a total the sheet gave stays as given; a heading or a "其中：" line is no member of any total),
// a total a sheet names among those every writer makes has its figure wherever one of its formulas
// is complete, every line is under its own item, no item has two rows. Beside a line no item takes
// (a company's own line inside the totals) no total is made of the coded items: what a total holds
// beyond its members stays what it was, so it moves by exactly the change of its items, and one
// with a figure keeps it. A total a writer is given that its items do not make up is refused,
// naming it, with nothing written, or stored as given: never made up of its items over what was
// given. A rule mended in one writer and not in another fails here for that other.

#include "devuz/statement_import.h"

#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "office/xlsx_workbook.h"
#include "shell/current_user.h"
#include "statements/amount.h"
#include "statements/batch_import.h"
#include "statements/cumulative_derivation.h"
#include "statements/data_modification.h"
#include "statements/following_totals.h"
#include "statements/periods.h"
#include "statements/statement_entry.h"
#include "statements/statement_rows.h"
#include "statements/total_rules.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

using namespace devuz;
using namespace statements;

namespace every_writer {

appserver::Database &db()
{
    return appserver::AppServer::database();
}

// A line of a sheet: its name and its figure in 万元 (none: the cell holds no number).
struct SheetLine {
    const char *name;
    std::optional<double> figure;
};

struct Fixture {
    const char *what;
    QList<SheetLine> lines;
    // Totals every writer gives a figure wherever one of their formulas is complete.
    QList<const char *> made = {};
    StatementFormat format = StatementFormat::New;
    // The totals the sheet gives hold each of its lines no item takes: a total holding none is made of
    // its items beside them.
    bool linesAccounted = false;
};

// What a step gave: the totals it was given (as given, what they hold beyond their members is theirs
// anew), or every figure it put back (撤消).
struct Step {
    QSet<QString> gave;
    bool putBack = false;
    // Period columns that take another's figures, by position: 数据计算's quarters and halves of the
    // balance sheet take the balances at the end of their last month.
    QHash<int, int> copied = {};
};

// Beside a line no item takes, by total and period column: what the total holds beyond what its
// members make up (the own line's share, which no writer can know).
using Rests = QHash<QPair<QString, int>, double>;

// Balance sheets, each with 货币资金 and 短期借款, which the writers change.
const Fixture kFixtures[] = {
    {"items with and without a number",
     {{"货币资金", 100}, {"应收账款", {}}, {"存货", 300}, {"短期借款", 200}, {"实收资本（或股本）", 200}}},
    {"totals given",
     {{"货币资金", 100}, {"存货", 300}, {"流动资产合计", 400}, {"资产总计", 400}, {"短期借款", 200},
      {"实收资本（或股本）", 200}, {"负债和所有者权益（或股东权益）总计", 400}}},
    {"a total without a number", {{"货币资金", 100}, {"存货", 300}, {"流动资产合计", {}}, {"短期借款", 200}}},
    {"a company's own line", {{"货币资金", 100}, {"存货", 300}, {"特别储备金", 50}, {"短期借款", 200}}},
    // A heading and a part of the line above are no lines of their own: the totals follow their items.
    {"a heading and a \"其中\" line with figures",
     {{"流动资产：", 999}, {"货币资金", 100}, {"其中：银行存款", 80}, {"存货", 300}, {"流动资产合计", 400},
      {"短期借款", 200}, {"实收资本（或股本）", 200}},
     {"110100", "100100", "200100", "330100"}},
    {"two lines of one name", {{"货币资金", 100}, {"其他应收款", 20}, {"其他应收款", 30}, {"短期借款", 200}}},
    // Balanced, so that 写数据 writes: no total is made up beside a line no item took.
    {"a company's own line in a balanced sheet", {{"货币资金", 100}, {"特别储备金", 50}, {"短期借款", 100}}},
    {"two lines of one name in a balanced sheet",
     {{"货币资金", 100}, {"其他应收款", 20}, {"其他应收款", 30}, {"短期借款", 100}}},
    {"a total contradicting its items",
     {{"货币资金", 100}, {"存货", 300}, {"流动资产合计", 9999}, {"短期借款", 200}, {"实收资本（或股本）", 200}}},
    // The sheet's totals count the own line (1,100 + 400 + 200): they move by the change of the coded
    // items, never made of them alone.
    {"a company's own line inside the totals the sheet gives",
     {{"货币资金", 1100}, {"应收账款", 400}, {"自编流动项目", 200}, {"流动资产合计", 1700}, {"资产总计", 1700}, {"短期借款", 700},
      {"实收资本（或股本）", 1000}, {"负债和所有者权益（或股东权益）总计", 1700}},
     {},
     StatementFormat::New,
     true},
    // 长期投资净额 of the investments, or of 长期投资合计 less a provision without a number: the first
    // is complete, so it and 资产总计 have a figure.
    {"two formulas of a total, one complete",
     {{"货币资金", 100}, {"长期股权投资", 900}, {"长期债权投资", 220}, {"长期投资合计", 1120}, {"减：长期投资减值准备", {}},
      {"短期借款", 200}, {"实收资本（或股本）", 1020}},
     {"121100", "100100"},
     StatementFormat::Old},
};

// The template's codes by item name.
QHash<QString, QString> templateCodes(StatementFormat format)
{
    QHash<QString, QString> out;
    for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), format).items)
        out.insert(i.name.trimmed(), i.code);
    return out;
}

// When set, each check also adds the year's rows as text, to compare the engines.
QStringList *g_rows = nullptr;

void addRows(const QString &company)
{
    const dataset::DataSet rows = db().query(
        QStringLiteral("select fd_code, fd_name, fd_flag, ") + periodColumns().join(u',')
            + QStringLiteral(" from db_zich where fd_comcode = ? and fd_date = '2012'"),
        {company});
    QStringList lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells{rows.asString(r, 0).trimmed(), rows.asString(r, 1).trimmed(), rows.asString(r, 2).trimmed()};
        for (int c = 0; c < 19; ++c)
            cells << (rows.isNull(r, 3 + c) ? QStringLiteral("-") : QString::number(rows.asFloat(r, 3 + c), 'f', 6));
        lines << cells.join(u'|');
    }
    lines.sort();
    *g_rows << company + u':' << lines;
}

// Whether a stored line without an item code is a line no item takes: an amount of the company's
// own, not a heading, a part of the line above, or a line of a template item.
bool lineNoItemTakes(const QString &name, const QHash<QString, QString> &codes)
{
    return !codes.contains(name) && !name.endsWith(u'：') && !name.startsWith(QStringLiteral("其中"));
}

// The company's 2012 balance sheet after a step, checked. given: the totals the last sheet gave,
// by code, in 万元; rests: beside a line no item takes, as the step before left them.
void ExpectSoundYear(const QString &companyId, const QString &company, const Fixture &fixture,
                     const QHash<QString, double> &given, Rests &rests, const Step &step)
{
    if (g_rows)
        addRows(company);
    const dataset::DataSet rows = db().query(
        QStringLiteral("select fd_code, fd_name, fd_flag, ") + periodColumns().join(u',')
            + QStringLiteral(", id from db_zich where fd_comcode = ? and fd_date = '2012' order by id"),
        {company});
    const QHash<QString, QString> codes = templateCodes(fixture.format);
    // The year's own lines and coded rows in printed order: a line lies in the total printed after it.
    UncodedRows ownLines;
    PrintedCodes printed;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.asString(r, 0).trimmed();
        if (rows.asString(r, 2).trimmed() == u"A")
            continue;
        if (!code.isEmpty()) {
            printed.append({rows.asInteger(r, 22), code});
        } else if (lineNoItemTakes(rows.asString(r, 1).trimmed(), codes)) {
            UncodedRow line{rows.asString(r, 1).trimmed(), {}, rows.asInteger(r, 22)};
            for (int c = 0; c < 19; ++c)
                if (!rows.isNull(r, 3 + c))
                    line.cells[size_t(c)] = rows.asFloat(r, 3 + c);
            ownLines << line;
        }
    }
    // figures[code][column]: an own row's, else an auxiliary row's; ownRows: the codes with a row of
    // their own (an auxiliary row stands for an item without a line, or derives it). A line without
    // an item code (a company's own, or one of an item's lines of different figures an import kept
    // apart) is no member of any total.
    QHash<QString, QList<std::optional<double>>> figures;
    QHash<QString, int> ownRows;
    std::array<bool, 19> beside{}; // the periods in which a line no item takes holds a figure
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.asString(r, 0).trimmed();
        const QString name = rows.asString(r, 1).trimmed();
        const bool auxiliary = rows.asString(r, 2).trimmed() == u"A";
        if (code.isEmpty()) {
            if (!auxiliary && lineNoItemTakes(name, codes))
                for (int c = 0; c < 19; ++c)
                    beside[c] = beside[c] || !rows.isNull(r, 3 + c);
            continue;
        }
        if (!auxiliary) {
            ++ownRows[code];
            // A line of the sheet named as an item is under that item.
            if (codes.contains(name)) {
                EXPECT_EQ(code, codes.value(name)) << name.toStdString();
            }
        }
        QList<std::optional<double>> &cells = figures[code];
        if (cells.isEmpty())
            cells.resize(19);
        for (int c = 0; c < 19; ++c)
            if (!rows.isNull(r, 3 + c) && (!auxiliary || !cells[c]))
                cells[c] = rows.asFloat(r, 3 + c);
    }
    for (auto it = ownRows.cbegin(); it != ownRows.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "rows of " << it.key().toStdString();
    // The company's own line is kept without an item.
    for (const SheetLine &line : fixture.lines) {
        if (codes.contains(QString::fromUtf8(line.name)) || !line.figure)
            continue;
        EXPECT_EQ(db().query(QStringLiteral("select count(*) from db_zich where fd_comcode = ? and fd_date = '2012' "
                                            "and fd_name = ? and coalesce(fd_code,'') <> ''"),
                             {company, QString::fromUtf8(line.name)})
                      .asInteger(0, 0),
                  0)
            << line.name;
    }

    const StatementFormat format = companyStatementFormat(companyId, company, QStringLiteral("db_zich"),
                                                          StatementKind::BalanceSheet, QStringLiteral("2012"));
    const TotalRuleSet &rules = totalRuleSet(format, StatementKind::BalanceSheet);
    const QSet<QString> totals = rules.targets();
    for (int c = 0; c < 19; ++c) {
        // What the lines standing in each total add to it.
        QHash<QString, double> standing;
        const QList<TOwnLine> lines = LinesBeside::ownLinesIn(ownLines, c);
        const TPlacedLines placed = PlaceOwnLines(StatementKind::BalanceSheet, format, lines, printed);
        for (qsizetype l = 0; l < lines.size(); ++l)
            if (!placed.StandsIn[l].isEmpty())
                standing[placed.StandsIn[l]] += placed.Signs[l] * lines[l].Figure.toWanYuan();
        // What a member counts for: its figure; nothing (0) without a line; a total the year lacks
        // made up of its own items. None: a line without a figure, or a total its items cannot make.
        std::function<std::optional<double>(const QString &, int)> member = [&](const QString &code,
                                                                                int depth) -> std::optional<double> {
            if (const std::optional<double> v = figures.value(code).value(c))
                return v;
            if (ownRows.contains(code) || depth > 8)
                return std::nullopt;
            if (!totals.contains(code))
                return 0.0;
            for (const Formula &f : rules.formulas()) {
                if (f.target != code)
                    continue;
                double sum = 0;
                bool whole = true;
                for (const Term &t : f.terms) {
                    const std::optional<double> v = member(t.code, depth + 1);
                    whole = whole && v.has_value();
                    sum += t.sign * v.value_or(0);
                }
                if (whole)
                    return sum;
            }
            return std::nullopt;
        };
        if (beside[c]) {
            for (const QString &total : totals) {
                const std::optional<double> figure = figures.value(total).value(c);
                const QPair<QString, int> key{total, c};
                const std::string where = total.toStdString() + ' ' + periodColumns().at(c).toStdString();
                if (!figure) {
                    EXPECT_TRUE(step.putBack || !rests.contains(key)) << where << ": a figure it could carry went";
                    rests.remove(key);
                    continue;
                }
                std::optional<double> made;
                for (const Formula &f : rules.formulas()) {
                    if (f.target != total || made)
                        continue;
                    double sum = 0;
                    bool whole = true;
                    for (const Term &t : f.terms) {
                        const std::optional<double> v = member(t.code, 0);
                        whole = whole && v.has_value();
                        sum += t.sign * v.value_or(0);
                    }
                    if (whole)
                        made = sum;
                }
                if (!made)
                    continue;
                const double rest = *figure - *made;
                if (const auto from = step.copied.constFind(c); from != step.copied.cend() && !rests.contains(key))
                    rests.insert(key, rests.value({total, *from}, rest));
                if (!step.putBack && !step.gave.contains(total)) {
                    // A total first given a figure holds the lines standing in it, where the statement
                    // prints it (the sheet's totals hold theirs).
                    EXPECT_TRUE(rests.contains(key) || std::abs(rest - standing.value(total)) < 1e-6
                                || (fixture.linesAccounted && std::abs(rest) < 1e-6))
                        << where << " = " << *figure << ": made of its coded items without the lines standing in it";
                    EXPECT_NEAR(rest, rests.value(key, rest), 1e-6)
                        << where << " = " << *figure << ": moved otherwise than its items, which make " << *made;
                }
                rests.insert(key, rest);
            }
            continue;
        }
        for (const QString &total : totals) {
            const std::optional<double> figure = figures.value(total).value(c);
            bool complete = false;
            bool equal = false;
            QString made;
            QString lacking;
            for (const Formula &f : rules.formulas()) {
                if (f.target != total)
                    continue;
                double sum = 0;
                bool whole = true;
                bool any = false;
                for (const Term &t : f.terms) {
                    const std::optional<double> v = member(t.code, 0);
                    if (!v && lacking.isEmpty())
                        lacking = t.code;
                    whole = whole && v.has_value();
                    any = any || figures.value(t.code).value(c).has_value() || (v && totals.contains(t.code));
                    sum += t.sign * v.value_or(0);
                }
                if (!whole || (!figure && !any))
                    continue;
                complete = true;
                equal = equal || (figure && std::abs(sum - *figure) < 1e-6);
                made = QString::number(sum);
            }
            if (!figure) {
                if (std::any_of(fixture.made.cbegin(), fixture.made.cend(),
                                [&total](const char *code) { return total == QLatin1String(code); })) {
                    EXPECT_FALSE(complete) << total.toStdString() << ' ' << periodColumns().at(c).toStdString()
                                           << " has no figure, its items make " << made.toStdString();
                }
                continue;
            }
            const QString where = total + u' ' + periodColumns().at(c) + QStringLiteral(" = ") + QString::number(*figure);
            if (given.contains(total) && std::abs(given.value(total) - *figure) < 1e-6)
                continue; // as the sheet gave it
            EXPECT_TRUE(complete) << "a figure over an item without one (" << lacking.toStdString()
                                  << "): " << where.toStdString();
            EXPECT_TRUE(!complete || equal) << where.toStdString() << ", its items make " << made.toStdString();
        }
    }
}

// The totals of a fixture given with a figure, by code.
QHash<QString, double> givenTotals(const Fixture &fixture)
{
    const QHash<QString, QString> codes = templateCodes(fixture.format);
    const QSet<QString> totals = totalRuleSet(fixture.format, StatementKind::BalanceSheet).targets();
    QHash<QString, double> out;
    for (const SheetLine &line : fixture.lines) {
        const QString code = codes.value(QString::fromUtf8(line.name));
        if (line.figure && totals.contains(code))
            out.insert(code, *line.figure);
    }
    return out;
}

// A 2012 balance sheet of the company in a workbook of the layout, book.xlsx in folder; its figures
// in 元.
void SaveBalanceSheet(const QString &folder, ImportLayout layout, const QString &company, const QList<SheetLine> &lines,
                      StatementFormat format = StatementFormat::New)
{
    const bool zp3 = layout == ImportLayout::ZP3;
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    int row;
    if (zp3) {
        sheet.setRowTexts(1, 1, {QStringLiteral("资产负债表")});
        sheet.setRowTexts(2, 1, {QStringLiteral("单位名称"), company});
        sheet.setRowTexts(3, 1, {QStringLiteral("报表期间"), QStringLiteral("201212"), QString(),
                                 format == StatementFormat::New ? QStringLiteral("企业类新准则2007版")
                                                                : QStringLiteral("企业类旧准则2005版")});
        sheet.setRowTexts(7, 1, {QStringLiteral("资产"), QString(), QStringLiteral("期末余额")});
        row = 8;
    } else {
        sheet.setText(1, 1, company + QStringLiteral(",2012-12,资产负债表"));
        row = 2;
    }
    for (const SheetLine &line : lines) {
        sheet.setText(row, 1, QString::fromUtf8(line.name));
        if (line.figure)
            sheet.setNumber(row, 3, *line.figure * 10000);
        else if (zp3)
            sheet.setEmpty(row, 3);
        ++row;
    }
    book.save(folder + QStringLiteral("/book.xlsx"));
}

// The figure a fixture's line of that name gives.
double sheetFigure(const Fixture &fixture, const char *name)
{
    for (const SheetLine &line : fixture.lines)
        if (qstrcmp(line.name, name) == 0 && line.figure)
            return *line.figure;
    return 0;
}

QString corpIdOf(const QString &company)
{
    return db().query(QStringLiteral("select id from corp where CorpCode = ?"), {company}).asString(0, 0);
}

// The workbooks of a folder imported by the batch import in a layout, saying nothing; the code of the
// company of that name, empty when there is none.
QString batchImported(const QString &folder, ImportLayout layout, const QString &name)
{
    ImportSink sink;
    sink.log = [](const QString &) {};
    sink.unmatched = [](const QString &) {};
    BatchImport(layout, sink).run(ListImportWorkbooks(folder, false));
    return db().query(QStringLiteral("select CorpCode from corp where CorpName = ?"), {name}).asString(0, 0);
}

// The figure of an item's own row at the year end (none: no row or no figure).
std::optional<double> yearFigure(const QString &company, const char *code)
{
    const dataset::DataSet d = db().query(QStringLiteral("select fd_year from db_zich where fd_comcode = ? and fd_date = '2012' "
                                                         "and fd_code = ? and coalesce(fd_flag,'') <> 'A'"),
                                          {company, QString::fromLatin1(code)});
    return d.rowCount() == 1 && !d.isNull(0, 0) ? std::optional<double>(d.asFloat(0, 0)) : std::nullopt;
}

// The year's rows as text: what a refused step must leave as it was.
QStringList yearRows(const QString &company)
{
    QStringList out;
    QStringList *const keep = g_rows;
    g_rows = &out;
    addRows(company);
    g_rows = keep;
    return out;
}

// The totals a sheet gave are stored as given: an import computes nothing over them.
void ExpectGivenAsGiven(const QString &company, const QHash<QString, double> &given)
{
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        EXPECT_EQ(yearFigure(company, it.key().toLatin1().constData()), it.value()) << it.key().toStdString();
}

// 流动资产合计, which the forms are given as 9,999: more than the items of any sheet make up.
const char *const kCurrentAssets = "110100";
constexpr double kContradicting = 9999;

// 写数据 of a statement's 2012 year end: texts typed by item code, every other item left as it is.
EntryRequest yearEndEntry(const QString &companyId, const QString &company, const QString &caption, const QString &table,
                          StatementKind kind, const QHash<QString, QString> &typed)
{
    EntryRequest r;
    r.companyId = companyId;
    r.companyCode = company;
    r.year = QStringLiteral("2012");
    r.statementCaption = caption;
    r.format = companyStatementFormat(companyId, company, table, kind, r.year);
    r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
    r.unit = MoneyUnit::WanYuan;
    for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, r.format).items)
        r.rows << (typed.contains(i.code) ? EntryRow{i.code, i.name, {typed.value(i.code)}, {true}}
                                          : EntryRow{i.code, i.name, {QString()}, {false}});
    return r;
}

// The same of the balance sheet.
EntryRequest entryOf(const QString &companyId, const QString &company, const QHash<QString, QString> &typed)
{
    return yearEndEntry(companyId, company, QStringLiteral("资产负债表"), QStringLiteral("db_zich"), StatementKind::BalanceSheet,
                        typed);
}

// The figure the year holds for an item at the year end: its own row's, else an auxiliary row's
// (DevUz's matching keeps an item without a line of the sheet in one).
std::optional<double> heldFigure(const QString &company, const char *code)
{
    const dataset::DataSet d = db().query(QStringLiteral("select fd_year from db_zich where fd_comcode = ? and fd_date = '2012' "
                                                         "and fd_code = ? and fd_year is not null "
                                                         "order by case when coalesce(fd_flag,'') = 'A' then 1 else 0 end, id"),
                                          {company, QString::fromLatin1(code)});
    return d.rowCount() > 0 ? std::optional<double>(d.asFloat(0, 0)) : std::nullopt;
}

// 写数据: 货币资金 and 短期借款 each 50 more at the year end, so that a balanced sheet stays so.
void enterMore(const QString &companyId, const QString &company)
{
    QHash<QString, QString> typed;
    for (const char *code : {"111001", "211001"})
        typed.insert(QString::fromLatin1(code), QString::number(yearFigure(company, code).value_or(0) + 50));
    try {
        WriteStatementEntry(entryOf(companyId, company, typed));
    } catch (const EntryBalanceError &) {
        // A year the steps before left out of balance is refused, and nothing is written.
    }
}

// 写数据 of 流动资产合计 alone as 9,999: refused, naming it, with nothing written, where its items
// make it up; where they cannot (one of them without a number) taken as typed, and then refused
// for the balance it breaks, or stored as typed. True: stored.
bool enterContradictingTotal(const QString &companyId, const QString &company)
{
    const QStringList before = yearRows(company);
    try {
        WriteStatementEntry(entryOf(companyId, company, {{QString::fromLatin1(kCurrentAssets), QString::number(kContradicting)}}));
    } catch (const EntryCellError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("流动资产合计（"))) << e.message().toStdString();
        EXPECT_EQ(yearRows(company), before);
        return false;
    } catch (const EntryBalanceError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("资产总额为9999"))) << e.message().toStdString();
        EXPECT_EQ(yearRows(company), before);
        return false;
    }
    EXPECT_EQ(heldFigure(company, kCurrentAssets), kContradicting);
    return true;
}

// 数据修改 of an item's year end: text typed over what the dialog loaded ("" empties it).
void modify(const QString &companyId, const QString &company, const char *code, const QString &name, const QString &text)
{
    ModificationKey key{QStringLiteral("db_zich"), company, QString::fromLatin1(code), {}, name, QStringLiteral("2012"),
                        companyId, {}};
    const ModificationRow loaded = LoadModificationRow(key, company, QStringLiteral("万元"));
    std::array<QString, 19> texts = loaded.texts;
    texts[18] = text;
    SaveModification(key, company, loaded, texts, QStringLiteral("万元"));
}

// After the imports, the writers of the form in turn on the company's year. A total they are given
// themselves is theirs from then on, as the sheet's are the imports'.
void ExpectSoundAfterTheForms(const QString &companyId, const QString &company, const Fixture &fixture,
                              const QHash<QString, double> &sheetGiven, Rests &rests)
{
    QHash<QString, double> given = sheetGiven;
    const QString currentAssets = QString::fromLatin1(kCurrentAssets);
    {
        SCOPED_TRACE("写数据");
        enterMore(companyId, company);
        ExpectSoundYear(companyId, company, fixture, given, rests, {});
    }
    {
        SCOPED_TRACE("写数据 of a total its items do not make up");
        const bool stored = enterContradictingTotal(companyId, company);
        if (stored)
            given.insert(currentAssets, kContradicting);
        ExpectSoundYear(companyId, company, fixture, given, rests, {stored ? QSet<QString>{currentAssets} : QSet<QString>{}});
    }
    {
        // Stored as typed, not made up of its items over it; the totals above it follow it.
        SCOPED_TRACE("数据修改 of a total its items do not make up");
        modify(companyId, company, kCurrentAssets, QStringLiteral("流动资产合计"), QString::number(kContradicting));
        EXPECT_EQ(heldFigure(company, kCurrentAssets), kContradicting);
        given.insert(currentAssets, kContradicting);
        ExpectSoundYear(companyId, company, fixture, given, rests, {{currentAssets}});
    }
    // A field emptied is 0, as 写数据 stores an empty cell.
    for (const char *text : {"120", "0", ""}) {
        SCOPED_TRACE(std::string("数据修改 ") + text);
        modify(companyId, company, "111001", QStringLiteral("货币资金"), QString::fromLatin1(text));
        EXPECT_EQ(yearFigure(company, "111001"), QByteArray(text).toDouble());
        ExpectSoundYear(companyId, company, fixture, given, rests, {});
    }
    {
        SCOPED_TRACE("数据计算");
        DeriveFromCumulative(company, {QStringLiteral("2012")}, companyId);
        ExpectSoundYear(companyId, company, fixture, given, rests, {{}, false, {{12, 2}, {13, 5}, {14, 8}, {15, 11}, {16, 5}, {17, 11}}});
    }
}

// DevUz's job of the company's 2012 balance sheet, new format, 万元, the year end ticked.
TImportJob yearEndJob(const QString &companyId, const QString &company, const QString &name, const QList<QStringList> &grid)
{
    TImportJob job;
    job.CorpId = companyId;
    job.CorpCode = company;
    job.CorpName = name;
    job.Year = QStringLiteral("2012");
    job.Type = 0;
    job.Format = 0;
    job.Unit = 2;
    job.Periods[18] = true;
    job.Grid = grid;
    return job;
}

void tick(std::initializer_list<int> Boxes, std::array<bool, 19> &Periods)
{
    Periods.fill(false);
    for (int b : Boxes)
        Periods[b] = true;
}

// 写数据 of the company's 2012 income statement with 销售费用 typed alone.
EntryRequest sellingExpenseEntry(const QString &companyId, const QString &company, const QString &figure)
{
    return every_writer::yearEndEntry(companyId, company, QStringLiteral("利润表"), QStringLiteral("db_lir"),
                                      StatementKind::IncomeStatement, {{QStringLiteral("414506"), figure}});
}

} // namespace every_writer

using every_writer::ExpectSoundAfterTheForms;
using every_writer::ExpectGivenAsGiven;
using every_writer::ExpectSoundYear;
using every_writer::Fixture;
using every_writer::SheetLine;
using every_writer::Step;
using every_writer::batchImported;
using every_writer::corpIdOf;
using every_writer::givenTotals;
using every_writer::kFixtures;


// DevUz: the first import (through the matching window where items are left), a repeat with
// 货币资金 changed, its 撤消; then 写数据, 数据修改 and 数据计算, and 撤消 of the first import. 12月
// and 年终 are imported.
static void DevUzAndTheForms()
{
    for (const Fixture &fixture : kFixtures) {
        SCOPED_TRACE(fixture.what);
        every_writer::db().execute(QStringLiteral("delete from db_zich"));
        every_writer::db().execute(QStringLiteral("delete from CorpTable"));
        TImportJob job;
        job.CorpId = QStringLiteral("9");
        job.CorpCode = QStringLiteral("100001");
        job.CorpName = QStringLiteral("华信机械有限公司");
        job.Year = QStringLiteral("2012");
        job.Type = 0;
        job.Format = fixture.format == StatementFormat::New ? 0 : 1;
        job.Unit = 2;
        every_writer::tick({11, 18}, job.Periods);
        for (const SheetLine &line : fixture.lines) {
            const QString figure = line.figure ? QString::number(*line.figure) : QString();
            job.Grid << QStringList{QString::fromUtf8(line.name), figure, figure};
        }
        const QHash<QString, double> given = givenTotals(fixture);
        const double cash = every_writer::sheetFigure(fixture, "货币资金");
        const Step sheet{QSet<QString>(given.keyBegin(), given.keyEnd())};
        const Step putBack{{}, true};
        every_writer::Rests rests;
        const auto answer = [](const QString &) { return true; };
        TImportTarget imported;
        {
            SCOPED_TRACE("DevUz first import");
            const TImportResult first = RunImport(job, answer);
            imported = first.target;
            if (first.kind == TImportResult::Kind::Matching) {
                QList<QPair<QString, QString>> window;
                for (const QString &item : first.UnmatchedItems)
                    window.append({item, QString()});
                imported = ApplyManualMatches(first.target, window);
            }
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), cash);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given, rests, sheet);
            ExpectGivenAsGiven(job.CorpCode, given);
        }
        // 货币资金 changed: the sheet's line of it, 10 more.
        const auto cashAt = [&](TImportJob &Job, double Figure) {
            for (QStringList &line : Job.Grid)
                if (line.first() == u"货币资金")
                    line = QStringList{line.first(), QString::number(Figure), QString::number(Figure)};
        };
        TImportJob changed = job;
        cashAt(changed, cash + 10);
        TImportResult repeated;
        {
            SCOPED_TRACE("DevUz repeat");
            repeated = RunImport(changed, answer);
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), cash + 10);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given, rests, sheet);
            ExpectGivenAsGiven(job.CorpCode, given);
        }
        {
            SCOPED_TRACE("DevUz 撤消");
            RestoreReplacedFigures(repeated.target, repeated.Replaced);
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), cash);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given, rests, putBack);
        }
        {
            // The year's rows without a number stay lines without one to the totals.
            SCOPED_TRACE("DevUz repeat of the lines with a number only, and its 撤消");
            TImportJob numbered = job;
            numbered.Grid.removeIf([](const QStringList &line) { return line.value(1).isEmpty(); });
            cashAt(numbered, cash + 30);
            const TImportResult again = RunImport(numbered, answer);
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), cash + 30);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given, rests, sheet);
            ExpectGivenAsGiven(job.CorpCode, given);
            RestoreReplacedFigures(again.target, again.Replaced);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given, rests, putBack);
        }
        ExpectSoundAfterTheForms(job.CorpId, job.CorpCode, fixture, given, rests);
        {
            SCOPED_TRACE("DevUz 撤消 of the first import, the forms' rows kept");
            UndoImport(imported);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given, rests, putBack);
        }
    }
}

// The batch import in both layouts, each for a company of its own, the workbook imported twice;
// then the forms on the company's year.
static void TheBatchImportAndTheForms()
{
    int n = 0;
    for (const Fixture &fixture : kFixtures)
        for (const ImportLayout layout : {ImportLayout::ZP3, ImportLayout::Tarvel}) {
            const bool zp3 = layout == ImportLayout::ZP3;
            // The bank lists are read by the new format's items only.
            if (!zp3 && fixture.format == StatementFormat::Old)
                continue;
            SCOPED_TRACE(std::string(fixture.what) + (zp3 ? " ZP3" : " bank list"));
            const QString name = QStringLiteral("表格公司%1").arg(++n);
            QTemporaryDir dir;
            every_writer::SaveBalanceSheet(dir.path(), layout, name, fixture.lines, fixture.format);
            const QHash<QString, double> given = givenTotals(fixture);
            every_writer::Rests rests;
            QString company;
            for (const char *step : {"first import", "again"}) {
                SCOPED_TRACE(step);
                company = batchImported(dir.path(), layout, name);
                ASSERT_FALSE(company.isEmpty());
                EXPECT_EQ(every_writer::yearFigure(company, "111001"), every_writer::sheetFigure(fixture, "货币资金"));
                ExpectSoundYear(corpIdOf(company), company, fixture, given, rests, {QSet<QString>(given.keyBegin(), given.keyEnd())});
                ExpectGivenAsGiven(company, given);
            }
            ExpectSoundAfterTheForms(corpIdOf(company), company, fixture, given, rests);
        }
}

static void startDatabase(std::unique_ptr<TestDatabase> &db, appserver::Engine engine)
{
    db = std::make_unique<TestDatabase>(engine);
    db->start();
    InsertCompanyRecord(9, QStringLiteral("100001"), QStringLiteral("华信机械有限公司"));
    CurUser().OrgId = 1;
}

class EveryWriterTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override { startDatabase(m_db, GetParam()); }
    void TearDown() override { m_db.reset(); }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(EveryWriterTest, DevUzAndTheFormsKeepEveryTotalSound)
{
    DevUzAndTheForms();
}

TEST_P(EveryWriterTest, TheBatchImportAndTheFormsKeepEveryTotalSound)
{
    TheBatchImportAndTheForms();
}

namespace every_writer {

// The company's row of an item in a table's year (its own, not an auxiliary one): the figure of a
// period column, none without a row or a figure.
std::optional<double> itemFigure(const QString &table, const QString &company, const char *code, const char *column)
{
    const dataset::DataSet d = db().query(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from ") + table
                                              + QStringLiteral(" where fd_comcode = ? and fd_date = '2012' and fd_code = ? "
                                                               "and coalesce(fd_flag,'') <> 'A'"),
                                          {company, QString::fromLatin1(code)});
    return d.rowCount() == 1 && !d.isNull(0, 0) ? std::optional<double>(d.asFloat(0, 0)) : std::nullopt;
}

// The rows of the year without an item code, every column but the id, as text.
QStringList uncodedRows(const QString &table, const QString &company)
{
    const dataset::DataSet d = db().query(QStringLiteral("select fd_name, fd_flag, ") + periodColumns().join(u',')
                                              + QStringLiteral(" from ") + table
                                              + QStringLiteral(" where fd_comcode = ? and coalesce(fd_code,'') = '' order by id"),
                                          {company});
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < d.fieldCount(); ++c)
            cells << (d.isNull(r, c) ? QStringLiteral("-") : d.asString(r, c));
        out << cells.join(u'|');
    }
    return out;
}

} // namespace every_writer

// A sheet's second 其中：利息支出, under 营业成本, stays without an item code (the one under 财务费用 is
// the item's). A line without a code is no member of any total: 数据修改, 写数据 and 数据计算 make
// every total of the coded items, as without that line; the line stays as stored, the per-share
// figure as it was, and no box names the line.
TEST_P(EveryWriterTest, AnUncodedLineIsNoMemberOfAnyTotal)
{
    using every_writer::itemFigure;
    using every_writer::uncodedRows;
    QTemporaryDir dir;
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    sheet.setRowTexts(1, 1, {QStringLiteral("利润表")});
    sheet.setRowTexts(2, 1, {QStringLiteral("单位名称"), QStringLiteral("利息公司")});
    sheet.setRowTexts(3, 1, {QStringLiteral("报表期间"), QStringLiteral("201212"), QString(), QStringLiteral("企业类新准则2007版")});
    sheet.setRowTexts(7, 1, {QStringLiteral("项目"), QStringLiteral("本期数")});
    const std::pair<const char *, double> lines[] = {
        {"一、营业收入", 5000}, {"减：营业成本", 3000}, {"其中：利息支出", 20}, {"营业税金及附加", 100},
        {"销售费用", 550}, {"管理费用", 400}, {"财务费用", 168}, {"其中：利息支出", 30}, {"二、营业利润", 782},
        {"加：营业外收入", 10}, {"减：营业外支出", 3}, {"三、利润总额", 789}, {"减：所得税费用", 197.25},
        {"四、净利润", 591.75}};
    int row = 8;
    for (const auto &[name, figure] : lines) {
        sheet.setText(row, 1, QString::fromUtf8(name));
        sheet.setNumber(row++, 3, figure * 10000);
    }
    sheet.setText(row, 1, QStringLiteral("(一)基本每股收益"));
    sheet.setNumber(row, 3, 0.38);
    book.save(dir.filePath(QStringLiteral("lir.xlsx")));
    const QString company = batchImported(dir.path(), ImportLayout::ZP3, QStringLiteral("利息公司"));
    ASSERT_FALSE(company.isEmpty());
    const QString companyId = corpIdOf(company);
    const QString lir = QStringLiteral("db_lir");
    ASSERT_EQ(itemFigure(lir, company, "450000", "fd_year"), 30.0);
    const QStringList uncoded = uncodedRows(lir, company);
    ASSERT_EQ(uncoded.size(), 1);
    ASSERT_TRUE(uncoded.first().startsWith(QStringLiteral("其中：利息支出|"))) << uncoded.first().toStdString();

    const auto expectProfit = [&](const QString &table, const char *column, double operating) {
        EXPECT_EQ(itemFigure(table, company, "420100", column), operating);
        EXPECT_EQ(itemFigure(table, company, "430100", column), operating + 7);
        EXPECT_EQ(itemFigure(table, company, "440100", column), operating + 7 - 197.25);
        EXPECT_EQ(itemFigure(table, company, "460101", column), 0.38);
    };
    // period: the field's place (fd_month12 11, fd_year 18).
    const auto modify = [&](const QString &table, int period, const QString &text) {
        ModificationKey key{table, company, QStringLiteral("414506"), {}, QStringLiteral("销售费用"), QStringLiteral("2012"),
                            companyId, {}};
        const ModificationRow loaded = LoadModificationRow(key, company, QStringLiteral("万元"));
        std::array<QString, 19> texts = loaded.texts;
        texts[period] = text;
        const ModificationPreview preview = PreviewModification(key, company, loaded, texts, QStringLiteral("万元"));
        EXPECT_EQ(preview.totals, (QStringList{QStringLiteral("营业利润"), QStringLiteral("利润总额"), QStringLiteral("净利润")}));
        EXPECT_EQ(UncomputedTotalsNote(preview.uncomputed), QString());
        EXPECT_EQ(modificationSavedText(SaveModification(key, company, loaded, texts, QStringLiteral("万元"))),
                  QStringLiteral("数据已保存。"));
    };
    {
        SCOPED_TRACE("数据修改 550 → 560");
        modify(lir, 18, QStringLiteral("560"));
        expectProfit(lir, "fd_year", 772);
        EXPECT_EQ(uncodedRows(lir, company), uncoded);
    }
    {
        SCOPED_TRACE("写数据 570");
        const EntryRequest r = every_writer::sellingExpenseEntry(companyId, company, QStringLiteral("570"));
        EXPECT_EQ(UncomputedTotalsNote(PlanStatementEntry(r).uncomputed), QString());
        EXPECT_EQ(UncomputedTotalsNote(WriteStatementEntry(r).uncomputed), QString());
        expectProfit(lir, "fd_year", 762);
        EXPECT_EQ(uncodedRows(lir, company), uncoded);
    }
    {
        // The running statement's December changed, then the year derived from it.
        SCOPED_TRACE("数据修改 of the running statement, then 数据计算");
        const QString running = QStringLiteral("db_lirc");
        const QStringList uncodedRunning = uncodedRows(running, company);
        modify(running, 11, QStringLiteral("560"));
        expectProfit(running, "fd_month12", 772);
        EXPECT_EQ(uncodedRows(running, company), uncodedRunning);
        DeriveFromCumulative(company, {QStringLiteral("2012")}, companyId);
        EXPECT_EQ(itemFigure(lir, company, "414506", "fd_year"), 560.0);
        expectProfit(lir, "fd_year", 772);
    }
}

// The sheet of a company's own line 自编流动项目 200 inside 流动资产合计 1,700 and 资产总计 1,700: 货币资金
// and 短期借款 each 10 more give every total the same figure whichever writer makes the change last,
// each moved by exactly the 10 (1,710), never made of the coded items alone (1,510) nor left without
// one: a repeat of each import without its totals, 写数据 and 数据修改. 写数据 of 货币资金 alone is
// refused naming the totals the company would have.
TEST_P(EveryWriterTest, TheSameChangeGivesEveryTotalOneFigureWhicheverWriterMakesIt)
{
    using every_writer::SaveBalanceSheet;
    const QList<SheetLine> sheet{{"货币资金", 1100}, {"应收账款", 400}, {"自编流动项目", 200}, {"流动资产合计", 1700},
                                 {"资产总计", 1700}, {"短期借款", 700}, {"实收资本（或股本）", 1000},
                                 {"负债和所有者权益（或股东权益）总计", 1700}};
    const QList<SheetLine> changed{{"货币资金", 1110}, {"应收账款", 400}, {"自编流动项目", 200}, {"短期借款", 710},
                                   {"实收资本（或股本）", 1000}};
    const std::pair<const char *, std::function<void(const QString &, const QString &)>> writers[] = {
        {"DevUz",
         [](const QString &companyId, const QString &company) {
             const TImportJob job = every_writer::yearEndJob(
                 companyId, company, QStringLiteral("本表公司"),
                 {{QStringLiteral("货币资金"), QStringLiteral("1110")}, {QStringLiteral("短期借款"), QStringLiteral("710")}});
             EXPECT_EQ(RunImport(job, [](const QString &) { return true; }).kind, TImportResult::Kind::Repeated);
         }},
        {"ZP3",
         [&](const QString &, const QString &) {
             QTemporaryDir dir;
             SaveBalanceSheet(dir.path(), ImportLayout::ZP3, QStringLiteral("本表公司"), changed);
             batchImported(dir.path(), ImportLayout::ZP3, QStringLiteral("本表公司"));
         }},
        {"bank list",
         [&](const QString &, const QString &) {
             QTemporaryDir dir;
             SaveBalanceSheet(dir.path(), ImportLayout::Tarvel, QStringLiteral("本表公司"), changed);
             batchImported(dir.path(), ImportLayout::Tarvel, QStringLiteral("本表公司"));
         }},
        {"写数据",
         [](const QString &companyId, const QString &company) {
             try {
                 WriteStatementEntry(every_writer::entryOf(companyId, company, {{QStringLiteral("111001"), QStringLiteral("1110")}}));
                 ADD_FAILURE() << "out of balance, written";
             } catch (const EntryBalanceError &e) {
                 EXPECT_TRUE(e.message().contains(QStringLiteral("1710")) && !e.message().contains(QStringLiteral("1510")))
                     << e.message().toStdString();
             }
             WriteStatementEntry(every_writer::entryOf(
                 companyId, company, {{QStringLiteral("111001"), QStringLiteral("1110")}, {QStringLiteral("211001"), QStringLiteral("710")}}));
         }},
        {"数据修改",
         [](const QString &companyId, const QString &company) {
             every_writer::modify(companyId, company, "111001", QStringLiteral("货币资金"), QStringLiteral("1110"));
             every_writer::modify(companyId, company, "211001", QStringLiteral("短期借款"), QStringLiteral("710"));
         }},
    };
    for (const auto &[writer, change] : writers) {
        SCOPED_TRACE(writer);
        every_writer::db().execute(QStringLiteral("delete from db_zich"));
        QTemporaryDir dir;
        SaveBalanceSheet(dir.path(), ImportLayout::ZP3, QStringLiteral("本表公司"), sheet);
        const QString company = batchImported(dir.path(), ImportLayout::ZP3, QStringLiteral("本表公司"));
        ASSERT_FALSE(company.isEmpty());
        change(corpIdOf(company), company);
        EXPECT_EQ(every_writer::yearFigure(company, "111001"), 1110.0);
        for (const char *total : {"110100", "100100", "330100"})
            EXPECT_EQ(every_writer::yearFigure(company, total), 1710.0) << total;
        // The liabilities hold no own line: made of their items by the first import, moved by the 10.
        for (const char *total : {"210100", "200100"})
            EXPECT_EQ(every_writer::yearFigure(company, total), 710.0) << total;
    }
}

// A company's own line 自编流动项目 32 inside the given 流动资产合计 1,532 lies in it and in 资产总计 over it
// alone. A first import computes every total the sheet leaves empty, each of its items (非流动资产合计
// 2,400, 流动负债合计 1,305, 非流动负债合计 750, 负债合计 2,055 …), and says so. A later change of the line
// (32 → 57) with 货币资金 10 more moves 流动资产合计 and 资产总计 by the whole 35, the liabilities by 短期借款's
// 35, says they were moved, and keeps every other total as it was: none holds the line.
TEST_P(EveryWriterTest, AnOwnLineLiesInTheTotalsHoldingItAlone)
{
    using every_writer::SaveBalanceSheet;
    const QList<SheetLine> sheet{{"货币资金", 1100}, {"应收账款", 400}, {"自编流动项目", 32}, {"流动资产合计", 1532},
                                 {"固定资产", 2400}, {"资产总计", 3932}, {"短期借款", 700}, {"应付账款", 605},
                                 {"长期借款", 750}, {"实收资本（或股本）", 1877},
                                 {"负债和所有者权益（或股东权益）总计", 3932}};
    const QList<SheetLine> changed{{"货币资金", 1110}, {"应收账款", 400}, {"自编流动项目", 57}, {"固定资产", 2400},
                                   {"短期借款", 735}, {"应付账款", 605}, {"长期借款", 750}, {"实收资本（或股本）", 1877}};
    // What an import told: the company, the totals made of their items, those moved by a change, and
    // the other lines of its box.
    struct Told {
        QString company;
        QStringList computed;
        QStringList carried;
        QString rest;
    };
    const auto devUz = [&](const QList<SheetLine> &lines) {
        QList<QStringList> grid;
        for (const SheetLine &line : lines)
            grid << QStringList{QString::fromUtf8(line.name), QString::number(*line.figure)};
        const TImportJob job =
            every_writer::yearEndJob(QStringLiteral("9"), QStringLiteral("100001"), QStringLiteral("华信机械有限公司"), grid);
        TImportResult result = RunImport(job, [](const QString &) { return true; });
        if (result.kind == TImportResult::Kind::Matching) {
            QList<QPair<QString, QString>> window;
            for (const QString &item : result.UnmatchedItems)
                window.append({item, QString()});
            result.target = ApplyManualMatches(result.target, window);
        }
        const TImportNotes &notes = result.target.Notes;
        return Told{job.CorpCode, notes.ComputedTotals, notes.CarriedTotals,
                    (notes.UncomputedTotals + notes.ClearedTotals).join(u'|')};
    };
    const auto batch = [&](ImportLayout layout, const QList<SheetLine> &lines) {
        QTemporaryDir dir;
        SaveBalanceSheet(dir.path(), layout, QStringLiteral("本表公司"), lines);
        Told told;
        ImportSink sink;
        sink.log = [&told](const QString &line) {
            const auto listed = [&line](const QString &heading) {
                const qsizetype at = line.indexOf(heading);
                return at < 0 ? QStringList{} : line.mid(at + heading.size()).split(QStringLiteral("、"));
            };
            told.computed += listed(QStringLiteral("由各项自动计算："));
            told.carried += listed(CarriedTotalsHeading());
            if (line.contains(QStringLiteral("没有计算")) || line.contains(QStringLiteral("原有数值已删除")))
                told.rest += line;
        };
        sink.unmatched = [](const QString &) {};
        BatchImport(layout, sink).run(ListImportWorkbooks(dir.path(), false));
        told.company = every_writer::db()
                           .query(QStringLiteral("select CorpCode from corp where CorpName = ?"), {QStringLiteral("本表公司")})
                           .asString(0, 0);
        return told;
    };
    const std::pair<const char *, std::function<Told(const QList<SheetLine> &)>> writers[] = {
        {"DevUz", devUz},
        {"ZP3", [&](const QList<SheetLine> &lines) { return batch(ImportLayout::ZP3, lines); }},
        {"bank list", [&](const QList<SheetLine> &lines) { return batch(ImportLayout::Tarvel, lines); }},
    };
    // DevUz keeps a total the sheet has no line of in an auxiliary row.
    const auto expectTotals = [&](const QString &company, const std::map<const char *, double> &figures) {
        for (const auto &[code, figure] : figures)
            EXPECT_EQ(every_writer::heldFigure(company, code), figure) << code;
    };
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out << QString::fromUtf8(name);
        out.sort();
        return out;
    };
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    for (const auto &[writer, import] : writers) {
        SCOPED_TRACE(writer);
        every_writer::db().execute(QStringLiteral("delete from db_zich"));
        {
            SCOPED_TRACE("first import");
            const Told told = import(sheet);
            expectTotals(told.company, {{"110100", 1532}, {"120100", 2400}, {"100100", 3932}, {"210100", 1305}, {"220100", 750},
                          {"200100", 2055}, {"320100", 1877}, {"330100", 3932}});
            EXPECT_EQ(sorted(told.computed), names({"非流动资产合计", "流动负债合计", "非流动负债合计", "负债合计",
                                                    "所有者权益（或股东权益）合计"}));
            EXPECT_TRUE(told.carried.isEmpty()) << told.carried.join(u',').toStdString();
            EXPECT_EQ(told.rest, QString());
        }
        {
            SCOPED_TRACE("the own line changed");
            const Told told = import(changed);
            expectTotals(told.company, {{"110100", 1567}, {"120100", 2400}, {"100100", 3967}, {"210100", 1340}, {"220100", 750},
                          {"200100", 2090}, {"320100", 1877}, {"330100", 3967}});
            EXPECT_TRUE(told.computed.isEmpty()) << told.computed.join(u',').toStdString();
            EXPECT_EQ(sorted(told.carried), names({"流动资产合计", "资产总计", "流动负债合计", "负债合计",
                                                   "负债和所有者权益（或股东权益）总计"}));
            EXPECT_EQ(told.rest, QString());
        }
    }
}

namespace every_writer {

// The company's rows of a table's year in id order, as the raw table shows them: name, code, flag
// and every figure.
QStringList rowsInOrder(const QString &table, const QString &company)
{
    const dataset::DataSet d = db().query(QStringLiteral("select fd_name, fd_code, fd_flag, ") + periodColumns().join(u',')
                                              + QStringLiteral(" from ") + table
                                              + QStringLiteral(" where fd_comcode = ? and fd_date = '2012' order by id"),
                                          {company});
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r) {
        QStringList cells{d.asString(r, 0), d.asString(r, 1).trimmed(), d.asString(r, 2).trimmed()};
        for (int c = 3; c < d.fieldCount(); ++c)
            cells << (d.isNull(r, c) ? QStringLiteral("-") : QString::number(d.asFloat(r, c), 'f', 6));
        out << cells.join(u'|');
    }
    return out;
}

// The names of those rows that are lines of the sheet, in id order.
QStringList sheetLinesInOrder(const QString &company, const QList<SheetLine> &sheet)
{
    QSet<QString> names;
    for (const SheetLine &line : sheet)
        names.insert(QString::fromUtf8(line.name));
    QStringList out;
    for (const QString &row : rowsInOrder(QStringLiteral("db_zich"), company))
        if (const QString name = row.section(u'|', 0, 0); names.contains(name))
            out << name;
    return out;
}

QStringList namesOf(const QList<SheetLine> &sheet)
{
    QStringList out;
    for (const SheetLine &line : sheet)
        out << QString::fromUtf8(line.name);
    return out;
}

// The company's rows of a table's year by id: their names.
QMap<qint64, QString> rowIds(const QString &table, const QString &company)
{
    const dataset::DataSet d = db().query(QStringLiteral("select id, fd_name from ") + table
                                              + QStringLiteral(" where fd_comcode = ? and fd_date = '2012'"),
                                          {company});
    QMap<qint64, QString> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.insert(d.asInteger(r, 0), d.asString(r, 1));
    return out;
}

// Every row of Before is still there under its id and name: a writer changed it where it stands.
void ExpectRowsStayed(const QMap<qint64, QString> &Before, const QMap<qint64, QString> &After)
{
    for (auto it = Before.cbegin(); it != Before.cend(); ++it)
        EXPECT_EQ(After.value(it.key()), it.value()) << "row " << it.key() << " (" << it.value().toStdString() << ") moved";
}

} // namespace every_writer

// 货币资金 given twice with two figures is kept in two rows without a code; a later import whose sheet
// gives it once puts it under its item, the two rows giving way (撤消 puts them back where they
// stood), and the totals follow it.
TEST_P(EveryWriterTest, AnItemGivenTwiceThenOnceGoesUnderItsItem)
{
    using every_writer::yearFigure;
    const QString company = QStringLiteral("100001");
    const auto job = [&](const QList<QStringList> &grid) {
        return every_writer::yearEndJob(QStringLiteral("9"), company, QStringLiteral("华信机械有限公司"), grid);
    };
    const auto cashRows = [&] {
        return every_writer::db()
            .query(QStringLiteral("select count(*) from db_zich where fd_comcode = ? and fd_date = '2012' and fd_name = ? "
                                  "and coalesce(fd_code,'') = ''"),
                   {company, QStringLiteral("货币资金")})
            .asInteger(0, 0);
    };
    const auto answer = [](const QString &) { return true; };
    const TImportResult first = RunImport(job({{QStringLiteral("货币资金"), QStringLiteral("100")},
                                               {QStringLiteral("货币资金"), QStringLiteral("120")},
                                               {QStringLiteral("存货"), QStringLiteral("300")},
                                               {QStringLiteral("短期借款"), QStringLiteral("200")}}),
                                          answer);
    if (first.kind == TImportResult::Kind::Matching) {
        QList<QPair<QString, QString>> window;
        for (const QString &item : first.UnmatchedItems)
            window.append({item, QString()});
        ApplyManualMatches(first.target, window);
    }
    ASSERT_EQ(yearFigure(company, "111001"), std::nullopt);
    ASSERT_EQ(cashRows(), 2);
    const QStringList before = every_writer::rowsInOrder(QStringLiteral("db_zich"), company);
    const TImportResult again = RunImport(job({{QStringLiteral("货币资金"), QStringLiteral("110")},
                                               {QStringLiteral("存货"), QStringLiteral("300")},
                                               {QStringLiteral("短期借款"), QStringLiteral("200")}}),
                                          answer);
    EXPECT_EQ(again.kind, TImportResult::Kind::Repeated);
    EXPECT_TRUE(again.target.Notes.UnpairedRows.isEmpty()) << again.target.Notes.UnpairedRows.join(u',').toStdString();
    EXPECT_EQ(yearFigure(company, "111001"), 110.0);
    EXPECT_EQ(cashRows(), 0);
    EXPECT_EQ(every_writer::heldFigure(company, "110100"), 410.0);
    RestoreReplacedFigures(again.target, again.Replaced);
    EXPECT_EQ(yearFigure(company, "111001"), std::nullopt);
    EXPECT_EQ(cashRows(), 2);
    // The two rows back where they stood, at the top of the year.
    EXPECT_EQ(every_writer::rowsInOrder(QStringLiteral("db_zich"), company), before);
}


// A repeat whose sheet brings lines the year lacks (a company's own line above every other, one
// between two items, a coded item the year has no row of) writes each where the sheet prints it:
// the raw table then reads as the sheet, so each own line lies in the first total printed after
// it. 撤消 of DevUz's repeat gives back the rows as they stood, in their order, with their figures.
TEST_P(EveryWriterTest, ALineTheYearLacksLandsWhereTheSheetPrintsIt)
{
    using every_writer::SaveBalanceSheet;
    using every_writer::namesOf;
    using every_writer::rowsInOrder;
    using every_writer::sheetLinesInOrder;
    const QList<SheetLine> first{{"货币资金", 1100}, {"存货", 300}, {"流动资产合计", 1400}, {"资产总计", 1400}, {"短期借款", 700},
                                 {"实收资本（或股本）", 700}, {"负债和所有者权益（或股东权益）总计", 1400}};
    const QList<SheetLine> more{{"预付工程款（自编）", 10}, {"货币资金", 1100}, {"应收账款", 400}, {"自编流动项目", 200},
                                {"存货", 300}, {"流动资产合计", 2010}, {"资产总计", 2010}, {"短期借款", 700},
                                {"自编流动负债", 610}, {"实收资本（或股本）", 700}, {"负债和所有者权益（或股东权益）总计", 2010}};
    const auto batch = [](ImportLayout layout) {
        return [layout](const QList<SheetLine> &lines) {
            QTemporaryDir dir;
            SaveBalanceSheet(dir.path(), layout, QStringLiteral("本表公司"), lines);
            return batchImported(dir.path(), layout, QStringLiteral("本表公司"));
        };
    };
    const std::pair<const char *, std::function<QString(const QList<SheetLine> &)>> imports[] = {
        {"ZP3", batch(ImportLayout::ZP3)},
        {"bank list", batch(ImportLayout::Tarvel)},
    };
    for (const auto &[layout, import] : imports) {
        SCOPED_TRACE(layout);
        every_writer::db().execute(QStringLiteral("delete from db_zich"));
        import(first);
        const QString company = import(more);
        ASSERT_FALSE(company.isEmpty());
        EXPECT_EQ(sheetLinesInOrder(company, more), namesOf(more));
        EXPECT_EQ(every_writer::yearFigure(company, "110100"), 2010.0);
    }

    SCOPED_TRACE("DevUz");
    every_writer::db().execute(QStringLiteral("delete from db_zich"));
    const QString company = QStringLiteral("100001");
    const auto job = [&](const QList<SheetLine> &lines) {
        QList<QStringList> grid;
        for (const SheetLine &line : lines)
            grid << QStringList{QString::fromUtf8(line.name), QString::number(*line.figure)};
        return every_writer::yearEndJob(QStringLiteral("9"), company, QStringLiteral("华信机械有限公司"), grid);
    };
    const auto answer = [](const QString &) { return true; };
    const TImportResult imported = RunImport(job(first), answer);
    if (imported.kind == TImportResult::Kind::Matching)
        ApplyManualMatches(imported.target, {});
    const QStringList before = rowsInOrder(QStringLiteral("db_zich"), company);
    ASSERT_EQ(sheetLinesInOrder(company, first), namesOf(first));
    // Asked first: the repeat tried and the repeat written move the same rows, under other ids.
    QStringList asked;
    const TImportResult repeated = RunImport(job(more), answer, {}, [&asked](const QString &Question) {
        asked << Question;
        return true;
    });
    ASSERT_EQ(repeated.kind, TImportResult::Kind::Repeated);
    EXPECT_EQ(asked.size(), 1);
    // The rows below the new ones moved, not replaced: it wrote the sheet's four and removed none.
    QStringList written;
    for (const TYearRow &row : repeated.target.ImportedRows)
        written << row.Name;
    EXPECT_EQ(written.mid(0, 4), (QStringList{QStringLiteral("预付工程款（自编）"), QStringLiteral("应收账款"),
                                              QStringLiteral("自编流动项目"), QStringLiteral("自编流动负债")}));
    EXPECT_TRUE(repeated.target.RemovedRows.isEmpty());
    EXPECT_EQ(sheetLinesInOrder(company, more), namesOf(more));
    EXPECT_EQ(every_writer::yearFigure(company, "113001"), 400.0);
    RestoreReplacedFigures(repeated.target, repeated.Replaced);
    EXPECT_EQ(rowsInOrder(QStringLiteral("db_zich"), company), before);
}

// 写数据, 数据修改 and 数据计算 write a year's rows where they stand: none is deleted and written again
// under another id, an own line among them (the second 其中：利息支出), so the statement keeps its order.
TEST_P(EveryWriterTest, TheFormsKeepTheRowsOfAYearWhereTheyStand)
{
    using every_writer::rowIds;
    QTemporaryDir dir;
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    sheet.setRowTexts(1, 1, {QStringLiteral("利润表")});
    sheet.setRowTexts(2, 1, {QStringLiteral("单位名称"), QStringLiteral("次序公司")});
    sheet.setRowTexts(3, 1, {QStringLiteral("报表期间"), QStringLiteral("201212"), QString(), QStringLiteral("企业类新准则2007版")});
    sheet.setRowTexts(7, 1, {QStringLiteral("项目"), QStringLiteral("本期数")});
    const std::pair<const char *, double> lines[] = {
        {"一、营业收入", 5000}, {"减：营业成本", 3000}, {"其中：利息支出", 20}, {"自编经营项目", 12}, {"营业税金及附加", 100},
        {"销售费用", 550}, {"管理费用", 400}, {"财务费用", 168}, {"其中：利息支出", 30}, {"二、营业利润", 770},
        {"加：营业外收入", 10}, {"减：营业外支出", 3}, {"三、利润总额", 777}, {"减：所得税费用", 197.25},
        {"四、净利润", 579.75}};
    int row = 8;
    for (const auto &[name, figure] : lines) {
        sheet.setText(row, 1, QString::fromUtf8(name));
        sheet.setNumber(row++, 3, figure * 10000);
    }
    book.save(dir.filePath(QStringLiteral("lir.xlsx")));
    const QString company = batchImported(dir.path(), ImportLayout::ZP3, QStringLiteral("次序公司"));
    ASSERT_FALSE(company.isEmpty());
    const QString companyId = corpIdOf(company);
    const QString lir = QStringLiteral("db_lir");
    ASSERT_GT(rowIds(lir, company).size(), 10);

    const auto modifySelling = [&](const QString &table, int period, const QString &text) {
        ModificationKey key{table, company, QStringLiteral("414506"), {}, QStringLiteral("销售费用"), QStringLiteral("2012"),
                            companyId, {}};
        const ModificationRow loaded = LoadModificationRow(key, company, QStringLiteral("万元"));
        std::array<QString, 19> texts = loaded.texts;
        texts[period] = text;
        SaveModification(key, company, loaded, texts, QStringLiteral("万元"));
    };
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"写数据",
         [&] {
             WriteStatementEntry(every_writer::sellingExpenseEntry(companyId, company, QStringLiteral("570")));
         }},
        {"数据修改", [&] { modifySelling(lir, 18, QStringLiteral("560")); }},
        {"数据修改 of the running statement, then 数据计算",
         [&] {
             modifySelling(QStringLiteral("db_lirc"), 11, QStringLiteral("565"));
             DeriveFromCumulative(company, {QStringLiteral("2012")}, companyId);
         }},
    };
    for (const auto &[step, write] : steps) {
        SCOPED_TRACE(step);
        const QMap<qint64, QString> before = rowIds(lir, company);
        write();
        every_writer::ExpectRowsStayed(before, rowIds(lir, company));
    }
    EXPECT_EQ(every_writer::itemFigure(lir, company, "414506", "fd_year"), 565.0);
}

// The same final sheet gives the same stored year whatever path brought it: beside the company's own
// line, 所得税费用 given twice with two figures, then once (105), leaves 净利润 made of 利润总额 423 and
// it (318), as a first import of the final sheet does.
TEST_P(EveryWriterTest, TheSameFinalSheetGivesTheSameYearByEitherPath)
{
    const QString company = QStringLiteral("100001");
    const auto job = [&](const QString &Year, const QList<QStringList> &grid) {
        TImportJob j = every_writer::yearEndJob(QStringLiteral("9"), company, QStringLiteral("华信机械有限公司"), grid);
        j.Year = Year;
        j.Type = 1;
        return j;
    };
    const auto answer = [](const QString &) { return true; };
    const auto sheet = [](QList<const char *> Taxes) {
        QList<QStringList> grid{{QStringLiteral("一、营业收入"), QStringLiteral("1000")},
                                {QStringLiteral("减：营业成本"), QStringLiteral("591")},
                                {QStringLiteral("加：其他收益（自编）"), QStringLiteral("11")},
                                {QStringLiteral("二、营业利润"), QStringLiteral("420")},
                                {QStringLiteral("加：营业外收入"), QStringLiteral("3")},
                                {QStringLiteral("三、利润总额"), QStringLiteral("423")}};
        for (const char *tax : Taxes)
            grid.append({QStringLiteral("减：所得税费用"), QString::fromLatin1(tax)});
        grid.append({QStringLiteral("四、净利润"), QString()});
        return grid;
    };
    const auto importOf = [&](const QString &Year, QList<const char *> Taxes) {
        const TImportResult done = RunImport(job(Year, sheet(Taxes)), answer);
        if (done.kind == TImportResult::Kind::Matching) {
            QList<QPair<QString, QString>> window;
            for (const QString &item : done.UnmatchedItems)
                window.append({item, QString()});
            ApplyManualMatches(done.target, window);
        }
    };
    const auto netProfit = [&](const char *Year) -> std::optional<double> {
        const dataset::DataSet d = every_writer::db().query(
            QStringLiteral("select fd_year from db_lir where fd_comcode = ? and fd_date = ? and fd_code = '440100'"),
            {company, QString::fromLatin1(Year)});
        if (d.rowCount() != 1 || d.isNull(0, 0))
            return std::nullopt;
        return d.asFloat(0, 0);
    };
    importOf(QStringLiteral("2011"), {"105"});
    ASSERT_EQ(netProfit("2011"), std::optional(318.0));
    importOf(QStringLiteral("2012"), {"100", "105"});
    importOf(QStringLiteral("2012"), {"105"});
    EXPECT_EQ(netProfit("2012"), std::optional(318.0));
}

// The same steps on SQLite and on PostgreSQL leave the same rows after every step.
TEST(EveryWriterOnBothEngines, TheEnginesHoldTheSameRows)
{
    const std::vector<appserver::Engine> engines = testEngines();
    if (engines.size() < 2)
        GTEST_SKIP() << "no PostgreSQL server";
    QList<QStringList> rows;
    for (const appserver::Engine engine : engines) {
        SCOPED_TRACE(engineName(engine));
        std::unique_ptr<TestDatabase> db;
        startDatabase(db, engine);
        QStringList seen;
        every_writer::g_rows = &seen;
        DevUzAndTheForms();
        TheBatchImportAndTheForms();
        every_writer::g_rows = nullptr;
        rows << seen;
    }
    ASSERT_FALSE(rows.first().isEmpty());
    ASSERT_EQ(rows.first().size(), rows.last().size());
    for (qsizetype i = 0; i < rows.first().size(); ++i)
        ASSERT_EQ(rows.first().at(i), rows.last().at(i)) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Engines, EveryWriterTest, ::testing::ValuesIn(testEngines()), EngineParamName());
