/*
 * Runs the import window: a sheet of a workbook goes into a scratch table, from there into an
 * editable grid, and the grid's rows are imported as one company's statement for one year. Opening
 * a workbook fills m_workbook, copying a sheet fills m_scratch, loadGrid brings the table into the
 * model, and importClicked hands a snapshot of the grid and controls to RunImport. The scratch
 * table lives from the first show until the window closes; m_keptRows mirrors its rows, so that it
 * can be made again after a lost connection. m_lastImport remembers a single import for the undo
 * button. The slots that can fail run inside RunGuarded, so they may throw.
 */
#include "data_input_form.h"

#include "platform/file_dialog.h"

#include "appserver/errors.h"

#include "devuz/sheet_copy.h"
#include "input_more_form.h"
#include "text_table_model.h"
#include "platform/home_folder.h"
#include "statements/periods.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <limits>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

// The wait cursor for the length of one action.
struct DevUzWaitCursor {
    // Qt keeps override cursors on a stack, so each push needs exactly one pop. Tying the pop to
    // the destructor keeps the two paired when an exception leaves the scope.
    DevUzWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DevUzWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A plain box with OK, captioned with the program's title.
void devuzPlainMessage(const QString &Text, QWidget *Parent)
{
    platform::showMessage(Text, QString(), MsgIcon::None, MsgButton::Ok, MsgButton::Ok, Parent);
}

// An import of more rows than this shows its progress window at once.
constexpr int kLongImportRows = 5000;

// The index is not checked: callers pass 0 to 15, the positions of the column menu's entries.
QString columnLetter(int Column)
{
    return devuz::ScratchColumnNames()[Column];
}

} // namespace

// Builds the controls before anything is read, because the company's name goes into one of them.
// The scratch table is not made here but at the first show.
TDataInputForm::TDataInputForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataInputForm"));
    setWindowTitle(QStringLiteral("数据导入"));
    m_shownColumns.fill(true);
    buildControls();

    m_settings = devuz::ReadDevUzSettings(platform::setupFilePath());
    try {
        // A cache that cannot be read is reported and leaves m_company empty, as does a missing
        // setup file or an id without a row. The empty code below then brings up the second
        // message as well; the window is built in either case.
        if (m_settings.SetupExists)
            if (const auto company = devuz::FindHandedCompany(platform::homeFolder(), m_settings.HandOverCorpId))
                m_company = *company;
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
    FlatEdit1->setText(m_company.Name);
    if (m_company.Code.isEmpty())
        platform::showMessage(QStringLiteral("请通过主程序进入。"), QStringLiteral("导入数据"), MsgIcon::Error,
                              MsgButton::Ok, MsgButton::Ok, this);
}

// Covers a window destroyed without having been closed. closeEvent resets m_scratch after its own
// drop, so the table is not dropped twice.
TDataInputForm::~TDataInputForm()
{
    if (m_scratch)
        m_scratch->drop();
}

void TDataInputForm::buildControls()
{
    auto *root = new QVBoxLayout(this);

    // Upper panel: workbook, sheet, split.
    auto *upper = new QGridLayout;
    root->addLayout(upper);
    upper->addWidget(new QLabel(QStringLiteral("文件名")), 0, 0);
    Edit9 = new QLineEdit;
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->setReadOnly(true);
    upper->addWidget(Edit9, 0, 1, 1, 4);
    BitBtn1 = new QPushButton(QStringLiteral("****"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    upper->addWidget(BitBtn1, 0, 5);
    upper->addWidget(new QLabel(QStringLiteral("文件页")), 1, 0);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    upper->addWidget(ComboBox1, 1, 1, 1, 4);
    BitBtn5 = new QPushButton(QStringLiteral("打开"));
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setEnabled(false);
    upper->addWidget(BitBtn5, 1, 5);
    C_line2 = new QCheckBox(QStringLiteral("分列"));
    C_line2->setObjectName(QStringLiteral("C_line2"));
    C_line2->setEnabled(false);
    upper->addWidget(C_line2, 2, 0);
    upper->addWidget(new QLabel(QStringLiteral("列从")), 2, 1);
    Edit5 = new QLineEdit;
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setMaxLength(1);
    Edit5->setMaximumWidth(40);
    upper->addWidget(Edit5, 2, 2);
    upper->addWidget(new QLabel(QStringLiteral("起分")), 2, 3);
    BitBtn4 = new QPushButton(QStringLiteral("开始"));
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    upper->addWidget(BitBtn4, 2, 4);

    // The grid of the scratch table, editable in place, with its column menu.
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new TTextTableModel(this);
    DBGrid1->setModel(m_model);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    root->addWidget(DBGrid1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Nn1 = PopupMenu1->addAction(QStringLiteral("删除"));
    Nn1->setObjectName(QStringLiteral("Nn1"));
    PopupMenu1->addSeparator();
    // One entry for each of the 16 columns. The index is captured by value, since the loop
    // variable is gone when the entry is clicked.
    for (int c = 0; c < 16; ++c) {
        QAction *a = PopupMenu1->addAction(QString());
        a->setObjectName(columnLetter(c) + QStringLiteral("1"));
        connect(a, &QAction::triggered, this, [this, c] { RunGuarded(this, [&] { columnMenuClicked(c); }); });
        m_columnActions[c] = a;
    }
    resetColumnMenu();
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    root->addWidget(ProgressBar1);

    // Lower panel: what the import writes.
    auto *lower = new QGridLayout;
    root->addLayout(lower);
    lower->addWidget(new QLabel(QStringLiteral("年份")), 0, 0);
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1990, 2050);
    lower->addWidget(SpinEdit1, 0, 1);
    lower->addWidget(new QLabel(QStringLiteral("表类型")), 0, 2);
    ComboBox3 = new QComboBox;
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems(devuz::StatementTypes());
    // No statement type is chosen at the start; the index stays -1 until the user picks one or
    // copySheet recognises one in the sheet.
    ComboBox3->setCurrentIndex(-1);
    lower->addWidget(ComboBox3, 0, 3);
    lower->addWidget(new QLabel(QStringLiteral("单位")), 0, 4);
    ComboBox4 = new QComboBox;
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->addItems({QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元"), QStringLiteral("亿")});
    lower->addWidget(ComboBox4, 0, 5);
    lower->addWidget(new QLabel(QStringLiteral("格式")), 0, 6);
    ComboBox5 = new QComboBox;
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->addItems({QStringLiteral("新表格式"), QStringLiteral("旧表格式")});
    lower->addWidget(ComboBox5, 0, 7);

    auto *periods = new QGroupBox(QStringLiteral("月或季"));
    auto *periodGrid = new QGridLayout(periods);
    // Ten boxes to a row: i = 12 lands in row 1, column 2. The object names count from 1 while
    // m_periodBoxes counts from 0, so CheckBox19 is m_periodBoxes[18], the one ticked at the
    // start.
    for (int i = 0; i < 19; ++i) {
        auto *box = new QCheckBox(statements::periodBoxCaption(i + 1));
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        periodGrid->addWidget(box, i / 10, i % 10);
        m_periodBoxes[i] = box;
    }
    m_periodBoxes[18]->setChecked(true);
    lower->addWidget(periods, 1, 0, 1, 8);

    lower->addWidget(new QLabel(QStringLiteral("开始导入行号")), 2, 0);
    SpinEdit2 = new QSpinBox;
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(0, 10000);
    lower->addWidget(SpinEdit2, 2, 1);
    Label_interest = new QLabel(QStringLiteral("利息支出"));
    Label_interest->setObjectName(QStringLiteral("Label_interest"));
    lower->addWidget(Label_interest, 2, 2);
    Edit1 = new QLineEdit(QStringLiteral("0.00"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Only digits, the point and the minus from the keyboard.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), Edit1));
    lower->addWidget(Edit1, 2, 3);
    lower->addWidget(new QLabel(QStringLiteral("公司")), 2, 4);
    FlatEdit1 = new QLineEdit;
    FlatEdit1->setObjectName(QStringLiteral("FlatEdit1"));
    FlatEdit1->setReadOnly(true);
    lower->addWidget(FlatEdit1, 2, 5);
    BitBtn2 = new QPushButton(QStringLiteral("导入"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setEnabled(false);
    lower->addWidget(BitBtn2, 2, 6);
    // Takes back the last import of this session.
    BitBtn6 = new QPushButton(QStringLiteral("撤消"));
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setEnabled(false);
    lower->addWidget(BitBtn6, 2, 7);
    BitBtn3 = new QPushButton(QStringLiteral("返回"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    lower->addWidget(BitBtn3, 2, 8);
    // The signals are connected only further down, so the first state of the interest field and of
    // the split controls has to be set by direct calls.
    statementTypeChanged();
    splitToggled(false);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { chooseWorkbookClicked(); }); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TDataInputForm::sheetChanged);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { copySheetClicked(); }); });
    connect(C_line2, &QCheckBox::toggled, this, &TDataInputForm::splitToggled);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { splitClicked(); }); });
    connect(Nn1, &QAction::triggered, this, [this] { RunGuarded(this, [this] { deleteRowsClicked(); }); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TDataInputForm::showGridMenu);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TDataInputForm::statementTypeChanged);
    // The signal activated comes only from a choice by the user. With currentIndexChanged, the
    // setCurrentIndex in resetWindow would write the setup file as well.
    connect(ComboBox5, &QComboBox::activated, this, &TDataInputForm::formatChosen);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { importClicked(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { undoClicked(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

// The work below is done at the first show only. A window that was closed and is shown again gets
// no new scratch table, and the slots that need one test m_scratch first.
void TDataInputForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    try {
        // The table moves into the member only after create has succeeded, so a set m_scratch
        // stands for a created table, and only such a one is ever dropped.
        auto scratch = std::make_unique<devuz::TScratchTable>();
        scratch->create();
        m_scratch = std::move(scratch);
    } catch (const std::exception &) {
        platform::showMessage(QStringLiteral("初始化失败！"), QStringLiteral("系统提示"), MsgIcon::Information,
                              MsgButton::Ok, MsgButton::Ok, this);
        // Queued, so that the window closes once this show event has been dealt with and not in
        // the middle of it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // The spin box clamps to its range of 1990 to 2050.
    SpinEdit1->setValue(QDate::currentDate().year());
    RunGuarded(this, [this] { resetWindow(); });
}

// The table is dropped before closed is emitted, so a receiver of that signal finds it gone.
// Resetting the pointer also turns later calls that need the table into early returns.
void TDataInputForm::closeEvent(QCloseEvent *event)
{
    QApplication::restoreOverrideCursor();
    if (m_scratch) {
        m_scratch->drop();
        m_scratch.reset();
    }
    m_unmatchedRowNames.clear();
    event->accept();
    Q_EMIT closed();
}

// Empties the scratch table and the grid and puts unit and format back. It runs at the first show
// and again after the matching window; year, statement type, periods and start row are left as
// they are.
void TDataInputForm::resetWindow()
{
    reloadScratchGrid();
    ComboBox4->setCurrentIndex(0);
    splitToggled(C_line2->isChecked());
    // The setting holds the caption, not the index. "旧表格式" selects entry 1; the default "0" is
    // neither caption, so findText gives -1 and the box stays blank until the user picks a format.
    if (m_settings.FormatSetting.isEmpty())
        ComboBox5->setCurrentIndex(0);
    else
        ComboBox5->setCurrentIndex(ComboBox5->findText(m_settings.FormatSetting, Qt::MatchFixedString));
}

void TDataInputForm::chooseWorkbookClicked()
{
    const QString path = m_chooseFile ? m_chooseFile(this)
                                      : platform::getOpenFileName(this, QString(), QString(),
                                                                  QStringLiteral("表格文件 (*.xls *.xlsx *.et)"));
    // Choosing the workbook that is already open does nothing, so the copied rows and the edits in
    // the grid survive it.
    if (path.isEmpty() || path == m_openedPath)
        return;
    openWorkbook(path);
}

// Puts the window back to its state before any workbook, then reads the new one and lists its
// sheets. Import and split stay disabled here; copying a sheet enables them.
void TDataInputForm::openWorkbook(const QString &Path)
{
    Edit9->setText(Path);
    // Whatever was open goes first: a refused file must not leave the earlier sheets to be copied.
    m_workbook.reset();
    m_openedPath.clear();
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
    }
    BitBtn5->setEnabled(false);
    reloadScratchGrid();
    BitBtn2->setEnabled(false);
    // toggled is emitted only when the tick really changes. The direct call of splitToggled below
    // disables the letter field and its button also when the box was not ticked.
    C_line2->setChecked(false);
    C_line2->setEnabled(false);
    splitToggled(false);
    QString refusal;
    try {
        m_workbook = readWorkbook(Path);
    } catch (const office::WorkbookError &e) {
        // Read never changes the file.
        if (e.reason() == office::WorkbookRefusal::Cancelled)
            return;
        refusal = office::WorkbookRefusalText(e, Path);
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    if (!m_workbook) {
        devuzPlainMessage(QStringLiteral("打开文件错误!\n") + Path + QStringLiteral("：") + refusal, this);
        return;
    }
    // Set only after a successful read. After a refused or cancelled one it stays empty, so
    // chooseWorkbookClicked lets the same file be chosen again at once.
    m_openedPath = Path;
    // The first addItem into an empty box selects that entry and would call sheetChanged. With the
    // signals held back, the state of the open button is decided here alone.
    const QSignalBlocker block(ComboBox1);
    for (const office::WorkbookSheet &sheet : m_workbook->sheets)
        ComboBox1->addItem(sheet.name);
    ComboBox1->setCurrentIndex(m_workbook->sheets.isEmpty() ? -1 : 0);
    BitBtn5->setEnabled(!m_workbook->sheets.isEmpty());
    // all_of is true for an empty list, so a workbook without a single sheet gets this message
    // too.
    if (std::all_of(m_workbook->sheets.cbegin(), m_workbook->sheets.cend(),
                    [](const office::WorkbookSheet &Sheet) { return Sheet.rowCount() == 0; }))
        platform::showMessage(QStringLiteral("文件“") + QFileInfo(Path).fileName()
                                  + QStringLiteral("”是空的：它的文件页中没有任何数据，没有可导入的内容。"),
                              QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
}

// Reads the file on a worker thread while this one runs an event loop: at first for up to half a
// second without user input, then with a progress window that can cancel. The result or the
// exception comes back through read, and the call returns only after the worker has ended.
office::Workbook TDataInputForm::readWorkbook(const QString &Path)
{
    // A workbook of a hundred thousand rows takes seconds: read on a thread of its own, with a way out.
    DevUzWaitCursor wait;
    struct TRead {
        std::optional<office::Workbook> book;
        std::exception_ptr failure;
    };
    // Shared ownership: the reading and the cancel handler each hold a copy of the pointer, so the
    // flag outlives both. The limits carry only the bare pointer into it.
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    TRead read;
    const auto readBook = [&read, Path, cancel] {
        try {
            office::WorkbookLimits limits;
            limits.cancel = cancel.get();
            read.book = office::ReadWorkbook(Path, limits);
        } catch (...) {
            read.failure = std::current_exception();
        }
    };
    // A thread of its own, not Qt's pool: the pool loses work whose thread the system refuses to
    // start, and the window would wait for it for ever. Without a thread the book is read here.
    const std::unique_ptr<QThread> reader(QThread::create(readBook));
    // finished is emitted on the worker thread and reaches this loop as a queued event. A read
    // that ends just before exec starts therefore still makes the loop quit.
    QEventLoop loop;
    connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
    reader->start();
    const auto joined = qScopeGuard([&reader] { reader->wait(); }); // it writes into read
    // A thread the system refused to start is neither running nor finished. The book is then read
    // right here, reading() is false throughout, and both loops are skipped.
    const bool aside = reader->isRunning() || reader->isFinished();
    if (!aside)
        readBook();
    const auto reading = [&] { return aside && !reader->isFinished(); };
    // A read that ends within half a second shows no window; until the progress window stands in
    // front, clicks on this window wait.
    QProgressDialog progress(QStringLiteral("正在读取“") + QFileInfo(Path).fileName() + QStringLiteral("”……"),
                             QStringLiteral("取消"), 0, 0, this);
    progress.setObjectName(QStringLiteral("ReadProgress"));
    progress.setWindowTitle(QStringLiteral("数据导入"));
    progress.setWindowModality(Qt::WindowModal);
    // By itself a QProgressDialog appears after some seconds. The largest possible duration turns
    // that off, so that only the timer below decides when the window shows.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Cancelling only raises the flag. The loop goes on until the thread has really ended, because
    // the worker still writes into read.
    connect(&progress, &QProgressDialog::canceled, &loop, [cancel] { *cancel = true; });
    QTimer shown;
    shown.setSingleShot(true);
    connect(&shown, &QTimer::timeout, &loop, [&] {
        progress.show();
        loop.quit();
    });
    shown.start(500);
    if (reading())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The timer must not fire once the first loop is over, or it would show the window for a read
    // that has already ended.
    shown.stop();
    if (reading())
        loop.exec();
    reader->wait();
    progress.hide();
    // An exception cannot cross threads by itself: the worker caught it, and here it goes on to
    // the caller as if the read had run in this thread. Without a failure the book is set, which
    // the dereference at the end relies on.
    if (read.failure)
        std::rethrow_exception(read.failure);
    // 取消 pressed as the reading ended: the user's word holds.
    if (*cancel)
        throw office::WorkbookError(office::WorkbookRefusal::Cancelled);
    return std::move(*read.book);
}

// An index of -1 means that no entry is selected and leaves the button as it is; openWorkbook sets
// it for that case.
void TDataInputForm::sheetChanged(int Index)
{
    if (Index >= 0)
        BitBtn5->setEnabled(true);
}

// Empties the table and the grid before anything else, so a click without a chosen sheet also
// leaves them empty. A cancelled copy returns false and is shown as an empty grid; the message
// about an empty sheet is kept for a copy that ran to its end.
void TDataInputForm::copySheetClicked()
{
    reloadScratchGrid();
    if (ComboBox1->currentText().isEmpty() || !m_workbook || ComboBox1->currentIndex() < 0) {
        devuzPlainMessage(QStringLiteral("请告诉文件页"), this);
        ComboBox1->setFocus();
        return;
    }
    if (!m_scratch)
        return;
    bool copied = false;
    const QString sheet = ComboBox1->currentText();
    try {
        copied = copySheet();
        loadGrid(devuz::ScratchColumnNames().join(u','));
    } catch (const std::exception &e) {
        copyFailed(e, sheet);
    }
    if (copied && gridRows().isEmpty())
        platform::showMessage(QStringLiteral("文件页“") + ComboBox1->currentText()
                                  + QStringLiteral("”是空的，没有可导入的数据。请选择有数据的文件页。"),
                              QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
    BitBtn2->setEnabled(true);
    C_line2->setEnabled(true);
    // The grid was loaded with all columns, so the entries of the menu must offer to hide them
    // again.
    resetColumnMenu();
    applyColumnWidths();
}

// Moves the sheet into the scratch table one buffer at a time. False means the user cancelled, and
// the table is then empty; a failure leaves as an exception and is cleaned up by copyFailed.
bool TDataInputForm::copySheet()
{
    DevUzWaitCursor wait;
    const office::WorkbookSheet &sheet = m_workbook->sheets.at(ComboBox1->currentIndex());
    devuz::TSheetCopier copier(sheet);
    // A sheet of many thousand rows takes a while: its progress, and a way out.
    QProgressDialog progress(QStringLiteral("正在复制文件页“") + sheet.name + QStringLiteral("”……"), QStringLiteral("取消"), 0,
                             std::max(1, copier.rowCount()), this);
    progress.setObjectName(QStringLiteral("CopyProgress"));
    progress.setWindowTitle(QStringLiteral("数据导入"));
    progress.setWindowModality(Qt::WindowModal);
    // Shown at once for a sheet longer than one buffer; a statement of a few hundred rows needs none.
    progress.setMinimumDuration(copier.rowCount() > devuz::kSheetCopyRows ? 0 : std::numeric_limits<int>::max());
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    m_scratch->clear();
    // The rows the table is known to hold. After a lost connection onCopiedTable fills the new
    // table from them.
    QList<QStringList> copied;
    while (!copier.done()) {
        const QList<QStringList> rows = copier.next();
        // The buffer joins copied only after its append has succeeded. If the connection ends
        // during the append, the new table starts with the earlier rows and the append is
        // repeated, so no buffer is missing or stored twice.
        onCopiedTable(copied, [this, &rows] { m_scratch->append(rows); });
        copied += rows;
        // Counted in 64 bits because the product could leave the range of int on a very long
        // sheet: 1500 of 6000 rows give 25. The lower bound of 1 avoids a division by zero.
        ProgressBar1->setValue(int(qint64(copier.position()) * 100 / std::max(1, copier.rowCount())));
        progress.setValue(copier.position());
        // While a modal progress window is shown, its setValue lets events in, so a click on
        // cancel is noticed here, between two buffers.
        if (progress.wasCanceled()) {
            m_scratch->clear();
            ProgressBar1->setValue(0);
            return false;
        }
    }
    // Goes through onCopiedTable too: if the connection ends here, the new table gets the rows
    // with the empty ones among them, and the removal runs again.
    onCopiedTable(copied, [this] { m_scratch->removeEmptyRows(); });
    m_copiedSheet = sheet.name;
    m_copiedErrors = copier.errorCells();
    // A sheet whose type was not recognised leaves the user's choice alone. A recognised one also
    // shows or hides the interest field, through the box's signal.
    if (!copier.tableType().isEmpty())
        ComboBox3->setCurrentIndex(devuz::StatementTypes().indexOf(copier.tableType()));
    ProgressBar1->setValue(0);
    C_line2->setEnabled(true);
    C_line2->setChecked(true);
    splitToggled(true);
    return true;
}

void TDataInputForm::onCopiedTable(const QList<QStringList> &Copied, const std::function<void()> &Work)
{
    // A server restarted during the copy ends the connection and its table with it: the copy goes
    // on in a new table on the new connection.
    for (bool again = false;; again = true) {
        // At most one repeat. The error goes to the caller if it is the second, or if it neither
        // reports the end of the connection nor left the table gone with it. Work can run twice
        // and has to allow for that.
        try {
            m_scratch->remadeAfterLostConnection(Copied);
            Work();
            return;
        } catch (const appserver::ServerError &e) {
            if (again || (e.connectionEnd() == 0 && !m_scratch->goneWithConnection()))
                throw;
        }
    }
}

void TDataInputForm::copyFailed(const std::exception &Error, const QString &Sheet)
{
    // Whatever was copied goes: the grid and the table are empty, never a part of the sheet.
    ProgressBar1->setValue(0);
    // Emptied first, since renewScratch fills a new table from these rows and would otherwise
    // bring back the earlier content.
    m_keptRows.clear();
    m_model->clear();
    try {
        m_scratch->clear();
    } catch (const std::exception &) {
        // A table that went with its connection is made again, empty, at its next use.
    }
    // Only a server error that reports the end of the connection gets the longer text below; any
    // other failure is shown as it is.
    const auto *server = dynamic_cast<const appserver::ServerError *>(&Error);
    if (!server || server->connectionEnd() == 0) {
        ShowApplicationError(Error, this);
        return;
    }
    platform::showMessage(QStringLiteral("复制文件页“") + Sheet
                              + QStringLiteral("”时与数据库服务器的连接中断，复制没有完成，表格已清空。请在数据库服务器恢复后重新复制。（")
                              + ErrorReason(Error) + QStringLiteral("）"),
                          QStringLiteral("提示"), MsgIcon::Error, MsgButton::Ok, MsgButton::Ok, this);
}

// Despite its name it empties: the table is renewed if need be, cleared, and the grid loaded from
// it with all columns. The renewal comes first so that the clearing meets an existing table.
void TDataInputForm::reloadScratchGrid()
{
    if (!m_scratch)
        return;
    renewScratch();
    m_scratch->clear();
    loadGrid(devuz::ScratchColumnNames().join(u','));
}

// Reads the whole table and keeps two copies: every field in m_keptRows, to make the table again,
// and only the columns named in the comma-separated list for the grid. Without a scratch table the
// grid is just emptied.
void TDataInputForm::loadGrid(const QString &Columns)
{
    if (!m_scratch) {
        m_model->clear();
        return;
    }
    renewScratch();
    const dataset::DataSet rows = m_scratch->rows();
    const QStringList columns = Columns.split(u',');
    // A name's position in ScratchColumnNames is used as the field index, so both must keep the
    // same order. The first and the third name give {0, 2}, and each grid row then has two cells.
    // An unknown name gives -1, for which value() yields an empty cell.
    QList<int> shown;
    for (const QString &c : columns)
        shown << devuz::ScratchColumnNames().indexOf(c.trimmed());
    QList<QStringList> kept;
    QList<QStringList> texts;
    kept.reserve(rows.rowCount());
    texts.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList row;
        row.reserve(rows.fieldCount());
        for (int c = 0; c < rows.fieldCount(); ++c)
            row << rows.asString(r, c);
        QStringList gridRow;
        gridRow.reserve(shown.size());
        for (const int c : std::as_const(shown))
            gridRow << row.value(c);
        kept << std::move(row);
        texts << std::move(gridRow);
    }
    // Replaced only after the table has been read completely, so an exception on the way leaves
    // the grid and the kept rows as they were.
    m_keptRows = std::move(kept);
    m_model->setContent(columns, std::move(texts));
    applyColumnWidths();
}

// Call it before using the table in a new action, and only with m_scratch set. What a new table
// gets is the content of the last loadGrid.
void TDataInputForm::renewScratch()
{
    m_scratch->remadeAfterLostConnection(m_keptRows);
}

void TDataInputForm::applyColumnWidths()
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, c == 0 ? 200 : 80);
}

// Taken from the model and not from the scratch table, so hidden columns are missing. The cells of
// a row follow the order of gridColumns().
QList<QStringList> TDataInputForm::gridRows() const
{
    return m_model->rows();
}

QStringList TDataInputForm::gridColumns() const
{
    return m_model->columns();
}

// The letter goes in twice, the second time behind "&" as the entry's shortcut key: "隐藏 B 列(&B)".
void TDataInputForm::resetColumnMenu()
{
    m_shownColumns.fill(true);
    for (int c = 0; c < 16; ++c)
        m_columnActions[c]->setText(QStringLiteral("隐藏 %1 列(&%1)").arg(columnLetter(c)));
}

// For a scrolling view the position is relative to its viewport, not to the table widget; mapping
// it from the widget would shift the menu by the headers.
void TDataInputForm::showGridMenu(const QPoint &At)
{
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(At));
}

// Flips the column's flag and the wording of its entry, then loads the grid again with the columns
// left. When the last one is hidden the list is empty, and the grid keeps what it showed.
void TDataInputForm::columnMenuClicked(int Column)
{
    m_shownColumns[Column] = !m_shownColumns[Column];
    m_columnActions[Column]->setText(QStringLiteral("%1 %2 列(&%2)")
                                         .arg(m_shownColumns[Column] ? QStringLiteral("隐藏") : QStringLiteral("显示"),
                                              columnLetter(Column)));
    const QString list = devuz::ShownColumnList(m_shownColumns);
    if (!list.isEmpty())
        loadGrid(list);
    applyColumnWidths();
}

void TDataInputForm::deleteRowsClicked()
{
    if (!m_scratch)
        return;
    // Rows are deleted by the text of the current cell, whichever column it is in, not by their
    // place in the grid. The question shows the text trimmed, while the table gets it unchanged.
    const QString text = DBGrid1->currentIndex().data().toString();
    if (platform::showMessage(QStringLiteral("确定要删除 (") + text.trimmed() + QStringLiteral(") 的项吗？"),
                              QStringLiteral("提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::Yes,
                              this)
        != MsgButton::Yes)
        return;
    // Renewed after the answer, because the connection may have ended while the question stood
    // open.
    renewScratch();
    m_scratch->deleteByName(text);
    // Keeps the user's choice of columns; with all of them hidden the grid is loaded with every
    // column.
    const QString list = devuz::ShownColumnList(m_shownColumns);
    loadGrid(list.isEmpty() ? devuz::ScratchColumnNames().join(u',') : list);
}

void TDataInputForm::splitToggled(bool Checked)
{
    Edit5->setEnabled(Checked);
    BitBtn4->setEnabled(Checked);
    if (Checked)
        Edit5->setFocus();
}

void TDataInputForm::splitClicked()
{
    if (!m_scratch)
        return;
    // Without a letter there is nothing to split, and only the column widths are put back.
    if (Edit5->text().trimmed().isEmpty()) {
        applyColumnWidths();
        return;
    }
    renewScratch();
    m_scratch->split(Edit5->text(), gridRows());
    loadGrid(devuz::ScratchColumnNames().join(u','));
}

void TDataInputForm::statementTypeChanged()
{
    // The interest expense belongs to the four income statements.
    const int type = ComboBox3->currentIndex();
    // With no type chosen the index is -1 and the field is hidden. Hiding does not clear Edit1:
    // importJob hands its text over for every type.
    const bool income = type == 1 || type == 3 || type == 5 || type == 7;
    Label_interest->setVisible(income);
    Edit1->setVisible(income);
}

void TDataInputForm::formatChosen(int Index)
{
    if (Index < 0)
        return;
    // The caption is stored, as resetWindow looks it up by text. It is kept in m_settings before
    // the file is written, so the choice holds for this session even when the writing fails.
    m_settings.FormatSetting = ComboBox5->itemText(Index);
    // Unwritten, the next start would offer the earlier format for the next import.
    QString why;
    if (!devuz::WriteFormatSetting(platform::setupFilePath(), m_settings.FormatSetting, &why))
        platform::showMessage(platform::SaveFailedText(platform::setupFilePath(), why)
                                  + QStringLiteral("，下次启动时不会记住所选的格式“") + m_settings.FormatSetting
                                  + QStringLiteral("”，请在导入前核对格式。"),
                              QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
}

// Takes a snapshot, so the import works on fixed values while its progress window lets events in.
// A box without a choice gives -1 for type or format, and Periods[0] is the first check box.
devuz::TImportJob TDataInputForm::importJob() const
{
    devuz::TImportJob job;
    job.CorpId = m_company.Id;
    job.CorpCode = m_company.Code;
    job.CorpName = m_company.Name;
    job.Year = QString::number(SpinEdit1->value());
    job.Type = ComboBox3->currentIndex();
    job.Format = ComboBox5->currentIndex();
    job.Unit = ComboBox4->currentIndex();
    for (int p = 0; p < 19; ++p)
        job.Periods[p] = m_periodBoxes[p]->isChecked();
    job.StartRow = SpinEdit2->value();
    job.Interest = Edit1->text();
    job.Grid = gridRows();
    job.Columns = gridColumns();
    job.ShowStored = m_settings.ShowStoredFigures;
    return job;
}

void TDataInputForm::importClicked()
{
    // Hiding the first column takes A out of the grid, and the import stops here with an error.
    // RunGuarded around the slot receives the exception.
    const QStringList columns = gridColumns();
    if (!columns.isEmpty() && columns.first() != u"A")
        throw std::runtime_error(QStringLiteral("找不到字段“A”。").toStdString());
    const devuz::TImportJob job = importJob();
    // The same question box serves all three confirmations that RunImport takes; No is the default
    // button, so a hasty Enter does not agree.
    const auto ask = [this](const QString &Question) {
        return platform::showMessage(Question, QStringLiteral("提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                                     MsgButton::No, this)
               == MsgButton::Yes;
    };
    // Refusal and cancellation are only noted inside the block and told after it, when the wait
    // cursor and the progress window are gone.
    devuz::TImportResult result;
    std::optional<devuz::ImportRefused> refused;
    bool cancelled = false;
    {
        DevUzWaitCursor wait;
        // Made once the questions are answered: a long import shows how far it is and can be
        // stopped, which rolls it back.
        std::unique_ptr<QProgressDialog> progress;
        try {
            // A shown progress window and the window's bar repaint at once when their value
            // changes: at most every 50 ms, or they cost more than the import.
            QElapsedTimer painted;
            painted.start();
            result = devuz::RunImport(
                job, ask,
                [&](int Percent) {
                    if (!progress) {
                        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导入“") + m_company.Name + u'”' + job.Year
                                                                         + QStringLiteral("年的") + ComboBox3->currentText()
                                                                         + QStringLiteral("……"),
                                                                     QStringLiteral("取消"), 0, 100, this);
                        progress->setObjectName(QStringLiteral("ImportProgress"));
                        progress->setWindowTitle(QStringLiteral("数据导入"));
                        progress->setWindowModality(Qt::WindowModal);
                        // Shown at once for a grid of many thousand rows, else when it takes long.
                        progress->setMinimumDuration(job.Grid.size() > kLongImportRows ? 0 : 500);
                        progress->setAutoReset(false);
                        progress->setAutoClose(false);
                    }
                    // With calls at 10, 30 and 60 ms the bar is painted only at 60. As long as the
                    // progress window is hidden its value is set at every call, because setValue
                    // is what decides when to show it.
                    const bool due = painted.elapsed() >= 50;
                    const bool shown = progress->isVisible();
                    if (!shown || due) {
                        // Once shown, the progress window lets the events in: 取消 is seen here.
                        progress->setValue(Percent);
                        // Has the window painted as soon as it appears; otherwise it could stay
                        // blank until the next value is due.
                        if (!shown && progress->isVisible())
                            QCoreApplication::processEvents();
                        // The exception leaves the callback through RunImport and ends the import
                        // there.
                        if (progress->wasCanceled())
                            throw devuz::ImportCancelled();
                    }
                    if (due) {
                        ProgressBar1->setValue(Percent);
                        // Restarted after painting, so the 50 ms count from the end of the last
                        // repaint and slow painting cannot take up all the time.
                        painted.start();
                    }
                },
                ask, ask);
        } catch (const devuz::ImportRefused &e) {
            refused = e;
        } catch (const devuz::ImportCancelled &) {
            cancelled = true;
        } catch (...) {
            ProgressBar1->setValue(0);
            throw;
        }
    }
    ProgressBar1->setValue(0);
    if (refused) {
        platform::showMessage(refused->text(), QStringLiteral("提示"),
                              refused->kind == devuz::ImportRefused::Box::Warning ? MsgIcon::Warning : MsgIcon::Error,
                              MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    if (cancelled) {
        platform::showMessage(QStringLiteral("导入已取消：“") + m_company.Name + u'”' + job.Year + QStringLiteral("年的")
                                  + ComboBox3->currentText() + QStringLiteral("没有写入任何数据。"),
                              QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    // The user said no to a question: the interest, the undo button and the remembered import stay
    // as they were.
    if (result.kind == devuz::TImportResult::Kind::Declined)
        return;
    // Put back so that the interest of this import does not slip into the next one.
    Edit1->setText(QStringLiteral("0.00"));
    const bool first = result.kind != devuz::TImportResult::Kind::Repeated;
    // A repeat with equal figures still counts as a change when the format differs: stored as
    // "Old" and now imported with format 0, the tag is "New".
    const QString tag = result.target.Format == 0 ? QStringLiteral("New") : QStringLiteral("Old");
    // Whether a repeat changed anything would tell a user who may not see the stored figures
    // whether the sheet's are those stored: for such a user each import changed the year.
    const bool changed = first || !job.ShowStored || !result.Replaced.isEmpty() || !result.target.ImportedRows.isEmpty()
                         || !result.target.RemovedRows.isEmpty() || result.target.PriorFormatTag != tag;
    // An import that changed nothing leaves the 撤消 of the one before it.
    if (changed)
        m_lastImport = TLastImport{result.target, first, result.Replaced};
    // With the matching window open, the import is not done yet.
    BitBtn6->setEnabled(m_lastImport.has_value() && result.kind != devuz::TImportResult::Kind::Matching);
    // Told before the result, so that the user knows which cells were left out before the closing
    // message or the matching window appears.
    sayLeftOutErrorCells(result, job);
    switch (result.kind) {
    case devuz::TImportResult::Kind::Complete:
        platform::showMessage(devuz::ClosingMessage(QStringLiteral("数据导入完全成功！！"), result.target.Notes),
                              QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
        break;
    case devuz::TImportResult::Kind::Remembered:
    case devuz::TImportResult::Kind::Repeated:
        // A repeat that found every figure as stored wrote nothing: no success to speak of.
        platform::showMessage(devuz::ClosingMessage(changed ? QStringLiteral("数据成功导入！！")
                                                            : QStringLiteral("表中的数据与已存的数据相同，没有可导入的内容。"),
                                                    result.target.Notes),
                              QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
        break;
    case devuz::TImportResult::Kind::Matching: {
        // The matching window works on the target of this import and can extend it or take it
        // back. Afterwards m_lastImport must follow: dropped if it was undone there, otherwise
        // given the new target, so that a later undo covers the matched rows too.
        TInputMoreForm matching(result.target, result.UnmatchedItems, result.UnmatchedRowNames, result.UnmatchedRowLines,
                                this);
        matching.exec();
        if (matching.undone())
            m_lastImport.reset();
        else if (m_lastImport)
            m_lastImport->target = matching.target();
        BitBtn6->setEnabled(m_lastImport.has_value());
        // Back in the import window: an empty grid, 元 and the remembered format.
        resetWindow();
        break;
    }
    case devuz::TImportResult::Kind::Declined:
        break;
    }
}

void TDataInputForm::sayLeftOutErrorCells(const devuz::TImportResult &Result, const devuz::TImportJob &Job)
{
    if (Result.ErrorCells.isEmpty())
        return;
    QStringList lines = devuz::DescribeErrorCells(m_copiedSheet, m_copiedErrors, Result.ErrorCells, Job.Grid, gridColumns());
    constexpr int kShown = 20;
    // The full number is taken before the list is cut: 35 lines become 20 and a last one that
    // names 35, while exactly 20 are shown without it.
    const qsizetype all = lines.size();
    if (all > kShown) {
        lines = lines.mid(0, kShown);
        lines << QStringLiteral("……共%1个单元格").arg(all);
    }
    platform::showMessage(QStringLiteral("以下单元格是错误值，不是数字，没有导入：\n") + lines.join(u'\n'), QStringLiteral("提示"),
                          MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
}

// Takes back the one remembered import: a first import through UndoImport, a repeated one by
// restoring the figures it replaced. Once it has succeeded the button is disabled, as no earlier
// import is kept.
void TDataInputForm::undoClicked()
{
    if (!m_lastImport)
        return;
    // A reference into m_lastImport, so the reset further down has to wait until the closing text
    // has been built from it.
    const TLastImport &last = *m_lastImport;
    // Said as it will be done: what another program changed since stays.
    const QString question =
        last.first ? devuz::UndoQuestion(QStringLiteral("撤消最近一次导入："), last.target, devuz::PreviewUndo(last.target))
                   : devuz::RepeatUndoQuestion(last.target, last.replaced);
    if (platform::showMessage(question, QStringLiteral("提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                              MsgButton::No, this)
        != MsgButton::Yes)
        return;
    devuz::TUndoResult undone;
    // A refusal returns with m_lastImport untouched, so the undo can be tried again. The wait
    // cursor belongs to the try block and is gone before the message box opens.
    try {
        DevUzWaitCursor wait;
        if (last.first)
            undone = devuz::UndoImport(last.target);
        else
            undone = devuz::RestoreReplacedFigures(last.target, last.replaced);
    } catch (const devuz::ImportRefused &e) {
        platform::showMessage(e.text(), QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    const QString done = last.first ? devuz::UndoneText(last.target, undone)
                                    : devuz::RepeatUndoneText(last.target, last.replaced, undone);
    m_lastImport.reset();
    BitBtn6->setEnabled(false);
    // The warning icon marks an undo that had to leave something in place.
    platform::showMessage(done, QStringLiteral("提示"), undone.keptAnything() ? MsgIcon::Warning : MsgIcon::Information,
                          MsgButton::Ok, MsgButton::Ok, this);
}
