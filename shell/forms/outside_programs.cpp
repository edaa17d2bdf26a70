/*
 * Finds helper programs by a short name and starts them detached with an environment that asks for
 * Chinese texts. Locating and starting are separate steps: the caller passes the path found by the
 * first to the second. Each step first looks at a replaceable function kept in a static and does
 * the real work only when that function is empty.
 */
#include "outside_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <clocale>
#include <locale.h>

namespace {

// A function-local static is built on first use, so it is ready however early a caller comes. The
// reference lets SetProgramLocator replace the function in place.
TProgramLocator &locator()
{
    static TProgramLocator l;
    return l;
}

TProgramStarter &starter()
{
    static TProgramStarter s;
    return s;
}

// A directory of that name, or a file without execute permission, counts as not found.
QString besideProgram(const QString &name)
{
    const QFileInfo file(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QString realLocation(const QString &name)
{
    if (name == u"DevUz" || name == u"Import" || name == u"Tovrain")
        return besideProgram(name);
    // The lambda hides findExecutable's optional second parameter, which would not fit the
    // one-argument function type.
    if (name == u"calc")
        return LocateChineseCalculator([](const QString &Program) { return QStandardPaths::findExecutable(Program); });
    if (name == u"open")
        return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return QString();
}

} // namespace

const QList<TChineseCalculator> &ChineseCalculators()
{
    static const QList<TChineseCalculator> list{
        {QStringLiteral("gnome-calculator"), QStringLiteral("gnome-calculator")},
        {QStringLiteral("mate-calc"), QStringLiteral("mate-calc")},
        {QStringLiteral("kcalc"), QStringLiteral("kcalc")},
        {QStringLiteral("galculator"), QStringLiteral("galculator")},
        {QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-gtk")},
    };
    return list;
}

// The first entry with both parts wins. If gnome-calculator is found but its catalogue is not,
// mate-calc is absent and kcalc has both, the path of kcalc is returned.
QString LocateChineseCalculator(const std::function<QString(const QString &Program)> &FindExecutable,
                                const QString &LocaleRoot)
{
    for (const TChineseCalculator &c : ChineseCalculators()) {
        const QString path = FindExecutable(c.Program);
        if (!path.isEmpty()
            && QFileInfo::exists(LocaleRoot + QStringLiteral("/zh_CN/LC_MESSAGES/") + c.Catalogue + QStringLiteral(".mo")))
            return path;
    }
    return QString();
}

bool LocaleInstalled(const QString &Locale)
{
    // newlocale builds a separate locale object and leaves the process's own locale unchanged.
    // With LC_ALL_MASK it fails unless every category can be loaded. The object must be freed.
    const locale_t l = newlocale(LC_ALL_MASK, Locale.toLatin1().constData(), locale_t(nullptr));
    if (!l)
        return false;
    freelocale(l);
    return true;
}

QString LocateOutsideProgram(const QString &Name)
{
    return locator() ? locator()(Name) : realLocation(Name);
}

QProcessEnvironment ChineseLocaleEnvironment(QProcessEnvironment Environment,
                                             const std::function<bool(const QString &Locale)> &Installed)
{
    const auto installed = [&Installed](const QString &Locale) { return Installed ? Installed(Locale) : LocaleInstalled(Locale); };
    // The locale that decides a program's texts, as the C library reads it.
    QString messages;
    // An empty variable counts as unset. With LC_ALL empty, LC_MESSAGES en_US.UTF-8 and LANG
    // zh_CN.UTF-8, the search stops at en_US.UTF-8, so the locale is replaced below.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = Environment.value(QString::fromLatin1(name));
        if (!messages.isEmpty())
            break;
    }
    // Under the C locale (also the one a missing locale falls back to) gettext ignores LANGUAGE;
    // under C.UTF-8 it does not.
    if (!messages.startsWith(QLatin1String("zh")) || !installed(messages)) {
        const QString zh = QStringLiteral("zh_CN.UTF-8");
        const QString locale = installed(zh) ? zh : QStringLiteral("C.UTF-8");
        Environment.insert(QStringLiteral("LANG"), locale);
        // LC_ALL outranks LC_MESSAGES and LANG; setting LANG alone would leave an inherited
        // English LC_MESSAGES or LC_ALL in charge.
        Environment.insert(QStringLiteral("LC_ALL"), locale);
    }
    // Set in both cases: an installed zh_TW.UTF-8 stays as the locale, yet zh_CN texts are asked
    // for first.
    Environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
    return Environment;
}

bool StartOutsideProgram(const QString &Path, const QStringList &Arguments, TProgramLocale Locale)
{
    // A replaced starter gets the path and arguments only; Locale and the environment do not reach
    // it.
    if (starter())
        return starter()(Path, Arguments);
    // Programs that have Chinese texts speak Chinese like Morvex.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (Locale == TProgramLocale::Chinese)
        environment = ChineseLocaleEnvironment(environment);
    else
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
    QProcess process;
    process.setProgram(Path);
    process.setArguments(Arguments);
    process.setProcessEnvironment(environment);
    // The detached program outlives the local QProcess. One launched with start() would be killed
    // when that object is destroyed on return.
    return process.startDetached();
}

// Takes effect at the next LocateOutsideProgram call, since no found path is kept here.
void SetProgramLocator(TProgramLocator Locator)
{
    locator() = std::move(Locator);
}

void SetProgramStarter(TProgramStarter Starter)
{
    starter() = std::move(Starter);
}
