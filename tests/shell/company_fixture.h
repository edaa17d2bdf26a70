#pragma once

// Organisations and companies for the tree tests, written through the data module.
//
//   总部 (0)
//   ├── 华东分行 (1)
//   │   ├── 上海支行 (2)
//   │   └── 杭州支行 (3)      no companies
//   └── 华北分行 (4)
//       └── 北京支行 (5)
//
// Companies (creator: user id, -1 shared):
//   org 0: 总部共享 -1, 总部甲 7, 总部乙 8
//   org 1: 华东甲 7, 华东共享 -1
//   org 2: 上海甲 8, 上海乙 7
//   org 5: 北京甲 9, 北京共享 -1

#include "shell/data_module.h"

#include <QHash>
#include <QString>

struct CompanyFixture {
    QHash<QString, int> ids;   // company id by name

    void insert()
    {
        const struct {
            int id;
            const char *name;
            int parent;
        } orgs[] = {{1, "华东分行", 0}, {2, "上海支行", 1}, {3, "杭州支行", 1}, {4, "华北分行", 0}, {5, "北京支行", 4}};
        // Inserted children first: the tree follows the parent links, not the insertion order.
        for (int i = int(std::size(orgs)) - 1; i >= 0; --i)
            Tdm::ExecSQL(QStringLiteral("insert into t_org (OrgID, OrgName, POrgID) values (?, ?, ?)"),
                         {orgs[i].id, QString::fromUtf8(orgs[i].name), orgs[i].parent});
        const struct {
            const char *code;
            const char *name;
            int org;
            int user;
        } corps[] = {{"000001", "总部共享", 0, -1}, {"000002", "总部甲", 0, 7},  {"000003", "总部乙", 0, 8},
                     {"000004", "华东甲", 1, 7},    {"000005", "华东共享", 1, -1}, {"000006", "上海甲", 2, 8},
                     {"000007", "上海乙", 2, 7},    {"000008", "北京甲", 5, 9},   {"000009", "北京共享", 5, -1}};
        for (const auto &c : corps)
            add(QString::fromLatin1(c.code), QString::fromUtf8(c.name), c.org, c.user);
    }

    int add(const QString &code, const QString &name, int org, int user, int parentCorp = 0, int vocation = 3)
    {
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, "
                                    "ParentCorpID) values (?, ?, ?, ?, ?, 1, ?)"),
                     {code, name, org, user, vocation, parentCorp});
        const int id = int(
            Tdm::OpenSQL(QStringLiteral("select max(id) from corp where CorpCode = ?"), {code}).asInteger(0, 0));
        ids.insert(name, id);
        return id;
    }
};
