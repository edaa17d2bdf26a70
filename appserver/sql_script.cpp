/*
 * Cuts a script into statements at its semicolons and hands each one the bound values its question
 * marks take. One scanner finds both marks and passes over quoted text, bracketed names and
 * comments, so counting and splitting agree on what a placeholder is.
 */
#include "sql_script.h"

#include "errors.h"

namespace appserver {

namespace {

// Walks the text once and reports each top-level separator and placeholder.
template <typename OnSeparator, typename OnPlaceholder>
void scan(const QString &sql, OnSeparator onSeparator, OnPlaceholder onPlaceholder)
{
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            // Quoted text: a doubled quote stands for itself.
            for (++i; i < n; ++i) {
                // In 'it''s; ok' the doubled quote is stepped over as a pair, so the text goes on
                // and its semicolon splits nothing.
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == u'[') {
            while (i < n && sql.at(i) != u']')
                ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(sql.at(i) == u'*' && sql.at(i + 1) == u'/'))
                ++i;
            ++i;
        } else if (c == u';') {
            onSeparator(i);
        } else if (c == u'?') {
            onPlaceholder(i);
        }
    }
}

} // namespace

int countPlaceholders(const QString &sql)
{
    int count = 0;
    scan(sql, [](qsizetype) {}, [&](qsizetype) { ++count; });
    return count;
}

QList<SqlStatement> splitSqlScript(const QString &sql, const QVariantList &params)
{
    QList<qsizetype> separators;
    QList<qsizetype> placeholders;
    scan(sql, [&](qsizetype i) { separators << i; }, [&](qsizetype i) { placeholders << i; });
    if (placeholders.size() != params.size())
        throw ServerError(QStringLiteral("SQL 参数个数不符：需要 %1 个，给出 %2 个。")
                              .arg(placeholders.size())
                              .arg(params.size()));
    // The end of the text closes the last statement, which therefore needs no semicolon.
    separators << sql.size();

    QList<SqlStatement> out;
    qsizetype start = 0;
    int nextParam = 0;
    for (const qsizetype end : separators) {
        SqlStatement st;
        st.text = sql.mid(start, end - start).trimmed();
        // Positions rise in both lists, so nextParam runs on across statements: in "a ?; b ?, ?"
        // the first takes one value and the second the next two.
        while (nextParam < placeholders.size() && placeholders.at(nextParam) < end)
            st.params << params.at(nextParam++);
        if (!st.text.isEmpty())
            out << st;
        start = end + 1;
    }
    return out;
}

} // namespace appserver
