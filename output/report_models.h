#pragma once

// What a report is made of, as the user sets it:
// - report models: the master tree of chapters and sections (ReportTemplate, TemplateName
//   "System"), the tick choice on it, and the users' named models with their default;
// - analysis-item selection: the per-company rules that pick the detail items a report writes
//   about and the analysis level (db_BaoGaoSheZhi), and the content options of the detail budget
//   report (db_BaoGaoSheZhiys).
// No widgets: the dialogs show the messages these return. Database errors propagate.

#include "dataset/dataset.h"
#include "platform/message_box.h"
#include "shell/current_user.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// Content rights 1..16 of the logged-in user (index 0 unused).
using TContentRights = decltype(FuserInf::Rights);

// A message for the dialog to show (OK button only).
struct TFormMessage {
    QString Text;
    QString Caption;
    platform::MsgIcon Icon = platform::MsgIcon::None;
};

// ---------------------------------------------------------------------------------------------
// Report models

// The content right (1..12) that gates a chapter code of the master tree, 0 for none.
int ChapterContentRight(int ChapterCode);

// A ticked item as a report takes it: item id ("1001": chapter 1, section 1) and its title.
struct TModelItemRef {
    QString ItemId;
    QString Title;
};

// The chapter tree of the model settings. Nodes keep their index for life (moves and removals
// do not renumber); the tree order is parents before children, siblings in their order.
class TModelTree {
public:
    struct Node {
        int SelfID = 0;   // of the master row
        int ParentID = 0; // of the master row
        QString ItemName; // the master title
        QString ItemID;   // chapter code + three-digit section number
        QString Title;    // shown and saved; starts as ItemName
        bool Ticked = false;
        int Parent = -1;  // node index, -1 at the top
        QList<int> Children;
    };

    // One node per row (fields SelfID, ParentID, ItemName, ItemID), under the row whose SelfID is
    // its ParentID; a negative or unknown parent (or one that would close a cycle) puts it at the
    // top. Siblings keep the rows' order.
    static TModelTree FromRows(const dataset::DataSet &Rows);

    // Keeps a chapter only when its content right is granted; a chapter without a right of its own
    // (毛利, 杜邦, 期间费用, 自定义费用) stays.
    void KeepGrantedChapters(const TContentRights &Rights);

    const Node &node(int Index) const { return m_nodes.at(size_t(Index)); }
    const QList<int> &Roots() const { return m_roots; }
    // Every reachable node in tree order.
    QList<int> TreeOrder() const;
    int Count() const { return int(TreeOrder().size()); }
    // Position in tree order, -1 when the node is not in the tree.
    int PositionOf(int Index) const;
    // 0 for a top item.
    int Level(int Index) const;
    bool IsEmpty() const { return m_roots.isEmpty(); }

    // Mode 2 unticks every item, any other mode ticks every item.
    void Check(int Mode);
    void SetTicked(int Index, bool Ticked);
    // After a click on an item: its tick goes to all its descendants; a ticked item ticks its
    // ancestors as well.
    void CheckDescendants(int Index);
    void CheckAncestors(int Index);
    void Clicked(int Index);
    // Before the previous sibling; false when there is none.
    bool MoveUp(int Index);
    // Past the next sibling; false when there is none.
    bool MoveDown(int Index);
    void SetTitle(int Index, const QString &Title);

    // Ticks the item at position SelfID - 1 for every value; values outside the tree tick nothing.
    void TickPositions(const QList<int> &SelfIds);
    // Ticks exactly the items whose ItemID is listed.
    void TickItems(const QStringList &ItemIds);
    // The ticked items in tree order.
    QList<TModelItemRef> TickedItems() const;
    bool AnyTicked() const;

private:
    QList<int> &siblingsOf(int Index);
    void collect(int Index, QList<int> &Out) const;

    std::vector<Node> m_nodes;
    QList<int> m_roots;
};

// The master tree as a user may see it: every "System" row of Edition "1" in SelfID order,
// without the chapters whose content right is not granted.
TModelTree LoadMasterTree(const TContentRights &Rights);

// The chapters the user last confirmed in the model settings (their item ids), kept in the home
// folder's Morvex.ini per user; empty when none were.
QStringList RememberedModelItems(int UserId);
// False when Morvex.ini cannot be written.
bool RememberModelItems(int UserId, const QList<TModelItemRef> &Items);

// The text of a model in the model list ("SystemYear" → "年度" ... "System" → "默认"), and back.
QString ModelListText(const QString &TemplateName);
QString ModelTemplateName(const QString &ListText);
// Names a user may not give a model, and that cannot be deleted.
bool IsSystemModelName(const QString &Name);

// "当前默认：无", or "当前默认：" + the first flagged model of the user or the built-in ones.
QString DefaultModelLabel(int UserId);
// The models of the user and the built-in ones as listed: the built-in ones first (默认, 年度,
// 半年, 季度, 月度), then the user's by name.
QStringList ModelListTexts(int UserId);
// The SelfIDs of the rows of a model (by its list text) of the user or the built-in ones.
QList<int> ModelSelfIds(const QString &ListText, int UserId);

// Saving the ticked items as a model named by the text of the name field, which passes the rule of
// every stored name. Saved: the message of success and the name to list; otherwise the refusal,
// nothing written.
struct TModelSaving {
    bool Saved = false;
    QString Name; // trimmed
    TFormMessage Message;
};
TModelSaving SaveModel(const TModelTree &Tree, const QString &NameText, int UserId);

// Makes the model of a list text the user's default ("默认" stands for "System"); nullopt text
// (no model chosen) gives the refusal. Returns the message to show.
TFormMessage SetDefaultModel(const std::optional<QString> &ListText, int UserId);

// Deleting a model after the user agreed: the refusal for a built-in model, else the rows go.
struct TModelDeletion {
    bool Deleted = false;
    TFormMessage Message;
};
TModelDeletion DeleteModel(const QString &ListText, int UserId);
// The question asked first.
QString DeleteModelQuestion(const QString &ListText);

// ---------------------------------------------------------------------------------------------
// Analysis-item selection (db_BaoGaoSheZhi)

// Rule k (0..8) is named SelectionRuleName(k); 8 is the analysis level "分析层次".
constexpr int kSelectionRuleCount = 8;
QString SelectionRuleName(int Code);

struct TSelectionRow {
    int Code = 0;
    QString Name;
    QString SheZhi;
    QString MoRen;
    int Flag = 0;
    QString Checked;
};

// The company's rows in rule order.
QList<TSelectionRow> LoadSelectionRows(const QString &CorpCode);
// The "System" rows in rule order.
QList<TSelectionRow> LoadSelectionDefaults();
// Copies the "System" rows to a company that has none (Fd_checked is not copied); the number
// copied.
int SeedSelectionRows(const QString &CorpCode);
// Fd_SheZhi of the company's analysis-level row as an integer; EConvertError when it is missing
// or no integer.
int LoadAnalysisLevel(const QString &CorpCode);

// One rule as the form holds it: its parameter text and whether it is active.
struct TRuleSetting {
    QString Value;
    bool Active = false;
};
// Stores the eight rules (an empty value as "0"), the level text, and the "a" mark when no rule
// box is ticked (AnyTicked false).
void SaveSelection(const QString &CorpCode, const std::array<TRuleSetting, kSelectionRuleCount> &Rules,
                   const QString &LevelText, bool AnyTicked);
// Copies the default rows' parameter, activity and "a" mark to the company by rule number;
// returns the defaults (Fd_MoRen of the rules, then of the level) for the form to show.
std::array<QString, kSelectionRuleCount + 1> RestoreSelectionDefaults(const QString &CorpCode);
// Every item, no rule, analysis level 6.
void SelectAllItems(const QString &CorpCode);

// As the detail analyses read it: every item, or the active rules with their parameters.
struct TItemSelection {
    bool AllItems = false;
    QList<std::pair<int, double>> ActiveRules; // rule number, parameter
};
TItemSelection ReadItemSelection(const QString &CorpCode);

// ---------------------------------------------------------------------------------------------
// Content options of the detail budget report (db_BaoGaoSheZhiys, codes 14..19)

constexpr int kBudgetContentFirstCode = 14;
constexpr int kBudgetContentCount = 6;

// Gives the company the default selection rules (codes below 14) and content rows when it has
// none, and returns the ticks of the options: true where the stored value is not "0". Rows created
// now leave every tick cleared.
std::array<bool, kBudgetContentCount> LoadBudgetContent(const QString &CorpCode);
void SaveBudgetContent(const QString &CorpCode, const std::array<bool, kBudgetContentCount> &Ticks);
// The six stored values in code order, as the detail budget report reads them.
std::array<QString, kBudgetContentCount> ReadBudgetReportOptions(const QString &CorpCode);
