#include "platform/file_dialog.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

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

QString chosen(QFileDialog &Dialog)
{
    return Dialog.exec() == QDialog::Accepted ? Dialog.selectedFiles().value(0) : QString();
}

} // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *Parent, const QString &Caption, const QString &Folder,
                                            const QString &Filter, QFileDialog::Options Options)
{
    auto dialog = std::make_unique<QFileDialog>(Parent, Caption, Folder, Filter);
    dialog->setOptions(Options | QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    return dialog;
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
