// The report panel of the real main window as a user works it: the period lists after an
// output, the report-kind and module buttons pressed again.
#include "report_window_fixture.h"

#include "export_message.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/data_module.h"
#include "shell/forms/check_list.h"

#include <QAction>
#include <QDialog>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>

namespace {

void Tick(QListWidget *List, const QString &Text)
{
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text() == Text)
            List->item(i)->setCheckState(Qt::Checked);
}

QStringList Documents()
{
    QStringList out;
    for (QDirIterator it(platform::homePath(QString()), {"*.docx", "*.pptx"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    return out;
}

// The documents a press of the button saves.
QStringList DocumentsSavedBy(QPushButton *Button)
{
    const QStringList before = Documents();
    Button->click();
    QStringList added = Documents();
    for (const QString &f : before)
        added.removeAll(f);
    return added;
}

// What a modal box does to the main window: another window is active while it is open, and the
// main window becomes active again when it closes.
void CloseAModalBoxOver(MainWindow &w)
{
    QDialog box;
    box.show();
    box.activateWindow();
    QApplication::processEvents();
    box.close();
    w.activateWindow();
    QApplication::processEvents();
}

} // namespace

class ReportPanelWindowTest : public ReportWindowFixture {};

// 导出Word and 导出PPT, one after the other, leave the analysis and comparison periods as they
// were for every period kind, and each press saves its document.
TEST_P(ReportPanelWindowTest, PeriodListsSurviveEveryOutput)
{
    FillSubPeriodsOf2012();
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    w.activateWindow();
    selectCompany(w, FixtureName);
    if (!control<QToolButton>(w, "btnGuanLi")->isChecked())
        control<QToolButton>(w, "btnGuanLi")->click();
    auto *years = control<QListWidget>(w, "cybox");
    auto *subPeriods = control<QListWidget>(w, "clbox");
    auto *analysis = control<QListWidget>(w, "LsBox1");
    auto *comparison = control<QListWidget>(w, "lsbox");

    struct Case {
        int Kind; // the period kind's radio button
        const char *Analysed, *Compared;
    };
    const Case cases[] = {{0, "", ""}, {1, "下半年", "上半年"}, {2, "02季度", "01季度"}, {3, "05月", "04月"}, {4, "05月", "04月"}};
    for (const Case &c : cases) {
        control<QRadioButton>(w, qPrintable(QStringLiteral("RadioGroup1_%1").arg(c.Kind)))->click();
        const QString kind = control<QRadioButton>(w, qPrintable(QStringLiteral("RadioGroup1_%1").arg(c.Kind)))->text();
        if (c.Kind > 0) { // the year end fills both lists itself
            Tick(years, "2012年");
            Tick(subPeriods, QString::fromUtf8(c.Analysed));
            control<QPushButton>(w, "bitbtn3")->click();
            Tick(subPeriods, QString::fromUtf8(c.Compared));
            control<QPushButton>(w, "ck_button")->click();
        }
        const QStringList analysed = ListTexts(analysis), compared = ListTexts(comparison);
        ASSERT_EQ(analysed.size(), 1) << kind.toStdString();
        ASSERT_FALSE(compared.isEmpty()) << kind.toStdString();
        for (const char *button : {"BitBtn9", "BitBtn10", "BitBtn9"}) {
            messages.clear();
            const QStringList before = Documents();
            control<QPushButton>(w, button)->click();
            CloseAModalBoxOver(w);
            QStringList added = Documents();
            for (const QString &f : before)
                added.removeAll(f);
            ASSERT_EQ(added.size(), 1) << kind.toStdString() << ' ' << button;
            ExpectExportMessage(messages, added[0], QStringLiteral("报告已保存："));
            EXPECT_EQ(ListTexts(analysis), analysed) << kind.toStdString() << ' ' << button;
            EXPECT_EQ(ListTexts(comparison), compared) << kind.toStdString() << ' ' << button;
        }
    }
}

// A report-kind button starts from its periods anew: in 月份, after 问题诊断, 现金流量 empties both
// lists, so that 分析预览 asks for the periods ("请选择比较时间！") until they are chosen again; in 年终
// the lists are filled again at once and 结论报告 writes the year.
TEST_P(ReportPanelWindowTest, AReportKindStartsFromItsPeriodsAnew)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    w.activateWindow();
    selectCompany(w, FixtureName);
    auto *years = control<QListWidget>(w, "cybox");
    auto *subPeriods = control<QListWidget>(w, "clbox");
    auto *analysis = control<QListWidget>(w, "LsBox1");
    auto *comparison = control<QListWidget>(w, "lsbox");
    auto *browser = control<QTextBrowser>(w, "mainBrower");
    const auto chooseMonths = [&] {
        Tick(years, "2012年");
        Tick(subPeriods, "05月");
        control<QPushButton>(w, "bitbtn3")->click();
        Tick(subPeriods, "04月");
        control<QPushButton>(w, "ck_button")->click();
    };
    control<QToolButton>(w, "btnWenTiZhenDuan")->click();
    control<QRadioButton>(w, "RadioGroup1_3")->click(); // 月份
    chooseMonths();
    ASSERT_EQ(ListTexts(analysis), QStringList{"2012年05月"});
    ASSERT_EQ(ListTexts(comparison), QStringList{"2012年04月"});

    control<QToolButton>(w, "btnXianJinLL")->click(); // 现金流量
    EXPECT_TRUE(control<QToolButton>(w, "btnXianJinLL")->isChecked());
    EXPECT_TRUE(ListTexts(analysis).isEmpty());
    EXPECT_TRUE(ListTexts(comparison).isEmpty());
    messages.clear();
    control<QPushButton>(w, "BitBtn8")->click(); // 分析预览
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, QStringLiteral("请选择比较时间！"));

    chooseMonths();
    messages.clear();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("2012年05月"))) << browser->toPlainText().toStdString();

    control<QRadioButton>(w, "RadioGroup1_0")->click(); // 年终
    control<QToolButton>(w, "SpeedButton1")->click();    // 结论报告
    EXPECT_EQ(ListTexts(analysis), QStringList{"2012年"});
    EXPECT_FALSE(ListTexts(comparison).isEmpty());
    messages.clear();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
}

// A module stays chosen after its preview: 导出Word then writes that module's report. The pressed
// module reads bold, a released one does not.
TEST_P(ReportPanelWindowTest, AModuleStaysChosenForTheNextOutput)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    auto *assets = control<QToolButton>(w, "fcShapeBtn3"); // 资产结构
    auto *solvency = control<QToolButton>(w, "fcShapeBtn5"); // 偿债能力
    ASSERT_EQ(assets->text(), QStringLiteral("资产结构"));
    assets->click();
    control<QPushButton>(w, "BitBtn8")->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(assets->isChecked());
    EXPECT_TRUE(assets->font().bold());

    const QStringList added = DocumentsSavedBy(control<QPushButton>(w, "BitBtn9"));
    ASSERT_EQ(added.size(), 1) << (messages.isEmpty() ? "" : messages.last().text.toStdString());
    EXPECT_TRUE(added[0].contains(QStringLiteral("(资产结构分析)"))) << added[0].toStdString();
    ExpectExportMessage(messages, added[0], QStringLiteral("报告已保存："));

    solvency->click();
    EXPECT_FALSE(assets->isChecked());
    EXPECT_FALSE(assets->font().bold());
    EXPECT_TRUE(solvency->font().bold());
}

// The report kind the toolbar shows is the kind written. A budget-detail entry releases the kind
// buttons and its report is written; a kind button or a module pressed after it writes its own
// report, not the budget detail. Another company chosen in the tree starts with a blank page.
TEST_P(ReportPanelWindowTest, TheKindShownIsTheKindWritten)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    auto *browser = control<QTextBrowser>(w, "mainBrower");
    const QString budgetChapter = QStringLiteral("管理费用预算明细执行情况分析");
    const auto preview = [&] {
        messages.clear();
        control<QPushButton>(w, "BitBtn8")->click();
        EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
        return browser->toPlainText();
    };
    const auto chooseAdministrativeExpenses = [&] {
        control<QToolButton>(w, "btnZiDingY")->click(); // 图文报告 down before
        ASSERT_TRUE(control<QToolButton>(w, "btnZiDingY")->isChecked());
        w.findChild<QAction *>(QStringLiteral("N134"))->trigger(); // 明细表预算 › 管理费用
        EXPECT_EQ(w.downReportKindButton(), nullptr);
    };

    chooseAdministrativeExpenses();
    EXPECT_TRUE(preview().contains(budgetChapter));

    control<QToolButton>(w, "btnGuanLi")->click(); // 管理水平
    const QString management = preview();
    EXPECT_FALSE(management.contains(budgetChapter));
    EXPECT_TRUE(management.contains(QStringLiteral("管理水平"))) << management.toStdString();

    // 杜邦分析's module exported to Word after a budget-detail entry is the DuPont chapter.
    chooseAdministrativeExpenses();
    control<QToolButton>(w, "fcShapeBtn12")->click();
    ASSERT_EQ(control<QToolButton>(w, "fcShapeBtn12")->text(), QStringLiteral("杜邦分析"));
    const QStringList added = DocumentsSavedBy(control<QPushButton>(w, "BitBtn9"));
    ASSERT_EQ(added.size(), 1) << (messages.isEmpty() ? "" : messages.last().text.toStdString());
    EXPECT_TRUE(added[0].contains(QStringLiteral("杜邦"))) << added[0].toStdString();

    // The page of one company is not left under another's name.
    chooseAdministrativeExpenses();
    ASSERT_TRUE(preview().contains(budgetChapter));
    selectCompany(w, QStringLiteral("华信数控机床有限公司"));
    EXPECT_FALSE(browser->toPlainText().contains(FixtureName));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportPanelWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());
