/*
 * Checks how flat rows of id, parent id and name become a tree in a QTreeWidget, and how nodes are
 * then found, read and copied. items() builds a data set in memory, fill() loads it into a view by
 * fixed column names, and shape() writes the view as one string, so that a single comparison
 * covers captions, nesting and the order of siblings. The tests go from plain nesting to missing
 * parents, cycles, the choice of the key column, a failing fill and copied subtrees.
 */
#include "shell/forms/dataset_tree.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace dataset_tree;

namespace {

// Names are read as UTF-8 and codes as Latin-1, so a code given here must stay within Latin-1.
dataset::DataSet items(const QList<std::tuple<int, int, const char *, const char *>> &rows)
{
    dataset::DataSet data;
    data.addField(QStringLiteral("fd_selfID"), dataset::FieldType::Integer);
    data.addField(QStringLiteral("fd_paraentID"), dataset::FieldType::Integer);
    data.addField(QStringLiteral("fd_name"), dataset::FieldType::String);
    data.addField(QStringLiteral("fd_Code"), dataset::FieldType::String);
    for (const auto &[id, parent, name, code] : rows)
        data.appendRow({id, parent, QString::fromUtf8(name), QString::fromLatin1(code)});
    return data;
}

// "A(B,C(D)),E": the view's nodes with their children.
QString shape(const QTreeWidgetItem *item)
{
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << shape(item->child(i));
    return item->text(0) + (children.isEmpty() ? QString() : u'(' + children.join(u',') + u')');
}

QString shape(const QTreeWidget &view)
{
    QStringList top;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        top << shape(view.topLevelItem(i));
    return top.join(u',');
}

// Kind 0 takes the node's key from fd_Code, the fourth column of items().
void fill(dataset::DataSet &data, QTreeWidget &view, int kind = 0)
{
    FillTreeFromDataSet(data, &view, QStringLiteral("fd_selfID"), QStringLiteral("fd_paraentID"),
                        QStringLiteral("fd_name"), kind);
}

} // namespace

TEST(DataSetTree, RowsHangUnderTheirParentsWhateverTheRowOrder)
{
    // A child before its parent, a grandchild before both, a missing parent, a top row (-1).
    dataset::DataSet data = items({{4, 2, " 应收账款 ", "100200"},
                                   {2, 1, "流动资产", "100100"},
                                   {1, -1, "资产", "100000"},
                                   {3, 1, "固定资产", "100300"},
                                   {5, 77, "孤儿", "900000"},
                                   {6, 2, "存货", "100400"}});
    // A row inside the set, so that a fill which walks the rows has to put the position back to
    // pass the check below.
    data.setRecNo(3);
    QTreeWidget view;
    int changes = 0;
    // Connected before the fill, so a change of the current node during it would be counted.
    QObject::connect(&view, &QTreeWidget::currentItemChanged, [&changes] { ++changes; });
    fill(data, view);
    // Row 4 comes first but lands under 2, and 2 under 1. Siblings keep their row order (4 before
    // 6). Parent 77 does not exist and the view has no current node, so 5 becomes a top node.
    EXPECT_EQ(shape(view), QStringLiteral("资产(流动资产(应收账款,存货),固定资产),孤儿"));
    EXPECT_EQ(data.recNo(), 3);
    EXPECT_EQ(changes, 0);

    QTreeWidgetItem *receivable = FindFcNodeById(4, &view);
    ASSERT_NE(receivable, nullptr);
    const auto record = NodeRecord(receivable);
    EXPECT_EQ(record->Id, 4);
    EXPECT_EQ(record->ParentId, 2);
    EXPECT_EQ(record->Caption, QStringLiteral("应收账款"));
    EXPECT_EQ(record->Key, QStringLiteral("100200"));
    EXPECT_EQ(NodeText(receivable, 0), QStringLiteral("100200"));
    EXPECT_TRUE(NodeText(receivable, 1).isEmpty());
    EXPECT_EQ(FindFcNodeById(99, &view), nullptr);

    // A second fill adds nothing.
    fill(data, view);
    EXPECT_EQ(shape(view), QStringLiteral("资产(流动资产(应收账款,存货),固定资产),孤儿"));
}

TEST(DataSetTree, MissingParentsHangUnderTheCurrentNode)
{
    QTreeWidget view;
    auto *anchor = new QTreeWidgetItem(&view, QStringList{QStringLiteral("锚点")});
    view.setCurrentItem(anchor);
    dataset::DataSet data = items({{10, -5, "甲", "a"}, {11, 404, "乙", "b"}, {12, 11, "丙", "c"}});
    fill(data, view);
    // Neither -5 nor 404 is an id in the set, so 10 and 11 go under the anchor, while 12 finds its
    // parent 11.
    EXPECT_EQ(shape(view), QStringLiteral("锚点(甲,乙(丙))"));
    // The node without a record does not count for FindFcNodeById.
    EXPECT_EQ(FindFcNodeById(0, &view), nullptr);
}

TEST(DataSetTree, CyclesAndSelfParentsEndUnderTheCurrentNode)
{
    QTreeWidget view;
    dataset::DataSet data = items({{1, 2, "甲", "a"}, {2, 1, "乙", "b"}, {3, 3, "丙", "c"}});
    fill(data, view);
    // 1 and 2 name each other: the circle is cut at 2, which becomes a top node and keeps 1 as its
    // child. 3 names itself and stands alone.
    EXPECT_EQ(shape(view), QStringLiteral("乙(甲),丙"));
}

TEST(DataSetTree, KeyColumnFollowsTheKindAndClosedDataSetsAreIgnored)
{
    dataset::DataSet data;
    for (const char *name : {"id", "ParentCorpId", "CorpName", "corpcode", "itemid", "Hangyeid", "fd_Code"})
        data.addField(QString::fromLatin1(name), dataset::FieldType::String);
    data.appendRow({"1", "-1", "公司", "000001", "item", "hy", "code"});
    // Each value names its column, so the key tells which one was read: kind 1 itemid, 2 Hangyeid,
    // 4 corpcode, 0 and the unlisted 7 fd_Code. Kind 3 gives an empty key.
    const struct {
        int kind;
        const char *key;
    } cases[] = {{1, "item"}, {2, "hy"}, {3, ""}, {4, "000001"}, {0, "code"}, {7, "code"}};
    for (const auto &c : cases) {
        QTreeWidget view;
        FillTreeFromDataSet(data, &view, QStringLiteral("id"), QStringLiteral("ParentCorpId"), QStringLiteral("CorpName"), c.kind);
        ASSERT_EQ(view.topLevelItemCount(), 1);
        EXPECT_EQ(NodeText(view.topLevelItem(0), 0), QString::fromLatin1(c.key)) << c.kind;
    }

    dataset::DataSet closed;
    QTreeWidget view;
    fill(closed, view);
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST(DataSetTree, AMissingColumnStopsTheFillAndRestoresTheRow)
{
    dataset::DataSet data = items({{1, -1, "甲", "a"}, {2, 1, "乙", "b"}});
    data.setRecNo(1);
    QTreeWidget view;
    // Kind 1 needs the column itemid, which items() does not add.
    EXPECT_THROW(FillTreeFromDataSet(data, &view, QStringLiteral("fd_selfID"), QStringLiteral("fd_paraentID"),
                                     QStringLiteral("fd_name"), 1),
                 std::exception);
    EXPECT_EQ(data.recNo(), 1);
    EXPECT_TRUE(view.updatesEnabled());
}

TEST(DataSetTree, CopiedSubtreesShareTheirRecords)
{
    dataset::DataSet data = items({{1, -1, "甲", "a"}, {2, 1, "乙", "b"}, {3, 2, "丙", "c"}, {4, -1, "丁", "d"}});
    QTreeWidget view;
    fill(data, view);
    QTreeWidgetItem *first = FindFcNodeById(1, &view);
    SetNodeText(FindFcNodeById(2, &view), 1, QStringLiteral("第二"));
    CopySubtree(first, FindFcNodeById(4, &view), &view);
    EXPECT_EQ(shape(view), QStringLiteral("甲(乙(丙)),丁(甲(乙(丙)))"));
    QTreeWidgetItem *copy = view.topLevelItem(1)->child(0);
    // The same record object, not an equal one, so text set through one node is seen at the other.
    EXPECT_EQ(NodeRecord(copy).get(), NodeRecord(first).get());
    EXPECT_EQ(NodeText(copy->child(0), 0), QStringLiteral("b"));
    EXPECT_EQ(NodeText(copy->child(0), 1), QStringLiteral("第二"));

    // Into its own subtree: copied once, the copy is not copied again.
    CopySubtree(first, FindFcNodeById(3, &view), &view);
    // Id 3 now occurs twice, and the search returned the one in the first tree. Its new copy ends
    // at a 丙 without children.
    EXPECT_EQ(shape(view.topLevelItem(0)), QStringLiteral("甲(乙(丙(甲(乙(丙)))))"));
    CopySubtree(nullptr, first, &view);
    // Without a target the copy becomes a top node: two become three.
    CopySubtree(FindFcNodeById(4, &view), nullptr, &view);
    EXPECT_EQ(view.topLevelItemCount(), 3);
}
