/*
 * Lets the user compose a table from picked indicators, periods and column kinds, then export it
 * or save its definition. The pickers object holds the source and target trees, the periods and
 * the kind, while this dialog adds the column ticks, the share base and the title. Column kinds
 * are handled by their row number in the tick list, and row 3 is the share column, which needs a
 * base indicator. Export and save each check their input first and stop at the first hint shown. A
 * stored definition comes back in through loadDefinition, which fills the same controls that
 * export and save read.
 */
#include "table_designer_dialog.h"

#include "designer_common.h"
#include "designer_pickers_ui.h"
#include "form_controls.h"

#include "indicators/designer_export.h"
#include "indicators/user_defined_store.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

void tableHint(const QString &Text, QWidget *Parent)
{
    platform::showMessage(Text, QStringLiteral("指示窗"), platform::MsgIcon::Error, platform::MsgButton::Ok,
                          platform::MsgButton::Ok, Parent);
}

QAction *popupAction(QWidget *Owner, const char *Name, const QString &Text)
{
    auto *action = new QAction(Text, Owner);
    action->setObjectName(QLatin1String(Name));
    Owner->addAction(action);
    return action;
}

} // namespace

TableDesignerDialog::TableDesignerDialog(const QStringList &Years, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form28"));
    setWindowTitle(QStringLiteral("自定义表"));
    setFixedSize(780, 520);
    // Created first, because the context menus below are attached to its two trees.
    m_pickers = new DesignerPickers(this, true, Years);

    auto *kinds = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("表 列"), 590, 10, 170, 130);
    CheckListBox1 = new QListWidget(kinds);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(8, 20, 154, 100);
    // The order of this list gives each kind its number: tickedKinds and loadDefinition both work
    // with these row indexes, so reordering the kinds changes what the literals 1, 2 and 3 in this
    // file refer to.
    for (const QString &k : CustomColumnKinds()) {
        auto *item = new QListWidgetItem(k, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Label1 = MakeControl<QLabel>(this, "Label1", QStringLiteral("占比"), 590, 150, 40, 22);
    Edit1 = MakeControl<QLineEdit>(this, "Edit1", QString(), 630, 150, 130, 22);
    // Edit1 shows the base's name and is filled by shareClicked or loadDefinition, not by typing.
    // Edit2 holds the matching specification and stays hidden, as kindsChanged only shows Label1
    // and Edit1.
    Edit1->setReadOnly(true);
    Edit2 = MakeControl<QLineEdit>(this, "Edit2", QString(), 630, 176, 130, 22);
    Label1->setVisible(false);
    Edit1->setVisible(false);
    Edit2->setVisible(false);
    MakeControl<QLabel>(this, "Label2", QStringLiteral("导出表名称："), 450, 290, 100, 22);
    Edit3 = MakeControl<QLineEdit>(this, "Edit3", QStringLiteral("自定义表"), 450, 314, 310, 24);

    auto *all = MakeControl<QPushButton>(this, "BitBtn5", QStringLiteral("全        选"), 590, 210, 100, 28);
    auto *clear = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("清        空"), 590, 246, 100, 28);
    auto *exportButton = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("导  出  表"), 450, 470, 96, 30);
    auto *save = MakeControl<QPushButton>(this, "BitBtn6", QStringLiteral("保       存"), 556, 470, 96, 30);
    auto *back = MakeControl<QPushButton>(this, "BitBtn4", QStringLiteral("返       回"), 662, 470, 96, 30);

    // With this policy Qt builds the right-click menu from the actions added to the widget, so
    // popupAction needs no QMenu.
    m_pickers->tw_Source->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *addAll = popupAction(m_pickers->tw_Source, "N1", QStringLiteral("增加全部"));
    QAction *share = popupAction(m_pickers->tw_Source, "N2", QStringLiteral("占比"));
    m_pickers->Tw_Target->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *clearRows = popupAction(m_pickers->Tw_Target, "N3", QStringLiteral("清空"));
    QAction *deleteRow = popupAction(m_pickers->Tw_Target, "N4", QStringLiteral("删除当前指标"));

    // Wraps a handler so that it runs through RunGuarded with this dialog. The handler is captured
    // by value, since the connection outlives the constructor.
    const auto guard = [this](auto Handler) { return [this, Handler] { RunGuarded(this, Handler); }; };
    connect(all, &QPushButton::clicked, this, guard([this] { m_pickers->selectAllClicked(); }));
    connect(addAll, &QAction::triggered, this, guard([this] { m_pickers->selectAllClicked(); }));
    connect(clear, &QPushButton::clicked, this, guard([this] { m_pickers->clearClicked(); }));
    connect(clearRows, &QAction::triggered, this, guard([this] { m_pickers->clearClicked(); }));
    connect(share, &QAction::triggered, this, guard([this] { shareClicked(); }));
    connect(deleteRow, &QAction::triggered, this, guard([this] { deleteRowClicked(); }));
    connect(exportButton, &QPushButton::clicked, this, guard([this] { exportClicked(); }));
    connect(save, &QPushButton::clicked, this, guard([this] { saveClicked(); }));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the list is filled: setting the initial check states emits itemChanged too,
    // and kindsChanged would then run before Label1 and Edit1 were created.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { kindsChanged(); });
}

void TableDesignerDialog::showEvent(QShowEvent *event)
{
    // The export state is shared beyond this dialog, so it is reset at each showing, before the
    // user can start an export.
    ResetUserExportState();
    QDialog::showEvent(event);
}

QList<int> TableDesignerDialog::tickedKinds() const
{
    // Row numbers come out in ascending order: ticks on the first and fourth rows give 0 and 3.
    QList<int> out;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            out << i;
    return out;
}

void TableDesignerDialog::kindsChanged()
{
    const bool share = tickedKinds().contains(3);
    Label1->setVisible(share);
    Edit1->setVisible(share);
}

// Takes the current source node as the share base, writing name and specification together so that
// the two fields describe the same item. With no current node the earlier base stays.
void TableDesignerDialog::shareClicked()
{
    const QTreeWidgetItem *node = m_pickers->tw_Source->currentItem();
    if (!node)
        return;
    const TDesignerItem item = DesignerPickers::itemOf(node);
    Edit1->setText(BaseNameOf(item));
    Edit2->setText(BaseSpecOf(item));
}

void TableDesignerDialog::deleteRowClicked()
{
    // Deleting a tree item also takes it and its children out of the tree. With no current item
    // the pointer is null and the delete does nothing.
    delete m_pickers->Tw_Target->currentItem();
}

// Checks periods, rows, column kinds and share base in that order and shows only the first hint
// that applies. The emptiness test on Edit1 comes before shareBaseUsable, so a base that was never
// picked gets its own message.
bool TableDesignerDialog::exportAllowed()
{
    if (m_pickers->periods().isEmpty()) {
        tableHint(QStringLiteral("分析年份不足！"), this);
        return false;
    }
    if (m_pickers->Tw_Target->topLevelItemCount() == 0) {
        tableHint(QStringLiteral("先选择要显示的指标！"), this);
        return false;
    }
    if (tickedKinds().isEmpty()) {
        tableHint(QStringLiteral("先选择要比较的指标！"), this);
        return false;
    }
    if (tickedKinds().contains(3) && Edit1->text().isEmpty()) {
        tableHint(QStringLiteral("先选择占比！"), this);
        return false;
    }
    return shareBaseUsable();
}

bool TableDesignerDialog::shareBaseUsable()
{
    // The base matters only while the share column is ticked; otherwise whatever Edit2 still holds
    // is ignored.
    if (!tickedKinds().contains(3))
        return true;
    const QString problem = ShareBaseProblem(Edit2->text(), Edit1->text());
    if (!problem.isEmpty())
        tableHint(problem, this);
    return problem.isEmpty();
}

void TableDesignerDialog::exportClicked()
{
    if (!exportAllowed())
        return;
    TExportState &state = exportState();
    const QString title = Edit3->text().isEmpty() ? QStringLiteral("自定义表") : Edit3->text();
    // The subtitle falls back to the title, which itself falls back to the fixed name when Edit3
    // is empty.
    const QString subtitle = state.ExportTableSubtitle.isEmpty() ? title : state.ExportTableSubtitle;
    const TExportResult done =
        ExportCustomTable(DesignerWriterFactory(this), m_pickers->kind(), m_pickers->periods(), title, subtitle,
                          ChosenKinds(tickedKinds(), Edit2->text()), TableRowsOf(m_pickers->targetItems()), DesignerExportTime(), state);
    if (done.Written && tickedKinds().contains(3)) {
        // Shares of a base that is 0 have no value: said, not left as a column of N/A.
        const bool prior = tickedKinds().contains(1) || tickedKinds().contains(2);
        const TAnalysisContext &context = analysisContext();
        // When column 1 or 2 is ticked, one period is left out of the count handed to the check: a
        // ComparePeriodCount of 4 is passed as 3, but as 4 when neither is ticked.
        const QStringList zero = ShareBaseZeroPeriods(Edit2->text(), context.ComparePeriodCount - (prior ? 1 : 0));
        if (!zero.isEmpty())
            platform::showMessage(QStringLiteral("占比的基准“%1”在%2的数值为0（或没有数据），这些期间的占比记为N/A。")
                                      .arg(Edit1->text(), zero.join(u'、')),
                                  QStringLiteral("提示窗"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
    }
    ShowSavedDesignerDocument(done.SavedPath, this);
}

// Repeats the export checks except the one for periods, because the stored definition consists of
// name, column type, items and user id and has no periods in it.
void TableDesignerDialog::saveClicked()
{
    if (m_pickers->Tw_Target->topLevelItemCount() == 0) {
        tableHint(QStringLiteral("先选择要显示的指标！"), this);
        return;
    }
    if (tickedKinds().isEmpty()) {
        tableHint(QStringLiteral("先选择要比较的指标！"), this);
        return;
    }
    if (tickedKinds().contains(3) && Edit1->text().isEmpty()) {
        tableHint(QStringLiteral("先选择占比！"), this);
        return;
    }
    if (!shareBaseUsable())
        return;
    QString name;
    // A false result ends the save quietly, with nothing stored and no message.
    if (!AskDesignerName(this, QStringLiteral("自定义表"), name, QStringLiteral("db_tabledefine"), QStringLiteral("tablename")))
        return;
    try {
        // A failure to store arrives as an exception; the user is told and the dialog stays open
        // with its contents, so the save can be tried again.
        SaveTableDefinition(name, ColumnTypeText(tickedKinds(), Edit2->text()), m_pickers->targetItems(), CurUser().Id);
    } catch (const std::exception &) {
        platform::showMessage(QStringLiteral("信息保存失败"), QStringLiteral("提示信息"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    platform::showMessage(QStringLiteral("信息已保存"), QStringLiteral("提示信息"), platform::MsgIcon::Information,
                          platform::MsgButton::Ok, platform::MsgButton::Ok, this);
}

void TableDesignerDialog::loadDefinition(const QList<TDesignerItem> &Items, const QString &ColumnType,
                                         const QStringList &Labels, const QString &Kind, const QString &Title)
{
    m_pickers->setTargetItems(Items);
    const TColumnType type = ParseColumnType(ColumnType);
    // Each changed tick emits itemChanged, so kindsChanged shows or hides the share fields here
    // without a separate call.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(type.Kinds.contains(i) ? Qt::Checked : Qt::Unchecked);
    if (!type.BaseSpec.isEmpty()) {
        Edit2->setText(type.BaseSpec);
        // The displayed name is rebuilt from the part of the specification before the first '$',
        // passed through KeyRest and stripped of spaces. Without a '$', indexOf gives -1 and
        // left(-1) returns the whole text.
        Edit1->setText(KeyRest(type.BaseSpec.left(type.BaseSpec.indexOf(u'$'))).remove(u' '));
    }
    {
        // Signals of the combo box are held back so that setting the kind does not trigger
        // whatever is connected to a change by the user. The inner block ends the hold before the
        // periods are set.
        const QSignalBlocker hold(m_pickers->cj_cbbox);
        m_pickers->cj_cbbox->setCurrentText(Kind);
    }
    m_pickers->setPeriods(Labels);
    Edit3->setText(Title);
}
