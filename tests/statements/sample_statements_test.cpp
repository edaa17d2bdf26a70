// The sample's companies as scripts/load-sample leaves them (华信机械 and its peers): kept in the
// old format, their statements add up by that format's rules in every period and pass the
// validation to the fen, and a balanced change written by the entry moves each total by exactly
// the change and nothing else.
#include "statements_fixture.h"

#include "sample_company.h"
#include "test_home.h"

#include "appserver/seed_data.h"
#include "statements/periods.h"
#include "statements/sample_load.h"
#include "statements/statement_entry.h"
#include "statements/statement_rows.h"
#include "statements/validation_run.h"

using namespace statements;

namespace {

// Both sweep tests walk these years for every company; a year in which a company stores no figures
// is skipped by the totals test.
const QStringList SampleYears{QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012")};

// One period column of a year as the entry grid holds it.
class GridColumn : public TotalsTarget {
public:
    QHash<QString, Amount> values;
    // A code without an entry reads as a default Amount and is not inserted, so code that must
    // tell "absent" from "zero" has to ask values.contains() instead.
    Amount read(const QString &code) override { return values.value(code); }
    void write(const QString &code, Amount value) override { values.insert(code, value); }
};

// Every figure of a table's year in a period as the readers take it (a system row before a derived one).
QHash<QString, Amount> Figures(const QString &Table, const QString &Company, const QString &Year, const QString &Column)
{
    // Column 0 of the rows is the code. The figure is looked up by code, not by row, so a code met
    // in two rows yields the same figure twice and the map keeps one entry.
    const StatementRows rows = StatementRows::read(Table, Company, Year);
    QHash<QString, Amount> out;
    for (int r = 0; r < rows.data().rowCount(); ++r) {
        const QString code = rows.data().asString(r, 0).trimmed();
        out.insert(code, rows.value(code, Column));
    }
    return out;
}

} // namespace

// GoogleTest builds a new fixture object for each test and engine, so m_companies starts empty and
// SetUp loads the sample again each time.
class SampleStatementsTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        // The folder order matters: the companies are appended in it, and the totals test compares
        // the whole list in order, the group and its members before the two peers.
        for (const QString &folder : QStringList{ReportFixtureFolder(), TestFixturesDir() + QStringLiteral("/peer_companies")})
            m_companies += LoadSampleCompanies(appserver::readSeedFolder(folder)).Load.companies;
    }
    static QString idOf(const QString &Company)
    {
        return Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=?"), {Company}).asString(0, 0);
    }
    QStringList m_companies;
};

// Each stored period is copied into a grid, the totals it lacks are completed, and then each
// formula is worked out on the grid and compared with the figure stored for its target.
TEST_P(SampleStatementsTest, EveryTotalIsMadeUpOfItsItemsInEveryPeriod)
{
    // The group, its members (detail figures only) and the two peers.
    ASSERT_EQ(m_companies, (QStringList{FixtureCode, QStringLiteral("100011"), QStringLiteral("100012"),
                                        QStringLiteral("100013"), QStringLiteral("100002"), QStringLiteral("100003")}));
    for (const QString &company : std::as_const(m_companies))
    for (const EntryStatement &s : entryStatements()) {
        if (s.table.endsWith(u'y') || s.table.endsWith(QStringLiteral("yc")))
            continue; // the budgets hold a few key figures, not statements
        for (const QString &year : SampleYears) {
            const EntryBaseline stored = LoadEntryBaseline(s.caption, company, year);
            if (stored.figures.isEmpty())
                continue;
            // The rules and the format used below are the old ones, so this confirms that the
            // company's year really resolves to that format.
            EXPECT_EQ(companyStatementFormat(idOf(company), company, s.table, s.kind, year), StatementFormat::Old)
                << company.toStdString() << " " << s.table.toStdString() << " " << year.toStdString();
            const TotalRuleSet *rules = entryTotalRuleSet(s.caption, StatementFormat::Old);
            // The rule set is dereferenced in the loop below, so a null one has to end the test
            // here and not merely be recorded.
            ASSERT_NE(rules, nullptr);
            for (const QString &column : periodColumns()) {
                GridColumn grid;
                // The codes with a stored figure in this period, gathered before any total is
                // completed. The grid alone can't tell a stored total from a completed one.
                QSet<QString> held;
                // Figures are looked up by lower-case column name. An item without a value in this
                // column enters neither the grid nor held, so it is not mistaken for a stored 0.
                for (auto it = stored.figures.cbegin(); it != stored.figures.cend(); ++it)
                    if (const std::optional<Amount> v = it->value(column.toLower())) {
                        grid.values.insert(it.key(), *v);
                        held.insert(it.key());
                    }
                if (held.isEmpty())
                    continue;
                // A formula may have another total among its terms. Where the year does not store
                // that total, it has to be in the grid before the formulas are evaluated, or it
                // would read as a default Amount.
                CompleteAbsentTotals(*rules, held, grid);
                for (const Formula &f : rules->formulas()) {
                    // A formula is checked only if its target is stored and at least one term has
                    // a figure. A total stored with none of its items would otherwise be compared
                    // with a sum of nothing.
                    bool made = false;
                    for (const Term &t : f.terms)
                        made = made || grid.values.contains(t.code);
                    if (!held.contains(f.target) || !made)
                        continue;
                    // The comparison is exact, with no tolerance, so a difference in the smallest
                    // unit fails the test.
                    EXPECT_EQ(evaluateFormula(f, grid).toWanYuan(), grid.values.value(f.target).toWanYuan())
                        << company.toStdString() << " " << s.table.toStdString() << " " << year.toStdString() << " "
                        << column.toStdString() << " " << f.text().toStdString();
                }
            }
        }
    }
}

TEST_P(SampleStatementsTest, TheValidationFindsNothingInAnyPeriod)
{
    for (const QString &company : std::as_const(m_companies))
    for (int statement = 0; statement < validationStatements().size(); ++statement)
        for (const QString &year : SampleYears) {
            ValidationRequest request;
            request.companyCode = company;
            request.year = year;
            request.statement = statement;
            request.format = StatementFormat::Old;
            // Indices 0 to 18, so one request covers nineteen periods of the year.
            for (int p = 0; p < 19; ++p)
                request.periods.insert(p);
            const ValidationOutcome outcome = ValidateStatementData(request);
            QStringList lines;
            for (const ValidationLine &l : outcome.lines)
                lines << l.message + u' ' + l.actual + u' ' + l.computed;
            // Only Failed counts as a finding; another status passes. The collected lines serve
            // the failure message, giving each finding with its actual and computed figure.
            EXPECT_NE(outcome.status, ValidationOutcome::Status::Failed)
                << company.toStdString() << " " << validationStatements().at(statement).table.toStdString() << " "
                << year.toStdString() << "\n"
                << lines.join(u'\n').toStdString();
        }
}

// Typed over what the year holds, as the entry grid sends it: the old format's items, only the
// given cells changed, each by its delta.
TEST_P(SampleStatementsTest, ABalancedChangeMovesEachTotalByExactlyTheChange)
{
    using Deltas = QList<std::pair<const char *, double>>;
    // Both lists hold changes in 万元, not figures: typed is what the user enters, totals what must
    // follow. A code in neither list must stay as it was. In the third case 113904 and 321001 each
    // rise by 50, so the totals above them do too, up to 100100 on one side and 330100 on the
    // other. A cost works in reverse: 414502 up 100 takes 100 off 420100, 430100 and 440100.
    const struct {
        const char *company, *caption, *table, *year;
        PeriodKind kind;
        // The months chosen for a Month case, such as {5}; the year-end cases leave it empty.
        QSet<int> boxes;
        Deltas typed, totals;
    } cases[] = {
        {"100001", "资产负债表", "db_zich", "2012", PeriodKind::YearEnd, {}, {{"111001", 100}, {"211001", 100}},
         {{"110100", 100}, {"100100", 100}, {"210100", 100}, {"200100", 100}, {"330100", 100}}},
        {"100001", "资产负债表", "db_zich", "2012", PeriodKind::Month, {5}, {{"115903", 0.01}, {"221001", 0.01}},
         {{"115001", 0.01}, {"110100", 0.01}, {"100100", 0.01}, {"220100", 0.01}, {"200100", 0.01}, {"330100", 0.01}}},
        {"100001", "资产负债表", "db_zich", "2011", PeriodKind::YearEnd, {}, {{"113904", 50}, {"321001", 50}},
         {{"113001", 50}, {"110100", 50}, {"100100", 50}, {"320100", 50}, {"330100", 50}}},
        {"100001", "利润表", "db_lir", "2012", PeriodKind::YearEnd, {}, {{"414502", 100}},
         {{"420100", -100}, {"430100", -100}, {"440100", -100}}},
        {"100001", "利润表", "db_lir", "2011", PeriodKind::YearEnd, {}, {{"414502", 100}},
         {{"420100", -100}, {"430100", -100}, {"440100", -100}}},
        {"100001", "利润累计表", "db_lirc", "2012", PeriodKind::Month, {5}, {{"401504", -10}},
         {{"410100", 10}, {"420100", 10}, {"430100", 10}, {"440100", 10}}},
        // The peers: their liabilities and profits the same way.
        {"100002", "利润表", "db_lir", "2012", PeriodKind::YearEnd, {}, {{"414502", 10.65}},
         {{"420100", -10.65}, {"430100", -10.65}, {"440100", -10.65}}},
        {"100002", "资产负债表", "db_zich", "2011", PeriodKind::YearEnd, {}, {{"121002", 20}, {"212008", 20}},
         {{"121100", 20}, {"100100", 20}, {"210100", 20}, {"200100", 20}, {"330100", 20}}},
        {"100003", "资产负债表", "db_zich", "2012", PeriodKind::YearEnd, {}, {{"111001", 100}, {"211001", 100}},
         {{"110100", 100}, {"100100", 100}, {"210100", 100}, {"200100", 100}, {"330100", 100}}},
        {"100003", "资产负债表", "db_zich", "2010", PeriodKind::YearEnd, {}, {{"113904", 40}, {"212008", 40}},
         {{"113001", 40}, {"110100", 40}, {"100100", 40}, {"210100", 40}, {"200100", 40}, {"330100", 40}}},
        {"100003", "利润表", "db_lir", "2011", PeriodKind::YearEnd, {}, {{"427501", 1}},
         {{"430100", -1}, {"440100", -1}}},
    };
    // The cases run one after another on the same database and their writes stay, so the baseline
    // and the figures before the change are read afresh in each round.
    for (const auto &c : cases) {
        const QString company = QString::fromLatin1(c.company);
        // The captions are Chinese and need UTF-8; the codes, tables and years are plain ASCII,
        // for which Latin-1 is enough.
        const QString caption = QString::fromUtf8(c.caption);
        const QString table = QString::fromLatin1(c.table);
        const QString year = QString::fromLatin1(c.year);
        EntryRequest r;
        r.companyId = idOf(company);
        r.companyCode = company;
        r.year = year;
        r.statementCaption = caption;
        r.format = StatementFormat::Old;
        r.periods = entryPeriodChoices(c.kind, c.boxes);
        r.unit = MoneyUnit::WanYuan;
        r.baseline = LoadEntryBaseline(caption, company, year);
        // Only the first chosen period is compared, and first() needs the list to be non-empty.
        const QString column = r.periods.first().column;
        SCOPED_TRACE(company.toStdString() + " " + table.toStdString() + " " + year.toStdString() + " "
                     + column.toStdString());
        const QHash<QString, Amount> before = Figures(table, company, year, column);
        QHash<QString, Amount> expected = before;
        // Every item of the template is sent, as the grid does, but a row keeps an empty text and
        // changed = false unless the case types over it.
        for (const TemplateItem &i : LoadEntryTemplate(caption, StatementFormat::Old).items) {
            EntryRow row{i.code, i.name, {QString()}, {false}};
            for (const auto &[code, delta] : c.typed)
                if (i.code == QLatin1String(code)) {
                    // The cell takes the new figure, not the change: with 360 stored and a delta
                    // of 100, the text sent is that of 460.
                    expected[i.code] = before.value(i.code) + Amount::fromWanYuan(delta);
                    row.texts = {formatAmount(expected[i.code], MoneyUnit::WanYuan)};
                    row.changed = {true};
                }
            r.rows << row;
        }
        // Totals are never typed; their expected figures start from what was stored before the
        // write, and a total not stored starts from a default Amount.
        for (const auto &[code, delta] : c.totals)
            expected[QLatin1String(code)] = before.value(QLatin1String(code)) + Amount::fromWanYuan(delta);

        WriteStatementEntry(r);
        const QHash<QString, Amount> after = Figures(table, company, year, column);
        // Codes from before and after are united, so a row that the write adds or drops is
        // compared as well, the missing side reading as a default Amount.
        QSet<QString> codes(before.keyBegin(), before.keyEnd());
        codes.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
        for (const QString &code : std::as_const(codes))
            EXPECT_EQ(after.value(code).toWanYuan(), expected.value(code).toWanYuan()) << code.toStdString();
    }
}

// Runs each test above once for every engine testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, SampleStatementsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
