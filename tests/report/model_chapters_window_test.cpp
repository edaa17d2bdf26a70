// The chapters that only a model of one's own brings into a report, as a user does it: 模型设置
// from the menu, the chapters 毛利分析, 期间费用分析, 自定义费用分析 and 杜邦分析 ticked, saved as a
// model and made the default; 图文报告 then writes them with their texts, tables and charts to the
// page, the document and the slides, which are left under samples/ for a person to read.
#include "report_window_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "ooxml_probe.h"
#include "output/forms/report_model_form.h"
#include "output/forms/report_model_registry.h"
#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QStringList Chapters{"一、毛利分析", "二、期间费用分析", "三、自定义费用分析", "四、杜邦分析"};

QStringList NewFiles(const QString &Pattern, const QStringList &Before)
{
    QStringList out;
    for (QDirIterator it(platform::homePath(QString()), {Pattern}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString f = it.next(); !Before.contains(f))
            out << f;
    return out;
}

QStringList Files(const QString &Pattern)
{
    return NewFiles(Pattern, {});
}

void press(QWidget *Form, const char *Button)
{
    Form->findChild<QPushButton *>(QLatin1String(Button))->click();
}

} // namespace

class ModelChaptersWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        ConnectTableCharts();
        RegisterReportModelForms();
    }
    void TearDown() override
    {
        ReleaseForm10();
        ReportWindowFixture::TearDown();
    }
};

TEST_P(ModelChaptersWindowTest, AModelOfTheDetailChaptersIsWrittenToPageDocumentAndSlides)
{
    // The sample's expense and user-defined items are ticked as the item editor makes them: no mark
    // is set by hand here.
    platform::MessageRecorder messages;
    Form10(); // as the program makes it after the login
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);

    {
        ModalDriver<ReportModelDialog> models([](ReportModelDialog &d) {
            auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("tree_left"));
            press(&d, "BitBtn4"); // 全部取消
            for (const char *chapter : {"毛利分析", "期间费用分析", "自定义费用分析", "杜邦分析"}) {
                const QList<QTreeWidgetItem *> found = tree->findItems(QString::fromUtf8(chapter), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << chapter;
                found[0]->setCheckState(0, Qt::Checked);
            }
            d.findChild<QLineEdit *>(QStringLiteral("edt_name"))->setText(QStringLiteral("专题分析"));
            press(&d, "BitBtn5"); // 保存
            auto *list = d.findChild<QTreeWidget *>(QStringLiteral("Tvw_BaoGao"));
            const QList<QTreeWidgetItem *> mine = list->findItems(QStringLiteral("专题分析"), Qt::MatchExactly);
            ASSERT_EQ(mine.size(), 1);
            list->setCurrentItem(mine[0]);
            press(&d, "BitBtn2"); // 默认模型
            press(&d, "BitBtn1"); // 确定
        });
        clickMenuEntry(w.findChild<QAction *>(QStringLiteral("mnuModelSettings")));
        ASSERT_TRUE(models.ran());
    }
    EXPECT_EQ(messages.last().text, QStringLiteral("当前报告模板设置成功"));
    messages.clear();

    // 图文报告 on the page: the four chapters in the model's order, each with its text and pictures.
    auto *kind = control<QToolButton>(w, "btnZiDingY");
    if (!kind->isChecked())
        kind->click();
    QFile::remove(platform::homePath("html/report.html"));
    {
        ModalDriver<ReportModelDialog> unexpected([](ReportModelDialog &) {});
        control<QPushButton>(w, "BitBtn8")->click();
        EXPECT_FALSE(unexpected.ran()) << "the default model is used without asking";
    }
    const QStringList lines = ReportPageTexts();
    qsizetype at = -1;
    for (const QString &c : Chapters) {
        const qsizetype next = lines.indexOf(c);
        EXPECT_GT(next, at) << c.toStdString() << '\n' << lines.join('\n').toStdString();
        at = std::max(at, next);
    }
    const QStringList margin = Between(lines, Chapters[0], Chapters[1]);
    EXPECT_TRUE(margin.contains("(一)" + FixtureName + "及下属各单位毛利分析")) << margin.join('\n').toStdString();
    EXPECT_TRUE(margin.contains("1.数控机床毛利分析"));
    const QStringList expenses = Between(lines, Chapters[1], Chapters[2]);
    for (const char *section : {"(一)销售费用分析", "(二)管理费用分析", "(三)财务费用分析"})
        EXPECT_TRUE(expenses.contains(QString::fromUtf8(section))) << section << '\n' << expenses.join('\n').toStdString();
    EXPECT_TRUE(expenses.join('\n').contains("销售费用")) << expenses.join('\n').toStdString();
    for (const char *item : {"（1）运输费分析", "（1）管理人员工资分析", "（1）利息支出合计分析"})
        EXPECT_TRUE(expenses.contains(QString::fromUtf8(item))) << item << '\n' << expenses.join('\n').toStdString();
    const QStringList custom = Between(lines, Chapters[2], Chapters[3]);
    EXPECT_TRUE(custom.contains("（1）研发支出分析")) << custom.join('\n').toStdString();
    const QStringList duPont = Between(lines, Chapters[3]);
    EXPECT_TRUE(duPont.contains("(一)杜邦分析图")) << duPont.join('\n').toStdString();
    EXPECT_TRUE(duPont.contains("(四)净资产收益率分解"));
    QFile page(platform::homePath("html/report.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = platform::fromCp936(page.readAll());
    // In the body (after the page's contents) every chapter has a chart and a table.
    for (qsizetype i = 0; i < Chapters.size(); ++i) {
        const qsizetype from = html.lastIndexOf(Chapters[i]);
        const qsizetype to = i + 1 < Chapters.size() ? html.lastIndexOf(Chapters[i + 1]) : html.size();
        const QString body = html.mid(from, to - from);
        EXPECT_TRUE(body.contains(QStringLiteral(".bmp"))) << Chapters[i].toStdString() << " has a chart";
        if (i < 3) {
            EXPECT_TRUE(body.contains(QStringLiteral("<table"))) << Chapters[i].toStdString() << " has a table";
        }
    }

    // The same to Word and to PowerPoint.
    const QStringList documentsBefore = Files("*.docx");
    control<QPushButton>(w, "BitBtn9")->click();
    const QStringList documents = NewFiles("*.docx", documentsBefore);
    ASSERT_EQ(documents.size(), 1);
    const DocxProbe doc = ReadDocxFile(documents[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    for (const QString &c : Chapters)
        EXPECT_NE(doc.find(c), nullptr) << c.toStdString();
    EXPECT_FALSE(doc.tables().isEmpty());
    int pictures = 0;
    for (const ProbeParagraph &p : doc.paragraphs())
        pictures += p.hasDrawing() ? 1 : 0;
    EXPECT_GE(pictures, 4);

    const QStringList decksBefore = Files("*.pptx");
    control<QPushButton>(w, "BitBtn10")->click();
    const QStringList decks = NewFiles("*.pptx", decksBefore);
    ASSERT_EQ(decks.size(), 1);
    QStringList titles;
    int slidePictures = 0;
    for (const ProbeSlide &s : ReadPptxFile(decks[0]).slides) {
        titles << s.title.join(' ');
        slidePictures += s.pictures;
    }
    for (const QString &c : Chapters)
        EXPECT_TRUE(titles.join('|').contains(c)) << c.toStdString() << '\n' << titles.join('|').toStdString();
    EXPECT_GE(slidePictures, 4);

    LeaveReportSamples(QStringLiteral("模型专题章节"), {documents[0], decks[0]});
}

INSTANTIATE_TEST_SUITE_P(Engines, ModelChaptersWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());
