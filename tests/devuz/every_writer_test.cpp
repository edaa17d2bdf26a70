// One table of small balance sheets through every writer of statement figures in turn, each step
// checked the same way: every total equals its items by the company's format or has no figure (a
// total the sheet gave stays as given), every line is under its own item, no item has two rows. A
// total a writer is given that its items do not make up is refused, naming it, with nothing written,
// or stored as given: never made up of its items over what was given. A rule mended in one writer
// and not in another fails here for that other.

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
#include "statements/periods.h"
#include "statements/statement_entry.h"
#include "statements/statement_rows.h"
#include "statements/total_rules.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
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
};

// Balance sheets of the new format, each with 货币资金 and 短期借款, which the writers change.
const Fixture kFixtures[] = {
    {"items with and without a number",
     {{"货币资金", 100}, {"应收账款", {}}, {"存货", 300}, {"短期借款", 200}, {"实收资本（或股本）", 200}}},
    {"totals given",
     {{"货币资金", 100}, {"存货", 300}, {"流动资产合计", 400}, {"资产总计", 400}, {"短期借款", 200},
      {"实收资本（或股本）", 200}, {"负债和所有者权益（或股东权益）总计", 400}}},
    {"a total without a number", {{"货币资金", 100}, {"存货", 300}, {"流动资产合计", {}}, {"短期借款", 200}}},
    {"a company's own line", {{"货币资金", 100}, {"存货", 300}, {"特别储备金", 50}, {"短期借款", 200}}},
    {"two lines of one name", {{"货币资金", 100}, {"其他应收款", 20}, {"其他应收款", 30}, {"短期借款", 200}}},
    // Balanced, so that 写数据 writes: no total is made up beside a line no item took.
    {"a company's own line in a balanced sheet", {{"货币资金", 100}, {"特别储备金", 50}, {"短期借款", 100}}},
    {"two lines of one name in a balanced sheet",
     {{"货币资金", 100}, {"其他应收款", 20}, {"其他应收款", 30}, {"短期借款", 100}}},
    {"a total contradicting its items",
     {{"货币资金", 100}, {"存货", 300}, {"流动资产合计", 9999}, {"短期借款", 200}, {"实收资本（或股本）", 200}}},
};

// The template's codes by item name.
QHash<QString, QString> templateCodes()
{
    QHash<QString, QString> out;
    for (const TemplateItem &i : LoadEntryTemplate(QStringLiteral("资产负债表"), StatementFormat::New).items)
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

// The company's 2012 balance sheet after a step, checked. given: the totals the last sheet gave,
// by code, in 万元.
void ExpectSoundYear(const QString &companyId, const QString &company, const Fixture &fixture,
                     const QHash<QString, double> &given)
{
    if (g_rows)
        addRows(company);
    const dataset::DataSet rows = db().query(
        QStringLiteral("select fd_code, fd_name, fd_flag, ") + periodColumns().join(u',')
            + QStringLiteral(" from db_zich where fd_comcode = ? and fd_date = '2012' order by id"),
        {company});
    const QHash<QString, QString> codes = templateCodes();
    // figures[code][column]: an own row's, else an auxiliary row's; ownRows: the codes with a row of
    // their own (an auxiliary row stands for an item without a line, or derives it).
    QHash<QString, QList<std::optional<double>>> figures;
    QHash<QString, int> ownRows;
    // The columns where a line no item took has a figure (an amount): no total is made up there.
    QSet<int> besideUncoded;
    // The items whose lines of different figures are kept without the item: lines without a number
    // to their totals.
    QSet<QString> keptLines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.asString(r, 0).trimmed();
        const QString name = rows.asString(r, 1).trimmed();
        const bool auxiliary = rows.asString(r, 2).trimmed() == u"A";
        if (code.isEmpty()) {
            if (codes.contains(name))
                keptLines.insert(codes.value(name));
            else
                for (int c = 0; c < 19; ++c)
                    if (!rows.isNull(r, 3 + c) && !auxiliary && !isUnscaledItemName(name))
                        besideUncoded.insert(c);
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
    for (int c = 0; c < 19; ++c) {
        for (const QString &total : rules.targets()) {
            const std::optional<double> figure = figures.value(total).value(c);
            if (!figure)
                continue;
            bool complete = false;
            bool equal = false;
            QString made;
            QString lacking;
            for (const Formula &f : rules.formulas()) {
                if (f.target != total)
                    continue;
                double sum = 0;
                bool whole = true;
                for (const Term &t : f.terms) {
                    if (!ownRows.contains(t.code) && !keptLines.contains(t.code) && !figures.value(t.code).value(c))
                        continue; // no line: nothing
                    const std::optional<double> v = figures.value(t.code).value(c);
                    if (!v && lacking.isEmpty())
                        lacking = t.code;
                    whole = whole && v.has_value();
                    sum += t.sign * v.value_or(0);
                }
                if (!whole)
                    continue;
                complete = true;
                equal = equal || std::abs(sum - *figure) < 1e-6;
                made = QString::number(sum);
            }
            const QString where = total + u' ' + periodColumns().at(c) + QStringLiteral(" = ") + QString::number(*figure);
            if (given.contains(total) && std::abs(given.value(total) - *figure) < 1e-6)
                continue; // as the sheet gave it
            EXPECT_FALSE(besideUncoded.contains(c)) << "a total made up beside a line no item took: " << where.toStdString();
            EXPECT_TRUE(complete) << "a figure over an item without one (" << lacking.toStdString()
                                  << "): " << where.toStdString();
            EXPECT_TRUE(!complete || equal) << where.toStdString() << ", its items make " << made.toStdString();
        }
    }
}

// The totals of a fixture given with a figure, by code.
QHash<QString, double> givenTotals(const Fixture &fixture)
{
    const QHash<QString, QString> codes = templateCodes();
    const QSet<QString> totals = totalRuleSet(StatementFormat::New, StatementKind::BalanceSheet).targets();
    QHash<QString, double> out;
    for (const SheetLine &line : fixture.lines) {
        const QString code = codes.value(QString::fromUtf8(line.name));
        if (line.figure && totals.contains(code))
            out.insert(code, *line.figure);
    }
    return out;
}

QString corpIdOf(const QString &company)
{
    return db().query(QStringLiteral("select id from corp where CorpCode = ?"), {company}).asString(0, 0);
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

// 写数据 of the year end: texts typed by item code, every other item left as it is.
EntryRequest entryOf(const QString &companyId, const QString &company, const QHash<QString, QString> &typed)
{
    EntryRequest r;
    r.companyId = companyId;
    r.companyCode = company;
    r.year = QStringLiteral("2012");
    r.statementCaption = QStringLiteral("资产负债表");
    r.format = companyStatementFormat(companyId, company, QStringLiteral("db_zich"), StatementKind::BalanceSheet, r.year);
    r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
    r.unit = MoneyUnit::WanYuan;
    for (const TemplateItem &i : LoadEntryTemplate(r.statementCaption, r.format).items)
        r.rows << (typed.contains(i.code) ? EntryRow{i.code, i.name, {typed.value(i.code)}, {true}}
                                          : EntryRow{i.code, i.name, {QString()}, {false}});
    return r;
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
                              const QHash<QString, double> &sheetGiven)
{
    QHash<QString, double> given = sheetGiven;
    {
        SCOPED_TRACE("写数据");
        enterMore(companyId, company);
        ExpectSoundYear(companyId, company, fixture, given);
    }
    {
        SCOPED_TRACE("写数据 of a total its items do not make up");
        if (enterContradictingTotal(companyId, company))
            given.insert(QString::fromLatin1(kCurrentAssets), kContradicting);
        ExpectSoundYear(companyId, company, fixture, given);
    }
    {
        // Stored as typed, not made up of its items over it; the totals above it follow it.
        SCOPED_TRACE("数据修改 of a total its items do not make up");
        modify(companyId, company, kCurrentAssets, QStringLiteral("流动资产合计"), QString::number(kContradicting));
        EXPECT_EQ(heldFigure(company, kCurrentAssets), kContradicting);
        given.insert(QString::fromLatin1(kCurrentAssets), kContradicting);
        ExpectSoundYear(companyId, company, fixture, given);
    }
    for (const char *text : {"120", "0", ""}) {
        SCOPED_TRACE(std::string("数据修改 ") + text);
        modify(companyId, company, "111001", QStringLiteral("货币资金"), QString::fromLatin1(text));
        EXPECT_EQ(yearFigure(company, "111001"), *text ? std::optional<double>(QByteArray(text).toDouble()) : std::nullopt);
        ExpectSoundYear(companyId, company, fixture, given);
    }
    {
        SCOPED_TRACE("数据计算");
        DeriveFromCumulative(company, {QStringLiteral("2012")}, companyId);
        ExpectSoundYear(companyId, company, fixture, given);
    }
}

void tick(std::initializer_list<int> Boxes, std::array<bool, 19> &Periods)
{
    Periods.fill(false);
    for (int b : Boxes)
        Periods[b] = true;
}

} // namespace every_writer

using every_writer::ExpectSoundAfterTheForms;
using every_writer::ExpectGivenAsGiven;
using every_writer::ExpectSoundYear;
using every_writer::Fixture;
using every_writer::SheetLine;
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
        job.Format = 0;
        job.Unit = 2;
        every_writer::tick({11, 18}, job.Periods);
        for (const SheetLine &line : fixture.lines) {
            const QString figure = line.figure ? QString::number(*line.figure) : QString();
            job.Grid << QStringList{QString::fromUtf8(line.name), figure, figure};
        }
        const QHash<QString, double> given = givenTotals(fixture);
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
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), 100.0);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given);
            ExpectGivenAsGiven(job.CorpCode, given);
        }
        TImportJob changed = job;
        changed.Grid[0] = QStringList{QStringLiteral("货币资金"), QStringLiteral("110"), QStringLiteral("110")};
        TImportResult repeated;
        {
            SCOPED_TRACE("DevUz repeat");
            repeated = RunImport(changed, answer);
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), 110.0);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given);
            ExpectGivenAsGiven(job.CorpCode, given);
        }
        {
            SCOPED_TRACE("DevUz 撤消");
            RestoreReplacedFigures(repeated.target, repeated.Replaced);
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), 100.0);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given);
        }
        {
            // The year's rows without a number stay lines without one to the totals.
            SCOPED_TRACE("DevUz repeat of the lines with a number only, and its 撤消");
            TImportJob numbered = job;
            numbered.Grid.removeIf([](const QStringList &line) { return line.value(1).isEmpty(); });
            numbered.Grid[0] = QStringList{QStringLiteral("货币资金"), QStringLiteral("130"), QStringLiteral("130")};
            const TImportResult again = RunImport(numbered, answer);
            EXPECT_EQ(every_writer::yearFigure(job.CorpCode, "111001"), 130.0);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given);
            ExpectGivenAsGiven(job.CorpCode, given);
            RestoreReplacedFigures(again.target, again.Replaced);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given);
        }
        ExpectSoundAfterTheForms(job.CorpId, job.CorpCode, fixture, given);
        {
            SCOPED_TRACE("DevUz 撤消 of the first import, the forms' rows kept");
            UndoImport(imported);
            ExpectSoundYear(job.CorpId, job.CorpCode, fixture, given);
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
            SCOPED_TRACE(std::string(fixture.what) + (zp3 ? " ZP3" : " bank list"));
            const QString name = QStringLiteral("表格公司%1").arg(++n);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("book.xlsx"));
            office::XlsxWorkbook book;
            office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
            // The workbook's figures in 元.
            int row;
            if (zp3) {
                sheet.setRowTexts(1, 1, {QStringLiteral("资产负债表")});
                sheet.setRowTexts(2, 1, {QStringLiteral("单位名称"), name});
                sheet.setRowTexts(3, 1, {QStringLiteral("报表期间"), QStringLiteral("201212"), QString(),
                                         QStringLiteral("企业类新准则2007版")});
                sheet.setRowTexts(7, 1, {QStringLiteral("资产"), QString(), QStringLiteral("期末余额")});
                row = 8;
            } else {
                sheet.setText(1, 1, name + QStringLiteral(",2012-12,资产负债表"));
                row = 2;
            }
            for (const SheetLine &line : fixture.lines) {
                sheet.setText(row, 1, QString::fromUtf8(line.name));
                if (line.figure)
                    sheet.setNumber(row, 3, *line.figure * 10000);
                else if (zp3)
                    sheet.setEmpty(row, 3);
                ++row;
            }
            book.save(path);
            const QHash<QString, double> given = givenTotals(fixture);
            ImportSink sink;
            sink.log = [](const QString &) {};
            sink.unmatched = [](const QString &) {};
            QString company;
            for (const char *step : {"first import", "again"}) {
                SCOPED_TRACE(step);
                BatchImport(layout, sink).run(ListImportWorkbooks(dir.path(), false));
                company = every_writer::db().query(QStringLiteral("select CorpCode from corp where CorpName = ?"), {name}).asString(0, 0);
                ASSERT_FALSE(company.isEmpty());
                EXPECT_EQ(every_writer::yearFigure(company, "111001"), 100.0);
                ExpectSoundYear(corpIdOf(company), company, fixture, given);
                ExpectGivenAsGiven(company, given);
            }
            ExpectSoundAfterTheForms(corpIdOf(company), company, fixture, given);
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
