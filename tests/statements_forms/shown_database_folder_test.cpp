// The folder of the open embedded database shown in the program's file dialogs and folder trees:
// another program that then opens, writes and closes the database leaves it one database for all.
// Qt's own dialogs and trees read a listed file whose name does not tell its type, and closing it
// dropped the program's locks on the database: the other program took itself for the last one
// and removed the journal files the program went on writing into.

#include "statements/forms/batch_import_form.h"

#include "statements/data_backup.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "other_program.h"
#include "platform/file_dialog.h"
#include "test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

struct ShownFolder {
    const char *what;
    // Shows the folder of the database File as the path does.
    std::function<std::unique_ptr<QWidget>(const QString &File)> show;
};

void PrintTo(const ShownFolder &c, std::ostream *os)
{
    *os << c.what;
}

namespace {

const ShownFolder kShown[] = {
    {"BackupChooser",
     [](const QString &File) -> std::unique_ptr<QWidget> {
         auto dialog = platform::MakeFileDialog(nullptr, QString(), QFileInfo(File).absolutePath(),
                                                statements::backup_text::Filter);
         dialog->show();
         return dialog;
     }},
    // 数据库连接's 数据库文件 starts at the database itself.
    {"DatabaseFileChooser",
     [](const QString &File) -> std::unique_ptr<QWidget> {
         auto dialog = platform::MakeFileDialog(nullptr, QStringLiteral("数据库文件"), File,
                                                QStringLiteral("SQLite 数据库 (*.sqlite *.db);;所有文件 (*)"),
                                                QFileDialog::DontConfirmOverwrite);
         dialog->setAcceptMode(QFileDialog::AcceptSave);
         dialog->show();
         return dialog;
     }},
    // The folder opened in the tree and its workbooks listed, as a person looking for them does
    // (the tree reads the folders at once: nothing to wait for).
    {"BatchImportFolderTree",
     [](const QString &File) -> std::unique_ptr<QWidget> {
         TBatchImportServices services;
         const QString folder = QFileInfo(File).absolutePath();
         services.startFolder = [folder] { return folder; };
         auto form = std::make_unique<BatchImportDialog>(statements::ImportLayout::Tarvel, services);
         form->show();
         EXPECT_EQ(form->chosenFolder(), QDir::cleanPath(folder));
         auto *tree = form->findChild<QTreeView *>(QStringLiteral("STV"));
         tree->expand(tree->currentIndex());
         return form;
     }},
};

} // namespace

class ShownDatabaseFolderTest : public ::testing::TestWithParam<ShownFolder> {};

TEST_P(ShownDatabaseFolderTest, AnotherProgramFindsTheProgramStillOnTheDatabase)
{
    TestDatabase database(appserver::Engine::SQLite);
    database.start();
    const QString file = database.settings().database;
    appserver::AppServer::database().query(QStringLiteral("select count(*) from corp"));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));

    const std::unique_ptr<QWidget> window = GetParam().show(file);
    // Qt's models list a folder in a thread of their own.
    auto *files = window->findChild<QFileSystemModel *>();
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    bool listed = files == nullptr;
    if (files)
        QObject::connect(files, &QFileSystemModel::directoryLoaded, files, [&](const QString &Path) {
            listed = listed || QFileInfo(Path).canonicalFilePath() == folder;
        });
    QElapsedTimer waited;
    waited.start();
    while (!listed && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(listed) << "the folder was never listed";
    // The listed files' icons and types come after the listing.
    for (waited.restart(); waited.elapsed() < 300;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ExpectDatabaseStillShared(file);
}

INSTANTIATE_TEST_SUITE_P(Paths, ShownDatabaseFolderTest, ::testing::ValuesIn(kShown),
                         [](const ::testing::TestParamInfo<ShownFolder> &info) { return std::string(info.param.what); });
