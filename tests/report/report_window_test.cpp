// The conclusion report as a person gets it: the administrator logged in, the fixture company
// selected in the real main window's tree, 结论报告 pressed, then 分析预览 and 导出Word.
#include "report_window_fixture.h"
#include "whole_page.h"
#include "progress_spy.h"
#include "shell/forms/progress_window.h"
#include "shell/forms/work_progress.h"

#include "detail/forms/dupont_form.h"
#include "detail/forms/dupont_forms_registry.h"
#include "exhibits/chart_request.h"
#include "output/forms/report_model_form.h"
#include "output/forms/report_model_registry.h"

#include "../shell_forms/forms_fixture.h"
#include "export_message.h"
#include "ooxml_probe.h"
#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "exhibits/charts/chart_host.h"
#include "report/forms/report_run_form.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "statements/statement_preprocessing.h"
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
#include <QTextDocument>
#include <QTextFrame>
#include <QFile>
#include <QScopeGuard>
#include <QListWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QPixmap>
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

// Nothing but the notices of saved reports was said; those are forgotten.
bool OnlySavedNotices(platform::MessageRecorder &Messages)
{
    for (const platform::MessageRecorder::Record &r : Messages.records())
        if (!r.text.startsWith(QStringLiteral("报告已保存：")))
            return false;
    Messages.clear();
    return true;
}

// The page the run shows comes in parts after the first screen: the tests read it whole.
void waitForWholePage(MainWindow &W)
{
    if (const auto *browser = W.findChild<QTextBrowser *>(QStringLiteral("mainBrower")))
        WaitForWholePage(*browser);
}

// 分析预览, and the page it shows read whole.
void previewWhole(MainWindow &W)
{
    W.findChild<QPushButton *>(QStringLiteral("BitBtn8"))->click();
    waitForWholePage(W);
}

} // namespace

class ReportWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        ConnectTableCharts();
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

    // The window opens with 结论报告 down when its tree has more than one company; a click that
    // finds it down would release it.
    if (auto *conclusion = control<QToolButton>(w, "SpeedButton1"); !conclusion->isChecked())
        conclusion->click();
    auto *preview = control<QPushButton>(w, "BitBtn8");
    ASSERT_TRUE(preview->isEnabled());
    // A run shorter than the progress window's delay shows neither the window nor the wait cursor.
    ProgressSpy progress;
    const auto restore = qScopeGuard([showAfter = WorkProgress::ShowAfter()] { WorkProgress::SetShowAfter(showAfter); });
    WorkProgress::SetShowAfter(60000);
    preview->click();
    waitForWholePage(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    EXPECT_EQ(progress.Shown, 0);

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

    // A run that lasts shows both, and leaves neither.
    WorkProgress::SetShowAfter(0);
    control<QPushButton>(w, "BitBtn9")->click();
    EXPECT_EQ(progress.Shown, 1);
    EXPECT_TRUE(progress.WaitCursor);
    EXPECT_EQ(FrmBProcess(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QStringList documents = FilesUnder(platform::homePath(QString()), "*.docx");
    for (const QString &f : earlier)
        documents.removeAll(f);
    ASSERT_EQ(documents.size(), 1) << documents.join(' ').toStdString();
    EXPECT_TRUE(documents[0].contains("财务分析报告(结论性报告)")) << documents[0].toStdString();
    // The export says where the document went.
    ExpectExportMessage(messages, documents[0], QStringLiteral("报告已保存："));
    EXPECT_EQ(m_opened, documents); // opened on the yes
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
    ExpectExportMessage(messages, decks[0], QStringLiteral("报告已保存："));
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
    previewWhole(w);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("该公司还没有报表数据，请先写入或导入数据！"));
}

TEST_P(ReportWindowTest, DuPontFormModuleAndViewReportAsANewUserReachesThem)
{
    // As the sample is loaded for a user, with its derived rows (应收账款净额 …).
    DeriveAllStatementRows(FixtureCode);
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
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    QString html = page();
    html = html.mid(html.lastIndexOf("一、杜邦分析")); // after the contents
    EXPECT_TRUE(Ascending(Positions(html, {"一、杜邦分析", "(一)杜邦分析图", "tu1.bmp", "(二)", "(三)权益乘数",
                                           "(四)净资产收益率分解"})))
        << html.toStdString();

    // 指标输出 > 指标图, then 分析预览: every module's charts and the diagram last, no preface.
    auto *view = w.findChild<QAction *>(QStringLiteral("N55"));
    ASSERT_TRUE(view && view->isEnabled());
    view->trigger();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    html = page();
    EXPECT_FALSE(html.contains("前言"));
    EXPECT_TRUE(Ascending(Positions(html, {"一、实现利润分析", "三、资产结构分析", "十一、现金流量分析", "十二、杜邦分析"})))
        << html.toStdString();
    // A report-kind button ends the view report again.
    control<QToolButton>(w, "SpeedButton1")->click();
    previewWhole(w);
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
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();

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

TEST_P(ReportWindowTest, ManagementReportModulesAndDuPontFromTheWindow)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    QFile::remove(platform::homePath("html/report.html"));

    // 管理水平 → 分析预览: every section of the template with its paragraph, pictures and tables.
    control<QToolButton>(w, "btnGuanLi")->click();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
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
    // The pictures the page names are shown, each with the very pixels of its file.
    const QString html = browser->toHtml();
    const qsizetype pictures = html.count("<img ");
    EXPECT_GE(pictures, 10);
    QStringList shownPictures;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                const QVariant picture = browser->document()->resource(QTextDocument::ImageResource, QUrl(name));
                const QImage file(platform::homePath("html/" + name));
                ASSERT_FALSE(file.isNull()) << name.toStdString();
                EXPECT_EQ(qvariant_cast<QPixmap>(picture).toImage().convertToFormat(QImage::Format_RGB32),
                          file.convertToFormat(QImage::Format_RGB32))
                    << name.toStdString();
                shownPictures << name;
            }
    EXPECT_EQ(shownPictures.size(), pictures);
    // They were handed over as drawn, not read back from the files.
    ASSERT_TRUE(QFile::rename(platform::homePath("html/" + shownPictures[0]), platform::homePath("html/aside.bmp")));
    browser->setHtml(browser->toHtml()); // drops what the viewer read itself
    EXPECT_FALSE(qvariant_cast<QPixmap>(browser->document()->resource(QTextDocument::ImageResource, QUrl(shownPictures[0]))).isNull());
    ASSERT_TRUE(QFile::rename(platform::homePath("html/aside.bmp"), platform::homePath("html/" + shownPictures[0])));
    // Shown again, the page lets the pictures of the page before go with their folder.
    previewWhole(w);
    for (const QString &name : shownPictures)
        EXPECT_TRUE(qvariant_cast<QPixmap>(browser->document()->resource(QTextDocument::ImageResource, QUrl(name))).isNull())
            << name.toStdString();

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
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();

    // Module 现金流量: chapter 13 alone.
    control<QToolButton>(w, "fcShapeBtn11")->click();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    const QString cash = browser->toPlainText();
    EXPECT_TRUE(cash.contains("一、现金流量分析"));
    EXPECT_TRUE(cash.contains("(七)现金流动的有效性评价"));
    EXPECT_FALSE(cash.contains("二、"));

    // Module 杜邦分析: its chapter as a Word document.
    control<QToolButton>(w, "fcShapeBtn12")->click();
    messages.clear();
    const QStringList duPont = NewFiles("*.docx", [&] { control<QPushButton>(w, "BitBtn9")->click(); });
    ASSERT_EQ(duPont.size(), 1);
    EXPECT_TRUE(OnlySavedNotices(messages));
}

TEST_P(ReportWindowTest, FourAbilitiesFromTheToolbarToEveryOutput)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    control<QToolButton>(w, "btnCaiWuZhiBiao")->click();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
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
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
}

TEST_P(ReportWindowTest, DiagnosisFiguresOpenAndCloseOnALink)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);

    control<QToolButton>(w, "btnWenTiZhenDuan")->click();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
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

// A contents link clicked in the page scrolls to its chapter, with and without figures to open:
// the page is set as text after the start page, against which the viewer itself would resolve the
// link and open the start page instead.
TEST_P(ReportWindowTest, ContentsLinksScrollToTheirChapter)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    selectCompany(w, FixtureName);
    auto *browser = control<QTextBrowser>(w, "mainBrower");
    ASSERT_NE(browser, nullptr);
    for (const char *kind : {"btnGuanLi", "btnWenTiZhenDuan"}) {
        SCOPED_TRACE(kind);
        if (auto *button = control<QToolButton>(w, kind); !button->isChecked())
            button->click();
        previewWhole(w);
        EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
        QApplication::processEvents();
        browser->verticalScrollBar()->setValue(0);

        // The last contents link on the first screen: its chapter lies below it.
        QTextCursor link(browser->document());
        QString href;
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                QTextCursor at(browser->document());
                at.setPosition(it.fragment().position() + it.fragment().length() / 2);
                if (it.fragment().charFormat().anchorHref().startsWith(u'#')
                    && browser->viewport()->rect().contains(browser->cursorRect(at).center())) {
                    href = it.fragment().charFormat().anchorHref();
                    link = at;
                }
            }
        ASSERT_FALSE(href.isEmpty());
        const QString page = browser->toPlainText();
        const QPointF point = browser->cursorRect(link).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, point, browser->viewport()->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(browser->viewport(), &click);
        }
        QApplication::processEvents();
        EXPECT_EQ(browser->toPlainText(), page) << href.toStdString();
        EXPECT_GT(browser->verticalScrollBar()->value(), 0) << href.toStdString();
    }
}

TEST_P(ReportWindowTest, IndicatorReportFromTheMenu)
{
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    auto *browser = control<QTextBrowser>(w, "mainBrower");
    ASSERT_NE(browser, nullptr);

    // 指标输出 → 指标表 → 分析预览: the module tables.
    QAction *tables = control<QAction>(w, "N56");
    ASSERT_TRUE(tables->isEnabled());
    tables->trigger();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    EXPECT_TRUE(browser->toPlainText().contains("实现利润增减变化表"));
    EXPECT_TRUE(browser->toPlainText().contains("现金管理效率指标"));

    // 国资委分析 → 导出Word: the assessment table.
    control<QAction>(w, "N_GuoZiWeiFX")->trigger();
    const QStringList documents = NewFiles("*.docx", [&] { control<QPushButton>(w, "BitBtn9")->click(); });
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    ASSERT_EQ(documents.size(), 1);
    const DocxProbe doc = ReadDocxFile(documents[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].textAt(1, 1), "考核指标");
    // The company entered no state capital in 数据输入: none, not 0.00.
    EXPECT_EQ(doc.tables()[0].textAt(3, 1), "扣除客观因素后的期末国有资本");
    EXPECT_EQ(doc.tables()[0].textAt(3, 2), "N/A");

    // 指标表 again writes the module tables; a report-kind button leaves the indicator report.
    tables->trigger();
    previewWhole(w);
    EXPECT_TRUE(browser->toPlainText().contains("实现利润增减变化表"));
    EXPECT_FALSE(browser->toPlainText().contains("国有资本保值增值率"));
    control<QToolButton>(w, "SpeedButton1")->click();
    previewWhole(w);
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    EXPECT_FALSE(browser->toPlainText().contains("实现利润增减变化表"));
    EXPECT_TRUE(browser->toPlainText().contains(Headings[0]));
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
        previewWhole(w);
        EXPECT_FALSE(unexpected.ran()) << "the model settings are not asked for";
        EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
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
    RegisterReportModelForms(); // 报告设置 › 模型设置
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
        previewWhole(w);
        ASSERT_TRUE(leave.ran()) << "the model settings are asked for";
    }
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(platform::homePath("html/report.html")));

    {
        ModalDriver<ReportModelDialog> choose([](ReportModelDialog &d) {
            auto *list = d.findChild<QTreeWidget *>(QStringLiteral("Tvw_BaoGao"));
            const QList<QTreeWidgetItem *> month = list->findItems(QStringLiteral("月度"), Qt::MatchExactly);
            ASSERT_EQ(month.size(), 1);
            list->setCurrentItem(month.first());
            d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        previewWhole(w);
        ASSERT_TRUE(choose.ran());
    }
    EXPECT_TRUE(OnlySavedNotices(messages)) << messages.last().text.toStdString();
    QFile page(platform::homePath("html/report.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = platform::fromCp936(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("偿债能力分析")));
    EXPECT_FALSE(html.contains(QStringLiteral("营运能力分析"))) << "a chapter the monthly model leaves out";
    page.close();

    // 报告设置 › 模型设置: a chapter ticked there is ticked when 图文报告 asks again.
    const QList<TModelItemRef> monthly = Form10().TickedItems();
    ASSERT_FALSE(monthly.isEmpty());
    {
        ModalDriver<ReportModelDialog> settings([](ReportModelDialog &d) {
            auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("tree_left"));
            tree->findItems(QStringLiteral("营运能力分析"), Qt::MatchExactly | Qt::MatchRecursive)
                .value(0)
                ->setCheckState(0, Qt::Checked);
            d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        w.findChild<QAction *>(QStringLiteral("mnuModelSettings"))->trigger();
        ASSERT_TRUE(settings.ran());
    }
    QList<TModelItemRef> shown;
    {
        ModalDriver<ReportModelDialog> asked([&shown](ReportModelDialog &d) {
            shown = d.TickedItems();
            d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        previewWhole(w);
        ASSERT_TRUE(asked.ran());
    }
    EXPECT_GT(shown.size(), monthly.size());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(platform::fromCp936(page.readAll()).contains(QStringLiteral("营运能力分析")));
}
