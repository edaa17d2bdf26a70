// 加乘关系: the price-times-quantity form opened from the real main window on the sample company
// (its menu entry stays hidden, the hand-over is what it runs), driven through its controls to
// the Word reports, and its period, product and property handling on a company of its own.
#include "export_message.h"
#include "factor_forms_fixture.h"

#include "../shell_forms/forms_fixture.h"
#include "exhibits/charts/chart_host.h"
#include "factor/forms/factor_forms_registry.h"
#include "factor/forms/price_quantity_dialog.h"
#include "ooxml_probe.h"
#include "platform/home_folder.h"
#include "shell/current_company.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"

#include <QScopeGuard>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

// The captions from top to bottom, so that a comparison checks the order as well as the content.
QStringList pqListTexts(const QListWidget *List)
{
    QStringList texts;
    for (int i = 0; i < List->count(); ++i)
        texts << List->item(i)->text();
    return texts;
}

void pqTick(QListWidget *List, const QStringList &Texts)
{
    // Sets every row, not only the named ones: a row whose text is not in the list is unticked. A
    // text that matches no row is passed over without a word.
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(Texts.contains(List->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

void pqSelect(QListWidget *List, const QString &Text)
{
    // Matches the whole caption. Without a match the current row stays as it was, so the result of
    // the next click is what tells.
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text() == Text)
            List->setCurrentRow(i);
}

// The .docx files under Files/ of the home folder.
QStringList pqReports()
{
    // Looks in Files itself and not in its subfolders. The pattern *.docx is also what lets the
    // test set a report aside by renaming it with another ending.
    QDir files(platform::homePath(QStringLiteral("Files")));
    QStringList paths;
    for (const QString &name : files.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name))
        paths << files.filePath(name);
    return paths;
}

int pqDrawings(const DocxProbe &Doc)
{
    // Counts paragraphs that hold a drawing, which equals the number of charts as long as each
    // stands in a paragraph of its own.
    int n = 0;
    for (const ProbeParagraph &p : Doc.paragraphs())
        n += p.hasDrawing() ? 1 : 0;
    return n;
}

} // namespace

// Prepares the sample company as the administrator sees it, with the forms and charts registered,
// and starts with no reports on disk.
class PriceQuantitySampleFormTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        LoadFixtureFolder(ReportFixtureFolder());
        InitProgramGlobals();
        // The suite is written to the settings file while the global stays blank; the test sets
        // the global before it opens the main window.
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurGroupCom().reset();
        ClearHandOvers();
        LogInAsAdministrator(
            int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = 'admin'")).asInteger(0, 0)));
        RegisterFactorForms();
        ConnectTableCharts();
        // pqReports() takes whatever .docx it finds, so reports from earlier tests must be gone
        // before this one counts its own.
        QDir(platform::homePath(QStringLiteral("Files"))).removeRecursively();
    }
    void TearDown() override
    {
        // Everything global that SetUp touched is blanked before the database is dropped, so that
        // the next test starts from nothing.
        SetChartDrawer({});
        ClearHandOvers();
        CurGroupCom().reset();
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    static int count(const QString &Sql)
    {
        return int(Tdm::OpenSQL(Sql).asInteger(0, 0));
    }

    std::unique_ptr<TestDatabase> m_db;
};

// One long run through a single dialog. Button1 is clicked too early four times, and each click
// must be refused for the next thing still missing: periods, product, price, quantity. The fifth
// click writes the additive report and the sixth the other one. Messages are collected all the way
// and compared only after the dialog has closed.
TEST_P(PriceQuantitySampleFormTest, RevenueProductsAnalysedIntoBothReports)
{
    // Leftover rows without a node id: the company's own go, another company's stay.
    for (const char *company : {"100001", "X9"})
        Tdm::ExecSQL(QStringLiteral("insert into db_shouru_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, "
                                    "Fd_Type, fd_comcode) values (0, 0, 'p99999', '残留', '1', ?)"),
                     {QString::fromLatin1(company)});
    Office = MicrosoftOfficeSuite();
    // The recorder and the opened list come before openings, which is given both, so that they
    // outlive it.
    platform::MessageRecorder messages;
    MainWindow w;
    QStringList opened;
    ExportOpenings openings(messages, opened);
    w.show();
    auto *companies = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    ASSERT_NE(companies, nullptr);
    QTreeWidgetItem *company = nodeNamed(companies, QStringLiteral("华信机械有限公司"));
    ASSERT_NE(company, nullptr);
    // The item must be in view and laid out before its rectangle is read, otherwise the click
    // would miss it.
    companies->scrollToItem(company);
    QApplication::processEvents();
    clickAt(companies->viewport(), companies->visualItemRect(company).center());
    ASSERT_EQ(analysisContext().CurCorpCode, QStringLiteral("100001"));

    QAction *entry = w.findChild<QAction *>(QStringLiteral("addmul"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible()) << "the edition hides 加乘关系";
    // The hand-over is what the hidden entry runs, so its registration is checked before the entry
    // is triggered.
    EXPECT_TRUE(HasHandOver(QStringLiteral("Tfrm_addmul")));

    QString additive;
    QString nonAdditive;
    QStringList afterOpening;
    // Set up before trigger(), because the function works on the dialog while that call is still
    // running. The results leave through the locals captured by reference.
    ModalDriver<PriceQuantityDialog> driving([&](PriceQuantityDialog &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("加乘关系"));
        EXPECT_EQ(form.objectName(), QStringLiteral("frm_addmul"));
        afterOpening = pqListTexts(control<QListWidget>(form, "cybox"));
        // No period is chosen yet, which gives the first refusal.
        click(form, "Button1");

        // The later year first, then the earlier one: the list keeps the latest on top.
        auto *years = control<QListWidget>(form, "cybox");
        pqTick(years, {QStringLiteral("2012年")});
        click(form, "ck_button");
        // 2012年 is ticked again although it is in the list already; only 2011年 is added, and it
        // goes below.
        pqTick(years, {QStringLiteral("2011年"), QStringLiteral("2012年")});
        click(form, "ck_button");
        EXPECT_EQ(pqListTexts(control<QListWidget>(form, "lsbox")),
                  (QStringList{QStringLiteral("2012年"), QStringLiteral("2011年")}));
        // Two periods are there now but no product, which gives the second refusal.
        click(form, "Button1");

        auto *tree = control<QTreeWidget>(form, "tvwItem");
        tree->setCurrentItem(nodeNamed(tree, QStringLiteral("主营产品")));
        // Acts on the current tree node: the three products below 主营产品 are added with their number
        // prefixes.
        control<QAction>(form, "zjchild")->trigger();
        EXPECT_EQ(pqListTexts(control<QListWidget>(form, "ListBox1")),
                  (QStringList{QStringLiteral("1、数控车床"), QStringLiteral("2、加工中心"), QStringLiteral("3、铸件")}));
        // Products are chosen but no price, which gives the third refusal.
        click(form, "Button1");
        // The casting is sold by the ton: the additive report takes the two machines only.
        auto *chosen = control<QListWidget>(form, "ListBox1");
        chosen->setCurrentRow(2);
        // A double click in the chosen list removes the row, here the third one, leaving two.
        Q_EMIT chosen->itemDoubleClicked(chosen->item(2));
        EXPECT_EQ(chosen->count(), 2);

        auto *properties = control<QListWidget>(form, "ListBox2");
        // The properties show up once products are chosen. Button2 takes the selected one as
        // price, Button3 as quantity and Button4 as revenue.
        EXPECT_EQ(pqListTexts(properties),
                  (QStringList{QStringLiteral("收入"), QStringLiteral("数量"), QStringLiteral("单价")}));
        pqSelect(properties, QStringLiteral("单价"));
        click(form, "Button2");
        EXPECT_EQ(control<QLineEdit>(form, "Edit4")->text(), QStringLiteral("单价"));
        // The field next to the name holds the coded form of the property, in the same
        // code@table<basep> shape that the factor formulas use.
        EXPECT_EQ(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("X000002@db_shouru<basep>"));
        // The price is set but the quantity is not, which gives the fourth and last refusal.
        click(form, "Button1");
        pqSelect(properties, QStringLiteral("数量"));
        click(form, "Button3");
        pqSelect(properties, QStringLiteral("收入"));
        click(form, "Button4");
        EXPECT_EQ(control<QLineEdit>(form, "Edit3")->text(), QStringLiteral("收入"));
        // The captions can be changed by hand and the report uses them. The spaces are cut off,
        // since the headings below read 销售收入 without any.
        control<QLineEdit>(form, "Edit3")->setText(QStringLiteral(" 销售收入 "));
        control<QLineEdit>(form, "Edit5")->setText(QStringLiteral("销量"));

        click(form, "Button1");
        const QStringList first = pqReports();
        // value(0) gives an empty string when there is no file, so a failed export shows up as a
        // failed check and not as a crash.
        additive = first.value(0);
        EXPECT_EQ(first.size(), 1);
        if (!additive.isEmpty()) {
            // The first report gets the ending .additive so that pqReports() no longer finds it.
            // The second report is then the only .docx in the folder, and it cannot take the place
            // of the first.
            const QString kept = additive + QStringLiteral(".additive");
            QFile::remove(kept);
            QFile::rename(additive, kept);
            additive = kept;
        }

        // Back by a double click on the product, for the report whose quantities are not added up.
        Q_EMIT tree->itemDoubleClicked(nodeNamed(tree, QStringLiteral("3、铸件")), 0);
        EXPECT_EQ(chosen->count(), 3);
        // Switches to the report for quantities that are not added up, which is why the casting
        // sold by the ton may take part again.
        control<QRadioButton>(form, "RadioGroup2_1")->setChecked(true);
        click(form, "Button1");
        nonAdditive = pqReports().value(0);
        click(form, "Button5");
    });
    entry->trigger();
    ASSERT_TRUE(driving.ran());
    // Compared here from a copy, since the list belonged to a dialog that no longer exists.
    EXPECT_EQ(afterOpening, (QStringList{QStringLiteral("2011年"), QStringLiteral("2012年")}));

    // The two reports are said as they are saved; the rest are the refusals.
    QStringList texts, exports;
    for (const auto &record : messages.records()) {
        // The question whether to open a saved report is told apart from the refusals by its icon,
        // so the two kinds are checked as separate lists.
        if (record.icon == platform::MsgIcon::Question) {
            exports << record.text;
            continue;
        }
        texts << record.text;
        EXPECT_EQ(record.caption, QStringLiteral("提示窗"));
        EXPECT_EQ(record.icon, platform::MsgIcon::Error);
    }
    // The order matters: it is the order in which the form checks its input, one message for each
    // of the four early clicks.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("请选择两期以上分析时间"), QStringLiteral("请选择要分析的产品"),
                                  QStringLiteral("请选择价格项"), QStringLiteral("请选择数量项")}));
    // Opening the form clears rows with node id 0 for the current company alone, so the row of X9
    // must still be counted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_selfid = 0 and fd_comcode = '100001'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_selfid = 0 and fd_comcode = 'X9'")), 1);

    // The file names the company and the period analysed.
    ASSERT_FALSE(nonAdditive.isEmpty());
    ASSERT_FALSE(additive.isEmpty());
    const auto exportText = [](const QString &Path) -> QString { return "文件已保存：\n" + Path + "\n\n是否打开？"; };
    // The message named the file before the test renamed it. The ending .additive is nine
    // characters long, and cutting it off gives the name the message showed.
    EXPECT_EQ(exports, QStringList({exportText(additive.chopped(9)), exportText(nonAdditive)}));
    EXPECT_TRUE(QFileInfo(nonAdditive).fileName().startsWith(QStringLiteral("华信机械有限公司2012年因素分析报告")));

    ASSERT_FALSE(additive.isEmpty());
    const DocxProbe doc = ReadDocxFile(additive);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    EXPECT_TRUE(DanglingRelationships(doc.parts).isEmpty());
    EXPECT_NE(doc.find(QStringLiteral("华信机械有限公司因素分析报告")), nullptr);
    // Starts below the first possible index, and each heading must then lie further on than the
    // one before, so the loop checks the order of the sections as well as their presence.
    int previous = -1;
    for (const char *heading : {"1、销售收入变化情况", "2、销量差对销售收入的影响", "(1)销量变化情况及原因解释",
                                "(3)销量结构差对销售收入的影响", "3、单价差对销售收入的影响", "(2)单价变化对销售收入的影响",
                                "4、销量结构的变化对单价的影响", "5、单价对单价的影响"}) {
        const int at = doc.indexOf(QString::fromUtf8(heading));
        EXPECT_GT(at, previous) << heading;
        previous = at;
    }
    // 13,460.00 less 11,500.00 is 1,960.00, and divided by 11,500.00 that is 17.04%. Both totals
    // cover the two machines only, as the casting was taken out.
    EXPECT_NE(doc.find(QStringLiteral("2012年销售收入为13,460.00万元，与2011年的11,500.00万元相比有所增长，增长17.04%。")),
              nullptr);
    // 416 less 380 is 36, and 36 divided by 380 gives 9.47%.
    EXPECT_NE(doc.find(QStringLiteral("2012年销量为416台，与2011年的380台相比有所增长，增长9.47%。")), nullptr);
    // Nine of the ten tables; the factor summary table is the single section's.
    ASSERT_EQ(doc.tables().size(), 9);
    for (const char *title : {"销售收入变化明细表", "销量变化明细表", "销量差对销售收入影响表", "销量结构差对销售收入影响表",
                              "单价变化明细表", "单价变化对销售收入影响表", "单价结构差对销售收入影响表",
                              "销量结构的变化对单价的影响表", "单价对单价影响表"})
        EXPECT_NE(doc.find(QString::fromUtf8(title)), nullptr) << title;
    EXPECT_EQ(doc.tables()[0].textAt(2, 1), QStringLiteral("项目名称"));
    // The header is in row 2 and the two machines take rows 3 and 4, so the total falls in row 5.
    EXPECT_EQ(doc.tables()[0].textAt(5, 1), QStringLiteral("总计"));
    EXPECT_EQ(doc.tables()[0].textAt(5, 3), QStringLiteral("13,460.00"));
    // One chart for each of the nine tables.
    EXPECT_EQ(pqDrawings(doc), 9);

    const DocxProbe single = ReadDocxFile(nonAdditive);
    EXPECT_NE(single.find(QStringLiteral("1、销售收入变化及原因解释")), nullptr);
    // The report has a single section, so no heading with the number 2 may appear.
    EXPECT_EQ(single.find(QStringLiteral("2、")), nullptr);
    ASSERT_EQ(single.tables().size(), 1);
    EXPECT_NE(single.find(QStringLiteral("销售收入影响因素分析表")), nullptr);
    // Each of the three products has a quantity row and a price row, six in all, which fill rows 3
    // to 8: the first is the quantity of the lathe and the last the price of the casting.
    EXPECT_EQ(single.tables()[0].textAt(3, 1), QStringLiteral("数控车床数量"));
    EXPECT_EQ(single.tables()[0].textAt(8, 1), QStringLiteral("铸件单价"));
    EXPECT_EQ(pqDrawings(single), 3) << "two effect charts and the composition pie";

    // Left for a person (one engine is enough).
    if (GetParam() == appserver::Engine::SQLite) {
        QDir().mkpath(TestSamplesDir());
        // The additive report is copied from its renamed file, and the copy gets the .docx ending
        // back.
        for (const auto &[from, name] : {std::pair{additive, "price_quantity_sample.docx"},
                                         std::pair{nonAdditive, "price_quantity_single_section_sample.docx"}}) {
            const QString sample = QDir(TestSamplesDir()).filePath(QString::fromLatin1(name));
            // QFile::copy fails when the target exists, so the sample of an earlier run is removed
            // first.
            QFile::remove(sample);
            EXPECT_TRUE(QFile::copy(from, sample));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PriceQuantitySampleFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// ---- on company C1 of the form fixture

class PriceQuantityFormTest : public FactorFormTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since the tests open the form on its database and its
        // company C1.
        FactorFormTest::SetUp();
        // The dialog takes its company from a tree, so a small one stands in for that of the main
        // window. The tree owns the items added to it.
        m_companies.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("甲公司")}));
        m_companies.setCurrentItem(m_companies.topLevelItem(0));
    }

    // Writes one row per tuple of node id, parent id, code and name; a parent of 0 puts the node
    // at the top. The table name is joined into the text because SQL cannot take it as a
    // parameter, while the values are bound.
    static void insertList(const char *Table, const char *Company, const QList<std::tuple<int, int, const char *, const char *>> &Rows)
    {
        for (const auto &[self, parent, code, name] : Rows)
            Tdm::ExecSQL(QStringLiteral("insert into ") + QString::fromLatin1(Table)
                             + QStringLiteral(" (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, fd_comcode) "
                                              "values (?, ?, ?, ?, '1', ?)"),
                         {self, parent, QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(Company)});
    }

    // Handed to the dialogs by address. As a member it outlives each dialog that a test body
    // creates.
    QTreeWidget m_companies;
};

// Follows the item tree of the company System as it is copied to a company that has none: once for
// C1, without 430100 for a company below another, and not at all when no company is chosen.
TEST_P(PriceQuantityFormTest, SystemTreeCopiedOnceAndPropertiesAsked)
{
    // A parent, a child below it and a second top node: copying must bring over all three.
    insertList("db_shouru_list", "System",
               {{1, 0, "p00100", "产品"}, {2, 1, "p00101", "甲"}, {3, 0, "430100", "其他业务"}});
    platform::MessageRecorder messages;
    {
        // The block closes the dialog before the database is looked at.
        PriceQuantityDialog form(&m_companies);
        EXPECT_EQ(pqListTexts(control<QListWidget>(form, "ListBox2")), QStringList());
        // No product is chosen, so there are no properties: both property buttons ask for them,
        // and zjchild asks for an item. These are the three messages expected below, in this
        // order.
        click(form, "Button2");
        click(form, "Button4");
        control<QAction>(form, "zjchild")->trigger();
        EXPECT_EQ(control<QComboBox>(form, "Cbb_Name")->currentText(), QStringLiteral("收入明细表"));
        EXPECT_EQ(PriceQuantityDialog::ChosenUnitText(), QStringLiteral("万元"));
    }
    QStringList texts;
    for (const auto &record : messages.records())
        texts << record.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("请先建立属性"), QStringLiteral("请先建立属性"), QStringLiteral("请先建立科目")}));
    // The three rows of System now exist under C1 as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_comcode = 'C1'")), 3);
    // Ticked for the revenue detail analyses, as the item editor makes revenue items.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_comcode = 'C1' and Fd_checked = 'a'")), 3);
    // Opened again: the company has the tree now, nothing is copied twice.
    { PriceQuantityDialog again(&m_companies); }
    // A second copy would have made it six.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_comcode = 'C1'")), 3);

    // A company below another gets the tree without 430100.
    auto *child = new QTreeWidgetItem(m_companies.topLevelItem(0), {QStringLiteral("乙公司")});
    // The company code is changed together with the current node: the node tells that the company
    // has a parent, and the code tells under which company the rows are stored.
    m_companies.setCurrentItem(child);
    analysisContext().CurCorpCode = QStringLiteral("C2");
    { PriceQuantityDialog below(&m_companies); }
    // Three rows of System less the one with code 430100.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_comcode = 'C2'")), 2);

    // Without a company in the tree the form fills nothing.
    QTreeWidget empty;
    // C3 has no rows at all, so a copy made by mistake would show in the count below.
    analysisContext().CurCorpCode = QStringLiteral("C3");
    PriceQuantityDialog bare(&empty);
    EXPECT_EQ(control<QComboBox>(bare, "Cbb_Name")->count(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_shouru_list where fd_comcode = 'C3'")), 0);
}

// Works the lists by themselves, without writing a report: how periods are added, sorted and
// dropped, how products come and go, and what a change of table leaves alone.
TEST_P(PriceQuantityFormTest, PeriodsProductsAndTables)
{
    // Revenue gets a heading with two products and cost a single node, so that the two trees can
    // be told apart after the switch.
    insertList("db_shouru_list", "C1", {{1, 0, "p00100", "产品"}, {2, 1, "p00101", "甲"}, {3, 1, "p00102", "乙"}});
    insertList("db_chengben_list", "C1", {{1, 0, "c00100", "成本"}});
    // The years on offer come from the dates of stored amounts. One product with three years is
    // enough to fill the list.
    for (const char *year : {"2010", "2011", "2012"})
        Tdm::ExecSQL(QStringLiteral("insert into db_shouru (fd_code, fd_name, fd_date, fd_comcode, fd_flag, "
                                    "PropertyCode, fd_year) values ('p00101', '甲', ?, 'C1', '1', '000000', 1)"),
                     {QString::fromLatin1(year)});
    PriceQuantityDialog form(&m_companies);
    auto *years = control<QListWidget>(form, "cybox");
    auto *subs = control<QListWidget>(form, "clbox");
    auto *periods = control<QListWidget>(form, "lsbox");
    auto *kind = control<QComboBox>(form, "cj_cbbox");
    EXPECT_EQ(pqListTexts(years), (QStringList{QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}));
    // Whole years have no parts, so the second list is off until a shorter period is chosen.
    EXPECT_FALSE(subs->isEnabled());

    pqTick(years, {QStringLiteral("2010年"), QStringLiteral("2012年")});
    click(form, "ck_button");
    click(form, "ck_button"); // the same choice again adds nothing
    // Ticks 2011年 alone and unticks the other two, yet these stay among the periods: ticks only
    // add.
    pqTick(years, {QStringLiteral("2011年")});
    click(form, "ck_button");
    // 2011年 was added last but stands in the middle, so the list is sorted with the latest on top
    // and not by the order of the clicks.
    EXPECT_EQ(pqListTexts(periods),
              (QStringList{QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")}));

    kind->setCurrentText(QStringLiteral("季度"));
    // Periods of different lengths are not mixed: a change of kind empties the list.
    EXPECT_EQ(periods->count(), 0);
    EXPECT_TRUE(subs->isEnabled());
    EXPECT_EQ(control<QGroupBox>(form, "GroupBox3")->title(), QStringLiteral("季度"));
    // Two years with two quarters each give four periods, sorted by year and then by quarter,
    // latest first.
    pqTick(years, {QStringLiteral("2011年"), QStringLiteral("2012年")});
    pqTick(subs, {QStringLiteral("01季度"), QStringLiteral("04季度")});
    click(form, "ck_button");
    EXPECT_EQ(pqListTexts(periods), (QStringList{QStringLiteral("2012年04季度"), QStringLiteral("2012年01季度"),
                                                 QStringLiteral("2011年04季度"), QStringLiteral("2011年01季度")}));
    // Only the selected row is taken out, here 2012年01季度, which leaves three.
    periods->item(1)->setSelected(true);
    click(form, "BitBtn2");
    EXPECT_EQ(periods->count(), 3);
    kind->setCurrentText(QStringLiteral("中期"));
    pqTick(years, {QStringLiteral("2012年")});
    pqTick(subs, {QStringLiteral("下半年"), QStringLiteral("上半年")});
    click(form, "ck_button");
    // The three quarters left before the change of kind are gone. 下半年 stands above 上半年 because it
    // is the later half.
    EXPECT_EQ(pqListTexts(periods), (QStringList{QStringLiteral("2012年下半年"), QStringLiteral("2012年上半年")}));

    // A product by double click; a heading only opens. Double click in the list removes.
    auto *tree = control<QTreeWidget>(form, "tvwItem");
    auto *products = control<QListWidget>(form, "ListBox1");
    // 产品 has children and is therefore not added, so the expected list begins with 乙.
    form.itemDoubleClicked(nodeNamed(tree, QStringLiteral("产品")));
    form.itemDoubleClicked(nodeNamed(tree, QStringLiteral("乙")));
    tree->setCurrentItem(nodeNamed(tree, QStringLiteral("甲")));
    // Adds the current tree node, which does the same as a double click on it.
    control<QAction>(form, "N1")->trigger();
    control<QAction>(form, "N1")->trigger(); // the same product twice is allowed
    EXPECT_EQ(pqListTexts(products), (QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("甲")}));
    products->setCurrentRow(0);
    // Takes out the current row, 乙, and leaves both entries of 甲.
    form.removeProduct();
    EXPECT_EQ(pqListTexts(products), (QStringList{QStringLiteral("甲"), QStringLiteral("甲")}));

    // Another table refills years and tree but keeps products and periods.
    control<QComboBox>(form, "Cbb_Name")->setCurrentIndex(1);
    // The stored amounts above are all in db_shouru, so the cost table has no year to offer.
    EXPECT_EQ(years->count(), 0);
    EXPECT_NE(nodeNamed(tree, QStringLiteral("成本")), nullptr);
    // The two entries of 甲 and the two half years chosen before the switch are still there.
    EXPECT_EQ(products->count(), 2);
    EXPECT_EQ(periods->count(), 2);
    // Empties the chosen products in one go, however many there are.
    control<QAction>(form, "clear")->trigger();
    EXPECT_EQ(products->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PriceQuantityFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
