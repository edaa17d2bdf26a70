#pragma once

// What the statement dialogs share: the company they are opened for, the period frame with its
// numbered check boxes, the key filter of the figure fields, the way a finished workbook reaches
// the user, and the error handling of their buttons.

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace office {
class XlsxWorkbook;
}

// The company a dialog works on, handed in by its opener (the main window's current company).
struct TStatementCompany {
    QString Code;     // fd_comcode of the statement tables
    QString Id;       // corp.id in decimal
    QString Name;
    int Creator = 0;  // the creating user's id; -1 for a shared company
};

namespace stmtforms {

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w = 60, int h = 22);
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, int x, int y, int w = 80,
                        int h = 28);

// The frame "月或季" holding CheckBox<n> for each n of boxes, created in that order, captioned
// with captionOf(n) (the period captions when not given).
QGroupBox *makePeriodFrame(QWidget *parent, const QList<int> &boxes,
                           const std::function<QString(int)> &captionOf = {});
// CheckBox<n> of the frame; nullptr when it has none.
QCheckBox *periodBox(QGroupBox *frame, int n);
// The ticked boxes of the frame among 1 … last, hidden and greyed ones included.
QSet<int> tickedBoxes(QGroupBox *frame, int last);
// Ticks (or clears) every enabled box among 1 … last: the 全选 and 全清 buttons.
void setEnabledBoxesChecked(QGroupBox *frame, int last, bool checked);
// Greys the half-year, quarter and year boxes (13 … 19) for a cumulative table, which has none.
void enableNonMonthBoxes(QGroupBox *frame, bool enabled);
// Places the visible boxes of the frame in rows of `columns`, in box number order.
void arrangeVisibleBoxes(QGroupBox *frame, int columns);

// Sets the year box to the company's latest year with statements, when it has any, so that a
// dialog opens ready to go.
void showLatestStatementYear(QSpinBox *year, const QString &companyCode);

// Lets only figures through a field: digits, ".", "-", Backspace (and Enter when allowed, for the
// grid); every other typed character is dropped. Keys that type nothing (arrows, Delete, Tab)
// pass.
class FigureKeyFilter : public QObject {
public:
    FigureKeyFilter(bool allowEnter, QObject *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The same decision for one typed text; true when it may go into a figure field.
    static bool accepts(const QString &typed, bool allowEnter);

private:
    bool m_allowEnter;
};

// How a finished workbook reaches the user: a file chosen for it, then the message that says
// where it lies and offers to open it (ShowExportedFile). A test gives its own choice so that
// nothing asks.
struct WorkbookOutput {
    // The path to save to; empty when the user cancelled.
    std::function<QString(QWidget *parent, const QString &suggestedName)> choosePath;
};
// Asks with a save dialog (starting in the folder Files of the home folder).
WorkbookOutput defaultWorkbookOutput();

// Saves the book where output chooses, says where and offers to open it. False when the user
// cancelled. A file that cannot be written throws office::XlsxError.
bool saveAndOpenWorkbook(const office::XlsxWorkbook &book, const QString &suggestedName, const WorkbookOutput &output,
                         QWidget *parent);

// Runs a button's work: a refused operation (statements::StatementError) shows its own message
// with the caption and icon given; any other error goes to the application's error handler.
// True when the work ran to its end.
bool runHandler(QWidget *parent, const QString &caption, const std::function<void()> &work, bool errorIcon = true);

} // namespace stmtforms
