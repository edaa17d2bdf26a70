// The main window as the program builds it (every subsystem's forms registered) under setup.scf
// [edition] all = 1: every menu entry with a command behind it can be used, at any depth, and the
// entries of the menus the editions hide lead where they say (附注内容选择 → the notes, which a
// report then appends when 显示备注 is ticked).
#include "report_window_fixture.h"

#include "app/program_forms.h"
#include "output/forms/notes_cost_form.h"
#include "output/forms/report_model_form.h"
#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The entry and the menus above it, as a person reads them.
QString MenuPath(const QAction *Entry)
{
    QStringList path;
    for (const QAction *a = Entry; a;) {
        path.prepend(a->text());
        // An action that opens a submenu is followed through that submenu's parent, a plain entry
        // through its own parent. The climb ends at the first holder that is not a QMenu, so 建下属单位
        // under 公司管理 gives "公司管理 › 建下属单位".
        QObject *holder = a->menu() ? a->menu()->parent() : a->parent();
        auto *menu = qobject_cast<QMenu *>(holder);
        a = menu ? menu->menuAction() : nullptr;
    }
    return path.join(QStringLiteral(" › "));
}

// Shown and enabled, and so is every menu above it: a person can click it.
bool Usable(const QAction *Entry)
{
    // The whole chain is checked because Qt leaves an entry's own enabled state true when only the
    // menu above it is disabled.
    for (const QAction *a = Entry; a;) {
        if (!a->isVisible() || !a->isEnabled())
            return false;
        QObject *holder = a->menu() ? a->menu()->parent() : a->parent();
        auto *menu = qobject_cast<QMenu *>(holder);
        a = menu ? menu->menuAction() : nullptr;
    }
    return true;
}

} // namespace

class ProgramMenuWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        // Written before InitProgramGlobals and before a test builds its MainWindow, so both start
        // with the setting in place.
        platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("all"), QStringLiteral("1"));
        InitProgramGlobals();
        Form10();
        RegisterProgramForms();
    }
    void TearDown() override
    {
        ReleaseForm10();
        // Emptied before the globals are initialised again, so that later tests in this process do
        // not inherit the setting; the base fixture is torn down last.
        platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("all"), QString());
        InitProgramGlobals();
        ReportWindowFixture::TearDown();
    }
};

TEST_P(ProgramMenuWindowTest, AllEditionsLeaveNoEntryWithACommandDisabled)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    const QList<QAction *> entries = w.menuCommandEntries();
    // Without a lower bound an empty list would pass the loop below unnoticed.
    ASSERT_GT(entries.size(), 100);
    QStringList disabled, nothingBehind;
    for (QAction *entry : entries) {
        const QString form = entry->property("handOver").toString();
        // An entry without the property yields an empty string and goes on to the plain check for
        // use. One that names a form nobody registered must be unusable instead, and is collected.
        if (!form.isEmpty() && !HasHandOver(form)) {
            nothingBehind << MenuPath(entry);
            EXPECT_FALSE(Usable(entry)) << MenuPath(entry).toStdString();
            continue;
        }
        if (!Usable(entry))
            disabled << MenuPath(entry);
    }
    EXPECT_TRUE(disabled.isEmpty()) << disabled.join(QStringLiteral("\n")).toStdString();
    // What the program has no form for stays greyed.
    EXPECT_EQ(nothingBehind, (QStringList{"公司管理 › 建下属单位", "公司管理 › 更改行业"}));
}

TEST_P(ProgramMenuWindowTest, NotesChosenFromTheMenuAreAppendedWhenTheModelSettingsSaySo)
{
    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    const auto entry = [&w](const char *Name) { return w.findChild<QAction *>(QLatin1String(Name)); };

    // 附注内容选择: only 速动比率 stays chosen.
    {
        // The driver has to exist before the click that opens the dialog. A failed ASSERT inside
        // the lambda leaves only the lambda, not the test.
        ModalDriver<ReportNotesDialog> notes([](ReportNotesDialog &d) {
            auto *list = d.findChild<QListWidget *>(QStringLiteral("CheckListBox1"));
            ASSERT_GT(list->count(), 2);
            // Each item is set one way or the other, so notes ticked beforehand do not matter.
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(list->item(i)->text() == QStringLiteral("速动比率") ? Qt::Checked : Qt::Unchecked);
            d.findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        });
        clickMenuEntry(entry("mnuNotesChoice"));
        ASSERT_TRUE(notes.ran()) << "附注内容选择 opens the notes";
    }
    EXPECT_EQ(messages.last().text, QStringLiteral("备注设置成功"));

    const auto preview = [&w] {
        // The old page goes first, so a preview that writes nothing fails at the open below rather
        // than passing on stale text.
        QFile::remove(platform::homePath("html/report.html"));
        auto *kind = control<QToolButton>(w, "btnGuanLi");
        // Clicked only when unchecked, since clicking a checked button could switch it off.
        if (!kind->isChecked())
            kind->click();
        control<QPushButton>(w, "BitBtn8")->click();
        QFile page(platform::homePath("html/report.html"));
        // EXPECT, because ASSERT cannot be used in a lambda that returns a value.
        EXPECT_TRUE(page.open(QIODevice::ReadOnly));
        return platform::fromCp936(page.readAll());
    };
    EXPECT_FALSE(preview().contains(QStringLiteral("附注:"))) << "显示备注 is not ticked yet";

    {
        ModalDriver<ReportModelDialog> models([](ReportModelDialog &d) {
            auto *notes = d.findChild<QCheckBox *>(QStringLiteral("CheckBox3"));
            ASSERT_TRUE(notes->isVisible()) << "显示备注 is shown";
            notes->setChecked(true);
            d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        clickMenuEntry(entry("mnuModelSettings"));
        ASSERT_TRUE(models.ran());
    }
    const QString html = preview();
    const qsizetype notes = html.indexOf(QStringLiteral("附注:"));
    ASSERT_GE(notes, 0) << html.right(2000).toStdString();
    // A missing formula gives -1, which also fails the comparison, as the heading's position is at
    // least 0.
    EXPECT_TRUE(html.indexOf(QStringLiteral("速动比率=(流动资产合计-存货-待摊费用)/流动负债合计"), notes) > notes);
    // Only the text from the heading on is searched; the body of the report may mention this ratio
    // itself.
    EXPECT_FALSE(html.mid(notes).contains(QStringLiteral("流动比率="))) << "a note not chosen";
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramMenuWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());
