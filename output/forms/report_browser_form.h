#pragma once

#include "output/report_browser.h"

#include <QDialog>

#include <functional>

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QListView;
class QMenu;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// How the browser reaches the desktop: the program that opens a report file and the dialog that
// chooses where a copy goes. A test gives its own so that nothing opens or asks.
struct TReportBrowserServices {
    // Opens the file with the desktop's program for it; false when no program took it.
    std::function<bool(const QString &path)> open;
    // The target of 另存为 (the dialog asks before replacing a file); empty when cancelled.
    std::function<QString(QWidget *parent, const QString &fileName, const QString &filter)> chooseTarget;
};
// QDesktopServices and a save dialog.
TReportBrowserServices defaultReportBrowserServices();

// 文件浏览: the Word documents and workbooks of the user's save folder, filtered by company, file
// type, report kind and month; opens, copies elsewhere, renames and deletes them, always inside
// that folder.
class ReportBrowserDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportBrowserDialog(QWidget *parent = nullptr, TReportBrowserServices services = defaultReportBrowserServices());

    // The folder listed, as resolved at creation or the last 刷新.
    QString reportFolder() const { return ReportFolder; }

public Q_SLOTS:
    void FormCreate();
    void creationTimeClicked();
    void SearchFile();
    void btnLargeIconsClick();
    void btnSmallIconsClick();
    void btnListClick();
    void btnReportClick();
    void fileDoubleClicked();
    void saveAsClicked();
    void renameClicked();
    void deleteClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void ListView1Edited(QStandardItem *item);
    void clearRows();
    void addRow(const TReportFileEntry &file, bool filtered);
    // Row of the selected file, -1 without one.
    int selectedRow() const;
    QString rowName(int row) const;
    QAbstractItemView *activeView() const;

    TReportBrowserServices m_services;
    QString ReportFolder;
    bool m_filling = false;

    QStandardItemModel *m_rows = nullptr;
    QTreeView *ListView1 = nullptr;       // details
    QListView *m_iconView = nullptr;      // icons and list, on the same rows and selection
    QToolButton *btnLargeIcons = nullptr;
    QToolButton *btnSmallIcons = nullptr;
    QToolButton *btnList = nullptr;
    QToolButton *btnReport = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *S1 = nullptr;
    QAction *R1 = nullptr;
    QAction *N1 = nullptr;
};
