#include "platform/file_dialog.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

namespace platform {

namespace {

// The columns of QFileSystemModel: name, size, type, date.
class ChineseFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &Index, int Role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (Role != Qt::DisplayRole || !files || Index.column() < 1 || Index.column() > 3)
            return QIdentityProxyModel::data(Index, Role);
        const QFileInfo info = files->fileInfo(mapToSource(Index));
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        switch (Index.column()) {
        case 1:
            return info.isDir() ? QString() : chinese.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (info.isDir())
                return QStringLiteral("文件夹");
            return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
        default:
            return chinese.toString(info.lastModified(), QStringLiteral("yyyy/MM/dd hh:mm"));
        }
    }

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section == 1)
            return QStringLiteral("大小");
        return QIdentityProxyModel::headerData(Section, Orientation, Role);
    }
};

// A file's icon and type from its name; folders and drives as Qt gives them, which reads no file.
class NameOnlyIcons final : public QFileIconProvider {
public:
    NameOnlyIcons() { setOptions(DontUseCustomDirectoryIcons); }

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &Info) const override
    {
        if (!Info.isFile())
            return QFileIconProvider::icon(Info);
        const QMimeType type = typeByName(Info);
        QIcon shown = QIcon::fromTheme(type.iconName());
        if (shown.isNull())
            shown = QIcon::fromTheme(type.genericIconName());
        return shown.isNull() ? QFileIconProvider::icon(File) : shown;
    }

    QString type(const QFileInfo &Info) const override
    {
        if (!Info.isFile())
            return QFileIconProvider::type(Info);
        const QMimeType type = typeByName(Info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    static QMimeType typeByName(const QFileInfo &Info)
    {
        return QMimeDatabase().mimeTypeForFile(Info.fileName(), QMimeDatabase::MatchExtension);
    }
};

// Shared by every dialog and tree, and never freed: a model may ask it until its last moment.
QAbstractFileIconProvider *nameOnlyIcons()
{
    static NameOnlyIcons *const icons = new NameOnlyIcons;
    return icons;
}

QString chosen(QFileDialog &Dialog)
{
    return Dialog.exec() == QDialog::Accepted ? Dialog.selectedFiles().value(0) : QString();
}

} // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *Parent, const QString &Caption, const QString &Folder,
                                            const QString &Filter, QFileDialog::Options Options)
{
    // Made without a place to start, and without the desktop's dialog: given a file to select, Qt's
    // dialog would read it at once, and the desktop's would read the folder it opens in.
    const bool nativeAllowed = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto dialog = std::make_unique<QFileDialog>(Parent, Caption, QString(), Filter);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !nativeAllowed);
    dialog->setOptions(Options | QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(nameOnlyIcons());
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    // Where Qt's dialog would start: the folder, or the file's folder with the file selected.
    const QFileInfo start(Folder);
    if (start.isDir()) {
        dialog->setDirectory(start.absoluteFilePath());
    } else if (!Folder.isEmpty()) {
        if (QFileInfo(start.absolutePath()).isDir())
            dialog->setDirectory(start.absolutePath());
        dialog->selectFile(start.fileName());
    }
    return dialog;
}

QFileSystemModel *MakeFolderModel(QObject *Parent)
{
    auto *model = new QFileSystemModel(Parent);
    model->setIconProvider(nameOnlyIcons());
    return model;
}

QString getSaveFileName(QWidget *Parent, const QString &Caption, const QString &Folder, const QString &Filter,
                        QFileDialog::Options Options)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(Parent, Caption, Folder, Filter, Options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return chosen(*dialog);
}

QString getOpenFileName(QWidget *Parent, const QString &Caption, const QString &Folder, const QString &Filter)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(Parent, Caption, Folder, Filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return chosen(*dialog);
}

} // namespace platform
