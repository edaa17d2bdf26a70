#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace appserver {

struct SqlStatement {
    QString text;
    QVariantList params;
};

// Splits a text of ";"-separated statements at the separators that stand outside string
// literals, quoted identifiers and comments, and hands each statement the bound values of
// the "?" placeholders it holds, in order. Throws ServerError when the number of values
// does not match the number of placeholders.
QList<SqlStatement> splitSqlScript(const QString &sql, const QVariantList &params);

// Number of "?" placeholders outside literals and comments.
int countPlaceholders(const QString &sql);

} // namespace appserver
