#include "outside_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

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

QString besideProgram(const QString &name)
{
    const QFileInfo file(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QString realLocation(const QString &name)
{
    if (name == u"DevUz" || name == u"Import" || name == u"Tovrain")
        return besideProgram(name);
    if (name == u"calc") {
        // Calculators with Chinese texts first; xcalc has none.
        for (const char *program : {"gnome-calculator", "deepin-calculator", "kcalc", "mate-calc", "galculator",
                                    "qalculate-gtk", "qalculate-qt", "xcalc"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
            if (!path.isEmpty())
                return path;
        }
        return QString();
    }
    if (name == u"open")
        return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return QString();
}

} // namespace

QString LocateOutsideProgram(const QString &Name)
{
    return locator() ? locator()(Name) : realLocation(Name);
}

QProcessEnvironment ChineseLocaleEnvironment(QProcessEnvironment Environment)
{
    // The locale that decides a program's texts, as the C library reads it.
    QString messages;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = Environment.value(QString::fromLatin1(name));
        if (!messages.isEmpty())
            break;
    }
    // Under the C locale gettext ignores LANGUAGE: the locale itself has to be Chinese.
    if (!messages.startsWith(QLatin1String("zh"))) {
        Environment.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
        Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    }
    Environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
    return Environment;
}

bool StartOutsideProgram(const QString &Path, const QStringList &Arguments, TProgramLocale Locale)
{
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
    return process.startDetached();
}

void SetProgramLocator(TProgramLocator Locator)
{
    locator() = std::move(Locator);
}

void SetProgramStarter(TProgramStarter Starter)
{
    starter() = std::move(Starter);
}
