/*
 * Packs the data folder into a password-protected archive or replaces it from one, both from a
 * single dialog with two modes. backupClick puts the chosen path into Edit1 and enables the OK
 * button; okClicked checks the entries, asks before a restore and calls Backup or Restore, which
 * leave the work on the files to the data_backup functions. A successful restore closes the dialog
 * and ends the program. Apart from the dialog, RecoverInterruptedWorkAtStart reports what became
 * of work that was cut short earlier.
 */
#include "data_backup_form.h"

#include "platform/file_dialog.h"

#include "form_support.h"

#include "statements/data_backup.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>

using namespace statements;

namespace {

void say(QWidget *parent, const QString &text, platform::MsgIcon icon)
{
    platform::showMessage(text, backup_text::Caption, icon, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

// The hourglass while the archive is written or read.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on an exception too, and copying is deleted because a copy would restore a second
    // time.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TBackupFormServices defaultBackupFormServices()
{
    TBackupFormServices services;
    services.dataFolder = &DataFolder;
    services.password = &DefaultBackupPassword;
    services.databaseOnServer = &DatabaseOnServer;
    // exit only tells the event loop to end and then returns, so the handlers that led here still
    // finish first.
    services.endProgram = [] { QCoreApplication::exit(0); };
    services.chooseArchive = [](QWidget *parent, bool save) {
        // The overwrite question is the dialog's own ("此文件已存在！"), asked for the final name.
        return save ? platform::getSaveFileName(parent, QString(), QDir::homePath(), backup_text::Filter,
                                                QFileDialog::DontConfirmOverwrite)
                    : platform::getOpenFileName(parent, QString(), QDir::homePath(), backup_text::Filter);
    };
    return services;
}

BackupRestoreDialog::BackupRestoreDialog(TBackupFormServices services, QWidget *parent) : QDialog(parent), m_services(std::move(services))
{
    buildControls();
}

void BackupRestoreDialog::buildControls()
{
    setObjectName(QStringLiteral("frm_beif"));
    setWindowTitle(QStringLiteral("数据备份与还原"));
    // Decided once, when the dialog is built; without the service the data counts as not on a
    // server. The notice takes the space from 164 to 204, where the buttons otherwise stand, so
    // they move from 176 to 222 and the window grows by 50.
    const bool onServer = m_services.databaseOnServer && m_services.databaseOnServer();
    setFixedSize(420, onServer ? 280 : 230);

    rdb_beiF = new QRadioButton(QStringLiteral("数据备份"), this);
    rdb_beiF->setObjectName(QStringLiteral("rdb_beiF"));
    rdb_beiF->setGeometry(40, 16, 120, 24);
    // Checked before toggled is connected, so showModeFields does not run for it; it need not, as
    // both password fields start out visible, which suits a backup.
    rdb_beiF->setChecked(true);
    rdb_huanY = new QRadioButton(QStringLiteral("数据还原"), this);
    rdb_huanY->setObjectName(QStringLiteral("rdb_huanY"));
    rdb_huanY->setGeometry(220, 16, 120, 24);

    stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("数据备份路径"), 16, 58, 90);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setGeometry(106, 56, 250, 24);
    backup = stmtforms::makeButton(this, QStringLiteral("backup"), QStringLiteral("......"), 362, 56, 44, 24);

    // The password is typed here, never kept anywhere; MORVEX_BACKUP_PASSWORD fills it in.
    const QString password = m_services.password ? m_services.password() : QString();
    stmtforms::makeLabel(this, QStringLiteral("lblPassword"), QStringLiteral("密码"), 16, 94, 90);
    edtPassword = new QLineEdit(password, this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setGeometry(106, 92, 250, 24);
    lblPassword2 = stmtforms::makeLabel(this, QStringLiteral("lblPassword2"), QStringLiteral("确认密码"), 16, 128, 90);
    // Starts with the same text as the first field, so a password supplied by the service passes
    // the comparison in okClicked without being typed again.
    edtPassword2 = new QLineEdit(password, this);
    edtPassword2->setObjectName(QStringLiteral("edtPassword2"));
    edtPassword2->setEchoMode(QLineEdit::Password);
    edtPassword2->setGeometry(106, 126, 250, 24);

    const int buttons = 176;
    if (onServer) {
        QLabel *server = stmtforms::makeLabel(this, QStringLiteral("lblServerData"), backup_text::ServerData, 16, 164, 390, 40);
        server->setWordWrap(true);
    }
    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), 100, buttons + (onServer ? 46 : 0));
    // Stays disabled until backupClick has run once.
    BitBtn1->setEnabled(false);
    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"), 240, buttons + (onServer ? 46 : 0));

    // One connection covers both modes: radio buttons with the same parent exclude each other, so
    // choosing either one toggles this one.
    connect(rdb_beiF, &QRadioButton::toggled, this, &BackupRestoreDialog::showModeFields);
    connect(backup, &QPushButton::clicked, this, &BackupRestoreDialog::backupClick);
    connect(BitBtn1, &QPushButton::clicked, this, &BackupRestoreDialog::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &BackupRestoreDialog::closeClicked);
}

// The password is typed twice for a backup only.
void BackupRestoreDialog::showModeFields()
{
    lblPassword2->setVisible(rdb_beiF->isChecked());
    edtPassword2->setVisible(rdb_beiF->isChecked());
}

void BackupRestoreDialog::backupClick()
{
    if (rdb_beiF->isChecked()) {
        const QString chosen = m_services.chooseArchive(this, true).trimmed();
        if (!chosen.isEmpty()) {
            // The name is settled before the test, so the file looked for is the one Edit1 shows
            // and okClicked passes on, even where it differs from what was typed. If it exists,
            // Edit1 and the button stay as they were.
            const QString archive = BackupArchiveName(chosen);
            if (QFileInfo::exists(archive)) {
                say(this, backup_text::FileExists, platform::MsgIcon::Error);
                return;
            }
            Edit1->setText(archive);
        }
    } else {
        const QString chosen = m_services.chooseArchive(this, false);
        if (!chosen.isEmpty())
            Edit1->setText(chosen);
    }
    // Also reached when the file dialog was cancelled; okClicked then meets an empty path and asks
    // for a file name.
    BitBtn1->setEnabled(true);
}

// Each check ends with its own message and leaves the dialog open for a correction. They all come
// before the restore question, so the user is not asked to confirm something that could not start.
void BackupRestoreDialog::okClicked()
{
    const QString archive = Edit1->text().trimmed();
    if (archive.isEmpty()) {
        say(this, backup_text::NoFileName, platform::MsgIcon::Error);
        return;
    }
    // dataFolder has to be set, for it is called without a test, unlike the password,
    // databaseOnServer and endProgram services. An empty result means there is no folder to work
    // on.
    if (m_services.dataFolder().isEmpty()) {
        say(this, backup_text::NoDataFolder, platform::MsgIcon::Error);
        return;
    }
    const QString password = edtPassword->text();
    if (password.isEmpty()) {
        say(this, backup_text::NoPassword, platform::MsgIcon::Error);
        return;
    }
    // The second field keeps its text while a restore hides it, so it is compared for a backup
    // only; otherwise a difference nobody can see would block the restore.
    if (rdb_beiF->isChecked() && edtPassword2->text() != password) {
        say(this, backup_text::PasswordsDiffer, platform::MsgIcon::Error);
        return;
    }
    // The last word before the data is replaced.
    if (rdb_huanY->isChecked()
        && platform::showMessage(backup_text::RestoreQuestion.arg(QFileInfo(archive).fileName()), backup_text::Caption,
                                 platform::MsgIcon::Question, platform::MsgButton::Yes | platform::MsgButton::No,
                                 platform::MsgButton::No, this)
               != platform::MsgButton::Yes)
        return;
    stmtforms::runHandler(this, backup_text::Caption, [&] {
        if (rdb_beiF->isChecked())
            Backup(archive, password);
        else
            Restore(archive, password);
    });
}

void BackupRestoreDialog::Backup(const QString &archive, const QString &password)
{
    BackupResult result;
    {
        // The block ends the wait cursor before the message box opens; without it the hourglass
        // would stay on while the user has to answer.
        WaitCursor wait;
        result = BackupDataFolder(m_services.dataFolder(), archive, password);
    }
    if (result.filesStored > 1)
        say(this, backup_text::BackupDone, platform::MsgIcon::Information);
}

void BackupRestoreDialog::Restore(const QString &archive, const QString &password)
{
    RestoreResult result;
    {
        WaitCursor wait;
        result = RestoreDataFolder(m_services.dataFolder(), archive, password);
    }
    // The two texts have different readers: problem goes to the program's log only, reason is
    // added to the message after a full-width colon. Without a reason the general failure text
    // stands alone. The dialog stays open, so another archive or password can be tried.
    if (!result.restored) {
        if (!result.problem.isEmpty())
            qWarning("restore refused: %s", qPrintable(result.problem));
        say(this, result.reason.isEmpty() ? backup_text::RestoreFailed : backup_text::RestoreFailed + u'：' + result.reason,
            platform::MsgIcon::Error);
        return;
    }
    say(this, backup_text::RestoreDone, platform::MsgIcon::Information);
    // What the program holds in memory (company tree, user, caches) is the old data's.
    say(this, backup_text::Restart, platform::MsgIcon::Information);
    // Both messages are modal and come first, so the user has read them before the dialog goes.
    // Without an endProgram service the dialog just closes and the program runs on.
    close();
    if (m_services.endProgram)
        m_services.endProgram();
}

void BackupRestoreDialog::closeClicked()
{
    close();
}

// Finishes or reports work on the data folder that was interrupted, and returns the message shown,
// empty when there was nothing to tell. With box false the message goes to stderr, so no window is
// needed.
QString RecoverInterruptedWorkAtStart(bool box)
{
    const InterruptedWork found = RecoverInterruptedWork(DataFolder());
    if (found.message.isEmpty())
        return {};
    if (!box)
        QTextStream(stderr) << found.message << Qt::endl;
    else
        say(nullptr, found.message,
            found.restore == InterruptedWork::Restore::Stuck      ? platform::MsgIcon::Error
            : found.restore == InterruptedWork::Restore::Deferred ? platform::MsgIcon::Warning
                                                                  : platform::MsgIcon::Information);
    return found.message;
}
