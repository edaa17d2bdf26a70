/*
 * Runs the dialog that decides which chapters a user-defined report contains, a small dialog that
 * renames a chapter, and the functions through which a report run reads the choices. The chapter
 * order, titles and ticks live in m_tree, and tree_left only mirrors it. A user's click changes
 * m_tree first, then syncTicks copies the ticks back with m_syncing set, so that the copying is
 * not taken for another click. Each showing reloads the model list, and closing without okClicked
 * unticks the tree. Form10() hands out one shared instance, so changes to the controls outlast a
 * single showing.
 */
#include "report_model_form.h"
#include "output/forms/form_buttons.h"

#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/guarded_call.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// Data slot in which each item of tree_left carries its node number in m_tree. Titles can be
// edited, so the number is what links an item to its node.
constexpr int NodeRole = Qt::UserRole;

// Null until Form10() makes the dialog, and null again after ReleaseForm10().
ReportModelDialog *g_form10 = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------
// ReportModelDialog

ReportModelDialog::ReportModelDialog(QWidget *parent) : QDialog(parent)
{
    // The controls come first because loadTree() fills tree_left.
    buildControls();
    RunGuarded(this, [this] { loadTree(); });
}

// Coordinates inside a group box count from that box: edt_name at (10, 24) in a box at (322, 10)
// appears at (332, 34) in the dialog.
void ReportModelDialog::buildControls()
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("模型设置"));
    setFixedSize(620, 470);

    tree_left = new QTreeWidget(this);
    tree_left->setObjectName(QStringLiteral("tree_left"));
    tree_left->setHeaderHidden(true);
    tree_left->setGeometry(10, 10, 300, 410);

    auto *add = new QGroupBox(QStringLiteral("模型添加"), this);
    add->setObjectName(QStringLiteral("GroupBox1"));
    add->setGeometry(322, 10, 288, 60);
    edt_name = new QLineEdit(add);
    edt_name->setObjectName(QStringLiteral("edt_name"));
    edt_name->setGeometry(10, 24, 170, 24);
    BitBtn5 = makeButton(add, "BitBtn5", QStringLiteral("保存"), 188, 23);

    auto *list = new QGroupBox(QStringLiteral("模型列表"), this);
    list->setObjectName(QStringLiteral("GroupBox2"));
    list->setGeometry(322, 76, 288, 200);
    Label2 = new QLabel(list);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 20, 268, 20);
    Tvw_BaoGao = new QTreeWidget(list);
    Tvw_BaoGao->setObjectName(QStringLiteral("Tvw_BaoGao"));
    Tvw_BaoGao->setHeaderHidden(true);
    Tvw_BaoGao->setRootIsDecorated(false);
    Tvw_BaoGao->setGeometry(10, 42, 170, 148);
    BitBtn2 = makeButton(list, "BitBtn2", QStringLiteral("默认模型"), 188, 42);
    BitBtn10 = makeButton(list, "BitBtn10", QStringLiteral("删除"), 188, 76);

    auto *label = new QLabel(QStringLiteral("小数点后位数"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(332, 288, 90, 22);
    // The text is handed to the report run as typed; nothing in this dialog checks that it is a
    // number.
    Edit2 = new QLineEdit(QStringLiteral("2"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(424, 288, 60, 22);
    CheckBox1 = new QCheckBox(QStringLiteral("显示目录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(332, 318, 90, 22);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("显示封面"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(430, 318, 90, 22);
    CheckBox3 = new QCheckBox(QStringLiteral("显示备注"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(528, 318, 80, 22);
    CheckBox3->setVisible(AllEditionsShown);

    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("全部选中"), 332, 350);
    BitBtn4 = makeButton(this, "BitBtn4", QStringLiteral("全部取消"), 426, 350);
    BitBtn8 = makeButton(this, "BitBtn8", QStringLiteral("恢复默认"), 520, 350);
    BitBtn6 = makeButton(this, "BitBtn6", QStringLiteral("上    移"), 332, 384);
    BitBtn7 = makeButton(this, "BitBtn7", QStringLiteral("下    移"), 426, 384);
    BitBtn9 = makeButton(this, "BitBtn9", QStringLiteral("修改名称"), 520, 384);
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("确定"), 520, 430);

    // itemChanged is also sent when the program alters an item, which is why code that writes to
    // tree_left sets m_syncing around it.
    connect(tree_left, &QTreeWidget::itemChanged, this, &ReportModelDialog::tree_leftItemChanged);
    // A click on an item's text passes its tick on as well, as a click on its box does.
    connect(tree_left, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // SetTicked is not called here, so Clicked starts from the tick that the node already has
        // in m_tree.
        m_tree.Clicked(nodeOf(item));
        syncTicks();
    });
    // Sent for the keyboard as well as the mouse, and also when code sets the current item;
    // LoadModelList and selectFirstModel block it for that reason.
    connect(Tvw_BaoGao, &QTreeWidget::currentItemChanged, this, [this] { Tvw_BaoGaoChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, &ReportModelDialog::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &ReportModelDialog::makeDefaultClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &ReportModelDialog::selectAllClicked);
    connect(BitBtn4, &QPushButton::clicked, this, &ReportModelDialog::clearAllClicked);
    connect(BitBtn5, &QPushButton::clicked, this, &ReportModelDialog::saveModelClicked);
    connect(BitBtn6, &QPushButton::clicked, this, &ReportModelDialog::moveUpClicked);
    connect(BitBtn7, &QPushButton::clicked, this, &ReportModelDialog::moveDownClicked);
    connect(BitBtn8, &QPushButton::clicked, this, &ReportModelDialog::restoreDefaultsClicked);
    connect(BitBtn9, &QPushButton::clicked, this, &ReportModelDialog::renameItemClicked);
    connect(BitBtn10, &QPushButton::clicked, this, &ReportModelDialog::deleteModelClicked);
}

// Replaces m_tree as a whole, so ticks, moves and new titles held in the previous tree are gone
// afterwards.
void ReportModelDialog::loadTree()
{
    m_tree = LoadMasterTree(CurUser().Rights);
    fillTreeView();
}

// Rebuilds the view from m_tree. All former items are deleted, so item pointers taken earlier are
// invalid and the caller has to set the current item again.
void ReportModelDialog::fillTreeView()
{
    // Setting check states below sends itemChanged; without the flag tree_leftItemChanged would
    // treat each one as a user's tick and call syncTicks on a half-built tree.
    m_syncing = true;
    tree_left->clear();
    // A std::function, because the lambda calls itself for the children. A parent is added before
    // its children: a root 0 with children 1 and 2 gives the rows 0, 1, 2.
    const std::function<void(int, QTreeWidgetItem *)> add = [&](int node, QTreeWidgetItem *parent) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_left);
        item->setText(0, m_tree.node(node).Title);
        item->setData(0, NodeRole, node);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, m_tree.node(node).Ticked ? Qt::Checked : Qt::Unchecked);
        for (int child : m_tree.node(node).Children)
            add(child, item);
    };
    for (int root : m_tree.Roots())
        add(root, nullptr);
    tree_left->expandAll();
    m_syncing = false;
}

// Copies every tick from m_tree to the view. The flag ends as false whatever it was before, so
// this must not be called inside another stretch that relies on m_syncing.
void ReportModelDialog::syncTicks()
{
    m_syncing = true;
    for (QTreeWidgetItemIterator it(tree_left); *it; ++it)
        (*it)->setCheckState(0, m_tree.node(nodeOf(*it)).Ticked ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

// The item must not be null; callers test currentItem() first.
int ReportModelDialog::nodeOf(const QTreeWidgetItem *item) const { return item->data(0, NodeRole).toInt(); }

// Searches the whole view and returns nullptr when no item carries the node. The pointer holds
// only until the next fillTreeView().
QTreeWidgetItem *ReportModelDialog::itemOf(int node) const
{
    for (QTreeWidgetItemIterator it(tree_left); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

void ReportModelDialog::tree_leftItemChanged(QTreeWidgetItem *item, int column)
{
    // Drops changes made by this class itself; the ticks and titles are all in column 0.
    if (m_syncing || column != 0)
        return;
    const int node = nodeOf(item);
    // The new tick is stored before Clicked runs, so that Clicked finds the state the user chose.
    // syncTicks then shows whatever else it changed in the tree.
    m_tree.SetTicked(node, item->checkState(0) == Qt::Checked);
    m_tree.Clicked(node);
    syncTicks();
}

QString ReportModelDialog::DecimalsText() const { return Edit2->text(); }
bool ReportModelDialog::ShowContents() const { return CheckBox1->isChecked(); }
bool ReportModelDialog::ShowCover() const { return CheckBox2->isChecked(); }
bool ReportModelDialog::ShowNotes() const { return CheckBox3->isChecked(); }

// Reads m_tree rather than the item's text. A chapter with an empty title gives an empty string,
// not nullopt, so ModelItemRenameDialog::Open tests for both.
std::optional<QString> ReportModelDialog::SelectedTitle() const
{
    const QTreeWidgetItem *item = tree_left->currentItem();
    if (!item)
        return std::nullopt;
    return m_tree.node(nodeOf(item)).Title;
}

void ReportModelDialog::SetSelectedTitle(const QString &Title)
{
    QTreeWidgetItem *item = tree_left->currentItem();
    if (!item)
        return;
    // The title goes to both m_tree and the item; with only the item changed, the next
    // fillTreeView() would bring the old title back.
    m_tree.SetTitle(nodeOf(item), Title);
    // setText also sends itemChanged, and without the flag a rename would be handled as a click on
    // the tick box.
    m_syncing = true;
    item->setText(0, Title);
    m_syncing = false;
}

void ReportModelDialog::showEvent(QShowEvent *event)
{
    // 显示备注 is one of the choices the editions hide; [edition] all = 1 shows it.
    CheckBox3->setVisible(AllEditionsShown);
    QDialog::showEvent(event);
    // The dialog is reused, so a 确定 from an earlier showing must not count for this one.
    m_confirmed = false;
    RunGuarded(this, [this] { LoadModelList(); });
}

void ReportModelDialog::tell(const TFormMessage &message)
{
    platform::showMessage(message.Text, message.Caption, message.Icon, platform::MsgButton::Ok, platform::MsgButton::Ok,
                          this);
}

// Label and names are both fetched before the list is cleared, so a failure while reading the
// names leaves the old rows in place.
void ReportModelDialog::LoadModelList()
{
    const int user = CurUser().Id;
    Label2->setText(DefaultModelLabel(user));
    const QStringList models = ModelListTexts(user);
    // Keeps currentItemChanged quiet during the refill, so that no model is loaded into the tree
    // by accident. The previous state is put back rather than plain false, which lets blocked
    // stretches nest.
    const bool blocked = Tvw_BaoGao->blockSignals(true);
    Tvw_BaoGao->clear();
    for (const QString &text : models)
        new QTreeWidgetItem(Tvw_BaoGao, {text});
    // With no current row, a click on any model counts as a change and loads its ticks, even if it
    // was the current one before.
    Tvw_BaoGao->setCurrentItem(nullptr);
    Tvw_BaoGao->blockSignals(blocked);
    // Without a default model the chapters the user last confirmed are ticked again.
    if (Label2->text() == u"当前默认：无") {
        // The test compares the label's wording, so the text here and the one from
        // DefaultModelLabel have to stay identical. With a default model the ticks are left as
        // they were.
        m_tree.TickItems(RememberedModelItems(user));
        syncTicks();
    }
}

// Mode 1 is used by 全部选中 and 2 by 全部取消; choosing a model and leaving without 确定 also pass 2.
void ReportModelDialog::Check(int Mode)
{
    m_tree.Check(Mode);
    syncTicks();
}

void ReportModelDialog::Tvw_BaoGaoChange()
{
    const QTreeWidgetItem *item = Tvw_BaoGao->currentItem();
    if (!item)
        return;
    // Clears the ticks of the model shown before. If the positions of the new model cannot be
    // read, the tree stays in this cleared state.
    Check(2);
    RunGuarded(this, [this, item] {
        m_tree.TickPositions(ModelSelfIds(item->text(0), CurUser().Id));
        syncTicks();
    });
}

// Makes the first model current and loads its ticks. The signal is blocked and the handler called
// directly, so it runs exactly once, even when the first row was already current and Qt would send
// nothing.
void ReportModelDialog::selectFirstModel()
{
    QTreeWidgetItem *first = Tvw_BaoGao->topLevelItem(0);
    if (!first)
        return;
    const bool blocked = Tvw_BaoGao->blockSignals(true);
    Tvw_BaoGao->setCurrentItem(first);
    Tvw_BaoGao->blockSignals(blocked);
    Tvw_BaoGaoChange();
}

void ReportModelDialog::okClicked()
{
    // Must be set before accept(), which ends in done(); done() unticks the tree while this is
    // false.
    m_confirmed = true;
    // Kept for the next showing, also after the program's next start; a file that cannot be
    // written only costs the ticks of the next showing.
    RunGuarded(this, [this] { RememberModelItems(CurUser().Id, m_tree.TickedItems()); });
    accept();
}

// accept(), reject() and the window's close button all come through here, so the unticking needs
// no separate handling for each way out.
void ReportModelDialog::done(int result)
{
    if (!m_confirmed)
        Check(2);
    QDialog::done(result);
}

void ReportModelDialog::saveModelClicked()
{
    RunGuarded(this, [this] {
        const TModelSaving saving = SaveModel(m_tree, edt_name->text(), CurUser().Id);
        tell(saving.Message);
        if (!saving.Saved)
            return;
        // The row takes the name returned by SaveModel, not the text typed, as later lookups use
        // the row's text.
        new QTreeWidgetItem(Tvw_BaoGao, {saving.Name});
        edt_name->clear();
        // The first model becomes current, not the new one: with A and B listed and C just saved,
        // C is added last and the tree shows A's ticks.
        selectFirstModel();
    });
}

void ReportModelDialog::makeDefaultClicked()
{
    RunGuarded(this, [this] {
        const QTreeWidgetItem *item = Tvw_BaoGao->currentItem();
        // Without a current row nullopt is passed, and SetDefaultModel still supplies the message
        // to show.
        const TFormMessage message =
            SetDefaultModel(item ? std::optional<QString>(item->text(0)) : std::nullopt, CurUser().Id);
        tell(message);
        // Here item serves only as a test, since LoadModelList deletes the rows.
        if (item)
            LoadModelList();
    });
}

void ReportModelDialog::deleteModelClicked()
{
    QTreeWidgetItem *item = Tvw_BaoGao->currentItem();
    if (!item)
        return;
    // Copied because the title is needed for the question and the deletion, while the row itself
    // is deleted later.
    const QString title = item->text(0);
    if (platform::showMessage(DeleteModelQuestion(title), QStringLiteral("信息"), platform::MsgIcon::Question,
                              platform::MsgButton::Ok | platform::MsgButton::Cancel, platform::MsgButton::Ok, this)
        != platform::MsgButton::Ok)
        return;
    RunGuarded(this, [this, item, title] {
        const TModelDeletion deletion = DeleteModel(title, CurUser().Id);
        tell(deletion.Message);
        if (!deletion.Deleted)
            return;
        // Deleting the item also takes it out of the list widget.
        delete item;
        selectFirstModel();
        // Comes last to renew the default label and the rows from what is stored; it leaves no
        // model current.
        LoadModelList();
    });
}

void ReportModelDialog::moveUpClicked()
{
    QTreeWidgetItem *item = tree_left->currentItem();
    if (!item)
        return;
    // Taken before the refill, which deletes item. The number leads itemOf() to the moved
    // chapter's new row.
    const int node = nodeOf(item);
    // False means that nothing moved, so the view and its current item stay untouched.
    if (!m_tree.MoveUp(node))
        return;
    fillTreeView();
    tree_left->setCurrentItem(itemOf(node));
}

void ReportModelDialog::moveDownClicked()
{
    QTreeWidgetItem *item = tree_left->currentItem();
    if (!item)
        return;
    const int node = nodeOf(item);
    if (!m_tree.MoveDown(node))
        return;
    // Rebuilt as in moveUpClicked, with the chapter found again by its number so that repeated
    // clicks keep moving the same one.
    fillTreeView();
    tree_left->setCurrentItem(itemOf(node));
}

void ReportModelDialog::restoreDefaultsClicked()
{
    RunGuarded(this, [this] {
        loadTree();
        // The tree may be empty, in which case there is no item to select.
        if (QTreeWidgetItem *first = tree_left->topLevelItem(0))
            tree_left->setCurrentItem(first);
    });
}

void ReportModelDialog::renameItemClicked() { ModelItemRenameDialog::Open(this); }

// ---------------------------------------------------------------------------------------------
// ModelItemRenameDialog

ModelItemRenameDialog::ModelItemRenameDialog(ReportModelDialog *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral("修改设置项"));
    setFixedSize(300, 130);
    auto *label = new QLabel(QStringLiteral("输入修改内容"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(16, 14, 200, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 38, 268, 24);
    auto *ok = makeButton(this, "BitBtn1", QStringLiteral("确     定"), 60, 84);
    auto *back = makeButton(this, "BitBtn2", QStringLiteral("返    回"), 160, 84);
    connect(ok, &QPushButton::clicked, this, &ModelItemRenameDialog::okClicked);
    connect(back, &QPushButton::clicked, this, &ModelItemRenameDialog::closeClicked);
}

void ModelItemRenameDialog::Open(ReportModelDialog *owner)
{
    const std::optional<QString> title = owner->SelectedTitle();
    if (!title || title->isEmpty()) {
        platform::showMessage(QStringLiteral("请选择修改项！"), QStringLiteral("信息窗"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, owner);
        return;
    }
    // A local object is enough, as exec() returns only after the dialog has closed.
    ModelItemRenameDialog form(owner);
    form.Edit1->setText(*title);
    form.exec();
}

void ModelItemRenameDialog::okClicked()
{
    // An empty text leaves the title as it was; the dialog closes either way.
    if (!Edit1->text().isEmpty())
        m_owner->SetSelectedTitle(Edit1->text());
    close();
}

// ---------------------------------------------------------------------------------------------
// The program's instance

ReportModelDialog &Form10()
{
    if (!g_form10) {
        // Without a parent no other widget frees it; ReleaseForm10() has to.
        g_form10 = new ReportModelDialog(nullptr);
        // The form can be released and made again, but its post routine is to be registered only
        // once.
        static bool routineAdded = false;
        if (!routineAdded) {
            // Qt runs post routines while the application object is being destroyed, so the widget
            // does not outlive it.
            qAddPostRoutine(ReleaseForm10);
            routineAdded = true;
        }
    }
    return *g_form10;
}

bool HasForm10() { return g_form10 != nullptr; }

// Harmless without an instance. Resetting the pointer lets Form10() make a new one; references
// obtained earlier are invalid.
void ReleaseForm10()
{
    delete g_form10;
    g_form10 = nullptr;
}

TReportModelChoice CurrentReportModelChoice()
{
    const ReportModelDialog &form = Form10();
    // Values fill the struct in the order of its fields. Three of them are bool, so a changed
    // order there would compile and swap switches silently.
    return {form.DecimalsText(), form.ShowContents(), form.ShowCover(), form.ShowNotes()};
}

// Makes the dialog if there is none yet, which loads the tree for the current user.
QList<TModelItemRef> TickedModelItems() { return Form10().TickedItems(); }

void ShowModelSettings() { Form10().exec(); }
