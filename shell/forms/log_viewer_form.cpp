/*
 * Builds a query dialog at fixed pixel positions and shows the answer in a read-only grid.
 * btnQueryClick turns the fields into a TLogFilter, keeps QueryLog's answer in m_log and lets
 * fillGrid copy it into the grid as text. The grid's selection moves the cursor of m_log, and
 * exportClicked builds its sheet from m_log, so an export reflects the last query and not
 * conditions edited since. The code and name fields fill each other through their change handlers.
 * Queries, lookups and exports run inside RunGuarded, which shows an error and leaves the dialog
 * open.
 */
#include "log_viewer_form.h"

#include "guarded_call.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

namespace {

constexpr int kWidth = 803;
constexpr int kHeight = 488;
constexpr int kGridColumnWidth = 100;

QLabel *label(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, 70, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name, int x, int y)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, 130, 24);
    return e;
}

QDateEdit *datePicker(QWidget *parent, const QString &name, int x, int y)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setGeometry(x, y, 130, 24);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 80, 28);
    // In a QDialog push buttons are auto-default, so Enter in a text field would press one;
    // switching that off keeps Enter from starting a query or closing the window.
    b->setAutoDefault(false);
    return b;
}

// Puts text into a field unless it holds it already, so that a pair of fields that fill each
// other settles after one exchange.
void setIfDifferent(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// m_export has to be set before buildControls runs, because the enabled state of 导出 is taken from
// it there.
LogViewerDialog::LogViewerDialog(TLogExport exportLog, QWidget *parent) : QDialog(parent), m_export(std::move(exportLog))
{
    buildControls();
}

void LogViewerDialog::buildControls()
{
    setObjectName(QStringLiteral("FrmLog"));
    setWindowTitle(QStringLiteral("日志查看"));
    resize(kWidth, kHeight);

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(8, 4, kWidth - 16, 126);

    label(group, QStringLiteral("日志类型："), 8, 22);
    cbLogType = new QComboBox(group);
    cbLogType->setObjectName(QStringLiteral("cbLogType"));
    cbLogType->setGeometry(82, 22, 130, 24);
    cbLogType->addItems(LogTypeItems());

    label(group, QStringLiteral("用户编码："), 222, 22);
    edtUserID = edit(group, QStringLiteral("edtUserID"), 296, 22);
    label(group, QStringLiteral("用户名："), 436, 22);
    edtUserName = edit(group, QStringLiteral("edtUserName"), 510, 22);

    label(group, QStringLiteral("机构编码："), 222, 56);
    edtOrgID = edit(group, QStringLiteral("edtOrgID"), 296, 56);
    label(group, QStringLiteral("机构名："), 436, 56);
    edtOrgName = edit(group, QStringLiteral("edtOrgName"), 510, 56);

    cbStart = new QCheckBox(QStringLiteral("起始时间："), group);
    cbStart->setObjectName(QStringLiteral("cbStart"));
    cbStart->setGeometry(222, 90, 72, 24);
    cbStart->setChecked(true);
    dtpStart = datePicker(group, QStringLiteral("dtpStart"), 296, 90);
    cbEnd = new QCheckBox(QStringLiteral("结束时间："), group);
    cbEnd->setObjectName(QStringLiteral("cbEnd"));
    cbEnd->setGeometry(436, 90, 72, 24);
    cbEnd->setChecked(true);
    dtpEnd = datePicker(group, QStringLiteral("dtpEnd"), 510, 90);

    btnQuery = button(group, QStringLiteral("btnQuery"), QStringLiteral("查询"), 680, 20);
    SpeedButton2 = button(group, QStringLiteral("SpeedButton2"), QStringLiteral("导出"), 680, 54);
    SpeedButton2->setEnabled(bool(m_export));
    SpeedButton3 = button(group, QStringLiteral("SpeedButton3"), QStringLiteral("退出"), 680, 88);

    DBGridLog = new QTableWidget(this);
    DBGridLog->setObjectName(QStringLiteral("DBGridLog"));
    // Leaves a margin of 8 on the sides and below: the height is 488 - 144 = 344, so the grid runs
    // from 136 to 480.
    DBGridLog->setGeometry(8, 136, kWidth - 16, kHeight - 144);
    DBGridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridLog->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridLog->verticalHeader()->hide();

    connect(btnQuery, &QPushButton::clicked, this, &LogViewerDialog::btnQueryClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &LogViewerDialog::exportClicked);
    connect(SpeedButton3, &QPushButton::clicked, this, &LogViewerDialog::closeClicked);
    connect(edtUserID, &QLineEdit::textChanged, this, &LogViewerDialog::edtUserIDChange);
    connect(edtUserName, &QLineEdit::textChanged, this, &LogViewerDialog::edtUserNameChange);
    connect(edtOrgID, &QLineEdit::textChanged, this, &LogViewerDialog::edtOrgIDChange);
    connect(edtOrgName, &QLineEdit::textChanged, this, &LogViewerDialog::edtOrgNameChange);
    // The grid's current row is the log's current row, where an export starts.
    connect(DBGridLog, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when the grid loses its current cell, for instance while fillGrid empties
        // it; the cursor of m_log then stays where it is.
        if (row >= 0 && row < m_log.rowCount())
            m_log.setRecNo(row);
    });
}

void LogViewerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Skipping them keeps the dates and the log type the user has chosen; a show made by the
    // program sets them back to the defaults.
    if (!event->spontaneous())
        FormShow();
}

void LogViewerDialog::FormShow()
{
    // The last 30 days; nothing is read until 查询.
    const QDate today = QDate::currentDate();
    // On 31 March this gives 1 March as the start.
    dtpStart->setDate(today.addDays(-30));
    dtpEnd->setDate(today);
    cbLogType->setCurrentIndex(0);
}

// LogType is the position in the combo box, so it depends on the order of LogTypeItems(). A date
// whose box is unchecked is not copied, and the filter keeps its default for that end.
TLogFilter LogViewerDialog::BuildFilter() const
{
    TLogFilter f;
    f.LogType = cbLogType->currentIndex();
    f.UserId = edtUserID->text();
    f.OrgId = edtOrgID->text();
    if (cbStart->isChecked())
        f.Start = dtpStart->date();
    if (cbEnd->isChecked())
        f.End = dtpEnd->date();
    return f;
}

void LogViewerDialog::btnQueryClick()
{
    RunGuarded(this, [this] {
        // If QueryLog throws, the assignment and fillGrid are skipped, so the grid and m_log both
        // keep the previous result and still match.
        m_log = QueryLog(BuildFilter());
        fillGrid();
    });
}

void LogViewerDialog::fillGrid()
{
    // clear() removes items and headings but keeps the table's dimensions, so the rows are dropped
    // separately. The column count must be set before the headings, because labels beyond the
    // existing columns are ignored.
    DBGridLog->clear();
    DBGridLog->setRowCount(0);
    DBGridLog->setColumnCount(m_log.fieldCount());
    QStringList titles;
    for (const dataset::FieldDef &f : m_log.fields())
        titles << f.name;
    DBGridLog->setHorizontalHeaderLabels(titles);
    DBGridLog->setRowCount(m_log.rowCount());
    // The table takes ownership of the items, and replacing or clearing them deletes them.
    for (int row = 0; row < m_log.rowCount(); ++row)
        for (int col = 0; col < m_log.fieldCount(); ++col)
            DBGridLog->setItem(row, col, new QTableWidgetItem(m_log.asString(row, col)));
    for (int col = 0; col < m_log.fieldCount(); ++col)
        DBGridLog->setColumnWidth(col, kGridColumnWidth);
    // Puts the cursor on the first record; selecting cell 0,0 then reaches the same row through
    // currentCellChanged. An empty result gets headings but no current cell.
    m_log.first();
    if (m_log.rowCount() > 0)
        DBGridLog->setCurrentCell(0, 0);
}

void LogViewerDialog::exportClicked()
{
    // The slot is public and can be called although the button is disabled; calling an empty
    // m_export would throw.
    if (!m_export)
        return;
    RunGuarded(this, [this] {
        // When BuildLogSheet returns no sheet, nothing is exported and no message appears.
        if (const std::optional<TLogSheet> sheet = BuildLogSheet(m_log))
            m_export(*sheet, this);
    });
}

void LogViewerDialog::closeClicked()
{
    close();
}

// Runs on each change of the text, so also while a code is half typed. Filling the name triggers
// edtUserNameChange, which looks the code up again; the exchange ends when a field already holds
// the answer. A blank field is ignored, so clearing one side leaves the other as it is.
void LogViewerDialog::edtUserIDChange(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    RunGuarded(this, [&] { setIfDifferent(edtUserName, LogUserNameOfCode(text.trimmed())); });
}

void LogViewerDialog::edtUserNameChange(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    RunGuarded(this, [&] { setIfDifferent(edtUserID, LogUserCodeOfName(text.trimmed())); });
}

void LogViewerDialog::edtOrgIDChange(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    // An empty answer clears edtOrgName, whose own handler then stops at the blank check, so the
    // code being typed is not touched.
    RunGuarded(this, [&] { setIfDifferent(edtOrgName, LogOrgNameOfId(text.trimmed())); });
}

void LogViewerDialog::edtOrgNameChange(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    RunGuarded(this, [&] { setIfDifferent(edtOrgID, LogOrgIdOfName(text.trimmed())); });
}
