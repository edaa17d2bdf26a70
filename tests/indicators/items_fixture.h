#pragma once

// A fresh database per test on every engine, with helpers to lay out and read back the detail
// item trees of a company.

#include "../statements/statements_fixture.h"

#include "shell/detail_tables.h"

#include <QStringList>

inline const QString kItemsCompany = QStringLiteral("C100");
inline const QString kOtherCompany = QStringLiteral("C200");

class ItemsDbTest : public StatementsDbTest {
protected:
    // One tree row: id, parent id, code, name, and the report's mark.
    static void AddRow(int Table, const QString &Company, int Id, int Parent, const QString &Code, const QString &Name,
                       const QString &Checked = {})
    {
        Tdm::ExecSQL(QStringLiteral("insert into ") + DetailListTables[Table]
                         + QStringLiteral(" (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, fd_comcode, Fd_checked) "
                                          "values (?, ?, ?, ?, 'old', ?, ?)"),
                     {Id, Parent, Code, Name, Company,
                      Checked.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Checked)});
    }

    // The company's rows as "id/parent/code/name" in stored order, with "/mark" when marked.
    static QStringList Rows(int Table, const QString &Company = kItemsCompany)
    {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_checked from ")
                                                    + DetailListTables[Table]
                                                    + QStringLiteral(" where fd_comcode = ? order by id"),
                                                {Company});
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r) {
            QString row = QStringLiteral("%1/%2/%3/%4").arg(d.asString(r, 0), d.asString(r, 1), d.asString(r, 2), d.asString(r, 3));
            if (!d.isNull(r, 4) && !d.asString(r, 4).isEmpty())
                row += u'/' + d.asString(r, 4);
            out << row;
        }
        return out;
    }

    // The catalogue rows of a key as "code/name/unit", in code order.
    static QStringList Catalogue(const QString &Key)
    {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select fd_ItemCode, fd_ItemName, units from db_Items "
                                                               "where fd_comcode = ? order by fd_ItemCode"),
                                                {Key});
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << QStringLiteral("%1/%2/%3").arg(d.asString(r, 0), d.asString(r, 1), d.asString(r, 2));
        return out;
    }
};
