#pragma once

#include "form_support.h"

#include "statements/amount.h"
#include "statements/statement_entry.h"

#include "platform/message_box.h"

#include <QDialog>
#include <QSet>

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// 写数据: one statement of the company for one year typed into a grid of the template's items,
// one column per chosen period, the totals following every change; 导入 writes the grid into the
// statement's value table.
//
// The grid's coordinates are the form's own: column 0 holds the item names (the grid's row
// headers, each carrying its item code), row 0 the period labels (the column headers); cell
// (ACol, ARow) with both above 0 is a value cell, which StringGrid1 holds at (ARow − 1, ACol − 1).
class StatementEntryDialog : public QDialog {
    Q_OBJECT
public:
    // showStoredFigures: the user holds 数据查看; without it the year's stored figures are not shown
    // (the totals still count them).
    explicit StatementEntryDialog(const TStatementCompany &company, QWidget *parent = nullptr,
                                  bool showStoredFigures = true);

    // Handlers and methods under the names the form gives them.
    void FormShow();
    void FormActivate();
    void TableNameBoxChange();
    void formatChanged();
    void cj_cbboxChange();
    void periodBoxClicked();
    // A cell's text changed while typing: the text goes into the cell and the totals of the
    // column that depend on its item follow (an unreadable member counts as 0, silently).
    void cellTextEdited(int ACol, int ARow, const QString &Value);
    // The year changed: the cells not typed into show the new year's figures, the typed ones stay
    // and are said to go into the new year.
    void yearChanged();
    // The unit changed: the stored figures are shown in it; typed figures are read in it.
    void unitChanged();
    // Figures pasted from the current cell down, one a line (the first column of a spreadsheet's
    // rows); nothing is pasted when a line is not a figure or the lines run past the last row.
    void pasteFigures(const QString &text);
    // The edit of a value cell ended: a figure that cannot be stored is said, after the editor
    // has closed.
    void cellEditFinished(int ACol, int ARow);
    // False for a value cell of a section heading or of a total, which is computed.
    bool isCellEditable(int ACol, int ARow) const;
    bool isComputedRow(int ARow) const;
    // The current cell moves to the next (step 1) or previous (-1) editable cell, row by row, from
    // the last back to the first; no editor opens there.
    void moveToNextCell(int step);
    // The current cell moves to the next editable cell below (step 1) or above (-1) in its column;
    // it stays at the end of the column. No editor opens there.
    void moveInColumn(int step);
    // The first editable cell of the first column becomes current, the grid scrolled to the top.
    void startAtFirstCell();
    void writeClicked();
    void closeClicked();
    void get_values();
    bool PSelecePrise() const;
    void DaTa();
    void LoadItemTemplate();

    // The grid as the form addresses it.
    QString Cells(int ACol, int ARow) const;
    int RowCount() const;
    int ColCount() const;
    QString EntryRowCode(int Row) const;
    // The last row that carries the code; 0 when none does.
    int FindEntryRow(const QString &Code) const;
    const QString &ValueTable() const { return m_template.valueTable; }

    // Escape, the close box and 返回: figures typed since the last write are given up only when
    // the user says so.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void ensureCells();
    // True when nothing typed would be lost, or the user agreed to lose it.
    bool mayDiscardTyped();
    statements::MoneyUnit typedUnit() const;
    QList<statements::PeriodChoice> chosenPeriods() const;
    void reportUnreadable(statements::ParseStatus status);
    // Said once the current event is handled, so no box opens inside a cell editor's work.
    void sayLater(const QString &text, platform::MsgIcon icon);
    // A cell's text changed through its editor: it counts as typed.
    void cellChanged(int row, int column);
    // The stored figures of the chosen statement, company and year, as they are now.
    statements::EntryBaseline loadBaseline() const;
    // Reads the year's stored figures again and shows them in every cell not typed into.
    void refreshGrid();
    // Shows grid column `column` (from 0) as the year will hold it after a write: stored figures,
    // typed ones over them, the totals of the typed ones computed from both.
    void refreshColumn(int column);
    void refreshColumns();
    void pasteFromClipboard();
    statements::StatementFormat chosenFormat() const;
    // The statement chosen in TableNameBox.
    const statements::EntryStatement &chosenStatement() const;
    // Shows the format in ComboBox1; true when that changed the choice.
    bool showFormat(statements::StatementFormat format);

    TStatementCompany m_company;
    bool m_showStored = true;
    statements::EntryTemplate m_template;
    statements::MoneyUnit m_unit = statements::MoneyUnit::Yuan; // set by get_values
    bool m_shown = false;
    bool m_makingCells = false;                     // the form itself is filling cells
    QSet<std::pair<int, int>> m_typedCells;         // (row, column) typed into and not yet written
    QSet<QString> m_computed;                       // the item codes of the totals
    int m_loadedStatement = -1;                     // TableNameBox and ComboBox1 of the grid's template
    int m_loadedFormat = -1;
    std::optional<statements::EntryBaseline> m_baseline; // the year's stored figures the grid shows
    bool m_yearNoticePending = false;

    QLabel *Label7 = nullptr;
    QComboBox *TableNameBox = nullptr;
    QComboBox *cj_cbbox = nullptr;
    QGroupBox *JD_gpbox = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
