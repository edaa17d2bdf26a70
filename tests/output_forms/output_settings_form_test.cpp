// The text-style settings, the save-folder dialog and the report-file browser, driven through
// their controls on a fresh database with the logged-in user 7.

#include "widget_driver.h"
#include "output/forms/output_settings_registry.h"
#include "output/forms/report_browser_form.h"
#include "output/forms/save_path_form.h"
#include "output/forms/text_style_form.h"

#include "output/report_browser.h"
#include "output/text_style_sets.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/hand_overs.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// SetUp makes this the current user's id. The saved-path table is queried with the same id as
// text, "7", so changing it here means changing those literals too.
constexpr int kUser = 7;

// The position is in the widget's own coordinates, and the global one is derived from it. For an
// item view the target must be its viewport, because visualRect and visualItemRect answer in
// viewport coordinates.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    // Qt expects the last button argument to hold the state after the event, so a release reports
    // no button down while a press or double-click reports the left one.
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack and direct effects
    // can be checked on the next line. Work the widget queues still needs the event loop.
    QApplication::sendEvent(w, &event);
}

void click(QWidget *w, QPoint pos)
{
    sendMouse(w, QEvent::MouseButtonPress, pos);
    sendMouse(w, QEvent::MouseButtonRelease, pos);
}

// This repeats the order a real double-click produces in Qt: press, release, double-click,
// release. The second press arrives as the double-click event, so calling click twice would not be
// the same.
void doubleClick(QWidget *w, QPoint pos)
{
    click(w, pos);
    sendMouse(w, QEvent::MouseButtonDblClick, pos);
    sendMouse(w, QEvent::MouseButtonRelease, pos);
}

// The parameter is the database engine, so a test in a derived fixture runs once for each engine
// that testEngines() returns.
class OutputSettingsForms : public ::testing::TestWithParam<appserver::Engine> {
protected:
    // CurUser() is global state that outlives a test. It is blanked before the database starts, so
    // start() cannot see a user left by an earlier test, and gets its id afterwards.
    void SetUp() override
    {
        CurUser() = FuserInf{};
        db = std::make_unique<TestDatabase>(GetParam());
        db->start();
        CurUser().Id = kUser;
    }
    // The database goes first and the global user is blanked last, so no login carries over into
    // the next test.
    void TearDown() override
    {
        db.reset();
        CurUser() = FuserInf{};
    }
    std::unique_ptr<TestDatabase> db;
};

// ---- 字体设置 -------------------------------------------------------------------------------

class FontSettingsForm : public OutputSettingsForms {
protected:
    // The caller owns the form, which is destroyed with the pointer. It has to be shown because
    // the tests click at row positions and check isVisible().
    std::unique_ptr<TextStyleDialog> open()
    {
        auto form = std::make_unique<TextStyleDialog>();
        form->show();
        return form;
    }
    // Names come back in tree order, so comparing with a list checks the order of the sets as well
    // as their presence.
    static QStringList listed(TextStyleDialog &form)
    {
        QStringList names;
        auto *tree = control<QTreeWidget>(form, "TreeView1");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << tree->topLevelItem(i)->text(0);
        return names;
    }
    // A click on the set's row, as the mouse gives it.
    static void pick(TextStyleDialog &form, const QString &name)
    {
        auto *tree = control<QTreeWidget>(form, "TreeView1");
        const QList<QTreeWidgetItem *> items = tree->findItems(name, Qt::MatchExactly);
        // A failed ASSERT leaves this helper and not the test that called it. Requiring exactly
        // one match also keeps items.first() below from running on an empty list.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        click(tree->viewport(), tree->visualItemRect(items.first()).center());
        // Confirms that the simulated click landed on the row, so a later failure points at the
        // form and not at a missed click.
        ASSERT_TRUE(items.first()->isSelected());
    }
    static void press(TextStyleDialog &form, const char *name) { control<QPushButton>(form, name)->click(); }
    static QString label(TextStyleDialog &form) { return control<QLabel>(form, "Label1")->text(); }
    // Writes straight to storage and bypasses the dialog. Tests call it before open() so that the
    // set is there when the form fills its tree.
    static void addOwnSet(const QString &name, int user = kUser)
    {
        TStyleSet set;
        set.Name = name;
        set.FontNames = {QStringLiteral("楷体"), QStringLiteral("隶书"), QStringLiteral("仿宋"), QStringLiteral("幼圆")};
        // Plain numbers and named sizes are mixed on purpose, so both kinds have to survive
        // storage and reappear in the size boxes.
        set.FontSizes = {QStringLiteral("26"), QStringLiteral("小二"), QStringLiteral("五号"), QStringLiteral("8")};
        set.LineSpacing = QStringLiteral("2");
        ASSERT_EQ(AddStyleSet(user, set), TAddStyleSetResult::Added);
    }
};

TEST_P(FontSettingsForm, OpensWithTheSetsAndTheDefaultNamed)
{
    addOwnSet(QStringLiteral("我的"));
    // This set belongs to user 8 and must stay out of the list that user 7 sees below.
    addOwnSet(QStringLiteral("别人的"), 8);
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("字体设置"));
    EXPECT_EQ(listed(*form), (QStringList{"系统", "我的"}));
    EXPECT_EQ(label(*form), QStringLiteral("当前默认：系统"));
    EXPECT_TRUE(control<QRadioButton>(*form, "RadioButton1")->isChecked());
    EXPECT_EQ(control<QComboBox>(*form, "TitleSize2")->currentText(), QStringLiteral("8"));
    EXPECT_EQ(control<QComboBox>(*form, "TitleSize2")->count(), 22);

    SetDefaultStyleSet(kUser, QStringLiteral("我的"));
    // A second dialog is built because the default changed after the first one was opened. The
    // temporary lives until the end of this statement, long enough for the label to be read.
    EXPECT_EQ(label(*open()), QStringLiteral("当前默认：我的"));
}

// Picking a set must fill the name, four fonts, four sizes and the spacing. For the user's set,
// the stored spacing "2" checks RadioButton2, and its third size 五号 appears in TitleSize3.
TEST_P(FontSettingsForm, ClickingASetShowsItsFontsSizesAndSpacing)
{
    addOwnSet(QStringLiteral("我的"));
    auto form = open();
    // The first row holds the values expected of the built-in set. The second repeats what
    // addOwnSet stores, so the two must change together.
    const struct {
        const char *set;
        const char *fonts[4];
        const char *sizes[4];
        const char *spacing;
    } cases[] = {
        {"系统", {"黑体", "黑体", "宋体", "宋体"}, {"三号", "四号", "小四", "五号"}, "RadioButton3"},
        {"我的", {"楷体", "隶书", "仿宋", "幼圆"}, {"26", "小二", "五号", "8"}, "RadioButton2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        pick(*form, QString::fromUtf8(c.set));
        EXPECT_EQ(control<QLineEdit>(*form, "YsName")->text(), QString::fromUtf8(c.set));
        for (int i = 0; i < 4; ++i) {
            // Control names count from 1 while the arrays count from 0, so i = 0 reads TitleFont1
            // and TitleSize1.
            const QByteArray font = "TitleFont" + QByteArray::number(i + 1);
            const QByteArray size = "TitleSize" + QByteArray::number(i + 1);
            EXPECT_EQ(control<QFontComboBox>(*form, font.constData())->currentText(), QString::fromUtf8(c.fonts[i]));
            EXPECT_EQ(control<QComboBox>(*form, size.constData())->currentText(), QString::fromUtf8(c.sizes[i]));
        }
        EXPECT_TRUE(control<QRadioButton>(*form, c.spacing)->isChecked());
    }
}

TEST_P(FontSettingsForm, SaveAddsTheSetFromTheControlsOrSaysWhyNot)
{
    auto form = open();
    // The recorder has to exist before the button is pressed, since it collects the message the
    // press produces for the checks that follow.
    MessageRecorder recorder;
    press(*form, "SpeedButton6");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("样式名称不能为空！"));

    control<QLineEdit>(*form, "YsName")->setText(QStringLiteral("年报"));
    // The blanks around the name are deliberate: the stored font is expected without them, which
    // shows that the form trims typed text.
    control<QFontComboBox>(*form, "TitleFont1")->setEditText(QStringLiteral(" 魏碑 "));
    control<QComboBox>(*form, "TitleSize3")->setCurrentText(QStringLiteral("小四"));
    control<QRadioButton>(*form, "RadioButton3")->click();
    press(*form, "SpeedButton6");
    EXPECT_EQ(recorder.last().text, QStringLiteral("添加成功！"));
    EXPECT_EQ(listed(*form), (QStringList{"系统", "年报"}));
    EXPECT_TRUE(control<QLineEdit>(*form, "YsName")->text().isEmpty());
    EXPECT_EQ(label(*form), QStringLiteral("当前默认：系统")); // not made the default
    // Reading the set back separates changed controls from untouched ones. Size index 2 is what
    // was chosen in TitleSize3, index 0 keeps the initial "8", and RadioButton3 is stored as
    // spacing "1".
    const TStyleSet stored = ReadStyleSet(kUser, QStringLiteral("年报"));
    EXPECT_EQ(stored.FontNames[0], QStringLiteral("魏碑"));
    EXPECT_EQ(stored.FontSizes[2], QStringLiteral("小四"));
    EXPECT_EQ(stored.FontSizes[0], QStringLiteral("8"));
    EXPECT_EQ(stored.LineSpacing, QStringLiteral("1"));

    // The successful save emptied the name box, so the name is typed again to provoke the
    // duplicate refusal.
    control<QLineEdit>(*form, "YsName")->setText(QStringLiteral("年报"));
    press(*form, "SpeedButton6");
    EXPECT_EQ(recorder.last().text, QStringLiteral("样式名称已经存在！"));
    // One set takes four rows in db_font. A count of 4 and not 8 shows that the refused save wrote
    // nothing.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_font where ysName = ?"), {QStringLiteral("年报")})
                  .asInteger(0, 0),
              4);
}

TEST_P(FontSettingsForm, DeleteAsksAndNeverTouchesTheSystemSet)
{
    addOwnSet(QStringLiteral("我的"));
    auto form = open();
    MessageRecorder recorder;
    press(*form, "SpeedButton3"); // nothing selected
    pick(*form, QStringLiteral("系统"));
    press(*form, "SpeedButton3");
    // Covers both presses above: with no selection, or with the system set selected, the button
    // does nothing and does not even ask.
    EXPECT_TRUE(recorder.isEmpty());

    pick(*form, QStringLiteral("我的"));
    // The answer must be queued before the press, because the question is asked and answered while
    // the click is still being handled.
    recorder.queueAnswer(MsgButton::No);
    press(*form, "SpeedButton3");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("确定要删除'我的'吗？"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Information);
    EXPECT_EQ(recorder.last().buttons, MsgButton::Yes | MsgButton::No);
    EXPECT_EQ(listed(*form), (QStringList{"系统", "我的"}));

    pick(*form, QStringLiteral("我的"));
    recorder.queueAnswer(MsgButton::Yes);
    press(*form, "SpeedButton3");
    EXPECT_EQ(listed(*form), QStringList{"系统"});
    // Reading a set that no longer exists gives one whose first font name is empty, and that is
    // how its removal from storage is recognised.
    EXPECT_TRUE(ReadStyleSet(kUser, QStringLiteral("我的")).FontNames[0].isEmpty());
}

TEST_P(FontSettingsForm, SetAsDefaultAsksStoresAndCloses)
{
    addOwnSet(QStringLiteral("我的"));
    auto form = open();
    MessageRecorder recorder;
    pick(*form, QStringLiteral("我的"));
    recorder.queueAnswer(MsgButton::No);
    press(*form, "SpeedButton5");
    EXPECT_EQ(recorder.last().text, QStringLiteral("确定要设置'我的'为默认吗？"));
    EXPECT_TRUE(form->isVisible());
    // An empty stored name means the user has no default of their own, which the form shows as 系统.
    EXPECT_TRUE(DefaultStyleSetName(kUser).isEmpty());

    recorder.queueAnswer(MsgButton::Yes);
    // The row is not picked again: answering No left both the form and its selection as they were.
    press(*form, "SpeedButton5");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(DefaultStyleSetName(kUser), QStringLiteral("我的"));

    // Choosing the system's set again only clears the user's default.
    auto again = open();
    pick(*again, QStringLiteral("系统"));
    recorder.queueAnswer(MsgButton::Yes);
    press(*again, "SpeedButton5");
    EXPECT_TRUE(DefaultStyleSetName(kUser).isEmpty());
}

// ---- 设置保存路径 ---------------------------------------------------------------------------

class SavePathForm : public OutputSettingsForms {
protected:
    std::unique_ptr<SaveFolderDialog> open()
    {
        auto form = std::make_unique<SaveFolderDialog>();
        form->show();
        return form;
    }
    // Returns each row stored for the user, so comparing with a one-element list also proves that
    // saving replaced the old path and did not add a second row.
    static QStringList storedPaths(const QString &user)
    {
        const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select path from savepath where userid = ?"), {user});
        QStringList paths;
        for (int r = 0; r < rows.rowCount(); ++r)
            paths << rows.asString(r, 0);
        return paths;
    }
    // Each test gets its own empty folder, which is removed together with the fixture.
    QTemporaryDir dir;
};

TEST_P(SavePathForm, StoresAnExistingFolderAndCloses)
{
    // An older path is stored first so that the final check proves replacement. The edit box still
    // opens empty, so the form does not show the stored path.
    StoreSavePath(kUser, QStringLiteral("/old"));
    auto form = open();
    EXPECT_TRUE(control<QLineEdit>(*form, "Edit1")->text().isEmpty());
    MessageRecorder recorder;
    // The trailing slash is typed on purpose. The path is expected to be stored without it,
    // exactly as dir.path() returns it.
    control<QLineEdit>(*form, "Edit1")->setText(dir.path() + u'/');
    control<QPushButton>(*form, "Button3")->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("更改报告保存路径成功"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("指示窗"));
    EXPECT_EQ(recorder.last().buttons, MsgButton::Ok);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(storedPaths(QStringLiteral("7")), QStringList{dir.path()});
}

TEST_P(SavePathForm, AMissingFolderIsOfferedAndStoredWhateverTheAnswer)
{
    // Both rounds share one database and use different folder names, so in the Yes round the new
    // path must also replace the one stored by the No round.
    for (const MsgButton answer : {MsgButton::No, MsgButton::Yes}) {
        const bool yes = answer == MsgButton::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        const QString wanted = dir.filePath(yes ? QStringLiteral("报告") : QStringLiteral("不建"));
        auto form = open();
        MessageRecorder recorder;
        recorder.queueAnswer(answer);
        control<QLineEdit>(*form, "Edit1")->setText(wanted);
        control<QPushButton>(*form, "Button3")->click();
        // Two messages are expected in order: the question about the missing folder, then the
        // success notice. The first is therefore read from the front of the records.
        ASSERT_EQ(recorder.count(), 2);
        const MessageRecorder::Record ask = recorder.records().first();
        EXPECT_EQ(ask.text, QStringLiteral("没有指定的文件夹，是否要创建此文件夹？"));
        EXPECT_EQ(ask.caption, QStringLiteral("指示窗"));
        EXPECT_EQ(ask.icon, MsgIcon::Information);
        EXPECT_EQ(ask.buttons, MsgButton::Yes | MsgButton::No);
        // The answer decides only whether the folder is created. With No it stays absent, yet the
        // path is stored below all the same.
        EXPECT_EQ(QDir(wanted).exists(), yes);
        EXPECT_EQ(recorder.last().text, QStringLiteral("更改报告保存路径成功"));
        EXPECT_EQ(storedPaths(QStringLiteral("7")), QStringList{wanted});
    }
}

TEST_P(SavePathForm, TheAdministratorIsRefusedAfterTheFolderQuestion)
{
    // Id 0 is the administrator here. It is set after SetUp has run and before the form opens.
    CurUser().Id = 0;
    const QString wanted = dir.filePath(QStringLiteral("管理员"));
    auto form = open();
    MessageRecorder recorder;
    recorder.queueAnswer(MsgButton::Yes);
    control<QLineEdit>(*form, "Edit1")->setText(wanted);
    control<QPushButton>(*form, "Button3")->click();
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().text, QStringLiteral("请勿修改管理员设置！"));
    // The folder question comes before the refusal, so answering Yes has already created the
    // folder by the time the change is turned down.
    EXPECT_TRUE(QDir(wanted).exists());
    EXPECT_TRUE(form->isVisible());
    // Nothing in this test stores a path for user 0, so this value comes with the test database
    // and must survive the refused change.
    EXPECT_EQ(storedPaths(QStringLiteral("0")), QStringList{"morvex"});
}

TEST_P(SavePathForm, DriveAndFolderChoicesFillThePath)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    auto form = open();
    auto *drives = control<QComboBox>(*form, "DriveComboBox1");
    ASSERT_GT(drives->count(), 0);
    drives->setCurrentIndex(0);
    // Setting the index from code does not make Qt emit activated, which is reserved for a user's
    // choice. The signal is therefore emitted by hand to reach the form's handler.
    Q_EMIT drives->activated(0);
    EXPECT_EQ(control<QLineEdit>(*form, "Edit1")->text(), drives->itemText(0));

    auto *folders = control<QTreeView>(*form, "DirectoryListBox1");
    auto *model = qobject_cast<QFileSystemModel *>(folders->model());
    ASSERT_NE(model, nullptr);
    // Changing the current index goes through the view's selection model and raises its change
    // signals, so no click is needed for the path to follow the tree.
    folders->setCurrentIndex(model->index(dir.filePath(QStringLiteral("sub"))));
    EXPECT_EQ(control<QLineEdit>(*form, "Edit1")->text(), dir.filePath(QStringLiteral("sub")));
}

// ---- 文件浏览 -------------------------------------------------------------------------------

class ReportBrowserForm : public OutputSettingsForms {
protected:
    // The base must run first, because StoreSavePath needs the started database and the user. The
    // folder, the services and the company cache are then ready before a test opens the form.
    void SetUp() override
    {
        OutputSettingsForms::SetUp();
        folder = dir.filePath(QStringLiteral("报告"));
        ASSERT_TRUE(QDir().mkpath(folder));
        StoreSavePath(kUser, folder);
        // The lambdas stand in for launching a program and for the save dialog. They capture the
        // fixture, which outlives the forms that tests hold as locals, and read openWorks and
        // target at call time, so a test can change either while the form is open.
        services.open = [this](const QString &path) {
            opened << path;
            return openWorks;
        };
        services.chooseTarget = [this](QWidget *, const QString &name, const QString &filter) {
            asked << name + u'|' + filter;
            return target;
        };
        dataset::DataSet corps;
        corps.addField(QStringLiteral("CorpName"), dataset::FieldType::String);
        corps.appendRow({QStringLiteral("华兴公司")});
        corps.appendRow({QStringLiteral("东方公司")});
        // The form takes its company list from this file, so it has to be written before open().
        corps.saveToFile(CorpsCachePath());
    }

    // The content is just the given number of 'x' bytes, and 0 makes an empty file. Only the name,
    // size and date matter to the listing, so the files need not be real documents.
    void write(const QString &name, qint64 bytes = 10) const
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    std::unique_ptr<ReportBrowserDialog> open()
    {
        auto form = std::make_unique<ReportBrowserDialog>(nullptr, services);
        form->show();
        return form;
    }

    static QTreeView *list(ReportBrowserDialog &form) { return control<QTreeView>(form, "ListView1"); }
    static QStringList column(ReportBrowserDialog &form, int c)
    {
        QStringList texts;
        const QAbstractItemModel *model = list(form)->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data().toString();
        return texts;
    }
    // Used after a rename, where the tests care which names remain and not where the rows ended
    // up.
    static QStringList sorted(QStringList texts)
    {
        texts.sort();
        return texts;
    }
    // An ASSERT cannot be used in a function that returns a value, so a missing name is reported
    // as a failure and an invalid index goes back to the caller.
    static QModelIndex rowOf(ReportBrowserDialog &form, const QString &name)
    {
        const QAbstractItemModel *model = list(form)->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name)
                return model->index(r, 0);
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }
    // Selects the whole row and makes it current, which is what the rename, save and delete
    // actions work from.
    static void select(ReportBrowserDialog &form, const QString &name)
    {
        const QModelIndex index = rowOf(form, name);
        list(form)->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Runs the menu action directly by its object name, without opening the menu. The action must
    // exist in the form, since the lookup result is used at once.
    static void trigger(ReportBrowserDialog &form, const char *action) { form.findChild<QAction *>(QLatin1String(action))->trigger(); }
    QString inFolder(const QString &name) const { return QDir(folder).filePath(name); }

    QTemporaryDir dir;
    QString folder;
    TReportBrowserServices services;
    QStringList opened;
    QStringList asked;
    bool openWorks = true;
    // Empty until a test sets it, which the save action treats as a cancelled dialog.
    QString target;
};

TEST_P(ReportBrowserForm, ListsEveryReportOfTheSaveFolderWithItsTexts)
{
    // The sizes test the rounding: 1 byte shows as "1KB", so a started kilobyte counts in full,
    // while 0 bytes stays "0KB". The upper-case .DOCX and the .txt file are there to be left out.
    write(QStringLiteral("华兴公司2024年财务分析报告(结论报告).docx"), 1);
    write(QStringLiteral("华兴公司利润表.xlsx"), 0);
    write(QStringLiteral("大写.DOCX"));
    write(QStringLiteral("说明.txt"));
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("文件浏览"));
    EXPECT_EQ(form->reportFolder(), folder);
    EXPECT_EQ(column(*form, 0), (QStringList{"华兴公司2024年财务分析报告(结论报告).docx", "华兴公司利润表.xlsx"}));
    EXPECT_EQ(column(*form, 1), (QStringList{"1KB", "0KB"}));
    EXPECT_EQ(column(*form, 2), (QStringList{"Micrsoft Word文档", "Micrsoft Excel文档"}));
    // Compares the date and the "/-" after it, and leaves the rest of the cell open.
    EXPECT_TRUE(column(*form, 3).first().startsWith(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd/-"))));
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << list(*form)->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"文件名", "文件大小", "文件类型", "创建日期"}));

    EXPECT_EQ(control<QDateEdit>(*form, "DateTimePicker1")->date(), QDate::currentDate());
    EXPECT_TRUE(control<QCheckBox>(*form, "CheckBox1")->isChecked());
    auto *companies = control<QComboBox>(*form, "ComboBox1");
    EXPECT_EQ(companies->count(), 2);
    EXPECT_TRUE(companies->currentText().isEmpty());

    // Another user's folder is not this one's.
    CurUser().Id = 8;
    // Refresh looks up the folder again for whoever is the current user. User 8 has no stored
    // path, so the form falls back to Files in the home folder.
    control<QToolButton>(*form, "ToolButton2")->click();
    EXPECT_EQ(form->reportFolder(), platform::homePath(QStringLiteral("Files")));
    EXPECT_TRUE(column(*form, 0).isEmpty());
}

TEST_P(ReportBrowserForm, FiltersListOnlyMatchingFilesOfThePickedMonth)
{
    write(QStringLiteral("华兴公司利润分析.docx"));
    write(QStringLiteral("华兴公司利润表.xlsx"));
    write(QStringLiteral("华兴公司利润.xlsx"));
    write(QStringLiteral("东方公司结论报告.docx"));
    write(QStringLiteral("华兴公司利润分析.pptx"));
    auto form = open();
    auto *companies = control<QComboBox>(*form, "ComboBox1");
    companies->setCurrentIndex(companies->findText(QStringLiteral("华兴公司")));
    // The company filter applies as soon as the choice changes. Of the five files it drops the one
    // of 东方公司 and leaves four.
    EXPECT_EQ(column(*form, 0).size(), 4);
    EXPECT_EQ(column(*form, 2).first(), QStringLiteral("Microsoft Word 文档"));
    EXPECT_TRUE(column(*form, 2).contains(QStringLiteral("Microsoft PowerPoint 文档")));

    auto *kinds = control<QComboBox>(*form, "ComboBox4");
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("利润表")));
    // Choosing 利润表 also accepts the 利润分析 files, but not the bare 华兴公司利润.xlsx, so four rows become
    // three.
    EXPECT_EQ(column(*form, 0), (QStringList{"华兴公司利润分析.docx", "华兴公司利润分析.pptx", "华兴公司利润表.xlsx"}));

    auto *types = control<QComboBox>(*form, "ComboBox2");
    EXPECT_EQ(types->count(), 3);
    types->setCurrentIndex(types->findText(QStringLiteral("PPT文件*.pptx")));
    EXPECT_EQ(column(*form, 0), QStringList{"华兴公司利润分析.pptx"});
    // A new file type replaces the previous one while company and kind stay in force, so one file
    // remains and not both .docx reports.
    types->setCurrentIndex(types->findText(QStringLiteral("WORD文件*.docx")));
    EXPECT_EQ(column(*form, 0), QStringList{"华兴公司利润分析.docx"});

    // Same month, one year earlier: the files written today must vanish, which shows that the year
    // counts and not just the month.
    control<QDateEdit>(*form, "DateTimePicker1")->setDate(QDate::currentDate().addYears(-1));
    EXPECT_TRUE(column(*form, 0).isEmpty());

    // Unticking only greys the picker; refresh lists everything again.
    control<QCheckBox>(*form, "CheckBox1")->click();
    EXPECT_FALSE(control<QDateEdit>(*form, "DateTimePicker1")->isEnabled());
    control<QToolButton>(*form, "ToolButton2")->click();
    // Refresh drops the filters as well as reading the folder again, so the five files return
    // although the picker still holds last year's date.
    EXPECT_EQ(column(*form, 0).size(), 5);
    EXPECT_TRUE(kinds->currentText().isEmpty());
}

TEST_P(ReportBrowserForm, DoubleClickOpensTheFileFromTheFolder)
{
    write(QStringLiteral("报告.docx"));
    write(QStringLiteral("表.xlsx"));
    write(QStringLiteral("演示.pptx"));
    auto form = open();
    QTreeView *view = list(*form);
    MessageRecorder recorder;
    doubleClick(view->viewport(), view->visualRect(rowOf(*form, QStringLiteral("报告.docx"))).center());
    EXPECT_EQ(opened, QStringList{inFolder(QStringLiteral("报告.docx"))});
    EXPECT_TRUE(recorder.isEmpty());

    const struct {
        const char *file;
        const char *message;
    } failures[] = {{"报告.docx", "没有安装WORD"}, {"表.xlsx", "没有安装EXCEL"}, {"演示.pptx", "没有安装POWERPOINT"}};
    // The open service reads this flag when it is called, so the form already on screen now meets
    // failing opens.
    openWorks = false;
    for (const auto &f : failures) {
        doubleClick(view->viewport(), view->visualRect(rowOf(*form, QString::fromUtf8(f.file))).center());
        EXPECT_EQ(recorder.last().text, QString::fromUtf8(f.message));
    }

    // A file gone since the listing is not opened.
    opened.clear();
    // The file is deleted behind the form's back, so its row is still there to double-click.
    // Neither an open nor a message may follow.
    QFile::remove(inFolder(QStringLiteral("表.xlsx")));
    recorder.clear();
    doubleClick(view->viewport(), view->visualRect(rowOf(*form, QStringLiteral("表.xlsx"))).center());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(recorder.isEmpty());
}

TEST_P(ReportBrowserForm, RenameInTheListRenamesTheFileWithinTheFolder)
{
    write(QStringLiteral("报告.docx"));
    write(QStringLiteral("已有.docx"));
    auto form = open();
    // Performs one rename as a user would: select the row, start the editor from the menu, type
    // and press Return. A failed ASSERT leaves the lambda, not the test.
    const auto renameTo = [&](const QString &from, const QString &to) {
        select(*form, from);
        trigger(*form, "R1");
        auto *editor = list(*form)->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(to);
        typeKey(editor, Qt::Key_Return);
        // The delegate commits through a queued call; the closed editor goes with the deferred
        // deletions.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No editor may remain, or the next rename could find the old one and type into that.
        ASSERT_EQ(list(*form)->viewport()->findChild<QLineEdit *>(), nullptr);
    };

    // From the save folder this name would lead one level up, into dir. The file must stay where
    // it is and nothing may appear there.
    renameTo(QStringLiteral("报告.docx"), QStringLiteral("../逃.docx"));
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("报告.docx"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("逃.docx"))));
    EXPECT_EQ(sorted(column(*form, 0)), (QStringList{"已有.docx", "报告.docx"}));

    // The target name is taken. The rename must be dropped without overwriting, and the row must
    // show its old name again.
    renameTo(QStringLiteral("报告.docx"), QStringLiteral("已有.docx"));
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("报告.docx"))));
    EXPECT_EQ(sorted(column(*form, 0)), (QStringList{"已有.docx", "报告.docx"}));

    renameTo(QStringLiteral("报告.docx"), QStringLiteral("年报.docx"));
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("报告.docx"))));
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("年报.docx"))));
    EXPECT_EQ(sorted(column(*form, 0)), (QStringList{"已有.docx", "年报.docx"}));

    // The renamed row is the new file for what follows.
    doubleClick(list(*form)->viewport(), list(*form)->visualRect(rowOf(*form, QStringLiteral("年报.docx"))).center());
    EXPECT_EQ(opened, QStringList{inFolder(QStringLiteral("年报.docx"))});
}

TEST_P(ReportBrowserForm, SaveAsCopiesToTheChosenFile)
{
    write(QStringLiteral("表.xlsx"), 7);
    auto form = open();
    select(*form, QStringLiteral("表.xlsx"));
    trigger(*form, "S1"); // cancelled
    // The dialog is offered the file's own name and a filter made from its extension. With target
    // still empty, the action ends there.
    EXPECT_EQ(asked, QStringList{"表.xlsx|*.xlsx"});

    QTemporaryDir elsewhere;
    target = elsewhere.filePath(QStringLiteral("副本.xlsx"));
    trigger(*form, "S1");
    // Declared after the temporary folder, so the file is closed before that folder is removed.
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(7, 'x'));
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("表.xlsx"))));
}

TEST_P(ReportBrowserForm, DeleteAsksFirstAndSaysWhenTheFileCannotGo)
{
    write(QStringLiteral("报告.docx"));
    write(QStringLiteral("表.xlsx"));
    auto form = open();
    MessageRecorder recorder;
    select(*form, QStringLiteral("报告.docx"));
    // No answer is queued, so the recorder's default one applies, and it must not count as Yes.
    trigger(*form, "N1"); // the default answer keeps it
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("确定要删除'报告.docx'吗？"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(recorder.last().buttons, MsgButton::Yes | MsgButton::No);
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("报告.docx"))));

    recorder.queueAnswer(MsgButton::Yes);
    trigger(*form, "N1");
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("报告.docx"))));
    EXPECT_EQ(column(*form, 0), QStringList{"表.xlsx"});

    // Removing the file first is a simple way to make the form's own deletion fail. The row must
    // then stay in the list, next to the error message.
    QFile::remove(inFolder(QStringLiteral("表.xlsx")));
    select(*form, QStringLiteral("表.xlsx"));
    recorder.queueAnswer(MsgButton::Yes);
    trigger(*form, "N1");
    EXPECT_EQ(recorder.last().text, QStringLiteral("文件删除失败,请查看文件是否正在使用！"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_EQ(column(*form, 0), QStringList{"表.xlsx"});
}

TEST_P(ReportBrowserForm, AMissingCompanyCacheIsReportedAndTheFilesStillListed)
{
    write(QStringLiteral("报告.docx"));
    QFile::remove(CorpsCachePath());
    // Created before the form, because the error about the missing cache is raised while the form
    // opens.
    MessageRecorder recorder;
    auto form = open();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_EQ(column(*form, 0), QStringList{"报告.docx"});
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox1")->count(), 0);
}

TEST_P(ReportBrowserForm, ViewStylesShowTheSameRows)
{
    write(QStringLiteral("报告.docx"));
    auto form = open();
    auto *icons = control<QListView>(*form, "ListView1Icons");
    // The large, small and list buttons share the icon view and differ in its mode, while the
    // report button brings back the detail table. Exactly one of the two views is visible after
    // each click.
    const struct {
        const char *button;
        bool details;
        QListView::ViewMode mode;
    } styles[] = {{"btnLargeIcons", false, QListView::IconMode}, {"btnSmallIcons", false, QListView::ListMode},
                  {"btnList", false, QListView::ListMode}, {"btnReport", true, QListView::ListMode}};
    for (const auto &s : styles) {
        SCOPED_TRACE(s.button);
        control<QToolButton>(*form, s.button)->click();
        EXPECT_EQ(list(*form)->isVisible(), s.details);
        EXPECT_EQ(icons->isVisible(), !s.details);
        if (!s.details) {
            EXPECT_EQ(icons->viewMode(), s.mode);
        }
    }
    // Selecting in the icon view selects the same file for the menu.
    control<QToolButton>(*form, "btnLargeIcons")->click();
    // The detail table is hidden now, so the delete below works only if this selection is carried
    // over to what the menu action uses.
    icons->setCurrentIndex(icons->model()->index(0, 0));
    MessageRecorder recorder;
    recorder.queueAnswer(MsgButton::Yes);
    trigger(*form, "N1");
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("报告.docx"))));
}

// A parameterised fixture runs only when it is instantiated, so a new fixture derived from the
// common base needs its own line here.
INSTANTIATE_TEST_SUITE_P(Engines, FontSettingsForm, ::testing::ValuesIn(testEngines()), EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, SavePathForm, ::testing::ValuesIn(testEngines()), EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, ReportBrowserForm, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace

// A plain test without engine or database, since it only looks at the table of registered names.
TEST(OutputSettingsRegistry, RegistersTheThreeMenuForms)
{
    // The registrations are global. Clearing first makes sure the names come from the call below,
    // and clearing at the end leaves none behind for other tests.
    ClearHandOvers();
    RegisterOutputSettingsForms();
    for (const char *name : {"TFontFrm", "TFrm_SavePath", "Tfilevew"})
        EXPECT_TRUE(HasHandOver(QLatin1String(name))) << name;
    ClearHandOvers();
}
