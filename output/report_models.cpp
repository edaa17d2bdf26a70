/*
 * Holds the report settings in database tables and in Morvex.ini and turns them into values and
 * messages for dialogs. Rows of ReportTemplate become a chapter tree whose nodes are ticked, moved
 * and retitled in memory; SaveModel writes the ticked ones back as rows numbered by tree position,
 * and ModelSelfIds with TickPositions brings such a choice back. Built-in models belong to user 0
 * and are listed under texts that differ from their stored names, so names pass through
 * ModelTemplateName and ModelListText on the way in and out. The selection and budget settings are
 * rows per company, copied from the rows of company "System"; the save functions only update, so
 * those rows must exist first.
 */
#include "output/report_models.h"

#include "appserver/stored_names.h"
#include "shell/data_module.h"
#include "analysis/delphi_format.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <stdexcept>

using platform::MsgIcon;

namespace {

const QString kInfoCaption = QStringLiteral("信息窗");
const QString kHintCaption = QStringLiteral("提示窗");

// Built-in models: stored name and listed text, in list order.
struct SystemModel {
    // Both strings are read as C strings: the name is plain ASCII and the text is UTF-8, so the
    // text has to go through fromUtf8.
    const char *name;
    const char *text;
};
// The order here is the order in which ModelListTexts lists the built-in models, whatever order
// the query returns.
constexpr SystemModel kSystemModels[] = {{"System", "默认"},
                                         {"SystemYear", "年度"},
                                         {"SystemHalfYear", "半年"},
                                         {"SystemSeason", "季度"},
                                         {"SystemMonth", "月度"}};

// User ids are bound as text in each statement on ReportTemplate, the same form as kBuiltInOwner,
// so the two can be compared directly.
QString userText(int UserId) { return QString::number(UserId); }

// The owner of the built-in models: user 0, the administrator.
const QString kBuiltInOwner = QStringLiteral("0");

} // namespace

// ---------------------------------------------------------------------------------------------
// Model tree

TModelTree TModelTree::FromRows(const dataset::DataSet &Rows)
{
    TModelTree tree;
    const int self = Rows.fieldIndex(QStringLiteral("SelfID"));
    const int parent = Rows.fieldIndex(QStringLiteral("ParentID"));
    const int name = Rows.fieldIndex(QStringLiteral("ItemName"));
    const int item = Rows.fieldIndex(QStringLiteral("ItemID"));
    if (self < 0 || parent < 0 || name < 0 || item < 0)
        throw std::invalid_argument("model rows need SelfID, ParentID, ItemName and ItemID");

    // Maps a SelfID to its node index. It is filled completely before parents are resolved,
    // because a row may name a parent that comes later.
    QHash<int, int> bySelfId;
    for (int r = 0; r < Rows.rowCount(); ++r) {
        const int id = int(Rows.asInteger(r, self));
        // Only the first row of a SelfID makes a node. Repeats do occur: SetDefaultModel can copy
        // the "System" rows to a user under the same name and SelfIDs, and the master query does
        // not filter by user.
        if (bySelfId.contains(id))
            continue;
        Node n;
        n.SelfID = id;
        n.ParentID = int(Rows.asInteger(r, parent));
        n.ItemName = Rows.asString(r, name).trimmed();
        n.ItemID = Rows.asString(r, item).trimmed();
        n.Title = n.ItemName;
        bySelfId.insert(id, int(tree.m_nodes.size()));
        tree.m_nodes.push_back(n);
    }
    for (int i = 0; i < int(tree.m_nodes.size()); ++i) {
        Node &n = tree.m_nodes[size_t(i)];
        int p = n.ParentID >= 0 ? bySelfId.value(n.ParentID, -1) : -1;
        // A parent chain that comes back to this node would hide it: put it at the top instead.
        int up = p;
        // The walk follows the rows' ParentID and not Parent, so the result does not depend on
        // which nodes are already linked. With rows 1 under 2 and 2 under 1, both come back to
        // themselves and both go to the top. A node that merely hangs below such a loop never
        // meets itself; the step limit ends its walk and it keeps its parent.
        for (int steps = 0; up >= 0 && up != i && steps <= int(tree.m_nodes.size()); ++steps) {
            const int next = tree.m_nodes[size_t(up)].ParentID;
            up = next >= 0 ? bySelfId.value(next, -1) : -1;
        }
        if (up == i)
            p = -1;
        // Parent and Children are set together and must stay in step: Level and CheckAncestors
        // climb by Parent, while TreeOrder descends by Children.
        n.Parent = p;
        if (p >= 0)
            tree.m_nodes[size_t(p)].Children << i;
        else
            tree.m_roots << i;
    }
    return tree;
}

// Chapters 1 to 3 match their right, and from 5 on the right is one less because 4 has none:
// chapter 7 needs right 6, chapter 13 right 12. Codes not in the table give 0, which
// KeepGrantedChapters takes as free to show.
int ChapterContentRight(int ChapterCode)
{
    // The user-rights list names, in order: 实现利润, 收入, 成本, 资产结构, 资本结构, 偿债能力,
    // 盈利能力, 营运能力, 发展潜力, 经营协调性, 经营风险 and 现金流量分析.
    static const QHash<int, int> rights{{1, 1}, {2, 2},  {3, 3},   {5, 4},   {6, 5},   {7, 6},
                                        {8, 7}, {9, 8}, {10, 9}, {11, 10}, {12, 11}, {13, 12}};
    return rights.value(ChapterCode, 0);
}

// Only the list of top nodes is filtered. The nodes of a dropped chapter stay in m_nodes, so
// indexes remain valid, but TreeOrder no longer reaches them and they are neither ticked in bulk,
// counted nor saved.
void TModelTree::KeepGrantedChapters(const TContentRights &Rights)
{
    QList<int> kept;
    for (int root : std::as_const(m_roots)) {
        // The chapter is the item id without its last three digits: "1001" / 1000 gives 1, "13002"
        // gives 13. An id that is no number gives 0 and so stays. A right beyond the end of the
        // array counts as not granted.
        const int right = ChapterContentRight(node(root).ItemID.toInt() / 1000);
        if (right == 0 || (size_t(right) < Rights.size() && Rights[size_t(right)]))
            kept << root;
    }
    m_roots = kept;
}

// Adds the node before its children, which gives the parents-first order. The recursion ends
// because FromRows lets no node be its own ancestor; code that changes Parent or Children has to
// keep that.
void TModelTree::collect(int Index, QList<int> &Out) const
{
    Out << Index;
    for (int child : node(Index).Children)
        collect(child, Out);
}

// Built anew on each call, so it reflects earlier moves at once. Callers that need several
// positions should keep one result, as SaveModel does.
QList<int> TModelTree::TreeOrder() const
{
    QList<int> out;
    for (int root : m_roots)
        collect(root, out);
    return out;
}

// A node of a chapter dropped by KeepGrantedChapters is not found and gives -1, though node()
// still returns it.
int TModelTree::PositionOf(int Index) const { return int(TreeOrder().indexOf(Index)); }

int TModelTree::Level(int Index) const
{
    int level = 0;
    for (int p = node(Index).Parent; p >= 0; p = node(p).Parent)
        ++level;
    return level;
}

void TModelTree::Check(int Mode)
{
    for (int i : TreeOrder())
        m_nodes[size_t(i)].Ticked = Mode != 2;
}

// Changes this one node only; Clicked passes the tick on. An index out of range throws
// std::out_of_range.
void TModelTree::SetTicked(int Index, bool Ticked) { m_nodes.at(size_t(Index)).Ticked = Ticked; }

// The collected list starts with the node itself, which just gets its own value again.
void TModelTree::CheckDescendants(int Index)
{
    QList<int> below;
    collect(Index, below);
    for (int i : below)
        m_nodes[size_t(i)].Ticked = node(Index).Ticked;
}

void TModelTree::CheckAncestors(int Index)
{
    for (int p = node(Index).Parent; p >= 0; p = node(p).Parent)
        m_nodes[size_t(p)].Ticked = true;
}

// The node must already hold its new state, as set by SetTicked. Unticking clears everything below
// but leaves the ancestors ticked, since other sections of the chapter may still be chosen;
// ticking pulls in the ancestors so that no ticked section stands under an unticked chapter.
void TModelTree::Clicked(int Index)
{
    CheckDescendants(Index);
    if (node(Index).Ticked)
        CheckAncestors(Index);
}

// Returns the list itself, not a copy, so that MoveUp and MoveDown reorder the tree in place. A
// moved node takes its whole subtree along, as only its index changes place.
QList<int> &TModelTree::siblingsOf(int Index)
{
    const int p = node(Index).Parent;
    return p >= 0 ? m_nodes[size_t(p)].Children : m_roots;
}

bool TModelTree::MoveUp(int Index)
{
    QList<int> &siblings = siblingsOf(Index);
    const qsizetype at = siblings.indexOf(Index);
    // Covers the first sibling (0) and a top node that KeepGrantedChapters removed (-1).
    if (at <= 0)
        return false;
    siblings.move(at, at - 1);
    return true;
}

bool TModelTree::MoveDown(int Index)
{
    QList<int> &siblings = siblingsOf(Index);
    const qsizetype at = siblings.indexOf(Index);
    if (at < 0 || at + 1 >= siblings.size())
        return false;
    siblings.move(at, at + 1);
    return true;
}

// ItemName keeps the master title; TickedItems and SaveModel take Title.
void TModelTree::SetTitle(int Index, const QString &Title) { m_nodes.at(size_t(Index)).Title = Title; }

// Ticks are only added, so a caller that wants exactly these positions clears the tree with
// Check(2) first. The ids are the SelfIDs written by SaveModel, counted from 1 over the tree
// order: 3 ticks the third item shown. Repeated ids do no harm.
void TModelTree::TickPositions(const QList<int> &SelfIds)
{
    const QList<int> order = TreeOrder();
    for (int id : SelfIds)
        if (id >= 1 && id <= order.size())
            m_nodes[size_t(order[id - 1])].Ticked = true;
}

// Unlike TickPositions this also unticks whatever is not listed, and it does not depend on the
// order of the tree.
void TModelTree::TickItems(const QStringList &ItemIds)
{
    for (int i : TreeOrder())
        m_nodes[size_t(i)].Ticked = ItemIds.contains(m_nodes[size_t(i)].ItemID);
}

QList<TModelItemRef> TModelTree::TickedItems() const
{
    QList<TModelItemRef> out;
    for (int i : TreeOrder())
        if (node(i).Ticked)
            out << TModelItemRef{node(i).ItemID, node(i).Title};
    return out;
}

bool TModelTree::AnyTicked() const
{
    // Kept in a variable because TreeOrder returns a new list each time, and both iterators must
    // come from the same one.
    const QList<int> order = TreeOrder();
    return std::any_of(order.cbegin(), order.cend(), [this](int i) { return node(i).Ticked; });
}

// ---------------------------------------------------------------------------------------------
// Models in ReportTemplate

namespace {

// The order by SelfID decides the order of siblings in the tree, since FromRows appends children
// as the rows come.
dataset::DataSet LoadMasterRowsFromDb()
{
    return Tdm::OpenSQL(QStringLiteral("select * from ReportTemplate where TemplateName = ? and Edition = ? "
                                       "order by SelfID"),
                        {QStringLiteral("System"), QStringLiteral("1")});
}

} // namespace

TModelTree LoadMasterTree(const TContentRights &Rights)
{
    TModelTree tree = TModelTree::FromRows(LoadMasterRowsFromDb());
    tree.KeepGrantedChapters(Rights);
    return tree;
}

namespace {
const QString RememberedSection = QStringLiteral("ReportModel");
QString RememberedKey(int UserId)
{
    return QStringLiteral("Chapters%1").arg(UserId);
}
} // namespace

// Skipping empty parts makes an empty value an empty list and not a list with one empty id. The
// ids suit TickItems.
QStringList RememberedModelItems(int UserId)
{
    return platform::IniFile(platform::morvexIniPath())
        .readString(RememberedSection, RememberedKey(UserId))
        .split(u',', Qt::SkipEmptyParts);
}

// Stores ids only, joined as in "1001,1002"; changed titles and the order of moved items are not
// restored from here by TickItems.
bool RememberModelItems(int UserId, const QList<TModelItemRef> &Items)
{
    QStringList ids;
    for (const TModelItemRef &item : Items)
        ids << item.ItemId;
    return platform::IniFile(platform::morvexIniPath()).writeString(RememberedSection, RememberedKey(UserId), ids.join(u','));
}

QString ModelListText(const QString &TemplateName)
{
    for (const SystemModel &m : kSystemModels)
        if (TemplateName == QLatin1String(m.name))
            return QString::fromUtf8(m.text);
    return TemplateName;
}

// Inverse of ModelListText for the built-in models; any other text is returned as the stored name,
// because user models are listed under their own name.
QString ModelTemplateName(const QString &ListText)
{
    for (const SystemModel &m : kSystemModels)
        if (ListText == QString::fromUtf8(m.text))
            return QString::fromLatin1(m.name);
    return ListText;
}

// Compares with the listed texts because callers pass what the user typed or picked, for example
// "年度"; "System" is tested separately as the one stored name.
bool IsSystemModelName(const QString &Name)
{
    if (Name == u"System")
        return true;
    for (const SystemModel &m : kSystemModels)
        if (Name == QString::fromUtf8(m.text))
            return true;
    return false;
}

// A model has one row per item, so distinct reduces it to one name, and only the first in name
// order is shown.
QString DefaultModelLabel(int UserId)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select distinct(TemplateName) from ReportTemplate where flag = ? and (userid = ? or userid = ?) "
                       "order by TemplateName"),
        {QStringLiteral("1"), userText(UserId), QStringLiteral("0")});
    if (rows.rowCount() == 0)
        return QStringLiteral("当前默认：无");
    return QStringLiteral("当前默认：") + ModelListText(rows.asString(0, 0));
}

QStringList ModelListTexts(int UserId)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select distinct(TemplateName) from ReportTemplate where Edition = ? and (userid = ? or userid = ?) "
                       "order by TemplateName"),
        {QStringLiteral("1"), userText(UserId), QStringLiteral("0")});
    QSet<QString> names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names.insert(rows.asString(r, 0));
    QStringList out;
    // remove is true only for a name that the query returned, so a built-in model without rows is
    // not listed. What remains in the set are the other names, which the second loop lists.
    for (const SystemModel &m : kSystemModels)
        if (names.remove(QString::fromLatin1(m.name)))
            out << QString::fromUtf8(m.text);
    // The user's models after the built-in ones, in the order of the query.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (names.contains(rows.asString(r, 0)))
            out << rows.asString(r, 0);
    return out;
}

// When the user holds his own copy of a built-in model, the rows of both owners match and each
// SelfID comes twice; TickPositions is not affected by that.
QList<int> ModelSelfIds(const QString &ListText, int UserId)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select SelfID from ReportTemplate where TemplateName = ? and Edition = ? "
                       "and (userid = ? or userid = ?) order by SelfID"),
        {ModelTemplateName(ListText), QStringLiteral("1"), userText(UserId), QStringLiteral("0")});
    QList<int> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << int(rows.asInteger(r, 0));
    return out;
}

// All checks come before the first insert, so a refusal leaves the table as it was. The name is
// checked for being empty, for the rule of stored names, for a model of this user with the same
// name, and for a built-in name, in that order.
TModelSaving SaveModel(const TModelTree &Tree, const QString &NameText, int UserId)
{
    TModelSaving result;
    const QString name = appserver::NameAsStored(NameText);
    result.Name = name;
    if (NameText.trimmed().isEmpty()) {
        result.Message = {QStringLiteral("模板名不能为空！"), kInfoCaption, MsgIcon::Error};
        return result;
    }
    if (const QString refused = appserver::NameRefusalText(NameText, QStringLiteral("ReportTemplate"),
                                                           QStringLiteral("TemplateName"), QStringLiteral("模板名"));
        !refused.isEmpty()) {
        result.Message = {refused, kInfoCaption, MsgIcon::Error};
        return result;
    }
    // Counts only this user's rows, so two users can each have a model of the same name.
    const dataset::DataSet existing =
        Tdm::OpenSQL(QStringLiteral("select count(*) from ReportTemplate where TemplateName = ? and userid = ?"),
                     {name, userText(UserId)});
    if (existing.asInteger(0, 0) > 0) {
        result.Message = {QStringLiteral("名为") + name + QStringLiteral("的模板已经存在"), kInfoCaption, MsgIcon::Error};
        return result;
    }
    if (IsSystemModelName(name)) {
        result.Message = {QStringLiteral("名为") + NameText + QStringLiteral("与系统模板定义区同名！"), kInfoCaption,
                          MsgIcon::Error};
        return result;
    }

    // Positions count every item of the tree as shown, ticked or not.
    const QList<int> order = Tree.TreeOrder();
    // A title the user gave an item is stored as every name is.
    for (const int index : order)
        if (const TModelTree::Node &n = Tree.node(index); n.Ticked)
            if (const QString refused = appserver::NameRefusalText(
                    n.Title, QStringLiteral("ReportTemplate"), QStringLiteral("ItemName"),
                    QStringLiteral("标题“") + appserver::ShownName(n.Title) + QStringLiteral("”"));
                !refused.isEmpty()) {
                result.Message = {refused, kInfoCaption, MsgIcon::Error};
                return result;
            }
    for (int pos = 0; pos < order.size(); ++pos) {
        const TModelTree::Node &n = Tree.node(order[pos]);
        if (!n.Ticked)
            continue;
        // The parent is stored as its position counted from 1, with 0 for a top item. If chapter A
        // has sections B and C and only A and C are ticked, A is stored with SelfID 1 and ParentID
        // 0, C with SelfID 3 and ParentID 1. The gap at 2 is needed, as TickPositions counts
        // unticked items too.
        const int parentId = n.Parent >= 0 ? int(order.indexOf(n.Parent)) + 1 : 0;
        Tdm::ExecSQL(QStringLiteral("insert into ReportTemplate (UserID, TemplateName, ItemName, Type, LevelID, ItemID, "
                                    "SelfID, ParentID, Edition) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {userText(UserId), name, appserver::NameAsStored(n.Title), QStringLiteral("C"), Tree.Level(order[pos]) + 1,
                      n.ItemID.toLongLong(), pos + 1, parentId, QStringLiteral("1")});
    }
    result.Saved = true;
    result.Message = {QStringLiteral("名为“") + name + QStringLiteral("”的模板创建成功！"), kInfoCaption,
                      MsgIcon::Information};
    return result;
}

TFormMessage SetDefaultModel(const std::optional<QString> &ListText, int UserId)
{
    if (!ListText)
        return {QStringLiteral("请选择报告模型"), kHintCaption, MsgIcon::Error};
    const QString name = ModelTemplateName(ListText->trimmed());
    // Clears the flag on all models of the user before one is set, so that he does not end up with
    // two defaults. Flags on the rows of user 0 stay unless he is that user.
    Tdm::ExecSQL(QStringLiteral("update ReportTemplate set flag = ? where userid = ?"),
                 {QStringLiteral("0"), userText(UserId)});
    // The list text differs from the name only for built-in models, which makes this the test for
    // one. User 5 choosing "年度" gets name "SystemYear", and the rows of user 0 are copied to him
    // with flag "1". User 0 must take the other branch: the delete would remove the very rows that
    // are to be copied.
    if (ModelListText(name) != name && userText(UserId) != kBuiltInOwner) {
        // Only the user's own rows carry his default: a built-in model becomes it as his copy of
        // its rows, under its own name. (The built-in rows are the administrator's own.)
        Tdm::ExecSQL(QStringLiteral("delete from ReportTemplate where TemplateName = ? and userid = ?"),
                     {name, userText(UserId)});
        Tdm::ExecSQL(QStringLiteral("insert into ReportTemplate (UserID, TemplateName, ItemName, Type, LevelID, ItemID, "
                                    "SelfID, ParentID, Edition, flag) select ?, TemplateName, ItemName, Type, LevelID, "
                                    "ItemID, SelfID, ParentID, Edition, ? from ReportTemplate "
                                    "where TemplateName = ? and Edition = ? and userid = ?"),
                     {userText(UserId), QStringLiteral("1"), name, QStringLiteral("1"), kBuiltInOwner});
    } else {
        Tdm::ExecSQL(
            QStringLiteral("update ReportTemplate set flag = ? where TemplateName = ? and Edition = ? and userid = ?"),
            {QStringLiteral("1"), name, QStringLiteral("1"), userText(UserId)});
    }
    return {QStringLiteral("当前报告模板设置成功"), kHintCaption, MsgIcon::Information};
}

QString DeleteModelQuestion(const QString &ListText)
{
    return QStringLiteral("确定要删除") + ListText + QStringLiteral("吗？");
}

// The list text is used as the stored name without translation, which holds because built-in
// models, the only ones where the two differ, are refused first. The delete is limited to the
// user's own rows.
TModelDeletion DeleteModel(const QString &ListText, int UserId)
{
    const QString name = ListText.trimmed();
    if (IsSystemModelName(name))
        return {false, {QStringLiteral("名为") + name + QStringLiteral("系统模板不能删除！"), kInfoCaption, MsgIcon::Error}};
    Tdm::ExecSQL(QStringLiteral("delete from ReportTemplate where TemplateName = ? and userid = ?"), {name, userText(UserId)});
    return {true, {QStringLiteral("删除成功！"), QStringLiteral("指示窗"), MsgIcon::Information}};
}

// ---------------------------------------------------------------------------------------------
// Analysis-item selection

QString SelectionRuleName(int Code)
{
    static const char *const names[] = {"占比最大的项目个数", "占比最大的项目百分比数", "增长率最快的项目个数",
                                        "增长率最慢的项目个数", "增长率高临界", "增长率底临界",
                                        "绝对值高临界", "绝对值低临界", "分析层次"};
    if (Code < 0 || Code > kSelectionRuleCount)
        throw std::out_of_range("no selection rule " + std::to_string(Code));
    return QString::fromUtf8(names[Code]);
}

namespace {

// The cast sorts codes by number; as text, "10" would come before "2".
QList<TSelectionRow> selectionRows(const QString &Company)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select fd_code, fd_name, Fd_SheZhi, Fd_MoRen, Flag, Fd_checked from db_BaoGaoSheZhi "
                       "where fd_comcode = ? order by cast(fd_code as integer)"),
        {Company});
    QList<TSelectionRow> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << TSelectionRow{int(rows.asInteger(r, 0)), rows.asString(r, 1), rows.asString(r, 2),
                             rows.asString(r, 3),       int(rows.asInteger(r, 4)), rows.asString(r, 5)};
    return out;
}

const QString kSystemCompany = QStringLiteral("System");

} // namespace

QList<TSelectionRow> LoadSelectionRows(const QString &CorpCode) { return selectionRows(CorpCode); }

QList<TSelectionRow> LoadSelectionDefaults() { return selectionRows(kSystemCompany); }

// Any existing row counts as seeded, so an incomplete set is not filled up and settings already
// made are not overwritten.
int SeedSelectionRows(const QString &CorpCode)
{
    if (!selectionRows(CorpCode).isEmpty())
        return 0;
    const QList<TSelectionRow> defaults = LoadSelectionDefaults();
    for (const TSelectionRow &row : defaults)
        Tdm::ExecSQL(QStringLiteral("insert into db_BaoGaoSheZhi (Fd_Code, Fd_name, Fd_SheZhi, Fd_MoRen, fd_comcode, Flag) "
                                    "values (?, ?, ?, ?, ?, ?)"),
                     {QString::number(row.Code), row.Name, row.SheZhi, row.MoRen, CorpCode, row.Flag});
    return int(defaults.size());
}

int LoadAnalysisLevel(const QString &CorpCode)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select Fd_SheZhi from db_BaoGaoSheZhi where Fd_Code = ? and fd_comcode = ?"),
        {QStringLiteral("8"), CorpCode});
    // A missing row is passed on as empty text, so it fails in the conversion just as an
    // unreadable value does.
    return StrToIntDelphi(rows.rowCount() > 0 ? rows.asString(0, 0) : QString());
}

// Rows are only updated, never inserted, so the company has to be seeded first. The level is
// written by name like the rules, but its Flag is left alone.
void SaveSelection(const QString &CorpCode, const std::array<TRuleSetting, kSelectionRuleCount> &Rules,
                   const QString &LevelText, bool AnyTicked)
{
    for (int k = 0; k < kSelectionRuleCount; ++k) {
        const QString value = Rules[size_t(k)].Value.isEmpty() ? QStringLiteral("0") : Rules[size_t(k)].Value;
        Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Fd_SheZhi = ?, Flag = ? where fd_comcode = ? and Fd_Name = ?"),
                     {value, Rules[size_t(k)].Active ? 1 : 0, CorpCode, SelectionRuleName(k)});
    }
    Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Fd_SheZhi = ? where Fd_Name = ? and fd_comcode = ?"),
                 {LevelText, SelectionRuleName(kSelectionRuleCount), CorpCode});
    // The mark goes on all rows of the company. ReadItemSelection looks for it on any row, so
    // clearing it on only some of them would leave "all items" in force.
    Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Fd_checked = ? where fd_comcode = ?"),
                 {AnyTicked ? QStringLiteral("") : QStringLiteral("a"), CorpCode});
}

// What is returned for display comes from MoRen, while the company's row receives SheZhi, Flag and
// Checked of the default row.
std::array<QString, kSelectionRuleCount + 1> RestoreSelectionDefaults(const QString &CorpCode)
{
    const QList<TSelectionRow> defaults = LoadSelectionDefaults();
    std::array<QString, kSelectionRuleCount + 1> shown;
    for (int i = 0; i < defaults.size() && i <= kSelectionRuleCount; ++i)
        shown[size_t(i)] = defaults[i].MoRen;
    // The position in the list is used as the rule number, so the "System" rows must have the
    // codes 0 to 8 without a gap; rows beyond the ninth are ignored, and missing ones leave their
    // text empty.
    for (int i = 0; i < defaults.size() && i <= kSelectionRuleCount; ++i) {
        const TSelectionRow &row = defaults[i];
        Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Flag = ?, Fd_SheZhi = ?, Fd_checked = ? "
                                    "where fd_code = ? and fd_comcode = ?"),
                     {row.Flag, row.SheZhi, row.Checked, QString::number(i), CorpCode});
    }
    return shown;
}

// Code 8 is left out of the first update because its Fd_SheZhi holds the level and not a rule
// parameter; it gets its own value in the last one.
void SelectAllItems(const QString &CorpCode)
{
    Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Fd_SheZhi = ?, Flag = ? where Fd_Code <> ? and fd_comcode = ?"),
                 {QStringLiteral("0"), 0, QStringLiteral("8"), CorpCode});
    Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Fd_checked = ? where fd_comcode = ?"),
                 {QStringLiteral("a"), CorpCode});
    Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhi set Fd_SheZhi = ? where Fd_Code = ? and fd_comcode = ?"),
                 {QStringLiteral("6"), QStringLiteral("8"), CorpCode});
}

// One marked row is enough to select all items, and the active rules are then dropped, so a result
// never carries both.
TItemSelection ReadItemSelection(const QString &CorpCode)
{
    TItemSelection selection;
    for (const TSelectionRow &row : selectionRows(CorpCode)) {
        if (row.Checked == u"a")
            selection.AllItems = true;
        // The level row (code 8) is no rule and is left out. The parameter is converted only for
        // an active rule, so the text of an inactive one need not be a number. A row with code 0,
        // flag 1 and "5" gives the pair 0, 5.0.
        if (row.Code < kSelectionRuleCount && row.Flag != 0)
            selection.ActiveRules << std::pair<int, double>{row.Code, double(StrToFloatDelphi(row.SheZhi))};
    }
    if (selection.AllItems)
        selection.ActiveRules.clear();
    return selection;
}

// ---------------------------------------------------------------------------------------------
// Content options of the detail budget report

namespace {

// Content chooses between the option rows (code 14 and up) and the selection rules below them.
// Only the comparison sign is put into the statement text; the values are bound.
dataset::DataSet budgetRows(const QString &Company, bool Content)
{
    return Tdm::OpenSQL(QStringLiteral("select fd_code, Fd_Name, Fd_MoRen, Fd_SheZhi, Flag from db_BaoGaoSheZhiys "
                                       "where cast(fd_code as integer) ")
                            + (Content ? QStringLiteral(">=") : QStringLiteral("<"))
                            + QStringLiteral(" ? and fd_comcode = ? order by cast(fd_code as integer)"),
                        {kBudgetContentFirstCode, Company});
}

// Inserts without looking for existing rows, so the caller must first make sure that the company
// has none in this group, or they would be doubled.
void copyBudgetDefaults(const QString &CorpCode, bool Content)
{
    const dataset::DataSet rows = budgetRows(kSystemCompany, Content);
    for (int r = 0; r < rows.rowCount(); ++r)
        Tdm::ExecSQL(QStringLiteral("insert into db_BaoGaoSheZhiys (Fd_Code, Fd_name, Fd_MoRen, Fd_SheZhi, fd_comcode, Flag) "
                                    "values (?, ?, ?, ?, ?, ?)"),
                     {rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2), rows.asString(r, 3), CorpCode,
                      rows.asInteger(r, 4)});
}

} // namespace

// The two groups are checked separately, so a company that has only one of them receives the other
// without its own rows being touched.
std::array<bool, kBudgetContentCount> LoadBudgetContent(const QString &CorpCode)
{
    if (budgetRows(CorpCode, false).rowCount() == 0)
        copyBudgetDefaults(CorpCode, false);
    std::array<bool, kBudgetContentCount> ticks{};
    const dataset::DataSet rows = budgetRows(CorpCode, true);
    if (rows.rowCount() == 0) {
        copyBudgetDefaults(CorpCode, true);
        // Returns cleared ticks without reading the copied values; the next call reads them from
        // the new rows.
        return ticks;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Turns the code into an index: 14 gives 0 and 19 gives 5. Higher codes also pass the
        // query and are skipped by the range check, which keeps the array access in bounds.
        const qint64 k = rows.asInteger(r, 0) - kBudgetContentFirstCode;
        if (k >= 0 && k < kBudgetContentCount)
            ticks[size_t(k)] = rows.asString(r, 3) != u"0";
    }
    return ticks;
}

// Updates only, so the rows must have been created by LoadBudgetContent; the index is turned back
// into the code, 5 into "19".
void SaveBudgetContent(const QString &CorpCode, const std::array<bool, kBudgetContentCount> &Ticks)
{
    for (int k = 0; k < kBudgetContentCount; ++k)
        Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhiys set Fd_SheZhi = ? where fd_comcode = ? and Fd_code = ?"),
                     {Ticks[size_t(k)] ? QStringLiteral("1") : QStringLiteral("0"), CorpCode,
                      QString::number(kBudgetContentFirstCode + k)});
}

// Creates no rows: an option without a row stays an empty string, which differs from a stored "0".
std::array<QString, kBudgetContentCount> ReadBudgetReportOptions(const QString &CorpCode)
{
    std::array<QString, kBudgetContentCount> options;
    const dataset::DataSet rows = budgetRows(CorpCode, true);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 k = rows.asInteger(r, 0) - kBudgetContentFirstCode;
        if (k >= 0 && k < kBudgetContentCount)
            options[size_t(k)] = rows.asString(r, 3);
    }
    return options;
}
