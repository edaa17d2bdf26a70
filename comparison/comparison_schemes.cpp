/*
 * Keeps named sets of indicators in a settings file, as a list of names plus one key per name.
 * LoadSchemes reads the list and then each named key, and SchemeIndicators cuts a value back into
 * the indicators that SaveScheme joined. The callers hold the list of existing names and pass it
 * in; saving and deleting rewrite the stored list from it. SaveScheme checks nothing about the
 * name, so SchemeSaveProblem has to be asked first.
 */
#include "comparison/comparison_schemes.h"

#include "appserver/stored_names.h"
#include "platform/ini_file.h"
#include "statements/batch_import.h"

#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("scheme");
const QString kListKey = QStringLiteral("schemeName");

// An empty entry needs quotes to be visible between commas; the comparison with the blank covers
// the control characters below it as well.
bool needsQuotes(const QString &Entry)
{
    if (Entry.isEmpty())
        return true;
    for (const QChar c : Entry)
        if (c.unicode() <= u' ' || c == u',' || c == u'"')
            return true;
    return false;
}

// Turns a failed write into an exception, so SaveScheme stops before listing a scheme whose
// indicators were not written.
void writeOrFail(platform::IniFile &Ini, const QString &Key, const QString &Value)
{
    if (!Ini.writeString(kSection, Key, Value))
        throw std::runtime_error("setup.scf cannot be written: " + Ini.fileName().toStdString());
}

} // namespace

QList<TComparisonScheme> LoadSchemes(const QString &SetupPath)
{
    const platform::IniFile ini(SetupPath);
    const QString list = ini.readString(kSection, kListKey);
    QList<TComparisonScheme> schemes;
    if (list.isEmpty())
        return schemes;
    for (const QString &name : statements::SplitCommaText(list))
        schemes << TComparisonScheme{name, ini.readString(kSection, name)};
    return schemes;
}

QString JoinCommaText(const QStringList &Entries)
{
    QStringList out;
    for (const QString &e : Entries) {
        if (!needsQuotes(e)) {
            out << e;
            continue;
        }
        // Inner quotes are doubled before the outer ones are added: A "B" becomes "A ""B""".
        QString q = e;
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out << u'"' + q + u'"';
    }
    return out.join(u',');
}

QString SchemeSaveProblem(const QString &Name, const QStringList &Existing, int IndicatorCount)
{
    // Duplicates and forbidden characters are judged on the stored form, since that is what
    // SaveScheme writes as the key.
    const QString name = appserver::NameAsStored(Name);
    if (Name.trimmed().isEmpty())
        return QStringLiteral("方案名称不能为空");
    if (IndicatorCount == 0)
        return QStringLiteral("请先选择要保存的指标组合");
    if (const QString refused = appserver::NameRefusalText(Name, {}, {}, QStringLiteral("方案名称")); !refused.isEmpty())
        return refused;
    if (Existing.contains(name))
        return QStringLiteral("方案名已经存在！");
    // The name becomes a key of the settings file (and must not be the list's own key).
    if (name.contains(u'=') || name.contains(u'[') || name.contains(u']') || name.startsWith(u';')
        || name.compare(kListKey, Qt::CaseInsensitive) == 0)
        return QStringLiteral("方案名称不能含有“=”“[”“]”，不能以“;”开头，也不能是“schemeName”");
    return {};
}

void SaveScheme(const QString &SetupPath, const QStringList &Existing, const QString &Name,
                const QList<TComparisonIndicator> &Indicators)
{
    // The same conversion as in SchemeSaveProblem, so the key written is the name that was
    // checked.
    const QString name = appserver::NameAsStored(Name);
    QStringList entries;
    for (const TComparisonIndicator &i : Indicators)
        entries << i.Name + u'/' + i.Code + u'/' + i.Kind;
    platform::IniFile ini(SetupPath);
    // The indicators first: a list naming a key that is not there yet would read as an empty scheme.
    writeOrFail(ini, name, JoinCommaText(entries));
    writeOrFail(ini, kListKey, JoinCommaText(QStringList(Existing) << name));
}

void DeleteScheme(const QString &SetupPath, const QStringList &Existing, const QString &Name)
{
    platform::IniFile ini(SetupPath);
    QStringList rest = Existing;
    rest.removeAll(Name);
    if (rest.isEmpty())
        ini.deleteKey(kSection, kListKey);
    else
        writeOrFail(ini, QStringLiteral("schemename"), JoinCommaText(rest));
    ini.deleteKey(kSection, Name);
}

QList<TComparisonIndicator> SchemeIndicators(const QString &Value)
{
    QList<TComparisonIndicator> out;
    for (const QString &entry : statements::SplitCommaText(Value)) {
        // A/B/401003/lir splits into four parts; the loop joins the second onto the first, leaving
        // A/B, 401003 and lir.
        QStringList parts = entry.split(u'/');
        // A name holding "/" keeps it: code and kind are the last two parts.
        while (parts.size() > 3)
            parts[0] += u'/' + parts.takeAt(1);
        out << TComparisonIndicator{parts.value(0), parts.value(1), parts.value(2)};
    }
    return out;
}
