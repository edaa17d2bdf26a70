/*
 * Shows a modal dialog whose grid pairs item names on the left with sheet row names on the right,
 * then hands the pairs to the import module or has the import undone. One combo box serves the
 * whole right column: selecting a cell moves the list there, and picking an entry stores its text,
 * line and bare name in that cell. pairs() and lines() read these cells back by grid row, so their
 * results match index by index. Each path that calls accept() sets m_closing first, which lets
 * closeEvent pass, and undone() tells the caller which way the dialog ended.
 */
#include "input_more_form.h"

#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

// Where an entry of the list and a chosen cell keep the row name, beside the line (Qt::UserRole).
constexpr int kNameRole = Qt::UserRole + 1;

} // namespace

TInputMoreForm::TInputMoreForm(const devuz::TImportTarget &Target, const QStringList &UnmatchedItems,
                               const QStringList &UnmatchedRowNames, const QList<int> &UnmatchedRowLines,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_target(Target)
{
    setObjectName(QStringLiteral("InputMoreForm"));
    setWindowTitle(QStringLiteral("数据匹配"));
    setModal(true);
    auto *root = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    BitBtn2 = new QPushButton(QStringLiteral("撤消"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default left on, Enter pressed in the dialog could trigger this button.
    BitBtn2->setAutoDefault(false);
    BitBtn3 = new QPushButton(QStringLiteral("导入"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();

    StringGrid1 = new QTableWidget(int(UnmatchedItems.size()), 2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("项目名"), QStringLiteral("被导入表的项目名称")});
    StringGrid1->setColumnWidth(0, 240);
    StringGrid1->setColumnWidth(1, 340);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Names come from the list, never from the keyboard.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < UnmatchedItems.size(); ++r) {
        auto *item = new QTableWidgetItem(UnmatchedItems[r]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(r, 0, item);
        // Every row gets an item here, though empty: pairs(), lines() and listChanged() use the
        // cell's item without a null check.
        StringGrid1->setItem(r, 1, new QTableWidgetItem(QString()));
    }
    root->addWidget(StringGrid1, 1);
    root->addWidget(new QLabel(QStringLiteral("将左右两列均有的项目对应起来，没有的项目无须对应。")));

    // The list of the row names no item took, laid over the current cell of the second column.
    ComboBox1 = new QComboBox(StringGrid1->viewport());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Each entry knows its row: the second of two rows of one name takes the second's figures, and
    // says which it is.
    const QStringList listed = UnmatchedRowNames.isEmpty() ? QStringList{QString()} : UnmatchedRowNames;
    // The names are counted before the list is filled, because the first of two equal names must
    // already show its number.
    QHash<QString, int> listings;
    for (const QString &name : listed)
        ++listings[name];
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const int line = UnmatchedRowLines.value(i, ++seen[listed[i]]);
        const QString shown = listings.value(listed[i]) > 1 && !listed[i].isEmpty()
                                  ? listed[i] + QStringLiteral("（第%1行）").arg(line)
                                  : listed[i];
        ComboBox1->addItem(shown, line);
        ComboBox1->setItemData(int(i), listed[i], kNameRole);
    }
    ComboBox1->hide();
    // The filter sits on the viewport because a scroll area's painting and resizing arrive there,
    // not at the table widget itself.
    StringGrid1->viewport()->installEventFilter(this);
    resize(640, 480);

    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { cellSelected(Row, Column); });
    // A click on the cell that is already current does not emit currentCellChanged; this second
    // connection brings the list up in that case too.
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TInputMoreForm::cellSelected);
    // Connected only after the list is filled: the first addItem makes entry 0 current, which
    // would otherwise run listChanged and write it into row 0.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TInputMoreForm::listChanged);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { importClicked(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { undoClicked(); }); });
}

QList<QPair<QString, QString>> TInputMoreForm::pairs() const
{
    QList<QPair<QString, QString>> out;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const QTableWidgetItem *chosen = StringGrid1->item(r, 1);
        const QVariant name = chosen->data(kNameRole);
        // The bare name is preferred over the cell's text, which may carry the line suffix:
        // 其他（第2行） is returned as 其他, and lines() supplies the 2. A cell without a choice has no
        // stored name and gives an empty string.
        out.append({StringGrid1->item(r, 0)->text(), (name.isValid() ? name.toString() : chosen->text()).trimmed()});
    }
    return out;
}

QList<int> TInputMoreForm::lines() const
{
    QList<int> out;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        out << std::max(1, StringGrid1->item(r, 1)->data(Qt::UserRole).toInt());
    return out;
}

void TInputMoreForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    move(204, 50);
    m_currentColumn = 1;
    // No cell counts as selected after showing, so placeList() does nothing until cellSelected()
    // runs.
    m_currentRow = -1;
}

void TInputMoreForm::closeEvent(QCloseEvent *event)
{
    // The year is imported but not yet matched: closing the window undoes it, when the user says so.
    if (!m_closing) {
        // The event is refused before the question is asked. On Yes the dialog closes through the
        // accept() in undoImport(); on No, or if the undo fails, it stays open.
        event->ignore();
        if (platform::showMessage(QStringLiteral("项目还没有匹配。关闭窗口将撤消本次导入的") + m_target.Year
                                      + QStringLiteral("年数据，是否撤消？"),
                                  QStringLiteral("提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No,
                                  this)
            == MsgButton::Yes)
            RunGuarded(this, [this] { undoImport(); });
        return;
    }
    QDialog::closeEvent(event);
}

void TInputMoreForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject(), which would end the dialog without an import or an
    // undo.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool TInputMoreForm::eventFilter(QObject *watched, QEvent *event)
{
    // The list follows its cell when the grid scrolls or resizes.
    if (watched == StringGrid1->viewport() && (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
        && ComboBox1->isVisible())
        placeList();
    return QDialog::eventFilter(watched, event);
}

void TInputMoreForm::cellSelected(int Row, int Column)
{
    m_currentRow = Row;
    m_currentColumn = Column;
    if (Column != 1 || Row < 0) {
        ComboBox1->hide();
        return;
    }
    {
        // Unblocked, this reset would reach listChanged and overwrite the choice already stored in
        // the cell.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    placeList();
    ComboBox1->show();
    ComboBox1->raise();
}

void TInputMoreForm::placeList()
{
    if (m_currentRow < 0 || m_currentColumn != 1)
        return;
    // visualRect is in viewport coordinates, and the list is a child of the viewport, so the
    // rectangle needs no mapping. The list is made slightly larger than its cell.
    const QRect cell = StringGrid1->visualRect(StringGrid1->model()->index(m_currentRow, 1));
    ComboBox1->setGeometry(cell.left(), cell.top(), cell.width() + 5, cell.height() + 8);
}

void TInputMoreForm::listChanged(int Index)
{
    if (Index < 0 || StringGrid1->rowCount() == 0)
        return;
    // Without a selected cell in the second column the choice goes to the first row.
    const int row = m_currentColumn == 1 && m_currentRow >= 0 ? m_currentRow : 0;
    StringGrid1->item(row, 1)->setText(ComboBox1->itemText(Index));
    StringGrid1->item(row, 1)->setData(Qt::UserRole, ComboBox1->itemData(Index));
    StringGrid1->item(row, 1)->setData(kNameRole, ComboBox1->itemData(Index, kNameRole));
}

void TInputMoreForm::importClicked()
{
    // The balance sheet's totals must come from the sheet.
    for (const auto &pair : pairs()) {
        for (const QString &total : {QStringLiteral("负债合计"), QStringLiteral("资产总计")}) {
            // Only items in the grid are checked: a total the import matched by itself is not
            // listed here and does not block.
            if (pair.first == total && pair.second.isEmpty()) {
                platform::showMessage(total + QStringLiteral("没有匹配！"), QStringLiteral("提示"), MsgIcon::Information,
                                      MsgButton::Ok, MsgButton::Ok, this);
                return;
            }
        }
    }
    // Override cursors stack, so every way out below restores this one exactly once, and does so
    // before a message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The returned target replaces the old one, so a later undo works on the import as
        // matched. If the call throws, the old target stays.
        m_target = devuz::ApplyManualMatches(m_target, pairs(), lines());
    } catch (const devuz::PairRefused &e) {
        // A pair whose row's figure cannot be stored for its item: nothing was written, and the
        // window stays for another row.
        QApplication::restoreOverrideCursor();
        platform::showMessage(e.text(), QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        return;
    } catch (const devuz::ImportRefused &e) {
        // The company was deleted on another desktop: its rows went with it, nothing is left to match.
        QApplication::restoreOverrideCursor();
        platform::showMessage(e.text(), QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        // Tells the caller that the import is gone, although the user pressed 导入.
        m_undone = true;
        m_closing = true;
        accept();
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    platform::showMessage(devuz::ClosingMessage(QStringLiteral("数据成功导入！！"), m_target.Notes), QStringLiteral("提示"),
                          MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
    m_closing = true;
    accept();
}

void TInputMoreForm::undoClicked()
{
    if (platform::showMessage(devuz::UndoQuestion(QStringLiteral("撤消本次导入："), m_target, devuz::PreviewUndo(m_target)),
                              QStringLiteral("提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No, this)
        != MsgButton::Yes)
        return;
    undoImport();
}

// Reached from the button and from closeEvent, after the user has agreed in either case. An
// exception other than ImportRefused leaves both flags unset and the dialog open, so the undo can
// be tried again.
void TInputMoreForm::undoImport()
{
    devuz::TUndoResult undone;
    try {
        undone = devuz::UndoImport(m_target);
    } catch (const devuz::ImportRefused &e) {
        // Deleted with its company on another desktop: nothing is left to take back.
        platform::showMessage(e.text(), QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, this);
        m_undone = true;
        m_closing = true;
        accept();
        return;
    }
    m_undone = true;
    m_closing = true;
    // What another program wrote meanwhile stays, and is named.
    if (undone.keptAnything())
        platform::showMessage(devuz::UndoneText(m_target, undone), QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok,
                              MsgButton::Ok, this);
    // The result code is the same as after a successful match; callers tell the two apart by
    // undone().
    accept();
}
