/*
 * Lets the user assemble an analysis object from factors and operators and store it, or delete a
 * stored one. Choosing a node in tablelist makes tableChosen fill tw_Source; a double click there
 * runs factorPicked, which appends an operand, and the operator buttons append the signs between
 * operands. The formula is kept twice, coded in CodedFormula and readable in edt_value, and both
 * must grow and be cleared together. saveObject stores the pair and returns to the list of
 * objects, the one place where deleteObject works.
 */
#include "factor/forms/object_definition_dialog.h"

#include "appserver/schema_def.h"
#include "analysis/analysis_context.h"
#include "factor/analysis_objects.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/guarded_call.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

const QString kCaption = QStringLiteral("提示窗");

// What a node of 可选表 stands for.
enum NodeKind { TableGroupNode, TableNode, CommonIndicatorsNode, UserIndicatorsNode, ObjectsNode };
constexpr int KindRole = Qt::UserRole;
constexpr int TableNameRole = Qt::UserRole + 1; // fd_TableName
constexpr int TableRole = Qt::UserRole + 2;     // fd_Table
constexpr int ListRole = Qt::UserRole + 3;      // fd_TableID
// Has the same value as KindRole. The two do not clash because KindRole is set on nodes of
// tablelist and CodeRole on items of tw_Source.
constexpr int CodeRole = Qt::UserRole;          // a factor's code

// Compared with the table name read from db_tableName. A table with this name takes its own path
// in factorPicked, so the text must match the stored name character for character.
const QString kSpecialItemsCaption = QStringLiteral("特殊项目表");

void definitionMessage(QWidget *parent, const QString &text, MsgIcon icon)
{
    platform::showMessage(text, kCaption, icon, MsgButton::Ok, MsgButton::Ok, parent);
}

// Product lists, whose operands carry the property code 000000.
bool isProductList(const QString &ListTable)
{
    // The table name comes from the database, so its case is ignored.
    return ListTable.compare(QStringLiteral("db_shouru_list"), Qt::CaseInsensitive) == 0
           || ListTable.compare(QStringLiteral("db_chengben_list"), Qt::CaseInsensitive) == 0;
}

// The units column of a code in one of the catalogues, empty when there is none.
QString unitsOf(const QString &Sql, const QVariantList &Params)
{
    // Only the first column of the first row is read, so Sql has to select the units first. A code
    // that is not found and one with blank units give the same empty result.
    const dataset::DataSet rows = Tdm::OpenSQL(Sql, Params);
    return rows.isEmpty() ? QString() : rows.asString(0, 0);
}

QPushButton *definitionButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in one of the
    // line edits would then press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the widgets, connects them and calls FormCreate last, since selecting a node there
// already runs tableChosen through the connected signal.
ObjectDefinitionDialog::ObjectDefinitionDialog(int Mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(Mode)
{
    setObjectName(QStringLiteral("frm_jiajian"));
    setWindowTitle(QStringLiteral("定义分析内容"));
    resize(760, 520);

    auto *tables = new QGroupBox(QStringLiteral("可选表"), this);
    tablelist = new QTreeWidget(tables);
    tablelist->setObjectName(QStringLiteral("tablelist"));
    tablelist->setHeaderHidden(true);
    (new QVBoxLayout(tables))->addWidget(tablelist);

    auto *factors = new QGroupBox(QStringLiteral("可选影响因素"), this);
    tw_Source = new QTreeWidget(factors);
    tw_Source->setObjectName(QStringLiteral("tw_Source"));
    tw_Source->setHeaderHidden(true);
    (new QVBoxLayout(factors))->addWidget(tw_Source);

    edt_name = new QLineEdit(this);
    edt_name->setObjectName(QStringLiteral("edt_name"));
    auto *BitBtn6 = definitionButton("BitBtn6", QStringLiteral("分析对象"), this);
    Edit1 = new QLineEdit(MoneySign, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    edt_value = new QTextEdit(this);
    edt_value->setObjectName(QStringLiteral("edt_value"));
    // Read-only because the text mirrors CodedFormula. Typing here would change the readable
    // formula and leave the coded one behind.
    edt_value->setReadOnly(true);
    edt_value->setAcceptRichText(false);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));

    BitBtn4 = definitionButton("BitBtn4", QStringLiteral("加项因素"), this);
    BitBtn5 = definitionButton("BitBtn5", QStringLiteral("减项因素"), this);
    BitBtn7 = definitionButton("BitBtn7", QStringLiteral("乘因素"), this);
    BitBtn8 = definitionButton("BitBtn8", QStringLiteral("除"), this);

    RadioGroup2 = new QGroupBox(QStringLiteral("主体类型"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    m_subjectTypes = new QButtonGroup(this);
    auto *subjectLayout = new QGridLayout(RadioGroup2);
    const QStringList subjects{QStringLiteral("百分比"), QStringLiteral("周转天数"), QStringLiteral("周转次数"),
                               QStringLiteral("倍数"),   QStringLiteral("金额/实物量"), QStringLiteral("实物量比")};
    for (int i = 0; i < subjects.size(); ++i) {
        auto *radio = new QRadioButton(subjects.at(i), RadioGroup2);
        radio->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        // The id is the position in subjects, and subjectTypeChosen uses it as an index into its
        // signs, so both lists must keep the same order.
        m_subjectTypes->addButton(radio, i);
        // Three buttons to a row: i = 4 lands in row 1, column 1.
        subjectLayout->addWidget(radio, i / 3, i % 3);
    }
    // A checked button is needed in every mode, as saveObject passes checkedId() on even when the
    // group is hidden.
    m_subjectTypes->button(0)->setChecked(true);

    auto *BitBtn2 = definitionButton("BitBtn2", QStringLiteral("清 空"), this);
    auto *BitBtn1 = definitionButton("BitBtn1", QStringLiteral("确 定"), this);
    auto *BitBtn3 = definitionButton("BitBtn3", QStringLiteral("返 回"), this);
    auto *Button1 = definitionButton("Button1", QStringLiteral("删 除因素"), this);

    auto *right = new QGridLayout;
    right->addWidget(new QLabel(QStringLiteral("分析对象名"), this), 0, 0);
    right->addWidget(edt_name, 0, 1);
    right->addWidget(BitBtn6, 0, 2);
    right->addWidget(new QLabel(QStringLiteral("单   位"), this), 1, 0);
    right->addWidget(Edit1, 1, 1);
    right->addWidget(new QLabel(QStringLiteral("影响因素"), this), 2, 0, Qt::AlignTop);
    right->addWidget(edt_value, 2, 1, 1, 2);
    right->addWidget(new QLabel(QStringLiteral("分析模块名"), this), 3, 0);
    right->addWidget(Edit2, 3, 1, 1, 2);
    auto *operators = new QHBoxLayout;
    for (QPushButton *b : {BitBtn4, BitBtn5, BitBtn7, BitBtn8})
        operators->addWidget(b);
    right->addLayout(operators, 4, 0, 1, 3);
    right->addWidget(RadioGroup2, 5, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn2, BitBtn1, Button1, BitBtn3})
        buttons->addWidget(b);
    right->addLayout(buttons, 6, 0, 1, 3);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(tables);
    left->addWidget(factors);
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);

    connect(tablelist, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { RunGuarded(this, [&] { tableChosen(current); }); });
    connect(tw_Source, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { RunGuarded(this, [&] { factorPicked(item); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { addOperator(u'+'); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { addOperator(u'-'); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { addOperator(u'*'); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { addOperator(u'/'); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { nameFromFactor(); }); });
    connect(m_subjectTypes, &QButtonGroup::idClicked, this, &ObjectDefinitionDialog::subjectTypeChosen);
    connect(BitBtn2, &QPushButton::clicked, this, &ObjectDefinitionDialog::clearFormula);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { saveObject(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { deleteObject(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

// The mode decides which operators are visible: plus and minus for 1, multiplication for 2,
// division for 3. A formula therefore holds operators of one mode only. The subject types belong
// to mode 3, whose starting unit % fits the preselected first type.
void ObjectDefinitionDialog::FormCreate()
{
    BitBtn4->setVisible(m_mode == 1);
    BitBtn5->setVisible(m_mode == 1);
    BitBtn7->setVisible(m_mode == 2);
    BitBtn8->setVisible(m_mode == 3);
    RadioGroup2->setVisible(m_mode == 3);
    if (m_mode == 3)
        Edit1->setText(QStringLiteral("%"));

    const auto root = [this](const QString &Caption, NodeKind Kind) {
        auto *node = new QTreeWidgetItem(tablelist, {Caption});
        node->setData(0, KindRole, Kind);
        return node;
    };
    QTreeWidgetItem *actual = root(QStringLiteral("实际数表"), TableGroupNode);
    addTableNodes(actual, QStringLiteral("0"));
    addTableNodes(root(QStringLiteral("累计数表"), TableGroupNode), QStringLiteral("2"));
    root(QStringLiteral("常用指标"), CommonIndicatorsNode);
    root(QStringLiteral("自定义指标"), UserIndicatorsNode);
    // Kept as a member because objectsListChosen compares against it and saveObject returns to it.
    m_objectsRoot = root(QStringLiteral("已定义分析对象"), ObjectsNode);
    tablelist->setCurrentItem(actual);
    CurrentTableNode = actual;
    edt_value->clear();
}

// Adds one node for each table of the given type. The three values stored with it are used later:
// the list name to load the items, the table name for the readable operand and the table for the
// coded one.
void ObjectDefinitionDialog::addTableNodes(QTreeWidgetItem *Parent, const QString &TableType)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_TableName, fd_Table, fd_TableID from db_tableName "
                                    "where Edition = '1' and type = ?"),
                     {TableType});
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto *node = new QTreeWidgetItem(Parent, {rows.asString(r, 0)});
        node->setData(0, KindRole, TableNode);
        node->setData(0, TableNameRole, rows.asString(r, 0));
        node->setData(0, TableRole, rows.asString(r, 1));
        node->setData(0, ListRole, rows.asString(r, 2));
    }
}

bool ObjectDefinitionDialog::objectsListChosen() const
{
    // The null test comes first so that two null pointers do not count as the objects list being
    // chosen.
    return CurrentTableNode && CurrentTableNode == m_objectsRoot;
}

// Remembers the node and fills tw_Source with its factors, the name as text and the code under
// CodeRole. factorPicked later reads the kind of the remembered node, so node and list have to
// change together. A null node leaves both as they were.
void ObjectDefinitionDialog::tableChosen(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    CurrentTableNode = Node;
    tw_Source->clear();
    const QString user = QString::number(CurUser().Id);
    dataset::DataSet rows;
    switch (Node->data(0, KindRole).toInt()) {
    case ObjectsNode:
        // A user sees his own objects and those stored under userid '0'. The order by code also
        // matters to saveObject, which selects the last row after an insert.
        rows = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name from db_ZiDingYiZT "
                                           "where (userid = ? or userid = '0') order by fd_code"),
                            {user});
        break;
    case CommonIndicatorsNode:
        rows = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name from db_YunSuan order by fd_code"));
        break;
    case UserIndicatorsNode:
        rows = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_name from db_ZiDingY "
                                           "where (userid = ? or userid = '0') order by fd_code"),
                            {user});
        break;
    case TableNode:
        for (const TTableItem &t : DataTableItems(Node->data(0, TableNameRole).toString(),
                                                  Node->data(0, ListRole).toString(), analysisContext().CurCorpCode)) {
            auto *item = new QTreeWidgetItem(tw_Source, {t.Name});
            item->setData(0, CodeRole, t.Code);
        }
        // Table items were added directly in the loop, so the common code below, which reads rows,
        // is skipped.
        return;
    default:
        // Group nodes have no factors of their own; the list stays empty.
        return;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto *item = new QTreeWidgetItem(tw_Source, {rows.asString(r, 1)});
        item->setData(0, CodeRole, rows.asString(r, 0));
    }
}

// Appends the double-clicked factor to both forms of the formula. The kind of the current table
// node decides how the operand is coded and where its unit comes from.
void ObjectDefinitionDialog::factorPicked(QTreeWidgetItem *Factor)
{
    if (!Factor || !CurrentTableNode)
        return;
    // An operand may stand at the start, after an operator or after an opening bracket. A finished
    // operand from the branches below ends in "<basep>", so a second factor right after it finds
    // '>' and is refused.
    if (!CodedFormula.isEmpty() && !QStringLiteral("+-*/(").contains(CodedFormula.back())) {
        definitionMessage(this, QStringLiteral("缺少运算符"), MsgIcon::Error);
        return;
    }
    const QString code = Factor->data(0, CodeRole).toString();
    CurrentOperand = code;
    // Escaped before the unit and table tags are appended, so the brackets of those tags are not
    // escaped with the name.
    QString display = EscapeFormulaText(Factor->text(0).trimmed());

    const int kind = CurrentTableNode->data(0, KindRole).toInt();
    const QString tableCaption = CurrentTableNode->data(0, TableNameRole).toString();
    QString units;
    QString source;
    // Has to be tested before the general table branch, because this table is a TableNode too.
    if (kind == TableNode && tableCaption == kSpecialItemsCaption) {
        // Special items carry the unit of their item, money when they have none.
        units = unitsOf(QStringLiteral("select units from db_Items where fd_ItemCode = ? and fd_comcode = 'variant'"),
                        {code});
        if (units.isEmpty())
            units = MoneySign;
        source = QStringLiteral("variant");
    } else if (kind == TableNode) {
        const QString list = CurrentTableNode->data(0, ListRole).toString();
        // Code "01" of table "T" becomes "01@T<basep>", or "01000000@T<basep>" when its list is a
        // product list. source stays empty here, so the block further down does not build the
        // operand again.
        CurrentOperand = code + (isProductList(list) ? QStringLiteral("000000") : QString()) + u'@'
                         + CurrentTableNode->data(0, TableRole).toString() + QStringLiteral("<basep>");
        display += u'[' + MoneySign + QStringLiteral("]<") + tableCaption + QStringLiteral("><当期>");
    } else if (kind == ObjectsNode) {
        units = unitsOf(QStringLiteral("select units from db_ZiDingYiZT where fd_code = ?"), {code});
        source = QStringLiteral("db_ZiDingYiZT");
    } else if (kind == UserIndicatorsNode) {
        units = unitsOf(QStringLiteral("select units from db_ZiDingY where fd_code = ?"), {code});
        source = QStringLiteral("db_ZiDingY");
    } else if (kind == CommonIndicatorsNode) {
        units = unitsOf(QStringLiteral("select units from db_YunSuan where fd_code = ?"), {code});
        source = QStringLiteral("db_YunSuan");
    } else {
        return;
    }
    // Shared ending for special items, objects and indicators: code "01" from db_YunSuan becomes
    // "01@db_YunSuan<basep>", and the readable name gets its unit in square brackets.
    if (!source.isEmpty()) {
        CurrentOperand = code + u'@' + source + QStringLiteral("<basep>");
        display += u'[' + EscapeFormulaText(units) + u']';
    }
    // Both forms are extended only after the last check and query, so a refused or failed pick
    // leaves them in step.
    CodedFormula += CurrentOperand;
    edt_value->setPlainText(edt_value->toPlainText() + display);
}

// Does nothing while the formula is empty or already ends in an operator, so it cannot begin with
// a sign or hold two in a row.
void ObjectDefinitionDialog::addOperator(QChar Op)
{
    const QString display = edt_value->toPlainText();
    if (display.isEmpty() || (!CodedFormula.isEmpty() && QStringLiteral("+-*/").contains(CodedFormula.back())))
        return;
    CodedFormula += Op;
    edt_value->setPlainText(display + Op);
    // A ratio object has exactly one division.
    if (Op == u'/')
        BitBtn8->setEnabled(false);
}

// Proposes the selected factor's name without its unit mark: "X（倍）" becomes "X", while "X(%)"
// becomes "X " with a trailing space that saveObject trims. The unit field changes only if
// db_YunSuan has units for the code.
void ObjectDefinitionDialog::nameFromFactor()
{
    QTreeWidgetItem *factor = tw_Source->currentItem();
    if (!factor)
        return;
    QString name = factor->text(0);
    name.replace(QStringLiteral("(%)"), QStringLiteral(" "));
    name.remove(QStringLiteral("（次）"));
    name.remove(QStringLiteral("（倍）"));
    edt_name->setText(name);
    const QString units =
        unitsOf(QStringLiteral("select units from db_YunSuan where fd_code = ?"), {factor->data(0, CodeRole)});
    if (!units.isEmpty())
        Edit1->setText(units);
}

void ObjectDefinitionDialog::subjectTypeChosen(int Index)
{
    static const QStringList signs{QStringLiteral("%"), QStringLiteral("天"), QStringLiteral("次"), QStringLiteral("倍"),
                                   QString(), QString()};
    // Index 1 gives 天; the last two types have no sign. value() returns an empty string for an
    // index outside the list instead of failing.
    Edit1->setText(signs.value(Index));
}

// Restores the unit that fits the mode: the sign of the checked subject type for mode 3, the money
// sign otherwise.
void ObjectDefinitionDialog::resetUnitSign()
{
    if (m_mode == 3)
        subjectTypeChosen(m_subjectTypes->checkedId());
    else
        Edit1->setText(MoneySign);
}

// Empties both forms of the formula together and enables the division again. The two name fields
// are left alone, so the user can rebuild a formula under the same name; saveObject clears them
// itself.
void ObjectDefinitionDialog::clearFormula()
{
    CodedFormula.clear();
    edt_value->clear();
    OpenBrackets = 0;
    CloseBrackets = 0;
    resetUnitSign();
    BitBtn8->setEnabled(true);
}

// Requires a name and a formula, stores the object under the current user, then shows it in the
// list and empties the form for the next one. The form is cleared after the insert, so an
// exception while storing keeps the user's entries.
void ObjectDefinitionDialog::saveObject()
{
    const QString name = edt_name->text().trimmed();
    if (name.isEmpty()) {
        definitionMessage(this, QStringLiteral("分析对象名不能为空！"), MsgIcon::Warning);
        return;
    }
    const QString display = edt_value->toPlainText();
    if (display.isEmpty()) {
        definitionMessage(this, QStringLiteral("请先定义分析对象！"), MsgIcon::Warning);
        return;
    }

    TAnalysisObject object;
    object.Name = name;
    object.CodedFormula = CodedFormula;
    object.DisplayFormula = display;
    // Depends on which node is chosen at this moment, so it must be read before the selection
    // moves to the objects list below.
    object.Flag = objectsListChosen() ? QStringLiteral("0") : QStringLiteral("1");
    object.Units = Edit1->text();
    object.Type = AnalysisObjectType(m_mode, m_subjectTypes->checkedId(), display);
    // An empty module name falls back to the object's name.
    object.ModuleName = Edit2->text().isEmpty() ? name : Edit2->text();
    object.UserId = QString::number(CurUser().Id);
    InsertAnalysisObject(object);

    // The list shows the objects, the new one (the last) chosen.
    tablelist->setCurrentItem(m_objectsRoot);
    // Called directly because setCurrentItem emits no signal when the objects node is already
    // current, and the list would then lack the new object.
    tableChosen(m_objectsRoot);
    if (tw_Source->topLevelItemCount() > 0)
        tw_Source->setCurrentItem(tw_Source->topLevelItem(tw_Source->topLevelItemCount() - 1));
    edt_name->clear();
    Edit2->clear();
    clearFormula();
}

// Works only while the list of objects is shown; with another node chosen, the codes in tw_Source
// belong to tables or indicators, and the button does nothing.
void ObjectDefinitionDialog::deleteObject()
{
    if (!objectsListChosen())
        return;
    QTreeWidgetItem *node = tw_Source->currentItem();
    if (!node) {
        definitionMessage(this, QStringLiteral("请选择分析对象"), MsgIcon::Information);
        return;
    }
    const QString name = node->text(0);
    if (platform::showMessage(QStringLiteral(" 确定要删除<") + name + QStringLiteral(">吗？"), kCaption, MsgIcon::Question,
                              MsgButton::Yes | MsgButton::No, MsgButton::Yes, this)
        != MsgButton::Yes)
        return;

    // The answer decides what happens to the list: NotOwner and InUse explain themselves and leave
    // the node, the other two results go on to remove it.
    const TObjectDeletionResult result = DeleteAnalysisObject(node->data(0, CodeRole).toString(), CurUser().Id);
    switch (result.Result) {
    case TObjectDeletion::NotOwner:
        definitionMessage(this, QStringLiteral("系统图表，没有权限删除！"), MsgIcon::Warning);
        return;
    case TObjectDeletion::InUse:
        definitionMessage(this,
                          QStringLiteral("分析对象<") + name + QStringLiteral(">被") + result.UsedBy.join(u'、')
                              + QStringLiteral("使用，不能删除！"),
                          MsgIcon::Warning);
        return;
    case TObjectDeletion::Deleted:
    // An object that no longer exists is handled like a deleted one, so its stale node disappears
    // as well.
    case TObjectDeletion::Missing:
        break;
    }
    // Deleting the item also takes it out of tw_Source, so the list need not be read again; the
    // first remaining object is then selected.
    delete node;
    if (tw_Source->topLevelItemCount() > 0)
        tw_Source->setCurrentItem(tw_Source->topLevelItem(0));
    definitionMessage(this, QStringLiteral("删除成功"), MsgIcon::Information);
}
