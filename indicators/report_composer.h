#pragma once

// The report composer (定义图表, 定义报告): the nodes of a composed report, its templates in
// db_itemdefine2, the numbers of its chapter headings and its period list.

#include "indicators/user_defined_store.h"

#include <QList>
#include <QString>
#include <QStringList>

// A node of the composed report, in pre-order: caption, ItemKey (its first character the kind:
// "1" table, "0" chart, "2" factor-analysis content, "3" budget analysis), ItemParams, its depth
// and the index of its parent (-1 at the top).
struct TComposerNode {
    QString Caption;
    QString ItemKey;
    QString ItemParams;
    int Level = 0;
    int Parent = -1;
};

// The type saved with a template row, from the node's ItemParams.
QString TemplateNodeType(const QString &ItemParams);

// Saves the nodes as a new template (itemid max + 1, "400001" for the first) in one transaction;
// SelfId is the 1-based pre-order position, ParentID the parent's (0 at the top). The name passes
// the rule of every stored name (else appserver::NameRefused, nothing written). Returns itemid.
QString SaveReportTemplate(const QString &Name, const QList<TComposerNode> &Nodes, int UserId);

// The saved templates the user may see ("itemtitle" and itemid), newest first.
QList<TSavedEntry> ReportTemplates(int UserId);

// The saved tables (or charts) of the user and the shared ones, newest first: caption title, keys
// itemid "&" title and the code.
QList<TSavedNode> ComposerLists(bool Tables, int UserId);

// The source lists of the composer: saved tables, charts, templates, factor-analysis texts and
// budget analyses (the items of a detail table named as Company lists them).
enum class TComposerSource { Tables = 0, Charts = 1, Templates = 2, Texts = 3, Budgets = 4 };
QList<TSavedNode> ComposerSourceNodes(TComposerSource Source, int UserId, const QString &Company = QString());

// The label of a chapter heading: 1. / （1） / "  1）" / 〈1〉 / "  1〉" / "  1  " by level.
QString HeadingNumber(int Level, int Number);
// The number a label carries (0 for an empty label).
int HeadingLabelNumber(const QString &Label);
// One label per node: empty for tables and charts; factor and budget nodes numbered per level, a
// number continuing from the nearest earlier sibling that has a label.
QStringList ComposerHeadingLabels(const QList<TComposerNode> &Nodes);

// The comparison list after an add: newest first, the newest 21 entries at most, at most 12
// ticked years taken; nothing is added to a list of more than 21.
QStringList AddComposerPeriods(const QString &Kind, const QStringList &Current, const QStringList &TickedYears,
                               const QStringList &TickedSubPeriods);
// The report's periods as the chart of a node reads them: the 12 newest, oldest first.
QStringList ComposerChartPeriods(const QStringList &NewestFirst);
