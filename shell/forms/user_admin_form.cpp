/*
 * Runs the dialogs that manage organisations, their users and user rights, and that pick who takes
 * over a deleted user's companies. A command in the manager dialog reads the current tree node or
 * grid row, passes the checks from shell/user_admin, and then asks for confirmation or opens a
 * sub-dialog. Checks hand back an optional refusal, which allowed() turns into a message and a yes
 * or no. The user grid mirrors cdsUser row by row, so a grid row number serves as the index into
 * the data set. ShowOrgDialog() and ShowUserDialog() fill their dialog before running it modally.
 */
#include "user_admin_form.h"

#include "company_tree_view.h"
#include "guarded_call.h"

#include "platform/message_box.h"
#include "shell/user_admin.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace useradmin;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

void refuse(const TRefusal &refusal, QWidget *parent)
{
    platform::showMessage(refusal.Text, refusal.Caption, MsgIcon::Error, MsgButton::Ok, MsgButton::Ok, parent);
}

// Shows the refusal when there is one; true when the action may go on.
bool allowed(const TCheck &check, QWidget *parent)
{
    if (check)
        refuse(*check, parent);
    return !check;
}

// Auto-default is switched off because Qt turns it on for push buttons inside a dialog, and Return
// in a text field would then press one of them.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 84)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 28);
    b->setAutoDefault(false);
    return b;
}

// Puts an 80 pixel label at x and the field 84 pixels further right, leaving a gap of 4. With x =
// 16 and the default width the field runs from 100 to 270. Only the field is returned; the parent
// widget owns both.
QLineEdit *makeEdit(QWidget *parent, const char *name, const QString &label, int x, int y, int w = 170)
{
    auto *l = new QLabel(label, parent);
    l->setGeometry(x, y, 80, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x + 84, y, w, 24);
    return e;
}

QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, 220, 24);
    return c;
}

// Makes a grid the user can't edit, with one whole row selected at a time, so its texts stay those
// of the data set it was filled from and one row number describes the choice.
QTableWidget *makeGrid(QWidget *parent, const char *name)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// Copies the data set cell by cell in its own row order. Callers take a grid row as a data set
// row, so sorting the grid or skipping rows here would make them act on the wrong record. The
// table owns the items, and clear() deletes the old ones.
void fillGrid(QTableWidget *grid, const dataset::DataSet &data)
{
    grid->clear();
    grid->setColumnCount(data.fieldCount());
    grid->setRowCount(data.rowCount());
    QStringList headers;
    for (const dataset::FieldDef &f : data.fields())
        headers << f.name;
    grid->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < data.rowCount(); ++row)
        for (int col = 0; col < data.fieldCount(); ++col)
            grid->setItem(row, col, new QTableWidgetItem(data.asString(row, col)));
    // Column 1 is preferred because fillUserGrid() hides column 0. With 4 rows and 5 fields the
    // current cell becomes (0, 1), with a single field (0, 0).
    if (data.rowCount() > 0)
        grid->setCurrentCell(0, data.fieldCount() > 1 ? 1 : 0);
}

// The grid's current row; a grid with rows always has one, as a dataset has a current record.
int gridRow(const QTableWidget *grid)
{
    if (grid->rowCount() == 0)
        return -1;
    // Qt reports -1 while no cell is current; row 0 stands in then, so a filled grid gives a
    // usable index.
    return grid->currentRow() < 0 ? 0 : grid->currentRow();
}

QListWidgetItem *addCheckItem(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so the state must be set even
    // when it is unchecked.
    item->setCheckState(Qt::Unchecked);
    return item;
}

void setAllChecked(QListWidget *list, bool checked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// OrganisationManagerDialog

OrganisationManagerDialog::OrganisationManagerDialog(QWidget *parent) : QDialog(parent)
{
    buildControls();
}

OrganisationManagerDialog::~OrganisationManagerDialog()
{
    // The tree is a child widget and is deleted after this body by the base class, so its nodes
    // still exist here.
    FreeNodeData(tvOrg);
}

// Creates the widgets first and connects the signals last, so no handler can run while a member
// pointer it uses is still null. Each widget gets a Qt parent that deletes it; the members are
// plain references.
void OrganisationManagerDialog::buildControls()
{
    setObjectName(QStringLiteral("FrmOrgManage"));
    setWindowTitle(QStringLiteral("组织机构及用户管理"));
    resize(930, 658);

    auto *left = new QGroupBox(QStringLiteral("组织机构列表"), this);
    left->setObjectName(QStringLiteral("GroupBox1"));
    left->setGeometry(8, 8, 290, 642);
    tvOrg = new QTreeWidget(left);
    tvOrg->setObjectName(QStringLiteral("tvOrg"));
    tvOrg->setGeometry(8, 22, 274, 568);
    tvOrg->setHeaderHidden(true);
    tvOrg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvOrg->setContextMenuPolicy(Qt::CustomContextMenu);
    btnAdd = makeButton(left, "btnAdd", QStringLiteral("添加机构"), 40, 602);
    btnEdit = makeButton(left, "btnEdit", QStringLiteral("修改机构"), 160, 602);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("组织机构添加"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("组织机构修改"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("组织机构删除"));
    N3->setObjectName(QStringLiteral("N3"));

    auto *right = new QGroupBox(QStringLiteral("当前组织机构信息"), this);
    right->setObjectName(QStringLiteral("GroupBox2"));
    right->setGeometry(306, 8, 616, 642);
    gbOrgInfo = new QGroupBox(right);
    gbOrgInfo->setObjectName(QStringLiteral("gbOrgInfo"));
    gbOrgInfo->setGeometry(8, 22, 600, 64);
    btnUserAdd = makeButton(gbOrgInfo, "btnUserAdd", QStringLiteral("添加用户"), 16, 24);
    btnEditUser = makeButton(gbOrgInfo, "btnEditUser", QStringLiteral("修改用户"), 128, 24);
    SpeedButton5 = makeButton(gbOrgInfo, "SpeedButton5", QStringLiteral("删除用户"), 240, 24);
    btnUserPwd = makeButton(gbOrgInfo, "btnUserPwd", QStringLiteral("密码初始化"), 352, 24);
    SpeedButton2 = makeButton(gbOrgInfo, "SpeedButton2", QStringLiteral("返回"), 464, 24);

    auto *users = new QGroupBox(QStringLiteral("用户列表"), right);
    users->setObjectName(QStringLiteral("GroupBox3"));
    users->setGeometry(8, 94, 600, 540);
    DBUserGrid = makeGrid(users, "DBUserGrid");
    DBUserGrid->setGeometry(8, 22, 584, 508);

    // Wraps a member function into a slot that runs through RunGuarded. The pointer and the
    // handler are captured by value, since the returned lambda lives on in the connection after
    // this function has ended. It takes no arguments, so Qt drops those of the signal, such as the
    // checked flag of clicked.
    const auto guarded = [this](void (OrganisationManagerDialog::*handler)()) {
        return [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    // Follows the current item, not the mouse, so moving through the tree with the keyboard loads
    // the users too.
    connect(tvOrg, &QTreeWidget::currentItemChanged, this, guarded(&OrganisationManagerDialog::tvOrgClick));
    // A scroll area reports this position in viewport coordinates, so it is the viewport that must
    // map it to the screen.
    connect(tvOrg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(tvOrg->viewport()->mapToGlobal(pos)); });
    connect(N1, &QAction::triggered, this, guarded(&OrganisationManagerDialog::btnAddClick));
    connect(N2, &QAction::triggered, this, guarded(&OrganisationManagerDialog::btnEditClick));
    connect(N3, &QAction::triggered, this, guarded(&OrganisationManagerDialog::deleteOrganisationClicked));
    connect(btnAdd, &QPushButton::clicked, this, guarded(&OrganisationManagerDialog::btnAddClick));
    connect(btnEdit, &QPushButton::clicked, this, guarded(&OrganisationManagerDialog::btnEditClick));
    connect(btnUserAdd, &QPushButton::clicked, this, guarded(&OrganisationManagerDialog::btnUserAddClick));
    connect(btnEditUser, &QPushButton::clicked, this, guarded(&OrganisationManagerDialog::btnEditUserClick));
    connect(SpeedButton5, &QPushButton::clicked, this, guarded(&OrganisationManagerDialog::deleteUserClicked));
    connect(btnUserPwd, &QPushButton::clicked, this, guarded(&OrganisationManagerDialog::btnUserPwdClick));
    connect(SpeedButton2, &QPushButton::clicked, this, &OrganisationManagerDialog::closeClicked);
}

// The same dialog object can be shown again after it was closed, so loading hangs on the show
// event and not on the constructor.
void OrganisationManagerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded(this, [this] { FormShow(); });
}

void OrganisationManagerDialog::FormShow()
{
    RefreshAll();
    // Starts a new count for this showing; whoever ran the dialog reads the flag after it closes.
    Changed = false;
}

// Reloads users and organisations and builds the tree anew. Every tree item is replaced, so a
// QTreeWidgetItem pointer taken earlier is dead afterwards, and the selection goes back to the
// first top node.
void OrganisationManagerDialog::RefreshAll()
{
    // Without the blocker, clearing and refilling the tree would fire currentItemChanged and run
    // tvOrgClick() on a half-built tree. It holds to the end of the function, which is why
    // tvOrgClick() is called by hand below.
    const QSignalBlocker block(tvOrg);
    // Has to come before clear(), which deletes the nodes.
    FreeNodeData(tvOrg);
    tvOrg->clear();
    // Comes before the closing tvOrgClick(), which reads the users from the file at
    // UserCachePath().
    CacheUsers();
    const dataset::DataSet orgs = CacheOrganisations();
    // AddOrgNode() runs first as an argument and yields the item under which the children go; a
    // null parent marks a top node.
    for (const TCompanyTreeNode &top : OrgManagerTree(CurUser(), orgs))
        AddOrgChildren(top.Children, AddOrgNode(tvOrg, nullptr, top.Org));
    tvOrg->expandAll();
    if (tvOrg->topLevelItemCount() > 0)
        tvOrg->setCurrentItem(tvOrg->topLevelItem(0));
    tvOrgClick();
}

// Walks the subtree depth first: each child is added under the parent, and its new item becomes
// the parent for the next level. An empty list ends the recursion.
void OrganisationManagerDialog::AddOrgChildren(const QList<TCompanyTreeNode> &children, QTreeWidgetItem *parent)
{
    for (const TCompanyTreeNode &child : children)
        AddOrgChildren(child.Children, AddOrgNode(tvOrg, parent, child.Org));
}

// Returns a copy, not a reference into the tree, so the result stays valid when RefreshAll()
// deletes the nodes.
std::optional<TOrgNodeInfo> OrganisationManagerDialog::selectedOrg() const
{
    return OrgNodeInfo(tvOrg->currentItem());
}

// Loads the cached user file afresh, keeps the users of the current organisation in cdsUser and
// shows them. Without an organisation it returns early, and the grid, cdsUser and the title stay
// as they were.
void OrganisationManagerDialog::tvOrgClick()
{
    const std::optional<TOrgNodeInfo> org = selectedOrg();
    if (!org)
        return;
    cdsUser = UsersOfOrg(dataset::DataSet::loadFromFile(UserCachePath()), org->OrgID);
    fillUserGrid();
    gbOrgInfo->setTitle(org->OrgName + QStringLiteral("（") + QString::number(org->OrgID) + QStringLiteral("）"));
}

// Must follow each change of cdsUser, or currentUserRow() would point at another record than the
// one shown. Column 0 stays in the grid but hidden, so column numbers still match the field
// numbers.
void OrganisationManagerDialog::fillUserGrid()
{
    fillGrid(DBUserGrid, cdsUser);
    for (int col = 1; col < DBUserGrid->columnCount(); ++col)
        DBUserGrid->setColumnWidth(col, 100);
    if (DBUserGrid->columnCount() > 0)
        DBUserGrid->setColumnHidden(0, true);
}

int OrganisationManagerDialog::currentUserRow() const
{
    return gridRow(DBUserGrid);
}

void OrganisationManagerDialog::btnAddClick()
{
    const std::optional<TOrgNodeInfo> org = selectedOrg();
    // The right is checked before the dialog opens, so a user without it isn't asked for input
    // first.
    if (!org || !allowed(CheckManager(TAdminCommand::AddOrg, CurUser()), this))
        return;
    // Mode 0 makes the selected organisation the parent of the new one. A cancelled dialog leaves
    // both the tree and Changed untouched.
    if (ShowOrgDialog(*org, 0, this) == QDialog::Accepted) {
        Changed = true;
        RefreshAll();
    }
}

void OrganisationManagerDialog::btnEditClick()
{
    const std::optional<TOrgNodeInfo> org = selectedOrg();
    if (!org)
        return;
    const bool isRoot = tvOrg->currentItem()->parent() == nullptr;
    // A top node can't be edited here even by a manager; both cases get the same refusal. A node
    // counts as top when it has no parent item in this tree, whatever its number.
    if (!IsOrgManager(CurUser()) || isRoot) {
        refuse(NoRight(TAdminCommand::EditOrg), this);
        return;
    }
    if (ShowOrgDialog(*org, 1, this) == QDialog::Accepted) {
        Changed = true;
        RefreshAll();
    }
}

// Goes through the right, the question and the deletion in that order. DeleteOrganisation() may
// still refuse after the user has agreed, and then nothing is reloaded. The question reads the
// node's text, so it has to be built before RefreshAll() deletes that node.
void OrganisationManagerDialog::deleteOrganisationClicked()
{
    QTreeWidgetItem *node = tvOrg->currentItem();
    const std::optional<TOrgNodeInfo> org = OrgNodeInfo(node);
    if (!org || !allowed(CheckManager(TAdminCommand::DeleteOrg, CurUser()), this))
        return;
    const QString question = QStringLiteral("确定要删除”") + node->text(0) + QStringLiteral("“吗？");
    // Cancel is the default button, and any answer other than Ok ends the command.
    if (platform::showMessage(question, QStringLiteral("指示信息"), MsgIcon::Question, MsgButton::Ok | MsgButton::Cancel,
                              MsgButton::Cancel, this)
        != MsgButton::Ok)
        return;
    if (!allowed(DeleteOrganisation(CurUser(), org->OrgID), this))
        return;
    RefreshAll();
    Changed = true;
}

void OrganisationManagerDialog::btnUserAddClick()
{
    const std::optional<TOrgNodeInfo> org = selectedOrg();
    if (!org || !allowed(CheckManager(TAdminCommand::AddUser, CurUser()), this))
        return;
    // The empty record only fills the parameter, since mode 0 doesn't read it. Changed isn't set
    // because it tracks organisations, not users.
    if (ShowUserDialog(*org, 0, FuserInf{}, this) == QDialog::Accepted)
        RefreshAll();
}

void OrganisationManagerDialog::btnEditUserClick()
{
    const std::optional<TOrgNodeInfo> org = selectedOrg();
    // Asks whether the current user may edit users at all; CheckUserTarget() below asks about the
    // chosen one, which needs a row first.
    if (!org || !allowed(CheckManager(TAdminCommand::EditUser, CurUser()), this))
        return;
    const int row = currentUserRow();
    if (row < 0)
        return;
    const TUserListRow user = UserListRow(cdsUser, row);
    if (!allowed(CheckUserTarget(TAdminCommand::EditUser, CurUser(), user), this))
        return;
    // UserDialog::okClicked() ends with Accepted after a refusal too, so the reload also runs
    // then.
    if (ShowUserDialog(*org, 1, UserRecord(user), this) == QDialog::Accepted)
        RefreshAll();
}

// Deletes the selected user, after finding an heir if he owns companies. The steps that can stop
// it, from the rights through the question to the choice of the heir, all come before
// DeleteUser(), so leaving at one of them changes nothing.
void OrganisationManagerDialog::deleteUserClicked()
{
    if (!allowed(CheckManager(TAdminCommand::DeleteUser, CurUser()), this))
        return;
    const int row = currentUserRow();
    if (row < 0)
        return;
    const TUserListRow user = UserListRow(cdsUser, row);
    if (!allowed(CheckUserTarget(TAdminCommand::DeleteUser, CurUser(), user), this))
        return;
    const QString name = user.Name.trimmed();
    if (platform::showMessage(QStringLiteral("您确定要删除<") + name + QStringLiteral(">用户吗？"), QStringLiteral("系统提示"),
                              MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::Yes, this)
        != MsgButton::Yes)
        return;

    // Stays empty when the user owns no companies; DeleteUser() gets it in either case.
    std::optional<int> heir;
    if (UserOwnsCompanies(user.Id)) {
        const dataset::DataSet heirs = HeirCandidates(user);
        // With nobody to take the companies the deletion ends here. This also means the chooser
        // below has at least one row, so chosenId() finds an id.
        if (heirs.rowCount() == 0) {
            refuse({QStringLiteral("请先删除该用户下的数据。"), QStringLiteral("用户删除")}, this);
            return;
        }
        ChooseUserDialog chooser(heirs, this);
        if (chooser.exec() != QDialog::Accepted)
            return;
        heir = chooser.chosenId();
    }
    if (!allowed(DeleteUser(CurUser(), user, heir), this))
        return;
    // Takes the row out of the list in memory and redraws the grid, in place of a full
    // RefreshAll(), so the selected organisation stays selected.
    cdsUser.removeRow(row);
    fillUserGrid();
    platform::showMessage(QStringLiteral("删除成功。"), QStringLiteral("用户删除"), MsgIcon::Information, MsgButton::Ok,
                          MsgButton::Ok, this);
}

// Follows the pattern of the other user commands: general right, row, right over this user,
// question, action. The success message appears only when ResetPassword() returned no refusal.
void OrganisationManagerDialog::btnUserPwdClick()
{
    if (!allowed(CheckManager(TAdminCommand::ResetPassword, CurUser()), this))
        return;
    const int row = currentUserRow();
    if (row < 0)
        return;
    const TUserListRow user = UserListRow(cdsUser, row);
    if (!allowed(CheckUserTarget(TAdminCommand::ResetPassword, CurUser(), user), this))
        return;
    if (platform::showMessage(QStringLiteral("您确定初始化<") + user.Name.trimmed() + QStringLiteral(">用户的密码吗？"),
                              QStringLiteral("系统提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                              MsgButton::Yes, this)
        != MsgButton::Yes)
        return;
    if (!allowed(ResetPassword(CurUser(), user), this))
        return;
    platform::showMessage(QStringLiteral("初始化密码成功！您的初始密码为空。"), QStringLiteral("系统提示"),
                          MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
}

void OrganisationManagerDialog::closeClicked()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// OrganisationDialog

OrganisationDialog::OrganisationDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOrg"));
    setWindowTitle(QStringLiteral("组织机构管理"));
    setFixedSize(330, 150);
    edtOrgID = makeEdit(this, "edtOrgID", QStringLiteral("机构编号："), 16, 20);
    edtOrgName = makeEdit(this, "edtOrgName", QStringLiteral("机构名称："), 16, 56);
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("确定"), 70, 104, 80);
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("返回"), 180, 104, 80);
    // Lets eventFilter() see the keys of the id field before the field does.
    edtOrgID->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { okClicked(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &OrganisationDialog::closeClicked);
}

// Text of more than one character is refused, and a key without text, such as an arrow, passes.
// Digits pass, and a point passes once: "." goes into "12" but not into "1.2", and "a" is refused.
bool OrganisationDialog::edtOrgIDKeyPress(const QString &typed, const QString &current)
{
    if (typed.size() != 1)
        return typed.isEmpty();
    const QChar c = typed.at(0);
    if (c == u'.')
        return !current.contains(u'.');
    return (c >= u'0' && c <= u'9') || c == u'\b' || c == u'\r';
}

bool OrganisationDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtOrgID && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Backspace is recognised by its key code, whatever text the event carries. Returning true
        // swallows the event, so the field never sees a refused key.
        if (key->key() != Qt::Key_Backspace && !edtOrgIDKeyPress(key->text(), edtOrgID->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Closes only when the save succeeded. After a refusal the dialog stays open with the input in
// place, so the user can correct it.
void OrganisationDialog::okClicked()
{
    const TOrgInput input{Mode, ParentOrgIdText, edtOrgID->text(), edtOrgName->text()};
    if (allowed(SaveOrganisation(CurUser(), input), this))
        accept();
}

void OrganisationDialog::closeClicked()
{
    reject();
}

// Adding under organisation 5 sets the parent text to "5" and leaves the fields empty. Changing
// organisation 5 whose parent is 2 sets the parent to "2" and shows "5" read-only, so the number
// that identifies it can't change.
int ShowOrgDialog(const TOrgNodeInfo &Org, int Mode, QWidget *Parent)
{
    OrganisationDialog dialog(Parent);
    dialog.Mode = Mode;
    if (Mode == 0) {
        dialog.ParentOrgIdText = QString::number(Org.OrgID);
    } else {
        dialog.ParentOrgIdText = QString::number(Org.pOrgID);
        dialog.edtOrgID->setText(QString::number(Org.OrgID));
        dialog.edtOrgID->setReadOnly(true);
        dialog.edtOrgName->setText(Org.OrgName);
    }
    return dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// UserDialog

UserDialog::UserDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmUser"));
    setWindowTitle(QStringLiteral("用户添加"));
    setFixedSize(640, 470);

    auto *rights = new QGroupBox(QStringLiteral("权限"), this);
    rights->setObjectName(QStringLiteral("GroupBox1"));
    rights->setGeometry(8, 8, 330, 400);
    auto *functions = new QLabel(QStringLiteral("功能选项"), rights);
    functions->setGeometry(8, 20, 150, 20);
    Fcbrights = new QListWidget(rights);
    Fcbrights->setObjectName(QStringLiteral("Fcbrights"));
    Fcbrights->setGeometry(8, 42, 180, 348);
    auto *report = new QLabel(QStringLiteral("报告内容"), rights);
    report->setGeometry(196, 20, 120, 20);
    clbReport = new QListWidget(rights);
    clbReport->setObjectName(QStringLiteral("clbReport"));
    clbReport->setGeometry(196, 42, 126, 348);
    // Filled once here, while Fcbrights is filled by LoadRights(). Position j in this list stands
    // for Content[j], so the order of the items matters.
    for (const QString &item : ContentItemNames())
        addCheckItem(clbReport, item);

    auto *user = new QGroupBox(QStringLiteral("用户"), this);
    user->setObjectName(QStringLiteral("GroupBox2"));
    user->setGeometry(346, 8, 286, 400);
    edtUserID = makeEdit(user, "edtUserID", QStringLiteral("用户编码："), 4, 28, 180);
    edtUserName = makeEdit(user, "edtUserName", QStringLiteral("用户名："), 4, 64, 180);
    edtPassword = makeEdit(user, "edtPassword", QStringLiteral("密码："), 4, 100, 180);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtOrgID = makeEdit(user, "edtOrgID", QStringLiteral("机构编号："), 4, 136, 180);
    edtOrgID->setReadOnly(true);
    edtOrgID->setEnabled(false);
    edtOrgName = makeEdit(user, "edtOrgName", QStringLiteral("机构名称："), 4, 172, 180);
    edtOrgName->setReadOnly(true);
    edtOrgName->setEnabled(false);
    cbManage = makeCheck(user, "cbManage", QStringLiteral("是否为机构管理员"), 40, 220);
    cbRole = makeCheck(user, "cbRole", QStringLiteral("是否可查看其他用户数据"), 40, 252);
    ckJiBie = makeCheck(user, "ckJiBie", QStringLiteral("是否为超级管理员"), 40, 284);

    Button1 = makeButton(this, "Button1", QStringLiteral("全选(&Q)"), 40, 424, 90);
    Button2 = makeButton(this, "Button2", QStringLiteral("取消(&X)"), 150, 424, 90);
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("确定(&O)"), 400, 424, 90);
    ftCancel = makeButton(this, "ftCancel", QStringLiteral("返回(&X)"), 510, 424, 90);

    // textChanged, unlike textEdited, also fires on setText(). The field is disabled for the user,
    // so that is how the organisation name follows the number.
    connect(edtOrgID, &QLineEdit::textChanged, this, [this] { RunGuarded(this, [this] { edtOrgIDChange(); }); });
    connect(Button1, &QPushButton::clicked, this, &UserDialog::selectAllClicked);
    connect(Button2, &QPushButton::clicked, this, &UserDialog::clearAllClicked);
    connect(BitBtn1, &QPushButton::clicked, this, &UserDialog::okClicked);
    connect(ftCancel, &QPushButton::clicked, this, &UserDialog::ftCancelClick);
}

// Rebuilds the list of functional rights and ticks those the user holds. Functional rights are
// matched by their text, report contents by position. An empty code, as for a new user, leaves the
// boxes unticked.
void UserDialog::LoadRights(const QString &userCode)
{
    Fcbrights->clear();
    for (const QString &name : RightNames())
        addCheckItem(Fcbrights, name);
    if (!userCode.isEmpty()) {
        const TUserRights granted = LoadUserRights(userCode);
        for (int i = 0; i < Fcbrights->count(); ++i) {
            QListWidgetItem *item = Fcbrights->item(i);
            item->setCheckState(granted.Rights.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        // Both limits are needed: the list may be shorter or longer than the Content array.
        for (int j = 0; j < clbReport->count() && j < ContentItemCount; ++j)
            clbReport->item(j)->setCheckState(granted.Content[j] ? Qt::Checked : Qt::Unchecked);
    }
    // Only a current user whose Jibie is "1" gets to see this box; okClicked() counts a hidden box
    // as not ticked.
    if (CurUser().Jibie != u"1")
        ckJiBie->hide();
}

void UserDialog::edtOrgIDChange()
{
    ShowOrgName(edtOrgID->text().trimmed());
}

void UserDialog::ShowOrgName(const QString &orgIdText)
{
    // Keeps the old name when the lookup, limited by OrgIdText, finds none.
    if (const std::optional<QString> name = OrgNameInScope(OrgIdText, orgIdText))
        edtOrgName->setText(*name);
}

void UserDialog::selectAllClicked()
{
    setAllChecked(Fcbrights, true);
    setAllChecked(clbReport, true);
}

void UserDialog::clearAllClicked()
{
    setAllChecked(Fcbrights, false);
    setAllChecked(clbReport, false);
}

void UserDialog::okClicked()
{
    RunGuarded(this, [this] {
        TUserInput input;
        input.Mode = Mode;
        input.Bianma = edtUserID->text();
        input.Name = edtUserName->text();
        input.Password = edtPassword->text();
        input.OrgIdText = edtOrgID->text();
        input.Manage = cbManage->isChecked();
        input.Role = cbRole->isChecked();
        // isHidden() tells whether the box itself was hidden by hide(), so a tick in a box the
        // user couldn't see doesn't count.
        input.SuperUser = ckJiBie->isChecked() && !ckJiBie->isHidden();
        for (int i = 0; i < Fcbrights->count(); ++i)
            if (Fcbrights->item(i)->checkState() == Qt::Checked)
                input.Rights << Fcbrights->item(i)->text();
        for (int j = 0; j < clbReport->count() && j < ContentItemCount; ++j)
            input.Content[j] = clbReport->item(j)->checkState() == Qt::Checked;
        allowed(SaveUser(CurUser(), input), this);
    });
    // The button carries the OK result: the dialog closes with it after a message too.
    edtPassword->clear();
    done(QDialog::Accepted);
}

void UserDialog::ftCancelClick()
{
    reject();
}

int ShowUserDialog(const TOrgNodeInfo &Org, int Mode, const FuserInf &User, QWidget *Parent)
{
    UserDialog dialog(Parent);
    // Must be set before edtOrgID gets its text, because that fires edtOrgIDChange(), which looks
    // the name up with OrgIdText.
    dialog.OrgIdText = QString::number(Org.OrgID);
    dialog.Mode = Mode;
    if (Mode == 0) {
        dialog.edtOrgID->setText(dialog.OrgIdText);
        dialog.edtOrgName->setText(Org.OrgName);
        // A super user is made in the top organisation only.
        if (Org.OrgID != 0)
            dialog.ckJiBie->hide();
        dialog.LoadRights(QString());
    } else {
        // Sets the organisation name as well, through the change signal; mode 0 writes the name
        // directly.
        dialog.edtOrgID->setText(QString::number(User.OrgId));
        dialog.edtUserID->setText(User.Bianma);
        dialog.edtUserID->setEnabled(false);
        dialog.edtUserName->setText(User.Name);
        dialog.edtPassword->setEnabled(false);
        dialog.cbManage->setChecked(User.ManageStatus != 0);
        dialog.cbRole->setChecked(User.RoleStatus != 0);
        dialog.LoadRights(User.Bianma);
    }
    return dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// ChooseUserDialog

ChooseUserDialog::ChooseUserDialog(const dataset::DataSet &users, QWidget *parent) : QDialog(parent), cdsUser(users)
{
    setObjectName(QStringLiteral("FrmChooseUser"));
    setWindowTitle(QStringLiteral("选择用户"));
    setFixedSize(440, 320);
    auto *label = new QLabel(QStringLiteral("该用户名下存在公司数据需要转移，请双击选择要转移到的用户！"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 8, 424, 24);
    DBGrid1 = makeGrid(this, "DBGrid1");
    DBGrid1->setGeometry(8, 38, 424, 274);
    fillGrid(DBGrid1, cdsUser);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &ChooseUserDialog::userDoubleClicked);
}

void ChooseUserDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void ChooseUserDialog::FormShow()
{
    // Expects the two visible columns and a third one to hide; with fewer the grid keeps its
    // default look.
    if (DBGrid1->columnCount() < 3)
        return;
    DBGrid1->setColumnWidth(0, 200);
    DBGrid1->setColumnWidth(1, 200);
    DBGrid1->setColumnHidden(2, true);
}

// The first click of the double click has already made that row current, so chosenId() returns it.
// Accepting happens only here; closing the window rejects.
void ChooseUserDialog::userDoubleClicked()
{
    accept();
}

std::optional<int> ChooseUserDialog::chosenId() const
{
    const int row = gridRow(DBGrid1);
    if (row < 0)
        return std::nullopt;
    return int(cdsUser.asInteger(row, QStringLiteral("id")));
}
