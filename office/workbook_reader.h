#pragma once

// Reading statement workbooks others wrote: .xlsx (Office Open XML, read here from the zip and its
// XML) and .xls/.et (Excel 97 and Excel 5.0/95 compound files, read through FreeXL). The first bytes of the file
// choose the reader, never its name. A file that cannot be read is refused with its reason, and
// size limits keep a hostile or broken file from taking the machine's memory.
//
// Rows and columns count from 1, as the spreadsheet program numbers them: cell (1, 1) is A1.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <stdexcept>

namespace office {

enum class CellKind { Empty, Text, Number, Date, Boolean, Error };

struct WorkbookCell {
    CellKind kind = CellKind::Empty;
    // Text: the text. Error: the error code ("#DIV/0!"). Empty for the other kinds.
    QString text;
    // Number: the stored number at full precision, whatever format shows it. Boolean: 1 or 0.
    // Date: the day number of the spreadsheet program (days since 1899-12-30, the time as the
    // fraction), whichever date system the file uses.
    double number = 0;
    // Date: the moment (local time, no time zone).
    QDateTime dateTime;

    // The cell as plain text: the text, the number in its shortest exact form (no thousands
    // separators), a date as "yyyy-MM-dd" (with " HH:mm:ss" when it has a time), "TRUE"/"FALSE",
    // the error code; empty for an empty cell.
    QString plainText() const;
};

class WorkbookSheet {
public:
    QString name;

    // The used extent: the last row and the last column holding a cell that is not empty;
    // 0 for an empty sheet.
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // The cell at (row, column); an empty cell outside the sheet's cells.
    const WorkbookCell &cell(int row, int column) const;

    // Readers fill the sheet; an empty cell is not stored.
    void setCell(int row, int column, WorkbookCell cell);
    qsizetype storedCells() const { return m_cells.size(); }

private:
    QHash<quint64, WorkbookCell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

struct Workbook {
    QList<WorkbookSheet> sheets;
};

// Why a file is refused.
enum class WorkbookRefusal {
    Encrypted,   // password protected
    NoWorkbook,  // a container without an Excel workbook in it (a newer WPS .et, a Word file)
    Damaged,     // cut short or broken inside
    Unsupported, // sound, but of a kind the reader does not know (FreeXL cannot read it)
    OldExcel,    // a sheet of Excel 2.x to 4.0 (BIFF2 to BIFF4), which is not read
    BrokenText,  // a text holding half a character (a lone surrogate), which the reader cannot read
    TooLarge,    // beyond the size limits
    Unknown,     // not a spreadsheet file at all
    Cancelled,   // stopped on request (WorkbookLimits::cancel)
    NotStarted,  // the system gave no process or pipe to read it with: the file was not read
    TimedOut,    // the reader's process was stopped at its time limit
    Killed       // the reader's process was ended from outside (the system or a person killed it)
};

// The reason as the importers show it, for example "文件有密码保护".
QString WorkbookRefusalText(WorkbookRefusal reason);
// Whether the reason lies with the file (its format, its contents, its size); false when the file
// was not read for a reason of the system (no process, the reader's time limit, the reader killed).
bool WorkbookRefusalOfFile(WorkbookRefusal reason);

class WorkbookError : public std::runtime_error {
public:
    // cause: what the message adds for the user: the system's reason in words (platform/
    // system_errors), which the message of NotStarted gives in brackets; the broken text and where
    // it stands ("工作表“Sheet1”第9行A列的文字“货?资金”"), which BrokenText names.
    WorkbookError(WorkbookRefusal reason, const QString &detail = {}, const QString &cause = {});
    WorkbookRefusal reason() const { return m_reason; }
    // The reason's text for the user.
    QString message() const;
    // What went wrong, for the developer log.
    QString detail() const { return m_detail; }

private:
    WorkbookRefusal m_reason;
    QString m_detail;
    QString m_cause;
};

// The reason for the refused file at path as the importers give it: a WPS file (.et) is to be
// saved again from WPS, unless the reason says already how to save it or lies with the system.
QString WorkbookRefusalText(const WorkbookError &error, const QString &path);

struct WorkbookLimits {
    qint64 maxFileBytes = 64ll << 20;    // the file itself
    qint64 maxPartBytes = 256ll << 20;   // one unpacked part of an .xlsx
    qint64 maxCells = 4'000'000;         // cells holding a value, over all sheets
    int maxSheets = 256;
    // Set (from another thread) to stop a read under way: it ends with WorkbookRefusal::Cancelled.
    const std::atomic<bool> *cancel = nullptr;
};

// Reads every sheet of the file at path. WorkbookError when it is refused.
Workbook ReadWorkbook(const QString &path, const WorkbookLimits &limits = {});

// The two readers on their own: an .xlsx from its bytes, a BIFF compound file from its path
// (FreeXL reads files only).
Workbook ReadXlsxWorkbook(const QByteArray &bytes, const WorkbookLimits &limits = {});
Workbook ReadXlsWorkbook(const QString &path, const WorkbookLimits &limits = {});

// A column's letters as the spreadsheet program shows them: 1 is A, 27 is AA.
QString ColumnLetters(int column);

// The day number of a spreadsheet date as a moment; serials before 1900-03-01 count the
// spreadsheet program's phantom 1900-02-29.
QDateTime SpreadsheetDateTime(double serial, bool date1904 = false);
double SpreadsheetSerial(const QDateTime &moment);

} // namespace office
