/*
 * Saves a composed report as template rows, lists what can be put into a report, and works out its
 * heading numbers and period lists. A node list in pre-order goes into db_itemdefine2 with one row
 * per node, all under one itemid; SavedEntryNodes reads such rows back. The source lists come
 * partly from the user-defined store and partly from queries here, all in the shape of TSavedNode.
 * Heading labels are computed from the node list alone and are not stored with a template.
 */
#include "indicators/report_composer.h"

#include "analysis/report_periods.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/stored_names.h"
#include "budget/budget_report_items.h"
#include "shell/data_module.h"

#include <algorithm>

namespace {

constexpr int kComposerListLimit = 21;
constexpr int kComposerYearLimit = 12;
constexpr int kComposerReportPeriods = 12;

bool isExhibitNode(const TComposerNode &Node)
{
    // Table itemids count from 100001 and chart itemids are padded to six digits from 000001, so a
    // key built from them begins with 1 or 0; the key of a text is given a leading 2.
    return Node.ItemKey.startsWith(u'1') || Node.ItemKey.startsWith(u'0');
}

} // namespace

QString TemplateNodeType(const QString &ItemParams)
{
    // The tests overlap and the last match wins, so the comma tests override the first character:
    // "1,0,0,1" has 7 characters and ends as 3. A longer value with a comma ends as 2; a shorter
    // one keeps the type of its first character, if it has one.
    QString type;
    if (ItemParams.startsWith(u'1'))
        type = QStringLiteral("1");
    if (ItemParams.startsWith(u'0'))
        type = QStringLiteral("0");
    if (ItemParams.contains(u',') && ItemParams.size() > 7)
        type = QStringLiteral("2");
    if (ItemParams.contains(u',') && ItemParams.size() == 7)
        type = QStringLiteral("3");
    return type;
}

QString SaveReportTemplate(const QString &Name, const QList<TComposerNode> &Nodes, int UserId)
{
    const QString name = appserver::StorableName(Name, QStringLiteral("db_itemdefine2"), QStringLiteral("itemtitle"),
                                                 QStringLiteral("模板名称"));
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // Locked before the maximum is read, so that two saves at the same time do not take the same
    // next itemid.
    db.lockTables({QStringLiteral("db_itemdefine2")});
    bool ok = false;
    const qlonglong largest = Tdm::OpenSQL(QStringLiteral("select max(itemid) from db_itemdefine2")).asString(0, 0).toLongLong(&ok);
    // An empty table has no maximum, so the conversion fails and numbering starts at 400001; a
    // largest itemid of 400007 gives 400008.
    const QString itemId = QString::number(ok ? largest + 1 : 400001);
    for (int i = 0; i < Nodes.size(); ++i) {
        const TComposerNode &n = Nodes[i];
        // ItemParams goes to itemcode and ItemKey to itemtable, as SavedEntryNodes expects.
        // Indexes are shifted by one so that 0 can mean no parent: the node at index 2 under index
        // 0 gets SelfId 3 and ParentID 1.
        Tdm::ExecSQL(QStringLiteral("insert into db_itemdefine2 (itemid, itemtitle, itemname, itemcode, itemtable, type, SelfId, "
                                    "ParentID, userid) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {itemId, name, n.Caption, n.ItemParams, n.ItemKey, TemplateNodeType(n.ItemParams), i + 1, n.Parent + 1,
                      QString::number(UserId)});
    }
    tx.commit();
    return itemId;
}

QList<TSavedEntry> ReportTemplates(int UserId)
{
    // A template has one row per node; distinct folds them into one entry.
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select distinct itemtitle, itemid from db_itemdefine2 "
                                                           "where (userid = ? or userid = '0') order by itemid desc"),
                                            {QString::number(UserId)});
    QList<TSavedEntry> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TSavedEntry{d.asString(r, 0), d.asString(r, 1)};
    return out;
}

QList<TSavedNode> ComposerLists(bool Tables, int UserId)
{
    // Both queries return title, itemid and code in the same order, so one loop reads either.
    const dataset::DataSet d = Tdm::OpenSQL(
        Tables ? QStringLiteral("select title, itemid, tablecode from db_tabledefine where (userid = ? or userid = '0') "
                                "order by itemid desc")
               : QStringLiteral("select title, itemid, Chartcode from db_chartdefine where (userid = ? or userid = '0') "
                                "order by itemid desc"),
        {QString::number(UserId)});
    QList<TSavedNode> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << TSavedNode{d.asString(r, 0), d.asString(r, 1) + u'&' + d.asString(r, 0), d.asString(r, 2)};
    return out;
}

QList<TSavedNode> ComposerSourceNodes(TComposerSource Source, int UserId, const QString &Company)
{
    const QString user = QString::number(UserId);
    QList<TSavedNode> out;
    switch (Source) {
    case TComposerSource::Tables:
    case TComposerSource::Charts:
        out = ComposerLists(Source == TComposerSource::Tables, UserId);
        break;
    case TComposerSource::Templates: {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select distinct itemid, itemtitle from db_itemdefine2 "
                                                               "where (userid = ? or userid = '0') order by itemtitle, itemid"),
                                                {user});
        for (int r = 0; r < d.rowCount(); ++r)
            out << TSavedNode{d.asString(r, 1), d.asString(r, 0), QString()};
        break;
    }
    case TComposerSource::Texts:
        // A text whose content row or name row is missing yields no node and drops out here.
        for (const TSavedEntry &e : ListSavedEntries(TSavedKind::Text, UserId))
            out << SavedEntryNodes(TSavedKind::Text, e.Key);
        break;
    case TComposerSource::Budgets:
        for (const TBudgetReportNode &n : SavedBudgetReportNodes(Company))
            out << TSavedNode{n.Caption, n.ItemKey, n.ItemParams};
        break;
    }
    return out;
}

QString HeadingNumber(int Level, int Number)
{
    const QString n = QString::number(Number);
    switch (Level) {
    case 0: return n + u'.';
    case 1: return QStringLiteral("（") + n + QStringLiteral("）");
    case 2: return QStringLiteral("  ") + n + QStringLiteral("）");
    case 3: return QStringLiteral("〈") + n + QStringLiteral("〉");
    case 4: return QStringLiteral("  ") + n + QStringLiteral("〉");
    default: return QStringLiteral("  ") + n + QStringLiteral("  ");
    }
}

int HeadingLabelNumber(const QString &Label)
{
    // Collecting every digit works because a label holds just one number: "（12）" gives 12.
    QString digits;
    for (QChar c : Label)
        if (c.isDigit())
            digits += c;
    return digits.toInt();
}

QStringList ComposerHeadingLabels(const QList<TComposerNode> &Nodes)
{
    // Runs parallel to Nodes, so an exhibit must still append an empty label: the sibling search
    // uses one index for both lists. Headings at levels 0, 1, 1, 0 get "1.", "（1）", "（2）" and
    // "2.".
    QStringList labels;
    int counter = 1;
    int previousLevel = 0;
    for (int i = 0; i < Nodes.size(); ++i) {
        const TComposerNode &node = Nodes[i];
        if (isExhibitNode(node)) {
            labels << QString();
            continue;
        }
        if (i > 0) {
            // Going deeper restarts at 1, going back up looks for where that level stopped, and on
            // the same level the counter runs on.
            if (node.Level > previousLevel) {
                counter = 1;
            } else if (node.Level < previousLevel) {
                // The nearest earlier sibling with a label; tables and charts carry none.
                int number = 0;
                for (int j = i - 1; j >= 0; --j)
                    if (Nodes[j].Parent == node.Parent && !labels[j].isEmpty()) {
                        number = HeadingLabelNumber(labels[j]);
                        break;
                    }
                counter = number + 1;
            }
            previousLevel = node.Level;
        } else {
            previousLevel = node.Level;
        }
        labels << HeadingNumber(node.Level, counter);
        ++counter;
    }
    return labels;
}

QStringList AddComposerPeriods(const QString &Kind, const QStringList &Current, const QStringList &TickedYears,
                               const QStringList &TickedSubPeriods)
{
    QStringList list = Current;
    // A list of exactly 21 still passes, so a newer period can push out the oldest.
    if (list.size() > kComposerListLimit)
        return list;
    for (const QString &label : ComparisonCandidates(Kind, TickedYears.mid(0, kComposerYearLimit), TickedSubPeriods))
        if (!list.contains(label))
            list << label;
    // The newest entries are kept when an add goes past the limit.
    SortPeriodsNewestFirst(Kind, list);
    // With 20 entries and 3 new labels, the 2 oldest of the 23 fall off.
    return list.mid(0, kComposerListLimit);
}

QStringList ComposerChartPeriods(const QStringList &NewestFirst)
{
    // Cut before reversing; the other way round would keep the oldest periods.
    QStringList labels = NewestFirst.mid(0, kComposerReportPeriods);
    std::reverse(labels.begin(), labels.end());
    return labels;
}
