#include "data_backup_form.h"

#include "form_support.h"

#include "statements/data_backup.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace statements;

namespace {

void say(QWidget *parent, const QString &text, platform::MsgIcon icon)
{
    platform::showMessage(text, backup_text::Caption, icon, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

// The hourglass while the archive is written or read.
struct WaitCursor {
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
    services.password = &BackupPassword;
    services.keptFiles = &KeptDataFiles;
    services.chooseArchive = [](QWidget *parent, bool save) {
        // The overwrite question is the dialog's own ("此文件已存在！"), asked for the final name.
        return save ? QFileDialog::getSaveFileName(parent, QString(), QDir::homePath(), backup_text::Filter, nullptr,
                                                   QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(), backup_text::Filter);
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
    setFixedSize(420, 170);

    rdb_beiF = new QRadioButton(QStringLiteral("数据备份"), this);
    rdb_beiF->setObjectName(QStringLiteral("rdb_beiF"));
    rdb_beiF->setGeometry(40, 16, 120, 24);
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

    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), 100, 116);
    BitBtn1->setEnabled(false);
    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"), 240, 116);

    connect(backup, &QPushButton::clicked, this, &BackupRestoreDialog::backupClick);
    connect(BitBtn1, &QPushButton::clicked, this, &BackupRestoreDialog::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &BackupRestoreDialog::closeClicked);
}

void BackupRestoreDialog::backupClick()
{
    if (rdb_beiF->isChecked()) {
        const QString chosen = m_services.chooseArchive(this, true).trimmed();
        if (!chosen.isEmpty()) {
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
    BitBtn1->setEnabled(true);
}

void BackupRestoreDialog::okClicked()
{
    const QString archive = Edit1->text().trimmed();
    if (archive.isEmpty()) {
        say(this, backup_text::NoFileName, platform::MsgIcon::Error);
        return;
    }
    if (m_services.dataFolder().isEmpty()) {
        say(this, backup_text::NoDataFolder, platform::MsgIcon::Error);
        return;
    }
    if (m_services.password().isEmpty()) {
        say(this, backup_text::NoPassword, platform::MsgIcon::Error);
        return;
    }
    stmtforms::runHandler(this, backup_text::Caption, [&] {
        if (rdb_beiF->isChecked())
            Backup(archive);
        else
            Restore(archive);
    });
}

void BackupRestoreDialog::Backup(const QString &archive)
{
    BackupResult result;
    {
        WaitCursor wait;
        result = BackupDataFolder(m_services.dataFolder(), archive, m_services.password(), m_services.keptFiles());
    }
    if (result.filesStored > 1)
        say(this, backup_text::BackupDone, platform::MsgIcon::Information);
}

void BackupRestoreDialog::Restore(const QString &archive)
{
    RestoreResult result;
    {
        WaitCursor wait;
        result = RestoreDataFolder(m_services.dataFolder(), archive, m_services.password(), m_services.keptFiles());
    }
    if (result.restored)
        say(this, backup_text::RestoreDone, platform::MsgIcon::Information);
    else
        say(this, backup_text::RestoreFailed, platform::MsgIcon::Error);
}

void BackupRestoreDialog::closeClicked()
{
    close();
}
