/*
 * Lets a user choose or type the folder for saved reports and stores it for that user. The drive
 * box and the folder tree both write their choice into Edit1, while typing there moves neither of
 * them. Only Edit1 counts when okClicked cleans the path, offers to create a missing folder and
 * stores the result.
 */
#include "save_path_form.h"

#include "output/report_browser.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

using platform::MsgButton;
using platform::MsgIcon;

SaveFolderDialog::SaveFolderDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SavePath"));
    setWindowTitle(QStringLiteral("设置保存路径"));
    setFixedSize(420, 380);

    auto *pathLabel = new QLabel(QStringLiteral("路径："), this);
    pathLabel->setObjectName(QStringLiteral("Label1"));
    pathLabel->setGeometry(12, 14, 44, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(58, 14, 350, 22);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(12, 46, 396, 24);
    QStringList roots;
    // Volumes that are not ready are left out, and a root path reported twice is listed once.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    // Keeps the box from being empty, since the tree takes its root from the current entry.
    if (roots.isEmpty())
        roots << QDir::rootPath();
    DriveComboBox1->addItems(roots);

    m_folders = platform::MakeFolderModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(12, 78, 396, 244);
    DirectoryListBox1->setModel(m_folders);
    DirectoryListBox1->setHeaderHidden(true);
    // Column 0 holds the name; size, type and date are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    const int home = DriveComboBox1->findText(QDir::rootPath());
    // Falls back to the first entry when the system's root is not listed. Setting the index does
    // not send activated, so Edit1 starts empty.
    DriveComboBox1->setCurrentIndex(home >= 0 ? home : 0);
    DirectoryListBox1->setRootIndex(m_folders->index(DriveComboBox1->currentText()));

    Button3 = new QPushButton(QStringLiteral("确  定"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(116, 336, 80, 28);
    Button1 = new QPushButton(QStringLiteral("返  回"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(224, 336, 80, 28);
    // Otherwise Enter in the path box would press one of the buttons.
    for (QPushButton *b : {Button3, Button1})
        b->setAutoDefault(false);

    connect(DriveComboBox1, &QComboBox::activated, this, &SaveFolderDialog::driveChanged);
    // The selection model exists only after setModel(), and another setModel() would replace it
    // and lose this connection.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SaveFolderDialog::folderChanged);
    connect(Button3, &QPushButton::clicked, this, &SaveFolderDialog::okClicked);
    connect(Button1, &QPushButton::clicked, this, &SaveFolderDialog::closeClicked);
}

void SaveFolderDialog::driveChanged()
{
    const QString root = DriveComboBox1->currentText();
    Edit1->setText(root);
    DirectoryListBox1->setRootIndex(m_folders->index(root));
}

void SaveFolderDialog::folderChanged()
{
    // An invalid index, as when nothing is current, leaves the typed path alone.
    const QModelIndex current = DirectoryListBox1->currentIndex();
    if (current.isValid())
        Edit1->setText(QDir::toNativeSeparators(m_folders->filePath(current)));
}

void SaveFolderDialog::okClicked()
{
    QString path = Edit1->text().trimmed();
    // Stored without a final separator, as the readers add their own.
    if (!path.isEmpty())
        path = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // The separate test for an empty path is needed because QDir treats an empty path as the
    // current directory, which exists.
    if (!QDir(path).exists() || path.isEmpty()) {
        if (platform::showMessage(QStringLiteral("没有指定的文件夹，是否要创建此文件夹？"), QStringLiteral("指示窗"),
                                  MsgIcon::Information, MsgButton::Yes | MsgButton::No, MsgButton::Yes, this)
            == MsgButton::Yes)
            // One level only; a folder that cannot be made is still stored.
            QDir().mkdir(path);
    }
    // The message treats user 0 as the administrator; nothing is stored for that user and the
    // dialog stays open.
    if (CurUser().Id == 0) {
        platform::showMessage(QStringLiteral("请勿修改管理员设置！"), QString(), MsgIcon::None, MsgButton::Ok,
                              MsgButton::Ok, this);
        return;
    }
    // Starts as false so that a call which does not finish counts as not stored.
    bool stored = false;
    RunGuarded(this, [&path, &stored] { stored = StoreSavePath(CurUser().Id, path); });
    if (!stored)
        return;
    platform::showMessage(QStringLiteral("更改报告保存路径成功"), QStringLiteral("指示窗"), MsgIcon::None, MsgButton::Ok,
                          MsgButton::Ok, this);
    // Reached only after storing, so an accepted result means that the path was saved.
    accept();
}

void SaveFolderDialog::closeClicked()
{
    reject();
}
