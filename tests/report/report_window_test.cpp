// The conclusion report as a person gets it: the administrator logged in, the fixture company
// selected in the real main window's tree, 结论报告 pressed, then 分析预览 and 导出Word.
#include "report_window_fixture.h"

#include "detail/forms/dupont_form.h"
#include "detail/forms/dupont_forms_registry.h"
#include "exhibits/chart_request.h"
#include "output/forms/report_model_form.h"

#include "../shell_forms/forms_fixture.h"
#include "ooxml_probe.h"
#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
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
#include "output/forms/report_model_form.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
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

class ReportWindowTest : public ReportWindowFixture {};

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

    // The window opens with 结论报告 down when its tree has more than one company; a click that
    // finds it down would release it.
    if (auto *conclusion = control<QToolButton>(w, "SpeedButton1"); !conclusion->isChecked())
        conclusion->click();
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
    QStringList documents = FilesUnder(platform::homePath(QString()), "*.docx");
    for (const QString &f : earlier)
        documents.removeAll(f);
    ASSERT_EQ(documents.size(), 1) << documents.join(' ').toStdString();
    EXPECT_TRUE(documents[0].contains("财务分析报告(结论性报告)")) << documents[0].toStdString();
    // The export says where the document went.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "报告已保存：\n" + documents[0]);
    EXPECT_EQ(messages.last().icon, platform::MsgIcon::Information);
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

    messages.clear();
    const QStringList earlierDecks = FilesUnder(platform::homePath(QString()), "*.pptx");
    control<QPushButton>(w, "BitBtn10")->click();
    QStringList decks = FilesUnder(platform::homePath(QString()), "*.pptx");
    for (const QString &f : earlierDecks)
        decks.removeAll(f);
    ASSERT_EQ(decks.size(), 1);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "报告已保存：\n" + decks[0]);
}

// A company without statements: 分析预览 says why nothing comes.
TEST_P(ReportWindowTest, PreviewOfACompanyWithoutStatementsSaysSo)
{
    Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual) "
                                "values (?, ?, 0, 0, 3, 1)"),
                 {QStringLiteral("100002"), QStringLiteral("空白公司")});
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, QStringLiteral("空白公司"));
    if (!control<QToolButton>(w, "SpeedButton1")->isChecked()) // pressed at the first showing of a larger tree
        control<QToolButton>(w, "SpeedButton1")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("该公司还没有报表数据，请先写入或导入数据！"));
}

TEST_P(ReportWindowTest, DuPontFormModuleAndViewReportAsANewUserReachesThem)
{
    RegisterDuPontForms();
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    const auto page = [] {
        QFile file(platform::homePath("html/report.html"));
        return file.open(QIODevice::ReadOnly) ? platform::fromCp936(file.readAll()) : QString();
    };

    // 指标分析 > 杜邦分析: the form for the company, 年终 ticked shows the diagram's figures, 导出内容.
    auto *duPont = w.findChild<QAction *>(QStringLiteral("mnuDuPont"));
    ASSERT_TRUE(duPont && duPont->isEnabled());
    QString equityReturn;
    ModalDriver<DuPontForm> form([&equityReturn](DuPontForm &f) {
        auto *periods = f.findChild<QListWidget *>(QStringLiteral("clbx_Date"));
        periods->findItems(QStringLiteral("年终"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
        equityReturn = f.Analysis().ValueText(QStringLiteral("lab1"));
        f.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    duPont->trigger();
    ASSERT_TRUE(form.ran());
    EXPECT_EQ(equityReturn, "36.96%");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().text.contains("华信机械有限公司2012年杜邦分析")) << messages.last().text.toStdString();
    messages.clear();

    // 明细分析 > 杜邦分析, then 分析预览: the module's chapter with its diagram.
    w.findChild<QAction *>(QStringLiteral("N_db"))->trigger();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    QString html = page();
    html = html.mid(html.lastIndexOf("一、杜邦分析")); // after the contents
    EXPECT_TRUE(Ascending(Positions(html, {"一、杜邦分析", "(一)杜邦分析图", "tu1.bmp", "(二)", "(三)权益乘数",
                                           "(四)净资产收益率分解"})))
        << html.toStdString();

    // 指标输出 > 指标图, then 分析预览: every module's charts and the diagram last, no preface.
    auto *view = w.findChild<QAction *>(QStringLiteral("N55"));
    ASSERT_TRUE(view && view->isEnabled());
    view->trigger();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    html = page();
    EXPECT_FALSE(html.contains("前言"));
    EXPECT_TRUE(Ascending(Positions(html, {"一、实现利润分析", "三、资产结构分析", "十一、现金流量分析", "十二、杜邦分析"})))
        << html.toStdString();
    // A report-kind button ends the view report again.
    control<QToolButton>(w, "SpeedButton1")->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_FALSE(page().contains("十二、杜邦分析"));
}

TEST_P(ReportWindowTest, FreeReportWithTheRevenueChapterShowsTheMembersChangeWithChartAndTable)
{
    Form10(); // as the program makes it after the login
    SetChartDrawer([](const TChartRequest &) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        return picture;
    });
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    ASSERT_EQ(analysisContext().CurCorpCode, FixtureCode);

    w.findChild<QToolButton *>(QStringLiteral("btnZiDingY"))->click();
    bool ticked = false;
    ModalDriver<ReportModelDialog> model([&ticked](ReportModelDialog &d) {
        auto *chapters = d.findChild<QTreeWidget *>(QStringLiteral("tree_left"));
        for (QTreeWidgetItemIterator it(chapters); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("收入分析") && !(*it)->parent()) {
                (*it)->setCheckState(0, Qt::Checked);
                ticked = true;
            }
        d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    QFile::remove(platform::homePath("html/report.html"));
    w.findChild<QPushButton *>(QStringLiteral("BitBtn8"))->click();
    ASSERT_TRUE(model.ran());
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();

    const QStringList lines = ReportPageTexts();
    const QStringList first = Between(lines, "(一)" + FixtureName + "及下属各单位收入分析", "(二)");
    ASSERT_FALSE(first.isEmpty()) << lines.join('\n').toStdString();
    qsizetype at = 0;
    while (at < first.size() && !first[at].startsWith(QStringLiteral("各单位变化情况从各单位来看:华信数控机床有限公司")))
        ++at;
    at = at < first.size() ? at : -1;
    ASSERT_GE(at, 0) << first.join('\n').toStdString();
    EXPECT_TRUE(first.value(at).contains("华信通用机械有限公司")) << first.value(at).toStdString();
    EXPECT_TRUE(first.contains("分单位数控机床收入增减变化表(万元)")) << first.join('\n').toStdString();
    EXPECT_TRUE(first.value(at + 3).startsWith("各单位的贡献")) << first.value(at + 3).toStdString();
    // The members' bars and pies are pictures of the page.
    QFile page(platform::homePath("html/report.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = platform::fromCp936(page.readAll());
    const qsizetype block = html.indexOf(QStringLiteral("各单位变化情况"));
    ASSERT_GE(block, 0);
    const qsizetype table = html.indexOf(QStringLiteral("分单位数控机床收入增减变化表(万元)"), block);
    ASSERT_GT(table, block);
    EXPECT_TRUE(html.mid(block, table - block).contains(QStringLiteral(".bmp"))) << html.mid(block, table - block).toStdString();
    SetChartDrawer({});
    ReleaseForm10();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The picture-and-text report of a user who made a model his default: the next runs use it
// without asking, so its chapters and only those are written.
TEST_P(ReportWindowTest, DefaultModelIsKeptAndUsedByTheNextRun)
{
    platform::MessageRecorder messages;
    ReportModelDialog &models = Form10();
    {
        ModalDriver<ReportModelDialog> driver([](ReportModelDialog &d) {
            auto *list = d.findChild<QTreeWidget *>(QStringLiteral("Tvw_BaoGao"));
            const QList<QTreeWidgetItem *> month = list->findItems(QStringLiteral("月度"), Qt::MatchExactly);
            ASSERT_EQ(month.size(), 1);
            list->setCurrentItem(month.first());
            d.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        ShowModelSettings();
        ASSERT_TRUE(driver.ran());
    }
    EXPECT_EQ(messages.last().text, QStringLiteral("当前报告模板设置成功"));
    EXPECT_EQ(models.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("当前默认：月度"));

    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(platform::homePath("html/report.html"));
        messages.clear();
        ModalDriver<ReportModelDialog> unexpected([](ReportModelDialog &) {});
        auto *kind = control<QToolButton>(w, "btnZiDingY");
        if (!kind->isChecked())
            kind->click();
        control<QPushButton>(w, "BitBtn8")->click();
        EXPECT_FALSE(unexpected.ran()) << "the model settings are not asked for";
        EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
        QFile page(platform::homePath("html/report.html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = platform::fromCp936(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("偿债能力分析")));
        EXPECT_FALSE(html.contains(QStringLiteral("营运能力分析"))) << "a chapter the monthly model leaves out";
    }
}

// The picture-and-text report of a user without a model of his own: the model settings are asked
// for, and the chapters ticked there are written; left without 确定, nothing is written and
// nothing is said.
TEST_P(ReportWindowTest, WithoutADefaultModelTheTickedChaptersAreWritten)
{
    platform::MessageRecorder messages;
    Form10(); // made after the login, as the program does
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    auto *kind = control<QToolButton>(w, "btnZiDingY");
    if (!kind->isChecked())
        kind->click();

    QFile::remove(platform::homePath("html/report.html"));
    {
        ModalDriver<ReportModelDialog> leave([](ReportModelDialog &d) { d.reject(); });
        control<QPushButton>(w, "BitBtn8")->click();
        ASSERT_TRUE(leave.ran()) << "the model settings are asked for";
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(platform::homePath("html/report.html")));

    {
        ModalDriver<ReportModelDialog> choose([](ReportModelDialog &d) {
            auto *list = d.findChild<QTreeWidget *>(QStringLiteral("Tvw_BaoGao"));
            const QList<QTreeWidgetItem *> month = list->findItems(QStringLiteral("月度"), Qt::MatchExactly);
            ASSERT_EQ(month.size(), 1);
            list->setCurrentItem(month.first());
            d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        control<QPushButton>(w, "BitBtn8")->click();
        ASSERT_TRUE(choose.ran());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    QFile page(platform::homePath("html/report.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = platform::fromCp936(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("偿债能力分析")));
    EXPECT_FALSE(html.contains(QStringLiteral("营运能力分析"))) << "a chapter the monthly model leaves out";
}
