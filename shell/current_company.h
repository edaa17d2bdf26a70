#pragma once

// The company every analysis, report and statement form works on: the one selected in the main
// window's tree, with its child companies.

#include <QString>

#include <memory>
#include <vector>

class TGroupCom {
public:
    TGroupCom(const QString &Id, const QString &Name, const QString &Code);

    QString Name;   // corp.CorpName
    QString Id;     // corp.id in decimal
    QString Code;   // corp.CorpCode, fd_comcode of the statement tables

    // The companies whose ParentCorpid is this company's id, in the server's list order.
    const std::vector<std::unique_ptr<TGroupCom>> &Children() const { return m_children; }
    int Count() const { return int(m_children.size()); }
    void AddChild(const QString &Id, const QString &Name, const QString &Code);

private:
    std::vector<std::unique_ptr<TGroupCom>> m_children;
};

// The current company; empty until the first company node is selected. A new selection replaces
// (and releases) the previous record.
std::unique_ptr<TGroupCom> &CurGroupCom();

// Adds to Company its child companies from the application server's company list.
void LoadGroupChildren(TGroupCom &Company);

// Gives the company its default cost rows (every row of Db_cost_list) when it has no row in
// Db_cost; returns the number of rows inserted.
int EnsureCostDefaults(const QString &CorpCode);

// The name of the user with that id, empty when there is none (or the text is not a number).
QString UserNameById(const QString &UserId);
