#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

// 设置保存路径: the folder the user's reports and workbooks are saved into. The drive box lists
// the mounted volumes, the folder list the folders of the chosen volume; the path may also be typed.
class SaveFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveFolderDialog(QWidget *parent = nullptr);

public Q_SLOTS:
    void driveChanged();
    void folderChanged();
    void okClicked();
    void closeClicked();

private:
    QLineEdit *Edit1 = nullptr;
    QComboBox *DriveComboBox1 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QFileSystemModel *m_folders = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button1 = nullptr;
};
