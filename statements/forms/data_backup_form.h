#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

// What the backup dialog works with; a test gives its own folder, password and file choice.
struct TBackupFormServices {
    std::function<QString()> dataFolder;      // the folder backed up and restored
    std::function<QString()> password;        // the archives' password; empty: not set
    std::function<QStringList()> keptFiles;   // files of the folder that stay out of it
    // SaveDialog1 (save == true) or OpenDialog1: the chosen file, empty when cancelled.
    std::function<QString(QWidget *parent, bool save)> chooseArchive;
};
// The home folder, MORVEX_BACKUP_PASSWORD, the running embedded database and file dialogs with
// the filter "数据备份文件" that open in the user's own folder.
TBackupFormServices defaultBackupFormServices();

// 数据备份与还原: the data folder into a password-protected ".qvk" archive, or back from one.
class BackupRestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupRestoreDialog(TBackupFormServices services = defaultBackupFormServices(), QWidget *parent = nullptr);

    void backupClick();
    void okClicked();
    void closeClicked();

private:
    void buildControls();
    void Backup(const QString &archive);
    void Restore(const QString &archive);

    TBackupFormServices m_services;

    QRadioButton *rdb_beiF = nullptr;
    QRadioButton *rdb_huanY = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *backup = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};

// Registers "Tfrm_beif" (备份还原): the dialog, owned by the main window, one at a time.
void RegisterBackupForms();
