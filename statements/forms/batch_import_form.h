#pragma once

// The batch importers' dialog, 批量导入 (bank layout) or ZP3数据导入: a folder chosen in the folder
// tree, its workbooks listed, imported in one run with the progress in the log, and the template
// items no workbook line carried gathered for export.

#include "statements/batch_import.h"

#include <QDialog>

#include <functional>

class QStandardItemModel;
class QLabel;
class QListWidget;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
struct THandOverCall;

struct TBatchImportServices {
    std::function<QString()> setupFile;   // setup.scf: [office] soft
    std::function<QString()> homeFolder;  // the unmatched-items list goes to its folder Log
    // Shows the saved list in the desktop's text editor; false when nothing could open it.
    std::function<bool(const QString &path)> openText;
    // The folder the folder tree starts at when no run imported from a folder before.
    std::function<QString()> startFolder;
};
// setup.scf and the home folder of the program, the desktop's opener, the user's home folder.
TBatchImportServices defaultBatchImportServices();

class BatchImportDialog : public QDialog {
    Q_OBJECT
public:
    // showStoredFigures: the user holds 数据查看; without it the run's log and closing box name no total
    // it made or left without a figure.
    explicit BatchImportDialog(statements::ImportLayout layout,
                               TBatchImportServices services = defaultBatchImportServices(), QWidget *parent = nullptr,
                               bool showStoredFigures = true);

    // Set at the end of every import run, also one that stopped early or failed.
    bool imported() const { return m_imported; }

    // Lists the workbooks of the folder chosen in the tree and shows its path.
    void STVClick(const QModelIndex &index);
    // Opens the tree down to the folder and chooses it; false when the tree does not reach it.
    bool showFolder(const QString &path);
    // The folder chosen in the tree; empty before one is.
    QString chosenFolder() const;
    void btnImportClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void readSubfolders(const QModelIndex &index);
    void log(const QString &line);

    statements::ImportLayout m_layout;
    TBatchImportServices m_services;
    QString m_soft = QStringLiteral("word");
    bool m_imported = false;
    bool m_showStored = true;

    QStandardItemModel *m_folders = nullptr;
    QTreeView *STV = nullptr;
    QLabel *lblFolder = nullptr;
    QListWidget *FileNames = nullptr;
    QPlainTextEdit *Logs = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
};

// Registers "TBatImportFrm" (ZP3数据导入) and "TTarvelBatForm" (批量导入): the dialog without owner,
// shown modally; the call reports Changed when it imported. mayView: whether the user of the call
// holds 数据查看 (none: he does).
void RegisterBatchImportForms(std::function<bool(const THandOverCall &call)> mayView = {});
