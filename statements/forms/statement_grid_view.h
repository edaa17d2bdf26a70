#pragma once

#include "form_support.h"

#include "statements/statement_grid.h"

#include <QObject>
#include <QSet>

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class MainWindow;

namespace statements {
struct RefreshAction;
}

// The statement data view of the main window: the year list, the period boxes, the table switch
// and the grid Sjk_dbgrid with its popup menu and export buttons. It lives as a child of the main
// window and puts its controls into the window's panels (Panel8, pnl1); the window reaches it
// through its hand-overs ("TForm1.data", "TForm1.LoadGridYears" …).
//
// Cells(ACol, ARow) addresses the grid as a string grid: row 0 the header (Sjk_dbgrid's column
// headers), column 0 the item names (its row headers, each carrying the row's item code).
class StatementGridView : public QObject {
    Q_OBJECT
public:
    // The grid part of the window, made with its controls on first use.
    static StatementGridView *of(MainWindow *form, const stmtforms::WorkbookOutput &output);
    // The part when it has been made; nullptr otherwise.
    static StatementGridView *find(const MainWindow *form);

    // The window's grid state.
    QString GridColumns;            // "fd_name" and the chosen period columns
    int GridColumnCount = 1;        // 1 + the chosen period columns
    QStringList GridColumnCaptions; // caption of chosen column k at [k − 1]
    QString GridSql;                // the last grid query
    QString GridCaption;            // company, years and statement title: the export's title
    QString SelectedYearsText;
    bool GridMatchedMode = true;    // rows without item code are left out
    int GridRow = 0;                // the cell last selected
    int GridCol = 0;

    void data();
    void priselect();
    void SelectGridTable();
    void LoadGridYears();
    // A change of view: entering the statement view starts on the matched table.
    void mmclick();

    void tableChanged();
    void yearBoxClicked();
    void yearChanged();
    void RadioButtonClick(QRadioButton *button);
    void rawTableClicked();
    void matchedTableClicked();
    void switchTableClicked();
    void Sjk_dbgridSelectCell(int ACol, int ARow);
    // Opens the modification dialog on the item and year of the cell last selected.
    void Sjk_dbgridDblClick();
    // Deletes the item of the row last selected, every year.
    void deleteRowClicked();
    // Writes the grid into a workbook.
    void exportToExcelClicked();

    // What the modification dialog asks for after a save.
    void refreshAfterModification(const statements::RefreshAction &action);
    // The merge form's column choice.
    void setGridColumns(const QString &columns, const QStringList &captions, int count);

    QString Cells(int ACol, int ARow) const;
    int RowCount() const;
    int ColCount() const;
    QString RowItemCode(int ARow) const;
    // Every year of the list, and the checked ones, in list order.
    QStringList yearList() const;
    QStringList checkedYears() const;

protected:
    // The browser guard: right-button messages of the browser are handled here, so it shows no
    // context menu of its own. And the grid, when shown, takes the browser's place.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StatementGridView(MainWindow *form, stmtforms::WorkbookOutput output);
    void findWindowControls();
    void buildControls();
    void wire();
    void show(const statements::GridContent &content);
    QSet<int> tickedPeriodBoxes() const;
    // The table the grid shows: the one the table box names (the shared context's for a caption
    // the box does not offer).
    QString shownTable() const;
    // The money unit the grid's unit buttons name; the grid shows and takes figures in it, whatever
    // unit another window left in the shared context.
    QString shownUnit() const;
    // The creator of the selected company node; none without one.
    std::optional<int> selectedCreator() const;
    bool userMayChange(std::optional<int> creator) const;
    template <class Handler>
    void guarded(Handler &&handler);

    MainWindow *m_form;
    stmtforms::WorkbookOutput m_output;

    // The window's own controls.
    QTableWidget *Sjk_dbgrid = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel8 = nullptr;
    QWidget *pnl1 = nullptr;
    QWidget *mainBrower = nullptr;
    QWidget *mainBrowerView = nullptr; // the browser's viewport
    QTreeWidget *TreeView1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;

    // The view's controls.
    QGroupBox *yearGroup = nullptr;
    QListWidget *chklst1 = nullptr;
    QSpinBox *se1 = nullptr;
    QGroupBox *periodGroup = nullptr;
    QPushButton *SpeedButton24 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *N78 = nullptr;
    QAction *Execl1 = nullptr;
    QAction *Ns1 = nullptr;
    QAction *Ns2 = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btn2 = nullptr;
    QPushButton *btn3 = nullptr;
};
