#pragma once

// Which template item a line of an imported sheet is. The batch import and DevUz read a line's name
// by this one rule, so that a line is coded alike whichever of them imports it.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace statements {

// A template item as the rule sees it: its code, its own name (itemname) and its caption (yitem;
// empty where the template gives none).
struct LineItemNames {
    QString code;
    QString name;
    QString caption;
};

// A line named as a section heading ("流动资产：", "一、经营活动产生的现金流量：") is no item's line,
// and a heading of the template is no line's item.
bool IsHeadingLineName(const QString &name);

// A line named "其中：…" is part of the line above it, not a line of its own.
bool IsSubItemLineName(const QString &name);

// The name DevUz stores the income statement's 营业费用 line under in the new format: its amounts
// belong to 销售费用, which the import adds them to.
QString SellingExpenseLineName();

// A line's name bare of what only numbers or qualifies it: its numbering ("一、", "（一）", "(二)",
// "1、"), its sign ("减：", "加：") and any remarks in brackets at its end ("（税率25%）",
// "（每股1元）"). "五、实收资本（或股本）（每股1元）" is 实收资本.
QString BareLineName(const QString &name);
// +1 for a line named "加：…", −1 for "减：…" (after one numbering at most), 0 for any other.
int LineNameSign(const QString &name);

// A line's name (or a company's) as both imports read, store and compare it: the name as every name
// is stored (appserver::NameAsStored), without the marks U+FEFF and U+FFFE wherever they stand, and
// trimmed.
QString ReadLineName(const QString &cell);
// A stored row's name as the imports compare it: one the previous version stored with such a mark
// (PostgreSQL kept a leading one, both engines one inside) is the name read without it, by the one
// rule of ReadLineName; any other is as stored.
QString StoredLineName(const QString &stored);
bool HasNameMark(const QString &stored);

class LineItemRule {
public:
    explicit LineItemRule(const QList<LineItemNames> &items);

    // The item (its place in the items given) whose line a sheet's line named lineName is: the item
    // whose caption the line carries, else the one whose own name it carries, else the only one whose
    // name or caption bare of numbering, sign and remarks is the line's bare name, else the only one
    // whose bare name and the line's are one without the remarks inside them. Marks (brackets,
    // colons, quotes, 、, blanks) are no part of a name, nor is 帐 other than 账. -1: a heading, or
    // no item, or more than one.
    int itemOf(const QString &lineName) const;

    // Of the lines (by place; Items: itemOf of each) that give one item, one that reads as it by the
    // item's caption alone while its name is another item's own name is that other item's line,
    // where a line of another name gives the first: "存货" beside "存货净额" is the item 存货 even
    // where 存货净额's caption is 存货. True when a line changed its item.
    bool keepOwnNamesBesideCaptions(QList<int> &Items, const QStringList &LineNames) const;

    // Of the lines (by place; Items: itemOf of each) that give one item of the form "其中：…", only
    // the one under the item's own line keeps it when the sheet has several: "其中：利息支出" under
    // 财务费用, not the one under 营业成本. The line above a line is the nearest one of its column
    // (Columns by place; empty: one column) that is not itself a "其中" line. True when a line gave
    // way.
    bool keepSubItemsUnderTheirLines(QList<int> &Items, const QStringList &LineNames, const QList<int> &Columns = {}) const;

private:
    QList<int> m_parent; // by item: of a "其中" item, the nearest item above it that is none; else -1
    // The items a form names, each way a line is read: by caption, by own name, bare of numbering,
    // sign and remarks, and bare of the remarks inside too. kNone: no item; -1 (not for a caption):
    // two items of the form.
    struct Forms {
        static constexpr int kNone = -2;
        int caption = kNone;
        int name = kNone;
        int bare = kNone;
        int plain = kNone;
    };
    const Forms *formsOf(const QString &form) const;
    QHash<QString, Forms> m_forms;
};

// The lines of a sheet that give one item, as both imports treat them. Items: the key of the item
// each line is read as (its code; empty: no item); Figures: the numbers a line gives, by period
// (nullopt: none there). Only lines with a number take part. Where two of them give different
// numbers in a period, no row can hold them all: every one of them is conflicting and none gives
// the item its figure. Where they all agree the item is given once: the first stands for it and the
// others are repeated.
struct SameItemLines {
    QSet<int> conflicting;
    QSet<int> repeated;
};
SameItemLines FindSameItemLines(const QStringList &Items,
                                const std::function<const QList<std::optional<double>> &(int Line)> &Figures);

} // namespace statements
