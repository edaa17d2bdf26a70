// The conclusion report as a person gets it: the administrator logged in, the fixture company
// selected in the real main window's tree, 结论报告 pressed, then 分析预览 and 导出Word.
#include "report_fixture.h"

#include "../shell_forms/forms_fixture.h"
#include "ooxml_probe.h"
#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "exhibits/charts/chart_host.h"
#include "report/forms/report_run_form.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/login_logic.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"

#include <QDirIterator>
#include <QTextDocument>
#include <QTextFrame>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QStringList Headings{"一、实现利润分析", "二、成本分析", "三、资产结构", "四、偿债能力", "五、盈利能力",
                           "六、营运能力",     "七、经营协调性", "八、发展潜力", "九、经营风险", "十、现金流量分析"};

QStringList FilesUnder(const QString &Folder, const QString &Pattern)
{
    QStringList out;
    for (QDirIterator it(Folder, {Pattern}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        out << it.next();
    return out;
}

// Where each text first occurs in Text, in order; -1 for a missing one.
QList<qsizetype> Positions(const QString &Text, const QStringList &Pieces)
{
    QList<qsizetype> out;
    for (const QString &p : Pieces)
        out << Text.indexOf(p);
    return out;
}

bool Ascending(const QList<qsizetype> &Values)
{
    for (qsizetype i = 0; i < Values.size(); ++i)
        if (Values[i] < 0 || (i > 0 && Values[i] <= Values[i - 1]))
            return false;
    return true;
}

} // namespace

class ReportWindowTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        InitProgramGlobals();
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurGroupCom().reset();
        ClearHandOvers();
        // The administrator as the login leaves him, with the content rights of his row.
        CurUser() = FuserInf{};
        CurUser().Id = 0;
        CurUser().Bianma = QStringLiteral("admin");
        CurUser().Name = QStringLiteral("总掌柜");
        CurUser().Jibie = QStringLiteral("1");
        CurUser().OrgId = 0;
        CurUser().ManageStatus = 1;
        CurUser().RoleStatus = 1;
        ReadContentRights(CurUser().Bianma, CurUser().Rights);
        ConnectTableCharts();
        RegisterReportForms();
    }

    // The documents under the home folder that Run added.
    static QStringList NewFiles(const QString &Pattern, const std::function<void()> &Run)
    {
        const QStringList before = FilesUnder(platform::homePath(QString()), Pattern);
        Run();
        QStringList after = FilesUnder(platform::homePath(QString()), Pattern);
        for (const QString &f : before)
            after.removeAll(f);
        return after;
    }
    void TearDown() override
    {
        ClearHandOvers();
        CurGroupCom().reset();
        ReportDbTest::TearDown();
    }

    template <class T>
    static T *control(MainWindow &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // A mouse click on the company's node: the selection changes first, then the click.
    static void selectCompany(MainWindow &w, const QString &caption)
    {
        auto *tree = control<QTreeWidget>(w, "TreeView1");
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == caption)
                item = *it;
        ASSERT_NE(item, nullptr) << "no node " << caption.toStdString();
        tree->scrollToItem(item);
        QApplication::processEvents();
        clickAt(tree->viewport(), tree->visualItemRect(item).center());
    }
};

TEST_P(ReportWindowTest, ConclusionReportFromTheWindowOnThePageAndAsWordDocument)
{
    ASSERT_TRUE(CurUser().Rights[1] && CurUser().Rights[10]) << "the administrator has every content right";
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    ASSERT_EQ(analysisContext().CurCorpCode, FixtureCode);

    // Pages and documents of earlier tests in the same home folder do not count.
    QFile::remove(platform::homePath("html/report.html"));
    const QStringList earlier = FilesUnder(platform::homePath(QString()), "*.docx");

    control<QToolButton>(w, "SpeedButton1")->click();
    auto *preview = control<QPushButton>(w, "BitBtn8");
    ASSERT_TRUE(preview->isEnabled());
    preview->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();

    QFile page(platform::homePath("html/report.html"));
    ASSERT_TRUE(page.exists());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = platform::fromCp936(page.readAll()); // the page is written in GBK
    EXPECT_TRUE(html.contains(FixtureName + "2012年")) << "the title";
    EXPECT_TRUE(Ascending(Positions(html, Headings))) << html.toStdString();
    // The window shows the page, with its headings at a readable size.
    auto *browser = w.findChild<QTextBrowser *>(QStringLiteral("mainBrower"));
    ASSERT_NE(browser, nullptr);
    const QString shown = browser->toPlainText();
    EXPECT_TRUE(Ascending(Positions(shown, Headings))) << shown.toStdString();
    EXPECT_FALSE(browser->toHtml().contains(QStringLiteral("size=5.00")));

    control<QPushButton>(w, "BitBtn9")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    QStringList documents = FilesUnder(platform::homePath(QString()), "*.docx");
    for (const QString &f : earlier)
        documents.removeAll(f);
    ASSERT_EQ(documents.size(), 1) << documents.join(' ').toStdString();
    EXPECT_TRUE(documents[0].contains("财务分析报告")) << documents[0].toStdString();
    const DocxProbe doc = ReadDocxFile(documents[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    const QString body = QString::fromUtf8(doc.parts.value("word/document.xml"));
    EXPECT_TRUE(Ascending(Positions(body, Headings)));
    // In the body (after the contents page) a chapter heading is followed by its paragraph.
    int at = -1;
    for (int i = 0; i < doc.body.size(); ++i)
        if (!doc.body[i].isTable && doc.body[i].paragraph.text().trimmed() == Headings[0])
            at = i;
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, doc.body.size());
    EXPECT_FALSE(doc.body[at + 1].paragraph.text().trimmed().isEmpty());
}

TEST_P(ReportWindowTest, ManagementReportModulesAndDuPontFromTheWindow)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    QFile::remove(platform::homePath("html/report.html"));

    // 管理水平 → 分析预览: every section of the template with its paragraph, pictures and tables.
    control<QToolButton>(w, "btnGuanLi")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    auto *browser = w.findChild<QTextBrowser *>(QStringLiteral("mainBrower"));
    ASSERT_NE(browser, nullptr);
    const QString shown = browser->toPlainText();
    const QStringList headings{"一、成本分析", "(一)成本构成情况", "(六)财务费用的变化情况", "二、资产结构分析",
                               "(三)资产结构的变动情况", "三、营运能力分析", "(十五)固定资产周转天数变化原因"};
    // Past the contents at the top, the body's headings in order.
    const qsizetype body = shown.indexOf("前言", shown.indexOf("前言") + 1);
    ASSERT_GT(body, 0) << shown.toStdString();
    EXPECT_TRUE(Ascending(Positions(shown.mid(body), headings))) << shown.mid(body).toStdString();
    EXPECT_TRUE(shown.contains("成本构成表(占成本费用总额的比例)"));
    EXPECT_TRUE(shown.contains("营运能力指标表 单位(天)"));
    // The pictures the page names are shown: the viewer has them as loaded images.
    const QString html = browser->toHtml();
    const qsizetype pictures = html.count("<img ");
    EXPECT_GE(pictures, 10);
    int loaded = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                loaded += browser->document()->resource(QTextDocument::ImageResource, QUrl(name)).isValid() ? 1 : 0;
            }
    EXPECT_EQ(loaded, pictures);

    // 导出Word and 导出PPT.
    const QStringList documents = NewFiles("*.docx", [&] { control<QPushButton>(w, "BitBtn9")->click(); });
    ASSERT_EQ(documents.size(), 1);
    const DocxProbe doc = ReadDocxFile(documents[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    EXPECT_GE(doc.tables().size(), 7);
    EXPECT_EQ(doc.parts.keys().filter("word/media/").size(), pictures);
    const QStringList decks = NewFiles("*.pptx", [&] { control<QPushButton>(w, "BitBtn10")->click(); });
    ASSERT_EQ(decks.size(), 1);
    const PptxProbe deck = ReadPptxFile(decks[0]);
    EXPECT_TRUE(MalformedParts(deck.parts).isEmpty());
    int slidePictures = 0;
    for (const ProbeSlide &slide : deck.slides)
        slidePictures += slide.pictures;
    EXPECT_GE(slidePictures, int(pictures));
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();

    // Module 现金流量: chapter 13 alone.
    control<QToolButton>(w, "fcShapeBtn11")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    const QString cash = browser->toPlainText();
    EXPECT_TRUE(cash.contains("一、现金流量分析"));
    EXPECT_TRUE(cash.contains("(八)自由现金流量分析"));
    EXPECT_FALSE(cash.contains("二、"));

    // Module 杜邦分析: said so, nothing written.
    control<QToolButton>(w, "fcShapeBtn12")->click();
    const QStringList none = NewFiles("*.docx", [&] { control<QPushButton>(w, "BitBtn9")->click(); });
    EXPECT_TRUE(none.isEmpty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "此报告类型尚不能生成：杜邦分析分析");
    EXPECT_EQ(messages.last().icon, platform::MsgIcon::Information);
}

TEST_P(ReportWindowTest, FourAbilitiesFromTheToolbarToEveryOutput)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    control<QToolButton>(w, "btnCaiWuZhiBiao")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    const QString shown = control<QTextBrowser>(w, "mainBrower")->toPlainText();
    const qsizetype body = shown.lastIndexOf("一、实现利润指标");
    EXPECT_TRUE(Ascending(Positions(shown.mid(body), {"一、实现利润指标", "成本构成变化情况表", "五、发展能力指标",
                                                      "(三)资本增长性"})))
        << shown.toStdString();

    const QStringList documents = NewFiles("*.docx", [&] { control<QPushButton>(w, "BitBtn9")->click(); });
    ASSERT_EQ(documents.size(), 1);
    EXPECT_NE(ReadDocxFile(documents[0]).find("五、发展能力指标"), nullptr);
    const QStringList decks = NewFiles("*.pptx", [&] { control<QPushButton>(w, "BitBtn10")->click(); });
    ASSERT_EQ(decks.size(), 1);
    EXPECT_TRUE(MalformedParts(ReadPptxFile(decks[0]).parts).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
}

TEST_P(ReportWindowTest, DiagnosisFiguresOpenAndCloseOnALink)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);

    control<QToolButton>(w, "btnWenTiZhenDuan")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    auto *browser = control<QTextBrowser>(w, "mainBrower");
    ASSERT_NE(browser, nullptr);
    const QString before = browser->toPlainText();
    EXPECT_TRUE(before.contains("原因解释"));
    EXPECT_FALSE(before.contains("营运资金需求"));

    // The last link: the coordination area's amounts.
    QString href;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor() && it.fragment().text() == u"原因解释")
                href = it.fragment().charFormat().anchorHref();
    ASSERT_FALSE(href.isEmpty());
    browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum() / 2);
    const int position = browser->verticalScrollBar()->value();
    Q_EMIT browser->anchorClicked(QUrl(href));
    EXPECT_TRUE(browser->toPlainText().contains("营运资金需求"));
    EXPECT_EQ(browser->verticalScrollBar()->value(), position);
    Q_EMIT browser->anchorClicked(QUrl(href));
    EXPECT_FALSE(browser->toPlainText().contains("营运资金需求"));
}

TEST_P(ReportWindowTest, IndicatorReportFromTheMenu)
{
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    EXPECT_FALSE(control<QAction>(w, "N55")->isEnabled()) << "the view report is not offered";
    auto *browser = control<QTextBrowser>(w, "mainBrower");
    ASSERT_NE(browser, nullptr);

    // 指标输出 → 指标表 → 分析预览: the module tables.
    QAction *tables = control<QAction>(w, "N56");
    ASSERT_TRUE(tables->isEnabled());
    tables->trigger();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(browser->toPlainText().contains("实现利润增减变化表"));
    EXPECT_TRUE(browser->toPlainText().contains("现金管理效率指标"));

    // 国资委分析 → 导出Word: the assessment table.
    control<QAction>(w, "N_GuoZiWeiFX")->trigger();
    const QStringList documents = NewFiles("*.docx", [&] { control<QPushButton>(w, "BitBtn9")->click(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    ASSERT_EQ(documents.size(), 1);
    const DocxProbe doc = ReadDocxFile(documents[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].textAt(1, 1), "考核指标");

    // 指标表 again writes the module tables; a report-kind button leaves the indicator report.
    tables->trigger();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(browser->toPlainText().contains("实现利润增减变化表"));
    EXPECT_FALSE(browser->toPlainText().contains("国有资本保值增值率"));
    control<QToolButton>(w, "SpeedButton1")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    EXPECT_FALSE(browser->toPlainText().contains("实现利润增减变化表"));
    EXPECT_TRUE(browser->toPlainText().contains(Headings[0]));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());
