#pragma once

// The batch importers: every statement workbook of a folder in one run. Each workbook is read,
// recognised (template, statement kind, company, month), its item names matched to the items of
// a template list, and its values (元 in the workbook, 万元 in the tables) written into the
// statement tables of that company for that month. Two layouts: the customer layout ZP3 and the
// bank layout Tarvel.
//
// No spreadsheet program is run: the files are read as they are and never changed. Amounts come
// from the stored numbers, not from the texts the cells show.

#include "office/workbook_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace statements {

enum class ImportLayout { ZP3, Tarvel };

// The workbooks of a folder in the order a run takes them: names ending in ".xls", then ".xlsx",
// then, when the office suite is WPS, ".et" (endings in any letter case; hidden names starting
// with "." left out), each group in name order. Full paths.
QStringList ListImportWorkbooks(const QString &folder, bool wps);

// A progress line as the log shows it: ZP3 pads a line without "==" with blanks to 90 bytes of
// its code-page form (a longer one stays whole) and adds "-->" and the time as "yyyy-MM-dd HH:mm";
// Tarvel adds "-->" and the time to every line.
QString ImportLogLine(ImportLayout layout, const QString &line, const QDateTime &time);

// Delphi's comma text: items separated by commas or blanks, a double-quoted item may hold them.
QStringList SplitCommaText(const QString &text);

// The cells of the first sheet as the importers read them: the text of columns A to Q of rows 1
// to the last used row + 2, trimmed, the characters ? " “ ” removed, and every "," removed once
// any cell holds one (thousands separators). A number's text has no separators.
class ImportGrid {
public:
    ImportGrid() = default;
    // shift: rows the sheet is read lower (ZP3 without its first row reads row r as r - 1).
    ImportGrid(const office::WorkbookSheet &sheet, int shift);

    int lastRow() const { return m_lastRow; }
    QString text(int row, int column) const;
    // The value a cell holds as a number: the stored number, else its text read as a number.
    // nullopt for a cell without one (empty, a formula saved without its value, a date, a
    // boolean, an error, any other text): it holds no figure.
    std::optional<double> number(int row, int column) const;
    // The error value a cell holds ("#DIV/0!"); empty for any other cell. An error is no figure.
    QString error(int row, int column) const;
    // The sheet's own row of a grid row.
    int sheetRow(int row) const { return row - m_shift; }
    // The year and month of a date cell; false for any other cell.
    bool yearMonth(int row, int column, int &year, int &month) const;

private:
    const office::WorkbookSheet *m_sheet = nullptr;
    int m_shift = 0;
    int m_lastRow = 0;
    QList<QStringList> m_texts; // [column][row]
};

// One line of a statement read from the grid.
struct ImportPair {
    QString name;                // as read
    std::optional<double> value; // 元; nullopt: the cell holds no number
    QString cleaned;             // the name written; empty: not written
    QString code;                // the matched item code; empty: none
    QString item;                // the caption of the template item matched
    QString error;               // the error value of the figure's cell: the line is not written
    int row = 0;                 // the figure's cell in the sheet
    int column = 0;
    int nameColumn = 0;          // the name's cell: in the figure's row
};

// What an imported workbook left for the user to know: its lines that gave no figure, the
// figures the import made itself and the totals it could not make.
struct ImportNote {
    QString file;             // the workbook's file name
    QStringList withoutNumber; // lines read without a number: nothing written for them
    QStringList sameItem;      // lines of one item with different figures: none of them written
    QStringList computed;      // totals the workbook leaves out, computed from their items
    QStringList carried;       // totals it leaves out, moved by the change of their items from the figure stored
    QStringList uncomputed;    // totals left out and not computed, for their sources are not complete
    QStringList cleared;       // the same of totals whose stored figure went, for their items changed
};

struct ImportRunResult {
    int workbooks = 0;
    int notRecognised = 0;   // ZP3: unreadable, unknown template or statement, no company name
    // Workbooks not read for a reason of the system, not of the workbook (the reader's process not
    // started, stopped at its time limit or killed): "a.xls：why".
    QStringList unread;
    // Workbooks left out for a line's name that cannot be stored as read, or a figure beyond what
    // its row can hold (statements::Amount): "a.xls：why".
    QStringList refused;
    bool stopped = false;    // a Tarvel workbook without company name ended the run
    bool anyUnmatched = false;
    QList<ImportNote> notes; // of the workbooks imported, those with anything to say
};

// The notes of a run as the closing message adds them; empty when there is none.
QString ImportNotesText(const QList<ImportNote> &notes);
// The workbooks a run did not read for a reason of the system, as the closing message adds them;
// empty when there is none.
QString ImportUnreadText(const QStringList &unread);

// The workbooks a run left out for their names or figures, as the closing message adds them; empty
// when there is none.
QString ImportRefusedText(const QStringList &refused);

// What the run tells the form as it goes.
struct ImportSink {
    std::function<void(const QString &line)> log;        // a progress line, before ImportLogLine
    std::function<void(const QString &line)> unmatched;  // a line for the unmatched-items memo
    std::function<void()> processEvents;                 // after each written line
    // The user may see the stored figures (数据查看). Without it neither the log nor the notes name
    // the totals the import made or left without a figure: which they are tells what the year held.
    bool showStored = true;
};

class BatchCompanyCodes;

// One run of a layout over workbooks, for the logged-in user (CurUser). Each workbook (a new
// company, its rows, CorpTable) is written in one transaction. A failure (a database error, a lost
// connection, a period whose month is no number) rolls its workbook back and ends the run, the
// workbooks before it whole in the database. The log and the error (appserver::ServerError for a
// database's failure, with its connection end, else StatementError) name the workbook and the
// cause, the workbooks written and those not written (it, the rest, any not recognised before it).
class BatchImport {
public:
    BatchImport(ImportLayout layout, ImportSink sink);
    ImportRunResult run(const QStringList &files);

private:
    enum class Outcome { Imported, NotRecognised, Skipped, Stop };
    Outcome importOne(const QString &path, int number, ImportRunResult &result, BatchCompanyCodes &codes);
    void say(const QString &line) const;

    ImportLayout m_layout;
    ImportSink m_sink;
};

} // namespace statements
