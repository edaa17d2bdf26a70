/*
 * Builds and reads the numbered period boxes of the statement dialogs, filters typed figures,
 * saves finished workbooks and turns exceptions into messages. A box is tied to its period by its
 * object name alone: makePeriodFrame sets CheckBox<n>, periodBox finds it again, and
 * arrangeVisibleBoxes reads the number back out of it. Errors are not handled where they arise:
 * saveAndOpenWorkbook lets a failed write escape, and runHandler, wrapped around a dialog's work,
 * decides how it is shown.
 */
#include "form_support.h"

#include "platform/file_dialog.h"

#include "statements/periods.h"
#include "statements/statement_rows.h"
#include "statements/statement_tables.h"

#include "office/xlsx_workbook.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/forms/error_handler.h"
#include "shell/forms/exported_file.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace stmtforms {

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    // Push buttons in a QDialog are auto-default, so Enter in a line edit would click one of them;
    // switched off, Enter triggers no button made here.
    b->setAutoDefault(false);
    return b;
}

QGroupBox *makePeriodFrame(QWidget *parent, const QList<int> &boxes, const std::function<QString(int)> &captionOf)
{
    auto *frame = new QGroupBox(QStringLiteral("月或季"), parent);
    frame->setObjectName(QStringLiteral("JD_gpbox"));
    for (int n : boxes) {
        auto *box = new QCheckBox(captionOf ? captionOf(n) : statements::periodBoxCaption(n), frame);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
    }
    // No box is hidden yet, so this places them all in rows of four; a caller that hides some
    // later must arrange again to close the gaps.
    arrangeVisibleBoxes(frame, 4);
    return frame;
}

QCheckBox *periodBox(QGroupBox *frame, int n)
{
    // Direct children only: a CheckBox19 that belongs to the dialog itself is not found through
    // the frame.
    return frame->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n), Qt::FindDirectChildrenOnly);
}

QSet<int> tickedBoxes(QGroupBox *frame, int last)
{
    QSet<int> out;
    // Numbers without a box are skipped, so last may lie beyond the highest box the frame holds.
    for (int n = 1; n <= last; ++n)
        if (QCheckBox *b = periodBox(frame, n); b && b->isChecked())
            out.insert(n);
    return out;
}

void setEnabledBoxesChecked(QGroupBox *frame, int last, bool checked)
{
    for (int n = 1; n <= last; ++n)
        if (QCheckBox *b = periodBox(frame, n); b && b->isEnabled())
            b->setChecked(checked);
}

void enableNonMonthBoxes(QGroupBox *frame, bool enabled)
{
    for (int n = 13; n <= 19; ++n)
        if (QCheckBox *b = periodBox(frame, n))
            b->setEnabled(enabled);
}

void arrangeVisibleBoxes(QGroupBox *frame, int columns)
{
    QList<QPair<int, QCheckBox *>> shown;
    // isVisible() would be false for all boxes while the dialog is not on screen;
    // isVisibleTo(frame) tells whether the box itself was hidden.
    for (QCheckBox *b : frame->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly)) {
        if (!b->isVisibleTo(frame))
            continue;
        // Drops the eight letters of "CheckBox", so "CheckBox12" gives 12; sorting by that number
        // makes the layout independent of the creation order.
        shown << qMakePair(b->objectName().mid(8).toInt(), b);
    }
    std::sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // With four columns the sixth box (i = 5) falls in column 1 of row 1: x = 8 + 60 = 68, y = 20
    // + 22 = 42.
    for (int i = 0; i < shown.size(); ++i)
        shown[i].second->setGeometry(8 + (i % columns) * 60, 20 + (i / columns) * 22, 60, 20);
}

FigureKeyFilter::FigureKeyFilter(bool allowEnter, QObject *parent) : QObject(parent), m_allowEnter(allowEnter)
{
}

// Checks characters, not number syntax: "12.5" passes and so does "1-2", while "1,000" is refused
// as a whole for its comma. An empty text passes.
bool FigureKeyFilter::accepts(const QString &typed, bool allowEnter)
{
    for (QChar c : typed) {
        // isDigit() alone also accepts digits of other scripts, such as full-width ones; the bound
        // keeps ASCII 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == u'.' || c == u'-' || c == u'\b')
            continue;
        if (allowEnter && c == u'\r')
            continue;
        return false;
    }
    return true;
}

bool FigureKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // These keys can carry a control character as their text, which accepts() would refuse, so
    // they are let through before the text is looked at.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    // True swallows the key press before the field sees it. Without allowEnter that includes
    // Enter, whose text is a carriage return.
    return !key->text().isEmpty() && !accepts(key->text(), m_allowEnter);
}

WorkbookOutput defaultWorkbookOutput()
{
    WorkbookOutput out;
    out.choosePath = [](QWidget *parent, const QString &suggestedName) {
        const QString folder = platform::homePath(QStringLiteral("Files"));
        QDir().mkpath(folder);
        return platform::getSaveFileName(parent, QStringLiteral("保存"), folder + u'/' + suggestedName,
                                         QStringLiteral("Excel 工作簿 (*.xlsx)"));
    };
    return out;
}

bool saveAndOpenWorkbook(const office::XlsxWorkbook &book, const QString &suggestedName, const WorkbookOutput &output,
                         QWidget *parent)
{
    QString name = suggestedName;
    // Characters that Windows forbids in file names become "_": "A/B" is suggested as "A_B"
    // instead of pointing into a folder A. The path the user then picks is not altered this way.
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    // An output without a choosePath function counts as cancelled.
    QString path = output.choosePath ? output.choosePath(parent, name) : QString();
    if (path.isEmpty())
        return false;
    // "a.XLSX" stays as it is, "a.xls" becomes "a.xls.xlsx".
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // A throw here skips the next step, so no message announces a file that was not written.
    book.save(path);
    ShowExportedFile(path, parent);
    return true;
}

bool runHandler(QWidget *parent, const QString &caption, const std::function<void()> &work, bool errorIcon)
{
    // Handlers are tried from top to bottom, so std::exception has to stay last. errorIcon matters
    // for StatementError only; a workbook error has the error icon in either case.
    try {
        work();
        return true;
    } catch (const statements::StatementError &e) {
        platform::showMessage(e.message(), caption,
                              errorIcon ? platform::MsgIcon::Error : platform::MsgIcon::Warning,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
    } catch (const office::XlsxError &e) {
        platform::showMessage(e.message(), caption, platform::MsgIcon::Error, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, parent);
    } catch (const std::exception &e) {
        ShowApplicationError(e, parent);
    }
    return false;
}

} // namespace stmtforms

namespace stmtforms {

void showLatestStatementYear(QSpinBox *year, const QString &companyCode)
{
    // A company without statements leaves the year box as it was; setValue also clamps the year to
    // the range of the box.
    if (const QString latest = statements::latestStatementYear(companyCode); !latest.isEmpty())
        year->setValue(latest.toInt());
}

} // namespace stmtforms
