/*
 * Brings a typed name to the form the database keeps and decides whether that form can be kept.
 * NameRefusalText cleans the name first and has NameFault examine the cleaned text, with the limit
 * that NameColumnWidth finds in the schema. StorableName turns a refusal into an exception or
 * returns the same cleaned text, so the text that was checked is the text stored. ShownName stands
 * apart and only prepares a name for display.
 */
#include "stored_names.h"

#include "schema_def.h"

#include <QHash>

#include <algorithm>

namespace appserver {

QString NameAsStored(const QString &name)
{
    QString out = name;
    out.remove(QChar(0xFEFF));
    out.remove(QChar(0xFFFE));
    return out.trimmed();
}

QString NameFault(const QString &name, int maxLength)
{
    if (!name.isValidUtf16())
        return QStringLiteral("中有残缺的字符");
    if (name.contains(QChar(0)))
        return QStringLiteral("中有空字符（\\0）");
    // The server counts characters, not UTF-16 units: a character beyond the basic plane is one.
    if (maxLength > 0 && name.size() > maxLength) {
        // Each pair is counted once by leaving out its low half: 31 units holding one pair are 30
        // characters and pass a limit of 30. The validity check above ensures that no low half
        // stands alone here.
        const qsizetype characters = name.size() - std::count_if(name.cbegin(), name.cend(), [](QChar c) { return c.isLowSurrogate(); });
        if (characters > maxLength)
            return QStringLiteral("超过%1个字").arg(maxLength);
    }
    return {};
}

int NameColumnWidth(const QString &table, const QString &column)
{
    // Built at the first call and kept. Only text columns are entered, so another column gives 0,
    // which NameFault reads as no limit.
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> out;
        for (const TableDef &t : schemaTables())
            for (const ColumnDef &c : t.columns)
                if (c.type == ColType::Text)
                    out.insert(t.name.toLower() + u'.' + c.name.toLower(), c.length);
        return out;
    }();
    return widths.value(table.toLower() + u'.' + column.toLower(), 0);
}

QString ShownName(const QString &name)
{
    // Half a character becomes "?" on its way through UTF-8.
    QString shown = QString::fromUtf8(name.toUtf8());
    constexpr qsizetype kShown = 30;
    // A name of 31 units stays whole, as cutting it would save nothing; one of 32 becomes 30 and
    // the ellipsis, or 29 if the cut would split a pair.
    if (shown.size() > kShown + 1)
        shown = shown.left(shown[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown) + u'…';
    return shown.replace(QChar(0), QStringLiteral("\\0"));
}

QString NameRefusalText(const QString &name, const QString &table, const QString &column, const QString &what)
{
    const QString stored = NameAsStored(name);
    // A name of marks alone would be stored blank.
    if (stored.isEmpty() && !name.trimmed().isEmpty())
        return what + QStringLiteral("中只有不显示的字符，请改正后再保存。");
    const QString fault = NameFault(stored, table.isEmpty() ? 0 : NameColumnWidth(table, column));
    if (!fault.isEmpty())
        return what + fault + QStringLiteral("，无法按原样保存，请改正后再保存。");
    return {};
}

QString StorableName(const QString &name, const QString &table, const QString &column, const QString &what)
{
    if (const QString refusal = NameRefusalText(name, table, column, what); !refusal.isEmpty())
        throw NameRefused(refusal);
    return NameAsStored(name);
}

} // namespace appserver
