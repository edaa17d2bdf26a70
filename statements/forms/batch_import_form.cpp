/*
 * Lets the user choose a folder in a lazily read tree and imports the workbooks listed for it in
 * one run. Showing the dialog reads setup.scf and opens the tree at a start folder; a new current
 * row in the tree leads to STVClick, which fills FileNames, and btnImportClick hands that list to
 * BatchImport. The run reports back through an ImportSink, progress to Logs and unmatched items to
 * Memo1, whose visibility later picks the closing words of the bank layout. The registration at
 * the end makes one modal dialog per hand-over call and passes on whether a run took place.
 */
#include "batch_import_form.h"

#include "form_support.h"

#include "statements/statement_tables.h"

#include "platform/file_dialog.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/outside_programs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>

using namespace statements;

namespace {

const QString kImportCaption = QStringLiteral("提示");
// setup.scf: the folder the last run imported from, where the tree opens next time.
const QString kFolderSection = QStringLiteral("import");
const QString kFolderKey = QStringLiteral("folder");

// The full path is kept beside the row's text, which holds only the folder's own name; code that
// needs the folder reads this role and not the text.
constexpr int PathRole = Qt::UserRole + 1;
constexpr int ReadRole = Qt::UserRole + 2;   // its subfolders are in the tree

void tell(QWidget *parent, const QString &text, platform::MsgIcon icon = platform::MsgIcon::Information)
{
    platform::showMessage(text, kImportCaption, icon, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

} // namespace

// The services are functions rather than values, so a path is worked out when the dialog asks for
// it and a caller can put its own in their place.
TBatchImportServices defaultBatchImportServices()
{
    TBatchImportServices services;
    services.setupFile = &platform::setupFilePath;
    services.homeFolder = &platform::homeFolder;
    // False both when no opener is located and when it does not start; SpeedButton2Click then
    // tells the user where the list was saved.
    services.openText = [](const QString &path) {
        const QString opener = LocateOutsideProgram(QStringLiteral("open"));
        return !opener.isEmpty() && StartOutsideProgram(opener, {path});
    };
    services.startFolder = [] { return QDir::homePath(); };
    return services;
}

namespace {

// Sorted by name without regard to case. Hidden folders are left out, as QDir::Hidden is not
// given, so showFolder cannot reach a path that leads through one.
QStringList Subfolders(const QString &path)
{
    return QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// A folder of the tree; one that has subfolders gets a stand-in row until it is opened, so that
// it shows as one that opens.
QStandardItem *FolderItem(const QString &name, const QString &path)
{
    // The row has no owner yet: the appendRow the caller passes it to takes it over.
    auto *item = new QStandardItem(name);
    item->setData(path, PathRole);
    item->setData(false, ReadRole);
    item->setToolTip(path);
    item->setEditable(false);
    // Asks for the first subfolder only, so a large folder is not listed just to draw its arrow.
    // The filter is the one Subfolders uses; with another, a row could show an arrow and open to
    // nothing.
    if (QDirIterator(path, QDir::AllDirs | QDir::NoDotAndDotDot).hasNext())
        item->appendRow(new QStandardItem);
    return item;
}

} // namespace

BatchImportDialog::BatchImportDialog(ImportLayout layout, TBatchImportServices services, QWidget *parent,
                                     bool showStoredFigures)
    : QDialog(parent), m_layout(layout), m_services(std::move(services)), m_showStored(showStoredFigures)
{
    buildControls();
}

void BatchImportDialog::buildControls()
{
    const bool bank = m_layout == ImportLayout::Tarvel;
    setObjectName(bank ? QStringLiteral("TarvelBatForm") : QStringLiteral("BatImportFrm"));
    setWindowTitle(bank ? QStringLiteral("批量导入") : QStringLiteral("ZP3数据导入"));
    resize(780, 540);

    int top = 12;
    if (bank) {
        stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("说明：请选择你报表存放的路径，然后直接点击导入按钮"),
                             12, top, 500);
        top += 28;
    }
    // Folders only, read when a folder is opened and not again while the dialog is open: rows
    // that moved when another program changed a folder would put a click on a neighbour. A
    // folder is chosen by a click (either button) or by the keyboard.
    m_folders = new QStandardItemModel(this);
    // The single top row. showFolder starts its walk from this item, so it has to stay at row 0.
    m_folders->appendRow(FolderItem(QDir::rootPath(), QDir::rootPath()));
    STV = new QTreeView(this);
    STV->setObjectName(QStringLiteral("STV"));
    STV->setModel(m_folders);
    STV->header()->hide();
    STV->setGeometry(12, top, 300, 300);
    // Rows come into being here: opening a folder, by the user or by showFolder, makes
    // readSubfolders fill in its children.
    connect(STV, &QTreeView::expanded, this, &BatchImportDialog::readSubfolders);
    // currentChanged is silent while the current row stays the same, so a repeated press is
    // answered here. For another row this only moves the current index and leaves the call of
    // STVClick to currentChanged, the way keyboard moves arrive too.
    connect(STV, &QTreeView::pressed, this, [this](const QModelIndex &index) {
        if (index == STV->currentIndex())
            STVClick(index);   // the same folder again: its workbooks read anew
        else
            STV->setCurrentIndex(index);
    });
    // setModel gives the view its selection model, so this connection has to follow it; setting a
    // model again later would leave the connection on the old one.
    connect(STV->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { STVClick(current); });

    lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    lblFolder->setGeometry(320, top, 448, 20);
    lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FileNames = new QListWidget(this);
    FileNames->setObjectName(QStringLiteral("FileNames"));
    FileNames->setGeometry(320, top + 22, 448, 278);

    Logs = new QPlainTextEdit(this);
    Logs->setObjectName(QStringLiteral("Logs"));
    Logs->setReadOnly(true);
    Logs->setLineWrapMode(QPlainTextEdit::NoWrap);
    Logs->setGeometry(12, top + 308, 560, 170);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(580, top + 308, 188, 170);
    // Being hidden also means that no item was unmatched: the sink shows the box with the first
    // entry, and btnImportClick tests it for the bank layout.
    Memo1->hide();

    // Everything is placed from top, so the bank layout's instruction line moves it all by 28: the
    // buttons stand at 498 in a window 538 high for ZP3, at 526 in one 566 high for the bank.
    const int buttons = top + 486;
    btnImport = stmtforms::makeButton(this, QStringLiteral("btnImport"), QStringLiteral("导入"), 12, buttons);
    SpeedButton2 = stmtforms::makeButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("未匹配项导出"), 100, buttons, 110);
    SpeedButton1 = stmtforms::makeButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("退出"), 688, buttons);
    setFixedSize(780, buttons + 40);

    connect(btnImport, &QPushButton::clicked, this, &BatchImportDialog::btnImportClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &BatchImportDialog::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &BatchImportDialog::SpeedButton2Click);
}

void BatchImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising. Without
    // this return it would reset m_imported and move the tree away from the folder the user chose.
    if (event->spontaneous())
        return;
    // No spreadsheet program is started: [office] soft only says whether .et files are listed.
    const QString soft = m_services.setupFile ? platform::IniFile(m_services.setupFile())
                                                    .readString(QStringLiteral("office"), QStringLiteral("soft"))
                                              : QString();
    // Only "wps", in either case, makes a difference later; any other value leaves .et files out
    // of the list.
    m_soft = soft.isEmpty() ? QStringLiteral("word") : soft;
    Memo1->hide();
    m_imported = false;
    // The folder of the last run, else the start folder, else the user's home.
    QStringList starts;
    if (m_services.setupFile)
        starts << platform::IniFile(m_services.setupFile()).readString(kFolderSection, kFolderKey);
    if (m_services.startFolder)
        starts << m_services.startFolder();
    starts << QDir::homePath();
    // The first start that works wins. A saved folder that no longer exists fails isDir, and one
    // below a hidden folder fails in showFolder; either way the next entry is tried.
    for (const QString &start : std::as_const(starts))
        if (!start.isEmpty() && QFileInfo(start).isDir() && showFolder(start))
            break;
}

// Fills a folder's rows the first time it is opened; later openings find ReadRole set and keep the
// rows as they are.
void BatchImportDialog::readSubfolders(const QModelIndex &index)
{
    QStandardItem *item = m_folders->itemFromIndex(index);
    if (!item || item->data(ReadRole).toBool())
        return;
    item->setData(true, ReadRole);
    // Drops the blank row FolderItem put in to show the arrow. A folder that has lost its
    // subfolders since then ends up with no rows.
    item->removeRows(0, item->rowCount());
    const QString path = item->data(PathRole).toString();
    for (const QString &name : Subfolders(path))
        item->appendRow(FolderItem(name, QDir(path).filePath(name)));
}

// Walks down from the root one step at a time: for /data/reports it opens the root, finds /data,
// opens that and finds /data/reports. When a step has no row it returns false, with the current
// row unchanged but the branches opened so far left open.
bool BatchImportDialog::showFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStandardItem *item = m_folders->item(0);
    QString reached = QDir::rootPath();
    for (const QString &step : clean.split(u'/', Qt::SkipEmptyParts)) {
        // The expanded signal runs readSubfolders before expand returns, so the loop below already
        // finds the children. A folder that is open already has its rows.
        STV->expand(item->index());   // reads its subfolders
        // Built with QDir::filePath just as readSubfolders builds the stored paths, so that the
        // two strings can be compared for equality.
        reached = QDir(reached).filePath(step);
        QStandardItem *next = nullptr;
        for (int r = 0; r < item->rowCount() && !next; ++r)
            if (item->child(r)->data(PathRole).toString() == reached)
                next = item->child(r);
        if (!next)
            return false;
        item = next;
    }
    // Making the row current also lists its workbooks, through currentChanged and STVClick.
    STV->setCurrentIndex(item->index());
    STV->scrollTo(item->index(), QAbstractItemView::PositionAtCenter);
    return true;
}

QString BatchImportDialog::chosenFolder() const
{
    // With no current row the index is invalid and its data is empty, which gives the empty string
    // btnImportClick tests for.
    return STV->currentIndex().data(PathRole).toString();
}

void BatchImportDialog::STVClick(const QModelIndex &index)
{
    // Cleared before the folder is looked at, so an invalid index leaves an empty list and no path
    // rather than those of the previous folder.
    FileNames->clear();
    const QString folder = index.data(PathRole).toString();
    lblFolder->setText(folder.isEmpty() ? QString() : QStringLiteral("文件夹：") + folder);
    if (folder.isEmpty())
        return;
    FileNames->addItems(ListImportWorkbooks(folder, m_soft.compare(QLatin1String("wps"), Qt::CaseInsensitive) == 0));
}

void BatchImportDialog::log(const QString &line)
{
    Logs->appendPlainText(ImportLogLine(m_layout, line, QDateTime::currentDateTime()));
}

void BatchImportDialog::btnImportClick()
{
    QStringList files;
    // Takes the names as listed by the last STVClick; a workbook added to the folder since then is
    // imported only after the folder is pressed again.
    for (int i = 0; i < FileNames->count(); ++i)
        files << FileNames->item(i)->text();
    const QString folder = chosenFolder();
    if (folder.isEmpty()) {
        tell(this, QStringLiteral("请先在左边选择报表存放的文件夹。"));
        return;
    }
    if (files.isEmpty()) {
        tell(this, QStringLiteral("文件夹%1中没有可导入的报表（.xls、.xlsx%2）。")
                       .arg(folder, m_soft.compare(QLatin1String("wps"), Qt::CaseInsensitive) == 0 ? QStringLiteral("、.et")
                                                                                                    : QString()));
        return;
    }
    // Saved before the run, so the tree opens here next time even if the run stops or fails.
    if (m_services.setupFile)
        platform::IniFile(m_services.setupFile()).writeString(kFolderSection, kFolderKey, folder);

    ImportSink sink;
    sink.log = [this](const QString &line) { log(line); };
    sink.unmatched = [this](const QString &line) {
        Memo1->appendPlainText(line);
        Memo1->show();
    };
    // Lets the window repaint during the run but delivers clicks as well, hence the controls
    // disabled below.
    sink.processEvents = [] { QCoreApplication::processEvents(); };
    sink.showStored = m_showStored;

    // The run keeps the window alive; nothing else may start meanwhile.
    const QList<QWidget *> locked{STV, btnImport, SpeedButton1, SpeedButton2};
    for (QWidget *w : locked)
        w->setEnabled(false);
    ImportRunResult result;
    const bool finished = stmtforms::runHandler(this, kImportCaption, [&] {
        result = BatchImport(m_layout, sink).run(files);
    });
    for (QWidget *w : locked)
        w->setEnabled(true);
    // Set before the check on how the run ended, because the hand-over passes it on as Changed and
    // a run that stopped early counts too.
    m_imported = true;
    if (!finished || result.stopped)
        return;
    // What the user must know: the workbooks the system let not be read, then of the figures the
    // lines that gave none, and those the import made.
    const QString notes = ImportUnreadText(result.unread) + ImportRefusedText(result.refused) + ImportNotesText(result.notes);
    // A workbook that could not be read takes precedence over refused figures: with one unread and
    // two refused the heading speaks of reading, and the notes list both.
    const QString unread = !result.unread.isEmpty() ? QStringLiteral("部分报表没有读取！") : QStringLiteral("部分报表没有导入！");
    // ZP3 goes by the count of unrecognised workbooks, the bank layout by whether Memo1 has been
    // shown. Only when that test passes do unread and refused decide between the plain success
    // text and the partial one.
    if (m_layout == ImportLayout::ZP3)
        tell(this, (result.notRecognised > 0 ? QStringLiteral("部分报表导入有误，请检查报表格式！")
                    : result.unread.isEmpty() && result.refused.isEmpty() ? QStringLiteral("数据导入完成！")
                                              : unread)
                       + notes);
    else
        tell(this, (!Memo1->isHidden()         ? QStringLiteral("部分报表没有成功导入，请检查报表格式！")
                    : result.unread.isEmpty() && result.refused.isEmpty() ? QStringLiteral("导入完成！")
                                              : unread)
                       + notes);
}

void BatchImportDialog::SpeedButton1Click()
{
    close();
}

// The unmatched-items list: Log/<yyyyMMddHHmm>.txt in the home folder, one line per entry.
void BatchImportDialog::SpeedButton2Click()
{
    const QString folder = m_services.homeFolder() + QStringLiteral("/Log");
    const QString path = folder + u'/' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".txt");
    QDir().mkpath(folder);
    // toPlainText puts no newline after the last entry, so one is added on saving: entries a and b
    // give two complete lines, while an empty list stays an empty file.
    const QString text = Memo1->toPlainText();
    QString reason;
    if (!platform::SaveWholeFile(path, (text.isEmpty() ? text : text + u'\n').toUtf8(), &reason)) {
        tell(this, platform::SaveFailedText(path, reason), platform::MsgIcon::Error);
        return;
    }
    // The list is already on disk here, so a missing editor is no error and the message gives the
    // path instead.
    if (!m_services.openText || !m_services.openText(path))
        tell(this, QStringLiteral("没有找到文本编辑器，未匹配项已保存在：") + path);
}

void RegisterBatchImportForms(std::function<bool(const THandOverCall &call)> mayView)
{
    // mayView is captured by copy at both levels, since the registered handlers outlive this call.
    const auto handOver = [mayView](ImportLayout layout) {
        return OneAtATime([layout, mayView](THandOverCall &call) {
            // The right is asked anew for each call, so the same registration can serve users with
            // different rights; with no mayView the figures are shown.
            BatchImportDialog form(layout, defaultBatchImportServices(), nullptr, !mayView || mayView(call));
            form.exec();
            call.Changed = form.imported();
        });
    };
    RegisterHandOver(QStringLiteral("TBatImportFrm"), handOver(ImportLayout::ZP3));
    RegisterHandOver(QStringLiteral("TTarvelBatForm"), handOver(ImportLayout::Tarvel));
}
