#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the backup dialog works with; a test gives its own folder, password and file choice.
struct TBackupFormServices {
    std::function<QString()> dataFolder;      // the folder backed up and restored
    std::function<QString()> password;        // what the password fields start with
    std::function<bool()> databaseOnServer;   // the report data lie on a database server
    // SaveDialog1 (save == true) or OpenDialog1: the chosen file, empty when cancelled.
    std::function<QString(QWidget *parent, bool save)> chooseArchive;
    // After a restore: the program ends, to be started again on what was restored.
    std::function<void()> endProgram;
};
// The home folder, MORVEX_BACKUP_PASSWORD, the running server, file dialogs with the filter
// "数据备份文件" that open in the user's own folder, and the end of the program's event loop.
TBackupFormServices defaultBackupFormServices();

// 数据备份与还原: the data folder and the embedded database into a password-protected ".qvk"
// archive, or back from one. The password is typed in the dialog (twice for a backup).
class BackupRestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupRestoreDialog(TBackupFormServices services = defaultBackupFormServices(), QWidget *parent = nullptr);

    void backupClick();
    void okClicked();
    void closeClicked();

private:
    void buildControls();
    void showModeFields();
    void Backup(const QString &archive, const QString &password);
    void Restore(const QString &archive, const QString &password);

    TBackupFormServices m_services;

    QRadioButton *rdb_beiF = nullptr;
    QRadioButton *rdb_huanY = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *lblPassword2 = nullptr;
    QLineEdit *edtPassword2 = nullptr;
    QPushButton *backup = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};

// Registers "Tfrm_beif" (备份还原): the dialog, owned by the main window, one at a time.
void RegisterBackupForms();

// At the start of Morvex and DevUz, before the home folder's files are read or the database
// opened: finishes or undoes a restore or backup that was killed, and tells the user which
// restore was finished or undone (a box; on standard error when box is false). The text said,
// empty when there was nothing to tell.
QString RecoverInterruptedWorkAtStart(bool box = true);
