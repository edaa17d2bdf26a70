#pragma once

// Which items made a balance-sheet total (资产总额, 负债总额, 所有者权益) change between two
// periods. The total is opened along the statement format's own total rules down to its leaf
// items: subtotals are opened, a net line (固定资产净额 = 净值 − 减值准备, 应收账款净额 …) is kept
// whole instead of its gross value and contra account, and a deducted item (库存股, 累计折旧 in the
// new format) is marked as such. What a subtotal's items do not explain (a statement that carries
// the subtotal without all its items) is told as that subtotal's "其他项目", so the listed changes
// add up to the change of the total, but where an item has no change to tell (a line without a
// number): then no rest takes its amount, and the text tells no sum over the items. A subtotal
// without a figure in one of the periods has no rest of its own: what its items leave unexplained
// is told with the total above it.

#include "analysis/analysis_context.h"
#include "statements/total_rules.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

// One period of a company's balance sheet: the items that have a figure in it.
struct TBalancePeriod {
    QHash<QString, double> Values; // by item code
    QHash<QString, QString> Names; // by item code, as the row names it
    QSet<QString> Blanks;          // items whose own line holds no number in the period
    QSet<QString> Unread;          // items with a figure in a row the statement holds as none (a net
                                   // line derived over a missing member): their read meets a gap
    QString Company, Year, Column; // the period read
};

struct TItemChange {
    QString Name;
    double Change = 0;     // current − prior
    bool Deducted = false; // its rise lowers the total
    double Prior = 0;
};

// A read of a balance-sheet item of a period.
struct TStatementRead {
    QString Company, Year, Column, Code;
};

// The items of TotalCode in order of their prior figure, largest first, with what subtotals leave
// unexplained after them; empty when no item of the total has a figure in either period.
// TemplateNames names the items that have no row (a net line worked out from its parts).
// The signed changes (a deducted item's counted negative) add up to the change of the total, but
// where an item has no change to tell: a line without a number in a period (or a net line worked out
// of one) is neither listed nor left to a rest, and goes to Unknown with the period.
QList<TItemChange> BalanceTotalChanges(const statements::TotalRuleSet &Rules, const QString &TotalCode,
                                       const TBalancePeriod &Current, const TBalancePeriod &Prior,
                                       const QHash<QString, QString> &TemplateNames,
                                       QList<TStatementRead> *Unknown = nullptr);

// The format a balance sheet was written in: the template more of whose items it carries.
statements::StatementFormat BalanceSheetFormat(const TBalancePeriod &Current, const TBalancePeriod &Prior);

// Periods 0 and 1 of CurCorpCode as the running report reads them (its derived figures included).
TBalancePeriod ReadBalancePeriod(int K, TAnalysisContext &Context);

// The paragraph "以下项目的变动使<TotalName>增加：…" for the total of CurCorpCode, period 0 against
// period 1, appended to Text (Text is cleared when the total did not change).
void DescribeBalanceTotalDrivers(const QString &TotalCode, const QString &TotalName, TAnalysisContext &Context,
                                 QString &Text);
