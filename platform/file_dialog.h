#pragma once

// The program's file dialogs: Qt's own dialog (the same on every desktop) with its texts in
// Chinese. Qt's Chinese translations give its buttons and labels; the size, type and date
// columns, which Qt words in the desktop's language ("Folder", "14 Dec 2026"), are worded here.
//
// Neither the dialogs nor the folder trees open a file they list. Qt's own look inside every file
// whose name does not tell its type (a database and its -wal and -shm files among them), and
// closing what it opened drops every lock the program holds on that file: SQLite's locks on the
// open database would go, and another program closing its connection would take itself for the
// last one and remove the journal files this program still writes into.

#include <QFileDialog>
#include <QString>

class QFileSystemModel;
class QObject;

#include <memory>

namespace platform {

// A dialog set up as the functions below show it; for tests.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *Parent, const QString &Caption, const QString &Folder,
                                            const QString &Filter, QFileDialog::Options Options = {});

// A model of the file system for a folder tree, icons and types told by the names alone.
QFileSystemModel *MakeFolderModel(QObject *Parent);

// As QFileDialog's functions of the same names: the chosen path, empty when cancelled.
QString getSaveFileName(QWidget *Parent, const QString &Caption, const QString &Folder, const QString &Filter,
                        QFileDialog::Options Options = {});
QString getOpenFileName(QWidget *Parent, const QString &Caption, const QString &Folder, const QString &Filter);

} // namespace platform
