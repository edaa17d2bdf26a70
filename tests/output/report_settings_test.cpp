// The company's thresholds (corpParameters) and its choice of report tables and charts
// (db_zhibiao, db_shitu) as the settings forms read and write them.
#include "output/report_settings_exhibits.h"
#include "output/report_settings_thresholds.h"

#include "appserver/interfaces.h"
#include "analysis/analysis_context.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using appserver::Engine;

namespace {

// Decodes the Chinese page and company names used below. Parameter codes are plain digits, so the
// helpers turn those into QString with fromLatin1 instead.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// Runs each TEST_P once per database engine. GoogleTest builds a new fixture object for every
// test, so each one starts its own TestDatabase in SetUp and must add the companies and rows it
// needs.
class SettingsDbTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }

    // A company of the industry; returns its id as text.
    static QString addCompany(const QString &code, const QString &name, int vocation = 3)
    {
        // The insert hands back no id, so the row is looked up again by its code. A test must
        // therefore give each company a different code, or the first match would be returned.
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, "
                                    "ParentCorpID) values (?, ?, 0, 1, ?, 1, 0)"),
                     {code, name, vocation});
        return Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = ?"), {code}).asString(0, 0);
    }

    // Every corpParameters row of the company, code → its ten values joined.
    static std::map<QString, QString> thresholdRows(const QString &corpId)
    {
        // Reads the table directly instead of through TCorpThresholds, so that what the store
        // wrote is checked independently of how the store reads. Column 0 is the code, columns 1
        // to 10 the values.
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour, ValueFive, ValueSix, "
                           "ValueSeven, ValueEight, ValueNine, ValueTen from corpParameters where CorpID = ?"),
            {corpId});
        std::map<QString, QString> out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            // A null is spelled "<null>" to keep it apart from an empty text: a row holding 0.3,
            // null and an empty text begins "0.3|<null>||". A save that turned nulls into empty
            // texts would then change the map.
            for (int c = 1; c <= 10; ++c)
                values << (rows.isNull(r, c) ? QStringLiteral("<null>") : rows.asString(r, c));
            // emplace refuses a key that is already present, so a second row for the same code
            // fails the test instead of silently replacing the first.
            EXPECT_TRUE(out.emplace(rows.asString(r, 0), values.join(u'|')).second) << "two rows of one code";
        }
        return out;
    }

    // Only updates: the company must already have a row for the code, or nothing is stored. The
    // list needs at least four entries; ValueFive to ValueTen keep their contents.
    static void setValues(const QString &corpId, const char *code, const QStringList &four)
    {
        Tdm::ExecSQL(QStringLiteral("update corpParameters set ValueOne = ?, ValueTwo = ?, ValueThree = ?, "
                                    "ValueFour = ? where CorpID = ? and ParamCode = ?"),
                     {four[0], four[1], four[2], four[3], corpId, QString::fromLatin1(code)});
    }

    // Reads through the store under test, in contrast to thresholdRows. A null and an empty column
    // both compare equal to "" here, because QString treats a null string and an empty one as
    // equal.
    static QStringList fourValues(const QString &corpId, const char *code)
    {
        const ywh v = TCorpThresholds(corpId).Get_Value(QString::fromLatin1(code));
        return {v.Values[0], v.Values[1], v.Values[2], v.Values[3]};
    }

    // The name must be one of the pages: ThresholdPageIndex gives -1 for an unknown name, which is
    // no valid position for at().
    static const TThresholdPage &page(const char *name)
    {
        return ThresholdPages().at(ThresholdPageIndex(u8(name)));
    }

    std::unique_ptr<TestDatabase> m_db;
};

// ---- thresholds ------------------------------------------------------------------------------

TEST(ThresholdPagesTest, EveryShownCodeIsOnOnePageAndTheAnalysesOwnTheRest)
{
    // The codes the pages show, and the reader-only codes, together are the industry defaults' codes.
    QStringList shown;
    // A code met again on another row is counted once, so the total below is the number of
    // distinct codes over all shown grids.
    for (const TThresholdPage &p : ThresholdPages())
        for (const TThresholdGridLayout *g : {&p.Grid1, &p.Grid2}) {
            if (!g->Shown)
                continue;
            // Rows includes the header row, hence one more than the lines. Columns likewise
            // exceeds the headers by one.
            EXPECT_EQ(g->Rows, g->Lines.size() + 1) << p.Name.toStdString();
            EXPECT_EQ(g->Headers.size(), g->Columns - 1) << p.Name.toStdString();
            for (const TThresholdRow &r : g->Lines)
                if (!shown.contains(r.Code))
                    shown << r.Code;
        }
    // 66 shown codes and the 8 hidden ones listed next make 74, the number of rows a company of
    // industry 3 gets from RestoreIndustryThresholds in the tests below.
    EXPECT_EQ(shown.size(), 66);
    for (const char *hidden : {"1012", "1018", "1019", "2000", "2008", "2033", "2037", "2048"})
        EXPECT_FALSE(shown.contains(QLatin1String(hidden))) << hidden;
    // A person tells every row of a page by its caption.
    for (const TThresholdPage &p : ThresholdPages()) {
        // Declared per page and shared by its two grids: a caption may recur on another page, but
        // not in the other grid of the same page.
        QStringList captions;
        for (const TThresholdGridLayout *g : {&p.Grid1, &p.Grid2})
            for (const TThresholdRow &r : g->Lines) {
                EXPECT_FALSE(captions.contains(r.Caption)) << p.Name.toStdString() << " " << r.Caption.toStdString();
                captions << r.Caption;
            }
    }
    // An unknown name yields -1; positions count from 0, so 9 is the tenth page.
    EXPECT_EQ(ThresholdPageIndex(u8("经营协调")), -1);
    EXPECT_EQ(ThresholdPageIndex(u8("现金流量")), 9);
}

TEST_P(SettingsDbTest, APageLoadsTheValueColumnsItShows)
{
    const QString id = addCompany("C1", u8("甲公司"));
    RestoreIndustryThresholds({id, u8("甲公司")});
    // Row 2024 shows all four columns. The 9s in the next two rows sit in columns their page does
    // not show, so a loader that picked the wrong column would bring up a 9.
    setValues(id, "2024", {"0.01", "0.03", "-0.01", "-0.03"});
    setValues(id, "2025", {"0.6", "9", "9", "9"});
    setValues(id, "2028", {"0.1", "0.4", "9", "9"});
    Tdm::ExecSQL(QStringLiteral("delete from corpParameters where CorpID = ? and ParamCode = '2026'"), {id});

    const TThresholdPageCells cells = TCorpThresholds(id).LoadPage(page("盈利能力"));
    // An assertion that stops the test, since the next line indexes into the grid.
    ASSERT_EQ(cells.Grid1.size(), 9);
    EXPECT_EQ(cells.Grid1[0], (QStringList{"0.01", "0.03", "-0.01", "-0.03"}));
    // 2025 shows ValueOne only; 2026 has no row; 2028 shows its high line above its low line.
    EXPECT_EQ(cells.Grid2, (QList<QStringList>{{"0.6"}, {""}, {"0.4"}, {"0.1"}}));

    // A page without a second grid yields an empty list, not a list of blank rows.
    EXPECT_TRUE(TCorpThresholds(id).LoadPage(page("实现利润")).Grid2.isEmpty());
    // Get_Value_one fills the first entry only; the other three stay blank although the row holds
    // 0.03, -0.01 and -0.03.
    EXPECT_EQ(TCorpThresholds(id).Get_Value_one(QStringLiteral("2024")).Values,
              (std::array<QString, 4>{"0.01", "", "", ""}));
}

// Loading and saving back must be neutral for all ten columns of all 74 codes, including those no
// page shows. Since thresholdRows marks nulls, a null column has to come back as null.
TEST_P(SettingsDbTest, SavingUnchangedPagesLeavesEveryRowAsItWas)
{
    const QString id = addCompany("C1", u8("甲公司"));
    RestoreIndustryThresholds({id, u8("甲公司")});
    const auto before = thresholdRows(id);
    ASSERT_EQ(before.size(), 74u);
    const TCorpThresholds store(id);
    for (const TThresholdPage &p : ThresholdPages())
        store.SavePage(p, store.LoadPage(p));
    EXPECT_EQ(thresholdRows(id), before);
}

TEST_P(SettingsDbTest, SavingWritesOnlyTheShownColumnsOfTheShownCodes)
{
    const QString id = addCompany("C1", u8("甲公司"));
    const QString other = addCompany("C2", u8("乙公司"));
    RestoreIndustryThresholds({id, u8("甲公司")});
    RestoreIndustryThresholds({other, u8("乙公司")});
    // The values 7, 8, 9 and 5, 6 mark columns the pages do not show; they must still be there
    // after the save.
    setValues(id, "2014", {"0.05", "7", "8", "9"});
    setValues(id, "2028", {"0.1", "0.4", "5", "6"});
    const auto before = thresholdRows(id);
    const auto otherBefore = thresholdRows(other);
    const TCorpThresholds store(id);

    // One cell edit: which row of which grid is retyped, the code behind that row, and the four
    // stored values it should lead to. Both grid and row count from 1.
    struct Edit {
        const char *page;
        int grid, row;   // the grid and its row below the header row
        QStringList cells;
        const char *code;
        QStringList expected;   // ValueOne … ValueFour afterwards
    } const edits[] = {
        // Rows 5 and 6, both of revenue growth.
        {"实现利润", 1, 6, {"0.1", "0.2", "-0.1", "-0.2"}, "2007", {"0.1", "0.2", "-0.1", "-0.2"}},
        {"资产结构", 2, 1, {"0.3"}, "2014", {"0.3", "7", "8", "9"}},
        {"盈利能力", 2, 3, {"0.5"}, "2028", {"0.1", "0.5", "5", "6"}},
        // Stored as typed: an empty cell, a text that is no number.
        {"偿债能力", 2, 2, {""}, "1024", {"", "", "", ""}},
        {"发展潜力", 1, 1, {"abc"}, "1021", {"abc", "", "", ""}},
    };
    // Starts as the state before any edit and takes over each edit in turn. The comparison after
    // the loop thus covers all codes and columns, and reveals a write to a row that no edit named.
    std::map<QString, QString> expectedRows = before;
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.code);
        const TThresholdPage &p = page(e.page);
        // The whole page is loaded and saved with just one row replaced, as a form would do it, so
        // the unedited rows of the page go through the save as well.
        TThresholdPageCells cells = store.LoadPage(p);
        (e.grid == 1 ? cells.Grid1 : cells.Grid2)[e.row - 1] = e.cells;
        store.SavePage(p, cells);
        const QStringList after = fourValues(id, e.code);
        EXPECT_EQ(after.mid(0, 4), e.expected);
        // Single-value codes keep the columns they do not show.
        QStringList row = expectedRows[QLatin1String(e.code)].split(u'|');
        // A column that was null and is expected to read as empty keeps "<null>" in the expected
        // row, so saving must leave it null. A column that held a value and was emptied is
        // expected as an empty text instead.
        for (int i = 0; i < 4; ++i)
            if (!(e.expected[i].isEmpty() && row[i] == u"<null>"))
                row[i] = e.expected[i];
        expectedRows[QLatin1String(e.code)] = row.join(u'|');
    }
    EXPECT_EQ(thresholdRows(id), expectedRows);
    EXPECT_EQ(thresholdRows(other), otherBefore);

    // The analyses read what was saved, by the company code; text that is no number reads as 0.
    EXPECT_DOUBLE_EQ(double(GetCorpThresholds(QStringLiteral("2007"), QStringLiteral("C1"))[3]), -0.2);
    EXPECT_DOUBLE_EQ(double(GetCorpParam(QStringLiteral("2014"), QStringLiteral("C1"))), 0.3);
    EXPECT_DOUBLE_EQ(double(GetCorpThresholds(QStringLiteral("2028"), QStringLiteral("C1"))[1]), 0.5);
    EXPECT_DOUBLE_EQ(double(GetCorpParam(QStringLiteral("1021"), QStringLiteral("C1"))), 0.0);
}

TEST_P(SettingsDbTest, UpdateWritesTheFirstOrAllFourValues)
{
    const QString id = addCompany("C1", u8("甲公司"));
    RestoreIndustryThresholds({id, u8("甲公司")});
    setValues(id, "2001", {"1", "2", "3", "4"});
    const TCorpThresholds store(id);
    // The last argument is the number of values to write. With 1, only "it's" is stored and x, y,
    // z are ignored, leaving 2, 3, 4. The apostrophe shows that a quote in the text is stored
    // literally and does not break the statement.
    store.update(QStringLiteral("2001"), ywh{{"it's", "x", "y", "z"}}, 1);
    EXPECT_EQ(fourValues(id, "2001"), (QStringList{"it's", "2", "3", "4"}));
    store.update(QStringLiteral("2001"), ywh{{"5", "6", "7", "8"}}, 4);
    EXPECT_EQ(fourValues(id, "2001"), (QStringList{"5", "6", "7", "8"}));
}

// Saving a page updates existing rows and never inserts. Rows come into being through
// RestoreIndustryThresholds, so values typed for a company that was never restored are not kept.
TEST_P(SettingsDbTest, ACompanyWithoutRowsLoadsEmptyAndSavingCreatesNone)
{
    const QString id = addCompany("C1", u8("甲公司"));
    const TCorpThresholds store(id);
    const TThresholdPageCells cells = store.LoadPage(page("成本分析"));
    // value(0) gives an empty list if the grid has no rows, which makes the comparison fail
    // instead of indexing out of range.
    EXPECT_EQ(cells.Grid1.value(0), (QStringList{"", "", "", ""}));
    EXPECT_EQ(cells.Grid2, (QList<QStringList>{{""}, {""}}));
    TThresholdPageCells typed = cells;
    typed.Grid1[0] = QStringList{"1", "2", "3", "4"};
    store.SavePage(page("成本分析"), typed);
    EXPECT_TRUE(thresholdRows(id).empty());
}

TEST_P(SettingsDbTest, RestoringRefillsTheIndustryDefaultsOfThisCompanyOnly)
{
    const QString id = addCompany("C1", u8("甲公司"), 3);
    const QString other = addCompany("C2", u8("乙公司"), 3);
    const QString orphan = addCompany("C3", u8("丙公司"), 99);   // an industry without defaults
    for (const auto &[i, n] : {std::pair{id, "甲公司"}, std::pair{other, "乙公司"}})
        RestoreIndustryThresholds({i, u8(n)});
    const auto defaults = thresholdRows(id);
    // Both companies are moved away from the defaults with different values, so restoring the
    // first can be seen to reset its own row and leave the 8s of the second alone.
    setValues(id, "2001", {"9", "9", "9", "9"});
    setValues(other, "2001", {"8", "8", "8", "8"});
    const auto otherBefore = thresholdRows(other);

    RestoreIndustryThresholds({id, u8("甲公司")});
    EXPECT_EQ(thresholdRows(id), defaults);
    EXPECT_EQ(fourValues(id, "2001"),
              (QStringList{"0.05", "0.2", "-0.05", "-0.2"}));   // the seeded default of industry 3
    EXPECT_EQ(thresholdRows(other), otherBefore);

    // Gives the company a row to lose: restoring has to delete the old rows even when its industry
    // has no defaults to put in their place.
    Tdm::ExecSQL(QStringLiteral("insert into corpParameters (CorpID, ParamCode, ValueOne) values (?, '2001', '1')"),
                 {orphan});
    RestoreIndustryThresholds({orphan, u8("丙公司")});
    EXPECT_TRUE(thresholdRows(orphan).empty());
}

// ---- tables and charts -------------------------------------------------------------------------

TEST(ExhibitCatalogueTest, CodesAreThreeDigitsAndEachBoxedCodeHasOneBox)
{
    // The number is padded with zeros to three digits, which lets the text order of "order by
    // fd_code" match the numeric order that later tests rely on.
    EXPECT_EQ(ChartCode(1), QStringLiteral("t001"));
    EXPECT_EQ(ChartCode(49), QStringLiteral("t049"));
    EXPECT_EQ(TableCode(50), QStringLiteral("b050"));

    QStringList codes, names;
    int codeless = 0;
    for (const TExhibitTab &tab : ExhibitSelectionTabs())
        for (const QList<TExhibitBox> *group : {&tab.Tables, &tab.Charts})
            for (const TExhibitBox &box : *group) {
                EXPECT_FALSE(names.contains(box.Name)) << box.Name.toStdString();
                names << box.Name;
                // The list a box sits in decides its kind: b for the tables list, t for the charts
                // list. Comparing the address tells which of the two the loop is on.
                EXPECT_EQ(box.Kind, group == &tab.Tables ? u'b' : u't') << box.Name.toStdString();
                // Number 0 marks a box without a code. It is counted apart, because several such
                // boxes would otherwise collide in the check for duplicate codes.
                if (box.Number == 0) {
                    ++codeless;
                    continue;
                }
                EXPECT_FALSE(codes.contains(box.Code())) << box.Code().toStdString();
                codes << box.Code();
            }
    // 97 chart codes and 50 table codes make 147; the 14 codes without a box, listed below, leave
    // 133.
    EXPECT_EQ(codes.size(), 133);
    EXPECT_EQ(codeless, 3);
    QStringList missing;
    for (int n = 1; n <= ChartCodeCount; ++n)
        if (!codes.contains(ChartCode(n)))
            missing << ChartCode(n);
    for (int n = 1; n <= TableCodeCount; ++n)
        if (!codes.contains(TableCode(n)))
            missing << TableCode(n);
    EXPECT_EQ(missing.join(u' '), QStringLiteral("t020 t033 t038 t048 t059 t060 t061 t065 "
                                                 "b012 b014 b015 b016 b049 b050"));

    // A chart's position in this list is not its code number: index 3 is t004, but the last index,
    // 42, is t051. Style flags are passed by position, so reordering the list would assign them to
    // other charts.
    ASSERT_EQ(ChartStyleList().size(), 43);
    EXPECT_EQ(ChartStyleList().at(3).Code, QStringLiteral("t004"));
    EXPECT_EQ(ChartStyleList().at(3).Caption, u8("经营业务利润变化图"));
    EXPECT_EQ(ChartStyleList().last().Code, QStringLiteral("t051"));
}

TEST_P(SettingsDbTest, ChoicesLoadPerCodeAndMissingRowsLoadEmpty)
{
    RestoreDefaultExhibits(QStringLiteral("C1"));
    // Sets up the three states a flag can load as: A for chosen, b for not chosen, and empty for a
    // code whose row is gone.
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = 'A' where fd_comcode = 'C1' and fd_code = 't001'"));
    Tdm::ExecSQL(QStringLiteral("delete from db_shitu where fd_comcode = 'C1' and fd_code = 't002'"));
    Tdm::ExecSQL(QStringLiteral("update db_zhibiao set fd_zhibiao = 'b' where fd_comcode = 'C1' and fd_code = 'b050'"));
    const TExhibitChoices c = LoadExhibitChoices(QStringLiteral("C1"));
    // The flag arrays are indexed by code number, so entry 1 belongs to t001 and entry 50 to b050.
    EXPECT_EQ(c.ChartFlags[1], QStringLiteral("A"));
    EXPECT_EQ(c.ChartFlags[2], QString());
    EXPECT_EQ(c.TableFlags[50], QStringLiteral("b"));
    EXPECT_TRUE(c.IsChosen(QStringLiteral("t001")));
    EXPECT_FALSE(c.IsChosen(QStringLiteral("b050")));
    // t098 lies beyond the 97 chart codes; asking for it answers false.
    EXPECT_FALSE(c.IsChosen(QStringLiteral("t098")));

    // A company with no rows at all loads as empty flags, not as the defaults.
    const TExhibitChoices none = LoadExhibitChoices(QStringLiteral("C9"));
    EXPECT_TRUE(none.ChartFlags[1].isEmpty());
    EXPECT_TRUE(none.TableFlags[1].isEmpty());
}

TEST_P(SettingsDbTest, SavingSetsEveryCodeAndKeepsStylesAndMissingRows)
{
    RestoreDefaultExhibits(QStringLiteral("C1"));
    RestoreDefaultExhibits(QStringLiteral("C2"));
    // Everything starts as chosen and with style 1, so the save must actively clear the codes left
    // out of its list, and any touch on the style column would show.
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = 'A', fd_YangShi = '1' where fd_comcode = 'C1'"));
    Tdm::ExecSQL(QStringLiteral("update db_zhibiao set fd_zhibiao = 'A' where fd_comcode = 'C1'"));
    Tdm::ExecSQL(QStringLiteral("delete from db_shitu where fd_comcode = 'C1' and fd_code = 't097'"));
    const auto otherBefore = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_zhibiao from db_shitu where fd_comcode = 'C2' "
                                                         "order by fd_code"));

    // The list is the complete new choice, not a set of additions: codes missing from it become b.
    // t097 is chosen although its row was deleted, and b050 although no box offers it.
    SaveExhibitChoices(QStringLiteral("C1"), {QStringLiteral("t002"), QStringLiteral("t097"), QStringLiteral("b001"),
                                              QStringLiteral("b050")});

    const dataset::DataSet charts = Tdm::OpenSQL(
        QStringLiteral("select fd_code, fd_zhibiao, fd_YangShi from db_shitu where fd_comcode = 'C1' order by fd_code"));
    // 97 charts less the deleted one. Choosing t097 must not bring its row back.
    ASSERT_EQ(charts.rowCount(), 96);   // t097 stays missing
    for (int r = 0; r < charts.rowCount(); ++r) {
        SCOPED_TRACE(charts.asString(r, 0).toStdString());
        EXPECT_EQ(charts.asString(r, 1), charts.asString(r, 0) == u"t002" ? QStringLiteral("A") : QStringLiteral("b"));
        EXPECT_EQ(charts.asString(r, 2), QStringLiteral("1"));
    }
    const dataset::DataSet tables =
        Tdm::OpenSQL(QStringLiteral("select fd_code, fd_zhibiao from db_zhibiao where fd_comcode = 'C1' order by fd_code"));
    ASSERT_EQ(tables.rowCount(), 50);
    for (int r = 0; r < tables.rowCount(); ++r) {
        const bool on = tables.asString(r, 0) == u"b001" || tables.asString(r, 0) == u"b050";
        EXPECT_EQ(tables.asString(r, 1), on ? QStringLiteral("A") : QStringLiteral("b")) << r;
    }
    const auto otherAfter = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_zhibiao from db_shitu where fd_comcode = 'C2' "
                                                        "order by fd_code"));
    ASSERT_EQ(otherAfter.rowCount(), otherBefore.rowCount());
    for (int r = 0; r < otherAfter.rowCount(); ++r)
        EXPECT_EQ(otherAfter.asString(r, 1), otherBefore.asString(r, 1));
}

TEST_P(SettingsDbTest, RestoringDefaultsCopiesTheListsAndForgetsTheStyles)
{
    // Two leftovers for the restore to remove: t001, which would be doubled if the defaults were
    // merely added, and t200, which is not among the default codes.
    Tdm::ExecSQL(QStringLiteral("insert into db_shitu (fd_comcode, fd_code, fd_zhibiao, fd_YangShi) values "
                                "('C1', 't001', 'A', '1'), ('C1', 't200', 'A', '1')"));
    RestoreDefaultExhibits(QStringLiteral("C1"));
    // Switches on all 43 styles between two restores; the second has to blank them again.
    SaveChartStyles(QStringLiteral("C1"), QList<bool>(43, true));
    RestoreDefaultExhibits(QStringLiteral("C1"));

    const dataset::DataSet list = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_zhibiao from db_shitu_list order by fd_code"));
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select fd_code, fd_zhibiao, fd_YangShi from db_shitu where fd_comcode = 'C1' order by fd_code"));
    ASSERT_EQ(list.rowCount(), ChartCodeCount);
    ASSERT_EQ(rows.rowCount(), list.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Row r holds code r + 1, so the codes run without a gap or duplicate and the leftover
        // t200 is gone.
        EXPECT_EQ(rows.asString(r, 0), ChartCode(r + 1));
        EXPECT_EQ(rows.asString(r, 1), list.asString(r, 1));
        EXPECT_TRUE(rows.asString(r, 2).isEmpty());
    }
    EXPECT_EQ(LoadChartStyles(QStringLiteral("C1")), QList<bool>(43, false));

    // The report driver reads the k-th row as table k.
    TAnalysisContext context;
    // The company code must be set before LoadEnabledExhibits, which takes no argument and is
    // expected to load the flags of this company.
    context.CurCorpCode = QStringLiteral("C1");
    context.LoadEnabledExhibits();
    const dataset::DataSet tableList =
        Tdm::OpenSQL(QStringLiteral("select fd_code, fd_zhibiao from db_zhibiao_list order by fd_code"));
    ASSERT_EQ(tableList.rowCount(), TableCodeCount);
    // TableEnabled counts from 1 and the result rows from 0, hence n - 1: b001 is entry 1 and row
    // 0.
    for (int n = 1; n <= TableCodeCount; ++n)
        EXPECT_EQ(context.TableEnabled[n], tableList.asString(n - 1, 1)) << n;
}

TEST_P(SettingsDbTest, ChartStylesRoundTripForTheListedChartsOnly)
{
    RestoreDefaultExhibits(QStringLiteral("C1"));
    // Three rows that must all load as false: t001 has style 1 but is not in the style list, t002
    // holds a text other than 1, and t051 has no row.
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_YangShi = '1' where fd_comcode = 'C1' and fd_code = 't001'"));
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_YangShi = 'x' where fd_comcode = 'C1' and fd_code = 't002'"));
    Tdm::ExecSQL(QStringLiteral("delete from db_shitu where fd_comcode = 'C1' and fd_code = 't051'"));
    EXPECT_EQ(LoadChartStyles(QStringLiteral("C1")), QList<bool>(43, false));

    QList<bool> bars(43, false);
    bars[3] = true;    // t004
    bars[42] = true;   // t051, without a row
    SaveChartStyles(QStringLiteral("C1"), bars);
    // Only t004 is expected back. The flag for t051 is lost, because saving styles updates
    // existing rows and creates none.
    QList<bool> expected(43, false);
    expected[3] = true;
    EXPECT_EQ(LoadChartStyles(QStringLiteral("C1")), expected);

    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select fd_code, fd_YangShi from db_shitu where fd_comcode = 'C1' order by fd_code"));
    ASSERT_EQ(rows.rowCount(), ChartCodeCount - 1);
    std::map<QString, QString> style;
    for (int r = 0; r < rows.rowCount(); ++r)
        style[rows.asString(r, 0)] = rows.asString(r, 1);
    EXPECT_EQ(style["t001"], QStringLiteral("1"));   // not in the list: untouched
    // A false flag is written as 0, replacing the x, so a listed chart with a row ends up with an
    // explicit style.
    EXPECT_EQ(style["t002"], QStringLiteral("0"));
    EXPECT_EQ(style["t004"], QStringLiteral("1"));
    EXPECT_EQ(style["t006"], QString());             // not in the list: still empty
    // Uses count because operator[] would insert the missing key and hide that the row is absent.
    EXPECT_EQ(style.count(QStringLiteral("t051")), 0u);
}

// Supplies the engines for all TEST_P cases above; the plain TEST cases need no database and run
// once.
INSTANTIATE_TEST_SUITE_P(Engines, SettingsDbTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
