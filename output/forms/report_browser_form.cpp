/*
 * Shows the saved report files of the current user's folder and lets the user filter, open, copy,
 * rename and delete them. FormCreate finds the folder and lists every file; a change of a filter
 * field rebuilds the list through SearchFile. A details view and an icon view share one model and
 * one selection, so the file actions work the same in both. Each action takes the selected row and
 * the disk name kept in it, then passes that name with ReportFolder to the file functions.
 * m_filling marks changes made by the program, so that only a user's edit of a name renames a
 * file.
 */
#include "report_browser_form.h"

#include "platform/file_dialog.h"

#include "dataset/dataset.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

constexpr int NameRole = Qt::UserRole + 1; // the file's name on disk, kept while its caption is edited

void plainMessage(const QString &text, QWidget *parent)
{
    platform::showMessage(text, QString(), MsgIcon::None, MsgButton::Ok, MsgButton::Ok, parent);
}

QLabel *makeLabel(const QString &text, QWidget *parent, int x, int y, int w)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 22);
    return label;
}

// Editable, so a filter can be typed freely. NoInsert keeps Enter from adding the typed text as an
// entry, which would alter the list whose index SearchFile passes on.
QComboBox *makeFilterBox(const char *name, QWidget *parent, int x, int y, int w)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, y, w, 24);
    return box;
}

} // namespace

// The two steps that leave the dialog, opening a file and asking for a target, are replaceable
// functions, so a caller can pass its own instead of these desktop ones.
TReportBrowserServices defaultReportBrowserServices()
{
    TReportBrowserServices services;
    // openUrl returns false when the desktop could not open the file; fileDoubleClicked turns that
    // into a message.
    services.open = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // Proposes the file's own name in the user's home directory. An empty result means no target
    // was chosen.
    services.chooseTarget = [](QWidget *parent, const QString &fileName, const QString &filter) {
        return platform::getSaveFileName(parent, QStringLiteral("另存为"), QDir::home().filePath(fileName), filter);
    };
    return services;
}

// The order matters: the model is set before the selection is shared, the entries are added before
// the signals are connected, and FormCreate runs last because it uses all of these widgets.
ReportBrowserDialog::ReportBrowserDialog(QWidget *parent, TReportBrowserServices services)
    : QDialog(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("filevew"));
    setWindowTitle(QStringLiteral("文件浏览"));
    resize(820, 520);

    auto tool = [this](const char *name, const QString &hint, QStyle::StandardPixmap pixmap, int x) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(pixmap));
        b->setGeometry(x, 6, 28, 28);
        b->setAutoRaise(true);
        return b;
    };
    btnLargeIcons = tool("btnLargeIcons", QStringLiteral(" 大图标"), QStyle::SP_FileDialogContentsView, 8);
    btnSmallIcons = tool("btnSmallIcons", QStringLiteral("小图标"), QStyle::SP_FileDialogInfoView, 38);
    btnList = tool("btnList", QStringLiteral("列表"), QStyle::SP_FileDialogListView, 68);
    btnReport = tool("btnReport", QStringLiteral("详细资料"), QStyle::SP_FileDialogDetailedView, 98);
    ToolButton2 = new QToolButton(this);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("刷新"));
    ToolButton2->setGeometry(136, 6, 48, 28);

    makeLabel(QStringLiteral("公司名称"), this, 8, 42, 56);
    ComboBox1 = makeFilterBox("ComboBox1", this, 66, 42, 180);
    makeLabel(QStringLiteral("文件类型"), this, 256, 42, 56);
    ComboBox2 = makeFilterBox("ComboBox2", this, 314, 42, 150);
    // Sorted, as the filter reads the workbooks from index 0.
    ComboBox2->addItems(ReportFileTypeEntries());
    makeLabel(QStringLiteral("报 告 类 型"), this, 8, 74, 56);
    ComboBox4 = makeFilterBox("ComboBox4", this, 66, 74, 180);
    // The first entry added to an empty combo box becomes current. No signal is connected yet, so
    // no search starts, and FormCreate clears the choice afterwards.
    ComboBox4->addItems({QStringLiteral("结论报告"), QStringLiteral("文字报告"), QStringLiteral("图文报告"),
                         QStringLiteral("视图报告"), QStringLiteral("指标报告"), QStringLiteral("自定义报告"),
                         QStringLiteral("常用指标"), QStringLiteral("自定义指标"), QStringLiteral("趋势分析报告"),
                         QStringLiteral("结构分析报告"), QStringLiteral("利润表"), QStringLiteral("资产负债表"),
                         QStringLiteral("现金流量表")});
    CheckBox1 = new QCheckBox(QStringLiteral("创建时间"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(256, 74, 80, 24);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setGeometry(340, 74, 124, 24);

    // The four columns must keep the order in which addRow builds its cells: name, size, type,
    // time.
    m_rows = new QStandardItemModel(0, 4, this);
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("文件名"), QStringLiteral("文件大小"), QStringLiteral("文件类型"), QStringLiteral("创建日期")});
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_rows);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    // No click or key starts editing; only renameClicked does, by calling edit on the view.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    const int widths[4] = {200, 100, 150, 500};
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    m_iconView = new QListView(this);
    m_iconView->setObjectName(QStringLiteral("ListView1Icons"));
    m_iconView->setModel(m_rows);
    // With one selection model for both views, selectedRow can ask ListView1 even while the icons
    // are shown. This has to follow both setModel calls, since setModel gives a view a new
    // selection model, and both views must use the same model.
    m_iconView->setSelectionModel(ListView1->selectionModel());
    m_iconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_iconView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_iconView->setResizeMode(QListView::Adjust);
    m_iconView->hide();
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(ListView1), static_cast<QAbstractItemView *>(m_iconView)}) {
        // Both views occupy the same rectangle, and the view buttons show one while hiding the
        // other.
        view->setGeometry(8, 108, 804, 404);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QAbstractItemView::doubleClicked, this, &ReportBrowserDialog::fileDoubleClicked);
        // The position arrives in viewport coordinates, so it is mapped through the viewport and
        // not through the view, whose frame and header would shift the menu. PopupMenu1 is read
        // when the signal fires, so it may be created further down.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            PopupMenu1->popup(view->viewport()->mapToGlobal(pos));
        });
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    S1 = PopupMenu1->addAction(QStringLiteral("(&S)另存为"));
    S1->setObjectName(QStringLiteral("S1"));
    R1 = PopupMenu1->addAction(QStringLiteral("(&R)重命名"));
    R1->setObjectName(QStringLiteral("R1"));
    N1 = PopupMenu1->addAction(QStringLiteral("(&D)删除"));
    N1->setObjectName(QStringLiteral("N1"));

    connect(btnLargeIcons, &QToolButton::clicked, this, &ReportBrowserDialog::btnLargeIconsClick);
    connect(btnSmallIcons, &QToolButton::clicked, this, &ReportBrowserDialog::btnSmallIconsClick);
    connect(btnList, &QToolButton::clicked, this, &ReportBrowserDialog::btnListClick);
    connect(btnReport, &QToolButton::clicked, this, &ReportBrowserDialog::btnReportClick);
    // Refreshing is a full restart: it looks up the folder again, empties the filter boxes and
    // lists every file.
    connect(ToolButton2, &QToolButton::clicked, this, &ReportBrowserDialog::FormCreate);
    // currentTextChanged fires on typing as well as on picking, so the list is rebuilt with each
    // character.
    for (QComboBox *box : {ComboBox1, ComboBox2, ComboBox4})
        connect(box, &QComboBox::currentTextChanged, this, &ReportBrowserDialog::SearchFile);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &ReportBrowserDialog::SearchFile);
    // clicked reports the user only; a setChecked from code does not fire it, so FormActivate
    // calls the handler itself.
    connect(CheckBox1, &QCheckBox::clicked, this, &ReportBrowserDialog::creationTimeClicked);
    connect(S1, &QAction::triggered, this, &ReportBrowserDialog::saveAsClicked);
    connect(R1, &QAction::triggered, this, &ReportBrowserDialog::renameClicked);
    connect(N1, &QAction::triggered, this, &ReportBrowserDialog::deleteClicked);
    // itemChanged is also emitted for changes made by code, which is why ListView1Edited has to
    // look at m_filling.
    connect(m_rows, &QStandardItemModel::itemChanged, this, &ReportBrowserDialog::ListView1Edited);

    FormCreate();
}

void ReportBrowserDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Skipping it keeps the date the user has set.
    if (!event->spontaneous())
        FormActivate();
}

void ReportBrowserDialog::FormActivate()
{
    // Set quietly: the first listing shows every file until the user changes a filter.
    const bool blocked = DateTimePicker1->blockSignals(true);
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker1->blockSignals(blocked);
    // This emits no clicked signal, so the date field is brought into step by the call below.
    CheckBox1->setChecked(true);
    creationTimeClicked();
}

void ReportBrowserDialog::creationTimeClicked()
{
    DateTimePicker1->setEnabled(CheckBox1->isChecked());
}

// Resets the dialog to an unfiltered list. The files are listed before the company names are read,
// so trouble with the company cache does not cost the user the file list.
void ReportBrowserDialog::FormCreate()
{
    // If the lookup throws, the assignment does not happen and ReportFolder keeps its earlier
    // value.
    RunGuarded(this, [this] { ReportFolder = BrowserReportFolder(CurUser().Id); });
    for (QComboBox *box : {ComboBox1, ComboBox2, ComboBox4}) {
        // Each of the next two calls can change the text and would otherwise start a search per
        // box.
        const bool blocked = box->blockSignals(true);
        box->setCurrentIndex(-1);
        // Needed besides the index: with the index already at -1, setting it again would leave
        // typed text standing.
        box->clearEditText();
        box->blockSignals(blocked);
    }
    clearRows();
    for (const TReportFileEntry &file : ListReportFiles(ReportFolder))
        addRow(file, false);

    // Blocked until the box is refilled and emptied again, because clearing it and adding the
    // first name both change its text.
    const bool blocked = ComboBox1->blockSignals(true);
    ComboBox1->clear();
    RunGuarded(this, [this] {
        const dataset::DataSet corps = dataset::DataSet::loadFromFile(CorpsCachePath());
        for (int r = 0; r < corps.rowCount(); ++r)
            ComboBox1->addItem(corps.asString(r, QStringLiteral("corpname")));
    });
    // Adding to an empty box selects its first entry, so without this the first company would
    // stand in the filter.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
    ComboBox1->blockSignals(blocked);
}

// Runs on each filter change and calls ListReportFiles anew instead of hiding rows, so files added
// or removed since then are picked up as well. The rows are replaced, and the selection goes with
// them.
void ReportBrowserDialog::SearchFile()
{
    TReportFileFilter filter;
    filter.Company = ComboBox1->currentText();
    filter.FileTypeText = ComboBox2->currentText();
    // Text and index are both passed on because the box accepts free text, while the index can
    // only point to an entry of the list. It is -1 after FormCreate.
    filter.FileTypeIndex = ComboBox2->currentIndex();
    filter.ReportKind = ComboBox4->currentText();
    filter.Month = DateTimePicker1->date();
    clearRows();
    for (const TReportFileEntry &file : ListReportFiles(ReportFolder))
        if (PassesReportFilter(file, filter))
            addRow(file, true);
}

void ReportBrowserDialog::clearRows()
{
    m_filling = true;
    // removeRows keeps the column titles; clear() on the model would drop them too.
    m_rows->removeRows(0, m_rows->rowCount());
    m_filling = false;
}

// Appends one file as four cells. The name is stored twice: as the text the user may edit, and
// under NameRole as the name the file has on disk.
void ReportBrowserDialog::addRow(const TReportFileEntry &file, bool filtered)
{
    m_filling = true;
    auto *name = new QStandardItem(file.FileName);
    name->setData(file.FileName, NameRole);
    // Anything that is neither Word nor PowerPoint gets the spreadsheet icon.
    const QString icon = file.Kind == TReportFileKind::Word         ? QStringLiteral("x-office-document")
                         : file.Kind == TReportFileKind::PowerPoint ? QStringLiteral("x-office-presentation")
                                                                     : QStringLiteral("x-office-spreadsheet");
    // The style's plain file icon stands in where the icon theme lacks the named one.
    name->setIcon(QIcon::fromTheme(icon, style()->standardIcon(QStyle::SP_FileIcon)));
    name->setEditable(true);
    QList<QStandardItem *> row{name};
    for (const QString &text : {ReportFileSizeText(file.Size), ReportFileTypeText(file.Kind, filtered),
                                ReportFileTimeText(file.Created)}) {
        auto *cell = new QStandardItem(text);
        // Items are editable by default, so size, type and time have to be locked one by one; only
        // the name may change.
        cell->setEditable(false);
        row << cell;
    }
    // The model takes ownership of the cells, so they are deleted with their row.
    m_rows->appendRow(row);
    m_filling = false;
}

// isVisible is false for both views while the dialog itself is not shown. The second test then
// decides by the explicit hide: the icon view starts hidden, so the details view is the answer.
QAbstractItemView *ReportBrowserDialog::activeView() const
{
    return ListView1->isVisible() || m_iconView->isHidden() ? static_cast<QAbstractItemView *>(ListView1)
                                                            : static_cast<QAbstractItemView *>(m_iconView);
}

// The three icon layouts share m_iconView, and values set explicitly outlast a change of view
// mode. Each handler therefore sets flow, wrapping, icon size and grid size in full, or the
// previous layout would show through.
void ReportBrowserDialog::btnLargeIconsClick()
{
    m_iconView->setViewMode(QListView::IconMode);
    m_iconView->setFlow(QListView::LeftToRight);
    m_iconView->setWrapping(true);
    m_iconView->setIconSize(QSize(32, 32));
    m_iconView->setGridSize(QSize(120, 72));
    ListView1->hide();
    m_iconView->show();
}

// Differs from the list layout in its direction: entries run from left to right in fixed cells of
// 200 by 22.
void ReportBrowserDialog::btnSmallIconsClick()
{
    m_iconView->setViewMode(QListView::ListMode);
    m_iconView->setFlow(QListView::LeftToRight);
    m_iconView->setWrapping(true);
    m_iconView->setIconSize(QSize(16, 16));
    m_iconView->setGridSize(QSize(200, 22));
    ListView1->hide();
    m_iconView->show();
}

void ReportBrowserDialog::btnListClick()
{
    m_iconView->setViewMode(QListView::ListMode);
    m_iconView->setFlow(QListView::TopToBottom);
    m_iconView->setWrapping(true);
    m_iconView->setIconSize(QSize(16, 16));
    // An empty size switches the grid off, so the 120 by 72 or 200 by 22 cells of the other
    // layouts do not remain.
    m_iconView->setGridSize(QSize());
    ListView1->hide();
    m_iconView->show();
}

void ReportBrowserDialog::btnReportClick()
{
    m_iconView->hide();
    ListView1->show();
}

// selectedRows(0) reports a row only if all its columns are selected, as the details view does.
// The icon view selects just the name cell, so the selected cells are asked next. The result is -1
// without a selection, which callers must test before using rowName.
int ReportBrowserDialog::selectedRow() const
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows(0);
    if (!rows.isEmpty())
        return rows.first().row();
    const QModelIndexList cells = ListView1->selectionModel()->selectedIndexes();
    return cells.isEmpty() ? -1 : cells.first().row();
}

// Reads the stored disk name, not the visible text. The row must exist, because the item is used
// without a test.
QString ReportBrowserDialog::rowName(int row) const
{
    return m_rows->item(row, 0)->data(NameRole).toString();
}

// A double click first selects its row, so the selection tells which file is meant. Names of no
// known report kind are ignored without a message.
void ReportBrowserDialog::fileDoubleClicked()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString name = rowName(row);
    const std::optional<TReportFileKind> kind = ReportFileKindOf(name);
    if (!kind)
        return;
    const QString path = BrowserFilePath(ReportFolder, name);
    if (path.isEmpty() || !m_services.open)
        return;
    // Override cursors form a stack, so this call must be matched by exactly one restore, done
    // before the message so that it shows the normal pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = m_services.open(path);
    QApplication::restoreOverrideCursor();
    // A false answer is reported as the missing program for the file's kind, whatever kept the
    // file from opening.
    if (!opened)
        plainMessage(*kind == TReportFileKind::Word         ? QStringLiteral("没有安装WORD")
                     : *kind == TReportFileKind::PowerPoint ? QStringLiteral("没有安装POWERPOINT")
                                                            : QStringLiteral("没有安装EXCEL"),
                     this);
}

void ReportBrowserDialog::saveAsClicked()
{
    const int row = selectedRow();
    if (row < 0 || !m_services.chooseTarget)
        return;
    const QString name = rowName(row);
    // The pattern is a star followed by the extension of the file's kind; a name of no known kind
    // falls back to the Excel one.
    const QString filter = QLatin1Char('*') + ReportFileExtension(ReportFileKindOf(name).value_or(TReportFileKind::Excel));
    const QString target = m_services.chooseTarget(this, name, filter);
    // A failed copy ends the action without a word.
    if (!target.isEmpty())
        CopyReportFile(ReportFolder, name, target);
}

// Only opens the editor on the name cell. The rename itself happens in ListView1Edited once the
// editor commits its text.
void ReportBrowserDialog::renameClicked()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The editor has to open in the view on screen; in the hidden one the user would not see it.
    QAbstractItemView *view = activeView();
    const QModelIndex index = m_rows->index(row, 0);
    view->setCurrentIndex(index);
    view->edit(index);
}

// Turns a committed name edit into a rename on disk. At this point the text is already the new
// name while NameRole still holds the old one, so the two together give the rename its source and
// target.
void ReportBrowserDialog::ListView1Edited(QStandardItem *item)
{
    if (m_filling || item->column() != 0)
        return;
    const QString oldName = item->data(NameRole).toString();
    const QString newName = item->text();
    // The signal also comes for changes that leave the text alone, such as new data in another
    // role; those must not touch the file.
    if (newName == oldName)
        return;
    // Both branches below change the item and emit itemChanged again; the flag makes the nested
    // call return at once.
    m_filling = true;
    // The disk comes first: NameRole takes the new name only after the rename succeeded, so later
    // actions still find the file.
    if (RenameReportFile(ReportFolder, oldName, newName))
        item->setData(newName, NameRole);
    else
        // The file keeps its name, and so does its row.
        item->setText(oldName);
    m_filling = false;
}

// Asks first, with No as the default button, so a hasty Enter deletes nothing. The row goes only
// after the file is gone; on failure it stays and the user is told.
void ReportBrowserDialog::deleteClicked()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString name = rowName(row);
    if (platform::showMessage(QStringLiteral("确定要删除'") + name + QStringLiteral("'吗？"), QStringLiteral("提示窗"),
                              MsgIcon::Information, MsgButton::Yes | MsgButton::No, MsgButton::No, this)
        != MsgButton::Yes)
        return;
    if (!DeleteReportFile(ReportFolder, name)) {
        platform::showMessage(QStringLiteral("文件删除失败,请查看文件是否正在使用！"), QStringLiteral("提示窗"),
                              MsgIcon::Error, MsgButton::Ok, MsgButton::Ok, this);
        return;
    }
    m_filling = true;
    // Removing just this row leaves the filters and the rest of the listing as they are, without
    // reading the folder again.
    m_rows->removeRow(row);
    m_filling = false;
}
