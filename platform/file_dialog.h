#pragma once

// The program's file dialogs: Qt's own dialog (the same on every desktop) with its texts in
// Chinese. Qt's Chinese translations give its buttons and labels; the size, type and date
// columns, which Qt words in the desktop's language ("Folder", "14 Dec 2026"), are worded here.

#include <QFileDialog>
#include <QString>

#include <memory>

namespace platform {

// A dialog set up as the functions below show it; for tests.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *Parent, const QString &Caption, const QString &Folder,
                                            const QString &Filter, QFileDialog::Options Options = {});

// As QFileDialog's functions of the same names: the chosen path, empty when cancelled.
QString getSaveFileName(QWidget *Parent, const QString &Caption, const QString &Folder, const QString &Filter,
                        QFileDialog::Options Options = {});
QString getOpenFileName(QWidget *Parent, const QString &Caption, const QString &Folder, const QString &Filter);

} // namespace platform
